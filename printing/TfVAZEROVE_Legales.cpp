// What the invoicing rules ask of printed invoices: the Verifactu legends on
// the first page only, provisional invoices that do not call themselves
// invoices, the TicketBAI block at the end of the invoice, and the
// watermark across the body of every page.
#include "printing/TfVAZEROVE.h"

#include "data/TZRBTable.h"

#include <cmath>

namespace tfVazeroveLegales {

// SuprimirLeyenda compares these with the whole text and ignores case, so one spelling each is
// enough. Punctuation does count, which is why the QR caption stands here with and without its
// colon.
const QStringList kLeyendasVerifactu = {QStringLiteral("VERI*FACTU"),
                                        QStringLiteral("FACTURA VERIFICABLE EN LA SEDE ELECTRÓNICA DE LA AEAT"),
                                        QStringLiteral("QR TRIBUTARIO:"), QStringLiteral("QR TRIBUTARIO")};

// EsSoloPalabra looks these up case-sensitively, so each capitalisation and each letter-spaced
// form needs its own entry.
const QStringList kPalabrasFactura = {QStringLiteral("Factura"),       QStringLiteral("factura"),
                                      QStringLiteral("FACTURA"),       QStringLiteral("Fra."),
                                      QStringLiteral("F a c t u r a"), QStringLiteral("f a c t u r a"),
                                      QStringLiteral("F A C T U R A"), QStringLiteral("F r a.")};

// The text holds the word and nothing else of substance before its first
// occurrence nor between its first and second.
bool EsSoloPalabra(const QString& Texto, const QString& Palabra)
{
    const int p = Texto.indexOf(Palabra);
    if (p < 0)
        return false;
    if (!Texto.left(p).trimmed().isEmpty())
        return false;
    const int q = Texto.indexOf(Palabra, p + Palabra.size());
    // With no second occurrence the whole rest is checked, so "Factura 12" fails and "Factura  "
    // passes. With one, only the gap counts: "Factura Factura 12" passes, as what follows the
    // second word is not looked at.
    const QString entre = q < 0 ? Texto.mid(p + Palabra.size()) : Texto.mid(p + Palabra.size(), q - p - Palabra.size());
    return entre.trimmed().isEmpty();
}

// Cuts toward zero, so a coordinate of 287.9 counts as 287.
int Trunc(const QString& Texto)
{
    return int(std::trunc(NumeroCampoImpreso(Texto)));
}

} // namespace tfVazeroveLegales

using namespace tfVazeroveLegales;

// True means the text is a legend on a page other than the first. On false the caller must go on
// with Texto as it now stands, since a word may have been removed from it in place.
bool TfVAZEROVE::SuprimirLeyenda(QString& Texto) const
{
    // Texts of another length are never a legend, whatever their case.
    for (const QString& l : kLeyendasVerifactu)
        if (Texto.size() == l.size() && Texto.compare(l, Qt::CaseInsensitive) == 0)
            return fNumeroPagina != 1;
    // Text of the invoice lines is left alone, because an article description may legitimately
    // hold the word. Outside the lines, either setting is enough, but the watermark must be
    // PROVISIONAL in any case.
    if (!fProcesandoLineas
        && (ParametroGeneral(QStringLiteral("TieneTicketBAI")) == QLatin1String("SI")
            || ParametroGeneral(QStringLiteral("TieneVRQ")) == QLatin1String("SI"))
        && OpcionesImpreso().MarcaAguaImpreso.toUpper() == QLatin1String("PROVISIONAL")) {
        for (const QString& p : kPalabrasFactura)
            if (EsSoloPalabra(Texto, p))
                Texto.replace(p, QString());
    }
    return false;
}

// The mark is added as instructions in the template's header, so it shows only in headers printed
// afterwards, and a second call would add it again.
void TfVAZEROVE::InsertarMarcaAgua()
{
    int inicio = 0, fin = 0;
    QString directiva;
    // No early exit: if a name is repeated, its last instruction wins.
    for (const QString& l : fPlantilla.InstrucSis) {
        const TInstruccionImpreso i = PartirInstruccion(l, fPlantilla.DelimitadorStdAlt);
        if (i.Nombre == QLatin1String("InicioLineas"))
            inicio = EnteroCampoImpreso(i.Campo(1));
        else if (i.Nombre == QLatin1String("FinLineas"))
            fin = EnteroCampoImpreso(i.Campo(1));
        else if (i.Nombre == QLatin1String("Directiva"))
            directiva = i.Valor;
    }
    // With TicketBAI the middle is taken over a body 40 shorter, the height of the closing block.
    // For lines from 100 to 240 the mark goes at 170, or at 150 with TicketBAI.
    const int y =
        directiva.contains(QLatin1String("TicketBAI")) ? inicio + (fin - inicio - 40) / 2 : inicio + (fin - inicio) / 2;
    QString fuente;
    // The mark brings its own Font=, which would stay in force for what follows, so the header's
    // last font is looked up from the end and set again after it.
    for (int i = int(fPlantilla.InstrucCab.size()) - 1; i >= 0; --i)
        if (fPlantilla.InstrucCab.at(i).startsWith(QLatin1String("Font="))) {
            fuente = fPlantilla.InstrucCab.at(i);
            break;
        }
    const QStringList lineas = {QStringLiteral("Font=Arial;40;Plateado;Negrita"),
                                QStringLiteral("Text=0;") + QString::number(y) + u';'
                                    + QString::number(fGeo.PaginaWidth) + u';' + OpcionesImpreso().MarcaAguaImpreso
                                    + QStringLiteral(";C"),
                                fuente};
    const int marcador = int(fPlantilla.InstrucCab.indexOf(QStringLiteral("//Formato del Cuerpo")));
    if (marcador >= 0) {
        // Each insertion pushes the marker down one place, so adding i keeps the order: a marker
        // at 5 ends at 8, with the new lines at 5, 6 and 7.
        for (int i = 0; i < lineas.size(); ++i)
            fPlantilla.InstrucCab.insert(marcador + i, lineas.at(i));
    } else {
        fPlantilla.InstrucCab.append(lineas);
    }
}

// Makes room first (new page if needed, frames, footer) and draws last, because the text and the
// QR are placed from the bottom edge found on the way. The 40 in the fit test, the frames and the
// footer is one and the same height and must change together.
void TfVAZEROVE::ColocarBloqueTicketBAI()
{
    if (!Temporal->FindField(QStringLiteral("IdTicketBAI")) || !Temporal->FindField(QStringLiteral("QRTicketBAI")))
        return;
    fProcesandoLineas = false;
    // Without a line height the block cannot be measured in lines: it gets
    // a page of its own.
    const bool cabe = fGeo.AlturaLinea > 0 && fGeo.NumeroLineasMax - (40 / fGeo.AlturaLinea) >= fNumeroLinea - 1;
    // With 40 lines a page and a line height of 5, the block takes 8 lines and still fits while
    // fNumeroLinea is 33 or less.
    if (!cabe) {
        // The current page must get its footer before SiguienteHoja, and the line counter restarts
        // before the new header is printed.
        ImprimirPieSumaYSigue();
        ImprimirPiePagina();
        SiguienteHoja();
        fNumeroLinea = 1;
        ImprimirCabecera();
    }
    // The lowest edge is the largest fourth field of the header's frames: "Rect=10;90;200;250"
    // gives 250.
    int fondo = 0;
    for (const QString& l : fPlantilla.InstrucCab)
        if (l.startsWith(QLatin1String("Rect=")) || l.startsWith(QLatin1String("Line=")))
            fondo = qMax(fondo, Trunc(l.section(u'=', 1, 1).section(u';', 3, 3)));
    ExtenderMarcosContinuo(-40);
    if (!cabe) {
        // The first description field of the line template lends its columns to the notice on the
        // forced page, and the search stops there.
        for (const QString& l : fPlantilla.InstrucLin) {
            if (!l.startsWith(QLatin1String("Camp=")) || !l.contains(QLatin1String("Descripcion")))
                continue;
            const QStringList c = l.section(u'=', 1, 1).split(u';');
            EjecutarInstruccion(QStringLiteral("Text=") + c.value(0) + u';' + QString::number(fGeo.InicioLineas) + u';'
                                + c.value(2) + QStringLiteral(";Página forzada por normativa TicketBAI"));
            break;
        }
    }
    QStringList pie;
    for (const QString& l : fInstrucPie)
        pie.append(DesplazarLineaY(l, -40, fPlantilla.DelimitadorStdAlt, &fondo));
    // Only the working footer is moved. The template's own footer, read just below for the right
    // edge, is not assigned here.
    fInstrucPie = pie;
    int derecha = 0;
    for (const QStringList* s : {&fPlantilla.InstrucCab, &fPlantilla.InstrucPie})
        for (const QString& l : *s)
            if (l.startsWith(QLatin1String("Rect=")) || l.startsWith(QLatin1String("Line=")))
                derecha = qMax(derecha, Trunc(l.section(u'=', 1, 1).section(u';', 2, 2)));
    EjecutarInstruccion(QStringLiteral("Font=;;Negro;"));
    QString alineacion = QStringLiteral("C");
    int ancho = 210;
    if (fFormato == QLatin1String("A4-Apaisado")) {
        alineacion = QStringLiteral("D"), ancho = 297;
    } else if (fFormato == QLatin1String("A5")) {
        ancho = 148;
    } else if (fFormato == QLatin1String("A5-Apaisado")) {
        alineacion = QStringLiteral("D"), ancho = 210;
    } else if (fFormato != QLatin1String("A4") && fFormato.contains(u'x')) {
        // A size such as "80x200-X" is read as width 80 and height 200, the part after the dash
        // being dropped. Unreadable numbers fall back to 210 and 297. A sheet wider than it is
        // high is aligned to D, like the landscape formats.
        bool ok1 = false, ok2 = false;
        const int a = fFormato.section(u'x', 0, 0).trimmed().toInt(&ok1);
        int b = fFormato.section(u'x', 1, 1).section(u'-', 0, 0).trimmed().toInt(&ok2);
        if (!ok2)
            b = 297;
        ancho = ok1 ? a : 210;
        if (b < ancho)
            alineacion = QStringLiteral("D");
    }
    if (derecha == 0)
        derecha = ancho;
    const bool centrado = alineacion == QLatin1String("C");
    EjecutarInstruccion(QStringLiteral("Camp=0;") + QString::number(fondo - 35) + u';'
                        + QString::number(centrado ? ancho : derecha) + QStringLiteral(";IdTicketBAI;") + alineacion);
    // The QR is a square of side 30 resting on fondo. Centred on a width of 210 it runs from 90 to
    // 120; otherwise, with a right edge of 287, from 252 to 282. The identifier starts 5 above it.
    const int l = centrado ? ancho / 2 - 15 : derecha - 35;
    EjecutarInstruccion(QStringLiteral("QRCd=") + QString::number(l) + u';' + QString::number(fondo - 30) + u';'
                        + QString::number(l + 30) + u';' + QString::number(fondo) + QStringLiteral(";QRTicketBAI"));
}
