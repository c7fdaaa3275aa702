// The masters of a supplier's agreements: a new range line's defaults
// and number, the percentage increase of every listed price, the article
// kept by its own code, the routing operation priced by a subcontracted
// operation's agreement, and an agreement deleted with its range
// lines or not at all.
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/TfCCOMEPRA.h"
#include "purchasing/TfPRODEOPA.h"

namespace especificacionesTest {

using fw::dataset::TDataSetState;

// Fixture for both agreement masters. Each test starts with suppliers 7 and 8 and articles A and
// B, and adds its own agreements with the helpers below, which write straight to the tables and so
// bypass the forms' own defaults and checks.
class EspecificacionesTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the rows below would still be attempted.
        if (IsSkipped())
            return;
        // A fatal assertion inside a helper ends only that helper; the macro makes it end SetUp
        // too.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarEspecificacionesProveedor();
        ProveedorCompras(7);
        ProveedorCompras(8);
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        // The forms the tests open are closed before the base fixture takes down what they work
        // on.
        CerrarArea({"TfCCOMEPRA", "TfPRODEOPA"});
        ComprasTest::TearDown();
    }
    void Especificacion(int Proveedor, const char* Articulo, double Precio)
    {
        Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra, DtoLinea1) VALUES (?, ?, ?, 5)",
            {Proveedor, Articulo, Precio});
    }
    // Each range is priced at 1, so the sum of the prices equals the number of ranges until
    // something changes them.
    void Rango(int Proveedor, const char* Articulo, int Linea)
    {
        Sql("INSERT INTO PROVARTR (CodigoProveedor, CodigoArticulo, Linea, DesdeFecha, HastaFecha, DesdeCantidad, "
            "HastaCantidad, PrecioCompra) VALUES (?, ?, ?, ?, ?, 0, 10, 1)",
            {Proveedor, Articulo, Linea, F(2026, 1, 1), F(2026, 12, 31)});
    }
};

TEST_F(EspecificacionesTest, ARangeLineStartsOpenAndAPercentageRaisesEveryListedPrice)
{
    Especificacion(7, "A", 12.345);
    Especificacion(7, "B", 20);
    Rango(7, "A", 1);
    // The gap between 1 and 3 is deliberate: the new line must be 4, the highest number plus one,
    // where counting the lines would give 3 and filling the gap 2.
    Rango(7, "A", 3);
    auto* form = Abrir<TfCCOMEPRA>("TfCCOMEPRA", "fCCOMEPRA");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Maestro de Especificaciones Proveedor-Artículo");
    form->Table1->Refresh();
    // The new range line takes its article from the agreement the master table stands on, so the
    // position has to be set before the Append.
    ASSERT_TRUE(form->Table1->FindKey({7, "A"}));
    form->EspecificacionRango->Refresh();
    form->EspecificacionRango->Append();
    ASSERT_EQ(form->EspecificacionRango->State(), TDataSetState::dsInsert);
    auto campo = [&](const char* Nombre) { return form->EspecificacionRango->FieldByName(QLatin1String(Nombre)); };
    EXPECT_EQ(campo("Linea")->AsInteger(), 4);
    EXPECT_EQ(campo("CodigoArticulo")->AsString(), "A");
    EXPECT_EQ(campo("DesdeFecha")->AsDateTime().date(), QDate(1900, 1, 1));
    EXPECT_EQ(campo("HastaFecha")->AsDateTime().date(), QDate(9940, 12, 31));
    EXPECT_DOUBLE_EQ(campo("DesdeCantidad")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(campo("HastaCantidad")->AsFloat(), 999999999);
    // Leaving the grid is what stores the pending line: the count goes from the two inserted
    // ranges to three.
    form->DBGrid1Exit(form->RejillaRango);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PROVARTR WHERE CodigoProveedor = 7 AND CodigoArticulo = 'A'"), "3");

    // +10 % at 2 decimals: 12.345 becomes 13.58; the ranges stay.
    Limpiar();
    // One answer per question, in order: the confirmation, the percentage and the number of
    // decimals.
    Responder({"SI", "10", "2"});
    form->IncrementarPrecioClick();
    // 12.345 × 1.10 is 13.5795, rounded to 13.58, and 20 × 1.10 is 22. Consulta gives decimals
    // with a comma, columns split by a bar and rows by a line break.
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, PrecioCompra FROM PROVARTI ORDER BY CodigoArticulo"), "A|13,58\r\nB|22");
    EXPECT_EQ(Consulta("SELECT SUM(PrecioCompra) FROM PROVARTR"), "2");
    // A value that is no number changes nothing, with its warning.
    Limpiar();
    Responder({"SI", "diez"});
    form->AsignarPrecioClick();
    EXPECT_TRUE(Mostrados().contains("A:¡El valor de Precio es incorrecto! Repita por favor.")) << Lista(Mostrados());
    // 22 is the price left by the increase above, not the 20 first inserted.
    EXPECT_EQ(Consulta("SELECT PrecioCompra FROM PROVARTI WHERE CodigoArticulo = 'B'"), "22");
}

TEST_F(EspecificacionesTest, AnAgreementGoesWithItsRangeLinesOrNotAtAll)
{
    Especificacion(7, "A", 5);
    Rango(7, "A", 1);
    Rango(7, "A", 2);
    auto* form = Abrir<TfCCOMEPRA>("TfCCOMEPRA", "fCCOMEPRA");
    ASSERT_TRUE(form);
    form->Table1->Refresh();
    ASSERT_TRUE(form->Table1->FindKey({7, "A"}));
    // The second range line refuses to go: the first comes back, and the
    // agreement stays.
    int borradas = 0;
    // The hook lets the first deletion through and aborts the second, so the failure comes when
    // one line has already gone.
    form->EspecificacionRango->BeforeDelete = [&](fw::dataset::TDataSet&) {
        if (++borradas == 2)
            fw::dataset::Abort();
    };
    Limpiar();
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_TRUE(Mostrados().contains("A:¡ Este registro no puede eliminarse !")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PROVARTR"), "2");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PROVARTI"), "1");
    // The failed deletion must also close its transaction, or the next attempt would start inside
    // the old one.
    EXPECT_FALSE(inic->TransaccionIniciada() || inic->TransaccionConErrores());

    // The hook refers to a counter local to this test, while the form is closed only in TearDown,
    // so it must not stay attached.
    form->EspecificacionRango->BeforeDelete = nullptr;
    ASSERT_TRUE(form->Table1->FindKey({7, "A"}));
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PROVARTR"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PROVARTI"), "0");
}

TEST_F(EspecificacionesTest, AnOperationsAgreementPricesTheRoutingOperationSubcontractedToItsSupplier)
{
    Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Descripcion) VALUES ('A', '', 'R1', 'Ruta')");
    // Operation 10 carries process code 7 and operation 20 code 8, matching the two suppliers;
    // both start at price 1 with a factor of 2.5.
    Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, Precio, "
        "FactorConversionCompra) VALUES ('A', 'R1', 10, '7', 1, 2.5), ('A', 'R1', 20, '8', 1, 2.5)");
    auto* form = Abrir<TfPRODEOPA>("TfPRODEOPA", "fPRODEOPA");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Maestro de Especificaciones Proveedor-Operación");
    // Both agreements are with supplier 7, so the one for operation 20 is with a supplier that
    // does not do it.
    for (int operacion : {10, 20}) {
        form->Table1->Append();
        form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
        form->Table1->FieldByName("CodigoArticulo")->SetAsString("A");
        form->Table1->FieldByName("CodigoRuta")->SetAsString("R1");
        form->Table1->FieldByName("NumeroOperacion")->SetAsInteger(operacion);
        form->Table1->FieldByName("Precio")->SetAsFloat(10);
        form->Table1->FieldByName("UnidadMedida")->SetAsString("Horas-Maq");
        form->GrabarDatos(form);
        form->Table1->Cancel();
    }
    // Both agreements are stored, so the unchanged price of operation 20 below cannot come from a
    // failed save.
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, UnidadMedida FROM PROVOPE ORDER BY NumeroOperacion"),
              "10|Horas-Maq\r\n20|Horas-Maq");
    // 10 × 2.5 for the operation done by supplier 7; that of supplier 8 keeps its own.
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, Precio FROM OPERCION ORDER BY NumeroOperacion"), "10|25\r\n20|1");

    // A check of the operation refuses one the routing does not have.
    form->Table1->Append();
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    form->Table1->FieldByName("CodigoArticulo")->SetAsString("A");
    form->Table1->FieldByName("CodigoRuta")->SetAsString("R1");
    // The routing has only operations 10 and 20.
    form->Table1->FieldByName("NumeroOperacion")->SetAsInteger(30);
    Limpiar();
    // The exit handler is called directly, with the operation's edit as the sender, as if the
    // focus had just left it.
    form->CampoClaveExit(form->EditNumeroOperacion);
    EXPECT_TRUE(Mostrados().contains("A:No existe la Operación")) << Lista(Mostrados());
    form->Table1->Cancel();
}

} // namespace especificacionesTest
