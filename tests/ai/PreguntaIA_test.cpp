// The assistant's questions by origin, against the fake service; the data
// questions read a company of the run's engine.
#include "ai/HiloPreguntaIA.h"
#include "ai/PreguntaIA.h"
#include "ai/TOpenAIClient.h"
#include "tests/ai/ServicioIAFalso.h"
#include "tests/common/EmpresaFixture.h"

#include "data/ConfiguracionPrograma.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <optional>

using namespace fw::ai;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServicioIAFalso;

namespace {

// The question text the fake received.
QString TextoPregunta(const QJsonObject& Cuerpo)
{
    // Follows input[0].content[0].text. Qt's JSON classes give empty values for missing members,
    // so a body of another shape yields an empty string.
    return Cuerpo.value("input").toArray().at(0).toObject().value("content").toArray().at(0).toObject().value("text")
        .toString();
}

} // namespace

TEST(ConjuntosDatosIATest, CitationsTakeTheStoredSetsOnceInTextOrder)
{
    TConjuntosDatosIA c;
    // The description is stored without its outer spaces, as the collected text below shows, and
    // the identifier returned is the one that a question can cite.
    EXPECT_EQ(c.StoreDataSet(QStringLiteral("  ventas de enero "), QStringLiteral("Mes|Total\r\n1|10")),
              QStringLiteral("@1"));
    EXPECT_EQ(c.StoreDataSet(QStringLiteral("clientes"), QStringLiteral("Nombre\r\nAna")), QStringLiteral("@2"));
    // Goes on to @10, the first identifier that begins with another one.
    for (int i = 3; i <= 10; ++i)
        c.StoreDataSet(QStringLiteral("p%1").arg(i), QStringLiteral("X\r\n%1").arg(i));
    // Each set appears once however often it is cited, as identifier and description on one line,
    // then its rows, with a blank line between sets. The order of citation does not count: @2 is
    // named first and comes second.
    EXPECT_EQ(c.CollectDataSets(QStringLiteral("compara @2 con @1 y otra vez @2")),
              QStringLiteral("@1 | ventas de enero\r\nMes|Total\r\n1|10\r\n\r\n@2 | clientes\r\nNombre\r\nAna"));
    // The identifiers are ordered as text, not as numbers: "@10" sorts before "@2" because 1 comes
    // before 2. It also shows that @10 is not read as @1 followed by a zero.
    EXPECT_EQ(c.CollectDataSets(QStringLiteral("@2 y @10")), QStringLiteral("@10 | p10\r\nX\r\n10\r\n\r\n@2 | "
                                                                           "clientes\r\nNombre\r\nAna"));
    // An unknown identifier is passed over without a trace when another one is found.
    EXPECT_EQ(c.CollectDataSets(QStringLiteral("@99 y @1")), QStringLiteral("@1 | ventas de enero\r\nMes|Total\r\n1|10"));
    EXPECT_EQ(c.CollectDataSets(QStringLiteral("sin citas")), QString());
    // Emptying the sets also restarts the numbering, so an old @1 and a new @1 are different data.
    c.Reiniciar();
    EXPECT_TRUE(c.DataSets().isEmpty());
    EXPECT_EQ(c.StoreDataSet(QStringLiteral("otra"), QStringLiteral("A")), QStringLiteral("@1"));
}

TEST(ConjuntosDatosIATest, QuestionsAreRoutedByOriginAndCitation)
{
    TConjuntosDatosIA c;
    c.StoreDataSet(QStringLiteral("ventas"), QStringLiteral("Total\r\n5"));
    // Enrutado is the origin after routing, Fila whether the question has its own row of costs,
    // and Estado the first status text.
    struct Caso {
        const char* Params;
        const char* Prompt;
        const char* Enrutado;
        bool Fila;
        const char* Estado;
    };
    // A citation overrides the origin: the fourth case arrives as a request for SQL, yet goes to
    // the stored sets and gains the costs row that the second lacks. In the last case the @ of a
    // mail address is followed by a letter, so it is no citation and the question keeps its
    // origin.
    const Caso casos[] = {
        {"Origen:General", "¿ventas?", "Origen:General", true, "Construyendo expresión Transact-SQL..."},
        {"Origen:GetTransactSQL(FullAccess)", "¿ventas?", "Origen:GetTransactSQL(FullAccess)", false,
         "Construyendo expresión Transact-SQL..."},
        {"Origen:TZRBDBGrid", "¿resumen?", "Origen:TZRBDBGrid", true, "Pensando..."},
        {"Origen:GetTransactSQL(FullAccess)", "explica @1", "Origen:DataSets", true, "Pensando..."},
        {"Origen:General", "correo a@b.com", "Origen:General", true, "Construyendo expresión Transact-SQL..."},
    };
    for (const Caso& k : casos) {
        const TPreguntaPreparada p = PrepararPregunta(k.Params, QString::fromUtf8(k.Prompt), c);
        EXPECT_EQ(p.Enrutado, QString::fromUtf8(k.Enrutado)) << k.Prompt;
        EXPECT_EQ(p.FilaCostes, k.Fila) << k.Prompt;
        EXPECT_EQ(p.Estado, QString::fromUtf8(k.Estado)) << k.Prompt;
    }
    // The typed question and the cited sets travel together in one prompt, so the model needs no
    // statement to answer.
    EXPECT_EQ(PrepararPregunta("Origen:General", "explica @1", c).Prompt,
              QStringLiteral("En base a los conjuntos de datos que te proporciono a continuación, responde a esta "
                             "pregunta: explica @1. Estos son los conjuntos de datos: @1 | ventas\r\nTotal\r\n5"));
    // Citing a set that does not exist still counts as a citation. The prompt then carries a
    // notice in place of the data.
    EXPECT_EQ(PrepararPregunta("Origen:General", "explica @9", c).Prompt,
              QStringLiteral("En base a los conjuntos de datos que te proporciono a continuación, responde a esta "
                             "pregunta: explica @9. Estos son los conjuntos de datos: No se han encontrado datasets "
                             "para los identificadores indicados."));
}

// A company with customers, the fake service as the AI service, and a model
// that writes the statement the test gives and presents what it receives.
class PreguntaDatosIATest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        directorioAnterior = ConfiguracionPrograma().DirectorioTrabajo();
        // Done before ArchivoINI() is asked for, so the settings go to the temporary folder.
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nURLServicioIA=" + servicio.Base().toUtf8() + "\r\n");
        // Closed by hand because the file object lives until the end of SetUp, after the client
        // has been made.
        ini.close();
        datosAnterior = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")).toLocal8Bit());
        // These two rows are the reference for the tests that count customers after a statement
        // that would write.
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (1, 'Talleres Vega')"));
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (2, 'Forjas Ruiz')"));
        // Plays the model's two parts, told apart by the text received. A request containing
        // "genera una consulta" gets the test's statement in a fenced block; anything else is
        // echoed after "Presentado: ". The different response ids let a test see which call a
        // result came from.
        servicio.Responder = [this](const QJsonObject& Cuerpo) {
            QString texto = TextoPregunta(Cuerpo);
            // What follows the prefix of the questions without options.
            const QString prefijo = QStringLiteral("conversación completa. Si incluyes diagramas, devuélvelos como "
                                                   "bloque Markdown en formato ```mermaid ... ```: ");
            if (texto.contains(prefijo))
                texto = texto.section(prefijo, 1);
            // Kept without the fixed prefix, so tests can compare what the program composed. The
            // number of entries is the number of calls to the model, as long as a test does not
            // replace this function.
            recibidas.append(texto);
            if (texto.contains(QLatin1String("genera una consulta")))
                return TRespuestaHTTPPrueba{200, TServicioIAFalso::RespuestaConTextos(
                                                     {QStringLiteral("Consulta:\n```sql\n") + sentencia + "\n```"},
                                                     QStringLiteral("resp_sql"))};
            return TRespuestaHTTPPrueba{
                200, TServicioIAFalso::RespuestaConTextos({QStringLiteral("Presentado: ") + texto},
                                                          QStringLiteral("resp_final"))};
        };
        // Made last, once the service's address and the data folder are in place.
        cliente = std::make_unique<TOpenAIClient>(QStringLiteral("sk-prueba"), QStringLiteral("m"));
    }
    void TearDown() override
    {
        // Goes before the folders it worked with are restored. When a test has handed the client
        // over, the pointer is already empty and this does nothing.
        cliente.reset();
        // Still null if the base fixture skipped, as the folder was never changed then.
        if (!directorioAnterior.isNull())
            ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
        if (datosAnterior.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", datosAnterior);
        EmpresaTest::TearDown();
    }
    // Takes a question through both stages in the calling thread: routing by origin and citation,
    // then the request itself. The composed prompt goes to the model, while the question as typed
    // describes the set that is stored. The previous response's id is passed on but not updated
    // here; a test that continues a conversation sets it.
    TResultadoPreguntaIA Preguntar(const QString& Pregunta, const QString& Params = QStringLiteral("Origen:General"))
    {
        const TPreguntaPreparada p = PrepararPregunta(Params, Pregunta, conjuntos);
        // Only the status texts start afresh with each question. The received texts pile up until
        // a test clears them.
        estados.clear();
        return ExecuteRequest(
            *cliente, p.Prompt, Pregunta, ultimaRespuesta, p.Enrutado,
            [&](const QString& s) { return ExtraerYGuardarDatos(*modulo, conjuntos, Pregunta, s); },
            [&](const QString& e) { estados.append(e); });
    }

    QTemporaryDir carpeta;
    // sentencia is what the fake model returns as its SQL, so it has to be set before asking.
    QString directorioAnterior, sentencia, ultimaRespuesta;
    QByteArray datosAnterior;
    QStringList recibidas, estados;
    // Kept between the questions of one test, which is why identifiers run on from @1 to @2.
    TConjuntosDatosIA conjuntos;
    // After what its answers read and write: its thread stops before they go.
    TServicioIAFalso servicio;
    // Declared after the service and so destroyed before it, should TearDown not have released it.
    std::unique_ptr<TOpenAIClient> cliente;
};

TEST_F(PreguntaDatosIATest, AGeneralQuestionReadsTheRowsAndHasThemPresented)
{
    // The line breaks are deliberate: the marker checked below holds the statement on one line.
    sentencia = QStringLiteral("SELECT Codigo, Nombre\nFROM CLIENTE\nORDER BY Codigo");
    // The quotes around la come back doubled in the second prompt.
    const TResultadoPreguntaIA r = Preguntar(QStringLiteral("¿Qué clientes tiene 'la' empresa?"));
    EXPECT_EQ(r.ErrorMessage, QString());
    // One call to obtain the statement and one to present its rows.
    ASSERT_EQ(recibidas.size(), 2);
    const QString filas = conjuntos.DataSets().value(0).DataSetText;
    EXPECT_TRUE(filas.startsWith(QLatin1String("Codigo|Nombre"))) << filas.toStdString();
    EXPECT_TRUE(filas.contains(QLatin1String("1|Talleres Vega")));
    EXPECT_TRUE(filas.contains(QLatin1String("2|Forjas Ruiz")));
    // The second prompt holds the question, with its quotes doubled, and the very text that was
    // stored as the data set.
    EXPECT_EQ(recibidas[1], QStringLiteral("El resultado de la pregunta: ¿Qué clientes tiene ''la'' empresa? es el "
                                           "siguiente dataset: ")
                                + filas + QStringLiteral(". Muestra este resultado en el formato más adecuado posible."));
    EXPECT_EQ(r.Answer, QStringLiteral("Presentado: ") + recibidas[1]);
    // The id comes from the presentation, not from the call that wrote the SQL, so the next
    // question continues from the final answer.
    EXPECT_EQ(r.ResponseId, QStringLiteral("resp_final"));
    EXPECT_EQ(r.InputTokens, 240); // both calls on one row
    EXPECT_EQ(r.OutputTokens, 90);
    EXPECT_EQ(r.DataSetInfo, QStringLiteral("Id dataset: @1"));
    // The number after ai-sql- is not fixed, so the marker's start and end are checked apart. The
    // end is the statement with its line breaks turned into spaces, then percent-encoded.
    EXPECT_TRUE(r.SqlMarker.startsWith(QLatin1String("[[SQLTOGGLE|ai-sql-")));
    EXPECT_TRUE(r.SqlMarker.endsWith(
        QLatin1Char('|') + QString::fromLatin1(QUrl::toPercentEncoding("SELECT Codigo, Nombre FROM CLIENTE ORDER BY Codigo"))
        + QStringLiteral("]]")));
    // Only what ExecuteRequest reports is listed here; the status text that PrepararPregunta
    // chooses travels in its own result.
    EXPECT_EQ(estados, (QStringList{"Construyendo sentencia Transact-SQL...", "Extrayendo datos...",
                                    "Conformando una respuesta..."}));

    // A second question becomes @2, and a question citing both is answered
    // from them in one call.
    ultimaRespuesta = r.ResponseId;
    sentencia = QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = 2");
    EXPECT_EQ(Preguntar(QStringLiteral("¿Y el segundo?")).DataSetInfo, QStringLiteral("Id dataset: @2"));
    // Cleared so that the count below covers the citing question alone.
    recibidas.clear();
    const TResultadoPreguntaIA citada = Preguntar(QStringLiteral("compara @2 y @1"));
    ASSERT_EQ(recibidas.size(), 1);
    const qsizetype uno = recibidas[0].indexOf(QStringLiteral("@1 | ¿Qué clientes"));
    // indexOf gives -1 for a missing text, which would pass the comparison that follows, so
    // presence is checked first. @1 comes before @2 although the question names them the other way
    // round.
    EXPECT_GE(uno, 0);
    EXPECT_LT(uno, recibidas[0].indexOf(QStringLiteral("@2 | ¿Y el")));
    // No statement was written for this answer, so there is none to show and no step to report.
    EXPECT_TRUE(citada.SqlMarker.isEmpty());
    EXPECT_EQ(estados, QStringList());
}

TEST_F(PreguntaDatosIATest, NoRowsRefusalsAndFailuresAreAnswersOrErrors)
{
    // Valid SQL that matches nothing, as only the codes 1 and 2 exist.
    sentencia = QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = 99");
    TResultadoPreguntaIA r = Preguntar(QStringLiteral("¿El 99?"));
    EXPECT_EQ(r.Answer, QStringLiteral("No existen datos para su consulta. Pruebe a reformular la pregunta."));
    // An empty result is not stored, so it uses up no identifier.
    EXPECT_TRUE(conjuntos.DataSets().isEmpty());
    // With no rows there is nothing to present and the second call is saved. The answer is the
    // program's own fixed text.
    EXPECT_EQ(recibidas.size(), 1);
    // The statement stays available, so the user can see what was looked for.
    EXPECT_FALSE(r.SqlMarker.isEmpty());

    // The model's refusal is the answer.
    servicio.Responder = [](const QJsonObject&) {
        // Takes the place of the fixture's function, so nothing more is recorded in recibidas from
        // here on. The reply has no SQL block and starts with "Error".
        return TRespuestaHTTPPrueba{200, TServicioIAFalso::RespuestaConTextos(
                                             {"Error: en este contexto no es posible generar sentencias."})};
    };
    r = Preguntar(QStringLiteral("borra todo"));
    EXPECT_EQ(r.Answer, QStringLiteral("Error: en este contexto no es posible generar sentencias."));
    // No statement came back, so there is no marker.
    EXPECT_TRUE(r.SqlMarker.isEmpty());

    // A service failure is the question's error.
    servicio.Responder = [](const QJsonObject&) { return TRespuestaHTTPPrueba{500, "caído"}; };
    r = Preguntar(QStringLiteral("¿ventas?"));
    // The message joins the HTTP code and the body, and the answer stays empty. This differs from
    // a refusal, which arrives as an answer.
    EXPECT_EQ(r.ErrorMessage, QStringLiteral("Error HTTP 500: caído"));
    EXPECT_EQ(r.Answer, QString());
}

TEST_F(PreguntaDatosIATest, AStatementThatWritesIsNeverRun)
{
    // The second case hides the deletion behind a valid SELECT, so looking only at how the text
    // begins would let it through.
    const char* escrituras[] = {
        "DELETE FROM CLIENTE",
        "SELECT Nombre FROM CLIENTE; DELETE FROM CLIENTE",
        "UPDATE CLIENTE SET Nombre = 'x'",
    };
    for (const char* escritura : escrituras) {
        sentencia = QString::fromUtf8(escritura);
        recibidas.clear();
        const TResultadoPreguntaIA r = Preguntar(QStringLiteral("¿clientes?"));
        // A rejected statement reaches the user as the answer, with the reason after the colon,
        // and not through ErrorMessage.
        EXPECT_TRUE(r.Answer.startsWith(QLatin1String("Se ha producido un error al extraer los datos: Error")))
            << r.Answer.toStdString();
        EXPECT_EQ(recibidas.size(), 1) << escritura; // no presentation call
    }
    // A reading that writes all the same is stopped by the connection.
    const QString lectura = fwtest::SentenciaLecturaQueBorraFiltro();
    // The row that the statement above tries to delete. Without it the count of 1 below could not
    // tell whether the deletion was stopped.
    Sql(QStringLiteral("INSERT INTO FILTRO (NombreTabla, Descripcion, Instrucciones) VALUES ('CLIENTE', 'F1', '')"));
    // Called directly, without the model, because what is tested is the reading itself.
    EXPECT_TRUE(ExtraerDatosSQL(*modulo, lectura).startsWith(QLatin1String("Error"))) << lectura.toStdString();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM FILTRO")), QStringLiteral("1"));
    // Both customers are still there, so none of the three statements in the loop took effect.
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")), QStringLiteral("2"));
    EXPECT_TRUE(conjuntos.DataSets().isEmpty());
}

TEST_F(PreguntaDatosIATest, TheSqlOriginTakesTheStatementWithoutRunningIt)
{
    // The very kind of statement refused above is accepted for this origin, because its text is
    // the result.
    sentencia = QStringLiteral("DELETE FROM CLIENTE\nWHERE Codigo = 1");
    const TResultadoPreguntaIA r = Preguntar(QStringLiteral("borra el uno"), QStringLiteral("Origen:GetTransactSQL(FullAccess)"));
    // The line break has become a space, as in the marker of a general question.
    EXPECT_EQ(r.Answer, QStringLiteral("DELETE FROM CLIENTE WHERE Codigo = 1"));
    EXPECT_EQ(recibidas.size(), 1);
    EXPECT_TRUE(recibidas[0].startsWith(QLatin1String("En base al archivo script adjunto")));
    // The customer with code 1 still exists, so the statement was handed over and not run.
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")), QStringLiteral("2"));
    // A grid question is one call with the prompt as typed.
    recibidas.clear();
    // The echo shows the bare question: this origin adds no instructions of its own and asks for
    // no SQL.
    EXPECT_EQ(Preguntar(QStringLiteral("¿resumen?"), QStringLiteral("Origen:TZRBDBGrid")).Answer,
              QStringLiteral("Presentado: ¿resumen?"));
}

TEST_F(PreguntaDatosIATest, AtMostTenThousandRowsAreRead)
{
    // The recursion counts from 1 to 10005, a few rows more than are read, and needs no table. It
    // also shows that a statement beginning with WITH is accepted as a reading.
    const QString filas = ExtraerDatosSQL(
        *modulo, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10005) "
                                "SELECT i FROM n"));
    EXPECT_FALSE(filas.startsWith(QLatin1String("Error"))) << filas.left(300).toStdString();
    // Closing line breaks are cut first, since split would count an empty last line as one more
    // row.
    QString sinFin = filas;
    while (sinFin.endsWith(u'\n') || sinFin.endsWith(u'\r'))
        sinFin.chop(1);
    // The heading with the column names is the extra line, and the rest is exactly the limit.
    EXPECT_EQ(sinFin.split(QStringLiteral("\r\n")).size(), 1 + kMaxFilasIA);
}

// The question on its worker thread as the window runs it: the rows are read
// in the GUI thread, the status texts and the completion arrive there queued.
TEST_F(PreguntaDatosIATest, AQuestionRunsOnItsOwnThreadAndReadsTheRowsInTheGuiThread)
{
    sentencia = QStringLiteral("SELECT Nombre FROM CLIENTE ORDER BY Codigo");
    // Stands for the window: its thread is the one where the callbacks are expected to arrive.
    QObject ventana;
    // Set by the reading callback and compared after the loop, so a reading that never took place
    // fails as well.
    QThread* hiloLectura = nullptr;
    QStringList estadosRecibidos;
    // Stays without a value if the question never completes, which a default result could not
    // show.
    std::optional<TResultadoPreguntaIA> completado;
    QEventLoop bucle;
    // Routing is done here, before the thread starts; the worker receives the finished prompt and
    // origin.
    const TPreguntaPreparada p = PrepararPregunta(QStringLiteral("Origen:General"), QStringLiteral("¿clientes?"), conjuntos);
    // The client shared with the thread, as the window does: a run past the
    // bound below leaves the thread nothing freed under it.
    ASSERT_TRUE(IniciarPreguntaIA(
        &ventana, std::shared_ptr<TOpenAIClient>(std::move(cliente)),
        {p.Prompt, QStringLiteral("¿clientes?"), QString(), p.Enrutado},
        [&](const QString& s) {
            hiloLectura = QThread::currentThread();
            return ExtraerYGuardarDatos(*modulo, conjuntos, QStringLiteral("¿clientes?"), s);
        },
        [&](const QString& e) {
            EXPECT_EQ(QThread::currentThread(), ventana.thread());
            estadosRecibidos.append(e);
        },
        [&](const TResultadoPreguntaIA& r) {
            EXPECT_EQ(QThread::currentThread(), ventana.thread());
            completado = r;
            // Ends the loop below as soon as the result has arrived, so the time limit is used up
            // only on a failure.
            bucle.quit();
        }));
    QTimer::singleShot(60000, &bucle, &QEventLoop::quit); // a bound, so that a fault cannot hang the run
    // The queued calls are delivered only while this thread handles events. Without the loop the
    // reading would never be served and the question could not finish.
    bucle.exec();
    // Has to be an ASSERT, because the checks after it read the result and may not do so when
    // there is none.
    ASSERT_TRUE(completado.has_value());
    EXPECT_EQ(hiloLectura, ventana.thread());
    EXPECT_EQ(completado->ErrorMessage, QString());
    EXPECT_EQ(completado->DataSetInfo, QStringLiteral("Id dataset: @1"));
    EXPECT_TRUE(completado->Answer.contains(QLatin1String("Talleres Vega")));
    // The same three texts in the same order as when the question runs in the calling thread, so
    // queuing neither loses nor reorders them.
    EXPECT_EQ(estadosRecibidos, (QStringList{"Construyendo sentencia Transact-SQL...", "Extrayendo datos...",
                                             "Conformando una respuesta..."}));
}
