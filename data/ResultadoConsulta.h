#pragma once
// Runs a SELECT and brings its rows into memory with the kind of every
// column, so that dates, numbers and texts reach the fields typed the same
// way on both engines (decimal columns as floating point).
#include "platform/dataset/DataSet.h"
#include "platform/db/DbConnection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct TResultadoConsulta {
    QList<fw::dataset::TFieldDef> Campos;
    QList<fw::dataset::TFila> Filas;
};

// Throws fw::db::TDbException when the engine refuses the statement.
TResultadoConsulta LeerResultadoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                                         const QVariantList& Parametros);
// The same, a column whose kind the engine does not declare (a computed
// column on SQLite) taking the kind given at its place in Clases instead
// of the one its values tell (Unknown, or no place: by its values).
TResultadoConsulta LeerResultadoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                                         const QVariantList& Parametros, const QList<fw::db::TColumnKind>& Clases);

// The tables a statement names after FROM, JOIN, UPDATE and INTO, as written
// ("TABLA" or "BASE.TABLA"), each once, in the order they appear; a
// sub-select gives its own.
QStringList TablasSentenciaSQL(const QString& SentenciaSQL);

// The error of a statement run on Conexion, told as a missing table when
// one of the tables the statement names is not there.
fw::db::TDbError ErrorSentenciaSQL(fw::db::TDbConnection& Conexion, const fw::db::TDbError& Error,
                                   const QString& SentenciaSQL);
