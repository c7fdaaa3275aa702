// The preview window over the pages of a preview run: caption, zoom, pages,
// wheel, ruler, the print of the document shown and the exports.
#include "tests/printing/ImpresoFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// The client's name is printed from the data, so the text of a page tells which document it came
// from.
const QString kFacturaPrevia = "[CABECERA]\r\nText=10;10;0;FACTURA\r\nCamp=10;20;0;Cliente\r\n";

} // namespace

// Runs each test inside a live preview. The window is handed to a callback while it is shown, so
// the checks on it are made in that callback and not after the print returns.
class PrevisualizacionTest : public ImpresoTest {
protected:
    void SetUp() override
    {
        ImpresoTest::SetUp();
        // A skip in the base SetUp does not end this one, so it has to be asked for before the
        // template is stored.
        if (IsSkipped())
            return;
        Plantilla("FACT", kFacturaPrevia);
    }
    void TearDown() override
    {
        // The hook is static and outlives the test. The function left in it refers to locals of a
        // finished call, so it is removed before the rest is taken down.
        TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
        ImpresoTest::TearDown();
    }
    // Three documents previewed; Responder acts on the window while shown.
    void Previsualizar(const std::function<void(TfVAZEROVE&)>& Responder, int Documentos = 3)
    {
        // The documents are numbered from 1 and their clients are named after them, "Cliente1",
        // "Cliente2" and so on. With this short template each takes one page, so page N shows
        // client N.
        Formulario({"Cliente/ftString/40/"}, {});
        for (int d = 1; d <= Documentos; ++d)
            Documento({{"Numero", d}, {"Cliente", QString("Cliente%1").arg(d)}});
        OpcionesImpreso().CodigoFormatoImpreso = "FACT";
        OpcionesImpreso().PrevisualizacionImpreso = true;
        // Counts how often the window was shown. Without the check at the end, a preview that
        // never opened would skip the checks in Responder and the test would still pass.
        int vistas = 0;
        TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& f) {
            ++vistas;
            Responder(f);
        };
        // No printer is forced by the caller here, so a print started from the preview goes
        // through the usual choice of printer.
        form->ImpresoraIncondicional.clear();
        form->ImprimirDocumento();
        EXPECT_EQ(vistas, 1);
    }
};

TEST_F(PrevisualizacionTest, CaptionAndInitialZoom)
{
    struct Caso {
        QString Descripcion, Formato;
        QSize Ventana;
        QString Titulo;
        int Zoom;
    };
    // An empty description gives the caption "Impresos", and a zoom that is not a number gives
    // 100. The whole page in a window of 200 by 120 would need a very small zoom, and stops at the
    // lower bound of 10.
    const Caso casos[] = {
        {"Factura", "Normal", {900, 700}, "Previsualización de Factura", 100},
        {"", "Ancho Ajustado", {900, 700}, "Previsualización de Impresos", 100},
        {"Factura", "75", {900, 700}, "Previsualización de Factura", 75},
        {"Factura", "abc", {900, 700}, "Previsualización de Factura", 100},
        {"Factura", "Pagina Completa", {200, 120}, "Previsualización de Factura", 10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Formato.toStdString());
        Sql("UPDATE IMPRESO SET Descripcion = ? WHERE Codigo = 'FACT'", {c.Descripcion});
        Parametros({{"FmtVisualizacionPrevia", c.Formato}});
        // The old form goes after the parameter is written, so that each case builds a new form
        // with its own setting already in place.
        form.reset();
        Formulario({"Cliente/ftString/40/"}, {});
        Documento({{"Numero", 1}, {"Cliente", "Cliente1"}});
        form->resize(c.Ventana);
        OpcionesImpreso().CodigoFormatoImpreso = "FACT";
        OpcionesImpreso().PrevisualizacionImpreso = true;
        // These are copied out while the window is shown and checked afterwards. Their starting
        // values, an empty caption and zoom 0, match no case, so a preview that did not open fails
        // the test.
        QString titulo;
        int zoom = 0;
        TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& f) {
            f.resize(c.Ventana);
            // The fit depends on the size of the window, so it is asked for again after the
            // resize.
            if (c.Formato == "Pagina Completa")
                f.AjustarPagina();
            titulo = f.windowTitle();
            zoom = f.Zoom();
        };
        form->ImprimirDocumento();
        EXPECT_EQ(titulo, c.Titulo);
        EXPECT_EQ(zoom, c.Zoom);
    }
}

TEST_F(PrevisualizacionTest, PagesClampAndTheWheelTurnsPagesOrZooms)
{
    Previsualizar([](TfVAZEROVE& f) {
        EXPECT_EQ(f.ContadorPaginas, 3);
        auto* pagina = f.findChild<QSpinBox*>("SpinEditPagina");
        // Inside the lambda an ASSERT leaves only the lambda, which is enough to avoid using a
        // null box below.
        ASSERT_NE(pagina, nullptr);
        struct Caso {
            int Tecleada, Mostrada;
        };
        // With three pages, a number below 1 gives page 1 and one above 3 gives page 3. The number
        // 2 in between is taken as it is.
        for (const Caso c : {Caso{0, 1}, Caso{2, 2}, Caso{9, 3}, Caso{-4, 1}}) {
            pagina->setValue(c.Tecleada);
            EXPECT_EQ(f.PaginaActual(), c.Mostrada) << c.Tecleada;
        }
        // The picture is page N at the zoom in force.
        f.SetZoom(50);
        f.SetPaginaActual(2);
        // Pages count from 1 and the bitmaps from 0, so page 2 is at index 1. The picture keeps
        // the full size of the page, and only the label that shows it is scaled by the zoom.
        EXPECT_EQ(f.ImagenMostrada.size(), f.BitMap.at(1).size());
        EXPECT_EQ(f.findChild<QLabel*>("Image1")->width(), qRound(0.5 * f.PantallaVisualWidth));
        // Wheel: pages without Ctrl, zoom with it, within their bounds.
        f.SetPaginaActual(1);
        // A positive delta moves one page forward and a negative one goes back. At page 1 the
        // backward turn changes nothing, and neither does the forward turn at page 3 further down.
        f.RuedaRaton(-120, false);
        EXPECT_EQ(f.PaginaActual(), 1);
        f.RuedaRaton(120, false);
        EXPECT_EQ(f.PaginaActual(), 2);
        f.SetPaginaActual(3);
        f.RuedaRaton(120, false);
        EXPECT_EQ(f.PaginaActual(), 3);
        // The zoom moves in steps of 10 between 10 and 300: at 300 a step up is ignored and a step
        // down gives 290. SetZoom keeps the same lower bound, so 5 becomes 10.
        f.SetZoom(300);
        f.RuedaRaton(120, true);
        EXPECT_EQ(f.Zoom(), 300);
        f.RuedaRaton(-120, true);
        EXPECT_EQ(f.Zoom(), 290);
        f.SetZoom(10);
        f.RuedaRaton(-120, true);
        EXPECT_EQ(f.Zoom(), 10);
        f.SetZoom(5);
        EXPECT_EQ(f.Zoom(), 10);
    });
}

TEST_F(PrevisualizacionTest, TheRulerIsDrawnUnlessTurnedOff)
{
    // Both values of the parameter are run, so that the case without a ruler shows what the page
    // looks like untouched.
    for (const QString sinRegla : {"NO", "SI"}) {
        SCOPED_TRACE(sinRegla.toStdString());
        Parametros({{"PrevisualizacionSinRegla", sinRegla}});
        // The form is dropped once the parameter is stored, so the next one starts with the new
        // value.
        form.reset();
        Previsualizar(
            [&](TfVAZEROVE& f) {
                f.SetPaginaActual(1);
                // Comparing two QImage objects also compares their pixel format, so the page is
                // converted to the one used for the picture shown.
                const QImage pagina = f.BitMap.at(0).convertToFormat(QImage::Format_RGB32);
                if (sinRegla == "SI") {
                    EXPECT_TRUE(f.Fondo.isNull());
                    EXPECT_EQ(f.ImagenMostrada, pagina);
                } else {
                    // The pixels of the ruler are read below, so the test must stop here if there
                    // is none.
                    ASSERT_FALSE(f.Fondo.isNull());
                    EXPECT_EQ(f.Fondo.size(), pagina.size());
                    EXPECT_NE(f.ImagenMostrada, pagina);
                    // The ruler only darkens: the page's black stays black.
                    EXPECT_EQ(f.ImagenMostrada.pixel(2, 2) & 0xFFFFFF,
                              f.Fondo.pixel(2, 2) & pagina.pixel(2, 2) & 0xFFFFFF);
                }
            },
            1);
    }
}

TEST_F(PrevisualizacionTest, PrintingTheDocumentOfThePageShownPrintsOnlyIt)
{
    Previsualizar([this](TfVAZEROVE& f) {
        // Page 2 belongs to the second document, so only "Cliente2" may reach the printer's file.
        f.SetPaginaActual(2);
        f.pbImprimirPaginaActualClick();
        // Printing runs the documents again while the preview is open, and must leave its page
        // count alone. The flag that limits the print to one document has to be down again, or the
        // next full print would also print just one.
        EXPECT_EQ(f.ContadorPaginas, 3);
        EXPECT_FALSE(f.ImprimirDocumentoDePaginaActual);
        const QString pdf = Archivo("impresora.pdf");
        EXPECT_EQ(Paginas(pdf), 1);
        EXPECT_TRUE(Texto(pdf).contains("Cliente2"));
        EXPECT_FALSE(Texto(pdf).contains("Cliente1"));
        // Every document.
        f.pbImprimirClick();
        // The second print replaces the file of the first one, so there are 3 pages and not 4. The
        // preview is still on the page it had.
        EXPECT_EQ(Paginas(pdf), 3);
        EXPECT_EQ(f.PaginaActual(), 2);
    });
}

TEST_F(PrevisualizacionTest, ExportsToPdfAndExcel)
{
    // The description has characters that do not suit a file name. In the name proposed, "/"
    // becomes "-", while ":" and "." become blanks, which explains the double blank and the one at
    // the end.
    Sql("UPDATE IMPRESO SET Descripcion = 'Factura 12/3: cliente A.B.' WHERE Codigo = 'FACT'");
    QStringList propuestos;
    QString respuesta;
    // Stands in for the save dialog: it notes the title and the name proposed, then answers with
    // the current value of respuesta. The value is read at each call, so it is set before each
    // export button is clicked.
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString& Titulo, const QString&,
                                                          QString& Nombre, int&) {
        propuestos << Titulo + "|" + Nombre;
        Nombre = respuesta;
        return true;
    };
    Previsualizar([&](TfVAZEROVE& f) {
        // Typed without an extension; the file is looked for below as "exportado.pdf".
        respuesta = Archivo("exportado");
        f.pbPDF_ExportarClick();
        // The preview keeps its pages and page size.
        EXPECT_EQ(int(f.BitMap.size()), 3);
        EXPECT_EQ(f.ContadorPaginas, 3);
        // An export draws the pages for another device. The width in use must match the one kept
        // from before, and the device must be the screen, or the pages shown would be scaled
        // wrongly.
        EXPECT_EQ(f.PantallaVisualWidth, f.PantallaVisualWidthAnt);
        EXPECT_EQ(f.Dispositivo, "Pantalla");
        // A name typed with its extension, in either case, keeps it once.
        for (const char* nombre : {"conextension.pdf", "MAYUSCULAS.PDF"}) {
            respuesta = Archivo(nombre);
            f.pbPDF_ExportarClick();
            EXPECT_TRUE(QFileInfo::exists(Archivo(nombre))) << nombre;
            EXPECT_FALSE(QFileInfo::exists(Archivo(nombre) + ".pdf")) << nombre;
        }
        respuesta = Archivo("registros");
        f.pbExcel_ExportarClick();
    });
    // The first proposal is read next, and reading from an empty list is not allowed.
    ASSERT_GE(propuestos.size(), 1);
    EXPECT_EQ(propuestos.first(), "Introducir el Nombre del Fichero PDF|Factura 12-3  cliente A B ");
    const QString pdf = Archivo("exportado.pdf");
    EXPECT_EQ(Paginas(pdf), 3);
    EXPECT_TRUE(Texto(pdf, 3).contains("Cliente3"));
    // An .xlsx file is a zip. All its parts are printed together, so the client's name is found
    // whether it sits in the sheet or in the shared strings.
    const QString xml = Ejecutar("unzip", {"-p", Archivo("registros.xlsx")});
    EXPECT_TRUE(xml.contains("Cliente2")) << xml.left(400).toStdString();
}

TEST_F(PrevisualizacionTest, TheKeysOfThePreviewTurnPagesZoomPrintShowHelpAndLeave)
{
    QStringList ayudas;
    // Help is not opened: the topic asked for is noted, so that the test can count the requests.
    PuertaPantallasPrueba().OnMostrarAyuda = [&](const QString& Titulo) { ayudas << Titulo; };
    Previsualizar([&](TfVAZEROVE& f) {
        // sendEvent delivers the key before it returns, so the page and the zoom can be checked
        // straight after. The event stays owned by the caller and can live on the stack.
        auto tecla = [](QWidget* Destino, int Tecla, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
            QKeyEvent e(QEvent::KeyPress, Tecla, Mods);
            QCoreApplication::sendEvent(Destino, &e);
        };
        auto* pagina = f.findChild<QSpinBox*>("SpinEditPagina");
        ASSERT_NE(pagina, nullptr);
        // The widget that gets the key, the key itself, and the page and zoom expected once it has
        // been handled.
        struct Caso {
            QWidget* Destino;
            int Tecla;
            Qt::KeyboardModifiers Mods;
            int Pagina, Zoom;
        };
        f.SetZoom(100);
        f.SetPaginaActual(1);
        // The page box gets its keys after the preview has seen them.
        const Caso casos[] = {
            {&f, Qt::Key_PageDown, Qt::NoModifier, 2, 100},  {pagina, Qt::Key_PageDown, Qt::NoModifier, 3, 100},
            {&f, Qt::Key_PageDown, Qt::NoModifier, 3, 100},  {&f, Qt::Key_PageUp, Qt::NoModifier, 2, 100},
            {&f, Qt::Key_Home, Qt::ControlModifier, 1, 100}, {&f, Qt::Key_PageUp, Qt::NoModifier, 1, 100},
            {&f, Qt::Key_End, Qt::ControlModifier, 3, 100},  {&f, Qt::Key_Plus, Qt::NoModifier, 3, 110},
            {pagina, Qt::Key_Minus, Qt::NoModifier, 3, 100}, {&f, Qt::Key_Minus, Qt::NoModifier, 3, 90},
        };
        // The cases build on each other and their order matters. From page 1 the pages go 2, 3, 3,
        // 2, 1, 1, 3, staying put at both ends, and then the zoom goes 110, 100, 90.
        for (const Caso& c : casos) {
            tecla(c.Destino, c.Tecla, c.Mods);
            EXPECT_EQ(f.PaginaActual(), c.Pagina) << c.Tecla;
            EXPECT_EQ(f.Zoom(), c.Zoom) << c.Tecla;
        }
        // F1 and the help button ask for the caption's help topic.
        tecla(&f, Qt::Key_F1);
        f.findChild<QPushButton*>("pbAyuda")->click();
        EXPECT_TRUE(f.windowTitle().startsWith("Previsualización de ")) << f.windowTitle().toStdString();
        // One request comes from the key and one from the button, and both carry the whole
        // caption.
        EXPECT_EQ(ayudas, QStringList({f.windowTitle(), f.windowTitle()}));
        EXPECT_EQ(f.findChild<QPushButton*>("pbAyuda")->toolTip(), "Acceso a la ayuda");
        // Ctrl+P prints every document; the preview stays on its page.
        tecla(&f, Qt::Key_P, Qt::ControlModifier);
        // All three documents are printed although the preview is on page 3.
        EXPECT_EQ(Paginas(Archivo("impresora.pdf")), 3);
        EXPECT_EQ(f.PaginaActual(), 3);
        EXPECT_TRUE(f.isVisible());
        // Esc leaves.
        tecla(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        // Leaving the preview is not the same as cancelling the listing, so the shared flag must
        // stay down.
        EXPECT_FALSE(fw::ui::TMessageService::Instance().ListadoCancelado);
    });
}

// A text aligned right in its box is drawn whole in the preview's page, as
// the same text without a box: the blanks put before it do not push it
// past the box's edge, where it would be cut.
TEST_F(PrevisualizacionTest, ATextAlignedRightIsDrawnWholeInsideItsBox)
{
    // The company's name as the invoice template prints it, in a small font.
    Plantilla("FACT",
              "[CABECERA]\r\nFont=Arial;9;Negro;\r\nText=100;11;100;Empresa 1;D\r\nText=20;200;0;Empresa 1\r\n");
    Previsualizar(
        [&](TfVAZEROVE& f) {
            f.SetPaginaActual(1);
            // The bitmap of the page does not include the ruler, so the dark pixels found here
            // come from the two texts alone.
            const QImage pagina = f.BitMap.at(0).convertToFormat(QImage::Format_RGB32);
            // The dark columns of each half of the page: left, right.
            const auto extension = [&](int Desde, int Hasta) {
                // The starting values are impossible columns. If no dark pixel is found, the right
                // one stays at -1, which the ASSERT_GE checks below catch.
                int izquierda = pagina.width(), derecha = -1;
                for (int y = Desde; y < Hasta; ++y)
                    for (int x = 0; x < pagina.width(); ++x)
                        if (qGray(pagina.pixel(x, y)) < 128) {
                            izquierda = qMin(izquierda, x);
                            derecha = qMax(derecha, x);
                        }
                return std::make_pair(izquierda, derecha);
            };
            // The boxed text is at 11 mm and the free one at 200 mm, so each half of the page
            // holds one of them and can be measured alone.
            const auto [izqAlineado, derAlineado] = extension(0, pagina.height() / 2);
            const auto [izqLibre, derLibre] = extension(pagina.height() / 2, pagina.height());
            ASSERT_GE(derAlineado, 0);
            ASSERT_GE(derLibre, 0);
            // Both texts are the same in the same font, so their widths may differ by 2 pixels at
            // most. A text cut at the edge of its box would come out narrower.
            EXPECT_NEAR(derAlineado - izqAlineado, derLibre - izqLibre, 2)
                << "aligned " << izqAlineado << "-" << derAlineado << ", free " << izqLibre << "-" << derLibre;
            // It ends near the box's right edge, at 200 mm of the 210 the
            // page is wide.
            EXPECT_GT(derAlineado, pagina.width() * 180 / 210);
        },
        1);
}
