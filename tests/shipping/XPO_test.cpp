// XPO against a loopback SOAP server and a loopback HTTPS server whose
// certificate the test authority signed: the booking request field by
// field, "201" the only success, the label downloaded over HTTPS from the
// address at the head of Cuerpo and stored, an untrusted certificate a
// warning that keeps the booking, the cancellation done here only, and the
// failures of the exchange.
#include "tests/shipping/ProgramaEnviosFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "sales/TfFACTALBA.h"
#include "shipping/carriers/TransportistaXPO.h"
#include "shipping/packing/TfFACTEXPT.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"
#include "tests/fixtures/SumideroSMTP.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QXmlStreamReader>

namespace xpoTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Returns the bytes of a one-page PDF with Texto on it, built in memory. The writer stamps a
// creation time into the document, so two calls need not give equal bytes; the tests call it once,
// keep the result in a member and compare against that.
QByteArray PdfXPO(const QString& Texto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the document: the painter, declared last, is destroyed first and
        // finishes the page, then the writer goes. Returning bytes from inside the block would
        // hand back a PDF without its closing part.
        QPdfWriter w(&buffer);
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        p.drawText(QPointF(500, 1000), Texto);
    }
    return bytes;
}

// "openssl s_server -WWW" on a free loopback port, serving the files of a
// folder with the test authority's server certificate.
class TServidorEtiquetasTLS {
public:
    // Port 0 lets the system pick a free port. The number is kept in Puerto and the listener
    // closed before openssl starts, because openssl is told the port on its command line and could
    // not bind it while it was still held.
    explicit TServidorEtiquetasTLS(const QString& Carpeta)
    {
        const fwtest::TAutoridadPrueba& a = fwtest::TAutoridadPrueba::Instancia();
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        Puerto = libre.serverPort();
        libre.close();
        // Merging both channels lets the wait below find its marker whichever stream openssl
        // writes it to. With -WWW the requested names are resolved against the process's current
        // folder, hence the working directory.
        fProceso.setProcessChannelMode(QProcess::MergedChannels);
        fProceso.setWorkingDirectory(Carpeta);
        fProceso.start(QStringLiteral("openssl"),
                       {QStringLiteral("s_server"), QStringLiteral("-WWW"), QStringLiteral("-accept"),
                        QStringLiteral("127.0.0.1:%1").arg(Puerto), QStringLiteral("-cert"), a.Certificado(),
                        QStringLiteral("-key"), a.ClavePrivada()});
        QByteArray salida;
        // Output is accumulated because the marker may arrive split over several reads. The 10
        // seconds limit each wait, not the whole loop; a timeout or an openssl that ends or cannot
        // start leaves the loop with Listo false, which SetUp asserts on.
        while (!salida.contains("ACCEPT") && fProceso.waitForReadyRead(10000))
            salida += fProceso.readAll();
        Listo = salida.contains("ACCEPT");
    }
    ~TServidorEtiquetasTLS()
    {
        // s_server runs until it is stopped, so it is killed, and the wait lets it end before
        // QProcess is destroyed.
        fProceso.kill();
        fProceso.waitForFinished(5000);
    }
    // The port is put in before Archivo is appended, so a percent sign in a file name is not taken
    // for a placeholder.
    QString Url(const QString& Archivo) const { return QStringLiteral("https://127.0.0.1:%1/").arg(Puerto) + Archivo; }
    quint16 Puerto = 0;
    bool Listo = false;

private:
    QProcess fProceso;
};

// The text of the first element of a name.
QString ElementoXPO(const QString& Xml, const QString& Nombre)
{
    // Elements are matched by local name, so a namespace prefix in the request makes no
    // difference. Text of nested elements is included rather than raising a parse error.
    QXmlStreamReader x(Xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre)
            return x.readElementText(QXmlStreamReader::IncludeChildElements);
    // A marker instead of an empty string, so that a missing element cannot pass for one that is
    // present but empty.
    return QStringLiteral("<ausente>");
}

// The children of the first element of a name, each "name=text", in order.
QStringList HijosXPO(const QString& Xml, const QString& Nombre)
{
    QStringList r;
    QXmlStreamReader x(Xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre) {
            // Each pass has to consume its child completely, by reading its text or by skipping
            // it. Only then does the next call find a sibling, and return false at the end of the
            // parent.
            while (x.readNextStartElement()) {
                const QString n = x.name().toString();
                // The nested expedicion is shown as "…" and its content is not read here, which is
                // why it is skipped below. Its own children are listed by a second call with that
                // name.
                r << n + u'='
                         + (n == QLatin1String("expedicion")
                                ? QStringLiteral("…")
                                : x.readElementText(QXmlStreamReader::IncludeChildElements));
                if (n == QLatin1String("expedicion"))
                    x.skipCurrentElement();
            }
            return r;
        }
    // Reached when no element has the name; the result is then the same empty list as for an
    // element without children.
    return r;
}

// Runs the booking against two servers: servidor answers the SOAP call over plain HTTP, and tls
// serves the label file over HTTPS. The fields modo, codigo, descripcion and cuerpo are read when
// a request arrives, so a test changes the next answer by assigning them before calling Generar.
class XPOTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so the derived one has to
        // check and stop too.
        if (IsSkipped())
            return;
        ASSERT_TRUE(fwtest::TAutoridadPrueba::Instancia().Valida());
        CarpetaTrabajoPropia(trabajo, directorioAnterior);
        Confiar(true);
        ASSERT_TRUE(etiquetas.isValid());
        {
            // The block closes the file, which flushes it to disk before openssl is asked to serve
            // it.
            QFile f(etiquetas.filePath(QStringLiteral("etiqueta.pdf")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(pdf);
        }
        // The order matters from here on: cuerpo needs the HTTPS port, and Configurar writes the
        // address of servidor into the carrier's settings, so both servers must exist first.
        tls = std::make_unique<TServidorEtiquetasTLS>(etiquetas.path());
        ASSERT_TRUE(tls->Listo);
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        // The address is surrounded by what has to be stripped: a blank and a tab before it, a
        // line break and markup after it.
        cuerpo = QStringLiteral(" \t") + tls->Url(QStringLiteral("etiqueta.pdf"))
                 + QStringLiteral("\r\n<br/><a href=\"x\">Ver etiqueta</a>");
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('34', 'España', 'ESP')");
        // The values are longer than what may be sent: the nine-character postcode 080011234 must
        // go out as 08001123, and only the first of the two e-mail addresses may be used.
        Paragene(QStringLiteral("RazonSocial = 'Fornwix SA', Direccion = 'C/ Fábrica 3', CodigoPostal = '080011234', "
                                "Poblacion = 'Barcelona', DirecCorreoElectronico = 'envios@fornwix.es;otro@x.es'"));
        // The 70-character name must be cut to 50 and the postcode 2800112345 to 28001123.
        Sql("UPDATE CLIENTE SET RazonSocial = ?, CodigoPostal = '2800112345' WHERE Codigo = 70", {nombre70});
        Sql("UPDATE ALBARAN SET CodigoPais = '34', NumeroBultos = 3, PesoBruto = 12.5 WHERE NumeroAlbaran = 1234");
        Configurar();
        Parametros(QStringLiteral("CodCliente=CLI-9\r\nOrigenCodTienda=T1\r\nDestinoCodTienda=T2\r\n"));
    }
    void TearDown() override
    {
        // Stops openssl while the folder it serves still exists, since the temporary folders are
        // members and are removed later.
        tls.reset();
        // The folder is null when SetUp stopped before changing it, and then there is nothing to
        // restore.
        if (!directorioAnterior.isNull())
            ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
        EnviosTest::TearDown();
    }
    // The INI file with or without the test authority among the trusted ones.
    void Confiar(bool Si)
    {
        // The file is rewritten whole on each call, so Confiar(false) leaves it empty and drops
        // the authority written by an earlier call.
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (Si)
            ini.write("[Configuración]\r\nArchivoAutoridadesTransportistas="
                      + fwtest::TAutoridadPrueba::Instancia().ArchivoAutoridad().toUtf8() + "\r\n");
    }
    // The user and the password hold the XML characters < > and &, so a request that did not
    // escape them would not be read back correctly. Extra lands after the URL line, still in the
    // [Configuracion] section.
    void Configurar(const QString& Extra = QString())
    {
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=XPO\r\nUsuario=usr<1>\r\n"
                                        "ClaveAcceso=pw-xpo&\r\nImpresora=Etiquetas\r\nURL=")
                             + servidor->Base() + QStringLiteral("/TTService.svc\r\n") + Extra);
    }
    // Replaces the service parameters of note 1234 as a whole; nothing from the earlier text is
    // merged in.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // Builds the answer from the fixture's fields without looking at the request. With modo empty
    // it is a well-formed booking result; the named modes give the failures that the exchange test
    // goes through.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba&)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml; charset=utf-8";
        if (modo == "lento") {
            r.Retener = true;
            return r;
        }
        // An error status with an HTML page that is cut short, as a gateway might send instead of
        // SOAP.
        if (modo == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        QByteArray resultado;
        // This mode leaves the Codigo element out, whereas an empty codigo sends the element with
        // no text. In the normal answer cuerpo is escaped, so its markup travels as text, but
        // descripcion is inserted as it is and must hold no XML characters.
        if (modo == "sinCodigo")
            resultado = "<Descripcion>?</Descripcion>";
        else
            resultado = "<Codigo>" + codigo + "</Codigo><Descripcion>" + descripcion.toUtf8()
                        + "</Descripcion><ConsignmentID>XPO-77</ConsignmentID><Cuerpo>"
                        + cuerpo.toHtmlEscaped().toUtf8() + "</Cuerpo>";
        r.Cuerpo = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                   "<RegistraExpedicionResponse xmlns=\"http://tempuri.org/\"><RegistraExpedicionResult>"
                   + resultado + "</RegistraExpedicionResult></RegistraExpedicionResponse></s:Body></s:Envelope>";
        return r;
    }
    // Books note 1234 and returns the program's message: empty for full success, a text starting
    // with "Advertencia:" when the booking stands but the label failed, or with "Error:" when
    // nothing was booked.
    QString Generar()
    {
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, 0, r, QString(), 0);
        return r;
    }
    // The three columns joined by bars: "XPO-77||Correcta" after a booking, whose middle column
    // stays empty, and "||" when nothing is stored.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234' ORDER BY Nombre", 3);
    }

    // Declared ahead of the servers, so the folders are destroyed after them, members being
    // destroyed in reverse order.
    QTemporaryDir trabajo, etiquetas;
    QString directorioAnterior;
    std::unique_ptr<TServidorEtiquetasTLS> tls;
    std::unique_ptr<TServidorHTTPPrueba> servidor;
    QByteArray modo, codigo = "201";
    QString descripcion = QStringLiteral("Expedición creada"), cuerpo;
    // Two different letters make the cut visible: the first 50 characters are 45 n and 5 m.
    const QString nombre70 = QString(45, u'n') + QString(25, u'm');
    // Made once per test, because the same bytes are served, stored, printed and compared.
    QByteArray pdf = PdfXPO(QStringLiteral("XPO-77"));
};

TEST_F(XPOTest, TheRequestGoesFieldByFieldAndTheHttpsLabelIsStored)
{
    // Both spellings of the customer code are given with different values; the request is expected
    // to carry CLI-1, so CodigoCliente wins over CodCliente.
    Parametros(QStringLiteral("CodigoCliente=CLI-1\r\nCodCliente=CLI-9\r\nPeso=12,5\r\nOrigenCodTienda=T1\r\n"
                              "DestinoCodTienda=T2\r\n"));
    // Passes the carrier's settings once through the program's own saving routine, so the booking
    // has to work after that round trip.
    ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(
        5, Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString()));
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // Stops the test here because p[0] is read next. The label download goes to the other server
    // and is not counted.
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Cabecera("SOAPAction"), QByteArray("\"http://tempuri.org/ITTService/RegistraExpedicion\""));
    const QString sobre = QString::fromUtf8(p[0].Cuerpo);
    // Compared unsorted, so the order of these elements is checked as well. The reader has already
    // decoded the entities, so the user and password appear as they were configured.
    EXPECT_EQ(HijosXPO(sobre, QStringLiteral("request")),
              (QStringList{"UserName=usr<1>", "Password=pw-xpo&", "EnviarEmail=2", "Email=", "TipoRespuesta=3",
                           "TotalUnidadesManipulacion=3", "PesoBruto=0012.50", "PesoNeto=0000.00",
                           "VolumenNeto=0000.00", "VolumenOperacional=0000.00", "expedicion=…"}));
    // Elements that must be sent even though they have no value. Peso is among them although the
    // parameters give 12,5: the weight travels in PesoBruto of the outer request.
    const QStringList vacios{QStringLiteral("OrigenDireccionLinea1"),
                             QStringLiteral("OrigenDireccionLinea2"),
                             QStringLiteral("OrigenProvincia"),
                             QStringLiteral("OrigenTelefono"),
                             QStringLiteral("OrigenMovil"),
                             QStringLiteral("OrigenFax"),
                             QStringLiteral("OrigenContactoNombre"),
                             QStringLiteral("OrigenContactoTelefono"),
                             QStringLiteral("OrigenContactoMovil"),
                             QStringLiteral("OrigenContactoEmail"),
                             QStringLiteral("DestinoDireccionLinea1"),
                             QStringLiteral("DestinoDireccionLinea2"),
                             QStringLiteral("DestinoProvincia"),
                             QStringLiteral("DestinoTelefono"),
                             QStringLiteral("DestinoMovil"),
                             QStringLiteral("DestinoFax"),
                             QStringLiteral("DestinoContactoNombre"),
                             QStringLiteral("DestinoContactoTelefono"),
                             QStringLiteral("DestinoContactoMovil"),
                             QStringLiteral("DestinoContactoEmail"),
                             QStringLiteral("DestinoAltCodTienda"),
                             QStringLiteral("DestinoAltNombreReceptor"),
                             QStringLiteral("DestinoAltReceptorEmail"),
                             QStringLiteral("DestinoAltReceptorTelefono"),
                             QStringLiteral("ObservacionesLinea1"),
                             QStringLiteral("ObservacionesLinea2"),
                             QStringLiteral("Peso"),
                             QStringLiteral("ValorCOD")};
    // The elements with a value, showing the cuts: eight characters of each postcode, 50 of the
    // customer's name and the first sender address.
    QStringList esperados{QStringLiteral("CodCliente=CLI-1"),
                          QStringLiteral("OrigenCodTienda=T1"),
                          QStringLiteral("OrigenNombreTienda=Fornwix SA"),
                          QStringLiteral("OrigenDireccion=C/ Fábrica 3"),
                          QStringLiteral("OrigenCP=08001123"),
                          QStringLiteral("OrigenLocalidad=Barcelona"),
                          QStringLiteral("OrigenPais=ES"),
                          QStringLiteral("OrigenEmail=envios@fornwix.es"),
                          QStringLiteral("TipoDestino=1"),
                          QStringLiteral("DestinoCodTienda=T2"),
                          QStringLiteral("DestinoNombreTienda=") + nombre70.left(50),
                          QStringLiteral("DestinoDireccion=C/ Cliente 1"),
                          QStringLiteral("DestinoCP=28001123"),
                          QStringLiteral("DestinoLocalidad=Madrid"),
                          QStringLiteral("DestinoPais=ES"),
                          QStringLiteral("DestinoEmail=ana@cliente.es"),
                          QStringLiteral("Referencia=1234"),
                          QStringLiteral("FechaExpedicion=02/06/2026"),
                          QStringLiteral("EnviarEtiquetasEmail=0")};
    for (const QString& v : vacios)
        esperados << v + u'=';
    QStringList enviados = HijosXPO(sobre, QStringLiteral("expedicion"));
    // 19 filled and 28 empty elements make 47. Checking the count first gives a plain message when
    // one is missing or added.
    EXPECT_EQ(enviados.size(), 47);
    // Sorting both lists leaves the order of these elements unchecked, yet a missing, extra or
    // repeated one still makes them differ.
    enviados.sort();
    esperados.sort();
    EXPECT_EQ(enviados, esperados);
    // Booked, and the label fetched over HTTPS from the head of Cuerpo.
    EXPECT_EQ(Fila(), QStringLiteral("XPO-77||Correcta"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaXPO|PDF|Etiqueta-XPO-77"));
    const QByteArray guardada = Valor("SELECT Objeto FROM BLOBTAB WHERE ClaveTabla = '1234'").toByteArray();
    EXPECT_EQ(guardada, pdf);
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(impresos[0].Impresora, QStringLiteral("Etiquetas"));
    EXPECT_EQ(impresos[0].Contenido, pdf);
    // The cancellation is this program's only: XPO is not called.
    servidor->OlvidarPeticiones();
    QString r;
    TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, QStringLiteral("XPO-77"));
    EXPECT_EQ(r, QStringLiteral("Advertencia:Expedición eliminada correctamente de la Base de Datos. Recuerde llamar "
                                "por teléfono a XPO Logistics para confirmar la eliminación."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // Cancelling must clear the identifier and the situation on the note as well as delete the
    // label.
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
    // No service-type query.
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QStringLiteral("No hay servicio"));
}

TEST_F(XPOTest, WeightsCountriesAndCuerpoFollowTheirFormats)
{
    struct TCaso {
        double Peso;
        QString Parametro, Esperado;
    };
    // Weights are padded to four integer digits and rounded to two decimals: 1234.567 gives
    // 1234.57 and 0.004 gives 0000.00. The padding is a minimum, so 12345.6 keeps its five digits.
    // With a note weight of 0 the Peso parameter is used, and its decimal comma becomes a point.
    const TCaso casos[] = {{12.5, QString(), QStringLiteral("0012.50")},
                           {0, QStringLiteral("12,5"), QStringLiteral("0012.50")},
                           {1234.567, QString(), QStringLiteral("1234.57")},
                           {12345.6, QString(), QStringLiteral("12345.60")},
                           {0.004, QString(), QStringLiteral("0000.00")}};
    for (const TCaso& c : casos) {
        Sql("UPDATE ALBARAN SET PesoBruto = ? WHERE NumeroAlbaran = 1234", {c.Peso});
        // Calls the request builder directly, so the formats are checked without any exchange with
        // the server.
        const QString peticion = TMDServiciosWebXPO::ObtenerDatosEnvioXPO(
            c.Parametro.isEmpty() ? QString() : QStringLiteral("Peso=") + c.Parametro, QString(), 1234, QString());
        EXPECT_EQ(ElementoXPO(peticion, QStringLiteral("PesoBruto")), c.Esperado) << c.Peso;
        // The country table holds the three-letter ESP, while the request must carry the
        // two-letter ES.
        EXPECT_EQ(ElementoXPO(peticion, QStringLiteral("DestinoPais")), QStringLiteral("ES"));
    }
    // Leading blanks and line breaks are skipped and the address ends at the next blank or tag;
    // the second address after the markup is ignored.
    EXPECT_EQ(TMDServiciosWebXPO::DireccionEtiquetaXPO(QStringLiteral("\r\n https://x/e.pdf \t<br/>https://y")),
              QStringLiteral("https://x/e.pdf"));
    EXPECT_EQ(TMDServiciosWebXPO::DireccionEtiquetaXPO(QStringLiteral("https://x/e.pdf")),
              QStringLiteral("https://x/e.pdf"));
    // An address is accepted only at the head of the text. Here a tag comes first, so the result
    // is empty even though an address follows.
    EXPECT_EQ(TMDServiciosWebXPO::DireccionEtiquetaXPO(QStringLiteral("<p>https://x</p>")), QString());
    // The hook, when redefined, fills the request instead (nothing by default).
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioXPO:");
    EXPECT_EQ(TMDServiciosWebXPO::ObtenerDatosEnvioXPO(QString(), QString(), 1234, QString()), QString());
}

TEST_F(XPOTest, OnlyCode201BooksAndEveryRefusalStoresNothing)
{
    struct TCaso {
        QByteArray Codigo;
        QString Descripcion, Resultado;
    };
    // Even "200" with a harmless description is a refusal. A refusal shows the code and the
    // description, but an empty code has a message of its own, which leaves the description out.
    const TCaso casos[] = {
        {"200", QStringLiteral("Petición recibida"), QStringLiteral("Error: 200 - Petición recibida")},
        {"400", QStringLiteral("CP destino incorrecto"), QStringLiteral("Error: 400 - CP destino incorrecto")},
        {"", QStringLiteral("Sin código"),
         QStringLiteral("Error: La respuesta de XPO no trae el código del resultado.")}};
    // The same note serves every case, which works because a refusal leaves no booking behind.
    for (const TCaso& c : casos) {
        codigo = c.Codigo;
        descripcion = c.Descripcion;
        EXPECT_EQ(Generar(), c.Resultado) << c.Codigo.constData();
        EXPECT_EQ(Fila(), QStringLiteral("||")) << c.Codigo.constData();
        EXPECT_EQ(Etiquetas(), QString()) << c.Codigo.constData();
    }
    EXPECT_TRUE(impresos.isEmpty());
}

TEST_F(XPOTest, AnUntrustedCertificateOrAnAddressThatCannotBeFollowedKeepsTheBookingWithAWarning)
{
    // The server's certificate signed by an authority the program does not trust.
    Confiar(false);
    // The SOAP server uses plain HTTP, so the booking itself succeeds and just the HTTPS download
    // meets the untrusted certificate.
    QString r = Generar();
    EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia: No se ha podido obtener la etiqueta de XPO: ")))
        << r.toStdString();
    EXPECT_EQ(Fila(), QStringLiteral("XPO-77||Correcta"));
    EXPECT_EQ(Etiquetas(), QString());
    // Trusted again: other addresses are still refused or not followed.
    Confiar(true);
    struct TCaso {
        QString Cuerpo;
        const char* Motivo;
    };
    // The first two have no http or https address at the head. The last two are valid addresses
    // whose answer is not a PDF: a file absent from the served folder, and the SOAP service
    // itself, which returns XML. Plain http is therefore followed, not refused for its scheme.
    const TCaso casos[] = {{QStringLiteral("file:///etc/passwd<br/>"), "no es una dirección http o https"},
                           {QStringLiteral("<a href=\"x\">sin dirección</a>"), "no es una dirección http o https"},
                           {tls->Url(QStringLiteral("no-existe.pdf")), "no es un PDF"},
                           {servidor->Base() + QStringLiteral("/TTService.svc"), "no es un PDF"}};
    for (const TCaso& c : casos) {
        // The previous pass left the note booked as XPO-77, so that booking is reset before a new
        // one is generated.
        TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("XPO-77"));
        cuerpo = c.Cuerpo;
        r = Generar();
        EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia: No se ha podido obtener la etiqueta de XPO: ")))
            << r.toStdString();
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.Motivo))) << r.toStdString();
        EXPECT_EQ(Fila(), QStringLiteral("XPO-77||Correcta")) << c.Cuerpo.toStdString();
        EXPECT_EQ(Etiquetas(), QString()) << c.Cuerpo.toStdString();
    }
    EXPECT_TRUE(impresos.isEmpty());
}

TEST_F(XPOTest, EveryExchangeFailureIsAnErrorAndStoresNothing)
{
    // The empty mode comes last: the server would then answer with success, so the failure has to
    // come from the address replaced below. That address stays in the settings until Transportista
    // rewrites them after the loop.
    for (const char* m : {"lento", "502", "sinCodigo", ""}) {
        modo = m;
        if (modo.isEmpty())
            Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, ?, ?) WHERE Codigo = 5",
                {servidor->Base() + u'/', fwtest::DireccionRechazada()});
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << m << " " << r.toStdString();
        EXPECT_EQ(Fila(), QStringLiteral("||")) << m;
    }
    EXPECT_TRUE(impresos.isEmpty());
    // Settings without a URL give this exact message, unlike the failures above, of which just the
    // "Error: " prefix is checked.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=XPO\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
}

TEST_F(XPOTest, TheLogsKeepTheCallWithoutThePassword)
{
    Configurar(QStringLiteral("LogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QStringList logs = ArchivosLog();
    // One booking must leave exactly two files; the assertion also protects the indexing that
    // follows.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_TRUE(logs[0].startsWith(QLatin1String("XPO_Envio_GenerarExpedicion_1234_")));
    EXPECT_TRUE(logs[0].endsWith(QLatin1String(".xml")));
    for (const QString& l : logs) {
        const QByteArray texto = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l));
        // The search leaves out the final & of the password, because in XML it would be written as
        // an entity and the full text would not match even if the password were there.
        EXPECT_FALSE(texto.contains("pw-xpo")) << l.toStdString();
    }
}

// Both carriers from the expedition dialog of the running program, opened
// by the note window's button: sent, the label stored, then cancelled.
class DialogoSENDINGXPOTest : public ProgramaEnviosTest {
protected:
    void SetUp() override
    {
        ProgramaEnviosTest::SetUp();
        if (IsSkipped())
            return;
        // One server plays both carriers and the label store: a GET returns the PDF, and other
        // requests are told apart by the operation name in their body. A body that matches none
        // gets an empty answer.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) {
            TRespuestaHTTPPrueba r;
            r.Tipo = "text/xml; charset=utf-8";
            if (P.Metodo == "GET") {
                r.Tipo = "application/pdf";
                r.Cuerpo = pdf;
                return r;
            }
            // Read inside the handler because the address, with its port, is not known until the
            // server has been constructed.
            const QByteArray base = servidor->Base().toUtf8();
            const auto sobre = [](const QByteArray& Dentro) {
                return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + Dentro
                       + "</s:Body></s:Envelope>";
            };
            if (P.Cuerpo.contains("RegistraExpedicion"))
                r.Cuerpo = sobre("<RegistraExpedicionResponse><RegistraExpedicionResult><Codigo>201</Codigo>"
                                 "<ConsignmentID>XPO-5</ConsignmentID><Cuerpo>"
                                 + base
                                 + "/e.pdf&lt;br/&gt;</Cuerpo></RegistraExpedicionResult>"
                                   "</RegistraExpedicionResponse>");
            else if (P.Cuerpo.contains("entrada_expediciones"))
                r.Cuerpo = sobre("<r><return>OK 4455 grabada</return></r>");
            else if (P.Cuerpo.contains("etiquetarExpedicionPDF"))
                r.Cuerpo = sobre("<r><return>" + base + "/e.pdf</return></r>");
            else if (P.Cuerpo.contains("cancelarExpedicion"))
                r.Cuerpo = sobre("<r><return>OK</return></r>");
            return r;
        });
    }
    // Opens the note window at note 1234, clicks its expedition button and lets Jugar act on the
    // dialog that appears. The responder then closes the dialog with mrCancel, so whatever Jugar
    // wants stored must be done through the dialog's own buttons.
    void Expedicion(const std::function<void(TfFACTEXPT&)>& Jugar)
    {
        int veces = 0;
        TfFACTEXPT::SetResponder([&](TfFACTEXPT& D) {
            ++veces;
            Jugar(D);
            return int(TDialogoComun::mrCancel);
        });
        auto* nota = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
        ASSERT_TRUE(nota);
        ASSERT_TRUE(nota->Table1->Locate(QStringLiteral("NumeroAlbaran"), 1234));
        nota->pbTransportar_GenerarExpedicionTransporte->click();
        // Lets work queued by the click run before the count is checked; exactly one dialog must
        // have opened.
        QCoreApplication::processEvents();
        EXPECT_EQ(veces, 1);
    }
    void TearDown() override
    {
        // The responder is shared by the class and refers to local variables of Expedicion, so it
        // must not outlive the test.
        TfFACTEXPT::SetResponder({});
        ProgramaEnviosTest::TearDown();
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    QByteArray pdf = PdfXPO(QStringLiteral("DIALOGO"));
};

TEST_F(DialogoSENDINGXPOTest, BothCarriersAreSentLabelledAndCancelledFromTheDialog)
{
    struct TCaso {
        const char* Proveedor;
        QString Id, IdObjeto, Aviso;
    };
    // SENDING's identifier is the number inside its answer "OK 4455 grabada", while XPO's comes
    // from ConsignmentID. The expected notices differ too, since XPO's cancellation still needs a
    // phone call.
    const TCaso casos[] = {
        {"SENDING", QStringLiteral("4455"), QStringLiteral("EtiquetaSENDING"),
         QStringLiteral("Expedición eliminada correctamente.")},
        {"XPO", QStringLiteral("XPO-5"), QStringLiteral("EtiquetaXPO"),
         QStringLiteral("Recuerde llamar por teléfono a XPO Logistics para confirmar la eliminación.")}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Proveedor);
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=%1\r\nUsuario=u\r\nClaveAcceso=c\r\n"
                                        "URL=%2/ws\r\n[Plantilla]\r\nTipoServicio=72(Normal)\r\n")
                             .arg(QLatin1String(c.Proveedor), servidor->Base()));
        // Clears the service parameters, so the second carrier does not start from those of the
        // first.
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = '' WHERE NumeroAlbaran = 1234");
        Expedicion([&](TfFACTEXPT& D) {
            D.pbEnviar->click();
            EXPECT_EQ(D.EditSituacionEnvio->text(), QStringLiteral("Correcta"));
            EXPECT_EQ(D.EditIdEnvio->text(), c.Id);
            EXPECT_TRUE(D.pbEliminar->isEnabled());
            EXPECT_EQ(Valor("SELECT IdObjeto FROM BLOBTAB WHERE ClaveTabla = '1234'").toString(), c.IdObjeto);
            EXPECT_EQ(Valor("SELECT Objeto FROM BLOBTAB WHERE ClaveTabla = '1234'").toByteArray(), pdf);
            // Earlier messages are dropped so that the check below sees those of the cancellation,
            // and the "SI" is prepared before the click because the question is asked while the
            // click is being handled.
            Limpiar();
            Responder({QStringLiteral("SI")});
            D.pbEliminar->click();
            EXPECT_TRUE(Mostrados().join(u'\n').contains(c.Aviso)) << Lista(Mostrados());
            // With the situation empty and sending enabled again, the dialog has returned to its
            // state before the booking.
            EXPECT_EQ(D.EditSituacionEnvio->text(), QString());
            EXPECT_TRUE(D.pbEnviar->isEnabled());
        });
        // Checked in the database after the dialog has closed. The next carrier relies on it too,
        // because it books the same note and reads its label without naming the carrier.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM BLOBTAB WHERE ClaveTabla = '1234'").toInt(), 0);
        EXPECT_EQ(Valor("SELECT IdEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").toString(), QString());
    }
}

} // namespace xpoTest
