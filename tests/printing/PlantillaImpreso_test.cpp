// A template's text taken apart: sections, lines, page formats, geometry.
#include "printing/PlantillaImpreso.h"

#include <gtest/gtest.h>

// Traces one text through the split: "Suelto" comes before any section and is dropped, and
// "[PIE]=x" opens its section because only the part before "=" is compared. The lower-case "[pie]"
// opens nothing and stays as an instruction.
TEST(PlantillaImpreso, LinesGoToTheSectionAboveThemAndNothingBeforeTheFirst)
{
    const TPlantillaImpreso p = PartirPlantilla("Text=1;1;0;Suelto\r\n[SISTEMA]\r\nMargenes=5;5\r\n"
                                                "[CABECERA]\r\nText=1;1;0;A\r\n//comentario\r\n[LINEAS]\r\n"
                                                "[PIE]=x\r\nText=1;1;0;P\r\n[pie]\r\nText=1;1;0;Q\r\n");
    EXPECT_EQ(p.InstrucSis, QStringList({"Margenes=5;5"}));
    // The comment line is kept in the list, so whoever runs the instructions has to skip it.
    EXPECT_EQ(p.InstrucCab, QStringList({"Text=1;1;0;A", "//comentario"}));
    EXPECT_TRUE(p.InstrucLin.isEmpty());
    // A section line is compared exactly, before its "=".
    EXPECT_EQ(p.InstrucPie, QStringList({"Text=1;1;0;P", "[pie]", "Text=1;1;0;Q"}));
    // A template with only a [SISTEMA] section has settings but nothing to draw, and does not
    // count as having instructions.
    EXPECT_TRUE(p.TieneInstrucciones());
    EXPECT_FALSE(PartirPlantilla("[SISTEMA]\r\nMargenes=1;1\r\n").TieneInstrucciones());
}

TEST(PlantillaImpreso, AnInstructionSplitsAtSemicolonsAndIsCutAtTheSecondEquals)
{
    const QString sustituto = QString(QChar(0xFF));
    struct Caso {
        QString Linea;
        QString Nombre;
        QStringList Campos;
    };
    // In the second case the text is "a=b;C": the cut at the second "=" leaves "a" as the last
    // field and loses ";C" as well. A line without "=" still yields one empty field.
    const Caso casos[] = {
        {"Text=10;20;0;Hola", "Text", {"10", "20", "0", "Hola"}},
        {"Text=10;20;0;a=b;C", "Text", {"10", "20", "0", "a"}},
        {"Text=1;2;0;Tubo|recto", "Text", {"1", "2", "0", "Tubo" + sustituto + "recto"}},
        {"Nada", "Nada", {""}},
    };
    for (const Caso& c : casos) {
        const TInstruccionImpreso i = PartirInstruccion(c.Linea, sustituto);
        EXPECT_EQ(i.Nombre, c.Nombre);
        EXPECT_EQ(i.Campos, c.Campos) << c.Linea.toStdString();
        // Reading a field past the end gives an empty string, so short instructions need no length
        // check.
        EXPECT_EQ(i.Campo(9), QString());
    }
}

TEST(PlantillaImpreso, PageSizesOfTheFormats)
{
    struct Caso {
        QString Formato;
        int Ancho, Alto;
        bool Apaisado;
    };
    // A format that cannot be read falls back to A4. The suffix swaps width and height, also for
    // typed sizes: 100x50 becomes 50 by 100, and "axb-Apaisado" becomes A4 on its side, 297 by
    // 210.
    const Caso casos[] = {{"A4", 210, 297, false},
                          {"A4-Apaisado", 297, 210, true},
                          {"A5", 149, 210, false},
                          {"A5-Apaisado", 210, 149, true},
                          {"Sin Formato", 210, 297, false},
                          {"100x50", 100, 50, false},
                          {"100x50-Apaisado", 50, 100, true},
                          {"axb-Apaisado", 297, 210, true}};
    for (const Caso& c : casos) {
        int ancho = 0, alto = 0;
        TamanoPaginaFormato(c.Formato, ancho, alto);
        EXPECT_EQ(ancho, c.Ancho) << c.Formato.toStdString();
        EXPECT_EQ(alto, c.Alto) << c.Formato.toStdString();
        EXPECT_EQ(FormatoApaisado(c.Formato), c.Apaisado) << c.Formato.toStdString();
    }
}

TEST(PlantillaImpreso, DerivedLineCountsAndLabels)
{
    struct Caso {
        int Inicio, Fin, FinContinuo, Altura;
        int Max, MaxContinuo;
        bool Continuo;
    };
    // Lines are the height of the band over the line height: (150 - 50) / 5 = 20 and (200 - 50) /
    // 5 = 30. An end of 9999 gives 9999 without dividing, and a line height of 0 gives 0.
    const Caso casos[] = {{50, 150, 9999, 5, 20, 9999, false},
                          {50, 150, 200, 5, 20, 30, true},
                          {50, 9999, 9999, 5, 9999, 9999, false},
                          {50, 150, 200, 0, 0, 0, false}};
    for (const Caso& c : casos) {
        TGeometriaImpreso g;
        g.InicioLineas = c.Inicio, g.FinLineas = c.Fin, g.FinLineasContinuo = c.FinContinuo, g.AlturaLinea = c.Altura;
        g.NumColumnasX = 3, g.NumColumnasY = 8;
        g.Derivar();
        EXPECT_EQ(g.NumeroLineasMax, c.Max);
        EXPECT_EQ(g.NumeroLineasMaxContinuo, c.MaxContinuo);
        EXPECT_EQ(g.Continuo(), c.Continuo);
        // Labels per sheet are columns by rows, 3 * 8 = 24, whatever the line geometry.
        EXPECT_EQ(g.NumeroImpresosPorHoja, 24);
    }
}

TEST(PlantillaImpreso, MovedLinesKeepTheirFieldsAndMoveTheirYs)
{
    int mayor = 0;
    // A moved Y lands one past the plain sum: 160 + 50 gives 211 and 170 + 50 gives 221. The last
    // argument, which may be left out, receives the largest Y written.
    EXPECT_EQ(DesplazarLineaY("Rect=10;160;200;170;2", 50, QString(), &mayor), "Rect=10;211;200;221;2;;;;;;;;;;;;");
    EXPECT_EQ(mayor, 221);
    EXPECT_EQ(DesplazarLineaY("Suma=100;170;40;Importe", -40, QString()), "Suma=100;131;40;Importe;;;;;;;;;;;;;");
    EXPECT_EQ(DesplazarLineaY("Font=Arial;10", 50, QString()), "Font=Arial;10");
}
