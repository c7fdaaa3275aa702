// The delivery-note listing opened as the user opens it and printed into a
// PDF file that qpdf finds sound and pdftotext reads back: the notes it
// selects (ranges, the list, the invoicing state, a caller's note), the
// header rows (copies, valuation by customer, templates, customs variant,
// purchasing group, transport document) and the line rows (order headings,
// batches merged), Esc, the checks before a run, the tables the templates
// read as their frozen definitions say, and a demo note on a demo template.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTLALB.h"
#include "sales/TfFACTLPAQ.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace tfFACTLALBTest {

// Header: title, note, copies, template, total, transport document and the
// purchasing group's name; lines: row, article, text, quantity, batches,
// amount.
const QString kPlantillaAlbaran = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;%1\r\n"
    "Camp=10;10;0;NumeroAlbaran\r\nText=30;10;0;copias\r\nCamp=45;10;0;NumeroCopias\r\nCamp=60;10;0;CodigoImpreso\r\n"
    "Text=90;10;0;total\r\nCamp=105;10;0;TotalAlbaran\r\nCamp=130;10;0;UrlVuRA\r\nCamp=10;20;0;RazonSocialCCompra\r\n"
    "[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=20;0;0;CodigoArticulo\r\nCamp=40;0;70;Descripcion;2\r\n"
    "Camp=115;0;0;Cantidad\r\nCamp=135;0;30;NumeroLote;3\r\nCamp=175;0;0;Importe\r\n");

// The fixture leaves two templates, customers 7 and 8 and one 2026 note for each; a test adds its
// own rows, opens the form and prints through Listar, which hands back the text of the PDF. The
// header row of the test template prints the note number, the word copias, the copies, a template
// code if there is one, the word total, the total and the transport address. That is why the tests
// recognise a note by " copias " and take its number from the first word of that line.
class TfFACTLALBTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    // Order matters: the base prepares the database first, then the two data modules are created
    // on it, and the customers, articles and notes come last.
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be asked for
        // here; otherwise the statements below would run without what the base prepares.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal assertion inside a helper ends the helper alone. The macro makes SetUp stop as
        // well, so no test data is written for a window area that failed.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(carpeta.isValid());
        // Templates already in the table would change the number of choices in the form, which the
        // first test expects to be 2, and could be taken instead of ALB1.
        Sql("DELETE FROM IMPRESO");
        Plantilla(QStringLiteral("ALB1"), QStringLiteral("Albaran"), QStringLiteral("ALBARAN A"));
        Plantilla(QStringLiteral("ALB2"), QStringLiteral("Albaran E-Mail"), QStringLiteral("ALBARAN B"));
        Cliente(7, QStringLiteral("Normal"));
        Cliente(8, QStringLiteral("Normal"));
        // The two customers differ on purpose. 7 has 2 copies and no instructions; 8 has 3 copies,
        // wants its notes unvalued and names ALB2 for mail. One run over both notes then shows
        // whether each header follows its own customer.
        Sql("UPDATE CLIENTE SET CopiasAlbaran = 2 WHERE Codigo = 7");
        Sql("UPDATE CLIENTE SET CopiasAlbaran = 3, Instrucciones = ? WHERE Codigo = 8",
            {QStringLiteral("AlbaranesValorados=NO\r\nImpresoAlbaranEMail=ALB2")});
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        // Both notes come to 20 before tax (10 x 2 and 4 x 5), so with the 21% that Linea stores
        // each is worth 24.2 when valued. A total of 0 therefore means that the note was printed
        // unvalued.
        Nota(1, 7, F(2026, 6, 1));
        Linea(1, 1, QStringLiteral("A"), 10, 2);
        Nota(2, 8, F(2026, 6, 2));
        Linea(2, 1, QStringLiteral("B"), 4, 5);
    }
    // Windows are closed before the data modules they may still use are deleted, and the modules
    // go in the reverse order of their creation. Direct printing and the preset outlive a test, so
    // both are put back to their defaults here. GoogleTest also calls this after a SetUp that
    // skipped or failed.
    void TearDown() override
    {
        CerrarArea({"TfFACTLALB"});
        ImpresionDirecta() = false;
        PreseleccionAlbaranes() = TPreseleccionAlbaranes();
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Adds a template whose layout is the common one with Titulo put in place of %1. The title is
    // the first text printed for a note, so it tells which template was used. Codigo also serves
    // as the description.
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Titulo)
    {
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, Codigo, Tipo, "Grafico", "A4", "", "Ninguno", "", kPlantillaAlbaran.arg(Titulo)});
    }
    // Adds a note in currency 1 at rate 1, named after its customer's number. SuPedido is the
    // customer's own reference for the whole note; left out, a null string is bound. The note has
    // no lines until Linea is called for the same number.
    void Nota(int Numero, int Cliente, const QDateTime& Fecha, const QString& SuPedido = QString())
    {
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Nombre, CodigoMoneda, Cambio, SuPedido) "
            "VALUES (?, ?, ?, ?, 1, 1, ?)",
            {Numero, Fecha, Cliente, QStringLiteral("Cliente %1").arg(Cliente), SuPedido});
    }
    // Adds a line whose amount is Cantidad x Precio without discounts, at 21% tax. Pedido is
    // stored as NumeroRegistro, the link to an order, and Factura as NumeroFactura; 0 in either
    // means the line has none. The invoicing state of a note is set up through Factura, on its
    // lines.
    void Linea(int Numero, int Linea, const QString& Articulo, double Cantidad, double Precio,
               const QString& Lote = QString(), int Pedido = 0, int Factura = 0)
    {
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "PorcentajeIVA, NumeroLote, NumeroRegistro, NumeroFactura) VALUES (?, ?, ?, ?, ?, ?, ?, 21, ?, ?, ?)",
            {Numero, Linea, Articulo, QStringLiteral("Pieza ") + Articulo, Cantidad, Precio, Cantidad * Precio, Lote,
             Pedido, Factura});
    }
    // Opens the form with the whole of 2026 as its date range, so a note dated in another year is
    // left out unless the list names it. Returns null when the window did not open, hence the
    // ASSERT_TRUE in the callers.
    TfFACTLALB* AbrirListado()
    {
        auto* form = Abrir<TfFACTLALB>("TfFACTLALB", "fFACTLALB");
        if (form) {
            form->DesdeFecha->setText("01/01/2026");
            form->HastaFecha->setText("31/12/2026");
        }
        return form;
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("albaranes.pdf")); }

public:
    // The printed lines of a PDF, blanks simplified, after qpdf found it
    // sound.
    static QStringList TextoPdf(const QString& Ruta)
    {
        // qpdf runs first and its result is only an EXPECT: an unsound file marks the test as
        // failed, yet the text is still read and shows in the later messages.
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Ruta});
        q.waitForFinished(60000);
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess p;
        // With -layout the cells of one printed row stay on one text line, and "-" sends the text
        // to standard output. Simplifying the blanks below then makes the comparison independent
        // of column widths: "1    copias  2" becomes "1 copias 2".
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Ruta, QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }

protected:
    // "&Listar" into the PDF file, without preview.
    QStringList Listar(TfFACTLALB* Form)
    {
        // The file of an earlier run goes first. Otherwise a run that prints nothing would hand
        // back the old text, and the tests that expect an empty list, or list twice with one form,
        // would read the wrong run.
        QFile::remove(Pdf());
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        // Lets events still pending after the click be handled before the file is looked for. No
        // file means that nothing was printed, and an empty list is returned.
        QCoreApplication::processEvents();
        return QFile::exists(Pdf()) ? TextoPdf(Pdf()) : QStringList();
    }
    // For tests that open the form several times: the text is taken before the window closes, and
    // the pending events are processed so that the next opening starts from a new form.
    QStringList ListarYCerrar(TfFACTLALB* Form)
    {
        const QStringList r = Listar(Form);
        Form->pbSalirClick();
        Procesar();
        return r;
    }

    QTemporaryDir carpeta;
};

TEST_F(TfFACTLALBTest, OpenedFromTheMenuItValuesEachNoteAsItsCustomerAsks)
{
    // Opened without AbrirListado, because the values checked next are the form's own defaults,
    // before a test has typed anything.
    auto* form = Abrir<TfFACTLALB>("TfFACTLALB", "fFACTLALB");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Albaranes");
    EXPECT_EQ(form->EditFormatoImpreso->count(), 2);
    EXPECT_EQ(form->PlantillaElegida(), "ALB1");
    EXPECT_EQ(form->HastaAlbaran->text(), "999999999");
    EXPECT_EQ(form->NumeroCopias->currentText(), "Por Cliente");
    EXPECT_TRUE(form->MemoAlbaranes->toPlainText().isEmpty());
    EXPECT_EQ(form->MemoAlbaranes->toolTip(), "Seleccione los albaranes a listar (doble click)");
    // Batches are kept: their lines may be merged.
    EXPECT_TRUE(form->AgruparArticulosConDistintoLote->isChecked());
    EXPECT_TRUE(form->AgruparArticulosConDistintoLote->isEnabled());
    // Unvalued notes leave the customer's choice no room.
    form->ListarAlbaranesValorados->click();
    EXPECT_FALSE(form->ListarAlbaranesValoradosDependiendoCliente->isChecked());
    EXPECT_FALSE(form->ListarAlbaranesValoradosDependiendoCliente->isEnabled());
    form->ListarAlbaranesValorados->click();
    form->ListarAlbaranesValoradosDependiendoCliente->setChecked(true);

    // Typed in short form, one digit for day and month and two for the year, as a user might; the
    // run must still cover both notes of June 2026.
    form->DesdeFecha->setText("1/1/26");
    form->HastaFecha->setText("31/12/26");
    // Note 1 valued with its customer's 2 copies; note 2 not valued (its
    // customer says "NO"), 3 copies, its mail template for a PDF; neither
    // has a transport document.
    EXPECT_EQ(Listar(form), (QStringList{"ALBARAN A", "1 copias 2 total 24,2 null", "1 A Pieza A 10 20", "ALBARAN B",
                                         "2 copias 3 ALB2 total 0 null", "1 B Pieza B 4 0"}));
    // Without the customer's say every note is valued; a typed number of
    // copies is every note's.
    form->ListarAlbaranesValoradosDependiendoCliente->setChecked(false);
    // Typed into the editable box in place of "Por Cliente". Note 2 goes from 3 copies to 4 and,
    // now valued, from 0 to 24,2, while its template remains ALB2.
    form->NumeroCopias->setEditText("4");
    const QStringList lineas = Listar(form);
    EXPECT_TRUE(lineas.contains("2 copias 4 ALB2 total 24,2 null")) << Lista(lineas);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

TEST_F(TfFACTLALBTest, TheListTheRangesAndTheInvoicingStateChooseTheNotes)
{
    // Note 12 lies outside the date range of AbrirListado and its line is in invoice 55; notes 1
    // and 2 are inside the range and not invoiced. Each case below can thus tell the list, the
    // dates and the invoicing state apart.
    Nota(12, 7, F(2025, 3, 1));
    Linea(12, 1, QStringLiteral("A"), 1, 1, QString(), 0, 55);
    // An empty Memo leaves the choice to the ranges, which gives 1 and 2. With "1\n12" the list
    // names both notes and the two check boxes decide: only invoiced gives 12, only not invoiced
    // gives 1.
    const struct {
        const char* Caso;
        const char* Memo;
        bool Facturados;
        bool NoFacturados;
        QStringList Notas;
    } casos[] = {
        // 12 twice prints once, whatever its date; "x" and 99 are no notes.
        {"lista", "12\n12\nx\n99", true, true, {"12"}},
        {"rangos", "", true, true, {"1", "2"}},
        {"facturados", "1\n12", true, false, {"12"}},
        {"no facturados", "1\n12", false, true, {"1"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        // A new form for each case, so that the check boxes and the list of one case do not carry
        // over to the next.
        auto* form = AbrirListado();
        ASSERT_TRUE(form);
        form->MemoAlbaranes->setPlainText(QLatin1String(caso.Memo));
        form->ListarAlbaranesFacturados->setChecked(caso.Facturados);
        form->ListarAlbaranesNoFacturados->setChecked(caso.NoFacturados);
        QStringList notas;
        // Only header rows contain " copias " between blanks, so this collects one number for each
        // printed note, in printing order. A note printed twice would appear twice and fail the
        // comparison.
        for (const QString& l : ListarYCerrar(form))
            if (l.contains(QLatin1String(" copias ")))
                notas << l.section(u' ', 0, 0);
        EXPECT_EQ(notas, caso.Notas);
    }
}

TEST_F(TfFACTLALBTest, ChecksAndAnEmptySelectionPrintNothingAndSaySo)
{
    // Each case spoils one setting of a form that would otherwise print. The first three are
    // refused by a check before the run; in the last the settings are valid but the two states
    // together select no note, and its message carries another prefix.
    const struct {
        const char* Caso;
        std::function<void(TfFACTLALB*)> Preparar;
        QStringList Mensajes;
    } casos[] = {
        {"sin plantilla",
         [](TfFACTLALB* f) { f->EditFormatoImpreso->setCurrentIndex(-1); },
         {"A:¡Debe definir el Formato del Impreso!"}},
        {"copias",
         [](TfFACTLALB* f) { f->NumeroCopias->setEditText("dos"); },
         {"A:¡El valor de Número Copias es incorrecto! Repita por favor."}},
        {"fecha",
         [](TfFACTLALB* f) { f->HastaFecha->setText("31/02/2026"); },
         {"A:¡La fecha de Hasta Fecha es incorrecta! Repita por favor."}},
        {"ni facturados ni pendientes",
         [](TfFACTLALB* f) {
             f->ListarAlbaranesFacturados->setChecked(false);
             f->ListarAlbaranesNoFacturados->setChecked(false);
         },
         {"I:¡No hay datos para procesar!"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        auto* form = AbrirListado();
        ASSERT_TRUE(form);
        // The setting is changed after AbrirListado has filled in valid dates, so the expected
        // message can come only from the change made by the case.
        caso.Preparar(form);
        Limpiar();
        EXPECT_TRUE(ListarYCerrar(form).isEmpty());
        EXPECT_EQ(Mostrados(), caso.Mensajes);
    }
}

TEST_F(TfFACTLALBTest, EscStopsTheRunAndASecondListarMeanwhileDoesNothing)
{
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    bool listandoAlPulsar = false;
    // The timer can fire only once events are processed, which first happens inside the Listar
    // call below. The flag records whether the run was under way at that moment: had the timer
    // waited until the run was over, it would stay false and the test would fail instead of
    // passing without having tried Esc.
    QTimer::singleShot(0, form, [&] {
        listandoAlPulsar = form->Listando;
        // The second start comes while Listando is set and must return at once. Esc follows in the
        // same callback, so it has to stop the first run, the only one there is.
        form->pbListarClick();
        Tecla(form, Qt::Key_Escape);
    });
    Limpiar();
    EXPECT_TRUE(Listar(form).isEmpty());
    EXPECT_TRUE(listandoAlPulsar);
    // The flag must be down again after a stopped run, or the form would refuse the next listing.
    // Stopping also gives no message, unlike an empty selection.
    EXPECT_FALSE(form->Listando);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

TEST_F(TfFACTLALBTest, ACallersNotePrintsAloneWhateverTheRangesAndTheFormSetsThePresetBack)
{
    // Note 30 is of customer 8 and dated 2024, while the preset ranges below name customer 7 and 1
    // June 2026. It can be printed only because its number reaches the list, which outweighs the
    // ranges.
    Nota(30, 8, F(2024, 2, 1));
    Linea(30, 1, QStringLiteral("A"), 1, 1);
    // A reference to the shared preset, not a copy, so the check on p after the opening sees what
    // the form did to it. The preset must be filled before the form opens, since the form takes
    // its values then.
    TPreseleccionAlbaranes& p = PreseleccionAlbaranes();
    p.DesdeAlbaran = p.HastaAlbaran = 30;
    p.DesdeCliente = p.HastaCliente = 7;
    p.DesdeFecha = p.HastaFecha = QDate(2026, 6, 1);
    p.CodigoImpreso = QStringLiteral("ALB2");
    auto* form = Abrir<TfFACTLALB>("TfFACTLALB", "fFACTLALB");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->MemoAlbaranes->toPlainText(), "30");
    EXPECT_EQ(form->PlantillaElegida(), "ALB2");
    // The note numbers are cleared as soon as the form has taken them. The template code is
    // checked further down, once the window has closed.
    EXPECT_EQ(p.DesdeAlbaran, 0);
    QStringList notas;
    for (const QString& l : ListarYCerrar(form))
        if (l.contains(QLatin1String(" copias ")))
            notas << l.section(u' ', 0, 0);
    EXPECT_EQ(notas, QStringList{"30"});
    // Closed, the window leaves the next opening its own defaults.
    EXPECT_TRUE(PreseleccionAlbaranes().CodigoImpreso.isEmpty());
}

TEST_F(TfFACTLALBTest, LinesOfOneArticleMergeTheirBatchesAndOrdersGetTheirHeading)
{
    // Switches on the heading rows that carry the customer's order reference and the order's date.
    Sql("UPDATE PARAFACT SET LineasAlternativas = 'SuPedido+FechaPedido'");
    Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, SuPedido) VALUES (77, ?, 7, 'PO-77')",
        {F(2026, 2, 3)});
    Nota(5, 7, F(2026, 6, 5));
    // The three lines share article, price and order and differ in batch, with L1 on two lines
    // that are not adjacent. Merged they give 5 + 3 + 2 = 10 pieces, L1: 7 and L2: 3, for 20. With
    // B's 1 the note has 21 before tax and 25,41 after it.
    Linea(5, 1, QStringLiteral("A"), 5, 2, QStringLiteral("L1"), 77);
    Linea(5, 2, QStringLiteral("A"), 3, 2, QStringLiteral("L2"), 77);
    Linea(5, 3, QStringLiteral("A"), 2, 2, QStringLiteral("L1"), 77);
    Linea(5, 4, QStringLiteral("B"), 1, 1);
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->MemoAlbaranes->setPlainText("5");
    const QStringList lineas = Listar(form);
    // The heading, the three lines of A in one row of 10 with their
    // batches, an empty row, B (no order: no heading). (The engine prints
    // an empty amount as 0.)
    EXPECT_EQ(lineas, (QStringList{"ALBARAN A", "5 copias 2 total 25,41 null", "1 Su Pedido: PO-77 del 03/02/2026 0",
                                   "2 A Pieza A 10 L1: 7 20", "L2: 3", "3 0", "4 B Pieza B 1 1"}))
        << Lista(lineas);
    // Ungrouped, every line is its own row.
    form->AgruparArticulosConDistintoLote->setChecked(false);
    const QStringList sueltas = Listar(form);
    EXPECT_TRUE(sueltas.contains("4 A Pieza A 2 L1 4")) << Lista(sueltas);
}

TEST_F(TfFACTLALBTest, TheCustomsVariantTakesTheCustomersTheGroupsOrTheFirstCustomsTemplate)
{
    // Three customs templates with different titles, so that the title printed shows which rule
    // chose the template. ADU1 is the one expected when no customer names any.
    Plantilla(QStringLiteral("ADU1"), QStringLiteral("Albaran Aduana"), QStringLiteral("ADUANA 1"));
    Plantilla(QStringLiteral("ADU2"), QStringLiteral("Albaran Aduana"), QStringLiteral("ADUANA 2"));
    Plantilla(QStringLiteral("ADU3"), QStringLiteral("Albaran Aduana"), QStringLiteral("ADUANA 3"));
    Cliente(9, QStringLiteral("Normal"));
    Cliente(10, QStringLiteral("Normal"));
    // Customer 7 names its own; 8 belongs to the group of 9, which names
    // one (and whose long name is cut to its column); 10 has none.
    Sql("UPDATE CLIENTE SET Instrucciones = 'FormatoImpresoAduana=ADU2' WHERE Codigo = 7");
    Sql("UPDATE CLIENTE SET Instrucciones = 'FormatoImpresoAduana=ADU3', RazonSocial = ? WHERE Codigo = 9",
        {QString(100, u'R')});
    Sql("INSERT INTO CENTRAL (Codigo, Descripcion, CodigoClientePrincipal) VALUES (1, 'Grupo', 9)");
    Sql("INSERT INTO LCENTRAL (Codigo, CodigoCliente) VALUES (1, 8)");
    // With notes 1 and 2 of the fixture there is now one note for each rule: customer 7 by its own
    // instructions, 8 through its group, 10 by the fallback. In note order the titles must read 2,
    // 3, 1.
    Nota(3, 10, F(2026, 6, 3));
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    // Set on the open form, before the run, to turn the same listing into its customs variant.
    form->ListadoAduana = true;
    QStringList titulos;
    QString grupo;
    for (const QString& l : Listar(form)) {
        if (l.startsWith(QLatin1String("ADUANA")))
            titulos << l;
        // The group's name is printed on a line of its own, and only for note 2. The 100 letters
        // stored for customer 9 must come out as 40.
        if (l.startsWith(QLatin1String("RRR")))
            grupo = l;
    }
    EXPECT_EQ(titulos, (QStringList{"ADUANA 2", "ADUANA 3", "ADUANA 1"}));
    EXPECT_EQ(grupo, QString(40, u'R'));
}

TEST_F(TfFACTLALBTest, ANotesTransportDocumentGivesItsAddress)
{
    // The address is reached in two steps: LDECA links note 1 to transport document 4, and
    // VARUZUZO holds the address for key 4 under the name pdfURL. Note 2 has no such link and
    // prints null.
    Sql("INSERT INTO LDECA (NumeroDocumento, TipoDocumentoAux, NumeroDocumentoAux) VALUES (4, 'Albaran', 1)");
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('VURA', '4', 'pdfURL', "
        "'https://vura.test/4')");
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->MemoAlbaranes->setPlainText("1\n2");
    const QStringList lineas = Listar(form);
    // Each note prints three lines: title, header and its only article line. The headers are
    // therefore at 1 and 4, and this check keeps at(4) inside the list.
    ASSERT_GE(lineas.size(), 5) << Lista(lineas);
    EXPECT_TRUE(lineas.at(1).endsWith("https://vura.test/4")) << Lista(lineas);
    EXPECT_TRUE(lineas.at(4).endsWith("null")) << Lista(lineas);
}

// Every column of the two tables for a selection of several notes: lines
// of one article merged with their batches (location and expiry of a
// batch), order headings and pending quantities, the components of a work
// order, an eco line, a purchasing group, a responsibility record, a
// transport document, an invoiced note that takes its invoice's totals and
// an unvalued note. What the run reads at once for the selection gives
// the rows a note read by itself gave.
QStringList FilasTabla(TZRBTable& Tabla)
{
    // Each record becomes one string of name=value pairs joined by semicolons, in column order.
    // The table is refreshed first, so the rows just written by the run are the ones read.
    QStringList r;
    Tabla.Refresh();
    for (Tabla.First(); !Tabla.Eof(); Tabla.Next()) {
        QStringList valores;
        for (const fw::dataset::TField* f : Tabla.Fields()) {
            // Null columns are left out, so an expected row also states which columns stay null: a
            // column missing from it must have no value. A zero is not null and appears, as in
            // DtoPPago=0.
            if (f->IsNull())
                continue;
            QString v;
            switch (f->DataType()) {
            case fw::db::TColumnKind::DateTime:
                v = f->AsDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
                break;
            case fw::db::TColumnKind::Float:
            case fw::db::TColumnKind::Decimal:
                // Twelve significant digits are enough for the amounts used here and drop binary
                // rounding noise, so 4.2 is written as 4.2.
                v = QString::number(static_cast<double>(f->AsFloat()), 'g', 12);
                break;
            case fw::db::TColumnKind::Integer:
            case fw::db::TColumnKind::SmallInt:
            case fw::db::TColumnKind::BigInt:
                v = QString::number(f->AsInteger());
                break;
            default:
                // Line breaks inside a text become bars, which keeps one record on one line. "L1:
                // 7|L2: 3|" is a batch column of two lines.
                v = f->AsString().replace(QStringLiteral("\r\n"), QStringLiteral("|"));
            }
            valores << f->FieldName() + u'=' + v;
        }
        r << valores.join(u';');
    }
    return r;
}

// Fills the two tables without printing them, so every column can be compared, including those the
// test template does not show. The data puts one special case on each note: 1 is plain, 2
// unvalued, 5 has order, batches, components and eco line, 6 has group, invoice and responsibility
// record.
TEST_F(TfFACTLALBTest, ASelectionOfSeveralNotesWritesEveryColumnOfItsRows)
{
    Sql("UPDATE PARAFACT SET LineasAlternativas = 'SuPedido+FechaPedido', TieneImpuestoEcologico = 'SI'");
    Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, SuPedido) VALUES (77, ?, 7, 'PO-77')",
        {F(2026, 2, 3)});
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad) VALUES (77, 1, 'A', 30)");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad) VALUES (77, 2, 'A', 4)");
    // Customer 7 details the routes of its lines.
    Sql("UPDATE CLIENTE SET Instrucciones = 'DetallarRutaEnAlbaran=SI\r\nCodigoAduana=ES7' WHERE Codigo = 7");
    Nota(5, 7, F(2026, 6, 5));
    Linea(5, 1, QStringLiteral("A"), 5, 2, QStringLiteral("L1"), 77);
    Linea(5, 2, QStringLiteral("A"), 3, 2, QStringLiteral("L2"), 77);
    Linea(5, 3, QStringLiteral("A"), 2, 2, QStringLiteral("L1"), 77);
    Linea(5, 4, QStringLiteral("B"), 1, 1);
    // The eco line, with number 9000 in the note. Its 0.5 goes into TotalImpuestoEco and the
    // taxable base but not into the subtotal, which stays at 21.
    Linea(5, 9000, QStringLiteral("B"), 1, 0.5);
    Sql("UPDATE LALBARAN SET LineaRegistro = 1 WHERE NumeroAlbaran = 5 AND Linea IN (1, 3)");
    Sql("UPDATE LALBARAN SET LineaRegistro = 2 WHERE NumeroAlbaran = 5 AND Linea = 2");
    // The text names work order 700, whose two UDADCOM records then follow this line as rows of
    // their own: 2 of A and 0.5 of B, with article, description and quantity but no price.
    Sql("UPDATE LALBARAN SET DescripcionAmpliada = 'OT: 700' WHERE NumeroAlbaran = 5 AND Linea = 4");
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad) VALUES (700, 1, 'A', 2)");
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad) VALUES (700, 2, 'B', 0.5)");
    // A stock movement gives batch L1 its expiry date, which the merged row shows as
    // FechaCaducidad. The quantity 7 equals the 5 + 2 of L1 in note 5. L2 has no movement here.
    TMov m;
    m.Numero = 1;
    m.Articulo = QStringLiteral("A");
    m.Fecha = F(2026, 5, 1);
    m.Lote = QStringLiteral("L1");
    m.Ubicacion = QStringLiteral("U1");
    m.Cantidad = m.StockArticulo = m.StockLote = m.StockUbicacion = 7;
    m.Caducidad = F(2027, 1, 31);
    Mov(m);
    Sql("INSERT INTO LDECA (NumeroDocumento, TipoDocumentoAux, NumeroDocumentoAux) VALUES (4, 'Albaran', 5)");
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('VURA', '4', 'pdfURL', "
        "'https://vura.test/4')");
    // Note 6: a customer of the group of 9, invoiced whole in invoice 55
    // (whose stored totals it takes), with a responsibility record.
    Cliente(9, QStringLiteral("Normal"));
    Cliente(10, QStringLiteral("Normal"));
    // Customer 10 names no customs code of its own, so the header of note 6 is expected to show
    // ES9, from the main customer of its group.
    Sql("UPDATE CLIENTE SET Instrucciones = 'CodigoAduana=ES9', RazonSocial = 'Grupo Nueve' WHERE Codigo = 9");
    Sql("INSERT INTO CENTRAL (Codigo, Descripcion, CodigoClientePrincipal) VALUES (1, 'Grupo', 9)");
    Sql("INSERT INTO LCENTRAL (Codigo, CodigoCliente) VALUES (1, 10)");
    // The reference belongs to the note and its lines have no order, so the heading reads "Su
    // Pedido: REF-6" without a date, unlike that of order 77.
    Nota(6, 10, F(2026, 6, 6), QStringLiteral("REF-6"));
    Linea(6, 1, QStringLiteral("A"), 2, 3, QString(), 0, 55);
    Linea(6, 2, QStringLiteral("B"), 1, 4, QString(), 0, 55);
    // The lines of note 6 add up to 2 x 3 + 1 x 4 = 10, but the invoice stores 11 and 13.31. The
    // difference is what shows the source: a header recalculated from the lines would give 10 and
    // 12.1.
    Sql("INSERT INTO FACTURA (NumeroFactura, Fecha, CodigoCliente, ImporteBruto, TotalFactura, BaseImponible1, "
        "PorcentajeIVA1, ImporteIVA1, Cambio) VALUES (55, ?, 10, 11, 13.31, 11, 21, 2.31, 1)",
        {F(2026, 6, 7)});
    Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (3, 'Ana')");
    // The record is found by table name and by a key made of the note number followed by a bar.
    Sql("INSERT INTO RESPDOC (NombreTabla, ClaveTabla, RealizadoPor, FechaRealizacion) VALUES ('ALBARAN', '6|', 3, "
        "?)",
        {F(2026, 6, 6)});

    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    // Typed in descending order, while the rows below are expected in ascending order of note
    // number.
    form->MemoAlbaranes->setPlainText("6\n5\n2\n1");
    TfVAZEROVE impresion;
    // Both tables must exist before GenerarDocumento, which writes into them. Here the test
    // creates them from the form's own definitions, as no printing run does it.
    ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(impresion.Temporal, form->DefinicionCabecera()));
    ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(impresion.LTemporal, form->DefinicionLineas()));
    form->GenerarDocumento(impresion);
    const QStringList cabeceras = FilasTabla(*impresion.Temporal);
    const QStringList lineas = FilasTabla(*impresion.LTemporal);
    // Expected headers, one for each note. Note 2 has no amount columns at all, because unvalued
    // leaves them null, not zero. In note 5 the base is 21 + 0.5 = 21.5; 21% of it is 4.515,
    // rounded to 4.52, and the total is 26.02. Note 6 shows the invoice's 11, 2.31 and 13.31.
    const QStringList esperadas{
        QStringLiteral("NumeroAlbaran=1;NumeroCopias=2;FechaAlbaran=2026-06-01 00:00;CodigoCliente=7;Nombre=Cliente 7"
                       ";Membrete=Cliente 7|| | ;CodigoAgente=0;CodigoFPago=0;CodigoMoneda=1;DescripcionMoneda=Euro;Cambio=1"
                       ";CodigoTransporte=0;CodigoReexpedidor=0;NumeroBultos=0;PesoNeto=0;PesoBruto=0;Volumen=0;DtoPPago=0"
                       ";ImporteDtoPPago=0;RgoFinanciacion=0;ImporteRgoFinanciacion=0;DtoComercial=0;ImporteDtoComercial=0"
                       ";DtoEspecial=0;ImporteDtoEspecial=0;ImporteEmbalaje=0;ImportePortes=0;ImporteAnticipo=0;Subtotal=20"
                       ";BaseImponible=20;Impuestos=4.2;TotalAlbaran=24.2;Seguros=0;Fletes=0;ImporteBruto=20"
                       ";BaseImponible1=20;BaseImponible2=0;BaseImponible3=0;PorcentajeIVA1=21%;ImporteIVA1=4.2"
                       ";ImporteIVA2=0;ImporteIVA3=0;ImporteRgo1=0;ImporteRgo2=0;ImporteRgo3=0;PrimerNumeroRegistro=0"
                       ";TotalImpuestoEco=0;CodigoResponsableCuenta=0;CodigoAduana=ES7;PorcentajeRetencionIRPF=0"
                       ";UrlVuRA=null"),
        QStringLiteral("NumeroAlbaran=2;NumeroCopias=3;FechaAlbaran=2026-06-02 00:00;CodigoCliente=8;Nombre=Cliente 8"
                       ";Membrete=Cliente 8|| | ;CodigoAgente=0;CodigoFPago=0;CodigoMoneda=1;DescripcionMoneda=Euro;Cambio=1"
                       ";CodigoTransporte=0;CodigoReexpedidor=0;NumeroBultos=0;PesoNeto=0;PesoBruto=0;Volumen=0"
                       ";PrimerNumeroRegistro=0;TotalImpuestoEco=0;CodigoResponsableCuenta=0;UrlVuRA=null"),
        QStringLiteral("NumeroAlbaran=5;NumeroCopias=2;FechaAlbaran=2026-06-05 00:00;CodigoCliente=7;Nombre=Cliente 7"
                       ";Membrete=Cliente 7|| | ;CodigoAgente=0;CodigoFPago=0;CodigoMoneda=1;DescripcionMoneda=Euro;Cambio=1"
                       ";CodigoTransporte=0;CodigoReexpedidor=0;NumeroBultos=0;PesoNeto=0;PesoBruto=0;Volumen=0;DtoPPago=0"
                       ";ImporteDtoPPago=0;RgoFinanciacion=0;ImporteRgoFinanciacion=0;DtoComercial=0;ImporteDtoComercial=0"
                       ";DtoEspecial=0;ImporteDtoEspecial=0;ImporteEmbalaje=0;ImportePortes=0;ImporteAnticipo=0;Subtotal=21"
                       ";BaseImponible=21.5;Impuestos=4.52;TotalAlbaran=26.02;Seguros=0;Fletes=0;ImporteBruto=21"
                       ";BaseImponible1=21.5;BaseImponible2=0;BaseImponible3=0;PorcentajeIVA1=21%;ImporteIVA1=4.52"
                       ";ImporteIVA2=0;ImporteIVA3=0;ImporteRgo1=0;ImporteRgo2=0;ImporteRgo3=0;PrimerNumeroRegistro=77"
                       ";TotalImpuestoEco=0.5;CodigoResponsableCuenta=0;CodigoAduana=ES7;PorcentajeRetencionIRPF=0"
                       ";UrlVuRA=https://vura.test/4"),
        QStringLiteral("NumeroAlbaran=6;NumeroCopias=0;FechaAlbaran=2026-06-06 00:00;CodigoCliente=10;Nombre=Cliente 10"
                       ";Membrete=Cliente 10|| | ;CodigoAgente=0;CodigoFPago=0;CodigoMoneda=1;DescripcionMoneda=Euro"
                       ";Cambio=1;CodigoTransporte=0;CodigoReexpedidor=0;SuPedido=REF-6;NumeroBultos=0;PesoNeto=0"
                       ";PesoBruto=0;Volumen=0;DtoPPago=0;ImporteDtoPPago=0;RgoFinanciacion=0;ImporteRgoFinanciacion=0"
                       ";DtoComercial=0;ImporteDtoComercial=0;DtoEspecial=0;ImporteDtoEspecial=0;ImporteEmbalaje=0"
                       ";ImportePortes=0;ImporteAnticipo=0;Subtotal=11;BaseImponible=11;Impuestos=2.31;TotalAlbaran=13.31"
                       ";Seguros=0;Fletes=0;ImporteBruto=11;BaseImponible1=11;BaseImponible2=0;BaseImponible3=0"
                       ";PorcentajeIVA1=21%;ImporteIVA1=2.31;ImporteIVA2=0;ImporteIVA3=0;ImporteRgo1=0;ImporteRgo2=0"
                       ";ImporteRgo3=0;PrimerNumeroRegistro=0;RealizadoPor=3;NombreRealizadoPor=Ana"
                       ";FechaRealizacion=2026-06-06 00:00;AprobadoPor=0"
                       ";TotalImpuestoEco=0;CodigoResponsableCuenta=0;CodigoAduana=ES9;CodigoClienteCCompra=9"
                       ";NombreCCompra=Cliente 9;RazonSocialCCompra=Grupo Nueve;MembreteCCompra=Cliente 9|Grupo Nueve| | "
                       ";PorcentajeRetencionIRPF=0;UrlVuRA=null"),
    };
    const QStringList esperadasLineas{
        QStringLiteral("NumeroAlbaran=1;Linea=1;LineaMemo=0;CodigoArticulo=A;DescripcionOriginal=Pieza A"
                       ";Descripcion=Pieza A|;Cantidad=10;Cantidad2=0;Precio=2;Dto1=0;Dto2=0;Dto3=0;Importe=20;PrecioNeto=2"
                       ";LineaAlbaran=1;CodigoAlternativo2=A;NumeroRegistro=0;LineaRegistro=0;NumeroMovimiento=0"
                       ";NumeroBultos=0;CodigoCliente=7;CambioLinea=1"),
        QStringLiteral("NumeroAlbaran=2;Linea=1;LineaMemo=0;CodigoArticulo=B;DescripcionOriginal=Pieza B"
                       ";Descripcion=Pieza B|;Cantidad=4;Cantidad2=0;LineaAlbaran=1;CodigoAlternativo2=B;NumeroRegistro=0"
                       ";LineaRegistro=0;NumeroMovimiento=0;NumeroBultos=0;CodigoCliente=8;CambioLinea=1"),
        QStringLiteral("NumeroAlbaran=5;Linea=1;LineaMemo=0;Descripcion=Su Pedido: PO-77 del 03/02/2026"),
        QStringLiteral("NumeroAlbaran=5;Linea=2;LineaMemo=0;CodigoArticulo=A;DescripcionOriginal=Pieza A"
                       ";Descripcion=Pieza A|;NumeroLote=L1: 7|L2: 3|;Cantidad=10;Cantidad2=0;CantidadPdteEnviar=0;Precio=2"
                       ";Dto1=0;Dto2=0;Dto3=0;Importe=20;PrecioNeto=2;LineaAlbaran=1;SuPedido=PO-77;CodigoAlternativo2=A"
                       ";NumeroRegistro=77;LineaRegistro=1;NumeroMovimiento=0;NumeroBultos=0;CodigoCliente=7;CambioLinea=1"
                       ";NumeroRegistroWeb=0;FechaCaducidad=2027-01-31 00:00"),
        QStringLiteral("NumeroAlbaran=5;Linea=3;LineaMemo=0"),
        QStringLiteral("NumeroAlbaran=5;Linea=4;LineaMemo=0;CodigoArticulo=B;DescripcionOriginal=Pieza B"
                       ";Descripcion=Pieza B|OT: 700;DescripcionAmpliada=OT: 700;Cantidad=1;Cantidad2=0;Precio=1;Dto1=0"
                       ";Dto2=0;Dto3=0;Importe=1;PrecioNeto=1;LineaAlbaran=4;CodigoAlternativo2=B;NumeroRegistro=0"
                       ";LineaRegistro=0;NumeroMovimiento=0;NumeroBultos=0;CodigoCliente=7;CambioLinea=1"),
        QStringLiteral("NumeroAlbaran=5;Linea=5;LineaMemo=0;CodigoArticulo=A;Descripcion=Artículo A;Cantidad=2"),
        QStringLiteral("NumeroAlbaran=5;Linea=6;LineaMemo=0;CodigoArticulo=B;Descripcion=Artículo B;Cantidad=0.5"),
        QStringLiteral("NumeroAlbaran=5;Linea=7;LineaMemo=0;CodigoArticulo=B;DescripcionOriginal=Pieza B"
                       ";Descripcion=Pieza B|;Cantidad=1;Cantidad2=0;Precio=0.5;Dto1=0;Dto2=0;Dto3=0;Importe=0.5"
                       ";PrecioNeto=0.5;LineaAlbaran=9000;CodigoAlternativo2=B;NumeroRegistro=0;LineaRegistro=0"
                       ";NumeroMovimiento=0;NumeroBultos=0;CodigoCliente=7;CambioLinea=1"),
        QStringLiteral("NumeroAlbaran=6;Linea=1;LineaMemo=0;Descripcion=Su Pedido: REF-6"),
        QStringLiteral("NumeroAlbaran=6;Linea=2;LineaMemo=0;CodigoArticulo=A;DescripcionOriginal=Pieza A"
                       ";Descripcion=Pieza A|;Cantidad=2;Cantidad2=0;Precio=3;Dto1=0;Dto2=0;Dto3=0;Importe=6;PrecioNeto=3"
                       ";LineaAlbaran=1;CodigoAlternativo2=A;NumeroRegistro=0;LineaRegistro=0;NumeroMovimiento=0"
                       ";NumeroBultos=0;CodigoCliente=10;CambioLinea=1"),
        QStringLiteral("NumeroAlbaran=6;Linea=3;LineaMemo=0;CodigoArticulo=B;DescripcionOriginal=Pieza B"
                       ";Descripcion=Pieza B|;Cantidad=1;Cantidad2=0;Precio=4;Dto1=0;Dto2=0;Dto3=0;Importe=4;PrecioNeto=4"
                       ";LineaAlbaran=2;CodigoAlternativo2=B;NumeroRegistro=0;LineaRegistro=0;NumeroMovimiento=0"
                       ";NumeroBultos=0;CodigoCliente=10;CambioLinea=1"),
    };
    EXPECT_EQ(cabeceras, esperadas) << Lista(cabeceras);
    EXPECT_EQ(lineas, esperadasLineas) << Lista(lineas);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

// The columns of the two tables are the templates' contract: the tables
// the listings create are those the frozen definition files describe.
TEST_F(TfFACTLALBTest, TheTablesCreatedAreThoseOfTheFrozenDefinitions)
{
    auto* albaranes = AbrirListado();
    auto* empaque = Abrir<TfFACTLPAQ>("TfFACTLPAQ", "fFACTLPAQ");
    ASSERT_TRUE(albaranes && empaque);
    // The column counts are written out here as well, so a column added to or removed from both
    // the form and its file still fails until the number is changed too.
    const struct {
        const char* Archivo;
        QString Definicion;
        int Columnas;
    } casos[] = {
        {"ALBARAN_CABECERA.TXT", albaranes->DefinicionCabecera(), 99},
        {"ALBARAN_LINEAS.TXT", albaranes->DefinicionLineas(), 35},
        {"EMPAQUE_CABECERA.TXT", empaque->DefinicionCabecera(), 77},
        {"EMPAQUE_LINEAS.TXT", empaque->DefinicionLineas(), 43},
    };
    // Accepted column kinds for each type name in a definition. Several are allowed where the
    // created table may report another kind of the same family: any integer width for ftInteger
    // and ftSmallint, and plain text for ftMemo.
    const QHash<QString, QList<fw::db::TColumnKind>> clases = {
        {"ftString", {fw::db::TColumnKind::Text}},
        {"ftMemo", {fw::db::TColumnKind::Memo, fw::db::TColumnKind::Text}},
        {"ftInteger", {fw::db::TColumnKind::Integer, fw::db::TColumnKind::SmallInt, fw::db::TColumnKind::BigInt}},
        {"ftSmallint", {fw::db::TColumnKind::Integer, fw::db::TColumnKind::SmallInt, fw::db::TColumnKind::BigInt}},
        {"ftFloat", {fw::db::TColumnKind::Decimal, fw::db::TColumnKind::Float}},
        {"ftDateTime", {fw::db::TColumnKind::DateTime}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Archivo);
        QFile f(fwtest::RutaFuente(QStringLiteral("schema/LISTADOS/")) + QLatin1String(caso.Archivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString archivo = QString::fromUtf8(f.readAll());
        // The form's text separates its lines with CR LF, while the file, opened in text mode, is
        // read with LF alone. After this change the two must agree character by character.
        EXPECT_EQ(QString(caso.Definicion).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), archivo);
        TfVAZEROVE impresion;
        ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(impresion.Temporal, caso.Definicion));
        // Column lines start with /C/. Splitting at the slashes gives an empty first part because
        // of the leading one, so the name is part 3, the type part 4 and the size part 5.
        QStringList lineas = archivo.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression("^/C/"));
        // Both counts are fatal checks, since the loop below indexes the lines of the file and the
        // fields of the table with the same i.
        ASSERT_EQ(lineas.size(), caso.Columnas);
        ASSERT_EQ(impresion.Temporal->FieldCount(), caso.Columnas);
        for (int i = 0; i < caso.Columnas; ++i) {
            const QStringList partes = lineas.at(i).split(u'/');
            const fw::dataset::TField* campo = impresion.Temporal->Fields().at(i);
            EXPECT_EQ(campo->FieldName(), partes.at(3));
            EXPECT_TRUE(clases.value(partes.at(4)).contains(campo->DataType())) << partes.at(3).toStdString();
            // The size is compared for ftString columns only; the other types are checked by name
            // and kind.
            if (partes.at(4) == QLatin1String("ftString")) {
                EXPECT_EQ(campo->Size(), partes.at(5).toInt()) << partes.at(3).toStdString();
            }
        }
        // Closed before it is dropped, so that a case does not leave its table behind for the next
        // one.
        impresion.Temporal->Close();
        impresion.Temporal->DeleteTable();
    }
}

// The demo templates as the demo script writes them: code and the text of
// its instructions (the script's quoted texts and line breaks).
QHash<QString, QString> PlantillasDemo()
{
    QFile f(fwtest::RutaFuente(QStringLiteral("scripts/demo/30_albaranes.sql")));
    QHash<QString, QString> r;
    // A script that cannot be opened gives an empty result, which the caller's check for 4
    // templates turns into a failure.
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QString texto = QString::fromUtf8(f.readAll());
    // Matches one row of values: the code is captured first, fixed fields follow, and the second
    // capture is the whole expression for the instructions, a run of quoted texts, || signs, line
    // breaks and blanks.
    const QRegularExpression tupla(QStringLiteral("\\('(\\w+)', '[^']*', '[^']*', '\\w*', '\\w*', '', '\\w*', '',"
                                                  "((?:\\s|'[^']*'|\\|\\||char\\(13, 10\\))+)\\)"));
    const QRegularExpression pieza(QStringLiteral("'([^']*)'|char\\(13, 10\\)"));
    for (auto m = tupla.globalMatch(texto); m.hasNext();) {
        const auto t = m.next();
        QString instrucciones;
        // Walks that expression piece by piece and ignores the || signs and blanks between pieces.
        // 'a' || char(13, 10) || 'b' gives a, CR LF, b.
        for (auto p = pieza.globalMatch(t.captured(2)); p.hasNext();) {
            const auto q = p.next();
            // Null and empty differ here. A line break leaves the capture null; an empty quoted
            // text leaves it empty but not null, and so adds nothing instead of a line break.
            instrucciones += q.captured(1).isNull() ? QStringLiteral("\r\n") : q.captured(1);
        }
        r.insert(t.captured(1), instrucciones);
    }
    return r;
}

TEST_F(TfFACTLALBTest, ADemoNotePrintsOnTheDemoTemplate)
{
    const QHash<QString, QString> demo = PlantillasDemo();
    ASSERT_EQ(demo.size(), 4);
    // The fixture's templates go, so that the demo one is the only template the form can choose.
    Sql("DELETE FROM IMPRESO");
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES ('ALBARAN', "
        "'Albarán', 'Albaran', 'Grafico', 'A4', ?)",
        {demo.value(QStringLiteral("ALBARAN"))});
    // A second line of 3 x 1.5 = 4.5 brings note 1 to 24.5 before tax. With 21% that is 29.645,
    // printed as 29,65.
    Linea(1, 2, QStringLiteral("B"), 3, 1.5);
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->MemoAlbaranes->setPlainText("1");
    const QStringList lineas = Listar(form);
    const QString todo = lineas.join(u'\n');
    // Only these texts are looked for, anywhere in the page, so the rest of the demo layout may
    // change without breaking the test. fromUtf8 is needed for the º in the title.
    for (const char* texto : {"ALBARAN Nº 1", "Cliente 7", "A Pieza A 10 2 20", "B Pieza B 3 1,5 4,5", "TOTAL 29,65"})
        EXPECT_TRUE(todo.contains(QString::fromUtf8(texto))) << texto << "\n" << todo.toStdString();
}

} // namespace tfFACTLALBTest
