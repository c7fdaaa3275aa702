// UPS against a loopback server that records every request and replays the
// service's answers: the token by client credentials, the shipment request
// built from the note, the label recovered as a GIF picture printed at its
// natural size (read back from the printed PDF) or as printer language sent
// unchanged, the cancellation, the refusals and the failed exchanges.
#include "tests/shipping/EnviosFixture.h"

#include "platform/barcode/TPrintBarcode.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/TransportistaUPS.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QJsonArray>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QUrlQuery>

namespace upsTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// A black-and-white picture as a GIF file (Qt reads GIF but does not write
// it): a 4-colour table and LZW codes of 3 bits, the table cleared after
// every two pixels so that the code width never grows.
QByteArray GifBlancoNegro(const QImage& Imagen)
{
    // Writes 16 bits with the low byte first, as GIF requires: a width of 520 is 0x0208 and
    // becomes the bytes 08 02.
    const auto corto = [](QByteArray& B, int V) {
        B += char(V & 0xFF);
        B += char((V >> 8) & 0xFF);
    };
    QByteArray g("GIF89a");
    corto(g, Imagen.width());
    corto(g, Imagen.height());
    // The flags announce a global colour table of four entries, so exactly 12 bytes of colours
    // must follow the two zero bytes.
    g += char(0x91);
    g += char(0);
    g += char(0);
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    g += QByteArray("\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    // Starts the image block: position 0,0, then the full size again, then a byte of flags left at
    // zero, so the global table applies and the rows come in plain order.
    g += char(0x2C);
    corto(g, 0);
    corto(g, 0);
    corto(g, Imagen.width());
    corto(g, Imagen.height());
    g += char(0);
    g += char(2); // minimum code size
    QByteArray datos;
    quint32 acumulado = 0;
    int bits = 0;
    // Packs 3-bit codes from the lowest bit up and hands out each full byte. The codes 4, 1, 0
    // give 4 + (1 << 3) = 12 with 9 bits waiting, so the byte 0x0C goes out and one bit stays for
    // the next code.
    const auto codigo = [&](int C) {
        acumulado |= quint32(C) << bits;
        bits += 3;
        while (bits >= 8) {
            datos += char(acumulado & 0xFF);
            acumulado >>= 8;
            bits -= 8;
        }
    };
    int enTabla = 0;
    for (int y = 0; y < Imagen.height(); ++y)
        for (int x = 0; x < Imagen.width(); ++x) {
            // With a minimum code size of 2, code 4 clears the table and 5 ends the data, so new
            // entries start at 6. Two pixels after a clear add at most one entry, which stays
            // below 8, where codes of 4 bits would begin.
            if (enTabla == 0)
                codigo(4);
            // Splits at mid grey, so smoothed edges also become plainly dark (1) or light (0).
            codigo(qGray(Imagen.pixel(x, y)) < 128 ? 1 : 0);
            enTabla = (enTabla + 1) % 2;
        }
    codigo(5);
    // The end code seldom finishes on a byte boundary; the remaining bits go out in a last byte
    // padded with zeros, or the code would be cut.
    if (bits > 0)
        datos += char(acumulado & 0xFF);
    // GIF data goes in blocks of at most 255 bytes, each after its length byte: 600 bytes make
    // blocks of 255, 255 and 90. The zero length written after the loop ends the series.
    for (qsizetype i = 0; i < datos.size(); i += 255) {
        const QByteArray trozo = datos.mid(i, 255);
        g += char(trozo.size());
        g += trozo;
    }
    g += char(0);
    g += char(0x3B);
    return g;
}

// A label picture holding the tracking number as Code 128.
QByteArray EtiquetaGif(const QString& Seguimiento)
{
    // At 4 pixels a millimetre the picture is 130 by 40 mm.
    QImage imagen(520, 160, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    {
        // The inner block destroys the painter before the picture is read below, so the drawing is
        // finished by then.
        QPainter p(&imagen);
        fw::barcode::TPrintBarcode b;
        b.SetAutoPosition(false);
        b.SetAutoSizing(false);
        b.SetText(Seguimiento);
        b.SetBarCodeType(fw::barcode::TBarCodeType::Code128);
        b.SetMagnification(0.5); // 2 pixels a module at 4 pixels a millimetre
        // Left 30 plus width 460 leaves 30 of the 520 pixels on the right, and top 25 plus height
        // 110 leaves 25 of the 160 below. The white margin is what a reader needs around the bars.
        b.SetLeft(30);
        b.SetTop(25);
        b.SetWidth(460);
        b.SetHeight(110);
        b.DensidadX = 4;
        b.DensidadY = 4;
        b.DrawBarCode(&p, 0);
    }
    return GifBlancoNegro(imagen);
}

QJsonObject Json(const QByteArray& Cuerpo)
{
    // A body that is not a JSON object gives an empty one; the values read from it are then empty
    // and the comparisons fail instead of crashing.
    return QJsonDocument::fromJson(Cuerpo).object();
}

// Serves both as shipment id and as tracking number: the server answers with it, the label's
// barcode holds it, and the note and the stored label's name are compared with it.
const QString kId = QStringLiteral("1Z999AA10123456784");

// Sends real HTTP requests from the program's UPS routines to a server in the test, which answers
// by the first segment of the path. modo turns the answer of a segment into a failure, etiqueta is
// the label handed out, and both can change between requests. Generar and Eliminar return the text
// the program would show, while Fila and Etiquetas read what was stored in the note and in the
// label table. The print hook turns every dialog into a numbered PDF file.
class UPSTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        if (IsSkipped())
            return;
        // Has to exist before Configurar, which writes the server's base address into the
        // carrier's configuration.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Configurar(QStringLiteral("Copias=1\r\n"));
        Parametros(QStringLiteral("TipoEtiqueta=GIF\r\n"));
        // The text is filled up with z to 80 characters, so that the address must be split into
        // lines of 35, 35 and 10. Zero packages test the request's minimum of one.
        Sql("UPDATE ALBARAN SET Direccion = ?, NumeroBultos = 0 WHERE NumeroAlbaran = 1234",
            {QString(QStringLiteral("Avenida de la Prueba ")).leftJustified(80, u'z')});
        Sql("UPDATE CLIENTE SET Telefono = ? WHERE Codigo = 70", {QStringLiteral("91 000.00.00/600")});
        // Stands in for the print dialog: returning true accepts it, and the count in the file
        // name keeps a second print from overwriting the first.
        PuertaPantallasPrueba().OnDialogoImpresion = [this](QPrinter& I, int) {
            ++dialogos;
            I.setOutputFormat(QPrinter::PdfFormat);
            I.setOutputFileName(carpeta.filePath(QStringLiteral("etiqueta%1.pdf").arg(dialogos)));
            return true;
        };
    }
    void TearDown() override
    {
        // The hook captures this, so it must go before the fixture is destroyed.
        PuertaPantallasPrueba().OnDialogoImpresion = {};
        EnviosTest::TearDown();
    }
    void Configurar(const QString& Extra)
    {
        // Writes the carrier's whole configuration anew, so a second call in a test drops the
        // Extra of the first. The last part of each address is the segment Responder looks for.
        const QString b = servidor->Base();
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=UPS\r\nClientId=cliente-ups\r\n"
                                        "ClientSecret=s3cr&t=x\r\ngrant_type=client_credentials\r\nURLAutenticacion=")
                             + b + QStringLiteral("/token\r\nURLEnvios=") + b + QStringLiteral("/envios\r\nURLEtiquetas=")
                             + b + QStringLiteral("/etiquetas\r\nURLCancelarEnvios=") + b
                             + QStringLiteral("/anular\r\n") + Extra);
    }
    void Parametros(const QString& Extra)
    {
        // Also replaces everything: each call starts again from these common values and adds only
        // its Extra, such as the label type.
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234",
            {QStringLiteral("NombreShipper=Remitente SL\r\nCuentaClienteUPS=A1B2C3\r\nTipoServicio=65\r\n"
                            "CodigoPaquete=61\r\nUnidadMedidaPaquete=CM\r\nLargoPaquete=10\r\nAnchoPaquete=20\r\n"
                            "AltoPaquete=30\r\nUnidadPesoPaquete=KGS\r\nPesoPaquete=2.5\r\n"
                            "AltoEtiquetaPulgadas=6\r\nAnchoEtiquetaPulgadas=4\r\n")
             + Extra});
    }
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "application/json";
        const QByteArray ruta = P.Ruta;
        // Takes the first segment of the path: "/anular/X1" has its second slash at 7, so 6
        // characters from position 1 give "anular". Without a second slash, as in "/token", the
        // length -1 takes the rest. A segment missing from modo gives an empty mode and the normal
        // answer.
        const QByteArray m = modo.value(ruta.mid(1, ruta.indexOf('/', 1) < 0 ? -1 : ruta.indexOf('/', 1) - 1));
        // The answer is held back, so the client has to end the exchange by itself.
        if (m == "lento") {
            r.Retener = true;
            return r;
        }
        // A page that is not JSON: the client finds no error code in it and can report only the
        // HTTP status.
        if (m == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        // Two errors are sent on purpose. The tests expect the text of the second, 250002, so the
        // last one in the list is reported.
        if (m == "rechazo") {
            r.Codigo = ruta.startsWith("/token") ? 401 : 400;
            r.Cuerpo = R"({"response":{"errors":[{"code":"120100","message":"Primero"},)"
                       R"({"code":"250002","message":"Credenciales no validas"}]}})";
            return r;
        }
        if (ruta.startsWith("/token")) {
            r.Cuerpo = R"({"token_type":"Bearer","access_token":"tk-123","expires_in":"14399"})";
        } else if (ruta.startsWith("/envios")) {
            r.Cuerpo = R"({"ShipmentResponse":{"Response":{"ResponseStatus":{"Code":"1"}},)"
                       R"("ShipmentResults":{"ShipmentIdentificationNumber":")"
                       + kId.toLatin1() + "\"}}}";
        } else if (ruta.startsWith("/etiquetas")) {
            // The label is encoded at each request, so a test may change etiqueta after SetUp. The
            // format named here stays GIF even when the label is printer language; the TXT
            // expected in that test therefore can't come from this field.
            r.Cuerpo = R"({"LabelRecoveryResponse":{"LabelResults":{"TrackingNumber":")" + kId.toLatin1()
                       + R"(","LabelImage":{"LabelImageFormat":{"Code":"GIF"},"GraphicImage":")"
                       + etiqueta.toBase64() + "\"}}}}";
        } else if (ruta.startsWith("/anular")) {
            r.Cuerpo = R"({"VoidShipmentResponse":{"Response":{"ResponseStatus":{"Code":"1"}}}})";
        }
        return r;
    }
    QString Generar()
    {
        // Stays empty on success. Otherwise it begins with "Error: " when there is no shipment, or
        // "Advertencia: " when the shipment stands but its label failed.
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, 0, r, QString(), 0);
        return r;
    }
    QString Eliminar(const QString& Id)
    {
        QString r;
        TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, Id);
        return r;
    }
    QString Fila()
    {
        // The three fields are joined by bars, so "||" means a note with no shipment id, no label
        // id and no situation.
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' "
                     "AND ClaveTabla = '1234' ORDER BY IdObjeto",
                     3);
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    QHash<QByteArray, QByteArray> modo; // per first path segment
    // Drawn anew for each test, so a label changed by one test does not reach another.
    QByteArray etiqueta = EtiquetaGif(kId);
    int dialogos = 0;
};

TEST_F(UPSTest, TheTokenTheShipmentAndTheGifLabelArePrintedAndReadBack)
{
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // One token serves both the shipment and the label; a second request for it would make four.
    ASSERT_EQ(p.size(), 3);
    // The token: HTTP Basic of ClientId:ClientSecret, a form body.
    EXPECT_EQ(p[0].Metodo, QByteArray("POST"));
    // Id and secret go into the header as they are, without the escaping a form body would need;
    // the secret holds characters that would show the difference.
    EXPECT_EQ(p[0].Cabecera("Authorization"), "Basic " + QByteArray("cliente-ups:s3cr&t=x").toBase64());
    EXPECT_EQ(p[0].Cabecera("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(p[0].Cuerpo)).queryItemValue(QStringLiteral("grant_type")),
              QStringLiteral("client_credentials"));
    // The shipment with the bearer token.
    EXPECT_EQ(p[1].Ruta, QByteArray("/envios"));
    EXPECT_EQ(p[1].Cabecera("Authorization"), QByteArray("Bearer tk-123"));
    const QJsonObject envio = Json(p[1].Cuerpo).value(QStringLiteral("ShipmentRequest")).toObject();
    EXPECT_EQ(envio.value(QStringLiteral("Request")).toObject().value(QStringLiteral("TransactionReference"))
                  .toObject().value(QStringLiteral("CustomerContext")).toString(),
              QStringLiteral("1234"));
    const QJsonObject s = envio.value(QStringLiteral("Shipment")).toObject();
    const QJsonObject shipper = s.value(QStringLiteral("Shipper")).toObject();
    EXPECT_EQ(shipper.value(QStringLiteral("Name")).toString(), QStringLiteral("Remitente SL"));
    EXPECT_EQ(shipper.value(QStringLiteral("CompanyDisplayableName")).toString(), QStringLiteral("Remitente SL"));
    // Without ContactoShipper among the note's parameters the key is left out altogether, not sent
    // empty; the printer language test sets it and finds it.
    EXPECT_FALSE(shipper.contains(QStringLiteral("AttentionName")));
    EXPECT_EQ(shipper.value(QStringLiteral("ShipperNumber")).toString(), QStringLiteral("A1B2C3"));
    const QJsonObject destino = s.value(QStringLiteral("ShipTo")).toObject();
    const QJsonArray lineas = destino.value(QStringLiteral("Address")).toObject().value(QStringLiteral("AddressLine")).toArray();
    // The 80 characters prepared in SetUp split into 35 + 35 + 10.
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_EQ(lineas[0].toString().size(), 35);
    EXPECT_EQ(lineas[1].toString().size(), 35);
    EXPECT_EQ(lineas[2].toString().size(), 10);
    // The customer's phone is cut at the slash and loses its space and dots, which leaves nine
    // digits.
    EXPECT_EQ(destino.value(QStringLiteral("Phone")).toObject().value(QStringLiteral("Number")).toString(),
              QStringLiteral("910000000"));
    EXPECT_EQ(destino.value(QStringLiteral("Address")).toObject().value(QStringLiteral("CountryCode")).toString(),
              QStringLiteral("ES"));
    EXPECT_EQ(s.value(QStringLiteral("Service")).toObject().value(QStringLiteral("Description")).toString(),
              QStringLiteral("UPS Saver"));
    // No packages on the note: still one package element.
    const QJsonArray bultos = s.value(QStringLiteral("Package")).toArray();
    ASSERT_EQ(bultos.size(), 1);
    // The space at the end is part of the expected description; the comparison is exact.
    EXPECT_EQ(bultos[0].toObject().value(QStringLiteral("Packaging")).toObject().value(QStringLiteral("Description"))
                  .toString(),
              QStringLiteral("Machineables "));
    EXPECT_EQ(bultos[0].toObject().value(QStringLiteral("PackageWeight")).toObject().value(QStringLiteral("Weight"))
                  .toString(),
              QStringLiteral("2.5"));
    EXPECT_EQ(s.value(QStringLiteral("PaymentInformation")).toObject().value(QStringLiteral("ShipmentCharge"))
                  .toArray()[0].toObject().value(QStringLiteral("Type")).toString(),
              QStringLiteral("01"));
    // A GIF label is asked without stock size, for the stored shipment.
    const QJsonObject etq = Json(p[2].Cuerpo).value(QStringLiteral("LabelRecoveryRequest")).toObject();
    EXPECT_FALSE(etq.value(QStringLiteral("LabelSpecification")).toObject().contains(QStringLiteral("LabelStockSize")));
    EXPECT_EQ(etq.value(QStringLiteral("TrackingNumber")).toString(), kId);
    EXPECT_EQ(etq.value(QStringLiteral("Translate")).toObject().value(QStringLiteral("LanguageCode")).toString(),
              QStringLiteral("spa"));
    EXPECT_EQ(p[2].Cabecera("Authorization"), QByteArray("Bearer tk-123"));
    // The middle field is empty: the label's own id is not filled for this carrier, although the
    // label is stored.
    EXPECT_EQ(Fila(), kId + QStringLiteral("||Correcta"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaUPS|GIF|Etiqueta-") + kId);
    // Printed once through the print dialog (no printer named): the PDF
    // page shows the tracking number's barcode.
    ASSERT_EQ(dialogos, 1);
    const QString pdf = carpeta.filePath(QStringLiteral("etiqueta1.pdf"));
    QProcess ppm;
    // With -singlefile the picture is named pagina.png with no page number added, so the name read
    // below is fixed. At 150 dots an inch the bars stay wide enough to be read.
    ppm.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
               carpeta.filePath(QStringLiteral("pagina"))});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    ASSERT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().toStdString();
    const QList<fw::test::TCodigoLeido> leidos = fw::test::LeerCodigosZbar(carpeta.filePath(QStringLiteral("pagina.png")));
    // Exactly one code on the page: a label printed twice or cut off would fail here.
    ASSERT_EQ(leidos.size(), 1);
    EXPECT_EQ(leidos[0].Tipo, QStringLiteral("CODE-128"));
    EXPECT_EQ(leidos[0].Datos, kId);

    // The cancellation: DELETE of the id with the token, then the reset.
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(kId), QString());
    const QList<TPeticionHTTPPrueba> a = servidor->Peticiones();
    // The cancellation asks for a token of its own before the DELETE; the one used for the
    // shipment is not kept.
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[1].Metodo, QByteArray("DELETE"));
    EXPECT_EQ(a[1].Ruta, QByteArray("/anular/") + kId.toLatin1());
    EXPECT_EQ(a[1].Cabecera("Authorization"), QByteArray("Bearer tk-123"));
    // Both the note's fields and the stored label are gone, so the note can be sent again.
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(UPSTest, APrinterLanguageLabelAsksForTheStockSizeAndGoesUnchanged)
{
    const QString spool = carpeta.filePath(QStringLiteral("zpl.raw"));
    // The Archivo: prefix sends the printer's bytes to a file, where they can be compared with the
    // label.
    Configurar(QStringLiteral("Copias=1\r\nImpresora=Archivo:") + spool + QStringLiteral("\r\n"));
    Parametros(QStringLiteral("TipoEtiqueta=ZPL\r\nContactoShipper=Luis\r\n"));
    // The byte F1 is outside ASCII and is not valid UTF-8 at this place, so a conversion to text
    // and back on the way to the printer would show. The escape ends before the "o", which is no
    // hexadecimal digit.
    etiqueta = "^XA^FO20,20^FD1Z999 A\xF1o^FS^XZ\r\n";
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 3);
    const QJsonObject shipper = Json(p[1].Cuerpo)
                                    .value(QStringLiteral("ShipmentRequest")).toObject()
                                    .value(QStringLiteral("Shipment")).toObject()
                                    .value(QStringLiteral("Shipper")).toObject();
    EXPECT_EQ(shipper.value(QStringLiteral("AttentionName")).toString(), QStringLiteral("Luis"));
    const QJsonObject tam = Json(p[2].Cuerpo)
                                .value(QStringLiteral("LabelRecoveryRequest")).toObject()
                                .value(QStringLiteral("LabelSpecification")).toObject()
                                .value(QStringLiteral("LabelStockSize")).toObject();
    // Taken from AltoEtiquetaPulgadas and AnchoEtiquetaPulgadas of the note, sent as text.
    EXPECT_EQ(tam.value(QStringLiteral("Height")).toString(), QStringLiteral("6"));
    EXPECT_EQ(tam.value(QStringLiteral("Width")).toString(), QStringLiteral("4"));
    EXPECT_EQ(Leer(spool), etiqueta);
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaUPS|TXT|Etiqueta-") + kId);
    // The configuration names a printer, so no dialog is opened.
    EXPECT_EQ(dialogos, 0);
}

TEST_F(UPSTest, RefusalsAndFailedExchangesAreErrorsAndStoreNothing)
{
    // The number of requests shows where the exchange stopped: 1 when the token fails, so no
    // shipment is asked for, and 2 when the shipment fails, so no label is.
    const struct {
        const char* Segmento;
        const char* Modo;
        const char* Resultado; // the beginning of the result
        int Peticiones;
    } casos[] = {
        {"token", "rechazo", "Error: 401 - code: 250002 message: Credenciales no validas", 1},
        {"envios", "rechazo", "Error: 400 - code: 250002 message: Credenciales no validas", 2},
        {"token", "502", "Error: 502 - ", 1},
        {"envios", "502", "Error: 502 - ", 2},
        {"envios", "lento", "Error: ", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Segmento) + " " + c.Modo);
        // Each case must fail in its own segment only; a mode left from the case before would stop
        // the exchange too early.
        modo.clear();
        modo.insert(c.Segmento, c.Modo);
        servidor->OlvidarPeticiones();
        // Only the beginning is compared, since the text after it depends on the kind of failure.
        EXPECT_TRUE(Generar().startsWith(QLatin1String(c.Resultado)));
        EXPECT_EQ(servidor->Peticiones().size(), c.Peticiones);
        EXPECT_EQ(Fila(), QStringLiteral("||"));
        EXPECT_EQ(Etiquetas(), QString());
    }
    // A cancellation refused leaves the shipment as it is.
    modo.clear();
    modo.insert("anular", "rechazo");
    // Puts a shipment on the note directly, because the cases above stored none.
    Sql("UPDATE ALBARAN SET IdEnvio = 'X1', SituacionEnvio = 'Correcta' WHERE NumeroAlbaran = 1234");
    EXPECT_EQ(Eliminar(QStringLiteral("X1")), QStringLiteral("Error: 400 - code: 250002 message: Credenciales no validas\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("X1||Correcta"));
    // Empties the note again so that the last check can show that the attempts below store
    // nothing.
    Sql("UPDATE ALBARAN SET IdEnvio = '', SituacionEnvio = '' WHERE NumeroAlbaran = 1234");
    // Refused connection, missing addresses.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = ? WHERE Codigo = 5",
        {QStringLiteral("[Configuracion]\r\nProveedorServicio=UPS\r\nURLAutenticacion=") + fwtest::DireccionRechazada()
         + QStringLiteral("\r\nURLEnvios=") + fwtest::DireccionRechazada() + QStringLiteral("\r\nURLEtiquetas=x\r\n")});
    EXPECT_TRUE(Generar().startsWith(QLatin1String("Error: ")));
    // With no addresses at all the routines answer with a message of their own, and both sending
    // and cancelling give the same one.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = '[Configuracion]\r\nProveedorServicio=UPS\r\n' WHERE Codigo = 5");
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_EQ(Eliminar(QStringLiteral("X1")), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // Neither way of printing was used in any of the failures.
    EXPECT_TRUE(impresos.isEmpty());
    EXPECT_EQ(dialogos, 0);
}

TEST_F(UPSTest, ALabelRefusedAfterTheShipmentIsAWarningAndTheShipmentStands)
{
    modo.insert("etiquetas", "rechazo");
    const QString r = Generar();
    // Warning and not error: the shipment was accepted before the label was asked for, so its id
    // must stay on the note for a later cancellation.
    EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia: "))) << r.toStdString();
    EXPECT_TRUE(r.contains(QLatin1String("Credenciales no validas")));
    EXPECT_EQ(Fila(), kId + QStringLiteral("||Correcta"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(UPSTest, TheLogsHoldTheRequestAndAnswerWithoutSecrets)
{
    // Copias=0 keeps the print dialog out of this test, and the label must still be stored.
    Configurar(QStringLiteral("Copias=0\r\nLogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    EXPECT_EQ(dialogos, 0); // Copias 0: stored, not printed
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaUPS|GIF|Etiqueta-") + kId);
    const QStringList logs = ArchivosLog();
    // One file for the shipment's request and one for its answer, although three requests are
    // made; the exchanges for the token and the label add none.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_TRUE(logs[0].startsWith(QLatin1String("UPS_Envio_GenerarExpedicion_1234_")));
    EXPECT_TRUE(logs[0].endsWith(QLatin1String(".json")));
    EXPECT_TRUE(logs[1].startsWith(QLatin1String("UPS_Respuesta_GenerarExpedicion_1234_")));
    for (const QString& l : logs) {
        const QByteArray b = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l));
        // The files begin with the UTF-8 byte order mark.
        EXPECT_TRUE(b.startsWith("\xEF\xBB\xBF"));
        EXPECT_FALSE(b.contains("s3cr"));
        EXPECT_FALSE(b.contains("tk-123"));
    }
    // The answer's log must hold the shipment id; without this check an empty file would pass the
    // tests for absent secrets.
    EXPECT_TRUE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(logs[1])).contains(kId.toLatin1()));
}

TEST(UPSRutinas, CodesNamesAddressLinesAndPhones)
{
    using namespace TMDServiciosWebUPS;
    // One code is looked up in two separate tables, so it may be known in both (65), in one (11 or
    // 62) or in none (99). An unknown code gives an empty text and no error.
    const struct {
        const char *Codigo, *Servicio, *Embalaje;
    } casos[] = {{"65", "UPS Saver", "Media Mail"},
                 {"11", "UPS Standard", ""},
                 {"59", "2nd Day Air A.M.", "First Clas"},
                 {"62", "", "Irregulars "},
                 {"99", "", ""}};
    for (const auto& c : casos) {
        EXPECT_EQ(GetDescripcionServicioUPS(QLatin1String(c.Codigo)), QLatin1String(c.Servicio)) << c.Codigo;
        EXPECT_EQ(GetDescripcionEmbalajeUPS(QLatin1String(c.Codigo)), QLatin1String(c.Embalaje)) << c.Codigo;
    }
    EXPECT_EQ(LineasDireccionUPS(QString(30, u'a')), QStringList{QString(30, u'a')});
    EXPECT_EQ(LineasDireccionUPS(QString(100, u'b')).size(), 3);
    // Two lines of 35 leave 30 of the 100 characters, and the third line keeps 28 of them, so the
    // last two are dropped.
    EXPECT_EQ(LineasDireccionUPS(QString(100, u'b'))[2].size(), 28);
    // An empty address gives no lines at all, not one empty line.
    EXPECT_EQ(LineasDireccionUPS(QString()), QStringList());
    // The text from the slash on is dropped, then spaces and dots are removed: "94 123.45.67"
    // becomes 941234567.
    EXPECT_EQ(TelefonoLimpioUPS(QStringLiteral("94 123.45.67 / 600 000 000")), QStringLiteral("941234567"));
    // A dash ends the number just as the slash does, so only 944 remains.
    EXPECT_EQ(TelefonoLimpioUPS(QStringLiteral("944-55 66")), QStringLiteral("944"));
}

TEST_F(UPSTest, EveryHookIsCalledByItsNameAndIsEmptyByDefault)
{
    const QStringList nombres = TMDServiciosWebExt::NombresRutinasRedefinibles();
    EXPECT_EQ(nombres.size(), 20);
    for (const QString& n : nombres) {
        // The colons on both sides mark the whole name. Without them ObtenerDatosEnvioSEUR would
        // also be found inside ObtenerDatosEnvioSEUR_REST, which the inner loop would report.
        TMDServiciosWeb::RutinasRedefinidas = u':' + n + u':';
        EXPECT_TRUE(TMDServiciosWeb::EsRutinaRedefinida(n)) << n.toStdString();
        for (const QString& otra : nombres)
            if (otra != n)
                EXPECT_FALSE(TMDServiciosWeb::EsRutinaRedefinida(otra)) << otra.toStdString();
    }
    // The defaults leave what they are given, empty texts and lists empty.
    QJsonObject objeto{{QStringLiteral("a"), 1}};
    // Filled beforehand, so that a hook that leaves its argument alone can be told from one that
    // empties it.
    QString texto = QStringLiteral("x");
    QStringList lista{QStringLiteral("x")};
    TMDServiciosWebExt::ObtenerDatosEnvio_UPS_REST(QString(), 1234, objeto);
    TMDServiciosWebExt::ObtenerDatosEtiqueta_UPS_REST(QString(), 1234, objeto);
    TMDServiciosWebExt::ObtenerDatosEnvioSEUR_REST(QString(), 1234, objeto);
    TMDServiciosWebExt::ObtenerDatosEnvioDHLParcel(QString(), 1234, objeto);
    TMDServiciosWebExt::ObtenerDatosEnvioLOGISTICA(QString(), QString(), objeto, 1234, QString());
    EXPECT_EQ(objeto, (QJsonObject{{QStringLiteral("a"), 1}}));
    TMDServiciosWebExt::ObtenerDatosEnvioNACEX(QString(), 1234, lista, 0);
    TMDServiciosWebExt::ObtenerDatosEnvioLANGARRI(QString(), QString(), lista, 0, 1234, QString());
    EXPECT_EQ(lista, QStringList{QStringLiteral("x")});
    TMDServiciosWebExt::ObtenerDatosEnvioMRW(QString(), 1234, texto);
    TMDServiciosWebExt::ObtenerDatosEnvioTOURLINE(QString(), 1234, texto, 0);
    TMDServiciosWebExt::ObtenerDatosEnvioXPO(QString(), QString(), texto, 1234, QString());
    TMDServiciosWebExt::ObtenerDatosEnvioDACHSER(QString(), 1234, texto);
    TMDServiciosWebExt::ObtenerDatosEnvioARGITRANSRDA(QString(), 1234, texto);
    EXPECT_EQ(texto, QStringLiteral("x"));
    // Unlike the hooks above, these empty the text they are given, so it is filled again before
    // each call. Both have the same signature, which lets one loop call them through pointers.
    for (auto* rutina : {&TMDServiciosWebExt::ObtenerDatosEnvioASM, &TMDServiciosWebExt::ObtenerDatosEnvioSENDING}) {
        texto = QStringLiteral("x");
        rutina(QString(), QString(), texto, 1234);
        EXPECT_EQ(texto, QString());
    }
    texto = QStringLiteral("x");
    TMDServiciosWebExt::ObtenerDatosEnvioSEUR(QString(), QString(), texto, 1234, QString());
    EXPECT_EQ(texto, QString());
    texto = QStringLiteral("x");
    TMDServiciosWebExt::ObtenerListaBultosMRW(1234, texto);
    EXPECT_EQ(texto, QString());
    texto = QStringLiteral("x");
    TMDServiciosWebExt::ObtenerNotificacionesMRW(QStringLiteral("1"), QStringLiteral("1"), texto, QString(), QString());
    EXPECT_EQ(texto, QString());
    // UPS's builders hand over to their hooks: the request stays as given.
    for (const char* n : {"ObtenerDatosEnvio_UPS_REST", "ObtenerDatosEtiqueta_UPS_REST"}) {
        // Naming the hook makes the builder pass the request to it. The default hook adds nothing,
        // so an empty request proves that the builder did not fill it as well.
        TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":%1:").arg(QLatin1String(n));
        QJsonObject peticion;
        if (QLatin1String(n) == QLatin1String("ObtenerDatosEnvio_UPS_REST"))
            TMDServiciosWebUPS::ObtenerDatosEnvio_UPS_REST(QString(), 1234, peticion);
        else
            TMDServiciosWebUPS::ObtenerDatosEtiqueta_UPS_REST(QString(), 1234, peticion);
        EXPECT_TRUE(peticion.isEmpty()) << n;
    }
    // The list is static and would reach later tests. Once it is empty the same builder fills the
    // request itself, which shows that the empty results above came from the redirection.
    TMDServiciosWeb::RutinasRedefinidas.clear();
    QJsonObject peticion;
    TMDServiciosWebUPS::ObtenerDatosEnvio_UPS_REST(QString(), 1234, peticion);
    EXPECT_TRUE(peticion.contains(QStringLiteral("ShipmentRequest")));
}

} // namespace upsTest
