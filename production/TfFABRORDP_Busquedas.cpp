// The templates of project orders: lookups from the header's edits and the
// units' grids, the long description of a unit, and the names shown beside
// the codes (customer, article, director; supplier, operation, process,
// operator).
#include "production/TfFABRORDP.h"

#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

using fw::dataset::TDataSetState;

namespace tfFabrOrdpBusquedas {

// The name a catalogue gives a code ("" when the code is empty or 0, or
// the catalogue has no such row).
QString NombreDe(const char* Sql, const QVariant& Codigo)
{
    // A code of 0 counts as no code, the same as an empty one, so no query runs for it. The
    // comparison is on trimmed text: " 0 " is skipped, while "00" is still looked up.
    if (Codigo.toString().trimmed().isEmpty() || Codigo.toString().trimmed() == QLatin1String("0"))
        return QString();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return QString();
    fw::db::TDbError error;
    // The code is bound to the statement's single ?, never pasted into the text, so every Sql
    // passed in must have exactly one placeholder. A failed query gives the same empty name as a
    // missing row, and nothing is told to the user.
    const QVariant v = c->Scalar(QLatin1String(Sql), {Codigo}, &error);
    return error.IsError() ? QString() : v.toString().trimmed();
}

bool EnEdicion(const TZRBTable* Tabla)
{
    // An insert counts as editing, so a row not yet posted passes the checks below that would
    // otherwise stop on an empty table.
    return Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert;
}

// The table a grid's column looks its code up in ("" when none).
QString TablaBusqueda(int Rejilla, const QString& Campo)
{
    // Rejilla is the grid's index in DBGrid1DblClick: 0 commercial, 1 external, 2 internal. This
    // column is tested without the index, so it is looked up from whichever grid has it.
    if (Campo == QLatin1String("CodigoGama"))
        return QStringLiteral("GCNTROL");
    // Only grids 0 and 1 look up a supplier; the same field name in grid 2 falls through to the
    // empty result.
    if (Campo == QLatin1String("CodigoProveedor") && Rejilla < 2)
        return QStringLiteral("PROVEEDR");
    if (Rejilla == 0 && Campo == QLatin1String("CodigoArticulo"))
        return QStringLiteral("ARTICULO");
    if (Rejilla > 0 && Campo == QLatin1String("CodigoOperacion"))
        return QStringLiteral("CODIGOOP");
    if (Rejilla == 2 && Campo == QLatin1String("CodigoProceso"))
        return QStringLiteral("PROCESO");
    if (Rejilla == 2 && Campo == QLatin1String("CodigoOperario"))
        return QStringLiteral("OPERARIO");
    // The empty result makes DBGrid1DblClick stop before it puts the row into edit, so a double
    // click on a column without lookup changes nothing.
    return QString();
}

} // namespace tfFabrOrdpBusquedas

using namespace tfFabrOrdpBusquedas;

// Needs the header edits, the grids and the four data sources already created and laid out, since
// it rearranges their layouts and connects to their signals.
void TfFABRORDP::CrearNombres()
{
    const auto etiqueta = [](QWidget* Padre, const char* Nombre) {
        auto* l = new QLabel(Padre);
        l->setObjectName(QLatin1String(Nombre));
        l->setMinimumWidth(160);
        return l;
    };
    const auto junto = [&](QWidget* Control, const char* Nombre) {
        QLabel* l = etiqueta(Control->parentWidget(), Nombre);
        if (auto* rejilla = qobject_cast<QGridLayout*>(Control->parentWidget()->layout())) {
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            // The cell is read before the control is removed; afterwards indexOf would no longer
            // find it. The box holding control and label then goes into that same row and column,
            // sharing the width 1 to 2.
            rejilla->getItemPosition(rejilla->indexOf(Control), &fila, &columna, &filas, &columnas);
            rejilla->removeWidget(Control);
            auto* caja = new QHBoxLayout();
            caja->addWidget(Control, 1);
            caja->addWidget(l, 2);
            rejilla->addLayout(caja, fila, columna);
        }
        return l;
    };
    LabelNombreCliente = junto(EditCodigoCliente, "LabelNombreCliente");
    LabelDescripcionArticulo = junto(EditCodigoArticulo, "LabelDescripcionArticulo");
    LabelNombreDirector = junto(EditOperarioDirectorProyecto, "LabelNombreDirector");
    // Labels and object names are paired by position, and only the labels' list bounds the loop,
    // so both lists must have the same length. Each QLabel** is the address of a member, which is
    // filled here.
    const auto debajo = [&](TZRBDBGrid* Rejilla, std::initializer_list<QLabel**> Etiquetas,
                            std::initializer_list<const char*> Nombres) {
        auto* fila = new QHBoxLayout();
        auto nombre = Nombres.begin();
        for (QLabel** e : Etiquetas) {
            *e = etiqueta(Rejilla->parentWidget(), *nombre++);
            fila->addWidget(*e, 1);
        }
        qobject_cast<QBoxLayout*>(Rejilla->parentWidget()->layout())->addLayout(fila);
    };
    debajo(DBGridComercial, {&LabelProveedorComercial}, {"LabelProveedorComercial"});
    debajo(DBGridExternos, {&LabelProveedorExterno, &LabelOperacionExterna},
           {"LabelProveedorExterno", "LabelOperacionExterna"});
    debajo(DBGridInternos, {&LabelProcesoInterno, &LabelOperacionInterna, &LabelOperarioInterno},
           {"LabelProcesoInterno", "LabelOperacionInterna", "LabelOperarioInterno"});
    // Connected last, once all nine labels exist, because MostrarNombres uses them without a null
    // check. A change in any one of the four sources refreshes every name.
    for (TZRBDataSource* f : {DataSource1, DataSource2, DataSource3, DataSource4})
        connect(f, &fw::dataset::TDataSource::DataChange, this, [this] { MostrarNombres(); });
}

void TfFABRORDP::MostrarNombres()
{
    // Gives an invalid value for a closed table, or for an empty one with no row being typed;
    // NombreDe turns that into a blank label. While a first unit is being inserted its codes are
    // still read, so their names can show before the row is posted.
    const auto valor = [](TZRBTable* Tabla, const char* Campo) -> QVariant {
        if (!Tabla->Active() || (Tabla->IsEmpty() && !EnEdicion(Tabla)))
            return QVariant();
        return Tabla->FieldByName(QLatin1String(Campo))->Value();
    };
    // Each refresh runs up to nine queries, one per label whose code is neither empty nor 0;
    // nothing is cached between calls.
    LabelNombreCliente->setText(
        NombreDe("SELECT Nombre FROM CLIENTE WHERE Codigo = ?", valor(Table1, "CodigoCliente")));
    LabelDescripcionArticulo->setText(
        NombreDe("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?", valor(Table1, "CodigoArticulo")));
    LabelNombreDirector->setText(
        NombreDe("SELECT Nombre FROM OPERARIO WHERE Codigo = ?", valor(Table1, "OperarioDirectorProyecto")));
    LabelProveedorComercial->setText(
        NombreDe("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?", valor(Table2, "CodigoProveedor")));
    LabelProveedorExterno->setText(
        NombreDe("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?", valor(Table3, "CodigoProveedor")));
    LabelOperacionExterna->setText(
        NombreDe("SELECT Descripcion FROM CODIGOOP WHERE Codigo = ?", valor(Table3, "CodigoOperacion")));
    LabelProcesoInterno->setText(
        NombreDe("SELECT Descripcion FROM PROCESO WHERE Codigo = ?", valor(Table4, "CodigoProceso")));
    LabelOperacionInterna->setText(
        NombreDe("SELECT Descripcion FROM CODIGOOP WHERE Codigo = ?", valor(Table4, "CodigoOperacion")));
    LabelOperarioInterno->setText(
        NombreDe("SELECT Nombre FROM OPERARIO WHERE Codigo = ?", valor(Table4, "CodigoOperario")));
}

void TfFABRORDP::BuscarDatosDBEdit(QObject* Sender)
{
    // Pairs each edit with the table searched and the header field that receives the code. A
    // Sender outside this list matches no entry and the call does nothing.
    const struct {
        QObject* Control;
        const char* Tabla;
        const char* Campo;
    } busquedas[] = {{EditPlantillaPrincipal, "ORDENFP", "PlantillaPrincipal"},
                     {EditCodigoArticulo, "ARTICULO", "CodigoArticulo"},
                     {EditCodigoCliente, "CLIENTE", "CodigoCliente"},
                     {EditOperarioDirectorProyecto, "OPERARIO", "OperarioDirectorProyecto"}};
    for (const auto& b : busquedas) {
        if (Sender != b.Control)
            continue;
        Proteger([&] {
            // Editing starts before the search opens, so a refusal ends the lookup before the user
            // has chosen anything.
            if (!EnEdicion(Table1)) {
                try {
                    Table1->Edit();
                } catch (const std::exception&) {
                    return; // another user holds it, or the template cannot be changed
                }
            }
            const std::optional<QStringList> r =
                ServiciosBusqueda().BuscarEnTabla(QLatin1String(b.Tabla), 0, QString(), QString());
            // A search closed without a choice leaves the field as it was, but the header stays in
            // edit. Otherwise the first string of the result is stored as the code.
            if (r && !r->isEmpty())
                Table1->FieldByName(QLatin1String(b.Campo))->SetAsString(r->first());
        });
        return;
    }
}

void TfFABRORDP::DBGrid1DblClick(QObject* Sender)
{
    // Both arrays follow the same order, and the index also selects the rules in TablaBusqueda;
    // reordering one means changing all three.
    const TZRBDBGrid* rejillas[] = {DBGridComercial, DBGridExternos, DBGridInternos};
    TZRBTable* tablas[] = {Table2, Table3, Table4};
    for (int i = 0; i < 3; ++i) {
        if (Sender != rejillas[i])
            continue;
        TZRBTable* tabla = tablas[i];
        Proteger([&] {
            const fw::dataset::TField* campo = rejillas[i]->CampoDeColumna(ColumnaSeleccionada(rejillas[i]));
            const QString buscar = campo ? TablaBusqueda(i, campo->FieldName()) : QString();
            if (buscar.isEmpty())
                return;
            const QString nombre = campo->FieldName();
            // Unlike in BuscarDatosDBEdit, an exception from Edit is not caught here: it leaves
            // the lambda for Proteger, and the search does not open.
            if (!EnEdicion(tabla))
                tabla->Edit();
            const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(buscar, 0, QString(), QString());
            if (r && !r->isEmpty())
                tabla->FieldByName(nombre)->SetAsString(r->first());
        });
        return;
    }
}

void TfFABRORDP::DescripcionAmpliadaUnidad(TZRBTable* Tabla, const char* CampoCodigo)
{
    Proteger([&] {
        // With no units there is no row to describe, but a first unit still being inserted is let
        // through.
        if (TModuloDatos::EsTablaVacia(Tabla) && !EnEdicion(Tabla))
            return;
        if (!EnEdicion(Tabla))
            Tabla->Edit();
        // Built after editing starts, from the row's current values: code "A10" with description
        // "Tapa" gives "Unidad: A10 - Tapa".
        const QString titulo =
            QStringLiteral("Unidad: ") + Tabla->FieldByName(QLatin1String(CampoCodigo))->AsString().trimmed()
            + QStringLiteral(" - ") + Tabla->FieldByName(QStringLiteral("Descripcion"))->AsString().trimmed();
        const std::optional<QString> texto =
            ServiciosBusqueda().VisualizarAsignarCampoTexto(Tabla, titulo, QStringLiteral("DescripcionAmpliada"));
        // No value leaves the description untouched, whereas an empty text is a value and clears
        // it.
        if (texto)
            Tabla->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
    });
}

void TfFABRORDP::DBGrid1EditButtonClick(QObject*)
{
    // A commercial unit is titled by its article; external and internal units are titled by their
    // operation.
    DescripcionAmpliadaUnidad(Table2, "CodigoArticulo");
}

void TfFABRORDP::DBGrid2EditButtonClick(QObject*)
{
    DescripcionAmpliadaUnidad(Table3, "CodigoOperacion");
}

void TfFABRORDP::DBGrid3EditButtonClick(QObject*)
{
    DescripcionAmpliadaUnidad(Table4, "CodigoOperacion");
}
