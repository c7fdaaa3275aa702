// The workbook writer: files unzipped and their sheets read back.
#include "platform/services/DescripcionExcel.h"
#include "platform/services/TbcExcel.h"
#include "tests/services/HerramientasPrueba.h"

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fw::services;
using fw::test::EjecutarHerramienta;

namespace tbcExcelTest {

// Checks the workbook writer by unpacking the .xlsx it produced and looking for exact XML
// fragments in its parts. Two ways of writing are covered: the Masivo calls, which go column
// widths first, then rows and cells in order, then the closing calls, and CrearDocumento(), which
// takes styles, cells and options as text descriptions. Parte() has unzip print one part to
// standard output, and Serie() computes the number a date cell must hold. The refusal tests also
// require that no workbook is left on disk.
QString Parte(const QString& Libro, const QString& Parte)
{
    return QString::fromUtf8(EjecutarHerramienta(QStringLiteral("unzip"), {QStringLiteral("-p"), Libro, Parte}).Salida);
}

// Excel's serial number of a date.
QString Serie(const QDate& Fecha)
{
    // Counting from 30 December 1899 absorbs the 29 February 1900 that Excel counts though it
    // never existed, so results agree with Excel from 1 March 1900 on. For example, 31/01/2026
    // gives 46053 and 14/12/2026 gives 46370.
    return QString::number(QDate(1899, 12, 30).daysTo(Fecha));
}

} // namespace tbcExcelTest

using namespace tbcExcelTest;

TEST(TbcExcel, MasivoEscribeCadaTipoYLaHojaSeLeeConUnzip)
{
    QTemporaryDir dir;
    const QString libro = dir.filePath("masivo.xlsx");
    TbcExcel excel;
    excel.DirectorioTemporal = dir.path();
    QString error;
    ASSERT_TRUE(excel.CrearDocumentoMasivo(libro, error)) << error.toStdString();
    // Widths come before the sheet data because the sheet's XML places the cols element ahead of
    // sheetData.
    EXPECT_TRUE(excel.IniciarDatosColumnas());
    EXPECT_TRUE(excel.AsignarAnchoColumnaMasivo(1, 30));
    EXPECT_TRUE(excel.CerrarDatosColumnas());
    EXPECT_TRUE(excel.IniciarDatosHoja());
    EXPECT_TRUE(excel.IniciarFilaMasivo(1));
    EXPECT_TRUE(excel.AsignarValorCeldaStringMasivo(1, 1, "Código"));
    EXPECT_TRUE(excel.CerrarFilaMasivo());
    EXPECT_TRUE(excel.IniciarFilaMasivo(2));
    // The ampersand and angle brackets must come out escaped, or the sheet would not be
    // well-formed XML.
    EXPECT_TRUE(excel.AsignarValorCeldaStringMasivo(2, 1, "Bomba & <b>"));
    EXPECT_TRUE(excel.AsignarValorCeldaIntegerMasivo(2, 2, "42"));
    // Values arrive as text in Spanish notation: the dot groups thousands and the comma marks
    // decimals, so "1.234,5" is stored as 1234.5.
    EXPECT_TRUE(excel.AsignarValorCeldaDecimalMasivo(2, 3, "1.234,5"));
    EXPECT_TRUE(excel.AsignarValorCeldaFechaMasivo(2, 4, "14/12/2026"));
    // Excel keeps a time as a fraction of a day: 6 hours out of 24 is 0.25.
    EXPECT_TRUE(excel.AsignarValorCeldaHoraMasivo(2, 5, "06:00:00"));
    EXPECT_TRUE(excel.CerrarFilaMasivo());
    EXPECT_TRUE(excel.IniciarFilaMasivo(3));
    EXPECT_TRUE(excel.AsignarValorCeldaFechaMasivo(3, 4, "")); // an empty date stays empty
    // Dates are read in ISO order as well as day/month/year.
    EXPECT_TRUE(excel.AsignarValorCeldaFechaMasivo(3, 1, "2026-01-31"));
    EXPECT_TRUE(excel.CerrarFilaMasivo());
    EXPECT_TRUE(excel.CerrarDatosHoja());
    ASSERT_TRUE(excel.CerrarDocumentoMasivo(error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());

    const QString hoja = Parte(libro, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(hoja.contains("<c r=\"A1\" t=\"inlineStr\"><is><t>Código</t></is></c>")) << hoja.toStdString();
    EXPECT_TRUE(hoja.contains("<t>Bomba &amp; &lt;b&gt;</t>"));
    EXPECT_TRUE(hoja.contains("<c r=\"B2\"><v>42</v></c>"));
    EXPECT_TRUE(hoja.contains("<c r=\"C2\"><v>1234.5</v></c>"));
    // The s attribute picks a cell format by index: 1 is used for dates and 2 for times. Without
    // it Excel would show the bare number.
    EXPECT_TRUE(hoja.contains(QStringLiteral("<c r=\"D2\" s=\"1\"><v>%1</v></c>").arg(Serie(QDate(2026, 12, 14)))));
    EXPECT_TRUE(hoja.contains("<c r=\"E2\" s=\"2\"><v>0.25</v></c>"));
    EXPECT_TRUE(hoja.contains(QStringLiteral("<c r=\"A3\" s=\"1\"><v>%1</v></c>").arg(Serie(QDate(2026, 1, 31)))));
    // The call for the empty date succeeded, yet it must not leave a cell behind.
    EXPECT_FALSE(hoja.contains("r=\"D3\""));
    // The stored width is the requested 30 plus 0.7109375.
    EXPECT_TRUE(hoja.contains("<col min=\"1\" max=\"1\" width=\"30.7109375\" customWidth=\"1\"/>"));
    EXPECT_TRUE(Parte(libro, "xl/styles.xml").contains("formatCode=\"dd/mm/yyyy\""));
}

TEST(TbcExcel, MasivoRefusesBackwardRowsAndBadValuesAndLeavesNoFile)
{
    QTemporaryDir dir;
    struct TCaso {
        const char* Nombre;
        // Runs a chain of calls joined with &&, so the result is false as soon as one of them
        // refuses.
        std::function<bool(TbcExcel&)> Llamadas;
    };
    // Row numbers may not go back (5, then 3), a cell must belong to the open row, and columns
    // count from 1. The values are ones their type cannot hold: two decimal commas, a fraction as
    // an integer, 31 February and hour 25.
    const QList<TCaso> casos = {
        {"fila hacia atrás", [](TbcExcel& e) { return e.IniciarFilaMasivo(5) && e.IniciarFilaMasivo(3); }},
        {"decimal",
         [](TbcExcel& e) { return e.IniciarFilaMasivo(1) && e.AsignarValorCeldaDecimalMasivo(1, 1, "1,2,3"); }},
        {"entero", [](TbcExcel& e) { return e.IniciarFilaMasivo(1) && e.AsignarValorCeldaIntegerMasivo(1, 1, "7,5"); }},
        {"fecha",
         [](TbcExcel& e) { return e.IniciarFilaMasivo(1) && e.AsignarValorCeldaFechaMasivo(1, 1, "31/02/2026"); }},
        {"hora", [](TbcExcel& e) { return e.IniciarFilaMasivo(1) && e.AsignarValorCeldaHoraMasivo(1, 1, "25:00"); }},
        {"otra fila", [](TbcExcel& e) { return e.IniciarFilaMasivo(2) && e.AsignarValorCeldaStringMasivo(1, 1, "x"); }},
        {"columna 0", [](TbcExcel& e) { return e.IniciarFilaMasivo(1) && e.AsignarValorCeldaStringMasivo(1, 0, "x"); }},
    };
    for (const TCaso& c : casos) {
        // A file name per case, so that one case's leftover could not be mistaken for another's.
        const QString libro = dir.filePath(QString::fromUtf8(c.Nombre) + ".xlsx");
        TbcExcel excel;
        QString error;
        ASSERT_TRUE(excel.CrearDocumentoMasivo(libro, error));
        EXPECT_FALSE(c.Llamadas(excel)) << c.Nombre;
        // A refused call spoils the whole document: closing must fail too, give a reason and leave
        // no file at the target path, even if the caller ignored the earlier false.
        EXPECT_FALSE(excel.CerrarDocumentoMasivo(error)) << c.Nombre;
        EXPECT_FALSE(error.isEmpty()) << c.Nombre;
        EXPECT_FALSE(QFileInfo::exists(libro)) << c.Nombre;
    }
}

TEST(TbcExcel, ValoresDeTextoLeidos)
{
    struct TCaso {
        QString Texto;
        bool Ok;
        double Valor;
    };
    // With both separators present the last one is the decimal mark, so "1.234,56" and "1,234.56"
    // both give 1234.56. A single comma is decimal ("1,25" is 1.25), while repeated commas with no
    // dot are refused.
    const QList<TCaso> casos = {{"12", true, 12},
                                {"-3.5", true, -3.5},
                                {"1,25", true, 1.25},
                                {"1.234,56", true, 1234.56},
                                {"1,234.56", true, 1234.56},
                                {"", false, 0},
                                {"abc", false, 0},
                                {"1,2,3", false, 0}};
    for (const TCaso& c : casos) {
        double v = 0;
        EXPECT_EQ(LeerDecimalExcel(c.Texto, v), c.Ok) << c.Texto.toStdString();
        // The number is compared only after a successful reading, as the test sets no rule for
        // what a refusal leaves in it.
        if (c.Ok)
            EXPECT_DOUBLE_EQ(v, c.Valor) << c.Texto.toStdString();
    }
}

TEST(TbcExcel, CrearDocumentoDesdeLaDescripcion)
{
    QTemporaryDir dir;
    const QString libro = dir.filePath("Oferta7.xlsx");
    // The description resembles JSON with unquoted keys, and its lists refer to each other by
    // position from 0. Cell format 2, for instance, takes font 2 (bold, colour FF008000) and
    // border 1 (a line on the four sides).
    const QString estilos =
        "{Fuentes: [{Nombre: \"Calibri\", Tamanio: 11}, {Nombre: \"Calibri\", Tamanio: 11, Negrita: true}, "
        "{Nombre: \"Calibri\", Tamanio: 11, Color: \"FF008000\", Negrita: true}], "
        "Rellenos: [{Patron: \"Ninguno\"}], "
        "Bordes: [{Izquierda: 0, Arriba: 0, Derecha: 0, Abajo: 0}, {Izquierda: 1, Arriba: 1, Derecha: 1, Abajo: 1}], "
        "FormatosCelda: [{IdFormatoNumerico: 0, IdFuente: 0, IdRelleno: 0, IdBorde: 0}, "
        "{IdFormatoNumerico: 0, IdFuente: 1, IdRelleno: 0, IdBorde: 0, Alineado: \"Izquierda\"}, "
        "{IdFormatoNumerico: 0, IdFuente: 2, IdRelleno: 0, IdBorde: 1, Alineado: \"Derecha\"}, "
        "{IdFormatoNumerico: 14, IdFuente: 0, IdRelleno: 0, IdBorde: 0, Alineado: \"Izquierda\"}, "
        "{IdFormatoNumerico: 0, IdFuente: 1, IdRelleno: 0, IdBorde: 1, Alineado: \"Centro\"}]}";
    const QString opciones =
        "{CeldasAgrupadas: [{Desde: \"A1\", Hasta: \"H1\"}, {Desde: \"F7\", Hasta: \"H7\"}], ColumnasAutoFit: true}";
    // Estilo is an index into FormatosCelda. In the text the writer receives, a backslash before a
    // quote escapes it, while the one in C:\dir stands alone and must survive as an ordinary
    // character.
    const QString datos =
        "{Celdas: [{Id: \"A1\",  Valor: \"Talleres \\\"Norte\\\" S.L.\",  Estilo: 0}, "
        "{Id: \"A7\",  Valor: \"Oferta\",  Estilo: 1}, {Id: \"F7\",  Valor: \"Cliente\",  Estilo: 0}, "
        "{Id: \"B8\",  Valor: \"14/12/2026\",  Estilo: 3}, "
        "{Id: \"A13\",  Valor: \"Código\",  Estilo: 4}, "
        "{Id: \"B14\",  Valor: \"Tornillo C:\\dir 1/2\\\"\",  Estilo: 1}, "
        "{Id: \"H14\",  Valor: \"1.234,50\",  Estilo: 2}, {Id: \"C15\",  Valor: \"\",  Estilo: 4}]}";
    TbcExcel excel;
    // Success is judged by an empty error, so it starts with text to prove that CrearDocumento()
    // clears it.
    QString error = "previo";
    excel.CrearDocumento(libro, estilos, datos, opciones, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const QString hoja = Parte(libro, "xl/worksheets/sheet1.xml");
    const QString textos = Parte(libro, "xl/sharedStrings.xml");
    const QString formatos = Parte(libro, "xl/styles.xml");
    EXPECT_TRUE(hoja.contains("<mergeCell ref=\"A1:H1\"/>")) << hoja.toStdString();
    EXPECT_TRUE(hoja.contains("<mergeCell ref=\"F7:H7\"/>"));
    EXPECT_TRUE(textos.contains("<t>Talleres \"Norte\" S.L.</t>")) << textos.toStdString();
    EXPECT_TRUE(textos.contains("<t>Tornillo C:\\dir 1/2\"</t>"));
    EXPECT_TRUE(textos.contains("<t>1.234,50</t>")); // the caller's text, as it made it
    // B8 uses format 3, whose IdFormatoNumerico is 14, so its text is turned into a date serial.
    // H14 uses a format with number 0 and therefore keeps "1.234,50" as text.
    EXPECT_TRUE(hoja.contains(QStringLiteral("<c r=\"B8\" s=\"3\"><v>%1</v></c>").arg(Serie(QDate(2026, 12, 14)))))
        << hoja.toStdString();
    EXPECT_TRUE(hoja.contains("<c r=\"C15\" s=\"4\"/>")); // a blank keeps its borders
    EXPECT_TRUE(hoja.contains("<cols>")); // widths by content
    EXPECT_TRUE(formatos.contains("<color rgb=\"FF008000\"/>")) << formatos.toStdString();
    // A side given as 1 in Bordes becomes a thin line.
    EXPECT_TRUE(formatos.contains("<left style=\"thin\">"));
    EXPECT_TRUE(formatos.contains("numFmtId=\"14\""));
    EXPECT_TRUE(formatos.contains("<alignment horizontal=\"center\"/>"));
}

TEST(TbcExcel, CrearDocumentoRefusesADescriptionOutOfSyntax)
{
    QTemporaryDir dir;
    struct TCaso {
        QString Estilos, Datos, Opciones;
        const char* Motivo;
    };
    // Defines a single cell format, so 0 is the only style index a cell may use in the cases built
    // on it.
    const QString estilos = "{FormatosCelda: [{IdFormatoNumerico: 0}]}";
    // Covers both syntax and references: an unclosed string, a malformed cell name, a style or
    // font index past the end of its list, and a range whose end lies before its start. Positions
    // in messages count from 1: in "{Celdas: [] x" the x has index 12 and is reported as 13.
    const QList<TCaso> casos = {
        {estilos, "{Celdas: [{Id: \"A1\", Valor: \"sin cerrar}]}", "", "texto sin cerrar"},
        {estilos, "{Celdas: [{Id: \"1A\", Valor: \"x\", Estilo: 0}]}", "", "Referencia de celda no válida: 1A"},
        {estilos, "{Celdas: [{Id: \"A1\", Valor: \"x\", Estilo: 3}]}", "", "Estilo inexistente en la celda A1"},
        {estilos, "{Celdas: []}", "{CeldasAgrupadas: [{Desde: \"C1\", Hasta: \"A1\"}]}", "Rango agrupado no válido"},
        {"{FormatosCelda: [{IdFuente: 2}], Fuentes: [{Nombre: \"Arial\"}]}", "{Celdas: []}", "", "Fuente inexistente"},
        {estilos, "{Celdas: [] x", "", "falta '}' (posición 13)"},
        {estilos, "{Celdas: []} x", "", "texto sobrante"},
    };
    for (const TCaso& c : casos) {
        const QString libro = dir.filePath("mal.xlsx");
        QString error;
        // A new writer per case keeps an earlier failure from influencing the next one.
        TbcExcel().CrearDocumento(libro, c.Estilos, c.Datos, c.Opciones, error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Motivo))) << error.toStdString();
        // The cases share one file name, which works because none of them may create it.
        EXPECT_FALSE(QFileInfo::exists(libro)) << c.Motivo;
    }
}
