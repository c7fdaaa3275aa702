// Barcodes, DataMatrix and QR codes of a template, written to a PDF and
// read back from its pages rendered at 300 dpi by the real decoders.
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/printing/ImpresoFixture.h"

#include <gtest/gtest.h>

class CodigosImpresoTest : public ImpresoTest {
protected:
    // The page rendered at 300 dpi as a PNG file.
    QString Renderizar(const QString& Pdf, int Pagina)
    {
        const QString base = Archivo(QString("pagina%1").arg(Pagina));
        Ejecutar("pdftoppm", {"-r", "300", "-png", "-singlefile", "-f", QString::number(Pagina), "-l",
                              QString::number(Pagina), Pdf, base});
        return base + ".png";
    }
};

TEST_F(CodigosImpresoTest, EveryCodeOfATemplateReadsBackFromThePdf)
{
    Parametros({{"ResolucionImpresosPDF", 300}});
    // One detail line per page: two lines give a document of two pages.
    Plantilla("COD", "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=270\r\nFinLineas=275\r\n"
                     "[CABECERA]\r\n"
                     "CBar=10;10;80;30;4006381333931;EAN13\r\n"
                     "CBar=110;10;160;30;9638507;EAN8\r\n"
                     "CBar=10;40;80;60;03600029145;UPCA\r\n"
                     "CBar=100;40;200;55;FORNWIX-39;Code39\r\n"
                     "CBar=10;70;100;85;Camp:Pedido;Code128;0,25\r\n"
                     "CBar=110;70;200;85;Conc:\"01\"+Gtin;EAN128;0,25\r\n"
                     "CBar=10;100;90;115;12345;Interleaved2OF5\r\n"
                     "CBar=150;100;175;180;5901234123457;EAN13;1;Girar+90\r\n"
                     "DMtx=10;130;40;160;\"DMTX-\"+Pedido\r\n"
                     "QRCd=60;130;100;170;QRVRQ\r\n"
                     "QRCd=110;200;140;230;Nada\r\n"
                     "[LINEAS]\r\nCamp=10;0;0;Descripcion\r\n");
    Formulario({"Pedido/ftString/40/", "Gtin/ftString/20/", "QRVRQ/ftString/200/", "Nada/ftString/10/"},
               {"Descripcion/ftString/40/"});
    const QString url = "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678&num=F1&importe=12.10";
    Documento(
        {{"Numero", 1}, {"Pedido", "Orden 1234/26"}, {"Gtin", "01234567890128"}, {"QRVRQ", url}, {"Nada", "NULL"}},
        {{{"Descripcion", "Uno"}}, {{"Descripcion", "Dos"}}});
    const QString pdf = Imprimir("COD");
    ASSERT_EQ(Paginas(pdf), 2);
    // What the codes read back depends on the drawing alone, never on the
    // engine the document came from, and rendering and decoding the pages
    // is the costliest part of the suite: done on one engine.
    if (fwtest::UsingPostgres())
        return;

    const QString pagina1 = Renderizar(pdf, 1);
    QMap<QString, QStringList> leidos;
    for (const fw::test::TCodigoLeido& c : fw::test::LeerCodigosZbar(pagina1))
        leidos[c.Tipo].append(c.Datos);
    struct Caso {
        QString Tipo, Datos;
    };
    const Caso casos[] = {{"EAN-13", "4006381333931"},
                          {"EAN-8", "96385074"},
                          {"EAN-13", "0036000291452"},
                          {"CODE-39", "FORNWIX-39"},
                          {"CODE-128", "Orden 1234/26"},
                          {"CODE-128", "0101234567890128"},
                          {"I2/5", "012345"},
                          {"QR-Code", url},
                          {"EAN-13", "5901234123457"}};
    for (const Caso& c : casos)
        EXPECT_TRUE(leidos.value(c.Tipo).contains(c.Datos)) << c.Tipo.toStdString() << " " << c.Datos.toStdString();
    // "NULL" draws no QR code.
    EXPECT_EQ(leidos.value("QR-Code").size(), 1);
    EXPECT_EQ(fw::test::LeerDataMatrix(pagina1), QStringList({"DMTX-Orden 1234/26"}));
    // The QR's format bits say level M.
    const QImage imagen(pagina1);
    const double px = 300 / 25.4;
    EXPECT_EQ(fw::test::NivelCorreccionQR(imagen, QRectF(60 * px, 130 * px, 40 * px, 40 * px)), 'M');

    // The invoice-verification code belongs on the first page only.
    bool qr2 = false;
    for (const fw::test::TCodigoLeido& c : fw::test::LeerCodigosZbar(Renderizar(pdf, 2)))
        qr2 = qr2 || c.Tipo == "QR-Code";
    EXPECT_FALSE(qr2);
}

TEST_F(CodigosImpresoTest, ACodeItsSymbologyCannotCarryIsToldAndLeavesItsBoxBlank)
{
    Parametros({{"ResolucionImpresosPDF", 300}});
    // Each refused code stands alone in its box; the good ones beside them
    // still print. The same refused code on two pages is told once.
    struct Caso {
        QString Item;
        QString Mensaje;
        QRectF Caja; // millimetres
    };
    const QList<Caso> casos = {
        {"CBar=10;10;100;25;abc-0012;Code39",
         "¡No se puede imprimir el código de barras Code39 \"abc-0012\"! El carácter \"a\" no se puede "
         "representar en esta simbología.",
         {10, 10, 90, 15}},
        {"CBar=10;40;100;55;Camp:Nombre;Code128;0,25",
         "¡No se puede imprimir el código de barras Code128 \"Año\"! El carácter \"ñ\" no se puede representar "
         "en esta simbología.",
         {10, 40, 90, 15}},
        {"CBar=10;70;80;90;4006381333932;EAN13",
         "¡No se puede imprimir el código de barras EAN13 \"4006381333932\"! El dígito de control no es correcto.",
         {10, 70, 70, 20}},
        {"CBar=10;100;80;120;123456789;UPCA",
         "¡No se puede imprimir el código de barras UPCA \"123456789\"! El número de caracteres no es válido "
         "para esta simbología.",
         {10, 100, 70, 20}},
        {"CBar=10;130;100;145;12-34;Interleaved2OF5",
         "¡No se puede imprimir el código de barras Interleaved2OF5 \"12-34\"! El carácter \"-\" no se puede "
         "representar en esta simbología.",
         {10, 130, 90, 15}},
        {"QRCd=10;160;50;200;Largo",
         "¡No se puede imprimir el código QR \"" + QString(60, u'Q')
             + "...\"! El texto es demasiado largo para "
               "este código.",
         {10, 160, 40, 40}},
        {"DMtx=60;160;100;200;Largo",
         "¡No se puede imprimir el código DataMatrix \"" + QString(60, u'Q')
             + "...\"! El texto es demasiado "
               "largo para este código.",
         {60, 160, 40, 40}},
    };
    QString cabecera;
    for (const Caso& c : casos)
        cabecera += c.Item + "\r\n";
    Plantilla("MAL", "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=270\r\nFinLineas=275\r\n[CABECERA]\r\n" + cabecera
                         + "CBar=110;10;200;25;ABC-0012;Code39\r\n"
                           "CBar=110;40;200;55;Ano 2026;Code128;0,25\r\n"
                           "[LINEAS]\r\nCamp=10;0;0;Descripcion\r\n");
    Formulario({"Nombre/ftString/40/", "Largo/ftMemo/0/"}, {"Descripcion/ftString/40/"});
    Documento({{"Numero", 1}, {"Nombre", "Año"}, {"Largo", QString(3000, u'Q')}},
              {{{"Descripcion", "Uno"}}, {{"Descripcion", "Dos"}}});
    const QString pdf = Imprimir("MAL");
    ASSERT_EQ(Paginas(pdf), 2);

    const QString mensajes = Mensajes();
    for (const Caso& c : casos)
        EXPECT_EQ(mensajes.count(c.Mensaje), 1) << c.Mensaje.toStdString() << "\n" << mensajes.toStdString();

    const QString pagina1 = Renderizar(pdf, 1);
    QStringList leidos;
    for (const fw::test::TCodigoLeido& c : fw::test::LeerCodigosZbar(pagina1))
        leidos << c.Tipo + ":" + c.Datos;
    leidos.sort();
    EXPECT_EQ(leidos, (QStringList{"CODE-128:Ano 2026", "CODE-39:ABC-0012"}));
    // No symbol stands where a refused code would have gone.
    const QImage imagen(pagina1);
    const double px = 300 / 25.4;
    for (const Caso& c : casos) {
        const QRect caja(int(c.Caja.x() * px), int(c.Caja.y() * px), int(c.Caja.width() * px),
                         int(c.Caja.height() * px));
        int oscuros = 0;
        for (int y = caja.top(); y <= caja.bottom(); ++y)
            for (int x = caja.left(); x <= caja.right(); ++x)
                oscuros += qGray(imagen.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_EQ(oscuros, 0) << c.Item.toStdString();
    }
}
