// Eight programs invoicing their delivery notes at once, each in a process
// of its own, on the engine of the run, through the program's own invoicing
// run and the module's own TicketBAI services (a certificate made here by
// openssl; the sending stays a double). Afterwards every invoice is signed,
// valid and stored, and its document names the invoice before it: each a
// distinct earlier one, only the first none.
#include "tests/fixtures/ProcesosHijo.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/tax/TicketBAIFixture.h"

#include "data/TModuloDatosModulo.h"
#include "tax/RegistroTributos.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace ticketBAIConcurrentesTest {

constexpr int kProgramasTBAI = 8;
constexpr int kFacturasPorProgramaTBAI = 5;

const char* const kVarProgramaTBAI = "FW_TBAI_PROGRAMA";
const char* const kVarCarpetaTBAI = "FW_TBAI_CARPETA";
const char* const kVarBaseTBAI = "FW_TBAI_BASE";
const char* const kVarSenalTBAI = "FW_TBAI_SENAL";

// The text between Inicio and Fin of a document ("" when absent).
QString Entre(const QString& Texto, const QString& Inicio, const QString& Fin)
{
    const int i = Texto.indexOf(Inicio);
    if (i < 0)
        return QString();
    const int j = Texto.indexOf(Fin, i + Inicio.size());
    return j < 0 ? QString() : Texto.mid(i + Inicio.size(), j - i - Inicio.size());
}

class TicketBAIConcurrentesTest : public TicketBAITest {};

TEST_F(TicketBAIConcurrentesTest, EightProgramsInvoicingAtOnceLeaveOneChainOfSignedDocuments)
{
    Sql("UPDATE PARAFACT SET AvisoPorFacturaNeg = 'NO'");
    // The validation before invoicing asks for every certificate setting.
    Paragene(QStringLiteral("HuellaDigitalCertifSII = ?, TipoUbicacionCertificado = 'Almacen'"), {huella});
    Sql("UPDATE FPAGO SET NumeroEfectos = 1 WHERE Codigo = 1");
    for (int p = 1; p <= kProgramasTBAI; ++p)
        for (int i = 1; i <= kFacturasPorProgramaTBAI; ++i) {
            Nota(p * 1000 + i);
            Linea(p * 1000 + i, 1, p * 10 + i, 21);
        }

    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpetaTBAI, kVarBaseTBAI);
    entorno.insert(QString::fromLatin1(kVarSenalTBAI), senal);
    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarProgramaTBAI, kProgramasTBAI,
                                               QStringLiteral("TicketBAIConcurrentesPrograma.FacturaYFirma")));
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));

    const int total = kProgramasTBAI * kFacturasPorProgramaTBAI;
    struct TFila {
        qlonglong Anterior = 0;
        QString Firma, Documento;
    };
    QHash<qlonglong, TFila> facturas;
    C().ReadRows(QStringLiteral("SELECT NumeroFactura, NumeroFacturaAnterior, FirmaFactura, SituacionTBAI FROM FACTURA"),
                 {}, 4, [&](const QVariant* v) {
                     TFila f;
                     f.Anterior = v[1].isNull() ? 0 : v[1].toLongLong();
                     f.Firma = v[2].toString();
                     EXPECT_EQ(v[3].toString(), "Pendiente") << v[0].toLongLong();
                     facturas.insert(v[0].toLongLong(), f);
                 });
    for (auto it = facturas.begin(); it != facturas.end(); ++it)
        it.value().Documento = Almacenado(it.key());
    ASSERT_EQ(facturas.size(), total);

    // Every invoice signed and stored; its document valid and its
    // signature holding.
    QSet<qlonglong> nombradas;
    int sinAnterior = 0;
    for (auto it = facturas.cbegin(); it != facturas.cend(); ++it) {
        const qlonglong numero = it.key();
        const TFila& f = it.value();
        ASSERT_FALSE(f.Documento.isEmpty()) << numero;
        EXPECT_EQ(f.Firma.size(), 100) << numero;
        EXPECT_EQ(f.Firma, TMDTicketBAI::ValorFirma(f.Documento).left(100)) << numero;
        const QString ruta = Archivo(QStringLiteral("f%1.xml").arg(numero), f.Documento);
        EXPECT_EQ(Validar(ruta), "") << numero;
        EXPECT_EQ(Verificar(ruta), 0) << numero;

        // The chain: the invoice's predecessor an earlier invoice named
        // by nobody else, its document naming that one's number, date
        // and signature; one alone without a predecessor.
        const QString enlace = Entre(f.Documento, QStringLiteral("<EncadenamientoFacturaAnterior>"),
                                     QStringLiteral("</EncadenamientoFacturaAnterior>"));
        if (f.Anterior == 0) {
            ++sinAnterior;
            EXPECT_TRUE(enlace.isEmpty()) << numero;
            continue;
        }
        EXPECT_LT(f.Anterior, numero);
        EXPECT_FALSE(nombradas.contains(f.Anterior)) << f.Anterior << " named twice";
        nombradas.insert(f.Anterior);
        ASSERT_TRUE(facturas.contains(f.Anterior)) << numero;
        const TFila& a = facturas[f.Anterior];
        const QString numeroAnterior =
            Entre(a.Documento, QStringLiteral("<NumFactura>"), QStringLiteral("</NumFactura>"));
        const QString fechaAnterior = Entre(a.Documento, QStringLiteral("<FechaExpedicionFactura>"),
                                            QStringLiteral("</FechaExpedicionFactura>"));
        ASSERT_FALSE(numeroAnterior.isEmpty());
        EXPECT_EQ(Entre(enlace, QStringLiteral("<NumFacturaAnterior>"), QStringLiteral("</NumFacturaAnterior>")),
                  numeroAnterior)
            << numero;
        EXPECT_EQ(Entre(enlace, QStringLiteral("<FechaExpedicionFacturaAnterior>"),
                        QStringLiteral("</FechaExpedicionFacturaAnterior>")),
                  fechaAnterior)
            << numero;
        EXPECT_EQ(Entre(enlace, QStringLiteral("<SignatureValueFirmaFacturaAnterior>"),
                        QStringLiteral("</SignatureValueFirmaFacturaAnterior>")),
                  a.Firma)
            << numero;
    }
    EXPECT_EQ(sinAnterior, 1);
    EXPECT_EQ(nombradas.size(), total - 1);
}

// One of the programs above: runs only when the test above starts it.
TEST(TicketBAIConcurrentesPrograma, FacturaYFirma)
{
    const int programa = qEnvironmentVariableIntValue(kVarProgramaTBAI);
    if (programa <= 0)
        GTEST_SKIP() << "a program that TicketBAIConcurrentesTest starts";
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpetaTBAI, kVarBaseTBAI, 2);
    ASSERT_NE(TMDFacturacion::Conexion(), nullptr);
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
    // The company's settings hold the authority scrambled, as the parent
    // wrote them, read through the program's own door; the company's row
    // positioned as the program keeps it.
    static TPuertaPantallasHerramientas puertaPrograma;
    PuertaPantallasPrueba().OnEncriptarTexto = [](const QString& T) { return puertaPrograma.EncriptarTexto(T); };
    PuertaPantallasPrueba().OnDesencriptarTexto = [](const QString& T) { return puertaPrograma.DesencriptarTexto(T); };
    TZRBTable* e = hijo.Modulo->Empresa;
    e->SetConnection(hijo.Inic->DatabaseGeneral());
    e->SetTableName(QStringLiteral("EMPRESA"));
    ASSERT_TRUE(hijo.Modulo->AbrirEIniciarTablaOK(e));
    ASSERT_TRUE(e->FindKey({2}));
    hijo.Modulo->ParamGenerales->SetConnection(ContextoDatos()->Database());
    hijo.Modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
    hijo.Modulo->ParamGenerales->Open();
    ASSERT_EQ(TMDFacturacion::ParametroGeneral("TieneTicketBAI"), "SI");
    TMDTicketBAI::SetCarpetaEsquemasXSD(fwtest::RutaConstruccion(QStringLiteral("XSD")));

    // The module's services as the program installs them; the sending a
    // double.
    RegistrarModuloTributos();
    TServiciosFiscalesFacturacion& s = TMDFacturacion::ServiciosFiscales();
    s.FirmarPDF = [](const QString& Origen, const QString& Destino) { return QFile::copy(Origen, Destino); };
    s.EnviarTicketBAI = [](qlonglong, const QString&) { return QStringLiteral("Recibida"); };
    s.EncolarEnvioTicketBAI = [](qlonglong, const QString&) {};
    // The certificate made for the test runs out in two days: its check
    // is the module's own, its expiry moved past the warning before
    // invoicing, which would ask each program to go on.
    const auto comprobar = s.EsCertificadoValidoTicketBAI;
    ASSERT_TRUE(comprobar);
    s.EsCertificadoValidoTicketBAI = [comprobar](const QString& Huella, QDateTime& Caducidad, QString& Motivo) {
        const bool valido = comprobar(Huella, Caducidad, Motivo);
        Caducidad = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
        return valido;
    };
    TfFACTFAC3 fac;
    ASSERT_TRUE(fac.TablasCreadas());
    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenalTBAI));

    for (int i = 1; i <= kFacturasPorProgramaTBAI; ++i) {
        QString msg;
        EXPECT_GT(fac.FacturacionAutomatica(programa * 1000 + i, msg), 0)
            << msg.toStdString() << " " << fw::ui::TMessageService::Instance().MensajeProceso.toStdString();
        ASSERT_FALSE(TMDFacturacion::Conexion()->InTransaction());
    }
    TMDFacturacion::ServiciosFiscales() = {};
    TMDTicketBAI::SetCarpetaEsquemasXSD(QString());
    PuertaPantallasPrueba().OnEncriptarTexto = nullptr;
    PuertaPantallasPrueba().OnDesencriptarTexto = nullptr;
}

} // namespace ticketBAIConcurrentesTest
