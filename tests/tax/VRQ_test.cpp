// The VRQ service's client against a fake service on 127.0.0.1: where its
// address and identifiers come from (kept encrypted, shown masked), the
// requests' methods and headers, the readers of its answers, the log files,
// the certificate check and the outcome report.
#include "tests/tax/VRQFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "common/services/TfGENEINIC.h"
#include "data/SecretosCifrados.h"
#include "data/TModuloDatosModulo.h"
#include "helpers/Textos.h"
#include "tax/RegistroTributos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The request's headers of the names given, in the order they were sent.
QStringList CabecerasEnviadas(const fwtest::TPeticionHTTPPrueba& P, const QList<QByteArray>& Nombres)
{
    // The outer loop walks the headers as they were sent, so the result keeps that order whatever
    // the order of Nombres, and a header sent twice is listed twice. The name is written as
    // spelled in Nombres: "content-type" comes out as "Content-Type", which lets callers compare
    // whole lists exactly.
    QStringList r;
    for (const auto& [n, v] : P.Cabeceras)
        for (const QByteArray& nombre : Nombres)
            if (n.compare(nombre, Qt::CaseInsensitive) == 0)
                r << QString::fromLatin1(nombre + ": " + v);
    return r;
}

// Headers outside this list, such as Host, are dropped, so the exact comparisons below don't
// depend on what the HTTP library adds by itself. A name must appear here for a test to notice
// that its header was sent when it should not be.
const QList<QByteArray> kNombres{"Accept", "Content-Type", "CompanyId", "InstallationId"};

} // namespace

TEST_F(VRQTest, LosIdentificadoresSeGuardanCifradosSeMuestranEnmascaradosYSeLeenEnClaro)
{
    // The column is read with plain SQL to see the stored text itself, past the masking and
    // decryption that the two readers below apply.
    const QString guardado = modulo->EjecutarSentenciaSQL(
        QStringLiteral("SELECT CfgOrganismoTributario FROM PARAFACT"), QStringLiteral("Database"), QString());
    EXPECT_FALSE(guardado.contains(kEmpresa));
    EXPECT_FALSE(guardado.contains(kInstalacion));
    const QString mostrado = TMDFacturacion::MostrarConfiguracion(QStringLiteral("CfgOrganismoTributario"));
    EXPECT_TRUE(mostrado.contains(QStringLiteral("CompanyId=") + kSecretoEnmascarado)) << mostrado.toStdString();
    EXPECT_TRUE(mostrado.contains(QStringLiteral("InstallationId=") + kSecretoEnmascarado));
    // Only the identifiers are masked; the address stays readable in the same text.
    EXPECT_TRUE(mostrado.contains(QStringLiteral("URL=") + servidor->Base()));
    EXPECT_EQ(TMDVRQ::GetParametroVRQ(QStringLiteral("CompanyId")), kEmpresa);
    EXPECT_EQ(TMDVRQ::GetParametroVRQ(QStringLiteral("InstallationId")), kInstalacion);
    EXPECT_EQ(TMDVRQ::GetParametroVRQ(QStringLiteral("URL")), servidor->Base() + QStringLiteral("/api/"));
    // An unknown key gives an empty text and no exception. QString compares null and empty as
    // equal, so callers can't rely on which of the two comes back.
    EXPECT_EQ(TMDVRQ::GetParametroVRQ(QStringLiteral("NoExiste")), QString());
}

TEST_F(VRQTest, SinSeccionVRQLosValoresSeBuscanEnTodoElTexto)
{
    // This text has no [VRQ] header and other values than the ones SetUp saved, so reading them
    // back shows both that the new text is in use and that the keys are found without a section.
    ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(QStringLiteral("CfgOrganismoTributario"),
                                                     QStringLiteral("URL=https://vrq.example/api/\r\nCompanyId=abc\r\n")));
    EXPECT_EQ(TMDVRQ::GetParametroVRQ(QStringLiteral("URL")), "https://vrq.example/api/");
    EXPECT_EQ(TMDVRQ::GetParametroVRQ(QStringLiteral("CompanyId")), "abc");
    // The VuRA identifier, from the transport configuration's own section.
    ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(
        QStringLiteral("CfgTransporte"), QStringLiteral("[Otro]\r\nCompanyId=otra\r\n[VuRA]\r\nCompanyId=vura-1\r\n")));
    // Both sections hold a CompanyId and the one in [Otro] comes first, so a search through the
    // whole text would return "otra". Getting "vura-1" depends on the section being respected.
    EXPECT_EQ(TMDVRQ::GetParametroVuRA(QStringLiteral("CompanyId")), "vura-1");
}

TEST_F(VRQTest, UnaPeticionVerifactuLlevaSusCabecerasEnOrdenYSuCuerpo)
{
    ResponderServicio([](const fwtest::TPeticionHTTPPrueba&) {
        return fwtest::TRespuestaHTTPPrueba{200, R"({"results":[]})"};
    });
    TMDVRQ vrq;
    // The configured address ends in a slash, so the path is appended without one: base + "/api/"
    // + "invoicing/newsales" reaches the server as "/api/invoicing/newsales".
    vrq.SetVRQRestClientParameters(TMDVRQ::GetParametroVRQ(QStringLiteral("URL")) + QStringLiteral("invoicing/newsales"));
    vrq.SetCuerpo(R"({"a":1})");
    EXPECT_EQ(vrq.Ejecutar(), R"({"results":[]})");
    const auto peticiones = servidor->Peticiones();
    ASSERT_EQ(peticiones.size(), 1);
    EXPECT_EQ(peticiones[0].Metodo, "POST");
    EXPECT_EQ(peticiones[0].Ruta, "/api/invoicing/newsales");
    EXPECT_EQ(peticiones[0].Cuerpo, R"({"a":1})");
    // Comparing the full list checks order, values and repetition at once: a header set twice
    // would add an entry and fail here.
    EXPECT_EQ(CabecerasEnviadas(peticiones[0], kNombres),
              QStringList({"Accept: */*", "Content-Type: application/json", "CompanyId: " + kEmpresa,
                           "InstallationId: " + kInstalacion}));
}

TEST_F(VRQTest, LasAccionesVuRAEligenSuMetodoYNoLlevanInstalacion)
{
    ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(QStringLiteral("CfgTransporte"),
                                                     QStringLiteral("[VuRA]\r\nCompanyId=vura-9\r\n")));
    ResponderServicio([](const fwtest::TPeticionHTTPPrueba&) { return fwtest::TRespuestaHTTPPrueba{204, ""}; });
    // One client serves all the cases on purpose. It shows that an action can inherit the method
    // of the previous one, and that headers don't pile up from one call to the next.
    TMDVRQ vrq;
    struct TCaso {
        const char* Accion;
        const char* Metodo;
    };
    // "Anular" is no action of the service: the method of the call before stays.
    const TCaso casos[] = {{"Enviar", "POST"},   {"Actualizar", "PUT"}, {"Anular", "PUT"},
                           {"Eliminar", "DELETE"}, {"Reenviar", "POST"}};
    // The order of the table matters: "Anular" expects PUT only because "Actualizar" ran just
    // before it. Moving that row changes the method it should expect.
    for (const TCaso& c : casos) {
        // Without this the server would still hold the requests of earlier rounds, and the count
        // of one below would fail from the second case on.
        servidor->OlvidarPeticiones();
        vrq.SetVuRARestClientParameters(servidor->Base() + QStringLiteral("/vura"), QString::fromLatin1(c.Accion));
        vrq.Ejecutar();
        const auto peticiones = servidor->Peticiones();
        ASSERT_EQ(peticiones.size(), 1) << c.Accion;
        EXPECT_EQ(peticiones[0].Metodo, c.Metodo) << c.Accion;
        // InstallationId is among the names looked for, so its absence from the expected list
        // proves that it isn't sent.
        EXPECT_EQ(CabecerasEnviadas(peticiones[0], kNombres),
                  QStringList({"Accept: */*", "Content-Type: application/json", "CompanyId: vura-9"}))
            << c.Accion;
    }
}

TEST_F(VRQTest, UnServicioQueNoRespondeLanzaElErrorDeEnvio)
{
    ResponderServicio([](const fwtest::TPeticionHTTPPrueba&) {
        fwtest::TRespuestaHTTPPrueba r;
        // The server keeps the request without answering, so the call can only end by running out
        // of time.
        r.Retener = true;
        return r;
    });
    TMDVRQ vrq;
    // The limit is cut to 300 ms before the call, so the test waits a fraction of a second for the
    // failure.
    vrq.RESTClientVRQ.TiempoRespuestaMs = 300;
    vrq.SetVRQRestClientParameters(servidor->Base() + QStringLiteral("/api/invoicing/newsales"));
    EXPECT_THROW(vrq.Ejecutar(), EErrorEnvioVRQ);
    // Nobody listening on the address.
    vrq.SetVRQRestClientParameters(QStringLiteral("http://127.0.0.1:1/api/"));
    // A refused connection surfaces as the same exception type as a timeout, so a caller needs a
    // single handler. The client is the one that has just failed, which shows it can be used
    // again.
    EXPECT_THROW(vrq.Ejecutar(), EErrorEnvioVRQ);
}

TEST_F(VRQTest, LosLectoresDeRespuestaSiguenSuCamino)
{
    const QString alta = R"({"results":[{"authorityHeaderResponse":{"status":"Correcto"}}]})";
    // A query answer nests one level deeper than a registration answer: results, then
    // veriFactuConsultaResults, and only there the header and the details. That is why each shape
    // has its own header reader.
    const QString consulta = R"({"results":[{"veriFactuConsultaResults":[{"authorityHeaderResponse":{"status":"Parcial"},
        "authorityDetailResponses":[{"status":"Incorrecto","errorCode":1104,"description":"NIF no censado"}]}]}]})";
    EXPECT_EQ(TMDVRQ::GetEstadoCabecera(alta), "Correcto");
    EXPECT_EQ(TMDVRQ::GetEstadoCabeceraConsulta(consulta), "Parcial");
    EXPECT_EQ(TMDVRQ::GetEstadoDetalle(consulta), "Incorrecto");
    // errorCode is a number in the JSON, yet the reader hands it back as text.
    EXPECT_EQ(TMDVRQ::GetCodigoErrorDetalle(consulta), "1104");
    EXPECT_EQ(TMDVRQ::GetDescripcionDetalle(consulta), "NIF no censado");
    // Empty lists and an absent or empty header give an empty text.
    EXPECT_EQ(TMDVRQ::GetEstadoCabecera(R"({"results":[]})"), "");
    EXPECT_EQ(TMDVRQ::GetEstadoCabecera(R"({"results":[{"otro":1}]})"), "");
    EXPECT_EQ(TMDVRQ::GetEstadoCabecera(R"({"results":[{"authorityHeaderResponse":{}}]})"), "");
    EXPECT_EQ(TMDVRQ::GetEstadoCabeceraConsulta(R"({"results":[{"veriFactuConsultaResults":[]}]})"), "");
    EXPECT_EQ(TMDVRQ::GetEstadoDetalle(R"({"results":[{"veriFactuConsultaResults":[{"authorityDetailResponses":[]}]}]})"),
              "");
    // A missing list or final member is the caller's error, as is a text that is no JSON.
    EXPECT_THROW(TMDVRQ::GetEstadoCabecera(R"({"errores":[]})"), EErrorRespuestaVRQ);
    // The limit between empty and error: a header of {} gives an empty text, while a header that
    // has members but no status throws.
    EXPECT_THROW(TMDVRQ::GetEstadoCabecera(R"({"results":[{"authorityHeaderResponse":{"x":1}}]})"),
                 EErrorRespuestaVRQ);
    EXPECT_THROW(TMDVRQ::GetCodigoErrorDetalle(
                     R"({"results":[{"veriFactuConsultaResults":[{"authorityDetailResponses":[{"status":"x"}]}]}]})"),
                 EErrorRespuestaVRQ);
    EXPECT_THROW(TMDVRQ::GetEstadoCabecera(QStringLiteral("<html>502</html>")), EErrorRespuestaVRQ);
    // Integers: a number is read, a text is refused in the library's words.
    EXPECT_EQ(TMDVRQ::GetValorEntero(R"({"data":{"id":42}})", QStringLiteral("data/id")), 42);
    // A try block is used instead of EXPECT_THROW because the message is checked too. ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        TMDVRQ::GetValorEntero(R"({"id":"42"})", QStringLiteral("id"));
        ADD_FAILURE() << "a text read as an integer";
    } catch (const EErrorRespuestaVRQ& e) {
        EXPECT_STREQ(e.what(), "Conversion from String to Integer is not supported");
    }
    EXPECT_EQ(TMDVRQ::GetValorTexto(R"({"pdfUrl":"http://x/1.pdf"})", QStringLiteral("pdfUrl")), "http://x/1.pdf");
    // Unlike the status and error code readers, this one takes a missing member as an empty text.
    EXPECT_EQ(TMDVRQ::GetValorTexto(R"({"a":1})", QStringLiteral("pdfUrl")), "");
}

TEST_F(VRQTest, ElRegistroSoloSeEscribeConElLogActivadoYNuncaLlevaSecretos)
{
    // The time goes into the name as two digits per part without separators, so 9:05:07 becomes
    // 090507.
    const QString nombre = TMDVRQ::NombreLogFactura(500001, QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)));
    EXPECT_EQ(nombre, "NFact_500001_2026-03-04_090507.LOG");
    const QDir trabajo(ConfiguracionPrograma().DirectorioTrabajo());
    {
        // SetUp leaves LOGVRQ=NO, so here the call must add nothing either to the disk or to the
        // list in memory. The directory has to be free of NFact_ files at the start for the check
        // to hold.
        TMDVRQ vrq;
        vrq.AgregarLogVRQ(QStringLiteral("Inicio"), nombre);
        EXPECT_TRUE(trabajo.entryList({QStringLiteral("NFact_*")}, QDir::Files).isEmpty());
        EXPECT_TRUE(vrq.ListaLogVRQ.isEmpty());
    }
    ASSERT_NO_FATAL_FAILURE(ConfiguracionVRQ(QStringLiteral("SI")));
    TMDVRQ vrq;
    vrq.AgregarLogVRQ(QStringLiteral("Inicio"), nombre);
    vrq.ListaLogVRQ.clear(); // the file is read again: what it holds is kept
    vrq.AgregarLogVRQ(QStringLiteral("Fin"), nombre);
    QFile f(trabajo.filePath(nombre));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = LineasTexto(QString::fromUtf8(f.readAll()));
    ASSERT_EQ(lineas.size(), 2);
    // The anchors make the whole line match, as in "(04/03/2026-09:05:07) - Inicio"; any text
    // added before or after would fail.
    const QRegularExpression forma(QStringLiteral(R"(^\(\d\d/\d\d/\d{4}-\d\d:\d\d:\d\d\) - (Inicio|Fin)$)"));
    EXPECT_TRUE(forma.match(lineas[0]).hasMatch()) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].endsWith(QStringLiteral(") - Fin")));
    // The VuRA log has its own switch, off here.
    vrq.AgregarLogVuRA(QStringLiteral("Inicio"), QStringLiteral("NDoc_1.LOG"));
    EXPECT_FALSE(QFile::exists(trabajo.filePath(QStringLiteral("NDoc_1.LOG"))));
}

TEST_F(VRQTest, ElCertificadoCaducadoOAusenteNoEsValido)
{
    QDateTime expira;
    // Starting from a leftover text shows that a valid certificate empties the message instead of
    // leaving it as it was.
    QString mensaje = QStringLiteral("anterior");
    EXPECT_TRUE(TMDVRQ::EsCertificadoValido(huella, expira, mensaje));
    EXPECT_EQ(mensaje, "");
    EXPECT_GT(expira, QDateTime::currentDateTime());

    // A certificate whose validity ended yesterday.
    const QString d = carpetaCertificado.path();
    // The openssl command must be on the PATH; if it can't start, waitForFinished returns false
    // and the test stops there.
    QProcess p;
    p.start(QStringLiteral("openssl"), {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Caducado", "-keyout",
                                        d + "/k2.pem", "-out", d + "/r2.csr"});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0);
    // A validity of -1 days puts the end one day before now, so the certificate is already expired
    // when it is created.
    p.start(QStringLiteral("openssl"), {"x509", "-req", "-in", d + "/r2.csr", "-signkey", d + "/k2.pem", "-days", "-1",
                                        "-out", d + "/c2.pem"});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0);
    QFile a(d + "/k2.pem"), b(d + "/c2.pem"), c(d + "/todo2.pem");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::WriteOnly));
    c.write(a.readAll() + b.readAll());
    // Closing flushes the data to disk; the import below opens the file by its path and could
    // otherwise find it incomplete.
    c.close();
    QString caducado, motivo;
    ASSERT_TRUE(fw::services::TAlmacenCertificados().ImportarPem(d + "/todo2.pem", caducado, motivo))
        << motivo.toStdString();
    EXPECT_FALSE(TMDVRQ::EsCertificadoValido(caducado, expira, mensaje));
    EXPECT_EQ(mensaje, "Certificado Expirado o No Válido");
    // The expiry date is filled in even when the certificate is rejected.
    EXPECT_LT(expira, QDateTime::currentDateTime());

    // No certificate has been imported under this identifier. The answer is the same false and the
    // same message as for an expired one.
    EXPECT_FALSE(TMDVRQ::EsCertificadoValido(QStringLiteral("00112233445566778899AABBCCDDEEFF00112233"), expira,
                                             mensaje));
    EXPECT_EQ(mensaje, "Certificado Expirado o No Válido");

    // The check invoicing asks for, as the program installs it.
    RegistrarModuloTributos();
    TModuloDatosModulo::OlvidarCreaciones();
    const auto& comprobar = TMDFacturacion::ServiciosFiscales().EsCertificadoVigenteVRQ;
    ASSERT_TRUE(comprobar);
    // The previous check left this very text in the variable, so without clearing it the
    // comparison below would pass even if the installed function wrote nothing.
    mensaje.clear();
    EXPECT_FALSE(comprobar(caducado, expira, mensaje));
    EXPECT_EQ(mensaje, "Certificado Expirado o No Válido");
    EXPECT_TRUE(comprobar(huella, expira, mensaje));
}

TEST_F(VRQTest, ElInformeDeResultadoMuestraErroresYAvisosConLosTextosEscapados)
{
    detalles.clear();
    informes.clear();
    // Lines that are empty or hold only spaces don't count as results, so no report is shown.
    TMDVRQ::MostrarResultadoEnvio(QStringLiteral("\r\n  \r\n\r\n"));
    EXPECT_TRUE(detalles.isEmpty());

    // Each line carries three fields separated by bars: the document, the message and a detail.
    // Here they become the bold "Factura 7", the escaped message and the final " - 1104".
    TMDVRQ::MostrarResultadoEnvio(QStringLiteral("Factura 7|Error: <b>NIF</b> & nombre|1104\r\n"));
    ASSERT_EQ(detalles, QStringList({"Informe de Respuesta"}));
    // This is a copy, since informes.last() will be the warning's report by the time the red text
    // is checked further down.
    const QString error = informes.last();
    EXPECT_TRUE(error.contains(QStringLiteral("Informe de respuesta del servicio de<br>VRQ<br><hr>")));
    EXPECT_TRUE(error.contains(QStringLiteral("<b>Factura 7</b>")));
    EXPECT_TRUE(error.contains(QStringLiteral("Error: &lt;b&gt;NIF&lt;/b&gt; &amp; nombre")));
    EXPECT_FALSE(error.contains(QStringLiteral("<b>NIF")));
    EXPECT_TRUE(error.contains(QStringLiteral(" - 1104</p>")));
    EXPECT_FALSE(error.contains(QStringLiteral("avisos")));

    // A warning: purple, under the introduction of a correct sending; a line
    // without detail loses its final " - ".
    TMDVRQ::MostrarResultadoEnvio(QStringLiteral("Factura 8|Aviso: domicilio|"));
    const QString aviso = informes.last();
    EXPECT_TRUE(aviso.contains(QStringLiteral(
        "<p>El envío de datos al servicio ha sido correcto, pero tiene los siguientes avisos:</p><p>")));
    EXPECT_TRUE(aviso.contains(TfGENEINIC::FmtTextoHTML(QStringLiteral("Color=Morado"),
                                                        QStringLiteral("Aviso: domicilio"))));
    EXPECT_TRUE(error.contains(TfGENEINIC::FmtTextoHTML(QStringLiteral("Color=Rojo"),
                                                        QStringLiteral("Error: &lt;b&gt;NIF&lt;/b&gt; &amp; nombre"))));
    EXPECT_FALSE(aviso.contains(QStringLiteral("domicilio - ")));

    // The ticket forms leave out the lines of invoices received.
    detalles.clear();
    // Every line is left out, and with nothing to tell no report appears at all.
    TMDVRQ::MostrarResultadoEnvioTicket(QStringLiteral("T1|Recibido - ALTA|\r\nT2|Recibido - ALTA|\r\n"),
                                        QStringLiteral("fPUNTTICK"));
    EXPECT_TRUE(detalles.isEmpty());
    TMDVRQ::MostrarResultadoEnvioTicket(QStringLiteral("T1|Recibido - ALTA|\r\nT2|Aviso: cliente|\r\n"),
                                        QStringLiteral("fPUNTTIC2"));
    ASSERT_EQ(detalles.size(), 1);
    EXPECT_FALSE(informes.last().contains(QStringLiteral("Recibido - ALTA")));
    EXPECT_TRUE(informes.last().contains(QStringLiteral("Aviso: cliente")));
    // The same line is kept for a form that isn't one of the ticket forms. detalles was not
    // cleared after the previous report, hence the count of two.
    TMDVRQ::MostrarResultadoEnvioTicket(QStringLiteral("T1|Recibido - ALTA|\r\n"), QStringLiteral("fFACTURAS"));
    ASSERT_EQ(detalles.size(), 2);
    EXPECT_TRUE(informes.last().contains(QStringLiteral("Recibido - ALTA")));
}
