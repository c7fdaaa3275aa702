// The running balances of the accounts (SALDO): every posted line adds its
// debit and credit to the month of its date and to the whole year, for its
// account and for every group account above it that the chart holds.
#include "accounting/TMDContabilidad.h"

#include "data/ContextoDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/EscriturasPendientes.h"
#include "platform/db/PlanesTransaccion.h"

#include <algorithm>
#include <functional>

namespace tmdContabilidadSaldos {

// The longest account code a balance row keeps.
constexpr int kLongitudCuenta = 10;

// Always as many codes as the longest account has prefixes (the first
// repeated after the others): one statement text a month, whatever the
// code's length, kept prepared on the connection.
QVariantList Codigos(const QStringList& Lista)
{
    QVariantList v;
    for (int i = 0; i < kLongitudCuenta; ++i)
        v << Lista.value(i, Lista.first());
    return v;
}

QString Marcas()
{
    return QStringLiteral("?") + QStringLiteral(", ?").repeated(kLongitudCuenta - 1);
}

// One try of a statement that moves balance rows and names them back
// (RETURNING CodigoCuenta) in Movidas.
std::function<fw::db::TDbError()> MoverFilas(fw::db::TDbConnection& c, const QString& Sql, const QVariantList& Valores,
                                             QStringList& Movidas)
{
    return [&c, &Sql, &Valores, &Movidas]() {
        Movidas.clear();
        fw::db::TDbError error;
        c.ReadRows(Sql, Valores, 1, [&Movidas](const QVariant* v) { Movidas << v[0].toString(); }, &error);
        return error;
    };
}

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
            valores << tmdContabilidadSaldos::Codigos(filas);
            const QString sql = QStringLiteral("UPDATE SALDO SET ") + d + QStringLiteral(" = ") + d
                                + QStringLiteral(" + ?, SaldoD13 = SaldoD13 + ?, ") + h + QStringLiteral(" = ") + h
                                + QStringLiteral(" + ?, SaldoH13 = SaldoH13 + ? WHERE Ejercicio = ? AND CodigoCuenta IN (")
                                + tmdContabilidadSaldos::Marcas() + QStringLiteral(") RETURNING CodigoCuenta");
            if (!ReintentarSiBloqueado(tmdContabilidadSaldos::MoverFilas(*c, sql, valores, movidas)))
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

    QStringList hechas;
    if (!MoverSaldosPorPlan(*c, pendientes, ejercicio, mes, ImporteDebe, ImporteHaber, hechas))
        return false;
    if (escrito && !(movidas.isEmpty() && hechas.isEmpty()))
        escrito->SaldosMovidos.insert(clave, movidas + hechas);
    return true;
}

bool TMDContabilidad::MoverSaldosPorPlan(fw::db::TDbConnection& c, const QStringList& Codigos, int Ejercicio, int Mes,
                                         double ImporteDebe, double ImporteHaber, QStringList& Movidas)
{
    // The rows of the prefixes that the chart holds are made first where
    // missing (a row another posting is making meanwhile is waited for, not
    // made twice), then each takes the amounts in one increment in the
    // database, so concurrent postings add up. Never an upsert that updates:
    // the row it moves stays locked by that statement of the transaction,
    // and on PostgreSQL every later increment of the row in the same
    // transaction then records both (a multi-transaction), which every read
    // of the row's earlier versions has to look up.
    const QVariantList codigos = tmdContabilidadSaldos::Codigos(Codigos);
    const QString delPlan = QStringLiteral(" FROM CUENTA WHERE Codigo IN (") + tmdContabilidadSaldos::Marcas()
                            + QLatin1Char(')');
    const QString crear = QStringLiteral("INSERT INTO SALDO (CodigoCuenta, Ejercicio) SELECT Codigo, CAST(? AS INTEGER)")
                          + delPlan
                          + QStringLiteral(" ORDER BY Codigo ON CONFLICT (CodigoCuenta, Ejercicio) DO NOTHING");
    const QString d = QStringLiteral("SaldoD") + QString::number(Mes);
    const QString h = QStringLiteral("SaldoH") + QString::number(Mes);
    const QString mover = QStringLiteral("UPDATE SALDO SET ") + d + QStringLiteral(" = ") + d
                          + QStringLiteral(" + ?, SaldoD13 = SaldoD13 + ?, ") + h + QStringLiteral(" = ") + h
                          + QStringLiteral(" + ?, SaldoH13 = SaldoH13 + ? WHERE Ejercicio = ? AND CodigoCuenta IN (")
                          + tmdContabilidadSaldos::Marcas()
                          + QStringLiteral(") AND EXISTS (SELECT 1 FROM CUENTA WHERE CUENTA.Codigo = SALDO.CodigoCuenta) "
                                           "RETURNING CodigoCuenta");
    QVariantList valoresCrear{Ejercicio};
    valoresCrear << codigos;
    QVariantList valoresMover{ImporteDebe, ImporteDebe, ImporteHaber, ImporteHaber, Ejercicio};
    valoresMover << codigos;
    // Kept prepared on the connection: one exchange with a server each.
    const auto moverFilas = tmdContabilidadSaldos::MoverFilas(c, mover, valoresMover, Movidas);
    return ReintentarSiBloqueado([&]() {
        fw::db::TDbError error;
        c.ReadRows(crear, valoresCrear, 0, [](const QVariant*) {}, &error);
        return error.IsError() ? error : moverFilas();
    });
}

bool TMDContabilidad::AcumularSaldoCuenta(const QString& CodigoCuenta, const QDateTime& Fecha, double ImporteDebe,
                                          double ImporteHaber)
{
    const QString cuenta = CodigoCuenta.trimmed().left(tmdContabilidadSaldos::kLongitudCuenta);
    fw::db::TDbConnection* c = Conexion();
    TEscritoEnTransaccion* escrito = c && !cuenta.isEmpty() ? EscritoEnTransaccion(*c) : nullptr;
    const int mes = GetMesRelativo(Fecha);
    if (!escrito || mes < 1 || mes > 12)
        return ActualizaSaldoCuenta(CodigoCuenta, Fecha, ImporteDebe, ImporteHaber);
    const int ejercicio = GetEjercicio(Fecha);
    const auto conocidas = escrito->SaldosMovidos.constFind(QString::number(ejercicio) + QLatin1Char('/') + cuenta);
    // An account not yet moved in the transaction goes through the chart
    // now; what another connection holds back is written first.
    if (conocidas == escrito->SaldosMovidos.constEnd()
        || (fSaldosPendientes.Conexion && fSaldosPendientes.Conexion != c && !EscribirSaldosPendientes()))
        return ActualizaSaldoCuenta(CodigoCuenta, Fecha, ImporteDebe, ImporteHaber);
    // The rows the transaction moved for the account stand and stay locked
    // by it: the amounts wait for the entry's other lines.
    QMap<QString, TImportesSaldo>& filas = fSaldosPendientes.Importes[ejercicio * 100 + mes];
    for (const QString& fila : conocidas.value()) {
        TImportesSaldo& importes = filas[fila];
        importes.Debe += ImporteDebe;
        importes.Haber += ImporteHaber;
    }
    if (!fSaldosPendientes.Conexion) {
        fSaldosPendientes.Conexion = c;
        fw::db::GuardarEscrituraPendiente(*c, this, {[this]() { return EscribirSaldosPendientes(); },
                                                     [this]() { fSaldosPendientes = {}; }});
    }
    return true;
}

bool TMDContabilidad::EscribirSaldosPendientes()
{
    fw::db::TDbConnection* c = fSaldosPendientes.Conexion;
    if (!c)
        return true;
    // One statement a year and month (an entry's lines share its date), at
    // most kFilasSentencia rows each, in code order; the texts padded to a
    // multiple of eight rows (a row of no code moves nothing), so that the
    // statements kept on the connection stay few.
    constexpr int kFilasSentencia = 64;
    while (!fSaldosPendientes.Importes.isEmpty()) {
        const auto grupo = fSaldosPendientes.Importes.begin();
        const int ejercicio = grupo.key() / 100;
        const int mes = grupo.key() % 100;
        QMap<QString, TImportesSaldo>& filas = grupo.value();
        const QString d = QStringLiteral("SaldoD") + QString::number(mes);
        const QString h = QStringLiteral("SaldoH") + QString::number(mes);
        QStringList codigos;
        QVariantList valores;
        for (auto f = filas.constBegin(); f != filas.constEnd() && codigos.size() < kFilasSentencia; ++f) {
            codigos << f.key();
            valores << f.key() << f.value().Debe << f.value().Haber;
        }
        const int relleno = (codigos.size() + 7) / 8 * 8;
        for (int i = codigos.size(); i < relleno; ++i)
            valores << QVariant() << 0.0 << 0.0;
        valores << ejercicio;
        for (int i = 0; i < relleno; ++i)
            valores << (i < codigos.size() ? QVariant(codigos.at(i)) : QVariant());
        // The derived table takes its columns' types from SALDO's own (an
        // empty first branch), so the codes compare as the table's codes do
        // on either engine. The codes are named to SALDO as well, so that
        // whatever the join, the rows are found by key: never a walk over
        // every row of the year and all its versions.
        const QString sql = QStringLiteral("UPDATE SALDO SET ") + d + QStringLiteral(" = ") + d
                            + QStringLiteral(" + v.Debe, SaldoD13 = SaldoD13 + v.Debe, ") + h + QStringLiteral(" = ") + h
                            + QStringLiteral(" + v.Haber, SaldoH13 = SaldoH13 + v.Haber FROM (SELECT CodigoCuenta AS "
                                             "Codigo, SaldoD1 AS Debe, SaldoH1 AS Haber FROM SALDO WHERE 0 = 1")
                            + QStringLiteral(" UNION ALL SELECT ?, ?, ?").repeated(relleno)
                            + QStringLiteral(") v WHERE SALDO.Ejercicio = ? AND SALDO.CodigoCuenta IN (?")
                            + QStringLiteral(", ?").repeated(relleno - 1)
                            + QStringLiteral(") AND SALDO.CodigoCuenta = v.Codigo RETURNING CodigoCuenta");
        QStringList movidas;
        if (!ReintentarSiBloqueado(tmdContabilidadSaldos::MoverFilas(*c, sql, valores, movidas)))
            return false;
        // The rows written leave the memory; a row gone meanwhile (its level
        // undone by other means) is made again through the chart with its
        // amounts, and the rows the transaction moved are learnt anew.
        QList<QPair<QString, TImportesSaldo>> perdidas;
        for (const QString& k : codigos) {
            const TImportesSaldo importes = filas.take(k);
            if (!movidas.contains(k, Qt::CaseInsensitive))
                perdidas.append({k, importes});
        }
        if (!perdidas.isEmpty())
            fEscrito.SaldosMovidos.clear();
        for (int i = 0; i < perdidas.size(); ++i) {
            QStringList hechas;
            if (!MoverSaldosPorPlan(*c, {perdidas.at(i).first}, ejercicio, mes, perdidas.at(i).second.Debe,
                                    perdidas.at(i).second.Haber, hechas)) {
                for (int j = i; j < perdidas.size(); ++j)
                    filas.insert(perdidas.at(j).first, perdidas.at(j).second);
                return false;
            }
        }
        if (filas.isEmpty())
            fSaldosPendientes.Importes.erase(grupo);
    }
    fSaldosPendientes = {};
    fw::db::OlvidarEscrituraPendiente(*c, this);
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
