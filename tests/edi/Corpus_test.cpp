// The seed corpus of the fuzz targets and every input kept from a crash,
// replayed through the same runs as the targets, with the project's
// compiler: the fixtures give their schedules, nothing fails.
#include "tests/fuzz/EntradaFuzz.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fuzz/EntradaFuzzGaiaNet.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray LeerArchivo(const QString& Ruta)
{
    QFile f(Ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray EntradaFixture(const QString& Configuracion, const QString& Mensaje)
{
    return LeerArchivo(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/")) + Configuracion) + fwfuzz::kSeparadorFuzz
           + LeerArchivo(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/")) + Mensaje);
}

constexpr fwfuzz::TObjetivoFuzz kTodos[] = {
    fwfuzz::TObjetivoFuzz::EDIFACT,       fwfuzz::TObjetivoFuzz::VDA,     fwfuzz::TObjetivoFuzz::X12,
    fwfuzz::TObjetivoFuzz::XML,           fwfuzz::TObjetivoFuzz::NexMart, fwfuzz::TObjetivoFuzz::Reconocimiento,
    fwfuzz::TObjetivoFuzz::Instrucciones, fwfuzz::TObjetivoFuzz::ListadoFTP,
};

TEST(CorpusEDI, EachFixtureGivesItsLinesThroughItsReaderAndNoReaderFailsOnIt)
{
    using O = fwfuzz::TObjetivoFuzz;
    struct {
        const char* Configuracion;
        const char* Mensaje;
        O Objetivo;
        int Lineas;
    } casos[] = {
        {"delfor_dos_mensajes.cfg", "delfor_dos_mensajes.edi", O::EDIFACT, 3},
        {"orders_fin_linea.cfg", "orders_fin_linea.edi", O::EDIFACT, 2},
        {"liberacion.cfg", "liberacion.edi", O::EDIFACT, 1},
        {"vda_4905.cfg", "vda_4905.edi", O::VDA, 4},
        {"vda_4905.cfg", "vda_4905_una_linea.edi", O::VDA, 4},
        // In memory no customer code resolves ART-A: its line is left out.
        {"x12_850.cfg", "x12_850.edi", O::X12, 1},
        {"xml_repeticion.cfg", "xml_repeticion.edi", O::XML, 5},
        {"nexmart.cfg", "nexmart.edi", O::NexMart, 2},
    };
    for (const auto& c : casos) {
        const QByteArray entrada = EntradaFixture(QLatin1String(c.Configuracion), QLatin1String(c.Mensaje));
        EXPECT_EQ(fwfuzz::EjecutarEntradaFuzz(c.Objetivo, entrada), c.Lineas) << c.Mensaje;
        EXPECT_EQ(fwfuzz::EjecutarEntradaFuzz(O::Reconocimiento, entrada), 1) << c.Mensaje;
        // The instruction target reads EDIFACT instructions.
        if (c.Objetivo == O::EDIFACT)
            EXPECT_EQ(fwfuzz::EjecutarEntradaFuzz(O::Instrucciones, entrada), 1) << c.Mensaje;
        for (const O o : kTodos)
            EXPECT_GE(fwfuzz::EjecutarEntradaFuzz(o, entrada), 0) << c.Mensaje;
    }
    fw::ui::TMessageService::Instance().Reset();
}

TEST(CorpusEDI, TheSampleListingsGiveTheirSafeNames)
{
    // Unix: the file, the folder and the link (not its target); the name
    // with ".." is refused. DOS: the file and the folder. By columns: both
    // names, blanks out.
    const struct {
        const char* Archivo;
        int Seguros;
    } casos[] = {{"unix.txt", 3}, {"dos.txt", 2}, {"columnas.txt", 2}};
    for (const auto& c : casos) {
        const QByteArray entrada = LeerArchivo(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/listados/")) + QLatin1String(c.Archivo));
        ASSERT_FALSE(entrada.isEmpty()) << c.Archivo;
        EXPECT_EQ(fwfuzz::EjecutarEntradaFuzz(fwfuzz::TObjetivoFuzz::ListadoFTP, entrada), c.Seguros) << c.Archivo;
    }
}

TEST(CorpusEDI, EveryKeptCrashInputRunsThroughEveryTarget)
{
    const QDir carpeta(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/regresiones")));
    const QStringList archivos = carpeta.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(archivos.isEmpty());
    int ejecutadas = 0;
    for (const QString& a : archivos) {
        const QByteArray entrada = LeerArchivo(carpeta.filePath(a));
        ASSERT_FALSE(entrada.isEmpty()) << a.toStdString();
        for (const fwfuzz::TObjetivoFuzz o : kTodos) {
            EXPECT_GE(fwfuzz::EjecutarEntradaFuzz(o, entrada), 0) << a.toStdString();
            ++ejecutadas;
        }
    }
    EXPECT_EQ(ejecutadas, archivos.size() * int(std::size(kTodos)));
    fw::ui::TMessageService::Instance().Reset();
}

TEST(CorpusEDI, ThePlatformDocumentsReadTheirLinesAndEveryKeptInputRunsThroughTheirTargets)
{
    const struct {
        const char* Archivo;
        int Pedido;
        int Albaran;
    } casos[] = {{"pedido.xml", 3, -1},
                 {"albaran.xml", -1, 4},
                 {"doctype.xml", -1, -1},
                 // Inputs the fuzzing kept for the parser's refusals: an
                 // encoding it does not read, a cut-off document, bare
                 // ampersands.
                 {"pedido_utf7.xml", -1, -1},
                 {"pedido_cortado.xml", -1, -1},
                 {"albaran_ampersands.xml", -1, -1}};
    for (const auto& c : casos) {
        const QByteArray entrada =
            LeerArchivo(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/gaianet/entrada/")) + QLatin1String(c.Archivo));
        ASSERT_FALSE(entrada.isEmpty()) << c.Archivo;
        EXPECT_EQ(fwfuzz::EjecutarEntradaGaiaNet(false, entrada), c.Pedido) << c.Archivo;
        EXPECT_EQ(fwfuzz::EjecutarEntradaGaiaNet(true, entrada), c.Albaran) << c.Archivo;
    }
    const QDir carpeta(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/regresiones")));
    for (const QString& a : carpeta.entryList(QDir::Files, QDir::Name)) {
        const QByteArray entrada = LeerArchivo(carpeta.filePath(a));
        EXPECT_GE(fwfuzz::EjecutarEntradaGaiaNet(false, entrada), -1) << a.toStdString();
        EXPECT_GE(fwfuzz::EjecutarEntradaGaiaNet(true, entrada), -1) << a.toStdString();
    }
    // The kept input with a DTD and its entities is refused.
    EXPECT_EQ(fwfuzz::EjecutarEntradaGaiaNet(true, LeerArchivo(carpeta.filePath(QStringLiteral("gaianet_entidades.xml")))),
              -1);
}

} // namespace
