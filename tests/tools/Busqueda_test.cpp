// The general search: the statement built from what the user types (words
// bound as patterns, never SQL), the dialog played headless through its own
// handlers, the entry routines and the settings kept per user and table.
#include "common/services/TfGENEINIC.h"
#include "data/EditorRegistroINI.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/NombresCanonicos.h"
#include "tests/data/ModuloDatosAccesoPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tools/BusquedaGeneral.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEBUSG.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace bg = fw::busqueda;
using fw::db::TColumnKind;

namespace {

// Describes the same columns that SetUp gives EQUIPO. The order matters: the tests take the first
// two, both text, as the columns to search, and the direct search fills its values by position.
QList<bg::TCampoBusqueda> CamposEquipo()
{
    return bg::LeerListaCampos("CodigoEquipo,ftString,10\r\nDescripcion,ftString,60\r\nUnidades,ftInteger,4\r\n"
                               "Precio,ftFloat,9\r\nNotas,ftMemo,10\r\nFechaAlta,ftDateTime,8");
}

} // namespace

// ---- The statement ----

TEST(BusquedaSentencia, PalabrasComoPatronesLigados)
{
    // Normalizing lowers the case and drops accents and the dieresis but keeps "ñ" as a letter of
    // its own: "ÑÚ" becomes "ñu".
    EXPECT_EQ(bg::NormalizarTextoBusqueda("Válvula ÑÚ Pingüino"), "valvula ñu pinguino");
    // "!" escapes the characters LIKE treats specially, itself included, so "50%" looks for a real
    // percent sign. Only "**" typed by the user becomes a bare "%" that matches any run.
    const struct {
        QString Texto, Patron;
    } patrones[] = {{"50%", "50!%"}, {"a_b", "a!_b"}, {"ro**te", "ro%te"}, {"x!", "x!!"}, {"o'brien", "o'brien"}};
    for (const auto& p : patrones)
        EXPECT_EQ(bg::PatronLike(p.Texto), p.Patron) << p.Texto.toStdString();

    const QList<bg::TCampoBusqueda> dos = CamposEquipo().mid(0, 2);
    // The comma separates words, which are joined with OR, and "¬" turns its word into NOT LIKE.
    // The mark is stripped and the word normalized before binding, so "¬Bomba" is bound as
    // "%bomba%".
    bg::TCondicionSQL c = bg::CondicionPalabras(dos, "Motor,¬Bomba");
    EXPECT_EQ(c.Parametros, QVariantList({"%motor%", "%bomba%"}));
    EXPECT_EQ(c.Texto.count(" OR "), 1);
    // The searched columns are joined into one text, so a word may be in any of them. COALESCE is
    // needed because in SQL joining a NULL would make the whole text NULL and the row would drop
    // out.
    EXPECT_TRUE(
        c.Texto.contains("COALESCE(CAST(CodigoEquipo AS TEXT), '') || ' ' || COALESCE(CAST(Descripcion AS TEXT), '')"));
    EXPECT_TRUE(c.Texto.contains(" NOT LIKE ? ESCAPE '!'"));
    // A leading "&" asks for every word, hence AND. The empty word between the two commas is
    // skipped, leaving two patterns and one AND.
    c = bg::CondicionPalabras(dos, "&mo**r,,it's");
    EXPECT_EQ(c.Texto.count(" AND "), 1);
    EXPECT_EQ(c.Parametros, QVariantList({"%mo%r%", "%it's%"}));
    // The typed word must be found among the parameters and not in the SQL text, where its
    // apostrophe would end a string.
    EXPECT_FALSE(c.Texto.contains("it's"));
    // With no columns or no words there is nothing to compare. The condition is then empty, and
    // Vacia() tells so.
    EXPECT_TRUE(bg::CondicionPalabras({}, "motor").Vacia());
    EXPECT_TRUE(bg::CondicionPalabras(dos, "").Vacia());
}

TEST(BusquedaSentencia, FiltrosPorCampoConSuTipo)
{
    const QList<bg::TCampoBusqueda> campos = CamposEquipo();
    // "<" and ">" include their bound, ".." gives a range and "¬" negates the whole condition. A
    // plain value becomes >= and <= with the same value. "**" makes a pattern, for which a number
    // is cast to text: "1**" is bound as "1%". A lone ">" looks for empty fields, as '' in a text
    // column and NULL in a number. A line with no value, or whose name is not a column, adds
    // nothing.
    const struct {
        QString Linea, Texto;
        QVariantList Parametros;
    } casos[] = {
        {"Unidades=¬1..5", "NOT ((Unidades >= ?) AND (Unidades <= ?))", {qlonglong(1), qlonglong(5)}},
        {"Unidades=<10", "(Unidades <= ?)", {qlonglong(10)}},
        {"Unidades=1**", "(CAST(Unidades AS TEXT) LIKE ? ESCAPE '!')", {"1%"}},
        {"Descripcion=>", "(Descripcion = ?)", {""}},
        {"Unidades=>", "(Unidades IS NULL)", {}},
        {"Descripcion=50%**", "(Descripcion LIKE ? ESCAPE '!')", {"50!%%"}},
        {"CodigoEquipo=A'1", "(CodigoEquipo >= ?) AND (CodigoEquipo <= ?)", {"A'1", "A'1"}},
        {"Precio=>2.5", "(Precio >= ?)", {2.5}},
        {"Descripcion=", "", {}},
        {"Mal Nombre=x", "", {}},
    };
    for (const auto& c : casos) {
        const bg::TCondicionSQL r = bg::CondicionFiltroCampos({c.Linea}, campos);
        EXPECT_EQ(r.Texto, c.Texto) << c.Linea.toStdString();
        EXPECT_EQ(r.Parametros, c.Parametros) << c.Linea.toStdString();
    }
    // Several lines narrow the search together: they are joined with AND and keep the order in
    // which they were given.
    const bg::TCondicionSQL dos = bg::CondicionFiltroCampos({"Unidades=>2", "Descripcion=b**"}, campos);
    EXPECT_EQ(dos.Texto, "(Unidades >= ?) AND (Descripcion LIKE ? ESCAPE '!')");
}

TEST(BusquedaSentencia, ValidacionYBusquedaDirecta)
{
    // The message service is one object for the whole process and this test has no fixture to
    // clean it, so it is reset here and again at the end.
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();
    mensajes.PresetAnswers({});
    const QList<bg::TCampoBusqueda> campos = CamposEquipo();
    const QStringList inicial{"CodigoEquipo=", "Descripcion=", "Unidades="};
    QStringList filtro = inicial;
    // A direct search, marked by "*", is turned into field filters. The values are split on ";"
    // and fill the lines of inicial by position: A100 goes to CodigoEquipo, x to Descripcion, and
    // Unidades stays empty. That is why filtro is passed to be changed.
    EXPECT_TRUE(bg::ValidarBusqueda("*A100;x", campos, inicial, filtro));
    EXPECT_EQ(filtro, QStringList({"CodigoEquipo=A100", "Descripcion=x", "Unidades="}));

    // Two of the three lines are wrong, and two messages are expected: the validation goes on
    // after the first bad value and does not stop there.
    filtro = QStringList{"Unidades=abc", "FechaAlta=32/13/2024", "Precio=1.5"};
    EXPECT_FALSE(bg::ValidarBusqueda("motor", campos, inicial, filtro));
    // Asserted because the lines below read the messages by index.
    ASSERT_EQ(mensajes.Shown.size(), 2);
    EXPECT_EQ(mensajes.Shown.at(0).Texto, "¡El valor de Unidades es incorrecto! Repita por favor.");
    EXPECT_EQ(mensajes.Shown.at(1).Texto, "¡La fecha de Fecha Alta es incorrecta! Repita por favor.");
    // A pattern is accepted in a number column although "1**" is no number, and a date may be a
    // range with both ends written day first.
    filtro = QStringList{"Unidades=1**", "FechaAlta=1/2/2024..31/12/2024"};
    EXPECT_TRUE(bg::ValidarBusqueda("motor", campos, inicial, filtro));

    mensajes.ClearShown();
    // The limited search names "Serie;Numero", which is not one of the columns given, so it is
    // refused with a message and not run on all of them.
    EXPECT_FALSE(bg::ValidarBusqueda("Buscar en Serie;Numero>> x", campos, inicial, filtro));
    ASSERT_EQ(mensajes.Shown.size(), 1);
    EXPECT_EQ(mensajes.Shown.at(0).Texto,
              "No es posible utilizar la Búsqueda Limitada en esta tabla. Cambie a otra modalidad.");
    mensajes.Reset();
}

TEST(BusquedaSentencia, SentenciaCompleta)
{
    // Columnas holds what the table has and ListaCampos the part of it where the words are looked
    // for. The request is reused for the later statements, so fields not cleared keep their
    // values.
    bg::TPeticionBusqueda p;
    p.NombreTabla = "EQUIPO";
    p.Columnas = CamposEquipo();
    p.ListaCampos = p.Columnas.mid(0, 2);
    p.CamposIndice = {"CodigoEquipo"};
    p.FiltroRestrictivo = "Unidades > 2";
    p.FiltroCampos = {"Unidades=<9"};
    p.TextoABuscar = "Buscar en Descripcion>> bomba";
    p.CamposVisibles = "CodigoEquipo,Descripcion,NoExiste";
    bg::TSentenciaBusqueda s = bg::SentenciaBusqueda(p, nullptr);
    // The conditions come in a fixed order: the program's filter, the field filters, then the
    // words. The parameters must follow it, which is why 9 is expected before "%bomba%". NoExiste
    // is dropped from the visible columns.
    EXPECT_TRUE(s.SQL.startsWith("SELECT CodigoEquipo, Descripcion FROM EQUIPO WHERE (Unidades > 2) AND "
                                 "((Unidades <= ?)) AND ((REPLACE("));
    EXPECT_FALSE(s.SQL.contains("CodigoEquipo AS TEXT")); // only the limited column
    EXPECT_TRUE(s.SQL.endsWith(" ORDER BY CodigoEquipo LIMIT 100"));
    EXPECT_EQ(s.Parametros, QVariantList({qlonglong(9), "%bomba%"}));

    // The text of a direct search adds no condition by itself; its values reach the statement as
    // field filters, which ValidarBusqueda fills in. With those cleared, no WHERE clause is left.
    p.TextoABuscar = "*M01";
    p.FiltroCampos.clear();
    p.FiltroRestrictivo.clear();
    p.CamposVisibles.clear();
    p.MaximoRegistros = 0;
    s = bg::SentenciaBusqueda(p, nullptr);
    EXPECT_EQ(s.SQL, "SELECT * FROM EQUIPO ORDER BY CodigoEquipo");
    // The name goes into the SQL as text, so anything more than a table name yields an empty
    // statement.
    p.NombreTabla = "EQUIPO; DROP TABLE X";
    EXPECT_TRUE(bg::SentenciaBusqueda(p, nullptr).SQL.isEmpty());
}

TEST(BusquedaSentencia, AjustesGuardadosPorTabla)
{
    // The stored key is made from the setting's title: the initials of its main words and the last
    // word whole. "Tiempo de Espera Máximo" gives T, E and Máximo, so "TEMáximo". Changing a title
    // would change its key, and values already stored under the old one would no longer be found.
    QStringList claves;
    for (const QString& p : TfGENEBUSG::NombresConfiguracion())
        claves << TfGENEBUSG::ClaveConfiguracion(p);
    EXPECT_EQ(claves, QStringList({"NMRMostrar", "TEMáximo", "MBDefecto", "MRSiempre", "FRejilla"}));

    // Each table has one entry with its settings as "(key:value)" groups. Values may contain
    // spaces, ";" and ">>", as in the column widths of FRejilla.
    const QString datos =
        "ARTICULO:(NMRMostrar:1000)(MBDefecto:Limitada>>Descripcion),EQUIPO:(FRejilla:Codigo 80;Nombre 120)";
    QString v;
    EXPECT_TRUE(bg::ValorGrupoConfiguracion(datos, "equipo", "FRejilla", v));
    EXPECT_EQ(v, "Codigo 80;Nombre 120");
    EXPECT_TRUE(bg::ValorGrupoConfiguracion(datos, "ARTICULO", "MBDefecto", v));
    EXPECT_EQ(v, "Limitada>>Descripcion");
    // A key missing from the table's entry is reported with false, which lets the caller tell it
    // from one stored with an empty value.
    EXPECT_FALSE(bg::ValorGrupoConfiguracion(datos, "ARTICULO", "TEMáximo", v));
    // The entry is replaced as a whole and not merged: EQUIPO loses its FRejilla. A caller
    // therefore has to pass every setting it wants to keep.
    EXPECT_EQ(bg::SustituirEntradaConfiguracion(datos, "EQUIPO:(NMRMostrar:100)"),
              "ARTICULO:(NMRMostrar:1000)(MBDefecto:Limitada>>Descripcion),EQUIPO:(NMRMostrar:100)");
    EXPECT_EQ(bg::SustituirEntradaConfiguracion("", "EQUIPO:(NMRMostrar:100)"), "EQUIPO:(NMRMostrar:100)");
}

// ---- The dialog on a table of the company ----

class BusquedaGeneral : public ModuloDatosAccesoPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosAccesoPrueba::SetUp();
        // Stops before any table is created when the base fixture could not prepare an engine;
        // modulo is then empty.
        if (!preparado)
            return;
        // The spelling expected by the tests, since PostgreSQL would give the unquoted names in
        // lower case.
        fw::db::RegistrarNombresCanonicos(
            {"EQUIPO", "CodigoEquipo", "Descripcion", "Unidades", "Precio", "Notas", "FechaAlta"});
        Crear("USUARIO");
        Usuario("ADMIN", "");
        // The key is a single column, so a chosen row comes back as a list of one code. The INI
        // switch of the classic search is not set here, and BuscarEnTabla opens the general
        // dialog.
        Ejecutar("CREATE TABLE EQUIPO (CodigoEquipo " + Tipo(TColumnKind::Text, 10) + " NOT NULL, Descripcion "
                 + Tipo(TColumnKind::Text, 60) + ", Unidades " + Tipo(TColumnKind::Integer) + ", Precio "
                 + Tipo(TColumnKind::Decimal, 12, 2) + ", Notas " + Tipo(TColumnKind::Memo) + ", FechaAlta "
                 + Tipo(TColumnKind::DateTime) + ", CONSTRAINT EQUIPO_Clave1 PRIMARY KEY (CodigoEquipo))");
        const QString ins = "INSERT INTO EQUIPO (CodigoEquipo, Descripcion, Unidades, Precio) VALUES (?, ?, ?, ?)";
        // The rows are made to tell the word rules apart: M02 alone has both "motor" and "bomba",
        // V01 has a percent sign and an apostrophe, and V02 has the same "50" without the sign.
        // Several words carry accents that the searches leave out.
        Ejecutar(ins, {"B01", "Bomba centrífuga", 3, 10.5});
        Ejecutar(ins, {"M01", "Motor eléctrico", 5, 120.0});
        Ejecutar(ins, {"M02", "Motor diésel con bomba", 2, 300.0});
        Ejecutar(ins, {"V01", "Válvula 50% O'Brien", 1, 7.0});
        Ejecutar(ins, {"V02", "Válvula 50 bar", 7, 8.0});
        // ModuloDatos borrows the module that modulo owns. It is created once the user and the
        // table exist, and the messages of the preparation are dropped.
        modulo = std::make_unique<TModuloDatos>();
        ModuloDatos = modulo.get();
        Mensajes().ClearShown();
    }
    void TearDown() override
    {
        // Removed before anything else because it refers to locals of the finished test. The
        // dialog is one shared instance and is released too, so that its mode, text and rows do
        // not carry over.
        TfGENEBUSG::SetResponder(nullptr);
        TfGENEBUSG::Liberar();
        InstalarPuertaPantallas(nullptr);
        // Only a pointer to this fixture's own module is cleared.
        if (ModuloDatos == modulo.get())
            ModuloDatos = nullptr;
        ModuloDatosAccesoPrueba::TearDown();
    }
    // The codes of the rows the dialog shows, in their order.
    static QStringList Codigos(TfGENEBUSG& d)
    {
        QStringList codigos;
        // The data set is closed until a search has run, and the list is then empty instead of
        // failing on the field.
        if (!d.ClientDataSet1->Active())
            return codigos;
        d.ClientDataSet1->RecorrerFilas([&] {
            codigos << d.ClientDataSet1->FieldByName("CodigoEquipo")->AsString();
            return true;
        });
        return codigos;
    }
    // Types Texto into the search edit and presses Enter, as the user does.
    static void Teclear(TfGENEBUSG& d, const QString& Texto)
    {
        // Enter searches only from this edit; with the focus on the grid, where a search with
        // results leaves it, the same key would accept a row.
        d.TextoABuscar->setFocus();
        d.TextoABuscar->setText(Texto);
        d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, "\r");
    }
    // A search on EQUIPO: the rows shown for Texto, and what the routine answers
    // when the first row is accepted.
    std::optional<QStringList> Buscar(const QString& Texto, QStringList& Vistos, const QString& Opciones = QString())
    {
        // The responder refers to this call's arguments and stays installed after it returns. A
        // test that searches again without Buscar must first install a responder of its own.
        TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
            Teclear(d, Texto);
            Vistos = Codigos(d);
            d.pbAceptarClick();
        });
        std::optional<QStringList> r;
        BuscarEnTabla("EQUIPO", 0, Opciones, r);
        return r;
    }
    // Kept under "DatosBusquedaG", apart from the "DatosBusqueda" of the classic dialog, so the
    // two do not overwrite each other.
    QString Ajustes() { return modulo->LeerConfiguracionUsuario("ADMIN", "DatosBusquedaG", ""); }
};

TEST_F(BusquedaGeneral, PalabrasEncuentranFilas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Words are joined with OR unless the text starts with "&". So "motor,¬bomba" keeps each row
    // that has "motor" or lacks "bomba", and only B01 falls out, while "&motor,¬bomba" leaves M01.
    // "50_" finds nothing because the underscore is taken literally.
    const struct {
        QString Texto;
        QStringList Filas;
    } casos[] = {
        {"motor", {"M01", "M02"}},
        {"MOTOR", {"M01", "M02"}},
        {"electrico", {"M01"}}, // accents aside
        {"bomba,valvula", {"B01", "M02", "V01", "V02"}}, // any word
        {"&motor,bomba", {"M02"}}, // every word
        {"motor,¬bomba", {"M01", "M02", "V01", "V02"}},
        {"&motor,¬bomba", {"M01"}},
        {"mo**ba", {"M02"}}, // "**": any run
        {"50%", {"V01"}}, // "%" is a character
        {"o'brien", {"V01"}}, // a quote is a character
        {"50_", {}},
        {"*M01", {"M01"}}, // direct: the first column
        {"Buscar en Descripcion>> bomba", {"B01", "M02"}},
        {"Buscar en CodigoEquipo>> bomba", {}},
        {"zzz", {}},
    };
    for (const auto& c : casos) {
        QStringList vistos;
        const std::optional<QStringList> r = Buscar(c.Texto, vistos);
        EXPECT_EQ(vistos, c.Filas) << c.Texto.toStdString();
        // A value is expected even for the cases without rows: once a search has run, accepting
        // counts as an answer.
        ASSERT_TRUE(r.has_value()) << c.Texto.toStdString();
        // value(0) gives an empty string for an empty list, so when nothing is found the routine
        // is expected to return one empty code and not an empty optional.
        EXPECT_EQ(*r, QStringList({c.Filas.value(0)})) << c.Texto.toStdString();
    }
    // Searches without results are among the cases, so this also shows that the general dialog
    // raises no message for them.
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
    // The table is intact after the quotes and patterns.
    EXPECT_EQ(Empresa().Scalar("SELECT COUNT(*) FROM EQUIPO").toInt(), 5);
}

TEST_F(BusquedaGeneral, CancelarNoDevuelveNada)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    std::optional<QStringList> r;
    // The button and the Escape key are tried after a search with results, so there is a current
    // row that a faulty cancel could return.
    for (const bool conTecla : {false, true}) {
        TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
            Teclear(d, "motor");
            if (conTecla)
                d.PulsarTecla(Qt::Key_Escape);
            else
                d.pbCancelarClick();
        });
        BuscarEnTabla("EQUIPO", 0, QString(), r);
        EXPECT_FALSE(r.has_value());
    }
    // Accepting before any search is a cancel too; an empty table name asks nothing.
    TfGENEBUSG::SetResponder([](TfGENEBUSG& d) { d.pbAceptarClick(); });
    // No search has run, so there is no row to accept and the answer is that of a cancel.
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    EXPECT_FALSE(r.has_value());
    BuscarEnTabla("", 0, QString(), r);
    EXPECT_FALSE(r.has_value());
}

TEST_F(BusquedaGeneral, TablaAbiertaSeSituaEnLaFilaElegida)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TZRBTable tabla;
    tabla.SetConexionDirecta(&Empresa());
    tabla.SetTableName("EQUIPO");
    tabla.Open();
    // The table opens on the first key. Starting from B01 makes the later move to M02 visible.
    ASSERT_EQ(tabla.FieldByName("CodigoEquipo")->AsString(), "B01");

    // Enter in the grid chooses the row the search left current.
    TfGENEBUSG::SetResponder([](TfGENEBUSG& d) {
        Teclear(d, "diesel");
        // One row was found and the focus has gone to the grid, which is what makes the next Enter
        // accept instead of searching again.
        ASSERT_EQ(d.ActiveControl(), d.DBGrid1);
        d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, "\r");
    });
    std::optional<QStringList> r;
    // The routine both returns the chosen key and moves the open table to it; true means that the
    // row was found there.
    EXPECT_TRUE(BuscarEnTablaAbierta(&tabla, 0, QString(), r));
    EXPECT_EQ(r, QStringList({"M02"}));
    EXPECT_EQ(tabla.FieldByName("CodigoEquipo")->AsString(), "M02");
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    // The row picked in the grid, through the services the screens call.
    InstalarPuertaPantallas(std::make_unique<TPuertaPantallasHerramientas>());
    TfGENEBUSG::SetResponder([](TfGENEBUSG& d) {
        Teclear(d, "valvula");
        // The first row would be accepted by default, so moving to the last one shows that the
        // double click takes the row current at that moment.
        d.ClientDataSet1->Last();
        d.DBGrid1DblClick();
    });
    EXPECT_TRUE(ServiciosBusqueda().BuscarEnTablaAbierta(&tabla, 0, QString(), QString()));
    EXPECT_EQ(tabla.FieldByName("CodigoEquipo")->AsString(), "V02");

    // Nothing matches: accepting the empty result finds no row.
    TfGENEBUSG::SetResponder([](TfGENEBUSG& d) {
        Teclear(d, "zzz");
        d.pbAceptarClick();
    });
    // Accepting an empty result leaves no key to locate. The call answers false with a message,
    // and the table must stay on V02, where the previous search put it.
    EXPECT_FALSE(ServiciosBusqueda().BuscarEnTablaAbierta(&tabla, 0, QString(), QString()));
    EXPECT_TRUE(Mostrado("¡No ha sido posible encontrar el dato solicitado!"));
    EXPECT_EQ(tabla.FieldByName("CodigoEquipo")->AsString(), "V02");
}

TEST_F(BusquedaGeneral, FiltroDelProgramaDatoInicialYMultiseleccion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    InstalarPuertaPantallas(std::make_unique<TPuertaPantallasHerramientas>());
    // A restrictive condition searches as the dialog opens.
    QStringList vistos;
    // Nothing is typed: the program's condition alone has already brought the rows when the
    // responder starts.
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        vistos = Codigos(d);
        EXPECT_EQ(d.ActiveControl(), d.DBGrid1); // ten rows or fewer
        // B01 is current first, so one step down makes M01 the accepted row.
        d.ClientDataSet1->Next();
        d.pbAceptarClick();
    });
    EXPECT_EQ(ServiciosBusqueda().BuscarEnTabla("EQUIPO", 0, "Unidades > 2", "Titulo=Equipos con existencias"),
              QStringList({"M01"}));
    EXPECT_EQ(vistos, QStringList({"B01", "M01", "V02"}));

    // The datum the dialog opens with, through the central module's hook.
    QString texto, titulo;
    // The text and the title are read before any key is pressed. The initial datum only fills the
    // edit here; Enter is still needed to search with it.
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        texto = d.TextoABuscar->text();
        titulo = d.Caption();
        d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, "\r");
        d.pbAceptarClick();
    });
    std::optional<QStringList> r;
    BuscarEnTablaConFiltroYDato("EQUIPO", 0, QString(), "diesel", QString(), r);
    EXPECT_EQ(texto, "diesel");
    // No "Titulo=" option is passed this time, so the title is the standard one with the table's
    // name.
    EXPECT_EQ(titulo, "Búsqueda General en la tabla EQUIPO");
    EXPECT_EQ(r, QStringList({"M02"}));

    // Several rows: the current one after the search, and those added.
    TfGENEBUSG::SetResponder([](TfGENEBUSG& d) {
        // The search finds M01, M02, V01 and V02, and M01 is chosen just by being current. V02 is
        // added, and V01 is added and taken out again by the second call, which leaves M01 and
        // V02.
        Teclear(d, "motor,valvula");
        d.ClientDataSet1->Last();
        d.SeleccionarFilaActual();
        d.ClientDataSet1->Prior();
        d.SeleccionarFilaActual();
        d.SeleccionarFilaActual(); // twice: out again
        d.pbAceptarClick();
    });
    BuscarEnTabla("EQUIPO", 0, "Multiseleccion", r);
    EXPECT_EQ(r, QStringList({"M01", "V02"}));
}

// A chosen key comes back as it is stored, the word NULL included, alone
// or in the middle of a key, on one row or on several.
TEST_F(BusquedaGeneral, LaClaveElegidaVuelveComoEstaGuardada)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString ins = "INSERT INTO EQUIPO (CodigoEquipo, Descripcion, Unidades, Precio) VALUES (?, ?, ?, ?)";
    // One code is the word NULL and the other contains it, so a key passed through a text where
    // NULL has a meaning would come back changed. "NULL" sorts first and is therefore the current
    // row after the search.
    Ejecutar(ins, {"NULL", "Reserva nula", 1, 1.0});
    Ejecutar(ins, {"XNULLY", "Reserva cruzada", 1, 1.0});
    // With "Multiseleccion" the row current after the search ("NULL", the
    // first) is chosen; Marcar adds the row located.
    const struct {
        const char* Elegido;
        const char* Opciones;
        bool Marcar;
        QStringList Esperado;
    } casos[] = {
        {"NULL", "", false, {"NULL"}},
        {"XNULLY", "", false, {"XNULLY"}},
        {"NULL", "Multiseleccion", false, {"NULL"}},
        {"XNULLY", "Multiseleccion", true, {"NULL", "XNULLY"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Elegido) + " " + c.Opciones);
        const QString elegido = QLatin1String(c.Elegido);
        const bool varias = QLatin1String(c.Opciones) == QLatin1String("Multiseleccion");
        // Installed once per case and used by both searches below, the one by table name and the
        // one on the open table.
        TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
            Teclear(d, "reserva");
            // Moves to the wanted row; without Marcar that only makes it current. For "XNULLY"
            // with several rows allowed it is also marked, and joins the "NULL" chosen when the
            // search ended.
            ASSERT_TRUE(d.ClientDataSet1->Locate("CodigoEquipo", elegido));
            if (c.Marcar)
                d.SeleccionarFilaActual();
            d.pbAceptarClick();
        });
        std::optional<QStringList> r;
        BuscarEnTabla("EQUIPO", 0, QLatin1String(c.Opciones), r);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, c.Esperado);

        // The open table is moved to that very row.
        TZRBTable tabla;
        // A new table for each case starts on its first row, so the position checked below comes
        // from this search and not from the case before.
        tabla.SetConexionDirecta(&Empresa());
        tabla.SetTableName("EQUIPO");
        tabla.Open();
        EXPECT_TRUE(BuscarEnTablaAbierta(&tabla, 0, QLatin1String(c.Opciones), r));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, c.Esperado);
        // With several rows chosen the test does not fix which of them the open table stands on.
        if (!varias)
            EXPECT_EQ(tabla.FieldByName("CodigoEquipo")->AsString(), elegido);
    }
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(BusquedaGeneral, AjustesGuardadosPorUsuarioYTabla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QStringList vistos;
    // Run only to leave its mark: "&" is the restrictive mode, and closing stores it for this user
    // and table.
    Buscar("&motor,bomba", vistos);
    // Apart from the mode, these are the values a user starts with: 100 rows, a time-out of 5,
    // results not shown on opening and an automatic grid.
    EXPECT_EQ(Ajustes(),
              "EQUIPO:(NMRMostrar:100)(TEMáximo:5)(MBDefecto:Auto>>Restrictiva)(MRSiempre:NO)(FRejilla:Auto)");

    // The next search opens in the mode last used; the settings editor keeps
    // what the user changed, and a search then runs as the dialog opens.
    PuertaPantallasPrueba().OnPresentarRegistroINI = [](TDialogoRegistroINI& Dialogo) {
        // This stands for the settings editor and runs inside pbConfigurarClick. The rows are
        // taken by reference because the changes must reach the dialog; returning true accepts
        // them.
        EXPECT_EQ(Dialogo.Titulo, "Configuración de la búsqueda");
        for (TFilaRegistroINI& fila : Dialogo.Filas)
            if (fila.Nombre == "Número Máximo de Registros a Mostrar")
                fila.Valor = "Todos";
            else if (fila.Nombre == "Mostrar Resultados Siempre")
                fila.Valor = "SI";
        return true;
    };
    QString modo, etiqueta;
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        // Read before the settings are opened, so these two show the mode in which the dialog
        // started.
        modo = d.pb_ConmutarBusqueda->text();
        etiqueta = d.lbTipoBusqueda->text();
        d.pbConfigurarClick();
        d.pbCancelarClick();
    });
    std::optional<QStringList> r;
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    EXPECT_EQ(modo, "R");
    EXPECT_EQ(etiqueta, "Búsqueda Restrictiva");
    // Both changes are stored although the search itself was cancelled: the settings do not depend
    // on a row being accepted.
    EXPECT_EQ(Ajustes(),
              "EQUIPO:(NMRMostrar:Todos)(TEMáximo:5)(MBDefecto:Auto>>Restrictiva)(MRSiempre:SI)(FRejilla:Auto)");
    // Nothing is typed, yet five rows are expected: "Mostrar Resultados Siempre" is now SI and the
    // search runs on opening, with no words to narrow it.
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        vistos = Codigos(d);
        d.pbCancelarClick();
    });
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    EXPECT_EQ(vistos.size(), 5);

    // A limited search is remembered with its column.
    Buscar("Buscar en Descripcion>> bomba", vistos);
    // The column is stored behind the mode, so the next dialog can open with the prefix "Buscar en
    // Descripcion>> " already written and only the word left to type. The local modo holds that
    // text in the check below.
    EXPECT_TRUE(Ajustes().contains("(MBDefecto:Auto>>Limitada>>Descripcion)"));
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        modo = d.TextoABuscar->text();
        d.pbCancelarClick();
    });
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    EXPECT_EQ(modo, "Buscar en Descripcion>> ");
}

TEST_F(BusquedaGeneral, OrdenDeColumnasDelUsuario)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Moving a column and answering "SI" on closing keeps the order.
    Mensajes().PresetAnswers({"SI"});
    QStringList vistos;
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        Teclear(d, "motor");
        // The header keeps two numberings: the logical one of the model and the visual one on
        // screen. moveSection takes visual positions, so logical column 1 is translated first and
        // then moved to place 0.
        QHeaderView* cabecera = d.DBGrid1->horizontalHeader();
        cabecera->moveSection(cabecera->visualIndex(1), 0); // Descripcion first
        d.pbCancelarClick();
    });
    std::optional<QStringList> r;
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    // This text is looked for because the user who keeps an order also has to learn how to return
    // to the automatic one.
    EXPECT_TRUE(Mostrado("Si desea volver al formato original, cambie el Formato de Rejilla al modo Auto en la "
                         "configuración de la búsqueda"));
    QString rejilla;
    ASSERT_TRUE(bg::ValorGrupoConfiguracion(Ajustes(), "EQUIPO", "FRejilla", rejilla));
    // The layout is stored as "name width" pairs joined with ";". The space after the name makes
    // the check match the whole name and not the start of a longer one.
    EXPECT_TRUE(rejilla.startsWith("Descripcion ")) << rejilla.toStdString();
    EXPECT_TRUE(rejilla.contains(";CodigoEquipo "));

    // The next search shows that order, and its rows sorted by that column;
    // a click on a title sorts descending first, then ascending.
    QStringList porTitulo;
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        // Both valves start with "Válvula 50"; the space in V02 sorts before the percent sign in
        // V01. The expected V02, V01 is the reverse of the key order, which shows that the rows
        // follow Descripcion.
        Teclear(d, "valvula,bomba");
        vistos = Codigos(d);
        EXPECT_EQ(d.DBGrid1->CampoDeColumna(0)->FieldName(), "Descripcion");
        d.DBGrid1TitleClick("CodigoEquipo");
        porTitulo << Codigos(d).join(",");
        d.DBGrid1TitleClick("CodigoEquipo");
        porTitulo << Codigos(d).join(",");
        // The memo title is clicked last, so the ascending order of the click before must remain.
        d.DBGrid1TitleClick("Notas"); // a memo does not sort
        porTitulo << Codigos(d).join(",");
        d.pbCancelarClick();
    });
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    EXPECT_EQ(vistos, QStringList({"B01", "M02", "V02", "V01"})); // by Descripcion
    EXPECT_EQ(porTitulo, QStringList({"V02,V01,M02,B01", "B01,M02,V01,V02", "B01,M02,V01,V02"}));
}

// A column hidden from the user is shown neither in the result grid nor
// among the fields offered to search in, even where the user's stored order
// of the grid, made while it was visible, puts it first.
TEST_F(BusquedaGeneral, UnaColumnaOcultaAlUsuarioNuncaSeMuestra)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Answers the question, asked on closing, whether the changed column order is to be kept.
    Mensajes().PresetAnswers({"SI"});
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        Teclear(d, "motor");
        QHeaderView* cabecera = d.DBGrid1->horizontalHeader();
        // The column is looked up by its field because its position is not fixed by the test. The
        // field is checked first, as a grid column may have none.
        for (int i = 0; i < d.DBGrid1->model()->columnCount(); ++i)
            if (d.DBGrid1->CampoDeColumna(i) && d.DBGrid1->CampoDeColumna(i)->FieldName() == "Precio")
                cabecera->moveSection(cabecera->visualIndex(i), 0);
        d.pbCancelarClick();
    });
    std::optional<QStringList> r;
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    QString rejilla;
    ASSERT_TRUE(bg::ValorGrupoConfiguracion(Ajustes(), "EQUIPO", "FRejilla", rejilla));
    // Asserted, since the rest proves nothing unless the stored layout really starts with the
    // column about to be hidden.
    ASSERT_TRUE(rejilla.startsWith("Precio ")) << rejilla.toStdString();

    // Hidden only now, after the layout has been stored with Precio in it. The next search has to
    // reconcile that old layout with the new restriction.
    TModuloDatos::ListaCamposNoVisibles = "Precio";
    QStringList mostradas, campos, vistos;
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        Teclear(d, "motor");
        vistos = Codigos(d);
        for (const fw::ui::TColumn& c : d.DBGrid1->Columns())
            if (c.Visible && c.Index >= 0)
                mostradas << c.FieldName;
        // The lines of ListaCampos are "name,type,size", so the part before the first comma is the
        // name.
        for (const QString& l : d.ListaCampos)
            campos << l.section(u',', 0, 0);
        d.pbCancelarClick();
    });
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    EXPECT_EQ(vistos, QStringList({"M01", "M02"}));
    // Checking that a visible column is there keeps the next check from passing just because the
    // list is empty; Unidades does the same for the search fields.
    EXPECT_TRUE(mostradas.contains("Descripcion")) << mostradas.join(',').toStdString();
    EXPECT_FALSE(mostradas.contains("Precio", Qt::CaseInsensitive)) << mostradas.join(',').toStdString();
    EXPECT_TRUE(campos.contains("Unidades")) << campos.join(',').toStdString();
    EXPECT_FALSE(campos.contains("Precio", Qt::CaseInsensitive)) << campos.join(',').toStdString();
}

TEST_F(BusquedaGeneral, SinGuardarAjustesCuandoElINILoDesactiva)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // With this switch the search works as usual but leaves nothing stored; Ajustes() then falls
    // back to its empty default.
    INI("DesactivarIndicesPorUsuarioEnBusquedas=SI\r\n");
    QStringList vistos;
    Buscar("&motor", vistos);
    EXPECT_EQ(vistos, QStringList({"M01", "M02"}));
    EXPECT_EQ(Ajustes(), "");
}

TEST_F(BusquedaGeneral, ModosFiltroPorCamposYColores)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Counts the openings of the field filter editor. The first one enters "abc" and the second
    // ">4", so a total of 2 means that the bad value reopened it once and the good one ended it.
    int llamadas = 0;
    // The field filter editor: a bad value brings it back, a good one searches.
    PuertaPantallasPrueba().OnPresentarRegistroINI = [&](TDialogoRegistroINI& Dialogo) {
        EXPECT_EQ(Dialogo.Titulo, "Filtrado por campos");
        for (TFilaRegistroINI& fila : Dialogo.Filas)
            if (fila.Nombre == "Unidades")
                fila.Valor = ++llamadas == 1 ? "abc" : ">4";
        return true;
    };
    // Takes the place of the list in which the user picks a column. F2 asks for it, and the name
    // returned becomes the column of the limited search.
    TfGENEBUSG::SetSeleccionColumna([](const QStringList& Columnas) {
        EXPECT_TRUE(Columnas.contains("Descripcion"));
        return QStringLiteral("Descripcion");
    });
    QStringList modos, vistos;
    QList<QColor> colores;
    const QColor fucsia(255, 0, 255), rojo(255, 0, 0);
    // The texts, rows and colours are collected while the dialog is open and compared after it
    // closes, so one run covers the modes, the filter and the colours in turn.
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        // The mode button cycles C, R, L (no "Clave2": the text stays), D, C.
        for (int i = 0; i < 4; ++i) {
            // Each click changes the mode and puts its mark in the edit: "&" for R and "*" for D.
            // The fourth click returns to C with the edit empty again.
            d.pb_ConmutarBusquedaClick();
            modos << d.pb_ConmutarBusqueda->text() + ":" + d.TextoABuscar->text();
        }
        d.TextoABuscar->setText("*M01");
        d.pbFiltrarClick(); // refused in a direct search
        // The refused direct search leaves its text behind. It is cleared before an ordinary word
        // is typed, which can be combined with a field filter.
        d.pbLimpiarClick();
        d.TextoABuscar->setText("motor");
        d.pbFiltrarClick();
        vistos = Codigos(d);
        const fw::dataset::TField* unidades = d.ClientDataSet1->FieldByName("Unidades");
        const fw::dataset::TField* descripcion = d.ClientDataSet1->FieldByName("Descripcion");
        // The column with a filter is painted whole in fuchsia. In the others a cell is red when
        // it contains the searched word, and an invalid QColor means that the cell keeps its
        // normal colour, as with "Válvula 50 bar".
        colores << d.ColorCelda(unidades, "5") << d.ColorCelda(descripcion, "Motor eléctrico")
                << d.ColorCelda(descripcion, "Válvula 50 bar");
        // F2 chooses the column of a limited search.
        d.PulsarTecla(Qt::Key_F2);
        modos << d.pb_ConmutarBusqueda->text() + ":" + d.TextoABuscar->text();
        // The same cell that was red before is now fuchsia, because F2 made Descripcion the column
        // to which the search is limited.
        colores << d.ColorCelda(descripcion, "Motor eléctrico");
        d.pbCancelarClick();
    });
    std::optional<QStringList> r;
    BuscarEnTabla("EQUIPO", 0, QString(), r);
    EXPECT_EQ(modos, QStringList({"R:&", "L:", "D:*", "C:", "L:Buscar en Descripcion>> "}));
    EXPECT_TRUE(Mostrado("No es posible filtrar registros en una búsqueda directa"));
    EXPECT_TRUE(Mostrado("¡El valor de Unidades es incorrecto! Repita por favor."));
    EXPECT_EQ(llamadas, 2);
    // "motor" alone finds M01 with 5 units and M02 with 2; the filter ">4" leaves the first.
    EXPECT_EQ(vistos, QStringList({"M01"})); // motor, and more than 4 units
    EXPECT_EQ(colores, QList<QColor>({fucsia, rojo, QColor(), fucsia}));
}

TEST(BusquedaDialogo, ConfiguradoPorLosServiciosComunes)
{
    // The common services give the dialog their standard handlers; its own
    // keys still come first (F2 asks for the column of a limited search).
    auto inic = std::make_unique<TfGENEINIC>();
    // The instance is asked for after TfGENEINIC exists, since it is the common services that give
    // the dialog the handler checked next.
    TfGENEBUSG& d = TfGENEBUSG::Instancia();
    EXPECT_TRUE(static_cast<bool>(d.OnKeyDown));
    EXPECT_EQ(d.Caption(), "Búsqueda General");
    int llamadas = 0;
    // An empty name stands for a user who picks no column; only the call itself matters here.
    TfGENEBUSG::SetSeleccionColumna([&](const QStringList&) {
        ++llamadas;
        return QString();
    });
    // The key is passed by reference and set to 0 once handled, which keeps the standard handlers
    // from acting on it as well. It has to be a variable for that reason.
    int tecla = Qt::Key_F2;
    d.FormKeyDown(tecla, Qt::NoModifier);
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(llamadas, 1);
    // The picker refers to the local counter, so it is removed before the test ends, and the
    // dialog is released because no fixture does it here.
    TfGENEBUSG::SetSeleccionColumna(nullptr);
    TfGENEBUSG::Liberar();
}

namespace {

// A second of the search's time-out lasts a millisecond while it lives.
struct TSegundoCorto {
    // With one millisecond per second, the limit of 5 used below runs out after 5 ms. Setting it
    // back in the destructor covers the case where an ASSERT leaves the test early.
    TSegundoCorto() { TModuloDatos::SetMilisegundosPorSegundoConsultaPlana(1); }
    ~TSegundoCorto() { TModuloDatos::SetMilisegundosPorSegundoConsultaPlana(0); }
};

} // namespace

// The search's "Tiempo de Espera Máximo" limits its statement: on a table
// slower to read than the limit the user is asked whether to go on, "NO"
// shows no rows, "SI" reads them without limit.
TEST_F(BusquedaGeneral, ElTiempoDeEsperaMaximoLimitaLaBusqueda)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Each engine needs its own way to be slow. PostgreSQL sleeps 0.2 seconds, and the other one
    // counts up to 400000 with a recursive query. Both views give the rows of EQUIPO unchanged, so
    // the usual codes can be expected.
    if (fwtest::UsingPostgres())
        Ejecutar("CREATE VIEW EQUIPOLENTO AS SELECT e.* FROM EQUIPO e, (SELECT pg_sleep(0.2)) AS espera");
    else
        Ejecutar("CREATE VIEW EQUIPOLENTO AS SELECT * FROM EQUIPO WHERE (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                 "SELECT x + 1 FROM c WHERE x < 400000) SELECT COUNT(*) FROM c) > 0");
    // Held to the end of the test, because the shortened second must apply to both rounds of the
    // loop.
    const TSegundoCorto corto;
    const QString pregunta = "El tiempo de espera para la consulta se ha agotado. ¿Desea continuar en cualquier caso "
                             "con el proceso?. Puede llevar un tiempo.";
    for (const char* respuesta : {"NO", "SI"}) {
        SCOPED_TRACE(respuesta);
        Mensajes().ClearShown();
        Mensajes().PresetAnswers({QString::fromLatin1(respuesta)});
        QStringList vistos;
        TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
            // The limit is read when the search runs, so it is set before the text is typed.
            d.SetValorConfiguracion("Tiempo de Espera Máximo", "5");
            Teclear(d, "motor");
            vistos = Codigos(d);
            d.pbCancelarClick();
        });
        std::optional<QStringList> r;
        BuscarEnTabla("EQUIPOLENTO", 0, QString(), r);
        QStringList textos;
        for (const auto& m : Mensajes().Shown)
            textos << m.Texto;
        // Asserted before first() is called, which needs a list with at least one message.
        ASSERT_FALSE(textos.isEmpty());
        // Only the first message is compared, so others may follow the question without failing
        // the test.
        EXPECT_EQ(textos.first(), pregunta);
        // After "NO" the dialog must show an empty result and not a partly read one. After "SI"
        // the same slow statement has to finish and give both motors.
        EXPECT_EQ(vistos, QString(respuesta) == "SI" ? QStringList({"M01", "M02"}) : QStringList())
            << textos.join('\n').toStdString();
    }
}
