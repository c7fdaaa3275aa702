// The maintenance operations master as the user drives it: an operation
// with its defaults (or a duplicate's values), its tasks numbered in steps
// of 10 once the operation is saved, the supplier rules of a task checked
// on every save, a refused save that keeps the entry, the operation deleted
// with all its tasks, tasks deleted one by one, copied and pasted, and the
// pages held while a task is being typed.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "maintenance/TfMANTOPER.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

namespace tfMANTOPERTest {

using fw::dataset::TDataSetState;

// Fixture for the operations form. Operacion and Tarea write rows straight into PMCODOP and
// PMTAREA, so a form already open has to be brought up to date with En before a test relies on
// them. Campo reads the row held by a dataset, including values only typed so far, while Tareas
// reads the database: comparing the two tells an entry still open from one that was stored.
class TfMANTOPERTest : public MaestrosMantenimientoTest {
protected:
    // Refreshes the operations so that rows seeded before the opening are there. Gives null when
    // the form could not be opened, hence the fatal check that follows the call in the tests.
    TfMANTOPER* AbrirOperaciones()
    {
        auto* form = Abrir<TfMANTOPER>("TfMANTOPER", "fMANTOPER");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    // Stores 3, "Meses" and "SI", which differ from the form's own defaults of 1, "Años" and "NO",
    // so a duplicated operation can be told from one filled with defaults.
    void Operacion(const QString& Codigo, const QString& Descripcion)
    {
        Sql("INSERT INTO PMCODOP (CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad, "
            "OperacionSeguridad, OperacionReforma) VALUES (?, ?, ?, ?, ?, ?)",
            {Codigo, Descripcion, 3, "Meses", "SI", "NO"});
    }
    // Goes past the form's checks on type and supplier. A supplier of 0 means the task has none.
    void Tarea(const QString& Operacion, int Numero, const QString& Descripcion, const QString& Tipo = "Interna",
               int Proveedor = 0)
    {
        Sql("INSERT INTO PMTAREA (CodigoOperacion, NumeroTarea, Descripcion, Tipo, CodigoProveedor) "
            "VALUES (?, ?, ?, ?, ?)",
            {Operacion, Numero, Descripcion, Tipo, Proveedor});
    }
    // Columns come joined by "|" and rows by a line break, as in "10|Cadena\r\n20|Piñones". The
    // ordering by number keeps the comparisons independent of the order in which tasks were
    // written.
    QString Tareas(const QString& Operacion)
    {
        return Consulta("SELECT NumeroTarea, Descripcion FROM PMTAREA WHERE CodigoOperacion = ? ORDER BY NumeroTarea",
                        {Operacion});
    }
    // The operation on screen, read again with what the test wrote.
    static void En(TfMANTOPER* Form, const QString& Codigo)
    {
        Form->Table1->Refresh();
        // A fatal check leaves only this helper, not the test that called it: with an unknown code
        // the failure is recorded and the test goes on with whatever operation is current.
        ASSERT_TRUE(Form->Table1->FindKey({Codigo}));
        // Comes after the operation is found, because the task rows wanted are those of the
        // operation now current.
        Form->Table2->Refresh();
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
};

TEST_F(TfMANTOPERTest, ANewOperationTakesItsDefaultsOrThoseOfTheOperationDuplicated)
{
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Maestro de Operaciones");
    QStringList titulos;
    // Titles are gathered in column order, so the comparison fails on a moved column as well as on
    // a renamed one.
    for (const fw::ui::TColumn& c : form->DBGrid->Columns())
        titulos << c.Title;
    EXPECT_EQ(titulos, (QStringList{"Nº Tarea", "Descripción Tarea", "Tipo", "Cód. Proveedor", "Nombre Proveedor"}));
    QStringList unidades;
    for (int i = 0; i < form->EditUnidadPeriodicidad->count(); ++i)
        unidades << form->EditUnidadPeriodicidad->itemText(i);
    EXPECT_EQ(unidades, (QStringList{"Horas", "Dias", "Semanas", "Meses", "Años", "Km", "Piezas"}));

    Tecla(form, Qt::Key_F5);
    // Fatal, because the defaults read next only mean something on a row being inserted.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table1, "OperacionSeguridad"), "NO");
    EXPECT_EQ(Campo(form->Table1, "OperacionReforma"), "NO");
    EXPECT_EQ(Campo(form->Table1, "Periodicidad"), "1");
    EXPECT_EQ(Campo(form->Table1, "UnidadPeriodicidad"), "Años");
    Teclear(form->EditCodigoOperacion, QStringLiteral("ENGR"));
    Teclear(form->EditDescripcion, QStringLiteral("Engrase general"));
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT Descripcion, Periodicidad, UnidadPeriodicidad FROM PMCODOP WHERE CodigoOperacion = ?",
                       {"ENGR"}),
              "Engrase general|1|Años");
    // The operation stays on screen, ready for its tasks.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);

    // Added with duplication, the source's periodicity, unit and flags.
    Operacion("REV", "Revisión trimestral");
    // The operation to copy has to be current before the keys are pressed, as the new row takes
    // its values from it.
    En(form, "REV");
    // Ctrl+F5 asks for duplication and the plain F5 after it adds the row. The same F5 without it
    // gave 1, "Años" and "NO" further up; here it gives 3, "Meses" and "SI".
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table1, "Periodicidad"), "3");
    EXPECT_EQ(Campo(form->Table1, "UnidadPeriodicidad"), "Meses");
    EXPECT_EQ(Campo(form->Table1, "OperacionSeguridad"), "SI");
    // The code is the key of the operation, so it is left for the user to type and not copied with
    // the rest.
    EXPECT_TRUE(form->EditCodigoOperacion->text().isEmpty());
    Tecla(form, Qt::Key_Escape);
}

// Covers both ways a task number is worked out: from an operation with no tasks, typed on the
// form, and from seeded tasks with a gap in their numbers.
TEST_F(TfMANTOPERTest, TasksComeAfterTheOperationIsSavedAndAreNumberedInStepsOfTen)
{
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    Teclear(form->EditCodigoOperacion, QStringLiteral("FILT"));
    Teclear(form->EditDescripcion, QStringLiteral("Cambio de filtros"));
    // Entering the task grid saves the operation being typed.
    form->DBGrid->setFocus();
    // No button is pressed here: moving the focus into the grid is what stores the operation, and
    // the state and the row in PMCODOP are checked only after the events have run.
    Procesar();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT Descripcion FROM PMCODOP WHERE CodigoOperacion = ?", {"FILT"}), "Cambio de filtros");

    form->Table2->Append();
    // The task takes the code of the operation on screen, and with no tasks yet its number starts
    // at 10.
    EXPECT_EQ(Campo(form->Table2, "CodigoOperacion"), "FILT");
    EXPECT_EQ(Campo(form->Table2, "NumeroTarea"), "10");
    EXPECT_EQ(Campo(form->Table2, "Tipo"), "Interna");
    // A task makes the form edit: saving and cancelling are offered.
    EXPECT_TRUE(form->pbConforme->isEnabled());
    EXPECT_FALSE(form->pbAgregar->isEnabled());
    // Written through the dataset and not through a cell editor, so the test depends on the save
    // and not on how the grid handles typing.
    form->Table2->FieldByName("Descripcion")->SetAsString("Filtro de aire");
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Tareas("FILT"), "10|Filtro de aire");
    // Entry goes on in a fresh task, which closing drops without a word.
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    // The task just stored is number 10, so the one offered next is 10 + 10 = 20.
    EXPECT_EQ(Campo(form->Table2, "NumeroTarea"), "20");
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);

    // With tasks 10 and 30 the next is 40.
    Operacion("GRAS", "Engrase");
    Tarea("GRAS", 10, "Rodamientos");
    // The gap at 20 is left on purpose: the next number follows the highest one, 30 + 10 = 40, and
    // does not fill the hole or count the rows.
    Tarea("GRAS", 30, "Guías");
    En(form, "GRAS");
    form->Table2->Append();
    EXPECT_EQ(Campo(form->Table2, "NumeroTarea"), "40");
    // Empties the recorded messages, so the check after closing sees only what the closing itself
    // shows. The task numbered 40 is still open and untouched at this point.
    Limpiar();
    EXPECT_TRUE(form->Cerrar());
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
}

// The first task of a new operation is added from the task grid as the
// user does it: Insert, or the down arrow past the last task (none yet).
TEST_F(TfMANTOPERTest, TheFirstTaskOfAnOperationIsAddedFromTheGridsKeys)
{
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    const struct {
        const char* Codigo;
        int Tecla;
    } casos[] = {{"ENGR", Qt::Key_Insert}, {"PINT", Qt::Key_Down}};
    // Both cases run on the same form, so the second operation is added right after the first
    // one's tasks, with nothing reset but the messages and the entry dropped by Esc.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Codigo);
        Limpiar();
        Tecla(form, Qt::Key_F5);
        Teclear(form->EditCodigoOperacion, QLatin1String(c.Codigo));
        Teclear(form->EditDescripcion, QStringLiteral("Operación nueva"));
        // The page with the tasks is brought to the front first, since a grid on a hidden page
        // cannot take the focus.
        form->PageControl1->setCurrentWidget(form->TabTareas);
        form->DBGrid->setFocus();
        Procesar();
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
        // The key that follows is meant for the grid; with the focus elsewhere Insert or the down
        // arrow would test something else, so the test stops here.
        ASSERT_EQ(form->ActiveControl(), form->DBGrid);
        Tecla(form, c.Tecla);
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Campo(form->Table2, "CodigoOperacion"), QLatin1String(c.Codigo));
        EXPECT_EQ(Campo(form->Table2, "NumeroTarea"), "10");
        // The row is held at 0 or above because a negative row gives an invalid index in Qt, which
        // would clear the current cell instead of choosing the description.
        form->DBGrid->setCurrentIndex(
            form->DBGrid->model()->index(qMax(0, form->DBGrid->FilaActual()), TfMANTOPER::ColDescripcion));
        form->Table2->FieldByName("Descripcion")->SetAsString("Primera tarea");
        form->pbConforme->click();
        Procesar();
        EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
        EXPECT_EQ(Tareas(QLatin1String(c.Codigo)), "10|Primera tarea");
        // Entry goes on in the next task; the down arrow from a task typed
        // writes it and goes on again.
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Campo(form->Table2, "NumeroTarea"), "20");
        form->Table2->FieldByName("Descripcion")->SetAsString("Segunda tarea");
        // On the last row, with a task typed, the down arrow does two things: it stores task 20
        // and opens task 30, with no click on the save button.
        Tecla(form, Qt::Key_Down);
        Procesar();
        EXPECT_EQ(Tareas(QLatin1String(c.Codigo)), "10|Primera tarea\r\n20|Segunda tarea");
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Campo(form->Table2, "NumeroTarea"), "30");
        // A task left untouched is no entry: Esc drops it.
        Tecla(form, Qt::Key_Escape);
        EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    }
    // Two operations with two stored tasks make 4. The tasks numbered 30, dropped with Esc, never
    // reached the table.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMTAREA"), "4");
    Limpiar();
    EXPECT_TRUE(form->Cerrar());
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
}

// Runs the supplier rules as a table of cases against one operation, then checks the same rule
// when the cursor leaves the supplier column without a save.
TEST_F(TfMANTOPERTest, ATaskWithASupplierMustBeExternalAndItsSupplierMustExist)
{
    Sql("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)", {5, "Talleres Norte"});
    Operacion("CALD", "Revisión caldera");
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    En(form, "CALD");
    // Aviso is the message expected from a refused save, or null when the save must go through.
    // Nombre is compared only for accepted cases, so it is null in the refused ones.
    const struct {
        const char* Tipo;
        int Proveedor;
        const char* Aviso;
        const char* Nombre;
    } casos[] = {
        {"Interna", 5, "A:¡La operación no es externa!", nullptr},
        {"Externa", 99, "A:¡No existe el proveedor!", nullptr},
        {"Interna", 0, nullptr, ""},
        {"Externa", 5, nullptr, "Talleres Norte"},
        {"Otra", 0, "A:¡ El valor \"Otra\" de la columna \"Tipo\" no es correcto !", nullptr},
    };
    // Follows the number given to the last accepted task. Refused tasks use up no number, so the
    // third case is stored as 10 and the fourth as 20.
    int numero = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Tipo) + " " + std::to_string(c.Proveedor));
        Limpiar();
        form->Table2->Append();
        // The cursor stands on the description: the save checks every
        // column of the row all the same.
        form->DBGrid->setCurrentIndex(
            form->DBGrid->model()->index(form->DBGrid->FilaActual(), TfMANTOPER::ColDescripcion));
        form->Table2->FieldByName("Descripcion")->SetAsString("Quemador");
        form->Table2->FieldByName("Tipo")->SetAsString(QLatin1String(c.Tipo));
        form->Table2->FieldByName("CodigoProveedor")->SetAsInteger(c.Proveedor);
        form->pbConforme->click();
        Procesar();
        if (c.Aviso) {
            EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Aviso)});
            // After a refusal the row stays in insertion with the type as typed, even when that
            // value is not a valid one.
            EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
            EXPECT_EQ(Campo(form->Table2, "Tipo"), QLatin1String(c.Tipo));
            // Drops the refused task so that the next case starts from a new row.
            Tecla(form, Qt::Key_Escape);
        } else {
            EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
            numero += 10;
            // An accepted save has already opened the next task. It is dropped before looking for
            // the stored one, which is then read back as a row of its own.
            Tecla(form, Qt::Key_Escape);
            ASSERT_TRUE(form->Table2->Locate("NumeroTarea", numero));
            // The name comes from the supplier's row: "Talleres Norte" for code 5 and empty for
            // code 0.
            EXPECT_EQ(Campo(form->Table2, "NombreProveedor"), QString::fromUtf8(c.Nombre));
        }
    }
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMTAREA"), "2");

    // Leaving the supplier column checks it there and then.
    form->Table2->Append();
    // The type is still the default "Interna", so a supplier of 5 breaks the rule although that
    // supplier exists.
    form->Table2->FieldByName("CodigoProveedor")->SetAsInteger(5);
    // The cursor is placed on the supplier column first. The messages are emptied after that, so
    // the only one left to compare comes from moving away from it.
    form->DBGrid->setCurrentIndex(
        form->DBGrid->model()->index(form->DBGrid->FilaActual(), TfMANTOPER::ColCodigoProveedor));
    Limpiar();
    form->DBGrid->setCurrentIndex(form->DBGrid->model()->index(form->DBGrid->FilaActual(), TfMANTOPER::ColDescripcion));
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La operación no es externa!"});
    // The move is undone: the cursor is back on the column that has to be corrected.
    EXPECT_EQ(form->DBGrid->currentIndex().column(), TfMANTOPER::ColCodigoProveedor);
    Tecla(form, Qt::Key_Escape);
}

TEST_F(TfMANTOPERTest, ARefusedTaskKeepsTheEntryWithTheReason)
{
    Operacion("LUB", "Lubricación");
    Tarea("LUB", 10, "Cadena");
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    En(form, "LUB");
    form->Table2->Append();
    // Replaces the number offered by the form with 10, which "Cadena" already has, to force a
    // duplicate key on saving.
    form->Table2->FieldByName("NumeroTarea")->SetAsInteger(10);
    form->Table2->FieldByName("Descripcion")->SetAsString("Piñones");
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El registro no ha sido grabado ! Motivo: ¡Ya existe el registro!"});
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->Table2, "Descripcion"), "Piñones");
    // Only the number is changed. The description typed before the refusal is saved with it, which
    // shows that the entry survived and need not be typed again.
    form->Table2->FieldByName("NumeroTarea")->SetAsInteger(20);
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Tareas("LUB"), "10|Cadena\r\n20|Piñones");
    Tecla(form, Qt::Key_Escape);
}

TEST_F(TfMANTOPERTest, DeletingAnOperationTakesAllItsTasksAndATaskGoesAlone)
{
    Operacion("A1", "Primera");
    Operacion("B2", "Segunda");
    for (int n : {10, 20, 30})
        Tarea("A1", n, QStringLiteral("Tarea %1").arg(n));
    // A task of another operation that also has number 10, there to show that the deletions reach
    // only the tasks of A1.
    Tarea("B2", 10, "Otra");
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    En(form, "A1");

    // Ctrl+Del on a task asks, and deletes that task only.
    form->DBGrid->setFocus();
    // Ctrl+Del acts on the task when the grid has the focus, so the focus has to be settled before
    // the key is sent.
    Procesar();
    ASSERT_TRUE(form->Table2->Locate("NumeroTarea", 20));
    // The answer is set before the key because the question is asked while the key is being
    // handled. "NO" leaves task 20 current, so the second Ctrl+Del needs no new search.
    Responder({"NO"});
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar la linea ?"});
    Responder({"SI"});
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Tareas("A1"), "10|Tarea 10\r\n30|Tarea 30");

    // F6 asks for the operation with all its lines.
    Limpiar();
    // Takes the focus out of the task grid, so that F6 is about the operation and not a line.
    form->pbSalir->setFocus();
    Responder({"NO"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿Está seguro de querer eliminar el registro y todas sus líneas?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMCODOP"), "2");
    Responder({"SI"});
    // The refused deletion came from the key and the accepted one from the button, so both ways in
    // are covered.
    form->pbEliminar->click();
    Procesar();
    EXPECT_EQ(Consulta("SELECT CodigoOperacion FROM PMCODOP"), "B2");
    EXPECT_EQ(Consulta("SELECT CodigoOperacion FROM PMTAREA"), "B2");
}

TEST_F(TfMANTOPERTest, PastedTasksKeepTheirNumbersAndATakenNumberFailsAlone)
{
    Operacion("ORIG", "Origen");
    Operacion("DEST", "Destino");
    Tarea("ORIG", 10, "Desmontar", "Externa", 0);
    Tarea("ORIG", 20, "Limpiar");
    Tarea("DEST", 10, "Ya estaba");
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    En(form, "ORIG");
    // Pasting is offered only once something has been copied.
    EXPECT_FALSE(form->PegarTareas1->isEnabled());
    // Copies the tasks of ORIG. They are kept when the form moves to another operation, as the
    // paste into DEST further down uses this same copy.
    form->CopiarTareasYMateriales1->trigger();
    EXPECT_TRUE(form->PegarTareas1->isEnabled());

    // Into itself: every task's number is taken; nothing is written.
    Limpiar();
    form->PegarTareas1->trigger();
    Procesar();
    // One message per task, in order of number: the failure of task 10 does not stop task 20 from
    // being tried.
    EXPECT_EQ(Mostrados(), (QStringList{"A:¡Se ha producido un error al grabar la tarea 10!",
                                        "A:¡Se ha producido un error al grabar la tarea 20!"}));
    EXPECT_EQ(Tareas("ORIG"), "10|Desmontar\r\n20|Limpiar");

    // Into an operation that has task 10: only that one fails.
    En(form, "DEST");
    Limpiar();
    form->PegarTareas1->trigger();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Se ha producido un error al grabar la tarea 10!"});
    EXPECT_EQ(Tareas("DEST"), "10|Ya estaba\r\n20|Limpiar");
    // The failed task is not left open, so the form can be used at once after a partial paste.
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
}

TEST_F(TfMANTOPERTest, ThePagesWaitForTheTaskAndTheSupplierIsLookedUpByDoubleClick)
{
    Sql("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)", {7, "Hidráulica Sur"});
    Operacion("HID", "Hidráulica");
    // Stored as "Externa" so that the supplier added below passes the rule on saving; an internal
    // task would be refused.
    Tarea("HID", 10, "Latiguillos", "Externa", 0);
    auto* form = AbrirOperaciones();
    ASSERT_TRUE(form);
    En(form, "HID");
    ASSERT_TRUE(form->Table2->Locate("NumeroTarea", 10));

    // A double click on the supplier's cell edits the task and looks the
    // supplier up.
    respuestasBusqueda = {{"7"}};
    form->DBGrid->setCurrentIndex(
        form->DBGrid->model()->index(form->DBGrid->FilaActual(), TfMANTOPER::ColCodigoProveedor));
    // The handler is called directly, with no mouse event, so the cell it works on is the current
    // one chosen just before.
    form->DBGridDblClick(form->DBGrid);
    EXPECT_EQ(tablasBuscadas, QStringList{"PROVEEDR"});
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Campo(form->Table2, "CodigoProveedor"), "7");
    EXPECT_EQ(Campo(form->Table2, "NombreProveedor"), "Hidráulica Sur");

    // While the task is being typed the other page is refused.
    Limpiar();
    form->PageControl1->setCurrentWidget(form->TabDescripcionAmpliada);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe terminar la edición antes de cambiar de carpeta!"});
    // The message alone would not prove the refusal, so the page still showing is checked too.
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabTareas);
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Consulta("SELECT CodigoProveedor FROM PMTAREA WHERE CodigoOperacion = ?", {"HID"}), "7");
    Limpiar();
    // The same change of page as before, now with the task stored: it goes through without a
    // message.
    form->PageControl1->setCurrentWidget(form->TabDescripcionAmpliada);
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
}

} // namespace tfMANTOPERTest
