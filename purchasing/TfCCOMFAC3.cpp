// The invoicing of goods receipts: the questions, the invoice with its book
// entry, marks and due dates in one transaction.
#include "purchasing/TfCCOMFAC3.h"

#include "accounting/TMDContabilidad.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"

namespace tfCCOMFAC3 {

const QString kFacturacionNoCompletada = QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
const QString kFacturaNoActualizada = QStringLiteral("¡No ha sido posible actualizar la factura!. Motivo: ");
// A book number another user takes meanwhile is drawn again, this often.
constexpr int kIntentosNumero = 20;

QString TextoFac3(const QVariant& Valor)
{
    return Valor.isValid() && !Valor.isNull() ? Valor.toString().trimmed() : QString();
}

QVariant FechaFac3(const QDateTime& Fecha)
{
    return Fecha.isValid() ? QVariant(Fecha) : QVariant();
}

// The supplier's data the invoice copies, with the receipt's terms.
struct TCabeceraFac3 {
    int CodigoFPago = 0;
    QString Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, Pais, CIF;
    QString CodigoEntidad, CodigoSucursal, DigitosControl, NumeroCuenta, CodigoSWIFT, CodigoIBAN;
    QDateTime FechaOperacion;
};

bool EsOrigenIntrastat(const QString& Origen)
{
    return Origen == QLatin1String("Intracomunitario") || Origen == QLatin1String("Inversion SP")
           || Origen == QLatin1String("Intracomunitario SP");
}

} // namespace tfCCOMFAC3

using namespace tfCCOMFAC3;
using fw::funciones::TLineaFacturaCompra;
using fw::funciones::TTotalesFacturaCompra;

TfCCOMFAC3::TfCCOMFAC3(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fCCOMFAC3"));
}

QString TfCCOMFAC3::FacturacionAutomatica(int NumeroRegistro)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return QString();
    int proveedor = 0;
    bool hallada = false;
    c->ReadRows(QStringLiteral("SELECT CodigoProveedor FROM ENTRADA WHERE NumeroRegistro = ?"), {NumeroRegistro}, 1,
                [&](const QVariant* v) {
                    hallada = true;
                    proveedor = static_cast<int>(compras::Numero(v[0]));
                });
    if (!hallada)
        return QString();
    TFacturaSeleccion factura;
    factura.CodigoProveedor = proveedor;
    factura.Registros << NumeroRegistro;
    c->ReadRows(QStringLiteral("SELECT Linea FROM LENTRADA WHERE NumeroRegistro = ? "
                               "AND COALESCE(NumeroFactura, '') = '' ORDER BY Linea"),
                {NumeroRegistro}, 1, [&](const QVariant* v) {
                    factura.Lineas.append({NumeroRegistro, static_cast<int>(compras::Numero(v[0]))});
                });
    // Nothing to invoice: told before any question.
    if (factura.Lineas.isEmpty()) {
        MensajeAviso(QStringLiteral("¡La entrada no tiene líneas pendientes de facturar!"));
        return QString();
    }
    QString numero;
    MensajePedirDato(QStringLiteral("Introduzca el Número de Factura del Proveedor:"), numero);
    numero = numero.trimmed();
    // The number must fit its column.
    if (numero.isEmpty() || numero.size() > 60) {
        MensajeAviso(QStringLiteral("Número de Factura Incorrecto"));
        return QString();
    }
    QString fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    MensajePedirDato(QStringLiteral("Introduzca la Fecha de Factura del Proveedor:"), fecha);
    if (!ValidarFecha(fecha.trimmed(), QStringLiteral("Fecha Factura"))) {
        MensajeAviso(QStringLiteral("Fecha de Factura Incorrecta"));
        return QString();
    }
    factura.NumeroFactura = numero;
    PorcentajeRetencionIRPF = compras::Numero(compras::Primero(
        *c, QStringLiteral("SELECT PorcentajeRetencionIRPF FROM PROVEEDR WHERE Codigo = ?"), {proveedor}));
    EmpresaContable = ContextoDatos() ? ContextoDatos()->CodigoEmpresaActual() : 0;
    FechaFactura = QDateTime(TextoAFechaHoraDef(fecha.trimmed()).date(), QTime(0, 0));
    ElEjercicio = MDContabilidad ? MDContabilidad->GetEjercicio(FechaFactura) : FechaFactura.date().year();
    NumeroDocumentoContable = QStringLiteral("Auto");
    Origen = TextoFac3(compras::Primero(*c, QStringLiteral("SELECT Origen FROM PROVEEDR WHERE Codigo = ?"), {proveedor}));
    if (Origen.isEmpty())
        Origen = QStringLiteral("Nacional");
    OrigenImputacion = QStringLiteral("Compra");
    Anticipo = false;
    return ActualizarFacturas({factura}) ? numero : QString();
}

bool TfCCOMFAC3::ActualizarFacturas(const QList<TFacturaSeleccion>& Facturas)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return false;
    // The accounting company's tables, reachable (and made when missing)
    // before any transaction starts.
    QString prefijo;
    if (!TMDContabilidad::PrepararEmpresaContable(
            *c, EmpresaContable,
            {QStringLiteral("RECIBIDA"), QStringLiteral("PAGO"), QStringLiteral("COBRO"), QStringLiteral("INTRSTAT"),
             QStringLiteral("MERCNCIA"), QStringLiteral("PARACONT"), QStringLiteral("CUENTA")},
            prefijo)) {
        MensajeAviso(kFacturaNoActualizada + c->LastError().Text);
        return false;
    }
    for (const TFacturaSeleccion& factura : Facturas) {
        if (!c->BeginTransaction()) {
            MensajeAviso(kFacturaNoActualizada + c->LastError().Text);
            MensajeAviso(kFacturacionNoCompletada);
            return false;
        }
        QString motivo;
        const bool hecha = ActualizarFactura(*c, prefijo, factura, motivo);
        if (hecha && c->Commit()) {
            MensajeInformacion(QStringLiteral("¡El número de documento de factura recibida asignado en contabilidad es: ")
                               + QString::number(fUltimoNumeroDocumento) + QStringLiteral("!"));
            continue;
        }
        if (hecha)
            motivo = kFacturaNoActualizada + c->LastError().Text;
        fw::dataset::MejorEsfuerzo("Deshacer la factura a medias", [&] { c->Rollback(); });
        if (!motivo.isEmpty())
            MensajeAviso(motivo);
        MensajeAviso(kFacturacionNoCompletada);
        return false;
    }
    return true;
}

bool TfCCOMFAC3::ActualizarFactura(fw::db::TDbConnection& C, const QString& Prefijo, const TFacturaSeleccion& F,
                                   QString& Motivo)
{
    const auto fallo = [&](const fw::db::TDbResult& r) {
        const QString sistema = fw::db::TextoSistemaErrorMotor(r.Error);
        Motivo = kFacturaNoActualizada + (sistema.isEmpty() ? r.Error.Text : sistema);
        return false;
    };
    // The totals first: an invoice they refuse writes nothing.
    TTotalesFacturaCompra t;
    fw::db::TDbError error;
    if (!fw::funciones::fnTalven_CalculaTotalesFacturaCompra(C, F.Registros, F.Lineas, F.CodigoProveedor, Origen, t,
                                                             &error)) {
        Motivo = error.Text.startsWith(u'¡') ? error.Text : kFacturaNoActualizada + error.Text;
        return false;
    }
    if (t.BasesInsuficientes)
        MensajeAviso(QStringLiteral("¡ No hay suficientes bases para registrar el documento !"));

    const QString cuenta = TextoFac3(
        compras::Primero(C, QStringLiteral("SELECT CuentaContable FROM PROVEEDR WHERE Codigo = ?"), {F.CodigoProveedor}));
    if (cuenta.isEmpty())
        MensajeAviso(QStringLiteral("¡El proveedor ") + QString::number(F.CodigoProveedor)
                     + QStringLiteral(" no tiene cuenta contable asignada!. ")
                     + QStringLiteral("Recuerde hacerlo antes de realizar el enlace contable."));
    QString ivaCaja = QStringLiteral("NO");
    if (Origen == QLatin1String("Nacional")) {
        const QString regimen = TextoFac3(compras::Primero(
            C, QStringLiteral("SELECT RegimenIva FROM ") + Prefijo + QStringLiteral("PARACONT ORDER BY IdRegistro"), {}));
        if (regimen == QLatin1String("Iva de Caja")
            || TextoFac3(compras::Primero(C, QStringLiteral("SELECT HaceIvaCaja FROM ") + Prefijo
                                             + QStringLiteral("CUENTA WHERE Codigo = ?"),
                                      {cuenta}))
                   == QLatin1String("SI"))
            ivaCaja = QStringLiteral("SI");
    }
    QString imputacion = OrigenImputacion;
    if (imputacion == QLatin1String("S/Cuenta")) {
        imputacion = TextoFac3(compras::Primero(
            C, QStringLiteral("SELECT TipoFuncion FROM ") + Prefijo + QStringLiteral("CUENTA WHERE Codigo = ?"), {cuenta}));
        if (!QStringList{"Compra", "Inversion", "Gasto", "Gasto No Deducible"}.contains(imputacion))
            imputacion = QStringLiteral("Compra");
    }

    // The supplier's data and the last receipt's terms; the operation's
    // date is the latest receipt's.
    TCabeceraFac3 cab;
    bool hallada = false;
    for (const int registro : F.Registros) {
        C.ReadRows(QStringLiteral("SELECT E.CodigoFPago, E.Fecha, P.Nombre, P.RazonSocial, P.Direccion, "
                                  "P.CodigoPostal, P.Poblacion, P.Provincia, P.Pais, P.CIF, P.CodigoEntidad, "
                                  "P.CodigoSucursal, P.DigitosControl, P.NumeroCuenta, P.CodigoSWIFT, P.CodigoIBAN "
                                  "FROM ENTRADA E INNER JOIN PROVEEDR P ON P.Codigo = E.CodigoProveedor "
                                  "WHERE E.NumeroRegistro = ?"),
                   {registro}, 16, [&](const QVariant* v) {
                       hallada = true;
                       cab.CodigoFPago = static_cast<int>(compras::Numero(v[0]));
                       const QDateTime fecha = compras::Fecha(v[1]);
                       if (fecha.isValid() && (!cab.FechaOperacion.isValid() || cab.FechaOperacion < fecha))
                           cab.FechaOperacion = fecha;
                       QString* campos[] = {&cab.Nombre,         &cab.RazonSocial,    &cab.Direccion,
                                            &cab.CodigoPostal,   &cab.Poblacion,      &cab.Provincia,
                                            &cab.Pais,           &cab.CIF,            &cab.CodigoEntidad,
                                            &cab.CodigoSucursal, &cab.DigitosControl, &cab.NumeroCuenta,
                                            &cab.CodigoSWIFT,    &cab.CodigoIBAN};
                       for (int i = 0; i < 14; ++i)
                           *campos[i] = TextoFac3(v[i + 2]);
                   });
    }
    if (!hallada) {
        Motivo = kFacturaNoActualizada + QStringLiteral("no existe el registro de entrada");
        return false;
    }
    if (!cab.FechaOperacion.isValid())
        cab.FechaOperacion = FechaFactura;

    const fw::funciones::TTotalesCompra& x = t.Totales;
    const int decimales = compras::DecimalesMoneda(C, t.CodigoMoneda, TModuloDatos::DecimalesMonedaBase);
    const double bases = static_cast<double>(static_cast<long double>(x.BaseImponibleIVA[0]) + x.BaseImponibleIVA[1]
                                             + x.BaseImponibleIVA[2]);
    const double retencion = RedondearDecimales(decimales, static_cast<long double>(bases) * PorcentajeRetencionIRPF / 100.0L);

    // The book number: drawn under the book's lock for the rest of the
    // transaction, and drawn again when another user's number is met.
    const bool automatico = NumeroDocumentoContable == QLatin1String("Auto");
    if (automatico) {
        const fw::db::TDbResult bloqueo =
            C.LockKeyInTransaction(QStringLiteral("RECIBIDA"), Prefijo + QString::number(ElEjercicio));
        if (!bloqueo.Ok())
            return fallo(bloqueo);
    }
    const QString anticipo = Anticipo ? QStringLiteral("SI") : QStringLiteral("NO");
    // Each base once more in the column of the purchase's nature.
    const bool compra = !QStringList{"Inversion", "Gasto", "Gasto No Deducible"}.contains(imputacion);
    QVariantList libro;
    for (int i = 0; i < 3; ++i) {
        const double b = x.BaseImponibleIVA[i];
        libro << b << x.PorcentajeIVA[i] << x.ImporteIVA[i] << x.ImporteRgo[i]
              << (compra ? b : 0.0) << (imputacion == QLatin1String("Inversion") ? b : 0.0)
              << (imputacion == QLatin1String("Gasto") ? b : 0.0)
              << (imputacion == QLatin1String("Gasto No Deducible") ? b : 0.0);
    }
    int numero = 0;
    for (int intento = 0;; ++intento) {
        numero = automatico ? TMDContabilidad::SiguienteDocumentoCompras(C, Prefijo, ElEjercicio, QString())
                            : static_cast<int>(TextoAFloatDef(NumeroDocumentoContable));
        if (numero <= 0) {
            Motivo = kFacturaNoActualizada + QStringLiteral("no se ha podido obtener el número de documento");
            return false;
        }
        QVariantList valores{ElEjercicio, numero,        FechaFac3(FechaFactura), FechaFac3(cab.FechaOperacion),
                             F.NumeroFactura, cuenta,    Origen,                    ivaCaja,
                             anticipo,      t.CodigoMoneda, t.Cambio,               t.ImporteAnticipo,
                             cab.Nombre.left(40), cab.CIF, cab.CodigoPostal};
        valores << libro;
        const fw::db::TDbResult r = C.Exec(
            QStringLiteral("INSERT INTO ") + Prefijo
                + QStringLiteral(
                    "RECIBIDA (Ejercicio, NumeroDocumento, Fecha, FechaOperacion, NumeroFactura, CodigoCuenta, Origen, "
                    "IvaCaja, Anticipo, CodigoMoneda, Cambio, ImporteAnticipo, Nombre, CIF, CodigoPostal, "
                    "BaseImponible1, PorcentajeIVA1, ImporteIVA1, ImporteRgo1, BaseCompras1, BaseInversiones1, "
                    "BaseDeducible1, BaseNoDeducible1, "
                    "BaseImponible2, PorcentajeIVA2, ImporteIVA2, ImporteRgo2, BaseCompras2, BaseInversiones2, "
                    "BaseDeducible2, BaseNoDeducible2, "
                    "BaseImponible3, PorcentajeIVA3, ImporteIVA3, ImporteRgo3, BaseCompras3, BaseInversiones3, "
                    "BaseDeducible3, BaseNoDeducible3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            valores);
        if (r.Ok())
            break;
        if (!automatico || r.Error.Class != fw::db::TDbErrorClass::KeyViolation || intento + 1 >= kIntentosNumero)
            return fallo(r);
    }

    // The invoice.
    QVariantList valores{F.CodigoProveedor,
                         F.NumeroFactura,
                         FechaFac3(FechaFactura),
                         cab.CodigoFPago,
                         t.CodigoMoneda,
                         t.Cambio,
                         cab.Nombre,
                         cab.RazonSocial,
                         cab.Direccion,
                         cab.CodigoPostal,
                         cab.Poblacion,
                         cab.Provincia,
                         cab.Pais,
                         cab.CIF,
                         Origen,
                         cab.CodigoEntidad,
                         cab.CodigoSucursal,
                         cab.DigitosControl,
                         cab.NumeroCuenta,
                         cab.CodigoIBAN,
                         cab.CodigoSWIFT,
                         x.Subtotal,
                         t.DtoComercial,
                         t.DtoEspecial,
                         t.DtoPPago,
                         x.ImporteDtoComercial,
                         x.ImporteDtoEspecial,
                         x.ImporteDtoPPago,
                         t.RgoFinanciacion,
                         x.ImporteRgoFinanciacion,
                         x.ImporteEmbalaje,
                         x.ImportePortes,
                         t.PorcentajeIVAPortes,
                         t.PorcentajeRgoPortes,
                         t.ImporteAnticipo};
    for (int i = 0; i < 3; ++i)
        valores << x.BaseImponibleIVA[i] << x.PorcentajeIVA[i] << x.ImporteIVA[i] << x.PorcentajeRgo[i]
                << x.ImporteRgo[i];
    valores << x.Total << PorcentajeRetencionIRPF << retencion << QStringLiteral("NO") << ElEjercicio << numero
            << EmpresaContable << imputacion << anticipo;
    const fw::db::TDbResult insertada = C.Exec(
        QStringLiteral(
            "INSERT INTO FACTURAC (CodigoProveedor, NumeroFactura, Fecha, CodigoFPago, CodigoMoneda, Cambio, Nombre, "
            "RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, Pais, CIF, Origen, CodigoEntidad, "
            "CodigoSucursal, DigitosControl, NumeroCuenta, CodigoIBAN, CodigoSWIFT, ImporteBruto, DtoComercial, "
            "DtoEspecial, DtoPPago, ImporteDtoComercial, ImporteDtoEspecial, ImporteDtoPPago, RgoFinanciacion, "
            "ImporteRgoFinanciacion, ImporteEmbalaje, ImportePortes, PorcentajeIVAPortes, PorcentajeRgoPortes, "
            "ImporteAnticipo, BaseImponible1, PorcentajeIVA1, ImporteIVA1, PorcentajeRgo1, ImporteRgo1, "
            "BaseImponible2, PorcentajeIVA2, ImporteIVA2, PorcentajeRgo2, ImporteRgo2, BaseImponible3, "
            "PorcentajeIVA3, ImporteIVA3, PorcentajeRgo3, ImporteRgo3, TotalFactura, PorcentajeRetencionIRPF, "
            "ImporteRetencionIRPF, Contabilizada, Ejercicio, NumeroDocumento, EmpresaContable, OrigenImputacion, "
            "Anticipo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        valores);
    if (!insertada.Ok()) {
        const QString sistema = fw::db::TextoSistemaErrorMotor(insertada.Error);
        Motivo = QStringLiteral("¡ La factura ") + F.NumeroFactura + QStringLiteral(" no ha podido ser grabada !")
                 + (sistema.isEmpty() ? QString() : QStringLiteral("\r\n") + sistema);
        return false;
    }

    // The lines, marked with the invoice; one that another user invoiced
    // meanwhile stops the invoice.
    for (const TLineaFacturaCompra& l : F.Lineas) {
        const fw::db::TDbResult r =
            C.Exec(QStringLiteral("UPDATE LENTRADA SET CodigoProveedor = ?, NumeroFactura = ? WHERE NumeroRegistro = ? "
                                  "AND Linea = ? AND COALESCE(NumeroFactura, '') = ''"),
                   {F.CodigoProveedor, F.NumeroFactura, l.NumeroRegistro, l.Linea});
        if (!r.Ok() || r.RowsAffected != 1) {
            Motivo = QStringLiteral("¡La entrada ") + QString::number(l.NumeroRegistro)
                     + QStringLiteral(" no ha podido ser marcada con la factura ") + F.NumeroFactura
                     + QStringLiteral("!. ") + (r.Ok() ? QString() : r.Error.Text);
            return false;
        }
    }

    // The due dates, within this transaction (their own failure is told).
    if (!MDCompras || !MDCompras->CalcularVencimientosFactura(ElEjercicio, numero, EmpresaContable))
        return false;

    if (TextoFac3(compras::Primero(C, QStringLiteral("SELECT IntrastatActivado FROM PARAGENE ORDER BY IdRegistro"),
                                        {}))
            == QLatin1String("SI")
        && EsOrigenIntrastat(Origen) && !GenerarPartidasIntrastat(C, Prefijo, F, t, Motivo))
        return false;
    fUltimoNumeroDocumento = numero;
    return true;
}
