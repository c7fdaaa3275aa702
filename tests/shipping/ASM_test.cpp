// ASM against a loopback server that records every request and replays the
// service's answers: the request document field by field (the mobile and
// e-mail of services 74 and 76 only), three labels kept and removed by the
// cancellation, an answer without labels, the label kind asked for and
// kept, refusals, and the failures of the exchange.
#include "tests/shipping/EnviosFixture.h"

#include "shipping/carriers/TransportistaASM.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QXmlStreamReader>

namespace asmTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Runs the ASM carrier code end to end against a local HTTP server whose answers the tests choose.
// A test sets the carrier settings, the note's parameters and the kind of answer, then generates
// or cancels the shipment of note 1234. It then compares four things: the returned message, the
// request the server recorded, the ids and labels in the database, and what was printed. The
// helpers build the SOAP answers and PDF labels and pick elements out of requests. Server answers
// depend on fixture fields read at each request, so a test can change them between calls.
QByteArray SobreASM(const QByteArray& Operacion, const QByteArray& Documento)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><"
           + Operacion + "Response xmlns=\"http://www.asmred.com/\"><" + Operacion + "Result>" + Documento + "</"
           + Operacion + "Result></" + Operacion + "Response></soap:Body></soap:Envelope>";
}

QByteArray PdfASM(const QString& Texto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter is destroyed first and then the writer, which
        // completes the PDF in the buffer. Returning the bytes before that would give an
        // unfinished document.
        QPdfWriter w(&buffer);
        QPainter p(&w);
        p.drawText(QPointF(500, 1000), Texto);
    }
    return bytes;
}

// The text of the first element of a name in a request (absent: "<ausente>").
QString ElementoASM(const QByteArray& Xml, const QString& Nombre, QString* Atributos = nullptr)
{
    QXmlStreamReader x(Xml);
    // A parse error also makes atEnd() true, so a malformed request ends the loop and counts as an
    // absent element.
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre) {
            // Attributes are taken before the text, because reading the text moves the reader on
            // to the closing tag. They come out as name=value without quotes, and namespace
            // declarations are not among them: Servicios gives only uidcliente.
            if (Atributos) {
                QStringList a;
                for (const QXmlStreamAttribute& at : x.attributes())
                    a << at.name().toString() + u'=' + at.value().toString();
                *Atributos = a.join(u' ');
            }
            // Child elements are included because callers also ask for containers such as
            // Servicios, where the default behaviour would raise an error.
            return x.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    return QStringLiteral("<ausente>");
}

// Fixture shared by the tests below. googletest builds a new object for each test, so the answer
// mode and the served labels start from their initial values each time.
class ASMTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // going on.
        if (IsSkipped())
            return;
        // The server has to exist before Configurar(), which writes its address into the carrier
        // settings.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Paragene(QStringLiteral("RazonSocial = 'Fornwix SA', Direccion = 'C/ Fábrica 3', CodigoPostal = '08001', "
                                "Poblacion = 'Barcelona', Telefono = '930'"));
        Configurar(QString());
        Parametros(QStringLiteral("TipoServicio=1\r\nTipoEnvio=3\r\nTipoEtiqueta=PDF\r\n"));
    }
    // Rewrites the settings of carrier 5. Extra goes last and so lands in the same [Configuracion]
    // section. The user id holds a quote and an ampersand on purpose: the request must carry them
    // as &quot; and &amp;.
    void Configurar(const QString& Extra)
    {
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=ASM\r\nUsuario=uid-\"7&\r\nURL=")
                             + servidor->Base() + QStringLiteral("/b2b.asmx\r\nImpresora=Etiquetas\r\n") + Extra);
    }
    // Replaces the note's whole parameter text, so a parameter left out of P is gone, not kept
    // from an earlier call.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // Chooses the answer. The modes tested first reply the same to any operation; "rechazo"
    // differs between cancelling and generating. An empty mode falls through to a success.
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
            r.Cuerpo = "no es XML <<";
            return r;
        }
        if (modo == "vacio") {
            r.Cuerpo = SobreASM("GrabaServicios", "");
            return r;
        }
        // Reports success with return 0 but gives no codexp, so there is no shipment number to
        // store. The client must treat this as not confirmed.
        if (modo == "sinCodigo") {
            r.Cuerpo =
                SobreASM("GrabaServicios", "<Servicios><Envio uid=\"U\"><Resultado return=\"0\"/></Envio></Servicios>");
            return r;
        }
        if (modo == "fallo") {
            r.Codigo = 500;
            r.Cuerpo = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
                       "<faultcode>soap:Server</faultcode><faultstring>Servidor caído</faultstring></soap:Fault>"
                       "</soap:Body></soap:Envelope>";
            return r;
        }
        // The operation is recognised by its element in the body; whatever is not a cancellation
        // is answered as GrabaServicios.
        if (P.Cuerpo.contains("<op:Anula>")) {
            r.Cuerpo = SobreASM("Anula", modo == "rechazo"
                                             ? "<Servicios><Envio><Resultado return=\"-2\"/><Errores><Error>No existe"
                                               "</Error></Errores></Envio></Servicios>"
                                             : "<Servicios><Envio><Resultado return=\"0\"/></Envio></Servicios>");
            return r;
        }
        // Two errors in one answer, to check that both reach the user, each ended by a line break.
        if (modo == "rechazo") {
            r.Cuerpo = SobreASM("GrabaServicios",
                                "<Servicios><Envio codexp=\"\"><Resultado return=\"-70\"/><Errores>"
                                "<Error>Código postal erróneo</Error><Error>Sin peso</Error></Errores></Envio>"
                                "</Servicios>");
            return r;
        }
        QByteArray etiquetas;
        // The answer says tipo="PDF" even when a test serves ZPL, so a label kept as TXT cannot
        // have taken its kind from this attribute.
        for (const QByteArray& e : etiquetasServidas)
            etiquetas += "<Etiqueta tipo=\"PDF\">" + e.toBase64() + "</Etiqueta>";
        // The ids expected as "UID-9,BC-61,N-2" come from here: uid, codbarras and the last
        // reference of type N. N-1 is passed over, and so is the type C one, which is the note's
        // own number.
        r.Cuerpo =
            SobreASM("GrabaServicios",
                     "<Servicios><Envio codbarras=\"BC-61\" uid=\"UID-9\" codexp=\"77001\">"
                     "<Resultado return=\"0\"/><Errores/>"
                         + (modo == "sinEtiquetas" ? QByteArray() : "<Etiquetas>" + etiquetas + "</Etiquetas>")
                         + "<Referencias><Referencia tipo=\"C\">1234</Referencia><Referencia tipo=\"N\">N-1"
                           "</Referencia><Referencia tipo=\"N\">N-2</Referencia></Referencias></Envio></Servicios>");
        return r;
    }
    // Returns the message of the operation: empty means success, otherwise it begins with "Error:"
    // or "Advertencia:".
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
    // The three shipment columns joined by bars; "||" means that nothing is stored.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    // Ordered by name so that several labels compare in a fixed order, one per line.
    QString Etiquetas()
    {
        return Filas("SELECT Nombre, IdObjeto, TipoObjeto FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' AND "
                     "ClaveTabla = '1234' ORDER BY Nombre",
                     3);
    }
    // The document sent in the last request.
    QByteArray Documento()
    {
        const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
        return p.isEmpty() ? QByteArray() : p.last().Cuerpo;
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    // Kind of answer the server gives; empty is the normal success.
    QByteArray modo;
    QList<QByteArray> etiquetasServidas{PdfASM(QStringLiteral("77001"))};
};

// Checks the request mostly by exact fragments, so element order and escaping count as well as
// values.
TEST_F(ASMTest, TheRequestDocumentCarriesTheNoteFieldByFieldAndMobileOnlyFor74And76)
{
    struct TCaso {
        const char* Servicio;
        bool Movil;
    };
    // 75 lies between the two services that carry the mobile and must not get it. 073 must arrive
    // with its leading zero, so the service is sent as written and not as a number.
    const TCaso casos[] = {{"74", true}, {"76", true}, {"1", false}, {"75", false}, {"073", false}};
    for (const TCaso& c : casos) {
        // Clears what the previous pass stored, so the Fila() check at the end proves what this
        // pass wrote.
        TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("77001"));
        Parametros(QStringLiteral("TipoServicio=") + QLatin1String(c.Servicio)
                   + QStringLiteral("\r\nTipoEnvio=3\r\n"
                                    "TipoEtiqueta=PDF\r\n"));
        servidor->OlvidarPeticiones();
        ASSERT_EQ(Generar(), QString()) << c.Servicio;
        const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
        ASSERT_EQ(p.size(), 1);
        EXPECT_EQ(p[0].Cabecera("SOAPAction"), QByteArray("\"http://www.asmred.com/GrabaServicios\""));
        const QByteArray d = p[0].Cuerpo;
        QString atributos;
        ElementoASM(d, QStringLiteral("Servicios"), &atributos);
        EXPECT_EQ(atributos, QStringLiteral("uidcliente=uid-\"7&"));
        EXPECT_TRUE(d.contains("<docIn><Servicios uidcliente=\"uid-&quot;7&amp;\" xmlns=\"http://www.asmred.com/\">"
                               "<Envio codbarras=\"\">"));
        EXPECT_EQ(ElementoASM(d, QStringLiteral("Fecha")), QStringLiteral("02/06/2026"));
        EXPECT_EQ(ElementoASM(d, QStringLiteral("Servicio")), QLatin1String(c.Servicio));
        EXPECT_EQ(ElementoASM(d, QStringLiteral("Horario")), QStringLiteral("3"));
        EXPECT_EQ(ElementoASM(d, QStringLiteral("Bultos")), QStringLiteral("2"));
        EXPECT_EQ(ElementoASM(d, QStringLiteral("Peso")), QStringLiteral("7,5"));
        EXPECT_TRUE(d.contains("<Remite><Nombre>Fornwix SA</Nombre><Direccion>C/ Fábrica 3</Direccion>"
                               "<Poblacion>Barcelona </Poblacion><Pais>34</Pais><CP>08001</CP>"
                               "<Telefono>930</Telefono></Remite>"));
        const QByteArray destinatario = "<Destinatario><Nombre>Cliente Setenta SA</Nombre><Direccion>C/ Cliente 1"
                                        "</Direccion><Poblacion>Madrid</Poblacion><Pais>ES</Pais><CP>28001</CP>"
                                        "<Telefono>910000000</Telefono>";
        const QByteArray movil = "<Movil>910000000</Movil><Email>ana@cliente.es</Email>";
        // The closing tag follows the telephone directly when no mobile is due, so this also
        // proves that Movil and Email are absent.
        EXPECT_TRUE(d.contains(destinatario + (c.Movil ? movil : QByteArray()) + "</Destinatario>")) << c.Servicio;
        EXPECT_TRUE(d.contains("<Referencias><Referencia tipo=\"C\">1234</Referencia></Referencias>"
                               "<DevuelveAdicionales><Etiqueta tipo=\"PDF\"></Etiqueta></DevuelveAdicionales>"
                               "</Envio></Servicios></docIn>"));
        EXPECT_EQ(Fila(), QStringLiteral("77001|UID-9,BC-61,N-2|Correcta"));
    }
    // Parameters win over the note's packages and weight.
    TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("77001"));
    // A weight given as a parameter is sent as written, 12.5 with a point, while the note's own
    // weight above goes with a comma, 7,5.
    Parametros(QStringLiteral("TipoServicio=1\r\nNumeroBultos=5\r\nPeso=12.5\r\n"));
    ASSERT_EQ(Generar(), QString());
    EXPECT_EQ(ElementoASM(Documento(), QStringLiteral("Bultos")), QStringLiteral("5"));
    EXPECT_EQ(ElementoASM(Documento(), QStringLiteral("Peso")), QStringLiteral("12.5"));
}

// Follows one shipment from creation to cancellation, with a refused cancellation in between.
TEST_F(ASMTest, ThreeLabelsAreKeptAndPrintedAndTheCancellationRemovesThemAll)
{
    etiquetasServidas = {PdfASM(QStringLiteral("uno")), PdfASM(QStringLiteral("dos")), PdfASM(QStringLiteral("tres"))};
    ASSERT_EQ(Generar(), QString());
    EXPECT_EQ(Fila(), QStringLiteral("77001|UID-9,BC-61,N-2|Correcta"));
    EXPECT_FALSE(Valor("SELECT FechaSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").isNull());
    // The index of the label starts its name and ends its object id, which keeps the labels of one
    // shipment apart.
    EXPECT_EQ(Etiquetas(), QStringLiteral("0Etiqueta-77001|EtiquetaASM0|PDF\n1Etiqueta-77001|EtiquetaASM1|PDF\n"
                                          "2Etiqueta-77001|EtiquetaASM2|PDF"));
    ASSERT_EQ(impresos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(impresos[i].Impresora, QStringLiteral("Etiquetas"));
        EXPECT_EQ(impresos[i].Contenido, etiquetasServidas[i]);
    }
    // A refused cancellation changes nothing.
    modo = "rechazo";
    EXPECT_EQ(Eliminar(QStringLiteral("77001")), QStringLiteral("Error: No existe\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("77001|UID-9,BC-61,N-2|Correcta"));
    modo.clear();
    // Forgets the generation and the refused attempt, so the single request counted below is the
    // accepted cancellation.
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(QStringLiteral("77001")), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Cabecera("SOAPAction"), QByteArray("\"http://www.asmred.com/Anula\""));
    EXPECT_TRUE(p[0].Cuerpo.contains("<op:Anula><docIn><Servicios uidcliente=\"uid-&quot;7&amp;\"><Envio "
                                     "codigo=\"77001\" /></Servicios></docIn></op:Anula>"))
        << p[0].Cuerpo.toStdString();
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(ASMTest, AnAnswerWithoutLabelsStillStoresTheIds)
{
    modo = "sinEtiquetas";
    EXPECT_EQ(Generar(), QString());
    EXPECT_EQ(Fila(), QStringLiteral("77001|UID-9,BC-61,N-2|Correcta"));
    EXPECT_EQ(Etiquetas(), QString());
    EXPECT_TRUE(impresos.isEmpty());
}

// Label kind has two sides here: the one requested from the carrier and the one stored, which
// differ for ZPL.
TEST_F(ASMTest, TheLabelIsKeptAndPrintedAsTheKindAskedFor)
{
    const QString spool = carpeta.filePath(QStringLiteral("zpl.raw"));
    // The byte F1 before an o is not valid UTF-8, so decoding and encoding the label again would
    // change it. The spool file must match byte for byte.
    const QByteArray zpl = "^XA^FO20,20^FD77001 A\xF1o^FS^XZ\r\n";
    struct TCaso {
        const char* Parametro; // TipoEtiqueta line, or none
        const char* Pedido; // the kind asked for
        const char* Guardado; // the kind kept
    };
    // No TipoEtiqueta line and an empty one both ask for PDF; ZPL is asked for as ZPL and stored
    // as TXT.
    const TCaso casos[] = {
        {"", "PDF", "PDF"}, {"TipoEtiqueta=\r\n", "PDF", "PDF"}, {"TipoEtiqueta=ZPL\r\n", "ZPL", "TXT"}};
    for (const TCaso& c : casos) {
        TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("77001"));
        impresos.clear();
        QFile::remove(spool);
        const bool pdf = QLatin1String(c.Guardado) == QLatin1String("PDF");
        etiquetasServidas = {pdf ? PdfASM(QStringLiteral("77001")) : zpl};
        Configurar(pdf ? QString() : QStringLiteral("Copias=1\r\n"));
        // Has to come after Configurar(), which rewrites the settings and would bring the printer
        // back. Raw labels then end up in a file that can be compared.
        if (!pdf)
            Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, 'Impresora=Etiquetas', ?) "
                "WHERE Codigo = 5",
                {QStringLiteral("Impresora=Archivo:") + spool});
        Parametros(QStringLiteral("TipoServicio=1\r\n") + QLatin1String(c.Parametro));
        ASSERT_EQ(Generar(), QString()) << c.Parametro;
        QString atributos;
        ElementoASM(Documento(), QStringLiteral("Etiqueta"), &atributos);
        EXPECT_EQ(atributos, QStringLiteral("tipo=") + QLatin1String(c.Pedido));
        EXPECT_EQ(Etiquetas(), QStringLiteral("0Etiqueta-77001|EtiquetaASM0|") + QLatin1String(c.Guardado));
        // PDF labels go through the recorded print jobs, raw ones straight to the spool file, so
        // each branch also checks that the other route was not used where it can be seen.
        if (pdf) {
            ASSERT_EQ(impresos.size(), 1);
            EXPECT_TRUE(impresos[0].Contenido.startsWith("%PDF"));
        } else {
            EXPECT_TRUE(impresos.isEmpty());
            EXPECT_EQ(Leer(spool), zpl);
        }
    }
    // No copies: stored, not printed.
    TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("77001"));
    impresos.clear();
    etiquetasServidas = {PdfASM(QStringLiteral("77001"))};
    Configurar(QStringLiteral("Copias=0\r\n"));
    Parametros(QStringLiteral("TipoServicio=1\r\n"));
    EXPECT_EQ(Generar(), QString());
    EXPECT_EQ(Etiquetas(), QStringLiteral("0Etiqueta-77001|EtiquetaASM0|PDF"));
    EXPECT_TRUE(impresos.isEmpty());
}

// Goes from answers that fail to input that must stop before any exchange. The note's row has to
// stay empty throughout.
TEST_F(ASMTest, RefusalsBadInputAndFailedExchangesStoreNothing)
{
    modo = "rechazo";
    EXPECT_EQ(Generar(), QStringLiteral("Error: Código postal erróneo\r\nSin peso\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    struct TCaso {
        const char* Modo; // "" with a refused connection
        const char* Inicio;
    };
    // Where only "Error: " is given, just the start of the message is checked. The empty mode
    // comes last because it replaces the carrier settings, which later rows would still need.
    const TCaso casos[] = {{"vacio", "Error: La respuesta del transportista no se puede leer."},
                           {"sinCodigo", "Error: El transportista no ha confirmado la expedición."},
                           {"basura", "Error: "},
                           {"502", "Error: "},
                           {"lento", "Error: "},
                           {"fallo", "Error: Servidor caído"},
                           {"", "Error: "}};
    for (const TCaso& c : casos) {
        modo = c.Modo;
        if (modo.isEmpty())
            Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=ASM\r\nURL=")
                                 + fwtest::DireccionRechazada());
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QString::fromUtf8(c.Inicio))) << c.Modo << " " << r.toStdString();
        EXPECT_EQ(Fila(), QStringLiteral("||")) << c.Modo;
        if (modo.isEmpty()) {
            // With the connection refused, a cancellation must report an error as well.
            const QString e = Eliminar(QStringLiteral("77001"));
            EXPECT_TRUE(e.startsWith(QLatin1String("Error: "))) << e.toStdString();
        }
    }
    EXPECT_EQ(Etiquetas(), QString());
    EXPECT_TRUE(impresos.isEmpty());
    // Bad input: nothing is sent.
    Configurar(QString());
    // Back to a server that would accept, so the errors that follow can only come from checks made
    // before sending.
    modo.clear();
    servidor->OlvidarPeticiones();
    Sql("UPDATE ALBARAN SET NumeroBultos = 0 WHERE NumeroAlbaran = 1234");
    EXPECT_EQ(Generar(), QStringLiteral("Error: No se ha especificado la cantidad de Bultos."));
    Sql("UPDATE ALBARAN SET NumeroBultos = 2 WHERE NumeroAlbaran = 1234");
    Parametros(QStringLiteral("TipoServicio=abc\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: El tipo de servicio 'abc' no es un número entero."));
    Parametros(QStringLiteral("TipoServicio=\r\n"));
    EXPECT_TRUE(Generar().startsWith(QLatin1String("Error: El tipo de servicio")));
    // Covers the three bad inputs above at once: zero packages, a service that is not a number and
    // an empty one.
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=ASM\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_EQ(Eliminar(QStringLiteral("1")),
              QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // No service-type query for this carrier.
    QString r;
    // The answer is a plain notice without the "Error:" prefix.
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QStringLiteral("No hay servicio"));
}

TEST_F(ASMTest, ALogFailureIsAWarningAndTheHookReplacesTheDocument)
{
    Configurar(QStringLiteral("LogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QStringList logs = ArchivosLog();
    // One exchange leaves two files; the name carries the carrier, the operation and the note
    // number.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_TRUE(logs[0].startsWith(QLatin1String("ASM_Envio_GenerarExpedicion_1234_")));
    TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("77001"));
    // Nothing can be created under /proc, so writing the log fails while the exchange itself
    // works. Logging is still on from the settings above.
    TMDServiciosWeb::CarpetaLogsFijada() = QStringLiteral("/proc/no-se-puede");
    Parametros(QStringLiteral("TipoServicio=1\r\n"));
    const QString r = Generar();
    // The carrier has already accepted the shipment at this point, so the ids must be stored
    // despite the warning.
    EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia:"))) << r.toStdString();
    EXPECT_EQ(Fila(), QStringLiteral("77001|UID-9,BC-61,N-2|Correcta"));
    // A redefined builder answers through the hook, empty by default: no
    // document, nothing sent.
    TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("77001"));
    // Turns logging off again; the log folder is still the unusable one, and a warning would
    // disturb the exact comparison below.
    Configurar(QString());
    Parametros(QStringLiteral("TipoServicio=1\r\n"));
    servidor->OlvidarPeticiones();
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioASM:");
    EXPECT_EQ(Generar(), QStringLiteral("Error: El documento de la expedición no es un XML válido."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    EXPECT_EQ(Fila(), QStringLiteral("||"));
}

} // namespace asmTest
