// The operation work reports listed from their form's "Listado
// &Programable...": the designer opens on PMPARTEO, the user chooses the
// columns, a range of dates and a condition on the amount, and "Conforme"
// previews the listing. Its PDF is A4 with the title, the company, the
// column titles, only the rows asked for, the sums of time and amount, the
// page numbers and print date, and the restrictions on the first page
// only. A grouping expression prints group headers, group sums and totals;
// totals alone leave the rows out.
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/PartesFixture.h"

#include "data/GruposAnalisis.h"
#include "helpers/Numeros.h"
#include "maintenance/TfMANTPAOP.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENECPRO.h"
#include "tools/TfGENELPRO.h"
#include "tools/TfGENEPREV.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace listado_partes_test {

class ListadoPartesTest : public PartesTest {
protected:
    void SetUp() override
    {
        PartesTest::SetUp();
        if (IsSkipped())
            return;
        // The program's screens behind the test's door, and the listing as
        // the program registers it.
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        RegistrarListadoProgramable();
        SetPlantillaNumerica(3, QStringLiteral("#,##0.00"));
        ASSERT_TRUE(dir.isValid());
        // The company's name and the restrictions switched on.
        modulo->EjecutarSentenciaSQLParametros(QStringLiteral("DELETE FROM EMPRESA WHERE Codigo = ?"),
                                               QStringLiteral("DatabaseGeneral"), QString(), {empresa});
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (?, ?)"),
                      QStringLiteral("DatabaseGeneral"), QString(), {empresa, QStringLiteral("Talleres Reunidos")}),
                  QString());
        modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
        ASSERT_TRUE(inic->AperturaTablaOK(modulo->ParamGenerales));
        if (modulo->ParamGenerales->IsEmpty()) {
            modulo->ParamGenerales->Append();
            modulo->ParamGenerales->FieldByName("IdRegistro")->SetAsInteger(1);
        } else {
            modulo->ParamGenerales->Edit();
        }
        modulo->ParamGenerales->FieldByName("ListarRestricciones")->SetAsString("SI");
        modulo->ParamGenerales->Post();

        // 70 reports of May with 0,5 hours and 20 each, one of 1.234,50, one
        // of 5 that the condition leaves out; others before and after.
        int n = 0;
        for (int i = 0; i < 70; ++i)
            ParteImporte(++n, F(2026, 5, 1 + i % 28), i % 2 ? "EQ1" : "EQ2", 0.5, 20.0);
        ParteImporte(++n, F(2026, 5, 15), "EQ1", 2.0, 1234.5);
        ParteImporte(++n, F(2026, 5, 16), "EQ1", 1.0, 5.0);
        ParteImporte(++n, F(2026, 4, 30), "EQ1", 9.0, 999.0);
        ParteImporte(++n, F(2026, 6, 1), "EQ2", 9.0, 888.0);
    }
    void TearDown() override
    {
        TfGENECPRO::SetResponder(nullptr);
        TfGENECPRO::SetEjecutorListado(nullptr);
        TfGENECPRO::LiberarInstancia();
        RestablecerPlantillasNumericas();
        PartesTest::TearDown();
    }
    void ParteImporte(int Numero, const QDateTime& Fecha, const char* Equipo, double Tiempo, double Importe)
    {
        Sql(QStringLiteral("INSERT INTO PMPARTEO (NumeroParte, Fecha, TipoMantenimiento, CodigoEquipo, "
                           "NumeroOperacion, Tiempo, Importe) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Numero, Fecha, "Preventivo", Equipo, 10, Tiempo, Importe});
    }
    static QString Ejecutar(const QString& Programa, const QStringList& Argumentos)
    {
        QProcess p;
        p.start(Programa, Argumentos);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString TextoPagina(const QString& Pdf, int Pagina)
    {
        return Ejecutar("pdftotext",
                        {"-layout", "-f", QString::number(Pagina), "-l", QString::number(Pagina), Pdf, "-"});
    }

    // What the preview window showed: its caption, its pages and their text.
    QString titulo;
    int paginas = 0;
    QString texto;
    QTemporaryDir dir;
};

TEST_F(ListadoPartesTest, ElListadoDeLosPartesSaleDeSuMenuConRangoCondicionYTotales)
{
    auto* form = Abrir<TfMANTPAOP>("TfMANTPAOP", "fMANTPAOP");
    ASSERT_TRUE(form);
    QAction* listado = nullptr;
    for (QAction* a : form->Ficha1->actions())
        if (a->text() == "Listado &Programable...")
            listado = a;
    ASSERT_TRUE(listado);

    // The preview window, as the user sees it: its PDF button writes the
    // listing, then the window is closed.
    const QString pdf = dir.filePath("LISTADO.pdf");
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& Archivo,
                                                          int&) {
        Archivo = dir.filePath("LISTADO");
        return true;
    };
    std::function<void()> alPrevisualizar = [&] {
        TfGENEPREV* ventana = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfGENEPREV*>(w); p && p->isVisible())
                ventana = p;
        // Once the window is there and the report made.
        if (!ventana || !ventana->QuickReport || ventana->QuickReport->Preparing()) {
            QTimer::singleShot(10, alPrevisualizar);
            return;
        }
        titulo = ventana->windowTitle();
        paginas = ventana->QuickReport->PageCount();
        texto = fw::report::TextoTXT(ventana->QuickReport->PreparedPages());
        ventana->pbPDF_ExportarClick(ventana->pbPDF_Exportar);
        ventana->pbSalirClick(ventana->pbSalir);
    };
    QTimer::singleShot(0, alPrevisualizar);
    bool visto = false;
    TfGENECPRO::SetResponder([&](TfGENECPRO& d) {
        visto = true;
        EXPECT_EQ(d.windowTitle(), "Listado Programable");
        EXPECT_EQ(d.Titulo->text(), "Listado programable de la tabla PMPARTEO");
        d.SetCamposSeleccionados({"NumeroParte", "Fecha", "CodigoEquipo", "Tiempo", "Importe"});
        const int fecha = static_cast<int>(d.ListaCampos.indexOf("Fecha"));
        ASSERT_GE(fecha, 0);
        d.StringGrid1->item(fecha, 1)->setText("01/05/2026");
        d.StringGrid1->item(fecha, 2)->setText("31/05/2026");
        d.ListaCamposFiltros->setCurrentText("Importe");
        d.Operador->setCurrentText(">");
        d.Valor->setText("10");
        d.pbAgregarClick(d.pbAgregar);
        d.pbConformeClick(d.pbConforme);
    });
    listado->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(visto);
    EXPECT_EQ(titulo, "Previsualización de Informes");
    EXPECT_TRUE(Mostrados().filter("A:").isEmpty()) << Lista(Mostrados());

    // The preview's PDF.
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(Ejecutar("pdfinfo", {pdf}).contains("(A4)")) << Ejecutar("pdfinfo", {pdf}).toStdString();
    ASSERT_GE(paginas, 2);
    const QString primera = TextoPagina(pdf, 1);
    const QString ultima = TextoPagina(pdf, paginas);
    QString todo;
    for (int p = 1; p <= paginas; ++p)
        todo += TextoPagina(pdf, p);
    for (const char* texto : {"Listado programable de la tabla PMPARTEO", "Talleres Reunidos", "N.Parte", "Fecha",
                              "C.Equipo", "Tiempo", "Importe", "Página 1", "Impreso el "})
        EXPECT_TRUE(primera.contains(QString::fromUtf8(texto))) << texto << "\n" << primera.toStdString();
    EXPECT_TRUE(primera.contains("RESTRICCIONES Y OPCIONES DEL LISTADO:")) << primera.toStdString();
    EXPECT_TRUE(primera.contains("Desde Fecha: 01/05/2026")) << primera.toStdString();
    EXPECT_FALSE(TextoPagina(pdf, 2).contains("RESTRICCIONES")) << TextoPagina(pdf, 2).toStdString();
    EXPECT_TRUE(TextoPagina(pdf, 2).contains("Página 2"));
    // (The text tool joins blanks; the page's own text keeps both.)
    EXPECT_TRUE(texto.contains("Página  1"));
    // Only the rows asked for: the amount of 1.234,50 is there, the ones
    // out of range or under the condition are not.
    EXPECT_TRUE(todo.contains("1.234,50"));
    EXPECT_FALSE(todo.contains("999,00"));
    EXPECT_FALSE(todo.contains("888,00"));
    EXPECT_FALSE(todo.contains(" 5,00"));
    // The sums on the last page: 37 hours and 2.634,50.
    EXPECT_TRUE(ultima.contains("2.634,50")) << ultima.toStdString();
    EXPECT_TRUE(ultima.contains("37")) << ultima.toStdString();
    CerrarArea({"TfMANTPAOP"});
}

TEST_F(ListadoPartesTest, UnaExpresionDeGrupoImprimeCabecerasSumasYTotales)
{
    auto tabla = std::make_unique<TZRBTable>();
    tabla->setObjectName("Table1");
    tabla->SetTableName("PMPARTEO");
    ASSERT_TRUE(inic->AperturaTablaOK(tabla.get()));
    tabla->SetIndexName("Equipo");
    tabla->SetFilter("Fecha < '2026-06-01 00:00:00'");
    tabla->SetFiltered(true);
    for (fw::dataset::TField* f : tabla->Fields())
        f->Tag =
            QStringList{"NumeroParte", "Tiempo", "Importe"}.contains(f->FieldName(), Qt::CaseInsensitive) ? 0 : 999;

    struct Caso {
        bool soloTotales;
    };
    for (const Caso& c : {Caso{false}, Caso{true}}) {
        TfGENELPRO listado;
        listado.DataSet = tabla.get();
        listado.Titulo = "Partes por equipo";
        listado.GroupExpression = "CodigoEquipo";
        listado.ColumnasConTotales = "Todas";
        listado.ListarSoloTotales = c.soloTotales;
        ASSERT_TRUE(listado.QuickReport()->Prepare());
        const QString csv = fw::report::TextoCSV(listado.QuickReport()->PreparedPages());
        const QString txt = fw::report::TextoTXT(listado.QuickReport()->PreparedPages());
        // Headers name each group's equipment; each group is summed, then
        // the whole.
        const QString html = fw::report::TextoHTML(listado.QuickReport()->PreparedPages(), listado.Titulo);
        for (const char* texto : {"C.Equipo:", "EQ1", "EQ2"})
            EXPECT_TRUE(html.contains(QStringLiteral(">") + QString::fromUtf8(texto) + QStringLiteral("<")))
                << texto << "\n"
                << html.toStdString();
        // EQ1: 35 × 20 + 1.234,50 + 5 + 999; EQ2: 35 × 20; the whole.
        for (const char* suma : {"2.938,50", "700,00", "3.638,50"})
            EXPECT_TRUE(csv.contains(QString::fromUtf8(suma))) << suma << "\n" << csv.toStdString();
        EXPECT_EQ(txt.contains("1.234,50"), !c.soloTotales) << txt.toStdString();
    }
}

// A listing ordered from a form that narrows by analysis groups (one with
// the button "pbRangoGruposAnalisis", as the board has) lists under the
// ranges last chosen for them, after the form's own options; a form
// without that button lists without them.
TEST_F(ListadoPartesTest, LosRangosDeGruposDeAnalisisEntranEnLasRestricciones)
{
    const QString antes = TGruposAnalisis::UltimaSeleccionGruposAnalisis();
    auto* form = Abrir<TfMANTPAOP>("TfMANTPAOP", "fMANTPAOP");
    ASSERT_TRUE(form);
    TGruposAnalisis::UltimaSeleccionGruposAnalisis() = QStringLiteral("ZONA|Z1|Z2");
    {
        TfGENELPRO listado;
        EXPECT_FALSE(listado.MemoRestricciones->Lines.contains("Z1")) << listado.MemoRestricciones->Lines.toStdString();
    }
    auto* boton = new QToolButton(form);
    boton->setObjectName("pbRangoGruposAnalisis");
    const struct {
        const char* Seleccion;
        const char* Texto;
    } casos[] = {
        {"ZONA|Z1|Z2", "Desde ZONA: Z1, Hasta ZONA: Z2, "},
        {"ZONA|Z1|Z2\r\nFamiliaEquipo|F1|F3",
         "Desde ZONA: Z1, Hasta ZONA: Z2, Desde Familia Equipo: F1, Hasta Familia Equipo: F3, "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Seleccion);
        TGruposAnalisis::UltimaSeleccionGruposAnalisis() = QString::fromUtf8(c.Seleccion);
        TfGENELPRO listado;
        const QString memo = listado.MemoRestricciones->Lines;
        EXPECT_TRUE(memo.endsWith(QString::fromUtf8(c.Texto))) << memo.toStdString();
        EXPECT_FALSE(memo.contains(u'\n')) << memo.toStdString();
        EXPECT_GT(memo.size(), int(strlen(c.Texto))) << "the form's own options come first";
    }
    TGruposAnalisis::UltimaSeleccionGruposAnalisis() = antes;
}

} // namespace listado_partes_test
