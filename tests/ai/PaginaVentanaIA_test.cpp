// The assistant's page in the real browser library (Qt WebEngine, loaded on
// first use): a report's question answered by the fake service, the page
// saved as PDF from the window's menu, and the mailed PDF gone with the
// window. The one test of the program that starts the browser engine.
#include "ai/RegistroIA.h"
#include "ai/TfGENECIAG.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "platform/extensiones/ExtensionWeb.h"
#include "platform/extensiones/Extensiones.h"
#include "platform/widgets/MessageService.h"
#include "tests/ai/ServicioIAFalso.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Runs one assistant window from opening to closing and judges it by the PDF files it leaves. The
// window lives inside the call to PreguntarIA, during which the responder set beforehand acts as
// the user: it asks, prints, exports twice and mails, waiting for the engine after each step. What
// has to be checked once the window is gone is copied into variables outside the responder.
// Ejecutar runs the external PDF tools and returns their output as UTF-8 text, with -1 as the code
// when the process did not end normally.
QString Ejecutar(const QString& Programa, const QStringList& Argumentos, int* Codigo)
{
    QProcess p;
    p.start(Programa, Argumentos);
    p.waitForFinished(60000);
    *Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PaginaVentanaIATest, TheAnsweredPageIsSavedAsPdfAndTheMailedCopyGoesWithTheWindow)
{
    // A missing browser library or tool skips the test. These checks come before any setting is
    // touched, so leaving here has nothing to restore.
    if (!fw::ext::Disponible(fw::ext::TExtension::Web))
        GTEST_SKIP() << fw::ext::MensajeFalta(fw::ext::TExtension::Web).toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf and pdftotext (Debian qpdf, poppler-utils) check the PDF";
    // Qt WebEngine reads this when its browser process starts, so it has to be set before the
    // first window opens.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    fwtest::TServicioIAFalso servicio;
    const QString directorioAnterior = ConfiguracionPrograma().DirectorioTrabajo();
    ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
    const QByteArray datosAnterior = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")).toLocal8Bit());
    {
        // The block closes the file before anything reads the settings. Address lookups are turned
        // off, as this test has no geocoding server.
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuración]\r\nURLServicioIA=" + servicio.Base().toUtf8() + "\r\nGeocodificacionIA=NO\r\n");
    }
    // The working folder's files as the program writes them.
    ASSERT_TRUE(fw::ai::PrepararArchivosIADelPrograma());
    const QString informe = carpeta.filePath(QStringLiteral("Informe_IA.txt"));
    {
        QFile f(informe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Ventas de enero: 1200 euros");
    }
    // The reply is Markdown with a heading and bold text, whatever is asked; the PDF check further
    // down looks for the plain number.
    servicio.Responder = [](const QJsonObject&) {
        return fwtest::TRespuestaHTTPPrueba{200, fwtest::TServicioIAFalso::RespuestaConTextos(
                                                     {QStringLiteral("## Resumen\n\nLas ventas suman **1200** euros.")})};
    };
    ConfiguracionAplicacion().NivelAccesoIA = QStringLiteral("Total");
    RegistrarModuloIA();
    // The list of shown messages belongs to a shared instance, so it is emptied for the search at
    // the end to find only this window's.
    fw::ui::TMessageService::Instance().ClearShown();

    const QString pdf = carpeta.filePath(QStringLiteral("Consulta_IA.pdf"));
    const QString pdfInformacion = carpeta.filePath(QStringLiteral("Coste_IA.pdf"));
    QString coste;
    int dialogos = 0;
    // The first export is given one path and the second another. The proposed name is the same for
    // both, even when the cost page is saved. The mailed copy is looked for in the program's
    // temporary folder instead.
    TfGENECIAG::SetDialogoPdf([&](QWidget*, const QString& Propuesto) {
        EXPECT_EQ(Propuesto, QStringLiteral("Consulta_IA.pdf"));
        return ++dialogos == 1 ? pdf : pdfInformacion;
    });
    // Filled by the responder while the window exists and compared after it has closed.
    QString estadoPdf, estadoCorreo;
    QStringList correosDurante;
    const QString temporal = ConfiguracionPrograma().DirectorioTemporal();
    // An ASSERT in here leaves only this function, so the checks after PreguntarIA are still
    // reached.
    TfGENECIAG::SetResponder([&](TfGENECIAG& V) {
        ASSERT_TRUE(V.VistaConversacion());
        // qWaitFor keeps handling events while it waits, which the page needs in order to load.
        ASSERT_TRUE(QTest::qWaitFor([&] { return V.PaginasCargadas > 0; }, 60000));
        V.edPrompt->setText(QStringLiteral("¿Cuánto se vendió en enero?"));
        V.SetActiveControl(V.edPrompt);
        // Taken before the key is pressed: the starting page has already been counted, so only a
        // higher number proves that the answer was drawn.
        const int cargadas = V.PaginasCargadas;
        V.PulsarTecla(Qt::Key_Return);
        // Both conditions are needed, as the end of the request and the loading of the page that
        // shows it are separate events.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !V.FRequestInProgress && V.PaginasCargadas > cargadas; }, 60000));
        // Navigation runs in the page without a visible change before or
        // after the questions.
        V.pbUltimo->click();
        V.pbPrimero->click();
        // "Imprimir": the page's print() asks the program's print dialog,
        // and the window stays open until the engine has printed.
        bool pedido = false;
        const QString impreso = carpeta.filePath(QStringLiteral("Impreso.pdf"));
        // Stands in for the user's choice in the print dialog: the output goes to a PDF file and
        // true accepts it.
        PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& P, int) {
            pedido = true;
            P.setOutputFormat(QPrinter::PdfFormat);
            P.setOutputFileName(impreso);
            return true;
        };
        V.PopupMenu1->findChild<QAction*>(QStringLiteral("Imprimir1"))->trigger();
        // The dialog is waited for first, since a progress flag that has not been raised yet would
        // look the same as a finished print.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pedido; }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !V.FPrintInProgress; }, 60000));
        EXPECT_GT(QFileInfo(impreso).size(), 0);
        // "Guardar como PDF" of the window's menu.
        V.PopupMenu1->findChild<QAction*>(QStringLiteral("GuardarPDF1"))->trigger();
        // The export has started by the time trigger() returns, but the file is written later, so
        // the finished count is waited for separately.
        ASSERT_EQ(V.ExportacionesPdf, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return V.ExportacionesPdfTerminadas == 1; }, 60000));
        // Read now, because the exports that follow may change the window's status text.
        estadoPdf = V.Estado();
        EXPECT_FALSE(V.FPrintInProgress);
        // With "Información" shown the cost page is the one saved.
        V.PageControl1->setCurrentWidget(V.tsInformacion);
        V.PopupMenu1->findChild<QAction*>(QStringLiteral("GuardarPDF1"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return V.ExportacionesPdfTerminadas == 2; }, 60000));
        int c = -1;
        // The dash makes pdftotext write to standard output, where Ejecutar reads it.
        coste = Ejecutar(QStringLiteral("pdftotext"), {pdfInformacion, QStringLiteral("-")}, &c);
        // The export follows the visible tab, so the conversation is put back in front before
        // mailing.
        V.PageControl1->setCurrentWidget(V.tsConversacion);
        // "Enviar por EMail": no mail client here; the PDF stays while the
        // window lives.
        V.PopupMenu1->findChild<QAction*>(QStringLiteral("EnviarEMail1"))->trigger();
        ASSERT_EQ(V.ExportacionesPdf, 3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return V.ExportacionesPdfTerminadas == 3; }, 60000));
        // Listed while the window is alive; the same pattern must match nothing once it has
        // closed.
        correosDurante = QDir(temporal).entryList({QStringLiteral("Consulta_IA_*.pdf")});
        estadoCorreo = V.Estado();
    });
    QString respuesta;
    // Everything in the responder above happens during this call.
    EXPECT_TRUE(PuertaPantallas().PreguntarIA(informe, QStringLiteral("Origen:TfGENEPREV"), respuesta));
    // Deletions put off with deleteLater need not be carried out by processEvents alone, so they
    // are sent explicitly, for all objects. The window's own clean-up has then run before the
    // temporary folder is listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    EXPECT_EQ(estadoPdf, QStringLiteral("El archivo PDF se ha generado correctamente."));
    int codigo = -1;
    // qpdf --check reads the file's structure and ends with 0 when it finds no errors.
    Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &codigo);
    EXPECT_EQ(codigo, 0);
    const QString texto = Ejecutar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &codigo);
    EXPECT_TRUE(texto.contains(QStringLiteral("¿Cuánto se vendió en enero?"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1200"))) << texto.toStdString();
    EXPECT_EQ(correosDurante.size(), 1);
    EXPECT_TRUE(coste.contains(QStringLiteral("Coste de las preguntas"))) << coste.toStdString();
    // The answer's text must be missing here, which proves that the second export took the cost
    // page and not the conversation.
    EXPECT_FALSE(coste.contains(QStringLiteral("Las ventas suman"))) << coste.toStdString();
    // Other messages may have been shown too, so the whole list is searched for this text.
    bool avisado = false;
    for (const auto& m : fw::ui::TMessageService::Instance().Shown)
        avisado = avisado || m.Texto == QStringLiteral("No se ha podido abrir el cliente de correo Outlook.");
    EXPECT_TRUE(avisado);
    EXPECT_TRUE(QDir(temporal).entryList({QStringLiteral("Consulta_IA_*.pdf")}).isEmpty());

    // The two functions hold references to locals of this test, so they are withdrawn before those
    // locals go.
    TfGENECIAG::SetResponder(nullptr);
    TfGENECIAG::SetDialogoPdf(nullptr);
    InstalarPuertaPantallas(nullptr);
    InstalarAsistenteIA(nullptr);
    TfGENEINIC::RegistrarConmutarDictado(nullptr);
    RestablecerConfiguracionAplicacion();
    ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
    // qgetenv gives an empty array for an unset variable, so empty is put back as unset.
    if (datosAnterior.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", datosAnterior);
}

} // namespace
