#pragma once
// Runs a SELECT and brings its rows into memory with the kind of every
// column, so that dates, numbers and texts reach the fields typed the same
// way on both engines (decimal columns as floating point).
#include "platform/dataset/DataSet.h"
#include "platform/db/DbConnection.h"

#include <QList>
#include <QString>
#include <QVariant>

struct TResultadoConsulta {
    QList<fw::dataset::TFieldDef> Campos;
    QList<fw::dataset::TFila> Filas;
};

// Throws fw::db::TDbException when the engine refuses the statement.
TResultadoConsulta LeerResultadoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                                         const QVariantList& Parametros);
