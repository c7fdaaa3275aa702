// The FTP client against a loopback pyftpdlib server started by the test,
// its command log read back; and the reading of folder listings.
#include "platform/services/ClienteFTP.h"
#include "platform/services/ListadoFTP.h"
#include "tests/fixtures/ServidorFTP.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fw::services::TClienteFTP;
using fw::services::TEntradaListadoFTP;

TEST(ListadoFTP, UnixAndDosLinesGiveNameKindAndSizeOtherLinesNothing)
{
    // Each row pairs a line with the values it must give. The sin_grupo row has one column fewer
    // before the size, the link row must lose " -> destino" from its name, and a DOS folder has
    // size -1 where the Unix one keeps its 4096.
    struct {
        const char* Linea;
        bool Lee;
        const char* Nombre;
        bool Carpeta;
        qint64 Tamano;
    } casos[] = {
        {"-rw-r--r--   1 owner    group        1234 Dec 17 06:58 pedido 1.edi", true, "pedido 1.edi", false, 1234},
        {"-rw-r--r--   1 1000     1000           18 Jan  3  2025 a.edi", true, "a.edi", false, 18},
        {"-rw-r--r--   1 ftp      77 Mar 01 10:00 sin_grupo.edi", true, "sin_grupo.edi", false, 77},
        {"drwxr-xr-x   2 owner    group        4096 Dec 17 06:58 IN", true, "IN", true, 4096},
        {"lrwxrwxrwx   1 owner    group           9 Dec 17 06:58 enlace -> destino", true, "enlace", false, 9},
        {"12-17-26  06:58AM                 5678 DELFOR.EDI", true, "DELFOR.EDI", false, 5678},
        {"12-17-2026  11:02PM       <DIR>          ARCHIVO", true, "ARCHIVO", true, -1},
        {"total 12", false, "", false, -1},
        {"220 Bienvenido", false, "", false, -1},
        {"", false, "", false, -1},
    };
    for (const auto& c : casos) {
        TEntradaListadoFTP e;
        ASSERT_EQ(fw::services::AnalizarLineaListadoFTP(QString::fromUtf8(c.Linea), e), c.Lee) << c.Linea;
        // Rows that must not be read stop here: their name, kind and size are fillers, and nothing
        // is asked of what the entry holds after a failed reading.
        if (!c.Lee)
            continue;
        EXPECT_EQ(e.Nombre, QString::fromUtf8(c.Nombre)) << c.Linea;
        EXPECT_EQ(e.EsCarpeta, c.Carpeta) << c.Linea;
        EXPECT_EQ(e.Tamano, c.Tamano) << c.Linea;
    }
}

TEST(ListadoFTP, AnUnreadableListingIsReadByColumns)
{
    // The filler takes columns 1 to 68, so the name starts at column 69. In the first such line
    // "MSG 0001.EDI" and ten blanks make up the 22 characters, which leaves "resto" outside.
    const QString relleno68 = QString(68, u'x');
    // From the fourth line on, the 22 characters from column 69, blanks out.
    const QStringList cinco{QStringLiteral("cabecera 1"), QStringLiteral("cabecera 2"), QStringLiteral("cabecera 3"),
                            relleno68 + QStringLiteral("MSG 0001.EDI          resto"),
                            relleno68 + QStringLiteral("MSG0002.EDI")};
    // The blank inside "MSG 0001.EDI" goes too, not just those at its end. The last line stops at
    // column 79, short of the full 22 characters, and must still give its name.
    EXPECT_EQ(fw::services::NombresPorColumnasFTP(cinco), (QStringList{"MSG0001.EDI", "MSG0002.EDI"}));
    // Fewer than three lines: the 30 characters from column 40 of each.
    const QStringList dos{QString(39, u' ') + QStringLiteral("CORTO.EDI"), QStringLiteral("breve")};
    // "breve" ends before column 40, so it must add no entry at all, not an empty one.
    EXPECT_EQ(fw::services::NombresPorColumnasFTP(dos), QStringList{"CORTO.EDI"});
}

TEST(ListadoFTP, OnlyPlainBaseNamesAreSafe)
{
    for (const char* bueno : {"a.edi", "PEDIDO 7.EDI", "ñandú.txt"})
        EXPECT_TRUE(fw::services::EsNombreBaseSeguro(QString::fromUtf8(bueno))) << bueno;
    // Two dots together are refused even without a separator, as in "x..edi". A CR or LF would end
    // the FTP command line early, and the rest of the name would be taken as another command.
    for (const char* malo : {"", ".", "..", "../x.edi", "a/b.edi", "a\\b.edi", "x..edi", "a\rb", "a\nb", "\x01"})
        EXPECT_FALSE(fw::services::EsNombreBaseSeguro(QString::fromUtf8(malo))) << malo;
}

class ClienteFTPTest : public ::testing::Test {
protected:
    // The assertion inside ends this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well. It fills in the client but does not connect.
    void Preparar(fwtest::TServidorFTP& Servidor, TClienteFTP& Cliente)
    {
        ASSERT_GT(Servidor.Puerto(), 0) << "the loopback FTP server did not start";
        Cliente.Servidor = QStringLiteral("127.0.0.1");
        Cliente.Puerto = Servidor.Puerto();
        Cliente.Usuario = QStringLiteral("buzon");
        Cliente.Clave = kClave;
        Cliente.TiempoMaximoSegundos = 20;
    }
    // A file that cannot be opened reads as empty, the same as an empty file; where the difference
    // matters the tests ask QFile::exists.
    static QByteArray Leer(const QString& Ruta)
    {
        QFile f(Ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An unusual text on purpose of the checks below: they search the error messages and the
    // server's command log for it, and a common word could turn up there by chance.
    const QString kClave = QStringLiteral("S3cr3t0-ftp");
    QTemporaryDir local;
};

TEST_F(ClienteFTPTest, FolderByFolderListDownloadDeleteAndUpload)
{
    // The server is given cortado.edi by name as the file whose download must break off; a.edi is
    // served whole.
    fwtest::TServidorFTP servidor(QStringLiteral("buzon"), kClave, {{}, {QStringLiteral("cortado.edi")}, false});
    servidor.Escribir(QStringLiteral("IN/DELINS/a.edi"), "UNB+UNOA:3'UNH+1+DELFOR:D:96A:UN'\r\n");
    servidor.Escribir(QStringLiteral("IN/DELINS/cortado.edi"), QByteArray(4000, 'x'));
    TClienteFTP cliente;
    ASSERT_NO_FATAL_FAILURE(Preparar(servidor, cliente));
    QString error;
    ASSERT_TRUE(cliente.Conectar(error)) << error.toStdString();
    ASSERT_TRUE(cliente.CambiarCarpeta(QStringLiteral("IN"), error)) << error.toStdString();
    ASSERT_TRUE(cliente.CambiarCarpeta(QStringLiteral("DELINS"), error)) << error.toStdString();
    // A refused change must leave the path as it was: CarpetaActual still gives IN and DELINS,
    // without NOEXISTE.
    EXPECT_FALSE(cliente.CambiarCarpeta(QStringLiteral("NOEXISTE"), error));
    EXPECT_EQ(cliente.CarpetaActual(), (QStringList{"IN", "DELINS"}));
    QStringList lineas;
    ASSERT_TRUE(cliente.Listar(lineas, error)) << error.toStdString();
    const auto entradas = fw::services::AnalizarListadoFTP(lineas);
    // Fatal, because entries 0 and 1 are used by position below: their sizes are what Descargar is
    // told to expect.
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_EQ(entradas.at(0).Nombre, "a.edi");

    // A whole file comes and may go from the server.
    const QString destino = local.filePath(QStringLiteral("a.edi"));
    ASSERT_TRUE(cliente.Descargar(QStringLiteral("a.edi"), destino, entradas.at(0).Tamano, error))
        << error.toStdString();
    EXPECT_EQ(Leer(destino), Leer(servidor.Ruta(QStringLiteral("IN/DELINS/a.edi"))));
    ASSERT_TRUE(cliente.Borrar(QStringLiteral("a.edi"), error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(servidor.Ruta(QStringLiteral("IN/DELINS/a.edi"))));

    // A download cut short writes nothing, not even over an older copy.
    const QString cortado = local.filePath(QStringLiteral("cortado.edi"));
    {
        // The block closes the file, so "anterior" is on disk before the download tries to replace
        // it.
        QFile f(cortado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    EXPECT_FALSE(cliente.Descargar(QStringLiteral("cortado.edi"), cortado, entradas.at(1).Tamano, error));
    EXPECT_EQ(Leer(cortado), "anterior");

    // The log is copied here because OlvidarOrdenes empties it further down; the copy is joined to
    // the later commands for the checks on the whole session.
    const QStringList antes = servidor.Ordenes();
    EXPECT_TRUE(antes.contains("CWD IN"));
    EXPECT_TRUE(antes.contains("CWD DELINS"));
    EXPECT_TRUE(antes.contains("RETR a.edi"));
    EXPECT_TRUE(antes.contains("DELE a.edi"));
    EXPECT_TRUE(antes.contains("RETR cortado.edi"));
    // The failed download must not be followed by a deletion, or the one whole copy would be lost.
    EXPECT_FALSE(antes.contains("DELE cortado.edi"));

    // Names that could leave the folder are refused before any command.
    servidor.OlvidarOrdenes();
    EXPECT_FALSE(cliente.Descargar(QStringLiteral("../x.edi"), local.filePath(QStringLiteral("x")), -1, error));
    EXPECT_FALSE(cliente.Borrar(QStringLiteral("a/b.edi"), error));
    // An empty log shows that the client itself refused both names; a refusal by the server would
    // have left a RETR or DELE in it.
    EXPECT_TRUE(servidor.Ordenes().isEmpty()) << servidor.Ordenes().join(u'|').toStdString();

    const QString subir = local.filePath(QStringLiteral("respuesta.edi"));
    {
        QFile f(subir);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("UNH+REF7+ORDRSP:D:96A:UN'");
    }
    ASSERT_TRUE(cliente.Subir(subir, QStringLiteral("respuesta.edi"), error)) << error.toStdString();
    // The upload was given a plain name, so it must land in the folder the session is in,
    // IN/DELINS.
    EXPECT_EQ(Leer(servidor.Ruta(QStringLiteral("IN/DELINS/respuesta.edi"))), "UNH+REF7+ORDRSP:D:96A:UN'");
    cliente.Desconectar();
    EXPECT_FALSE(cliente.Conectado());

    const QStringList ordenes = antes + servidor.Ordenes();
    EXPECT_TRUE(ordenes.contains("STOR respuesta.edi"));
    // PORT and EPRT ask the server to open the data connection back to the client, which passive
    // mode avoids.
    for (const QString& o : ordenes)
        EXPECT_FALSE(o.startsWith("PORT") || o.startsWith("EPRT")) << o.toStdString(); // passive only
    // Joined into one text so that the password is found inside a longer line too;
    // QStringList::contains would compare whole entries.
    EXPECT_FALSE(ordenes.join(u'\n').contains(kClave));
}

TEST_F(ClienteFTPTest, ARefusedLogInOrUploadIsToldWithoutThePassword)
{
    // The server's password is "otra" while Preparar gives the client kClave, so the first log in
    // must fail.
    fwtest::TServidorFTP servidor(QStringLiteral("buzon"), QStringLiteral("otra"), {{}, {}, true});
    TClienteFTP cliente;
    ASSERT_NO_FATAL_FAILURE(Preparar(servidor, cliente));
    QString error;
    EXPECT_FALSE(cliente.Conectar(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(kClave));
    EXPECT_FALSE(cliente.Conectado());

    // The same client object is used again: a refused log in must not keep it from connecting once
    // the password is right.
    cliente.Clave = QStringLiteral("otra");
    ASSERT_TRUE(cliente.Conectar(error)) << error.toStdString();
    const QString subir = local.filePath(QStringLiteral("r.edi"));
    {
        QFile f(subir);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_FALSE(cliente.Subir(subir, QStringLiteral("r.edi"), error));
    // The refused upload must leave no file behind on the server, not even an empty one.
    EXPECT_FALSE(QFile::exists(servidor.Ruta(QStringLiteral("r.edi"))));

    // Nobody listening: a clear reason, within the time limit.
    TClienteFTP nadie;
    nadie.Servidor = QStringLiteral("127.0.0.1");
    // Nothing is expected to listen on port 1 of the loopback address, so the connection itself
    // fails, before any log in.
    nadie.Puerto = 1;
    nadie.Clave = kClave;
    EXPECT_FALSE(nadie.Conectar(error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
