// Preparing band reports: bands in their order, groups and sums, page
// breaks, events and the pages as display lists.
#include "tests/platform/report/InformePrueba.h"

#include "platform/report/Export.h"
#include "tests/fixtures/QtPrint.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>

using namespace informePrueba;

// The CSV text carries the column titles, details, group sums and totals, but not the page header,
// the page footer or the group headers. That is why the group texts are looked up in the prepared
// page itself. The first group's amounts add up as 1.234,50 + 100,00 = 1.334,50, and the total
// adds the 10,00 of EQ2.
TEST(InformeBandas, GroupsPrintTheirHeaderTextSumsAndTheReportTotals)
{
    TInformeLineas inf(TresLineas());
    ASSERT_TRUE(inf.Report.Prepare());
    ASSERT_EQ(inf.Report.PageCount(), 1);
    EXPECT_EQ(TextoCSV(inf.Report.PreparedPages()), "Descripción;Tiempo;Importe\n"
                                                    "Revisión;1,50;1.234,50\n"
                                                    "Engrase;2,00;100,00\n"
                                                    "3,50;1.334,50\n"
                                                    "Cambio;0,50;10,00\n"
                                                    "0,50;10,00\n"
                                                    "Total;4,00;1.344,50\n");
    // The group headers print the group's text, once per group, in order.
    QStringList grupos;
    for (const auto& b : inf.Report.PreparedPages().Page(1).Bandas)
        if (b.Tipo == TQRBandType::GroupHeader)
            grupos << b.Elementos.at(0).Texto;
    EXPECT_EQ(grupos, QStringList({"EQ1", "EQ2"}));
}

TEST(InformeBandas, TheTextExportLaysThePageOutInCharacterColumns)
{
    TInformeLineas inf(TresLineas());
    ASSERT_TRUE(inf.Report.Prepare());
    // A line is 1/6 inch and a column 1/10 inch from the first text written;
    // numbers end at their item's right edge; the footer keeps its place at
    // the bottom of the page.
    QStringList lineas(65);
    lineas[0] = "Partes de trabajo";
    lineas[3] = "Descripción             Tiempo             Importe";
    lineas[4] = "EQ1";
    lineas[5] = "Revisión                  1,50            1.234,50";
    lineas[6] = "Engrase                   2,00              100,00";
    lineas[7] = "                          3,50            1.334,50";
    lineas[8] = "EQ2";
    lineas[9] = "Cambio                    0,50               10,00";
    lineas[10] = "                          0,50               10,00";
    lineas[12] = "Total                     4,00            1.344,50";
    lineas[64] = "                               Página  1";
    EXPECT_EQ(TextoTXT(inf.Report.PreparedPages()), lineas.join('\n') + "\n\f");
}

// Handlers write what happens into one list: H for a group header with its value, = for a sum as
// it prints, F for a group footer. The final string therefore checks both the order of the bands
// and the extent of each sum.
TEST(InformeBandas, NestedGroupsCloseInnerFirstAndSumsCoverTheirOwnGroup)
{
    fw::dataset::TMemDataSet ds;
    ds.AddFieldDef("A", TColumnKind::Text, 5);
    ds.AddFieldDef("B", TColumnKind::Text, 5);
    ds.AddFieldDef("N", TColumnKind::Integer);
    // The third row changes B alone, so only the inner group closes, with 1 + 2 = 3. The fourth
    // keeps B at y but changes A, and the inner group must close all the same: 4 for B, then 1 + 2
    // + 4 = 7 for A.
    ds.SetFilas({{"a", "x", 1}, {"a", "x", 2}, {"a", "y", 4}, {"b", "y", 8}});
    ds.Open();
    TQuickRep r;
    r.DataSet = &ds;
    QStringList orden;
    auto grupo = [&](const QString& campo) {
        TQRGroup* g = r.AddGroup("G" + campo);
        g->Expression = campo;
        g->Height = 10;
        // The field name is captured by value because the handler runs during Prepare, after this
        // lambda's parameter is gone. The dataset already stands on the new group's first row when
        // the header prints, so the value read is the new one.
        g->BeforePrint = [&orden, &ds, campo](TQRBand&, bool&) {
            orden << "H" + campo + ds.FieldByName(campo)->AsString();
        };
        TQRBand* pie = r.AddBand("P" + campo, TQRBandType::GroupFooter);
        pie->Height = 10;
        auto* e = pie->Add<TQRExpr>("S" + campo);
        e->Expression = "Sum(N)";
        e->ResetAfterPrint = true;
        pie->AfterPrint = [&orden, e, campo, &r](TQRBand&, bool) { orden << "F" + campo; };
        // The sum's text is noted while the band prints and the F in the band's AfterPrint, so
        // each = comes just before its own F.
        e->OnPrint = [&orden](TQRPrintable&, QString& v) { orden << "=" + v; };
        g->FooterBand = pie;
    };
    // The outer group is added first. Headers print in this order and footers in the reverse one.
    grupo("A");
    grupo("B");
    r.AddBand("D", TQRBandType::Detail)->Height = 10;
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(orden.join(' '), "HAa HBx =3 FB HBy =4 FB =7 FA HAb HBy =8 FB =8 FA");
}

// Items keep the field they found from one row to the next: a dataset made
// anew where the former one lay, with its fields in another order, and an
// item given another field, are read right.
TEST(InformeBandas, ItemsFollowTheirFieldWhenTheDatasetOrTheFieldNameChanges)
{
    std::optional<fw::dataset::TMemDataSet> ds;
    auto abrir = [&ds](const QStringList& Nombres, const QList<fw::dataset::TFila>& Filas) {
        // An optional keeps its value inside itself, so the new dataset gets the address of the
        // old one. Comparing dataset pointers cannot tell the two apart, which is the case this
        // test is after.
        ds.reset();
        ds.emplace();
        for (const QString& n : Nombres)
            ds->AddFieldDef(n, n == "Importe" ? TColumnKind::Float : TColumnKind::Text, 10);
        ds->SetFilas(Filas);
        ds->Open();
    };
    abrir({"Equipo", "Importe"}, {{"EQ1", 1.5}, {"EQ2", 2.0}});
    TQuickRep r;
    TQRBand* detalle = r.AddBand("D", TQRBandType::Detail);
    detalle->Height = 16;
    auto* equipo = detalle->Add<TQRDBText>("DBEquipo");
    equipo->Width = 100;
    equipo->DataField = "Equipo";
    auto* importe = detalle->Add<TQRDBText>("DBImporte");
    importe->Left = 100;
    importe->Width = 100;
    importe->DataField = "Importe";
    importe->Mask = "#,##0.00";
    TQRBand* totales = r.AddBand("T", TQRBandType::Summary);
    totales->Height = 16;
    auto* suma = totales->Add<TQRExpr>("Suma");
    suma->Left = 100;
    suma->Width = 100;
    suma->Expression = "Sum(Importe)";
    suma->Mask = "#,##0.00";
    auto imprimir = [&] {
        r.DataSet = equipo->DataSet = importe->DataSet = &*ds;
        EXPECT_TRUE(r.Prepare());
        return TextoCSV(r.PreparedPages());
    };
    EXPECT_EQ(imprimir(), "EQ1;1,50\nEQ2;2,00\n3,50\n");
    // Equipo moves from the first position to the third while Importe stays second. An item that
    // went on reading the first position would print "uno" instead of "EQ9".
    abrir({"Nota", "Importe", "Equipo"}, {{"uno", 10.0, "EQ9"}, {"dos", 0.25, "EQ8"}});
    EXPECT_EQ(imprimir(), "EQ9;10,00\nEQ8;0,25\n10,25\n");
    // Here the dataset stays the same and only the item's field name changes, so the field found
    // earlier has to be dropped on that account alone.
    equipo->DataField = "Nota";
    EXPECT_EQ(imprimir(), "uno;10,00\ndos;0,25\n10,25\n");
    equipo->DataField = "Falta";
    EXPECT_EQ(imprimir(), ";10,00\n;0,25\n10,25\n"); // a field not found prints nothing
    // Made afterwards (a calculated field), the same name finds it.
    ds->CreateField("Falta", fw::dataset::TFieldKind::Calculated, TColumnKind::Text, 10);
    // The value is Nota in capitals, so UNO and DOS in the output can only come from the
    // calculated field and not from Nota itself.
    ds->OnCalcFields = [](fw::dataset::TDataSet& D) {
        D.FieldByName("Falta")->SetAsString(D.FieldByName("Nota")->AsString().toUpper());
    };
    ds->Refresh();
    EXPECT_EQ(imprimir(), "UNO;10,00\nDOS;0,25\n10,25\n");
}

// Values that never come again for thousands of rows, then a few repeated:
// every row prints its own text, and a field changed after such a run
// prints the new field's texts.
TEST(InformeBandas, ValuesThatSeldomRepeatAndValuesThatDoPrintTheirOwnTexts)
{
    constexpr int kFilas = 6000;
    constexpr int kDistintas = 4500;
    fw::dataset::TMemDataSet ds;
    ds.AddFieldDef("Codigo", TColumnKind::Text, 10);
    ds.AddFieldDef("Otro", TColumnKind::Text, 10);
    ds.AddFieldDef("Importe", TColumnKind::Float);
    QList<fw::dataset::TFila> filas;
    QString esperado;
    QString esperadoOtro;
    for (int i = 0; i < kFilas; ++i) {
        // Rows 0 to 4499 get codes C0 to C4499, each used once; from row 4500 on, the codes go
        // round R0, R1 and R2.
        const int n = i < kDistintas ? i : i % 3;
        const QString codigo = (i < kDistintas ? "C" : "R") + QString::number(n);
        // This field has just seven values from the first row on, so it repeats even where Codigo
        // does not.
        const QString otro = "O" + QString::number(i % 7);
        const double importe = n * 0.25;
        filas.append({codigo, otro, importe});
        // Expected texts are built by hand, apart from the mask under test. Row 4499 gives 4499 *
        // 0.25 = 1124.75: the whole part "1124" becomes "1.124" and the decimals add ",75".
        // Quarters are exact in binary, so cutting off the fraction and formatting with two
        // decimals agree.
        QString entero = QString::number(qint64(importe)); // below a million
        if (entero.size() > 3)
            entero.insert(entero.size() - 3, '.');
        const QString texto = entero + ',' + QString::number(importe, 'f', 2).right(2);
        esperado += codigo + ';' + texto + '\n';
        esperadoOtro += otro + ';' + texto + '\n';
    }
    ds.SetFilas(filas);
    ds.Open();
    TQuickRep r;
    r.DataSet = &ds;
    TQRBand* detalle = r.AddBand("D", TQRBandType::Detail);
    detalle->Height = 16;
    auto* codigo = detalle->Add<TQRDBText>("DBCodigo");
    codigo->Width = 100;
    codigo->DataSet = &ds;
    codigo->DataField = "Codigo";
    auto* importe = detalle->Add<TQRDBText>("DBImporte");
    importe->Left = 100;
    importe->Width = 100;
    importe->DataSet = &ds;
    importe->DataField = "Importe";
    importe->Mask = "#,##0.00";
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(TextoCSV(r.PreparedPages()), esperado);
    // The same item now reads the other field, so a text remembered for a Codigo value must not
    // turn up; the amounts keep their texts.
    codigo->DataField = "Otro";
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(TextoCSV(r.PreparedPages()), esperadoOtro);
}

// BeforePrint decides band by band through its flag, and AfterPrint runs for the skipped ones too,
// with false. The two EQ1 rows are left out and the EQ2 row prints, hence false, false, true.
TEST(InformeBandas, BeforePrintMayLeaveABandOutAndAfterPrintSeesIt)
{
    TInformeLineas inf(TresLineas());
    QList<bool> impresas;
    inf.Detalle->BeforePrint = [&](TQRBand&, bool& imprimir) {
        imprimir = inf.Datos.FieldByName("Equipo")->AsString() == "EQ2";
    };
    inf.Detalle->AfterPrint = [&](TQRBand&, bool impresa) { impresas << impresa; };
    int alFinal = 0;
    inf.Report.AfterPrint = [&](TQuickRep&) { ++alFinal; };
    ASSERT_TRUE(inf.Report.Prepare());
    EXPECT_EQ(impresas, QList<bool>({false, false, true}));
    EXPECT_EQ(alFinal, 1);
    // Rows left out still count in the sums.
    EXPECT_TRUE(TextoCSV(inf.Report.PreparedPages()).endsWith("Cambio;0,50;10,00\n0,50;10,00\nTotal;4,00;1.344,50\n"));

    bool seguir = true;
    // The report's own handler can refuse the whole preparation. Prepare then returns false and
    // the pages of the successful run before it are gone, so the count is 0.
    inf.Report.BeforePrint = [&](TQuickRep&, bool& imprimir) { imprimir = seguir; };
    seguir = false;
    EXPECT_FALSE(inf.Report.Prepare());
    EXPECT_EQ(inf.Report.PageCount(), 0);
}

// Every text prints in the font its item had at that row (a handler may
// change it row by row); texts of equal fonts share the preparation's one,
// and a page kept after its report is gone still has its fonts.
TEST(InformeBandas, EveryTextKeepsTheFontItsItemHadWhenItPrinted)
{
    // Held by pointer so that the report can be destroyed halfway through the test, while a copied
    // page lives on.
    auto inf = std::make_unique<TInformeLineas>(TresLineas());
    auto* descripcion = static_cast<TQRPrintable*>(inf->Detalle->Items().at(0));
    int fila = 0;
    inf->Detalle->BeforePrint = [&](TQRBand&, bool&) {
        ++fila;
        // The handler runs before the row's items print, so the changes apply to that same row:
        // row 1 is plain at 10 points, row 2 bold at 10, row 3 plain at 14.
        descripcion->Font.setBold(fila == 2);
        descripcion->Font.setPointSize(fila == 3 ? 14 : 10);
    };
    ASSERT_TRUE(inf->Report.Prepare());
    QList<std::pair<bool, int>> fuentes;
    std::set<const QFont*> importes;
    for (const TPaginaPreparada& p : inf->Report.PreparedPages().Pages())
        for (const TBandaImpresa& b : p.Bandas)
            if (b.Tipo == TQRBandType::Detail) {
                ASSERT_EQ(b.Elementos.size(), 3u);
                fuentes.append({b.Elementos.at(0).Font().bold(), b.Elementos.at(0).Font().pointSize()});
                // The addresses of the fonts are collected, not their values. Two amounts in each
                // of three rows give six insertions, which must fall together into one entry.
                importes.insert(b.Elementos.at(1).Fuente);
                importes.insert(b.Elementos.at(2).Fuente);
            }
    EXPECT_EQ(fuentes, (QList<std::pair<bool, int>>{{false, 10}, {true, 10}, {false, 14}}));
    // The amounts' items have fonts of one value: one font for all of them.
    EXPECT_EQ(importes.size(), 1u);
    // A set holding nothing but a null pointer would also have size 1, so that case is ruled out
    // here.
    EXPECT_NE(*importes.begin(), nullptr);

    // This must be a copy and not a reference, because the report that owns the prepared pages is
    // destroyed on the next line. The copied page alone has to keep its fonts usable.
    const TPaginaPreparada primera = inf->Report.PreparedPages().Page(1);
    inf.reset();
    ASSERT_EQ(primera.Bandas.front().Tipo, TQRBandType::PageHeader);
    const TElementoPagina& titulo = primera.Bandas.front().Elementos.at(0);
    EXPECT_EQ(titulo.Texto, "Partes de trabajo");
    EXPECT_TRUE(titulo.Font().bold());
    EXPECT_EQ(titulo.Font().pointSize(), 10);
}

// The sub-detail runs under each detail row, here over an open dataset without rows. By default
// neither it nor its header band prints; PrintIfEmpty makes both print once for each parent row.
TEST(InformeBandas, ASubDetailWithoutRowsPrintsOnceOnlyWhenAsked)
{
    TInformeLineas inf(TresLineas());
    fw::dataset::TMemDataSet vacio;
    LlenarLineas(vacio, {});
    TQRBand* titulo = inf.Report.AddBand(QStringLiteral("TituloSub"), TQRBandType::Child);
    TQRSubDetail* sub = inf.Report.AddSubDetail(QStringLiteral("Sub"));
    sub->DataSet = &vacio;
    sub->HeaderBand = titulo;
    int titulos = 0, filas = 0;
    // Adding the flag counts only the times the band really printed, since AfterPrint may also be
    // called for a band left out.
    titulo->AfterPrint = [&](TQRBand&, bool impresa) { titulos += impresa; };
    sub->AfterPrint = [&](TQRBand&, bool impresa) { filas += impresa; };
    ASSERT_TRUE(inf.Report.Prepare());
    EXPECT_EQ(titulos, 0);
    EXPECT_EQ(filas, 0);
    // The counters are not cleared between the two preparations; the first left them at 0, so the
    // 3 found below belongs to the second alone.
    sub->PrintIfEmpty = true;
    ASSERT_TRUE(inf.Report.Prepare());
    // Once under each of the three detail rows, with its title.
    EXPECT_EQ(titulos, 3);
    EXPECT_EQ(filas, 3);
}

TEST(InformeBandas, ManyRowsBreakIntoPagesWithHeaderAndFooterOnEach)
{
    QList<fw::dataset::TFila> filas;
    for (int i = 0; i < 150; ++i)
        filas.append({i < 100 ? "EQ1" : "EQ2", QString("Línea %1").arg(i), 1.0, 2.0});
    TInformeLineas inf(filas);
    // The spy has to be connected before Prepare, because the signal is sent while the pages are
    // being made.
    QSignalSpy paginas(&inf.Report, &TQuickRep::PageAvailable);
    ASSERT_TRUE(inf.Report.Prepare());
    const int n = inf.Report.PageCount();
    // The details alone take 150 * 16 = 2400 units, and an A4 page is about 1123 units high, so
    // two pages cannot hold them.
    ASSERT_GE(n, 3);
    ASSERT_EQ(paginas.count(), n);
    for (int i = 1; i <= n; ++i) {
        const auto& p = inf.Report.PreparedPages().Page(i);
        // Pages are numbered from 1 and the spy's records from 0; each signal carries the number
        // of its page.
        EXPECT_EQ(paginas.at(i - 1).at(0).toInt(), i);
        EXPECT_EQ(p.Bandas.front().Tipo, TQRBandType::PageHeader);
        EXPECT_EQ(p.Bandas.back().Tipo, TQRBandType::PageFooter);
        EXPECT_EQ(p.Bandas.back().Elementos.at(0).Texto, QString("Página  %1").arg(i));
        // Nothing runs into the footer.
        for (const auto& b : p.Bandas)
            if (b.Tipo != TQRBandType::PageFooter)
                EXPECT_LE(b.Top + b.Height, p.Bandas.back().Top + 0.01);
    }
    // Totals run across page breaks and the change of group: 150 rows of 1,00 and 2,00 give 150,00
    // and 300,00.
    EXPECT_TRUE(TextoCSV(inf.Report.PreparedPages()).endsWith("Total;150,00;300,00\n"));
}

// The percentage done is told to whoever listens, rising to 100; without a
// listener the rows are not counted (a count costs the server a pass over
// the table) and the pages are the same.
TEST(InformeBandas, ProgressIsToldToAListenerAndTheRowsCountedOnlyThen)
{
    struct TDatosContados : fw::dataset::TMemDataSet {
        mutable int Cuentas = 0;
        // Counts the calls and passes them on to the real count. The counter is mutable because
        // the method is const.
        int RecordCount() const override
        {
            ++Cuentas;
            return TMemDataSet::RecordCount();
        }
    };
    TDatosContados datos;
    QList<fw::dataset::TFila> filas;
    for (int i = 0; i < 250; ++i)
        filas.append({"EQ1", QString("Línea %1").arg(i), 1.0, 2.0});
    LlenarLineas(datos, filas);
    TQuickRep r;
    r.DataSet = &datos;
    TQRBand* detalle = r.AddBand("Detalle", TQRBandType::Detail);
    detalle->Height = 16;
    auto* texto = detalle->Add<TQRDBText>("DBDescripcion");
    texto->Width = 300;
    texto->Height = 16;
    texto->DataSet = &datos;
    texto->DataField = "Descripcion";

    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(datos.Cuentas, 0);
    const QString sinOyente = TextoCSV(r.PreparedPages());

    // Connecting the spy is what makes a listener, so it is created only after the silent
    // preparation has been checked.
    QSignalSpy progreso(&r, &TQuickRep::ProgressChanged);
    ASSERT_TRUE(r.Prepare());
    EXPECT_EQ(datos.Cuentas, 1);
    EXPECT_EQ(TextoCSV(r.PreparedPages()), sinOyente);
    // A row is 0.4 percent of the work, so two or three rows share a percentage. Each value is
    // sent once and not once a row, which gives the 101 values from 0 to 100.
    ASSERT_EQ(progreso.count(), 101); // 250 rows: every percent from 0 to 100
    for (int i = 0; i < progreso.count(); ++i)
        EXPECT_EQ(progreso.at(i).at(0).toInt(), i);
}

TEST(InformeBandas, PageHeaderAndFooterFollowTheFirstAndLastPageOptions)
{
    struct Caso {
        bool cabeceraPrimera, pieUltima;
        int cabeceras, pies;
    };
    // Three rows fit on one page, which is the first and the last at once, so either option shows
    // on it: a false FirstPageHeader removes the header and leaves the footer, a false
    // LastPageFooter does the reverse.
    for (const Caso c : {Caso{true, true, 1, 1}, Caso{false, true, 0, 1}, Caso{true, false, 1, 0}}) {
        TInformeLineas inf(TresLineas());
        inf.Report.FirstPageHeader = c.cabeceraPrimera;
        inf.Report.LastPageFooter = c.pieUltima;
        ASSERT_TRUE(inf.Report.Prepare());
        int cabeceras = 0, pies = 0;
        for (const auto& b : inf.Report.PreparedPages().Page(1).Bandas) {
            cabeceras += b.Tipo == TQRBandType::PageHeader;
            pies += b.Tipo == TQRBandType::PageFooter;
        }
        EXPECT_EQ(cabeceras, c.cabeceras);
        EXPECT_EQ(pies, c.pies);
    }
}

TEST(InformeBandas, AStretchingWrappedMemoGrowsItsBandAndAChildFollowsItsParent)
{
    TInformeLineas inf(TresLineas());
    auto* memo = inf.Totales->Add<TQRMemo>("Notas");
    // The memo starts below the band's set height of 18, so the band has to grow to hold it at
    // all.
    memo->Top = 20;
    memo->Width = 100;
    memo->Height = 16;
    memo->WordWrap = true;
    memo->AutoStretch = true;
    memo->Lines = QString("palabra ").repeated(30);
    TQRChildBand* hija = inf.Report.AddChild("Hija", inf.Totales);
    hija->Height = 12;
    hija->Add<TQRLabel>("Fin")->Caption = "Fin";
    ASSERT_TRUE(inf.Report.Prepare());
    const auto& bandas = inf.Report.PreparedPages().Page(1).Bandas;
    const auto totales = std::find_if(bandas.begin(), bandas.end(), [](auto& b) { return b.Nombre == "Totales"; });
    ASSERT_NE(totales, bandas.end());
    // The memo starts at 20 and was given one line of 16 units; thirty words in a width of 100
    // must take more than five such lines, so the band passes 20 + 80 = 100.
    EXPECT_GT(totales->Height, 20 + 16 * 5);
    const auto siguiente = std::next(totales);
    ASSERT_NE(siguiente, bandas.end());
    EXPECT_EQ(siguiente->Nombre, "Hija");
    // The child starts where the stretched band ends, so its place must come from the printed
    // height and not from the 18 first set.
    EXPECT_DOUBLE_EQ(siguiente->Top, totales->Top + totales->Height);
}

TEST(InformeBandas, AnEmptyDatasetPrintsNothingWhenAskedAndACancelKeepsThePagesMade)
{
    TInformeLineas vacio(QList<fw::dataset::TFila>{});
    vacio.Report.PrintIfEmpty = false;
    // Having nothing to print is a success with no pages, unlike a cancelled preparation, which
    // returns false and still keeps pages.
    EXPECT_TRUE(vacio.Report.Prepare());
    EXPECT_EQ(vacio.Report.PageCount(), 0);

    QList<fw::dataset::TFila> filas;
    for (int i = 0; i < 300; ++i)
        filas.append({"EQ1", QString("Línea %1").arg(i), 1.0, 2.0});
    TInformeLineas inf(filas);
    int vistas = 0;
    // The report polls this function while it prepares. The first 120 calls answer no and call 121
    // cancels.
    inf.Report.CancelRequested = [&] { return ++vistas > 120; };
    EXPECT_FALSE(inf.Report.Prepare());
    EXPECT_TRUE(inf.Report.Cancelled());
    // By then about 120 rows of 16 units, 1920 in all, have gone by, more than one page holds.
    // What was made stays available, but the closing totals are not printed.
    EXPECT_GE(inf.Report.PageCount(), 1);
    EXPECT_FALSE(TextoCSV(inf.Report.PreparedPages()).contains("Total"));
    // Rows are numbered from 0, so "Línea 120" is row 121, the first one that the cancel has to
    // keep out.
    EXPECT_FALSE(TextoCSV(inf.Report.PreparedPages()).contains("Línea 120"));
}
