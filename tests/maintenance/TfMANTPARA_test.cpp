// The maintenance parameters: the quality parameters' row made with its
// defaults on a company without one, the evaluation dates' check, saving
// and cancelling.
#include "tests/common/MaestrosFixture.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include "common/services/ReinicioAplicacion.h"
#include "data/TZRBTable.h"
#include "maintenance/TfMANTPARA.h"
#include "platform/widgets/TDBComboBox.h"

#include <QPushButton>

namespace {

// Runs the parameters form inside a shown area with the restart hooks replaced, so a test can see
// whether a restart was requested without the test process being relaunched or ended.
class ParametrosMantenimientoTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be tested here
        // before the area is built.
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 600));
        TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPARA"), [] { return new TfMANTPARA(); });
        // Reports a successful launch and only counts it; the arguments are ignored.
        ReinicioAplicacion().Lanzar = [this](const QString&, const QStringList&, const QString&) {
            ++reinicios;
            return true;
        };
        ReinicioAplicacion().Terminar = [] { };
    }
    // For tests that store their own row before the form opens. The assertion only leaves this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void CrearParametros()
    {
        ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("PARACALI"), QStringLiteral("Database"), QString(), 0));
    }
    void TearDown() override
    {
        // The hooks outlive the fixture and one of them captures this, so they are cleared before
        // the object goes away.
        ReinicioAplicacion() = {};
        CerrarArea({"TfMANTPARA"});
        MantenimientoTest::TearDown();
    }
    TfMANTPARA* AbrirParametros() { return Abrir<TfMANTPARA>("TfMANTPARA", "fMANTPARA"); }
    int reinicios = 0;
};

TEST_F(ParametrosMantenimientoTest, AnEmptyTableGetsTheQualityDefaultsAndTheSettingIsSaved)
{
    auto* form = AbrirParametros();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Parámetros de Mantenimiento de Equipos");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PARACALI"), "1");
    // Joining the columns checks all the defaults at once: a NULL in one of them makes the whole
    // text NULL and the comparison fails. The casts keep decimals out of the levels, giving 90 and
    // not 90.0.
    EXPECT_EQ(Consulta("SELECT IdRegistro || '|' || GenerarInfInspPedidoC || '|' || GenerarInfInspRecepcion || '|' || "
                       "GenerarInfInspOF || '|' || GenerarInformesNC || '|' || ModoBusquedaCertificados || '|' || "
                       "CAST(NivelCategoriaProveedorA AS INTEGER) || '|' || "
                       "CAST(NivelCategoriaProveedorB AS INTEGER) || '|' || "
                       "CAST(NivelCategoriaProveedorC AS INTEGER) || '|' || "
                       "CAST(NivelCategoriaProveedorD AS INTEGER) || '|' || "
                       "NotificarEquiposACalibrar FROM PARACALI"),
              "1|NO|NO|NO|NO|Trazabilidad N.Lote|90|80|70|0|NO");
    EXPECT_EQ(form->DBComboBoxNotificarEquiposACalibrar->currentText(), "NO");
    EXPECT_EQ(form->PageControl1->tabText(0), "General");

    // "SI" chosen and saved; the restart is declined and the form closes.
    form->DBComboBoxNotificarEquiposACalibrar->setCurrentIndex(
        form->DBComboBoxNotificarEquiposACalibrar->findText(QStringLiteral("SI")));
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand.
    form->DBComboBoxNotificarEquiposACalibrar->activated(
        form->DBComboBoxNotificarEquiposACalibrar->currentIndex());
    // The answer is set before the click because the restart question comes up while the save is
    // handled.
    Responder({"NO"});
    Limpiar();
    form->pbGrabar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT NotificarEquiposACalibrar FROM PARACALI"), "SI");
    ASSERT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Mostrados().last().contains(QStringLiteral("¿Desea hacerlo ahora?"))) << Lista(Mostrados());
    EXPECT_EQ(reinicios, 0);
}

TEST_F(ParametrosMantenimientoTest, EvaluationDatesOutOfOrderRefuseTheSaveAndCancelKeepsTheStoredValue)
{
    ASSERT_NO_FATAL_FAILURE(CrearParametros());
    // The official date, 1 April, is earlier than the evaluation start, 1 May, which is the order
    // the save must refuse.
    Sql(QStringLiteral("INSERT INTO PARACALI (IdRegistro, NotificarEquiposACalibrar, DesdeFechaEvalProveedor, "
                       "FechaOficialEvalProveedor) VALUES (?, ?, ?, ?)"),
        {1, "NO", F(2026, 5, 1), F(2026, 4, 1)});
    auto* form = AbrirParametros();
    ASSERT_TRUE(form);
    form->Table1->Edit();
    form->Table1->FieldByName(QStringLiteral("NotificarEquiposACalibrar"))->SetAsString(QStringLiteral("SI"));
    Limpiar();
    form->pbGrabar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La Fecha Oficial no puede ser menor que la de Evaluación Contínua!"});
    // A refused save leaves the row in edit with "SI" still pending, while the table keeps "NO".
    EXPECT_EQ(form->Table1->State(), fw::dataset::TDataSetState::dsEdit);
    EXPECT_EQ(Consulta("SELECT NotificarEquiposACalibrar FROM PARACALI"), "NO");
    form->pbCancelar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT NotificarEquiposACalibrar FROM PARACALI"), "NO");
}

} // namespace
