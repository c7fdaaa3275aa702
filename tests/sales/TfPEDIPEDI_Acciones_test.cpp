// The customer-order window's actions as the user reaches them, the window
// opened by the program's own registration: all lines' state and delivery
// date, the duplicate of an order, the work-order launch of a line, the
// keyed observations, the direct print, the mail button and the programs
// opened on the order with their presets.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/MemDataSet.h"
#include "printing/TfListadoDocumentos.h"
#include "printing/TfVAZEROVE.h"
#include "production/TfPRODCDIS.h"
#include "production/TfPRODORDA.h"
#include "sales/PreseleccionesEDI.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDICOMP.h"
#include "sales/TfPEDILCNF.h"
#include "sales/TfPEDIPEDI.h"
#include "tools/ServiciosHerramientas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace tfPEDIPEDIAccionesTest {

// Each test works on order 1 of customer 7, whose four lines differ in state, work order,
// observations and delivery. AbrirPedido opens the window and places both tables; then an action
// or button is triggered with the dialogs' answers queued beforehand, and the result is read from
// the database, from the recorded messages or from the window that opened. Messages are recorded
// with a letter in front, such as "C:" before a question and "A:" before a warning. Several hooks
// and presets are shared by the program, and TearDown clears them.
class TfPEDIPEDIAccionesTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip in the base only ends the base's SetUp, so it is asked for again before the
        // tables are used.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        // Finished, with payment method 2 and both card payment dates filled, so that the copy
        // made by the duplicate can be seen to change the state and drop the dates.
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado, SuPedido, "
            "CodigoFPago, FechaSolicitudTPVVirtual, FechaPagoTPVVirtual) VALUES (1, ?, 7, 1, 1, 'Terminado', 'SP-9', "
            "2, ?, ?)",
            {F(2026, 6, 1), F(2026, 6, 2), F(2026, 6, 3)});
        // 1 pending and served, 2 pending, 3 finished, 4 forecast.
        const char* estados[] = {"Pendiente", "Pendiente", "Terminado", "Previsto"};
        for (int l = 1; l <= 4; ++l)
            Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
                "Estado, CodigoCliente, Fecha, FechaEntrega, NumeroOrden, NumeroOferta, LineaOferta, SuLineaPedido, "
                "Observaciones) VALUES (1, ?, 'A', ?, 2, 10, 20, ?, 7, ?, ?, ?, 3, ?, ?, ?)",
                {l, QStringLiteral("Pieza %1").arg(l), QString::fromLatin1(estados[l - 1]), F(2026, 6, 1),
                 F(2026, 7, l), l == 3 ? 5 : 0, l, QStringLiteral("L%1").arg(l),
                 l == 2 ? QStringLiteral("Con tratamiento") : QString()});
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio) VALUES (50, ?, 7, 1, 1)",
            {F(2026, 6, 5)});
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, NumeroRegistro, LineaRegistro) "
            "VALUES (50, 1, 1, 1, 1)");
    }
    void TearDown() override
    {
        // The hooks hold lambdas that capture variables of the test by reference. They are emptied
        // here so that none is called once those variables are gone.
        TfVAZEROVE::DestinoSinDialogo() = nullptr;
        TfVAZEROVE::RespuestaPrevisualizacion() = nullptr;
        PuertaPantallasPrueba().OnDialogoImpresion = nullptr;
        PuertaPantallasPrueba().Busqueda.reset();
        // The direct print flag and the presets below are read by windows as they open, so a value
        // left over would reach the next test.
        ImpresionDirecta() = false;
        PreseleccionConfirmacion() = TPreseleccionConfirmacion();
        PreseleccionBuzonFTP() = TPreseleccionBuzonFTP();
        PreseleccionRespuestaEDI() = TPreseleccionRespuestaEDI();
        // The windows of all the programs the tests may open are closed before the order module is
        // deleted.
        CerrarArea({"TfPEDIPEDI", "TfPRODORDA", "TfPRODCDIS", "TfPEDILCNF", "TfODETCFTP", "TfODETEORS"});
        ConfiguracionPrograma().Restablecer();
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Places the window on order 1 and on the given line. Table1 goes first, because Table2 is
    // searched among the lines of the order shown. Both are refreshed, since tests change rows
    // behind the window with Sql. Returns null if the window did not open, so callers assert it.
    TfPEDIPEDI* AbrirPedido(int Linea = 1)
    {
        auto* form = Abrir<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI");
        if (!form)
            return nullptr;
        form->Table1->Refresh();
        EXPECT_TRUE(form->Table1->FindKey({1}));
        form->Table2->Refresh();
        EXPECT_TRUE(form->Table2->Locate(QStringLiteral("Linea"), Linea));
        return form;
    }
    // Runs an action with its answers. They have to be queued before the trigger, because the
    // dialogs take them in order while it runs: {"SI", "Anulado"} confirms and then types the
    // state. Limpiar first makes Mostrados hold this action's messages only.
    void Ejecutar(QAction* Accion, const QStringList& Respuestas)
    {
        Limpiar();
        Responder(Respuestas);
        Accion->trigger();
        QCoreApplication::processEvents();
    }
    // Gives the column, or the list of columns, of every line of an order, sorted by line number.
    // Rows are parted by a line break and columns by a bar, so the states at the start read
    // "Pendiente\nPendiente\nTerminado\nPrevisto".
    QString Lineas(const char* Campo, int Numero = 1)
    {
        return Consulta(QStringLiteral("SELECT ") + QLatin1String(Campo)
                            + QStringLiteral(" FROM LPEDIDO WHERE NumeroRegistro = ? ORDER BY Linea"),
                        {Numero});
    }
    // A's bill of materials: B (variable) and S (fixed) under the route with
    // the empty code, P under S; Q under the route R2.
    void EstructuraDeA()
    {
        Sql("INSERT INTO RUTA (CodigoArticulo, CodigoRuta, Descripcion, Version) VALUES ('A', 'R2', 'Otra', 'V2'), "
            "('A', '', 'Normal', 'V1')");
        // A exists from SetUp; the four components need their own article too.
        for (const char* c : {"B", "S", "P", "Q"})
            ArticuloPrecios(QString::fromLatin1(c), 1, 1);
        // Each quantity is per unit of its direct parent. P has 2 under S, and S has 3 under A;
        // the window shows P with 2, not with the 6 that one A would need.
        Sql("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
            "CodigoRutaComponente, Cantidad, Tipo, NumeroOperacion, ComponenteVariable, DescuentoManual) VALUES "
            "('A', '', 10, 'B', '', 2, 'Pieza', 10, 'SI', 'NO'), ('A', '', 20, 'S', '', 3, 'Conjunto', 20, 'NO', "
            "'NO'), "
            "('S', '', 10, 'P', '', 2, 'Pieza', 5, 'NO', 'SI'), ('A', 'R2', 10, 'Q', '', 1, 'Pieza', 10, 'SI', 'NO')");
    }
    // The structure window of the current line, played by Jugar.
    void Estructura(TfPEDIPEDI* Form, const std::function<void(TfPEDICOMP&)>& Jugar)
    {
        TfPEDICOMP::SetResponder([&](TfPEDICOMP& D) {
            Jugar(D);
            return D.ModalResult;
        });
        Form->IntroducciondeEstructurasVariables1->trigger();
        TfPEDICOMP::SetResponder({});
    }
    // Searches by object name, not by class. Null means that no such window is open, which some
    // tests check as the right outcome.
    QWidget* Ventana(const char* Nombre) const
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(Nombre))
                return sub->widget();
        return nullptr;
    }

    QTemporaryDir carpeta;
};

TEST_F(TfPEDIPEDIAccionesTest, TheStateOfAllLinesSkipsFinishedLinesAndCancelsNoServedLine)
{
    const struct {
        const char* Caso;
        QStringList Respuestas;
        const char* Estados;
        const char* Mensaje;
    } casos[] = {
        {"declined", {"NO"}, "Pendiente\nPendiente\nTerminado\nPrevisto", nullptr},
        {"prompt cancelled", {"SI", ""}, "Pendiente\nPendiente\nTerminado\nPrevisto", nullptr},
        {"wrong state",
         {"SI", "Cerrado"},
         "Pendiente\nPendiente\nTerminado\nPrevisto",
         "A:¡ El Estado seleccionado no es Correcto !"},
        // The served line 1 stays pending; the finished one stays finished.
        {"cancelled", {"SI", "Anulado"}, "Pendiente\nAnulado\nTerminado\nAnulado", nullptr},
        {"forecast", {"SI", "Previsto"}, "Previsto\nPrevisto\nTerminado\nPrevisto", nullptr},
    };
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Ejecutar(form->CambiarelEstadoaTodaslasLneasnoTerminadas1, caso.Respuestas);
        EXPECT_EQ(Lineas("Estado"), caso.Estados);
        if (caso.Mensaje)
            EXPECT_TRUE(Mostrados().contains(caso.Mensaje)) << Lista(Mostrados());
    }
    // The action must leave the lines' table open, or the window would be left without its lines.
    EXPECT_TRUE(form->Table2->Active());
}

TEST_F(TfPEDIPEDIAccionesTest, TheDeliveryDateOfAllLinesTouchesEveryLine)
{
    auto* form = AbrirPedido(2);
    ASSERT_TRUE(form);
    // An impossible date. Besides the question and the prompt a third message is shown, and
    // nothing is stored.
    Ejecutar(form->CambiarlaFechadeEntregaaTodaslasLneas1, {"SI", "31/02/2026"});
    EXPECT_EQ(Mostrados().size(), 3) << Lista(Mostrados());
    // No line has the new date yet, so the four counted at the end can only come from the second
    // run.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO WHERE FechaEntrega = ?", {F(2026, 9, 30)}), "0");
    Ejecutar(form->CambiarlaFechadeEntregaaTodaslasLneas1, {"SI", "30/09/2026"});
    ASSERT_GE(Mostrados().size(), 2);
    EXPECT_TRUE(Mostrados().at(1).endsWith("Introduzca la nueva Fecha de Entrega: ")) << Lista(Mostrados());
    // All four lines change, the served one and the finished one among them, unlike with the
    // change of state.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDO WHERE FechaEntrega = ?", {F(2026, 9, 30)}), "4");
}

TEST_F(TfPEDIPEDIAccionesTest, ADuplicateIsPendingWithoutWorkOrderOfferOrPaymentDates)
{
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    // The number proposed is the next one; 1 is taken, so the safe
    // numbering gives the next free one and says so.
    Limpiar();
    // The first answer is the date of the copy, typed with a time, and the second its number.
    // Number 1 is in use, so the copy becomes order 2.
    Responder({"20/06/2026 10:00", "1"});
    form->pbDuplicar->click();
    QCoreApplication::processEvents();
    // Payment method and the customer's own order number are copied. The two empty places between
    // the bars are the card payment dates, which are not.
    EXPECT_EQ(Consulta("SELECT NumeroRegistro, Estado, Fecha, CodigoFPago, FechaSolicitudTPVVirtual, "
                       "FechaPagoTPVVirtual, SuPedido FROM PEDIDO WHERE NumeroRegistro = 2"),
              "2|Pendiente|20/06/2026|2|||SP-9")
        << Lista(Mostrados());
    EXPECT_EQ(Lineas("Linea, Estado, Fecha, NumeroOrden, NumeroOferta, LineaOferta, Descripcion", 2),
              "1|Pendiente|20/06/2026|0|0|0|Pieza 1\n2|Pendiente|20/06/2026|0|0|0|Pieza 2\n"
              "3|Pendiente|20/06/2026|0|0|0|Pieza 3\n4|Pendiente|20/06/2026|0|0|0|Pieza 4");
    // The original is untouched and the window shows the copy.
    EXPECT_EQ(Lineas("NumeroOrden"), "0\n0\n5\n0");
    EXPECT_EQ(form->NumeroRegistroActual(), 2);

    // A date that is no date, or an empty answer, copies nothing.
    for (const QStringList& r : {QStringList{"30/02/2026"}, QStringList{""}}) {
        Limpiar();
        Responder(r);
        form->pbDuplicar->click();
        QCoreApplication::processEvents();
    }
    // Two orders: the original and the first copy. The two attempts in the loop added none.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO"), "2");
}

TEST_F(TfPEDIPEDIAccionesTest, TheLaunchRefusesForecastsAndFillsTheLaunchFormFromTheLine)
{
    const struct {
        int Linea;
        QStringList Respuestas;
        const char* Mensaje;
    } rechazos[] = {
        {4, {}, "A:¡No puede lanzar una Orden de Fabricación de una previsión!"},
        {2, {"NO"}, "C:¿Realmente desea lanzar la Orden de Fabricación?"},
        {3,
         {"NO"},
         "C:¡Ya existe una Orden de Fabricación con el Número: 5 asociada a la línea!. ¿Desea continuar "
         "igualmente?"},
    };
    for (const auto& r : rechazos) {
        SCOPED_TRACE(r.Linea);
        auto* form = AbrirPedido(r.Linea);
        ASSERT_TRUE(form);
        Ejecutar(form->LanzarunaOrdendeFabricacinconDilogo1, r.Respuestas);
        // value(0) gives an empty text when nothing was shown, so a missing message fails the
        // comparison and does not break the access.
        EXPECT_EQ(Mostrados().value(0), r.Mensaje) << Lista(Mostrados());
        EXPECT_FALSE(Ventana("fPRODORDA"));
    }
    Sql("UPDATE LPEDIDO SET CodigoArticulo = 'OF:12' WHERE NumeroRegistro = 1 AND Linea = 1");
    auto* form = AbrirPedido(1);
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    ASSERT_TRUE(form->Table2->Locate(QStringLiteral("Linea"), 1));
    Ejecutar(form->LanzarunaOrdendeFabricacinconDilogo1, {});
    EXPECT_EQ(Mostrados().value(0), "A:¡La línea del pedido debe contener un artículo!") << Lista(Mostrados());

    ASSERT_TRUE(form->Table2->Locate(QStringLiteral("Linea"), 2));
    Ejecutar(form->LanzarunaOrdendeFabricacinconDilogo1, {"SI"});
    auto* lanzamiento = qobject_cast<TfPRODORDA*>(Ventana("fPRODORDA"));
    ASSERT_TRUE(lanzamiento) << Lista(Mostrados());
    EXPECT_TRUE(lanzamiento->EsImportacionPedido);
    EXPECT_EQ(lanzamiento->EditNumeroPedido->text(), "1/2");
    EXPECT_EQ(lanzamiento->EditCodigoArticulo->text(), "A");
    EXPECT_EQ(lanzamiento->EditCodigoCliente->text(), "7");
    EXPECT_EQ(lanzamiento->EditDescripcion->text(), "Pieza 2");
    EXPECT_EQ(lanzamiento->EditFechaEntrega->text(), "02/07/2026");
    // The first row joins the customer's order number with the customer's own line reference, SP-9
    // and L2; the observations of the line follow on the next row.
    EXPECT_EQ(lanzamiento->EditObservaciones->toPlainText(), "Su Pedido N. SP-9/L2\nCon tratamiento");
}

TEST_F(TfPEDIPEDIAccionesTest, TheObservationEntriesAppendTheirKeys)
{
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->InsertarObservaciones.size(), 7);
    // Three of the seven entries, in order. Each adds its key with an equals sign, and the break
    // goes between the keys: none before the first and none after the last.
    form->InsertarObservaciones.at(0)->trigger();
    form->InsertarObservaciones.at(5)->trigger();
    form->InsertarObservaciones.at(6)->trigger();
    EXPECT_EQ(form->Table1->FieldByName("Observaciones")->AsString(),
              "Observaciones de Pedido=\r\nAviso de Picking=\r\nAviso de Expedición=");
}

TEST_F(TfPEDIPEDIAccionesTest, TheDirectPrintListsThisOrderWithoutPreview)
{
    // Leaves PC1 as the only template, so the direct print has no other to choose. It is a short
    // one: order number and customer's reference in the header, number and text for each line.
    Sql("DELETE FROM IMPRESO");
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
        "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES ('PC1', 'PC1', 'Pedido Cliente', 'Grafico', "
        "'A4', '', 'Ninguno', '', ?)",
        {QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                        "Camp=10;10;0;NumeroRegistro\r\nCamp=40;10;0;SuPedido\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
                        "Camp=30;0;60;Descripcion\r\n")});
    const QString pdf = carpeta.filePath(QStringLiteral("directo.pdf"));
    int previas = 0;
    // Takes the place of the printer dialog: the printer that the engine is about to use is turned
    // into a PDF file inside the test's folder.
    TfVAZEROVE::DestinoSinDialogo() = [&](QPrinter& Impresora) {
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(pdf);
    };
    // Does nothing but count, so that a preview opened by mistake shows up as a number above 0.
    TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE&) { ++previas; };
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    form->pbImprimir2->click();
    Procesar();
    EXPECT_EQ(previas, 0);
    // The direct print sets this flag for the listing. After the run it must be down again and the
    // listing window gone, or the next listing would print by itself.
    EXPECT_FALSE(ImpresionDirecta());
    EXPECT_FALSE(Ventana("fPEDILCNF"));
    ASSERT_TRUE(QFile::exists(pdf)) << Lista(Mostrados());
    QProcess q;
    q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    q.waitForFinished(60000);
    EXPECT_EQ(q.exitCode(), 0);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    // Simplifying the whole text joins its printed lines with single blanks, so header and lines
    // are compared as one string: "1 SP-9" is the header and "1 Pieza 1" the first line.
    const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // The cancelled lines are left out; the order's own lines, all of them.
    EXPECT_EQ(texto, "1 SP-9 1 Pieza 1 2 Pieza 2 3 Pieza 3 4 Pieza 4");
}

TEST_F(TfPEDIPEDIAccionesTest, PrintWithItsDialogOpensTheConfirmationListingOnThisOrder)
{
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    // Unlike pbImprimir2, this button leaves the listing open for the user, with its ranges
    // narrowed to the order.
    form->pbImprimir->click();
    Procesar();
    EXPECT_FALSE(ImpresionDirecta());
    auto* listado = qobject_cast<TfPEDILCNF*>(Ventana("fPEDILCNF"));
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->DesdeRegistro->text(), "1");
    EXPECT_EQ(listado->HastaRegistro->text(), "1");
    // Both ends of the customer range are the order's customer, and both ends of the date range
    // are the same day, so no other order fits.
    EXPECT_EQ(listado->DesdeCliente->text(), listado->HastaCliente->text());
    EXPECT_EQ(listado->DesdeCliente->text(), form->Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsString());
    EXPECT_EQ(listado->DesdeFecha->text(), listado->HastaFecha->text());
    EXPECT_FALSE(listado->DesdeFecha->text().isEmpty());
}

TEST_F(TfPEDIPEDIAccionesTest, TheEDIProgramsOpenByClassWithTheirPresets)
{
    TPreseleccionBuzonFTP buzon;
    TPreseleccionRespuestaEDI respuesta;
    // Registers a plain widget under the program's class name. Its factory copies the preset at
    // the moment the window is made, which is the only moment at which it can be relied on, and
    // the test compares that copy.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETCFTP"), [&buzon] {
        buzon = PreseleccionBuzonFTP();
        return new QWidget();
    });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfODETEORS"), [&respuesta] {
        respuesta = PreseleccionRespuestaEDI();
        return new QWidget();
    });
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    form->pb_FTP->click();
    form->pbEDI_RespuestaPedido->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(buzon.CodigoCliente, 7);
    EXPECT_EQ(buzon.Pagina, "PagORDRSP");
    EXPECT_EQ(respuesta.CodigoCliente, 7);
    EXPECT_EQ(respuesta.DesdePedido, 1);
    EXPECT_EQ(respuesta.HastaPedido, 1);
    EXPECT_EQ(respuesta.DesdeFecha, QDate(2026, 6, 1));
    EXPECT_EQ(respuesta.HastaFecha, QDate(2026, 6, 1));
    // The factories give their widgets no name, so finding them by name shows that the opener sets
    // it. The second name, fODETEORSS, is not just the class name without its T: it has one more
    // S.
    EXPECT_TRUE(Ventana("fODETCFTP"));
    EXPECT_TRUE(Ventana("fODETEORSS"));

    // Without the right to the program nothing opens.
    Usuario(QStringLiteral("SINFTP"), QStringLiteral("Consulta del Buzón FTP"));
    // Back to its defaults, so that customer 0 at the end proves that the factory was not called
    // again; a call would have copied customer 7.
    buzon = TPreseleccionBuzonFTP();
    Limpiar();
    Responder({"OK"});
    form->pb_FTP->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(buzon.CodigoCliente, 0);
}

TEST_F(TfPEDIPEDIAccionesTest, TheAvailabilityOfALinesComponentsOpensOnItsArticleAndQuantity)
{
    auto* form = AbrirPedido(2);
    ASSERT_TRUE(form);
    form->AccesoaDisponibilidaddeComponentes1->trigger();
    QCoreApplication::processEvents();
    auto* consulta = qobject_cast<TfPRODCDIS*>(Ventana("fPRODCDIS"));
    ASSERT_TRUE(consulta) << Lista(Mostrados());
    EXPECT_EQ(consulta->EditCodigoArticulo->text(), "A");
    EXPECT_EQ(consulta->EditCantidad->text(), "2");
}

TEST_F(TfPEDIPEDIAccionesTest, TheMailButtonSendsTheOrderShown)
{
    qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de ventas");
    // The temporary folder lies inside the test's own, so whatever is written there goes away with
    // it.
    const QString temporal = carpeta.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporal);
    ConfiguracionPrograma().SetDirectorioTemporalBase(temporal);
    // The only template left is one for mail. Customer 7 names none of its own, so the PDF has to
    // be made with this one.
    Sql("DELETE FROM IMPRESO");
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
        "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES ('PE', 'PE', 'Pedido E-Mail', 'Grafico', "
        "'A4', '', 'Ninguno', '', ?)",
        {QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                        "Camp=10;10;0;NumeroRegistro\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n")});
    Sql("UPDATE CLIENTE SET DirecCorreoElectronico = 'compras@cliente.test' WHERE Codigo = 7");
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    // The settings can only be written once the sink runs, as its port is part of them.
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"),
             {QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=")
              + QString::number(sumidero.Puerto())
              + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=ventas@empresa.test")});
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    Limpiar();
    form->pbMailing_EnviarEMail->click();
    QCoreApplication::processEvents();
    // Removed before the first ASSERT that follows, since a failed ASSERT returns at once and
    // would leave the variable set for the rest of the process.
    qunsetenv("FORNWIX_CLAVE_SECRETOS");
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "compras@cliente.test");
    const QJsonArray adjuntos = mensajes.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    // The name of the file carries the number of the order shown in the window.
    EXPECT_EQ(adjuntos.first().toObject().value("nombre").toString(), "Pedido_1.pdf");
}

} // namespace tfPEDIPEDIAccionesTest

namespace tfPEDIPEDIAccionesTest {

// The rows of the structure screen: article, component, route, quantity,
// variable.
QStringList FilasEstructura(TfPEDICOMP& D)
{
    // The values are taken by position in the row, so a change in the order of the fields of
    // Temporal changes this text. Positions 1, 4, 6 and 9 give "A>B 2 SI": parent A, component B,
    // quantity 2, variable.
    QStringList r;
    for (const fw::dataset::TFila& f : D.Temporal->Filas())
        r << QStringLiteral("%1>%2 %3 %4")
                 .arg(f.at(1).toString(), f.at(4).toString(), f.at(6).toString(), f.at(9).toString());
    return r;
}

TEST_F(TfPEDIPEDIAccionesTest, ALinesStructureIsStoredOnlyWhenSavedHiddenRowsIncluded)
{
    EstructuraDeA();
    auto* form = AbrirPedido(2);
    ASSERT_TRUE(form);
    // Shortens the calls below: each one opens the window anew on the same line, so what one visit
    // saved is what the next one finds.
    const auto estructura = [&](const std::function<void(TfPEDICOMP&)>& Jugar) { Estructura(form, Jugar); };
    // No stored rows: the bill of materials of the route with the empty
    // code, every level, in code order. Quantity 0 removes B; the fixed
    // rows hidden are saved too.
    estructura([](TfPEDICOMP& D) {
        EXPECT_EQ(D.windowTitle(), "Introducción de Estructuras Variables");
        EXPECT_TRUE(D.SinComponentesPedido);
        EXPECT_FALSE(D.pbEliminar->isEnabled());
        EXPECT_EQ(D.EditCodigoRuta->currentText(), "");
        EXPECT_EQ(D.EditVersion->text(), "V1");
        EXPECT_EQ(FilasEstructura(D), (QStringList{"A>B 2 SI", "A>S 3 NO", "S>P 2 NO"}));
        // Hides the fixed rows S and P before saving, to show that saving goes through all the
        // rows and not only the visible ones.
        D.VerComponentesFijos->setChecked(false);
        ASSERT_TRUE(D.Temporal->Locate(QStringLiteral("CodigoComponente"), QStringLiteral("B")));
        D.Temporal->Edit();
        D.Temporal->FieldByName(QStringLiteral("NuevaCantidad"))->SetAsFloat(0);
        D.Temporal->Post();
        D.pbGrabar->click();
    });
    // B is stored with quantity 0 and not left out, so the order remembers that the component was
    // taken away. The empty place after the line number is the empty route code.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoRuta, CodigoArticulo, CodigoComponente, NuevaCantidad, ComponenteVariable "
                       "FROM COMPOPED WHERE NumeroRegistro = 1 AND LineaRegistro = 2 ORDER BY Linea"),
              "1||A|B|0|SI\n2||A|S|3|NO\n3||S|P|2|NO");

    // Stored rows: shown; another route and "&Restablecer" change the
    // screen only, and "&Cancelar" keeps what is stored.
    estructura([](TfPEDICOMP& D) {
        EXPECT_FALSE(D.SinComponentesPedido);
        EXPECT_TRUE(D.pbEliminar->isEnabled());
        EXPECT_EQ(FilasEstructura(D), (QStringList{"A>B 0 SI", "A>S 3 NO", "S>P 2 NO"}));
        // Choosing the other route replaces the rows on screen with its bill, a single Q.
        D.EditCodigoRuta->setCurrentIndex(D.EditCodigoRuta->findText(QStringLiteral("R2")));
        EXPECT_EQ(FilasEstructura(D), QStringList{"A>Q 1 SI"});
        D.pbRestablecer->click();
        // Deleting a row is refused with its reason.
        Limpiar();
        D.Temporal->First();
        // The refusal throws as well as telling the reason, so the deletion stops and the row
        // stays. The user is told to give the component a quantity of zero, as was done with B
        // above.
        EXPECT_ANY_THROW(D.Temporal->Delete());
        EXPECT_EQ(Mostrados(), QStringList{"I:Para eliminar un componente, asigne cero a la cantidad."});
        D.pbCancelar->click();
    });
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COMPOPED WHERE NumeroRegistro = 1 AND LineaRegistro = 2"), "3");

    // This button removes the stored rows of the line at once; nothing else has to be saved.
    estructura([](TfPEDICOMP& D) { D.pbEliminar->click(); });
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COMPOPED"), "0");
}

// The grid column of a field of the structure window.
int ColumnaEstructura(TfPEDICOMP& D, const char* Campo)
{
    // Goes through the columns and compares their field names. A column may have no field, hence
    // the test for null. The answer is -1 if no column shows the field.
    for (int i = 0; i < D.DBGrid1->model()->columnCount(); ++i)
        if (const fw::dataset::TField* f = D.DBGrid1->CampoDeColumna(i); f && f->FieldName() == QLatin1String(Campo))
            return i;
    return -1;
}

void CeldaEstructura(TfPEDICOMP& D, const char* Campo)
{
    // Without a current cell the row is -1, and the first row is taken instead.
    const int fila = qMax(0, D.DBGrid1->currentIndex().row());
    // Stays on the same row and changes the column. That is what leaving a cell means to the grid,
    // so the check of the column left runs here; the events processed next let it finish.
    D.DBGrid1->setCurrentIndex(D.DBGrid1->model()->index(fila, ColumnaEstructura(D, Campo)));
    QCoreApplication::processEvents();
}

// Stock, reserved for production and pending to receive of the row's code.
QString FigurasEstructura(TfPEDICOMP& D)
{
    // The conversion to double makes the figures print without needless decimals: 7 in stock, 4
    // reserved and 5 to receive read "7|4|5".
    return QStringLiteral("%1|%2|%3")
        .arg(double(D.Temporal->FieldByName(QStringLiteral("StockExistencias"))->AsFloat()))
        .arg(double(D.Temporal->FieldByName(QStringLiteral("ReservadoFabricacion"))->AsFloat()))
        .arg(double(D.Temporal->FieldByName(QStringLiteral("CantidadPendienteRecibir"))->AsFloat()));
}

// Answers every article search without a dialog: it notes the table asked for and always chooses
// P. The noted tables tell a test whether a search took place at all.
class TBusquedaEstructura : public IServiciosBusqueda {
public:
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString&, const QString&) override
    {
        Tablas << NombreTabla;
        return QStringList{QStringLiteral("P")};
    }
    QStringList Tablas;
};

TEST_F(TfPEDIPEDIAccionesTest, AStructuresFiguresFollowItsCodesAndItsColumnsCheckThem)
{
    EstructuraDeA();
    // Created only when missing, since the figures need both tables and the fixture may already
    // have them.
    for (const char* t : {"ORDENF", "UDADCOM"})
        if (!modulo->ExisteTabla(QLatin1String(t)))
            ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0)) << t;
    // B: 7 in stock, 4 reserved by an open work order, 5 to receive; P: 3
    // to receive; Q: 2 in stock.
    Existencias(1, QStringLiteral("B"), 7);
    Existencias(2, QStringLiteral("Q"), 2);
    // The work order has to be open for its 4 units of B to count as reserved.
    Sql("INSERT INTO ORDENF (NumeroOrden, CodigoArticulo, Cantidad, Situacion) VALUES (60, 'X', 1, 'Abierta')");
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad) VALUES (60, 1, 'B', 4)");
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado) VALUES "
        "(70, 1, 'B', 5, 'Pendiente'), (70, 2, 'P', 3, 'Pendiente')");
    // An alternative code, to see that typing it leaves the article's real code, S, in the cell.
    Sql("UPDATE ARTICULO SET CodigoAlternativo = 'S-ALT' WHERE Codigo = 'S'");
    auto* form = AbrirPedido(2);
    ASSERT_TRUE(form);
    // The gate takes ownership in the next line; this pointer is kept only to read the tables
    // noted, and is not used after the gate is reset.
    TBusquedaEstructura* busqueda = new TBusquedaEstructura;
    PuertaPantallasPrueba().Busqueda.reset(busqueda);
    Estructura(form, [&](TfPEDICOMP& D) {
        // Every row's figures read at once, as the warehouse gives them one
        // article at a time.
        EXPECT_EQ(D.LecturasExistencias(), 1);
        const struct {
            const char* Componente;
            const char* Figuras;
        } filas[] = {{"B", "7|4|5"}, {"S", "0|0|0"}, {"P", "0|0|3"}};
        for (const auto& f : filas) {
            SCOPED_TRACE(f.Componente);
            const QString codigo = QLatin1String(f.Componente);
            ASSERT_TRUE(D.Temporal->Locate(QStringLiteral("CodigoComponente"), codigo));
            EXPECT_EQ(FigurasEstructura(D), f.Figuras);
            // The figures read together must equal those that the warehouse module gives for one
            // article at a time.
            EXPECT_EQ(FigurasEstructura(D), QStringLiteral("%1|%2|%3")
                                                .arg(MDAlmacen->StockArticulo(codigo))
                                                .arg(MDAlmacen->ReservadoFabricacion(codigo))
                                                .arg(MDAlmacen->CantidadPteRecibir(codigo)));
        }
        EXPECT_EQ(D.LecturasExistencias(), 1);
        // A new component: its figures at once, then read no more.
        ASSERT_TRUE(D.Temporal->Locate(QStringLiteral("CodigoComponente"), QStringLiteral("S")));
        D.Temporal->Edit();
        // Once a row has a new component its figures are those of the new one: Q has 2 in stock
        // and nothing reserved or to receive.
        D.Temporal->FieldByName(QStringLiteral("NuevoComponente"))->SetAsString(QStringLiteral("Q"));
        EXPECT_EQ(FigurasEstructura(D), "2|0|0");
        D.Temporal->Post();
        // Moves over the rows to show that passing by them reads nothing; the count goes from 1 to
        // 2 for the new component alone.
        D.Temporal->First();
        D.Temporal->Last();
        EXPECT_EQ(D.LecturasExistencias(), 2);

        // The column left is checked; a refusal takes the user back to it.
        const struct {
            const char* Campo;
            const char* Tecleado;
            const char* Mensaje;
            const char* Queda;
        } columnas[] = {
            {"NuevoComponente", "NOEXISTE", "A:¡ No existe el Nuevo Componente !", nullptr},
            {"CodigoComponente", "NOEXISTE", "A:¡ No existe el Componente !", nullptr},
            {"CodigoArticulo", "NOEXISTE", "A:¡No existe el Artículo!", nullptr},
            {"NuevoTipo", "Otro", nullptr, nullptr},
            {"CodigoArticulo", "S-ALT", nullptr, "S"},
            {"NuevoComponente", "P", nullptr, "P"},
        };
        // Each round enters the column on the row of S, types the value and leaves towards
        // NuevaCantidad. Where the cursor ends gives the result: on NuevaCantidad if accepted,
        // back on the typed column if refused.
        for (const auto& c : columnas) {
            SCOPED_TRACE(std::string(c.Campo) + " " + c.Tecleado);
            ASSERT_TRUE(D.Temporal->Locate(QStringLiteral("CodigoComponente"), QStringLiteral("S")));
            CeldaEstructura(D, c.Campo);
            D.Temporal->Edit();
            D.Temporal->FieldByName(QLatin1String(c.Campo))->SetAsString(QLatin1String(c.Tecleado));
            Limpiar();
            CeldaEstructura(D, "NuevaCantidad");
            EXPECT_EQ(Mostrados(), c.Mensaje ? QStringList{QString::fromUtf8(c.Mensaje)} : QStringList())
                << Lista(Mostrados());
            EXPECT_EQ(D.DBGrid1->currentIndex().column(), ColumnaEstructura(D, c.Queda ? "NuevaCantidad" : c.Campo));
            if (c.Queda) {
                EXPECT_EQ(D.Temporal->FieldByName(QLatin1String(c.Campo))->AsString().toStdString(), c.Queda);
                // An accepted value is posted and stays for the final query, while a refused one
                // is cancelled so that the next round finds the row of S unchanged.
                D.Temporal->Post();
            } else {
                D.Temporal->Cancel();
            }
        }

        // A double click on an article's column searches the articles and
        // puts the choice in the cell; on another column it searches nothing.
        ASSERT_TRUE(D.Temporal->Locate(QStringLiteral("CodigoComponente"), QStringLiteral("B")));
        CeldaEstructura(D, "NuevaCantidad");
        emit D.DBGrid1->doubleClicked(D.DBGrid1->currentIndex());
        EXPECT_TRUE(busqueda->Tablas.isEmpty());
        CeldaEstructura(D, "NuevoComponente");
        emit D.DBGrid1->doubleClicked(D.DBGrid1->currentIndex());
        EXPECT_EQ(busqueda->Tablas, QStringList{"ARTICULO"});
        // The choice is put in the cell but the row is still being edited, as if the user had
        // typed it; the save button below stores it.
        EXPECT_NE(D.Temporal->State(), fw::dataset::TDataSetState::dsBrowse);
        EXPECT_EQ(D.Temporal->FieldByName(QStringLiteral("NuevoComponente"))->AsString(), "P");
        EXPECT_EQ(FigurasEstructura(D), "0|0|3");
        D.pbGrabar->click();
    });
    PuertaPantallasPrueba().Busqueda.reset();
    // The first row got P from the search. The second holds the two values accepted in the loop, S
    // as its article and P as its new component. The third was not touched, and its new component
    // is its own code.
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, CodigoComponente, NuevoComponente FROM COMPOPED ORDER BY Linea"),
              "A|B|P\nS|S|P\nS|P|P")
        << Lista(Mostrados());
}

} // namespace tfPEDIPEDIAccionesTest

namespace tfPEDIPEDIAccionesTest {

TEST_F(TfPEDIPEDIAccionesTest, ACardPaymentIsAskedOnceForAnUnservedOrderOfItsMethod)
{
    // The order must not be served and must have no earlier request, so the delivery line and the
    // request date of SetUp are removed.
    Sql("DELETE FROM LALBARAN");
    Sql("UPDATE PEDIDO SET FechaSolicitudTPVVirtual = NULL");
    QList<QVariantList> solicitudes;
    QString respuesta;
    // The service is shared by the program. It is kept here and put back at the end.
    const TfPEDIPEDI::TSolicitudPagoTPV servicio = TfPEDIPEDI::SolicitudPagoTPVVirtual();
    // Notes each request and answers with the text in respuesta: an empty one means that the
    // request went well, any other is the error to show.
    TfPEDIPEDI::SolicitudPagoTPVVirtual() = [&](int Pedido, int Cliente, double Importe) {
        solicitudes.append({Pedido, Cliente, Importe});
        return respuesta;
    };
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    // Clears the messages before each press, so every check sees those of one press only.
    const auto pulsar = [&] {
        Limpiar();
        form->pbDinero_SolicitarPagoTPVVirtual->click();
        QCoreApplication::processEvents();
    };
    // No settings for the card terminal have been stored yet, which is told before anything is
    // requested.
    pulsar();
    EXPECT_EQ(Mostrados(), QStringList{"A:Debe tener rellenados los parámetros de configuración del TPV Virtual para "
                                       "solicitar el pago"});
    // Another payment method: nothing at all.
    Sql("UPDATE PARAPEDI SET CfgTPVVirtual = ?", {QStringLiteral("CodigoFPago=9\r\nClaveSHA256=x")});
    pulsar();
    EXPECT_TRUE(Mostrados().isEmpty());
    // The service's error is told and nothing more.
    Sql("UPDATE PARAPEDI SET CfgTPVVirtual = ?", {QStringLiteral("CodigoFPago=2\r\nClaveSHA256=x")});
    respuesta = QStringLiteral("Error de comunicación");
    pulsar();
    EXPECT_EQ(Mostrados(), QStringList{"A:Error de comunicación"});
    respuesta.clear();
    pulsar();
    EXPECT_EQ(Mostrados(), QStringList{"I:Solicitud de pago enviada"});
    // Two of the four presses reached the service, the one that failed and the one that went well;
    // the first two stopped earlier.
    ASSERT_EQ(solicitudes.size(), 2);
    // Only the order and the customer are compared; the amount, third in the list, is left out.
    EXPECT_EQ(solicitudes.last().mid(0, 2), (QVariantList{1, 7}));
    // A request already made is never made again.
    Sql("UPDATE PEDIDO SET FechaSolicitudTPVVirtual = ?", {F(2026, 6, 15)});
    // The date was written behind the window's back, so the row has to be read again for the
    // button to see it.
    form->Table1->Refresh();
    pulsar();
    EXPECT_EQ(Mostrados(), QStringList{"A:No puede volver a generar una solicitud de pago para este documento"});
    EXPECT_EQ(solicitudes.size(), 2);
    TfPEDIPEDI::SolicitudPagoTPVVirtual() = servicio;
}

} // namespace tfPEDIPEDIAccionesTest

namespace tfPEDIPEDIAccionesTest {

// The order import of the e-document platform, through the program's own
// registration: the file chosen in the open dialog becomes a new order,
// shown on the form; a cancelled dialog makes nothing.
TEST_F(TfPEDIPEDIAccionesTest, ThePlatformOrderFileBecomesANewOrderShownOnTheForm)
{
    // The file names its customer by tax number and not by code; this is the value that leads to
    // customer 7.
    Sql("UPDATE CLIENTE SET CIF = 'B77777777' WHERE Codigo = 7");
    const QString archivo = carpeta.filePath(QStringLiteral("Ppr00000088.xml"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Pedido><InfoGeneral><Numeros><NumeroTramitador>SP-88"
            "</NumeroTramitador></Numeros><Fecha>2026-06-10</Fecha><Entidades><Tramitador><ListIdentificadores>"
            "<Identificador tipo=\"NIF\">B77777777</Identificador></ListIdentificadores></Tramitador></Entidades>"
            "</InfoGeneral><ListLineas><Linea><ListArticulos><ArticuloID tipo=\"CODIGO_VENDEDOR\">A</ArticuloID>"
            "</ListArticulos><Nombre><Texto>Pieza</Texto></Nombre><Cantidad>3</Cantidad><PrecioBruto><Importe>4"
            "</Importe></PrecioBruto><ListImpuestos><Impuesto tipo=\"VAT\"><Porcentaje>21</Porcentaje></Impuesto>"
            "</ListImpuestos></Linea></ListLineas></Pedido>");
    // Closed before the import, so that the whole text is on disk when the program reads it.
    f.close();
    int dialogos = 0;
    // The first dialog is cancelled by answering false, and the second one hands over the file.
    // The filter is checked both times.
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = [&](QWidget*, const QString&, const QString& Filtro,
                                                        QString& Archivo) {
        EXPECT_EQ(Filtro, QStringLiteral("Archivos XML (*.xml)"));
        if (++dialogos == 1)
            return false;
        Archivo = archivo;
        return true;
    };
    auto* form = AbrirPedido();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->pbImportar3_GAIANET);
    Limpiar();
    form->pbImportar3_GAIANET->click();
    // After the cancelled dialog there is still only the order of SetUp.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO"), "1");
    form->pbImportar3_GAIANET->click();
    QCoreApplication::processEvents();
    // The hook captures local variables, so it is removed as soon as the second import is over.
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = nullptr;
    EXPECT_EQ(Consulta("SELECT SuPedido, CodigoCliente, Estado FROM PEDIDO WHERE NumeroRegistro = 2"),
              "SP-88|7|Pendiente");
    // The amount is not taken as such from the file, whose line has a quantity of 3 and a price of
    // 4; the stored line has 12.
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, Cantidad, Precio, Importe FROM LPEDIDO WHERE NumeroRegistro = 2"),
              "A|3|4|12");
    EXPECT_EQ(form->Table1->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger(), 2);
}

} // namespace tfPEDIPEDIAccionesTest

namespace tfPEDIPEDIAccionesTest {

using fwtest::TConductorVentana;

// The structure of an order line typed as the user types it: the window
// opened from the lines' pop-up on the line, the bill of materials shown,
// its first row typed column by column in the order Tab takes (the stock
// figures passed by), "&Grabar"; every typed value found stored. Then a
// stored value typed anew and kept.
TEST_F(TfPEDIPEDIAccionesTest, TheComponentsTypedIntoALinesStructureAreStoredAsTyped)
{
    EstructuraDeA();
    auto* form = AbrirPedido(2);
    ASSERT_TRUE(form);
    // Reads the first row of the structure only, the one that is typed into; the others are just
    // counted.
    const QString consulta = QStringLiteral(
        "SELECT Linea, CodigoArticulo, CodigoComponente, NuevoComponente, CodigoRutaNuevoComponente, NuevaCantidad, "
        "NuevoTipo, NuevaOperacion, DescuentoManual FROM COMPOPED WHERE NumeroRegistro = 1 AND LineaRegistro = 2 "
        "AND Linea = 1");
    Estructura(form, [&](TfPEDICOMP& D) {
        // Keys go to the active window, so it is activated before anything is typed.
        TConductorVentana::Activar(&D);
        Limpiar();
        TZRBDBGrid* rejilla = D.DBGrid1;
        ASSERT_EQ(FilasEstructura(D).value(0), "A>B 2 SI");
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearCelda(rejilla, "NuevoComponente", "Q", 0));
        // The columns in the order in which Tab reaches them, starting after NuevoComponente. The
        // three stock figures have no text: the cursor stops on them and moves on.
        const struct {
            const char* Campo;
            const char* Texto; // nullptr: a figure passed by
        } columnas[] = {{"CodigoRutaNuevoComponente", "R7"},   {"NuevaCantidad", "4,5"},
                        {"NuevoTipo", "Desperdicio"},          {"NuevaOperacion", "35"},
                        {"StockExistencias", nullptr},         {"ReservadoFabricacion", nullptr},
                        {"CantidadPendienteRecibir", nullptr}, {"DescuentoManual", "SI"}};
        for (const auto& c : columnas) {
            SCOPED_TRACE(c.Campo);
            TConductorVentana::Tecla(Qt::Key_Tab);
            // Checked before typing, as a change in the order of the columns would otherwise put
            // the text in the wrong field. Letter case does not count.
            ASSERT_EQ(TConductorVentana::CampoActual(rejilla).toLower(), QString::fromLatin1(c.Campo).toLower())
                << "Tab did not bring the cursor to this column";
            if (c.Texto)
                ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QString::fromLatin1(c.Texto)));
        }
        TConductorVentana::Pulsar(D.pbGrabar);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    });
    EXPECT_EQ(Consulta(consulta), "1|A|B|Q|R7|4,5|Desperdicio|35|SI");
    // Saving stores all three rows of the bill, although only the first was typed into.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COMPOPED WHERE NumeroRegistro = 1 AND LineaRegistro = 2"), "3");

    // The stored quantity typed anew is kept.
    Estructura(form, [&](TfPEDICOMP& D) {
        TConductorVentana::Activar(&D);
        Limpiar();
        ASSERT_FALSE(D.SinComponentesPedido);
        // This time the rows come from the database and not from the bill. Only the quantity is
        // typed, and the final query shows the other values as they were.
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearCelda(D.DBGrid1, "NuevaCantidad", "6,25", 0));
        TConductorVentana::Pulsar(D.pbGrabar);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    });
    EXPECT_EQ(Consulta(consulta), "1|A|B|Q|R7|6,25|Desperdicio|35|SI");
}

// An article without a bill of materials: the grid is empty, its first row
// starts with Down and takes the new component typed into it.
TEST_F(TfPEDIPEDIAccionesTest, TheFirstComponentOfAnEmptyStructureIsStartedByKeyboardAndStored)
{
    // Only the article B is created. Without EstructuraDeA the article A has no bill, so the
    // window opens with no rows.
    ArticuloPrecios(QStringLiteral("B"), 1, 1);
    auto* form = AbrirPedido(2);
    ASSERT_TRUE(form);
    Estructura(form, [&](TfPEDICOMP& D) {
        TConductorVentana::Activar(&D);
        Limpiar();
        TZRBDBGrid* rejilla = D.DBGrid1;
        ASSERT_EQ(rejilla->model()->rowCount(), 0);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, "NuevoComponente"));
        // The keys below only reach the grid if the click has left the focus inside it.
        ASSERT_TRUE(rejilla->Dentro());
        TConductorVentana::Tecla(Qt::Key_Down);
        ASSERT_EQ(D.Temporal->State(), fw::dataset::TDataSetState::dsInsert) << "Down starts the first row";
        // Down may leave the cursor on another column, so Tab is pressed until NuevoComponente is
        // reached. The limit of one press more than there are columns ends the loop if that column
        // never comes.
        for (int i = 0; i <= rejilla->model()->columnCount()
                        && TConductorVentana::CampoActual(rejilla) != QLatin1String("NuevoComponente");
             ++i)
            TConductorVentana::Tecla(Qt::Key_Tab);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, "NuevoComponente", "B"));
        const struct {
            const char* Campo;
            const char* Texto;
        } columnas[] = {{"CodigoRutaNuevoComponente", "R3"},
                        {"NuevaCantidad", "2,75"},
                        {"NuevoTipo", "Conjunto"},
                        {"NuevaOperacion", "45"}};
        for (const auto& c : columnas) {
            SCOPED_TRACE(c.Campo);
            TConductorVentana::Tecla(Qt::Key_Tab);
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, c.Campo, c.Texto));
        }
        TConductorVentana::Pulsar(D.pbGrabar);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    });
    // The article A, the variable mark SI and the manual discount NO were not typed: the new row
    // got them by itself.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, NuevoComponente, CodigoRutaNuevoComponente, NuevaCantidad, "
                       "NuevoTipo, NuevaOperacion, ComponenteVariable, DescuentoManual FROM COMPOPED WHERE "
                       "NumeroRegistro = 1 AND LineaRegistro = 2"),
              "1|A|B|R3|2,75|Conjunto|45|SI|NO");
}

} // namespace tfPEDIPEDIAccionesTest
