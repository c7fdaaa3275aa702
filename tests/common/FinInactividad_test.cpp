// The idle end on a started program: a text of "Maestro de Textos" whose
// description the user typed over and never confirmed is left as it was
// stored when the idle minutes run out and the program ends, and the
// window goes without a question.
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fixtures/TestDb.h"

#include "common/RegistroComun.h"
#include "common/masters/TfGENEMTEX.h"
#include "common/services/TfGENEINIC.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"

#include <QMdiArea>
#include <QPointer>
#include <QTimer>

namespace {

class FinInactividadTest : public ArranqueTest {
protected:
    void TearDown() override
    {
        {
            // The program ends before the settings it stands on are reset.
            TArranqueAplicacion fin = std::move(a);
        }
        ArranqueTest::TearDown();
    }

    fwtest::TestServer srv;
    TArranqueAplicacion a;
};

TEST_F(FinInactividadTest, WhatNobodyConfirmedIsCancelledAndNotStored)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(),
                                                      fwtest::RutaFuente(QStringLiteral("schema"))));
    RegistrarMaestrosComunes();
    ASSERT_EQ(ModuloDatos->EjecutarSentenciaSQLParametros(
                  QStringLiteral("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)"), QStringLiteral("Database"),
                  QString(), {QStringLiteral("SERIE"), QStringLiteral("Confirmada")}),
              QString());
    bool terminada = false;
    fw::ui::TMessageService::Instance().TerminarAplicacion = [&terminada] { terminada = true; };
    fw::ui::TMessageService::Instance().Reset();

    using fwtest::TConductorVentana;
    QPointer<TfGENEMTEX> form = TConductorVentana::AbrirComoMenu<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName(QStringLiteral("Codigo"))->AsString(), QStringLiteral("SERIE"));
    ASSERT_NO_FATAL_FAILURE(
        TConductorVentana::TeclearEnCampo(form->EditDescripcion, QStringLiteral("A medio escribir")));
    ASSERT_TRUE(form->Table1->State() == fw::dataset::TDataSetState::dsEdit);

    // The idle minutes run out.
    TfGENEINIC& inic = *a.ServiciosComunes;
    ConfiguracionAplicacion().TiempoForzarTerminacionAplicacion = QStringLiteral("20");
    inic.IniciarSupervisionInactividad();
    inic.UltimaActividad = QDateTime::currentDateTime().addSecs(-21 * 60);
    inic.TimerAplicacionTimer();
    TConductorVentana::Procesar();

    EXPECT_TRUE(terminada);
    EXPECT_FALSE(a.VentanaPrincipal->isVisible());
    EXPECT_TRUE(fw::ui::TMessageService::Instance().Shown.isEmpty()) << MensajesMostrados().join(u'\n').toStdString();
    fw::db::TDbConnection empresa(TZRBDatabase::ConfiguracionServidor(), QStringLiteral("EMPRESA1"));
    ASSERT_TRUE(empresa.Open());
    EXPECT_EQ(
        empresa.Scalar(QStringLiteral("SELECT Descripcion FROM TEXTO WHERE Codigo = ?"), {QStringLiteral("SERIE")})
            .toString(),
        QStringLiteral("Confirmada"));
}

} // namespace
