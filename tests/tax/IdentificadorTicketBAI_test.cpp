// The TicketBAI identifier and QR address of an invoice: the CRC-8 check,
// the identifier's parts (the tax id padded or cut to nine, the date read
// as a date, the start of the signature), the address of the territory's
// QR service with the total the stored document wrote, and the reserved
// characters of the identifier percent-encoded.
#include "tests/tax/TicketBAIFixture.h"

namespace identificadorTicketBAITest {

TEST(CRC8TicketBAI, TheCheckOfThePublishedExamples)
{
    EXPECT_EQ(TMDTicketBAI::CRC8TicketBAI("123456789"), "244");
    EXPECT_EQ(TMDTicketBAI::CRC8TicketBAI("TBAI-00000006Y-251019-btFpwP8dcLGAF-"), "237");
    EXPECT_EQ(TMDTicketBAI::CRC8TicketBAI("https://batuz.eus/QRTBAI/?id=TBAI-00000006Y-251019-btFpwP8dcLGAF-237&s=T"
                                          "&nf=27174&i=4.70"),
              "007");
    EXPECT_EQ(TMDTicketBAI::CodificarURL("a+b/c=d%e!f[g]h"), "a%2Bb%2Fc%3Dd%25e%21f%5Bg%5Dh");
    EXPECT_EQ(TMDTicketBAI::CodificarURL("TBAI-12345678Z-010126-abc-001"), "TBAI-12345678Z-010126-abc-001");
}

TEST_F(TicketBAITest, TheIdentifierAndTheQRAddressOfAStoredInvoice)
{
    Organismo(QStringLiteral("Bizkaia-240"));
    ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneBATUZ"), "SI");
    Paragene(QStringLiteral("CIF = '00000006Y'"));
    Factura(500001, F(2019, 10, 25), {{"FirmaFactura", "btFpwP8dcLGAFwJq0aJ+/zZ9bTxNgh2P"}, {"TotalFactura", 4.7}});
    Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto, Objeto) VALUES ('FACTURA', '500001', "
        "'TBAI', 'XML', ?)",
        {QByteArray("<T:TicketBai xmlns:T=\"urn:ticketbai:emision\"><Factura><DatosFactura><ImporteTotalFactura>4.70"
                    "</ImporteTotalFactura></DatosFactura></Factura></T:TicketBai>")});
    QString id, qr;
    ASSERT_TRUE(TMDTicketBAI::GetIdentificadorTBAI(500001, id, qr));
    EXPECT_EQ(id, "TBAI-00000006Y-251019-btFpwP8dcLGAF-237");
    EXPECT_EQ(id.size(), 39);
    const QString direccion = "https://batuz.eus/QRTBAI/?id=" + id + "&s=5&nf=00001&i=4.70";
    EXPECT_EQ(qr, direccion + "&cr=" + TMDTicketBAI::CRC8TicketBAI(direccion));

    // A signature beginning with "+" and "/": kept in the identifier,
    // encoded in the address; an eight-character tax id is padded.
    Paragene(QStringLiteral("CIF = '0000006Y'"));
    Sql("UPDATE FACTURA SET FirmaFactura = '+/FpwP8dcLGAFwJq0aJ' WHERE NumeroFactura = 500001");
    ASSERT_TRUE(TMDTicketBAI::GetIdentificadorTBAI(500001, id, qr));
    EXPECT_TRUE(id.startsWith("TBAI- 0000006Y-251019-+/FpwP8dcLGAF-")) << id.toStdString();
    EXPECT_TRUE(qr.contains("-%2B%2FFpwP8dcLGAF-")) << qr.toStdString();

    // Issued by another party: its auxiliary number, no series. Another
    // territory, its own service; none of the three, no host.
    Sql("UPDATE FACTURA SET EsFacturaTerceros = 'SI', NumeroFacturaAuxiliar = 'F-77' WHERE NumeroFactura = 500001");
    Organismo(QStringLiteral("Gipuzkoa"));
    ASSERT_TRUE(TMDTicketBAI::GetIdentificadorTBAI(500001, id, qr));
    EXPECT_TRUE(qr.startsWith("https://tbai.egoitza.gipuzkoa.eus/qr/?id=")) << qr.toStdString();
    EXPECT_TRUE(qr.contains("&s=&nf=F-77&i=4.70&cr=")) << qr.toStdString();
    Organismo(QStringLiteral("Araba"));
    ASSERT_TRUE(TMDTicketBAI::GetIdentificadorTBAI(500001, id, qr));
    EXPECT_TRUE(qr.startsWith("https://ticketbai.araba.eus/TBAI/QRTBAI/?id=")) << qr.toStdString();
    Configuracion(QStringLiteral("Modo=Pruebas"));
    ASSERT_TRUE(TMDTicketBAI::GetIdentificadorTBAI(500001, id, qr));
    EXPECT_TRUE(qr.startsWith("https://pruebas-ticketbai.araba.eus/TBAI/QRTBAI/?id=")) << qr.toStdString();

    // Without signature, or number 0: nothing.
    Sql("UPDATE FACTURA SET FirmaFactura = '' WHERE NumeroFactura = 500001");
    EXPECT_FALSE(TMDTicketBAI::GetIdentificadorTBAI(500001, id, qr));
    EXPECT_TRUE(id.isEmpty() && qr.isEmpty());
    EXPECT_FALSE(TMDTicketBAI::GetIdentificadorTBAI(0, id, qr));
}

} // namespace identificadorTicketBAITest
