// An invoice signed by the module, as invoicing makes it, sent to the
// TicketBAI service (a loopback server) and then cancelled: the document
// sent is the stored one, and the cancellation is made from it, signed and
// valid.
#include "tests/fixtures/ServidorHTTPPrueba.h"
#include "tests/tax/TicketBAIFixture.h"

#include "helpers/Textos.h"
#include "tax/ticketbai/EnvioTicketBAI.h"

namespace envioTicketBAIFirmadoTest {

// The settings are saved only after Generar() has made and stored the document, because the
// server's address is part of them. One server answers both sendings with state 00, and its list
// of requests grows from one to two.
TEST_F(TicketBAITest, ASignedInvoiceIsSentAndThenCancelledWithItsOwnCancellation)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    FacturaTicketBAI(500001, F(2026, 6, 2));
    ASSERT_EQ(Generar(500001), "");
    fwtest::TServidorHTTPPrueba servidor([](const fwtest::TPeticionHTTPPrueba&) {
        fwtest::TRespuestaHTTPPrueba r;
        r.Tipo = "application/xml";
        r.Cuerpo = "<T:TicketBaiResponse xmlns:T=\"urn:ticketbai:emision\"><Salida><Estado>00</Estado>"
                   "<Descripcion>Recibido</Descripcion></Salida></T:TicketBaiResponse>";
        return r;
    });
    const QString hash = QString::fromLatin1(QByteArray(32, '\x5a').toBase64());
    // The marker %2 appears twice, so the same base address serves for /alta and /anulacion, and
    // the path tells which of the two was used.
    ASSERT_TRUE(TMDFacturacion::GuardarConfiguracion(
        QStringLiteral("CfgOrganismoTributario"),
        QStringLiteral("[TBAI]\r\nModo=Real\r\nURLPoliticaFirma=https://politica.example/tbai.pdf\r\nHashPoliticaFirma=%1"
                       "\r\nVersion=1.2\r\nURLAlta=%2/alta\r\nURLAnulacion=%2/anulacion\r\n")
            .arg(hash, servidor.Base())));

    QString r;
    EnvioTicketBAI::EnviarTicketBAI(500001, QStringLiteral("Enviar"), r);
    EXPECT_EQ(r, QStringLiteral("Recibido"));
    EXPECT_EQ(Campo(500001, "SituacionTBAI"), QStringLiteral("Enviado-Correcto"));
    ASSERT_EQ(servidor.Peticiones().size(), 1);
    EXPECT_EQ(QString::fromUtf8(servidor.Peticiones()[0].Cuerpo), Almacenado(500001));

    EnvioTicketBAI::EnviarTicketBAI(500001, QStringLiteral("Anular"), r);
    // The variable still holds the first answer, and the second replaces it without adding to it.
    EXPECT_EQ(r, QStringLiteral("Recibido"));
    EXPECT_EQ(Campo(500001, "SituacionTBAI"), QStringLiteral("Anulado-Correcto"));
    ASSERT_EQ(servidor.Peticiones().size(), 2);
    const QString anulacion = QString::fromUtf8(servidor.Peticiones()[1].Cuerpo);
    EXPECT_EQ(servidor.Peticiones()[1].Ruta, "/anulacion");
    // The cancellation is stored under its own key, which leaves the invoice's document in place
    // to be read below.
    EXPECT_EQ(anulacion, Almacenado(500001, QStringLiteral("TBAIAnulada")));
    // The cancellation names the invoice as its document does.
    QString numero;
    TextoEntre(Almacenado(500001), QStringLiteral("<NumFactura>"), QStringLiteral("</NumFactura>"), numero);
    // With an empty number the next check would only look for an empty element, so the test stops
    // here.
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_TRUE(anulacion.contains(QStringLiteral("<NumFactura>") + numero + QStringLiteral("</NumFactura>")));
    EXPECT_TRUE(anulacion.contains(QStringLiteral("AnulaTicketBai")));
    EXPECT_TRUE(anulacion.contains(QStringLiteral("SignatureValue")));
}

} // namespace envioTicketBAIFirmadoTest
