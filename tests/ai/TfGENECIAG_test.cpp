// "Consultar a la IA" opened as the program opens it: the menu entry of the
// common services, the grids, the report preview and the SQL console through
// the door's assistant, which the AI module's registration installs; the
// fake service answers. No browser library here: the window builds its
// pages all the same (the page host has its own test).
#include "ai/RegistroIA.h"
#include "tests/fixtures/RutasFuente.h"
#include "ai/TOpenAIClient.h"
#include "ai/DictadoVoz.h"
#include "ai/TfGENECIAG.h"
#include "platform/media/FuenteAudio.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/SecretosCifrados.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FuncionesSQL.h"
#include "data/TEstructurasTablas.h"
#include "platform/extensiones/Extensiones.h"
#include "tests/ai/ServicioIAFalso.h"
#include "tests/common/MaestrosFixture.h"
#include "tools/TfGENECSQL.h"

#include <QAction>
#include <QJsonArray>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServicioIAFalso;

namespace {

// Reads input[0].content[0].text of a request. A missing step gives an undefined value that Qt
// turns into an empty array, object or string, so a body of another shape yields an empty text
// instead of failing.
QString TextoRecibidoVentana(const QJsonObject& Cuerpo)
{
    return Cuerpo.value("input").toArray().at(0).toObject().value("content").toArray().at(0).toObject().value("text")
        .toString();
}

// A microphone that gives a moment of silence when it stops.
class TFuenteSilencioVentana : public fw::ui::IFuenteAudio {
public:
    bool Disponible() const override { return true; }
    QString MotivoNoDisponible() const override { return QString(); }
    fw::ui::TFormatoPCM Formato() const override { return {1, 44100, 16}; }
    bool Iniciar(std::function<void(const QByteArray&)> Datos, QString&) override
    {
        // The receiver is only kept here; no sound is handed over until Detener, so the
        // recording's content doesn't depend on how long a test takes.
        fDatos = std::move(Datos);
        return true;
    }
    void Detener() override
    {
        // With one channel of 16-bit samples at 44100 a second, 4410 zero bytes are 2205 samples,
        // a twentieth of a second. Without a previous Iniciar there is no receiver, and calling an
        // empty std::function would throw.
        if (fDatos)
            fDatos(QByteArray(4410, '\0'));
    }

private:
    std::function<void(const QByteArray&)> fDatos;
};

// Gives every test a shown area working against a local fake service. SetUp moves the working
// folder to a temporary one with the INI, the prompt, the page template and three text files,
// stores the encrypted key and one customer in the database, and after that shows the area and
// registers the module. TearDown puts back what belongs to the whole process and would reach later
// tests: environment variables, working folder, hooks and extension folders.
class ConsultarIATest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    ConsultarIATest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        // The base may skip the test. Returning at once leaves directorioAnterior null, which
        // TearDown reads as nothing to put back.
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        // Set before CifrarSecreto runs further down, so the key is encrypted and later read back
        // by the window under the same value.
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas");
        ASSERT_TRUE(carpeta.isValid());
        directorioAnterior = ConfiguracionPrograma().DirectorioTrabajo();
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        // Archivo takes names relative to the temporary folder, so the INI is written under a
        // provisional name and then moved to the path that ConfiguracionPrograma gives once the
        // folder has changed.
        Archivo("programa.ini", "[Configuración]\r\nURLServicioIA=" + servicio.Base().toUtf8()
                                    + "\r\nGeocodificacionIA=NO\r\n");
        QFile::rename(carpeta.filePath("programa.ini"), ConfiguracionPrograma().ArchivoINI());
        datosAnterior = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")).toLocal8Bit());
        // No browser library: the pages are built, not shown.
        fw::ext::SetCarpetasExtensiones({vacia.path()});
        Archivo("AskAIPrompt.md", "Responde en español.");
        Archivo("IAHTMLTemplate.html", "<html><body>{{WARNING_HTML}}{{BODY_HTML}}<i>{{MAIN_FONT}}</i></body></html>");
        for (const char* n : {"Database.txt", "Forgkeys.txt", "DBFuncs.txt"})
            Archivo(n, QByteArray("contenido de ") + n);
        // Emptied first, so the row inserted next is the one and only configuration the window can
        // find.
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CfgIAG) VALUES (1, ?)"),
            {QStringLiteral("ChatGPTAPIKey=") + CifrarSecreto(QStringLiteral("sk-ventana"))
             + QStringLiteral("\r\nLangModel=gpt-6-luna\r\n")});
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (1, 'Talleres Vega')"));
        // Chooses the answer from the text received. A set fallo wins over everything; a request
        // for a statement gets a fenced SELECT over CLIENTE; any other gets a presentation that
        // repeats the text it was sent, which lets a test see in the conversation what reached the
        // service. The script in that answer is there for the escaping checks.
        servicio.Responder = [this](const QJsonObject& Cuerpo) {
            const QString texto = TextoRecibidoVentana(Cuerpo);
            if (fallo)
                return TRespuestaHTTPPrueba{500, "caído"};
            if (texto.contains(QLatin1String("genera una consulta")))
                return TRespuestaHTTPPrueba{200, TServicioIAFalso::RespuestaConTextos(
                                                     {QStringLiteral("```sql\nSELECT Codigo, Nombre from CLIENTE "
                                                                     "where Codigo = 1\n```")},
                                                     QStringLiteral("resp_sql"))};
            // The counter goes up before it is used, so the ids run resp_1, resp_2 and so on
            // within a test, apart from the fixed resp_sql.
            return TRespuestaHTTPPrueba{200, TServicioIAFalso::RespuestaConTextos(
                                                 {QStringLiteral("Presentado <script>alert(1)</script> ") + texto},
                                                 QStringLiteral("resp_%1").arg(++respuestas))};
        };
        // A fatal failure inside MostrarArea leaves just that function; this wrapper makes it end
        // SetUp too, and the test body is then not run.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
        ConfiguracionAplicacion().NivelAccesoIA = QStringLiteral("Total");
        RegistrarModuloIA();
        Limpiar();
    }
    // Google Test calls this even when SetUp skipped or failed, so it must cope with a fixture
    // that is half built.
    void TearDown() override
    {
        // The responders capture local variables of the test body, which are gone by now. The hook
        // has to be cleared before CerrarArea and Procesar can run anything of a window.
        TfGENECIAG::SetResponder(nullptr);
        InstalarAsistenteIA(nullptr);
        TfGENEINIC::RegistrarConmutarDictado(nullptr);
        CerrarArea({});
        Procesar();
        RestablecerConfiguracionAplicacion();
        fw::ext::SetCarpetasExtensiones({});
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        if (!directorioAnterior.isNull())
            ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
        // qgetenv gives an empty array for a variable that doesn't exist; it is then removed, not
        // left defined with an empty value.
        if (datosAnterior.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", datosAnterior);
        EmpresaTest::TearDown();
    }
    // Replaces a file that already exists, since WriteOnly truncates. The QFile closes when it
    // goes out of scope, so the content can be read by the time the call returns. The function
    // returns void because ASSERT_TRUE needs it.
    void Archivo(const QString& Nombre, const QByteArray& Contenido)
    {
        QFile f(carpeta.filePath(Nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenido);
    }
    // The assistant's window of the area (the menu's).
    TfGENECIAG* VentanaArea() const
    {
        // The cast gives null for windows of other classes, which are passed over; the first
        // assistant found is returned, or null when there is none. Callers run Procesar first, so
        // that openings and closings still queued have taken effect.
        for (QMdiSubWindow* s : area->subWindowList())
            if (auto* v = qobject_cast<TfGENECIAG*>(s->widget()))
                return v;
        return nullptr;
    }
    // The question typed and sent with Enter, and its answer awaited.
    static void Preguntar(TfGENECIAG* V, const QString& Texto, bool Esperar = true)
    {
        // The question goes in by the window's own key handling, as a user would send it, not by a
        // direct call. With Esperar false the caller gets control back while the request may still
        // be running.
        V->edPrompt->setText(Texto);
        V->SetActiveControl(V->edPrompt);
        V->PulsarTecla(Qt::Key_Return);
        // The wait keeps handling events, which the arriving answer needs, and gives up after 60
        // seconds.
        if (Esperar)
            EXPECT_TRUE(QTest::qWaitFor([V] { return !V->FRequestInProgress; }, 60000));
    }
    // A grid of a form over the customers, open, as a window has one.
    static TZRBDBGrid* RejillaClientes(QWidget& Formulario)
    {
        // The table, the source and the grid are children of Formulario, which deletes them; a
        // caller must keep the form alive for as long as it uses the grid or its menu.
        auto* tabla = new TZRBTable(&Formulario);
        tabla->setObjectName(QStringLiteral("Table1"));
        tabla->SetConnection(ContextoDatos()->Database());
        tabla->SetTableName(QStringLiteral("CLIENTE"));
        auto* fuente = new TZRBDataSource(&Formulario);
        fuente->SetDataSet(tabla);
        auto* rejilla = new TZRBDBGrid(&Formulario);
        rejilla->setObjectName(QStringLiteral("DBGrid1"));
        rejilla->SetDataSource(fuente);
        rejilla->Loaded();
        tabla->Open();
        return rejilla;
    }
    static bool Mostrado(const QString& Texto)
    {
        // Compares the whole text, not a part of it, with every message noted since the list was
        // last cleared.
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            if (m.Texto == Texto)
                return true;
        return false;
    }

    QTemporaryDir carpeta, vacia;
    // Stays null until SetUp has saved the folder; TearDown relies on that to know whether to
    // restore it.
    QString directorioAnterior;
    QByteArray datosAnterior;
    // Once true, the responder answers each request with HTTP 500.
    bool fallo = false;
    int respuestas = 0;
    // After what its answers read and write: its thread stops before they go.
    TServicioIAFalso servicio;
};

TEST_F(ConsultarIATest, TheMenuEntryOpensTheAssistantAndAnswersOneQuestionAtATime)
{
    // The main window's "Consultar a la IA", as the common services add it.
    QMainWindow principal;
    principal.menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* herramientas = principal.menuBar()->addMenu(QStringLiteral("Herramientas"));
    herramientas->addAction(QStringLiteral("Consultas SQL"))->setObjectName(QStringLiteral("ConsultasSQL1"));
    auto& mensajes = fw::ui::TMessageService::Instance();
    const auto principalAnterior = mensajes.VentanaPrincipal;
    // The lambda refers to a local window, so the previous provider is put back as soon as
    // ConfigurarForm has added the entry, before anything else could ask for the main window.
    mensajes.VentanaPrincipal = [&principal] { return &principal; };
    inic->ConfigurarForm(&principal, QString());
    mensajes.VentanaPrincipal = principalAnterior;
    QAction* entrada = principal.findChild<QAction*>(QStringLiteral("ConsultarIA"));
    ASSERT_TRUE(entrada);
    entrada->trigger();
    Procesar();
    TfGENECIAG* v = VentanaArea();
    ASSERT_TRUE(v) << Lista(Mostrados()) << area->subWindowList().size() << " "
                   << ConfiguracionAplicacion().NivelAccesoIA.toStdString() << PuertaPantallas().HayAsistenteIA();
    EXPECT_EQ(v->Caption(), QStringLiteral("Consultar a la IA"));
    ASSERT_TRUE(v->Cliente());
    EXPECT_EQ(v->APIKey, QStringLiteral("sk-ventana"));
    // One id for each of Database.txt, Forgkeys.txt and DBFuncs.txt, the files SetUp wrote.
    EXPECT_EQ(v->Cliente()->ConversationFileIds().size(), 3);
    EXPECT_NE(v->Cliente()->DialectoSQL, QStringLiteral("Transact-SQL"));

    // Closing while the service thinks is refused; the answer still arrives.
    Preguntar(v, QStringLiteral("¿Quién es el cliente <1>?"), false);
    EXPECT_TRUE(v->FRequestInProgress);
    EXPECT_FALSE(v->edPrompt->isEnabled());
    EXPECT_FALSE(v->Cerrar());
    EXPECT_EQ(v->Estado(), QStringLiteral("Espere a que termine la consulta en curso."));
    ASSERT_TRUE(QTest::qWaitFor([v] { return !v->FRequestInProgress; }, 60000));
    EXPECT_TRUE(v->edPrompt->isEnabled());
    // The box is emptied after a good answer; a failed one, further down, must leave the text for
    // another try.
    EXPECT_EQ(v->edPrompt->text(), QString());
    EXPECT_TRUE(v->TheConversation.contains(QLatin1String("### [[QUESTION|question-1|")));
    // Neither of the fake's prepared answers holds this name and the question doesn't either, so
    // it can only come from the row in CLIENTE.
    EXPECT_TRUE(v->TheConversation.contains(QLatin1String("Talleres Vega"))) << v->TheConversation.toStdString();
    EXPECT_TRUE(v->TheConversation.contains(QLatin1String("[[SQLTOGGLE|")));
    EXPECT_FALSE(v->FLastResponseId.isEmpty());
    // The page: the question the program's own element, escaped; the
    // answer's script shown as text; the font of the theme.
    EXPECT_TRUE(v->PaginaConversacion.contains(
        QStringLiteral("<div class=\"ai-question\" data-question-id=\"question-1\">¿Quién es el cliente &lt;1&gt;?</div>")))
        << v->PaginaConversacion.toStdString() << v->TheConversation.toStdString();
    EXPECT_FALSE(v->PaginaConversacion.contains(QLatin1String("<script>")));
    EXPECT_TRUE(v->PaginaConversacion.contains(QLatin1String("&lt;script&gt;")));
    EXPECT_TRUE(v->PaginaConversacion.contains(QLatin1String("Mostrar SQL")));
    ASSERT_EQ(v->FTokenUsage.size(), 1);
    EXPECT_EQ(v->FTokenUsage[0].InputTokens, 240);
    EXPECT_EQ(v->FTokenUsage[0].OutputTokens, 90);
    EXPECT_TRUE(v->PaginaInformacion.contains(QStringLiteral("Conversación N."))) << v->PaginaInformacion.toStdString();

    // The second question chains the first answer's id; deleting it (the
    // page's message) leaves the first question whole.
    const QString primera = v->TheConversation;
    Preguntar(v, QStringLiteral("¿Y el segundo?"));
    EXPECT_TRUE(v->TheConversation.contains(QLatin1String("[[QUESTION|question-2|")));
    v->WebMessageReceived(QStringLiteral("{\"type\":\"delete-question\",\"questionId\":\"question-2\"}"));
    EXPECT_EQ(v->TheConversation.trimmed(), primera.trimmed());
    EXPECT_FALSE(v->PaginaConversacion.contains(QLatin1String("question-2")));
    const QString tras = v->TheConversation;
    // A message that is an array and not an object, and a question id that doesn't exist, must
    // both be ignored; here the conversation is compared without trimming.
    v->WebMessageReceived(QStringLiteral("[1,2]"));
    v->WebMessageReceived(QStringLiteral("{\"type\":\"delete-question\",\"questionId\":\"question-9\"}"));
    EXPECT_EQ(v->TheConversation, tras);

    // Printing reported by the page keeps the window open.
    v->WebMessageReceived(QStringLiteral("{\"type\":\"print-start\"}"));
    EXPECT_FALSE(v->Cerrar());
    EXPECT_EQ(v->Estado(), QStringLiteral("Espere a que termine o cancele la impresión en curso."));
    v->WebMessageReceived(QStringLiteral("{\"type\":\"print-end\"}"));

    // A new conversation numbers its questions from 1 again and keeps the
    // earlier cost rows.
    v->pbNuevo->click();
    EXPECT_EQ(v->TheConversation, QString());
    EXPECT_EQ(v->FTokenConversationId, 2);
    Preguntar(v, QStringLiteral("otra"));
    EXPECT_TRUE(v->TheConversation.contains(QLatin1String("[[QUESTION|question-1|")));
    // Three questions have been asked: two in the first conversation and one in this. Deleting
    // question-2 took it out of the conversation but not its cost row, so 2 + 1 = 3 rows under two
    // conversation headings.
    EXPECT_EQ(v->FTokenUsage.size(), 3);
    EXPECT_EQ(v->PaginaInformacion.count(QStringLiteral("Conversación N.")), 2);

    // A failing service: the message box, the conversation and the typed
    // question kept.
    fallo = true;
    const QString antes = v->TheConversation;
    Limpiar();
    Preguntar(v, QStringLiteral("falla"));
    EXPECT_EQ(v->TheConversation, antes);
    EXPECT_EQ(v->edPrompt->text(), QStringLiteral("falla"));
    EXPECT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Lista(Mostrados()).find("Error HTTP 500") != std::string::npos) << Lista(Mostrados());

    // Esc closes it.
    v->PulsarTecla(Qt::Key_Escape);
    Procesar();
    EXPECT_FALSE(VentanaArea());
}

TEST_F(ConsultarIATest, WithoutACoreFileTheConversationIsNotStarted)
{
    // SetUp wrote the file, so it is removed before the window opens. The window must still open,
    // with a message and without a client.
    QFile::remove(carpeta.filePath("DBFuncs.txt"));
    inic->ConsultarIAClick(nullptr);
    Procesar();
    TfGENECIAG* v = VentanaArea();
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->Cliente());
    EXPECT_FALSE(Mostrados().isEmpty());
    Limpiar();
    // There is no client to answer, so the call doesn't wait. The refusal has to come from the
    // window itself: no request may reach the service.
    Preguntar(v, QStringLiteral("¿ventas?"), false);
    Procesar();
    EXPECT_TRUE(Mostrado(QStringLiteral("La conversación no ha sido iniciada."))) << Lista(Mostrados());
    EXPECT_TRUE(servicio.Peticiones("POST", "/v1/responses").isEmpty());
    // "Iniciar una nueva conversación" tries again.
    Archivo("DBFuncs.txt", "funciones");
    // The same window reads the files again, so putting the missing one back is enough and it
    // needn't be reopened.
    v->pbNuevo->click();
    EXPECT_TRUE(v->Cliente());
    v->Cerrar();
}

TEST_F(ConsultarIATest, TheSqlOriginGivesTheFormattedStatementAndEscGivesNothing)
{
    // Starts with a text so that a call leaving the variable untouched would be noticed.
    QString respuesta = QStringLiteral("previa");
    QString titulo;
    // The responder runs inside PreguntarIA with the window already built, so the locals it
    // captures are alive and filled in when the call returns.
    TfGENECIAG::SetResponder([&](TfGENECIAG& V) {
        titulo = V.Caption();
        EXPECT_FALSE(V.pbNuevo->isEnabled());
        EXPECT_FALSE(V.PageControl1->isTabVisible(1));
        Preguntar(&V, QStringLiteral("clientes del uno"));
    });
    ASSERT_TRUE(PuertaPantallas().PreguntarIA(QString(), QStringLiteral("Origen:GetTransactSQL(FullAccess)"), respuesta));
    EXPECT_EQ(titulo, QStringLiteral("Preguntar a la IA para crear una consulta Transact SQL"));
    // The fake wrote the statement on one line, with from and where in lower case, inside a sql
    // fence. The caller gets it without the fence, one clause to a line.
    EXPECT_EQ(respuesta, QStringLiteral("SELECT Codigo, Nombre\r\nFROM CLIENTE\r\nWHERE Codigo = 1"));

    // A question typed but never sent. The call still returns true, since the window did open, and
    // the earlier statement in respuesta is replaced by an empty one: callers must look at the
    // text, not just at the result.
    TfGENECIAG::SetResponder([&](TfGENECIAG& V) {
        V.edPrompt->setText(QStringLiteral("sin enviar"));
        V.PulsarTecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(PuertaPantallas().PreguntarIA(QString(), QStringLiteral("Origen:GetTransactSQL(FullAccess)"), respuesta));
    EXPECT_EQ(respuesta, QString());
}

TEST_F(ConsultarIATest, TheAccessLevelDecidesWhichOriginsOpen)
{
    struct Caso {
        const char* Nivel;
        const char* Origen;
        bool Abre;
    };
    // Consultas admits questions about a grid or a preview but neither the general window nor the
    // full-access statement; Ninguno refuses even the grid.
    const Caso casos[] = {
        {"Consultas", "Origen:TZRBDBGrid", true},       {"Consultas", "Origen:TfGENEPREV", true},
        {"Consultas", "Origen:General", false},         {"Consultas", "Origen:GetTransactSQL(FullAccess)", false},
        {"Ninguno", "Origen:TZRBDBGrid", false},        {"Total", "Origen:GetTransactSQL", true},
    };
    const QString grid = carpeta.filePath(QStringLiteral("Rejilla_IA.csv"));
    Archivo("Rejilla_IA.csv", "Codigo;Nombre\r\n1;Talleres Vega\r\n");
    for (const Caso& k : casos) {
        ConfiguracionAplicacion().NivelAccesoIA = QLatin1String(k.Nivel);
        QString titulo, respuesta;
        // Reads the caption and sends nothing. It refers to this turn's titulo, so it is replaced
        // on the next turn, and after the last one TearDown clears it.
        TfGENECIAG::SetResponder([&](TfGENECIAG& V) { titulo = V.Caption(); });
        const bool abierto = PuertaPantallas().PreguntarIA(grid, QLatin1String(k.Origen), respuesta);
        Procesar();
        // A window may show itself through the result of the call or by staying in the area, so
        // either one counts as opened; a refused row must show neither.
        EXPECT_EQ(abierto || VentanaArea(), k.Abre) << k.Nivel << " " << k.Origen;
        EXPECT_EQ(!titulo.isEmpty() || VentanaArea(), k.Abre) << k.Nivel << " " << k.Origen;
        if (QString(k.Origen) == "Origen:TZRBDBGrid" && k.Abre)
            EXPECT_EQ(titulo, QStringLiteral("Preguntar a la IA acerca de esta consulta"));
    }
}

// A question the user's access level refuses is told, from the menu's entry,
// a grid's pop-up menu and the SQL console's button alike, and opens nothing;
// the origins the level allows open the window without the message.
TEST_F(ConsultarIATest, ARefusedQuestionIsToldFromTheMenuAGridAndTheSqlConsole)
{
    const QString aviso =
        QStringLiteral("Su nivel de acceso a la IA es insuficiente. Póngase en contacto con su Administrador.");
    QWidget formulario;
    TZRBDBGrid* rejilla = RejillaClientes(formulario);
    QAction* preguntarRejilla = nullptr;
    // The entry is looked for by object name, so its caption and its place in the menu can change
    // without breaking the test.
    for (QAction* a : rejilla->PopupMenu()->actions())
        if (a->objectName() == QLatin1String("PreguntarIAMenu"))
            preguntarRejilla = a;
    ASSERT_TRUE(preguntarRejilla);
    TfGENECSQL consola;
    const struct {
        const char* Nivel;
        const char* Entrada;
        bool Abre;
    } casos[] = {
        {"Ninguno", "menu", false}, {"Ninguno", "rejilla", false}, {"Ninguno", "consola", false},
        {"Consultas", "menu", false}, {"Consultas", "consola", false}, {"Consultas", "rejilla", true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.Nivel) + " " + k.Entrada);
        ConfiguracionAplicacion().NivelAccesoIA = QLatin1String(k.Nivel);
        // Cleared for each row, because the count further down must take in this row's messages
        // alone.
        fw::ui::TMessageService::Instance().ClearShown();
        bool abierta = false;
        TfGENECIAG::SetResponder([&](TfGENECIAG&) { abierta = true; });
        const QString entrada = QLatin1String(k.Entrada);
        if (entrada == QLatin1String("menu"))
            inic->ConsultarIAClick(nullptr);
        else if (entrada == QLatin1String("rejilla"))
            preguntarRejilla->trigger();
        else
            consola.pbIAGClick();
        Procesar();
        EXPECT_EQ(abierta || VentanaArea(), k.Abre);
        // The message and the window exclude each other: one of the two must appear, never both.
        EXPECT_EQ(Mostrado(aviso), !k.Abre);
        // Exactly one message: a refusal passing through several callers must not be told twice.
        if (!k.Abre)
            EXPECT_EQ(fw::ui::TMessageService::Instance().Shown.size(), 1);
    }
}

TEST_F(ConsultarIATest, TheGridEntryAsksAboutTheGridsRowsInTheRealWindow)
{
    QWidget formulario;
    TZRBDBGrid* rejilla = RejillaClientes(formulario);
    ConfiguracionAplicacion().NivelAccesoIA = QStringLiteral("Consultas");
    QString titulo, conversacion;
    // Begins at -1, a value no sum of sizes can give, so a responder that never ran can't pass for
    // a window without files.
    int directos = -1;
    TfGENECIAG::SetResponder([&](TfGENECIAG& V) {
        titulo = V.Caption();
        ASSERT_TRUE(V.Cliente());
        // Adds both lists, so the check holds whichever of them the grid's file is in. The
        // expected 1 also shows that the three database files aren't attached for this origin.
        directos = V.Cliente()->DirectInputFileIds().size() + V.Cliente()->ConversationFileIds().size();
        Preguntar(&V, QStringLiteral("resume la rejilla"));
        conversacion = V.TheConversation;
    });
    QAction* preguntar = nullptr;
    for (QAction* a : rejilla->PopupMenu()->actions())
        if (a->objectName() == QLatin1String("PreguntarIAMenu"))
            preguntar = a;
    ASSERT_TRUE(preguntar);
    preguntar->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Preguntar a la IA acerca de esta consulta"));
    EXPECT_EQ(directos, 1);
    // The grid's rows went to the service as the workbook, one question
    // answered from it.
    EXPECT_EQ(servicio.Subidas, 1);
    EXPECT_TRUE(conversacion.contains(QLatin1String("resume la rejilla"))) << conversacion.toStdString();
    // A single request: the rows are already in the uploaded file, so no statement has to be asked
    // for first.
    EXPECT_EQ(servicio.Peticiones("POST", "/v1/responses").size(), 1);
}

TEST_F(ConsultarIATest, TheWorkingFolderGetsTheAssistantsFilesForTheEngineInUse)
{
    // Takes away what SetUp wrote. Just the instructions are put back, with a text of their own,
    // so the first call has four files to create and one to respect.
    for (const char* n : {"Database.txt", "Forgkeys.txt", "DBFuncs.txt", "AskAIPrompt.md", "IAHTMLTemplate.html"})
        QFile::remove(carpeta.filePath(n));
    Archivo("AskAIPrompt.md", "propias");
    ASSERT_TRUE(fw::ai::PrepararArchivosIADelPrograma());
    // Uses EXPECT_TRUE because a fatal assertion can't be used in a lambda that returns a value; a
    // file that can't be opened gives an empty text and the comparisons fail as well.
    auto leer = [this](const char* n) {
        QFile f(carpeta.filePath(n));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << n;
        return QString::fromUtf8(f.readAll());
    };
    // Asked of the open connection, so the expected texts follow the engine the tests run on.
    const QString motor = ContextoDatos()->Database()->Conexion()->Dialect().NombreMotor();
    EXPECT_TRUE(leer("Database.txt").contains(QLatin1String("CREATE TABLE CLIENTE")));
    EXPECT_TRUE(leer("Database.txt").startsWith(QStringLiteral("-- Tablas de la base de datos (") + motor));
    QFile claves(fwtest::RutaFuente(QStringLiteral("schema/FORGKEYS.TXT")));
    ASSERT_TRUE(claves.open(QIODevice::ReadOnly));
    EXPECT_EQ(leer("Forgkeys.txt"), QString::fromUtf8(claves.readAll()));
    // The bracket after the name keeps a longer function name that begins the same from counting
    // as a match.
    for (const fw::db::TFuncionSQL& f : fw::db::FuncionesSQL())
        EXPECT_TRUE(leer("DBFuncs.txt").contains(f.Nombre + QLatin1Char('('))) << f.Nombre.toStdString();
    // An installation's own instructions stay; the template is written.
    EXPECT_EQ(leer("AskAIPrompt.md"), QStringLiteral("propias"));
    const QString plantilla = leer("IAHTMLTemplate.html");
    for (const char* p : {"{{WARNING_HTML}}", "{{BODY_HTML}}", "{{MAIN_FONT}}"})
        EXPECT_TRUE(plantilla.contains(QLatin1String(p))) << p;
    // With the file gone there is nothing of the installation's to keep, and the program's own
    // instructions, which name the engine, are written.
    QFile::remove(carpeta.filePath("AskAIPrompt.md"));
    ASSERT_TRUE(fw::ai::PrepararArchivosIADelPrograma());
    EXPECT_TRUE(leer("AskAIPrompt.md").contains(QStringLiteral("El motor de la base de datos es **") + motor));
    // A core file changed by hand is written again; the window then starts.
    Archivo("Database.txt", "otra cosa");
    ASSERT_TRUE(fw::ai::PrepararArchivosIADelPrograma());
    EXPECT_TRUE(leer("Database.txt").contains(QLatin1String("CREATE TABLE CLIENTE")));
}

TEST_F(ConsultarIATest, F7AndTheMicrophoneButtonDictateTheQuestion)
{
    // Takes the place of the real microphone until the factory is set back to null at the end; the
    // sound is silence and the words come from TextoTranscripcion.
    fw::ui::SetFabricaFuenteAudio([] { return std::make_unique<TFuenteSilencioVentana>(); });
    servicio.TextoTranscripcion = QStringLiteral("compara con arroba uno.");
    inic->ConsultarIAClick(nullptr);
    Procesar();
    TfGENECIAG* v = VentanaArea();
    ASSERT_TRUE(v);
    // F7 in the question box starts the recording through the standard
    // key handler; the microphone button stops it and the text arrives.
    v->SetActiveControl(v->edPrompt);
    v->PulsarTecla(Qt::Key_F7);
    EXPECT_TRUE(fw::ai::GrabandoDictado());
    // F7 and the button work on one and the same recording, so the button ends what the key began.
    v->pbMicro->click();
    EXPECT_FALSE(fw::ai::GrabandoDictado());
    EXPECT_FALSE(v->pbMicro->isChecked());
    // The spoken words become what is typed: "arroba uno" turns into "@1" and the final full stop
    // is dropped. The text is already in the box when the click returns.
    EXPECT_EQ(v->edPrompt->text(), QStringLiteral("compara con @1"));
    EXPECT_EQ(servicio.Peticiones("POST", "/v1/audio/transcriptions").size(), 1);
    // The button alone now starts and ends a second recording, and its checked state has to
    // follow.
    v->pbMicro->click();
    EXPECT_TRUE(v->pbMicro->isChecked());
    v->pbMicro->click();
    EXPECT_FALSE(v->pbMicro->isChecked());
    fw::ui::SetFabricaFuenteAudio(nullptr);
    v->Cerrar();
}

} // namespace
