// The SMTP client against the loopback sink: what it sends, decoded by
// python3's email package, equals what was given on every kind of channel;
// the blind copy travels only in the envelope; refused log-ins, closed
// ports, servers without STARTTLS and unknown authorities fail with a text
// that never holds the password; a log-in never goes unencrypted.
#include "platform/services/ClienteSMTP.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tests/services/HerramientasPrueba.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using fw::services::TClienteSMTP;
using fw::services::TMensajeCorreo;
using fw::services::TSeguridadSMTP;

namespace {

// Drives the SMTP client against local sink servers and compares what they recorded with what was
// handed over. Cliente() builds a client aimed at one sink, and Mensaje() writes two attachments
// into the fixture's temporary folder and returns a message naming them. The first two tests start
// their sinks, adjust the client's credentials, call Enviar() and then read Mensajes() from the
// sink. The last test needs no server, since it inspects the bytes that ComponerMensaje() returns.
class ClienteSMTPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test starts without the
        // test authority or a writable folder.
        ASSERT_TRUE(fwtest::TAutoridadPrueba::Instancia().Valida());
        ASSERT_TRUE(carpeta.isValid());
    }
    TClienteSMTP Cliente(const fwtest::TSumideroSMTP& s, TSeguridadSMTP Seguridad)
    {
        TClienteSMTP c;
        c.Servidor = QStringLiteral("127.0.0.1");
        c.Puerto = s.Puerto();
        c.Seguridad = Seguridad;
        // The sink's certificate comes from a test authority, so a TLS client needs this file to
        // accept it. Usuario and Clave are left unset here, and tests that log in add them.
        c.ArchivoAutoridades = s.ArchivoAutoridad();
        c.TiempoMaximoSegundos = 20;
        return c;
    }
    TMensajeCorreo Mensaje()
    {
        const QString a = carpeta.filePath(QStringLiteral("Pedido_25.pdf"));
        const QString b = carpeta.filePath(QStringLiteral("Plano ñandú.txt"));
        fw::test::EscribirArchivoPrueba(a, QByteArray("%PDF-1.4\n\x01\x02\xff binario", 23));
        fw::test::EscribirArchivoPrueba(b, "Línea 1\r\nLínea 2\r\n.\r\n");
        TMensajeCorreo m;
        // The comma obliges the composer to quote the name, otherwise an address parser would read
        // two senders. The accents need header encoding as well.
        m.NombreRemitente = QStringLiteral("Talleres Núñez, S.A.");
        m.Remitente = QStringLiteral("envios@empresa.test");
        m.Para = {QStringLiteral("cliente@uno.test")};
        m.Copia = {QStringLiteral("copia@dos.test"), QStringLiteral("otra@tres.test")};
        m.CopiaOculta = {QStringLiteral("archivo@empresa.test")};
        m.Asunto = QStringLiteral("Nuestro Pedido N.25 de Fecha 01/02/2026 — señal");
        // A line holding only a dot ends the message in SMTP. Unless the client doubles or encodes
        // it, the body would stop after "Adjunto le remitimos".
        m.Texto = QStringLiteral("Adjunto le remitimos\r\n.\r\nNuestro Pedido ñ€\r\n\r\nAtentamente,");
        m.ConfirmacionLectura = true;
        // Only paths are stored, so the files must still exist when the message is sent and when
        // the test reads them again to compare.
        m.Adjuntos = {a, b};
        return m;
    }
    QTemporaryDir carpeta;
};

TEST_F(ClienteSMTPTest, ElMensajeLlegaIgualPorCadaCanal)
{
    // Pairs the mode the sink speaks with the setting the client must use for it.
    const struct {
        const char* Modo;
        TSeguridadSMTP Seguridad;
    } casos[] = {{"plain", TSeguridadSMTP::Ninguna},
                 {"starttls", TSeguridadSMTP::STARTTLS},
                 {"tls", TSeguridadSMTP::TLSImplicito}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Modo);
        // Credentials are used only on the two encrypted channels, because the client refuses to
        // log in over a plain one.
        const bool cifrado = caso.Seguridad != TSeguridadSMTP::Ninguna;
        fwtest::TSumideroSMTP sumidero(QLatin1String(caso.Modo), cifrado ? QStringLiteral("usuario") : QString(),
                                       QStringLiteral("s3creta"));
        ASSERT_GT(sumidero.Puerto(), 0);
        TClienteSMTP c = Cliente(sumidero, caso.Seguridad);
        if (cifrado) {
            c.Usuario = QStringLiteral("usuario");
            c.Clave = QStringLiteral("s3creta");
        }
        const TMensajeCorreo m = Mensaje();
        QString error;
        ASSERT_TRUE(c.Enviar(m, error)) << error.toStdString();
        const QList<QJsonObject> recibidos = sumidero.Mensajes();
        ASSERT_EQ(recibidos.size(), 1);
        const QJsonObject r = recibidos.first();
        EXPECT_EQ(r["cifrado"].toBool(), cifrado);
        EXPECT_EQ(r["usuario"].toString(), cifrado ? QStringLiteral("usuario") : QString());
        EXPECT_EQ(r["remitente_sobre"].toString(), m.Remitente);
        // The envelope lists Para, then Copia, then CopiaOculta: 1 + 2 + 1 = 4 recipients within a
        // single recorded message.
        EXPECT_EQ(r["destinatarios_sobre"].toArray().toVariantList(),
                  QVariantList({"cliente@uno.test", "copia@dos.test", "otra@tres.test", "archivo@empresa.test"}));
        EXPECT_EQ(r["from"].toString(), QStringLiteral("\"Talleres Núñez, S.A.\" <envios@empresa.test>"));
        EXPECT_EQ(r["to"].toString(), QStringLiteral("cliente@uno.test"));
        EXPECT_EQ(r["cc"].toString(), QStringLiteral("copia@dos.test, otra@tres.test"));
        EXPECT_EQ(r["bcc"].toString(), QString());
        EXPECT_EQ(r["subject"].toString(), m.Asunto);
        EXPECT_EQ(r["confirmacion_lectura"].toString(), QStringLiteral("<envios@empresa.test>"));
        EXPECT_EQ(r["cuerpo"].toString(), m.Texto);
        const QJsonArray adjuntos = r["adjuntos"].toArray();
        ASSERT_EQ(adjuntos.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(adjuntos[i]["nombre"].toString(), QFileInfo(m.Adjuntos[i]).fileName());
            // The sink reports attachment bytes as base64 because JSON text cannot carry arbitrary
            // binary.
            EXPECT_EQ(QByteArray::fromBase64(adjuntos[i]["datos"].toString().toLatin1()),
                      fw::test::LeerArchivoPrueba(m.Adjuntos[i]));
        }
    }
}

TEST_F(ClienteSMTPTest, LosFallosDanUnTextoSinLaClave)
{
    const QString clave = QStringLiteral("Cl4ve-Secreta");
    // The client will present this same user and password, so the refusal comes from the final
    // argument and not from a mistyped credential.
    fwtest::TSumideroSMTP rechaza(QStringLiteral("starttls"), QStringLiteral("usuario"), clave, true);
    fwtest::TSumideroSMTP plano(QStringLiteral("plain"));
    fwtest::TSumideroSMTP tls(QStringLiteral("tls"));
    ASSERT_GT(rechaza.Puerto(), 0);
    ASSERT_GT(plano.Puerto(), 0);
    ASSERT_GT(tls.Puerto(), 0);
    // Listening on a port chosen by the system and then destroying the server at the end of the
    // block yields a port number that nobody is listening on.
    int cerrado = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        cerrado = s.serverPort();
    }
    struct TCaso {
        const char* Nombre;
        TClienteSMTP Cliente;
    };
    QList<TCaso> casos;
    casos.append({"log-in rechazado", Cliente(rechaza, TSeguridadSMTP::STARTTLS)});
    casos.append({"puerto cerrado", Cliente(plano, TSeguridadSMTP::Ninguna)});
    casos.last().Cliente.Puerto = cerrado;
    casos.append({"servidor sin STARTTLS", Cliente(plano, TSeguridadSMTP::STARTTLS)});
    casos.append({"autoridad desconocida", Cliente(tls, TSeguridadSMTP::TLSImplicito)});
    // Without the test authority's file the client has no reason to accept the sink's certificate,
    // so the handshake must fail.
    casos.last().Cliente.ArchivoAutoridades.clear();
    // Same channel as the closed-port case but with a live port and credentials kept, so what is
    // left to refuse is the unencrypted log-in.
    casos.append({"credenciales sin cifrar", Cliente(plano, TSeguridadSMTP::Ninguna)});
    for (TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        caso.Cliente.Usuario = QStringLiteral("usuario");
        caso.Cliente.Clave = clave;
        // These two cases drop the credentials so that the ban on unencrypted log-ins cannot be
        // what makes them fail. They are picked by their text, so renaming a case means changing
        // it here too.
        if (QLatin1String(caso.Nombre) == QLatin1String("puerto cerrado")
            || QLatin1String(caso.Nombre) == QLatin1String("servidor sin STARTTLS"))
            caso.Cliente.Usuario.clear(), caso.Cliente.Clave.clear();
        QString error;
        EXPECT_FALSE(caso.Cliente.Enviar(Mensaje(), error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(clave));
    }
    // A failed Enviar() must not have delivered anything either.
    EXPECT_TRUE(rechaza.Mensajes().isEmpty());
    EXPECT_TRUE(plano.Mensajes().isEmpty());
    EXPECT_TRUE(tls.Mensajes().isEmpty());
}

TEST_F(ClienteSMTPTest, UnaDireccionConSaltosNoEntraEnLasCabeceras)
{
    TMensajeCorreo m = Mensaje();
    // Copied as it stands, the line break would end the To header and begin a Bcc header of the
    // caller's making.
    m.Para = {QStringLiteral("a@b.test\r\nBcc: otro@x.test")};
    QByteArray datos;
    QString error;
    EXPECT_FALSE(TClienteSMTP::ComponerMensaje(m, datos, error));
    m.Para = {QStringLiteral("a@b.test")};
    m.Asunto = QStringLiteral("Hola\r\nBcc: otro@x.test");
    // A subject with line breaks is accepted, unlike such an address, but its second part must not
    // begin a header line.
    ASSERT_TRUE(TClienteSMTP::ComponerMensaje(m, datos, error));
    EXPECT_FALSE(datos.contains("\r\nBcc:"));
}

} // namespace
