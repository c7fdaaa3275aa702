// The AI client against the fake service: what each request sends, in which
// order, and what each kind of failure tells.
#include "tests/ai/ClienteIAPrueba.h"

#include "common/services/TfGENEINIC.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using fw::ai::EOpenAI;
using fw::ai::TOpenAIClient;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServicioIAFalso;

namespace {

// A body that is not JSON, or whose top is an array, gives an empty object, so a wrong body shows
// up as a failed comparison and not as a crash.
QJsonObject Json(const QByteArray& Cuerpo)
{
    return QJsonDocument::fromJson(Cuerpo).object();
}

// The member names of the body's top object in the order they were written.
QStringList OrdenMiembros(const QByteArray& Cuerpo)
{
    // The raw bytes are scanned because QJsonObject keeps its keys sorted, so a parsed body could
    // no longer tell in which order its members were sent.
    QStringList r;
    int nivel = 0;
    bool enTexto = false;
    for (qsizetype i = 0; i < Cuerpo.size(); ++i) {
        const char c = Cuerpo[i];
        if (enTexto) {
            // The character after a backslash is skipped, so an escaped quote such as \" does not
            // end the text early.
            if (c == '\\')
                ++i;
            else if (c == '"')
                enTexto = false;
            continue;
        }
        if (c == '"') {
            // At level 1 a quote that follows '{' or ',' opens a member name, while one that
            // follows ':' opens a value. For {"a":"b","c":["d"]} the result is a, c: "b" comes
            // after a colon and "d" sits at level 2. This relies on compact JSON; a space or line
            // break before a name would hide it. Reading i - 1 is in range because level 1 needs
            // an earlier opening bracket.
            if (nivel == 1 && (Cuerpo[i - 1] == '{' || Cuerpo[i - 1] == ','))
                r.append(QString::fromUtf8(Cuerpo.mid(i + 1, Cuerpo.indexOf('"', i + 1) - i - 1)));
            // Names enter text mode as values do, so brackets and commas inside any string leave
            // the level alone.
            enTexto = true;
        } else if (c == '{' || c == '[') {
            ++nivel;
        } else if (c == '}' || c == ']') {
            --nivel;
        }
    }
    return r;
}

} // namespace

class TOpenAIClientTest : public fwtest::ClienteIAPrueba { };

// Two questions go through one client: the first opens a conversation with no files at all, the
// second continues it with a direct-input file.
TEST_F(TOpenAIClientTest, AQuestionWithoutConversationFilesSendsNoToolsAndCreatesNoStore)
{
    auto c = Cliente();
    QString conversacion, respuesta;
    // The answer comes back both as the result and through respuesta. The conversation goes in
    // empty and comes out holding the id of the answer, which the next call needs.
    EXPECT_EQ(c->AskAI(QStringLiteral("¿Cuántos clientes hay?"), conversacion, respuesta, QString()),
              QStringLiteral("Respuesta"));
    EXPECT_EQ(respuesta, QStringLiteral("Respuesta"));
    EXPECT_EQ(conversacion, QStringLiteral("resp_1"));
    // 120 and 45 are the fixed usage figures that RespuestaConTextos puts in its answers.
    EXPECT_EQ(c->LastInputTokens(), 120);
    EXPECT_EQ(c->LastOutputTokens(), 45);
    EXPECT_TRUE(servicio.Peticiones("POST", "/v1/vector_stores").isEmpty());
    const auto preguntas = servicio.Peticiones("POST", "/v1/responses");
    ASSERT_EQ(preguntas.size(), 1);
    const auto& p = preguntas[0];
    EXPECT_EQ(p.Cabecera("Authorization"), QByteArray("Bearer sk-prueba"));
    EXPECT_EQ(p.Cabecera("Content-Type"), QByteArray("application/json"));
    // The expected list stands in its own parentheses because the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(OrdenMiembros(p.Cuerpo), (QStringList{"model", "instructions", "input"}));
    // Every character outside printable ASCII travels as a \u escape.
    EXPECT_TRUE(p.Cuerpo.contains("\\u00bfCu\\u00e1ntos clientes hay?"));
    // The lower bound of 32 also rules out raw line breaks and tabs, so an indented body would
    // fail here. The cast gives both bounds the same meaning whether char is signed or not.
    for (const char b : p.Cuerpo)
        EXPECT_TRUE(static_cast<unsigned char>(b) >= 32 && static_cast<unsigned char>(b) < 128);
    const QJsonObject o = Json(p.Cuerpo);
    EXPECT_EQ(o.value("model").toString(), QStringLiteral("gpt-6-luna"));
    EXPECT_TRUE(o.contains("instructions"));
    const QJsonObject entrada = o.value("input").toArray().at(0).toObject();
    EXPECT_EQ(entrada.value("role").toString(), QStringLiteral("user"));
    EXPECT_EQ(entrada.value("content").toArray().at(0).toObject().value("text").toString(),
              QStringLiteral("Responde a la siguiente cuestión en base al contexto disponible, pero teniendo en "
                             "cuenta el contexto de la conversación completa. Si incluyes diagramas, devuélvelos "
                             "como bloque Markdown en formato ```mermaid ... ```: ¿Cuántos clientes hay?"));

    // The next question carries the answer's id and the direct-input files.
    c->AddDirectInputFile(QStringLiteral("file-d1"));
    // The blank id and the repeated one must both be dropped, which leaves the question's text
    // plus one file: the two content parts counted below.
    c->AddDirectInputFile(QStringLiteral("  "));
    c->AddDirectInputFile(QStringLiteral("file-d1"));
    // The same conversacion variable is passed again; its value resp_1 is what must travel as
    // previous_response_id.
    c->AskAI(QStringLiteral("¿Y ayer?"), conversacion, respuesta, QString());
    const QByteArray segunda = servicio.Peticiones("POST", "/v1/responses").at(1).Cuerpo;
    EXPECT_EQ(OrdenMiembros(segunda), (QStringList{"model", "instructions", "previous_response_id", "input"}));
    EXPECT_EQ(Json(segunda).value("previous_response_id").toString(), QStringLiteral("resp_1"));
    const QJsonArray contenido = Json(segunda).value("input").toArray().at(0).toObject().value("content").toArray();
    ASSERT_EQ(contenido.size(), 2);
    EXPECT_EQ(contenido.at(1).toObject(), (QJsonObject{{"type", "input_file"}, {"file_id", "file-d1"}}));
}

// Three additions name two distinct files, and two questions are asked, so the counts below tell
// apart work done per addition, per question and per distinct file.
TEST_F(TOpenAIClientTest, ConversationFilesAreIndexedOnceInANewStoreAndSearched)
{
    auto c = Cliente();
    c->AddConversationFile(QStringLiteral("file-a"));
    c->AddConversationFile(QStringLiteral("file-b"));
    c->AddConversationFile(QStringLiteral("file-a"));
    QString conversacion, respuesta;
    c->AskAI(QStringLiteral("uno"), conversacion, respuesta, QString());
    c->AskAI(QStringLiteral("dos"), conversacion, respuesta, QString());
    ASSERT_EQ(servicio.Peticiones("POST", "/v1/vector_stores").size(), 1);
    // Comparing whole objects means that an extra member in the request fails the check as surely
    // as a wrong name does.
    EXPECT_EQ(Json(servicio.Peticiones("POST", "/v1/vector_stores")[0].Cuerpo),
              (QJsonObject{{"name", "TalvenERP conversation store"}}));
    const QString almacen = c->VectorStoreId();
    EXPECT_EQ(servicio.Almacenes.value(almacen), (QStringList{"file-a", "file-b"}));
    EXPECT_EQ(c->IndexedFileIds(), (QStringList{"file-a", "file-b"}));
    // The path is a regular expression matched from end to end, so \d+ accepts whatever number the
    // service gave the store. Two requests after two questions prove that the second question did
    // not index the files again.
    EXPECT_EQ(servicio.Peticiones("POST", "/v1/vector_stores/vs_\\d+/files").size(), 2); // each indexed once
    // The second question is the one looked at, since it carries both a previous answer and a
    // store, which fixes the place of tools between previous_response_id and input.
    const QByteArray cuerpo = servicio.Peticiones("POST", "/v1/responses").at(1).Cuerpo;
    EXPECT_EQ(OrdenMiembros(cuerpo), (QStringList{"model", "instructions", "previous_response_id", "tools", "input"}));
    EXPECT_EQ(Json(cuerpo).value("tools").toArray().at(0).toObject(),
              (QJsonObject{{"type", "file_search"}, {"vector_store_ids", QJsonArray{almacen}}}));
}

// The client starts with a store the service does not know. The first question is refused with a
// 400 that names the store; the client then creates another, indexes file-a in it and sends the
// question again.
TEST_F(TOpenAIClientTest, AQuestionWhoseStoreIsGoneIsSentOnceMoreWithANewStore)
{
    auto c = Cliente();
    TOpenAIClient::WriteVectorStoreCacheEntry(QStringLiteral("clave-nucleo"), QStringLiteral("vs_perdido"),
                                              {QStringLiteral("file-a")});
    // A second entry under another key shows later that dropping the lost store leaves the rest of
    // the cache in place.
    TOpenAIClient::WriteVectorStoreCacheEntry(QStringLiteral("otra"), QStringLiteral("vs_otro"), {});
    // Seeding takes the store and its file list on trust: file-a counts as indexed at once, and
    // the loss comes to light when the question is refused.
    c->SeedCoreVectorStore(QStringLiteral("clave-nucleo"), QStringLiteral("vs_perdido"), {QStringLiteral("file-a")});
    EXPECT_EQ(c->IndexedFileIds(), (QStringList{"file-a"}));
    QString conversacion, respuesta;
    EXPECT_EQ(c->AskAI(QStringLiteral("pregunta"), conversacion, respuesta, QString()), QStringLiteral("Respuesta"));
    const auto preguntas = servicio.Peticiones("POST", "/v1/responses");
    ASSERT_EQ(preguntas.size(), 2);
    EXPECT_EQ(Json(preguntas[0].Cuerpo).value("tools").toArray().at(0).toObject().value("vector_store_ids").toArray(),
              QJsonArray{"vs_perdido"});
    EXPECT_NE(c->VectorStoreId(), QStringLiteral("vs_perdido"));
    EXPECT_EQ(Json(preguntas[1].Cuerpo).value("tools").toArray().at(0).toObject().value("vector_store_ids").toArray(),
              QJsonArray{c->VectorStoreId()});
    // The files known for the lost store have to be added to the new one, or the repeated question
    // would search an empty store.
    EXPECT_EQ(servicio.Almacenes.value(c->VectorStoreId()), (QStringList{"file-a"}));
    // The new store holds this conversation's files, so the client lets go of the core key.
    EXPECT_TRUE(c->CoreCacheKey().isEmpty());
    // The entry of the lost store goes; the new store is not written back.
    QString almacen;
    QStringList ids;
    EXPECT_FALSE(TOpenAIClient::ReadVectorStoreCacheEntry(QStringLiteral("clave-nucleo"), almacen, ids));
    EXPECT_TRUE(TOpenAIClient::ReadVectorStoreCacheEntry(QStringLiteral("otra"), almacen, ids));

    // A second refusal of the retry is told with the second status.
    servicio.OlvidarPeticiones();
    // With Veces at 1 the forced 400 serves one request and its count drops to 0. The retry then
    // passes on to Responder and gets the 503, so the message proves which of the two answers was
    // reported.
    servicio.Forzadas.insert(QStringLiteral("POST /v1/responses"),
                             {TRespuestaHTTPPrueba{400, "{\"error\":\"vector_store vs_x expired\"}"}, 1});
    servicio.Responder = [](const QJsonObject&) { return TRespuestaHTTPPrueba{503, "sobrecarga"}; };
    EXPECT_EQ(Fallo([&] { c->AskAI(QStringLiteral("otra"), conversacion, respuesta, QString()); }),
              QStringLiteral("Error HTTP 503: sobrecarga"));
    // The earlier requests were forgotten, so two means one question and one retry: a refused
    // retry is not tried again.
    EXPECT_EQ(servicio.Peticiones("POST", "/v1/responses").size(), 2);
}

TEST_F(TOpenAIClientTest, AnswersAreTheOutputTextsAndSqlModeTakesTheSqlBlock)
{
    struct Caso {
        const char* Nombre;
        QByteArray Cuerpo;
        QString Opciones;
        QString Esperado;
    };
    // Neither item offers an output_text part: the reasoning item has no content at all, and the
    // message holds just a refusal. The client must step over both and return its fixed notice
    // without raising.
    const QByteArray sinTexto =
        R"({"id":"r","usage":{},"output":[{"type":"reasoning"},{"type":"message","content":[{"type":"refusal"}]}]})";
    // SQL mode is recognised by GetTransactSQL anywhere in the options, with text before or after
    // it. The content of the sql block is then returned trimmed, so "\n SELECT 1\n" becomes
    // "SELECT 1". An answer without a block gives an empty string, but one that starts with
    // "Error:" comes back whole even though it contains a block. Outside SQL mode, several texts
    // are joined with CR LF.
    const Caso casos[] = {
        {"two parts", TServicioIAFalso::RespuestaConTextos({"Primera", "Segunda"}), "", "Primera\r\nSegunda"},
        {"no text", sinTexto, "", "OpenAI no ha devuelto una respuesta de texto."},
        {"sql block", TServicioIAFalso::RespuestaConTextos({"Aquí está:\n```sql\n SELECT 1\n```\nfin"}),
         "Origen:GetTransactSQL", "SELECT 1"},
        {"sql full access", TServicioIAFalso::RespuestaConTextos({"```sql\nDELETE FROM X\n```"}),
         "GetTransactSQL(FullAccess)", "DELETE FROM X"},
        {"sql without block", TServicioIAFalso::RespuestaConTextos({"SELECT 1"}), "GetTransactSQL", ""},
        {"sql refused", TServicioIAFalso::RespuestaConTextos({"Error: no es posible ```sql x```"}), "GetTransactSQL",
         "Error: no es posible ```sql x```"},
    };
    for (const Caso& k : casos) {
        // The lambda holds k by reference, which is sound because the request ends within the same
        // turn of the loop and the next turn replaces Responder before asking again.
        servicio.Responder = [&](const QJsonObject&) { return TRespuestaHTTPPrueba{200, k.Cuerpo}; };
        auto c = Cliente();
        QString conversacion, respuesta;
        EXPECT_EQ(c->AskAI(QStringLiteral("p"), conversacion, respuesta, k.Opciones), k.Esperado) << k.Nombre;
    }
    struct Fallido {
        QByteArray Cuerpo;
        QString Mensaje;
    };
    // Each body lacks one thing the client needs: JSON itself, then output, then id. The message
    // has to name the one that is missing.
    const Fallido fallidos[] = {
        {"<html>no</html>", "La respuesta de OpenAI no contiene JSON válido."},
        {R"({"id":"r","usage":{}})", "La respuesta no contiene el campo \"output\"."},
        {R"({"usage":{},"output":[]})", "No se encuentra el valor \"id\" en la respuesta JSON."},
    };
    for (const Fallido& f : fallidos) {
        servicio.Responder = [&](const QJsonObject&) { return TRespuestaHTTPPrueba{200, f.Cuerpo}; };
        auto c = Cliente();
        // The conversation starts with a known value so that a failed answer can be seen to leave
        // it alone; a later question can then still continue from the last good answer.
        QString conversacion = QStringLiteral("antes"), respuesta;
        EXPECT_EQ(Fallo([&] { c->AskAI(QStringLiteral("p"), conversacion, respuesta, QString()); }), f.Mensaje);
        EXPECT_EQ(conversacion, QStringLiteral("antes"));
    }
}

// Both option texts ask for SQL, but FullAccess must drop the read-only conditions from the prefix
// and keep the rest.
TEST_F(TOpenAIClientTest, SqlQuestionsCarryThePrefixOfTheirOptionsNamingTheDialect)
{
    auto c = Cliente();
    c->DialectoSQL = QStringLiteral("PostgreSQL");
    QString conversacion, respuesta;
    c->AskAI(QStringLiteral("¿ventas?"), conversacion, respuesta, QStringLiteral("Origen:GetTransactSQL"));
    c->AskAI(QStringLiteral("¿ventas?"), conversacion, respuesta, QStringLiteral("GetTransactSQL(FullAccess)"));
    const auto preguntas = servicio.Peticiones("POST", "/v1/responses");
    // Digs the text out of the first content part of the question with the given index; files, if
    // there were any, would follow that part.
    auto texto = [&](int i) {
        return Json(preguntas[i].Cuerpo).value("input").toArray().at(0).toObject().value("content").toArray().at(0)
            .toObject().value("text").toString();
    };
    // The dialect appears twice in the read-only prefix, once in the request and once in the
    // refusal text, and both places must follow DialectoSQL. The refusal starts with "Error:", the
    // same opening that makes the client return a SQL answer whole.
    EXPECT_EQ(texto(0), QStringLiteral(
                            "En base al archivo script adjunto, genera una consulta PostgreSQL de acuerdo a las "
                            "siguientes intrucciones: - Debe ser de solo lectura - Si no es de solo lectura debe "
                            "devolver el texto \"Error: en este contexto no es posible generar sentencias PostgreSQL "
                            "de inserción, modificación o eliminación.\" - No debe utilizar la cláusula WITHIN - No "
                            "debe incluir comentarios La consulta SQL debe responder a la siguiente pregunta: ¿ventas?"));
    EXPECT_EQ(texto(1), QStringLiteral("En base al archivo script adjunto, genera una consulta PostgreSQL de acuerdo "
                                       "a las siguientes intrucciones: - No debe utilizar la cláusula WITHIN - No debe "
                                       "incluir comentarios La consulta SQL debe responder a la siguiente pregunta: "
                                       "¿ventas?"));
}

TEST_F(TOpenAIClientTest, IndexingThatNeverEndsGivesUpAfterOneHundredTwentyQueries)
{
    // The service will report this state at each query, so the wait can end only through the
    // client's own limit.
    servicio.EstadoIndexacion = QStringLiteral("in_progress");
    auto c = Cliente();
    c->AddConversationFile(QStringLiteral("file-lento"));
    QString conversacion, respuesta;
    const QString fallo = Fallo([&] { c->AskAI(QStringLiteral("p"), conversacion, respuesta, QString()); });
    EXPECT_EQ(fallo, QStringLiteral("Tiempo de espera agotado indexando archivo file-lento en vector store %1.")
                         .arg(c->VectorStoreId()));
    EXPECT_EQ(servicio.Peticiones("GET", "/v1/vector_stores/vs_\\d+/files/file-lento").size(), 120);
    // A file whose indexing did not finish must not be listed as indexed, or a later question
    // would take it for searchable. The question itself is not sent either.
    EXPECT_TRUE(c->IndexedFileIds().isEmpty());
    EXPECT_TRUE(servicio.Peticiones("POST", "/v1/responses").isEmpty());

    struct Caso {
        QByteArray Cuerpo;
        QString Mensaje;
    };
    // The status is compared without regard to case, as "FAILED" shows. The service's message is
    // used when there is one; with a null last_error the whole body takes its place, so the cause
    // is not lost.
    const Caso casos[] = {
        {R"({"status":"FAILED","last_error":{"message":"formato no admitido"}})",
         "Falló la indexación del archivo en vector store: formato no admitido"},
        {R"({"status":"failed","last_error":null})",
         R"(Falló la indexación del archivo en vector store: {"status":"failed","last_error":null})"},
        {"no json", "Respuesta JSON no válida al consultar indexación."},
    };
    for (const Caso& k : casos) {
        // A body set here replaces the whole state answer, so the in_progress set above no longer
        // plays a part. The client is new in each turn and indexes directly, without a question.
        servicio.CuerpoIndexacion = k.Cuerpo;
        auto d = Cliente();
        d->AddConversationFile(QStringLiteral("file-x"));
        EXPECT_EQ(Fallo([&] { d->EnsureConversationFilesIndexed(); }), k.Mensaje);
    }
}

TEST_F(TOpenAIClientTest, RefusalsTimeOutsAndMalformedBodiesAreRaised)
{
    struct Caso {
        const char* Ruta;
        TRespuestaHTTPPrueba Respuesta;
        std::function<void(TOpenAIClient&)> Accion;
        QString Mensaje;
    };
    QString conversacion, respuesta;
    // Each row forces one answer for requests that begin with Ruta and runs one action against it.
    // Forced answers come before the service looks anything up, so ids such as vs_9 and file-1
    // need not exist. Rows with status 200 cover the other kind of failure: a good status with a
    // body that cannot be used.
    const Caso casos[] = {
        {"POST /v1/responses", {500, "{\"error\":\"interno\"}"},
         [&](TOpenAIClient& c) { c.AskAI("p", conversacion, respuesta, ""); },
         "Error HTTP 500: {\"error\":\"interno\"}"},
        {"POST /v1/vector_stores", {500, "caído"}, [](TOpenAIClient& c) { c.CreateVectorStore(); },
         "Error creando vector store (500): caído"},
        {"POST /v1/vector_stores", {200, "[1]"}, [](TOpenAIClient& c) { c.CreateVectorStore(); },
         "Respuesta JSON no válida al crear vector store."},
        {"POST /v1/vector_stores", {200, "{\"id\":\"\"}"}, [](TOpenAIClient& c) { c.CreateVectorStore(); },
         "No se recibió id del vector store."},
        {"POST /v1/vector_stores/vs_9/files", {409, "ya"},
         [](TOpenAIClient& c) { c.AddFileToVectorStore("vs_9", "file-1"); },
         "Error indexando archivo en vector store (409): ya"},
        {"DELETE /v1/files/", {500, "x"}, [](TOpenAIClient& c) { c.DeleteUploadedFile("file-1"); },
         "Error eliminando archivo subido en OpenAI (500): x"},
        {"DELETE /v1/vector_stores/vs_9/files/", {403, "x"},
         [](TOpenAIClient& c) { c.DeleteVectorStoreFile("vs_9", "file-1"); },
         "Error eliminando archivo del vector store (403): x"},
        {"POST /v1/audio/transcriptions", {400, "audio corto"},
         [&](TOpenAIClient& c) { c.TranscribeAudio(Archivo("a.wav", "RIFF"), "gpt-transcribe", respuesta, "es"); },
         "Error transcribiendo audio (400): audio corto"},
        {"POST /v1/audio/transcriptions", {200, "texto"},
         [&](TOpenAIClient& c) { c.TranscribeAudio(Archivo("a.wav", "RIFF"), "gpt-transcribe", respuesta, "es"); },
         "Respuesta JSON no válida en la transcripción de audio."},
        {"POST /v1/files", {500, "lleno"}, [&](TOpenAIClient& c) { c.UploadFile("sk-prueba", Archivo("d.txt", "x")); },
         "Error al subir archivo: 500 - lleno"},
        {"POST /v1/files", {200, "<xml/>"}, [&](TOpenAIClient& c) { c.UploadFile("sk-prueba", Archivo("d.txt", "x")); },
         "Respuesta JSON no válida"},
        {"GET /v1/files", {401, "clave"}, [](TOpenAIClient& c) { c.ResetAllContext(); },
         "Error listando archivos del Storage de OpenAI (401): clave"},
        {"GET /v1/files", {200, "nada"}, [](TOpenAIClient& c) { c.ResetAllContext(); },
         "Respuesta JSON no válida al listar archivos del Storage de OpenAI."},
    };
    for (const Caso& k : casos) {
        // Keys match as prefixes and are tried in sorted order. If the row for POST
        // /v1/vector_stores stayed, it would also answer POST /v1/vector_stores/vs_9/files, and
        // with Veces at -1 it would never run out.
        servicio.Forzadas.clear();
        servicio.Forzadas.insert(QString::fromUtf8(k.Ruta), {k.Respuesta, -1});
        auto c = Cliente();
        const QString fallo = Fallo([&] { k.Accion(*c); });
        EXPECT_EQ(fallo, k.Mensaje) << k.Ruta;
        EXPECT_FALSE(fallo.contains(QLatin1String("sk-prueba"))); // the key is never part of a message
    }

    // An answer that does not come within the limit is a failure, as is a
    // service that cannot be reached.
    servicio.Forzadas.clear();
    // This answer is held back, so the question can end only when the 300 ms limit set below runs
    // out; the short limit keeps the test quick.
    servicio.Forzadas.insert(QStringLiteral("POST /v1/responses"), {TRespuestaHTTPPrueba{200, "", "", true}, -1});
    auto c = Cliente();
    c->LimiteRespuestaMs = 300;
    EXPECT_THROW(c->AskAI(QStringLiteral("p"), conversacion, respuesta, QString()), EOpenAI);
    // No store has been created in this test, so the service answers 404, which the client turns
    // into false.
    EXPECT_FALSE(c->VectorStoreExists(QStringLiteral("vs_1"))); // never a failure, only false
    // Port 1 on the loopback address stands for a service that does not answer, so the failure
    // comes from the connection and not from an HTTP status.
    c->DireccionBase = QStringLiteral("http://127.0.0.1:1");
    EXPECT_THROW(c->AskAI(QStringLiteral("p"), conversacion, respuesta, QString()), EOpenAI);
}

TEST_F(TOpenAIClientTest, DeletingWhatIsAlreadyGoneOrBlankIsSilent)
{
    auto c = Cliente();
    // The service answers 404 to this deletion and to the next; the client takes that as the
    // wanted result, because the thing is gone either way.
    EXPECT_NO_THROW(c->DeleteUploadedFile(QStringLiteral("file-no")));
    EXPECT_NO_THROW(c->DeleteVectorStoreFile(QStringLiteral("vs_no"), QStringLiteral("file-no")));
    EXPECT_NO_THROW(c->DeleteVectorStore()); // no store: nothing sent
    c->DeleteUploadedFile(QStringLiteral("  "));
    c->DeleteVectorStoreFile(QStringLiteral("vs_1"), QString());
    // The two requests are the deletions answered with 404. The call without a store and the two
    // with a blank id must stop before the network. The count is taken here because the calls
    // below add requests of their own.
    EXPECT_EQ(servicio.Peticiones().size(), 2);
    const QString almacen = c->CreateVectorStore();
    EXPECT_TRUE(c->VectorStoreExists(almacen));
    // Seeding makes the new store the client's own, which gives DeleteVectorStore something to
    // delete; the empty key ties it to no cache entry.
    c->SeedCoreVectorStore(QString(), almacen, {});
    c->DeleteVectorStore();
    // The client must forget the id along with the store, or its next question would search one
    // that no longer exists.
    EXPECT_TRUE(c->VectorStoreId().isEmpty());
    EXPECT_FALSE(servicio.Almacenes.contains(almacen));
    EXPECT_FALSE(c->VectorStoreExists(almacen));
}

TEST_F(TOpenAIClientTest, TranscriptionsSendTheirFieldsInOrderAndComeBackWithAtSigns)
{
    // Bytes with value 1 are not text, so the comparison further down shows that the audio travels
    // unchanged through the form.
    const QByteArray wav = QByteArray("RIFF") + QByteArray(200, '\x01');
    const QString audio = Archivo(QStringLiteral("Audio_1.wav"), wav);
    // The client trims the text, turns the spoken "arroba" into @ and joins the number word to it
    // as a digit: "arroba dos." becomes "@2." with its full stop kept.
    servicio.TextoTranscripcion = QStringLiteral("  enviar a arroba dos.  ");
    auto c = Cliente();
    QString texto;
    EXPECT_EQ(c->TranscribeAudio(audio, QStringLiteral("gpt-transcribe"), texto, QStringLiteral("es")),
              QStringLiteral("enviar a @2."));
    EXPECT_EQ(texto, QStringLiteral("enviar a @2."));
    // The model decides how the language is sent: gpt-transcribe takes languages[], whisper-1
    // takes language. A blank language, as in the third call, leaves the field out altogether.
    c->TranscribeAudio(audio, QStringLiteral("whisper-1"), texto, QStringLiteral("es"));
    c->TranscribeAudio(audio, QStringLiteral("GPT-Transcribe-mini"), texto, QStringLiteral(" "));
    const auto envios = servicio.Peticiones("POST", "/v1/audio/transcriptions");
    ASSERT_EQ(envios.size(), 3);
    EXPECT_EQ(envios[0].NombresCampos(), (QList<QByteArray>{"model", "languages[]", "file"}));
    EXPECT_EQ(envios[1].NombresCampos(), (QList<QByteArray>{"model", "language", "file"}));
    EXPECT_EQ(envios[2].NombresCampos(), (QList<QByteArray>{"model", "file"}));
    QByteArray valor, cabecera;
    // ASSERT_TRUE stops the test if the field is absent; going on would compare whatever valor
    // held from the field before.
    ASSERT_TRUE(envios[0].CampoFormulario("model", &valor));
    EXPECT_EQ(valor, QByteArray("gpt-transcribe"));
    ASSERT_TRUE(envios[0].CampoFormulario("languages[]", &valor));
    EXPECT_EQ(valor, QByteArray("es"));
    ASSERT_TRUE(envios[0].CampoFormulario("file", &valor, &cabecera));
    EXPECT_EQ(valor, wav);
    EXPECT_TRUE(cabecera.contains("filename=\"Audio_1.wav\""));
    EXPECT_TRUE(cabecera.contains("Content-Type: application/octet-stream"));
    EXPECT_EQ(envios[0].Cabecera("Authorization"), QByteArray("Bearer sk-prueba"));

    // A missing file has its own exception type, so callers can tell it from a refusal by the
    // service.
    EXPECT_THROW(c->TranscribeAudio(carpeta.filePath("no.wav"), QStringLiteral("gpt-transcribe"), texto, "es"),
                 EArchivoNoEncontrado);
    EXPECT_EQ(Fallo([&] { c->TranscribeAudio(carpeta.filePath("no.wav"), "m", texto, "es"); }),
              QStringLiteral("No se encuentra el archivo de audio: ") + carpeta.filePath("no.wav"));
}

TEST_F(TOpenAIClientTest, UploadsAuthoriseWithTheKeyGivenAndNameTheirType)
{
    // The client's key differs from the one given to UploadFile, so the Authorization header shows
    // which of them was used.
    auto c = Cliente(QStringLiteral("sk-conversacion"));
    const QString id = c->UploadFile(QStringLiteral("sk-subida"), Archivo(QStringLiteral("Ventas.XLSX"), "PK\x03\x04"));
    EXPECT_EQ(servicio.Archivos.value(id), QByteArray("PK\x03\x04"));
    const auto subida = servicio.Peticiones("POST", "/v1/files").at(0);
    EXPECT_EQ(subida.Cabecera("Authorization"), QByteArray("Bearer sk-subida"));
    EXPECT_EQ(subida.NombresCampos(), (QList<QByteArray>{"purpose", "file"}));
    QByteArray valor, cabecera;
    subida.CampoFormulario("purpose", &valor);
    EXPECT_EQ(valor, QByteArray("user_data"));
    subida.CampoFormulario("file", &valor, &cabecera);
    EXPECT_TRUE(cabecera.contains("Content-Type: application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));

    // The extension is compared without regard to case, and an unknown or absent one falls back to
    // application/octet-stream.
    const std::pair<const char*, const char*> tipos[] = {
        {"a.xls", "application/vnd.ms-excel"}, {"a.PDF", "application/pdf"}, {"a.csv", "text/csv"},
        {"a.txt", "text/plain"},
        {"a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"a.md", "application/octet-stream"}, {"sin", "application/octet-stream"}};
    for (const auto& [archivo, tipo] : tipos)
        EXPECT_EQ(TOpenAIClient::MimeTypeForFile(archivo), QString::fromUtf8(tipo)) << archivo;
    // Retrieval has a list of its own, separate from the types above: a.md is accepted although
    // its type is the generic one, while a.xlsx and a.csv are refused although they have specific
    // types. A bare "pdf" fails because it is a name without an extension.
    for (const char* s : {"a.pdf", "a.TXT", "a.md", "a.docx", "a.pptx"})
        EXPECT_TRUE(TOpenAIClient::IsSupportedForRetrieval(s)) << s;
    for (const char* s : {"a.xlsx", "a.csv", "pdf", "a.doc"})
        EXPECT_FALSE(TOpenAIClient::IsSupportedForRetrieval(s)) << s;
    // The result starts at "base64,", with no scheme or media type before it; the four bytes of
    // "hola" encode to aG9sYQ==.
    EXPECT_EQ(TOpenAIClient::FileToDataURI(Archivo(QStringLiteral("b.bin"), "hola")), QStringLiteral("base64,aG9sYQ=="));
    EXPECT_EQ(Fallo([&] { TOpenAIClient::FileToDataURI(carpeta.filePath("no.bin")); }),
              QStringLiteral("No se encuentra el archivo: ") + carpeta.filePath("no.bin"));
}

TEST_F(TOpenAIClientTest, InstructionsAreTheFileWholeAndTheListsKeepNoBlankOrRepeatedId)
{
    auto c = Cliente();
    // The line break and the ñ check that the file is read as UTF-8 and reaches the service with
    // its lines intact.
    c->LoadInstructions(Archivo(QStringLiteral("AskAIPrompt.md"), "Eres el asistente.\nUsa SQL de año."));
    QString conversacion, respuesta;
    c->AskAI(QStringLiteral("p"), conversacion, respuesta, QString());
    EXPECT_EQ(Json(servicio.Peticiones("POST", "/v1/responses").at(0).Cuerpo).value("instructions").toString(),
              QStringLiteral("Eres el asistente.\nUsa SQL de año."));
    EXPECT_THROW(c->LoadInstructions(carpeta.filePath("falta.md")), std::exception);

    c->AddConversationFile(QStringLiteral("a"));
    c->AddConversationFile(QString());
    c->AddDirectInputFile(QStringLiteral("d"));
    // Setting one file replaces what was there: "a" leaves the conversation list, and the
    // direct-input list is emptied as well.
    c->SetConversationFile(QStringLiteral("b"));
    EXPECT_EQ(c->ConversationFileIds(), (QStringList{"b"}));
    EXPECT_TRUE(c->DirectInputFileIds().isEmpty());
}
