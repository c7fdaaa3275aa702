// The invoice listing opened as the user opens it: its defaults and a
// caller's presets, the checks before a run, the invoices it selects (the
// list, the ranges, the emission boxes), the header rows (due dates and
// the rest of a long list, valuation by percentage, rates, the TicketBAI
// identifier), the line rows (note headings and separators, eco-tax rows,
// works rows, batches merged at valued prices), the tables as their frozen
// definitions say, the company's own invoice template printing every
// due-date place, and an invoice made from a note printed on the demo
// template into a PDF that qpdf finds sound, pdftotext reads and whose VRQ
// code zbarimg reads back.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/fixtures/LineasPdf.h"
#include "tests/sales/FacturacionAutomaticaFixture.h"
#include "tests/sales/PlantillasDemoFacturas.h"
#include "tests/sales/VentanaEnPantalla.h"

#include "app/RegistroPrograma.h"
#include "data/ContextoDatos.h"
#include "data/ImpresosIniciales.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TfFACTLFAC.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace tfFACTLFACTest {

// Header: title, number, copies, template, total; lines: row, article,
// text, quantity, amount.
const QString kPlantillaFactura = QStringLiteral(
    "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;%1\r\n"
    "Camp=10;10;0;NumeroFactura\r\nText=40;10;0;copias\r\nCamp=55;10;0;NumeroCopias\r\nCamp=70;10;0;CodigoImpreso\r\n"
    "Text=100;10;0;total\r\nCamp=115;10;0;TotalFactura\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\n"
    "Camp=20;0;0;CodigoArticulo\r\nCamp=40;0;70;Descripcion;2\r\nCamp=115;0;0;Cantidad\r\nCamp=175;0;0;Importe\r\n");

// A row of a temporary table: numbers as doubles, the rest as text.
using TFila = QHash<QString, QVariant>;

// The helpers split the work in two: Generar runs the listing into two temporary tables and reads
// their rows back, while Listar presses the real button and reads the text of the PDF it leaves.
// Factura, Cobro, NotaDeFactura and LineaDeFactura write their records straight to the database,
// so a test can state amounts that the invoicing itself would not give.
class TfFACTLFACTest : public ProgramasEnAreaTest<FacturacionAutomaticaTest> {
protected:
    void SetUp() override
    {
        FacturacionAutomaticaTest::SetUp();
        // A skip raised inside the base SetUp only leaves that function, so it has to be asked for
        // here before the steps that need the database and the screen area.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A failed ASSERT inside a helper returns from that helper alone; the wrapper is what
        // makes it end SetUp too.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // The filters are shared by the whole program, so presets left by an earlier test would
        // otherwise show up in the first window opened here.
        TfFACTLFAC::InicializarFiltros();
        // The tests count on these two templates and no others: the template box must hold exactly
        // two entries, with FAC1 chosen when nobody asks for another.
        Sql("DELETE FROM IMPRESO");
        Plantilla(QStringLiteral("FAC1"), QStringLiteral("Factura"), QStringLiteral("FACTURA A"));
        Plantilla(QStringLiteral("FAC2"), QStringLiteral("Factura E-Mail"), QStringLiteral("FACTURA B"));
        // The three customers differ in their emission instructions: 41 is chosen through the GNE
        // box, 42 through either the normal or the e-mail box, and 43, with no instruction, counts
        // as normal.
        Sql("INSERT INTO CLIENTE (Codigo, Nombre, Instrucciones) VALUES (41, 'GNE', 'TipoEmisionFactura=E-Mail GNE'), "
            "(42, 'Ambos', 'TipoEmisionFactura=Papel+E-Mail'), (43, 'Normal', '')");
        // Payment method 3 is the one whose invoices show their due dates; the tests about bills
        // pass it to Factura in place of the default 1.
        Sql("INSERT INTO FPAGO (Codigo, Descripcion, NumeroEfectos, VencimientosFactura) VALUES (3, 'Giros', 1, 'SI')");
    }
    // gtest calls TearDown even when SetUp failed or was skipped. The windows are closed first,
    // then the shared printing flag and filters go back to their resting values, and the base
    // class comes last.
    void TearDown() override
    {
        CerrarArea({"TfFACTLFAC"});
        ImpresionDirecta() = false;
        TfFACTLFAC::InicializarFiltros();
        FacturacionAutomaticaTest::TearDown();
    }
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Titulo)
    {
        // The code doubles as the description, and the title replaces the %1 of the common
        // template text, so two templates differ in print by their heading alone.
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, Codigo, Tipo, "Grafico", "A4", "", "Ninguno", "", kPlantillaFactura.arg(Titulo)});
    }
    // An invoice as the invoicing leaves it (21 % on the base).
    void Factura(int Numero, int Cliente, double Base, int FPago = 1, double Anticipo = 0, double Irpf = 0)
    {
        // A base of 100 gives 21 of VAT and a total of 121. The advance and the withholding are
        // stored beside the total without lowering it, and the withholding rate is a fixed 15
        // whenever there is an amount, not worked out from it. The second VAT rate is written as 0
        // so that its column can be seen to print empty. The date, 10 June 2026, lies inside the
        // range AbrirListado sets.
        Sql("INSERT INTO FACTURA (NumeroFactura, EmpresaContable, Fecha, CodigoCliente, Nombre, CodigoMoneda, Cambio, "
            "CodigoFPago, ImporteBruto, BaseImponible1, PorcentajeIVA1, ImporteIVA1, PorcentajeIVA2, TotalFactura, "
            "ImporteAnticipo, ImporteRetencionIRPF, PorcentajeRetencionIRPF) VALUES (?, 0, ?, ?, ?, 1, 1, ?, ?, ?, "
            "21, ?, 0, ?, ?, ?, ?)",
            {Numero, F(2026, 6, 10), Cliente, QStringLiteral("Cliente %1").arg(Cliente), FPago, Base, Base,
             Base * 0.21, Base * 1.21, Anticipo, Irpf, Irpf == 0 ? 0.0 : 15.0});
    }
    void Cobro(int Factura, int Orden, double Importe)
    {
        // Bill 1 falls due on 2 July 2026, bill 2 on 3 July and so on, so the date alone tells
        // which bill landed in which place. The bank, 2, is looked for later in the header row.
        Sql("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, FechaVencimiento, Importe, CodigoBanco) VALUES "
            "(2026, ?, ?, ?, ?, 2)",
            {Factura, Orden, F(2026, 7, 1).addDays(Orden), Importe});
    }
    void NotaDeFactura(int Nota, int Factura, const QDateTime& Fecha)
    {
        // The note carries no invoice number of its own. The tie to the invoice is made line by
        // line in LineaDeFactura, so a note without such lines belongs to no invoice.
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio) VALUES (?, ?, 31, 1, 1)",
            {Nota, Fecha});
        Q_UNUSED(Factura);
    }
    void LineaDeFactura(int Nota, int Linea, int Factura, const QString& Articulo, double Cantidad, double Precio,
                        const QString& Lote = QString())
    {
        // NumeroFactura on the line is what joins the note to its invoice. The amount is quantity
        // by price, 2 at 5 being 10, and the customer is 31 even where the invoice is for another
        // one.
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "PorcentajeIVA, NumeroLote, NumeroFactura, CodigoCliente) VALUES (?, ?, ?, ?, ?, ?, ?, 21, ?, ?, 31)",
            {Nota, Linea, Articulo, QStringLiteral("Pieza ") + Articulo, Cantidad, Precio, Cantidad * Precio, Lote,
             Factura});
    }
    TfFACTLFAC* AbrirListado()
    {
        // The result is null when the window does not open, so callers must check it before use.
        // The dates are widened to all of 2026 to take in the invoices of Factura; the other
        // fields keep the defaults of the window.
        auto* form = Abrir<TfFACTLFAC>("TfFACTLFAC", "fFACTLFAC");
        if (form) {
            form->DesdeFecha->setText("01/01/2026");
            form->HastaFecha->setText("31/12/2026");
        }
        return form;
    }
    // The rows the run writes into the two tables.
    static QList<TFila> Filas(TZRBTable& Tabla)
    {
        QList<TFila> r;
        // The run leaves the cursor wherever its last write put it, so reading starts again from
        // the first row.
        Tabla.First();
        while (!Tabla.Eof()) {
            TFila f;
            for (const fw::dataset::TField* c : Tabla.Fields()) {
                // Engines may hold the same column as a decimal, a float or some size of integer;
                // turning them all into doubles lets the tests compare values without minding the
                // engine.
                const bool numero = c->DataType() == fw::db::TColumnKind::Float
                                    || c->DataType() == fw::db::TColumnKind::Decimal
                                    || c->DataType() == fw::db::TColumnKind::Integer
                                    || c->DataType() == fw::db::TColumnKind::SmallInt
                                    || c->DataType() == fw::db::TColumnKind::BigInt;
                // A null becomes an invalid QVariant rather than 0 or an empty text, which is how
                // a test can tell a field nobody filled. Keys keep the engine's spelling, and
                // QHash looks them up with regard to case.
                f.insert(c->FieldName(), c->IsNull() ? QVariant()
                                         : numero    ? QVariant(double(c->AsFloat()))
                                                     : QVariant(c->AsString()));
            }
            r << f;
            Tabla.Next();
        }
        return r;
    }
    // The rows come back through parameters because gtest's ASSERT macros need a function that
    // returns void. Both lists are replaced on each successful run, so a test may pass the same
    // pair again after changing an option of the form.
    void Generar(TfFACTLFAC* Form, QList<TFila>& Cabeceras, QList<TFila>& Lineas)
    {
        TfVAZEROVE impresion;
        // Both tables must exist before GenerarDocumento, which writes its rows into them. They
        // are built from the form's own definitions.
        ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(impresion.Temporal, Form->DefinicionCabecera()));
        ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(impresion.LTemporal, Form->DefinicionLineas()));
        Form->GenerarDocumento(impresion);
        // The rows are copied out before the tables are closed and deleted; afterwards nothing of
        // the run is left but these two lists.
        Cabeceras = Filas(*impresion.Temporal);
        Lineas = Filas(*impresion.LTemporal);
        for (TZRBTable* t : {impresion.Temporal, impresion.LTemporal}) {
            t->Close();
            t->DeleteTable();
        }
    }
    // The order of the rows is kept, so comparing with a list of numbers checks the sorting as
    // well as the choice of invoices.
    static QList<int> Numeros(const QList<TFila>& Cabeceras)
    {
        QList<int> r;
        for (const TFila& f : Cabeceras)
            r << f.value("NumeroFactura").toInt();
        return r;
    }
    QString Pdf() const { return carpetaPdf.filePath(QStringLiteral("facturas.pdf")); }
    // "&Listar" into the PDF file, without preview.
    QStringList Listar(TfFACTLFAC* Form)
    {
        // With the earlier PDF gone, a file found after the click can only come from this run. A
        // run stopped by a check therefore gives an empty list instead of the text of the listing
        // before it.
        QFile::remove(Pdf());
        // The printer name, a PDF: prefix and the path, sends the output to the file; with the
        // preview unticked as well, the click needs no one at the screen.
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        return QFile::exists(Pdf()) ? fwtest::LineasPdfComprobado(Pdf()) : QStringList();
    }

    // Each test has its own folder, which QTemporaryDir deletes with its contents when the fixture
    // is destroyed.
    QTemporaryDir carpetaPdf;
};

// The window is opened three times: with clean filters, with the presets of a caller, and again
// without touching the filters, which shows that the presets served for one opening.
TEST_F(TfFACTLFACTest, OpenedFromTheMenuItShowsItsDefaultsAndACallersPresetsOnce)
{
    auto* form = Abrir<TfFACTLFAC>("TfFACTLFAC", "fFACTLFAC");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Facturas");
    EXPECT_EQ(form->EditFormatoImpreso->count(), 2);
    EXPECT_EQ(form->PlantillaElegida(), "FAC1");
    EXPECT_EQ(form->HastaFactura->text(), "999999999");
    EXPECT_EQ(form->HastaAgente->text(), "9999");
    EXPECT_EQ(form->PorcentajeImportes->text(), "100");
    EXPECT_EQ(form->NumeroCopias->currentText(), "Por Cliente");
    EXPECT_EQ(form->MarcaAgua->currentText(), "Ninguna");
    EXPECT_TRUE(form->EmisionNormal->isChecked());
    EXPECT_FALSE(form->EmisionEMail->isChecked());
    EXPECT_TRUE(form->EnMonedaOriginal->isChecked());
    EXPECT_TRUE(form->OrdenarAlbaranesPorFecha->isChecked());
    EXPECT_TRUE(form->AgruparArticulosConDistintoLote->isEnabled());
    form->pbSalirClick();
    Procesar();

    // The note window's invoicing: one invoice, the mail template, a
    // watermark.
    TfFACTLFAC::InicializarFiltros();
    // This is a reference to the shared filters, not a copy, so the check after the opening sees
    // what the window did to them.
    TFiltrosListadoFacturas& p = FiltrosListadoFacturas();
    p.FiltroDesdeFactura = p.FiltroHastaFactura = 500001;
    p.FiltroDesdeCliente = p.FiltroHastaCliente = 31;
    p.FiltroCodigoImpreso = QStringLiteral("FAC2");
    p.OpcionesListado = QStringLiteral("MarcaAgua=DUPLICADO");
    form = Abrir<TfFACTLFAC>("TfFACTLFAC", "fFACTLFAC");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DesdeFactura->text(), "500001");
    EXPECT_EQ(form->HastaCliente->text(), "31");
    EXPECT_EQ(form->PlantillaElegida(), "FAC2");
    EXPECT_EQ(form->MarcaAgua->currentText(), "DUPLICADO");
    // Opening the window has already taken the invoice number out of the shared filters; the
    // fields on screen are what keeps it from here on.
    EXPECT_EQ(p.FiltroDesdeFactura, 0);
    form->pbSalirClick();
    Procesar();
    // Closed, it leaves the next opening its own defaults.
    EXPECT_TRUE(FiltrosListadoFacturas().FiltroCodigoImpreso.isEmpty());
    form = Abrir<TfFACTLFAC>("TfFACTLFAC", "fFACTLFAC");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DesdeFactura->text(), "0");
    EXPECT_EQ(form->MarcaAgua->currentText(), "Ninguna");
}

// On a 1366x768 screen the listing opens inside the area left to the
// programs with every one of its buttons, its boxes and its options in view.
TEST_F(TfFACTLFACTest, OnA1366x768ScreenEveryButtonIsInView)
{
    using namespace ventanaEnPantallaTest;
    // The area takes its new size before the window is opened, and the pending events are handled
    // in between, so the window is laid out for the small screen from the start.
    area->resize(kAnchoArea1366, kAltoArea1366);
    QCoreApplication::processEvents();
    auto* form = Abrir<TfFACTLFAC>("TfFACTLFAC", "fFACTLFAC");
    ASSERT_TRUE(form);
    QCoreApplication::processEvents();
    QList<QWidget*> controles = BotonesMostrados(form);
    // The buttons are gathered by looking through the form; these boxes, fields and options are
    // added by hand because the test wants them in view too.
    controles << form->pbListar << form->pbSalir << form->VisualizacionPrevia << form->EmisionNormal
              << form->OrdenarAlbaranesPorFecha << form->HastaFPago << form->MemoListaImpresion;
    EXPECT_EQ(NoCabe(form), QString());
    const QStringList fuera = NoVisibles(controles, *area);
    EXPECT_TRUE(fuera.isEmpty()) << fuera.join(QStringLiteral("\n")).toStdString();
}

TEST_F(TfFACTLFACTest, ChecksStopTheRunWithTheirWords)
{
    // This invoice would be selected with the untouched form, so an empty result in the cases
    // below comes from the check and not from a lack of invoices.
    Factura(12, 43, 100);
    // Each case spoils one thing in a freshly opened window and gives the exact messages expected.
    // The second one shows that the two GNE boxes do not count as an emission type when they are
    // ticked alone.
    const struct {
        const char* Caso;
        std::function<void(TfFACTLFAC*)> Preparar;
        QStringList Mensajes;
    } casos[] = {
        {"ningún tipo de emisión",
         [](TfFACTLFAC* f) { f->EmisionNormal->setChecked(false); },
         {"A:¡Debe especificar algún Tipo de Emisión!"}},
        {"sólo las plataformas",
         [](TfFACTLFAC* f) {
             f->EmisionNormal->setChecked(false);
             f->EmisionEMailGNE->setChecked(true);
             f->EmisionXMLGNE->setChecked(true);
         },
         {"A:¡Debe especificar algún Tipo de Emisión!"}},
        {"porcentaje",
         [](TfFACTLFAC* f) { f->PorcentajeImportes->setText("x"); },
         {"A:¡El valor de PorcentajeImportes es incorrecto! Repita por favor."}},
        {"agente",
         [](TfFACTLFAC* f) { f->HastaAgente->setText("9a"); },
         {"A:¡El valor de Hasta Agente es incorrecto! Repita por favor."}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        auto* form = AbrirListado();
        ASSERT_TRUE(form);
        caso.Preparar(form);
        // Messages from opening the window are dropped here, so the comparison holds only those of
        // the run.
        Limpiar();
        EXPECT_TRUE(Listar(form).isEmpty());
        EXPECT_EQ(Mostrados(), caso.Mensajes);
        form->pbSalirClick();
        Procesar();
    }
}

TEST_F(TfFACTLFACTest, TheListTheRangesAndTheEmissionBoxesChooseTheInvoicesInNumberOrder)
{
    // The numbers go in out of order, 14, 12, 13, 15, so a result in ascending order must come
    // from the listing's own sorting. Invoice 15 differs in its payment method, 2, which the limit
    // of 1 leaves out and 9999 lets in.
    Factura(14, 42, 10);
    Factura(12, 43, 10);
    Factura(13, 41, 10);
    Factura(15, 43, 10, 2);
    // With the normal box and payment methods up to 1, 12 and 14 qualify; 13 waits for the GNE box
    // and 15 for the wider limit. With the e-mail box alone only 14 remains. Customer 42 answers
    // to both boxes, and the last case makes sure that its invoice still gives one row.
    const struct {
        const char* Caso;
        const char* Memo;
        bool Normal, EMail, GNE;
        const char* HastaFPago;
        QList<int> Facturas;
    } casos[] = {
        // Lines that are not whole numbers are no invoices; the ranges do
        // not count then.
        {"lista", "12\nabc\n12) OR (1 = 1", true, false, false, "1", {12}},
        {"rangos", "", true, false, false, "1", {12, 14}},
        {"forma de pago", "", true, false, false, "9999", {12, 14, 15}},
        {"correo", "", false, true, false, "1", {14}},
        {"con GNE", "", true, false, true, "1", {12, 13, 14}},
        {"ambas casillas, una vez", "14", true, true, false, "1", {14}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        auto* form = AbrirListado();
        ASSERT_TRUE(form);
        form->MemoListaImpresion->setPlainText(QLatin1String(caso.Memo));
        form->EmisionNormal->setChecked(caso.Normal);
        form->EmisionEMail->setChecked(caso.EMail);
        form->EmisionEMailGNE->setChecked(caso.GNE);
        form->HastaFPago->setText(QLatin1String(caso.HastaFPago));
        QList<TFila> cabeceras, lineas;
        ASSERT_NO_FATAL_FAILURE(Generar(form, cabeceras, lineas));
        EXPECT_EQ(Numeros(cabeceras), caso.Facturas);
        form->pbSalirClick();
        Procesar();
    }
}

// Invoice 20 has exactly as many bills as there are places, and invoice 21 has four more. Both are
// run twice on the same form, first at full value and then at 50 per cent.
TEST_F(TfFACTLFACTest, DueDatesFillSixteenSlotsAndTheRestOfALongListGoesToTheLast)
{
    Sql("UPDATE PARAFACT SET TieneImpuestoEcologico = 'SI'");
    Factura(20, 43, 100, 3);
    for (int i = 1; i <= 16; ++i)
        Cobro(20, i, 121.0 / 16);
    // 1,000 less an advance of 100 and a withholding of 50: 850 in 20 bills.
    Factura(21, 43, 1000.0 / 1.21, 3, 100, 50);
    for (int i = 1; i <= 20; ++i)
        Cobro(21, i, 42.5);
    NotaDeFactura(301, 21, F(2026, 6, 3));
    // The eco-tax line, 1 at 3, must reach the header as TotalImpuestoEco. The note is dated 3
    // June while the invoice is of 10 June, so FechaOperacion can be seen to come from the note.
    LineaDeFactura(301, 1, 21, QStringLiteral("A"), 1, 10);
    LineaDeFactura(301, 9000, 21, QStringLiteral("ECO"), 1, 3);
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->MemoListaImpresion->setPlainText("20\n21");
    QList<TFila> c, l;
    ASSERT_NO_FATAL_FAILURE(Generar(form, c, l));
    ASSERT_EQ(c.size(), 2);
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(c.at(0).value(QStringLiteral("FechaVto%1").arg(i)).toString(),
                  F(2026, 7, 1).addDays(i).toString("dd/MM/yyyy"));
        EXPECT_NEAR(c.at(0).value(QStringLiteral("ImporteVto%1").arg(i)).toDouble(), 121.0 / 16, 1e-9);
    }
    // The rate is a text column with its sign included, and a rate of 0 leaves it empty instead of
    // showing 0%.
    EXPECT_EQ(c.at(0).value("PorcentajeIVA1").toString(), "21%");
    EXPECT_TRUE(c.at(0).value("PorcentajeIVA2").toString().isEmpty());
    EXPECT_EQ(c.at(0).value("CodigoBanco").toInt(), 2);
    // These two names are compared without regard to case because an engine may spell such a
    // column its own way, and a plain lookup in the hash would then miss it.
    for (const QString& cero : {QStringLiteral("Efectivo"), QStringLiteral("Vueltas")})
        for (auto it = c.at(0).cbegin(); it != c.at(0).cend(); ++it)
            if (it.key().compare(cero, Qt::CaseInsensitive) == 0)
                EXPECT_EQ(it.value(), QVariant(0.0)) << cero.toStdString();
    // Fifteen of the 20 bills keep their own places and the last place stands for bills 16 to 20,
    // hence 5. Its amount is what is left to pay: 850 less 15 times 42.5, or 212.5.
    EXPECT_EQ(c.at(1).value("FechaVto16").toString(), " + 5 Vto(s)");
    EXPECT_NEAR(c.at(1).value("ImporteVto16").toDouble(), 850 - 15 * 42.5, 1e-9);
    EXPECT_NEAR(c.at(1).value("TotalImpuestoEco").toDouble(), 3, 1e-9);
    EXPECT_EQ(c.at(1).value("FechaOperacion").toString(), "03/06/2026");

    // Half the amounts: the due amounts and the totals, not the eco tax or
    // the withholding.
    form->PorcentajeImportes->setText("50");
    ASSERT_NO_FATAL_FAILURE(Generar(form, c, l));
    ASSERT_EQ(c.size(), 2);
    EXPECT_NEAR(c.at(1).value("TotalFactura").toDouble(), 500, 1e-9);
    EXPECT_NEAR(c.at(1).value("ImporteVto1").toDouble(), 21.25, 1e-9);
    // The last place is reckoned from half of the 850 to pay: 425 less 318.75 is 106.25. Taking
    // the halved total and advance with the unhalved withholding would give 500 - 50 - 50 = 400 as
    // the start, which is not what is expected.
    EXPECT_NEAR(c.at(1).value("ImporteVto16").toDouble(), 425 - 15 * 21.25, 1e-9);
    EXPECT_NEAR(c.at(1).value("TotalImpuestoEco").toDouble(), 3, 1e-9);
    EXPECT_NEAR(c.at(1).value("ImporteRetencionIRPF").toDouble(), 50, 1e-9);
    EXPECT_NEAR(c.at(1).value("ImporteAnticipo").toDouble(), 50, 1e-9);
}

// The invoice template a company starts with prints every due-date place
// the listing fills, four to a row: bills of different amounts each show
// their date and amount in their own place, in order; past sixteen bills
// the last place says how many more there are and what they add up to.
TEST_F(TfFACTLFACTest, TheCompanysInvoiceTemplatePrintsEveryBillInItsOwnPlace)
{
    // The templates of SetUp give way to the company's own one, read from the schema folder of the
    // sources, so a change to that template is tested here as it stands.
    Sql("DELETE FROM IMPRESO");
    bool hallada = false;
    for (const TImpresoInicial& p :
         LeerImpresosIniciales(fwtest::RutaFuente(QStringLiteral("schema")) + QStringLiteral("/IMPRESOS")))
        if (p.Codigo == QLatin1String("FACTURACLI")) {
            Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
                "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {p.Codigo, p.Descripcion, p.TipoDocumento, p.Modo, p.Formato, p.ImpresoraPorDefecto,
                 p.ControlImpresion, p.TablaControlImpresion, p.Instrucciones});
            hallada = true;
        }
    ASSERT_TRUE(hallada);
    const auto importe = [](double v) { return fw::FormatearConPlantilla(v, QStringLiteral("#,##0.00")); };
    const auto fecha = [](int Orden) { return F(2026, 7, 1).addDays(Orden).toString(QStringLiteral("dd/MM/yyyy")); };
    // Bill k of an invoice is worth 100 + 11.11 k: no two alike.
    const auto valor = [](int Orden) { return 100 + 11.11 * Orden; };
    // Eight bills fill two rows of places. Eighteen fill the four rows and go past them, so bills
    // 16 to 18, due from 17 to 19 July, must not show dates of their own.
    const struct {
        int Numero;
        int Efectos;
    } casos[] = {{50, 8}, {51, 18}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Efectos);
        // 3,000 to pay, whatever the bills hold.
        Factura(caso.Numero, 43, 3000 / 1.21, 3);
        for (int k = 1; k <= caso.Efectos; ++k)
            Cobro(caso.Numero, k, valor(k));
        auto* form = AbrirListado();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->PlantillaElegida(), QStringLiteral("FACTURACLI"));
        form->MemoListaImpresion->setPlainText(QString::number(caso.Numero));
        const QStringList lineas = Listar(form);
        form->pbSalirClick();
        Procesar();
        const QString texto = lineas.join(u'\n');
        SCOPED_TRACE(texto.toStdString());
        // Each place's date and amount, in the order of the places.
        QStringList lugares;
        double primeros = 0;
        for (int k = 1; k <= qMin(caso.Efectos, 16); ++k) {
            if (k == 16 && caso.Efectos > 16) {
                // The expected amount is what remains of the 3,000, not the sum of the bills left
                // over. With 18 bills the first fifteen add up to 2,833.20, so the place reads + 3
                // Vto(s) and 166.80, although bills 16 to 18 themselves come to 866.61.
                lugares << QStringLiteral("+ %1 Vto(s) ").arg(caso.Efectos - 15) + importe(3000 - primeros);
                break;
            }
            lugares << fecha(k) + u' ' + importe(valor(k));
            primeros += valor(k);
        }
        // Four places to a row, each row below the one before.
        qsizetype anterior = -1;
        // Each group of four places must be found together in one line of text. A row that is
        // missing stays at -1 and fails, since anterior starts at -1 and the comparison is strict;
        // a row printed above its predecessor fails too.
        for (qsizetype fila = 0; fila * 4 < lugares.size(); ++fila) {
            const QString esperada = lugares.mid(fila * 4, 4).join(u' ');
            qsizetype hallado = -1;
            for (qsizetype i = 0; i < lineas.size() && hallado < 0; ++i)
                if (lineas.at(i).contains(esperada))
                    hallado = i;
            EXPECT_GT(hallado, anterior) << esperada.toStdString();
            anterior = hallado;
        }
        // No bill beyond those places is printed on its own.
        for (int k = 16; k <= caso.Efectos; ++k)
            EXPECT_FALSE(texto.contains(fecha(k))) << k;
    }
}

TEST_F(TfFACTLFACTest, AnInvoiceWhoseBillsCannotBeReadEndsTheRunWithoutItsRow)
{
    // Invoice 20 comes before the one that fails and 23 after it. The expected result, 20 alone,
    // shows that the run keeps what it had written, adds no row for 22 and does not go on to 23.
    Factura(20, 43, 100, 3);
    Cobro(20, 1, 121);
    Factura(22, 43, 100, 3);
    Factura(23, 43, 100, 3);
    // The bills of invoice 22 are kept by an accounting company whose
    // database cannot be reached.
    Sql("UPDATE FACTURA SET EmpresaContable = 99 WHERE NumeroFactura = 22");
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->MemoListaImpresion->setPlainText("20\n22\n23");
    QList<TFila> c, l;
    ASSERT_NO_FATAL_FAILURE(Generar(form, c, l));
    EXPECT_EQ(Numeros(c), QList<int>{20});
}

// The listing runs twice on the same form, before and after the service is put in place, so the
// empty fields of the first run show that the identifier comes from the service and not from the
// invoice.
TEST_F(TfFACTLFACTest, TheTicketBAIServiceFillsTheIdentifierAndItsFiveParts)
{
    Factura(12, 43, 100);
    TicketBAI(QStringLiteral("Gipuzkoa"));
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->MemoListaImpresion->setPlainText("12");
    QList<TFila> c, l;
    // Without the service the fields stay empty.
    ASSERT_NO_FATAL_FAILURE(Generar(form, c, l));
    ASSERT_EQ(c.size(), 1);
    EXPECT_TRUE(c.at(0).value("IdTicketBAI").isNull());
    QList<qlonglong> pedidas;
    TMDFacturacion::ServiciosFiscales().GetIdentificadorTBAI = [&](qlonglong Numero, QString& Id, QString& Qr) {
        pedidas << Numero;
        Id = QStringLiteral("TBAI-12345678Z-150626-0123456789ABC-123");
        Qr = QStringLiteral("https://tbai.test/qr?id=") + Id;
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(Generar(form, c, l));
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(pedidas, QList<qlonglong>{12});
    EXPECT_EQ(c.at(0).value("QRTicketBAI").toString(),
              "https://tbai.test/qr?id=TBAI-12345678Z-150626-0123456789ABC-123");
    // The identifier is cut at its hyphens, and the parts go in order into IdTicketBAI1 to
    // IdTicketBAI5.
    const QStringList partes{"TBAI", "12345678Z", "150626", "0123456789ABC", "123"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.at(0).value(QStringLiteral("IdTicketBAI%1").arg(i + 1)).toString(), partes.at(i));
}

// One invoice of two notes and a works document is listed three times: with batches grouped at
// half value, without grouping, and with a single row for each note at full value.
TEST_F(TfFACTLFACTest, LineRowsHeadingsEcoTaxWorksLinesAndBatchesAtValuedPrices)
{
    Sql("UPDATE PARAFACT SET TieneImpuestoEcologico = 'SI', LineasAlternativasFactura = "
        "'Albaran+NumeroAlbaran+FechaAlbaran'");
    Factura(30, 43, 100);
    NotaDeFactura(201, 30, F(2026, 6, 1));
    NotaDeFactura(202, 30, F(2026, 6, 2));
    // Same article and price but different batches, so the two lines merge: 2 and 3 make 5 units,
    // 10 and 15 make 25, which at 50 per cent is 12.5, with both batch numbers named in the row.
    LineaDeFactura(201, 1, 30, QStringLiteral("A"), 2, 5, QStringLiteral("L1"));
    LineaDeFactura(201, 2, 30, QStringLiteral("A"), 3, 5, QStringLiteral("L2"));
    // The eco tax of the two notes ends in one row after everything else: 2 and 4 units make 6,
    // and 1 and 2 of amount make 3, valued at 1.5.
    LineaDeFactura(201, 9000, 30, QStringLiteral("ECO"), 2, 0.5);
    LineaDeFactura(202, 1, 30, QStringLiteral("B"), 1, 7);
    LineaDeFactura(202, 9000, 30, QStringLiteral("ECO"), 4, 0.5);
    // The works lines hang from document 900, and NumeroFacturaReal is what leads from invoice 30
    // to them.
    Sql("INSERT INTO FACTROB (NumeroFactura, NumeroFacturaReal) VALUES (900, 30)");
    Sql("INSERT INTO LFACTROB (NumeroFactura, Linea, CodigoObra, Descripcion, Cantidad, Precio, Importe, Unidad) "
        "VALUES (900, 1, 77, 'Montaje', 2, 40, 80, 'h'), (900, 2, 77, 'Puesta en marcha', 1, 60, 60, 'h')");
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->MemoListaImpresion->setPlainText("30");
    // Half the amounts: the two lines of A still share a row.
    form->PorcentajeImportes->setText("50");
    QList<TFila> c, l;
    ASSERT_NO_FATAL_FAILURE(Generar(form, c, l));
    // Each row is flattened to number, article, text, quantity, amount and batches, so one
    // comparison covers the contents and the order. Rows are numbered anew across the notes, with
    // an empty one between them, while the eco-tax row keeps 9000.
    QStringList filas;
    for (const TFila& f : l)
        filas << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(f.value("Linea").toInt())
                     .arg(f.value("CodigoArticulo").toString(), f.value("Descripcion").toString().trimmed())
                     .arg(f.value("Cantidad").toDouble())
                     .arg(f.value("Importe").toDouble())
                     .arg(f.value("NumeroLote").toString());
    EXPECT_EQ(filas, (QStringList{"1||Albarán 201 del 01/06/2026|0|0|", "2|A|Pieza A|5|12.5|L1, L2", "3|||0|0|",
                                  "4||Albarán 202 del 02/06/2026|0|0|", "5|B|Pieza B|1|3.5|", "6||Montaje|2|40|",
                                  "7||Puesta en marcha|1|30|", "9000|ECO|Pieza ECO|6|1.5|"}))
        << Lista(filas);
    EXPECT_EQ(l.at(5).value("CodigoObra").toInt(), 77);
    EXPECT_EQ(c.at(0).value("CodigoObra").toInt(), 77);

    // Without grouping, every line is its own row.
    form->AgruparArticulosConDistintoLote->setChecked(false);
    ASSERT_NO_FATAL_FAILURE(Generar(form, c, l));
    // The eight rows become nine because the two batches of A part. The eco tax of both notes
    // still takes a single row, or there would be ten.
    EXPECT_EQ(l.size(), 9);

    // One row per note, with its total.
    form->AgruparAlbaranEnLinea->setChecked(true);
    form->PorcentajeImportes->setText("100");
    ASSERT_NO_FATAL_FAILURE(Generar(form, c, l));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l.at(0).value("Descripcion").toString(), "Albarán 201 del 01/06/2026");
    // The totals of the notes include their eco tax: 10 + 15 + 1 is 26 for note 201, and 7 + 2 is
    // 9 for note 202. The works lines get no row in this mode.
    EXPECT_NEAR(l.at(0).value("Importe").toDouble(), 26, 1e-9);
    EXPECT_NEAR(l.at(1).value("Importe").toDouble(), 9, 1e-9);
}

// The columns of the two tables are the templates' contract: the tables
// the listing creates are those the frozen definition files describe.
TEST_F(TfFACTLFACTest, TheTablesCreatedAreThoseOfTheFrozenDefinitions)
{
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    const struct {
        const char* Archivo;
        QString Definicion;
        int Columnas;
    } casos[] = {
        {"FACTURA_CABECERA.TXT", form->DefinicionCabecera(), 139},
        {"FACTURA_LINEAS.TXT", form->DefinicionLineas(), 41},
    };
    const QList<fw::db::TColumnKind> enteros{fw::db::TColumnKind::Integer, fw::db::TColumnKind::SmallInt,
                                             fw::db::TColumnKind::BigInt};
    // For each type name used in the definition files, the column kinds an engine may create for
    // it. A type missing from this table gives an empty list, so the check on its column fails
    // instead of passing unnoticed.
    const QHash<QString, QList<fw::db::TColumnKind>> clases = {
        {"ftString", {fw::db::TColumnKind::Text}},
        {"ftMemo", {fw::db::TColumnKind::Memo, fw::db::TColumnKind::Text}},
        {"ftInteger", enteros},
        {"ftSmallint", enteros},
        {"ftSmallInt", enteros},
        {"ftFloat", {fw::db::TColumnKind::Decimal, fw::db::TColumnKind::Float}},
        {"ftDateTime", {fw::db::TColumnKind::DateTime}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Archivo);
        QFile f(fwtest::RutaFuente(QStringLiteral("schema/LISTADOS/")) + QLatin1String(caso.Archivo));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString archivo = QString::fromUtf8(f.readAll());
        // Reading in text mode already turns the line ends of the file into plain newlines, so the
        // definition in the program is brought to the same form before the two are compared.
        EXPECT_EQ(QString(caso.Definicion).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), archivo);
        TfVAZEROVE impresion;
        ASSERT_TRUE(ContextoDatos()->CreacionTablaOK(impresion.Temporal, caso.Definicion));
        // Lines starting with /C/ describe the columns. As the line begins with a slash, the first
        // piece of the split is empty, which puts the name at position 3, the type at 4 and the
        // size of a text at 5.
        const QStringList lineas = archivo.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression("^/C/"));
        // The two counts are settled before the loop, which takes file line i and table column i
        // as a pair and would run past the end if either were short.
        ASSERT_EQ(lineas.size(), caso.Columnas);
        ASSERT_EQ(impresion.Temporal->FieldCount(), caso.Columnas);
        for (int i = 0; i < caso.Columnas; ++i) {
            const QStringList partes = lineas.at(i).split(u'/');
            const fw::dataset::TField* campo = impresion.Temporal->Fields().at(i);
            // (An engine may spell a column named as a table as the table.)
            EXPECT_EQ(campo->FieldName().toUpper(), partes.at(3).toUpper());
            EXPECT_TRUE(clases.value(partes.at(4)).contains(campo->DataType())) << partes.at(3).toStdString();
            if (partes.at(4) == QLatin1String("ftString")) {
                EXPECT_EQ(campo->Size(), partes.at(5).toInt()) << partes.at(3).toStdString();
            }
        }
        impresion.Temporal->Close();
        impresion.Temporal->DeleteTable();
    }
}

// Here the invoice is made by the invoicing itself from a note, not written by Factura, and the
// same form then prints it twice: once plain and once with its QR code.
TEST_F(TfFACTLFACTest, AnInvoicedNotePrintsOnTheDemoTemplateWithItsVatAndItsVerificationCode)
{
    const QHash<QString, QString> demo = fw::test::PlantillasDemo();
    ASSERT_EQ(demo.size(), 2);
    Sql("DELETE FROM IMPRESO");
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES ('FACTURA', "
        "'Factura', 'Factura', 'Grafico', 'A4', ?)",
        {demo.value(QStringLiteral("FACTURA"))});
    // The bills of this invoice are printed only if its payment method asks for due dates, so the
    // method is switched on before the invoice is made.
    Sql("UPDATE FPAGO SET VencimientosFactura = 'SI' WHERE Codigo = 1");
    // The worked case: 100.00 at 21 % and 50.00 at 10 %.
    Nota(101);
    // The VAT is 21 on the first line and 5 on the second, so the printed total must be 100 + 21 +
    // 50 + 5 = 176.
    Linea(101, 1, 100, 21);
    Linea(101, 2, 50, 10);
    QString msg;
    Responder({});
    const qlonglong numero = Facturar(101, msg);
    ASSERT_GT(numero, 0) << Lista(Mostrados()) << msg.toStdString();

    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->MemoListaImpresion->setPlainText(QString::number(numero));
    const QStringList lineas = Listar(form);
    const QString todo = lineas.join(u'\n');
    for (const QString& texto : {QStringLiteral("FACTURA Nº ") + QString::number(numero), QStringLiteral("100 21% 21"),
                                 QStringLiteral("50 10% 5"), QStringLiteral("TOTAL 176")})
        EXPECT_TRUE(todo.contains(texto)) << texto.toStdString() << "\n" << todo.toStdString();
    // The due dates of its three bills.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO WHERE NumeroEfecto = ?", {numero}), "3");
    EXPECT_TRUE(todo.contains(QStringLiteral("VENCIMIENTOS"))) << todo.toStdString();

    // A VRQ company prints the address the tax service keeps for the
    // invoice as a QR code.
    TicketBAI(QStringLiteral("VRQ"));
    const QString url = QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=12345678Z&num=%1"
                                       "&fecha=02-06-2026&importe=176.00")
                            .arg(numero);
    // The address is found by table name and by the invoice number kept as text, so the key has to
    // be written as a string.
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('FACTURA', ?, 'urlQR', ?)",
        {QString::number(numero), url});
    // Listar deletes the first PDF before printing, so the page turned into an image below is the
    // one with the code.
    ASSERT_FALSE(Listar(form).isEmpty());
    const QString base = carpetaPdf.filePath(QStringLiteral("pagina"));
    QProcess p;
    // Only page 1 is drawn, at 200 dots per inch so that the code can be read from the image. With
    // -singlefile, pdftoppm adds just .png to the base name, which is the file opened afterwards.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), Pdf(), base});
    // This is false both when the program cannot be started and when it takes more than a minute.
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList leidos;
    for (const fw::test::TCodigoLeido& c : fw::test::LeerCodigosZbar(base + QStringLiteral(".png")))
        leidos << c.Tipo + u':' + c.Datos;
    // The whole list is compared, so the page must hold one code and no other, and the address
    // must come back letter for letter, with its number and amount.
    EXPECT_EQ(leidos, QStringList{QStringLiteral("QR-Code:") + url});
}

} // namespace tfFACTLFACTest
