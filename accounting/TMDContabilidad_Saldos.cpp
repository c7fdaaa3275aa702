// The running balances of the accounts (SALDO): every posted line adds its
// debit and credit to the month of its date and to the whole year, for its
// account and for every group account above it that the chart holds.
#include "accounting/TMDContabilidad.h"

#include "data/ContextoDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"

namespace tmdContabilidadSaldos {

// The longest account code a balance row keeps.
constexpr int kLongitudCuenta = 10;

} // namespace tmdContabilidadSaldos

int TMDContabilidad::GetMesRelativo(const QDateTime& Fecha) const
{
    return Fecha.isValid() ? Fecha.date().month() : 0;
}

bool TMDContabilidad::ActualizaSaldoCuenta(const QString& CodigoCuenta, const QDateTime& Fecha, double ImporteDebe,
                                           double ImporteHaber)
{
    const QString cuenta = CodigoCuenta.trimmed().left(tmdContabilidadSaldos::kLongitudCuenta);
    if (cuenta.isEmpty())
        return true;
    fw::db::TDbConnection* c = Conexion();
    const int mes = GetMesRelativo(Fecha);
    const int ejercicio = GetEjercicio(Fecha);
    if (!c || mes < 1 || mes > 12)
        return false;
    // The month's column is chosen among twelve fixed names, never from
    // outside text.
    const QString d = QStringLiteral("SaldoD") + QString::number(mes);
    const QString h = QStringLiteral("SaldoH") + QString::number(mes);
    const QString actualizacion =
        QStringLiteral("UPDATE SALDO SET ") + d + QStringLiteral(" = ") + d
        + QStringLiteral(" + ?, SaldoD13 = SaldoD13 + ?, ") + h + QStringLiteral(" = ") + h
        + QStringLiteral(" + ?, SaldoH13 = SaldoH13 + ? WHERE CodigoCuenta = ? AND Ejercicio = ?");
    bool resultado = true;
    for (int n = cuenta.size(); n >= 1; --n) {
        const QString prefijo = cuenta.left(n);
        bool existe = false;
        if (!c->ReadRows(QStringLiteral("SELECT Codigo FROM CUENTA WHERE Codigo = ?"), {prefijo}, 1,
                         [&](const QVariant*) { existe = true; })) {
            resultado = false;
            continue;
        }
        if (!existe)
            continue;
        for (;;) {
            bool hecho = true;
            bool hayFila = false;
            if (!c->ReadRows(QStringLiteral("SELECT CodigoCuenta FROM SALDO WHERE CodigoCuenta = ? AND Ejercicio = ?"),
                             {prefijo, ejercicio}, 1, [&](const QVariant*) { hayFila = true; }))
                hecho = false;
            if (hecho && !hayFila) {
                // A row another user added meanwhile serves as well.
                const fw::db::TDbResult alta = c->Exec(
                    QStringLiteral("INSERT INTO SALDO (CodigoCuenta, Ejercicio) VALUES (?, ?)"), {prefijo, ejercicio});
                hecho = alta.Ok() || alta.Error.Class == fw::db::TDbErrorClass::KeyViolation;
            }
            // One increment in the database: concurrent postings add up.
            if (hecho) {
                const fw::db::TDbResult r =
                    c->Exec(actualizacion, {ImporteDebe, ImporteDebe, ImporteHaber, ImporteHaber, prefijo, ejercicio});
                hecho = r.Ok() && r.RowsAffected > 0;
            }
            if (hecho)
                break;
            QString respuesta;
            MensajeConfirmacion(
                QStringLiteral("  ¡ El registro está bloqueado por otro usuario !.   ¿ Desea intentarlo de nuevo ?."),
                QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI")) {
                resultado = false;
                break;
            }
        }
    }
    return resultado;
}
