// Material reports typed into the grid: each stored report with an article
// issues its quantity from the warehouse ("SI", document = report number),
// an edit replaces the movement, clearing the article or deleting the
// report takes it away, and a movement the warehouse refuses keeps the
// row in edit with nothing stored.
#include "tests/maintenance/PartesFixture.h"

#include "maintenance/TfMANTPAMA.h"
#include "warehouse/TMDAlmacen.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using fw::dataset::TDataSetState;

// Fixture for material reports with a real warehouse behind the form. It starts from article "A"
// with 10 units in stock, so the quantities in the tests can be followed by subtraction from 10.
class PartesMaterialesTest : public PartesTest {
protected:
    void SetUp() override
    {
        PartesTest::SetUp();
        // A skip raised in the base set-up ends only that function, so it has to be looked at here
        // before the warehouse is created.
        if (IsSkipped())
            return;
        almacen = TMDAlmacen::CrearMDAlmacen(inic.get());
        ASSERT_TRUE(almacen);
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)"), {"A", "Rodamiento 6204"});
        TDatosMovimiento d;
        d.CodigoArticulo = QStringLiteral("A");
        d.Fecha = QDate(2026, 6, 1);
        d.Hora = QTime(8, 0);
        d.TipoMovimiento = QStringLiteral("EI");
        d.Cantidad = 10;
        int numero = 0;
        QString error;
        // The opening stock goes in as a movement and not as a figure written to a table, so the
        // warehouse works it out as it does for the issues under test.
        ASSERT_TRUE(almacen->InsertarMovimiento(d, numero, error)) << error.toStdString();
        ASSERT_EQ(Stock(), 10);
    }
    void TearDown() override
    {
        // The form is closed first, as it issues material through the warehouse; the warehouse
        // goes next, and the base fixture last.
        CerrarArea({"TfMANTPAMA"});
        delete MDAlmacen;
        PartesTest::TearDown();
    }
    TfMANTPAMA* AbrirMateriales()
    {
        RegistrarPartesMantenimiento();
        return Abrir<TfMANTPAMA>("TfMANTPAMA", "fMANTPAMA");
    }
    double Stock() { return almacen->StockArticulo(QStringLiteral("A")); }
    // Counts the issues of all reports. A count of 1 after an edit therefore shows that the old
    // movement did not stay beside the new one.
    QString Salidas()
    {
        return Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE TipoMovimiento = ?", {"SI"});
    }
    void Grabar(TfMANTPAMA* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    TMDAlmacen* almacen = nullptr;
};

// Takes one report through its whole life, checking after each save the stock, the number of
// issues and, where there is one, the link between report and movement.
TEST_F(PartesMaterialesTest, AReportIssuesItsMaterialAndEditsClearingAndDeletionFollowTheStock)
{
    auto* form = AbrirMateriales();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Partes de Materiales (Equipos)");
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form, "NumeroParte"), "1");
    EXPECT_EQ(Valor(form, "TipoMantenimiento"), "Preventivo");
    Escribir(form, "CodigoEquipo", "EQ1");
    Escribir(form, "NumeroOperacion", "10");
    Escribir(form, "CodigoArticulo", "A");
    Escribir(form, "Cantidad", "3");
    EXPECT_EQ(Valor(form, "DescripcionArticulo"), "Rodamiento 6204");
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // 10 units less the 3 issued.
    EXPECT_EQ(Stock(), 7);
    EXPECT_EQ(Salidas(), "1");
    const QString primero = Consulta("SELECT MovimientoSalida FROM PMPARTEM WHERE NumeroParte = ?", {1});
    // Finds the movement by its document number and quantity and compares its number with the one
    // kept in the report, so the link is checked from both ends.
    EXPECT_EQ(Consulta("SELECT Numero FROM MOVIMTO WHERE TipoMovimiento = ? AND NumeroDocumento = ? AND Cantidad = ?",
                       {"SI", 1, 3.0}),
              primero);
    // The preventive row shows its plan operation in three lines.
    if (form->Table1->State() == TDataSetState::dsInsert)
        form->Table1->Cancel();
    // A save may leave the form on a new row, so the stored report is looked up again before its
    // fields are read.
    form->Table1->Locate(QStringLiteral("NumeroParte"), 1);
    EXPECT_EQ(Valor(form, "MovimientoSalida"), primero);
    EXPECT_EQ(form->DatosOperacion->toPlainText().split(u'\n').size(), 3) << form->DatosOperacion->toPlainText().toStdString();

    // Edited to 5: the movement is replaced by a new one.
    Celda(form, "Cantidad");
    form->Table1->Edit();
    Escribir(form, "Cantidad", "5");
    Grabar(form);
    // 10 - 5 = 5. Were the first issue of 3 still counted, the stock would be 2.
    EXPECT_EQ(Stock(), 5);
    EXPECT_EQ(Salidas(), "1");
    const QString segundo = Consulta("SELECT MovimientoSalida FROM PMPARTEM WHERE NumeroParte = ?", {1});
    // The first issue is gone: the one left is of 5 units.
    EXPECT_EQ(Consulta("SELECT Numero FROM MOVIMTO WHERE TipoMovimiento = ? AND Cantidad = ?", {"SI", 5.0}), segundo);

    // The article cleared: no movement, the report points at none.
    Celda(form, "Cantidad");
    form->Table1->Edit();
    Escribir(form, "CodigoArticulo", "");
    Grabar(form);
    EXPECT_EQ(Stock(), 10);
    EXPECT_EQ(Salidas(), "0");
    // A null and a 0 both count as no movement.
    EXPECT_EQ(Consulta("SELECT COALESCE(MovimientoSalida, 0) FROM PMPARTEM WHERE NumeroParte = ?", {1}), "0");

    // Stored again with material, then deleted: the movement goes with it.
    Celda(form, "Cantidad");
    form->Table1->Edit();
    Escribir(form, "CodigoArticulo", "A");
    Escribir(form, "Cantidad", "2");
    Grabar(form);
    // The new issue starts from the full 10 units given back by the clearing: 10 - 2 = 8.
    EXPECT_EQ(Stock(), 8);
    Responder({"SI"});
    Limpiar();
    form->Table1->Locate(QStringLiteral("NumeroParte"), 1);
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEM"), "0");
    EXPECT_EQ(Salidas(), "0");
    EXPECT_EQ(Stock(), 10);
}

TEST_F(PartesMaterialesTest, ARefusedMovementKeepsTheRowInEditAndStoresNothing)
{
    // Warehouses controlled, no exit warehouse anywhere: the warehouse asks
    // for one and the prompt is cancelled.
    Sql(QStringLiteral("UPDATE PARAALMA SET ControlAlmacenes = ?, AlmacenSalida = ?"), {"SI", ""});
    // The warehouse already holds its parameters, so it must read them again to see the values
    // just written by SQL.
    almacen->Parametros->Refresh();
    auto* form = AbrirMateriales();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    Escribir(form, "CodigoEquipo", "EQ1");
    Escribir(form, "NumeroOperacion", "10");
    Escribir(form, "CodigoArticulo", "A");
    Escribir(form, "Cantidad", "3");
    Responder({""});
    Limpiar();
    Grabar(form);
    const QStringList mostrados = Mostrados();
    ASSERT_FALSE(mostrados.isEmpty());
    // The prompt may be recorded too, so only the last message is taken as the refusal.
    const QString aviso = mostrados.last();
    const QString prefijo = QStringLiteral("A:¡Movimiento no registrado!. Motivo: ");
    EXPECT_TRUE(aviso.startsWith(prefijo)) << aviso.toStdString();
    // Asks for more than three characters after the prefix, so a message without a real reason
    // fails, while the wording of the reason is left free.
    EXPECT_GT(aviso.size(), prefijo.size() + 3) << aviso.toStdString();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEM"), "0");
    EXPECT_EQ(Salidas(), "0");
    EXPECT_EQ(Stock(), 10);
}

TEST_F(PartesMaterialesTest, CorrectiveReportsCheckTheNoticeAndShowItInFourLines)
{
    auto* form = AbrirMateriales();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    Escribir(form, "TipoMantenimiento", "Correctivo");
    Escribir(form, "CodigoEquipo", "EQ1");
    Escribir(form, "NumeroOperacion", "77");
    Limpiar();
    // Moving to another cell is what checks the one just left: notice 77 does not exist, and the
    // message comes before any save. The article "ZZ" is checked below in the same way.
    Celda(form, "CodigoArticulo");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el aviso de avería!"});
    Escribir(form, "NumeroOperacion", "10");
    Escribir(form, "CodigoArticulo", "ZZ");
    Limpiar();
    Celda(form, "Cantidad");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el artículo!"});
    // With the article empty the report can be stored without a movement, which is why no issue is
    // expected at the end.
    Escribir(form, "CodigoArticulo", "");
    // No operation report names the notice: "SI" leaves it pending.
    Responder({"SI"});
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTEM WHERE NumeroOperacion = ?", {10}), "1");
    EXPECT_EQ(EstadoAveria(10), "Pendiente");
    EXPECT_EQ(Salidas(), "0");
    if (form->Table1->State() == TDataSetState::dsInsert)
        form->Table1->Cancel();
    form->Table1->Locate(QStringLiteral("NumeroParte"), 1);
    // A corrective report shows its notice in four lines, where the preventive one shows its plan
    // operation in three.
    EXPECT_EQ(form->DatosOperacion->toPlainText().split(u'\n').size(), 4);
    EXPECT_TRUE(form->DatosOperacion->toPlainText().startsWith(QStringLiteral("N.Avería..........: 10 de ")));
}

} // namespace
