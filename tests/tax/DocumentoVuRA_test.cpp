// The VuRA transport documents at the fake VRQ service: a new document
// sent (its identifier and PDF link stored), updated, deleted, its
// recipient notified again; the service's refusals, unreadable answers and
// silence; a document never sent refused without a request.
#include "tests/tax/VRQFixture.h"

#include "data/ConfiguracionPrograma.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Each test starts from one stored row, document 12, whose Id is empty because it has not been
// sent, and from settings that lead the module to the fake server. A test sets the server's next
// answer with Responde(), calls EnviarDocumentoVuRA(), and then checks three places: the result
// text, the database and the requests the server recorded.
class DocumentoVuRATest : public VRQTest {
protected:
    void SetUp() override
    {
        VRQTest::SetUp();
        // A skip inside the base SetUp() only returns from that function, so without this check
        // the code below would go on to use a server and a module that may not be there.
        if (IsSkipped())
            return;
        // The address is taken from the running server, so it can only be written after the base
        // SetUp(). The path /vura added here is what the tests later find in Ruta.
        ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(
            QStringLiteral("CfgTransporte"),
            QStringLiteral("[VuRA]\r\nURL=") + servidor->Base() + QStringLiteral("/vura\r\nCompanyId=vura-77\r\n")));
        // The values are chosen for the checks below. Quotes, an ampersand and accents exercise
        // the escaping, the channel 'x' is no number, Logo 'NO' asks for no image, and the empty
        // Id marks a document never sent. The two placeholders take the charger's name and the
        // transport date, in that order.
        Sql("INSERT INTO VURA (NumeroDocumento, Id, NombreCargador, DireccionCargador, CIFCargador, "
            "NombreTransportista, CIFTransportista, MatriculaVehiculo, MatriculaRemolque, MatriculaSemiRemolque, "
            "CambioVehiculo, PermisoCirculacionEspecial, FechaTransporte, Observaciones, CanalNotificacion, "
            "DireccionNotificacion, NombreNotificacion, Logo) VALUES (12, '', ?, 'Calle 1', 'B00000034', "
            "'Transportes & Cía', 'A11111111', '1234ABC', 'R-1', '', '', '', ?, 'Frágil', 'x', "
            "'aviso@example.com', 'Recepción', 'NO')",
            {QStringLiteral("Fábrica \"Norte\""), QDateTime(QDate(2026, 12, 18), QTime(0, 0))});
    }

    void Responde(int Codigo, const QByteArray& Cuerpo)
    {
        // The lambda copies the code and the body, since it runs later, when a request arrives and
        // the arguments are gone. The same answer is given until another call replaces it.
        ResponderServicio([Codigo, Cuerpo](const fwtest::TPeticionHTTPPrueba&) {
            return fwtest::TRespuestaHTTPPrueba{Codigo, Cuerpo};
        });
    }
    QString Id() { return Valor("SELECT Id FROM VURA WHERE NumeroDocumento = 12"); }
    QString Valor(const QString& Sentencia)
    {
        return modulo->EjecutarSentenciaSQL(Sentencia, QStringLiteral("Database"), QString()).trimmed();
    }
    // A body that is not a JSON object becomes an empty object, so a wrong body shows up as
    // missing members in the comparisons and not as a crash.
    static QJsonObject Objeto(const QByteArray& Cuerpo) { return QJsonDocument::fromJson(Cuerpo).object(); }
    // The member names of a body, in the order they were written.
    static QStringList Orden(const QByteArray& Cuerpo)
    {
        QStringList r;
        const QJsonObject o = Objeto(Cuerpo);
        for (const QString& k : o.keys())
            r << k;
        // QJsonObject hands out its keys sorted by name, so the written order is recovered from
        // the raw bytes by the first place where each name appears followed by a colon. In
        // {"b":1,"a":2} the keys come as a, b, and the positions turn them into b, a. A name that
        // also occurs earlier in a nested object would be placed there.
        std::sort(r.begin(), r.end(), [&](const QString& a, const QString& b) {
            return Cuerpo.indexOf("\"" + a.toUtf8() + "\":") < Cuerpo.indexOf("\"" + b.toUtf8() + "\":");
        });
        return r;
    }
    // Brings document 12 to the sent state by a real sending, not by writing the Id in the table.
    // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void Enviado()
    {
        Responde(201, R"({"id":"doc-5001","pdfUrl":"https://vrq.example/pdf/5001.pdf"})");
        QString resultado;
        TMDVRQ().EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado);
        ASSERT_EQ(resultado, "");
        ASSERT_EQ(Id(), "doc-5001");
        // The creation request is dropped so that a test counts just the requests it makes itself.
        servidor->OlvidarPeticiones();
    }
};

TEST_F(DocumentoVuRATest, EnviarGuardaElIdentificadorYElEnlaceAlPDF)
{
    Responde(201, R"({"id":"doc-5001","pdfUrl":"https://vrq.example/pdf/5001.pdf"})");
    QString resultado;
    TMDVRQ vrq;
    vrq.EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado);
    EXPECT_EQ(resultado, "");
    EXPECT_EQ(Id(), "doc-5001");
    // The document number is back at 0 once the call ends, while the name of the service stays
    // set.
    EXPECT_EQ(vrq.DocumentoEnCurso, 0);
    EXPECT_EQ(vrq.ServicioEnCurso, "VuRA");
    // The link is found by table name plus document number as text, with the fixed name pdfURL,
    // which is what lets a later sending replace it.
    EXPECT_EQ(Valor("SELECT Ubicacion FROM VARUZUZO WHERE NombreTabla = 'VURA' AND ClaveTabla = '12' AND "
                    "Nombre = 'pdfURL'"),
              "https://vrq.example/pdf/5001.pdf");
    EXPECT_EQ(Valor("SELECT Descripcion FROM VARUZUZO WHERE NombreTabla = 'VURA' AND ClaveTabla = '12'"),
              "Enlace a PDF (VRQ-VuRA)");

    const auto peticiones = servidor->Peticiones();
    ASSERT_EQ(peticiones.size(), 1);
    EXPECT_EQ(peticiones[0].Metodo, "POST");
    EXPECT_EQ(peticiones[0].Ruta, "/vura");
    EXPECT_EQ(peticiones[0].Cabecera("CompanyId"), "vura-77");
    EXPECT_EQ(peticiones[0].Cabecera("InstallationId"), "");
    const QByteArray& cuerpo = peticiones[0].Cuerpo;
    // The order is checked on the raw body because parsing it would lose the order.
    EXPECT_EQ(Orden(cuerpo), QStringList({"contractualCharger", "actualCarrier", "shipments", "vehicle",
                                          "transportDate", "specialCirculationPermit", "remarks", "logo",
                                          "recipient"}));
    // No shipments: an empty list; logo "NO": an empty text; a channel
    // that is no number: 0. Texts escaped once.
    EXPECT_TRUE(cuerpo.contains(R"("shipments":[])")) << cuerpo.toStdString();
    EXPECT_TRUE(cuerpo.contains(R"("logo":"")"));
    EXPECT_TRUE(cuerpo.contains(R"("recipient":{"channel":0,)"));
    const QJsonObject o = Objeto(cuerpo);
    // Read back through the parser, the name must equal the stored one exactly. Had it been
    // escaped twice, a backslash would remain in front of each quote.
    EXPECT_EQ(o["contractualCharger"].toObject()["businessName"].toString(), "Fábrica \"Norte\"");
    EXPECT_EQ(o["actualCarrier"].toObject()["businessName"].toString(), "Transportes & Cía");
    // The column holds a date with a time of midnight, and only the date part travels.
    EXPECT_EQ(o["transportDate"].toString(), "2026-12-18");
    EXPECT_EQ(o["vehicle"].toObject()["licensePlate"].toString(), "1234ABC");
    EXPECT_EQ(o["recipient"].toObject()["name"].toString(), "Recepción");

    // Sent again: one link, the new address.
    Responde(201, R"({"id":"doc-5002","pdfUrl":"https://vrq.example/pdf/5002.pdf"})");
    vrq.EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM VARUZUZO WHERE NombreTabla = 'VURA' AND ClaveTabla = '12'"), "1");
    EXPECT_EQ(Id(), "doc-5002");
}

TEST_F(DocumentoVuRATest, LosEnviosVanConSusBultosYSuPesoYElLogoDeLaEmpresa)
{
    // The two shipments cover both ways of stating a quantity: the first has a weight and
    // packages, the second has zeros in both and '2 m3' as its alternative magnitude.
    Sql("INSERT INTO LDECA (NumeroDocumento, TipoDocumentoAux, NumeroDocumentoAux, LugarOrigenEnvio, "
        "LugarDestinoEnvio, Peso, MagnitudAlternativa, NumeroBultos, NaturalezaMercancia) VALUES "
        "(12, 'Albaran', 7, 'Bilbao', 'León', 1250.5, '', 3, 'Piezas'), "
        "(12, 'Compras', 9, 'Irún', 'Vigo', 0, '2 m3', 0, 'Palés')");
    // Replaces the two values of SetUp() that lead to an empty logo and to channel 0.
    Sql("UPDATE VURA SET Logo = 'SI', CanalNotificacion = '2' WHERE NumeroDocumento = 12");
    // The logo is looked up by this fixed name in the working directory. Its content need not be a
    // real bitmap, as the test only expects the same bytes back in Base64.
    QFile logo(QDir(ConfiguracionPrograma().DirectorioTrabajo()).filePath(QStringLiteral("LOGO.BMP")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("BM-logo");
    logo.close();
    Responde(201, R"({"id":"doc-1","pdfUrl":"https://vrq.example/1.pdf"})");
    QString resultado;
    TMDVRQ().EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado);
    EXPECT_EQ(resultado, "");
    // value(0) yields an empty request when none arrived, so the size check below fails cleanly
    // where an index would be out of range.
    const QByteArray cuerpo = servidor->Peticiones().value(0).Cuerpo;
    const QJsonArray envios = Objeto(cuerpo)["shipments"].toArray();
    ASSERT_EQ(envios.size(), 2);
    // Writing the object out again sorts its members, so only their number is of use here. The
    // written order is checked by the raw text that follows.
    EXPECT_EQ(Orden(QJsonDocument(envios[0].toObject()).toJson()).size(), 6);
    EXPECT_TRUE(cuerpo.contains(R"({"origin":"Bilbao","destination":"Le\u00f3n","goodsNature":"Piezas",)"
                                R"("packageCount":3,"weightKg":1250.5,"alternativeMagnitude":""})"))
        << cuerpo.toStdString();
    EXPECT_EQ(envios[1].toObject()["alternativeMagnitude"].toString(), "2 m3");
    EXPECT_EQ(Objeto(cuerpo)["logo"].toString(), QString::fromLatin1(QByteArray("BM-logo").toBase64()));
    EXPECT_EQ(Objeto(cuerpo)["recipient"].toObject()["channel"].toInt(), 2);
}

TEST_F(DocumentoVuRATest, ActualizarEliminarYReenviarVanALaDireccionDelDocumento)
{
    ASSERT_NO_FATAL_FAILURE(Enviado());
    QString resultado;
    TMDVRQ vrq;

    Responde(200, R"({"id":"doc-5001","pdfUrl":"https://vrq.example/pdf/5001-v2.pdf"})");
    vrq.EnviarDocumentoVuRA(12, QStringLiteral("Actualizar"), resultado);
    EXPECT_EQ(resultado, "");
    // p is a copy of the list at this moment, so it has to be read again after each later action.
    auto p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Metodo, "PUT");
    EXPECT_EQ(p[0].Ruta, "/vura/doc-5001");
    // When a document is created the recipient comes last, so finding the logo in that place shows
    // that the recipient was left out.
    EXPECT_EQ(Orden(p[0].Cuerpo).last(), "logo"); // no recipient in an update
    EXPECT_EQ(Valor("SELECT Ubicacion FROM VARUZUZO WHERE NombreTabla = 'VURA' AND ClaveTabla = '12'"),
              "https://vrq.example/pdf/5001-v2.pdf");

    servidor->OlvidarPeticiones();
    // An empty body is a good answer to a resend and to a deletion, whereas a creation answered
    // with an empty body is an error.
    Responde(200, "");
    vrq.EnviarDocumentoVuRA(12, QStringLiteral("Reenviar"), resultado);
    EXPECT_EQ(resultado, "");
    p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Metodo, "POST");
    EXPECT_EQ(p[0].Ruta, "/vura/doc-5001/resend-notification");
    // The body is the recipient alone, without an enclosing member, and the channel 'x' is sent as
    // 0 here too.
    EXPECT_EQ(p[0].Cuerpo, R"({"channel":0,"address":"aviso@example.com","name":"Recepci\u00f3n"})");

    servidor->OlvidarPeticiones();
    Responde(204, "");
    vrq.EnviarDocumentoVuRA(12, QStringLiteral("Eliminar"), resultado);
    EXPECT_EQ(resultado, "");
    p = servidor->Peticiones();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Metodo, "DELETE");
    EXPECT_EQ(p[0].Ruta, "/vura/doc-5001");
    EXPECT_TRUE(p[0].Cuerpo.isEmpty());
}

TEST_F(DocumentoVuRATest, UnDocumentoNuncaEnviadoNoSeCambiaEnElServicio)
{
    // These three actions need the identifier for their address, and the row still has none. A new
    // object and a new text in each pass keep one error from running into the next.
    for (const char* accion : {"Actualizar", "Reenviar", "Eliminar"}) {
        QString resultado;
        TMDVRQ().EnviarDocumentoVuRA(12, QString::fromLatin1(accion), resultado);
        EXPECT_EQ(resultado, "Error: El documento VuRA no ha sido enviado.") << accion;
    }
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
}

TEST_F(DocumentoVuRATest, SinDireccionOConUnaAccionDesconocidaNoHayPeticion)
{
    QString resultado;
    // The address is configured at this point, so the unknown action alone causes the error.
    TMDVRQ().EnviarDocumentoVuRA(12, QStringLiteral("Anular"), resultado);
    EXPECT_EQ(resultado, "Error: Se debe completar el parámetro URL correctamente (Acción Incorrecta).");
    ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(QStringLiteral("CfgTransporte"),
                                                     QStringLiteral("[VuRA]\r\nCompanyId=vura-77\r\n")));
    // A text already in the result is kept and the new error is added after " - ", as the expected
    // value shows.
    resultado = QStringLiteral("Error: anterior");
    TMDVRQ().EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado);
    EXPECT_EQ(resultado, "Error: anterior - Error: Se debe completar el parámetro URL.");
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("Se debe completar el parámetro URL")));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
}

TEST_F(DocumentoVuRATest, ElRechazoDelServicioDaUnErrorPorCampoSinExcepcion)
{
    Responde(400, R"({"title":"Datos <no> válidos","status":400,"errors":[{"field":"vehicle.licensePlate",)"
                  R"("message":"Obligatorio"},{"field":"transportDate","message":"Pasada"}]})");
    QString resultado;
    // A refusal that can be read is reported only through the result text. The exception is for
    // answers that cannot be read and for silence.
    EXPECT_NO_THROW(TMDVRQ().EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado));
    // Each entry of the errors list gives its own "Error: field: message" followed by the common
    // title and status, and the entries are joined by " - ". Two entries therefore repeat the
    // title twice.
    EXPECT_EQ(resultado, "Error: vehicle.licensePlate: Obligatorio Title: Datos <no> válidos, Status: 400"
                         " - Error: transportDate: Pasada Title: Datos <no> válidos, Status: 400");
    EXPECT_EQ(Id(), "");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM VARUZUZO WHERE NombreTabla = 'VURA'"), "0");

    Responde(409, R"({"title":"Conflicto","status":409})");
    // The text is emptied first because an earlier error would otherwise stay in front of the new
    // one.
    resultado.clear();
    TMDVRQ().EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado);
    // Without an errors list there is no field or message to write, hence the two spaces after
    // "Error:", and here no comma separates title and status.
    EXPECT_EQ(resultado, "Error:  Title: Conflicto Status: 409");
}

TEST_F(DocumentoVuRATest, UnaRespuestaIlegibleOVaciaOElSilencioSeMuestranYSeLanzan)
{
    // Detalle is how the error text must begin after "Error: ", and Titulo is the one report title
    // expected in detalles.
    struct TCaso {
        int Codigo;
        QByteArray Cuerpo;
        const char* Detalle;
        const char* Titulo;
    };
    const TCaso casos[] = {
        {201, "", "RespuestaVuRA errónea", "Informe de Respuesta de VRQ-VuRA"}, // created, but nothing said
        {500, "<html>caído</html>", "RespuestaVRQ errónea", "Informe de Respuesta de VRQ-VuRA"},
    };
    for (const TCaso& c : casos) {
        // Both lists are emptied in each pass, as the check below wants exactly one title for the
        // case at hand.
        detalles.clear();
        informes.clear();
        Responde(c.Codigo, c.Cuerpo);
        QString resultado;
        EXPECT_THROW(TMDVRQ().EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado), EErrorEnvioVRQ)
            << c.Codigo;
        // The result is filled in before the exception leaves the call, so a caller that catches
        // it can still read the text.
        EXPECT_TRUE(resultado.startsWith(QStringLiteral("Error: ") + QString::fromUtf8(c.Detalle)))
            << resultado.toStdString();
        ASSERT_EQ(detalles, QStringList({QString::fromUtf8(c.Titulo)})) << c.Codigo;
        EXPECT_FALSE(informes[0].contains(QStringLiteral("<html>")));
        EXPECT_EQ(Id(), "");
    }

    ResponderServicio([](const fwtest::TPeticionHTTPPrueba&) {
        fwtest::TRespuestaHTTPPrueba r;
        // The server takes the request but holds back its answer, which leaves the client's time
        // limit as the only way out.
        r.Retener = true;
        return r;
    });
    TMDVRQ vrq;
    // A limit of 300 ms keeps the wait short.
    vrq.RESTClientVRQ.TiempoRespuestaMs = 300;
    QString resultado;
    // A try block is used because the message of the exception has to be examined, which
    // EXPECT_THROW does not offer.
    try {
        vrq.EnviarDocumentoVuRA(12, QStringLiteral("Enviar"), resultado);
        ADD_FAILURE() << "a silent service taken for an answer";
    } catch (const EErrorEnvioVRQ& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Error: (RESTRequestVRQ.Execute) - ")))
            << e.what();
    }
    EXPECT_TRUE(resultado.contains(QStringLiteral(" - Huella de Firma: "))) << resultado.toStdString();
    EXPECT_EQ(Id(), "");
}

TEST_F(DocumentoVuRATest, ElRegistroDelDocumentoNoLlevaElIdentificadorDeLaEmpresa)
{
    ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(
        QStringLiteral("CfgTransporte"), QStringLiteral("[VuRA]\r\nURL=") + servidor->Base()
                                             + QStringLiteral("/vura\r\nCompanyId=vura-77\r\nLOGVuRA=SI\r\n")));
    // The general parameters were loaded before the settings changed, so they are read again. The
    // next line makes sure the log is really switched on before its content is judged.
    modulo->ParamGenerales->Refresh();
    ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneLOGVuRA"), "SI");
    ASSERT_NO_FATAL_FAILURE(Enviado());
    const QDir trabajo(ConfiguracionPrograma().DirectorioTrabajo());
    // The name carries the document number, and the wildcard stands for the part that varies.
    const QStringList archivos = trabajo.entryList({QStringLiteral("NDoc_12_*.LOG")}, QDir::Files);
    ASSERT_EQ(archivos.size(), 1);
    QFile f(trabajo.filePath(archivos[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("01. Envío de Documento N. 12 a VRQ-VuRA, Acción: Enviar")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("doc-5001")));
    // The company's identifier travels in a request header and must stay out of the log. The two
    // checks above show that the log does have content, so its absence means something.
    EXPECT_FALSE(log.contains(QStringLiteral("vura-77")));
}
