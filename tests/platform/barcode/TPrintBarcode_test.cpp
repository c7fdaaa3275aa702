// The barcode component: symbol values, sizes, magnification limits and the
// does-not-fit box, measured on the pictures it draws.
#include "platform/barcode/DibujoBarcode.h"
#include "platform/barcode/TPrintBarcode.h"
#include "tests/fixtures/QtPrint.h"
#include "tests/platform/barcode/ImagenesPrueba.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace fw::barcode;
using namespace fw::test;

namespace tPrintBarcodeTest {

void Dibujar(TPrintBarcode& Barcode, QImage& Imagen, int Ppi = 0)
{
    QPainter Canvas(&Imagen);
    Barcode.DrawBarCode(&Canvas, Ppi);
}

} // namespace tPrintBarcodeTest

using namespace tPrintBarcodeTest;

TEST(TPrintBarcode, ValoresCode128PorTexto)
{
    struct TCaso {
        QString Texto;
        bool EsEAN128;
        QList<int> Valores;
    };
    const QList<TCaso> Casos = {
        {"1234", false, {105, 12, 34, 82}},
        {"12345", false, {105, 12, 34, 100, 21, 54}},
        {"abc", false, {104, 65, 66, 67, 90}},
        {"AB1234CD", false, {104, 33, 34, 99, 12, 34, 100, 35, 36, 102}},
        {"", false, {105, 2}},
        {"1234", true, {105, 102, 12, 34, 24}},
        {QStringLiteral("A\tB"), false, {103, 33, 73, 34, 75}},
        {QStringLiteral("a\tb"), false, {104, 65, 98, 73, 66, 24}},
        {QStringLiteral("a\t\tA"), false, {104, 65, 101, 73, 73, 33, 17}},
        {QStringLiteral("Año"), false, {}},
    };
    for (const auto& Caso : Casos)
        EXPECT_EQ(ValoresCode128(Caso.Texto, Caso.EsEAN128), Caso.Valores) << Caso.Texto.toStdString();
}

TEST(TPrintBarcode, Code128MasLargoQue400ValoresNoDibujaNada)
{
    // Each lower-case letter and tab pair takes three values (the tab is
    // shifted): 132 pairs and the start and check are 398 values, drawn;
    // 133 pairs are 401, and nothing is drawn.
    const QString Par = QStringLiteral("a\t");
    EXPECT_EQ(ValoresCode128(Par.repeated(132), false).size(), 398);
    EXPECT_TRUE(ValoresCode128(Par.repeated(133), false).isEmpty());

    TPrintBarcode Barcode;
    Barcode.SetBarCodeType(TBarCodeType::Code128);
    Barcode.SetMagnification(0.2);
    QImage Imagen = Pagina(20000, 60);
    Barcode.SetText(Par.repeated(133));
    Dibujar(Barcode, Imagen, 100);
    EXPECT_EQ(PixelesOscuros(Imagen), 0);
    Barcode.SetText(Par.repeated(132));
    Dibujar(Barcode, Imagen, 100);
    EXPECT_GT(PixelesOscuros(Imagen), 0);
}

TEST(TPrintBarcode, TamanosCode128YEAN128)
{
    // On its own canvas: 11 modules per value, 13 of stop and 10 per quiet zone.
    TPrintBarcode Barcode;
    Barcode.SetBarCodeType(TBarCodeType::Code128);
    Barcode.SetText("1234");
    Barcode.DrawBarCode(nullptr, 300); // M = nearest(300 × 0.03937 × 1) = 12
    EXPECT_EQ(Barcode.Width(), 12 * (11 * 4 + 13 + 20));
    EXPECT_EQ(Barcode.Height(), 32 * 12);
    Barcode.SetClearZone(false);
    Barcode.DrawBarCode(nullptr, 300);
    EXPECT_EQ(Barcode.Width(), 12 * (11 * 4 + 13));

    // EAN-128: M = 3 at 0.25 mm and bars of at least 20 mm (236 pixels).
    TPrintBarcode Ean;
    Ean.SetBarCodeType(TBarCodeType::EAN128);
    Ean.SetMagnification(0.25);
    Ean.SetText("1234");
    Ean.SetLeft(50);
    Ean.SetTop(40);
    QImage Imagen = Pagina(800, 400);
    Dibujar(Ean, Imagen, 300);
    const QRect Barras = ExtensionOscura(Imagen);
    EXPECT_EQ(Barras.top(), 40);
    EXPECT_EQ(Barras.height(), 236);
    EXPECT_EQ(Barras.left(), 50 + 10 * 3); // after the quiet zone
    EXPECT_EQ(Barras.width(), 3 * (11 * 5 + 13)); // start to the stop's last bar
    EXPECT_EQ(Imagen.pixel(49, 100), QColor(Qt::white).rgb());
}

TEST(TPrintBarcode, EAN13AutomaticoA300PuntosMide452Por264)
{
    TPrintBarcode Barcode;
    Barcode.SetBarCodeType(TBarCodeType::EAN13);
    Barcode.SetText("400638133393");
    Barcode.DrawBarCode(nullptr, 300);
    EXPECT_EQ(Barcode.Width(), 452);
    EXPECT_EQ(Barcode.Height(), 264);
    EXPECT_EQ(Barcode.Lienzo().size(), QSize(452, 264));

    // On a page the guard starts 7 modules from the origin and the leading
    // digit is not printed; guards are 55 + 5 modules high, one module down.
    QImage Imagen = Pagina(700, 400);
    Barcode.SetLeft(100);
    Barcode.SetTop(50);
    Dibujar(Barcode, Imagen, 300);
    const QRect Barras = ExtensionOscura(Imagen.copy(0, 0, 700, 50 + 4 + 54 * 4)); // above the digits
    EXPECT_EQ(Barras.left(), 100 + 7 * 4);
    EXPECT_EQ(Barras.top(), 50 + 4);
    EXPECT_EQ(Barras.width(), 95 * 4);
    EXPECT_TRUE(Oscuro(Imagen, 100 + 7 * 4, 50 + 4 + 55 * 4 + 5 * 4 - 1)); // the guard
    EXPECT_FALSE(Oscuro(Imagen, 100 + 7 * 4, 50 + 4 + 55 * 4 + 5 * 4));
    EXPECT_TRUE(ExtensionOscura(Imagen.copy(100, 0, 7 * 4, 400)).isNull()); // no leading digit
}

TEST(TPrintBarcode, DigitosDeUPCAApartadosPorLasDensidades)
{
    // A 13-digit text beginning with "0" moves its digits by the densities;
    // at 0 (their value after creation) the layout is the plain one. The
    // bars never move.
    auto Dibujo = [](double Densidad) {
        TPrintBarcode Barcode;
        Barcode.SetBarCodeType(TBarCodeType::EAN13);
        Barcode.SetText("0036000291452");
        Barcode.SetLeft(20);
        Barcode.SetTop(20);
        Barcode.DensidadX = Densidad;
        Barcode.DensidadY = Densidad;
        QImage Imagen = Pagina(520, 340);
        Dibujar(Barcode, Imagen, 300);
        return Imagen;
    };
    const QImage Plano = Dibujo(0);
    const QImage Apartado = Dibujo(300 / 25.4);
    const QRect Barras(0, 0, 520, 20 + 4 + 54 * 4);
    EXPECT_EQ(Plano.copy(Barras), Apartado.copy(Barras));
    EXPECT_NE(Plano, Apartado);
    // M = 4, the guard from x = 48, the digits' cells from y = 240. At 300
    // dpi the digits go down 8 pixels (0.7 mm); the first and last encoded
    // digits 39 pixels (3.3 mm) outwards, the others 9 (0.8 mm), the left
    // half to the left and the right half to the right. Below the guard bars
    // (y 264) only digits are drawn.
    struct TDigitos {
        const char* Que;
        int XPlano, XApartado, Ancho;
    };
    const TDigitos Digitos[] = {{"primero", 60, 60 - 39, 28},
                                {"resto de la mitad izquierda", 88, 88 - 9, 140},
                                {"resto de la mitad derecha", 248, 248 + 9, 140},
                                {"ultimo", 388, 388 + 39, 28}};
    for (const TDigitos& D : Digitos) {
        const QImage Esperado = Plano.copy(D.XPlano, 265, D.Ancho, 25);
        EXPECT_GT(PixelesOscuros(Esperado), 0) << D.Que;
        EXPECT_EQ(Apartado.copy(D.XApartado, 265 + 8, D.Ancho, 25), Esperado) << D.Que;
    }

    TPrintBarcode Plano13;
    Plano13.SetBarCodeType(TBarCodeType::EAN13);
    Plano13.SetText("4006381333931");
    Plano13.SetLeft(20);
    Plano13.SetTop(20);
    Plano13.DensidadX = Plano13.DensidadY = 300 / 25.4;
    QImage Imagen = Pagina(520, 340);
    Dibujar(Plano13, Imagen, 300);
    QImage SinDensidad = Pagina(520, 340);
    Plano13.DensidadX = Plano13.DensidadY = 0;
    Dibujar(Plano13, SinDensidad, 300);
    EXPECT_EQ(Imagen, SinDensidad); // not UPC-A style: the densities do nothing
}

TEST(TPrintBarcode, MagnificationSeLimitaSegunElTipo)
{
    struct TCaso {
        TBarCodeType Tipo;
        double Valor;
        double Guardado;
    };
    const QList<TCaso> Casos = {
        {TBarCodeType::EAN13, 3, 2.0},  {TBarCodeType::EAN13, 0.5, 0.8},  {TBarCodeType::EAN8, 1.5, 1.5},
        {TBarCodeType::EAN, 2.5, 2.0},  {TBarCodeType::Code128, 2, 1.25}, {TBarCodeType::EAN128, 0.1, 0.2},
        {TBarCodeType::Code39, 3, 1.0}, {TBarCodeType::ITF14, 0.1, 1.0},
    };
    for (const auto& Caso : Casos) {
        TPrintBarcode Barcode;
        Barcode.SetBarCodeType(Caso.Tipo);
        Barcode.SetMagnification(Caso.Valor);
        EXPECT_DOUBLE_EQ(Barcode.Magnification(), Caso.Guardado) << int(Caso.Tipo) << " " << Caso.Valor;
    }
}

TEST(TPrintBarcode, SimboloQueNoCabeSoloDibujaLaCajaEnSuPropioLienzo)
{
    struct TCaso {
        TBarCodeType Tipo;
        QString Texto;
        int Ancho;
        bool Cabe;
    };
    const QList<TCaso> Casos = {
        {TBarCodeType::Code39, "ABC", 82, false},          {TBarCodeType::Code39, "ABC", 83, true},
        {TBarCodeType::EAN13, "400638133393", 112, false}, {TBarCodeType::EAN13, "400638133393", 113, true},
        {TBarCodeType::EAN13, "40063813339", 400, false},  {TBarCodeType::ITF14, "40063813339", 600, false},
        {TBarCodeType::Interleaved2Of5, "123", 43, false}, {TBarCodeType::Interleaved2Of5, "123", 44, true},
    };
    for (const auto& Caso : Casos) {
        SCOPED_TRACE(Caso.Texto.toStdString() + " " + std::to_string(Caso.Ancho));
        TPrintBarcode Barcode;
        Barcode.SetAutoSizing(false);
        Barcode.SetBarCodeType(Caso.Tipo);
        Barcode.SetText(Caso.Texto);
        Barcode.SetWidth(Caso.Ancho);
        Barcode.SetHeight(140);
        Barcode.Paint();
        const QImage& Propio = Barcode.Lienzo();
        const bool Caja = Oscuro(Propio, 0, 0) && Oscuro(Propio, Caso.Ancho - 1, 0) && Oscuro(Propio, 0, 139)
                          && Oscuro(Propio, Caso.Ancho - 1, 139) && !Oscuro(Propio, 1, 1);
        EXPECT_EQ(Caja, !Caso.Cabe);

        QImage Imagen = Pagina(Caso.Ancho + 40, 200);
        Barcode.SetLeft(20);
        Barcode.SetTop(20);
        Dibujar(Barcode, Imagen);
        EXPECT_EQ(PixelesOscuros(Imagen) > 0, Caso.Cabe);
    }
}

TEST(TPrintBarcode, UnidadCeroDeLosTamanosGrandesPasaAUno)
{
    // Without quiet zones the largest widths fit an area narrower than the
    // unit's divisor: the unit is then 1 (wide 8, narrow 3), not a division by 0.
    struct TCaso {
        TBarCodeType Tipo;
        QString Texto;
        int Ancho;
        int AnchoSimbolo; // first bar to last bar
    };
    const QList<TCaso> Casos = {
        {TBarCodeType::Code39, "A", 500, (3 * 8 + 7 * 3) * 3 - 3},
        {TBarCodeType::Interleaved2Of5, "12", 300, 4 * 3 + (2 * 8 + 3 * 3) * 2 + 8 + 3 + 3},
    };
    for (const auto& Caso : Casos) {
        TPrintBarcode Barcode;
        Barcode.SetAutoSizing(false);
        Barcode.SetClearZone(false);
        Barcode.SetBarCodeType(Caso.Tipo);
        Barcode.SetText(Caso.Texto);
        Barcode.SetWidth(Caso.Ancho);
        Barcode.SetHeight(60);
        QImage Imagen = Pagina(Caso.Ancho, 60);
        Dibujar(Barcode, Imagen, 300);
        // Only the bars: the bearer bars of Interleaved 2 of 5 span the symbol.
        const QRect Barras = ExtensionOscura(Imagen.copy(0, 30, Caso.Ancho, 1));
        EXPECT_EQ(Barras.width(), Caso.AnchoSimbolo) << Caso.Texto.toStdString();
    }
}

TEST(TPrintBarcode, PropiedadesDeTextoYDatos)
{
    TPrintBarcode Barcode;
    EXPECT_EQ(Barcode.Text(), "1234");
    EXPECT_EQ(Barcode.BarCodeType(), TBarCodeType::Interleaved2Of5);
    Barcode.SetText(QString(300, QLatin1Char('7')));
    EXPECT_EQ(Barcode.Text().size(), 280);

    struct TCaso {
        TBarCodeType Tipo;
        QString Valor;
        QString Texto;
    };
    const QList<TCaso> Casos = {
        {TBarCodeType::EAN8, "123", "0000123"},
        {TBarCodeType::ITF14, "12345678901", "012345678901"},
        {TBarCodeType::EAN13, "4006381333931", "4006381333931"},
        {TBarCodeType::Code39, "12", "12"},
    };
    for (const auto& Caso : Casos) {
        Barcode.SetBarCodeType(Caso.Tipo);
        Barcode.DataChange(Caso.Valor);
        EXPECT_EQ(Barcode.Text(), Caso.Texto);
    }

    // PostNet sizes itself: 5 × 6 digits (check included) + 2 frame bars.
    Barcode.SetAutoSizing(false);
    Barcode.SetBarCodeType(TBarCodeType::PostnetZip);
    EXPECT_TRUE(Barcode.AutoSizing());
    Barcode.SetText("12345");
    Barcode.DrawBarCode(nullptr, 96);
    EXPECT_EQ(Barcode.Width(), (5 * 6 + 2) * 4 + 4);
}

TEST(TPrintBarcode, PosicionAutomaticaEscalaDePantallaAlDispositivo)
{
    // Left and top in screen pixels become device pixels; with automatic
    // sizing the area of Code 39 scales the same way.
    const int Pantalla = TPrintBarcode::PixelsPerInchPantalla();
    TPrintBarcode Barcode;
    Barcode.SetBarCodeType(TBarCodeType::Code39);
    Barcode.SetClearZone(false);
    Barcode.SetText("AB");
    Barcode.SetAutoPosition(true);
    Barcode.SetLeft(Pantalla / 2);
    Barcode.SetTop(Pantalla / 4);
    Barcode.SetWidth(Pantalla);
    Barcode.SetHeight(Pantalla / 4);
    QImage Imagen = Pagina(800, 400);
    Dibujar(Barcode, Imagen, 300);
    const QRect Barras = ExtensionOscura(Imagen);
    EXPECT_EQ(Barras.top(), int(double(Pantalla / 4) * 300 / Pantalla));
    EXPECT_EQ(Barras.height(), int(double(Pantalla / 4) * 300 / Pantalla));
    EXPECT_GE(Barras.left(), int(double(Pantalla / 2) * 300 / Pantalla));
    EXPECT_LE(Barras.right(), int(double(Pantalla / 2) * 300 / Pantalla) + 300);
}

TEST(TPrintBarcode, TextoVacioNoDibujaNada)
{
    for (const auto Tipo : {TBarCodeType::Code39, TBarCodeType::Interleaved2Of5, TBarCodeType::PostNet}) {
        TPrintBarcode Barcode;
        Barcode.SetBarCodeType(Tipo);
        Barcode.SetText("");
        Barcode.SetWidth(400);
        Barcode.SetHeight(100);
        QImage Imagen = Pagina(400, 100);
        Dibujar(Barcode, Imagen, 300);
        EXPECT_EQ(PixelesOscuros(Imagen), 0) << int(Tipo);
    }
}

TEST(TPrintBarcode, ElLienzoDelLlamadorQuedaComoEstaba)
{
    QImage Imagen = Pagina(800, 400);
    QPainter Canvas(&Imagen);
    Canvas.setPen(QColor(Qt::red));
    Canvas.setBrush(QColor(Qt::green));
    QFont Fuente("Liberation Sans", 11);
    Canvas.setFont(Fuente);
    TPrintBarcode Barcode;
    Barcode.SetBarCodeType(TBarCodeType::EAN13);
    Barcode.SetText("400638133393");
    Barcode.DrawBarCode(&Canvas, 300);
    EXPECT_EQ(Canvas.pen().color(), QColor(Qt::red));
    EXPECT_EQ(Canvas.brush().color(), QColor(Qt::green));
    EXPECT_EQ(Canvas.font(), Fuente);
}

TEST(TPrintBarcode, TextoQueLaSimbologiaNoAdmiteNoSeDibujaYSeDiceElMotivo)
{
    // Nothing a reader could not take back is drawn: the caller gets the
    // reason, the page stays blank and the own canvas shows the box.
    struct TCaso {
        TBarCodeType Tipo;
        QString Texto;
        TMotivoRechazo Motivo;
        QChar Caracter;
    };
    const QList<TCaso> Casos = {
        {TBarCodeType::Code39, "abc-0012", TMotivoRechazo::Caracter, u'a'},
        {TBarCodeType::Code39, "ABC*12", TMotivoRechazo::Caracter, u'*'},
        {TBarCodeType::Code39, "PIEZA_1", TMotivoRechazo::Caracter, u'_'},
        {TBarCodeType::Code39, "ABC-0012 $/+%.", TMotivoRechazo::Ninguno, {}},
        {TBarCodeType::Code128, "Año", TMotivoRechazo::Caracter, u'ñ'},
        {TBarCodeType::EAN128, "01€", TMotivoRechazo::Caracter, u'€'},
        {TBarCodeType::Code128, QStringLiteral("a\t").repeated(133), TMotivoRechazo::Longitud, {}},
        {TBarCodeType::Code128, "abc~\t", TMotivoRechazo::Ninguno, {}},
        {TBarCodeType::Interleaved2Of5, "12A4", TMotivoRechazo::Caracter, u'A'},
        {TBarCodeType::PostNet, "1234-5", TMotivoRechazo::Caracter, u'-'},
        {TBarCodeType::ITF14, "4006381333 93", TMotivoRechazo::Caracter, u' '},
        {TBarCodeType::ITF14, "40063813339", TMotivoRechazo::Longitud, {}},
        {TBarCodeType::ITF14, "040063813339311", TMotivoRechazo::Longitud, {}},
        {TBarCodeType::EAN13, "40063813339X", TMotivoRechazo::Caracter, u'X'},
        {TBarCodeType::EAN13, "4006381333", TMotivoRechazo::Longitud, {}},
        {TBarCodeType::EAN13, "4006381333932", TMotivoRechazo::DigitoControl, {}},
        {TBarCodeType::EAN8, "96385075", TMotivoRechazo::DigitoControl, {}},
        {TBarCodeType::EAN8, "96385074", TMotivoRechazo::Ninguno, {}},
        {TBarCodeType::EAN8, "55123457", TMotivoRechazo::Ninguno, {}},
        {TBarCodeType::EAN, "400638133393", TMotivoRechazo::Ninguno, {}},
        {TBarCodeType::FIMA, "x", TMotivoRechazo::Ninguno, {}},
    };
    for (const auto& Caso : Casos) {
        SCOPED_TRACE(Caso.Texto.toStdString());
        const TRechazoTexto Rechazo = ComprobarTextoCodigo(Caso.Tipo, Caso.Texto);
        EXPECT_EQ(Rechazo.Motivo, Caso.Motivo);
        EXPECT_EQ(Rechazo.Caracter, Caso.Caracter);
        if (Caso.Motivo == TMotivoRechazo::Ninguno)
            continue;
        TPrintBarcode Barcode;
        Barcode.SetAutoSizing(false);
        Barcode.SetBarCodeType(Caso.Tipo);
        Barcode.SetText(Caso.Texto);
        EXPECT_EQ(Barcode.TextoRechazado().Motivo, Caso.Motivo);
        Barcode.SetLeft(20);
        Barcode.SetTop(20);
        Barcode.SetWidth(2400);
        Barcode.SetHeight(200);
        QImage Imagen = Pagina(2440, 240);
        {
            QPainter Canvas(&Imagen);
            EXPECT_FALSE(Barcode.DrawBarCode(&Canvas, 300));
        }
        EXPECT_EQ(PixelesOscuros(Imagen), 0);
        EXPECT_FALSE(Barcode.DrawBarCode(nullptr, 300));
        const QImage& Propio = Barcode.Lienzo();
        EXPECT_TRUE(Oscuro(Propio, 0, 0) && Oscuro(Propio, 2399, 199) && !Oscuro(Propio, 1, 1));
    }
}
