// Due dates: an invoice's total split into bills by the payment terms of
// its customer or supplier, each due date moved to their pay days, replaced
// by the ranges kept for it, out of a customer's holiday month and within a
// late-payment limit. The one routine every module's bills go through.
#include "accounting/TMDContabilidad.h"

#include "data/TModuloDatos.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"

#include <algorithm>

namespace tmdContabilidadVencimientos {

// A pay day of a month: that day, or the month's last when it is shorter
// (and its first for a day below 1).
QDate DiaDePago(int Anio, int Mes, int Dia)
{
    const QDate primero(Anio, Mes, 1);
    return QDate(Anio, Mes, std::clamp(Dia, 1, primero.daysInMonth()));
}

QDate DiaDePago(const QDate& Mes, int Dia)
{
    return DiaDePago(Mes.year(), Mes.month(), Dia);
}

// Days counted as months of 30 (half a month and more makes one).
QDate SumarPlazo(const QDate& Desde, int Dias, bool Naturales)
{
    // Calendar days are added as they are; otherwise 45 days give 1.5, rounded to 2 months, and 44
    // days give 1. addMonths keeps the day of the month or falls back to the month's last, so 31
    // January plus one month is the end of February.
    if (Naturales)
        return Desde.addDays(Dias);
    return Desde.addMonths(static_cast<int>(Redondear(Dias / 30.0L)));
}

// A text that is a whole number, else 0.
int EnteroDeTexto(const QString& Texto)
{
    // Words such as SI or NO give 0 here, which lets DiaPagoPagosCompra read one field both as a
    // word and as a number of days.
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString TextoImporte(double Importe, int Decimales)
{
    // The 'f' format writes a point and no thousands separators whatever the locale, so the one
    // point found is the decimal mark to replace.
    QString t = QString::number(Importe, 'f', std::max(0, Decimales));
    t.replace(QLatin1Char('.'), fw::AjustesRegionales().SeparadorDecimal);
    return t;
}

} // namespace tmdContabilidadVencimientos

using namespace tmdContabilidadVencimientos;

QDate TMDContabilidad::AjustarDiaPago(const QDate& Fecha, int D1, int D2, int D3, bool AFavorLibrado)
{
    // D1 at 0 or below means no pay days at all, and D2 and D3 are then not looked at. The days
    // are expected in ascending order, as the tests below stop at the first that fits.
    if (!Fecha.isValid() || D1 <= 0)
        return Fecha;
    const int d = Fecha.day();
    if (AFavorLibrado) {
        // The first pay day on or after the date wins. With days 10 and 25, the 12th moves to the
        // 25th, and the 28th moves to the 10th of the next month. The test uses the day as
        // configured and DiaDePago shortens it afterwards, so day 30 leaves 28 February 2023 where
        // it is.
        if (D1 >= d)
            return DiaDePago(Fecha, D1);
        if (D2 > 0 && D2 >= d)
            return DiaDePago(Fecha, D2);
        if (D3 > 0 && D3 >= d)
            return DiaDePago(Fecha, D3);
        return DiaDePago(Fecha.addMonths(1), D1);
    }
    // The nearest pay day, the later one on a tie.
    QList<int> dias{D1};
    // In this mode D3 counts only when D2 is set, so the list has no zeros and its last entry is
    // the latest pay day of the month.
    if (D2 > 0) {
        dias << D2;
        if (D3 > 0)
            dias << D3;
    }
    const int l = Fecha.daysInMonth();
    const int dk = dias.last();
    if (d < D1) {
        const QDate anterior = Fecha.addMonths(-1);
        return l + d - dk < D1 - d ? DiaDePago(anterior, dk) : DiaDePago(Fecha, D1);
    }
    // Between two pay days the strict comparison sends a tie forward: with 10 and 20, the 14th
    // goes back to the 10th and the 15th goes on to the 20th.
    for (int j = 0; j + 1 < dias.size(); ++j)
        if (dias.at(j) <= d && d < dias.at(j + 1))
            return d - dias.at(j) < dias.at(j + 1) - d ? DiaDePago(Fecha, dias.at(j)) : DiaDePago(Fecha, dias.at(j + 1));
    // Past the last pay day, the choice is between it and the first one of the next month. With
    // only day 5, 20 June is 15 days from both (30 + 5 - 20), so the tie gives 5 July.
    return d - dk < l + D1 - d ? DiaDePago(Fecha, dk) : DiaDePago(Fecha.addMonths(1), D1);
}

TMDContabilidad::TDiaPago TMDContabilidad::DiaPagoEfectos(const QString& AFavorLibrado)
{
    // Anything but SI, an empty text included, means the nearest pay day; this reading never turns
    // the pay days off.
    return AFavorLibrado.trimmed() == QLatin1String("SI") ? TDiaPago::Siguiente : TDiaPago::Cercano;
}

TMDContabilidad::TDiaPago TMDContabilidad::DiaPagoPagosCompra(const QString& AFavorLibrado, int& LimiteDias)
{
    // The text may hold a limit in days: "60" gives a limit of 60 and the next pay day, "NO" gives
    // no limit and no pay day adjustment, and "SI" or an empty text gives the next pay day without
    // limit. A negative number counts as no limit.
    LimiteDias = std::max(0, EnteroDeTexto(AFavorLibrado));
    return AFavorLibrado.trimmed() == QLatin1String("NO") ? TDiaPago::Ninguno : TDiaPago::Siguiente;
}

QDate TMDContabilidad::LimitarVencimiento(const QDate& Vencimiento, const QDate& FechaFactura, int Limite, int D1,
                                          int D2, int D3)
{
    // A limit of 0 or less means none, and the date comes back untouched.
    if (Limite <= 0 || !Vencimiento.isValid() || !FechaFactura.isValid())
        return Vencimiento;
    const QDate tope = FechaFactura.addDays(Limite);
    // A pay day beyond the month's end matches its last day, as DiaDePago would have placed it: 31
    // matches 30 June. A 0 is an unset pay day and matches nothing.
    const auto esDia = [](const QDate& Fecha, int Dia) {
        return Dia != 0 && Fecha.day() == std::min(Dia, Fecha.daysInMonth());
    };
    QDate fecha = Vencimiento;
    // Each step must bring the date earlier; one that cannot (a pay day
    // with no different earlier one) leaves the limit date itself, so the
    // walk always ends.
    while (FechaFactura.daysTo(fecha) > Limite) {
        // Each turn steps back one pay day. With days 10 and 25, an invoice of 1 January 2023 and
        // a limit of 60, 25 March (83 days) goes to 10 March (68) and then to 25 February (55),
        // which is within the limit. A date that is on no pay day goes straight to the limit date.
        const QDate antes = fecha;
        if (D1 == 0 && D2 == 0 && D3 == 0)
            fecha = tope;
        else if (esDia(fecha, D3))
            fecha = DiaDePago(fecha, D2 != 0 ? D2 : D1);
        else if (esDia(fecha, D2))
            fecha = DiaDePago(fecha, D1);
        else if (esDia(fecha, D1))
            fecha = DiaDePago(fecha.addMonths(-1), D3 != 0 ? D3 : (D2 != 0 ? D2 : D1));
        else
            fecha = tope;
        // Two pay days can fall on the same date: with 30 and 31, both are 28 February 2023, and
        // stepping from one to the other would repeat for ever.
        if (!(fecha < antes)) {
            fecha = tope;
            break;
        }
    }
    return fecha;
}

QList<TMDContabilidad::TVencimientoCalculado>
TMDContabilidad::CalcularPlazosVencimientos(const TPlazosVencimientos& Plazos)
{
    QList<TVencimientoCalculado> r;
    // No bills for an invalid date or a count of 0 or less; this also keeps the division by
    // NumeroEfectos below from meeting a zero.
    if (!Plazos.Fecha.isValid() || Plazos.NumeroEfectos <= 0)
        return r;
    const int d1 = Plazos.DiasPago[0], d2 = Plazos.DiasPago[1], d3 = Plazos.DiasPago[2];
    // Carried from one bill to the next with all its adjustments, so a bill moved by a pay day, a
    // range or the holiday month shifts those after it too.
    QDate vencimiento = Plazos.Fecha;
    double cuota = 0;
    long double repartido = 0;
    for (int i = 1; i <= Plazos.NumeroEfectos; ++i) {
        // Each bill counts from the one before as it stands.
        vencimiento = SumarPlazo(vencimiento, i == 1 ? Plazos.DiasPrimero : Plazos.DiasCadencia, Plazos.DiasNaturales);
        // The share is rounded once and the last bill takes what is left, so the bills add up to
        // the total: 100 in 3 bills with 2 decimals gives 33.33, 33.33 and 33.34.
        if (i == 1)
            cuota = RedondearDecimales(Plazos.Decimales, Plazos.Importe / Plazos.NumeroEfectos);
        const double importe =
            i == Plazos.NumeroEfectos ? RedondearDecimales(Plazos.Decimales, Plazos.Importe - repartido) : cuota;
        repartido = RedondearDecimales(Plazos.Decimales, repartido + importe);
        if (Plazos.DiaPago != TDiaPago::Ninguno)
            vencimiento = AjustarDiaPago(vencimiento, d1, d2, d3, Plazos.DiaPago == TDiaPago::Siguiente);
        // Both ends of a range are included and the first that holds the date wins, so the order
        // of the list matters. The new date is taken as it is, without another search or a return
        // to a pay day.
        for (const TSustitucionVencimiento& s : Plazos.Sustituciones)
            if (s.Desde.isValid() && s.Hasta.isValid() && s.Nueva.isValid() && s.Desde <= vencimiento
                && vencimiento <= s.Hasta) {
                vencimiento = s.Nueva;
                break;
            }
        // A month outside 1 to 12 means no holidays. The day is kept where the next month has it
        // (31 August becomes 30 September), and with DiaPagoTrasVacaciones the bill goes to the
        // first pay day of that month instead.
        if (Plazos.MesVacaciones >= 1 && Plazos.MesVacaciones <= 12 && vencimiento.month() == Plazos.MesVacaciones) {
            vencimiento = vencimiento.addMonths(1);
            if (Plazos.DiaPagoTrasVacaciones && d1 > 0)
                vencimiento = DiaDePago(vencimiento, d1);
        }
        // Applied last so that no earlier step can push a bill past the limit, which counts from
        // the invoice date and not from the previous bill.
        vencimiento = LimitarVencimiento(vencimiento, Plazos.Fecha, Plazos.LimiteDias, d1, d2, d3);
        r.append({vencimiento, importe});
    }
    return r;
}

QString TMDContabilidad::CalcularVencimientos(const QString& TipoCuenta, const QString& CodigoCuenta,
                                              const QDateTime& Fecha, double Importe, int CMoneda, int CodigoFPagoDef)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !Fecha.isValid())
        return {};
    // Any type other than exactly "Cliente" is read as a supplier. These choices put only fixed
    // names into the SQL text; the codes go as bound values.
    const bool cliente = TipoCuenta == QLatin1String("Cliente");
    const QString tabla = cliente ? QStringLiteral("CLIENTE") : QStringLiteral("PROVEEDR");
    const QString banco = cliente ? QStringLiteral("CodigoBancoCobro") : QStringLiteral("CodigoBancoPago");
    // Suppliers select a constant 0 in this place, so both tables give the same six columns and
    // the reader below serves for both.
    const QString vacaciones = cliente ? QStringLiteral("MesVacaciones") : QStringLiteral("0");

    // The customer or supplier by its code, else by its account.
    struct {
        bool Hay = false;
        int FPago = 0, D1 = 0, D2 = 0, D3 = 0, Vacaciones = 0;
        QString Banco;
    } t;
    const auto leer = [&](const QString& Campo, const QVariant& Valor) {
        c->ReadRows(QStringLiteral("SELECT CodigoFPago, DiaPago1, DiaPago2, DiaPago3, ") + vacaciones
                        + QStringLiteral(", ") + banco + QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE ")
                        + Campo + QStringLiteral(" = ?"),
                    {Valor}, 6, [&](const QVariant* v) {
                        // Only the first row counts, should several share the same account.
                        if (t.Hay)
                            return;
                        t.Hay = true;
                        t.FPago = v[0].toInt();
                        t.D1 = v[1].toInt();
                        t.D2 = v[2].toInt();
                        t.D3 = v[3].toInt();
                        t.Vacaciones = v[4].toInt();
                        t.Banco = v[5].toString().trimmed();
                    });
    };
    // A numeric text is tried as a code first and as an account only if no row has that code. If
    // neither finds one, the zeros in t stand: no pay days, bank 0, and the terms given by
    // CodigoFPagoDef can still be used.
    bool esCodigo = false;
    const int codigo = CodigoCuenta.trimmed().toInt(&esCodigo);
    if (esCodigo)
        leer(QStringLiteral("Codigo"), codigo);
    if (!t.Hay)
        leer(QStringLiteral("CuentaContable"), CodigoCuenta.trimmed());

    const int fpago = CodigoFPagoDef != 0 ? CodigoFPagoDef : t.FPago;
    struct {
        bool Hay = false;
        int Efectos = 0, Primero = 0, Cadencia = 0;
        bool Naturales = false;
        QString AFavor, Situacion;
    } f;
    c->ReadRows(QStringLiteral("SELECT NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, ")
                    + (cliente ? QStringLiteral("SituacionEfecto") : QStringLiteral("SituacionEfectoPago"))
                    + QStringLiteral(" FROM FPAGO WHERE Codigo = ?"),
                {fpago}, 6, [&](const QVariant* v) {
                    f.Hay = true;
                    f.Efectos = v[0].toInt();
                    f.Primero = v[1].toInt();
                    f.Cadencia = v[2].toInt();
                    f.Naturales = v[3].toString().trimmed() == QLatin1String("SI");
                    f.AFavor = v[4].toString();
                    f.Situacion = v[5].toString();
                });
    if (!f.Hay)
        return {};

    TPlazosVencimientos plazos;
    plazos.Fecha = Fecha.date();
    plazos.Importe = Importe;
    plazos.Decimales = ModuloDatos ? ModuloDatos->DecimalesMoneda(CMoneda) : TModuloDatos::DecimalesMonedaBase;
    plazos.NumeroEfectos = f.Efectos;
    plazos.DiasPrimero = f.Primero;
    plazos.DiasCadencia = f.Cadencia;
    plazos.DiasNaturales = f.Naturales;
    plazos.DiaPago = DiaPagoEfectos(f.AFavor);
    plazos.DiasPago[0] = t.D1;
    plazos.DiasPago[1] = t.D2;
    plazos.DiasPago[2] = t.D3;
    if (cliente)
        plazos.MesVacaciones = t.Vacaciones;

    // The replacement ranges: the customer's, or the purchasing ones.
    const auto sustitucion = [&](const QVariant* v) {
        // Ranges are added in the order the query returns them, which is the order in which
        // CalcularPlazosVencimientos tries them.
        plazos.Sustituciones.append(
            {fw::db::FechaDeValor(v[0]).date(), fw::db::FechaDeValor(v[1]).date(), fw::db::FechaDeValor(v[2]).date()});
    };
    if (cliente)
        c->ReadRows(QStringLiteral("SELECT DesdeVencimiento, HastaVencimiento, NuevoVencimiento FROM VENCIMTO "
                                   "WHERE CodigoCliente = ? ORDER BY DesdeVencimiento"),
                    {CodigoCuenta.trimmed()}, 3, sustitucion);
    else
        c->ReadRows(QStringLiteral("SELECT DesdeFechaVto, HastaFechaVto, NuevaFechaVto FROM PARACCOM ORDER BY IdRegistro"),
                    {}, 3, sustitucion);

    // The result is text in lines ended by CR LF: first bank;payment terms, then
    // date;amount;situation for each bill. Terms with no bills give the first line alone, while an
    // empty text means no connection, an invalid date or unknown terms.
    QString r = (t.Banco.isEmpty() ? QStringLiteral("0") : t.Banco) + QLatin1Char(';') + QString::number(fpago)
                + QStringLiteral("\r\n");
    for (const TVencimientoCalculado& v : CalcularPlazosVencimientos(plazos))
        r += fw::FechaRegional(v.Fecha) + QLatin1Char(';') + TextoImporte(v.Importe, plazos.Decimales)
             + QLatin1Char(';') + f.Situacion + QStringLiteral("\r\n");
    return r;
}

QString TMDContabilidad::CambiarSeparador(const QString& Texto, const QString& Separador)
{
    QString r = Texto;
    r.replace(QLatin1Char(';'), Separador);
    // One separator at the very end is dropped, so "a;b;" with a comma gives "a,b". A text that
    // ends in a line break keeps the separators before it.
    if (!Separador.isEmpty() && r.endsWith(Separador))
        r.chop(Separador.size());
    return r;
}
