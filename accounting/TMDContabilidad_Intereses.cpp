// The interest of bills that fall due more than a year after their invoice:
// whether an invoice has such bills, the legal rate in force on a date, the
// effective annual rate between two amounts, and the interest of each
// long-deferred bill spread over the fiscal years it spans.
#include "accounting/TMDContabilidad.h"

#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"

#include <algorithm>
#include <cmath>

namespace tmdContabilidadIntereses {

// A bill of an invoice as the interest needs it.
struct TEfectoInteres {
    // Year of the bill, equal to that of the invoice because LeerEfectos filters by it; the walk
    // over fiscal years starts here.
    int Ejercicio = 0;
    int NumeroOrden = 0;
    // Kept without the time of day, so that the day counts between them are whole.
    QDate FechaFactura, FechaVencimiento;
    double Importe = 0;
};

// The comparison is exact: "Emitida" leads to the collections, any other text to the payments.
QString TablaEfectos(const QString& TipoDocumento)
{
    return TipoDocumento == QLatin1String("Emitida") ? QStringLiteral("COBRO") : QStringLiteral("PAGO");
}

// The bills of an invoice in their order; false when they cannot be read.
bool LeerEfectos(fw::db::TDbConnection& C, int Ejercicio, int Numero, const QString& TipoDocumento,
                 QList<TEfectoInteres>& Efectos)
{
    // An invoice without bills still gives true, with nothing added to Efectos; the result speaks
    // of the reading alone. Rows are appended, so callers pass an empty list.
    return C.ReadRows(QStringLiteral("SELECT Ejercicio, NumeroOrden, FechaFactura, FechaVencimiento, Importe FROM ")
                          + TablaEfectos(TipoDocumento)
                          + QStringLiteral(" WHERE Ejercicio = ? AND NumeroEfecto = ? ORDER BY NumeroOrden"),
                      {Ejercicio, Numero}, 5, [&](const QVariant* v) {
                          TEfectoInteres e;
                          e.Ejercicio = static_cast<int>(fw::db::NumeroDeValor(v[0]));
                          e.NumeroOrden = static_cast<int>(fw::db::NumeroDeValor(v[1]));
                          e.FechaFactura = fw::db::FechaDeValor(v[2]).date();
                          e.FechaVencimiento = fw::db::FechaDeValor(v[3]).date();
                          e.Importe = fw::db::NumeroDeValor(v[4]);
                          Efectos << e;
                      });
}

// Due on or after the invoice date plus 366 days: a year and a day.
bool EsAplazado(const TEfectoInteres& E)
{
    // An invoice of 1 March 2024 is deferred from 2 March 2025 on, 366 days later. When a 29
    // February lies between, the same date a year later already reaches the limit. A bill lacking
    // either date is not deferred.
    return E.FechaFactura.isValid() && E.FechaVencimiento.isValid()
           && E.FechaVencimiento >= E.FechaFactura.addDays(366);
}

// Amounts are rounded at each step to the decimals of the base currency, so that the figures
// listed are the ones that are added.
double Rnd(long double Valor)
{
    return RedondearDecimales(TModuloDatos::DecimalesMonedaBase, Valor);
}

} // namespace tmdContabilidadIntereses

using namespace tmdContabilidadIntereses;

// False means either that no bill is deferred or that the bills could not be read; the caller
// cannot tell which.
bool TMDContabilidad::HayContabilizacionIntereses(int Ejercicio, int NumeroFactura, const QString& TipoDocumento)
{
    fw::db::TDbConnection* c = Conexion();
    QList<TEfectoInteres> efectos;
    if (!c || !LeerEfectos(*c, Ejercicio, NumeroFactura, TipoDocumento, efectos))
        return false;
    return std::any_of(efectos.cbegin(), efectos.cend(), EsAplazado);
}

// Gives a percentage, not a fraction: CalculaInteresesFactura divides it by 100. The result is 0
// without a connection, with an invalid date, or when no rate had begun by then.
double TMDContabilidad::GetInteresTabla(const QDateTime& FechaReferencia)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !FechaReferencia.isValid())
        return 0;
    double porcentaje = 0;
    bool hay = false;
    // Comparing with the next midnight lets a rate that begins on the reference day count,
    // whatever its hour; descending order puts the latest start first.
    c->ReadRows(QStringLiteral("SELECT PorcentajeInteres FROM INTERES WHERE FechaInicioVigencia < ? "
                               "ORDER BY FechaInicioVigencia DESC")
                    + c->Dialect().LimitClause(1),
                {QDateTime(FechaReferencia.date().addDays(1), QTime(0, 0))}, 1, [&](const QVariant* v) {
                    if (!hay)
                        porcentaje = fw::db::NumeroDeValor(v[0]);
                    hay = true;
                });
    return porcentaje;
}

// The rate as a fraction with four decimals, counting both end days. From 2 January 2024 to 31
// December 2025 there are 730 days, so 1000 growing to 1100 gives 1.1 to the power 0.5, less 1:
// 0.0488.
double TMDContabilidad::GetTIR(double ImporteFinal, double ImporteInicial, const QDateTime& FechaReferencia,
                               const QDateTime& FechaVencimiento)
{
    const qint64 dias = FechaReferencia.date().daysTo(FechaVencimiento.date()) + 1;
    const double razon = FloatValido(ImporteFinal / ImporteInicial, 0);
    // A day count of 0 falls back to exponent 0, which makes the power 1 and the rate 0.
    const double exponente = FloatValido(365.0 / static_cast<double>(dias), 0);
    return RedondearDecimales(4, static_cast<long double>(std::pow(razon, exponente)) - 1);
}

// Works in one of two ways: when the invoice states a financing surcharge, that amount is spread;
// otherwise each deferred bill is discounted at the legal rate of the invoice date. ListaIntereses
// gets a line "period end|interest|bill order" for each bill and fiscal year, and the result is
// their sum. Data that cannot be read gives 0 and an empty list.
double TMDContabilidad::CalculaInteresesFactura(int Ejercicio, int NumeroDocumento, const QString& TipoDocumento,
                                                QString& ListaIntereses)
{
    ListaIntereses.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    const bool emitida = TipoDocumento == QLatin1String("Emitida");
    QVariantList f;
    const bool leida = c->ReadRows(
        QStringLiteral("SELECT BaseImponible1, BaseImponible2, BaseImponible3, ImporteIVA1, ImporteIVA2, ImporteIVA3, "
                       "ImporteRgo1, ImporteRgo2, ImporteRgo3, ImporteRgoFinanciacion FROM ")
            + (emitida ? QStringLiteral("EMITIDA") : QStringLiteral("RECIBIDA"))
            + QStringLiteral(" WHERE Ejercicio = ? AND NumeroDocumento = ?"),
        {Ejercicio, NumeroDocumento}, 10, [&](const QVariant* v) {
            if (f.isEmpty())
                for (int i = 0; i < 10; ++i)
                    f << fw::db::NumeroDeValor(v[i]);
        });
    if (!leida || f.isEmpty())
        return 0;
    const auto n = [&](int i) { return static_cast<long double>(f.at(i).toDouble()); };
    const long double financiacion = n(9);
    const bool explicito = !EsCero(static_cast<double>(financiacion));
    double rI = 0, rF = 0;
    if (explicito) {
        // Ratios to the base without financing. Bases of 1100 that include 100 of financing, with
        // VAT of 231, give base 1000, rI 0.231 and rF 0.1. The equivalence amounts ImporteRgo1 to
        // 3 join the tax on issued invoices alone.
        const long double base = n(0) + n(1) + n(2) - financiacion;
        long double cuota = n(3) + n(4) + n(5);
        if (emitida)
            cuota += n(6) + n(7) + n(8);
        // Bases equal to the surcharge leave no net base: both ratios 0.
        rI = FloatValido(static_cast<double>(cuota / base), 0);
        rF = FloatValido(static_cast<double>(financiacion / base), 0);
        if (EsCero(rI + rF))
            return 0;
    }
    QList<TEfectoInteres> efectos;
    if (!LeerEfectos(*c, Ejercicio, NumeroDocumento, TipoDocumento, efectos))
        return 0;
    long double total = 0;
    for (const TEfectoInteres& e : efectos) {
        if (!EsAplazado(e))
            continue;
        // Days still to be spread, from the day after the invoice to the due date inclusive; it
        // reaches 0 in the last period.
        qint64 restantes = e.FechaFactura.daysTo(e.FechaVencimiento);
        double r = 0, p = 0, final = 0;
        if (explicito) {
            // Takes the tax and financing out of the bill: with the ratios above, 1331 / 1.331
            // gives p = 1000 and final = 1100. GetTIR counts from the day after the invoice, so
            // its days equal restantes.
            p = Rnd(e.Importe / (rI + rF + 1));
            final = Rnd((rF + 1) * static_cast<long double>(p));
            r = GetTIR(final, p, QDateTime(e.FechaFactura.addDays(1), QTime(0, 0)),
                       QDateTime(e.FechaVencimiento, QTime(0, 0)));
        } else {
            r = GetInteresTabla(QDateTime(e.FechaFactura, QTime(0, 0))) / 100.0;
            const double dias = static_cast<double>(e.FechaFactura.daysTo(e.FechaVencimiento) + 1);
            // Present value of the bill at the legal rate. This count includes the invoice day,
            // one more than restantes; the last period absorbs the difference because it closes on
            // final.
            p = Rnd(e.Importe / std::pow(1 + r, dias / 365.0));
            final = e.Importe;
        }
        // The bill's years one after another; the last period ends on the
        // final value, so that the interest adds up exactly to F - P. A
        // calendar that gives no days ends the walk.
        for (int k = 0; restantes > 0 && k < 1000; ++k) {
            // Each fiscal year is cut to the life of the bill. With calendar years, an invoice of
            // 1 October 2024 due on 31 March 2026 gives periods of 91, 365 and 90 days, 546 in
            // all.
            const QDate inicio = std::max(GetFechaInicioEjercicio(e.Ejercicio + k).date(), e.FechaFactura.addDays(1));
            const QDate fin = std::min(GetFechaFinEjercicio(e.Ejercicio + k).date(), e.FechaVencimiento);
            if (!inicio.isValid() || !fin.isValid())
                break;
            const qint64 dias = inicio.daysTo(fin) + 1;
            // A fiscal year that does not overlap the bill adds no line; the walk goes on to the
            // next.
            if (dias <= 0)
                continue;
            restantes -= dias;
            // Interest compounds: p is the value at the end of the previous period and becomes
            // this one's on leaving the loop body.
            const double valor =
                restantes > 0 ? Rnd(p * std::pow(1 + r, static_cast<double>(dias) / 365.0)) : final;
            const double interes = Rnd(static_cast<long double>(valor) - p);
            ListaIntereses += fw::FechaRegional(fin) + u'|' + fw::NumeroGeneralRegional(interes) + u'|'
                              + QString::number(e.NumeroOrden) + QStringLiteral("\r\n");
            total += interes;
            p = valor;
        }
    }
    return Rnd(total);
}
