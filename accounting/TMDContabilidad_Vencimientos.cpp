// Due dates: an invoice's total split into bills by the payment terms of
// its customer or supplier, each due date moved to their pay days, replaced
// by the ranges kept for it, and out of a customer's holiday month.
#include "accounting/TMDContabilidad.h"

#include "data/TModuloDatos.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"

#include <algorithm>

namespace tmdContabilidadVencimientos {

// A pay day of a month: that day, or the month's last when it is shorter.
QDate DiaDePago(int Anio, int Mes, int Dia)
{
    const QDate primero(Anio, Mes, 1);
    return QDate(Anio, Mes, std::min(Dia, primero.daysInMonth()));
}

QDate DiaDePago(const QDate& Mes, int Dia)
{
    return DiaDePago(Mes.year(), Mes.month(), Dia);
}

// Days counted as months of 30 (half a month and more makes one).
QDate SumarPlazo(const QDate& Desde, int Dias, bool Naturales)
{
    if (Naturales)
        return Desde.addDays(Dias);
    return Desde.addMonths(static_cast<int>(Redondear(Dias / 30.0L)));
}

QString TextoImporte(double Importe, int Decimales)
{
    QString t = QString::number(Importe, 'f', std::max(0, Decimales));
    t.replace(QLatin1Char('.'), fw::AjustesRegionales().SeparadorDecimal);
    return t;
}

} // namespace tmdContabilidadVencimientos

using namespace tmdContabilidadVencimientos;

QDate TMDContabilidad::AjustarDiaPago(const QDate& Fecha, int D1, int D2, int D3, bool AFavorLibrado)
{
    if (!Fecha.isValid() || D1 <= 0)
        return Fecha;
    const int d = Fecha.day();
    if (AFavorLibrado) {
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
    for (int j = 0; j + 1 < dias.size(); ++j)
        if (dias.at(j) <= d && d < dias.at(j + 1))
            return d - dias.at(j) < dias.at(j + 1) - d ? DiaDePago(Fecha, dias.at(j)) : DiaDePago(Fecha, dias.at(j + 1));
    return d - dk < l + D1 - d ? DiaDePago(Fecha, dk) : DiaDePago(Fecha.addMonths(1), D1);
}

QString TMDContabilidad::CalcularVencimientos(const QString& TipoCuenta, const QString& CodigoCuenta,
                                              const QDateTime& Fecha, double Importe, int CMoneda, int CodigoFPagoDef)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !Fecha.isValid())
        return {};
    const bool cliente = TipoCuenta == QLatin1String("Cliente");
    const QString tabla = cliente ? QStringLiteral("CLIENTE") : QStringLiteral("PROVEEDR");
    const QString banco = cliente ? QStringLiteral("CodigoBancoCobro") : QStringLiteral("CodigoBancoPago");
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
        bool Naturales = false, AFavor = false;
        QString Situacion;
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
                    f.AFavor = v[4].toString().trimmed() == QLatin1String("SI");
                    f.Situacion = v[5].toString();
                });
    if (!f.Hay)
        return {};

    // The replacement ranges: the customer's, or the purchasing ones.
    struct TSustitucion {
        QDate Desde, Hasta, Nueva;
    };
    QList<TSustitucion> sustituciones;
    const auto sustitucion = [&](const QVariant* v) {
        sustituciones.append({fw::db::FechaDeValor(v[0]).date(), fw::db::FechaDeValor(v[1]).date(),
                              fw::db::FechaDeValor(v[2]).date()});
    };
    if (cliente)
        c->ReadRows(QStringLiteral("SELECT DesdeVencimiento, HastaVencimiento, NuevoVencimiento FROM VENCIMTO "
                                   "WHERE CodigoCliente = ? ORDER BY DesdeVencimiento"),
                    {CodigoCuenta.trimmed()}, 3, sustitucion);
    else
        c->ReadRows(QStringLiteral("SELECT DesdeFechaVto, HastaFechaVto, NuevaFechaVto FROM PARACCOM ORDER BY IdRegistro"),
                    {}, 3, sustitucion);

    const int decimales = ModuloDatos ? ModuloDatos->DecimalesMoneda(CMoneda) : TModuloDatos::DecimalesMonedaBase;
    QString r = (t.Banco.isEmpty() ? QStringLiteral("0") : t.Banco) + QLatin1Char(';') + QString::number(fpago)
                + QStringLiteral("\r\n");
    QDate vencimiento = Fecha.date();
    double cuota = 0, repartido = 0;
    for (int i = 1; i <= f.Efectos; ++i) {
        vencimiento = SumarPlazo(vencimiento, i == 1 ? f.Primero : f.Cadencia, f.Naturales);
        if (i == 1)
            cuota = RedondearDecimales(decimales, Importe / f.Efectos);
        const double importe = i == f.Efectos ? RedondearDecimales(decimales, Importe - repartido) : cuota;
        repartido += importe;
        QDate dia = AjustarDiaPago(vencimiento, t.D1, t.D2, t.D3, f.AFavor);
        for (const TSustitucion& s : sustituciones)
            if (s.Desde.isValid() && s.Hasta.isValid() && s.Nueva.isValid() && s.Desde <= dia && dia <= s.Hasta) {
                dia = s.Nueva;
                break;
            }
        if (cliente && t.Vacaciones >= 1 && t.Vacaciones <= 12 && dia.month() == t.Vacaciones)
            dia = dia.addMonths(1);
        r += fw::FechaRegional(dia) + QLatin1Char(';') + TextoImporte(importe, decimales) + QLatin1Char(';')
             + f.Situacion + QStringLiteral("\r\n");
        // The next bill counts from this one's due date as it stands.
        vencimiento = dia;
    }
    return r;
}

QString TMDContabilidad::CambiarSeparador(const QString& Texto, const QString& Separador)
{
    QString r = Texto;
    r.replace(QLatin1Char(';'), Separador);
    if (!Separador.isEmpty() && r.endsWith(Separador))
        r.chop(Separador.size());
    return r;
}
