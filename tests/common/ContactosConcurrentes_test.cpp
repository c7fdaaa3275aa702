// Two users saving contacts at the same moment, each in a program of its
// own: every save numbers its contact under the program lock "Nuevo
// Contacto", so no two contacts ever take the same Codigo. The test
// executable starts two copies of itself in the user mode below, on the
// engine of the run.
#include "common/masters/TfGENECONT.h"
#include "data/TZRBTable.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ProcesosHijo.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

namespace {

constexpr int kUsuariosContactos = 2;
constexpr int kContactosPorUsuario = 15;

// The variables that turn a run of this executable into one of the users.
const char* const kVarUsuarioContactos = "FW_CONTACTOS_USUARIO";
const char* const kVarCarpetaContactos = "FW_CONTACTOS_CARPETA";
const char* const kVarBaseContactos = "FW_CONTACTOS_BASE";
const char* const kVarSenalContactos = "FW_CONTACTOS_SENAL";

class ContactosConcurrentesTest : public MaestrosComunesTest {
protected:
    void TearDown() override
    {
        CerrarArea({"TfGENECONT"});
        EmpresaTest::TearDown();
    }
};

TEST_F(ContactosConcurrentesTest, TwoProgramsSavingContactsAtOnceTakeDistinctNumbers)
{
    Sql("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)", {7, "Hierros del Norte"});
    // The tables the users meet, there before they start.
    ASSERT_EQ(Consulta("SELECT COUNT(*) FROM CONTACTO"), "0");
    ASSERT_TRUE(modulo->LockTableON("Nuevo Contacto"));
    modulo->LockTableOFF();

    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpetaContactos, kVarBaseContactos);
    entorno.insert(QString::fromLatin1(kVarSenalContactos), senal);

    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarUsuarioContactos, kUsuariosContactos,
                                               QStringLiteral("ContactosConcurrentesUsuario.GrabaSusContactos")));
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 180000));
    const QString total = QString::number(kUsuariosContactos * kContactosPorUsuario);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CONTACTO WHERE NombreTabla = ? AND CodigoTabla = ?", {"PROVEEDR", "7"}),
              total);
    EXPECT_EQ(Consulta("SELECT COUNT(DISTINCT Codigo) FROM CONTACTO"), total);
    EXPECT_EQ(Consulta("SELECT MIN(Codigo), MAX(Codigo) FROM CONTACTO"), Consulta("SELECT 1, " + total));
}

// One of the users above: runs only when the test above starts it. It opens
// the supplier's contacts as the program does and saves its contacts one by
// one through the form's own buttons.
TEST(ContactosConcurrentesUsuario, GrabaSusContactos)
{
    const int usuario = qEnvironmentVariableIntValue(kVarUsuarioContactos);
    if (usuario <= 0)
        GTEST_SKIP() << "a program that ContactosConcurrentesTest starts";
    TProgramaHijo programa = ConectarProgramaHijo(kVarCarpetaContactos, kVarBaseContactos, 1);
    auto& mensajes = fw::ui::TMessageService::Instance();
    ModuloDatosActivo = true;
    TfGENECONT::NombreTablaContactos = QStringLiteral("PROVEEDR");
    TfGENECONT::CodigoTablaContactos = QStringLiteral("7");
    auto form = std::make_unique<TfGENECONT>();
    ASSERT_TRUE(form->Table1->Active());

    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenalContactos));
    for (int i = 1; i <= kContactosPorUsuario; ++i) {
        form->AgregarClick();
        ASSERT_EQ(form->Table1->State(), fw::dataset::TDataSetState::dsInsert);
        form->Table1->FieldByName("CodigoContacto")->SetAsString(QStringLiteral("U%1_%2").arg(usuario).arg(i));
        form->Table1->FieldByName("Nombre")->SetAsString(QStringLiteral("Contacto %1 de %2").arg(i).arg(usuario));
        form->pbConformeClick();
        if (form->Table1->State() == fw::dataset::TDataSetState::dsInsert)
            form->pbCancelarClick();
        // What the user was told comes with a failure: a save refused
        // under the other program's write says why here.
        QString dicho;
        for (const auto& m : mensajes.Shown)
            dicho += m.Tipo + QStringLiteral(": ") + m.Texto + u'\n';
        ASSERT_EQ(form->Table1->State(), fw::dataset::TDataSetState::dsBrowse)
            << "contacto " << i << "\n" << dicho.toStdString();
        EXPECT_TRUE(dicho.isEmpty()) << dicho.toStdString();
        mensajes.ClearShown();
    }
    form.reset();
    ModuloDatosActivo = false;
    programa.Modulo.reset();
    programa.Inic.reset();
}

} // namespace
