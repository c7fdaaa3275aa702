// The accounting entry of a goods receipt: the purchase accrued against the
// generic suppliers' account, one debit per purchase account, rewritten
// whenever the receipt changes.
#include "accounting/TMDContabilidad.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"

#include <QList>
#include <QPair>
#include <exception>

namespace tmdComprasAsiento {

// Rewrites the accounting entry of a goods receipt: the old entry is deleted, the amounts still to
// be accrued are grouped by purchase account, and a new entry is posted and its number stamped on
// ENTRADA. The order matters, since the deletion comes before the checks that can fail, so a false
// result has to be rolled back by the caller. This helper supplies the accounting settings from
// the first PARACONT row; a column name cannot be bound, so Campo is joined into the statement and
// must be a plain column name.
QVariant ParametroContable(fw::db::TDbConnection& C, const QString& Campo)
{
    return compras::Primero(
        C, QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARACONT ORDER BY IdRegistro LIMIT 1"), {});
}

} // namespace tmdComprasAsiento

using namespace tmdComprasAsiento;

// True means the entry was rewritten or there was nothing to do; false means a step failed,
// possibly after earlier ones had already written. No transaction is opened here.
bool TMDCompras::ModificarAsientoRegistroEntrada(int NumeroRegistro, int ElEjercicio, int NumeroAsiento)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // Without automatic posting of receipts the method succeeds at once, and even an entry number
    // given by the caller is left alone.
    if (ParametroContable(*c, QStringLiteral("ContabilAutoRecepciones")).toString().trimmed() != QLatin1String("SI"))
        return true;
    if (!MDContabilidad || !ModuloDatos)
        return false;
    try {
        // The caller's entry goes before the receipt is read, so it is removed even when the
        // receipt no longer exists.
        if (NumeroAsiento != 0 && !MDContabilidad->EliminarAsiento(ElEjercicio, NumeroAsiento))
            return false;
        // ReadRows returning false is a failed read, while hallada staying false means no such
        // receipt; only the first is an error.
        bool hallada = false;
        QDateTime fecha;
        QString albaran;
        double cambio = 0;
        int asientoEntrada = 0;
        if (!c->ReadRows(QStringLiteral("SELECT Fecha, NumeroAlbaran, Cambio, NumeroAsiento FROM ENTRADA WHERE "
                                        "NumeroRegistro = ?"),
                         {NumeroRegistro}, 4, [&](const QVariant* v) {
                             hallada = true;
                             fecha = compras::Fecha(v[0]);
                             albaran = v[1].toString();
                             cambio = compras::Numero(v[2]);
                             asientoEntrada = static_cast<int>(compras::Numero(v[3]));
                         }))
            return false;
        if (!hallada)
            return true;
        int ejercicio = ElEjercicio;
        int asiento = NumeroAsiento;
        // Without a number from the caller, the entry is the one stamped on the receipt, and its
        // year comes from the receipt's date. A stamped 120 is deleted and then asked for again
        // below, so the receipt keeps its number.
        if (asiento == 0) {
            ejercicio = MDContabilidad->GetEjercicio(fecha);
            asiento = asientoEntrada;
            if (asiento != 0 && !MDContabilidad->EliminarAsiento(ejercicio, asiento))
                return false;
        }
        const int diarioRecepciones =
            static_cast<int>(compras::Numero(ParametroContable(*c, QStringLiteral("NumeroDiarioRecepciones"))));
        const int diarioGeneral =
            static_cast<int>(compras::Numero(ParametroContable(*c, QStringLiteral("NumeroDiarioGeneral"))));
        // Reached with 0 only when neither the caller nor the receipt had an entry; a new number
        // is then taken from the receipts' journal.
        if (asiento == 0)
            asiento = MDContabilidad->SiguienteAsientoDisponible(ejercicio, diarioRecepciones);

        // The concept and account of each role in the receipts' mask.
        const int mascara =
            static_cast<int>(compras::Numero(ParametroContable(*c, QStringLiteral("NumeroMascaraRecepciones"))));
        struct TPapel {
            const char* Funcion;
            int Concepto = 0;
            QString Cuenta;
        } papeles[] = {
            {"Proveedores Varios", 0, QString()}, {"Compras", 0, QString()}, {"Diferencias Cambio", 0, QString()}};
        // Each role takes the first mask line whose concept has that function. All three must have
        // an account, even when no exchange difference turns up later, because that is known only
        // after posting.
        for (TPapel& p : papeles) {
            bool hay = false;
            if (!c->ReadRows(QStringLiteral("SELECT LMASCARA.CodigoConcepto, LMASCARA.CodigoCuenta FROM LMASCARA "
                                            "JOIN CONCEPTO ON CONCEPTO.Codigo = LMASCARA.CodigoConcepto "
                                            "WHERE LMASCARA.NumeroMascara = ? AND CONCEPTO.Funcion = ? "
                                            "ORDER BY LMASCARA.Linea LIMIT 1"),
                             {mascara, QLatin1String(p.Funcion)}, 2, [&](const QVariant* v) {
                                 hay = true;
                                 p.Concepto = static_cast<int>(compras::Numero(v[0]));
                                 p.Cuenta = v[1].toString().trimmed();
                             }))
                return false;
            if (!hay || p.Cuenta.isEmpty()) {
                MensajeAviso(QStringLiteral("¡La máscara es incorrecta!. Debe definir líneas con los conceptos de "
                                            "Proveedores Varios, Compras y Diferencias de Cambio en la máscara!"));
                return false;
            }
        }
        const TPapel& proveedores = papeles[0];
        const TPapel& compras_ = papeles[1];
        const TPapel& diferencias = papeles[2];

        // The amounts not yet invoiced in accounting, by purchase account in
        // the order the accounts first appear.
        QList<QPair<QString, long double>> importes;
        QList<QPair<QString, double>> lineas;
        // Leaves out lines whose invoice is already posted. Lines with no invoice, or with one not
        // yet posted, stay in the accrual.
        if (!c->ReadRows(QStringLiteral("SELECT L.CodigoArticulo, L.Importe FROM LENTRADA L WHERE L.NumeroRegistro = ? "
                                        "AND NOT EXISTS (SELECT 1 FROM FACTURAC F WHERE F.CodigoProveedor = "
                                        "L.CodigoProveedor AND F.NumeroFactura = L.NumeroFactura AND "
                                        "F.Contabilizada = ?) ORDER BY L.Linea"),
                         {NumeroRegistro, QStringLiteral("SI")}, 2, [&](const QVariant* v) {
                             lineas.append({v[0].toString(), compras::Numero(v[1])});
                         }))
            return false;
        for (const auto& [articulo, importe] : lineas) {
            if (importe == 0)
                continue;
            QString cuenta;
            // A line that refers to a production order has no article account to look up: its
            // order and sequence numbers lead to the operation code, which holds the purchase
            // account.
            if (EsReferenciaOF(articulo)) {
                QString orden, secuencia;
                ParteReferencia(QStringLiteral("OF"), articulo, orden);
                ParteReferencia(QStringLiteral("SEC"), articulo, secuencia);
                cuenta = compras::Primero(*c,
                                          QStringLiteral("SELECT CODIGOOP.CuentaCompras FROM OORDEN JOIN CODIGOOP ON "
                                                         "CODIGOOP.Codigo = OORDEN.CodigoOperacion WHERE "
                                                         "OORDEN.NumeroOrden = ? AND OORDEN.NumeroSecuencia = ?"),
                                          {orden.toInt(), secuencia.toInt()})
                             .toString()
                             .trimmed();
            } else {
                cuenta = compras::Primero(*c, QStringLiteral("SELECT CuentaCompras FROM ARTICULO WHERE Codigo = ?"),
                                          {articulo})
                             .toString()
                             .trimmed();
            }
            // With no account of its own, the line falls to the mask's purchases account, so no
            // amount is lost from the entry.
            if (cuenta.isEmpty())
                cuenta = compras_.Cuenta;
            bool sumada = false;
            // Lines of 100 on account A, 50 on B and 25 on A leave A with 125 and B with 50. Each
            // account is held once, so at most one pair matches.
            for (auto& par : importes)
                if (par.first == cuenta) {
                    par.second += importe;
                    sumada = true;
                }
            if (!sumada)
                importes.append({cuenta, importe});
        }
        // With nothing left to accrue no entry is made. The old one is already deleted, so its
        // number is cleared from the receipt.
        if (importes.isEmpty())
            return c
                ->Exec(QStringLiteral("UPDATE ENTRADA SET NumeroAsiento = 0 WHERE NumeroRegistro = ?"),
                       {NumeroRegistro})
                .Ok();

        // The number returned, not the one asked for, is used for every posting and for the stamp;
        // 0 means failure.
        const int e =
            MDContabilidad->AgregarAsiento(ejercicio, asiento, fecha, diarioRecepciones, QStringLiteral("Normal"));
        if (e == 0)
            return false;
        const QString descripcion = QStringLiteral("S.Alb: ") + albaran;
        const QString documento = QString::number(NumeroRegistro);
        long double total = 0;
        for (const auto& par : importes)
            total += par.second;
        // The suppliers' account takes the whole total on the credit side, converted at the
        // receipt's exchange rate.
        bool correcto =
            MDContabilidad->AgregarApunte(
                ejercicio, e, 0, fecha, diarioGeneral, QStringLiteral("Normal"), proveedores.Cuenta,
                proveedores.Concepto, descripcion, documento, compras_.Cuenta, 0,
                ModuloDatos->ValorAlCambio(static_cast<double>(total), cambio, QString()), QString(), QString(), 0)
            != 0;
        // One debit per purchase account, against the suppliers. After a failure, correcto stops
        // the remaining postings from being tried.
        for (const auto& par : importes)
            correcto = correcto
                       && MDContabilidad->AgregarApunte(
                              ejercicio, e, 0, fecha, diarioGeneral, QStringLiteral("Normal"), par.first,
                              compras_.Concepto, descripcion, documento, proveedores.Cuenta,
                              ModuloDatos->ValorAlCambio(static_cast<double>(par.second), cambio, QString()), 0,
                              QString(), QString(), 0)
                              != 0;
        double descuadre = 0;
        // The total and its parts are converted separately, so the two sides may not match. The
        // gap goes to the exchange differences account on the side that closes it: a descuadre of
        // -0.01 is posted as a 0.01 debit, one of 0.01 as a 0.01 credit.
        if (correcto && !MDContabilidad->CuadreAsientoOK(ejercicio, e, descuadre))
            correcto = MDContabilidad->AgregarApunte(ejercicio, e, 0, fecha, diarioGeneral, QStringLiteral("Normal"),
                                                     diferencias.Cuenta, diferencias.Concepto, descripcion, documento,
                                                     proveedores.Cuenta, descuadre < 0 ? -descuadre : 0,
                                                     descuadre > 0 ? descuadre : 0, QString(), QString(), 0)
                       != 0;
        // A posting that failed leaves the receipt unstamped: the window
        // rolls the whole change back.
        if (!correcto)
            return false;
        // The stamp lets the next rewrite find this entry when called without a number.
        return c
            ->Exec(QStringLiteral("UPDATE ENTRADA SET NumeroAsiento = ? WHERE NumeroRegistro = ?"), {e, NumeroRegistro})
            .Ok();
    } catch (const std::exception& ex) {
        // An exception is told to the user and becomes false, so callers have a single failure
        // path.
        MensajeAviso(QStringLiteral("¡Error modificando el asiento del registro de entrada!. Motivo: ")
                     + QString::fromUtf8(ex.what()));
        return false;
    }
}
