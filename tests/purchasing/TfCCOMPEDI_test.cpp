// The purchase-order window as the buyer drives it: numbering plain and by
// series, a number another station took, the supplier's defaults, the
// header's post with its lines, the totals, line pricing and checks, and
// deleting lines and whole orders with what hangs on them.
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "accounting/TMDContabilidad.h"
#include "common/services/Aspecto.h"
#include "common/services/PlataformaDocumentos.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfCCOMPEDI.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

namespace tfCCOMPEDITest {

using fw::dataset::TDataSetState;

class TfCCOMPEDITest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        TMDOfProveedor::CrearMDOfProveedor(inic.get());
        RegistrarPedidosProveedor();
        Paracom(QStringLiteral("TipoPortes = 'Pagados', SituacionPedido = 'Pendiente', TipoPedido = 'Normal'"));
        ProveedorCompras(7);
        ProveedorCompras(8);
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMPEDI"});
        delete MDOfProveedor;
        ComprasTest::TearDown();
    }
    TfCCOMPEDI* AbrirPedidos()
    {
        auto* form = Abrir<TfCCOMPEDI>("TfCCOMPEDI", "fCCOMPEDI");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    static void En(TfCCOMPEDI* Form, int Numero)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Numero}));
        Form->Table2->Refresh();
    }
    static void Grabar(TfCCOMPEDI* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    // A new order of supplier 7 typed up to its supplier.
    static void NuevoPedido(TfCCOMPEDI* Form, int Proveedor = 7)
    {
        // The empty line the grid offered after the last order goes (Esc).
        if (Form->Table2->State() == TDataSetState::dsInsert)
            Form->Table2->Cancel();
        Tecla(Form, Qt::Key_F5);
        ASSERT_EQ(Form->Table1->State(), TDataSetState::dsInsert);
        Form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(Proveedor);
        Form->EditCodigoProveedorExit(Form->EditCodigoProveedor);
    }
    // A new line with its values written field by field, as the grid does.
    static void NuevaLinea(TfCCOMPEDI* Form, const QList<QPair<const char*, QVariant>>& Valores)
    {
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        for (const auto& [campo, valor] : Valores)
            Form->Table2->FieldByName(QLatin1String(campo))->SetValue(valor);
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
    bool TransaccionAbiertaEnPrograma() const { return inic->TransaccionIniciada() || inic->TransaccionConErrores(); }
};

TEST_F(TfCCOMPEDITest, OrdersNumberedBySeriesTakeTheNextNumberOfTheTypedSeries)
{
    Paracom(QStringLiteral("SeriesPedidosC = 'SI'"));
    Sql("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos, FormaPago, ModalidadIVA) VALUES (12, 'Doce', 6, '3', "
        "'Normal')");
    Pedido(120008);
    Pedido(130001);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Pedidos a Proveedor");
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->LabelNumeroPedido->text(), "Serie");
    EXPECT_TRUE(form->Table1->FieldByName("NumeroPedido")->IsNull());

    // A series that does not exist keeps the number field asking.
    Limpiar();
    form->Table1->FieldByName("NumeroPedido")->SetAsInteger(99);
    form->CampoClaveExit(form->EditNumeroPedido);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe la Serie !"});
    EXPECT_EQ(form->LabelNumeroPedido->text(), "Serie");

    // Series 12 of six digits runs 120000..129999: after its highest order.
    Limpiar();
    form->Table1->FieldByName("NumeroPedido")->SetAsInteger(12);
    form->CampoClaveExit(form->EditNumeroPedido);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Campo(form->Table1, "NumeroPedido"), "120009");
    EXPECT_EQ(form->LabelNumeroPedido->text(), "Nº Pedido");
    EXPECT_EQ(form->FormaPagoSerie, 3);
    EXPECT_EQ(form->ModalidadIVASerie, "Normal");
    // The series' payment terms win over the supplier's.
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(Campo(form->Table1, "CodigoFPago"), "3");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, CodigoFPago FROM PEDIDOC WHERE NumeroPedido = 120009"), "7|3");
}

TEST_F(TfCCOMPEDITest, ANumberAnotherStationTookMovesOnWhenTheUserAgrees)
{
    Pedido(5);
    Sql("UPDATE PROVEEDR SET TipoPortes = NULL, CodigoMoneda = 9 WHERE Codigo = 7");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(NuevoPedido(form));
    EXPECT_EQ(Campo(form->Table1, "NumeroPedido"), "6");
    EXPECT_EQ(Campo(form->Table1, "TipoPedido"), "Normal");
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime().date(), QDate::currentDate());
    // The supplier's defaults: freight terms it lacks from the parameters, a
    // currency that does not exist at rate 1, the state of new orders.
    EXPECT_EQ(Campo(form->Table1, "TipoPortes"), "Pagados");
    EXPECT_EQ(form->Table1->FieldByName("Cambio")->AsFloat(), 1.0);
    EXPECT_EQ(Campo(form->Table1, "DtoComercial"), "3");
    EXPECT_EQ(Campo(form->Table1, "Incoterms"), "FOB");
    EXPECT_EQ(Campo(form->Table1, "Estado"), "Pendiente");
    // A legal name of 100 characters is kept whole; a 41-character name is
    // refused by its field.
    const QString razon = QString(99, u'r') + u'Z';
    form->Table1->FieldByName("RazonSocial")->SetAsString(razon);
    try {
        form->Table1->FieldByName("Nombre")->SetAsString(QString(41, u'n'));
        ADD_FAILURE() << "a 41-character name was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "¡El valor del campo Nombre supera los 40 caracteres!");
    }

    // Saved in an existing one: the order is never stored in a currency the
    // company lacks.
    form->Table1->FieldByName("CodigoMoneda")->SetAsInteger(1);

    // Meanwhile another station saved orders 6 and 7.
    Pedido(6);
    Pedido(7);
    Limpiar();
    Responder({"SI"});
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains("C:¡El pedido 6 ya existe!. ¿Desea que se reasigne uno nuevo?"))
        << Lista(Mostrados());
    EXPECT_NE(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, RazonSocial FROM PEDIDOC WHERE NumeroPedido = 8"), "7|" + razon);

    // "NO" drops the new order.
    ASSERT_NO_FATAL_FAILURE(NuevoPedido(form));
    EXPECT_EQ(Campo(form->Table1, "NumeroPedido"), "9");
    form->Table1->FieldByName("CodigoMoneda")->SetAsInteger(1);
    Pedido(9);
    Limpiar();
    Responder({"NO"});
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains("C:¡El pedido 9 ya existe!. ¿Desea que se reasigne uno nuevo?"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "5");
}

TEST_F(TfCCOMPEDITest, SavingTheHeaderGivesItsSupplierAndDateToEveryLineAndShowsTheModulesTotals)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 100, 21, 5.2);
    LineaPedido(1, 2, 1, 0, 21, 0, "Anulado");
    LineaPedido(1, 3, 1, 0, 21, 0);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    // 100 at 21 % and 5.2 %: the cancelled line is left out.
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("TotalPedido")->AsFloat(), 126.2);
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("Impuestos")->AsFloat(), 26.2);

    form->Table1->Edit();
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(8);
    form->Table1->FieldByName("Fecha")->SetAsDateTime(F(2026, 6, 20));
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(
        Consulta("SELECT Linea, CodigoProveedor FROM LPEDIDOC WHERE NumeroPedido = 1 AND Fecha = ? ORDER BY Linea",
                 {F(2026, 6, 20)}),
        "1|8\r\n2|8\r\n3|8");
}

TEST_F(TfCCOMPEDITest, PartlyReceivedLinesShowInBlueAndTheStocksPageFollowsTheLine)
{
    Pedido(1);
    LineaPedido(1, 1, 10, 10);
    LineaPedido(1, 2, 10, 10);
    LineaPedido(1, 3, 10, 10, 21, 0, "Previsto");
    LineaPedido(1, 4, 10, 10, 21, 0, "Terminado");
    LineaPedido(1, 5, 10, 10, 21, 0, "Anulado");
    LineaEntrada(1, 1, 1, 1, 4);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    // 4 of 10 received: blue; nothing received: the grid's own colour.
    const struct {
        int Linea;
        double Pendiente;
        QColor Color;
    } casos[] = {{1, 6, GetBetterColor(QColor(0, 0, 255))},  {2, 10, QColor()},
                 {3, 10, GetBetterColor(QColor(0, 128, 0))}, {4, 0, GetBetterColor(QColor(255, 0, 0))},
                 {5, 0, GetBetterColor(QColor(128, 128, 128))}};
    for (const auto& caso : casos) {
        ASSERT_TRUE(form->Table2->FindKey({1, caso.Linea}));
        EXPECT_EQ(form->Table2->FieldByName("PendienteRecibirLinea")->AsFloat(), caso.Pendiente) << caso.Linea;
        EXPECT_EQ(form->Rejilla->OnEstiloFila(*form->Table2).Texto, caso.Color) << caso.Linea;
    }
    // The lines drawn again read no pending quantity again.
    const int lecturas = form->LecturasPendientes();
    EXPECT_GE(lecturas, 1);
    for (const auto& caso : casos)
        ASSERT_TRUE(form->Table2->FindKey({1, caso.Linea}));
    EXPECT_EQ(form->LecturasPendientes(), lecturas);

    // The "Stocks" page shows the current line's figures; the zoom hides
    // the footer and works none out.
    form->PageControl1->setCurrentWidget(form->TabSheetStocks);
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(form->PanelRecibida->text(), "4 ");
    EXPECT_FALSE(form->PanelDisponible->text().isEmpty());
    form->pbGrid_Zoom->click();
    EXPECT_TRUE(form->PanelPie->isHidden());
    EXPECT_TRUE(form->PanelRecibida->text().isEmpty());
    form->pbGrid_Zoom->click();
    EXPECT_FALSE(form->PanelPie->isHidden());
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(form->PanelRecibida->text(), "4 ");
}

// The grid paints its cells from the lines' page: the quantities with their
// units (the purchase unit of an article that buys in another, its second
// quantity in the measure unit), the pending quantity in the measure unit,
// the price and amount in the decimals of the order's currency, the other
// numbers with the window's mask; painting again reads nothing.
TEST_F(TfCCOMPEDITest, PaintingTheGridReadsNothingAndShowsUnitsAndTheMask)
{
    Paragene(QStringLiteral("CantidadUdAltCompra = 'SI'"));
    Sql("UPDATE ARTICULO SET UnidadMedida = 'KG', UnidadAlternativaCompra = 'CAJ', FactorConversionCompra = 4 "
        "WHERE Codigo = 'A'");
    Sql("UPDATE ARTICULO SET UnidadMedida = 'UD' WHERE Codigo = 'B'");
    Pedido(1);
    LineaPedido(1, 1, 10, 100);
    LineaPedido(1, 2, 5, 6172.5);
    Sql("UPDATE LPEDIDOC SET Cantidad2 = 40 WHERE Linea = 1");
    Sql("UPDATE LPEDIDOC SET CodigoArticulo = 'B', Precio = 1234.5 WHERE Linea = 2");
    LineaEntrada(1, 1, 1, 1, 4);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    const QAbstractItemModel* m = form->Rejilla->model();
    const auto columna = [&](const char* Campo) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (const auto* f = form->Rejilla->CampoDeColumna(c); f && f->FieldName() == QLatin1String(Campo))
                return c;
        return -1;
    };
    const auto pintar = [&] {
        for (int f = 0; f < m->rowCount(); ++f)
            for (int c = 0; c < m->columnCount(); ++c)
                for (const int rol :
                     {Qt::DisplayRole, Qt::ForegroundRole, Qt::BackgroundRole, Qt::FontRole, Qt::TextAlignmentRole})
                    m->data(m->index(f, c), rol);
    };
    const auto texto = [&](int Fila, const char* Campo) {
        return m->data(m->index(Fila, columna(Campo)), Qt::DisplayRole).toString();
    };
    ASSERT_GE(columna("Cantidad2"), 0);
    ASSERT_EQ(m->rowCount(), 2);

    // A page of lines read afresh costs its own statements, not one a cell;
    // painting it again costs none.
    const qint64 antes = fw::db::SentenciasEjecutadas();
    form->Table2->Refresh();
    form->Table2->First();
    pintar();
    EXPECT_LE(fw::db::SentenciasEjecutadas() - antes, 6);
    const qint64 pintado = fw::db::SentenciasEjecutadas();
    pintar();
    pintar();
    EXPECT_EQ(fw::db::SentenciasEjecutadas(), pintado);

    EXPECT_EQ(texto(0, "Cantidad"), TMDAlmacen::TextoNumeroUnidad(10, "CAJ"));
    EXPECT_EQ(texto(0, "Cantidad2"), TMDAlmacen::TextoNumeroUnidad(40, "KG"));
    EXPECT_EQ(texto(1, "Cantidad"), TMDAlmacen::TextoNumeroUnidad(5, "UD"));
    EXPECT_EQ(texto(1, "Precio"), "1.234,50");
    EXPECT_EQ(texto(1, "Importe"), "6.172,50");
    EXPECT_EQ(texto(1, "PorcentajeIVA"), "21");
    // 6 boxes still to receive, in kilograms as the warehouse converts them.
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("PendienteRecibirLinea")->AsFloat(),
                     MDAlmacen->ConvertirCantidad(6, "A", "CompraAMedida"));
    EXPECT_NE(MDAlmacen->ConvertirCantidad(6, "A", "CompraAMedida"), 6);
    // A line typed with another article shows that article's unit.
    form->Table2->Edit();
    form->Table2->FieldByName("CodigoArticulo")->SetAsString("B");
    EXPECT_EQ(form->Rejilla->OnTextoCelda(*form->Table2, *form->Table2->FieldByName("Cantidad")),
              TMDAlmacen::TextoNumeroUnidad(10, "UD"));
    form->Table2->Cancel();
}

// The payment terms, the carrier and the delivery address are chosen by
// their texts, listed in that order, and store their codes; the delivery
// address shows its data under its list.
TEST_F(TfCCOMPEDITest, PaymentTermsCarrierAndDeliveryAddressAreChosenByTheirNames)
{
    Sql("INSERT INTO FPAGO (Codigo, Descripcion) VALUES (1, 'Giro a 30 días'), (2, 'Contado')");
    Sql("INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (4, 'Transportes Rápidos'), (5, 'Agencia Norte')");
    Sql("INSERT INTO DIRRECEP (Codigo, Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Pais) VALUES "
        "('MUELLE1', 'Muelle norte', 'Calle Mayor 1', '48001', 'Bilbao', 'Bizkaia', 'España'), "
        "('MUELLE2', 'Almacén sur', 'Polígono 2', '01001', 'Vitoria', 'Araba', 'España')");
    Pedido(1);
    Sql("UPDATE PEDIDOC SET CodigoFPago = 1, CodigoTransporte = 4, CodigoDireccionRecepcion = 'MUELLE1'");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    EXPECT_EQ(form->EditCodigoFPago->currentText(), "Giro a 30 días");
    EXPECT_EQ(form->EditCodigoTransporte->currentText(), "Transportes Rápidos");
    EXPECT_EQ(form->Direcciones.EditCodigoDireccionRecepcion->currentText(), "Muelle norte");
    const auto direccion = [&] {
        QStringList r;
        for (const QLineEdit* e : form->Direcciones.EditsDireccionRecepcion)
            r << e->text();
        return r;
    };
    EXPECT_EQ(direccion(), (QStringList{"Muelle norte", "Calle Mayor 1", "48001", "Bilbao", "Bizkaia", "España"}));
    EXPECT_LT(form->EditCodigoFPago->findText("Contado"), form->EditCodigoFPago->findText("Giro a 30 días"));
    EXPECT_LT(form->EditCodigoTransporte->findText("Agencia Norte"),
              form->EditCodigoTransporte->findText("Transportes Rápidos"));

    form->Table1->Edit();
    for (const auto& [lista, texto] :
         {std::pair{static_cast<QComboBox*>(form->EditCodigoFPago), "Contado"},
          std::pair{static_cast<QComboBox*>(form->EditCodigoTransporte), "Agencia Norte"},
          std::pair{static_cast<QComboBox*>(form->Direcciones.EditCodigoDireccionRecepcion), "Almacén sur"}}) {
        const int i = lista->findText(QString::fromUtf8(texto));
        ASSERT_GE(i, 0) << texto;
        lista->setCurrentIndex(i);
        emit lista->activated(i);
    }
    EXPECT_EQ(direccion().value(1), "Polígono 2");
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoFPago, CodigoTransporte, CodigoDireccionRecepcion FROM PEDIDOC"), "2|5|MUELLE2");
}

// An order the availability query made (one line, written by the data
// module) takes more lines in the window: the down arrow past its last
// line, or Insert, opens a new line after the last one.
TEST_F(TfCCOMPEDITest, AnOrderMadeElsewhereTakesMoreLinesInTheWindow)
{
    Sql("UPDATE ARTICULO SET CodigoProveedor = 7 WHERE Codigo = 'A'");
    const int numero = MDCompras->GeneraPedidoCompras(QStringLiteral("CodigoArticulo=A\r\nCantidad=3\r\n"));
    ASSERT_NE(numero, 0);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, numero));
    form->Rejilla->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    ASSERT_EQ(Campo(form->Table2, "Linea"), "1");

    const struct {
        int Tecla;
        const char *Articulo, *Linea;
        double Cantidad;
    } casos[] = {{Qt::Key_Down, "B", "2", 2.5}, {Qt::Key_Insert, "A", "3", 6.75}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Linea);
        form->Table2->First();
        for (int i = 0; c.Tecla == Qt::Key_Down && i < 3; ++i)
            Tecla(form, Qt::Key_Down);
        if (c.Tecla != Qt::Key_Down)
            Tecla(form, c.Tecla);
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Campo(form->Table2, "Linea"), c.Linea);
        NuevaLinea(form, {{"CodigoArticulo", c.Articulo}, {"Cantidad", c.Cantidad}});
        Limpiar();
        Grabar(form);
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        // The next line is offered at once, as after any line typed.
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        form->Table2->Cancel();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Estado FROM LPEDIDOC WHERE NumeroPedido = ? "
                       "ORDER BY Linea",
                       {numero}),
              "1|A|3|Pendiente\r\n2|B|2,5|Pendiente\r\n3|A|6,75|Pendiente");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

TEST_F(TfCCOMPEDITest, ALineIsPricedWithARoundingAfterEachDiscount)
{
    Pedido(1);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    struct TCaso {
        double Cantidad, Precio, Dto1, Dto2, Dto3, Importe;
    };
    const TCaso casos[] = {{1, 0.99, 0, 0, 0, 0.99},     {1, 0.99, 50, 0, 0, 0.50},   {1, 0.99, 50, 50, 0, 0.25},
                           {1, 0.99, 50, 50, 50, 0.13},  {7, 13.33, 10, 0, 0, 83.98}, {7, 13.33, 10, 5, 0, 79.78},
                           {7, 13.33, 10, 5, 2.5, 77.79}};
    for (const TCaso& c : casos) {
        NuevaLinea(
            form,
            {{"Cantidad", c.Cantidad}, {"Precio", c.Precio}, {"Dto1", c.Dto1}, {"Dto2", c.Dto2}, {"Dto3", c.Dto3}});
        form->CalcularLinea("Dto3");
        EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), c.Importe)
            << c.Cantidad << " x " << c.Precio << " at " << c.Dto1 << "/" << c.Dto2 << "/" << c.Dto3;
        // The header's supplier and date and the state of new lines.
        EXPECT_EQ(Campo(form->Table2, "CodigoProveedor"), "7");
        EXPECT_EQ(Campo(form->Table2, "Estado"), "Pendiente");
        form->Table2->Cancel();
    }
}

// An order without a currency, or with one the company lacks (a new
// company has none), is never stored, and its lines are never priced 0
// without a word: the user is told which currency is missing on saving the
// header and on leaving a line's quantity, price or discount.
TEST_F(TfCCOMPEDITest, AnOrderWhoseCurrencyDoesNotExistIsRefusedAndItsLinesSayWhy)
{
    Sql("UPDATE PROVEEDR SET CodigoMoneda = 0 WHERE Codigo = 7");
    Sql("UPDATE PROVEEDR SET CodigoMoneda = 9 WHERE Codigo = 8");
    Sql("DELETE FROM MONEDA WHERE Codigo = 9");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    struct TCaso {
        int Proveedor;
        const char* Aviso;
    };
    for (const TCaso& c :
         {TCaso{7, "A:Debe asignar moneda al pedido."}, TCaso{8, "A:No existe la moneda 9 asignada al pedido."}}) {
        ASSERT_NO_FATAL_FAILURE(NuevoPedido(form, c.Proveedor));
        Limpiar();
        Grabar(form);
        // The header's checks run more than once on a save: only this one
        // refuses it.
        QStringList avisos = Mostrados();
        avisos.removeDuplicates();
        EXPECT_EQ(avisos, QStringList{c.Aviso}) << c.Proveedor;
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "0");
        form->Table1->Cancel();
    }

    // An order stored before the company had currencies: its new line is
    // refused where its quantity, price or discount is left, and not saved.
    Pedido(1);
    Sql("UPDATE PEDIDOC SET CodigoMoneda = 0 WHERE NumeroPedido = 1");
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    const QString enLinea = "A:Debe asignar moneda al pedido. Sin ella no puede calcularse el importe de la línea.";
    NuevaLinea(form, {{"CodigoArticulo", "A"}, {"Cantidad", 7}, {"Precio", 13.33}, {"Dto1", 10}});
    for (const char* columna : {"Cantidad", "Precio", "Dto1", "Dto2", "Dto3"}) {
        Limpiar();
        EXPECT_FALSE(form->ValidarDatos(form->Rejilla, QLatin1String(columna))) << columna;
        EXPECT_EQ(Mostrados(), QStringList{enLinea}) << columna;
    }
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains(enLinea)) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC"), "0");

    // With an existing currency the same line is priced and stored.
    form->Table2->Cancel();
    Sql("UPDATE PEDIDOC SET CodigoMoneda = 1 WHERE NumeroPedido = 1");
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    NuevaLinea(form, {{"CodigoArticulo", "A"}, {"Cantidad", 7}, {"Precio", 13.33}, {"Dto1", 10}});
    Limpiar();
    EXPECT_TRUE(form->ValidarDatos(form->Rejilla, QStringLiteral("Dto1"))) << Lista(Mostrados());
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 83.98);
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Cantidad, Precio, Dto1, Importe FROM LPEDIDOC WHERE NumeroPedido = 1"),
              "7|13,33|10|83,98");
}

// A new line's quantity is the article's minimum lot, or its optimal lot
// when it has no minimum; a quantity already typed stays.
TEST_F(TfCCOMPEDITest, ANewLineProposesTheMinimumLotBeforeTheOptimalOne)
{
    Pedido(1);
    Sql("UPDATE ARTICULO SET LoteMinimo = 20, LoteOptimo = 50 WHERE Codigo = 'A'");
    Sql("UPDATE ARTICULO SET LoteMinimo = 0, LoteOptimo = 35 WHERE Codigo = 'B'");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    struct TCaso {
        const char* Articulo;
        double Tecleada, Propuesta;
    };
    for (const TCaso& c : {TCaso{"A", 0, 20}, TCaso{"B", 0, 35}, TCaso{"A", 7, 7}}) {
        NuevaLinea(form, {{"CodigoArticulo", c.Articulo}, {"Cantidad", c.Tecleada}});
        Limpiar();
        EXPECT_TRUE(form->ValidarDatos(form->Rejilla, "CodigoArticulo")) << Lista(Mostrados());
        EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Cantidad")->AsFloat(), c.Propuesta)
            << c.Articulo << " typed " << c.Tecleada;
        form->Table2->Cancel();
    }
}

// A price or discount the user typed on the line is never replaced by the
// supplier's agreed one when the quantity is typed after it; what the user
// left alone still follows the agreement.
TEST_F(TfCCOMPEDITest, ATypedPriceAndDiscountStayWhenTheQuantityIsTypedAfterThem)
{
    Pedido(1);
    Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra, DtoLinea1, DtoLinea2) "
        "VALUES (7, 'B', 1.2, 4, 6)");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    auto valor = [&](const char* Nombre) { return form->Table2->FieldByName(QLatin1String(Nombre))->AsFloat(); };
    auto teclear = [&](const char* Nombre, const QVariant& Valor) {
        form->Table2->FieldByName(QLatin1String(Nombre))->SetValue(Valor);
        Limpiar();
        EXPECT_TRUE(form->ValidarDatos(form->Rejilla, QLatin1String(Nombre))) << Nombre << Lista(Mostrados());
    };

    NuevaLinea(form, {});
    teclear("CodigoArticulo", "B");
    EXPECT_DOUBLE_EQ(valor("Precio"), 1.2);
    teclear("Precio", 12.5);
    teclear("Dto2", 3);
    teclear("Cantidad", 4);
    EXPECT_DOUBLE_EQ(valor("Precio"), 12.5);
    EXPECT_DOUBLE_EQ(valor("Dto2"), 3);
    // The discount not typed comes from the agreement: 4 x 12.5 = 50, less
    // 4 % is 48, less 3 % is 46.56.
    EXPECT_DOUBLE_EQ(valor("Dto1"), 4);
    EXPECT_DOUBLE_EQ(valor("Importe"), 46.56);
    // A second quantity changes nothing typed either.
    teclear("Cantidad", 9);
    EXPECT_DOUBLE_EQ(valor("Precio"), 12.5);
    EXPECT_DOUBLE_EQ(valor("Dto2"), 3);
    EXPECT_DOUBLE_EQ(valor("Importe"), 104.76);
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Precio, Dto1, Dto2, Importe FROM LPEDIDOC WHERE NumeroPedido = 1"),
              "12,5|4|3|104,76");

    // The next line, with nothing typed, is priced by the agreement.
    NuevaLinea(form, {});
    teclear("CodigoArticulo", "B");
    teclear("Cantidad", 4);
    EXPECT_DOUBLE_EQ(valor("Precio"), 1.2);
    EXPECT_DOUBLE_EQ(valor("Dto2"), 6);
    form->Table2->Cancel();
}

TEST_F(TfCCOMPEDITest, UnitAndCustomerOrderLinesTakeTheirDocumentsValues)
{
    Pedido(1);
    Sql("UPDATE ARTICULO SET FactorConversionCompra = 4 WHERE Codigo = 'A'");
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad, Precio, Descuento) "
        "VALUES (55, 'U1', 'A', 100, 2, 0)");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, NumeroOferta, LineaOferta) VALUES (3, 1, 9, 1)");
    Sql("INSERT INTO LOFERTA (NumeroOferta, Linea, TipoPrecio, PrecioCosto) VALUES (9, 1, 'Coste', 12.5)");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));

    // A commercial unit of article A bought by fours: 100 at 2 are 25 at 8.
    NuevaLinea(form, {{"CodigoArticulo", "UC:55/U1"}});
    Limpiar();
    EXPECT_TRUE(form->ValidarDatos(form->Rejilla, "CodigoArticulo")) << Lista(Mostrados());
    EXPECT_EQ(Campo(form->Table2, "CodigoArticulo"), "A");
    EXPECT_EQ(Campo(form->Table2, "Destino"), "UC:55/U1");
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Cantidad")->AsFloat(), 25);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Precio")->AsFloat(), 8);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 200);
    form->Table2->Cancel();

    // Bought for a customer-order line whose offer was made at cost 12.5,
    // without the supplier's own price: 12.5 and no discounts.
    NuevaLinea(form, {{"CodigoArticulo", "B"}, {"Destino", "PC:3/1"}, {"Cantidad", 2}});
    form->CalcularLinea("Cantidad");
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Precio")->AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Dto1")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 25);
    form->Table2->Cancel();
    // A discount the user typed stays on the offer's cost price.
    NuevaLinea(form, {{"CodigoArticulo", "B"}, {"Destino", "PC:3/1"}, {"Dto1", 5}, {"Cantidad", 2}});
    form->CalcularLinea("Cantidad");
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Precio")->AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Dto1")->AsFloat(), 5);
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 23.75);
    form->Table2->Cancel();
    // An offer line priced by the rate keeps the supplier's price.
    Sql("UPDATE LOFERTA SET TipoPrecio = 'Tarifa'");
    NuevaLinea(form, {{"CodigoArticulo", "B"}, {"Destino", "PC:3/1"}, {"Cantidad", 2}});
    form->CalcularLinea("Cantidad");
    const auto proveedor = MDAlmacen->MirarEspecificacionRangoProveedor(7, "B", F(2026, 6, 1), 2, 1);
    ASSERT_TRUE(proveedor && !proveedor->isEmpty());
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Precio")->AsFloat(), proveedor->at(0).toDouble());
    EXPECT_NE(form->Table2->FieldByName("Precio")->AsFloat(), 12.5);
    form->Table2->Cancel();
}

TEST_F(TfCCOMPEDITest, ChecksRefuseAnInternalOperationAWrongDestinationAndClosingWithOpenLines)
{
    Pedido(1);
    LineaPedido(1, 1, 1, 10, 21, 0, "Terminado");
    LineaPedido(1, 2, 1, 10, 21, 0, "Anulado");
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, TipoOperacion) VALUES (100, 20, 'Interna')");
    LineaPedido(2, 1, 1, 10, 21, 0, "Pendiente");
    Pedido(2);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));

    NuevaLinea(form, {{"CodigoArticulo", "OF:100/20"}});
    Limpiar();
    EXPECT_FALSE(form->ValidarDatos(form->Rejilla, "CodigoArticulo"));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La operación no es Externa!"});
    form->Table2->FieldByName("CodigoArticulo")->SetAsString("A");
    form->Table2->FieldByName("Destino")->SetAsString("PP:2/1");
    Limpiar();
    EXPECT_FALSE(form->ValidarDatos(form->Rejilla, "Destino"));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El Pedido no es Previsto!"});
    // A delivery date before the order's stops the post.
    form->Table2->FieldByName("Destino")->Clear();
    form->Table2->FieldByName("FechaEntrega")->SetAsDateTime(F(2026, 5, 31));
    Limpiar();
    EXPECT_FALSE(form->ValidarDatos(nullptr, QString()));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La Fecha de Entrega no puede ser menor que la Fecha del Pedido!"});
    form->Table2->Cancel();

    // A cancelled line counts as open when the order is finished.
    form->Table1->Edit();
    form->Table1->FieldByName("Estado")->SetAsString("Terminado");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe cancelar las líneas pendientes previamente!"});
    EXPECT_EQ(EstadoPedido(1), "Pendiente");
    form->pbCancelarClick();
}

TEST_F(TfCCOMPEDITest, DeletingAnOfferedLineGivesTheOfferLineBackAndAWholeOrderGoesInOneTransaction)
{
    Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, EstadoGlobal) VALUES (55, ?, 7, 'Aceptada')",
        {F(2026, 6, 1)});
    Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Cantidad, Estado) VALUES (55, 2, 'A', 1, "
        "'Aceptada')");
    Pedido(1);
    LineaPedido(1, 1, 1, 10);
    LineaPedido(1, 2, 1, 10);
    Sql("UPDATE LPEDIDOC SET NumeroOferta = 55, LineaOferta = 2 WHERE NumeroPedido = 1 AND Linea = 2");
    Pedido(2);
    LineaPedido(2, 1, 1, 10);
    LineaPedido(2, 2, 1, 10, 21, 0, "Terminado");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    Limpiar();
    Responder({"SI"});
    int tecla = Qt::Key_Delete;
    form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::ControlModifier);
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE NumeroPedido = 1"), "1");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTAP WHERE NumeroOferta = 55 AND Linea = 2"), "Ofertada");

    // Order 2: its second line is received and the user keeps it; the first
    // line's deletion goes back with the rest.
    ASSERT_NO_FATAL_FAILURE(En(form, 2));
    Limpiar();
    Responder({"SI", "NO"});
    Tecla(form, Qt::Key_F6);
    const QStringList mostrados = Mostrados();
    EXPECT_TRUE(mostrados.contains("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Lista(mostrados);
    EXPECT_EQ(mostrados.last(), "A:¡ Se ha producido un error eliminando el registro !") << Lista(mostrados);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE NumeroPedido = 2"), "2");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC WHERE NumeroPedido = 2"), "1");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());

    // Agreeing deletes the order with both lines.
    Limpiar();
    Responder({"SI", "SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LPEDIDOC WHERE NumeroPedido = 2"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC WHERE NumeroPedido = 2"), "0");
    EXPECT_FALSE(TransaccionAbiertaEnPrograma());
}

TEST_F(TfCCOMPEDITest, AHeldOrderNeedsItsRightAndASubcontractedLineMovesItsStartReport)
{
    Pedido(1);
    ArticuloPrecios(QStringLiteral("C"), 1, 2);
    for (int orden : {100, 101})
        Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta) VALUES (?, 'C', 'R1')", {orden});
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, CodigoProceso, TipoOperacion, "
        "NumeroOperacion, Cantidad) VALUES (100, 20, 'C', '7', 'Externa', 10, 5), (101, 10, 'C', '7', 'Externa', "
        "10, 5)");
    ASSERT_EQ(
        modulo->EjecutarSentenciaSQLParametros(
            QStringLiteral("UPDATE USUARIO SET Configuracion = ? WHERE Codigo = ?"), QStringLiteral("DatabaseGeneral"),
            QString(),
            {QStringLiteral("ProcesosNoAutorizados=Introducir Pedidos de Compra Retenidos"), QStringLiteral("JEFE")}),
        QString());
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    form->Table1->Edit();
    form->Table1->FieldByName("TipoPedido")->SetAsString("Retenido");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"I:No tiene autorización para Introducir Pedidos de Compra Retenidos"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    form->pbCancelarClick();

    // A line ordering operation 100/20 starts it at the order's date; the
    // line changed to 101/10 moves the start there.
    auto partes = [&](int Orden, int Secuencia) {
        return Consulta(
            "SELECT COUNT(*) FROM PARTE WHERE NumeroOrden = ? AND NumeroSecuencia = ? AND GradoAvance = '1' "
            "AND Fecha = ?",
            {Orden, Secuencia, F(2026, 6, 1)});
    };
    NuevaLinea(form, {{"CodigoArticulo", "OF:100/20"}, {"Cantidad", 5}});
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM LPEDIDOC WHERE NumeroPedido = 1"), "OF:100/20")
        << Lista(Mostrados());
    EXPECT_EQ(partes(100, 20), "1");
    if (form->Table2->State() == TDataSetState::dsInsert)
        form->Table2->Cancel();
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    form->Table2->Edit();
    form->Table2->FieldByName("CodigoArticulo")->SetAsString("OF:101/10");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM LPEDIDOC WHERE NumeroPedido = 1"), "OF:101/10")
        << Lista(Mostrados());
    EXPECT_EQ(partes(100, 20), "0");
    EXPECT_EQ(partes(101, 10), "1");
}

// The platform's sender as the EDI module would install it: it writes
// down what it was asked to send and answers as told.
class TPlataformaAnotada : public IPlataformaDocumentos {
public:
    TPlataformaAnotada(QStringList& Envios, QString Respuesta) : envios(Envios), respuesta(std::move(Respuesta)) {}
    bool ServicioConfigurado(fw::db::TDbConnection&) override { return true; }
    QString ComprobarEnvioGaiaNet(const QString& TipoDocumento, int Numero, const QString& Formato,
                                  int IdPlataforma) override
    {
        envios << QStringLiteral("%1 %2 [%3] %4").arg(TipoDocumento).arg(Numero).arg(Formato).arg(IdPlataforma);
        return respuesta;
    }

private:
    QStringList& envios;
    QString respuesta;
};

// "Enviar el Pedido a la plataforma GAIA NET" asks first, sends the order
// shown as a "Pedido" through the one platform door of the program, and
// shows what the sender answers; without the EDI module the door says the
// option is not available.
TEST_F(TfCCOMPEDITest, TheOrderGoesToThePlatformThroughTheProgramsOneDoor)
{
    Pedido(7);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    const auto restaurar = qScopeGuard([] { InstalarPlataformaDocumentos(nullptr); });
    const QString pregunta = "C:¿Está seguro de enviar el pedido actual a la plataforma GAIA NET?";
    QStringList envios;
    InstalarPlataformaDocumentos(std::make_unique<TPlataformaAnotada>(envios, QStringLiteral("Error: rechazado")));
    Limpiar();
    Responder({"NO"});
    form->pbEnviar_GAIANET->click();
    EXPECT_EQ(Mostrados(), QStringList{pregunta});
    EXPECT_TRUE(envios.isEmpty());

    Limpiar();
    Responder({"SI"});
    form->pbEnviar_GAIANET->click();
    EXPECT_EQ(envios, QStringList{"Pedido 7 [] 0"});
    EXPECT_EQ(Mostrados(), QStringList({pregunta, "A:Error: rechazado"}));

    InstalarPlataformaDocumentos(std::make_unique<TPlataformaDocumentosSinEDI>());
    Limpiar();
    Responder({"SI"});
    form->pbEnviar_GAIANET->click();
    EXPECT_EQ(Mostrados(), QStringList({pregunta, "A:Esta opción no está disponible actualmente"}));
}

} // namespace tfCCOMPEDITest

namespace tfCCOMPEDITest {

// The searches and the text editor the grid opens, as the user answers
// them: each search is written down as "table|filter" and answered with the
// next keys given.
class TBusquedaPedidos : public IServiciosBusqueda {
public:
    QStringList Buscadas;
    QList<QStringList> Respuestas;
    QStringList Titulos;
    std::optional<QString> Texto;
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString& Filtro, const QString&) override
    {
        Buscadas << Tabla + u'|' + Filtro;
        if (Respuestas.isEmpty())
            return std::nullopt;
        return Respuestas.takeFirst();
    }
    std::optional<QString> VisualizarAsignarCampoTexto(fw::dataset::TDataSet*, const QString& Titulo,
                                                       const QString&) override
    {
        Titulos << Titulo;
        return Texto;
    }
};

class TfCCOMPEDIRejillaTest : public TfCCOMPEDITest {
protected:
    void SetUp() override
    {
        TfCCOMPEDITest::SetUp();
        if (IsSkipped())
            return;
        auto busqueda = std::make_unique<TBusquedaPedidos>();
        buscar = busqueda.get();
        PuertaPantallasPrueba().Busqueda = std::move(busqueda);
    }
    // The accounting parameters' only row: the two destinations asked for
    // or not, and the tables that name them.
    void Destinos(const QString& Destino, const QString& Destino2, const QString& Tabla, const QString& Tabla2)
    {
        Sql("DELETE FROM PARACONT");
        Sql("INSERT INTO PARACONT (IdRegistro, SolicitarDestinoApunte, SolicitarDestino2Apunte, NombreTablaDestino, "
            "NombreTablaDestino2) VALUES (1, ?, ?, ?, ?)",
            {Destino, Destino2, Tabla, Tabla2});
    }
    static QStringList Visibles(TfCCOMPEDI* Form)
    {
        QStringList r;
        for (const fw::ui::TColumn& c : Form->Rejilla->Columns())
            if (c.Visible)
                r << c.FieldName;
        return r;
    }
    static QString Titulo(TfCCOMPEDI* Form, const char* Campo)
    {
        for (const fw::ui::TColumn& c : Form->Rejilla->Columns())
            if (c.FieldName == QLatin1String(Campo))
                return c.Title;
        return QString();
    }
    static int Columna(TfCCOMPEDI* Form, const char* Campo)
    {
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    static void IrAColumna(TfCCOMPEDI* Form, const char* Campo)
    {
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        QCoreApplication::processEvents();
    }
    static void Cerrar(TfCCOMPEDI* Form)
    {
        if (Form->Table2->State() != TDataSetState::dsBrowse)
            Form->Table2->Cancel();
        if (Form->Table1->State() != TDataSetState::dsBrowse)
            Form->Table1->Cancel();
        Form->close();
        Procesar();
    }
    TBusquedaPedidos* buscar = nullptr;
};

// The discounts, second quantity, version and accounting destinations show
// only as the company's parameters ask; the confirmed number takes the room
// of the destinations the header leaves out.
TEST_F(TfCCOMPEDIRejillaTest, ParametersHideColumnsAndTheConfirmedNumberTakesTheRoomOfHiddenDestinations)
{
    const QStringList siempre = {"CodigoArticulo", "Descripcion",   "DescripcionAmpliada", "Cantidad",
                                 "PendienteRecibirLinea", "FechaEntrega", "Precio", "Importe", "PorcentajeIVA",
                                 "PorcentajeRgo", "Estado", "Destino", "NumeroOferta", "LineaOferta"};
    const struct {
        int Descuentos;
        const char* Alternativa;
        const char* Destino;
        const char* Destino2;
        const char* Versiones;
        QStringList Mas; // the columns shown besides those always shown
        int AnchoNuestroPedido;
    } casos[] = {
        {0, "NO", "NO", "NO", "NO", {}, 140 + 120 + 120 + 4},
        {1, "NO", "SI", "NO", "NO", {"Dto1", "DestinoContable"}, 140 + 120 + 2},
        {2, "SI", "NO", "SI", "SI", {"Version", "Cantidad2", "Dto1", "Dto2", "DestinoContable2"}, 140 + 120 + 2},
        {3, "NO", "SI", "SI", "NO", {"Dto1", "Dto2", "Dto3", "DestinoContable", "DestinoContable2"}, 140},
    };
    // The destinations' captions are the accounting module's: the
    // parameters' titles, else its own words.
    TMDContabilidad::CrearMDContabilidad(inic.get());
    const auto sinContabilidad = qScopeGuard([] { delete MDContabilidad; });
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Descuentos);
        Sql("UPDATE PARAGENE SET NumeroDtosLineaCompra = ?, CantidadUdAltCompra = ?",
            {caso.Descuentos, QLatin1String(caso.Alternativa)});
        ASSERT_NO_FATAL_FAILURE(Destinos(QLatin1String(caso.Destino), QLatin1String(caso.Destino2),
                                         QStringLiteral("Destino"), QStringLiteral("Destino 2")));
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QLatin1String(caso.Versiones), QStringLiteral("NO"));
        auto* form = AbrirPedidos();
        ASSERT_TRUE(form);
        QStringList esperadas = siempre + caso.Mas;
        QStringList visibles = Visibles(form);
        esperadas.sort();
        visibles.sort();
        EXPECT_EQ(visibles, esperadas);
        EXPECT_EQ(form->EditNuestroPedido->width(), caso.AnchoNuestroPedido);
        EXPECT_EQ(form->LabelNuestroPedido->width(), caso.AnchoNuestroPedido);
        EXPECT_EQ(form->EditDestinoContable->isVisibleTo(form), QLatin1String(caso.Destino) == "SI");
        EXPECT_EQ(form->LabelDestinoContable2->isVisibleTo(form), QLatin1String(caso.Destino2) == "SI");
        if (QLatin1String(caso.Destino) == "SI" && QLatin1String(caso.Destino2) == "NO")
            // The first destination follows the number 2 apart.
            EXPECT_EQ(form->EditDestinoContable->x(), form->EditNuestroPedido->x() + caso.AnchoNuestroPedido + 2);
        // A destination captioned "Destino" on the header reads "Destino
        // Contable" on the grid, apart from the line's own destination.
        EXPECT_EQ(form->LabelDestinoContable->text(), "Destino");
        EXPECT_EQ(form->LabelDestinoContable2->text(), "Destino 2");
        EXPECT_EQ(Titulo(form, "DestinoContable"), "Destino Contable");
        EXPECT_EQ(Titulo(form, "DestinoContable2"), "Destino Contable 2");
        Cerrar(form);
    }
}

// The price and amount captions carry the currency of the order shown; the
// document button tells whether the order has documents attached.
TEST_F(TfCCOMPEDIRejillaTest, CaptionsFollowTheOrdersCurrencyAndTheDocumentButtonItsAttachments)
{
    Sql("UPDATE MONEDA SET Abreviatura = 'EUR' WHERE Codigo = 1");
    Sql("UPDATE MONEDA SET Abreviatura = 'USD' WHERE Codigo = 3");
    Pedido(1);
    Pedido(2);
    Pedido(3);
    Sql("UPDATE PEDIDOC SET CodigoMoneda = 3 WHERE NumeroPedido = 2");
    Sql("UPDATE PEDIDOC SET CodigoMoneda = 2 WHERE NumeroPedido = 3");
    Sql("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto) VALUES ('PEDIDOC', '2', 'Plano', 'PDF')");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    const struct {
        int Pedido;
        const char* Precio;
        const char* Importe;
        bool Documentos;
    } casos[] = {{1, "Precio (EUR)", "Importe (EUR)", false},
                 {2, "Precio (USD)", "Importe (USD)", true},
                 {3, "Precio", "Importe", false}};
    for (const auto& caso : casos) {
        ASSERT_NO_FATAL_FAILURE(En(form, caso.Pedido));
        EXPECT_EQ(Titulo(form, "Precio"), caso.Precio) << caso.Pedido;
        EXPECT_EQ(Titulo(form, "Importe"), caso.Importe) << caso.Pedido;
        EXPECT_EQ(form->pbDocumentacionElectronica->property("TieneDocumentos").toBool(), caso.Documentos)
            << caso.Pedido;
    }
    // Choosing another currency on the header changes them at once.
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    form->Table1->Edit();
    form->Table1->FieldByName("CodigoMoneda")->SetAsInteger(3);
    EXPECT_EQ(Titulo(form, "Precio"), "Precio (USD)");
    form->pbCancelar->click();
    EXPECT_EQ(Titulo(form, "Precio"), "Precio (EUR)");
}

// A double click on a line's column searches what the column holds and
// writes the reference of the row chosen; the "..." column edits the
// extended description.
TEST_F(TfCCOMPEDIRejillaTest, DoubleClicksSearchWhatTheColumnHoldsAndTheEllipsisEditsTheExtendedDescription)
{
    ASSERT_NO_FATAL_FAILURE(
        Destinos(QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("ARTICULO"), QStringLiteral("NO_EXISTE")));
    Pedido(1);
    LineaPedido(1, 1, 10, 10);
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    const struct {
        const char* Columna;
        const char* Articulo; // the line's article before the double click
        const char* Destino; // and its destination
        QStringList Clave; // the row chosen
        const char* Buscada; // the search opened ("" none)
        const char* Campo; // the field written
        const char* Valor;
    } casos[] = {
        {"CodigoArticulo", "A", "", {"B"}, "ARTICULO|", "CodigoArticulo", "B"},
        {"CodigoArticulo", "OF:1/1", "", {"100", "20"}, "OORDEN|TipoOperacion = 'Externa'", "CodigoArticulo",
         "OF:100/20"},
        {"CodigoArticulo", "UC:1/1", "", {"56", "U6"}, "UDADCOM|", "CodigoArticulo", "UC:56/U6"},
        {"CodigoArticulo", "UE:1/1", "", {"57", "U7"}, "UDADEXT|", "CodigoArticulo", "UE:57/U7"},
        {"CodigoArticulo", "A", "PP:9/1", {"9", "3"}, "LPEDIDOC|Estado='Previsto'", "Destino", "PP:9/3"},
        {"Destino", "A", "OF:5/5", {"100", "30"}, "OORDEN|", "Destino", "OF:100/30"},
        {"Destino", "A", "UE:5/5", {"58", "U8"}, "UDADEXT|", "Destino", "UE:58/U8"},
        {"Destino", "A", "CLIENTE", {"X"}, "", "Destino", "CLIENTE"},
        {"DestinoContable", "A", "", {"B"}, "ARTICULO|", "DestinoContable", "B"},
        // A destination table the company does not have is not searched.
        {"DestinoContable2", "A", "", {"X"}, "", "DestinoContable2", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.Columna) + " " + caso.Articulo + " " + caso.Destino);
        ASSERT_NO_FATAL_FAILURE(En(form, 1));
        Sql("UPDATE LPEDIDOC SET CodigoArticulo = ?, Destino = ?, DestinoContable = NULL, DestinoContable2 = NULL "
            "WHERE NumeroPedido = 1",
            {QLatin1String(caso.Articulo), QLatin1String(caso.Destino)});
        ASSERT_NO_FATAL_FAILURE(En(form, 1));
        ASSERT_TRUE(form->Table2->FindKey({1, 1}));
        IrAColumna(form, caso.Columna);
        buscar->Buscadas.clear();
        buscar->Respuestas = {caso.Clave};
        form->DBGrid1DblClick(form->Rejilla);
        EXPECT_EQ(buscar->Buscadas, QLatin1String(caso.Buscada).isEmpty() ? QStringList()
                                                                          : QStringList{QLatin1String(caso.Buscada)});
        EXPECT_EQ(Campo(form->Table2, caso.Campo), caso.Valor);
        form->Table2->Cancel();
    }

    // The ellipsis: the line in edit mode, the editor titled with the
    // article, the text given back stored with the line.
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    Sql("UPDATE LPEDIDOC SET CodigoArticulo = 'A', Destino = NULL WHERE NumeroPedido = 1");
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    buscar->Texto = QStringLiteral("Acabado pulido\r\nSin rebabas");
    form->DBGrid1EditButtonClick(form->Rejilla);
    EXPECT_EQ(buscar->Titulos, QStringList{"Artículo A - Descripción Ampliada"});
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsEdit);
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT DescripcionAmpliada FROM LPEDIDOC WHERE NumeroPedido = 1 AND Linea = 1"),
              "Acabado pulido\r\nSin rebabas")
        << Lista(Mostrados());
    // Cancelled in the editor: nothing changes.
    buscar->Texto.reset();
    form->DBGrid1EditButtonClick(form->Rejilla);
    EXPECT_EQ(Campo(form->Table2, "DescripcionAmpliada"), "Acabado pulido\r\nSin rebabas");
    form->pbCancelar->click();
}

// With versions under control the version column offers the line's
// article's version first, then its other versions, each once; an article
// that does not exist offers none.
TEST_F(TfCCOMPEDIRejillaTest, TheVersionListOffersTheArticlesVersionThenItsOthers)
{
    Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"));
    Sql("UPDATE ARTICULO SET Version = 'B', OtrasVersiones = ? WHERE Codigo = 'A'", {QStringLiteral("A\r\nB")});
    Pedido(1);
    LineaPedido(1, 1, 10, 10);
    LineaPedido(1, 2, 10, 10);
    Sql("UPDATE LPEDIDOC SET CodigoArticulo = 'NADA' WHERE Linea = 2");
    auto* form = AbrirPedidos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    const auto lista = [&] {
        for (const fw::ui::TColumn& c : form->Rejilla->Columns())
            if (c.FieldName == "Version")
                return c.PickList;
        return QStringList();
    };
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    EXPECT_EQ(lista(), (QStringList{"B", "A"}));
    ASSERT_TRUE(form->Table2->FindKey({1, 2}));
    EXPECT_EQ(lista(), QStringList());
    // Typing the article in the line changes the list at once.
    form->Table2->Edit();
    form->Table2->FieldByName("CodigoArticulo")->SetAsString(QStringLiteral("A"));
    EXPECT_EQ(lista(), (QStringList{"B", "A"}));
    form->pbCancelar->click();
}

} // namespace tfCCOMPEDITest
