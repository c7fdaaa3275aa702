// The customer offer printout opened as the user opens it, printed to a PDF
// file that qpdf finds sound and pdftotext reads back: the customer's
// instructions choosing template and prices, the address block, the line
// texts, the operations and components of a line's route, the checks
// before a run, the preset of one offer and the templates of a type.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "sales/TfOCLILDOF.h"
#include "tools/ServiciosHerramientas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace tfOCLILDOFTest {

// Header: the template's title, the offer, its name, the address block,
// the total and the copies; lines: running number, offer line, article,
// text, quantity and amount.
const QString kPlantilla =
    QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=50\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;%1\r\n"
                   "Camp=10;10;0;NumeroOferta\r\nCamp=40;10;0;NombreAgente\r\nCamp=120;10;0;TotalOferta\r\n"
                   "Camp=10;15;0;NombreReexpedidor\r\nCamp=60;15;0;CodigoImpreso\r\nCamp=10;20;120;Membrete;5\r\n"
                   "[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=20;0;0;LineaOferta\r\nCamp=30;0;0;CodigoArticulo\r\n"
                   "Camp=60;0;80;Descripcion;3\r\nCamp=150;0;0;Cantidad\r\nCamp=170;0;0;Importe\r\n");

// Two offers in a database and a folder of their own are the common ground: offer 1 of customer 7
// with two lines, offer 2 of customer 8 with one. A test opens the window with AbrirListado,
// changes its filters or boxes, and compares the text rows that Listar reads back from the PDF.
// Since the template prints its title first, those rows also tell which template was used.
class TfOCLILDOFTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip in the base set-up only leaves that function, so it has to be asked for here;
        // otherwise the statements below would run for a test already given up.
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal failure inside a helper returns from the helper alone; the macro ends this
        // set-up as well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        // The tests count the entries of the template box, so the table must hold nothing but the
        // two templates added next.
        Sql("DELETE FROM IMPRESO");
        Plantilla(QStringLiteral("OF1"), QStringLiteral("Oferta Cliente"), QStringLiteral("PLANTILLA A"));
        Plantilla(QStringLiteral("OF2"), QStringLiteral("Oferta E-Mail"), QStringLiteral("PLANTILLA B"));
        Cliente(7, QStringLiteral("Normal"));
        Cliente(8, QStringLiteral("Normal"));
        // Customer 7 only refuses prices and names no template; customer 8 names one template for
        // the printed offer and another for mail, and says nothing about prices.
        Sql("UPDATE CLIENTE SET Instrucciones = ? WHERE Codigo = 7", {QStringLiteral("OfertasValoradas=NO")});
        Sql("UPDATE CLIENTE SET Instrucciones = ? WHERE Codigo = 8",
            {QStringLiteral("ImpresoOfertaCliente=OF1\r\nImpresoOfertaClienteEMail=OF2")});
        Sql("INSERT INTO AGENTE (Codigo, Nombre) VALUES (3, 'Agente Sur')");
        Oferta(1, 7);
        Oferta(2, 8);
        // There is no WHERE, so both offers change: offer 1 becomes "Cliente 7" and offer 2
        // "Cliente 8". Forwarder 44 is there to print no name.
        Sql("UPDATE OFERTA SET Nombre = 'Cliente ' || CAST(CodigoCliente AS VARCHAR(10)), CodigoAgente = 3, "
            "CodigoReexpedidor = 44");
        // Amounts 10 and 20 make 30 net, and with 21 % the 36,3 that the first test expects for
        // offer 1 when it is valued. The single line of offer 2 gives 50 and so 60,5.
        for (int l = 1; l <= 2; ++l)
            LineaTexto(1, l, QStringLiteral("Tornillo %1").arg(l), 10 * l);
        LineaTexto(2, 1, QStringLiteral("Tuerca"), 50);
    }
    void TearDown() override
    {
        // The window goes first, while its database is still there. The direct print flag, the
        // preset and the configuration outlive the test object, so they are put back by hand; a
        // preset left by a test that failed before opening the window would otherwise reach the
        // next one.
        CerrarArea({"TfOCLILDOF"});
        ImpresionDirecta() = false;
        SeleccionInicialOfertas() = TSeleccionInicialOfertas();
        ConfiguracionPrograma().Restablecer();
        VentasTest::TearDown();
    }
    void Plantilla(const QString& Codigo, const QString& Tipo, const QString& Titulo)
    {
        // The code also serves as description. The title replaces %1 in the layout, and the whole
        // text travels as a bound value, so its CR LF need no quoting.
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, ImpresoraPorDefecto, "
            "ControlImpresion, TablaControlImpresion, Instrucciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Codigo, Codigo, Tipo, "Grafico", "A4", "", "Ninguno", "", kPlantilla.arg(Titulo)});
    }
    void LineaTexto(int Oferta, int Linea, const QString& Descripcion, double Importe,
                    const QString& Articulo = QStringLiteral("A"), double Cantidad = 1)
    {
        // The amount comes before the article and the quantity in this call. It has no place for a
        // text, hence the UPDATE that follows.
        LineaOferta(Oferta, Linea, Importe, 21, 0, QStringLiteral("Ofertada"), Articulo, Cantidad);
        Sql("UPDATE LOFERTA SET Descripcion = ? WHERE NumeroOferta = ? AND Linea = ?", {Descripcion, Oferta, Linea});
    }
    TfOCLILDOF* AbrirListado()
    {
        // Returns null when the window could not be opened, so callers assert the result. Both
        // ends of the date range are overwritten, which is why the preset test opens the window
        // without this helper.
        auto* form = Abrir<TfOCLILDOF>("TfOCLILDOF", "fOCLILDOF");
        if (form) {
            form->DesdeFecha->setText("01/01/2026");
            form->HastaFecha->setText("31/12/2026");
        }
        return form;
    }
    QString Pdf() const { return carpeta.filePath(QStringLiteral("oferta.pdf")); }
    // "&Listar" into the PDF file, without preview: the printed lines,
    // blanks simplified, after qpdf found the file sound.
    QStringList Listar(TfOCLILDOF* Form)
    {
        // Several runs of one test write to the same path. Without the removal, a refused run
        // would find the previous PDF and return its rows; with it, an empty list means that
        // nothing was printed.
        QFile::remove(Pdf());
        Form->ImpresoraIncondicional = QStringLiteral("PDF:") + Pdf();
        Form->VisualizacionPrevia->setChecked(false);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        if (!QFile::exists(Pdf()))
            return {};
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), Pdf()});
        q.waitForFinished(60000);
        // The function returns a value, so a fatal ASSERT would not compile here; a refused file
        // is reported and its text is read all the same.
        EXPECT_EQ(q.exitCode(), 0) << "qpdf --check refused the PDF";
        QProcess p;
        // "-layout" keeps the fields of one printed row on one text row, and the last "-" sends
        // the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(), QStringLiteral("-")});
        p.waitForFinished(60000);
        QStringList r;
        // Column gaps shrink to one blank, so expected rows can be written as "1 1 A Tornillo 1 1
        // 0". The form feed between pages counts as white space and goes too; otherwise the title
        // of a second page would not compare equal.
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }

    // Google Test builds a new fixture object for each test, so the folder is new each time and is
    // deleted with its contents when the object goes.
    QTemporaryDir carpeta;
};

// Both offers are printed in one run, so the choice of template and prices has to be made per
// offer and not once for the window. The later runs change only the two price boxes.
TEST_F(TfOCLILDOFTest, TheCustomersInstructionsChooseTemplateAndPricesOfEachOffer)
{
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Documento de Oferta");
    // Both offer types are offered, by code.
    EXPECT_EQ(form->EditFormatoImpreso->count(), 2);
    EXPECT_EQ(form->PlantillaElegida(), "OF1");
    EXPECT_EQ(form->DesdeOferta->text(), "0");
    EXPECT_EQ(form->HastaOferta->text(), "999999999");
    EXPECT_EQ(form->HastaAgente->text(), "9999");
    EXPECT_TRUE(form->ListarOfertasValoradas->isChecked());
    EXPECT_TRUE(form->ListarOfertasValoradasDependiendoCliente->isChecked());
    // The second row holds offer number, agent and total. "OF2" stands alone in its row because
    // the forwarder's field beside it is empty; offer 1 shows no such row, since its customer
    // names no template.
    const QStringList lineas = Listar(form);
    // Offer 1 (customer 7, "OfertasValoradas=NO") in the window's template
    // and without amounts; offer 2 (a PDF) in its customer's mail template,
    // valued. A forwarder that is no carrier has no name; the address block
    // has no empty lines. (The engine prints an empty amount as 0.)
    EXPECT_EQ(lineas,
              (QStringList{"PLANTILLA A", "1 Agente Sur 0", "Cliente 7", "1 1 A Tornillo 1 1 0", "2 2 A Tornillo 2 1 0",
                           "PLANTILLA B", "2 Agente Sur 60,5", "OF2", "Cliente 8", "1 1 A Tuerca 1 50"}))
        << Lista(lineas);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());

    // Unvalued for everybody; with the customers' word ignored, valued for
    // everybody.
    form->ListarOfertasValoradas->setChecked(false);
    // The box for the customers' word is still checked, but customer 8 gives no instruction on
    // prices, so the window's own choice decides and the 60,5 disappears.
    EXPECT_FALSE(Listar(form).contains("2 Agente Sur 60,5"));
    form->ListarOfertasValoradas->setChecked(true);
    form->ListarOfertasValoradasDependiendoCliente->setChecked(false);
    // Customer 7's "NO" no longer counts: (10 + 20) x 1,21 = 36,3.
    EXPECT_TRUE(Listar(form).contains("1 Agente Sur 36,3")) << Lista(Listar(form));
}

TEST_F(TfOCLILDOFTest, ALineTextFollowsTheParametersAndTheAddressBlockBreaksOnTheSeparator)
{
    // The address carries the "#" that the next statement makes the line break character. The
    // empty company name checks that a missing part leaves no blank row.
    Sql("UPDATE OFERTA SET RazonSocial = '', Direccion = 'Calle Mayor 1#Bajo', CodigoPostal = '48001', "
        "Poblacion = 'Bilbao' WHERE NumeroOferta = 2");
    Paragene(QStringLiteral("CaracterSeparadorCRLF = '#'"));
    Sql("UPDATE LOFERTA SET DescripcionAmpliada = 'Acero inoxidable' WHERE NumeroOferta = 1 AND Linea = 1");
    const struct {
        const char* Composicion;
        QStringList Lineas;
    } casos[] = {
        // Only the extended text: a line without one prints its short text.
        {"DescripcionAmpliada", {"1 1 A Acero inoxidable 1 0", "2 2 A Tornillo 2 1 0"}},
        {"Descripcion+DescripcionAmpliada", {"1 1 A Tornillo 1 1 0", "Acero inoxidable", "2 2 A Tornillo 2 1 0"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Composicion);
        // The parameter is set before the window opens, and the window is closed at the end of
        // each pass, so no case inherits a window opened under another setting.
        Paraocli(QStringLiteral("CfgDescripcionOferta = ?"), {QString::fromLatin1(caso.Composicion)});
        auto* form = AbrirListado();
        ASSERT_TRUE(form);
        form->HastaOferta->setText("1");
        const QStringList lineas = Listar(form);
        // The first three rows are the title, the offer with its agent and total, and "Cliente 7";
        // the line rows start after them.
        EXPECT_EQ(lineas.mid(3), caso.Lineas) << Lista(lineas);
        form->pbSalirClick();
        Procesar();
    }
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    // The upper limit keeps its default of 999999999, so offer 2 alone is listed. Its rows before
    // the address are the title, the offer row and "OF2".
    form->DesdeOferta->setText("2");
    const QStringList lineas = Listar(form);
    // Name, then the address on two lines, then the town: one break where
    // the company name is missing.
    EXPECT_EQ(lineas.mid(3, 4), (QStringList{"Cliente 8", "Calle Mayor 1", "Bajo", "48001 Bilbao"})) << Lista(lineas);
}

TEST_F(TfOCLILDOFTest, ALinesRouteAddsItsOperationsAndComponentsUnderIt)
{
    // The fixture's lines give way to three new ones, the middle one with article B and quantity
    // 10, so that a breakdown must be fitted between two plain lines.
    Sql("DELETE FROM LOFERTA");
    LineaTexto(1, 1, QStringLiteral("Soporte"), 10);
    LineaTexto(1, 2, QStringLiteral("Bastidor"), 20, QStringLiteral("B"), 10);
    LineaTexto(1, 3, QStringLiteral("Tapa"), 30);
    ArticuloPrecios(QStringLiteral("B"), 1, 1);
    ArticuloPrecios(QStringLiteral("TUB"), 1, 1);
    Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta) VALUES ('1/2', 'B', '')");
    Sql("INSERT INTO OPERAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, Descripcion, "
        "TipoOperacion) VALUES ('1/2', 'B', '', 10, 'Cortar', 'Interna'), ('1/2', 'B', '', 20, 'Soldar', 'Interna')");
    Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
        "Descripcion, Cantidad) VALUES ('1/2', 'B', '', 10, 'TUB', 'Tubo', 3)");
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    form->HastaOferta->setText("1");
    form->DetallarOperacionesEnOferta->setChecked(true);
    QStringList lineas = Listar(form);
    // Rows 1 and 2 the lines, 3 empty, 4 the title, 5 and 6 the
    // operations, 7 the third line.
    EXPECT_EQ(lineas.mid(3),
              (QStringList{"1 1 A Soporte 1 0", "2 2 B Bastidor 10 0", "3 0 0", "4 0 Desglose de Operaciones: 0",
                           "5 0 Op:10 Cortar 0", "6 0 Op:20 Soldar 0", "7 3 A Tapa 1 0"}))
        << Lista(lineas);
    // Components: their quantity per unit times the line's.
    form->DetallarOperacionesEnOferta->setChecked(false);
    // One box at a time, so each breakdown is seen alone. TUB takes 3 per unit and the line has 10
    // units, hence the 30 in row 5.
    form->DetallarComponentesEnOferta->setChecked(true);
    lineas = Listar(form);
    EXPECT_TRUE(lineas.contains("4 0 Desglose de Componentes: 0")) << Lista(lineas);
    EXPECT_TRUE(lineas.contains("5 0 Tubo 30 0")) << Lista(lineas);
    EXPECT_TRUE(lineas.contains("7 3 A Tapa 1 0")) << Lista(lineas);
}

TEST_F(TfOCLILDOFTest, WrongRangesOrNoTemplateListNothing)
{
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    // Text that is no number must stop the run with one message naming the field; Listar then
    // finds no file and returns an empty list.
    form->DesdeAgente->setText("x");
    EXPECT_TRUE(Listar(form).isEmpty());
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().contains("Desde Agente")) << Lista(Mostrados());
    // The messages add up over the test, so they are cleared before the second count.
    Limpiar();
    form->DesdeAgente->setText("0");
    // Index -1 leaves no template chosen, and 31 February is no date. Both faults are set together
    // to show that the missing template does not keep the ranges from being checked.
    form->EditFormatoImpreso->setCurrentIndex(-1);
    form->HastaFecha->setText("31/02/2026");
    EXPECT_TRUE(Listar(form).isEmpty());
    // The template's warning, then the first wrong range's.
    ASSERT_EQ(Mostrados().size(), 2) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().first().endsWith("¡Debe definir el Formato del Impreso")) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().last().contains("Hasta Fecha Oferta")) << Lista(Mostrados());
}

TEST_F(TfOCLILDOFTest, APresetOfferTemplateAndTypeAreTakenOnce)
{
    // A reference to the shared preset and not a copy, so the test can see later that the window
    // has emptied it.
    TSeleccionInicialOfertas& p = SeleccionInicialOfertas();
    // Equal limits narrow each range to a single value: offer 2, one day, customer 8 and agent 3.
    p.DesdeOferta = p.HastaOferta = 2;
    p.DesdeFecha = p.HastaFecha = QDate(2026, 6, 1);
    p.DesdeCliente = p.HastaCliente = 8;
    p.DesdeAgente = p.HastaAgente = 3;
    p.TipoDocumento = QStringLiteral("Oferta E-Mail");
    p.CodigoImpreso = QStringLiteral("OF2");
    auto* form = Abrir<TfOCLILDOF>("TfOCLILDOF", "fOCLILDOF");
    ASSERT_TRUE(form);
    // The preset type filters the box, so only the mail template remains of the two.
    EXPECT_EQ(form->EditFormatoImpreso->count(), 1);
    EXPECT_EQ(form->PlantillaElegida(), "OF2");
    EXPECT_EQ(form->DesdeOferta->text(), "2");
    EXPECT_EQ(form->HastaCliente->text(), "8");
    EXPECT_EQ(form->DesdeFecha->text(), "01/06/2026");
    const QStringList lineas = Listar(form);
    // value(0) gives an empty string when nothing was printed, so the check fails with a message
    // instead of reading past the end of the list.
    EXPECT_EQ(lineas.value(0), "PLANTILLA B") << Lista(lineas);
    EXPECT_FALSE(lineas.contains("PLANTILLA A")) << Lista(lineas);
    EXPECT_EQ(p.DesdeOferta, 0);
    EXPECT_TRUE(p.TipoDocumento.isEmpty());
    form->pbSalirClick();
    Procesar();
    // The next opening shows the defaults and both types.
    form = Abrir<TfOCLILDOF>("TfOCLILDOF", "fOCLILDOF");
    ASSERT_TRUE(form);
    // Nothing was set again in between, so a preset that survived its first use would show here as
    // one template and offer 2.
    EXPECT_EQ(form->EditFormatoImpreso->count(), 2);
    EXPECT_EQ(form->DesdeOferta->text(), "0");
}

// The column lists come from static functions, so this test does without the fixture, its database
// and the window.
TEST(TfOCLILDOFTablas, TheWorkTablesCarryTheirFieldsByNameTypeAndKey)
{
    // Joining the names in order makes one comparison cover spelling, sequence and any missing or
    // extra field.
    const auto nombres = [](const QList<TColumnaTemporal>& Columnas) {
        QStringList r;
        for (const TColumnaTemporal& c : Columnas)
            r << QLatin1String(c.Nombre);
        return r.join(u',');
    };
    EXPECT_EQ(TfOCLILDOF::ColumnasCabecera().size(), 88);
    EXPECT_EQ(nombres(TfOCLILDOF::ColumnasCabecera()),
              "NumeroOferta,NumeroCopias,CodigoImpreso,FechaOferta,FechaSolicitud,FechaValidez,CodigoCliente,Nombre,"
              "RazonSocial,Direccion,CodigoPostal,Poblacion,Provincia,Pais,Membrete,PersonaContacto,SuReferencia,CIF,"
              "FAX,Telefono,RealizadoPor,NombreRealizadoPor,FechaRealizacion,AprobadoPor,NombreAprobadoPor,"
              "FechaAprobacion,CodigoAgente,NombreAgente,CodigoFPago,DescripcionFPago,CodigoMoneda,DescripcionMoneda,"
              "AbreviaturaMoneda,Cambio,CodigoTransporte,NombreTransporte,CodigoReexpedidor,NombreReexpedidor,"
              "Reexpedidor,PlazoEntrega,TipoPortes,ImportePortes,TipoEmbalaje,MarcasEmbalaje,ImporteEmbalaje,"
              "PesoBruto,PesoNeto,Volumen,NumeroBultos,EstadoGlobal,DtoPPago,ImporteDtoPPago,RgoFinanciacion,"
              "ImporteRgoFinanciacion,DtoComercial,ImporteDtoComercial,DtoEspecial,ImporteDtoEspecial,Seguros,Fletes,"
              "Subtotal,BaseImponible,Impuestos,ImporteBruto,BaseImponible1,BaseImponible2,BaseImponible3,"
              "PorcentajeIVA1,PorcentajeIVA2,PorcentajeIVA3,ImporteIVA1,ImporteIVA2,ImporteIVA3,PorcentajeRgo1,"
              "PorcentajeRgo2,PorcentajeRgo3,ImporteRgo1,ImporteRgo2,ImporteRgo3,TotalOferta,Incoterms,Observaciones,"
              "ObservacionesOferta,TotalPesoNeto,CodigoBanco,CodigoResponsableCuenta,NombreResponsableCuenta,"
              "FechaEnLetras");
    EXPECT_EQ(TfOCLILDOF::ColumnasLineas().size(), 27);
    EXPECT_EQ(nombres(TfOCLILDOF::ColumnasLineas()),
              "NumeroOferta,Linea,LineaMemo,CodigoArticulo,Descripcion,DescripcionAmpliada,Cantidad,Precio,Dto1,Dto2,"
              "Dto3,Importe,FechaEntrega,PorcentajeIVA,PorcentajeRgo,Estado,Version,LineaRegistro,PrecioNeto,"
              "CodigoMercancia,CodigoAlternativo,CodigoAlternativo2,PrecioCosto,PrecioOperaciones,PrecioComponentes,"
              "LineaOferta,CodigoEnvase");
    // The definitions as the print engine reads them: title, typed fields
    // with the required mark on the key, the primary index.
    const QStringList cabecera =
        TfListadoImpreso::Definicion("Tabla Temporal", TfOCLILDOF::ColumnasCabecera()).split("\r\n");
    const QStringList lineas =
        TfListadoImpreso::Definicion("Tabla Temporal 1", TfOCLILDOF::ColumnasLineas()).split("\r\n");
    // Entries are compared whole: position, name, type, size and mark.
    // "/C/2/NumeroCopias/ftSmallInt/0/" therefore also proves that a field outside the key has no
    // "*".
    for (const char* l : {"Tabla Temporal", "/C/1/NumeroOferta/ftInteger/0/*", "/C/2/NumeroCopias/ftSmallInt/0/",
                          "/C/15/Membrete/ftMemo/10/", "/C/85/CodigoBanco/ftSmallInt/0/",
                          "/C/88/FechaEnLetras/ftString/50/", "/I/1/<Primary>/NumeroOferta"})
        EXPECT_TRUE(cabecera.contains(QLatin1String(l))) << l;
    // The key here has three fields, joined by ";" in the index entry. Case counts in the
    // comparison: the type is "ftSmallint" in this table and "ftSmallInt" in the header's.
    for (const char* l : {"Tabla Temporal 1", "/C/2/Linea/ftSmallint/0/*", "/C/3/LineaMemo/ftSmallint/0/*",
                          "/C/5/Descripcion/ftMemo/10/", "/C/27/CodigoEnvase/ftString/30/",
                          "/I/1/<Primary>/NumeroOferta;Linea;LineaMemo"})
        EXPECT_TRUE(lineas.contains(QLatin1String(l))) << l;
}

} // namespace tfOCLILDOFTest
