// What the query screens do alike, on each of them (the breakdown-notice
// query and the maintenance board), driven by the user's keys and mouse:
// F2 and the double click search the equipment range and write the chosen
// code into its from-edit or to-edit, never into another control, and a
// key read empty keeps what was typed; a from-code typed becomes the
// to-code on leaving; a handler that fails is told and the screen goes on;
// F9 applies from any control.
#include "tests/maintenance/AveriasFixture.h"

#include "data/PuertaPantallas.h"
#include "maintenance/TfMANTCAVE.h"
#include "maintenance/TfMANTPIZA.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <stdexcept>

namespace {

// The search dialog as the user leaves it: the key given for every table
// asked (or an exception from the search itself); the tables asked are
// noted.
class TBusquedaConsulta : public IServiciosBusqueda {
public:
    TBusquedaConsulta(std::optional<QString> Clave, QStringList& Pedidas, bool Falla = false)
        : clave_(std::move(Clave)), pedidas_(Pedidas), falla_(Falla)
    { }
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString&, const QString&) override
    {
        pedidas_ << Tabla;
        if (falla_)
            throw std::runtime_error("La búsqueda no responde");
        if (!clave_)
            return std::nullopt;
        return QStringList{*clave_};
    }

private:
    std::optional<QString> clave_;
    QStringList& pedidas_;
    bool falla_;
};

// One query screen as the test drives it: the form and its edits.
struct TPantalla {
    fw::ui::TForm* Form = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* DesdeEquipo = nullptr;
    QLineEdit* HastaEquipo = nullptr;
    // Whether the last F9 applied the selection.
    std::function<bool()> Aplicada;
};

class PantallasConsultaTest : public AveriasTest {
protected:
    void SetUp() override
    {
        AveriasTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarPizarraMantenimiento();
        Equipo(QStringLiteral("E1"), F(2026, 1, 1));
        Equipo(QStringLiteral("E2"), F(2026, 1, 1));
        // What both screens read: a plan, a report, a notice, an operator.
        Plan(QStringLiteral("E1"), 10, QStringLiteral("OP10"), 1, QStringLiteral("Semanas"));
        Parte(1, F(2026, 6, 1), QStringLiteral("Preventivo"), QStringLiteral("E1"), 10, 0, QStringLiteral("Semanas"));
        Aviso(1, F(2026, 6, 2), QStringLiteral("E2"), QStringLiteral("Pendiente"));
        Operario(5, QStringLiteral("Ana"));
    }
    void TearDown() override
    {
        TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPIZA"), nullptr);
        AveriasTest::TearDown();
    }

    TPantalla Consulta()
    {
        auto* f = Abrir<TfMANTCAVE>("TfMANTCAVE", "fMANTCAVE");
        if (!f)
            return {};
        return {f, f->EditDesdeFecha, f->EditDesdeEquipo, f->EditHastaEquipo,
                [f] { return !f->SentenciaUltimaConsulta().isEmpty(); }};
    }
    TPantalla Pizarra()
    {
        auto* f = Abrir<TfMANTPIZA>("TfMANTPIZA", "fMANTPIZA");
        if (!f)
            return {};
        return {f, f->EditDesdeFecha, f->EditDesdeEquipo, f->EditHastaEquipo,
                [f] { return f->SentenciasUltimaConstruccion() > 0; }};
    }
    // Each screen in turn, opened afresh.
    void EnCadaPantalla(const std::function<void(const TPantalla&)>& Prueba)
    {
        for (TPantalla (PantallasConsultaTest::*abrir)() :
             {&PantallasConsultaTest::Consulta, &PantallasConsultaTest::Pizarra}) {
            const TPantalla p = (this->*abrir)();
            ASSERT_TRUE(p.Form);
            SCOPED_TRACE(p.Form->objectName().toStdString());
            Prueba(p);
            p.Form->Cerrar();
            Procesar();
        }
    }
    void Buscara(std::optional<QString> Clave, bool Falla = false)
    {
        PuertaPantallasPrueba().Busqueda.reset(new TBusquedaConsulta(std::move(Clave), pedidas, Falla));
    }

    QStringList pedidas;
};

TEST_F(PantallasConsultaTest, F2AndTheDoubleClickWriteTheChosenEquipmentIntoTheRangeOnly)
{
    EnCadaPantalla([this](const TPantalla& p) {
        const QString fecha = p.DesdeFecha->text();
        pedidas.clear();
        Buscara(QStringLiteral("E2"));

        // F2 on the date: the code goes to the from-equipment, the date stays.
        p.DesdeFecha->setFocus();
        Tecla(p.Form, Qt::Key_F2);
        EXPECT_EQ(p.DesdeFecha->text(), fecha);
        EXPECT_EQ(p.DesdeEquipo->text(), "E2");

        // F2 on the to-equipment fills the to-equipment.
        p.HastaEquipo->setText(QStringLiteral("zzzz"));
        p.HastaEquipo->setFocus();
        Tecla(p.Form, Qt::Key_F2);
        EXPECT_EQ(p.HastaEquipo->text(), "E2");

        // A double click on either edit searches for it.
        Buscara(QStringLiteral("E1"));
        QTest::mouseDClick(p.HastaEquipo, Qt::LeftButton);
        Procesar();
        EXPECT_EQ(p.HastaEquipo->text(), "E1");
        QTest::mouseDClick(p.DesdeEquipo, Qt::LeftButton);
        Procesar();
        EXPECT_EQ(p.DesdeEquipo->text(), "E1");
        EXPECT_EQ(pedidas, (QStringList{"EQUIPO", "EQUIPO", "EQUIPO", "EQUIPO"}));
    });
}

TEST_F(PantallasConsultaTest, ASearchGivenUpOrReadEmptyKeepsWhatWasTyped)
{
    EnCadaPantalla([this](const TPantalla& p) {
        p.DesdeEquipo->setText(QStringLiteral("E1"));
        for (const std::optional<QString>& clave : {std::optional<QString>(), std::optional<QString>(QString())}) {
            Buscara(clave);
            p.DesdeEquipo->setFocus();
            Tecla(p.Form, Qt::Key_F2);
            EXPECT_EQ(p.DesdeEquipo->text(), "E1");
        }
    });
}

TEST_F(PantallasConsultaTest, LeavingTheFromEquipmentWithACodeMakesItTheToEquipment)
{
    EnCadaPantalla([](const TPantalla& p) {
        auto salir = [&p] {
            QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(p.DesdeEquipo, &fuera);
        };
        p.HastaEquipo->setText(QStringLiteral("zzzz"));
        p.DesdeEquipo->clear();
        salir();
        EXPECT_EQ(p.HastaEquipo->text(), "zzzz"); // empty: the range stays open
        p.DesdeEquipo->setText(QStringLiteral("E2"));
        salir();
        EXPECT_EQ(p.HastaEquipo->text(), "E2");
    });
}

TEST_F(PantallasConsultaTest, AFailingSearchIsToldAndTheScreenGoesOn)
{
    EnCadaPantalla([this](const TPantalla& p) {
        Limpiar();
        Buscara(QStringLiteral("E2"), true);
        p.DesdeEquipo->setText(QStringLiteral("E1"));
        p.DesdeEquipo->setFocus();
        Tecla(p.Form, Qt::Key_F2);
        EXPECT_EQ(p.DesdeEquipo->text(), "E1");
        EXPECT_TRUE(Mostrados().join(u'\n').contains(QStringLiteral("La búsqueda no responde"))) << Lista(Mostrados());

        // The next search works as ever.
        Buscara(QStringLiteral("E2"));
        Tecla(p.Form, Qt::Key_F2);
        EXPECT_EQ(p.DesdeEquipo->text(), "E2");
    });
}

TEST_F(PantallasConsultaTest, F9AppliesTheSelectionFromAnyControl)
{
    EnCadaPantalla([this](const TPantalla& p) {
        Limpiar();
        EXPECT_FALSE(p.Aplicada());
        p.HastaEquipo->setFocus();
        Tecla(p.Form, Qt::Key_F9, Qt::KeypadModifier);
        EXPECT_TRUE(p.Aplicada());
        EXPECT_EQ(Mostrados(), QStringList());
    });
}

} // namespace
