// The due dates of a purchase invoice: as many as its form of payment
// says, each moved onto the supplier's payment days, out of the company's
// closed period and back within the late-payment limit (the accounting
// module's due-date routine, TMDContabilidad::CalcularPlazosVencimientos),
// written as payments of the invoice's accounting company (collections for
// a negative invoice unless negative bills are kept as payments).
#include "accounting/TMDContabilidad.h"
#include "accounting/Vencimientos.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/InsercionFilas.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <utility>

namespace tmdComprasVencimientos {

// The invoice columns that the due dates need, loaded for the whole run before the first
// calculation.
struct TFactura {
    int CodigoFPago = 0, CodigoProveedor = 0, CodigoMoneda = 0;
    QDateTime Fecha;
    double TotalFactura = 0, ImporteAnticipo = 0, ImporteRetencionIRPF = 0, Cambio = 0;
    QString CodigoEntidad, CodigoSucursal, DigitosControl, NumeroCuenta, CodigoSWIFT, CodigoIBAN;
};

// The terms of payment as stored. The text fields hold codes that are compared later, which is why
// most are trimmed on reading.
struct TFormaPago {
    int NumeroEfectos = 0, DiasPrimero = 0, DiasCadencia = 0;
    QString DiasNaturales, AFavorLibrado, SituacionEfectoPago, DomiciliacionFactura;
};

// The supplier's payment days and the data copied onto each bill. Codigo is kept because it
// replaces a blank CuentaContable.
struct TProveedorVto {
    int Dias[3] = {0, 0, 0};
    QString CuentaContable, HaceIvaCaja;
    int Codigo = 0, CodigoBancoPago = 0;
};

} // namespace tmdComprasVencimientos

using namespace tmdComprasVencimientos;

// Gives the payment days to apply, taken from the supplier's days in fDiasPagoProveedor, which
// must already be loaded.
void TMDCompras::DiasPago(int& D1, int& D2, int& D3)
{
    RefrescarParametros();
    D1 = fDiasPagoProveedor[0];
    D2 = fDiasPagoProveedor[1];
    D3 = fDiasPagoProveedor[2];
    // The company's days count only when the supplier has none at all. A supplier with 10, 0, 0
    // keeps exactly that; the zeros are not filled from the parameters.
    if (D1 == 0 && D2 == 0 && D3 == 0) {
        D1 = Parametro(QStringLiteral("DiaPago1")).toInt();
        D2 = Parametro(QStringLiteral("DiaPago2")).toInt();
        D3 = Parametro(QStringLiteral("DiaPago3")).toInt();
    }
}

// Corrects the member FechaVto in place. FechaVto, fAFavorLibrado and fDiasPagoProveedor must
// already belong to the invoice in hand, as they are read here and not passed in.
void TMDCompras::CalcularLeyMorosidad(const QDateTime& FechaFactura)
{
    int d1 = 0, d2 = 0, d3 = 0;
    DiasPago(d1, d2, d3);
    int limite = 0;
    // Only the limit is wanted, so the returned value is dropped. A limit of zero or less means
    // there is none, and the date stays.
    TMDContabilidad::DiaPagoPagosCompra(fAFavorLibrado, limite);
    if (limite <= 0 || !FechaVto.isValid())
        return;
    // The limit works on dates alone, so the time of day is put back afterwards.
    FechaVto = QDateTime(TMDContabilidad::LimitarVencimiento(FechaVto.date(), FechaFactura.date(), limite, d1, d2, d3),
                         FechaVto.time());
}

// A run of one invoice, so single and batch calculation follow the same rules.
bool TMDCompras::CalcularVencimientosFactura(int Ejercicio, int NumeroDocumento, int EmpresaContable)
{
    return CalcularVencimientosFacturas(Ejercicio, {NumeroDocumento}, EmpresaContable);
}

// Works in two passes. The first loads the invoices with their payment terms, suppliers and
// currencies and stops at the first one missing; the second builds the rows in memory. Writing
// comes last and in one call, so a missing record in the middle of the list leaves the due dates
// of all the invoices as they were.
bool TMDCompras::CalcularVencimientosFacturas(int Ejercicio, const QList<int>& NumerosDocumento, int EmpresaContable)
{
    // A redefined routine replaces the whole calculation: its hook runs once per invoice and
    // nothing below is executed.
    if (EsRutinaRedefinida(QStringLiteral("CalcularVencimientosFactura"))) {
        if (const auto& gancho = MDComprasExt().CalcularVencimientosFactura)
            for (const int numero : NumerosDocumento)
                gancho(Ejercicio, numero, EmpresaContable);
        return true;
    }
    fw::db::TDbConnection* c = Conexion();
    TContextoDatos* contexto = ContextoDatos();
    if (!c || !contexto || !ModuloDatos)
        return false;
    // An empty list is a success with nothing to do, and it returns before the run's flag is
    // raised.
    if (NumerosDocumento.isEmpty())
        return true;
    // The parameters are read once for the whole run, not at each step of
    // each due date.
    RefrescarParametros();
    fParametrosDeLaTanda = true;
    // The flag is a member, so it has to be lowered on every way out, early returns and exceptions
    // included; otherwise later calls would still count as part of this run.
    const auto soltar = qScopeGuard([this] { fParametrosDeLaTanda = false; });

    // The invoices, a few hundred a statement; their forms of payment and
    // suppliers once each.
    QHash<int, TFactura> facturas;
    // A run's invoices share their date: it is read from its text once.
    QVariant textoFecha;
    QDateTime fecha;
    // The invoice numbers are bound after the year and the company because the IN list closes the
    // statement. An invoice that could not be read is not noticed here but in the next loop, where
    // it is missing from the hash.
    compras::PorListas(NumerosDocumento, [&](const QString& lista, const QVariantList& numeros) {
        return c->ReadRows(
            QStringLiteral("SELECT NumeroDocumento, CodigoFPago, CodigoProveedor, CodigoMoneda, Fecha, TotalFactura, "
                           "ImporteAnticipo, ImporteRetencionIRPF, Cambio, CodigoEntidad, CodigoSucursal, "
                           "DigitosControl, NumeroCuenta, CodigoSWIFT, CodigoIBAN FROM FACTURAC "
                           "WHERE Ejercicio = ? AND EmpresaContable = ? AND NumeroDocumento IN (")
                + lista + u')',
            QVariantList{Ejercicio, EmpresaContable} + numeros, 15, [&](const QVariant* v) {
                // The document number is enough as a key because the query fixes the year and the
                // company.
                TFactura& f = facturas[static_cast<int>(compras::Numero(v[0]))];
                f.CodigoFPago = static_cast<int>(compras::Numero(v[1]));
                f.CodigoProveedor = static_cast<int>(compras::Numero(v[2]));
                f.CodigoMoneda = static_cast<int>(compras::Numero(v[3]));
                // The raw values are compared, which costs less than converting: 300 invoices of
                // one date convert it once. When the date changes, both the raw value and its
                // conversion are renewed together.
                if (!textoFecha.isValid() || v[4] != textoFecha) {
                    textoFecha = v[4];
                    fecha = compras::Fecha(v[4]);
                }
                f.Fecha = fecha;
                f.TotalFactura = compras::Numero(v[5]);
                f.ImporteAnticipo = compras::Numero(v[6]);
                f.ImporteRetencionIRPF = compras::Numero(v[7]);
                f.Cambio = compras::Numero(v[8]);
                f.CodigoEntidad = v[9].toString();
                f.CodigoSucursal = v[10].toString();
                f.DigitosControl = v[11].toString();
                f.NumeroCuenta = v[12].toString();
                f.CodigoSWIFT = v[13].toString();
                f.CodigoIBAN = v[14].toString();
            });
    });
    const QString motivo = QStringLiteral("¡ No es posible calcular los vencimientos porque no existe ");
    QHash<int, TFormaPago> formas;
    QHash<int, TProveedorVto> proveedores;
    QHash<int, int> decimales;
    // First pass: every invoice must have its payment terms and supplier before any is calculated.
    // The second pass relies on this and does not check again.
    for (const int numero : NumerosDocumento) {
        const auto f = facturas.constFind(numero);
        if (f == facturas.cend()) {
            MensajeAviso(motivo + QStringLiteral("la factura !"));
            return false;
        }
        // Payment terms are cached by code, so twenty invoices sharing two forms of payment cost
        // two queries.
        if (!formas.contains(f->CodigoFPago)) {
            TFormaPago fp;
            bool hallada = false;
            c->ReadRows(QStringLiteral("SELECT NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
                                       "SituacionEfectoPago, DomiciliacionFactura FROM FPAGO WHERE Codigo = ?"),
                        {f->CodigoFPago}, 7, [&](const QVariant* v) {
                            hallada = true;
                            fp.NumeroEfectos = static_cast<int>(compras::Numero(v[0]));
                            fp.DiasPrimero = static_cast<int>(compras::Numero(v[1]));
                            fp.DiasCadencia = static_cast<int>(compras::Numero(v[2]));
                            fp.DiasNaturales = v[3].toString().trimmed();
                            fp.AFavorLibrado = v[4].toString().trimmed();
                            fp.SituacionEfectoPago = v[5].toString();
                            fp.DomiciliacionFactura = v[6].toString().trimmed();
                        });
            // The flag is needed because a row full of zeros and blanks would look the same as no
            // row. The cache is filled only after this test, so it holds only codes that exist.
            if (!hallada) {
                MensajeAviso(motivo + QStringLiteral("la forma de pago !"));
                return false;
            }
            formas.insert(f->CodigoFPago, fp);
        }
        if (!proveedores.contains(f->CodigoProveedor)) {
            TProveedorVto p;
            bool hallado = false;
            c->ReadRows(QStringLiteral("SELECT DiaPago1, DiaPago2, DiaPago3, CuentaContable, HaceIvaCaja, Codigo, "
                                       "CodigoBancoPago FROM PROVEEDR WHERE Codigo = ?"),
                        {f->CodigoProveedor}, 7, [&](const QVariant* v) {
                            hallado = true;
                            for (int i = 0; i < 3; ++i)
                                p.Dias[i] = static_cast<int>(compras::Numero(v[i]));
                            p.CuentaContable = v[3].toString().trimmed();
                            p.HaceIvaCaja = v[4].toString().trimmed();
                            p.Codigo = static_cast<int>(compras::Numero(v[5]));
                            p.CodigoBancoPago = static_cast<int>(compras::Numero(v[6]));
                        });
            if (!hallado) {
                MensajeAviso(motivo + QStringLiteral("el proveedor !"));
                return false;
            }
            proveedores.insert(f->CodigoProveedor, p);
        }
        // The decimals decide how the amounts are rounded and are looked up once per currency.
        if (!decimales.contains(f->CodigoMoneda))
            decimales.insert(f->CodigoMoneda,
                             compras::DecimalesMoneda(*c, f->CodigoMoneda, TModuloDatos::DecimalesMonedaBase));
    }

    // A negative invoice is a bill in the supplier's favour: a collection,
    // unless the bills parameters keep negative bills as payments.
    const bool negativosComoPagos =
        compras::Primero(*c, QStringLiteral("SELECT GestionEfectosNegativos FROM PARAEFEC ORDER BY IdRegistro LIMIT 1"),
                         {})
            .toString()
            .trimmed()
        == QLatin1String("SI");

    // The company's closed period: a due date within it takes its new date.
    QList<TMDContabilidad::TSustitucionVencimiento> periodoCerrado;
    // One substitution serves all the invoices of the run. Without a parameters row the list stays
    // empty and no date is replaced.
    if (Parametros && !TModuloDatos::EsTablaVacia(Parametros))
        periodoCerrado.append({Parametros->FieldByName(QStringLiteral("DesdeFechaVto"))->AsDateTime().date(),
                               Parametros->FieldByName(QStringLiteral("HastaFechaVto"))->AsDateTime().date(),
                               Parametros->FieldByName(QStringLiteral("NuevaFechaVto"))->AsDateTime().date()});

    // Rows of all the invoices gather here, split by destination table, until the single write at
    // the end.
    QList<QVariantList> pagos, cobros;
    // Second pass. The operator [] would silently add a blank record for an unknown key, which
    // cannot happen here because the first pass found them all.
    for (const int numero : NumerosDocumento) {
        const TFactura& f = facturas[numero];
        const TFormaPago& fp = formas[f.CodigoFPago];
        const TProveedorVto& p = proveedores[f.CodigoProveedor];
        // These members must be set before DiasPago is called below; otherwise it would answer
        // with the days of the previous invoice's supplier.
        fAFavorLibrado = fp.AFavorLibrado;
        for (int i = 0; i < 3; ++i)
            fDiasPagoProveedor[i] = p.Dias[i];
        // The sign of the full invoice total decides, before the advance and the withholding are
        // taken off.
        const bool cobro = f.TotalFactura < 0 && !negativosComoPagos;
        const int decimalesFactura = decimales.value(f.CodigoMoneda);
        // The due dates share out what is still to be paid: a total of 1210 with an advance of 300
        // and a withholding of 150 leaves 760.
        const long double total = static_cast<long double>(f.TotalFactura) - f.ImporteAnticipo - f.ImporteRetencionIRPF;
        // A supplier without an account of its own is booked under its code.
        const QString cuenta = p.CuentaContable.isEmpty() ? QString::number(p.Codigo) : p.CuentaContable;
        TMDContabilidad::TPlazosVencimientos plazos;
        plazos.Fecha = f.Fecha.date();
        plazos.Importe = total;
        plazos.Decimales = decimalesFactura;
        plazos.NumeroEfectos = fp.NumeroEfectos;
        plazos.DiasPrimero = fp.DiasPrimero;
        plazos.DiasCadencia = fp.DiasCadencia;
        plazos.DiasNaturales = fp.DiasNaturales == QLatin1String("SI");
        // One call gives two results: the returned value goes to DiaPago and the limit is filled
        // in LimiteDias.
        plazos.DiaPago = TMDContabilidad::DiaPagoPagosCompra(fp.AFavorLibrado, plazos.LimiteDias);
        DiasPago(plazos.DiasPago[0], plazos.DiasPago[1], plazos.DiasPago[2]);
        plazos.Sustituciones = periodoCerrado;
        // Number and running total restart for each invoice. Being members, they keep the last
        // invoice's values after the run.
        NumeroOrden = 0;
        TotalImporteVto = 0;
        for (const TMDContabilidad::TVencimientoCalculado& v : TMDContabilidad::CalcularPlazosVencimientos(plazos)) {
            // Payments are stored as 1, 2, 3 and collections with 100 added, as 101, 102, 103.
            ++NumeroOrden;
            // The calculated due date has no time, so it takes the invoice's.
            FechaVto = QDateTime(v.Fecha, f.Fecha.time());
            // The member keeps the invoice's sign, while a collection's row reverses it: a share
            // of -100 is stored as 100.
            ImporteVto = v.Importe;
            // Rounding after each addition keeps binary remainders out of the running total:
            // 33.33, 33.33 and 33.34 end at exactly the rounded 100.00.
            TotalImporteVto =
                RedondearDecimales(decimalesFactura, static_cast<long double>(TotalImporteVto) + ImporteVto);
            const bool domiciliada =
                fp.DomiciliacionFactura == QLatin1String("SI") || (!cobro && fp.DomiciliacionFactura == "I");
            // Bills that are not charged to an account get blank bank fields, so the invoice's
            // details do not reach them.
            const auto banco = [&](const QString& Valor) { return domiciliada ? Valor : QString(); };
            (cobro ? cobros : pagos)
                << QVariantList{Ejercicio,
                                numero,
                                cobro ? NumeroOrden + 100 : NumeroOrden,
                                FechaVto,
                                !cobro && p.HaceIvaCaja == QLatin1String("SI")
                                    ? QVariant(FechaVto)
                                    : QVariant(QMetaType::fromType<QDateTime>()),
                                cuenta,
                                cobro ? QStringLiteral("Pendiente Aceptar") : fp.SituacionEfectoPago,
                                f.Fecha.isValid() ? QVariant(f.Fecha) : QVariant(QMetaType::fromType<QDateTime>()),
                                cobro ? -ImporteVto : ImporteVto,
                                f.CodigoFPago,
                                p.CodigoBancoPago,
                                banco(f.CodigoEntidad),
                                banco(f.CodigoSucursal),
                                banco(f.DigitosControl),
                                banco(f.NumeroCuenta),
                                banco(f.CodigoSWIFT),
                                banco(f.CodigoIBAN),
                                f.CodigoMoneda,
                                f.Cambio};
        }
    }
    // The names must keep the order of the values in each row above, since they are matched by
    // position. Both tables share the list, and the invoice's document number is stored as
    // NumeroEfecto. A column added here needs its value at the same place in the row.
    const QStringList columnas{QStringLiteral("Ejercicio"),     QStringLiteral("NumeroEfecto"),
                               QStringLiteral("NumeroOrden"),   QStringLiteral("FechaVencimiento"),
                               QStringLiteral("FechaLiquidacionIVA"), QStringLiteral("CodigoCuenta"),
                               QStringLiteral("Situacion"),     QStringLiteral("FechaFactura"),
                               QStringLiteral("Importe"),       QStringLiteral("CodigoFPago"),
                               QStringLiteral("CodigoBanco"),   QStringLiteral("CodigoEntidad"),
                               QStringLiteral("CodigoSucursal"), QStringLiteral("DigitosControl"),
                               QStringLiteral("NumeroCuenta"),  QStringLiteral("CodigoSWIFT"),
                               QStringLiteral("CodigoIBAN"),    QStringLiteral("CodigoMoneda"),
                               QStringLiteral("Cambio")};
    // The rows go to the accounting company's own tables, reached on this
    // same connection: inside the caller's transaction when one is open
    // (its own level is then a savepoint); the invoices' earlier due dates
    // are replaced whole or not at all.
    QString motivoFallo;
    // Both tables are passed even if one has no rows, along with the full list of invoices, so
    // that one left without due dates is still named in the call.
    if (!fw::contabilidad::GrabarVencimientosFacturas(
            *c, EmpresaContable, Ejercicio, NumerosDocumento, QStringLiteral("PAGO"),
            {{QStringLiteral("PAGO"), columnas, pagos}, {QStringLiteral("COBRO"), columnas, cobros}}, motivoFallo)) {
        MensajeAviso(QStringLiteral("¡ No es posible calcular los vencimientos !\r\nMotivo: ") + motivoFallo);
        return false;
    }
    return true;
}
