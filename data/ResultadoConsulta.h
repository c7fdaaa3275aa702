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
#include <functional>

class QObject;
class TModuloDatos;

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

// The value LeerResultadoConsulta gives a value read raw
// (TDbConnection::ReadRawRows) in a column of kind Clase, the kind the
// structure gives the column (Unknown: the kind of the value, as
// RecorrerResultadoConsulta takes it); a null value invalid. For a reader of
// thousands of rows that makes values only of the few it keeps.
QVariant ValorCrudoDeClaseConsulta(const fw::db::TDialect& Dialecto, const fw::db::TRawValue& Valor,
                                   fw::db::TColumnKind Clase);
// ReadRawRows of Columnas columns, a failure thrown as LeerResultadoConsulta
// throws it.
void RecorrerCrudoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                           const QVariantList& Parametros, int Columnas,
                           const std::function<void(const fw::db::TRawValue* Valores)>& Visitar);

// The rows of a SELECT handed to Visitar one at a time as the engine reads
// them, none kept: a reader that computes as the rows arrive holds no copy
// of the whole result. AlDescribir receives the columns once, before any
// row; Visitar the row's values in column order, each of the kind
// LeerResultadoConsulta gives it and a null value invalid (the values live
// until the next row). A column the engine declares no kind for (a
// computed column on SQLite) takes the kind of each value: a text in the
// stored date-time form a date, any other text a text, a whole number an
// integer, a real a floating point. Visitar runs no statement on the
// connection. Throws as LeerResultadoConsulta.
void RecorrerResultadoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                               const QVariantList& Parametros,
                               const std::function<void(const QList<fw::dataset::TFieldDef>& Campos)>& AlDescribir,
                               const std::function<void(const QVariant* Valores)>& Visitar);

// FilasSentencia of the central data module (its connection, its message
// on a failure unless Modo holds "Silencio", a missing table made and the
// statement run again) with each row handed to Visitar as it is read, in
// column order (a null value invalid; the values live until the next row),
// and none kept. Owner as there (nullptr: the common services). Visitar
// runs no statement. True when the statement ran.
bool RecorrerSentencia(TModuloDatos& Modulo, const QString& SentenciaSQL, const QVariantList& Valores,
                       const std::function<void(const QVariant* Valores)>& Visitar,
                       const QString& Modo = QStringLiteral("Open"), QObject* Propietario = nullptr);

// The tables a statement names after FROM, JOIN, UPDATE and INTO, as written
// ("TABLA" or "BASE.TABLA"), each once, in the order they appear; a
// sub-select gives its own.
QStringList TablasSentenciaSQL(const QString& SentenciaSQL);

// The error of a statement run on Conexion, told as a missing table when
// one of the tables the statement names is not there.
fw::db::TDbError ErrorSentenciaSQL(fw::db::TDbConnection& Conexion, const fw::db::TDbError& Error,
                                   const QString& SentenciaSQL);
