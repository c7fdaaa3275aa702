// The preventive maintenance plan as a maintenance manager drives it: an
// equipment in service since 1 January 2026 gets a plan of two operations
// taken from the operations catalogue (one every 3 "Meses", one every 500
// "Horas"), their materials and its spare parts; the use accumulated and
// the last realisation of each operation are shown and the overdue one is
// drawn in red. The header steps through the equipment, the preselection
// narrows the lists, and the checks, deletes and buttons speak as the
// screen does. Today is Monday 15 June 2026.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "maintenance/TfMANTPMAN.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMLDOC.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

using fw::dataset::TDataSetState;

// The search dialogs answer a fixed code and note the tables asked for.
class TBusquedaPlanPrueba : public IServiciosBusqueda {
public:
    // The list of requests is held by reference and belongs to the test, so it must live as long
    // as searches can be made through this object.
    TBusquedaPlanPrueba(QString Respuesta, QStringList& Pedidas) : respuesta_(std::move(Respuesta)), pedidas_(Pedidas)
    { }
    // The table name is noted and the fixed code is returned as the only column of the chosen row.
    // The other arguments are ignored and the search is never cancelled, since a value is always
    // returned.
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString&, const QString&) override
    {
        pedidas_ << NombreTabla;
        return QStringList{respuesta_};
    }

private:
    QString respuesta_;
    QStringList& pedidas_;
};

class PlanMantenimientoTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    // The base fixture may skip the test, and that only ends its own SetUp, hence the question
    // before going on. Catalogue, operator, supplier and articles are written here, but no plan,
    // so that a test can start from an empty one.
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1400, 850));
        RegistrarPlanMantenimiento();

        Equipo(QStringLiteral("PRENSA1"), F(2026, 1, 1));
        // The catalogue entry differs from the defaults of a new plan row in period, unit and
        // safety flag (3 "Meses" and SI against 1 "Años" and NO), so a copy from the catalogue can
        // be told from untouched defaults.
        Sql(QStringLiteral("INSERT INTO PMCODOP (CodigoOperacion, Descripcion, DescripcionAmpliada, Periodicidad, "
                           "UnidadPeriodicidad, OperacionSeguridad, OperacionReforma) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {"ENGR", "Engrase general", "Engrasar guías y husillos", 3, "Meses", "SI", "NO"});
        Sql(QStringLiteral("INSERT INTO PMCODOP (CodigoOperacion, Descripcion, DescripcionAmpliada, Periodicidad, "
                           "UnidadPeriodicidad, OperacionSeguridad, OperacionReforma) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {"ACEITE", "Cambio de aceite", "Vaciar y llenar el depósito", 500, "Horas", "NO", "NO"});
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)"), {1, "Ana"});
        // The codes differ between the tables: operator 1 and supplier 7. A name shown for a code
        // therefore also tells which table it was looked up in.
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)"), {7, "Talleres Norte"});
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)"), {"FILTRO", "Filtro de aceite"});
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)"), {"JUNTA", "Junta tórica"});
    }
    void TearDown() override
    {
        CerrarArea({"TfMANTPMAN"});
        MantenimientoTest::TearDown();
    }

    // The plan of the story, written directly: operation 10 every 3 "Meses",
    // operation 20 every 500 "Horas" done by supplier 7.
    void PlanDeDosOperaciones()
    {
        Plan(QStringLiteral("PRENSA1"), 10, QStringLiteral("ENGR"), 3, QStringLiteral("Meses"));
        // Written in full because this operation needs a type and a supplier, which the short
        // helper used for operation 10 is not given.
        Sql(QStringLiteral("INSERT INTO PMEQUIPO (CodigoEquipo, NumeroOperacion, CodigoOperacion, Descripcion, "
                           "Periodicidad, UnidadPeriodicidad, TipoOperacion, CodigoProveedor) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {"PRENSA1", 20, "ACEITE", "Cambio de aceite", 500, "Horas", "Externa", 7});
    }
    TfMANTPMAN* Abrir() { return ProgramasEnAreaTest::Abrir<TfMANTPMAN>("TfMANTPMAN", "fMANTPMAN"); }
    // Gives the grid column that shows a field, ignoring case, or -1 if none does. Columns are
    // found by field so that the tests do not depend on their order; a column without a field is
    // passed over.
    static int Columna(TZRBDBGrid* Grid, const QString& Campo)
    {
        for (int i = 0; i < Grid->model()->columnCount(); ++i)
            if (const auto* c = Grid->CampoDeColumna(i); c && c->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // The cell of the field chosen as the user clicks it (the cell left is
    // checked).
    static void Celda(TfMANTPMAN* Form, TZRBDBGrid* Grid, const QString& Campo)
    {
        // With no current row the grid's answer can be negative, so it is raised to 0 and the
        // first row is used.
        const int fila = qMax(0, Grid->FilaActual());
        Form->SetActiveControl(Grid);
        // Moving to another column is what makes the form check the cell being left. If the chosen
        // cell is already current nothing is left, so tests that want the check go to a different
        // column.
        Grid->setCurrentIndex(Grid->model()->index(fila, Columna(Grid, Campo)));
        QCoreApplication::processEvents();
    }
    // A value typed into the cell of the field, which is chosen first.
    static void Escribir(TfMANTPMAN* Form, TZRBDBGrid* Grid, const QString& Campo, const QString& Valor)
    {
        Celda(Form, Grid, Campo);
        // The value goes straight into the field of the current row and no cell editor takes part.
        // The checks of that cell have not run yet at this point; they follow when the next cell
        // is chosen.
        static_cast<fw::dataset::TDataSet*>(Grid->DataSource()->DataSet())->FieldByName(Campo)->SetAsString(Valor);
    }
    static QString Valor(fw::dataset::TDataSet* Tabla, const char* Campo)
    {
        return Tabla->FieldByName(QLatin1String(Campo))->AsString();
    }
    // Reads one field over all the rows the table holds, in its order. Comparing the whole list
    // catches extra and misplaced rows as well as absent ones.
    static QStringList Columna(fw::dataset::TDataSet* Tabla, const char* Campo)
    {
        QStringList r;
        Tabla->RecorrerFilas([&] {
            r << Valor(Tabla, Campo);
            return true;
        });
        return r;
    }
    // Red text pixels in the plan grid's row of the view.
    static int PixelesRojos(TfMANTPMAN* Form, int Fila)
    {
        // The cells of the row are joined into one rectangle and only that part of the viewport is
        // drawn into an image, so red text in another row cannot be counted.
        QAbstractItemModel* modelo = Form->DBGridPlan->model();
        QRect banda;
        for (int c = 0; c < modelo->columnCount(); ++c)
            banda = banda.united(Form->DBGridPlan->visualRect(modelo->index(Fila, c)));
        const QImage imagen = Form->DBGridPlan->viewport()->grab(banda).toImage();
        int rojos = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x) {
                const QColor p = imagen.pixelColor(x, y);
                // The comparison yields 0 or 1 and is added to the count. The limits take in dark
                // and slightly blended reds, but not grey or black text, whose three parts are
                // close together.
                rojos += p.red() > 150 && p.green() < 90 && p.blue() < 90;
            }
        return rojos;
    }
};

// A-GRUA sorts before PRENSA1 and has no plan, which is what separates "first equipment" from
// "first planned equipment". The rest reads the state right after opening, before any key is
// pressed.
TEST_F(PlanMantenimientoTest, OpensOnTheFirstPlannedEquipmentWithItsHeaderTabsAndMenu)
{
    Equipo(QStringLiteral("A-GRUA"), F(2025, 5, 1));
    PlanDeDosOperaciones();
    Uso(1, F(2026, 6, 1), QStringLiteral("PRENSA1"), QStringLiteral("Horas"), 40);
    auto* form = Abrir();
    ASSERT_TRUE(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(form->Caption(), QStringLiteral("Plan de Mantenimiento Preventivo"));
    EXPECT_TRUE(form->EsHijoMDI());
    EXPECT_EQ(form->ActiveControl(), form->pbSalir);
    // The first equipment with a plan, not the first equipment.
    EXPECT_EQ(form->EditCodigoEquipo->text(), "PRENSA1");
    EXPECT_EQ(form->EditDescripcionEquipo->text(), "Equipo PRENSA1");
    EXPECT_EQ(form->EditPrimerUso->text(), "01/01/2026");
    // The first use is the date the equipment was created with, while the last use comes from the
    // use report of 1 June entered above.
    EXPECT_EQ(form->EditUltimoUso->text(), "01/06/2026");
    EXPECT_EQ(form->ClausulaWhere, " WHERE CodigoEquipo = 'PRENSA1'");
    EXPECT_EQ(Columna(form->Table2, "NumeroOperacion"), (QStringList{"10", "20"}));
    // The clause for the materials names the current plan row too. It follows the row, so after
    // opening it stands on operation 10, the first.
    EXPECT_EQ(form->ClausulaWhere5, " WHERE CodigoEquipo = 'PRENSA1' AND NumeroOperacion = '10'");

    QStringList pestanas;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        pestanas << form->PageControl1->tabText(i);
    EXPECT_EQ(pestanas, (QStringList{"Plan Previsto", "Materiales", "Realizado", "Recambios"}));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheetPlan);
    QStringList titulos;
    // A column without a title of its own counts with its field name, so a forgotten title would
    // appear in the comparison.
    for (const fw::ui::TColumn& c : form->DBGridPlan->Columns())
        titulos << (c.Title.isEmpty() ? c.FieldName : c.Title);
    EXPECT_EQ(titulos,
              (QStringList{"NºOp", "C.Op", "Descripción", "Periodicidad", "Unidad", "Tipo", "Operario/Proveedor",
                           "Uso Acumulado", "Última Realización", "Seguridad", "Reforma"}));
    // The operation number of a saved row is never typed over.
    EXPECT_TRUE(form->Table2->FieldByName("NumeroOperacion")->ReadOnly);
    // The supplier of the external operation is named under the grid.
    form->Table2->Last();
    // Last() moves to operation 20, the external one with supplier 7, and the label and name under
    // the grid follow the row.
    EXPECT_EQ(form->LabelProveedorPlan->text(), "Proveedor");
    EXPECT_EQ(form->EditNombreProveedorPlan->text(), "Talleres Norte");

    QStringList items;
    for (QAction* a : form->Ficha1->actions())
        if (!a->isSeparator())
            items << a->text() + u'|' + a->shortcut().toString();
    // Entries ahead of "&Ir al Panel" are dropped, so the comparison begins at that entry and runs
    // to the end of the menu. If it were not there, the list would end up empty and the check
    // would fail.
    while (!items.isEmpty() && !items.first().startsWith(QLatin1String("&Ir al Panel")))
        items.removeFirst();
    EXPECT_EQ(items,
              (QStringList{"&Ir al Panel de Control|F3", "&Agregar|F5", "&Eliminar|F6", "Eliminación &Múltiple...|",
                           "Preseleccionar Datos...|F10", "&Buscar Registro...|F11", "&Filtrar Registros...|F12",
                           "Copiar &Registros a Otras Empresas...|", "&Cancelar Edición|Esc",
                           "Listado &Programable...|", "&Documentación Electrónica...|", "C&errar|"}));
    // Nothing being edited, the form closes.
    EXPECT_TRUE(form->Cerrar());
}

// Runs one entry session from start to end: an empty plan, two saved rows, a third that is
// abandoned, an edit that is undone and a duplication. Each part relies on the rows left by the
// one before.
TEST_F(PlanMantenimientoTest, TwoOperationsAreEnteredFromTheCatalogueRowAfterRow)
{
    auto* form = Abrir();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->EditCodigoEquipo->text(), "PRENSA1");
    ASSERT_TRUE(TModuloDatos::EsTablaVacia(form->Table2));

    // An empty plan starts at 10, with the defaults of a new operation.
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->ActiveControl(), form->DBGridPlan);
    EXPECT_EQ(form->DBGridPlan->currentIndex().column(), 0);
    // While a row is being entered the form can confirm or cancel, but not add another row or
    // close.
    EXPECT_TRUE(form->pbConforme->isEnabled());
    EXPECT_FALSE(form->pbAgregar->isEnabled());
    EXPECT_FALSE(form->Cerrar1->isEnabled());
    EXPECT_EQ(Valor(form->Table2, "NumeroOperacion"), "10");
    // The number is open on a new row and locked again after the entry ends, because it is part of
    // what identifies a saved row.
    EXPECT_FALSE(form->Table2->FieldByName("NumeroOperacion")->ReadOnly);
    EXPECT_EQ(Valor(form->Table2, "Periodicidad"), "1");
    EXPECT_EQ(Valor(form->Table2, "UnidadPeriodicidad"), "Años");
    EXPECT_EQ(Valor(form->Table2, "TipoOperacion"), "Interna");
    EXPECT_EQ(Valor(form->Table2, "OperacionSeguridad"), "NO");
    EXPECT_EQ(Valor(form->Table2, "OperacionReforma"), "NO");

    // The operation code typed copies its catalogue data on leaving the cell.
    Escribir(form, form->DBGridPlan, "CodigoOperacion", "ENGR");
    // The catalogue data is copied when the code cell is left and not while the code is written,
    // so another cell has to be chosen before the fields are read.
    Celda(form, form->DBGridPlan, "Descripcion");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Valor(form->Table2, "Descripcion"), "Engrase general");
    EXPECT_EQ(Valor(form->Table2, "DescripcionAmpliada"), "Engrasar guías y husillos");
    // The defaults 1 and "Años" have been replaced by the catalogue's 3 and "Meses".
    EXPECT_EQ(Valor(form->Table2, "Periodicidad"), "3");
    EXPECT_EQ(Valor(form->Table2, "UnidadPeriodicidad"), "Meses");
    EXPECT_EQ(Valor(form->Table2, "OperacionSeguridad"), "SI");
    // Confirming saves the row and opens the next one at once, so the table is in insert state
    // again and the form still counts as being edited.
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(
        Consulta("SELECT Periodicidad FROM PMEQUIPO WHERE CodigoEquipo = ? AND NumeroOperacion = ?", {"PRENSA1", 10}),
        "3");

    // Entry goes on: the next operation is 20; an external one names its
    // supplier.
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    // The numbers go up in tens: 10 is the highest in the plan, so the new row gets 20. This
    // leaves room to put an operation in between.
    EXPECT_EQ(Valor(form->Table2, "NumeroOperacion"), "20");
    EXPECT_TRUE(form->Table2->FieldByName("CodigoOperacion")->IsNull());
    Escribir(form, form->DBGridPlan, "CodigoOperacion", "ACEITE");
    Escribir(form, form->DBGridPlan, "TipoOperacion", "Externa");
    Escribir(form, form->DBGridPlan, "CodigoProveedor", "7");
    // Each write chooses its own cell first and so leaves the one before; this last move leaves
    // the supplier cell, after which the name is expected.
    Celda(form, form->DBGridPlan, "Descripcion");
    EXPECT_EQ(form->LabelProveedorPlan->text(), "Proveedor");
    EXPECT_EQ(form->EditNombreProveedorPlan->text(), "Talleres Norte");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // Both rows are read in one text, fields parted by a bar and rows by a line break. The
    // internal operation was saved with supplier 0, the external one with 7.
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, CodigoOperacion, Periodicidad, UnidadPeriodicidad, TipoOperacion, "
                       "CodigoProveedor FROM PMEQUIPO WHERE CodigoEquipo = ? ORDER BY NumeroOperacion",
                       {"PRENSA1"}),
              "10|ENGR|3|Meses|Interna|0\r\n20|ACEITE|500|Horas|Externa|7");
    // The third row opened by the last save holds only defaults and is dropped by Escape, so the
    // plan stays at two rows.
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(form->pbAgregar->isEnabled());
    EXPECT_TRUE(form->Table2->FieldByName("NumeroOperacion")->ReadOnly);
    EXPECT_EQ(Columna(form->Table2, "NumeroOperacion"), (QStringList{"10", "20"}));

    // Typing on a saved row starts its edit, except in its number.
    form->Table2->First();
    Celda(form, form->DBGridPlan, "NumeroOperacion");
    // The number cell of a saved row is read only, so a digit typed there must not even start an
    // edit; the state remains browse.
    Tecla(form, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    Celda(form, form->DBGridPlan, "Descripcion");
    Tecla(form, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(form->pbCancelar->isEnabled());
    // Escape gives up the edit, and the description is the saved one again, without the x.
    Tecla(form, Qt::Key_Escape);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Valor(form->Table2, "Descripcion"), "Engrase general");

    // Add with duplication keeps the copied code and descriptions, but the
    // periodicity, type and flags of a new operation; the catalogue is not
    // copied over them again.
    form->Table2->First();
    // Ctrl+F5 comes first and only prepares the duplication of the current row; the plain F5 after
    // it adds the new one. The row copied is remembered as "PRENSA1;10;", equipment and operation
    // number.
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->PosicionRegistroDuplicacion, "PRENSA1;10;");
    // 20 is the highest number, so the copy becomes 30: the number is worked out anew and not
    // taken from the copied row.
    EXPECT_EQ(Valor(form->Table2, "NumeroOperacion"), "30");
    EXPECT_EQ(Valor(form->Table2, "CodigoOperacion"), "ENGR");
    EXPECT_EQ(Valor(form->Table2, "Descripcion"), "Engrase general");
    EXPECT_EQ(Valor(form->Table2, "Periodicidad"), "1");
    EXPECT_EQ(Valor(form->Table2, "UnidadPeriodicidad"), "Años");
    EXPECT_EQ(Valor(form->Table2, "OperacionSeguridad"), "NO");
    Celda(form, form->DBGridPlan, "Descripcion");
    // The code cell was left with the copied code unchanged, so the catalogue is not read again. A
    // second copy would show here as 3 in place of 1.
    EXPECT_EQ(Valor(form->Table2, "Periodicidad"), "1");
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMEQUIPO"), "2");
}

// Values are first checked cell by cell on leaving them, then by the save, which has to catch what
// no cell check could see: a number taken meanwhile and a value that never passed through its
// cell.
TEST_F(PlanMantenimientoTest, PlanRowsRefuseUnknownCodesUnlistedValuesAndRepeatedNumbers)
{
    PlanDeDosOperaciones();
    auto* form = Abrir();
    ASSERT_TRUE(form);
    // The listed values are compared letter by letter: "días" is refused for its accent while
    // "Dias" passes, and "interna" is refused where "Interna" is the stored form. Number 10 is
    // taken and 15 is free. A null notice marks a value that must be accepted.
    const struct {
        const char* Campo;
        const char* Valor;
        const char* Aviso;
    } casos[] = {
        {"CodigoOperacion", "NOEXISTE", "A:¡No existe la operacion!"},
        {"UnidadPeriodicidad", "días", "A:¡ El valor \"días\" de la columna \"Unidad\" no es correcto !"},
        {"TipoOperacion", "interna", "A:¡ El valor \"interna\" de la columna \"Tipo\" no es correcto !"},
        {"NumeroOperacion", "10", "A:¡ Ya existe el registro !"},
        {"UnidadPeriodicidad", "Dias", nullptr},
        {"NumeroOperacion", "15", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Valor);
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        Limpiar();
        Escribir(form, form->DBGridPlan, QLatin1String(c.Campo), QString::fromUtf8(c.Valor));
        const int columna = Columna(form->DBGridPlan, QLatin1String(c.Campo));
        // Any other column will do to leave the cell. Column 1 is the operation code itself, so
        // for that case the move goes to the description instead.
        Celda(form, form->DBGridPlan, columna == 1 ? "Descripcion" : "CodigoOperacion");
        QCoreApplication::processEvents();
        if (c.Aviso) {
            EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Aviso)});
            EXPECT_EQ(form->DBGridPlan->currentIndex().column(), columna); // the user stays in the cell
        } else {
            EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        }
        // Refused or accepted, the row is still being entered; Escape then drops it so that each
        // case starts from the two saved rows.
        EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        Tecla(form, Qt::Key_Escape);
    }

    // A number taken meanwhile is refused by the save; the entry stays, with
    // the reason.
    Tecla(form, Qt::Key_F5);
    // The form had already given 30 to its new row, as 20 was the highest number then. Writing the
    // same number behind it imitates a second user who saved first.
    Sql("INSERT INTO PMEQUIPO (CodigoEquipo, NumeroOperacion, Periodicidad, UnidadPeriodicidad) VALUES (?, ?, ?, ?)",
        {"PRENSA1", 30, 1, "Años"});
    ASSERT_EQ(Valor(form->Table2, "NumeroOperacion"), "30");
    Escribir(form, form->DBGridPlan, "Descripcion", "Revisión");
    Limpiar();
    form->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El registro no ha sido grabado ! Motivo: ¡Ya existe el registro!"});
    // A refused save must not lose the typing: the row is still in insert state with its
    // description, so the user can change the number and confirm again.
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form->Table2, "Descripcion"), "Revisión");
    Tecla(form, Qt::Key_Escape);
    // Takes the other row out, so that the count at the end speaks only of rows saved through the
    // form.
    Sql("DELETE FROM PMEQUIPO WHERE NumeroOperacion = ?", {30});

    // A save checks every listed column of the row, whichever is chosen.
    Tecla(form, Qt::Key_F5);
    Escribir(form, form->DBGridPlan, "OperacionReforma", "Si");
    Celda(form, form->DBGridPlan, "OperacionReforma");
    Limpiar();
    // Written straight into the field while another cell is current, so no cell check sees it and
    // only the save can find it. "Unidad" comes before "Reforma" in the grid, and a single notice,
    // the one for "Unidad", is expected.
    form->Table2->FieldByName("UnidadPeriodicidad")->SetAsString("dias");
    form->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"dias\" de la columna \"Unidad\" no es correcto !"});
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form->Table2, "UnidadPeriodicidad"), "dias");
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMEQUIPO"), "2");
}

// Use and last realisation are added up by hand in the comment below and compared with the form,
// then with the data module, and last with what the grid paints, so a difference shows at which
// step it arises.
TEST_F(PlanMantenimientoTest, UseAccumulatedAndLastRealisationAreShownAndTheOverdueOperationIsRed)
{
    PlanDeDosOperaciones();
    // 550 hours of use; operation 20 last done at 50 hours (550 = 500 + 50:
    // due exactly today); operation 10 last done on 1 April (3 months after
    // the first use: 5,5 months of use against 3 + 3).
    Uso(1, F(2026, 3, 1), QStringLiteral("PRENSA1"), QStringLiteral("Horas"), 300);
    Uso(2, F(2026, 6, 1), QStringLiteral("PRENSA1"), QStringLiteral("Horas"), 250);
    // Operation 20 has its point written in the report, 50 hours. The one for operation 10 below
    // is written with 0, yet its point is expected at 3, the months from 1 January to 1 April.
    Parte(1, F(2026, 2, 1), QStringLiteral("Preventivo"), QStringLiteral("PRENSA1"), 20, 50, QStringLiteral("Horas"),
          QStringLiteral("Externa"), 7);
    Parte(2, F(2026, 4, 1), QStringLiteral("Preventivo"), QStringLiteral("PRENSA1"), 10, 0, QStringLiteral("Meses"),
          QStringLiteral("Interna"), 1);
    // A repair of notice 10 shares the number of operation 10 and is no
    // realisation of it.
    Parte(3, F(2026, 6, 10), QStringLiteral("Correctivo"), QStringLiteral("PRENSA1"), 10, 0, QStringLiteral("Meses"),
          QStringLiteral("Interna"), 1);
    auto* form = Abrir();
    ASSERT_TRUE(form);
    // 300 + 250 hours. The months come from the calendar instead: 1 January to 15 June is five
    // months and a half, with no report needed.
    EXPECT_DOUBLE_EQ(form->UsoAcumuladoUnidad("Horas"), 550);
    EXPECT_DOUBLE_EQ(form->UsoAcumuladoUnidad("Meses"), 5.5);
    EXPECT_DOUBLE_EQ(form->UsoAcumuladoHoras, md->AcumuladoUsoEquipo("PRENSA1", "Horas", F(2026, 6, 15), 999999999));

    const struct {
        int Operacion;
        double Uso;
        double Punto;
        bool Vencida;
    } casos[] = {{10, 5.5, 3, false}, {20, 550, 50, true}};
    // An operation is overdue once the use reaches the last point plus the period. For 10 that is
    // 3 + 3 = 6 against 5.5, not yet; for 20 it is 50 + 500 = 550 against 550, so meeting the
    // limit exactly already counts.
    form->Table2->First();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Operacion);
        ASSERT_EQ(form->Table2->FieldByName("NumeroOperacion")->AsInteger(), c.Operacion);
        EXPECT_DOUBLE_EQ(static_cast<double>(form->Table2->FieldByName("UsoAcumulado")->AsFloat()), c.Uso);
        EXPECT_DOUBLE_EQ(static_cast<double>(form->Table2->FieldByName("PuntoUltimaRealizacion")->AsFloat()), c.Punto);
        // The column must agree with the data module for the same equipment, operation and unit,
        // so that the plan does not keep a calculation of its own that could drift from it.
        EXPECT_DOUBLE_EQ(static_cast<double>(form->Table2->FieldByName("PuntoUltimaRealizacion")->AsFloat()),
                         md->PuntoUltimaRealizacion("PRENSA1", c.Operacion, Valor(form->Table2, "UnidadPeriodicidad")));
        EXPECT_EQ(form->OperacionActualVencida(), c.Vencida);
        form->Table2->Next();
    }
    // The grid draws the overdue row, and only it, in red.
    QAbstractItemModel* modelo = form->DBGridPlan->model();
    ASSERT_EQ(modelo->rowCount(), 2);
    EXPECT_FALSE(form->FilaPlanVencida(modelo->index(0, 3)));
    EXPECT_TRUE(form->FilaPlanVencida(modelo->index(1, 3)));
    // The selected row is painted in its own colours, which would disturb the count of red pixels,
    // so the selection is removed before the grid is drawn.
    form->DBGridPlan->clearSelection();
    EXPECT_EQ(PixelesRojos(form, 0), 0);
    EXPECT_GT(PixelesRojos(form, 1), 0);

    // The reports done on the equipment, with their performer's name.
    form->PageControl1->setCurrentWidget(form->TabSheetRealizado);
    // This tab lists every report of the equipment, the corrective one too, although that one does
    // not count as a realisation of operation 10.
    EXPECT_EQ(Columna(form->Table3, "NumeroParte"), (QStringList{"1", "2", "3"}));
    form->Table3->First();
    // The performer's code is looked up by the type of the report: 7 is a supplier on the external
    // one, and 1 is an operator on the internal one that follows.
    EXPECT_EQ(form->EditNombreRealizador->text(), "Talleres Norte");
    form->Table3->Next();
    EXPECT_EQ(form->EditNombreRealizador->text(), "Ana");

    // A new realisation read again by the refresh: operation 20 is no longer due.
    Parte(4, F(2026, 6, 12), QStringLiteral("Preventivo"), QStringLiteral("PRENSA1"), 20, 540, QStringLiteral("Horas"));
    form->pbRefrescar->click();
    // After the refresh the row is chosen again before it is read. With the new point the next one
    // is due at 540 + 500 = 1040 hours, far above 550.
    form->Table2->Last();
    EXPECT_DOUBLE_EQ(static_cast<double>(form->Table2->FieldByName("PuntoUltimaRealizacion")->AsFloat()), 540);
    EXPECT_FALSE(form->OperacionActualVencida());
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

// Reports entered in another window while the plan stays open: coming back
// to the plan (activating its window) or refreshing it shows the use, the
// last realisation and the last date of use as they stand now.
TEST_F(PlanMantenimientoTest, ComingBackToThePlanShowsTheReportsEnteredElsewhere)
{
    PlanDeDosOperaciones();
    Uso(1, F(2026, 3, 1), QStringLiteral("PRENSA1"), QStringLiteral("Horas"), 300);
    auto* form = Abrir();
    ASSERT_TRUE(form);
    // The plan's window is kept so that it can be activated later; the assertion makes sure that
    // it is really the plan and not some other window.
    QMdiSubWindow* ventanaPlan = area->activeSubWindow();
    ASSERT_TRUE(ventanaPlan && ventanaPlan->widget() == form);
    // Moves to the last row, operation 20, and returns its use and its last point. It moves the
    // plan's current row each time it is called, whatever row was current before.
    const auto operacion20 = [form] {
        form->Table2->Last();
        return std::pair{static_cast<double>(form->Table2->FieldByName("UsoAcumulado")->AsFloat()),
                         static_cast<double>(form->Table2->FieldByName("PuntoUltimaRealizacion")->AsFloat())};
    };
    EXPECT_EQ(operacion20(), (std::pair{300.0, 0.0}));
    EXPECT_EQ(form->EditUltimoUso->text(), "01/03/2026");

    // Another program's window takes the front; reports are entered there.
    QMdiSubWindow* otra = area->addSubWindow(new QWidget);
    otra->show();
    // The plan has to lose its activation first. Activating a window that is already active
    // changes nothing, and the form would have no reason to read again.
    area->setActiveSubWindow(otra);
    Uso(2, F(2026, 6, 1), QStringLiteral("PRENSA1"), QStringLiteral("Horas"), 250);
    Parte(1, F(2026, 6, 2), QStringLiteral("Preventivo"), QStringLiteral("PRENSA1"), 20, 540, QStringLiteral("Horas"));
    area->setActiveSubWindow(ventanaPlan);
    // 300 + 250 = 550 hours of use and the point 540 of the new report, with no button pressed:
    // the activation alone made the form read them.
    EXPECT_EQ(operacion20(), (std::pair{550.0, 540.0}));
    EXPECT_EQ(form->EditUltimoUso->text(), "01/06/2026");
    EXPECT_EQ(Columna(form->Table3, "NumeroParte"), QStringList{"1"});

    // The refresh button reads them again too.
    Uso(3, F(2026, 6, 10), QStringLiteral("PRENSA1"), QStringLiteral("Horas"), 20);
    form->pbRefrescar->click();
    // The window stayed active this time, so the 20 further hours, 570 in all, can only have come
    // in through the button.
    EXPECT_EQ(operacion20(), (std::pair{570.0, 540.0}));
    EXPECT_EQ(form->EditUltimoUso->text(), "10/06/2026");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

// Two detail tables are filled in through the same keys and buttons. Which of them receives a key
// depends on the current tab and the active grid, so both are set before each Insert.
TEST_F(PlanMantenimientoTest, MaterialsOfAnOperationAndSparePartsOfTheEquipmentAreEntered)
{
    PlanDeDosOperaciones();
    // Three lines already stand under operation 20, so the first one entered by hand must get
    // number 4.
    for (int linea = 1; linea <= 3; ++linea)
        Sql(QStringLiteral("INSERT INTO PMMATER (CodigoEquipo, NumeroOperacion, Linea, CodigoArticulo, Descripcion, "
                           "CantidadNecesaria) VALUES (?, ?, ?, ?, ?, ?)"),
            {"PRENSA1", 20, linea, "FILTRO", "Filtro de aceite", 1});
    auto* form = Abrir();
    ASSERT_TRUE(form);

    // The materials tab shows the materials of the plan row current then.
    form->Table2->Last();
    form->PageControl1->setCurrentWidget(form->TabSheetMateriales);
    EXPECT_EQ(form->ClausulaWhere5, " WHERE CodigoEquipo = 'PRENSA1' AND NumeroOperacion = '20'");
    EXPECT_EQ(Columna(form->Table5, "Linea"), (QStringList{"1", "2", "3"}));
    form->SetActiveControl(form->DBGridMateriales);
    Tecla(form, Qt::Key_Insert);
    ASSERT_EQ(form->Table5->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form->Table5, "CodigoEquipo"), "PRENSA1");
    EXPECT_EQ(Valor(form->Table5, "NumeroOperacion"), "20");
    // Material lines go up by one, from 3 to 4, unlike the operations, which go up by ten.
    EXPECT_EQ(Valor(form->Table5, "Linea"), "4");
    // The operation number ties the line to its plan row and cannot be changed, while the line
    // number, proposed as 4, stays open on a new row.
    EXPECT_TRUE(form->Table5->FieldByName("NumeroOperacion")->ReadOnly);
    EXPECT_FALSE(form->Table5->FieldByName("Linea")->ReadOnly);
    Limpiar();
    Escribir(form, form->DBGridMateriales, "CodigoArticulo", "NOEXISTE");
    Celda(form, form->DBGridMateriales, "CantidadNecesaria");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el artículo!"});
    Limpiar();
    Escribir(form, form->DBGridMateriales, "CodigoArticulo", "JUNTA");
    // Choosing the quantity cell leaves the article cell, and it is this move that copies the
    // description of JUNTA checked below.
    Escribir(form, form->DBGridMateriales, "CantidadNecesaria", "2");
    EXPECT_EQ(Valor(form->Table5, "Descripcion"), "Junta tórica");
    // A row being typed keeps its tab.
    form->PageControl1->setCurrentWidget(form->TabSheetPlan);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe terminar la edición antes de cambiar de carpeta!"});
    // The notice alone is not enough: the tab must have stayed, or the unfinished row would be out
    // of sight while still open.
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheetMateriales);
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT Descripcion FROM PMMATER WHERE CodigoEquipo = ? AND NumeroOperacion = ? AND Linea = ?",
                       {"PRENSA1", 20, 4}),
              "Junta tórica");
    ASSERT_EQ(form->Table5->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form->Table5, "Linea"), "5");
    Tecla(form, Qt::Key_Escape);

    // Spare parts belong to the equipment of the header.
    Limpiar();
    form->PageControl1->setCurrentWidget(form->TabSheetRecambios);
    form->SetActiveControl(form->DBGridRecambios);
    Tecla(form, Qt::Key_Insert);
    ASSERT_EQ(form->Table4->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form->Table4, "CodigoEquipo"), "PRENSA1");
    Escribir(form, form->DBGridRecambios, "CodigoArticulo", "FILTRO");
    Escribir(form, form->DBGridRecambios, "CodigoProveedor", "7");
    // Leaves the supplier cell, having left the article cell one step before, so both the
    // description and the supplier's name must be in place.
    Celda(form, form->DBGridRecambios, "Precio");
    EXPECT_EQ(Valor(form->Table4, "Descripcion"), "Filtro de aceite");
    EXPECT_EQ(form->EditNombreProveedorRecambio->text(), "Talleres Norte");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoProveedor FROM RECAMEQ WHERE CodigoEquipo = ? AND CodigoArticulo = ?",
                       {"PRENSA1", "FILTRO"}),
              "7");
    // The same article again is warned of on leaving its cell.
    ASSERT_EQ(form->Table4->State(), TDataSetState::dsInsert);
    // Written in small letters on purpose of the comparison: "filtro" has to be recognised as the
    // saved "FILTRO", so the repeated article is found whatever its case.
    Escribir(form, form->DBGridRecambios, "CodigoArticulo", "filtro");
    Celda(form, form->DBGridRecambios, "Descripcion");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ Ya existe el registro !"});
    Tecla(form, Qt::Key_Escape);

    // Ctrl+Del deletes the line the grid shows, after the question.
    Limpiar();
    // After Escape the saved spare part is made current, so that the delete has a row to act on.
    form->Table4->First();
    Responder({"SI"});
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar el registro ?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RECAMEQ"), "0");
}

// The equipment runs A-GRUA, PRENSA1, T-TORNO by code. The arrows are followed past both ends,
// then the other ways of choosing an equipment are tried: from another form, by search, and with
// no code at all.
TEST_F(PlanMantenimientoTest, TheHeaderStepsThroughTheEquipmentAndThePreselectionNarrowsTheLists)
{
    Equipo(QStringLiteral("A-GRUA"), F(2025, 5, 1));
    Equipo(QStringLiteral("T-TORNO"), F(2026, 2, 1));
    PlanDeDosOperaciones();
    Plan(QStringLiteral("T-TORNO"), 10, QStringLiteral("ENGR"), 6, QStringLiteral("Meses"));
    auto* form = Abrir();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->EditCodigoEquipo->text(), "PRENSA1");

    // Opening looks for an equipment with a plan, but the arrows stop at each equipment, so A-GRUA
    // appears with an empty list. At either end the press gives a notice and leaves header and
    // rows as they were.
    const struct {
        bool Siguiente;
        const char* Codigo;
        const char* Mensaje;
        QStringList Plan;
    } pasos[] = {
        {true, "T-TORNO", nullptr, {"10"}},
        {true, "T-TORNO", "I:Está Vd. en el último registro", {"10"}},
        {false, "PRENSA1", nullptr, {"10", "20"}},
        {false, "A-GRUA", nullptr, {}},
        {false, "A-GRUA", "I:Está Vd. en el primer registro", {}},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.Codigo);
        Limpiar();
        (p.Siguiente ? form->pbEquipoSiguiente : form->pbEquipoAnterior)->click();
        EXPECT_EQ(Mostrados(), p.Mensaje ? QStringList{QString::fromUtf8(p.Mensaje)} : QStringList{});
        EXPECT_EQ(form->EditCodigoEquipo->text(), QLatin1String(p.Codigo));
        EXPECT_EQ(form->EditDescripcionEquipo->text(), QStringLiteral("Equipo ") + QLatin1String(p.Codigo));
        EXPECT_EQ(Columna(form->Table2, "NumeroOperacion"), p.Plan);
    }

    // Other forms open the plan of an equipment this way.
    form->EditCodigoEquipo->setText(QStringLiteral("t-torno"));
    // Leaving the field looks the equipment up and fills in the header; the preselection then
    // reads the lists. The code in small letters must find T-TORNO.
    form->EditCodigoEquipoExit(form->EditCodigoEquipo);
    form->pbPreseleccionDatosClick(form);
    EXPECT_EQ(form->EditDescripcionEquipo->text(), "Equipo T-TORNO");
    EXPECT_EQ(form->EditPrimerUso->text(), "01/02/2026");
    EXPECT_EQ(Columna(form->Table2, "CodigoEquipo"), QStringList{"T-TORNO"});

    // The search on the code shows the equipment chosen with its plan.
    QStringList pedidas;
    // The search object is owned by the test door from here on, but it writes into the local list,
    // so the list has to stay in scope for as long as searches are made.
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaPlanPrueba(QStringLiteral("PRENSA1"), pedidas));
    form->EditCodigoEquipoDblClick(form->EditCodigoEquipo);
    EXPECT_EQ(pedidas, QStringList{"EQUIPO"});
    EXPECT_EQ(form->EditCodigoEquipo->text(), "PRENSA1");
    // No preselection follows the search here: the chosen code brings its header and its rows by
    // itself.
    EXPECT_EQ(Columna(form->Table2, "NumeroOperacion"), (QStringList{"10", "20"}));

    // Without a code the preselection warns and keeps the equipment shown;
    // leaving the empty code warns too.
    form->EditCodigoEquipo->clear();
    Limpiar();
    Tecla(form, Qt::Key_F9);
    EXPECT_EQ(Mostrados(), QStringList{"A:Debe introducción un equipo para ver su plan de mantenimiento."});
    // The clause still names PRENSA1 although the field is empty, so the rows shown belong to the
    // last valid preselection.
    EXPECT_EQ(form->ClausulaWhere, " WHERE CodigoEquipo = 'PRENSA1'");
    EXPECT_EQ(Columna(form->Table2, "NumeroOperacion"), (QStringList{"10", "20"}));
    Limpiar();
    form->EditCodigoEquipoExit(form->EditCodigoEquipo);
    EXPECT_EQ(Mostrados(), QStringList{"A:El Equipo no existe!"});
    // F5 adds nothing without an equipment.
    Tecla(form, Qt::Key_F5);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
}

// The only equipment is deleted before the form opens, so there is no code to start from and no
// clause to keep. That is the difference from the case where an emptied field keeps the equipment
// shown before.
TEST_F(PlanMantenimientoTest, WithoutAnyEquipmentThePreselectionAsksBeforeShowingEveryPlan)
{
    Sql("DELETE FROM EQUIPO", {});
    auto* form = Abrir();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->EditCodigoEquipo->text().isEmpty());
    EXPECT_TRUE(form->ClausulaWhere.isEmpty());
    // The two plans are written after the opening and for codes that are not in the equipment
    // table, so they can only appear through the unrestricted preselection.
    Plan(QStringLiteral("X1"), 10, QStringLiteral("ENGR"), 3, QStringLiteral("Meses"));
    Plan(QStringLiteral("X2"), 10, QStringLiteral("ACEITE"), 500, QStringLiteral("Horas"));
    const QString pregunta = QStringLiteral("C:No ha realizado ninguna restricción de valores. ¿Desea continuar y "
                                            "presentar todos los datos disponibles?");
    Responder({"NO"});
    Tecla(form, Qt::Key_F10);
    // The warning comes first and the question second. Answering NO ends it there, and the next
    // press asks both again.
    EXPECT_EQ(Mostrados(), (QStringList{"A:Debe introducción un equipo para ver su plan de mantenimiento.", pregunta}));
    Limpiar();
    Responder({"SI"});
    Tecla(form, Qt::Key_F10);
    EXPECT_EQ(Mostrados().value(1), pregunta);
    // With the answer SI no equipment limits the list, and the rows of both plans come together.
    EXPECT_EQ(Columna(form->Table2, "CodigoEquipo"), (QStringList{"X1", "X2"}));
}

// Deletes are counted in two tables, since the materials belong to an operation and must go with
// it in the single and in the multiple delete. The buttons are pressed afterwards, when no plan
// row is left.
TEST_F(PlanMantenimientoTest, DeletesAskFirstAndTheButtonsOfUnbuiltSubsystemsSaySo)
{
    PlanDeDosOperaciones();
    Sql(QStringLiteral("INSERT INTO PMMATER (CodigoEquipo, NumeroOperacion, Linea, CodigoArticulo) "
                       "VALUES (?, ?, ?, ?)"),
        {"PRENSA1", 20, 1, "FILTRO"});
    auto* form = Abrir();
    ASSERT_TRUE(form);
    form->Table2->Last();
    Responder({"NO"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar el registro ?"});
    // The answer NO must leave the database as it was, not just the grid, so the count is taken
    // from the table itself.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMEQUIPO"), "2");
    // An operation goes with its materials.
    Responder({"SI"});
    form->pbEliminar->click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMEQUIPO"), "1");
    // The material line was written for operation 20, the one deleted; it would otherwise stay
    // behind with no operation to belong to.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMMATER"), "0");
    EXPECT_EQ(Columna(form->Table2, "NumeroOperacion"), QStringList{"10"});
    // The multiple delete takes the materials of what it deletes too.
    Sql(QStringLiteral("INSERT INTO PMMATER (CodigoEquipo, NumeroOperacion, Linea, CodigoArticulo) "
                       "VALUES (?, ?, ?, ?)"),
        {"PRENSA1", 10, 1, "JUNTA"});
    // The answers are queued for the whole run of questions the multiple delete asks, and are used
    // in this order.
    Responder({"SI", "SI", "SI", "NO"});
    form->EliminacionMultiple1->trigger();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMEQUIPO"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMMATER"), "0");

    Limpiar();
    // Four buttons and one menu entry are used but only three notices are expected: the two order
    // buttons are silent here, and the two listings and the copy each give one.
    for (QToolButton* b :
         {form->pbPedidoSubcontratacion, form->pbPedidoRecambio, form->pbImprimirPlan, form->pbImprimirRecambios})
        b->click();
    form->CopiarRegistrosaOtrasEmpresas1->trigger();
    // With no plan row and not on the spare parts, the orders ask nothing;
    // the listings are not registered by this test.
    EXPECT_EQ(Mostrados(), (QStringList{
                               "A:La opción «Listado de Documento de Plan de Mantenimiento» no está disponible "
                               "todavía.",
                               "A:La opción «Listado de la Lista de Recambios» no está disponible todavía.",
                               "I:Esta opción no está disponible actualmente",
                           }));
    // F11 does nothing on this form.
    Limpiar();
    Tecla(form, Qt::Key_F11);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

// The side buttons hand the current plan operation, and the current spare
// part, to purchasing as orders of the supplier and date the user types.
TEST_F(PlanMantenimientoTest, TheOrderButtonsMakePurchaseOrdersOfTheOperationAndTheSparePart)
{
    // This test goes the whole way with the real purchasing module and reads the orders from the
    // database, whereas the last test of the plan replaces purchasing and reads only the data
    // handed over.
    PlanDeDosOperaciones();
    Sql(QStringLiteral(
        "INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra) VALUES (7, 'FILTRO', 8.5)"));
    Sql(QStringLiteral("INSERT INTO RECAMEQ (CodigoEquipo, CodigoArticulo, Descripcion, NumeroSerie, Referencia, "
                       "CodigoProveedor) VALUES ('PRENSA1', 'FILTRO', 'Filtro de aceite', 'S-1', 'R-9', 7)"));
    // Both data modules are made for this test and deleted at its end, purchasing first and then
    // the warehouse, the reverse of their creation.
    TMDAlmacen::CrearMDAlmacen(inic.get());
    TMDCompras::CrearMDCompras(inic.get());
    // The program's orders, through the purchasing data module.
    InstalarPedidosPlanMantenimiento(nullptr);
    auto* form = Abrir();
    ASSERT_TRUE(form);
    ASSERT_EQ(Valor(form->Table2, "NumeroOperacion"), "10");

    // Operation 10 is overdue: no question about it; a supplier that does
    // not exist stops before anything is written.
    Limpiar();
    // Only two answers are needed: the go-ahead and the supplier. Operation 10 was never done, and
    // 5.5 months of use are past its 3, so the extra question about an operation not yet due is
    // not asked.
    Responder({"SI", "99"});
    form->pbPedidoSubcontratacion->click();
    EXPECT_EQ(Mostrados().last(), "A:¡ No existe el proveedor !");
    // The count proves that the supplier is checked before the order is written, so a wrong code
    // leaves no half-made order behind.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "0");

    // The print question answered "SI" opens the order printout on the new
    // order, as the program installs it.
    RegistrarListadosCompras();
    Usuario(QStringLiteral("MANT"));
    Limpiar();
    // The answers are, in order, the go-ahead, the supplier, the delivery date and the printing. A
    // question added or moved in the form would shift them all.
    Responder({"SI", "7", "20/06/2026", "SI"});
    form->pbPedidoSubcontratacion->click();
    Procesar();
    EXPECT_EQ(Mostrados().first(), "C:¿Está seguro de generar un Pedido de Compras de la línea indicada?");
    EXPECT_EQ(Mostrados().last(), "C:¿Desea imprimir ahora el documento de pedido correspondiente?");
    TfCCOMLDOC* listado = nullptr;
    // The printout opens in a window of its own, so it is looked for by class among the
    // subwindows. It stays null if none was opened.
    for (QMdiSubWindow* w : area->subWindowList())
        if (auto* l = qobject_cast<TfCCOMLDOC*>(w->widget()))
            listado = l;
    ASSERT_TRUE(listado);
    // From and to are both order 1, so the printout covers just the order made a moment ago and
    // its supplier.
    EXPECT_EQ(listado->DesdeNumeroPedido->text(), "1");
    EXPECT_EQ(listado->HastaNumeroPedido->text(), "1");
    EXPECT_EQ(listado->DesdeProveedor->text(), "7");
    listado->Cerrar();
    Procesar();
    // The registration is shared by the whole program, so the printout is unregistered once it has
    // been used.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDOC"), nullptr);
    // Back on the plan, its equipment field is its own: typed, double
    // clicked or looked up with F2, it searches the equipment and never
    // asks which table the control searches (the answer kept for it below
    // would show here as a search of the texts).
    ASSERT_EQ(modulo->SetTablaBusqueda(QStringLiteral("EditCodigoEquipo"), QStringLiteral("TEXTO")), QString());
    QStringList pedidas;
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaPlanPrueba(QStringLiteral("PRENSA1"), pedidas));
    // The printout had the front, so the focus is put back on the plan's own field before anything
    // is typed.
    form->SetActiveControl(form->EditCodigoEquipo);
    QCoreApplication::processEvents();
    Limpiar();
    // With the whole text selected the first key replaces it, so the result is exactly what is
    // typed below.
    form->EditCodigoEquipo->selectAll();
    // Each character becomes its key code: P is 15 places after A, and 1 is one after the key 0.
    // The sum is valid for capital letters and digits only, which is all this code contains.
    for (const QChar c : QStringLiteral("PRENSA1"))
        Tecla(form, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.unicode() - u'A'), Qt::NoModifier,
              QString(c));
    EXPECT_EQ(form->EditCodigoEquipo->text(), "PRENSA1");
    QTest::mouseDClick(form->EditCodigoEquipo, Qt::LeftButton);
    Procesar();
    Tecla(form, Qt::Key_F2);
    Procesar();
    // One search came from the double click and one from F2, both on EQUIPO. Typing the code made
    // none.
    EXPECT_EQ(pedidas, (QStringList{"EQUIPO", "EQUIPO"}));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // The failed attempt with supplier 99 used up no number: the first order written is number 1,
    // pending, with the name taken from the supplier.
    EXPECT_EQ(Consulta("SELECT NumeroPedido, CodigoProveedor, Nombre, Estado FROM PEDIDOC"),
              "1|7|Talleres Norte|Pendiente");
    EXPECT_EQ(Consulta("SELECT Linea, Descripcion, Cantidad, Estado FROM LPEDIDOC"), "1|Operación ENGR|1|Pendiente");
    // Only the date is compared, as the column may carry a time of day as well.
    EXPECT_EQ(MDCompras->Conexion()->Scalar("SELECT FechaEntrega FROM LPEDIDOC").toDateTime().date(),
              QDate(2026, 6, 20));

    // The spare part, on its tab: its article and the supplier's price.
    form->PageControl1->setCurrentIndex(3);
    Limpiar();
    Responder({"SI", "", "", "NO"});
    form->pbPedidoRecambio->click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "1") << "an empty supplier orders from the article's";
    Limpiar();
    // This time the supplier is given, the date is left blank and the printing is declined, so the
    // order is written and no printout opens.
    Responder({"SI", "7", "", "NO"});
    form->pbPedidoRecambio->click();
    // The second order takes number 2. Its line carries the article's code and description, where
    // the one for the operation had a text only.
    EXPECT_EQ(Consulta("SELECT NumeroPedido, CodigoArticulo, Descripcion, Cantidad, Estado FROM LPEDIDOC "
                       "WHERE NumeroPedido = 2"),
              "2|FILTRO|Filtro de aceite|1|Pendiente");
    // The price 8.5 is the one stored for supplier 7 and article FILTRO at the top of the test;
    // nobody typed it.
    EXPECT_DOUBLE_EQ(MDCompras->Conexion()->Scalar("SELECT Precio FROM LPEDIDOC WHERE NumeroPedido = 2").toDouble(),
                     8.5);
    delete MDCompras;
    delete MDAlmacen;
}

// The user is stored with the plan's title among the read-only programs. The form must still open
// and show its rows, but neither F5 nor typing in a cell may take the table out of browse state.
TEST_F(PlanMantenimientoTest, AReadOnlyUserOfThePlanProgramCannotChangeIt)
{
    PlanDeDosOperaciones();
    // Creating the table can fail because it is already there, so an existing table is accepted as
    // well; what matters is that the user can be written next.
    ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("USUARIO"), QStringLiteral("DatabaseGeneral"), QString(), 0)
                || Existe(QStringLiteral("GENERAL"), QStringLiteral("USUARIO")));
    // The call reports a failure as a text that begins with "Error" and does not throw, so the
    // start of the result is what has to be checked.
    ASSERT_FALSE(modulo
                     ->EjecutarSentenciaSQLParametros(
                         "INSERT INTO USUARIO (Codigo, Nombre, ProgramasSoloLectura) VALUES (?, ?, ?)",
                         QStringLiteral("DatabaseGeneral"), QString(),
                         {"LECTOR", "Lector", "Plan de Mantenimiento Preventivo"})
                     .startsWith(QLatin1String("Error")));
    TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("LECTOR"));
    auto* form = Abrir();
    // The current user is shared by the whole program, so it is reset as soon as the form is open,
    // before any assertion can end the test. The checks below still find the form read only, so
    // the rights it was opened with continue to hold.
    TModuloDatos::SetCodigoUsuarioActual(QString());
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->Table2->CanModify());
    Tecla(form, Qt::Key_F5);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    Celda(form, form->DBGridPlan, "Descripcion");
    Tecla(form, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMEQUIPO"), "2");
}

// The orders of the plan: every question and prompt, then the order's
// data handed to purchasing (here a recording stand-in).
TEST_F(PlanMantenimientoTest, OrdersAskTheirQuestionsAndHandOverTheOrderData)
{
    PlanDeDosOperaciones();
    Sql(QStringLiteral("INSERT INTO RECAMEQ (CodigoEquipo, CodigoArticulo, Descripcion, NumeroSerie, Referencia, "
                       "CodigoProveedor) VALUES (?, ?, ?, ?, ?, ?)"),
        {"PRENSA1", "FILTRO", "Filtro de aceite", "S-1", "R-9", 7});
    QStringList pedidos;
    // Notes the order data as handed over and writes nothing to the database. It answers 0 for the
    // order number, and printing does nothing, so the tests of the questions need no answer about
    // a printout.
    struct TPedidosGrabados : IPedidosPlanMantenimiento {
        explicit TPedidosGrabados(QStringList& Pedidos) : pedidos(Pedidos) { }
        int GeneraPedidoCompras(const QString& Datos) override
        {
            pedidos << Datos;
            return 0;
        }
        void ImprimirPedido(int) override { }
        QStringList& pedidos;
    };
    // The recorder is handed over with its ownership but keeps a reference to the local list, so
    // it is uninstalled at the end of the test, while the list still exists.
    InstalarPedidosPlanMantenimiento(std::make_unique<TPedidosGrabados>(pedidos));
    auto* form = Abrir();
    ASSERT_TRUE(form);
    form->EditCodigoEquipo->setText("PRENSA1");
    form->EditCodigoEquipoExit(form->EditCodigoEquipo);
    form->PageControl1->setCurrentWidget(form->TabSheetPlan);
    // The current row decides which operation is ordered, so operation 20 is chosen explicitly
    // instead of relying on the row the form opened on.
    ASSERT_TRUE(form->Table2->Locate("NumeroOperacion", 20));
    // Operation 20 (500 hours, no use) is not due; its supplier is the plan's.
    Responder({"SI", "SI", "7", "20/07/2026"});
    Limpiar();
    form->pbPedidoSubcontratacion->click();
    QStringList mostrados = Mostrados();
    // The positions below are read with at(), which must not be used beyond the end of the list;
    // this stops the test first and prints what was shown.
    ASSERT_GE(mostrados.size(), 4) << Lista(mostrados);
    // With no use reported, 0 of 500 hours have passed, so one more question comes before the
    // usual one. It pushes supplier and date to the third and fourth place.
    EXPECT_EQ(mostrados.at(0), "C:¿La operacion Cambio de aceite no esta vencida. ¿Desea continuar?");
    EXPECT_TRUE(mostrados.at(2).contains("Introduzca el Código Proveedor: ")) << Lista(mostrados);
    EXPECT_TRUE(mostrados.at(3).contains("Introduzca la Fecha Prevista de Entrega: ")) << Lista(mostrados);
    ASSERT_EQ(pedidos.size(), 1);
    // The order travels as one text of name=value lines. The number 0 goes out with a new order,
    // and the longer description joins the equipment's code, its name and the operation number.
    EXPECT_EQ(pedidos.first(), "NumeroPedido=0\r\nCodigoProveedor=7\r\nDescripcion=Cambio de aceite\r\n"
                               "DescripcionAmpliada=Equipo:PRENSA1-Equipo PRENSA1   Op:20\r\nCantidad=1\r\n"
                               "FechaEntrega=20/07/2026");

    // A supplier that does not exist stops the order.
    Responder({"SI", "SI", "99"});
    Limpiar();
    form->pbPedidoSubcontratacion->click();
    EXPECT_TRUE(Mostrados().contains("A:¡ No existe el proveedor !")) << Lista(Mostrados());
    // Still one: the order is refused before purchasing is called at all.
    EXPECT_EQ(pedidos.size(), 1);

    // A spare part: seven lines.
    form->PageControl1->setCurrentWidget(form->TabSheetRecambios);
    // A spare part has no due date to be questioned, so the first answer is the go-ahead, followed
    // by the supplier and a blank delivery date.
    Responder({"SI", "7", ""});
    form->pbPedidoRecambio->click();
    ASSERT_EQ(pedidos.size(), 2);
    // One line more than for an operation, the article code. The longer description is made of
    // serial number and reference, and the blank date is still sent, as a name with nothing after
    // it.
    EXPECT_EQ(pedidos.last(), "NumeroPedido=0\r\nCodigoProveedor=7\r\nCodigoArticulo=FILTRO\r\n"
                              "Descripcion=Filtro de aceite\r\nDescripcionAmpliada=NºSerie: S-1 Ref: R-9\r\n"
                              "Cantidad=1\r\nFechaEntrega=");
    // Puts the program's own orders back and ends the recorder's hold on the local list.
    InstalarPedidosPlanMantenimiento(nullptr);
}

} // namespace
