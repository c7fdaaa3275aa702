// The selection of supplier-offer lines for a purchase order: pending
// quantities, the state a marked line takes, quantities edited in the grid,
// the supplier check, and what acceptance and cancelling hand back.
#include "data/TZRBTable.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfOPROIOFE.h"
#include "tests/purchasing/ListadosComprasFixture.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace {

class TfOPROIOFETest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        Oferta(10, 7, "Ofertada", "REF-1");
        Oferta(11, 7, "Ofertada", "REF-2");
        Oferta(12, 7, "Aceptada", "REF-1");
        LineaOferta(10, 1, 100, "Ofertada");
        LineaOferta(10, 2, 5, "Aceptada");
        LineaOferta(10, 3, 8, "Ofertada");
        LineaOferta(11, 1, 20, "Ofertada");
        LineaOferta(12, 1, 20, "Ofertada");
        // Orders already took 60 of offer 10, line 1.
        Pedido(1, 7);
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta, Estado) "
            "VALUES (1, 1, 'A', 60, 10, 1, 'Pendiente')");
    }
    void Oferta(int Numero, int Proveedor, const char* Estado, const char* Referencia)
    {
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, EstadoGlobal, NuestraReferencia) VALUES (?, ?, "
            "?, ?, ?)",
            {Numero, F(2026, 6, 1), Proveedor, Estado, Referencia});
    }
    void LineaOferta(int Numero, int Linea, double Cantidad, const char* Estado)
    {
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES (?, ?, "
            "?, ?, ?, ?)",
            {Numero, Linea, QStringLiteral("ART%1").arg(Linea), QStringLiteral("Línea %1").arg(Linea), Cantidad,
             Estado});
    }
    // The rows LTemporal hands back: "offer/line quantity state received".
    static QStringList Devueltas(TZRBTable* T)
    {
        QStringList r;
        T->First();
        while (!T->Eof()) {
            r << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(T->FieldByName("NumeroOferta")->AsInteger())
                     .arg(T->FieldByName("Linea")->AsInteger())
                     .arg(double(T->FieldByName("Cantidad")->AsFloat()))
                     .arg(T->FieldByName("Estado")->AsString())
                     .arg(double(T->FieldByName("CantidadRecibida")->AsFloat()));
            T->Next();
        }
        return r;
    }
    // Edits a cell of the lines grid and leaves its column for the next.
    static void EditarCelda(TfOPROIOFE* F, int Fila, int Columna, const QString& Texto)
    {
        F->DBGrid2->setCurrentCell(Fila, Columna);
        F->DBGrid2->item(Fila, Columna)->setText(Texto);
        F->DBGrid2->setCurrentCell(Fila, Columna == 4 ? 3 : 4);
    }
};

TEST_F(TfOPROIOFETest, PendingQuantitiesOfOfferLines)
{
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirOferta(10, 1), 40);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadRecibidaOferta(10, 1), 60);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirOferta(10, 2), 0);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirOferta(10, 9), 0);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirOferta(0, 1), 0);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadRecibidaOferta(11, 1), 0);
}

TEST_F(TfOPROIOFETest, MarkedLinesComeBackWithTheirQuantitiesAndStates)
{
    TfOPROIOFE form;
    ProveedorInicialOfertas() = 7;
    QStringList devueltas;
    bool aceptado = false;
    QTimer::singleShot(0, &form, [&] {
        EXPECT_EQ(form.EditNombreProveedor->text(), "Proveedor 7");
        form.EditNuestraReferenciaExit();
        // Offers 10 and 11 are open; line 2 of offer 10 is accepted already.
        ASSERT_EQ(form.DBGrid1->rowCount(), 2);
        ASSERT_TRUE(form.IrAOferta(10));
        ASSERT_EQ(form.DBGrid2->rowCount(), 2);
        EXPECT_EQ(form.DBGrid2->item(0, 3)->text(), "40");
        // Marking line 1 (40 pending, 40 to order): accepted.
        form.IrALinea(1);
        form.DBGrid2DblClick();
        EXPECT_EQ(form.DBGrid2->item(0, 4)->text(), "Aceptada");
        // Ordering 30 of it leaves the offer line open.
        EditarCelda(&form, 0, 3, "30");
        EXPECT_EQ(form.DBGrid2->item(0, 4)->text(), "Ofertada");
        // A state that is neither item is refused and the cursor stays.
        Limpiar();
        EditarCelda(&form, 0, 4, "Rara");
        EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"Rara\" de la columna \"Estado\" no es correcto !"});
        EXPECT_EQ(form.DBGrid2->currentColumn(), 4);
        Limpiar();
        form.pbConformeClick();
        EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe finalizar la edición de la linea!"});
        EditarCelda(&form, 0, 4, "Ofertada");
        // The whole of offer 11, then one of its lines unmarked again.
        ASSERT_TRUE(form.IrAOferta(11));
        form.DBGrid1DblClick();
        EXPECT_EQ(form.ListaOfertaSeleccionada, QStringList{"11"});
        form.pbConformeClick();
    });
    aceptado = form.ImportacionOfertas();
    EXPECT_TRUE(aceptado);
    devueltas = Devueltas(form.LTemporal);
    EXPECT_EQ(devueltas, (QStringList{"10/1 30 Ofertada 60", "11/1 20 Aceptada 0"}));

    // Cancelling hands back nothing, whatever was marked.
    QTimer::singleShot(0, &form, [&] {
        form.EditNuestraReferencia->setText("REF-2");
        form.EditNuestraReferenciaExit();
        ASSERT_EQ(form.DBGrid1->rowCount(), 1);
        form.DBGrid1DblClick();
        form.pbCancelarClick();
    });
    EXPECT_FALSE(form.ImportacionOfertas());
    EXPECT_TRUE(Devueltas(form.LTemporal).isEmpty());
    ProveedorInicialOfertas() = 0;
}

TEST_F(TfOPROIOFETest, AnUnknownSupplierIsRefused)
{
    TfOPROIOFE form;
    QTimer::singleShot(0, &form, [&] {
        form.EditCodigoProveedor->setText("99");
        Limpiar();
        form.EditCodigoProveedorExit();
        EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el proveedor!"});
        EXPECT_TRUE(form.EditNombreProveedor->text().isEmpty());
        form.pbCancelarClick();
    });
    EXPECT_FALSE(form.ImportacionOfertas());
}

} // namespace
