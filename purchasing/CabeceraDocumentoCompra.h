#pragma once
// What the headers of the purchase documents' windows (the offer and the
// order windows) share: the drop-down lists of the company's codes
// (payment terms, currencies, carriers, delivery addresses), which show a
// text of the chosen row and store its code, and the delivery address's
// own data read for the fields shown under its list.
#include <QList>
#include <QString>
#include <QStringList>

class QGridLayout;
class QLineEdit;
class QObject;
class QTabWidget;
class QWidget;
class TZRBDataSource;
class TZRBTable;
namespace fw::db {
class TDbConnection;
}
namespace fw::dataset {
class TDataSource;
}
namespace fw::ui {
class TDBEdit;
class TDBLookupComboBox;
} // namespace fw::ui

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

// The header's pages of addresses: "Dirección Proveedor", the supplier's
// address as the document keeps it (Nombre, RazonSocial, Direccion,
// CodigoPostal, Poblacion, Provincia, Pais, edited), and "Dirección
// Recepción", the delivery address chosen from a list with that address's
// data shown under it, read-only.
struct TPaginasDirecciones {
    QTabWidget* Paginas = nullptr; // "PageControlDirecciones"
    fw::ui::TDBEdit* EditNombre = nullptr;
    fw::ui::TDBEdit* EditRazonSocial = nullptr;
    fw::ui::TDBEdit* EditDireccion = nullptr;
    fw::ui::TDBEdit* EditCodigoPostal = nullptr;
    fw::ui::TDBEdit* EditPoblacion = nullptr;
    fw::ui::TDBEdit* EditProvincia = nullptr;
    fw::ui::TDBEdit* EditPais = nullptr;
    fw::ui::TDBLookupComboBox* EditCodigoDireccionRecepcion = nullptr;
    QList<QLineEdit*> EditsDireccionRecepcion; // "EditDR" and the field, in the order given
    QStringList CamposDireccionRecepcion;
    // The chosen address's data in the read-only fields (DIRRECEP of Codigo).
    void MostrarDireccionRecepcion(fw::db::TDbConnection* Conexion, const QString& Codigo) const;
};
// Builds them in Padre, placed in Rejilla at Fila over Columnas columns:
// the edits bound to Cabecera's fields, the list to Cabecera's
// CodigoDireccionRecepcion showing ListaTexto of Lista's rows (captioned
// TituloLista), and CamposRecepcion of the address, six a row.
TPaginasDirecciones CrearPaginasDirecciones(QWidget* Padre, QGridLayout* Rejilla, int Fila, int Columnas,
                                            fw::dataset::TDataSource* Cabecera, TZRBDataSource* Lista,
                                            const char* ListaTexto, const QString& TituloLista,
                                            const QStringList& CamposRecepcion);

} // namespace compras
