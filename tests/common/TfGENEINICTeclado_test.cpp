// The key map every form hands its keys to, the drill-down map, the user's
// menu entries, the main window's closing (children asked first, the
// administrator's hidden controls handed out), the idle end, and the menus
// of the active child shown in the main window's bar.
#include "common/services/TfGENEINIC.h"
#include "tests/fixtures/RutasFuente.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TForm.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "tests/common/GENEINICFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/QtPrint.h"

namespace {

using fw::dataset::TDataSetState;
using fw::dataset::TFila;
using fw::db::TColumnKind;
using fw::ui::TMessageService;

// A form with the components and handlers the key map looks for.
class TFormTecladoPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    // Names of the handlers fired, in order. Tests compare the whole list, so an extra call fails
    // them as surely as a missing one.
    QStringList Llamadas;
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    fw::dataset::TMemDataSet* Datos;
    fw::dataset::TDataSource* DataSource1;
    fw::ui::TDBGrid* DBGrid1;
    fw::ui::TDBEdit* DBEdit1;
    // Kept as a member because Ctrl+F5 changes the check mark and the text of this entry, and the
    // tests read both.
    QAction* Agregar;

    explicit TFormTecladoPrueba(const QString& Nombre = QStringLiteral("fPRUEBA"))
    {
        setObjectName(Nombre);
        SetCaption(QStringLiteral("Prueba de Teclado"));
        resize(500, 400);
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        // Created right after Edit1: Qt's default tab order follows creation, and the preview test
        // expects Enter in Edit1 to land here.
        Memo1 = new QPlainTextEdit(this);
        Memo1->setObjectName(QStringLiteral("Memo1"));
        Memo1->setGeometry(0, 30, 200, 60);
        Datos = new fw::dataset::TMemDataSet(this);
        // The dataset's name shows up in the list of hidden controls, joined to the field without
        // a dot: "fPRUEBA.DBGrid1.Table1Observaciones".
        Datos->setObjectName(QStringLiteral("Table1"));
        Datos->AddFieldDef(QStringLiteral("Codigo"), TColumnKind::Text, 10);
        Datos->AddFieldDef(QStringLiteral("Observaciones"), TColumnKind::Memo);
        Datos->AddFieldDef(QStringLiteral("CodigoTexto"), TColumnKind::Text, 20);
        Datos->AddFieldDef(QStringLiteral("HoraInicio"), TColumnKind::DateTime);
        // The two rows play opposite parts. A1 has memo text to append to and the code SALUDO,
        // which the database fixture puts in TEXTO; A2 has an empty memo and the code NOEXISTE,
        // for the lookup that finds nothing.
        Datos->SetFilas({TFila{QStringLiteral("A1"), QStringLiteral("Previo"), QStringLiteral("SALUDO"), QVariant()},
                         TFila{QStringLiteral("A2"), QString(), QStringLiteral("NOEXISTE"), QVariant()}});
        DataSource1 = new fw::dataset::TDataSource(this);
        DataSource1->setObjectName(QStringLiteral("DataSource1"));
        DataSource1->SetDataSet(Datos);
        Datos->Open();
        DBGrid1 = new fw::ui::TDBGrid(this);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setGeometry(0, 100, 480, 150);
        DBGrid1->SetDataSource(DataSource1);
        DBEdit1 = new fw::ui::TDBEdit(this);
        DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
        DBEdit1->move(0, 260);
        DBEdit1->SetDataSource(DataSource1);
        // Gives the drill-down a data-aware edit to start from, besides the grid; on the first row
        // it holds SALUDO.
        DBEdit1->SetDataField(QStringLiteral("CodigoTexto"));
        // Group 3 decides where this menu goes in the main bar: the merge test expects it between
        // "&Ventana" and "&Ayuda".
        QMenu* ficha = AgregarMenu(QStringLiteral("Ficha1"), QStringLiteral("&Ficha"), 3);
        Agregar =
            AgregarItem(ficha, QStringLiteral("Agregar"), QStringLiteral("&Agregar"), QStringLiteral("AgregarClick"));
        // F10 is expected to reach Listado1Click through this shortcut, so without it the F10 case
        // of the key table would fire nothing.
        AgregarItem(ficha, QStringLiteral("Listado1"), QStringLiteral("&Listado"), QStringLiteral("Listado1Click"),
                    QKeySequence(Qt::Key_F10));
    }
    // Puts the focus on a control, the column of a grid chosen by field.
    void Enfocar(QWidget* Control, const QString& Columna = QString())
    {
        // Qt gives the keyboard focus within the active window, so the form is shown and activated
        // before setFocus; otherwise the key map would not find the control focused.
        show();
        QApplication::setActiveWindow(this);
        Control->setFocus();
        // The field's index in the dataset serves as the model column, which fits a grid that
        // shows the fields in dataset order. The test that sets two columns of its own therefore
        // picks Codigo, which is field 0 and column 0. A negative current row counts as row 0.
        if (!Columna.isEmpty())
            DBGrid1->setCurrentIndex(
                DBGrid1->model()->index(qMax(0, DBGrid1->FilaActual()), Datos->FieldByName(Columna)->Index()));
    }

    // Q_INVOKABLE puts the method in the meta-object, where it can be found by name at run time; a
    // plain method would be invisible to such a search.
    Q_INVOKABLE void AgregarClick() { Llamadas << QStringLiteral("AgregarClick"); }
    // Published in another case: names match without regard to it.
    Q_INVOKABLE void eliminar1CLICK() { Llamadas << QStringLiteral("Eliminar1Click"); }
    Q_INVOKABLE void Buscar1Click() { Llamadas << QStringLiteral("Buscar1Click"); }
    Q_INVOKABLE void FiltrarRegistros1Click() { Llamadas << QStringLiteral("FiltrarRegistros1Click"); }
    Q_INVOKABLE void pbCancelarClick() { Llamadas << QStringLiteral("pbCancelarClick"); }
    Q_INVOKABLE void Listado1Click() { Llamadas << QStringLiteral("Listado1Click"); }
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender)
    {
        // The sender's name is noted too, so a test can tell that the grid itself was passed; a
        // null sender leaves nothing after the colon.
        Llamadas << QStringLiteral("DBGrid1EditButtonClick:") + (Sender ? Sender->objectName() : QString());
    }
};

// A child whose close asks its user, as one with unsaved work does.
class TFormPreguntaCierre : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TFormPreguntaCierre()
    {
        setObjectName(QStringLiteral("fPRUECIER"));
        OnCloseQuery = [](fw::ui::TForm&, bool& CanClose) {
            QString r;
            // "NO" is the default answer, so when the question is settled without a box the form
            // stays open; CanClose turns true for "SI" alone.
            MensajeConfirmacion(QStringLiteral("¿Cerrar sin grabar?"), QStringLiteral("NO"), r);
            CanClose = r == QLatin1String("SI");
        };
    }
};

// The master that the drill-down opens: its Table1 on TEXTO.
class TFormDestinoPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    TZRBTable* Table1;
    explicit TFormDestinoPrueba(TZRBDatabase* Conexion)
    {
        // The access check goes by this caption: the test of the refused right writes the same
        // text into the user's ProgramasNoAccesibles, so the two must stay equal.
        SetCaption(QStringLiteral("Maestro de Textos de Prueba"));
        Table1 = new TZRBTable(this);
        Table1->setObjectName(QStringLiteral("Table1"));
        Table1->SetConnection(Conexion);
        Table1->SetTableName(QStringLiteral("TEXTO"));
        Table1->Open();
    }
};

// The runner of a stored query: it takes the description as its caption.
class TFormConsultaPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    // The caption is the visible trace of the run: the menu test reads it to learn which query was
    // handed over.
    Q_INVOKABLE void EjecutarConsultaSQL(const QString& Descripcion) { SetCaption(Descripcion); }
};

// A form whose handler fails.
class TFormFallaPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    QStringList Llamadas;
    // Throws a type the tests can name, so they can tell an exception that was swallowed from one
    // that was let through.
    Q_INVOKABLE void AgregarClick() { throw std::runtime_error("fallo del manejador"); }
    // The handler that works, as a contrast: it shows that a false result comes from the throw or
    // the absent method and not from the call by name itself.
    Q_INVOKABLE void Eliminar1Click() { Llamadas << QStringLiteral("Eliminar1Click"); }
};

// A form that publishes the value help of its data-aware edits.
class TFormAyudaPrueba : public TFormTecladoPrueba {
    Q_OBJECT
public:
    // Publishing this name is what turns F2 away from the search dialog: the F2 test expects calls
    // here and an empty list of searched tables.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender)
    {
        Llamadas << QStringLiteral("BuscarDatosDBEdit:") + (Sender ? Sender->objectName() : QString());
    }
};

// The search dialog of the search services: answers one code and notes
// the table it was asked on.
class TBusquedaTeclado : public IServiciosBusqueda {
public:
    // Keeps a reference to the caller's list, so that list must outlive the last search made
    // through this object.
    explicit TBusquedaTeclado(QStringList& Tablas) : tablas_(Tablas) { }
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString&, const QString&) override
    {
        // The answer is the same code whatever table is asked for, so the noted name is the sole
        // evidence of where the search was directed.
        tablas_ << NombreTabla;
        return QStringList{QStringLiteral("SALUDO")};
    }

private:
    QStringList& tablas_;
};

// The boxes noted since the last clearing, each as its type letter, a colon and its text, such as
// "I:El registro solicitado no existe". Comparing the list checks kind, wording and order at once.
QStringList MostradosTeclado()
{
    QStringList r;
    for (const auto& m : TMessageService::Instance().Shown)
        r << m.Tipo + u':' + m.Texto;
    return r;
}

// The texts of the visible entries, with "-" for a separator. Hidden entries are left out, so a
// menu hidden by the merge counts as gone, and the ampersands of the access keys are kept.
QStringList CaptionsVisibles(const QList<QAction*>& Items)
{
    QStringList r;
    for (const QAction* a : Items)
        if (a->isVisible())
            r << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return r;
}

// ---- Without databases: the key map, the menus, the idle end ----

// The main window of the run, not started when shown, as the parent of
// the message boxes, and a fresh form of the keys.
void CrearVentanasTeclado(std::unique_ptr<TfMANTMENU>& Menu, QPointer<TFormTecladoPrueba>& Form)
{
    Menu = std::make_unique<TfMANTMENU>();
    Menu->ArranqueAlMostrar = false;
    QPointer<TfMANTMENU> principal(Menu.get());
    // The hook holds a QPointer and not the bare pointer, so once the main window is destroyed the
    // service gets null instead of a dangling address.
    TMessageService::Instance().VentanaPrincipal = [principal]() -> QWidget* { return principal.data(); };
    // Has no parent, so its owner is whoever deletes it: TearDown, or the sub-window it is later
    // put in. The QPointer lets both happen without a second delete.
    Form = new TFormTecladoPrueba;
}

// A file of the working folder written afresh with those bytes.
void EscribirArchivoTeclado(const QTemporaryDir& Dir, const QString& Nombre, const QByteArray& Bytes)
{
    QFile f(Dir.filePath(Nombre));
    // ASSERT_ returns from this helper alone, which is why it must be void; the calling test goes
    // on after a failure to open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

// The key as the common key map leaves it.
int PulsarMapaTeclado(TfGENEINIC& Inic, TFormTecladoPrueba* Form, int Key, Qt::KeyboardModifiers Shift)
{
    // The map takes the key by reference and may rewrite it, as when Return becomes Tab; working
    // on a copy lets the caller compare what came back with what was pressed.
    int k = Key;
    Inic.FormKeyDownStandard(Form, k, Shift);
    return k;
}

// The keys, menus and idle end with no database behind them. The message service, the settings and
// several static members are shared by the whole process, so SetUp starts them clean and TearDown
// puts them back; otherwise a result would depend on which test ran before.
class TecladoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& mensajes = TMessageService::Instance();
        mensajes.Reset();
        mensajes.PresetAnswers({});
        ASSERT_TRUE(dir.isValid());
        // The working folder is a temporary one made for this test, so what a test writes there
        // does not meet files of another run.
        ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
        inic = std::make_unique<TfGENEINIC>();
        CrearVentanasTeclado(menu, form);
    }
    void TearDown() override
    {
        // The form may already have been freed with a closed window; the QPointer then reads null
        // and the delete does nothing.
        delete form.data();
        menu.reset();
        inic.reset();
        modulo.reset();
        auto& mensajes = TMessageService::Instance();
        mensajes.VentanaPrincipal = nullptr;
        // The idle test hangs a lambda here that refers to one of its local variables, so the hook
        // must not outlive that test.
        mensajes.TerminarAplicacion = nullptr;
        mensajes.Reset();
        // These are static members and survive the fixture. A copied record, a user code or a map
        // folder left behind would be picked up by the next test.
        TModuloDatos::BufferRegistro().clear();
        TModuloDatos::SetCodigoUsuarioActual(QString());
        TEstructurasTablas::SetPathBaseDatosGeneral(QString());
        ConfiguracionPrograma().Restablecer();
        RestablecerConfiguracionAplicacion();
    }
    // The key as the map leaves it.
    int Pulsar(int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        return PulsarMapaTeclado(*inic, form, Key, Shift);
    }
    void Escribir(const QString& Nombre, const QByteArray& Bytes) { EscribirArchivoTeclado(dir, Nombre, Bytes); }
    QMdiSubWindow* AbrirHijo(QWidget* Hijo)
    {
        // The sub-window becomes the parent of the widget, so deleting the sub-window also deletes
        // the form inside it; callers rely on this to clear a child away in one step.
        QMdiSubWindow* sub = menu->AreaMdi()->addSubWindow(Hijo);
        sub->show();
        // Activated by hand so the main bar follows this child without waiting for the window
        // system to do it.
        menu->AreaMdi()->setActiveSubWindow(sub);
        return sub;
    }

    // Declared first and so destroyed last, after the members that may still use files in the
    // folder.
    QTemporaryDir dir;
    std::unique_ptr<TfGENEINIC> inic;
    std::unique_ptr<TfMANTMENU> menu;
    std::unique_ptr<TModuloDatos> modulo;
    QPointer<TFormTecladoPrueba> form;
};

TEST_F(TecladoTest, FunctionKeysFireTheFormsHandlersByNameAndModifiersMustMatchExactly)
{
    form->Enfocar(form->Edit1);
    // The plain keys come first with the handler each must fire, then the same keys with
    // modifiers, which must fire nothing. Ctrl+Shift+F5, for instance, counts neither as F5 nor as
    // Ctrl+F5.
    const struct {
        int Key;
        Qt::KeyboardModifiers Shift;
        const char* Llamada; // "" when nothing may be fired
    } casos[] = {
        {Qt::Key_F5, Qt::NoModifier, "AgregarClick"},
        {Qt::Key_F6, Qt::NoModifier, "Eliminar1Click"},
        {Qt::Key_F11, Qt::NoModifier, "Buscar1Click"},
        {Qt::Key_F12, Qt::NoModifier, "FiltrarRegistros1Click"},
        {Qt::Key_Escape, Qt::NoModifier, "pbCancelarClick"},
        {Qt::Key_F10, Qt::NoModifier, "Listado1Click"}, // the form's menu entry with that shortcut
        {Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier, ""},
        {Qt::Key_F5, Qt::AltModifier, ""},
        {Qt::Key_F5, Qt::ShiftModifier, ""}, // outside a grid being edited
        {Qt::Key_Escape, Qt::ShiftModifier, ""},
        {Qt::Key_F6, Qt::ControlModifier, ""},
    };
    for (const auto& c : casos) {
        // Both marks are cleared in each round because they stay set: one Esc would otherwise make
        // the cases after it look like a stopped listing.
        form->Llamadas.clear();
        inic->ListadoCancelado = false;
        // The key comes back unchanged even when a handler has run, so firing a handler does not
        // consume the key.
        EXPECT_EQ(Pulsar(c.Key, c.Shift), c.Key);
        // An empty literal starts with the terminating zero, so *c.Llamada is false and the
        // expected list is empty.
        EXPECT_EQ(form->Llamadas, *c.Llamada ? QStringList{QString::fromLatin1(c.Llamada)} : QStringList())
            << c.Key << " " << int(c.Shift);
        // Esc stops a running listing whatever the modifiers.
        EXPECT_EQ(inic->ListadoCancelado, c.Key == Qt::Key_Escape) << c.Key;
    }
    // The rows with Ctrl+Shift+F5 and Ctrl+Alt+F5 must not have switched duplication on, which
    // would show in this text.
    EXPECT_EQ(form->Agregar->text(), QStringLiteral("&Agregar"));
    EXPECT_TRUE(MostradosTeclado().isEmpty()) << MostradosTeclado().join(u'\n').toStdString();
}

TEST_F(TecladoTest, APublishedHandlersFailureIsSwallowedOnlyWhereItShouldBe)
{
    TFormFallaPrueba falla;
    EXPECT_TRUE(TfGENEINIC::ExisteMetodo(&falla, QStringLiteral("agregarclick")));
    EXPECT_FALSE(TfGENEINIC::ExisteMetodo(&falla, QStringLiteral("Buscar1Click")));
    // False stands for two different outcomes, a handler that threw and, in the next call, a
    // method that is not there; true is expected when the method was found and ran to its end.
    EXPECT_FALSE(TfGENEINIC::EjecutarMetodoPublicado(&falla, QStringLiteral("AGREGARCLICK"), nullptr));
    EXPECT_FALSE(TfGENEINIC::EjecutarMetodoPublicado(&falla, QStringLiteral("Buscar1Click"), nullptr));
    EXPECT_TRUE(TfGENEINIC::EjecutarMetodoPublicado(&falla, QStringLiteral("eliminar1click"), nullptr));
    // EjecutarMetodo lets the exception out where EjecutarMetodoPublicado turned it into false, so
    // callers of this one have to be ready for it.
    EXPECT_THROW(TfGENEINIC::EjecutarMetodo(&falla, QStringLiteral("AgregarClick")), std::runtime_error);
    // The key map swallows it: no box, and the key is the key.
    int k = Qt::Key_F5;
    EXPECT_NO_THROW(inic->FormKeyDownStandard(&falla, k, Qt::NoModifier));
    EXPECT_EQ(k, int(Qt::Key_F5));
    EXPECT_TRUE(MostradosTeclado().isEmpty());
}

TEST_F(TecladoTest, AltF11IsTheApplicationsAndF1ItsOnlyInTheSideMenuMode)
{
    form->Enfocar(form->Edit1);
    // Sent to the edit and not handed to the map by Pulsar, so the shortcut has to be caught at
    // application level on its way to the control.
    QKeyEvent busqueda(QEvent::KeyPress, Qt::Key_F11, Qt::AltModifier);
    QApplication::sendEvent(form->Edit1, &busqueda);
    // The menu search of the common services (no main window here: no
    // menu to search, nothing shown).
    EXPECT_TRUE(MostradosTeclado().isEmpty());
    EXPECT_TRUE(form->Llamadas.isEmpty()); // not the form's F11
    // ShortcutOverride is the event Qt sends before it matches shortcuts. A true result means that
    // ApplicationOnMessage took the event: with the default setting it leaves F1 alone, and with
    // "Lateral" it takes it.
    QKeyEvent ayuda(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    EXPECT_FALSE(inic->ApplicationOnMessage(form->Edit1, &ayuda));
    ConfiguracionAplicacion().ModalidadInterfazOperativa = QStringLiteral("Lateral");
    EXPECT_TRUE(inic->ApplicationOnMessage(form->Edit1, &ayuda));
}

TEST_F(TecladoTest, InternalMessagingStartsItsProgramWithArgumentsNeverAShell)
{
    // A shell would end the command at the semicolon. The user code has to arrive whole, as an
    // ordinary character of the first argument.
    TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("PRU;EBA"));
    const QString salida = dir.filePath(QStringLiteral("argumentos.txt"));
    // The script writes each argument on a line of its own to a ".tmp" file and then renames it.
    // The loop below waits for the final name, so it cannot read a list that is half written.
    Escribir(QStringLiteral("fornwix-mensajeria"),
             QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"%1.tmp\"\nmv \"%1.tmp\" \"%1\"\n")
                 .arg(salida)
                 .toUtf8());
    // The file needs the execute permission to be started; it is given after writing because this
    // mode takes the write permission away.
    QFile::setPermissions(dir.filePath(QStringLiteral("fornwix-mensajeria")), QFile::ReadOwner | QFile::ExeOwner);
    ConfiguracionAplicacion().MensajeriaInternaActivada = true;
    inic->AccesoMensajeriaInterna(QStringLiteral("Modo=Inicio"));
    // The program runs on its own, so its result is polled every 20 ms for up to 20 seconds; if it
    // does not come, opening the file below fails the test.
    QDeadlineTimer limite(20000);
    while (!QFile::exists(salida) && !limite.hasExpired())
        QThread::msleep(20);
    TModuloDatos::SetCodigoUsuarioActual(QString());
    QFile f(salida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Three lines mean exactly three arguments: the user code, "Indefinida" and the text given by
    // the caller. An argument split at the semicolon would add a line.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("PRU;EBA\nIndefinida\nModo=Inicio\n"));
}

TEST_F(TecladoTest, CtrlF5TogglesAddingWithDuplication)
{
    form->Enfocar(form->Edit1);
    // The first press checks the entry and lengthens its text and the second undoes both. The
    // empty call list at the end shows that Ctrl+F5 switches the mode without adding a record.
    Pulsar(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_TRUE(form->Agregar->isChecked());
    EXPECT_EQ(form->Agregar->text(), QStringLiteral("&Agregar con Duplicación"));
    Pulsar(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_FALSE(form->Agregar->isChecked());
    EXPECT_EQ(form->Agregar->text(), QStringLiteral("&Agregar"));
    EXPECT_TRUE(form->Llamadas.isEmpty());
}

TEST_F(TecladoTest, EnterMovesOnExceptInMemosAndCtrlEnterOnAGridFiresItsEditButton)
{
    form->Enfocar(form->Edit1);
    EXPECT_EQ(Pulsar(Qt::Key_Return), int(Qt::Key_Tab));
    // The keypad's Enter is another key code and carries KeypadModifier, so a test for "no
    // modifiers" alone would miss it; it must move on just like Return.
    EXPECT_EQ(Pulsar(Qt::Key_Enter, Qt::KeypadModifier), int(Qt::Key_Tab));
    form->Enfocar(form->Memo1);
    // In a memo Enter has to stay Enter, since there it starts a new line.
    EXPECT_EQ(Pulsar(Qt::Key_Return), int(Qt::Key_Return));
    form->Enfocar(form->DBGrid1);
    EXPECT_EQ(Pulsar(Qt::Key_Return), int(Qt::Key_Tab));
    EXPECT_EQ(Pulsar(Qt::Key_Return, Qt::ControlModifier), int(Qt::Key_Return));
    // One entry after two presses on the grid: the plain Return became a Tab and left the edit
    // button alone, and Ctrl+Return fired it with the grid as sender.
    EXPECT_EQ(form->Llamadas, QStringList{QStringLiteral("DBGrid1EditButtonClick:DBGrid1")});
    // Without the rule, Enter is Enter.
    inic->EnterComoTabulador = false;
    form->Enfocar(form->Edit1);
    EXPECT_EQ(Pulsar(Qt::Key_Return), int(Qt::Key_Return));
}

TEST_F(TecladoTest, TheFormsKeysReachTheMapThroughItsPreview)
{
    // This joins the form's key preview to the map, and the key goes on by reference so that the
    // form acts on the changed one. Pulsar skips this route and checks the map alone.
    form->OnKeyDown = [this](fw::ui::TForm& f, int& Key, Qt::KeyboardModifiers Shift) {
        inic->FormKeyDownStandard(&f, Key, Shift);
    };
    form->Enfocar(form->Edit1);
    form->PulsarTecla(Qt::Key_F11);
    form->PulsarTecla(Qt::Key_Return);
    EXPECT_EQ(form->Llamadas, QStringList{QStringLiteral("Buscar1Click")});
    EXPECT_EQ(form->ActiveControl(), form->Memo1); // Enter went on to the next control
}

TEST_F(TecladoTest, TheKeyBufferHoldsWhatIsTypedWithoutModifiersAndIsCapped)
{
    form->Enfocar(form->Edit1);
    inic->BufferFormKeyDown.clear();
    for (int k : {Qt::Key_A, Qt::Key_B, Qt::Key_1})
        Pulsar(k);
    Pulsar(Qt::Key_Space);
    Pulsar(Qt::Key_C, Qt::ShiftModifier);
    Pulsar(Qt::Key_F1);
    Pulsar(Qt::Key_T, Qt::ControlModifier);
    // The plain A, B and 1 open the buffer as typed, while the letters of Shift+C and Ctrl+T do
    // not appear in it. The text is compared whole, so the marks left by the other keys and their
    // places count too.
    EXPECT_EQ(inic->BufferFormKeyDown, QStringLiteral("AB1|p|"));
    // Ctrl+T adds no letter to the buffer and is still noted as the last key pressed. Qt's codes
    // for letters equal their capital characters, hence 'T'.
    EXPECT_EQ(inic->UltimaTeclaPulsada, int('T'));
    // With 10001 characters the buffer is past its cap, so the next key drops the old text and
    // starts again: Z alone remains, not the last part of the X's plus Z.
    inic->BufferFormKeyDown = QString(10001, u'X');
    Pulsar(Qt::Key_Z);
    EXPECT_EQ(inic->BufferFormKeyDown, QStringLiteral("Z"));
}

TEST_F(TecladoTest, TheKeypadDecimalKeyTypesACommaOrAColonInTimeFields)
{
    const struct {
        QWidget* Control;
        QString Columna;
        QChar Esperado;
    } casos[] = {
        {form->Edit1, QString(), u','},
        {form->DBGrid1, QStringLiteral("Observaciones"), u','},
        {form->DBGrid1, QStringLiteral("HoraInicio"), u':'},
    };
    for (const auto& c : casos) {
        form->Enfocar(c.Control, c.Columna);
        // Two steps, as with a real key: the key-down tells the map that the stop came from the
        // keypad, and the key-press then gets a bare character to replace. The character alone
        // does not show which keyboard it came from, so the order matters.
        Pulsar(Qt::Key_Period, Qt::KeypadModifier);
        QChar tecla = u'.';
        inic->FormKeyPressStandard(form, tecla);
        EXPECT_EQ(tecla, c.Esperado) << c.Control->objectName().toStdString() << c.Columna.toStdString();
    }
    // The main keyboard's full stop stays one; so does the keypad's for a
    // user who switched the conversion off, except in time fields.
    form->Enfocar(form->Edit1);
    // The loop ended on a keypad stop, so this press also shows that a stop of the main keyboard
    // replaces what was remembered from the one before.
    Pulsar(Qt::Key_Period);
    QChar tecla = u'.';
    inic->FormKeyPressStandard(form, tecla);
    EXPECT_EQ(tecla, QChar(u'.'));
    inic->DesactivarPuntoPorComaDecimal = true;
    Pulsar(Qt::Key_Period, Qt::KeypadModifier);
    // tecla still holds the full stop from the previous check, so it can be handed in again; the
    // same goes for the HoraInicio check after it.
    inic->FormKeyPressStandard(form, tecla);
    EXPECT_EQ(tecla, QChar(u'.'));
    form->Enfocar(form->DBGrid1, QStringLiteral("HoraInicio"));
    Pulsar(Qt::Key_Period, Qt::KeypadModifier);
    inic->FormKeyPressStandard(form, tecla);
    EXPECT_EQ(tecla, QChar(u':'));
}

TEST_F(TecladoTest, CtrlAltCAndCtrlAltVCopyAndPasteARecordOfTheGrid)
{
    // The module is built without connections, which is enough here: the record travels between
    // rows of a dataset in memory.
    modulo = std::make_unique<TModuloDatos>();
    ModuloDatos = modulo.get();
    form->Enfocar(form->DBGrid1, QStringLiteral("Codigo"));
    form->Datos->First();
    Pulsar(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    // Outside an edit nothing is pasted.
    form->Datos->Next();
    // The dataset is on A2 and merely browsing, so the paste must neither change the row nor start
    // an edit; the next two checks cover both.
    Pulsar(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(form->Datos->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(form->Datos->FieldByName(QStringLiteral("Codigo"))->AsString(), QStringLiteral("A2"));
    // Append puts the dataset in insert state, and now the same key fills the fields, the memo
    // included, from the copied row A1.
    form->Datos->Append();
    Pulsar(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(form->Datos->FieldByName(QStringLiteral("Codigo"))->AsString(), QStringLiteral("A1"));
    EXPECT_EQ(form->Datos->FieldByName(QStringLiteral("Observaciones"))->AsString(), QStringLiteral("Previo"));
    // Drops the half-entered row so it is not left pending when the form is deleted.
    form->Datos->Cancel();
}

TEST_F(TecladoTest, TheDrillDownMapIsBuiltFromBothFilesInOrder)
{
    TEstructurasTablas::SetPathBaseDatosGeneral(dir.path());
    // A line has columns parted by bars. The second lists the table.field keys and the third the
    // forms, matched by position in the comma lists; a fourth is ignored. The line with an empty
    // form column and the one with no columns give no entry.
    Escribir(QStringLiteral("FORGKEYS.TXT"),
             "PEDIDO.CodigoCliente|PEDIDO.CodigoCliente|TfCLIENTE\n"
             "PEDIDO.Vacio|PEDIDO.Vacio|\n"
             "ALBARAN.Cliente|ALBARAN.Cliente,ALBARAN.Envio,,ALBARAN.Pagador|TfCLIENTE:Serie,,,TfPAGADOR|columna4\n"
             "*.CodigoArticulo|*.CodigoArticulo,LINEA.Articulo|TfARTICULO,TfARTICULO2\n"
             "una línea sin columnas\n");
    // Read after the first file. It repeats PEDIDO.CodigoCliente with another form to show which
    // of the two wins.
    Escribir(QStringLiteral("FORGKEYS.ESP"),
             "PEDIDO.CodigoCliente|PEDIDO.CodigoCliente|TfOTRO\nTEXTO.Codigo|TEXTO.Codigo|NIL\n");
    inic->CargarFORGKEYS();
    // On the ALBARAN line Cliente is in position 1 and takes TfCLIENTE:Serie, Pagador is in
    // position 4 and takes TfPAGADOR, and the blank key in position 3 is skipped. Envio is in
    // position 2, where no form stands, so it gets the whole column, commas included. Repeated
    // keys stay in the list; it is the lookup that picks the first.
    EXPECT_EQ(inic->MapaClavesFormularios,
              (QStringList{"PEDIDO.CodigoCliente=TfCLIENTE", "ALBARAN.Cliente=TfCLIENTE:Serie",
                           "ALBARAN.Envio=TfCLIENTE:Serie,,,TfPAGADOR", "ALBARAN.Pagador=TfPAGADOR",
                           "*.CodigoArticulo=TfARTICULO", "*.CodigoArticulo=TfARTICULO", "LINEA.Articulo=TfARTICULO2",
                           "PEDIDO.CodigoCliente=TfOTRO", "TEXTO.Codigo=NIL"}));
    // The first file's entry wins; keys compare without regard to case.
    EXPECT_EQ(inic->ValorMapaClavesFormularios(QStringLiteral("pedido.codigocliente")), QStringLiteral("TfCLIENTE"));
    EXPECT_TRUE(inic->ValorMapaClavesFormularios(QStringLiteral("PEDIDO.Vacio")).isEmpty());

    // No file: an empty map, and no message.
    QFile::remove(dir.filePath(QStringLiteral("FORGKEYS.TXT")));
    QFile::remove(dir.filePath(QStringLiteral("FORGKEYS.ESP")));
    inic->CargarFORGKEYS();
    EXPECT_TRUE(inic->MapaClavesFormularios.isEmpty());
    EXPECT_TRUE(MostradosTeclado().isEmpty());

    // The installation's own map, from the structure folder.
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
    inic->CargarFORGKEYS();
    EXPECT_EQ(inic->ValorMapaClavesFormularios(QStringLiteral("TEXTO.Codigo")), QStringLiteral("TfGENEMTEX"));
    EXPECT_EQ(inic->ValorMapaClavesFormularios(QStringLiteral("AVERIA.OperarioAsignado")),
              QStringLiteral("TfCCOMOPER"));
    // The part after the colon stays in the value; it names the key field for the drill-down, as
    // the Ctrl+Q test uses it.
    EXPECT_EQ(inic->ValorMapaClavesFormularios(QStringLiteral("GRANALIS.Codigo")),
              QStringLiteral("TfGENEGANA:CategoriaGrupo"));
}

TEST_F(TecladoTest, TheActiveChildsMenusJoinTheMainMenuBarByGroup)
{
    // The window's own menus in order, checked before a child is opened and again once the
    // children are gone, so a merge that leaves something behind is noticed.
    const QStringList propios{"&Aplicación", "&Tablas",    "&Procesos", "&Informes",
                              "&Utilidades", "A&dicional", "&Ventana",  "&Ayuda"};
    ASSERT_EQ(CaptionsVisibles(menu->menuBar()->actions()), propios);
    form->setParent(nullptr);
    AbrirHijo(form);
    EXPECT_EQ(CaptionsVisibles(menu->menuBar()->actions()),
              (QStringList{"&Aplicación", "&Tablas", "&Procesos", "&Informes", "&Utilidades", "A&dicional", "&Ventana",
                           "&Ficha", "&Ayuda"}));

    // A child whose menu shares the group of the window's own hides them.
    auto* otro = new fw::ui::TForm;
    // Groups 1 and 5 hide the window's own menus from "&Tablas" to "&Ventana", while "&Aplicación"
    // and "&Ayuda" stay at the two ends. "&Ficha" goes as well, since its form is no longer the
    // active child.
    otro->AgregarMenu(QStringLiteral("Edicion1"), QStringLiteral("&Edición"), 1);
    otro->AgregarMenu(QStringLiteral("Extras1"), QStringLiteral("E&xtras"), 5);
    QMdiSubWindow* sub = AbrirHijo(otro);
    EXPECT_EQ(CaptionsVisibles(menu->menuBar()->actions()),
              (QStringList{"&Aplicación", "&Edición", "E&xtras", "&Ayuda"}));

    // Back to the first child, then every child closed: the window's own.
    menu->AreaMdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    // The bar has to follow the activation both ways: the first child's menu is back and the
    // second child's is gone, although both windows are still open.
    EXPECT_TRUE(CaptionsVisibles(menu->menuBar()->actions()).contains(QStringLiteral("&Ficha")));
    EXPECT_FALSE(CaptionsVisibles(menu->menuBar()->actions()).contains(QStringLiteral("&Edición")));
    // Takes the second form along with its sub-window, so closing the first one leaves the area
    // with no child.
    delete sub;
    form->Cerrar();
    // Runs the events that the closing has queued before the bar is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(CaptionsVisibles(menu->menuBar()->actions()), propios);
}

TEST_F(TecladoTest, AnIdleSettingThatIsNoPositiveWholeNumberDisablesTheIdleEnd)
{
    // The setting is free text, so it may hold anything. "2.5" gives 0 and is not cut down to 2,
    // while the blanks around 15 are dropped and the number counts.
    const struct {
        const char* Valor;
        int Minutos;
    } casos[] = {{"", 0}, {"abc", 0}, {"0", 0}, {"-5", 0}, {"2.5", 0}, {"20", 20}, {" 15 ", 15}};
    for (const auto& c : casos) {
        EXPECT_EQ(TfGENEINIC::MinutosTerminacionAplicacion(QString::fromLatin1(c.Valor)), c.Minutos) << c.Valor;
        ConfiguracionAplicacion().TiempoForzarTerminacionAplicacion = QString::fromLatin1(c.Valor);
        inic->IniciarSupervisionInactividad();
        ASSERT_TRUE(inic->TimerAplicacion);
        // The timer object exists in each case, but with 0 minutes it does not run, so nothing can
        // end the program by idleness.
        EXPECT_EQ(inic->TimerAplicacion->isActive(), c.Minutos > 0) << c.Valor;
        // The period is 15 seconds whatever the setting: the minutes are compared with the time
        // since the last activity and are not the timer's interval.
        EXPECT_EQ(inic->TimerAplicacion->interval(), 15000);
    }
}

TEST_F(TecladoTest, TheIdleEndClosesTheMainWindowWithoutAskingAndEndsTheProgram)
{
    bool terminada = false;
    // Puts a flag in place of the real ending, so the test process survives and can check that the
    // end was asked for.
    TMessageService::Instance().TerminarAplicacion = [&terminada] { terminada = true; };
    ConfiguracionAplicacion().TiempoForzarTerminacionAplicacion = QStringLiteral("20");
    inic->IniciarSupervisionInactividad();
    menu->show();

    // Within the minutes nothing happens.
    inic->UltimaActividad = QDateTime::currentDateTime().addSecs(-19 * 60);
    inic->TimerAplicacionTimer();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(inic->TimerAplicacion->isActive());
    EXPECT_FALSE(terminada);

    // Activity in a form resets the clock.
    form->show();
    QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    // The release goes to the edit like a real one and has to bring UltimaActividad from 19
    // minutes ago to now; five seconds are allowed for a slow machine.
    QApplication::sendEvent(form->Edit1, &suelta);
    EXPECT_LE(inic->UltimaActividad.secsTo(QDateTime::currentDateTime()), 5);

    // Past them, a child with unsaved work is not asked (its default keeps
    // it), and the program ends all the same.
    auto* pregunta = new TFormPreguntaCierre;
    AbrirHijo(pregunta);
    inic->UltimaActividad = QDateTime::currentDateTime().addSecs(-21 * 60);
    inic->TimerAplicacionTimer();
    // The timer stops at the first end, so later ticks cannot ask for it again.
    EXPECT_FALSE(inic->TimerAplicacion->isActive());
    EXPECT_TRUE(terminada);
    // The child's close handler does ask its question, yet no box was noted: the default "NO" was
    // taken silently. That is why the window is still visible while the program was told to end.
    EXPECT_TRUE(MostradosTeclado().isEmpty()) << MostradosTeclado().join(u'\n').toStdString();
    EXPECT_TRUE(menu->isVisible());

    // Nothing in the way: the window closes.
    terminada = false;
    delete pregunta->parentWidget();
    // The previous tick stopped the timer, so it is started again. The test counts on this leaving
    // UltimaActividad 21 minutes back, which makes the next tick end at once.
    inic->IniciarSupervisionInactividad();
    inic->TimerAplicacionTimer();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(terminada);
}

TEST_F(TecladoTest, AHintStaysSixtyMillisecondsACharacterOfItsText)
{
    form->show();
    // "Guardar" has 7 characters and so stays 420 ms; the longer hint has 35 and stays 2100 ms.
    // Two lengths rule out a fixed duration.
    for (const QString& hint : {QStringLiteral("Guardar"), QStringLiteral("Aceptar y grabar los datos actuales")}) {
        form->Edit1->setToolTip(hint);
        // The tooltip event is built by hand, so no mouse has to rest on the edit; the duration
        // must be set on the widget while this event is handled.
        QHelpEvent pista(QEvent::ToolTip, QPoint(2, 2), form->Edit1->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(form->Edit1, &pista);
        EXPECT_EQ(form->Edit1->toolTipDuration(), 60 * int(hint.size())) << hint.toStdString();
    }
    // Takes the hint off the screen so it does not linger into the next test.
    QToolTip::hideText();
}

// ---- On the databases: texts, drill-down, closing, user menu ----

class TecladoDatosTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        if (IsSkipped())
            return;
        auto& mensajes = TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.PresetAnswers({});
        ASSERT_TRUE(dir.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(1);
        modulo = std::make_unique<TModuloDatos>(inic.get());
        // Published through the globals because the calls under test are not given a module as an
        // argument.
        ModuloDatos = modulo.get();
        ModuloDatosActivo = true;
        // A table that already exists is left as it is. The ASSERT_ stops the set-up if one cannot
        // be made, since the inserts below need it.
        for (const char* t : {"TEXTO", "FILTRO"})
            if (!Existe(QStringLiteral("EMPRESA1"), QString::fromLatin1(t)))
                ASSERT_TRUE(inic->CreacionTablaOK(QString::fromLatin1(t), QStringLiteral("Database"), QString(), 1));
        if (!Existe(QStringLiteral("GENERAL"), QStringLiteral("USUARIO")))
            ASSERT_TRUE(
                inic->CreacionTablaOK(QStringLiteral("USUARIO"), QStringLiteral("DatabaseGeneral"), QString(), 0));
        // The record that Ctrl+T, F2 and Ctrl+Q look for. The tests count on SALUDO being in
        // TEXTO, and on NOEXISTE and XY not being there.
        Empresa("INSERT INTO TEXTO (Codigo, Descripcion, Texto, Tipo) VALUES (?, ?, ?, ?)",
                {QStringLiteral("SALUDO"), QStringLiteral("Saludo"), QStringLiteral("Buenos días"), QString()});
        Usuario(QStringLiteral("PRUEBA"), QString());
        TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("PRUEBA"));
        // The user's code is held in two places, the static member of TModuloDatos and inic; both
        // are set so that they name the same user.
        inic->SetCodigoUsuarioActual(QStringLiteral("PRUEBA"));
        CrearVentanasTeclado(menu, form);
    }
    void TearDown() override
    {
        delete form.data();
        menu.reset();
        modulo.reset();
        // The registry of form classes is static, and one of the registered makers holds this
        // test's connection, so the entries are emptied before the connection goes away.
        for (const char* c : {"TfPRUEDRIL", "TfGENEUSQL"})
            TModuloDatos::RegistrarClaseFormulario(QString::fromLatin1(c), nullptr);
        TModuloDatos::SetCodigoUsuarioActual(QString());
        TMessageService::Instance().VentanaPrincipal = nullptr;
        ConfiguracionPrograma().Restablecer();
        RestablecerConfiguracionAplicacion();
        // Comes last because the forms deleted above may own tables that are open on these
        // connections.
        GENEINICTest::TearDown();
    }
    void Empresa(const char* Sql, const QVariantList& Valores)
    {
        ASSERT_TRUE(inic->Database()->Conexion()->Exec(QString::fromUtf8(Sql), Valores).Ok()) << Sql;
    }
    // The code doubles as the name. NoAccesibles holds the captions of the programs refused to the
    // user, and the default category "Normal" is what the report designer turns away in the menu
    // test.
    void Usuario(const QString& Codigo, const QString& NoAccesibles,
                 const QString& Categoria = QStringLiteral("Normal"))
    {
        ASSERT_TRUE(inic->DatabaseGeneral()
                        ->Conexion()
                        ->Exec(QStringLiteral("INSERT INTO USUARIO (Codigo, Nombre, Categoria, ProgramasNoAccesibles) "
                                              "VALUES (?, ?, ?, ?)"),
                               {Codigo, Codigo, Categoria, NoAccesibles})
                        .Ok());
    }
    int Pulsar(int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        return PulsarMapaTeclado(*inic, form, Key, Shift);
    }
    void Escribir(const QString& Nombre, const QByteArray& Bytes) { EscribirArchivoTeclado(dir, Nombre, Bytes); }
    QList<QMdiSubWindow*> Hijos() const
    {
        QList<QMdiSubWindow*> r;
        for (QMdiSubWindow* s : menu->AreaMdi()->subWindowList())
            if (!s->isHidden()) // a closed one waits to be freed
                r << s;
        return r;
    }

    QTemporaryDir dir;
    std::unique_ptr<TModuloDatos> modulo;
    std::unique_ptr<TfMANTMENU> menu;
    QPointer<TFormTecladoPrueba> form;
};

TEST_F(TecladoDatosTest, CtrlTAppendsTheTextOfTheCodeTyped)
{
    const QString saludo = QStringLiteral("Buenos días");
    // The grid: the code typed just before Ctrl+T; the cell keeps its text.
    form->Enfocar(form->DBGrid1, QStringLiteral("Observaciones"));
    // Pulsar talks to the map and not to the grid, so these letters go into the key buffer and the
    // cell is not typed over; Ctrl+T takes the code from that buffer.
    for (int k : {Qt::Key_S, Qt::Key_A, Qt::Key_L, Qt::Key_U, Qt::Key_D, Qt::Key_O})
        Pulsar(k);
    Pulsar(Qt::Key_T, Qt::ControlModifier);
    // The row was being browsed, so the map had to start the edit itself. It leaves the edit open,
    // and saving or cancelling is up to the user.
    EXPECT_EQ(form->Datos->State(), TDataSetState::dsEdit);
    EXPECT_EQ(form->Datos->FieldByName(QStringLiteral("Observaciones"))->AsString(),
              QStringLiteral("Previo\r\n") + saludo);
    // Saved before moving on, so the next row starts from a plain browse state.
    form->Datos->Post();
    // An empty cell gets the text alone; an unknown code changes nothing.
    form->Datos->Next();
    // The same code a second time: what the buffer holds from the first round must not stick to
    // it, or "SALUDO" would not be found again.
    for (int k : {Qt::Key_S, Qt::Key_A, Qt::Key_L, Qt::Key_U, Qt::Key_D, Qt::Key_O})
        Pulsar(k);
    Pulsar(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(form->Datos->FieldByName(QStringLiteral("Observaciones"))->AsString(), saludo);
    // Empties the cell again and ends the edit, so the unknown code is tried on a row that is not
    // being edited.
    form->Datos->Cancel();
    for (int k : {Qt::Key_X, Qt::Key_Y})
        Pulsar(k);
    Pulsar(Qt::Key_T, Qt::ControlModifier);
    // With "XY" not found the dataset must not even enter edit state, so the user is not left with
    // a pending change.
    EXPECT_EQ(form->Datos->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(form->Datos->FieldByName(QStringLiteral("Observaciones"))->AsString().isEmpty());

    // A plain edit: the code stays in front of its text.
    form->Edit1->setText(QStringLiteral("SALUDO"));
    form->Enfocar(form->Edit1);
    // Here the code comes from the edit's own text, not from typed keys: nothing was pressed after
    // setText.
    Pulsar(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("SALUDO\r\n") + saludo);
    EXPECT_TRUE(MostradosTeclado().isEmpty()) << MostradosTeclado().join(u'\n').toStdString();
}

// F3 puts the focus on the accept button (the save button where there is
// none) and clicks nothing; Ctrl+G fits the grid's columns to it, Ctrl+H
// gives them back their defaults, Ctrl+S switches the selection of several
// rows: all pressed on the form as the user presses them.
TEST_F(TecladoDatosTest, F3AndTheGridKeysActOnTheFormAsPressed)
{
    form->OnKeyDown = [this](fw::ui::TForm& f, int& Key, Qt::KeyboardModifiers Shift) {
        inic->FormKeyDownStandard(&f, Key, Shift);
    };
    int clics = 0;
    auto boton = [&](const char* Nombre) {
        auto* b = new QPushButton(QString::fromLatin1(Nombre), form);
        b->setObjectName(QString::fromLatin1(Nombre));
        // The third letter tells pbAceptar from pbGrabar, which puts them at different heights so
        // that they do not overlap.
        b->move(300, Nombre[2] == 'A' ? 0 : 30);
        // A child added to a form already on screen stays hidden until it is shown, and a hidden
        // button could not take the focus.
        b->show();
        QObject::connect(b, &QPushButton::clicked, [&clics] { ++clics; });
        return b;
    };
    // First the save button alone, so F3 has to fall back to it; once pbAceptar exists as well,
    // the same key must prefer that one.
    QPushButton* grabar = boton("pbGrabar");
    form->Enfocar(form->Edit1);
    form->PulsarTecla(Qt::Key_F3);
    EXPECT_EQ(form->ActiveControl(), grabar);
    QPushButton* aceptar = boton("pbAceptar");
    form->Enfocar(form->Edit1);
    form->PulsarTecla(Qt::Key_F3);
    EXPECT_EQ(form->ActiveControl(), aceptar);
    // Moving the focus must not press a button: F3 was used twice and no click was counted.
    EXPECT_EQ(clics, 0);

    auto anchos = [this] {
        QList<int> r;
        for (int i = 0; i < form->DBGrid1->model()->columnCount(); ++i)
            r << form->DBGrid1->columnWidth(i);
        return r;
    };
    // Starts both columns at 30 pixels and with titles of their own, so fitting shows as wider
    // columns and the reset shows in both title and width.
    form->DBGrid1->SetColumns({{QStringLiteral("Codigo"), QStringLiteral("Cód."), 30, true},
                               {QStringLiteral("CodigoTexto"), QStringLiteral("Texto"), 30, true}});
    form->Enfocar(form->DBGrid1, QStringLiteral("Codigo"));
    form->PulsarTecla(Qt::Key_G, Qt::ControlModifier);
    const QList<int> ajustados = anchos();
    ASSERT_EQ(ajustados.size(), 2);
    // The two columns fill the grid's width, lines included.
    EXPECT_NEAR(ajustados.at(0) + ajustados.at(1) + 2, form->DBGrid1->viewport()->width(), 2);
    EXPECT_GT(ajustados.at(1), 30);

    form->PulsarTecla(Qt::Key_H, Qt::ControlModifier);
    for (const fw::ui::TColumn& c : form->DBGrid1->Columns()) {
        // An empty title and a width of -1 are the values of a column without settings of its own,
        // so the "Cód." and "Texto" titles must be gone too.
        EXPECT_TRUE(c.Title.isEmpty()) << c.FieldName.toStdString();
        EXPECT_EQ(c.Width, -1) << c.FieldName.toStdString();
    }

    const auto antes = form->DBGrid1->selectionMode();
    form->PulsarTecla(Qt::Key_S, Qt::ControlModifier);
    // Guards the next check: if the grid already started in ExtendedSelection, a key that does
    // nothing would pass it.
    EXPECT_NE(form->DBGrid1->selectionMode(), antes);
    EXPECT_EQ(form->DBGrid1->selectionMode(), QAbstractItemView::ExtendedSelection);
    form->PulsarTecla(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->DBGrid1->selectionMode(), antes);
    EXPECT_TRUE(form->Llamadas.isEmpty()) << form->Llamadas.join(u',').toStdString();
    EXPECT_TRUE(MostradosTeclado().isEmpty()) << MostradosTeclado().join(u'\n').toStdString();
}

// F2 helps with the value of the control it is pressed on: a grid's edit
// button, the form's search of a data-aware edit or of any control, and
// for a plain edit of a form without one the edit's own search, the same
// that its double click opens once the form is set up.
TEST_F(TecladoDatosTest, F2AndThePlainEditsDoubleClickLookTheValueUp)
{
    QStringList tablas;
    // The pointer passes to the screen gate, which frees the search object; that object still
    // refers to the local list, so the gate is taken out at the end of the test.
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaTeclado(tablas));
    // The search table is tied to the edit by the control's name, so F2 on "Edit1" can know that
    // it has to look in TEXTO.
    modulo->SetTablaBusqueda(QStringLiteral("Edit1"), QStringLiteral("TEXTO"));
    QPointer<TFormAyudaPrueba> ayuda = new TFormAyudaPrueba;
    for (fw::ui::TForm* f : std::initializer_list<fw::ui::TForm*>{form, ayuda})
        f->OnKeyDown = [this](fw::ui::TForm& F, int& Key, Qt::KeyboardModifiers Shift) {
            inic->FormKeyDownStandard(&F, Key, Shift);
        };
    // The grid: its edit button by name, or its own handler.
    form->Enfocar(form->DBGrid1, QStringLiteral("CodigoTexto"));
    form->PulsarTecla(Qt::Key_F2);
    EXPECT_EQ(form->Llamadas, QStringList{QStringLiteral("DBGrid1EditButtonClick:DBGrid1")});
    QStringList propias;
    // A handler set on the grid itself takes the second F2; the first one, with none set, went to
    // the form's method by name.
    form->DBGrid1->OnEditButtonClick = [&propias](fw::ui::TDBGrid& G) { propias << G.objectName(); };
    form->PulsarTecla(Qt::Key_F2);
    EXPECT_EQ(propias, QStringList{QStringLiteral("DBGrid1")});
    // A form that publishes the search: the data-aware edit, any control.
    ayuda->Enfocar(ayuda->DBEdit1);
    ayuda->PulsarTecla(Qt::Key_F2);
    ayuda->Enfocar(ayuda->Edit1);
    ayuda->PulsarTecla(Qt::Key_F2);
    EXPECT_EQ(ayuda->Llamadas,
              (QStringList{QStringLiteral("BuscarDatosDBEdit:DBEdit1"), QStringLiteral("BuscarDatosDBEdit:Edit1")}));
    // Neither press reached the dialog and the edit stayed empty, so the form's own search
    // replaced the common one instead of coming before it.
    EXPECT_TRUE(tablas.isEmpty());
    EXPECT_TRUE(ayuda->Edit1->text().isEmpty());
    delete ayuda.data();

    // A plain edit of a form without it: the edit's search table, whose
    // chosen text goes into the edit.
    form->Enfocar(form->Edit1);
    form->PulsarTecla(Qt::Key_F2);
    EXPECT_EQ(tablas, QStringList{QStringLiteral("TEXTO")});
    // The dialog answers the code SALUDO, but the edit receives the text stored under it.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Buenos días"));

    // The double click that the form set-up hangs on its plain edits.
    form->Edit1->clear();
    // Called with the edit empty, so the text found later can come only from the double click.
    inic->ConfigurarForm(form, QString());
    QTest::mouseDClick(form->Edit1, Qt::LeftButton);
    // Lets what the double click has queued run before the result is read.
    QCoreApplication::processEvents();
    // Two entries, one for F2 and one for the double click; a third would mean that the set-up had
    // hung the search twice.
    EXPECT_EQ(tablas, (QStringList{QStringLiteral("TEXTO"), QStringLiteral("TEXTO")}));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Buenos días"));
    EXPECT_TRUE(MostradosTeclado().isEmpty()) << MostradosTeclado().join(u'\n').toStdString();
    // Takes the gate out while the list that the search object refers to is still alive.
    InstalarPuertaPantallas(nullptr);
}

TEST_F(TecladoDatosTest, CtrlQOpensTheMappedFormOnTheRecordOrNothing)
{
    // The "*." keys apply whatever the table, which suits a dataset in memory. Two entries and one
    // column without any give the three ways the lookup can go.
    Escribir(QStringLiteral("FORGKEYS.TXT"), "*.CodigoTexto|*.CodigoTexto|TfPRUEDRIL\n"
                                             "*.Codigo|*.Codigo|TfPRUEDRIL:CampoQueNoEsta\n");
    TZRBDatabase* conexion = inic->Database();
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRUEDRIL"),
                                           [conexion] { return new TFormDestinoPrueba(conexion); });
    const QString sinAcceso = QStringLiteral("I:No hay acceso al registro solicitado desde este contexto");
    // Row 0 of CodigoTexto holds SALUDO, so the form stays open on it; row 1 holds NOEXISTE, so a
    // message comes and no window stays. Codigo has a map entry whose key field the source lacks
    // and gives neither window nor message, while Observaciones has no entry and gives the
    // refusal.
    const struct {
        const char* Columna;
        int Fila; // 0 or 1
        bool Abierto; // the target stays open on the record
        QStringList Mensajes;
    } casos[] = {
        {"CodigoTexto", 0, true, {}},
        {"CodigoTexto", 1, false, {QStringLiteral("I:El registro solicitado no existe")}},
        {"Codigo", 0, false, {}}, // the key field the map names is not in the source
        {"Observaciones", 0, false, {sinAcceso}},
    };
    for (const auto& c : casos) {
        TMessageService::Instance().ClearShown();
        form->Datos->First();
        // From the first row a step of 0 stays on A1 and a step of 1 goes to A2. It is done before
        // Enfocar, which takes the grid's current row.
        form->Datos->MoveBy(c.Fila);
        form->Enfocar(form->DBGrid1, QString::fromLatin1(c.Columna));
        Pulsar(Qt::Key_Q, Qt::ControlModifier);
        // Closings and deletions may be queued, so they run before the windows are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(MostradosTeclado(), c.Mensajes) << c.Columna;
        const QList<QMdiSubWindow*> hijos = Hijos();
        ASSERT_EQ(hijos.size(), c.Abierto ? 1 : 0) << c.Columna;
        if (c.Abierto) {
            auto* destino = qobject_cast<TFormDestinoPrueba*>(hijos.first()->widget());
            ASSERT_TRUE(destino);
            EXPECT_EQ(destino->Table1->FieldByName(QStringLiteral("Codigo"))->AsString(), QStringLiteral("SALUDO"));
            // A lookup form that is no MDI child closes once it is done.
            EXPECT_TRUE(!form || !form->isVisible());
            // Clears the opened window and its form, then puts in a new source form, because the
            // old one has closed and the next cases need one to press keys on.
            delete hijos.first();
            delete form.data();
            form = new TFormTecladoPrueba;
        }
    }
}

TEST_F(TecladoDatosTest, CtrlQOpensNothingWhenTheRightIsRefusedOrTheMapSaysNIL)
{
    Escribir(QStringLiteral("FORGKEYS.TXT"), "*.CodigoTexto|*.CodigoTexto|TfPRUEDRIL\n");
    TZRBDatabase* conexion = inic->Database();
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRUEDRIL"),
                                           [conexion] { return new TFormDestinoPrueba(conexion); });
    // The right is refused by the target's caption and not by its class name, so this text must
    // match the one TFormDestinoPrueba sets.
    ASSERT_TRUE(inic->DatabaseGeneral()
                    ->Conexion()
                    ->Exec(QStringLiteral("UPDATE USUARIO SET ProgramasNoAccesibles = ? WHERE Codigo = ?"),
                           {QStringLiteral("Maestro de Textos de Prueba"), QStringLiteral("PRUEBA")})
                    .Ok());
    // The edit shows SALUDO, a record that exists, so the refused right is the one thing that can
    // stop the opening.
    form->Enfocar(form->DBEdit1);
    Pulsar(Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Hijos().isEmpty());
    EXPECT_EQ(MostradosTeclado(),
              QStringList{QStringLiteral("I:Vd. no tiene acceso al programa Maestro de Textos de Prueba")});
    // The source form closes after a successful lookup; here nothing was opened, so it has to
    // stay.
    EXPECT_TRUE(form->isVisible());

    // "NIL" under the table's own key blocks the "*." entry of the field.
    TMessageService::Instance().ClearShown();
    // A real table is needed now: its name makes the key "TEXTO.Codigo", which the dataset in
    // memory cannot give.
    auto* textos = new TZRBTable(form);
    textos->SetConnection(inic->Database());
    textos->SetTableName(QStringLiteral("TEXTO"));
    textos->Open();
    auto* fuente = new fw::dataset::TDataSource(form);
    fuente->SetDataSet(textos);
    form->DBEdit1->SetDataSource(fuente);
    form->DBEdit1->SetDataField(QStringLiteral("Codigo"));
    // The "*.Codigo" line would open the form if the search went on past the table's own key, so
    // an empty result shows that NIL ends it.
    Escribir(QStringLiteral("FORGKEYS.TXT"), "TEXTO.Codigo|TEXTO.Codigo|NIL\n*.Codigo|*.Codigo|TfPRUEDRIL\n");
    // Loaded again on purpose: the map was already read for the first half of the test, and a
    // rewritten file does not by itself change the list in memory.
    inic->CargarFORGKEYS();
    form->Enfocar(form->DBEdit1);
    Pulsar(Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Hijos().isEmpty());
    // NIL is also silent, unlike a field with no entry, which brings the message of no access.
    EXPECT_TRUE(MostradosTeclado().isEmpty()) << MostradosTeclado().join(u'\n').toStdString();
}

TEST_F(TecladoDatosTest, ClosingAsksTheChildrenFirstThenHandsTheHiddenControlsToUsers)
{
    // A and B are to receive the list; C exists as well, so its empty setting at the end cannot be
    // put down to an unknown user.
    for (const char* u : {"A", "B", "C"})
        Usuario(QString::fromLatin1(u), QString());
    ConfiguracionAplicacion().ModoAdministradorActivado = true;
    // F8 notes the control named in the main window's caption; a grid
    // column when the whole grid is not wanted.
    form->Enfocar(form->Edit1);
    // The control is taken from the caption up to the blank: "fPRUEBA.Edit1 (Prueba)" is noted as
    // "fPRUEBA.Edit1".
    menu->setWindowTitle(QStringLiteral("fPRUEBA.Edit1 (Prueba)"));
    Pulsar(Qt::Key_F8);
    // Answers the question about hiding the whole grid, so that the focused column is noted
    // instead.
    TMessageService::Instance().PresetAnswers({QStringLiteral("NO")});
    form->Enfocar(form->DBGrid1, QStringLiteral("Observaciones"));
    menu->setWindowTitle(QStringLiteral("fPRUEBA.DBGrid1"));
    Pulsar(Qt::Key_F8);
    Pulsar(Qt::Key_F8); // each once
    // Edit1 was noted first and still comes second, so the list is not in the order of the key
    // presses; and the repeated F8 added nothing.
    EXPECT_EQ(inic->ListaControlesNoVisibles,
              (QStringList{QStringLiteral("fPRUEBA.DBGrid1.Table1Observaciones"), QStringLiteral("fPRUEBA.Edit1")}));

    // A child that keeps its unsaved work keeps the window open.
    auto* pregunta = new TFormPreguntaCierre;
    menu->AreaMdi()->addSubWindow(pregunta)->show();
    menu->show();
    TMessageService::Instance().ClearShown();
    TMessageService::Instance().PresetAnswers({QStringLiteral("NO")});
    // The child's "NO" makes close() return false, and its question is the only box: the closing
    // steps that offer the list were not reached.
    EXPECT_FALSE(menu->close());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(MostradosTeclado(), QStringList{QStringLiteral("C:¿Cerrar sin grabar?")});

    // Let go: the closing steps offer the list and hand it to A and B, up
    // to the first empty code.
    TMessageService::Instance().ClearShown();
    // One answer per box, in the order they come: "SI" lets the child go, "NO" declines to view
    // the list, and the last is the text typed at the prompt. A box added in between would shift
    // the answers.
    TMessageService::Instance().PresetAnswers({QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("A,B,,C")});
    EXPECT_TRUE(menu->close());
    EXPECT_EQ(MostradosTeclado(),
              (QStringList{QStringLiteral("C:¿Cerrar sin grabar?"),
                           QStringLiteral("C:¿Desea ver la Lista de Controles No Visibles?"),
                           QStringLiteral("P:Introduzca los Códigos de Usuario (separados por coma) a los que desea "
                                          "asignar la lista de Controles No Visibles: ")}));
    // Each entry is followed by a comma, the last one included, so the stored text ends in one.
    const QString entradas = QStringLiteral("fPRUEBA.DBGrid1.Table1Observaciones,fPRUEBA.Edit1,");
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("A", "ControlesNoVisibles", ""), entradas);
    EXPECT_EQ(modulo->LeerConfiguracionUsuario("B", "ControlesNoVisibles", ""), entradas);
    // "A,B,,C" has an empty code in third place, and the handing out stops there.
    EXPECT_TRUE(modulo->LeerConfiguracionUsuario("C", "ControlesNoVisibles", "").isEmpty());
}

TEST_F(TecladoDatosTest, TheUsersQueriesAndReportsJoinTheMenuOnceAndRunFromIt)
{
    const QString app = QStringLiteral("Mantenimiento de Equipos");
    // Instrucciones names the application under whose menu the entry belongs, and NombreTabla
    // picks the menu: "SQL" goes to Adicional1 and "GeneradorInformes" to Informes1. The row for
    // "Ventas" must show up in neither.
    Empresa(
        "INSERT INTO FILTRO (NombreTabla, Descripcion, Instrucciones) VALUES (?, ?, ?)",
        {QStringLiteral("SQL"), QStringLiteral("Averías abiertas"), QStringLiteral("AplicacionesContenedoras=") + app});
    Empresa("INSERT INTO FILTRO (NombreTabla, Descripcion, Instrucciones) VALUES (?, ?, ?)",
            {QStringLiteral("SQL"), QStringLiteral("De otra aplicación"),
             QStringLiteral("AplicacionesContenedoras=Ventas")});
    Empresa("INSERT INTO FILTRO (NombreTabla, Descripcion, Instrucciones) VALUES (?, ?, ?)",
            {QStringLiteral("GeneradorInformes"), QStringLiteral("Horas por equipo"),
             QStringLiteral("AplicacionesContenedoras=") + app});
    auto* adicional = menu->findChild<QMenu*>(QStringLiteral("Adicional1"));
    auto* informes = menu->findChild<QMenu*>(QStringLiteral("Informes1"));
    ASSERT_TRUE(adicional && informes);
    // Counted before the user's entries are added, so the later checks can skip the entries the
    // menu had from the start.
    const int designados = int(informes->actions().size());
    // Run twice to show that the second pass replaces the user's entries; a pass that merely
    // appended would double them.
    for (int vez = 0; vez < 2; ++vez)
        inic->PersonalizarMenuUsuario(QStringLiteral("PRUEBA"), app, menu->menuBar());
    EXPECT_EQ(CaptionsVisibles(adicional->actions()),
              (QStringList{"&Aplicaciones Especiales", "-", "Averías abiertas"}));
    EXPECT_EQ(CaptionsVisibles(informes->actions()).mid(designados),
              (QStringList{"-", "Configuración de Informes Personalizados", "-", "Horas por equipo"}));

    // A query entry closes the query's open window and runs it afresh.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEUSQL"), [] { return new TFormConsultaPrueba; });
    QAction* consulta = adicional->actions().last();
    consulta->trigger();
    // The second trigger finds the window of the first one open and must close it, so one child
    // remains below and not two.
    consulta->trigger();
    QCoreApplication::processEvents();
    const QList<QMdiSubWindow*> hijos = Hijos();
    ASSERT_EQ(hijos.size(), 1);
    EXPECT_EQ(hijos.first()->widget()->windowTitle(), QStringLiteral("Averías abiertas"));

    // The designer is for configurators only; a report needs its runner.
    TMessageService::Instance().ClearShown();
    // The position designados is the separator, so the next one is the designer's entry. PRUEBA
    // has the category "Normal" and is refused.
    informes->actions().at(designados + 1)->trigger();
    informes->actions().last()->trigger();
    EXPECT_EQ(MostradosTeclado(),
              (QStringList{QStringLiteral("A:¡Es necesario ser un usuario con categoría de Configurador para realizar "
                                          "este proceso!"),
                           QStringLiteral("I:La opción «Horas por equipo» no está disponible todavía.")}));
    // The name of the report asked for is kept even though the report could not be run.
    EXPECT_EQ(TfGENEINIC::InformePersonalizadoSolicitado, QStringLiteral("Horas por equipo"));

    // A company whose user has nothing: no separator under "Adicional".
    Empresa("DELETE FROM FILTRO WHERE NombreTabla = ?", {QStringLiteral("SQL")});
    // With its query rows deleted, the menu loses the entry and also the separator in front of it;
    // one left behind would show as a trailing "-".
    inic->PersonalizarMenuUsuario(QStringLiteral("PRUEBA"), app, menu->menuBar());
    EXPECT_EQ(CaptionsVisibles(adicional->actions()), QStringList{"&Aplicaciones Especiales"});
}

} // namespace

#include "TfGENEINICTeclado_test.moc"
