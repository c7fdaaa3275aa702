#include "platform/widgets/TForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>

namespace fw::ui {

namespace {

bool EsManejadorPublicado(const QMetaMethod& M, const QString& Nombre)
{
    if (M.methodType() != QMetaMethod::Method && M.methodType() != QMetaMethod::Slot)
        return false;
    if (M.parameterCount() > 1)
        return false;
    if (M.parameterCount() == 1 && M.parameterType(0) != QMetaType::QObjectStar)
        return false;
    return QString::fromLatin1(M.name()).compare(Nombre, Qt::CaseInsensitive) == 0;
}

int IndiceMetodoPublicado(const QObject* Objeto, const QString& Nombre)
{
    if (!Objeto || Nombre.isEmpty())
        return -1;
    // The most derived class that publishes the name wins: a form's own
    // handler stands in for the one of the form it is built on. Within that
    // class the form taking the Sender is preferred (a handler declared with
    // a default Sender is published twice, with and without it).
    for (const QMetaObject* Meta = Objeto->metaObject(); Meta; Meta = Meta->superClass()) {
        int sinArgumento = -1;
        for (int i = Meta->methodOffset(); i < Meta->methodCount(); ++i) {
            const QMetaMethod M = Meta->method(i);
            if (!EsManejadorPublicado(M, Nombre))
                continue;
            if (M.parameterCount() == 1)
                return i;
            if (sinArgumento < 0)
                sinArgumento = i;
        }
        if (sinArgumento >= 0)
            return sinArgumento;
    }
    return -1;
}

// One filter on the application object gives every form the first look at
// the keys of its controls. The key goes to the control that has the focus
// first; when that control ignores it, Qt hands the same event on to its
// parents, which must not see the preview again: so the preview acts only
// for the event's first receiver, the form's focus control (or the form).
class TVistaPreviaTeclado : public QObject {
public:
    static void Instalar()
    {
        static QPointer<TVistaPreviaTeclado> Filtro;
        if (!Filtro && qApp) {
            Filtro = new TVistaPreviaTeclado(qApp);
            qApp->installEventFilter(Filtro);
        }
    }

    // Re-sending a changed key must not preview it again.
    static inline int Reenviando = 0;

protected:
    explicit TVistaPreviaTeclado(QObject* Padre) : QObject(Padre) { }

    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        const QEvent::Type Tipo = Evento->type();
        if ((Tipo != QEvent::KeyPress && Tipo != QEvent::ShortcutOverride) || Reenviando > 0)
            return false;
        auto* Control = qobject_cast<QWidget*>(Objeto);
        if (!Control)
            return false;
        TForm* Form = TForm::FormularioDe(Control);
        if (!Form || !Form->KeyPreview || Control != Form->ActiveControl())
            return false;
        auto* Tecla = static_cast<QKeyEvent*>(Evento);
        if (Tipo == QEvent::ShortcutOverride) {
            // The key map wins over menu shortcuts: the key comes as a key.
            if (TForm::EsTeclaDelMapa(Tecla->key(), Tecla->modifiers())) {
                Evento->accept();
                return true;
            }
            return false;
        }
        return Previsualizar(Form, Control, Tecla);
    }

private:
    static bool Previsualizar(TForm* Form, QWidget* Control, QKeyEvent* Tecla)
    {
        QPointer<QWidget> Destino = Control;
        QPointer<TForm> Formulario = Form;
        int Key = Tecla->key();
        const int Original = Key;
        Form->FormKeyDown(Key, Tecla->modifiers());
        if (!Formulario || !Destino)
            return true;
        if (Key == 0)
            return true;
        if (Key != Original) {
            if (Key == Qt::Key_Tab && (Original == Qt::Key_Return || Original == Qt::Key_Enter)) {
                Formulario->SelectNext();
                return true;
            }
            Reenviar(Destino, QKeyEvent(QEvent::KeyPress, Key, Tecla->modifiers()));
            return true;
        }
        const QString Texto = Tecla->text();
        if (Texto.size() != 1 || Tecla->modifiers().testFlag(Qt::ControlModifier)
            || Tecla->modifiers().testFlag(Qt::AltModifier))
            return false;
        QChar Caracter = Texto.at(0);
        if (!Caracter.isPrint() && Caracter != QLatin1Char('\r') && Caracter != QLatin1Char('\x1b')
            && Caracter != QLatin1Char('\b'))
            return false;
        const QChar Antes = Caracter;
        Formulario->FormKeyPress(Caracter);
        if (!Formulario || !Destino)
            return true;
        if (Caracter.isNull())
            return true;
        if (Caracter != Antes) {
            Reenviar(Destino, QKeyEvent(QEvent::KeyPress, Original, Tecla->modifiers(), QString(Caracter)));
            return true;
        }
        return false;
    }

    static void Reenviar(QWidget* Destino, QKeyEvent Evento)
    {
        ++Reenviando;
        QApplication::sendEvent(Destino, &Evento);
        --Reenviando;
    }
};

} // namespace

bool ExisteMetodo(const QObject* Objeto, const QString& Nombre)
{
    return IndiceMetodoPublicado(Objeto, Nombre) >= 0;
}

bool InvocarMetodo(QObject* Objeto, const QString& Nombre, QObject* Sender)
{
    const int Indice = IndiceMetodoPublicado(Objeto, Nombre);
    if (Indice < 0)
        return false;
    const QMetaMethod M = Objeto->metaObject()->method(Indice);
    if (M.parameterCount() == 1)
        M.invoke(Objeto, Qt::DirectConnection, Q_ARG(QObject*, Sender));
    else
        M.invoke(Objeto, Qt::DirectConnection);
    return true;
}

QObject* BuscarHijo(const QObject* Raiz, const QString& Nombre)
{
    if (!Raiz || Nombre.isEmpty())
        return nullptr;
    if (Raiz->objectName().compare(Nombre, Qt::CaseInsensitive) == 0)
        return const_cast<QObject*>(Raiz);
    // Breadth first: a component of the form wins over a same-named one
    // deeper down (the items of a menu, the parts of a control).
    QList<const QObject*> Nivel{Raiz};
    while (!Nivel.isEmpty()) {
        QList<const QObject*> Siguiente;
        for (const QObject* Padre : Nivel)
            for (QObject* Hijo : Padre->children()) {
                if (Hijo->objectName().compare(Nombre, Qt::CaseInsensitive) == 0)
                    return Hijo;
                Siguiente.append(Hijo);
            }
        Nivel = Siguiente;
    }
    return nullptr;
}

const QWidget* FormaDe(const QWidget* Widget)
{
    const QWidget* forma = nullptr;
    for (const QWidget* w = Widget; w; w = w->parentWidget()) {
        if (qobject_cast<const TForm*>(w))
            forma = w;
        if (w->isWindow())
            return forma ? forma : w;
    }
    return forma;
}

TForm::TForm(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    TVistaPreviaTeclado::Instalar();
}

TForm::~TForm() = default;

TForm* TForm::FormularioDe(const QObject* Objeto)
{
    for (const QObject* O = Objeto; O; O = O->parent()) {
        if (auto* F = qobject_cast<TForm*>(const_cast<QObject*>(O)))
            return F;
        // A window of its own (a dialog opened by the form) is not part of it.
        if (auto* W = qobject_cast<const QWidget*>(O);
            W && W != Objeto && W->isWindow() && !qobject_cast<const QMdiSubWindow*>(W))
            return nullptr;
    }
    return nullptr;
}

QWidget* TForm::ActiveControl() const
{
    QWidget* Foco = focusWidget();
    if (Foco && (Foco == this || isAncestorOf(Foco)))
        return Foco;
    return const_cast<TForm*>(this);
}

void TForm::SetActiveControl(QWidget* Control)
{
    if (Control && (Control == this || isAncestorOf(Control)))
        Control->setFocus(Qt::OtherFocusReason);
}

QMenuBar* TForm::MainMenu()
{
    if (!fMainMenu) {
        fMainMenu = new QMenuBar(this);
        fMainMenu->setObjectName(QStringLiteral("MainMenu1"));
        fMainMenu->setNativeMenuBar(false);
        fMainMenu->hide();
    }
    return fMainMenu;
}

bool TForm::HasMainMenu() const
{
    return fMainMenu && !fMainMenu->actions().isEmpty();
}

QMenu* TForm::AgregarMenu(const QString& Nombre, const QString& Titulo, int GrupoMenu)
{
    QMenu* Menu = MainMenu()->addMenu(Titulo);
    Menu->setObjectName(Nombre);
    Menu->menuAction()->setObjectName(Nombre);
    Menu->menuAction()->setProperty("GroupIndex", GrupoMenu);
    return Menu;
}

QAction* TForm::AgregarItem(QMenu* Menu, const QString& Nombre, const QString& Titulo, const QString& Manejador,
                            const QKeySequence& Atajo, const QString& Pista)
{
    auto* Item = new QAction(Titulo, Menu);
    Item->setObjectName(Nombre);
    if (!Atajo.isEmpty()) {
        Item->setShortcut(Atajo);
        // The shortcut acts only while this form's window has the focus.
        Item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (!Pista.isEmpty()) {
        Item->setToolTip(Pista);
        Item->setStatusTip(Pista);
    }
    Menu->addAction(Item);
    if (!Manejador.isEmpty()) {
        QPointer<TForm> Form = this;
        connect(Item, &QAction::triggered, this, [Form, Manejador, Item] {
            if (Form)
                InvocarMetodo(Form, Manejador, Item);
        });
    }
    return Item;
}

QAction* TForm::AgregarSeparador(QMenu* Menu)
{
    return Menu->addSeparator();
}

void TForm::ConectarBoton(QAbstractButton* Boton, const QString& Manejador)
{
    QPointer<TForm> Form = this;
    connect(Boton, &QAbstractButton::clicked, this, [Form, Manejador, Boton] {
        if (Form)
            InvocarMetodo(Form, Manejador, Boton);
    });
}

void TForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyDown)
        OnKeyDown(*this, Key, Shift);
}

void TForm::FormKeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(*this, Key);
}

void TForm::FormCloseQuery(bool& CanClose)
{
    if (OnCloseQuery)
        OnCloseQuery(*this, CanClose);
}

void TForm::FormClose()
{
    if (OnClose)
        OnClose(*this);
}

void TForm::PulsarTecla(int Key, Qt::KeyboardModifiers Shift, const QString& Texto)
{
    QKeyEvent Evento(QEvent::KeyPress, Key, Shift, Texto);
    QApplication::sendEvent(ActiveControl(), &Evento);
}

bool TForm::EsHijoMDI() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
}

bool TForm::Cerrar()
{
    if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return Sub->close();
    return close();
}

bool TForm::EsTeclaDelMapa(int Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers Mods = Shift & ~Qt::KeypadModifier;
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12)
        return true;
    if (Key == Qt::Key_Escape)
        return true;
    if (Mods.testFlag(Qt::ControlModifier) && Key >= Qt::Key_A && Key <= Qt::Key_Z)
        return true;
    if (Mods.testFlag(Qt::ControlModifier) && (Key == Qt::Key_Plus || Key == Qt::Key_Return || Key == Qt::Key_Enter))
        return true;
    return false;
}

void TForm::closeEvent(QCloseEvent* Evento)
{
    if (fCerrando) {
        Evento->accept();
        return;
    }
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) {
        Evento->ignore();
        return;
    }
    fCerrando = true;
    FormClose();
    Evento->accept();
    // An MDI window closes with its form.
    if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget()); Sub && !Sub->isHidden())
        Sub->setAttribute(Qt::WA_DeleteOnClose);
}

void TForm::showEvent(QShowEvent* Evento)
{
    QWidget::showEvent(Evento);
    // An MDI child is activated when its window becomes the area's active
    // one: the user comes back to it from another program of the window.
    bool primeraVez = false;
    QMdiSubWindow* Sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (Sub && Sub != fVentanaMdi) {
        fVentanaMdi = Sub;
        primeraVez = true;
        connect(Sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates Antes, Qt::WindowStates Ahora) {
            if (!(Antes & Qt::WindowActive) && (Ahora & Qt::WindowActive) && OnActivate)
                OnActivate(*this);
        });
    }
    if (OnShow && !Evento->spontaneous())
        OnShow(*this);
    // The area makes a window it opens the active one before the window's
    // contents are shown, so before the watch above is made: the window's
    // first activation is its opening, after it is shown, as any later one.
    if (primeraVez && OnActivate && Sub->mdiArea() && Sub->mdiArea()->activeSubWindow() == Sub)
        OnActivate(*this);
}

void TForm::changeEvent(QEvent* Evento)
{
    QWidget::changeEvent(Evento);
    if (Evento->type() != QEvent::ActivationChange || !isActiveWindow() || !OnActivate)
        return;
    // Of the MDI children, only the active one is activated with the
    // main window.
    if (auto* Sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (Sub->mdiArea() && Sub->mdiArea()->activeSubWindow() != Sub)
            return;
    OnActivate(*this);
}

} // namespace fw::ui
