// The due dates of a purchase invoice as the windows that show them fill
// and check them.
#include "purchasing/EfectosFacturaCompra.h"

#include "data/ContextoDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"

namespace efectosFacturaCompra {

// An EmpresaContable of zero or less, or equal to the current company, means the current company's
// own database. The result is that of the opening, so a false leaves the table pointed at the new
// database but not usable.
bool AbrirEnEmpresaContable(TZRBTable* Tabla, int EmpresaContable)
{
    TContextoDatos* contexto = ContextoDatos();
    if (!Tabla || !contexto)
        return false;
    const QString base = EmpresaContable > 0 && EmpresaContable != contexto->CodigoEmpresaActual()
                             ? QStringLiteral("?") + TContextoDatos::DatabaseNameEmpresa(EmpresaContable)
                             : QStringLiteral("ZRBPDX");
    // A table already open on the right database is left alone, which keeps its current row and
    // spares a reopening.
    if (Tabla->Active() && Tabla->DatabaseName() == base)
        return true;
    // The table has to be closed before its database name changes. A failure in closing is
    // tolerated, because the opening below decides the result.
    fw::dataset::MejorEsfuerzo("Cerrar los vencimientos antes de cambiar de empresa", [&] { Tabla->Close(); });
    Tabla->SetDatabaseName(base);
    return contexto->AperturaTablaOK(Tabla);
}

// Works on a row the caller has already put in insertion: it assigns fields but neither appends
// nor posts. Each Abort leaves by exception, so the caller's insertion stops there. With Copiado,
// the year, book number, date, terms, bank and account stay as copied, and only the situation, the
// number and, for a payment, the currency and rate are set again.
void CompletarNuevoEfecto(fw::dataset::TDataSet& Efecto, int CodigoProveedor, const QString& NumeroFactura,
                          bool Cobro, bool Copiado)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    TMDCompras::TEfectosFactura e;
    // The order of the test matters: without MDCompras c is null, and the call through MDCompras
    // is never reached.
    if (!c || !MDCompras->EfectosFactura(CodigoProveedor, NumeroFactura, e))
        fw::dataset::Abort();
    QVariantList factura;
    c->ReadRows(QStringLiteral("SELECT Fecha, CodigoFPago, CodigoEntidad, CodigoSucursal, DigitosControl, "
                               "NumeroCuenta, CodigoIBAN, CodigoSWIFT, CodigoMoneda, Cambio FROM FACTURAC "
                               "WHERE CodigoProveedor = ? AND NumeroFactura = ?"),
                {CodigoProveedor, NumeroFactura}, 10, [&](const QVariant* v) {
                    // The values are used below by their position in the SELECT: 0 the date, 1 the
                    // terms, 2 to 7 the bank account, 8 the currency and 9 the rate. A column
                    // added in the middle would shift them all.
                    for (int i = 0; i < 10; ++i)
                        factura << v[i];
                });
    if (factura.isEmpty())
        fw::dataset::Abort();
    const auto campo = [&](const char* Nombre) { return Efecto.FieldByName(QLatin1String(Nombre)); };
    if (!Copiado) {
        campo("Ejercicio")->SetAsInteger(e.Ejercicio);
        campo("NumeroEfecto")->SetAsInteger(e.NumeroDocumento);
        // An invoice without a valid date leaves FechaFactura untouched rather than writing an
        // invalid one.
        const QDateTime fecha = compras::Fecha(factura[0]);
        if (fecha.isValid())
            campo("FechaFactura")->SetAsDateTime(fecha);
        campo("CodigoFPago")->SetAsInteger(static_cast<int>(compras::Numero(factura[1])));
        const char* banco[] = {"CodigoEntidad", "CodigoSucursal", "DigitosControl", "NumeroCuenta", "CodigoIBAN",
                               "CodigoSWIFT"};
        // banco[i] pairs with factura[2 + i]: CodigoEntidad takes factura[2] and CodigoSWIFT
        // factura[7]. A collection stops at 5 and so leaves out CodigoSWIFT.
        for (int i = 0; i < (Cobro ? 5 : 6); ++i)
            campo(banco[i])->SetAsString(factura[2 + i].toString());
        // The supplier's account and paying bank; an account the chart
        // lacks stops the new row.
        QString cuenta;
        int bancoPago = 0;
        bool hallado = false;
        c->ReadRows(QStringLiteral("SELECT CuentaContable, CodigoBancoPago FROM PROVEEDR WHERE Codigo = ?"),
                    {CodigoProveedor}, 2, [&](const QVariant* v) {
                        hallado = true;
                        cuenta = v[0].toString().trimmed();
                        bancoPago = static_cast<int>(compras::Numero(v[1]));
                    });
        if (!hallado)
            fw::dataset::Abort();
        // The same Prefijo goes before CUENTA here and before PAGO or COBRO below, so the account
        // is looked up and the due dates are counted under one prefix.
        if (!compras::Primero(*c, QStringLiteral("SELECT Codigo FROM ") + e.Prefijo + QStringLiteral("CUENTA WHERE Codigo = ?"),
                              {cuenta})
                 .isValid()) {
            MensajeAviso(QStringLiteral("¡El proveedor no tiene asignada la cuenta contable!"));
            fw::dataset::Abort();
        }
        campo("CodigoCuenta")->SetAsString(cuenta);
        campo("CodigoBanco")->SetAsInteger(bancoPago);
    }
    // The next number within the invoice: payments up to 99, collections
    // from 100.
    int siguiente = static_cast<int>(compras::Numero(compras::Primero(
                        *c, QStringLiteral("SELECT MAX(NumeroOrden) FROM ") + e.Prefijo
                                + (Cobro ? QStringLiteral("COBRO WHERE Ejercicio = ? AND NumeroEfecto = ? AND NumeroOrden >= 100")
                                         : QStringLiteral("PAGO WHERE Ejercicio = ? AND NumeroEfecto = ? AND NumeroOrden <= 99")),
                        {e.Ejercicio, e.NumeroDocumento})))
                    + 1;
    if (Cobro) {
        campo("Situacion")->SetAsString(QStringLiteral("Pendiente Aceptar"));
        // Lifts the first collection into its own band: when the query finds none and the maximum
        // reads as 0, siguiente is 1 and becomes 101. After an existing 101 it is already 102 and
        // stays so.
        if (siguiente < 100)
            siguiente += 100;
    } else {
        campo("Situacion")->SetAsString(QStringLiteral("Iniciativa Propia"));
        campo("CodigoMoneda")->SetAsInteger(static_cast<int>(compras::Numero(factura[8])));
        campo("Cambio")->SetAsFloat(compras::Numero(factura[9]));
    }
    campo("NumeroOrden")->SetAsInteger(siguiente);
}

// The checks stop at the first failure, so the user gets one message at a time. Nothing is changed
// in the row; the caller acts on the false.
bool ValidarEfecto(fw::dataset::TDataSet& Efecto, const QString& CampoDejado, bool Cobro)
{
    // An empty CampoDejado makes every check apply; otherwise only the check of the field being
    // left runs, so fields not yet filled in raise no warning.
    const auto toca = [&](const char* Nombre) {
        return CampoDejado.isEmpty() || CampoDejado.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    if (toca("FechaVencimiento") && !Efecto.FieldByName(QStringLiteral("FechaVencimiento"))->AsDateTime().isValid()) {
        MensajeAviso(QStringLiteral("¡ Debe introducir la fecha vencimiento !"));
        return false;
    }
    // Only an exact zero is refused; a negative amount passes.
    if (toca("Importe") && Efecto.FieldByName(QStringLiteral("Importe"))->AsFloat() == 0) {
        MensajeAviso(QStringLiteral("¡ El importe no puede ser cero !"));
        return false;
    }
    // The list of situations depends on Cobro, so a value accepted for a payment may be refused
    // for a collection.
    if (toca("Situacion")
        && !TMDCompras::SituacionesSinGestionar(Cobro).contains(
            Efecto.FieldByName(QStringLiteral("Situacion"))->AsString())) {
        MensajeAviso(QStringLiteral("El dato introducido en el campo Situacion es incorrecto"));
        return false;
    }
    return true;
}

} // namespace efectosFacturaCompra
