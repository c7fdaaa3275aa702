/*
 * Turns the instruction text of a message configuration into typed lines, then looks among them
 * for a mapping the readers could not use. Parsing refuses nothing: a number that does not read is
 * kept as -1, and only the later check judges it, so the text must be parsed before it is checked.
 * The check knows how many numbers to ask for from the format stored with the lines. The user is
 * told of the first bad line only; another one shows once that is corrected.
 */
#include "edi/module/InstruccionesEDI.h"

#include "helpers/Mensajes.h"

#include <QStringList>

namespace {

// The match is exact, so "[Lineas]" or a header with a trailing blank gives Ninguna and the caller
// files the line as Otra.
TSeccionEDI SeccionDeCabecera(const QString& Linea, TFormatoEDI Formato)
{
    if (Linea == QLatin1String("[SISTEMA]"))
        return TSeccionEDI::Sistema;
    if (Linea == QLatin1String("[CABECERA]"))
        return TSeccionEDI::Cabecera;
    if (Linea == QLatin1String("[LINEAS]"))
        return TSeccionEDI::Lineas;
    // NexMart ends here: the three LINEAS_ headers below are no sections for it, just as [PIE] is
    // none for the other formats.
    if (Formato == TFormatoEDI::NexMart)
        return Linea == QLatin1String("[PIE]") ? TSeccionEDI::Pie : TSeccionEDI::Ninguna;
    if (Linea == QLatin1String("[LINEAS_CABECERA]"))
        return TSeccionEDI::LineasCabecera;
    if (Linea == QLatin1String("[LINEAS_LINEAS]"))
        return TSeccionEDI::LineasLineas;
    if (Linea == QLatin1String("[LINEAS_PIE]"))
        return TSeccionEDI::LineasPie;
    return TSeccionEDI::Ninguna;
}

// The field names some reader acts on; a line of another name is never
// used, so its value is not checked.
bool CampoConocido(const QString& Campo)
{
    // Names match with their case. A field missing from this list has its lines skipped by the
    // check, so a bad value in them goes unreported.
    static const QStringList conocidos = {
        QStringLiteral("NumeroMensaje"),
        QStringLiteral("FechaMensaje"),
        QStringLiteral("FechaEntrega"),
        QStringLiteral("FormatoMensaje"),
        QStringLiteral("SuProveedor"),
        QStringLiteral("SuPedido"),
        QStringLiteral("FinLineaArticulo"),
        QStringLiteral("PuntoDescarga"),
        QStringLiteral("PuntoDescargaCentral"),
        QStringLiteral("CodigoAlternativo"),
        QStringLiteral("CodigoEAN"),
        QStringLiteral("CodigoArticulo"),
        QStringLiteral("UltimoAlbaran"),
        QStringLiteral("CantidadUltimoAlbaran"),
        QStringLiteral("FechaUltimoAlbaran"),
        QStringLiteral("CantidadTotalSuministrada"),
        QStringLiteral("Cantidad"),
        QStringLiteral("CantidadAtraso"),
        QStringLiteral("CantidadUrgente"),
        QStringLiteral("SituacionPrograma"),
        QStringLiteral("PrecioBruto"),
        QStringLiteral("PrecioNeto"),
        QStringLiteral("Dto1"),
        QStringLiteral("Precio"),
        QStringLiteral("Descuento1"),
        QStringLiteral("Descuento2"),
        QStringLiteral("Descuento3"),
        QStringLiteral("DescripcionAmpliada"),
    };
    return conocidos.contains(Campo);
}

// The numbers a value needs after its tag in the format.
int NumerosNecesarios(TFormatoEDI Formato)
{
    switch (Formato) {
    case TFormatoEDI::EDIFACT:
    case TFormatoEDI::X12:
    case TFormatoEDI::VDA:
        return 2;
    case TFormatoEDI::NexMart:
        return 1;
    case TFormatoEDI::XML:
        return 0;
    }
    // Reached only by a value outside the enumeration; 0 turns the check off for it.
    return 0;
}

} // namespace

TInstruccionesEDI AnalizarInstruccionesEDI(const QString& Texto, TFormatoEDI Formato)
{
    TInstruccionesEDI r;
    r.Formato = Formato;
    QStringList lineas = Texto.split(u'\n');
    // A closing line break leaves one empty piece, dropped here; an empty text thus gives no
    // lines, while "A" and two breaks still keeps one empty line.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    for (QString linea : lineas) {
        // Must come before the tests below, since a header is compared whole and a CR left at its
        // end would hide it.
        if (linea.endsWith(u'\r'))
            linea.chop(1);
        TLineaInstruccionEDI l;
        l.Texto = linea;
        if (linea.isEmpty()) {
            l.Tipo = TLineaInstruccionEDI::TTipo::Vacia;
        } else if (const TSeccionEDI s = SeccionDeCabecera(linea, Formato); s != TSeccionEDI::Ninguna) {
            l.Tipo = TLineaInstruccionEDI::TTipo::Seccion;
            l.Seccion = s;
        } else if (linea.startsWith(u'[')) {
            l.Tipo = TLineaInstruccionEDI::TTipo::Otra;
        } else {
            l.Tipo = TLineaInstruccionEDI::TTipo::Mapeo;
            // Without "=" the whole line becomes the field and the value stays empty, which the
            // check passes over.
            l.Campo = linea.section(u'=', 0, 0);
            l.Valor = linea.section(u'=', 1, 1);
            if (Formato == TFormatoEDI::XML) {
                l.Etiqueta = l.Valor;
            } else {
                // "LIN.3.1" gives the tag LIN and the numbers 3 and 1.
                const QStringList partes = l.Valor.split(u'.');
                l.Etiqueta = partes.value(0);
                for (qsizetype i = 1; i < partes.size(); ++i) {
                    bool ok = false;
                    const int n = partes[i].toInt(&ok);
                    // Only plain digits count: no sign, no blank.
                    bool digitos = !partes[i].isEmpty();
                    for (const QChar c : partes[i])
                        digitos = digitos && c >= u'0' && c <= u'9';
                    // Digits too large for an int fail in toInt and also give -1.
                    l.Numeros << (ok && digitos ? n : -1);
                }
            }
        }
        r.Lineas << l;
    }
    return r;
}

// The pointer leads into the caller's list: it holds only while Instrucciones lives unchanged.
const TLineaInstruccionEDI* LineaInstruccionNoValida(const TInstruccionesEDI& Instrucciones)
{
    const int necesarios = NumerosNecesarios(Instrucciones.Formato);
    if (necesarios == 0)
        return nullptr;
    for (const TLineaInstruccionEDI& l : Instrucciones.Lineas) {
        if (l.Tipo != TLineaInstruccionEDI::TTipo::Mapeo || l.Valor.isEmpty() || !CampoConocido(l.Campo))
            continue;
        // For EDIFACT "QTY.2" fails with one number of two and "QTY.2.x" fails on its -1, while
        // "QTY.2.1.5" passes, as extra numbers are allowed.
        bool valida = l.Numeros.size() >= necesarios;
        for (const int n : l.Numeros)
            valida = valida && n >= 0;
        if (!valida)
            return &l;
    }
    return nullptr;
}

bool ComprobarInstruccionesEDI(const TInstruccionesEDI& Instrucciones, const QString& CodigoConfiguracion)
{
    const TLineaInstruccionEDI* l = LineaInstruccionNoValida(Instrucciones);
    if (!l)
        return true;
    MensajeAviso(QStringLiteral("La línea de instrucciones «") + l->Texto + QStringLiteral("» de la configuración ")
                 + CodigoConfiguracion + QStringLiteral(" no es válida."));
    return false;
}
