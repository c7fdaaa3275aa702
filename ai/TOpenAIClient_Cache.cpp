// The AI client's local caches and the service's context as a whole: the
// upload cache, the vector-store cache of the core files, the warm-up and
// the reset (TOpenAIClient.h).
//
// The warm-up thread and the assistant window may write the same files at
// the same time: every change is made under a lock file beside the cache
// file, reading the file again and writing it whole through a new file that
// replaces it, so that no writer loses another's entry and no reader sees
// half a file.
#include "ai/TOpenAIClient.h"

#include "common/services/TfGENEINIC.h"
#include "platform/format/EscritorJSON.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace fw::ai {

namespace cacheIA {

// The lock of one cache file, held while it lives.
class TBloqueoCache {
public:
    // The lock is a file of its own, such as openai_upload_cache.json.lock, because the cache file
    // itself is replaced by another one at every write.
    explicit TBloqueoCache(const QString& Archivo) : fBloqueo(Archivo + QStringLiteral(".lock"))
    {
        // A lock file more than 30000 ms old counts as left behind and may be taken over, so the
        // work done under a lock has to stay far shorter than that.
        fBloqueo.setStaleLockTime(30000);
        // lock() waits without a limit while another holder works; false means that the lock file
        // could not be made, for instance for lack of permission.
        if (!fBloqueo.lock())
            throw EOpenAI(QStringLiteral("No se puede bloquear el archivo %1.").arg(Archivo));
    }

private:
    QLockFile fBloqueo;
};

// The file's JSON object; empty when the file is missing, blank or not an
// object.
QJsonObject LeerObjeto(const QString& Archivo)
{
    // Reading takes no lock of its own. A plain reader relies on the file being replaced whole,
    // and a method that changes the file calls this with the lock already held.
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly))
        return QJsonObject();
    QByteArray datos = f.readAll();
    if (datos.startsWith("\xEF\xBB\xBF"))
        datos.remove(0, 3);
    // Broken JSON gives a null document, so a damaged cache reads as an empty one and the next
    // write puts a good file in its place.
    const QJsonDocument doc = QJsonDocument::fromJson(datos);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// Walks the value and calls itself for each member and element. QJsonObject keeps its keys sorted,
// so the same content comes out in the same order whatever the order of insertion.
void EscribirValor(TEscritorJSON& J, const QJsonValue& Valor)
{
    if (Valor.isObject()) {
        J.AbrirObjeto();
        const QJsonObject o = Valor.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            J.Nombre(it.key());
            EscribirValor(J, it.value());
        }
        J.CerrarObjeto();
    } else if (Valor.isArray()) {
        J.AbrirLista();
        for (const QJsonValue& v : Valor.toArray())
            EscribirValor(J, v);
        J.CerrarLista();
    } else if (Valor.isString()) {
        J.Texto(Valor.toString());
    } else if (Valor.isBool()) {
        J.Logico(Valor.toBool());
    } else if (Valor.isDouble()) {
        J.Entero(Valor.toInteger());
    } else {
        J.Nulo();
    }
}

// The object as UTF-8 with a byte-order mark, replacing the file whole.
void EscribirObjeto(const QString& Archivo, const QJsonObject& Objeto)
{
    TEscritorJSON j;
    EscribirValor(j, Objeto);
    // QSaveFile writes to a temporary file, and commit() puts it in the place of the old one. If a
    // step of the condition below fails, the later ones are skipped and the old cache stays as it
    // was.
    QSaveFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF") != 3 || f.write(j.Resultado()) != j.Resultado().size()
        || !f.commit())
        throw EOpenAI(QStringLiteral("No se puede escribir el archivo %1: %2").arg(Archivo, f.errorString()));
}

QString Sha256Hex(const QByteArray& Datos)
{
    return QString::fromLatin1(QCryptographicHash::hash(Datos, QCryptographicHash::Sha256).toHex());
}

// An element that is not a string becomes an empty text instead of being dropped, so the list
// keeps its length; SeedCoreVectorStore leaves blank ids out of the indexed list.
QStringList Textos(const QJsonArray& Lista)
{
    QStringList r;
    for (const QJsonValue& v : Lista)
        r.append(v.toString());
    return r;
}

} // namespace cacheIA

using namespace cacheIA;

QString TOpenAIClient::CacheFolder()
{
    const QString carpeta = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                .filePath(QStringLiteral(".talvenerp"));
    // mkpath also succeeds when the folder is already there, so calling this for each file name
    // costs little and the first write finds its folder.
    QDir().mkpath(carpeta);
    return carpeta;
}

QString TOpenAIClient::UploadCacheFileName()
{
    return QDir(CacheFolder()).filePath(QStringLiteral("openai_upload_cache.json"));
}

QString TOpenAIClient::VectorStoreCacheFileName()
{
    return QDir(CacheFolder()).filePath(QStringLiteral("openai_vectorstore_cache.json"));
}

// A file Datos.TXT gives "sha256|.txt|" and 64 hexadecimal digits; one without extension gives
// "sha256||" and the digits. Editing the content or changing the extension makes a new key, and
// with it a new upload; renaming or moving the file does not.
QString TOpenAIClient::FileCacheKey(const QString& FileName)
{
    const QFileInfo info(FileName);
    const QString ruta = info.absoluteFilePath();
    QFile f(ruta);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        throw EArchivoNoEncontrado(QStringLiteral("No se encuentra el archivo: %1").arg(ruta));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash reads the open file piece by piece to its end, so a large file is not held in
    // memory whole.
    hash.addData(&f);
    const QString sufijo = info.suffix().toLower();
    return QStringLiteral("sha256|") + (sufijo.isEmpty() ? QString() : QLatin1Char('.') + sufijo) + QLatin1Char('|')
           + QString::fromLatin1(hash.result().toHex());
}

QString TOpenAIClient::CoreSetCacheKey(const QString& ApiKey, const QStringList& FileKeys)
{
    // Sorting a copy makes the order of the files irrelevant: keys b and a with API key K are
    // hashed as "K|a|b" either way. The API key takes part so that two accounts do not share a
    // store, and what reaches the cache file is the hash, not the key.
    QStringList claves = FileKeys;
    std::sort(claves.begin(), claves.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString texto = ApiKey;
    for (const QString& c : std::as_const(claves))
        texto += QLatin1Char('|') + c;
    return Sha256Hex(texto.toUtf8());
}

// ---- The upload cache ----

void TOpenAIClient::LoadUploadCache()
{
    FUploadCache.clear();
    const QJsonObject o = LeerObjeto(UploadCacheFileName());
    for (auto it = o.begin(); it != o.end(); ++it)
        FUploadCache.append({it.key(), it.value().toString()});
}

// An empty result stands both for an unknown key and for an entry with a blank id;
// UploadFileCached uploads the file in both cases.
QString TOpenAIClient::UploadCacheValue(const QString& Key) const
{
    for (const auto& [clave, id] : FUploadCache)
        if (clave == Key)
            return id;
    return QString();
}

void TOpenAIClient::GuardarEnCacheSubidas(const QString& Clave, const QString& FileId)
{
    const QString archivo = UploadCacheFileName();
    TBloqueoCache bloqueo(archivo);
    // What other clients wrote since this one read the file stays.
    QJsonObject o = LeerObjeto(archivo);
    // On a shared key the file wins over this client's memory, and the new pair, inserted
    // afterwards, wins over both. With a=1 in the file, a=9 and b=2 in memory and c=3 new, the
    // result is a=1, b=2, c=3.
    for (const auto& [clave, id] : std::as_const(FUploadCache))
        if (!o.contains(clave))
            o.insert(clave, id);
    o.insert(Clave, FileId);
    EscribirObjeto(archivo, o);
    // Memory is refreshed after the write, which throws when it fails, so the list takes the
    // merged content once it is on disk.
    FUploadCache.clear();
    for (auto it = o.begin(); it != o.end(); ++it)
        FUploadCache.append({it.key(), it.value().toString()});
}

void TOpenAIClient::VaciarCacheSubidas()
{
    const QString archivo = UploadCacheFileName();
    TBloqueoCache bloqueo(archivo);
    // Written as an empty object under the lock; the list in memory is cleared after the write has
    // succeeded.
    EscribirObjeto(archivo, QJsonObject());
    FUploadCache.clear();
}

QString TOpenAIClient::UploadFileCached(const QString& APIKey, const QString& FileName)
{
    const QString clave = FileCacheKey(FileName);
    // The search goes through the list in memory, not the file, and an id found there is returned
    // without a request to the service.
    const QString guardado = UploadCacheValue(clave);
    if (!guardado.isEmpty())
        return guardado;
    const QString id = UploadFile(APIKey, FileName);
    // Reached when the upload did not throw, so a failed upload leaves no entry behind.
    GuardarEnCacheSubidas(clave, id);
    return id;
}

// ---- The vector-store cache ----

bool TOpenAIClient::ReadVectorStoreCacheEntry(const QString& Key, QString& StoreId, QStringList& FileIds)
{
    // The results are cleared first, so a caller that ignores the return value does not go on with
    // the values of an earlier call.
    StoreId.clear();
    FileIds.clear();
    const QJsonValue entrada = LeerObjeto(VectorStoreCacheFileName()).value(Key);
    if (!entrada.isObject())
        return false;
    const QJsonObject o = entrada.toObject();
    StoreId = o.value(QStringLiteral("vectorStoreId")).toString();
    // An entry without a store id counts as a miss, and the file ids are left empty with it.
    if (StoreId.isEmpty())
        return false;
    FileIds = Textos(o.value(QStringLiteral("fileIds")).toArray());
    return true;
}

void TOpenAIClient::WriteVectorStoreCacheEntry(const QString& Key, const QString& StoreId, const QStringList& FileIds)
{
    const QString archivo = VectorStoreCacheFileName();
    TBloqueoCache bloqueo(archivo);
    QJsonObject o = LeerObjeto(archivo);
    // The entry of this key is replaced whole, while those of other keys, read again under the
    // lock, are kept.
    o.insert(Key, QJsonObject{{QStringLiteral("vectorStoreId"), StoreId},
                              {QStringLiteral("fileIds"), QJsonArray::fromStringList(FileIds)}});
    EscribirObjeto(archivo, o);
}

void TOpenAIClient::RemoveVectorStoreCacheEntry(const QString& Key)
{
    const QString archivo = VectorStoreCacheFileName();
    TBloqueoCache bloqueo(archivo);
    QJsonObject o = LeerObjeto(archivo);
    // Without the entry there is nothing to rewrite; the lock is released on leaving, as on the
    // other ways out.
    if (!o.contains(Key))
        return;
    o.remove(Key);
    EscribirObjeto(archivo, o);
}

void TOpenAIClient::ClearVectorStoreCacheFile()
{
    const QString archivo = VectorStoreCacheFileName();
    TBloqueoCache bloqueo(archivo);
    // The file may be deleted outright because LeerObjeto takes a missing file for an empty
    // object.
    QFile::remove(archivo);
}

bool TOpenAIClient::TryGetCoreVectorStore(const QString& AApiKey, const QStringList& ACoreFiles,
                                          QString& AVectorStoreId, QStringList& AFileIds, QString& ACacheKey)
{
    QStringList claves;
    // Hashes the content of each core file, so an edited file leads to another key and a miss. A
    // missing file throws from here, before ACacheKey gets its value.
    for (const QString& archivo : ACoreFiles)
        claves.append(FileCacheKey(archivo));
    // The key is handed back on a miss too: WarmUpCoreVectorStore needs it to record the store it
    // then builds.
    ACacheKey = CoreSetCacheKey(AApiKey, claves);
    return ReadVectorStoreCacheEntry(ACacheKey, AVectorStoreId, AFileIds);
}

void TOpenAIClient::SeedCoreVectorStore(const QString& ACacheKey, const QString& AVectorStoreId,
                                        const QStringList& AFileIds)
{
    FCoreCacheKey = ACacheKey;
    FVectorStoreId = AVectorStoreId;
    // The ids enter both the conversation's list and the indexed one, because the store received
    // already holds these files. Blank and repeated ids stay out of the indexed list.
    for (const QString& id : AFileIds) {
        AddConversationFile(id);
        if (!id.trimmed().isEmpty() && !FIndexedFileIds.contains(id))
            FIndexedFileIds.append(id);
    }
}

void TOpenAIClient::WarmUpCoreVectorStore(const QString& AApiKey, const QString& ALangModel,
                                          const QStringList& ACoreFiles, const QString& ADireccionBase)
{
    if (AApiKey.trimmed().isEmpty() || ACoreFiles.isEmpty())
        return;
    try {
        QString almacen, clave;
        QStringList ids;
        if (TryGetCoreVectorStore(AApiKey, ACoreFiles, almacen, ids, clave)) {
            // The cache proves only that a store once existed, so the service is asked before the
            // entry is trusted.
            if (TOpenAIClient(AApiKey, ALangModel, ADireccionBase).VectorStoreExists(almacen))
                return;
            // The entry points to a store that is gone. Its key remains valid for the same files
            // and is used again for the new store below.
            RemoveVectorStoreCacheEntry(clave);
        }
        TOpenAIClient cliente(AApiKey, ALangModel, ADireccionBase);
        QStringList subidos;
        for (const QString& archivo : ACoreFiles) {
            const QString id = cliente.UploadFileCached(AApiKey, archivo);
            subidos.append(id);
            cliente.AddConversationFile(id);
        }
        cliente.EnsureConversationFilesIndexed();
        // Recorded once indexing has returned without an exception, so that another client does
        // not pick up a half-built store.
        if (!cliente.VectorStoreId().isEmpty())
            WriteVectorStoreCacheEntry(clave, cliente.VectorStoreId(), subidos);
    } catch (...) {
        // A warm-up that cannot be done leaves the first question to build
        // the store; nobody is waiting for it.
    }
}

// ---- The reset ----

void TOpenAIClient::ResetAllContext()
{
    // The uploads recorded by every client of this user, not only this one's.
    LoadUploadCache();
    // The order matters: files leave the store first, then the uploads are deleted, then the
    // store, and the caches go last. A listing that throws further down leaves the caches, whose
    // ids are needed to recognise our files on another attempt.
    if (!FVectorStoreId.trimmed().isEmpty()) {
        const TRespuesta r = Peticion(QStringLiteral("GET"),
                                      QStringLiteral("/v1/vector_stores/%1/files?limit=100").arg(FVectorStoreId),
                                      nullptr, 30000, 180000, FApiKey);
        const QJsonDocument doc = QJsonDocument::fromJson(r.Cuerpo);
        // A listing that fails leaves the store's files to the store's own deletion.
        if (r.Correcta() && doc.isObject()) {
            for (const QJsonValue& v : doc.object().value(QStringLiteral("data")).toArray()) {
                const QJsonObject e = v.toObject();
                // The file's id is taken from "file_id" where the entry has one, else from "id".
                const QString id = e.contains(QStringLiteral("file_id")) ? e.value(QStringLiteral("file_id")).toString()
                                                                         : e.value(QStringLiteral("id")).toString();
                DeleteVectorStoreFile(FVectorStoreId, id);
            }
        }
    }
    QString despues;
    // Goes through the listing in pages of up to 100, asking for what follows the last id seen.
    // With 250 files that is three requests.
    for (;;) {
        QString ruta = QStringLiteral("/v1/files?limit=100");
        if (!despues.isEmpty())
            ruta += QStringLiteral("&after=") + QString::fromLatin1(QUrl::toPercentEncoding(despues));
        const TRespuesta r = Peticion(QStringLiteral("GET"), ruta, nullptr, 30000, 180000, FApiKey);
        if (!r.Correcta())
            throw EOpenAI(QStringLiteral("Error listando archivos del Storage de OpenAI (%1): %2")
                              .arg(r.Codigo)
                              .arg(QString::fromUtf8(r.Cuerpo)));
        const QJsonDocument doc = QJsonDocument::fromJson(r.Cuerpo);
        if (!doc.isObject())
            throw EOpenAI(QStringLiteral("Respuesta JSON no válida al listar archivos del Storage de OpenAI."));
        const QJsonObject o = doc.object();
        QString ultimo;
        for (const QJsonValue& v : o.value(QStringLiteral("data")).toArray()) {
            const QString id = v.toObject().value(QStringLiteral("id")).toString();
            if (id.isEmpty())
                continue;
            // Only what this program uploaded and recorded goes: the
            // account may hold files of other programs.
            bool nuestro = false;
            for (const auto& [clave, subido] : std::as_const(FUploadCache))
                nuestro = nuestro || subido == id;
            if (nuestro)
                DeleteUploadedFile(id);
            // The cursor moves over files of other programs too, otherwise a page without files of
            // ours would be asked for again.
            ultimo = id;
        }
        // A page without ids ends the loop even if it announces more, as there would be nothing to
        // continue from.
        if (ultimo.isEmpty() || !o.value(QStringLiteral("has_more")).toBool())
            break;
        despues = ultimo;
    }
    DeleteVectorStore();
    FVectorStoreId.clear();
    FCoreCacheKey.clear();
    FConversationFileIds.clear();
    FDirectInputFileIds.clear();
    FIndexedFileIds.clear();
    VaciarCacheSubidas();
    ClearVectorStoreCacheFile();
}

} // namespace fw::ai
