// The purchase-order line query: received and pending quantities, a
// subcontracted operation listed under its component (and only while the
// from-article is empty when the operation is gone), planned lines of mixed
// orders out of the totals, and the item master's button opening it on its
// article, applied.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "platform/dataset/MemDataSet.h"
#include "purchasing/TfCCOMDPED.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class TfCCOMDPEDTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        for (int n : {1, 2, 3, 4})
            Pedido(n, 7);
        Linea(1, 1, "A", 10, "Pendiente");
        Linea(1, 2, "A", 5, "Previsto");
        Linea(2, 1, "B", 4, "Previsto");
        Linea(3, 1, "OF:1234/20", 3, "Pendiente");
        Linea(4, 1, "OF:999/1", 2, "Pendiente");
        Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente) VALUES (1234, 20, 'A')");
        LineaEntrada(50, 1, 1, 1, 6);
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMDPED"});
        ListadosComprasTest::TearDown();
    }
    void Linea(int Pedido, int Linea, const char* Articulo, double Cantidad, const char* Estado)
    {
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Fecha, CodigoProveedor, CodigoArticulo, Cantidad, Precio, "
            "Importe, Estado) VALUES (?, ?, ?, 7, ?, ?, 2, ?, ?)",
            {Pedido, Linea, F(2026, 6, 1), Articulo, Cantidad, Cantidad * 2, Estado});
    }
    static QStringList Filas(TfCCOMDPED* F)
    {
        QStringList r;
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            const auto* d = F->ClientDataSet1;
            r << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(d->FieldByName("NumeroPedido")->AsString(), d->FieldByName("Linea")->AsString(),
                          d->FieldByName("CodigoArticulo2")->AsString())
                     .arg(double(d->FieldByName("CantidadRecibida")->AsFloat()))
                     .arg(double(d->FieldByName("CantidadPendiente")->AsFloat()));
            return true;
        });
        return r;
    }
};

TEST_F(TfCCOMDPEDTest, ComponentesPendientesYTotales)
{
    auto* f = Abrir<TfCCOMDPED>("TfCCOMDPED", "fCCOMDPED");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Detalle de Pedidos a Proveedor");
    EXPECT_EQ(f->EditHastaArticulo->text(), QString(30, u'z'));
    f->EditDesdeArticulo->setFocus();
    f->EditDesdeArticulo->setText("A");
    f->EditDesdeFecha->setFocus();
    EXPECT_EQ(f->EditHastaArticulo->text(), "A");
    f->pbTotales->setChecked(true);
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), QStringList({"1/1 A 6 4", "1/2 A 0 5", "3/1 A 0 3"}));
    // The planned line of order 1 (which has a pending line) stays out.
    EXPECT_EQ(f->EditTotalCantidad->text(), "13 ");
    EXPECT_EQ(f->EditTotalCantidadRecibida->text(), "6 ");

    // With the from-article empty, the line whose operation is gone shows
    // too (without article); order 2, all planned, counts.
    f->EditDesdeArticulo->clear();
    f->EditHastaArticulo->setText(QString(30, u'z'));
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), QStringList({"1/1 A 6 4", "1/2 A 0 5", "2/1 B 0 4", "3/1 A 0 3", "4/1  0 2"}));
    EXPECT_EQ(f->EditTotalCantidad->text(), "19 ");

    // Only the pending ones: a box runs the query again.
    f->Previstos->click();
    EXPECT_EQ(Filas(f), QStringList({"1/1 A 6 4", "3/1 A 0 3", "4/1  0 2"}));
}

// The item master's button: the query opens on the article, applied.
TEST_F(TfCCOMDPEDTest, AbiertaComoLaAbreElArticulo)
{
    QWidget* form = nullptr;
    modulo->LlamarPrograma(QStringLiteral("TfCCOMDPED"), form, QStringLiteral("fCCOMDPED"), QString());
    auto* f = qobject_cast<TfCCOMDPED*>(form);
    ASSERT_TRUE(f);
    // What the item master writes, by the controls' names.
    for (const char* nombre : {"EditDesdeArticulo", "EditHastaArticulo"})
        f->findChild<QLineEdit*>(nombre)->setText("B");
    ASSERT_TRUE(QMetaObject::invokeMethod(f, "pbAplicarClick", Q_ARG(QObject*, nullptr)));
    EXPECT_EQ(Filas(f), QStringList({"2/1 B 0 4"}));
}

} // namespace
