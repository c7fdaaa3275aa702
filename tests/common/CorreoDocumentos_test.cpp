// Mailing a business document: the address reserved for the kind of
// document wins, the format of the recipient's language and kind gives the
// prefix, subject and body, the PDF goes renamed and is gone afterwards;
// without an address the SMTP road asks for one and the desktop's does not.
#include "common/services/TfGENEINIC.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/CorreoFixture.h"

#include <QJsonArray>

namespace {

// Sends documents described by the Name=Value text that Datos builds, and judges the result by
// what reaches the SMTP sink or the fake desktop program. SetUp stores the recipients and mail
// formats from which address, prefix, subject and body are worked out. The settings of the channel
// come from the company's record, so each test calls ConfiguracionEmpresa before it sends.
class CorreoDocumentosTest : public CorreoTest {
protected:
    void SetUp() override
    {
        CorreoTest::SetUp();
        if (IsSkipped())
            return;
        // Client 10 has two addresses: invoices go to the one in the EMailEnvioFactura line, other
        // documents to the general one. The line Otra=1 in front makes sure the key is found when
        // it is not the first.
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, DirecCorreoElectronico, PersonaContacto, Idioma, "
                           "Instrucciones) VALUES (10, 'Cliente Diez', 'general@cli.test', 'Marta', 'ES', ?)"),
            {QStringLiteral("Otra=1\r\nEMailEnvioFactura=facturas@cli.test\r\n")});
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (11, 'Sin Correo')"));
        // The instructions name the format P1 by its code for orders. No language is stored for
        // this person, and P1 is an English format, so it is the code that leads to it.
        Sql(QStringLiteral("INSERT INTO PERSONAL (CodigoOperario, Nombre, DirecCorreoElectronico, Instrucciones) "
                           "VALUES (3, 'Juan Pérez', 'juan@empresa.test', 'FormatoEMailPedido=P1')"));
        const QString f = QStringLiteral("INSERT INTO EMAILFMT (Codigo, Idioma, TipoDocumento, Modo, Formato, "
                                         "PrefijoDocumento, Asunto, Cuerpo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // The format expected for an offer to client 10, whose language is ES. With number 77 the
        // subject becomes "Oferta N.77 del 01/02/2026" and the file OFE_77.pdf.
        Sql(f,
            {"F1", "ES", "Oferta Cliente", "Normal", "Texto", "OFE", "Oferta N.$NumeroDocumento$ del $FechaDocumento$",
             "Estimada $PersonaContacto$: le enviamos la $TipoDocumento$ $NumeroDocumento$."});
        // Same language, kind and mode as F1, to make the choice ambiguous: F1 has to win, or the
        // prefix would be OTRA.
        Sql(f, {"F9", "ES", "Oferta Cliente", "Normal", "Texto", "OTRA", "", ""});
        // Its code sorts before F1, but it is meant for suppliers; the prefix PRV would give away
        // a choice that ignored the kind of recipient.
        Sql(f, {"F0", "ES", "Oferta Proveedor", "Normal", "Texto", "PRV", "", ""});
        // Prefix and subject are empty, so the standard ones are expected beside this body:
        // Pedido_8.pdf and "Nuestro Pedido N.8…" with "Hola Juan Pérez".
        Sql(f, {"P1", "EN", "Pedido Personal", "Normal", "Texto", "", "", "Hola $PersonaContacto$"});
    }
    // Builds the description of a document as CRLF-separated lines. Only Tipo is read as UTF-8;
    // the other char arguments are taken as Latin-1 and should stay plain ASCII. The date is
    // fixed, which is why 01/02/2026 appears in the expected subjects.
    QString Datos(const char* Destinatario, int Codigo, const char* Documento, const char* Tipo, const char* Numero,
                  const QString& Archivo)
    {
        return QStringLiteral("Modo=Normal\r\nDestinatario=") + QLatin1String(Destinatario)
               + QStringLiteral("\r\nCodigoDestinatario=") + QString::number(Codigo) + QStringLiteral("\r\nDocumento=")
               + QLatin1String(Documento) + QStringLiteral("\r\nTipoDocumento=") + QString::fromUtf8(Tipo)
               + QStringLiteral("\r\nNumeroDocumento=") + QLatin1String(Numero)
               + QStringLiteral("\r\nFechaDocumento=01/02/2026\r\nArchivoTemporal=") + Archivo;
    }
};

TEST_F(CorreoDocumentosTest, DireccionFormatoYAdjuntoDelDocumento)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    // The sink picks its own port, so the settings can only be written once it is running. It
    // speaks without encryption and asks for no login, which matches the level Ninguno and the
    // absence of a user.
    ConfiguracionEmpresa(QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=")
                         + QString::number(sumidero.Puerto())
                         + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=envios@empresa.test"));
    // The first two cases tell the reserved address from the general one and use the standard
    // texts; the third goes through F1 and the fourth through P1.
    const struct {
        const char* Destinatario;
        int Codigo;
        const char* Documento;
        const char* Tipo;
        const char* Numero;
        const char* Para;
        const char* Adjunto;
        const char* Asunto;
        const char* Cuerpo; // its start
    } casos[] = {
        {"Cliente", 10, "Factura", "Factura", "5", "facturas@cli.test", "Factura_5.pdf",
         "Nuestra Factura N.5 de Fecha 01/02/2026 (Empresa 1)",
         "Adjunto le remitimos Nuestro Documento de Factura N.5 de Fecha 01/02/2026\r\n\r\nAtentamente,"},
        {"Cliente", 10, "Pedido", "Pedido", "6", "general@cli.test", "Pedido_6.pdf",
         "Nuestro Pedido N.6 de Fecha 01/02/2026 (Empresa 1)", "Adjunto le remitimos"},
        {"Cliente", 10, "Oferta", "Oferta", "77", "general@cli.test", "OFE_77.pdf", "Oferta N.77 del 01/02/2026",
         "Estimada Marta: le enviamos la Oferta 77."},
        {"Personal", 3, "Pedido", "Pedido", "8", "juan@empresa.test", "Pedido_8.pdf",
         "Nuestro Pedido N.8 de Fecha 01/02/2026 (Empresa 1)", "Hola Juan Pérez"},
    };
    // One sink serves all cases and keeps its messages, so the count grows by one each time and
    // the newest is the last.
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Numero);
        // Each case needs a file of its own, since sending removes it.
        const QString temporal =
            Archivo(QStringLiteral("tmp") + QLatin1String(caso.Numero) + QStringLiteral(".pdf"), "%PDF-1.4 documento");
        QString error;
        ASSERT_TRUE(
            inic->EnviarEMail(Datos(caso.Destinatario, caso.Codigo, caso.Documento, caso.Tipo, caso.Numero, temporal),
                              error, QString(), QString()))
            << error.toStdString();
        const QList<QJsonObject> m = sumidero.Mensajes();
        ASSERT_EQ(m.size(), ++n);
        EXPECT_EQ(m.last()["to"].toString(), QLatin1String(caso.Para));
        EXPECT_EQ(m.last()["subject"].toString(), QString::fromUtf8(caso.Asunto));
        // Expected texts with accents are decoded as UTF-8; read as Latin-1, the é of Pérez would
        // become two characters.
        EXPECT_TRUE(m.last()["cuerpo"].toString().startsWith(QString::fromUtf8(caso.Cuerpo)))
            << m.last()["cuerpo"].toString().toStdString();
        const QJsonArray adj = m.last()["adjuntos"].toArray();
        ASSERT_EQ(adj.size(), 1);
        EXPECT_EQ(adj[0]["nombre"].toString(), QLatin1String(caso.Adjunto));
        EXPECT_EQ(QByteArray::fromBase64(adj[0]["datos"].toString().toLatin1()), QByteArray("%PDF-1.4 documento"));
        // Neither name may remain: not the temporary one handed in, nor the one the attachment was
        // given.
        EXPECT_FALSE(QFile::exists(temporal));
        EXPECT_FALSE(QFile::exists(carpeta.filePath(QLatin1String(caso.Adjunto))));
    }
}

TEST_F(CorreoDocumentosTest, SinDireccionSePideSoloParaSMTP)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    ConfiguracionEmpresa(QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=")
                         + QString::number(sumidero.Puerto())
                         + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=envios@empresa.test"));
    // Silent: nobody to ask, nothing sent, the error text untouched.
    QString error = QStringLiteral("sin tocar");
    const QString temporal = Archivo(QStringLiteral("t.pdf"), "pdf");
    // Client 11 has no address. The preset text tells an error left alone from one that was
    // cleared, which an empty string could not.
    EXPECT_FALSE(
        inic->EnviarEMail(Datos("Cliente", 11, "Factura", "Factura", "9", temporal), error, QString(), QString()));
    EXPECT_EQ(error, QStringLiteral("sin tocar"));
    EXPECT_TRUE(sumidero.Mensajes().isEmpty());

    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.GradoSilencioProceso.clear();
    // With the silence lifted the question can be shown, and this answer is given to it in place
    // of a user.
    mensajes.PresetAnswers({QStringLiteral("pedida@cli.test")});
    const QString otro = Archivo(QStringLiteral("u.pdf"), "pdf");
    ASSERT_TRUE(inic->EnviarEMail(Datos("Cliente", 11, "Factura", "Factura", "9", otro), QString(), QString()));
    ASSERT_EQ(mensajes.Shown.size(), 1);
    EXPECT_EQ(mensajes.Shown[0].Tipo, QStringLiteral("P"));
    EXPECT_EQ(mensajes.Shown[0].Texto, QStringLiteral("Introduzca la dirección de Correo Electrónico:"));
    // One message in all: this send arrived and the silent attempt before it left nothing.
    ASSERT_EQ(sumidero.Mensajes().size(), 1);
    EXPECT_EQ(sumidero.Mensajes()[0]["to"].toString(), QStringLiteral("pedida@cli.test"));

    // The desktop's mail program asks by itself: handed over without a
    // recipient, nobody asked here.
    mensajes.ClearShown();
    // Replaces the stored settings between two sends, so the next one must read them again to
    // change channel.
    ConfiguracionEmpresa(QStringLiteral("ClienteSMTP=Por Defecto"));
    const QString tercero = Archivo(QStringLiteral("v.pdf"), "pdf");
    ASSERT_TRUE(
        inic->EnviarEMail(Datos("Cliente", 11, "Factura", "Factura", "12", tercero), error, QString(), QString()))
        << error.toStdString();
    EXPECT_TRUE(mensajes.Shown.isEmpty());
    // Position 4 is the body, compared here with itself because only its start is fixed; the next
    // check looks at that. The list ends with the attachment, where a recipient would otherwise
    // follow.
    EXPECT_EQ(ArgumentosXdg(),
              QStringList({"--utf8", "--subject", "Nuestra Factura N.12 de Fecha 01/02/2026 (Empresa 1)", "--body",
                           ArgumentosXdg().value(4), "--attach", carpeta.filePath(QStringLiteral("Factura_12.pdf"))}));
    EXPECT_TRUE(ArgumentosXdg().value(4).startsWith(QStringLiteral("Adjunto le remitimos")));
    EXPECT_FALSE(QFile::exists(tercero));
}

} // namespace
