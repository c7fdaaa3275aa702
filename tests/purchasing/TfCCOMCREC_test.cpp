// The receipt-line query: a subcontracted operation under its component
// within the article range, pending and invoiced lines filtered without a
// new query, the discounts as text, the amount in the base currency, and
// the item master's entry opening it on its article, applied.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "platform/dataset/MemDataSet.h"
#include "purchasing/TfCCOMCREC.h"
#include "warehouse/TfALMAARTI.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class TfCCOMCRECTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        TMDAlmacen::SetReloj([] { return QDate(2026, 6, 15); });
        ProveedorCompras(7);
        ProveedorCompras(8);
        Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio, NumeroAlbaran) "
            "VALUES (50, ?, 7, 3, 2, 'AL-1'), (51, ?, 8, 1, 1, 'AL-2')",
            {F(2026, 6, 10), F(2026, 6, 11)});
        Linea(50, 1, 7, "A", 100, 0, 0, 0, "", 12, 3);
        Linea(50, 2, 7, "OF:1234/20", 10, 10, 0, 5, "", 0, 0);
        Linea(50, 3, 7, "OF:999/1", 10, 0, 0, 0, "", 0, 0);
        Linea(51, 1, 8, "B", 30, 0, 0, 0, "F-1", 0, 0);
        Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente) VALUES (1234, 20, 'A100'), "
            "(999, 1, 'C1')");
    }
    void TearDown() override
    {
        TMDAlmacen::SetReloj({});
        CerrarArea({"TfCCOMCREC"});
        ListadosComprasTest::TearDown();
    }
    void Linea(int Registro, int Linea, int Proveedor, const char* Articulo, double Importe, double Dto1, double Dto2,
               double Dto3, const char* Factura, int Pedido, int LineaPedido)
    {
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoProveedor, CodigoArticulo, Cantidad, Importe, Dto1, "
            "Dto2, Dto3, NumeroFactura, NumeroPedido, LineaPedido) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
            {Registro, Linea, Proveedor, Articulo, Importe, Dto1, Dto2, Dto3, Factura, Pedido, LineaPedido});
    }
    static QStringList Filas(TfCCOMCREC* F)
    {
        QStringList r;
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            const auto* d = F->ClientDataSet1;
            r << QStringLiteral("%1/%2 %3 [%4] %5")
                     .arg(d->FieldByName("NumeroRegistro")->AsString(), d->FieldByName("Linea")->AsString(),
                          d->FieldByName("CodigoArticulo2")->AsString(), d->FieldByName("Descuento")->AsString(),
                          d->FieldByName("PedidoLinea")->AsString());
            return true;
        });
        return r;
    }
    // The item master's entry for the query, prepared on an article.
    TfCCOMCREC* ComoElArticulo(const QString& Articulo)
    {
        for (const auto& c : TfALMAARTI::ConsultasArticulo())
            if (c.Clase == QLatin1String("TfCCOMCREC")) {
                QWidget* form = nullptr;
                modulo->LlamarPrograma(c.Clase, form, QStringLiteral("fCCOMCREC"), QString());
                if (form)
                    TfALMAARTI::PrepararConsulta(form, c, Articulo);
                return qobject_cast<TfCCOMCREC*>(form);
            }
        return nullptr;
    }
};

TEST_F(TfCCOMCRECTest, ComponentsWithinTheRangeSituationsWithoutAQueryAndTheBaseCurrency)
{
    auto* f = Abrir<TfCCOMCREC>("TfCCOMCREC", "fCCOMCREC");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Registros de Entrada");
    EXPECT_EQ(f->DesdeFecha->text(), "01/01/2026");
    EXPECT_EQ(f->HastaArticulo->text(), QString(30, u'z'));
    EXPECT_TRUE(f->PorProveedor->isChecked());
    // Articles A to B keep the operation whose component is A100 and drop
    // the one of C1; the invoiced line waits for its box.
    f->DesdeArticulo->setText("A");
    f->HastaArticulo->setText("B");
    f->pbTotales->setChecked(true);
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), QStringList({"50/1 A [] 12/3", "50/2 A100 [10 5 ] "}));
    // 100 and 10 at rate 2, in the base currency.
    EXPECT_EQ(f->EditTotalImporte->text(), "220 ");
    EXPECT_EQ(f->EditTotalCantidad->text(), "2 ");

    const QString sentencia = f->SentenciaUltimaConsulta();
    f->Facturados->click();
    EXPECT_EQ(Filas(f), QStringList({"50/1 A [] 12/3", "50/2 A100 [10 5 ] ", "51/1 B [] "}));
    f->Pendientes->click();
    EXPECT_EQ(Filas(f), QStringList({"51/1 B [] "}));
    EXPECT_EQ(f->SentenciaUltimaConsulta(), sentencia);

    // With the inverted rate the amount is divided.
    Paragene(QStringLiteral("TipoCambioInvertido = 'SI'"));
    f->Pendientes->click();
    f->Facturados->click();
    f->pbAplicar->click();
    EXPECT_EQ(f->EditTotalImporte->text(), "55 ");
}

TEST_F(TfCCOMCRECTest, TheItemMasterOpensItOnItsArticleApplied)
{
    auto* f = ComoElArticulo("A");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DesdeArticulo->text(), "A");
    EXPECT_EQ(f->HastaArticulo->text(), "A");
    EXPECT_TRUE(f->PorFechaEntrada->isChecked());
    EXPECT_TRUE(f->Facturados->isChecked());
    EXPECT_EQ(Filas(f), QStringList({"50/1 A [] 12/3"}));
}

} // namespace
