// The masters kept in a grid, typed into as a new firm types its operators
// and analysis groups: the master opened from the menu on an empty table,
// its first row started from the keyboard (Insert, Down, or the first key
// typed), each column typed in the order Tab takes, the row stored as the
// user stores it (✓, leaving the row with the arrow, closing the window),
// the rows read back by SQL; then a value of the stored row typed anew and
// found kept. A new row left untouched goes with Escape, without a word.
// Nothing here sets a field in code.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"

#include "common/masters/TfCCOMOPER.h"
#include "common/masters/TfGENEGANA.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"

#include <QPointer>
#include <QToolButton>
#include <functional>
#include <utility>
#include <vector>

namespace tecleoMaestrosRejillaTest {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

// How the first row of the empty grid is started, and how it is stored.
enum class TInicio { Insertar, Abajo, Tecleando };
enum class TGrabacion { Conforme, DejarFila, Cerrar };

struct TMaestroTecleado {
    const char* Clase;
    const char* Nombre;
    const char* Tabla;
    // What the user does on the window before typing into its grid.
    std::function<void(TfMaestroEstandar*)> Preparar;
    std::vector<std::pair<const char*, const char*>> Columnas; // in Tab order
    const char* Consulta;
    const char* Grabado;
    const char* CampoCambiado;
    const char* TextoCambiado;
    const char* Cambiado;
};

class TecleoMaestrosRejillaTest : public MaestrosComunesTest {
protected:
    // The master opened from the menu, prepared as the user prepares it.
    TfMaestroEstandar* AbrirMaestro(const TMaestroTecleado& M)
    {
        auto* form = TConductorVentana::AbrirComoMenu<TfMaestroEstandar>(M.Clase, M.Nombre);
        if (form && M.Preparar)
            M.Preparar(form);
        return form;
    }
    static QString Avisos() { return Mostrados().join(u'\n'); }
};

TEST_F(TecleoMaestrosRejillaTest, TheFirstRowsOfAnEmptyMasterAreTypedAndStoredAsTyped)
{
    const TMaestroTecleado maestros[] = {
        {"TfCCOMOPER",
         "fCCOMOPER",
         "OPERARIO",
         nullptr,
         {{"Codigo", "12"}, {"Nombre", "Ana Ruiz"}, {"CodigoUsuario", "ANA"}},
         "SELECT Codigo, Nombre, CodigoUsuario FROM OPERARIO",
         "12|Ana Ruiz|ANA",
         "Nombre",
         "Ana Ruiz Gil",
         "12|Ana Ruiz Gil|ANA"},
        {"TfGENEGANA",
         "fGENEGANA",
         "GRANALIS",
         [](TfMaestroEstandar* Form) {
             auto* grupos = qobject_cast<TfGENEGANA*>(Form);
             ASSERT_TRUE(grupos);
             ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(grupos->EditCategoriaGrupo, "Familia"));
         },
         {{"Codigo", "TERM"}, {"Descripcion", "Tratamientos térmicos"}},
         "SELECT CategoriaGrupo, Codigo, Descripcion FROM GRANALIS",
         "Familia|TERM|Tratamientos térmicos",
         "Descripcion",
         "Temple y revenido",
         "Familia|TERM|Temple y revenido"},
    };
    const std::pair<TInicio, TGrabacion> maneras[] = {
        {TInicio::Insertar, TGrabacion::Conforme},
        {TInicio::Abajo, TGrabacion::DejarFila},
        {TInicio::Tecleando, TGrabacion::Cerrar},
    };
    for (const TMaestroTecleado& m : maestros) {
        for (const auto& [inicio, grabacion] : maneras) {
            SCOPED_TRACE(std::string(m.Clase) + " started by " + std::to_string(static_cast<int>(inicio))
                         + ", stored by " + std::to_string(static_cast<int>(grabacion)));
            Sql(QStringLiteral("DELETE FROM ") + QLatin1String(m.Tabla));
            QPointer<TfMaestroEstandar> form = AbrirMaestro(m);
            ASSERT_TRUE(form);
            TZRBDBGrid* rejilla = form->DBGrid1;
            ASSERT_EQ(rejilla->model()->rowCount(), 0);
            const char* primera = m.Columnas.front().first;
            Limpiar();
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, QLatin1String(primera)));
            ASSERT_TRUE(rejilla->Dentro());
            if (inicio == TInicio::Tecleando) {
                ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QString::fromUtf8(m.Columnas.front().second)));
                ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert) << "typing starts the first row";
            } else {
                const Qt::Key tecla = inicio == TInicio::Insertar ? Qt::Key_Insert : Qt::Key_Down;
                // A new row the user leaves untouched goes with Escape,
                // without a word; the key starts another.
                TConductorVentana::Tecla(tecla);
                ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert) << "the key starts the first row";
                TConductorVentana::Tecla(Qt::Key_Escape);
                EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
                EXPECT_EQ(rejilla->model()->rowCount(), 0);
                EXPECT_TRUE(Mostrados().isEmpty()) << Avisos().toStdString();
                EXPECT_TRUE(rejilla->Dentro());
                TConductorVentana::Tecla(tecla);
                ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert) << "the key starts the first row again";
                ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, QLatin1String(primera),
                                                                       QString::fromUtf8(m.Columnas.front().second)));
            }
            for (size_t i = 1; i < m.Columnas.size(); ++i) {
                SCOPED_TRACE(m.Columnas[i].first);
                TConductorVentana::Tecla(Qt::Key_Tab);
                ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, QLatin1String(m.Columnas[i].first),
                                                                       QString::fromUtf8(m.Columnas[i].second)));
            }
            switch (grabacion) {
            case TGrabacion::Conforme:
                TConductorVentana::Pulsar(form->pbConforme);
                EXPECT_TRUE(Mostrados().isEmpty()) << Avisos().toStdString();
                break;
            case TGrabacion::DejarFila:
                TConductorVentana::Tecla(Qt::Key_Down);
                EXPECT_TRUE(Mostrados().isEmpty()) << Avisos().toStdString();
                break;
            case TGrabacion::Cerrar:
                // The close asks whether the pending row is to be cancelled:
                // "NO" stores it.
                Responder({"NO"});
                TConductorVentana::Pulsar(form->pbSalir);
                Procesar();
                EXPECT_FALSE(form) << Avisos().toStdString();
                EXPECT_EQ(Mostrados().size(), 1) << Avisos().toStdString();
                EXPECT_TRUE(Mostrados().value(0).startsWith("C:Hay registros de ")) << Avisos().toStdString();
                break;
            }
            EXPECT_EQ(Consulta(QLatin1String(m.Consulta)), QString::fromUtf8(m.Grabado)) << Avisos().toStdString();

            if (!form) {
                form = AbrirMaestro(m);
                ASSERT_TRUE(form);
                rejilla = form->DBGrid1;
            }
            // Entry goes on in a new row; left untouched, Escape drops it
            // without a word.
            Limpiar();
            if (form->Table1->State() == TDataSetState::dsInsert) {
                TConductorVentana::Tecla(Qt::Key_Escape);
                EXPECT_TRUE(Mostrados().isEmpty()) << Avisos().toStdString();
            }
            ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
            ASSERT_EQ(rejilla->model()->rowCount(), 1);

            // A value of the stored row typed anew is kept.
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearCelda(rejilla, QLatin1String(m.CampoCambiado),
                                                                    QString::fromUtf8(m.TextoCambiado), 0));
            TConductorVentana::Pulsar(form->pbConforme);
            EXPECT_TRUE(Mostrados().isEmpty()) << Avisos().toStdString();
            EXPECT_EQ(Consulta(QLatin1String(m.Consulta)), QString::fromUtf8(m.Cambiado)) << Avisos().toStdString();
            EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);

            Limpiar();
            EXPECT_TRUE(form->Cerrar()) << Avisos().toStdString();
            Procesar();
        }
    }
}

} // namespace tecleoMaestrosRejillaTest
