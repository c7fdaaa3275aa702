// The maintenance board as the user drives it: opened from the launcher
// empty, built with F9, its week titles across the year end, the cell
// detail in words, the period window moved back and forth (week 53
// included), the range checks, and the forms it opens for the row or the
// cell, each after the rights check under the menu's title.
#include "maintenance/TfMANTPIZA.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/maintenance/PizarraFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/MemDataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace {

using fw::db::TColumnKind;

// What the board opens, as far as the board deals with it: the equipment
// edit and the two handlers of the plan, the query "Table1" of the report
// forms and the notice table "Table1".
class TDestinoPizarraPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    // The child widgets carry object names and the two handlers are invokable, so they can be
    // reached through Qt's meta-object system without the caller knowing this class. Both children
    // are parented to the form and are destroyed with it.
    TDestinoPizarraPrueba()
    {
        EditCodigoEquipo = new QLineEdit(this);
        EditCodigoEquipo->setObjectName("EditCodigoEquipo");
        Table1 = new fw::dataset::TMemDataSet(this);
        Table1->setObjectName("Table1");
        Table1->AddFieldDef("NumeroAveria", TColumnKind::Integer);
        Table1->AddFieldDef("CodigoEquipo", TColumnKind::Text, 30);
        // Notice 10 is not among these rows although the board shows a mark A:10. Opening that
        // notice therefore finds no row, which is the case used further down to see the form close
        // again.
        Table1->SetFilas({{7, "EQ-A"}, {11, "EQ-Z"}});
        Table1->Open();
    }
    // Each handler notes its own name and the code in the edit at that moment, so one list proves
    // both the order of the calls and that the code was written before the first of them.
    Q_INVOKABLE void EditCodigoEquipoExit(QObject*) { Llamadas << "Exit:" + EditCodigoEquipo->text(); }
    Q_INVOKABLE void pbPreseleccionDatosClick(QObject*) { Llamadas << "Preseleccion:" + EditCodigoEquipo->text(); }
    QLineEdit* EditCodigoEquipo;
    fw::dataset::TMemDataSet* Table1;
    QStringList Llamadas;
};

class TfMANTPIZATest : public ProgramasEnAreaTest<PizarraTest> {
protected:
    // A skip raised in the base SetUp only returns from that function, so it has to be asked for
    // here; otherwise the area and the registration would be set up for a test that will not run.
    void SetUp() override
    {
        PizarraTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        RegistrarPizarraMantenimiento();
    }
    void TearDown() override
    {
        // The windows are closed while the base fixture still stands, since its own TearDown runs
        // straight after.
        CerrarArea({"TfMANTPIZA", "TfMANTPMAN", "TfMANTPAOP", "TfMANTPAUS", "TfMANTAVER"});
        PizarraTest::TearDown();
    }

    // The form comes back through the reference argument and stays null if the call sets nothing,
    // so callers assert on the result. Pending events are run before returning, which lets the
    // opening finish.
    QWidget* Abrir(const char* Clase, const char* Nombre)
    {
        QWidget* form = nullptr;
        modulo->LlamarPrograma(QLatin1String(Clase), form, QLatin1String(Nombre), QString());
        QCoreApplication::processEvents();
        return form;
    }
    TfMANTPIZA* AbrirPizarra() { return qobject_cast<TfMANTPIZA*>(Abrir("TfMANTPIZA", "fMANTPIZA")); }
    // Looks a form up by object name among the subwindows that are not hidden. A window that was
    // closed but still waits for its deletion does not count as open, so a null result can serve
    // as proof of closing.
    QWidget* Abierto(const QString& Nombre) const
    {
        for (QMdiSubWindow* s : area->subWindowList())
            if (!s->isHidden() && s->widget() && s->widget()->objectName() == Nombre)
                return s->widget();
        return nullptr;
    }

    // Only the texts are returned, in the order shown and without the kind of message. The list
    // grows until it is cleared, so a test that checks one step clears it first.
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }

    // The rows of the board: equipment, type and the cells asked for.
    static QStringList Filas(TfMANTPIZA* F, const QList<int>& Periodos)
    {
        QStringList r;
        // The callback returns true to go on to the next row. With no periods asked for, a row is
        // just "EQ-A/Correctivo", which suits counting; with {30} it becomes
        // "EQ-A/Correctivo|A:10;R:3", and an empty cell leaves a bare bar.
        F->TablaPizarra->RecorrerFilas([&] {
            QString fila = F->TablaPizarra->FieldByName("CodigoEquipo")->AsString() + u'/'
                           + F->TablaPizarra->FieldByName("TipoMantenimiento")->AsString();
            for (int p : Periodos)
                fila += u'|' + F->TablaPizarra->FieldByName("Periodo" + QString::number(p))->AsString();
            r << fila;
            return true;
        });
        return r;
    }
    // Columns 0 to 2 describe the equipment and column 3 is "Anterior", so period n has its title
    // in column 3 + n: column 4 is period 1 and column 33 is period 30.
    static QString Titulo(TfMANTPIZA* F, int Columna)
    {
        return F->DBGrid1->model()->headerData(Columna, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // Clicks a cell of the board: the row of that equipment and type, the
    // column of that period (0: "Anterior").
    static void Clic(TfMANTPIZA* F, const QString& Equipo, const QString& Tipo, int Periodo)
    {
        // A failed assertion here leaves only this helper, not the test that called it: the
        // failure is recorded and the caller goes on with the cell chosen before.
        ASSERT_TRUE(F->TablaPizarra->Locate("CodigoEquipo;TipoMantenimiento", QVariantList{Equipo, Tipo}));
        // Locate moves the table's row; pending events are run before the grid is asked for its
        // current row, because the index below is built on it.
        QCoreApplication::processEvents();
        F->DBGrid1->setCurrentIndex(F->DBGrid1->model()->index(F->DBGrid1->FilaActual(), 3 + Periodo));
        // Choosing a current index does not make the view emit a click, so the click handler is
        // called directly once the cell is current.
        F->DBGrid1CellClick(F->DBGrid1);
    }
    // Blank lines are dropped, so a position in the result counts only lines with text: 0 is the
    // equipment, 1 its description, 2 the period and the marks start at 3.
    static QStringList Detalle(TfMANTPIZA* F) { return F->MemoDetalle->toPlainText().split(u'\n', Qt::SkipEmptyParts); }
};

// The form is checked twice: as it opens, with its titles ready but no rows, and after F9. The
// later unticking needs no F9, because a click on either type box rebuilds the board at once or is
// refused.
TEST_F(TfMANTPIZATest, OpensEmptyOnTodayAndAYearThenF9BuildsTheBoard)
{
    Escenario();
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), "Pizarra de Mantenimiento de Equipos");
    EXPECT_EQ(f->EditDesdeFecha->text(), "15/06/2026");
    EXPECT_EQ(f->EditHastaFecha->text(), "15/06/2027");
    EXPECT_TRUE(f->PorSemanas->isChecked());
    EXPECT_TRUE(f->Preventivo->isChecked() && f->Correctivo->isChecked());
    EXPECT_FALSE(f->MostrarOperacionesDiarias->isChecked());
    ASSERT_TRUE(f->TablaPizarra->Active());
    EXPECT_TRUE(f->TablaPizarra->IsEmpty());
    EXPECT_EQ(Titulo(f, 3), "Anterior");
    // 15 June 2026 is the Monday of week 25, so period 1 is week 25. Column 32 is period 29, that
    // is 25 + 28 = week 53, starting on 28 December; the next column starts on 4 January 2027 and
    // counts from 1 again.
    EXPECT_EQ(Titulo(f, 4), "S.25 (Jun 26)");
    EXPECT_EQ(Titulo(f, 32), "S.53 (Dic 26)");
    EXPECT_EQ(Titulo(f, 33), "S.1 (Ene 27)");

    f->PulsarTecla(Qt::Key_F9);
    QCoreApplication::processEvents();
    // The nine P:10 marks of "Anterior" follow from a weekly task last done on 6 April 2026: it
    // falls due each Monday from 13 April to 8 June, nine times before the board starts. The one
    // of 15 June is already in period 1. Rows are ordered by equipment and then type.
    EXPECT_EQ(
        Filas(f, {0, 1, 3, 30}),
        QStringList({"EQ-A/Correctivo|A:7|||A:10;R:3",
                     "EQ-A/Preventivo|" + Repetida("P:10", 9) + ";P:20|P:10;R:2|P:10;P:20|P:10;P:20",
                     "EQ-B/Correctivo||||", "EQ-B/Preventivo||||", "EQ-Z/Correctivo|||A:11|", "EQ-Z/Preventivo||||"}));
    // Puts a ceiling on the statements of the whole build. Six rows over dozens of periods would
    // pass 12 at once if each cell ran its own query, so data for the board has to be read in
    // bulk.
    EXPECT_LE(f->SentenciasUltimaConstruccion(), 12);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();

    // Only corrective rows once "Preventivo" is unticked; none of both is
    // refused and leaves the board as it was.
    f->Preventivo->click();
    // The three preventive rows are gone without a further key press, and the corrective marks of
    // period 30 are the same as in the full board.
    EXPECT_EQ(Filas(f, {30}), QStringList({"EQ-A/Correctivo|A:10;R:3", "EQ-B/Correctivo|", "EQ-Z/Correctivo|"}));
    f->Correctivo->click();
    EXPECT_EQ(Mostrados(), QStringList{"¡Debe seleccionar al menos un tipo!"});
    EXPECT_EQ(Filas(f, {}).size(), 3);
}

// The equipment, its description and the type stay at the left edge while
// the user scrolls to the later periods; a double click there is the board's.
TEST_F(TfMANTPIZATest, EquipmentColumnsStayInViewWhileThePeriodsScroll)
{
    Escenario();
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    f->PulsarTecla(Qt::Key_F9);
    QCoreApplication::processEvents();
    QTableView* fijas = f->DBGrid1->VistaColumnasFijas();
    ASSERT_NE(fijas, nullptr);
    EXPECT_EQ(f->DBGrid1->ColumnasFijas(), 3);
    EXPECT_TRUE(fijas->isVisible());
    // Columns hidden in the fixed view are skipped, so the titles collected are the ones the user
    // really sees there.
    QStringList titulos;
    for (int c = 0; c < fijas->model()->columnCount(); ++c)
        if (!fijas->isColumnHidden(c))
            titulos << fijas->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"Equipo", "Descripción Equipo", "Tipo"}));

    f->DBGrid1->horizontalScrollBar()->setValue(f->DBGrid1->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // The position is relative to the main grid's viewport. A negative one means that its own
    // "Tipo" column has moved out to the left, so what is read next can only come from the fixed
    // view.
    EXPECT_LT(f->DBGrid1->columnViewportPosition(2), 0); // scrolled away under the fixed view
    // A point three pixels inside the top left corner falls in the first visible cell, which must
    // still be the equipment of the first row after scrolling to the far end.
    const QModelIndex primera = fijas->indexAt(QPoint(3, 3));
    EXPECT_EQ(primera.column(), 0);
    EXPECT_EQ(fijas->model()->data(primera).toString(), "EQ-A");
    const QModelIndex tipo = fijas->model()->index(primera.row(), 2);
    EXPECT_EQ(fijas->model()->data(tipo).toString(), "Correctivo");
    // The right edge of the type cell has to fit in the fixed view's width, otherwise the third
    // column would be cut off although it is not hidden.
    EXPECT_LE(fijas->visualRect(tipo).right(), fijas->width());
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
}

// The clicks build on one another, because the notice remembered in LaAveria is carried from one
// click to the next. Changing their order changes what the checks of that field should expect.
TEST_F(TfMANTPIZATest, ACellClickTellsItsMarksInWords)
{
    Escenario();
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    f->EditDesdeEquipo->setText("EQ-A");
    f->EditHastaEquipo->setText("EQ-A");
    f->pbAplicar->click();

    // Period 30 is the week of 4 January 2027 and its cell holds A:10;R:3. The detail gives one
    // line for each mark in that order, after the lines for the equipment and the week.
    Clic(f, "EQ-A", "Correctivo", 30);
    EXPECT_EQ(Detalle(f),
              QStringList({"C.Equipo..........: EQ-A", "Descripción.......: Equipo EQ-A",
                           "Semana 1..........: del 04/01/2027 al 10/01/2027", "Avería. ..........: 10-Fuga de aceite",
                           "Parte Trabajo.....: 3-Cambio de junta"}));
    EXPECT_EQ(f->LaAveria, "10");

    // The task is weekly and was last done at 13 weeks of use, so it is due from 14 on; at 23
    // weeks it is well past that. The ten weeks between 13 and 23 are those from 6 April to 15
    // June.
    Clic(f, "EQ-A", "Preventivo", 1);
    EXPECT_EQ(Detalle(f),
              QStringList({"C.Equipo..........: EQ-A", "Descripción.......: Equipo EQ-A",
                           "Semana 25.........: del 15/06/2026 al 21/06/2026",
                           "Tarea Preventiva 1: 10-OP10-Operación OP10 Cada: 1 Semanas.  Última vez: 06/04/2026 con: "
                           "13 Semanas y lleva: 23 Semanas de uso acumulado",
                           "Parte Trabajo.....: 2-Revisión semestral"}));
    // A cell that has marks but no notice clears the remembered one. This differs from an empty
    // cell, which leaves it alone, as the click on period 2 shows.
    EXPECT_EQ(f->LaAveria, "");

    // Period 0 has no first and last day of its own, so its line names only the start of the
    // board, before which its marks lie.
    Clic(f, "EQ-A", "Correctivo", 0);
    EXPECT_EQ(Detalle(f), QStringList({"C.Equipo..........: EQ-A", "Descripción.......: Equipo EQ-A",
                                       "Anterior al.......: 15/06/2026", "Avería. ..........: 7-Ruido en motor"}));
    EXPECT_EQ(f->LaAveria, "7");

    // An empty cell clears the detail and keeps the notice.
    Clic(f, "EQ-A", "Correctivo", 2);
    EXPECT_EQ(f->MemoDetalle->toPlainText(), "");
    EXPECT_EQ(f->LaAveria, "7");

    // By days the period line names the day.
    f->PorDias->click();
    // By days, period 3 is two days after the start: 15 June plus 2 is 17 June. The same number
    // meant the week of 29 June a moment ago.
    Clic(f, "EQ-A", "Preventivo", 3);
    // value() gives an empty text when the detail has too few lines, so a short detail shows up as
    // a failed comparison instead of an index out of range.
    EXPECT_EQ(Detalle(f).value(2), "Día...............: 17/06/2026");
    EXPECT_EQ(Detalle(f).value(3), "Parte Trabajo.....: 2-Revisión semestral");
}

// Each press moves the start and rebuilds the board without F9. The step is seven days or one day
// depending on the chosen mode, and the year end is crossed in both modes, since weeks and
// calendar years do not end together.
TEST_F(TfMANTPIZATest, ThePeriodWindowMovesByWeeksOrDaysAndWeek53NeverGoesBackAYear)
{
    Escenario();
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    f->pbSiguiente_Periodo->click();
    EXPECT_EQ(f->EditDesdeFecha->text(), "22/06/2026");
    EXPECT_EQ(f->EditHastaFecha->text(), "22/06/2027");
    // With the start one week later, the P:10 of 15 June has passed into "Anterior", which grows
    // from nine marks to ten. Row 1 is the preventive one, as "Correctivo" sorts first.
    EXPECT_EQ(Filas(f, {0, 1}).at(1), "EQ-A/Preventivo|" + Repetida("P:10", 10) + ";P:20|P:10");
    f->pbAnterior_Periodo->click();
    EXPECT_EQ(f->EditDesdeFecha->text(), "15/06/2026");
    EXPECT_EQ(Filas(f, {1}).at(1), "EQ-A/Preventivo|P:10;R:2");

    f->PorDias->click();
    f->pbSiguiente_Periodo->click();
    EXPECT_EQ(f->EditDesdeFecha->text(), "16/06/2026");
    EXPECT_EQ(f->EditHastaFecha->text(), "16/06/2027");
    EXPECT_EQ(Titulo(f, 4), "16/06/2026");
    // Column 56 is period 53, so its day is 16 June plus 52 days: 14 days reach 30 June, 31 more
    // the end of July, and the last 7 give 7 August.
    EXPECT_EQ(Titulo(f, 56), "07/08/2026");
    // By days a date of week 53 stays where it is.
    f->EditDesdeFecha->setText("31/12/2020");
    f->EditHastaFecha->setText("31/12/2021");
    f->pbSiguiente_Periodo->click();
    // 31 December 2020 lies in week 53 of 2020. In day mode that must not matter: the step is a
    // plain day, and the start is not pulled to a Monday.
    EXPECT_EQ(f->EditDesdeFecha->text(), "01/01/2021");

    // By weeks: into week 53 of 2026 and out, forth and back.
    f->PorSemanas->setChecked(true);
    // Only the start is typed again, so the end date left by the daily step is now earlier than
    // it. The move must still raise no range notice, which the last check of the test covers.
    f->EditDesdeFecha->setText("21/12/2026");
    f->pbSiguiente_Periodo->click();
    EXPECT_EQ(f->EditDesdeFecha->text(), "28/12/2026");
    EXPECT_EQ(Titulo(f, 4), "S.53 (Dic 26)");
    f->pbSiguiente_Periodo->click();
    EXPECT_EQ(f->EditDesdeFecha->text(), "04/01/2027");
    EXPECT_EQ(Titulo(f, 4), "S.1 (Ene 27)");
    f->pbAnterior_Periodo->click();
    EXPECT_EQ(f->EditDesdeFecha->text(), "28/12/2026");
    // The first days of January in week 53 of the year before go to week 1.
    f->EditDesdeFecha->setText("01/01/2021");
    f->EditHastaFecha->setText("01/06/2021");
    f->PulsarTecla(Qt::Key_F9);
    // 1 January 2021 is a Friday that belongs to week 53 of 2020. Read with its own year it would
    // name a week almost a year away, so the build moves the field itself on to Monday 4 January,
    // week 1.
    EXPECT_EQ(f->EditDesdeFecha->text(), "04/01/2021");
    EXPECT_EQ(Titulo(f, 4), "S.1 (Ene 21)");
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
}

// Whether a build took place is read from the row count. The board starts with six rows, three
// equipments by two types, and each case asks for a range that would leave only the two rows of
// EQ-A.
TEST_F(TfMANTPIZATest, AWrongRangeIsRefusedAndTheOldBoardStays)
{
    Escenario();
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    f->pbAplicar->click();
    ASSERT_EQ(Filas(f, {}).size(), 6);
    // The limits are met from both sides. From 1 January 2026, 2 January 2027 is 366 days away and
    // accepted, while 3 January is 367 and refused. Equal dates are accepted. 1890 is a real date
    // but is still refused as incorrect.
    const struct {
        const char* Desde;
        const char* Hasta;
        const char* Aviso;
    } casos[] = {
        {"32/01/2026", "01/02/2026", "¡La fecha de Desde Fecha es incorrecta! Repita por favor."},
        {"01/01/1890", "01/02/1890", "¡La fecha de Desde Fecha es incorrecta! Repita por favor."},
        {"01/01/2026", "", "¡La fecha de Hasta Fecha es incorrecta! Repita por favor."},
        {"02/01/2026", "01/01/2026", "¡La Fecha Hasta tiene que ser mayor que la Fecha Desde!"},
        {"01/01/2026", "03/01/2027", "¡El periodo no puede superar un año!"},
        {"01/01/2026", "02/01/2027", ""},
        {"01/01/2026", "01/01/2026", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Desde + std::string(" ") + c.Hasta);
        Limpiar();
        f->EditDesdeEquipo->setText(QString());
        f->EditHastaEquipo->setText("EQ-A");
        f->EditDesdeFecha->setText(c.Desde);
        f->EditHastaFecha->setText(c.Hasta);
        f->pbAplicar->click();
        // A refusal must give exactly one notice and keep the six rows; an accepted case must give
        // none and drop to two.
        if (*c.Aviso) {
            EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Aviso)});
            EXPECT_EQ(Filas(f, {}).size(), 6);
        } else {
            EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
            EXPECT_EQ(Filas(f, {}).size(), 2);
        }
        // Back to the whole range for the next case.
        f->EditHastaEquipo->setText("zzzz");
        f->EditDesdeFecha->setText("15/06/2026");
        f->EditHastaFecha->setText("15/06/2027");
        // Rebuilds the six rows before the next case. Without it a refused range would find the
        // two rows of the case before, and the count would no longer tell an old board from a new
        // one.
        f->pbAplicar->click();
    }
}

// The filter is taken from the chosen cell, so the row is located first and column 0, the
// equipment, made current. The later change to days rebuilds the rows, and the filter has to hold
// on the new ones.
TEST_F(TfMANTPIZATest, AValueFilterSurvivesTheRebuildsUntilCancelled)
{
    Escenario();
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    f->pbAplicar->click();
    ASSERT_TRUE(f->TablaPizarra->Locate("CodigoEquipo;TipoMantenimiento", QVariantList{"EQ-Z", "Correctivo"}));
    QCoreApplication::processEvents();
    f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(f->DBGrid1->FilaActual(), 0));
    // The answer is queued before the action is triggered, because the prompt is answered during
    // the call.
    fw::ui::TMessageService::Instance().PresetAnswers({"EQ-Z"});
    f->FiltrarRegistrosporValorIgualA->trigger();
    EXPECT_EQ(Filas(f, {3}), QStringList({"EQ-Z/Correctivo|A:11", "EQ-Z/Preventivo|"}));
    f->PorDias->click();
    // Notice 11 shows in the week of 29 June, period 3, and by days in period 17, which is 15 June
    // plus 16 days: 1 July. Both refer to the same day.
    EXPECT_EQ(Filas(f, {17}), QStringList({"EQ-Z/Correctivo|A:11", "EQ-Z/Preventivo|"}));
    f->CancelarFiltros1->trigger();
    EXPECT_EQ(Filas(f, {}).size(), 6);
}

// The four target classes are replaced by the small form above, so what the board hands over can
// be read from it. Message texts are cleared between steps, and the notice form is opened last
// because one of its two openings must close it.
TEST_F(TfMANTPIZATest, ButtonsOpenTheRowsFormsUnderTheMenuTitles)
{
    Escenario();
    for (const char* clase : {"TfMANTPMAN", "TfMANTPAOP", "TfMANTPAUS", "TfMANTAVER"})
        TModuloDatos::RegistrarClaseFormulario(clase, [] { return new TDestinoPizarraPrueba(); });
    Usuario("JEFE", QString());
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    f->EditDesdeEquipo->setText("EQ-A");
    f->EditHastaEquipo->setText("EQ-A");
    f->pbAplicar->click();

    // No notice shown yet.
    f->pbAccederA4_AvisoAveria->click();
    EXPECT_EQ(Mostrados(), QStringList{"No existe averia"});
    Limpiar();

    // The plan of the row's equipment, shown as the plan expects.
    Clic(f, "EQ-A", "Preventivo", 1);
    f->pbAccederA_PlanMantenimiento->click();
    auto* plan = qobject_cast<TDestinoPizarraPrueba*>(Abierto("fMANTPMAN"));
    ASSERT_TRUE(plan);
    // The order matters: leaving the code field comes first and the preselection second, both with
    // the code already in place. The plan's own test opens it by the same two calls.
    EXPECT_EQ(plan->Llamadas, QStringList({"Exit:EQ-A", "Preseleccion:EQ-A"}));

    // The operation and the usage reports, filtered on the equipment.
    f->pbAccederA2_PartesOperaciones->click();
    auto* partes = qobject_cast<TDestinoPizarraPrueba*>(Abierto("fMANTPAOP"));
    ASSERT_TRUE(partes);
    EXPECT_EQ(partes->Table1->Filter(), "CodigoEquipo = 'EQ-A'");
    // A filter text alone does not narrow a data set; it has to be switched on too, so both are
    // checked on each report form.
    EXPECT_TRUE(partes->Table1->Filtered());
    f->pbAccederA3_PartesUso->click();
    auto* usos = qobject_cast<TDestinoPizarraPrueba*>(Abierto("fMANTPAUS"));
    ASSERT_TRUE(usos);
    EXPECT_EQ(usos->Table1->Filter(), "CodigoEquipo = 'EQ-A'");
    EXPECT_TRUE(usos->Table1->Filtered());
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    Limpiar();

    // The notice of the cell: on its row; one no longer there closes its form.
    Clic(f, "EQ-A", "Correctivo", 0);
    // On a corrective cell with a notice the double click leads to the notice form, whereas on a
    // preventive cell it leads to the plan.
    f->DBGrid1DblClick(f->DBGrid1);
    auto* aviso = qobject_cast<TDestinoPizarraPrueba*>(Abierto("fMANTAVER"));
    ASSERT_TRUE(aviso);
    EXPECT_EQ(aviso->Table1->FieldByName("NumeroAveria")->AsInteger(), 7);
    Clic(f, "EQ-A", "Correctivo", 30);
    EXPECT_EQ(f->LaAveria, "10");
    f->pbAccederA4_AvisoAveria->click();
    // Lets a close that was only queued take place before the form is looked for.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Abierto("fMANTAVER"));
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();

    // The printed board: the listing is created on the board's preselection,
    // which is not left behind for a later opening.
    TPreseleccionListadoPizarra dada;
    // The factory runs while the listing is being created, so the copy it takes is what the
    // listing's own constructor would find. It holds a reference to a local variable and must be
    // unregistered before the test ends.
    TModuloDatos::RegistrarClaseFormulario("TfMANTLPIZ", [&dada] {
        dada = PreseleccionListadoPizarra();
        return new TDestinoPizarraPrueba();
    });
    f->pbImprimir_PizarraMantenimiento->click();
    // Takes the factory away, which ends its hold on the local variable and at the same time sets
    // up the second press, where no listing is available.
    TModuloDatos::RegistrarClaseFormulario("TfMANTLPIZ", nullptr);
    EXPECT_EQ(dada.DesdeEquipoInicial, "EQ-A");
    EXPECT_EQ(dada.HastaEquipoInicial, "EQ-A");
    EXPECT_EQ(dada.DesdeFechaInicial, F(2026, 6, 15));
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_TRUE(PreseleccionListadoPizarra().DesdeEquipoInicial.isEmpty());
    // Without the listing the user is told so, and nothing waits either.
    f->pbImprimir_PizarraMantenimiento->click();
    EXPECT_EQ(Mostrados(), QStringList{"La opción «Listado de Pizarra de Mantenimiento» no está disponible todavía."});
    // The preselection is emptied on the failing path as well. If it stayed, the next listing
    // opened from elsewhere would start with this board's range.
    EXPECT_TRUE(PreseleccionListadoPizarra().DesdeEquipoInicial.isEmpty());
    EXPECT_FALSE(PreseleccionListadoPizarra().DesdeFechaInicial.isValid());
}

TEST_F(TfMANTPIZATest, AUserWithoutRightsToAProgramOpensNothingFromTheBoard)
{
    Escenario();
    // The plan is registered here on purpose of the check: if it still does not open, the cause is
    // the user's rights and not an unknown class.
    TModuloDatos::RegistrarClaseFormulario("TfMANTPMAN", [] { return new TDestinoPizarraPrueba(); });
    Usuario("TECNICO", "Plan de Mantenimiento Preventivo");
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    f->pbAplicar->click();
    Clic(f, "EQ-A", "Preventivo", 1);
    Limpiar();
    f->DBGrid1DblClick(f->DBGrid1);
    // The refusal names the program by its menu title, which is also the text the user's rights
    // are stored under in this test.
    EXPECT_EQ(Mostrados(), QStringList{"Vd. no tiene acceso al programa Plan de Mantenimiento Preventivo"});
    EXPECT_FALSE(Abierto("fMANTPMAN"));
}

// "Grupos de Análisis..." opens the range dialog on the equipment's
// categories, refuses a range the wrong way round, and the board then holds
// only the equipment in range.
TEST_F(TfMANTPIZATest, TheAnalysisGroupRangesNarrowTheBoard)
{
    Escenario();
    // Links the equipment to the category ZONA. The dialog is then asked for that category, as the
    // recorded requests show.
    Sql("INSERT INTO PARAGENE (IdRegistro, PerfilesCategoriasGA) VALUES (?, ?)", {1, "Equipo=ZONA"});
    for (const auto& g : {QVariantList{"ZONA", "Z1", "Zona 1"}, QVariantList{"ZONA", "Z2", "Zona 2"}})
        Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", g);
    // EQ-A is in group Z1 and EQ-Z in Z2, while EQ-B gets no group. A range from Z2 to Z2 must
    // therefore drop both of the others, one for its group and one for having none.
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'EQ-A', 'Z1')");
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'EQ-Z', 'Z2')");
    QStringList pedidos;
    // The answers are used up in order. The first runs from Z2 to Z1 and is refused; the second is
    // accepted. A third request would find the list empty.
    QStringList respuestas{"ZONA|Z2|Z1", "ZONA|Z2|Z2"};
    // Replaces the range dialog: it notes the title line and the data it was given, then returns
    // the next answer. It captures local lists by reference, so it has to be uninstalled before
    // they go out of scope.
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& Parametros, const QString& Datos) {
        pedidos << Parametros.section(QStringLiteral("\r\n"), 0, 0) + u'>' + Datos;
        return respuestas.takeFirst();
    };
    TfMANTPIZA* f = AbrirPizarra();
    ASSERT_TRUE(f);
    fw::ui::TMessageService::Instance().ClearShown();
    f->pbRangoGruposAnalisis->click();
    // The second request carries the refused answer back, so the user corrects what was typed and
    // does not start from an empty range.
    EXPECT_EQ(pedidos, QStringList({"Titulo=Selección de Rangos de Grupos de Análisis>ZONA",
                                    "Titulo=Selección de Rangos de Grupos de Análisis>ZONA|Z2|Z1"}));
    EXPECT_EQ(Mostrados(), QStringList{"¡El valor Desde es mayor que el valor Hasta en la categoría ZONA"});
    f->PulsarTecla(Qt::Key_F9);
    QCoreApplication::processEvents();
    EXPECT_EQ(Filas(f, {}), QStringList({"EQ-Z/Correctivo", "EQ-Z/Preventivo"}));
    EXPECT_EQ(TModuloDatos::UltimaSeleccionGruposAnalisis(), "ZONA|Z2|Z2");
    InstalarPuertaPantallas(nullptr);
}

} // namespace

#include "TfMANTPIZA_test.moc"
