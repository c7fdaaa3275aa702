// TOURLINE against a loopback server that records every request and
// replays the service's answers: the UserId and Password headers, the
// expedition request field by field, the package count, PDF and text
// labels, the services offered, the cancellation, and the failures of the
// exchange.
#include "tests/shipping/EnviosFixture.h"

#include "platform/format/Regional.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/TransportistaTOURLINE.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

namespace tourlineTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// The answers use the prefix "s" while the client's requests use "soapenv", so the client must not
// depend on its own prefix when it reads them.
QByteArray Sobre(const QByteArray& Cuerpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
           "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
           + Cuerpo + "</s:Body></s:Envelope>";
}

// An operation's answer: its result with HasError and the further elements.
QByteArray Respuesta(const QByteArray& Operacion, const QByteArray& Resto, bool Error = false)
{
    // ErrorCode and ErrorMessage are present in both cases and merely empty on success, so their
    // presence says nothing and HasError has to decide. A refusal reaches the user as "Error: 27
    // Código postal no válido", the code and the message joined by a space.
    return Sobre("<" + Operacion + "Response xmlns=\"http://tempuri.org/\"><" + Operacion + "Result><HasError>"
                 + (Error ? "true" : "false") + "</HasError><ErrorCode>" + (Error ? "27" : "")
                 + "</ErrorCode><ErrorMessage>" + (Error ? "Código postal no válido" : "") + "</ErrorMessage>" + Resto
                 + "</" + Operacion + "Result></" + Operacion + "Response>");
}

// Each test sets the modes that steer the server's answers, then calls an operation through
// TMDServiciosWeb, as the program would. The outcome is read from three places: the requests the
// server recorded, the rows of ALBARAN and BLOBTAB, and the jobs in impresos.
class TOURLINETest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        if (IsSkipped())
            return;
        // The server has to exist before Configurar runs, because its address is written into the
        // carrier's configuration.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Configurar(QString());
        Parametros(kParametros);
    }
    // Extra goes after the fixed lines. Since the first line of a key wins, it can add a key but
    // cannot change one that is already there, such as Impresora.
    void Configurar(const QString& Extra)
    {
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=TOURLINE\r\nURL=") + servidor->Base()
                             + QStringLiteral("/tourline\r\nUsuario=usr-tl\r\nClaveAcceso=pw-tl\r\nImpresora=Etiquetas\r\n")
                             + Extra);
    }
    // The whole text is replaced, not extended, so tests that want the usual parameters pass
    // kParametros with their own lines behind it.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml; charset=utf-8";
        const QByteArray op = OperacionSOAP(P);
        // There are three separate modes: one for the expedition, one for both kinds of label
        // request, and one for the services and the cancellation. This lets a test accept an
        // expedition and then refuse its labels.
        const QByteArray m = op == "PutExpedition" ? modo : op.startsWith("GetEtiqueta") ? modoEtiqueta : modoOtro;
        if (m == "lento") {
            r.Retener = true;
            return r;
        }
        if (m == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        if (m == "basura") {
            // The status and content type are those of a good answer, so the failure can only show
            // when the body is parsed.
            r.Cuerpo = "{\"no\": \"xml\"}";
            return r;
        }
        if (m == "sinresultado") {
            // This is valid SOAP with the expected response element but no result inside it, which
            // the client must report instead of taking it for success.
            r.Cuerpo = Sobre("<" + op + "Response xmlns=\"http://tempuri.org/\"/>");
            return r;
        }
        const bool error = m == "rechazo";
        if (op == "PutExpedition") {
            // A refused expedition carries no ShipmentCode, so there is no code that could be
            // stored by mistake.
            r.Cuerpo = Respuesta(op, error ? "" : "<ShipmentCode>TL7788</ShipmentCode>", error);
        } else if (op == "GetEtiquetaImg") {
            // The labels are sent even when the answer is a refusal. A client that read them
            // without looking at HasError would store them, and the test of refused labels would
            // notice.
            r.Cuerpo = Respuesta(op, "<Label_><base64Binary>" + pdf1.toBase64() + "</base64Binary><base64Binary>"
                                         + pdf2.toBase64() + "</base64Binary></Label_>",
                                 error);
        } else if (op == "GetEtiquetaTxt") {
            r.Cuerpo = Respuesta(op, "<Label_><string>" + txt1 + "</string><string>" + txt2 + "</string></Label_>", error);
        } else if (op == "GetServices") {
            r.Cuerpo = Respuesta(op, servicios, error);
        } else {
            // The cancellation ends up here: its answer has nothing beyond the error fields.
            r.Cuerpo = Respuesta(op, "", error);
        }
        return r;
    }
    // Carrier 0 and empty parameters make the framework take both from the note. Total is the
    // amount that goes out as ShippingValue.
    QString Generar(double Total = 123.45)
    {
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, 0, r, QString(), Total);
        return r;
    }
    QString Eliminar(const QString& Id)
    {
        QString r;
        TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, Id);
        return r;
    }
    QString Servicios()
    {
        QString r;
        TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
        return r;
    }
    // A shipment made and then forgotten, so that the next can be made
    // (its parameters kept).
    void Olvidar()
    {
        // The parameters are read first because the reset empties that column along with the
        // shipment's own.
        const QString parametros =
            Valor("SELECT CfgEtiquetaServicioWeb FROM ALBARAN WHERE NumeroAlbaran = 1234").toString();
        TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("TL7788"));
        Parametros(parametros);
        servidor->OlvidarPeticiones();
        impresos.clear();
    }
    // "||" is three empty columns, that is, a note without a shipment.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234' ORDER BY Nombre", 3);
    }
    // The first request of the operation is returned, or an empty body if there was none. A test
    // that makes several shipments must forget the earlier requests, or it would read an old one.
    QByteArray Peticion(const QByteArray& Op)
    {
        for (const TPeticionHTTPPrueba& p : servidor->Peticiones())
            if (OperacionSOAP(p) == Op)
                return p.Cuerpo;
        return QByteArray();
    }

    // CodigoCliente goes out as ClientCode and TipoServicio as ShippingType. The expedition's
    // ShippingType is therefore 24H and not the E of the last line.
    const QString kParametros = QStringLiteral("AgencyClientCode=AC1\r\nAgencyOriginCode=AO2\r\nCodigoCliente=CL3\r\n"
                                               "TipoServicio=24H\r\nTipoEtiqueta=PDF\r\nShippingType=E\r\n");
    std::unique_ptr<TServidorHTTPPrueba> servidor;
    // An empty mode is the normal, successful answer.
    QByteArray modo, modoEtiqueta, modoOtro;
    QByteArray pdf1 = "%PDF-1.4\n% primera\n%%EOF\n", pdf2 = "%PDF-1.4\n% segunda\n%%EOF\n";
    QByteArray txt1 = "^XA^FDTL7788 1/2^FS^XZ", txt2 = "^XA^FDTL7788 2/2^FS^XZ";
    // The service of type R stands between two of type E, so the filter has to go on after
    // skipping one.
    QByteArray servicios =
        "<Services><Service><ShipmentType>E</ShipmentType><ShippingTypeCode>24H</ShippingTypeCode>"
        "<ShippingTypeDescription>Urgente 24 horas</ShippingTypeDescription></Service><Service><ShipmentType>R"
        "</ShipmentType><ShippingTypeCode>REC</ShippingTypeCode><ShippingTypeDescription>Recogida"
        "</ShippingTypeDescription></Service><Service><ShipmentType>E</ShipmentType><ShippingTypeCode>48H"
        "</ShippingTypeCode><ShippingTypeDescription>Económico</ShippingTypeDescription></Service></Services>";
};

TEST_F(TOURLINETest, TheExpeditionCarriesTheHeadersAndTheRequestFieldByField)
{
    // Saving the configuration again through this routine encrypts ClaveAcceso in the table. The
    // clear password expected in the headers then shows that it is decrypted before it is sent.
    ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(
        5, Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString()));
    // These lines fill the optional fields: the weight is written with a decimal comma and must go
    // out as 2.5, SI becomes true, and TipoEnvio becomes FreightTypeCode.
    Parametros(kParametros + QStringLiteral("Peso=2,5\r\nRetorno=SI\r\nTipoEnvio=P\r\n"));
    EXPECT_EQ(Generar(123.45), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 2);
    for (const TPeticionHTTPPrueba& r : p) {
        EXPECT_TRUE(fw::services::EsXmlValido(QString::fromUtf8(r.Cuerpo)));
        // The credentials are checked in both requests, since the label request has to identify
        // the client again.
        EXPECT_TRUE(r.Cuerpo.contains("<soapenv:Header><UserId xmlns=\"http://tempuri.org/\"><Value>usr-tl</Value>"
                                      "</UserId><Password xmlns=\"http://tempuri.org/\"><Value>pw-tl</Value>"
                                      "</Password></soapenv:Header>"));
    }
    EXPECT_EQ(OperacionSOAP(p[0]), "PutExpedition");
    const QByteArray c = p[0].Cuerpo;
    EXPECT_TRUE(c.contains("<op:PutExpedition><request xmlns=\"http://tempuri.org/\"><AgencyClientCode>AC1"));
    // The list serves twice: first for the values, then for the order of the elements in the body.
    // A new field therefore has to be inserted at its place in the sequence and not just added at
    // the end.
    const QList<QPair<const char*, QString>> campos{
        {"AgencyClientCode", QStringLiteral("AC1")},
        {"AgencyOriginCode", QStringLiteral("AO2")},
        {"ClientCode", QStringLiteral("CL3")},
        {"ClientReference", QStringLiteral("1234")},
        {"ContactName", QStringLiteral("Ana")},
        {"FreightTypeCode", QStringLiteral("P")},
        {"IgnoreError", QStringLiteral("false")},
        {"ItemsNum", QStringLiteral("2")},
        {"RecipientAddress", QStringLiteral("C/ Cliente 1")},
        {"RecipientName", QStringLiteral("Cliente Setenta SA")},
        {"RecipientPhone", QStringLiteral("910000000")},
        {"RecipientPostalCode", QStringLiteral("28001")},
        {"RecipientTown", QStringLiteral("Madrid")},
        {"ReturnRequired", QStringLiteral("true")},
        {"SenderCountry", QStringLiteral("ES")},
        {"ShippingDate", QStringLiteral("2026-06-02T00:00:00")},
        {"ShippingType", QStringLiteral("24H")},
        {"ShippingValue", QStringLiteral("123.45")},
        {"Weight", QStringLiteral("2.5")}};
    for (const auto& [n, v] : campos)
        EXPECT_EQ(ElementoPeticion(c, QLatin1String(n)), v) << n;
    // The fields go in their fixed order.
    qsizetype antes = -1;
    for (const auto& [n, v] : campos) {
        // The closing bracket keeps one name from matching the start of a longer one. A missing
        // element gives -1, which is not greater than any earlier position, so absence fails here
        // as well.
        const qsizetype i = c.indexOf(QByteArray("<") + n + ">");
        EXPECT_GT(i, antes) << n;
        antes = i;
    }
    // The code assigned by the first answer is what the second request asks labels for.
    EXPECT_EQ(ElementoPeticion(p[1].Cuerpo, QStringLiteral("ShipmentCode")), QStringLiteral("TL7788"));
    EXPECT_EQ(Fila(), QStringLiteral("TL7788||Correcta"));
}

TEST_F(TOURLINETest, WithoutItsParametersTheRequestTakesTheNotesValues)
{
    // With CodigoCliente missing, ClientCode is read in its place. Peso and TipoEnvio are missing
    // too, and Retorno is in lower case.
    Parametros(QStringLiteral("ClientCode=CL9\r\nTipoServicio=24H\r\nTipoEtiqueta=PDF\r\nRetorno=si\r\n"));
    EXPECT_EQ(Generar(1234.5), QString());
    const QByteArray c = Peticion("PutExpedition");
    EXPECT_EQ(ElementoPeticion(c, QStringLiteral("ClientCode")), QStringLiteral("CL9"));
    // An optional field without a value is left out of the request, not sent empty.
    EXPECT_EQ(ElementoPeticion(c, QStringLiteral("FreightTypeCode")), QStringLiteral("<ausente>"));
    // The lower-case "si" does not count as yes; the test before shows that SI does.
    EXPECT_EQ(ElementoPeticion(c, QStringLiteral("ReturnRequired")), QStringLiteral("false"));
    // The expected text is built with the regional format and its comma turned into a point, so
    // the check holds whether the system writes 7,5 or 7.5.
    EXPECT_EQ(ElementoPeticion(c, QStringLiteral("Weight")), fw::NumeroGeneralRegional(7.5).replace(u',', u'.'));
    EXPECT_EQ(ElementoPeticion(c, QStringLiteral("ShippingValue")), fw::NumeroGeneralRegional(1234.5).replace(u',', u'.'));
    EXPECT_EQ(ElementoPeticion(Peticion("GetEtiquetaImg"), QStringLiteral("ClientCode")), QStringLiteral("CL9"));
}

TEST_F(TOURLINETest, ThePackageCountIsTheParametersWhenItIsACountElseTheNotes)
{
    // ItemsNum is accepted as another name for NumeroBultos. A value of x or 0 is not a count and
    // gives way to the note's: with 2 there, 2 is sent, with 0 the shipment is refused. A good
    // parameter is enough by itself, as 4 over a note of 0 shows.
    const struct {
        const char* Linea;
        int BultosAlbaran;
        const char* ItemsNum; // nullptr: refused, nothing sent
    } casos[] = {{"NumeroBultos=5", 2, "5"},     {"NumeroBultos=x", 2, "2"}, {"NumeroBultos=0", 2, "2"},
                 {"ItemsNum=3", 2, "3"},         {"NumeroBultos=x", 0, nullptr},
                 {"NumeroBultos=0", 0, nullptr}, {"NumeroBultos=4", 0, "4"}};
    for (const auto& k : casos) {
        Sql("UPDATE ALBARAN SET NumeroBultos = ? WHERE NumeroAlbaran = 1234", {k.BultosAlbaran});
        Parametros(kParametros + QLatin1String(k.Linea) + QStringLiteral("\r\n"));
        const QString r = Generar();
        if (!k.ItemsNum) {
            EXPECT_EQ(r, QStringLiteral("Error: No se ha especificado la cantidad de Bultos.")) << k.Linea;
            // The count is checked before anything is sent, so a refusal leaves no shipment behind
            // at the carrier.
            EXPECT_TRUE(servidor->Peticiones().isEmpty()) << k.Linea;
            EXPECT_EQ(Fila(), QStringLiteral("||"));
        } else {
            EXPECT_EQ(r, QString()) << k.Linea;
            EXPECT_EQ(ElementoPeticion(Peticion("PutExpedition"), QStringLiteral("ItemsNum")), QLatin1String(k.ItemsNum))
                << k.Linea;
        }
        // Each row needs a clean note and an empty request list; otherwise Peticion would find the
        // previous row's expedition.
        Olvidar();
    }
}

TEST_F(TOURLINETest, ARedefinedRequestIsTheHooksWhichIsEmptyByDefaultAndSoRefused)
{
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioTOURLINE:");
    EXPECT_EQ(TMDServiciosWebTOURLINE::ObtenerDatosEnvioTOURLINE(kParametros, 1234, 0), QString());
    // The hook's empty text contains no package count, so the refusal is the same as for a note
    // without packages.
    EXPECT_EQ(Generar(), QStringLiteral("Error: No se ha especificado la cantidad de Bultos."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // With the list empty again, the same call builds the usual fields, so the list is consulted
    // on each call.
    TMDServiciosWeb::RutinasRedefinidas.clear();
    EXPECT_TRUE(TMDServiciosWebTOURLINE::ObtenerDatosEnvioTOURLINE(kParametros, 1234, 0)
                    .startsWith(QLatin1String("<AgencyClientCode>AC1</AgencyClientCode>")));
}

TEST_F(TOURLINETest, LabelsArePdfNumberedFromOneOrTextNumberedFromZero)
{
    const QString spool = carpeta.filePath(QStringLiteral("tl.raw"));
    Configurar(QStringLiteral("Copias=1\r\n"));
    // The printer is changed inside the stored text because a second Impresora line in Extra would
    // lose to the first.
    Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, 'Impresora=Etiquetas', ?) WHERE Codigo = 5",
        {QStringLiteral("Impresora=Archivo:") + spool});
    // PDF: asked for as images, stored and printed each.
    EXPECT_EQ(Generar(), QString());
    const QByteArray img = Peticion("GetEtiquetaImg");
    EXPECT_EQ(ElementoPeticion(img, QStringLiteral("AgencyClientCode")), QStringLiteral("AC1"));
    EXPECT_EQ(ElementoPeticion(img, QStringLiteral("ClientCode")), QStringLiteral("CL3"));
    EXPECT_EQ(ElementoPeticion(img, QStringLiteral("ShipmentCode")), QStringLiteral("TL7788"));
    EXPECT_EQ(ElementoPeticion(img, QStringLiteral("ImageFormat")), QStringLiteral("PDF"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaTOURLINE1|PDF|1Etiqueta-TL7788\n"
                                          "EtiquetaTOURLINE2|PDF|2Etiqueta-TL7788"));
    // The PDFs arrive as print jobs even though the printer is a spool file. Text labels take the
    // other way: they go into the file and leave impresos empty, as the last check shows.
    ASSERT_EQ(impresos.size(), 2);
    EXPECT_EQ(impresos[0].Contenido, pdf1);
    EXPECT_EQ(impresos[1].Contenido, pdf2);
    // Text: asked for with the label kind, each text a label of CR LF lines.
    Olvidar();
    // The replacement works on a copy, since replace changes the string it is called on and
    // kParametros is constant.
    Parametros(QString(kParametros).replace(QStringLiteral("TipoEtiqueta=PDF"), QStringLiteral("TipoEtiqueta=ZPL")));
    EXPECT_EQ(Generar(), QString());
    const QByteArray txt = Peticion("GetEtiquetaTxt");
    EXPECT_EQ(ElementoPeticion(txt, QStringLiteral("ShipmentLabelType")), QStringLiteral("ZPL"));
    EXPECT_EQ(ElementoPeticion(txt, QStringLiteral("ShipmentCode")), QStringLiteral("TL7788"));
    EXPECT_EQ(ElementoPeticion(txt, QStringLiteral("ImageFormat")), QStringLiteral("<ausente>"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaTOURLINE0|TXT|0Etiqueta-TL7788\n"
                                          "EtiquetaTOURLINE1|TXT|1Etiqueta-TL7788"));
    // The spool file holds the last label printed.
    EXPECT_EQ(Leer(spool), txt2 + "\r\n");
    EXPECT_TRUE(impresos.isEmpty());
}

TEST_F(TOURLINETest, OnlyServicesOfShipmentTypeEAreOffered)
{
    // Each line is code, hyphen and description. The lines are joined by CR LF, with none after
    // the last.
    EXPECT_EQ(Servicios(), QStringLiteral("24H-Urgente 24 horas\r\n48H-Económico"));
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(OperacionSOAP(p[0]), "GetServices");
    EXPECT_TRUE(p[0].Cuerpo.contains("<request xmlns=\"http://tempuri.org/\"><AgencyClientCode>AC1</AgencyClientCode>"
                                     "<ClientCode>CL3</ClientCode></request>"));
    EXPECT_TRUE(p[0].Cuerpo.contains("<Value>pw-tl</Value>"));
    servicios = "<Services><Service><ShipmentType>R</ShipmentType><ShippingTypeCode>REC</ShippingTypeCode>"
                "<ShippingTypeDescription>Recogida</ShippingTypeDescription></Service></Services>";
    // An answer without a suitable service is an empty result and not an error.
    EXPECT_EQ(Servicios(), QString());
    modoOtro = "rechazo";
    EXPECT_EQ(Servicios(), QStringLiteral("Error: 27 Código postal no válido"));
    for (const char* m : {"lento", "basura", "sinresultado"}) {
        modoOtro = m;
        EXPECT_TRUE(Servicios().startsWith(QLatin1String("Error: "))) << m;
    }
}

TEST_F(TOURLINETest, ARefusalOrAFailedExchangeStoresNothing)
{
    // A null Esperado marks failures whose wording comes from the network or the parser; for those
    // just the "Error: " prefix is fixed.
    const struct {
        const char* Modo;
        const char* Esperado;
    } casos[] = {{"rechazo", "Error: 27 Código postal no válido"},
                 {"sinresultado", "Error: La respuesta de TOURLINE no trae el resultado de PutExpedition."},
                 {"basura", nullptr},
                 {"502", nullptr},
                 {"lento", nullptr}};
    for (const auto& k : casos) {
        modo = k.Modo;
        const QString r = Generar();
        if (k.Esperado)
            EXPECT_EQ(r, QString::fromUtf8(k.Esperado)) << k.Modo;
        else
            EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << k.Modo << " " << r.toStdString();
        EXPECT_EQ(Fila(), QStringLiteral("||")) << k.Modo;
        // One request means that the labels were not asked for after the failure and that the
        // expedition was not sent a second time, which could have created it twice.
        EXPECT_EQ(servidor->Peticiones().size(), 1) << k.Modo;
        servidor->OlvidarPeticiones();
    }
    // The server's normal answers are restored, so the errors that follow come from the
    // configuration alone: first an address that refuses the connection, then no address.
    modo.clear();
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=TOURLINE\r\nURL=") + fwtest::DireccionRechazada());
    EXPECT_TRUE(Generar().startsWith(QLatin1String("Error: ")));
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=TOURLINE\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
    EXPECT_TRUE(impresos.isEmpty());
}

TEST_F(TOURLINETest, LabelsRefusedAfterTheExpeditionAreAWarningAndTheCodeStays)
{
    // By now the carrier has accepted the expedition, so its code must stay on the note; without
    // it the shipment could no longer be cancelled from here. That is why the result is a warning
    // that names the code.
    for (const char* m : {"rechazo", "lento", "basura"}) {
        modoEtiqueta = m;
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QLatin1String("Advertencia: "))) << m << " " << r.toStdString();
        EXPECT_TRUE(r.contains(QLatin1String("TL7788"))) << m;
        EXPECT_EQ(Fila(), QStringLiteral("TL7788||Correcta")) << m;
        EXPECT_EQ(Etiquetas(), QString()) << m;
        Olvidar();
    }
    modoEtiqueta = "rechazo";
    const QString r = Generar();
    EXPECT_TRUE(r.contains(QStringLiteral("27 Código postal no válido"))) << r.toStdString();
}

TEST_F(TOURLINETest, TheCancellationTakesTheNotesCodesAndResetsOnlyWhenConfirmed)
{
    // The labels must exist beforehand, or finding none at the end would prove nothing about the
    // cancellation.
    EXPECT_EQ(Generar(), QString());
    EXPECT_FALSE(Etiquetas().isEmpty());
    servidor->OlvidarPeticiones();
    // A time-out or an answer without a result leaves open whether the carrier cancelled, so the
    // note keeps its code and the cancellation can be tried again.
    for (const char* m : {"rechazo", "lento", "sinresultado"}) {
        modoOtro = m;
        const QString r = Eliminar(QStringLiteral("TL7788"));
        EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << m;
        EXPECT_EQ(Fila(), QStringLiteral("TL7788||Correcta")) << m;
    }
    modoOtro = "rechazo";
    EXPECT_EQ(Eliminar(QStringLiteral("TL7788")), QStringLiteral("Error: 27 Código postal no válido"));
    modoOtro.clear();
    // The four failed attempts were recorded too and have to go before the single request is
    // counted.
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(QStringLiteral("TL7788")), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(OperacionSOAP(p[0]), "AnulExpedition");
    // The agency and client codes are read from the note's parameters, so the cancellation has to
    // be sent before the reset empties them.
    EXPECT_TRUE(p[0].Cuerpo.contains("<request xmlns=\"http://tempuri.org/\"><AgencyClientCode>AC1</AgencyClientCode>"
                                     "<ClientCode>CL3</ClientCode><ShipmentCode>TL7788</ShipmentCode>"
                                     "<ShipmentType>E</ShipmentType></request>"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(TOURLINETest, TheLogsKeepEachCallWithoutThePassword)
{
    Configurar(QStringLiteral("LogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QStringList logs = ArchivosLog();
    // The expedition and the label request each leave two files, one sent and one received. The
    // label exchange is logged under its own operation name, GenerarEtiqueta.
    ASSERT_EQ(logs.size(), 4);
    EXPECT_EQ(logs.filter(QStringLiteral("TOURLINE_Envio_GenerarExpedicion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("TOURLINE_Envio_GenerarEtiqueta_1234_")).size(), 1);
    for (const QString& l : logs)
        EXPECT_FALSE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l)).contains("pw-tl")) << l.toStdString();
}

} // namespace tourlineTest
