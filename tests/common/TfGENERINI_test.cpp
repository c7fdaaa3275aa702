// The INI-record editor played through its own handlers: EditarRegistroINI
// builds the dialog, a responder types, chooses and presses as the user would.
#include "common/dialogs/TfGENERINI.h"
#include "common/dialogs/TfSeleccionMultiple.h"
#include "data/TModuloDatos.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Row numbers in the tests follow the key order here: 0 Nombre, 1 TipoOrden, 2 Fechas, 3 Tipos, 4
// Grupos. A key added before the end shifts every index used below.
const QString kDefectoEditor = "Nombre=uno\r\nTipoOrden=A\r\nFechas=\r\nTipos=\r\nGrupos=\r\n";
// The text after each key decides how its cell is edited: a plain list gives a drop-down, an
// ELLIPSIS entry is worked through its button. Nombre has no entry, so it is typed and
// ListaFila(0) is null.
const QString kOpcionesEditor =
    "TipoOrden=A,B,C\r\nFechas=ELLIPSIS_RANGO\r\nTipos=ELLIPSIS_VALORES:A,B,C\r\nGrupos=ELLIPSIS_GA:Ventas\r\n";

class EditorRegistroINIDialogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Joins the screen gate to the real dialog, so that Editar ends in TfGENERINI::Presentar
        // and from there in the responder of each test.
        PuertaPantallasPrueba().OnPresentarRegistroINI = &TfGENERINI::Presentar;
        // The dialog keeps its size between uses, so a size left by an earlier test would
        // otherwise show up in this one.
        TfGENERINI::OlvidarFormato();
        fw::ui::TMessageService::Instance().Reset();
    }
    void TearDown() override
    {
        // The gate and both responders outlive a test, while the lambdas put in them capture its
        // locals by reference; they are taken out before anything can call them again.
        InstalarPuertaPantallas(nullptr);
        TfGENERINI::SetResponder(nullptr);
        TfSeleccionMultiple::SetResponder(nullptr);
        fw::ui::TMessageService::Instance().Reset();
    }
    // The second argument is the record being edited, laid over the defaults. Its key "tipos" is
    // matched without regard to case and comes back as "Tipos=B".
    static QString Editar(const QString& Parametros = QString())
    {
        return TModuloDatos::EditarRegistroINI(kDefectoEditor, "tipos=B\r\nGrupos=G1..G2\r\n", "", "Clave;Valor",
                                               kOpcionesEditor, Parametros);
    }
};

TEST_F(EditorRegistroINIDialogo, EditaCadaTipoDeCeldaYAceptaDevuelveElRegistro)
{
    QStringList elegidosAlAbrir;
    // The choice opens with the cell's "B" marked; marking entry 0 and clearing entry 1 turns it
    // into "A".
    TfSeleccionMultiple::SetResponder([&](TfSeleccionMultiple& s) {
        EXPECT_EQ(s.windowTitle(), "Seleccione los valores");
        elegidosAlAbrir = s.Elegidos();
        s.SetElegido(0, true);
        s.SetElegido(1, false);
        return int(QDialog::Accepted);
    });
    QString perfil;
    // The two answers are used up in order, first Desde and then Hasta, and the cell joins them
    // with "..".
    fw::ui::TMessageService::Instance().PresetAnswers({"01/01/2026", "31/12/2026"});
    TfGENERINI::SetResponder([&](TfGENERINI& d) -> int {
        EXPECT_EQ(d.windowTitle(), "Editor de Registro INI");
        EXPECT_EQ(d.StringGrid->horizontalHeaderItem(0)->text(), "Clave");
        EXPECT_EQ(d.StringGrid->horizontalHeaderItem(1)->text(), "Valor");
        EXPECT_EQ(d.StringGrid->item(1, 0)->text(), "Tipo Orden"); // the key split into words
        EXPECT_FALSE(d.Descripcion->isHidden());
        EXPECT_EQ(d.Descripcion->text(), "Ajustes del listado");

        d.SetValor(0, "dos"); // typed in the cell
        EXPECT_EQ(d.ListaFila(0), nullptr);
        // An ASSERT cannot be used in a lambda that returns a value, so the failure is added by
        // hand and the null list is never dereferenced.
        if (!d.ListaFila(1)) {
            ADD_FAILURE() << "TipoOrden sin lista";
            return 0;
        }
        d.ListaFila(1)->setCurrentIndex(2); // "C" from the drop-down
        d.BotonEdicionClick(2); // the range: two prompts
        d.BotonEdicionClick(3); // the multiple choice

        // Without the central data module there are no categories to
        // choose from: the range dialog is not shown and the cell stays.
        PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& Parametros, const QString& Datos) {
            // Returning Datos would leave the cell as it was, so the cell alone could not tell
            // whether this hook ran; perfil staying empty does.
            perfil = Parametros;
            return Datos;
        };
        d.StringGrid->setCurrentCell(4, 0); // F2 acts as a double click
        QTest::keyClick(d.StringGrid, Qt::Key_F2);
        EXPECT_EQ(d.Valor(4), "G1..G2");

        d.pbAceptarClick();
        return d.result();
    });

    EXPECT_EQ(Editar("Descripcion=Ajustes del listado"),
              "Nombre=dos\r\nTipoOrden=C\r\nFechas=01/01/2026..31/12/2026\r\nTipos=A\r\nGrupos=G1..G2\r\n");
    EXPECT_EQ(elegidosAlAbrir, QStringList({"B"}));
    EXPECT_EQ(perfil, "");
    const auto& mostrados = fw::ui::TMessageService::Instance().Shown;
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_EQ(mostrados[0].Texto, "Introduzca el valor Desde para Fechas");
    EXPECT_EQ(mostrados[1].Texto, "Introduzca el valor Hasta para Fechas");
}

TEST_F(EditorRegistroINIDialogo, CancelarDejaElRegistroComoEstaba)
{
    // Cancelling gives back the defaults with the edited record laid over them, not the bare text
    // that was passed in.
    const QString sinCambios = "Nombre=uno\r\nTipoOrden=A\r\nFechas=\r\nTipos=B\r\nGrupos=G1..G2\r\n";
    TfSeleccionMultiple::SetResponder([](TfSeleccionMultiple& s) {
        s.SetElegido(2, true);
        return int(QDialog::Rejected);
    });
    const struct {
        const char* Caso;
        std::function<void(TfGENERINI&)> Cerrar;
    } casos[] = {
        {"&Cancelar", [](TfGENERINI& d) { d.pbCancelarClick(); }},
        {"Esc", [](TfGENERINI& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& c : casos) {
        TfGENERINI::SetResponder([&](TfGENERINI& d) -> int {
            EXPECT_TRUE(d.Descripcion->isHidden()); // no description given
            // Entry 2 is marked in the choice before it is rejected, so "B" staying in the cell
            // shows that the mark was dropped.
            d.BotonEdicionClick(3); // a cancelled choice leaves the cell
            EXPECT_EQ(d.Valor(3), "B");
            d.SetValor(0, "cambiado");
            c.Cerrar(d);
            EXPECT_EQ(d.result(), TfGENERINI::mrCancelar) << c.Caso;
            return d.result();
        });
        EXPECT_EQ(Editar(), sinCambios) << c.Caso;
        // With this parameter a cancelled edit can be told from one accepted without changes,
        // which would return the record itself.
        EXPECT_EQ(Editar("Accion=CancelacionEfectiva"), "Cancelada\r\n") << c.Caso;
    }
}

TEST_F(EditorRegistroINIDialogo, ElTamanoDadoSeConservaEntreUsos)
{
    QList<int> anchos, altos;
    TfGENERINI::SetResponder([&](TfGENERINI& d) -> int {
        anchos.append(d.width());
        altos.append(d.height());
        d.resize(d.width(), 333); // the user makes it taller
        d.pbAceptarClick();
        return d.result();
    });
    // The three calls depend on their order. The first opens 520 wide and is stretched to 333
    // high; the second opens at 520 by 333; the third keeps 520 for its 0 and takes 250 as its
    // height.
    Editar("Formato=0,0,520,0");
    Editar(); // no format: that of the last use
    Editar("Formato=0,0,0,250"); // a 0 keeps the kept value
    EXPECT_EQ(anchos, QList<int>({520, 520, 520}));
    EXPECT_EQ(altos[1], 333);
    EXPECT_EQ(altos[2], 250);
}

} // namespace
