// The common sending routine of the common services: the SMTP channel
// against the loopback sink (recipients, blind copy, receipt, attachments,
// sender, the encrypted password never shown), and the desktop channels
// through a fake xdg-email on PATH (recipients by position, bulk refused,
// a failing or missing program told).
#include "common/services/CorreoElectronico.h"
#include "common/services/TfGENEINIC.h"
#include "data/SecretosCifrados.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/CorreoFixture.h"

#include <QDirIterator>
#include <QJsonArray>

namespace {

// These tests hand the settings text straight to the sending routine, so the mail settings stored
// for the company stay empty and only its legal name counts. CfgSmtp writes the text for an SMTP
// sink, whose received messages are then compared field by field. The desktop tests use short
// texts of their own and read back the arguments that the fake xdg-email recorded.
class CorreoElectronicoTest : public CorreoTest {
protected:
    // Settings for a given sink and security level, with the password encrypted. CifrarSecreto
    // needs the key that the base SetUp puts in the environment, so call this from a test body.
    // CuentaFromSMTP is left empty to make the routine find a sender elsewhere, and Extra has to
    // be one or more whole lines.
    QString CfgSmtp(const fwtest::TSumideroSMTP& s, const QString& Nivel, const QString& Extra = QString())
    {
        return QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nCodigoUsuarioSMTP=usuario\r\n"
                              "ClaveAccesoSMTP=")
               + CifrarSecreto(clave) + QStringLiteral("\r\nPuertoSSL=") + QString::number(s.Puerto())
               + QStringLiteral("\r\nNivelSeguridad=") + Nivel
               + QStringLiteral("\r\nCuentaSMTPCopiasDocumentos=copias@empresa.test\r\nCuentaFromSMTP=\r\n") + Extra;
    }
    // The plain password: the sink expects it at login, and the failure test searches for it
    // wherever it might have leaked.
    const QString clave = QStringLiteral("Cl4ve.SMTP");
};

TEST_F(CorreoElectronicoTest, PorSMTPLleganDestinatariosCopiasYAdjuntos)
{
    ConfiguracionEmpresa(QString(), QStringLiteral("Talleres Núñez y Asociados de la Ribera del Nervión S.A."));
    const QString a = Archivo(QStringLiteral("Factura 5.pdf"), "%PDF-1.4 uno");
    const QString b = Archivo(QStringLiteral("Anexo.txt"), "dos");
    // "TLS…" and "Auto" go through STARTTLS, "SSL…" through TLS from the start.
    const struct {
        const char* Modo;
        const char* Nivel;
        const char* Lectura;
    } casos[] = {{"starttls", "TLSv1.2", "SI"}, {"starttls", "Auto", "si"}, {"tls", "SSLv2.3", "SI"}};
    // A new sink for each level, so that exactly one message is expected every time.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nivel);
        fwtest::TSumideroSMTP sumidero(QLatin1String(caso.Modo), QStringLiteral("usuario"), clave);
        ASSERT_GT(sumidero.Puerto(), 0);
        QString error = QStringLiteral("anterior");
        // The recipient list has an empty entry and stray spaces, which must be dropped. The first
        // address becomes To and the other two Cc. The error text starts as "anterior" to show
        // that a successful send clears it.
        const bool enviado = inic->EnviarEMail(
            CfgSmtp(sumidero, QLatin1String(caso.Nivel),
                    QStringLiteral("SolicitarConfirmacionLectura=") + QLatin1String(caso.Lectura)),
            QStringLiteral("uno@cliente.test; dos@cliente.test;; tres@cliente.test "), QStringLiteral("Asunto ñ"),
            QStringLiteral("Texto\r\ncon dos líneas"), a + QStringLiteral("||") + b, error, QString(), QString());
        ASSERT_TRUE(enviado) << error.toStdString();
        EXPECT_EQ(error, QString());
        const QList<QJsonObject> m = sumidero.Mensajes();
        ASSERT_EQ(m.size(), 1);
        EXPECT_TRUE(m[0]["cifrado"].toBool());
        EXPECT_EQ(m[0]["to"].toString(), QStringLiteral("uno@cliente.test"));
        EXPECT_EQ(m[0]["cc"].toString(), QStringLiteral("dos@cliente.test, tres@cliente.test"));
        // The envelope carries four addresses, the copies account being the last, while the Bcc
        // header stays empty: the recipients cannot see that a copy was sent.
        EXPECT_EQ(m[0]["destinatarios_sobre"].toArray().toVariantList(),
                  QVariantList({"uno@cliente.test", "dos@cliente.test", "tres@cliente.test", "copias@empresa.test"}));
        EXPECT_EQ(m[0]["bcc"].toString(), QString());
        // The sender: the copies account when the user is no address; the
        // company's legal name, cut at 40 characters.
        EXPECT_EQ(m[0]["from"].toString(),
                  QStringLiteral("Talleres Núñez y Asociados de la Ribera <copias@empresa.test>"));
        // Only SI in capitals asks for a read receipt; the second case has si and must carry no
        // such header.
        EXPECT_EQ(m[0]["confirmacion_lectura"].toString(), QLatin1String(caso.Lectura) == QLatin1String("SI")
                                                               ? QStringLiteral("<copias@empresa.test>")
                                                               : QString());
        EXPECT_EQ(m[0]["subject"].toString(), QStringLiteral("Asunto ñ"));
        EXPECT_EQ(m[0]["cuerpo"].toString(), QStringLiteral("Texto\r\ncon dos líneas"));
        const QJsonArray adj = m[0]["adjuntos"].toArray();
        // Two files were named with || between them, but only the first is expected to arrive.
        ASSERT_EQ(adj.size(), 1);
        EXPECT_EQ(adj[0]["nombre"].toString(), QStringLiteral("Factura 5.pdf"));
        EXPECT_EQ(QByteArray::fromBase64(adj[0]["datos"].toString().toLatin1()), QByteArray("%PDF-1.4 uno"));
    }
}

TEST_F(CorreoElectronicoTest, UnEnvioFallidoEsFalsoConSuTextoYSinLaClave)
{
    ConfiguracionEmpresa(QString());
    // The sink named rechaza offers STARTTLS and knows the right login, so its case fails for the
    // refusal asked by the last argument. The plain one has no encryption to offer, which is what
    // the next two cases run into.
    fwtest::TSumideroSMTP rechaza(QStringLiteral("starttls"), QStringLiteral("usuario"), clave, true);
    fwtest::TSumideroSMTP plano(QStringLiteral("plain"));
    ASSERT_GT(rechaza.Puerto(), 0);
    ASSERT_GT(plano.Puerto(), 0);
    const QString destino = QStringLiteral("uno@cliente.test");
    // Each text fails for a different reason. The last one swaps the port number for a word, so
    // that no usable port can be read from it.
    const QStringList cfgs{CfgSmtp(rechaza, QStringLiteral("TLSv1.2")),
                           // Credentials never go unencrypted.
                           CfgSmtp(plano, QStringLiteral("Ninguno")),
                           // A TLS level needs STARTTLS from the server.
                           CfgSmtp(plano, QStringLiteral("TLSv1.0")),
                           CfgSmtp(plano, QStringLiteral("TLSv1.2"))
                               .replace(QStringLiteral("PuertoSSL=") + QString::number(plano.Puerto()),
                                        QStringLiteral("PuertoSSL=veinticinco"))};
    for (const QString& cfg : cfgs) {
        // Declared inside the loop, so that the text checked below can only come from this send.
        QString error;
        EXPECT_FALSE(inic->EnviarEMail(cfg, destino, QStringLiteral("A"), QStringLiteral("T"), QString(), error,
                                       QString(), QString()));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(clave));
    }
    EXPECT_TRUE(rechaza.Mensajes().isEmpty());
    EXPECT_TRUE(plano.Mensajes().isEmpty());
    // Nor in any message, incident or file of the working folder.
    EXPECT_FALSE(Mensajes().contains(clave));
    for (const auto& m : fw::ui::TMessageService::Instance().Shown)
        EXPECT_FALSE(m.Texto.contains(clave));
    // Reads the whole incident table back as one text and searches it for the password.
    EXPECT_FALSE(modulo
                     ->EjecutarSentenciaSQLParametros(QStringLiteral("SELECT * FROM INCAPLIC"),
                                                      QStringLiteral("DatabaseGeneral"), QStringLiteral("Silenciosa"),
                                                      {})
                     .contains(clave));
    // The working folder is walked with its subfolders, so the INI file and anything written
    // during the sends are included.
    QDirIterator archivos(carpeta.path(), QDir::Files, QDirIterator::Subdirectories);
    while (archivos.hasNext()) {
        QFile f(archivos.next());
        // A file that could not be opened would read as empty and pass the search unnoticed, hence
        // the ASSERT.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(clave.toUtf8())) << f.fileName().toStdString();
    }
    // An empty configuration or recipient: false without a word.
    QString error = QStringLiteral("x");
    // Here the text goes from x to empty: this call clears the error even though it fails, so
    // callers cannot take an empty text as proof of success.
    EXPECT_FALSE(inic->EnviarEMail(QStringLiteral("ClienteSMTP=Indy"), QString(), QStringLiteral("A"),
                                   QStringLiteral("T"), QString(), error, QString(), QString()));
    EXPECT_EQ(error, QString());
}

TEST_F(CorreoElectronicoTest, ElClienteDelEscritorioRecibeElMensaje)
{
    ConfiguracionEmpresa(QString());
    const QString a = Archivo(QStringLiteral("Pedido.pdf"), "pdf");
    const QString cfg = QStringLiteral("ClienteSMTP=Por Defecto\r\nCuentaSMTPCopiasDocumentos=copias@empresa.test");
    QString error;
    // The default program: To, CC by position, the copies account as BCC,
    // the middle dot a line break.
    ASSERT_TRUE(inic->EnviarEMail(cfg, QStringLiteral("uno@c.test; dos@c.test"), QStringLiteral("Asunto"),
                                  QStringLiteral("Línea 1·Línea 2"), a, error, QString(), QString()))
        << error.toStdString();
    // The first address goes last, without an option, and the second becomes --cc. ArgumentosXdg
    // splits at the NUL characters, so texts with spaces or line breaks come back as one argument.
    EXPECT_EQ(ArgumentosXdg(), QStringList({"--utf8", "--cc", "dos@c.test", "--bcc", "copias@empresa.test", "--subject",
                                            "Asunto", "--body", "Línea 1\r\nLínea 2", "--attach", a, "uno@c.test"}));
    // Without a copies account there is no blind copy.
    QFile::remove(salidaXdg);
    // The old output is removed first; otherwise a program that never ran would seem to have
    // received the previous arguments. With an empty text and no file, --body and --attach are
    // left out altogether.
    ASSERT_TRUE(inic->EnviarEMail(QStringLiteral("ClienteSMTP=Por Defecto"), QStringLiteral("uno@c.test"),
                                  QStringLiteral("S"), QString(), QString(), error, QString(), QString()));
    EXPECT_EQ(ArgumentosXdg(), QStringList({"--utf8", "--subject", "S", "uno@c.test"}));
    // Outlook's place, with nobody but the copies account: it is the blind copy.
    QFile::remove(salidaXdg);
    // An empty recipient is accepted here because the copies account remains. As over SMTP, what
    // follows || is not attached.
    ASSERT_TRUE(inic->EnviarEMail(QStringLiteral("ClienteSMTP=Outlook\r\nCuentaSMTPCopiasDocumentos=c@e.test"),
                                  QString(), QStringLiteral("S"), QString(), a + QStringLiteral("||x"), error,
                                  QString(), QString()));
    EXPECT_EQ(ArgumentosXdg(), QStringList({"--utf8", "--bcc", "c@e.test", "--subject", "S", "--attach", a}));

    // Bulk mail cannot wait on a user: refused, the program not started.
    QFile::remove(salidaXdg);
    // Both desktop channels are tried under the bulk setting; each must fail with a text of its
    // own.
    for (const QString& masivo :
         {QStringLiteral("ClienteSMTP(Masivo)=Outlook"), QStringLiteral("ClienteSMTP(Masivo)=Por Defecto")}) {
        EXPECT_FALSE(inic->EnviarEMail(masivo, QStringLiteral("uno@c.test"), QStringLiteral("S"), QString(), QString(),
                                       error, QString(), QString()));
        EXPECT_FALSE(error.isEmpty());
    }
    // The fake script creates this file as soon as it runs, whatever its exit code, so its absence
    // proves that it was not started.
    EXPECT_FALSE(QFile::exists(salidaXdg));

    // A failing program, a missing attachment, a missing program.
    qputenv("FW_XDG_CODIGO", "4");
    // The fake script exits with the number in FW_XDG_CODIGO, and that 4 has to reach the error
    // text.
    EXPECT_FALSE(inic->EnviarEMail(cfg, QStringLiteral("uno@c.test"), QStringLiteral("S"), QString(), a, error,
                                   QString(), QString()));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error en el envío (MAPI): 4"))) << error.toStdString();
    // Back to exit code 0, so that the next failure can only come from the missing attachment.
    qunsetenv("FW_XDG_CODIGO");
    EXPECT_FALSE(inic->EnviarEMail(cfg, QStringLiteral("uno@c.test"), QStringLiteral("S"), QString(),
                                   carpeta.filePath(QStringLiteral("no-existe.pdf")), error, QString(), QString()));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error en el envío (MAPI): 11"))) << error.toStdString();
    // The whole PATH is replaced, so that neither the fake program nor one installed on the
    // machine can be found. The base TearDown puts the old value back; until then no further send
    // of this test could find the program, so keep this case last.
    qputenv("PATH", "/nonexistent");
    EXPECT_FALSE(inic->EnviarEMail(cfg, QStringLiteral("uno@c.test"), QStringLiteral("S"), QString(), QString(), error,
                                   QString(), QString()));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error en el envío (MAPI): -1"))) << error.toStdString();
}

} // namespace
