// SEUR over SOAP and over REST against a loopback server that records every
// request and replays the services' answers: the ISO-8859-1 envelopes and
// their escaped CDATA documents, pick-ups and labels stored, refusals,
// cancellations (the access word kept encrypted), the service list, the
// form-encoded token, the shipment JSON, several labels all kept, and the
// failures of the exchange.
#include "tests/shipping/EnviosFixture.h"

#include "shipping/carriers/TransportistaSEUR.h"
#include "shipping/carriers/TransportistaSEURREST.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QBuffer>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QUrlQuery>
#include <QXmlStreamReader>

namespace seurTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Wraps a reply in a SOAP envelope. The body is joined in as raw bytes, so callers pass finished
// markup in UTF-8 and escape whatever must arrive as text.
QByteArray Sobre(const QByteArray& Cuerpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
           + Cuerpo + "</soapenv:Body></soapenv:Envelope>";
}

// Turns a document into character data, so "<ERROR>" travels as "&lt;ERROR&gt;" and the client's
// parser hands it over as one string instead of as child elements.
QByteArray Escapado(const QByteArray& Texto)
{
    return QString::fromUtf8(Texto).toHtmlEscaped().toUtf8();
}

// Draws one line of text on a PDF page in memory, so that a printed label can later be told apart
// by the text extracted from it.
QByteArray PdfConTexto(const QString& Texto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block makes the painter and then the writer go out of scope, in that order,
        // which finishes the PDF before the bytes are returned.
        QPdfWriter w(&buffer);
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        p.drawText(QPointF(500, 1000), Texto);
    }
    return bytes;
}

// The text of a parameter of a SOAP request, as the service reads it.
QString ParametroSOAP(const TPeticionHTTPPrueba& P, const QString& Nombre)
{
    // Reading through the XML parser undoes both the declared encoding and the CDATA, so tests
    // compare the decoded value. A missing parameter gives a marker that differs from a present
    // but empty one.
    QXmlStreamReader x(P.Cuerpo);
    // The loop also ends on malformed XML, because the reader counts an error as the end; the
    // marker is then returned.
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre)
            return x.readElementText();
    return QStringLiteral("<ausente>");
}

// The text of an element of a document.
QString Elemento(const QString& Xml, const QString& Nombre)
{
    // Works on an already decoded document, usually one taken out of a SOAP parameter. The first
    // element of that name wins, wherever it is nested.
    QXmlStreamReader x(Xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre)
            return x.readElementText();
    return QStringLiteral("<ausente>");
}

int Cuenta(const QString& Texto, const QString& Trozo)
{
    return int(Texto.count(Trozo));
}

// Fixture for both carriers. A test configures carrier 5 with Soap or Rest, gives note 1234 its
// parameters, picks the server's behaviour in modo, and runs Generar or Eliminar. It then checks
// the result text, the recorded requests and the stored row.
class SEURTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it must be checked
        // here before the server is started and the database touched.
        if (IsSkipped())
            return;
        // The server has to exist before Soap, which asks it for its base address. The callback
        // reads modo at each request, so a test may change it between two calls.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('33', 'Francia', 'FR')");
        // This data ends up in the sender's side of the requests. The contact is exactly at the
        // 40-character limit, which the pick-up test relies on.
        Paragene(QStringLiteral("RazonSocial = 'Fornwix SA', Direccion = 'C/ Fábrica 3', CodigoPostal = '08001', "
                                "Poblacion = 'Barcelona', Provincia = 'Barcelona', Telefono = '930', CIF = 'A08', "
                                "DirecCorreoElectronico = 'envios@fornwix.es', PersonaContacto = '")
                 + contacto40 + u'\'');
        Sql("UPDATE CLIENTE SET RazonSocial = 'Muñoz Hermanos SA', PersonaContacto = ?, "
            "Telefono = '910 000 000/600000', DirecCorreoElectronico = 'ana-m@cliente.es;otro@x.es' "
            "WHERE Codigo = 70",
            {QString(40, u'c')});
        // Three packages and 10 kg give three label entries over SOAP and 10/3 kg per parcel over
        // REST; "Debidos" travels as "D" in both.
        Sql("UPDATE ALBARAN SET TipoPortes = 'Debidos', NumeroBultos = 3, PesoBruto = 10 WHERE NumeroAlbaran = 1234");
        Soap(QStringLiteral("TipoRecogida=Puntual\r\n"));
        Parametros(kParametrosSOAP);
    }
    // Configures carrier 5 for SOAP, with one path per service. The user name holds markup
    // characters to exercise the escaping. Extra is appended to the same section, so it must
    // consist of whole lines ending in CRLF.
    void Soap(const QString& Extra)
    {
        const QString b = servidor->Base();
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=SEUR\r\nUsuario=u<1>&\r\n"
                                        "ClaveAcceso=pw-seur\r\nClaveAnulacion=ANULAR1234\r\nURLRecogida=")
                             + b + QStringLiteral("/recogida\r\nURL=") + b + QStringLiteral("/etiquetas\r\nURLConsultas=")
                             + b + QStringLiteral("/consultas\r\nImpresora=Etiquetas\r\n") + Extra);
    }
    // Configures carrier 5 for REST. The password and the client secret contain "&" and "=", which
    // survive the token form only if they are percent-encoded.
    void Rest(const QString& Extra = QString())
    {
        const QString b = servidor->Base();
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=SEUR_REST\r\nUsuario=usr\r\n"
                                        "ClaveAcceso=a&b=c\r\ngrant_type=password\r\nClientId=cli\r\n"
                                        "ClientSecret=s3cr=t\r\nURLAutenticacion=")
                             + b + QStringLiteral("/token\r\nURLEnvios=") + b + QStringLiteral("/envios\r\nURLEtiquetas=")
                             + b + QStringLiteral("/etiquetas\r\nURLCancelarEnvios=") + b
                             + QStringLiteral("/cancelar\r\nURLConsultas=") + b
                             + QStringLiteral("/consultas\r\nTipoEtiqueta=PDF\r\nImpresora=Etiquetas\r\n") + Extra);
        // The note's SOAP parameters are replaced too, so a test that wants other ones must call
        // Parametros after Rest, not before.
        Parametros(QStringLiteral("TipoServicio=31\r\nCodigoProducto=2\r\nCCCNacional=N-1\r\nCCCInternacional=I-1\r\n"));
    }
    // Replaces the whole parameter text of the note; keys left out of P are gone, not kept from
    // the previous call.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // Chooses the reply in a fixed order: first the failures that hit every request, then the REST
    // paths, then the SOAP operations by a word in their body. Whatever is left counts as a
    // printing request.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml";
        // The reply is marked as held back instead of being filled in, and the client is expected
        // to end such an exchange with an error.
        if (modo == "lento") {
            r.Retener = true;
            return r;
        }
        // A gateway's page, cut off before its closing tags: neither XML nor JSON, so the client
        // cannot take its message from a parsed document.
        if (modo == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        const QByteArray ruta = P.Ruta;
        // The recorded path includes the query string, hence the comparison by prefix here and
        // below.
        if (ruta.startsWith("/token")) {
            r.Tipo = "application/json";
            if (modo == "token") {
                r.Codigo = 401;
                r.Cuerpo = R"({"error":"invalid_grant","error_description":"Bad credentials"})";
            } else {
                r.Cuerpo = R"({"access_token":"TK-99","token_type":"bearer"})";
            }
            return r;
        }
        if (ruta.startsWith("/envios")) {
            r.Tipo = "application/json";
            // The refusal carries two errors, and the tests expect the text of the second, "CP
            // incorrecto". The variant without an "errors" list is expected to be reported with
            // its whole body.
            if (modo == "rechazo") {
                r.Codigo = 400;
                r.Cuerpo = R"({"errors":[{"detail":"primero"},{"detail":"CP incorrecto"}]})";
            } else if (modo == "rechazoSinErrores") {
                r.Codigo = 409;
                r.Cuerpo = R"({"message":"duplicado"})";
            } else {
                r.Codigo = 201;
                r.Cuerpo = R"({"data":{"shipmentCode":"S-500","ecbs":["E1","E2"]}})";
            }
            return r;
        }
        // The question mark matters: the SOAP printing service is configured on the same path, and
        // without it those calls would receive this JSON.
        if (ruta.startsWith("/etiquetas?")) {
            r.Tipo = "application/json";
            if (modo == "sinEtiqueta") {
                r.Codigo = 404;
                r.Cuerpo = R"({"errors":[{"detail":"Etiqueta no disponible"}]})";
                return r;
            }
            // Base64 has no quotes or backslashes, so the labels can be joined into the JSON text
            // without escaping.
            r.Cuerpo = "{\"data\":[{\"pdf\":\"" + pdf1.toBase64() + "\"},{\"pdf\":\"" + pdf2.toBase64() + "\"}]}";
            return r;
        }
        if (ruta.startsWith("/cancelar")) {
            r.Tipo = "application/json";
            r.Codigo = modo == "rechazo" ? 400 : 200;
            r.Cuerpo = modo == "rechazo" ? R"({"errors":[{"detail":"Ya entregada"}]})" : R"({"data":{}})";
            return r;
        }
        // Booking and cancelling a pick-up share one address, so only the operation name in the
        // body separates them. Refusal and success differ in their text alone, not in the status
        // code.
        if (P.Cuerpo.contains("anularRecogida")) {
            r.Cuerpo = Sobre(QByteArray("<ns:anularRecogidaResponse xmlns:ns=\"urn:r\"><ns:out>")
                             + (modo == "rechazo" ? "Recogida no encontrada" : "Recogida anulada con éxito")
                             + "</ns:out></ns:anularRecogidaResponse>");
            return r;
        }
        if (P.Cuerpo.contains("crearRecogida")) {
            // Both answers are documents that travel escaped inside the result element. Two
            // locators are sent to show that both are stored, one per line.
            const QByteArray dentro =
                modo == "errorRecogida"
                    ? "<ERROR><CODIGO>12</CODIGO><DESCRIPCION>Datos de recogida incorrectos</DESCRIPCION></ERROR>"
                    : "<RECOGIDA><NUM_RECOGIDA>R77</NUM_RECOGIDA><LOCALIZADOR>L1</LOCALIZADOR>"
                      "<LOCALIZADOR>L2</LOCALIZADOR></RECOGIDA>";
            r.Cuerpo = Sobre("<ns:crearRecogidaResponse xmlns:ns=\"urn:r\"><ns:out>" + Escapado(dentro)
                             + "</ns:out></ns:crearRecogidaResponse>");
            return r;
        }
        if (P.Cuerpo.contains("infoServicio")) {
            // Each row has two unnamed cells, code and description, which the client joins into a
            // line such as "31-SEUR 24".
            r.Cuerpo = Sobre("<ns:infoServicioResponse xmlns:ns=\"urn:c\"><ns:out>"
                             "<fila><s>31</s><s>SEUR 24</s></fila><fila><s>77</s><s>Clásico</s></fila>"
                             "</ns:out></ns:infoServicioResponse>");
            return r;
        }
        // The printing service.
        const QByteArray mensaje = modo == "errorEtiqueta" ? "ERROR: CCC no autorizado" : "OK";
        // The answer holds a PDF and a printer-language trace at once, so the client must choose
        // by the label type it asked for. Of the two label codes only ECB1 is expected to be
        // stored.
        r.Cuerpo = Sobre("<ns:impresionResponse xmlns:ns=\"urn:e\"><ns:out><ECB><string>ECB1</string>"
                         "<string>ECB2</string></ECB><mensaje>"
                         + mensaje + "</mensaje><PDF>" + pdf1.toBase64() + "</PDF><traza>" + Escapado(traza.toUtf8())
                         + "</traza></ns:out></ns:impresionResponse>");
        return r;
    }
    // Runs the creation for note 1234 and returns the message: empty on success, otherwise
    // starting with "Error:" when nothing was booked or "Advertencia:" when the shipment stands
    // but its label failed.
    QString Generar()
    {
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, 0, r, QString(), 0);
        return r;
    }
    // Cancels by the identifier stored on the note: the pick-up number for SOAP, the shipment code
    // for REST.
    QString Eliminar(const QString& Id)
    {
        QString r;
        TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, Id);
        return r;
    }
    // Joins the three shipment columns with "|". A note without a shipment therefore reads "||",
    // which is how the tests assert that nothing was stored.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    // Sorting by name keeps the order stable when a shipment has several labels, whose names start
    // with their index.
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234' ORDER BY Nombre", 3);
    }
    // Checks the PDF's structure with qpdf and its text with pdftotext, so both programs must be
    // installed. A failed ASSERT leaves only this function, and the calling test goes on.
    static void ComprobarPdf(const QByteArray& Bytes, const QString& Ruta, const char* Texto)
    {
        {
            // The file is closed at the end of this block, so its content is on disk before
            // another process opens it.
            QFile f(Ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Bytes);
        }
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Ruta});
        ASSERT_TRUE(qpdf.waitForFinished(30000));
        EXPECT_EQ(qpdf.exitCode(), 0);
        QProcess texto;
        // The "-" sends the extracted text to standard output, where the next check reads it.
        texto.start(QStringLiteral("pdftotext"), {Ruta, QStringLiteral("-")});
        ASSERT_TRUE(texto.waitForFinished(30000));
        EXPECT_TRUE(texto.readAllStandardOutput().contains(Texto));
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    // Behaviour asked of the server; empty means that everything is accepted. A word that a reply
    // does not look for leaves that reply at its normal answer.
    QByteArray modo;
    // The "&" in the goods description must be escaped inside the pick-up document, or that
    // document would not parse.
    const QString kParametrosSOAP = QStringLiteral("TipoServicio=31\r\nProducto=2\r\nTipoEtiqueta=PDF\r\n"
                                                   "CodigoCliente=777\r\nCCCServicio=12\r\nCI=555\r\n"
                                                   "Mercancia=Piezas & tornillos\r\nInvoker=fw\r\n");
    // 35 letters plus the 5 of the surname make 40 characters but 41 bytes in UTF-8, so a limit
    // counted in bytes would give a different split.
    const QString contacto40 = QString(35, u'e') + QStringLiteral("Pérez");
    // Different texts in the two PDFs show which label reached the printer, not merely that one
    // did.
    QByteArray pdf1 = PdfConTexto(QStringLiteral("ECB1")), pdf2 = PdfConTexto(QStringLiteral("ECB2"));
    // The "ñ" and the bare line feed show the conversion to the printer's bytes: Latin-1 and CRLF
    // at the end of each line.
    QString traza = QStringLiteral("^XA^FDAño^FS\n^XZ");
};

TEST_F(SEURTest, APickUpIsBookedInLatin1WithEscapedDocumentsAndItsLabelStored)
{
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // Stops the test here if the count is wrong, since the checks below index both requests:
    // pick-up first, label second.
    ASSERT_EQ(p.size(), 2);
    // The envelopes go in ISO-8859-1: "ñ" is the byte F1.
    for (const TPeticionHTTPPrueba& q : p) {
        EXPECT_TRUE(q.Cabecera("Content-Type").contains("ISO-8859-1"));
        // Searches the raw bytes, because a parsed value would look the same in either encoding.
        // The hex escape ends at the "o", which is not a hex digit.
        EXPECT_TRUE(q.Cuerpo.contains("Mu\xF1oz Hermanos SA"));
        EXPECT_FALSE(q.Cuerpo.contains("Mu\xC3\xB1oz"));
        const QString sobre = carpeta.filePath(QStringLiteral("sobre.xml"));
        QFile f(sobre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(q.Cuerpo);
        // Closing flushes the envelope to disk before xmllint, a separate process, reads it.
        f.close();
        QProcess xmllint;
        // With no output and no network access, the exit code alone tells whether the envelope is
        // well-formed in its declared encoding.
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), sobre});
        ASSERT_TRUE(xmllint.waitForFinished(30000));
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    }
    // The pick-up document: a well-formed document inside its CDATA, the
    // values that come from the settings escaped.
    const QString recogida = ParametroSOAP(p[0], QStringLiteral("in0"));
    EXPECT_TRUE(recogida.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><recogida><usuario>")));
    // Two layers are undone here: the CDATA of the envelope, then the escaping inside the
    // document. The original value comes back only if the inner layer was escaped.
    EXPECT_EQ(Elemento(recogida, QStringLiteral("usuario")), QStringLiteral("u<1>&"));
    EXPECT_EQ(Elemento(recogida, QStringLiteral("password")), QStringLiteral("pw-seur"));
    EXPECT_EQ(Elemento(recogida, QStringLiteral("mercancia")), QStringLiteral("Piezas & tornillos"));
    EXPECT_TRUE(recogida.contains(QLatin1String("</razonSocial> <nombreEmpresa>Fornwix SA</nombreEmpresa>")));
    // Contacts of 40 characters go whole with "." as surname; a longer one
    // (45) is split at 40.
    EXPECT_EQ(Elemento(recogida, QStringLiteral("nombreContactoOrdenante")), contacto40);
    EXPECT_EQ(Elemento(recogida, QStringLiteral("apellidosContactoOrdenante")), QStringLiteral("."));
    EXPECT_EQ(Elemento(recogida, QStringLiteral("apellidosContactoOrigen")), QStringLiteral("."));
    // Called directly because the note's contacts stop at 40: the first 40 characters fill the
    // name and the remaining "Pérez" becomes the surname.
    EXPECT_EQ(TMDServiciosWebSEUR::ElementosContacto("n", "a", QString(40, u'x') + QStringLiteral("Pérez")),
              QStringLiteral("<n>") + QString(40, u'x') + QStringLiteral("</n><a>Pérez</a>"));
    EXPECT_EQ(Elemento(recogida, QStringLiteral("nombreContactoDestino")), QString(40, u'c'));
    EXPECT_EQ(Elemento(recogida, QStringLiteral("apellidosContactoDestino")), QStringLiteral("."));
    EXPECT_EQ(Elemento(recogida, QStringLiteral("tipoPorte")), QStringLiteral("D"));
    // Joined, the three fields read "02", "06" and "2026", which also proves that day and month
    // are padded to two digits.
    EXPECT_EQ(Elemento(recogida, QStringLiteral("diaRecogida")) + Elemento(recogida, QStringLiteral("mesRecogida"))
                  + Elemento(recogida, QStringLiteral("anioRecogida")),
              QStringLiteral("02062026"));
    EXPECT_EQ(Elemento(recogida, QStringLiteral("numeroBultos")), QStringLiteral("3"));
    // Built from CodigoCliente and CCCServicio of the note's parameters, 777 and 12, with a hyphen
    // between them.
    EXPECT_EQ(Elemento(recogida, QStringLiteral("cccOrdenante")), QStringLiteral("777-12"));
    EXPECT_EQ(Elemento(recogida, QStringLiteral("numeroReferencia")), QStringLiteral("1234"));
    EXPECT_TRUE(recogida.endsWith(QLatin1String("<tipoRecogida>R</tipoRecogida></recogida>")));
    // The PDF label call: its parameters in order, then the label document.
    EXPECT_TRUE(p[1].Cuerpo.contains("impresionIntegracionPDFConECBWS"));
    EXPECT_EQ(ParametroSOAP(p[1], QStringLiteral("in1")), QStringLiteral("pw-seur"));
    EXPECT_EQ(ParametroSOAP(p[1], QStringLiteral("in3")), QStringLiteral("aa.xml"));
    EXPECT_EQ(ParametroSOAP(p[1], QStringLiteral("in5")), QStringLiteral("12"));
    EXPECT_EQ(ParametroSOAP(p[1], QStringLiteral("in6")), QStringLiteral("-1"));
    const QString etiqueta = ParametroSOAP(p[1], QStringLiteral("in2"));
    // One entry per package of the note, numbered from 1 after an underscore; the REST references
    // use a hyphen instead.
    EXPECT_EQ(Cuenta(etiqueta, QStringLiteral("<bulto>")), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(etiqueta.contains(QStringLiteral("<ref_bulto>1234_%1</ref_bulto>").arg(i)));
    EXPECT_EQ(Elemento(etiqueta, QStringLiteral("clavePortes")), QStringLiteral("D"));
    EXPECT_EQ(Elemento(etiqueta, QStringLiteral("total_kilos")), QStringLiteral("10"));
    // Compared on the raw body, because the end of the CDATA section is no longer visible once the
    // parameter has been parsed.
    EXPECT_TRUE(p[1].Cuerpo.contains("</exp>\r\n</root>]]></in2>"));
    // Stored: the pick-up number, its locators and the first label code.
    EXPECT_EQ(Fila(), QStringLiteral("R77|L1\r\nL2\r\nECB1\r\n|Correcta"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaSEUR|PDF|Etiqueta-R77"));
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(impresos[0].Impresora, QStringLiteral("Etiquetas"));
    ComprobarPdf(impresos[0].Contenido, carpeta.filePath(QStringLiteral("e.pdf")), "ECB1");
}

TEST_F(SEURTest, LabelsOnlyTakeTheFirstLabelCodeAndPrintThePrinterLanguageAsLines)
{
    const QString spool = carpeta.filePath(QStringLiteral("seur.raw"));
    // "Ruta" books no pick-up, so the label call is the only request and its code has to serve as
    // the identifier.
    Soap(QStringLiteral("TipoRecogida=Ruta\r\nCopias=1\r\n"));
    // Must follow Soap, which writes the printer setting this replaces. With "Archivo:" the output
    // goes to a file whose bytes can be compared.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, 'Impresora=Etiquetas', ?) WHERE Codigo = 5",
        {QStringLiteral("Impresora=Archivo:") + spool});
    Sql("UPDATE ALBARAN SET TipoPortes = 'Pagados', PesoBruto = 7.5 WHERE NumeroAlbaran = 1234");
    Parametros(QStringLiteral("TipoServicio=31\r\nTipoEtiqueta=ZPL\r\nModeloImpresora=Z1\r\nModeloEtiqueta=M2\r\n"
                              "CCCServicio=12\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].Cuerpo.contains("impresionIntegracionConECBWS"));
    // The parameter positions differ from the PDF call: here the label type is in2 and the
    // document in5, where the PDF call has the document in in2.
    EXPECT_EQ(ParametroSOAP(p[0], QStringLiteral("in2")), QStringLiteral("ZPL"));
    EXPECT_EQ(ParametroSOAP(p[0], QStringLiteral("in4")), QStringLiteral("M2"));
    const QString etiqueta = ParametroSOAP(p[0], QStringLiteral("in5"));
    // A weight with a decimal comma goes with a point; carriage paid is "F".
    EXPECT_EQ(Elemento(etiqueta, QStringLiteral("total_kilos")), QStringLiteral("7.5"));
    EXPECT_EQ(Elemento(etiqueta, QStringLiteral("clavePortes")), QStringLiteral("F"));
    EXPECT_EQ(Fila(), QStringLiteral("ECB1|ECB1\r\n|Correcta"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaSEUR|TXT|Etiqueta-ECB1"));
    // The trace reaches the file with "ñ" as the single byte F1, its bare line feed turned into
    // CRLF, and a CRLF added after the last line.
    EXPECT_EQ(Leer(spool), QByteArray("^XA^FDA\xF1o^FS\r\n^XZ\r\n"));
}

TEST_F(SEURTest, RefusalsStoreNothingButABookedPickUpStaysWithAWarning)
{
    modo = "errorRecogida";
    EXPECT_EQ(Generar(), QStringLiteral("Error: 12 - Datos de recogida incorrectos"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // Only the pick-up call was made: a refused booking ends the creation before a label is
    // requested.
    EXPECT_EQ(servidor->Peticiones().size(), 1);
    // The label refused after the pick-up was booked: it stays cancellable.
    modo = "errorEtiqueta";
    // The same note can be tried again because the refusal stored nothing. This time the booking
    // succeeds, and R77 with its locators stays although no label code follows.
    const QString r = Generar();
    EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia: ERROR: CCC no autorizado"))) << r.toStdString();
    EXPECT_EQ(Fila(), QStringLiteral("R77|L1\r\nL2\r\n|Correcta"));
    // Without a pick-up the label's refusal is the error; nothing stored.
    TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("R77"));
    Soap(QStringLiteral("TipoRecogida=Ruta\r\n"));
    Parametros(QStringLiteral("TipoEtiqueta=PDF\r\nCCCServicio=12\r\n"));
    // The service's own text already starts with "ERROR:", so the message shows both that and the
    // prefix added here.
    EXPECT_EQ(Generar(), QStringLiteral("Error: ERROR: CCC no autorizado"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // A service suffix that is not a number is told before anything is sent.
    servidor->OlvidarPeticiones();
    Parametros(QStringLiteral("TipoEtiqueta=PDF\r\nCCCServicio=1a\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: El valor de CCCServicio (1a) no es un número entero."));
    // No packages: the pick-up is not asked.
    Soap(QStringLiteral("TipoRecogida=Puntual\r\n"));
    Parametros(QStringLiteral("TipoEtiqueta=PDF\r\nCCCServicio=1\r\n"));
    Sql("UPDATE ALBARAN SET NumeroBultos = 0, PesoBruto = 0 WHERE NumeroAlbaran = 1234");
    EXPECT_EQ(Generar(), QStringLiteral("Error: No se ha especificado la cantidad de Bultos."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    EXPECT_TRUE(impresos.isEmpty());
}

TEST_F(SEURTest, CancellationUsesTheStoredAccessWordOrResetsHereWithAWarning)
{
    // Saves the text the fixture wrote through the program's own routine, which encrypts the
    // access word. It is then read back to check the column and the text shown to the user.
    ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(
        5, Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString()));
    const QString guardada = Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString();
    EXPECT_FALSE(guardada.contains(QLatin1String("ANULAR1234")));
    EXPECT_FALSE(TMDServiciosWeb::ConfiguracionMostrada(guardada).contains(QLatin1String("ANULAR1234")));
    EXPECT_EQ(Generar(), QString());
    servidor->OlvidarPeticiones();
    modo = "rechazo";
    // The service's text is compared whole, including the CRLF appended to it. The row checked
    // next must be untouched, so the cancellation can be retried.
    EXPECT_EQ(Eliminar(QStringLiteral("R77")), QStringLiteral("Error: Recogida no encontrada\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("R77|L1\r\nL2\r\nECB1\r\n|Correcta"));
    modo.clear();
    EXPECT_EQ(Eliminar(QStringLiteral("R77")), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // The refused attempt and the accepted one; the requests of the creation were forgotten above.
    // The checks below look at the second.
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[1].Cabecera("Content-Type").contains("ISO-8859-1"));
    // Empty but present: ParametroSOAP would return its marker if the element were missing.
    EXPECT_EQ(ParametroSOAP(p[1], QStringLiteral("in0")), QString());
    EXPECT_EQ(ParametroSOAP(p[1], QStringLiteral("in1")), QStringLiteral("R77"));
    // The word arrives in clear, so it was decrypted from the saved configuration; the service
    // gets it twice, in in2 and in3.
    EXPECT_EQ(ParametroSOAP(p[1], QStringLiteral("in2")), QStringLiteral("ANULAR1234"));
    EXPECT_EQ(ParametroSOAP(p[1], QStringLiteral("in3")), QStringLiteral("ANULAR1234"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
    // No access word configured: nothing is sent, nothing changes.
    Parametros(kParametrosSOAP);
    EXPECT_EQ(Generar(), QString());
    // Renaming the key makes the access word absent while the rest of the configuration stays as
    // it was.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, 'ClaveAnulacion', 'Otra') WHERE Codigo = 5");
    servidor->OlvidarPeticiones();
    const QString sinClave = Eliminar(QStringLiteral("R77"));
    EXPECT_TRUE(sinClave.startsWith(QStringLiteral("Error: Falta la clave de anulación"))) << sinClave.toStdString();
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    EXPECT_TRUE(Fila().endsWith(QLatin1String("|Correcta")));
    // The configuration changed to labels only: reset here, SEUR not told.
    Soap(QStringLiteral("TipoRecogida=Ruta\r\n"));
    // The note still holds the pick-up from before, but this configuration has no pick-up service
    // to call. The text is matched exactly, with no space after "Advertencia:", unlike the label
    // warnings.
    EXPECT_EQ(Eliminar(QStringLiteral("R77")),
              QStringLiteral("Advertencia:Expedición eliminada correctamente de la Base de Datos. Recuerde en "
                             "llamar por teléfono a SEUR para confirmar la eliminación."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    EXPECT_EQ(Fila(), QStringLiteral("||"));
}

TEST_F(SEURTest, TheServiceListIsOneLinePerRow)
{
    QString r;
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QStringLiteral("31-SEUR 24\r\n77-Clásico\r\n"));
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].Ruta.startsWith("/consultas"));
    // The credentials sit in in2 and in3 here, whereas the label call has the password in in1.
    EXPECT_EQ(ParametroSOAP(p[0], QStringLiteral("in2")), QStringLiteral("u<1>&"));
    EXPECT_EQ(ParametroSOAP(p[0], QStringLiteral("in3")), QStringLiteral("pw-seur"));
}

TEST_F(SEURTest, TheLogsKeepBothCallsWithoutThePassword)
{
    Soap(QStringLiteral("TipoRecogida=Puntual\r\nLogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QStringList logs = ArchivosLog();
    // Two calls with two files each. The filters below find one "Envio" file per call, and the
    // loop then searches all four for the password.
    ASSERT_EQ(logs.size(), 4);
    EXPECT_EQ(logs.filter(QStringLiteral("SEUR_Envio_GenerarExpedicion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("SEUR_Envio_GenerarEtiqueta_1234_")).size(), 1);
    for (const QString& l : logs)
        EXPECT_FALSE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l)).contains("pw-seur"))
            << l.toStdString();
}

TEST_F(SEURTest, RestTokenIsFormEncodedAndTheShipmentAndAllItsLabelsAreStored)
{
    Rest();
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // Token, shipment and labels, in that order; the token from the first reply authorises the
    // other two.
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].Cabecera("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // QUrlQuery splits the form at "&" before decoding, so an unencoded password would come back
    // cut to "a".
    const QUrlQuery formulario(QString::fromLatin1(p[0].Cuerpo));
    EXPECT_EQ(formulario.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), QStringLiteral("a&b=c"));
    EXPECT_EQ(formulario.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), QStringLiteral("s3cr=t"));
    EXPECT_EQ(formulario.queryItemValue(QStringLiteral("username")), QStringLiteral("usr"));
    EXPECT_EQ(formulario.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("password"));
    EXPECT_EQ(p[1].Cabecera("Authorization"), QByteArray("Bearer TK-99"));
    const QJsonObject envio = QJsonDocument::fromJson(p[1].Cuerpo).object();
    EXPECT_EQ(envio.value(QStringLiteral("serviceCode")).toString(), QStringLiteral("31"));
    EXPECT_EQ(envio.value(QStringLiteral("productCode")).toString(), QStringLiteral("2"));
    EXPECT_EQ(envio.value(QStringLiteral("ref")).toString(), QStringLiteral("1234"));
    EXPECT_EQ(envio.value(QStringLiteral("paymentType")).toString(), QStringLiteral("D"));
    EXPECT_FALSE(envio.contains(QStringLiteral("incoterms")));
    const QJsonObject emisor = envio.value(QStringLiteral("sender")).toObject();
    EXPECT_EQ(emisor.value(QStringLiteral("ccc")).toString(), QStringLiteral("N-1"));
    EXPECT_EQ(emisor.value(QStringLiteral("address")).toObject().value(QStringLiteral("country")).toString(),
              QStringLiteral("ES"));
    const QJsonObject receptor = envio.value(QStringLiteral("receiver")).toObject();
    EXPECT_EQ(receptor.value(QStringLiteral("name")).toString(), QStringLiteral("Muñoz Hermanos SA"));
    EXPECT_EQ(receptor.value(QStringLiteral("phone")).toString(), QStringLiteral("910000000"));
    EXPECT_EQ(receptor.value(QStringLiteral("email")).toString(), QStringLiteral("ana-m@cliente.es"));
    const QJsonArray bultos = envio.value(QStringLiteral("parcels")).toArray();
    ASSERT_EQ(bultos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject b = bultos[i].toObject();
        // 10 kg over 3 parcels has no exact binary value, hence the tolerance.
        EXPECT_NEAR(b.value(QStringLiteral("weight")).toDouble(), 10.0 / 3, 1e-9);
        EXPECT_TRUE(b.value(QStringLiteral("width")).isDouble());
        EXPECT_EQ(b.value(QStringLiteral("packReference")).toString(), QStringLiteral("1234-%1").arg(i + 1));
    }
    EXPECT_EQ(p[2].Metodo, QByteArray("GET"));
    // The whole query is compared, so the order of its arguments matters as well; the code is the
    // one returned by the shipment call.
    EXPECT_EQ(p[2].Ruta, QByteArray("/etiquetas?code=S-500&type=PDF&entity=EXPEDITIONS&templateType=NORMAL"
                                     "&outputType=LABEL&qr=FALSE"));
    EXPECT_EQ(p[2].Cabecera("Authorization"), QByteArray("Bearer TK-99"));
    // Two labels: both kept, numbered, both printed.
    EXPECT_EQ(Fila(), QStringLiteral("S-500|E1,E2|Correcta"));
    // The index goes at the end of the object's identifier and at the start of its name. Both
    // labels thus have distinct keys, and sorting by name follows the order of the reply.
    EXPECT_EQ(Etiquetas(),
              QStringLiteral("EtiquetaSEUR0|PDF|0Etiqueta-S-500\nEtiquetaSEUR1|PDF|1Etiqueta-S-500"));
    ASSERT_EQ(impresos.size(), 2);
    ComprobarPdf(impresos[1].Contenido, carpeta.filePath(QStringLiteral("e2.pdf")), "ECB2");
    // Cancelled by its code, the note reset.
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(QStringLiteral("S-500")), QString());
    const QList<TPeticionHTTPPrueba> c = servidor->Peticiones();
    // A cancellation asks for a token of its own first, so the cancel request is the second one.
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[1].Metodo, QByteArray("POST"));
    EXPECT_EQ(QJsonDocument::fromJson(c[1].Cuerpo).object(),
              (QJsonObject{{QStringLiteral("codes"), QJsonArray{QStringLiteral("S-500")}}}));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(SEURTest, RestShipmentFollowsCarriageWeightAndDestination)
{
    Rest();
    // Country 33 is the one the fixture registered as "FR". Zero weight and "Pagados" are the
    // values the checks below expect to see replaced.
    Sql("UPDATE ALBARAN SET TipoPortes = 'Pagados', PesoBruto = 0, NumeroBultos = 2, CodigoPais = '33' "
        "WHERE NumeroAlbaran = 1234");
    // The parameters contradict the note on carriage, and they win: "Debidos" gives "D" although
    // the note says "Pagados".
    Parametros(QStringLiteral("TipoPortes=Debidos\r\nIncoterms=DAP\r\nCCCNacional=N-1\r\nCCCInternacional=I-1\r\n"));
    QJsonObject j;
    // Builds the request straight into j without sending it, so the server plays no part in this
    // test.
    TMDServiciosWebSEURREST::ObtenerDatosEnvioSEUR_REST(
        Valor("SELECT CfgEtiquetaServicioWeb FROM ALBARAN WHERE NumeroAlbaran = 1234").toString(), 1234, j);
    EXPECT_FALSE(j.contains(QStringLiteral("serviceCode")));
    EXPECT_EQ(j.value(QStringLiteral("paymentType")).toString(), QStringLiteral("D"));
    EXPECT_EQ(j.value(QStringLiteral("incoterms")).toString(), QStringLiteral("DAP"));
    // A destination outside the country selects CCCInternacional instead of CCCNacional.
    EXPECT_EQ(j.value(QStringLiteral("sender")).toObject().value(QStringLiteral("ccc")).toString(), QStringLiteral("I-1"));
    EXPECT_EQ(j.value(QStringLiteral("receiver")).toObject().value(QStringLiteral("address")).toObject().value(
                  QStringLiteral("country")).toString(),
              QStringLiteral("FR"));
    const QJsonArray bultos = j.value(QStringLiteral("parcels")).toArray();
    ASSERT_EQ(bultos.size(), 2);
    // With no gross weight on the note, each parcel is declared as 1 kg rather than 0.
    EXPECT_EQ(bultos[1].toObject().value(QStringLiteral("weight")).toDouble(), 1.0);
    // A fresh object for each case, so that values of the previous one cannot satisfy the checks.
    j = QJsonObject();
    TMDServiciosWebSEURREST::ObtenerDatosEnvioSEUR_REST(QStringLiteral("TipoPortes=Pagados\r\n"), 1234, j);
    // Prepaid carriage is "P" over REST, while the SOAP label uses "F".
    EXPECT_EQ(j.value(QStringLiteral("paymentType")).toString(), QStringLiteral("P"));
    // The hook, when redefined, fills the request instead (nothing by default).
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioSEUR_REST:");
    j = QJsonObject();
    TMDServiciosWebSEURREST::ObtenerDatosEnvioSEUR_REST(QString(), 1234, j);
    EXPECT_TRUE(j.isEmpty());
    // The names are delimited by colons, and this assignment replaces the former list, so only the
    // SOAP builder is redefined for the last check.
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioSEUR:");
    EXPECT_EQ(TMDServiciosWebSEUR::ObtenerDatosEnvioSEUR(QString(), QString(), 1234, QString()), QString());
}

TEST_F(SEURTest, RestRefusalsAreErrorsAndALabelFailureAfterTheShipmentIsAWarning)
{
    Rest();
    struct TCaso {
        const char* Modo;
        QString Resultado;
        // How far the exchange got: one request when the token is refused, two when the shipment
        // is. The labels are not asked for in either case.
        int Peticiones;
    };
    const TCaso casos[] = {{"token", QStringLiteral("Error: 401 - Bad credentials"), 1},
                           {"rechazo", QStringLiteral("Error: 400 - CP incorrecto"), 2},
                           {"rechazoSinErrores", QStringLiteral("Error: 409 - {\"message\":\"duplicado\"}"), 2}};
    for (const TCaso& c : casos) {
        servidor->OlvidarPeticiones();
        modo = c.Modo;
        EXPECT_EQ(Generar(), c.Resultado) << c.Modo;
        EXPECT_EQ(servidor->Peticiones().size(), c.Peticiones) << c.Modo;
        EXPECT_EQ(Fila(), QStringLiteral("||")) << c.Modo;
    }
    modo = "sinEtiqueta";
    // The shipment already exists at the carrier when its labels fail, so its code must be kept on
    // the note or it could not be cancelled.
    EXPECT_EQ(Generar(), QStringLiteral("Advertencia: 404 - Etiqueta no disponible\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("S-500|E1,E2|Correcta"));
    // A refused token or cancellation changes nothing.
    for (const char* m : {"token", "rechazo"}) {
        modo = m;
        // The prefix covers both statuses: 401 for the refused token and 400 for the refused
        // cancellation.
        EXPECT_TRUE(Eliminar(QStringLiteral("S-500")).startsWith(QLatin1String("Error: 40"))) << m;
        EXPECT_EQ(Fila(), QStringLiteral("S-500|E1,E2|Correcta")) << m;
    }
}

TEST_F(SEURTest, RestLogsKeepNeitherThePasswordNorTheToken)
{
    Rest(QStringLiteral("LogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QStringList logs = ArchivosLog();
    ASSERT_EQ(logs.size(), 2);
    EXPECT_TRUE(logs[0].startsWith(QLatin1String("SEUR_Envio_GenerarExpedicion_1234_")));
    EXPECT_TRUE(logs[0].endsWith(QLatin1String(".json")));
    for (const QString& l : logs) {
        const QByteArray texto = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l));
        // Looking for "s3cr" alone also catches the secret in its percent-encoded form, where the
        // "=" would be written differently.
        EXPECT_FALSE(texto.contains("a&b=c") || texto.contains("TK-99") || texto.contains("s3cr")) << l.toStdString();
    }
}

TEST_F(SEURTest, TheRestCarrierIsCreatedAndCancelledByRestAndQueriedBySoap)
{
    Rest();
    EXPECT_EQ(Generar(), QString());
    QString r;
    // The query goes to the SOAP service even with this carrier, so the list below shows no token
    // request before it.
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QStringLiteral("31-SEUR 24\r\n77-Clásico\r\n"));
    EXPECT_EQ(Eliminar(QStringLiteral("S-500")), QString());
    QStringList rutas;
    for (const TPeticionHTTPPrueba& p : servidor->Peticiones())
        rutas << QString::fromLatin1(p.Ruta.left(p.Ruta.indexOf('?') < 0 ? p.Ruta.size() : p.Ruta.indexOf('?')));
    // Paths are compared without their query. The token is requested twice, once for the creation
    // and once for the cancellation, and is not carried over between operations.
    EXPECT_EQ(rutas.join(u' '),
              QStringLiteral("/token /envios /etiquetas /consultas /token /cancelar"));
}

TEST_F(SEURTest, EveryExchangeFailureIsAnErrorAndStoresNothing)
{
    struct TCaso {
        bool Rest;
        const char* Modo; // "" for a refused connection
    };
    // The same three failures for each protocol: a reply that is held back, a gateway error and a
    // refused connection.
    const TCaso casos[] = {{false, "lento"}, {false, "502"}, {false, ""}, {true, "lento"}, {true, "502"}, {true, ""}};
    for (const TCaso& c : casos) {
        if (c.Rest)
            Rest();
        else
            Soap(QStringLiteral("TipoRecogida=Puntual\r\n"));
        modo = c.Modo;
        // An empty modo would make the server accept everything, so the addresses are redirected
        // instead. Soap or Rest has just rewritten them, which keeps one case from affecting the
        // next.
        if (modo.isEmpty())
            Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, ?, ?) WHERE Codigo = 5",
                {servidor->Base() + u'/', fwtest::DireccionRechazada()});
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << c.Rest << c.Modo << " " << r.toStdString();
        EXPECT_EQ(Fila(), QStringLiteral("||")) << c.Rest << c.Modo;
    }
    // Checked once for all six cases: a failed exchange must not send anything to the printer.
    EXPECT_TRUE(impresos.isEmpty());
    // No address: said so, nothing sent.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=SEUR_REST\r\n"));
    // Only the provider is configured here, and the missing address is reported with the same
    // words as for the SOAP carrier below.
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=SEUR\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
}

} // namespace seurTest
