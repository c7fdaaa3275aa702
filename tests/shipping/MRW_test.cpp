// MRW against a loopback server that records every request and replays
// the service's answers: the AuthInfo header, the shipment request field by
// field (frequency, packages, notification), the PDF and text labels, a
// refused label after the shipment, the cancellation, and the failures of
// the exchange.
#include "tests/shipping/EnviosFixture.h"

#include "platform/format/Regional.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/TransportistaMRW.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

namespace mrwTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Wraps a ready-made XML fragment in a SOAP envelope. Cuerpo goes in unescaped, so callers must
// pass well-formed markup encoded as UTF-8, as the declaration states.
QByteArray Sobre(const QByteArray& Cuerpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           + Cuerpo + "</soap:Body></soap:Envelope>";
}

// Runs the real shipment code against a loopback server whose answers come from Responder. A test
// sets one of the three mode fields, calls Generar or Eliminar, then checks the returned text, the
// recorded requests, the ALBARAN row, the stored labels and the captured prints.
class MRWTest : public EnviosTest {
protected:
    // The base set-up may skip the test, but a skip there only leaves the base function. IsSkipped
    // is therefore checked again before any server or configuration is made.
    void SetUp() override
    {
        EnviosTest::SetUp();
        if (IsSkipped())
            return;
        // Must come before Configurar, which reads the server's base address to build the
        // carrier's URL.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Configurar(QString());
        Parametros(QStringLiteral("TipoServicio=0200\r\nTipoEtiqueta=PDF\r\n"));
    }
    // Extra is appended after the last CRLF and so lands in the same [Configuracion] section. It
    // must consist of whole key=value lines, each with its own CRLF.
    void Configurar(const QString& Extra)
    {
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=MRW\r\nURL=") + servidor->Base()
                             + QStringLiteral("/mrw\r\nCodigoFranquicia=02801\r\nCodigoAbonado=123456\r\n"
                                              "CodigoDepartamento=DEP1\r\nUsuario=usr-mrw\r\nClaveAcceso=pw-mrw\r\n"
                                              "Impresora=Etiquetas\r\n")
                             + Extra);
    }
    // Replaces the whole parameter text of note 1234 without merging, so each call has to name
    // every key its case depends on.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // Builds the answer in two stages: first the failures that any operation can suffer, then the
    // answer proper to the operation. An empty mode matches none of the failure names and so gives
    // the successful answer.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml; charset=utf-8";
        const QByteArray op = OperacionSOAP(P);
        // Each operation has its own mode, so a test can let the shipment succeed and make just
        // the label or the cancellation fail. An operation that is neither of the first two takes
        // the cancellation's mode.
        const QByteArray m = op == "TransmEnvio" ? modo : op == "EtiquetaEnvio" ? modoEtiqueta : modoCancelacion;
        if (m == "lento") {
            r.Retener = true;
            return r;
        }
        if (m == "cortar") {
            r.Cortar = true;
            return r;
        }
        if (m == "502") {
            // The HTML is left unclosed on purpose: besides the 502 status, the body does not
            // parse as XML either.
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        if (m == "basura") {
            r.Cuerpo = "esto no es XML <";
            return r;
        }
        if (m == "sinresultado") {
            // A well-formed envelope whose response element is empty. With op TransmEnvio it holds
            // just a TransmEnvioResponse, so the client parses it without trouble but finds no
            // result inside.
            r.Cuerpo = Sobre("<" + op + "Response xmlns=\"http://www.mrw.es/\"/>");
            return r;
        }
        if (op == "TransmEnvio") {
            // Estado 0 comes with a message and no shipment number; Estado 1 brings the number
            // 0280100001, which the rest of the tests expect literally.
            r.Cuerpo = Sobre(m == "rechazo"
                                 ? "<TransmEnvioResponse xmlns=\"http://www.mrw.es/\"><TransmEnvioResult><Estado>0</Estado>"
                                   "<Mensaje>Código postal erróneo</Mensaje></TransmEnvioResult></TransmEnvioResponse>"
                                 : "<TransmEnvioResponse xmlns=\"http://www.mrw.es/\"><TransmEnvioResult><Estado>1</Estado>"
                                   "<Mensaje/><NumeroEnvio>0280100001</NumeroEnvio></TransmEnvioResult>"
                                   "</TransmEnvioResponse>");
            return r;
        }
        if (op == "EtiquetaEnvio") {
            // The result element here is GetEtiquetaEnvioResult, not the operation name plus
            // Result as in the other two answers. Both label files are sent even on a refusal, so
            // a client that ignored Estado would store a label and fail the refusal test.
            r.Cuerpo = Sobre("<EtiquetaEnvioResponse xmlns=\"http://www.mrw.es/\"><GetEtiquetaEnvioResult><Estado>"
                             + QByteArray(m == "rechazo" ? "0" : "1") + "</Estado><Mensaje>"
                             + QByteArray(m == "rechazo" ? "Etiqueta no disponible" : "") + "</Mensaje><EtiquetaFile>"
                             + pdf.toBase64() + "</EtiquetaFile><EtiquetaFileZpl>" + zpl
                             + "</EtiquetaFileZpl></GetEtiquetaEnvioResult></EtiquetaEnvioResponse>");
            return r;
        }
        // Reached by any operation not handled above; the tests use it for CancelarEnvio. The
        // answer carries just a state and a message.
        r.Cuerpo = Sobre("<CancelarEnvioResponse xmlns=\"http://www.mrw.es/\"><CancelarEnvioResult><Estado>"
                         + QByteArray(m == "rechazo" ? "0" : "1") + "</Estado><Mensaje>"
                         + QByteArray(m == "rechazo" ? "Envío ya entregado" : "")
                         + "</Mensaje></CancelarEnvioResult></CancelarEnvioResponse>");
        return r;
    }
    // Returns the text the service leaves in r: empty on success, otherwise a line that the tests
    // expect to start with "Error: " or "Advertencia: ".
    QString Generar()
    {
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, 0, r, QString(), 0);
        return r;
    }
    // Same convention as Generar: an empty result means the cancellation was confirmed.
    QString Eliminar(const QString& Id)
    {
        QString r;
        TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, Id);
        return r;
    }
    // A shipment made and then forgotten, so that the next can be made
    // (its parameters kept).
    void Olvidar()
    {
        // Read before the reset, because the call to Parametros below needs the old text to write
        // it back.
        const QString parametros =
            Valor("SELECT CfgEtiquetaServicioWeb FROM ALBARAN WHERE NumeroAlbaran = 1234").toString();
        // The number is the one Responder hands out on success; change both together.
        TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("0280100001"));
        Parametros(parametros);
        // Envio returns the first shipment request on record, so without this the next case would
        // be checked against the previous case's request.
        servidor->OlvidarPeticiones();
        impresos.clear();
    }
    // The three columns joined by bars: "||" for a note with no shipment, "0280100001||Correcta"
    // once one has been made.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    // Gives one bar-separated entry per label stored for the note, and an empty string when there
    // is none.
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234' ORDER BY Nombre", 3);
    }
    // Body of the first shipment request on record, or an empty array if none was made. Loops must
    // forget earlier requests between cases for it to be the current one.
    QByteArray Envio()
    {
        for (const TPeticionHTTPPrueba& p : servidor->Peticiones())
            if (OperacionSOAP(p) == "TransmEnvio")
                return p.Cuerpo;
        return QByteArray();
    }
    // Adds one packing line to note 1234. Contenedor 0 means the line is in no container;
    // otherwise the container's weight and measures are repeated on every line that shares it.
    void Embalaje(int Linea, int Envase, int Contenedor, double Peso, const QString& Medidas, double PesoContenedor,
                  const QString& MedidasContenedor)
    {
        Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, NumeroEnvase, NumeroEnvaseContenedor, PesoBrutoConEnvase, "
            "MedidasEnvase, PesoBrutoConContenedor, MedidasEnvaseContenedor) VALUES (1234, ?, ?, ?, ?, ?, ?, ?)",
            {Linea, Envase, Contenedor, Peso, Medidas, PesoContenedor, MedidasContenedor});
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    // Answer modes for shipment, label and cancellation in that order. Empty means success; the
    // other values are the names compared in Responder.
    QByteArray modo, modoEtiqueta, modoCancelacion;
    // Both labels end in a newline and are compared whole, so a trimmed or re-encoded copy would
    // fail the tests.
    QByteArray pdf = "%PDF-1.4\n% etiqueta MRW 0280100001\n%%EOF\n";
    QByteArray zpl = "^XA^FO20,20^FD0280100001^FS^XZ\n";
};

// Follows a successful shipment from stored configuration to printed label: two requests in a
// fixed order, both with the credentials, then the note's row, the stored PDF and the print.
TEST_F(MRWTest, TheShipmentCarriesTheHeaderAndTheRequestFieldByFieldAndStoresItsPdfLabel)
{
    // The password kept encrypted reaches the header in the clear.
    ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(
        5, Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString()));
    // Shows that saving really changed the stored text; otherwise the clear password found in the
    // header below would prove nothing.
    EXPECT_FALSE(Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString().contains(QLatin1String("pw-mrw")));
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // An ASSERT, since p[0] and p[1] are indexed right after it.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(OperacionSOAP(p[0]), "TransmEnvio");
    EXPECT_EQ(OperacionSOAP(p[1]), "EtiquetaEnvio");
    for (const TPeticionHTTPPrueba& r : p) {
        const QByteArray& c = r.Cuerpo;
        EXPECT_TRUE(fw::services::EsXmlValido(QString::fromUtf8(c)));
        const qsizetype cabecera = c.indexOf("<soapenv:Header><AuthInfo xmlns=\"http://www.mrw.es/\">");
        // indexOf gives -1 when the header is missing, and -1 would pass the "before the body"
        // comparison that follows, so presence is asserted first.
        ASSERT_GE(cabecera, 0);
        EXPECT_LT(cabecera, c.indexOf("<soapenv:Body>"));
        EXPECT_EQ(ElementoPeticion(c, QStringLiteral("CodigoFranquicia")), QStringLiteral("02801"));
        EXPECT_EQ(ElementoPeticion(c, QStringLiteral("CodigoAbonado")), QStringLiteral("123456"));
        EXPECT_EQ(ElementoPeticion(c, QStringLiteral("CodigoDepartamento")), QStringLiteral("DEP1"));
        EXPECT_EQ(ElementoPeticion(c, QStringLiteral("UserName")), QStringLiteral("usr-mrw"));
        EXPECT_EQ(ElementoPeticion(c, QStringLiteral("Password")), QStringLiteral("pw-mrw"));
    }
    const QByteArray c = p[0].Cuerpo;
    EXPECT_TRUE(c.contains("<DatosEntrega><Direccion><Via>C/ Cliente 1</Via><CodigoPostal>28001</CodigoPostal>"
                           "<Poblacion>Madrid</Poblacion></Direccion><Nif>B70</Nif>"));
    // Expected text for each element of the shipment request; "<ausente>" is what ElementoPeticion
    // yields for an element that was not sent. The weight goes through the regional formatter, so
    // the expectation follows the machine's decimal separator.
    const QList<QPair<const char*, QString>> campos{{"Nombre", QStringLiteral("Cliente Setenta SA")},
                                                    {"Telefono", QStringLiteral("910000000")},
                                                    {"ALaAtencionDe", QStringLiteral("Ana")},
                                                    {"Fecha", QStringLiteral("02/06/2026")},
                                                    {"Referencia", QStringLiteral("1234")},
                                                    {"CodigoServicio", QStringLiteral("0200")},
                                                    {"NumeroBultos", QStringLiteral("2")},
                                                    {"Peso", fw::NumeroGeneralRegional(7.5)},
                                                    {"Frecuencia", QStringLiteral("<ausente>")},
                                                    {"Bultos", QStringLiteral("<ausente>")},
                                                    {"Notificaciones", QStringLiteral("<ausente>")},
                                                    {"DatosRecogida", QStringLiteral("<ausente>")}};
    for (const auto& [n, v] : campos)
        EXPECT_EQ(ElementoPeticion(c, QLatin1String(n)), v) << n;
    // The label asked for by the shipment number, PDF: no label kind.
    EXPECT_EQ(ElementoPeticion(p[1].Cuerpo, QStringLiteral("NumeroEnvio")), QStringLiteral("0280100001"));
    EXPECT_EQ(ElementoPeticion(p[1].Cuerpo, QStringLiteral("TipoEtiquetaEnvio")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Fila(), QStringLiteral("0280100001||Correcta"));
    EXPECT_FALSE(Valor("SELECT FechaSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").isNull());
    // The PDF is stored under EtiquetaMRw, with a lower-case w, while text labels use EtiquetaMRW.
    // The comparison is case-sensitive, so the two spellings must stay as they are.
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaMRw|PDF|Etiqueta-0280100001"));
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(impresos[0].Impresora, QStringLiteral("Etiquetas"));
    // The label travelled as base64, so equality with the original bytes also checks the decoding.
    EXPECT_EQ(impresos[0].Contenido, pdf);
}

TEST_F(MRWTest, TheFrequencyGoesOnlyWithItsTwoServices)
{
    // Every case sets Frecuencia=1 in the parameters; just 0005 and 0800 send it on. For the other
    // two services the element must be left out altogether, not sent empty.
    const struct {
        const char* Servicio;
        const char* Frecuencia;
    } casos[] = {{"0005", "1"}, {"0800", "1"}, {"0200", "<ausente>"}, {"0105", "<ausente>"}};
    for (const auto& k : casos) {
        Parametros(QStringLiteral("TipoServicio=%1\r\nFrecuencia=1\r\nTipoEtiqueta=PDF\r\n").arg(QLatin1String(k.Servicio)));
        EXPECT_EQ(Generar(), QString()) << k.Servicio;
        EXPECT_EQ(ElementoPeticion(Envio(), QStringLiteral("Frecuencia")), QLatin1String(k.Frecuencia)) << k.Servicio;
        EXPECT_EQ(ElementoPeticion(Envio(), QStringLiteral("CodigoServicio")), QLatin1String(k.Servicio));
        Olvidar();
    }
}

TEST_F(MRWTest, TheNotificationGoesByItsChannelToTheFirstAddressOrThePhone)
{
    // Channel 1 takes the first e-mail address, so "a@x;b@y" gives a@x; channel 2 takes the phone.
    // If the chosen channel has no destination, the channel is 3 or the type is empty, no
    // notification goes, even when the other contact detail is filled in.
    const struct {
        const char* Canal;
        const char* Tipo;
        const char* Correo;
        const char* Telefono;
        const char* Destino; // nullptr: no notification sent
    } casos[] = {{"1", "4", "a@x;b@y", "910000000", "a@x"},
                 {"1", "4", "", "910000000", nullptr},
                 {"2", "4", "a@x", "600111222", "600111222"},
                 {"2", "4", "a@x", "", nullptr},
                 {"3", "4", "a@x", "600111222", nullptr},
                 {"1", "", "a@x", "600111222", nullptr}};
    for (const auto& k : casos) {
        // The contact details come from the customer's record, not from the note, so each case
        // rewrites customer 70 before shipping.
        Sql("UPDATE CLIENTE SET DirecCorreoElectronico = ?, Telefono = ? WHERE Codigo = 70",
            {QLatin1String(k.Correo), QLatin1String(k.Telefono)});
        Parametros(QStringLiteral("TipoServicio=0200\r\nTipoEtiqueta=PDF\r\nCanalNotificacion=%1\r\nTipoNotificacion=%2\r\n")
                       .arg(QLatin1String(k.Canal), QLatin1String(k.Tipo)));
        EXPECT_EQ(Generar(), QString()) << k.Canal << k.Correo;
        const QString n = ElementoPeticion(Envio(), QStringLiteral("Notificaciones"));
        if (!k.Destino)
            EXPECT_EQ(n, QStringLiteral("<ausente>")) << k.Canal << k.Correo << k.Telefono;
        else
            EXPECT_EQ(n, QStringLiteral("<NotificacionRequest><CanalNotificacion>%1</CanalNotificacion>"
                                        "<TipoNotificacion>%2</TipoNotificacion><MailSMS>%3</MailSMS>"
                                        "</NotificacionRequest>")
                             .arg(QLatin1String(k.Canal), QLatin1String(k.Tipo), QLatin1String(k.Destino)))
                << k.Canal << k.Correo;
        Olvidar();
    }
}

TEST_F(MRWTest, PackagesAreThePackingListsLinesOrContainersWithTheirMeasures)
{
    // Without containers: one package per line, in line order.
    Embalaje(2, 2, 0, 3.25, QStringLiteral("50x40x10"), 0, QString());
    Embalaje(1, 1, 0, 4.5, QStringLiteral("40x30x20"), 0, QString());
    Parametros(QStringLiteral("TipoServicio=0200\r\nTipoEtiqueta=PDF\r\nDesgloseBultos=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    // Measures such as 40x30x20 are split into Largo 40, Ancho 30 and Alto 20, and the reference
    // joins the note number and the package number.
    EXPECT_EQ(ElementoPeticion(Envio(), QStringLiteral("Bultos")),
              QStringLiteral("<BultoRequest><Referencia>1234-1</Referencia><Peso>%1</Peso><Largo>40</Largo>"
                             "<Ancho>30</Ancho><Alto>20</Alto></BultoRequest><BultoRequest><Referencia>1234-2"
                             "</Referencia><Peso>%2</Peso><Largo>50</Largo><Ancho>40</Ancho><Alto>10</Alto>"
                             "</BultoRequest>")
                  .arg(fw::NumeroGeneralRegional(4.5), fw::NumeroGeneralRegional(3.25)));
    // Within containers: one package per container, its own weight and measures.
    Olvidar();
    // Olvidar leaves the packing lines in place, so they are removed here before the container
    // case.
    Sql("DELETE FROM LPACKING");
    // Three lines in containers 7, 7 and 8 must give two packages. Container 7 weighs 12 once, not
    // 24, and the lines' own weight of 1 and measures of 1x1x1 must not appear.
    Embalaje(1, 1, 7, 1, QStringLiteral("1x1x1"), 12, QStringLiteral("80x60x40"));
    Embalaje(2, 2, 7, 1, QStringLiteral("1x1x1"), 12, QStringLiteral("80x60x40"));
    Embalaje(3, 3, 8, 1, QStringLiteral("1x1x1"), 6, QStringLiteral("60x40x30"));
    EXPECT_EQ(Generar(), QString());
    EXPECT_EQ(ElementoPeticion(Envio(), QStringLiteral("Bultos")),
              QStringLiteral("<BultoRequest><Referencia>1234-7</Referencia><Peso>12</Peso><Largo>80</Largo>"
                             "<Ancho>60</Ancho><Alto>40</Alto></BultoRequest><BultoRequest><Referencia>1234-8"
                             "</Referencia><Peso>6</Peso><Largo>60</Largo><Ancho>40</Ancho><Alto>30</Alto>"
                             "</BultoRequest>"));
    // Without the breakdown no package list goes.
    Olvidar();
    // The packing lines of the container case are still there, so the missing Bultos element is
    // due to DesgloseBultos=NO alone.
    Parametros(QStringLiteral("TipoServicio=0200\r\nTipoEtiqueta=PDF\r\nDesgloseBultos=NO\r\n"));
    EXPECT_EQ(Generar(), QString());
    EXPECT_EQ(ElementoPeticion(Envio(), QStringLiteral("Bultos")), QStringLiteral("<ausente>"));
}

TEST_F(MRWTest, RedefinedPackagesAndNotificationAreTheHooksWhichAreEmptyByDefault)
{
    Embalaje(1, 1, 0, 4.5, QStringLiteral("40x30x20"), 0, QString());
    // Each routine name stands between its own pair of colons. A routine listed here returns an
    // empty string instead of its usual result, although note 1234 has a packing line.
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerListaBultosMRW::ObtenerNotificacionesMRW:");
    EXPECT_EQ(TMDServiciosWebMRW::ObtenerListaBultosMRW(1234), QString());
    EXPECT_EQ(TMDServiciosWebMRW::ObtenerNotificacionesMRW(QStringLiteral("1"), QStringLiteral("4"), QString(),
                                                           QStringLiteral("a@x")),
              QString());
    // The list is static and would carry over into later tests. Clearing it also lets the next
    // check show that the same packing line now yields a package.
    TMDServiciosWeb::RutinasRedefinidas.clear();
    EXPECT_TRUE(TMDServiciosWebMRW::ObtenerListaBultosMRW(1234).startsWith(QLatin1String("<BultoRequest>")));
}

// Sends text labels to a file instead of the captured printer, so that the printed bytes can be
// read back and compared with what the server sent.
TEST_F(MRWTest, TextLabelsAreStoredAndPrintedByteForByte)
{
    const QString spool = carpeta.filePath(QStringLiteral("mrw.raw"));
    Configurar(QStringLiteral("Copias=1\r\n"));
    // Runs after Configurar, because it replaces the printer entry that Configurar has just
    // written with an Archivo: target.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, 'Impresora=Etiquetas', ?) WHERE Codigo = 5",
        {QStringLiteral("Impresora=Archivo:") + spool});
    // Just ZPL asks for a label kind, 3. An empty type and EPL send none, yet all three end up
    // stored as TXT with the same content.
    const struct {
        const char* Tipo;
        const char* TipoEnvio; // TipoEtiquetaEnvio asked for
    } casos[] = {{"ZPL", "3"}, {"", "<ausente>"}, {"EPL", "<ausente>"}};
    for (const auto& k : casos) {
        Parametros(QStringLiteral("TipoServicio=0200\r\nTipoEtiqueta=%1\r\n").arg(QLatin1String(k.Tipo)));
        // Removes the previous case's output, which has the same bytes and would hide a label that
        // was not printed.
        QFile::remove(spool);
        EXPECT_EQ(Generar(), QString()) << k.Tipo;
        const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
        ASSERT_EQ(p.size(), 2);
        EXPECT_EQ(ElementoPeticion(p[1].Cuerpo, QStringLiteral("TipoEtiquetaEnvio")), QLatin1String(k.TipoEnvio)) << k.Tipo;
        EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaMRW|TXT|Etiqueta-0280100001")) << k.Tipo;
        EXPECT_EQ(Leer(spool), zpl) << k.Tipo;
        Olvidar();
    }
}

// Covers each way the shipment request can fail, then a carrier with a different address and one
// with no URL. Nothing may reach the note, the label table or the printer in any of them.
TEST_F(MRWTest, ARefusalOrAFailedExchangeStoresNothing)
{
    const struct {
        const char* Modo;
        const char* Esperado; // nullptr: any "Error: " line
    } casos[] = {{"rechazo", "Error: Código postal erróneo"},
                 {"sinresultado", "Error: La respuesta de MRW no trae el resultado de TransmEnvio."},
                 {"basura", nullptr},
                 {"502", nullptr},
                 {"lento", nullptr},
                 {"cortar", nullptr}};
    for (const auto& k : casos) {
        modo = k.Modo;
        const QString r = Generar();
        if (k.Esperado)
            EXPECT_EQ(r, QString::fromUtf8(k.Esperado)) << k.Modo;
        else
            EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << k.Modo << " " << r.toStdString();
        // An untouched row is also what lets the loop go on to the next case without calling
        // Olvidar.
        EXPECT_EQ(Fila(), QStringLiteral("||")) << k.Modo;
        // One request also means that the failed shipment was not sent a second time.
        EXPECT_EQ(servidor->Peticiones().size(), 1) << k.Modo; // no label asked for
        servidor->OlvidarPeticiones();
    }
    modo.clear();
    // Replaces the carrier's whole configuration, so from here on the loopback server is no longer
    // the target.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=MRW\r\nURL=") + fwtest::DireccionRechazada());
    EXPECT_TRUE(Generar().startsWith(QLatin1String("Error: ")));
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=MRW\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
    EXPECT_TRUE(impresos.isEmpty());
}

// Once the shipment is accepted it exists at the carrier, so a label failure must not lose its
// number: the row stays "0280100001||Correcta" and the returned text names the number.
TEST_F(MRWTest, ALabelThatCannotBeHadAfterTheShipmentIsAWarningAndTheNumberStays)
{
    for (const char* m : {"rechazo", "lento", "basura"}) {
        modoEtiqueta = m;
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia: "))) << m << " " << r.toStdString();
        EXPECT_TRUE(r.contains(QLatin1String("0280100001"))) << m;
        EXPECT_EQ(Fila(), QStringLiteral("0280100001||Correcta")) << m;
        EXPECT_EQ(Etiquetas(), QString()) << m;
        // Unlike a failed shipment, these cases leave a shipment on the note, which must be reset
        // before the next one can be made.
        Olvidar();
    }
    // Checks that the service's own refusal message is passed on in the warning, not just the fact
    // that it failed.
    modoEtiqueta = "rechazo";
    EXPECT_TRUE(Generar().contains(QLatin1String("Etiqueta no disponible")));
    EXPECT_TRUE(impresos.isEmpty());
}

// Starts from a real shipment and tries four cancellations in turn: refused, unanswered, answered
// without a result, and confirmed. The first three must leave the note as it was, so each can
// follow the other without a new shipment.
TEST_F(MRWTest, TheCancellationResetsTheNoteOnlyWhenMrwConfirms)
{
    EXPECT_EQ(Generar(), QString());
    servidor->OlvidarPeticiones();
    modoCancelacion = "rechazo";
    EXPECT_EQ(Eliminar(QStringLiteral("0280100001")), QStringLiteral("Error: Envío ya entregado"));
    EXPECT_EQ(Fila(), QStringLiteral("0280100001||Correcta"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaMRw|PDF|Etiqueta-0280100001"));
    // With no clear answer it is unknown whether the carrier cancelled, so both cases count as
    // errors and the number is kept.
    for (const char* m : {"lento", "sinresultado"}) {
        modoCancelacion = m;
        EXPECT_TRUE(Eliminar(QStringLiteral("0280100001")).startsWith(QLatin1String("Error: "))) << m;
        EXPECT_EQ(Fila(), QStringLiteral("0280100001||Correcta")) << m;
    }
    modoCancelacion.clear();
    // Drops the failed attempts, so that the count of one below refers to the confirmed
    // cancellation alone.
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(QStringLiteral("0280100001")), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(OperacionSOAP(p[0]), "CancelarEnvio");
    EXPECT_TRUE(p[0].Cuerpo.contains("<CancelaEnvio><NumeroEnvioOriginal>0280100001</NumeroEnvioOriginal>"
                                     "</CancelaEnvio>"));
    EXPECT_EQ(ElementoPeticion(p[0].Cuerpo, QStringLiteral("Password")), QStringLiteral("pw-mrw"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // The confirmed cancellation removes the stored label together with the shipment number.
    EXPECT_EQ(Etiquetas(), QString());
    // MRW has no service-type query.
    QString r;
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QStringLiteral("No hay servicio"));
}

TEST_F(MRWTest, TheLogsKeepTheShipmentAndCancellationWithoutThePassword)
{
    // Rewrites the carrier's configuration with the password in clear text, so a request logged as
    // sent would show pw-mrw.
    Configurar(QStringLiteral("LogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    EXPECT_EQ(Eliminar(QStringLiteral("0280100001")), QString());
    const QStringList logs = ArchivosLog();
    // The label's exchange is not logged.
    ASSERT_EQ(logs.size(), 4);
    EXPECT_EQ(logs.filter(QStringLiteral("MRW_Envio_GenerarExpedicion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("MRW_Respuesta_GenerarExpedicion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("MRW_Envio_EliminarExpedicion_1234_")).size(), 1);
    for (const QString& l : logs) {
        const QByteArray t = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l));
        EXPECT_FALSE(t.contains("pw-mrw")) << l.toStdString();
        // An empty file would pass the password check without proving anything, so each log must
        // have content.
        EXPECT_FALSE(t.isEmpty()) << l.toStdString();
    }
}

} // namespace mrwTest
