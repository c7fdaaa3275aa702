// The stock query as the storekeeper drives it: the items of the range
// with their figures in the unit chosen, a filter on the figures, and each
// item's figures worked out once however many times the rows are read.
#include "tests/warehouse/PantallasAlmacenFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENECPRO.h"
#include "warehouse/TfALMACEXI.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace tfALMACEXITest {

// Drives the stock query window against a test database. Each test inserts items, movements or
// orders with SQL, opens the form, sets the item range, presses pbAplicar and lets Procesar run
// before it looks at the result. The outcome is read from the form's Articulo dataset, from the
// grid's model, from the data handed to the list window, or from the text of a printed PDF. Hooks
// installed on the shared doors and on the listing designer stand in for the user, and TearDown
// clears the designer's before the base fixture is taken down.
class TfALMACEXITest : public PantallasAlmacenTest {
protected:
    // Runs even when an ASSERT has ended the test early. The responder set by the print test
    // captures that test's local variables by reference, so it must not outlive the test.
    void TearDown() override
    {
        TfGENECPRO::SetResponder(nullptr);
        TfGENECPRO::SetEjecutorListado(nullptr);
        TfGENECPRO::LiberarInstancia();
        CerrarArea({"TfALMACEXI"});
        PantallasAlmacenTest::TearDown();
    }
    // The rows shown as "code|stock|available|unit".
    static QStringList Filas(TfALMACEXI* Form)
    {
        QStringList r;
        // Visits the rows the dataset lets through, so an active filter shortens the list.
        // Returning true from the callback lets the walk go on to the next row.
        Form->Articulo->RecorrerFilas([&] {
            auto v = [&](const char* c) { return Form->Articulo->FieldByName(QLatin1String(c)); };
            // QString::number drops trailing zeros, so a stock of 24.0 is written "24".
            r << v("Codigo")->AsString() + u'|' + QString::number(double(v("Existencia")->AsFloat())) + u'|'
                     + QString::number(double(v("Disponible")->AsFloat())) + u'|' + v("Unidad")->AsString();
            return true;
        });
        return r;
    }
};

TEST_F(TfALMACEXITest, TheItemsOfTheRangeShowTheirFiguresInTheUnitChosen)
{
    Articulo("A");
    // Only A gets a purchase unit; B has none, so it shows what happens when the chosen unit does
    // not exist for an item.
    Sql("UPDATE ARTICULO SET UnidadMedida = 'UD', UnidadAlternativaCompra = 'CAJ', FactorConversionCompra = 12 "
        "WHERE Codigo = 'A'");
    Articulo("B");
    Sql("UPDATE ARTICULO SET UnidadMedida = 'KG' WHERE Codigo = 'B'");
    Articulo("C");
    Movimiento("A", "EC", 24, 1);
    Movimiento("B", "EC", 3, 1);
    // C has stock but lies outside the range A to B, so it must be absent from both results.
    Movimiento("C", "EC", 7, 1);
    auto* form = Abrir<TfALMACEXI>("TfALMACEXI", "fALMACEXI");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Consulta de Existencias");
    form->EditDesdeArticulo->setText("A");
    form->EditHastaArticulo->setText("B");
    form->pbAplicar->click();
    Procesar();
    // Nothing is reserved or pending here, so available equals stock.
    EXPECT_EQ(Filas(form), (QStringList{"A|24|24|UD", "B|3|3|KG"}));

    // In the purchase unit where the item has one; the others keep theirs.
    form->UnidadAlternativaCompra->setChecked(true);
    form->pbAplicar->click();
    Procesar();
    // The expected figure comes from the module's own conversion, so the test checks that the
    // window agrees with it and does not fix a number of its own.
    const double cajas = md->ConvertirCantidad(24, "A", "MedidaACompra");
    EXPECT_EQ(Filas(form),
              (QStringList{"A|" + QString::number(cajas) + "|" + QString::number(cajas) + "|CAJ", "B|3|3|KG"}));
}

TEST_F(TfALMACEXITest, TheGridShowsEveryColumnOfTheRowFromTheColumnsRead)
{
    Articulo("A", "Tornillo");
    Sql("UPDATE ARTICULO SET UnidadMedida = 'UD', UnidadAlternativaVenta = 'PAQ', FactorConversionVenta = 4 "
        "WHERE Codigo = 'A'");
    Movimiento("A", "EC", 8, 1);
    auto* form = Abrir<TfALMACEXI>("TfALMACEXI", "fALMACEXI");
    ASSERT_TRUE(form);
    form->EditDesdeArticulo->setText("A");
    form->EditHastaArticulo->setText("A");
    form->UnidadAlternativaVenta->setChecked(true);
    form->pbAplicar->click();
    Procesar();
    // Reads the cells through the model, which is what the grid displays, and not through the
    // dataset's fields.
    QAbstractItemModel* modelo = form->DBGrid1->model();
    ASSERT_TRUE(modelo);
    ASSERT_EQ(modelo->rowCount(), 1);
    QStringList cabeceras;
    QStringList celdas;
    for (int c = 0; c < modelo->columnCount(); ++c) {
        cabeceras << modelo->headerData(c, Qt::Horizontal).toString();
        celdas << modelo->index(0, c).data().toString();
    }
    // The order matters as well as the names: the cell checks below pick positions 0 to 2, 4 and 8
    // from this list.
    EXPECT_EQ(cabeceras, (QStringList{"Código", "Descripción", "Existencia", "Reservado", "Disponible", "Pdte. Enviar",
                                      "Pdte. Recibir", "Pdte. Fabricar", "U.M."}));
    // The stock and the available quantity in packs, through the factor read
    // with the row.
    const double paquetes = md->ConvertirCantidad(8, "A", "MedidaAVenta");
    // If the conversion returned 8 unchanged, the comparisons below would also pass with
    // unconverted figures.
    ASSERT_NE(paquetes, 8);
    // The cell carries formatted text, so it is compared with the field's display text and no
    // number format is assumed.
    const QString texto = form->Articulo->FieldByName("Existencia")->DisplayText();
    EXPECT_DOUBLE_EQ(double(form->Articulo->FieldByName("Existencia")->AsFloat()), paquetes);
    EXPECT_EQ(celdas.mid(0, 3), (QStringList{"A", "Tornillo", texto}));
    // Position 4 is the available quantity, equal to the stock because nothing is reserved.
    EXPECT_EQ(celdas.value(4), texto);
    EXPECT_EQ(celdas.value(8), "PAQ");
}

TEST_F(TfALMACEXITest, TheFiguresOfAnItemAreWorkedOutOnceForFilterAndGrid)
{
    for (const char* codigo : {"A", "B", "C", "D"})
        Articulo(codigo);
    Movimiento("A", "EC", 10, 1);
    Movimiento("B", "EC", 2, 1);
    Movimiento("C", "EC", 6, 1);
    auto* form = Abrir<TfALMACEXI>("TfALMACEXI", "fALMACEXI");
    ASSERT_TRUE(form);
    // An empty lower end and "zzzz" as the upper one take in all four items.
    form->EditDesdeArticulo->setText("");
    form->EditHastaArticulo->setText("zzzz");
    // Field, operator and value separated by semicolons. Stocks of 10 and 6 pass; B with 2 and D,
    // which has no movements, drop out.
    form->ListaFiltros = {QStringLiteral("Existencia;>=;5")};
    form->pbAplicar->click();
    Procesar();
    EXPECT_EQ(Filas(form), (QStringList{"A|10|10|", "C|6|6|"}));
    // Read again and again, every item was worked out once.
    Filas(form);
    // Four and not two: the filter needs the figures of B and D as well before it can reject them.
    // The second reading adds nothing to the count.
    EXPECT_EQ(form->CalculosRealizados(), 4);

    // With the filter gone, B and D come back beside A and C.
    form->CancelarFiltros1Click(form);
    form->Articulo->Refresh();
    EXPECT_EQ(Filas(form).size(), 4);
}

TEST_F(TfALMACEXITest, ThePopUpMenuShowsTheLinesBehindEachFigureOfTheRow)
{
    Articulo("A");
    Articulo("B");
    Sql("INSERT INTO PEDIDO (NumeroRegistro, CodigoCliente, Nombre) VALUES (10, 7, 'Cliente Siete')");
    // The pending line belongs to B alone, so its detail can only appear if the menu acts on the
    // current row.
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Estado) "
        "VALUES (10, 1, 'B', 4, 'Pendiente')");
    // The list window as the program reaches it: through the door.
    QStringList titulos;
    QStringList filas;
    TMDAlmacen::SetMantenimientoLista([](const QString& Parametros, const QString& Datos) {
        return PuertaPantallas().MantenimientoLista(Parametros, Datos);
    });
    // Plays the list window: keeps the first line of the parameters, which holds the title, and
    // the rows offered, then hands the rows back as its answer.
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& Parametros, const QString& Datos) {
        titulos << Parametros.section(QStringLiteral("\r\n"), 0, 0);
        filas << Datos;
        return Datos;
    };
    auto* form = Abrir<TfALMACEXI>("TfALMACEXI", "fALMACEXI");
    ASSERT_TRUE(form);
    // No row yet: nothing to show.
    form->VerDetalledelaCantidadPendientedeEnviar1->trigger();
    EXPECT_TRUE(titulos.isEmpty());
    form->EditDesdeArticulo->setText("A");
    form->EditHastaArticulo->setText("B");
    form->pbAplicar->click();
    Procesar();
    // The menu actions work on the dataset's current row, so every title below must end in B.
    ASSERT_TRUE(form->Articulo->Locate(QStringLiteral("Codigo"), QStringLiteral("B")));
    for (QAction* a :
         {form->VerDetalledelaCantidadPendientedeEnviar1, form->VerDetalledelaCantidadPendientedeRecibir1,
          form->VerDetalledelaCantidadPendientedeFabricar1, form->VerDetalledelaCantidadReservadaenFabricacin1})
        a->trigger();
    // The function is held statically by the class, so it is emptied here and does not carry over
    // to other tests.
    TMDAlmacen::SetMantenimientoLista({});
    EXPECT_EQ(titulos, (QStringList{"Titulo=Detalle de Cantidad Pendiente de Enviar del Artículo: B",
                                    "Titulo=Detalle de Cantidad Pendiente de Recibir del Artículo: B",
                                    "Titulo=Detalle de Cantidad Pendiente de Fabricar del Artículo: B",
                                    "Titulo=Detalle de Cantidad Reservada en Fabricación del Artículo: B"}));
    EXPECT_EQ(filas.value(0), "|4|10/1|7|Cliente Siete");
    EXPECT_EQ(form->VerDetalledelaCantidadReservadaenFabricacin1->text(),
              "Ver Detalle de la Cantidad Reservada en Fabricación");
}

// "Imprimir" lists the rows through the programmable listing: the figures
// worked out for each row are offered beside the item's columns, and the
// listing prints and exports them.
TEST_F(TfALMACEXITest, ThePrintButtonListsTheFiguresOfTheRows)
{
    Articulo("A", "Tornillo");
    Articulo("B", "Tuerca");
    Sql("UPDATE ARTICULO SET UnidadMedida = 'UD' WHERE Codigo IN ('A', 'B')");
    Movimiento("A", "EC", 24, 1);
    Movimiento("B", "EC", 3, 1);
    Sql("INSERT INTO PEDIDO (NumeroRegistro, CodigoCliente, Nombre) VALUES (10, 7, 'Cliente Siete')");
    // 17 differs from every stock figure, so it can be recognised in the printed text.
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Estado) "
        "VALUES (10, 1, 'B', 17, 'Pendiente')");
    auto* form = Abrir<TfALMACEXI>("TfALMACEXI", "fALMACEXI");
    ASSERT_TRUE(form);
    form->EditDesdeArticulo->setText("A");
    form->EditHastaArticulo->setText("B");
    form->pbAplicar->click();
    Procesar();
    ASSERT_EQ(form->Articulo->RecordCount(), 2);

    // The designer and the listing as the program installs them; the
    // listing's preview exports it to a PDF file.
    PuertaPantallasPrueba().Busqueda = std::make_unique<TServiciosHerramientas>();
    RegistrarListadoProgramable();
    // The directory is deleted with this object, so the PDF has to be read before the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("existencias.pdf");
    PuertaPantallasPrueba().OnPrevisualizarInforme = [&](fw::report::TQuickRep& Informe) {
        EXPECT_TRUE(fw::report::ExportarPDF(Informe, pdf));
    };
    QStringList ofrecidos;
    QString prefijo;
    // Answers the designer in the user's place while the print button's click is handled: notes
    // what is offered, picks three fields and accepts. The order given is the order of the printed
    // columns.
    TfGENECPRO::SetResponder([&](TfGENECPRO& d) {
        ofrecidos = d.ListaCampos;
        prefijo = d.PrefijoFormato();
        d.SetCamposSeleccionados({"Codigo", "Existencia", "PendienteEnviar"});
        d.pbConformeClick(d.pbConforme);
    });
    form->pbImprimir->click();
    Procesar();
    EXPECT_EQ(prefijo, "C.Existencias");
    for (const char* campo : {"Codigo", "Descripcion", "UnidadMedida", "Existencia", "Reservado", "Disponible",
                              "PendienteEnviar", "PendienteRecibir", "PendienteFabricar", "Unidad"})
        EXPECT_TRUE(ofrecidos.contains(QLatin1String(campo))) << campo << " " << ofrecidos.join(u',').toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess texto;
    // Needs the pdftotext program on the path. "-layout" keeps the cells of a row on one line and
    // the final "-" sends the text to standard output.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(60000));
    QStringList lineas;
    // simplified() reduces the runs of blanks between columns to one, so B's row reads "B 3 17".
    for (const QString& l : QString::fromUtf8(texto.readAllStandardOutput()).split(u'\n'))
        lineas << l.simplified();
    // Each item's row with its stock and what is pending to ship (nothing
    // for A); the figures' totals under them.
    const struct {
        // Decimals are optional, and A's zero may be printed or left blank. The totals are 24 + 3
        // = 27 and 0 + 17 = 17.
        const char* Patron;
    } casos[] = {{"^A 24(,00)?( 0(,00)?)?$"}, {"^B 3(,00)? 17(,00)?$"}, {"^27(,00)? 17(,00)?$"}};
    for (const auto& c : casos)
        EXPECT_TRUE(lineas.contains(QRegularExpression(QLatin1String(c.Patron)))) << c.Patron << "\n"
                                                                                  << lineas.join(u'\n').toStdString();
}

} // namespace tfALMACEXITest
