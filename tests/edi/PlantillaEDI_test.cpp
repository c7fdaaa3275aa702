// The template engine of the outgoing messages on its own: the notations,
// the sections, the pieces of a line, the counters of each standard and the
// bytes of the saved text, with a field function of the test.
#include "edi/outgoing/PlantillaEDI.h"
#include "tests/fixtures/RutasFuente.h"
#include "platform/format/Regional.h"
#include "tests/fuzz/PlantillaFuzz.h"

#include <QDir>
#include <QFile>

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using FormatoEDI::TErrorFormatoEDI;

// A field function that writes "<name|format>", or the name's own value
// from a small table.
TMotorPlantillaEDI Motor(TGeneradorPlantillaEDI G, const QString& Tipo = QStringLiteral("DESADV"))
{
    return TMotorPlantillaEDI(G, Tipo, [](const QString& C, const QString& F, const QString& E, const QString& L) {
        if (C.isEmpty())
            return FormatoEDI::FormatoTexto(F, QString());
        if (C == QLatin1String("Etiqueta"))
            return E + u'/' + L;
        if (C == QLatin1String("Texto"))
            return FormatoEDI::FormatoTexto(F, QStringLiteral("abc"));
        return u'<' + C + u'|' + F + u'>';
    });
}

TEST(FormatoEDI, TextFormatsOfTextsAndIntegers)
{
    fw::RestablecerAjustesRegionales();
    struct {
        const char* Formato;
        const char* Texto;
        const char* Esperado;
    } textos[] = {
        {"%s", "Ñandú", "Ñandú"},          {"%-5s|", "ab", "ab   |"},       {"%5s", "ab", "   ab"},
        {"%.2s", "abcdef", "ab"},          {"%-4.2s.", "abcdef", "ab  ."},  {"x%%%sy", "a", "x%ay"},
        {"%0:s", "a", "a"},                {"sin conversión", "a", "sin conversión"},
    };
    for (const auto& c : textos)
        EXPECT_EQ(FormatoEDI::FormatoTexto(QString::fromUtf8(c.Formato), QString::fromUtf8(c.Texto)),
                  QString::fromUtf8(c.Esperado))
            << c.Formato;
    struct {
        const char* Formato;
        qlonglong Valor;
        const char* Esperado;
    } enteros[] = {{"%d", 42, "42"},        {"%.8d", 42, "00000042"},   {"%8.8d", 1234, "00001234"},
                   {"%5d|", -7, "   -7|"}, {"%-5d|", 7, "7    |"},    {"%.3d", -7, "-007"},
                   {"%x", 255, "FF"},       {"N%uN", 3, "N3N"}};
    for (const auto& c : enteros)
        EXPECT_EQ(FormatoEDI::FormatoEntero(QLatin1String(c.Formato), c.Valor), QLatin1String(c.Esperado)) << c.Formato;
    // Patterns that do not fit their argument.
    for (const char* f : {"%d", "%f", "%s %s", "%", "%5", "%1:s", "%*s", "%999999s"})
        EXPECT_THROW(FormatoEDI::FormatoTexto(QLatin1String(f), QStringLiteral("x")), TErrorFormatoEDI) << f;
    for (const char* f : {"%s", "%g", "%d%d", "%-"})
        EXPECT_THROW(FormatoEDI::FormatoEntero(QLatin1String(f), 1), TErrorFormatoEDI) << f;
    // The conversion's argument alone goes through the data transformation.
    EXPECT_EQ(FormatoEDI::FormatoTexto(QStringLiteral("'%s'"), QStringLiteral("D'A"), FormatoEDI::EscaparLiberacion),
              QStringLiteral("'D?'A'"));
    EXPECT_EQ(FormatoEDI::EscaparLiberacion(QStringLiteral("a?b'c+d:e")), QStringLiteral("a??b?'c?+d?:e"));
}

TEST(FormatoEDI, NumericAndDateTimePictures)
{
    fw::RestablecerAjustesRegionales();
    EXPECT_EQ(FormatoEDI::FormatoNumero(QStringLiteral("000000000"), 2500), QStringLiteral("000002500"));
    EXPECT_EQ(FormatoEDI::FormatoNumero(QStringLiteral("0.00"), 2.5), QStringLiteral("2,50"));
    EXPECT_EQ(FormatoEDI::FormatoNumero(QStringLiteral("0;(0);'cero'"), -3), QStringLiteral("(3)"));
    EXPECT_EQ(FormatoEDI::FormatoNumero(QString(), 0.5), QStringLiteral("0,5"));
    const QDateTime t(QDate(2026, 3, 5), QTime(14, 7, 9, 45));
    struct {
        const char* Picture;
        const char* Esperado;
    } casos[] = {{"yyyymmdd", "20260305"}, {"yymmdd", "260305"},         {"hhnn", "1407"},
                 {"hh:mm:ss", "14:07:09"}, {"d/m/yy", "5/3/26"},         {"YYYYMMDDHHNN", "202603051407"},
                 {"zzz", "045"},           {"'fecha' dd", "fecha 05"},  {"ddmmyyyy hh:mm", "05032026 14:07"}};
    for (const auto& c : casos)
        EXPECT_EQ(FormatoEDI::FormatoFechaHora(QLatin1String(c.Picture), t), QLatin1String(c.Esperado)) << c.Picture;
    EXPECT_EQ(FormatoEDI::FormatoFechaHora(QString(), t), QStringLiteral("05/03/2026 14:07:09"));
    EXPECT_EQ(FormatoEDI::FormatoFechaHora(QString(), QDateTime(QDate(2026, 3, 5), QTime(0, 0))),
              QStringLiteral("05/03/2026"));
    EXPECT_EQ(FormatoEDI::LeerFechaHoraEDI(QStringLiteral("05/03/2026"), QString()).date(), QDate(2026, 3, 5));
    EXPECT_THROW(FormatoEDI::LeerFechaHoraEDI(QStringLiteral("mañana"), QStringLiteral("yyyymmdd")), TErrorFormatoEDI);
}

TEST(PlantillaEDI, SectionsAreExactWholeLinesCollectedInTemplateOrder)
{
    auto m = Motor(TGeneradorPlantillaEDI::RespuestaPedido);
    m.CargarSeccionesPlantilla(QStringLiteral("perdida\r\n[CABECERA]\r\nA\r\n// comentario\r\n[LINEA]\r\nL1\r\n"
                                              "[cabecera]\r\nL2\r\n[CABECERA] \r\nL3\r\n[OTRA]\r\nL4\r\n\r\n"
                                              "[CABECERA]\r\nB\r\n[LINEAS]\r\nL5\r\n[PIE]\r\nP"));
    EXPECT_EQ(m.LineasSeccion(QStringLiteral("CABECERA")), (QStringList{"A", "B"}));
    // "[cabecera]", "[CABECERA] " and unknown headers leave their lines in
    // the section before them; the empty line is kept.
    EXPECT_EQ(m.LineasSeccion(QStringLiteral("LINEAS")), (QStringList{"L1", "L2", "L3", "L4", "", "L5"}));
    EXPECT_EQ(m.LineasSeccion(QStringLiteral("PIE")), (QStringList{"P"}));
    // The despatch advice has its own headers: [LINEA] is none of them.
    auto d = Motor(TGeneradorPlantillaEDI::Albaran);
    d.CargarSeccionesPlantilla(QStringLiteral("[SISTEMA]\nPlano\nJerarquico\n[LINEA]\nX\n[LINEAS_CONTENEDOR]\nC"));
    d.EscribirSeccion(QStringLiteral("SISTEMA"));
    // "[LINEA]" is not a header here: its line joins [SISTEMA] and is the
    // last one.
    EXPECT_EQ(d.Estado.ModoSistema, QStringLiteral("X"));
    EXPECT_TRUE(d.Salida.isEmpty());
    EXPECT_EQ(d.LineasSeccion(QStringLiteral("LINEAS_CONTENEDOR")), (QStringList{"C"}));
}

TEST(PlantillaEDI, PiecesOfALine)
{
    auto m = Motor(TGeneradorPlantillaEDI::RespuestaPedido);
    struct {
        const char* Linea;
        const char* Esperado;
    } casos[] = {
        {"LIN+{A}+{B;0|0}'", "LIN+<A|>+<B|0;0>'"},
        {"X<C>A</C>Y<c>B;f</c>", "X<A|>Y<B|f>"},
        // Everything after "}}" is lost; so is the text after a second "{".
        {"a{A}}b{B}", "a<A|>"},
        {"a{A{B}c", "a<A|>c"},
        // "{{": the first placeholder's name is empty, its text lost.
        {"x{{A}y", "xy"},
        {"{A;f1;f2}", "<A|f1>"},
        {"", ""},
        {"}}", ""},
        {"sin marcas", "sin marcas"},
        {"{Texto;%-5s}|", "abc  |"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(m.SustituirCamposLinea(QString::fromUtf8(c.Linea)), QString::fromUtf8(c.Esperado)) << c.Linea;
    // The despatch advice keeps "|" in the format.
    auto d = Motor(TGeneradorPlantillaEDI::Albaran);
    EXPECT_EQ(d.SustituirCamposLinea(QStringLiteral("{B;0|0}")), QStringLiteral("<B|0|0>"));
    EXPECT_EQ(d.SustituirCamposLinea(QStringLiteral("{Etiqueta}"), QStringLiteral("E1"), QStringLiteral("L1")),
              QStringLiteral("E1/L1"));
    // A format that does not fit names its field.
    try {
        m.SustituirCamposLinea(QStringLiteral("x{Texto;%d}"));
        FAIL();
    } catch (const TErrorFormatoEDI& e) {
        EXPECT_EQ(e.Mensaje(), QStringLiteral("Error: El formato %d del campo Texto no es válido."));
    }
}

TEST(PlantillaEDI, EdifactCountsSegmentsFromTheTemplateLine)
{
    auto d = Motor(TGeneradorPlantillaEDI::Albaran, QStringLiteral("DESADV"));
    d.CargarSeccionesPlantilla(QStringLiteral("[CABECERA]\nUNA:+.? '\nUNB+x'\nUNH+1'\nBGM+351'\n[PIE]\n"
                                              "UNT+{NumeroSegmentos;%d}+1'\nUNZ+1'"));
    d.EscribirSeccion(QStringLiteral("CABECERA"));
    d.EscribirSeccion(QStringLiteral("PIE"));
    EXPECT_EQ(d.Salida.at(4), QStringLiteral("UNT+3+1'"));
    EXPECT_EQ(d.Estado.NumeroSegmentos, 3);
}

TEST(PlantillaEDI, X12LevelsFollowTheLevelCodeWrittenInTheTemplate)
{
    auto d = Motor(TGeneradorPlantillaEDI::Albaran, QStringLiteral("X12 856"));
    const QString hl = QStringLiteral("HL*{NivelJerarquico}*{NivelJerarquicoPadre}*");
    d.CargarSeccionesPlantilla(QStringLiteral("[CABECERA]\nISA*00\nGS*SH\nST*856\n") + hl + QStringLiteral("S\n") + hl
                               + QStringLiteral("O\n") + hl + QStringLiteral("T\n") + hl + QStringLiteral("P\n") + hl
                               + QStringLiteral("I\n") + hl + QStringLiteral("P\n") + hl
                               + QStringLiteral("S~\nSE*{NumeroSegmentos}*0001\nGE*1\nIEA*1"));
    d.EscribirSeccion(QStringLiteral("CABECERA"));
    EXPECT_EQ(d.Salida.mid(3, 7), (QStringList{"HL*1*0*S", "HL*2*1*O", "HL*3*2*T", "HL*4*3*P", "HL*5*4*I",
                                               "HL*6*3*P", "HL*7*3*S~"}));
    // "S~" is a two-character code: the level grows, nothing else moves.
    EXPECT_EQ(d.Estado.NivelEnvio, 1);
    // ST, seven HL and SE count; ISA, GS, GE and IEA do not.
    EXPECT_EQ(d.Salida.at(10), QStringLiteral("SE*9*0001"));
}

TEST(PlantillaEDI, VdaTrailerCountsItselfAndEveryEarlierRecord)
{
    auto d = Motor(TGeneradorPlantillaEDI::Albaran, QStringLiteral("VDA"));
    d.CargarSeccionesPlantilla(QStringLiteral("[CABECERA]\n711a\n712a\n[LINEAS_LINEAS]\n713x\n714x\n[PIE]\n"
                                              "719{NumeroSegmentos711;0000000}{NumeroSegmentos713;0000000}"
                                              "{NumeroSegmentos714;0000000}{NumeroSegmentos719;0000000}"));
    d.EscribirSeccion(QStringLiteral("CABECERA"));
    d.EscribirSeccion(QStringLiteral("LINEAS_LINEAS"));
    d.EscribirSeccion(QStringLiteral("LINEAS_LINEAS"));
    d.EscribirSeccion(QStringLiteral("PIE"));
    EXPECT_EQ(d.Salida.last(), QStringLiteral("7190000001000000200000020000001"));
    EXPECT_EQ(d.Estado.NumeroSegmentos, 0);
}

TEST(PlantillaEDI, BytesAreWindows1252WithCrLfAndNoByteOrderMark)
{
    // A data value's character without a byte in the code page is a "?" of
    // the data, escaped as one, so it releases nothing after it.
    auto e = Motor(TGeneradorPlantillaEDI::RespuestaPedido);
    e.EscaparDatos = true;
    e.Salida = QStringList{QStringLiteral("NAD+") + e.Dato(QStringLiteral("李'") + QString::fromUcs4(U"\U0001F600"))
                           + u'\''};
    // Written in pieces so that no compiler reads a trigraph.
    EXPECT_EQ(e.Bytes(true), QByteArray("NAD+?" "??" "'?" "?'\r\n"));
    auto m = Motor(TGeneradorPlantillaEDI::RespuestaPedido);
    EXPECT_TRUE(m.Bytes(true).isEmpty());
    m.Salida = QStringList{"NAD+Ñ'", "UNT'"};
    EXPECT_EQ(m.Bytes(true), QByteArray("NAD+\xD1'\r\nUNT'\r\n"));
    QStringList diez;
    for (int i = 0; i < 10; ++i)
        diez << QStringLiteral("S%1'").arg(i);
    m.Salida = diez;
    const QByteArray una = m.Bytes(false);
    EXPECT_EQ(una, diez.join(QString()).toLatin1() + "\r\n");
    EXPECT_EQ(una.count("\r\n"), 1);
}

TEST(PlantillaEDI, TheFuzzTargetsSeedTemplatesAndKeptInputsRunThroughEveryGenerator)
{
    fw::RestablecerAjustesRegionales();
    const auto leer = [](const QString& Ruta) {
        QFile f(Ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QDir semillas(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/plantillas")));
    const QStringList plantillas = semillas.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(plantillas.size(), 2);
    // The EDIFACT seed: [CABECERA], [PIE] and the lines of its despatch
    // sections in each run; the X12/VDA seed meets no bad format.
    for (const QString& p : plantillas)
        EXPECT_GT(fwfuzz::EjecutarPlantillaFuzz(leer(semillas.filePath(p))), 10) << p.toStdString();
    const QDir kept(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/regresiones")));
    for (const QString& a : kept.entryList(QDir::Files, QDir::Name))
        EXPECT_GE(fwfuzz::EjecutarPlantillaFuzz(leer(kept.filePath(a))), 0) << a.toStdString();
    // A template whose format does not fit stops each run at that line.
    EXPECT_EQ(fwfuzz::EjecutarPlantillaFuzz("[CABECERA]\nA\n{T;%d}\nB\n[PIE]\nC"), 4);
}

} // namespace
