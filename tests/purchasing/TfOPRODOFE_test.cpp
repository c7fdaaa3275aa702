// The supplier-offer line query: a subcontracted operation listed under
// the article its work order makes, in blue, the ordered quantity and its amount at
// the line's discounts, the states chosen by the statement, and the item
// master's buttons opening both line queries on its article, applied.
#include "tests/purchasing/ListadosComprasFixture.h"

#include "common/services/Aspecto.h"
#include "data/TZRBDBGrid.h"
#include "platform/dataset/MemDataSet.h"
#include "purchasing/TfCCOMDPED.h"
#include "purchasing/TfOPRODOFE.h"
#include "warehouse/TfALMAARTI.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class TfOPRODOFETest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, CodigoMoneda, Cambio, EstadoGlobal, "
            "NuestraReferencia) VALUES (10, ?, 7, 1, 1, 'Ofertada', 'R'), (11, ?, 7, 1, 1, 'Ofertada', 'R')",
            {F(2026, 6, 1), F(2026, 6, 1)});
        Linea(10, 1, "A", "Ofertada");
        Linea(10, 2, "OF:1234/20", "Aceptada");
        Linea(10, 3, "B", "Denegada");
        Linea(11, 1, "OF:999/1", "Ofertada");
        Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente) VALUES (1234, 20, 'A')");
        Pedido(1, 7);
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta, Estado, "
            "Fecha, CodigoProveedor) VALUES (1, 1, 'A', 60, 10, 1, 'Pendiente', ?, 7)",
            {F(2026, 6, 1)});
    }
    void TearDown() override
    {
        CerrarArea({"TfOPRODOFE", "TfCCOMDPED"});
        ListadosComprasTest::TearDown();
    }
    void Linea(int Oferta, int Linea, const char* Articulo, const char* Estado)
    {
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Cantidad, Precio, Dto1, Importe, Estado, "
            "FechaOferta, CodigoProveedor) VALUES (?, ?, ?, 100, 10, 10, 900, ?, ?, 7)",
            {Oferta, Linea, Articulo, Estado, F(2026, 6, 1)});
    }
    static QStringList Filas(fw::dataset::TDataSet* D)
    {
        QStringList r;
        if (!D->Active())
            return r;
        D->RecorrerFilas([&] {
            r << QStringLiteral("%1/%2 %3 %4")
                     .arg(D->FieldByName("NumeroOferta")->AsString(), D->FieldByName("Linea")->AsString(),
                          D->FieldByName("CodigoArticulo2")->AsString(), D->FieldByName("ImporteAceptado")->AsString());
            return true;
        });
        return r;
    }
    // The grid's column that shows a field; -1 when none does.
    static int Columna(TfOPRODOFE* F, const char* Campo)
    {
        for (int c = 0; c < F->DBGrid1->model()->columnCount(); ++c)
            if (fw::dataset::TField* campo = F->DBGrid1->CampoDeColumna(c))
                if (campo->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                    return c;
        return -1;
    }
    // The item master's entry for a query window, prepared on an article.
    QWidget* ComoElArticulo(const char* Clase, const char* Nombre, const QString& Articulo)
    {
        for (const auto& c : TfALMAARTI::ConsultasArticulo())
            if (c.Clase == QLatin1String(Clase)) {
                QWidget* form = nullptr;
                modulo->LlamarPrograma(c.Clase, form, QLatin1String(Nombre), QString());
                if (form)
                    TfALMAARTI::PrepararConsulta(form, c, Articulo);
                return form;
            }
        return nullptr;
    }
};

TEST_F(TfOPRODOFETest, OperacionesBajoSuArticuloEImporteAceptado)
{
    auto* f = qobject_cast<TfOPRODOFE*>(ComoElArticulo("TfOPRODOFE", "fOPRODOFE", "A"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Detalle de Ofertas de Proveedor");
    EXPECT_TRUE(f->Denegadas->isChecked());
    // 60 ordered at 10 less 10 %: 540. The operation of order 1234 makes A.
    EXPECT_EQ(Filas(f->ClientDataSet1), QStringList({"10/1 A 540", "10/2 A "}));
    EXPECT_EQ(f->ClientDataSet1->IndexName(), "PorFechaOferta");
    // The operation's article in blue; the accepted line otherwise red.
    const int articulo = Columna(f, "CodigoArticulo2");
    ASSERT_GE(articulo, 0);
    QAbstractItemModel* modelo = f->DBGrid1->model();
    EXPECT_EQ(modelo->index(1, articulo).data(Qt::ForegroundRole).value<QColor>(), GetBetterColor(Qt::blue));
    EXPECT_EQ(modelo->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), GetBetterColor(Qt::red));
    EXPECT_NE(modelo->index(0, articulo).data(Qt::ForegroundRole).value<QColor>(), GetBetterColor(Qt::blue));

    // An article range "a" to "b" takes A and B; the operation that is gone
    // shows only while the from-article is empty.
    f->EditDesdeArticulo->setText("a");
    f->EditHastaArticulo->setText("b");
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f->ClientDataSet1), QStringList({"10/1 A 540", "10/2 A ", "10/3 B "}));
    f->EditDesdeArticulo->clear();
    f->pbTotales->setChecked(true);
    f->Denegadas->click();
    EXPECT_EQ(Filas(f->ClientDataSet1), QStringList({"10/1 A 540", "10/2 A ", "11/1  "}));
    EXPECT_EQ(f->EditTotalCantidadAceptada->text(), "60 ");
    EXPECT_EQ(f->EditTotalImporteAceptado->text(), "540 ");

    Limpiar();
    for (QCheckBox* c : {f->Ofertadas, f->Aceptadas, f->Denegadas})
        c->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList({"A:¡Debe seleccionar al menos un Estado!"}));
}

TEST_F(TfOPRODOFETest, ElArticuloAbreLasLineasDePedido)
{
    Pedido(2, 7);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado, Fecha, CodigoProveedor) VALUES "
        "(2, 1, 'B', 4, 'Pendiente', ?, 7)",
        {F(2026, 6, 1)});
    auto* f = qobject_cast<TfCCOMDPED*>(ComoElArticulo("TfCCOMDPED", "fCCOMDPED", "B"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ClientDataSet1->Active());
    EXPECT_EQ(f->ClientDataSet1->RecordCount(), 1);
    EXPECT_EQ(f->ClientDataSet1->FieldByName("NumeroPedido")->AsInteger(), 2);
    // The ordering the item master checks after the run sorts the rows.
    EXPECT_TRUE(f->PorFechaEntrega->isChecked());
    EXPECT_EQ(f->ClientDataSet1->IndexName(), "PorFechaEntrega");
}

} // namespace
