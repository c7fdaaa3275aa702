// The users' own reports: the statement built from the designer's lists,
// the definition stored and read back, a report designed through the
// designer's handlers, validated, saved, exported and imported, and run
// from its "Informes" entry into a listing whose PDF holds the sums; a
// statement taken for a reading cannot write on either engine.
#include "tests/common/EmpresaFixture.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/TZRBQuery.h"
#include "platform/db/DbConnection.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/TestDb.h"
#include "tests/platform/report/InformePrueba.h"
#include "tools/ConsultasUsuario.h"
#include "tools/InformesUsuario.h"
#include "tools/RegistroInformesUsuario.h"
#include "tools/TfGENECINF.h"
#include "tools/TfGENEUINF.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

using fw::ui::TMessageService;
using namespace fw::informes;

namespace {

// Follows a user's report from its lists to its printout. The first tests work on text alone:
// lists into a statement, definition into stored text and back. The InformesUsuario fixture then
// needs a database: the designer TfGENECINF writes the definition to a FILTRO row, and TfGENEUINF,
// opened from the menu entry, reads that row and runs it. Dialogs are answered by callbacks on a
// test door and messages by answers preset in order, so both must be ready before the handler that
// asks. Mostrados flattens the message log into "type:text" entries, oldest first, for comparison.
QStringList Mostrados()
{
    QStringList r;
    for (const auto& m : TMessageService::Instance().Shown)
        r << m.Tipo + u':' + m.Texto;
    return r;
}

TEST(InformesUsuarioSentencia, LinksMergeByTableAndTitlesBecomeIdentifiers)
{
    // PEDIDO, the first table, opens the FROM, and the other tables are joined to it. The links
    // with CLIENTE share one JOIN, where each later condition goes in right behind the first:
    // Empresa and then Zona were added, so Zona comes out before Empresa. The mark (No
    // Restrictivo) turns the link into a LEFT JOIN and does not reach the statement; ARTICULO is
    // the table joined although it stands on the left of its link.
    TDefinicionInforme d;
    d.Tablas = {"PEDIDO", "CLIENTE", "ARTICULO"};
    d.Columnas = {"PEDIDO.Numero", "(COALESCE(PEDIDO.Importe,0)) AS 'Total'"};
    d.Vinculos = {"PEDIDO.CodigoCliente = CLIENTE.Codigo", "PEDIDO.Empresa = CLIENTE.Empresa",
                  "ARTICULO.Codigo = PEDIDO.CodigoArticulo (No Restrictivo)", "PEDIDO.Zona = CLIENTE.Zona"};
    d.Restricciones = {"PEDIDO.Fecha >= :&Desde", "PEDIDO.Serie IN ('A','B')"};
    // An expression is ordered by its title, now in double quotes; a plain field is ordered by its
    // own name and loses the title 'N'.
    d.Ordenacion = {"_Expresion AS 'Total' DESC", "PEDIDO.Numero AS 'N' DESC"};
    EXPECT_EQ(ConstruirSentenciaSQL(d),
              "SELECT PEDIDO.Numero, (COALESCE(PEDIDO.Importe, 0)) AS \"Total\"\r\n"
              "FROM PEDIDO\r\n"
              "JOIN CLIENTE ON  PEDIDO.CodigoCliente = CLIENTE.Codigo AND PEDIDO.Zona = CLIENTE.Zona AND "
              "PEDIDO.Empresa = CLIENTE.Empresa\r\n"
              "LEFT JOIN ARTICULO ON  ARTICULO.Codigo = PEDIDO.CodigoArticulo\r\n"
              "WHERE PEDIDO.Fecha >= :&Desde AND PEDIDO.Serie IN ('A','B')\r\n"
              "ORDER BY \"Total\" DESC, PEDIDO.Numero DESC\r\n");
    // A definition without tables or columns gives an empty text instead of a statement with empty
    // clauses.
    EXPECT_EQ(ConstruirSentenciaSQL(TDefinicionInforme{}), QString());

    const QString sql =
        "SELECT A.X AS 'T', B.Y AS \"U\" FROM A WHERE A.Fecha >= :&Desde AND A.Cliente IN ( :*Clientes ) "
        "AND A.Y = :&Desde";
    // Desde appears twice in the statement but is listed once, at its first place, so the user
    // would be asked for it a single time. The names keep their :& and :* marks.
    EXPECT_EQ(VariablesSentenciaSQL(sql), (QStringList{":&Desde", ":*Clientes"}));
    // Titles come back with the quotes they were written in, single or double.
    EXPECT_EQ(TitulosSentenciaSQL(sql), (QStringList{"'T'", "\"U\""}));
    // The statement is text inside the page: escaped before the tags.
    const QString html = SentenciaSQLEnHTML("SELECT A.X FROM A WHERE A.Y < '<b>' AND A.Z >= :#Minimo\r\n");
    EXPECT_TRUE(html.contains("&lt; '&lt;b&gt;'")) << html.toStdString();
    EXPECT_TRUE(html.contains("<font color=\"red\">:#Minimo</font>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<b>SELECT </b>"));
}

TEST(InformesUsuarioSentencia, EveryListKeepsItsCommasAndMissingKeysReadEmpty)
{
    TDefinicionInforme d;
    d.Tablas = {"PMPARTEO"};
    d.Columnas = {"(COALESCE(PMPARTEO.Importe,0)) AS 'Total'"};
    d.Restricciones = {"PMPARTEO.Tipo IN ('A','B')"};
    d.Ordenacion = {"_Expresion AS 'Total, neto' DESC"};
    d.Vinculos = {"PMPARTEO.X = 'a,b'"};
    d.Grupos = {"_Expresion AS 'Uno, dos'"};
    d.Sumatorios = {"_Expresion AS 'Total, neto'"};
    d.FormatoColumnas = "50|-1|";
    d.Opciones = "FormatoColumnar,";
    d.UsuariosAutorizados = "ANA,LUIS,";
    const QString texto = TextoDefinicion(d);
    // The comma separates the items of a list, so one inside an item is stored as [coma] and
    // turned back on reading. The comma at the end closes the last item.
    EXPECT_TRUE(texto.contains("ListaColumnas=(COALESCE(PMPARTEO.Importe[coma]0)) AS 'Total',\r\n"));
    EXPECT_FALSE(texto.endsWith("\r\n"));
    // Ten breaks and none at the end make eleven lines, although only ten fields were filled in
    // above.
    EXPECT_EQ(texto.count("\r\n"), 10);
    const TDefinicionInforme l = LeerDefinicion(texto);
    EXPECT_EQ(l.Columnas, d.Columnas);
    EXPECT_EQ(l.Ordenacion, d.Ordenacion);
    EXPECT_EQ(l.Vinculos, d.Vinculos);
    EXPECT_EQ(l.Grupos, d.Grupos);
    EXPECT_EQ(l.UsuariosAutorizados, d.UsuariosAutorizados);
    EXPECT_TRUE(LeerDefinicion("ListaTablas=A,").Columnas.isEmpty());
    // An empty value removes the key's line together with the break before it; a key that is not
    // there yet is added behind a new break, as the next check shows.
    EXPECT_EQ(AsignarClave("A=1\r\nUsuariosAutorizados=X,", "UsuariosAutorizados", ""), "A=1");
    EXPECT_EQ(AsignarClave("A=1", "AplicacionesContenedoras", "P,"), "A=1\r\nAplicacionesContenedoras=P,");
}

TEST(InformesUsuarioSentencia, OneStatementPerRun)
{
    const struct {
        const char* Sql;
        bool Unica;
    } casos[] = {{"SELECT 1", true},
                 {"SELECT 1;", true},
                 {"SELECT ';' FROM A -- ; x\n", true},
                 {"SELECT 1; DELETE FROM FILTRO", false},
                 {"SELECT 1 /* ; */ ; COMMIT", false},
                 {"SELECT $$;$$", true},
                 {"SELECT \"a;b\" FROM T", true}};
    for (const auto& c : casos)
        EXPECT_EQ(EsSentenciaUnica(QString::fromUtf8(c.Sql)), c.Unica) << c.Sql;
    // Leading blanks and letter case do not matter and WITH counts as a query, but a comment in
    // front is not skipped: the next text is not taken for one.
    EXPECT_TRUE(EsConsulta("\r\n  with d AS (SELECT 1) SELECT * FROM d"));
    EXPECT_FALSE(EsConsulta("-- c\nSELECT 1"));
}

// Puts a small set of equipment and work parts in the company database and answers the dialogs
// from two maps. Tests fill respuestas by dialog title, act on the windows, and look in ofrecidas
// for what was offered.
class InformesUsuario : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip in the base SetUp returns only from that method; without this check the
        // statements below would run with no database ready.
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        RegistrarInformesUsuario();
        // The message service is shared by the whole process, so silence, answers and messages
        // left by earlier tests are dropped.
        TMessageService::Instance().GradoSilencioProceso.clear();
        TMessageService::Instance().PresetAnswers({});
        TMessageService::Instance().ClearShown();
        puerta = &PuertaPantallasPrueba();
        area.show();
        puerta->OnAreaMDI = [this] { return &area; };
        // The key is the first line of the parameters without its first seven characters, which
        // leaves a title such as "Seleccion de Tablas". take removes the answer, so it serves one
        // dialog; a title with no answer gets a null text. What was offered is kept per title, the
        // latest replacing the earlier.
        puerta->OnSeleccionOpciones = [this](const QString& P, const QString& D) {
            ofrecidas.insert(P.section("\r\n", 0, 0).mid(7), D);
            return respuestas.take(P.section("\r\n", 0, 0).mid(7));
        };
        // Tests count FILTRO rows and look reports up by name, so they need the table empty.
        Sql("DELETE FROM FILTRO");
        Sql("DELETE FROM PMPARTEO");
        Sql("DELETE FROM EQUIPO");
        for (const auto& [codigo, descripcion] : {std::pair{"EQ1", "Prensa"}, std::pair{"EQ2", "Torno"}})
            Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion) VALUES (?, ?)", {codigo, descripcion});
        // From 01/01/2024 the first three parts count: 10.5 + 4.25 = 14.75 for EQ1 and 7 for EQ2,
        // 21.75 together. The fourth is dated 2023 and its 100 would stand out in any sum that let
        // it in.
        const struct {
            int Numero;
            QDate Fecha;
            const char* Equipo;
            double Importe;
        } partes[] = {{1, {2024, 2, 1}, "EQ1", 10.5},
                      {2, {2024, 3, 1}, "EQ1", 4.25},
                      {3, {2024, 3, 5}, "EQ2", 7},
                      {4, {2023, 12, 1}, "EQ2", 100}};
        for (const auto& p : partes)
            Sql("INSERT INTO PMPARTEO (NumeroParte, Fecha, CodigoEquipo, Importe) VALUES (?, ?, ?, ?)",
                {p.Numero, QDateTime(p.Fecha, QTime(0, 0)), p.Equipo, p.Importe});
    }
    void TearDown() override
    {
        // The windows are closed first, while the door and the base fixture are still in place.
        // This also runs after a skipped SetUp, so it cannot count on anything prepared there.
        area.closeAllSubWindows();
        InstalarPuertaPantallas(nullptr);
        EmpresaTest::TearDown();
    }
    // Clicks a designer button by its name.
    void Pulsar(TfGENECINF& f, const QString& Nombre, const QStringList& Respuestas = {})
    {
        // The answers replace those preset before, so each press names the ones its handler will
        // ask for, in order.
        TMessageService::Instance().PresetAnswers(Respuestas);
        QObject* b = f.findChild<QObject*>(Nombre);
        ASSERT_TRUE(b) << Nombre.toStdString();
        // The list buttons share one handler per action.
        const QString manejador =
            Nombre.section('_', 1).startsWith("LB") ? Nombre.section('_', 0, 0) + "LBClick" : Nombre + "Click";
        // pbAgregar_LBTablas leads to pbAgregar_LBClick, and pbGuardar2_Como to
        // pbGuardar2_ComoClick. The button goes along as an argument, because the shared handler
        // has no other hint here of which list is meant. A failed ASSERT_ leaves only this helper;
        // the test goes on.
        ASSERT_TRUE(fw::ui::InvocarMetodo(&f, manejador, b));
    }
    // The report of the story, designed through the add buttons.
    void Disenar(TfGENECINF& f)
    {
        // The answer has to be there before the press, since the dialog opens inside the handler.
        respuestas["Seleccion de Tablas"] = "PMPARTEO\r\nEQUIPO";
        Pulsar(f, "pbAgregar_LBTablas");
        respuestas["Seleccion de Campos"] = "PMPARTEO.CodigoEquipo\r\nEQUIPO.Descripcion\r\nPMPARTEO.Importe";
        Pulsar(f, "pbAgregar_LBColumnas");
        respuestas["Seleccion de Campo (Parte A)"] = "PMPARTEO.CodigoEquipo";
        respuestas["Seleccion de Campo (Parte B)"] = "EQUIPO.CodigoEquipo";
        // Answered NO, the link becomes a plain JOIN in the statement, not a LEFT JOIN.
        Pulsar(f, "pbAgregar_LBVinculos", {"NO"});
        // The answers for Parte A and Parte B were used up by the link, so they are given again
        // for the restriction.
        respuestas["Seleccion de Campo (Parte A)"] = "PMPARTEO.Fecha";
        respuestas["Seleccion de Relación"] = "Mayor o igual que";
        respuestas["Seleccion de Campo (Parte B)"] = "_Una variable";
        // Desde names the variable; with the chosen field and relation the restriction reads
        // PMPARTEO.Fecha >= :&Desde.
        Pulsar(f, "pbAgregar_LBRestricciones", {"Desde"});
        // Groups and sums leave the statement as it is; they matter when the report is validated
        // and printed.
        respuestas["Seleccion de Grupos"] = "PMPARTEO.CodigoEquipo";
        Pulsar(f, "pbAgregar_LBGrupos");
        respuestas["Seleccion de Sumatorios"] = "PMPARTEO.Importe";
        Pulsar(f, "pbAgregar_LBSumatorios");
    }

    QTemporaryDir dir;
    QMdiArea area;
    // Not owned: it points to the test door set in SetUp and must not be used once TearDown has
    // removed that door.
    TPuertaPantallasPrueba* puerta = nullptr;
    // Both are keyed by dialog title: respuestas holds what the next dialog of that title returns,
    // ofrecidas the options it last received.
    QMap<QString, QString> respuestas, ofrecidas;
};

TEST_F(InformesUsuario, ADesignedReportIsValidatedSavedExportedAndImported)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TfGENECINF f;
    // Fixed so that widths in pixels do not depend on the screen.
    f.PixelesPorMilimetro = 3;
    EXPECT_TRUE(f.edNombreInforme->text().isEmpty());
    TMessageService::Instance().PresetAnswers({"Horas por equipo"});
    f.pbNuevoClick();
    Disenar(f);
    EXPECT_EQ(f.SentenciaSQL, "SELECT PMPARTEO.CodigoEquipo, EQUIPO.Descripcion, PMPARTEO.Importe\r\n"
                              "FROM PMPARTEO\r\n"
                              "JOIN EQUIPO ON  PMPARTEO.CodigoEquipo = EQUIPO.CodigoEquipo\r\n"
                              "WHERE PMPARTEO.Fecha >= :&Desde\r\n");
    // Parte B was asked twice, for the link and for the restriction; this is the second offer, the
    // one that includes constants and variables.
    EXPECT_TRUE(ofrecidas.value("Seleccion de Campo (Parte B)").startsWith("_Una constante\r\n*_Una variable\r\n"));

    // The order is put in step with the groups, then the test run passes.
    TMessageService::Instance().ClearShown();
    Pulsar(f, "pbValidar_Informe", {"SI"});
    // Earlier messages may precede the verdict, so the last one is compared.
    EXPECT_EQ(Mostrados().last(), "I:El informe es correcto") << Mostrados().join('\n').toStdString();
    EXPECT_TRUE(f.SentenciaSQL.endsWith("ORDER BY PMPARTEO.CodigoEquipo\r\n"));
    EXPECT_TRUE(f.WebBrowser1->toHtml().contains("Desde"));

    // An expression column survives save and load.
    respuestas["Seleccion de Campos"] = "_Expresion";
    // The two answers are the expression and its title, in that order; the list adds the
    // parentheses and the AS.
    Pulsar(f, "pbAgregar_LBColumnas", {"COALESCE(PMPARTEO.Importe,0)", "Total"});
    EXPECT_EQ(f.LBColumnas->item(3)->text(), "(COALESCE(PMPARTEO.Importe,0)) AS 'Total'");
    Pulsar(f, "pbGuardar");
    // Looks at the stored row itself, where the comma must be in its [coma] form.
    EXPECT_TRUE(Consulta("SELECT Instrucciones FROM FILTRO WHERE Descripcion = ?", {"Horas por equipo"})
                    .contains("(COALESCE(PMPARTEO.Importe[coma]0)) AS 'Total',"));
    EXPECT_FALSE(f.InformeModificado());
    // Read again from the database, so the column below comes from the stored text and not from
    // what the list still held.
    f.CargarInforme("Horas por equipo");
    EXPECT_EQ(f.LBColumnas->item(3)->text(), "(COALESCE(PMPARTEO.Importe,0)) AS 'Total'");
    EXPECT_FALSE(f.InformeModificado());

    // A broken expression is reported in the detail viewer.
    QString titulo, texto;
    puerta->OnMostrarDetalle = [&](const QString& T, const QString& X, const QString&) {
        titulo = T;
        texto = X;
    };
    respuestas["Seleccion de Campos"] = "_Expresion";
    // The operators "+*" make an expression that the engine cannot parse.
    Pulsar(f, "pbAgregar_LBColumnas", {"PMPARTEO.Importe +* 2", "Roto"});
    Pulsar(f, "pbValidar_Informe");
    EXPECT_EQ(titulo, "Informe de Validación de la Sentencia SQL");
    EXPECT_TRUE(texto.contains("La Sentencia SQL es incorrecta"));
    // The broken column, fifth in the list, is taken out so that the export below carries four
    // good ones.
    f.LBColumnas->setCurrentRow(4);
    Pulsar(f, "pbEliminar_LBColumnas", {"SI"});

    // Export and import of INFORME.TXT; the imported statement is built again.
    const QString archivo = dir.filePath("INFORME.TXT");
    // Stands for the save dialog: the path goes back through the reference and true means
    // accepted. The open dialog below returns the same path, so the import reads what the export
    // wrote.
    puerta->OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& A, int&) {
        A = archivo;
        return true;
    };
    Pulsar(f, "pbExportar", {"SI"});
    QFile leido(archivo);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    const QByteArray bytes = leido.readAll();
    EXPECT_TRUE(bytes.startsWith("NombreTabla=GeneradorInformes\r\nDescripcion=Horas por equipo\r\nFiltro=SELECT"));
    EXPECT_TRUE(bytes.contains("\xB7")); // "·" in Windows-1252
    // Spoils the stored original after the export. The copy's statement must still begin with
    // SELECT, so it cannot have been taken from this row.
    Sql("UPDATE FILTRO SET Filtro = ? WHERE Descripcion = ?", {"DELETE FROM EQUIPO", "Horas por equipo"});
    puerta->OnDialogoAbrirArchivo = [&](QWidget*, const QString&, const QString&, QString& A) {
        A = archivo;
        return true;
    };
    // A name beyond 100 characters is refused before anything is written.
    Pulsar(f, "pbImportar", {"NO", QString(101, 'N')});
    EXPECT_TRUE(Mostrados().last().startsWith("A:¡El nombre del informe no puede tener más de 100"));
    Pulsar(f, "pbImportar", {"NO", "Copia"});
    EXPECT_EQ(f.edNombreInforme->text(), "Copia");
    // The three designed columns and the expression have come back from the file.
    EXPECT_EQ(f.LBColumnas->count(), 4);
    const QString filtro = Consulta("SELECT Filtro FROM FILTRO WHERE Descripcion = ?", {"Copia"});
    EXPECT_TRUE(filtro.startsWith("SELECT PMPARTEO.CodigoEquipo")) << filtro.toStdString();

    // "Guardar como..." onto another stored report asks first.
    Pulsar(f, "pbGuardar2_Como", {"Horas por equipo", "NO"});
    EXPECT_EQ(Mostrados().last(), "C:Ya existe un informe con el nombre indicado. ¿Desea reemplazarlo?");
    // Two rows, the original and Copia: neither the refused name of 101 characters nor the
    // declined replacement stored another.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO WHERE NombreTabla = ?", {TipoInformes}), "2");

    // Cancelling the user selection keeps the list; an accepted empty choice lifts it.
    inic->CreacionTablaOK("USUARIO", "DatabaseGeneral", QString(), 0);
    f.UsuariosAutorizados = "ANA,";
    // The dialog reports a cancel with this word, which sets it apart from an empty choice.
    respuestas["Seleccion de Usuarios"] = "Cancelar";
    f.pbUsuarios_RestringirAUsuariosClick();
    EXPECT_EQ(f.UsuariosAutorizados, "ANA,");
    // Proves that the dialog was shown; otherwise an unchanged list would say nothing.
    EXPECT_TRUE(ofrecidas.contains("Seleccion de Usuarios"));
    respuestas["Seleccion de Usuarios"] = "";
    TMessageService::Instance().PresetAnswers({"OK"});
    f.pbUsuarios_RestringirAUsuariosClick();
    EXPECT_TRUE(f.UsuariosAutorizados.isEmpty());

    // Fitting three printed columns of 100, 100 and 50 pixels to 190 mm.
    QTableWidget* g = f.SGFormatoColumnas;
    // The widths are read from the grid's properties Ancho0, Ancho1 and Ancho2, one per column, so
    // they are set there and not on the header.
    g->setColumnCount(3);
    for (int c = 0; c < 3; ++c) {
        g->setItem(2, c, new QTableWidgetItem());
        g->setProperty(qPrintable(QString("Ancho%1").arg(c)), c < 2 ? 100 : 50);
    }
    TMessageService::Instance().PresetAnswers({"190"});
    f.pbAjustar_AutoClick();
    QList<int> anchos;
    for (int c = 0; c < 3; ++c)
        anchos << g->property(qPrintable(QString("Ancho%1").arg(c))).toInt();
    // At three pixels per millimetre 190 mm are 570 pixels; the new widths add up to 568 and keep
    // the first two columns equal.
    EXPECT_EQ(anchos, (QList<int>{226, 226, 116}));
}

TEST_F(InformesUsuario, TheInformesEntryRunsTheReportIntoAListingWithItsSums)
{
    // The designer lives in the inner block and is destroyed before the report is opened, so what
    // runs is the stored definition.
    FW_REQUIRE_ENGINE_OR_SKIP();
    {
        TfGENECINF f;
        TMessageService::Instance().PresetAnswers({"Horas por equipo"});
        f.pbNuevoClick();
        Disenar(f);
        Pulsar(f, "pbValidar_Informe", {"SI"});
        Pulsar(f, "pbGuardar");
    }
    QMenu informes;
    informes.setObjectName("Informes1");
    QAction* item = informes.addAction("Horas por equipo");
    auto abrir = [&] {
        inic->ItemMenuUsuarioOnClick(item);
        const QList<QMdiSubWindow*> hijos = area.subWindowList(QMdiArea::CreationOrder);
        // Windows of earlier calls may still be in the area, so the search goes from the newest
        // back and passes over hidden ones. With no report window the result is null, which
        // callers check before using it.
        for (auto it = hijos.crbegin(); it != hijos.crend(); ++it)
            if (auto* r = qobject_cast<TfGENEUINF*>((*it)->widget()); r && !(*it)->isHidden())
                return r;
        return static_cast<TfGENEUINF*>(nullptr);
    };
    TfGENEUINF* r = abrir();
    ASSERT_TRUE(r);
    // Fatal on purpose: first() below must not be called on an empty list.
    ASSERT_EQ(r->lbParametros.size(), 1);
    EXPECT_EQ(r->lbParametros.first()->text(), "Desde");
    EXPECT_EQ(r->windowTitle(), "Horas por equipo");

    // A date that is none is refused before anything runs.
    r->edParametros.first()->setText("31/02/2024");
    TMessageService::Instance().ClearShown();
    r->pbListarClick();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La fecha de Desde es incorrecta! Repita por favor."});

    QString texto;
    // Takes the place of the preview: the report is exported to PDF and its text extracted with
    // the external pdftotext tool. If the export fails, the ASSERT_ leaves this callback and texto
    // stays empty, so the checks on it fail too.
    puerta->OnPrevisualizarInforme = [&](fw::report::TQuickRep& I) {
        ASSERT_TRUE(fw::report::ExportarPDF(I, dir.filePath("informe.pdf")));
        texto = informePrueba::Salida("pdftotext", {"-layout", dir.filePath("informe.pdf"), "-"});
    };
    r->edParametros.first()->setText("01/01/2024");
    r->pbListarClick();
    EXPECT_EQ(r->ClientDataSet1->RecordCount(), 3);
    EXPECT_TRUE(texto.contains("Horas por equipo")) << texto.toStdString();
    // One line for each of the two EQ1 parts, with the description that the link to EQUIPO brings
    // in.
    EXPECT_EQ(texto.count("Prensa"), 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains("14,75")) << texto.toStdString(); // 10,5 + 4,25
    EXPECT_TRUE(texto.contains("21,75")) << texto.toStdString(); // and 7 of EQ2
    EXPECT_FALSE(texto.contains("100,00")) << texto.toStdString();

    // A list variable answered with nothing runs with one empty value.
    Sql("UPDATE FILTRO SET Filtro = ? WHERE Descripcion = ?",
        {"SELECT PMPARTEO.CodigoEquipo FROM PMPARTEO WHERE PMPARTEO.CodigoEquipo NOT IN ( :*Equipos )\r\n",
         "Horas por equipo"});
    // The stored statement has changed, so the report is opened again to pick it up.
    r = abrir();
    ASSERT_TRUE(r);
    // An empty text means that the query ran. NOT IN with a single empty value excludes nothing,
    // so the four parts are returned.
    EXPECT_EQ(r->EjecutarConsultaInforme(), QString());
    EXPECT_EQ(r->ClientDataSet1->RecordCount(), 4);
    r->edParametros.first()->setText("EQ2, EQ3");
    EXPECT_EQ(r->EjecutarConsultaInforme(), QString());
    // The text is split at the comma into separate values: EQ2 takes out parts 3 and 4, and EQ3
    // matches none, which leaves the two of EQ1.
    EXPECT_EQ(r->ClientDataSet1->RecordCount(), 2);

    // The report only reads: a statement that would delete or change rows
    // runs where the engine refuses the writing, and nothing changes.
    const QString filtros = Consulta("SELECT COUNT(*) FROM FILTRO");
    for (const QString& escritura :
         {fwtest::SentenciaLecturaQueBorraFiltro(), QStringLiteral("UPDATE FILTRO SET Filtro = 'SELECT 1'")}) {
        // Names the statement in any failure, since both share the checks below.
        SCOPED_TRACE(escritura.toStdString());
        Sql("UPDATE FILTRO SET Filtro = ? WHERE Descripcion = ?", {escritura, "Horas por equipo"});
        r = abrir();
        ASSERT_TRUE(r);
        // The failure comes back as text and not as an exception.
        EXPECT_TRUE(r->EjecutarConsultaInforme().startsWith("Error: No ha sido posible realizar la consulta SQL"));
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO"), filtros);
        // The count would reveal a deletion but not an update; had the UPDATE worked, this row
        // would now hold SELECT 1 instead of the statement itself.
        EXPECT_EQ(Consulta("SELECT Filtro FROM FILTRO WHERE Descripcion = ?", {"Horas por equipo"}), escritura);
    }

    // A name without a stored report.
    TMessageService::Instance().ClearShown();
    // The report is looked up by the text of the entry, so renaming the entry is enough to ask for
    // one that does not exist.
    item->setText("No existe");
    abrir();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El informe no está disponible!"});
}

TEST_F(InformesUsuario, ThePopUpMenuColoursRulerAndDraggedColumns)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TfGENECINF f;
    f.PixelesPorMilimetro = 3;
    TMessageService::Instance().PresetAnswers({"Partes"});
    f.pbNuevoClick();
    Disenar(f);
    // Menu entries are found by object name. EXPECT_ is used because an ASSERT_ cannot stand in a
    // function that returns a value.
    auto entrada = [&](const char* Nombre) {
        QAction* a = f.PopupMenu1->findChild<QAction*>(Nombre);
        EXPECT_TRUE(a) << Nombre;
        return a;
    };
    const QStringList columnas{"PMPARTEO.CodigoEquipo", "EQUIPO.Descripcion", "PMPARTEO.Importe"};
    auto items = [](QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    };
    ASSERT_EQ(items(f.LBColumnas), columnas);

    // With no list focused the pop-up items do nothing.
    f.LBColumnas->setCurrentRow(2);
    // A row is selected, yet nothing moves: a selection alone does not tell the menu which list it
    // acts on.
    entrada("SubirElementoLista")->trigger();
    EXPECT_EQ(items(f.LBColumnas), columnas);

    // Opened over the columns, they act on the columns: up, then removal
    // with what refers to the column.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(4, 4), f.LBColumnas->viewport()->mapToGlobal(QPoint(4, 4)));
    // sendEvent delivers at once, so the menu is open and knows its list when the call returns.
    QApplication::sendEvent(f.LBColumnas->viewport(), &menu);
    EXPECT_TRUE(f.PopupMenu1->isVisible());
    f.PopupMenu1->hide();
    // Importe goes from row 2 to row 1 and stays selected, which lets the next entry move it down
    // again without a new selection.
    entrada("SubirElementoLista")->trigger();
    EXPECT_EQ(items(f.LBColumnas), (QStringList{"PMPARTEO.CodigoEquipo", "PMPARTEO.Importe", "EQUIPO.Descripcion"}));
    EXPECT_TRUE(f.SentenciaSQL.startsWith("SELECT PMPARTEO.CodigoEquipo, PMPARTEO.Importe, EQUIPO.Descripcion"))
        << f.SentenciaSQL.toStdString();
    entrada("BajarElementoSeleccionado")->trigger();
    EXPECT_EQ(items(f.LBColumnas), columnas);
    // The sum on Importe is still there, so its absence after the removal is due to the removal.
    EXPECT_EQ(f.LBSumatorios->count(), 1);
    TMessageService::Instance().PresetAnswers({"SI"});
    entrada("EliminarElementoLista")->trigger();
    EXPECT_EQ(items(f.LBColumnas), columnas.mid(0, 2));
    EXPECT_EQ(f.LBSumatorios->count(), 0);
    // Puts Importe back at the end, since the checks below need the three columns in their first
    // order.
    respuestas["Seleccion de Campos"] = "PMPARTEO.Importe";
    entrada("AgregarElementoLista")->trigger();
    EXPECT_EQ(items(f.LBColumnas), columnas);

    // Colours: a group column greyed, a descending order in blue, a
    // selected item in the selection's text colour.
    EXPECT_EQ(f.ColorElemento(f.LBColumnas, 0, false), GetStyleSystemColor(QPalette::PlaceholderText));
    EXPECT_EQ(f.ColorElemento(f.LBColumnas, 1, false), GetStyleSystemColor(QPalette::WindowText));
    // Selection comes before the other colours, so the text stays readable on the highlight.
    EXPECT_EQ(f.ColorElemento(f.LBColumnas, 1, true), GetStyleSystemColor(QPalette::HighlightedText));
    f.LBOrdenacion->addItem("PMPARTEO.CodigoEquipo");
    f.LBOrdenacion->setCurrentRow(0);
    // A double click on an ascending entry adds DESC to it.
    f.LBOrdenacionDblClick();
    EXPECT_EQ(f.LBOrdenacion->item(0)->text(), "PMPARTEO.CodigoEquipo DESC");
    EXPECT_EQ(f.ColorElemento(f.LBOrdenacion, 0, false), GetBetterColor(QColor(Qt::blue)));
    EXPECT_FALSE(f.LBOrdenacion->grab().isNull()); // drawn by the window's own routine

    // Dragging a column of the width grid reorders the columns and the statement.
    QTableWidget* g = f.SGFormatoColumnas;
    ASSERT_EQ(g->columnCount(), 3);
    // Positions are visual here: the third column, Importe, is dropped in front of the first.
    g->horizontalHeader()->moveSection(2, 0);
    // Pending events are run before checking, so that work left for after the drag is done by
    // then.
    QCoreApplication::processEvents();
    EXPECT_EQ(items(f.LBColumnas), (QStringList{"PMPARTEO.Importe", "PMPARTEO.CodigoEquipo", "EQUIPO.Descripcion"}));
    EXPECT_TRUE(f.SentenciaSQL.startsWith("SELECT PMPARTEO.Importe, PMPARTEO.CodigoEquipo, EQUIPO.Descripcion"))
        << f.SentenciaSQL.toStdString();
    ASSERT_EQ(g->columnCount(), 3);
    // The grid's own column 0 is now Importe and is also shown first: the new order is in the
    // contents, not just in a moved header. Otherwise the next drag would start from positions
    // that no longer match the list.
    EXPECT_EQ(g->item(1, 0)->text(), "PMPARTEO.Importe");
    EXPECT_EQ(g->horizontalHeader()->visualIndex(0), 0);
    EXPECT_EQ(g->item(2, 0)->text(), "Formato");

    // The ruler: the page ends at 630 pixels in portrait, at 891 in landscape.
    auto dibujar = [&] {
        // The image starts with undefined contents, so the pixels compared below have to be
        // painted by the ruler itself.
        QImage imagen(1000, 24, QImage::Format_ARGB32);
        QPainter lienzo(&imagen);
        f.DibujarRegla(lienzo, imagen.width(), imagen.height());
        return imagen;
    };
    // The palette belongs to the whole application, so it is kept here and put back after the last
    // ruler is drawn.
    const QPalette antes = QApplication::palette();
    QPalette paleta = antes;
    // Gives the button colour a value of its own. Were it equal to the window colour, the two
    // sides of the page's end could not be told apart.
    paleta.setColor(QPalette::Button, QColor(200, 190, 180));
    QApplication::setPalette(paleta);
    const QColor ventana = GetStyleSystemColor(QPalette::Window), boton = GetStyleSystemColor(QPalette::Button);
    ASSERT_NE(ventana, boton);
    QImage regla = dibujar();
    // The page is 210 mm wide at three pixels per millimetre, 630 pixels: 620 lies inside it and
    // 640 beyond.
    EXPECT_EQ(regla.pixelColor(620, regla.height() - 1), ventana);
    EXPECT_EQ(regla.pixelColor(640, regla.height() - 1), boton);
    EXPECT_EQ(regla.pixelColor(0, 1), GetStyleSystemColor(QPalette::WindowText)); // the first tick
    f.OrientacionApaisada->setChecked(true);
    regla = dibujar();
    // Turned, the page is 297 mm wide, 891 pixels, which 889 and 892 enclose closely.
    EXPECT_EQ(regla.pixelColor(889, regla.height() - 1), ventana);
    EXPECT_EQ(regla.pixelColor(892, regla.height() - 1), boton);
    QApplication::setPalette(antes);
    EXPECT_TRUE(f.TextoOpciones().contains("OrientacionApaisada,"));
    EXPECT_EQ(f.findChild<QToolButton*>("pbAjustar_Pantalla")->toolTip(), "Ajustar el área visible a la pantalla");
}

TEST_F(InformesUsuario, AReadingCannotWrite)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The one row that the statement would delete if it were allowed to write.
    Sql("INSERT INTO FILTRO (NombreTabla, Descripcion) VALUES (?, ?)", {"SQL", "Uno"});
    fw::db::TDbConnection* c = fw::consultasUsuario::ConexionEmpresa();
    ASSERT_TRUE(c);
    const QString sql = fwtest::SentenciaLecturaQueBorraFiltro();
    TZRBQuery q;
    q.SetConexionDirecta(c);
    // Set before the statement is given and run, so that it applies to this run.
    q.SoloLectura = true;
    q.SetSQLText(sql);
    // Runs the text as the kind EsConsulta takes it for; by either way the engine must refuse it
    // with an exception.
    EXPECT_ANY_THROW(EsConsulta(sql) ? q.Open() : q.ExecSQL());
    // Ends the failed reading before the same database is used again.
    q.Close();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO"), "1");
    // The connection writes again afterwards.
    Sql("DELETE FROM FILTRO");
    // The read-only state must not outlive the query, or this deletion would have been refused
    // too.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO"), "0");
}

} // namespace
