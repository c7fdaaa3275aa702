// The grid's own enter and exit, and the rows it starts from the keyboard,
// driven as a user drives them: clicks, typed keys, Tab. A cell editor that
// opens and closes is no exit and no new enter; another control of the form
// is an exit; another window and back is neither.
#include "WidgetsFixture.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

using namespace fw::dataset;
using namespace fw::ui;
using fw::db::TColumnKind;

namespace {

class FocoRejillaTest : public fw::ui::pruebas::ServicioMensajesTest {
protected:
    TMemDataSet ds;
    TDataSource fuente;
    TForm form;
    QLineEdit* edit = nullptr;
    TDBGrid* rejilla = nullptr;
    int entradas = 0;
    int salidas = 0;

    FocoRejillaTest()
    {
        ds.AddFieldDef("Codigo", TColumnKind::Text, 10);
        ds.AddFieldDef("Cantidad", TColumnKind::Float);
        fuente.SetDataSet(&ds);
        auto* disposicion = new QHBoxLayout(&form);
        edit = new QLineEdit(&form);
        rejilla = new TDBGrid(&form);
        disposicion->addWidget(edit);
        disposicion->addWidget(rejilla);
        rejilla->OnEnter = [this](TDBGrid&) { ++entradas; };
        rejilla->OnExit = [this](TDBGrid&) { ++salidas; };
        form.resize(600, 240);
    }
    void SetUp() override
    {
        ServicioMensajesTest::SetUp();
        svc.PresetAnswers({});
    }
    void Mostrar(const QList<TFila>& Filas)
    {
        ds.SetFilas(Filas);
        ds.Open();
        rejilla->SetDataSource(&fuente);
        form.show();
        QApplication::setActiveWindow(&form);
        edit->setFocus();
        QApplication::processEvents();
    }
    void ClicEnCelda(int Fila, int Columna)
    {
        const QRect r = rejilla->visualRect(rejilla->model()->index(Fila, Columna));
        QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    QWidget* Editor() const { return QApplication::focusWidget(); }
};

} // namespace

TEST_F(FocoRejillaTest, ACellEditorOpeningAndClosingIsNoExitAnotherControlIs)
{
    Mostrar({TFila{"A1", 3.0}});
    ClicEnCelda(0, 1);
    EXPECT_EQ(entradas, 1);
    EXPECT_TRUE(rejilla->Dentro());

    // Typed into the cell: its editor takes the focus and gives it back.
    QTest::keyClicks(rejilla->viewport(), "7");
    ASSERT_NE(Editor(), rejilla);
    EXPECT_TRUE(rejilla->EsParteDeRejilla(Editor()));
    QTest::keyClicks(Editor(), "5");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ds.FieldByName("Cantidad")->AsFloat(), 75.0L);
    EXPECT_EQ(entradas, 1);
    EXPECT_EQ(salidas, 0);

    // A window of its own (a message, a lookup list) and back: no move.
    QWidget otra;
    auto* campoOtra = new QLineEdit(&otra);
    otra.show();
    QApplication::setActiveWindow(&otra);
    campoOtra->setFocus();
    QApplication::processEvents();
    QApplication::setActiveWindow(&form);
    rejilla->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(entradas, 1);
    EXPECT_EQ(salidas, 0);

    // Another control of the form: the grid is left, once.
    QTest::mouseClick(edit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(salidas, 1);
    EXPECT_FALSE(rejilla->Dentro());
    ClicEnCelda(0, 0);
    EXPECT_EQ(entradas, 2);
}

TEST_F(FocoRejillaTest, AnEmptyGridStartsItsFirstRowByInsertDownOrTyping)
{
    const struct {
        const char* Caso;
        Qt::Key Tecla;
        const char* Texto;
    } casos[] = {{"Insert", Qt::Key_Insert, ""}, {"Down", Qt::Key_Down, ""}, {"typing", Qt::Key_unknown, "B7"}};
    Mostrar({});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        ds.EmptyDataSet();
        rejilla->setFocus();
        QApplication::processEvents();
        if (c.Tecla != Qt::Key_unknown)
            QTest::keyClick(rejilla, c.Tecla);
        else
            QTest::keyClicks(rejilla, QString::fromLatin1(c.Texto).left(1));
        ASSERT_EQ(ds.State(), TDataSetState::dsInsert);
        if (c.Tecla == Qt::Key_unknown) {
            // The first character is in the new row's cell editor; the rest
            // follows it there.
            ASSERT_NE(Editor(), rejilla);
            QTest::keyClicks(Editor(), QString::fromLatin1(c.Texto).mid(1));
            QTest::keyClick(Editor(), Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), QString::fromLatin1(c.Texto));
        }
        ds.Post();
        EXPECT_EQ(ds.RecordCount(), 1);
    }
}

TEST_F(FocoRejillaTest, AGridThatCannotEditStartsNoRow)
{
    Mostrar({});
    rejilla->ReadOnly = true;
    rejilla->setFocus();
    for (Qt::Key tecla : {Qt::Key_Insert, Qt::Key_Down, Qt::Key_A})
        QTest::keyClick(rejilla, tecla);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    rejilla->ReadOnly = false;
    fuente.AutoEdit = false;
    QTest::keyClick(rejilla, Qt::Key_Insert);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
}

TEST_F(FocoRejillaTest, TheDownArrowPastTheLastRowStartsANewOne)
{
    Mostrar({TFila{"A1", 3.0}, TFila{"A2", 4.0}});
    ClicEnCelda(1, 0);
    QTest::keyClick(rejilla, Qt::Key_Down);
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    ds.Cancel();
    // Above the last row it only moves.
    ds.First();
    QTest::keyClick(rejilla, Qt::Key_Down);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "A2");
}

TEST_F(FocoRejillaTest, TheFirstKeyTypedIntoACellStartsTheRowsEditUnlessTheRowRefuses)
{
    Mostrar({TFila{"A1", 3.0}});
    ClicEnCelda(0, 1);
    QTest::keyClicks(rejilla->viewport(), "8");
    // The cell is still open, and the row already edits: a window's
    // buttons that follow the row's state are live.
    ASSERT_NE(Editor(), rejilla);
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    QTest::keyClick(Editor(), Qt::Key_Escape);
    ds.Cancel();

    // A row whose before-edit step refuses keeps its value, the cell closed.
    ds.BeforeEdit = [](TDataSet&) { fw::dataset::Abort(); };
    ClicEnCelda(0, 1);
    QTest::keyClicks(rejilla->viewport(), "8");
    QApplication::processEvents();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Editor(), rejilla);
    EXPECT_EQ(ds.FieldByName("Cantidad")->AsFloat(), 3.0L);
    ds.BeforeEdit = nullptr;
}

TEST_F(FocoRejillaTest, ANewRowDroppedKeepsTheColumnTheUserStandsIn)
{
    Mostrar({TFila{"A1", 3.0}, TFila{"A2", 4.0}});
    ClicEnCelda(1, 1);
    QTest::keyClick(rejilla, Qt::Key_Down);
    ASSERT_EQ(ds.State(), TDataSetState::dsInsert);
    QTest::keyClick(rejilla, Qt::Key_Escape);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(rejilla->currentIndex().column(), 1);
}

TEST_F(FocoRejillaTest, AKeyTypedRightAfterAClickOnTheCurrentRowReachesTheCell)
{
    rejilla->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    Mostrar({TFila{"A1", 3.0}});
    ClicEnCelda(0, 0);
    // The row is selected: a click on its other cell waits for a double
    // click before it edits, and the user types at once.
    ClicEnCelda(0, 1);
    QTest::keyClicks(rejilla->viewport(), "6");
    ASSERT_NE(Editor(), rejilla);
    QTest::keyClicks(Editor(), "4");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ds.FieldByName("Cantidad")->AsFloat(), 64.0L);
    // No editor opens by itself afterwards over the stored value.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(Editor(), rejilla);
}

// Up and Down do in an open cell editor what they do without one: what was
// typed goes into the row (as Tab and Return take it), then the row moves,
// or past the last row a new one starts; the form's key handler sees the
// key first and only once. The same keys after Return closed the editor
// give the same rows.
TEST_F(FocoRejillaTest, UpAndDownInAnOpenCellTakeTheTypedValueThenMove)
{
    const struct {
        const char* Caso;
        Qt::Key Tecla;
        bool Abierto; // the editor still open when the arrow comes
        int Fila; // the row typed into, of A1 A2 A3
        const char* Texto;
        const char* Despues; // the current row afterwards; empty: a new row
    } casos[] = {
        {"Down, open, last row", Qt::Key_Down, true, 2, "61", ""},
        {"Down, open, middle row", Qt::Key_Down, true, 1, "62", "A3"},
        {"Up, open, last row", Qt::Key_Up, true, 2, "63", "A2"},
        {"Up, open, middle row", Qt::Key_Up, true, 1, "64", "A1"},
        {"Down, closed, last row", Qt::Key_Down, false, 2, "65", ""},
        {"Down, closed, middle row", Qt::Key_Down, false, 1, "66", "A3"},
        {"Up, closed, last row", Qt::Key_Up, false, 2, "67", "A2"},
        {"Up, closed, middle row", Qt::Key_Up, false, 1, "68", "A1"},
    };
    int vistas = 0;
    form.OnKeyDown = [&vistas](TForm&, int& Key, Qt::KeyboardModifiers) {
        vistas += Key == Qt::Key_Up || Key == Qt::Key_Down;
    };
    const QList<TFila> filas{TFila{"A1", 3.0}, TFila{"A2", 4.0}, TFila{"A3", 5.0}};
    Mostrar(filas);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        ds.Close();
        ds.SetFilas(filas);
        ds.Open();
        ds.MoveBy(c.Fila);
        ClicEnCelda(rejilla->FilaActual(), 1);
        QTest::keyClicks(rejilla->viewport(), QString::fromLatin1(c.Texto).left(1));
        ASSERT_NE(Editor(), rejilla);
        QTest::keyClicks(Editor(), QString::fromLatin1(c.Texto).mid(1));
        if (!c.Abierto) {
            QTest::keyClick(Editor(), Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_EQ(Editor(), rejilla);
        }
        vistas = 0;
        QTest::keyClick(Editor(), c.Tecla);
        QApplication::processEvents();
        EXPECT_EQ(vistas, 1);
        EXPECT_EQ(Editor(), rejilla) << "the editor is still open";
        EXPECT_EQ(rejilla->currentIndex().column(), 1);
        if (*c.Despues) {
            EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
            EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), QLatin1String(c.Despues));
        } else {
            EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
            ds.Cancel();
        }
        EXPECT_EQ(ds.RecordCount(), 3);
        ASSERT_TRUE(ds.Locate("Codigo", QString::fromLatin1("A%1").arg(c.Fila + 1)));
        EXPECT_EQ(ds.FieldByName("Cantidad")->AsFloat(), QString::fromLatin1(c.Texto).toDouble());
    }
    // A form that takes the arrow for itself: the grid does nothing with it.
    form.OnKeyDown = [](TForm&, int& Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_Down)
            Key = 0;
    };
    ClicEnCelda(rejilla->FilaActual(), 1);
    QTest::keyClicks(rejilla->viewport(), "9");
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_NE(Editor(), rejilla);
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "A2");
    QTest::keyClick(Editor(), Qt::Key_Escape);
    ds.Cancel();
}

// A combo whose list is closed hands the arrows to the grid as a plain cell
// does; its open list keeps them to move among its texts.
TEST_F(FocoRejillaTest, AClosedComboHandsTheArrowsToTheGridItsOpenListKeepsThem)
{
    TColumn codigo;
    codigo.FieldName = "Codigo";
    codigo.PickList = QStringList{"B1", "B2", "B3"};
    TColumn cantidad;
    cantidad.FieldName = "Cantidad";
    rejilla->SetColumns({codigo, cantidad});
    Mostrar({TFila{"A1", 3.0}, TFila{"A2", 4.0}});
    ClicEnCelda(0, 0);
    QTest::keyClicks(rejilla->viewport(), "B");
    auto* combo = qobject_cast<QComboBox*>(Editor());
    ASSERT_TRUE(combo);
    QTest::keyClicks(combo, "7");
    QTest::keyClick(combo, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(Editor(), rejilla);
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "A2");
    ASSERT_TRUE(ds.Locate("Codigo", QStringLiteral("B7")));

    // The list opened: Down moves in it and Return picks; the row stays.
    ds.Last();
    ClicEnCelda(rejilla->FilaActual(), 0);
    QTest::keyClick(rejilla->viewport(), Qt::Key_F2);
    combo = qobject_cast<QComboBox*>(Editor());
    ASSERT_TRUE(combo);
    combo->showPopup();
    QApplication::processEvents();
    QWidget* lista = combo->view();
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(rejilla->FilaActual(), 1);
    EXPECT_NE(Editor(), rejilla) << "the cell closed";
    EXPECT_TRUE(codigo.PickList.contains(combo->currentText())) << "the list did not take the arrow";
    QTest::keyClick(Editor(), Qt::Key_Escape);
}
