// The carriers' framework: the carrier chosen by its configuration, the
// shipment reset, the labels stored and printed, the logs and their
// masking, the generic REST call against a loopback server, the small
// routines and production's MES sender.
#include "tests/shipping/EnviosFixture.h"

#include "data/SecretosCifrados.h"
#include "production/EnvioMES.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/EnvioMESServiciosWeb.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>

namespace serviciosWebTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// What the carriers' routines were asked, in order.
struct TLlamada {
    // Cfg is the whole configuration text as the routine received it. Parametros stays empty for a
    // cancellation and IdEnvio for a creation or a query, because those routines are given no such
    // argument.
    QString Rutina, Cfg, Parametros, IdEnvio;
    int Albaran = 0;
};

// The carriers' routines are registered through static calls and outlive a test object. The class
// therefore copies every table before a test and registers the copies again afterwards, so a test
// may replace routines freely without changing what the next one sees.
class ServiciosWebTest : public EnviosTest {
protected:
    void SetUp() override
    {
        // The base goes first because it may skip the test. In that case nothing is saved and
        // guardadas stays empty.
        EnviosTest::SetUp();
        if (IsSkipped())
            return;
        // The tables are kept without their names. TearDown pairs them with the names by position,
        // so this relies on ProveedoresServicio giving the same order both times.
        for (const QString& p : TMDServiciosWeb::ProveedoresServicio())
            guardadas.append(TMDServiciosWeb::RutinasDe(p));
    }
    void TearDown() override
    {
        const QStringList proveedores = TMDServiciosWeb::ProveedoresServicio();
        // The limit is the number of saved tables, not of names: after a skipped set-up it is 0,
        // and no empty table is registered over a real one.
        for (qsizetype i = 0; i < guardadas.size(); ++i)
            TMDServiciosWeb::RegistrarTransportista(proveedores[i], guardadas[i]);
        EnviosTest::TearDown();
    }
    // Routines that only note their call, for the carrier Palabra.
    void Espia(const QString& Palabra)
    {
        // The three lambdas hold this and write into llamadas, so they must not stay registered
        // after the test object is gone; TearDown replaces them.
        TRutinasTransportista r;
        r.Crear = [this, Palabra](const QString& P, const QString& C, QString& R, double, int N) {
            llamadas.append({Palabra + QStringLiteral(".Crear"), C, P, QString(), N});
            // The answer is appended, not assigned. A caller that left old text in R would end up
            // with "antescreado", so the exact comparisons in the tests also prove that the text
            // is emptied before the routine runs.
            R += QStringLiteral("creado");
        };
        r.Eliminar = [this, Palabra](const QString& Id, const QString& C, QString& R, int N) {
            llamadas.append({Palabra + QStringLiteral(".Eliminar"), C, QString(), Id, N});
            R += QStringLiteral("eliminado");
        };
        r.Consultar = [this, Palabra](const QString& P, const QString& C, QString& R, double, int N) {
            llamadas.append({Palabra + QStringLiteral(".Consultar"), C, P, QString(), N});
            R += QStringLiteral("10-Express");
        };
        TMDServiciosWeb::RegistrarTransportista(Palabra, r);
    }

    QList<TRutinasTransportista> guardadas;
    QList<TLlamada> llamadas;
};

// Two readers of the same text are compared here: the choice of carrier, which works on the text
// as a whole, and the reading of a key, which respects sections.
TEST_F(ServiciosWebTest, TheCarrierIsTheFirstOfTheFixedOrderWhoseWordTheTextContains)
{
    // A text with ProveedorServicio=SEUR_REST also contains ProveedorServicio=SEUR. The first two
    // rows therefore hold only while the longer word stands before the shorter one in the
    // carriers' order.
    const struct {
        const char* Cfg;
        const char* Proveedor;
    } casos[] = {
        {"[Configuracion]\r\nProveedorServicio=SEUR_REST\r\n", "SEUR_REST"},
        {"[Configuracion]\r\nProveedorServicio=SEUR\r\n", "SEUR"},
        // Two lines: the table's order, whatever the lines' order.
        {"[Configuracion]\r\nProveedorServicio=UPS\r\nProveedorServicio=DHLExpress\r\n", "DHLExpress"},
        {"[Configuracion]\r\nProveedorServicio=DACHSER_SOAP\r\n", "DACHSER_SOAP"},
        // Another letter case matches nothing.
        {"[Configuracion]\r\nProveedorServicio=seur\r\n", ""},
        // Without the section the word still chooses.
        {"ProveedorServicio=MRW\r\n", "MRW"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TMDServiciosWeb::ProveedorDeConfiguracion(QLatin1String(c.Cfg)), QLatin1String(c.Proveedor))
            << c.Cfg;
    // Keys: without regard to case, the first line wins, values untrimmed,
    // only inside [Configuracion].
    const QString cfg = QStringLiteral("Usuario=fuera\r\n[Configuracion]\r\nusuario= u1 \r\nUsuario=u2\r\n"
                                       "[Plantilla]\r\nURL=x\r\n");
    // The line "Usuario=fuera" stands before the section and is passed over. "usuario= u1 " is the
    // first match inside it, so u1 comes back with both its spaces and u2 is ignored.
    EXPECT_EQ(TMDServiciosWeb::ValorConfiguracion(cfg, QStringLiteral("USUARIO")), QStringLiteral(" u1 "));
    // URL is present in the text but under [Plantilla], so the answer is the same empty text as
    // for a missing key.
    EXPECT_EQ(TMDServiciosWeb::ValorConfiguracion(cfg, QStringLiteral("URL")), QString());
    // Without the section header no key can be read, although the same kind of text was enough
    // above to choose MRW.
    EXPECT_EQ(TMDServiciosWeb::ValorConfiguracion(QStringLiteral("ProveedorServicio=MRW\r\nURL=x"),
                                                  QStringLiteral("URL")),
              QString());
}

TEST_F(ServiciosWebTest, TheOperationsCallTheRoutinesOfTheNoteOrTheGivenCarrier)
{
    // Both words need a spy, since the operations of a SEUR_REST carrier are shared between the
    // two tables: its query is expected in SEUR's.
    Espia(QStringLiteral("SEUR_REST"));
    Espia(QStringLiteral("SEUR"));
    Transportista(6, QStringLiteral("[Configuracion]\r\nProveedorServicio=SEUR_REST\r\n"));
    Transportista(7, QStringLiteral("[Configuracion]\r\nProveedorServicio=seur\r\n"));
    // The note now names carrier 6, so the calls below that pass 0 as the carrier leave the choice
    // to the note.
    Sql("UPDATE ALBARAN SET CodigoTransporte = 6, CfgEtiquetaServicioWeb = 'TipoServicio=31' "
        "WHERE NumeroAlbaran = 1234");
    auto& md = TMDServiciosWeb::Instancia();
    // The text starts out filled to show that the operation discards what the caller had in it.
    QString r = QStringLiteral("antes");
    // SEUR over REST creates and cancels; the SEUR query answers for it.
    md.GenerarExpedicion(1234, 0, r, QString(), 10.0);
    EXPECT_EQ(r, QStringLiteral("creado"));
    md.EliminarExpedicion(1234, 0, r, QStringLiteral("ID9"));
    EXPECT_EQ(r, QStringLiteral("eliminado"));
    md.ConsultarTiposServicio(1234, 0, r, QString(), 10.0);
    EXPECT_EQ(r, QStringLiteral("10-Express"));
    ASSERT_EQ(llamadas.size(), 3);
    EXPECT_EQ(llamadas[0].Rutina, QStringLiteral("SEUR_REST.Crear"));
    EXPECT_EQ(llamadas[0].Parametros, QStringLiteral("TipoServicio=31")); // read from the note
    EXPECT_EQ(llamadas[1].Rutina, QStringLiteral("SEUR_REST.Eliminar"));
    EXPECT_EQ(llamadas[1].IdEnvio, QStringLiteral("ID9"));
    EXPECT_EQ(llamadas[2].Rutina, QStringLiteral("SEUR.Consultar"));
    // The configuration stays that of the note's carrier even for the query, which runs SEUR's
    // routine with a text that names SEUR_REST.
    for (const TLlamada& l : llamadas) {
        EXPECT_TRUE(l.Cfg.contains(QLatin1String("SEUR_REST"))) << l.Rutina.toStdString();
        EXPECT_EQ(l.Albaran, 1234);
    }
    // Given parameters win over the note's.
    llamadas.clear();
    md.GenerarExpedicion(1234, 6, r, QStringLiteral("TipoServicio=1"), 0);
    ASSERT_EQ(llamadas.size(), 1);
    EXPECT_EQ(llamadas[0].Parametros, QStringLiteral("TipoServicio=1"));
    // A word in another case, note 0: nothing is called, nothing answered.
    llamadas.clear();
    // At this point r still holds "creado" from the previous call, so the empty result shows that
    // it is cleared even when no routine is run.
    md.GenerarExpedicion(1234, 7, r, QString(), 0);
    EXPECT_EQ(r, QString());
    md.GenerarExpedicion(0, 6, r, QString(), 0);
    EXPECT_EQ(r, QString());
    md.ConsultarTiposServicio(0, 6, r, QString(), 0);
    EXPECT_EQ(r, QString());
    EXPECT_TRUE(llamadas.isEmpty());
    // A carrier without a query says so.
    Transportista(8, QStringLiteral("[Configuracion]\r\nProveedorServicio=NACEX\r\n"));
    // NACEX was not spied on and keeps its registered table. The fixed answer comes back without
    // the "Error:" prefix.
    md.ConsultarTiposServicio(1234, 8, r, QString(), 0);
    EXPECT_EQ(r, QStringLiteral("No hay servicio"));
}

TEST_F(ServiciosWebTest, EveryCarrierOfTheConfigurationCreatesAndCancelsAndAnOperationLeftOutSaysSo)
{
    const QStringList proveedores = TMDServiciosWeb::ProveedoresServicio();
    // The number is written by hand, so adding or removing a carrier means changing it here too.
    EXPECT_EQ(proveedores.size(), 16);
    for (const QString& p : proveedores) {
        const TRutinasTransportista r = TMDServiciosWeb::RutinasDe(p);
        // Creation and cancellation are required of each carrier. Consultar is left unchecked
        // because a carrier may have no query, as NACEX shows in the test before.
        EXPECT_TRUE(r.Crear) << p.toStdString();
        EXPECT_TRUE(r.Eliminar) << p.toStdString();
    }
    // An extension's table without the operations.
    TMDServiciosWeb::RegistrarTransportista(QStringLiteral("MRW"), TRutinasTransportista{});
    // MRW is still recognised as a carrier, but its table is now empty. That is a different case
    // from an unknown word: there the result is an empty text, here an error that names the
    // carrier.
    Transportista(9, QStringLiteral("[Configuracion]\r\nProveedorServicio=MRW\r\n"));
    auto& md = TMDServiciosWeb::Instancia();
    QString r;
    md.GenerarExpedicion(1234, 9, r, QStringLiteral("TipoServicio=1"), 0);
    EXPECT_EQ(r, QStringLiteral("Error: El transportista MRW no tiene definida esta operación."));
    md.EliminarExpedicion(1234, 9, r, QStringLiteral("ID9"));
    EXPECT_EQ(r, QStringLiteral("Error: El transportista MRW no tiene definida esta operación."));
}

TEST_F(ServiciosWebTest, TheResetClearsOnlyThisShipmentAndItsOwnLabels)
{
    // The second note is the control. It gets a shipment, a label and parameters of its own, and
    // all of them must survive the reset of 1234.
    Albaran(1235, 5);
    // The id is chosen to look like an SQL pattern. Used as it stands in a LIKE, "Etiqueta-1%"
    // would also match "Etiqueta-123" and delete the wrong label.
    ASSERT_TRUE(TMDServiciosWeb::GrabarExpedicion(1234, QStringLiteral("1%"), QStringLiteral("T1")));
    ASSERT_TRUE(TMDServiciosWeb::GrabarExpedicion(1235, QStringLiteral("B2"), QStringLiteral("T2")));
    const QString cfg = QStringLiteral("[Configuracion]\r\nCopias=0\r\n");
    // The number after the carrier's word tells several labels of one shipment apart. It ends
    // IdObjeto and begins Nombre, so 0 gives EtiquetaDHL0 and 0Etiqueta-1%, while -1 adds no
    // number and gives EtiquetaUPS and Etiqueta-B2.
    EXPECT_EQ(TMDServiciosWeb::GuardarEtiqueta(1234, QStringLiteral("1%"), QStringLiteral("DHL"), 0,
                                               QStringLiteral("PDF"), "%PDF-a", cfg),
              QString());
    EXPECT_EQ(TMDServiciosWeb::GuardarEtiqueta(1234, QStringLiteral("123"), QStringLiteral("DHL"), 1,
                                               QStringLiteral("PDF"), "%PDF-b", cfg),
              QString());
    EXPECT_EQ(TMDServiciosWeb::GuardarEtiqueta(1235, QStringLiteral("B2"), QStringLiteral("UPS"), -1,
                                               QStringLiteral("GIF"), "GIF89a", cfg),
              QString());
    // There is no WHERE here on purpose: both notes get parameters, so the later check can tell a
    // reset of one note from a reset of the whole table.
    Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = 'TipoServicio=1'");
    EXPECT_EQ(Filas("SELECT ClaveTabla, IdObjeto, TipoObjeto, Nombre FROM BLOBTAB ORDER BY ClaveTabla, IdObjeto", 4),
              QStringLiteral("1234|EtiquetaDHL0|PDF|0Etiqueta-1%\n1234|EtiquetaDHL1|PDF|1Etiqueta-123\n"
                             "1235|EtiquetaUPS|GIF|Etiqueta-B2"));
    ASSERT_TRUE(TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("1%")));
    // The "%" of the id is its own: the label of "123" stays.
    EXPECT_EQ(Filas("SELECT ClaveTabla, Nombre FROM BLOBTAB ORDER BY ClaveTabla, IdObjeto", 2),
              QStringLiteral("1234|1Etiqueta-123\n1235|Etiqueta-B2"));
    // Five columns are read for each note. The control's "Correcta" was set by GrabarExpedicion,
    // and the reset has to empty that state together with the ids and the parameters.
    EXPECT_EQ(Filas("SELECT NumeroAlbaran, CfgEtiquetaServicioWeb, IdEnvio, IdEtiquetasEnvio, SituacionEnvio "
                    "FROM ALBARAN ORDER BY NumeroAlbaran",
                    5),
              QStringLiteral("1234||||\n1235|TipoServicio=1|B2|T2|Correcta"));
    // The request's date and time must be NULL again, which is asked of the database directly. The
    // next count shows that the other note still has its date.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ALBARAN WHERE FechaSolicitudEnvio IS NULL AND HoraSolicitudEnvio IS NULL "
                    "AND NumeroAlbaran = 1234")
                  .toInt(),
              1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ALBARAN WHERE FechaSolicitudEnvio IS NOT NULL AND NumeroAlbaran = 1235")
                  .toInt(),
              1);
    EXPECT_TRUE(impresos.isEmpty()); // Copias 0: stored, not printed
}

TEST_F(ServiciosWebTest, LabelsArePrintedTheirCopiesOnTheUsersOrTheCarriersPrinter)
{
    const QString raw = carpeta.filePath(QStringLiteral("spool.raw"));
    const QByteArray zpl = "^XA^FO50,50^FDAño 1\r\n^FS^XZ\n\xF1\x00\xFF";
    const struct {
        const char* Copias;
        int Trabajos;
    } casos[] = {{"0", 0}, {"abc", 1}, {"2", 2}, {"-1", 0}};
    // A count that is not a number, such as "abc", prints one copy, while 0 and -1 print none. In
    // all four rows the label is accepted and the result is empty.
    for (const auto& c : casos) {
        impresos.clear();
        const QString cfg = QStringLiteral("[Configuracion]\r\nImpresora=Etiquetadora\r\nCopias=") +
                            QLatin1String(c.Copias) + QStringLiteral("\r\n");
        EXPECT_EQ(TMDServiciosWeb::GuardarEtiqueta(1234, QStringLiteral("X1"), QStringLiteral("UPS"), -1,
                                                   QStringLiteral("PDF"), "%PDF-1.4 x", cfg),
                  QString());
        ASSERT_EQ(impresos.size(), c.Trabajos) << c.Copias;
        for (const auto& t : impresos) {
            EXPECT_EQ(t.Impresora, QStringLiteral("Etiquetadora"));
            // The content was captured while the job ran: the file it was read from has been
            // deleted by the time of this check.
            EXPECT_EQ(t.Contenido, QByteArray("%PDF-1.4 x"));
            EXPECT_TRUE(t.Archivo.endsWith(QLatin1String("Etiqueta-X1.PDF"))) << t.Archivo.toStdString();
            EXPECT_FALSE(QFile::exists(t.Archivo)); // the temporary file is gone
        }
    }
    // A printer language goes byte for byte to the raw spool.
    const QString cfg = QStringLiteral("[Configuracion]\r\nImpresora=Archivo:") + raw + QStringLiteral("\r\n");
    // This configuration has no Copias line, and the label is printed all the same, so a missing
    // count counts as one that prints.
    EXPECT_EQ(TMDServiciosWeb::GuardarEtiqueta(1234, QStringLiteral("X2"), QStringLiteral("UPS"), -1,
                                               QStringLiteral("ZPL"), zpl, cfg),
              QString());
    EXPECT_EQ(Leer(raw), zpl);
    // The label was handed over as ZPL but is filed as TXT, whereas PDF and GIF labels keep their
    // own kind.
    EXPECT_EQ(Valor("SELECT TipoObjeto FROM BLOBTAB WHERE Nombre = 'Etiqueta-X2'").toString(), QStringLiteral("TXT"));
    // A printer that fails after the carrier accepted: a warning.
    const QString cfgMala = QStringLiteral("[Configuracion]\r\nImpresora=Archivo:") +
                            carpeta.filePath(QStringLiteral("no/existe/spool.raw")) + QStringLiteral("\r\n");
    // The spool path lies in a folder that does not exist, so opening it fails. The prefix matters
    // to callers: "Advertencia:" means that the shipment stands, "Error:" that it does not.
    EXPECT_TRUE(TMDServiciosWeb::GuardarEtiqueta(1234, QStringLiteral("X3"), QStringLiteral("UPS"), -1,
                                                 QStringLiteral("ZPL"), zpl, cfgMala)
                    .startsWith(QLatin1String("Advertencia:")));
    // The label is stored even though it could not be printed.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM BLOBTAB WHERE Nombre = 'Etiqueta-X3'").toInt(), 1);
    // Without a printer of the user's own for this carrier, the carrier's.
    EXPECT_EQ(TMDServiciosWeb::GetImpresoraEtiquetas(cfg, 1234), QStringLiteral("Archivo:") + raw);
}

TEST_F(ServiciosWebTest, LogsAreNamedByCarrierOperationAndStampWithSecretsMasked)
{
    auto& md = TMDServiciosWeb::Instancia();
    // "si" in lower case leaves the logs off.
    md.IniciarLog(QStringLiteral("[Configuracion]\r\nLogActivado=si\r\n"), QStringLiteral("DHLExpress"),
                  QStringLiteral("GenerarExpedicion_1234"));
    // An empty text means "no failure", whether a log was written or logging is off. The check of
    // the folder on the next line tells the two apart.
    EXPECT_EQ(md.RegistrarLogEnvio(QStringLiteral("<a/>")), QString());
    EXPECT_TRUE(ArchivosLog().isEmpty());
    md.IniciarLog(QStringLiteral("[Configuracion]\r\nLogActivado=SI\r\n"), QStringLiteral("DHLExpress"),
                  QStringLiteral("GenerarExpedicion_1234"));
    // The password element has a namespace prefix and an attribute, so masking cannot look for a
    // bare <Password> tag.
    EXPECT_EQ(md.RegistrarLogEnvio(QStringLiteral("<s:Envelope><wsse:Password Type=\"x\">secreto1</wsse:Password>"
                                                  "\n<b>Año</b></s:Envelope>")),
              QString());
    // Three forms of secret stand in one text: a JSON value, a Bearer header and a form field. The
    // JSON value contains an escaped quote; a mask that stopped there would leave "en2" in the
    // file, which is why that piece is searched for below.
    EXPECT_EQ(md.RegistrarLogRespuesta(QStringLiteral("{\"access_token\": \"tok\\\"en2\", \"n\": 1}\nAuthorization: "
                                                      "Bearer abc3\ngrant_type=x&client_secret=sec4")),
              QString());
    md.ReiniciarLog();
    // After the reset this call writes nothing, so the count of two files below covers just the
    // request and the response.
    EXPECT_EQ(md.RegistrarLogEnvio(QStringLiteral("<despues/>")), QString());
    // The checks by index rely on the request's file coming before the response's, as their names
    // sort.
    const QStringList archivos = ArchivosLog();
    ASSERT_EQ(archivos.size(), 2);
    static const QRegularExpression envio(
        QStringLiteral("^DHLExpress_Envio_GenerarExpedicion_1234_\\d{17}\\.xml$"));
    // The extension follows the text: the response begins with a brace and becomes .json, the
    // request begins with a tag and becomes .xml.
    static const QRegularExpression respuesta(
        QStringLiteral("^DHLExpress_Respuesta_GenerarExpedicion_1234_\\d{17}\\.json$"));
    EXPECT_TRUE(envio.match(archivos[0]).hasMatch()) << archivos[0].toStdString();
    EXPECT_TRUE(respuesta.match(archivos[1]).hasMatch()) << archivos[1].toStdString();
    const QByteArray xml = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(archivos[0]));
    // The file is UTF-8 with a byte order mark. In the next check the lone line feed has become CR
    // LF and the ñ is the pair C3 B1.
    EXPECT_TRUE(xml.startsWith("\xEF\xBB\xBF<s:Envelope>"));
    EXPECT_TRUE(xml.contains("********</wsse:Password>\r\n<b>A\xC3\xB1o</b>")) << xml.toStdString();
    const QByteArray json = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(archivos[1]));
    for (const char* secreto : {"secreto1", "en2", "abc3", "sec4"}) {
        EXPECT_FALSE(xml.contains(secreto)) << secreto;
        EXPECT_FALSE(json.contains(secreto)) << secreto;
    }
    // A folder that cannot be written: the reason comes back.
    TMDServiciosWeb::CarpetaLogsFijada() = QStringLiteral("/proc/no-se-puede");
    // /proc accepts no new folders, not even from root, so this failure does not depend on the
    // user who runs the tests.
    md.IniciarLog(QStringLiteral("[Configuracion]\r\nLogActivado=SI\r\n"), QStringLiteral("UPS"),
                  QStringLiteral("GenerarExpedicion_1234"));
    EXPECT_FALSE(md.RegistrarLogEnvio(QStringLiteral("{}")).isEmpty());
}

TEST_F(ServiciosWebTest, TheRestCallSendsItsHeadersAndReadsObjectsArraysAndFailures)
{
    // The path alone decides the answer: an array, an answer held back until the client gives up,
    // a gateway's HTML page, or a small object for any other path.
    TServidorHTTPPrueba servidor([](const TPeticionHTTPPrueba& P) {
        TRespuestaHTTPPrueba r;
        if (P.Ruta == "/lista")
            r.Cuerpo = "[{\"id\":1},{\"id\":2}]";
        else if (P.Ruta == "/lento")
            r.Retener = true;
        else if (P.Ruta == "/caido") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html>Bad gateway</html>";
        } else
            r.Cuerpo = "{\"ok\":true}";
        return r;
    });
    QJsonObject cuerpo;
    cuerpo.insert(QStringLiteral("nombre"), QStringLiteral("Muñoz"));
    auto r = TMDServiciosWeb::PeticionREST(servidor.Base() + QStringLiteral("/envios"), QStringLiteral("B1"),
                                           QStringLiteral("T1"), QJsonDocument(cuerpo), QStringLiteral("POST"));
    EXPECT_EQ(r->StatusCode, 200);
    EXPECT_TRUE(r->JSONContent.value(QStringLiteral("ok")).toBool());
    r = TMDServiciosWeb::PeticionREST(servidor.Base() + QStringLiteral("/lista"), QString(), QString(), std::nullopt,
                                      QStringLiteral("GET"));
    // An array at the top level is delivered in JSONContentArray; an object, as in the call
    // before, in JSONContent.
    EXPECT_EQ(r->JSONContentArray.size(), 2);
    r = TMDServiciosWeb::PeticionRESTDelete(servidor.Base() + QStringLiteral("/envios/9"), QStringLiteral("B2"));
    EXPECT_EQ(r->StatusCode, 200);
    r = TMDServiciosWeb::PeticionREST(servidor.Base() + QStringLiteral("/x"), QString(), QString(),
                                      QJsonDocument(cuerpo), QStringLiteral("OTRO"));
    // The list is taken before the failing calls below, so it holds exactly the four requests so
    // far, in the order they were made.
    const QList<TPeticionHTTPPrueba> p = servidor.Peticiones();
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0].Metodo, QByteArray("POST"));
    EXPECT_EQ(p[0].Cabecera("Authorization"), QByteArray("Bearer B1"));
    EXPECT_EQ(p[0].Cabecera("Token"), QByteArray("T1"));
    EXPECT_EQ(p[0].Cabecera("Accept"), QByteArray("*/*"));
    EXPECT_EQ(p[0].Cabecera("Cache-Control"), QByteArray("no-cache"));
    EXPECT_EQ(p[0].Cuerpo, QByteArray("{\"nombre\":\"Mu\\u00f1oz\"}"));
    EXPECT_EQ(p[1].Metodo, QByteArray("GET"));
    // An empty token sends no header at all instead of a "Bearer" without a value.
    EXPECT_TRUE(p[1].Cabecera("Authorization").isEmpty());
    EXPECT_EQ(p[2].Metodo, QByteArray("DELETE"));
    EXPECT_EQ(p[3].Metodo, QByteArray("GET")); // another word: GET, without its body
    EXPECT_TRUE(p[3].Cuerpo.isEmpty());
    // A 502 of HTML: its status and text, no JSON; time-out and refusal: -1.
    r = TMDServiciosWeb::PeticionRESTGet(servidor.Base() + QStringLiteral("/caido"), QString());
    EXPECT_EQ(r->StatusCode, 502);
    EXPECT_TRUE(r->JSONContent.isEmpty());
    EXPECT_EQ(r->StringContent, QStringLiteral("<html>Bad gateway</html>"));
    r = TMDServiciosWeb::PeticionRESTGet(servidor.Base() + QStringLiteral("/lento"), QString());
    // -1 stands for "no HTTP status received", and MsgError then carries the reason. A 502 is
    // different: the server did answer, so its own code is kept.
    EXPECT_EQ(r->StatusCode, -1);
    EXPECT_FALSE(r->MsgError.isEmpty());
    r = TMDServiciosWeb::PeticionRESTGet(fwtest::DireccionRechazada(), QString());
    EXPECT_EQ(r->StatusCode, -1);
    EXPECT_FALSE(r->MsgError.isEmpty());
}

TEST_F(ServiciosWebTest, SmallRoutinesGiveMimeBase64Sha1OfTheWindowsBytesAndPropertiesByName)
{
    const QString archivo = carpeta.filePath(QStringLiteral("datos.bin"));
    QByteArray datos;
    for (int i = 0; i < 200; ++i)
        datos += char(i);
    {
        // The inner block ends the life of the QFile, which flushes and closes it before the same
        // path is read back.
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    const QString b64 = TMDServiciosWeb::ArchivoABase64(archivo);
    const QStringList lineas = b64.split(QStringLiteral("\r\n"));
    // 200 bytes make 67 groups of three, the last one padded, hence 268 characters: three lines of
    // 76 and one of 40. A line break after the last line would give a fifth, empty piece.
    ASSERT_EQ(lineas.size(), 4);
    EXPECT_EQ(lineas[0].size(), 76);
    EXPECT_EQ(lineas[2].size(), 76);
    EXPECT_EQ(QByteArray::fromBase64(lineas.join(QString()).toLatin1()), datos);
    // The hash of "Año" is sha1sum's of its Windows-1252 bytes 41 F1 6F.
    const QString ano = carpeta.filePath(QStringLiteral("ano.txt"));
    {
        QFile f(ano);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte is written as an escape because an ñ typed in a UTF-8 source would put two
        // bytes in the file.
        f.write("A\xF1o");
    }
    QProcess sha;
    sha.start(QStringLiteral("sha1sum"), {ano});
    ASSERT_TRUE(sha.waitForFinished(10000));
    // sha1sum prints the 40 digits of the hash and then the file's name, so the rest is cut off.
    // The comparison also fixes lower-case digits.
    EXPECT_EQ(TMDServiciosWeb::CalcularHashSHA1(QStringLiteral("Año")),
              QString::fromLatin1(sha.readAllStandardOutput().left(40)));
    // The characters are removed, not escaped, and the spaces on both sides of the "&" remain.
    EXPECT_EQ(TMDServiciosWeb::QuitarCaracteresXML(QStringLiteral("A & <B> C")), QStringLiteral("A  B C"));
    TMDServiciosWeb_DatosExpedicion d;
    d.Destinatario_Nombre = QStringLiteral("Nombre");
    d.Bultos = 3;
    EXPECT_EQ(TMDServiciosWeb_DatosExpedicion::NombresPropiedades().size(), 30);
    EXPECT_EQ(TMDServiciosWeb::ObtenerValorPropiedad(d, QStringLiteral("Destinatario_Nombre")).toString(),
              QStringLiteral("Nombre"));
    EXPECT_EQ(TMDServiciosWeb::ObtenerValorPropiedad(d, QStringLiteral("Bultos")).toInt(), 3);
    EXPECT_EQ(TMDServiciosWeb::ObtenerValorPropiedad(d, QStringLiteral("NoExiste")).toString(), QString());
    EXPECT_FALSE(TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosExpedicionAlbaran")));
    // Names are listed between colons. That keeps ObtenerDatosExpedicion, which is the beginning
    // of the listed name, from being taken for it.
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosExpedicionAlbaran:");
    EXPECT_TRUE(TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosExpedicionAlbaran")));
    EXPECT_FALSE(TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosExpedicion")));
}

TEST_F(ServiciosWebTest, TheCarriersSecretsAreStoredEncryptedAndShownMasked)
{
    const QString cfg = QStringLiteral("[Configuracion]\r\nProveedorServicio=UPS\r\nClientSecret=s3cr3t\r\n"
                                       "ClaveAcceso=a&b=c\r\nUsuario=u\r\n");
    // The text goes in with its secrets in clear, and the saving routine encrypts them. Other
    // values, such as Usuario, are stored readable.
    ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(5, cfg));
    const QString guardada = Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString();
    EXPECT_FALSE(guardada.contains(QLatin1String("s3cr3t")));
    EXPECT_TRUE(guardada.contains(QLatin1String("Usuario=u")));
    EXPECT_EQ(TMDServiciosWeb::SecretoConfiguracion(guardada, QStringLiteral("ClientSecret")), QStringLiteral("s3cr3t"));
    // The value itself contains "=", so it must be split from its key at the first one; otherwise
    // "a&b" would come back.
    EXPECT_EQ(TMDServiciosWeb::SecretoConfiguracion(guardada, QStringLiteral("ClaveAcceso")), QStringLiteral("a&b=c"));
    EXPECT_TRUE(TMDServiciosWeb::ConfiguracionMostrada(cfg).contains(QLatin1String("ClientSecret=********")));
}

TEST_F(ServiciosWebTest, ProductionsMesExportSendsThroughTheCarriersModuleWithItsLog)
{
    // The handler holds this variable by reference, so changing it later changes the server's next
    // answer.
    QByteArray respuesta = "ok";
    TServidorHTTPPrueba servidor([&](const TPeticionHTTPPrueba&) {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml";
        r.Cuerpo = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                   "<SaveTableRowResponse><SaveTableRowResult>"
                   + respuesta + "</SaveTableRowResult></SaveTableRowResponse></soap:Body></soap:Envelope>";
        return r;
    });
    // The sender is handed over with its ownership and stays installed for whoever calls
    // EnvioMES(), so the test ends its use by installing nullptr.
    InstalarEnvioMES(std::make_unique<TEnvioMESServiciosWeb>());
    const QString cfg = QStringLiteral("Url=") + servidor.Base() + QStringLiteral("/mes\r\nUsuario=u\r\nClave=") +
                        CifrarSecreto(QStringLiteral("pw-mes")) + QStringLiteral("\r\nCompany=C1\r\nLogActivado=SI\r\n");
    QString r = QStringLiteral("antes");
    EnvioMES()->EnviarDatosPRUNAX(cfg, QStringLiteral("ORDENES"), r, {QStringLiteral("Orden=7")});
    EXPECT_EQ(r, QString());
    respuesta = "Fila rechazada";
    EnvioMES()->EnviarDatosPRUNAX(cfg, QStringLiteral("ORDENES"), r, {QStringLiteral("Orden=7")});
    // The answer "ok" is turned into an empty result; another answer is returned as the service
    // wrote it.
    EXPECT_EQ(r, QStringLiteral("Fila rechazada"));
    InstalarEnvioMES(nullptr);
    const QList<TPeticionHTTPPrueba> p = servidor.Peticiones();
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].Cuerpo.contains("<password>pw-mes</password>"));
    EXPECT_TRUE(p[0].Cuerpo.contains("<name>Orden</name>"));
    const QStringList logs = ArchivosLog();
    // Two sends, each with a request and a response file, make four.
    ASSERT_EQ(logs.size(), 4);
    for (const QString& l : logs) {
        EXPECT_TRUE(l.startsWith(QLatin1String("PRUNAX_"))) << l.toStdString();
        EXPECT_FALSE(Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l)).contains("pw-mes"));
    }
    // The log state belongs to the shared instance. If the sender left it on, the next call
    // through that instance could write under PRUNAX's name.
    EXPECT_FALSE(TMDServiciosWeb::Instancia().LogActivo);
}

} // namespace serviciosWebTest
