#pragma once
// What the benchmarks share to load their data: a statement that must run,
// and rows inserted in statements of many rows, values bound.
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace fwbench {

// What every benchmark does before its application object: the process's
// time zone and memory settings as the program's, and the headless
// platform unless one is chosen.
inline void PrepararProcesoBench()
{
    fw::db::FijarZonaHorariaProceso();
    fw::db::FijarMemoriaProceso();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The number of timed runs: FW_BENCH_VECES, or Defecto when it is not set.
inline int VecesBench(int Defecto)
{
    return qEnvironmentVariableIsSet("FW_BENCH_VECES") ? qEnvironmentVariableIntValue("FW_BENCH_VECES") : Defecto;
}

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
    qsizetype fallida = -1;
    const fw::db::TDbResult r = fw::db::InsertarFilas(C, Tabla, Columnas, Filas, fallida, Lote);
    if (fallida >= 0)
        throw std::runtime_error(("INSERT INTO " + Tabla + ": " + r.Error.Text).toStdString());
}

// A table's rows as they stand, every column: for a floor that inserts
// raw exactly the rows the measured code wrote.
struct TFilasTabla {
    QStringList Columnas;
    QList<QVariantList> Filas;
};

inline TFilasTabla LeerFilasTabla(fw::db::TDbConnection& C, const QString& Tabla)
{
    TFilasTabla t;
    const std::unique_ptr<QSqlQuery> q = C.Select(QStringLiteral("SELECT * FROM ") + Tabla);
    if (!q)
        throw std::runtime_error(("SELECT * FROM " + Tabla).toStdString());
    const QSqlRecord registro = q->record();
    for (int i = 0; i < registro.count(); ++i)
        t.Columnas << registro.fieldName(i);
    while (q->next()) {
        QVariantList fila;
        fila.reserve(registro.count());
        for (int i = 0; i < registro.count(); ++i)
            fila << q->value(i);
        t.Filas << fila;
    }
    return t;
}

} // namespace fwbench
