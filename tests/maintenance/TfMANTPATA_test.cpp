// Task work reports typed into the grid: the defaults of a new row, the
// plan operation giving the point, the unit and the operation's
// description, the task checked under the plan operation's code and shown
// in the grid, the performer, and time and amount stored as typed.
#include "tests/maintenance/PartesFixture.h"

#include "maintenance/TfMANTPATA.h"

#include <QLineEdit>

namespace {

using fw::dataset::TDataSetState;

class PartesTareasTest : public PartesTest {
protected:
    TfMANTPATA* AbrirTareas() { return Abrir<TfMANTPATA>("TfMANTPATA", "fMANTPATA"); }
};

TEST_F(PartesTareasTest, ATaskReportIsTypedCheckedColumnByColumnAndStoredAsTyped)
{
    auto* form = AbrirTareas();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Partes de Tareas (Equipos)");
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form, "NumeroParte"), "1");
    EXPECT_EQ(Valor(form, "Fecha"), "15/06/2026");
    EXPECT_EQ(Valor(form, "UnidadMedida"), "Años");
    EXPECT_EQ(Valor(form, "TipoOperacion"), "Interna");

    Limpiar();
    Escribir(form, "CodigoEquipo", "EQ9");
    Celda(form, "NumeroOperacion");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el equipo!"});
    EXPECT_EQ(ColumnaActual(form), ColumnaDe(form, "CodigoEquipo"));
    Escribir(form, "CodigoEquipo", "EQ1");
    Celda(form, "NumeroOperacion");
    EXPECT_EQ(form->EditDescripcionEquipo->text(), "Equipo EQ1");

    // The plan operation's periodicity and unit are the point.
    Limpiar();
    Escribir(form, "NumeroOperacion", "10");
    Celda(form, "NumeroTarea");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Valor(form, "PuntoRealizacion"), "3");
    EXPECT_EQ(Valor(form, "UnidadMedida"), "Meses");
    EXPECT_EQ(form->EditDescripcionOperacion->text(), "Operación ENGR");
    EXPECT_EQ(form->CodigoOperacion, "ENGR");

    // A task the operation does not have is refused; one it has is shown.
    Escribir(form, "NumeroTarea", "20");
    Celda(form, "UnidadMedida");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe la tarea!"});
    EXPECT_EQ(ColumnaActual(form), ColumnaDe(form, "NumeroTarea"));
    Limpiar();
    Escribir(form, "NumeroTarea", "10");
    Celda(form, "UnidadMedida");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Valor(form, "DescripcionTarea"), "Limpiar engrasadores");

    // The performer is a supplier of an external task; time and amount are
    // typed, no rate applied.
    Escribir(form, "TipoOperacion", "Externa");
    Escribir(form, "CodigoRealizador", "1");
    Celda(form, "Tiempo");
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el proveedor!"});
    Limpiar();
    Escribir(form, "CodigoRealizador", "7");
    Celda(form, "Tiempo");
    EXPECT_EQ(form->EditNombreRealizador->text(), "Talleres Norte");
    Escribir(form, "Tiempo", "2");
    Escribir(form, "Importe", "90");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroTarea FROM PMPARTET WHERE NumeroParte = ?", {1}), "10");
    EXPECT_EQ(Consulta("SELECT Importe FROM PMPARTET WHERE NumeroParte = ?", {1}), "90");
    EXPECT_EQ(Consulta("SELECT PuntoRealizacion FROM PMPARTET WHERE NumeroParte = ?", {1}), "3");
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Valor(form, "NumeroParte"), "2");
}

TEST_F(PartesTareasTest, TheGridShowsEachRowsTaskAndASaveChecksEveryColumn)
{
    Sql(QStringLiteral("INSERT INTO PMPARTET (NumeroParte, Fecha, CodigoEquipo, NumeroOperacion, NumeroTarea, "
                       "UnidadMedida, TipoOperacion, CodigoRealizador) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {1, F(2026, 6, 1), "EQ1", 10, 10, "Meses", "Interna", 1});
    auto* form = AbrirTareas();
    ASSERT_TRUE(form);
    EXPECT_EQ(Valor(form, "DescripcionTarea"), "Limpiar engrasadores");
    EXPECT_EQ(form->EditNombreRealizador->text(), "Ana");

    // A new row saved straight away, its columns never left: each one is
    // checked and the entry stays for correction.
    Tecla(form, Qt::Key_F5);
    Celda(form, "Fecha");
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), (QStringList{"A:¡No existe el equipo!",
                                        "A:¡Debe introducir una operacion del plan de mantenimiento del equipo!",
                                        "A:¡No existe la tarea!", "A:¡No existe el operario!"}));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PMPARTET"), "1");
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
}

} // namespace
