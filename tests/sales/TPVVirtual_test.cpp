// Card payment by link against a gateway double on 127.0.0.1 that checks
// every signature with its own copy of the merchant's key, and the order
// window's payment light and "TPV Virtual" page, its totals and zoom.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDPedidos.h"
#include "sales/TPVVirtual.h"
#include "sales/TfPEDIPEDI.h"
#include "tools/ServiciosHerramientas.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace tpvVirtualTest {

// Runs a small HTTP server on its own thread for the fixture's tests and points the sales module's
// payment and query addresses at it, so requests cross a real socket. A test sets the answer, acts
// through TMDPedidos or the order window, then checks the returned text, the order's dates in the
// database, the window and the signature counters. Both threads share the answer and the last
// request under a mutex, and the counters as atomics. SetUp stores order 41, worth 121 with tax,
// and the tests' figures follow from it.
const QByteArray kClave = QByteArray("0123456789abcdefghijklmn").toBase64();

// The gateway's own check of a signature.
QString FirmaEsperada(const QByteArray& Datos, const QByteArray& Pedido)
{
    const QByteArray clave = QByteArray::fromBase64(kClave);
    // Cipher padding is off, so the order number must fill whole 8-byte blocks: "41" gets six zero
    // bytes. The outer % 8 keeps a number that already fits from gaining an extra block.
    QByteArray bloque = Pedido;
    bloque.append(QByteArray((8 - bloque.size() % 8) % 8, '\0'));
    // Holds the key derived for this one order, which bounds the zero-padded order number to 64
    // bytes.
    unsigned char derivada[64];
    int n = 0, m = 0;
    const unsigned char iv[8] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // The merchant's key decodes to 24 bytes, as three-key triple DES needs. Encrypting the order
    // number with it gives the key for the HMAC, so the same data signed for another order has
    // another signature.
    EVP_EncryptInit_ex(ctx, EVP_des_ede3_cbc(), nullptr, reinterpret_cast<const unsigned char*>(clave.constData()), iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, derivada, &n, reinterpret_cast<const unsigned char*>(bloque.constData()), int(bloque.size()));
    EVP_EncryptFinal_ex(ctx, derivada + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    unsigned char mac[32];
    unsigned int largo = 0;
    // The MAC covers the bytes of Datos exactly as they arrived, tags included; a change of
    // spacing or of element order would alter it.
    HMAC(EVP_sha256(), derivada, n + m, reinterpret_cast<const unsigned char*>(Datos.constData()), size_t(Datos.size()),
         mac, &largo);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), int(largo)).toBase64());
}

QByteArray Desescapar(QByteArray T)
{
    // The ampersand must come last: decoded first, "&amp;lt;" would turn into "&lt;" and then
    // wrongly into "<", undoing two levels of escaping instead of one.
    return T.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
}

// Returns the text between the two marks, or with Incluir the marks as well, which the signed
// blocks need. Either mark missing gives an empty array. Desde may be the mere start of a tag, as
// "<Version", so that attributes do not prevent a match.
QByteArray Entre(const QByteArray& T, const QByteArray& Desde, const QByteArray& Hasta, bool Incluir = false)
{
    const qsizetype i = T.indexOf(Desde);
    // The search starts at the opening mark, so a closing mark that stands earlier in the text is
    // not taken.
    const qsizetype j = T.indexOf(Hasta, i < 0 ? 0 : i);
    if (i < 0 || j < 0)
        return {};
    return Incluir ? T.mid(i, j + Hasta.size() - i) : T.mid(i + Desde.size(), j - i - Desde.size());
}

// The gateway double: the answer code of a request ("500" answers HTTP 500,
// "mudo" never answers), the query's answer, and whether each signature
// it saw was right.
class TPasarelaPrueba {
public:
    TPasarelaPrueba()
    {
        std::promise<quint16> listo;
        auto puerto = listo.get_future();
        // Started in the body and not in the initializer list: fHilo is declared before the flag,
        // the mutex and the answers that Servir uses, and those must be constructed first.
        fHilo = std::thread([this, &listo] { Servir(listo); });
        // Blocks until the thread is listening, so Url() has the real port as soon as the object
        // exists.
        Puerto = puerto.get();
    }
    ~TPasarelaPrueba()
    {
        // Servir looks at the flag between connections, at most about 20 ms apart when idle. The
        // join has to follow, since destroying a thread that is still joinable ends the process.
        fParar = true;
        fHilo.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/tpv").arg(Puerto); }
    // Sets the answer for the requests that follow, until the next call. Leaving Consulta out also
    // clears the query's answer.
    void Responder(const QByteArray& Codigo, const QByteArray& Consulta = {})
    {
        std::lock_guard<std::mutex> l(fMutex);
        fCodigo = Codigo;
        fConsulta = Consulta;
    }
    // The last payment request, unescaped; queries do not replace it.
    QByteArray Ultima()
    {
        std::lock_guard<std::mutex> l(fMutex);
        return fUltima;
    }
    std::atomic<int> FirmasBuenas{0};
    std::atomic<int> FirmasMalas{0};
    quint16 Puerto = 0;

private:
    void Servir(std::promise<quint16>& Listo)
    {
        // Created inside the thread because Qt sockets belong to the thread that makes them. No
        // event loop runs here, hence the waitFor calls throughout.
        QTcpServer servidor;
        // Port 0 lets the system choose a free one, so test runs side by side do not collide.
        servidor.listen(QHostAddress::LocalHost, 0);
        Listo.set_value(servidor.serverPort());
        // Keeps unanswered connections open: destroying the socket would close it, and the client
        // would see a disconnection instead of silence. Declared after the server, so these
        // sockets, which are its children, are destroyed before it.
        std::vector<std::unique_ptr<QTcpSocket>> mudos;
        while (!fParar) {
            if (!servidor.waitForNewConnection(20))
                continue;
            std::unique_ptr<QTcpSocket> s(servidor.nextPendingConnection());
            QByteArray p;
            while (!p.contains("\r\n\r\n") && s->waitForReadyRead(1000))
                p += s->readAll();
            const qsizetype fin = p.indexOf("\r\n\r\n") + 4;
            qsizetype largo = 0;
            // Header names are compared in lower case because HTTP ignores their case. The 15 is
            // the length of "content-length:", and trimming removes the space and the carriage
            // return.
            for (const QByteArray& linea : p.left(fin).split('\n'))
                if (linea.toLower().startsWith("content-length:"))
                    largo = linea.mid(15).trimmed().toLongLong();
            // The body may arrive in several pieces after the headers, so reading goes on until
            // the announced length is there or nothing comes for two seconds.
            while (p.size() - fin < largo && s->waitForReadyRead(2000))
                p += s->readAll();
            const QByteArray cuerpo = p.mid(fin);
            QByteArray codigo, consulta;
            {
                // Copies the answer and releases the lock before any network work, so the test
                // thread is not held up by a slow connection.
                std::lock_guard<std::mutex> l(fMutex);
                codigo = fCodigo;
                consulta = fConsulta;
            }
            QByteArray interior;
            // The element name tells a payment request from a query, as both services share one
            // address.
            if (cuerpo.contains("<datoEntrada>")) {
                const QByteArray peticion = Desescapar(Entre(cuerpo, "<datoEntrada>", "</datoEntrada>"));
                {
                    std::lock_guard<std::mutex> l(fMutex);
                    fUltima = peticion;
                }
                // The signed part is the DATOSENTRADA element with its tags, and the key comes
                // from the order number inside it.
                const bool buena = Entre(peticion, "<DS_SIGNATURE>", "</DS_SIGNATURE>")
                                   == FirmaEsperada(Entre(peticion, "<DATOSENTRADA>", "</DATOSENTRADA>", true),
                                                    Entre(peticion, "<DS_MERCHANT_ORDER>", "</DS_MERCHANT_ORDER>"))
                                          .toLatin1();
                (buena ? FirmasBuenas : FirmasMalas)++;
                // A wrong signature overrides the answer the test asked for, so a signing error
                // also shows in the program's result and not just in the counter.
                if (!buena)
                    codigo = "SIS0042";
                // The reply is XML escaped as text inside the SOAP element, so the program has to
                // unescape it before reading the code.
                interior = "<trataPeticionReturn>"
                           + QString::fromUtf8("<RETORNOXML><CODIGO>" + codigo + "</CODIGO></RETORNOXML>").toHtmlEscaped().toUtf8()
                           + "</trataPeticionReturn>";
            } else {
                const QByteArray mensaje = Desescapar(Entre(cuerpo, "<cadenaXML>", "</cadenaXML>"));
                // A query signs its Version element. A bad signature is counted here but leaves
                // the answer unchanged, so tests of queries must look at the counters.
                const bool buena = Entre(mensaje, "<Signature>", "</Signature>")
                                   == FirmaEsperada(Entre(mensaje, "<Version", "</Version>", true),
                                                    Entre(mensaje, "<Ds_Order>", "</Ds_Order>"))
                                          .toLatin1();
                (buena ? FirmasBuenas : FirmasMalas)++;
                interior = "<consultaOperacionesReturn>" + QString::fromUtf8(consulta).toHtmlEscaped().toUtf8()
                           + "</consultaOperacionesReturn>";
            }
            // Checked after the signature count, so a request left without an answer is still
            // counted.
            if (codigo == "mudo") {
                mudos.push_back(std::move(s));
                continue;
            }
            const QByteArray sobre = "<?xml version=\"1.0\"?><soapenv:Envelope "
                                     "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                                     "<r:Respuesta xmlns:r=\"urn:prueba\">"
                                     + interior + "</r:Respuesta></soapenv:Body></soapenv:Envelope>";
            // The code "500" also sets the HTTP status; other codes travel in a normal 200 reply,
            // even when they mean a refusal.
            const QByteArray estado = codigo == "500" ? "500 Internal Server Error" : "200 OK";
            s->write("HTTP/1.1 " + estado + "\r\nContent-Type: text/xml\r\nContent-Length: "
                     + QByteArray::number(sobre.size()) + "\r\nConnection: close\r\n\r\n" + sobre);
            // Without an event loop, the written bytes leave the socket's buffer during this wait.
            s->waitForBytesWritten(2000);
            s->disconnectFromHost();
        }
    }
    std::thread fHilo;
    std::atomic<bool> fParar{false};
    std::mutex fMutex;
    QByteArray fCodigo = "0";
    QByteArray fConsulta;
    QByteArray fUltima;
};

// Each test gets a database with one pending order and a new gateway double, so dates and
// signature counters start from scratch.
class TPVVirtualTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        // Set before the base SetUp and removed after the base TearDown, so the variable is there
        // for as long as the program's modules are in use.
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas");
        VentasTest::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the rest
        // would go on with nothing prepared.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        // Two addresses in one field, to show that the request takes the first.
        Sql("UPDATE CLIENTE SET DirecCorreoElectronico = 'pagos@cliente.es; otro@cliente.es' WHERE Codigo = 7");
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        // Payment method 9 is the one the configuration below names as CodigoFPago, which is what
        // shows the payment page for this order.
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado, CodigoFPago) "
            "VALUES (41, ?, 7, 1, 1, 'Pendiente', 9)",
            {F(2026, 6, 15)});
        // 100 plus 21 % tax makes the 121 that the tests expect as total, or 12100 in cents.
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Importe, PorcentajeIVA, "
            "Estado) VALUES (41, 1, 'A', 2, 50, 100, 21, 'Pendiente')");
        // Saved through the program's own routine so that the key goes through its encryption.
        // Both addresses lead to the double, and the low TiempoMaximo keeps the "mudo" case short.
        ASSERT_TRUE(TMDPedidos::GrabarCfgTPVVirtual(
            QStringLiteral("CodigoFPago=9\r\nCodigoComercio=999008881\r\nTerminal=1\r\nMoneda=978\r\n"
                           "TipoTransaccion=0\r\nCaducidadEnlace=3\r\nClaveSHA256=")
            + QString::fromLatin1(kClave)
            + QStringLiteral("\r\nURLServicioWeb=%1\r\nURLServicioWebConsultas=%1\r\nTiempoMaximo=1\r\n")
                  .arg(pasarela.Url())));
        // Texts by answer code. The tests get the 099 text for SIS codes that have no entry, while
        // a plain number without one, such as 190, gets an empty text.
        Sql("UPDATE PARAPEDI SET ErroresTPVVirtual = ? WHERE IdRegistro = 1",
            {QStringLiteral("099=Operación denegada\r\n101=Tarjeta caducada\r\n0=Autorizada")});
    }
    void TearDown() override
    {
        // The window goes before the data module it works with, and the module before the base
        // takes down the rest.
        CerrarArea({"TfPEDIPEDI"});
        delete MDPedidos;
        VentasTest::TearDown();
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
    }
    // Asks for payment of order 41 and returns the program's message, which is empty when the
    // gateway accepted.
    QString Solicitar()
    {
        QString r;
        TMDPedidos::SolicitarPagoTPVVirtual(41, 7, 121, r);
        return r;
    }
    // Gives "1" when the order has a request date and "0" when it has none.
    QString FechaSolicitud()
    {
        return Consulta("SELECT COUNT(*) FROM PEDIDO WHERE NumeroRegistro = 41 AND FechaSolicitudTPVVirtual IS NOT NULL");
    }
    // Opens the order window on order 41. The table is read again first, because tests change rows
    // by SQL behind its back. Null if the window did not open, so callers assert it.
    TfPEDIPEDI* Ventana()
    {
        auto* form = Abrir<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI");
        if (form) {
            form->Table1->Refresh();
            form->Table1->FindKey({41});
        }
        return form;
    }
    // A member, so it is listening before SetUp writes its address into the configuration and it
    // outlives TearDown.
    TPasarelaPrueba pasarela;
};

TEST(TPVVirtualPiezas, AmountsExpiryAndAddress)
{
    EXPECT_EQ(fw::ventas::ImporteTPVVirtual(12.34), "1234");
    EXPECT_EQ(fw::ventas::ImporteTPVVirtual(100), "10000");
    // The sum is slightly above 0.3 in binary, so the amount has to be rounded to whole cents.
    EXPECT_EQ(fw::ventas::ImporteTPVVirtual(0.1 + 0.2), "30");
    // 5 March plus 7 days is 12 March, valid until the end of that day.
    EXPECT_EQ(fw::ventas::CaducidadTPVVirtual(QDate(2024, 3, 5), 7), "2024-03-12-23.59.59.000");
    EXPECT_EQ(fw::ventas::PrimerCorreoTPVVirtual("uno@a.es;dos@b.es"), "uno@a.es");
    // An address wrapped in a display name is not accepted, and the result is empty.
    EXPECT_EQ(fw::ventas::PrimerCorreoTPVVirtual("Juan <x@y.es>"), "");
}

TEST_F(TPVVirtualTest, RequestsAreSignedAndTheAnswerCodeDecides)
{
    // The code sent, the message expected and the count of orders with a request date. Both 0 and
    // 100 accept. The SIS case must stay last: its saved request is read after the loop, and a
    // later case would delete it.
    struct TCaso {
        const char* Codigo;
        const char* Resultado;
        const char* Solicitada;
    } casos[] = {{"0", "", "1"}, {"100", "", "1"}, {"101", "101: Tarjeta caducada", "0"},
                 {"SIS0042", "SIS0042: Operación denegada", "0"}};
    // What the program logs while it signs and sends.
    static std::mutex cerrojo;
    // Static because a message handler is a plain function pointer and its lambda can capture
    // nothing. Cleared below so that a repeated run does not see earlier messages.
    static QStringList registro;
    registro.clear();
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& Texto) {
            const std::lock_guard<std::mutex> l(cerrojo);
            registro << Texto;
        });
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Codigo);
        // The date and the saved file are reset for each case, or one case's result would pass for
        // the next one's.
        Sql("UPDATE PEDIDO SET FechaSolicitudTPVVirtual = NULL");
        QFile::remove(QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath("TpvVirtual.xml"));
        pasarela.Responder(c.Codigo);
        EXPECT_EQ(Solicitar(), QString::fromUtf8(c.Resultado));
        EXPECT_EQ(FechaSolicitud(), c.Solicitada);
        // A SIS code leaves the request on disk; an ordinary refusal such as 101 does not.
        EXPECT_EQ(QFile::exists(QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath("TpvVirtual.xml")),
                  QByteArray(c.Codigo).startsWith("SIS"));
    }
    qInstallMessageHandler(anterior);
    for (const QString& texto : std::as_const(registro)) {
        // Looks for the key both as configured and decoded, since either form in the log would
        // give it away.
        EXPECT_FALSE(texto.contains(QString::fromLatin1(kClave))) << texto.toStdString();
        EXPECT_FALSE(texto.toLatin1().contains(QByteArray::fromBase64(kClave))) << texto.toStdString();
    }
    // Four cases, one signed request each.
    EXPECT_EQ(pasarela.FirmasBuenas.load(), 4);
    EXPECT_EQ(pasarela.FirmasMalas.load(), 0);
    // The request: amount in cents, first address, expiry from the company's today.
    const QByteArray peticion = pasarela.Ultima();
    EXPECT_TRUE(peticion.contains("<DS_MERCHANT_AMOUNT>12100</DS_MERCHANT_AMOUNT>"));
    EXPECT_TRUE(peticion.contains("<DS_MERCHANT_CUSTOMER_MAIL>pagos@cliente.es</DS_MERCHANT_CUSTOMER_MAIL>"));
    // The expiry is 15 June 2026 plus the 3 days of CaducidadEnlace.
    EXPECT_TRUE(peticion.contains("<DS_MERCHANT_P2F_EXPIRYDATE>2026-06-18-23.59.59.000</DS_MERCHANT_P2F_EXPIRYDATE>"));
    // The refused request is kept for inspection; the key is in no file,
    // no message, and encrypted where it is stored.
    QFile f(QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath("TpvVirtual.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray guardado = f.readAll();
    EXPECT_TRUE(guardado.startsWith("<REQUEST><DATOSENTRADA>"));
    EXPECT_FALSE(guardado.contains(kClave));
    const QString almacenado = Consulta("SELECT CfgTPVVirtual FROM PARAPEDI");
    EXPECT_FALSE(almacenado.contains(QString::fromLatin1(kClave)));
    // The stored text carries the encryption mark in place of the key, and the version meant for
    // display shows asterisks.
    EXPECT_TRUE(almacenado.contains("ClaveSHA256=cifrado:v1:"));
    EXPECT_TRUE(TMDPedidos::CfgTPVVirtualVisible().contains("ClaveSHA256=********"));
    EXPECT_FALSE(Mostrados().join("").contains(QString::fromLatin1(kClave)));
}

TEST_F(TPVVirtualTest, TheOrderWindowsButtonReachesTheGateway)
{
    Sql("UPDATE PEDIDO SET FechaSolicitudTPVVirtual = NULL");
    pasarela.Responder("0");
    auto* form = Ventana();
    ASSERT_TRUE(form);
    Limpiar();
    // Taken after opening the window, so signatures counted while it opened do not satisfy the
    // check below.
    const int firmadas = pasarela.FirmasBuenas.load();
    form->pbDinero_SolicitarPagoTPVVirtual->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList{"I:Solicitud de pago enviada"});
    EXPECT_EQ(FechaSolicitud(), "1");
    // The request, and the page's query when the page shows after it.
    EXPECT_GT(pasarela.FirmasBuenas.load(), firmadas);
    EXPECT_EQ(pasarela.FirmasMalas.load(), 0);
    // No amount is passed in here: the window works out the 121 from the order's line and tax.
    EXPECT_TRUE(pasarela.Ultima().contains("<DS_MERCHANT_AMOUNT>12100</DS_MERCHANT_AMOUNT>"));
}

TEST_F(TPVVirtualTest, FailuresWarnAndRecordNothing)
{
    // Three ways to fail: an HTTP error, no answer in time, and a well-formed reply whose code is
    // neither a number nor a SIS code. All give the communication message and leave the order
    // without a request date.
    for (const char* codigo : {"500", "mudo", "texto"}) {
        SCOPED_TRACE(codigo);
        pasarela.Responder(codigo);
        EXPECT_TRUE(Solicitar().startsWith(fw::ventas::kComunicacionTPVVirtual));
        EXPECT_EQ(FechaSolicitud(), "0");
    }
    Sql("UPDATE CLIENTE SET DirecCorreoElectronico = 'sin arroba' WHERE Codigo = 7");
    EXPECT_EQ(Solicitar(), "No hay Direccion de Correo Electrónico rellenado para este cliente.");
    QString r;
    TMDPedidos::SolicitarPagoTPVVirtual(41, 7, 0.004, r);
    Sql("UPDATE CLIENTE SET DirecCorreoElectronico = 'a@b.es' WHERE Codigo = 7");
    // The address is valid again, so the amount is what is wrong: 0.004 is 0.4 cents, which rounds
    // to zero.
    TMDPedidos::SolicitarPagoTPVVirtual(41, 7, 0.004, r);
    EXPECT_EQ(r, fw::ventas::kImporteTPVVirtual);
}

TEST_F(TPVVirtualTest, TheQueryReadsEveryOperationOrItsError)
{
    // The second operation has no date, hour or amount, and a state other than F, to show that the
    // report leaves those lines out.
    pasarela.Responder("0", "<Messages><Version Ds_Version=\"0.0\"><Message>"
                            "<Response><Ds_Order>41</Ds_Order><Ds_Date>2026-06-16</Ds_Date><Ds_Hour>10:20:30</Ds_Hour>"
                            "<Ds_Amount>12100</Ds_Amount><Ds_Response>0</Ds_Response>"
                            "<Ds_SecurePayment>1</Ds_SecurePayment><Ds_State>F</Ds_State></Response>"
                            "<Response><Ds_Order>41</Ds_Order><Ds_Response>190</Ds_Response>"
                            "<Ds_SecurePayment>0</Ds_SecurePayment><Ds_State>X</Ds_State></Response>"
                            "</Message></Version></Messages>");
    QString r;
    TMDPedidos::ConsultarPagoTPVVirtual(41, r);
    EXPECT_EQ(r.toStdString(), "Numero Pedido=41\r\nFecha=16/06/2026\r\nHora=10:20:30\r\nImporte=121\r\n"
                               "Código Respuesta=0\r\nTexto Respuesta=Autorizada\r\nPago Seguro=SI\r\n"
                               "Estado=Finalizado\r\n--------\r\n"
                               "Numero Pedido=41\r\nCódigo Respuesta=190\r\nTexto Respuesta=\r\nPago Seguro=NO\r\n"
                               "--------\r\n");
    // An ErrorMsg in place of operations makes the whole result one error line, replacing the
    // earlier text in r.
    pasarela.Responder("0", "<Messages><Version><Message><ErrorMsg><Ds_ErrorCode>SIS0431</Ds_ErrorCode></ErrorMsg>"
                            "</Message></Version></Messages>");
    TMDPedidos::ConsultarPagoTPVVirtual(41, r);
    EXPECT_EQ(r.toStdString(), "Error: SIS0431: Operación denegada");
    EXPECT_EQ(pasarela.FirmasBuenas.load(), 2);
}

// Today is 15 June 2026 here. A request two days old is purple with a 3-day expiry and red with a
// 2-day one. The paid case is that same expired request, so green shows that a payment outweighs
// the expiry.
TEST_F(TPVVirtualTest, ThePaymentLightFollowsTheRequestAndThePayment)
{
    struct TCaso {
        const char* Nombre;
        QVariant Solicitud;
        QVariant Pago;
        int Caducidad;
        QColor Color;
    } casos[] = {
        {"sin solicitud", QVariant(), QVariant(), 3, Qt::white},
        {"hoy", F(2026, 6, 15), QVariant(), 3, Qt::red},
        {"hace dos dias", F(2026, 6, 13), QVariant(), 3, QColor(128, 0, 128)},
        {"caducado", F(2026, 6, 13), QVariant(), 2, Qt::red},
        {"pagado", F(2026, 6, 13), F(2026, 6, 14), 2, Qt::green},
    };
    auto* form = Ventana();
    ASSERT_TRUE(form);
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nombre);
        Sql("UPDATE PEDIDO SET FechaSolicitudTPVVirtual = ?, FechaPagoTPVVirtual = ?", {c.Solicitud, c.Pago});
        // Replaces the whole configuration with the payment method and the expiry, which are
        // enough for the light.
        Sql("UPDATE PARAPEDI SET CfgTPVVirtual = ?",
            {QStringLiteral("CodigoFPago=9\r\nCaducidadEnlace=%1\r\n").arg(c.Caducidad)});
        form->pbRefrescarClick();
        // The colour is read from a property of the shape, so nothing has to be painted.
        EXPECT_EQ(form->ShapeTPVVirtual->property("ColorPago").value<QColor>(), c.Color);
    }
}

TEST_F(TPVVirtualTest, TheTPVPageMarksPaidOnlyAFinishedApprovedOperation)
{
    Sql("UPDATE PEDIDO SET FechaSolicitudTPVVirtual = ?", {F(2026, 6, 14)});
    auto* form = Ventana();
    ASSERT_TRUE(form);
    const int pagina = form->PageControl1->indexOf(form->TabSheetTPVVirtual);
    EXPECT_TRUE(form->PageControl1->isTabVisible(pagina));
    // Builds a finished operation with the given answer code. Its 12000 cents are 120, against an
    // order total of 121, so an approved one must bring up the warning.
    const auto operacion = [](const char* Respuesta) {
        return QByteArray("<Messages><Version><Message><Response><Ds_Order>41</Ds_Order><Ds_Date>2026-06-16</Ds_Date>"
                          "<Ds_Hour>10:20:30</Ds_Hour><Ds_Amount>12000</Ds_Amount><Ds_Response>")
               + Respuesta + "</Ds_Response><Ds_State>F</Ds_State></Response></Message></Version></Messages>";
    };
    // A code that is no number does not pay.
    pasarela.Responder("0", operacion("ABC"));
    // Showing the page is what sends the query; no button is pressed.
    form->PageControl1->setCurrentIndex(pagina);
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO WHERE FechaPagoTPVVirtual IS NOT NULL"), "0");
    EXPECT_TRUE(form->MemoTPVVirtual->toPlainText().contains("Estado=Finalizado"));
    // An approved one pays on its date; an amount unlike the total warns.
    form->PageControl1->setCurrentIndex(0);
    pasarela.Responder("0", operacion("0"));
    Responder({});
    // The page was left for the first tab beforehand because selecting the current tab again
    // signals no change and would send no query.
    form->PageControl1->setCurrentIndex(pagina);
    QCoreApplication::processEvents();
    // The payment date is the operation's own date and hour, not the day of the query. It is
    // recorded even though the amounts differ.
    EXPECT_EQ(Consulta("SELECT FechaPagoTPVVirtual FROM PEDIDO"), "16/06/2026 10:20:30");
    EXPECT_TRUE(form->MemoTPVVirtual->toPlainText().contains("Estado=Aprobada"));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El importe pagado con el TPV Virtual no coincide con el total del pedido!"});
    EXPECT_EQ(form->ShapeTPVVirtual->property("ColorPago").value<QColor>(), QColor(Qt::green));
    // Another payment method hides the page.
    Sql("UPDATE PEDIDO SET CodigoFPago = 1");
    // Payment method 1 no longer matches CodigoFPago=9, and the refresh applies that to the tab.
    form->pbRefrescarClick();
    EXPECT_FALSE(form->PageControl1->isTabVisible(pagina));
}

TEST_F(TPVVirtualTest, TotalsShowUnlessTheGridIsZoomed)
{
    auto* form = Ventana();
    ASSERT_TRUE(form);
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("TotalRegistro")->AsFloat(), 121);
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("BaseImponible")->AsFloat(), 100);
    form->pbGrid_Zoom->click();
    // The line is changed while zoomed, so the 242 after zooming out, 200 plus 21 %, proves that
    // the totals are worked out again and not restored from before.
    Sql("UPDATE LPEDIDO SET Importe = 200");
    form->Table1->Refresh();
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("TotalRegistro")->AsFloat(), 0);
    form->pbGrid_Zoom->click();
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("TotalRegistro")->AsFloat(), 242);
}

} // namespace tpvVirtualTest
