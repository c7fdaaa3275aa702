// The calibration-methods master as the user drives it: methods typed one
// after another, a duplicate code refused with the entry kept, the window
// never closed over a method half typed, and the method seen from the
// equipment that names it.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"

#include "data/TZRBTable.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfCALIMECA.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace tfCALIMECATest {

using fw::dataset::TDataSetState;

class TfCALIMECATest : public MaestrosMantenimientoTest { };

TEST_F(TfCALIMECATest, MethodsAreTypedOneAfterAnotherAndADuplicateKeepsTheEntry)
{
    auto* form = Abrir<TfCALIMECA>("TfCALIMECA", "fCALIMECA");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Maestro de Metodos de Calibración");
    EXPECT_TRUE(form->EsHijoMDI());
    EXPECT_EQ(form->ActiveControl(), form->pbSalir);

    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->ActiveControl(), form->EditCodigo);
    Teclear(form->EditCodigo, QStringLiteral("MC-01"));
    Teclear(form->EditDescripcion, QStringLiteral("Calibre pie de rey"));
    Teclear(form->MemoProcedimiento, QStringLiteral("Comparar con bloques patrón"));
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT Descripcion FROM METOCALI WHERE Codigo = ?", {"MC-01"}), "Calibre pie de rey");
    EXPECT_EQ(Consulta("SELECT Procedimiento FROM METOCALI WHERE Codigo = ?", {"MC-01"}),
              "Comparar con bloques patrón");
    // A fresh method is ready at once.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(form->EditCodigo->text().isEmpty());

    // The same code again: the database refuses it, the entry stays.
    Teclear(form->EditCodigo, QStringLiteral("mc-01"));
    Teclear(form->EditDescripcion, QStringLiteral("Otro"));
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().contains("A:¡Ya existe el registro!")) << Todos().toStdString();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->EditDescripcion->text(), "Otro");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM METOCALI"), "1");
}

TEST_F(TfCALIMECATest, TheWindowIsNeverClosedOverAMethodHalfTyped)
{
    auto* form = Abrir<TfCALIMECA>("TfCALIMECA", "fCALIMECA");
    ASSERT_TRUE(form);
    QPointer<TfCALIMECA> vivo(form);
    Tecla(form, Qt::Key_F5);
    Teclear(form->EditCodigo, QStringLiteral("MC-02"));
    Teclear(form->EditDescripcion, QStringLiteral("Manómetro"));
    Limpiar();
    EXPECT_FALSE(form->Cerrar());
    Procesar();
    ASSERT_TRUE(vivo);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ Debe grabar o cancelar la edición antes de cerrar la ventana !"});
    EXPECT_EQ(form->EditDescripcion->text(), "Manómetro");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM METOCALI"), "0");

    // Cancelled, it closes; a fresh method left untouched is no entry.
    Tecla(form, Qt::Key_Escape);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    Limpiar();
    EXPECT_TRUE(form->Cerrar());
    Procesar();
    EXPECT_FALSE(vivo);
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
}

TEST_F(TfCALIMECATest, TheEquipmentShowsItsMethodAndNothingOnceTheMethodIsGone)
{
    Sql("INSERT INTO METOCALI (Codigo, Descripcion, Procedimiento) VALUES (?, ?, ?)",
        {"MC-03", "Termómetro", "Baño termostático a 20 y 80 grados"});
    Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, CodigoMetodoCalibracion) VALUES (?, ?, ?)",
        {"T-1", "Termómetro de sonda", "MC-03"});
    auto* equipos = Abrir<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI");
    ASSERT_TRUE(equipos);
    EXPECT_EQ(equipos->Table1->FieldByName("DescripcionMetodoCalibracion")->AsString(), "Termómetro");
    EXPECT_EQ(equipos->MemoProcedimiento->toPlainText(), "Baño termostático a 20 y 80 grados");

    // The method deleted in its master: the equipment keeps the code and
    // shows neither description nor procedure.
    auto* metodos = Abrir<TfCALIMECA>("TfCALIMECA", "fCALIMECA");
    ASSERT_TRUE(metodos);
    metodos->Table1->First();
    Responder({"SI"});
    Tecla(metodos, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM METOCALI"), "0");
    equipos->pbRefrescar->click();
    Procesar();
    EXPECT_EQ(equipos->Table1->FieldByName("CodigoMetodoCalibracion")->AsString(), "MC-03");
    EXPECT_TRUE(equipos->Table1->FieldByName("DescripcionMetodoCalibracion")->AsString().isEmpty());
    EXPECT_TRUE(equipos->MemoProcedimiento->toPlainText().isEmpty());
}

} // namespace tfCALIMECATest
