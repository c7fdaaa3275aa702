// LANGARRI against a loopback server that records every request and
// replays the service's answers: the 58 parameters in their order and
// field by field, the packages, weight, cash on delivery, return and
// carriage rules, the cuts, two labels kept, a label failure after the
// shipment, the cancellation, refusals, the password kept out of the logs,
// and the failures of the exchange.
#include "tests/shipping/EnviosFixture.h"

#include "shipping/carriers/TransportistaLANGARRI.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QXmlStreamReader>

namespace langarriTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Operation BorrarEnvio with OK gives a BorrarEnvioResponse around a BorrarEnvioResult that holds
// OK. The result goes in unescaped, so callers may pass plain text or finished XML elements, but
// have to escape stray angle brackets and ampersands themselves.
QByteArray SobreLANGARRI(const QByteArray& Operacion, const QByteArray& Resultado)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><"
           + Operacion + "Response xmlns=\"http://tempuri.org/\"><" + Operacion + "Result>" + Resultado + "</"
           + Operacion + "Result></" + Operacion + "Response></soap:Body></soap:Envelope>";
}

QByteArray PdfLANGARRI(const QString& Texto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter and then the writer are destroyed at its end, and
        // that is when the PDF gets its closing part. Returning the bytes while they live would
        // give an unfinished document.
        QPdfWriter w(&buffer);
        QPainter p(&w);
        p.drawText(QPointF(500, 1000), Texto);
    }
    return bytes;
}

// The parameters of a request's operation: names and texts in order.
QList<QPair<QString, QString>> ParametrosPeticion(const TPeticionHTTPPrueba& P)
{
    // Walks the XML with a depth counter and keeps the elements at depth 4. A malformed body ends
    // the loop too, since atEnd is true after an error, and the pairs read so far are returned.
    QList<QPair<QString, QString>> r;
    QXmlStreamReader x(P.Cuerpo);
    int profundidad = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++profundidad;
            // Envelope, Body, the operation, then its parameters.
            if (profundidad == 4) {
                const QString nombre = x.name().toString();
                r.append({nombre, x.readElementText()});
                // readElementText also consumes the closing tag, so the loop does not see that end
                // element. Without this step the depth would stay at 4 after the first parameter,
                // the second would count as 5, and only one pair would be found.
                --profundidad;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --profundidad;
        }
    }
    return r;
}

QString Parametro(const TPeticionHTTPPrueba& P, const QString& Nombre)
{
    for (const auto& [n, v] : ParametrosPeticion(P))
        if (n == Nombre)
            return v;
    // The marker sets a parameter that was not sent apart from one sent empty; two cases expect an
    // empty wREEMB and would otherwise pass on a missing one.
    return QStringLiteral("<ausente>");
}

// Points carrier 5 at a loopback server and steers it with two fields: modo selects how the server
// answers and etiquetas which labels it returns. Both are read at each request, so a test can
// change the behaviour between two calls without a new server.
class LANGARRITest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        if (IsSkipped())
            return;
        // The server is built before Configurar runs, because that writes the server's address
        // into the carrier's configuration.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Paragene(QStringLiteral("RazonSocial = 'Fornwix SA', Direccion = 'C/ Fábrica 3', CodigoPostal = '08001', "
                                "Poblacion = 'Barcelona', Telefono = '930'"));
        Sql("UPDATE CLIENTE SET RazonSocial = ? WHERE Codigo = 70", {nombre70});
        Configurar(QString());
        Parametros(QStringLiteral("CodigoCliente=C-9\r\nTipoServicio=24\r\n"));
    }
    // Replaces the whole configuration, with Extra as further lines at the end. The password
    // contains an angle bracket and an ampersand, which XML has to escape, so a client that pasted
    // it raw would send a broken body.
    void Configurar(const QString& Extra)
    {
        // The password kept as the program keeps it: encrypted.
        ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(
            5, QStringLiteral("[Configuracion]\r\nProveedorServicio=LANGARRI\r\nUsuario=usr-l\r\n"
                              "ClaveAcceso=pw-langarri<&\r\nURL=")
                   + servidor->Base() + QStringLiteral("/ws.asmx\r\nImpresora=Etiquetas\r\n") + Extra));
    }
    // Replaces the whole parameter text of the note: a case that sets just Peso no longer has the
    // customer code C-9 or the service type 24 from SetUp.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // Looks at the failures of the exchange first, so they hit whatever operation is asked.
    // Cancellation and label requests are then recognised by their element name, and what remains
    // is taken as GrabarEnvio. With modo empty the three operations succeed; etiquetaLenta holds
    // back the label answer alone, after the shipment has gone through.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml; charset=utf-8";
        const bool etiqueta = P.Cuerpo.contains("<op:EtiquetaEnvio>");
        if (modo == "lento" || (etiqueta && modo == "etiquetaLenta")) {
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
        if (P.Cuerpo.contains("<op:BorrarEnvio>")) {
            r.Cuerpo = SobreLANGARRI("BorrarEnvio", modo == "rechazo" ? "Albarán no encontrado" : "OK");
            return r;
        }
        if (etiqueta) {
            QByteArray imagenes;
            for (const QByteArray& e : etiquetas)
                imagenes += "<Imagen64>" + e.toBase64() + "</Imagen64>";
            r.Cuerpo = SobreLANGARRI("EtiquetaEnvio", "<Etiquetas>" + imagenes + "</Etiquetas>");
            return r;
        }
        // The answer carries no error and yet no number, so a client that looked just at
        // ControlErrores would take it for a success.
        if (modo == "sinAlbaran") {
            r.Cuerpo = SobreLANGARRI("GrabarEnvio", "<Respuesta><ControlErrores/><DatosAlbaran><Albaran/>"
                                                    "</DatosAlbaran></Respuesta>");
            return r;
        }
        if (modo == "rechazo") {
            r.Cuerpo = SobreLANGARRI("GrabarEnvio", "<Respuesta><ControlErrores><Error>Destino no válido</Error>"
                                                    "<Error>Falta teléfono</Error></ControlErrores><DatosAlbaran/>"
                                                    "</Respuesta>");
            return r;
        }
        r.Cuerpo = SobreLANGARRI("GrabarEnvio", "<Respuesta><ControlErrores/><DatosAlbaran><Albaran>LG-501</Albaran>"
                                                "<CodigoBarras>8400501</CodigoBarras><Ruta>7</Ruta></DatosAlbaran>"
                                                "</Respuesta>");
        return r;
    }
    QString Generar(double Total = 0)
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
    // A note without a shipment gives two bars with nothing between them, which is how the tests
    // recognise that nothing was stored or that it was removed.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    QString Etiquetas()
    {
        return Filas("SELECT Nombre, IdObjeto, TipoObjeto FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' AND "
                     "ClaveTabla = '1234' ORDER BY Nombre",
                     3);
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    QByteArray modo;
    QList<QByteArray> etiquetas{PdfLANGARRI(QStringLiteral("LG-501 uno")), PdfLANGARRI(QStringLiteral("LG-501 dos"))};
    // The 25 characters of the text are padded with n to 70, so a cut at 60 leaves 35 of them and
    // the shortened name can be told from the full one.
    const QString nombre70 = QString(QStringLiteral("Distribuciones del Norte ")).leftJustified(70, u'n');
};

TEST_F(LANGARRITest, TheFiftyEightParametersGoInTheirOrderFieldByField)
{
    ASSERT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].Cabecera("SOAPAction"), QByteArray("\"http://tempuri.org/GrabarEnvio\""));
    const QList<QPair<QString, QString>> parametros = ParametrosPeticion(p[0]);
    QStringList nombres;
    for (const auto& [n, v] : parametros)
        nombres << n;
    // The order is compared with the class's own list, so the count is checked separately: a name
    // dropped from that list and from the request would pass here and fail on the 58.
    EXPECT_EQ(nombres, TMDServiciosWebLANGARRI::NombresParametrosLANGARRI());
    ASSERT_EQ(nombres.size(), 58);
    const QHash<QString, QString> esperados{{QStringLiteral("wCODCliente"), QStringLiteral("C-9")},
                                            {QStringLiteral("wArticulo"), QStringLiteral("24")},
                                            {QStringLiteral("wREFALB"), QStringLiteral("1234")},
                                            {QStringLiteral("wFECALB"), QStringLiteral("02/06/2026")},
                                            {QStringLiteral("wNOMREM"), QStringLiteral("Fornwix SA")},
                                            {QStringLiteral("wCPREM"), QStringLiteral("08001")},
                                            {QStringLiteral("wPOBREM"), QStringLiteral("Barcelona")},
                                            {QStringLiteral("wDIRREM"), QStringLiteral("C/ Fábrica 3")},
                                            {QStringLiteral("wTLFREM"), QStringLiteral("930")},
                                            {QStringLiteral("wNOMDES"), nombre70.left(60)},
                                            {QStringLiteral("wCPDES"), QStringLiteral("28001")},
                                            {QStringLiteral("wPOBDES"), QStringLiteral("Madrid")},
                                            {QStringLiteral("wDIRDES"), QStringLiteral("C/ Cliente 1")},
                                            {QStringLiteral("wTLFDES"), QStringLiteral("910000000")},
                                            {QStringLiteral("wBUL"), QStringLiteral("2")},
                                            {QStringLiteral("wKIL"), QStringLiteral("7.5")},
                                            {QStringLiteral("wCONRETORNO"), QStringLiteral("N")},
                                            {QStringLiteral("wPDBIDO"), QStringLiteral("P")},
                                            {QStringLiteral("wIgnorarErrores"), QStringLiteral("S")},
                                            {QStringLiteral("wUsuario"), QStringLiteral("usr-l")},
                                            {QStringLiteral("wClave"), QStringLiteral("pw-langarri<&")}};
    // A name missing from esperados yields an empty text, so the loop also requires the other 37
    // parameters to be sent empty. The password is compared after XML decoding.
    for (const auto& [n, v] : parametros)
        EXPECT_EQ(v, esperados.value(n)) << n.toStdString();
    // The password is kept encrypted and decrypted only for the request.
    EXPECT_FALSE(Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5")
                     .toString()
                     .contains(QLatin1String("pw-langarri")));
}

TEST_F(LANGARRITest, PackagesWeightCashOnDeliveryReturnAndCarriageFollowTheParameters)
{
    struct TCaso {
        const char* Parametros;
        double Total;
        const char* Campo;
        const char* Valor;
    };
    // A row holds parameters, total, field and expected value. A decimal comma turns into a point:
    // 2,0 gives 2.0. NumeroBultos wins over wBUL, 4 against 9, while an empty CodigoCliente lets
    // wCODCliente through. TotalAlbaran and SI count in exactly this spelling: totalalbaran sends
    // no amount and si sends N.
    const TCaso casos[] = {
        {"NumeroBultos=2,0", 0, "wBUL", "2.0"},
        {"wBUL=3", 0, "wBUL", "3"},
        {"NumeroBultos=4\r\nwBUL=9", 0, "wBUL", "4"},
        {"Peso=1,5", 0, "wKIL", "1.5"},
        {"wKIL=4", 0, "wKIL", "4"},
        {"Reembolso=TotalAlbaran", 123.45, "wREEMB", "123.45"},
        {"wREEMB=TotalAlbaran", 1234.5, "wREEMB", "1234.5"},
        {"Reembolso=Otro", 123.45, "wREEMB", ""},
        {"Reembolso=totalalbaran", 123.45, "wREEMB", ""},
        {"Retorno=SI", 0, "wCONRETORNO", "S"},
        {"Retorno=si", 0, "wCONRETORNO", "N"},
        {"Retorno=", 0, "wCONRETORNO", "N"},
        {"TipoPortes=X", 0, "wPDBIDO", "X"},
        {"wPDBIDO=D", 0, "wPDBIDO", "D"},
        {"CodigoCliente=\r\nwCODCliente=W1", 0, "wCODCliente", "W1"},
    };
    for (const TCaso& c : casos) {
        // A successful case leaves LG-501 on the note, so the note is reset before the next
        // shipment is asked for. Forgetting the requests then makes index 0 the GrabarEnvio of
        // this case.
        TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("LG-501"));
        Parametros(QLatin1String(c.Parametros));
        servidor->OlvidarPeticiones();
        ASSERT_EQ(Generar(c.Total), QString()) << c.Parametros;
        ASSERT_FALSE(servidor->Peticiones().isEmpty());
        EXPECT_EQ(Parametro(servidor->Peticiones()[0], QLatin1String(c.Campo)), QLatin1String(c.Valor)) << c.Parametros;
    }
    // Carriage due on the note without a parameter: "D".
    TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("LG-501"));
    Sql("UPDATE ALBARAN SET TipoPortes = 'Debidos' WHERE NumeroAlbaran = 1234");
    Parametros(QString());
    servidor->OlvidarPeticiones();
    ASSERT_EQ(Generar(), QString());
    EXPECT_EQ(Parametro(servidor->Peticiones()[0], QStringLiteral("wPDBIDO")), QStringLiteral("D"));
    // No packages: refused before anything is sent.
    for (const char* p : {"NumeroBultos=0", "wBUL=0"}) {
        TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("LG-501"));
        Parametros(QLatin1String(p));
        servidor->OlvidarPeticiones();
        EXPECT_EQ(Generar(), QStringLiteral("Error: No se ha especificado la cantidad de Bultos.")) << p;
        EXPECT_TRUE(servidor->Peticiones().isEmpty());
    }
    // Without a parameter the count comes from the note, so zero there must be refused just the
    // same. The empty list and the empty row show that nothing was sent and no shipment was
    // stored.
    Sql("UPDATE ALBARAN SET NumeroBultos = 0 WHERE NumeroAlbaran = 1234");
    Parametros(QString());
    EXPECT_EQ(Generar(), QStringLiteral("Error: No se ha especificado la cantidad de Bultos."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    EXPECT_EQ(Fila(), QStringLiteral("||"));
}

TEST_F(LANGARRITest, TwoImagesAreTwoLabelsAndTheCancellationRemovesThem)
{
    EXPECT_EQ(Generar(), QString());
    EXPECT_EQ(Fila(), QStringLiteral("LG-501|8400501|Correcta"));
    EXPECT_FALSE(Valor("SELECT HoraSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").isNull());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[1].Cabecera("SOAPAction"), QByteArray("\"http://tempuri.org/EtiquetaEnvio\""));
    const QList<QPair<QString, QString>> esperados{{QStringLiteral("wAlbaran"), QStringLiteral("LG-501")},
                                                   {QStringLiteral("wReferenciaAlbaran"), QStringLiteral("1234")},
                                                   {QStringLiteral("wUsuario"), QStringLiteral("usr-l")},
                                                   {QStringLiteral("wClave"), QStringLiteral("pw-langarri<&")}};
    EXPECT_EQ(ParametrosPeticion(p[1]), esperados);
    // The index starts the name and ends the object id, so two labels of one shipment do not
    // overwrite each other, and ordering by name keeps their sequence.
    EXPECT_EQ(Etiquetas(), QStringLiteral("0Etiqueta-LG-501|EtiquetaLANGARRI0|PDF\n"
                                          "1Etiqueta-LG-501|EtiquetaLANGARRI1|PDF"));
    ASSERT_EQ(impresos.size(), 2);
    EXPECT_EQ(impresos[0].Contenido, etiquetas[0]);
    EXPECT_EQ(impresos[1].Contenido, etiquetas[1]);
    EXPECT_EQ(impresos[1].Impresora, QStringLiteral("Etiquetas"));
    // A refused cancellation changes nothing.
    modo = "rechazo";
    EXPECT_EQ(Eliminar(QStringLiteral("LG-501")), QStringLiteral("Error: Albarán no encontrado\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("LG-501|8400501|Correcta"));
    modo.clear();
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(QStringLiteral("LG-501")), QString());
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(servidor->Peticiones()[0].Cabecera("SOAPAction"), QByteArray("\"http://tempuri.org/BorrarEnvio\""));
    EXPECT_EQ(ParametrosPeticion(servidor->Peticiones()[0]), esperados);
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(LANGARRITest, ALabelFailureAfterTheShipmentIsAWarningAndTheIdsStay)
{
    modo = "etiquetaLenta";
    const QString r = Generar();
    EXPECT_TRUE(r.startsWith(QStringLiteral("Advertencia: No se han podido obtener las etiquetas de la expedición "
                                            "LG-501: ")))
        << r.toStdString();
    // The shipment was already accepted when the labels failed, so its ids are kept: losing them
    // would leave a shipment at the carrier with no trace of its number on the note.
    EXPECT_EQ(Fila(), QStringLiteral("LG-501|8400501|Correcta"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(LANGARRITest, RefusalsAndFailedExchangesStoreNothing)
{
    modo = "rechazo";
    EXPECT_EQ(Generar(), QStringLiteral("Error: Destino no válido\r\nFalta teléfono\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    modo = "sinAlbaran";
    EXPECT_EQ(Generar(), QStringLiteral("Error: El transportista no ha confirmado la expedición."));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // The empty mode comes last and has another meaning here: the carrier is pointed at an address
    // that refuses connections. That overwrites the configuration holding the server's address, so
    // modes placed after it would no longer reach the server.
    for (const char* m : {"basura", "502", "lento", ""}) {
        modo = m;
        if (modo.isEmpty())
            Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=LANGARRI\r\nURL=")
                                 + fwtest::DireccionRechazada());
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << m << " " << r.toStdString();
        EXPECT_EQ(Fila(), QStringLiteral("||")) << m;
        if (modo.isEmpty()) {
            EXPECT_TRUE(Eliminar(QStringLiteral("LG-501")).startsWith(QLatin1String("Error: ")));
        }
    }
    EXPECT_EQ(Etiquetas(), QString());
    EXPECT_TRUE(impresos.isEmpty());
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=LANGARRI\r\n"));
    EXPECT_EQ(Generar(), QStringLiteral("Error: Falta la dirección (URL) del servicio del transportista."));
    QString r;
    // Asking for the service types gives a fixed text even with no address configured, so the
    // answer does not depend on reaching the carrier.
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QStringLiteral("No hay servicio"));
}

TEST_F(LANGARRITest, TheLogsKeepEveryCallWithoutThePassword)
{
    Configurar(QStringLiteral("LogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    const QStringList logs = ArchivosLog();
    // Two calls leave four files: the sent side of the shipment and of the label request is found
    // once each by its name, and the password is searched for in all four.
    ASSERT_EQ(logs.size(), 4);
    EXPECT_EQ(logs.filter(QStringLiteral("LANGARRI_Envio_GenerarExpedicion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("LANGARRI_Envio_GenerarEtiqueta_1234_")).size(), 1);
    for (const QString& l : logs) {
        const QByteArray texto = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l));
        // Just the letters are searched for, without the bracket and ampersand at the end, which
        // XML writes in escaped form: the full password would not match even if it had been
        // logged.
        EXPECT_FALSE(texto.contains("pw-langarri")) << l.toStdString();
        if (l.contains(QLatin1String("_Envio_"))) {
            EXPECT_TRUE(texto.contains("<wClave>********</wClave>")) << l.toStdString();
        }
    }
    // A redefined builder fills the list through the hook, empty by
    // default: nothing is sent.
    TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("LG-501"));
    servidor->OlvidarPeticiones();
    // The routine's name between colons puts the redefined builder in charge, and it leaves the
    // list of values empty. The count of 58 is checked before the sending, so the server records
    // no request.
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioLANGARRI:");
    EXPECT_TRUE(Generar().startsWith(QStringLiteral("Error: Los datos de la expedición no tienen los 58 valores")));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
}

} // namespace langarriTest
