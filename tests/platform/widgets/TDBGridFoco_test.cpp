// The grid's own enter and exit, and the rows it starts from the keyboard,
// driven as a user drives them: clicks, typed keys, Tab. A cell editor that
// opens and closes is no exit and no new enter; another control of the form
// is an exit; another window and back is neither.
#include "WidgetsFixture.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDelegadoEnvoltorio.h"
#include "platform/widgets/TForm.h"
#include "tests/fixtures/QtPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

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
        rejilla->scrollTo(rejilla->model()->index(Fila, Columna));
        const QRect r = rejilla->visualRect(rejilla->model()->index(Fila, Columna));
        QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    QWidget* Editor() const { return QApplication::focusWidget(); }
    // A click in the empty area below the last row, under the first column.
    void ClicBajoFilas()
    {
        const int filas = rejilla->model()->rowCount();
        ASSERT_GT(filas, 0);
        const int y = rejilla->rowViewportPosition(filas - 1) + rejilla->rowHeight(filas - 1) + 6;
        ASSERT_LT(y, rejilla->viewport()->height());
        QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, QPoint(4, y));
        QApplication::processEvents();
    }
    // Keys typed one at a time into what has the focus then, as the user
    // types: the first opens the cell's editor, the next go to it.
    void Escribir(const QString& Texto)
    {
        for (const QChar c : Texto) {
            QWidget* destino = Editor() == rejilla ? rejilla->viewport() : Editor();
            QTest::keyClicks(destino, QString(c));
            QApplication::processEvents();
        }
    }
    void Pulsar(Qt::Key Tecla)
    {
        QTest::keyClick(Editor(), Tecla);
        QApplication::processEvents();
    }
    // The rows as they stand, "Codigo|Cantidad" in the order of their code,
    // joined by ";".
    std::string Contenido() const
    {
        QStringList r;
        for (const TFila& f : ds.Filas())
            r << f.value(0).toString() + u'|' + f.value(1).toString();
        r.sort();
        return r.join(u';').toStdString();
    }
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

// A click in the empty area below the rows starts a new row in its first
// column, whatever column and row the user stood in and whatever was open
// there: what was typed stays in its row, and what is typed next goes to
// the new row, never into a row that was there.
TEST_F(FocoRejillaTest, AClickBelowTheLastRowStartsANewRowInItsFirstColumn)
{
    Mostrar({TFila{"A1", 3.0}, TFila{"A2", 4.0}});
    // The first row's quantity typed into, its cell still open.
    ClicEnCelda(0, 1);
    Escribir("5");
    ASSERT_NE(Editor(), rejilla);
    ClicBajoFilas();
    ASSERT_EQ(ds.State(), TDataSetState::dsInsert);
    EXPECT_EQ(rejilla->currentIndex().column(), 0);
    EXPECT_EQ(rejilla->FilaActual(), 2);
    EXPECT_EQ(Contenido(), "A1|5;A2|4");
    Escribir("B9");
    ASSERT_NE(Editor(), rejilla);
    // Clicked below again with the new row typed: it is written, and
    // another starts, in the first column again.
    ClicBajoFilas();
    ASSERT_EQ(ds.State(), TDataSetState::dsInsert);
    EXPECT_EQ(rejilla->currentIndex().column(), 0);
    EXPECT_EQ(Contenido(), "A1|5;A2|4;B9|");
    // Below a new row left untouched the click changes nothing.
    ClicBajoFilas();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    EXPECT_EQ(rejilla->FilaActual(), 3);
    Escribir("C");
    Pulsar(Qt::Key_Tab);
    Escribir("6");
    Pulsar(Qt::Key_Return);
    ds.Post();
    EXPECT_EQ(Contenido(), "A1|5;A2|4;B9|;C|6");

    // A grid that cannot edit starts nothing.
    rejilla->ReadOnly = true;
    ClicBajoFilas();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 4);
    rejilla->ReadOnly = false;
}

// The grid's rules for a new row the user typed: Tab past the
// last column writes it and starts the next row; a click on another row
// writes it and stands on the row clicked. A cell of a stored row only
// opened and left, by Tab, Return, an arrow or a click, writes nothing.
TEST_F(FocoRejillaTest, ATypedNewRowIsWrittenByTabOrAClickAndACellOnlyOpenedWritesNothing)
{
    ds.AddIndex(QStringLiteral("PorCodigo"), QStringLiteral("Codigo"));
    Mostrar({TFila{"A1", 3.0}, TFila{"A4", 4.0}});
    ds.SetIndexName(QStringLiteral("PorCodigo"));
    int escritas = 0;
    int ediciones = 0;
    ds.AfterPost = [&escritas](TDataSet&) { ++escritas; };
    ds.BeforeEdit = [&ediciones](TDataSet&) { ++ediciones; };

    // Tab past the last column of a new row typed.
    ClicEnCelda(1, 0);
    QTest::keyClick(rejilla, Qt::Key_Down);
    ASSERT_EQ(ds.State(), TDataSetState::dsInsert);
    Escribir("A3");
    Pulsar(Qt::Key_Tab);
    Escribir("7");
    Pulsar(Qt::Key_Tab);
    EXPECT_EQ(escritas, 1);
    EXPECT_EQ(Contenido(), "A1|3;A3|7;A4|4");
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert) << "Tab did not go on to a new row";
    EXPECT_EQ(rejilla->currentIndex().column(), 0);

    // A click on another row with the new row typed: written, and the row
    // clicked is the one the user stands on.
    Escribir("A2");
    Pulsar(Qt::Key_Return);
    ClicEnCelda(2, 1);
    EXPECT_EQ(escritas, 2);
    EXPECT_EQ(Contenido(), "A1|3;A2|;A3|7;A4|4");
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "A3") << "not the row clicked";

    // Cells only opened (F2) and left by another row, by Tab, by Return.
    ediciones = 0;
    escritas = 0;
    for (const Qt::Key salida : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Up}) {
        QTest::keyClick(rejilla->viewport(), Qt::Key_F2);
        ASSERT_NE(Editor(), rejilla);
        Pulsar(salida);
    }
    ClicEnCelda(0, 1);
    QTest::keyClick(rejilla->viewport(), Qt::Key_F2);
    ASSERT_NE(Editor(), rejilla);
    ClicEnCelda(3, 1);
    EXPECT_EQ(ediciones, 0);
    EXPECT_EQ(escritas, 0);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Contenido(), "A1|3;A2|;A3|7;A4|4");
    ds.AfterPost = nullptr;
    ds.BeforeEdit = nullptr;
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

// What is typed into a cell and then cancelled never reaches the rows:
// Escape in the open cell (the grid's own, or the window's key handler
// that cancels the row) and a cancel button that takes no focus (a
// navigator's) close the cell with its text thrown away, the cell showing
// the field's value again; the arrow after it writes nothing. A delegate a
// window puts in front of the grid's own (to draw its cells) changes none
// of it.
TEST_F(FocoRejillaTest, AnEditCancelledWithItsCellOpenClosesTheCellAndStoresNothingTyped)
{
    auto* cancelar = new QToolButton(&form);
    cancelar->setFocusPolicy(Qt::NoFocus);
    form.layout()->addWidget(cancelar);
    QObject::connect(cancelar, &QToolButton::clicked, &form, [this] { ds.Cancel(); });
    enum class Via { Escape, EscapeDeLaVentana, Boton };
    const struct {
        const char* Caso;
        Via Camino;
        bool Nueva; // typed into a new row after the last
        bool Delante = false; // a delegate of the window's stands in front of the grid's own
    } casos[] = {
        {"Escape, saved row", Via::Escape, false},
        {"Escape, new row", Via::Escape, true},
        {"the window's Escape, saved row", Via::EscapeDeLaVentana, false},
        {"the window's Escape, new row", Via::EscapeDeLaVentana, true},
        {"cancel button, saved row", Via::Boton, false},
        {"cancel button, new row", Via::Boton, true},
        {"Escape, saved row, a delegate in front", Via::Escape, false, true},
        {"Escape, new row, a delegate in front", Via::Escape, true, true},
    };
    const QList<TFila> filas{TFila{"A1", 3.0}, TFila{"A2", 4.0}};
    Mostrar(filas);
    QAbstractItemDelegate* propio = rejilla->itemDelegate();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        if (c.Delante && rejilla->itemDelegate() == propio)
            rejilla->setItemDelegate(new TDelegadoEnvoltorio(rejilla, propio));
        form.KeyPreview = c.Camino == Via::EscapeDeLaVentana;
        form.OnKeyDown = [this](TForm&, int& Key, Qt::KeyboardModifiers) {
            if (Key == Qt::Key_Escape && ds.State() != TDataSetState::dsBrowse) {
                Key = 0;
                ds.Cancel();
            }
        };
        if (!form.KeyPreview)
            form.OnKeyDown = nullptr;
        ds.Close();
        ds.SetFilas(filas);
        ds.Open();
        ClicEnCelda(0, 0);
        if (c.Nueva) {
            QTest::keyClick(rejilla, Qt::Key_Down);
            QTest::keyClick(rejilla, Qt::Key_Down);
            ASSERT_EQ(ds.State(), TDataSetState::dsInsert);
            ClicEnCelda(rejilla->FilaActual(), 0);
        }
        const int fila = rejilla->FilaActual();
        Escribir(QStringLiteral("zabc"));
        ASSERT_NE(Editor(), rejilla);
        ASSERT_NE(ds.State(), TDataSetState::dsBrowse);
        if (c.Camino == Via::Boton)
            QTest::mouseClick(cancelar, Qt::LeftButton);
        else
            QTest::keyClick(Editor(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(rejilla->indexWidget(rejilla->currentIndex()), nullptr) << "the cell is still open";
        // A click on the button gives the focus to the form around it.
        if (c.Camino != Via::Boton)
            EXPECT_EQ(Editor(), rejilla);
        EXPECT_EQ(rejilla->model()->index(fila, 0).data().toString(), c.Nueva ? QString() : QStringLiteral("A1"));
        QTest::keyClick(Editor(), Qt::Key_Down);
        QApplication::processEvents();
        ds.Cancel();
        EXPECT_EQ(Contenido(), "A1|3;A2|4");
    }
    form.KeyPreview = false;
    form.OnKeyDown = nullptr;
}

// Escape in the open cell of a new row, taken by the window's own key
// handler to drop the row: the rows shown change under the open editor,
// yet the focus stays in the grid, on the same column, and it is no exit.
TEST_F(FocoRejillaTest, ANewRowDroppedFromItsOpenCellKeepsTheFocusInTheGrid)
{
    form.KeyPreview = true;
    form.OnKeyDown = [this](TForm&, int& Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_Escape && ds.State() != TDataSetState::dsBrowse) {
            Key = 0;
            ds.Cancel();
        }
    };
    const struct {
        const char* Caso;
        QList<TFila> Filas;
    } casos[] = {{"an empty grid", {}}, {"after a stored row", {TFila{"A1", 3.0}}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        ds.Close();
        Mostrar(c.Filas);
        rejilla->setFocus();
        QApplication::processEvents();
        QTest::keyClick(rejilla, Qt::Key_Insert);
        ASSERT_EQ(ds.State(), TDataSetState::dsInsert);
        ClicEnCelda(rejilla->FilaActual(), 1);
        QTest::keyClicks(rejilla->viewport(), "4");
        ASSERT_NE(Editor(), rejilla);
        QTest::keyClicks(Editor(), "2");
        const int entradasAntes = entradas;
        const int salidasAntes = salidas;
        QTest::keyClick(Editor(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(ds.RecordCount(), c.Filas.size());
        EXPECT_TRUE(rejilla->Dentro());
        EXPECT_EQ(Editor(), rejilla);
        EXPECT_EQ(salidas, salidasAntes);
        EXPECT_EQ(entradas, entradasAntes);
        if (!c.Filas.isEmpty())
            EXPECT_EQ(rejilla->currentIndex().column(), 1);
        // Typing again starts a row where the user stands.
        QTest::keyClick(rejilla, Qt::Key_Insert);
        EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
        ds.Cancel();
    }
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
// A text the cell's field refuses (a number it cannot read, one too big to
// keep) is told when Tab, Return or an arrow would take it in, and the cell
// stays open on what was typed, selected, as an edit keeps it; put right,
// it goes in as any other. A number typed takes no exponent at all.
TEST_F(FocoRejillaTest, ATextTheFieldRefusesStaysInItsOpenCellWithItsMessage)
{
    Mostrar({TFila{"A1", 3.0}, TFila{"A2", 8.0}});
    const struct {
        const char* Texto;
        Qt::Key Tecla;
        const char* Mensaje;
    } casos[] = {
        {"1,2,3", Qt::Key_Tab, "'1,2,3' no es un valor de coma flotante válido"},
        {"-", Qt::Key_Return, "'-' no es un valor de coma flotante válido"},
        {"1,2,3", Qt::Key_Down, "'1,2,3' no es un valor de coma flotante válido"},
        {"1234567890123456789012", Qt::Key_Up,
         "¡El valor introducido en Cantidad es demasiado grande (el máximo es de 15 dígitos enteros)!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Texto);
        ClicEnCelda(0, 1);
        ASSERT_EQ(rejilla->currentIndex().row(), 0);
        Escribir(QString::fromLatin1(c.Texto));
        svc.ClearShown();
        Pulsar(c.Tecla);
        ASSERT_EQ(svc.Shown.size(), 1);
        EXPECT_EQ(svc.Shown.first().Texto, QString::fromUtf8(c.Mensaje));
        auto* linea = qobject_cast<QLineEdit*>(Editor());
        ASSERT_TRUE(linea) << "the cell closed";
        EXPECT_EQ(linea->text(), QString::fromLatin1(c.Texto));
        EXPECT_EQ(linea->selectedText(), linea->text());
        EXPECT_EQ(rejilla->currentIndex().row(), 0);
        EXPECT_EQ(ds.FieldByName("Cantidad")->AsFloat(), 3.0L);
        // Put right over the selection, it goes in.
        Escribir(QStringLiteral("4,5"));
        svc.ClearShown();
        Pulsar(Qt::Key_Return);
        EXPECT_TRUE(svc.Shown.isEmpty());
        EXPECT_EQ(Editor(), rejilla);
        ds.Post();
        EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "A1");
        EXPECT_EQ(ds.FieldByName("Cantidad")->AsFloat(), 4.5L);
        ds.Edit();
        ds.FieldByName("Cantidad")->SetAsFloat(3);
        ds.Post();
    }
    // The "E" of an exponent is refused as it is typed.
    ClicEnCelda(0, 1);
    Escribir(QStringLiteral("2E5"));
    ASSERT_NE(Editor(), rejilla);
    Pulsar(Qt::Key_Return);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("Cantidad")->AsFloat(), 25.0L);
}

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

namespace {

// A grid whose middle column edits through the "..." frame: a line edit of
// its own beside the button, not the view's plain cell editor.
class ElipsisRejillaTest : public FocoRejillaTest {
protected:
    ElipsisRejillaTest()
    {
        ds.AddFieldDef("Nota", TColumnKind::Text, 40);
        TColumn nota;
        nota.FieldName = QStringLiteral("Nota");
        nota.ButtonStyle = TColumnButtonStyle::cbsEllipsis;
        rejilla->SetColumns({Columna("Codigo", QStringLiteral("Código"), 80), nota,
                             Columna("Cantidad", QStringLiteral("Cantidad"), 80)});
    }
    bool ElipsisAbierta() const
    {
        const auto* linea = rejilla->findChild<QLineEdit*>(QStringLiteral("TextoCelda"));
        return linea && linea->isVisible();
    }
};

} // namespace

// Typed into an ellipsis cell, the text is in the row whichever way its
// editing ends: another control of the form, Tab out of the grid, another
// cell or row by the mouse or the keys, or a post with the cell still open.
TEST_F(ElipsisRejillaTest, TheTextTypedIntoAnEllipsisCellStaysWhateverRoadEndsItsEditing)
{
    const struct {
        const char* Camino;
        std::function<void()> Salir;
        bool SaleDeLaRejilla;
        bool CierraLaCelda;
    } casos[] = {
        {"a click on another control", [this] { QTest::mouseClick(edit, Qt::LeftButton); }, true, true},
        {"Tab out of the grid",
         [this] {
             rejilla->setTabKeyNavigation(false);
             QTest::keyClick(Editor(), Qt::Key_Tab);
         },
         true, true},
        {"Tab to the next cell", [this] { QTest::keyClick(Editor(), Qt::Key_Tab); }, false, true},
        {"a click on another cell of the row", [this] { ClicEnCelda(0, 2); }, false, true},
        {"a click on another row", [this] { ClicEnCelda(1, 1); }, false, true},
        {"the down arrow", [this] { QTest::keyClick(Editor(), Qt::Key_Down); }, false, true},
        // The window's own key, say, posts the row: the focus stays.
        {"a post with the cell still open", [this] { ds.Post(); }, false, false},
    };
    Mostrar({TFila{"A1", 3.0, "antes"}, TFila{"A2", 4.0, "otra"}});
    int vuelta = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Camino);
        const QString texto = QStringLiteral("Medir %1 veces").arg(++vuelta);
        // Each road from the same start: the grid left, no cell open.
        if (ElipsisAbierta())
            QTest::keyClick(rejilla->findChild<QLineEdit*>(QStringLiteral("TextoCelda")), Qt::Key_Escape);
        ds.Cancel();
        rejilla->setTabKeyNavigation(true);
        edit->setFocus();
        QApplication::processEvents();
        ds.First();
        ClicEnCelda(0, 1);
        // The first key opens the cell's editor, the rest follow it there.
        QTest::keyClicks(rejilla->viewport(), texto.left(1));
        auto* linea = qobject_cast<QLineEdit*>(Editor());
        ASSERT_TRUE(linea && linea->objectName() == QLatin1String("TextoCelda"));
        QTest::keyClicks(linea, texto.mid(1));
        const int salidasAntes = salidas;
        c.Salir();
        QApplication::processEvents();
        EXPECT_EQ(salidas - salidasAntes, c.SaleDeLaRejilla ? 1 : 0);
        if (c.CierraLaCelda)
            EXPECT_FALSE(ElipsisAbierta());
        if (ds.State() != TDataSetState::dsBrowse)
            ds.Post();
        EXPECT_EQ(ds.Filas().at(0).at(2).toString().toStdString(), texto.toStdString());
        EXPECT_EQ(ds.Filas().at(1).at(2).toString().toStdString(), "otra");
    }
}

// The "..." button works on what was typed into its cell, and the value it
// gives the field is what the cell holds afterwards: leaving the cell does
// not put the typed text back over it.
TEST_F(ElipsisRejillaTest, TheEllipsisButtonSeesWhatWasTypedAndItsValueStays)
{
    QString visto;
    rejilla->OnEditButtonClick = [&](TDBGrid&) {
        visto = ds.FieldByName("Nota")->AsString();
        ds.FieldByName("Nota")->SetAsString(QStringLiteral("10...20"));
    };
    Mostrar({TFila{"A1", 3.0, "antes"}});
    ClicEnCelda(0, 1);
    QTest::keyClicks(rejilla->viewport(), "1");
    QTest::keyClicks(Editor(), "0...");
    auto* boton = rejilla->findChild<QToolButton*>(QStringLiteral("BotonElipsis"));
    ASSERT_TRUE(boton);
    QTest::mouseClick(boton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(visto.toStdString(), "10...");
    QTest::mouseClick(edit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(salidas, 1);
    EXPECT_EQ(ds.FieldByName("Nota")->AsString().toStdString(), "10...20");
}
