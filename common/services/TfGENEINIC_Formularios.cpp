// Setting up every form of the program as it is created: the fixed sequence
// of ConfigurarForm (scaling, border, context menu, table names, masks,
// rights, standard handlers, hidden fields and controls, translation and
// aspect), the refresh of a form's datasets, the placing of forms in the
// side-menu mode, and the routines that the sequence is made of. What the
// sequence reassigns on the components (hidden controls, read-only datasets,
// masks, hints) is in TfGENEINIC_Reasignaciones.cpp.
//
// Our terms: a form is a fw::ui::TForm or a dialog (QDialog) — or, for the
// few steps that concern it, the main window; any other widget (a frame, a
// panel) gets only the steps that do not need a form; an object that is no
// widget (a data module) gets nothing. The components a form "owns" are its
// named descendants, down to, but not into, any other form or dialog.
#include "common/services/TfGENEINIC.h"

#include "common/services/Aspecto.h"
#include "common/services/RutinasServicios.h"
#include "common/services/TfGENEINIC_FormulariosInterno.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TDBText.h"
#include "platform/widgets/TForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

namespace geneinicFormularios {

int TagFormularios(const QObject* Objeto)
{
    if (const auto* form = qobject_cast<const fw::ui::TForm*>(Objeto))
        return form->Tag;
    return Objeto->property("Tag").toInt();
}

bool TieneMenuPrincipalFormularios(QWidget* Form)
{
    if (auto* form = qobject_cast<fw::ui::TForm*>(Form))
        return form->HasMainMenu();
    if (auto* principal = qobject_cast<QMainWindow*>(Form))
        return principal->menuWidget() && !principal->menuBar()->actions().isEmpty();
    return false;
}

// The menu a component name stands for: a QMenu, or the menu of an item.
QMenu* MenuDeComponente(QObject* Objeto)
{
    if (auto* menu = qobject_cast<QMenu*>(Objeto))
        return menu;
    if (auto* item = qobject_cast<QAction*>(Objeto))
        return item->menu();
    return nullptr;
}

// The menu or bar that holds an item; nullptr when none.
QWidget* ContenedorDeItem(QAction* Item)
{
    for (QObject* o : Item->associatedObjects())
        if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o))
            return static_cast<QWidget*>(o);
    return nullptr;
}

// The little arrow of the context-menu button.
QIcon IconoMenuContextual()
{
    QPixmap imagen(15, 7);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QApplication::palette().color(QPalette::ButtonText));
    const QPointF punta[3] = {QPointF(3.5, 1.5), QPointF(11.5, 1.5), QPointF(7.5, 5.5)};
    p.drawPolygon(punta, 3);
    return QIcon(imagen);
}

// What the set-up hangs on a component as events of its own: one kind of
// event on it calls a handler of the common services with it, for as long
// as both live (the filter is the component's child). So the resize of
// every form fires its published FormResize, and the double click of a
// plain edit goes to the standard OnDblClick.
class TFiltroEventoGENEINIC : public QObject {
public:
    using TManejador = void (TfGENEINIC::*)(QObject* Sender);
    TFiltroEventoGENEINIC(TfGENEINIC& Servicios, QObject* Componente, QEvent::Type Tipo, TManejador Manejador)
        : QObject(Componente), servicios_(&Servicios), tipo_(Tipo), manejador_(Manejador)
    { }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == tipo_ && Objeto == parent() && servicios_)
            (servicios_.data()->*manejador_)(Objeto);
        return false;
    }

private:
    QPointer<TfGENEINIC> servicios_;
    QEvent::Type tipo_;
    TManejador manejador_;
};

// In administrator mode the hint of the control under the mouse is shown
// as the main window's caption (ApplicationOnHint), so that the
// administrator reads the form and component names that ReasignaHint set.
class TFiltroPistasGENEINIC : public QObject {
public:
    explicit TFiltroPistasGENEINIC(TfGENEINIC& Servicios) : QObject(&Servicios), servicios_(&Servicios) { }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::Enter && servicios_ && qobject_cast<QWidget*>(Objeto)
            && !static_cast<QWidget*>(Objeto)->toolTip().isEmpty())
            servicios_->ApplicationOnHint(Objeto);
        return false;
    }

private:
    TfGENEINIC* servicios_;
};

const char* const kDobleClic = "fwDobleClicGENEINIC";
const char* const kFiltroFormulario = "fwFiltroFormularioGENEINIC";

} // namespace geneinicFormularios

using namespace geneinicFormularios;

// ------------------------------------------------------------- components

bool TfGENEINIC::EsFormulario(const QObject* Componente)
{
    return qobject_cast<const fw::ui::TForm*>(Componente) || qobject_cast<const QDialog*>(Componente);
}

QList<QObject*> TfGENEINIC::ComponentesFormulario(const QObject* Raiz)
{
    QList<QObject*> componentes;
    if (!Raiz)
        return componentes;
    // Depth first, in child order, so the loops meet components as the form
    // lists them. Qt's own parts ("qt_…": the pages' stack of a tab widget,
    // a scroll area's viewport) are no components but hold the form's; other
    // forms are not entered.
    std::function<void(const QObject*)> visitar = [&](const QObject* Padre) {
        for (QObject* hijo : Padre->children()) {
            if (EsFormulario(hijo))
                continue;
            const QString nombre = hijo->objectName();
            if (!nombre.isEmpty() && !nombre.startsWith(QLatin1String("qt_")))
                componentes << hijo;
            visitar(hijo);
        }
    };
    visitar(Raiz);
    return componentes;
}

bool TfGENEINIC::TienePropiedad(const QObject* Componente, const QString& Nombre)
{
    if (!Componente || Nombre.isEmpty())
        return false;
    if (Componente->metaObject()->indexOfProperty(Nombre.toLatin1().constData()) >= 0)
        return true;
    // The members that the program's component classes have under the names
    // the forms use for them.
    const auto* w = qobject_cast<const QWidget*>(Componente);
    const auto* item = qobject_cast<const QAction*>(Componente);
    if (Nombre == QLatin1String("Visible") || Nombre == QLatin1String("Hint") || Nombre == QLatin1String("Enabled"))
        return w || item;
    if (Nombre == QLatin1String("Font") || Nombre == QLatin1String("Color"))
        return w != nullptr;
    if (Nombre == QLatin1String("TitleFont"))
        return qobject_cast<const QAbstractItemView*>(Componente) && Componente->inherits("QTableView");
    if (Nombre == QLatin1String("Caption")) {
        int indice = -1;
        return item || qobject_cast<const QMenu*>(Componente) || qobject_cast<const QLabel*>(Componente)
               || qobject_cast<const QAbstractButton*>(Componente) || qobject_cast<const QGroupBox*>(Componente)
               || (w && w->isWindow()) || (w && PestanasDePagina(const_cast<QWidget*>(w), indice));
    }
    if (Nombre == QLatin1String("ReadOnly"))
        return qobject_cast<const QLineEdit*>(Componente) || qobject_cast<const QPlainTextEdit*>(Componente)
               || qobject_cast<const QTextEdit*>(Componente) || qobject_cast<const QAbstractSpinBox*>(Componente)
               || qobject_cast<const fw::ui::TDBGrid*>(Componente);
    if (Nombre == QLatin1String("DataField"))
        return qobject_cast<const fw::ui::TDBEdit*>(Componente) || qobject_cast<const fw::ui::TDBComboBox*>(Componente)
               || qobject_cast<const fw::ui::TDBLookupComboBox*>(Componente)
               || qobject_cast<const fw::ui::TDBText*>(Componente) || qobject_cast<const fw::ui::TDBMemo*>(Componente)
               || qobject_cast<const fw::ui::TDBCheckBox*>(Componente);
    return false;
}

// ------------------------------------------------------------ form set-up

namespace {

bool AspectoSistemaFormularios(const TConfiguracionAplicacion& Cfg)
{
    return Cfg.AspectoAplicacion == QLatin1String("Windows") || Cfg.AspectoAplicacion == QLatin1String("Basic");
}

// Scaling; a form whose Tag is set keeps its design size.
void EscalarFormulario(TfGENEINIC& Inic, QWidget* W)
{
    if (TagFormularios(W) == 0)
        Inic.EscalaFormulario(W, DPIMagnificado(), true);
}

// A fixed-border form gets a frame of the sizeable kind that cannot be
// resized: its size is pinned as both minimum and maximum.
void FijarBordeSimple(QWidget* W, bool EsForm, const TConfiguracionAplicacion& Cfg)
{
    if (!EsForm || W->property("BorderStyle").toString() != QLatin1String("bsSingle"))
        return;
    if (Cfg.PlataformaWindows != QLatin1String("Windows XP")) {
        if (Cfg.AnularModalidadCoat != QLatin1String("SI") && !AspectoSistemaFormularios(Cfg))
            if (auto* nav = qobject_cast<QWidget*>(fw::ui::BuscarHijo(W, QStringLiteral("PanelNavegador"))))
                nav->move(nav->x() - 2, nav->y());
        const int alto = W->height() + (TieneMenuPrincipalFormularios(W) ? 0 : 6);
        W->resize(W->width() + 6, alto);
    }
    W->setProperty("BorderStyle", QStringLiteral("bsSizeable"));
    W->setFixedSize(W->size());
}

// The AI entry of the main window's menu, after its SQL queries.
void AgregarConsultarIA(TfGENEINIC& Inic, QWidget* W)
{
    auto* principal = qobject_cast<QMainWindow*>(W);
    if (!principal || (VentanaPrincipalAspecto() && VentanaPrincipalAspecto() != principal))
        return;
    QObject* consultas = fw::ui::BuscarHijo(principal, QStringLiteral("ConsultasSQL1"));
    auto* itemConsultas = qobject_cast<QAction*>(consultas);
    if (!itemConsultas && qobject_cast<QMenu*>(consultas))
        itemConsultas = static_cast<QMenu*>(consultas)->menuAction();
    if (!itemConsultas || !fw::ui::BuscarHijo(principal, QStringLiteral("MainMenu1"))
        || fw::ui::BuscarHijo(principal, QStringLiteral("ConsultarIA")))
        return;
    QWidget* contenedor = ContenedorDeItem(itemConsultas);
    if (!contenedor)
        contenedor = principal->menuBar();
    auto* item = new QAction(QStringLiteral("Consultar a la IA"), contenedor);
    item->setObjectName(QStringLiteral("ConsultarIA"));
    item->setEnabled(true);
    const QList<QAction*> hermanos = contenedor->actions();
    const int i = hermanos.indexOf(itemConsultas);
    contenedor->insertAction(i >= 0 && i + 1 < hermanos.size() ? hermanos.at(i + 1) : nullptr, item);
    QPointer<TfGENEINIC> servicios = &Inic;
    QObject::connect(item, &QAction::triggered, &Inic, [servicios, item] {
        if (servicios)
            servicios->ConsultarIAClick(item);
    });
}

// The navigator panel loses its outer bevel.
void QuitarBiselNavegador(QWidget* W, QWidget* PanelControl)
{
    if (PanelControl)
        if (auto* nav = qobject_cast<QFrame*>(fw::ui::BuscarHijo(W, QStringLiteral("PanelNavegador"))))
            nav->setFrameShape(QFrame::NoFrame);
}

// The tables of the form take their real names.
void NombresRealesTablas(QWidget* W)
{
    if (!ModuloDatos)
        return;
    const fw::ui::TCursorEspera cursor;
    for (QObject* c : TfGENEINIC::ComponentesFormulario(W))
        if (auto* tabla = qobject_cast<TZRBTable*>(c); tabla && !tabla->TableName().isEmpty())
            tabla->SetTableName(ModuloDatos->NombreTablaReal(tabla->TableName()));
}

// Display masks by field name.
void MascarasPorNombre(TfGENEINIC& Inic, QWidget* W)
{
    const fw::ui::TCursorEspera cursor;
    Inic.ReasignaPlantillaComponentes(W);
}

// In administrator mode, every control's hint names it.
void PistasAdministrador(TfGENEINIC& Inic, QWidget* W, const TConfiguracionAplicacion& Cfg)
{
    if (!Cfg.ModoAdministradorActivado)
        return;
    static QPointer<QObject> filtroPistas;
    if (!filtroPistas && qApp) {
        filtroPistas = new TFiltroPistasGENEINIC(Inic);
        qApp->installEventFilter(filtroPistas);
    }
    Inic.ReasignaHint(W);
}

// The user's rights on the program whose title is the form's caption; false
// when the user has none and the form has been closed. Rights belong to a
// user: before anybody logs in there are none to read.
bool AplicarDerechosUsuario(TfGENEINIC& Inic, QWidget* W, fw::ui::TForm* Form, bool EsForm)
{
    if (!EsForm || !ModuloDatosPresenteFormularios() || TModuloDatos::CodigoUsuarioActual().isEmpty())
        return true;
    const QString acceso = ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(), W->windowTitle(),
                                                           QStringLiteral("Silenciosa"));
    if (acceso == QLatin1String("Solo Lectura")) {
        Inic.ReasignaSoloLectura(W);
    } else if (acceso == QLatin1String("Ninguno")) {
        if (Form)
            Form->Cerrar();
        else
            W->close();
        return false;
    }
    return true;
}

// The standard dataset handlers, where the table has none of its own.
void ManejadoresEstandarTablas(const QPointer<TfGENEINIC>& Servicios, QWidget* W)
{
    for (QObject* c : TfGENEINIC::ComponentesFormulario(W)) {
        auto* tabla = qobject_cast<TZRBTable*>(c);
        if (!tabla || tabla->TableName().isEmpty())
            continue;
        if (!tabla->AfterPost)
            tabla->AfterPost = [Servicios](fw::dataset::TDataSet& D) {
                if (Servicios)
                    Servicios->DataSetAfterPostStandard(D);
            };
        if (!tabla->BeforeDelete)
            tabla->BeforeDelete = [Servicios](fw::dataset::TDataSet& D) {
                if (Servicios)
                    Servicios->DataSetBeforeDeleteStandard(D);
            };
    }
}

// The standard form events, where the form has none of its own.
void EventosEstandarFormulario(const QPointer<TfGENEINIC>& Servicios, fw::ui::TForm* Form)
{
    if (!Form)
        return;
    if (!Form->OnCloseQuery)
        Form->OnCloseQuery = [Servicios](fw::ui::TForm& F, bool& CanClose) {
            if (Servicios)
                Servicios->FormCloseQueryStandard(&F, CanClose);
        };
    if (!Form->OnKeyDown)
        Form->OnKeyDown = [Servicios](fw::ui::TForm& F, int& Key, Qt::KeyboardModifiers Shift) {
            if (Servicios)
                Servicios->FormKeyDownStandard(&F, Key, Shift);
        };
    if (!Form->OnKeyPress)
        Form->OnKeyPress = [Servicios](fw::ui::TForm& F, QChar& Key) {
            if (Servicios)
                Servicios->FormKeyPressStandard(&F, Key);
        };
}

// The decimal key of the user's configuration.
void TeclaDecimalUsuario(TfGENEINIC& Inic)
{
    if (ModuloDatosPresenteFormularios())
        Inic.DesactivarPuntoPorComaDecimal =
            ModuloDatos->LeerConfiguracionUsuario(TModuloDatos::CodigoUsuarioActual(),
                                                  QStringLiteral("DesactivarPuntoPorComaDecimal"), QStringLiteral("NO"))
            == QLatin1String("SI");
}

// The print-preview switch of listing forms.
void InterruptorVistaPrevia(QWidget* W, const TConfiguracionAplicacion& Cfg)
{
    if (auto* previa = qobject_cast<QCheckBox*>(fw::ui::BuscarHijo(W, QStringLiteral("VisualizacionPrevia"))))
        previa->setChecked(Cfg.VisualizacionPreviaActivada);
}

// Attached documents follow the main table, unless the form handles its
// table's events itself (a published handler or an event of its own).
void DocumentosSiguenTabla(const QPointer<TfGENEINIC>& Servicios, QWidget* W, fw::ui::TForm* Form)
{
    if (!Form || !fw::ui::BuscarHijo(W, QStringLiteral("DocumentacionElectronica1")))
        return;
    auto* tabla1 = qobject_cast<TZRBTable*>(fw::ui::BuscarHijo(W, QStringLiteral("Table1")));
    if (!tabla1)
        return;
    if (!fw::ui::ExisteMetodo(W, QStringLiteral("Table1AfterScroll")) && !tabla1->AfterScroll)
        tabla1->AfterScroll = [Servicios](fw::dataset::TDataSet& D) {
            if (Servicios)
                Servicios->TablaAfterScroll(D);
        };
    if (!fw::ui::ExisteMetodo(W, QStringLiteral("Table1BeforeDelete")) && !tabla1->BeforeDelete)
        tabla1->BeforeDelete = [Servicios](fw::dataset::TDataSet& D) {
            if (Servicios)
                Servicios->DataSetBeforeDeleteStandard(D);
        };
}

// The resize of every form fires its published FormResize.
void FiltroRedimensionado(TfGENEINIC& Inic, QWidget* W, bool EsForm)
{
    if (!EsForm || W->property(kFiltroFormulario).toBool())
        return;
    W->installEventFilter(new TFiltroEventoGENEINIC(Inic, W, QEvent::Resize, &TfGENEINIC::OnFormResize));
    W->setProperty(kFiltroFormulario, true);
}

// The standard double click of the plain edits.
void DobleClicEdits(TfGENEINIC& Inic, QWidget* W)
{
    for (QObject* c : TfGENEINIC::ComponentesFormulario(W))
        if (auto* edit = qobject_cast<QLineEdit*>(c);
            edit && edit->metaObject() == &QLineEdit::staticMetaObject && !edit->property(kDobleClic).toBool()) {
            edit->installEventFilter(
                new TFiltroEventoGENEINIC(Inic, edit, QEvent::MouseButtonDblClick, &TfGENEINIC::OnDblClick));
            edit->setProperty(kDobleClic, true);
        }
}

// Owner-drawn menus and labels sized to their text in the custom visual mode.
void DibujoModalidadCoat(TfGENEINIC& Inic, QWidget* W, const TConfiguracionAplicacion& Cfg, const QString& Opciones)
{
    if (!Cfg.ModalidadCoat)
        return;
    const bool magnificado = DPIMagnificado() != Cfg.DPIBase;
    for (QObject* c : TfGENEINIC::ComponentesFormulario(W)) {
        if (magnificado && !Opciones.contains(QLatin1String("ExcluirTLabelAutosize")))
            if (auto* etiqueta = qobject_cast<QLabel*>(c); etiqueta && !etiqueta->parentWidget()->layout())
                etiqueta->adjustSize();
        // A popup menu of the form (one that no bar or menu holds).
        if (auto* menu = qobject_cast<QMenu*>(c); menu && magnificado && !ContenedorDeItem(menu->menuAction()))
            Inic.AsignarDrawItem(menu->menuAction());
        if (auto* barra = qobject_cast<QMenuBar*>(c))
            for (QAction* entrada : barra->actions())
                Inic.AsignarDrawItem(entrada);
    }
}

// Item height of every combo box.
void AlturaCombos(QWidget* W)
{
    for (QObject* c : TfGENEINIC::ComponentesFormulario(W))
        if (qobject_cast<QComboBox*>(c))
            c->setProperty("ItemHeight", TfGENEINIC::ScaleValue(16));
}

// The side-menu interface mode places every form once, at its first
// activation (the tab modes are the main window's own).
void PosicionLateral(TfGENEINIC& Inic, const QPointer<TfGENEINIC>& Servicios, QWidget* W, fw::ui::TForm* Form,
                     const TConfiguracionAplicacion& Cfg)
{
    if (!Form || Cfg.ModalidadInterfazOperativa != QLatin1String("Lateral") || W == VentanaPrincipalAspecto())
        return;
    Inic.FormulariosPosicionados.removeAll(W->objectName());
    // The form's own activation still runs after the placing.
    Form->OnActivate = [Servicios, propia = Form->OnActivate](fw::ui::TForm& F) {
        if (Servicios)
            Servicios->OnFormActivateLateral(&F);
        if (propia)
            propia(F);
    };
}

} // namespace

void TfGENEINIC::ConfigurarForm(QObject* Sender, const QString& Opciones)
{
    ConfigurarFormulario(Sender, Opciones);
}

bool TfGENEINIC::ConfigurarFormulario(QObject* Sender, const QString& Opciones)
{
    auto* W = qobject_cast<QWidget*>(Sender);
    if (!W)
        return true; // a data module: nothing to set up
    const TConfiguracionAplicacion& cfg = ConfiguracionAplicacion();
    const bool esForm = EsFormulario(W);
    auto* form = qobject_cast<fw::ui::TForm*>(W);
    const QPointer<TfGENEINIC> servicios = this;

    EscalarFormulario(*this, W);
    FijarBordeSimple(W, esForm, cfg);
    AgregarConsultarIA(*this, W);
    // The context-menu button: a popup that copies the record menu.
    QWidget* panelControl = qobject_cast<QWidget*>(fw::ui::BuscarHijo(W, QStringLiteral("PanelControl")));
    if (esForm)
        CrearMenuContextual(W, panelControl);
    QuitarBiselNavegador(W, panelControl);
    NombresRealesTablas(W);
    MascarasPorNombre(*this, W);
    PistasAdministrador(*this, W, cfg);
    if (!AplicarDerechosUsuario(*this, W, form, esForm))
        return false;
    ManejadoresEstandarTablas(servicios, W);
    EventosEstandarFormulario(servicios, form);
    // The fields named "Cambio" are aligned left by the display masks
    // whenever their dataset opens; the fields the user may not see hide.
    OcultarCamposNoVisiblesUsuario(W);
    TeclaDecimalUsuario(*this);
    InterruptorVistaPrevia(W, cfg);
    DocumentosSiguenTabla(servicios, W, form);
    // Lists shown translated, when the run has a language.
    if (!IdiomaEjecucion().isEmpty())
        AsignarListasTraducidas(W);
    FiltroRedimensionado(*this, W, esForm);
    DobleClicEdits(*this, W);
    DibujoModalidadCoat(*this, W, cfg, Opciones);
    AlturaCombos(W);
    PosicionLateral(*this, servicios, W, form, cfg);
    ConfigurarFormFinal(W);
    ConfigurarAspecto(W);
    return true;
}

void TfGENEINIC::CrearMenuContextual(QWidget* Form, QWidget* PanelControl)
{
    QMenu* ficha = MenuDeComponente(fw::ui::BuscarHijo(Form, QStringLiteral("Ficha1")));
    if (!ficha || !PanelControl || fw::ui::BuscarHijo(Form, QStringLiteral("PopupMainMenu1")))
        return;
    auto* popup = new QMenu(Form);
    popup->setObjectName(QStringLiteral("PopupMainMenu1"));
    const QString idioma = IdiomaEjecucion();
    auto traducir = [&idioma](const QString& Texto) {
        return ModuloDatos ? ModuloDatos->GetMsgIdioma(Texto, QString(), idioma) : Texto;
    };
    QPointer<TfGENEINIC> servicios = this;

    if (Form->objectName() != QLatin1String("fGENEUSER")) {
        QAction* primera = ficha->actions().value(0);
        auto* separador = new QAction(ficha);
        separador->setSeparator(true);
        ficha->insertAction(primera, separador);
        auto* campos = new QAction(traducir(QStringLiteral("Campos de Usuario")), ficha);
        campos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
        campos->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ficha->insertAction(separador, campos);
        connect(campos, &QAction::triggered, this, [servicios, campos] {
            if (servicios)
                servicios->CamposUsuarioClick(campos);
        });
    }

    // Each entry is copied at the same place: same shortcut (shown; the
    // record menu's entry is the one that acts on it), the same handler
    // (the copy triggers the entry itself), the caption translated.
    for (QAction* entrada : ficha->actions()) {
        if (entrada->isSeparator()) {
            popup->addSeparator();
            continue;
        }
        auto* copia = new QAction(traducir(entrada->text()), popup);
        copia->setShortcut(entrada->shortcut());
        copia->setShortcutContext(Qt::WidgetShortcut);
        copia->setCheckable(entrada->isCheckable());
        copia->setChecked(entrada->isChecked());
        copia->setIcon(entrada->icon());
        if (entrada->menu())
            copia->setMenu(entrada->menu());
        QPointer<QAction> original = entrada;
        connect(copia, &QAction::triggered, entrada, [original] {
            if (original)
                original->trigger();
        });
        popup->addAction(copia);
    }

    QWidget* padre = PanelControl->parentWidget() ? PanelControl->parentWidget() : Form;
    auto* panel = new QFrame(padre);
    panel->setObjectName(QStringLiteral("PanelPopupMainMenu1"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(padre->contentsRect().width() / 2 - 8, 1, 17, 9);
    panel->raise();

    auto* boton = new QToolButton(panel);
    boton->setObjectName(QStringLiteral("pbContextMenuPanelControl"));
    boton->setAutoRaise(true);
    boton->setIcon(IconoMenuContextual());
    boton->setIconSize(QSize(15, 7));
    boton->setGeometry(0, -1, panel->width(), panel->height());
    boton->setToolTip(QStringLiteral("Pulse para ver las opciones disponibles"));
    boton->setFocusPolicy(Qt::NoFocus);
    boton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(boton, &QWidget::customContextMenuRequested, popup,
            [popup, boton](const QPoint& Punto) { popup->popup(boton->mapToGlobal(Punto)); });
    // The click copies the entries' state into the popup and opens it.
    connect(boton, &QToolButton::clicked, this, [servicios, boton] {
        if (servicios)
            servicios->MostrarMenuContextual(boton);
    });
    panel->show();
}

void TfGENEINIC::ConfigurarFormFinal(QObject* Componente)
{
    const TConfiguracionAplicacion& cfg = ConfiguracionAplicacion();
    if (!cfg.ModoAdministradorActivado && cfg.ModoControlesNoVisiblesActivado)
        ReasignaVisible(Componente);
    SetInternacionalizacion(Componente, QString());
}

// -------------------------------------------------------------- refreshing

void TfGENEINIC::RefrescarTablasForm(QObject* Sender, const QString& Modo)
{
    if (!Sender)
        return;
    const fw::ui::TCursorEspera cursor;
    QList<QPointer<fw::dataset::TDataSet>> datasets;
    for (QObject* c : ComponentesFormulario(Sender))
        if (auto* ds = qobject_cast<fw::dataset::TDataSet*>(c); ds && ds->Active())
            datasets << ds;
    for (const QPointer<fw::dataset::TDataSet>& ds : datasets) {
        if (!ds || !ds->Active())
            continue;
        if (auto* tabla = qobject_cast<TZRBTable*>(ds.data())) {
            // Back to the same key once the table is read again; an error
            // opening it goes to the caller. A table without rows has no key
            // to go back to.
            if (tabla->IsEmpty()) {
                tabla->Close();
                tabla->Open();
            } else if (ModuloDatos) {
                const QVariant posicion = ModuloDatos->GetPosicion(tabla);
                tabla->Close();
                tabla->Open();
                ModuloDatos->GotoPosicion(tabla, posicion);
            } else {
                const fw::dataset::TBookmark marca = tabla->GetBookmark();
                tabla->Close();
                tabla->Open();
                if (tabla->BookmarkValid(marca))
                    tabla->GotoBookmark(marca);
            }
            continue;
        }
        try {
            if (Modo == QLatin1String("Apertura/Cierre")) {
                if (qobject_cast<TZRBQuery*>(ds.data())) {
                    const fw::dataset::TBookmark marca = ds->GetBookmark();
                    ds->Refresh();
                    if (ds->BookmarkValid(marca))
                        ds->GotoBookmark(marca);
                } else {
                    ds->Close();
                    ds->Open();
                }
            } else {
                const fw::dataset::TBookmark marca = ds->GetBookmark();
                try {
                    ds->Next();
                    ds->Prior();
                } catch (const std::exception&) {
                    fw::dataset::FalloTolerado("re-reading the current row");
                }
                if (ds->BookmarkValid(marca))
                    ds->GotoBookmark(marca);
            }
        } catch (const std::exception&) {
            // the re-reading of a dataset that is not a keyed table never
            // stops the others
            fw::dataset::FalloTolerado("re-reading a dataset that is not a keyed table");
        }
    }
}

void TfGENEINIC::RefrescarTablasAplicacion()
{
    QList<QPointer<QWidget>> formularios;
    for (QWidget* w : QApplication::allWidgets())
        if (EsFormulario(w))
            formularios << w;
    for (int i = formularios.size() - 1; i >= 0; --i)
        if (formularios.at(i))
            RefrescarTablasForm(formularios.at(i), QString());
}

// ------------------------------------------------------- side-menu mode

void TfGENEINIC::OnFormActivateLateral(QObject* Sender)
{
    auto* form = qobject_cast<QWidget*>(Sender);
    if (!form)
        return;
    if (FormulariosPosicionados.contains(form->objectName())) {
        fw::ui::InvocarMetodo(form, QStringLiteral("FormActivate"), form);
        return;
    }
    QWidget* principal = VentanaPrincipalAspecto();
    if (!principal || !fw::ui::BuscarHijo(principal, QStringLiteral("PanelGroupBarMenu")))
        return;
    FormulariosPosicionados << form->objectName();
    if (form->objectName() == QLatin1String("fGENECIAG"))
        return;

    const int W = AnchoMenuLateral;
    const auto* f = qobject_cast<fw::ui::TForm*>(form);
    const bool hijoMdi = f && f->EsHijoMDI();
    // An MDI child is moved and sized through its sub-window.
    QWidget* marco = hijoMdi ? form->parentWidget() : form;
    // A window the user maximised or minimised is left as it is: moved or
    // sized it would stay marked so, no longer filling the area (its first
    // activation may come only when a window over it closes).
    if (marco->isMaximized() || marco->isMinimized()) {
        fw::ui::InvocarMetodo(form, QStringLiteral("FormActivate"), form);
        return;
    }
    const bool dimensionable = form->minimumSize() != form->maximumSize();
    if (!hijoMdi) {
        if (marco->width() < principal->width())
            marco->move(marco->x() + W, marco->y());
        else if (dimensionable)
            marco->resize(principal->width(), marco->height());
    } else {
        marco->move(marco->x() - W, marco->y());
        const int cliente = marco->parentWidget() ? marco->parentWidget()->width() : principal->width();
        if (cliente < marco->width() + 2 * W) {
            marco->move(0, marco->y());
            if (dimensionable)
                marco->resize(cliente - 2 * W, marco->height());
        }
    }
    if (marco->x() < 0)
        marco->move(0, marco->y());
    fw::ui::InvocarMetodo(form, QStringLiteral("FormActivate"), form);
}
