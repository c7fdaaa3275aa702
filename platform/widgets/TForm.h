#pragma once
// The base of every form of the program: a widget shown as an MDI child of
// the main window (or as a dialog), whose components are its descendants,
// named as the screens name them ("Table1", "DataSource1", "pbAceptar",
// "Agregar"…), and whose handlers are Q_INVOKABLE methods that the common
// services call by name (AgregarClick, Eliminar1Click, Buscar1Click…).
//
// Key preview: every key pressed in any control of the form reaches the
// form's FormKeyDown first (and, for a key that types a character,
// FormKeyPress), as the keyboard map of the program requires. A handler
// that sets the key to 0 swallows it; one that turns Enter into Tab moves
// the focus on; any other change sends the changed key to the control.
//
// The form's menu bar "MainMenu1" is never shown on the form itself: its
// menus merge into the main window's bar while the form is active.
#include <QList>
#include <QMenuBar>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAction;
class QMenu;

namespace fw::ui {

// Calling a published handler by its name (compared without regard to the
// case of letters). A handler is a Q_INVOKABLE method that takes no
// argument or one QObject* (the Sender).
bool ExisteMetodo(const QObject* Objeto, const QString& Nombre);
// Calls it when it exists; exceptions travel on. False when there is none.
bool InvocarMetodo(QObject* Objeto, const QString& Nombre, QObject* Sender = nullptr);

// The descendant of Raiz named Nombre (case-insensitive), Raiz itself
// included; nullptr when there is none.
QObject* BuscarHijo(const QObject* Raiz, const QString& Nombre);

// The outermost form that holds Widget within its window (its window when
// it is in no form): two controls of one window are in the same form when
// they give the same answer. The windows of the program's MDI area share
// one top-level window, so the window alone does not tell them apart.
const QWidget* FormaDe(const QWidget* Widget);

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* Parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Valor) { setWindowTitle(Valor); }
    int Tag = 0;
    // The form sees its controls' keys first.
    bool KeyPreview = true;

    // The form that holds Objeto (itself when it is a form); nullptr.
    static TForm* FormularioDe(const QObject* Objeto);
    // The component named Nombre among the form's descendants.
    QObject* FindComponent(const QString& Nombre) const { return BuscarHijo(this, Nombre); }
    template <class T> T* Componente(const QString& Nombre) const { return qobject_cast<T*>(FindComponent(Nombre)); }

    // The control that has (or last had) the focus inside the form.
    QWidget* ActiveControl() const;
    void SetActiveControl(QWidget* Control);

    // The menu bar "MainMenu1" (made on first use). HasMainMenu: it exists
    // and holds at least one menu.
    QMenuBar* MainMenu();
    bool HasMainMenu() const;
    // A top-level menu of MainMenu1 with its merge group (the main window
    // puts menus of a child after its own menus of a lower group).
    QMenu* AgregarMenu(const QString& Nombre, const QString& Titulo, int GrupoMenu = 3);
    // An item of Menu named Nombre whose click calls the form's handler
    // Manejador by name (none: no handler); the shortcut is shown and acts
    // when the form's key map does not take the key first.
    QAction* AgregarItem(QMenu* Menu, const QString& Nombre, const QString& Titulo, const QString& Manejador,
                         const QKeySequence& Atajo = {}, const QString& Pista = {});
    QAction* AgregarSeparador(QMenu* Menu);
    // A button's click calls the form's handler of that name.
    void ConectarBoton(QAbstractButton* Boton, const QString& Manejador);

    // Events that the common services hang on every form (ConfigurarForm).
    std::function<void(TForm& Form, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(TForm& Form, QChar& Key)> OnKeyPress;
    std::function<void(TForm& Form, bool& CanClose)> OnCloseQuery;
    std::function<void(TForm& Form)> OnClose;
    std::function<void(TForm& Form)> OnShow;
    std::function<void(TForm& Form)> OnActivate;

    // What the preview calls; a form overrides them to add its own before
    // or after the events above (the defaults only fire the events).
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    virtual void FormKeyPress(QChar& Key);
    virtual void FormCloseQuery(bool& CanClose);
    virtual void FormClose();

    // Presses a key as the user would: through the preview to the active
    // control (the form itself when none). Texto is the character the key
    // types, when it types one.
    void PulsarTecla(int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier, const QString& Texto = QString());

    // Moves the focus to the next control (the previous one with false),
    // as Tab does.
    void SelectNext(bool Adelante = true) { focusNextPrevChild(Adelante); }

    // Closes the form (its MDI window when it has one) through the close
    // query; false when the close was refused.
    bool Cerrar();
    // The form is inside an MDI window of the main window.
    bool EsHijoMDI() const;

    // Keys that the form's key map takes before any menu shortcut.
    static bool EsTeclaDelMapa(int Key, Qt::KeyboardModifiers Shift);

protected:
    void closeEvent(QCloseEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;

private:
    QMenuBar* fMainMenu = nullptr;
    bool fCerrando = false;
    QWidget* fVentanaMdi = nullptr; // the MDI window whose activation is watched
};

} // namespace fw::ui
