#pragma once
// The logical databases of the program by their aliases, and which of them
// a table lives in. The general database holds users, companies and the
// program's own settings; the company model is the database from which
// every company's database is made (its name followed by the company
// number). The aliases are process-wide settings: they start as "GENERAL"
// and "EMPRESA", and the start-up code replaces them with the ones of the
// INI file.
#include <QString>

// The aliases in force. An alias is written into SQL as a schema or
// database name, so a setter refuses anything that is not a plain
// identifier (letter or "_", then letters, digits or "_"), keeps the alias
// it had and returns false; blanks around the name are dropped.
QString AliasBaseDatosGeneral();
QString AliasBaseDatosModelo();
bool SetAliasBaseDatosGeneral(const QString& Alias);
bool SetAliasBaseDatosModelo(const QString& Alias);
// Back to the aliases the program starts with.
void RestablecerAliasBasesDatos();

// True when the table lives in the general database: its name is qualified
// with the general alias ("GENERAL.USUARIO"), or the table name (for a
// qualified name, the part between the first and the second ".") is one of
// the general database's tables. Names compare without regard to case, as
// the engines compare identifiers.
bool EsTablaBaseDatosGeneral(const QString& NombreTabla);
// True when the table name (for a qualified name, the part between the
// first and the second ".") starts with "TEMP", in any case, and is longer
// than 8 characters: the names the temporary-table service hands out.
bool EsTablaTemporal(const QString& NombreTabla);
// The logical database of company Empresa: the company model's alias,
// followed by the company number unless it is 0 (the model itself).
void NombreBaseDatos(int Empresa, QString& Resultado);
