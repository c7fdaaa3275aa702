// The review of a purchase invoice's calculated due dates (PAGO).
#include "purchasing/TfCCOMVENC.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"

#include <QToolButton>
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"

using fw::dataset::TDataSetState;

namespace tfCCOMVENC {

const QStringList kSituaciones = {QStringLiteral("Pendiente Aceptar"), QStringLiteral("Iniciativa Propia"),
                                  QStringLiteral("Iniciativa Proveedor")};

fw::ui::TColumn ColumnaVencimiento(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

} // namespace tfCCOMVENC

using namespace tfCCOMVENC;

TfCCOMVENC::TfCCOMVENC(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Rejilla, QStringLiteral("fCCOMVENC"), Titulo(), QStringLiteral("PAGO"), Parent)
{
    SeleccionarColumnaCero = true;
    fw::ui::TColumn situacion = ColumnaVencimiento("Situacion", QStringLiteral("Situación"), 120);
    situacion.PickList = kSituaciones;
    DBGrid1->SetColumns({ColumnaVencimiento("NumeroOrden", QStringLiteral("Nº Orden"), 60),
                         ColumnaVencimiento("FechaVencimiento", QStringLiteral("Vencimiento"), 90),
                         ColumnaVencimiento("Importe", QStringLiteral("Importe"), 90), situacion,
                         ColumnaVencimiento("CodigoEntidad", QStringLiteral("Entidad"), 50),
                         ColumnaVencimiento("CodigoSucursal", QStringLiteral("Sucursal"), 50),
                         ColumnaVencimiento("DigitosControl", QStringLiteral("DC"), 30),
                         ColumnaVencimiento("NumeroCuenta", QStringLiteral("N.Cuenta"), 90),
                         ColumnaVencimiento("CodigoSWIFT", QStringLiteral("SWIFT"), 90),
                         ColumnaVencimiento("CodigoIBAN", QStringLiteral("IBAN"), 200)});
    SetCampoClave(QStringLiteral("NumeroOrden"));
    resize(900, 360);
    FormCreate();
}

void TfCCOMVENC::FiltrarPagos()
{
    TContextoDatos* contexto = ContextoDatos();
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!contexto || !c)
        return;
    // Another accounting company's instalments are in its own database.
    if (EmpresaContable > 0 && EmpresaContable != contexto->CodigoEmpresaActual()) {
        fw::dataset::MejorEsfuerzo("Cerrar los vencimientos antes de cambiar de empresa", [&] { Table1->Close(); });
        Table1->SetDatabaseName(QStringLiteral("?") + TContextoDatos::DatabaseNameEmpresa(EmpresaContable));
        if (!contexto->AperturaTablaOK(Table1))
            return;
    }
    fEjercicio = 0;
    fNumeroEfecto = 0;
    c->ReadRows(QStringLiteral("SELECT Ejercicio, NumeroDocumento FROM FACTURAC WHERE CodigoProveedor = ? "
                               "AND NumeroFactura = ?"),
                {static_cast<int>(compras::Numero(CodigoProveedor)), NumeroFactura}, 2, [&](const QVariant* v) {
                    fEjercicio = static_cast<int>(compras::Numero(v[0]));
                    fNumeroEfecto = static_cast<int>(compras::Numero(v[1]));
                });
    Table1->SetRange({fEjercicio, fNumeroEfecto}, {fEjercicio, fNumeroEfecto});
}

bool TfCCOMVENC::EsColumnaClave(int Columna) const
{
    return Columna >= 0 && Columna < 3;
}

void TfCCOMVENC::CompletarNuevoRegistro()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return;
    bool hallada = false;
    QVariantList factura;
    c->ReadRows(QStringLiteral("SELECT Ejercicio, NumeroDocumento, CodigoProveedor, Fecha, CodigoFPago, "
                               "CodigoEntidad, CodigoSucursal, DigitosControl, NumeroCuenta, CodigoSWIFT, CodigoIBAN, "
                               "CodigoMoneda, Cambio FROM FACTURAC WHERE CodigoProveedor = ? AND NumeroFactura = ?"),
                {static_cast<int>(compras::Numero(CodigoProveedor)), NumeroFactura}, 13, [&](const QVariant* v) {
                    hallada = true;
                    for (int i = 0; i < 13; ++i)
                        factura << v[i];
                });
    if (!hallada)
        fw::dataset::Abort();
    const auto campo = [&](const char* Nombre) { return Table1->FieldByName(QLatin1String(Nombre)); };
    campo("Ejercicio")->SetAsInteger(static_cast<int>(compras::Numero(factura[0])));
    campo("NumeroEfecto")->SetAsInteger(static_cast<int>(compras::Numero(factura[1])));
    const QDateTime fecha = compras::Fecha(factura[3]);
    if (fecha.isValid())
        campo("FechaFactura")->SetAsDateTime(fecha);
    campo("CodigoFPago")->SetAsInteger(static_cast<int>(compras::Numero(factura[4])));
    const char* banco[] = {"CodigoEntidad", "CodigoSucursal", "DigitosControl", "NumeroCuenta", "CodigoSWIFT",
                           "CodigoIBAN"};
    for (int i = 0; i < 6; ++i)
        campo(banco[i])->SetAsString(factura[5 + i].toString());
    campo("CodigoMoneda")->SetAsInteger(static_cast<int>(compras::Numero(factura[11])));
    campo("Cambio")->SetAsFloat(compras::Numero(factura[12]));
    // The supplier's account and paying bank; an account the chart lacks
    // stops the new row.
    QString cuenta;
    int bancoPago = 0;
    hallada = false;
    c->ReadRows(QStringLiteral("SELECT CuentaContable, CodigoBancoPago FROM PROVEEDR WHERE Codigo = ?"),
                {static_cast<int>(compras::Numero(factura[2]))}, 2, [&](const QVariant* v) {
                    hallada = true;
                    cuenta = v[0].toString().trimmed();
                    bancoPago = static_cast<int>(compras::Numero(v[1]));
                });
    if (!hallada)
        fw::dataset::Abort();
    QString prefijo;
    if (TContextoDatos* contexto = ContextoDatos();
        contexto && EmpresaContable > 0 && EmpresaContable != contexto->CodigoEmpresaActual())
        prefijo = TContextoDatos::DatabaseNameEmpresa(EmpresaContable) + u'.';
    const bool existe =
        compras::Primero(*c, QStringLiteral("SELECT Codigo FROM ") + prefijo + QStringLiteral("CUENTA WHERE Codigo = ?"),
                         {cuenta})
            .isValid();
    if (!existe) {
        MensajeAviso(QStringLiteral("¡El proveedor no tiene asignada la cuenta contable!"));
        fw::dataset::Abort();
    }
    campo("CodigoCuenta")->SetAsString(cuenta);
    campo("CodigoBanco")->SetAsInteger(bancoPago);
    campo("Situacion")->SetAsString(QStringLiteral("Iniciativa Propia"));
    const QVariant maximo = compras::Primero(
        *c, QStringLiteral("SELECT MAX(NumeroOrden) FROM ") + prefijo + QStringLiteral("PAGO WHERE Ejercicio = ? AND NumeroEfecto = ?"),
        {fEjercicio, fNumeroEfecto});
    campo("NumeroOrden")->SetAsInteger(static_cast<int>(compras::Numero(maximo)) + 1);
}

bool TfCCOMVENC::ValidarDatos(int Columna)
{
    const TDataSetState estado = Table1->State();
    if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
        return true;
    if (Table1->FieldByName(QStringLiteral("NumeroOrden"))->IsNull() || ActiveControl() == pbCancelar)
        return true;
    const fw::dataset::TField* dejado = Columna >= 0 ? DBGrid1->CampoDeColumna(Columna) : nullptr;
    const auto toca = [&](const char* Nombre) {
        return !dejado || dejado->FieldName().compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    if (toca("FechaVencimiento") && !Table1->FieldByName(QStringLiteral("FechaVencimiento"))->AsDateTime().isValid()) {
        MensajeAviso(QStringLiteral("¡ Debe introducir la fecha vencimiento !"));
        return false;
    }
    if (toca("Importe") && Table1->FieldByName(QStringLiteral("Importe"))->AsFloat() == 0) {
        MensajeAviso(QStringLiteral("¡ El importe no puede ser cero !"));
        return false;
    }
    if (toca("Situacion") && !kSituaciones.contains(Table1->FieldByName(QStringLiteral("Situacion"))->AsString())) {
        MensajeAviso(QStringLiteral("El dato introducido en el campo Situacion es incorrecto"));
        return false;
    }
    return true;
}
