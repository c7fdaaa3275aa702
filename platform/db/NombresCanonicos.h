#pragma once
// The canonical spelling of table, column and index names.
//
// Names are written unquoted in SQL, so PostgreSQL keeps them in lower case
// and its catalog and result columns give them back so; SQLite keeps them as
// declared. The structure files know the spelling that messages and captions
// use: they register it here, and the server's dialect gives names back
// through it. Process-wide; registering is rare, looking up is frequent.
#include <QString>
#include <QStringList>

namespace fw::db {

// Registers the spelling of a name. A name all in lower case carries no
// spelling of its own and is not registered; the first spelling registered
// for a name stays (the structure text in force is read before anything
// derived from it). Blank names are ignored; blanks around a name are not
// part of it.
void RegistrarNombreCanonico(const QString& Nombre);
void RegistrarNombresCanonicos(const QStringList& Nombres);

// The registered spelling of a name compared without regard to case; the
// name unchanged when none was registered.
QString NombreCanonico(const QString& Nombre);
QStringList NombresCanonicos(const QStringList& Nombres);

} // namespace fw::db
