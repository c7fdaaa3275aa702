#pragma once
// A company's database brought up to date with the structure files: the
// tables a module works with that it lacks are made, and the columns and
// indexes that its existing tables lack are added, so that a database made
// by an earlier version of the program works with this one.
#include <QString>
#include <QStringList>

#include <span>

class TEstructurasTablas;
namespace fw::db {
class TDbConnection;
}

// The columns of the table NombreTabla of the connection's own database, as
// the engine names them (the catalog the connection keeps); empty when the
// table does not exist.
QStringList ColumnasTabla(fw::db::TDbConnection& Conexion, const QString& NombreTabla);

// Adds to the existing table NombreTabla of the connection's database each
// column of the standard structure files that it lacks, with the
// definition and default a new table would give it (a key column is never
// added), then each index of those files that it lacks. True when the
// table lacks none of them any more; a column or index that cannot be
// added is told (MensajeAviso) and the others are still added. False,
// silently, when the table does not exist.
bool AgregarColumnasQueFaltenOK(fw::db::TDbConnection& Conexion, const TEstructurasTablas& Estructuras,
                                const QString& NombreTabla);

// Each of Tablas that the current company's database lacks is made; each
// one it has gains the columns it lacks. Nothing without a company open.
void CompletarTablasEmpresa(std::span<const char* const> Tablas);
