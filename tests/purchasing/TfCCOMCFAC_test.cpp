// The purchase-invoice query: posted invoices filtered by their box
// without a new query, the amounts in the base currency or the invoice's,
// the bank account shown, an invoice number with a quote found with its
// receipt lines.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "platform/dataset/MemDataSet.h"
#include "purchasing/TfCCOMCFAC.h"
#include "tools/TfGENEVDET.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class TfCCOMCFACTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        Factura("O'Neil/1", F(2026, 6, 10), "NO", 3, 2, 121, "ES7600000000000000000001", "");
        Factura("F-2", F(2026, 6, 11), "SI", 1, 1, 50, "", "2100");
        Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio) VALUES (60, ?, 7, 3, 2)",
            {F(2026, 6, 9)});
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoProveedor, CodigoArticulo, Descripcion, Cantidad, "
            "Importe, NumeroFactura) VALUES (60, 1, 7, 'A', 'Pieza', 1, 100, 'O''Neil/1'), "
            "(60, 2, 7, 'B', 'Otra', 1, 5, '')");
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMCFAC"});
        ListadosComprasTest::TearDown();
    }
    void Factura(const QString& Numero, const QDateTime& Fecha, const QString& Contabilizada, int Moneda,
                 double Cambio, double Total, const QString& Iban, const QString& Entidad)
    {
        Sql("INSERT INTO FACTURAC (CodigoProveedor, NumeroFactura, Fecha, Contabilizada, CodigoMoneda, Cambio, "
            "ImporteBruto, BaseImponible1, ImporteIVA1, ImporteRgo1, TotalFactura, CodigoIBAN, CodigoEntidad, "
            "CodigoSucursal, DigitosControl, NumeroCuenta) VALUES (7, ?, ?, ?, ?, ?, 100, 100, 21, 0, ?, ?, ?, "
            "'0001', '12', '1234567890')",
            {Numero, Fecha, Contabilizada, Moneda, Cambio, Total, Iban, Entidad});
    }
    static QStringList Filas(TfCCOMCFAC* F)
    {
        QStringList r;
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            const auto* d = F->ClientDataSet1;
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(d->FieldByName("NumeroFactura")->AsString(), d->FieldByName("TotalFactura")->AsString(),
                          d->FieldByName("ImporteIVA")->AsString(), d->FieldByName("CuentaBancaria")->AsString());
            return true;
        });
        return r;
    }
};

TEST_F(TfCCOMCFACTest, PostedInvoicesByTheirBoxAmountsByCurrencyAndTheReceiptLines)
{
    auto* f = Abrir<TfCCOMCFAC>("TfCCOMCFAC", "fCCOMCFAC");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Facturas de Compras");
    EXPECT_EQ(f->EditDesdeFFactura->text(), "01/01/2026");
    f->pbTotales->setChecked(true);
    f->pbAplicar->click();
    // In the base currency: the dollar invoice at rate 2.
    EXPECT_EQ(Filas(f), QStringList({"O'Neil/1 242 42 ES7600000000000000000001", "F-2 50 21 21000001121234567890"}))
        << Mostrados().join('\n').toStdString();
    // Only the invoices not posted, without a new query.
    const QString sentencia = f->SentenciaUltimaConsulta();
    f->Contabilizadas->click();
    EXPECT_EQ(Filas(f), QStringList({"O'Neil/1 242 42 ES7600000000000000000001"}));
    EXPECT_EQ(f->SentenciaUltimaConsulta(), sentencia);
    // In the invoice's own currency.
    f->ValoracionEnMonedaBase->click();
    EXPECT_EQ(Filas(f), QStringList({"O'Neil/1 121 21 ES7600000000000000000001"}));
    // Neither box: the query is refused.
    Limpiar();
    f->SinContabilizar->click();
    f->pbAplicar->click();
    EXPECT_TRUE(Mostrados().contains("A:¡Debe seleccionar al menos una Situación!")) << Mostrados().join('\n').toStdString();
}

// "&Ver Detalle de Albarán": the receipt lines of the invoice chosen, its
// number with a quote, in the detail window titled with number and date.
TEST_F(TfCCOMCFACTest, TheReceiptLinesOfTheCurrentInvoice)
{
    auto* f = Abrir<TfCCOMCFAC>("TfCCOMCFAC", "fCCOMCFAC");
    ASSERT_TRUE(f);
    f->pbAplicar->click();
    ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroFactura", "O'Neil/1"));
    QString titulo;
    QStringList filas;
    TfGENEVDET::SetResponder([&](TfGENEVDET& Visor) {
        titulo = Visor.windowTitle();
        fw::dataset::TDataSet* d = Visor.QueryDetalle;
        for (d->First(); !d->Eof(); d->Next())
            filas << d->FieldByName("NumeroRegistro")->AsString() + u'/' + d->FieldByName("Linea")->AsString() + u' '
                         + d->FieldByName("Descripcion")->AsString();
        return 0;
    });
    f->VerDetalledeAlbaran->trigger();
    TfGENEVDET::SetResponder({});
    EXPECT_EQ(titulo, "Detalle de Reg. de Entrada de la Factura: O'Neil/1 de Fecha: 10/06/2026");
    EXPECT_EQ(filas, QStringList{"60/1 Pieza"});
}

} // namespace
