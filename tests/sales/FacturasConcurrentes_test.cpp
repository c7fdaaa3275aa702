// Eight programs invoicing their delivery notes at once in one series, each
// in a process of its own, on the engine of the run, through the note's
// invoicing run of a company that reports to TicketBAI (its signer a
// double that signs in the invoice's transaction). Afterwards the numbers
// run without a gap or a repeat, every invoice is signed, its note's line
// carries it, and the chain never forks.
#include "tests/fixtures/ProcesosHijo.h"
#include "tests/sales/FacturacionAutomaticaFixture.h"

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

class FacturasConcurrentesTest : public FacturacionAutomaticaTest {};

TEST_F(FacturasConcurrentesTest, EightProgramsInvoicingAtOnceGetConsecutiveNumbersAndOneChain)
{
    // Each program keeps its working tables to its own connection: on
    // SQLite, where the invoicing lock is the write lock of the company's
    // file and of the general one it attaches, their writes wait for nobody.
    Sql("UPDATE PARAFACT SET AvisoPorFacturaNeg = 'NO'");
    Paragene(QStringLiteral("RazonSocial = 'Fábrica S.A.', CIF = '12345678Z', TipoUbicacionCertificado = 'Almacen', "
                            "HuellaDigitalCertifSII = 'Demo'"));
    Sql("UPDATE FPAGO SET NumeroEfectos = 1 WHERE Codigo = 1");
    for (int p = 1; p <= kProgramasFac; ++p)
        for (int i = 1; i <= kFacturasPorPrograma; ++i) {
            Nota(p * 1000 + i);
            Linea(p * 1000 + i, 1, p * 10 + i, 21);
        }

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
    // 500001 … 500200: as many distinct numbers as invoices, no gap, each
    // signed, each note's line marked with its invoice, one bill each.
    EXPECT_EQ(Consulta("SELECT COUNT(*), COUNT(DISTINCT NumeroFactura), MIN(NumeroFactura), MAX(NumeroFactura) "
                       "FROM FACTURA WHERE FirmaFactura = 'FIRMA'"),
              QStringLiteral("%1|%1|500001|%2").arg(total).arg(500000 + total));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN L JOIN FACTURA F ON F.NumeroFactura = L.NumeroFactura "
                       "WHERE F.TotalFactura = ROUND(L.Importe * 1.21, 2)"),
              QString::number(total));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM COBRO"), QString::number(total));
    // One chain: only the first has no predecessor, every predecessor is an
    // earlier invoice and none is anybody's predecessor twice.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFacturaAnterior IS NULL"), "1");
    EXPECT_EQ(Consulta("SELECT COUNT(DISTINCT NumeroFacturaAnterior) FROM FACTURA"), QString::number(total - 1));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FACTURA WHERE NumeroFacturaAnterior >= NumeroFactura"), "0");
}

// One of the programs above: runs only when the test above starts it.
TEST(FacturasConcurrentesPrograma, FacturaSusAlbaranes)
{
    const int programa = qEnvironmentVariableIntValue(kVarProgramaFac);
    if (programa <= 0)
        GTEST_SKIP() << "a program that FacturasConcurrentesTest starts";
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpetaFac, kVarBaseFac, 2);
    ASSERT_NE(TMDFacturacion::Conexion(), nullptr);
    // This program's company reports to TicketBAI (tried in demonstration
    // mode) through the doubles of the tax authority's services.
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
    QFile ini(ConfiguracionPrograma().ArchivoINI());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                        QStringLiteral("TicketBAIDemo"));
    hijo.Modulo->OrganismoTributarioDemo = QStringLiteral("Gipuzkoa");
    hijo.Modulo->ParamGenerales->SetConnection(ContextoDatos()->Database());
    hijo.Modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
    hijo.Modulo->ParamGenerales->Open();
    ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneTicketBAI"), "SI");
    TServiciosFiscalesFacturacion& s = TMDFacturacion::ServiciosFiscales();
    s.EsCertificadoValidoTicketBAI = [](const QString&, QDateTime& Caducidad, QString&) {
        Caducidad = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
        return true;
    };
    s.FirmarPDF = [](const QString& Origen, const QString& Destino) { return QFile::copy(Origen, Destino); };
    s.GenerarYFirmarTicketBAI = [](qlonglong Numero) {
        const fw::db::TDbResult r = TMDFacturacion::Conexion()->Exec(
            QStringLiteral("UPDATE FACTURA SET FirmaFactura = 'FIRMA' WHERE NumeroFactura = ?"), {Numero});
        return r.Ok() && r.RowsAffected == 1 ? QString() : QStringLiteral("Error: sin firmar");
    };
    s.EnviarTicketBAI = [](qlonglong, const QString&) { return QString(); };
    s.EncolarEnvioTicketBAI = [](qlonglong, const QString&) {};
    // One run object for all its notes, its working tables made before
    // the programs start together.
    TfFACTFAC3 fac;
    ASSERT_TRUE(fac.TablasCreadas());
    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenalFac));

    for (int i = 1; i <= kFacturasPorPrograma; ++i) {
        QString msg;
        EXPECT_GT(fac.FacturacionAutomatica(programa * 1000 + i, msg), 0)
            << msg.toStdString() << " " << fw::ui::TMessageService::Instance().MensajeProceso.toStdString();
        ASSERT_FALSE(TMDFacturacion::Conexion()->InTransaction());
    }
    TMDFacturacion::ServiciosFiscales() = {};
}

} // namespace facturasConcurrentesTest
