// The control ranges printed with their lines and history.
#include "quality/TfCALILGAM.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "printing/TfVAZEROVE.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tfCaliLgam {

// Fills the temporary tables behind a printed list of control ranges, one table for the headers
// and one for the lines, with Prefijo joining the two. RellenarCabeceras chooses a single source
// from the form (an article interval, typed operations or a range-code interval) and passes each
// range found to EscribirGama, which writes the header through EscribirCabecera and then the
// lines. fEscritas remembers the keys already written and fLinea the last running line number;
// both live for one listing and are reset when it starts. The constructor takes presets from the
// caller, so the form can open on one given range.
const QStringList kCamposGama = {QStringLiteral("Codigo"), QStringLiteral("Descripcion"),
                                 QStringLiteral("NivelModificacion"), QStringLiteral("PiezasContables"),
                                 QStringLiteral("Observaciones")};

// Both ends are included and the comparison goes character by character, not by numeric value:
// "G15" lies between "G1" and "G2", while "g1" comes after "G2" because lower case sorts after
// upper case.
bool EnRango(const QString& Codigo, const QString& Desde, const QString& Hasta)
{
    return QString::compare(Codigo, Desde, Qt::CaseSensitive) >= 0
           && QString::compare(Codigo, Hasta, Qt::CaseSensitive) <= 0;
}

} // namespace tfCaliLgam

TfCALILGAM::TfCALILGAM(QWidget* Parent)
    : TfListadoCalidad(QStringLiteral("fCALILGAM"), Titulo(), QStringLiteral("Gama Control"), Parent)
{
    DesdeGama = AgregarCampo("DesdeGama", QStringLiteral("Desde Gama"), QString(), 20);
    // Twenty z, as many characters as the CodigoGama column holds, sort after codes made of digits
    // and unaccented letters in EnRango, so an untouched pair of fields leaves such codes in.
    HastaGama = AgregarCampo("HastaGama", QStringLiteral("Hasta"), QString(20, u'z'), 20);
    DesdeArticulo = AgregarCampo("DesdeArticulo", QStringLiteral("Desde Artículo"), QString(), 30);
    // Unlike the range's upper bound this one starts empty: RellenarCabeceras takes any text in
    // either article field as a request to list by article, so a default here would shut off the
    // other two sources.
    HastaArticulo = AgregarCampo("HastaArticulo", QStringLiteral("Hasta"), QString(), 30);
    IncorporarDescripcionAmpliada = AgregarOpcion(
        "IncorporarDescripcionAmpliada", QStringLiteral("Incorporar Descripción Ampliada en Descripción"), true);
    AgruparPorArticulo = AgregarOpcion(
        "AgruparPorArticulo", QStringLiteral("Agrupar las Gamas de Control de cada Artículo en un Documento"), true);
    ImprimirDocumentos = AgregarOpcion(
        "ImprimirDocumentos", QStringLiteral("Imprimir las Gamas de Control de los Documentos seleccionados:"), false);
    Documentos = new QPlainTextEdit(this);
    Documentos->setObjectName(QStringLiteral("Documentos"));
    // Matches the unticked box above; from then on the toggled connection keeps the memo enabled
    // just while the box is ticked.
    Documentos->setEnabled(false);
    Documentos->setFixedHeight(80);
    // A QPlainTextEdit receives its mouse events on the viewport, so a filter on the memo itself
    // would not see the double-click.
    Documentos->viewport()->installEventFilter(this);
    Opciones()->addRow(QString(), Documentos);
    connect(ImprimirDocumentos, &QCheckBox::toggled, Documentos, &QWidget::setEnabled);
    // The control-range master opens it on its current range.
    const QStringList p = TomarPresets(QStringLiteral("TfCALILGAM"));
    // A first preset replaces the default interval. With no second one it serves as both ends, so
    // "G5" alone lists from G5 to G5; value() gives an empty text for a missing entry, so a short
    // list is fine.
    if (!p.value(0).isEmpty()) {
        DesdeGama->setText(p.value(0));
        HastaGama->setText(p.value(1).isEmpty() ? p.value(0) : p.value(1));
    }
    FormCreate();
}

// Returning true consumes the double-click, so the memo does not also select the word under the
// mouse; other events go on to the base class.
bool TfCALILGAM::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == Documentos->viewport() && Evento->type() == QEvent::MouseButtonDblClick) {
        DocumentosDblClick(Documentos);
        return true;
    }
    return TfListadoCalidad::eventFilter(Objeto, Evento);
}

void TfCALILGAM::DocumentosDblClick(QObject*)
{
    // A disabled memo gets no mouse events, but the method can also be invoked directly, and then
    // this test is what keeps the text unchanged.
    if (!ImprimirDocumentos->isChecked())
        return;
    const std::optional<QStringList> elegido = PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(
        QStringLiteral("OORDEN"), 0, QStringLiteral("SituacionOrden = 'Abierta'"), QString());
    // No choice, or a row with fewer than two columns, adds nothing; the at(0) and at(1) below
    // depend on this.
    if (!elegido || elegido->size() < 2)
        return;
    // The slash is the separator RellenarCabeceras splits on: order 1200 and sequence 10 become
    // "1200/10". The same operation may be added twice, since fEscritas drops the repeated ranges
    // later.
    Documentos->appendPlainText(elegido->at(0).trimmed() + u'/' + elegido->at(1).trimmed());
}

// The article is padded on the left, or cut, to exactly 30 characters, so the range code starts at
// a fixed position and "A1" with "G5" cannot give the same key as "A" with "1G5". With a range
// code of up to 20 characters the key fits the 50 of the Prefijo columns.
QString TfCALILGAM::PrefijoArticulo(const QString& CodigoArticulo, const QString& CodigoGama)
{
    return CodigoArticulo.rightJustified(30, u' ', true) + CodigoGama;
}

// The five history columns are memos because EscribirCabecera gathers the whole history of a range
// into one header row. Column names must match the texts used in the Asignar calls.
QString TfCALILGAM::DefinicionCabecera() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "Prefijo", "ftString", 50, true},
        {2, "CodigoArticulo", "ftString", 30, false},
        {3, "CodigoGama", "ftString", 20, false},
        {4, "Descripcion", "ftString", 40, false},
        {5, "RealizadoPor", "ftInteger", 0, false},
        {6, "NombreRealizadoPor", "ftString", 40, false},
        {7, "FechaRealizacion", "ftDateTime", 0, false},
        {8, "AprobadoPor", "ftInteger", 0, false},
        {9, "NombreAprobadoPor", "ftString", 40, false},
        {10, "FechaAprobacion", "ftDateTime", 0, false},
        {11, "Observaciones", "ftMemo", 0, false},
        {12, "NivelModificacion", "ftString", 6, false},
        {13, "PiezasContables", "ftString", 2, false},
        {14, "DatosHistorico", "ftMemo", 0, false},
        {15, "NombreAprobadoHistorico", "ftMemo", 0, false},
        {16, "NombreRealizadoHistorico", "ftMemo", 0, false},
        {17, "FechaAprobacionHistorico", "ftMemo", 0, false},
        {18, "FechaRealizacionHistorico", "ftMemo", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

// Descripcion is a memo since the extended description may be appended to it. CodigoGama and
// LineaGama keep where a line came from, which Linea no longer tells once the numbering runs on
// across ranges.
QString TfCALILGAM::DefinicionLineas() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "Prefijo", "ftString", 50, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoGama", "ftString", 20, false},
        {5, "LineaGama", "ftSmallint", 0, false},
        {6, "Descripcion", "ftMemo", 0, false},
        {7, "DescripcionAmpliada", "ftMemo", 0, false},
        {8, "Especificacion", "ftString", 25, false},
        {9, "NCA", "ftString", 25, false},
        {10, "Frecuencia", "ftString", 25, false},
        {11, "Instrumento", "ftString", 25, false},
        {12, "MetodoAnalisis", "ftString", 25, false},
        {13, "Condiciones", "ftString", 25, false},
        {14, "Observaciones", "ftString", 40, false},
        {15, "Modalidad", "ftString", 10, false},
        {16, "TipoCaracteristica", "ftString", 15, false},
        {17, "Muestra", "ftString", 12, false},
        {18, "PlanReaccion", "ftString", 100, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

// The sources are tried in a fixed order: articles, then operations, then the range-code interval,
// and the first that applies ends the method. The range-code interval also filters the ranges of
// articles, but not those of operations.
void TfCALILGAM::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // Without this reset a second listing from the same form would skip the ranges the first one
    // wrote and go on with its line numbers.
    fEscritas.clear();
    fLinea = 0;
    const QString desdeGama = DesdeGama->text();
    const QString hastaGama = HastaGama->text();
    // Articles and operations hold range codes as plain text, so a code may have no GCNTROL
    // record; callers test for Codigo before they write anything.
    auto gama = [](const QString& Codigo) {
        return Fila(tfCaliLgam::kCamposGama, QStringLiteral("FROM GCNTROL WHERE Codigo = ?"), {Codigo});
    };
    if (!DesdeArticulo->text().isEmpty() || !HastaArticulo->text().isEmpty()) {
        const bool agrupar = AgruparPorArticulo->isChecked();
        for (const TFilaListado& a :
             Filas({QStringLiteral("Codigo"), QStringLiteral("CodigoGama")},
                   QStringLiteral("FROM ARTICULO WHERE Codigo >= ? AND Codigo <= ? ORDER BY Codigo"),
                   {DesdeArticulo->text(), HastaArticulo->text()})) {
            if (ListadoCanceladoAhora())
                break;
            const QString articulo = a.Texto(QStringLiteral("Codigo"));
            // Grouped, the article gets one header holding only its key, and its ranges follow as
            // lines under it. The header is posted before the ranges are looked at, so it stays
            // even when none falls in the interval.
            if (agrupar && !fEscritas.contains(articulo)) {
                fEscritas.insert(articulo);
                Impresion.Temporal->Append();
                Asignar(*Impresion.Temporal, QStringLiteral("Prefijo"), articulo);
                Impresion.Temporal->Post();
            }
            for (const QString& codigo : LineasMemo(a.Texto(QStringLiteral("CodigoGama")))) {
                // The codes come from a memo with one code per line, not from a query on GCNTROL,
                // so the interval has to be applied here.
                if (!tfCaliLgam::EnRango(codigo, desdeGama, hastaGama))
                    continue;
                const TFilaListado g = gama(codigo);
                if (!g.Contiene(QStringLiteral("Codigo")))
                    continue;
                // Grouped, the first key only detects repeats, with a control character between
                // article and range to keep the pairs apart, while the lines go under the
                // article's own header. Ungrouped, each pair of article and range has its own
                // header, and both keys are equal.
                if (agrupar)
                    EscribirGama(Impresion, g, articulo + u'\x1f' + codigo, articulo, true, true);
                else
                    EscribirGama(Impresion, g, PrefijoArticulo(articulo, codigo), PrefijoArticulo(articulo, codigo),
                                 false, true);
            }
        }
        return;
    }
    // A ticked box with an empty memo does not give an empty listing: it falls through to the
    // range-code interval.
    const QStringList operaciones = LineasMemo(Documentos->toPlainText());
    if (ImprimirDocumentos->isChecked() && !operaciones.isEmpty()) {
        // "1200/10" reads order 1200, sequence 10. The key is the bare range code, so a range
        // shared by two operations is written under the first one only.
        for (const QString& op : operaciones) {
            if (ListadoCanceladoAhora())
                break;
            const QString codigos = Fila({QStringLiteral("CodigoGama")},
                                         QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                                         {Entero(op.section(u'/', 0, 0)), Entero(op.section(u'/', 1, 1))})
                                        .Texto(QStringLiteral("CodigoGama"));
            for (const QString& codigo : LineasMemo(codigos)) {
                const TFilaListado g = gama(codigo);
                if (g.Contiene(QStringLiteral("Codigo")))
                    EscribirGama(Impresion, g, codigo, codigo, false, false);
            }
        }
        return;
    }
    for (const TFilaListado& g : Filas(tfCaliLgam::kCamposGama,
                                       QStringLiteral("FROM GCNTROL WHERE Codigo >= ? AND Codigo <= ? ORDER BY Codigo"),
                                       {desdeGama, hastaGama})) {
        if (ListadoCanceladoAhora())
            break;
        EscribirGama(Impresion, g, g.Texto(QStringLiteral("Codigo")), g.Texto(QStringLiteral("Codigo")), false, false);
    }
}

// Prefijo decides whether the range was already written, PrefijoLineas which header the lines hang
// from. They differ only for grouped articles, where several ranges share one header.
void TfCALILGAM::EscribirGama(TfVAZEROVE& Impresion, const TFilaListado& Gama, const QString& Prefijo,
                              const QString& PrefijoLineas, bool SinCabecera, bool NumeracionCorrida)
{
    // A range met again under the same key prints once.
    if (fEscritas.contains(Prefijo))
        return;
    fEscritas.insert(Prefijo);
    if (!SinCabecera)
        EscribirCabecera(*Impresion.Temporal, Gama, Prefijo);
    TZRBTable& lineas = *Impresion.LTemporal;
    const bool ampliada = IncorporarDescripcionAmpliada->isChecked();
    for (const TFilaListado& l : Filas(
             {QStringLiteral("Codigo"), QStringLiteral("Linea"), QStringLiteral("Descripcion"),
              QStringLiteral("DescripcionAmpliada"), QStringLiteral("Especificacion"), QStringLiteral("NCA"),
              QStringLiteral("Frecuencia"), QStringLiteral("Instrumento"), QStringLiteral("MetodoAnalisis"),
              QStringLiteral("Condiciones"), QStringLiteral("Observaciones"), QStringLiteral("Modalidad"),
              QStringLiteral("TipoCaracteristica"), QStringLiteral("Muestra"), QStringLiteral("PlanReaccion")},
             QStringLiteral("FROM LGCNTROL WHERE Codigo = ? ORDER BY Linea"), {Gama.Texto(QStringLiteral("Codigo"))})) {
        lineas.Append();
        Asignar(lineas, QStringLiteral("Prefijo"), PrefijoLineas);
        Asignar(lineas, QStringLiteral("Linea"), NumeracionCorrida ? ++fLinea : l.Entero(QStringLiteral("Linea")));
        Asignar(lineas, QStringLiteral("LineaMemo"), 0);
        Asignar(lineas, QStringLiteral("CodigoGama"), l.Valor(QStringLiteral("Codigo")));
        Asignar(lineas, QStringLiteral("LineaGama"), l.Valor(QStringLiteral("Linea")));
        QString descripcion = l.Texto(QStringLiteral("Descripcion"));
        // The extended text goes on a new line of the description. Its own column is filled below
        // whether or not the option is ticked.
        if (ampliada)
            descripcion += QStringLiteral("\r\n") + l.Texto(QStringLiteral("DescripcionAmpliada"));
        Asignar(lineas, QStringLiteral("Descripcion"), descripcion);
        for (const char* c :
             {"DescripcionAmpliada", "Especificacion", "NCA", "Frecuencia", "Instrumento", "MetodoAnalisis",
              "Condiciones", "Observaciones", "Modalidad", "TipoCaracteristica", "Muestra", "PlanReaccion"})
            Asignar(lineas, QLatin1String(c), l.Valor(QLatin1String(c)));
        lineas.Post();
    }
}

void TfCALILGAM::EscribirCabecera(TZRBTable& Cabecera, const TFilaListado& Gama, const QString& Prefijo)
{
    const QString codigo = Gama.Texto(QStringLiteral("Codigo"));
    Cabecera.Append();
    Asignar(Cabecera, QStringLiteral("Prefijo"), Prefijo);
    Asignar(Cabecera, QStringLiteral("CodigoGama"), codigo);
    for (const char* c : {"Descripcion", "Observaciones", "NivelModificacion", "PiezasContables"})
        Asignar(Cabecera, QLatin1String(c), Gama.Valor(QLatin1String(c)));
    AsignarResponsabilidad(Cabecera, QStringLiteral("GCNTROL"), codigo + u'|', CamposResponsabilidad());
    // The history, one line a row; its responsibility where it has one.
    const QString crlf = QStringLiteral("\r\n");
    QString datos, aprobado, realizado, fechaAprobacion, fechaRealizacion;
    for (const TFilaListado& h :
         Filas({QStringLiteral("Linea"), QStringLiteral("Nivel"), QStringLiteral("Modificacion")},
               QStringLiteral("FROM HGCNTROL WHERE Codigo = ? ORDER BY Linea"), {codigo})) {
        datos +=
            h.Texto(QStringLiteral("Nivel")) + QStringLiteral(": ") + h.Texto(QStringLiteral("Modificacion")) + crlf;
        const QVariantList r =
            Responsabilidad(QStringLiteral("HGCNTROL"), codigo + u'|' + h.Texto(QStringLiteral("Linea")) + u'|',
                            {QStringLiteral("NombreAprobadoPor"), QStringLiteral("NombreRealizadoPor"),
                             QStringLiteral("FechaAprobacion"), QStringLiteral("FechaRealizacion")});
        // The four texts below grow together, so their lines match one another. A history row
        // without responsibility adds to datos alone: with three rows and one responsibility,
        // datos has three lines and the others one.
        if (r.isEmpty())
            continue;
        aprobado += r.value(0).toString() + crlf;
        realizado += r.value(1).toString() + crlf;
        fechaAprobacion += TextoFecha(r.value(2)) + crlf;
        fechaRealizacion += TextoFecha(r.value(3)) + crlf;
    }
    Asignar(Cabecera, QStringLiteral("DatosHistorico"), datos);
    Asignar(Cabecera, QStringLiteral("NombreAprobadoHistorico"), aprobado);
    Asignar(Cabecera, QStringLiteral("NombreRealizadoHistorico"), realizado);
    Asignar(Cabecera, QStringLiteral("FechaAprobacionHistorico"), fechaAprobacion);
    Asignar(Cabecera, QStringLiteral("FechaRealizacionHistorico"), fechaRealizacion);
    Cabecera.Post();
}
