// SENDING against a loopback server that records every SOAP call and
// serves the PDF label at the address it answers: the shipment document
// field by field, the weight rounded half to even, the stored shipment and
// its label (PDF checked by qpdf, ZPL byte for byte in the raw spool),
// refusals, label downloads that must not be followed, cancellation and the
// failures of the exchange.
#include "tests/shipping/EnviosFixture.h"

#include "shipping/carriers/TransportistaSENDING.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QXmlStreamReader>

namespace sendingTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Draws one line of text on a PDF page held in memory and returns its bytes.
QByteArray PdfSENDING(const QString& Texto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, which completes the PDF in the
        // buffer; returning the bytes before that would give a truncated document.
        QPdfWriter w(&buffer);
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        p.drawText(QPointF(500, 1000), Texto);
    }
    return bytes;
}

// The answer of an operation: its text in the result element.
QByteArray RespuestaSENDING(const QByteArray& Operacion, const QString& Texto)
{
    // The text is escaped, so an "&" or "<" in a message or address stays text inside the result
    // element instead of breaking the envelope.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><ns1:"
           + Operacion + "Response xmlns:ns1=\"urn:WS_clientes\"><return>" + Texto.toHtmlEscaped().toUtf8()
           + "</return></ns1:" + Operacion + "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The text of the first element of a name.
QString ElementoSENDING(const QString& Xml, const QString& Nombre)
{
    // Compares the name without its prefix, so "ns1:entrada_expediciones" is found as
    // "entrada_expediciones". It suits elements that hold text alone, as readElementText reports
    // an error on a child element. A missing element gives "<ausente>", which tells it from an
    // empty one.
    QXmlStreamReader x(Xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre)
            return x.readElementText();
    return QStringLiteral("<ausente>");
}

// The children of the first element of a name, in order.
QStringList HijosSENDING(const QString& Xml, const QString& Nombre)
{
    // Skipping each child whole keeps grandchildren out of the list and leaves the reader at the
    // next sibling. An absent element gives an empty list, the same as one without children.
    QStringList r;
    QXmlStreamReader x(Xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre) {
            while (x.readNextStartElement()) {
                r << x.name().toString();
                x.skipCurrentElement();
            }
            return r;
        }
    return r;
}

// Runs the real exchange against the local server. A test sets modo or direccionEtiqueta, calls
// Generar or Eliminar, and then compares the recorded requests with the note's row, its stored
// labels and the printed jobs. Both settings are read at the moment a request is answered, so they
// can change between calls of one test.
class SENDINGTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        if (IsSkipped())
            return;
        // Created before Configurar, which writes the server's address into the carrier's
        // configuration.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        // The postcode of 10 characters and the tax number of 20 are longer than what the document
        // is expected to carry, so the cuts show in the sent fields.
        Paragene(QStringLiteral("RazonSocial = 'Fornwix SA', Direccion = 'C/ Fábrica 3', CodigoPostal = '0800112345', "
                                "Poblacion = 'Barcelona', Telefono = '930', CIF = 'ESA08000000123456789'"));
        Sql("UPDATE CLIENTE SET CodigoPostal = '2800112345', Poblacion = ? WHERE Codigo = 70", {poblacion});
        // 2.5 lies exactly between two whole kilos, so the rounding rule decides what is sent.
        Sql("UPDATE ALBARAN SET TipoPortes = 'Debidos', NumeroBultos = 3, PesoBruto = 2.5 WHERE NumeroAlbaran = 1234");
        Configurar();
        Parametros(QStringLiteral("TipoServicio=72\r\nTipoEtiqueta=PDF\r\n"));
    }
    // Rewrites the whole configuration of carrier 5, which also undoes changes a test made to it.
    // Extra follows the URL line and so falls in the [Configuracion] section; it needs its own
    // line ends.
    void Configurar(const QString& Extra = QString())
    {
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=SENDING\r\nUsuario=C-77&1\r\n"
                                        "ClaveAcceso=pw-send\r\nImpresora=Etiquetas\r\nURL=")
                             + servidor->Base() + QStringLiteral("/ws\r\n") + Extra);
    }
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // The order of the checks matters. The modes that break the exchange come first and so hit
    // downloads as well as SOAP calls; then come the GET paths, and last the SOAP calls, told
    // apart by the operation named in the body. A body naming none of them gets an answer without
    // content.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml; charset=utf-8";
        if (modo == "lento") {
            r.Retener = true;
            return r;
        }
        if (modo == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        if (modo == "basura") {
            r.Cuerpo = "esto no es XML";
            return r;
        }
        if (P.Metodo == "GET") {
            // Served whatever shipment number was booked, since the path is fixed.
            if (P.Ruta == "/etiquetas/987654.pdf") {
                r.Tipo = "application/pdf";
                r.Cuerpo = pdf;
            } else if (P.Ruta == "/redirige") {
                // Points at the PDF that does exist, so a client that followed the redirect would
                // succeed and leave a request for that path in the record.
                r.Codigo = 302;
                r.Cabeceras = {{"Location", servidor->Base().toUtf8() + "/etiquetas/987654.pdf"}};
            } else if (P.Ruta == "/html") {
                r.Tipo = "text/html";
                r.Cuerpo = "<html><body>Acceso denegado</body></html>";
            } else {
                // The "/falta" address of the label test ends here.
                r.Codigo = 404;
            }
            return r;
        }
        // These modes change the booking's answer alone; the label and cancellation calls still
        // succeed, so a booking taken as accepted goes on to its label.
        if (P.Cuerpo.contains("entrada_expediciones")) {
            QString texto = QStringLiteral("OK 987654 Expedicion grabada");
            if (modo == "esquema")
                texto = QStringLiteral("Se han encontrado Errores en el esquema: falta Kilos");
            else if (modo == "errores")
                texto = QStringLiteral("ERRORES 555 ERRORES 0");
            else if (modo == "rechazo")
                texto = QStringLiteral("Usuario no autorizado");
            r.Cuerpo = RespuestaSENDING("entrada_expediciones", texto);
        } else if (P.Cuerpo.contains("etiquetarExpedicionPDF")) {
            // An empty direccionEtiqueta means the server's own PDF, so a test that wants a blank
            // address has to set a space.
            r.Cuerpo = RespuestaSENDING("etiquetarExpedicionPDF", direccionEtiqueta.isEmpty()
                                                                      ? servidor->Base() + "/etiquetas/987654.pdf"
                                                                      : direccionEtiqueta);
        } else if (P.Cuerpo.contains("etiquetarExpedicionZPL")) {
            r.Cuerpo = RespuestaSENDING("etiquetarExpedicionZPL", zpl);
        } else if (P.Cuerpo.contains("cancelarExpedicion")) {
            r.Cuerpo =
                RespuestaSENDING("cancelarExpedicion",
                                 modo == "noCancela" ? QStringLiteral("Expedicion no existe") : QStringLiteral("OK"));
        }
        return r;
    }
    // Returns the message of the call: empty on success, "Error: ..." when nothing was booked,
    // "Advertencia: ..." when the shipment was kept without its label.
    QString Generar()
    {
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
    // The three columns joined by "|". A note without a shipment gives "||"; a booked one gives
    // "987654||Correcta", its middle column being empty.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234' ORDER BY Nombre", 3);
    }
    QByteArray ObjetoEtiqueta() { return Valor("SELECT Objeto FROM BLOBTAB WHERE ClaveTabla = '1234'").toByteArray(); }
    // The parameter of a call as the service reads it.
    static QString Parametro(const TPeticionHTTPPrueba& P, const QString& Nombre)
    {
        return ElementoSENDING(QString::fromUtf8(P.Cuerpo), Nombre);
    }

    // Stays null until SetUp has passed its skip check.
    std::unique_ptr<TServidorHTTPPrueba> servidor;
    QByteArray modo;
    QString direccionEtiqueta;
    // 38 letters and "ZZ" make 40 characters; the closing letters would be the first lost if the
    // town were cut.
    const QString poblacion = QString(38, u'p') + QStringLiteral("ZZ");
    // Made once per test, so the bytes served and the bytes compared later are the same ones.
    QByteArray pdf = PdfSENDING(QStringLiteral("SENDING 987654"));
    QString zpl = QStringLiteral("^XA\n^FO50,50^FD987654^FS\n^XZ\n");
};

TEST_F(SENDINGTest, TheDocumentIsSentFieldByFieldAndTheDownloadedPdfLabelIsStored)
{
    // Saves the configuration again through the program, which keeps the password out of the
    // column as plain text. The calls below still send "pw-send", so the stored form must be
    // readable back.
    ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(
        5, Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString()));
    EXPECT_FALSE(
        Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString().contains(QLatin1String("pw-send")));
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // The booking, the request for the label's address and the download of the PDF.
    ASSERT_EQ(p.size(), 3);
    // The booking: its four parameters, the password in the clear only here.
    EXPECT_EQ(HijosSENDING(QString::fromUtf8(p[0].Cuerpo), QStringLiteral("entrada_expediciones")),
              (QStringList{"cliente", "fichero", "formato", "param1"}));
    // The "&" arrives intact, which shows that the user is escaped on its way into the XML.
    EXPECT_EQ(Parametro(p[0], QStringLiteral("cliente")), QStringLiteral("C-77&1"));
    EXPECT_EQ(Parametro(p[0], QStringLiteral("formato")), QStringLiteral("xml"));
    EXPECT_EQ(Parametro(p[0], QStringLiteral("param1")), QStringLiteral("pw-send"));
    // The document inside its CDATA section, element by element and in order.
    const QString fichero = Parametro(p[0], QStringLiteral("fichero"));
    // The document travels as text inside another one, so it is first taken out of the envelope
    // and then parsed by itself.
    EXPECT_TRUE(fichero.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Expediciones>"
                                                 "<Expedicion><Fecha>02/06/2026</Fecha>")))
        << fichero.toStdString();
    EXPECT_TRUE(fichero.endsWith(QLatin1String("</Expedicion></Expediciones>")));
    // Compares names and order together, so an extra, missing or moved element fails here even if
    // the values below are right.
    EXPECT_EQ(HijosSENDING(fichero, QStringLiteral("Expedicion")),
              (QStringList{"Fecha", "ClienteRemitente", "NombreRemitente", "DireccionRemitente",
                           "CodigoPostalRemitente", "PoblacionRemitente", "NifRemitente", "TelefonoContactoRemitente",
                           "NombreDestinatario", "DireccionDestinatario", "CodigoPostalDestinatario",
                           "PoblacionDestinatario", "PersonaContactoDestinatario", "TelefonoContactoDestinatario",
                           "ProductoServicio", "Bultos", "Kilos", "ReferenciaCliente", "TipoPortes"}));
    // Worked from the data of SetUp: postcode 0800112345 is cut to 9 characters, 080011234; the
    // tax number goes from 20 to 16; the town keeps its 40. A weight of 2.5 becomes 2 and
    // "Debidos" becomes "D".
    const QList<QPair<const char*, QString>> campos{{"ClienteRemitente", QStringLiteral("C-77&1")},
                                                    {"NombreRemitente", QStringLiteral("Fornwix SA")},
                                                    {"DireccionRemitente", QStringLiteral("C/ Fábrica 3")},
                                                    {"CodigoPostalRemitente", QStringLiteral("080011234")},
                                                    {"PoblacionRemitente", QStringLiteral("Barcelona")},
                                                    {"NifRemitente", QStringLiteral("ESA0800000012345")},
                                                    {"TelefonoContactoRemitente", QStringLiteral("930")},
                                                    {"NombreDestinatario", QStringLiteral("Cliente Setenta SA")},
                                                    {"DireccionDestinatario", QStringLiteral("C/ Cliente 1")},
                                                    {"CodigoPostalDestinatario", QStringLiteral("280011234")},
                                                    {"PoblacionDestinatario", poblacion},
                                                    {"PersonaContactoDestinatario", QStringLiteral("Ana")},
                                                    {"TelefonoContactoDestinatario", QStringLiteral("910000000")},
                                                    {"ProductoServicio", QStringLiteral("72")},
                                                    {"Bultos", QStringLiteral("3")},
                                                    {"Kilos", QStringLiteral("2")},
                                                    {"ReferenciaCliente", QStringLiteral("1234")},
                                                    {"TipoPortes", QStringLiteral("D")}};
    for (const auto& [campo, valor] : campos)
        EXPECT_EQ(ElementoSENDING(fichero, QLatin1String(campo)), valor) << campo;
    // The PDF label asked for the shipment number, then fetched.
    EXPECT_EQ(HijosSENDING(QString::fromUtf8(p[1].Cuerpo), QStringLiteral("etiquetarExpedicionPDF")),
              (QStringList{"cliente", "expedicion", "usuario", "param1"}));
    EXPECT_EQ(Parametro(p[1], QStringLiteral("expedicion")), QStringLiteral("987654"));
    EXPECT_EQ(Parametro(p[1], QStringLiteral("usuario")), QStringLiteral("C-77&1"));
    EXPECT_EQ(Parametro(p[1], QStringLiteral("param1")), QStringLiteral("pw-send"));
    EXPECT_EQ(p[2].Metodo, QByteArray("GET"));
    EXPECT_EQ(p[2].Ruta, QByteArray("/etiquetas/987654.pdf"));
    EXPECT_EQ(p[2].Cabecera("User-Agent"), QByteArray("Mozilla/5.0"));
    // Stored: the number, its PDF label as served, printed once.
    EXPECT_EQ(Fila(), QStringLiteral("987654||Correcta"));
    // Checked for presence alone, not for a given value.
    EXPECT_FALSE(Valor("SELECT FechaSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").isNull());
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaSENDING|PDF|Etiqueta-987654"));
    EXPECT_EQ(ObjetoEtiqueta(), pdf);
    const QString archivo = carpeta.filePath(QStringLiteral("sending.pdf"));
    {
        // The block closes the file, so its content is written out before qpdf opens it.
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ObjetoEtiqueta());
    }
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), archivo});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(impresos[0].Impresora, QStringLiteral("Etiquetas"));
    EXPECT_EQ(impresos[0].Contenido, pdf);
    // The cancellation: the number and the password, then the note reset.
    servidor->OlvidarPeticiones();
    // A refused cancellation has to leave the row as it was, so that the same number can be
    // cancelled again just below.
    modo = "noCancela";
    EXPECT_EQ(Eliminar(QStringLiteral("987654")), QStringLiteral("Error: Expedicion no existe"));
    EXPECT_EQ(Fila(), QStringLiteral("987654||Correcta"));
    modo.clear();
    EXPECT_EQ(Eliminar(QStringLiteral("987654")), QString());
    const QList<TPeticionHTTPPrueba> c = servidor->Peticiones();
    // Both attempts are recorded: c[0] is the refused one and c[1] the accepted one.
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(HijosSENDING(QString::fromUtf8(c[1].Cuerpo), QStringLiteral("cancelarExpedicion")),
              (QStringList{"cliente", "expedicion", "param1"}));
    EXPECT_EQ(Parametro(c[1], QStringLiteral("expedicion")), QStringLiteral("987654"));
    EXPECT_EQ(Parametro(c[1], QStringLiteral("param1")), QStringLiteral("pw-send"));
    // An accepted cancellation empties the note's shipment columns and removes the stored label
    // with them.
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
}

// Most of this calls the document builder and its helpers directly, without an exchange; Generar
// is used just for the note without packages.
TEST_F(SENDINGTest, WeightsRoundHalfToEvenAndParametersGoAsTheyStand)
{
    struct TCaso {
        double Peso;
        QString Parametros, Kilos, Bultos, Portes;
    };
    // 2.5 to 2 alone would also fit truncation, so 3.5 to 4 and 7.5 to 8 are needed to show that a
    // half goes to the even number; 7.4 to 7 is the plain case. In the last row the parameters win
    // over the note: "2.5" is sent unrounded, with 9 packages in place of 3 and "X" in place of
    // "D".
    const TCaso casos[] = {{2.5, QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("D")},
                           {3.5, QString(), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("D")},
                           {7.5, QString(), QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("D")},
                           {7.4, QString(), QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("D")},
                           {2.5, QStringLiteral("Peso=2.5\r\nNumeroBultos=9\r\nTipoPortes=X\r\n"),
                            QStringLiteral("2.5"), QStringLiteral("9"), QStringLiteral("X")}};
    for (const TCaso& c : casos) {
        Sql("UPDATE ALBARAN SET PesoBruto = ? WHERE NumeroAlbaran = 1234", {c.Peso});
        const QString doc = TMDServiciosWebSENDING::ObtenerDatosEnvioSENDING(c.Parametros, QStringLiteral("U"), 1234);
        // The builder returns the document wrapped in CDATA. Its opening mark, "<![CDATA[", has 9
        // characters, and dropping them lets the reader start at the XML declaration; the closing
        // mark is never reached, as reading stops at the element found.
        EXPECT_EQ(ElementoSENDING(doc.mid(9), QStringLiteral("Kilos")), c.Kilos) << c.Peso;
        EXPECT_EQ(ElementoSENDING(doc.mid(9), QStringLiteral("Bultos")), c.Bultos) << c.Peso;
        EXPECT_EQ(ElementoSENDING(doc.mid(9), QStringLiteral("TipoPortes")), c.Portes) << c.Peso;
    }
    // Rounding halves away from zero would give -3, 1 and 2 for these three weights.
    EXPECT_EQ(TMDServiciosWebSENDING::KilosSENDING(-2.5), -2);
    EXPECT_EQ(TMDServiciosWebSENDING::KilosSENDING(0.5), 0);
    EXPECT_EQ(TMDServiciosWebSENDING::KilosSENDING(1.5), 2);
    // Paid carriage without a parameter is "P".
    Sql("UPDATE ALBARAN SET TipoPortes = 'Pagados' WHERE NumeroAlbaran = 1234");
    EXPECT_TRUE(TMDServiciosWebSENDING::ObtenerDatosEnvioSENDING(QString(), QString(), 1234)
                    .contains(QLatin1String("<TipoPortes>P</TipoPortes>")));
    // The shipment number of an accepted answer.
    EXPECT_EQ(TMDServiciosWebSENDING::NumeroExpedicionSENDING(QStringLiteral("OK 42 grabada")), QStringLiteral("42"));
    // The word is matched in mixed case too, and the number after its first occurrence counts: 77,
    // not the closing 0.
    EXPECT_EQ(TMDServiciosWebSENDING::NumeroExpedicionSENDING(QStringLiteral("Errores 77 errores 0")),
              QStringLiteral("77"));
    // An answer with neither word gives an empty number, which is how a refusal is told from a
    // booking.
    EXPECT_EQ(TMDServiciosWebSENDING::NumeroExpedicionSENDING(QStringLiteral("Usuario no autorizado")), QString());
    // No packages: refused before anything is sent.
    Sql("UPDATE ALBARAN SET NumeroBultos = 0, PesoBruto = 1 WHERE NumeroAlbaran = 1234");
    // The weight was set to 1 along with the zero packages, so the missing packages are what stops
    // the call.
    EXPECT_EQ(Generar(), QStringLiteral("Error: No se ha especificado la cantidad de Bultos."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // The hook, when redefined, writes the document instead (nothing by default).
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioSENDING:");
    // Comes last because the name stays set: any later call to the builder in this test would
    // return nothing as well.
    EXPECT_EQ(TMDServiciosWebSENDING::ObtenerDatosEnvioSENDING(QString(), QString(), 1234), QString());
}

TEST_F(SENDINGTest, ZplLabelsReachTheRawSpoolByteForByte)
{
    const QString spool = carpeta.filePath(QStringLiteral("sending.raw"));
    Configurar(QStringLiteral("Copias=1\r\n"));
    // Swaps the printer for a file path in the stored text. It relies on Configurar having just
    // written "Impresora=Etiquetas" exactly so; without a match the label would not reach the
    // spool file.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, 'Impresora=Etiquetas', ?) WHERE Codigo = 5",
        {QStringLiteral("Impresora=Archivo:") + spool});
    Parametros(QStringLiteral("TipoServicio=72\r\nTipoEtiqueta=ZPL\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // One request fewer than for a PDF: the ZPL comes inside the answer, so there is no address to
    // download.
    ASSERT_EQ(p.size(), 2);
    // Unlike the PDF call, this one carries neither the user nor the password parameter.
    EXPECT_EQ(HijosSENDING(QString::fromUtf8(p[1].Cuerpo), QStringLiteral("etiquetarExpedicionZPL")),
              (QStringList{"cliente", "expedicion"}));
    EXPECT_EQ(Parametro(p[1], QStringLiteral("expedicion")), QStringLiteral("987654"));
    EXPECT_EQ(Fila(), QStringLiteral("987654||Correcta"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaSENDING|TXT|Etiqueta-987654"));
    EXPECT_EQ(ObjetoEtiqueta(), zpl.toLatin1());
    // The label's line ends are bare "\n", so any conversion on the way through the XML, the
    // database or the spool would show as a difference.
    EXPECT_EQ(Leer(spool), zpl.toLatin1());
}

TEST_F(SENDINGTest, RefusalsStoreNothingAndAnAnswerOfErrorsStillGivesTheNumber)
{
    struct TCaso {
        const char* Modo;
        QString Resultado;
    };
    // The first text contains "Errores" and is still a refusal, while the "errores" mode further
    // down is accepted; the schema message has to be recognised apart from the word itself.
    const TCaso casos[] = {{"esquema", QStringLiteral("Error: Se han encontrado Errores en el esquema: falta Kilos")},
                           {"rechazo", QStringLiteral("Error: Usuario no autorizado")}};
    for (const TCaso& c : casos) {
        servidor->OlvidarPeticiones();
        modo = c.Modo;
        EXPECT_EQ(Generar(), c.Resultado) << c.Modo;
        // One request means that the refusal ended the exchange before a label was asked for.
        EXPECT_EQ(servidor->Peticiones().size(), 1) << c.Modo;
        EXPECT_EQ(Fila(), QStringLiteral("||")) << c.Modo;
        EXPECT_EQ(Etiquetas(), QString()) << c.Modo;
    }
    // Neither schema errors nor "OK": the text after "ERRORES " is the number.
    servidor->OlvidarPeticiones();
    // "ERRORES 555 ERRORES 0" must give 555, the first number and not the last.
    modo = "errores";
    direccionEtiqueta = QStringLiteral("%1/etiquetas/987654.pdf").arg(servidor->Base());
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // All three requests take place, so this answer is treated as a full booking, with its label
    // asked for under 555.
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(Parametro(p[1], QStringLiteral("expedicion")), QStringLiteral("555"));
    EXPECT_EQ(Fila(), QStringLiteral("555||Correcta"));
}

TEST_F(SENDINGTest, ALabelAddressThatCannotBeFollowedKeepsTheShipmentWithAWarning)
{
    struct TCaso {
        QString Direccion;
        const char* Motivo;
        QByteArray RutaNoPedida;
    };
    const QString base = servidor->Base();
    // Gives for each address the reason expected in the warning and, for the redirect, the path
    // that must not be requested. The last case has no address at all.
    const TCaso casos[] = {
        {QStringLiteral("file:///etc/passwd"), "no es una dirección http o https", QByteArray()},
        {QStringLiteral("ftp://127.0.0.1/etiqueta.pdf"), "no es una dirección http o https", QByteArray()},
        {base + QStringLiteral("/redirige"), "redirige a otra (HTTP 302)", "/etiquetas/987654.pdf"},
        {base + QStringLiteral("/falta"), "HTTP 404", QByteArray()},
        {base + QStringLiteral("/html"), "no es un PDF", QByteArray()},
        {QString(), "no es una dirección http o https", QByteArray()}};
    for (const TCaso& c : casos) {
        // Each round leaves its shipment on the note, so it is cleared first; otherwise the row
        // checked below could come from the round before.
        TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("987654"));
        servidor->OlvidarPeticiones();
        // A space stands for the blank address, because an empty setting would make the server
        // answer with its valid PDF.
        direccionEtiqueta = c.Direccion.isEmpty() ? QStringLiteral(" ") : c.Direccion;
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia: No se ha podido obtener la etiqueta de SENDING: ")))
            << r.toStdString();
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.Motivo))) << r.toStdString();
        // The booking was accepted before the label failed, so the number is kept; losing it would
        // leave a shipment that could not be cancelled from the note.
        EXPECT_EQ(Fila(), QStringLiteral("987654||Correcta")) << c.Direccion.toStdString();
        EXPECT_EQ(Etiquetas(), QString()) << c.Direccion.toStdString();
        if (!c.RutaNoPedida.isEmpty()) {
            // The redirect's target is a valid PDF, so the warning alone is not enough: the record
            // has to show that it was never asked for.
            for (const TPeticionHTTPPrueba& p : servidor->Peticiones())
                EXPECT_NE(p.Ruta, c.RutaNoPedida);
        }
    }
    EXPECT_TRUE(impresos.isEmpty());
}

TEST_F(SENDINGTest, EveryExchangeFailureIsAnErrorAndStoresNothing)
{
    // The empty mode stands for a connection that is refused. It goes last because it changes the
    // stored address, which the other modes need to reach the server.
    for (const char* m : {"lento", "502", "basura", ""}) {
        modo = m;
        if (modo.isEmpty())
            Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, ?, ?) WHERE Codigo = 5",
                {servidor->Base() + u'/', fwtest::DireccionRechazada()});
        const QString r = Generar();
        // The wording after "Error: " is left open, since it differs with the failure.
        EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << m << " " << r.toStdString();
        EXPECT_EQ(Fila(), QStringLiteral("||")) << m;
        EXPECT_EQ(Etiquetas(), QString()) << m;
    }
    EXPECT_TRUE(impresos.isEmpty());
    // A refused cancellation exchange keeps the shipment.
    Configurar();
    // With the address restored and the mode cleared, a shipment is booked for the failed
    // cancellation to act on.
    modo.clear();
    EXPECT_EQ(Generar(), QString());
    modo = "502";
    // The service's answer is unknown after a failed exchange, so the note must keep its number,
    // unlike after an accepted cancellation.
    EXPECT_TRUE(Eliminar(QStringLiteral("987654")).startsWith(QLatin1String("Error: ")));
    EXPECT_EQ(Fila(), QStringLiteral("987654||Correcta"));
    // No address: said so, nothing sent.
    servidor->OlvidarPeticiones();
    // Replaces the configuration with one that has no URL line. The note still holds the shipment
    // booked above, and both calls report the missing address all the same.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=SENDING\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_EQ(Eliminar(QStringLiteral("987654")),
              QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // No service-type query: an empty answer.
    QString r;
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QString());
}

TEST_F(SENDINGTest, TheLogsKeepEveryCallWithoutThePassword)
{
    Configurar(QStringLiteral("LogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QStringList logs = ArchivosLog();
    // Two calls, the booking and the label, with a file for what was sent and one for the answer:
    // 2 x 2 = 4. The download of the PDF adds none.
    ASSERT_EQ(logs.size(), 4);
    EXPECT_EQ(logs.filter(QStringLiteral("SENDING_Envio_GenerarExpedicion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("SENDING_Respuesta_GenerarEtiqueta_1234_")).size(), 1);
    // The booking and the PDF label call both carry the password in param1, so its absence here
    // shows that it is taken out before the text is written.
    for (const QString& l : logs)
        EXPECT_FALSE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l)).contains("pw-send"))
            << l.toStdString();
}

} // namespace sendingTest
