// The grid's own enter and exit, and the rows it starts from the keyboard,
// driven as a user drives them: clicks, typed keys, Tab. A cell editor that
// opens and closes is no exit and no new enter; another control of the form
// is an exit; another window and back is neither.
#include "WidgetsFixture.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TForm.h"

#include <QApplication>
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
