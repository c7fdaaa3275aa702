#pragma once
// The data-access routines that the connection, the query and the keyed
// table share, and the process-wide SQL date format.
#include "platform/db/DbConnection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QObject;
class TZRBDatabase;

// Piece Indice (from 0) of Texto cut at every occurrence of the whole text
// Separador ("|" when empty). Empty pieces count; beyond the last piece the
// answer is the empty text.
QString ExtraerDato(int Indice, const QString& Texto, const QString& Separador);

// "dbo.ARTICULO" gives "ARTICULO"; a name with no dot or with more than one
// ("GENERAL.dbo.ARTICULO") is answered unchanged.
QString QuitarPrefijoEsquema(const QString& Nombre);

// The rows of a SELECT as text: one line per row ending in CR LF, the
// columns joined by "|" (with several columns, the CR LF pairs of a text
// value turned into blanks),
// without the last CR LF. The statement runs on Conexion when one is given,
// otherwise on the logical database that CadenaConexion names in
// "Initial Catalog=" on this process's server. Nothing runs, and the answer
// is empty, when neither is given, when Conexion is not connected, or when
// CadenaConexion has no "Data Source=". Engine errors are thrown
// (fw::db::TDbException) for the caller to report.
QString ConsultaATexto(const QString& SentenciaSQL, TZRBDatabase* Conexion, const QString& CadenaConexion);
QString ConsultaATexto(const QString& SentenciaSQL, fw::db::TDbConnection* Conexion, const QString& CadenaConexion);

// The connection string that a parameter list describes (provider, login
// or Windows authentication, catalog, server, application name). The
// program compares these strings and derives other databases' strings from
// them, so their shape is kept exactly as it always was.
QString CadenaConexionDeParams(const QStringList& Params);

// Value of NAME in a list of NAME=VALUE lines (names compared without
// regard to case); the empty text when the name is missing.
QString ValorEnParams(const QStringList& Params, const QString& Nombre);
// Writes NAME=VALUE into the list: replaces the line of that name, or adds
// one; an empty value removes the line. Answers whether the list changed.
bool AsignarEnParams(QStringList& Params, const QString& Nombre, const QString& Valor);

// An argument list of mixed kinds is a QVariantList; each element turns
// into the value it travels as (range keys of the keyed table, for one):
//   - integers (int, qlonglong and the other integer types): the integer;
//   - bool: the truth value;
//   - char (one 8-bit character) and QChar: a one-character text;
//   - double and float: the number read as a date-time number (days since
//     30/12/1899) and written as a regional date-time text
//     ("dd/MM/yyyy[ HH:mm:ss]"; 0, the empty date, gives the empty text), or
//     the number itself when it is no date-time;
//   - QString: the text;
//   - QByteArray (an 8-bit string): its text; a null QByteArray stands for
//     an empty string reference and gives a null variant;
//   - anything else (dates, null, other variants): a copy.
QVariant VarRecAVariant(const QVariant& Elemento);
QVariantList VarRecAVariant(const QVariantList& Elementos);

// Valor as an SQL literal for a column of catalog type Tipo ("decimal",
// "int", "smallint", "varchar", "text", "datetime"; others are quoted
// texts). Dates are written in the stored ISO form, quoted; a field whose
// name holds "Hora" keeps only its time, on 30/12/1899. Quoting doubles
// inner quotes.
QString ValorSQLSegunTipo(const QString& Valor, const QString& Tipo, const QString& NombreCampo);

// The SQL date format of the connection of the keyed table opened last
// (empty until one opens).
QString FormatoFechaSQLActual();
void SetFormatoFechaSQLActual(const QString& Formato);

// Opens a connection on a logical database of the process-wide server
// configuration; a non-empty Clave replaces the configured password.
// Throws TDbException when it cannot open.
std::unique_ptr<fw::db::TDbConnection> AbrirConexionLogica(const QString& Logica, const QString& Clave);

// A connection of this process's server configuration on the logical
// database that a connection string names in "Initial Catalog="; a non-empty
// "Password=" of the string takes the place of the configured one. Throws
// fw::db::TDbException when it cannot be opened.
std::unique_ptr<fw::db::TDbConnection> AbrirConexionDeCadena(const QString& CadenaConexion);

// The connection string of another database on the server of S: the items
// before the catalog, the new catalog (Nombre without its "?"), and the
// server with what follows it.
QString CadenaOtraBaseDatos(const QString& S, const QString& Nombre);
