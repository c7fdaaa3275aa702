#pragma once
// What the benchmarks share to load their data: a statement that must run,
// and rows inserted in statements of many rows, values bound.
#include "platform/db/DbConnection.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <stdexcept>

namespace fwbench {

// Runs Sql; a failure ends the benchmark with the statement's start and the
// engine's text.
inline void EjecutarBench(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores = {})
{
    const fw::db::TDbResult r = C.Exec(Sql, Valores);
    if (!r.Ok())
        throw std::runtime_error((Sql.left(60) + QStringLiteral(": ") + r.Error.Text).toStdString());
}

// Inserts Filas into Tabla in statements of up to Lote rows.
inline void InsertarPorLotes(fw::db::TDbConnection& C, const QString& Tabla, const QStringList& Columnas,
                             const QList<QVariantList>& Filas, qsizetype Lote)
{
    const QString grupo = QStringLiteral("(") + QStringLiteral("?, ").repeated(Columnas.size()).chopped(2) + u')';
    for (qsizetype inicio = 0; inicio < Filas.size(); inicio += Lote) {
        QStringList grupos;
        QVariantList valores;
        for (qsizetype i = inicio; i < std::min(inicio + Lote, Filas.size()); ++i) {
            grupos << grupo;
            valores << Filas.at(i);
        }
        const fw::db::TDbResult r =
            C.Exec(QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + Columnas.join(QStringLiteral(", "))
                       + QStringLiteral(") VALUES ") + grupos.join(QStringLiteral(", ")),
                   valores);
        if (!r.Ok())
            throw std::runtime_error(("INSERT INTO " + Tabla + ": " + r.Error.Text).toStdString());
    }
}

} // namespace fwbench
