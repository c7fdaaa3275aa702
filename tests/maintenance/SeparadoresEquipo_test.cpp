// An equipment whose code holds the separators of the key texts: created
// in the equipment master, found by every lookup of the data module, and
// named by a breakdown notice that is accepted and shows its description.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"

#include "data/TZRBTable.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfMANTAVER.h"
#include "platform/widgets/TDBEdit.h"

#include <QToolButton>

namespace separadoresEquipoTest {

using fw::dataset::TDataSetState;

class SeparadoresEquipoTest : public MaestrosMantenimientoTest {
protected:
    void SetUp() override
    {
        MaestrosMantenimientoTest::SetUp();
        if (!IsSkipped())
            RegistrarAveriasMantenimiento();
    }
    void TearDown() override
    {
        CerrarArea({"TfMANTCAVE"});
        MaestrosMantenimientoTest::TearDown();
    }
};

TEST_F(SeparadoresEquipoTest, UnEquipoConPuntoYComaSeGrabaSeEncuentraYLoNombraUnAviso)
{
    auto* equipos = Abrir<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI");
    ASSERT_TRUE(equipos);
    for (const auto& [codigo, descripcion] :
         {std::pair{"A;1", "Prensa A;1"}, {"A", "Prensa A"}, {"B|2", "Torno B|2"}}) {
        Tecla(equipos, Qt::Key_F5);
        ASSERT_EQ(equipos->Table1->State(), TDataSetState::dsInsert);
        Teclear(equipos->EditCodigoEquipo, QLatin1String(codigo));
        Teclear(equipos->EditDescripcion, QString::fromUtf8(descripcion));
        Limpiar();
        equipos->pbConforme->click();
        Procesar();
        EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
        EXPECT_EQ(equipos->Table1->State(), TDataSetState::dsBrowse);
    }
    EXPECT_EQ(Consulta("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?", {"A;1"}), "Prensa A;1");

    // Every lookup by key finds that equipment, not "A".
    for (const char* posicion : {"A;1", "A;1;"}) {
        SCOPED_TRACE(posicion);
        EXPECT_TRUE(modulo->ExisteRegistroSinTabla("EQUIPO", posicion, QString()));
        EXPECT_EQ(modulo->MirarRegistroSinTabla("EQUIPO", posicion, "Descripcion").toList().value(0).toString(),
                  "Prensa A;1");
        EXPECT_EQ(modulo->ConsultarRegistroSinTabla("EQUIPO", "CodigoEquipo", posicion, "Descripcion")
                      .toList()
                      .value(0)
                      .toString(),
                  "Prensa A;1");
    }
    EXPECT_FALSE(modulo->ExisteRegistroSinTabla("EQUIPO", "A;2;", QString()));
    EXPECT_EQ(modulo->MirarRegistroSinTabla("EQUIPO", "B|2;", "Descripcion").toList().value(0).toString(), "Torno B|2");

    // A breakdown notice names it: accepted, with its description beside.
    auto* avisos = Abrir<TfMANTAVER>("TfMANTAVER", "fMANTAVER");
    ASSERT_TRUE(avisos);
    Tecla(avisos, Qt::Key_F5);
    ASSERT_EQ(avisos->Table1->State(), TDataSetState::dsInsert);
    Teclear(avisos->EditCodigoEquipo, QStringLiteral("A;1"));
    Teclear(avisos->EditDescripcion, QStringLiteral("Fuga de aceite"));
    EXPECT_EQ(avisos->Table1->FieldByName("DescripcionEquipo")->AsString(), "Prensa A;1");
    Limpiar();
    avisos->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT CodigoEquipo, Descripcion, Estado FROM AVERIA"), "A;1|Fuga de aceite|Pendiente");
    // The next notice is started at once, as after any accepted one.
    EXPECT_EQ(avisos->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(avisos->Table1->FieldByName("NumeroAveria")->AsString(), "2");
    avisos->pbCancelar->click();
}

} // namespace separadoresEquipoTest
