// Eight programs saving received invoices at once, each in a process of
// its own, on the engine of the run: each saves 25 documents of the
// received book, one in five a self-invoice, one transaction a document.
// Afterwards the ordinary numbers run from 1 and the self-invoices from the
// start of their range, none skipped or repeated.
#include "tests/accounting/ContabilidadFixture.h"
#include "tests/fixtures/ProcesosHijo.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kProgramasLibro = 8;
constexpr int kDocumentosPorPrograma = 25;

const char* const kVarProgramaLibro = "FW_LIBROIVA_PROGRAMA";
const char* const kVarCarpetaLibro = "FW_LIBROIVA_CARPETA";
const char* const kVarBaseLibro = "FW_LIBROIVA_BASE";
const char* const kVarSenalLibro = "FW_LIBROIVA_SENAL";

bool EsAutofactura(int Documento)
{
    return Documento % 5 == 4;
}

class LibrosIVAConcurrentesTest : public ContabilidadTest {};

TEST_F(LibrosIVAConcurrentesTest, EightProgramsNumberTheReceivedBookWithoutGapsOrRepeats)
{
    Paracont(QStringLiteral("SerieAutofacturaRDesde = 900000, SerieAutofacturaRHasta = 999999"));
    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpetaLibro, kVarBaseLibro);
    entorno.insert(QString::fromLatin1(kVarSenalLibro), senal);
    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarProgramaLibro, kProgramasLibro,
                                               QStringLiteral("LibrosIVAConcurrentesPrograma.GrabaSusFacturas")));
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));

    const int autofacturas = kProgramasLibro * kDocumentosPorPrograma / 5;
    const int ordinarias = kProgramasLibro * kDocumentosPorPrograma - autofacturas;
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NumeroDocumento), MIN(NumeroDocumento), "
                                   "MAX(NumeroDocumento) FROM RECIBIDA WHERE Origen = 'Nacional'")),
              QStringList(QStringLiteral("%1 %1 1 %1").arg(ordinarias)));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NumeroDocumento), MIN(NumeroDocumento), "
                                   "MAX(NumeroDocumento) FROM RECIBIDA WHERE Origen = 'Autofactura'")),
              QStringList(QStringLiteral("%1 %1 900000 %2").arg(autofacturas).arg(900000 + autofacturas - 1)));
    // Every program's documents are there, each once.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(DISTINCT NumeroFactura) FROM RECIBIDA")),
              QStringList(QString::number(kProgramasLibro * kDocumentosPorPrograma)));
}

// One of the programs above: runs only when the test above starts it.
TEST(LibrosIVAConcurrentesPrograma, GrabaSusFacturas)
{
    const int programa = qEnvironmentVariableIntValue(kVarProgramaLibro);
    if (programa <= 0)
        GTEST_SKIP() << "a program that LibrosIVAConcurrentesTest starts";
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpetaLibro, kVarBaseLibro, 2);
    TfGENEINIC* inic = hijo.Inic.get();
    auto& mensajes = fw::ui::TMessageService::Instance();
    TMDContabilidad* mdk = TMDContabilidad::CrearMDContabilidad(inic);
    fw::db::TDbConnection* c = mdk->Conexion();
    ASSERT_NE(c, nullptr);

    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenalLibro));

    int reintentos = 0;
    for (int i = 0; i < kDocumentosPorPrograma; ++i) {
        const QString origen = EsAutofactura(i) ? QStringLiteral("Autofactura") : QStringLiteral("Nacional");
        for (;;) {
            // One transaction a document, as the program saves them; a
            // document refused whole is saved again.
            bool ok = inic->IniciarTransaccion();
            if (ok)
                ok = mdk->AgregarDocumentoLibro(
                         QStringLiteral("RECIBIDA"), 2025, 0, EsAutofactura(i) ? origen : QString(),
                         {{QStringLiteral("NumeroFactura"), QStringLiteral("P%1-%2").arg(programa).arg(i)},
                          {QStringLiteral("Origen"), origen},
                          {QStringLiteral("Fecha"), QDateTime(QDate(2025, 3, 1), QTime(0, 0))}})
                     > 0;
            if (!ok && ContextoDatos())
                ContextoDatos()->MarcarTransaccionConErrores();
            if (inic->IntentarFinalizarTransaccionOK() && ok)
                break;
            ASSERT_FALSE(c->InTransaction());
            ASSERT_LT(++reintentos, 200) << mensajes.MensajeProceso.toStdString();
        }
    }
    RecordProperty("Reintentos", reintentos);
    delete MDContabilidad;
}

} // namespace
