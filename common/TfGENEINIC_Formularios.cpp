// Setting up every form of the program as it is created: the fixed sequence
// of ConfigurarForm (scaling, border, context menu, table names, masks,
// rights, standard handlers, hidden fields and controls, translation and
// aspect), the refresh of a form's datasets, and the routines that the
// sequence is made of.
//
// Our terms: a form is a fw::ui::TForm or a dialog (QDialog) — or, for the
// few steps that concern it, the main window; any other widget (a frame, a
// panel) gets only the steps that do not need a form; an object that is no
// widget (a data module) gets nothing. The components a form "owns" are its
// named descendants, down to, but not into, any other form or dialog.
//
// Data fields exist only while their dataset is open and are made afresh at
// every opening, so what the set-up gives a field (its mask by name, the
// date and time texts, the alignment of "Cambio") is given again each time
// the dataset opens: the set-up leaves a watch on the datasets it visits.
#include "common/TfGENEINIC.h"

#include "common/Aspecto.h"
#include "common/ConfiguracionAplicacion.h"
#include "common/RutinasServicios.h"
#include "common/helpers/Numeros.h"
#include "common/helpers/Rejillas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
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
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace geneinicFormularios {

// The hourglass while the set-up works through a form; nothing without a
// screen. The cursor that was in force comes back at the end.
class TCursorEsperaFormularios {
public:
    TCursorEsperaFormularios()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            activo_ = true;
        }
    }
    ~TCursorEsperaFormularios()
    {
        if (activo_)
            QGuiApplication::restoreOverrideCursor();
    }
    TCursorEsperaFormularios(const TCursorEsperaFormularios&) = delete;
    TCursorEsperaFormularios& operator=(const TCursorEsperaFormularios&) = delete;

private:
    bool activo_ = false;
};

bool ModuloDatosPresenteFormularios()
{
    return ModuloDatos && ModuloDatosActivo;
}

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

// The tab widget that shows Pagina as one of its pages, and the page's place.
QTabWidget* PestanasDePagina(QWidget* Pagina, int& Indice)
{
    auto* pila = qobject_cast<QStackedWidget*>(Pagina->parentWidget());
    auto* pestanas = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
    Indice = pestanas ? pestanas->indexOf(Pagina) : -1;
    return Indice >= 0 ? pestanas : nullptr;
}

// The field a data-aware control shows; empty for any other component.
QString DataFieldFormularios(const QObject* Componente)
{
    if (const auto* c = qobject_cast<const fw::ui::TDBEdit*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBComboBox*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBLookupComboBox*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBText*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBMemo*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBCheckBox*>(Componente))
        return c->DataField();
    return Componente->property("DataField").toString();
}

fw::dataset::TDataSet* DataSetRejillaFormularios(const fw::ui::TDBGrid* Grid)
{
    return Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
}

// The fields a grid shows or may show: the open dataset's, else the names
// of its designed columns (a closed dataset has no fields yet).
QStringList CamposRejillaFormularios(const fw::ui::TDBGrid* Grid)
{
    QStringList nombres;
    fw::dataset::TDataSet* ds = DataSetRejillaFormularios(Grid);
    if (ds && ds->Active()) {
        for (const fw::dataset::TField* campo : ds->Fields())
            nombres << campo->FieldName();
        return nombres;
    }
    for (const fw::ui::TColumn& columna : Grid->Columns())
        nombres << columna.FieldName;
    return nombres;
}

bool EnListaFormularios(const QStringList& Lista, const QString& Entrada)
{
    return Lista.contains(Entrada, Qt::CaseInsensitive);
}

// Sorted, each entry once without regard to case, empty entries left out.
QStringList ListaOrdenadaFormularios(const QStringList& Entradas)
{
    QStringList lista;
    for (const QString& e : Entradas) {
        const QString t = e.trimmed();
        if (!t.isEmpty() && !EnListaFormularios(lista, t))
            lista << t;
    }
    std::sort(lista.begin(), lista.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return lista;
}

QStringList LineasFormularios(const QString& Texto)
{
    QString t = Texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool EsCampoNumericoDecimal(const fw::dataset::TField* Campo)
{
    return Campo->DataType() == fw::db::TColumnKind::Decimal || Campo->DataType() == fw::db::TColumnKind::Float;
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

// What the set-up hangs on a form as events of its own window: the resize
// of every form (its published FormResize fired by name).
class TFiltroFormularioGENEINIC : public QObject {
public:
    TFiltroFormularioGENEINIC(TfGENEINIC& Servicios, QObject* Form) : QObject(Form), servicios_(&Servicios) {}

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::Resize && Objeto == parent() && servicios_)
            servicios_->OnFormResize(Objeto);
        return false;
    }

private:
    QPointer<TfGENEINIC> servicios_;
};

// In administrator mode the hint of the control under the mouse is shown
// as the main window's caption (ApplicationOnHint), so that the
// administrator reads the form and component names that ReasignaHint set.
class TFiltroPistasGENEINIC : public QObject {
public:
    explicit TFiltroPistasGENEINIC(TfGENEINIC& Servicios) : QObject(&Servicios), servicios_(&Servicios) {}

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

// The double click of a plain edit goes to the standard OnDblClick.
class TFiltroDobleClicGENEINIC : public QObject {
public:
    TFiltroDobleClicGENEINIC(TfGENEINIC& Servicios, QObject* Edit) : QObject(Edit), servicios_(&Servicios) {}

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::MouseButtonDblClick && Objeto == parent() && servicios_)
            servicios_->OnDblClick(Objeto);
        return false;
    }

private:
    QPointer<TfGENEINIC> servicios_;
};

const char* const kDobleClic = "fwDobleClicGENEINIC";
const char* const kVigilanciaCampos = "fwCamposPreparadosGENEINIC";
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
               || (w && w->isWindow())
               || (w && PestanasDePagina(const_cast<QWidget*>(w), indice));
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

void TfGENEINIC::ConfigurarForm(QObject* Sender, const QString& Opciones)
{
    ConfigurarFormulario(Sender, Opciones);
}

bool TfGENEINIC::ConfigurarFormulario(QObject* Sender, const QString& Opciones)
{
    auto* W = qobject_cast<QWidget*>(Sender);
    if (!W)
        return true;   // a data module: nothing to set up
    const TConfiguracionAplicacion& cfg = ConfiguracionAplicacion();
    const bool esForm = EsFormulario(W);
    auto* form = qobject_cast<fw::ui::TForm*>(W);
    const bool aspectoSistema = cfg.AspectoAplicacion == QLatin1String("Windows")
                                || cfg.AspectoAplicacion == QLatin1String("Basic");

    // 1. Scaling; a form whose Tag is set keeps its design size.
    if (TagFormularios(W) == 0)
        EscalaFormulario(W, DPIMagnificado(), true);

    // 2. A fixed-border form gets a frame of the sizeable kind that cannot
    // be resized: its size is pinned as both minimum and maximum.
    if (esForm && W->property("BorderStyle").toString() == QLatin1String("bsSingle")) {
        if (cfg.PlataformaWindows != QLatin1String("Windows XP")) {
            if (cfg.AnularModalidadCoat != QLatin1String("SI") && !aspectoSistema)
                if (auto* nav = qobject_cast<QWidget*>(fw::ui::BuscarHijo(W, QStringLiteral("PanelNavegador"))))
                    nav->move(nav->x() - 2, nav->y());
            const int alto = W->height() + (TieneMenuPrincipalFormularios(W) ? 0 : 6);
            W->resize(W->width() + 6, alto);
        }
        W->setProperty("BorderStyle", QStringLiteral("bsSizeable"));
        W->setFixedSize(W->size());
    }

    // 3. The AI entry of the main window's menu.
    if (auto* principal = qobject_cast<QMainWindow*>(W);
        principal && (!VentanaPrincipalAspecto() || VentanaPrincipalAspecto() == principal)) {
        QObject* consultas = fw::ui::BuscarHijo(principal, QStringLiteral("ConsultasSQL1"));
        auto* itemConsultas = qobject_cast<QAction*>(consultas);
        if (!itemConsultas && qobject_cast<QMenu*>(consultas))
            itemConsultas = static_cast<QMenu*>(consultas)->menuAction();
        if (itemConsultas && fw::ui::BuscarHijo(principal, QStringLiteral("MainMenu1"))
            && !fw::ui::BuscarHijo(principal, QStringLiteral("ConsultarIA"))) {
            QWidget* contenedor = ContenedorDeItem(itemConsultas);
            if (!contenedor)
                contenedor = principal->menuBar();
            auto* item = new QAction(QStringLiteral("Consultar a la IA"), contenedor);
            item->setObjectName(QStringLiteral("ConsultarIA"));
            item->setEnabled(true);
            const QList<QAction*> hermanos = contenedor->actions();
            const int i = hermanos.indexOf(itemConsultas);
            contenedor->insertAction(i >= 0 && i + 1 < hermanos.size() ? hermanos.at(i + 1) : nullptr, item);
            QPointer<TfGENEINIC> servicios = this;
            connect(item, &QAction::triggered, this, [servicios, item] {
                if (servicios)
                    servicios->ConsultarIAClick(item);
            });
        }
    }

    // 4. The context-menu button: a popup that copies the record menu.
    QWidget* panelControl = qobject_cast<QWidget*>(fw::ui::BuscarHijo(W, QStringLiteral("PanelControl")));
    if (esForm)
        CrearMenuContextual(W, panelControl);

    // 5. The navigator panel loses its outer bevel.
    if (panelControl)
        if (auto* nav = qobject_cast<QFrame*>(fw::ui::BuscarHijo(W, QStringLiteral("PanelNavegador"))))
            nav->setFrameShape(QFrame::NoFrame);

    // 6. Real table names.
    if (ModuloDatos) {
        const TCursorEsperaFormularios cursor;
        for (QObject* c : ComponentesFormulario(W))
            if (auto* tabla = qobject_cast<TZRBTable*>(c); tabla && !tabla->TableName().isEmpty())
                tabla->SetTableName(ModuloDatos->NombreTablaReal(tabla->TableName()));
    }

    // 7. Display masks by field name.
    {
        const TCursorEsperaFormularios cursor;
        ReasignaPlantillaComponentes(W);
    }

    // 8. Administrator hints.
    if (cfg.ModoAdministradorActivado) {
        static QPointer<QObject> filtroPistas;
        if (!filtroPistas && qApp) {
            filtroPistas = new TFiltroPistasGENEINIC(*this);
            qApp->installEventFilter(filtroPistas);
        }
        ReasignaHint(W);
    }

    // 9. The user's rights on the program whose title is the form's caption.
    // Rights belong to a user: before anybody logs in there are none to read.
    if (esForm && ModuloDatosPresenteFormularios() && !TModuloDatos::CodigoUsuarioActual().isEmpty()) {
        const QString acceso = ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(),
                                                               W->windowTitle(), QStringLiteral("Silenciosa"));
        if (acceso == QLatin1String("Solo Lectura")) {
            ReasignaSoloLectura(W);
        } else if (acceso == QLatin1String("Ninguno")) {
            if (form)
                form->Cerrar();
            else
                W->close();
            return false;
        }
    }

    // 10. The standard dataset handlers, where the table has none of its own.
    QPointer<TfGENEINIC> servicios = this;
    for (QObject* c : ComponentesFormulario(W)) {
        auto* tabla = qobject_cast<TZRBTable*>(c);
        if (!tabla || tabla->TableName().isEmpty())
            continue;
        if (!tabla->AfterPost)
            tabla->AfterPost = [servicios](fw::dataset::TDataSet& D) {
                if (servicios)
                    servicios->DataSetAfterPostStandard(D);
            };
        if (!tabla->BeforeDelete)
            tabla->BeforeDelete = [servicios](fw::dataset::TDataSet& D) {
                if (servicios)
                    servicios->DataSetBeforeDeleteStandard(D);
            };
    }

    // 11. The standard form events, where the form has none of its own.
    if (form) {
        if (!form->OnCloseQuery)
            form->OnCloseQuery = [servicios](fw::ui::TForm& F, bool& CanClose) {
                if (servicios)
                    servicios->FormCloseQueryStandard(&F, CanClose);
            };
        if (!form->OnKeyDown)
            form->OnKeyDown = [servicios](fw::ui::TForm& F, int& Key, Qt::KeyboardModifiers Shift) {
                if (servicios)
                    servicios->FormKeyDownStandard(&F, Key, Shift);
            };
        if (!form->OnKeyPress)
            form->OnKeyPress = [servicios](fw::ui::TForm& F, QChar& Key) {
                if (servicios)
                    servicios->FormKeyPressStandard(&F, Key);
            };
    }

    // 12 (with the masks of step 7: the fields named "Cambio" are aligned
    // left whenever their dataset opens). 13. Hidden fields.
    OcultarCamposNoVisiblesUsuario(W);

    // 14. The decimal key of the user's configuration.
    if (ModuloDatosPresenteFormularios())
        DesactivarPuntoPorComaDecimal =
            ModuloDatos->LeerConfiguracionUsuario(TModuloDatos::CodigoUsuarioActual(),
                                                  QStringLiteral("DesactivarPuntoPorComaDecimal"),
                                                  QStringLiteral("NO"))
            == QLatin1String("SI");

    // 15. The print-preview switch of listing forms.
    if (auto* previa = qobject_cast<QCheckBox*>(fw::ui::BuscarHijo(W, QStringLiteral("VisualizacionPrevia"))))
        previa->setChecked(cfg.VisualizacionPreviaActivada);

    // 16. Attached documents follow the main table, unless the form handles
    // its table's events itself (a published handler or an event of its own).
    if (form && fw::ui::BuscarHijo(W, QStringLiteral("DocumentacionElectronica1")))
        if (auto* tabla1 = qobject_cast<TZRBTable*>(fw::ui::BuscarHijo(W, QStringLiteral("Table1")))) {
            if (!fw::ui::ExisteMetodo(W, QStringLiteral("Table1AfterScroll")) && !tabla1->AfterScroll)
                tabla1->AfterScroll = [servicios](fw::dataset::TDataSet& D) {
                    if (servicios)
                        servicios->TablaAfterScroll(D);
                };
            if (!fw::ui::ExisteMetodo(W, QStringLiteral("Table1BeforeDelete")) && !tabla1->BeforeDelete)
                tabla1->BeforeDelete = [servicios](fw::dataset::TDataSet& D) {
                    if (servicios)
                        servicios->DataSetBeforeDeleteStandard(D);
                };
        }

    // 17. Lists shown translated, when the run has a language.
    if (!IdiomaEjecucion().isEmpty())
        AsignarListasTraducidas(W);

    // 18. The resize of every form fires its published FormResize.
    if (esForm && !W->property(kFiltroFormulario).toBool()) {
        W->installEventFilter(new TFiltroFormularioGENEINIC(*this, W));
        W->setProperty(kFiltroFormulario, true);
    }

    // 19. The standard double click of the plain edits.
    for (QObject* c : ComponentesFormulario(W))
        if (auto* edit = qobject_cast<QLineEdit*>(c);
            edit && edit->metaObject() == &QLineEdit::staticMetaObject && !edit->property(kDobleClic).toBool()) {
            edit->installEventFilter(new TFiltroDobleClicGENEINIC(*this, edit));
            edit->setProperty(kDobleClic, true);
        }

    // 23-25. Owner-drawn menus and labels of the custom visual mode.
    if (cfg.ModalidadCoat) {
        const bool magnificado = DPIMagnificado() != cfg.DPIBase;
        for (QObject* c : ComponentesFormulario(W)) {
            if (magnificado && !Opciones.contains(QLatin1String("ExcluirTLabelAutosize")))
                if (auto* etiqueta = qobject_cast<QLabel*>(c); etiqueta && !etiqueta->parentWidget()->layout())
                    etiqueta->adjustSize();
            // A popup menu of the form (one that no bar or menu holds).
            if (auto* menu = qobject_cast<QMenu*>(c); menu && magnificado && !ContenedorDeItem(menu->menuAction()))
                AsignarDrawItem(menu->menuAction());
            if (auto* barra = qobject_cast<QMenuBar*>(c))
                for (QAction* entrada : barra->actions())
                    AsignarDrawItem(entrada);
        }
    }

    // 26. Item height of every combo box.
    for (QObject* c : ComponentesFormulario(W))
        if (qobject_cast<QComboBox*>(c))
            c->setProperty("ItemHeight", ScaleValue(16));

    // 27. The side-menu interface mode places every form once, at its first
    // activation (the tab modes are the main window's own).
    if (form && cfg.ModalidadInterfazOperativa == QLatin1String("Lateral") && W != VentanaPrincipalAspecto()) {
        FormulariosPosicionados.removeAll(W->objectName());
        form->OnActivate = [servicios](fw::ui::TForm& F) {
            if (servicios)
                servicios->OnFormActivateLateral(&F);
        };
    }

    // 28, 29.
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
    const TCursorEsperaFormularios cursor;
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
                }
                if (ds->BookmarkValid(marca))
                    ds->GotoBookmark(marca);
            }
        } catch (const std::exception&) {
            // the re-reading of a dataset that is not a keyed table never
            // stops the others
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

// ---------------------------------------------------- hidden and read-only

void TfGENEINIC::ReasignaVisible(QObject* Componente)
{
    if (!Componente || !ModuloDatosPresenteFormularios())
        return;
    const QString valor = ModuloDatos->LeerConfiguracionUsuario(TModuloDatos::CodigoUsuarioActual(),
                                                                QStringLiteral("ControlesNoVisibles"), QString());
    if (valor.isEmpty())
        return;
    QString lineas = valor;
    lineas.replace(QLatin1Char(','), QLatin1Char('\n'));
    ListaControlesNoVisibles = ListaOrdenadaFormularios(LineasFormularios(lineas));

    const QString propietario = Componente->objectName();
    for (QObject* c : ComponentesFormulario(Componente)) {
        auto* control = qobject_cast<QWidget*>(c);
        if (!control)
            continue;
        try {
            const QString prefijo = propietario + QLatin1Char('.') + control->objectName();
            if (EnListaFormularios(ListaControlesNoVisibles, prefijo)) {
                int indice = -1;
                if (QTabWidget* pestanas = PestanasDePagina(control, indice))
                    pestanas->setTabVisible(indice, false);
                else
                    control->setVisible(false);
            }
            auto* grid = qobject_cast<fw::ui::TDBGrid*>(control);
            if (!grid)
                continue;
            fw::dataset::TDataSet* ds = DataSetRejillaFormularios(grid);
            if (grid->DataSource() && ds) {
                for (const QString& campo : CamposRejillaFormularios(grid))
                    if (EnListaFormularios(ListaControlesNoVisibles,
                                           prefijo + QLatin1Char('.') + ds->objectName() + campo))
                        OcultarColumnaDBGrid(campo, grid);
            } else if (!grid->DataSource()) {
                const QString inicio = prefijo + QLatin1Char('.');
                for (const fw::ui::TColumn& columna : grid->Columns())
                    for (const QString& entrada : ListaControlesNoVisibles)
                        if (!columna.FieldName.isEmpty() && entrada.startsWith(inicio)
                            && entrada.endsWith(columna.FieldName)) {
                            OcultarColumnaDBGrid(columna.FieldName, grid);
                            break;
                        }
            }
        } catch (const std::exception&) {
            // one control that cannot be hidden does not keep the others
        }
    }
}

void TfGENEINIC::OcultarCamposNoVisiblesUsuario(QObject* Componente)
{
    if (!Componente || !ModuloDatos || TModuloDatos::ListaCamposNoVisibles.isEmpty())
        return;
    for (QObject* c : ComponentesFormulario(Componente)) {
        if (auto* grid = qobject_cast<fw::ui::TDBGrid*>(c)) {
            for (const QString& campo : CamposRejillaFormularios(grid))
                if (!campo.isEmpty() && ModuloDatos->EsCampoNoVisibleUsuarioActual(campo))
                    OcultarColumnaDBGrid(campo, grid);
            continue;
        }
        auto* control = qobject_cast<QWidget*>(c);
        if (!control || !TienePropiedad(control, QStringLiteral("DataField")))
            continue;
        const QString campo = DataFieldFormularios(control);
        if (!campo.isEmpty() && ModuloDatos->EsCampoNoVisibleUsuarioActual(campo))
            control->setVisible(false);
    }
}

void TfGENEINIC::ReasignaSoloLectura(QObject* Componente)
{
    if (!Componente || !ModuloDatosPresenteFormularios())
        return;
    const TCursorEsperaFormularios cursor;
    // The datasets only: edits and grids follow their datasets.
    for (QObject* c : ComponentesFormulario(Componente)) {
        if (auto* tabla = qobject_cast<TZRBTable*>(c))
            tabla->SetReadOnly(true);
        else if (auto* consulta = qobject_cast<TZRBQuery*>(c))
            consulta->SetReadOnly(true);
    }
}

void TfGENEINIC::ReasignarOcultosTrasApertura(QObject* Form)
{
    // The columns of grids that show every field of their dataset exist only
    // once the dataset is open.
    const TConfiguracionAplicacion& cfg = ConfiguracionAplicacion();
    if (!cfg.ModoAdministradorActivado && cfg.ModoControlesNoVisiblesActivado)
        ReasignaVisible(Form);
    OcultarCamposNoVisiblesUsuario(Form);
}

// ---------------------------------------------------------- display masks

QString TfGENEINIC::ReasignaPlantilla(const QString& NombreCampo)
{
    const QString nombre = NombreCampo.toUpper();
    if (nombre.contains(QLatin1String("PRECIO")))
        return PlantillaNumerica(2);
    if (nombre.contains(QLatin1String("IMPORTE")))
        return PlantillaNumerica(3);
    for (int i = 1; i <= 5; ++i)
        for (const QString& fragmento : TModuloDatos::CamposPlantillasNumericas(i)) {
            const QString f = fragmento.trimmed().toUpper();
            if (!f.isEmpty() && nombre.contains(f))
                return PlantillaNumerica(i);
        }
    if (nombre.contains(QLatin1String("TOTAL")))
        return PlantillaNumerica(3);
    return PlantillaNumerica(0);
}

void TfGENEINIC::ReasignaPlantillaCampos(fw::dataset::TDataSet* DataSet)
{
    if (!DataSet)
        return;
    static const QString kMarcador = QStringLiteral("#,###.##");
    for (fw::dataset::TField* campo : DataSet->Fields()) {
        // "#,###.##" is the placeholder that asks for the mask by name, and so
        // is no format at all on a decimal field read from its table (a field
        // made at opening carries nothing of the form's design).
        const bool sinDiseno = campo->FieldKind() == fw::dataset::TFieldKind::Data && campo->DisplayFormat.isEmpty()
                               && EsCampoNumericoDecimal(campo);
        if (campo->DisplayFormat == kMarcador || sinDiseno)
            campo->DisplayFormat = ReasignaPlantilla(campo->FieldName());
        if (campo->EditMask == kMarcador)
            campo->EditMask = ReasignaPlantilla(campo->FieldName());
        if (campo->FieldName().compare(QLatin1String("Cambio"), Qt::CaseInsensitive) == 0)
            campo->Alignment = Qt::AlignLeft;
        if (EsCampoNumericoDecimal(campo) && !campo->OnGetText)
            campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                TfGENEINIC::OnGetTextFloat(Campo, Texto, ParaMostrar);
            };
        if (campo->DataType() != fw::db::TColumnKind::DateTime)
            continue;
        // The field component's name: the dataset's and the field's together.
        const QString nombreComponente = DataSet->objectName() + campo->FieldName();
        if (nombreComponente.toUpper().contains(QLatin1String("HORA"))) {
            campo->DisplayFormat = QStringLiteral("HH:MM:SS");
            campo->EditMask.clear();
            if (!campo->OnSetText)
                campo->OnSetText = [](fw::dataset::TField& Campo, const QString& Texto) {
                    QString hora;
                    TModuloDatos::SetTextHora(Texto, hora);
                    Campo.SetAsString(hora);
                };
            if (!campo->OnGetText)
                campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                    TModuloDatos::GetTextHora(&Campo, Texto, ParaMostrar);
                };
        } else if (!campo->OnGetText) {
            campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                TModuloDatos::GetTextFecha(&Campo, Texto, ParaMostrar);
            };
        }
    }
}

void TfGENEINIC::ReasignaPlantillaComponente(QObject* Componente)
{
    if (!Componente)
        return;
    if (auto* ds = qobject_cast<fw::dataset::TDataSet*>(Componente)) {
        ReasignaPlantillaCampos(ds);
        // The fields of an opening are new: they get their masks each time.
        if (!ds->property(kVigilanciaCampos).toBool()) {
            ds->setProperty(kVigilanciaCampos, true);
            QPointer<TfGENEINIC> servicios = this;
            connect(ds, &fw::dataset::TDataSet::StateChanged, this, [servicios, ds] {
                if (servicios && ds->Active())
                    servicios->ReasignaPlantillaCampos(ds);
            });
        }
        return;
    }
    // A component of its own with a display format or a mask, named by the
    // field or expression it shows.
    static const QString kMarcador = QStringLiteral("#,###.##");
    QString nombre = Componente->property("DataField").toString();
    if (nombre.isEmpty())
        nombre = Componente->property("Expression").toString();
    for (const char* propiedad : {"DisplayFormat", "Mask"})
        if (Componente->metaObject()->indexOfProperty(propiedad) >= 0
            && Componente->property(propiedad).toString() == kMarcador)
            Componente->setProperty(propiedad, ReasignaPlantilla(nombre));
}

void TfGENEINIC::ReasignaPlantillaComponentes(QObject* Sender)
{
    for (QObject* c : ComponentesFormulario(Sender))
        ReasignaPlantillaComponente(c);
}

// ---------------------------------------------------- administrator hints

void TfGENEINIC::ReasignaHint(QObject* Componente)
{
    if (!Componente)
        return;
    {
        const TCursorEsperaFormularios cursor;
        const QString propietario = Componente->objectName();
        for (QObject* c : ComponentesFormulario(Componente)) {
            const QString pista = propietario + QLatin1Char('.') + c->objectName();
            if (auto* item = qobject_cast<QAction*>(c))
                item->setToolTip(pista);
            else if (auto* w = qobject_cast<QWidget*>(c); w && !qobject_cast<QMenu*>(w))
                w->setToolTip(pista);
        }
    }
    if (ListaControlesNoVisibles.isEmpty() && ModuloDatosPresenteFormularios())
        ListaControlesNoVisibles = ListaOrdenadaFormularios(LineasFormularios(ModuloDatos->LeerConfiguracionUsuario(
            TModuloDatos::CodigoUsuarioActual(), QStringLiteral("ControlesNoVisibles"), QString())));
}

void TfGENEINIC::ApplicationOnHint(QObject* Sender)
{
    auto* control = qobject_cast<QWidget*>(Sender);
    QWidget* principal = VentanaPrincipalAspecto();
    if (!control || !principal)
        return;
    // The long part of a hint follows its "|"; a hint without one is all long.
    const QString pista = control->toolTip();
    const int barra = pista.indexOf(QLatin1Char('|'));
    principal->setWindowTitle(barra >= 0 ? pista.mid(barra + 1) : pista);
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
