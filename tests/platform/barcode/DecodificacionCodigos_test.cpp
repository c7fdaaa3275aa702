// Codes drawn as the print engine draws them on a 300 dpi page, read back by
// zbarimg and dmtxread.
#include "platform/barcode/CodigoBarrasGirado.h"
#include "platform/barcode/CodigosBidimensionales.h"
#include "platform/barcode/TPrintBarcode.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/fixtures/QtPrint.h"
#include "tests/platform/barcode/ImagenesPrueba.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qrencode.h>

using namespace fw::barcode;
using namespace fw::test;

namespace decodificacionCodigosTest {

// Draws linear codes, Data Matrix and QR symbols on white pages in memory, saves them as PNG and
// has separate decoders read them, so a symbol passes when a reader gets its data back. For bars,
// Preparar loads the component, DrawBarCode paints the page and Leer returns what was found. The
// painters live in inner blocks because painting must end before the picture is saved or copied.
// This resolution must agree with the default of Pagina, also 300, since the pages are made
// without naming one.
constexpr int Ppi = 300;

// The component set as a template's barcode item sets it.
void Preparar(TPrintBarcode& Barcode, const QString& Tipo, const QString& Datos, double Escala, const QRect& Caja)
{
    bool EsUPCA = false;
    const TBarCodeType TipoBarras = BarCodeTypeDeTipo(Tipo, &EsUPCA);
    // Without automatic position the box is taken in device pixels, not scaled from screen pixels.
    Barcode.SetAutoPosition(false);
    Barcode.SetAutoSizing(EsUPCA);
    // A UPC-A code is an EAN-13 that begins with "0": "03600029145" becomes "003600029145", and
    // the check digit 2 completes "0036000291452".
    Barcode.SetText(EsUPCA ? QLatin1Char('0') + Datos : Datos);
    Barcode.SetBarCodeType(TipoBarras);
    // Set after the type, because the limits depend on it: 0.25 is allowed for Code 128, while
    // EAN-13 raises anything lower to 0.8.
    Barcode.SetMagnification(Escala);
    Barcode.SetLeft(Caja.left());
    Barcode.SetTop(Caja.top());
    Barcode.SetWidth(Caja.width());
    Barcode.SetHeight(Caja.height());
    // Pixels per millimetre, about 11.81 at 300 dpi. They move the printed digits of a 13-digit
    // text beginning with "0", not the bars.
    Barcode.DensidadX = Ppi / 25.4;
    Barcode.DensidadY = Ppi / 25.4;
}

class DecodificacionCodigos : public ::testing::Test {
protected:
    // Made anew for each test and deleted with its files when the fixture is destroyed.
    QTemporaryDir Carpeta;

    // The decoder takes a file path, hence the detour through a PNG. A failed save is reported,
    // but the reading is still tried.
    QList<TCodigoLeido> Leer(const QImage& Imagen, const QString& Nombre)
    {
        const QString Ruta = fw::test::GuardarPng(Imagen, Carpeta.path(), Nombre);
        EXPECT_FALSE(Ruta.isEmpty());
        return fw::test::LeerCodigosZbar(Ruta);
    }
};

} // namespace decodificacionCodigosTest

using namespace decodificacionCodigosTest;

TEST_F(DecodificacionCodigos, CadaTipoDeBarrasSeLeeConSusDatos)
{
    struct TCaso {
        QString Tipo;
        QString Datos;
        double Escala;
        QRect Caja;
        QString TipoLeido;
        QString DatosLeidos;
    };
    // Datos is what is given and DatosLeidos what the reader must return. They differ where the
    // symbology completes the text: "400638133393" gains its check digit 1, and "12345" becomes
    // "012345" because Interleaved 2 of 5 encodes digits in pairs.
    const QList<TCaso> Casos = {
        {"EAN13", "400638133393", 1, {100, 100, 452, 300}, "EAN-13", "4006381333931"},
        {"EAN13", "4006381333931", 1, {100, 100, 452, 300}, "EAN-13", "4006381333931"},
        {"EAN8", "9638507", 1, {100, 100, 324, 300}, "EAN-8", "96385074"},
        {"EAN8", "5512345", 1, {100, 100, 324, 300}, "EAN-8", "55123457"},
        {"EAN8", "55123457", 1, {100, 100, 324, 300}, "EAN-8", "55123457"},
        {"UPCA", "03600029145", 1, {100, 100, 452, 300}, "EAN-13", "0036000291452"},
        {"UPCA", "036000291452", 1, {100, 100, 452, 300}, "EAN-13", "0036000291452"},
        {"Code39", "FORNWIX-39", 1, {100, 100, 1200, 200}, "CODE-39", "FORNWIX-39"},
        {"Code128", "Orden 1234/26", 0.25, {100, 100, 1200, 200}, "CODE-128", "Orden 1234/26"},
        {"EAN128", "0101234567890128", 0.25, {100, 100, 1200, 300}, "CODE-128", "0101234567890128"},
        {"Interleaved2OF5", "12345", 1, {100, 100, 900, 200}, "I2/5", "012345"},
        {"Interleaved2OF5", "0123456789", 1, {100, 100, 1200, 200}, "I2/5", "0123456789"},
        {"Code39",
         "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ-.$/+%",
         1,
         {100, 100, 2800, 200},
         "CODE-39",
         "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ-.$/+%"},
        {"Code128", "ORDEN\t42\tab", 0.25, {100, 100, 1200, 200}, "CODE-128", "ORDEN\t42\tab"},
        {"Code128", "abc-XYZ 0987654321 ~{}|", 0.25, {100, 100, 1200, 200}, "CODE-128", "abc-XYZ 0987654321 ~{}|"},
    };
    // Every first digit of an EAN-13 with its own parity pattern.
    QList<TCaso> Todos = Casos;
    for (char Primero = '0'; Primero <= '9'; ++Primero) {
        const QString Texto = QLatin1Char(Primero) + QStringLiteral("12345678901");
        int Suma = 0;
        // Weights 1 and 3 alternate from the left. For "012345678901" the sum is 20 + 3 × 26 = 98,
        // so the check digit is 2. For "212345678901" it is 100, and the outer remainder turns 10
        // into 0.
        for (int i = 0; i < 12; ++i)
            Suma += (Texto[i].unicode() - '0') * (i % 2 == 0 ? 1 : 3);
        Todos.append(
            {"EAN13", Texto, 1, {100, 100, 452, 300}, "EAN-13", Texto + QString::number((10 - Suma % 10) % 10)});
    }
    for (const auto& Caso : Todos) {
        SCOPED_TRACE((Caso.Tipo + " " + Caso.Datos).toStdString());
        TPrintBarcode Barcode;
        Preparar(Barcode, Caso.Tipo, Caso.Datos, Caso.Escala, Caso.Caja);
        // Leaves white to the right of the box: for a width of 452 the box ends at x = 551 and the
        // page is 751 wide.
        QImage Imagen = Pagina(Caso.Caja.right() + 200, 500);
        {
            QPainter Canvas(&Imagen);
            // No resolution is passed here; the page itself carries its 300 dpi.
            Barcode.DrawBarCode(&Canvas, 0);
        }
        const QList<TCodigoLeido> Leidos = Leer(Imagen, Caso.Tipo);
        // Fatal because the first element is read next. It also rejects a page on which a second
        // code is found.
        ASSERT_EQ(Leidos.size(), 1);
        EXPECT_EQ(Leidos[0].Tipo, Caso.TipoLeido);
        EXPECT_EQ(Leidos[0].Datos, Caso.DatosLeidos);

        // The picture for a PDF page holds the same drawing, from its corner.
        EXPECT_EQ(ImagenCodigoBarras(Barcode, Caso.Caja.size(), Ppi), Imagen.copy(Caso.Caja));
    }
}

TEST_F(DecodificacionCodigos, ITF14ConDigitoDeControlYCeroDelante)
{
    // Twelve digits take the check digit (weights 1, 3, 1, 3 ...) and a
    // leading "0"; the text is then drawn as Interleaved 2 of 5.
    TPrintBarcode Barcode;
    Barcode.SetAutoSizing(false);
    Barcode.SetBarCodeType(TBarCodeType::ITF14);
    // The weighted sum is 89, so the check digit is 1. With the leading "0" that makes 14 digits,
    // an even count as Interleaved 2 of 5 needs.
    Barcode.SetText("400638133393");
    Barcode.SetLeft(100);
    Barcode.SetTop(100);
    Barcode.SetWidth(1200);
    Barcode.SetHeight(250);
    QImage Imagen = Pagina(1400, 500);
    {
        QPainter Canvas(&Imagen);
        Barcode.DrawBarCode(&Canvas, 0);
    }
    const QList<TCodigoLeido> Leidos = Leer(Imagen, QStringLiteral("itf14"));
    ASSERT_EQ(Leidos.size(), 1);
    // The reader names the bar pattern, so the type reported is plain Interleaved 2 of 5.
    EXPECT_EQ(Leidos[0].Tipo, "I2/5");
    EXPECT_EQ(Leidos[0].Datos, "04006381333931");
}

TEST_F(DecodificacionCodigos, BarrasGiradas)
{
    // The symbol starts after its quiet zone of 10 modules (30 pixels): a
    // quarter turn counter-clockwise takes its start to the bottom, clockwise
    // to the top, a half turn to the right.
    struct TCaso {
        QString Giro;
        QSize Caja;
        int Inicio; // where the first bar lands, measured on the turned picture
    };
    // Caja is the size after the turn, so the quarter turns are tall and the half turn is wide.
    // Pixels count from 0: in a length of 900 the last is 899, and 30 of quiet zone before it put
    // the first bar at 869.
    const QList<TCaso> Casos = {
        {"Girar+90", {300, 900}, 900 - 1 - 30},
        {"Girar-90", {300, 900}, 30},
        {"Girar180", {900, 300}, 900 - 1 - 30},
    };
    for (const auto& Caso : Casos) {
        SCOPED_TRACE(Caso.Giro.toStdString());
        TPrintBarcode Barcode;
        Preparar(Barcode, "Code128", "GIRO 90", 0.25, QRect(QPoint(0, 0), Caso.Caja));
        const QImage Girada = GirarCodigoBarras(Barcode, Caso.Giro, Caso.Caja, Ppi);
        ASSERT_EQ(Girada.size(), Caso.Caja);
        // Measured on the turned picture before it is placed on the page, so the edges count from
        // its own corner.
        const QRect Barras = ExtensionOscura(Girada);
        if (Caso.Giro == "Girar+90")
            EXPECT_EQ(Barras.bottom(), Caso.Inicio);
        else if (Caso.Giro == "Girar-90")
            EXPECT_EQ(Barras.top(), Caso.Inicio);
        else
            EXPECT_EQ(Barras.right(), Caso.Inicio);

        QImage Imagen = Pagina(1200, 1200);
        {
            QPainter Canvas(&Imagen);
            // The white margin of 150 pixels around the picture leaves the reader room on each
            // side.
            Canvas.drawImage(QPoint(150, 150), Girada);
        }
        const QList<TCodigoLeido> Leidos = Leer(Imagen, QStringLiteral("giro"));
        ASSERT_EQ(Leidos.size(), 1);
        EXPECT_EQ(Leidos[0].Datos, "GIRO 90");
    }

    TPrintBarcode Barcode;
    Preparar(Barcode, "Code128", "GIRO 90", 0.25, QRect(0, 0, 300, 900));
    // A turn that is none of the three above gives a white picture of the requested size, not a
    // null one.
    const QImage Blanca = GirarCodigoBarras(Barcode, "Girar45", QSize(300, 900), Ppi);
    EXPECT_EQ(Blanca.size(), QSize(300, 900));
    EXPECT_TRUE(ExtensionOscura(Blanca).isNull());
}

TEST_F(DecodificacionCodigos, DataMatrixSeLeeConSusDatos)
{
    const QString Datos = QStringLiteral("FORNWIX DataMatrix 2026/0042");
    const QImage Simbolo = ImagenDataMatrix(Datos);
    ASSERT_FALSE(Simbolo.isNull());
    QImage Imagen = Pagina(900, 900);
    {
        QPainter Canvas(&Imagen);
        // Doubling by a whole factor turns each pixel of the symbol into a 2 × 2 block, so the
        // modules stay equal in size.
        Canvas.drawImage(QRect(QPoint(150, 150), Simbolo.size() * 2), Simbolo);
    }
    const QString Ruta = fw::test::GuardarPng(Imagen, Carpeta.path(), QStringLiteral("dmtx"));
    EXPECT_EQ(fw::test::LeerDataMatrix(Ruta), QStringList{Datos});
    // Empty data gives a null picture.
    EXPECT_TRUE(ImagenDataMatrix(QString()).isNull());
}

TEST_F(DecodificacionCodigos, QRSeLeeConSusDatosYNivelM)
{
    // The "ñ" takes two bytes in UTF-8, so the reading also covers text beyond ASCII.
    const QString Datos =
        QStringLiteral("https://fornwix.example/v?nif=B12345678&num=F-2026/17&importe=121,00&año=2026");
    const QImage Simbolo = ImagenCodigoQR(Datos);
    ASSERT_FALSE(Simbolo.isNull());
    // The picture has one pixel per module; it is stretched only when drawn on the page.
    EXPECT_EQ(Simbolo.size(), QSize(ModulosCodigoQR(Datos).Columnas, ModulosCodigoQR(Datos).Filas));
    // The same rectangle is used to draw the symbol and to find its format bits, so both must stay
    // in step.
    const QRect Caja(150, 150, 600, 600);
    QImage Imagen = Pagina(900, 900);
    {
        QPainter Canvas(&Imagen);
        Canvas.drawImage(Caja, Simbolo);
    }
    const QList<TCodigoLeido> Leidos = Leer(Imagen, QStringLiteral("qr"));
    ASSERT_EQ(Leidos.size(), 1);
    EXPECT_EQ(Leidos[0].Tipo, "QR-Code");
    EXPECT_EQ(Leidos[0].Datos, Datos);
    EXPECT_EQ(fw::test::NivelCorreccionQR(Imagen, Caja), 'M');

    // The reader of the format bits tells another level apart.
    const QByteArray Bytes = Datos.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits. The bytes are the same as
    // before; the correction level asked for is L.
    QRcode* Otro = QRcode_encodeData(int(Bytes.size()), reinterpret_cast<const unsigned char*>(Bytes.constData()), 0,
                                     QR_ECLEVEL_L);
    ASSERT_NE(Otro, nullptr);
    QImage OtraImagen = Pagina(900, 900);
    {
        QPainter Canvas(&OtraImagen);
        // Pixels per module, usually not a whole number, so the squares are placed with fractional
        // coordinates to fill the same box. The lowest bit of each data byte marks a dark module.
        const double Modulo = double(Caja.width()) / Otro->width;
        for (int Fila = 0; Fila < Otro->width; ++Fila)
            for (int Columna = 0; Columna < Otro->width; ++Columna)
                if (Otro->data[Fila * Otro->width + Columna] & 1)
                    Canvas.fillRect(QRectF(Caja.left() + Columna * Modulo, Caja.top() + Fila * Modulo, Modulo, Modulo),
                                    Qt::black);
    }
    // The library allocated the symbol, so the library frees it, once its width and data are no
    // longer needed.
    QRcode_free(Otro);
    EXPECT_EQ(fw::test::NivelCorreccionQR(OtraImagen, Caja), 'L');
}

TEST_F(DecodificacionCodigos, QRConDatosNullNoDibujaNada)
{
    // The word "null" counts as no data in these three spellings.
    for (const QString& Datos : {QStringLiteral("null"), QStringLiteral("NULL"), QStringLiteral("Null")})
        EXPECT_TRUE(ImagenCodigoQR(Datos).isNull()) << Datos.toStdString();
    // A text that merely begins like it is still encoded.
    EXPECT_FALSE(ImagenCodigoQR(QStringLiteral("nulo")).isNull());
}
