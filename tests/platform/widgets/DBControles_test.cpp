// The data-aware controls, offscreen: they follow the dataset's state,
// start the edit through the data source and write the field.
#include "WidgetsFixture.h"
#include "tests/fixtures/QtPrint.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TDBNavigator.h"
#include "platform/widgets/TDBText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace fw::dataset;
using namespace fw::ui;
using fw::db::TColumnKind;

namespace {

// Shared setup for the tests below: one open dataset of thirty rows and one data source over it,
// to which each test attaches its own controls. Messages go to the svc service inherited from the
// base fixture, so a test can read in svc.Shown what the user would have been told.
class ControlesDatosTest : public fw::ui::pruebas::ServicioMensajesTest {
protected:
    TMemDataSet ds;
    // Declared after ds, so it is destroyed before it: the source never outlives the dataset it
    // points to.
    TDataSource fuente;
    ControlesDatosTest()
    {
        ds.setObjectName("Table1");
        // The order of these definitions counts twice: the values of a row follow it, and a grid
        // with no columns of its own numbers its columns by it (Familia is 4, Periodicidad 5).
        ds.AddFieldDef("Codigo", TColumnKind::Text, 10);
        ds.AddFieldDef("Nombre", TColumnKind::Text, 40);
        ds.AddFieldDef("Activo", TColumnKind::Text, 2);
        ds.AddFieldDef("Fecha", TColumnKind::DateTime);
        ds.AddFieldDef("Familia", TColumnKind::Integer);
        ds.AddFieldDef("Periodicidad", TColumnKind::Float);
        QList<TFila> filas;
        // Codes are padded to two digits, C01 to C30. Fecha starts null, so an edit on it begins
        // empty; Familia is 1 and Periodicidad 7.5 in all rows, and the expected values below
        // start from these.
        for (int i = 1; i <= 30; ++i)
            filas << TFila{QString("C%1").arg(i, 2, 10, QChar('0')), QString("Equipo %1").arg(i), "NO", QVariant(), 1,
                           7.5};
        ds.SetFilas(filas);
        fuente.SetDataSet(&ds);
        // Opening leaves the dataset browsing on the first row, where the tests begin.
        ds.Open();
    }
    void SetUp() override
    {
        ServicioMensajesTest::SetUp();
        // Starts with no queued answers; the test that confirms a deletion queues its own.
        svc.PresetAnswers({});
    }
};

} // namespace

// Follows a typed text through its life: the first key puts the dataset in dsEdit, the text stays
// in the edit alone until Post collects it, and only then do the field and the label show it.
TEST_F(ControlesDatosTest, TeclearEnElEditEmpiezaLaEdicionYGrabar)
{
    TDBEdit edit;
    edit.SetDataSource(&fuente);
    edit.SetDataField("Nombre");
    TDBText etiqueta;
    etiqueta.SetDataSource(&fuente);
    etiqueta.SetDataField("Nombre");
    EXPECT_EQ(edit.text(), "Equipo 1");
    EXPECT_FALSE(edit.isReadOnly()); // AutoEdit: the first key starts the edit

    // With the old value selected the typing replaces it; otherwise "Bomba" would be joined to
    // "Equipo 1".
    edit.selectAll();
    QTest::keyClicks(&edit, "Bomba");
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(ds.FieldByName("Nombre")->AsString(), "Equipo 1"); // not written yet
    ds.Post(); // asks the controls for their pending text first
    EXPECT_EQ(ds.FieldByName("Nombre")->AsString(), "Bomba");
    EXPECT_EQ(etiqueta.text(), "Bomba");

    // Esc cancels the edit and shows the field again.
    QTest::keyClicks(&edit, "X");
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    // "Bomba" was posted before the "X" was typed, so it is the value the cancel goes back to.
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(edit.text(), "Bomba");

    // Without AutoEdit the keys do nothing while browsing.
    fuente.AutoEdit = false;
    QTest::keyClicks(&edit, "Z");
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(edit.text(), "Bomba");
    // Moving the dataset is enough to refresh the edit, with no focus or key involved.
    ds.Next();
    EXPECT_EQ(edit.text(), "Equipo 2");
    // A closed dataset has no current value, so the edit empties instead of keeping the last one.
    ds.Close();
    EXPECT_EQ(edit.text(), "");
}

// A refused text comes out in two ways: Post throws to its caller, while a write run inside
// EjecutarProtegido ends as a message.
TEST_F(ControlesDatosTest, TextoInvalidoDetieneElPostConSuMensaje)
{
    TDBEdit fecha;
    fecha.SetDataSource(&fuente);
    fecha.SetDataField("Fecha");
    // Each key is acceptable on its own; it is the complete date, 31 February, that fails when
    // Post asks for the pending text.
    QTest::keyClicks(&fecha, "31/02/2024");
    EXPECT_THROW(ds.Post(), TDataSetError);
    // The failed Post leaves the edit open, so the text can be corrected and posted again.
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    fecha.clear();
    QTest::keyClicks(&fecha, "5/3/2024");
    // Writes the pending text to the field without posting the row. The day is read first and the
    // field gives it back padded: "5/3/2024" becomes "05/03/2024".
    fecha.UpdateRecord();
    EXPECT_EQ(ds.FieldByName("Fecha")->AsString(), "05/03/2024");
    ds.Post();
    // Leaving the control shows an error in the message box instead.
    QTest::keyClicks(&fecha, "x");
    svc.ClearShown();
    // The wrapper keeps the exception from reaching the test and turns it into the one message
    // checked next.
    EjecutarProtegido([&] { fecha.UpdateRecord(); });
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown.first().Texto, "'05/03/2024x' no es una fecha y hora válida");
}

// The filter works key by key, before the dataset is touched: a refused key neither changes the
// text nor opens an edit.
TEST_F(ControlesDatosTest, UnCampoNumericoSoloAdmiteLoQuePuedeGuardar)
{
    TDBEdit familia;
    familia.SetDataSource(&fuente);
    familia.SetDataField("Familia");
    // The selection makes the check stricter: had the "x" been let in, it would have wiped out the
    // "1".
    familia.selectAll();
    QTest::keyClicks(&familia, "x");
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse); // refused before the edit starts
    EXPECT_EQ(familia.text(), "1");
    familia.selectAll();
    // The minus and the digits pass and the "a" is dropped, which leaves "-12" to be posted as a
    // number.
    QTest::keyClicks(&familia, "-12a");
    EXPECT_EQ(familia.text(), "-12");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("Familia")->AsInteger(), -12);

    // The text fields take anything.
    TDBEdit nombre;
    nombre.SetDataSource(&fuente);
    nombre.SetDataField("Nombre");
    nombre.selectAll();
    QTest::keyClicks(&nombre, "a1,.");
    EXPECT_EQ(nombre.text(), "a1,.");
    // Drops the "a1,." still pending in the Nombre edit, so the grid starts from a browsing
    // dataset.
    ds.Cancel();

    // A grid's cell of a whole-number field edits under the same rule.
    TDBGrid grid;
    grid.SetDataSource(&fuente);
    grid.resize(600, 300);
    // SetColumns is not called, so the columns follow the field definitions: Codigo 0, Nombre 1,
    // Activo 2, Fecha 3, Familia 4.
    const int columna = 4; // Familia
    // Asking the delegate for the editor directly gives the cell's line edit without showing the
    // grid or starting an edit.
    QWidget* editor =
        grid.itemDelegate()->createEditor(grid.viewport(), QStyleOptionViewItem(), grid.model()->index(0, columna));
    auto* linea = qobject_cast<QLineEdit*>(editor);
    ASSERT_TRUE(linea);
    ASSERT_TRUE(linea->validator());
    QString texto = QStringLiteral("12x");
    // validate takes both arguments by reference, so they must be variables; 3 is the caret after
    // the last letter.
    int posicion = 3;
    // It has to be Invalid: a line edit rejects a key only on that result, and Intermediate would
    // let the "x" in.
    EXPECT_EQ(linea->validator()->validate(texto, posicion), QValidator::Invalid);
    // The editor is a child of the viewport, but here nobody closes it as a view would, so the
    // test deletes it.
    delete editor;
}

// A number typed by the user never takes an exponent: the "E" is refused as
// the other letters are, in an edit and in a grid's cell alike. A text its
// field still refuses (a second decimal comma, a date that does not exist)
// stays in the edit with its message, the cursor back in it, the field as
// it was: what the user typed is there to be put right.
TEST_F(ControlesDatosTest, UnNumeroTecleadoNoTomaExponenteYLoRechazadoSeQuedaEnElEdit)
{
    // Tab needs a real window. Its children take the focus in order of creation, periodicidad,
    // fecha, despues, and the window owns and deletes them.
    QWidget ventana;
    auto* periodicidad = new TDBEdit(&ventana);
    auto* fecha = new TDBEdit(&ventana);
    // Gives Tab a place to go from fecha, so finding the focus still in fecha later means it was
    // brought back.
    auto* despues = new QLineEdit(&ventana);
    periodicidad->SetDataSource(&fuente);
    periodicidad->SetDataField("Periodicidad");
    fecha->SetDataSource(&fuente);
    fecha->SetDataField("Fecha");
    periodicidad->setGeometry(0, 0, 100, 24);
    fecha->setGeometry(0, 30, 100, 24);
    despues->setGeometry(0, 60, 100, 24);
    ventana.show();
    // QApplication::focusWidget answers only for the active window, and the checks below depend on
    // it.
    QApplication::setActiveWindow(&ventana);
    // Enters the edit by a click, replaces its whole content with the text and leaves by Tab,
    // which is what makes the edit write its field.
    const auto teclearYTab = [&](TDBEdit* Edit, const char* Texto) {
        QTest::mouseClick(Edit, Qt::LeftButton, {}, QPoint(2, Edit->height() / 2));
        QCoreApplication::processEvents();
        // A failed ASSERT returns from this lambda only; the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(QApplication::focusWidget(), Edit);
        QTest::keyClick(Edit, Qt::Key_End);
        // End and then Shift+Home selects everything, whatever the click left selected, so the
        // text of the previous case never mixes with the new one.
        QTest::keyClick(Edit, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(Edit, QLatin1String(Texto));
        QTest::keyClick(Edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
    };

    // The cases run in order over the same row. "30E5" loses its E at the keyboard and stores 305,
    // "2e" stores 2, and the two refused texts must leave that 2 in place. "1,2,3" passes the
    // keys, since each is valid in a number, and fails as a whole for its second comma.
    const struct {
        const char* Texto;
        const char* Visto; // what the edit shows after Tab
        const char* Mensaje; // empty: none
        double Guardado;
    } casos[] = {
        {"30E5", "305", "", 305},
        {"2e", "2", "", 2},
        {"1,2,3", "1,2,3", "'1,2,3' no es un valor de coma flotante válido", 2},
        {"-", "-", "'-' no es un valor de coma flotante válido", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Texto);
        svc.ClearShown();
        ASSERT_NO_FATAL_FAILURE(teclearYTab(periodicidad, c.Texto));
        EXPECT_EQ(periodicidad->text(), QLatin1String(c.Visto));
        EXPECT_EQ(ds.FieldByName("Periodicidad")->AsFloat(), static_cast<long double>(c.Guardado));
        // An empty message has the terminator as its first character, so this chooses between the
        // refused and the accepted outcome.
        if (*c.Mensaje) {
            ASSERT_EQ(svc.Shown.size(), 1);
            EXPECT_EQ(svc.Shown.first().Texto, QString::fromUtf8(c.Mensaje));
            EXPECT_EQ(QApplication::focusWidget(), periodicidad);
            EXPECT_EQ(periodicidad->selectedText(), periodicidad->text()); // typing replaces it
            EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
        } else {
            EXPECT_TRUE(svc.Shown.isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), fecha);
            // Keeps the accepted value in the row; the refused cases skip this and leave the edit
            // open with their text pending.
            ds.Post();
        }
    }
    // Put right, it is written as any other.
    svc.ClearShown();
    // Typed over the "-" the last case left behind, in the same open edit.
    ASSERT_NO_FATAL_FAILURE(teclearYTab(periodicidad, "12,5"));
    EXPECT_TRUE(svc.Shown.isEmpty());
    // 12.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(ds.FieldByName("Periodicidad")->AsFloat(), 12.5L);

    // A date the field refuses stays as typed in the same way.
    ASSERT_NO_FATAL_FAILURE(teclearYTab(fecha, "31/02/2024"));
    EXPECT_EQ(fecha->text(), "31/02/2024");
    EXPECT_EQ(QApplication::focusWidget(), fecha);
    // The list was last cleared before "12,5", which showed nothing, so the one message here
    // belongs to the date.
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown.first().Texto, "'31/02/2024' no es una fecha y hora válida");
    // The refused text goes with the edit: Fecha was null, so the control is empty again.
    ds.Cancel();
    EXPECT_EQ(fecha->text(), "");

    // A grid's cell of a decimal field takes no exponent either.
    TDBGrid grid;
    grid.SetDataSource(&fuente);
    // Column 5 is Periodicidad, again by the order of the field definitions.
    QWidget* editor =
        grid.itemDelegate()->createEditor(grid.viewport(), QStyleOptionViewItem(), grid.model()->index(0, 5));
    auto* linea = qobject_cast<QLineEdit*>(editor);
    ASSERT_TRUE(linea && linea->validator());
    // Covers an exponent just begun, a complete one and one with a sign. Even the unfinished "30E"
    // must be Invalid, or its E could be typed.
    for (const char* texto : {"30E", "3e5", "1E+2"}) {
        QString t = QLatin1String(texto);
        int posicion = static_cast<int>(t.size());
        EXPECT_EQ(linea->validator()->validate(t, posicion), QValidator::Invalid) << texto;
    }
    QString bueno = QStringLiteral("-1.234,5");
    int posicion = static_cast<int>(bueno.size());
    // The dot groups thousands and the comma marks decimals. Either of the other two results lets
    // the keys through, so only Invalid is ruled out.
    EXPECT_NE(linea->validator()->validate(bueno, posicion), QValidator::Invalid);
    delete editor;
}

// The handler reads the row being coloured through the dataset it receives, yet asking for colours
// must not move the current row.
TEST_F(ControlesDatosTest, LaRejillaColoreaLasFilasQueSuManejadorDice)
{
    ds.First();
    ds.Edit();
    ds.FieldByName("Familia")->SetAsInteger(7);
    ds.Post();
    TDBGrid grid;
    grid.SetDataSource(&fuente);
    grid.resize(600, 300);
    // An invalid QColor means the handler has no colour for that row.
    grid.OnColorFila = [](TDataSet& d) {
        return d.FieldByName("Familia")->AsInteger() == 7 ? QColor(Qt::red) : QColor();
    };
    QAbstractItemModel* modelo = grid.model();
    // Without a second row, index(1, 1) would be invalid and the check for no colour would pass
    // for nothing.
    ASSERT_GE(modelo->rowCount(), 2);
    EXPECT_EQ(modelo->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The handler's invalid colour becomes no data at all, which leaves the view to its default
    // text colour.
    EXPECT_FALSE(modelo->index(1, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "C01"); // the current row stays
}

// The cell's handler has the first word, and the row's colour fills in where it returns an invalid
// one.
TEST_F(ControlesDatosTest, UnaCeldaTomaSuColorPropioSobreElDeLaFila)
{
    ds.First();
    ds.Edit();
    ds.FieldByName("Familia")->SetAsInteger(7);
    ds.Post();
    TDBGrid grid;
    grid.SetDataSource(&fuente);
    grid.resize(600, 300);
    grid.OnColorFila = [](TDataSet&) { return QColor(Qt::blue); };
    grid.OnColorCelda = [](TDataSet& d, const fw::dataset::TField& Campo) {
        return Campo.FieldName() == "Familia" && d.FieldByName("Familia")->AsInteger() == 7 ? QColor(Qt::red)
                                                                                            : QColor();
    };
    QAbstractItemModel* modelo = grid.model();
    ASSERT_GE(modelo->rowCount(), 2);
    int familia = -1;
    // Finds the column by its field instead of a fixed number, so the test holds if the
    // definitions are reordered. The null check covers columns without a field.
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (grid.CampoDeColumna(c) && grid.CampoDeColumna(c)->FieldName() == "Familia")
            familia = c;
    ASSERT_GE(familia, 0);
    // Any other column will do, as the cell handler answers for Familia alone.
    const int otra = familia == 0 ? 1 : 0;
    EXPECT_EQ(modelo->index(0, familia).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(modelo->index(0, otra).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // The second row has Familia 1, not 7, so the same column falls back to blue.
    EXPECT_EQ(modelo->index(1, familia).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
}

TEST_F(ControlesDatosTest, CasillaEscribeSiYNo)
{
    TDBCheckBox casilla;
    // A list separated by semicolons: checking writes the first value, "SI", and reading accepts
    // any of them.
    casilla.ValueChecked = "SI;S";
    casilla.ValueUnchecked = "NO";
    casilla.SetDataSource(&fuente);
    casilla.SetDataField("Activo");
    EXPECT_FALSE(casilla.isChecked());
    casilla.click();
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(ds.FieldByName("Activo")->AsString(), "SI");
    EXPECT_TRUE(casilla.isChecked());
    casilla.click();
    EXPECT_EQ(ds.FieldByName("Activo")->AsString(), "NO");
    ds.Cancel();
    ds.Edit();
    // Set on the field, not through the control, which must follow. The lower-case "s" matches
    // "S", so case does not count.
    ds.FieldByName("Activo")->SetAsString("s");
    EXPECT_TRUE(casilla.isChecked());
    ds.Cancel();
    // With no automatic edit the click cannot open one, so the box must return to the field's "NO"
    // instead of staying ticked.
    fuente.AutoEdit = false;
    casilla.click();
    EXPECT_FALSE(casilla.isChecked());
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
}

// Three controls on one row: a lookup that shows a title and stores its key, a fixed list that
// stores its text, and a memo.
TEST_F(ControlesDatosTest, ListasFijasYDeBusqueda)
{
    // The list's dataset and source are declared before the lookup, so they are destroyed after
    // the control that uses them.
    TMemDataSet familias;
    familias.AddFieldDef("Id", TColumnKind::Integer);
    familias.AddFieldDef("Titulo", TColumnKind::Text, 20);
    familias.SetFilas({TFila{1, "Bombas"}, TFila{2, "Motores"}});
    familias.Open();
    TDataSource fuenteFamilias;
    fuenteFamilias.SetDataSet(&familias);

    TDBLookupComboBox familia;
    familia.SetDataSource(&fuente);
    familia.SetDataField("Familia");
    familia.SetListSource(&fuenteFamilias);
    familia.SetKeyField("Id");
    familia.SetListField("Titulo");
    ASSERT_EQ(familia.count(), 2);
    // The row's Familia is 1, which the list translates to its title.
    EXPECT_EQ(familia.currentText(), "Bombas");
    familia.setCurrentIndex(1);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it to
    // stand in for the click.
    emit familia.activated(1);
    EXPECT_EQ(ds.FieldByName("Familia")->AsInteger(), 2);

    TDBComboBox nombre;
    nombre.SetItems({"Bomba", "Motor"});
    nombre.SetDataSource(&fuente);
    nombre.SetDataField("Nombre");
    // "Equipo 1" is not among the items, so nothing is selected.
    EXPECT_EQ(nombre.currentIndex(), -1);
    nombre.setCurrentIndex(1);
    emit nombre.activated(1);
    EXPECT_EQ(ds.FieldByName("Nombre")->AsString(), "Motor");
    ds.Post();
    ds.Next();
    // The second row still has Familia 1, so the lookup leaves "Motores" when the row changes.
    EXPECT_EQ(familia.currentText(), "Bombas");

    TDBMemo notas;
    notas.SetDataSource(&fuente);
    notas.SetDataField("Nombre");
    EXPECT_EQ(notas.toPlainText(), "Equipo 2");
    QTest::keyClicks(notas.viewport(), "");
    notas.setFocus();
    // Puts the caret after the text, so the "b" gives "Equipo 2b".
    QTest::keyClick(&notas, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&notas, "b");
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("Nombre")->AsString(), "Equipo 2b");
}

// Each button is judged by its effect on the dataset, and the enabled state by the position and by
// whether an edit is open.
TEST_F(ControlesDatosTest, ElNavegadorActua)
{
    TDBNavigator nav;
    nav.SetDataSource(&fuente);
    QStringList pulsados;
    // Runs before the button's own action, so the Abort on nbRefresh can prevent it. The press is
    // recorded first and therefore stays in the list.
    nav.OnClick = [&](TNavigateBtn b) {
        pulsados << QString::number(static_cast<int>(b));
        if (b == TNavigateBtn::nbRefresh)
            Abort();
    };
    // On the first row there is nowhere earlier to go, and while browsing there is nothing to
    // post.
    EXPECT_FALSE(nav.Boton(TNavigateBtn::nbFirst)->isEnabled());
    EXPECT_FALSE(nav.Boton(TNavigateBtn::nbPost)->isEnabled());
    nav.Boton(TNavigateBtn::nbLast)->click();
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "C30");
    EXPECT_FALSE(nav.Boton(TNavigateBtn::nbNext)->isEnabled());
    nav.Boton(TNavigateBtn::nbPrior)->click();
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "C29");
    nav.Boton(TNavigateBtn::nbInsert)->click();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    EXPECT_TRUE(nav.Boton(TNavigateBtn::nbPost)->isEnabled());
    ds.FieldByName("Codigo")->SetAsString("C00");
    nav.Boton(TNavigateBtn::nbPost)->click();
    EXPECT_EQ(ds.RecordCount(), 31);
    nav.Boton(TNavigateBtn::nbEdit)->click();
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    nav.Boton(TNavigateBtn::nbCancel)->click();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    // Delete asks first; "NO" keeps the row.
    svc.PresetAnswers({"NO", "SI"});
    nav.Boton(TNavigateBtn::nbDelete)->click();
    EXPECT_EQ(ds.RecordCount(), 31);
    nav.Boton(TNavigateBtn::nbDelete)->click();
    EXPECT_EQ(ds.RecordCount(), 30);
    ASSERT_FALSE(svc.Shown.isEmpty());
    EXPECT_EQ(svc.Shown.first().Texto, "¿Borrar registro?");
    // An abort in OnClick stops the action and shows nothing.
    svc.ClearShown();
    nav.Boton(TNavigateBtn::nbRefresh)->click();
    EXPECT_TRUE(svc.Shown.isEmpty());
    nav.Boton(TNavigateBtn::nbFirst)->click();
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "C01");
    // The button values in the order pressed: last 3, prior 1, insert 4, post 7, edit 6, cancel 8,
    // delete 5 twice, refresh 9, first 0. The declined deletion and the aborted refresh count as
    // presses too.
    EXPECT_EQ(pulsados, (QStringList{"3", "1", "4", "7", "6", "8", "5", "5", "9", "0"}));
}

// The model holds only the rows that fit on screen, a window that slides over the dataset;
// FilaActual is a position in that window, not a record number.
TEST_F(ControlesDatosTest, LaRejillaSigueLaFilaActualYEdita)
{
    TDBGrid rejilla;
    rejilla.resize(400, 200);
    rejilla.show();
    // The number of visible rows comes from the real height, so the grid must be on screen before
    // it is asked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rejilla));
    // An empty title falls back to the field's name, and the column marked false is left out,
    // which gives two columns from three entries.
    rejilla.SetColumns({{"Codigo", "Código", 60, true}, {"Nombre", "", -1, true}, {"Activo", "", -1, false}});
    rejilla.SetDataSource(&fuente);
    const int n = rejilla.FilasVisibles();
    ASSERT_GT(n, 1);
    // Fewer than the thirty rows, or the window would never have to slide and the checks on Last
    // would prove nothing.
    ASSERT_LT(n, 30);
    QAbstractItemModel* m = rejilla.model();
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Código");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nombre");
    EXPECT_EQ(m->rowCount(), n);
    EXPECT_EQ(rejilla.FilaActual(), 0);
    EXPECT_EQ(rejilla.currentIndex().row(), 0);

    ds.MoveBy(2);
    EXPECT_EQ(rejilla.FilaActual(), 2);
    EXPECT_EQ(m->data(m->index(2, 0)).toString(), "C03");
    ds.Last();
    // The window slid just enough to put the last record on its bottom row.
    EXPECT_EQ(rejilla.FilaActual(), n - 1);
    EXPECT_EQ(m->data(m->index(n - 1, 0)).toString(), "C30");
    // Moving in the grid moves the dataset.
    rejilla.setFocus();
    QTest::keyClick(&rejilla, Qt::Key_Up);
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), "C29");
    EXPECT_EQ(rejilla.FilaActual(), n - 2);
    rejilla.setCurrentIndex(m->index(0, 0));
    // With C30 at the bottom, the top row is record 30 - n + 1: with six visible rows, C25.
    // Selecting it moves the dataset without sliding the window.
    EXPECT_EQ(ds.FieldByName("Codigo")->AsString(), QString("C%1").arg(30 - n + 1, 2, 10, QChar('0')));

    // Editing a cell edits the field.
    const int fila = rejilla.FilaActual();
    EXPECT_TRUE(m->flags(m->index(fila, 1)) & Qt::ItemIsEditable);
    // Writing through the model starts the edit and sets the field at once, with no pending text
    // waiting for Post as in an edit control.
    EXPECT_TRUE(m->setData(m->index(fila, 1), "Compresor"));
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(ds.FieldByName("Nombre")->AsString(), "Compresor");
    EXPECT_EQ(m->data(m->index(fila, 1)).toString(), "Compresor");
    ds.Post();
    ds.Close();
    EXPECT_EQ(m->rowCount(), 0);
}

// The action hung on leaving an edit sees in its field what was typed, as
// the field's own exit writes it; a text the field refuses is told once, by
// the edit, and the action finds the field as it was.
TEST_F(ControlesDatosTest, LaSalidaDeUnEditVeEnSuCampoLoTecleado)
{
    TDBEdit nombre;
    nombre.SetDataSource(&fuente);
    nombre.SetDataField("Nombre");
    TDBEdit fecha;
    fecha.SetDataSource(&fuente);
    fecha.SetDataField("Fecha");
    QStringList vistos;
    // The actions record what the field holds when they run; a write made after them would leave
    // the old "Equipo 1" in the list.
    AlEvento(&nombre, QEvent::FocusOut, [&] { vistos << ds.FieldByName("Nombre")->AsString(); });
    AlEvento(&fecha, QEvent::FocusOut, [&] { vistos << ds.FieldByName("Fecha")->AsString(); });
    nombre.selectAll();
    QTest::keyClicks(&nombre, "Prensa 7");
    // Sent by hand, so no window or real focus is needed. The reason matters: AlEvento ignores a
    // focus lost to another window or to a popup.
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&nombre, &salida);
    EXPECT_EQ(vistos, QStringList{"Prensa 7"});

    QTest::keyClicks(&fecha, "31/02/2024");
    svc.ClearShown();
    QCoreApplication::sendEvent(&fecha, &salida);
    // The refused date never reached the field, so the action sees it empty.
    EXPECT_EQ(vistos, QStringList({"Prensa 7", ""}));
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown.first().Texto, "'31/02/2024' no es una fecha y hora válida");
    ds.Cancel();
}

// A number field entered by a click (at the left edge, before its "1") or by
// Tab has its value selected: what is typed replaces it, never joins it. A
// text field clicked keeps the caret where the click put it.
TEST_F(ControlesDatosTest, UnCampoNumericoEntradoPorClicOTabTomaLoTecleadoEnLugarDeSuValor)
{
    QWidget ventana;
    // Created first, so Tab from it leads to familia.
    auto* antes = new QLineEdit(&ventana);
    auto* familia = new TDBEdit(&ventana);
    auto* nombre = new TDBEdit(&ventana);
    familia->SetDataSource(&fuente);
    familia->SetDataField("Familia");
    nombre->SetDataSource(&fuente);
    nombre->SetDataField("Nombre");
    antes->setGeometry(0, 0, 100, 24);
    familia->setGeometry(0, 30, 100, 24);
    nombre->setGeometry(0, 60, 200, 24);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    // Each case replaces the value the one before it posted: 1, then 30, 45 and 7. If the value
    // were not selected, typing "30" at the left edge would give 301.
    const struct {
        const char* Como;
        const char* Texto;
        int Esperado;
    } casos[] = {{"click", "30", 30}, {"Tab", "45", 45}, {"click again", "7", 7}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Como);
        // Takes the focus away first, so that each round really enters the field; a click in a
        // field that already has the focus is not an entry.
        antes->setFocus();
        QCoreApplication::processEvents();
        // Only "Tab" begins with a capital T; the other cases click.
        if (*c.Como == 'T')
            QTest::keyClick(antes, Qt::Key_Tab);
        else
            QTest::mouseClick(familia, Qt::LeftButton, {}, QPoint(2, familia->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), familia);
        QTest::keyClicks(familia, QLatin1String(c.Texto));
        ds.Post();
        EXPECT_EQ(ds.FieldByName("Familia")->AsInteger(), c.Esperado);
    }
    QTest::mouseClick(nombre, Qt::LeftButton, {}, QPoint(2, nombre->height() / 2));
    QCoreApplication::processEvents();
    QTest::keyClicks(nombre, "X");
    EXPECT_EQ(nombre->text(), "XEquipo 1");
    ds.Cancel();
}
