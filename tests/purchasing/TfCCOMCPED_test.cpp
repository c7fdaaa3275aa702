// The purchase-order query as the user drives it: situations run it again,
// each order's base and total in the base currency or in its own, the
// colours of the states, the totals bar, the order entry opened on the
// order of the row, and the row's order lines in the detail window.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "common/services/Aspecto.h"
#include "data/TZRBDBGrid.h"
#include "platform/dataset/MemDataSet.h"
#include "purchasing/TfCCOMCPED.h"
#include "purchasing/TfCCOMPEDI.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Drives the query window through its own buttons, boxes and keys against a small set of orders,
// and compares what the grid, the message list and the windows it opens then show. SetUp gives
// each test the same three orders, one per state, with the middle one in a foreign currency. The
// first test carries one window from step to step, so each expectation rests on the clicks before
// it. The second adds an order of its own and reads the detail window from inside a responder.
// TearDown undoes the static state that both the fixture and the tests set.
class TfCCOMCPEDTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarPedidosProveedor();
        // This abbreviation is static and outlives the test, so its old value is kept for TearDown
        // to put back.
        abreviatura = TModuloDatos::AbreviaturaMonedaBase;
        TModuloDatos::AbreviaturaMonedaBase = QStringLiteral("EUR");
        Sql("UPDATE MONEDA SET Abreviatura = 'USD' WHERE Codigo = 3");
        Sql("UPDATE MONEDA SET Abreviatura = 'EUR' WHERE Codigo = 1");
        Paragene(QStringLiteral("CodigoMonedaBase = 1"));
        Pedido(1, 7);
        LineaPedido(1, 1, 1, 100);
        Pedido(2, 8, QStringLiteral("Terminado"));
        // At rate 2, the line of 50 plus 21% reads 100 and 121 in the base currency, but 50 and
        // 60.5 in the order's own.
        Sql("UPDATE PEDIDOC SET CodigoMoneda = 3, Cambio = 2 WHERE NumeroPedido = 2");
        LineaPedido(2, 1, 1, 50, 21, 0, QStringLiteral("Terminado"));
        // Left without lines on purpose: it must still be listed, with zero base and total.
        Pedido(3, 7, QStringLiteral("Anulado"));
    }
    void TearDown() override
    {
        // The detail test's responder captures local variables by reference, so it must not stay
        // installed after the test ends, even when an ASSERT leaves early.
        TfGENEVDET::SetResponder(nullptr);
        CerrarArea({"TfCCOMCPED", "TfCCOMPEDI"});
        TModuloDatos::AbreviaturaMonedaBase = abreviatura;
        ListadosComprasTest::TearDown();
    }
    static QStringList Filas(TfCCOMCPED* F)
    {
        QStringList r;
        // A dataset not yet opened gives an empty list, so the comparison fails instead of rows
        // being read from a closed set.
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            const auto* d = F->ClientDataSet1;
            // The amounts go in as doubles and so print with a decimal point (60.5), while texts
            // taken with AsString or from the edits carry a comma.
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(d->FieldByName("NumeroPedido")->AsString(), d->FieldByName("AbreviaturaMoneda")->AsString())
                     .arg(double(d->FieldByName("BaseImponible")->AsFloat()))
                     .arg(double(d->FieldByName("TotalPedido")->AsFloat()));
            return true;
        });
        return r;
    }
    QString abreviatura;
};

TEST_F(TfCCOMCPEDTest, SituacionesValoracionYTotales)
{
    Usuario(QStringLiteral("COMPRAS"));
    auto* f = Abrir<TfCCOMCPED>("TfCCOMCPED", "fCCOMCPED");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Pedidos a Proveedor");
    EXPECT_TRUE(f->PorProveedor->isChecked());
    EXPECT_EQ(f->EditDesdeFPedido->text(), "01/01/2026");
    Tecla(f, Qt::Key_F9);
    EXPECT_EQ(Filas(f), QStringList({"1 EUR 100 121"}));
    // A situation box runs the query again.
    f->Terminados->click();
    f->Anulados->click();
    // Sorted by supplier: orders 1 and 3 belong to supplier 7, order 2 to supplier 8.
    EXPECT_EQ(Filas(f), QStringList({"1 EUR 100 121", "3 EUR 0 0", "2 EUR 100 121"}));
    // The box starts checked, so this click turns base valuation off and order 2 goes back to USD.
    f->ValoracionEnMonedaBase->click();
    EXPECT_EQ(Filas(f), QStringList({"1 EUR 100 121", "3 EUR 0 0", "2 USD 50 60.5"}));
    f->pbTotales->click();
    // The totals add the figures on display: 100 + 0 + 50, and 121 + 0 + 60.5.
    EXPECT_EQ(f->EditTotalBaseImponible->text(), "150 ");
    EXPECT_EQ(f->EditTotalTotalPedido->text(), "181,5 ");
    f->PorNumeroPedido->click();
    EXPECT_EQ(f->ClientDataSet1->IndexFieldNames(), "NumeroPedido");

    // An invalid QColor means the pending row gets no colour of its own.
    const struct {
        int Pedido;
        QColor Color;
    } colores[] = {{1, QColor()}, {2, GetBetterColor(Qt::red)}, {3, GetBetterColor(Qt::gray)}};
    for (const auto& c : colores) {
        // The colour is worked out from the dataset's current row, so the cursor has to be moved
        // first.
        ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroPedido", c.Pedido));
        EXPECT_EQ(f->DBGrid1->OnColorFila(*f->ClientDataSet1), c.Color) << c.Pedido;
    }

    Limpiar();
    // setChecked emits no clicked signal, so the single message expected below comes from
    // pbAplicar.
    for (QCheckBox* c : {f->Pendientes, f->Terminados, f->Anulados})
        c->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList({"A:¡Debe seleccionar al menos una Situación!"}));

    Limpiar();
    f->Pendientes->setChecked(true);
    f->pbAplicar->click();
    // The access opens the order entry on the order of the row.
    f->findChild<QPushButton*>("pbAccederA_IntroduccionPedido")->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    TfCCOMPEDI* pedidos = nullptr;
    // The query window is a subwindow of the same area, so the cast picks out the order entry by
    // its type.
    for (QMdiSubWindow* s : area->subWindowList())
        if (auto* p = qobject_cast<TfCCOMPEDI*>(s->widget()))
            pedidos = p;
    ASSERT_TRUE(pedidos);
    EXPECT_EQ(pedidos->Table1->FieldByName("NumeroPedido")->AsInteger(), 1);
}

// The grid's pop-up item shows the lines of the row's order, with the
// alternative code of an article that has one and none for the others,
// and nothing of another order.
TEST_F(TfCCOMCPEDTest, DetalleDelPedidoDeLaFila)
{
    ArticuloPrecios(QStringLiteral("A"), 1, 1);
    ArticuloPrecios(QStringLiteral("B7"), 1, 1);
    // Three cases for the alternative code: A has an article row without one, B7 has one, and
    // SINFICHA has no article row, yet its line must still appear.
    Sql("UPDATE ARTICULO SET CodigoAlternativo = 'ALT-B7' WHERE Codigo = 'B7'");
    Pedido(1234, 7);
    // The date lies after the 01/01/2026 the window starts from, so the order passes the filter;
    // day and month differ, so a swap would show in the caption.
    Sql("UPDATE PEDIDOC SET Fecha = ? WHERE NumeroPedido = 1234", {F(2026, 3, 9)});
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, Estado) "
        "VALUES (1234, 1, 'A', 'Tornillo', 3, 11.5, 34.5, 'Pendiente'), "
        "(1234, 2, 'B7', 'Tuerca', 6, 2.25, 13.5, 'Terminado'), "
        "(1234, 3, 'SINFICHA', 'Suelto', 8, 0.75, 6, 'Pendiente')");
    auto* f = Abrir<TfCCOMCPED>("TfCCOMCPED", "fCCOMCPED");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->VerDetalledePedido);
    EXPECT_EQ(f->VerDetalledePedido->text(), "&Ver Detalle de Pedido");
    EXPECT_TRUE(f->PopupMenu1->actions().contains(f->VerDetalledePedido));
    f->pbAplicar->click();
    ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroPedido", 1234));

    QString caption;
    QStringList columnas, filas;
    int mostradas = 0;
    // The responder stands in for the user and must be set before the trigger. Everything is
    // copied out while the detail window is open, since the checks run after it has closed.
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        ++mostradas;
        caption = V.Caption();
        for (const fw::ui::TColumn& c : V.DBGrid1->Columns())
            columnas << c.Title;
        V.QueryDetalle->RecorrerFilas([&] {
            QStringList fila;
            for (const char* c :
                 {"Linea", "CodigoArticulo", "CodigoAlternativo", "Descripcion", "Cantidad", "Precio", "Importe", "Estado"})
                fila << V.QueryDetalle->FieldByName(QLatin1String(c))->AsString();
            filas << fila.join(u'|');
            return true;
        });
        V.pbSalir->click();
        return 0;
    });
    f->VerDetalledePedido->trigger();
    EXPECT_EQ(mostradas, 1);
    EXPECT_EQ(caption, "Detalle del Pedido: 1234 de Fecha: 09/03/2026");
    EXPECT_EQ(columnas, QStringList({"Lín", "Articulo", "C.Alternativo", "Descripción", "Cantidad", "Precio", "Importe",
                                     "Estado"}));
    EXPECT_EQ(filas, QStringList({"1|A||Tornillo|3|11,5|34,5|Pendiente", "2|B7|ALT-B7|Tuerca|6|2,25|13,5|Terminado",
                                  "3|SINFICHA||Suelto|8|0,75|6|Pendiente"}));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

} // namespace
