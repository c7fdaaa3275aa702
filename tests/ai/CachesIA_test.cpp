// The AI client's local caches, the warm-up of the core store and the reset
// of the account's context, against the fake service.
#include "tests/ai/ClienteIAPrueba.h"

#include "common/services/TfGENEINIC.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

using fw::ai::TOpenAIClient;

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does, so a check that
// must tell the two apart asks QFile::exists, as the reset test does for the store cache.
QByteArray Bytes(const QString& Archivo)
{
    QFile f(Archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The cache files start with the bytes EF BB BF, which mid(3) drops before parsing. The cut is
// unconditional: a file without the mark would lose its opening brace, fail to parse and come back
// as an empty object, so the checks on its entries would fail too.
QJsonObject ObjetoArchivo(const QString& Archivo)
{
    return QJsonDocument::fromJson(Bytes(Archivo).mid(3)).object();
}

} // namespace

// The caches are files reached through static functions, so separate clients and static calls
// within one test see the same entries. The base class gives each test its own temporary folder
// and fake service, so entries and upload counts do not carry over from one test to the next.
class CachesIATest : public fwtest::ClienteIAPrueba {
protected:
    // Writes the three files again at each call. Their contents must differ, because two .txt
    // files with equal bytes share one upload, and the order returned is the one the recorded ids
    // are compared with.
    QStringList Nucleo()
    {
        return {Archivo(QStringLiteral("Database.txt"), "TABLA CLIENTE"), Archivo(QStringLiteral("Forgkeys.txt"), "FK"),
                Archivo(QStringLiteral("DBFuncs.txt"), "FUNCIONES")};
    }
};

TEST_F(CachesIATest, TheSameContentUploadsOnceWhateverItsFolderOrName)
{
    // Equal bytes in all three. The first two also agree in extension once its case is ignored, so
    // they share a key; .md gives the third a key of its own.
    const QString uno = Archivo(QStringLiteral("a/informe.txt"), "mismo contenido");
    const QString dos = Archivo(QStringLiteral("b/otro nombre.TXT"), "mismo contenido");
    const QString otraExtension = Archivo(QStringLiteral("c/informe.md"), "mismo contenido");
    EXPECT_EQ(TOpenAIClient::FileCacheKey(uno), TOpenAIClient::FileCacheKey(dos));
    EXPECT_EQ(TOpenAIClient::FileCacheKey(uno),
              QStringLiteral("sha256|.txt|") + QString::fromLatin1(QCryptographicHash::hash(
                                                   "mismo contenido", QCryptographicHash::Sha256).toHex()));
    EXPECT_NE(TOpenAIClient::FileCacheKey(uno), TOpenAIClient::FileCacheKey(otraExtension));
    // Without an extension the middle part of the key stays empty but both bars remain.
    EXPECT_TRUE(TOpenAIClient::FileCacheKey(Archivo(QStringLiteral("sinextension"), "x")).startsWith("sha256||"));

    auto c = Cliente();
    const QString id = c->UploadFileCached(QStringLiteral("sk-prueba"), uno);
    EXPECT_EQ(c->UploadFileCached(QStringLiteral("sk-prueba"), dos), id);
    EXPECT_EQ(servicio.Subidas, 1);
    // A new client finds the upload in the file, written with a byte-order mark.
    const QByteArray guardado = Bytes(TOpenAIClient::UploadCacheFileName());
    EXPECT_TRUE(guardado.startsWith("\xEF\xBB\xBF{"));
    // Comparing the whole object shows that the second path added no entry of its own.
    EXPECT_EQ(ObjetoArchivo(TOpenAIClient::UploadCacheFileName()),
              (QJsonObject{{TOpenAIClient::FileCacheKey(uno), id}}));
    EXPECT_TRUE(TOpenAIClient::UploadCacheFileName().endsWith("/.talvenerp/openai_upload_cache.json"));
    EXPECT_EQ(Cliente()->UploadFileCached(QStringLiteral("sk-prueba"), dos), id);
    EXPECT_NE(c->UploadFileCached(QStringLiteral("sk-prueba"), otraExtension), id);
    // Two uploads are the .txt content and the .md content; the new client above therefore took
    // its id from the file and sent nothing.
    EXPECT_EQ(servicio.Subidas, 2);

    const QString falta = carpeta.filePath(QStringLiteral("falta.txt"));
    EXPECT_THROW(c->UploadFileCached(QStringLiteral("sk-prueba"), falta), EArchivoNoEncontrado);
    EXPECT_EQ(Fallo([&] { TOpenAIClient::FileCacheKey(falta); }), QStringLiteral("No se encuentra el archivo: ") + falta);
}

TEST_F(CachesIATest, ABlankOrBrokenCacheFileCountsAsEmpty)
{
    // Nothing, blanks, valid JSON whose root is an array, and JSON cut short. None may throw or
    // yield an entry.
    for (const QByteArray& contenido : {QByteArray(), QByteArray("   "), QByteArray("[1,2]"), QByteArray("{roto")}) {
        QFile f(TOpenAIClient::UploadCacheFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        f.close();
        EXPECT_TRUE(Cliente()->UploadCache().isEmpty());
        QFile g(TOpenAIClient::VectorStoreCacheFileName());
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(contenido);
        g.close();
        QString almacen;
        QStringList ids;
        EXPECT_FALSE(TOpenAIClient::ReadVectorStoreCacheEntry(QStringLiteral("k"), almacen, ids));
    }
    // The file still holds "{roto" from the last pass, so this write also has to start over from
    // an empty object.
    TOpenAIClient::WriteVectorStoreCacheEntry(QStringLiteral("k"), QString(), {});
    QString almacen;
    QStringList ids;
    EXPECT_FALSE(TOpenAIClient::ReadVectorStoreCacheEntry(QStringLiteral("k"), almacen, ids)); // empty store id
    TOpenAIClient::RemoveVectorStoreCacheEntry(QStringLiteral("nadie"));
    // The entry is on disk although the read above refused it, and removing an unknown key left it
    // there.
    EXPECT_TRUE(ObjetoArchivo(TOpenAIClient::VectorStoreCacheFileName()).contains("k"));
}

TEST_F(CachesIATest, TheCoreSetKeyIgnoresOrderAndDependsOnTheKeyAndTheContents)
{
    const QStringList claves{QStringLiteral("sha256|.txt|BB"), QStringLiteral("sha256|.txt|aa"),
                             QStringLiteral("sha256|.md|cc")};
    const QString k = TOpenAIClient::CoreSetCacheKey(QStringLiteral("sk-1"), claves);
    EXPECT_EQ(k, TOpenAIClient::CoreSetCacheKey(QStringLiteral("sk-1"), {claves[2], claves[0], claves[1]}));
    EXPECT_NE(k, TOpenAIClient::CoreSetCacheKey(QStringLiteral("sk-2"), claves));
    EXPECT_NE(k, TOpenAIClient::CoreSetCacheKey(QStringLiteral("sk-1"), claves.mid(1)));
    // Sorted without regard to case: "|.md|", "|.txt|aa", "|.txt|BB".
    EXPECT_EQ(k, QString::fromLatin1(QCryptographicHash::hash("sk-1|sha256|.md|cc|sha256|.txt|aa|sha256|.txt|BB",
                                                              QCryptographicHash::Sha256)
                                         .toHex()));
}

TEST_F(CachesIATest, TheWarmUpBuildsRecordsAndReplacesTheCoreStore)
{
    const QStringList nucleo = Nucleo();
    TOpenAIClient::WarmUpCoreVectorStore(QStringLiteral("sk-prueba"), QStringLiteral("m"), nucleo);
    QString almacen, clave;
    QStringList ids;
    // The lookup works the key out again from the API key and the files' contents and hands it
    // back in clave, which seeding a client needs further down.
    ASSERT_TRUE(TOpenAIClient::TryGetCoreVectorStore(QStringLiteral("sk-prueba"), nucleo, almacen, ids, clave));
    EXPECT_EQ(servicio.Subidas, 3);
    EXPECT_EQ(servicio.Almacenes.value(almacen), ids);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(servicio.Archivos.value(ids[0]), QByteArray("TABLA CLIENTE")); // in core-file order
    EXPECT_EQ(servicio.Archivos.value(ids[2]), QByteArray("FUNCIONES"));

    // A store that still exists is left alone.
    servicio.OlvidarPeticiones();
    TOpenAIClient::WarmUpCoreVectorStore(QStringLiteral("sk-prueba"), QStringLiteral("m"), nucleo);
    EXPECT_EQ(servicio.Peticiones().size(), 1); // the existence check only

    // One deleted on the service is replaced, with the uploads reused.
    servicio.Almacenes.remove(almacen);
    TOpenAIClient::WarmUpCoreVectorStore(QStringLiteral("sk-prueba"), QStringLiteral("m"), nucleo);
    QString nuevo;
    QStringList nuevosIds;
    ASSERT_TRUE(TOpenAIClient::TryGetCoreVectorStore(QStringLiteral("sk-prueba"), nucleo, nuevo, nuevosIds, clave));
    EXPECT_NE(nuevo, almacen);
    EXPECT_EQ(nuevosIds, ids);
    EXPECT_EQ(servicio.Subidas, 3);

    // A conversation seeded from it searches it without indexing again.
    auto c = Cliente();
    c->SeedCoreVectorStore(clave, nuevo, nuevosIds);
    servicio.OlvidarPeticiones();
    QString conversacion, respuesta;
    c->AskAI(QStringLiteral("p"), conversacion, respuesta, QString());
    // The single request is the question itself: no store is created and no file is attached.
    EXPECT_EQ(servicio.Peticiones().size(), 1);

    // Nothing happens without a key or files, or with a core file missing.
    servicio.OlvidarPeticiones();
    TOpenAIClient::WarmUpCoreVectorStore(QStringLiteral("  "), QStringLiteral("m"), nucleo);
    TOpenAIClient::WarmUpCoreVectorStore(QStringLiteral("sk-prueba"), QStringLiteral("m"), {});
    // One missing file stops the whole warm-up before any request, even though the other exists,
    // and nothing is thrown to the caller. The lookup below does throw for a missing file.
    TOpenAIClient::WarmUpCoreVectorStore(QStringLiteral("sk-prueba"), QStringLiteral("m"),
                                         {nucleo[0], carpeta.filePath(QStringLiteral("falta.txt"))});
    EXPECT_TRUE(servicio.Peticiones().isEmpty());
    EXPECT_THROW(TOpenAIClient::TryGetCoreVectorStore(QStringLiteral("sk-prueba"),
                                                      {carpeta.filePath(QStringLiteral("falta.txt"))}, nuevo,
                                                      nuevosIds, clave),
                 EArchivoNoEncontrado);
}

TEST_F(CachesIATest, TheResetDeletesOnlyWhatThisProgramUploadedAndEmptiesTheCaches)
{
    // Four files in pages of two make a first page and one more, hence the single request with
    // "after=" expected below.
    servicio.TamanoPagina = 2; // the listing runs over several pages
    // No upload cache names this file, which is how the reset can tell it from the program's own.
    servicio.Archivos.insert(QStringLiteral("file-ajeno"), "de otro programa");
    auto c = Cliente();
    QStringList nuestros;
    // The contents are "0", "1" and "2"; equal ones would share a single id and leave fewer files
    // to delete.
    for (int i = 0; i < 3; ++i)
        nuestros.append(c->UploadFileCached(QStringLiteral("sk-prueba"),
                                            Archivo(QStringLiteral("f%1.txt").arg(i), QByteArray::number(i))));
    for (const QString& id : nuestros)
        c->AddConversationFile(id);
    c->EnsureConversationFilesIndexed();
    const QString almacen = c->VectorStoreId();
    // Puts the store cache file on disk, without which the later check that it is gone would prove
    // nothing.
    TOpenAIClient::WriteVectorStoreCacheEntry(QStringLiteral("k"), almacen, nuestros);

    c->ResetAllContext();
    EXPECT_EQ(servicio.Archivos.keys(), (QStringList{"file-ajeno"}));
    EXPECT_FALSE(servicio.Almacenes.contains(almacen));
    // Each of the three files is also detached from the store, apart from being deleted itself.
    EXPECT_EQ(servicio.Peticiones("DELETE", "/v1/vector_stores/vs_\\d+/files/file-\\d+").size(), 3);
    EXPECT_EQ(servicio.Peticiones("GET", "/v1/files\\?limit=100&after=.*").size(), 1);
    // The upload cache stays as an empty object with its mark, while the store cache file is
    // removed altogether.
    EXPECT_EQ(Bytes(TOpenAIClient::UploadCacheFileName()), QByteArray("\xEF\xBB\xBF{}"));
    EXPECT_FALSE(QFile::exists(TOpenAIClient::VectorStoreCacheFileName()));
    // The client's memory has to be emptied with the files, or its next question would name a
    // store and uploads that no longer exist.
    EXPECT_TRUE(c->VectorStoreId().isEmpty());
    EXPECT_TRUE(c->ConversationFileIds().isEmpty());
    EXPECT_TRUE(c->IndexedFileIds().isEmpty());
    EXPECT_TRUE(c->UploadCache().isEmpty());
}

// Each cache is one JSON object, so adding an entry means reading and rewriting the file. If two
// threads overlapped there, the later write would drop the other's entry and the totals would fall
// below 24.
TEST_F(CachesIATest, TwoThreadsWritingTheCachesLoseNoEntry)
{
    constexpr int kPorHilo = 12;
    QStringList archivos[2];
    // Contents run from 0 to 11 for the first thread and from 100 to 111 for the second: 24
    // different digests, so no two files share an entry.
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < kPorHilo; ++i)
            archivos[h].append(Archivo(QStringLiteral("h%1/%2.txt").arg(h).arg(i), QByteArray::number(h * 100 + i)));
    // Each thread writes only its own slot, read after the joins. The exception is caught inside
    // the thread because one leaving a std::thread's function ends the process.
    QString fallos[2];
    auto trabajo = [&](int h) {
        try {
            // A client per thread, so the two share only the cache files and the static functions.
            TOpenAIClient c(QStringLiteral("sk-prueba"), QStringLiteral("m"));
            c.LimiteRespuestaMs = 30000;
            for (const QString& a : std::as_const(archivos[h])) {
                c.UploadFileCached(QStringLiteral("sk-prueba"), a);
                TOpenAIClient::WriteVectorStoreCacheEntry(a, QStringLiteral("vs"), {a});
            }
        } catch (const std::exception& e) {
            fallos[h] = QString::fromStdString(e.what());
        }
    };
    std::thread uno(trabajo, 0), dos(trabajo, 1);
    uno.join();
    dos.join();
    EXPECT_EQ(fallos[0], QString());
    EXPECT_EQ(fallos[1], QString());
    EXPECT_EQ(ObjetoArchivo(TOpenAIClient::UploadCacheFileName()).size(), 2 * kPorHilo);
    EXPECT_EQ(ObjetoArchivo(TOpenAIClient::VectorStoreCacheFileName()).size(), 2 * kPorHilo);
    EXPECT_EQ(Cliente()->UploadCache().size(), 2 * kPorHilo);
}
