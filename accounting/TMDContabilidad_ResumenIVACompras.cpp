// The VAT summary of the received book: one row of the caller's table per
// origin label, kind of base and pair of percentages, with base, VAT,
// surcharge, deductible and non-deductible quota in the company currency;
// under the cash-basis procedure a second pass adds the share of VAT of
// the payments of cash-basis invoices as rows of the regime "RECC".
#include "accounting/ResumenIVA.h"
#include "accounting/TMDContabilidad.h"

#include "data/TZRBTable.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"

using namespace resumenIVA;

namespace tmdContabilidadResumenCompras {

// The columns of the received book every pass reads, in this order.
const QStringList& ColumnasImportes()
{
    // Built once, on first use: 27 names grouped by field, R.BaseImponible1, 2 and 3, then
    // R.PorcentajeIVA1 and so on. LeerImportes relies on this order, and both queries size their
    // rows by this list.
    static const QStringList columnas = [] {
        QStringList c;
        for (const char* campo : {"BaseImponible", "PorcentajeIVA", "PorcentajeRgo", "ImporteIVA", "ImporteRgo",
                                  "BaseInversiones", "BaseCompras", "BaseDeducible", "BaseNoDeducible"})
            for (int n = 1; n <= 3; ++n)
                c << QStringLiteral("R.") + QLatin1String(campo) + QString::number(n);
        return c;
    }();
    return columnas;
}

// v must point at the first of the 27 amounts, past the leading columns of the query at hand.
// Value k * 3 + n goes to slot n of field k, so index 5 is the third VAT percentage. The array
// below has to follow the order of ColumnasImportes; a swap would put amounts in the wrong field
// with no error.
void LeerImportes(const QVariant* v, TFilaLibro& f)
{
    double* destinos[] = {f.Base,    f.PorcentajeIVA, f.PorcentajeRgo, f.ImporteIVA, f.ImporteRgo,
                          f.Inversiones, f.Compras,   f.Deducible,     f.NoDeducible};
    for (int k = 0; k < 9; ++k)
        for (int n = 0; n < 3; ++n)
            destinos[k][n] = fw::db::NumeroDeValor(v[k * 3 + n]);
}

// What a pass lists and how it adds up.
struct TOpcionesPase {
    // Each flag admits one kind of base. Gastos covers both the deductible and the non-deductible
    // one.
    bool Inversiones = false, Compras = false, Gastos = false;
    // The cash-basis pass: the share of the payment and one rounding of
    // the combined rate in the quotas.
    bool Caja = false;
    // 1 takes the whole invoice, which is what the ordinary pass leaves in place; PaseCaja sets it
    // again for each payment.
    double Proporcion = 1;
    // Part of the key of a summary row, so the same origin and percentages under another regime
    // make a separate row.
    QString Regimen;
};

// One non-zero base of a listed kind in one of the three slots is enough. Both passes ask this
// before AcumularFila, so invoices without such a base are left out early.
bool TieneBaseListada(const TFilaLibro& f, const TOpcionesPase& o)
{
    for (int n = 0; n < 3; ++n)
        if ((o.Inversiones && !EsCero(f.Inversiones[n])) || (o.Compras && !EsCero(f.Compras[n]))
            || (o.Gastos && (!EsCero(f.Deducible[n]) || !EsCero(f.NoDeducible[n]))))
            return true;
    return false;
}

// Adds the slots of one invoice row (a payment's share of it in the
// cash-basis pass) to the summary under Etiqueta.
void AcumularFila(TTablaResumen& Tabla, const TFilaLibro& f, const QString& Etiqueta, const TOpcionesPase& o)
{
    // The order of the arithmetic is fixed: round in the currency of the invoice, convert at its
    // rate, then apply the share. The share comes last, so the parts of a payment are not rounded
    // again here.
    const double q = o.Proporcion;
    const auto conv = [&](double x) { return Conv(x, f.Cambio); };
    const auto rnd = [&](long double x) { return Rnd(static_cast<double>(x), f.CodigoMoneda); };
    // An invoice holds up to three pairs of percentages. Each slot is summed and corrected by
    // itself, since it leads to different summary rows.
    for (int n = 0; n < 3; ++n) {
        const double p = f.PorcentajeIVA[n], r = f.PorcentajeRgo[n];
        // A residue that EsCero takes for zero becomes exactly 0, so it does not creep into the
        // bases below.
        const double nd = EsCero(f.NoDeducible[n]) ? 0 : f.NoDeducible[n];
        // The quota of a base at the slot's percentages.
        const auto cuota = [&](double b) {
            // One rounding or two can differ by a cent. For a base of 10.12 at 21 and 5.2 per
            // cent, with two decimals and no conversion, the combined rate gives 2.65, while the
            // separate ones give 2.13 + 0.53 = 2.66.
            if (o.Caja)
                return conv(rnd(static_cast<long double>(b) * (p + r) / 100)) * q;
            return conv(rnd(static_cast<long double>(b) * p / 100)) + conv(rnd(static_cast<long double>(b) * r / 100));
        };
        // What this slot has put into the summary so far, to be compared with the VAT and
        // surcharge recorded on the invoice.
        double totalIVA = 0, totalRgo = 0;
        struct TClase {
            bool Aplica;
            const char* Sufijo;
            double Base;
        };
        // One slot may carry several kinds, and each listed one gets its own row. Gastos applies
        // here if there is a deductible base; a slot with a non-deductible base alone is handled
        // after the loop.
        const TClase clases[] = {{o.Inversiones && !EsCero(f.Inversiones[n]), " - Inversiones", f.Inversiones[n]},
                                 {o.Compras && !EsCero(f.Compras[n]), " - Compras", f.Compras[n]},
                                 {o.Gastos && !EsCero(f.Deducible[n]), " - Gastos", f.Deducible[n]}};
        bool alguna = false;
        for (const TClase& k : clases) {
            if (!k.Aplica)
                continue;
            alguna = true;
            // VAT and surcharge are worked out on the base plus its non-deductible part, whereas
            // Cuota takes the base alone. With 100 deductible, 50 non-deductible and 21 per cent,
            // BaseImponible gets 150, ImporteIVA 31.50, Cuota 21 and NoDeducible 10.50.
            const double v = conv(rnd((static_cast<long double>(k.Base) + nd) * p / 100)) * q;
            const double s = conv(rnd((static_cast<long double>(k.Base) + nd) * r / 100)) * q;
            const QString origen = Etiqueta + QLatin1String(k.Sufijo);
            // The row is identified by regime, label and both percentages. The result tells
            // whether it was already there, and poner uses it to choose between adding to a field
            // and setting it for the first time.
            const bool hallada = Tabla.BuscarOAgregar(o.Regimen, origen, p, r);
            const auto poner = [&](const QString& campo, double valor) {
                hallada ? Tabla.Sumar(campo, valor) : Tabla.Poner(campo, valor);
            };
            poner(QStringLiteral("BaseImponible"), conv(k.Base + nd) * q);
            poner(QStringLiteral("ImporteIVA"), v);
            poner(QStringLiteral("ImporteRgo"), s);
            poner(QStringLiteral("Cuota"), cuota(k.Base));
            if (!EsCero(nd))
                poner(QStringLiteral("NoDeducible"), cuota(nd));
            totalIVA += v;
            totalRgo += s;
            // The row is saved before the next kind searches for its own, because all the kinds
            // work through the same table object.
            Tabla.Grabar();
        }
        // Looks at the bases themselves and not at the flags, so an investment base that is not
        // listed still counts as present.
        const bool basesCero = EsCero(f.Inversiones[n]) && EsCero(f.Compras[n]) && EsCero(f.Deducible[n]);
        if (!alguna && basesCero && !EsCero(nd) && o.Gastos) {
            // The non-deductible base alone feeds the expenses row.
            const double v = conv(rnd(p / 100 * static_cast<long double>(nd))) * q;
            const double s = conv(rnd(r / 100 * static_cast<long double>(nd))) * q;
            const bool hallada = Tabla.BuscarOAgregar(o.Regimen, Etiqueta + QStringLiteral(" - Gastos"), p, r);
            const auto poner = [&](const QString& campo, double valor) {
                hallada ? Tabla.Sumar(campo, valor) : Tabla.Poner(campo, valor);
            };
            poner(QStringLiteral("BaseImponible"), conv(nd) * q);
            poner(QStringLiteral("ImporteIVA"), v);
            poner(QStringLiteral("ImporteRgo"), s);
            // A new row gets an explicit 0, because this slot has no deductible quota and later
            // invoices may add to the field. A row found keeps the Cuota it had.
            if (!hallada)
                Tabla.Poner(QStringLiteral("Cuota"), 0);
            poner(QStringLiteral("NoDeducible"), cuota(nd));
            totalIVA += v;
            totalRgo += s;
            Tabla.Grabar();
        }
        // The cent the rounding of each kind lost or gained goes to one row.
        const bool noListada = (!EsCero(f.Inversiones[n]) && !o.Inversiones) || (!EsCero(f.Compras[n]) && !o.Compras)
                               || ((!EsCero(f.Deducible[n]) || !EsCero(f.NoDeducible[n])) && !o.Gastos);
        // The recorded VAT covers the whole slot, so it can be compared only if all its kinds were
        // listed. With purchases of 100 listed and investments of 200 not, at 21 per cent, the
        // invoice says 63 and the rows 21; the 42 between them is no rounding. A slot without
        // bases has no row to correct.
        if (noListada || (basesCero && EsCero(f.NoDeducible[n])))
            continue;
        // Example with two decimals and no conversion: purchases and expenses of 10.02 each at 21
        // per cent give 2.10 + 2.10 = 4.20, while the invoice records 4.21 for the 20.04. The
        // missing 0.01 is added so that the summary matches the book.
        const double diferencia =
            (conv(rnd(f.ImporteIVA[n])) + conv(rnd(f.ImporteRgo[n]))) * q - (totalIVA + totalRgo);
        if (EsCero(diferencia))
            continue;
        // Investments come first, then purchases, then expenses, and the first row found takes the
        // whole difference. The search is repeated because the row written last may be that of
        // another kind. Cuota and ImporteIVA move together; the surcharge column is left as it is,
        // even if part of the difference came from there.
        if (!EsCero(f.Inversiones[n]) && Tabla.Buscar(o.Regimen, Etiqueta + QStringLiteral(" - Inversiones"), p, r)) {
            Tabla.Editar();
            Tabla.Sumar(QStringLiteral("Cuota"), diferencia);
            Tabla.Sumar(QStringLiteral("ImporteIVA"), diferencia);
        } else if (!EsCero(f.Compras[n]) && Tabla.Buscar(o.Regimen, Etiqueta + QStringLiteral(" - Compras"), p, r)) {
            Tabla.Editar();
            Tabla.Sumar(QStringLiteral("Cuota"), diferencia);
            Tabla.Sumar(QStringLiteral("ImporteIVA"), diferencia);
        } else if (Tabla.Buscar(o.Regimen, Etiqueta + QStringLiteral(" - Gastos"), p, r)) {
            Tabla.Editar();
            // Without a deductible base this slot added nothing to Cuota, so the difference
            // belongs in NoDeducible. With one, it goes to Cuota and ImporteIVA as for the other
            // kinds.
            if (EsCero(f.Deducible[n]) && !EsCero(f.NoDeducible[n]))
                Tabla.Sumar(QStringLiteral("NoDeducible"), diferencia);
            if (!EsCero(f.Deducible[n])) {
                Tabla.Sumar(QStringLiteral("Cuota"), diferencia);
                Tabla.Sumar(QStringLiteral("ImporteIVA"), diferencia);
            }
        } else {
            // No row was found and no edit was opened, so the Grabar below must be skipped.
            continue;
        }
        Tabla.Grabar();
    }
}

// The cash-basis pass: the payments "Contabilizado" or "Fuera Riesgo" of
// cash-basis invoices whose VAT is settled in the period of the options.
void PaseCaja(fw::db::TDbConnection& C, TTablaResumen& Tabla, const QString& Parametros, const QString& Opciones)
{
    // The listing flags, origins, document range and account range come from Parametros, but the
    // settlement period comes from Opciones, which must already be split into lines.
    TOpcionesPase o;
    o.Inversiones = EsSI(Parametros, QStringLiteral("ListarInversiones"));
    o.Compras = EsSI(Parametros, QStringLiteral("ListarCompras"));
    o.Gastos = EsSI(Parametros, QStringLiteral("ListarGastos"));
    o.Caja = true;
    o.Regimen = QStringLiteral("RECC");
    // Pairs each parameter key with the text stored in R.Origen. An origin whose key is not SI
    // ends up in the exclusion list. The spelling of the keys has to agree with the list that the
    // long overload of CalculaResumenIVACompras writes.
    const std::pair<const char*, const char*> origenes[] = {
        {"ListarDocumentosNacionales", "Nacional"},
        {"ListarDocumentosIntracomunitarios", "Intracomunitario"},
        {"ListarDocumentosExtracomunitarios", "Extracomunitario"},
        {"ListarDocumentosExtracomunitariosSP", "Extracomunitario SP"},
        {"ListarDocumentosDUA", "DUA"},
        {"ListarDocumentosInversionSP", "Inversion SP"},
        {"ListarDocumentosIntracomunitariosSP", "Intracomunitario SP"},
        {"ListarDocumentosPlazaExenta", "Plaza-Exenta"},
        {"ListarDocumentosAutofactura", "Autofactura"},
        {"ListarDocumentosREGE", "REGE"}};
    QStringList excluidos;
    for (const auto& [clave, origen] : origenes)
        if (!EsSI(Parametros, QLatin1String(clave)))
            excluidos << QLatin1String(origen);
    // A payment finds its invoice by year and by NumeroEfecto, which is matched with the document
    // number. The joins are outer, but the test on R.IvaCaja drops payments that have no invoice.
    // Amount, currency and rate are read from the payment; the origin and the 27 amounts from the
    // invoice.
    QString sql = QStringLiteral("SELECT P.Importe, P.CodigoMoneda, P.Cambio, R.Origen, ") + ColumnasImportes().join(u',')
                  + QStringLiteral(" FROM PAGO P LEFT OUTER JOIN CUENTA C ON C.Codigo = P.CodigoCuenta "
                                   "LEFT OUTER JOIN FPAGO F ON P.CodigoFPago = F.Codigo "
                                   "LEFT OUTER JOIN RECIBIDA R ON P.Ejercicio = R.Ejercicio AND "
                                   "P.NumeroEfecto = R.NumeroDocumento WHERE ")
                  + Rango(QStringLiteral("P.NumeroEfecto"), Parametro(Parametros, QStringLiteral("DesdeDocumento")),
                          Parametro(Parametros, QStringLiteral("HastaDocumento")), "ftInteger")
                  + QStringLiteral(" AND P.Situacion IN ('Contabilizado','Fuera Riesgo') AND R.IvaCaja = 'SI' AND ")
                  + Rango(QStringLiteral("P.FechaLiquidacionIVA"),
                          Parametro(Opciones, QStringLiteral("DesdeFechaLiquidacionIVA")),
                          Parametro(Opciones, QStringLiteral("HastaFechaLiquidacionIVA")), "ftDateTime")
                  + QStringLiteral(" AND ")
                  + Rango(QStringLiteral("P.CodigoCuenta"), Parametro(Parametros, QStringLiteral("DesdeCuenta")),
                          Parametro(Parametros, QStringLiteral("HastaCuenta")), "ftString");
    // Added only when something is excluded, since an empty NOT IN () is not valid SQL.
    if (!excluidos.isEmpty())
        sql += QStringLiteral(" AND R.Origen NOT IN (") + ListaOrigenes(excluidos.join(u',')) + u')';
    sql += QStringLiteral(" ORDER BY P.Ejercicio, P.NumeroEfecto, P.NumeroOrden");
    QList<std::pair<TFilaLibro, double>> pagos;
    // Four leading columns plus the 27 amounts make 31. The count, the SELECT list and the offset
    // v + 4 depend on one another.
    C.ReadRows(sql, {}, 4 + static_cast<int>(ColumnasImportes().size()), [&](const QVariant* v) {
        TFilaLibro f;
        f.CodigoMoneda = static_cast<int>(fw::db::NumeroDeValor(v[1]));
        // Conversion in this pass uses the rate of the payment, so two payments of one invoice can
        // enter at different rates.
        f.Cambio = fw::db::NumeroDeValor(v[2]);
        f.Origen = v[3].toString().trimmed();
        LeerImportes(v + 4, f);
        pagos << std::pair{f, fw::db::NumeroDeValor(v[0])};
    });
    for (const auto& [f, importe] : pagos) {
        if (!TieneBaseListada(f, o))
            continue;
        // An invoice of total zero has no share to give.
        o.Proporcion = Proporcion(importe, f.Total());
        // A share of 0.5 brings in a base of 100 at 21 per cent as 50, with VAT of 10.50. The
        // label is the plain origin; the regime RECC keeps these rows apart from those of the
        // ordinary pass.
        AcumularFila(Tabla, f, f.Origen, o);
    }
}

} // namespace tmdContabilidadResumenCompras

using namespace tmdContabilidadResumenCompras;

// Turns the arguments into lines of the form key=value and hands them to the overload that takes a
// text, where the calculation is done. A new argument therefore needs its line here and its
// reading there.
void TMDContabilidad::CalculaResumenIVACompras(
    TZRBTable& Temporal, int ElEjercicio, int DesdeDocumento, int HastaDocumento, const QString& DesdeCuenta,
    const QString& HastaCuenta, const QDateTime& DesdeFechaContable, const QDateTime& HastaFechaContable,
    const QDateTime& DesdeFechaDocumento, const QDateTime& HastaFechaDocumento, bool ListarDocumentosNacionales,
    bool ListarDocumentosIntracomunitarios, bool ListarDocumentosIntracomunitariosSP,
    bool ListarDocumentosExtraComunitarios, bool ListarDocumentosExtraComunitariosPL,
    bool ListarDocumentosExtraComunitariosSP, bool ListarDocumentosDUA, bool ListarDocumentosInversionSP,
    bool ListarDocumentosPlazaExenta, bool ListarDocumentosAutofactura, bool ListarDocumentosREGE,
    bool ListarInversiones, bool ListarGastos, bool ListarCompras, bool ListarSinContabilizar,
    bool ListarContabilizadas, bool ListarAnticipos, bool EsModelo, const QString& DesdePeriodoImpositivo,
    const QString& HastaPeriodoImpositivo, const QString& Opciones)
{
    // The two document dates have no effect on the result: the text carries the fixed range from
    // 1900 to 9940 in their place.
    Q_UNUSED(DesdeFechaDocumento);
    Q_UNUSED(HastaFechaDocumento);
    const std::pair<bool, const char*> origenes[] = {
        {ListarDocumentosNacionales, "Nacional"},
        {ListarDocumentosIntracomunitarios, "Intracomunitario"},
        {ListarDocumentosInversionSP, "Inversion SP"},
        {ListarDocumentosIntracomunitariosSP, "Intracomunitario SP"},
        {ListarDocumentosExtraComunitariosPL, "Extracomunitario PL"},
        {ListarDocumentosExtraComunitarios, "Extracomunitario"},
        {ListarDocumentosExtraComunitariosSP, "Extracomunitario SP"},
        {ListarDocumentosPlazaExenta, "Plaza-Exenta"},
        {ListarDocumentosDUA, "DUA"},
        {ListarDocumentosREGE, "REGE"},
        {ListarDocumentosAutofactura, "Autofactura"}};
    QString lista;
    // Each chosen origin is followed by a comma, so domestic and DUA give "Nacional,DUA,". The
    // names must be spelt as in R.Origen, because the query compares them with that column.
    for (const auto& [listar, origen] : origenes)
        if (listar)
            lista += QLatin1String(origen) + u',';
    const auto sino = [](bool b) { return b ? QStringLiteral("SI") : QStringLiteral("NO"); };
    // Dates travel as regional text and are turned back into dates by the other overload, so both
    // ends must use the same format.
    const auto fecha = [](const QDateTime& d) { return fw::FechaRegional(d.date()); };
    // The document dates are always the whole calendar (kept as the module
    // has always done), and so are the four reporting states.
    QStringList l;
    l << QStringLiteral("Ejercicio=") + QString::number(ElEjercicio)
      << QStringLiteral("DesdeDocumento=") + QString::number(DesdeDocumento)
      << QStringLiteral("HastaDocumento=") + QString::number(HastaDocumento)
      << QStringLiteral("DesdeCuenta=") + DesdeCuenta << QStringLiteral("HastaCuenta=") + HastaCuenta
      << QStringLiteral("DesdeFechaContable=") + fecha(DesdeFechaContable)
      << QStringLiteral("HastaFechaContable=") + fecha(HastaFechaContable)
      << QStringLiteral("DesdeFechaDocumento=") + fw::FechaRegional(QDate(1900, 1, 1))
      << QStringLiteral("HastaFechaDocumento=") + fw::FechaRegional(QDate(9940, 1, 31))
      << QStringLiteral("OrigenDocumentos=") + lista
      << QStringLiteral("DesdePeriodoImpositivo=") + DesdePeriodoImpositivo
      << QStringLiteral("HastaPeriodoImpositivo=") + HastaPeriodoImpositivo
      << QStringLiteral("ListarSinContabilizar=") + sino(ListarSinContabilizar)
      << QStringLiteral("ListarContabilizadas=") + sino(ListarContabilizadas)
      << QStringLiteral("ListarInversiones=") + sino(ListarInversiones)
      << QStringLiteral("ListarCompras=") + sino(ListarCompras) << QStringLiteral("ListarGastos=") + sino(ListarGastos)
      << QStringLiteral("SituacionSIIPendiente=SI") << QStringLiteral("SituacionSIIEnviadoAlta=SI")
      << QStringLiteral("SituacionSIIEnviadoModificacion=SI") << QStringLiteral("SituacionSIIEnviadoBaja=SI")
      << QStringLiteral("EsBATUZ=NO") << QStringLiteral("ListarAnticipos=") + sino(ListarAnticipos)
      << QStringLiteral("ExcluirNoComputables=NO") << QStringLiteral("EsModelo=") + sino(EsModelo);
    // The cash-basis pass lists the origins the caller asked for.
    const std::pair<bool, const char*> claves[] = {
        {ListarDocumentosNacionales, "ListarDocumentosNacionales"},
        {ListarDocumentosIntracomunitarios, "ListarDocumentosIntracomunitarios"},
        {ListarDocumentosExtraComunitarios, "ListarDocumentosExtracomunitarios"},
        {ListarDocumentosExtraComunitariosSP, "ListarDocumentosExtracomunitariosSP"},
        {ListarDocumentosDUA, "ListarDocumentosDUA"},
        {ListarDocumentosInversionSP, "ListarDocumentosInversionSP"},
        {ListarDocumentosIntracomunitariosSP, "ListarDocumentosIntracomunitariosSP"},
        {ListarDocumentosPlazaExenta, "ListarDocumentosPlazaExenta"},
        {ListarDocumentosAutofactura, "ListarDocumentosAutofactura"},
        {ListarDocumentosREGE, "ListarDocumentosREGE"}};
    // These keys are read by PaseCaja; the ordinary pass takes its origins from OrigenDocumentos
    // instead.
    for (const auto& [listar, clave] : claves)
        l << QLatin1String(clave) + u'=' + sino(listar);
    QString opciones = Opciones;
    // Parametros holds one key per line, so the line breaks inside Opciones become a middle dot,
    // which the other overload reverses. CR LF is replaced before a lone LF; the other way round,
    // a stray CR would stay in the values.
    opciones.replace(QStringLiteral("\r\n"), QStringLiteral("·")).replace(u'\n', u'·');
    l << QStringLiteral("Opciones=") + opciones;
    CalculaResumenIVACompras(Temporal, l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Selects the invoices with SQL, filters them in memory by their posting, and adds each one to the
// summary through AcumularFila. Temporal is emptied first, so rows from an earlier run do not
// survive, not even when there is no connection.
void TMDContabilidad::CalculaResumenIVACompras(TZRBTable& Temporal, const QString& Parametros)
{
    fw::db::TDbConnection* c = Conexion();
    Temporal.EmptyTable();
    if (!c)
        return;
    QString opciones = Parametro(Parametros, QStringLiteral("Opciones"));
    // The middle dot and the semicolon both separate options, so neither can be part of the value
    // of an option.
    opciones.replace(u'·', QStringLiteral("\r\n")).replace(u';', QStringLiteral("\r\n"));
    const QString procedencia = Parametro(opciones, QStringLiteral("Procedencia"));
    const QString regimen = Parametro(opciones, QStringLiteral("Regimen"));
    const bool caja = procedencia == QLatin1String("IVACaja");
    // The regime takes part when the options name one, or when the cash-basis pass is going to add
    // its RECC rows next to the ordinary ones.
    TTablaResumen tabla(Temporal, !regimen.isEmpty() || caja);

    const QString desdeFechaDoc = Parametro(Parametros, QStringLiteral("DesdeFechaDocumento"));
    const QString hastaFechaDoc = Parametro(Parametros, QStringLiteral("HastaFechaDocumento"));
    // The entry is joined from outside so that invoices not yet posted stay in the result with a
    // null date; the loop below decides whether they count.
    QString sql = QStringLiteral("SELECT R.Ejercicio, R.NumeroDocumento, R.Origen, R.Anticipo, R.NumeroAsiento, "
                                 "R.NumeroFacturaRectificada, R.CodigoMoneda, R.Cambio, A.Fecha, ")
                  + ColumnasImportes().join(u',')
                  + QStringLiteral(" FROM RECIBIDA R LEFT OUTER JOIN ASIENTO A ON A.Numero = R.NumeroAsiento "
                                   "AND A.Ejercicio = R.Ejercicio WHERE ")
                  + Rango(QStringLiteral("R.NumeroDocumento"), Parametro(Parametros, QStringLiteral("DesdeDocumento")),
                          Parametro(Parametros, QStringLiteral("HastaDocumento")), "ftInteger")
                  + QStringLiteral(" AND ")
                  + Rango(QStringLiteral("R.CodigoCuenta"), Parametro(Parametros, QStringLiteral("DesdeCuenta")),
                          Parametro(Parametros, QStringLiteral("HastaCuenta")), "ftString")
                  + QStringLiteral(" AND ")
                  + Rango(QStringLiteral("R.PeriodoImpositivo"),
                          Parametro(Parametros, QStringLiteral("DesdePeriodoImpositivo")),
                          Parametro(Parametros, QStringLiteral("HastaPeriodoImpositivo")), "ftString")
                  + QStringLiteral(" AND ") + Rango(QStringLiteral("R.Fecha"), desdeFechaDoc, hastaFechaDoc, "ftDateTime")
                  + QStringLiteral(" AND R.Origen IN (")
                  + ListaOrigenes(Parametro(Parametros, QStringLiteral("OrigenDocumentos"))) + u')';
    const QString situacion = ClausulaSituacion(Parametros);
    if (!situacion.isEmpty())
        sql += QStringLiteral(" AND ") + situacion;
    // Of these sources only IVACaja runs PaseCaja at the end. With the others, cash-basis invoices
    // are left out and nothing in this method adds them back. COALESCE is needed because NULL <>
    // 'SI' is not true in SQL, which would drop the invoices with no value in the column.
    static const QStringList conCaja{QStringLiteral("IVACaja"), QStringLiteral("300G"), QStringLiteral("390M"),
                                     QStringLiteral("M303"), QStringLiteral("330G")};
    // Cash-basis invoices are the cash-basis pass's.
    if (conCaja.contains(procedencia))
        sql += QStringLiteral(" AND COALESCE(R.IvaCaja, '') <> 'SI'");
    // An invoice that corrects none may hold '0', an empty text or NULL, so all three forms have
    // to be accepted.
    if (Parametro(opciones, QStringLiteral("Rectificativas")) == QLatin1String("NO"))
        sql += QStringLiteral(" AND (R.NumeroFacturaRectificada = '0' OR R.NumeroFacturaRectificada = '' OR "
                              "R.NumeroFacturaRectificada IS NULL)");
    // The key is built as "year/number", for example "2024/153", to be compared with the list of
    // texts that the clause returns. The excluded invoices are sought over the same document dates
    // as the query.
    if (EsSI(Parametros, QStringLiteral("ExcluirNoComputables")))
        sql += QStringLiteral(" AND CAST(R.Ejercicio AS VARCHAR(10)) || '/' || CAST(R.NumeroDocumento AS VARCHAR(12)) "
                              "NOT IN (")
               + GetClausulaINRecibidasNoComputables(QDateTime(FechaParametro(Parametros, QStringLiteral("DesdeFechaDocumento")), QTime(0, 0)),
                                                     QDateTime(FechaParametro(Parametros, QStringLiteral("HastaFechaDocumento")), QTime(0, 0)))
               + u')';
    sql += QStringLiteral(" ORDER BY R.NumeroDocumento");

    // Caja and Proporcion keep their defaults, so invoices count in full and the two rates are
    // rounded separately.
    TOpcionesPase o;
    o.Inversiones = EsSI(Parametros, QStringLiteral("ListarInversiones"));
    o.Compras = EsSI(Parametros, QStringLiteral("ListarCompras"));
    o.Gastos = EsSI(Parametros, QStringLiteral("ListarGastos"));
    o.Regimen = regimen;
    QList<TFilaLibro> filas;
    // Nine leading columns plus the 27 amounts make 36; LeerImportes starts at the tenth. The rows
    // are stored first because the loop below runs further queries on the same connection.
    c->ReadRows(sql, {}, 9 + static_cast<int>(ColumnasImportes().size()), [&](const QVariant* v) {
        TFilaLibro f;
        f.Ejercicio = static_cast<int>(fw::db::NumeroDeValor(v[0]));
        f.NumeroDocumento = static_cast<int>(fw::db::NumeroDeValor(v[1]));
        f.Origen = v[2].toString().trimmed();
        f.Anticipo = v[3].toString().trimmed();
        f.NumeroAsiento = static_cast<int>(fw::db::NumeroDeValor(v[4]));
        f.NumeroFacturaRectificada = v[5].toString().trimmed();
        f.CodigoMoneda = static_cast<int>(fw::db::NumeroDeValor(v[6]));
        f.Cambio = fw::db::NumeroDeValor(v[7]);
        f.FechaAsiento = fw::db::FechaDeValor(v[8]);
        LeerImportes(v + 9, f);
        filas << f;
    });

    const QDate desdeContable = FechaParametro(Parametros, QStringLiteral("DesdeFechaContable"));
    const QDate hastaContable = FechaParametro(Parametros, QStringLiteral("HastaFechaContable"));
    const bool esModelo = EsSI(Parametros, QStringLiteral("EsModelo"));
    const bool anticipos = EsSI(Parametros, QStringLiteral("ListarAnticipos"));
    const bool sinContabilizar = EsSI(Parametros, QStringLiteral("ListarSinContabilizar"));
    const bool contabilizadas = EsSI(Parametros, QStringLiteral("ListarContabilizadas"));
    static const QStringList conEtiquetaAutofactura{QStringLiteral("390M"), QStringLiteral("M303"),
                                                    QStringLiteral("303M"), QStringLiteral("330G"),
                                                    QStringLiteral("303N"), QStringLiteral("303A"),
                                                    QStringLiteral("300G")};
    const bool desglosar = Parametro(opciones, QStringLiteral("DesglosarRectificativas")) == QLatin1String("SI");
    // Both ends are included. An invalid date is outside, which is what rejects an advance that
    // has no posting.
    const auto dentro = [&](const QDate& d) { return d.isValid() && d >= desdeContable && d <= hastaContable; };
    for (const TFilaLibro& f : filas) {
        if (!TieneBaseListada(f, o))
            continue;
        // This branch decides by itself: neither ListarAnticipos nor the two posting flags are
        // consulted for these advances.
        if (esModelo && f.Origen == QLatin1String("Nacional") && f.Anticipo == QLatin1String("SI")) {
            // A domestic advance counts by the date of its first posting.
            QDate primera;
            // Postings carry the document as "year/number/1", so invoice 153 of 2024 is sought as
            // "2024/153/1". Without such a line primera stays invalid and the advance is skipped.
            c->ReadRows(QStringLiteral("SELECT Fecha FROM APUNTE WHERE NumeroDocumento = ? "
                                       "ORDER BY Ejercicio, NumeroAsiento, NumeroApunte")
                            + c->Dialect().LimitClause(1),
                        {QStringLiteral("%1/%2/1").arg(f.Ejercicio).arg(f.NumeroDocumento)}, 1,
                        [&](const QVariant* v) { primera = fw::db::FechaDeValor(v[0]).date(); });
            if (!dentro(primera))
                continue;
        } else {
            if (!anticipos && f.Anticipo == QLatin1String("SI"))
                continue;
            // An invoice counts as unposted if it has no entry number, if the join found no entry,
            // or if the date of the entry is an empty one.
            const bool sinAsiento = f.NumeroAsiento == 0 || !f.FechaAsiento.isValid() || fw::EsFechaVacia(f.FechaAsiento);
            // Unposted invoices depend on their flag alone, whatever the accounting dates. Posted
            // ones need their own flag and an entry date inside the range.
            if (sinAsiento ? !sinContabilizar : !(dentro(f.FechaAsiento.date()) && contabilizadas))
                continue;
        }
        QString etiqueta = f.Origen;
        // For these sources self-invoices are split by what GetOrigenAutofactura returns. The text
        // becomes part of the row key, so each result adds up separately.
        if (conEtiquetaAutofactura.contains(procedencia) && f.Origen == QLatin1String("Autofactura"))
            etiqueta = QStringLiteral("Autofactura (")
                       + GetOrigenAutofactura(f.Ejercicio, f.NumeroDocumento, QStringLiteral("RECIBIDA")) + u')';
        // The suffix is added before the kind that AcumularFila appends, giving labels such as
        // "Nacional - Rectificativas - Compras".
        if (desglosar && !f.NumeroFacturaRectificada.isEmpty())
            etiqueta += QStringLiteral(" - Rectificativas");
        AcumularFila(tabla, f, etiqueta, o);
    }
    // Runs after the ordinary rows and receives the options already split, because it reads the
    // settlement dates from them. The query above left cash-basis invoices out for this source, so
    // they are not counted twice.
    if (caja)
        PaseCaja(*c, tabla, Parametros, opciones);
}
