// The offer window's workbook, pressed as the user presses it: the file
// named through the program's save dialog, the sheet read back from the
// .xlsx with unzip (heading, line blocks with their route's operations and
// materials, totals), the names that write nothing, and the desktop's refusal
// to open it. The offer mailed to its customer as a PDF printed by the offer
// document listing: a loopback SMTP sink receives it, qpdf finds it sound,
// pdftotext reads it, and the temporary folder is left empty.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/SumideroSMTP.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "common/web/NavegadorWeb.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "platform/services/DescripcionExcel.h"
#include "sales/ExcelOferta.h"
#include "sales/TfOCLILDOF.h"
#include "sales/TfOCLIOFER.h"
#include "tools/ServiciosHerramientas.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>

namespace ofertaExcelCorreoTest {

// A cell of the sheet: its text read back from the workbook, and the style
// number the description gave it (the workbook numbers its own formats).
struct TCeldaLeida {
    QString Texto;
    // Stays -1 for a cell the description never mentions, and also for a reference missing from
    // the map, since QMap::value then returns a default TCeldaLeida. An expected style of 8
    // therefore proves that the cell was described.
    int Estilo = -1;
};

// Uses "unzip -p", which sends one member of the archive to standard output and leaves nothing on
// disk. If the workbook or the member can't be read the result is empty bytes, and the readers
// below then end with no cells.
QByteArray ParteLibro(const QString& Libro, const char* Parte)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Libro, QLatin1String(Parte)});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// The cells of the workbook's first sheet by reference ("A14").
QMap<QString, TCeldaLeida> LeerHoja(const QString& Libro)
{
    // A workbook keeps its repeated texts in one table, and a cell holds only the zero-based
    // position of its text there. The list has to be complete and in file order before the cells
    // are read.
    QStringList compartidos;
    QXmlStreamReader t(ParteLibro(Libro, "xl/sharedStrings.xml"));
    // The position in the list serves as the text's index, which holds as long as each shared
    // entry has a single t element.
    while (!t.atEnd())
        if (t.readNext() == QXmlStreamReader::StartElement && t.name() == QLatin1String("t"))
            compartidos << t.readElementText();
    QMap<QString, TCeldaLeida> r;
    QXmlStreamReader h(ParteLibro(Libro, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!h.atEnd()) {
        if (h.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (h.name() == QLatin1String("c")) {
            ref = h.attributes().value(QLatin1String("r")).toString();
            // Creates the entry even if the cell has neither text nor value, so contains() tells
            // whether the cell exists, not whether it is filled.
            r[ref];
        } else if (h.name() == QLatin1String("v")) {
            // Each v is taken as an index into the shared texts. Amounts come through here too,
            // because the sheet stores them as formatted text such as "150,00". An index outside
            // the table gives an empty text.
            r[ref].Texto = compartidos.value(h.readElementText().toInt());
        } else if (h.name() == QLatin1String("t")) {
            // A t element inside the sheet itself is an inline string, with no index to resolve.
            r[ref].Texto = h.readElementText();
        }
    }
    return r;
}

// The workbook's cells with the styles the offer's description gives them.
QMap<QString, TCeldaLeida> LeerHoja(const QString& Libro, int NumeroOferta)
{
    // Texts come from the file and styles from a description built again from the database, joined
    // by cell reference. The offer must therefore not change between the export and this call. A
    // cell found only in the description also gets an entry, with empty text, so contains() is
    // false only when both lack it.
    QMap<QString, TCeldaLeida> r = LeerHoja(Libro);
    QVariant datos;
    QString error;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_TRUE(fw::services::LeerDescripcionExcel(excelOferta::TDatosExcelOferta(NumeroOferta).Datos(), datos, error))
        << error.toStdString();
    for (const QVariant& c : datos.toMap().value(QStringLiteral("Celdas")).toList())
        r[c.toMap().value(QStringLiteral("Id")).toString()].Estilo = c.toMap().value(QStringLiteral("Estilo")).toInt();
    return r;
}

// Sets up offer 5 of customer 7 with no lines. Each test adds the lines it needs, opens the window
// with AbrirOfertas and exports with Exportar, which leaves the proposed name in propuesto and the
// messages in Mostrados.
class OfertaExcelCorreoTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before anything uses what the base prepares.
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal failure inside a helper ends only the helper. The wrapper makes it end SetUp as
        // well, so later steps don't run without a window area or a user.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        // These values come back in A1 to A5 of the sheet. The quotes in the company name are
        // there on purpose, to check that the description keeps them.
        Paragene(QStringLiteral("RazonSocial = ?, CIF = 'B48000001', Direccion = 'Polígono 3', CodigoPostal = "
                                "'48001', Poblacion = 'Bilbao', Provincia = 'Bizkaia', Telefono = '944000000', "
                                "FAX = '944000001'"),
                 {QStringLiteral("Talleres \"Norte\" S.L.")});
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        ArticuloPrecios(QStringLiteral("TUB"), 1, 1);
        // B has both a stock unit and a sales unit, so CJ in D14 shows that the sales unit is the
        // one printed. The M given to TUB reappears in D20.
        Sql("UPDATE ARTICULO SET UnidadMedida = 'UD', UnidadAlternativaVenta = 'CJ' WHERE Codigo = 'B'");
        Sql("UPDATE ARTICULO SET UnidadMedida = 'M' WHERE Codigo = 'TUB'");
        Oferta(5);
        // The empty country leaves F11 with the province alone. Both discounts are zero so that
        // the totals follow directly from the lines: 1000 + 100 = 1100, 21% of it is 231, and the
        // total is 1331.
        Sql("UPDATE OFERTA SET Nombre = ?, RazonSocial = 'Hierros SL', Direccion = 'Calle 1', CodigoPostal = "
            "'20001', Poblacion = 'Donostia', Provincia = 'Gipuzkoa', Pais = '', PersonaContacto = 'Ane', "
            "SuReferencia = 'R-9', FechaValidez = ?, DtoComercial = 0, DtoPPago = 0 WHERE NumeroOferta = 5",
            {QStringLiteral("Hierros \"El Yunque\""), F(2026, 7, 1)});
    }
    // The desktop hook, the dialog handler, the initial selection and the configuration outlive a
    // test, so each is put back here. The handlers go first because they capture the fixture or a
    // test's local variables, which the next test won't have.
    void TearDown() override
    {
        fw::web::SetAbrirEnEscritorio(nullptr);
        PuertaPantallasPrueba().OnDialogoGuardarArchivo = nullptr;
        CerrarArea({"TfOCLIOFER", "TfOCLILDOF"});
        SeleccionInicialOfertas() = TSeleccionInicialOfertas();
        ConfiguracionPrograma().Restablecer();
        VentasTest::TearDown();
    }
    // Line 1: article B, 150 at 1000 with a route of lot 100, two
    // operations and three components; line 2: article A, 1 at 100.
    void OfertaDosLineas()
    {
        LineaOferta(5, 1, 1000, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("B"), 150);
        LineaOferta(5, 2, 100, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
        // The description holds a quote and ends in a backslash, the two characters most likely to
        // cut a quoted text short. The 5% discount is shown in G14, while H14 keeps the line's
        // amount of 1.000,00.
        Sql("UPDATE LOFERTA SET Descripcion = ?, Dto1 = 5 WHERE NumeroOferta = 5 AND Linea = 1",
            {QStringLiteral("Bastidor 1/2\" C:\\")});
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, CantidadLote) VALUES ('5/1', 'B', "
            "'', 100)");
        // The external operation has no times, so its price of 12.50 reaches H17 unchanged. With
        // the 15.60 of the first operation, the subtotal in H18 is 28.10.
        Sql("INSERT INTO OPERAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, Descripcion, "
            "TipoOperacion, UnidadTiempo, TiempoPreparacionPrev, TiempoEjecucionPrev, Precio, PorcentajeMargen) "
            "VALUES ('5/1', 'B', '', 10, 'Cortar', 'Interna', 'Horas', 2, 0.5, 30, 0), "
            "('5/1', 'B', '', 20, 'Zincar', 'Externa', 'Horas', 0, 0, 12.5, 0)");
        // The three amounts, 3 + 0.25 + 4, give the 7.25 of H23. One description carries quotes
        // and another an accent, so component texts are checked as well.
        Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
            "Descripcion, Cantidad, Precio, Importe) VALUES ('5/1', 'B', '', 10, 'TUB', 'Tubo \"40\"', 2, 1.5, 3), "
            "('5/1', 'B', '', 20, 'TUB', 'Tapón', 1, 0.25, 0.25), ('5/1', 'B', '', 30, 'TUB', 'Chapa', 1, 4, 4)");
    }
    // Table1 is refreshed before the search so that it sees rows written by SQL, and Table2 after
    // it, once offer 5 is the current record. Returns null if the window doesn't open, so callers
    // must check the pointer.
    TfOCLIOFER* AbrirOfertas()
    {
        auto* form = Abrir<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER");
        if (!form)
            return nullptr;
        form->Table1->Refresh();
        EXPECT_TRUE(form->Table1->FindKey({5}));
        form->Table2->Refresh();
        return form;
    }
    // "Exportar a Excel" with the save dialog answering Nombre (empty:
    // cancelled); the questions answered by Respuestas.
    void Exportar(TfOCLIOFER* Form, const QString& Nombre, const QStringList& Respuestas = {})
    {
        // Nombre is captured by value because the handler stays installed after this method
        // returns. The title and the proposed name are noted before Archivo is overwritten, as the
        // same argument carries the proposal in and the answer out.
        PuertaPantallasPrueba().OnDialogoGuardarArchivo = [this, Nombre](QWidget*, const QString& Titulo,
                                                                         const QString&, QString& Archivo, int&) {
            propuesto = Titulo + u'|' + Archivo;
            Archivo = Nombre.isEmpty() ? QString() : carpeta.filePath(Nombre);
            return !Nombre.isEmpty();
        };
        // The answers must be ready before the click, which may ask its questions at once.
        // Clearing the messages here means that Mostrados afterwards holds only those of this
        // export.
        Responder(Respuestas);
        Limpiar();
        Form->pbExcel_Exportar->click();
        QCoreApplication::processEvents();
    }

    // The folder and everything written in it are removed when the fixture is destroyed.
    QTemporaryDir carpeta;
    QString propuesto;
};

TEST_F(OfertaExcelCorreoTest, TheOfferButtonWritesTheSheetBlockByBlock)
{
    OfertaDosLineas();
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    QStringList abiertos;
    // Returning false plays the part of a desktop that can't open the file, while the path it was
    // asked for is kept for the check.
    fw::web::SetAbrirEnEscritorio([&abiertos](const QUrl& Url) {
        abiertos << Url.toLocalFile();
        return false;
    });
    // The name is given without an extension, and the file is expected as libro.xlsx. The "SI"
    // accepts the offer to open it.
    Exportar(form, QStringLiteral("libro"), {"SI"});
    EXPECT_EQ(propuesto, "Introduzca el nombre del fichero Excel nuevo|Oferta5.xlsx");
    const QString libro = carpeta.filePath(QStringLiteral("libro.xlsx"));
    ASSERT_TRUE(QFile::exists(libro)) << Lista(Mostrados());
    // Asked to open it; the desktop refusing it is told.
    EXPECT_EQ(abiertos, QStringList{libro});
    EXPECT_TRUE(Mostrados().contains("A:¡Imposible ejecutar la aplicación!")) << Lista(Mostrados());

    const QMap<QString, TCeldaLeida> hoja = LeerHoja(libro, 5);
    // Joins text and style as "text|style" so that one comparison covers both. A missing cell
    // reads "|-1", which can't be mistaken for an empty cell with a style, such as "|8" in A25.
    const auto celda = [&hoja](const char* Ref) {
        const TCeldaLeida c = hoja.value(QLatin1String(Ref));
        return c.Texto + u'|' + QString::number(c.Estilo);
    };
    const struct {
        const char* Ref;
        const char* Esperado;
    } casos[] = {
        // Heading: a double quote in any text survives the description.
        {"A1", "Talleres \"Norte\" S.L.|20"},
        {"A4", "48001 Bilbao (Bizkaia)|20"},
        {"A5", "Tfno. 944000000 Fax. 944000001|20"},
        {"A9", "Fecha Validez|1"},
        {"B7", "5|2"},
        {"B8", "01/06/2026|2"},
        {"B9", "01/07/2026|2"},
        {"B10", "Ane|2"},
        {"F7", "Hierros \"El Yunque\"|2"},
        {"F10", "20001 - Donostia|2"},
        {"F11", "Gipuzkoa|2"}, // no country
        {"A13", "Código|4"},
        {"H13", "Total|4"},
        // Line 1 on row 14 (its sales unit, a backslash kept).
        {"A14", "B|13"},
        {"B14", "Bastidor 1/2\" C:\\|13"},
        {"C14", "150,00|11"},
        {"D14", "CJ|13"},
        {"F14", "21|11"},
        {"G14", "5|11"},
        {"H14", "1.000,00|12"},
        // Operations: title 15, rows 16 and 17, total 18. Two lots of 100
        // for 150: 0.5 + 2 × 2 / 150.
        {"B15", "OPERACIONES|9"},
        {"B16", "Cortar|7"},
        {"C16", "0,53|12"},
        {"E16", "30,00|12"},
        {"H16", "15,60|7"},
        {"H17", "12,50|7"},
        {"B18", "Operaciones:|10"},
        {"H18", "28,10|9"},
        // Materials: title 19, rows 20 to 22, total 23.
        {"B19", "MATERIALES|21"},
        {"A20", "TUB|7"},
        {"B20", "Tubo \"40\"|7"},
        {"D20", "M|7"},
        {"H22", "4,00|7"},
        {"B23", "Materiales:|22"},
        {"H23", "7,25|21"},
        // Line 2 on row 24 (stock unit), closing row 25, totals 27 to 29.
        {"A24", "A|13"},
        {"H24", "100,00|12"},
        {"A25", "|8"},
        {"H25", "|8"},
        {"E27", "Rgo. Financiación|4"},
        {"G27", "Base Imponible|15"},
        {"H27", "1.100,00|16"},
        {"G28", "Impuestos|15"},
        {"H28", "231,00|16"},
        {"G29", "TOTAL|17"},
        {"H29", "1.331,00|18"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(celda(c.Ref), QString::fromUtf8(c.Esperado)) << c.Ref;
    // The totals end on row 29, so an entry for A30 would mean that something was written below
    // them.
    EXPECT_FALSE(hoja.contains("A30"));
    EXPECT_TRUE(QString::fromUtf8(ParteLibro(libro, "xl/worksheets/sheet1.xml")).contains("<mergeCell ref=\"F11:H11\"/>"));
}

TEST_F(OfertaExcelCorreoTest, ANameThatIsOnlyAnExtensionOrACancelWritesNothing)
{
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    fw::web::SetAbrirEnEscritorio([](const QUrl&) { return true; });
    // The order matters: all cases share one folder, and those that write nothing check that it
    // holds no workbook at all. A new case of that kind must go before the first one that writes.
    const struct {
        const char* Nombre;
        QStringList Respuestas;
        const char* Escrito; // the file expected afterwards, "" none
    } casos[] = {
        {"", {}, ""},
        {".xlsx", {}, ""},
        {"sin_lineas", {"NO"}, "sin_lineas.xlsx"},
        {"Oferta5.XLSX", {"NO"}, "Oferta5.XLSX"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nombre);
        Exportar(form, QString::fromUtf8(c.Nombre), c.Respuestas);
        const QStringList escritos = QDir(carpeta.path()).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.XLSX")});
        if (*c.Escrito == 0) {
            EXPECT_TRUE(escritos.isEmpty()) << Lista(escritos);
            EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        } else {
            // "Oferta5.XLSX" must keep its name, which shows that an extension in capitals is
            // recognised and no second one is added.
            EXPECT_TRUE(escritos.contains(QString::fromUtf8(c.Escrito))) << Lista(escritos);
            EXPECT_EQ(Mostrados(), QStringList{"C:¿Desea editar el documento en Excel en este momento?"})
                << Lista(Mostrados());
        }
    }
    // An offer without lines: row 14 empty, closing row 15, totals 17 to 19.
    const QMap<QString, TCeldaLeida> hoja = LeerHoja(carpeta.filePath(QStringLiteral("sin_lineas.xlsx")), 5);
    // False only if neither the file nor the description has the cell, since the reader merges
    // both.
    EXPECT_FALSE(hoja.contains("A14"));
    EXPECT_EQ(hoja.value("A15").Estilo, 8);
    EXPECT_EQ(hoja.value("A17").Texto, "Dto. Comercial");
    EXPECT_EQ(hoja.value("G17").Texto, "Base Imponible");
    EXPECT_EQ(hoja.value("G19").Texto, "TOTAL");
    EXPECT_EQ(hoja.value("H19").Texto, "0,00");

    // An existing file is replaced only on "SI".
    const QString libro = carpeta.filePath(QStringLiteral("sin_lineas.xlsx"));
    QFile f(libro);
    // Replaces the workbook with six bytes that aren't a workbook, so the size alone tells whether
    // a later export touched the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("previo");
    f.close();
    // Refusing to replace ends the export there: the message list holds that question and not the
    // one about editing.
    Exportar(form, QStringLiteral("sin_lineas.xlsx"), {"NO"});
    EXPECT_EQ(QFileInfo(libro).size(), 6);
    EXPECT_EQ(Mostrados(), QStringList{"C:El archivo ya existe. ¿Desea remplazarlo?"}) << Lista(Mostrados());
    // Two answers for two questions in order: "SI" to replace the file, then "NO" to opening it.
    Exportar(form, QStringLiteral("sin_lineas.xlsx"), {"SI", "NO"});
    EXPECT_GT(QFileInfo(libro).size(), 6);
}

// The time is the execution time plus the set-up times the number of lots, divided by the
// quantity, with lots rounded up. For 200 at 100 that is 0.5 + 2 × 2 / 200 = 0.52; for 50 the
// single lot gives 0.5 + 2 / 50 = 0.54. A quantity of zero must not reach the division.
TEST(ExcelOferta, AnOperationsTimePerUnitSpreadsItsSetUpOverWholeLots)
{
    const struct {
        double Cantidad, Lote, Preparacion, Ejecucion, Esperado;
    } casos[] = {
        {150, 100, 2, 0.5, 0.5 + 2.0 * 2 / 150}, // 1.5 lots are 2
        {50, 100, 2, 0.5, 0.54},                 // part of a lot is one
        {200, 100, 2, 0.5, 0.52},                // exactly two lots
        {0.3, 0.1, 1, 0, 1 * 3 / 0.3},           // 3 lots, whatever the division's last digit
        {150, 0, 2, 0.5, 0.5 + 2.0 / 150},       // no lot: one
        {0, 100, 2, 0.5, 2.5},                   // no quantity: the whole set-up
    };
    for (const auto& c : casos)
        EXPECT_NEAR(excelOferta::TiempoUnitarioOperacion(c.Cantidad, c.Lote, c.Preparacion, c.Ejecucion), c.Esperado,
                    1e-9)
            << c.Cantidad << " at " << c.Lote;
}

TEST(ExcelOferta, EveryTextValueComesBackFromTheDescriptionAsItWas)
{
    // Covers a quote at the end, a backslash at the end, a backslash right before a quote, doubled
    // backslashes and a null string, which has to come back as an empty one.
    for (const QString& valor : {QStringLiteral("Tornillo 1/2\""), QStringLiteral("C:\\"), QStringLiteral("a\\\"b"),
                                 QStringLiteral("\\\\servidor\\carpeta"), QString()}) {
        QVariant leido;
        QString error;
        // The value goes in with nothing around it, so any delimiters it needs must come from
        // TextoDescripcionExcel. ASSERT stops the loop here because leido means nothing after a
        // failed read.
        ASSERT_TRUE(fw::services::LeerDescripcionExcel(
            QStringLiteral("{Valor: ") + fw::services::TextoDescripcionExcel(valor) + u'}', leido, error))
            << error.toStdString();
        EXPECT_EQ(leido.toMap().value("Valor").toString(), valor);
    }
}

// Adds to the offer fixture what mailing needs: two templates, the customer's address, one line of
// 40 and a separate temporary folder whose contents can be checked after each send.
class OfertaCorreoTest : public OfertaExcelCorreoTest {
protected:
    void SetUp() override
    {
        OfertaExcelCorreoTest::SetUp();
        if (IsSkipped())
            return;
        // An environment variable belongs to the whole process, so TearDown removes it again.
        qputenv("FORNWIX_CLAVE_SECRETOS", "clave de las pruebas de ventas");
        // A subfolder of its own, so that Temporales sees only what the program leaves behind and
        // not the files that the tests write in carpeta.
        temporal = carpeta.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        ConfiguracionPrograma().SetDirectorioTemporalBase(temporal);
        // With the table emptied first, OF1 and OF2 are the only templates, which is what the
        // count of two formats in the listing relies on.
        Sql("DELETE FROM IMPRESO");
        Plantilla(QStringLiteral("OF1"), QStringLiteral("Oferta Cliente"), QStringLiteral("PLANTILLA A"));
        Plantilla(QStringLiteral("OF2"), QStringLiteral("Oferta E-Mail"), QStringLiteral("PLANTILLA B"));
        Sql("UPDATE CLIENTE SET DirecCorreoElectronico = 'compras@cliente.test' WHERE Codigo = 7");
        LineaOferta(5, 1, 40, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 4);
        Sql("UPDATE LOFERTA SET Descripcion = 'Arandela' WHERE NumeroOferta = 5");
    }
    void TearDown() override
    {
        qunsetenv("FORNWIX_CLAVE_SECRETOS");
        OfertaExcelCorreoTest::TearDown();
    }
    // The layout prints a title, the offer's number and total, then number, description and amount
    // for each line. The title is the one thing that differs between templates, so the first line
    // of the PDF's text tells which was used.
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Titulo)
    {
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, 'Grafico', 'A4', '', "
            "'Ninguno', '', ?)",
            {Codigo, Codigo, Tipo,
             QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
                            "Text=10;5;0;%1\r\nCamp=10;10;0;NumeroOferta\r\nCamp=60;10;0;TotalOferta\r\n[LINEAS]\r\n"
                            "Camp=10;0;0;Linea\r\nCamp=30;0;80;Descripcion\r\nCamp=150;0;0;Importe\r\n")
                 .arg(Titulo)});
    }
    // Points the program's mail settings at a sink on this machine. It can be called again within
    // a test, and the new settings replace the earlier ones.
    void Smtp(int Puerto)
    {
        Paragene(QStringLiteral("CfgCorreoElectronico = ?"),
                 {QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=") + QString::number(Puerto)
                  + QStringLiteral("\r\nNivelSeguridad=Ninguno\r\nCuentaFromSMTP=ventas@empresa.test")});
    }
    // Asks the configuration for the folder in use and lists files and subfolders alike, so an
    // empty list also means that no working subfolder was left.
    static QStringList Temporales()
    {
        return QDir(ConfiguracionPrograma().DirectorioTemporal()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // The text of a PDF the sink received, after qpdf found it sound.
    QStringList TextoAdjunto(const QJsonObject& Adjunto)
    {
        // Written in carpeta and not in the temporary folder, where it would count as a leftover.
        // A second call overwrites it.
        const QString pdf = carpeta.filePath(QStringLiteral("recibido.pdf"));
        QFile f(pdf);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QByteArray::fromBase64(Adjunto.value("datos").toString().toLatin1()));
        f.close();
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        // qpdf ends with 0 only when it finds neither errors nor warnings, so a PDF it would have
        // to repair fails too.
        q.waitForFinished(60000);
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        // Runs of spaces are reduced to one and blank lines dropped, so expectations don't depend
        // on the column spacing that -layout produces.
        return r;
    }

    QString temporal;
};

// Sends the same offer twice, with different templates and servers, and then opens the listing to
// see that neither send left its choices behind.
TEST_F(OfertaCorreoTest, TheOfferGoesToItsCustomerAsAPdfOfTheListing)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    // The options choose the listing's template among those of their type.
    EXPECT_TRUE(mdo->EnviarOfertaPorEMail(5, QStringLiteral("CodigoImpreso=OF2,TipoDocumento=Oferta E-Mail")))
        << Lista(Mostrados());
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "compras@cliente.test");
    const QJsonArray adjuntos = mensajes.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    // The document's words ("Documento=Oferta") name the file.
    EXPECT_EQ(adjuntos.first().toObject().value("nombre").toString(), "Oferta_5.pdf");
    // "PLANTILLA B" proves that the options picked OF2. The total is the line's 40 plus 21% VAT,
    // 48.4.
    EXPECT_EQ(TextoAdjunto(adjuntos.first().toObject()),
              (QStringList{"PLANTILLA B", "5 48,4", "1 Arandela 40"}));
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // "Masivo" sends through the bulk settings, here another server; the
    // template and type given choose the customer's copy.
    fwtest::TSumideroSMTP masivo(QStringLiteral("plain"));
    ASSERT_GT(masivo.Puerto(), 0);
    // Both servers are configured at once, each with its own port. A bulk message sent through the
    // normal settings would land in the first sink, whose count is checked to be still 1.
    Paragene(QStringLiteral("CfgCorreoElectronico = ?"),
             {QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=127.0.0.1\r\nPuertoSSL=%1\r\nNivelSeguridad=Ninguno\r\n"
                             "ClienteSMTP(Masivo)=Indy\r\nServidorSMTP(Masivo)=127.0.0.1\r\nPuertoSSL(Masivo)=%2\r\n"
                             "NivelSeguridad(Masivo)=Ninguno\r\nCuentaFromSMTP(Masivo)=campanas@empresa.test")
                  .arg(sumidero.Puerto())
                  .arg(masivo.Puerto())});
    EXPECT_TRUE(mdo->EnviarOfertaPorEMail(5, QStringLiteral("Masivo,CodigoImpreso=OF1,TipoDocumento=Oferta Cliente")))
        << Lista(Mostrados());
    EXPECT_EQ(sumidero.Mensajes().size(), 1);
    const QList<QJsonObject> masivos = masivo.Mensajes();
    ASSERT_EQ(masivos.size(), 1) << Lista(Mostrados());
    const QJsonArray adjuntosMasivo = masivos.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntosMasivo.size(), 1);
    EXPECT_EQ(TextoAdjunto(adjuntosMasivo.first().toObject()).value(0), "PLANTILLA A");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // The listing's next opening shows its own defaults and both types.
    auto* listado = Abrir<TfOCLILDOF>("TfOCLILDOF", "fOCLILDOF");
    ASSERT_TRUE(listado);
    // The mailing was for offer 5, so a 0 here shows that its selection didn't stay for the
    // window's next opening.
    EXPECT_EQ(listado->DesdeOferta->text(), "0");
    EXPECT_EQ(listado->EditFormatoImpreso->count(), 2);
    EXPECT_EQ(listado->PlantillaElegida(), "OF1");
}

// Covers the same send started from the window, where the offer comes from the record that
// AbrirOfertas made current and not from an argument.
TEST_F(OfertaCorreoTest, TheOfferWindowsMailButtonSendsTheOfferShown)
{
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    Limpiar();
    form->pbMailing_EnviarEMail->click();
    QCoreApplication::processEvents();
    const QList<QJsonObject> mensajes = sumidero.Mensajes();
    ASSERT_EQ(mensajes.size(), 1) << Lista(Mostrados());
    EXPECT_EQ(mensajes.first().value("to").toString(), "compras@cliente.test");
    const QJsonArray adjuntos = mensajes.first().value("adjuntos").toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(adjuntos.first().toObject().value("nombre").toString(), "Oferta_5.pdf");
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

TEST_F(OfertaCorreoTest, ARefusedSendOrAMissingRightAnswersFalseAndLeavesNothing)
{
    int puerto = 0;
    {
        // The sink lives only for this block, to obtain a port that was usable a moment ago and
        // has no server behind it when the mail is sent.
        fwtest::TSumideroSMTP cerrado(QStringLiteral("plain"));
        puerto = cerrado.Puerto();
    }
    ASSERT_GT(puerto, 0);
    Smtp(puerto);
    // Nobody listens any more: the mail service's failure is the answer.
    Limpiar();
    EXPECT_FALSE(mdo->EnviarOfertaPorEMail(5, QString()));
    EXPECT_FALSE(Mostrados().isEmpty());
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());

    // No right to the listing: no PDF, no mail, no word.
    fwtest::TSumideroSMTP sumidero(QStringLiteral("plain"));
    ASSERT_GT(sumidero.Puerto(), 0);
    Smtp(sumidero.Puerto());
    // The listing's title names the right that this user lacks. The server is running now, so a
    // message arriving would show that the right had been ignored.
    Usuario(QStringLiteral("SINDERECHO"), TfOCLILDOF::Titulo());
    Limpiar();
    EXPECT_FALSE(mdo->EnviarOfertaPorEMail(5, QStringLiteral("Masivo")));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_TRUE(sumidero.Mensajes().isEmpty());
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
    // A refused send must not leave offer 5 selected for whoever opens the listing next.
    EXPECT_EQ(SeleccionInicialOfertas().DesdeOferta, 0);

    // No template of the offer types: the listing writes no PDF, nothing
    // goes.
    Usuario(QStringLiteral("OTRO"));
    // The user is changed first so that the missing right can't be the cause, and the server is
    // still up, which leaves the lack of a template as the only reason for the false answer.
    Sql("DELETE FROM IMPRESO");
    Limpiar();
    EXPECT_FALSE(mdo->EnviarOfertaPorEMail(5, QString()));
    EXPECT_TRUE(sumidero.Mensajes().isEmpty());
    EXPECT_TRUE(Temporales().isEmpty()) << Lista(Temporales());
}

} // namespace ofertaExcelCorreoTest
