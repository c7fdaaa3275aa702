// The offer's margins typed into as the user types them: the window opened
// as the offer window opens it, on an offer without margin lines (the lines
// not generated), its first line started from the keyboard, typed column by
// column in the order Tab takes and stored as the user stores it; then a
// value of the stored line typed anew (tests/fixtures/TecleoMaestroRejilla.h).
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/TecleoMaestroRejilla.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "sales/TfOCLIMAUX.h"
#include "tools/ServiciosHerramientas.h"

namespace tecleoMargenesOfertaTest {

using fwtest::TConductorVentana;
using fwtest::TMaestroTecleado;
using fwtest::TTecleoMaestroRejilla;

class TecleoMargenesOfertaTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Cliente(7, QStringLiteral("Normal"));
        Oferta(7);
        Sql("INSERT INTO MARGEN (CodigoMargen, Descripcion, Tipo) VALUES ('MC', 'Comercial', 'Oferta')");
        Sql("UPDATE OFERTA SET CodigoMargen = 'MC' WHERE NumeroOferta = 7");
    }
    void TearDown() override
    {
        CerrarArea({"TfOCLIMAUX"});
        VentasTest::TearDown();
    }
    // As the offer's margins button opens it: the offer, its margin code
    // and its totals handed over, the window asked for by its registered
    // name.
    static TfMaestroEstandar* AbrirMargenes()
    {
        TDatosMargenesOferta& d = DatosMargenesOferta();
        d = TDatosMargenesOferta();
        d.NumeroOferta = 7;
        d.CodigoMargen = QStringLiteral("MC");
        d.DescripcionMargen = QStringLiteral("Comercial");
        d.Subtotal = 1000;
        d.BaseImponible = 950;
        d.Impuestos = 199.5;
        d.TotalOferta = 1149.5;
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfOCLIMAUX"), form, QStringLiteral("fOCLIMAUX"),
                                    QStringLiteral("Create"));
        QCoreApplication::processEvents();
        if (form)
            TConductorVentana::Activar(form);
        return qobject_cast<TfOCLIMAUX*>(form);
    }
};

TEST_F(TecleoMargenesOfertaTest, TheFirstMarginLinesOfAnOfferAreTypedAndStoredAsTyped)
{
    // The line number is proposed and typed over; the result is the
    // program's to work out.
    const TMaestroTecleado margenes{
        &AbrirMargenes,
        {{"Linea", "3"},
         {"Descripcion", "Comisión agente"},
         {"Variable", "7,5"},
         {"Expresion", "Subtotal*VARIABLE/100"}},
        "SELECT NumeroDocumento, Linea, Descripcion, Variable, Expresion FROM MARGNAUX ORDER BY Linea",
        "7|3|Comisión agente|7,5|Subtotal*VARIABLE/100",
        {{"Linea", "8"}, {"Descripcion", "Transporte"}, {"Variable", "40"}, {"Expresion", "VARIABLE"}},
        "7|3|Comisión agente|7,5|Subtotal*VARIABLE/100\n7|8|Transporte|40|VARIABLE",
        "Variable",
        "12,25",
        "7|3|Comisión agente|12,25|Subtotal*VARIABLE/100\n7|8|Transporte|40|VARIABLE"};
    for (const auto& [inicio, grabacion] : fwtest::ManerasTecleo()) {
        Sql("DELETE FROM MARGNAUX");
        ASSERT_NO_FATAL_FAILURE(TTecleoMaestroRejilla::Teclear(
            margenes, inicio, grabacion, [this](const QString& Sentencia) { return Consulta(Sentencia); }));
    }
}

} // namespace tecleoMargenesOfertaTest
