// The Verifactu records against the fake VRQ service: the record of three
// invoices to the byte, the request's headers and the numbered log, a
// sending's archives, QR link and chain, the verdicts and the states they
// give, the answers that are not JSON and the silence, the query, the
// cancellation and the provisional validation that writes nothing.
#include "tests/tax/FacturaVerifactuFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "helpers/Textos.h"
#include "tax/vrq/FacturaVerifactu.h"

#include <QDir>
#include <QFile>

namespace facturaVerifactuTest {

using facturaVerifactu::TEventoVRQ;
using facturaVerifactu::TransicionVRQ;

// Exercises the transition function on its own, with no database or server. A "Correcto" or
// "Incorrecto" event keeps the word before the hyphen ("Enviado" or "Anulado") and changes what
// follows, but a state already ending in "Correcto" is not lowered by Incorrecto or
// AceptadoConErrores. OtroDetalle and ConsultaSinDatos instead bring an "Anulado" state back to an
// "Enviado" one.
TEST(TransicionVRQTest, CadaEventoLlevaAlEstadoDeSuTabla)
{
    struct TCaso {
        const char* Antes;
        TEventoVRQ Evento;
        const char* Despues;
    };
    // The repeated pairs with a different start are deliberate: Incorrecto turns "Enviado-Parcial"
    // into "Enviado-Incorrecto" yet leaves "Enviado-Correcto" alone, so a rule that looked at the
    // event without the starting state would fail here.
    const TCaso casos[] = {
        {"Enviado-Pendiente", TEventoVRQ::Correcto, "Enviado-Correcto"},
        {"Anulado-Parcial", TEventoVRQ::Correcto, "Anulado-Correcto"},
        {"Enviado-Correcto", TEventoVRQ::Correcto, "Enviado-Correcto"},
        {"Enviado-Parcial", TEventoVRQ::Incorrecto, "Enviado-Incorrecto"},
        {"Enviado-Incorrecto", TEventoVRQ::Incorrecto, "Enviado-Incorrecto"},
        {"Anulado-Pendiente", TEventoVRQ::Incorrecto, "Anulado-Incorrecto"},
        {"Enviado-Correcto", TEventoVRQ::Incorrecto, "Enviado-Correcto"},
        {"Enviado-Pendiente", TEventoVRQ::AceptadoConErrores, "Enviado-Parcial"},
        {"Enviado-Parcial", TEventoVRQ::AceptadoConErrores, "Enviado-Parcial"},
        {"Anulado-Incorrecto", TEventoVRQ::AceptadoConErrores, "Anulado-Parcial"},
        {"Anulado-Correcto", TEventoVRQ::AceptadoConErrores, "Anulado-Correcto"},
        {"Anulado-Correcto", TEventoVRQ::OtroDetalle, "Enviado-Parcial"},
        {"Anulado-Pendiente", TEventoVRQ::ConsultaSinDatos, "Enviado-Incorrecto"},
        {"Enviado-Correcto", TEventoVRQ::AnulacionInicio, "Anulado-Pendiente"},
        {"Anulado-Pendiente", TEventoVRQ::AnulacionError, "Anulado-Incorrecto"},
        // A state outside the eight keeps its value.
        {"Pendiente", TEventoVRQ::Correcto, "Pendiente"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The event is cast to
    // int so that the failure message can show which row it was.
    for (const TCaso& c : casos)
        EXPECT_EQ(TransicionVRQ(QLatin1String(c.Antes), c.Evento), QLatin1String(c.Despues))
            << c.Antes << " " << static_cast<int>(c.Evento);
}

// Builds three invoices that differ in customer, surcharge and correction, validates each one and
// compares the request body with a literal. The order of members, the number format and the
// escapes therefore count as much as the values: a record with the same content in another order
// fails.
TEST_F(FacturaVerifactuTest, ElRegistroDeTresFacturasEsElEsperadoMiembroAMiembro)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // 1: a national invoice of eight note lines whose texts add up to more
    // than 250 characters.
    NotaFacturada(500001, F(2026, 6, 3), 500001, 30);
    for (int l = 2; l <= 8; ++l)
        Linea(500001, l, 10, 21, 500001);
    // Collects the description as the record should join it, a comma after each text. Each text is
    // padded to 40 characters, so eight of them give 8 x 41 = 328. The record keeps the first 250:
    // six whole texts with their commas (246) and "Line" from the seventh.
    QString larga;
    for (int l = 1; l <= 8; ++l) {
        const QString texto = QStringLiteral("Linea %1 ").arg(l).leftJustified(40, u'x');
        Sql("UPDATE LALBARAN SET Descripcion = ? WHERE NumeroAlbaran = 500001 AND Linea = ?", {texto, l});
        larga += texto + u',';
    }
    // Guards the test itself: with a text of 250 characters or fewer, the cut in the expected
    // record would prove nothing.
    ASSERT_GT(larga.size(), 300);
    Factura(500001, F(2026, 6, 3), {{"BaseImponible1", 100}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", 21},
                                    {"TotalFactura", 121}});
    // 2: a foreign customer (residence key 4) with a surcharge, key "54",
    // no notes: no operation date, and the fiscal invoice's description is
    // its detail lines', here the rounding line alone.
    Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('FRA', 'Francia', 'FR')");
    // The customer holds the country as "FRA" while the record expects "FR", the ISO code of the
    // PAIS row inserted just before. Without that row there would be nothing here to translate the
    // code with.
    Sql("INSERT INTO CLIENTE (Codigo, Nombre, Origen, CIF, CodigoPais, ClaveIdPaisResidencia) VALUES (32, "
        "'Cliente 32', 'Intracomunitario', 'FR12345678901', 'FRA', '4')");
    // The total includes the surcharge, 200 + 42 + 10.4 = 252.4, but the record's totalTaxes is
    // 42, without it. The name expected as buyer is the RazonSocial given here, not the "Cliente
    // 32" of the customer's row. A surcharge that is not zero also makes equivalenceRegime true.
    Factura(500002, F(2026, 6, 4),
            {{"CodigoCliente", 32}, {"CIF", "FR12345678901"}, {"RazonSocial", "Société Générale"},
             {"CodigoPais", "FRA"}, {"ClaveRegimenIVA", "54"}, {"BaseImponible1", 200}, {"PorcentajeIVA1", 21},
             {"ImporteIVA1", 42}, {"PorcentajeRgo1", 5.2}, {"ImporteRgo1", 10.4}, {"TotalFactura", 252.4}});
    // 3: a substitution of invoice 1 with key "R4", its country unknown,
    // without detail lines: the description "Factura N. " + its number; its
    // customer's residence key "1" (a Spanish id) goes as "0", as an empty
    // one does.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (9, 6, 'Facturas Rectificativas')");
    Sql("INSERT INTO CLIENTE (Codigo, Nombre, Origen, CIF, CodigoPais, ClaveIdPaisResidencia) VALUES (33, "
        "'Cliente 33', 'Nacional', '12345678Z', 'ES', '1')");
    // Depends on invoice 500001 being there already: the record's "correctives" entry repeats that
    // invoice's date, base 100 and quota 21, while this invoice's own amounts are negative. "R4"
    // goes out as correctiveKey "4" and "Sustitucion" as correctiveType "1". The unknown country
    // "ZZ" is sent unchanged.
    Factura(900001, F(2026, 6, 5),
            {{"CodigoCliente", 33}, {"BaseImponible1", -100}, {"PorcentajeIVA1", 21}, {"ImporteIVA1", -21},
             {"TotalFactura", -121}, {"NumeroFacturaRectificada", "500001"}, {"ClaveTipoFactura", "R4"},
             {"TipoFacturaRectificativa", "Sustitucion"}, {"CodigoPais", "ZZ"}});

    const QByteArray vendedor = R"("seller":{"tin":"B00000034","businessName":"F\u00e1brica S.A."})";
    const QByteArray comunes = R"("isIssuedByThirdParties":false,"isIssuedByRecipients":false,)";
    // The expected bodies also fix which members are left out: transactionDate appears for the
    // invoice with a note and not for the other two, and the corrective members appear just for
    // 900001. The invoice number is split, so 500001 becomes series "5" and number "00001", with
    // its zeros kept.
    const struct {
        qlonglong Numero;
        QByteArray Registro;
    } casos[] = {
        {500001, R"({"series":"5","number":"00001","dateAndTime":"2026-06-03T10:30:00",)"
                 R"("transactionDate":"2026-06-03T00:00:00","isSimplified":false,"isSimplifiedSubstitution":false,)"
                     + vendedor
                     + R"(,"buyer":{"tin":"12345678Z","documentType":"0","businessName":"Cliente &amp; Hijos",)"
                       R"("country":"ES"},)"
                     + comunes + R"("isCorrective":false,"description":")" + larga.left(250).toLatin1()
                     + R"(","totalTaxes":21,"total":121,"taxableBases":[{"taxType":"1","nonExemptType":"1",)"
                       R"("baseOrAmount":100,"TaxRate":21,"TaxFee":21,"surchargeTypeEquivalence":0,)"
                       R"("feeSurchargeEquivalence":0,"equivalenceRegime":false,"vatKey":"1"}]})"},
        {500002, R"({"series":"5","number":"00002","dateAndTime":"2026-06-04T10:30:00","isSimplified":false,)"
                 R"("isSimplifiedSubstitution":false,)"
                     + vendedor
                     + R"(,"buyer":{"tin":"FR12345678901","documentType":"4",)"
                       R"("businessName":"Soci\u00e9t\u00e9 G\u00e9n\u00e9rale","country":"FR"},)"
                     + comunes
                     + R"("isCorrective":false,"description":"Ajuste por redondeo,","totalTaxes":42,"total":252.4,)"
                       R"("taxableBases":[{"taxType":"1","nonExemptType":"1","baseOrAmount":200,"TaxRate":21,)"
                       R"("TaxFee":42,"surchargeTypeEquivalence":5.2,"feeSurchargeEquivalence":10.4,)"
                       R"("equivalenceRegime":true,"vatKey":"8"}]})"},
        {900001, R"({"series":"9","number":"00001","dateAndTime":"2026-06-05T10:30:00","isSimplified":false,)"
                 R"("isSimplifiedSubstitution":false,)"
                     + vendedor
                     + R"(,"buyer":{"tin":"12345678Z","documentType":"0","businessName":"Cliente &amp; Hijos",)"
                       R"("country":"ZZ"},)"
                     + comunes
                     + R"("isCorrective":true,"correctiveKey":"4","correctiveType":"1","correctives":[{"series":"5",)"
                       R"("number":"00001","date":"2026-06-03T00:00:00","base":100,"quota":21,"surcharge":0}],)"
                       R"("description":"Factura N. 00001","totalTaxes":-21,"total":-121,"taxableBases":[)"
                       R"({"taxType":"1","nonExemptType":"1","baseOrAmount":-100,"TaxRate":21,"TaxFee":-21,)"
                       R"("surchargeTypeEquivalence":0,"feeSurchargeEquivalence":0,"equivalenceRegime":false,)"
                       R"("vatKey":"1"}]})"},
    };
    // The fake's list of requests is emptied on each pass, so the size of 1 checked below counts
    // this invoice's validation alone and index 0 is its request.
    for (const auto& c : casos) {
        servidor->OlvidarPeticiones();
        EXPECT_EQ(Accion(c.Numero, QStringLiteral("Validar")), "") << c.Numero;
        const auto peticiones = servidor->Peticiones();
        ASSERT_EQ(peticiones.size(), 1) << c.Numero;
        EXPECT_EQ(peticiones[0].Ruta, "/api/invoicing/checknewsales");
        // Both sides become QString so that a mismatch prints as readable text.
        EXPECT_EQ(QString::fromUtf8(peticiones[0].Cuerpo), QString::fromUtf8(c.Registro)) << c.Numero;
        // A validation changes no state and keeps no QR link.
        EXPECT_EQ(Situacion(c.Numero), "") << c.Numero;
        // The fake does answer a urlQR to checknewsales, as it does to a real sending, so a count
        // of 0 shows that the validation ignored the link and not that there was none to keep.
        EXPECT_EQ(Filas(c.Numero, QStringLiteral("urlQR")), 0) << c.Numero;
    }
}

// Runs the same invoice twice, first with the log off and then with it on, and reads the one log
// file the second action leaves. The validation comes first because a file written by it would
// otherwise be mixed up with that of the sending.
TEST_F(FacturaVerifactuTest, LasCabecerasVanEnOrdenYElRegistroSigueSusPasosSinSecretos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    FacturaSimple(500001, F(2026, 6, 3));
    const QDir trabajo(ConfiguracionPrograma().DirectorioTrabajo());
    // Log off: no file.
    EXPECT_EQ(Accion(500001, QStringLiteral("Validar")), "");
    EXPECT_TRUE(trabajo.entryList({QStringLiteral("NFact_*")}, QDir::Files).isEmpty());

    // The macro is needed because a fatal failure inside the helper would return from the helper
    // and let this test go on with the log still off.
    ASSERT_NO_FATAL_FAILURE(ConfiguracionVRQ(QStringLiteral("SI")));
    EXPECT_EQ(Accion(500001, QStringLiteral("Enviar")), "Correcto@");
    const auto peticiones = servidor->Peticiones();
    ASSERT_FALSE(peticiones.isEmpty());
    QStringList cabeceras;
    // Keeps the four headers under test in the order they arrived and drops those the HTTP client
    // adds by itself. Names are compared with their exact case, so "companyid" would be missing
    // from the list and fail the comparison.
    for (const auto& [n, v] : peticiones.last().Cabeceras)
        if (QList<QByteArray>{"Accept", "Content-Type", "CompanyId", "InstallationId"}.contains(n))
            cabeceras << QString::fromLatin1(n + ": " + v);
    EXPECT_EQ(cabeceras, QStringList({"Accept: */*", "Content-Type: application/json", "CompanyId: " + kEmpresa,
                                      "InstallationId: " + kInstalacion}));

    const QStringList archivos = trabajo.entryList({QStringLiteral("NFact_500001_*.LOG")}, QDir::Files);
    ASSERT_EQ(archivos.size(), 1);
    QFile f(trabajo.filePath(archivos.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    const QStringList lineas = LineasTexto(texto);
    // Has to stop the test when it fails, since first() and last() below need a list that is not
    // empty.
    ASSERT_GE(lineas.size(), 10);
    // The start of a log line varies from run to run, so the comparison begins at the bracket that
    // closes it, followed by the step number.
    EXPECT_TRUE(lineas.first().endsWith(QStringLiteral(") - 01. Envío de Factura N. 500001 a VRQ, Acción: Enviar INICIO")))
        << lineas.first().toStdString();
    EXPECT_TRUE(lineas.last().endsWith(QStringLiteral(") - 80. Envío de Factura N. 500001 a VRQ, Acción: Enviar FIN")));
    // Each step is looked for anywhere in the text, so this fixes number and wording but not
    // order. Step 03 reads "Enviado-Pendiente" although nothing in this test stored that state,
    // and step 49 shows the state the verdict led to.
    for (const QString& paso :
         {QStringLiteral("03. Envío de Factura N. 500001 a VRQ, Acción: Enviar Situación VRQ leída (Enviado-Pendiente)..."),
          QStringLiteral("05. Envío de Factura N. 500001 a VRQ, Acción: Enviar SetVRQRestClientParameters(URL) URL: ")
              + servidor->Base() + QStringLiteral("/api/invoicing/newsales"),
          QStringLiteral("18. Envío de Factura N. 500001 a VRQ, Acción: Enviar Cálculo de Bases: SUJETA --> NO EXENTA"),
          QStringLiteral("39. Envío de Factura N. 500001 a VRQ, Acción: Enviar Insertando QR en VARUZUZO..."),
          QStringLiteral("49. Envío de Factura N. 500001 a VRQ, Acción: Enviar Estado Verifactu Cabecera: Correcto - "
                         "Estado Verifactu: Correcto, Situación VRQ: Enviado-Correcto"),
          QStringLiteral("53. Envío de Factura N. 500001 a VRQ, Acción: Enviar Reactualización de la Situación VRQ: "
                         "Enviado-Correcto")})
        EXPECT_TRUE(texto.contains(paso)) << paso.toStdString();
    // Both identifiers did travel as headers in the request checked above, so their absence here
    // concerns the log alone.
    EXPECT_FALSE(texto.contains(kEmpresa));
    EXPECT_FALSE(texto.contains(kInstalacion));
}

// Follows one chain through the fake: it gives each newly sent invoice the last one registered as
// its predecessor, and the program must store that answer with the invoice. The order of the
// sendings matters, because it decides who precedes whom.
TEST_F(FacturaVerifactuTest, EnviarGuardaElDocumentoElQRYLaCadena)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The three invoices exist before anything is sent, so the chain can come from the order of
    // the sendings and not from that of creation.
    for (qlonglong n : {500001, 500002, 500003})
        FacturaSimple(n, F(2026, 6, 3));
    // The first invoice ever sent may have no previous one.
    EXPECT_EQ(Accion(500001, QStringLiteral("Enviar")), "Correcto@");
    EXPECT_EQ(Situacion(500001), "Enviado-Correcto");
    EXPECT_EQ(C().Scalar("SELECT COALESCE(NumeroFacturaAnterior, 0) FROM FACTURA WHERE NumeroFactura = 500001").toInt(), 0);
    // A byte order mark in the stored document is dropped before comparing, so the check concerns
    // the content and passes with or without one.
    EXPECT_EQ(Almacenado(500001, QStringLiteral("VRQ")).remove(QChar(0xFEFF)),
              "<RegistroAlta><Serie>5</Serie><Numero>00001</Numero></RegistroAlta>");
    EXPECT_EQ(C().Scalar("SELECT Nombre FROM BLOBTAB WHERE ClaveTabla = '500001' AND IdObjeto = 'VRQ'").toString(),
              "VRQ_500001");
    EXPECT_EQ(C().Scalar("SELECT Ubicacion FROM VARUZUZO WHERE ClaveTabla = '500001' AND Nombre = 'urlQR'").toString(),
              UrlQR("5", "00001"));
    EXPECT_EQ(C().Scalar("SELECT Descripcion FROM VARUZUZO WHERE ClaveTabla = '500001' AND Nombre = 'urlQR'").toString(),
              "Enlace a QR (VRQ)");
    // No error: nothing archived, no report.
    EXPECT_EQ(Filas(500001, QStringLiteral("VRQ")), 0);
    EXPECT_TRUE(detalles.isEmpty());

    // The next one takes its predecessor from the service.
    EXPECT_EQ(Accion(500002, QStringLiteral("Enviar")), "Correcto@");
    // The fake answers series "5" and number "00001" as two members. The program puts them
    // together again as the invoice number 500001.
    EXPECT_EQ(C().Scalar("SELECT NumeroFacturaAnterior FROM FACTURA WHERE NumeroFactura = 500002").toInt(), 500001);
    // A second sending keeps one QR link.
    EXPECT_EQ(Accion(500002, QStringLiteral("Enviar")), "Correcto@");
    EXPECT_EQ(Filas(500002, QStringLiteral("urlQR")), 1);
    // The fake remembers the predecessor it first gave an invoice. Otherwise the second sending
    // would name 500002, by then the last one registered, as its own predecessor.
    EXPECT_EQ(C().Scalar("SELECT NumeroFacturaAnterior FROM FACTURA WHERE NumeroFactura = 500002").toInt(), 500001);

    // Once the chain has started, a previous number 0 is an error: told,
    // the request and answer kept.
    Fijar([this] { anteriorCero = true; });
    // The verdict stays "Correcto@" and the chain error is added after it, so a caller that looks
    // at the beginning of the result still sees an accepted invoice.
    const QString r = Accion(500003, QStringLiteral("Enviar"));
    EXPECT_EQ(r, "Correcto@ - Error: Encadenamiento (N.Factura: 500003), el número de factura anterior no puede ser 0");
    ASSERT_FALSE(informes.isEmpty());
    EXPECT_TRUE(informes.last().contains(
        QStringLiteral("Error de encadenamiento (N.Factura: 500003), el número de factura anterior no puede ser 0")));
    EXPECT_TRUE(informes.last().contains(QStringLiteral("INFORME DE RESPUESTA DE VRQ")));
    EXPECT_EQ(detalles.last(), "Informe de Respuesta de VRQ");
    EXPECT_EQ(Filas(500003, QStringLiteral("VRQCanonico_")), 1);
    EXPECT_EQ(Filas(500003, QStringLiteral("VRQRespuesta_")), 1);
    // The archive row's Descripcion holds the request itself, which is why it begins with the
    // record's first members.
    EXPECT_TRUE(C().Scalar("SELECT Descripcion FROM VARUZUZO WHERE ClaveTabla = '500003' AND Nombre LIKE 'VRQCan%'")
                    .toString()
                    .startsWith(QStringLiteral("{\"series\":\"5\",\"number\":\"00003\"")));

    // An invoice that does not exist is not sent.
    servidor->OlvidarPeticiones();
    Responder({});
    EXPECT_EQ(Accion(500009, QStringLiteral("Enviar")), "Error: La Factura N. 500009 (Acción: Enviar) NO existe.");
    // The list was emptied before the action, so this shows that the missing invoice is detected
    // before any request leaves.
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
}

// Sends one invoice again and again, changing its stored state and the fake's verdict each time,
// and checks both the returned text and the state left behind. It then follows the two routes of a
// correction, which depend on the stored state.
TEST_F(FacturaVerifactuTest, ElVeredictoDelServicioDaElEstadoYElResultado)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    FacturaSimple(500001, F(2026, 6, 3));
    const QJsonArray error{QJsonObject{{"text", "NIF no censado"}, {"code", 1104}}};
    // ConErrores puts the error into errorMessages; the detail carries its own code and
    // description in either case. So "AceptadoConErrores" without ConErrores still reports code
    // 1104, taken from the detail. An "Incorrecto" without errorMessages leaves the state as it
    // was, and with them gives "Enviado-Incorrecto". For the unknown detail the errors are quoted
    // as JSON, "code" before "text" because QJsonObject sorts its keys.
    const struct {
        const char* Antes;
        const char* Cabecera;
        const char* Detalle;
        bool ConErrores;
        const char* Despues;
        const char* Resultado;
    } casos[] = {
        {"", "Correcto", "Correcto", false, "Enviado-Correcto", "Correcto@"},
        {"Enviado-Pendiente", "Incorrecto", "Incorrecto", true, "Enviado-Incorrecto",
         "Incorrecto@ - Error: NIF no censado Code: 1104"},
        {"Enviado-Pendiente", "Incorrecto", "Incorrecto", false, "Enviado-Pendiente", "Incorrecto@"},
        {"Enviado-Pendiente", "ParcialmenteCorrecto", "AceptadoConErrores", false, "Enviado-Parcial",
         "AceptadoConErrores@Error: NIF no censado Code: 1104"},
        {"Enviado-Parcial", "ParcialmenteCorrecto", "AceptadoConErrores", false, "Enviado-Parcial",
         "AceptadoConErrores@Error: NIF no censado Code: 1104"},
        {"Anulado-Pendiente", "Correcto", "Correcto", false, "Anulado-Correcto", "Correcto@"},
        {"Enviado-Correcto", "Correcto", "Desconocido", true, "Enviado-Parcial",
         "Desconocido@[{\"code\":1104,\"text\":\"NIF no censado\"}] - Error: NIF no censado Code: 1104"},
        // No verdict of the header: the state is written back as it was.
        {"Enviado-Parcial", "", "Correcto", false, "Enviado-Parcial", ""},
    };
    for (const auto& c : casos) {
        // Each pass sets its own starting state, so a row does not depend on what the row before
        // it left.
        FijarSituacion(500001, QLatin1String(c.Antes));
        Fijar([&] {
            cabecera = QLatin1String(c.Cabecera);
            detalle = QLatin1String(c.Detalle);
            // An empty array still sends the errorMessages member, with nothing in it. Both
            // branches are wrapped so that the conditional has a single type.
            errores = c.ConErrores ? QJsonValue(error) : QJsonValue(QJsonArray());
        });
        EXPECT_EQ(Accion(500001, QStringLiteral("Enviar")), QLatin1String(c.Resultado)) << c.Antes << " " << c.Detalle;
        EXPECT_EQ(Situacion(500001), QLatin1String(c.Despues)) << c.Antes << " " << c.Detalle;
    }

    // A correction of a refused invoice is sent anew; of any other, the
    // service is asked first whether it holds the invoice.
    Fijar([this] {
        cabecera = QStringLiteral("Correcto");
        detalle = QStringLiteral("Correcto");
        errores = QJsonArray();
    });
    FijarSituacion(500001, QStringLiteral("Enviado-Incorrecto"));
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Accion(500001, QStringLiteral("Subsanar")), "Correcto@");
    // The whole list is compared, so a query sent before the correction would fail here.
    EXPECT_EQ(Rutas(), QStringList{"/api/invoicing/correctnewsales"});
    EXPECT_EQ(Situacion(500001), "Enviado-Correcto");
    FijarSituacion(500001, QStringLiteral("Enviado-Parcial"));
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Accion(500001, QStringLiteral("Subsanar")), "Correcto@");
    // The fake holds the invoice from the sendings above and answers the query with data, after
    // which the correction goes to correctmodifysales and not to correctnewsales.
    EXPECT_EQ(Rutas(), QStringList({"/api/invoicing/querysales", "/api/invoicing/correctmodifysales"}));
    // A query sends an array even for one invoice, while a cancellation sends the bare object.
    EXPECT_EQ(servidor->Peticiones().first().Cuerpo, R"([{"series":"5","number":"00001"}])");
}

// Goes through three failures in turn: a body that is not JSON, JSON without the detail, and no
// reply at all. The starting state "Enviado-Parcial" is neither the pending nor the refused one,
// so a state written by mistake would show.
TEST_F(FacturaVerifactuTest, UnaRespuestaQueNoEsJSONOElSilencioDejanElEstadoYDevuelvenError)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    FacturaSimple(500001, F(2026, 6, 3));
    FijarSituacion(500001, QStringLiteral("Enviado-Parcial"));
    // The fake sends this body with status 200, whatever the text says, so the error must come
    // from reading the body and not from the HTTP code.
    Fijar([this] { cuerpoFijo = "<html>502 Bad Gateway</html>"; });
    Responder({});
    const QString r = Accion(500001, QStringLiteral("Enviar"));
    // Only the beginning is compared, as the fingerprint that follows is not a value the test
    // works out.
    EXPECT_TRUE(r.startsWith(QStringLiteral("Error: <html>502 Bad Gateway</html> - Huella de Firma: "))) << r.toStdString();
    ASSERT_FALSE(informes.isEmpty());
    EXPECT_TRUE(informes.last().contains(QStringLiteral("INFORME DE RESPUESTA DE VRQ")));
    // The service's text is shown as text.
    EXPECT_TRUE(informes.last().contains(QStringLiteral("&lt;html&gt;502")));
    EXPECT_EQ(Situacion(500001), "Enviado-Parcial");
    EXPECT_EQ(Filas(500001, QStringLiteral("urlQR")), 0);

    // An answer without what it should hold: the same.
    Fijar([this] {
        // The fixed body has to go first, since the fake returns it before looking at sinDetalle.
        // The header verdict is still sent, so what is missing is the detail alone.
        cuerpoFijo.clear();
        sinDetalle = true;
    });
    EXPECT_TRUE(Accion(500001, QStringLiteral("Enviar")).startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(Situacion(500001), "Enviado-Parcial");

    // No answer in time.
    ResponderServicio([](const fwtest::TPeticionHTTPPrueba&) {
        fwtest::TRespuestaHTTPPrueba r;
        r.Retener = true;
        return r;
    });
    // Uses a module of its own because the usual hand-over gives no access to the client's
    // timeout. With 300 ms the held request fails quickly.
    TMDVRQ vrq;
    vrq.RESTClientVRQ.TiempoRespuestaMs = 300;
    QString resultado;
    // The error reaches the caller in two ways, as the exception and in the result argument. That
    // is why resultado is declared outside the block and checked after it. The failure inside the
    // block is reached only if the call returns normally.
    try {
        vrq.EnviarFacturaVerifactu(500001, QStringLiteral("Enviar"), resultado);
        ADD_FAILURE() << "a request without answer gave " << resultado.toStdString();
    } catch (const EErrorEnvioVRQ& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Error: (RESTRequestVRQ.Execute) - ")))
            << e.what();
    }
    EXPECT_TRUE(resultado.startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(Situacion(500001), "Enviado-Parcial");
    // The document in progress must be back at 0 even though the call ended with an exception.
    EXPECT_EQ(vrq.DocumentoEnCurso, 0);
}

// Takes one invoice through queries and cancellations by setting its stored state and what the
// fake holds. The lists of requests and reports are cleared between steps, so the order of those
// calls matters to the counts checked after them.
TEST_F(FacturaVerifactuTest, LaConsultaYLaAnulacionFijanSuEstado)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    FacturaSimple(500001, F(2026, 6, 3));
    // An invoice the service does not hold, even a cancelled one.
    FijarSituacion(500001, QStringLiteral("Anulado-Correcto"));
    EXPECT_EQ(Accion(500001, QStringLiteral("ConsultarConMsg")),
              "Indeterminado. @Error: Indeterminado en Veri*factu (Estado de Cabecera en Verifactu Vacío: La factura "
              "no existe en VRQ)");
    // The fake holds nothing yet, so it answers an empty header, and that overrides even a
    // completed cancellation.
    EXPECT_EQ(Situacion(500001), "Enviado-Incorrecto");
    EXPECT_EQ(servidor->Peticiones().last().Ruta, "/api/invoicing/querysales");
    EXPECT_EQ(servidor->Peticiones().last().Cuerpo, R"([{"series":"5","number":"00001"}])");
    ASSERT_EQ(detalles.size(), 1);

    // Held and correct: a pending cancellation is settled.
    Fijar([this] { registradas.insert(QStringLiteral("5|00001")); });
    FijarSituacion(500001, QStringLiteral("Anulado-Pendiente"));
    EXPECT_EQ(Accion(500001, QStringLiteral("ConsultarConMsg")), "Correcto@");
    EXPECT_EQ(Situacion(500001), "Anulado-Correcto");

    // Without message: errors archived, no report.
    Fijar([this] {
        detalle = QStringLiteral("Incorrecto");
        errores = QJsonArray{QJsonObject{{"text", "Fecha fuera de plazo"}, {"code", 2004}}};
    });
    detalles.clear();
    FijarSituacion(500001, QStringLiteral("Enviado-Pendiente"));
    // Neither the result nor a report tells the error here. It can be found only in the archived
    // answer.
    EXPECT_EQ(Accion(500001, QStringLiteral("ConsultarSinMsg")), "Incorrecto@");
    EXPECT_EQ(Situacion(500001), "Enviado-Incorrecto");
    EXPECT_TRUE(detalles.isEmpty());
    // Kept beside the first query's, under a name of its own.
    EXPECT_EQ(Filas(500001, QStringLiteral("VRQRespuesta_")), 2);

    // A cancellation without errorMessages: pending, whatever the state.
    Fijar([this] { errores = QJsonValue(); });
    FijarSituacion(500001, QStringLiteral("Enviado-Correcto"));
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Accion(500001, QStringLiteral("Anular")), "");
    EXPECT_EQ(Situacion(500001), "Anulado-Pendiente");
    // The cancellation goes straight to the service, with no query before it.
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(servidor->Peticiones()[0].Ruta, "/api/invoicing/deletesales");
    EXPECT_EQ(servidor->Peticiones()[0].Cuerpo, R"({"series":"5","number":"00001"})");
    // Refused: told as an error, the state "Anulado-Incorrecto".
    Fijar([this] { errores = QJsonArray{QJsonObject{{"text", "No anulable"}, {"code", 3001}}}; });
    detalles.clear();
    EXPECT_EQ(Accion(500001, QStringLiteral("Anular")), "Error: No anulableCode: 3001");
    EXPECT_EQ(Situacion(500001), "Anulado-Incorrecto");
    ASSERT_EQ(detalles.size(), 1);
    EXPECT_TRUE(informes.last().contains(
        QStringLiteral("Error en la anulación en VRQ (N.Factura: 500001): No anulableCode: 3001</font><hr>")));

    // A query that gets no answer shows the report even without message.
    detalles.clear();
    // The connection is cut instead of held, so the failure comes at once and needs no short
    // timeout. This replaces the usual responder for the rest of the test.
    ResponderServicio([](const fwtest::TPeticionHTTPPrueba&) {
        fwtest::TRespuestaHTTPPrueba r;
        r.Cortar = true;
        return r;
    });
    const QString r = Accion(500001, QStringLiteral("ConsultarSinMsg"));
    EXPECT_TRUE(r.startsWith(QStringLiteral("Error: Error: (RESTRequestVRQ.Execute - Consulta) - "))) << r.toStdString();
    EXPECT_EQ(detalles.size(), 1);
    // A query that fails says nothing about the invoice, so the state of the refused cancellation
    // stays.
    EXPECT_EQ(Situacion(500001), "Anulado-Incorrecto");
}

// Validates an invoice from the provisional table as if it were about to be issued. The record
// must carry the number the invoice would get next, and the database must be the same afterwards.
TEST_F(FacturaVerifactuTest, LaValidacionProvisionalUsaElSiguienteNumeroYNoEscribeNada)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // This invoice takes number 500001, which makes 500002 the next one in series 5.
    FacturaSimple(500001, F(2026, 6, 3));
    Sql("UPDATE PARAFACT SET ModalidadFacturacion = 'Provisional'");
    // The provisional invoice 500007 and its note.
    Sql("INSERT INTO FACTURA2 (NumeroFactura, Fecha, Hora, CodigoCliente, CIF, RazonSocial, CodigoPais, Origen, Cambio, "
        "BaseImponible1, PorcentajeIVA1, ImporteIVA1, TotalFactura) VALUES (500007, ?, '11:00:00', 31, '12345678Z', "
        "'Cliente 31', 'ES', 'Nacional', 1, 10, 21, 2.1, 12.1)",
        {F(2026, 6, 8)});
    // Reading the next number does not reserve it, so the same call can be repeated after the
    // validation to show that none was used up.
    const QString antes = QString::number(TMDFacturacion::NuevoNumeroFactura(5));
    ASSERT_EQ(antes, "500002");
    EXPECT_EQ(Accion(500007, QStringLiteral("Validar")), "");
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    // The record is parsed this time, since three members are enough to show where the number and
    // the date come from. The number is "00002", the next one, and not the "00007" of the
    // provisional invoice, while the date and hour are those of the provisional row.
    const QJsonObject registro = QJsonDocument::fromJson(servidor->Peticiones()[0].Cuerpo).object();
    EXPECT_EQ(registro.value("series").toString(), "5");
    EXPECT_EQ(registro.value("number").toString(), "00002");
    EXPECT_EQ(registro.value("dateAndTime").toString(), "2026-06-08T11:00:00");
    // Nothing numbered, no state, no archive, no QR row.
    EXPECT_EQ(QString::number(TMDFacturacion::NuevoNumeroFactura(5)), antes);
    // Whole tables are counted, so a row left under either number, 500002 or 500007, would be
    // noticed. The one invoice counted is 500001.
    EXPECT_EQ(C().Scalar("SELECT COUNT(*) FROM FACTURA").toInt(), 1);
    EXPECT_EQ(C().Scalar("SELECT COUNT(*) FROM BLOBTAB WHERE IdObjeto = 'VRQ'").toInt(), 0);
    EXPECT_EQ(C().Scalar("SELECT COUNT(*) FROM VARUZUZO").toInt(), 0);
    EXPECT_EQ(Situacion(500001), "");
}

} // namespace facturaVerifactuTest
