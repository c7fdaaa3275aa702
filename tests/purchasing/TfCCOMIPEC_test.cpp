// The customer-order picker of the purchase-order window: what is still to
// cover of each line (to ship, less what purchase orders already buy for
// it), one order selected at a time, and the marked lines handed back
// wherever the cursor stands; nothing when cancelled.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "data/TZRBTable.h"
#include "purchasing/TfCCOMIPEC.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace {

class TfCCOMIPECTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        Sql("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (5, 'Cliente 5'), (6, 'Cliente 6')");
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, SuPedido, Estado) VALUES (30, ?, 5, 'S-30', "
            "'Pendiente'), (31, ?, 5, 'S-31', 'Pendiente'), (32, ?, 5, 'S-32', 'Terminado')",
            {F(2026, 6, 1), F(2026, 6, 2), F(2026, 6, 3)});
        // Each line of order 30: 100 ordered, 50 shipped; 30, 80 and 100
        // already bought for it.
        int albaran = 1;
        for (const auto& [linea, comprado] : {std::pair{1, 30}, std::pair{2, 80}, std::pair{3, 100}}) {
            Linea(30, linea, 100);
            Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, NumeroRegistro, LineaRegistro) "
                "VALUES (?, 1, 'A', 50, 30, ?)",
                {albaran++, linea});
            Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Destino, Estado) VALUES (1, ?, "
                "'A', ?, ?, 'Pendiente')",
                {linea, comprado, QStringLiteral("PC:30/%1").arg(linea)});
        }
        Linea(31, 1, 10);
        Linea(32, 1, 10);
    }
    void Linea(int Pedido, int Linea, double Cantidad)
    {
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Estado, FechaEntrega, "
            "SuLineaPedido) VALUES (?, ?, 'A', 'Artículo A', ?, 'Pendiente', ?, 'L')",
            {Pedido, Linea, Cantidad, F(2026, 7, 1)});
    }
    static QStringList Devueltas(TZRBTable* T)
    {
        QStringList r;
        for (T->First(); !T->Eof(); T->Next())
            r << QStringLiteral("%1/%2 %3 %4")
                     .arg(T->FieldByName("NumeroRegistro")->AsString(), T->FieldByName("Linea")->AsString(),
                          T->FieldByName("Cantidad")->AsString(), T->FieldByName("VSeleccionado")->AsString());
        return r;
    }
    static QString Columna(QTableWidget* G, int Columna)
    {
        QStringList r;
        for (int f = 0; f < G->rowCount(); ++f)
            r << G->item(f, Columna)->text();
        return r.join(u',');
    }
};

TEST_F(TfCCOMIPECTest, WhatIsStillToCoverOneOrderAtATimeAndTheMarkedLinesWhereverTheCursorIs)
{
    TfCCOMIPEC form;
    EXPECT_EQ(form.windowTitle(), "Seleccionar el Pedido a Incorporar");
    QTimer::singleShot(0, &form, [&] {
        Limpiar();
        form.EditCodigoCliente->setText("9");
        form.EditCodigoClienteExit();
        EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el cliente!"});
        form.EditCodigoCliente->setText("5");
        form.EditCodigoClienteExit();
        // The pending orders only; of order 30, 50 (to ship, below 70) and
        // 20 (below 50); the line bought whole is not offered.
        EXPECT_EQ(Columna(form.DBGrid1, 1), "30,31");
        ASSERT_TRUE(form.IrAPedido(30));
        EXPECT_EQ(Columna(form.DBGrid2, 3), "50,20");
        ASSERT_TRUE(form.IrALinea(2));
        form.DBGrid2DblClick();
        EXPECT_EQ(form.PedidoSeleccionado, 30);
        EXPECT_EQ(Columna(form.DBGrid2, 0), ",✔");
        // Another order while 30 is selected: nothing changes.
        ASSERT_TRUE(form.IrAPedido(31));
        form.DBGrid2DblClick();
        form.DBGrid1DblClick();
        EXPECT_EQ(form.PedidoSeleccionado, 30);
        EXPECT_EQ(Columna(form.DBGrid2, 0), "");
        // Accepted with the cursor on order 31.
        form.pbConformeClick();
    });
    EXPECT_TRUE(form.ImportacionPedidos());
    EXPECT_EQ(Devueltas(form.LTemporal), QStringList{"30/2 20 SI"});

    // Unselecting an order unmarks all its lines; cancelling hands back nothing.
    QTimer::singleShot(0, &form, [&] {
        form.EditCodigoCliente->setText("5");
        form.EditCodigoClienteExit();
        ASSERT_TRUE(form.IrAPedido(30));
        form.DBGrid1DblClick();
        EXPECT_EQ(Columna(form.DBGrid2, 0), "✔,✔");
        form.DBGrid1DblClick();
        EXPECT_EQ(form.PedidoSeleccionado, 0);
        EXPECT_EQ(Columna(form.DBGrid2, 0), ",");
        form.DBGrid1DblClick();
        form.pbCancelarClick();
    });
    EXPECT_FALSE(form.ImportacionPedidos());
    EXPECT_TRUE(Devueltas(form.LTemporal).isEmpty());

    // One order by its number, for its customer.
    QTimer::singleShot(0, &form, [&] {
        EXPECT_FALSE(form.SeleccionarUnPedido(32));
        EXPECT_TRUE(form.SeleccionarUnPedido(31));
        EXPECT_EQ(form.EditCodigoCliente->text(), "5");
        EXPECT_EQ(Columna(form.DBGrid1, 1), "31");
        form.DBGrid1DblClick();
        form.pbConformeClick();
    });
    EXPECT_TRUE(form.ImportacionPedidos());
    EXPECT_EQ(Devueltas(form.LTemporal), QStringList{"31/1 10 SI"});
}

} // namespace
