// The work-order documents and the route sheets as the user prints them,
// opened through the program's registration and printed to a PDF file that
// qpdf finds sound and pdftotext reads back: a two-component order in its
// line order on the company's own template, the shop-floor figures of an
// operation, the labels of an order's packs, the purchase orders bound to
// an operation and a material, the files attached to the orders of the
// range, and the route sheet the routings master prints.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fixtures/LineasPdf.h"
#include "tests/production/ProduccionFixture.h"

#include "data/ImpresosIniciales.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/db/DbConnection.h"
#include "printing/TfListadoDocumentos.h"
#include "printing/TfVAZEROVE.h"
#include "printing/TrabajosImpresion.h"
#include "production/RegistroProduccion.h"
#include "production/TfPRODLDHR.h"
#include "production/TfPRODLDOF.h"
#include "production/TfPRODRUTA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace listadosProduccionTest {

// The figures of each line in columns: its text, the run time, the time
// per piece, the pieces per hour at standard, minimum and maximum
// activity, the purchase orders, the material's purchase order.
const QString kPlantillaCifras = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=30\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;CIFRAS OF\r\n"
    "Camp=60;5;0;NumeroOrden\r\nCamp=80;5;0;CodigoComponente\r\n[LINEAS]\r\nCamp=5;0;40;Descripcion\r\n"
    "Camp=50;0;16;TiempoEjecucionPrev;D;#,##0.###\r\nCamp=68;0;16;TiempoEjecucionUnitario;D;#,##0.###\r\n"
    "Camp=86;0;16;ProduccionHora;D;#,##0.###\r\nCamp=104;0;16;ProduccionMinima;D;#,##0.###\r\n"
    "Camp=122;0;16;ProduccionMaxima;D;#,##0.###\r\nCamp=140;0;30;PedidosCompra\r\n"
    "Camp=172;0;0;NumeroPedidoProveedor\r\nCamp=185;0;12;TiempoEjecucionPrevSexa\r\n");
// A label: the order and its copies (a file takes each document once;
// a printer takes its copies).
const QString kPlantillaEtiqueta = QStringLiteral(
    "[SISTEMA]\r\n[CABECERA]\r\nText=5;5;0;ETIQUETA\r\nConc=30;5;60;\"Orden \"+NumeroOrden\r\n"
    "Camp=100;5;0;NumeroCopias\r\n");
// The route sheet's lines: text, time, pieces per hour and value.
const QString kPlantillaRuta = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=30\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;RUTA\r\n"
    "Camp=40;5;0;CodigoArticulo\r\n[LINEAS]\r\nCamp=5;0;0;NumeroOperacion\r\nCamp=20;0;60;Descripcion\r\n"
    "Camp=90;0;20;TiempoEjecucionPrev;D;#,##0.###\r\nCamp=115;0;20;ProduccionHoraPrev;D;#,##0.###\r\n"
    "Camp=140;0;20;Valoracion;D;#,##0.###\r\n");

// The print jobs as the printer system would get them.
class TTrabajosGrabados : public ITrabajosImpresion {
public:
    explicit TTrabajosGrabados(QStringList& Archivos) : archivos(Archivos) { }
    bool ImprimirArchivo(const QString&, const QString& Archivo, const QString&, QString&) override
    {
        archivos << Archivo;
        return true;
    }
    bool ImprimirTexto(const QString&, const QByteArray&, const QString&, QString&) override { return true; }

private:
    QStringList& archivos;
};

class ListadosProduccionTest : public ProgramasEnAreaTest<ProduccionTest> {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarModuloFabricacion();
        ASSERT_TRUE(carpeta.isValid());
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, ActividadStandard, ActividadMinima, "
                           "ActividadMaxima) VALUES (1, 10, 100, 80, 120)"));
        Sql(QStringLiteral("DELETE FROM IMPRESO"));
        for (const char* a : {"A", "S", "P1", "P2"})
            Articulo(QLatin1String(a));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('C1', 'Corte', 40)"));
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (9, 'Talleres')"));
    }
    void TearDown() override
    {
        InstalarTrabajosImpresion(nullptr);
        CerrarArea({"TfPRODLDOF", "TfPRODLDHR", "TfPRODRUTA", "TfPRODORDA", "TfFABRORDP"});
        TModuloDatosModulo::OlvidarCreaciones();
        ProduccionTest::TearDown();
    }
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Texto)
    {
        Sql(QStringLiteral("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, "
                           "ImpresoraPorDefecto, ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, "
                           "?, 'Grafico', 'A4', '', 'Ninguno', '', ?)"),
            {Codigo, Codigo, Tipo, Texto});
    }
    void OperacionOF(int Orden, int Secuencia, const char* Componente, int Numero, double Cantidad, const char* Tipo,
                     const char* Proceso, const char* Unidad, double Tep, double Tarifa = 0)
    {
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                           "Cantidad, TipoOperacion, CodigoProceso, Descripcion, UnidadTiempo, TiempoEjecucionPrev, "
                           "Tarifa, SituacionOrden) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Abierta')"),
            {Orden, Secuencia, QLatin1String(Componente), Numero, Cantidad, QLatin1String(Tipo),
             QLatin1String(Proceso), QStringLiteral("Fase %1").arg(Secuencia), QLatin1String(Unidad), Tep, Tarifa});
    }
    void Material(int Orden, const char* Componente, int Operacion, const char* Material, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, "
                           "Cantidad, NumeroSecuencia, SituacionOrden) VALUES (?, ?, ?, ?, ?, 10, 'Abierta')"),
            {Orden, Operacion, QLatin1String(Componente), QLatin1String(Material), Cantidad});
    }
    // Order 1 makes 200 A: A's operations 10 (a rate of 50 pieces an hour)
    // and 20 (subcontracted to supplier 9), S's 30; materials P1 of A and
    // P2 of S.
    void OrdenDosComponentes()
    {
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion, Descripcion) VALUES (1, "
                           "'A', 200, 'Abierta', 'Orden de A')"));
        OperacionOF(1, 10, "A", 10, 200, "Interna", "C1", "P/Hora", 50);
        OperacionOF(1, 20, "A", 20, 200, "Externa", "9", "Horas", 0, 1.5);
        OperacionOF(1, 30, "S", 10, 400, "Interna", "C1", "Horas", 0.02);
        Material(1, "A", 10, "P1", 3);
        Material(1, "S", 10, "P2", 4);
    }
    TfPRODLDOF* AbrirDocumentos()
    {
        auto* form = Abrir<TfPRODLDOF>("TfPRODLDOF", "fPRODLDOF");
        if (form) {
            form->ListarDescripcionProceso->setChecked(false);
            form->ImprimirDocElectronica->setChecked(false);
        }
        return form;
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("listado.pdf")); }
    // "&Listar" into the PDF file, without preview: the printed lines,
    // blanks simplified, after qpdf found the file sound.
    QStringList Listar(TfListadoImpreso* Form)
    {
        QFile::remove(Pdf());
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        return QFile::exists(Pdf()) ? fwtest::LineasPdfComprobado(Pdf()) : QStringList();
    }
    // The first line holding the text, after line Desde.
    static int Indice(const QStringList& Lineas, const QString& Texto, int Desde = 0)
    {
        for (int i = Desde; i < Lineas.size(); ++i)
            if (Lineas.at(i).contains(Texto))
                return i;
        return -1;
    }

    QTemporaryDir carpeta;
};

// One document for the order (components not separated), on the company's
// own template: each component's title, its operations, a separator after
// each, then its materials; the second component after them.
TEST_F(ListadosProduccionTest, ATwoComponentOrderPrintsItsComponentsOperationsAndMaterialsInOrder)
{
    ASSERT_GT(AltaImpresosIniciales(*mdp->Conexion(), fwtest::RutaFuente(QStringLiteral("schema")) + QStringLiteral("/IMPRESOS")), 0);
    OrdenDosComponentes();
    auto* form = AbrirDocumentos();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Documentos de Orden de Fabricación");
    EXPECT_EQ(form->PlantillaElegida(), "ORDENFAB");
    form->SepararPorComponentes->setChecked(false);
    const QStringList lineas = Listar(form);
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_GE(Indice(lineas, "ORDEN DE FABRICACIÓN"), 0) << Lista(lineas);
    int i = 0;
    for (const char* texto : {"Artículo: A Artículo A", "Fase 10", "Fase 20", "N.Op. - Cantidad", "P1 Artículo P1",
                              "Artículo: S Artículo S", "Fase 30", "N.Op. - Cantidad", "P2 Artículo P2"}) {
        const int j = Indice(lineas, QString::fromUtf8(texto), i);
        EXPECT_GE(j, i) << texto << "\n" << Lista(lineas);
        i = j < 0 ? i : j + 1;
    }
    // The materials of a component: its quantity in the order times the
    // quantity per unit (200 × 3, 400 × 4).
    EXPECT_GE(Indice(lineas, "600"), 0) << Lista(lineas);
    EXPECT_GE(Indice(lineas, "1.600"), 0) << Lista(lineas);
    EXPECT_EQ(Mostrados(), QStringList());
}

// The figures of an operation for the shop floor, by components: a rate of
// 50 pieces an hour over 200 pieces takes 4 hours, 0.02 an hour a piece,
// 40 and 60 pieces an hour at activities 80 and 120 of 100; 0.02 hours a
// piece over 400 pieces 8 hours, 50 an hour, 0.025 and 0.017. The
// subcontracted operation names the purchase lines bound to it, and the
// material the first purchase line of this order's operations (not of
// order 12's). The run time in hours and minutes: 4 hours are 04:00, and
// 0.02 hours a piece over 2,000 pieces 40:00, past a day's 24 hours.
TEST_F(ListadosProduccionTest, TheShopFloorFiguresAndPurchaseOrdersOfEachLine)
{
    Plantilla(QStringLiteral("CIF"), QStringLiteral("Orden Fabricacion"), kPlantillaCifras);
    OrdenDosComponentes();
    OperacionOF(1, 40, "S", 20, 2000, "Interna", "C1", "Horas", 0.02);
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Destino) VALUES (1201, 1, "
                       "'OF:1/20', 'OF:1/20'), (1201, 2, 'OF:1/20', 'OF:1/20'), (1100, 1, 'P1', 'OF:12/10'), "
                       "(1300, 1, 'P1', 'OF:1/10')"));
    auto* form = AbrirDocumentos();
    ASSERT_TRUE(form);
    const QStringList lineas = Listar(form);
    ASSERT_FALSE(lineas.isEmpty());
    // Two documents, A's and S's.
    EXPECT_EQ(lineas.filter(QStringLiteral("CIFRAS OF")).size(), 2) << Lista(lineas);
    const struct {
        const char* Texto;
        const char* Cifras;
    } casos[] = {
        {"Fase 10", "Fase 10 4 0,02 50 40 60 0 04:00"},
        {"Fase 20", "Fase 20 0 0 0 0 0 1201/1,1201/2 0 00:00"},
        {"Fase 30", "Fase 30 8 0,02 50 0,025 0,017 0 08:00"},
        {"Fase 40", "Fase 40 40 0,02 50 0,025 0,017 0 40:00"},
        {"P1 Artículo P1", "P1 Artículo P1 0 0 0 0 0 1300"},
    };
    for (const auto& c : casos) {
        const int j = Indice(lineas, QString::fromUtf8(c.Texto));
        ASSERT_GE(j, 0) << c.Texto << "\n" << Lista(lineas);
        EXPECT_EQ(lineas.at(j), QString::fromUtf8(c.Cifras)) << Lista(lineas);
    }
    // External operations hidden: no purchase lines.
    form->ImprimirOperacionesExternas->setChecked(false);
    const QStringList internas = Listar(form);
    EXPECT_EQ(Indice(internas, "Fase 20"), -1) << Lista(internas);
    EXPECT_GE(Indice(internas, "Fase 30"), 0) << Lista(internas);
}

// A label per pack begun: 250 in packs of 100 takes 3, 200 takes 2;
// without a pack quantity 1. The delivery's year is the week-numbering
// year.
TEST_F(ListadosProduccionTest, LabelsOnePerPackBegunAndTheYearOfTheDeliveryWeek)
{
    const struct {
        double Cantidad, Envase;
        int Etiquetas;
    } etiquetas[] = {{250, 100, 3}, {200, 100, 2}, {100, 100, 1}, {50, 0, 1}, {0, 100, 1}};
    for (const auto& e : etiquetas)
        EXPECT_EQ(TfPRODLDOF::NumeroEtiquetas(e.Cantidad, e.Envase), e.Etiquetas) << e.Cantidad << "/" << e.Envase;
    const struct {
        QDate Fecha;
        int Ejercicio, Semana;
    } fechas[] = {{QDate(2026, 1, 2), 2026, 1}, {QDate(2024, 12, 30), 2025, 1}, {QDate(2021, 1, 3), 2020, 53},
                  {QDate(2026, 6, 15), 2026, 25}};
    for (const auto& f : fechas) {
        int ejercicio = 0, semana = 0;
        TfPRODLDOF::EjercicioSemana(QDateTime(f.Fecha, QTime(0, 0)), ejercicio, semana);
        EXPECT_EQ(ejercicio, f.Ejercicio) << f.Fecha.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(semana, f.Semana) << f.Fecha.toString(Qt::ISODate).toStdString();
    }

    Plantilla(QStringLiteral("ET"), QStringLiteral("Etiqueta Adjunta OF"), kPlantillaEtiqueta);
    Sql(QStringLiteral("UPDATE ARTICULO SET CantidadPorEnvaseInterno = 100 WHERE Codigo = 'A'"));
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion) VALUES (1, 'A', 250, "
                       "'Abierta'), (2, 'A', 200, 'Abierta')"));
    auto* form = AbrirDocumentos();
    ASSERT_TRUE(form);
    form->ImpresoEtiquetaAdjuntaOF->setChecked(true);
    EXPECT_EQ(form->PlantillaElegida(), "ET");
    form->SepararPorComponentes->setChecked(false);
    const QStringList lineas = Listar(form);
    EXPECT_EQ(lineas, (QStringList{"ETIQUETA Orden 1 3", "ETIQUETA Orden 2 2"})) << Lista(lineas);
}

// The files attached to the orders of the range go to the printer jobs;
// an order key is a number: order 10 is not between 1 and 2.
TEST_F(ListadosProduccionTest, TheFilesAttachedToTheOrdersOfTheRangeReachThePrinterJobs)
{
    Plantilla(QStringLiteral("CIF"), QStringLiteral("Orden Fabricacion"), kPlantillaCifras);
    QStringList impresos;
    InstalarTrabajosImpresion(std::make_unique<TTrabajosGrabados>(impresos));
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion) VALUES (1, 'A', 1, "
                       "'Abierta'), (2, 'A', 1, 'Abierta'), (10, 'A', 1, 'Abierta')"));
    Sql(QStringLiteral("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('ORDEN', '1', "
                       "'Plano', '/planos/uno.pdf'), ('ORDEN', '2', 'Plano', '/planos/dos.pdf'), ('ORDEN', '10', "
                       "'Plano', '/planos/diez.pdf'), ('RUTA', '1', 'Plano', '/planos/ruta.pdf')"));
    auto* form = AbrirDocumentos();
    ASSERT_TRUE(form);
    form->DesdeOrden->setText(QStringLiteral("1"));
    form->HastaOrden->setText(QStringLiteral("2"));
    form->SepararPorComponentes->setChecked(false);
    form->ImprimirDocElectronica->setChecked(true);
    Listar(form);
    EXPECT_EQ(impresos, (QStringList{"/planos/uno.pdf", "/planos/dos.pdf"}));

    // A bad bound warns with the missing template and prints nothing.
    impresos.clear();
    Sql(QStringLiteral("DELETE FROM IMPRESO"));
    form->pbSalirClick();
    Procesar();
    form = AbrirDocumentos();
    ASSERT_TRUE(form);
    form->DesdeOrden->setText(QStringLiteral("x"));
    Limpiar();
    form->pbListarClick();
    EXPECT_EQ(Mostrados().size(), 2) << Lista(Mostrados());
    EXPECT_TRUE(impresos.isEmpty());
}

// Opened with an order handed to it while the direct-print switch is on,
// the documents' listing prints that order at once, with neither preview
// nor printer dialog, hands the order's attached file to the print jobs,
// closes and clears the switch.
TEST_F(ListadosProduccionTest, DirectPrintPrintsTheOrderHandedAtOnceAndCloses)
{
    Plantilla(QStringLiteral("CIF"), QStringLiteral("Orden Fabricacion"), kPlantillaCifras);
    OrdenDosComponentes();
    QStringList impresos;
    InstalarTrabajosImpresion(std::make_unique<TTrabajosGrabados>(impresos));
    Sql(QStringLiteral("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('ORDEN', '1', "
                       "'Plano', '/planos/uno.pdf')"));
    int dialogos = 0, previas = 0;
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter&, int) {
        ++dialogos;
        return false;
    };
    TfVAZEROVE::DestinoSinDialogo() = [this](QPrinter& Impresora) {
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(Pdf());
    };
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE&) { ++previas; };
    ValoresInicialesPrograma(QStringLiteral("TfPRODLDOF")) = {QStringLiteral("1"), QStringLiteral("1")};
    ImpresionDirecta() = true;
    QWidget* form = nullptr;
    modulo->LlamarPrograma(QStringLiteral("TfPRODLDOF"), form, QStringLiteral("fPRODLDOF"), QStringLiteral("Create"));
    Procesar();
    TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
    TfVAZEROVE::DestinoSinDialogo() = nullptr;
    PuertaPantallasPrueba().OnDialogoImpresion = nullptr;
    EXPECT_TRUE(form);
    EXPECT_EQ(previas, 0);
    EXPECT_EQ(dialogos, 0);
    EXPECT_FALSE(ImpresionDirecta());
    EXPECT_EQ(area->subWindowList().size(), 0);
    ASSERT_TRUE(QFile::exists(Pdf()));
    const QStringList lineas = fwtest::LineasPdfComprobado(Pdf());
    EXPECT_EQ(lineas.filter(QStringLiteral("CIFRAS OF 1")).size(), 2) << Lista(lineas);
    EXPECT_EQ(impresos, QStringList({"/planos/uno.pdf"}));
    EXPECT_EQ(Mostrados(), QStringList());
}

// The routings master's print button opens the route sheet on its route,
// which prints alone: a rate of 0 gives 0 and 0, 0.05 hours a piece 20
// pieces an hour, half an hour of set-up and 0.25 a piece at 40 an hour
// are worth 30.
TEST_F(ListadosProduccionTest, TheRoutingsMasterPrintsTheRouteSheetOfItsRoute)
{
    Plantilla(QStringLiteral("HR"), QStringLiteral("Hoja Ruta"), kPlantillaRuta);
    Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES ('A', '', 'R1', "
                       "'En Vigor'), ('S', '', 'R1', 'En Vigor')"));
    Sql(QStringLiteral("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, "
                       "CodigoProceso, Descripcion, UnidadTiempo, TiempoPreparacionPrev, TiempoEjecucionPrev) VALUES "
                       "('A', 'R1', 10, 'Interna', 'C1', 'Cortar', 'P/Hora', 0, 0), ('A', 'R1', 20, 'Interna', 'C1', "
                       "'Tornear', 'Horas', 0, 0.05), ('A', 'R1', 30, 'Interna', 'C1', 'Pulir', 'Horas', 0.5, 0.25), "
                       "('S', 'R1', 10, 'Interna', 'C1', 'Otra', 'Horas', 0, 1)"));
    Componente("A", "R1", 10, "P1", "R2", 2, "Pieza", 10);
    RegistrarMaestroRutas();
    auto* rutas = Abrir<TfPRODRUTA>("TfPRODRUTA", "fPRODRUTA");
    ASSERT_TRUE(rutas);
    rutas->Table1->Refresh();
    ASSERT_TRUE(rutas->Table1->Locate(QStringLiteral("CodigoArticulo;CodigoRuta"), QVariantList{"A", "R1"}));
    ASSERT_TRUE(rutas->pbImprimir->isEnabled());
    rutas->pbImprimirClick();
    Procesar();
    TfPRODLDHR* hoja = nullptr;
    for (QMdiSubWindow* w : area->subWindowList())
        if (auto* f = qobject_cast<TfPRODLDHR*>(w->widget()))
            hoja = f;
    ASSERT_TRUE(hoja);
    EXPECT_EQ(hoja->DesdeArticulo->text(), "A");
    EXPECT_EQ(hoja->HastaArticulo->text(), "A");
    EXPECT_EQ(hoja->DesdeRuta->text(), "R1");
    EXPECT_EQ(hoja->HastaRuta->text(), "R1");
    hoja->ListarDescripcionProceso->setChecked(false);
    const QStringList lineas = Listar(hoja);
    EXPECT_EQ(lineas.filter(QStringLiteral("RUTA")).size(), 1) << Lista(lineas);
    EXPECT_EQ(Indice(lineas, "Otra"), -1) << Lista(lineas);
    const struct {
        const char* Texto;
        const char* Cifras;
    } casos[] = {
        {"Cortar", "10 Cortar 0 0 0"},
        {"Tornear", "20 Tornear 0,05 20 2"},
        {"Pulir", "30 Pulir 0,25 4 30"},
        {"P1 R2", "P1 R2 Artículo P1 0 0 0"},
    };
    for (const auto& c : casos) {
        const int j = Indice(lineas, QString::fromUtf8(c.Texto));
        ASSERT_GE(j, 0) << c.Texto << "\n" << Lista(lineas);
        EXPECT_EQ(lineas.at(j), QString::fromUtf8(c.Cifras)) << Lista(lineas);
    }
}

} // namespace listadosProduccionTest
