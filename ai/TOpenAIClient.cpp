// The AI service client's requests (TOpenAIClient.h).
#include "ai/TOpenAIClient.h"

#include "ai/DictadoTexto.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "platform/format/EscritorJSON.h"
#include "platform/services/ClienteHTTP.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace fw::ai {

namespace clienteIA {

// Talks to the OpenAI HTTP service for the assistant: questions, file uploads, vector stores and
// audio transcription. JSON requests go through Peticion, while uploads and transcriptions send
// their own multipart forms; failures surface as exceptions. AskAI first indexes the pending
// conversation files into a vector store, then posts the question with the store, the direct input
// files and the previous response id, and stores the new id and token counts. The file lists and
// the store id are object state shared by these steps, so files have to be added before the
// question that needs them.
constexpr int kConexion = 30000;
// In milliseconds, like kConexion. LimiteRespuestaMs can shorten this wait but not lengthen it.
constexpr int kRespuesta = 180000;
// The number of status polls, not a time: the total wait also depends on PausaIndexacionMs and on
// how long each request takes.
constexpr int kEsperasIndexacion = 120;

// The body as a JSON object; false when it is not one.
bool ObjetoJSON(const QByteArray& Cuerpo, QJsonObject& Objeto)
{
    // Objeto is written only on success. A valid JSON array is refused too, since callers read
    // named members.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Cuerpo, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    Objeto = doc.object();
    return true;
}

QString TextoCuerpo(const QByteArray& Cuerpo)
{
    return QString::fromUtf8(Cuerpo);
}

QString Formato(const char* Plantilla, long Codigo, const QByteArray& Cuerpo)
{
    // The code fills %1 first and the body goes in last, so a "%1" or "%2" inside the service's
    // own text is left alone.
    return QString::fromUtf8(Plantilla).arg(Codigo).arg(TextoCuerpo(Cuerpo));
}

// The member of a JSON object that the reader requires.
QJsonValue Requerido(const QJsonObject& Objeto, const QString& Nombre)
{
    // Only presence is checked: a member that is there with a null value passes, and the caller's
    // conversion then gives an empty text or object.
    if (!Objeto.contains(Nombre))
        throw EOpenAI(QStringLiteral("No se encuentra el valor \"%1\" en la respuesta JSON.").arg(Nombre));
    return Objeto.value(Nombre);
}

void AgregarSinRepetir(QStringList& Lista, const QString& Id)
{
    // Blank ids are dropped silently, and the comparison respects case.
    if (!Id.trimmed().isEmpty() && !Lista.contains(Id))
        Lista.append(Id);
}

} // namespace clienteIA

using namespace clienteIA;

QString TOpenAIClient::DireccionServicio()
{
    QString base = TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                                     QStringLiteral("URLServicioIA"),
                                                     QStringLiteral("https://api.openai.com"))
                       .trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// An explicit base address is used exactly as given; the INI setting is read only when it is
// empty.
TOpenAIClient::TOpenAIClient(const QString& AApiKey, const QString& ALangModel, const QString& ADireccionBase)
    : DireccionBase(ADireccionBase.isEmpty() ? DireccionServicio() : ADireccionBase), FApiKey(AApiKey),
      FLangModel(ALangModel)
{
    LoadUploadCache();
}

// Throws only when the exchange itself fails. An HTTP error status is returned as a normal result,
// because callers judge it differently: the delete methods accept a 404, and AskAI may try again.
TOpenAIClient::TRespuesta TOpenAIClient::Peticion(const QString& Metodo, const QString& Ruta,
                                                  const QByteArray* CuerpoJSON, int ConexionMs, int RespuestaMs,
                                                  const QString& Clave) const
{
    services::TClienteHTTP http;
    http.TiempoConexionMs = ConexionMs;
    // A limit of 0 or less means no extra cap. With a limit of 60000, a request allowed 180000 ms
    // waits 60000, while one allowed 30000 keeps its 30000.
    http.TiempoRespuestaMs = LimiteRespuestaMs > 0 ? qMin(LimiteRespuestaMs, RespuestaMs) : RespuestaMs;
    QList<QPair<QString, QString>> cabeceras{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + Clave}};
    // The pointer tells "no body" from a body, so GET and DELETE requests carry no content type.
    if (CuerpoJSON)
        cabeceras.append({QStringLiteral("Content-Type"), QStringLiteral("application/json")});
    services::TRespuestaHTTP respuesta;
    QString msgError;
    if (!http.Enviar(Metodo, DireccionBase + Ruta, cabeceras, CuerpoJSON ? *CuerpoJSON : QByteArray(), respuesta,
                     msgError))
        throw EOpenAI(msgError);
    return TRespuesta{respuesta.Codigo, respuesta.Cuerpo};
}

void TOpenAIClient::LoadInstructions(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EArchivoNoEncontrado(QStringLiteral("No se puede abrir el archivo %1: %2").arg(FileName, f.errorString()));
    // Replaced only after the file has opened, so a failed load leaves the earlier instructions in
    // force.
    FInstructions = QString::fromUtf8(f.readAll());
}

void TOpenAIClient::ClearConversationFiles()
{
    // Forgets the ids in this object only. Nothing is deleted on the service, and the vector store
    // id is kept.
    FConversationFileIds.clear();
    FDirectInputFileIds.clear();
    FIndexedFileIds.clear();
}

void TOpenAIClient::AddConversationFile(const QString& FileId)
{
    // Only notes the id. The file is put in the vector store by the next AskAI, through
    // EnsureConversationFilesIndexed.
    AgregarSinRepetir(FConversationFileIds, FileId);
}

void TOpenAIClient::AddDirectInputFile(const QString& FileId)
{
    // These files skip the vector store: AskAI attaches each of them to the message itself, in
    // every question until the list is cleared.
    AgregarSinRepetir(FDirectInputFileIds, FileId);
}

void TOpenAIClient::SetConversationFile(const QString& FileId)
{
    // Also empties the direct input files and the record of indexed ones, so the new file is the
    // only one left.
    ClearConversationFiles();
    AddConversationFile(FileId);
}

bool TOpenAIClient::IsSupportedForRetrieval(const QString& FileName)
{
    // Goes by the extension alone, ignoring case; the content is not opened. For "a.tar.gz" the
    // suffix is "gz".
    const QString ext = QFileInfo(FileName).suffix().toLower();
    return ext == QLatin1String("pdf") || ext == QLatin1String("txt") || ext == QLatin1String("md")
           || ext == QLatin1String("docx") || ext == QLatin1String("pptx");
}

QString TOpenAIClient::FileToDataURI(const QString& FileName)
{
    QFile f(FileName);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        throw EArchivoNoEncontrado(QStringLiteral("No se encuentra el archivo: %1").arg(FileName));
    // The text starts at "base64,", without the "data:" scheme or a MIME type in front. The whole
    // file is held in memory, and base64 makes it about a third longer.
    return QStringLiteral("base64,") + QString::fromLatin1(f.readAll().toBase64());
}

QString TOpenAIClient::MimeTypeForFile(const QString& FileName)
{
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext == QLatin1String("xlsx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (ext == QLatin1String("xls"))
        return QStringLiteral("application/vnd.ms-excel");
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (ext == QLatin1String("csv"))
        return QStringLiteral("text/csv");
    if (ext == QLatin1String("txt"))
        return QStringLiteral("text/plain");
    if (ext == QLatin1String("docx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    // The generic binary type serves any extension not listed above, so the upload forms always
    // have a type to send.
    return QStringLiteral("application/octet-stream");
}

// ---- Vector stores ----

QString TOpenAIClient::CreateVectorStore()
{
    // Makes an empty store on the service and returns its id. It does not touch FVectorStoreId;
    // the caller decides whether to keep it.
    TEscritorJSON j;
    j.AbrirObjeto().Miembro(QStringLiteral("name"), "TalvenERP conversation store").CerrarObjeto();
    const TRespuesta r = Peticion(QStringLiteral("POST"), QStringLiteral("/v1/vector_stores"), &j.Resultado(),
                                  kConexion, kRespuesta, FApiKey);
    if (!r.Correcta())
        throw EOpenAI(Formato("Error creando vector store (%1): %2", r.Codigo, r.Cuerpo));
    QJsonObject o;
    if (!ObjetoJSON(r.Cuerpo, o))
        throw EOpenAI(QStringLiteral("Respuesta JSON no válida al crear vector store."));
    const QString id = o.value(QStringLiteral("id")).toString();
    // A successful status without an id is an error as well, because every later route is built
    // from that id.
    if (id.isEmpty())
        throw EOpenAI(QStringLiteral("No se recibió id del vector store."));
    return id;
}

void TOpenAIClient::AddFileToVectorStore(const QString& StoreId, const QString& FileId)
{
    TEscritorJSON j;
    j.AbrirObjeto().Miembro(QStringLiteral("file_id"), FileId).CerrarObjeto();
    const TRespuesta r = Peticion(QStringLiteral("POST"), QStringLiteral("/v1/vector_stores/%1/files").arg(StoreId),
                                  &j.Resultado(), kConexion, kRespuesta, FApiKey);
    if (!r.Correcta())
        throw EOpenAI(Formato("Error indexando archivo en vector store (%1): %2", r.Codigo, r.Cuerpo));
    // Attaching a file only starts its indexing. Waiting here means that when this method returns,
    // the file can be found by a search.
    WaitForFileIndexed(StoreId, FileId);
}

void TOpenAIClient::WaitForFileIndexed(const QString& StoreId, const QString& FileId)
{
    const QString ruta = QStringLiteral("/v1/vector_stores/%1/files/%2").arg(StoreId, FileId);
    // Blocks the calling thread, polling until the file is completed, failed or out of tries. A
    // status other than those two counts as still in progress.
    for (int consulta = 0; consulta < kEsperasIndexacion; ++consulta) {
        const TRespuesta r = Peticion(QStringLiteral("GET"), ruta, nullptr, kConexion, kRespuesta, FApiKey);
        if (!r.Correcta())
            throw EOpenAI(Formato("Error consultando estado del archivo indexado (%1): %2", r.Codigo, r.Cuerpo));
        QJsonObject o;
        if (!ObjetoJSON(r.Cuerpo, o))
            throw EOpenAI(QStringLiteral("Respuesta JSON no válida al consultar indexación."));
        const QString estado = o.value(QStringLiteral("status")).toString();
        if (estado.compare(QLatin1String("completed"), Qt::CaseInsensitive) == 0)
            return;
        if (estado.compare(QLatin1String("failed"), Qt::CaseInsensitive) == 0) {
            const QJsonValue error = o.value(QStringLiteral("last_error"));
            // The raw body is the fallback reason, used when last_error is absent or has no text
            // message.
            QString motivo = TextoCuerpo(r.Cuerpo);
            if (error.isObject() && error.toObject().value(QStringLiteral("message")).isString())
                motivo = error.toObject().value(QStringLiteral("message")).toString();
            throw EOpenAI(QStringLiteral("Falló la indexación del archivo en vector store: %1").arg(motivo));
        }
        // A negative pause would turn into a huge unsigned value, so it is raised to 0.
        QThread::msleep(static_cast<unsigned long>(qMax(0, PausaIndexacionMs)));
    }
    throw EOpenAI(QStringLiteral("Tiempo de espera agotado indexando archivo %1 en vector store %2.").arg(FileId, StoreId));
}

void TOpenAIClient::DeleteVectorStore()
{
    if (FVectorStoreId.trimmed().isEmpty())
        return;
    const TRespuesta r = Peticion(QStringLiteral("DELETE"), QStringLiteral("/v1/vector_stores/%1").arg(FVectorStoreId),
                                  nullptr, kConexion, kRespuesta, FApiKey);
    // A 404 means the store is already gone, which is the result wanted.
    if (!r.Correcta() && r.Codigo != 404)
        throw EOpenAI(Formato("Error eliminando vector store (%1): %2", r.Codigo, r.Cuerpo));
    // Reached only after a successful delete or a 404. On other failures the id is kept, so the
    // deletion can be tried again.
    FVectorStoreId.clear();
}

void TOpenAIClient::DeleteVectorStoreFile(const QString& StoreId, const QString& FileId)
{
    // An empty id would shorten the route to a different resource, so nothing is sent.
    if (StoreId.trimmed().isEmpty() || FileId.trimmed().isEmpty())
        return;
    // Takes the file out of this store only; the uploaded file itself is removed by
    // DeleteUploadedFile.
    const TRespuesta r = Peticion(QStringLiteral("DELETE"),
                                  QStringLiteral("/v1/vector_stores/%1/files/%2").arg(StoreId, FileId), nullptr,
                                  kConexion, kRespuesta, FApiKey);
    if (!r.Correcta() && r.Codigo != 404)
        throw EOpenAI(Formato("Error eliminando archivo del vector store (%1): %2", r.Codigo, r.Cuerpo));
}

void TOpenAIClient::DeleteUploadedFile(const QString& FileId)
{
    if (FileId.trimmed().isEmpty())
        return;
    const TRespuesta r = Peticion(QStringLiteral("DELETE"), QStringLiteral("/v1/files/%1").arg(FileId), nullptr,
                                  kConexion, kRespuesta, FApiKey);
    if (!r.Correcta() && r.Codigo != 404)
        throw EOpenAI(Formato("Error eliminando archivo subido en OpenAI (%1): %2", r.Codigo, r.Cuerpo));
}

bool TOpenAIClient::VectorStoreExists(const QString& StoreId)
{
    try {
        // Uses shorter waits than the other requests, 15 s to connect and 30 s to answer. False
        // covers a missing store, any other error status and a failed connection alike, so it does
        // not prove that the store was deleted.
        return Peticion(QStringLiteral("GET"), QStringLiteral("/v1/vector_stores/%1").arg(StoreId), nullptr, 15000,
                        30000, FApiKey)
            .Correcta();
    } catch (const std::exception&) {
        return false;
    }
}

void TOpenAIClient::EnsureConversationFilesIndexed()
{
    // Without conversation files no store is created, and one already set stays as it is.
    if (FConversationFileIds.isEmpty())
        return;
    if (FVectorStoreId.isEmpty())
        FVectorStoreId = CreateVectorStore();
    for (const QString& id : std::as_const(FConversationFileIds)) {
        if (FIndexedFileIds.contains(id))
            continue;
        AddFileToVectorStore(FVectorStoreId, id);
        // Noted only after AddFileToVectorStore has returned. If one file fails, those before it
        // are not indexed again at the next question, and the failed one is tried again.
        FIndexedFileIds.append(id);
    }
}

// ---- Questions ----

QString TOpenAIClient::AskAI(const QString& Question, QString& ConversationId, QString& Answer, const QString& Options)
{
    // Cleared before anything can throw, so a failed question does not show the tokens of the one
    // before.
    FLastInputTokens = 0;
    FLastOutputTokens = 0;
    // Has to come before the body is built, since it may create the store id that the body names.
    EnsureConversationFilesIndexed();

    const QString dialecto = DialectoSQL;
    QString prefijo;
    // The longer option is tested first because it contains the shorter one; in the other order
    // full access would get the read-only instructions.
    if (Options.contains(QLatin1String("GetTransactSQL(FullAccess)")))
        prefijo = QStringLiteral("En base al archivo script adjunto, genera una consulta %1 de acuerdo a las "
                                 "siguientes intrucciones: - No debe utilizar la cláusula WITHIN - No debe incluir "
                                 "comentarios La consulta SQL debe responder a la siguiente pregunta: ")
                      .arg(dialecto);
    else if (Options.contains(QLatin1String("GetTransactSQL")))
        prefijo = QStringLiteral("En base al archivo script adjunto, genera una consulta %1 de acuerdo a las "
                                 "siguientes intrucciones: - Debe ser de solo lectura - Si no es de solo lectura debe "
                                 "devolver el texto \"Error: en este contexto no es posible generar sentencias %1 de "
                                 "inserción, modificación o eliminación.\" - No debe utilizar la cláusula WITHIN - No "
                                 "debe incluir comentarios La consulta SQL debe responder a la siguiente pregunta: ")
                      .arg(dialecto);
    else
        prefijo = QStringLiteral("Responde a la siguiente cuestión en base al contexto disponible, pero teniendo en "
                                 "cuenta el contexto de la conversación completa. Si incluyes diagramas, devuélvelos "
                                 "como bloque Markdown en formato ```mermaid ... ```: ");

    // No end condition is needed: each pass returns, throws or, on the first one only, repeats
    // after a lost store. The body is built inside the loop so that the second try names the new
    // store.
    for (int intento = 1;; ++intento) {
        TEscritorJSON j;
        j.AbrirObjeto().Miembro(QStringLiteral("model"), FLangModel).Miembro(QStringLiteral("instructions"),
                                                                             FInstructions);
        // The service links the turns through this id, so earlier messages are not sent again. An
        // empty id starts a new conversation.
        if (!ConversationId.isEmpty())
            j.Miembro(QStringLiteral("previous_response_id"), ConversationId);
        // File search is offered only when there is a store to search.
        if (!FVectorStoreId.isEmpty()) {
            j.Nombre(QStringLiteral("tools")).AbrirLista().AbrirObjeto().Miembro(QStringLiteral("type"), "file_search");
            j.Nombre(QStringLiteral("vector_store_ids")).ListaTextos({FVectorStoreId}).CerrarObjeto().CerrarLista();
        }
        j.Nombre(QStringLiteral("input")).AbrirLista().AbrirObjeto().Miembro(QStringLiteral("role"), "user");
        j.Nombre(QStringLiteral("content")).AbrirLista();
        j.AbrirObjeto().Miembro(QStringLiteral("type"), "input_text").Miembro(QStringLiteral("text"), prefijo + Question);
        j.CerrarObjeto();
        // Direct files go in the same content list as the question text, so the model receives
        // them as parts of one user message.
        for (const QString& id : std::as_const(FDirectInputFileIds))
            j.AbrirObjeto().Miembro(QStringLiteral("type"), "input_file").Miembro(QStringLiteral("file_id"), id).CerrarObjeto();
        // Closes, from the inside out, the content list, the message, the input list and the body.
        j.CerrarLista().CerrarObjeto().CerrarLista().CerrarObjeto();

        const TRespuesta r = Peticion(QStringLiteral("POST"), QStringLiteral("/v1/responses"), &j.Resultado(),
                                      kConexion, kRespuesta, FApiKey);
        if (!r.Correcta()) {
            // The store this conversation searched is gone on the service:
            // forget it and send the question once more with a new one.
            if (intento == 1 && !FVectorStoreId.isEmpty()
                && (r.Cuerpo.contains("vector_store") || r.Cuerpo.contains("Vector store"))) {
                // The cached entry goes too, as it was kept under the key of the store that has
                // just been found missing.
                if (!FCoreCacheKey.isEmpty())
                    RemoveVectorStoreCacheEntry(FCoreCacheKey);
                FCoreCacheKey.clear();
                FVectorStoreId.clear();
                // The new store starts empty, so the indexed record must be cleared or
                // EnsureConversationFilesIndexed would skip every file. With no conversation files
                // no store is made, and the second try goes without file search.
                FIndexedFileIds.clear();
                EnsureConversationFilesIndexed();
                continue;
            }
            throw EOpenAI(Formato("Error HTTP %1: %2", r.Codigo, r.Cuerpo));
        }
        QJsonObject o;
        if (!ObjetoJSON(r.Cuerpo, o))
            throw EOpenAI(QStringLiteral("La respuesta de OpenAI no contiene JSON válido."));
        // The id, the usage and the text are all read before ConversationId changes. A reply that
        // lacks one of them throws and leaves the caller on its previous turn.
        const QString id = Requerido(o, QStringLiteral("id")).toString();
        const QJsonObject uso = Requerido(o, QStringLiteral("usage")).toObject();
        const QString texto = ExtractOutputText(r.Cuerpo);
        ConversationId = id;
        FLastInputTokens = uso.value(QStringLiteral("input_tokens")).toInteger();
        FLastOutputTokens = uso.value(QStringLiteral("output_tokens")).toInteger();
        Answer = texto;
        // SQL questions return only the statement, while a refusal that begins with "Error:"
        // passes through whole for ExecuteRequest to recognise.
        if (Options.contains(QLatin1String("GetTransactSQL")) && !Answer.startsWith(QLatin1String("Error:"))) {
            const qsizetype inicio = Answer.indexOf(QLatin1String("```sql"));
            const qsizetype fin = inicio < 0 ? -1 : Answer.indexOf(QLatin1String("```"), inicio + 6);
            // For "```sql", a line break, "SELECT 1", a line break and "```", inicio is 0 and fin
            // is 16; the 10 characters from position 6 trim to "SELECT 1". Without both fences the
            // answer is empty, which ExecuteRequest treats as no statement.
            Answer = fin < 0 ? QString() : Answer.mid(inicio + 6, fin - inicio - 6).trimmed();
        }
        return Answer;
    }
}

QString TOpenAIClient::ExtractOutputText(const QByteArray& Body)
{
    QJsonObject o;
    if (!ObjetoJSON(Body, o))
        throw EOpenAI(QStringLiteral("La respuesta de OpenAI no contiene JSON válido."));
    if (!o.value(QStringLiteral("output")).isArray())
        throw EOpenAI(QStringLiteral("La respuesta no contiene el campo \"output\"."));
    QString texto;
    // Output items of other kinds, without a content list, are passed over, and so are content
    // parts that are not output_text.
    for (const QJsonValue& salida : o.value(QStringLiteral("output")).toArray()) {
        const QJsonValue contenido = salida.toObject().value(QStringLiteral("content"));
        if (!salida.isObject() || !contenido.isArray())
            continue;
        for (const QJsonValue& parte : contenido.toArray()) {
            if (!parte.isObject()
                || parte.toObject().value(QStringLiteral("type")).toString().compare(QLatin1String("output_text"),
                                                                                     Qt::CaseInsensitive)
                       != 0)
                continue;
            // Several text parts become one answer, with a line break between two and none at the
            // start.
            if (!texto.isEmpty())
                texto += QLatin1String("\r\n");
            texto += parte.toObject().value(QStringLiteral("text")).toString();
        }
    }
    // The result is never empty. For an SQL question this fallback sentence has no fence, so AskAI
    // turns it into an empty statement.
    return texto.isEmpty() ? QStringLiteral("OpenAI no ha devuelto una respuesta de texto.") : texto;
}

// ---- Files and transcription ----

QString TOpenAIClient::UploadFile(const QString& APIKey, const QString& FileName)
{
    // Checked before any connection is made; a folder is refused as well.
    if (!QFileInfo(FileName).isFile())
        throw EArchivoNoEncontrado(QStringLiteral("No se encuentra el archivo: %1").arg(FileName));
    services::TClienteHTTP http;
    http.TiempoConexionMs = kConexion;
    http.TiempoRespuestaMs = LimiteRespuestaMs > 0 ? qMin(LimiteRespuestaMs, kRespuesta) : kRespuesta;
    // A form part carries either a plain value or a file name with its type, so the unused pair
    // stays empty.
    const QList<services::TParteFormulario> partes{
        {QStringLiteral("purpose"), QStringLiteral("user_data"), QString(), QString()},
        {QStringLiteral("file"), QString(), FileName, MimeTypeForFile(FileName)}};
    services::TRespuestaHTTP r;
    QString msgError;
    // Signs with the key passed in, not with the client's own FApiKey.
    if (!http.EnviarFormulario(DireccionBase + QStringLiteral("/v1/files"),
                               {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + APIKey}}, partes, r,
                               msgError))
        throw EOpenAI(msgError);
    if (r.Codigo < 200 || r.Codigo > 299)
        throw EOpenAI(Formato("Error al subir archivo: %1 - %2", r.Codigo, r.Cuerpo));
    QJsonObject o;
    if (!ObjetoJSON(r.Cuerpo, o))
        throw EOpenAI(QStringLiteral("Respuesta JSON no válida"));
    // This id is what AddConversationFile and AddDirectInputFile take.
    return Requerido(o, QStringLiteral("id")).toString();
}

QString TOpenAIClient::TranscribeAudio(const QString& FileName, const QString& Model, QString& Text,
                                       const QString& Language)
{
    if (!QFileInfo(FileName).isFile())
        throw EArchivoNoEncontrado(QStringLiteral("No se encuentra el archivo de audio: %1").arg(FileName));
    QList<services::TParteFormulario> partes{{QStringLiteral("model"), Model, QString(), QString()}};
    // The language field has a different name for models whose name begins with "gpt-transcribe".
    // A blank language sends no field at all.
    if (!Language.trimmed().isEmpty())
        partes.append({Model.startsWith(QLatin1String("gpt-transcribe"), Qt::CaseInsensitive)
                           ? QStringLiteral("languages[]")
                           : QStringLiteral("language"),
                       Language, QString(), QString()});
    partes.append({QStringLiteral("file"), QString(), FileName, MimeTypeForFile(FileName)});
    services::TClienteHTTP http;
    http.TiempoConexionMs = kConexion;
    http.TiempoRespuestaMs = LimiteRespuestaMs > 0 ? qMin(LimiteRespuestaMs, kRespuesta) : kRespuesta;
    services::TRespuestaHTTP r;
    QString msgError;
    if (!http.EnviarFormulario(DireccionBase + QStringLiteral("/v1/audio/transcriptions"),
                               {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + FApiKey}}, partes, r,
                               msgError))
        throw EOpenAI(msgError);
    if (r.Codigo < 200 || r.Codigo > 299)
        throw EOpenAI(Formato("Error transcribiendo audio (%1): %2", r.Codigo, r.Cuerpo));
    QJsonObject o;
    if (!ObjetoJSON(r.Cuerpo, o))
        throw EOpenAI(QStringLiteral("Respuesta JSON no válida en la transcripción de audio."));
    // Text is written only here, so a failed transcription leaves the caller's value unchanged. A
    // reply without a "text" member is not an error: it is read as an empty string.
    Text = ReplaceSpokenAtSigns(o.value(QStringLiteral("text")).toString().trimmed());
    return Text;
}

} // namespace fw::ai
