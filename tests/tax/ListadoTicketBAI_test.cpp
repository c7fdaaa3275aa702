// A TicketBAI invoice printed by the invoice listing, opened as the user
// opens it with the program's registration: the QR code on the page,
// read back by zbarimg, is the invoice's QR address.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/fixtures/LineasPdf.h"
#include "tests/tax/TicketBAIFixture.h"

#include "app/RegistroPrograma.h"
#include "data/TModuloDatosModulo.h"
#include "sales/TfFACTLFAC.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace listadoTicketBAITest {

// Signs one invoice, prints it through the invoice listing into a PDF and compares what can be
// read off the page with what GetIdentificadorTBAI returns. SetUp prepares the registration,
// screen gate, user and filters the form needs, and TearDown undoes the shared ones before the
// base fixture goes. The identifier is looked for in the PDF's text, the address in an image of
// its first page.
class ListadoTicketBAITest : public ProgramasEnAreaTest<TicketBAITest> {
protected:
    void SetUp() override
    {
        TicketBAITest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        TfFACTLFAC::InicializarFiltros();
    }
    void TearDown() override
    {
        // The form is closed and the filters and registered creations are reset while the base
        // fixture still stands; they are static and would otherwise reach the next test.
        if (!IsSkipped()) {
            CerrarArea({"TfFACTLFAC"});
            TfFACTLFAC::InicializarFiltros();
            TModuloDatosModulo::OlvidarCreaciones();
        }
        TicketBAITest::TearDown();
    }
    QTemporaryDir carpetaPdf;
};

TEST_F(ListadoTicketBAITest, ThePrintedQRCodeIsTheInvoicesQRAddress)
{
    Sql("DELETE FROM IMPRESO");
    // The layout prints IdTicketBAI as text and QRTicketBAI as a code, one for each check below.
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
        "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES ('FAC1', 'FAC1', 'Factura', 'Grafico', 'A4', "
        "'', 'Ninguno', '', ?)",
        {QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=90\r\nFinLineas=270\r\n[CABECERA]\r\n"
                        "Camp=10;10;0;NumeroFactura\r\nCamp=10;20;0;IdTicketBAI\r\nQRCd=120;30;190;100;QRTicketBAI\r\n"
                        "[LINEAS]\r\nCamp=10;0;0;Linea\r\n")});
    FacturaTicketBAI(500001, F(2026, 6, 10));
    // Signing comes first: GetIdentificadorTBAI returns false while FirmaFactura is empty.
    ASSERT_EQ(Generar(500001), "");
    QString id, qr;
    ASSERT_TRUE(TMDTicketBAI::GetIdentificadorTBAI(500001, id, qr));
    ASSERT_TRUE(qr.startsWith("https://tbai.egoitza.gipuzkoa.eus/qr/?id=")) << qr.toStdString();

    auto* form = Abrir<TfFACTLFAC>("TfFACTLFAC", "fFACTLFAC");
    ASSERT_TRUE(form);
    form->DesdeFecha->setText("01/01/2026");
    form->HastaFecha->setText("31/12/2026");
    form->MemoListaImpresion->setPlainText("500001");
    const QString pdf = carpetaPdf.filePath(QStringLiteral("factura.pdf"));
    form->ImpresoraIncondicional = QStringLiteral("PDF:") + pdf;
    form->VisualizacionPrevia->setChecked(false);
    form->pbListar->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(pdf)) << Lista(Mostrados());
    EXPECT_TRUE(fwtest::LineasPdfComprobado(pdf).join(u'\n').contains(id));

    const QString base = carpetaPdf.filePath(QStringLiteral("pagina"));
    QProcess p;
    // With -singlefile the image is named pagina.png, without a page number, which is the name
    // read below.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), pdf, base});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList leidos;
    for (const fw::test::TCodigoLeido& c : fw::test::LeerCodigosZbar(base + QStringLiteral(".png")))
        leidos << c.Tipo + u':' + c.Datos;
    // Comparing the whole list also fails on a missing code or a second one.
    EXPECT_EQ(leidos, QStringList{QStringLiteral("QR-Code:") + qr});
}

} // namespace listadoTicketBAITest
