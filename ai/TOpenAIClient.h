#pragma once
// The client of the AI web service. One client keeps one conversation's
// context on the service's side (the files uploaded, a vector store that
// indexes them for file search) and asks its questions, uploads files,
// transcribes recordings and wipes what the account holds. Every request
// runs on an HTTP client of its own, made and freed inside the operation, so
// a client may live in a worker thread; one thread uses a client at a time.
//
// Failures are exceptions (EOpenAI; a missing local file is an
// EArchivoNoEncontrado) whose message is the text the user reads, with the
// HTTP status and the answer's body where the service refused. The API key
// goes only into the request's Authorization header: it is never part of a
// message, a log or a file.
//
// Two small JSON files per user keep what may be reused between
// conversations (TOpenAIClient_Cache.cpp): the upload cache (a file's
// content to the service file id it was uploaded as) and the vector-store
// cache (a fixed set of core files to a store that already indexes them).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>

namespace fw::ai {

class EOpenAI : public std::runtime_error {
public:
    explicit EOpenAI(const QString& Texto) : std::runtime_error(Texto.toStdString()) { }
};

class TOpenAIClient {
public:
    // ADireccionBase empty: DireccionServicio() (a worker thread passes the
    // address read in the GUI thread).
    TOpenAIClient(const QString& AApiKey, const QString& ALangModel, const QString& ADireccionBase = QString());
    TOpenAIClient(const TOpenAIClient&) = delete;
    TOpenAIClient& operator=(const TOpenAIClient&) = delete;

    // The service's base address: the key "URLServicioIA" of the section
    // "Configuración" of the program's INI file, else the public service.
    static QString DireccionServicio();
    // Taken from DireccionServicio when the client is made.
    QString DireccionBase;
    // The pause between two queries of an indexing state.
    int PausaIndexacionMs = 500;
    // The SQL dialect the model is asked to write in data questions (the
    // engine the program runs on); "Transact-SQL" when nobody says.
    QString DialectoSQL = QStringLiteral("Transact-SQL");
    // When above 0, no request waits longer than this for its answer (a
    // ceiling under the requests' own limits).
    int LimiteRespuestaMs = 0;

    void LoadInstructions(const QString& FileName);
    void ClearConversationFiles();
    void AddConversationFile(const QString& FileId);
    void AddDirectInputFile(const QString& FileId);
    void SetConversationFile(const QString& FileId);
    static bool IsSupportedForRetrieval(const QString& FileName);
    static QString FileToDataURI(const QString& FileName);
    static QString MimeTypeForFile(const QString& FileName);

    // One question; ConversationId comes back as the answer's id, which the
    // caller passes with the next question to keep the conversation.
    QString AskAI(const QString& Question, QString& ConversationId, QString& Answer, const QString& Options);
    QString TranscribeAudio(const QString& FileName, const QString& Model, QString& Text, const QString& Language);
    QString UploadFile(const QString& APIKey, const QString& FileName);
    QString UploadFileCached(const QString& APIKey, const QString& FileName);
    // Deletes every file the key can list and this client's store, and
    // empties both cache files.
    void ResetAllContext();

    // The requests one by one.
    void EnsureConversationFilesIndexed();
    QString CreateVectorStore();
    void AddFileToVectorStore(const QString& StoreId, const QString& FileId);
    void WaitForFileIndexed(const QString& StoreId, const QString& FileId);
    void DeleteVectorStore();
    void DeleteVectorStoreFile(const QString& StoreId, const QString& FileId);
    void DeleteUploadedFile(const QString& FileId);
    bool VectorStoreExists(const QString& StoreId);
    // The text parts of an answer's output, joined by CR LF.
    static QString ExtractOutputText(const QByteArray& Body);

    // ---- The caches (TOpenAIClient_Cache.cpp) ----
    static QString CacheFolder();
    static QString UploadCacheFileName();
    static QString VectorStoreCacheFileName();
    // "sha256|" + the extension in lower case with its dot + "|" + the
    // SHA-256 of the content: the name and folder of the file do not count.
    static QString FileCacheKey(const QString& FileName);
    // The SHA-256 of the key and the file keys sorted without regard to case.
    static QString CoreSetCacheKey(const QString& ApiKey, const QStringList& FileKeys);
    static bool TryGetCoreVectorStore(const QString& AApiKey, const QStringList& ACoreFiles, QString& AVectorStoreId,
                                      QStringList& AFileIds, QString& ACacheKey);
    void SeedCoreVectorStore(const QString& ACacheKey, const QString& AVectorStoreId, const QStringList& AFileIds);
    // Makes sure a store that exists on the service is recorded for the core
    // files; reports nothing and never fails.
    static void WarmUpCoreVectorStore(const QString& AApiKey, const QString& ALangModel, const QStringList& ACoreFiles,
                                      const QString& ADireccionBase = QString());
    static void ClearVectorStoreCacheFile();
    void LoadUploadCache();
    static bool ReadVectorStoreCacheEntry(const QString& Key, QString& StoreId, QStringList& FileIds);
    static void WriteVectorStoreCacheEntry(const QString& Key, const QString& StoreId, const QStringList& FileIds);
    static void RemoveVectorStoreCacheEntry(const QString& Key);

    qint64 LastInputTokens() const { return FLastInputTokens; }
    qint64 LastOutputTokens() const { return FLastOutputTokens; }
    const QString& VectorStoreId() const { return FVectorStoreId; }
    const QString& CoreCacheKey() const { return FCoreCacheKey; }
    const QStringList& ConversationFileIds() const { return FConversationFileIds; }
    const QStringList& DirectInputFileIds() const { return FDirectInputFileIds; }
    const QStringList& IndexedFileIds() const { return FIndexedFileIds; }
    const QList<std::pair<QString, QString>>& UploadCache() const { return FUploadCache; }
    QString UploadCacheValue(const QString& Key) const;

private:
    struct TRespuesta {
        long Codigo = 0;
        QByteArray Cuerpo;
        bool Correcta() const { return Codigo >= 200 && Codigo <= 299; }
    };
    TRespuesta Peticion(const QString& Metodo, const QString& Ruta, const QByteArray* CuerpoJSON, int ConexionMs,
                        int RespuestaMs, const QString& Clave) const;
    void GuardarEnCacheSubidas(const QString& Clave, const QString& FileId);
    void VaciarCacheSubidas();

    QString FApiKey;
    QString FLangModel;
    QString FInstructions;
    QStringList FConversationFileIds;
    QStringList FDirectInputFileIds;
    QString FVectorStoreId;
    QStringList FIndexedFileIds;
    QList<std::pair<QString, QString>> FUploadCache; // file key, service file id
    QString FCoreCacheKey;
    qint64 FLastInputTokens = 0;
    qint64 FLastOutputTokens = 0;
};

} // namespace fw::ai
