// The HTTP client against a loopback server the test starts on 127.0.0.1.
#include "platform/services/ClienteHTTP.h"
#include "tests/services/CertificadosPrueba.h"
#include "tests/services/HerramientasPrueba.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using namespace fw::services;

namespace clienteHttpTest {

// Answers each request in its own thread (the client blocks the test's):
// "/hola" with 200 and a header, "/eco" with 201 and the body it got,
// anything else with 404.
class TServidorPrueba {
public:
    // Waits until the thread has its port, so Puerto is valid as soon as the object exists. The
    // promise lives on this stack; Servir uses it once, before its loop.
    TServidorPrueba()
    {
        std::promise<quint16> listo;
        auto puerto = listo.get_future();
        fHilo = std::thread([this, &listo] { Servir(listo); });
        Puerto = puerto.get();
    }
    // The thread uses the members, so it must end before they go, and destroying a std::thread not
    // yet joined would terminate the program. An idle server notices the flag within about 50 ms.
    ~TServidorPrueba()
    {
        fParar = true;
        fHilo.join();
    }
    QString Url(const QString& Ruta) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(Puerto).arg(Ruta); }
    // Returns a copy made under the lock. The request is stored before its answer is written, so a
    // client that has its answer finds its own request here.
    QByteArray UltimaPeticion()
    {
        std::lock_guard<std::mutex> l(fMutex);
        return fPeticion;
    }
    quint16 Puerto = 0;

private:
    void Servir(std::promise<quint16>& Listo)
    {
        // The socket server is created in the thread that uses it, as Qt requires. No event loop
        // runs here: the blocking waitFor calls move the data.
        QTcpServer servidor;
        // Port 0 lets the system pick a free one, which is then handed to the constructor.
        servidor.listen(QHostAddress::LocalHost, 0);
        Listo.set_value(servidor.serverPort());
        while (!fParar) {
            if (!servidor.waitForNewConnection(50))
                continue;
            std::unique_ptr<QTcpSocket> s(servidor.nextPendingConnection());
            QByteArray peticion;
            // The headers may come in several pieces, so reading goes on until the blank line that
            // ends them, or until a second passes with no data.
            while (!peticion.contains("\r\n\r\n") && s->waitForReadyRead(1000))
                peticion += s->readAll();
            const qsizetype fin = peticion.indexOf("\r\n\r\n") + 4;
            qsizetype largo = 0;
            // The header name is matched in any case and its 15 characters are skipped:
            // "Content-Length: 3\r" leaves " 3\r", which trimmed gives 3.
            for (const QByteArray& linea : peticion.left(fin).split('\n'))
                if (linea.toLower().startsWith("content-length:"))
                    largo = linea.mid(15).trimmed().toLongLong();
            // Part of the body may have come with the headers, so what counts is the bytes after
            // fin. For the "abc" request, reading stops once there are 3.
            while (peticion.size() - fin < largo && s->waitForReadyRead(5000))
                peticion += s->readAll();
            {
                std::lock_guard<std::mutex> l(fMutex);
                fPeticion = peticion;
            }
            const QByteArray cuerpo = peticion.mid(fin);
            QByteArray respuesta;
            // The blank after the path keeps longer paths from matching. "/hola" answers GET
            // alone, while "/eco" is looked for without a method, so POST and PUT both reach it.
            if (peticion.startsWith("GET /hola "))
                respuesta = "HTTP/1.1 200 OK\r\nX-Prueba: si\r\nContent-Length: 4\r\n\r\nHola";
            else if (peticion.contains(" /eco "))
                respuesta = "HTTP/1.1 201 Created\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n"
                            + cuerpo;
            else
                respuesta = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            // One answer per connection: it is written out and the socket closed before the next
            // client is attended. The state is checked because the socket may already be closed,
            // and then there is nothing to wait for.
            s->write(respuesta);
            s->waitForBytesWritten(5000);
            s->disconnectFromHost();
            if (s->state() != QAbstractSocket::UnconnectedState)
                s->waitForDisconnected(1000);
        }
    }

    std::thread fHilo;
    // Atomic because the test's thread sets it while the server's thread reads it.
    std::atomic<bool> fParar{false};
    // Guards fPeticion, which the server's thread writes and the test's thread reads.
    std::mutex fMutex;
    QByteArray fPeticion;
};

// "openssl s_server -www" on a free loopback port with a certificate for
// 127.0.0.1, speaking only the TLS versions given.
class TServidorTLS {
public:
    TServidorTLS(const QString& Carpeta, const QStringList& Versiones)
    {
        // Valid since yesterday, so a small clock difference does no harm. The address is also
        // given as an alternative name, which is where the client's check of an IP address looks.
        const fw::test::TCertificadoPrueba c =
            fw::test::CrearCertificadoPrueba(QStringLiteral("127.0.0.1"), -1, 30, "IP:127.0.0.1");
        Autoridad = Carpeta + QStringLiteral("/ca.pem");
        // The certificate is self-signed, so it serves as its own authority: a client that loads
        // this file trusts the server. The key goes in servidor.pem alone, where s_server finds it
        // because no -key is given.
        fw::test::EscribirArchivoPrueba(Autoridad, c.PemCertificado);
        fw::test::EscribirArchivoPrueba(Carpeta + QStringLiteral("/servidor.pem"), c.PemCompleto);
        // Listening for a moment finds a free port; it is closed again so that openssl can take
        // it.
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        Puerto = libre.serverPort();
        libre.close();
        // Both outputs are merged so that the "ACCEPT" line is seen whichever one it is written
        // to.
        fProceso.setProcessChannelMode(QProcess::MergedChannels);
        fProceso.start(QStringLiteral("openssl"),
                       QStringList{QStringLiteral("s_server"), QStringLiteral("-www"), QStringLiteral("-accept"),
                                   QStringLiteral("127.0.0.1:%1").arg(Puerto), QStringLiteral("-cert"),
                                   Carpeta + "/servidor.pem"}
                           + Versiones);
        QByteArray salida;
        // Ends at "ACCEPT", after 10 seconds without output, or when the process ends, for
        // instance because openssl refuses an option. In the last two cases Listo stays false and
        // the test stops on it.
        while (!salida.contains("ACCEPT") && fProceso.waitForReadyRead(10000))
            salida += fProceso.readAll();
        Listo = salida.contains("ACCEPT");
    }
    ~TServidorTLS()
    {
        // s_server runs until it is stopped; the wait lets the process finish before its QProcess
        // is destroyed.
        fProceso.kill();
        fProceso.waitForFinished(5000);
    }
    QString Url() const { return QStringLiteral("https://127.0.0.1:%1/").arg(Puerto); }
    QString Autoridad;
    quint16 Puerto = 0;
    bool Listo = false;

private:
    QProcess fProceso;
};

} // namespace clienteHttpTest

using namespace clienteHttpTest;

TEST(ClienteHTTP, GetYPostContraServidorLocal)
{
    TServidorPrueba servidor;
    TClienteHTTP http;
    TRespuestaHTTP r;
    QString error;
    ASSERT_TRUE(http.Get(servidor.Url("/hola"), r, error)) << error.toStdString();
    EXPECT_EQ(r.Codigo, 200);
    EXPECT_EQ(r.Cuerpo, "Hola");
    // The server sends "X-Prueba" and the lookup uses small letters: header names do not depend on
    // case.
    EXPECT_EQ(r.Cabecera("x-prueba"), "si");

    // The Ñ takes two bytes in UTF-8, so a length counted in characters would cut the body short
    // and the echo would differ.
    const QByteArray xml = "<?xml version=\"1.0\"?><Envio>Ñ</Envio>";
    ASSERT_TRUE(http.Post(servidor.Url("/eco"), "application/xml; charset=utf-8", xml, r, error))
        << error.toStdString();
    EXPECT_EQ(r.Codigo, 201);
    EXPECT_EQ(r.Cuerpo, xml);
    EXPECT_TRUE(servidor.UltimaPeticion().startsWith("POST /eco HTTP/1.1\r\n"));
    EXPECT_TRUE(servidor.UltimaPeticion().contains("\r\nContent-Type: application/xml; charset=utf-8\r\n"));

    ASSERT_TRUE(http.Enviar("PUT", servidor.Url("/eco"), {{"X-Clave", "1"}}, "abc", r, error));
    // The answer object is used again: the new body must replace the XML of the call before, not
    // follow it.
    EXPECT_EQ(r.Cuerpo, "abc");
    EXPECT_TRUE(servidor.UltimaPeticion().startsWith("PUT /eco HTTP/1.1\r\n"));
    // An answer with an error status is still an answer.
    ASSERT_TRUE(http.Get(servidor.Url("/otra"), r, error));
    EXPECT_EQ(r.Codigo, 404);
}

TEST(ClienteHTTP, FormularioMultipartConCamposYArchivo)
{
    TServidorPrueba servidor;
    QTemporaryDir carpeta;
    // The accent in the name checks that the form carries it as plain UTF-8 bytes.
    const QString ruta = carpeta.filePath(QStringLiteral("grabación.wav"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = QByteArray("RIFF") + QByteArray(500, '\x7f');
    f.write(bytes);
    f.close();
    TClienteHTTP http;
    http.TiempoConexionMs = 5000;
    http.TiempoRespuestaMs = 20000;
    TRespuestaHTTP r;
    QString error;
    // A field carries either a value, as "model" does, or the path of a file, as "file" does,
    // followed by its content type.
    ASSERT_TRUE(http.EnviarFormulario(servidor.Url("/eco"), {{"Authorization", "Bearer x"}},
                                      {{"model", "m1", QString(), QString()}, {"file", QString(), ruta, "audio/wav"}}, r,
                                      error))
        << error.toStdString();
    EXPECT_EQ(r.Codigo, 201);
    const QByteArray peticion = servidor.UltimaPeticion();
    EXPECT_TRUE(peticion.contains("Content-Type: multipart/form-data; boundary="));
    EXPECT_TRUE(peticion.contains("Authorization: Bearer x\r\n"));
    // "/eco" returns the body it got, so r.Cuerpo is the form as sent. The blank line right after
    // the name shows that a text field has no content type of its own.
    EXPECT_TRUE(r.Cuerpo.contains("name=\"model\"\r\n\r\nm1\r\n"));
    EXPECT_TRUE(r.Cuerpo.contains("filename=\"" + QStringLiteral("grabación.wav").toUtf8() + "\"\r\nContent-Type: audio/wav"
                                  "\r\n\r\n" + bytes + "\r\n"));
    EXPECT_LT(r.Cuerpo.indexOf("name=\"model\""), r.Cuerpo.indexOf("name=\"file\""));
    // A file that cannot be read sends nothing.
    EXPECT_FALSE(http.EnviarFormulario(servidor.Url("/eco"), {}, {{"file", QString(), carpeta.filePath("no.wav"), ""}},
                                       r, error));
    EXPECT_EQ(error, QStringLiteral("No se puede leer el archivo: ") + carpeta.filePath("no.wav"));
}

TEST(ClienteHTTP, RechazosSinSalirDeLaMaquina)
{
    TServidorPrueba servidor;
    TClienteHTTP http;
    TRespuestaHTTP r;
    QString error;
    struct TCaso {
        QString Metodo, Url;
        QList<QPair<QString, QString>> Cabeceras;
        const char* Motivo;
    };
    // A blank in the method would break the request line, and a line break in a header's value
    // would start a second header. In the TLS row the server does answer, but in plain HTTP, which
    // must count as a failed connection.
    const QList<TCaso> casos = {
        {"GET", QStringLiteral("file:///etc/passwd"), {}, "Dirección no válida"},
        {"GET", QStringLiteral("ftp://127.0.0.1/x"), {}, "Dirección no válida"},
        {"GE T", servidor.Url("/hola"), {}, "Método HTTP no válido"},
        {"GET", servidor.Url("/hola"), {{"X-A", "1\r\nX-Inyectada: 2"}}, "Cabecera HTTP no válida"},
        // TLS against a server that speaks plain HTTP: no answer is taken.
        {"GET",
         QStringLiteral("https://127.0.0.1:%1/hola").arg(servidor.Puerto),
         {},
         "Error de comunicación con 127.0.0.1"},
    };
    for (const TCaso& c : casos) {
        EXPECT_FALSE(http.Enviar(c.Metodo, c.Url, c.Cabeceras, QByteArray(), r, error)) << c.Motivo;
        // Just the start of the message is compared, as the text after it may carry details of the
        // failure.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.Motivo))) << error.toStdString();
    }
    // A fingerprint that no certificate is expected to have. It stays set on the client and would
    // make later requests fail too, so this case goes last.
    http.HuellaCertificadoCliente = QString(40, QLatin1Char('C'));
    EXPECT_FALSE(http.Get(servidor.Url("/hola"), r, error));
    EXPECT_TRUE(error.startsWith("No se encuentra el certificado")) << error.toStdString();
}

TEST(ClienteHTTP, TLSConCertificadoComprobadoYVersionMinima12)
{
    QTemporaryDir dir;
    TServidorTLS servidor(dir.path(), {QStringLiteral("-tls1_2")});
    ASSERT_TRUE(servidor.Listo);
    TClienteHTTP http;
    TRespuestaHTTP r;
    QString error;
    // A certificate no trusted authority issued is refused.
    EXPECT_FALSE(http.Get(servidor.Url(), r, error));
    EXPECT_TRUE(error.startsWith("Error de comunicación con 127.0.0.1")) << error.toStdString();
    // Nothing else changes between the two requests, so the refusal above was due to trust alone.
    http.ArchivoAutoridades = servidor.Autoridad;
    ASSERT_TRUE(http.Get(servidor.Url(), r, error)) << error.toStdString();
    EXPECT_EQ(r.Codigo, 200);
    // The page that -www serves describes the connection, so it shows which version was really
    // agreed.
    EXPECT_TRUE(r.Cuerpo.contains("TLSv1.2")) << r.Cuerpo.left(400).toStdString();

    // A server that stops at TLS 1.1 gets no request, trusted or not.
    QTemporaryDir dir11;
    // OpenSSL 3 does not allow TLS 1.1 at its default security level. Without the lower level the
    // server itself would refuse, and the test would say nothing about the client.
    TServidorTLS antiguo(dir11.path(),
                         {QStringLiteral("-tls1_1"), QStringLiteral("-cipher"), QStringLiteral("DEFAULT:@SECLEVEL=0")});
    ASSERT_TRUE(antiguo.Listo);
    // This server has a certificate of its own; trusting it leaves the TLS version as the reason
    // for the refusal.
    http.ArchivoAutoridades = antiguo.Autoridad;
    EXPECT_FALSE(http.Get(antiguo.Url(), r, error));
    EXPECT_TRUE(error.startsWith("Error de comunicación con 127.0.0.1")) << error.toStdString();
}
