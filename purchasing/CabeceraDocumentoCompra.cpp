// The purchase documents' header lists and delivery address.
#include "purchasing/CabeceraDocumentoCompra.h"

#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "purchasing/Compras_Interno.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <tuple>

namespace compras {

// The table comes back closed, since nothing here opens it: the caller opens it once it is ready
// to list. Fuente is an output, overwritten with the new source whatever it held before.
TZRBTable* TablaListaCodigos(QObject* Form, const char* Nombre, const char* Tabla, const char* NombreFuente,
                             TZRBDataSource*& Fuente, const QString& Orden)
{
    auto* t = new TZRBTable(Form);
    t->setObjectName(QLatin1String(Nombre));
    t->SetDatabaseName(QStringLiteral("ZRBPDX"));
    t->SetTableName(QLatin1String(Tabla));
    if (!Orden.isEmpty())
        t->SetIndexFieldNames(Orden);
    t->SetReadOnly(true);
    Fuente = new TZRBDataSource(Form);
    Fuente->setObjectName(QLatin1String(NombreFuente));
    Fuente->SetDataSet(t);
    return t;
}

// The stored field is fixed as Codigo, so a table listed through here needs a column of that name;
// only the text shown varies. The order of the rows is the table's own matter, set in
// TablaListaCodigos.
void ListarCodigos(fw::ui::TDBLookupComboBox* Lista, TZRBDataSource* Fuente, const char* Texto)
{
    Lista->SetListSource(Fuente);
    Lista->SetKeyField(QStringLiteral("Codigo"));
    Lista->SetListField(QLatin1String(Texto));
}

// The result has one text for each entry of Campos, whatever the query finds, so a caller may pair
// both lists by position. Campos is written into the statement as text and must hold column names
// of DIRRECEP; the code travels as a bound value.
QStringList DatosDireccionRecepcion(fw::db::TDbConnection* Conexion, const QString& Codigo, const QStringList& Campos)
{
    QVariantList fila;
    // Without fields the statement would have nothing between SELECT and FROM, so it is not run.
    // With Nombre and Poblacion it reads "SELECT Nombre, Poblacion FROM DIRRECEP WHERE Codigo = ?"
    // and asks for 2 columns.
    if (Conexion && !Codigo.trimmed().isEmpty() && !Campos.isEmpty())
        fila = Fila(*Conexion,
                    QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", "))
                        + QStringLiteral(" FROM DIRRECEP WHERE Codigo = ?"),
                    {Codigo.trimmed()}, static_cast<int>(Campos.size()));
    QStringList r;
    // When no row was read, fila is empty and value(i) gives an invalid variant, which turns into
    // an empty text instead of failing.
    for (int i = 0; i < Campos.size(); ++i)
        r << fila.value(i).toString().trimmed();
    return r;
}

// Edit i shows field i, which holds because CrearPaginasDirecciones fills both lists from the same
// CamposRecepcion. An unknown or empty code clears the texts of the address shown before. The
// builder connects no signal to this method, so the window has to call it when the code changes.
void TPaginasDirecciones::MostrarDireccionRecepcion(fw::db::TDbConnection* Conexion, const QString& Codigo) const
{
    const QStringList datos = DatosDireccionRecepcion(Conexion, Codigo, CamposDireccionRecepcion);
    for (int i = 0; i < EditsDireccionRecepcion.size(); ++i)
        EditsDireccionRecepcion.at(i)->setText(datos.value(i));
}

TPaginasDirecciones CrearPaginasDirecciones(QWidget* Padre, QGridLayout* Rejilla, int Fila, int Columnas,
                                            fw::dataset::TDataSource* Cabecera, TZRBDataSource* Lista,
                                            const char* ListaTexto, const QString& TituloLista,
                                            const QStringList& CamposRecepcion)
{
    TPaginasDirecciones d;
    d.CamposDireccionRecepcion = CamposRecepcion;
    d.Paginas = new QTabWidget(Padre);
    d.Paginas->setObjectName(QStringLiteral("PageControlDirecciones"));
    Rejilla->addWidget(d.Paginas, Fila, 0, 1, Columnas);
    auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(d.Paginas);
        p->setObjectName(QLatin1String(Nombre));
        d.Paginas->addTab(p, Titulo);
        auto* g = new QGridLayout(p);
        g->setContentsMargins(4, 4, 4, 4);
        return std::pair{p, g};
    };
    // Being generic, it binds both the plain edits and the drop-down and hands each back in its
    // own type, so the result can go straight into the struct's member.
    const auto enlazar = [&](auto* Control, const char* Nombre, const char* Campo) {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(Cabecera);
        Control->SetDataField(QLatin1String(Campo));
        return Control;
    };
    auto [proveedor, gp] = pagina("TabSheetDireccionProveedor", QStringLiteral("Dirección Proveedor"));
    int columna = 0;
    // Each tuple carries the address of a member of d, so the loop fills the struct while it
    // builds the controls. The order of the tuples is the order of the columns, from 0 to 6.
    for (auto [edit, nombre, campo, titulo] :
         {std::tuple{&d.EditNombre, "EditNombre", "Nombre", "Nombre"},
          std::tuple{&d.EditRazonSocial, "EditRazonSocial", "RazonSocial", "Razón Social"},
          std::tuple{&d.EditDireccion, "EditDireccion", "Direccion", "Dirección"},
          std::tuple{&d.EditCodigoPostal, "EditCodigoPostal", "CodigoPostal", "C.Postal"},
          std::tuple{&d.EditPoblacion, "EditPoblacion", "Poblacion", "Población"},
          std::tuple{&d.EditProvincia, "EditProvincia", "Provincia", "Provincia"},
          std::tuple{&d.EditPais, "EditPais", "Pais", "País"}}) {
        *edit = enlazar(new fw::ui::TDBEdit(proveedor), nombre, campo);
        gp->addWidget(new QLabel(QString::fromUtf8(titulo), proveedor), 0, columna);
        gp->addWidget(*edit, 1, columna++);
    }
    auto [recepcion, gr] = pagina("TabSheetDireccionRecepcion", QStringLiteral("Dirección Recepción"));
    d.EditCodigoDireccionRecepcion = enlazar(new fw::ui::TDBLookupComboBox(recepcion), "EditCodigoDireccionRecepcion",
                                             "CodigoDireccionRecepcion");
    ListarCodigos(d.EditCodigoDireccionRecepcion, Lista, ListaTexto);
    d.EditCodigoDireccionRecepcion->setMinimumWidth(150);
    gr->addWidget(new QLabel(TituloLista, recepcion), 0, 0);
    gr->addWidget(d.EditCodigoDireccionRecepcion, 1, 0);
    // Column 0 of the first band belongs to the drop-down, so the read-only fields start at 1.
    columna = 1;
    for (const QString& campo : CamposRecepcion) {
        auto* e = new QLineEdit(recepcion);
        e->setObjectName(QStringLiteral("EditDR") + campo);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        d.EditsDireccionRecepcion << e;
        // Captions go above their edits in two bands: columna 1 to 5 use rows 0 and 1, and 6 to 11
        // use rows 2 and 3 from column 0 again. The sixth field, with columna 6, lands in row 2,
        // column 0. That gives places for eleven fields.
        gr->addWidget(new QLabel(campo, recepcion), columna < 6 ? 0 : 2, columna % 6);
        gr->addWidget(e, columna < 6 ? 1 : 3, columna % 6);
        ++columna;
    }
    d.Paginas->setCurrentWidget(proveedor);
    return d;
}

} // namespace compras
