// The supplier master: the supplier's analysis groups on "General", its
// contact persons on "Comercial" (shown only; kept by the contacts form)
// and the window of its agreements by article.
#include "purchasing/TfCCOMPROV.h"

#include "common/masters/PaginasFicha.h"
#include "common/masters/TfGENECONT.h"
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using fw::dataset::TFieldKind;

namespace tfCComProvFichas {

// Builds the parts of the supplier form that hang on the current supplier: two grids over child
// tables, each narrowed to one supplier by a pair of keys, the original table name and the code as
// text. The Crear methods make the tables, sources and widgets, and RestringirGruposYContactos
// then sets the ranges; it has to run again when the supplier changes, because the keys are read
// at the moment of the call. Group events and menu clicks pass through fGruposAnalisis, which
// CrearGruposAnalisis makes. The button handlers open their windows inside Proteger and do nothing
// on an empty supplier table.
const QString kErrorEspecificaciones = QStringLiteral("¡Imposible ejecutar la sentencia SQL!. Motivo: ");

// A detail table of the form on the company database, and its source.
TZRBTable* TablaDetalle(QObject* Form, const char* Nombre, const char* Tabla, TZRBDataSource*& Fuente)
{
    // Fuente is an output: whatever pointer the caller passes is overwritten. The table comes back
    // without having been opened, so the caller can still add fields and events to it.
    auto* t = new TZRBTable(Form);
    t->setObjectName(QLatin1String(Nombre));
    t->SetDatabaseName(QStringLiteral("ZRBPDX"));
    t->SetTableName(QLatin1String(Tabla));
    Fuente = new TZRBDataSource(Form);
    Fuente->setObjectName(QStringLiteral("DS") + QLatin1String(Nombre));
    Fuente->SetDataSet(t);
    return t;
}

fw::ui::TColumn ColumnaFicha(const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura = false)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    c.ReadOnly = SoloLectura;
    return c;
}

// A null table counts as not being edited. Inserting counts as well as editing, so a supplier not
// yet stored is also saved before a group is added to it.
bool EnEdicionFicha(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace tfCComProvFichas

using namespace tfCComProvFichas;

// ------------------------------------------------------------ boxes

fw::ui::TDBLookupComboBox* TfCCOMPROV::ListaCodigos(QWidget* Pagina, const char* Nombre, const char* Campo,
                                                    const char* Tabla, const char* Texto, TZRBTable*& Lista)
{
    TZRBDataSource* fuente = nullptr;
    Lista = TablaDetalle(this, Tabla, Tabla, fuente);
    // TablaDetalle received the bare table name as object name; the prefix replaces it, so a list
    // over GRANTAB would be found as TablaGRANTAB.
    Lista->setObjectName(QStringLiteral("Tabla") + QLatin1String(Tabla));
    fuente->setObjectName(QStringLiteral("DS") + QLatin1String(Tabla));
    auto* lista = new fw::ui::TDBLookupComboBox(Pagina);
    lista->setObjectName(QLatin1String(Nombre));
    // Two sources meet here: the chosen code goes to Campo in the supplier record, while the
    // choices come from the list table, matched by its Codigo and shown by Texto. A table without
    // a Codigo field can't serve as a list.
    lista->SetDataSource(DataSource1);
    lista->SetDataField(QLatin1String(Campo));
    lista->SetListSource(fuente);
    lista->SetKeyField(QStringLiteral("Codigo"));
    lista->SetListField(QLatin1String(Texto));
    return lista;
}

QWidget* TfCCOMPROV::CrearGruposAnalisis(QWidget* Padre)
{
    GATablas = TablaDetalle(this, "GATablas", "GRANTAB", DSGATablas);
    // Calculated fields are not stored in GRANTAB; GATablasCalcFields supplies them. The read-only
    // columns of the grid below refer to them by these names.
    GATablas->CreateField(QStringLiteral("CategoriaGA"), TFieldKind::Calculated, fw::db::TColumnKind::Text, 30);
    GATablas->CreateField(QStringLiteral("DescripcionGA"), TFieldKind::Calculated, fw::db::TColumnKind::Text, 100);
    DSGATablas->AutoEdit = true;
    // The handlers for new records and calculated fields use fGruposAnalisis, which is only made
    // further down, so GATablas must not be opened before that object exists.
    GATablas->OnNewRecord = [this](TDataSet&) { GATablasNewRecord(GATablas); };
    GATablas->OnCalcFields = [this](TDataSet&) { GATablasCalcFields(GATablas); };
    // A group hangs on a stored supplier: the one being typed is saved first.
    GATablas->BeforeInsert = [this](TDataSet&) {
        // A failed save stops the insertion, so no group is left pointing to a supplier that was
        // not stored.
        if (EnEdicionFicha(Table1) && !GrabarProveedor())
            fw::dataset::Abort();
        // Checked after the save, so that it sees the code the supplier has by then. A code of 0
        // would give the key "0", which belongs to no particular supplier.
        if (CodigoActual() == 0)
            fw::dataset::Abort();
    };

    auto* caja = new QGroupBox(QStringLiteral("Grupos de Análisis"), Padre);
    caja->setObjectName(QStringLiteral("GroupBoxGA"));
    DBGridGA = new TZRBDBGrid(caja);
    DBGridGA->setObjectName(QStringLiteral("DBGridGA"));
    DBGridGA->SetDataSource(DSGATablas);
    DBGridGA->SetColumns({ColumnaFicha("GrupoAnalisis", QStringLiteral("G.A."), 80),
                          ColumnaFicha("CategoriaGA", QStringLiteral("Categoría"), 120, true),
                          ColumnaFicha("DescripcionGA", QStringLiteral("Descripción"), 220, true)});
    // The helper takes the table and the grid, so both must exist by now. The supplier code is
    // passed as a function and read at each use, so it follows the current record. The three
    // clicks go out to the form's own handlers, which call the helper back; they read the action
    // pointers when clicked, after the assignments below.
    fGruposAnalisis = std::make_unique<paginasFicha::TGruposAnalisisFicha>(
        paginasFicha::TGruposAnalisisFicha::TDatos{
            this, Table1, GATablas, DBGridGA, QStringLiteral("Proveedor"), QStringLiteral("Proveedores"),
            QStringLiteral("PROVEEDR"), [this] { return QString::number(CodigoActual()); },
            [this](const std::function<void()>& Accion) { return Proteger(Accion); }},
        [this] { SeleccionMultipleDeGAClick(SeleccionMultipleDeGA); },
        [this] { CopiarGAsAOtrosRegistrosClick(CopiarGAsAOtrosRegistros); },
        [this] { EliminarGAsEnRegistrosClick(EliminarGAsEnRegistros); });
    MenuGA = fGruposAnalisis->Menu();
    SeleccionMultipleDeGA = fGruposAnalisis->SeleccionMultiple();
    CopiarGAsAOtrosRegistros = fGruposAnalisis->Copiar();
    EliminarGAsEnRegistros = fGruposAnalisis->Eliminar();
    connect(DBGridGA, &QAbstractItemView::doubleClicked, this, [this] { DBGridGADblClick(DBGridGA); });
    (new QVBoxLayout(caja))->addWidget(DBGridGA);
    return caja;
}

QWidget* TfCCOMPROV::CrearContactos(QWidget* Padre)
{
    Contacto = TablaDetalle(this, "Contacto", "CONTACTO", DSContacto);
    auto* caja = new QGroupBox(QStringLiteral("Otras Personas de Contacto"), Padre);
    caja->setObjectName(QStringLiteral("GroupBoxContacto"));
    DBGridContacto = new TZRBDBGrid(caja);
    DBGridContacto->setObjectName(QStringLiteral("DBGridContacto"));
    DBGridContacto->SetDataSource(DSContacto);
    DBGridContacto->ReadOnly = true;
    DBGridContacto->SetColumns(
        {ColumnaFicha("Nombre", QStringLiteral("Nombre"), 160, true),
         ColumnaFicha("Telefono", QStringLiteral("Teléfono"), 100, true),
         ColumnaFicha("Cargo", QStringLiteral("Cargo/Ocupación"), 140, true),
         ColumnaFicha("DirecCorreoElectronico", QStringLiteral("Direc. Correo Electrónico"), 180, true)});
    // Shown, never typed in: the look's information background says so.
    QPalette paleta = DBGridContacto->palette();
    paleta.setColor(QPalette::Base, GetStyleSystemColor(QPalette::ToolTipBase));
    DBGridContacto->setPalette(paleta);
    pbUsuarios_OtrosContactos = new QToolButton(caja);
    pbUsuarios_OtrosContactos->setObjectName(QStringLiteral("pbUsuarios_OtrosContactos"));
    pbUsuarios_OtrosContactos->setToolTip(QStringLiteral("Agregar o Modificar Datos de Personas de Contacto"));
    pbUsuarios_OtrosContactos->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(pbUsuarios_OtrosContactos, &QToolButton::clicked, this,
            [this] { pbUsuarios_OtrosContactosClick(pbUsuarios_OtrosContactos); });
    auto* disposicion = new QVBoxLayout(caja);
    disposicion->addWidget(DBGridContacto);
    disposicion->addWidget(pbUsuarios_OtrosContactos, 0, Qt::AlignLeft);
    return caja;
}

// Lower and upper bounds are equal, so the range keeps exact matches only: for code 42 both ends
// are the table name and "42". With the supplier table closed, the ranges stay as they were.
void TfCCOMPROV::RestringirGruposYContactos()
{
    if (!Table1->Active())
        return;
    // Groups and contacts are hung on the supplier by its table's own name
    // and its code as text.
    const QString tabla = ModuloDatos ? ModuloDatos->NombreTablaOriginal(Table1->TableName()) : Table1->TableName();
    const QString clave = QString::number(CodigoActual());
    // A table with a row being typed keeps its earlier range until the next call, so the row is
    // not disturbed; missing or closed tables are skipped too.
    for (TZRBTable* t : {GATablas, Contacto})
        if (t && t->Active() && !EnEdicionFicha(t))
            t->SetRange({tabla, clave}, {tabla, clave});
}

// Puts in GrupoAnalisis1 the first group of the supplier in code order: with groups B2 and A1
// stored, the field gets A1. Does nothing if the table has no such field.
void TfCCOMPROV::CalcularGrupoAnalisis1()
{
    TField* campo = Table1->FindField(QStringLiteral("GrupoAnalisis1"));
    if (!campo)
        return;
    QVariant grupo;
    const int codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsInteger();
    // With code 0 no query is run. A supplier without groups yields no rows, and value(0) on an
    // empty list gives an empty variant, so both cases end alike.
    if (ModuloDatos && codigo != 0)
        grupo = ModuloDatos
                    ->FilasSentencia(QStringLiteral("SELECT GrupoAnalisis FROM GRANTAB WHERE NombreTabla = ? AND "
                                                    "ClaveTabla = ? ORDER BY GrupoAnalisis"),
                                     {ModuloDatos->NombreTablaOriginal(Table1->TableName()), QString::number(codigo)},
                                     QStringLiteral("Silencio"), this)
                    .value(0)
                    .value(0);
    // An empty result is written too, so the group of an earlier calculation doesn't stay in the
    // field.
    campo->SetValue(grupo.isNull() ? QVariant() : QVariant(grupo.toString()));
}

// ------------------------------------------------------------ analysis groups

void TfCCOMPROV::GATablasNewRecord(QObject*)
{
    fGruposAnalisis->NuevoRegistro();
}

void TfCCOMPROV::IrAPrimeraColumna(TZRBDBGrid* Rejilla)
{
    // Once the grid shows the new row.
    QPointer<TZRBDBGrid> rejilla(Rejilla);
    // Queued, so it runs when control returns to the event loop. With the form as context the call
    // is dropped if the form is destroyed first, and the QPointer covers the grid disappearing on
    // its own.
    QMetaObject::invokeMethod(
        this,
        [rejilla] {
            if (!rejilla || !rejilla->model() || rejilla->model()->rowCount() == 0)
                return;
            // A negative current row becomes row 0, while row 3 stays 3. The selection is then
            // replaced by that single cell.
            const int fila = qMax(0, rejilla->FilaActual());
            rejilla->selectionModel()->setCurrentIndex(rejilla->model()->index(fila, 0),
                                                       QItemSelectionModel::ClearAndSelect);
        },
        Qt::QueuedConnection);
}

void TfCCOMPROV::GATablasCalcFields(QObject*)
{
    fGruposAnalisis->CalcularCampos();
}

void TfCCOMPROV::DBGridGADblClick(QObject*)
{
    fGruposAnalisis->DobleClic();
}

void TfCCOMPROV::SeleccionMultipleDeGAClick(QObject*)
{
    fGruposAnalisis->AlternarSeleccionMultiple();
}

void TfCCOMPROV::CopiarGAsAOtrosRegistrosClick(QObject*)
{
    fGruposAnalisis->CopiarEnRegistros();
}

void TfCCOMPROV::EliminarGAsEnRegistrosClick(QObject*)
{
    fGruposAnalisis->EliminarEnRegistros();
}

// ------------------------------------------------------------ buttons

void TfCCOMPROV::pbVer_EspecificacionesPorArticuloClick(QObject*)
{
    if (!ModuloDatos || TModuloDatos::EsTablaVacia(Table1))
        return;
    Proteger([this] {
        const int codigo = CodigoActual();
        // A local object: the window lasts only until this block ends.
        TfGENEVDET detalle;
        detalle.SetCaption(QStringLiteral("Especificaciones de Artículos del Proveedor: ") + QString::number(codigo));
        detalle.SetColumnas({ColumnaFicha("CodigoArticulo", QStringLiteral("Artículo"), 75),
                             ColumnaFicha("Descripcion", QStringLiteral("Descripción"), 250),
                             ColumnaFicha("CodigoAlternativo", QStringLiteral("C.Alternativo"), 75),
                             ColumnaFicha("PrecioCompra", QStringLiteral("P.Compra"), 75),
                             ColumnaFicha("DtoLinea1", QStringLiteral("D1"), 30),
                             ColumnaFicha("DtoLinea2", QStringLiteral("D2"), 30),
                             ColumnaFicha("DtoLinea3", QStringLiteral("D3"), 30)});
        // The inner join leaves out agreements whose article is no longer in ARTICULO, although no
        // column is taken from that table.
        const QString sentencia =
            QStringLiteral("SELECT E.CodigoArticulo, E.Descripcion, E.CodigoAlternativo, E.PrecioCompra, E.DtoLinea1, "
                           "E.DtoLinea2, E.DtoLinea3 FROM PROVARTI E JOIN ARTICULO A ON E.CodigoArticulo = A.Codigo "
                           "WHERE E.CodigoProveedor = ? ORDER BY E.CodigoArticulo");
        detalle.QueryDetalle->SetSQLText(sentencia);
        detalle.QueryDetalle->Params = {codigo};
        // The failed call returns only a bool, so the same statement runs again with the same code
        // to obtain a text for the message.
        if (!ModuloDatos->EjecutarQuery(detalle.QueryDetalle, QStringLiteral("Open,Silencio"))) {
            // The statement service tells the engine's reason.
            QString motivo = ModuloDatos->EjecutarSentenciaSQLParametros(sentencia, QStringLiteral("Database"),
                                                                         QStringLiteral("Silenciosa"), {codigo});
            // The prefix is seven characters long, counting the space: "Error. Table locked"
            // becomes "Table locked". Other texts are shown whole.
            if (motivo.startsWith(QLatin1String("Error. ")))
                motivo = motivo.mid(7);
            MensajeAviso(kErrorEspecificaciones + motivo);
            return;
        }
        detalle.Mostrar(detalle.QueryDetalle);
    });
}

void TfCCOMPROV::pbUsuarios_OtrosContactosClick(QObject*)
{
    if (!ModuloDatos || TModuloDatos::EsTablaVacia(Table1))
        return;
    Proteger([this] {
        // These are static members, set before the contacts form is created, because the creation
        // call below takes only a class name and can't carry the supplier.
        TfGENECONT::NombreTablaContactos = ModuloDatos->NombreTablaOriginal(Table1->TableName());
        TfGENECONT::CodigoTablaContactos = QString::number(CodigoActual());
        if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                   QStringLiteral("Personas de Contacto"), QString()))
            return;
        // The QPointer turns null if the form is destroyed while it is shown, which the callback
        // checks for.
        QPointer<QWidget> contactos(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfGENECONT")));
        if (!contactos)
            return;
        contactos->setObjectName(QStringLiteral("fGENECONT"));
        // When ResponderContactos is set, it is handed the open form; otherwise an empty function
        // is passed. The lambda holds contactos by reference, so it must not be called after this
        // block ends.
        TfGENEINIC::MostrarModal(*contactos, ResponderContactos ? std::function<void()>([&contactos] {
            if (contactos)
                ResponderContactos(*contactos);
        })
                                                                : std::function<void()>());
        // If the form has already gone, the pointer is null and delete does nothing.
        delete contactos.data();
        // What was changed there shows here.
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->RefrescarTablasForm(this);
        // Ranges are set again after the refresh, and also when there is no TfGENEINIC instance to
        // do one.
        RestringirGruposYContactos();
    });
}
