// The running balances of the accounts (SALDO): every posted line adds its
// debit and credit to the month of its date and to the whole year, for its
// account and for every group account above it that the chart holds.
#include "accounting/TMDContabilidad.h"

#include "data/ContextoDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/PlanesTransaccion.h"

#include <algorithm>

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

    // The month's column is one of twelve fixed names, never outside text.
    const QString d = QStringLiteral("SaldoD") + QString::number(mes);
    const QString h = QStringLiteral("SaldoH") + QString::number(mes);
    // Always as many codes as the longest account has prefixes (the first
    // repeated after the others): one statement text a month, whatever the
    // code's length, kept prepared on the connection.
    const auto codigos = [](const QStringList& Codigos) {
        QVariantList v;
        for (int i = 0; i < tmdContabilidadSaldos::kLongitudCuenta; ++i)
            v << Codigos.value(i, Codigos.first());
        return v;
    };
    const QString marcas = QStringLiteral("?") + QStringLiteral(", ?").repeated(tmdContabilidadSaldos::kLongitudCuenta - 1);
    const auto leerCodigos = [](QStringList& Leidos) {
        return [&Leidos](const QVariant* v) { Leidos << v[0].toString(); };
    };

    // The account and every prefix of it, longest first.
    QStringList pendientes{cuenta};
    for (int n = cuenta.size() - 1; n >= 1; --n)
        pendientes << cuenta.left(n);
    TEscritoEnTransaccion* escrito = EscritoEnTransaccion(*c);
    const QString clave = QString::number(ejercicio) + QLatin1Char('/') + cuenta;
    QStringList movidas;
    if (escrito) {
        const auto conocidas = escrito->SaldosMovidos.constFind(clave);
        if (conocidas != escrito->SaldosMovidos.constEnd()) {
            // The rows this transaction already moved for the account stand
            // and stay locked by it: one increment each, without the chart.
            const QStringList filas = conocidas.value();
            QVariantList valores{ImporteDebe, ImporteDebe, ImporteHaber, ImporteHaber, ejercicio};
            valores << codigos(filas);
            const QString sql = QStringLiteral("UPDATE SALDO SET ") + d + QStringLiteral(" = ") + d
                                + QStringLiteral(" + ?, SaldoD13 = SaldoD13 + ?, ") + h + QStringLiteral(" = ") + h
                                + QStringLiteral(" + ?, SaldoH13 = SaldoH13 + ? WHERE Ejercicio = ? AND CodigoCuenta IN (")
                                + marcas + QStringLiteral(") RETURNING CodigoCuenta");
            if (!ReintentarSiBloqueado([&]() {
                    movidas.clear();
                    fw::db::TDbError error;
                    c->ReadRows(sql, valores, 1, leerCodigos(movidas), &error);
                    return error;
                }))
                return false;
            if (movidas.size() == filas.size())
                return true;
            // A row is gone (its level was undone by other means): the
            // prefixes not moved go through the chart as a first posting.
            escrito->SaldosMovidos.remove(clave);
            pendientes.erase(std::remove_if(pendientes.begin(), pendientes.end(),
                                            [&](const QString& p) {
                                                return movidas.contains(p, Qt::CaseInsensitive);
                                            }),
                             pendientes.end());
        }
    }

    // The prefixes that the chart holds, each row taking the amounts in one
    // increment in the database (a missing row is made with them):
    // concurrent postings add up, and the chart is read by the same
    // statement. The rows are taken in code order, as every posting takes
    // them, so two postings never wait on each other in turn.
    const auto suma = [](const QString& Columna) {
        return Columna + QStringLiteral(" = SALDO.") + Columna + QStringLiteral(" + excluded.") + Columna;
    };
    QVariantList valores{ejercicio, ImporteDebe, ImporteDebe, ImporteHaber, ImporteHaber};
    valores << codigos(pendientes);
    const QString importe = QStringLiteral("CAST(? AS DOUBLE PRECISION)");
    const QString sql = QStringLiteral("INSERT INTO SALDO (CodigoCuenta, Ejercicio, ") + d
                        + QStringLiteral(", SaldoD13, ") + h + QStringLiteral(", SaldoH13) SELECT Codigo, ")
                        + QStringLiteral("CAST(? AS INTEGER), ") + importe + QStringLiteral(", ") + importe
                        + QStringLiteral(", ") + importe + QStringLiteral(", ") + importe
                        + QStringLiteral(" FROM CUENTA WHERE Codigo IN (") + marcas
                        + QStringLiteral(") ORDER BY Codigo ON CONFLICT (CodigoCuenta, Ejercicio) DO UPDATE SET ")
                        + suma(d) + QStringLiteral(", ") + suma(QStringLiteral("SaldoD13")) + QStringLiteral(", ")
                        + suma(h) + QStringLiteral(", ") + suma(QStringLiteral("SaldoH13"))
                        + QStringLiteral(" RETURNING CodigoCuenta");
    QStringList hechas;
    // Kept prepared on the connection: one exchange with a server a line.
    if (!ReintentarSiBloqueado([&]() {
            hechas.clear();
            fw::db::TDbError error;
            c->ReadRows(sql, valores, 1, leerCodigos(hechas), &error);
            return error;
        }))
        return false;
    if (escrito && !(movidas.isEmpty() && hechas.isEmpty()))
        escrito->SaldosMovidos.insert(clave, movidas + hechas);
    return true;
}

TMDContabilidad::TEscritoEnTransaccion* TMDContabilidad::EscritoEnTransaccion(fw::db::TDbConnection& c)
{
    if (!c.InTransaction())
        return nullptr;
    const qint64 transaccion = fw::db::TransaccionesIniciadas();
    const qint64 deshechos = fw::db::NivelesDeshechos();
    if (fEscrito.Conexion != &c || fEscrito.Transaccion != transaccion || fEscrito.Deshechos != deshechos) {
        fEscrito = {&c, transaccion, deshechos, {}, {}};
        // A transaction that posts fills the journal and the balances as it
        // goes: its statements are planned on the tables as they are then
        // (an index for an entry's lines), not as they were when first run.
        fw::db::PlanificarPorValoresEnTransaccion(c);
    }
    return &fEscrito;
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
