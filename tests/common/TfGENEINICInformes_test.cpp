// The common look of band reports: the general print parameters, the
// company logo and the listing's page header on a real report.
#include "data/TZRBTable.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "tests/common/EmpresaFixture.h"

#include <QImage>
#include <QTemporaryDir>

using namespace fw::report;

namespace {

// A report as the report forms draw them: a silver page header with a white
// heading, a coloured label, field and run texts, a shape and the logo.
struct TInformeDiseno {
    // Has to stay the first member: the initializers below run in declaration order and call
    // report.AddBand, then Add on the bands just made.
    TQuickRep report;
    TQRBand* cabecera = report.AddBand("PageHeader", TQRBandType::PageHeader);
    TQRLabel* titulo = cabecera->Add<TQRLabel>("LBCabecera");
    TQRLabel* rojo = cabecera->Add<TQRLabel>("LBRojo");
    TQRSysData* pagina = cabecera->Add<TQRSysData>("QRNumeroPagina");
    TQRImage* logo = cabecera->Add<TQRImage>("TituloLogotipoEmpresa");
    TQRBand* detalle = report.AddBand("Detalle", TQRBandType::Detail);
    TQRDBText* campo = detalle->Add<TQRDBText>("DBCodigo");
    TQRShape* linea = detalle->Add<TQRShape>("Separador");
    // Gives every element a colour or position that the tests can tell apart afterwards. The
    // positions and widths are round numbers so that scaled results are easy to work out by hand.
    TInformeDiseno()
    {
        cabecera->Color = QColor(192, 192, 192);
        titulo->FontColor = Qt::white;
        titulo->Left = 100;
        titulo->Width = 200;
        titulo->Font.setPointSize(8);
        rojo->FontColor = Qt::red;
        rojo->Left = 20;
        pagina->FontColor = Qt::blue;
        campo->FontColor = Qt::darkGreen;
        campo->Color = Qt::yellow;
        linea->PenColor = Qt::red;
        linea->Left = 40;
        linea->Width = 400;
        logo->Stretch = true;
        logo->Left = 8;
    }
};

} // namespace

class InformesComunes : public EmpresaTest {
protected:
    // A parameter set under which positions, widths and fonts keep their design values. Tests take
    // a copy and overwrite only the entries they are about.
    static QVariantMap Defecto()
    {
        return {{"MargenIzquierdoImpresora", 0},
                {"TipoCombinacionTramas", "Standard"},
                {"FCompresionListados", 1.0},
                {"FCompresionTLetraListados", 1.0},
                {"TipoLetraListados", "Por Defecto"}};
    }
};

TEST_F(InformesComunes, TheDefaultsOnlyDarkenTheWhiteHeadingsAndStopTheLogoStretching)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The parameters have to be in place before AplicarParametrosQuickReport is called, as the
    // call itself receives only the report.
    ParametrosGenerales(Defecto());
    TInformeDiseno d;
    inic->AplicarParametrosQuickReport(nullptr, &d.report);
    EXPECT_EQ(d.titulo->Color, QColor(Qt::black));
    // A transparent label would not show its own background, so the black needs this flag cleared
    // as well or the white text would stay on silver.
    EXPECT_FALSE(d.titulo->Transparent);
    EXPECT_EQ(d.titulo->FontColor, QColor(Qt::white));
    EXPECT_FALSE(d.logo->Stretch);
    // Nothing else moves or changes colour.
    EXPECT_EQ(d.cabecera->Color, QColor(192, 192, 192));
    EXPECT_EQ(d.titulo->Left, 100);
    EXPECT_EQ(d.titulo->Width, 200);
    EXPECT_EQ(d.titulo->Font.pointSize(), 8);
    EXPECT_EQ(d.rojo->FontColor, QColor(Qt::red));
    EXPECT_TRUE(d.rojo->Transparent);
    EXPECT_EQ(d.campo->Color, QColor(Qt::yellow));
    EXPECT_EQ(d.linea->PenColor, QColor(Qt::red));
    // A margin parameter of 0 does not become a margin of 0: the page ends up with 10, whereas the
    // compression test sees its 15 taken over.
    EXPECT_EQ(d.report.Page.LeftMargin, 10);
}

TEST_F(InformesComunes, TheShadingSchemesTurnSilverBandsWhiteAndFrameOrDarkenTheHeadings)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // One row per scheme: the background and letter colour of the white heading, whether it gets a
    // frame, and what becomes of the red label and the red line.
    struct Caso {
        const char* tramas;
        QColor fondoTitulo, letraTitulo;
        bool marco;
        QColor letraRoja, plumaLinea;
    };
    // The first two schemes invert the heading to black on white inside a frame, while the third
    // keeps white letters on black without one. Only the first also turns coloured text and lines
    // black.
    const QList<Caso> casos = {
        {"Blanco y Negro", Qt::white, Qt::black, true, Qt::black, Qt::black},
        {"Basica", Qt::white, Qt::black, true, Qt::red, Qt::red},
        {"Combinada", Qt::black, Qt::white, false, Qt::red, Qt::red},
    };
    for (const Caso& c : casos) {
        QVariantMap p = Defecto();
        p["TipoCombinacionTramas"] = c.tramas;
        ParametrosGenerales(p);
        // Built anew for each scheme because the parameters are applied to the report in place; a
        // reused one would no longer have its silver band and white heading.
        TInformeDiseno d;
        inic->AplicarParametrosQuickReport(nullptr, &d.report);
        SCOPED_TRACE(c.tramas);
        EXPECT_EQ(d.cabecera->Color, QColor(Qt::white));
        EXPECT_EQ(d.titulo->Color, c.fondoTitulo);
        EXPECT_EQ(d.titulo->FontColor, c.letraTitulo);
        // The four sides are joined with &&, so a row with marco false only demands that at least
        // one side is missing, not that all are.
        EXPECT_EQ(d.titulo->Frame.DrawTop && d.titulo->Frame.DrawBottom && d.titulo->Frame.DrawLeft
                      && d.titulo->Frame.DrawRight,
                  c.marco);
        EXPECT_EQ(d.rojo->FontColor, c.letraRoja);
        EXPECT_EQ(d.rojo->Color, QColor(Qt::white)); // the band's colour
        EXPECT_EQ(d.campo->Color, QColor(Qt::white));
        EXPECT_EQ(d.linea->PenColor, c.plumaLinea);
        // The blue page number follows the same rule as the red label: black where that one turns
        // black, otherwise its own colour. This saves a further column in the table.
        EXPECT_EQ(d.pagina->FontColor, c.letraRoja == QColor(Qt::black) ? QColor(Qt::black) : QColor(Qt::blue));
    }
}

TEST_F(InformesComunes, CompressionScalesPositionsWidthsFontsAndFace)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QVariantMap p = Defecto();
    p["FCompresionListados"] = 0.75;
    p["FCompresionTLetraListados"] = 1.5;
    p["TipoLetraListados"] = "Liberation Serif";
    p["MargenIzquierdoImpresora"] = 15;
    ParametrosGenerales(p);
    TInformeDiseno d;
    inic->AplicarParametrosQuickReport(nullptr, &d.report);
    // Positions are scaled and then shifted by 4: 100 * 0.75 + 4 = 79. The line (40 * 0.75 + 4 =
    // 34) and the logo (8 * 0.75 + 4 = 10) agree, while widths are scaled without a shift, 200 *
    // 0.75 = 150.
    EXPECT_EQ(d.titulo->Left, 79);
    EXPECT_EQ(d.titulo->Width, 150);
    // Letters have a factor of their own, independent of the one for positions: 8 * 1.5 = 12.
    EXPECT_EQ(d.titulo->Font.pointSize(), 12);
    EXPECT_EQ(d.titulo->Font.family(), "Liberation Serif");
    EXPECT_EQ(d.linea->Left, 34);
    EXPECT_EQ(d.linea->Width, 300);
    EXPECT_EQ(d.logo->Left, 10);
    // The design never sets the band's font, so this value also depends on the size a new band
    // starts with.
    EXPECT_EQ(d.cabecera->Font.pointSize(), 15);
    EXPECT_EQ(d.report.Page.LeftMargin, 15);

    // A factor of 0 scales nothing.
    p["FCompresionListados"] = 0.0;
    // Only the position factor changes here; the letter factor 1.5 and the typeface are still in
    // the map. The zero therefore has to switch off the typeface change and the shift of 4 as
    // well.
    ParametrosGenerales(p);
    TInformeDiseno sinEscala;
    inic->AplicarParametrosQuickReport(nullptr, &sinEscala.report);
    EXPECT_EQ(sinEscala.titulo->Left, 100);
    // Compared with an untouched design instead of a fixed name, since the default family may
    // differ between machines.
    EXPECT_EQ(sinEscala.titulo->Font.family(), TInformeDiseno().titulo->Font.family());
}

TEST_F(InformesComunes, TheLogoIsCentredOnWhiteInTheProportionsOfItsBox)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QTemporaryDir dir;
    // A tall image for a wide box, and below a wide image for a square box, so that the white
    // filling is needed once at the sides and once above and below.
    QImage vertical(50, 100, QImage::Format_RGB32);
    vertical.fill(Qt::red);
    ASSERT_TRUE(vertical.save(dir.filePath("logo.png")));
    QImage horizontal(120, 30, QImage::Format_RGB32);
    horizontal.fill(Qt::blue);
    ASSERT_TRUE(horizontal.save(dir.filePath("logo.jpg")));

    TInformeDiseno d;
    d.logo->Width = 100;
    d.logo->Height = 75;
    d.logo->Stretch = false;
    TfGENEINIC::AsignarLogoEmpresa(d.logo, dir.filePath("logo.png"));
    // The image keeps its 50 x 100 pixels and the canvas grows around it to the 100 x 75 shape of
    // the box: height 100, width 100 * 100 / 75 = 133, rounded down.
    ASSERT_EQ(d.logo->Picture.size(), QSize(133, 100));
    EXPECT_EQ(d.logo->Picture.pixelColor(10, 50), QColor(Qt::white));
    EXPECT_EQ(d.logo->Picture.pixelColor(41, 50), QColor(Qt::red)); // (133 - 50) / 2
    EXPECT_EQ(d.logo->Picture.pixelColor(40, 50), QColor(Qt::white));
    // The 50 red columns run from 41 to 90, so 91 is the first white one on the right.
    EXPECT_EQ(d.logo->Picture.pixelColor(91, 50), QColor(Qt::white));
    EXPECT_TRUE(d.logo->Stretch);

    d.logo->Width = 60;
    d.logo->Height = 60;
    TfGENEINIC::AsignarLogoEmpresa(d.logo, dir.filePath("logo.jpg"));
    // The square box makes the canvas 120 x 120, with the 30 rows of the image in the middle, from
    // 45 to 74. Row 10 is therefore white and row 60 blue.
    ASSERT_EQ(d.logo->Picture.size(), QSize(120, 120));
    EXPECT_EQ(d.logo->Picture.pixelColor(60, 10), QColor(Qt::white));
    // JPEG is lossy, so the blue is checked with a tolerance and not as an exact colour.
    EXPECT_LT(d.logo->Picture.pixelColor(60, 60).red(), 40);

    const QImage antes = d.logo->Picture;
    // A file that does not exist must leave the previous picture in place, not clear it.
    TfGENEINIC::AsignarLogoEmpresa(d.logo, dir.filePath("no-existe.png"));
    EXPECT_EQ(d.logo->Picture, antes);
}

TEST_F(InformesComunes, TheListingsPageHeaderCarriesTheRestrictionsOnTheFirstPageOnly)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Declared before the report so that it is destroyed after it; the report and its detail field
    // hold pointers to this data set.
    fw::dataset::TMemDataSet datos;
    datos.AddFieldDef("Codigo", fw::db::TColumnKind::Text, 10);
    QList<fw::dataset::TFila> filas;
    // 120 rows of height 16 add up to 1920, meant to spill onto a second page, which the page
    // count below confirms.
    for (int i = 0; i < 120; ++i)
        filas.append({QString("C%1").arg(i)});
    datos.SetFilas(filas);
    datos.Open();
    TQuickRep r;
    r.DataSet = &datos;
    TQRBand* cabecera = r.AddBand("PageHeader", TQRBandType::PageHeader);
    cabecera->Height = 99;
    auto* titulo = cabecera->Add<TQRLabel>("QRTitulo");
    titulo->Caption = "Listado";
    titulo->Top = 12;
    auto* empresa = cabecera->Add<TQRLabel>("TituloNombreEmpresa");
    empresa->Caption = "Empresa";
    empresa->Top = 32;
    auto* memo = cabecera->Add<TQRMemo>("MemoRestricciones");
    memo->Lines = "Desde Fecha: 01/01/2026, ";
    memo->Width = 700;
    memo->Top = 2;
    auto* detalle = r.AddBand("Detalle", TQRBandType::Detail);
    detalle->Height = 16;
    auto* codigo = detalle->Add<TQRDBText>("Codigo");
    codigo->DataSet = &datos;
    codigo->DataField = "Codigo";

    // One name=top pair per line, repeating the Top values set above. Change both together, or the
    // second page will not return to the design positions.
    inic->PosicionesEtiquetasCabecera = "QRTitulo=12\r\nTituloNombreEmpresa=32\r\n";
    inic->AlturaCabeceraBase = 99;
    inic->ImprimirRestricciones = true;
    // The handler runs for each printed header, so it must both make room on the first page and
    // undo that on the next.
    cabecera->BeforePrint = [this](TQRBand& b, bool& imprimir) { inic->PageHeaderBeforePrint(b, imprimir); };
    ASSERT_TRUE(r.Prepare());
    ASSERT_GE(r.PageCount(), 2);
    // Maps each header text of a page to its top, measured from the band and not from the page.
    // Texts are the keys, so two elements with equal text would collapse into one entry.
    auto textos = [&](int pagina) {
        QMap<QString, double> tops;
        for (const auto& b : r.PreparedPages().Page(pagina).Bandas)
            if (b.Tipo == TQRBandType::PageHeader)
                for (const auto& e : b.Elementos)
                    tops[e.Texto] = e.Rect.top() - b.Top;
        return tops;
    };
    const auto primera = textos(1);
    const QString restricciones = "RESTRICCIONES Y OPCIONES DEL LISTADO: Desde Fecha: 01/01/2026, ";
    ASSERT_TRUE(primera.contains(restricciones));
    // The title moves down to make room for the restrictions, while the company name keeps its 32.
    // Using ScaleValue here keeps the expectation in step with the shift's scaling.
    EXPECT_EQ(primera.value("Listado"), 12 + TfGENEINIC::ScaleValue(30));
    EXPECT_EQ(primera.value("Empresa"), 32);
    const auto segunda = textos(2);
    EXPECT_FALSE(segunda.contains(restricciones));
    EXPECT_EQ(segunda.value("Listado"), 12);
    // The header must also be back at AlturaCabeceraBase.
    EXPECT_EQ(r.PreparedPages().Page(2).Bandas.front().Height, 99);
}
