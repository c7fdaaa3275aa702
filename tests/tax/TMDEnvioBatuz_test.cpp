// One LROE request delivered to a BATUZ played by a loopback server: the
// namespace prefix, the schema check before anything leaves, the gzip body
// with the service's headers in their order, the answer unpacked without
// its prefix, the retries of a dropped connection and the texts of the
// service's refusals; no working file stays behind.
#include "tests/tax/EnvioTributosFixture.h"

#include "tax/lroe/PeticionesLROE.h"

namespace envioBatuzTest {

// Shared by the request and the expected result, so the prefixing is seen to keep the address
// unchanged.
const QString kEspacio =
    QStringLiteral("https://www.batuz.eus/fitxategiak/batuz/LROE/esquemas/"
                   "LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AnulacionPeticion_V1_0_0.xsd");

// A plain TEST without the fixture: the function works on text alone and needs no database or
// server. The root's opening and closing tags take the prefix, while Cabecera stays bare and, with
// the default declaration turned into xmlns:L, belongs to no namespace.
TEST(PrefijoLROE, TheRequestTakesThePrefixLAndTheDeclaration)
{
    const QString xml = QStringLiteral("<LROEPJ240FacturasEmitidasConSGAnulacionPeticion xmlns=\"%1\"><Cabecera/>"
                                       "</LROEPJ240FacturasEmitidasConSGAnulacionPeticion>")
                            .arg(kEspacio);
    EXPECT_EQ(TMDEnvioBatuz::PrefijarNamespaceLROE(xml),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<L:LROEPJ240FacturasEmitidasConSGAnulacionPeticion "
                             "xmlns:L=\"%1\"><Cabecera/></L:LROEPJ240FacturasEmitidasConSGAnulacionPeticion>")
                  .arg(kEspacio));
}

// Adds a request the schema accepts and a sender that retries at once. The tests then vary the
// server's behaviour or spoil one value of the request.
class TMDEnvioBatuzTest : public EnvioTributosTest {
protected:
    // A valid request of chapter 1.1, cancellation of model 240.
    QString Peticion()
    {
        // The generator fills three texts; the map and the list serve the reading of the answer,
        // so the sending needs just the XML.
        QString mapa, lista, xml;
        TMDCFactura::GenerarLROE240AnulacionConSG(QStringLiteral("500001"), 2026, false, mapa, lista, xml);
        return TMDEnvioBatuz::PrefijarNamespaceLROE(xml);
    }
    TMDEnvioBatuz Envio()
    {
        TMDEnvioBatuz e;
        // One millisecond between attempts keeps the test of six dropped connections short.
        e.PausaReintentoMs = 1;
        return e;
    }
};

TEST_F(TMDEnvioBatuzTest, TheRequestGoesGzippedWithTheServiceHeadersInOrderAndTheAnswerComesUnprefixed)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QByteArray respuesta = RespuestaBatuz(
        QStringLiteral("LROEPJ240FacturasEmitidasConSGAnulacionRespuesta"),
        QStringLiteral("LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AnulacionRespuesta_V1_0_0"),
        QStringLiteral("Identificador"), {{"5", "00001", "Correcto", "", ""}});
    // The identifier holds a step up the folder tree and a space, to see what becomes of them in
    // the file name. The answer is declared before the server because the server's function holds
    // it by reference.
    const fwtest::TRespuestaHTTPPrueba r = RespuestaRecibida(respuesta, "../ID 42");
    fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) { return r; });
    TMDEnvioBatuz envio = Envio();
    QString resultado;
    const QString xml = Peticion();
    envio.EnviarLROE(xml, QStringLiteral("240"), QStringLiteral("FE_A_CSG"), QStringLiteral("1.1"), 2026,
                     servidor.Base() + QStringLiteral("/N3B4000M/aurkezpena"), resultado);

    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(servidor.Peticiones().size(), 1);
    const fwtest::TPeticionHTTPPrueba p = servidor.Peticiones().first();
    EXPECT_EQ(p.Metodo, "POST");
    // Unpacked, the body must equal the text handed in byte for byte, prefix and declaration
    // included.
    EXPECT_EQ(Gunzip(p.Cuerpo), xml.toUtf8());
    QList<QByteArray> nombres;
    // Host is left out, so its place among the headers is not checked.
    for (const auto& [n, v] : p.Cabeceras)
        if (n != "Host")
            nombres << n;
    // Comparing lists checks the order as well as the names; a header added, lost or moved fails
    // here.
    EXPECT_EQ(nombres, (QList<QByteArray>{"Content-Type", "Cache-Control", "Accept", "Accept-Encoding",
                                          "Content-Encoding", "eus-bizkaia-n3-version", "eus-bizkaia-n3-content-type",
                                          "eus-bizkaia-n3-data", "Content-Length"}));
    EXPECT_EQ(p.Cabecera("Content-Type"), "application/octet-stream");
    EXPECT_EQ(p.Cabecera("Content-Encoding"), "gzip");
    EXPECT_EQ(p.Cabecera("eus-bizkaia-n3-version"), "1.0");
    EXPECT_EQ(p.Cabecera("eus-bizkaia-n3-content-type"), "application/xml");
    // Chapter, model and year travel as JSON strings, the year 2026 too, and the surnames are
    // present though empty, as the taxpayer is a company. The accent in the name goes as UTF-8.
    EXPECT_EQ(QString::fromUtf8(p.Cabecera("eus-bizkaia-n3-data")),
              QStringLiteral("{\"con\":\"LROE\",\"apa\":\"1.1\",\"inte\":{\"nif\":\"A01234567\",\"nrs\":\"Fábrica "
                             "S.A.\",\"ap1\":\"\",\"ap2\":\"\"},\"drs\":{\"mode\":\"240\",\"ejer\":\"2026\"}}"));
    // The length is that of the compressed body, not of the XML.
    EXPECT_EQ(p.Cabecera("Content-Length").toLongLong(), p.Cuerpo.size());

    // The answer file: named by the service's identifier made safe, inside
    // the private temporary folder, its elements without prefix.
    const QFileInfo archivo(resultado);
    // "../ID 42" becomes "__ID_42": no dots or slash remain that could lead the path out of the
    // folder checked next.
    EXPECT_EQ(archivo.fileName(), QStringLiteral("__ID_42_peticion_Resp.xml")) << resultado.toStdString();
    EXPECT_EQ(archivo.absolutePath(), QDir(ConfiguracionPrograma().DirectorioTemporal()).absolutePath());
    QFile f(resultado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("<LROEPJ240FacturasEmitidasConSGAnulacionRespuesta xmlns=\"")));
    // Searched in the whole text, so a prefix left on a closing tag or in a declaration is found
    // too.
    EXPECT_FALSE(texto.contains(QStringLiteral("r:"))) << texto.toStdString();
    f.close();
    // The answer file is left to the caller, who removes it after reading. With it gone the folder
    // must be empty, which shows that the sending cleared its own working files.
    QFile::remove(resultado);
    EXPECT_EQ(ArchivosTemporales(), QStringList());
}

TEST_F(TMDEnvioBatuzTest, ARequestTheSchemaRefusesIsNeverSent)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The server would answer if it were asked, so its empty list of requests shows that the
    // sending stopped before the connection.
    fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) { return RespuestaRecibida("<a/>"); });
    TMDEnvioBatuz envio = Envio();
    QString resultado;
    QString xml = Peticion();
    // The XML stays well formed and one value is wrong, so the refusal can come from the schema's
    // rules and not from the parsing. The message must name the element at fault.
    xml.replace(QStringLiteral("<Modelo>240</Modelo>"), QStringLiteral("<Modelo>999</Modelo>"));
    envio.EnviarLROE(xml, QStringLiteral("240"), QStringLiteral("FE_A_CSG"), QStringLiteral("1.1"), 2026,
                     servidor.Base(), resultado);
    EXPECT_TRUE(resultado.startsWith(QStringLiteral("Error: "))) << resultado.toStdString();
    EXPECT_TRUE(resultado.contains(QStringLiteral("Modelo"))) << resultado.toStdString();
    EXPECT_TRUE(servidor.Peticiones().isEmpty());
    EXPECT_EQ(ArchivosTemporales(), QStringList());
}

TEST_F(TMDEnvioBatuzTest, SixDroppedConnectionsEndTheSending)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TServidorHTTPPrueba servidor([](const fwtest::TPeticionHTTPPrueba&) {
        fwtest::TRespuestaHTTPPrueba r;
        // The connection is cut without an answer, yet the server still records the request, which
        // lets the attempts be counted.
        r.Cortar = true;
        return r;
    });
    TMDEnvioBatuz envio = Envio();
    QString resultado;
    envio.EnviarLROE(Peticion(), QStringLiteral("240"), QStringLiteral("FE_A_CSG"), QStringLiteral("1.1"), 2026,
                     servidor.Base(), resultado);
    EXPECT_EQ(servidor.Peticiones().size(), 6);
    // The counter includes the first attempt: six requests in all, not one and six more.
    EXPECT_EQ(envio.Reintentos, 6);
    EXPECT_TRUE(resultado.startsWith(QStringLiteral("Error| El servicio no responde. Mensaje: "))) << resultado.toStdString();
    EXPECT_EQ(ArchivosTemporales(), QStringList());

    // The exchange itself tells the service's silence in the system's words.
    servidor.OlvidarPeticiones();
    QString cabeceras, archivo;
    const QString gz = carpeta.filePath(QStringLiteral("p.gz"));
    QFile f(gz);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Gzip("<x/>"));
    f.close();
    // The sending above left the counter at 6. From 0, PostLROE makes its own six attempts, as the
    // server's count below shows.
    envio.Reintentos = 0;
    envio.PostLROE(gz, servidor.Base(), TMDEnvioBatuz::GetDatosBatuz("1.1", 2026, "240"), cabeceras, archivo);
    // PostLROE reports failure through the text of the headers and leaves the file name empty. Its
    // text begins with "Error:", where EnviarLROE gives "Error|" for the same silence.
    EXPECT_TRUE(cabeceras.startsWith(QStringLiteral("Error: El servicio no responde. Mensaje: ")));
    EXPECT_TRUE(archivo.isEmpty());
    EXPECT_EQ(servidor.Peticiones().size(), 6);
}

TEST_F(TMDEnvioBatuzTest, TheServiceRefusalsAreToldWithItsOwnTexts)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The refusal is read from the service's headers and not from the HTTP code: 200 and 500 give
    // the same text, and 403 has its code and explanation added.
    const struct {
        int Codigo;
        const char* Esperado;
    } casos[] = {
        {200, "Error: Incorrecto|B4_1000002-Cabecera incorrecta"},
        {500, "Error: Incorrecto|B4_1000002-Cabecera incorrecta"},
        {403, "Error: Incorrecto|B4_1000002-Cabecera incorrecta 403: El servidor ha denegado la solicitud."},
    };
    for (const auto& c : casos) {
        // Each case has its own server, so the count of one request below is not mixed with that
        // of another case.
        fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) {
            fwtest::TRespuestaHTTPPrueba r;
            r.Codigo = c.Codigo;
            r.Cabeceras = {{"eus-bizkaia-n3-tipo-respuesta", "Incorrecto"},
                           {"eus-bizkaia-n3-codigo-respuesta", "B4_1000002"},
                           {"eus-bizkaia-n3-mensaje-respuesta", "Cabecera incorrecta"}};
            return r;
        });
        TMDEnvioBatuz envio = Envio();
        QString resultado;
        envio.EnviarLROE(Peticion(), QStringLiteral("240"), QStringLiteral("FE_A_CSG"), QStringLiteral("1.1"), 2026,
                         servidor.Base(), resultado);
        EXPECT_TRUE(resultado.startsWith(QLatin1String(c.Esperado))) << c.Codigo << ": " << resultado.toStdString();
        // A refusal is an answer: the request is not repeated, unlike after a dropped connection.
        EXPECT_EQ(servidor.Peticiones().size(), 1);
        EXPECT_EQ(ArchivosTemporales(), QStringList());
    }
    // A service that does not answer in time is not asked again.
    fwtest::TServidorHTTPPrueba mudo([](const fwtest::TPeticionHTTPPrueba&) {
        fwtest::TRespuestaHTTPPrueba r;
        // The server takes the request and holds back its answer, so the client's time limit,
        // lowered to 300 ms below, ends the wait.
        r.Retener = true;
        return r;
    });
    TMDEnvioBatuz envio = Envio();
    envio.ClienteHTTP.TiempoRespuestaMs = 300;
    QString resultado;
    envio.EnviarLROE(Peticion(), QStringLiteral("240"), QStringLiteral("FE_A_CSG"), QStringLiteral("1.1"), 2026,
                     mudo.Base(), resultado);
    EXPECT_TRUE(resultado.startsWith(QStringLiteral("Error| Mensaje: "))) << resultado.toStdString();
    EXPECT_EQ(mudo.Peticiones().size(), 1);
    // Plain http goes to this machine only.
    envio.EnviarLROE(Peticion(), QStringLiteral("240"), QStringLiteral("FE_A_CSG"), QStringLiteral("1.1"), 2026,
                     QStringLiteral("http://batuz.example/N3B4000M/aurkezpena"), resultado);
    EXPECT_TRUE(resultado.startsWith(QStringLiteral("Error| Mensaje: La dirección del servicio no es https")))
        << resultado.toStdString();
}

} // namespace envioBatuzTest
