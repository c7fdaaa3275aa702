// The chart window and the web CRM window, as the central data module opens
// them through the program's door: the chart's settings and series texts
// (size, palette across series, unreadable points, horizontal bars, legend
// button, any number of series of one kind) and the CRM's address (scheme
// completed, scrambled filter, refusal of an empty address, refresh); both
// without the library that draws them: told, and nothing else stops.
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/web/NavegadorWeb.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/NombresTipos.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/SinExtensiones.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEGRAF.h"
#include "tools/TfGENEWCRM.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

namespace graficoCRM {

// Plays the chart and CRM windows without a user: TModuloDatos asks for a window, the installed
// TPuertaPantallasHerramientas supplies it, and a static responder inspects it while shown and
// returns the modal result. What the program tells the user is read back from the message
// service's Shown list. The responders, the door and the message service are shared by the whole
// process, so SetUp starts from a known state and TearDown undoes it. A responder must be set
// before the call on modulo that opens its window.
class GraficoCRM : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().PresetAnswers({});
        InstalarPuertaPantallas(std::make_unique<TPuertaPantallasHerramientas>());
    }
    void TearDown() override
    {
        // The responders hold references to locals of a test body that has already returned, so
        // they must be gone before another test opens a window.
        TfGENEGRAF::SetResponder(nullptr);
        TfGENEWCRM::SetResponder(nullptr);
        InstalarPuertaPantallas(nullptr);
        fw::ui::TMessageService::Instance().Reset();
    }
    // The chart the central data module shows for the two texts, played by
    // Mirar while it is shown.
    void Grafico(const QString& Parametros, const QString& Datos, const std::function<void(TfGENEGRAF&)>& Mirar)
    {
        // Without this flag a chart that never opened would pass, because the expectations inside
        // Mirar would simply not run. Mirar returns void so that ASSERT_ macros can be used in it;
        // the responder itself returns int and could not hold them.
        bool mostrado = false;
        TfGENEGRAF::SetResponder([&](TfGENEGRAF& g) {
            mostrado = true;
            Mirar(g);
            return int(TfGENEGRAF::mrOk);
        });
        modulo.VisualizarGrafico(Parametros, Datos);
        EXPECT_TRUE(mostrado);
    }
    // The colours the chart drew a series' points in, by name.
    static QStringList Colores(const fw::ext::TSerieDibujada& Serie)
    {
        QStringList nombres;
        for (const QColor& c : Serie.Colores) {
            QString n;
            NombreColor(c, n);
            nombres << n;
        }
        return nombres;
    }

    TModuloDatos modulo;
};

TEST_F(GraficoCRM, TheChartTakesItsSizeAndThePaletteRunsAcrossTheSeries)
{
    // Points are written x:y:label:colour and closed by a slash. Uno and Dos use up six palette
    // colours in a row, three each, even though Dos names Negro. Tres is drawn in its own Azul,
    // except for its second point, whose fourth field says Verde.
    Grafico(
        "Titulo=Ventas;Medidas=450x300;PanelControl=NO;Leyenda=SI",
        "Titulo=Uno;Tipo=Lineas;IncluirEnLeyenda=SI;Valores=1:10::/2:20::/3:30::/\n"
        "Titulo=Dos;Tipo=Lineas;Color=Negro;Valores=1:5::/2:6::/3:7::/\n"
        "Titulo=Tres;Tipo=Lineas;Color=Azul;Valores=1:1::/2:2::Verde/",
        [](TfGENEGRAF& g) {
            EXPECT_EQ(g.windowTitle(), "Ventas");
            // The requested 450x300 goes through the same scaling as the window, so the check does
            // not depend on the scale in use.
            EXPECT_EQ(g.size(), QSize(TfGENEINIC::ScaleValue(450), TfGENEINIC::ScaleValue(300)));
            // isVisibleTo tells whether the panel itself was hidden, whatever the state of the
            // window around it.
            EXPECT_FALSE(g.PanelControl->isVisibleTo(&g));
            ASSERT_EQ(g.Series.size(), 3);
            ASSERT_TRUE(g.Grafico());
            const QList<fw::ext::TSerieDibujada> dibujadas = g.Grafico()->SeriesDibujadas();
            ASSERT_EQ(dibujadas.size(), 3);
            EXPECT_EQ(Colores(dibujadas[0]), (QStringList{"Rojo", "Azul", "Amarillo"}));
            EXPECT_EQ(Colores(dibujadas[1]), (QStringList{"Verde", "Fucsia", "Rojo Oscuro"}));
            EXPECT_EQ(Colores(dibujadas[2]), (QStringList{"Azul", "Verde"}));
            EXPECT_EQ(dibujadas[0].Titulo, "Uno");
            // The legend button is down and lists the series that ask for it.
            EXPECT_TRUE(g.pbEtiqueta_Leyenda->isChecked());
            EXPECT_TRUE(g.Grafico()->LeyendaVisible());
            EXPECT_TRUE(dibujadas[0].EnLeyenda);
            // Dos has no IncluirEnLeyenda, and a series without that key stays out of the legend.
            EXPECT_FALSE(dibujadas[1].EnLeyenda);
            g.pbEtiqueta_Leyenda->click();
            EXPECT_FALSE(g.Grafico()->LeyendaVisible());
            // A picture of the chart for whoever looks at the run.
            const QImage imagen = g.grab().toImage();
            // One pixel in nine is sampled; more than 20 different colours rules out a blank or
            // nearly flat drawing without comparing exact pixels.
            QSet<QRgb> colores;
            for (int y = 0; y < imagen.height(); y += 3)
                for (int x = 0; x < imagen.width(); x += 3)
                    colores.insert(imagen.pixel(x, y));
            EXPECT_GT(colores.size(), 20);
            // The picture is written only when FW_CAPTURAS is set, and its value is taken as the
            // target folder.
            if (qEnvironmentVariableIsSet("FW_CAPTURAS"))
                imagen.save(QDir(qEnvironmentVariable("FW_CAPTURAS")).filePath("grafico.png"));
        });
}

TEST_F(GraficoCRM, UnreadablePointsAreLeftOutAndAnyNumberOfSeriesIsDrawn)
{
    QStringList lineas;
    // Each of the 25 lines carries a middle point whose x is the letter x, so two of its three
    // points can be read.
    for (int i = 0; i < 25; ++i)
        lineas << QStringLiteral("Tipo=Lineas;Valores=1:10:A:/x:20:B:/3:30:C:/");
    lineas << "Tipo=BarrasH;Valores=2:15,5:Norte:/"
           << "Tipo=Desconocido;Valores=1:1::/";
    Grafico("Medidas=ancho", lineas.join('\n'), [](TfGENEGRAF& g) {
        // Medidas=ancho holds no size, and the window falls back to 200x100 before scaling.
        EXPECT_EQ(g.size(), QSize(TfGENEINIC::ScaleValue(200), TfGENEINIC::ScaleValue(100)));
        // 27 lines went in: 25 of Lineas, one of BarrasH and one of an unknown type, which yields
        // no series.
        ASSERT_EQ(g.Series.size(), 26);
        EXPECT_EQ(g.IXLineSeries, 25);
        ASSERT_TRUE(g.Grafico());
        const QList<fw::ext::TSerieDibujada> dibujadas = g.Grafico()->SeriesDibujadas();
        ASSERT_EQ(dibujadas.size(), 26);
        const fw::ext::TSerieDibujada& linea = dibujadas[0];
        EXPECT_EQ(linea.Tipo, fw::ext::TTipoSerieGrafico::Lineas);
        ASSERT_EQ(linea.Puntos.size(), 2);
        // The unreadable point leaves no gap, so the third point written, 3:30, becomes index 1.
        EXPECT_EQ(linea.Puntos[1], QPointF(3, 30));
        const fw::ext::TSerieDibujada& barras = dibujadas[25];
        EXPECT_EQ(barras.Tipo, fw::ext::TTipoSerieGrafico::BarrasH);
        ASSERT_EQ(barras.Puntos.size(), 1);
        // The text says 15,5: the decimal comma is read as such.
        EXPECT_DOUBLE_EQ(barras.Puntos[0].y(), 15.5);
        EXPECT_EQ(barras.Etiquetas, QStringList{"Norte"});
        // For horizontal bars the point's label also serves as its category.
        EXPECT_EQ(barras.Categorias, QStringList{"Norte"});
    });
}

TEST_F(GraficoCRM, TheCRMOpensTheAddressWithTheScrambledFilterAndRefreshesThroughAnEmptyPage)
{
    QStringList historial;
    QString direccion;
    TfGENEWCRM::SetResponder([&](TfGENEWCRM& w) {
        // The address is noted before the refresh, which sends the browser elsewhere.
        direccion = w.UrlWeb;
        w.pbRefrescar->click();
        EXPECT_TRUE(w.EsRefrescarPagina);
        // The handler is called by hand, so the test waits for no page to load. With
        // EsRefrescarPagina set, it goes back from the empty page to the address, which gives the
        // three entries of the history.
        w.WebBrowser1NavigationCompleted(w.WebBrowser1);
        historial = w.WebBrowser1->Historial();
        return int(TfGENEWCRM::mrOk);
    });
    modulo.AbrirURLWebCRM("127.0.0.1:9/crm/?vista=1", "123");
    const QString esperada = "http://127.0.0.1:9/crm/?vista=1&filtro=" + EncriptarTextoZRB("123", "HEX");
    EXPECT_EQ(direccion, esperada);
    // If the scrambling returned its input, the comparison above would also pass with the filter
    // in plain text.
    EXPECT_NE(EncriptarTextoZRB("123", "HEX"), "123");
    EXPECT_EQ(historial, (QStringList{esperada, "about:blank", esperada}));

    // No filter, no "&filtro="; an empty address is refused.
    modulo.AbrirURLWebCRM("https://crm.example/x", "");
    EXPECT_EQ(direccion, "https://crm.example/x");
    // Emptied so that a window opened for the empty address would leave its trace here.
    direccion.clear();
    modulo.AbrirURLWebCRM("", "123");
    EXPECT_TRUE(direccion.isEmpty());
    const auto& mostrados = fw::ui::TMessageService::Instance().Shown;
    // A single message also shows that the two openings before it raised none.
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(mostrados[0].Texto, "¡ La Url no es correcta !");
}

TEST_F(GraficoCRM, WithoutTheirLibrariesTheChartAndTheCRMSaySoAndOpenNothing)
{
    // It has to be a named local: its effect is needed until the last call below, and a temporary
    // would end on this line.
    const TSinExtensiones sin;
    // One flag serves both windows, since neither may open.
    bool mostrado = false;
    TfGENEGRAF::SetResponder([&](TfGENEGRAF&) {
        mostrado = true;
        return int(TfGENEGRAF::mrOk);
    });
    TfGENEWCRM::SetResponder([&](TfGENEWCRM&) {
        mostrado = true;
        return int(TfGENEWCRM::mrOk);
    });
    modulo.VisualizarGrafico("Titulo=Ventas", "Tipo=Lineas;Valores=1:10::/");
    modulo.AbrirURLWebCRM("127.0.0.1:9/crm/", "123");
    EXPECT_FALSE(mostrado);
    const auto& mostrados = fw::ui::TMessageService::Instance().Shown;
    // One message per call, in the order of the calls: the chart's first, the CRM's second.
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_TRUE(mostrados[0].Texto.startsWith(
        "No se puede cargar la biblioteca de los gráficos (libfornwix_graficos.so): falta el archivo o no está "
        "instalado el módulo Qt Charts. Motivo: no se encuentra libfornwix_graficos.so"))
        << mostrados[0].Texto.toStdString();
    EXPECT_TRUE(mostrados[1].Texto.startsWith(
        "No se puede cargar la biblioteca del navegador web (libfornwix_web.so): falta el archivo o no está "
        "instalado el módulo Qt WebEngine."))
        << mostrados[1].Texto.toStdString();
}

} // namespace graficoCRM
