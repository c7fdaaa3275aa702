// A log-in the server refuses: the connection gives the server's SQLSTATE,
// whatever the wording of its message. A small server on 127.0.0.1 speaks
// just enough of the protocol to ask for a password and refuse it.
#include "platform/db/DbConnection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace fw::db;

namespace {

// Asks every client for its password in clear and answers with an error of
// the given code and message.
class TServidorRechazo {
public:
    // Port 0 lets the kernel pick a free port, and getsockname reads back which one. If any of the
    // three calls fails, puerto_ stays 0, which the test checks before connecting.
    TServidorRechazo(QByteArray codigo, QByteArray mensaje) : codigo_(std::move(codigo)), mensaje_(std::move(mensaje))
    {
        escucha_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (bind(escucha_, reinterpret_cast<sockaddr*>(&dir), largo) == 0 && listen(escucha_, 8) == 0
            && getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo) == 0)
            puerto_ = ntohs(dir.sin_port);
        // Started last, because the thread reads escucha_. A client that connects before the first
        // poll waits in the listen queue.
        hilo_ = std::thread([this] { Atender(); });
    }
    // The order matters: the flag ends the loop, join waits until the thread has stopped using
    // escucha_, and only then is the socket closed.
    ~TServidorRechazo()
    {
        parar_ = true;
        hilo_.join();
        close(escucha_);
    }
    int Puerto() const { return puerto_; }
    int Atendidos() const { return atendidos_; }

private:
    // TCP may deliver a message in pieces, so it reads on until n bytes are in. End of stream or
    // an error gives false.
    static bool Leer(int fd, char* datos, size_t n)
    {
        for (size_t hecho = 0; hecho < n;) {
            const ssize_t r = read(fd, datos + hecho, n - hecho);
            if (r <= 0)
                return false;
            hecho += static_cast<size_t>(r);
        }
        return true;
    }
    // Big-endian, as the protocol sends it: 00 00 00 08 gives 8. The quint8 casts keep a byte of
    // 0x80 or more from being sign-extended where char is signed.
    static quint32 Entero(const char* b)
    {
        return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) | (quint32(quint8(b[2])) << 8)
               | quint32(quint8(b[3]));
    }
    // The length counts its own four bytes and the body but not the type: a body of 4 gives n = 8
    // and 9 bytes on the wire.
    static QByteArray Mensaje(char tipo, const QByteArray& cuerpo)
    {
        const quint32 n = static_cast<quint32>(cuerpo.size() + 4);
        QByteArray m(1, tipo);
        for (int desplazamiento : {24, 16, 8, 0})
            m += char((n >> desplazamiento) & 0xff);
        return m + cuerpo;
    }
    void Conversar(int fd)
    {
        char cabecera[8];
        // SSL or GSS encryption asked first: refused, then the start-up.
        for (;;) {
            if (!Leer(fd, cabecera, 4))
                return;
            const quint32 n = Entero(cabecera);
            // The length includes itself, so 8 is the least that leaves four bytes in resto for
            // Entero to read. The upper bound limits the allocation.
            if (n < 8 || n > 10000)
                return;
            QByteArray resto(static_cast<int>(n - 4), '\0');
            if (!Leer(fd, resto.data(), resto.size()))
                return;
            const quint32 peticion = Entero(resto.constData());
            if (peticion != 80877103u && peticion != 80877104u)
                break;
            // A bare byte, without type or length. The client may then go on in clear over the
            // same connection, so the loop reads its next packet.
            if (write(fd, "N", 1) != 1)
                return;
        }
        // Code 3 asks for a clear-text password. The explicit size is needed because the literal
        // begins with zero bytes.
        const QByteArray clave = Mensaje('R', QByteArray("\0\0\0\3", 4));
        if (write(fd, clave.constData(), clave.size()) != clave.size())
            return;
        char tipo;
        // Unlike the start-up packet, this one has a type byte before its length. The password is
        // read but never compared, so whatever it is, the refusal follows.
        if (Leer(fd, &tipo, 1) && Leer(fd, cabecera, 4)) {
            QByteArray contrasena(static_cast<int>(Entero(cabecera)) - 4, '\0');
            Leer(fd, contrasena.data(), contrasena.size());
        }
        // Each field is a letter, its text and a zero byte; one more zero ends the list. C carries
        // the SQLSTATE and M the message.
        QByteArray error("SFATAL");
        error += '\0';
        error += "VFATAL";
        error += '\0';
        error += 'C' + codigo_ + '\0';
        error += 'M' + mensaje_ + '\0';
        error += '\0';
        const QByteArray respuesta = Mensaje('E', error);
        if (write(fd, respuesta.constData(), respuesta.size()) == respuesta.size())
            ++atendidos_;
    }
    void Atender()
    {
        while (!parar_) {
            pollfd espera{escucha_, POLLIN, 0};
            // The 50 ms limit lets the loop look at parar_ again when no client comes; a blocking
            // accept would leave the destructor stuck in join.
            if (poll(&espera, 1, 50) <= 0)
                continue;
            const int fd = accept(escucha_, nullptr, nullptr);
            if (fd < 0)
                continue;
            Conversar(fd);
            close(fd);
        }
    }

    QByteArray codigo_, mensaje_;
    int escucha_ = -1;
    int puerto_ = 0;
    // Atomic because the test's thread and hilo_ both touch it.
    std::atomic<bool> parar_{false};
    std::atomic<int> atendidos_{0};
    std::thread hilo_;
};

} // namespace

TEST(DbConnectionRechazo, ARefusedLogInGivesTheServersCodeWhateverItsWording)
{
    struct TCaso {
        QByteArray codigo, mensaje;
        QString clave;
        QString esperado;
    };
    // Wording and code are set at odds: 28P01 comes with a text that says nothing of passwords,
    // 28000 with one that does. A class that guessed from the text would fail here.
    const QList<TCaso> casos = {
        {"28P01", "mensaje sin importancia", QStringLiteral("mala"), QStringLiteral("28P01")},
        {"28000", "password authentication failed for user \"u\"", QStringLiteral("mala"), QStringLiteral("28000")},
        // Asked for a password and given none: refused as a wrong one.
        {"28P01", "x", QString(), QStringLiteral("28P01")},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.mensaje.toStdString());
        // Declared before the connection, so it is destroyed after it: the client's end is gone
        // before the server joins its thread.
        TServidorRechazo servidor(caso.codigo, caso.mensaje);
        ASSERT_GT(servidor.Puerto(), 0);
        TDbServerConfig config;
        config.Engine = TDbEngine::PostgreSQL;
        config.Host = QStringLiteral("127.0.0.1");
        config.Port = servidor.Puerto();
        config.ServerDatabase = QStringLiteral("fornwix");
        config.UserName = QStringLiteral("u");
        config.Password = caso.clave;
        TDbConnection c(config, QStringLiteral("GENERAL"));
        EXPECT_FALSE(c.Open());
        EXPECT_EQ(c.LastError().Class, TDbErrorClass::ConnectionFailed);
        EXPECT_EQ(c.LastError().Code, caso.esperado) << c.LastError().Text.toStdString();
    }
}
