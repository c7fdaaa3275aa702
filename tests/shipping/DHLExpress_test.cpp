// DHL Express against a loopback server that records every request and
// replays the service's answers: the envelope and its security token, the
// timestamp's offset, customs value and content, the street cut, the ids of
// a courier pick-up, a refusal, PDF and printer-language labels, the
// products offered, the cancellation, and the failures of the exchange.
#include "tests/shipping/EnviosFixture.h"

#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/TransportistaDHLExpress.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <ctime>

namespace dhlExpressTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Drives the DHL Express carrier through the shared web services singleton and checks three
// results: the request that went out, the note row with its stored labels, and what was printed.
// Responder gives the canned answer, choosing first by the failure set in modo and then by words
// in the request body, so a test picks its scenario by changing members before it calls Generar.
// Delivery note 1234 and carrier 5 are the shared state. A test that ships twice must put the note
// back between the two shipments and forget or count the earlier requests.
QByteArray Sobre(const QByteArray& Cuerpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
           + Cuerpo + "</soapenv:Body></soapenv:Envelope>";
}

// Builds a real PDF rather than a fixed byte string, so that outside tools can check it after it
// has gone through base64, the database and the printer.
QByteArray PdfConTexto(const QString& Texto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter is destroyed first and ends the drawing, then the
        // writer completes the file. Returning the bytes while either was still alive would give a
        // PDF without its end.
        QPdfWriter w(&buffer);
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        // The point is in device units. At the writer's default of 1200 dots per inch, (500, 1000)
        // is about 10.6 mm from the left and 21 mm down, well inside the page.
        p.drawText(QPointF(500, 1000), Texto);
    }
    return bytes;
}

// The text of an element of a request.
QString ElementoPeticion(const TPeticionHTTPPrueba& P, const char* Elemento)
{
    // Plain text search, not XML parsing: it finds the first element of that name written without
    // attributes. In "<Length>10</Length>" the mark is 8 characters long and the closing tag
    // starts at 10, so mid(8, 2) gives "10".
    const QString xml = QString::fromUtf8(P.Cuerpo);
    const QString marca = QStringLiteral("<") + QLatin1String(Elemento) + u'>';
    const qsizetype i = xml.indexOf(marca);
    // A marker instead of an empty string, so a test can tell an element that was not sent from
    // one sent empty. The customs and buyer tests compare against it.
    if (i < 0)
        return QStringLiteral("<ausente>");
    // The search starts at the opening tag, so a closing tag earlier in the body cannot be taken
    // for this one.
    const qsizetype f = xml.indexOf(QStringLiteral("</") + QLatin1String(Elemento) + u'>', i);
    return xml.mid(i + marca.size(), f - i - marca.size());
}

// Fixture with one server per test. The answers depend on modo and etiqueta, which are read when a
// request arrives, so tests may change them after SetUp.
class DHLExpressTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        // A skip in the base SetUp leaves that function alone, not this one. Without the check the
        // statements below would run although the test was already given up.
        if (IsSkipped())
            return;
        // The server has to exist before Configurar, which writes the server's address into the
        // carrier's settings.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Configurar(QString());
        // The note's own parameters: product, label kind, account and package measures. Tests that
        // overwrite this column replace the whole text, so they lose the account and the measures
        // too.
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234",
            {QStringLiteral("TipoServicio=P\r\nTipoEtiqueta=PDF\r\nCodigoCliente=950000\r\n"
                            "Packages.RequestedPackages.Dimensions.Length=10\r\n"
                            "Packages.RequestedPackages.Dimensions.Width=20\r\n"
                            "Packages.RequestedPackages.Dimensions.Height=30\r\n")});
        // "C/ Larga " is 9 characters, padded with 41 "x" to reach 50. That is longer than the two
        // street lines of the request can take together, which is what the cut needs.
        Sql("UPDATE ALBARAN SET Direccion = ? WHERE NumeroAlbaran = 1234",
            {QString(QStringLiteral("C/ Larga ")).leftJustified(50, u'x')});
    }
    // Extra lands at the end of [Configuracion] and Plantilla inside [Plantilla], so whatever is
    // passed must be whole lines ending in \r\n. A call rewrites the carrier's settings, and
    // changes made to them earlier are lost.
    void Configurar(const QString& Extra, const QString& Plantilla = QString())
    {
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=DHLExpress\r\nUsuario=usr\r\n"
                                        "ClaveAcceso=pw-dhl\r\nURL=")
                             + servidor->Base() + QStringLiteral("/dhl\r\nImpresora=Etiquetas\r\n") + Extra
                             + QStringLiteral("[Plantilla]\r\n") + Plantilla);
    }
    // The failure modes come first and ignore the kind of request. With modo empty the body
    // decides: rate, cancellation, and otherwise a shipment.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml";
        // The answer is held back, so the exchange has to end by the client's own time limit.
        if (modo == "lento") {
            r.Retener = true;
            return r;
        }
        // HTML that is never closed, under an error status: the carrier code must report a failure
        // without being able to parse the body as its XML answer.
        if (modo == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        // It carries a shipment number but no Notification. The number alone must not count as
        // success.
        if (modo == "vacio") {
            r.Cuerpo = Sobre("<ShipmentResponse><ShipmentIdentificationNumber>1</ShipmentIdentificationNumber>"
                             "</ShipmentResponse>");
            return r;
        }
        // Two notifications with codes other than 0, to show that the reasons are gathered and not
        // just the first one reported.
        if (modo == "error") {
            r.Cuerpo = Sobre("<ShipmentResponse><Notification code=\"1001\"><Message>Datos incorrectos</Message>"
                             "</Notification><Notification code=\"1002\"><Message>Peso</Message></Notification>"
                             "</ShipmentResponse>");
            return r;
        }
        // Product P has two charges and product N has none, which covers both a line with a
        // description and a bare product code.
        if (P.Cuerpo.contains("RateRequest")) {
            r.Cuerpo = Sobre("<RateResponse><Provider code=\"DHL\"><Notification code=\"0\"><Message/></Notification>"
                             "<Service type=\"P\"><Charges><Charge><ChargeType>EXPRESS WORLDWIDE</ChargeType>"
                             "</Charge><Charge><ChargeType>FUEL</ChargeType></Charge></Charges></Service>"
                             "<Service type=\"N\"><Charges></Charges></Service></Provider></RateResponse>");
            return r;
        }
        if (P.Cuerpo.contains("DeleteRequest")) {
            r.Cuerpo = Sobre("<DeleteResponse><Notification code=\"0\"><Message/></Notification></DeleteResponse>");
            return r;
        }
        // The successful shipment holds both a shipment number and a dispatch number, whatever was
        // asked for. Which of them becomes the note's IdEnvio is therefore decided by the pick-up
        // type and not by the answer.
        r.Cuerpo = Sobre("<ShipmentResponse><Notification code=\"0\"><Message/></Notification>"
                         "<PackagesResult><PackageResult number=\"1\"><TrackingNumber>JD0141</TrackingNumber>"
                         "</PackageResult></PackagesResult><LabelImage><LabelImageFormat>PDF</LabelImageFormat>"
                         "<GraphicImage>"
                         + etiqueta.toBase64()
                         + "</GraphicImage></LabelImage><ShipmentIdentificationNumber>4455667788"
                           "</ShipmentIdentificationNumber><DispatchConfirmationNumber>PRG9"
                           "</DispatchConfirmationNumber></ShipmentResponse>");
        return r;
    }
    // Returns the service's message: empty on success, otherwise text beginning with "Error:" or
    // "Advertencia:". Total is the goods' value, which ends up as CustomsValue or DeclaredValue in
    // the request.
    QString Generar(double Total = 0.5)
    {
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, 0, r, QString(), Total);
        return r;
    }
    // Shipment id, label data and state joined by "|". A note without a shipment therefore reads
    // "||", the value the failure tests look for.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    // Empty means the service answers normally.
    QByteArray modo;
    // The drawn text equals the tracking number of the canned answer, so finding it in the
    // printout shows that the answer's label was printed.
    QByteArray etiqueta = PdfConTexto(QStringLiteral("JD0141"));
};

TEST_F(DHLExpressTest, TheShipmentRequestCarriesTheTokenTheCutsAndTheCustomsValue)
{
    // An empty result means success. The 0.5 given here must appear below as ".500": three
    // decimals and no zero before the point.
    EXPECT_EQ(Generar(0.5), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].Cabecera("SOAPAction").contains("createShipmentRequest"));
    // The body is checked by a parser independent of the program, since the other checks search
    // for pieces of text and would pass on XML that is not well formed. --nonet keeps xmllint off
    // the network.
    const QString sobre = carpeta.filePath(QStringLiteral("sobre.xml"));
    {
        // The block closes the file, and so flushes it, before the other process opens it.
        QFile f(sobre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p[0].Cuerpo);
    }
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), sobre});
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    const QByteArray c = p[0].Cuerpo;
    EXPECT_TRUE(c.contains("wsu:Id=\"UsernameToken-5\""));
    EXPECT_TRUE(c.contains(">pw-dhl</wsse:Password>"));
    EXPECT_TRUE(c.contains("<wsse:Username>usr</wsse:Username>"));
    // Nonce and creation time made when not configured.
    static const QRegularExpression nonce(QStringLiteral("<wsse:Nonce [^>]*>([^<]+)</wsse:Nonce>"));
    EXPECT_TRUE(nonce.match(QString::fromUtf8(c)).hasMatch());
    EXPECT_TRUE(QString::fromUtf8(c).contains(QStringLiteral("</wsu:Created>")));
    // The nonce must also state its encoding. ElementoPeticion cannot find this element because
    // its opening tag has attributes.
    EXPECT_FALSE(fw::services::AtributoElementoXml(QString::fromUtf8(c), QStringLiteral("Nonce"),
                                                   QStringLiteral("EncodingType"))
                     .isEmpty());
    // Spain is outside the European list: customs value and goods.
    EXPECT_EQ(ElementoPeticion(p[0], "CustomsValue"), QStringLiteral(".500"));
    // The kind of content goes together with the customs value: a shipment that declares none is
    // sent as DOCUMENTS, as the Northern Ireland case shows.
    EXPECT_EQ(ElementoPeticion(p[0], "Content"), QStringLiteral("NON_DOCUMENTS"));
    EXPECT_EQ(ElementoPeticion(p[0], "DropOffType"), QStringLiteral("REGULAR_PICKUP"));
    EXPECT_EQ(ElementoPeticion(p[0], "LabelType"), QStringLiteral("PDF"));
    EXPECT_EQ(ElementoPeticion(p[0], "Account"), QStringLiteral("950000"));
    // The recipient's street of 50 characters: 35, then 5.
    const QString calle = QString(QStringLiteral("C/ Larga ")).leftJustified(50, u'x');
    // The closing tags are part of the searched text, so the test fails if either line is longer
    // or shorter: characters 1 to 35 in the first, 36 to 40 in the second.
    EXPECT_TRUE(QString::fromUtf8(c).contains(QStringLiteral("<StreetLines>") + calle.left(35) +
                                              QStringLiteral("</StreetLines><StreetLines2>") + calle.mid(35, 5) +
                                              QStringLiteral("</StreetLines2>")));
    EXPECT_EQ(ElementoPeticion(p[0], "Length"), QStringLiteral("10"));
    EXPECT_EQ(ElementoPeticion(p[0], "CustomerReferences"), QStringLiteral("1234-1"));
    // Stored at once: the shipment number, its package, the PDF label.
    EXPECT_EQ(Fila(), QStringLiteral("4455667788|TrackingBulto1=JD0141\r\n|Correcta"));
    // One label image in the answer gives one stored row, named after the shipment number.
    EXPECT_EQ(Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234'", 3),
              QStringLiteral("EtiquetaDHL0|PDF|0Etiqueta-4455667788"));
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(impresos[0].Impresora, QStringLiteral("Etiquetas"));
    // What reached the printer is saved and examined by two tools: qpdf checks the structure of
    // the file and pdftotext reads its text. A label damaged on the way through base64 would fail
    // here.
    const QString pdf = carpeta.filePath(QStringLiteral("etiqueta.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(impresos[0].Contenido);
    }
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0);
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    EXPECT_TRUE(texto.readAllStandardOutput().contains("JD0141"));
}

// Madrid is one hour ahead of GMT in January and two in July, so the two dates show that the
// offset follows the shipment's date and not the day the test runs.
TEST_F(DHLExpressTest, TheTimestampHasTheLocalOffsetOfItsDate)
{
    const QByteArray antes = qgetenv("TZ");
    // The time zone belongs to the whole process and the C library keeps its own copy, so tzset
    // must follow each change of the variable. The checks between the change and the restore are
    // EXPECT, since an ASSERT would return early and leave Madrid set for later tests.
    qputenv("TZ", "Europe/Madrid");
    tzset();
    EXPECT_EQ(TMDServiciosWebDHLExpress::MarcaTiempoEnvio(QDate(2026, 1, 15), QTime(10, 0)),
              QStringLiteral("2026-01-15T10:00:00GMT+01:00"));
    EXPECT_EQ(TMDServiciosWebDHLExpress::MarcaTiempoEnvio(QDate(2026, 7, 15), QTime(10, 0)),
              QStringLiteral("2026-07-15T10:00:00GMT+02:00"));
    // qgetenv gives an empty array for a variable that is not set, so in that case it is removed
    // rather than set to nothing.
    if (antes.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", antes);
    tzset();
}

TEST_F(DHLExpressTest, ACourierPickUpStoresItsConfirmationAndIsCancelledAtDhl)
{
    // The courier is asked for both here, on the note, and in the carrier's template below.
    // Creating the shipment and cancelling it are both tested with the two in agreement.
    Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = 'TipoServicio=P\r\nTipoEnvio=REQUEST_COURIER\r\n"
        "TipoEtiqueta=ZPL\r\n' WHERE NumeroAlbaran = 1234");
    const QString spool = carpeta.filePath(QStringLiteral("zpl.raw"));
    Configurar(QStringLiteral("Copias=1\r\n"), QStringLiteral("TipoEnvio=REQUEST_COURIER\r\n"));
    // This must come after Configurar, which would write the printer "Etiquetas" back. With
    // "Archivo:" and a path, the label's bytes go to that file instead of a printer.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, 'Impresora=Etiquetas', ?) WHERE Codigo = 5",
        {QStringLiteral("Impresora=Archivo:") + spool});
    // The byte F1 is not valid UTF-8 where it stands. If the label were converted to text anywhere
    // on its way, the comparison with the spool file would fail.
    etiqueta = "^XA^FO20,20^FDJD0141 A\xF1o^FS^XZ\r\n";
    EXPECT_EQ(Generar(), QString());
    // With a courier the dispatch number PRG9 takes the place of the note's id, and the shipment
    // number moves to IdentificacionEnvio in the label data.
    EXPECT_EQ(Fila(), QStringLiteral("PRG9|TrackingBulto1=JD0141\r\nIdentificacionEnvio=4455667788\r\n|Correcta"));
    EXPECT_EQ(Leer(spool), etiqueta);
    EXPECT_EQ(Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234'", 3),
              QStringLiteral("EtiquetaDHL0|TXT|0Etiqueta-PRG9"));
    // The carrier's template says courier: cancelled at DHL with the pick-up.
    QString r;
    // The id handed over is the dispatch number, as stored in the note.
    TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, QStringLiteral("PRG9"));
    EXPECT_EQ(r, QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // One request for the shipment and one for the cancellation.
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[1].Cuerpo.contains("<DispatchConfirmationNumber>PRG9</DispatchConfirmationNumber>"));
    EXPECT_EQ(ElementoPeticion(p[1], "PickupDate"), QStringLiteral("2026-06-02"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // Cancelling removes the stored labels together with the note's shipment data.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM BLOBTAB WHERE ClaveTabla = '1234'").toInt(), 0);
    // A template without courier: reset here, DHL not asked.
    EXPECT_EQ(Generar(), QString());
    Configurar(QString());
    TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, QStringLiteral("PRG9"));
    // Two requests from before plus the new shipment make 3, so the second cancellation sent
    // nothing, yet the note is reset all the same.
    EXPECT_EQ(servidor->Peticiones().size(), 3);
    EXPECT_EQ(Fila(), QStringLiteral("||"));
}

TEST_F(DHLExpressTest, ARefusalAndAFailedExchangeStoreNothing)
{
    modo = "error";
    // One line per notification with its code and message, and each line ends in \r\n, the last
    // one included.
    EXPECT_EQ(Generar(), QStringLiteral("Error: 1001 Datos incorrectos\r\nError: 1002 Peso\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // An answer without any notification is no confirmation.
    modo = "vacio";
    EXPECT_EQ(Generar(), QStringLiteral("Error: El transportista no ha confirmado la expedición."));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // The exact wording is left open for these failures. The prefix and the untouched note are
    // what callers can rely on.
    for (const char* m : {"502", "lento"}) {
        modo = m;
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << m << " " << r.toStdString();
        EXPECT_EQ(Fila(), QStringLiteral("||")) << m;
    }
    // These settings have no user, password or template, just an address that refuses connections.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = ? WHERE Codigo = 5",
        {QStringLiteral("[Configuracion]\r\nProveedorServicio=DHLExpress\r\nURL=") + fwtest::DireccionRechazada()});
    EXPECT_TRUE(Generar().startsWith(QLatin1String("Error: ")));
    // With no URL at all the shipment stops with a fixed message naming the missing setting.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = '[Configuracion]\r\nProveedorServicio=DHLExpress\r\n' WHERE Codigo = 5");
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // Checked once at the end, so it covers the failures above together.
    EXPECT_TRUE(impresos.isEmpty());
}

TEST_F(DHLExpressTest, AnEmptyLabelKindAsksForAndKeepsAPdf)
{
    // The note's text is replaced whole, so TipoEtiqueta is absent and not merely blank.
    Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = 'TipoServicio=P\r\n' WHERE NumeroAlbaran = 1234");
    EXPECT_EQ(Generar(), QString());
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(ElementoPeticion(servidor->Peticiones()[0], "LabelType"), QStringLiteral("PDF"));
    EXPECT_EQ(Filas("SELECT TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234'", 2),
              QStringLiteral("PDF|0Etiqueta-4455667788"));
    ASSERT_EQ(impresos.size(), 1);
    // "%PDF" is the signature at the start of a PDF file. The label must be printed as the PDF it
    // is, in line with the kind that was requested and stored.
    EXPECT_TRUE(impresos[0].Contenido.startsWith("%PDF"));
}

TEST_F(DHLExpressTest, ARedefinedRequestIsTheHooksWhichIsEmptyByDefault)
{
    // The list is text with a colon on both sides of a routine's name, and it is static. It is
    // cleared before the second call, which then builds the standard request, and nothing is left
    // behind for later tests.
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioDHLExpress:");
    EXPECT_EQ(TMDServiciosWebDHLExpress::ObtenerDatosEnvioDHLExpress(QString(), 1234, 0), QString());
    TMDServiciosWeb::RutinasRedefinidas.clear();
    EXPECT_TRUE(TMDServiciosWebDHLExpress::ObtenerDatosEnvioDHLExpress(QString(), 1234, 0)
                    .startsWith(QLatin1String("<RequestedShipment>")));
}

TEST_F(DHLExpressTest, TheProductsOfferedAreOneLinePerServiceWithItsChargeTypes)
{
    QString r;
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 12.0);
    // Product P shows its first charge type, while the "FUEL" of its second charge does not
    // appear. Product N has no charges, so it stands without a dash, and no line break follows the
    // last line.
    EXPECT_EQ(r, QStringLiteral("P-EXPRESS WORLDWIDE\r\nN"));
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    // The total of 12.0 is written with three decimals, the same form as the customs value.
    EXPECT_EQ(ElementoPeticion(p[0], "DeclaredValue"), QStringLiteral("12.000"));
    EXPECT_TRUE(p[0].Cabecera("SOAPAction").contains("getRateRequest"));
}

TEST_F(DHLExpressTest, TheLogsKeepTheExchangeWithoutThePassword)
{
    Configurar(QStringLiteral("LogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QStringList logs = ArchivosLog();
    // One file for the request and one for the answer.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_TRUE(logs[0].startsWith(QLatin1String("DHLExpress_Envio_GenerarExpedicion_1234_")));
    // The password does travel in the envelope, as the first test requires, so it has to be taken
    // out before the text is logged.
    for (const QString& l : logs)
        EXPECT_FALSE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l)).contains("pw-dhl")) << l.toStdString();
    // A log folder that cannot be written: a warning, the shipment stored.
    TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("4455667788"));
    // Folders cannot be created under /proc, so writing the log fails whatever rights the test
    // runs with. The shipment was reset just before, which lets the same note be sent again.
    TMDServiciosWeb::CarpetaLogsFijada() = QStringLiteral("/proc/no-se-puede");
    const QString r = Generar();
    // A warning and not an error: by then the carrier has accepted the shipment, and losing a log
    // must not lose its number.
    EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia:"))) << r.toStdString();
    EXPECT_TRUE(Fila().endsWith(QLatin1String("|Correcta")));
}

} // namespace dhlExpressTest

namespace dhlExpressTest {

TEST_F(DHLExpressTest, PaperlessTradeAddsTheBuyerOfTheCustomersCentral)
{
    // Customer 70 is the note's customer. The special service is read from this customer's
    // instructions and not from the note.
    Sql("UPDATE CLIENTE SET Instrucciones = ? WHERE Codigo = 70",
        {QStringLiteral("ServicioEspecialTransporte=WY\r\n")});
    // Without a central: no buyer.
    EXPECT_EQ(Generar(), QString());
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(ElementoPeticion(servidor->Peticiones()[0], "Buyer"), QStringLiteral("<ausente>"));
    EXPECT_TRUE(servidor->Peticiones()[0].Cuerpo.contains("<ServiceType>WY</ServiceType>"));
    // In a central whose main customer is 71, of France.
    Sql("UPDATE ALBARAN SET IdEnvio = '', SituacionEnvio = '' WHERE NumeroAlbaran = 1234");
    // The first shipment's labels go as well, so the second starts from a clean note.
    Sql("DELETE FROM BLOBTAB");
    // The row must exist first, because the UPDATE that follows fills in the fields the buyer is
    // built from.
    Cliente(71, QStringLiteral("Normal"));
    Sql("UPDATE CLIENTE SET Nombre = 'Central', RazonSocial = 'Central Compras SA', Direccion = 'Rue 1', "
        "CodigoPostal = '75001', Poblacion = 'Paris', CIF = 'FR123', PersonaContacto = 'Marie', Telefono = '33100', "
        "DirecCorreoElectronico = 'm@central.fr', CodigoPais = 'FRA' WHERE Codigo = 71");
    // Customers hold the program's own country code, here FRA. This row translates it to the two
    // letters FR that the request uses for the address and for the tax number's issuer.
    Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('FRA', 'Francia', 'FR')");
    // The chain to the buyer: customer 70 is listed in LCENTRAL under central 3, whose main
    // customer in CENTRAL is 71.
    Sql("INSERT INTO CENTRAL (Codigo, Descripcion, CodigoClientePrincipal) VALUES (3, 'Compras', 71)");
    Sql("INSERT INTO LCENTRAL (Codigo, CodigoCliente) VALUES (3, 70)");
    // Forgetting the first shipment's request lets the size check and index 0 refer to the second
    // one.
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Generar(), QString());
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    const QString comprador = ElementoPeticion(servidor->Peticiones()[0], "Buyer");
    // Compared whole, so order and nesting count. CompanyName comes from RazonSocial and not from
    // Nombre, and PersonName from PersonaContacto.
    EXPECT_EQ(comprador,
              QStringLiteral("<Contact><PersonName>Marie</PersonName><CompanyName>Central Compras SA</CompanyName>"
                             "<PhoneNumber>33100</PhoneNumber><EmailAddress>m@central.fr</EmailAddress></Contact>"
                             "<Address><StreetLines>Rue 1</StreetLines><City>Paris</City><PostalCode>75001</PostalCode>"
                             "<CountryCode>FR</CountryCode></Address><RegistrationNumbers><RegistrationNumber>"
                             "<Number>FR123</Number><NumberTypeCode>VAT</NumberTypeCode>"
                             "<NumberIssuerCountryCode>FR</NumberIssuerCountryCode></RegistrationNumber>"
                             "</RegistrationNumbers>"));
    // The buyer stands between the shipper and the recipient.
    const QByteArray c = servidor->Peticiones()[0].Cuerpo;
    EXPECT_LT(c.indexOf("</Shipper>"), c.indexOf("<Buyer>"));
    EXPECT_LT(c.indexOf("</Buyer>"), c.indexOf("<Recipient>"));
}

// Great Britain is outside the Union: its goods carry their customs value;
// Northern Ireland's postcodes ("BT") travel as inside it.
TEST_F(DHLExpressTest, GreatBritainCarriesTheCustomsValueAndNorthernIrelandDoesNot)
{
    // The country row is needed to turn GBR into the GB that both cases expect.
    Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('GBR', 'Reino Unido', 'GB')");
    Sql("UPDATE ALBARAN SET CodigoPais = 'GBR' WHERE NumeroAlbaran = 1234");
    // Both cases share the country and differ in the postcode alone. "<ausente>" is the marker
    // ElementoPeticion returns when the element was not sent.
    const struct {
        const char *CodigoPostal, *ValorAduana, *Contenido;
    } casos[] = {
        {"SW1A 1AA", "1234.500", "NON_DOCUMENTS"},
        {"BT1 5GS", "<ausente>", "DOCUMENTS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.CodigoPostal);
        // The shipment of the previous case is taken off the note, and its labels below, so both
        // cases begin alike.
        Sql("UPDATE ALBARAN SET CodigoPostal = ?, IdEnvio = '', SituacionEnvio = '' WHERE NumeroAlbaran = 1234",
            {QLatin1String(c.CodigoPostal)});
        Sql("DELETE FROM BLOBTAB");
        servidor->OlvidarPeticiones();
        // 1234.5 must come out as "1234.500", with three decimals and no thousands separator.
        EXPECT_EQ(Generar(1234.5), QString());
        const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
        ASSERT_EQ(p.size(), 1);
        // ElementoPeticion returns the first match, which is the shipper's country because the
        // shipper precedes the recipient. The recipient's country is therefore checked next to its
        // postcode.
        EXPECT_EQ(ElementoPeticion(p[0], "CountryCode"), QStringLiteral("ES"));
        // Northern Ireland keeps GB as its country code. The postcode changes the customs data and
        // not the address.
        EXPECT_TRUE(p[0].Cuerpo.contains("<PostalCode>" + QByteArray(c.CodigoPostal) + "</PostalCode><CountryCode>GB"
                                         "</CountryCode>"));
        EXPECT_EQ(ElementoPeticion(p[0], "CustomsValue"), QLatin1String(c.ValorAduana));
        EXPECT_EQ(ElementoPeticion(p[0], "Content"), QLatin1String(c.Contenido));
    }
}

} // namespace dhlExpressTest
