// The document-window base on a small window of its own: a header table
// (DOCPRUEBA) over its lines (LINPRUEBA), opened through the launcher as the
// main menu opens a program. One window publishes only the handlers every
// document window has; its twin publishes the optional ones as well.
#include "common/masters/TfEntradaDocumento.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "tests/common/MaestrosFixture.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

// Tests the document-window base through two small windows that record in Llamadas which handlers
// were reached, and in what order. The launcher builds a window by class name, its constructor
// mounts tables, grid and events, and the tests then act on the datasets, the grid or the key
// handler and compare the record. The base wires the handlers it finds published on the window, so
// mounting has to wait for the constructor of the final class. The fixture creates the two
// database tables before a window opens and drops them afterwards; document 1 has two lines and
// document 2 has none.
class TfDocumentoPrueba : public TfEntradaDocumento {
    Q_OBJECT
public:
    // Delegates to the protected constructor, which just builds the base, and then mounts the
    // document. In this body the object is already a complete TfDocumentoPrueba, so its handlers
    // can be found.
    explicit TfDocumentoPrueba(QWidget* Parent = nullptr) : TfDocumentoPrueba(Parent, false) { Montar(); }

protected:
    // The bool has no meaning of its own; it selects this overload, which leaves the call to
    // Montar() to the derived class.
    TfDocumentoPrueba(QWidget* Parent, bool)
        : TfEntradaDocumento(QStringLiteral("fDOCPRUEBA"), QStringLiteral("Documentos de prueba"),
                             QStringLiteral("DOCPRUEBA"), Parent)
    { }
    // The handlers are looked up on the window being built: the most
    // derived window mounts its document once it is what it is.
    void Montar()
    {
        SetCampoClave(QStringLiteral("Numero"));
        // The second argument is the field that ties the lines to their header.
        CrearTablaLineas(QStringLiteral("LINPRUEBA"), QStringLiteral("Numero"));
        QWidget* panel = CrearRejillaLineas();
        fw::ui::TColumn linea;
        linea.FieldName = QStringLiteral("Linea");
        fw::ui::TColumn texto;
        texto.FieldName = QStringLiteral("Texto");
        // The order fixes the column numbers used by the tests: 0 is Linea and 1 is Texto.
        Rejilla->SetColumns({linea, texto});
        DisposicionCliente()->addWidget(panel, 1);
        // Looks up the published handlers, so it has to run after the tables and the grid exist.
        EnlazarEventosDocumento();
        SeguirSalidaColumna();
        resize(600, 400);
        // Comes last, when tables, columns and events are in place.
        FormCreate();
    }

public:
    // What reached the window, by handler name, in order.
    QStringList Llamadas;

    // Turns a failed Post into false, so the caller gets an answer and not an exception.
    bool GrabarDatos(TZRBTable* Tabla) override
    {
        Llamadas << QStringLiteral("GrabarDatos");
        try {
            Tabla->Post();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // The grid entered: the first line of a stored document.
    void RejillaEntrada() { EntrarEnLineas(!TModuloDatos::EsTablaVacia(Table1)); }
    // Makes the check of the column being left callable from a test, as the grid would call it.
    void ColumnaSaliente() { ComprobarColumnaLinea(); }

    // Cancels the line before the header, since the line belongs to it. Both checks are needed
    // because the two tables can be in different states.
    Q_INVOKABLE void pbCancelarClick(QObject* = nullptr)
    {
        Llamadas << QStringLiteral("pbCancelarClick");
        if (EditandoLineas())
            Table2->Cancel();
        if (EditandoCabecera())
            Table1->Cancel();
    }
    // Deletes nothing: the F6 test needs to know just that the key got here.
    Q_INVOKABLE void Eliminar1Click(QObject* = nullptr) { Llamadas << QStringLiteral("Eliminar1Click"); }
    // The empty bodies in this class are needed: publishing a handler is what gets its event
    // wired, and a test checks for that wiring.
    Q_INVOKABLE void Table1BeforeEdit(QObject* = nullptr) override { }
    Q_INVOKABLE void Table1BeforePost(QObject* = nullptr) override { }
    Q_INVOKABLE void Table1AfterPost(QObject* = nullptr) override { }
    Q_INVOKABLE void Table1BeforeDelete(QObject* = nullptr) override { }
    Q_INVOKABLE void Table1CalcFields(QObject* = nullptr) override { }
    Q_INVOKABLE void Table2BeforeInsert(QObject* = nullptr) override { }
    // Gives the new line its key: the header's number and the next line number. With the two
    // stored lines of document 1 that is 3; in an empty document it is 1.
    Q_INVOKABLE void Table2NewRecord(QObject* = nullptr) override
    {
        Llamadas << QStringLiteral("Table2NewRecord");
        Table2->FieldByName(QStringLiteral("Numero"))->SetValue(Table1->FieldByName(QStringLiteral("Numero"))->Value());
        Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(Table2->RecordCount() + 1);
    }
    Q_INVOKABLE void Table2BeforeEdit(QObject* = nullptr) override { }
    Q_INVOKABLE void Table2BeforePost(QObject* = nullptr) override { }
    Q_INVOKABLE void Table2AfterPost(QObject* = nullptr) override { }
    Q_INVOKABLE void Table2AfterCancel(QObject* = nullptr) override { }
    Q_INVOKABLE void Table2BeforeDelete(QObject* = nullptr) override
    {
        Llamadas << QStringLiteral("Table2BeforeDelete");
    }
    Q_INVOKABLE void Table2AfterDelete(QObject* = nullptr) override { }
    // Key is passed on by reference, so the base can mark the key as used.
    Q_INVOKABLE void DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift) override
    {
        TeclaEliminarLinea(Key, Shift);
    }

protected:
    // The master is set before the opening, so the lines are tied to the current header from the
    // start.
    void TrasCrear() override
    {
        Table2->SetMasterSource(DataSource1);
        Table2->Open();
    }
    // A line's text "MAL" may not go on.
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override
    {
        Llamadas << QStringLiteral("ValidarColumnaLinea");
        // A null field and the other columns pass; Texto is refused when it holds exactly "MAL".
        return !Campo || Campo->FieldName() != QLatin1String("Texto") || Campo->AsString() != QLatin1String("MAL");
    }
};

// The same window publishing every optional handler.
class TfDocumentoPruebaCompleto : public TfDocumentoPrueba {
    Q_OBJECT
public:
    // Uses the overload that does not mount, so Montar() runs once and finds the handlers added
    // here too.
    explicit TfDocumentoPruebaCompleto(QWidget* Parent = nullptr) : TfDocumentoPrueba(Parent, false) { Montar(); }

    // Recorded because a test looks for it; handlers whose wiring alone is tested have empty
    // bodies.
    Q_INVOKABLE void Table1BeforeCancel(QObject* = nullptr) override { Llamadas << QStringLiteral("Table1BeforeCancel"); }
    Q_INVOKABLE void Table1AfterDelete(QObject* = nullptr) override { }
    Q_INVOKABLE void Table1AfterScroll(QObject* = nullptr) override { }
    Q_INVOKABLE void Table2AfterScroll(QObject* = nullptr) override { Llamadas << QStringLiteral("Table2AfterScroll"); }
    Q_INVOKABLE void Table2CalcFields(QObject* = nullptr) override { }
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* = nullptr) override { }
    Q_INVOKABLE void DBGrid1DblClick(QObject* = nullptr) override { Llamadas << QStringLiteral("DBGrid1DblClick"); }
};

class EntradaDocumentoTest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    EntradaDocumentoTest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        // A fatal failure inside the helper would leave just the helper; the macro makes it stop
        // this SetUp too.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 600));
        // The launcher creates windows from their class name, so each name needs a function that
        // builds the window.
        TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfDocumentoPrueba"),
                                               [] { return new TfDocumentoPrueba(); });
        TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfDocumentoPruebaCompleto"),
                                               [] { return new TfDocumentoPruebaCompleto(); });
        // The test's own tables are created here by hand, and have to exist before a window opens
        // them.
        Sql(QStringLiteral("CREATE TABLE DOCPRUEBA (Numero INTEGER NOT NULL PRIMARY KEY, Texto VARCHAR(20))"));
        Sql(QStringLiteral("CREATE TABLE LINPRUEBA (Numero INTEGER NOT NULL, Linea INTEGER NOT NULL, "
                           "Texto VARCHAR(20), PRIMARY KEY (Numero, Linea))"));
        Sql(QStringLiteral("INSERT INTO DOCPRUEBA (Numero, Texto) VALUES (1, 'uno')"));
        Sql(QStringLiteral("INSERT INTO DOCPRUEBA (Numero, Texto) VALUES (2, 'dos')"));
        Sql(QStringLiteral("INSERT INTO LINPRUEBA (Numero, Linea, Texto) VALUES (1, 1, 'a')"));
        Sql(QStringLiteral("INSERT INTO LINPRUEBA (Numero, Linea, Texto) VALUES (1, 2, 'b')"));
    }
    void TearDown() override
    {
        // A skipped test never created the tables, and has no open company to run the statements
        // on.
        if (!IsSkipped()) {
            Sql(QStringLiteral("DROP TABLE LINPRUEBA"));
            Sql(QStringLiteral("DROP TABLE DOCPRUEBA"));
        }
        CerrarArea({"TfDocumentoPrueba", "TfDocumentoPruebaCompleto"});
        EmpresaTest::TearDown();
    }

    // The window opened from the launcher on the document Numero.
    template <class T> T* AbrirEn(const char* Clase, int Numero)
    {
        // Clase has to name the class T, because the launcher works by the name and the template
        // by the type.
        T* form = Abrir<T>(Clase, "Documentos de prueba");
        EXPECT_NE(form, nullptr);
        // The EXPECT above does not stop the function, so a null window is kept away from Locate
        // and returned for the caller to check.
        if (form)
            EXPECT_TRUE(form->Table1->Locate(QStringLiteral("Numero"), Numero));
        return form;
    }
};

TEST_F(EntradaDocumentoTest, OptionalHandlersAreWiredOnlyWhenTheWindowPublishesThem)
{
    auto* simple = AbrirEn<TfDocumentoPrueba>("TfDocumentoPrueba", 1);
    ASSERT_NE(simple, nullptr);
    // An event holds a callable, and as a condition it is true once something has been assigned.
    EXPECT_TRUE(simple->Table1->BeforeEdit && simple->Table2->OnNewRecord && simple->Table2->BeforeDelete);
    // (The common services hang their own steps on the header's scroll and
    // delete when the window has none.)
    EXPECT_FALSE(simple->Table1->BeforeCancel);
    EXPECT_FALSE(simple->Table2->AfterScroll);
    EXPECT_FALSE(simple->Table2->OnCalcFields);
    EXPECT_FALSE(simple->Rejilla->OnEditButtonClick);
    simple->Cerrar();
    // Lets the pending events run, so the closing is completed before the twin window is opened.
    Procesar();

    auto* completo = AbrirEn<TfDocumentoPruebaCompleto>("TfDocumentoPruebaCompleto", 1);
    ASSERT_NE(completo, nullptr);
    EXPECT_TRUE(completo->Table1->BeforeCancel && completo->Table1->AfterDelete && completo->Table1->AfterScroll);
    EXPECT_TRUE(completo->Table2->AfterScroll && completo->Table2->OnCalcFields);
    EXPECT_TRUE(completo->Rejilla->OnEditButtonClick);
    // Clears the record, runs the action and returns what it caused, leaving out the calls made
    // while the window was opening.
    auto llamadas = [completo](const std::function<void()>& Accion) {
        completo->Llamadas.clear();
        Accion();
        return completo->Llamadas;
    };
    // Document 1 has two lines, so Next() really moves and the scroll event fires.
    EXPECT_EQ(llamadas([completo] { completo->Table2->Next(); }), QStringList({"Table2AfterScroll"}));
    // Puts the header in edit state, so that the Cancel below has something to cancel.
    completo->Table1->Edit();
    EXPECT_TRUE(llamadas([completo] { completo->Table1->Cancel(); }).contains(QStringLiteral("Table1BeforeCancel")));
    EXPECT_EQ(llamadas([completo] {
                  // Sends the grid's own signal, which tests the connection without depending on
                  // mouse positions.
                  emit completo->Rejilla->doubleClicked(completo->Rejilla->model()->index(0, 0));
              }),
              QStringList({"DBGrid1DblClick"}));
}

TEST_F(EntradaDocumentoTest, EscAndF6ReachTheWindowsOwnHandlers)
{
    auto* form = AbrirEn<TfDocumentoPrueba>("TfDocumentoPrueba", 1);
    ASSERT_NE(form, nullptr);
    form->Llamadas.clear();
    // Esc needs an edit in progress to cancel; the header stays in browse state.
    form->Table2->Edit();
    int tecla = Qt::Key_Escape;
    form->FormKeyDown(tecla, Qt::NoModifier);
    // The key goes in by reference and comes back as 0, which marks it as handled.
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    tecla = Qt::Key_F6;
    form->FormKeyDown(tecla, Qt::NoModifier);
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(form->Llamadas, QStringList({"pbCancelarClick", "Eliminar1Click"}));
}

TEST_F(EntradaDocumentoTest, CtrlDelDeletesTheLineAfterTheUsersYes)
{
    auto* form = AbrirEn<TfDocumentoPrueba>("TfDocumentoPrueba", 1);
    ASSERT_NE(form, nullptr);
    form->Table2->First();
    Responder({QStringLiteral("NO")});
    QTest::keyClick(form->Rejilla, Qt::Key_Delete, Qt::ControlModifier);
    // Counted in the database, so a row that had merely left the grid would not pass as deleted.
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM LINPRUEBA WHERE Numero = 1")), QStringLiteral("2"));
    Responder({QStringLiteral("SI")});
    QTest::keyClick(form->Rejilla, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form->Table2->RecordCount(), 1);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM LINPRUEBA WHERE Numero = 1")), QStringLiteral("1"));
    // A line being edited is never deleted, and nothing is asked.
    form->Table2->Edit();
    form->Llamadas.clear();
    // Clears the messages of the two earlier questions, so an empty list proves that this key
    // press asked nothing.
    Limpiar();
    QTest::keyClick(form->Rejilla, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_FALSE(form->Llamadas.contains(QStringLiteral("Table2BeforeDelete")));
    form->Table2->Cancel();
}

TEST_F(EntradaDocumentoTest, ClosingDropsTheUntouchedNewLine)
{
    auto* form = AbrirEn<TfDocumentoPrueba>("TfDocumentoPrueba", 1);
    ASSERT_NE(form, nullptr);
    // The new line has its key from Table2NewRecord, 1 and 3, but the user typed nothing, so
    // closing may drop it.
    form->Table2->Append();
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    // Becomes null when the window is destroyed, which is how the test sees that closing was not
    // held back.
    QPointer<TfDocumentoPrueba> vivo(form);
    form->Cerrar();
    Procesar();
    EXPECT_TRUE(vivo.isNull());
    // Still the two stored lines: the pending one was not saved on the way out.
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM LINPRUEBA WHERE Numero = 1")), QStringLiteral("2"));
}

TEST_F(EntradaDocumentoTest, LeavingAColumnChecksItAndARefusalTakesTheUserBack)
{
    auto* form = AbrirEn<TfDocumentoPrueba>("TfDocumentoPrueba", 1);
    ASSERT_NE(form, nullptr);
    form->Table2->First();
    QItemSelectionModel* seleccion = form->Rejilla->selectionModel();
    auto* modelo = form->Rejilla->model();
    // Starts on Texto, column 1, so the move to column 0 below is an exit from it.
    seleccion->setCurrentIndex(modelo->index(0, 1), QItemSelectionModel::ClearAndSelect);
    form->Table2->Edit();
    form->Table2->FieldByName(QStringLiteral("Texto"))->SetAsString(QStringLiteral("MAL"));
    form->Llamadas.clear();
    seleccion->setCurrentIndex(modelo->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // Runs the pending events before looking, so a return to the column that was left for later
    // has taken place.
    Procesar();
    // One call exactly: bringing the user back must not set off a second check.
    EXPECT_EQ(form->Llamadas, QStringList({"ValidarColumnaLinea"}));
    EXPECT_EQ(seleccion->currentIndex().column(), 1);
    // The grid's own column exit aborts the move.
    EXPECT_THROW(form->ColumnaSaliente(), fw::dataset::EAbort);
    // An accepted value shows that the refusal depended on the text and leaves nothing blocked.
    form->Table2->FieldByName(QStringLiteral("Texto"))->SetAsString(QStringLiteral("bien"));
    EXPECT_NO_THROW(form->ColumnaSaliente());
    seleccion->setCurrentIndex(modelo->index(0, 0), QItemSelectionModel::ClearAndSelect);
    Procesar();
    EXPECT_EQ(seleccion->currentIndex().column(), 0);
    form->Table2->Cancel();
}

TEST_F(EntradaDocumentoTest, EnteringTheGridAddsTheFirstLineOnlyOnce)
{
    auto* form = AbrirEn<TfDocumentoPrueba>("TfDocumentoPrueba", 2);
    ASSERT_NE(form, nullptr);
    // The test depends on document 2 having no lines; otherwise entering the grid would add none.
    ASSERT_TRUE(TModuloDatos::EsTablaVacia(form->Table2));
    // The header being edited is stored first.
    form->Table1->Edit();
    form->Table1->FieldByName(QStringLiteral("Texto"))->SetAsString(QStringLiteral("dos bis"));
    form->Llamadas.clear();
    form->RejillaEntrada();
    // The order matters: the header is saved first, so the new line belongs to a document already
    // stored.
    EXPECT_EQ(form->Llamadas, QStringList({"GrabarDatos", "Table2NewRecord"}));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Texto FROM DOCPRUEBA WHERE Numero = 2")), QStringLiteral("dos bis"));
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    // Entering again while that line is being edited adds none.
    form->RejillaEntrada();
    // The line in progress is not in the database yet, so this shows that an unsaved line also
    // counts as the first one.
    EXPECT_EQ(form->Llamadas.count(QStringLiteral("Table2NewRecord")), 1);
    form->Table2->Cancel();
    // A document with lines gets none.
    ASSERT_TRUE(form->Table1->Locate(QStringLiteral("Numero"), 1));
    form->Llamadas.clear();
    form->RejillaEntrada();
    // Neither a save nor a new line: with lines present and the header in browse state there is
    // nothing to do.
    EXPECT_TRUE(form->Llamadas.isEmpty());
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
}

TEST_F(EntradaDocumentoTest, ClosingReleasesEveryTableEvent)
{
    auto* form = AbrirEn<TfDocumentoPruebaCompleto>("TfDocumentoPruebaCompleto", 1);
    ASSERT_NE(form, nullptr);
    // The tables are kept beyond the window to see what it left on them.
    std::unique_ptr<TZRBTable> cabecera(form->Table1);
    // The unique_ptr now owns the table, so the window must no longer delete it; clearing the
    // parents below takes both tables out of Qt's ownership by the window.
    std::unique_ptr<TZRBTable> lineas(form->Table2);
    // The lines hang from the window's own data source, so that link is cut before the window
    // goes.
    lineas->SetMasterSource(nullptr);
    cabecera->setParent(nullptr);
    lineas->setParent(nullptr);
    form->Cerrar();
    Procesar();
    // The events belong to the common base TDataSet, so both tables can go through the same
    // checks.
    for (TDataSet* tabla : {static_cast<TDataSet*>(cabecera.get()), static_cast<TDataSet*>(lineas.get())}) {
        // An event still assigned would hold a call into a destroyed window, to be run at the
        // table's next change.
        EXPECT_FALSE(tabla->BeforeInsert);
        EXPECT_FALSE(tabla->OnNewRecord);
        EXPECT_FALSE(tabla->BeforeEdit);
        EXPECT_FALSE(tabla->BeforePost);
        EXPECT_FALSE(tabla->AfterPost);
        EXPECT_FALSE(tabla->BeforeCancel);
        EXPECT_FALSE(tabla->AfterCancel);
        EXPECT_FALSE(tabla->BeforeDelete);
        EXPECT_FALSE(tabla->AfterDelete);
        EXPECT_FALSE(tabla->AfterScroll);
        EXPECT_FALSE(tabla->OnCalcFields);
    }
    // Moving on the kept tables reaches no window.
    lineas->Close();
    // The lines are closed before their header, and the unique_ptrs then delete both tables.
    cabecera->Close();
}

#include "EntradaDocumento_test.moc"
