// The listing of the offer lines' routes opened as the user opens it (from
// the route panel's presets of a whole offer), printed to PDF files that
// qpdf finds sound and pdftotext reads back: over an ordinary print format
// through the print engine (times for the offer line's quantity, the
// materials), and over a print format that lays its blocks out itself
// through the route-sheet report (its columns, its warnings, its margins
// kept once per document, the print date).
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "sales/TfPRODLDRA.h"
#include "sales/TfPRQRLDR2.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace rutasAuxiliaresListadoTest {

// The print engine's format: the route's header and, per line, the
// operation, its times and unit price, the description and the remarks.
const QString kFormatoMotor = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;RUTA AUX\r\n"
    "Camp=10;10;0;NumeroDocumento\r\nCamp=40;10;0;CodigoRuta\r\nCamp=60;10;0;Cantidad\r\nCamp=80;10;0;CodigoCliente\r\n"
    "Camp=100;10;0;NumeroDocumentoOrg\r\nCamp=120;10;0;LineaDocumentoOrg\r\n"
    "[LINEAS]\r\nCamp=10;0;0;NumeroOperacion\r\nCamp=25;0;0;TiempoEjecucionPrev\r\nCamp=45;0;0;ProduccionHoraPrev\r\n"
    "Camp=65;0;0;TiempoTotal\r\nCamp=85;0;0;PrecioUnitario\r\nCamp=105;0;60;Descripcion\r\n"
    "Camp=170;0;35;Observaciones\r\n");

// The report's format: a few fields of each block, one of them missing.
const QString kFormatoInforme = QStringLiteral(
    "Texto libre antes de las secciones\r\n[CABECERA]\r\nCamp=0;0;0;NumeroDocumento\r\nCamp=0;0;0;CodigoRuta\r\n"
    "Camp=0;0;0;DescripcionArticulo\r\n[LINEAS]\r\nCamp=0;0;0;NumeroOperacion\r\nCamp=0;0;0;DescripcionProceso\r\n"
    "[LINEAS2]\r\nCamp=0;0;0;NumeroOperacion\r\n[LINEAS3]\r\nCamp=0;0;0;CodigoComponente\r\n"
    "Camp=0;0;0;DescripcionComponente\r\n[LINEAS4]\r\nCamp=0;0;0;Descripcion\r\nCamp=0;0;0;Resultado\r\n"
    "[PIE]\r\nCamp=0;0;0;NombreCliente\r\nCamp=0;0;0;PrecioMargenes\r\n%1");

class RutasAuxiliaresListadoTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        PuertaPantallasPrueba().OnPrevisualizarInforme = [this](fw::report::TQuickRep& Informe) {
            QString error;
            ASSERT_TRUE(fw::report::ExportarPDF(Informe, Pdf(), &error)) << error.toStdString();
        };
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        Sql("DELETE FROM IMPRESO");
        Formato(QStringLiteral("RA1"), kFormatoMotor);
        Formato(QStringLiteral("RA2"), kFormatoInforme.arg(QString()));
        Cliente(7, QStringLiteral("Normal"));
        Sql("UPDATE CLIENTE SET Nombre = 'Talleres Unidos del Norte S.L.' WHERE Codigo = 7");
        for (const char* a : {"PIEZA", "PIEZA-1"})
            ArticuloPrecios(QLatin1String(a), 1, 1);
        Sql("UPDATE ARTICULO SET Descripcion = 'Pieza base' WHERE Codigo = 'PIEZA-1'");
        Sql("UPDATE ARTICULO SET Descripcion = 'Soporte' WHERE Codigo = 'PIEZA'");
        Sql("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('C1', 'Torno', 30)");
        Oferta(125, 7);
        LineaOferta(125, 1, 100, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("PIEZA"), 100);
        Sql("UPDATE LOFERTA SET CodigoCliente = 7");
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, Descripcion) "
            "VALUES ('125/1', 'PIEZA', 'R1', 'Ruta de la pieza')");
        // A rate of 20 units an hour, half an hour to set up, 30 an hour.
        Sql("INSERT INTO OPERAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, "
            "Descripcion, TipoOperacion, UnidadTiempo, TiempoPreparacionPrev, TiempoEjecucionPrev, Precio) "
            "VALUES ('125/1', 'PIEZA', 'R1', 10, 'C1', 'Tornear', 'Interna', 'P/Hora', 0.5, 20, 30)");
        Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
            "CodigoRutaComponente, NumeroOperacion, Cantidad) VALUES ('125/1', 'PIEZA', 'R1', 1, 'PIEZA-1', 'R2', 10, 2)");
        Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Descripcion, Variable, Expresion, Resultado) "
            "VALUES ('125/1', 1, 'Gastos generales', 10, 'Subtotal*VARIABLE/100', 12.5)");
    }
    void TearDown() override
    {
        CerrarArea({"TfPRODLDRA", "TfPRQRLDR2"});
        PuertaPantallasPrueba().OnPrevisualizarInforme = nullptr;
        ValoresInicialesPrograma(QStringLiteral("TfPRODLDRA")).clear();
        SeleccionHojasRutaAux() = TSeleccionHojasRutaAux();
        ConfiguracionPrograma().Restablecer();
        VentasTest::TearDown();
    }
    void Formato(const QString& Codigo, const QString& Instrucciones)
    {
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, Codigo, "Hoja Ruta Auxiliar", "Grafico", "A4", "", "Ninguno", "", Instrucciones});
    }
    // Opened as the route panel's print button opens it for offer 125.
    TfPRODLDRA* AbrirListado()
    {
        ValoresInicialesPrograma(QStringLiteral("TfPRODLDRA")) =
            QStringList{"125/0", "125/9999", "", QString(30, u'z'), "", QString(10, u'z')};
        return Abrir<TfPRODLDRA>("TfPRODLDRA", "fPRODLDRA");
    }
    void Elegir(TfPRODLDRA* Form, const QString& Codigo)
    {
        Form->EditFormatoImpreso->setCurrentIndex(Form->EditFormatoImpreso->findData(Codigo));
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("rutas.pdf")); }
    // "&Listar" into the PDF (the print engine's by its unconditional
    // printer, the report's through its preview): the printed lines,
    // blanks simplified, after qpdf found the file sound.
    QStringList Listar(TfPRODLDRA* Form)
    {
        QFile::remove(Pdf());
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
        Form->VisualizacionPrevia->setChecked(Form->EsListadoConfigurable);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        if (!QFile::exists(Pdf()))
            return {};
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Pdf()});
        q.waitForFinished(60000);
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(), QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }

    QTemporaryDir carpeta;
};

TEST_F(RutasAuxiliaresListadoTest, TheRoutesOfAWholeOfferPrintTheirTimesForTheOfferLinesQuantity)
{
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Rutas Auxiliares de Documentos");
    EXPECT_EQ(form->DesdeDocumento->text(), "125/0");
    EXPECT_EQ(form->HastaDocumento->text(), "125/9999");
    EXPECT_EQ(form->HastaRuta->text(), QString(10, u'z'));
    Elegir(form, QStringLiteral("RA1"));
    EXPECT_FALSE(form->EsListadoConfigurable);
    EXPECT_FALSE(form->PanelListado1->isHidden());
    EXPECT_TRUE(form->PanelListado2->isHidden());
    // A route of another offer and one of an article past "z" in the
    // server's order, its code empty as a line's new route has it: the
    // first is left out, the second listed.
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('126/1', 'PIEZA', 'R1'), "
        "('125/2', '~OTRA', '')");
    QStringList lineas = Listar(form);
    // 20 units an hour: 0.05 h a unit, 20 an hour, 0.5 + 0.05 × 100 =
    // 5.5 h, 5.5 × 30 / 100 = 1.65 a unit; the description after the
    // process centre's; the component's description and its remarks
    // (operation and quantity right-aligned). The engine prints the
    // empty numbers of the blank lines as 0.
    const QStringList esperadas = {"RUTA AUX", "125/1 R1 100 7 125 1", "10 ,05 20 5,5 1,65 Torno", "Tornear",
                                   "0 0", "0 0", "0 0 MATERIALES N.Op. - Cantidad", "0 0 PIEZA-1 R2 Pieza base 10 2",
                                   "RUTA AUX", "125/2 7 125 2"};
    EXPECT_EQ(lineas, esperadas) << Lista(lineas);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());

    // Without the offer line's quantity the total is the set-up alone; an
    // internal operation has no unit price; a route without components
    // has no materials heading; the plain description.
    Sql("DELETE FROM COMPOAUX");
    Sql("UPDATE LOFERTA SET Cantidad = 0");
    form->ListarDescripcionProceso->setChecked(false);
    lineas = Listar(form);
    EXPECT_EQ(lineas.mid(0, 5), (QStringList{"RUTA AUX", "125/1 R1 7 125 1", "10 ,05 20 0,5 0 Tornear", "0 0", "0 0"}))
        << Lista(lineas);
    EXPECT_FALSE(lineas.join(u' ').contains("MATERIALES")) << Lista(lineas);
}

TEST_F(RutasAuxiliaresListadoTest, TheMaterialsRemarksAreSixteenCharacters)
{
    EXPECT_EQ(TfListadoProduccion::ObservacionesMaterial(10, 2, QString()), "  10           2");
    EXPECT_EQ(TfListadoProduccion::ObservacionesMaterial(10, 2, QString()).size(), 16);
}

TEST_F(RutasAuxiliaresListadoTest, AFormatWithItsOwnBlocksPrintsTheRouteSheetReport)
{
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, Descripcion) "
        "VALUES ('125/1', 'PIEZA', 'R3', 'Otra ruta')");
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    Elegir(form, QStringLiteral("RA2"));
    ASSERT_TRUE(form->EsListadoConfigurable);
    EXPECT_TRUE(form->PanelListado1->isHidden());
    EXPECT_FALSE(form->PanelListado2->isHidden());
    const QStringList lineas = Listar(form);
    const QString texto = lineas.join(u'\n');
    EXPECT_TRUE(lineas.contains("Listado de Hojas de Rutas Auxiliares de Documentos")) << Lista(lineas);
    EXPECT_TRUE(texto.contains("125/1 R1 Soporte")) << Lista(lineas);
    EXPECT_TRUE(texto.contains("10 Torno")) << Lista(lineas);
    EXPECT_TRUE(texto.contains("PIEZA-1 Pieza base")) << Lista(lineas);
    // The customer's whole name; the document's margins under both of its
    // routes.
    EXPECT_TRUE(texto.contains("Talleres Unidos del Norte S.L. 12,5")) << Lista(lineas);
    EXPECT_EQ(texto.count("Gastos generales 12,5"), 2) << Lista(lineas);
    EXPECT_TRUE(texto.contains("Impreso el ")) << Lista(lineas);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());

    // Without the "Detallar:" switches the blocks and their titles go.
    for (QCheckBox* c : {form->DetalleComponentes, form->DetalleMargenes, form->TotalesFinales})
        c->setChecked(false);
    const QString sinDetalle = Listar(form).join(u'\n');
    EXPECT_TRUE(sinDetalle.contains("10 Torno")) << sinDetalle.toStdString();
    EXPECT_FALSE(sinDetalle.contains("Pieza base")) << sinDetalle.toStdString();
    EXPECT_FALSE(sinDetalle.contains("Gastos generales")) << sinDetalle.toStdString();
    EXPECT_FALSE(sinDetalle.contains("Talleres Unidos")) << sinDetalle.toStdString();

    // Nothing in the range: told, and nothing printed.
    form->DesdeDocumento->setText("200");
    form->HastaDocumento->setText("300");
    EXPECT_TRUE(Listar(form).isEmpty());
    ASSERT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().first().endsWith("No existen datos para listar")) << Lista(Mostrados());
}

TEST_F(RutasAuxiliaresListadoTest, AMissingFieldIsToldAndThePrintDateCanBeLeftOut)
{
    Sql("UPDATE IMPRESO SET Instrucciones = ? WHERE Codigo = 'RA2'",
        {kFormatoInforme.arg(QStringLiteral("Camp=0;0;0;Inexistente\r\n"))});
    QFile ini(ConfiguracionPrograma().ArchivoINI());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                        QStringLiteral("DesactivarFechaHoraEnListados"), QStringLiteral("SI"));
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    Elegir(form, QStringLiteral("RA2"));
    const QString texto = Listar(form).join(u'\n');
    EXPECT_TRUE(texto.contains("Talleres Unidos")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Impreso el")) << texto.toStdString();
    ASSERT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Mostrados().last().endsWith("¡El campo Inexistente no está disponible en el listado!"))
        << Lista(Mostrados());
}

TEST_F(RutasAuxiliaresListadoTest, TheMarginsOfADocumentAreStoredOnceForAllItsRoutes)
{
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('125/1', 'PIEZA', 'R3')");
    TSeleccionHojasRutaAux& s = SeleccionHojasRutaAux();
    s = TSeleccionHojasRutaAux();
    s.HastaDocumento = s.HastaArticulo = QString(30, u'z');
    s.HastaRuta = QString(10, u'z');
    s.CodigoImpreso = QStringLiteral("RA2");
    TfPRQRLDR2 informe;
    bool imprimir = false;
    informe.QuickReportBeforePrint(*informe.QuickReport, imprimir);
    ASSERT_TRUE(imprimir) << Lista(Mostrados());
    EXPECT_EQ(informe.TemporalRutaAux->RecordCount(), 2);
    EXPECT_EQ(informe.TemporalMargenes->RecordCount(), 1);
    // The closing block: the customer's name whole, the route's cost and
    // the sum of the margins.
    informe.TemporalPieRutaAux->First();
    EXPECT_EQ(informe.TemporalPieRutaAux->FieldByName("NombreCliente")->AsString(), "Talleres Unidos del Norte S.L.");
    EXPECT_DOUBLE_EQ(informe.TemporalPieRutaAux->FieldByName("PrecioMargenes")->AsFloat(), 12.5);
    // The header's columns share the company name's width.
    ASSERT_EQ(informe.Titulos[TfPRQRLDR2::Cabecera].size(), 3);
    EXPECT_EQ(informe.Titulos[TfPRQRLDR2::Cabecera].at(0)->Caption, "N.Documento");
    EXPECT_EQ(informe.Titulos[TfPRQRLDR2::Cabecera].at(0)->Top, 79);
}

TEST_F(RutasAuxiliaresListadoTest, TheRouteSheetsOpenedAloneListWhatTheUserSelectsUnderItsCriteria)
{
    Paragene(QStringLiteral("ListarRestricciones = 'SI'"));
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('126/1', 'PIEZA', '')");
    // The route listing's presets are its own.
    ValoresInicialesPrograma(QStringLiteral("TfPRODLDRA")) = QStringList{"125/1", "125/1"};
    auto* form = Abrir<TfPRODLDRA>("TfPRQRLDR2", "fPRQRLDR2");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Hojas de Rutas Auxiliares de Documentos");
    EXPECT_EQ(ValoresInicialesPrograma(QStringLiteral("TfPRODLDRA")).size(), 2);
    ValoresInicialesPrograma(QStringLiteral("TfPRODLDRA")).clear();
    // Only the print formats that lay their blocks out, with the switches.
    EXPECT_EQ(form->EditFormatoImpreso->count(), 1);
    EXPECT_EQ(form->PlantillaElegida(), "RA2");
    EXPECT_TRUE(form->EsListadoConfigurable);
    EXPECT_TRUE(form->PanelListado1->isHidden());
    EXPECT_FALSE(form->PanelListado2->isHidden());
    // As it opens: every route.
    QString texto = Listar(form).join(u'\n');
    EXPECT_TRUE(texto.contains("125/1 R1 Soporte")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("126/1 Soporte")) << texto.toStdString();
    // The user's selection, and what it was on the first page.
    form->DesdeDocumento->setText("126");
    texto = Listar(form).join(u'\n');
    EXPECT_FALSE(texto.contains("125/1")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("126/1 Soporte")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("RESTRICCIONES Y OPCIONES DEL LISTADO:")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Desde Documento: 126,")) << texto.toStdString();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // Without the general parameter, no criteria.
    Paragene(QStringLiteral("ListarRestricciones = 'NO'"));
    texto = Listar(form).join(u'\n');
    EXPECT_TRUE(texto.contains("126/1 Soporte")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("RESTRICCIONES")) << texto.toStdString();
    // No print format of the kind: told, nothing listed.
    Sql("DELETE FROM IMPRESO WHERE Codigo = 'RA2'");
    form->Cerrar();
    Procesar();
    form = Abrir<TfPRODLDRA>("TfPRQRLDR2", "fPRQRLDR2");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->EditFormatoImpreso->count(), 0);
    EXPECT_TRUE(Listar(form).isEmpty());
    ASSERT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Mostrados().last().contains("¡Debe definir el Formato del Impreso")) << Lista(Mostrados());
}

// ------------------------------------------------------------ the column layout

TEST(ColumnasHojaRutaAux, SectionsAreReadByTheirExactMarkers)
{
    const auto s = TfPRQRLDR2::LeerSecciones(QStringLiteral(
        "Camp=0;0;0;Antes\r\n[CABECERA]\r\nCamp=0;0;5;NumeroDocumento\r\n[lineas]\r\nCamp=0;0;;CodigoRuta\r\n"
        "[SISTEMA]\r\nAlturaLinea=5\r\n[LINEAS3]\r\nCamp=0;0;0;Cantidad\r\n"));
    EXPECT_EQ(s[TfPRQRLDR2::Cabecera],
              (QStringList{"[CABECERA]", "Camp=0;0;5;NumeroDocumento", "[lineas]", "Camp=0;0;;CodigoRuta", "[SISTEMA]",
                           "AlturaLinea=5"}));
    EXPECT_TRUE(s[TfPRQRLDR2::Lineas].isEmpty());
    EXPECT_EQ(s[TfPRQRLDR2::Lineas3], (QStringList{"[LINEAS3]", "Camp=0;0;0;Cantidad", ""}));
    const auto columnas = TfPRQRLDR2::ListaColumnas(s[TfPRQRLDR2::Cabecera]);
    ASSERT_EQ(columnas.size(), 2);
    EXPECT_EQ(columnas.at(0).Campo, "NumeroDocumento");
    EXPECT_EQ(columnas.at(0).Numero, "5");
    EXPECT_EQ(columnas.at(1).Campo, "CodigoRuta");
    EXPECT_EQ(columnas.at(1).Numero, "0");
}

TEST(ColumnasHojaRutaAux, ColumnsShareTheWidthByTheirFields)
{
    const QList<TfPRQRLDR2::TCampoAncho> campos = {{"Corto", 10}, {"Largo", 30}, {"Fecha", 18}};
    const struct {
        QStringList Campos;
        QList<int> Anchos;
    } casos[] = {
        {{"Corto", "Largo"}, {261, 784}},
        // A field twice counts twice; one the table lacks is sized as its
        // first field and adds nothing.
        {{"Corto", "Corto", "Nada"}, {523, 523, 523}},
        {{"Nada"}, {0}},
        {{"Fecha", "Largo"}, {392, 653}},
    };
    for (const auto& caso : casos) {
        QList<TfPRQRLDR2::TEntradaColumna> columnas;
        for (const QString& c : caso.Campos)
            columnas.append({c, QStringLiteral("0")});
        EXPECT_EQ(TfPRQRLDR2::AnchosColumnas(columnas, campos, 1046), caso.Anchos) << caso.Campos.join(u',').toStdString();
    }
    EXPECT_EQ(TfPRQRLDR2::TituloColumna("Descripcion"), "Descripcion");
    EXPECT_EQ(TfPRQRLDR2::TituloColumna("Precio Total"), "Precio Total");
    EXPECT_EQ(TfPRQRLDR2::TituloColumna("CodigoArticulo"), "C.Articulo");
}

} // namespace rutasAuxiliaresListadoTest
