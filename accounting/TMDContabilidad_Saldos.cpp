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

    // The account and every prefix of it that the chart holds, each row
    // taking the amounts in one increment in the database (a missing row is
    // made with them): concurrent postings add up, and the chart is read by
    // the same statement. The rows are taken in code order, as every
    // posting takes them, so two postings never wait on each other in turn.
    // The month's column is one of twelve fixed names, never outside text.
    const QString d = QStringLiteral("SaldoD") + QString::number(mes);
    const QString h = QStringLiteral("SaldoH") + QString::number(mes);
    QVariantList valores{ejercicio, ImporteDebe, ImporteDebe, ImporteHaber, ImporteHaber};
    // Always as many codes as the longest account has prefixes (the
    // account itself repeated after its own): one statement text a month,
    // whatever the code's length, kept prepared on the connection.
    QString marcas = QStringLiteral("?");
    valores << cuenta;
    for (int n = tmdContabilidadSaldos::kLongitudCuenta - 1; n >= 1; --n) {
        marcas += QStringLiteral(", ?");
        valores << (n < cuenta.size() ? cuenta.left(n) : cuenta);
    }
    const auto suma = [](const QString& Columna) {
        return Columna + QStringLiteral(" = SALDO.") + Columna + QStringLiteral(" + excluded.") + Columna;
    };
    const QString importe = QStringLiteral("CAST(? AS DOUBLE PRECISION)");
    const QString sql = QStringLiteral("INSERT INTO SALDO (CodigoCuenta, Ejercicio, ") + d
                        + QStringLiteral(", SaldoD13, ") + h + QStringLiteral(", SaldoH13) SELECT Codigo, ")
                        + QStringLiteral("CAST(? AS INTEGER), ") + importe + QStringLiteral(", ") + importe
                        + QStringLiteral(", ") + importe + QStringLiteral(", ") + importe
                        + QStringLiteral(" FROM CUENTA WHERE Codigo IN (") + marcas
                        + QStringLiteral(") ORDER BY Codigo ON CONFLICT (CodigoCuenta, Ejercicio) DO UPDATE SET ")
                        + suma(d) + QStringLiteral(", ") + suma(QStringLiteral("SaldoD13")) + QStringLiteral(", ")
                        + suma(h) + QStringLiteral(", ") + suma(QStringLiteral("SaldoH13"));
    // Kept prepared on the connection: one exchange with a server a line.
    return ReintentarSiBloqueado([&]() {
        fw::db::TDbError error;
        c->ReadRows(
            sql, valores, 0, [](const QVariant*) {}, &error);
        return error;
    });
}

bool TMDContabilidad::ReintentarSiBloqueado(const std::function<fw::db::TDbError()>& Intento)
{
    for (;;) {
        const fw::db::TDbError e = Intento();
        if (!e.IsError())
            return true;
        // Only a row another user holds is worth another try.
        if (e.Class != fw::db::TDbErrorClass::Conflict && e.Class != fw::db::TDbErrorClass::TimedOut)
            return false;
        QString respuesta;
        MensajeConfirmacion(
            QStringLiteral("  ¡ El registro está bloqueado por otro usuario !.   ¿ Desea intentarlo de nuevo ?."),
            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return false;
    }
}
