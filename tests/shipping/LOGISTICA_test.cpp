// LOGISTICA against a loopback server that records every request and
// replays the service's answers: the checksum read back with sha1sum, the
// creation and cancellation member by member in their order, the labels of
// the expedition and of the whole shipment, the refusals and failed
// exchanges, and a request made afresh after a DHL Parcel call.
#include "tests/shipping/EnviosFixture.h"

#include "shipping/carriers/TransportistaLOGISTICA.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QProcess>

namespace logisticaTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// The two texts differ so that the printed contents show which label is which: Responder sends
// both in base64 and the first test compares the decoded bytes.
const QByteArray kPdf0 = "%PDF-1.4\n% etiqueta de la expedicion\n%%EOF\n";
const QByteArray kPdf1 = "%PDF-1.4\n% todas las etiquetas\n%%EOF\n";

// The SHA-1 of a text as the system's sha1sum gives it.
QString Sha1sum(const QByteArray& Texto)
{
    QProcess p;
    p.start(QStringLiteral("sha1sum"), {});
    p.write(Texto);
    // sha1sum reads its standard input up to the end of file, so without closing the channel it
    // would go on waiting and the call would end at the 30 second limit.
    p.closeWriteChannel();
    // A failure gives a text that is not 40 characters long, which the size check in the first
    // test catches before the checksum is used there.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("sha1sum no responde");
    // sha1sum prints the 40 hexadecimal digits of the digest followed by the name of its input,
    // and only the digits are wanted.
    return QString::fromLatin1(p.readAllStandardOutput().left(40));
}

// Fixture with carrier 5 set up as LOGISTICA and note 1234 as the shipment. Tests choose the
// service's answer through modo and the two label flags, call Generar or Eliminar, and then
// compare the recorded requests, the note's row, the stored labels and the printed documents.
class LOGISTICATest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is asked for here before
        // anything is built on the fixture.
        if (IsSkipped())
            return;
        // The server comes before Configurar, which writes its address into the carrier's URL.
        // Responder reads modo and the flags when a request arrives, so a test can change them
        // between two calls.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Configurar(QStringLiteral("Copias=1\r\nImpresora=Etiquetas\r\n"));
        Parametros(QStringLiteral("TipoServicio=24\r\n"));
    }
    // Extra goes at the end of the [Configuracion] section. A second call writes carrier 5's
    // configuration anew, as the log test does to set Copias=0 and turn the log on.
    void Configurar(const QString& Extra)
    {
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=LOGISTICA\r\nUsuario=PROV7\r\n"
                                        "ClaveAcceso=clave-secreta\r\nURL=")
                             + servidor->Base() + QStringLiteral("/logistica\r\n") + Extra);
    }
    // Replaces the note's whole parameter text, so whatever an earlier call set, such as
    // NumeroBultos, is gone unless P repeats it.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // Chooses the answer in three steps: first the path, then modo, and last the request type in
    // the body. The DHL paths are therefore answered the same way whatever modo holds, and a
    // failure mode applies to creations and cancellations alike.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        if (P.Ruta.startsWith("/token")) {
            r.Tipo = "text/plain";
            r.Cuerpo = "\"tk-dhl\"";
            return r;
        }
        if (P.Ruta.startsWith("/dhl")) {
            r.Cuerpo = R"({"Tracking":"TRK-1","Label":""})";
            return r;
        }
        if (modo == "lento") {
            r.Retener = true;
        } else if (modo == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
        } else if (modo == "roto") {
            // Valid JSON, but an array where an object is expected, so the exchange succeeds with
            // code 200 and the reading of the answer is what fails.
            r.Cuerpo = "[1,2]";
        } else if (modo == "False") {
            // A refusal with one failed expedition and one accepted: only the failed one has a
            // message to add to the general one.
            r.Cuerpo = R"({"ResultOK":"False","ErrorCode":"E12","MsgKO":"Fallo general","Expeditions":[)"
                       R"({"ResultOK":"false","MsgKO":"Bulto sin peso","ExpeditionId":""},)"
                       R"({"ResultOK":"true","MsgKO":"","ExpeditionId":"EXP-2"}]})";
        } else if (modo == "false") {
            // Here ResultOK is a JSON boolean and ErrorCode a number, while the mode above sends
            // both as strings. Both forms have to be read as a refusal.
            r.Cuerpo = R"({"ResultOK":false,"ErrorCode":40,"MsgKO":"Proveedor desconocido"})";
        } else if (modo == "sinExpediciones") {
            r.Cuerpo = R"({"ResultOK":"True","ErrorCode":"","MsgKO":"","Expeditions":[]})";
        } else if (modo == "malaEtiqueta") {
            // The label is announced as good, but its content is not base64. The expedition itself
            // is accepted, so its number must still be kept.
            r.Cuerpo = R"({"ResultOK":"True","Expeditions":[{"ResultOK":"True","ExpeditionId":"EXP-9",)"
                       R"("ContentLabelOK":"True","ContentLabel":"***"}]})";
        } else if (P.Cuerpo.contains("\"RequestType\":2")) {
            r.Cuerpo = R"({"ResultOK":"True","ErrorCode":"0","MsgKO":""})";
        } else {
            // Both label contents are sent whatever the flags say, so a label missing from the
            // database shows that its flag, and not an empty content, left it out.
            r.Cuerpo =
                "{\"ResultOK\":\"True\",\"ErrorCode\":\"0\",\"MsgKO\":\"\",\"Expeditions\":[{\"ResultOK\":\"True\","
                "\"MsgKO\":\"\",\"ExpeditionId\":\"EXP-1\",\"ContentLabelOK\":\""
                + etiquetaOK + "\",\"ContentLabel\":\"" + kPdf0.toBase64() + "\"}],\"ContentAllLabelsOK\":\"" + todasOK
                + "\",\"ContentAllLabels\":\"" + kPdf1.toBase64() + "\"}";
        }
        return r;
    }
    // Returns the result text: empty on success, otherwise beginning with "Error: " or
    // "Advertencia: ". Transporte stays 0 except in the DHL Parcel test, which names carriers 6
    // and 5.
    QString Generar(int Transporte = 0)
    {
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, Transporte, r, QString(), 0);
        return r;
    }
    QString Eliminar(const QString& Id)
    {
        QString r;
        TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, Id);
        return r;
    }
    // The two columns come joined by "|", so "|" alone means that neither the shipment number nor
    // its situation is filled in.
    QString Fila() { return Filas("SELECT IdEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 2); }
    // Sorting by Nombre puts the expedition's label, whose name begins with 0, before the whole
    // shipment's, which begins with 1.
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' "
                     "AND ClaveTabla = '1234' ORDER BY Nombre",
                     3);
    }
    // Undoes the traces of a previous call between the cases of one test. It leaves modo, the
    // label flags, the note's parameters and the carrier's configuration as they are.
    void Limpiar()
    {
        Sql("DELETE FROM BLOBTAB");
        Sql("UPDATE ALBARAN SET IdEnvio = '', SituacionEnvio = '' WHERE NumeroAlbaran = 1234");
        servidor->OlvidarPeticiones();
        impresos.clear();
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    QByteArray modo;
    // The differing capitals are deliberate: with "TRUE" in a later case, they check that the
    // flags are read without regard to case.
    QByteArray etiquetaOK = "True", todasOK = "true";
};

TEST_F(LOGISTICATest, TheCreationCarriesItsChecksumAndStoresBothLabels)
{
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Metodo, QByteArray("POST"));
    EXPECT_EQ(p[0].Ruta, QByteArray("/logistica"));
    EXPECT_EQ(p[0].Cabecera("Content-Type"), QByteArray("application/json"));
    // The note's two packages in the checksum and in Packages.
    const QString checksum = Sha1sum("PROV7"
                                     "2"
                                     "1"
                                     "clave-secreta");
    // The text hashed is provider, packages, request type and key with nothing between them:
    // "PROV721clave-secreta".
    ASSERT_EQ(checksum.size(), 40);
    // The body is compared byte for byte, so the order of the members, the absence of spaces and
    // the type of each value all count: ExternalCode and Reference are strings, while Schedule,
    // Packages and Kilos are numbers.
    EXPECT_EQ(p[0].Cuerpo,
              "{\"Header\":{\"ProviderCode\":\"PROV7\",\"CheckSum\":\"" + checksum.toLatin1()
                  + R"(","RequestType":1,"NeedLabels":true},"Expeditions":[{"ClientDestination":{"ExternalCode":"70",)"
                    R"("CIF":"B70","Name":"Cliente Setenta SA","CP":"28001","Town":"Madrid","Address":"C/ Cliente 1",)"
                    R"("Country":"ES"},"PickupDate":"2026-06-02T09:30:00.000","Schedule":24,"PortType":"P",)"
                    R"("Packages":2,"Reference":"1234","Kilos":7.5,"Material":1}]})");
    EXPECT_FALSE(p[0].Cuerpo.contains("clave-secreta"));
    EXPECT_EQ(Fila(), QStringLiteral("EXP-1|Correcta"));
    // The expedition's label and the whole shipment's, both PDF.
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaLOGISTICA0|PDF|0Etiqueta-EXP-1\n"
                                          "EtiquetaLOGISTICA1|PDF|1Etiqueta-EXP-1"));
    // Copias=1 in the configuration sends both labels to the printer, in the order in which they
    // are stored.
    ASSERT_EQ(impresos.size(), 2);
    EXPECT_TRUE(impresos[0].Archivo.endsWith(QLatin1String("0Etiqueta-EXP-1.PDF")));
    EXPECT_EQ(impresos[0].Contenido, kPdf0);
    EXPECT_TRUE(impresos[1].Archivo.endsWith(QLatin1String("1Etiqueta-EXP-1.PDF")));
    EXPECT_EQ(impresos[1].Contenido, kPdf1);
    EXPECT_EQ(impresos[1].Impresora, QStringLiteral("Etiquetas"));

    // The cancellation: 0 packages and request type 2 in its checksum.
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(QStringLiteral("EXP-1")), QString());
    const QList<TPeticionHTTPPrueba> a = servidor->Peticiones();
    ASSERT_EQ(a.size(), 1);
    // The text hashed here is "PROV702clave-secreta". The header has no NeedLabels, and the
    // expedition is named by its number alone.
    EXPECT_EQ(a[0].Cuerpo, "{\"Header\":{\"ProviderCode\":\"PROV7\",\"CheckSum\":\""
                               + Sha1sum("PROV7"
                                         "0"
                                         "2"
                                         "clave-secreta")
                                     .toLatin1()
                               + R"(","RequestType":2},"Expeditions":[{"ExpeditionId":"EXP-1"}]})");
    // An accepted cancellation clears the number and the situation and deletes both stored labels.
    EXPECT_EQ(Fila(), QStringLiteral("|"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(LOGISTICATest, ThePackagesSentAndTheChecksumAgree)
{
    // The first case takes packages and weight from the parameters instead of the note, and
    // "Debidos" gives PortType D. In the second, TipoPortes=Q wins over the note's "Debidos" and
    // the note's 2 packages stand. In the third, "Pagados" gives P, and empty flags store no
    // label.
    const struct {
        const char* Parametros;
        const char* Portes; // ALBARAN.TipoPortes
        int Bultos;
        const char* Miembros; // expected members, as written
        const char* EtiquetaOK;
        const char* TodasOK;
        const char* Etiquetas;
    } casos[] = {
        {"TipoServicio=24\r\nNumeroBultos=5\r\nPeso=3\r\n", "Debidos", 5,
         R"("PortType":"D","Packages":5,)"
         R"("Reference":"1234","Kilos":3,)",
         "TRUE", "no", "EtiquetaLOGISTICA0|PDF|0Etiqueta-EXP-1"},
        {"TipoServicio=7\r\nTipoPortes=Q\r\nNombreORazonSocial=Nombre\r\n", "Debidos", 2,
         R"("Schedule":7,"PortType":"Q",)", "false", "True", "EtiquetaLOGISTICA1|PDF|1Etiqueta-EXP-1"},
        {"TipoServicio=24\r\n", "Pagados", 2, R"("PortType":"P","Packages":2,)", "", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Parametros);
        Limpiar();
        Sql("UPDATE ALBARAN SET TipoPortes = ? WHERE NumeroAlbaran = 1234", {QString::fromLatin1(c.Portes)});
        Parametros(QLatin1String(c.Parametros));
        etiquetaOK = c.EtiquetaOK;
        todasOK = c.TodasOK;
        EXPECT_EQ(Generar(), QString());
        const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
        ASSERT_EQ(p.size(), 1);
        EXPECT_TRUE(p[0].Cuerpo.contains(c.Miembros)) << p[0].Cuerpo.toStdString();
        // With NumeroBultos=5 the text hashed is "PROV751clave-secreta": the count in the checksum
        // must be the one sent in Packages, not the note's 2.
        EXPECT_TRUE(p[0].Cuerpo.contains(
            "\"CheckSum\":\"" + Sha1sum("PROV7" + QByteArray::number(c.Bultos) + "1clave-secreta").toLatin1() + "\""));
        EXPECT_EQ(Fila(), QStringLiteral("EXP-1|Correcta"));
        // The whole shipment's label keeps its number 1 even when the expedition's label is not
        // stored.
        EXPECT_EQ(Etiquetas(), QLatin1String(c.Etiquetas));
    }
    // A hook that adds nothing leaves an empty object to send.
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioLOGISTICA:");
    EXPECT_EQ(TMDServiciosWebLOGISTICA::CuerpoEnvioLOGISTICA(QString(), QStringLiteral("PROV7"), 1234, QString()),
              QByteArray("{}"));
    // The list is static and outlives this check, so it is emptied before the calls below build
    // their requests.
    TMDServiciosWeb::RutinasRedefinidas.clear();
    // Parameters that are no numbers: said so, nothing sent.
    for (const char* p : {"TipoServicio=24\r\nNumeroBultos=x\r\n", "TipoServicio=rapido\r\n", "Peso=2\r\n"}) {
        SCOPED_TRACE(p);
        Limpiar();
        Parametros(QLatin1String(p));
        // The third text has no TipoServicio at all, and that is refused like the values that are
        // no numbers.
        EXPECT_TRUE(Generar().startsWith(QLatin1String("Error: ")));
        EXPECT_TRUE(servidor->Peticiones().isEmpty());
        EXPECT_EQ(Fila(), QStringLiteral("|"));
    }
}

TEST_F(LOGISTICATest, RefusalsAndFailedExchangesAreErrorsAndStoreNothing)
{
    // The result of a refusal is the code, a hyphen and the general message, then the messages of
    // the failed expeditions after commas: "E12-Fallo general, Bulto sin peso". An HTTP failure
    // gives the status code and the body received.
    const struct {
        const char* Modo;
        const char* Resultado; // the whole result, or its beginning when it ends in "…"
    } casos[] = {
        {"False", "Error: E12-Fallo general, Bulto sin peso"},
        {"false", "Error: 40-Proveedor desconocido"},
        {"502", "Error: 502 - <html><body>Bad Gateway"},
        {"roto", "Error: 200 - La respuesta de LOGISTICA no se puede leer: [1,2]"},
        {"sinExpediciones", "Error: LOGISTICA no ha devuelto ninguna expedición."},
        {"lento", "Error: …"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Modo);
        Limpiar();
        modo = c.Modo;
        const QString r = Generar();
        const QString esperado = QString::fromUtf8(c.Resultado);
        // The ellipsis is a single QChar, so chopped(1) turns "Error: …" into the beginning
        // "Error: ". It serves the held answer, whose exact error text is not fixed here.
        if (esperado.endsWith(u'…'))
            EXPECT_TRUE(r.startsWith(esperado.chopped(1))) << r.toStdString();
        else
            EXPECT_EQ(r, esperado);
        EXPECT_EQ(Fila(), QStringLiteral("|"));
        EXPECT_EQ(Etiquetas(), QString());
    }
    EXPECT_TRUE(impresos.isEmpty());
    // A label that cannot be read after the expedition was accepted: a warning.
    Limpiar();
    modo = "malaEtiqueta";
    EXPECT_EQ(Generar(), QStringLiteral("Advertencia: La etiqueta de la expedición EXP-9 no se puede leer.\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("EXP-9|Correcta"));
    // A refused cancellation leaves the expedition.
    modo = "False";
    // The answer is the same as in the creation's refusal, but here the messages of the
    // expeditions are not added to the general one.
    EXPECT_EQ(Eliminar(QStringLiteral("EXP-9")), QStringLiteral("Error: E12-Fallo general"));
    EXPECT_EQ(Fila(), QStringLiteral("EXP-9|Correcta"));
    modo = "502";
    EXPECT_EQ(Eliminar(QStringLiteral("EXP-9")), QStringLiteral("Error: 502 - <html><body>Bad Gateway"));
    EXPECT_EQ(Fila(), QStringLiteral("EXP-9|Correcta"));
    // A refused connection, no address.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=LOGISTICA\r\nURL=")
                         + fwtest::DireccionRechazada() + QStringLiteral("\r\n"));
    EXPECT_TRUE(Eliminar(QStringLiteral("EXP-9")).startsWith(QLatin1String("Error: ")));
    Limpiar();
    EXPECT_TRUE(Generar().startsWith(QLatin1String("Error: ")));
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=LOGISTICA\r\n"));
    EXPECT_EQ(Generar(), kFaltaURL);
    // Both operations give the same text when the configuration has no URL line.
    EXPECT_EQ(Eliminar(QStringLiteral("EXP-9")), kFaltaURL);
    EXPECT_EQ(Fila(), QStringLiteral("|"));
    QString r;
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    // Asking LOGISTICA for its service types gives this fixed text, even with no URL configured.
    EXPECT_EQ(r, QStringLiteral("No hay servicio"));
}

TEST_F(LOGISTICATest, ADHLParcelCallBeforeLeavesNoAuthorizationBehind)
{
    const QString b = servidor->Base();
    Transportista(6, QStringLiteral("[Configuracion]\r\nProveedorServicio=DHLParcel\r\nUsuario=u\r\nClaveAcceso=p\r\n"
                                    "URLAutenticacion=")
                         + b + QStringLiteral("/token\r\nURL=") + b + QStringLiteral("/dhl\r\nCopias=0\r\n"));
    EXPECT_EQ(Generar(6), QString());
    // Limpiar would also forget the recorded requests, and the count below needs the DHL Parcel
    // ones, so only the note's shipment data are cleared.
    Sql("UPDATE ALBARAN SET IdEnvio = '', SituacionEnvio = '' WHERE NumeroAlbaran = 1234");
    EXPECT_EQ(Generar(5), QString());
    EXPECT_EQ(Eliminar(QStringLiteral("EXP-1")), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // In order: the token, the DHL Parcel shipment, the LOGISTICA creation and its cancellation.
    ASSERT_EQ(p.size(), 4);
    // Shows that a token really was in use before the LOGISTICA calls; without it the checks below
    // would prove nothing.
    EXPECT_EQ(p[1].Cabecera("Authorization"), QByteArray("Bearer tk-dhl"));
    for (int i : {2, 3}) {
        EXPECT_EQ(p[i].Ruta, QByteArray("/logistica"));
        // Header names have no fixed case in HTTP, so they are lowered before comparing. The
        // values are searched too, in case the token travelled under another name.
        for (const auto& [nombre, valor] : p[i].Cabeceras) {
            EXPECT_NE(nombre.toLower(), QByteArray("authorization"));
            EXPECT_NE(nombre.toLower(), QByteArray("token"));
            EXPECT_FALSE(valor.contains("tk-dhl"));
        }
    }
}

TEST_F(LOGISTICATest, TheLogsHideTheChecksumAndTheKey)
{
    Configurar(QStringLiteral("Copias=0\r\nLogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    EXPECT_TRUE(impresos.isEmpty());
    const QStringList logs = ArchivosLog();
    // One file for the request and one for the answer, the request first.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_TRUE(logs[0].startsWith(QLatin1String("LOGISTICA_Envio_GenerarExpedicion_1234_")));
    EXPECT_TRUE(logs[1].startsWith(QLatin1String("LOGISTICA_Respuesta_GenerarExpedicion_1234_")));
    const QByteArray envio = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(logs[0]));
    // The provider code stays readable, which shows that the request was logged and only its
    // secrets were taken out.
    EXPECT_TRUE(envio.contains("\"ProviderCode\":\"PROV7\""));
    EXPECT_FALSE(envio.contains(Sha1sum("PROV7"
                                        "2"
                                        "1"
                                        "clave-secreta")
                                    .toLatin1()));
    EXPECT_FALSE(envio.contains("clave-secreta"));
    EXPECT_TRUE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(logs[1])).contains("EXP-1"));
}

} // namespace logisticaTest
