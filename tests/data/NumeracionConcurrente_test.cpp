// Several users numbering new records at the same moment: real processes,
// each with its own connection, save their records through the safe
// numbering of the central data module on the engine of the run. The test
// executable starts copies of itself in the child mode below.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "tests/data/ProcesosHijoPrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

using fw::dataset::TDataSetState;
using fw::db::TColumnKind;

namespace {

constexpr int kProcesos = 8;
constexpr int kRegistrosPorProceso = 200;

// The variables that turn a run of this executable into one of the users.
const char* const kVarHijo = "FW_NUMERACION_HIJO";
const char* const kVarCarpeta = "FW_NUMERACION_CARPETA";
const char* const kVarBase = "FW_NUMERACION_BASE";
const char* const kVarSenal = "FW_NUMERACION_SENAL";
const char* const kVarRegistros = "FW_NUMERACION_REGISTROS";

} // namespace

class NumeracionConcurrente : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE PARTECON (NumeroParte " + Tipo(TColumnKind::Integer) + " NOT NULL, Proceso "
                 + Tipo(TColumnKind::Integer) + " NOT NULL, Orden " + Tipo(TColumnKind::Integer) + " NOT NULL, Texto "
                 + Tipo(TColumnKind::Text, 30) + ", CONSTRAINT PARTECON_Clave1 PRIMARY KEY (NumeroParte))");
    }
    qlonglong Escalar(const QString& sql) { return Empresa().Scalar(sql).toLongLong(); }
};

TEST_F(NumeracionConcurrente, OchoProcesosNumeranALaVezSinPerdidasNiHuecos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));

    QProcessEnvironment entorno = EntornoProcesoHijo(servidor, kVarCarpeta, kVarBase);
    entorno.insert(QString::fromLatin1(kVarSenal), senal);
    entorno.insert(QString::fromLatin1(kVarRegistros), QString::number(kRegistrosPorProceso));

    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarHijo, kProcesos,
                                               QStringLiteral("NumeracionConcurrenteHijo.TomaSusNumeros")));
    // Every user starts at once, once all are connected and waiting.
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 180000));

    const qlonglong total = kProcesos * kRegistrosPorProceso;
    EXPECT_EQ(Escalar("SELECT COUNT(*) FROM PARTECON"), total);
    EXPECT_EQ(Escalar("SELECT COUNT(DISTINCT NumeroParte) FROM PARTECON"), total);
    EXPECT_EQ(Escalar("SELECT MIN(NumeroParte) FROM PARTECON"), 1);
    EXPECT_EQ(Escalar("SELECT MAX(NumeroParte) FROM PARTECON"), total);
    for (int i = 1; i <= kProcesos; ++i)
        EXPECT_EQ(Escalar("SELECT COUNT(DISTINCT Orden) FROM PARTECON WHERE Proceso = " + QString::number(i)),
                  kRegistrosPorProceso)
            << "proceso " << i;
}

// One of the users above: runs only when the parent test starts it.
TEST(NumeracionConcurrenteHijo, TomaSusNumeros)
{
    const int hijo = qEnvironmentVariableIntValue(kVarHijo);
    if (hijo <= 0)
        GTEST_SKIP() << "a process that NumeracionConcurrente starts";
    const int registros = qEnvironmentVariableIntValue(kVarRegistros);

    std::unique_ptr<TServiciosPrueba> servicios;
    std::unique_ptr<TModuloDatos> modulo;
    ASSERT_NO_FATAL_FAILURE(ConectarProcesoHijo(kVarCarpeta, kVarBase, servicios, modulo));

    // What is tried here is the numbering, not the disk: each commit need
    // not wait for its flush.
    if (!fwtest::UsingPostgres())
        servicios->Database()->Conexion()->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
    TZRBTable tabla;
    tabla.SetConexionDirecta(servicios->Database()->Conexion());
    tabla.SetTableName("PARTECON");
    tabla.Open();

    const QString senal = qEnvironmentVariable(kVarSenal);
    for (int espera = 0; !QFile::exists(senal) && espera < 6000; ++espera)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(senal));

    // The number this user's form proposed when it was opened, before the
    // others began: a row left open on screen while they save theirs.
    const int propuestoAlAbrir = modulo->ContadorLinea(&tabla, 1, -1, -1);
    for (int orden = 1; orden <= registros; ++orden) {
        // As a form does: the number it believes free (just read, or read
        // long ago), then the save.
        tabla.Append();
        tabla.FieldByName("NumeroParte")
            ->SetValue(orden % 2 ? modulo->ContadorLinea(&tabla, 1, -1, -1) : propuestoAlAbrir);
        tabla.FieldByName("Proceso")->SetValue(hijo);
        tabla.FieldByName("Orden")->SetValue(orden);
        tabla.FieldByName("Texto")->SetAsString(QStringLiteral("Parte %1/%2").arg(hijo).arg(orden));
        modulo->GrabarRegistroSeguro(&tabla, tabla.FieldByName("NumeroParte"));
        ASSERT_EQ(tabla.State(), TDataSetState::dsBrowse) << "registro " << orden;
    }
    // A number taken meanwhile is told as reassigned; nothing else is.
    for (const auto& m : fw::ui::TMessageService::Instance().Shown)
        EXPECT_TRUE(m.Tipo == QLatin1String("I") && m.Texto.contains(QLatin1String("ha sido reasignado")))
            << m.Tipo.toStdString() << ": " << m.Texto.toStdString();

    tabla.Close();
    modulo.reset();
    InstalarContextoDatos(nullptr);
    servicios.reset();
}
