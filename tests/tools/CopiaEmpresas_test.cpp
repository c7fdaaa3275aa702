// Copying the rows of a master to another company, as the user does it from
// "Copiar &Registros a Otras Empresas...": the companies of the user's
// profile offered (the current one left out), the three methods, a
// read-only user who copies nothing; and the companies chosen for a
// consolidation through the central data module.
#include "tests/common/MaestrosFixture.h"

#include "common/masters/TfCCOMOPER.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENECOPI.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace copiaEmpresas {

// Fixture for copying OPERARIO rows from the current company, whose rows the tests write with Sql,
// to company 2, which lives in its own database EMPRESA2 and is read back with Empresa2. No one is
// there to operate the dialog, so each test installs a responder that makes the selections on it
// and returns the modal result.
class CopiaEmpresas : public MaestrosComunesTest {
protected:
    void SetUp() override
    {
        MaestrosComunesTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before srv and inic are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // Three companies; the user's profile holds 1 and 2.
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("LUIS")));
        // The profile holds one company code per line. Company 3 exists in EMPRESA but is not in
        // the profile, so its name must not turn up in any offered list.
        SqlGeneral("UPDATE USUARIO SET Empresas = ? WHERE Codigo = ?", {"1\r\n2", "LUIS"});
        SqlGeneral("DELETE FROM EMPRESA");
        for (const auto& e :
             {QVariantList{1, "Talleres Uno"}, QVariantList{2, "Forja Dos"}, QVariantList{3, "Fundición Tres"}})
            SqlGeneral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (?, ?)", e);
        fw::db::TDbConnection servidor(srv->Config(), QString());
        // The database must exist before OPERARIO can be created in it. Only that table is created
        // there, so a test copying another master has to create its table first.
        ASSERT_TRUE(servidor.CreateDatabase(QStringLiteral("EMPRESA2")));
        ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("OPERARIO"), QStringLiteral("?EMPRESA2"), QString(), 0));
    }
    void TearDown() override
    {
        // The responder is static and its lambdas capture locals of the test by reference, so
        // leaving it set would let a later test call into dead variables.
        TfGENECOPI::SetResponder(nullptr);
        TfGENECOPI::LiberarInstancia();
        MaestrosComunesTest::TearDown();
    }
    // A statement on company 2, through a connection of the test's own.
    QStringList Empresa2(const QString& Sentencia, const QVariantList& Valores = {})
    {
        // Each row comes back as one string with its columns joined by a slash, such as "2/Viejo".
        return FilasEnBase(QStringLiteral("EMPRESA2"), Sentencia, Valores);
    }
    TfCCOMOPER* AbrirOperarios()
    {
        auto* form = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
        if (form)
            form->Table1->Refresh();
        return form;
    }
};

TEST_F(CopiaEmpresas, TheThreeMethodsCopyTheActiveRowsIntoTheChosenCompany)
{
    for (const auto& f : {QVariantList{1, "Ana"}, QVariantList{2, "Benito"}, QVariantList{3, "Carmen O'Hara"}})
        Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", f);
    auto* form = AbrirOperarios();
    ASSERT_TRUE(form);
    const struct {
        const char* Metodo;
        // Rows expected in company 2, which starts each pass with 2/Viejo and 9/Otro. Adding
        // brings in 1 and 3, and substituting turns 2/Viejo into 2/Benito. Row 9 has no
        // counterpart in the source and survives all three methods.
        QStringList Destino;
    } casos[] = {
        {"AgregarYSustituir", {"1/Ana", "2/Benito", "3/Carmen O'Hara", "9/Otro"}},
        {"Agregar", {"1/Ana", "2/Viejo", "3/Carmen O'Hara", "9/Otro"}},
        {"Sustituir", {"2/Benito", "9/Otro"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Metodo);
        Empresa2("DELETE FROM OPERARIO");
        Empresa2("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (2, 'Viejo'), (9, 'Otro')");
        QStringList ofrecidas;
        // Starts as true so that the check after the copy fails if the responder never ran.
        bool consistenciaVisible = true;
        TfGENECOPI::SetResponder([&](TfGENECOPI& d) {
            ofrecidas = TDialogoComun::ElementosLista(d.ListaEmpresas);
            // isVisibleTo tells whether the box would show once its dialog does, so the answer
            // holds even if the dialog is not on screen.
            consistenciaVisible = d.MantenerConsistencia->isVisibleTo(&d);
            EXPECT_EQ(d.EditEmpresaOrigen->text(), "Talleres Uno");
            EXPECT_EQ(d.windowTitle(), "Copiar datos desde la empresa Talleres Uno");
            // Item 0 is "Todas" and the current company is left out, so item 1 is Forja Dos.
            d.ListaEmpresas->item(1)->setSelected(true);
            // Metodo doubles as the object name of the radio button, so the names in the table
            // must match those in the form.
            d.findChild<QRadioButton*>(QLatin1String(c.Metodo))->setChecked(true);
            d.pbConforme->click();
            return int(TfGENECOPI::mrOk);
        });
        Limpiar();
        Responder({"SI", "SI"});
        form->CopiarRegistrosaOtrasEmpresas1->trigger();
        EXPECT_EQ(Mostrados().size(), 2) << Lista(Mostrados());
        EXPECT_EQ(ofrecidas, (QStringList{"Todas", "Forja Dos"}));
        EXPECT_FALSE(consistenciaVisible);
        EXPECT_EQ(Empresa2("SELECT Codigo, Nombre FROM OPERARIO ORDER BY Codigo"), c.Destino);
    }
    // A "NO" to either question copies nothing and shows no dialog.
    Empresa2("DELETE FROM OPERARIO");
    bool mostrado = false;
    TfGENECOPI::SetResponder([&](TfGENECOPI&) {
        mostrado = true;
        return int(TfGENECOPI::mrOk);
    });
    // The first list stops at the first question; the second accepts that one and refuses the
    // next.
    for (const QStringList& respuestas : {QStringList{"NO"}, QStringList{"SI", "NO"}}) {
        Responder(respuestas);
        form->CopiarRegistrosaOtrasEmpresas1->trigger();
    }
    EXPECT_FALSE(mostrado);
    EXPECT_TRUE(Empresa2("SELECT Codigo, Nombre FROM OPERARIO").isEmpty());
}

TEST_F(CopiaEmpresas, AFilteredMasterCopiesOnlyItsRowsAndAReadOnlyUserNothing)
{
    for (const auto& f : {QVariantList{1, "Ana"}, QVariantList{2, "Benito"}, QVariantList{3, "Carmen"}})
        Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", f);
    auto* form = AbrirOperarios();
    ASSERT_TRUE(form);
    // The range keeps codes 2 and 3, both ends included, so Ana with code 1 must stay behind.
    form->Table1->SetRange({2}, {3});
    TfGENECOPI::SetResponder([](TfGENECOPI& d) {
        // "Todas" stands for every company offered, which here is company 2 alone.
        d.ListaEmpresas->item(0)->setSelected(true);
        d.AgregarYSustituir->setChecked(true);
        return int(TfGENECOPI::mrOk);
    });
    ASSERT_TRUE(TfGENECOPI::Instancia()->CopiarRegistrosEmpresas(form->Table1, {}, QStringLiteral("SinPreguntar")));
    EXPECT_EQ(Empresa2("SELECT Codigo, Nombre FROM OPERARIO ORDER BY Codigo"), (QStringList{"2/Benito", "3/Carmen"}));

    Empresa2("DELETE FROM OPERARIO");
    // The range and the accepting responder are still in place, so the read-only state is the only
    // thing that changes from the copy that worked.
    form->Table1->SetReadOnly(true);
    EXPECT_FALSE(TfGENECOPI::Instancia()->CopiarRegistrosEmpresas(form->Table1, {}, QStringLiteral("SinPreguntar")));
    EXPECT_TRUE(Empresa2("SELECT Codigo, Nombre FROM OPERARIO").isEmpty());
}

TEST_F(CopiaEmpresas, TheConsolidationOffersTheCurrentCompanyTooAndKeepsTheCodesChosen)
{
    const struct {
        const char* Caso;
        // Plays the user: selects items and returns the result with which the dialog closes.
        std::function<int(TfGENECOPI&)> Usuario;
        QStringList Lista;
    } casos[] = {
        {"Todas",
         [](TfGENECOPI& d) {
             d.ListaEmpresas->item(0)->setSelected(true);
             return int(TfGENECOPI::mrOk);
         },
         {"1", "2"}},
        {"la segunda",
         [](TfGENECOPI& d) {
             // The current company is offered here, so Forja Dos moves down to item 2, one place
             // lower than in the copy dialog.
             d.ListaEmpresas->item(2)->setSelected(true);
             return int(TfGENECOPI::mrOk);
         },
         {"2"}},
        {"ninguna", [](TfGENECOPI&) { return int(TfGENECOPI::mrOk); }, {}},
        {"cancelado",
         [](TfGENECOPI& d) {
             // A company is selected before cancelling, to show that the selection is dropped.
             d.ListaEmpresas->item(1)->setSelected(true);
             return int(TfGENECOPI::mrCancel);
         },
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        QStringList ofrecidas;
        QString titulo;
        TfGENECOPI::SetResponder([&](TfGENECOPI& d) {
            ofrecidas = TDialogoComun::ElementosLista(d.ListaEmpresas);
            titulo = d.windowTitle();
            EXPECT_FALSE(d.PanelMetodo->isVisibleTo(&d));
            return c.Usuario(d);
        });
        // The list is static and outlives each pass. Seeding it with a code that no company has
        // shows that old contents are replaced, and that choosing nothing or cancelling leaves it
        // empty instead of keeping "7".
        TModuloDatos::ListaEmpresasAConsolidar = {"7"};
        modulo->CrearListaEmpresasAConsolidar();
        EXPECT_EQ(ofrecidas, (QStringList{"Todas", "Talleres Uno", "Forja Dos"}));
        EXPECT_EQ(titulo, "Seleccionar las Empresas a Consolidar");
        EXPECT_EQ(TModuloDatos::ListaEmpresasAConsolidar, c.Lista);
    }
}

} // namespace copiaEmpresas
