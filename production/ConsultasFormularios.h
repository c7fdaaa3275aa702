#pragma once
// What the module's forms read by statement outside their tables: the
// company connection, the row a statement finds by column name, whether a
// code exists in a catalogue, and a row's columns copied into a form's
// fields.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <initializer_list>

namespace fw::db {
class TDbConnection;
}
namespace fw::dataset {
class TDataSet;
class TDataSource;
}

namespace produccion {

// The company connection of the program (null before one is open).
fw::db::TDbConnection* ConexionEmpresa();
// The first row a statement finds, by column name in lower case (empty
// when none, or without a connection). The values are bound.
QVariantMap Fila(const QString& Sql, const QVariantList& Valores);
// Whether the catalogue Tabla has the code (its column Codigo).
bool ExisteCodigo(const QString& Tabla, const QVariant& Codigo);
// Copies the row's columns into the fields of the same names, or of the
// names a column is given as "Column=Field"; a value the field cannot take
// is skipped.
void CopiarDe(fw::dataset::TDataSet* Tabla, const QVariantMap& Origen, const QStringList& Campos);

// Whether the dataset holds a row being edited or inserted.
bool EnEdicion(const fw::dataset::TDataSet* Tabla);
// The text of a key field as a statement binds it: never the null text,
// which would be the database's NULL and match no empty key.
QString ClaveCampo(fw::dataset::TDataSet* Tabla, const char* Campo);
// The window follows the state of its header's data source (the hook it
// already had runs first) and of its lines' sources: Estado runs on each
// change.
void SeguirEstados(fw::dataset::TDataSource* Cabecera, std::initializer_list<fw::dataset::TDataSource*> Lineas,
                   const std::function<void()>& Estado);
// The text of a field, trimmed.
QString TextoCampo(fw::dataset::TDataSet* Tabla, const char* Campo);

} // namespace produccion
