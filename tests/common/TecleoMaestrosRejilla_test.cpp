// The masters kept in a grid, typed into as a new firm types its operators
// and analysis groups: each master opened from the menu on an empty table,
// its first row started from the keyboard, typed column by column in the
// order Tab takes and stored as the user stores it; then a value of the
// stored row typed anew (tests/fixtures/TecleoMaestroRejilla.h).
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/TecleoMaestroRejilla.h"

#include "common/masters/TfCCOMOPER.h"
#include "common/masters/TfGENEGANA.h"

namespace tecleoMaestrosRejillaTest {

using fwtest::TConductorVentana;
using fwtest::TMaestroTecleado;
using fwtest::TTecleoMaestroRejilla;

class TecleoMaestrosRejillaTest : public MaestrosComunesTest { };

TEST_F(TecleoMaestrosRejillaTest, TheFirstRowsOfAnEmptyMasterAreTypedAndStoredAsTyped)
{
    const struct {
        const char* Tabla;
        TMaestroTecleado Maestro;
    } maestros[] = {
        {"OPERARIO",
         {[] { return TConductorVentana::AbrirComoMenu<TfMaestroEstandar>("TfCCOMOPER", "fCCOMOPER"); },
          {{"Codigo", "12"}, {"Nombre", "Ana Ruiz"}, {"CodigoUsuario", "ANA"}},
          "SELECT Codigo, Nombre, CodigoUsuario FROM OPERARIO ORDER BY Codigo",
          "12|Ana Ruiz|ANA",
          {{"Codigo", "27"}, {"Nombre", "Benito Sanz"}, {"CodigoUsuario", "BSANZ"}},
          "12|Ana Ruiz|ANA\n27|Benito Sanz|BSANZ",
          "Nombre",
          "Ana Ruiz Gil",
          "12|Ana Ruiz Gil|ANA\n27|Benito Sanz|BSANZ"}},
        // The groups of the category typed into the box above the grid.
        {"GRANALIS",
         {[]() -> TfMaestroEstandar* {
              auto* form = TConductorVentana::AbrirComoMenu<TfGENEGANA>("TfGENEGANA", "fGENEGANA");
              if (form)
                  TConductorVentana::TeclearEnCampo(form->EditCategoriaGrupo, "Familia");
              return form;
          },
          {{"Codigo", "TERM"}, {"Descripcion", "Tratamientos térmicos"}},
          "SELECT CategoriaGrupo, Codigo, Descripcion FROM GRANALIS ORDER BY Codigo",
          "Familia|TERM|Tratamientos térmicos",
          {{"Codigo", "VAC"}, {"Descripcion", "Tratamientos de vacío"}},
          "Familia|TERM|Tratamientos térmicos\nFamilia|VAC|Tratamientos de vacío",
          "Descripcion",
          "Temple y revenido",
          "Familia|TERM|Temple y revenido\nFamilia|VAC|Tratamientos de vacío"}},
    };
    for (const auto& m : maestros) {
        SCOPED_TRACE(m.Tabla);
        for (const auto& [inicio, grabacion] : fwtest::ManerasTecleo()) {
            Sql(QStringLiteral("DELETE FROM ") + QLatin1String(m.Tabla));
            ASSERT_NO_FATAL_FAILURE(TTecleoMaestroRejilla::Teclear(
                m.Maestro, inicio, grabacion, [this](const QString& Sentencia) { return Consulta(Sentencia); }));
        }
    }
}

} // namespace tecleoMaestrosRejillaTest
