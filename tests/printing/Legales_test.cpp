// What the invoicing rules ask of printed invoices: Verifactu legends on
// the first page, provisional invoices, the TicketBAI block, the watermark.
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/printing/ImpresoFixture.h"

#include <gtest/gtest.h>

namespace {

// 20 lines per page; a frame from 45 to 250 mm.
const QString kFacturaLegal = "[SISTEMA]\r\n"
                              "AlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=150\r\n%1"
                              "[CABECERA]\r\n"
                              "Rect=5;45;205;250\r\n"
                              "Text=10;10;0;VERI*FACTU\r\n"
                              "Text=10;20;0;FACTURA\r\n"
                              "Text=10;30;0;Factura rectificativa\r\n"
                              "//Formato del Cuerpo\r\n"
                              "Text=120;10;0;Cabecera\r\n"
                              "[LINEAS]\r\n"
                              "Camp=10;0;80;Descripcion\r\n"
                              "[PIE]\r\n"
                              "Text=10;255;0;Pie\r\n";

} // namespace

class LegalesImpresoTest : public ImpresoTest {
protected:
    // Builds a fresh form holding document 1 and the given number of lines; with 0 the document
    // has no lines at all. The two TicketBAI fields carry the identifier and the code's text that
    // the block tests look for in the output.
    void Factura(int Lineas)
    {
        Formulario({"IdTicketBAI/ftString/100/", "QRTicketBAI/ftString/200/"}, {"Descripcion/ftString/40/"});
        QList<QVariantMap> lineas;
        for (int l = 1; l <= Lineas; ++l)
            lineas.append({{"Descripcion", QString("Linea%1").arg(l)}});
        Documento({{"Numero", 1},
                   {"IdTicketBAI", "TBAI-B12345678-141226-ABC-123"},
                   {"QRTicketBAI", "https://batuz.eus/QRTBAI/?id=TBAI-B12345678-141226-ABC-123&s=F&nf=1&i=12.10"}},
                  lineas);
    }
};

TEST_F(LegalesImpresoTest, VerifactuLegendsPrintOnTheFirstPageOnly)
{
    Plantilla("FACT", kFacturaLegal.arg(""));
    // Lines take 5 mm each between 50 and 150, so 20 fill the first page and the other 10 need a
    // second one.
    Factura(30);
    const QString pdf = Imprimir("FACT");
    ASSERT_EQ(Paginas(pdf), 2);
    EXPECT_TRUE(Texto(pdf, 1).contains("VERI*FACTU"));
    EXPECT_FALSE(Texto(pdf, 2).contains("VERI*FACTU"));
    // Cabecera stands after the marker in the same section. Finding it proves that the header is
    // repeated on page 2 and that just the part before the marker is left out.
    EXPECT_TRUE(Texto(pdf, 2).contains("Cabecera"));
}

TEST_F(LegalesImpresoTest, AProvisionalInvoiceDoesNotCallItselfAnInvoice)
{
    Plantilla("FACT", kFacturaLegal.arg(""));
    struct Caso {
        QString Organismo, Marca;
        bool Factura;
    };
    // The word is dropped in the first case alone. The second changes just the watermark and the
    // third just the tax authority, so it takes both conditions together.
    const Caso casos[] = {{"VRQ", "PROVISIONAL", false}, {"VRQ", "COPIA", true}, {"AEAT", "PROVISIONAL", true}};
    for (const Caso& c : casos) {
        Organismo(c.Organismo);
        Factura(1);
        // The options are shared state and Imprimir sets just the template code in them, so this
        // mark reaches the print and has to be set again for each case.
        OpcionesImpreso().MarcaAguaImpreso = c.Marca;
        const QString t = Texto(Imprimir("FACT"), 1);
        // The match is case-sensitive, so "Factura rectificativa", which must stay in all three
        // cases, does not count as FACTURA.
        EXPECT_EQ(t.contains(QRegularExpression("\\bFACTURA\\b")), c.Factura) << c.Organismo.toStdString();
        EXPECT_TRUE(t.contains("Factura rectificativa"));
        EXPECT_TRUE(t.contains(c.Marca));
        form.reset();
    }
}

TEST_F(LegalesImpresoTest, TheWatermarkCrossesTheBodyUnderTheItemsAfterTheMarker)
{
    Plantilla("FACT", "[SISTEMA]\r\nInicioLineas=100\r\nFinLineas=250\r\n[CABECERA]\r\nFont=Courier New;9\r\n"
                      "//Formato del Cuerpo\r\nText=10;10;0;Despues\r\n");
    Formulario({}, {"Descripcion/ftString/40/"});
    Documento({{"Numero", 1}});
    OpcionesImpreso().MarcaAguaImpreso = "COPIA";
    const QString pdf = Imprimir("FACT");
    const QByteArray bytes = Bytes(pdf);
    // Arial 40 bold silver, then the header's own font again.
    const qsizetype marca = bytes.indexOf("COPIA) Tj");
    // The searches below start from this position; with -1 they would no longer be tied to the
    // watermark.
    ASSERT_GT(marca, 0);
    // Both searches go backwards from the word. They agree only if the nearest text block before
    // it is the one setting size 40 and grey 0.753, that is 192/255.
    EXPECT_EQ(bytes.lastIndexOf("BT /F2 40.000 Tf 0.753 0.753 0.753 rg", marca), bytes.lastIndexOf("BT", marca));
    EXPECT_GT(bytes.indexOf("BT /F5 9.000 Tf 0.000 0.000 0.000 rg", marca), marca);
    const QPointF p = Posicion(pdf, 1, "COPIA");
    // The body runs from 100 to 250 mm, so its middle is (100 + 250) / 2 = 175.
    EXPECT_NEAR(p.y(), 175, 3);
    EXPECT_GT(p.x(), 80);
    EXPECT_LT(p.x(), 100);
}

TEST_F(LegalesImpresoTest, AFullLastPageForcesTheTicketBaiBlockOntoAPageOfItsOwn)
{
    Parametros({{"ResolucionImpresosPDF", 300}});
    Plantilla("TBAI", kFacturaLegal.arg("Directiva=TicketBAI\r\n"));
    Organismo("Araba");
    // Exactly 20 lines of 5 mm use up the 100 mm of the body, which leaves the first page full.
    Factura(20);
    const QString pdf = Imprimir("TBAI");
    ASSERT_EQ(Paginas(pdf), 2);
    EXPECT_FALSE(Texto(pdf, 1).contains("TBAI-B12345678"));
    const QString t2 = Texto(pdf, 2);
    EXPECT_TRUE(t2.contains("Página forzada por normativa TicketBAI"));
    EXPECT_TRUE(t2.contains("TBAI-B12345678-141226-ABC-123"));
    // The footer moves 40 mm up; the identifier and the code sit under it.
    EXPECT_NEAR(Posicion(pdf, 2, "Pie").y(), 216, 2);
    EXPECT_NEAR(Posicion(pdf, 2, "TBAI-B12345678-141226-ABC-123").y(), 216, 3);
    const QString png = Archivo("tbai");
    // Draws page 2 alone as an image so that the code can be read back. With -singlefile the tool
    // adds no page number to the name, hence the plain ".png" below.
    Ejecutar("pdftoppm", {"-r", "300", "-png", "-singlefile", "-f", "2", "-l", "2", pdf, png});
    const QList<fw::test::TCodigoLeido> leidos = fw::test::LeerCodigosZbar(png + ".png");
    ASSERT_EQ(leidos.size(), 1);
    EXPECT_EQ(leidos.first().Datos, "https://batuz.eus/QRTBAI/?id=TBAI-B12345678-141226-ABC-123&s=F&nf=1&i=12.10");
}

TEST_F(LegalesImpresoTest, WithoutALineHeightTheTicketBaiBlockGetsAPageOfItsOwn)
{
    Plantilla("TBAI", "[SISTEMA]\r\nDirectiva=TicketBAI\r\n[CABECERA]\r\nText=10;10;0;Cabecera\r\n"
                      "[PIE]\r\nText=10;200;0;Pie\r\n");
    Organismo("Araba");
    // No lines and no line height: the second page can come from the block alone.
    Factura(0);
    const QString pdf = Imprimir("TBAI");
    ASSERT_EQ(Paginas(pdf), 2);
    EXPECT_TRUE(Texto(pdf, 2).contains("TBAI-B12345678-141226-ABC-123"));
    EXPECT_TRUE(Texto(pdf, 2).contains("Pie"));
}
