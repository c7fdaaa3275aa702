// The annual accounts' routines: report groups checked against the chart
// of accounts, the annual-report template printed with its values, and a
// fixed asset's values at a date.
#include "data/ConfiguracionPrograma.h"
#include "tests/accounting/ContabilidadFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class MemoriaTest : public ContabilidadTest {
protected:
    void Linea(int Informe, int Linea, const QString& Agrupacion, const QString& Datos)
    {
        Sql(QStringLiteral("INSERT INTO LINFORC (NumeroInforme, Linea, CodigoAgrupacion, DatosAgrupacion) VALUES (?, "
                           "?, ?, ?)"),
            {Informe, Linea, Agrupacion, Datos});
    }
    static QString Salida(const QString& Programa, const QStringList& Argumentos)
    {
        QProcess p;
        p.start(Programa, Argumentos);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        ContabilidadTest::TearDown();
    }
};

// "[-43]" counts as 43, which the chart lacks while accounts below it
// exist: listed as often as used. 44 (nothing below it) is not; "A1" is a
// grouping code of report 1 and no account group there; the chart's groups
// no report of the range uses are listed in code order.
TEST_F(MemoriaTest, ReportGroupsAgainstTheChart)
{
    for (const char* c : {"4", "43000001", "43000002", "57", "570", "57000001", "6", "60000001"})
        Cuenta(QLatin1String(c));
    Linea(1, 1, QStringLiteral("A1"), QStringLiteral("[-43], 57,,6"));
    Linea(1, 2, QStringLiteral("A2"), QStringLiteral("A1,44,43"));
    Linea(2, 1, QStringLiteral("B"), QStringLiteral("570,A1"));
    Linea(3, 1, QStringLiteral("C"), QStringLiteral("4"));
    EXPECT_EQ(mdk->GetListaGruposInformesNoDefinidosEnPC(1, 2), QStringLiteral("43\r\n43\r\n"));
    // 6 comes after the empty item: unused; 4 is used by report 3 only.
    EXPECT_EQ(mdk->GetListaGruposPCNoUtilizadosEnInformes(1, 2), QStringLiteral("4\r\n6\r\n"));
    EXPECT_EQ(mdk->GetListaGruposPCNoUtilizadosEnInformes(1, 3), QStringLiteral("6\r\n"));
}

// A fixed asset of 10,000 depreciated by 1,000 a year, with an addition of
// 500: its value and depreciation at a date; a group asset is the longest
// beginning of the code that is one.
TEST_F(MemoriaTest, FixedAssetValuesAtADate)
{
    const auto historia = [&](int Linea, const QDateTime& Fecha, double Porcentaje, double Importe, double Valor) {
        Sql(QStringLiteral("INSERT INTO HISTBIEN (CodigoBien, Linea, Fecha, Porcentaje, Importe, ValorInversion) "
                           "VALUES ('ABC12', ?, ?, ?, ?, ?)"),
            {Linea, Fecha, Porcentaje, Importe, Valor});
    };
    historia(1, D(2022, 1, 1), 0, 0, 10000);
    historia(2, D(2022, 12, 31), 10, 1000, 10000);
    historia(3, D(2023, 6, 1), 0, 0, 500);
    historia(4, D(2023, 12, 31), 10, 1000, 10500);
    EXPECT_EQ(mdk->ValorAdquisicionBien(QStringLiteral("ABC12"), D(2023, 12, 31)), 10500);
    EXPECT_EQ(mdk->ValorAdquisicionBien(QStringLiteral("ABC12"), D(2022, 12, 31)), 10000);
    EXPECT_EQ(mdk->AmortizacionAcumuladaBien(QStringLiteral("ABC12"), D(2023, 12, 31)), 2000);
    EXPECT_EQ(mdk->AmortizacionAcumuladaBien(QStringLiteral("ABC12"), D(2021, 12, 31)), 0);
    EXPECT_EQ(mdk->ValorAdquisicionBien(QStringLiteral("ZZZ"), D(2023, 12, 31)), 0);

    for (const char* b : {"AB", "ABC"})
        Sql(QStringLiteral("INSERT INTO BIEN (Codigo, EsBienGrupo) VALUES (?, 'SI')"), {QLatin1String(b)});
    Sql(QStringLiteral("INSERT INTO BIEN (Codigo, EsBienGrupo) VALUES ('ABC1', 'NO')"));
    EXPECT_EQ(mdk->GetCodigoBienGrupo(QStringLiteral("ABC12")), QStringLiteral("ABC"));
    EXPECT_EQ(mdk->GetCodigoBienGrupo(QStringLiteral("XY1")), QString());
}

// The sample template prints with its values in place of the placeholders,
// the note markers gone (one without its ">" stays), and no working file
// left; a template that cannot be read is told.
TEST_F(MemoriaTest, TheAnnualReportPrintsWithItsValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rtf = dir.filePath(QStringLiteral("memoria.rtf"));
    {
        QFile f(rtf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard "
                "MEMORIA DEL EJERCICIO #EJERCICIO#\\par "
                "<Nota:1>Empresa: #EMPRESA#</Nota:1>\\par "
                "Resultado: #RESULTADO# euros\\par "
                "<Nota: sin cierre\\par}");
    }
    const QString pdf = dir.filePath(QStringLiteral("memoria.pdf"));
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& p, int) {
        p.setOutputFileName(pdf);
        return true;
    };
    EXPECT_TRUE(mdk->ImprimirDocumentoMemoria(
        rtf, QStringLiteral("#EJERCICIO#=2025\r\n#EMPRESA#=Talleres Núñez {Sur}\r\n#RESULTADO#=12.345,67")));
    const QString texto = Salida(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("MEMORIA DEL EJERCICIO 2025"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Empresa: Talleres Núñez {Sur}"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Resultado: 12.345,67 euros")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Nota:1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("<Nota: sin cierre")));
    const QDir temporal(ConfiguracionPrograma().DirectorioTemporal());
    EXPECT_FALSE(temporal.exists(QStringLiteral("memoria.rtf")));
    EXPECT_FALSE(temporal.exists(QStringLiteral("memoria.txt")));

    OlvidarMensajes();
    EXPECT_FALSE(mdk->ImprimirDocumentoMemoria(dir.filePath(QStringLiteral("no-existe.rtf")), QString()));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡No es posible imprimir el documento! Motivo: ")));
}

} // namespace
