// The export of a work order to the MES service, against a service the
// test starts on 127.0.0.1: seven records for two components and three
// operations, each logged; a refused record is logged with its answer and
// the export goes on.
#include "data/SecretosCifrados.h"
#include "tests/production/ProduccionFixture.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace {

// The MES service: answers "OK" to every record but those that carry
// Rechazar, which it answers with its reason. It keeps what it received.
class TServicioMES {
public:
    // The thread starts in the body, when every member is already built, though fFin, fCerrojo and
    // fRecibidas are declared after fHilo. get() then blocks until Atender has listened and handed
    // over its port, so Puerto is set before a test can configure the export with it.
    explicit TServicioMES(QByteArray Rechazar) : fRechazar(std::move(Rechazar))
    {
        std::promise<quint16> listo;
        auto puerto = listo.get_future();
        fHilo = std::thread([this, &listo] { Atender(listo); });
        Puerto = puerto.get();
    }
    ~TServicioMES()
    {
        // The flag goes first: Atender looks at it between connections, and join() would wait
        // forever without it.
        fFin = true;
        fHilo.join();
    }
    QList<QByteArray> Recibidas()
    {
        // Hands back a copy taken under the lock, as the service's thread may still be appending.
        std::lock_guard<std::mutex> l(fCerrojo);
        return fRecibidas;
    }
    quint16 Puerto = 0;

private:
    // Runs on fHilo. The server and its sockets are created and used here because Qt sockets
    // belong to one thread; the waitFor calls do the work of an event loop. Connections are served
    // one at a time.
    void Atender(std::promise<quint16>& Listo)
    {
        QTcpServer servidor;
        // Port 0 lets the system pick a free one.
        servidor.listen(QHostAddress::LocalHost, 0);
        Listo.set_value(servidor.serverPort());
        while (!fFin) {
            // The short wait bounds how long an idle service takes to notice fFin.
            if (!servidor.waitForNewConnection(50))
                continue;
            std::unique_ptr<QTcpSocket> s(servidor.nextPendingConnection());
            QByteArray datos;
            qsizetype largo = -1, cabecera = -1;
            // A request may arrive in pieces: they are gathered until the body is whole or 2
            // seconds pass without data.
            while (s->waitForReadyRead(2000)) {
                datos += s->readAll();
                cabecera = datos.indexOf("\r\n\r\n");
                if (cabecera < 0)
                    continue;
                // Header names ignore case. Lowering keeps the length, so the position found also
                // holds in datos.
                const qsizetype i = datos.toLower().indexOf("content-length:");
                // 15 is the length of "content-length:". From "Content-Length: 120" the rest of
                // the line is " 120", trimmed to 120; without the header the body counts as empty.
                largo = i >= 0 ? datos.mid(i + 15, datos.indexOf("\r\n", i) - i - 15).trimmed().toLongLong() : 0;
                // The 4 is the blank line: headers ending at 200 with a length of 120 need 324
                // bytes.
                if (datos.size() >= cabecera + 4 + largo)
                    break;
            }
            const QByteArray cuerpo = datos.mid(cabecera + 4);
            {
                // Kept before the answer is written, so a record already answered is in
                // Recibidas().
                std::lock_guard<std::mutex> l(fCerrojo);
                fRecibidas << cuerpo;
            }
            const QByteArray resultado = cuerpo.contains(fRechazar) ? QByteArray("Referencia bloqueada") : "ok";
            const QByteArray respuesta =
                "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                "<soap:Body><SaveTableRowResponse><SaveTableRowResult>"
                + resultado + "</SaveTableRowResult></SaveTableRowResponse></soap:Body></soap:Envelope>";
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                     + QByteArray::number(respuesta.size()) + "\r\n\r\n" + respuesta);
            // With no event loop running, the answer goes out during this wait.
            s->waitForBytesWritten(2000);
            s->disconnectFromHost();
        }
    }
    QByteArray fRechazar;
    std::thread fHilo;
    std::atomic<bool> fFin{false};
    std::mutex fCerrojo;
    QList<QByteArray> fRecibidas;
};

class MESTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here.
        if (IsSkipped())
            return;
        // Set before Configurar encrypts the password; TearDown removes it so that it does not
        // outlast the test.
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas");
        Articulo(QStringLiteral("A"));
        Orden(500, QStringLiteral("A"), 25);
        Sql(QStringLiteral("UPDATE ORDEN SET Descripcion = 'Soporte' WHERE Numero = 500"));
        Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, "
                           "Descripcion) VALUES (500, 10, 'A', 'P1', 'Chapa'), (500, 10, 'A', 'P2', 'Tornillo')"));
        // The rates are chosen for their durations: 3600/7200 truncates to 0, 3600/60 is 60 and
        // 3600/0.5 is 7200.
        const struct {
            int Secuencia;
            double Tiempo;
            const char* Proceso;
        } fases[] = {{10, 7200, "C1"}, {20, 60, "C2"}, {30, 0.5, "C1"}};
        for (const auto& f : fases)
            Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, Descripcion, "
                               "TiempoEjecucionPrev, CodigoProceso) VALUES (500, ?, 'A', 'Fase', ?, ?)"),
                {f.Secuencia, f.Tiempo, QString::fromUtf8(f.Proceso)});
    }
    void TearDown() override
    {
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        ProduccionTest::TearDown();
    }
    // Replaces the single parameter row, so a test can call it again. Mas is appended right after
    // the encrypted password and has to begin with its own line break.
    void Configurar(quint16 Puerto, const QString& Mas = QString())
    {
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, CfgMES) VALUES (1, ?)"),
            {QStringLiteral("Url=http://127.0.0.1:%1/mes\r\nUsuario=planta\r\nCompany=7\r\nClave=").arg(Puerto)
             + CifrarSecreto(QStringLiteral("s3creto")) + Mas});
    }
};

TEST_F(MESTest, SevenRecordsAreSentAndLoggedARefusalDoesNotStopTheRest)
{
    TServicioMES servicio("<value>P2</value>");
    Configurar(servicio.Puerto);
    // Empty although P2 was refused: the records after it were accepted.
    EXPECT_EQ(mdp->ExportarOrdenMES(500), QString());
    const QList<QByteArray> recibidas = servicio.Recibidas();
    // An ASSERT, as the positions read below need all seven records.
    ASSERT_EQ(recibidas.size(), 7);
    QStringList tablas;
    for (const QByteArray& r : recibidas) {
        // 11 is the length of "<tableName>".
        const qsizetype i = r.indexOf("<tableName>") + 11;
        tablas << QString::fromUtf8(r.mid(i, r.indexOf("</tableName>") - i));
    }
    EXPECT_EQ(tablas,
              (QStringList{"ManufacturingReference", "ManufacturingReference", "ManufacturingReference",
                           "ManufacturingOrder", "ManufacturingPhase", "ManufacturingPhase", "ManufacturingPhase"}));
    // The credential travels in the request, decrypted; durations are 3600
    // over the rate, truncated.
    EXPECT_TRUE(recibidas.first().contains("<user>planta</user><password>s3creto</password><company>7</company>"));
    EXPECT_TRUE(recibidas.at(3).contains("<name>plannedQuantity</name><value>25</value>"));
    // The phases follow three articles and the order, so they start at position 4.
    int fase = 0;
    for (const char* duracion : {"0", "60", "7200"})
        EXPECT_TRUE(recibidas.at(4 + fase++)
                        .contains(QByteArray("<name>standardProdDuration</name><value>") + duracion + "</value>"))
            << duracion;
    // An accepted record is logged with an empty answer, not with its "ok".
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT Id, TipoRegistro, IdRegistro, Situacion, Respuesta FROM LOGMES ORDER BY Id")),
        QStringLiteral("1|Articulo|A|Correcta|;2|Articulo|P1|Correcta|;"
                       "3|Articulo|P2|Incorrecta|Referencia bloqueada;4|Orden|500|Correcta|;"
                       "5|Operaciones|500|Correcta|;6|Operaciones|500|Correcta|;7|Operaciones|500|Correcta|"));
    // The password is never written to the log.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM LOGMES WHERE Respuesta LIKE '%s3creto%'")),
              QStringLiteral("0"));
}

// One sequence configured: one phase, the last answer handed back.
TEST_F(MESTest, TheConfiguredSequenceAloneIsSent)
{
    TServicioMES servicio("<name>manufacturingPhase</name><value>20</value>");
    Configurar(servicio.Puerto, QStringLiteral("\r\nSecuenciaAExportar=20"));
    EXPECT_EQ(mdp->ExportarOrdenMES(500), QStringLiteral("Referencia bloqueada"));
    // Three articles, the order and phase 20.
    EXPECT_EQ(servicio.Recibidas().size(), 5);
    // No operation has sequence 99: the articles and the order go again without a phase, 5 + 4 =
    // 9, and nothing is refused.
    Configurar(servicio.Puerto, QStringLiteral("\r\nSecuenciaAExportar=99"));
    EXPECT_EQ(mdp->ExportarOrdenMES(500), QString());
    EXPECT_EQ(servicio.Recibidas().size(), 9);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM LOGMES")), QStringLiteral("9"));
}

} // namespace
