// Eight programs invoicing at once in one series, each in a process of its
// own, on the engine of the run: under the invoicing lock each numbers its
// invoice, writes it and links it to its predecessor. Afterwards the
// numbers run without a gap or a repeat and the chain never forks.
#include "tests/fixtures/ProcesosHijo.h"
#include "tests/sales/VentasFixture.h"

#include "platform/db/DbConnection.h"
#include "sales/TMDFacturacion.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace facturasConcurrentesTest {

constexpr int kProgramasFac = 8;
constexpr int kFacturasPorPrograma = 25;

const char* const kVarProgramaFac = "FW_FACTURAS_PROGRAMA";
const char* const kVarCarpetaFac = "FW_FACTURAS_CARPETA";
const char* const kVarBaseFac = "FW_FACTURAS_BASE";
const char* const kVarSenalFac = "FW_FACTURAS_SENAL";

class FacturasConcurrentesTest : public VentasTest {};

TEST_F(FacturasConcurrentesTest, EightProgramsInvoicingAtOnceGetConsecutiveNumbersAndOneChain)
{
    TMDFacturacion::CrearMDFacturacion(inic.get());
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (3, 6, 'Facturas')");

    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpetaFac, kVarBaseFac);
    entorno.insert(QString::fromLatin1(kVarSenalFac), senal);
    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarProgramaFac, kProgramasFac,
                                               QStringLiteral("FacturasConcurrentesPrograma.FacturaSusAlbaranes")));
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));

    const int total = kProgramasFac * kFacturasPorPrograma;
    // 300001 … 300200: as many distinct numbers as invoices, no gap.
    EXPECT_EQ(Consulta("SELECT COUNT(*), COUNT(DISTINCT NumeroFactura), MIN(NumeroFactura), MAX(NumeroFactura) "
                       "FROM FACTURA"),
              QStringLiteral("%1|%1|300001|%2").arg(total).arg(300000 + total));
    for (int p = 1; p <= kProgramasFac; ++p)
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE CodigoCliente = ?", {p}),
                  QString::number(kFacturasPorPrograma))
            << "programa " << p;
    // One chain: only the first has no predecessor, every predecessor is an
    // earlier invoice and none is anybody's predecessor twice.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFacturaAnterior IS NULL"), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(DISTINCT NumeroFacturaAnterior) FROM FACTURA"), QString::number(total - 1));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFacturaAnterior >= NumeroFactura"), "0");
    delete MDFacturacion;
}

// One of the programs above: runs only when the test above starts it.
TEST(FacturasConcurrentesPrograma, FacturaSusAlbaranes)
{
    const int programa = qEnvironmentVariableIntValue(kVarProgramaFac);
    if (programa <= 0)
        GTEST_SKIP() << "a program that FacturasConcurrentesTest starts";
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpetaFac, kVarBaseFac, 2);
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    ASSERT_NE(c, nullptr);
    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenalFac));

    int esperas = 0;
    for (int i = 0; i < kFacturasPorPrograma; ++i) {
        // As invoicing does: the lock, the number and the row, the link.
        while (!ModuloDatos->LockTableON(QStringLiteral("Facturación")))
            ASSERT_LT(++esperas, 50);
        QString r;
        TMDFacturacion::AsignarNumeroFactura(
            3, QStringLiteral("CodigoCliente=%1\r\nTotalFactura=%2").arg(programa).arg(i + 1), r);
        bool ok = false;
        const qlonglong numero = r.toLongLong(&ok);
        EXPECT_TRUE(ok) << r.toStdString();
        if (ok)
            EXPECT_TRUE(TMDFacturacion::EnlazarFacturaAnterior(numero, 3, false, {}));
        ASSERT_TRUE(ModuloDatos->LockTableOFF());
        ASSERT_FALSE(c->InTransaction());
    }
}

} // namespace facturasConcurrentesTest
