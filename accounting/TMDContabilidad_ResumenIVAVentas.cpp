// The VAT summaries of the issued book: by origin label and pair of
// percentages, with the modifications of domestic corrective invoices in
// their own columns; and by regime, the accrual rows "Devengado" beside
// the share of the collections of cash-basis invoices, "RECC".
#include "accounting/ResumenIVA.h"
#include "accounting/TMDContabilidad.h"

#include "data/TZRBTable.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"

#include <QSet>

using namespace resumenIVA;

namespace tmdContabilidadResumenVentas {

// The three slots' bases, percentages, VAT and surcharges, each column
// after a comma.
QString ColumnasSlots(const QString& Alias)
{
    // The field is the outer loop and the slot number the inner one, so the text runs
    // BaseImponible1 to 3, then PorcentajeIVA1 to 3, and so on. The readers rely on that order
    // through the index k * 3 + n. Changing the field list or its order means changing the arrays
    // of destinations in LeerFila and in the reader of the collections too.
    QString c;
    for (const char* campo : {"BaseImponible", "PorcentajeIVA", "PorcentajeRgo", "ImporteIVA", "ImporteRgo"})
        for (int n = 1; n <= 3; ++n)
            c += QStringLiteral(", ") + Alias + u'.' + QLatin1String(campo) + QString::number(n);
    return c;
}

// The columns of an issued (or received) book row, in this order.
QString ColumnasLibro(const QString& Alias, bool ConNoSujeta)
{
    // The position of each column is a contract with LeerFila, which reads by index: Ejercicio is
    // 0, A.Fecha is 11, A.Numero is 12 and the slots start at 13. The query must give the entry
    // table the alias A. RECIBIDA is asked with ConNoSujeta false, and the literal 0 keeps the
    // column count equal; as slots are compared from 1 to 3, a 0 marks none of them.
    return Alias + QStringLiteral(".Ejercicio, ") + Alias + QStringLiteral(".NumeroDocumento, ") + Alias
                + QStringLiteral(".Origen, ") + Alias + QStringLiteral(".NumeroAsiento, ") + Alias
                + QStringLiteral(".CodigoMoneda, ") + Alias + QStringLiteral(".Cambio, ")
                + (ConNoSujeta ? Alias + QStringLiteral(".NBaseNoSujeta") : QStringLiteral("0")) + QStringLiteral(", ")
                + Alias + QStringLiteral(".ClaveTipoFactura, ") + Alias + QStringLiteral(".NumeroFacturaRectificada, ")
                + Alias + QStringLiteral(".TipoFacturaRectificativa, ") + Alias + QStringLiteral(".CausaExencion, ")
                + QStringLiteral("A.Fecha, A.Numero") + ColumnasSlots(Alias);
}
// Thirteen single columns and fifteen for the slots, five fields by three. It has to grow with
// ColumnasLibro, as it is the column count handed to ReadRows.
constexpr int kColumnasLibro = 13 + 15;

TFilaLibro LeerFila(const QVariant* v, bool& ConAsiento)
{
    // Texts are trimmed here so that the later exact comparisons with origins, keys and types
    // don't fail on padding.
    TFilaLibro f;
    f.Ejercicio = static_cast<int>(fw::db::NumeroDeValor(v[0]));
    f.NumeroDocumento = static_cast<int>(fw::db::NumeroDeValor(v[1]));
    f.Origen = v[2].toString().trimmed();
    f.NumeroAsiento = static_cast<int>(fw::db::NumeroDeValor(v[3]));
    f.CodigoMoneda = static_cast<int>(fw::db::NumeroDeValor(v[4]));
    f.Cambio = fw::db::NumeroDeValor(v[5]);
    f.NBaseNoSujeta = static_cast<int>(fw::db::NumeroDeValor(v[6]));
    f.ClaveTipoFactura = v[7].toString().trimmed();
    f.NumeroFacturaRectificada = v[8].toString().trimmed();
    f.TipoFacturaRectificativa = v[9].toString().trimmed();
    f.CausaExencion = v[10].toString().trimmed();
    f.FechaAsiento = fw::db::FechaDeValor(v[11]);
    // The outer join leaves A.Numero null when the entry named by the invoice is not found. This
    // tells a real entry from a NumeroAsiento that points to nothing, which the number alone can't
    // show.
    ConAsiento = !v[12].isNull();
    // The destinations follow the field order of ColumnasSlots. ImporteIVA of the second slot, for
    // example, is k = 3 and n = 1, so it comes from v[13 + 9 + 1] = v[23].
    double* destinos[] = {f.Base, f.PorcentajeIVA, f.PorcentajeRgo, f.ImporteIVA, f.ImporteRgo};
    for (int k = 0; k < 5; ++k)
        for (int n = 0; n < 3; ++n)
            destinos[k][n] = fw::db::NumeroDeValor(v[13 + k * 3 + n]);
    return f;
}

bool SlotVacio(const TFilaLibro& f, int n)
{
    // The percentages don't count: a slot with 21 % and no amounts is empty and gives no row,
    // while an exempt slot with a base and 0 % is kept. Negative amounts count as filled.
    return EsCero(f.Base[n]) && EsCero(f.ImporteIVA[n]) && EsCero(f.ImporteRgo[n]);
}

// A whole number of a reference's part; false when it is none.
bool Entero(const QString& Texto, int& Valor)
{
    bool ok = false;
    // Spaces around the number and leading zeros are accepted, so " 07" gives 7. On failure Valor
    // is left at 0, so callers must look at the result and not at the number. An empty piece, as
    // after the last comma of "7,", fails too.
    Valor = Texto.trimmed().toInt(&ok);
    return ok;
}

} // namespace tmdContabilidadResumenVentas

using namespace tmdContabilidadResumenVentas;

// Turns the long list of flags into the text of "name=value" lines and hands it to the other
// overload, which does all the work. A new criterion therefore needs its line here and its reading
// there.
void TMDContabilidad::CalculaResumenIVAVentas(
    TZRBTable& Temporal, int ElEjercicio, int DesdeDocumento, int HastaDocumento, const QString& DesdeCuenta,
    const QString& HastaCuenta, const QDateTime& DesdeFechaContable, const QDateTime& HastaFechaContable,
    const QDateTime& DesdeFechaDocumento, const QDateTime& HastaFechaDocumento, bool ListarDocumentosNacionales,
    bool ListarDocumentosIntracomunitarios, bool ListarDocumentosIntracomunitariosSP,
    bool ListarDocumentosExtraComunitarios, bool ListarDocumentosExtraComunitariosPL,
    bool ListarDocumentosExtraComunitariosSP, bool ListarDocumentosInversionSP, bool ListarDocumentosPlazaExenta,
    bool ListarDocumentosAutofacturaSP, bool ListarDocumentosAutofacturaIntracomunitario,
    bool ListarDocumentosAutofacturaIntracomunitarioSP, bool ListarDocumentosAutofacturaExtracomunitarioSP,
    bool ListarDocumentosREGE, bool ListarDocumentosDUA, bool ListarSinContabilizar, bool ListarContabilizadas,
    bool ListarAnticipos, bool ListarAnuladas, bool EsModelo, const QString& DesdePeriodoImpositivo,
    const QString& HastaPeriodoImpositivo, const QString& opciones)
{
    Q_UNUSED(ListarDocumentosDUA);
    // The texts must equal the values stored in the Origen column, as they end up in the IN list
    // of the query.
    const std::pair<bool, const char*> origenes[] = {{ListarDocumentosNacionales, "Nacional"},
                                                     {ListarDocumentosIntracomunitarios, "Intracomunitario"},
                                                     {ListarDocumentosInversionSP, "Inversion SP"},
                                                     {ListarDocumentosIntracomunitariosSP, "Intracomunitario SP"},
                                                     {ListarDocumentosExtraComunitariosPL, "Extracomunitario PL"},
                                                     {ListarDocumentosExtraComunitarios, "Extracomunitario"},
                                                     {ListarDocumentosExtraComunitariosSP, "Extracomunitario SP"},
                                                     {ListarDocumentosPlazaExenta, "Plaza-Exenta"},
                                                     {ListarDocumentosREGE, "REGE"}};
    QString lista;
    for (const auto& [listar, origen] : origenes)
        if (listar)
            lista += QLatin1String(origen) + u',';
    // The book stores just "Autofactura" as origin, so the kind can't be filtered in the query.
    // These labels are compared later with "Autofactura (" + kind + ")" and must match it to the
    // letter.
    const std::pair<bool, const char*> autofacturas[] = {
        {ListarDocumentosAutofacturaIntracomunitario, "Autofactura (Intracomunitario)"},
        {ListarDocumentosAutofacturaSP, "Autofactura (Inversion SP)"},
        {ListarDocumentosAutofacturaIntracomunitarioSP, "Autofactura (Intracomunitario SP)"},
        {ListarDocumentosAutofacturaExtracomunitarioSP, "Autofactura (Extracomunitario SP)"}};
    QString listaAuto;
    for (const auto& [listar, etiqueta] : autofacturas)
        if (listar)
            listaAuto += QLatin1String(etiqueta) + u',';
    // One kind asked for is enough to let every self-invoice through the query; the loop over the
    // rows then drops the kinds that are not in listaAuto.
    if (!listaAuto.isEmpty())
        lista += QStringLiteral("Autofactura,");
    const auto sino = [](bool b) { return b ? QStringLiteral("SI") : QStringLiteral("NO"); };
    const auto fecha = [](const QDateTime& d) { return fw::FechaRegional(d.date()); };
    // The four reporting states are always asked for, and the operation
    // dates are the document dates: an invoice without operation date
    // stays out once a document date is given (kept as it has been).
    QStringList l;
    // "Opciones=" has to stay the last item, because the reader takes everything after it as
    // options. ExcluirNoComputables is fixed at NO here, so that exclusion can only be switched on
    // by a caller that passes the text itself.
    l << QStringLiteral("Ejercicio=") + QString::number(ElEjercicio)
      << QStringLiteral("DesdeDocumento=") + QString::number(DesdeDocumento)
      << QStringLiteral("HastaDocumento=") + QString::number(HastaDocumento)
      << QStringLiteral("DesdeCuenta=") + DesdeCuenta << QStringLiteral("HastaCuenta=") + HastaCuenta
      << QStringLiteral("DesdeFechaContable=") + fecha(DesdeFechaContable)
      << QStringLiteral("HastaFechaContable=") + fecha(HastaFechaContable)
      << QStringLiteral("DesdeFechaDocumento=") + fecha(DesdeFechaDocumento)
      << QStringLiteral("HastaFechaDocumento=") + fecha(HastaFechaDocumento)
      << QStringLiteral("DesdeFechaOperacion=") + fecha(DesdeFechaDocumento)
      << QStringLiteral("HastaFechaOperacion=") + fecha(HastaFechaDocumento)
      << QStringLiteral("OrigenDocumentos=") + lista
      << QStringLiteral("DesdePeriodoImpositivo=") + DesdePeriodoImpositivo
      << QStringLiteral("HastaPeriodoImpositivo=") + HastaPeriodoImpositivo
      << QStringLiteral("OrigenAutofactura=") + listaAuto
      << QStringLiteral("ListarSinContabilizar=") + sino(ListarSinContabilizar)
      << QStringLiteral("ListarContabilizadas=") + sino(ListarContabilizadas)
      << QStringLiteral("SituacionSIIPendiente=SI") << QStringLiteral("SituacionSIIEnviadoAlta=SI")
      << QStringLiteral("SituacionSIIEnviadoModificacion=SI") << QStringLiteral("SituacionSIIEnviadoBaja=SI")
      << QStringLiteral("EsBATUZ=NO") << QStringLiteral("ListarAnticipos=") + sino(ListarAnticipos)
      << QStringLiteral("ListarAnuladas=") + sino(ListarAnuladas) << QStringLiteral("ExcluirNoComputables=NO")
      << QStringLiteral("EsModelo=") + sino(EsModelo) << QStringLiteral("Opciones=") + opciones;
    CalculaResumenIVAVentas(Temporal, l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Works in three steps: it builds the query from the text, gathers the rows of EMITIDA and, if
// asked, of RECIBIDA, and then adds each filled slot to the row of its label and pair of
// percentages. Filters that SQL can't decide, such as the kind of self-invoice and the accounting
// date, are applied row by row in the last step.
void TMDContabilidad::CalculaResumenIVAVentas(TZRBTable& Temporal, const QString& Parametros)
{
    fw::db::TDbConnection* c = Conexion();
    // Emptied before the connection is checked, so without a connection the caller finds no rows
    // instead of those of an earlier run.
    Temporal.EmptyTable();
    if (!c)
        return;
    // The options travel as the rest of the text: one item a line, after
    // the line "Opciones=".
    const QString opciones = Parametros.section(QStringLiteral("Opciones="), 1);
    const QString listaOrigenes = ListaOrigenes(Parametro(Parametros, QStringLiteral("OrigenDocumentos")));
    // The same clause is added to the query on EMITIDA and to the one on RECIBIDA, so it must not
    // name the alias E or R.
    const QString situacion = ClausulaSituacion(Parametros);
    const QString desdeDoc = Parametro(Parametros, QStringLiteral("DesdeFechaDocumento"));
    const QString hastaDoc = Parametro(Parametros, QStringLiteral("HastaFechaDocumento"));
    // The ranges shared by both books, with the alias as parameter. The pieces are joined by plain
    // ANDs, so every call of Rango has to give a complete condition, and a column used here must
    // exist in both tables.
    const auto rangos = [&](const QString& a) {
        return Rango(a + QStringLiteral(".NumeroDocumento"), Parametro(Parametros, QStringLiteral("DesdeDocumento")),
                     Parametro(Parametros, QStringLiteral("HastaDocumento")), "ftInteger")
               + QStringLiteral(" AND ")
               + Rango(a + QStringLiteral(".CodigoCuenta"), Parametro(Parametros, QStringLiteral("DesdeCuenta")),
                       Parametro(Parametros, QStringLiteral("HastaCuenta")), "ftString")
               + QStringLiteral(" AND ")
               + Rango(a + QStringLiteral(".PeriodoImpositivo"),
                       Parametro(Parametros, QStringLiteral("DesdePeriodoImpositivo")),
                       Parametro(Parametros, QStringLiteral("HastaPeriodoImpositivo")), "ftString")
               + QStringLiteral(" AND ") + Rango(a + QStringLiteral(".Fecha"), desdeDoc, hastaDoc, "ftDateTime")
               + QStringLiteral(" AND ")
               + Rango(a + QStringLiteral(".FechaOperacion"),
                       Parametro(Parametros, QStringLiteral("DesdeFechaOperacion")),
                       Parametro(Parametros, QStringLiteral("HastaFechaOperacion")), "ftDateTime");
    };
    QString sql = QStringLiteral("SELECT ") + ColumnasLibro(QStringLiteral("E"), true)
                  + QStringLiteral(" FROM EMITIDA E LEFT OUTER JOIN ASIENTO A ON A.Numero = E.NumeroAsiento AND "
                                   "A.Ejercicio = E.Ejercicio WHERE ")
                  + rangos(QStringLiteral("E"));
    const bool esModelo = EsSI(Parametros, QStringLiteral("EsModelo"));
    // For a tax form the advances are left out even when ListarAnticipos is SI. COALESCE keeps the
    // invoices whose Anticipo is null, which a bare <> would drop.
    if (esModelo || !EsSI(Parametros, QStringLiteral("ListarAnticipos")))
        sql += QStringLiteral(" AND COALESCE(E.Anticipo, '') <> 'SI'");
    // An invoice with no state is kept here, unlike in CalculaResumenIVAVentas2, which leaves it
    // out.
    if (!EsSI(Parametros, QStringLiteral("ListarAnuladas")))
        sql += QStringLiteral(" AND (E.Situacion <> 'Anulada' OR E.Situacion IS NULL)");
    sql += QStringLiteral(" AND E.Origen IN (") + listaOrigenes + u')';
    // An invoice counts as not corrective when its reference is '0', empty or null. Without the
    // option, or with another value, the corrective ones stay in.
    if (Parametro(opciones, QStringLiteral("Rectificativas")) == QLatin1String("NO"))
        sql += QStringLiteral(" AND (E.NumeroFacturaRectificada = '0' OR E.NumeroFacturaRectificada = '' OR "
                              "E.NumeroFacturaRectificada IS NULL)");
    if (EsSI(Parametros, QStringLiteral("ExcluirNoComputables"))) {
        const QDateTime desde(FechaParametro(Parametros, QStringLiteral("DesdeFechaDocumento")), QTime(0, 0));
        const QDateTime hasta(FechaParametro(Parametros, QStringLiteral("HastaFechaDocumento")), QTime(0, 0));
        // The origin of the invoices decides the key of the exclusion: in the first case the
        // document number alone, otherwise year and number as one text such as '2025/7', so that
        // number 7 of another year is not excluded with it.
        if (GetProcedenciaFactura(desdeDoc, hastaDoc) == QLatin1String("Facturación"))
            sql += QStringLiteral(" AND E.NumeroDocumento NOT IN (") + GetClausulaINFacturasNoComputables(desde, hasta)
                   + u')';
        else
            sql += QStringLiteral(" AND CAST(E.Ejercicio AS VARCHAR(10)) || '/' || CAST(E.NumeroDocumento AS "
                                  "VARCHAR(12)) NOT IN (")
                   + GetClausulaINEmitidasNoComputables(desde, hasta) + u')';
    }
    if (!situacion.isEmpty())
        sql += QStringLiteral(" AND ") + situacion;
    sql += QStringLiteral(" ORDER BY E.Ejercicio, E.NumeroDocumento");

    // The rows are gathered before any is worked on, because the loop below reads the same
    // connection again for the rectified invoices.
    QList<std::pair<TFilaLibro, bool>> filas;
    const auto leer = [&](const QVariant* v) {
        bool conAsiento = false;
        TFilaLibro f = LeerFila(v, conAsiento);
        filas << std::pair{f, conAsiento};
    };
    c->ReadRows(sql, {}, kColumnasLibro, leer);
    // Imports outside the Union taken with the issued ones.
    if (listaOrigenes.contains(QLatin1String("'Extracomunitario PL'"))) {
        // These rows go through the common ranges and the reporting state only; the filters on
        // advances, cancelled and corrective invoices above are not applied to them. As their
        // origin is fixed, they never reach the self-invoice lookup or the modification columns,
        // which both work on EMITIDA.
        QString recibidas = QStringLiteral("SELECT ") + ColumnasLibro(QStringLiteral("R"), false)
                            + QStringLiteral(" FROM RECIBIDA R LEFT OUTER JOIN ASIENTO A ON A.Numero = R.NumeroAsiento "
                                             "AND A.Ejercicio = R.Ejercicio WHERE ")
                            + rangos(QStringLiteral("R")) + QStringLiteral(" AND R.Origen IN ('Extracomunitario PL')");
        if (!situacion.isEmpty())
            recibidas += QStringLiteral(" AND ") + situacion;
        c->ReadRows(recibidas + QStringLiteral(" ORDER BY R.Ejercicio, R.NumeroDocumento"), {}, kColumnasLibro, leer);
    }

    // The list arrives with a comma after each label, so the empty last part has to be skipped.
    const QStringList autofacturas =
        Parametro(Parametros, QStringLiteral("OrigenAutofactura")).split(u',', Qt::SkipEmptyParts);
    const QDate desdeContable = FechaParametro(Parametros, QStringLiteral("DesdeFechaContable"));
    const QDate hastaContable = FechaParametro(Parametros, QStringLiteral("HastaFechaContable"));
    const bool sinContabilizar = EsSI(Parametros, QStringLiteral("ListarSinContabilizar"));
    const bool contabilizadas = EsSI(Parametros, QStringLiteral("ListarContabilizadas"));
    const bool agruparR2R3 = Parametro(opciones, QStringLiteral("AgruparR2R3")) == QLatin1String("SI");
    const bool desglosar = Parametro(opciones, QStringLiteral("DesglosarRectificativas")) == QLatin1String("SI");
    // No regime is kept in this summary: the flag is false and BuscarOAgregar gets an empty
    // regime. CalculaResumenIVAVentas2 passes true and names one.
    TTablaResumen tabla(Temporal, false);
    for (const auto& [f, conAsiento] : filas) {
        QString etiqueta = f.Origen;
        if (f.Origen == QLatin1String("Autofactura")) {
            etiqueta = QStringLiteral("Autofactura (")
                       + GetOrigenAutofactura(f.Ejercicio, f.NumeroDocumento, QStringLiteral("EMITIDA")) + u')';
            if (!autofacturas.contains(etiqueta))
                continue;
        }
        // An invoice counts as not posted in three cases: its entry number is 0, the entry was not
        // found, or the entry has no date. Such invoices depend on ListarSinContabilizar alone and
        // are not held to the accounting dates.
        const bool sinAsiento = f.NumeroAsiento == 0 || !conAsiento || fw::EsFechaVacia(f.FechaAsiento);
        if (sinAsiento) {
            if (!sinContabilizar)
                continue;
        } else {
            const QDate d = f.FechaAsiento.date();
            // For a tax form a posted invoice passes whatever its accounting date and whatever
            // ListarContabilizadas says. With a range from 1 January to 31 March, an entry of 15
            // April is dropped in a listing and kept with EsModelo.
            if (!(d >= desdeContable && d <= hastaContable && contabilizadas) && !esModelo)
                continue;
        }
        // A retained invoice doesn't add to the base and tax columns of its row; its amounts can
        // reach the summary only through the modification columns further down. The row is looked
        // for or added all the same. The two origins named here are never retained.
        const bool retenida = agruparR2R3 && f.TipoFacturaRectificativa == QLatin1String("Diferencias")
                              && f.Origen != QLatin1String("Inversion SP")
                              && f.Origen != QLatin1String("Intracomunitario");
        // The suffix becomes part of the row's key, so corrective invoices get rows of their own.
        // It goes on after the check of the self-invoice kinds, which needs the bare label.
        if (desglosar && !f.NumeroFacturaRectificada.isEmpty())
            etiqueta += QStringLiteral(" - Rectificativas");
        const bool r2r3 = f.ClaveTipoFactura == QLatin1String("R2") || f.ClaveTipoFactura == QLatin1String("R3");
        // The sum of the three bases must be positive. A "Sustitucion" whose bases add up to zero
        // or less is treated like the other corrective invoices: it adds its own amounts and takes
        // nothing out.
        const bool sustitucion = f.TipoFacturaRectificativa == QLatin1String("Sustitucion")
                                 && f.Base[0] + f.Base[1] + f.Base[2] > 0;
        // A substitution takes its rectified invoices' totals out once,
        // on the row of its first slot, however many slots it fills.
        bool sustituidas = false;
        for (int n = 0; n < 3; ++n) {
            if (SlotVacio(f, n))
                continue;
            QString etiquetaSlot = etiqueta;
            // NBaseNoSujeta counts slots from 1, and 0 means none. Each suffix is put on etiqueta
            // and not on etiquetaSlot, so they don't pile up and the last one that applies wins: a
            // slot not subject to VAT in an invoice with cause E1 goes to "Nacional - E1". The
            // exemption cause holds for all slots of the invoice, the other mark for one.
            if (f.NBaseNoSujeta == n + 1)
                etiquetaSlot = etiqueta + QStringLiteral(" - No Sujeta");
            if (f.CausaExencion == QLatin1String("E4"))
                etiquetaSlot = etiqueta + QStringLiteral(" - E4");
            if (f.CausaExencion == QLatin1String("E1"))
                etiquetaSlot = etiqueta + QStringLiteral(" - E1");
            const bool hallada = tabla.BuscarOAgregar(QString(), etiquetaSlot, f.PorcentajeIVA[n], f.PorcentajeRgo[n]);
            const double base = Conv(f.Base[n], f.Cambio), iva = Conv(f.ImporteIVA[n], f.Cambio),
                         rgo = Conv(f.ImporteRgo[n], f.Cambio);
            if (!retenida) {
                // A row just added gets its first values with Poner; a row already there
                // accumulates. Using Poner on a found row would lose what earlier invoices left in
                // it.
                const auto poner = [&](const QString& campo, double valor) {
                    hallada ? tabla.Sumar(campo, valor) : tabla.Poner(campo, valor);
                };
                poner(QStringLiteral("BaseImponible"), base);
                poner(QStringLiteral("ImporteIVA"), iva);
                poner(QStringLiteral("ImporteRgo"), rgo);
            }
            // Worked out again from the accumulated columns, so it has to come after them: with
            // 21.00 of VAT and 5.20 of surcharge in the row it becomes 26.20. Adding to it instead
            // would need the same care for retained invoices.
            tabla.Poner(QStringLiteral("Cuota"),
                        tabla.Valor(QStringLiteral("ImporteIVA")) + tabla.Valor(QStringLiteral("ImporteRgo")));
            if (!f.NumeroFacturaRectificada.isEmpty() && f.Origen == QLatin1String("Nacional")) {
                // Two references may name one invoice ("2025/7,7", "7,07"):
                // a replaced invoice is taken out once.
                QSet<std::pair<int, int>> nombradas;
                for (const QString& item : f.NumeroFacturaRectificada.split(u',')) {
                    int anio = 0, numero = 0;
                    bool valida = false;
                    if (item.contains(u'/')) {
                        // Everything after the first slash must be a number: "2025/7" gives year
                        // 2025 and number 7, while "2025/7/1" leaves "7/1" and is skipped.
                        valida = Entero(item.section(u'/', 0, 0), anio) && Entero(item.section(u'/', 1), numero);
                    } else if (Entero(item, numero)) {
                        // A reference without a year gets it from the book, looking from the year
                        // of the corrective invoice. A year of 0 means none was found, and the
                        // reference is skipped.
                        anio = EjercicioFacturaEmitidaRectificada(*c, numero, f.Ejercicio);
                        valida = anio != 0;
                    }
                    if (!valida || nombradas.contains({anio, numero}))
                        continue;
                    nombradas.insert({anio, numero});
                    // Reset for each reference, so an invoice that isn't in EMITIDA takes out zero
                    // and not the totals of the one before it.
                    double bases = 0, cuotas = 0, recargos = 0;
                    c->ReadRows(QStringLiteral("SELECT BaseImponible1 + BaseImponible2 + BaseImponible3, "
                                               "ImporteIVA1 + ImporteIVA2 + ImporteIVA3, "
                                               "ImporteRgo1 + ImporteRgo2 + ImporteRgo3 FROM EMITIDA "
                                               "WHERE Ejercicio = ? AND NumeroDocumento = ?"),
                                {anio, numero}, 3, [&](const QVariant* v) {
                                    bases = fw::db::NumeroDeValor(v[0]);
                                    cuotas = fw::db::NumeroDeValor(v[1]);
                                    recargos = fw::db::NumeroDeValor(v[2]);
                                });
                    // A substitution enters with its full amounts above and the replaced ones
                    // leave here. If an invoice of base 80 replaces one of 100 with VAT of 21,
                    // BaseImponible gains 80, ModificacionBasesIVA gets -100 and
                    // ModificacionCuotasIVA -21. All the references are taken out, hence the
                    // continue instead of a break. Keys R2 and R3 have their own set of columns.
                    if (sustitucion) {
                        if (sustituidas)
                            continue;
                        const QString g = r2r3 ? QStringLiteral("R2R3") : QString();
                        tabla.Sumar(QStringLiteral("ModificacionBasesIVA") + g, -bases);
                        tabla.Sumar(QStringLiteral("ModificacionBasesRE") + g, -bases);
                        tabla.Sumar(QStringLiteral("ModificacionCuotasIVA") + g, -cuotas);
                        tabla.Sumar(QStringLiteral("ModificacionCuotasRE") + g, -recargos);
                        continue;
                    }
                    // Other corrective invoices already carry the difference, so the slot's own
                    // amounts go to the modification columns. Those by "Diferencias" with key R2
                    // or R3 go to the DifR2R3 columns, the rest to the plain ones.
                    const QString g = f.TipoFacturaRectificativa == QLatin1String("Diferencias") && r2r3
                                          ? QStringLiteral("DifR2R3")
                                          : QString();
                    tabla.Sumar(QStringLiteral("ModificacionBasesIVA") + g, base);
                    tabla.Sumar(QStringLiteral("ModificacionBasesRE") + g, base);
                    tabla.Sumar(QStringLiteral("ModificacionCuotasIVA") + g, iva);
                    tabla.Sumar(QStringLiteral("ModificacionCuotasRE") + g, rgo);
                    // One valid reference is enough. An invoice that rectifies "7,8" with a base
                    // of -50 adds -50 once, not once for each number.
                    break;
                }
                // Set only when the first filled slot has gone through all its references. Setting
                // it inside the loop would take out the first replaced invoice and skip the
                // others.
                if (sustitucion)
                    sustituidas = true;
            }
            // Closes the work on the row that BuscarOAgregar left current, so every field must be
            // written before it. The continues and the break above only leave the loop of
            // references, so each filled slot gets here.
            tabla.Grabar();
        }
    }
}

// Adds the book rows as "Devengado" and, unless RelacionFacturas is set, the collections of
// cash-basis invoices as "RECC". The two parts share the table, the excluded origins and the
// account and document ranges, but the first goes by document and accounting dates and the second
// by the settlement date of each collection.
void TMDContabilidad::CalculaResumenIVAVentas2(
    TZRBTable& Temporal, bool RelacionFacturas, int ElEjercicio, int DesdeDocumento, int HastaDocumento,
    const QString& DesdeCuenta, const QString& HastaCuenta, const QDateTime& DesdeFechaLiquidacionIVA,
    const QDateTime& HastaFechaLiquidacionIVA, const QDateTime& DesdeFechaContable,
    const QDateTime& HastaFechaContable, const QDateTime& DesdeFechaDocumento, const QDateTime& HastaFechaDocumento,
    bool ListarDocumentosNacionales, bool ListarDocumentosIntracomunitarios,
    bool ListarDocumentosIntracomunitariosSP, bool ListarDocumentosExtraComunitarios,
    bool ListarDocumentosExtraComunitariosSP, bool ListarDocumentosInversionSP, bool ListarDocumentosPlazaExenta,
    bool ListarDocumentosAutofacturaSP, bool ListarDocumentosAutofacturaIntracomunitario,
    bool ListarDocumentosAutofacturaIntracomunitarioSP, bool ListarDocumentosREGE, bool ListarSinContabilizar,
    bool ListarContabilizadas, bool ListarAnticipos, bool ListarAnuladas, bool EsModelo, bool ExcluirNoComputables)
{
    Q_UNUSED(ElEjercicio);
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    // Emptied only once there is a connection, so without one the table keeps the rows it had.
    Temporal.EmptyTable();
    const std::pair<bool, const char*> origenes[] = {{ListarDocumentosNacionales, "Nacional"},
                                                     {ListarDocumentosIntracomunitarios, "Intracomunitario"},
                                                     {ListarDocumentosInversionSP, "Inversion SP"},
                                                     {ListarDocumentosIntracomunitariosSP, "Intracomunitario SP"},
                                                     {ListarDocumentosExtraComunitarios, "Extracomunitario"},
                                                     {ListarDocumentosExtraComunitariosSP, "Extracomunitario SP"},
                                                     {ListarDocumentosPlazaExenta, "Plaza-Exenta"},
                                                     {ListarDocumentosREGE, "REGE"}};
    // The origins not wanted are excluded, whereas the other summary lists the wanted ones. An
    // origin missing from this table, such as "Autofactura", therefore gets through the query. A
    // null origin passes only while nothing is excluded, because NOT IN is never true for null.
    QStringList excluidos;
    for (const auto& [listar, origen] : origenes)
        if (!listar)
            excluidos << QLatin1String(origen);
    // The clause names the alias E and is used again in the query of the collections, so both must
    // give EMITIDA that alias.
    const QString clausulaExcluidos =
        excluidos.isEmpty() ? QString() : QStringLiteral(" AND E.Origen NOT IN (") + ListaOrigenes(excluidos.join(u',')) + u')';
    // An invalid date becomes an empty text, so Rango receives an empty bound instead of a date.
    const auto fecha = [](const QDateTime& d) { return d.isValid() ? fw::FechaRegional(d.date()) : QString(); };
    const QString desdeDoc = fecha(DesdeFechaDocumento), hastaDoc = fecha(HastaFechaDocumento);
    const QString rangoCuenta = Rango(QStringLiteral("E.CodigoCuenta"), DesdeCuenta, HastaCuenta, "ftString");
    QString sql = QStringLiteral("SELECT ") + ColumnasLibro(QStringLiteral("E"), true)
                  + QStringLiteral(" FROM EMITIDA E LEFT OUTER JOIN ASIENTO A ON A.Ejercicio = E.Ejercicio AND "
                                   "A.Numero = E.NumeroAsiento WHERE ")
                  + Rango(QStringLiteral("E.NumeroDocumento"), QString::number(DesdeDocumento),
                          QString::number(HastaDocumento), "ftInteger")
                  + QStringLiteral(" AND ") + rangoCuenta + QStringLiteral(" AND ")
                  + Rango(QStringLiteral("E.Fecha"), desdeDoc, hastaDoc, "ftDateTime");
    if (EsModelo || !ListarAnticipos)
        sql += QStringLiteral(" AND COALESCE(E.Anticipo, '') <> 'SI'");
    // An invoice without state is left out with the cancelled ones.
    if (!ListarAnuladas)
        sql += QStringLiteral(" AND E.Situacion <> 'Anulada'");
    sql += clausulaExcluidos;
    // Cash-basis invoices are left out here because their collections bring them in below as
    // "RECC"; with both, the same tax would be counted twice. When RelacionFacturas is set they
    // stay in with their full amounts, and the function returns before the collections.
    if (!RelacionFacturas)
        sql += QStringLiteral(" AND COALESCE(E.IvaCaja, '') <> 'SI'");
    if (ExcluirNoComputables) {
        const QString rangoVista = Rango(QStringLiteral("Fecha"), desdeDoc, hastaDoc, "ftDateTime");
        if (GetProcedenciaFactura(desdeDoc, hastaDoc) == QLatin1String("Facturación"))
            sql += QStringLiteral(" AND E.NumeroDocumento NOT IN (SELECT NumeroDocumento FROM "
                                  "vwTalven_EmitidasNoComputables WHERE ")
                   + rangoVista + u')';
        else
            sql += QStringLiteral(" AND CAST(E.Ejercicio AS VARCHAR(10)) || '/' || CAST(E.NumeroDocumento AS "
                                  "VARCHAR(12)) NOT IN (SELECT CAST(Ejercicio AS VARCHAR(10)) || '/' || "
                                  "CAST(NumeroDocumento AS VARCHAR(12)) FROM vwTalven_EmitidasNoComputables WHERE ")
                   + rangoVista + u')';
    }
    QList<std::pair<TFilaLibro, bool>> filas;
    c->ReadRows(sql + QStringLiteral(" ORDER BY E.Ejercicio, E.NumeroDocumento"), {}, kColumnasLibro,
                [&](const QVariant* v) {
                    bool conAsiento = false;
                    TFilaLibro f = LeerFila(v, conAsiento);
                    filas << std::pair{f, conAsiento};
                });
    TTablaResumen tabla(Temporal, true);
    // An invalid bound becomes the zero date. As the lower bound it lets later entries in, but as
    // the upper one it shuts them out, so posted invoices need a real HastaFechaContable.
    const QDate desdeContable = DesdeFechaContable.isValid() ? DesdeFechaContable.date() : fw::FechaCero().date();
    const QDate hastaContable = HastaFechaContable.isValid() ? HastaFechaContable.date() : fw::FechaCero().date();
    for (const auto& [f, conAsiento] : filas) {
        QString etiqueta = f.Origen;
        if (f.Origen == QLatin1String("Autofactura")) {
            etiqueta = QStringLiteral("Autofactura (")
                       + GetOrigenAutofactura(f.Ejercicio, f.NumeroDocumento, QStringLiteral("EMITIDA")) + u')';
            // Only these three kinds have a flag here; a self-invoice of another kind is kept.
            if ((etiqueta == QLatin1String("Autofactura (Intracomunitario)") && !ListarDocumentosAutofacturaIntracomunitario)
                || (etiqueta == QLatin1String("Autofactura (Inversion SP)") && !ListarDocumentosAutofacturaSP)
                || (etiqueta == QLatin1String("Autofactura (Intracomunitario SP)")
                    && !ListarDocumentosAutofacturaIntracomunitarioSP))
                continue;
        }
        // Here the entry found by the join decides alone whether the invoice is posted. EsModelo
        // doesn't lift the date check as it does in CalculaResumenIVAVentas; in this function it
        // only leaves out the advances.
        if (conAsiento) {
            const QDate d = f.FechaAsiento.date();
            if (!(d >= desdeContable && d <= hastaContable && ListarContabilizadas))
                continue;
        } else if (!ListarSinContabilizar) {
            continue;
        }
        for (int n = 0; n < 3; ++n) {
            if (SlotVacio(f, n))
                continue;
            // The key is regime, label and pair of percentages. No suffix is added for corrective,
            // exempt or not subject slots, so they all add to the row of their origin, the
            // negative ones lowering it.
            const bool hallada = tabla.BuscarOAgregar(QStringLiteral("Devengado"), etiqueta, f.PorcentajeIVA[n],
                                                      f.PorcentajeRgo[n]);
            const auto poner = [&](const QString& campo, double valor) {
                hallada ? tabla.Sumar(campo, valor) : tabla.Poner(campo, valor);
            };
            poner(QStringLiteral("BaseImponible"), Conv(f.Base[n], f.Cambio));
            poner(QStringLiteral("ImporteIVA"), Conv(f.ImporteIVA[n], f.Cambio));
            poner(QStringLiteral("ImporteRgo"), Conv(f.ImporteRgo[n], f.Cambio));
            tabla.Poner(QStringLiteral("Cuota"),
                        tabla.Valor(QStringLiteral("ImporteIVA")) + tabla.Valor(QStringLiteral("ImporteRgo")));
            tabla.Grabar();
        }
    }
    if (RelacionFacturas)
        return;

    // The collections of cash-basis invoices settled in the period.
    const QString cobros =
        QStringLiteral("SELECT C.Importe, C.Cambio, E.Origen") + ColumnasSlots(QStringLiteral("E"))
        + QStringLiteral(" FROM COBRO C LEFT OUTER JOIN CUENTA ON CUENTA.Codigo = C.CodigoCuenta "
                         "LEFT OUTER JOIN FPAGO F ON C.CodigoFPago = F.Codigo "
                         "LEFT OUTER JOIN EMITIDA E ON C.Ejercicio = E.Ejercicio AND C.NumeroEfecto = E.NumeroDocumento "
                         "WHERE ")
        + Rango(QStringLiteral("C.NumeroEfecto"), QString::number(DesdeDocumento), QString::number(HastaDocumento),
                "ftInteger")
        + QStringLiteral(" AND C.Situacion IN ('Contabilizado','Fuera Riesgo') AND E.IvaCaja = 'SI' AND ")
        + Rango(QStringLiteral("C.FechaLiquidacionIVA"), fecha(DesdeFechaLiquidacionIVA), fecha(HastaFechaLiquidacionIVA),
                "ftDateTime")
        + QStringLiteral(" AND ") + Rango(QStringLiteral("C.CodigoCuenta"), DesdeCuenta, HastaCuenta, "ftString")
        + clausulaExcluidos + QStringLiteral(" ORDER BY C.Ejercicio, C.NumeroEfecto, C.NumeroOrden");
    // Origins that give no "RECC" rows even when the invoice is marked as cash basis. The match is
    // exact, on the trimmed origin.
    static const QSet<QString> sinCaja{QStringLiteral("Autofactura"),         QStringLiteral("Intracomunitario"),
                                       QStringLiteral("Inversion SP"),        QStringLiteral("Intracomunitario SP"),
                                       QStringLiteral("Extracomunitario"),    QStringLiteral("Extracomunitario SP"),
                                       QStringLiteral("Plaza-Exenta")};
    QList<std::pair<TFilaLibro, double>> pagos;
    // The first three columns are amount, exchange rate and origin, so the slots start at 3 here
    // and not at 13. The rate is that of the collection, and it converts the invoice's amounts
    // below.
    c->ReadRows(cobros, {}, 3 + 15, [&](const QVariant* v) {
        TFilaLibro f;
        f.Cambio = fw::db::NumeroDeValor(v[1]);
        f.Origen = v[2].toString().trimmed();
        double* destinos[] = {f.Base, f.PorcentajeIVA, f.PorcentajeRgo, f.ImporteIVA, f.ImporteRgo};
        for (int k = 0; k < 5; ++k)
            for (int n = 0; n < 3; ++n)
                destinos[k][n] = fw::db::NumeroDeValor(v[3 + k * 3 + n]);
        pagos << std::pair{f, fw::db::NumeroDeValor(v[0])};
    });
    for (const auto& [f, importe] : pagos) {
        if (sinCaja.contains(f.Origen))
            continue;
        // An invoice of total zero has no share to give.
        const double q = Proporcion(importe, f.Total());
        for (int n = 0; n < 3; ++n) {
            if (SlotVacio(f, n))
                continue;
            // The regime keeps these rows apart from the "Devengado" ones with the same origin and
            // percentages. The origin serves as label as it stands, since self-invoices were
            // skipped above.
            const bool hallada =
                tabla.BuscarOAgregar(QStringLiteral("RECC"), f.Origen, f.PorcentajeIVA[n], f.PorcentajeRgo[n]);
            const auto poner = [&](const QString& campo, double valor) {
                hallada ? tabla.Sumar(campo, valor) : tabla.Poner(campo, valor);
            };
            // The same proportion goes to base, VAT and surcharge of every slot, so a partial
            // payment is spread over all rates and can't be assigned to one of them. Later
            // collections of the same invoice add up in the same row: two halves of a base of 100
            // give 50 and then 100.
            poner(QStringLiteral("BaseImponible"), Conv(f.Base[n], f.Cambio) * q);
            poner(QStringLiteral("ImporteIVA"), Conv(f.ImporteIVA[n], f.Cambio) * q);
            poner(QStringLiteral("ImporteRgo"), Conv(f.ImporteRgo[n], f.Cambio) * q);
            tabla.Poner(QStringLiteral("Cuota"),
                        tabla.Valor(QStringLiteral("ImporteIVA")) + tabla.Valor(QStringLiteral("ImporteRgo")));
            tabla.Grabar();
        }
    }
}
