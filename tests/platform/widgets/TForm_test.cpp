/*
 * Checks fw::ui::TForm through small test forms: finding handlers by name, key previewing, menu
 * and button wiring, and closing and activation inside an MDI area. The handlers and event
 * callbacks append text to string lists, so a single list comparison proves what ran, in what
 * order, and that nothing else ran. Handlers are reached by their names at run time, which relies
 * on the meta-object data that Q_OBJECT and the .moc include at the end supply.
 */
#include "platform/widgets/TForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

class TFormPruebaTeclas : public fw::ui::TForm {
    Q_OBJECT
public:
    // Log of handler calls in order; handlers that take a Sender add its objectName after a colon,
    // as in "Agregar:Edit1".
    QStringList Llamadas;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    explicit TFormPruebaTeclas(QWidget* Padre = nullptr) : TForm(Padre)
    {
        setObjectName(QStringLiteral("fPRUEBA"));
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit2 = new QLineEdit(this);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        Edit2->move(0, 40);
    }
    // Q_INVOKABLE puts the method in the meta-object; without it a lookup by text could not find
    // it.
    Q_INVOKABLE void AgregarClick(QObject* Sender)
    {
        Llamadas << QStringLiteral("Agregar:") + (Sender ? Sender->objectName() : QString());
    }
    // Takes no Sender on purpose: the tests invoke it with one, and the call must still succeed.
    Q_INVOKABLE void pbCancelarClick() { Llamadas << QStringLiteral("Cancelar"); }
};

TEST(TForm, HandlersAreFoundByNameWithoutRegardToCase)
{
    TFormPruebaTeclas Form;
    EXPECT_TRUE(fw::ui::ExisteMetodo(&Form, QStringLiteral("agregarCLICK")));
    EXPECT_FALSE(fw::ui::ExisteMetodo(&Form, QStringLiteral("Eliminar1Click")));
    EXPECT_TRUE(fw::ui::InvocarMetodo(&Form, QStringLiteral("AGREGARclick"), Form.Edit1));
    EXPECT_TRUE(fw::ui::InvocarMetodo(&Form, QStringLiteral("pbcancelarclick"), Form.Edit1));
    // A name with no matching method returns false and leaves Llamadas untouched, so the list
    // below holds two entries.
    EXPECT_FALSE(fw::ui::InvocarMetodo(&Form, QStringLiteral("Buscar1Click")));
    EXPECT_EQ(Form.Llamadas, (QStringList{QStringLiteral("Agregar:Edit1"), QStringLiteral("Cancelar")}));
    EXPECT_EQ(Form.FindComponent(QStringLiteral("EDIT2")), Form.Edit2);
}

// Hides the base's pbCancelarClick rather than overriding it, since neither is virtual; the choice
// between them falls to the lookup by name.
class TFormPruebaDerivado : public TFormPruebaTeclas {
    Q_OBJECT
public:
    // Its own handler stands in for the base's; the default Sender must
    // still arrive when a Sender is given.
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr)
    {
        // The "-" makes a lost Sender visible: choosing the form without arguments would log
        // "CancelarPropio:-" instead of "CancelarPropio:Edit2".
        Llamadas << QStringLiteral("CancelarPropio:") + (Sender ? Sender->objectName() : QStringLiteral("-"));
    }
};

TEST(TForm, AFormsOwnHandlerStandsInForItsBasesAndKeepsTheSender)
{
    TFormPruebaDerivado Form;
    EXPECT_TRUE(fw::ui::InvocarMetodo(&Form, QStringLiteral("pbCancelarClick"), Form.Edit2));
    EXPECT_TRUE(fw::ui::InvocarMetodo(&Form, QStringLiteral("AgregarClick"), Form.Edit1));
    EXPECT_EQ(Form.Llamadas, (QStringList{QStringLiteral("CancelarPropio:Edit2"), QStringLiteral("Agregar:Edit1")}));
}

TEST(TForm, TheFormSeesEveryKeyOnceBeforeItsControls)
{
    TFormPruebaTeclas Form;
    Form.show();
    // Keyboard focus belongs to the active window, so the form is activated before Edit1 asks for
    // it.
    QApplication::setActiveWindow(&Form);
    Form.Edit1->setFocus();
    QStringList Vistas;
    Form.OnKeyDown = [&](fw::ui::TForm&, int& Key, Qt::KeyboardModifiers) {
        // Recorded before Key is rewritten, so Vistas holds Return and F5, not the Tab or 0 they
        // become.
        Vistas << QString::number(Key, 16);
        if (Key == Qt::Key_Return)
            Key = Qt::Key_Tab;
        if (Key == Qt::Key_F5)
            Key = 0;
    };
    Form.OnKeyPress = [&](fw::ui::TForm&, QChar& Key) {
        if (Key == QLatin1Char('.'))
            Key = QLatin1Char(',');
    };
    // The period passes OnKeyDown unchanged, then OnKeyPress turns its character into a comma,
    // which is what Edit1 receives.
    Form.PulsarTecla(Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    EXPECT_EQ(Form.Edit1->text(), QStringLiteral(","));
    Form.PulsarTecla(Qt::Key_F5);
    Form.PulsarTecla(Qt::Key_Return);
    // Return was rewritten to Tab, so focus has moved on from Edit1 to Edit2.
    EXPECT_EQ(Form.ActiveControl(), Form.Edit2);
    // Exactly three entries, "2e", "1000034" and "1000004": the substituted Tab must not come back
    // through OnKeyDown as a fourth.
    EXPECT_EQ(Vistas, (QStringList{QString::number(Qt::Key_Period, 16), QString::number(Qt::Key_F5, 16),
                                   QString::number(Qt::Key_Return, 16)}));
}

TEST(TForm, MenuItemsAndButtonsCallTheirHandlers)
{
    TFormPruebaTeclas Form;
    QMenu* Ficha = Form.AgregarMenu(QStringLiteral("Ficha1"), QStringLiteral("&Ficha"));
    QAction* Agregar = Form.AgregarItem(Ficha, QStringLiteral("Agregar"), QStringLiteral("&Agregar"),
                                        QStringLiteral("AgregarClick"), QKeySequence(Qt::Key_F5));
    auto* Boton = new QPushButton(&Form);
    Boton->setObjectName(QStringLiteral("pbCancelar"));
    Form.ConectarBoton(Boton, QStringLiteral("pbCancelarClick"));
    Agregar->trigger();
    Boton->click();
    EXPECT_TRUE(Form.HasMainMenu());
    EXPECT_EQ(Form.Componente<QAction>(QStringLiteral("agregar")), Agregar);
    EXPECT_EQ(Ficha->menuAction()->property("GroupIndex").toInt(), 3);
    // The second "Agregar" is the action's objectName, showing that the action itself arrives as
    // Sender.
    EXPECT_EQ(Form.Llamadas, (QStringList{QStringLiteral("Agregar:Agregar"), QStringLiteral("Cancelar")}));
}

TEST(TForm, CloseQueryCanRefuseAndAnMdiFormFreesItself)
{
    QMdiArea Area;
    // Allocated on the heap because closing it as an MDI child must delete it.
    auto* Form = new TFormPruebaTeclas;
    QMdiSubWindow* Sub = Area.addSubWindow(Form);
    Sub->show();
    bool Permitir = false;
    int Cerrado = 0;
    // Permitir is captured by reference, so changing it later lets the same callback first refuse
    // and then allow the close.
    Form->OnCloseQuery = [&](fw::ui::TForm&, bool& CanClose) { CanClose = Permitir; };
    Form->OnClose = [&](fw::ui::TForm&) { ++Cerrado; };
    EXPECT_TRUE(Form->EsHijoMDI());
    EXPECT_FALSE(Form->Cerrar());
    EXPECT_EQ(Cerrado, 0);
    // QPointer becomes null when the form is destroyed, so it can be tested after the deletion,
    // unlike Form.
    QPointer<QWidget> Vigilado = Form;
    Permitir = true;
    EXPECT_TRUE(Form->Cerrar());
    EXPECT_EQ(Cerrado, 1);
    // No event loop runs here, so deferred deletions are delivered by hand before checking that
    // the form and its subwindow are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Vigilado.isNull());
    EXPECT_TRUE(Area.subWindowList().isEmpty());
}

// An MDI window is activated when it opens, after it is shown, and again
// each time the user comes back to it from another window of the area; not
// while another one is active.
TEST(TForm, AnMdiFormIsActivatedWhenItOpensAndWhenTheUserComesBack)
{
    QMdiArea Area;
    Area.resize(800, 600);
    Area.show();
    QStringList Llamadas;
    const auto abrir = [&](const QString& Nombre) {
        auto* Form = new TFormPruebaTeclas;
        Form->setObjectName(Nombre);
        // Nombre is copied because the callback outlives this call of abrir; Llamadas is a
        // reference to the test's shared list.
        Form->OnShow = [&Llamadas, Nombre](fw::ui::TForm&) { Llamadas << Nombre + QStringLiteral(":show"); };
        Form->OnActivate = [&Llamadas, Nombre](fw::ui::TForm&) { Llamadas << Nombre + QStringLiteral(":activate"); };
        QMdiSubWindow* Sub = Area.addSubWindow(Form);
        Sub->show();
        // Delivers pending events so that any queued activation is logged before the caller
        // compares the list.
        QCoreApplication::processEvents();
        return Sub;
    };
    QMdiSubWindow* Primera = abrir(QStringLiteral("A"));
    EXPECT_EQ(Llamadas, (QStringList{"A:show", "A:activate"}));
    Llamadas.clear();
    abrir(QStringLiteral("B"));
    // Opening B must add nothing for A, even though A is still open.
    EXPECT_EQ(Llamadas, (QStringList{"B:show", "B:activate"}));
    Llamadas.clear();
    Area.setActiveSubWindow(Primera);
    QCoreApplication::processEvents();
    // Coming back to A logs an activation without a second show.
    EXPECT_EQ(Llamadas, QStringList{"A:activate"});
}

} // namespace

#include "TForm_test.moc"
