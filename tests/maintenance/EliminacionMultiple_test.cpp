// The multiple delete of the query form over the plan of operations
// (PMEQUIPO), as the program registers its screens: the question, the
// from-to dialog "Preselección de Datos (PMEQUIPO)" played as the user
// plays it, and exactly the rows in range gone (none after "&Cancelar").
#include "app/RegistroPrograma.h"
#include "common/dialogs/TfGENEMLIS.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include <QPushButton>

namespace eliminacionMultipleTest {

class EliminacionMultipleTest : public MantenimientoTest {
protected:
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        auto& m = fw::ui::TMessageService::Instance();
        m.GradoSilencioProceso.clear();
        for (const char* e : {"EQ1", "EQ2"})
            Equipo(QString::fromLatin1(e), F(2026, 1, 1));
        Plan("EQ1", 5, "ENGR", 1, "Meses");
        Plan("EQ1", 10, "ENGR", 1, "Meses");
        Plan("EQ2", 5, "ENGR", 1, "Meses");
        Plan("EQ2", 7, "ENGR", 1, "Meses");
    }
    void TearDown() override
    {
        TfGENEMLIS::SetResponder(nullptr);
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        MantenimientoTest::TearDown();
    }

    // The multiple delete of a query over PMEQUIPO, the range dialog played
    // by Jugada; the operations left.
    QString Eliminar(const std::function<void(TfGENEMLIS&)>& Jugada)
    {
        auto& m = fw::ui::TMessageService::Instance();
        m.ClearShown();
        m.PresetAnswers({QStringLiteral("SI")});
        caption.clear();
        TfGENEMLIS::SetResponder([&](TfGENEMLIS& d) {
            caption = d.Caption();
            Jugada(d);
            return 0;
        });
        TZRBQuery q(inic.get());
        q.SetConnection(inic->Database());
        q.SetSQLText(QStringLiteral("SELECT * FROM PMEQUIPO"));
        q.Open();
        modulo->EliminacionMultipleRegistros(&q);
        preguntas.clear();
        for (const auto& s : m.Shown)
            preguntas << s.Texto;
        return Consulta(QStringLiteral("SELECT CodigoEquipo, NumeroOperacion FROM PMEQUIPO "
                                       "ORDER BY CodigoEquipo, NumeroOperacion"))
            .replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    }
    // The cell of the row and field chosen as the user clicks it.
    static void Celda(TfGENEMLIS& d, const QString& Campo)
    {
        for (int c = 0; c < d.DBGrid1->model()->columnCount(); ++c)
            if (auto* f = d.DBGrid1->CampoDeColumna(c); f && f->FieldName() == Campo)
                d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(qMax(0, d.DBGrid1->FilaActual()), c));
    }

    QString caption;
    QStringList preguntas;
};

TEST_F(EliminacionMultipleTest, TheRangeDialogChoosesTheRowsDeleted)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QString hasta;
    // "&Cancelar": nothing goes.
    EXPECT_EQ(Eliminar([](TfGENEMLIS& d) { d.pbCancelar->click(); }), "EQ1|5;EQ1|10;EQ2|5;EQ2|7");
    EXPECT_EQ(caption, "Preselección de Datos (PMEQUIPO)");
    EXPECT_TRUE(preguntas.contains("¿Está Vd.realmente seguro de querer realizar una eliminación múltiple?"))
        << preguntas.join(u'\n').toStdString();

    // 5 typed as the from-value of the operation number fills its to-value;
    // "&Aceptar" deletes operation 5 of both equipment and nothing else.
    const QString quedan = Eliminar([&](TfGENEMLIS& d) {
        ASSERT_TRUE(d.Temporal->Locate(QStringLiteral("Campo"), QStringLiteral("N. Operacion")));
        Celda(d, "ValorDesde");
        d.DataSource1->Edit();
        d.Temporal->FieldByName("ValorDesde")->SetText("5");
        Celda(d, "ValorHasta");
        hasta = d.Temporal->FieldByName("ValorHasta")->AsString();
        d.pbAceptar->click();
    });
    EXPECT_EQ(hasta, "5");
    EXPECT_EQ(caption, "Preselección de Datos (PMEQUIPO)");
    EXPECT_EQ(quedan, "EQ1|10;EQ2|7");
}

} // namespace eliminacionMultipleTest
