// A numbered master's new row whose proposed number another user takes
// while it is being typed: however the user leaves the row (the save
// button, the arrow down of the grid, closing the form and answering that
// it is not to be cancelled), it is saved under the next free number, as
// the save button saves it, and the user never sees the duplicate refused.
#include "tests/common/MaestrosFixture.h"

#include "common/masters/TfCCOMOPER.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"

#include <QPointer>
#include <QToolButton>
#include <functional>

namespace {

using fw::dataset::TDataSetState;

class NumeracionMaestrosTest : public MaestrosComunesTest { };

// How the user leaves the typed row; true when the form is gone after it.
struct TSalidaFila {
    const char* Nombre;
    std::function<bool(TfCCOMOPER*)> Salir;
};

TEST_F(NumeracionMaestrosTest, ANewRowWhoseNumberWasTakenIsSavedUnderTheNextFreeOneHoweverItIsLeft)
{
    const TSalidaFila salidas[] = {
        {"save button",
         [](TfCCOMOPER* F) {
             F->pbConforme->click();
             return false;
         }},
        {"arrow down in the grid",
         [](TfCCOMOPER* F) {
             F->SetActiveControl(F->DBGrid1);
             Tecla(F, Qt::Key_Down);
             return false;
         }},
        {"closing the form",
         [](TfCCOMOPER* F) {
             Responder({"NO"}); // the pending row is not to be cancelled
             return F->Cerrar();
         }},
    };
    for (const TSalidaFila& salida : salidas) {
        SCOPED_TRACE(salida.Nombre);
        Sql("DELETE FROM OPERARIO");
        auto* form = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
        ASSERT_TRUE(form);
        QPointer<TfCCOMOPER> vivo(form);
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        ASSERT_EQ(Campo(form, "Codigo"), "1");
        form->Table1->FieldByName("Nombre")->SetAsString("Ana");
        // Another user saves operators 1 and 2 meanwhile.
        Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", {1, "De otro usuario"});
        Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", {2, "De otro más"});
        Limpiar();

        const bool cerrado = salida.Salir(form);
        Procesar();

        for (const QString& m : Mostrados())
            EXPECT_TRUE(
                m.startsWith(QLatin1String("C:"))
                || (m.startsWith(QLatin1String("I:")) && m.contains(QStringLiteral("reasignado con el número 3"))))
                << m.toStdString();
        EXPECT_EQ(Consulta("SELECT Nombre FROM OPERARIO WHERE Codigo = ?", {3}), "Ana");
        EXPECT_EQ(Consulta("SELECT Nombre FROM OPERARIO WHERE Codigo = ?", {1}), "De otro usuario");
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERARIO"), "3");
        EXPECT_EQ(cerrado, !vivo);
        if (vivo) {
            form->pbCancelar->click();
            Responder({"SI"});
            EXPECT_TRUE(form->Cerrar());
            Procesar();
        }
        EXPECT_FALSE(vivo);
    }
}

} // namespace
