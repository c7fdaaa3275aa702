// The maintenance operations master copies its operations to another
// company with their tasks: with and without "Consistencia entre cabeceras
// y líneas", and a company where one header cannot be written keeps none
// of the copy.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"

#include "data/TZRBTable.h"
#include "maintenance/TfMANTOPER.h"
#include "platform/db/DbConnection.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENECOPI.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

namespace copiaOperaciones {

using fw::db::TColumnKind;

// Runs the copy from the menu of TfMANTOPER into a second database, EMPRESA2, and reads that
// database back with statements of its own. SetUp fills the active company with three operations
// and their tasks and creates EMPRESA2; the tests then create tables there before copying. Copiar
// plays the dialog and fires the menu action, and Operaciones and Tareas return what arrived. The
// dialog's responder and the answers to the questions have to be in place before the action is
// triggered.
class CopiaOperacionesTest : public MaestrosMantenimientoTest {
protected:
    void SetUp() override
    {
        MaestrosMantenimientoTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is tested here
        // before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        PuertaPantallasPrueba().Busqueda.reset();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        SqlGeneral("UPDATE USUARIO SET Empresas = ? WHERE Codigo = ?", {"1\r\n2", "JEFE"});
        SqlGeneral("DELETE FROM EMPRESA");
        SqlGeneral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (1, 'Uno'), (2, 'Dos')");
        // The connection names no database, because EMPRESA2 is only created through it.
        fw::db::TDbConnection servidor(srv->Config(), QString());
        ASSERT_TRUE(servidor.CreateDatabase(QStringLiteral("EMPRESA2")));
        // OP1 has two tasks, OP3 one and OP2 none, so a header without lines is copied too.
        for (const auto& o :
             {QVariantList{"OP1", "Engrase"}, QVariantList{"OP2", "Revisión"}, QVariantList{"OP3", "Limpieza"}})
            Sql("INSERT INTO PMCODOP (CodigoOperacion, Descripcion) VALUES (?, ?)", o);
        for (const auto& t : {QVariantList{"OP1", 10, "A"}, QVariantList{"OP1", 20, "B"}, QVariantList{"OP3", 10, "C"}})
            Sql("INSERT INTO PMTAREA (CodigoOperacion, NumeroTarea, Descripcion) VALUES (?, ?, ?)", t);
    }
    void TearDown() override
    {
        // The responder left by Copiar captures locals of that call by reference, so it must not
        // outlive the test.
        TfGENECOPI::SetResponder(nullptr);
        TfGENECOPI::LiberarInstancia();
        MaestrosMantenimientoTest::TearDown();
    }
    // Statements on company 2 through a connection of the test's own; the
    // rows of a SELECT as "a/b".
    QStringList Empresa2(const QString& Sentencia, const QVariantList& Valores = {})
    {
        return FilasEnBase(QStringLiteral("EMPRESA2"), Sentencia, Valores);
    }
    // The column type comes from the dialect of the connection, so a CREATE TABLE written by hand
    // suits the engine of the run.
    QString Tipo(TColumnKind Clase, int Tamano)
    {
        fw::db::TDbConnection c(srv->Config(), QStringLiteral("EMPRESA2"));
        return c.Dialect().ColumnType(Clase, Tamano);
    }
    // The copy from the master's menu to company 2 by the method given.
    void Copiar(TfMANTOPER* Form, const char* Metodo, bool Consistencia)
    {
        // It stays false if the dialog never opens, so the check after the trigger also proves
        // that the responder ran.
        bool casillaVisible = false;
        TfGENECOPI::SetResponder([&](TfGENECOPI& d) {
            casillaVisible = d.MantenerConsistencia->isVisibleTo(&d);
            // The box has to start unchecked at each opening, also after a copy made with it
            // checked.
            EXPECT_FALSE(d.MantenerConsistencia->isChecked());
            d.ListaEmpresas->item(1)->setSelected(true);
            // Metodo is the object name of the radio button; findChild gives null for a name that
            // does not match.
            d.findChild<QRadioButton*>(QLatin1String(Metodo))->setChecked(true);
            d.MantenerConsistencia->setChecked(Consistencia);
            return int(TfGENECOPI::mrOk);
        });
        Responder({"SI", "SI"});
        Form->CopiarRegistrosaOtrasEmpresas1->trigger();
        EXPECT_TRUE(casillaVisible);
    }
    QStringList Operaciones() { return Empresa2("SELECT CodigoOperacion, Descripcion FROM PMCODOP ORDER BY 1"); }
    QStringList Tareas()
    {
        return Empresa2("SELECT CodigoOperacion, Descripcion FROM PMTAREA ORDER BY CodigoOperacion, NumeroTarea");
    }
};

TEST_F(CopiaOperacionesTest, OperationsGoWithTheirTasksByTheMethodChosen)
{
    for (const char* tabla : {"PMCODOP", "PMTAREA"})
        ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(tabla), QStringLiteral("?EMPRESA2"), QString(), 0));
    auto* form = Abrir<TfMANTOPER>("TfMANTOPER", "fMANTOPER");
    ASSERT_TRUE(form);
    form->Table1->Refresh();
    // Each case starts with OP1 "Viejo" and its task 10 "Vieja" in company 2. With "Agregar" and
    // no consistency, tasks are matched on their own: 10 is there and stays, 20 is missing and
    // arrives as "B". With consistency, neither task of OP1 is copied.
    const struct {
        const char* Metodo;
        bool Consistencia;
        QStringList Operaciones, Tareas;
    } casos[] = {
        // A header already there keeps its own lines.
        {"Agregar", true, {"OP1/Viejo", "OP2/Revisión", "OP3/Limpieza"}, {"OP1/Vieja", "OP3/C"}},
        {"Agregar", false, {"OP1/Viejo", "OP2/Revisión", "OP3/Limpieza"}, {"OP1/Vieja", "OP1/B", "OP3/C"}},
        {"AgregarYSustituir", true, {"OP1/Engrase", "OP2/Revisión", "OP3/Limpieza"}, {"OP1/A", "OP1/B", "OP3/C"}},
        {"AgregarYSustituir", false, {"OP1/Engrase", "OP2/Revisión", "OP3/Limpieza"}, {"OP1/A", "OP1/B", "OP3/C"}},
        // "Sustituir" only changes what is there, with or without the box.
        {"Sustituir", true, {"OP1/Engrase"}, {"OP1/A"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Metodo) + (c.Consistencia ? " con consistencia" : ""));
        // The previous case leaves its rows behind, so both tables are emptied and given the same
        // starting rows again.
        Empresa2("DELETE FROM PMTAREA");
        Empresa2("DELETE FROM PMCODOP");
        Empresa2("INSERT INTO PMCODOP (CodigoOperacion, Descripcion) VALUES ('OP1', 'Viejo')");
        Empresa2("INSERT INTO PMTAREA (CodigoOperacion, NumeroTarea, Descripcion) VALUES ('OP1', 10, 'Vieja')");
        Limpiar();
        Copiar(form, c.Metodo, c.Consistencia);
        // Two boxes match the two "SI" answers; a notice of failure would be a third.
        EXPECT_EQ(Mostrados().size(), 2) << Lista(Mostrados());
        EXPECT_EQ(Operaciones(), c.Operaciones);
        EXPECT_EQ(Tareas(), c.Tareas);
    }
    // The master stays on the operation it showed.
    EXPECT_EQ(form->Table1->FieldByName("CodigoOperacion")->AsString(), "OP1");
}

TEST_F(CopiaOperacionesTest, AHeaderThatCannotBeWrittenLeavesTheCompanyWithoutTheCopy)
{
    // Company 2 refuses the second operation.
    Empresa2("CREATE TABLE PMCODOP (CodigoOperacion " + Tipo(TColumnKind::Text, 8) + " NOT NULL, Descripcion "
             + Tipo(TColumnKind::Text, 40)
             + ", CONSTRAINT PMCODOP_Clave1 PRIMARY KEY (CodigoOperacion), CONSTRAINT PMCODOP_NoOP2 CHECK "
               "(CodigoOperacion <> 'OP2'))");
    auto* form = Abrir<TfMANTOPER>("TfMANTOPER", "fMANTOPER");
    ASSERT_TRUE(form);
    form->Table1->Refresh();
    // Nothing is emptied between the rounds: the second starts clean only if the first left no
    // rows.
    for (bool consistencia : {true, false}) {
        SCOPED_TRACE(consistencia);
        Limpiar();
        Copiar(form, "AgregarYSustituir", consistencia);
        const QStringList mostrados = Mostrados();
        // Fatal on purpose, since at(2) below needs a third entry: the failure notice after the
        // two questions.
        ASSERT_EQ(mostrados.size(), 3) << Lista(mostrados);
        EXPECT_TRUE(mostrados.at(2).startsWith("A:No se han podido copiar los registros a la empresa 2. Motivo: "))
            << Lista(mostrados);
        // OP1 and OP3 satisfy the CHECK, so an empty table shows that the refusal of OP2 keeps
        // them out as well.
        EXPECT_TRUE(Operaciones().isEmpty());
        EXPECT_TRUE(Tareas().isEmpty());
    }
}

} // namespace copiaOperaciones
