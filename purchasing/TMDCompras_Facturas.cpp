// What the purchase-invoice record does to an invoice besides its own row:
// the due dates recalculated for a new form of payment, the bank account
// given to the due dates not yet managed, and the deletion of the invoice
// with its book entry, due dates, lines' marks and Intrastat entries.
#include "accounting/TMDContabilidad.h"
#include "data/ContextoDatos.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"

namespace tmdComprasFacturas {

// Shown by EliminarFacturaCompra when the accounting company cannot be prepared, when the
// transaction does not open, and after a rollback, where it follows the specific reason if there
// is one.
const QString kEliminacionFacturaNoCompletada = QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");

} // namespace tmdComprasFacturas

using namespace tmdComprasFacturas;

// Reads the invoice's row and works out from it which table holds its due dates and which rows of
// that table are its own. The other methods here build their SQL from E.Tabla and E.Condicion, so
// they must call this first and go on only when it returns true: after a false, E may be empty or
// half filled.
bool TMDCompras::EfectosFactura(int CodigoProveedor, const QString& NumeroFactura, TEfectosFactura& E)
{
    E = TEfectosFactura();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    bool hallada = false;
    c->ReadRows(QStringLiteral("SELECT Ejercicio, NumeroDocumento, EmpresaContable, TotalFactura FROM FACTURAC "
                               "WHERE CodigoProveedor = ? AND NumeroFactura = ?"),
                {CodigoProveedor, NumeroFactura}, 4, [&](const QVariant* v) {
                    hallada = true;
                    E.Ejercicio = static_cast<int>(compras::Numero(v[0]));
                    E.NumeroDocumento = static_cast<int>(compras::Numero(v[1]));
                    E.EmpresaContable = static_cast<int>(compras::Numero(v[2]));
                    E.TotalFactura = compras::Numero(v[3]);
                });
    if (!hallada)
        return false;
    // Any value other than SI, a blank one included, leaves negative invoices as collections.
    const bool negativosComoPagos =
        compras::Primero(*c, QStringLiteral("SELECT GestionEfectosNegativos FROM PARAEFEC ORDER BY IdRegistro"), {})
            .toString()
            .trimmed()
        == QLatin1String("SI");
    // A total of -50 gives a collection unless the setting is SI, in which case it stays among the
    // payments. A total of 0 is a payment.
    E.Cobro = E.TotalFactura < 0 && !negativosComoPagos;
    // Fills E.Prefijo, so it has to come before the table name is put together.
    if (!TMDContabilidad::PrepararEmpresaContable(*c, E.EmpresaContable,
                                                  {QStringLiteral("PAGO"), QStringLiteral("COBRO")}, E.Prefijo))
        return false;
    // The condition built with it holds two placeholders, so whoever runs it binds Ejercicio and
    // then NumeroDocumento, and adds further conditions with AND after them.
    E.Tabla = E.Prefijo + (E.Cobro ? QStringLiteral("COBRO") : QStringLiteral("PAGO"));
    // Collections of an invoice are numbered from 100, payments up to 99.
    E.Condicion = E.Cobro ? QStringLiteral(" WHERE Ejercicio = ? AND NumeroEfecto = ? AND NumeroOrden >= 100")
                          : QStringLiteral(" WHERE Ejercicio = ? AND NumeroEfecto = ? AND NumeroOrden <= 99");
    return true;
}

// The same list decides whether an invoice may be recalculated or deleted and which due dates take
// a new bank account, so a situation added here changes all three operations.
QStringList TMDCompras::SituacionesSinGestionar(bool Cobro)
{
    return Cobro ? QStringList{QStringLiteral("Pendiente Aceptar"), QStringLiteral("Remesable"),
                               QStringLiteral("No Remesable")}
                 : QStringList{QStringLiteral("Pendiente Aceptar"), QStringLiteral("Iniciativa Propia"),
                               QStringLiteral("Iniciativa Proveedor")};
}

// Needs an E filled by EfectosFactura. One due date outside the free situations is enough to give
// true, while an invoice with no due dates gives false and can be recalculated or deleted.
bool TMDCompras::HayEfectosGestionados(const TEfectosFactura& E)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return true;
    bool gestionado = false;
    const QStringList libres = SituacionesSinGestionar(E.Cobro);
    const bool leido = c->ReadRows(QStringLiteral("SELECT Situacion FROM ") + E.Tabla + E.Condicion,
                                   {E.Ejercicio, E.NumeroDocumento}, 1, [&](const QVariant* v) {
                                       // Blanks around the stored text are ignored but case is
                                       // not, and an empty situation is not in the list, so it
                                       // counts as managed.
                                       if (!libres.contains(v[0].toString().trimmed()))
                                           gestionado = true;
                                   });
    // What cannot be read counts as managed: nothing is changed blindly.
    return gestionado || !leido;
}

// Checks everything before opening the transaction, and gives the same message whichever step
// fails. The form of payment is not a parameter: the calculation gets just the year, document and
// company.
bool TMDCompras::RecalcularVencimientosFactura(int CodigoProveedor, const QString& NumeroFactura)
{
    fw::db::TDbConnection* c = Conexion();
    TEfectosFactura e;
    const QString noPosible = QStringLiteral("¡ No ha sido posible cambiar la forma de pago !");
    // The order matters: EfectosFactura fills e, and HayEfectosGestionados then builds its query
    // from it.
    if (!c || !EfectosFactura(CodigoProveedor, NumeroFactura, e) || HayEfectosGestionados(e)) {
        MensajeAviso(noPosible);
        return false;
    }
    if (!c->BeginTransaction()) {
        MensajeAviso(noPosible);
        return false;
    }
    // The invoice's due dates are replaced whole (the calculation itself
    // removes those it had).
    if (!CalcularVencimientosFactura(e.Ejercicio, e.NumeroDocumento, e.EmpresaContable) || !c->Commit()) {
        // A failed commit ends here as well as a failed calculation. The rollback's own result is
        // not looked at, so the user is told and the caller gets false either way.
        fw::dataset::MejorEsfuerzo("Deshacer el cambio de forma de pago", [&] { c->Rollback(); });
        MensajeAviso(noPosible);
        return false;
    }
    return true;
}

// Cuenta must hold exactly four texts, in the order entity, branch, control digits and account
// number. A wrong count, or an invoice that is not found, gives false with no message; a failed
// update also warns the user. Due dates already managed keep the account they had, and true does
// not mean that some row changed.
bool TMDCompras::CambiarCuentaBancariaFactura(int CodigoProveedor, const QString& NumeroFactura,
                                              const QStringList& Cuenta)
{
    fw::db::TDbConnection* c = Conexion();
    TEfectosFactura e;
    if (!c || Cuenta.size() != 4 || !EfectosFactura(CodigoProveedor, NumeroFactura, e))
        return false;
    const QStringList libres = SituacionesSinGestionar(e.Cobro);
    // The values follow the placeholders of the statement: four for SET, two for E.Condicion, then
    // one for each situation added by the loop. With three free situations that makes nine values
    // and the list "?, ?, ?".
    QVariantList valores{Cuenta[0], Cuenta[1], Cuenta[2], Cuenta[3], e.Ejercicio, e.NumeroDocumento};
    QString enLista;
    for (const QString& s : libres) {
        enLista += enLista.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        valores << s;
    }
    // Only the due dates the bills module has not managed yet.
    const fw::db::TDbResult r = c->Exec(
        QStringLiteral("UPDATE ") + e.Tabla
            + QStringLiteral(" SET CodigoEntidad = ?, CodigoSucursal = ?, DigitosControl = ?, NumeroCuenta = ?")
            + e.Condicion + QStringLiteral(" AND Situacion IN (") + enLista + u')',
        valores);
    if (!r.Ok()) {
        MensajeAviso(QStringLiteral("¡Imposible modificar el efecto!"));
        return false;
    }
    return true;
}

// Does its checks and reads the invoice's lines first, then changes everything within one
// transaction. The steps are chained through bien, so the first that fails stops those after it,
// and motivo keeps its explanation. True is returned only once the commit has succeeded.
bool TMDCompras::EliminarFacturaCompra(int CodigoProveedor, const QString& NumeroFactura)
{
    fw::db::TDbConnection* c = Conexion();
    TEfectosFactura e;
    if (!c || !EfectosFactura(CodigoProveedor, NumeroFactura, e))
        return false;
    const QString factura = QString::number(CodigoProveedor) + u'/' + NumeroFactura;
    // Also true when the due dates could not be read, so in that case the invoice is kept and the
    // user sees this same message.
    if (HayEfectosGestionados(e)) {
        MensajeAviso(QStringLiteral("¡No se puede eliminar la factura ") + factura
                     + QStringLiteral(" porque hay efectos ya gestionados."));
        return false;
    }
    // The invoice's lines, read before they are released: their Intrastat
    // entries are keyed by receipt and line.
    QList<QPair<int, int>> lineas;
    QList<int> registros;
    // Has to run before the update that empties NumeroFactura in LENTRADA, since this condition
    // would find no lines afterwards.
    c->ReadRows(QStringLiteral("SELECT NumeroRegistro, Linea FROM LENTRADA WHERE CodigoProveedor = ? "
                               "AND NumeroFactura = ? ORDER BY NumeroRegistro, Linea"),
                {CodigoProveedor, NumeroFactura}, 2, [&](const QVariant* v) {
                    const int registro = static_cast<int>(compras::Numero(v[0]));
                    lineas.append({registro, static_cast<int>(compras::Numero(v[1]))});
                    if (!registros.contains(registro))
                        registros << registro;
                });
    // Receives the company's table prefix, which starts the name of the RECIBIDA table below and
    // is also passed to the Intrastat deletions.
    QString intrastat;
    // Only reached: a book that is not there is a failure, not a new table.
    if (!TMDContabilidad::PrepararEmpresaContable(*c, e.EmpresaContable, {}, intrastat)) {
        MensajeAviso(kEliminacionFacturaNoCompletada);
        return false;
    }
    // Inside a transaction already open this is a savepoint of it.
    if (!c->BeginTransaction()) {
        MensajeAviso(kEliminacionFacturaNoCompletada);
        return false;
    }
    QString motivo;
    // Turns a statement's result into a bool for the && chains and writes the reason when it
    // fails. ConMotivo adds the database's own error text. Just Ok() is checked, not how many rows
    // were touched.
    const auto paso = [&](const fw::db::TDbResult& r, const QString& Texto, bool ConMotivo) {
        if (r.Ok())
            return true;
        motivo = Texto + (ConMotivo ? QStringLiteral(" Motivo: ") + r.Error.Text : QString());
        return false;
    };
    bool bien = true;
    if (compras::Primero(*c, QStringLiteral("SELECT ContabilAutoRecepciones FROM PARACONT ORDER BY IdRegistro"), {})
            .toString()
            .trimmed()
        == QLatin1String("SI")) {
        for (const int registro : registros) {
            int ejercicio = 0, asiento = 0;
            c->ReadRows(QStringLiteral("SELECT Fecha, NumeroAsiento FROM ENTRADA WHERE NumeroRegistro = ?"), {registro},
                        2, [&](const QVariant* v) {
                            // The entry's year comes from the receipt's date, not from the
                            // invoice: a receipt of 28 December keeps its own year even if the
                            // invoice was booked in the next one.
                            ejercicio = compras::Fecha(v[0]).date().year();
                            asiento = static_cast<int>(compras::Numero(v[1]));
                        });
            // A receipt with entry number 0 has nothing to modify and is passed over.
            if (asiento != 0 && !ModificarAsientoRegistroEntrada(registro, ejercicio, asiento)) {
                motivo = QStringLiteral("No ha sido posible modificar el asiento del registro de entrada de la "
                                        "factura: ")
                         + factura;
                bien = false;
                break;
            }
        }
    }
    // The receipt lines stay and merely lose their invoice number, while the book entry and the
    // due dates are deleted. If bien is already false, none of these statements runs.
    bien = bien
           && paso(c->Exec(QStringLiteral("UPDATE LENTRADA SET NumeroFactura = '' WHERE CodigoProveedor = ? "
                                          "AND NumeroFactura = ?"),
                           {CodigoProveedor, NumeroFactura}),
                   QStringLiteral("Las líneas del documento de entrada de la factura: ") + factura
                       + QStringLiteral(" no han sido actualizadas."),
                   true)
           && paso(c->Exec(QStringLiteral("DELETE FROM ") + intrastat
                               + QStringLiteral("RECIBIDA WHERE Ejercicio = ? AND NumeroDocumento = ?"),
                           {e.Ejercicio, e.NumeroDocumento}),
                   QStringLiteral("El documento de contabilidad de la factura: ") + factura
                       + QStringLiteral(" no ha sido eliminado."),
                   true)
           && paso(c->Exec(QStringLiteral("DELETE FROM ") + e.Tabla + e.Condicion, {e.Ejercicio, e.NumeroDocumento}),
                   QStringLiteral("Los efectos asociados a la factura: ") + factura
                       + QStringLiteral(" no pueden eliminarse."),
                   false);
    if (bien) {
        const QString errorIntrastat = QStringLiteral("¡Se ha producido un error eliminando las partidas de Intrastat "
                                                      "asociadas a la factura: ")
                                       + factura + QStringLiteral("!");
        // The entries keyed by the invoice, and those the invoicing keys by
        // receipt and line.
        bien = TMDContabilidad::EliminarPartidasIntrastat(*c, intrastat, QStringLiteral("Importacion"), factura);
        for (const auto& [registro, linea] : lineas) {
            if (!bien)
                break;
            bien = TMDContabilidad::EliminarPartidasIntrastat(*c, intrastat, QStringLiteral("Importacion"),
                                                              QString::number(registro) + u'/'
                                                                  + QString::number(linea));
        }
        if (!bien)
            motivo = errorIntrastat;
    }
    // The invoice's own row goes last, once all that hangs from it has been dealt with.
    bien = bien
           && paso(c->Exec(QStringLiteral("DELETE FROM FACTURAC WHERE CodigoProveedor = ? AND NumeroFactura = ?"),
                           {CodigoProveedor, NumeroFactura}),
                   QStringLiteral("¡Se ha producido un error eliminando el registro: ") + factura + QStringLiteral("!"),
                   true);
    // When the commit itself fails motivo is still empty, so the user sees just the general
    // message.
    if (bien && c->Commit())
        return true;
    fw::dataset::MejorEsfuerzo("Deshacer la eliminación de la factura", [&] { c->Rollback(); });
    if (!motivo.isEmpty())
        MensajeAviso(motivo);
    MensajeAviso(kEliminacionFacturaNoCompletada);
    return false;
}
