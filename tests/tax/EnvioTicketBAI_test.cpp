// An invoice's TicketBAI document sent to its territory, played by a
// loopback server: by the REST service (the answer's state and messages,
// the log and its link, the rejected document kept, the refusals that
// change nothing), by an LROE request to BATUZ for Bizkaia, queued for the
// queue manager, cancelled with a signed cancellation document made then,
// and nothing at all in demo mode.
#include "tests/services/CertificadosPrueba.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/tax/EnvioTributosFixture.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatosModulo.h"
#include "platform/services/AlmacenCertificados.h"
#include "tax/RegistroTributos.h"
#include "tax/ticketbai/EnvioTicketBAI.h"

namespace envioTicketBAITest {

// A stored invoice document with what a cancellation copies from it.
const QByteArray kDocumento =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><T:TicketBai xmlns:T=\"urn:ticketbai:emision\"><Cabecera>"
    "<IDVersionTBAI>1.2</IDVersionTBAI></Cabecera><Sujetos><Emisor><NIF>A01234567</NIF>"
    "<ApellidosNombreRazonSocial>Fábrica S.A.</ApellidosNombreRazonSocial></Emisor></Sujetos><Factura>"
    "<CabeceraFactura><SerieFactura>5</SerieFactura><NumFactura>00001</NumFactura>"
    "<FechaExpedicionFactura>02-06-2026</FechaExpedicionFactura><HoraExpedicionFactura>10:00:00"
    "</HoraExpedicionFactura></CabeceraFactura></Factura><HuellaTBAI><Software><LicenciaTBAI>TBAIGIPRE00000000501"
    "</LicenciaTBAI><EntidadDesarrolladora><NIF>B00000034</NIF></EntidadDesarrolladora><Nombre>FORNWIX</Nombre>"
    "<Version>1.0</Version></Software></HuellaTBAI></T:TicketBai>";

// Every test starts with invoice 500001 under Gipuzkoa and with kDocumento stored as its TicketBAI
// document. A test creates its server, passes the address to Direcciones(), calls Enviar(), and
// then compares the returned text, the invoice's state, the log and its link, and what the server
// received.
class EnvioTicketBAITest : public EnvioTributosTest {
protected:
    void SetUp() override
    {
        EnvioTributosTest::SetUp();
        if (IsSkipped())
            return;
        // The pauses between attempts are static values shared by the whole program. They are cut
        // to 1 ms so that repeated attempts cost no time, and TearDown() puts back 1000 and 2000.
        EnvioTicketBAI::PausaReintentoMs = 1;
        EnvioTicketBAI::PausaReintentoBatuzMs = 1;
        // Texts pass through unchanged in both directions, so the tests need no real encryption
        // and can read stored values directly.
        PuertaPantallasPrueba().OnEncriptarTexto = [](const QString& T) { return T; };
        PuertaPantallasPrueba().OnDesencriptarTexto = [](const QString& T) { return T; };
        Organismo(QStringLiteral("Gipuzkoa"));
        Factura(500001);
        Almacenar(500001, QStringLiteral("TBAI"), kDocumento);
    }
    void TearDown() override
    {
        PuertaPantallasPrueba().OnEncriptarTexto = nullptr;
        PuertaPantallasPrueba().OnDesencriptarTexto = nullptr;
        EnvioTicketBAI::PausaReintentoMs = 1000;
        EnvioTicketBAI::PausaReintentoBatuzMs = 2000;
        // One test lowers this limit to 300 ms. It is restored here, in the common path, so that
        // it also happens when that test fails halfway.
        EnvioTicketBAI::TiempoRespuestaMs = 60000;
        TModuloDatosModulo::OlvidarCreaciones();
        if (!configPrevio.isNull())
            qputenv("XDG_CONFIG_HOME", configPrevio);
        EnvioTributosTest::TearDown();
    }
    // Selects the tax authority, which decides how a document travels: the tests expect a plain
    // XML request for Gipuzkoa and an LROE request for Bizkaia-240. SetUp() has already chosen
    // Gipuzkoa, so a test for another one calls this again.
    void Organismo(const QString& Nombre)
    {
        Sql("UPDATE GENERAL.EMPRESA SET Configuracion = ?", {QStringLiteral("OrganismoTributario=") + Nombre});
        // The company's row, as start-up positions it.
        modulo->Empresa->Close();
        modulo->Empresa->SetConnection(ContextoDatos()->DatabaseGeneral());
        modulo->Empresa->Open();
        ASSERT_FALSE(modulo->Empresa->Eof()) << "GENERAL.EMPRESA sin filas";
        Paragene(QStringLiteral("CIF = 'A01234567'"));
        // Reads the value back by the parameter lookup, so a setting that did not take effect
        // stops the function here and does not show up later as a puzzling answer.
        ASSERT_EQ(TMDFacturacion::ParametroGeneral("OrganismoTributario"), Nombre);
    }
    // The service addresses of the company's TicketBAI settings.
    void Direcciones(const QString& Base)
    {
        // The marker %1 appears twice, so a base address B gives B/alta and B/anulacion. Each
        // server has its own address, so this must be called after the server is created and again
        // for every new one.
        Sql("UPDATE PARAFACT SET CfgOrganismoTributario = ?, IdInstanciaQMAsync = 'QM2'",
            {QStringLiteral("[TBAI]\r\nModo=Real\r\nURLAlta=%1/alta\r\nURLAnulacion=%1/anulacion\r\n"
                            "URLPoliticaFirma=https://www.gipuzkoa.eus/ticketbai/sinadura\r\n"
                            "HashPoliticaFirma=vSe1CH7eAFVkGN0X2Y7Nl9XGUoBnziDA5BGUSsyt8mg=\r\nVersion=1.2\r\n")
                 .arg(Base)});
    }
    // Builds the answer of the REST service. Each entry of Validaciones is a pair of code and
    // text, so {"002", "Firma"} becomes one ResultadosValidacion element. With Prefijo false the
    // root element has neither prefix nor namespace, and the reader has to understand that form
    // too.
    static fwtest::TRespuestaHTTPPrueba Respuesta(const QString& Estado, const QList<QStringList>& Validaciones = {},
                                                  bool Prefijo = true)
    {
        QString r = Prefijo ? QStringLiteral("<T:TicketBaiResponse xmlns:T=\"urn:ticketbai:emision\">")
                            : QStringLiteral("<TicketBaiResponse>");
        r += QStringLiteral("<Salida><IdentificadorTBAI>TBAI-A01234567-020626-x-123</IdentificadorTBAI><Estado>%1"
                            "</Estado><Descripcion>Recibido</Descripcion>")
                 .arg(Estado);
        for (const QStringList& v : Validaciones)
            r += QStringLiteral("<ResultadosValidacion><Codigo>%1</Codigo><Descripcion>%2</Descripcion>"
                                "</ResultadosValidacion>")
                     .arg(v.value(0), v.value(1));
        r += QStringLiteral("</Salida>") + (Prefijo ? QStringLiteral("</T:TicketBaiResponse>")
                                                     : QStringLiteral("</TicketBaiResponse>"));
        fwtest::TRespuestaHTTPPrueba h;
        h.Tipo = "application/xml";
        h.Cuerpo = r.toUtf8();
        return h;
    }
    // The text starts empty in each call, so what is returned belongs to this sending alone.
    QString Enviar(const QString& Accion = QStringLiteral("Enviar"))
    {
        QString r;
        EnvioTicketBAI::EnviarTicketBAI(500001, Accion, r);
        return r;
    }
    // Where the document is expected to be left when it was refused or got no usable answer.
    QString Rechazado() { return QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath("TBAI_500001.xml"); }
    // A throw-away signing certificate in a store of the test's own.
    void Certificado()
    {
        configPrevio = qgetenv("XDG_CONFIG_HOME");
        // The certificate store is found through this variable, so changing it makes the import
        // below go to the test's folder and leaves the user's own store alone. It has to be set
        // before the store is first used here.
        qputenv("XDG_CONFIG_HOME", carpeta.filePath(QStringLiteral("config")).toUtf8());
        const fw::test::TCertificadoPrueba c = fw::test::CrearCertificadoPrueba(QStringLiteral("Fábrica"), -1, 365);
        QFile pem(carpeta.filePath(QStringLiteral("firma.pem")));
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(c.PemCompleto);
        // The import opens the file by its name, so the content must be written out and the file
        // closed first.
        pem.close();
        QString huella, motivo;
        ASSERT_TRUE(fw::services::TAlmacenCertificados().ImportarPem(pem.fileName(), huella, motivo))
            << motivo.toStdString();
        // Signing finds its certificate by this thumbprint, so the value returned by the import is
        // stored in the general parameters together with the kind of location.
        Paragene(QStringLiteral("HuellaDigitalCertificado = ?, TipoUbicacionCertificado = 'Almacen'"), {huella});
    }

    QByteArray configPrevio;
};

TEST_F(EnvioTicketBAITest, TheServiceAnswerSetsTheStateAndLeavesOneLogRow)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // State 00 without messages is correct, and with messages it is partial. State 01 is incorrect
    // and the document is kept in a file, unless code 005 is among the messages: then the invoice
    // stays pending and no file is left. The result is the description, a bar, and the messages
    // joined by commas, so codes 002 and 003 give "Recibido|002: Firma, 003: Cadena".
    const struct {
        fwtest::TRespuestaHTTPPrueba Respuesta;
        const char* Estado;
        const char* Resultado;
        bool Rechazado;
    } casos[] = {
        {Respuesta("00"), "Enviado-Correcto", "Recibido", false},
        {Respuesta("00", {{"016", "Aviso de prueba"}}, false), "Enviado-Parcial", "Recibido|016: Aviso de prueba",
         false},
        {Respuesta("01", {{"002", "Firma"}, {"003", "Cadena"}}), "Enviado-Incorrecto", "Recibido|002: Firma, 003: Cadena",
         true},
        {Respuesta("01", {{"002", "Firma"}, {"005", "Reintentar"}}), "Pendiente", "Recibido|002: Firma, 005: Reintentar",
         false},
    };
    for (const auto& c : casos) {
        // Log, links, state and file are reset in each pass, since the checks expect exactly one
        // log row and one link, and a file left by the third case would spoil the fourth.
        Sql("DELETE FROM LOGSII");
        Sql("DELETE FROM RELACION");
        Sql("UPDATE FACTURA SET SituacionTBAI = 'Pendiente'");
        QFile::remove(Rechazado());
        // Capturing c by reference is enough, because the server is destroyed at the end of the
        // pass, before c changes.
        fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) { return c.Respuesta; });
        Direcciones(servidor.Base());
        EXPECT_EQ(Enviar(), QLatin1String(c.Resultado));
        EXPECT_EQ(Situacion(500001), QLatin1String(c.Estado));
        ASSERT_EQ(servidor.Peticiones().size(), 1);
        const fwtest::TPeticionHTTPPrueba p = servidor.Peticiones().first();
        EXPECT_EQ(p.Ruta, "/alta");
        // The stored document must arrive byte for byte, as any change would break a signature
        // made over it.
        EXPECT_EQ(p.Cuerpo, kDocumento);
        EXPECT_EQ(p.Cabecera("Content-Type"), "application/xml;charset=UTF-8");
        EXPECT_EQ(p.Cabecera("Accept"), "*/*");
        EXPECT_EQ(Log(), QStringList{"Enviado|TicketBAI||500001"}) << c.Estado;
        EXPECT_EQ(C().Scalar("SELECT XMLRespuesta FROM LOGSII").toByteArray(), c.Respuesta.Cuerpo);
        EXPECT_EQ(C().Scalar("SELECT XMLEnvio FROM LOGSII").toString(), QString::fromUtf8(kDocumento));
        // The link joins the invoice to its log row by the row's Id, which is read from the table
        // because it differs in each pass.
        EXPECT_EQ(Relaciones(), QStringList{"FACTURA|500001|LOGSII|" + C().Scalar("SELECT Id FROM LOGSII").toString()});
        EXPECT_EQ(QFileInfo::exists(Rechazado()), c.Rechazado) << c.Estado;
    }
}

TEST_F(EnvioTicketBAITest, NoAnswerOrAnUnreadableOneChangesNothing)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Applies to the case in which the server never answers, so that it ends after 300 ms and not
    // after a minute.
    EnvioTicketBAI::TiempoRespuestaMs = 300;
    // The number of requests differs by cause. A cut connection is tried again until five requests
    // have been made, while a timeout and an unreadable answer are final after one.
    const struct {
        const char* Caso;
        bool Retener, Cortar;
        const char* Cuerpo;
        int Peticiones;
    } casos[] = {
        {"tiempo agotado", true, false, "", 1},
        {"conexión cortada", false, true, "", 5},
        {"respuesta ilegible", false, false, "<html>Servicio en mantenimiento", 1},
    };
    for (const auto& c : casos) {
        QFile::remove(Rechazado());
        fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) {
            fwtest::TRespuestaHTTPPrueba r;
            r.Retener = c.Retener;
            r.Cortar = c.Cortar;
            r.Cuerpo = c.Cuerpo;
            return r;
        });
        Direcciones(servidor.Base());
        const QString r = Enviar();
        EXPECT_TRUE(r.startsWith(QStringLiteral("Error: "))) << c.Caso << ": " << r.toStdString();
        EXPECT_EQ(servidor.Peticiones().size(), c.Peticiones) << c.Caso;
        // Without a readable answer nobody knows whether the document was accepted, so the invoice
        // stays pending and can be sent again.
        EXPECT_EQ(Situacion(500001), QStringLiteral("Pendiente")) << c.Caso;
        EXPECT_EQ(Log(), QStringList()) << c.Caso;
        // The document is left in the file in these cases too, although no refusal was received.
        EXPECT_TRUE(QFileInfo::exists(Rechazado())) << c.Caso;
    }
}

TEST_F(EnvioTicketBAITest, QueueingWritesOneCommandAndDemoModeDoesNothing)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Invoicing queues through the hand-over the module's registration installs.
    RegistrarModuloTributos();
    // The two calls go through function objects that are empty until the registration fills them,
    // so the test stops here if either is missing.
    ASSERT_TRUE(TMDFacturacion::ServiciosFiscales().EncolarEnvioTicketBAI);
    ASSERT_TRUE(TMDFacturacion::ServiciosFiscales().EnviarTicketBAI);
    TMDFacturacion::ServiciosFiscales().EncolarEnvioTicketBAI(500001, QStringLiteral("Enviar"));
    QStringList filas;
    // The callback runs once for each row with the six selected columns. They are joined by bars,
    // so one comparison of the beginning covers Comando, Funcion, Origen and Estado.
    C().ReadRows(QStringLiteral("SELECT Comando, Funcion, Origen, Estado, IdInstanciaQM, Parametros FROM QMANAGER"), {},
                 6, [&](const QVariant* v) {
                     QStringList t;
                     for (int i = 0; i < 6; ++i)
                         t << v[i].toString();
                     filas << t.join(u'|');
                 });
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas.first().startsWith(QStringLiteral("Funcion|MDFacturacion.EnviarTicketBAI|"
                                                        "MDFacturacion.EnviarTicketBAI_Async|Encolado|")))
        << filas.first().toStdString();
    EXPECT_TRUE(filas.first().contains(QStringLiteral("NumeroFactura=500001"))) << filas.first().toStdString();
    EXPECT_TRUE(filas.first().contains(QStringLiteral("Accion=Enviar"))) << filas.first().toStdString();

    fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) { return Respuesta("00"); });
    // The server and its address are ready before demo mode begins, so an empty list of requests
    // is due to the mode and not to a missing address.
    Direcciones(servidor.Base());
    // From here on, sending, queueing and checking the certificate must leave no trace.
    TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                        QStringLiteral("TicketBAIDemo"));
    // Removes the command queued above, so that the count of 0 at the end speaks for demo mode
    // only.
    Sql("DELETE FROM QMANAGER");
    EXPECT_EQ(TMDFacturacion::ServiciosFiscales().EnviarTicketBAI(500001, QStringLiteral("Enviar")), QString());
    TMDFacturacion::ServiciosFiscales().EncolarEnvioTicketBAI(500001, QStringLiteral("Enviar"));
    QDateTime caducidad;
    QString motivo;
    // "00" is no thumbprint of a stored certificate, yet in demo mode the check accepts it.
    EXPECT_TRUE(EnvioTicketBAI::EsCertificadoValido(QStringLiteral("00"), caducidad, motivo));
    EXPECT_TRUE(servidor.Peticiones().isEmpty());
    EXPECT_EQ(Log(), QStringList());
    EXPECT_EQ(Situacion(500001), QStringLiteral("Pendiente"));
    EXPECT_EQ(C().Scalar("SELECT COUNT(*) FROM QMANAGER").toInt(), 0);
}

TEST_F(EnvioTicketBAITest, ACancellationSendsItsOwnSignedDocument)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) { return Respuesta("00"); });
    Direcciones(servidor.Base());
    // Without a signing certificate nothing is made or sent.
    Paragene(QStringLiteral("HuellaDigitalCertificado = ''"));
    EXPECT_EQ(Enviar(QStringLiteral("Anular")), QStringLiteral("Error: ¡No se ha configurado el certificado de firma!"));
    EXPECT_TRUE(servidor.Peticiones().isEmpty());

    // The invoice is still pending after the failed attempt, so the same cancellation can be asked
    // for again, now with a certificate.
    ASSERT_NO_FATAL_FAILURE(Certificado());
    EXPECT_EQ(Enviar(QStringLiteral("Anular")), QStringLiteral("Recibido"));
    EXPECT_EQ(Situacion(500001), QStringLiteral("Anulado-Correcto"));
    EXPECT_EQ(Log(), QStringList{"Anulado|TicketBAI||500001"});
    ASSERT_EQ(servidor.Peticiones().size(), 1);
    const fwtest::TPeticionHTTPPrueba p = servidor.Peticiones().first();
    EXPECT_EQ(p.Ruta, "/anulacion");
    const QString enviado = QString::fromUtf8(p.Cuerpo);
    EXPECT_TRUE(enviado.contains(QStringLiteral("AnulaTicketBai"))) << enviado.toStdString();
    // The number comes from kDocumento, which shows that the cancellation is built from the stored
    // document.
    EXPECT_TRUE(enviado.contains(QStringLiteral("<NumFactura>00001</NumFactura>")));
    EXPECT_TRUE(enviado.contains(QStringLiteral("SignatureValue")));
    // What was sent is what the invoice keeps, and it meets its schema.
    EXPECT_EQ(C().Scalar("SELECT Descripcion FROM BLOBTAB WHERE NombreTabla = 'FACTURA' AND ClaveTabla = '500001' "
                         "AND IdObjeto = 'TBAIAnulada'")
                  .toString(),
              enviado);
    // The validator works on a file, and this one is written from the bytes the server received,
    // so it is the transmitted document that is checked.
    const QString ruta = carpeta.filePath(QStringLiteral("anulada.xml"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(p.Cuerpo);
    f.close();
    const QString xsd = fwtest::RutaConstruccion(QStringLiteral("XSD"));
    // An empty text means that no schema error was found. Any other text is the reason and appears
    // in the failure message.
    EXPECT_EQ(fw::services::TbcUtilidades().ValidarXMLConEsquema(
                  ruta, QDir(xsd).filePath(QStringLiteral("Anula_ticketBaiV1-2-2.xsd")), xsd),
              QString());
}

TEST_F(EnvioTicketBAITest, BizkaiaSendsTheInvoiceInsideAnLroeRequest)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Organismo(QStringLiteral("Bizkaia-240"));
    // Estado is the word the service uses for the record, and Situacion is the state the invoice
    // must take from it.
    const struct {
        const char* Estado;
        const char* Situacion;
    } casos[] = {{"Correcto", "Enviado-Correcto"}, {"Aceptado con errores", "Enviado-Parcial"}};
    for (const auto& c : casos) {
        Sql("DELETE FROM LOGSII");
        Sql("DELETE FROM RELACION");
        // The record names the invoice by series 5 and number 00001, as in kDocumento. Both passes
        // carry an error code and a text, but they reach the result only when the state is
        // "Aceptado con errores".
        const fwtest::TRespuestaHTTPPrueba r = RespuestaRecibida(RespuestaBatuz(
            QStringLiteral("LROEPJ240FacturasEmitidasConSGAltaRespuesta"),
            QStringLiteral("LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AltaRespuesta_V1_0_1"), QStringLiteral("Identificador"),
            {{"5", "00001", QLatin1String(c.Estado), "B4_2000003", "Aviso"}}));
        fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) { return r; });
        Direcciones(servidor.Base());
        const QString resultado = Enviar();
        // The readers' text: the state of an accepted invoice, the error
        // line of one accepted with errors.
        EXPECT_EQ(resultado, QLatin1String(c.Estado) == QLatin1String("Correcto")
                                 ? QStringLiteral("Enviado-Correcto")
                                 : QStringLiteral("\r\n500001|B4_2000003|Aviso"));
        EXPECT_EQ(Situacion(500001), QLatin1String(c.Situacion));
        ASSERT_EQ(servidor.Peticiones().size(), 1);
        // The LROE request travels compressed, so it is unpacked before its content can be
        // searched.
        const QByteArray peticion = Gunzip(servidor.Peticiones().first().Cuerpo);
        EXPECT_TRUE(peticion.contains("<L:LROEPJ240FacturasEmitidasConSGAltaPeticion xmlns:L=")) << peticion.constData();
        // The invoice document is not nested as XML. It goes inside the request as Base64, so its
        // bytes stay as they were stored.
        EXPECT_TRUE(peticion.contains("<TicketBai>" + kDocumento.toBase64() + "</TicketBai>"));
        EXPECT_TRUE(servidor.Peticiones().first().Cabecera("eus-bizkaia-n3-data").contains("\"mode\":\"240\""));
        EXPECT_EQ(Log(), QStringList{"Alta|BATUZ|240_FE_CSG|500001,"});
        EXPECT_EQ(Relaciones(), QStringList{"FACTURA|500001|LOGSII|" + C().Scalar("SELECT Id FROM LOGSII").toString()});
        // Work files made on the way must be gone after a sending that ended well.
        EXPECT_EQ(ArchivosTemporales(), QStringList());
    }
}

TEST_F(EnvioTicketBAITest, BizkaiaCancelsWithTheSignedCancellationInsideTheRequest)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Organismo(QStringLiteral("Bizkaia-240"));
    // Sending an invoice uses the document already stored, but a cancellation is made and signed
    // now, so this test needs a certificate and the one before does not.
    ASSERT_NO_FATAL_FAILURE(Certificado());
    const fwtest::TRespuestaHTTPPrueba r = RespuestaRecibida(RespuestaBatuz(
        QStringLiteral("LROEPJ240FacturasEmitidasConSGAnulacionRespuesta"),
        QStringLiteral("LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AnulacionRespuesta_V1_0_0"),
        QStringLiteral("Identificador"), {{"5", "00001", "Correcto", "", ""}}));
    fwtest::TServidorHTTPPrueba servidor([&](const fwtest::TPeticionHTTPPrueba&) { return r; });
    Direcciones(servidor.Base());
    EXPECT_EQ(Enviar(QStringLiteral("Anular")), QStringLiteral("Anulado-Correcto"));
    EXPECT_EQ(Situacion(500001), QStringLiteral("Anulado-Correcto"));
    ASSERT_EQ(servidor.Peticiones().size(), 1);
    EXPECT_EQ(servidor.Peticiones().first().Ruta, "/anulacion");
    const QByteArray peticion = Gunzip(servidor.Peticiones().first().Cuerpo);
    // The cancellation is read from the invoice's stored objects and turned back into UTF-8,
    // because the Base64 text matches only if the bytes are the same as those sent.
    const QByteArray anulada = C().Scalar("SELECT Descripcion FROM BLOBTAB WHERE NombreTabla = 'FACTURA' AND "
                                          "ClaveTabla = '500001' AND IdObjeto = 'TBAIAnulada'")
                                   .toString()
                                   .toUtf8();
    // An empty value would reduce the next check to a search for an empty element.
    ASSERT_FALSE(anulada.isEmpty());
    EXPECT_TRUE(peticion.contains("<AnulacionTicketBai>" + anulada.toBase64() + "</AnulacionTicketBai>"));
    // A cancellation is logged as Baja under a code of its own, 240_FE_A_CSG, where the sending of
    // an invoice gives Alta and 240_FE_CSG.
    EXPECT_EQ(Log(), QStringList{"Baja|BATUZ|240_FE_A_CSG|500001,"});
}

TEST_F(EnvioTicketBAITest, TheSigningCertificateIsCheckedInTheStore)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Certificado());
    // The thumbprint is read from the parameters, the same place that Certificado() filled.
    const QString huella = C().Scalar("SELECT HuellaDigitalCertificado FROM PARAGENE").toString();
    QDateTime caducidad;
    QString motivo;
    EXPECT_TRUE(EnvioTicketBAI::EsCertificadoValido(huella, caducidad, motivo)) << motivo.toStdString();
    // The certificate was created to last 365 days, and the check returns that date through its
    // second argument.
    EXPECT_EQ(caducidad.date(), QDate::currentDate().addDays(365));
    // Forty letters A match no certificate in the store, which was created for this test, so the
    // check must fail and give a reason.
    EXPECT_FALSE(EnvioTicketBAI::EsCertificadoValido(QString(40, u'A'), caducidad, motivo));
    EXPECT_FALSE(motivo.isEmpty());
}

} // namespace envioTicketBAITest
