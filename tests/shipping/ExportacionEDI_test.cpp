// The EDI export windows inside the running program: the despatch advice of
// delivery notes and the order response of customer orders, opened with
// the document a calling window hands over, one file per document, the
// label check, the already written check, the report of a run and its
// failures, and the sending of the written file.
#include "tests/shipping/ProgramaEnviosFixture.h"

#include "common/web/NavegadorWeb.h"
#include "data/CompletarEstructura.h"
#include "data/ValoresInicialesProgramas.h"
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "edi/module/TfODETCFGM.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "sales/PreseleccionesEDI.h"
#include "sales/TfPEDIPEDI.h"
#include "shipping/edi-export/ExportacionEDI.h"
#include "shipping/edi-export/TfODETEDES.h"
#include "shipping/edi-export/TfODETEORS.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace exportacionEdiTest {

// Template of the despatch messages: a name in square brackets opens a section and a name in
// braces is replaced with a value of the document. For note 1234 with its one line of A1 the tests
// expect BGM+351+1234' and LIN+1++A1:IN', while the sections left empty here add nothing to the
// file.
const char* const kPlantillaAviso =
    "[SISTEMA]\nPlano\n[CABECERA]\nUNH+1+DESADV:D:96A:UN'\nBGM+351+{NumeroAlbaran}'\n"
    "[LINEAS_CABECERA]\nLIN+{NumeroPosicion}++{CodigoArticulo}:IN'\n[LINEAS_LINEAS]\n[LINEAS_PIE]\n"
    "[LINEAS_CONTENEDOR]\n[PIE]\nUNT+{NumeroSegmentos}+1'";
const char* const kPlantillaRespuesta =
    "[CABECERA]\nUNH+1+ORDRSP:D:96A:UN'\nBGM+231+{NumeroRegistro}'\n[LINEA]\nLIN+{NumeroLinea}'\n[PIE]\nUNT+{NumeroSegmentos}+1'";

// Customer 70 with two delivery notes, four EDI configurations and output folders inside the
// test's own folder. The tests work on the open window: they set its fields, call the button
// handlers directly, then compare the messages shown, the files on disk, the rows of LOGEDI and
// the paths in ArchivosGenerados.
class ExportacionEDITest : public ProgramaEnviosTest {
protected:
    void SetUp() override
    {
        ProgramaEnviosTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so without this check the
        // statements below would run on a fixture that was not prepared.
        if (IsSkipped())
            return;
        fw::RestablecerAjustesRegionales();
        static const char* const kTablas[] = {"PEDIDO", "LPEDIDO", "ALBARAN", "LALBARAN", "ARTICULO", "PARAGENE"};
        CompletarTablasEmpresa(kTablas);
        // The EDI tables come first because PARAODET is filled by an UPDATE below: without a row
        // whose IdRegistro is 1 it would change nothing, and the proposed file names would not
        // lead to the test's folders.
        TMDOdette::PrepararTablasEDI();
        for (const char* sub : {"aviexp", "ordrsp"})
            ASSERT_TRUE(QDir(carpeta.path()).mkpath(QLatin1String(sub)));
        Sql("UPDATE PARAODET SET UbicacionAVIEXP = ?, UbicacionORDRSP = ? WHERE IdRegistro = 1",
            {carpeta.filePath(QStringLiteral("aviexp")), carpeta.filePath(QStringLiteral("ordrsp"))});
        Sql("UPDATE CLIENTE SET CIF = 'B70', CadenaConexionEDI = ? WHERE Codigo = 70",
            {QStringLiteral("CodigoConfigEDIExpediciones=DES2\r\nCodigoConfigEDIRespuestaPedidos=RSP\r\n")});
        // Four message types, so that the offered lists prove a filter: the despatch window shows
        // AVI1 and DES2, the response window just RSP, and ORD of type ORDERS appears in neither.
        // AVI1 comes before DES2 in the list, so finding DES2 selected shows that the customer's
        // choice was read and not the first entry taken.
        ConfiguracionEDI(QStringLiteral("AVI1"), QStringLiteral("AVIEXP"), QLatin1String(kPlantillaAviso));
        ConfiguracionEDI(QStringLiteral("DES2"), QStringLiteral("DESADV"), QLatin1String(kPlantillaAviso));
        ConfiguracionEDI(QStringLiteral("RSP"), QStringLiteral("ORDRSP"), QLatin1String(kPlantillaRespuesta));
        ConfiguracionEDI(QStringLiteral("ORD"), QStringLiteral("ORDERS"), QStringLiteral("x"));
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('A1', 'Tuerca')");
        // Notes 1234 and 1235 of 5 March 2026, each with one packed line.
        Sql("UPDATE ALBARAN SET Fecha = ? WHERE NumeroAlbaran = 1234", {F(2026, 3, 5)});
        Albaran(1235, 5);
        Sql("UPDATE ALBARAN SET Fecha = ? WHERE NumeroAlbaran = 1235", {F(2026, 3, 5)});
        for (int n : {1234, 1235}) {
            Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Descripcion, Cantidad, "
                "NumeroBultos) VALUES (?, 1, 70, 'A1', 'Tuerca', 10, 1)",
                {n});
            // Only 1234 gets label numbers for container and package, C1 and E1. Note 1235 is
            // packed but unlabelled, which makes the run with the packing list skip it while the
            // run without that list writes it.
            Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvaseContenedor, NumeroEnvase, "
                "Cantidad, NumeroEtiquetaContenedor, NumeroEtiquetaEnvase) VALUES (?, 1, 1, 1, 1, 10, ?, ?)",
                {n, n == 1234 ? QStringLiteral("C1") : QString(), n == 1234 ? QStringLiteral("E1") : QString()});
        }
        // The hook takes the place of the desktop viewer: it records the local path and answers
        // with visorDisponible, so a test can play a machine without a viewer. It captures this
        // fixture, hence TearDown has to remove it before the object goes away.
        fw::web::SetAbrirEnEscritorio([this](const QUrl& U) {
            abiertos << U.toLocalFile();
            return visorDisponible;
        });
    }
    // Undoes the state that outlives a test object: the viewer hook, the list of installation
    // routines and the two presets. Leftovers would open the next test's window on a foreign
    // document or hand its run to a replaced generator. The windows are closed before the base
    // class does its own cleaning up.
    void TearDown() override
    {
        fw::web::SetAbrirEnEscritorio(nullptr);
        TMDOdetteExt::Registro().clear();
        PreseleccionRespuestaEDI() = TPreseleccionRespuestaEDI();
        ValoresInicialesPrograma(QStringLiteral("TfODETEDES")).clear();
        CerrarArea({"TfODETEDES", "TfODETEORS", "TfPEDIPEDI", "TfODETCFGM"});
        ProgramaEnviosTest::TearDown();
    }
    void ConfiguracionEDI(const QString& Codigo, const QString& Tipo, const QString& Plantilla)
    {
        Sql("INSERT INTO CFGEDI (Codigo, Descripcion, TipoMensaje, FormatoMensaje, Instrucciones) "
            "VALUES (?, ?, ?, 'EDIFACT', ?)",
            {Codigo, QStringLiteral("Configuración ") + Codigo, Tipo, Plantilla});
    }
    void Pedido(int Numero, const QDateTime& Fecha)
    {
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio) VALUES (?, ?, 70, 1, 1)",
            {Numero, Fecha});
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad) "
            "VALUES (?, 1, 'A1', 'Tuerca', 4)",
            {Numero});
    }
    // The preset has to be in place before the window is built, since opening takes it and leaves
    // the list empty. Values go by position: customer, first and last note, then three dates; the
    // list may be cut short, as with the customer alone.
    TfODETEDES* AbrirAviso(const QStringList& Preset)
    {
        ValoresInicialesPrograma(QStringLiteral("TfODETEDES")) = Preset;
        return Abrir<TfODETEDES>("TfODETEDES", "fODETEDES");
    }
    QStringList Ficheros(const char* Sub)
    {
        return QDir(carpeta.filePath(QLatin1String(Sub))).entryList(QDir::Files, QDir::Name);
    }
    QString Logs()
    {
        return Filas("SELECT TipoDocumento, NumeroDocumento FROM LOGEDI ORDER BY Id", 2);
    }
    static QString Texto() { return Mostrados().join(u'\n'); }

    // Grows with each call of the hook and is not emptied between runs, so comparing it with
    // ArchivosGenerados works just for the first run that shows its files.
    QStringList abiertos;
    bool visorDisponible = true;
};

TEST_F(ExportacionEDITest, TheDespatchExportOpensOnTheHandedNoteWithTheCustomersConfiguration)
{
    auto* f = AbrirAviso({QStringLiteral("70"), QStringLiteral("1234"), QStringLiteral("1234"),
                          QStringLiteral("05/03/2026"), QStringLiteral("05/03/2026"), QStringLiteral("05/03/2026")});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Exportación de Mensajes EDI de Expediciones"));
    EXPECT_EQ(f->DesdeAlbaran->text(), QStringLiteral("1234"));
    EXPECT_EQ(f->HastaAlbaran->text(), QStringLiteral("1234"));
    EXPECT_EQ(f->DesdeFechaAlbaran->text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(f->HastaFechaAlbaran->text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(f->EditFechaLlegada->text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(f->EditMatricula->text(), QStringLiteral("0000-XXX"));
    EXPECT_EQ(f->EditNombreCliente->text(), QStringLiteral("Cliente 70"));
    EXPECT_EQ(f->EditCIFCliente->text(), QStringLiteral("B70"));
    // The customer's despatch configuration is a DESADV one.
    EXPECT_EQ(f->NormaMensaje, QStringLiteral("DESADV"));
    EXPECT_TRUE(f->rbDESADV->isChecked());
    EXPECT_TRUE(f->rbConListaEmpaque->isChecked());
    EXPECT_FALSE(f->RetornoDeCarro->isChecked());
    EXPECT_EQ(f->ConfiguracionesOfrecidas(), (QStringList{"AVI1", "DES2"}));
    EXPECT_EQ(f->CodigoConfiguracion(), QStringLiteral("DES2"));
    // The time is read back from the window and not from the clock, because the minute may change
    // between the opening and this check. Opened on 5 March 2026 at 10:30, the name would be
    // DESADV_1234_202603051030.EDI; the date is today's, not the note's.
    const QStringList hora = f->EditHoraLlegada->text().split(u':');
    EXPECT_EQ(f->EditNombreFicheroMensajeEDI->text(),
              carpeta.filePath(QStringLiteral("aviexp")) + QStringLiteral("/DESADV_1234_")
                  + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + hora.value(0) + hora.value(1)
                  + QStringLiteral(".EDI"));
    // Leaving the first number: 0 keeps the last one, 77 sets it.
    f->DesdeAlbaran->setText(QStringLiteral("0"));
    // Setting a text moves no focus, so the exit handler is called by hand. It copies the first
    // number into the last one unless it is 0, and even with 0 it renews the file name.
    f->DesdeAlbaranExit();
    EXPECT_EQ(f->HastaAlbaran->text(), QStringLiteral("1234"));
    EXPECT_TRUE(f->EditNombreFicheroMensajeEDI->text().contains(QStringLiteral("/DESADV_0_")));
    f->DesdeAlbaran->setText(QStringLiteral("77"));
    f->DesdeAlbaranExit();
    EXPECT_EQ(f->HastaAlbaran->text(), QStringLiteral("77"));
    // The preset is taken once: the menu opens the form on its defaults.
    EXPECT_TRUE(ValoresInicialesPrograma(QStringLiteral("TfODETEDES")).isEmpty());
}

// The runs share one window and build on each other: two that stop at the checks, one that writes
// 1234 and skips 1235, one that does the reverse, one without a viewer and one for VDA 4913.
// Moving a block changes what the log and the folder hold for the next.
TEST_F(ExportacionEDITest, TheDespatchRunWritesOneFilePerLabelledNoteAndReportsTheRest)
{
    auto* f = AbrirAviso({QStringLiteral("70"), QStringLiteral("1234"), QStringLiteral("1235"),
                          QStringLiteral("05/03/2026"), QStringLiteral("05/03/2026"), QStringLiteral("05/03/2026")});
    ASSERT_TRUE(f);
    f->EditHoraLlegada->setText(QStringLiteral("10:30"));
    f->RetornoDeCarro->setChecked(true);
    // A registration is needed but for VDA 4913.
    f->EditMatricula->clear();
    Limpiar();
    f->pbGenerarClick();
    EXPECT_TRUE(Texto().contains(QStringLiteral("¡Debe rellenar el Número de Matrícula!"))) << Lista(Mostrados());
    EXPECT_TRUE(Ficheros("aviexp").isEmpty());
    f->EditMatricula->setText(QStringLiteral("1234-ABC"));
    // A date that is not one stops the run with its own message.
    f->EditFechaLlegada->setText(QStringLiteral("32/13/2026"));
    Limpiar();
    f->pbGenerarClick();
    EXPECT_TRUE(Texto().contains(QStringLiteral("¡La fecha de Llegada es incorrecta! Repita por favor.")));
    f->EditFechaLlegada->setText(QStringLiteral("06/03/2026"));
    // With the packing list: 1235 has no labels yet and is skipped.
    Limpiar();
    f->pbGenerarClick();
    EXPECT_TRUE(Texto().contains(QStringLiteral("¡ Debe generar previamente las etiquetas del albarán N. 1235 !")))
        << Lista(Mostrados());
    ASSERT_EQ(f->ArchivosGenerados.size(), 1);
    EXPECT_TRUE(f->ArchivosGenerados[0].contains(QStringLiteral("/DESADV_1234_"))) << f->ArchivosGenerados[0].toStdString();
    // With RetornoDeCarro set, each segment ends in CR LF although the template holds plain line
    // feeds.
    EXPECT_EQ(QString::fromLatin1(Leer(f->ArchivosGenerados[0])),
              QStringLiteral("UNH+1+DESADV:D:96A:UN'\r\nBGM+351+1234'\r\nLIN+1++A1:IN'\r\nUNT+3+1'\r\n"));
    EXPECT_TRUE(Texto().contains(QStringLiteral("Albarán 1234: Generado")));
    EXPECT_EQ(f->StatusBar1->text(), QStringLiteral("Proceso Generación Terminado"));
    EXPECT_EQ(Logs(), QStringLiteral("Albaran|1234"));
    // "Solo Albarán" skips the check; 1234 was written already and says so.
    f->rbSinListaEmpaque->setChecked(true);
    f->VisualizarFichero->setChecked(true);
    Limpiar();
    f->pbGenerarClick();
    EXPECT_TRUE(Texto().contains(QStringLiteral("¡No se genera mensaje EDI ya que ha sido generado anteriormente!")));
    // ArchivosGenerados holds the files of the last run alone: one entry for 1235, while the
    // folder by now has two files.
    ASSERT_EQ(f->ArchivosGenerados.size(), 1);
    EXPECT_TRUE(f->ArchivosGenerados[0].contains(QStringLiteral("/DESADV_1235_")));
    EXPECT_EQ(Ficheros("aviexp").size(), 2);
    EXPECT_EQ(Logs(), QStringLiteral("Albaran|1234\nAlbaran|1235"));
    EXPECT_EQ(abiertos, f->ArchivosGenerados);
    // A missing viewer is told.
    Sql("DELETE FROM LOGEDI");
    for (const QString& a : Ficheros("aviexp"))
        QFile::remove(carpeta.filePath(QStringLiteral("aviexp/") + a));
    visorDisponible = false;
    Limpiar();
    f->pbGenerarClick();
    EXPECT_TRUE(Texto().contains(QStringLiteral("¡Imposible ejecutar la aplicación!")));
    EXPECT_EQ(Ficheros("aviexp").size(), 2);
    // VDA 4913 needs no registration.
    for (const QString& a : Ficheros("aviexp"))
        QFile::remove(carpeta.filePath(QStringLiteral("aviexp/") + a));
    f->rbVDA->setChecked(true);
    f->EditMatricula->clear();
    f->VisualizarFichero->setChecked(false);
    Limpiar();
    f->pbGenerarClick();
    EXPECT_FALSE(Texto().contains(QStringLiteral("Matrícula")));
    EXPECT_EQ(f->StatusBar1->text(), QStringLiteral("Proceso Generación Terminado"));
}

TEST_F(ExportacionEDITest, TheOrderResponseExportOpensOnTheOrderAndWritesOneCrLfFilePerOrder)
{
    Pedido(5678, F(2026, 5, 2));
    Pedido(5679, F(2026, 5, 2));
    // A reference to the shared record, filled before the window opens. Opening resets it, as the
    // check of CodigoCliente against 0 shows, so p no longer holds this customer afterwards.
    TPreseleccionRespuestaEDI& p = PreseleccionRespuestaEDI();
    p.CodigoCliente = 70;
    p.DesdePedido = p.HastaPedido = 5678;
    p.DesdeFecha = p.HastaFecha = QDate(2026, 5, 2);
    auto* f = Abrir<TfODETEORS>("TfODETEORS", "fODETEORSS");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente"));
    EXPECT_EQ(f->DesdeNumeroRegistro->text(), QStringLiteral("5678"));
    EXPECT_EQ(f->HastaNumeroRegistro->text(), QStringLiteral("5678"));
    EXPECT_EQ(f->DesdeFechaPedido->text(), QStringLiteral("02/05/2026"));
    EXPECT_EQ(f->HastaFechaPedido->text(), QStringLiteral("02/05/2026"));
    EXPECT_TRUE(f->rbEDIFACT->isChecked());
    EXPECT_EQ(f->ConfiguracionesOfrecidas(), QStringList{QStringLiteral("RSP")});
    EXPECT_EQ(f->CodigoConfiguracion(), QStringLiteral("RSP"));
    EXPECT_TRUE(f->EditNombreFicheroMensajeEDI->text().startsWith(carpeta.filePath(QStringLiteral("ordrsp"))
                                                                   + QStringLiteral("/ORDRSP_5678_B70_")));
    EXPECT_EQ(PreseleccionRespuestaEDI().CodigoCliente, 0);
    // The range of both orders: two files, each with CR LF line breaks.
    f->HastaNumeroRegistro->setText(QStringLiteral("5679"));
    Limpiar();
    f->pbGenerarClick();
    ASSERT_EQ(f->ArchivosGenerados.size(), 2) << Lista(Mostrados());
    EXPECT_TRUE(f->ArchivosGenerados[0].contains(QStringLiteral("/ORDRSP_5678_B70_")));
    EXPECT_TRUE(f->ArchivosGenerados[1].contains(QStringLiteral("/ORDRSP_5679_B70_")));
    EXPECT_EQ(QString::fromLatin1(Leer(f->ArchivosGenerados[1])),
              QStringLiteral("UNH+1+ORDRSP:D:96A:UN'\r\nBGM+231+5679'\r\nLIN+1'\r\nUNT+3+1'\r\n"));
    EXPECT_EQ(Logs(), QStringLiteral("Respuesta Pedido|5678\nRespuesta Pedido|5679"));
    // Leaving the first number proposes the name without the tax code.
    f->DesdeNumeroRegistro->setText(QStringLiteral("9000"));
    f->DesdeNumeroRegistroExit();
    EXPECT_EQ(f->HastaNumeroRegistro->text(), QStringLiteral("9000"));
    // The 2 straight after 9000_ is the first digit of the year, which proves that no B70_ stands
    // between the number and the date.
    EXPECT_TRUE(f->EditNombreFicheroMensajeEDI->text().contains(QStringLiteral("/ORDRSP_9000_2")));
    // No order in the ranges.
    Limpiar();
    f->pbGenerarClick();
    EXPECT_TRUE(Texto().contains(QStringLiteral("No existen pedidos para exportar")));
}

TEST_F(ExportacionEDITest, GeneratorFailuresAreCollectedAndShownAtTheEndOfTheRun)
{
    Pedido(5678, F(2026, 5, 2));
    Pedido(5679, F(2026, 5, 3));
    // NumeroRegistro is a number: the first format asks for digits, the second, %s, for text, and
    // the expected message names the second. Since BGM comes before RFF in the template, the fault
    // sits behind a valid line, and the folder must still be empty after the run.
    Sql("UPDATE CFGEDI SET Instrucciones = ? WHERE Codigo = 'RSP'",
        {QStringLiteral("[CABECERA]\nBGM+{NumeroRegistro;%8.8d}'\nRFF+{NumeroRegistro;%s}'")});
    auto* f = Abrir<TfODETEORS>("TfODETEORS", "fODETEORSS");
    ASSERT_TRUE(f);
    f->EditCodigoCliente->setText(QStringLiteral("70"));
    f->DesdeFechaPedido->setText(QStringLiteral("01/05/2026"));
    f->HastaFechaPedido->setText(QStringLiteral("31/05/2026"));
    Limpiar();
    f->pbGenerarClick();
    // Both orders tried, both told, no file said to be written.
    const QString t = Texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Pedido 5678: Error: El formato %s del campo NumeroRegistro no es válido.")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Pedido 5679: Error: El formato %s")));
    EXPECT_FALSE(t.contains(QStringLiteral("Generado")));
    EXPECT_TRUE(Ficheros("ordrsp").isEmpty());
    // A generator of the installation that writes nothing is not "Generado".
    TMDOdetteExt::Registro() = QStringLiteral(":GenerarRespuestaPedidoEDI:");
    // With its name between colons in Registro, an installation routine takes over the work, and
    // here it writes no file. The run therefore has to look for the file itself and cannot go by
    // the routine having returned.
    Limpiar();
    f->pbGenerarClick();
    EXPECT_TRUE(Texto().contains(QStringLiteral("Pedido 5679: Error: No se ha generado el fichero")));
    EXPECT_TRUE(f->ArchivosGenerados.isEmpty());
}

TEST_F(ExportacionEDITest, TheFileOfEachDocumentTakesItsNumberInTheProposedName)
{
    using fw::edi_export::ArchivoDocumento;
    // A row gives the proposed name, the first number of the range, the document's number, whether
    // the run covers several, and the expected file. With first number 0 and document 1235, _0_ in
    // the name turns into _1235_. A name without the number gets it before the extension,
    // propio_5679.edi, but stays as typed for a single document. The last row keeps _0_ in the
    // folder and changes just the file name.
    const struct {
        const char *Propuesto, *Primero;
        int Numero;
        bool Varios;
        const char* Archivo;
    } casos[] = {
        {"/e/DESADV_0_202603051030.EDI", "0", 1235, true, "/e/DESADV_1235_202603051030.EDI"},
        {"/e/ORDRSP_5678_B70_202605021030.EDI", "5678", 5679, true, "/e/ORDRSP_5679_B70_202605021030.EDI"},
        {"/e/propio.edi", "5678", 5678, false, "/e/propio.edi"},
        {"/e/propio.edi", "5678", 5679, true, "/e/propio_5679.edi"},
        {"/e/1_0_x/a_0_b.EDI", "0", 7, true, "/e/1_0_x/a_7_b.EDI"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ArchivoDocumento(QLatin1String(c.Propuesto), QLatin1String(c.Primero), c.Numero, c.Varios),
                  QLatin1String(c.Archivo))
            << c.Propuesto;
}

TEST_F(ExportacionEDITest, TheOrderWindowsButtonOpensTheExportOnItsOrderAndTheSendSaysWhatItCannotDo)
{
    Pedido(5678, F(2026, 5, 2));
    auto* pedidos = Abrir<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI");
    ASSERT_TRUE(pedidos);
    ASSERT_TRUE(pedidos->Table1->Locate(QStringLiteral("NumeroRegistro"), 5678));
    pedidos->pbEDI_RespuestaPedido->click();
    QCoreApplication::processEvents();
    TfODETEORS* f = nullptr;
    // The click hands back no pointer, so the new window is looked up by its type among the
    // children of the area once the pending events have run.
    for (QMdiSubWindow* w : area->subWindowList())
        if (auto* e = qobject_cast<TfODETEORS*>(w->widget()))
            f = e;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EditCodigoCliente->text(), QStringLiteral("70"));
    EXPECT_EQ(f->DesdeNumeroRegistro->text(), QStringLiteral("5678"));
    EXPECT_EQ(f->HastaNumeroRegistro->text(), QStringLiteral("5678"));
    EXPECT_EQ(f->DesdeFechaPedido->text(), QStringLiteral("02/05/2026"));
    EXPECT_EQ(f->HastaFechaPedido->text(), QStringLiteral("02/05/2026"));
    // Without a written file the send only tells its steps.
    Limpiar();
    f->pbEnviar_GaiaNetClick();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(f->StatusBar1->text(), QStringLiteral("Proceso de Envío Terminado"));
    // A written file goes to the platform with an "EDI_EDIVERSA" manifest
    // naming the customer's tax code as receiver.
    f->pbGenerarClick();
    ASSERT_EQ(f->ArchivosGenerados.size(), 1);
    // Customer 70 has no BuzonGNE line yet, so the tax code serves as the receiver; the end of the
    // test adds the line and gets 8400000000001 instead.
    EXPECT_EQ(fw::edi_export::ReceptorPlataforma(70), QStringLiteral("B70"));
    // A loopback server plays the platform and answers whatever comes with id 41. Its address is
    // known only once it runs, so PARAODET is updated after it is built.
    fwtest::TServidorHTTPPrueba plataforma([](const fwtest::TPeticionHTTPPrueba&) {
        fwtest::TRespuestaHTTPPrueba r;
        r.Cuerpo = "{\"id\": 41}";
        return r;
    });
    QTemporaryDir carpetaPlataforma;
    ASSERT_TRUE(carpetaPlataforma.isValid());
    Sql(QStringLiteral("UPDATE PARAODET SET CarpetaDocumentosGAIANET = ?, UrlGAIANET = ?, CodigoUsuarioGAIANET = "
                       "'usuario', HuellaDigitalGAIANET = NULL WHERE IdRegistro = 1"),
        {carpetaPlataforma.path(), plataforma.Base() + QStringLiteral("/gne/documentos")});
    Limpiar();
    f->pbEnviar_GaiaNetClick();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    const QList<fwtest::TPeticionHTTPPrueba> peticiones = plataforma.Peticiones();
    ASSERT_EQ(peticiones.size(), 1);
    EXPECT_EQ(peticiones.first().Metodo, "POST");
    EXPECT_TRUE(peticiones.first().Cuerpo.contains("EDI_EDIVERSA"));
    EXPECT_TRUE(peticiones.first().Cuerpo.contains("B70"));
    // A refusal is told in the program's words.
    plataforma.OlvidarPeticiones();
    // Port 1 on the loopback address is expected to have no listener, so the connection fails
    // without leaving the machine.
    Sql(QStringLiteral("UPDATE PARAODET SET UrlGAIANET = ? WHERE IdRegistro = 1"),
        {QStringLiteral("http://127.0.0.1:1/gne/documentos")});
    Limpiar();
    f->pbEnviar_GaiaNetClick();
    EXPECT_TRUE(Texto().contains(QStringLiteral("Error"))) << Lista(Mostrados());
    Sql("UPDATE CLIENTE SET CadenaConexionEDI = 'BuzonGNE=8400000000001' WHERE Codigo = 70");
    EXPECT_EQ(fw::edi_export::ReceptorPlataforma(70), QStringLiteral("8400000000001"));
}

TEST_F(ExportacionEDITest, TheConfigurationButtonOpensTheMasterOnTheSelectedConfiguration)
{
    auto* f = AbrirAviso({QStringLiteral("70")});
    ASSERT_TRUE(f);
    ASSERT_EQ(f->CodigoConfiguracion(), QStringLiteral("DES2"));
    const auto maestro = [this]() -> TfODETCFGM* {
        for (QMdiSubWindow* w : area->subWindowList())
            if (auto* m = qobject_cast<TfODETCFGM*>(w->widget()))
                return m;
        return nullptr;
    };
    f->pbAccederA_ConfMensajeClick();
    Procesar();
    TfODETCFGM* m = maestro();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Table1->FieldByName(QStringLiteral("Codigo"))->AsString(), QStringLiteral("DES2"));
    ASSERT_TRUE(m->Cerrar());
    // The closed window has to leave the area first; without handling the events, the search
    // further down could still find the old master.
    Procesar();
    // A configuration no longer in the master: it opens and closes again.
    Sql("DELETE FROM CFGEDI WHERE Codigo = 'DES2'");
    // The export window still has DES2 selected while its row is gone, so the master cannot be
    // placed on it. What counts is that no master stays open once the events are handled.
    f->pbAccederA_ConfMensajeClick();
    Procesar();
    EXPECT_FALSE(maestro());
}

} // namespace exportacionEdiTest
