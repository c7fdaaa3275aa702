#pragma once
// The SQL functions statements may embed, as a registry of
// name, number of arguments and body. This layer holds the mechanism only:
// which functions there are, and what they compute, is for the module that
// owns each to say (its Registrar… call registers them, once, at start).
//   - SQLite: every connection registers every function of the registry
//     when it opens; the body runs in C++ and may read through the
//     connection running the statement.
//   - PostgreSQL: a function that gives a body of its own in SQL is made
//     (or made again when it differs) in the schema of each logical
//     database: when this layer creates the database, and at the first
//     connection of a run to a database made by an earlier program.
// A function registered after a connection opened reaches the connections
// opened after it, so modules and tests register before they connect.
#include "platform/db/DbError.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

struct sqlite3;

namespace fw::db {

class TDbConnection;

// What a body may read while the statement that calls it runs: the rows of
// a statement on the same connection, its values bound. A failure ends the
// call with the engine's error (the statement that embeds the function
// fails with it).
class TLecturaFuncionSQL {
public:
    virtual ~TLecturaFuncionSQL() = default;
    // Fila receives each row's first Columnas values. False on failure.
    virtual bool Leer(const QString& Sql, const QVariantList& Valores, int Columnas,
                      const std::function<void(const QVariant* Fila)>& Fila) = 0;
};

struct TFuncionSQL {
    QString Nombre;
    int Argumentos = 0;
    // Same arguments, same answer, and no table read: the engine may
    // compute it once for a statement.
    bool Determinista = false;
    // The body: the arguments as the engine gives them (null, integer,
    // real, text, bytes), the answer as a value (an invalid or null value
    // is SQL NULL; a date-time goes as "yyyy-MM-dd HH:mm:ss").
    std::function<QVariant(const QVariantList& Argumentos, TLecturaFuncionSQL& Lectura)> Cuerpo;
    // PostgreSQL: the signature after the name ("(integer, text) RETURNS
    // text LANGUAGE sql STABLE") and the SQL body; empty: the function
    // exists on SQLite only.
    QString FirmaPostgres;
    QString CuerpoPostgres;
};

// Adds a function, or replaces the one of the same name (letter case aside)
// and number of arguments.
void RegistrarFuncionSQL(TFuncionSQL Funcion);
// Every function registered, in the order of registration.
QList<TFuncionSQL> FuncionesSQL();

// ---- Used by the engines' sessions ----

// Registers every function on an SQLite connection.
void RegistrarFuncionesSQLite(sqlite3* Handle);
// Makes the functions with a PostgreSQL body in the schema Esquema (a
// plain name) from any connection of the server; false (and the first
// error, logged) when one could not be made. Each made or found as this
// program makes it is remembered for the run.
bool CrearFuncionesPostgres(TDbConnection& Conexion, const QString& Esquema, TDbError* Error = nullptr);
// CrearFuncionesPostgres unless this run has already found or made them
// all in that schema of the connection's server.
bool AsegurarFuncionesPostgres(TDbConnection& Conexion, const QString& Esquema, TDbError* Error = nullptr);
// Forgets what the run found in the schema (dropped, or a statement found a
// function missing), so that the next connection looks again.
void OlvidarFuncionesPostgres(TDbConnection& Conexion, const QString& Esquema);

} // namespace fw::db
