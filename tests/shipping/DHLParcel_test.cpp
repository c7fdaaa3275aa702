// DHL Parcel against a loopback server that records every request and
// replays the service's answers: the token (its quotes taken off), the
// shipment JSON member by member in its order, the label stored and printed
// as PDF or printer language, the cancellation by tracking number, the
// refusals and the failed exchanges.
#include "tests/shipping/EnviosFixture.h"

#include "shipping/carriers/TransportistaDHLParcel.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace dhlParcelTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Drives the DHL Parcel carrier, whose operations take two steps: a token is fetched from one
// address and then sent as bearer with the shipment or the cancellation to another. Responder
// gives the two steps separate failure modes, so a test can break either one and see from the
// number of requests where the program stopped. Generar and Eliminar return the service's message,
// empty on success, while Fila, Etiquetas and EtiquetaGuardada read what was left in the database.
// The tests share note 1234, so those that ship repeatedly clear its shipment and labels in
// between, unless the attempt is expected to store nothing.
const QByteArray kPdf = "%PDF-1.4\n% etiqueta DHL Parcel\n%%EOF\n";
// The byte F1 is not valid UTF-8 where it stands, so any conversion to text between the answer,
// the database and the spool file would show in a comparison.
const QByteArray kZpl = "^XA^FO20,20^FDTRK-77 A\xF1o^FS^XZ\r\n";

// Fixture with its own server per test. The modes, the token, the tracking number and the label
// are read when a request arrives, so they can be changed between calls.
class DHLParcelTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        // A skip in the base SetUp does not end this function. Without the return, the lines below
        // would still run.
        if (IsSkipped())
            return;
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Configurar(QStringLiteral("Copias=1\r\nImpresora=Etiquetas\r\n"));
        Parametros(QStringLiteral("CodigoCliente=C-900\r\nTipoEtiqueta=PDF\r\n"));
    }
    // Both addresses lead to the same server and differ by path, which is how Responder tells them
    // apart. The quote inside the password is deliberate: it must be escaped in the JSON of the
    // token request. Extra must be whole lines ending in \r\n.
    void Configurar(const QString& Extra)
    {
        const QString b = servidor->Base();
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=DHLParcel\r\nUsuario=usuario1\r\n"
                                        "ClaveAcceso=pw\"dhl\r\nURLAutenticacion=")
                             + b + QStringLiteral("/token\r\nURL=") + b + QStringLiteral("/envios\r\n") + Extra);
    }
    // Replaces the note's parameters completely, so a parameter left out of P is absent and not
    // inherited from SetUp.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // The path picks which of the two modes applies, and the same mode names work for both steps.
    // With an empty mode the token path gives the token, a GET is a cancellation and anything else
    // a shipment.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        const bool esToken = P.Ruta.startsWith("/token");
        const QByteArray m = esToken ? modoToken : modoEnvio;
        if (m == "lento") {
            r.Retener = true;
        } else if (m == "401") {
            r.Codigo = 401;
            r.Cuerpo = R"({"Message":"Usuario o clave incorrectos"})";
        } else if (m == "vacio") {
            // An empty body under a success status: the HTTP code alone must not pass for a token.
            r.Cuerpo = "";
            r.Tipo = "text/plain";
        } else if (m == "400") {
            r.Codigo = 400;
            r.Cuerpo = R"({"Message":"Codigo postal no valido"})";
        } else if (m == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
        } else if (m == "roto") {
            // JSON cut off after the first member's name, so it cannot be parsed although the
            // status is a success.
            r.Cuerpo = "{\"Tracking\":";
        } else if (m == "sinSeguimiento") {
            // Valid JSON without the Tracking member, which is a different failure from an answer
            // that cannot be read.
            r.Cuerpo = R"({"Label":""})";
        } else if (esToken) {
            r.Tipo = "text/plain";
            r.Cuerpo = token;
        } else if (P.Metodo == "GET") {
            r.Cuerpo = R"({"Message":"Anulado"})";
        } else {
            // The tracking number is pasted in without JSON escaping, so a test must not give it
            // quotes or backslashes.
            r.Cuerpo = "{\"Tracking\":\"" + seguimiento + "\",\"Label\":\"" + etiqueta.toBase64() + "\"}";
        }
        return r;
    }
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
    // Shipment id and state joined by "|", so a note without a shipment reads "|".
    QString Fila() { return Filas("SELECT IdEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 2); }
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' "
                     "AND ClaveTabla = '1234' ORDER BY Nombre",
                     3);
    }
    // Returns a single value and does not select by label name, so it suits tests in which the
    // note has one label.
    QByteArray EtiquetaGuardada()
    {
        return Valor("SELECT Objeto FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' AND ClaveTabla = '1234'").toByteArray();
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    // Empty means the normal answer. Setting just one of them makes that step fail and leaves the
    // other working.
    QByteArray modoToken, modoEnvio;
    // The text has quotes around it, another in the middle and a line end after it. Taking these
    // off must leave tk-abc.
    QByteArray token = "\"tk-\"abc\"\r\n";
    QByteArray seguimiento = "TRK-77";
    QByteArray etiqueta = kPdf;
};

TEST_F(DHLParcelTest, TheTokenAndTheShipmentGoMemberByMemberAndThePdfLabelIsKept)
{
    // The note's word "Debidos" must become the letter "D" in CODExpenses.
    Sql("UPDATE ALBARAN SET TipoPortes = 'Debidos', Incoterms = 'DAP' WHERE NumeroAlbaran = 1234");
    // The table is emptied first, so the sender can come from no other row than the one inserted
    // next.
    Sql("DELETE FROM PARAGENE");
    Sql("INSERT INTO PARAGENE (IdRegistro, RazonSocial, Direccion, Poblacion, CodigoPostal) "
        "VALUES (1, 'Remitente SL', 'Pol. Ind. 4', 'Vitoria', '01010')");
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // One request for the token and one for the shipment.
    ASSERT_EQ(p.size(), 2);
    // The token: user and password in a JSON object, no bearer yet.
    EXPECT_EQ(p[0].Metodo, QByteArray("POST"));
    EXPECT_EQ(p[0].Ruta, QByteArray("/token"));
    // The quote in the password arrives as \" and so stays part of the value instead of ending it.
    EXPECT_EQ(p[0].Cuerpo, QByteArray(R"({"Username":"usuario1","Password":"pw\"dhl"})"));
    EXPECT_TRUE(p[0].Cabecera("Authorization").isEmpty());
    for (const TPeticionHTTPPrueba& q : p) {
        EXPECT_EQ(q.Cabecera("Accept"), QByteArray("*/*"));
        EXPECT_EQ(q.Cabecera("Content-Type"), QByteArray("application/json"));
        EXPECT_EQ(q.Cabecera("Cache-Control"), QByteArray("no-cache"));
    }
    // The quoted token, every quote taken off, after "Bearer ".
    EXPECT_EQ(p[1].Metodo, QByteArray("POST"));
    EXPECT_EQ(p[1].Ruta, QByteArray("/envios"));
    EXPECT_EQ(p[1].Cabecera("Authorization"), QByteArray("Bearer tk-abc"));
    // The shipment in DHL Parcel's order: the receiver with its country,
    // the sender without one.
    const QByteArray esperado =
        R"({"Customer":"C-900","Receiver":{"Name":"Cliente Setenta SA","Address":"C/ Cliente 1",)"
        R"("City":"Madrid","PostalCode":"28001","Country":"ES"},"Sender":{"Name":"Remitente SL",)"
        R"("Address":"Pol. Ind. 4","City":"Vitoria","PostalCode":"01010"},"Reference":"1234",)"
        R"("Quantity":2,"Weight":7.5,"CODExpenses":"D","Incoterms":"DAP","Format":"PDF"})";
    // Compared byte for byte, which fixes the order of the members and also their types: Quantity
    // and Weight are bare numbers, while Reference is a string.
    EXPECT_EQ(p[1].Cuerpo, esperado);
    EXPECT_EQ(Fila(), QStringLiteral("TRK-77|Correcta"));
    EXPECT_TRUE(Valor("SELECT FechaSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").toDateTime().isValid());
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaDHLParcel|PDF|Etiqueta-TRK-77"));
    EXPECT_EQ(EtiquetaGuardada(), kPdf);
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(impresos[0].Impresora, QStringLiteral("Etiquetas"));
    // The printed file is named after the stored label, with its type as the extension.
    EXPECT_TRUE(impresos[0].Archivo.endsWith(QLatin1String("Etiqueta-TRK-77.PDF")));
    EXPECT_EQ(impresos[0].Contenido, kPdf);
    // The file made for printing must be gone afterwards. Its content can still be compared above
    // because impresos keeps a copy.
    EXPECT_FALSE(QFile::exists(impresos[0].Archivo));
}

TEST_F(DHLParcelTest, ParametersAndTheNoteGiveTheShipmentsValues)
{
    // Miembros holds several pieces separated by "|", each a run of neighbouring members, so a
    // case checks the values it cares about without repeating the whole body.
    const struct {
        const char* Parametros;
        const char* Portes; // ALBARAN.TipoPortes
        const char* Miembros; // the expected members, as they are written
        const char* Etiquetas;
    } casos[] = {
        // Customer from "Customer" when there is no CodigoCliente; a text label.
        {"Customer=K-1\r\nTipoEtiqueta=ZPL\r\nNumeroBultos=5\r\nPeso=3\r\n", "Pagados",
         R"("Customer":"K-1"|"Quantity":5,"Weight":3,"CODExpenses":"P"|"Format":"ZPL")",
         "EtiquetaDHLParcel|TXT|Etiqueta-TRK-77"},
        // The carriage parameter goes unchanged; no label format: a text label.
        {"TipoPortes=Debidos\r\nIncoterms=EXW\r\n", "",
         R"("Customer":""|"CODExpenses":"Debidos","Incoterms":"EXW","Format":""})",
         "EtiquetaDHLParcel|TXT|Etiqueta-TRK-77"},
        // An empty carriage on the note is "P".
        {"", "", R"("CODExpenses":"P")", "EtiquetaDHLParcel|TXT|Etiqueta-TRK-77"},
    };
    // Printer-language labels go unchanged to the raw spool file.
    const QString spool = carpeta.filePath(QStringLiteral("etiqueta.raw"));
    // "Archivo:" with a path sends the label's bytes to that file instead of a printer.
    Configurar(QStringLiteral("Copias=1\r\nImpresora=Archivo:") + spool + QStringLiteral("\r\n"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Parametros);
        // A file left by the previous case would satisfy the check even if nothing were printed
        // this time, so it is removed first.
        QFile::remove(spool);
        Sql("DELETE FROM BLOBTAB");
        // The note's own carriage is set by each case. "Pagados" must become "P", while a
        // TipoPortes parameter overrides the note and is passed on as written, "Debidos" and not
        // "D".
        Sql("UPDATE ALBARAN SET IdEnvio = '', SituacionEnvio = '', TipoPortes = ? WHERE NumeroAlbaran = 1234",
            {QString::fromLatin1(c.Portes)});
        Parametros(QLatin1String(c.Parametros));
        servidor->OlvidarPeticiones();
        impresos.clear();
        etiqueta = kZpl;
        EXPECT_EQ(Generar(), QString());
        const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
        ASSERT_EQ(p.size(), 2);
        // A comma within a piece belongs to the JSON, so a piece with two members also checks that
        // they are neighbours in that order.
        for (const QByteArray& m : QByteArray(c.Miembros).split('|'))
            EXPECT_TRUE(p[1].Cuerpo.contains(m)) << m.toStdString() << " in " << p[1].Cuerpo.toStdString();
        EXPECT_EQ(Etiquetas(), QLatin1String(c.Etiquetas));
        EXPECT_EQ(Leer(spool), kZpl); // the printer language, unchanged
        EXPECT_EQ(EtiquetaGuardada(), kZpl);
    }
    // A 200 with an empty label: the tracking number and "Correcta", no label.
    Sql("DELETE FROM BLOBTAB");
    Sql("UPDATE ALBARAN SET IdEnvio = '', SituacionEnvio = '' WHERE NumeroAlbaran = 1234");
    impresos.clear();
    // Encoding an empty label gives an empty string, so the answer carries "Label":"" next to a
    // valid tracking number.
    etiqueta.clear();
    EXPECT_EQ(Generar(), QString());
    EXPECT_EQ(Fila(), QStringLiteral("TRK-77|Correcta"));
    EXPECT_EQ(Etiquetas(), QString());
    EXPECT_TRUE(impresos.isEmpty());
    // A package count that is no number: said so, nothing sent.
    Sql("UPDATE ALBARAN SET IdEnvio = '', SituacionEnvio = '' WHERE NumeroAlbaran = 1234");
    Parametros(QStringLiteral("NumeroBultos=x\r\n"));
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Generar(), QStringLiteral("Error: El número de bultos 'x' no es un número entero."));
    // Not even the token was requested: the package count is checked before the first exchange.
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    EXPECT_EQ(Fila(), QStringLiteral("|"));
}

TEST_F(DHLParcelTest, RefusalsAndFailedExchangesAreErrorsAndStoreNothing)
{
    // Peticiones shows where the program stopped: 1 when the token step fails, because no shipment
    // may be sent without a token, and 2 when the token was granted and the shipment failed.
    const struct {
        const char* Token;
        const char* Envio;
        const char* Resultado; // the whole result, or its beginning when it ends in "…"
        int Peticiones;
    } casos[] = {
        {"401", "", "Error: 401 - Usuario o clave incorrectos", 1},
        {"vacio", "", "Error: 200 - DHL Parcel no ha devuelto el token de acceso.", 1},
        {"502", "", "Error: 502 - <html><body>Bad Gateway", 1},
        {"lento", "", "Error: …", 1},
        {"", "400", "Error: Codigo postal no valido", 2},
        {"", "502", "Error: 502 - <html><body>Bad Gateway", 2},
        {"", "roto", "Error: 200 - La respuesta de DHL Parcel no se puede leer: {\"Tracking\":", 2},
        {"", "sinSeguimiento", "Error: 200 - DHL Parcel no ha devuelto el número de seguimiento.", 2},
        {"", "lento", "Error: …", 2},
    };
    // No reset is needed between these cases, since a failed attempt must leave the note as it
    // was. The checks at the end of the loop confirm that.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Token) + "/" + c.Envio);
        modoToken = c.Token;
        modoEnvio = c.Envio;
        servidor->OlvidarPeticiones();
        const QString r = Generar();
        const QString esperado = QString::fromUtf8(c.Resultado);
        // The table is UTF-8 and the ellipsis takes three bytes there, but it is one character
        // once converted, so chopped(1) removes exactly it. The rows for held answers use it
        // because their wording is not fixed.
        if (esperado.endsWith(u'…'))
            EXPECT_TRUE(r.startsWith(esperado.chopped(1))) << r.toStdString();
        else
            EXPECT_EQ(r, esperado);
        EXPECT_EQ(servidor->Peticiones().size(), c.Peticiones);
        EXPECT_EQ(Fila(), QStringLiteral("|"));
        EXPECT_EQ(Etiquetas(), QString());
    }
    EXPECT_TRUE(impresos.isEmpty());
    // A refused connection.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=DHLParcel\r\nURLAutenticacion=")
                         + fwtest::DireccionRechazada() + QStringLiteral("\r\nURL=") + fwtest::DireccionRechazada()
                         + QStringLiteral("\r\n"));
    EXPECT_TRUE(Generar().startsWith(QLatin1String("Error: ")));
    // A cancellation also starts by asking for a token, so it fails on the same refused
    // connection.
    EXPECT_TRUE(Eliminar(QStringLiteral("TRK-77")).startsWith(QLatin1String("Error: ")));
    // No address: said so, nothing sent.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=DHLParcel\r\n"));
    EXPECT_EQ(Generar(), kFaltaURL);
    // Cancelling reports the missing address with the same text as shipping.
    EXPECT_EQ(Eliminar(QStringLiteral("TRK-77")), kFaltaURL);
    EXPECT_EQ(Fila(), QStringLiteral("|"));
}

TEST_F(DHLParcelTest, TheCancellationAsksByTrackingNumberAndResetsTheNote)
{
    // The slash and the ampersand have a meaning of their own in an address. They must reach the
    // query as %2F and %26, since a bare "&" would end the Tracking value after "TRK/7".
    seguimiento = "TRK/7&8";
    EXPECT_EQ(Generar(), QString());
    // In the stored label's name the tracking number stays as it came, without any encoding.
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaDHLParcel|PDF|Etiqueta-TRK/7&8"));
    // Refused: the shipment stays.
    servidor->OlvidarPeticiones();
    modoEnvio = "400";
    // Here the token is granted and the cancellation itself is refused. The note must keep its id,
    // because the shipment still stands at the carrier.
    EXPECT_EQ(Eliminar(QStringLiteral("TRK/7&8")), QStringLiteral("Error: Codigo postal no valido"));
    EXPECT_EQ(Fila(), QStringLiteral("TRK/7&8|Correcta"));
    modoEnvio.clear();
    // Now the first of the two steps fails, and the note must be kept in the same way.
    modoToken = "401";
    EXPECT_EQ(Eliminar(QStringLiteral("TRK/7&8")), QStringLiteral("Error: 401 - Usuario o clave incorrectos"));
    EXPECT_EQ(Fila(), QStringLiteral("TRK/7&8|Correcta"));
    modoToken.clear();
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(QStringLiteral("TRK/7&8")), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // The token is requested again for the cancellation and not kept from the shipment.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].Ruta, QByteArray("/token"));
    EXPECT_EQ(p[1].Metodo, QByteArray("GET"));
    // The id is one value of the query, whatever signs it holds.
    EXPECT_EQ(p[1].Ruta, QByteArray("/envios?Year=0&Tracking=TRK%2F7%268&Action=DELETE"));
    EXPECT_EQ(p[1].Cabecera("Authorization"), QByteArray("Bearer tk-abc"));
    // After an accepted cancellation the id, the state and the stored label are gone together.
    EXPECT_EQ(Fila(), QStringLiteral("|"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(DHLParcelTest, TheLogsHoldTheShipmentAndItsAnswerWithoutThePassword)
{
    // With no copies the label still has to be stored, so it could be printed later.
    Configurar(QStringLiteral("Copias=0\r\nLogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    EXPECT_TRUE(impresos.isEmpty()); // Copias 0: stored, not printed
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaDHLParcel|PDF|Etiqueta-TRK-77"));
    const QStringList logs = ArchivosLog();
    // Two exchanges took place but just the shipment's request and answer are logged. The token
    // exchange holds the password and the token, and leaves no file.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_TRUE(logs[0].startsWith(QLatin1String("DHLParcel_Envio_GenerarExpedicion_1234_")));
    EXPECT_TRUE(logs[0].endsWith(QLatin1String(".json")));
    EXPECT_TRUE(logs[1].startsWith(QLatin1String("DHLParcel_Respuesta_GenerarExpedicion_1234_")));
    for (const QString& l : logs) {
        const QByteArray b = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l));
        // Searching for the password's tail finds it both as typed and with its quote escaped for
        // JSON. The search is case sensitive, so the carrier's name in capitals does not match.
        EXPECT_FALSE(b.contains("dhl"));
        EXPECT_FALSE(b.contains("tk-abc"));
    }
    EXPECT_TRUE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(logs[0])).contains("\"Reference\":\"1234\""));
    EXPECT_TRUE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(logs[1])).contains("TRK-77"));
}

TEST_F(DHLParcelTest, NoServiceQueryAHookFillsTheShipmentAndThePauseFollowsTheWait)
{
    // Starts with some text, so the check shows that the call empties the result and does not
    // merely leave it alone.
    QString r = QStringLiteral("x");
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QString());
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // The default hook adds nothing: an empty object is sent.
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioDHLParcel:");
    // The hook is named in a static list, cleared on the next line so that later shipments are
    // built in the standard way.
    EXPECT_EQ(TMDServiciosWebDHLParcel::CuerpoEnvioDHLParcel(QString(), 1234), QByteArray("{}"));
    TMDServiciosWeb::RutinasRedefinidas.clear();
    // Five times the wait after a label: 5000 ms in use, none in the tests.
    EXPECT_EQ(TMDServiciosWebDHLParcel::PausaDHLParcelMs(), 0);
    // The wait is static and returned by reference, so it can be set here: 5 times 1000 gives 5000
    // ms. It goes back to 0 at the end, or later tests would really wait.
    TMDServiciosWeb::EsperaEtiquetaMs() = 1000;
    EXPECT_EQ(TMDServiciosWebDHLParcel::PausaDHLParcelMs(), 5000);
    TMDServiciosWeb::EsperaEtiquetaMs() = 0;
}

} // namespace dhlParcelTest
