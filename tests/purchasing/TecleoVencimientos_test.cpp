// The calculated due dates of a purchase invoice typed into as the user
// types them: the window opened as the receipt window opens it after
// invoicing, on an invoice without due dates, its first due date started
// from the keyboard, typed column by column in the order Tab takes and
// stored as the user stores it; then a value of the stored due date typed
// anew (tests/fixtures/TecleoMaestroRejilla.h).
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/TecleoMaestroRejilla.h"
#include "tests/purchasing/ComprasFixture.h"

#include "data/ContextoDatos.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TfCCOMVENC.h"

namespace tecleoVencimientosTest {

using fwtest::TConductorVentana;
using fwtest::TMaestroTecleado;
using fwtest::TTecleoMaestroRejilla;

class TecleoVencimientosTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 700));
        RegistrarListadosCompras();
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ProveedorCompras(7);
        Sql("UPDATE PROVEEDR SET CuentaContable = '400007' WHERE Codigo = 7");
        Sql("DELETE FROM CUENTA WHERE Codigo = '400007'");
        Sql("INSERT INTO CUENTA (Codigo, Titulo) VALUES ('400007', 'Proveedor 7')");
        ASSERT_TRUE(ContextoDatos());
        Sql("INSERT INTO FACTURAC (CodigoProveedor, NumeroFactura, Fecha, CodigoFPago, CodigoMoneda, Cambio, "
            "CodigoEntidad, CodigoSucursal, DigitosControl, NumeroCuenta, CodigoIBAN, CodigoSWIFT, TotalFactura, "
            "Ejercicio, NumeroDocumento, EmpresaContable) VALUES (7, 'F-9', ?, 1, 1, 1, '0049', '0001', '11', "
            "'1111111111', 'ES0000491111111111', 'BSCHESMM', 500, 2026, 3, ?)",
            {F(2026, 6, 20), ContextoDatos()->CodigoEmpresaActual()});
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMVENC"});
        ComprasTest::TearDown();
    }
    // As the receipt window opens it once the invoice is written: asked for
    // by its registered name, the invoice set, then FiltrarPagos.
    static TfMaestroEstandar* AbrirVencimientos()
    {
        auto* form = TConductorVentana::AbrirComoMenu<TfCCOMVENC>("TfCCOMVENC", "fCCOMVENC");
        if (!form)
            return nullptr;
        form->setProperty("NumeroFactura", QStringLiteral("F-9"));
        form->setProperty("CodigoProveedor", QStringLiteral("7"));
        form->setProperty("EmpresaContable", ContextoDatos()->CodigoEmpresaActual());
        if (!QMetaObject::invokeMethod(form, "FiltrarPagos", Qt::DirectConnection))
            return nullptr;
        QCoreApplication::processEvents();
        return form;
    }
};

TEST_F(TecleoVencimientosTest, TheFirstDueDatesOfAnInvoiceAreTypedAndStoredAsTyped)
{
    // The order number and the invoice's bank are proposed and typed over.
    const TMaestroTecleado vencimientos{
        &AbrirVencimientos,
        {{"NumeroOrden", "2"},
         {"FechaVencimiento", "15/09/2026"},
         {"Importe", "121,5"},
         {"Situacion", "Iniciativa Proveedor"},
         {"CodigoEntidad", "2100"},
         {"CodigoSucursal", "0418"},
         {"DigitosControl", "45"},
         {"NumeroCuenta", "0200051332"},
         {"CodigoSWIFT", "CAIXESBBXXX"},
         {"CodigoIBAN", "ES9121000418450200051332"}},
        "SELECT Ejercicio, NumeroEfecto, NumeroOrden, FechaVencimiento, Importe, Situacion, CodigoEntidad, "
        "CodigoSucursal, DigitosControl, NumeroCuenta, CodigoSWIFT, CodigoIBAN, CodigoCuenta FROM PAGO ORDER BY "
        "NumeroOrden",
        "2026|3|2|15/09/2026|121,5|Iniciativa Proveedor|2100|0418|45|0200051332|CAIXESBBXXX|"
        "ES9121000418450200051332|400007",
        // The next due date keeps the invoice's bank.
        {{"NumeroOrden", "5"}, {"FechaVencimiento", "15/10/2026"}, {"Importe", "378,5"}},
        "2026|3|2|15/09/2026|121,5|Iniciativa Proveedor|2100|0418|45|0200051332|CAIXESBBXXX|"
        "ES9121000418450200051332|400007\n"
        "2026|3|5|15/10/2026|378,5|Iniciativa Propia|0049|0001|11|1111111111|BSCHESMM|ES0000491111111111|400007",
        "Situacion",
        "Pendiente Aceptar",
        "2026|3|2|15/09/2026|121,5|Pendiente Aceptar|2100|0418|45|0200051332|CAIXESBBXXX|"
        "ES9121000418450200051332|400007\n"
        "2026|3|5|15/10/2026|378,5|Iniciativa Propia|0049|0001|11|1111111111|BSCHESMM|ES0000491111111111|400007"};
    for (const auto& [inicio, grabacion] : fwtest::ManerasTecleo()) {
        Sql("DELETE FROM PAGO");
        ASSERT_NO_FATAL_FAILURE(TTecleoMaestroRejilla::Teclear(
            vencimientos, inicio, grabacion, [this](const QString& Sentencia) { return Consulta(Sentencia); }));
    }
}

} // namespace tecleoVencimientosTest
