// The list dialog and the from-to dialog of the common services, on a
// company of the test server (both engines): each call played through the
// dialog's responder as the user would (cells typed and left, buttons
// pressed), its answer and what it showed checked; no temporary table is
// left behind.
#include "common/dialogs/TfGENEMLIS.h"
#include "common/services/TfGENEINIC.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/EmpresaFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace tfGeneMlisTest {

using fw::dataset::TField;
using TJugada = std::function<int(TfGENEMLIS&)>;

// Drives the dialogs without a user. Lista installs a responder that receives the open dialog,
// runs the play of the case on it and hands back the result, then calls the list or the from-to
// entry point and returns its text. Plays report what they saw through captured variables, and
// questions are answered by presetting replies in the message service before the button is
// clicked. The responder also notes each temporary table, so that QuedaAlgunaTabla can look for
// leftovers at the end.
class ListaTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        // The message service is a singleton: a silence level or an unused answer left by another
        // test would change what the dialogs do here.
        Mensajes().GradoSilencioProceso.clear();
        Mensajes().PresetAnswers({});
    }
    void TearDown() override
    {
        // The responder holds a pointer to this fixture, so it must be dropped before the fixture
        // goes.
        TfGENEMLIS::SetResponder(nullptr);
        EmpresaTest::TearDown();
    }
    static fw::ui::TMessageService& Mensajes() { return fw::ui::TMessageService::Instance(); }

    // Calls the entry point with the dialog played by Jugada; the tables the
    // dialogs used are noted.
    QString Lista(const QString& Parametros, const QString& Datos, const TJugada& Jugada, bool DesdeHasta = false)
    {
        // Only this count starts again on each call; tablas and existentes add up over the whole
        // test and are compared at its end.
        mostrados = 0;
        TfGENEMLIS::SetResponder([this, Jugada](TfGENEMLIS& d) {
            ++mostrados;
            // The name is kept as the table gives it, qualifiers included; the existence checks
            // take the part after the last dot.
            tablas << d.Temporal->TableName();
            // The dialog's table exists while it is shown.
            if (Existe(QStringLiteral("GENERAL"), d.Temporal->TableName().section(u'.', -1)))
                ++existentes;
            // A case without a play accepts at once. Plays that click a button return 0, and the
            // expected answers show that the click decides the outcome.
            return Jugada ? Jugada(d) : int(TDialogoComun::mrOk);
        });
        return DesdeHasta ? inic->SeleccionDesdeHasta(Parametros, Datos) : inic->MantenimientoLista(Parametros, Datos);
    }

    // Searches the grid's columns, not the table's fields, so a hidden field gives -1. A column
    // may have no field, hence the pointer test.
    static int Columna(TfGENEMLIS& d, const QString& Campo)
    {
        for (int i = 0; i < d.DBGrid1->model()->columnCount(); ++i)
            if (TField* c = d.DBGrid1->CampoDeColumna(i); c && c->FieldName() == Campo)
                return i;
        return -1;
    }
    // The cell of the field chosen as the user clicks it: the column left
    // is checked first.
    static void Celda(TfGENEMLIS& d, const QString& Campo)
    {
        // A negative current row is taken as row 0.
        const int fila = qMax(0, d.DBGrid1->FilaActual());
        // Moving the current index is what makes the grid check the column being left; that check
        // may refuse the move, as the from-to test shows with a bad time.
        d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(fila, Columna(d, Campo)));
        QCoreApplication::processEvents();
    }
    // A value typed into the cell of the field.
    static void Escribir(TfGENEMLIS& d, const QString& Campo, const QString& Valor)
    {
        // Moving first lets the previous column be checked before the new value goes in. The value
        // written here is itself checked only when a later Celda leaves its column, so plays
        // follow Escribir with a Celda when they need that effect.
        Celda(d, Campo);
        d.DataSource1->Edit();
        d.Temporal->FieldByName(Campo)->SetText(Valor);
    }
    static QString Valor(TfGENEMLIS& d, const QString& Campo) { return d.Temporal->FieldByName(Campo)->AsString(); }

    bool QuedaAlgunaTabla()
    {
        // Looks through a connection of its own. If it can't be opened the answer is true, so the
        // test fails instead of passing with nothing checked.
        fw::db::TDbConnection c(srv->Config(), QStringLiteral("GENERAL"));
        if (!c.Open())
            return true;
        for (const QString& t : std::as_const(tablas))
            if (!t.isEmpty() && c.Dialect().TableExists(c, QStringLiteral("GENERAL"), t.section(u'.', -1)))
                return true;
        return false;
    }

    int mostrados = 0;
    // Dialogs whose table was found in GENERAL while they were shown; it must equal the size of
    // tablas.
    int existentes = 0;
    QStringList tablas;
};

const QString kCRLF = QStringLiteral("\r\n");

// Joins the lines with CRLF and puts none after the last, which is why cases that add a Modo line
// put kCRLF before it. The text is read as UTF-8 because some titles carry accents.
QString Params(std::initializer_list<const char*> Lineas)
{
    QStringList l;
    for (const char* s : Lineas)
        l << QString::fromUtf8(s);
    return l.join(kCRLF);
}

TEST_F(ListaTest, TheListDialogAnswersAsItsModeAndItsCloseSay)
{
    struct Caso {
        const char* Nombre;
        QString Parametros;
        QString Datos;
        // Null stands for accepting without touching anything.
        TJugada Jugada;
        QString Esperado;
        int Mostrado; // times the dialog was shown
    };
    // Declared before the table of cases because the plays capture it by reference.
    QString visto; // what a case's play saw on the dialog
    const QString dosCampos = Params({"NumeroCampos=2", "DefinicionCampos=Codigo,ftString,10;Nombre,ftString,20"});
    // The order matters: esperadoVisto is matched to these cases by position, so a case added or
    // moved here needs the same change there.
    const Caso casos[] = {
        {"NumeroCampos not a number, edit", Params({"NumeroCampos=x", "DefinicionCampos=A,ftString,5"}), "a|b", nullptr,
         "a|b", 0},
        {"NumeroCampos not a number, query", Params({"Modo=Consulta", "NumeroCampos=x"}), "a|b", nullptr, "", 0},
        {"query over an empty list", dosCampos + kCRLF + "Modo=Consulta", "",
         [&](TfGENEMLIS& d) {
             // Visibility is written as 0 or 1, so "&Conforme|0" means that the restore button is
             // hidden. Accepting the empty list answers "|", one row with two blank fields.
             visto = d.pbAceptar->text() + u'|' + QString::number(d.pbRestablecer->isVisible());
             d.pbAceptar->click();
             return 0;
         },
         "|", 1},
        {"query with multiple selection and nothing selected",
         dosCampos + kCRLF + "Modo=Consulta" + kCRLF + "Opciones=Multiseleccion", "A|Uno\r\nB|Dos", nullptr, "", 1},
        {"query with multiple selection", dosCampos + kCRLF + "Modo=Consulta" + kCRLF + "Opciones=Multiseleccion",
         "A|Uno\r\nB|Dos\r\nC|Tres",
         [&](TfGENEMLIS& d) {
             auto* m = d.DBGrid1->model();
             // Select without Clear adds to the selection, so rows 0 and 2 are both chosen and B
             // is left out of the answer.
             d.DBGrid1->selectionModel()->select(m->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
             d.DBGrid1->selectionModel()->select(m->index(2, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
             return int(TDialogoComun::mrOk);
         },
         "A|Uno\r\nC|Tres", 1},
        {"query chooses the current row", dosCampos + kCRLF + "Modo=Consulta", "A|Uno\r\nB|Dos",
         [&](TfGENEMLIS& d) {
             // The cursor moves from A to B first, so the answer proves that the current row is
             // taken and not the first.
             d.Temporal->Next();
             d.DBGrid1DblClick(); // a read-only grid: the double click is OK
             return 0;
         },
         "B|Dos", 1},
        {"query and delete: the rows left", dosCampos + kCRLF + "Modo=Consulta,Eliminar", "A|Uno\r\nB|Dos\r\nC|Tres",
         [&](TfGENEMLIS& d) {
             // With the focus in the grid and the cursor on B, Ctrl+Delete removes that row,
             // leaving A and C for the answer.
             d.DBGrid1->setFocus();
             d.Temporal->Next();
             d.PulsarTecla(Qt::Key_Delete, Qt::ControlModifier);
             return int(TDialogoComun::mrOk);
         },
         "A|Uno\r\nC|Tres", 1},
        {"edit mode: every row, edits kept", dosCampos, "A|Uno\r\nB|Dos",
         [&](TfGENEMLIS& d) {
             // The edit is not posted before the click; accepting has to keep it all the same.
             Escribir(d, "Nombre", "Otro");
             d.pbAceptar->click();
             return 0;
         },
         "A|Otro\r\nB|Dos", 1},
        {"edit mode cancelled, answer NO: the data given", dosCampos, "A|Uno\r\nB|Dos",
         [&](TfGENEMLIS& d) {
             // The answer must be in place before the click, since cancelling asks. With NO the
             // typed "Otro" is dropped and the data given comes back.
             Mensajes().PresetAnswers({"NO"});
             Escribir(d, "Nombre", "Otro");
             d.pbCancelar->click();
             return 0;
         },
         "A|Uno\r\nB|Dos", 1},
        {"edit mode cancelled, answer SI: blank", dosCampos, "A|Uno",
         [&](TfGENEMLIS& d) {
             // The same question answered SI gives a blank text instead of the data.
             Mensajes().PresetAnswers({"SI"});
             d.pbCancelar->click();
             return 0;
         },
         "", 1},
        {"totals of Importe;;Coste",
         Params({"NumeroCampos=3", "CamposTotalizadores=Importe;;Coste",
                 "DefinicionCampos=Codigo,ftString,5;Importe,ftFloat,0;Coste,ftFloat,0"}),
         "A|10,5|1\r\nB|2|x",
         [&](TfGENEMLIS& d) {
             // Importe adds 10,5 and 2 and shows 12,50. Coste comes after the empty name in the
             // list, and these labels show nothing of it.
             visto = QString::number(d.PanelTotales->height()) + u'|' + d.LBTextoTotales->text() + u'|'
                     + d.LBTotales->text().trimmed();
             return int(TDialogoComun::mrOk);
         },
         "A|10,5|1\r\nB|2|0", 1}, // a number column left empty reads 0
        {"row styles", Params({"NumeroCampos=2", "DefinicionCampos=Codigo,ftString,5;EstiloLinea,ftString,30"}),
         "A|clRed,Negrita,\r\nB|clRed,Grueso,",
         [&](TfGENEMLIS& d) {
             // EstiloLinea drives the look of the row and is not shown, so one column is left. Row
             // A is red and bold; row B is red, but "Grueso" gives no font. The blank third part
             // gives no background.
             auto* m = d.DBGrid1->model();
             const QColor a = m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>();
             const QFont fa = m->data(m->index(0, 0), Qt::FontRole).value<QFont>();
             const bool bNegrita = m->data(m->index(1, 0), Qt::FontRole).isValid();
             const QColor b = m->data(m->index(1, 0), Qt::ForegroundRole).value<QColor>();
             visto = QString::number(m->columnCount()) + u'|' + a.name() + u'|' + QString::number(fa.bold()) + u'|'
                     + b.name() + u'|' + QString::number(bNegrita) + u'|'
                     + QString::number(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
             return int(TDialogoComun::mrOk);
         },
         "A|clRed,Negrita,\r\nB|clRed,Grueso,", 1},
        {"a rule on Cantidad",
         Params({"NumeroCampos=4", "DefinicionCampos=Codigo,ftString,5;Cantidad,ftFloat,0,,"
                                   "Total->Cantidad*Precio;Precio,ftFloat,0;Total,ftFloat,0"}),
         "A|2|1,5|0",
         [&](TfGENEMLIS& d) {
             // The rule hangs on Cantidad alone. Changing Precio to 3 leaves Total at 0; leaving
             // Cantidad with 4 then computes 4*3 = 12, using the new price.
             Escribir(d, "Precio", "3");
             Celda(d, "Codigo"); // leaving Precio computes nothing
             visto = Valor(d, "Total");
             Escribir(d, "Cantidad", "4");
             Celda(d, "Codigo");
             visto += u'|' + Valor(d, "Total");
             return int(TDialogoComun::mrOk);
         },
         "A|4|3|12", 1},
        {"names replaced whole",
         Params({"NumeroCampos=3", "DefinicionCampos=Precio,ftFloat,0,,Total->Precio+PrecioNeto;"
                                   "PrecioNeto,ftFloat,0;Total,ftFloat,0"}),
         "1|10|0",
         [&](TfGENEMLIS& d) {
             // Precio is also the start of PrecioNeto. Replacing it inside the longer name would
             // spoil the formula; replaced whole, it gives 2+10 = 12.
             Escribir(d, "Precio", "2");
             Celda(d, "PrecioNeto");
             return int(TDialogoComun::mrOk);
         },
         "2|10|12", 1},
        {"Formato and hidden columns",
         Params({"NumeroCampos=3", "Formato=0,0,530,0;",
                 "DefinicionCampos=Codigo,ftString,5;Nombre,ftString,-1;Cantidad,ftFloat,-1"}),
         "A|Uno|1",
         [&](TfGENEMLIS& d) {
             // The third number of Formato is the width found here. Size -1 takes Nombre and
             // Cantidad out of the grid but not out of the table or the answer, and Nombre still
             // has a size of 30.
             visto = QString::number(d.width()) + u'|' + QString::number(d.DBGrid1->model()->columnCount()) + u'|'
                     + QString::number(d.Temporal->FieldByName("Nombre")->Size());
             return int(TDialogoComun::mrOk);
         },
         "A|Uno|1", 1},
        {"memo line breaks", Params({"NumeroCampos=2", "DefinicionCampos=Codigo,ftString,5;Texto,ftMemo,0"}),
         "A|línea 1·línea 2",
         [&](TfGENEMLIS& d) {
             // The raised dot in the data stands for a line break: the memo holds CRLF, and the
             // answer keeps CRLF without turning it back into a dot.
             visto = Valor(d, "Texto");
             return int(TDialogoComun::mrOk);
         },
         "A|línea 1\r\nlínea 2", 1},
    };
    // One entry for each case, in the same order; blank where the play writes nothing to visto.
    const QString esperadoVisto[] = {"",
                                     "",
                                     "&Conforme|0",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "45|Total Importe:|12,50",
                                     "1|#ff0000|1|#ff0000|0|0",
                                     "0|12",
                                     "",
                                     "530|1|30",
                                     "línea 1\r\nlínea 2"};
    int i = 0;
    for (const Caso& c : casos) {
        // Plays that don't write to visto must find it blank, not holding the text of the case
        // before.
        visto.clear();
        // Drops an answer that the previous case left unused, which could otherwise reply to a
        // question of this one.
        Mensajes().PresetAnswers({});
        // This call must come first: it sets the mostrados and visto that the next two lines
        // compare.
        EXPECT_EQ(Lista(c.Parametros, c.Datos, c.Jugada), c.Esperado) << c.Nombre;
        EXPECT_EQ(mostrados, c.Mostrado) << c.Nombre;
        EXPECT_EQ(visto, esperadoVisto[i]) << c.Nombre;
        ++i;
    }
    // Equal only if each dialog shown had its table in GENERAL at that moment; without this, the
    // next check could pass on tables that were never there.
    EXPECT_EQ(existentes, tablas.size());
    EXPECT_FALSE(QuedaAlgunaTabla());
}

TEST_F(ListaTest, RestoreBringsBackTheRowsShownAtOpening)
{
    const QString p = Params(
        {"NumeroCampos=2", "DefinicionCampos=Codigo,ftString,5;Importe,ftFloat,0", "CamposTotalizadores=Importe"});
    QString totales;
    const QString r = Lista(p, "A|1\r\nB|2", [&](TfGENEMLIS& d) {
        // Changes one row and adds another, both posted, so that restoring has to undo an edit as
        // well as an insert.
        Escribir(d, "Importe", "50");
        d.Temporal->Post();
        d.Temporal->Append();
        d.Temporal->FieldByName("Codigo")->SetAsString("C");
        d.Temporal->Post();
        d.pbRestablecer->click();
        // Read after the restore: 1 + 2 gives 3,00, so the total was computed again without the
        // 50.
        totales = d.LBTotales->text().trimmed();
        // Restored, the list takes no new rows.
        EXPECT_THROW(d.Temporal->Append(), fw::dataset::EAbort);
        return int(TDialogoComun::mrOk);
    });
    // C is gone and A has its opening value again.
    EXPECT_EQ(r, "A|1\r\nB|2");
    EXPECT_EQ(totales, "3,00");
}

TEST_F(ListaTest, TheFromToDialogChecksItsValues)
{
    const QString p =
        Params({"Titulo=Preselección de Datos (PRUEBA)",
                "DefinicionCampos=Numero,ftInteger;Fecha,ftDateTime;HoraInicio,ftDateTime;Nombre,ftString"});
    QString caption, titulos;
    QStringList avisos;
    // Each data line holds from, to, lower limit and upper limit for one field, in the order of
    // DefinicionCampos. Nombre has no line here, so its row opens blank.
    const QString r = Lista(
        p, "1|9|0|99\r\n|||\r\n10:00|11:00||",
        [&](TfGENEMLIS& d) {
            caption = d.Caption();
            for (int c = 0; c < d.DBGrid1->model()->columnCount(); ++c)
                titulos += d.DBGrid1->model()->headerData(c, Qt::Horizontal).toString() + u'|';
            // A from-value typed fills the to-value.
            Escribir(d, "ValorDesde", "5");
            // Leaving the from-value copies it over the to-value, so the 9 given becomes 5.
            Celda(d, "ValorHasta");
            EXPECT_EQ(Valor(d, "ValorHasta"), "5");
            d.Temporal->Post();
            // A date is written back as a date.
            d.Temporal->Next();
            Escribir(d, "ValorDesde", "1/2/24");
            // The short date is rewritten when its column is left, with the year in four digits.
            Celda(d, "ValorHasta");
            EXPECT_EQ(Valor(d, "ValorDesde"), "01/02/2024");
            d.Temporal->Post();
            // A time row refuses an impossible time and keeps the cursor.
            d.Temporal->Next();
            Escribir(d, "ValorDesde", "10:75");
            // Clears earlier messages so that avisos gets just the one raised by leaving the cell.
            Mensajes().ClearShown();
            Celda(d, "ValorHasta");
            for (const auto& m : Mensajes().Shown)
                avisos << m.Texto;
            // The move was refused, so the cursor is still on the wrong value; a valid time has to
            // be typed before the row can be posted.
            EXPECT_EQ(d.DBGrid1->currentIndex().column(), Columna(d, "ValorDesde"));
            Escribir(d, "ValorDesde", "10:30");
            Celda(d, "ValorHasta");
            d.Temporal->Post();
            // No row may be added.
            EXPECT_THROW(d.Temporal->Append(), fw::dataset::EAbort);
            // The refused Append must not leave the table in insert state, or accepting would
            // start with a half-made row.
            EXPECT_NE(d.Temporal->State(), fw::dataset::TDataSetState::dsInsert);
            return int(TDialogoComun::mrOk);
        },
        true);
    EXPECT_EQ(caption, "Preselección de Datos (PRUEBA)");
    EXPECT_EQ(titulos, "Campo|V. Desde|V. Hasta|");
    EXPECT_EQ(avisos, QStringList{"¡La hora de V. Desde HoraInicio es incorrecta! Repita por favor."});
    // Four fields give four rows, each ended by CRLF. The limits 0|99 come back untouched, and the
    // row without data comes back as three bars.
    EXPECT_EQ(r, "5|5|0|99\r\n01/02/2024|01/02/2024||\r\n10:30|10:30||\r\n|||\r\n");

    // Emptying the from-value of a number row empties both; a cancel gives
    // the values given back after "Cancelar".
    const QString cancelado = Lista(
        p, "1|9|0|99",
        [&](TfGENEMLIS& d) {
            // Blank is copied like any other from-value, so the 9 on the other side disappears
            // too.
            Escribir(d, "ValorDesde", "");
            Celda(d, "ValorHasta");
            EXPECT_EQ(Valor(d, "ValorHasta"), "");
            d.pbCancelar->click();
            return 0;
        },
        true);
    // The typed change is not in the answer. Unlike an accepted dialog, the three rows given no
    // data come back as empty lines, without bars.
    EXPECT_EQ(cancelado, "Cancelar\r\n1|9|0|99\r\n\r\n\r\n\r\n");
    EXPECT_FALSE(QuedaAlgunaTabla());
}

TEST_F(ListaTest, TheFromToRestoreAsksForTheLimits)
{
    const QString p = Params({"DefinicionCampos=Numero,ftInteger;Codigo,ftString"});
    // The same play is run with both replies, since the reply decides which values are restored.
    for (const char* respuesta : {"SI", "NO"}) {
        const QString r = Lista(
            p, "3|4|1|9\r\nB|C|A|Z",
            [&](TfGENEMLIS& d) {
                Escribir(d, "ValorDesde", "5");
                Celda(d, "ValorHasta");
                d.Temporal->Post();
                // Set before the click because restoring asks its question at once.
                Mensajes().PresetAnswers({QString::fromLatin1(respuesta)});
                d.pbRestablecer->click();
                return int(TDialogoComun::mrOk);
            },
            true);
        // With SI the limits become the values, so 3|4|1|9 turns into 1|9|1|9; with NO the opening
        // 3|4 returns. In both cases the typed 5 is lost.
        EXPECT_EQ(r, QString::fromLatin1(respuesta) == "SI" ? "1|9|1|9\r\nA|Z|A|Z\r\n" : "3|4|1|9\r\nB|C|A|Z\r\n")
            << respuesta;
    }
}

} // namespace tfGeneMlisTest
