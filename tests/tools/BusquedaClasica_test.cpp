// The classic search: the statement built from the search fields and the
// data typed (bound values, escaped patterns, the row limit of the
// engine), the dialog played headless through its own handlers under the
// INI switch, the value filters on the rows found and the preset kept per
// user and table.
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "common/services/Aspecto.h"
#include "helpers/Textos.h"
#include "platform/db/NombresCanonicos.h"
#include "tests/data/ModuloDatosAccesoPrueba.h"
#include "tools/BusquedaClasica.h"
#include "tools/BusquedaGeneral.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEBUSQ.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace bg = fw::busqueda;
using bg::TTipoBusquedaClasica;
using fw::db::TColumnKind;

namespace {

// Stands for the columns of PMTAREA as SetUp creates them, one "name,type,size" entry per line.
// The types decide how a datum is bound and whether a column is listed: Notas is a memo, so the
// default SELECT leaves it out.
QList<bg::TCampoBusqueda> CamposTarea()
{
    return bg::LeerListaCampos("CodigoOperacion,ftString,8\r\nNumeroTarea,ftSmallInt,2\r\nDescripcion,ftString,40\r\n"
                               "Notas,ftMemo,10\r\nFechaAlta,ftDateTime,8");
}

} // namespace

// ---- The statement ----

TEST(BusquedaClasicaSentencia, CondicionesPorTipoDeBusqueda)
{
    // The pure statement tests need no engine. They parse this list once and hand it to the
    // builder, which takes from it both the names it accepts and the type of each bound value.
    const QList<bg::TCampoBusqueda> campos = CamposTarea();
    const QString item = "CodigoOperacion;NumeroTarea";
    // Item and Dato are split and paired by position. In an approximate search the last paired
    // column is compared with >= and the ones before it with =, so "OP1,30" means operation OP1
    // exactly and tasks from 30 on. Partial turns each value into a "starts with" pattern, casting
    // numbers to text, and phonetic puts "%" at both ends. "!" is the escape character, so a typed
    // "%", "_" or "!" gets one in front.
    const struct {
        QString Item, Dato;
        TTipoBusquedaClasica Tipo;
        QString Texto;
        // The kind of the value counts as well as its text: a number column expects qlonglong(30)
        // in a comparison but the string "30%" in a pattern.
        QVariantList Parametros;
    } casos[] = {
        {item, "OP1,30", TTipoBusquedaClasica::Aproximada, "(CodigoOperacion = ?) AND (NumeroTarea >= ?)",
         {"OP1", qlonglong(30)}},
        {item, "OP1;30", TTipoBusquedaClasica::Parcial,
         "(CodigoOperacion LIKE ? ESCAPE '!') AND (CAST(NumeroTarea AS TEXT) LIKE ? ESCAPE '!')", {"OP1%", "30%"}},
        {item, "OP1", TTipoBusquedaClasica::Aproximada, "(CodigoOperacion >= ?)", {"OP1"}}, // fewer data
        {item, "OP1;;7", TTipoBusquedaClasica::Aproximada, "(CodigoOperacion >= ?)", {"OP1"}}, // up to the empty one
        {"Descripcion", "O'Brien 50%_!", TTipoBusquedaClasica::Fonetica, "(Descripcion LIKE ? ESCAPE '!')",
         {"%O'Brien 50!%!_!!%"}},
        {"Descripcion", "", TTipoBusquedaClasica::Aproximada, "", {}},
        {"NoExiste;Descripcion", "x;y", TTipoBusquedaClasica::Aproximada, "", {}}, // not a column: stops
        {"FechaAlta", "01/02/2026", TTipoBusquedaClasica::Aproximada, "(FechaAlta >= ?)",
         {QDateTime(QDate(2026, 2, 1), QTime(0, 0))}}, // a date as a date
    };
    for (const auto& c : casos) {
        const bg::TCondicionSQL r = bg::CondicionBusquedaClasica(c.Item, c.Dato, c.Tipo, campos);
        EXPECT_EQ(r.Texto, c.Texto) << c.Dato.toStdString();
        // The sizes are asserted first because the loop below indexes the expected list by the
        // length of the actual one. A failure here ends the whole test, so later cases are not
        // run.
        ASSERT_EQ(r.Parametros.size(), c.Parametros.size()) << c.Dato.toStdString();
        for (int i = 0; i < r.Parametros.size(); ++i)
            EXPECT_EQ(r.Parametros.at(i), c.Parametros.at(i)) << c.Dato.toStdString() << " " << i;
    }
}

TEST(BusquedaClasicaSentencia, ListaOrdenLimiteYFiltroDelLlamador)
{
    // One request is changed step by step through this test, so every statement also depends on
    // the fields set earlier. MaximoRegistros and Ordenados are left at their defaults at first,
    // which give LIMIT 100 and an order by the searched column.
    bg::TPeticionBusquedaClasica p;
    p.NombreTabla = "PMTAREA";
    p.Columnas = CamposTarea();
    p.CamposIndice = {"CodigoOperacion", "NumeroTarea"};
    p.Item = "Descripcion";
    p.Dato = "bomba";
    p.Tipo = TTipoBusquedaClasica::Parcial;
    // The caller's filter is SQL text and goes into the WHERE clause as it stands, in its own
    // parentheses. It adds no parameter, unlike the datum, which is only ever bound.
    p.Filtro = "NumeroTarea > 10";
    bg::TSentenciaBusqueda s = bg::SentenciaBusquedaClasica(p, nullptr);
    // Notas is missing from the list because memos were not asked for. That is also why the
    // columns are named one by one here instead of with "*".
    EXPECT_EQ(s.SQL, "SELECT CodigoOperacion, NumeroTarea, Descripcion, FechaAlta FROM PMTAREA WHERE (Descripcion "
                     "LIKE ? ESCAPE '!') AND (NumeroTarea > 10) ORDER BY Descripcion LIMIT 100");
    EXPECT_EQ(s.Parametros, QVariantList({"bomba%"}));

    // No datum, memos asked for, not ordered (the key orders), no limit.
    p.Dato.clear();
    p.Filtro.clear();
    p.MostrarMemos = true;
    p.Ordenados = false;
    p.MaximoRegistros = 0;
    // With no datum and no filter the WHERE clause disappears entirely, and a maximum of 0 drops
    // the LIMIT. CamposIndice supplies the order once Ordenados is off.
    s = bg::SentenciaBusquedaClasica(p, nullptr);
    EXPECT_EQ(s.SQL, "SELECT * FROM PMTAREA ORDER BY CodigoOperacion, NumeroTarea");
    EXPECT_TRUE(s.Parametros.isEmpty());

    // The caller's list keeps only the table's columns.
    p.CamposVisibles = "CodigoOperacion;Descripcion,Nada";
    // Both ";" and "," separate the visible columns, and Nada is dropped as it is not in Columnas.
    // The explicit list wins over MostrarMemos, which is still true from the step before and would
    // otherwise give "*".
    p.MaximoRegistros = 1;
    EXPECT_EQ(bg::SentenciaBusquedaClasica(p, nullptr).SQL,
              "SELECT CodigoOperacion, Descripcion FROM PMTAREA ORDER BY CodigoOperacion, NumeroTarea LIMIT 1");
    // A table name cannot be bound as a value, so one that carries more than a name must produce
    // no statement. Empty SQL is how the builder tells its caller of the refusal.
    p.NombreTabla = "PMTAREA; DROP TABLE X";
    EXPECT_TRUE(bg::SentenciaBusquedaClasica(p, nullptr).SQL.isEmpty());
}

TEST(BusquedaClasicaSentencia, PresetPorTabla)
{
    // Entries are separated by commas and each is "TABLE:fields(flags)". The fields of a key are
    // joined with ";" for that reason: a comma inside would be read as the start of another
    // table's entry.
    const QString datos = "ARTICULO:Descripcion(F)(O),PMTAREA:CodigoOperacion;NumeroTarea(A)";
    // The table is matched without regard to case, and a table with no entry gives an empty text.
    EXPECT_EQ(bg::PresetBusquedaClasica(datos, "pmtarea"), "CodigoOperacion;NumeroTarea(A)");
    EXPECT_EQ(bg::PresetBusquedaClasica(datos, "EQUIPO"), "");
    // The new entry takes the place of the old one, and PMTAREA's entry and position are kept. On
    // an empty store, in the next check, the entry stands alone with no leading comma.
    EXPECT_EQ(bg::SustituirPresetBusquedaClasica(datos, "ARTICULO", "Codigo(P)(M)"),
              "ARTICULO:Codigo(P)(M),PMTAREA:CodigoOperacion;NumeroTarea(A)");
    EXPECT_EQ(bg::SustituirPresetBusquedaClasica("", "PMCODOP", "Descripcion(F)(O)"), "PMCODOP:Descripcion(F)(O)");

    // The flags are read into separate fields: (F) gives the phonetic kind and (O) the ordered
    // results. Writing the preset back must give the same text, since that text is what is stored
    // for the user.
    const bg::TPresetBusquedaClasica p = bg::LeerPresetBusquedaClasica("Descripcion(F)(O)");
    EXPECT_EQ(p.Item, "Descripcion");
    EXPECT_EQ(p.Tipo, TTipoBusquedaClasica::Fonetica);
    EXPECT_TRUE(p.Ordenados);
    EXPECT_FALSE(p.MostrarMemos);
    EXPECT_EQ(bg::TextoPresetBusquedaClasica(p), "Descripcion(F)(O)");
    EXPECT_EQ(bg::LeerPresetBusquedaClasica("Codigo(P)(M)").Tipo, TTipoBusquedaClasica::Parcial);
    // A preset without a kind is read as approximate and written with its flag, so "Codigo" comes
    // back as "Codigo(A)". Text read and written again is therefore equal only when it named its
    // kind.
    EXPECT_EQ(bg::TextoPresetBusquedaClasica(bg::LeerPresetBusquedaClasica("Codigo")), "Codigo(A)");
}

// ---- The dialog on tables of the company ----

class BusquedaClasica : public ModuloDatosAccesoPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosAccesoPrueba::SetUp();
        // Without a prepared engine no table or module is created and modulo stays empty. The test
        // bodies begin with FW_REQUIRE_ENGINE_OR_SKIP for that case.
        if (!preparado)
            return;
        // PostgreSQL folds unquoted names to lower case, while the expectations below spell them
        // in mixed case, as in "CodigoOperacion;NumeroTarea". The spellings are registered before
        // the tables that use them exist.
        fw::db::RegistrarNombresCanonicos({"PMTAREA", "PMCODOP", "CodigoOperacion", "NumeroTarea", "Descripcion",
                                           "DescripcionAmpliada", "Notas", "FechaAlta"});
        Crear("USUARIO");
        Usuario("ADMIN", "");
        // Preset() reads the settings of "ADMIN" by that literal, so the current user must be the
        // same one or the tests would look for presets under another user.
        TModuloDatos::SetCodigoUsuarioActual("ADMIN");
        // This switch makes BuscarEnTabla open TfGENEBUSQ, on which the responders of this fixture
        // are installed. A test that writes the INI again has to repeat it.
        INI("BusquedaClasicaActivada=SI\r\n");
        Ejecutar("CREATE TABLE PMTAREA (CodigoOperacion " + Tipo(TColumnKind::Text, 8) + " NOT NULL, NumeroTarea "
                 + Tipo(TColumnKind::SmallInt) + " NOT NULL, Descripcion " + Tipo(TColumnKind::Text, 40) + ", Notas "
                 + Tipo(TColumnKind::Memo) + ", FechaAlta " + Tipo(TColumnKind::DateTime)
                 + ", CONSTRAINT PMTAREA_Clave1 PRIMARY KEY (CodigoOperacion, NumeroTarea))");
        // The second index puts Descripcion second among the search items, right after the primary
        // key. The tests that press Ctrl+2 rely on that place.
        Ejecutar("CREATE INDEX PMTAREA_Clave2 ON PMTAREA (Descripcion)");
        const QString ins =
            "INSERT INTO PMTAREA (CodigoOperacion, NumeroTarea, Descripcion, Notas) VALUES (?, ?, ?, ?)";
        // The rows are picked for the expectations: a note of two lines for the memo display, "%"
        // and an apostrophe for the patterns, and tasks 30 and 100, which would sort the other way
        // round if compared as text.
        Ejecutar(ins, {"OP1", 10, "Revisar bomba", "Primera línea\r\nSegunda línea"});
        Ejecutar(ins, {"OP1", 30, "Cambiar filtro 50%", QVariant()});
        Ejecutar(ins, {"OP1", 100, "Engrasar O'Brien", QVariant()});
        Ejecutar(ins, {"OP2", 5, "Limpiar bomba", QVariant()});
        Ejecutar("CREATE TABLE PMCODOP (CodigoOperacion " + Tipo(TColumnKind::Text, 8) + " NOT NULL, Descripcion "
                 + Tipo(TColumnKind::Text, 40) + ", DescripcionAmpliada " + Tipo(TColumnKind::Memo)
                 + ", CONSTRAINT PMCODOP_Clave1 PRIMARY KEY (CodigoOperacion))");
        Ejecutar("INSERT INTO PMCODOP (CodigoOperacion, Descripcion) VALUES (?, ?)", {"OP1", "Bomba de agua"});
        Ejecutar("INSERT INTO PMCODOP (CodigoOperacion, Descripcion) VALUES (?, ?)", {"OP2", "Motor"});
        // The module is made last, when its user, INI and tables are in place. ModuloDatos only
        // points to it; modulo owns it. The messages are cleared afterwards so that a test sees
        // just its own.
        modulo = std::make_unique<TModuloDatos>();
        ModuloDatos = modulo.get();
        Mensajes().ClearShown();
    }
    void TearDown() override
    {
        // The responder captures locals of the test by reference, and those are gone by now, so it
        // is removed first. The dialog outlives a call to BuscarEnTabla and is released here so
        // that its state does not reach the next test.
        TfGENEBUSQ::SetResponder(nullptr);
        TfGENEBUSQ::Liberar();
        InstalarPuertaPantallas(nullptr);
        // The global is cleared only if it still points to this fixture's module, leaving alone a
        // pointer that something else has set.
        if (ModuloDatos == modulo.get())
            ModuloDatos = nullptr;
        ModuloDatosAccesoPrueba::TearDown();
    }
    // The values of a column in the rows the dialog shows, in their order.
    static QStringList Valores(TfGENEBUSQ& d, const QString& Campo)
    {
        QStringList valores;
        // A query that is not open gives an empty list, so a responder can ask for the rows
        // whether or not a search has run.
        if (!d.Query1->Active())
            return valores;
        d.Query1->RecorrerFilas([&] {
            valores << d.Query1->FieldByName(Campo)->AsString();
            return true;
        });
        return valores;
    }
    // Types Texto into the datum edit and presses Enter, as the user does.
    static void Teclear(TfGENEBUSQ& d, const QString& Texto)
    {
        // Focus decides what Enter does: in this edit it searches, in the result grid it accepts
        // the row. A search moves the focus to the grid, so a second call needs it brought back.
        d.DatoABuscar->setFocus();
        d.DatoABuscar->setText(Texto);
        d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, "\r");
    }
    QString Preset() { return modulo->LeerConfiguracionUsuario("ADMIN", "DatosBusqueda", ""); }
};

TEST_F(BusquedaClasica, ClaveDeVariosCamposDesdeElDato)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QStringList tareas, items;
    QString caption, estado;
    // BuscarEnTabla is modal, and the responder plays the user while it runs. What the lambda
    // stores in the captured locals can be checked once the call has returned.
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        caption = d.Caption();
        for (int i = 0; i < d.ListaCamposBusqueda->count(); ++i)
            items << d.ListaCamposBusqueda->itemText(i);
        estado = PanelesStatusBar(d.StatusBar1).join("|");
        Teclear(d, "OP1,30");
        EXPECT_EQ(d.DatoABuscar->text(), "OP1;30"); // the comma shows as ";"
        tareas = Valores(d, "NumeroTarea");
        // An ASSERT inside the lambda leaves only the lambda, not the test; the checks after
        // BuscarEnTabla still run.
        ASSERT_EQ(d.ActiveControl(), d.DBGrid1);
        d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, "\r"); // Enter in the grid accepts
    });
    // An empty optional means the user cancelled. Otherwise it holds the values of the chosen
    // row's key, in key order and as text.
    std::optional<QStringList> r;
    BuscarEnTabla("PMTAREA", 0, QString(), r);
    EXPECT_EQ(caption, "Buscar en la tabla PMTAREA");
    // The indexes come first, the primary key as one joined item, and then the columns.
    // Descripcion is not repeated among the columns because its own index already offers it,
    // whereas the two parts of the key appear again singly.
    EXPECT_EQ(items, QStringList({"CodigoOperacion;NumeroTarea", "Descripcion", "CodigoOperacion", "NumeroTarea",
                                  "Notas", "FechaAlta"}));
    EXPECT_EQ(estado, "Búsqueda Aproximada por CodigoOperacion;NumeroTarea");
    EXPECT_EQ(tareas, QStringList({"30", "100"})); // from task 30 on, as numbers
    EXPECT_EQ(r, QStringList({"OP1", "30"}));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
    // Accepting stores the item and kind used, even though the user changed neither of them.
    EXPECT_EQ(Preset(), "PMTAREA:CodigoOperacion;NumeroTarea(A)");
}

TEST_F(BusquedaClasica, TiposDeBusquedaTeclasYDatosConComillas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Each case picks an item, presses F3 a number of times and types a datum. For "L" the
    // approximate search keeps the descriptions from "L" on, so "Cambiar" and "Engrasar" fall out.
    // Both remaining rows come in key order, OP1 before OP2, because the results are not set to be
    // ordered by the searched column.
    const struct {
        int Item; // search field item (Ctrl+1…)
        int PulsacionesF3; // approximate → phonetic → partial → approximate
        QString Dato;
        QString Maximo;
        QStringList Descripciones;
    } casos[] = {
        {2, 1, "bomba", "100", {"Revisar bomba", "Limpiar bomba"}}, // phonetic: contains; key order
        {2, 1, "o'brien", "100", {"Engrasar O'Brien"}}, // an apostrophe is a character
        {2, 1, "50%", "100", {"Cambiar filtro 50%"}}, // so is "%"
        {2, 2, "revisar", "100", {"Revisar bomba"}}, // partial: starts with
        {2, 2, "bomba", "100", {}},
        {2, 0, "L", "100", {"Revisar bomba", "Limpiar bomba"}}, // approximate: from the datum on
        {1, 0, "", "1", {"Revisar bomba"}}, // no datum: the first rows, up to the maximum
        {1, 0, "", "Ilimitado", {"Revisar bomba", "Cambiar filtro 50%", "Engrasar O'Brien", "Limpiar bomba"}},
    };
    for (const auto& c : casos) {
        QStringList vistas;
        QString tipo;
        // Cleared in every round, because the check for the "no data" message below must concern
        // this case alone.
        Mensajes().ClearShown();
        TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
            // Item counts from 1 like the keys: Item 2 gives Key_1 + 2 - 1, that is Key_2, and so
            // Ctrl+2.
            d.PulsarTecla(Qt::Key_1 + c.Item - 1, Qt::ControlModifier);
            // The count of F3 presses starts from the approximate kind. That holds in each round
            // because the dialog is cancelled at the end and a cancel stores no preset.
            for (int i = 0; i < c.PulsacionesF3; ++i)
                d.PulsarTecla(Qt::Key_F3);
            tipo = PanelesStatusBar(d.StatusBar1).join("|");
            // The maximum is set before Enter because the statement takes its limit when the
            // search runs. "Ilimitado" removes it.
            d.NumeroMaximoRegistros->setCurrentText(c.Maximo);
            Teclear(d, c.Dato);
            vistas = Valores(d, "Descripcion");
            d.pbCancelarClick();
        });
        std::optional<QStringList> r;
        BuscarEnTabla("PMTAREA", 0, QString(), r);
        EXPECT_FALSE(r.has_value());
        EXPECT_EQ(vistas, c.Descripciones) << c.Dato.toStdString() << " " << c.PulsacionesF3;
        // The message is expected exactly when no row is, so a case fails both if it is missing
        // and if it appears beside results.
        EXPECT_EQ(Mostrado("No hay datos que coincidan con el criterio de búsqueda"), c.Descripciones.isEmpty())
            << c.Dato.toStdString();
        if (c.PulsacionesF3 == 1)
            EXPECT_EQ(tipo, "Búsqueda Fonética por Descripcion");
    }
    // The table is intact after the quotes and patterns.
    EXPECT_EQ(Empresa().Scalar("SELECT COUNT(*) FROM PMTAREA").toInt(), 4);
}

// Ctrl+L in the dialog asks for the font of its result grid: the chosen one
// becomes the grid's and its titles', the titles in navy; a cancelled choice
// leaves the grid as it was.
TEST_F(BusquedaClasica, CtrlLEligeLaFuenteDeLaRejilla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QFont elegida(QStringLiteral("Courier New"), 17);
    for (const bool acepta : {true, false}) {
        SCOPED_TRACE(acepta);
        QFont vista, titulos;
        QColor colorTitulos;
        int dialogos = 0;
        QString familia;
        TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
            Teclear(d, "bomba");
            // The font is taken anew in each pass and not assumed to be the default, since the
            // dialog instance is kept and the first pass has already changed its grid.
            const QFont antes = d.DBGrid1->font();
            // The font dialog is modal, so the key press below does not return until it closes.
            // The timer fires inside that dialog's event loop and is what answers it.
            auto* temporizador = new QTimer;
            QObject::connect(temporizador, &QTimer::timeout, temporizador, [&, temporizador, acepta] {
                // The poll repeats every 20 ms until the active modal widget really is a font
                // dialog; on any other tick it does nothing.
                if (auto* f = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
                    ++dialogos;
                    f->setCurrentFont(elegida);
                    // The family is read back from the dialog because a system without the
                    // requested font may settle on another one. The later check compares with what
                    // the dialog actually held.
                    familia = f->currentFont().family();
                    acepta ? f->accept() : f->reject();
                    temporizador->deleteLater();
                }
            });
            temporizador->start(20);
            d.DBGrid1->setFocus();
            // This goes through Qt's own event delivery to the grid, not through PulsarTecla. When
            // it returns the choice has been made, so the fonts can be read straight away.
            QTest::keyClick(d.DBGrid1, Qt::Key_L, Qt::ControlModifier);
            vista = d.DBGrid1->font();
            titulos = d.DBGrid1->horizontalHeader()->font();
            colorTitulos = d.DBGrid1->horizontalHeader()->palette().color(QPalette::ButtonText);
            if (!acepta)
                EXPECT_EQ(vista, antes);
            d.pbCancelarClick();
        });
        std::optional<QStringList> r;
        BuscarEnTabla("PMTAREA", 0, QString(), r);
        EXPECT_EQ(dialogos, 1);
        if (acepta) {
            EXPECT_EQ(vista.pointSize(), 17);
            EXPECT_EQ(vista.family(), familia);
            EXPECT_EQ(titulos.pointSize(), 17);
            // The expected navy passes through GetBetterColor as well, so the check follows
            // whatever adjustment that function makes.
            EXPECT_EQ(colorTitulos, GetBetterColor(QColor(0, 0, 128)));
        }
    }
}

TEST_F(BusquedaClasica, FiltrosPorValorSobreLasFilasEncontradas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QStringList pasos;
    QString filtro;
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        Teclear(d, ""); // every row
        // The value filters work on the grid's current column, so each one is preceded by a move
        // to the column it is meant for.
        ASSERT_TRUE(d.SituarEnColumna("NumeroTarea"));
        // The answers are queued for the prompts the action will raise: first the lower bound,
        // then the upper one. They have to be set before the action is triggered.
        Mensajes().PresetAnswers({"10", "50"});
        d.FiltrarRegistrosporValoresDesdeHasta1->trigger();
        pasos << Valores(d, "NumeroTarea").join(",");
        filtro = d.FiltroManual;
        // "abc" cannot be compared with a number column. The step expects the refusal message and
        // the same two rows, so a failed filter must not undo the one already applied.
        Mensajes().PresetAnswers({"abc"});
        d.FiltrarRegistrosporValorDesde->trigger(); // not a number: refused, the others stay
        pasos << Valores(d, "NumeroTarea").join(",");
        ASSERT_TRUE(d.SituarEnColumna("CodigoOperacion"));
        // The new condition is added to the range and does not replace it: OP1 alone would also
        // bring back task 100, yet "10,30" is expected.
        Mensajes().PresetAnswers({"op1"});
        d.FiltrarRegistrosporValorIguala->trigger();
        pasos << Valores(d, "NumeroTarea").join(",");
        d.CancelarFiltros1->trigger();
        pasos << Valores(d, "NumeroTarea").join(",");
        // The accepted row is one of those the filters left.
        ASSERT_TRUE(d.SituarEnColumna("Descripcion"));
        // This leaves only OP2's row, which is not the first of the full result. Getting OP2 and 5
        // back therefore shows that the accepted row is taken from the filtered set.
        Mensajes().PresetAnswers({"Limpiar bomba"});
        d.FiltrarRegistrosporValorIguala->trigger();
        d.DBGrid1DblClick();
    });
    std::optional<QStringList> r;
    BuscarEnTabla("PMTAREA", 0, QString(), r);
    EXPECT_EQ(pasos, QStringList({"10,30", "10,30", "10,30", "10,30,100,5"}));
    EXPECT_EQ(filtro, "(NumeroTarea >= '10') AND (NumeroTarea <= '50')");
    EXPECT_TRUE(Mostrado("¡No ha sido posible filtrar registros!"));
    EXPECT_TRUE(Mostrado("Introduzca el valor Desde "));
    EXPECT_EQ(r, QStringList({"OP2", "5"}));
}

TEST_F(BusquedaClasica, PresetGuardadoYAplicado)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // F2: the second item and the phonetic kind; results ordered by hand.
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        d.PulsarTecla(Qt::Key_F2);
        EXPECT_TRUE(d.BusquedaFonetica->isChecked());
        d.ResultadosOrdenados->setChecked(true);
        Teclear(d, "bomba");
        d.pbConformeClick();
    });
    std::optional<QStringList> r;
    BuscarEnTabla("PMCODOP", 0, QString(), r);
    EXPECT_EQ(r, QStringList({"OP1"}));
    EXPECT_EQ(Preset(), "PMCODOP:Descripcion(F)(O)");
    // The same preset is looked for in the user's Configuracion column, not just through the
    // module that wrote it.
    EXPECT_TRUE(Columna("ADMIN", "Configuracion").contains("PMCODOP:Descripcion(F)(O)"));

    // The next call opens with the preset; a cancel stores nothing new.
    QString item;
    bool fonetica = false, ordenados = false;
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        item = d.ListaCamposBusqueda->currentText();
        fonetica = d.BusquedaFonetica->isChecked();
        ordenados = d.ResultadosOrdenados->isChecked();
        d.PulsarTecla(Qt::Key_Escape);
    });
    // The optional still holds OP1 from the first call, so finding it empty also shows that a
    // cancelled search clears it.
    BuscarEnTabla("PMCODOP", 0, QString(), r);
    EXPECT_FALSE(r.has_value());
    EXPECT_EQ(item, "Descripcion");
    EXPECT_TRUE(fonetica);
    EXPECT_TRUE(ordenados);

    // Not stored when the INI turns the presets off.
    INI("BusquedaClasicaActivada=SI\r\nDesactivarIndicesPorUsuarioEnBusquedas=SI\r\n");
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        // The item and kind chosen here differ from the stored preset on purpose: if this search
        // were stored after all, the last check would see another text.
        d.ElegirCampoBusqueda(0);
        d.SetTipoBusqueda(static_cast<int>(TTipoBusquedaClasica::Aproximada));
        Teclear(d, "OP2");
        d.pbConformeClick();
    });
    BuscarEnTabla("PMCODOP", 0, QString(), r);
    EXPECT_EQ(r, QStringList({"OP2"}));
    EXPECT_EQ(Preset(), "PMCODOP:Descripcion(F)(O)");
}

TEST_F(BusquedaClasica, TablaAbiertaFiltroDelLlamadorYSinResultado)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // ServiciosBusqueda() answers through the installed gate, so the tools' own gate must be in
    // place before it is used. TearDown takes it out again.
    InstalarPuertaPantallas(std::make_unique<TPuertaPantallasHerramientas>());
    TZRBTable tabla;
    tabla.SetConexionDirecta(&Empresa());
    tabla.SetTableName("PMTAREA");
    tabla.Open();
    // The last row in key order is OP2 with task 5. Leaving the table there makes both the
    // proposed key and the later move to OP1 with 100 visible.
    tabla.Last();
    ASSERT_EQ(tabla.FieldByName("CodigoOperacion")->AsString(), "OP2");

    // The dialog proposes the current key; the row chosen becomes current.
    QString propuesto;
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        propuesto = d.DatoABuscar->text();
        Teclear(d, "OP1,100");
        d.DBGrid1DblClick();
    });
    EXPECT_TRUE(ServiciosBusqueda().BuscarEnTablaAbierta(&tabla, 0, QString(), QString()));
    EXPECT_EQ(propuesto, "OP2;5");
    EXPECT_EQ(tabla.FieldByName("NumeroTarea")->AsInteger(), 100);

    // A caller's condition searches as the dialog opens, without a message.
    QStringList vistas;
    // Nothing is typed here: rows are already present when the responder runs. The filter leaves
    // tasks 10 and 5, listed by key, so accepting returns OP1 and 10.
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        vistas = Valores(d, "NumeroTarea");
        d.pbConformeClick();
    });
    EXPECT_EQ(ServiciosBusqueda().BuscarEnTabla("PMTAREA", 0, "NumeroTarea < 20", QString()),
              QStringList({"OP1", "10"}));
    EXPECT_EQ(vistas, QStringList({"10", "5"}));

    // Accepting an empty result closes as cancelled; the datum edit is
    // emptied after every call.
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        Teclear(d, "ZZ");
        d.pbConformeClick();
    });
    std::optional<QStringList> r;
    BuscarEnTabla("PMTAREA", 0, QString(), r);
    EXPECT_FALSE(r.has_value());
    // Instancia gives the same dialog that just closed. Its datum and caller's filter must be
    // empty, or the next search would start from those of this one.
    EXPECT_TRUE(TfGENEBUSQ::Instancia().DatoABuscar->text().isEmpty());
    EXPECT_TRUE(TfGENEBUSQ::Instancia().Filtro.isEmpty());

    // Memo columns show on one line when asked for.
    QString memo;
    Mensajes().ClearShown();
    TfGENEBUSQ::SetResponder([&](TfGENEBUSQ& d) {
        // The option takes effect only with the next search, which is what the expected message
        // says; the search is therefore run after the click.
        d.MostrarCamposMemo->click();
        Teclear(d, "OP1;10");
        // DisplayText is the form meant for the grid. The note is stored with a line break between
        // its two lines, and the break is expected to show as a single space.
        memo = d.Query1->FieldByName("Notas")->DisplayText();
        d.pbCancelarClick();
    });
    BuscarEnTabla("PMTAREA", 0, QString(), r);
    EXPECT_TRUE(Mostrado("Para hacer efectiva esta opción debe escoger algún registro y volver a realizar la búsqueda"));
    EXPECT_EQ(memo, "Primera línea Segunda línea");
}
