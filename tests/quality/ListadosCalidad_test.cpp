// The quality printouts opened as the user opens them, through the quality
// module's registration, printed to PDF (checked with qpdf, read back with
// pdftotext): the inspection reports and their labels, the control ranges,
// the non-conformity reports and the quality certificates; and the receipt
// window's button that opens the report printout on its receipt.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "data/ValoresInicialesProgramas.h"
#include "purchasing/TfCCOMRECE.h"
#include "quality/RegistroCalidad.h"
#include "quality/TMDCalidad.h"
#include "quality/TfCALILCER.h"
#include "quality/TfCALILDNC.h"
#include "quality/TfCALILETI.h"
#include "quality/TfCALILGAM.h"
#include "quality/TfCALILINS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace listadosCalidadTest {

// Gives the printout tests a common set of documents: a work order, a receipt and two control
// ranges. The tests add reports with Informe and LineaInforme, open a listing and compare the text
// lines of its PDF, so the expected strings depend on the literal values inserted here.
class ListadosCalidadTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        md = TMDCalidad::CrearMDCalidad(inic.get());
        RegistrarModuloCalidad();
        // The stock figure comes from this hook: 42 for COMP and 0 for other articles. The
        // work-order printout shows that 42, and TearDown empties the hook again.
        InstalarStockArticuloCalidad([](const QString& Articulo) { return Articulo == "COMP" ? 42.0 : 0.0; });
        ProveedorCompras(7);
        // Order 700 for customer 3, operation 10 making COMP under range G1;
        // receipt 500 of supplier 7: line 1 article A batch L-1, line 2
        // article B without batch.
        Sql("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (3, 'Talleres Sur')");
        Sql("INSERT INTO ORDEN (Numero, Cantidad, CodigoCliente, Version) VALUES (700, 100, 3, 'V2')");
        // Operation 10 of order 700 is the document that reports name as "OF:700/10"; the article
        // COMP and the customer are reached through it.
        Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, Cantidad, CodigoGama, CodigoComponente, CodigoProceso) "
            "VALUES (700, 10, 100, 'G1', 'COMP', 'TORNO')");
        Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio) VALUES (500, ?, 7, 1, "
            "1)",
            {F(2026, 6, 10)});
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, NumeroLote, "
            "CodigoProveedor) VALUES (500, 1, 'A', 'Pieza A', 12, 'L-1', 7), (500, 2, 'B', 'Pieza B', 2, NULL, 7)");
        Sql("INSERT INTO GCNTROL (Codigo, Descripcion, NivelModificacion) VALUES ('G1', 'Diámetros', 'B'), "
            "('G2', 'Acabado', 'A')");
        Sql("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion, Especificacion) VALUES ('G1', 1, 'Diámetro', "
            "'10...20'), ('G1', 2, 'Longitud', '50...60'), ('G2', 1, 'Rugosidad', 'Ra 0,8')");
    }
    void TearDown() override
    {
        InstalarStockArticuloCalidad({});
        // Windows are closed before the quality module is deleted, so none of them outlives it.
        CerrarArea({"TfCALILINS", "TfCALILETI", "TfCALILGAM", "TfCALILDNC", "TfCALILCER", "TfCCOMRECE"});
        delete MDCalidad;
        ListadosComprasTest::TearDown();
    }
    // An inspection report with its quantities.
    void Informe(int Numero, const QString& Documento, double Buenas, double Defectuosas = 0, double Recuperables = 0,
                 double Retenidas = 0, const QString& Gama = QStringLiteral("G1"))
    {
        // Amount, time and demerit points are fixed at 1, 2 and 3, and the grade follows from the
        // number: 10 % 3 is 1 and gives B, 11 gives C, 12 gives A. Article, batch and account are
        // not stored, so a printout that shows them has to fetch them from the document.
        Sql("INSERT INTO INSPECC (NumeroInforme, Fecha, NumeroDocumento, CodigoGama, Cantidad, CantidadDefectuosas, "
            "CantidadRecuperable, CantidadRetenida, Importe, Tiempo, PuntosDemerito, GradoAvance, Estado) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 2, 3, ?, 'Terminado')",
            {Numero, F(2026, 6, 12), Documento, Gama, Buenas, Defectuosas, Recuperables, Retenidas,
             QString(QChar(u'A' + Numero % 3))});
    }
    void LineaInforme(int Numero, int Linea, int LineaGama, const char* Minimo, const char* Maximo)
    {
        // The report line and the range line are separate numbers, so a test can make them differ.
        // The limits are bound as text, which lets through a decimal comma or a value that is no
        // number.
        Sql("INSERT INTO LINSPECC (NumeroInforme, Linea, LineaGamaControl, Descripcion, ValorMinimo, ValorMaximo, "
            "Estado) VALUES (?, ?, ?, ?, ?, ?, 'Aceptado')",
            {Numero, Linea, LineaGama, QStringLiteral("Car%1").arg(LineaGama), QLatin1String(Minimo),
             QLatin1String(Maximo)});
    }
    // The open window of that name in the area.
    template <class T = QWidget> T* Ventana(const char* Nombre)
    {
        // Looks for the object name, such as "fCALILINS", not the class name. The result is null
        // when no window has that name or when it is not a T.
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(Nombre))
                return qobject_cast<T*>(sub->widget());
        return nullptr;
    }

    TMDCalidad* md = nullptr;
};

// Report 1 has 12 good, 3 defective, 2 recoverable and 1 retained pieces. With all four ticked the
// label says 12 + 3 + 2 + 1 = 18, while "Por Cantidad" gives 12 copies, not 18; a typed number is
// taken as it is.
TEST_F(ListadosCalidadTest, LabelsCountThePiecesTickedAndTakeTheirCopies)
{
    Plantilla("ETQ", "Etiqueta Recepcion",
              "[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;NumeroInforme\r\nCamp=30;10;0;CodigoArticulo\r\n"
              "Camp=50;10;0;NumeroLote\r\nCamp=70;10;0;Cantidad\r\nText=90;10;0;C\r\nCamp=100;10;0;NumeroCopias\r\n"
              "Camp=120;10;0;CodigoCuenta\r\n");
    Informe(1, "500/1", 12, 3, 2, 1);
    auto* form = Abrir<TfCALILETI>("TfCALILETI", "fCALILETI");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Etiquetas de Inspecciones");
    EXPECT_EQ(form->NumeroCopias->currentText(), "1");
    const struct {
        const char* Copias;
        bool Buenas, Defectuosas, Recuperables, Retenidas;
        const char* Etiqueta;
    } casos[] = {
        {"Por Cantidad", true, true, true, true, "1 A L-1 18 C 12 7"},
        {"3", false, true, false, false, "1 A L-1 3 C 3 7"},
        {"1", false, false, false, false, "1 A L-1 C 1 7"}, // 0 prints empty
    };
    for (const auto& c : casos) {
        // One window serves all the cases, so each pass sets every option; otherwise ticks would
        // carry over from the case before.
        form->NumeroCopias->setCurrentText(QLatin1String(c.Copias));
        form->ListarBuenas->setChecked(c.Buenas);
        form->ListarDefectuosas->setChecked(c.Defectuosas);
        form->ListarRecuperables->setChecked(c.Recuperables);
        form->ListarRetenidas->setChecked(c.Retenidas);
        // A single line is expected even for 12 copies, because the count appears as a printed
        // field and the label text is not repeated.
        EXPECT_EQ(Lineas(Listar(form)), QStringList{QLatin1String(c.Etiqueta)}) << c.Copias;
    }
    form->NumeroCopias->setCurrentText("x");
    // Earlier messages are dropped first, so that the comparison below sees just the one from this
    // attempt.
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Numero Copias es incorrecto! Repita por favor."});
}

// Two templates of different types exist, and the type chosen in the window decides which one is
// offered. The article, customer, version and stock in the header are reached from the report's
// document, and the line texts from the range.
TEST_F(ListadosCalidadTest, ReportsOfAWorkOrderPrintOnTheOFTemplateWithTheirDocumentAndRangeLines)
{
    Plantilla("IR", "Inspeccion Recepcion", "[SISTEMA]\r\n[CABECERA]\r\nText=10;10;0;RECEPCION\r\n");
    Plantilla("IO", "Inspeccion OF",
              "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=30\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;10;0;OF\r\n"
              "Camp=20;10;0;NumeroInforme\r\nCamp=40;10;0;CodigoArticulo\r\nCamp=60;10;0;NombreCliente\r\n"
              "Camp=100;10;0;Version\r\nCamp=120;10;0;StockArticulo\r\nCamp=140;10;0;LineaDocumentoOrigen\r\n"
              "[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=20;0;0;LineaInforme\r\nCamp=40;0;0;ValorMinimo\r\n"
              "Camp=60;0;0;Especificacion\r\nCamp=90;0;0;CodigoGama\r\n");
    Informe(1, "500/1", 12);
    Informe(2, "OF:700/10", 5);
    LineaInforme(2, 4, 2, "51", "55");
    LineaInforme(2, 7, 9, "1", "2");
    // As the work order opens it: every report of its operations.
    ValoresInicialesPrograma("TfCALILINS") = {"0", "999999999", "OF:700/0000", "OF:700/9999", "OF"};
    auto* form = Abrir<TfCALILINS>("TfCALILINS", "fCALILINS");
    ASSERT_TRUE(form);
    // Opening the window uses up the presets, so a later opening by hand does not inherit them.
    EXPECT_TRUE(ValoresInicialesPrograma("TfCALILINS").isEmpty());
    EXPECT_EQ(form->windowTitle(), "Listado de Informes de Inspección");
    EXPECT_TRUE(form->TipoOF->isChecked());
    EXPECT_EQ(form->TipoDocumento(), "Inspeccion OF");
    EXPECT_EQ(form->PlantillaElegida(), "IO");
    // The document bounds work as text: "OF:700/10" falls between "OF:700/0000" and "OF:700/9999",
    // and "500/1" comes before both.
    EXPECT_EQ(form->DesdeDocumento->text(), "OF:700/0000");
    // The receipt's report lies outside the documents; a line whose range
    // line does not exist prints without its Especificacion.
    EXPECT_EQ(Lineas(Listar(form)), (QStringList{"OF 2 COMP Talleres Sur V2 42 10", "1 4 51 50...60 G1", "2 7 1"}));

    // The other type offers its own templates; without one nothing prints.
    form->TipoRecepcion->setChecked(true);
    EXPECT_EQ(form->PlantillaElegida(), "IR");
    Sql("DELETE FROM IMPRESO WHERE Codigo = 'IR'");
    // Going to the other type and back is what makes the window look up its templates again;
    // checking a button that is already checked changes nothing.
    form->TipoOF->setChecked(true);
    form->TipoRecepcion->setChecked(true);
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe definir el Formato del Impreso"});
    // Both report bounds must be whole numbers.
    form->TipoOF->setChecked(true);
    // The work-order type still has its template, so the message can only come from the bound.
    form->HastaInforme->setText("x");
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Hasta Informe es incorrecto! Repita por favor."});
}

// The same window selects ranges in three ways: by code, by article and by a list of documents.
// Each way numbers its lines and heads its pages differently, and a range met more than once is
// printed once.
TEST_F(ListadosCalidadTest, ControlRangesByArticleCarryTheArticleInTheirKeyAndPrintARangeMetTwiceOnce)
{
    // The article is padded on the left to 30 characters, here 26 spaces and the 4 of ART1, before
    // the range code follows. The padding does not show in the printed lines, which read ART1G1.
    EXPECT_EQ(TfCALILGAM::PrefijoArticulo("ART1", "G1"), QString(26, u' ') + "ART1G1");
    Plantilla("GC", "Gama Control",
              "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=30\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;10;0;GAMA\r\n"
              "Camp=30;10;0;CodigoGama\r\nCamp=60;10;0;Prefijo\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
              "Camp=30;0;0;CodigoGama\r\nCamp=60;0;0;Especificacion\r\n");
    // An article holds several ranges in one field, a code per line. G1 is repeated to show that
    // the second mention adds nothing.
    Sql("INSERT INTO ARTICULO (Codigo, CodigoGama) VALUES ('ART1', ?)", {QStringLiteral("G1\r\nG2\r\nG1")});
    auto* form = Abrir<TfCALILGAM>("TfCALILGAM", "fCALILGAM");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Gamas de Control");
    // By code: each range with its own line numbers.
    EXPECT_EQ(Lineas(Listar(form)),
              (QStringList{"GAMA G1 G1", "1 G1 10...20", "2 G1 50...60", "GAMA G2 G2", "1 G2 Ra 0,8"}));
    // By article without grouping: the article before the range's code, the
    // lines numbered on, G1 once.
    form->DesdeArticulo->setText("ART1");
    form->HastaArticulo->setText("ART1");
    form->AgruparPorArticulo->setChecked(false);
    EXPECT_EQ(Lineas(Listar(form)),
              (QStringList{"GAMA G1 ART1G1", "1 G1 10...20", "2 G1 50...60", "GAMA G2 ART1G2", "3 G2 Ra 0,8"}));
    // Grouped: one document for the article.
    form->AgruparPorArticulo->setChecked(true);
    // The header carries ART1 without a range code, since this one document spans G1 and G2; each
    // line still names its own range, and the numbering runs 1 to 3.
    EXPECT_EQ(Lineas(Listar(form)), (QStringList{"GAMA ART1", "1 G1 10...20", "2 G1 50...60", "3 G2 Ra 0,8"}));
    // Two operations sharing a range print it once.
    form->DesdeArticulo->clear();
    // The article bounds are emptied so that the selection no longer goes by article.
    form->HastaArticulo->clear();
    // Operation 20 shares G1 with operation 10 of the same order, which makes the range come up
    // twice.
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, Cantidad, CodigoGama) VALUES (700, 20, 1, 'G1')");
    form->ImprimirDocumentos->setChecked(true);
    EXPECT_TRUE(form->Documentos->isEnabled());
    // One order/operation pair per line; the box is usable once the option above is ticked.
    form->Documentos->setPlainText("700/10\n700/20");
    EXPECT_EQ(Lineas(Listar(form)), (QStringList{"GAMA G1 G1", "1 G1 10...20", "2 G1 50...60"}));
}

// A report of type "Inutilidad" prints the list of destinations with the chosen one marked, and
// one of type "Normal" names its responsible operator instead. The document behind an inspection
// is printed in place of the inspection's own reference.
TEST_F(ListadosCalidadTest, NonConformitiesPrintTheirDestinationOrTheirResponsibleAndTheirInspection)
{
    // "No Procede" is not among the destinations listed, so every one keeps its dash and none gets
    // the "x" of a chosen one.
    EXPECT_EQ(TfCALILDNC::ObservacionesAdicionales("Inutilidad", "No Procede", 0, QString()),
              "DESTINO DE LAS PIEZAS:\r\n\r\n- Sin Determinar\r\n- Chatarra\r\n- Enviar a Cliente\r\n"
              "- Enviar a Proveedor\r\n- Muestra\r\n");
    Plantilla("NC", "No Conformidad",
              "[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;NumeroInforme\r\nCamp=30;10;0;DocumentoRelacionado\r\n"
              "Camp=60;10;0;NumDocumento\r\nCamp=80;10;0;LinDocumento\r\nCamp=100;10;0;NombreCuenta\r\n"
              "Camp=10;20;150;ObservacionesAdicionales;8\r\n");
    Informe(1, "500/1", 12);
    Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (4, 'Luis')");
    // The account is read according to the origin: 7 is a supplier in report 5 and 3 a customer in
    // report 6. Report 7 is dated a year earlier so that the date bound can leave it out.
    Sql("INSERT INTO NOCONFM (NumeroInforme, Fecha, Origen, NumeroDocumento, TipoNC, DestinoPiezas, CodigoCuenta, "
        "OpAccCorrectora) VALUES (5, ?, 'Proveedor', 'II:1', 'Inutilidad', 'Chatarra', 7, 4), "
        "(6, ?, 'Cliente', 'OF:700/10', 'Normal', NULL, 3, 4), (7, ?, 'Interno', 'X', 'Normal', NULL, 0, 0)",
        {F(2026, 6, 1), F(2026, 6, 2), F(2025, 6, 2)});
    // The bounds admit report 5 alone, by number and by day; the dates are written day/month/year.
    ValoresInicialesPrograma("TfCALILDNC") = {"5", "5", "01/06/2026", "01/06/2026"};
    auto* form = Abrir<TfCALILDNC>("TfCALILDNC", "fCALILDNC");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->HastaNumeroInforme->text(), "5");
    // The reference II:1 leads to inspection 1 and prints its document, 500/1. After it comes just
    // the 1 of the inspection, where a work order gives both 700 and 10.
    EXPECT_EQ(Lineas(Listar(form)),
              (QStringList{"5 500/1 1 Proveedor 7", "DESTINO DE LAS PIEZAS:", "- Sin Determinar", "x Chatarra",
                           "- Enviar a Cliente", "- Enviar a Proveedor", "- Muestra"}));
    // Only the upper bounds are widened. The lower ones stay at 5 and 01/06/2026, so report 7 is
    // within the numbers but its date of 2025 excludes it.
    form->HastaNumeroInforme->setText("999999999");
    form->HastaFecha->setText("31/12/2026");
    const QStringList lineas = Lineas(Listar(form));
    EXPECT_TRUE(lineas.contains("6 OF:700/10 700 10 Talleres Sur")) << Lista(lineas);
    EXPECT_TRUE(lineas.contains("4 - Luis")) << Lista(lineas);
    // The lines are joined before searching, so the text would be found anywhere in the printout.
    EXPECT_FALSE(lineas.join(u' ').contains("7 X")) << Lista(lineas);
    form->DesdeFecha->setText("32/13/2026");
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La fecha de Desde Fecha es incorrecta! Repita por favor."});
}

// Batch, material and delivered quantity are not in the reports; they are gathered from movements,
// the parts list and delivery notes. The batch comes from the "EOF" movement, since the "SOF" one
// of the same order and line carries OTRO and does not appear.
TEST_F(ListadosCalidadTest, CertificatesGroupTheReportsOfADocumentAndKeepOnlyTheBatchesAskedFor)
{
    Plantilla("CC", "Certificado Calidad",
              "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=30\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;10;0;CERT\r\n"
              "Camp=25;10;0;NumeroDocumento\r\nCamp=50;10;0;NumeroInforme\r\nCamp=70;10;0;Cantidad\r\n"
              "Camp=85;10;0;PuntosDemerito\r\nCamp=100;10;0;GradoAvance\r\nCamp=110;10;0;NumeroLote\r\n"
              "Camp=130;10;0;CantidadAlbaran\r\nCamp=150;10;0;CodigoMaterial;2\r\n"
              "[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=25;0;0;ValorMinimo\r\nCamp=45;0;0;ValorMaximo\r\n"
              "Camp=65;0;0;Especificacion\r\n");
    // Order 700's production receipt brought batch LOTE-7 of COMP; its
    // operation 10 was inspected twice; the receipt's line 2 (no batch) once.
    Sql("INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, TipoMovimiento, Cantidad, CodigoAlmacen, "
        "NumeroDocumento, LineaDocumento, NumeroLote, CodigoCuenta) VALUES (90, 'COMP', ?, 'EOF', 8, 'GEN', 700, 10, "
        "'LOTE-7', 3), (80, 'COMP', ?, 'SOF', 8, 'GEN', 700, 10, 'OTRO', 3)",
        {F(2026, 6, 11), F(2026, 6, 11)});
    Sql("INSERT INTO PARTMAT (NumeroOrden, CodigoComponente, Linea, CodigoMaterial, Descripcion) VALUES "
        "(700, 'COMP', 1, 'BARRA', 'Barra 20')");
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, NumeroLote) VALUES "
        "(60, 1, 'COMP', 5, 'LOTE-7'), (60, 2, 'COMP', 2, 'LOTE-7'), (60, 3, 'OTRA', 9, 'LOTE-7')");
    // Grouping reports 10 and 11 gives 4 + 6 = 10 pieces and 3 + 3 = 6 demerit points; of their
    // grades B and C, C is kept.
    Informe(10, "OF:700/10", 4, 1);
    Informe(11, "OF:700/10", 6, 2);
    LineaInforme(10, 1, 1, "12", "18");
    LineaInforme(10, 2, 2, "52", "55");
    // The comma is a decimal sign: across both reports the minimum is 11,5, below 12, and the
    // maximum is 18, above 17.
    LineaInforme(11, 1, 1, "11,5", "17");
    // A minimum that is not a number is left out of the grouped result, which keeps 52, but prints
    // as it stands when reports are not grouped.
    LineaInforme(11, 2, 2, "x", "58");
    Informe(12, "500/2", 2);
    LineaInforme(12, 1, 1, "13", "14");
    // The presets are documents, batches and delivery lines. Documents are split by line, with a
    // comma joining the two ends of a span.
    ValoresInicialesPrograma("TfCALILCER") = {"500/2\nOF:700/0,OF:700/9999\n500/2", "LOTE-7", "60/1,60/2,60/3,"};
    auto* form = Abrir<TfCALILCER>("TfCALILCER", "fCALILCER");
    ASSERT_TRUE(form);
    // The repeated 500/2 is dropped and the order of the rest is kept.
    EXPECT_EQ(form->NumerosDocumento->toPlainText(), "500/2\nOF:700/0,OF:700/9999");
    EXPECT_TRUE(form->AgruparInformes->isChecked());
    // Grouped: one section, the numbers joined, the sums, the greater
    // grade, the overall minimum and maximum; the receipt without batch
    // left out.
    EXPECT_EQ(Lineas(Listar(form)),
              (QStringList{"CERT OF:700/10 10,11 10 6 C LOTE-7 7 BARRA", "1 11,5 18 10...20", "2 52 58 50...60"}));
    // Not grouped: a section each.
    form->AgruparInformes->setChecked(false);
    // Each section repeats the batch, the 7 delivered pieces and the material, which belong to the
    // document and not to a single report.
    EXPECT_EQ(Lineas(Listar(form)),
              (QStringList{"CERT OF:700/10 10 4 3 B LOTE-7 7 BARRA", "1 12 18 10...20", "2 52 55 50...60",
                           "CERT OF:700/10 11 6 3 C LOTE-7 7 BARRA", "1 11,5 17 10...20", "2 x 58 50...60"}));
    // Every batch: the receipt's report too.
    form->NumerosLote->setPlainText("Todos");
    const QStringList lineas = Lineas(Listar(form));
    EXPECT_TRUE(lineas.contains("CERT 500/2 12 2 3 A")) << Lista(lineas);
}

// Follows the presets from one window to another: the button leaves bounds for the current receipt
// and the listing takes them as it opens.
TEST_F(ListadosCalidadTest, TheReceiptWindowOpensTheReportPrintoutOnItsReceipt)
{
    Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
    RegistrarRecepciones();
    Plantilla("IR", "Inspeccion Recepcion",
              "[SISTEMA]\r\n[CABECERA]\r\nText=10;10;0;INFORME\r\nCamp=30;10;0;NumeroInforme\r\n"
              "Camp=50;10;0;NumeroDocumento\r\nCamp=70;10;0;CodigoArticulo\r\nCamp=90;10;0;NumeroLote\r\n");
    Informe(1, "500/1", 12);
    // This report is of receipt 501, beyond the upper bound "500/9999", and must not appear in the
    // printout.
    Informe(2, "501/1", 3);
    auto* recepcion = Abrir<TfCCOMRECE>("TfCCOMRECE", "fCCOMRECE");
    ASSERT_TRUE(recepcion);
    recepcion->Table1->Refresh();
    // The window has to stand on receipt 500 before the click, because the document bounds are
    // built from the current receipt.
    ASSERT_TRUE(recepcion->Table1->FindKey({500}));
    recepcion->pbImprimirInformesInspeccion->click();
    QCoreApplication::processEvents();
    auto* form = Ventana<TfCALILINS>("fCALILINS");
    ASSERT_TRUE(form);
    // The report numbers are left wide open; the document bounds alone narrow the listing to the
    // receipt.
    EXPECT_EQ(form->DesdeInforme->text(), "0");
    EXPECT_EQ(form->HastaInforme->text(), "999999999");
    EXPECT_EQ(form->DesdeDocumento->text(), "500/0000");
    EXPECT_EQ(form->HastaDocumento->text(), "500/9999");
    EXPECT_TRUE(form->TipoRecepcion->isChecked());
    // The presets are gone once the listing has opened, just as when the test leaves them itself.
    EXPECT_TRUE(ValoresInicialesPrograma("TfCALILINS").isEmpty());
    EXPECT_EQ(Lineas(Listar(form)), QStringList{"INFORME 1 500/1 A L-1"});
}

} // namespace listadosCalidadTest
