// The standard master form: components, layout, the creation sequence, the
// state of the controls while a row is edited, and the search services.
// Adding, the key checks, saving, deleting and closing are in
// TfMaestroEstandar_Edicion.cpp. The texts, operators and analysis-group
// masters build on it (TfGENEMTEX, TfCCOMOPER, TfGENEGANA).
#include "common/masters/TfMaestroEstandar.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

// ------------------------------------------------------------ components

TfMaestroEstandar::TfMaestroEstandar(TVarianteMaestro Variante, const QString& NombreForm, const QString& Titulo,
                                     const QString& NombreTabla, QWidget* Parent)
    : TfFormularioFicha(Parent), fVariante(Variante), fTitulo(Titulo)
{
    setObjectName(NombreForm);
    Table1 = new TZRBTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Table1->SetTableName(NombreTabla);
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Table1);
    DataSource1->AutoEdit = true;
    // Table1 and DataSource1 must exist before this call, because the grid is bound to DataSource1
    // while it is built. EnlazarEventos comes last because it tests DBGrid1. Nothing is opened
    // here; that waits for FormCreate.
    CrearComponentes();
    EnlazarEventos();
}

TfMaestroEstandar::~TfMaestroEstandar() = default;

void TfMaestroEstandar::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    fAreaCliente = new QWidget(this);
    fAreaCliente->setObjectName(QStringLiteral("AreaCliente"));
    fDisposicionCliente = new QVBoxLayout(fAreaCliente);
    fDisposicionCliente->setContentsMargins(6, 6, 6, 6);
    // The stretch of 1 gives the client area all the spare height. It is added before
    // CrearPanelControl receives the same layout, so the panel lands below it.
    disposicion->addWidget(fAreaCliente, 1);
    // In the record variant DBGrid1 stays null, and that null, not fVariante, is what the other
    // methods test to tell the variants apart.
    if (fVariante == TVarianteMaestro::Rejilla) {
        DBGrid1 = new TZRBDBGrid(fAreaCliente);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->SetDataSource(DataSource1);
        // Cells are chosen one by one (the key columns are told apart by
        // the chosen column), typing starts the edit, Tab moves between
        // cells, and the titles are navy and bold.
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
        DBGrid1->setTabKeyNavigation(true);
        DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        DBGrid1->setShowGrid(true);
        DBGrid1->verticalHeader()->setVisible(true);
        DBGrid1->horizontalHeader()->setSectionsClickable(true);
        DBGrid1->horizontalHeader()->setHighlightSections(true);
        DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        DBGrid1->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { color: navy; font-weight: bold; }"));
        fDisposicionCliente->addWidget(DBGrid1, 1);
    }
    CrearPanelControl(disposicion);
    CrearMenuFicha();
}

fw::dataset::TDataSource* TfMaestroEstandar::FuenteFicha() const
{
    return DataSource1;
}

QGridLayout* TfMaestroEstandar::CrearRejillaFicha()
{
    // Created without a parent: addLayout hands its ownership to the client area's layout.
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(6);
    fDisposicionCliente->addLayout(rejilla, 1);
    return rejilla;
}

QLabel* TfMaestroEstandar::AgregarEtiquetaFicha(QGridLayout* Rejilla, const char* Nombre, const QString& Texto,
                                                QWidget* Control, int Fila)
{
    auto* etiqueta = new QLabel(Texto, fAreaCliente);
    etiqueta->setObjectName(QLatin1String(Nombre));
    // With the buddy set, an "&" shortcut in Texto moves the focus to Control.
    etiqueta->setBuddy(Control);
    Rejilla->addWidget(etiqueta, Fila, 0, Qt::AlignLeft | Qt::AlignTop);
    Rejilla->addWidget(Control, Fila, 1);
    return etiqueta;
}

void TfMaestroEstandar::EnlazarEventos()
{
    // These handlers are in place before the Loaded calls below. FormCreate later wraps
    // BeforePost, so the handler set here becomes the inner one.
    Table1->BeforeInsert = [this](TDataSet&) { Table1BeforeInsert(Table1); };
    Table1->OnNewRecord = [this](TDataSet&) { Table1NewRecord(Table1); };
    Table1->BeforePost = [this](TDataSet&) { Table1BeforePost(Table1); };
    Table1->AfterPost = [this](TDataSet&) { Table1AfterPost(Table1); };
    DataSource1->OnStateChange = [this](fw::dataset::TDataSource&) { DataSource1StateChange(DataSource1); };
    EnlazarTeclasComunes();
    if (DBGrid1) {
        // Only the grid needs this check, which refuses an edit begun on a key column; in the
        // record variant DataSource1StateChange locks the key instead.
        Table1->BeforeEdit = [this](TDataSet&) { Table1BeforeEdit(Table1); };
        DBGrid1->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
            DBGrid1KeyDown(Sender, Key, Shift);
        };
        DBGrid1->OnEditButtonClick = [this](fw::ui::TDBGrid& Grid) {
            Proteger([&] { fw::ui::InvocarMetodo(this, QStringLiteral("DBGrid1EditButtonClick"), &Grid); });
        };
        connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
        // The connection belongs to the selection model the grid has at this moment. A later
        // setModel on the grid would replace that model, and the column checks would stop without
        // any error.
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TfMaestroEstandar::AlCambiarCeldaRejilla);
        // A save takes the text of a cell still being typed.
        connect(DataSource1, &fw::dataset::TDataSource::UpdateData, this, [this] { ConfirmarEdicionRejilla(DBGrid1); });
        DBGrid1->Loaded();
    }
    DataSource1->Loaded();
    Table1->Loaded();
}

void TfMaestroEstandar::SetCampoClave(fw::ui::TDBEdit* Edit)
{
    // Call this before FormCreate, which connects the edit's signal and installs the event filter
    // once, on the edit known at that time.
    fEditClave = Edit;
}

void TfMaestroEstandar::SetCampoClave(const QString& NombreCampo)
{
    fNombreCampoClave = NombreCampo;
}

QWidget* TfMaestroEstandar::CampoClaveControl() const
{
    // fEditClave is a QPointer, so it turns null if the edit is destroyed. The answer is then
    // DBGrid1, which is itself null in the record variant.
    if (fEditClave)
        return fEditClave.data();
    return DBGrid1;
}

TField* TfMaestroEstandar::CampoClave() const
{
    // The key edit wins over the field name. The result can be null, and callers must test it:
    // ComprobarClaveAsignada, for one, then takes it that there is no key to check.
    if (fEditClave)
        return fEditClave->Field();
    return fNombreCampoClave.isEmpty() ? nullptr : Table1->FindField(fNombreCampoClave);
}

bool TfMaestroEstandar::EditandoTabla() const
{
    return EstadoEdicion(Table1->State());
}

bool TfMaestroEstandar::HayTablaEditando() const
{
    // Only direct children of the form are looked at, Table1 among them. A table given another
    // parent would go unnoticed, and FormCloseQuery would not refuse to close while it is being
    // edited.
    for (QObject* hijo : children())
        if (auto* tabla = qobject_cast<TZRBTable*>(hijo); tabla && EstadoEdicion(tabla->State()))
            return true;
    return false;
}

// ------------------------------------------------------------ creation

void TfMaestroEstandar::FormCreate(QObject*)
{
    // A second run would connect textChanged twice and wrap BeforePost around its own wrapper.
    if (fCreado)
        return;
    fCreado = true;
    SetCaption(fTitulo);
    IndiceBusqueda = 0;
    if (fEditClave) {
        // textChanged also fires when code sets the text, for example when another row is shown.
        // CampoClaveChange copes by storing whether Table1 is in dsEdit, so a change in any other
        // state leaves ClaveModificada false.
        connect(fEditClave.data(), &QLineEdit::textChanged, this, [this] { CampoClaveChange(fEditClave); });
        fEditClave->installEventFilter(this);
    }
    if (RepintarAlActivar)
        OnActivate = [this](fw::ui::TForm&) { FormActivate(this); };
    if (AltaAlAbrirVacio)
        OnShow = [this, primera = true](fw::ui::TForm&) mutable {
            if (!primera)
                return;
            primera = false;
            if (Table1->Active() && Table1->State() == TDataSetState::dsBrowse && Table1->IsEmpty() && Agregar
                && Agregar->isEnabled())
                AgregarClick(this);
        };

    // A failed opening is reported inside Proteger and the sequence goes on, so the steps below
    // must cope with a closed Table1.
    Proteger([this] {
        if (TfGENEINIC* servicios = Servicios())
            servicios->AbrirTablasForm(this);
        else if (!Table1->Active())
            Table1->Open();
    });
    // With a key edit, textChanged already reports the changes, so the field's own OnChange is
    // used only without one.
    if (TField* campo = fEditClave ? nullptr : CampoClave())
        campo->OnChange = [this](TField&) { CampoClaveChange(Table1); };

    DataSource1->AutoEdit = true;
    ActivarControlesEdicion(EditandoTabla());
    ClaveModificada = false;
    SetActiveControl(pbSalir);
    DocumentacionElectronica1->setEnabled(true);
    CopiarRegistrosaOtrasEmpresas1->setVisible(true);
    // This must stay ahead of the wrapping below: a BeforePost set in TrasCrear is captured and
    // kept, while one assigned after FormCreate would replace the wrapper and lose the key check.
    TrasCrear();
    // Whatever a master hangs on the post of its table, a new row without
    // its key is refused first.
    auto antesDeGrabar = Table1->BeforePost;
    // ComprobarClaveAsignada refuses by throwing, so the captured handler does not run. For a new
    // row whose key is two spaces, the trimmed text is empty, the user is warned and the post
    // stops before ValidarDatos is reached.
    Table1->BeforePost = [this, antesDeGrabar](TDataSet& Datos) {
        ComprobarClaveAsignada();
        if (antesDeGrabar)
            antesDeGrabar(Datos);
    };
}

void TfMaestroEstandar::FormActivate(QObject*)
{
    update();
}

void TfMaestroEstandar::DataSource1StateChange(QObject*)
{
    const TDataSetState estado = DataSource1->State();
    const bool insertando = estado == TDataSetState::dsInsert;
    if (fEditClave) {
        // The key of a row that exists is never typed over: only a new
        // row's key is writable.
        if (TField* campo = CampoClave())
            campo->ReadOnly = !insertando;
        // The field and the edit are locked together: ReadOnly on the field guards the value, and
        // this stops the typing. In dsBrowse and dsEdit both are locked; in dsInsert both are
        // open.
        fEditClave->setReadOnly(!insertando);
        QPalette paleta = fEditClave->palette();
        // The colour comes from the form's palette, because the edit's own Base may still hold the
        // grey of the previous state and could not give back the normal colour.
        paleta.setColor(QPalette::Base, palette().color(insertando ? QPalette::Base : QPalette::Button));
        fEditClave->setPalette(paleta);
    }
    ActivarControlesEdicion(EstadoEdicion(estado));
    // Focus follows the state, so a new row takes it to the grid whichever road started the
    // insert.
    if (DBGrid1 && insertando)
        EnfocarRejilla();
}

// ------------------------------------------------------------ refreshing

void TfMaestroEstandar::pbRefrescarClick(QObject*)
{
    // Without the common services only Table1 is read again, not the form's other tables.
    Proteger([this] {
        if (TfGENEINIC* servicios = Servicios())
            servicios->RefrescarTablasForm(this);
        else
            Table1->Refresh();
    });
}

// ------------------------------------------------------------ services

void TfMaestroEstandar::Buscar1Click(QObject*)
{
    Proteger([this] { ServiciosBusqueda().BuscarEnTablaAbierta(Table1, IndiceBusqueda, QString(), QString()); });
}

void TfMaestroEstandar::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    Proteger([this] { ServiciosBusqueda().CopiarRegistrosAOtrasEmpresas(Table1, QString()); });
}

void TfMaestroEstandar::ListadoProgramable1Click(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ListadoProgramableTabla(Table1);
    });
}

void TfMaestroEstandar::DocumentacionElectronica1Click(QObject* Sender)
{
    Proteger([this, Sender] {
        // With a key edit the text on screen is used, so a key typed but not yet stored in the
        // field counts. Otherwise the current row's field gives it, and with no key field it stays
        // empty.
        QString clave;
        if (fEditClave)
            clave = fEditClave->text();
        else if (const TField* campo = CampoClave())
            clave = campo->AsString();
        ServiciosBusqueda().DocumentacionElectronica(Table1->TableName(), clave, Sender);
    });
}

void TfMaestroEstandar::BuscarDatosDBEdit(QObject*) { }

// A double click still opens the cell's editor, but through the edit triggers set in
// CrearComponentes, not through this handler.
void TfMaestroEstandar::DBGrid1DblClick(QObject*) { }
