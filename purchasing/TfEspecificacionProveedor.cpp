// The shared master of supplier agreements: components, the key typed
// only while new, saving, deleting with the range lines in one
// transaction, new range lines, and the bulk updates of price and
// discounts.
#include "purchasing/TfEspecificacionProveedor.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBEdit.h"

#include <QAction>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfEspecProveedor {

// Keeps an agreement in Table1 and its range lines in EspecificacionRango, a detail table tied to
// it by the fields in fCamposClave. The form is built in steps: the constructor makes the frame,
// AgregarClave and AgregarCampo add the edits, TerminarCreacion wires the events, and TrasCrear
// links the detail to its master. From then on the table events carry the work: posting remembers
// the first key for the next record, and deleting spans a transaction opened before the delete and
// closed after it. The bulk updates share one routine that walks the keys of Table1 and edits row
// by row.
const QString kEspecificacionNoGrabada = QStringLiteral("¡ El registro no ha sido grabado !");
const QString kEspecificacionYaExiste = QStringLiteral("¡ Este registro ya existe !");
const QString kPreguntaEliminarEspecificacion = QStringLiteral("¿ Está seguro de querer eliminar el registro ?");
const QString kEspecificacionNoEliminable = QStringLiteral("¡ Este registro no puede eliminarse !");
const QString kRangoEspecificacionNoGrabado =
    QStringLiteral("¡No ha sido posible grabar los datos de rango de la especificación!");

// A null table counts as not being edited, so callers need no check of their own.
bool EspecificacionEnEdicion(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace tfEspecProveedor

using namespace tfEspecProveedor;

// Leaves the form without key edits or fields, which are added afterwards. EspecificacionRango has
// its master fields but no master source until TrasCrear.
TfEspecificacionProveedor::TfEspecificacionProveedor(const QString& NombreForm, const QString& Titulo,
                                                     const QString& Tabla, const QString& TablaRango,
                                                     const QStringList& CamposClave, const QString& CampoPrecio,
                                                     bool Descuentos, QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, NombreForm, Titulo, Tabla, Parent), fTablaRango(TablaRango),
      fCamposClave(CamposClave), fCampoPrecio(CampoPrecio), fDescuentos(Descuentos)
{
    TextoImposibleModificar =
        QStringLiteral("¡Imposible modificar el registro!. Es posible que esté siendo modificado por otro usuario.");
    fPanelClave = new QWidget(AreaCliente());
    fPanelClave->setObjectName(QStringLiteral("PanelClave"));
    // AgregarClave adds to this layout through fPanelClave->layout(), so it has to exist before
    // the first key edit.
    new QHBoxLayout(fPanelClave);
    DisposicionCliente()->addWidget(fPanelClave);
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetGeneral = new QWidget(PageControl1);
    TabSheetGeneral->setObjectName(QStringLiteral("TabSheetGeneral"));
    // AgregarCampo casts this page's layout to QGridLayout without a check; another kind of layout
    // here would break it.
    new QGridLayout(TabSheetGeneral);
    TabSheetRango = new QWidget(PageControl1);
    TabSheetRango->setObjectName(QStringLiteral("TabSheetRango"));
    PageControl1->addTab(TabSheetGeneral, QStringLiteral("General"));
    PageControl1->addTab(TabSheetRango, QStringLiteral("Rango"));
    DisposicionCliente()->addWidget(PageControl1, 1);

    EspecificacionRango = new TZRBTable(this);
    EspecificacionRango->setObjectName(QStringLiteral("EspecificacionRango"));
    EspecificacionRango->SetDatabaseName(QStringLiteral("ZRBPDX"));
    EspecificacionRango->SetTableName(TablaRango);
    EspecificacionRango->SetMasterFields(CamposClave.join(u';'));
    DataSource2 = new TZRBDataSource(this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DataSource2->SetDataSet(EspecificacionRango);
    DataSource2->AutoEdit = true;
    auto* rango = new QVBoxLayout(TabSheetRango);
    RejillaRango = new TZRBDBGrid(TabSheetRango);
    RejillaRango->setObjectName(QStringLiteral("DBGrid1"));
    RejillaRango->SetDataSource(DataSource2);
    rango->addWidget(RejillaRango);
    // Leaving the grid posts the line being edited, so a line is not left half saved when the user
    // moves elsewhere on the form.
    RejillaRango->OnExit = [this](fw::ui::TDBGrid&) { DBGrid1Exit(RejillaRango); };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto accion = [&](QAction*& Accion, const char* Nombre, const QString& Texto,
                      void (TfEspecificacionProveedor::*M)(QObject*)) {
        Accion = PopupMenu1->addAction(Texto);
        Accion->setObjectName(QLatin1String(Nombre));
        // Capturing Accion by value copies the pointer assigned just above. The reference
        // parameter itself is gone by the time the action is triggered.
        connect(Accion, &QAction::triggered, this, [this, M, Accion] { (this->*M)(Accion); });
    };
    accion(InicializarPrecio, "InicializarPrecio", QStringLiteral("I&nicializar el Valor del Precio de Compra"),
           &TfEspecificacionProveedor::InicializarPrecioClick);
    accion(AsignarPrecio, "AsignarPrecio", QStringLiteral("Asignar &Valor al Precio de Compra"),
           &TfEspecificacionProveedor::AsignarPrecioClick);
    accion(IncrementarPrecio, "IncrementarPrecio", QStringLiteral("Incremento &Porcentual del Precio de Compra"),
           &TfEspecificacionProveedor::IncrementarPrecioClick);
    // Without discounts these two actions are not created, so code that uses their pointers must
    // allow for that.
    if (Descuentos) {
        accion(InicializarDescuentos, "InicializarDescuentos",
               QStringLiteral("Inicializar el Valor de los &Descuentos"),
               &TfEspecificacionProveedor::InicializarDescuentosClick);
        accion(AsignarDescuentos, "AsignarDescuentos", QStringLiteral("Asignar Valor a los De&scuentos"),
               &TfEspecificacionProveedor::AsignarDescuentosClick);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Punto) { PopupMenu1->popup(mapToGlobal(Punto)); });
}

TfEspecificacionProveedor::~TfEspecificacionProveedor()
{
    // The tables close as the form's children go: nothing of the form may
    // follow their states by then.
    disconnect(DataSource2, nullptr, this, nullptr);
    disconnect(DataSource1, nullptr, this, nullptr);
    // A tab widget can report a page change while its pages are removed, and PageControl1Change
    // could then try to post Table1.
    disconnect(PageControl1, nullptr, this, nullptr);
    EspecificacionRango->BeforeInsert = nullptr;
    EspecificacionRango->OnNewRecord = nullptr;
}

// The order of the calls matters: the last edit added becomes the standard master's key, and the
// earlier ones are checked by CampoClaveSecundarioExit. All of them must be added before
// TerminarCreacion, which wires what it finds in EditsClave.
fw::ui::TDBEdit* TfEspecificacionProveedor::AgregarClave(const char* Nombre, const char* Campo, const QString& Etiqueta,
                                                         int Ancho)
{
    auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(fPanelClave), Nombre, Campo);
    e->setMaximumWidth(Ancho);
    auto* l = new QLabel(Etiqueta, fPanelClave);
    l->setBuddy(e);
    fPanelClave->layout()->addWidget(l);
    fPanelClave->layout()->addWidget(e);
    EditsClave << e;
    return e;
}

// An Ancho of 0 or less sets no maximum width, and the edit may grow with the grid.
fw::ui::TDBEdit* TfEspecificacionProveedor::AgregarCampo(const char* Nombre, const char* Campo, const QString& Etiqueta,
                                                         int Ancho)
{
    auto* g = static_cast<QGridLayout*>(TabSheetGeneral->layout());
    auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(TabSheetGeneral), Nombre, Campo);
    if (Ancho > 0)
        e->setMaximumWidth(Ancho);
    // rowCount is one past the last row, so each field gets a row of its own. An empty QGridLayout
    // already counts one row, which puts the first field in row 1.
    const int fila = g->rowCount();
    g->addWidget(new QLabel(Etiqueta, TabSheetGeneral), fila, 0);
    g->addWidget(e, fila, 1);
    return e;
}

// Needs at least one key edit, because EditsClave.last() has no meaning on an empty list. It runs
// once, after the edits are added and before the form is used.
void TfEspecificacionProveedor::TerminarCreacion()
{
    SetCampoClave(EditsClave.last());
    // Every key edit but the last is checked on leaving it here; the last
    // is the standard master's key.
    for (int i = 0; i + 1 < EditsClave.size(); ++i) {
        fw::ui::TDBEdit* e = EditsClave[i];
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { CampoClaveSecundarioExit(e); });
    }
    // Opens the key edits for typing while a record is being inserted and locks and greys them in
    // the other states. It runs at each state change of DataSource1 and once at the end of this
    // method, when no change has been signalled yet.
    const auto clavesSegunEstado = [this] {
        const bool insertando = Table1->State() == TDataSetState::dsInsert;
        for (int i = 0; i + 1 < EditsClave.size(); ++i) {
            // The field too, as the standard master's key: the edit
            // follows its field whenever the row is shown again.
            if (TField* campo = Table1->FindField(EditsClave[i]->DataField()))
                campo->ReadOnly = !insertando;
            EditsClave[i]->setReadOnly(!insertando);
            QPalette paleta = EditsClave[i]->palette();
            paleta.setColor(QPalette::Base, palette().color(insertando ? QPalette::Base : QPalette::Button));
            EditsClave[i]->setPalette(paleta);
        }
    };
    connect(DataSource1, &fw::dataset::TDataSource::StateChange, this, clavesSegunEstado);
    Table1->AfterPost = [this](TDataSet&) { Table1AfterPost(Table1); };
    Table1->BeforeDelete = [this](TDataSet&) { Table1BeforeDelete(Table1); };
    Table1->AfterDelete = [this](TDataSet&) { Table1AfterDelete(Table1); };
    EspecificacionRango->BeforeInsert = [this](TDataSet&) { EspecificacionRangoBeforeInsert(EspecificacionRango); };
    EspecificacionRango->OnNewRecord = [this](TDataSet&) { EspecificacionRangoNewRecord(EspecificacionRango); };
    // The edit controls follow both tables: a line being typed keeps them active even when the
    // agreement itself is only being browsed.
    connect(DataSource2, &fw::dataset::TDataSource::StateChange, this, [this] {
        ActivarControlesEdicion(EspecificacionEnEdicion(Table1) || EspecificacionEnEdicion(EspecificacionRango));
    });
    RejillaRango->Loaded();
    DataSource2->Loaded();
    EspecificacionRango->Loaded();
    FormCreate();
    // The form opens browsing: its key edits are not typed in.
    clavesSegunEstado();
}

// The detail starts following Table1 here, not in the constructor, when the key edits and the
// event handlers are already in place.
void TfEspecificacionProveedor::TrasCrear()
{
    Proteger([this] { EspecificacionRango->SetMasterSource(DataSource1); });
    PageControl1->setCurrentWidget(TabSheetGeneral);
}

bool TfEspecificacionProveedor::EditandoEspecificacion() const
{
    return EspecificacionEnEdicion(Table1);
}

// Gives the key as text, for instance "12;A5;3" for three key fields. It is meant for display;
// searches use ClaveActual, which keeps the field values as they are.
QString TfEspecificacionProveedor::PosicionClave() const
{
    QStringList valores;
    for (const QString& campo : fCamposClave)
        valores << Table1->FieldByName(campo)->AsString().trimmed();
    return valores.join(u';');
}

// ------------------------------------------------------------ key and checks

void TfEspecificacionProveedor::CampoClaveSecundarioExit(QObject* Sender)
{
    auto* edit = qobject_cast<fw::ui::TDBEdit*>(Sender);
    // The key is checked while it can still be typed, that is, in a new record. Going to the
    // cancel button skips the check, so that a wrong key does not hold the user back.
    if (!edit || Table1->State() != TDataSetState::dsInsert || ActiveControl() == pbCancelar)
        return;
    Proteger([&] {
        // Leaving a key edit blank gives up the whole new record, including anything already typed
        // in its other fields.
        if (edit->text().trimmed().isEmpty()) {
            Table1->Cancel();
            return;
        }
        // Moves the typed text into the field first; the checks below read the field and would
        // otherwise see its earlier value.
        edit->UpdateRecord();
        TField* campo = Table1->FieldByName(edit->DataField());
        // Integer keys run from 1 to 999999999, so 0 and 1000000000 are both refused and the focus
        // returns to the edit. Keys of other types go straight to ValidarCampo.
        if (campo->DataType() == fw::db::TColumnKind::Integer
            && (campo->AsFloat() < 1 || campo->AsFloat() > 999999999)) {
            MensajeAviso(QStringLiteral("¡ El valor debe estar entre 1 y 999999999 !"));
            DevolverFoco(edit);
            return;
        }
        if (!ValidarCampo(edit->DataField()))
            DevolverFoco(edit);
    });
}

// The column is ignored, since this master is a record card and not a grid. The earlier key edits
// have their own check in CampoClaveSecundarioExit.
bool TfEspecificacionProveedor::ValidarDatos(int)
{
    // Leaving the last key edit: its own check, then a key that exists.
    if (!EditandoEspecificacion() || ActiveControl() == pbCancelar)
        return true;
    return ValidarCampo(EditsClave.last()->DataField());
}

// Starts a new record with the first key of the last one posted: after saving one with key 40, the
// next begins with 40. Zero means there is nothing to carry over. When the add button shows its
// duplicating caption, the key is left alone.
void TfEspecificacionProveedor::CompletarNuevoRegistro()
{
    if (CampoClaveP1Ant != 0 && Agregar->text() != TituloAgregarConDuplicacion())
        Table1->FieldByName(fCamposClave.first())->SetAsInteger(CampoClaveP1Ant);
}

// ------------------------------------------------------------ saving

void TfEspecificacionProveedor::GrabarDatos(QObject*)
{
    // Read before posting, because Post changes the state, and both the message and the decision
    // to open another record depend on how the save began.
    const TDataSetState estado = Table1->State();
    if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
        return;
    try {
        if (ValidarAlGrabar && !ValidarCampo(QString()))
            fw::dataset::Abort();
        Table1->Post();
    } catch (const std::exception&) {
        // A failed save drops what was typed, unlike a new record saved through pbConformeClick,
        // which stays on screen to be corrected.
        Table1->Cancel();
        MensajeAviso(estado == TDataSetState::dsEdit ? TextoImposibleModificar : kEspecificacionYaExiste);
        return;
    }
    // Only a new record is followed by another blank one; after a correction the form stays on the
    // record corrected.
    if (estado == TDataSetState::dsInsert)
        Proteger([this] { Table1->Append(); });
}

void TfEspecificacionProveedor::pbConformeClick(QObject*)
{
    Proteger([this] {
        // Brings the text of the edit in use into the record, since confirming need not make that
        // edit lose the focus first.
        Table1->UpdateRecord();
        // The line is settled before the agreement: first the open cell is confirmed into the row,
        // then DBGrid1Exit posts the row. If that post fails, the line is cancelled with a notice
        // and the agreement is still saved.
        if (EspecificacionEnEdicion(EspecificacionRango)) {
            ConfirmarEdicionRejilla(RejillaRango);
            DBGrid1Exit(RejillaRango);
        }
        // Corrections go through GrabarDatos, which cancels on failure. New records are posted
        // below instead, because their failure must keep the typed data.
        if (Table1->State() == TDataSetState::dsEdit) {
            GrabarDatos(this);
            return;
        }
        if (Table1->State() != TDataSetState::dsInsert)
            return;
        try {
            if (ValidarAlGrabar && !ValidarCampo(QString()))
                fw::dataset::Abort();
            Table1->Post();
        } catch (const std::exception&) {
            // Kept as typed, for the user to correct it.
            MensajeAviso(kEspecificacionNoGrabada);
            return;
        }
        // Several articles of one supplier are entered one after another.
        Table1->Append();
    });
}

void TfEspecificacionProveedor::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // The detail is cancelled before its master, while the agreement it belongs to is still
        // the current record.
        EspecificacionRango->Cancel();
        Table1->Cancel();
    });
}

void TfEspecificacionProveedor::Table1AfterPost(QObject*)
{
    // CompletarNuevoRegistro offers this value in the next new record. It is taken after each
    // post, whether of a new agreement or a corrected one.
    CampoClaveP1Ant = Table1->FieldByName(fCamposClave.first())->AsInteger();
    TrasGrabarEspecificacion();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
}

// ------------------------------------------------------------ deleting

void TfEspecificacionProveedor::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // Nothing is deleted while the agreement or a line is being edited, as the pending changes
        // would be mixed up with the deletion, nor when there is no record.
        if (EditandoEspecificacion() || EspecificacionEnEdicion(EspecificacionRango)
            || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        // The answer comes back in respuesta, and anything other than "SI" leaves the record
        // alone.
        MensajeConfirmacion(kPreguntaEliminarEspecificacion, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        try {
            // Delete brings in the two handlers: Table1BeforeDelete opens the transaction and
            // removes the lines, and Table1AfterDelete closes it.
            Table1->Delete();
        } catch (const std::exception&) {
            // When the agreement itself cannot be deleted after its lines were, Table1AfterDelete
            // does not run. The transaction is then marked as failed and closed here, so that the
            // lines are not lost on their own.
            if (fTransaccion.Propia()) {
                fTransaccion.MarcarError();
                fTransaccion.Cerrar();
            }
            MensajeAviso(kEspecificacionNoEliminable);
        }
        // Read again after success or failure alike, so the grid shows the lines the database
        // really holds.
        EspecificacionRango->Refresh();
    });
}

void TfEspecificacionProveedor::Table1BeforeDelete(QObject*)
{
    // The agreement and its lines go together or not at all.
    fTransaccion.Abrir();
    QList<QVariantList> claves;
    // Fetches the lines afresh, so that those added by other users since the last read are deleted
    // too.
    EspecificacionRango->Refresh();
    // The keys are collected first and the lines deleted afterwards, because deleting during the
    // walk would move the cursor under it. Each key is the agreement's key plus Linea: three key
    // fields make a list of four values.
    EspecificacionRango->RecorrerFilas([&] {
        QVariantList clave;
        for (const QString& campo : fCamposClave)
            clave << Table1->FieldByName(campo)->Value();
        clave << EspecificacionRango->FieldByName(QStringLiteral("Linea"))->Value();
        claves << clave;
        return true;
    });
    try {
        // A line that can no longer be found is passed over and does not stop the deletion.
        for (const QVariantList& clave : claves)
            if (EspecificacionRango->FindKey(clave))
                EspecificacionRango->Delete();
        if (TfGENEINIC* s = Servicios())
            s->DataSetBeforeDeleteStandard(*Table1);
    } catch (const std::exception&) {
        if (fTransaccion.Propia())
            fTransaccion.MarcarError();
        fTransaccion.Cerrar();
        EspecificacionRango->Refresh();
        // Rethrown so that Table1 does not go on to delete the agreement; Eliminar1Click then
        // tells the user.
        throw;
    }
}

// Reached once the lines and the agreement have both been deleted, so the transaction closes with
// no error marked here.
void TfEspecificacionProveedor::Table1AfterDelete(QObject*)
{
    fTransaccion.Cerrar();
}

// ------------------------------------------------------------ range lines

void TfEspecificacionProveedor::EspecificacionRangoBeforeInsert(QObject*)
{
    if (Table1->State() == TDataSetState::dsInsert)
        GrabarDatos(this);
    if (BloquearAntesDeRango && Table1->State() == TDataSetState::dsBrowse) {
        // The agreement is held while its lines are added.
        try {
            Table1->Edit();
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡El registro está siendo utilizado por otro usuario!"));
            // The user has already been told, so the insertion of the line is stopped with no
            // further message.
            fw::dataset::Abort();
        }
    }
    EspecificacionRango->Last();
}

void TfEspecificacionProveedor::EspecificacionRangoNewRecord(QObject*)
{
    // The line takes the agreement's key by hand, field by field; this is what makes it belong to
    // the agreement and lets FindKey reach it when deleting.
    for (const QString& campo : fCamposClave)
        EspecificacionRango->FieldByName(campo)->SetValue(Table1->FieldByName(campo)->Value());
    // Without the data module the line gets no number here, though the rest of its defaults are
    // still set.
    if (ModuloDatos)
        EspecificacionRango->FieldByName(QStringLiteral("Linea"))
            ->SetAsInteger(ModuloDatos->ContadorLinea(EspecificacionRango, 1, -1, -1));
    // The dates and quantities start as wide as the form allows, from 1900 to 9940 and from 0 to
    // 999999999, so a line whose limits are left untouched is not restricted in practice.
    EspecificacionRango->FieldByName(QStringLiteral("DesdeFecha"))
        ->SetAsDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EspecificacionRango->FieldByName(QStringLiteral("HastaFecha"))
        ->SetAsDateTime(QDateTime(QDate(9940, 12, 31), QTime(0, 0)));
    EspecificacionRango->FieldByName(QStringLiteral("DesdeCantidad"))->SetAsFloat(0);
    EspecificacionRango->FieldByName(QStringLiteral("HastaCantidad"))->SetAsFloat(999999999);
}

// Serves both the grid's exit event and pbConformeClick. A second call finds no line being edited
// and does nothing. A line that cannot be posted is cancelled, so the table is not left in an edit
// the user has already walked away from.
void TfEspecificacionProveedor::DBGrid1Exit(QObject*)
{
    if (!EspecificacionEnEdicion(EspecificacionRango))
        return;
    try {
        EspecificacionRango->Post();
    } catch (const std::exception&) {
        EspecificacionRango->Cancel();
        MensajeAviso(kRangoEspecificacionNoGrabado);
    }
}

void TfEspecificacionProveedor::PageControl1Change(QObject*)
{
    // Going to the lines posts the agreement first, because they are keyed by its fields. Other
    // page changes, and a record only being browsed, need nothing.
    if (PageControl1->currentWidget() != TabSheetRango || !EditandoEspecificacion())
        return;
    try {
        Table1->Post();
    } catch (const std::exception&) {
        Table1->Cancel();
    }
}

// ------------------------------------------------------------ bulk updates

void TfEspecificacionProveedor::ActualizacionMasiva(const QString& Pregunta, const QList<TDatoPedido>& Datos,
                                                    const QString& Titulo,
                                                    const std::function<void(const QStringList&)>& Cambiar)
{
    // A pending edit would be disturbed by the walk through the rows, so the update does not start
    // during one. Everything is asked and checked before the first row is touched.
    if (EditandoEspecificacion() || !ModuloDatos)
        return;
    QString respuesta;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    QStringList valores;
    for (const TDatoPedido& d : Datos) {
        QString valor = d.Inicial;
        MensajePedirDato(d.Texto, valor);
        // One blank answer abandons the whole update, with no row changed yet.
        if (valor.trimmed().isEmpty())
            return;
        long double numero = 0;
        // Values marked Entero must also equal their whole part: 2 passes, 2.5 does not.
        const bool correcto =
            fw::LeerNumeroTecleado(valor, numero) && (!d.Entero || numero == static_cast<long long>(numero));
        if (!correcto) {
            MensajeAviso(QStringLiteral("¡El valor de ") + d.Nombre
                         + QStringLiteral(" es incorrecto! Repita por favor."));
            return;
        }
        // Answers are kept as text, in the order of Datos; Cambiar relies on that order when it
        // reads V[0], V[1] and so on.
        valores << valor.trimmed();
    }
    // Remembered to bring the user back to the same record at the end. It is empty when the table
    // has no rows.
    const QVariantList actual = ClaveActual();
    QList<QVariantList> claves;
    // The keys are listed before any row is edited, as posting during the walk could disturb the
    // cursor. Each row is then found again by its key.
    Table1->RecorrerFilas([&] {
        claves << ClaveActual();
        return true;
    });
    // Keeps the form from following the cursor through each row. It must be matched by
    // EnableControls, or the edits would stop showing the table.
    Table1->DisableControls();
    ModuloDatos->MensajeProgreso(QStringLiteral("ON"), Titulo, QStringLiteral("Procesando..."), QString());
    // Each row through the record's own checks; one that fails stays as it was.
    for (const QVariantList& clave : claves) {
        // A row that has disappeared since the keys were listed is skipped.
        if (!Table1->FindKey(clave))
            continue;
        // Shows the first two parts of the key: "12;A5;3" appears as "12;A5".
        ModuloDatos->MensajeProgreso(QString(), Titulo, PosicionClave().section(u';', 0, 1), QString());
        try {
            Table1->Edit();
            Cambiar(valores);
            if (ValidarAlGrabar && !ValidarCampo(QString()))
                fw::dataset::Abort();
            Table1->Post();
        } catch (const std::exception&) {
            Table1->Cancel();
        }
    }
    Table1->Refresh();
    Table1->EnableControls();
    ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), Titulo, QString(), QString());
    if (!actual.isEmpty())
        Table1->FindKey(actual);
}

// Values come in the order of fCamposClave, the order FindKey is given. An empty table gives an
// empty list, which callers must test before searching.
QVariantList TfEspecificacionProveedor::ClaveActual() const
{
    QVariantList clave;
    if (TModuloDatos::EsTablaVacia(Table1))
        return clave;
    for (const QString& campo : fCamposClave)
        clave << Table1->FieldByName(campo)->Value();
    return clave;
}

void TfEspecificacionProveedor::InicializarPrecioClick(QObject*)
{
    Proteger([this] {
        // The empty list of data means nothing is asked beyond the confirmation.
        ActualizacionMasiva(QStringLiteral("¿ Está seguro de inicializar el valor del precio de compra?"), {},
                            QStringLiteral("Inicializando el Precio de Compra"),
                            [this](const QStringList&) { Table1->FieldByName(fCampoPrecio)->SetAsFloat(0); });
    });
}

void TfEspecificacionProveedor::AsignarPrecioClick(QObject*)
{
    Proteger([this] {
        ActualizacionMasiva(
            QStringLiteral("¿ Está seguro de asignar valor al precio de compra?"),
            {{QStringLiteral("Precio"), QStringLiteral("Introduzca el valor del precio de compra"), QString(), false}},
            QStringLiteral("Asignando valor al Precio de Compra"),
            [this](const QStringList& V) { Table1->FieldByName(fCampoPrecio)->SetAsString(V[0]); });
    });
}

void TfEspecificacionProveedor::IncrementarPrecioClick(QObject*)
{
    Proteger([this] {
        ActualizacionMasiva(
            QStringLiteral("¿ Está seguro de incrementar el valor del precio de compra?"),
            {{QStringLiteral("Porcentaje"),
              QStringLiteral("Introduzca el porcentaje a incrementar el precio de compra"), QString(), false},
             {QStringLiteral("Número de Decimales de Precisión"),
              QStringLiteral("Introduzca el número de decimales de precisión: "), QStringLiteral("0"), true}},
            QStringLiteral("Incrementando el Precio de Compra"), [this](const QStringList& V) {
                long double porcentaje = 0, decimales = 0;
                // The results of both readings are not tested, because ActualizacionMasiva has
                // already refused answers that do not read as numbers.
                fw::LeerNumeroTecleado(V[0], porcentaje);
                fw::LeerNumeroTecleado(V[1], decimales);
                TField* precio = Table1->FieldByName(fCampoPrecio);
                // A price of 20 raised by 3.3 percent gives 20 * 1.033 = 20.66, which becomes 20.7
                // with one decimal and 21 with the default of none. Each run starts from the
                // stored price, so repeating it adds the increase again.
                precio->SetAsFloat(
                    RedondearDecimales(static_cast<int>(decimales), precio->AsFloat() * (1.0L + porcentaje / 100.0L)));
            });
    });
}

void TfEspecificacionProveedor::InicializarDescuentosClick(QObject*)
{
    // Agreements created without discounts stop here, before the discount fields are looked up.
    if (!fDescuentos)
        return;
    Proteger([this] {
        ActualizacionMasiva(QStringLiteral("¿ Está seguro de inicializar el valor de los tres descuentos de linea?"),
                            {}, QStringLiteral("Inicializando los Descuentos"), [this](const QStringList&) {
                                for (const char* dto : {"DtoLinea1", "DtoLinea2", "DtoLinea3"})
                                    Table1->FieldByName(QLatin1String(dto))->SetAsFloat(0);
                            });
    });
}

void TfEspecificacionProveedor::AsignarDescuentosClick(QObject*)
{
    if (!fDescuentos)
        return;
    Proteger([this] {
        QList<TDatoPedido> datos;
        // Each discount is offered as 0, so accepting the questions unchanged clears all three.
        for (int i = 1; i <= 3; ++i)
            datos << TDatoPedido{QStringLiteral("Descuento Linea %1").arg(i),
                                 QStringLiteral("Introduzca el valor del Dto Linea %1").arg(i), QStringLiteral("0"),
                                 false};
        ActualizacionMasiva(QStringLiteral("¿ Está seguro de asignar valor a los tres descuentos de linea?"), datos,
                            QStringLiteral("Asignando valor a los Descuentos"), [this](const QStringList& V) {
                                // The answers count from 0 and the fields from 1: V[0] goes to
                                // DtoLinea1 and V[2] to DtoLinea3.
                                for (int i = 0; i < 3; ++i)
                                    Table1->FieldByName(QStringLiteral("DtoLinea%1").arg(i + 1))->SetAsString(V[i]);
                            });
    });
}

void TfEspecificacionProveedor::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The keypad flag is ignored when comparing, while the standard master still receives the
    // modifiers as they came.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_F6 && mods == Qt::NoModifier) {
        // Clearing the key marks it as handled before the confirmation opens. F6 with Shift, Ctrl
        // or Alt is left to the standard master.
        Key = 0;
        Eliminar1Click(this);
        return;
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}
