// The invoicing of goods receipts: the questions, then the run's invoices
// with their book entries, marks and due dates in one transaction, each
// kind of row written a few statements for the whole run.
#include "purchasing/TfCCOMFAC3.h"

#include "accounting/TMDContabilidad.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tfCCOMFAC3 {

// Turns receipt lines not yet invoiced into supplier invoices. FacturacionAutomatica asks for
// number and date, sets the members that hold the run's terms and calls ActualizarFacturas, which
// relies on those members being set. PrepararFacturas then builds the rows in memory, before a
// transaction exists. EscribirFacturas writes the book entries, the invoices, the marks on the
// receipt lines, the due dates and the Intrastat items inside one transaction, and a failure in
// any of these steps rolls back the whole of it.
const QString kFacturacionNoCompletada = QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
const QString kFacturaNoActualizada = QStringLiteral("¡No ha sido posible actualizar la factura!. Motivo: ");
// The receipts, and their lines, one statement marks at most.
constexpr qsizetype kEntradasMarca = 64;
constexpr qsizetype kLineasMarca = 1024;

// A receipt line as one number, as the marking statement computes it
// (a line number fits in 16 bits, whatever its sign).
qint64 ClaveLineaFac3(int Registro, int Linea)
{
    return static_cast<qint64>(Registro) * 65536 + Linea;
}

QString TextoFac3(const QVariant& Valor)
{
    // Absent, null and blank values all become an empty text, so callers need a single isEmpty
    // test.
    return Valor.isValid() && !Valor.isNull() ? Valor.toString().trimmed() : QString();
}

QVariant FechaFac3(const QDateTime& Fecha)
{
    // An invalid date becomes an empty value, so no false date is put in the row.
    return Fecha.isValid() ? QVariant(Fecha) : QVariant();
}

// The supplier's data the invoice copies, with the receipt's terms.
struct TCabeceraFac3 {
    int CodigoFPago = 0;
    QString Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, Pais, CIF;
    QString CodigoEntidad, CodigoSucursal, DigitosControl, NumeroCuenta, CodigoSWIFT, CodigoIBAN;
    QDateTime FechaOperacion;
};

// The comparison is exact. EscribirFacturas uses it to decide whether Intrastat items are
// generated, and an origin such as Nacional produces none.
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
    // No controls are created: the questions and notices go through the message helpers, and the
    // object serves to hold the data of a run.
    setObjectName(QStringLiteral("fCCOMFAC3"));
}

// Invoices the pending lines of one receipt. Returns the supplier's invoice number when the run is
// complete, and an empty text when the receipt does not exist, has nothing pending, the user gives
// up or the run fails.
QString TfCCOMFAC3::FacturacionAutomatica(int NumeroRegistro)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return QString();
    int proveedor = 0;
    bool hallada = false;
    c->ReadRows(QStringLiteral("SELECT CodigoProveedor FROM ENTRADA WHERE NumeroRegistro = ?"), {NumeroRegistro}, 1,
                [&](const QVariant* v) {
                    // The flag tells a receipt that does not exist from one whose supplier reads
                    // as 0.
                    hallada = true;
                    proveedor = static_cast<int>(compras::Numero(v[0]));
                });
    if (!hallada)
        return QString();
    TFacturaSeleccion factura;
    factura.CodigoProveedor = proveedor;
    factura.Registros << NumeroRegistro;
    // The same test of an empty NumeroFactura is repeated when the lines are marked, which is how
    // a line invoiced while the questions were open is noticed.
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
    // A date that is no date is asked for again (the check has said why),
    // proposing what was typed: the number typed stays. Only an empty
    // answer, the question cancelled, ends the invoicing.
    QString fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (;;) {
        MensajePedirDato(QStringLiteral("Introduzca la Fecha de Factura del Proveedor:"), fecha);
        if (fecha.trimmed().isEmpty()) {
            MensajeAviso(QStringLiteral("Fecha de Factura Incorrecta"));
            return QString();
        }
        if (ValidarFecha(fecha.trimmed(), QStringLiteral("Fecha Factura")))
            break;
    }
    factura.NumeroFactura = numero;
    // From here on the members of the run are filled. PrepararFacturas and EscribirFacturas read
    // them instead of taking them as arguments, so they must be complete before ActualizarFacturas
    // is called.
    PorcentajeRetencionIRPF = compras::Numero(compras::Primero(
        *c, QStringLiteral("SELECT PorcentajeRetencionIRPF FROM PROVEEDR WHERE Codigo = ?"), {proveedor}));
    EmpresaContable = ContextoDatos() ? ContextoDatos()->CodigoEmpresaActual() : 0;
    // The time is set to midnight, so invoices of one day carry the same value.
    FechaFactura = QDateTime(TextoAFechaHoraDef(fecha.trimmed()).date(), QTime(0, 0));
    // The accounting module decides which year the date belongs to; the calendar year stands in
    // when the module is absent. The year is part of the book entry, the numbering lock and the
    // due dates.
    ElEjercicio = MDContabilidad ? MDContabilidad->GetEjercicio(FechaFactura) : FechaFactura.date().year();
    // This word selects the branch of EscribirFacturas that draws numbers from the book.
    NumeroDocumentoContable = QStringLiteral("Auto");
    Origen = TextoFac3(compras::Primero(*c, QStringLiteral("SELECT Origen FROM PROVEEDR WHERE Codigo = ?"), {proveedor}));
    // The default matters beyond the text stored: Nacional is the origin for which
    // PrepararFacturas looks into cash VAT.
    if (Origen.isEmpty())
        Origen = QStringLiteral("Nacional");
    // With a fixed nature the supplier's account is not consulted for it, and the bases go to the
    // purchases columns of the book.
    OrigenImputacion = QStringLiteral("Compra");
    Anticipo = false;
    return ActualizarFacturas({factura}) ? numero : QString();
}

// Returns true when all the invoices asked for were written. False does not mean that nothing was:
// when preparation stops partway, the invoices before that point are still committed and
// fUltimoNumeroDocumento is updated.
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
    // Shows the reason, when there is one, and then the general notice. It returns false so that
    // each failing exit can be a single return. An empty reason means the user has already been
    // told.
    const auto noCompletada = [](const QString& Motivo) {
        if (!Motivo.isEmpty())
            MensajeAviso(Motivo);
        MensajeAviso(kFacturacionNoCompletada);
        return false;
    };
    // Every invoice made ready first, from what the run reads once; one
    // that cannot be made stops the run there (those before it are
    // written).
    QString parada;
    QList<TFacturaPreparada> preparadas;
    // False means that a shared read failed and nothing can be written. True with a text in parada
    // means that one invoice was refused: if it is the third of five, the first two go on to be
    // written and the reason is shown after them.
    if (!PrepararFacturas(*c, prefijo, Facturas, preparadas, parada))
        return noCompletada(parada);
    if (preparadas.isEmpty())
        return noCompletada(parada);
    if (!c->BeginTransaction())
        return noCompletada(kFacturaNoActualizada + c->LastError().Text);
    QString motivo;
    const bool hechas = EscribirFacturas(*c, prefijo, preparadas, motivo);
    // The numbers are announced after the commit, since before it they could still be undone.
    if (hechas && c->Commit()) {
        for (const TFacturaPreparada& f : std::as_const(preparadas))
            MensajeInformacion(QStringLiteral("¡El número de documento de factura recibida asignado en contabilidad es: ")
                               + QString::number(f.NumeroDocumento) + QStringLiteral("!"));
        fUltimoNumeroDocumento = preparadas.constLast().NumeroDocumento;
        // When preparation stopped early, this shows why and returns false although the invoices
        // above are already saved.
        return parada.isEmpty() || noCompletada(parada);
    }
    // Reaching this point with the writing done means that the commit failed. Its error is copied
    // before the rollback, which uses the same connection and could replace it.
    if (hechas)
        motivo = kFacturaNoActualizada + c->LastError().Text;
    fw::dataset::MejorEsfuerzo("Deshacer la facturación a medias", [&] { c->Rollback(); });
    return noCompletada(motivo);
}

// Builds in Preparadas the book row and the invoice row of each invoice, in the order of Facturas,
// and writes nothing. It reads the module's members for date, year, origin and nature, and leaves
// the document number at 0 in both rows.
bool TfCCOMFAC3::PrepararFacturas(fw::db::TDbConnection& C, const QString& Prefijo,
                                  const QList<TFacturaSeleccion>& Facturas, QList<TFacturaPreparada>& Preparadas,
                                  QString& Parada)
{
    // The totals of all the invoices, their receipts read together.
    QList<fw::funciones::TFacturaCompraTotales> totales;
    QList<int> registros;
    // The entries of totales follow Facturas one to one; the loop further down pairs them by
    // index.
    for (const TFacturaSeleccion& f : Facturas) {
        fw::funciones::TFacturaCompraTotales t;
        t.Registros = f.Registros;
        t.Lineas = f.Lineas;
        t.CodigoProveedor = f.CodigoProveedor;
        totales << t;
        registros << f.Registros;
    }
    fw::db::TDbError error;
    // A false result here is a failure of the whole calculation. An invoice refused on its own
    // comes back in its entry, through Correctos, and is handled in its turn.
    if (!fw::funciones::CalculaTotalesFacturasCompra(C, totales, Origen, &error)) {
        Parada = kFacturaNoActualizada + error.Text;
        return false;
    }
    // Each receipt's terms and date with its supplier's data.
    std::sort(registros.begin(), registros.end());
    // std::unique removes neighbours only, hence the sort before it: 7, 3, 7 becomes 3, 7, 7 and
    // then 3, 7. Each receipt is asked for once even if several invoices share it.
    registros.erase(std::unique(registros.begin(), registros.end()), registros.end());
    struct TEntradaFac3 {
        int CodigoFPago = 0;
        QDateTime Fecha;
        // Holds the supplier's columns, from Nombre to CodigoIBAN, in the order of the SELECT.
        // They start at the fourth column read, and the list of pointers used to copy them into
        // the header must keep the same order.
        QString Datos[14];
    };
    QHash<int, TEntradaFac3> entradas;
    // Receipts of one day come together: a date is read from its text once.
    QVariant textoFecha;
    QDateTime fecha;
    const bool leidas = compras::PorListas(registros, [&](const QString& lista, const QVariantList& valores) {
        // The inner join leaves out a receipt whose supplier does not exist; further down it
        // counts as a receipt not found.
        return C.ReadRows(QStringLiteral("SELECT E.NumeroRegistro, E.CodigoFPago, E.Fecha, P.Nombre, P.RazonSocial, "
                                         "P.Direccion, P.CodigoPostal, P.Poblacion, P.Provincia, P.Pais, P.CIF, "
                                         "P.CodigoEntidad, P.CodigoSucursal, P.DigitosControl, P.NumeroCuenta, "
                                         "P.CodigoSWIFT, P.CodigoIBAN FROM ENTRADA E INNER JOIN PROVEEDR P "
                                         "ON P.Codigo = E.CodigoProveedor WHERE E.NumeroRegistro IN (")
                              + lista + u')',
                          valores, 17, [&](const QVariant* v) {
                              TEntradaFac3& e = entradas[static_cast<int>(compras::Numero(v[0]))];
                              e.CodigoFPago = static_cast<int>(compras::Numero(v[1]));
                              if (!textoFecha.isValid() || v[2] != textoFecha) {
                                  textoFecha = v[2];
                                  fecha = compras::Fecha(v[2]);
                              }
                              e.Fecha = fecha;
                              for (int i = 0; i < 14; ++i)
                                  e.Datos[i] = TextoFac3(v[i + 3]);
                          });
    });
    if (!leidas) {
        Parada = kFacturaNoActualizada + C.LastError().Text;
        return false;
    }
    // The supplier's account and what follows from it, once a supplier.
    struct TProveedorFac3 {
        QString Cuenta, IvaCaja, Imputacion;
    };
    // These caches save repeated reads within the run: account, cash VAT and nature by supplier,
    // and decimals by currency. The VAT regime belongs to the company and is read at most once.
    QHash<int, TProveedorFac3> proveedores;
    QString regimen;
    bool regimenLeido = false;
    QHash<int, int> decimales;
    const QStringList imputaciones{"Compra", "Inversion", "Gasto", "Gasto No Deducible"};
    const QString anticipo = Anticipo ? QStringLiteral("SI") : QStringLiteral("NO");

    for (qsizetype k = 0; k < Facturas.size(); ++k) {
        const TFacturaSeleccion& F = Facturas.at(k);
        const fw::funciones::TFacturaCompraTotales& tt = totales.at(k);
        // Totals refused: this invoice and those after it are not written.
        if (!tt.Correctos) {
            // A text that opens with an exclamation mark is already a full message for the user;
            // another one gets the usual introduction. Returning true keeps the invoices prepared
            // before this one.
            Parada = tt.Error.Text.startsWith(u'¡') ? tt.Error.Text : kFacturaNoActualizada + tt.Error.Text;
            return true;
        }
        const TTotalesFacturaCompra& t = tt.Totales;
        // This is a notice and does not stop the invoice.
        if (t.BasesInsuficientes)
            MensajeAviso(QStringLiteral("¡ No hay suficientes bases para registrar el documento !"));
        auto prov = proveedores.find(F.CodigoProveedor);
        if (prov == proveedores.end()) {
            TProveedorFac3 p;
            p.Cuenta = TextoFac3(compras::Primero(
                C, QStringLiteral("SELECT CuentaContable FROM PROVEEDR WHERE Codigo = ?"), {F.CodigoProveedor}));
            p.IvaCaja = QStringLiteral("NO");
            // A national purchase is under cash VAT when the company's regime says so or the
            // supplier's account does. The account is not read when the regime already settles it.
            // For other origins the answer stays NO.
            if (Origen == QLatin1String("Nacional")) {
                if (!regimenLeido)
                    regimen = TextoFac3(compras::Primero(
                        C, QStringLiteral("SELECT RegimenIva FROM ") + Prefijo + QStringLiteral("PARACONT ORDER BY IdRegistro"),
                        {}));
                // A separate flag is needed because the regime can be read and still be empty.
                regimenLeido = true;
                if (regimen == QLatin1String("Iva de Caja")
                    || TextoFac3(compras::Primero(C, QStringLiteral("SELECT HaceIvaCaja FROM ") + Prefijo
                                                         + QStringLiteral("CUENTA WHERE Codigo = ?"),
                                                  {p.Cuenta}))
                           == QLatin1String("SI"))
                    p.IvaCaja = QStringLiteral("SI");
            }
            p.Imputacion = OrigenImputacion;
            // Here the nature is taken from the supplier's account. A function that is not one of
            // the four known natures falls back to Compra.
            if (p.Imputacion == QLatin1String("S/Cuenta")) {
                p.Imputacion = TextoFac3(compras::Primero(
                    C, QStringLiteral("SELECT TipoFuncion FROM ") + Prefijo + QStringLiteral("CUENTA WHERE Codigo = ?"),
                    {p.Cuenta}));
                if (!imputaciones.contains(p.Imputacion))
                    p.Imputacion = QStringLiteral("Compra");
            }
            prov = proveedores.insert(F.CodigoProveedor, p);
        }
        // These refer to the entry inside the hash. They hold for this turn of the loop, as the
        // next insertion into proveedores can only come in a later one.
        const QString& cuenta = prov->Cuenta;
        const QString& imputacion = prov->Imputacion;
        // A missing account is told but does not stop the run: the book entry is written with an
        // empty account.
        if (cuenta.isEmpty())
            MensajeAviso(QStringLiteral("¡El proveedor ") + QString::number(F.CodigoProveedor)
                         + QStringLiteral(" no tiene cuenta contable asignada!. ")
                         + QStringLiteral("Recuerde hacerlo antes de realizar el enlace contable."));

        // The supplier's data and the last receipt's terms; the operation's
        // date is the latest receipt's.
        TCabeceraFac3 cab;
        bool hallada = false;
        // With receipts dated 10/03 and 05/03, in that order, the operation's date is 10/03 and
        // the payment terms are those of the second. A receipt not found is passed over, and the
        // invoice stops only if none was found.
        for (const int registro : F.Registros) {
            const auto e = entradas.constFind(registro);
            if (e == entradas.cend())
                continue;
            hallada = true;
            cab.CodigoFPago = e->CodigoFPago;
            if (e->Fecha.isValid() && (!cab.FechaOperacion.isValid() || cab.FechaOperacion < e->Fecha))
                cab.FechaOperacion = e->Fecha;
            QString* campos[] = {&cab.Nombre,         &cab.RazonSocial,    &cab.Direccion,    &cab.CodigoPostal,
                                 &cab.Poblacion,      &cab.Provincia,      &cab.Pais,         &cab.CIF,
                                 &cab.CodigoEntidad,  &cab.CodigoSucursal, &cab.DigitosControl, &cab.NumeroCuenta,
                                 &cab.CodigoSWIFT,    &cab.CodigoIBAN};
            for (int i = 0; i < 14; ++i)
                *campos[i] = e->Datos[i];
        }
        if (!hallada) {
            Parada = kFacturaNoActualizada + QStringLiteral("no existe el registro de entrada");
            return true;
        }
        // Without a dated receipt the operation takes the invoice's date, so the column is not
        // left empty for that reason.
        if (!cab.FechaOperacion.isValid())
            cab.FechaOperacion = FechaFactura;

        const fw::funciones::TTotalesCompra& x = t.Totales;
        auto dec = decimales.find(t.CodigoMoneda);
        // The decimals of each currency are looked up once; the withholding below is rounded to
        // them.
        if (dec == decimales.end())
            dec = decimales.insert(t.CodigoMoneda,
                                   compras::DecimalesMoneda(C, t.CodigoMoneda, TModuloDatos::DecimalesMonedaBase));
        const double bases = static_cast<double>(static_cast<long double>(x.BaseImponibleIVA[0])
                                                 + x.BaseImponibleIVA[1] + x.BaseImponibleIVA[2]);
        // Bases of 1000 and 200 with 15 per cent give a withholding of 180. It is stored in its
        // own column, and the invoice total is not reduced by it here.
        const double retencion =
            RedondearDecimales(*dec, static_cast<long double>(bases) * PorcentajeRetencionIRPF / 100.0L);

        TFacturaPreparada p;
        // Points into the caller's list, so Facturas must outlive Preparadas and must not change
        // while the run is being written.
        p.Seleccion = &F;
        p.Totales = t;
        // The book's row (its number first, put in when drawn); each base
        // once more in the column of the purchase's nature.
        const bool compra = !QStringList{"Inversion", "Gasto", "Gasto No Deducible"}.contains(imputacion);
        // The values follow kColumnasLibro: 15 here and eight for each of the three bases, 39 in
        // total. The 0 in second place is the document number, filled in by EscribirFacturas.
        p.Libro = QVariantList{ElEjercicio,      0,          FechaFac3(FechaFactura), FechaFac3(cab.FechaOperacion),
                               F.NumeroFactura,  cuenta,     Origen,                  prov->IvaCaja,
                               anticipo,         t.CodigoMoneda, t.Cambio,            t.ImporteAnticipo,
                               cab.Nombre.left(40), cab.CIF, cab.CodigoPostal};
        // A base of 500 with nature Gasto gives 500 as the base and 500 as the deducible one, with
        // 0 in purchases, investments and non-deducible. Since compra covers whatever the other
        // three do not, a base falls in exactly one of the four columns.
        for (int i = 0; i < 3; ++i) {
            const double b = x.BaseImponibleIVA[i];
            p.Libro << b << x.PorcentajeIVA[i] << x.ImporteIVA[i] << x.ImporteRgo[i] << (compra ? b : 0.0)
                    << (imputacion == QLatin1String("Inversion") ? b : 0.0)
                    << (imputacion == QLatin1String("Gasto") ? b : 0.0)
                    << (imputacion == QLatin1String("Gasto No Deducible") ? b : 0.0);
        }
        // The invoice's row (the book number last but three).
        p.Factura = QVariantList{F.CodigoProveedor,   F.NumeroFactura,   FechaFac3(FechaFactura),
                                 cab.CodigoFPago,     t.CodigoMoneda,    t.Cambio,
                                 cab.Nombre,          cab.RazonSocial,   cab.Direccion,
                                 cab.CodigoPostal,    cab.Poblacion,     cab.Provincia,
                                 cab.Pais,            cab.CIF,           Origen,
                                 cab.CodigoEntidad,   cab.CodigoSucursal, cab.DigitosControl,
                                 cab.NumeroCuenta,    cab.CodigoIBAN,    cab.CodigoSWIFT,
                                 x.Subtotal,          t.DtoComercial,    t.DtoEspecial,
                                 t.DtoPPago,          x.ImporteDtoComercial, x.ImporteDtoEspecial,
                                 x.ImporteDtoPPago,   t.RgoFinanciacion, x.ImporteRgoFinanciacion,
                                 x.ImporteEmbalaje,   x.ImportePortes,   t.PorcentajeIVAPortes,
                                 t.PorcentajeRgoPortes, t.ImporteAnticipo};
        for (int i = 0; i < 3; ++i)
            p.Factura << x.BaseImponibleIVA[i] << x.PorcentajeIVA[i] << x.ImporteIVA[i] << x.PorcentajeRgo[i]
                      << x.ImporteRgo[i];
        // The last nine values complete the 59 of kColumnasFactura. The 0 is the document number,
        // which EscribirFacturas finds by counting from the end, so a column added after it
        // changes that count.
        p.Factura << x.Total << PorcentajeRetencionIRPF << retencion << QStringLiteral("NO") << ElEjercicio << 0
                  << EmpresaContable << imputacion << anticipo;
        Preparadas << p;
    }
    return true;
}

// Must run inside the caller's transaction and leaves the rollback to it. The book comes first
// because the invoices carry its number, and the due dates are calculated from the numbers of
// invoices already inserted. On failure Motivo holds the reason, or stays empty when the step has
// told the user itself.
bool TfCCOMFAC3::EscribirFacturas(fw::db::TDbConnection& C, const QString& Prefijo,
                                  QList<TFacturaPreparada>& Facturas, QString& Motivo)
{
    // The database engine's own message is preferred, and the general error text is used when
    // there is none.
    const auto fallo = [&](const fw::db::TDbResult& r) {
        const QString sistema = fw::db::TextoSistemaErrorMotor(r.Error);
        Motivo = kFacturaNoActualizada + (sistema.isEmpty() ? r.Error.Text : sistema);
        return false;
    };
    static const QStringList kColumnasLibro{
        "Ejercicio",        "NumeroDocumento",  "Fecha",            "FechaOperacion",   "NumeroFactura",
        "CodigoCuenta",     "Origen",           "IvaCaja",          "Anticipo",         "CodigoMoneda",
        "Cambio",           "ImporteAnticipo",  "Nombre",           "CIF",              "CodigoPostal",
        "BaseImponible1",   "PorcentajeIVA1",   "ImporteIVA1",      "ImporteRgo1",      "BaseCompras1",
        "BaseInversiones1", "BaseDeducible1",   "BaseNoDeducible1", "BaseImponible2",   "PorcentajeIVA2",
        "ImporteIVA2",      "ImporteRgo2",      "BaseCompras2",     "BaseInversiones2", "BaseDeducible2",
        "BaseNoDeducible2", "BaseImponible3",   "PorcentajeIVA3",   "ImporteIVA3",      "ImporteRgo3",
        "BaseCompras3",     "BaseInversiones3", "BaseDeducible3",   "BaseNoDeducible3"};
    fw::db::TDbResult r;
    // Stays at -1 while no row fails and otherwise takes the index of the one that did. Both
    // insertions use it, and the second is reached only if the first left it negative.
    qsizetype fallida = -1;
    if (NumeroDocumentoContable == QLatin1String("Auto")) {
        // Each invoice saved through the book's own numbering, under the
        // book's lock: a number another user took meanwhile gives the next
        // free one of the ordinary range, never one of the self-invoice or
        // customs ranges, and a range with no number left is refused (the
        // user told by the numbering itself).
        const fw::db::TDbResult bloqueo =
            C.LockKeyInTransaction(QStringLiteral("RECIBIDA"), Prefijo + QString::number(ElEjercicio));
        // The lock's key joins the company's prefix and the year, so runs for another company or
        // another year do not compete for it.
        if (!bloqueo.Ok())
            return fallo(bloqueo);
        for (TFacturaPreparada& f : Facturas) {
            QList<QPair<QString, QVariant>> campos;
            // Starts at 2 because the year goes as an argument and the number is what the call
            // returns.
            for (qsizetype i = 2; i < kColumnasLibro.size(); ++i)
                campos << qMakePair(kColumnasLibro.at(i), f.Libro.at(i));
            const int numero = TMDContabilidad::AgregarDocumentoLibro(C, Prefijo, QStringLiteral("RECIBIDA"),
                                                                      ElEjercicio, QString(), campos);
            if (numero <= 0) {
                // The numbering has explained its refusal, so an empty reason avoids a second
                // explanation.
                Motivo.clear();
                return false;
            }
            f.NumeroDocumento = numero;
            f.Libro[1] = numero;
        }
    } else {
        // A number given by the user is the one written.
        const int numero = static_cast<int>(TextoAFloatDef(NumeroDocumentoContable));
        if (numero <= 0) {
            Motivo = kFacturaNoActualizada + QStringLiteral("no se ha podido obtener el número de documento");
            return false;
        }
        QList<QVariantList> libro;
        // This branch inserts the rows directly, with no lock and no search for a free number; a
        // row the table refuses ends the run.
        for (TFacturaPreparada& f : Facturas) {
            f.NumeroDocumento = numero;
            f.Libro[1] = numero;
            libro << f.Libro;
        }
        r = fw::db::InsertarFilas(C, Prefijo + QStringLiteral("RECIBIDA"), kColumnasLibro, libro, fallida);
        if (fallida >= 0)
            return fallo(r);
    }

    // The invoices.
    static const QStringList kColumnasFactura{
        "CodigoProveedor",   "NumeroFactura",       "Fecha",               "CodigoFPago",        "CodigoMoneda",
        "Cambio",            "Nombre",              "RazonSocial",         "Direccion",          "CodigoPostal",
        "Poblacion",         "Provincia",           "Pais",                "CIF",                "Origen",
        "CodigoEntidad",     "CodigoSucursal",      "DigitosControl",      "NumeroCuenta",       "CodigoIBAN",
        "CodigoSWIFT",       "ImporteBruto",        "DtoComercial",        "DtoEspecial",        "DtoPPago",
        "ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago",    "RgoFinanciacion",    "ImporteRgoFinanciacion",
        "ImporteEmbalaje",   "ImportePortes",       "PorcentajeIVAPortes", "PorcentajeRgoPortes", "ImporteAnticipo",
        "BaseImponible1",    "PorcentajeIVA1",      "ImporteIVA1",         "PorcentajeRgo1",     "ImporteRgo1",
        "BaseImponible2",    "PorcentajeIVA2",      "ImporteIVA2",         "PorcentajeRgo2",     "ImporteRgo2",
        "BaseImponible3",    "PorcentajeIVA3",      "ImporteIVA3",         "PorcentajeRgo3",     "ImporteRgo3",
        "TotalFactura",      "PorcentajeRetencionIRPF", "ImporteRetencionIRPF", "Contabilizada", "Ejercicio",
        "NumeroDocumento",   "EmpresaContable",     "OrigenImputacion",    "Anticipo"};
    QList<QVariantList> facturas;
    QList<int> numeros;
    for (TFacturaPreparada& f : Facturas) {
        // Of the 59 values this is index 55, NumeroDocumento, followed by the company, the nature
        // and the advance mark.
        f.Factura[f.Factura.size() - 4] = f.NumeroDocumento;
        facturas << f.Factura;
        numeros << f.NumeroDocumento;
    }
    r = fw::db::InsertarFilas(C, QStringLiteral("FACTURAC"), kColumnasFactura, facturas, fallida);
    if (fallida >= 0) {
        const QString sistema = fw::db::TextoSistemaErrorMotor(r.Error);
        // The failed index can be used on Facturas because the rows were added in the same order.
        Motivo = QStringLiteral("¡ La factura ") + Facturas.at(fallida).Seleccion->NumeroFactura
                 + QStringLiteral(" no ha podido ser grabada !")
                 + (sistema.isEmpty() ? QString() : QStringLiteral("\r\n") + sistema);
        return false;
    }

    // The lines, marked with their invoice, many receipts a statement; one
    // that another user invoiced meanwhile stops the run.
    if (!MarcarLineas(C, Facturas, Motivo))
        return false;

    // The due dates, within this transaction (their own failure is told).
    if (!MDCompras || !MDCompras->CalcularVencimientosFacturas(ElEjercicio, numeros, EmpresaContable))
        return false;

    // The origin is common to the run, so the setting is read once and not for each invoice. This
    // step is still inside the transaction: if it fails, the invoices, marks and due dates are
    // undone too.
    if (EsOrigenIntrastat(Origen)
        && TextoFac3(compras::Primero(C, QStringLiteral("SELECT IntrastatActivado FROM PARAGENE ORDER BY IdRegistro"),
                                      {}))
               == QLatin1String("SI"))
        for (const TFacturaPreparada& f : std::as_const(Facturas))
            if (!GenerarPartidasIntrastat(C, Prefijo, *f.Seleccion, f.Totales, Motivo))
                return false;
    return true;
}

// Works in two passes: it gathers the lines by receipt and invoice, then marks them in groups,
// comparing the rows changed with the lines expected. It needs the caller's transaction, since a
// mismatch is found after some rows have been marked.
bool TfCCOMFAC3::MarcarLineas(fw::db::TDbConnection& C, const QList<TFacturaPreparada>& Facturas, QString& Motivo)
{
    // Each receipt's lines of an invoice, in the run's order, each line
    // once; a receipt whose lines go to two invoices of the run appears
    // once for each.
    struct TEntradaMarca {
        int Registro = 0;
        const TFacturaSeleccion* Factura = nullptr;
        QList<qint64> Claves;
    };
    QList<TEntradaMarca> entradas;
    for (const TFacturaPreparada& f : Facturas) {
        QHash<int, qsizetype> posicion;
        QSet<qint64> vistas;
        for (const TLineaFacturaCompra& l : f.Seleccion->Lineas) {
            const qint64 clave = ClaveLineaFac3(l.NumeroRegistro, l.Linea);
            // A repeated line has to be dropped here: it would be counted twice among the expected
            // lines but updated once, and the comparison further down would stop a correct run.
            if (vistas.contains(clave))
                continue;
            vistas.insert(clave);
            auto p = posicion.find(l.NumeroRegistro);
            if (p == posicion.end()) {
                // The position is stored, not a pointer, because the list may move its elements as
                // it grows. The size before the append is the index of the new element.
                p = posicion.insert(l.NumeroRegistro, entradas.size());
                entradas.append({l.NumeroRegistro, f.Seleccion, {}});
            }
            entradas[p.value()].Claves << clave;
        }
    }
    // Many receipts of one supplier a statement, each receipt once, its
    // invoice's number given by the receipt; the lines sought by the
    // receipt through the primary index, then by their key. The rows
    // marked come back: one not marked (another user invoiced it
    // meanwhile) stops the run.
    for (qsizetype desde = 0; desde < entradas.size();) {
        const int proveedor = entradas.at(desde).Factura->CodigoProveedor;
        QSet<int> enSentencia;
        qsizetype hasta = desde, lineas = 0;
        // A group holds receipts of one supplier, each once, as the CASE can give a receipt a
        // single invoice number. With receipts of 600, 300 and 200 lines, the first two make 900
        // and the third, reaching 1100, opens the next group. The first receipt enters whatever
        // its size, so the loop advances even with more than 1024 lines.
        while (hasta < entradas.size() && hasta - desde < kEntradasMarca
               && entradas.at(hasta).Factura->CodigoProveedor == proveedor
               && !enSentencia.contains(entradas.at(hasta).Registro)
               && (hasta == desde || lineas + entradas.at(hasta).Claves.size() <= kLineasMarca)) {
            enSentencia.insert(entradas.at(hasta).Registro);
            lineas += entradas.at(hasta).Claves.size();
            ++hasta;
        }
        // The receipts' list and their numbers padded alike, so that a
        // few texts serve every run.
        QVariantList registros, claves;
        for (qsizetype i = desde; i < hasta; ++i) {
            registros << entradas.at(i).Registro;
            for (const qint64 clave : entradas.at(i).Claves)
                claves << clave;
        }
        // The padding can lengthen registros and claves, so both calls must come before the loop
        // that builds the CASE and before the values are collected.
        const QString listaRegistros = fw::db::ListaValores(registros);
        const QString listaClaves = fw::db::ListaValores(claves);
        QVariantList valores{proveedor};
        QString casos;
        for (qsizetype i = 0; i < registros.size(); ++i) {
            casos += QStringLiteral(" WHEN ? THEN ?");
            // The padded places are beyond the group, so the index is held at its last receipt. If
            // five receipts are padded to eight, the last three pairs carry the fifth receipt's
            // invoice number.
            valores << registros.at(i) << entradas.at(std::min(desde + i, hasta - 1)).Factura->NumeroFactura;
        }
        // The values follow the marks in the text: supplier, pairs of the CASE, receipts and line
        // keys.
        valores << registros << claves;
        fw::db::TDbError error;
        qsizetype marcadas = 0;
        // Run as a read because RETURNING gives back one row for each line marked, and the
        // callback counts them. A line that already has an invoice fails the last condition, so it
        // is neither overwritten nor counted.
        const bool hecho = C.ReadRows(
            QStringLiteral("UPDATE LENTRADA SET CodigoProveedor = ?, NumeroFactura = CASE NumeroRegistro") + casos
                + QStringLiteral(" ELSE NumeroFactura END WHERE NumeroRegistro IN (") + listaRegistros
                + QStringLiteral(") AND CAST(NumeroRegistro AS BIGINT) * 65536 + Linea IN (") + listaClaves
                + QStringLiteral(") AND COALESCE(NumeroFactura, '') = '' RETURNING NumeroRegistro"),
            valores, 1, [&](const QVariant*) { ++marcadas; }, &error);
        if (!hecho) {
            Motivo = QStringLiteral("¡La entrada ") + QString::number(entradas.at(desde).Registro)
                     + QStringLiteral(" no ha podido ser marcada con la factura ")
                     + entradas.at(desde).Factura->NumeroFactura + QStringLiteral("!. ") + error.Text;
            return false;
        }
        // Fewer rows than expected means that some line was already invoiced or no longer exists.
        if (marcadas != lineas) {
            // The first line of these receipts that was not its invoice's
            // to mark.
            const TEntradaMarca* fallida = nullptr;
            for (qsizetype i = desde; i < hasta && !fallida; ++i) {
                const TEntradaMarca& e = entradas.at(i);
                for (const TLineaFacturaCompra& l : e.Factura->Lineas) {
                    if (l.NumeroRegistro != e.Registro)
                        continue;
                    // Read within the same transaction, so the lines just marked already show
                    // their new number. One with another number, or one that is gone and reads as
                    // empty, points to the receipt to name.
                    const QString numero = TextoFac3(compras::Primero(
                        C, QStringLiteral("SELECT NumeroFactura FROM LENTRADA WHERE NumeroRegistro = ? AND Linea = ?"),
                        {l.NumeroRegistro, l.Linea}));
                    if (numero != e.Factura->NumeroFactura) {
                        fallida = &e;
                        break;
                    }
                }
            }
            // If every line shows the expected number, for instance because another user gave it
            // the same one, the first receipt of the group is named, so that the message has a
            // receipt to mention.
            if (!fallida)
                fallida = &entradas.at(desde);
            Motivo = QStringLiteral("¡La entrada ") + QString::number(fallida->Registro)
                     + QStringLiteral(" no ha podido ser marcada con la factura ") + fallida->Factura->NumeroFactura
                     + QStringLiteral("!. ");
            return false;
        }
        // The next group starts at the first receipt that did not fit in this one, which may be
        // the same receipt under another invoice.
        desde = hasta;
    }
    return true;
}
