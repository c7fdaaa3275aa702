// The item tracking window as the storekeeper drives it: the movements of
// the range with the sale value of their delivery-note lines and where they
// came from, the warehouse names only where warehouses are kept, and the
// situation after the last movement shown; and the traceability texts.
#include "tests/warehouse/PantallasAlmacenFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "warehouse/TfALMASART.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace tfALMASARTTest {

class TfALMASARTTest : public PantallasAlmacenTest {
protected:
    void TearDown() override
    {
        CerrarArea({"TfALMASART"});
        PantallasAlmacenTest::TearDown();
    }
    TfALMASART* Abrir(const char* Articulo, const char* Desde = "1/1/26", const char* Hasta = "31/12/26")
    {
        Tablas({"CLIENTE", "PROVEEDR", "NALMACEN", "LALBARAN", "ALBARAN", "LENTRADA", "ENTRADA", "ORDEN", "ORDENF"});
        auto* form = PantallasAlmacenTest::Abrir<TfALMASART>("TfALMASART", "fALMASART");
        if (!form)
            return nullptr;
        form->EditCodigoArticulo->setText(QLatin1String(Articulo));
        form->EditDesdeFecha->setText(QLatin1String(Desde));
        form->EditHastaFecha->setText(QLatin1String(Hasta));
        form->pbAplicar->click();
        Procesar();
        return form;
    }
    static bool ColumnaVisible(TfALMASART* Form, const char* Campo)
    {
        for (const auto& c : Form->DBGrid1->Columns())
            if (c.FieldName.compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return c.Visible;
        return false;
    }
    // The rows as "type|sale price|sale amount|warehouse name|traceability".
    static QStringList Filas(TfALMASART* Form)
    {
        QStringList r;
        Form->Movimiento->RecorrerFilas([&] {
            auto v = [&](const char* c) { return Form->Movimiento->FieldByName(QLatin1String(c)); };
            r << QStringList{v("TipoMovimiento")->AsString(), QString::number(double(v("PrecioVenta")->AsFloat())),
                             QString::number(double(v("ImporteVenta")->AsFloat())), v("NombreAlmacen")->AsString(),
                             v("Trazabilidad")->AsString()}
                     .join(u'|');
            return true;
        });
        return r;
    }
};

TEST_F(TfALMASARTTest, SalesTakeTheirDeliveryNoteValueAndReceiptsTheirOrigin)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 3, 1));
    Sql("UPDATE MOVIMTO SET NumeroDocumento = 7, LineaDocumento = 1 WHERE TipoMovimiento = 'EC'");
    Sql("INSERT INTO ENTRADA (NumeroRegistro, NumeroAlbaran) VALUES (7, 'ALB9')");
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Destino, NumeroPedido, LineaPedido) "
        "VALUES (7, 1, 'A', 'OBRA1', 12, 3)");
    // A sale of no quantity (a charge) and one in a foreign currency.
    Movimiento("A", "SV", 0, 0, QDate(2026, 3, 2));
    Movimiento("A", "SV", 2, 0, QDate(2026, 3, 3));
    Sql("UPDATE MOVIMTO SET NumeroDocumento = 30, LineaDocumento = Numero WHERE TipoMovimiento = 'SV'");
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, Cambio) VALUES (30, 2)");
    const QVariantList lineas{Valor("SELECT MIN(Numero) FROM MOVIMTO WHERE TipoMovimiento = 'SV'"),
                              Valor("SELECT MAX(Numero) FROM MOVIMTO WHERE TipoMovimiento = 'SV'")};
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Importe, NumeroFactura) VALUES (30, ?, 'A', 50, "
        "0)",
        {lineas.at(0)});
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Importe, NumeroFactura, NumeroRegistro, "
        "LineaRegistro) VALUES (30, ?, 'A', 30, 81, 5, 2)",
        {lineas.at(1)});
    auto* form = Abrir("A");
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Movimiento->Active()) << Todos().toStdString();
    EXPECT_EQ(Filas(form), (QStringList{"EC|0|0||Destino:OBRA1, N.Ped:12/3, N.Alb:ALB9", "SV|0|50||",
                                        "SV|15|30||Fra:81, Reg.Ped:5/2"}));
    // Valued in the note's currency.
    form->ValoracionEnMonedaBase->click();
    Procesar();
    EXPECT_EQ(Filas(form).at(2), "SV|30|60||Fra:81, Reg.Ped:5/2");
    EXPECT_EQ(md->TrazabilidadMovimiento(999), "");
}

TEST_F(TfALMASARTTest, WithoutWarehousesTheirColumnsHideAndNoWarehouseIsJoined)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 3, 1));
    auto* form = Abrir("A");
    ASSERT_TRUE(form);
    for (const char* c : {"CodigoAlmacen", "NombreAlmacen", "StockAlmacen", "NumeroLote", "Version", "Ubicacion"})
        EXPECT_FALSE(ColumnaVisible(form, c)) << c;
    EXPECT_FALSE(form->Movimiento->SQLText().contains("NALMACEN", Qt::CaseInsensitive));
    EXPECT_EQ(Filas(form), QStringList{"EC|0|0||N.Alb:"});
    form->pbSalir->click();
    Procesar();

    Parametros("ControlAlmacenes = 'SI'");
    Sql("INSERT INTO NALMACEN (Codigo, Nombre) VALUES ('A1', 'Central')");
    form = Abrir("A");
    ASSERT_TRUE(form);
    EXPECT_TRUE(ColumnaVisible(form, "NombreAlmacen"));
    EXPECT_TRUE(form->Movimiento->SQLText().contains("NALMACEN", Qt::CaseInsensitive));
    EXPECT_EQ(Filas(form), QStringList{"EC|0|0|Central|N.Alb:"});
}

TEST_F(TfALMASARTTest, TheSituationIsThatOfTheLastMovementShown)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 3, 1));
    Movimiento("A", "SV", 4, 0, QDate(2026, 3, 2));
    Movimiento("A", "EC", 10, 10, QDate(2026, 5, 1));
    auto* form = Abrir("A", "1/1/26", "31/3/26");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Movimiento->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(double(form->Articulo->FieldByName("TotalStockArticulo")->AsFloat()), 6);
    EXPECT_DOUBLE_EQ(double(form->Articulo->FieldByName("TotalPrecioMedio")->AsFloat()), 4);
    EXPECT_DOUBLE_EQ(double(form->Articulo->FieldByName("TotalImporte")->AsFloat()), 24);
    EXPECT_EQ(form->Articulo->FieldByName("TotalFecha")->AsDateTime().date(), QDate(2026, 3, 2));
    // A code that names no item.
    Limpiar();
    form->EditCodigoArticulo->setText("NOHAY");
    form->pbAplicar->click();
    EXPECT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Todos().contains(QStringLiteral("¡No existe el artículo!")));
}

TEST_F(TfALMASARTTest, ALotNamesTheDocumentsThatMovedIt)
{
    Articulo("A");
    Movimiento("A", "EOF", 10, 4, QDate(2026, 3, 1));
    Movimiento("A", "SV", 3, 0, QDate(2026, 3, 2));
    Movimiento("A", "SV", 2, 0, QDate(2026, 3, 3));
    Movimiento("A", "SV", 1, 0, QDate(2026, 3, 4));
    Sql("UPDATE MOVIMTO SET NumeroLote = 'L1', NumeroDocumento = 5, LineaDocumento = 0 WHERE TipoMovimiento = 'EOF'");
    for (int linea : {1, 2})
        Sql("UPDATE MOVIMTO SET NumeroLote = 'L1', NumeroDocumento = 30, LineaDocumento = ? WHERE Fecha = ?",
            {linea, QDateTime(QDate(2026, 3, 1 + linea), QTime(0, 0))});
    EXPECT_EQ(md->TrazabilidadArticulo("A", "", "L1"), "OF:5\r\nAL:30/1\r\nAL:30/2\r\n");
    EXPECT_EQ(md->TrazabilidadArticulo("A", "", "L2"), "");
}

} // namespace tfALMASARTTest
