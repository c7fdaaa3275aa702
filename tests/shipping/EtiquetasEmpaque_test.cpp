// The labels of a packing list: ODETTE labels numbered from the EDI counter
// for the customers who want them (container, package and article labels,
// their package texts and weights, the second group of container labels,
// the numbers written back as text), the plain listing for the others, a
// counter set back, a wrong line range, and programs numbering at once.
#include "tests/shipping/EmpaqueFixture.h"

#include "data/TModuloDatos.h"
#include "edi/labels/TfODETLETI.h"
#include "shipping/packing/EtiquetasEmpaque.h"
#include "shipping/packing/TfFACTLETQ.h"
#include "tests/fixtures/ProcesosHijo.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace etiquetasEmpaqueTest {

const char* const kVarProgramaEmpaque = "FW_EMPAQUE_PROGRAMA";
const char* const kVarCarpetaEmpaque = "FW_EMPAQUE_CARPETA";
const char* const kVarBaseEmpaque = "FW_EMPAQUE_BASE";
const char* const kVarSenalEmpaque = "FW_EMPAQUE_SENAL";
constexpr int kProgramasEmpaque = 3;
constexpr int kVecesPorPrograma = 8;

class EtiquetasEmpaqueTest : public EmpaqueTest {
protected:
    // The labels recorded, by code: "code|package text|net|gross|quantity".
    QString Odette()
    {
        return FilasN("SELECT CodigoEtiqueta, NumeroBultos, PesoNeto, PesoBruto, Cantidad FROM ODETTE "
                      "ORDER BY CodigoEtiqueta",
                      "TTNNN");
    }
    // A label button of the window on note 1234 with the line range given.
    TfFACTEMPA* Pulsar(const char* Boton, const QStringList& Respuestas = {"0", "9999"})
    {
        auto* f = AbrirEmpaque(1234);
        if (!f)
            return nullptr;
        Limpiar();
        Responder(Respuestas);
        if (auto* b = f->findChild<QToolButton*>(QLatin1String(Boton)))
            b->click();
        QCoreApplication::processEvents();
        return f;
    }
    void CerrarVentanas()
    {
        area->closeAllSubWindows();
        Procesar();
    }
    QString Listado()
    {
        auto* l = Abierto<TfODETLETI>();
        return l ? l->DesdeCodigo->text() + u'-' + l->HastaCodigo->text() : QStringLiteral("cerrado");
    }
};

TEST_F(EtiquetasEmpaqueTest, ContainerLabelsThenOneLabelPerArticleAndContainerListedAlone)
{
    // Containers 1 and 2, two labels each; container 1 holds two note lines.
    Empaque({1, 1, 1, 1, 5, 10, 10.5, 25, 2, 1, 5});
    Empaque({2, 2, 1, 2, 2, 2, 2.5, 25, 2, 1, 0});
    Empaque({3, 1, 2, 3, 5, 10, 10.5, 14, 2, 1, 5});
    ASSERT_TRUE(Pulsar("pbImprimir3_EtiquetasContenedor"));
    EXPECT_EQ(Odette(), QStringLiteral("00000001|1/2|0|25|0\n00000002|1/2|0|25|0\n00000003|2/2|0|14|0\n"
                                       "00000004|2/2|0|14|0\n00000005|1|10|25|5\n00000006|1|10|14|5\n"
                                       "00000007|1|2|25|2"));
    EXPECT_EQ(Contador(), QStringLiteral("8"));
    // The listing opens on the second group.
    EXPECT_EQ(Listado(), QStringLiteral("00000005-00000007"));
    // The container's last row of each batch keeps the last number, as text.
    EXPECT_EQ(Filas("SELECT Linea, NumeroEtiquetaContenedor FROM LPACKING ORDER BY Linea", 2),
              QStringLiteral("1|\n2|2\n3|4"));
    // What the customer and the article put on the label.
    EXPECT_EQ(Filas("SELECT OpcPeso, OpcCantidad, OpcNumeroLote, NumeroLote, DireccionProveedor, Descripcion "
                    "FROM ODETTE WHERE CodigoEtiqueta = '00000005'",
                    6),
              QStringLiteral("Neto|PCE|Con Simbolo VSP|L7|Fornwix S.A.|Arandela"));
}

TEST_F(EtiquetasEmpaqueTest, PackageAndArticleLabelsAndTheirEdgeCases)
{
    // A package over two rows; a container whose last row asks no label.
    Empaque({1, 1, 1, 1, 3, 6, 8, 30, 2, 1, 3});
    Empaque({2, 2, 1, 1, 1, 1, 8, 30, 0, 1, 0});
    ASSERT_TRUE(Pulsar("pbImprimir4_EtiquetasEnvase"));
    EXPECT_EQ(Odette(), QStringLiteral("00000001|1/1|1|8|1"));
    EXPECT_EQ(Listado(), QStringLiteral("00000001-00000001"));
    EXPECT_EQ(Filas("SELECT Linea, NumeroEtiquetaEnvase FROM LPACKING ORDER BY Linea", 2), QStringLiteral("1|\n2|1"));
    CerrarVentanas();

    // Containers: the last row of container 1 asks none.
    Sql("DELETE FROM ODETTE");
    ASSERT_TRUE(Pulsar("pbImprimir3_EtiquetasContenedor"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ODETTE WHERE NumeroBultos LIKE '%/%'").toInt(), 0);
    CerrarVentanas();

    // Article labels: one per unit of the rows that ask them, the article's
    // mass as both weights; the column keeps the number as text.
    Sql("DELETE FROM ODETTE");
    Sql("UPDATE PARAODET SET ContadorEtiquetas = 10");
    ASSERT_TRUE(Pulsar("pbImprimir5_EtiquetasArticulo"));
    EXPECT_EQ(Odette(), QStringLiteral("00000010|1|2|2|1\n00000011|1|2|2|1\n00000012|1|2|2|1"));
    EXPECT_EQ(Valor("SELECT NumeroEtiquetaArticulo FROM LPACKING WHERE Linea = 1").toString(), QStringLiteral("12"));
}

// Package numbers that start again in each container: the package of each
// container gets its own labels, with its own weights and quantity.
TEST_F(EtiquetasEmpaqueTest, PackageNumbersRestartingInEachContainerEachGetTheirLabels)
{
    Empaque({1, 1, 1, 1, 3, 6, 8, 30, 0, 1, 0});
    Empaque({2, 2, 2, 1, 4, 7, 9, 31, 0, 1, 0});
    ASSERT_TRUE(Pulsar("pbImprimir4_EtiquetasEnvase"));
    EXPECT_EQ(Odette(), QStringLiteral("00000001|1/1|6|8|3\n00000002|1/1|7|9|4"));
    EXPECT_EQ(Filas("SELECT Linea, NumeroEtiquetaEnvase FROM LPACKING ORDER BY Linea", 2), QStringLiteral("1|1\n2|2"));
    EXPECT_EQ(Listado(), QStringLiteral("00000001-00000002"));
}

// A customer who wants the AVIEXP number: the observations of the order
// line the note line serves, unless they hold " - " exactly once or there
// are none; then the note and its line.
TEST_F(EtiquetasEmpaqueTest, TheAviexpNumberIsTheOrderLinesObservationsOrTheNoteAndLine)
{
    Sql("UPDATE CLIENTE SET OpcNumeroDocumento = 'Numero AVIEXP' WHERE Codigo = 70");
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Observaciones) VALUES "
        "(41, 1, 'A1', 'AV-7 - 311'), (41, 2, 'B1', 'AV - 8 - 312')");
    Sql("UPDATE LALBARAN SET NumeroRegistro = 41, LineaRegistro = Linea WHERE NumeroAlbaran = 1234");
    LineaAlbaran(1234, 3, "A1", 6);
    Empaque({1, 1, 0, 1, 2, 4, 4.5, 0, 0, 0, 1});
    Empaque({2, 2, 0, 2, 3, 5, 5.5, 0, 0, 0, 1});
    Empaque({3, 3, 0, 3, 6, 7, 7.5, 0, 0, 0, 1});
    ASSERT_TRUE(Pulsar("pbImprimir5_EtiquetasArticulo"));
    EXPECT_EQ(Filas("SELECT CodigoEtiqueta, OpcNumeroDocumento, NumeroDocumento FROM ODETTE ORDER BY CodigoEtiqueta", 3),
              QStringLiteral("00000001|Numero AVIEXP|1234/1\n00000002|Numero AVIEXP|AV - 8 - 312\n"
                             "00000003|Numero AVIEXP|1234/3"));
}

TEST_F(EtiquetasEmpaqueTest, ARangeWithoutRowsOrAWrongAnswerGivesNoLabel)
{
    Empaque({1, 1, 1, 1, 3, 6, 8, 30, 2, 1, 3});
    const struct {
        QStringList Respuestas;
        const char* Listado;
    } casos[] = {
        {{"5", "9"}, "00000000-00000000"},
        {{"abc", "9999"}, "cerrado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Respuestas.join(u',').toStdString());
        ASSERT_TRUE(Pulsar("pbImprimir4_EtiquetasEnvase", c.Respuestas));
        EXPECT_EQ(Odette(), QString());
        EXPECT_EQ(Contador(), QStringLiteral("1"));
        EXPECT_EQ(Listado(), QLatin1String(c.Listado));
        CerrarVentanas();
    }
}

TEST_F(EtiquetasEmpaqueTest, ACustomerWithoutOdetteLabelsGetsThePlainListing)
{
    Empaque({1, 1, 1, 1, 3, 6, 8, 30, 2, 1, 3});
    Sql("UPDATE CLIENTE SET TipoEtiquetaEnvase = 'Normal' WHERE Codigo = 70");
    // The shipping-label listing opens on this note and the package kind.
    ASSERT_TRUE(Pulsar("pbImprimir4_EtiquetasEnvase", {}));
    auto* listado = Abierto<TfFACTLETQ>();
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->DesdeAlbaran->text(), "1234");
    EXPECT_EQ(listado->HastaAlbaran->text(), "1234");
    EXPECT_TRUE(listado->PorEnvase->isChecked());
    CerrarVentanas();
    EXPECT_EQ(Odette(), QString());
    EXPECT_EQ(Contador(), QStringLiteral("1"));
}

TEST_F(EtiquetasEmpaqueTest, ACounterSetBackIsToldAndItsNumberStaysUsed)
{
    Empaque({1, 1, 0, 1, 2, 4, 4.5, 0, 0, 1, 2});
    Sql("UPDATE PARAODET SET ContadorEtiquetas = 5");
    Sql("INSERT INTO ODETTE (CodigoEtiqueta, NumeroBultos) VALUES ('00000005', 'x')");
    ASSERT_TRUE(Pulsar("pbImprimir5_EtiquetasArticulo"));
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡No ha sido posible grabar la etiqueta Odette Nº 00000005! "
                                                    "Revise el contador en los parametros de EDI-Odette")))
        << Lista(Mostrados());
    EXPECT_EQ(Filas("SELECT CodigoEtiqueta, NumeroBultos FROM ODETTE ORDER BY CodigoEtiqueta", 2),
              QStringLiteral("00000005|x\n00000006|1"));
    EXPECT_EQ(Contador(), QStringLiteral("7"));
}

TEST(EtiquetasEmpaqueReglas, TheLotAndReferenceOptionsFollowTheAgreedQuality)
{
    const struct {
        const char *Cliente, *Calidad, *Lote, *Referencia;
    } casos[] = {
        {"Con Simbolos VSP y AQP", "VSP+AQP", "Con Simbolos VSP y AQP", "Normal"},
        {"Con Simbolos VSP y AQP", "VSP", "Con Simbolos VSP y AQP", "Normal"},
        {"Con Simbolo VSP", "VSP+AQP", "Con Simbolo VSP", "Con Simbolo VSP"},
        {"Con Simbolo VSP y AQP", "VSP", "Con Simbolo VSP", "Normal"},
        {"Con Simbolo VSP y AQP", "AQP", "Con Simbolo AQP", "Normal"},
        {"Con Simbolo AQP", "VSP+AQP", "Con Simbolo AQP", "Normal"},
        {"Con Simbolo AQP", "VSP", "Con Simbolo AQP", "Normal"},
        {"", "VSP", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Cliente) + " / " + c.Calidad);
        EXPECT_EQ(TEtiquetasEmpaque::OpcionNumeroLote(QLatin1String(c.Cliente), QLatin1String(c.Calidad)),
                  QLatin1String(c.Lote));
        EXPECT_EQ(TEtiquetasEmpaque::OpcionReferencia(QLatin1String(c.Cliente), QLatin1String(c.Calidad)),
                  QLatin1String(c.Referencia));
    }
}

TEST_F(EtiquetasEmpaqueTest, ProgramsNumberingAtOnceNeverShareANumber)
{
    Empaque({1, 1, 0, 1, 3, 6, 6.5, 0, 0, 1, 3});
    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpetaEmpaque, kVarBaseEmpaque);
    entorno.insert(QString::fromLatin1(kVarSenalEmpaque), senal);
    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarProgramaEmpaque, kProgramasEmpaque,
                                               QStringLiteral("EtiquetasEmpaquePrograma.NumeraEtiquetas")));
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));
    const int total = kProgramasEmpaque * kVecesPorPrograma * 3;
    EXPECT_EQ(Filas("SELECT COUNT(*), COUNT(DISTINCT CodigoEtiqueta), MIN(CodigoEtiqueta), MAX(CodigoEtiqueta) "
                    "FROM ODETTE",
                    4),
              QStringLiteral("%1|%1|00000001|%2").arg(total).arg(total, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(Contador(), QString::number(1 + total));
}

// One of the programs above: runs only when the test above starts it.
TEST(EtiquetasEmpaquePrograma, NumeraEtiquetas)
{
    const int programa = qEnvironmentVariableIntValue(kVarProgramaEmpaque);
    if (programa <= 0)
        GTEST_SKIP() << "a program that EtiquetasEmpaqueTest starts";
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpetaEmpaque, kVarBaseEmpaque, 2);
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    ASSERT_NE(c, nullptr);
    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenalEmpaque));
    for (int i = 0; i < kVecesPorPrograma; ++i) {
        TEtiquetasEmpaque etiquetas(*c);
        ASSERT_TRUE(etiquetas.NumerarEtiquetas(1234, TEtiquetasEmpaque::TipoArticulo(), 0, 9999))
            << fw::ui::TMessageService::Instance().MensajeProceso.toStdString();
        ASSERT_EQ(etiquetas.EtiquetasGrabadas(), 3);
    }
}

} // namespace etiquetasEmpaqueTest
