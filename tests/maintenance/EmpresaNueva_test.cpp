// A company from nothing: the program started in an empty folder makes
// company 1 with its euro, its VAT types taken from the admitted rates and
// the countries of the European Union; a company that was there before is
// opened as it was; and an invoice of the new company prints through the
// template it starts with, its bases, rates, taxes, surcharges, discounts,
// withholding and due dates read back from the PDF and adding up.
#include "app/RegistroPrograma.h"
#include "tests/fixtures/RutasFuente.h"
#include "common/startup/Arranque.h"
#include "common/startup/TfMANTMENU.h"
#include "data/PuertaPantallas.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "printing/TfListadoImpreso.h"
#include "sales/TfFACTLFAC.h"
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/LineasPdf.h"
#include "tests/fixtures/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

namespace {

// The starting data are made by the program's own start, which leaves
// what a process keeps: these tests run in a child process of their own,
// started by EmpresaNuevaPrograma below.
const char* const kVariableHijoEmpresaNueva = "FW_EMPRESA_NUEVA_HIJO";

// The member states of the European Union by their ISO codes.
const char* const kPaisesUE[] = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR", "HR", "HU",
                                 "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};

class EmpresaNuevaTest : public ArranqueTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kVariableHijoEmpresaNueva))
            GTEST_SKIP() << "runs in a process of its own (EmpresaNuevaPrograma)";
        ArranqueTest::SetUp();
    }
    void TearDown() override
    {
        if (qEnvironmentVariableIsEmpty(kVariableHijoEmpresaNueva))
            return;
        while (!TModuloDatosModulo::ModulosActivos().isEmpty())
            delete TModuloDatosModulo::ModulosActivos().first();
        {
            TArranqueAplicacion fin = std::move(a);
        }
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        ArranqueTest::TearDown();
    }
    void Arrancar()
    {
        RegistrarModulosPrograma();
        ASSERT_NO_FATAL_FAILURE(
            ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(), fwtest::RutaFuente(QStringLiteral("schema"))));
        ASSERT_TRUE(ModuloDatos);
    }
    void Sql(const QString& Sentencia, const QVariantList& Valores = {})
    {
        const QString r =
            ModuloDatos->EjecutarSentenciaSQLParametros(Sentencia, QStringLiteral("Database"), QString(), Valores);
        ASSERT_EQ(r, QString()) << Sentencia.toStdString();
    }
    // The rows of a statement on the active company, "a/b/…" each.
    QStringList Filas(const QString& Sentencia, const QVariantList& Valores = {})
    {
        QStringList r;
        for (const QVariantList& f : ModuloDatos->FilasSentencia(Sentencia, Valores)) {
            QStringList v;
            for (const QVariant& x : f)
                v << (x.typeId() == QMetaType::Double || x.typeId() == QMetaType::Float ? QString::number(x.toDouble())
                                                                                        : x.toString().trimmed());
            r << v.join(u'/');
        }
        return r;
    }

    fwtest::TestServer srv;
    TArranqueAplicacion a;
};

TEST_F(EmpresaNuevaTest, ANewCompanyStartsWithTheEuroTheSpanishVatTypesAndTheEuCountries)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    fw::ui::TMessageService::Instance().Reset();
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo, Descripcion, Abreviatura, Decimales, Cambio, "
                                   "AbreviaturaInternacional FROM MONEDA ORDER BY Codigo")),
              QStringList{QStringLiteral("1/Euro/EUR/2/1/EUR")});
    // General, reduced and super-reduced with their surcharges, as the
    // admitted rates give them; the other two types exempt.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Iva1, Recargo1, Iva2, Recargo2, Iva3, Recargo3, Iva4, Recargo4, Iva5, "
                                   "Recargo5, CodigoMonedaBase, CodigoMonedaEuro FROM PARAGENE ORDER BY IdRegistro")),
              QStringList{QStringLiteral("21/5.2/10/1.4/4/0.5/0/0/0/0/1/1")});
    EXPECT_EQ(Filas(QStringLiteral("SELECT IVA, Recargo FROM TIPOSIVA WHERE IVA IN (21, 10, 4) ORDER BY IVA")),
              (QStringList{"4/0.5", "10/1.4", "21/5.2"}));
    // The record is the one the parameters form would have written.
    EXPECT_EQ(Filas(QStringLiteral("SELECT CaracterSeparadorASCII, TipoPortesVenta, NumeroDtosLineaVenta, "
                                   "PlantillaNumericaStd FROM PARAGENE")),
              QStringList{QStringLiteral("@/Debidos/1/#,###.##")});
    EXPECT_EQ(ModuloDatos->DecimalesMonedaBase, 2);
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo, CodigoPaisISO, Nombre FROM PAIS WHERE Codigo = ?"), {"ES"}),
              QStringList{QStringLiteral("ES/ES/España")});
    for (const char* p : kPaisesUE)
        EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoPaisISO FROM PAIS WHERE Codigo = ?"), {QLatin1String(p)}),
                  QStringList{QLatin1String(p)})
            << p;
    EXPECT_EQ(MensajesMostrados(), QStringList());
}

// Company 2 was used before: its tables are there with rows of its own (a
// peso as its currency, 16 % VAT, no countries). Opening it changes none
// of them.
TEST_F(EmpresaNuevaTest, ACompanyOpenedBeforeIsLeftAsItWas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    ASSERT_NO_FATAL_FAILURE(SegundaEmpresaAdministrador());
    {
        const fw::db::TDbServerConfig& cfg = TZRBDatabase::ConfiguracionServidor();
        fw::db::TDbConnection servidor(cfg, QString());
        ASSERT_TRUE(servidor.CreateDatabase(QStringLiteral("EMPRESA2")));
        fw::db::TDbConnection c(cfg, QStringLiteral("EMPRESA2"));
        ASSERT_TRUE(c.Open());
        TEstructurasTablas e;
        for (const char* t : {"MONEDA", "TIPOSIVA", "PAIS", "PARAGENE"})
            ASSERT_TRUE(e.CreacionTablaSQLOk(c, QLatin1String(t))) << t;
        ASSERT_TRUE(c.Exec(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, Decimales, Cambio) "
                                          "VALUES (7, 'Peso', 'MXN', 3, 20.5)"))
                        .Ok());
        ASSERT_TRUE(
            c.Exec(QStringLiteral("INSERT INTO TIPOSIVA (IVA, Recargo, Descripcion) VALUES (16, 0, 'General')")).Ok());
        ASSERT_TRUE(c.Exec(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, Iva1, Recargo1, CodigoMonedaBase) VALUES "
                                          "(1, 16, 0, 7)"))
                        .Ok());
    }
    // The company is chosen by its code typed in the prompt (the door's
    // defaults: no search window).
    InstalarPuertaPantallas(nullptr);
    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({"2"});
    a.VentanaPrincipal->CambioEmpresa1Click(nullptr);
    ASSERT_EQ(a.VentanaPrincipal->CodigoEmpresaActiva(), 2) << MensajesMostrados().join(u'\n').toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo, Descripcion FROM MONEDA ORDER BY Codigo")),
              QStringList{QStringLiteral("7/Peso")});
    EXPECT_EQ(Filas(QStringLiteral("SELECT IVA, Recargo FROM TIPOSIVA ORDER BY IVA")), QStringList{"16/0"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PAIS")), QStringList{"0"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT Iva1, Recargo1, Iva2, CodigoMonedaBase FROM PARAGENE")),
              QStringList{"16/0/0/7"});
}

// An invoice of two notes' lines at 21 % and 10 % with their surcharges,
// line discounts, a 15 % withholding and two bills, printed through the
// template the new company starts with: the paper shows every figure with
// the euro's two decimals, and its bases plus taxes less the withholding
// are what it asks to be paid, the sum of its bills.
TEST_F(EmpresaNuevaTest, ANewCompanysInvoicePrintsItsTaxesDiscountsDueDatesAndTotalsThatAddUp)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    const QDateTime fecha(QDate(2026, 6, 10), QTime(0, 0));
    Sql("INSERT INTO CLIENTE (Codigo, Nombre, RazonSocial, CIF) VALUES (57, 'Talleres Norte', 'Talleres Norte SL', "
        "'B95123456')");
    Sql("INSERT INTO FPAGO (Codigo, Descripcion, NumeroEfectos, VencimientosFactura) VALUES (3, 'Giro 30-60', 2, "
        "'SI')");
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio) VALUES (8801, ?, 57, 1, 1)",
        {fecha});
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Dto1, Dto2, "
        "Importe, PorcentajeIVA, NumeroFactura, CodigoCliente) VALUES (8801, 1, 'BRI-50', 'Brida DN50', 6, 41.3, 0, 0, "
        "247.8, 21, 3301, 57), (8801, 2, 'JUN-20', 'Junta tórica', 3, 40, 12.5, 8, 96.6, 10, 3301, 57)");
    // 247,80 at 21 % (52,04; 5,2 %: 12,89) and 96,60 at 10 % (9,66; 1,4 %:
    // 1,35): 420,34, less 15 % of 344,40 withheld (51,66), 368,68 to pay.
    Sql("INSERT INTO FACTURA (NumeroFactura, EmpresaContable, Fecha, CodigoCliente, Nombre, RazonSocial, CIF, "
        "CodigoMoneda, Cambio, CodigoFPago, ImporteBruto, BaseImponible1, PorcentajeIVA1, ImporteIVA1, PorcentajeRgo1, "
        "ImporteRgo1, BaseImponible2, PorcentajeIVA2, ImporteIVA2, PorcentajeRgo2, ImporteRgo2, TotalFactura, "
        "PorcentajeRetencionIRPF, ImporteRetencionIRPF, ImporteAnticipo) VALUES (3301, 0, ?, 57, 'Talleres Norte', "
        "'Talleres Norte SL', 'B95123456', 1, 1, 3, 344.4, 247.8, 21, 52.04, 5.2, 12.89, 96.6, 10, 9.66, 1.4, 1.35, "
        "420.34, 15, 51.66, 0)",
        {fecha});
    Sql("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, FechaVencimiento, Importe, CodigoBanco) VALUES "
        "(2026, 3301, 1, ?, 184.34, 0), (2026, 3301, 2, ?, 184.34, 0)",
        {fecha.addDays(30), fecha.addDays(60)});
    fw::ui::TMessageService::Instance().Reset();

    QWidget* abierto = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTLFAC"), abierto, QStringLiteral("fFACTLFAC"), QString());
    auto* form = qobject_cast<TfFACTLFAC*>(abierto);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->PlantillaElegida(), QStringLiteral("FACTURACLI"));
    form->DesdeFecha->setText(QStringLiteral("01/06/2026"));
    form->HastaFecha->setText(QStringLiteral("30/06/2026"));
    const QString pdf = Ruta(QStringLiteral("factura.pdf"));
    form->ImpresoraIncondicional = QStringLiteral("PDF:") + pdf;
    form->VisualizacionPrevia->setChecked(false);
    form->pbListar->click();
    QCoreApplication::processEvents();
    form->pbSalirClick();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(pdf)) << MensajesMostrados().join(u'\n').toStdString();
    const QStringList lineas = fwtest::LineasPdfComprobado(pdf);
    const QString texto = lineas.join(u'\n');
    SCOPED_TRACE(texto.toStdString());
    const auto linea = [&](const QString& Que) {
        for (const QString& l : lineas)
            if (l.contains(Que))
                return l;
        return QString();
    };
    EXPECT_TRUE(texto.contains(QStringLiteral("FACTURA")));
    EXPECT_TRUE(linea(QStringLiteral("Brida DN50")).contains(QStringLiteral("6 41,30 247,80")));
    // The line discounts, each in its column.
    EXPECT_TRUE(linea(QStringLiteral("Junta tórica")).contains(QStringLiteral("3 40,00 12,5 8 96,60")));
    // Each VAT slot: base, rate, tax, surcharge rate and surcharge.
    EXPECT_TRUE(texto.contains(QStringLiteral("247,80 21% 52,04 5,2% 12,89")));
    EXPECT_TRUE(texto.contains(QStringLiteral("96,60 10% 9,66 1,4% 1,35")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Importe bruto")));
    EXPECT_TRUE(texto.contains(QStringLiteral("344,40")));
    EXPECT_TRUE(linea(QStringLiteral("Total factura")).contains(QStringLiteral("420,34")));
    EXPECT_TRUE(linea(QStringLiteral("Retención IRPF")).contains(QStringLiteral("15 51,66")));
    EXPECT_TRUE(texto.contains(QStringLiteral("368,68")));
    // The bills, with their dates.
    EXPECT_TRUE(linea(QStringLiteral("10/07/2026")).contains(QStringLiteral("10/07/2026 184,34")));
    EXPECT_TRUE(linea(QStringLiteral("09/08/2026")).contains(QStringLiteral("09/08/2026 184,34")));
    EXPECT_TRUE(texto.contains(QStringLiteral("EUR")));
    // What the paper shows adds up: bases and taxes less the withholding
    // is what it asks for, and the bills make it.
    EXPECT_EQ(qRound((247.80 + 52.04 + 12.89 + 96.60 + 9.66 + 1.35) * 100), 42034);
    EXPECT_EQ(qRound((420.34 - 51.66) * 100), qRound((184.34 * 2) * 100));
    EXPECT_EQ(MensajesMostrados(), QStringList());
}

// The tests above, in a copy of this executable started for them alone,
// on the engine of the run.
TEST(EmpresaNuevaPrograma, ANewCompanyInAProcessOfItsOwn)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    entorno.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    entorno.insert(QLatin1String(kVariableHijoEmpresaNueva), QStringLiteral("1"));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EmpresaNuevaTest.*")});
    ASSERT_TRUE(hijo.waitForStarted(30000));
    const bool termino = hijo.waitForFinished(600000);
    if (!termino)
        hijo.kill();
    const QString salida = QString::fromUtf8(hijo.readAll());
    ASSERT_TRUE(termino) << salida.toStdString();
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    EXPECT_EQ(salida.count(QStringLiteral("[       OK ] EmpresaNuevaTest.")), 3) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("[  FAILED  ]"))) << salida.toStdString();
}

} // namespace
