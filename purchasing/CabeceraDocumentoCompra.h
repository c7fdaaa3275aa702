#pragma once
// What the headers of the purchase documents' windows (the offer and the
// order windows) share: the drop-down lists of the company's codes
// (payment terms, currencies, carriers, delivery addresses), which show a
// text of the chosen row and store its code, and the delivery address's
// own data read for the fields shown under its list.
#include <QString>
#include <QStringList>

class QObject;
class TZRBDataSource;
class TZRBTable;
namespace fw::db {
class TDbConnection;
}
namespace fw::ui {
class TDBLookupComboBox;
}

namespace compras {

// A read-only table of the company for a drop-down list, with its source:
// objects named Nombre and NombreFuente, owned by Form; its rows in the
// order of the fields Orden (";" between them) when given, else by key.
TZRBTable* TablaListaCodigos(QObject* Form, const char* Nombre, const char* Tabla, const char* NombreFuente,
                             TZRBDataSource*& Fuente, const QString& Orden = QString());

// The drop-down (already bound to the header's field) lists Fuente's rows
// showing their field Texto and stores the chosen row's Codigo.
void ListarCodigos(fw::ui::TDBLookupComboBox* Lista, TZRBDataSource* Fuente, const char* Texto);

// The fields Campos of the delivery address Codigo (DIRRECEP), trimmed, in
// that order; empty texts when the code is empty or the address does not
// exist.
QStringList DatosDireccionRecepcion(fw::db::TDbConnection* Conexion, const QString& Codigo, const QStringList& Campos);

} // namespace compras
