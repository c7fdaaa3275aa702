// The detail viewer, the field viewer in its three uses and the INI-record
// editor's fixed rows and height, played through their own handlers.
#include "common/dialogs/TfGENEDETA.h"
#include "common/dialogs/TfGENERINI.h"
#include "common/dialogs/TfGENETEXT.h"
#include "common/dialogs/TfGENEVLIS.h"
#include "common/services/PuertaPantallasComunes.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TModuloDatos.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

class VisoresDetalleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::ui::TMessageService::Instance().Reset();
        // The program's screens, with the test's printer.
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasComunes>();
    }
    void TearDown() override
    {
        TfGENEDETA::SetResponder(nullptr);
        TfGENEVLIS::SetResponder(nullptr);
        TfGENETEXT::SetResponder(nullptr);
        TfGENERINI::SetResponder(nullptr);
        ConfiguracionAplicacion().PolicyRules.clear();
        InstalarPuertaPantallas(nullptr);
        fw::ui::TMessageService::Instance().Reset();
    }
};

TEST_F(VisoresDetalleTest, TheDetailViewerTakesItsSizeAndShowsHtmlAsTheSettingsSay)
{
    struct Visto {
        QString Caption, Memo;
        QSize Tamano;
        bool Navegador = false;
        int Veces = 0;
    } visto;
    TfGENEDETA::SetResponder([&](TfGENEDETA& v) {
        visto.Caption = v.Caption();
        visto.Memo = v.MemoDetalle->toPlainText();
        visto.Tamano = v.size();
        visto.Navegador = !v.WebBrowserDetalle->isHidden();
        ++visto.Veces;
        v.pbConforme->click();
        return 0;
    });
    PuertaPantallas().MostrarDetalle("Equipos Pendientes de Calibrar", "A1 Prensa", "Formato=450,328");
    EXPECT_EQ(visto.Caption, "Equipos Pendientes de Calibrar");
    EXPECT_EQ(visto.Tamano, QSize(450, 328));
    EXPECT_EQ(visto.Memo, "A1 Prensa");
    EXPECT_FALSE(visto.Navegador);

    // A part that is no integer leaves its side as designed.
    PuertaPantallas().MostrarDetalle("T", "x", "Formato=abc,300");
    EXPECT_EQ(visto.Tamano, QSize(464, 300));

    // HTML in the browser, from the text itself.
    PuertaPantallas().MostrarDetalle("T", "<b>Hola</b>", "Interprete=HTML\r\nFormato=500,400");
    EXPECT_TRUE(visto.Navegador);

    // Without the browser: plain text with the rules drawn as hyphens.
    ConfiguracionAplicacion().PolicyRules = "IgnoreTEdgeBrowser";
    PuertaPantallas().MostrarDetalle("T", "<p>Uno</p><hr>Dos &amp; tres\r\n\r\n\r\ncuatro", "Interprete=HTML");
    EXPECT_FALSE(visto.Navegador);
    EXPECT_TRUE(visto.Memo.contains(QString(125, '-'))) << visto.Memo.toStdString();
    EXPECT_FALSE(visto.Memo.contains(QString(126, '-')));
    EXPECT_TRUE(visto.Memo.contains("Dos & tres\ncuatro")) << visto.Memo.toStdString();
    EXPECT_FALSE(visto.Memo.contains("<"));

    // Blanks and line breaks only: nothing is shown.
    const int veces = visto.Veces;
    PuertaPantallas().MostrarDetalle("T", " \r\n\t ", QString());
    EXPECT_EQ(visto.Veces, veces);
}

TEST_F(VisoresDetalleTest, APrintedDetailStartsWithItsCaptionInCapitals)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("detalle.pdf");
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& Impresora, int) {
        Impresora.setOutputFormat(QPrinter::PdfFormat);
        Impresora.setOutputFileName(pdf);
        return true;
    };
    TfGENEDETA::SetResponder([](TfGENEDETA& v) {
        v.pbImprimir->click();
        v.pbConforme->click();
        return 0;
    });
    PuertaPantallas().MostrarDetalle("Incidencias de la importación", "Línea 3: sin código\r\nLínea 9: repetida",
                                     QString());
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(texto.startsWith("INCIDENCIAS DE LA IMPORTACIÓN\n\nLínea 3: sin código\nLínea 9: repetida"))
        << texto.toStdString();
    EXPECT_TRUE(fw::ui::TMessageService::Instance().Shown.isEmpty());
}

TEST_F(VisoresDetalleTest, TheFieldViewerServesItsThreeUses)
{
    const QList<TFilaVisorCampos> filas{{"Codigo", "E1", false}, {"Notas", "uno·dos", false}, {"Clave(*)", "7", false}};
    const QStringList memos{QStringLiteral("Notas") + QChar(0x00FF) + "uno·dos"};
    struct Caso {
        QString Modo, Caption;
        bool Botones, Editable;
    };
    const Caso casos[] = {{"VisorCampos", "Visor de Campos", false, false},
                          {"VisorCamposUsuario", "Introducción de Campos de Usuario", true, true},
                          {"VisorAgregarDatos", "Entrada", true, true}};
    QString editado;
    TfGENETEXT::SetResponder([&](TfGENETEXT& t) {
        editado = t.Texto();
        t.SetTexto("tres\r\ncuatro");
        t.pbAceptar->click();
        return 0;
    });
    TfGENEINIC servicios;
    for (const Caso& c : casos) {
        TfGENEVLIS::ModoVisorCampos() = c.Modo;
        TfGENEVLIS visor(&servicios, nullptr);
        visor.SetCaption("Entrada");
        visor.ListaCamposMemo = memos;
        visor.CargarFilas(filas);
        TfGENEVLIS::SetResponder([&](TfGENEVLIS& v) {
            EXPECT_EQ(v.Caption(), c.Caption) << c.Modo.toStdString();
            EXPECT_EQ(v.PanelControl->isVisible(), c.Botones) << c.Modo.toStdString();
            EXPECT_EQ(v.StringGrid->item(0, 1)->flags().testFlag(Qt::ItemIsEditable), c.Editable);
            EXPECT_FALSE(v.StringGrid->item(2, 1)->flags().testFlag(Qt::ItemIsEditable)); // "(*)"
            // Each memo opens its own text in the editor.
            editado.clear();
            v.StringGrid->setCurrentCell(1, 1);
            v.PulsarTecla(Qt::Key_F2);
            EXPECT_EQ(editado, "uno\r\ndos") << c.Modo.toStdString();
            EXPECT_EQ(v.Valor(1), "tres·cuatro");
            v.PulsarTecla(Qt::Key_Escape);
            return 0;
        });
        EXPECT_EQ(visor.ShowModal(), TfGENEVLIS::mrCancel) << c.Modo.toStdString();
    }
}

TEST_F(VisoresDetalleTest, TheINIEditorRefusesFixedRowsAndOpensTwentyRowsHighOnALowWindow)
{
    QMainWindow principal;
    principal.resize(800, 600);
    fw::ui::TMessageService::Instance().VentanaPrincipal = [&] { return &principal; };
    QString lineas, opciones;
    for (int i = 1; i <= 30; ++i)
        lineas += QString("Clave%1=%1\r\n").arg(i);
    lineas += "Fija(*)=X\r\n";
    opciones = "Fija(*)=ELLIPSIS_RANGO\r\n";
    int alto = 0, altoFila = 0, bordes = 0;
    bool fijaEditable = true;
    TfGENERINI::SetResponder([&](TfGENERINI& d) {
        d.show();
        alto = d.height();
        altoFila = d.StringGrid->verticalHeader()->defaultSectionSize();
        bordes = d.height() - d.StringGrid->height();
        fijaEditable = d.StringGrid->item(30, 1)->flags().testFlag(Qt::ItemIsEditable);
        d.BotonEdicionClick(30); // no range prompt on a fixed row
        d.pbAceptarClick();
        return d.result();
    });
    PuertaPantallasPrueba().OnPresentarRegistroINI = &TfGENERINI::Presentar;
    const QString r = TModuloDatos::EditarRegistroINI(lineas, QString(), "", "Clave;Valor", opciones, QString());
    fw::ui::TMessageService::Instance().VentanaPrincipal = nullptr;
    EXPECT_TRUE(r.contains("Fija(*)=X"));
    EXPECT_FALSE(fijaEditable);
    EXPECT_TRUE(fw::ui::TMessageService::Instance().Shown.isEmpty());
    EXPECT_EQ(alto, bordes + 6 + 20 * altoFila + 20) << alto;
}

} // namespace
