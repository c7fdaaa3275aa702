// The customer order confirmation printout opened as the user opens it and
// printed to a PDF file that qpdf finds sound and pdftotext reads back: the
// ranges and templates it opens with, the customer's template, the pending
// and cancelled lines, the amounts only when valued, the checks before a
// run; and the order mailed to its customer as a PDF of the printout.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDILCNF.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace tfPEDILCNFTest {

// Header: the template's title, the order, its agent, its total and the
// customer's template; the address block. Lines: running number, article,
// text, quantity, amount, pending to ship and state.
const QString kPlantilla = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;%1\r\n"
    "Camp=10;10;0;NumeroRegistro\r\nCamp=40;10;0;NombreAgente\r\nCamp=120;10;0;TotalPedido\r\n"
    "Camp=60;15;0;CodigoImpreso\r\nCamp=10;20;120;Membrete;5\r\n"
    "[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=30;0;0;CodigoArticulo\r\nCamp=60;0;60;Descripcion;3\r\n"
    "Camp=130;0;0;Cantidad\r\nCamp=150;0;0;Importe\r\nCamp=170;0;0;CantidadPendienteEnviar\r\nCamp=185;0;0;Estado\r\n");

// Each test starts from the same two orders: order 1 of customer 7, pending, with three lines, and
// order 2 of customer 8, finished, with one. The tests open the window, set its boxes and call
// Listar, which prints to a PDF and gives back its text, so what is compared is the paper and not
// the window's own data. An empty list means that no PDF was made. The presets and the direct
// print flag outlive a test, so TearDown puts them back.
class TfPEDILCNFTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        // The base comes first, since the Sql calls and inic below depend on it.
        VentasTest::SetUp();
        // A skip raised in the base's SetUp only returns from that function, so it has to be asked
        // for again here before the database is touched.
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        // Creates the order data module that MDPedidos points to; TearDown deletes it.
        TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // An ASSERT inside a helper leaves only the helper. The wrapper ends SetUp as well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(carpeta.isValid());
        // The program's working directory becomes a folder that disappears with the fixture;
        // Restablecer in TearDown undoes the setting.
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        // Emptied so that the templates offered are exactly those inserted below and can be
        // counted.
        Sql("DELETE FROM IMPRESO");
        Plantilla(QStringLiteral("PC1"), QStringLiteral("Pedido Cliente"), QStringLiteral("CONFIRMACION A"));
        Plantilla(QStringLiteral("PC2"), QStringLiteral("Pedido E-Mail"), QStringLiteral("CONFIRMACION B"));
        // An offer template, which the listing must leave out: three templates are stored and the
        // window is expected to show two.
        Plantilla(QStringLiteral("OF1"), QStringLiteral("Oferta Cliente"), QStringLiteral("OFERTA"));
        Cliente(7, QStringLiteral("Normal"));
        Cliente(8, QStringLiteral("Normal"));
        // Only customer 8 names templates of its own. PC2 is the one for mail, and order 2 is
        // expected in it when the listing goes to a PDF, although PC1 is the template chosen in
        // the window.
        Sql("UPDATE CLIENTE SET Instrucciones = ?, DirecCorreoElectronico = 'compras@cliente.test' WHERE Codigo = 8",
            {QStringLiteral("ImpresoPedidoCliente=PC1\r\nImpresoPedidoClienteEMail=PC2")});
        // Agent 3 is the one Pedido writes in every order; its name is printed in the header.
        Sql("INSERT INTO AGENTE (Codigo, Nombre) VALUES (3, 'Agente Sur')");
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        Pedido(1, 7, QStringLiteral("Pendiente"));
        Pedido(2, 8, QStringLiteral("Terminado"));
        // The amounts are 20, 20 and 3. Without the cancelled washer the total is 23 plus 21 %
        // VAT, 27,83; with it, 43 plus VAT, 52,03. The single line of order 2 gives 50 plus VAT,
        // 60,5.
        Linea(1, 1, QStringLiteral("Tornillo"), 10, 2, QStringLiteral("Pendiente"));
        Linea(1, 2, QStringLiteral("Arandela"), 4, 5, QStringLiteral("Anulado"));
        Linea(1, 3, QStringLiteral("Tuerca"), 3, 1, QStringLiteral("Terminado"));
        Linea(2, 1, QStringLiteral("Perno"), 5, 10, QStringLiteral("Terminado"));
    }
    void TearDown() override
    {
        // The window is closed while the data module still exists; the module goes next and the
        // base last, the reverse of SetUp.
        CerrarArea({"TfPEDILCNF"});
        ImpresionDirecta() = false;
        // Both this and the flag above are shared by the whole program. A preset left behind would
        // change the ranges with which the next test's window opens.
        PreseleccionConfirmacion() = TPreseleccionConfirmacion();
        ConfiguracionPrograma().Restablecer();
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Stores a template whose code is also its description. Titulo replaces %1 in kPlantilla, so
    // the first line printed tells which template was used: PC1 prints "CONFIRMACION A".
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Titulo)
    {
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, Codigo, Tipo, "Grafico", "A4", "", "Ninguno", "", kPlantilla.arg(Titulo)});
    }
    // The name is made from the customer's number, "Cliente 7", and is what the address block
    // prints. Currency and exchange rate are 1, so amounts are printed as stored.
    void Pedido(int Numero, int Cliente, const QString& Estado)
    {
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado, CodigoAgente, "
            "Nombre, CodigoReexpedidor) VALUES (?, ?, ?, 1, 1, ?, 3, ?, 44)",
            {Numero, F(2026, 6, 1), Cliente, Estado, QStringLiteral("Cliente %1").arg(Cliente)});
    }
    // The amount is worked out here from quantity and price: 10 at 2 is stored as 20. Every line
    // carries article A, 21 % VAT and customer 7, the line of order 2 too, whose header has
    // customer 8.
    void Linea(int Numero, int Linea, const QString& Descripcion, double Cantidad, double Precio,
               const QString& Estado)
    {
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "PorcentajeIVA, PorcentajeRgo, Estado, CodigoCliente, Fecha) VALUES (?, ?, 'A', ?, ?, ?, ?, 21, 0, ?, 7, ?)",
            {Numero, Linea, Descripcion, Cantidad, Precio, Cantidad * Precio, Estado, F(2026, 6, 1)});
    }
    // Opens the window with the dates of 2026. Its own default is the current year, which would
    // leave out the orders of 1 June 2026 when the tests run in another year. The result is null
    // if the window did not open, so callers assert it.
    TfPEDILCNF* AbrirListado()
    {
        auto* form = Abrir<TfPEDILCNF>("TfPEDILCNF", "fPEDILCNF");
        if (form) {
            form->DesdeFecha->setText("01/01/2026");
            form->HastaFecha->setText("31/12/2026");
        }
        return form;
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("confirmacion.pdf")); }
    // The printed lines of a PDF, blanks simplified, after qpdf found it
    // sound.
    static QStringList TextoPdf(const QString& Ruta)
    {
        // The check is an EXPECT because a function that returns a value cannot use ASSERT; the
        // text is read even when qpdf complains.
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Ruta});
        q.waitForFinished(60000);
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess p;
        // The layout option keeps the columns of a printed line on one text line, and the final
        // dash sends the text to standard output, where it is read below.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Ruta, QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }
    // "&Listar" into the PDF file, without preview.
    QStringList Listar(TfPEDILCNF* Form)
    {
        // Removed first, so that a run that prints nothing cannot be taken for a good one by
        // finding the PDF of an earlier run.
        QFile::remove(Pdf());
        // The "PDF:" prefix followed by a path sends the printout to that file instead of a
        // printer.
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
        // The window opens with the preview ticked, so it is cleared for each run.
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        return QFile::exists(Pdf()) ? TextoPdf(Pdf()) : QStringList();
    }

    QTemporaryDir carpeta;
};

TEST_F(TfPEDILCNFTest, OpenedFromTheMenuItListsEveryOrderOfTheYearValuedWithoutCancelledLines)
{
    // Opened directly and not through AbrirListado, which would overwrite the default dates
    // checked below.
    auto* form = Abrir<TfPEDILCNF>("TfPEDILCNF", "fPEDILCNF");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Confirmación de Pedidos");
    // Both order types, by code; the current year; every order and customer.
    EXPECT_EQ(form->EditFormatoImpreso->count(), 2);
    EXPECT_EQ(form->PlantillaElegida(), "PC1");
    EXPECT_EQ(form->DesdeRegistro->text(), "0");
    EXPECT_EQ(form->HastaRegistro->text(), "999999999");
    EXPECT_EQ(form->HastaCliente->text(), "999999999");
    EXPECT_EQ(form->DesdeFecha->text(), "01/01/" + QString::number(QDate::currentDate().year()));
    EXPECT_TRUE(form->ExcluirLineasAnuladas->isChecked());
    EXPECT_TRUE(form->ListarConfirmacionesValoradas->isChecked());
    EXPECT_FALSE(form->ListarSoloArticulosPdtes->isChecked());
    EXPECT_TRUE(form->VisualizacionPrevia->isChecked());
    // The defaults have been checked; now the range is moved to the year of the orders, whatever
    // year the test runs in.
    form->DesdeFecha->setText("01/01/2026");
    form->HastaFecha->setText("31/12/2026");
    const QStringList lineas = Listar(form);
    // Order 1 without its cancelled line, valued (20 + 3 and VAT 21 %);
    // order 2 (a PDF) in its customer's mail template. The quantity still
    // to ship follows each line's state. (The engine prints an empty
    // amount as 0 and a zero quantity as nothing.)
    EXPECT_EQ(lineas, (QStringList{"CONFIRMACION A", "1 Agente Sur 27,83", "Cliente 7",
                                   "1 A Tornillo 10 20 10 Pendiente", "2 A Tuerca 3 3 Terminado",
                                   "CONFIRMACION B", "2 Agente Sur 60,5", "PC2", "Cliente 8",
                                   "1 A Perno 5 50 Terminado"}))
        << Lista(lineas);
    // A PDF could come out in spite of a warning, so the absence of messages is checked apart.
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

TEST_F(TfPEDILCNFTest, TheBoxesChooseOrdersLinesAndAmounts)
{
    const struct {
        const char* Caso;
        bool Pendientes;
        bool Anuladas;
        bool Valoradas;
        QStringList Lineas;
    } casos[] = {
        // Only pending orders, and of them only pending lines.
        {"pendientes", true, true, true, {"CONFIRMACION A", "1 Agente Sur 27,83", "Cliente 7",
                                          "1 A Tornillo 10 20 10 Pendiente"}},
        // Cancelled lines listed and counted in the totals.
        {"anuladas", false, false, true, {"CONFIRMACION A", "1 Agente Sur 52,03", "Cliente 7",
                                          "1 A Tornillo 10 20 10 Pendiente", "2 A Arandela 4 20 Anulado",
                                          "3 A Tuerca 3 3 Terminado"}},
        // Not valued: no total, no amount.
        {"sin valorar", false, true, false, {"CONFIRMACION A", "1 Agente Sur 0", "Cliente 7",
                                             "1 A Tornillo 10 0 10 Pendiente", "2 A Tuerca 3 0 Terminado"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        auto* form = AbrirListado();
        ASSERT_TRUE(form);
        // Leaves order 2 out, so each case shows the lines of order 1 alone.
        form->HastaRegistro->setText("1");
        form->ListarSoloArticulosPdtes->setChecked(caso.Pendientes);
        form->ExcluirLineasAnuladas->setChecked(caso.Anuladas);
        form->ListarConfirmacionesValoradas->setChecked(caso.Valoradas);
        const QStringList lineas = Listar(form);
        EXPECT_EQ(lineas, caso.Lineas) << Lista(lineas);
        // The window is left and the events run before the next case opens its own.
        form->pbSalirClick();
        Procesar();
    }
    // A terminated order is no pending order.
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    // With this range only the finished order 2 could be listed, so the pending filter leaves
    // nothing and no PDF appears.
    form->DesdeRegistro->setText("2");
    form->ListarSoloArticulosPdtes->setChecked(true);
    EXPECT_TRUE(Listar(form).isEmpty());
}

TEST_F(TfPEDILCNFTest, WrongRangesOrNoTemplateListNothing)
{
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    // Text that is no number in a numeric range: one message that names the range, and no PDF.
    form->HastaCliente->setText("x");
    EXPECT_TRUE(Listar(form).isEmpty());
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().contains("Hasta Cliente")) << Lista(Mostrados());
    // Drops the first run's message, so the two counted below belong to the second run.
    Limpiar();
    form->HastaCliente->setText("999999999");
    // Takes away the chosen template. Together with the impossible date it shows that the missing
    // template does not stop the check of the ranges: both are told.
    form->EditFormatoImpreso->setCurrentIndex(-1);
    form->DesdeFecha->setText("31/02/2026");
    EXPECT_TRUE(Listar(form).isEmpty());
    // The template's warning, then the first wrong range's.
    ASSERT_EQ(Mostrados().size(), 2) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().first().endsWith("¡Debe definir el Formato del Impreso")) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().last().contains("Desde Fecha")) << Lista(Mostrados());
}

TEST_F(TfPEDILCNFTest, APresetOrderTemplateAndTypeAreTaken)
{
    // A reference to the shared preset, filled before the window opens because the window reads it
    // as it opens. Being a reference, it also shows below what the window did to the preset.
    TPreseleccionConfirmacion& p = PreseleccionConfirmacion();
    p.DesdeRegistro = p.HastaRegistro = 2;
    p.DesdeCliente = p.HastaCliente = 8;
    p.DesdeFecha = p.HastaFecha = QDate(2026, 6, 1);
    // The type narrows the templates offered to those of that type, so PC2 is the only one and the
    // one chosen.
    p.TipoDocumento = QStringLiteral("Pedido E-Mail");
    auto* form = Abrir<TfPEDILCNF>("TfPEDILCNF", "fPEDILCNF");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DesdeRegistro->text(), "2");
    EXPECT_EQ(form->HastaCliente->text(), "8");
    EXPECT_EQ(form->HastaFecha->text(), "01/06/2026");
    EXPECT_EQ(form->EditFormatoImpreso->count(), 1);
    EXPECT_EQ(form->PlantillaElegida(), "PC2");
    // The order range was taken once.
    EXPECT_EQ(p.DesdeRegistro, 0);
    EXPECT_EQ(p.HastaRegistro, 0);
}

// Adds what mailing needs to the orders of the base fixture: the secrets variable, a temporary
// folder inside the test's own, and mail settings that point to a local SMTP sink. A test sends
// the order through TMDPedidos and then looks at three places: the answer, the messages the sink
// received and the temporary folder, where no file may stay.
class PedidoCorreoTest : public TfPEDILCNFTest {
protected:
    void SetUp() override
    {
        TfPEDILCNFTest::SetUp();
        if (IsSkipped())
            return;
        // The variable belongs to the process, not to the test, so TearDown removes it.
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de ventas");
        temporal = carpeta.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        ConfiguracionPrograma().SetDirectorioTemporalBase(temporal);
    }
    void TearDown() override
    {
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        TfPEDILCNFTest::TearDown();
    }
    // The settings are one text of key=value lines. The port goes in PuertoSSL although the
    // security level is "Ninguno"; that is the key under which the sink's port is found.
    void Smtp(int Puerto)
    {
        Paragene(QStringLiteral("CfgCorreoElectronico = ?"),
                 {QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=") + QString::number(Puerto)
                  + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=ventas@empresa.test")});
    }
    // Asks the configuration for the folder, since the test only sets the base of it. The dot
    // entries are left out, so an empty list means that nothing remains.
    static QStringList Temporales()
    {
        return QDir(ConfiguracionPrograma().DirectorioTemporal()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QString temporal;
};

TEST_F(PedidoCorreoTest, TheOrderGoesToItsCustomerAsAPdfOfTheConfirmation)
{
    // The sink gives its own port, read back for the settings; a value of 0 would mean that it did
    // not start.
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    EXPECT_TRUE(TMDPedidos::EnviarPedidoPorEMail(2, QString())) << Lista(Mostrados());
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "compras@cliente.test");
    const QJsonArray adjuntos = mensajes.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    // "Documento=Pedido" names the file; the customer's mail template prints
    // it, whatever the dates of the year.
    EXPECT_EQ(adjuntos.first().toObject().value("nombre").toString(), "Pedido_2.pdf");
    const QString recibido = carpeta.filePath(QStringLiteral("recibido.pdf"));
    QFile f(recibido);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The sink reports attachments as base64 text inside JSON. It is decoded to a file so that
    // qpdf and pdftotext can read it.
    f.write(QByteArray::fromBase64(adjuntos.first().toObject().value("datos").toString().toLatin1()));
    f.close();
    // The first three lines are enough to tell the template, the order with its total of 60,5 and
    // the customer's template code.
    EXPECT_EQ(TextoPdf(recibido).mid(0, 3), (QStringList{"CONFIRMACION B", "2 Agente Sur 60,5", "PC2"}));
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
    // The next opening shows the listing's own defaults.
    EXPECT_EQ(PreseleccionConfirmacion().DesdeRegistro, 0);
    EXPECT_TRUE(PreseleccionConfirmacion().CodigoImpreso.isEmpty());
}

TEST_F(PedidoCorreoTest, ARefusedSendOrAMissingRightAnswersFalse)
{
    int puerto = 0;
    {
        // The sink lives only inside this block. It yields a port that was free a moment ago and
        // is closed again when the mail is sent.
        fwtest::TSumideroSMTP cerrado(QStringLiteral("plain"));
        puerto = cerrado.Puerto();
    }
    ASSERT_GT(puerto, 0);
    Smtp(puerto);
    // Nobody listens: the mail service's failure is the answer, not true.
    Limpiar();
    EXPECT_FALSE(TMDPedidos::EnviarPedidoPorEMail(2, QString()));
    EXPECT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // This time a sink is listening, so the false answer below comes from the missing right and
    // not from the connection.
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    Usuario(QStringLiteral("SINDERECHO"), TfPEDILCNF::Titulo());
    Limpiar();
    // With "Masivo" the refusal shows no message: only the false answer tells it, and the sink
    // stays empty.
    EXPECT_FALSE(TMDPedidos::EnviarPedidoPorEMail(2, QStringLiteral("Masivo")));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_TRUE(sumidero.Mensajes().isEmpty());
    EXPECT_EQ(PreseleccionConfirmacion().DesdeRegistro, 0);
}

} // namespace tfPEDILCNFTest
