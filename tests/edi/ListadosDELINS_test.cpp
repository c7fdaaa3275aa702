// The two delivery schedule printouts opened as the user opens them and
// printed into a PDF on the demo templates, read back by pdftotext (and
// on the templates a new company starts with, without the demo's): the
// document (only overdue and urgent lines, the overdue quantity, the
// article on the first line of a run), the comparison with the orders
// (order lines between two schedule dates, the quantity on a schedule date,
// none after the last date, the other articles' lines), the checks before a
// run, the presets and the tables the templates read as their frozen
// definitions say.
#include "app/RegistroPrograma.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/CompletarEstructura.h"
#include "data/PuertaPantallas.h"
#include "edi/orders/TfODETLDCP.h"
#include "edi/orders/TfODETLDEL.h"
#include "printing/TfVAZEROVE.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/edi/PedidosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/PlantillasDemoFacturas.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace listadosDELINSTest {

class ListadosDELINSTest : public ProgramasEnAreaTest<PedidosEDITest> {
protected:
    void SetUp() override
    {
        PedidosEDITest::SetUp();
        if (IsSkipped())
            return;
        static const char* const kTablas[] = {"IMPRESO"};
        CompletarTablasEmpresa(kTablas);
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Sql(QStringLiteral("DELETE FROM IMPRESO"));
        const QHash<QString, QString> demo = fw::test::PlantillasDemo(QStringLiteral("70_edi.sql"));
        ASSERT_EQ(demo.size(), 2);
        Plantilla(QStringLiteral("DELINS"), QStringLiteral("Mensaje DELINS"), demo.value(QStringLiteral("DELINS")));
        Plantilla(QStringLiteral("DELINSC"), QStringLiteral("Mensaje DELINS C"), demo.value(QStringLiteral("DELINSC")));
        Sql(QStringLiteral("UPDATE CLIENTE SET CIF = 'B12345678' WHERE Codigo = 7"));
        // M1: A in three dates (the first overdue), B once; M2: nothing overdue.
        Mensaje(QStringLiteral("M1"));
        Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 10, QDate(2026, 3, 10), QStringLiteral("P1"),
                                     QStringLiteral("REF"), 0, 0, 0, QStringLiteral("3 - Atrasado")});
        Linea(QStringLiteral("M1"), {2, QStringLiteral("A"), 20, QDate(2026, 3, 20)});
        Linea(QStringLiteral("M1"), {3, QStringLiteral("A"), 30, QDate(2026, 3, 27)});
        Linea(QStringLiteral("M1"), {4, QStringLiteral("B"), 5, QDate(2026, 3, 20), QStringLiteral("P1"),
                                     QStringLiteral("REF"), 0, 0, 0, QStringLiteral("4 - Entrega Urgente")});
        Sql(QStringLiteral("UPDATE LDELINS SET CodigoAlternativo = 'X-' || CodigoArticulo"));
        Mensaje(QStringLiteral("M2"));
        Linea(QStringLiteral("M2"), {1, QStringLiteral("B"), 8, QDate(2026, 3, 12)});
        // The customer's pending order lines of P1: A overdue on 20 February,
        // between two schedule dates, on a schedule date, after the last; E
        // that no message names; a finished A line counts for nothing.
        Pedido(50, QStringLiteral("REF"));
        LineaFechada(50, 1, QStringLiteral("A"), 6, QDate(2026, 2, 20));
        LineaFechada(50, 2, QStringLiteral("A"), 7, QDate(2026, 3, 15));
        LineaFechada(50, 3, QStringLiteral("A"), 4, QDate(2026, 3, 20));
        LineaFechada(50, 4, QStringLiteral("A"), 9, QDate(2026, 4, 30));
        LineaFechada(50, 5, QStringLiteral("E"), 3, QDate(2026, 3, 18));
        LineaFechada(50, 6, QStringLiteral("A"), 50, QDate(2026, 2, 1), QStringLiteral("Terminado"));
    }
    void TearDown() override
    {
        CerrarArea({"TfODETLDEL", "TfODETLDCP"});
        SeleccionInicialDELINS() = TSeleccionInicialDELINS();
        PedidosEDITest::TearDown();
    }
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Instrucciones)
    {
        Sql(QStringLiteral("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, "
                           "ImpresoraPorDefecto, ControlImpresion, TablaControlImpresion, Instrucciones) VALUES "
                           "(?, ?, ?, 'Grafico', 'A4', '', 'Ninguno', '', ?)"),
            {Codigo, Codigo, Tipo, Instrucciones});
    }
    void LineaFechada(int Numero, int LineaPed, const QString& Articulo, double Cantidad, const QDate& Fecha,
                      const QString& Estado = QStringLiteral("Pendiente"))
    {
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoCliente, CodigoArticulo, Cantidad, "
                           "Estado, FechaEntrega, FechaEntregaJIT) VALUES (?, ?, 7, ?, ?, ?, ?, ?)"),
            {Numero, LineaPed, Articulo, Cantidad, Estado, QDateTime(Fecha, QTime(0, 0)),
             QDateTime(Fecha, QTime(0, 0))});
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("delins.pdf")); }
    // "&Listar" into the PDF; its printed lines, blanks simplified.
    QStringList Listar(TfListadoDELINS* Form)
    {
        QFile::remove(Pdf());
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        if (!QFile::exists(Pdf()))
            return {};
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(), QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }
    // The printed rows of the lines (those beginning with the point).
    static QStringList FilasLineas(const QStringList& Texto)
    {
        QStringList r;
        bool lineas = false;
        for (const QString& l : Texto) {
            if (l.startsWith(QStringLiteral("P.Desc.")))
                lineas = true;
            else if (lineas)
                r << l;
        }
        return r;
    }
};

TEST_F(ListadosDELINSTest, TheDocumentPrintsEachScheduleWithItsOverdueQuantity)
{
    auto* form = Abrir<TfODETLDEL>("TfODETLDEL", "fODETLDEL");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Listado de Documento de Mensaje EDI de Pedido de Cliente"));
    EXPECT_EQ(form->HastaNumeroMensaje->text(), QStringLiteral("zzzzzzzzzzzzzzzzzzzz"));
    EXPECT_EQ(form->EditFormatoImpreso->currentData().toString(), QStringLiteral("DELINS"));
    form->DesdeNumeroMensaje->setText(QStringLiteral("M1"));
    form->HastaNumeroMensaje->setText(QStringLiteral("M1"));
    const QStringList texto = Listar(form);
    ASSERT_FALSE(texto.isEmpty()) << Lista(Mostrados());
    EXPECT_TRUE(texto.contains(QStringLiteral("MENSAJE EDI DE PEDIDO DE CLIENTE"))) << Lista(texto);
    // The overdue line carries what the pending order lines due by the
    // message date still have to ship (6); the article and its description
    // stand on the first line of the run only.
    EXPECT_EQ(FilasLineas(texto), (QStringList{QStringLiteral("P1 A Artículo A 10/03/2026 10 3 - Atrasado 6"),
                                               QStringLiteral("20/03/2026 20"), QStringLiteral("27/03/2026 30"),
                                               QStringLiteral("P1 B Artículo B 20/03/2026 5 4 - Entrega Urgente")}))
        << Lista(texto);

    // Only overdue and urgent lines: M2 keeps its header and no line.
    form->HastaNumeroMensaje->setText(QStringLiteral("M2"));
    form->SoloAtrasosUrgentes->setChecked(true);
    const QStringList solo = Listar(form);
    EXPECT_EQ(solo.filter(QStringLiteral("MENSAJE EDI DE PEDIDO DE CLIENTE")).size(), 2) << Lista(solo);
    EXPECT_EQ(FilasLineas(solo),
              (QStringList{QStringLiteral("P1 A Artículo A 10/03/2026 10 3 - Atrasado 6"),
                           QStringLiteral("P1 B Artículo B 20/03/2026 5 4 - Entrega Urgente"),
                           QStringLiteral("MENSAJE EDI DE PEDIDO DE CLIENTE"),
                           QStringLiteral("Mensaje M2 Fecha 02/03/2026"), QStringLiteral("Cliente 7"),
                           QStringLiteral("Cliente 7 CIF B12345678"), QStringLiteral("Calle Mayor 1")}))
        << Lista(solo);
}

TEST_F(ListadosDELINSTest, TheComparisonSetsEachScheduleAgainstThePendingOrders)
{
    // The master hands over its message and date.
    SeleccionInicialDELINS() = {QStringLiteral("M1"), QStringLiteral("M1"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))};
    auto* form = Abrir<TfODETLDCP>("TfODETLDCP", "fODETLDCP");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DesdeNumeroMensaje->text(), QStringLiteral("M1"));
    EXPECT_EQ(form->HastaNumeroMensaje->text(), QStringLiteral("M1"));
    EXPECT_EQ(form->DesdeFechaEntrega->text(), QStringLiteral("23/02/2026"));
    EXPECT_EQ(form->HastaFechaEntrega->text(), QStringLiteral("30/06/2026"));
    form->IncluirArticulosSinMensaje->setChecked(true);
    const QStringList texto = Listar(form);
    ASSERT_FALSE(texto.isEmpty()) << Lista(Mostrados());
    // 6 due before the first date and 7 between the first and the second
    // are printed on their own; 4 due on 20 March is counted on that
    // schedule line; 9 after the last date is not printed; E is added. (A
    // quantity 0 prints blank.)
    EXPECT_EQ(FilasLineas(texto),
              (QStringList{QStringLiteral("P1 A Artículo A 20/02/2026 6 En Pedido"), QStringLiteral("10/03/2026 10"),
                           QStringLiteral("15/03/2026 7 En Pedido"), QStringLiteral("20/03/2026 20 4"),
                           QStringLiteral("27/03/2026 30"), QStringLiteral("P1 B Artículo B 20/03/2026 5"),
                           QStringLiteral("P1 E Artículo E 18/03/2026 3 Pedido sin mensaje")}))
        << Lista(texto);
    // A new window takes no preset: today's range.
    form->pbSalirClick();
    Procesar();
    auto* otra = Abrir<TfODETLDCP>("TfODETLDCP", "fODETLDCP");
    ASSERT_TRUE(otra);
    EXPECT_TRUE(otra->DesdeNumeroMensaje->text().isEmpty());
    EXPECT_EQ(otra->HastaFechaEntrega->text(),
              fw::FechaRegional(QDate(TModuloDatosModulo::Hoy().date().addMonths(3).year(),
                                      TModuloDatosModulo::Hoy().date().addMonths(3).month(), 1)
                                    .addMonths(1)
                                    .addDays(-1)));
}

TEST_F(ListadosDELINSTest, ARunNeedsATemplateAndMessagesToList)
{
    auto* form = Abrir<TfODETLDEL>("TfODETLDEL", "fODETLDEL");
    ASSERT_TRUE(form);
    form->DesdeNumeroMensaje->setText(QStringLiteral("X"));
    Limpiar();
    EXPECT_TRUE(Listar(form).isEmpty());
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("I:No existen datos para listar.")});
    form->EditFormatoImpreso->setCurrentIndex(-1);
    form->DesdeNumeroMensaje->clear();
    Limpiar();
    EXPECT_TRUE(Listar(form).isEmpty());
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡Debe definir el Formato del Impreso")});
    auto* comparacion = Abrir<TfODETLDCP>("TfODETLDCP", "fODETLDCP");
    ASSERT_TRUE(comparacion);
    comparacion->HastaFechaEntrega->setText(QStringLiteral("31/02/2026"));
    Limpiar();
    EXPECT_TRUE(Listar(comparacion).isEmpty());
    EXPECT_EQ(Mostrados(),
              QStringList{QStringLiteral("A:¡La fecha de Hasta Fecha Entrega es incorrecta! Repita por favor.")});
}

TEST_F(ListadosDELINSTest, TheTablesAreThoseTheFrozenDefinitionsGive)
{
    auto* documento = Abrir<TfODETLDEL>("TfODETLDEL", "fODETLDEL");
    auto* comparacion = Abrir<TfODETLDCP>("TfODETLDCP", "fODETLDCP");
    ASSERT_TRUE(documento && comparacion);
    const struct {
        const char* Archivo;
        QString Definicion;
    } casos[] = {
        {"DELINS_CABECERA.TXT", documento->DefinicionCabecera()},
        {"DELINS_LINEAS.TXT", documento->DefinicionLineas()},
        {"DELINSC_CABECERA.TXT", comparacion->DefinicionCabecera()},
        {"DELINSC_LINEAS.TXT", comparacion->DefinicionLineas()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Archivo);
        QFile f(fwtest::RutaFuente(QStringLiteral("schema/LISTADOS/")) + QLatin1String(caso.Archivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        EXPECT_EQ(QString(caso.Definicion).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QString::fromUtf8(f.readAll()));
        TfVAZEROVE impresion;
        ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(impresion.Temporal, caso.Definicion));
        impresion.Temporal->Close();
        impresion.Temporal->DeleteTable();
    }
}

// A company made without the demo rows: its table of templates as the
// structure files make it, with the templates a new company starts with.
class ListadosDELINSInicialesTest : public ListadosDELINSTest {
protected:
    void SetUp() override
    {
        ListadosDELINSTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql(QStringLiteral("DROP TABLE IMPRESO"));
        static const char* const kTablas[] = {"IMPRESO"};
        CompletarTablasEmpresa(kTablas);
    }
    // The templates of a type the window offers, and the one it chose.
    static QStringList Ofrecidas(TfListadoDELINS* Form)
    {
        QStringList r;
        for (int i = 0; i < Form->EditFormatoImpreso->count(); ++i)
            r << Form->EditFormatoImpreso->itemData(i).toString();
        return r;
    }
};

TEST_F(ListadosDELINSInicialesTest, TheDocumentPrintsOnTheTemplateANewCompanyHas)
{
    auto* form = Abrir<TfODETLDEL>("TfODETLDEL", "fODETLDEL");
    ASSERT_TRUE(form);
    EXPECT_EQ(Ofrecidas(form), QStringList{QStringLiteral("MENSAJEDELINS")});
    EXPECT_EQ(form->EditFormatoImpreso->currentData().toString(), QStringLiteral("MENSAJEDELINS"));
    form->DesdeNumeroMensaje->setText(QStringLiteral("M1"));
    form->HastaNumeroMensaje->setText(QStringLiteral("M1"));
    Limpiar();
    const QStringList texto = Listar(form);
    ASSERT_FALSE(texto.isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
    EXPECT_TRUE(texto.contains(QStringLiteral("MENSAJE EDI DE PEDIDO DE CLIENTE"))) << Lista(texto);
    EXPECT_FALSE(texto.filter(QRegularExpression(QStringLiteral("^Nº Mensaje: M1\\b"))).isEmpty()) << Lista(texto);
    EXPECT_FALSE(texto.filter(QRegularExpression(QStringLiteral("\\bPágina 1$"))).isEmpty()) << Lista(texto);
    // The overdue line with its alternative code, article, date, quantity,
    // type and the quantity the orders still owe; the next of the run.
    EXPECT_EQ(FilasLineas(texto).mid(0, 4),
              (QStringList{QStringLiteral("P1 X-A A Artículo A 10/03/2026 10 3 - Atrasado 6"),
                           QStringLiteral("20/03/2026 20"), QStringLiteral("27/03/2026 30"),
                           QStringLiteral("P1 X-B B Artículo B 20/03/2026 5 4 - Entrega Urgente")}))
        << Lista(texto);
}

TEST_F(ListadosDELINSInicialesTest, TheComparisonPrintsOnTheTemplateANewCompanyHas)
{
    SeleccionInicialDELINS() = {QStringLiteral("M1"), QStringLiteral("M1"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))};
    auto* form = Abrir<TfODETLDCP>("TfODETLDCP", "fODETLDCP");
    ASSERT_TRUE(form);
    EXPECT_EQ(Ofrecidas(form), QStringList{QStringLiteral("MENSAJEDELINSC")});
    EXPECT_EQ(form->EditFormatoImpreso->currentData().toString(), QStringLiteral("MENSAJEDELINSC"));
    Limpiar();
    const QStringList texto = Listar(form);
    ASSERT_FALSE(texto.isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
    EXPECT_TRUE(texto.contains(QStringLiteral("MENSAJE EDI COMPARADO CON PEDIDOS"))) << Lista(texto);
    EXPECT_FALSE(texto.filter(QRegularExpression(QStringLiteral("^Nº Mensaje: M1\\b"))).isEmpty()) << Lista(texto);
    // The order line due before the first date, then the schedule line of
    // 20 March with the 4 the orders hold for that date.
    EXPECT_EQ(FilasLineas(texto).mid(0, 5),
              (QStringList{QStringLiteral("P1 X-A A Artículo A 20/02/2026 6 En Pedido"),
                           QStringLiteral("10/03/2026 10"), QStringLiteral("15/03/2026 7 En Pedido"),
                           QStringLiteral("20/03/2026 20 4"), QStringLiteral("27/03/2026 30")}))
        << Lista(texto);
}

} // namespace listadosDELINSTest
