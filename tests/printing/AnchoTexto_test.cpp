// Figures are measured from kept character advances and pair kernings; the
// result must be the pixel count the text engine gives for the whole text,
// in every font, style, size and resolution a template may use.
#include "printing/AnchoTexto.h"

#include <QFont>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

TEST(AnchoTexto, FiguresMeasureAsTheTextEngineMeasuresThem)
{
    struct TCaso {
        const char* Familia;
        int Puntos;
        bool Negrita;
        bool Cursiva;
        int Dpi;
    };
    const TCaso casos[] = {
        {"Liberation Sans", 10, false, false, 150},
        {"Liberation Sans", 8, true, false, 300},
        {"Liberation Serif", 12, false, true, 150},
        {"Liberation Mono", 9, false, false, 300},
        {"Arial", 14, true, true, 72},
        {"Liberation Sans", 7, false, false, 600},
    };
    // Repeated figures ("11", "1.111") are where fonts kern.
    QStringList textos = {"",       "0",  "11",         "1.111,11", "-1.234,50", "(1.234,50)", "  12",
                          "12,5 %", "+7", "31/12/2026", "1 000",    "7.1",       "0,00"};
    QRandomGenerator azar(20261215);
    const QString cifras = QStringLiteral(" 0123456789.,-+%()/");
    for (int i = 0; i < 400; ++i) {
        QString t;
        const int largo = 1 + int(azar.bounded(14));
        for (int k = 0; k < largo; ++k)
            t += cifras.at(int(azar.bounded(cifras.size())));
        textos << t;
    }
    // Other characters are shaped as a whole, as before.
    textos << "Total"
           << "AV 11"
           << "Año 2026"
           << "€ 1,00";

    for (const TCaso& c : casos) {
        QImage pagina(100, 100, QImage::Format_RGB32);
        pagina.setDotsPerMeterX(qRound(c.Dpi / 0.0254));
        pagina.setDotsPerMeterY(qRound(c.Dpi / 0.0254));
        QFont f{QString::fromLatin1(c.Familia)};
        f.setPointSize(c.Puntos);
        f.setBold(c.Negrita);
        f.setItalic(c.Cursiva);
        const QFontMetrics fm(f, &pagina);
        TAnchoTexto ancho;
        ancho.Reiniciar(fm);
        EXPECT_DOUBLE_EQ(ancho.Blanco(), QFontMetricsF(fm).horizontalAdvance(u' ')) << c.Familia;
        for (const QString& t : textos)
            ASSERT_EQ(ancho.Ancho(t), fm.horizontalAdvance(t))
                << c.Familia << " " << c.Puntos << " dpi " << c.Dpi << " \"" << t.toStdString() << "\"";
    }
}
