// Eight programs adding delivery notes at once, each in a process of its
// own, on the engine of the run: each note is numbered in series 3 as the
// entry window numbers it (the proposal, then the safe save within the
// series' range) and saved with its two lines in one transaction.
// Afterwards every number is distinct and in the series, and every note
// has its lines.
#include "tests/fixtures/ProcesosHijo.h"
#include "tests/sales/VentasFixture.h"

#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDFacturacion.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace albaranesConcurrentesTest {

constexpr int kProgramas = 8;
constexpr int kNotasPorPrograma = 50;

const char* const kVarPrograma = "FW_ALBARANES_PROGRAMA";
const char* const kVarCarpeta = "FW_ALBARANES_CARPETA";
const char* const kVarBase = "FW_ALBARANES_BASE";
const char* const kVarSenal = "FW_ALBARANES_SENAL";

class AlbaranesConcurrentesTest : public VentasTest {};

TEST_F(AlbaranesConcurrentesTest, EightProgramsAddingNotesAtOnceGetDistinctNumbersInTheSeries)
{
    TMDFacturacion::CrearMDFacturacion(inic.get());
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (3, 6)");

    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpeta, kVarBase);
    entorno.insert(QString::fromLatin1(kVarSenal), senal);
    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarPrograma, kProgramas,
                                               QStringLiteral("AlbaranesConcurrentesPrograma.AgregaSusAlbaranes")));
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));

    const int total = kProgramas * kNotasPorPrograma;
    EXPECT_EQ(Consulta("SELECT COUNT(*), COUNT(DISTINCT NumeroAlbaran) FROM ALBARAN WHERE NumeroAlbaran BETWEEN 300001 "
                       "AND 399999"),
              QStringLiteral("%1|%1").arg(total));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN"), QString::number(total));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), QString::number(2 * total));
    // Every note with its own two lines, written by its own program.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN A WHERE (SELECT COUNT(*) FROM LALBARAN L WHERE L.NumeroAlbaran = "
                       "A.NumeroAlbaran AND L.CodigoCliente = A.CodigoCliente) <> 2"),
              "0");
    for (int p = 1; p <= kProgramas; ++p)
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN WHERE CodigoCliente = ?", {p}),
                  QString::number(kNotasPorPrograma))
            << "programa " << p;
    delete MDFacturacion;
}

// One of the programs above: runs only when the test above starts it.
TEST(AlbaranesConcurrentesPrograma, AgregaSusAlbaranes)
{
    const int programa = qEnvironmentVariableIntValue(kVarPrograma);
    if (programa <= 0)
        GTEST_SKIP() << "a program that AlbaranesConcurrentesTest starts";
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpeta, kVarBase, 2);
    TfGENEINIC* inic = hijo.Inic.get();
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    ASSERT_NE(c, nullptr);
    qlonglong desde = 0, hasta = 0;
    ASSERT_TRUE(TMDFacturacion::RangoSerie(3, desde, hasta));
    TZRBTable tabla;
    tabla.SetConexionDirecta(c);
    tabla.SetTableName(QStringLiteral("ALBARAN"));
    tabla.Open();

    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenal));

    int reintentos = 0;
    for (int i = 0; i < kNotasPorPrograma; ++i) {
        for (;;) {
            // As the entry window does: the series' next number proposed,
            // the header saved safely within the series, then its lines, in
            // one transaction.
            bool ok = inic->IniciarTransaccion();
            if (ok) {
                tabla.Append();
                tabla.FieldByName(QStringLiteral("NumeroAlbaran"))->SetValue(TMDFacturacion::NuevoNumeroAlbaran(3));
                tabla.FieldByName(QStringLiteral("CodigoCliente"))->SetValue(programa);
                tabla.FieldByName(QStringLiteral("Fecha"))->SetValue(QDateTime(QDate(2026, 6, 15), QTime(0, 0)));
                ModuloDatos->GrabarRegistroSeguro(&tabla, tabla.FieldByName(QStringLiteral("NumeroAlbaran")), desde,
                                                  hasta);
                ok = tabla.State() == fw::dataset::TDataSetState::dsBrowse;
                if (!ok)
                    tabla.Cancel();
            }
            const qlonglong numero = ok ? tabla.FieldByName(QStringLiteral("NumeroAlbaran"))->AsInteger() : 0;
            for (int l = 1; ok && l <= 2; ++l)
                ok = c->Exec(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, Cantidad) "
                                            "VALUES (?, ?, ?, ?)"),
                             {numero, l, programa, i + 1})
                         .Ok();
            if (!ok && ContextoDatos())
                ContextoDatos()->MarcarTransaccionConErrores();
            if (inic->IntentarFinalizarTransaccionOK() && ok)
                break;
            ASSERT_FALSE(c->InTransaction());
            // The row the failed transaction took back is read again.
            tabla.Refresh();
            ASSERT_LT(++reintentos, 300);
        }
    }
    RecordProperty("Reintentos", reintentos);
    tabla.Close();
}

} // namespace albaranesConcurrentesTest
