// The running program with a Verifactu company: its own registration
// installs the VRQ service, so invoicing a note validates and sends the
// invoice's record to the configured address (the fake service), and the
// invoice then printed carries the service's QR address, read back from
// the page.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/fixtures/LineasPdf.h"
#include "tests/sales/PlantillasDemoFacturas.h"
#include "tests/tax/FacturaVerifactuFixture.h"

#include "app/RegistroPrograma.h"
#include "sales/TfFACTLFAC.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace impresionVerifactuTest {

class ImpresionVerifactuTest : public ProgramasEnAreaTest<FacturaVerifactuTest> {
protected:
    void SetUp() override
    {
        FacturaVerifactuTest::SetUp();
        if (IsSkipped())
            return;
        // The program's own registration, not the test's.
        TMDFacturacion::ServiciosFiscales() = {};
        RegistrarModulosPrograma();
        // The tax agency's certificate invoicing checks first.
        Paragene(QStringLiteral("HuellaDigitalCertifSII = ?, TipoUbicacionCertificado = 'Almacen'"), {huella});
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        TfFACTLFAC::InicializarFiltros();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CerrarArea({"TfFACTLFAC"});
            TfFACTLFAC::InicializarFiltros();
        }
        FacturaVerifactuTest::TearDown();
    }
    QString Pdf() const { return carpetaPdf.filePath(QStringLiteral("facturas.pdf")); }

    QTemporaryDir carpetaPdf;
};

TEST_F(ImpresionVerifactuTest, FacturarUnAlbaranEnviaElRegistroYLaFacturaImpresaLlevaSuQR)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QHash<QString, QString> demo = fw::test::PlantillasDemo();
    ASSERT_FALSE(demo.value(QStringLiteral("FACTURA")).isEmpty());
    Sql("DELETE FROM IMPRESO");
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES ('FACTURA', "
        "'Factura', 'Factura', 'Grafico', 'A4', ?)",
        {demo.value(QStringLiteral("FACTURA"))});
    Nota(101);
    Linea(101, 1, 100, 21);
    QString msg;
    Responder({});
    const qlonglong numero = Facturar(101, msg);
    ASSERT_EQ(numero, 500001) << Lista(Mostrados()) << msg.toStdString();

    // Validated while it was made, then sent.
    EXPECT_EQ(Rutas(), QStringList({"/api/invoicing/checknewsales", "/api/invoicing/newsales"}));
    const QJsonObject registro = QJsonDocument::fromJson(servidor->Peticiones().last().Cuerpo).object();
    EXPECT_EQ(registro.value("series").toString(), "5");
    EXPECT_EQ(registro.value("number").toString(), "00001");
    EXPECT_EQ(registro.value("total").toDouble(), 121);
    EXPECT_EQ(Situacion(numero), "Enviado-Correcto");

    // The printout's QR code holds the address the service gave.
    auto* form = Abrir<TfFACTLFAC>("TfFACTLFAC", "fFACTLFAC");
    ASSERT_TRUE(form);
    form->DesdeFecha->setText("01/01/2026");
    form->HastaFecha->setText("31/12/2026");
    form->MemoListaImpresion->setPlainText(QString::number(numero));
    QFile::remove(Pdf());
    form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
    form->VisualizacionPrevia->setChecked(false);
    form->pbListar->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(Pdf())) << Lista(Mostrados());
    const QString base = carpetaPdf.filePath(QStringLiteral("pagina"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), Pdf(), base});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList leidos;
    for (const fw::test::TCodigoLeido& c : fw::test::LeerCodigosZbar(base + QStringLiteral(".png")))
        leidos << c.Tipo + u':' + c.Datos;
    EXPECT_EQ(leidos, QStringList{QStringLiteral("QR-Code:") + UrlQR("5", "00001")});
}

} // namespace impresionVerifactuTest
