// What the inspection form asks of the data module: the next report
// number, the document a report names checked by its kind, the control
// ranges offered for it, the article it inspects, whether its lines are
// all decided, and the non-conformities of an article or of a report.
#include "quality/TMDCalidad.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"
#include "quality/ProduccionInspecciones.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace tmdCalidadInformes {

// Answers both a receipt line that is not found and a whole receipt that is not found, so
// DocumentoInspeccion gives one text for the two cases.
const QString kNoExisteLineaEntrada = QStringLiteral("¡No existe la Linea del Registro de Entrada!");
const QString kNoExisteOrdenTrabajo = QStringLiteral("¡No existe la Orden de Trabajo!");

// ParteReferencia delivers the part through its last argument. Starting from an empty string and
// trimming the result lets callers pass it straight to Entero.
QString ParteDocumento(const char* Parte, const QString& Documento)
{
    QString r;
    ParteReferencia(QLatin1String(Parte), Documento, r);
    return r.trimmed();
}

// Text that is not wholly a number, or is too large for an int, gives 0 instead of an error: " 12
// " reads as 12, "12a" as 0. Callers then look up number 0 like any other, so a badly typed
// document normally ends as "does not exist" and not as a separate format error.
int Entero(const QString& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Whether a document names a goods receipt (with or without its line):
// none of the work-order, unit and purchase-order kinds.
bool EsDocumentoEntrada(const QString& Documento)
{
    // The test works by exclusion, so "1234", "RE:1234/2" and even text with an unknown prefix
    // count as receipts. A new kind of reference must be added here, or its reports would be
    // treated as receipt reports when they are deleted.
    return !EsReferenciaOF(Documento) && !EsReferenciaOT(Documento) && !EsReferenciaUI(Documento)
           && !EsReferenciaUE(Documento) && !EsReferenciaUC(Documento) && !EsReferenciaPP(Documento);
}

// A receipt document, "RE:" or not: the receipt and its line (0 when the
// document names the whole receipt).
struct TEntradaDocumento {
    int Registro = 0;
    int Linea = 0;
    // Tells "1234" from "1234/x": both have Linea 0, but only the second named a line.
    // DocumentoInspeccion and GamasDocumentoInspeccion branch on this flag, not on Linea.
    bool ConLinea = false;
};

TEntradaDocumento EntradaDocumento(const QString& Documento)
{
    QString resto = Documento.trimmed();
    if (resto.startsWith(QLatin1String("RE:")))
        resto = resto.mid(3);
    TEntradaDocumento e;
    e.ConLinea = resto.contains(QLatin1Char('/'));
    e.Registro = Entero(resto.section(QLatin1Char('/'), 0, 0));
    e.Linea = e.ConLinea ? Entero(resto.section(QLatin1Char('/'), 1, 1)) : 0;
    return e;
}

// The works order and unit of a "UI:", "UE:" or "UC:" document.
void UnidadDocumento(const QString& Documento, int& Orden, QString& Unidad)
{
    // The prefix is cut by length, without being checked, so the caller must already know that the
    // document is one of the three unit kinds.
    const QString resto = Documento.trimmed().mid(3);
    Orden = Entero(resto.section(QLatin1Char('/'), 0, 0));
    // Takes everything after the first slash, because a unit is text and may itself hold a slash:
    // "UI:15/A/2" gives order 15 and unit "A/2". Without a slash the unit is empty.
    Unidad = resto.section(QLatin1Char('/'), 1).trimmed();
}

// A table name cannot be bound as a value, so it is joined into the statement text; it comes from
// these three literals and not from what the user typed.
const char* TablaUnidad(const QString& Documento)
{
    if (EsReferenciaUI(Documento))
        return "UDADINT";
    if (EsReferenciaUE(Documento))
        return "UDADEXT";
    // Whatever is neither "UI:" nor "UE:" ends here, so callers test for the unit kinds before
    // asking for the table.
    return "UDADCOM";
}

// The codes of a control-range field: one per line, blanks and empty lines
// dropped.
QStringList CodigosGama(const QVariant& Valor)
{
    // The order of the field is kept, which matters because callers show the first or last code.
    // Duplicates stay in; existentes drops them later. "G1", CR LF, CR LF, "G2" gives G1 and G2.
    QStringList r;
    for (QString codigo : Valor.toString().split(QLatin1Char('\n'))) {
        codigo = codigo.remove(QLatin1Char('\r')).trimmed();
        if (!codigo.isEmpty())
            r << codigo;
    }
    return r;
}

// "?, ?, …" for n values.
QString Marcas(qsizetype n)
{
    // For 0 values the result is empty and an IN list built from it would not be valid SQL, which
    // is why existentes returns before calling it with no codes.
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

} // namespace tmdCalidadInformes

using namespace tmdCalidadInformes;

int TMDCalidad::SiguienteNumeroInforme()
{
    // MAX over an empty table still returns one row, holding NULL, which toInt reads as 0; the
    // first report therefore gets number 1. The number is only computed here, nothing is reserved.
    const QList<QVariantList> ultimo = Filas(QStringLiteral("SELECT MAX(NumeroInforme) FROM INSPECC"));
    return (ultimo.isEmpty() ? 0 : ultimo.first().value(0).toInt()) + 1;
}

// Tests the prefixes in turn and treats what is left as a receipt. Each branch first looks up the
// rows that the document names and fills the result only from what was found, so Correcto stays
// true only when the lookups succeeded.
TMDCalidad::TDocumentoInspeccion TMDCalidad::DocumentoInspeccion(const QString& NumeroDocumento)
{
    TDocumentoInspeccion d;
    const QString documento = NumeroDocumento.trimmed();
    if (documento.isEmpty())
        return d;
    // Returns a copy of d as filled so far, so fields set before the failure travel with the
    // warning. A branch that must leave a flag at its default on failure has to set it after its
    // checks.
    auto falla = [&d](const QString& Mensaje) {
        d.Correcto = false;
        d.Mensaje = Mensaje;
        return d;
    };

    if (EsReferenciaOF(documento)) {
        const int orden = Entero(ParteDocumento("OF", documento));
        const int secuencia = Entero(ParteDocumento("SEC", documento));
        // The order is checked apart from its operation so that the user learns which of the two
        // is missing.
        if (Filas(QStringLiteral("SELECT Numero FROM ORDEN WHERE Numero = ?"), {orden}).isEmpty())
            return falla(QStringLiteral("¡No existe la Orden de Fabricación!"));
        const QList<QVariantList> operacion = Filas(QStringLiteral("SELECT TipoOperacion, Cantidad, Tarifa FROM OORDEN "
                                                                   "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                                                    {orden, secuencia});
        if (operacion.isEmpty())
            return falla(QStringLiteral("¡No existe la Secuencia de la Orden de Fabricación!"));
        d.PanelProduccion = true;
        // The two flags are opposites: only the exact text "Externa" enables the amount, and an
        // empty or different type of operation enables the time.
        d.ImporteHabilitado = operacion.first().value(0).toString().trimmed() == QLatin1String("Externa");
        d.TiempoHabilitado = !d.ImporteHabilitado;
        d.Tarifa = operacion.first().value(2).toDouble();
        // Without a production module nothing counts as finished, so the whole quantity of the
        // operation is proposed.
        const double terminada =
            ProduccionInspecciones() ? ProduccionInspecciones()->CantidadTerminadaOperacion(orden, secuencia) : 0;
        // An operation of 100 with 40 finished proposes 60. With 100 or more finished the rest is
        // 0 or negative, so HayCantidad is false and Cantidad is held at 0 instead of going
        // negative.
        const double resto = operacion.first().value(1).toDouble() - terminada;
        d.HayCantidad = resto > 0;
        d.Cantidad = d.HayCantidad ? resto : 0;
        return d;
    }

    if (EsReferenciaOT(documento) || EsReferenciaUI(documento) || EsReferenciaUE(documento)
        || EsReferenciaUC(documento)) {
        int orden = 0;
        QString unidad;
        if (EsReferenciaOT(documento))
            orden = Entero(ParteDocumento("OT", documento));
        else
            UnidadDocumento(documento, orden, unidad);
        // Units are checked against their works order too, so a unit whose order is missing gets
        // the message about the order before its own table is read.
        const QList<QVariantList> obra =
            Filas(QStringLiteral("SELECT Cantidad FROM ORDENF WHERE NumeroOrden = ?"), {orden});
        if (obra.isEmpty())
            return falla(kNoExisteOrdenTrabajo);
        if (EsReferenciaOT(documento)) {
            // The works order enables neither amount nor time of its own.
            d.PanelProduccion = true;
            d.HayCantidad = true;
            d.Cantidad = obra.first().value(0).toDouble();
            return d;
        }
        const QString tabla = QLatin1String(TablaUnidad(documento));
        const QList<QVariantList> fila = Filas(QStringLiteral("SELECT Cantidad FROM ") + tabla
                                                   + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                                               {orden, unidad});
        // An empty result covers both a unit that does not exist and one typed without its slash,
        // since that one is searched with an empty Unidad. The message names the kind by its two
        // letters.
        if (fila.isEmpty())
            return falla(QStringLiteral("¡No existe la %1 de la Orden de Trabajo!")
                             .arg(QLatin1String(EsReferenciaUI(documento)   ? "UI"
                                                : EsReferenciaUE(documento) ? "UE"
                                                                            : "UC")));
        d.PanelProduccion = true;
        d.HayCantidad = true;
        // Only internal units take time; external and commercial ones both take an amount.
        d.TiempoHabilitado = EsReferenciaUI(documento);
        d.ImporteHabilitado = !d.TiempoHabilitado;
        d.Cantidad = fila.first().value(0).toDouble();
        return d;
    }

    if (EsReferenciaPP(documento)) {
        const QList<QVariantList> linea =
            Filas(QStringLiteral("SELECT Cantidad FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                  {Entero(ParteDocumento("PP", documento)), Entero(ParteDocumento("LPP", documento))});
        if (linea.isEmpty())
            return falla(QStringLiteral("¡No existe la Linea del Pedido de Compras!"));
        // A purchase line proposes its full ordered quantity and leaves PanelProduccion and both
        // switches off, as no production operation stands behind it.
        d.HayCantidad = true;
        d.Cantidad = linea.first().value(0).toDouble();
        return d;
    }

    const TEntradaDocumento e = EntradaDocumento(documento);
    // Set before the lookups, so it is true even when the receipt is not found; the account is
    // then 0 and the article empty, which means a caller refilling from the result clears both
    // values.
    d.AsignaCuenta = true;
    if (e.ConLinea) {
        const QList<QVariantList> linea =
            Filas(QStringLiteral("SELECT CodigoProveedor, CodigoArticulo, Cantidad FROM LENTRADA "
                                 "WHERE NumeroRegistro = ? AND Linea = ?"),
                  {e.Registro, e.Linea});
        if (linea.isEmpty())
            return falla(kNoExisteLineaEntrada);
        d.CodigoCuenta = linea.first().value(0).toInt();
        d.CodigoArticulo = linea.first().value(1).toString().trimmed();
        d.HayCantidad = true;
        d.Cantidad = linea.first().value(2).toDouble();
        return d;
    }
    // A whole receipt gives only its supplier. It has no single article or quantity, so
    // CodigoArticulo stays empty and HayCantidad false.
    const QList<QVariantList> entrada =
        Filas(QStringLiteral("SELECT CodigoProveedor FROM ENTRADA WHERE NumeroRegistro = ?"), {e.Registro});
    if (entrada.isEmpty())
        return falla(kNoExisteLineaEntrada);
    d.CodigoCuenta = entrada.first().value(0).toInt();
    return d;
}

QStringList TMDCalidad::GamasDocumentoInspeccion(const QString& NumeroDocumento, QString& GamaMostrada)
{
    // Cleared before any return, because an empty value is what tells the caller to leave the edit
    // unchanged; a code left from an earlier call would be shown otherwise.
    GamaMostrada.clear();
    const QString documento = NumeroDocumento.trimmed();
    if (documento.isEmpty())
        return {};
    QStringList gamas;
    // Of the codes given, those whose range exists (of the modalities
    // given, when any), in the order given.
    auto existentes = [this](const QStringList& Codigos, bool SoloManuales) {
        // A range field may be blank, and an IN list needs at least one value.
        if (Codigos.isEmpty())
            return QStringList();
        QVariantList valores;
        for (const QString& c : Codigos)
            valores << c;
        QStringList hay;
        for (const QVariantList& f :
             Filas(QStringLiteral("SELECT Codigo FROM GCNTROL WHERE Codigo IN (") + Marcas(Codigos.size())
                       + (SoloManuales ? QStringLiteral(") AND Modalidad IN ('Normal', 'SemiAuto')")
                                       : QStringLiteral(")")),
                   valores))
            hay << f.value(0).toString().trimmed();
        // The SELECT has no ORDER BY, so its rows only say which codes exist; walking the given
        // list again restores the field's order. Comparison ignores case and repeated codes are
        // dropped: B, A, b with ranges A and B present gives B, A.
        QStringList r;
        for (const QString& c : Codigos)
            if (hay.contains(c, Qt::CaseInsensitive) && !r.contains(c, Qt::CaseInsensitive))
                r << c;
        return r;
    };
    auto deArticulo = [this](const QString& Articulo) {
        const QList<QVariantList> a =
            Filas(QStringLiteral("SELECT CodigoGama FROM ARTICULO WHERE Codigo = ?"), {Articulo});
        // These codes are returned as written in the article, without passing through existentes:
        // neither their existence nor their modality is checked, unlike those of an operation.
        return a.isEmpty() ? QStringList() : CodigosGama(a.first().value(0));
    };

    if (EsReferenciaOF(documento)) {
        const QList<QVariantList> operacion =
            Filas(QStringLiteral("SELECT CodigoGama FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                  {Entero(ParteDocumento("OF", documento)), Entero(ParteDocumento("SEC", documento))});
        // The true argument keeps only the 'Normal' and 'SemiAuto' ranges, so an operation whose
        // ranges are all of another modality offers none and GamaMostrada stays empty.
        if (!operacion.isEmpty())
            gamas = existentes(CodigosGama(operacion.first().value(0)), true);
        if (!gamas.isEmpty())
            GamaMostrada = gamas.last();
        return gamas;
    }
    if (EsReferenciaOT(documento) || EsReferenciaUI(documento) || EsReferenciaUE(documento)
        || EsReferenciaUC(documento)) {
        int orden = 0;
        QString unidad;
        if (EsReferenciaOT(documento))
            orden = Entero(ParteDocumento("OT", documento));
        else
            UnidadDocumento(documento, orden, unidad);
        // For a works order this is only a gate: the ranges offered below do not depend on the
        // order, but an order that does not exist must offer none.
        if (Filas(QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE NumeroOrden = ?"), {orden}).isEmpty())
            return {};
        if (EsReferenciaOT(documento)) {
            for (const QVariantList& f : Filas(QStringLiteral("SELECT Codigo FROM GCNTROL "
                                                              "WHERE Modalidad IN ('Normal', 'SemiAuto') "
                                                              "ORDER BY Codigo")))
                gamas << f.value(0).toString().trimmed();
            if (!gamas.isEmpty())
                GamaMostrada = gamas.last();
            return gamas;
        }
        const QList<QVariantList> fila =
            Filas(QStringLiteral("SELECT CodigoGama FROM ") + QLatin1String(TablaUnidad(documento))
                      + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                  {orden, unidad});
        // For a unit every modality is accepted and GamaMostrada is left empty, so the edit keeps
        // what it shows.
        return fila.isEmpty() ? QStringList() : existentes(CodigosGama(fila.first().value(0)), false);
    }
    QList<QVariantList> linea;
    if (EsReferenciaPP(documento)) {
        linea = Filas(QStringLiteral("SELECT CodigoArticulo FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                      {Entero(ParteDocumento("PP", documento)), Entero(ParteDocumento("LPP", documento))});
    } else {
        const TEntradaDocumento e = EntradaDocumento(documento);
        // A whole receipt may hold several articles, so no range can be offered until a line is
        // named.
        if (!e.ConLinea)
            return {};
        linea = Filas(QStringLiteral("SELECT CodigoArticulo FROM LENTRADA WHERE NumeroRegistro = ? AND Linea = ?"),
                      {e.Registro, e.Linea});
    }
    if (linea.isEmpty())
        return {};
    gamas = deArticulo(linea.first().value(0).toString().trimmed());
    if (!gamas.isEmpty())
        GamaMostrada = gamas.first();
    return gamas;
}

QString TMDCalidad::ArticuloInspeccion(const QString& NumeroDocumento)
{
    const QString documento = NumeroDocumento.trimmed();
    // Also called with an article code that is itself an "OF:" reference, not only with the
    // report's document; both are parsed in the same way.
    auto componente = [this](const QString& Operacion) {
        const QList<QVariantList> f =
            Filas(QStringLiteral("SELECT CodigoComponente FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                  {Entero(ParteDocumento("OF", Operacion)), Entero(ParteDocumento("SEC", Operacion))});
        return f.isEmpty() ? QString() : f.first().value(0).toString().trimmed();
    };
    // An article bought as a work-order operation is its component.
    auto articulo = [&componente](const QList<QVariantList>& Fila) {
        const QString a = Fila.isEmpty() ? QString() : Fila.first().value(0).toString().trimmed();
        // Resolved one step only: the component found is returned as it stands, even if it were
        // again a reference.
        return EsReferenciaOF(a) ? componente(a) : a;
    };
    if (documento.isEmpty())
        return {};
    if (EsReferenciaOF(documento))
        return componente(documento);
    if (EsReferenciaOT(documento))
        return articulo(Filas(QStringLiteral("SELECT CodigoArticulo FROM ORDENF WHERE NumeroOrden = ?"),
                              {Entero(ParteDocumento("OT", documento))}));
    if (EsReferenciaUI(documento) || EsReferenciaUE(documento) || EsReferenciaUC(documento)) {
        int orden = 0;
        QString unidad;
        UnidadDocumento(documento, orden, unidad);
        // A commercial unit has its article in its own row; internal and external units take that
        // of their works order, so their unit text plays no part in the search.
        if (EsReferenciaUC(documento))
            return articulo(
                Filas(QStringLiteral("SELECT CodigoArticulo FROM UDADCOM WHERE NumeroOrden = ? AND Unidad = ?"),
                      {orden, unidad}));
        return articulo(Filas(QStringLiteral("SELECT CodigoArticulo FROM ORDENF WHERE NumeroOrden = ?"), {orden}));
    }
    if (EsReferenciaPP(documento))
        return articulo(
            Filas(QStringLiteral("SELECT CodigoArticulo FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                  {Entero(ParteDocumento("PP", documento)), Entero(ParteDocumento("LPP", documento))}));
    const TEntradaDocumento e = EntradaDocumento(documento);
    // A whole receipt, or a line that does not read, is its first line.
    return articulo(Filas(QStringLiteral("SELECT CodigoArticulo FROM LENTRADA WHERE NumeroRegistro = ? "
                                         "AND Linea = ?"),
                          {e.Registro, e.Linea > 0 ? e.Linea : 1}));
}

TMDCalidad::TOrigenEtiqueta TMDCalidad::OrigenEtiquetaInspeccion(const QString& NumeroDocumento)
{
    // Starts with every field empty or 0, and each query fills only what it finds, so a missing
    // movement does not prevent the delivery date from being read.
    TOrigenEtiqueta o;
    const QString documento = NumeroDocumento.trimmed();
    auto texto = [](const QVariant& Valor) { return Valor.toString().trimmed(); };
    // A NULL or unreadable date becomes the empty QDateTime, giving callers one single form of "no
    // date" to test.
    auto fecha = [](const QVariant& Valor) {
        const QDateTime f = Valor.toDateTime();
        return Valor.isNull() || !f.isValid() ? QDateTime() : f;
    };
    if (EsReferenciaOF(documento)) {
        const int orden = Entero(ParteDocumento("OF", documento));
        const QList<QVariantList> movimiento =
            Filas(QStringLiteral("SELECT NumeroLote, CodigoArticulo, CodigoCuenta, Version FROM MOVIMTO "
                                 "WHERE NumeroDocumento = ? AND LineaDocumento = ? "
                                 "AND TipoMovimiento IN ('EOF', 'EC') ORDER BY Numero"),
                  {orden, Entero(ParteDocumento("SEC", documento))});
        // Rows come ordered by Numero, so the first is the earliest numbered movement; later
        // receipts of the same operation do not change the label's batch.
        if (!movimiento.isEmpty()) {
            o.NumeroLote = texto(movimiento.first().value(0));
            o.CodigoArticulo = texto(movimiento.first().value(1));
            o.CodigoCuenta = movimiento.first().value(2).toInt();
            o.Version = texto(movimiento.first().value(3));
        }
        const QList<QVariantList> f = Filas(QStringLiteral("SELECT FechaEntrega FROM ORDEN WHERE Numero = ?"), {orden});
        if (!f.isEmpty())
            o.FechaEntrega = fecha(f.first().value(0));
        return o;
    }
    if (EsReferenciaPP(documento)) {
        const QList<QVariantList> f =
            Filas(QStringLiteral("SELECT FechaEntrega FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                  {Entero(ParteDocumento("PP", documento)), Entero(ParteDocumento("LPP", documento))});
        if (!f.isEmpty())
            o.FechaEntrega = fecha(f.first().value(0));
        return o;
    }
    // Works-order and unit documents match neither branch above and arrive here too. Their prefix
    // makes the number unreadable, so "OT:15" is looked up as receipt 0.
    const TEntradaDocumento e = EntradaDocumento(documento);
    const QList<QVariantList> linea = Filas(QStringLiteral("SELECT NumeroLote, CodigoArticulo, Version FROM LENTRADA "
                                                           "WHERE NumeroRegistro = ? AND Linea = ?"),
                                            {e.Registro, e.Linea > 0 ? e.Linea : 1});
    if (!linea.isEmpty()) {
        o.NumeroLote = texto(linea.first().value(0));
        o.CodigoArticulo = texto(linea.first().value(1));
        o.Version = texto(linea.first().value(2));
    }
    // Read apart from the line, so supplier and date are filled even when the line is missing. For
    // a receipt, FechaEntrega carries the date of the receipt itself.
    const QList<QVariantList> entrada =
        Filas(QStringLiteral("SELECT CodigoProveedor, Fecha FROM ENTRADA WHERE NumeroRegistro = ?"), {e.Registro});
    if (!entrada.isEmpty()) {
        o.CodigoCuenta = entrada.first().value(0).toInt();
        o.FechaEntrega = fecha(entrada.first().value(1));
    }
    o.NumeroEntrada = e.Registro;
    return o;
}

int TMDCalidad::CopiarLineasGama(int NumeroInforme, const QString& CodigoGama)
{
    if (!ModuloDatos)
        return -1;
    // The rows are copied inside the database by one statement. The first parameter stands in the
    // select list and stamps the report number on each row; Linea is selected twice because the
    // new line keeps its own number and a link to the range line.
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("INSERT INTO LINSPECC (NumeroInforme, Linea, LineaGamaControl, Descripcion, "
                       "DescripcionAmpliada, Estado) SELECT ?, Linea, Linea, Descripcion, DescripcionAmpliada, "
                       "'Pendiente' FROM LGCNTROL WHERE Codigo = ? ORDER BY Linea"),
        QStringLiteral("Database"), QString(), {NumeroInforme, CodigoGama.trimmed()});
    // The call answers with an error text, so an empty string means success.
    if (!r.isEmpty())
        return -1;
    // Counts the lines the report has after the insert, which equals the lines copied only if it
    // had none before. A range without lines gives 0, distinct from the -1 of a failure.
    const QList<QVariantList> n =
        Filas(QStringLiteral("SELECT COUNT(*) FROM LINSPECC WHERE NumeroInforme = ?"), {NumeroInforme});
    return n.isEmpty() ? -1 : n.first().value(0).toInt();
}

bool TMDCalidad::InspeccionCompleta(int NumeroInforme, bool* ConRechazo)
{
    // With no lines the loop does not run and the report counts as complete and without rejection.
    // The states are compared exactly, case included.
    bool completa = true, rechazo = false;
    for (const QVariantList& f :
         Filas(QStringLiteral("SELECT Estado FROM LINSPECC WHERE NumeroInforme = ?"), {NumeroInforme})) {
        const QString estado = f.value(0).toString().trimmed();
        completa = completa && estado != QLatin1String("Pendiente");
        rechazo = rechazo || estado == QLatin1String("No Aceptado");
    }
    // A rejection is told only once the report is complete: "No Aceptado" plus "Pendiente" gives
    // false here, and turns true when the pending line is decided. Callers that need only the
    // result may pass null.
    if (ConRechazo)
        *ConRechazo = completa && rechazo;
    return completa;
}

QList<int> TMDCalidad::NoConformidadesArticulo(const QString& CodigoArticulo)
{
    QList<int> r;
    // Without this return an empty code would be searched as a value and could match reports that
    // have no article.
    if (CodigoArticulo.trimmed().isEmpty())
        return r;
    for (const QVariantList& f : Filas(QStringLiteral("SELECT NumeroInforme FROM NOCONFM WHERE CodigoArticulo = ? "
                                                      "ORDER BY NumeroInforme"),
                                       {CodigoArticulo.trimmed()}))
        r << f.value(0).toInt();
    return r;
}

int TMDCalidad::NoConformidadInspeccion(int NumeroInforme)
{
    // MIN gives one row with NULL when nothing matches, which reads as 0, the answer for "none".
    // Report 57 is searched as "II:57", the same text by which EliminarDependenciasInspeccion
    // deletes.
    const QList<QVariantList> f =
        Filas(QStringLiteral("SELECT MIN(NumeroInforme) FROM NOCONFM WHERE NumeroDocumento = ?"),
              {QStringLiteral("II:") + QString::number(NumeroInforme)});
    return f.isEmpty() ? 0 : f.first().value(0).toInt();
}

// Motivo doubles as the state of the sequence: empty means that all steps so far succeeded, and
// each step checks it before running. Nothing is rolled back here, so after false the earlier
// deletions are still pending in the caller's transaction.
bool TMDCalidad::EliminarDependenciasInspeccion(int NumeroInforme, QString& Motivo)
{
    Motivo.clear();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    // The report's row must still exist, since its document and article decide the later steps;
    // this is why callers delete that row afterwards.
    const QList<QVariantList> informe =
        c ? Filas(QStringLiteral("SELECT NumeroDocumento, CodigoArticulo FROM INSPECC WHERE NumeroInforme = ?"),
                  {NumeroInforme})
          : QList<QVariantList>();
    if (informe.isEmpty()) {
        Motivo = QStringLiteral("INSPECC");
        return false;
    }
    const QString documento = informe.first().value(0).toString().trimmed();
    auto ejecutar = [&](const QString& Sentencia, const QVariantList& Valores) {
        if (!Motivo.isEmpty())
            return;
        const fw::db::TDbResult r = c->Exec(Sentencia, Valores);
        if (!r.Ok())
            Motivo = r.Error.Text.isEmpty() ? QStringLiteral("INSPECC") : r.Error.Text;
    };
    ejecutar(QStringLiteral("DELETE FROM LINSPECC WHERE NumeroInforme = ?"), {NumeroInforme});
    // Without a production module this block is skipped and the non-conformities are still
    // deleted.
    if (Motivo.isEmpty() && ProduccionInspecciones()) {
        bool deshecho = ProduccionInspecciones()->DesactualizaInspeccion(NumeroInforme, QString());
        // The accepted material of a receipt left the quality warehouse.
        if (deshecho && EsDocumentoEntrada(documento)) {
            // The transfers are removed by report and article. A report stored without an article
            // gets it from its document, as ArticuloInspeccion resolves it.
            QString articulo = informe.first().value(1).toString().trimmed();
            if (articulo.isEmpty())
                articulo = ArticuloInspeccion(documento);
            deshecho = ProduccionInspecciones()->EliminaTraspasosMaterialInspeccionado(NumeroInforme, articulo);
        }
        // The production calls answer only true or false, so the reason is taken from the last
        // error of the company connection.
        if (!deshecho)
            Motivo = c->LastError().Text.isEmpty() ? QStringLiteral("INSPECC") : c->LastError().Text;
    }
    ejecutar(QStringLiteral("DELETE FROM NOCONFM WHERE NumeroDocumento = ?"),
             {QStringLiteral("II:") + QString::number(NumeroInforme)});
    return Motivo.isEmpty();
}

bool TMDCalidad::EliminarInspeccion(int NumeroInforme, QString& Motivo)
{
    Motivo.clear();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c) {
        Motivo = QStringLiteral("INSPECC");
        return false;
    }
    // Inside a transaction already open this is a savepoint of it: a
    // failure undoes the report's part, never leaving the report alone.
    if (!c->BeginTransaction()) {
        Motivo = c->LastError().Text;
        return false;
    }
    // The dependents go first and the report's row last, because the called method reads that row.
    // If it fails, the row is not touched and Motivo already holds the reason.
    if (EliminarDependenciasInspeccion(NumeroInforme, Motivo)) {
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("DELETE FROM INSPECC WHERE NumeroInforme = ?"), {NumeroInforme});
        if (!r.Ok())
            Motivo = r.Error.Text.isEmpty() ? QStringLiteral("INSPECC") : r.Error.Text;
    }
    // The commit is tried only when no step left a reason; a commit that fails falls through to
    // the rollback like any failed step.
    if (Motivo.isEmpty() && c->Commit())
        return true;
    // Taken before Rollback, which is a further operation on the same connection and could replace
    // the last error. A reason from an earlier step is kept.
    if (Motivo.isEmpty())
        Motivo = c->LastError().Text;
    c->Rollback();
    return false;
}
