// The print run of a template: pages, carried totals, copies, labels,
// continuous paper, memos, field items and the messages of a run that
// cannot start.
#include "tests/printing/ImpresoFixture.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// 20 detail lines per page (from 50 to 150 mm, 5 mm each).
const QString kFactura = "[SISTEMA]\r\n"
                         "AlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=150\r\n"
                         "[CABECERA]\r\n"
                         "Text=10;10;0;CABECERA\r\n"
                         "Camp=10;20;0;Cliente\r\n"
                         "[LINEAS]\r\n"
                         "Camp=10;0;0;Descripcion\r\n"
                         "Camp=100;0;40;Importe;D;#,##0.00\r\n"
                         "[PIESUMAYSIGUE]\r\n"
                         "Text=10;160;0;SUMAYSIGUE\r\n"
                         "Suma=100;160;40;Importe;D;#,##0.00\r\n"
                         "[PIE]\r\n"
                         "Text=10;170;0;TOTALDOC\r\n"
                         "Suma=100;170;40;Importe;D;#,##0.00\r\n"
                         "[PIEPAGINA]\r\n"
                         "Vari=10;280;0;NumeroPagina\r\n"
                         "Text=30;280;0;PIEPAGINA\r\n";

} // namespace

// Adds to the fixture a builder of numbered invoices, whose names tell the tests which document
// and line landed on which page.
class MotorImpresoTest : public ImpresoTest {
protected:
    void Facturas(int Documentos, int Lineas)
    {
        // NumeroCopias is declared here but Documento gives it no value, so these runs also show
        // that an empty number of copies still prints the document.
        Formulario({"Cliente/ftString/40/", "NumeroCopias/ftInteger/0/"},
                   {"Descripcion/ftString/40/", "Importe/ftFloat/0/"});
        for (int d = 1; d <= Documentos; ++d) {
            QList<QVariantMap> lineas;
            for (int l = 1; l <= Lineas; ++l)
                lineas.append({{"Descripcion", QString("Articulo%1x%2").arg(d).arg(l)}, {"Importe", 1.0}});
            Documento({{"Numero", d}, {"Cliente", QString("Cliente%1").arg(d)}}, lineas);
        }
    }
};

TEST_F(MotorImpresoTest, DetailLinesBreakPagesWithCarriedTotalsPerDocument)
{
    // The detail area holds (150 - 50) / 5 = 20 lines, so 30 lines break once: 20 on the first
    // page of a document and 10 on its second.
    Plantilla("FACT", kFactura);
    Facturas(2, 30);
    const QString pdf = Imprimir("FACT");
    // Stops here when the count is wrong, because the checks below read pages 1 to 4; the run's
    // own messages go with the failure.
    ASSERT_EQ(Paginas(pdf), 4) << Mensajes().toStdString();
    struct Caso {
        int Pagina;
        QString Cliente, Primera;
        bool SumaYSigue, Pie;
        QString Suma;
    };
    // The carried total after 20 lines of 1.0 is 20,00 and the document total is 30,00. Page 3
    // shows 20,00 and not 50,00, since the sum starts again with the second document. The carry
    // block and the document foot exclude each other on a page.
    const Caso casos[] = {
        {1, "Cliente1", "Articulo1x1", true, false, "20,00"},
        {2, "Cliente1", "Articulo1x21", false, true, "30,00"},
        {3, "Cliente2", "Articulo2x1", true, false, "20,00"},
        {4, "Cliente2", "Articulo2x21", false, true, "30,00"},
    };
    for (const Caso& c : casos) {
        const QString t = Texto(pdf, c.Pagina);
        EXPECT_TRUE(t.contains(c.Cliente)) << c.Pagina;
        EXPECT_TRUE(t.contains(c.Primera)) << c.Pagina;
        EXPECT_EQ(t.contains("SUMAYSIGUE"), c.SumaYSigue) << c.Pagina;
        EXPECT_EQ(t.contains("TOTALDOC"), c.Pie) << c.Pagina;
        EXPECT_TRUE(t.contains(c.Suma)) << c.Pagina << t.toStdString();
        EXPECT_EQ(Veces(pdf, c.Pagina, "PIEPAGINA"), 1) << c.Pagina;
        // The page with the document foot has the 10 lines left over; the page before it is full
        // with 20.
        EXPECT_EQ(Veces(pdf, c.Pagina, "Articulo"), c.Pie ? 10 : 20) << c.Pagina;
    }
    // The page number counts within each document.
    EXPECT_NEAR(Posicion(pdf, 4, "2").y(), 280, 2);
    // qpdf reads the whole file structure, which the text checks above would not notice if it were
    // damaged.
    EXPECT_EQ(Ejecutar("qpdf", {"--check", pdf}).contains("No syntax or stream encoding errors"), true);
}

TEST_F(MotorImpresoTest, CopiesPrintOnAPrinterButOnceInAPdfRun)
{
    // OriginalCopia without texts prints the words ORIGINAL or COPIA; with two texts after it, the
    // first goes on the original and the second on the copies.
    Plantilla("FACT", "[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;Cliente\r\nVari=10;20;0;OriginalCopia\r\n"
                      "Vari=60;20;0;OriginalCopia,Para el cliente,Para archivo\r\n");
    Formulario({"Cliente/ftString/40/", "NumeroCopias/ftInteger/0/"}, {"Descripcion/ftString/40/"});
    Documento({{"Numero", 1}, {"Cliente", "Uno"}, {"NumeroCopias", 3}});
    Documento({{"Numero", 2}, {"Cliente", "Dos"}, {"NumeroCopias", 1}});

    const QString impresora = Imprimir("FACT", true);
    // One dialog serves the whole run, however many documents and copies it prints.
    EXPECT_EQ(dialogos, 1);
    ASSERT_EQ(Paginas(impresora), 4);
    struct Caso {
        int Pagina;
        QString Cliente, Variable, Texto;
    };
    // Three copies of the first document make one original and two copies, pages 1 to 3. The
    // second document starts again with an original, so the copy count belongs to the document and
    // not to the run.
    const Caso casos[] = {{1, "Uno", "ORIGINAL", "Para el cliente"},
                          {2, "Uno", "COPIA", "Para archivo"},
                          {3, "Uno", "COPIA", "Para archivo"},
                          {4, "Dos", "ORIGINAL", "Para el cliente"}};
    for (const Caso& c : casos) {
        const QString t = Texto(impresora, c.Pagina);
        EXPECT_TRUE(t.contains(c.Cliente)) << c.Pagina;
        EXPECT_TRUE(t.contains(QRegularExpression("\\b" + c.Variable + "\\b"))) << c.Pagina << t.toStdString();
        EXPECT_TRUE(t.contains(c.Texto)) << c.Pagina;
    }
    // The same data as PDF gives one page per document: the 3 in NumeroCopias is left aside.
    EXPECT_EQ(Paginas(Imprimir("FACT")), 2);
}

TEST_F(MotorImpresoTest, LabelsFillTheSheetFromTheFirstPositionOnAPrinterOnly)
{
    // 3 columns of 70 mm and 8 rows of 37 mm; the first label in cell 5.
    Plantilla("ETIQ", "[SISTEMA]\r\nFormatoEtiqueta=3;8;70;37;5\r\n[CABECERA]\r\nCamp=5;5;0;Cliente\r\n");
    Formulario({"Cliente/ftString/40/"}, {"Descripcion/ftString/40/"});
    // 21 labels from cell 5 fill the 20 cells from 5 to 24 and leave one over, which forces the
    // second sheet.
    for (int d = 1; d <= 21; ++d)
        Documento({{"Numero", d}, {"Cliente", QString("E%1").arg(d)}});
    const QString impresora = Imprimir("ETIQ", true);
    ASSERT_EQ(Paginas(impresora), 2);
    // The starting cell is the fifth number of FormatoEtiqueta, and it still reads 5 after the run
    // has moved on through 21 labels.
    EXPECT_EQ(form->PosicionContadorImpresosPorHoja(), 5);
    struct Caso {
        int Pagina;
        QString Etiqueta;
        double X, Y;
    };
    // Cells count along the row first. A position is the cell's corner plus the item's own 5 mm:
    // cell 5 is at 1 x 70 + 5 = 75 and 1 x 37 + 5 = 42, and cell 24 at 2 x 70 + 5 = 145 and 7 x 37
    // + 5 = 264.
    const Caso casos[] = {
        {1, "E1", 75, 42}, // cell 5: second column, second row
        {1, "E3", 5, 79}, // cell 7
        {1, "E20", 145, 264}, // cell 24, the last of the sheet
        {2, "E21", 5, 5}, // a new sheet from cell 1
    };
    for (const Caso& c : casos) {
        const QPointF p = Posicion(impresora, c.Pagina, c.Etiqueta);
        EXPECT_NEAR(p.x(), c.X, 1.5) << c.Etiqueta.toStdString();
        EXPECT_NEAR(p.y(), c.Y, 3) << c.Etiqueta.toStdString();
    }
    // On screen pages and PDF the first label goes to cell 1.
    const QString pdf = Imprimir("ETIQ");
    EXPECT_NEAR(Posicion(pdf, 1, "E1").x(), 5, 1.5);
    EXPECT_NEAR(Posicion(pdf, 1, "E1").y(), 5, 3);
    // Counted from cell 1, the 21 labels fit in the 24 cells of one sheet.
    EXPECT_EQ(Paginas(pdf), 1);
}

// Documents of one run with templates of their own: the detail area of the
// first template holds for a later one that does not set it, while the
// line height is the later template's own.
TEST_F(MotorImpresoTest, ALaterTemplateOfTheRunKeepsTheDetailAreaItDoesNotSet)
{
    Plantilla("AREA", "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=100\r\n"
                      "[CABECERA]\r\nText=10;10;0;AREA\r\n[LINEAS]\r\nCamp=10;0;0;Descripcion\r\n");
    Plantilla("SINAREA", "[SISTEMA]\r\nAlturaLinea=10\r\n"
                         "[CABECERA]\r\nText=10;10;0;SINAREA\r\n[LINEAS]\r\nCamp=10;0;0;Descripcion\r\n");
    // The field CodigoImpreso names the template of each document, so the second document leaves
    // the template the run was started with.
    Formulario({"CodigoImpreso/ftString/20/"}, {"Descripcion/ftString/40/"});
    auto lineas = [](const QString& Prefijo, int Cuantas) {
        QList<QVariantMap> r;
        for (int l = 1; l <= Cuantas; ++l)
            r.append({{"Descripcion", QString("%1x%2").arg(Prefijo).arg(l)}});
        return r;
    };
    Documento({{"Numero", 1}, {"CodigoImpreso", "AREA"}}, lineas("Uno", 3));
    Documento({{"Numero", 2}, {"CodigoImpreso", "SINAREA"}}, lineas("Dos", 6));
    const QString pdf = Imprimir("AREA");
    // The second document: 5 lines of 10 mm from 50 to 100 mm per page.
    ASSERT_EQ(Paginas(pdf), 3) << Mensajes().toStdString();
    // Had the 5 mm line height been kept as well, ten lines would fit on a page: Dosx6 would stand
    // at 75 mm on page 2 and there would be no page 3. Each document's heading also proves which
    // template drew the page.
    const struct {
        int Pagina;
        const char* Palabra;
        double Y;
    } casos[] = {{1, "AREA", 10},  {1, "Unox1", 50}, {1, "Unox3", 60},   {2, "SINAREA", 10},
                 {2, "Dosx1", 50}, {2, "Dosx5", 90}, {3, "SINAREA", 10}, {3, "Dosx6", 50}};
    for (const auto& c : casos)
        EXPECT_NEAR(Posicion(pdf, c.Pagina, c.Palabra).y(), c.Y, 2) << c.Pagina << " " << c.Palabra << "\n"
                                                                    << Texto(pdf, c.Pagina).toStdString();
}

TEST_F(MotorImpresoTest, ContinuousPaperMovesTheCarriedTotalsTheSameOnEveryDocument)
{
    // Pages that continue run the detail area down to 200 mm: E = 50.
    QString continuo = kFactura;
    // The replaced text must stand in kFactura exactly as written here. If it did not, nothing
    // would be inserted, and 45 lines at 20 per page would take 3 pages for each document.
    continuo.replace("FinLineas=150\r\n", "FinLineas=150\r\nFinLineasContinuo=200\r\n");
    Plantilla("CONT", continuo);
    Facturas(2, 45);
    const QString pdf = Imprimir("CONT");
    // 30 lines per continuing page (50 to 200 mm); 45 lines: 2 pages each.
    ASSERT_EQ(Paginas(pdf), 4);
    // Pages 1 and 3 are the ones that continue, one in each document; the other two hold the last
    // 15 lines.
    for (int pagina : {1, 3}) {
        // The carry block moves down with the end of the detail area, 200 - 150 = 50 mm. Checking
        // the second document shows that the shift does not add up from one document to the next,
        // which would put page 3 near 260 mm.
        EXPECT_NEAR(Posicion(pdf, pagina, "SUMAYSIGUE").y(), 160 + 50 + 1, 1.5) << pagina;
        EXPECT_EQ(Veces(pdf, pagina, "Articulo"), 30) << pagina;
    }
}

TEST_F(MotorImpresoTest, AMemoPrintsItsLinesOnceHoweverOftenItIsPrinted)
{
    // The memo and the quantity share a detail line, which lets the test tell the main line from
    // the lines the memo adds.
    Plantilla("MEMO", "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=250\r\n"
                      "[LINEAS]\r\nCamp=10;0;150;Texto;0;\r\nCamp=170;0;0;Cantidad\r\n");
    Formulario({"Cliente/ftString/40/"}, {"Texto/ftMemo/0/", "Cantidad/ftInteger/0/"});
    Documento(
        {{"Numero", 1}},
        {{{"Texto", "Uno primero\r\nDos segundo\r\nTres tercero\r\nCuatro cuarto\r\nCinco quinto"}, {"Cantidad", 7}},
         {{"Texto", "Final"}, {"Cantidad", 8}}});
    // The run leaves rows for the memo's further lines in the temporary table, so a second run
    // starts from a table that already has them and must not print or add them twice.
    for (int vez = 1; vez <= 2; ++vez) {
        const QString pdf = Imprimir("MEMO");
        const QString t = Texto(pdf, 1);
        for (const char* palabra : {"primero", "segundo", "tercero", "cuarto", "quinto", "Final"})
            EXPECT_EQ(int(t.count(palabra)), 1) << vez << palabra;
        // The quantity prints on the main line only; the next row follows
        // the five memo lines.
        EXPECT_EQ(int(t.count(QRegularExpression("\\b7\\b"))), 1) << vez;
        // The fifth memo line is four line heights below the first, 4 x 5 = 20 mm, and the next
        // row one more, 25 mm.
        EXPECT_NEAR(Posicion(pdf, 1, "quinto").y() - Posicion(pdf, 1, "primero").y(), 20, 1) << vez;
        EXPECT_NEAR(Posicion(pdf, 1, "Final").y() - Posicion(pdf, 1, "primero").y(), 25, 1) << vez;
        // This word must not reach the paper.
        EXPECT_FALSE(t.contains("ULTIMALINEA"));
    }
    // Five memo lines are the main row and four rows with LineaMemo above 0. Adding them again in
    // the second run would give 8.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM " + form->LTemporal->TableName() + " WHERE LineaMemo > 0"), "4");
}

// A memo continued over the next lines and over a page break: the amount of
// its row prints once, on the row's own line, and the continued lines hold
// the memo's text alone.
TEST_F(MotorImpresoTest, AMemoContinuedOverAPageBreakPrintsItsTextAlone)
{
    // 10 lines per page (50 to 100 mm).
    Plantilla("NOTA", "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=100\r\n"
                      "[LINEAS]\r\nCamp=10;0;150;Nota;0;\r\nCamp=120;0;40;Importe;D;#,##0.00\r\n"
                      "Camp=170;0;0;Unidades\r\n");
    Formulario({}, {"Nota/ftMemo/0/", "Importe/ftFloat/0/", "Unidades/ftInteger/0/"});
    QStringList renglones;
    // Two digits with a leading zero keep one name from being part of another: Renglon1 would also
    // be found in Renglon10 to Renglon14 and spoil the counts below.
    for (int r = 1; r <= 14; ++r)
        renglones << QString("Renglon%1").arg(r, 2, 10, QChar('0'));
    Documento({{"Numero", 1}}, {{{"Nota", renglones.join("\r\n")}, {"Importe", 1.0}, {"Unidades", 3}},
                                {{"Nota", "Siguiente"}, {"Importe", 2.5}, {"Unidades", 4}}});
    const QString pdf = Imprimir("NOTA");
    // 14 memo lines and the second row make 15 lines at 10 per page, so the memo itself is cut by
    // the page break after Renglon10.
    ASSERT_EQ(Paginas(pdf), 2) << Mensajes().toStdString();
    const QString todo = Texto(pdf);
    struct Caso {
        QString Patron;
        int Veces;
    };
    // The zero patterns catch continued lines that print an empty amount or quantity as 0. The
    // word boundaries keep 3 and 4 from matching inside names such as Renglon03 and Renglon14.
    const Caso casos[] = {{"\\b1,00\\b", 1}, {"\\b2,50\\b", 1}, {"\\b0,00\\b", 0},
                          {"\\b3\\b", 1},    {"\\b4\\b", 1},    {"\\b0\\b", 0}};
    for (const Caso& c : casos)
        EXPECT_EQ(int(todo.count(QRegularExpression(c.Patron))), c.Veces) << c.Patron.toStdString() << "\n"
                                                                          << todo.toStdString();
    for (const QString& r : renglones)
        EXPECT_EQ(int(todo.count(r)), 1) << r.toStdString();
    // The amounts stand on their rows' own lines: the first on the memo's
    // first line, the second after the memo's last, on the next page.
    EXPECT_NEAR(Posicion(pdf, 1, "1,00").y(), Posicion(pdf, 1, "Renglon01").y(), 1);
    EXPECT_NEAR(Posicion(pdf, 2, "2,50").y(), Posicion(pdf, 2, "Siguiente").y(), 1);
    // The continued text starts at the top of the detail area on the new page, like an ordinary
    // line.
    EXPECT_NEAR(Posicion(pdf, 2, "Renglon11").y(), 50, 2);
}

TEST_F(MotorImpresoTest, FieldExpressionAndConcatenationItems)
{
    // One item per height, so that a result can be told by where it stands. The backslash before
    // the plus sign makes it part of the text instead of a joint between two pieces.
    Plantilla("ITEM", "[SISTEMA]\r\n[CABECERA]\r\n"
                      "Camp=10;10;0;Saldo;;#,##0.00;(#,##0.00)\r\n"
                      "Expr=10;20;0;Base + Iva * 2;;#,##0.00\r\n"
                      "Expr=10;30;0;Base*Iva;;#,##0.00\r\n"
                      "Conc=10;40;0;Nombre+\" \"+Apellidos\r\n"
                      "Conc=10;50;0;Nombre+\"CHR(13)CHR(10)\"+Apellidos\r\n"
                      "Conc=10;70;0;\"Uno\\+Dos\"\r\n"
                      "Camp=10;80;0;Lista,2\r\n"
                      "Text=10;90;0;<N><R>Total\r\n"
                      "Text=10;100;0;<N></>Normal\r\n"
                      "Text=10;110;0;<X>Igual\r\n"
                      "Text=10;120;0;Tubo|recto\r\n"
                      "Expr=10;130;0;Base / Cero + 7;;#,##0.00\r\n"
                      "Camp=10;140;0;Coste;;#,##0.00\r\n"
                      "Text=10;150;0;FIN\r\n"
                      "Expr=10;160;0;Importe - Descuento;;#,##0.00\r\n"
                      "Expr=10;170;0;Importe / Base x 4;;#,##0.00\r\n");
    Formulario({"Saldo/ftFloat/0/", "Base/ftFloat/0/", "Iva/ftFloat/0/", "Nombre/ftString/20/",
                "Apellidos/ftString/20/", "Lista/ftString/20/", "Cero/ftFloat/0/", "Coste/ftFloat/0/",
                "Importe/ftFloat/0/", "Descuento/ftFloat/0/"},
               {"Descripcion/ftString/40/"});
    Documento({{"Numero", 1},
               {"Saldo", -1234.5},
               {"Base", 100},
               {"Iva", 21},
               {"Nombre", "Ana"},
               {"Apellidos", "Ruiz"},
               {"Lista", "A;B;C"},
               {"Cero", 0},
               {"Coste", 55.5},
               {"Importe", 250},
               {"Descuento", 37.5}});
    // A field the user may not see prints empty.
    const QString ocultosAntes = TModuloDatos::ListaCamposNoVisibles;
    // Coste keeps its value of 55.5 in the document; only its name in this list makes the item
    // print empty.
    TModuloDatos::ListaCamposNoVisibles = "Coste";
    const QString pdf = Imprimir("ITEM");
    // The list is static and outlives this test, so a Coste left in it would also blank that field
    // for whatever prints later in the same process.
    TModuloDatos::ListaCamposNoVisibles = ocultosAntes;
    struct Caso {
        const char* Palabra;
        double Y;
    };
    // Expressions run from left to right without precedence: (100 + 21) x 2 = 242, not 142.
    // Base*Iva has no blanks round its operator and gives 0,00 instead of a product. The second
    // mask serves the negative balance, Lista,2 takes the second piece of A;B;C, and the unknown
    // mark <X> is printed as text.
    const Caso casos[] = {{"(1.234,50)", 10},
                          {"242,00", 20},
                          {"0,00", 30},
                          {"Ana", 40},
                          {"Ruiz", 40},
                          {"Uno+Dos", 70},
                          {"B", 80},
                          {"Total", 90},
                          {"Normal", 100},
                          {"<X>Igual", 110},
                          {"Tubo|recto", 120},
                          // a division by 0 gives 0, and the terms after it go on from there
                          {"7,00", 130},
                          {"FIN", 150},
                          // each operator as written: 250 - 37,5, and 250 / 100 x 4
                          {"212,50", 160},
                          {"10,00", 170}};
    for (const Caso& c : casos)
        EXPECT_NEAR(Posicion(pdf, 1, c.Palabra).y(), c.Y, 2) << c.Palabra;
    // Nothing else stands on the lines of the division and the hidden field.
    const QString texto = Texto(pdf, 1);
    // The amount is searched on the whole page, because a hidden field must not show up at another
    // height either.
    EXPECT_FALSE(texto.contains("55,50")) << texto.toStdString();
    // Takes the text between the result of the division and FIN, where the hidden field would be,
    // and expects only blanks.
    EXPECT_EQ(texto.section("7,00", 1).section("FIN", 0, 0).simplified(), "") << texto.toStdString();
    // The line break of the second concatenation puts the surname under it.
    EXPECT_GT(Posicion(pdf, 1, "Ruiz").y(), 40);
    const QByteArray bytes = Bytes(pdf);
    // Looks for the PDF operators themselves: Tf picks the font and size, rg the fill colour, here
    // pure red. This can only match while the page contents are written uncompressed.
    EXPECT_TRUE(bytes.contains("/F2 10.000 Tf 1.000 0.000 0.000 rg")) << "bold red";
    EXPECT_TRUE(bytes.contains("(Total) Tj"));
    EXPECT_TRUE(bytes.contains("/F1 10.000 Tf 0.000 0.000 0.000 rg 28.346 525.") || bytes.contains("(Normal) Tj"));
}

// Related rows are read by the key the row gives: a key met again on a later
// line or document prints the same row, a key that is not there prints
// nothing, and a concatenation reading the same table after a field item
// finds the row of its own line.
// Also with a run that remembers a single key of each related table: what it
// forgot is found again, the same texts print.
class RelacionadasImpresoTest : public MotorImpresoTest, public ::testing::WithParamInterface<int> { };

// Runs once for each value of the suite below; the expected texts are the same, so the number of
// remembered keys may change the reads but not the print.
TEST_P(RelacionadasImpresoTest, RelatedRowsFollowTheirKeyAcrossLinesAndDocuments)
{
    for (const auto& e : {QVariantList{"E1", "PRENSA"}, QVariantList{"E2", "HORNO"}})
        Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion) VALUES (?, ?)", e);
    // OPX is left out on purpose: the lines below use it as a key without a row.
    for (const auto& o : {QVariantList{"OP1", "CORTAR"}, QVariantList{"OP2", "SOLDAR"}})
        Sql("INSERT INTO PMCODOP (CodigoOperacion, Descripcion) VALUES (?, ?)", o);
    // Each Conexion ties a table to the field that holds its key: EQUIPO is found by the
    // document's Equipo and PMCODOP by the line's Operacion.
    Plantilla("REL", "[SISTEMA]\r\nAlturaLinea=10\r\nInicioLineas=50\r\nFinLineas=150\r\n"
                     "Conexion=EQUIPO>Equipo\r\nConexion=PMCODOP>Operacion\r\n"
                     "[CABECERA]\r\nCamp=10;10;0;EQUIPO.Descripcion\r\n"
                     "[LINEAS]\r\nCamp=10;0;0;Operacion\r\nCamp=60;0;0;PMCODOP.Descripcion\r\n"
                     "Conc=120;0;0;PMCODOP.Descripcion+\"-\"+Operacion\r\n");
    Formulario({"Equipo/ftString/30/"}, {"Operacion/ftString/20/"});
    auto lineas = [](const QStringList& Codigos) {
        QList<QVariantMap> r;
        for (const QString& c : Codigos)
            r.append({{"Operacion", c}});
        return r;
    };
    // The order matters: OP1 comes back after another key and after one that is not there, so its
    // row has to be found again and not taken from the line before.
    Documento({{"Numero", 1}, {"Equipo", "E1"}}, lineas({"OP1", "OP2", "OPX", "OP1"}));
    Documento({{"Numero", 2}, {"Equipo", "E2"}}, lineas({"OP2"}));
    // Starts with the missing key right after a document that ended in OP2, where a row left over
    // from that line would show as SOLDAR.
    Documento({{"Numero", 3}, {"Equipo", "E1"}}, lineas({"OPX", "OP1"}));
    // Set before printing, as the run works with this limit.
    form->ClavesRecordadas = GetParam();
    const QString pdf = Imprimir("REL");
    ASSERT_EQ(Paginas(pdf), 3);
    // Lines are 10 mm apart from 50 mm. For OPX the description is empty, so the concatenation
    // leaves just its dash and the code, -OPX.
    const struct {
        int Pagina;
        const char* Palabra;
        double Y;
    } donde[] = {{1, "PRENSA", 10}, {1, "CORTAR", 50}, {1, "SOLDAR", 60},     {1, "CORTAR-OP1", 50},
                 {1, "-OPX", 70},   {2, "HORNO", 10},  {2, "SOLDAR-OP2", 50}, {3, "PRENSA", 10},
                 {3, "-OPX", 50},   {3, "CORTAR", 60}, {3, "CORTAR-OP1", 60}};
    for (const auto& c : donde)
        EXPECT_NEAR(Posicion(pdf, c.Pagina, c.Palabra).y(), c.Y, 2) << c.Pagina << " " << c.Palabra << "\n"
                                                                    << Texto(pdf, c.Pagina).toStdString();
    // Each line with a known key prints its description twice, by the field item and by the
    // concatenation: two OP1 lines on page 1 give CORTAR 4 times. The zeros show that no row of
    // another document or line stays behind.
    const struct {
        int Pagina;
        const char* Palabra;
        int Veces;
    } cuantas[] = {{1, "CORTAR", 4}, {1, "SOLDAR", 2}, {2, "PRENSA", 0}, {2, "CORTAR", 0},
                   {2, "SOLDAR", 2}, {3, "SOLDAR", 0}, {3, "CORTAR", 2}, {3, "HORNO", 0}};
    for (const auto& c : cuantas)
        EXPECT_EQ(Veces(pdf, c.Pagina, c.Palabra), c.Veces) << c.Pagina << " " << c.Palabra;
}

// With 256 the keys of the test are remembered together; with 1, reading OP2 pushes out OP1, which
// the fourth line of the first document needs again.
INSTANTIATE_TEST_SUITE_P(Claves, RelacionadasImpresoTest, ::testing::Values(256, 1));

TEST_F(MotorImpresoTest, ARunThatCannotStartSaysWhy)
{
    Plantilla("FACT", kFactura);
    Formulario({"Cliente/ftString/40/"}, {"Descripcion/ftString/40/", "Importe/ftFloat/0/"});
    struct Caso {
        QString Codigo;
        bool ConDatos;
        QString Mensaje;
    };
    // The first two cases have data and the third a good template, so each run has a single reason
    // not to start and the message cannot come from another one.
    const Caso casos[] = {{"", true, "¡El formato del Impreso no está definido!"},
                          {"NOEXISTE", true, "¡No existe el formato del Impreso!"},
                          {"FACT", false, "¡No hay datos para procesar!"}};
    for (const Caso& c : casos) {
        // The form is shared by the cases: without this the document of the case before would
        // still be there, and the last case would have data.
        form->Temporal->EmptyTable();
        if (c.ConDatos)
            Documento({{"Numero", 1}, {"Cliente", "X"}});
        // Messages pile up in a single service, so they are cleared for the check to see those of
        // this run alone.
        fw::ui::TMessageService::Instance().MensajeProceso.clear();
        const QString pdf = Imprimir(c.Codigo);
        EXPECT_TRUE(Mensajes().contains(c.Mensaje)) << Mensajes().toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST_F(MotorImpresoTest, AnAlternativeDriverIsCopiedOnlyInsideTheFolderOfTheSetting)
{
    QFile origen(Archivo("driver.bin"));
    ASSERT_TRUE(origen.open(QIODevice::WriteOnly));
    origen.write("nuevo");
    // Closing writes the buffered bytes out, so the run finds the complete source file.
    origen.close();
    const QString destino = Archivo("destino.bin");
    // The setting is written as source>destination, both here in the test's own folder.
    Plantilla("DRV", "[SISTEMA]\r\nDriverAlternativo=" + Archivo("driver.bin") + ">" + destino
                         + "\r\n[CABECERA]\r\nText=10;10;0;Hecho\r\n");
    Formulario({"Cliente/ftString/40/"}, {"Descripcion/ftString/40/"});
    Documento({{"Numero", 1}});
    struct Caso {
        QString Carpeta; // the INI setting
        bool Copiado;
    };
    // The destination never changes; the setting does. Without a folder, or with one that does not
    // hold the destination, nothing is copied; with the folder that holds it, the copy is made.
    const Caso casos[] = {{"", false}, {carpeta.path() + "/otra", false}, {carpeta.path(), true}};
    for (const Caso& c : casos) {
        // Removed before each case, so that a file found afterwards was copied by this very run.
        QFile::remove(destino);
        QFile ini(Archivo("RAVAVU.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(("[Configuración]\r\nCarpetaDriverAlternativo=" + c.Carpeta + "\r\n").toUtf8());
        // The settings must be on disk before Imprimir reads them.
        ini.close();
        fw::ui::TMessageService::Instance().MensajeProceso.clear();
        const QString pdf = Imprimir("DRV");
        EXPECT_EQ(QFile::exists(destino), c.Copiado) << c.Carpeta.toStdString();
        // The refusal is reported exactly when there is no copy.
        EXPECT_EQ(Mensajes().contains("¡Imposible copiar el Driver Alternativo!"), !c.Copiado);
        // The print goes on either way.
        EXPECT_TRUE(Texto(pdf).contains("Hecho"));
    }
}

TEST_F(MotorImpresoTest, APdfRunIsNeverCutAndKeepsNoPageBitmaps)
{
    Plantilla("FACT", kFactura);
    // One line for each document gives 30 pages, enough to bring up the page-count question in the
    // preview below.
    Facturas(30, 1);
    // Silent mode would answer "NO" to the page-count question.
    const QString pdf = Imprimir("FACT");
    EXPECT_EQ(Paginas(pdf), 30);
    EXPECT_TRUE(form->BitMap.empty());
    EXPECT_FALSE(Mensajes().contains("¿Desea continuar?"));
    // A preview of as many pages asks once, and "NO" keeps what was drawn.
    auto& mensajes = fw::ui::TMessageService::Instance();
    // With the silent mode off the question is really shown, and the preset answer replies to it;
    // clearing the shown list makes the count below start at zero.
    mensajes.GradoSilencioProceso.clear();
    mensajes.PresetAnswers({"NO"});
    mensajes.ClearShown();
    OpcionesImpreso().PrevisualizacionImpreso = true;
    form->ImpresoraIncondicional.clear();
    form->ImprimirDocumento();
    // The NO stops the run with 26 of the 30 pages, and those already drawn stay as bitmaps.
    EXPECT_EQ(int(form->BitMap.size()), 26);
    int preguntas = 0;
    // The comparison adds 1 or 0, so this counts the question itself and leaves other messages
    // out.
    for (const fw::ui::TMensajeMostrado& m : mensajes.Shown)
        preguntas += m.Tipo == "C" && m.Texto.contains("¿Desea continuar?");
    EXPECT_EQ(preguntas, 1);
}

TEST_F(MotorImpresoTest, APdfRunWritesItsPagesInOrderAndLeavesNoFileBehind)
{
    Plantilla("FACT", kFactura);
    Facturas(30, 1);
    const QString pdf = Imprimir("FACT");
    ASSERT_EQ(Paginas(pdf), 30) << Mensajes().toStdString();
    // With one page per document, page n must hold Cliente n. The sample takes both ends and the
    // middle, and the word boundary keeps Cliente1 from passing as Cliente15.
    for (int pagina : {1, 2, 15, 29, 30}) {
        const QString t = Texto(pdf, pagina);
        EXPECT_TRUE(t.contains(QRegularExpression(QString("\\bCliente%1\\b").arg(pagina))))
            << pagina << t.toStdString();
        EXPECT_EQ(Veces(pdf, pagina, "PIEPAGINA"), 1) << pagina;
    }
    EXPECT_EQ(Ejecutar("qpdf", {"--check", pdf}).contains("No syntax or stream encoding errors"), true);
    // The document's own file was moved to its destination; nothing of the
    // run stays in the program's temporary folder.
    const QStringList restos = QDir(ConfiguracionPrograma().DirectorioTemporal())
                                   .entryList({"ZRBPDFCreatorTempDoc*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(restos.isEmpty()) << restos.join(", ").toStdString();
    // A run that draws no page leaves no file either, and says nothing.
    Formulario({"Cliente/ftString/40/", "NumeroCopias/ftInteger/0/"}, {"Descripcion/ftString/40/"});
    // The earlier run's messages are dropped, so the checks below speak of the empty run only.
    fw::ui::TMessageService::Instance().ClearShown();
    const QString vacio = Imprimir("FACT");
    EXPECT_FALSE(QFile::exists(vacio));
    EXPECT_FALSE(Mensajes().contains("Se ha producido un error al generar el archivo PDF"));
    // The error could be noted in the process messages or shown to the user, so both places are
    // searched.
    for (const fw::ui::TMensajeMostrado& m : fw::ui::TMessageService::Instance().Shown)
        EXPECT_FALSE(m.Texto.contains("Se ha producido un error al generar el archivo PDF"));
}

TEST_F(MotorImpresoTest, TemplateFieldsHoldTheirWidthsOnEveryEngine)
{
    struct Caso {
        QString Campo;
        int Ancho;
    };
    // The widths the table IMPRESO must enforce, in characters.
    const Caso casos[] = {
        {"Codigo", 20},  {"Descripcion", 40},          {"TipoDocumento", 20},    {"Modo", 10},
        {"Formato", 30}, {"ImpresoraPorDefecto", 100}, {"ControlImpresion", 30}, {"TablaControlImpresion", 40}};
    int n = 0;
    for (const Caso& c : casos) {
        // Each field is tried at its exact width, which must be accepted, and with one character
        // more, which must be refused: for Modo 10 and 11.
        for (int ancho : {c.Ancho, c.Ancho + 1}) {
            // For Codigo the code itself has the tested length. The other fields get a fresh P1,
            // P2 and so on, so a refusal comes from the width and not from a repeated code.
            const QString codigo = c.Campo == "Codigo" ? QString(ancho, u'C') : QString("P%1").arg(++n);
            const QString sql = c.Campo == "Codigo" ? "INSERT INTO IMPRESO (Codigo) VALUES (?)"
                                                    : "INSERT INTO IMPRESO (Codigo, " + c.Campo + ") VALUES (?, ?)";
            QVariantList valores{codigo};
            if (c.Campo != "Codigo")
                valores.append(QString(ancho, u'x'));
            // An empty answer means that the statement went through; a refused one returns its
            // error text, without showing a message.
            const QString r = modulo->EjecutarSentenciaSQLParametros(sql, "Database", "Silenciosa", valores);
            EXPECT_EQ(r.isEmpty(), ancho == c.Ancho) << c.Campo.toStdString() << " " << ancho;
        }
    }
    // The template text is a memo and the index Clave2 orders by kind.
    Sql("INSERT INTO IMPRESO (Codigo, TipoDocumento, Instrucciones) VALUES (?, ?, ?)",
        {"LARGO", "Albaran", QString(70000, u'y')});
    // 70000 characters are more than a 16-bit length can count (65535), so a shorter memo type
    // would cut or refuse the text.
    EXPECT_EQ(Consulta("SELECT LENGTH(Instrucciones) FROM IMPRESO WHERE Codigo = 'LARGO'"), "70000");
    EXPECT_EQ(modulo->NombreCamposIndice("IMPRESO", "Clave2"), "TipoDocumento;Codigo");
}
