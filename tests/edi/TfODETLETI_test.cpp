// The ODETTE label listing opened as the user opens it, through the EDI
// module's registration: the labels recorded in ODETTE printed the times
// asked with their serials from the EDI label counter, their option letters,
// dates and symbols; the default template prints the label code as a
// barcode that zbarimg reads back; and the counter taken by several
// programs at once never gives one number twice.
#include "data/CompletarEstructura.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/ConfiguracionPrograma.h"
#include "data/ImpresosIniciales.h"
#include "data/ValoresInicialesProgramas.h"
#include "edi/RegistroEDI.h"
#include "edi/labels/ContadorEtiquetasEDI.h"
#include "edi/labels/TfODETLETI.h"
#include "printing/TfVAZEROVE.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/edi/EdiFixture.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/fixtures/ProcesosHijo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace tfODETLETITest {

// Environment variables through which the concurrency test talks to the programs it starts: the
// program's number, the folder, the database and the path of the starting signal. Both sides use
// these constants, so a name changed here changes for parent and child together.
const char* const kVarProgramaOdette = "FW_ODETTE_PROGRAMA";
const char* const kVarCarpetaOdette = "FW_ODETTE_CARPETA";
const char* const kVarBaseOdette = "FW_ODETTE_BASE";
const char* const kVarSenalOdette = "FW_ODETTE_SENAL";
constexpr int kProgramasOdette = 4;
// Each take asks for two numbers, so 4 programs with 25 takes use 200 numbers in all.
constexpr int kTomasPorPrograma = 25;

// Labels are inserted straight into ODETTE and printed through the real form. Most checks do not
// look at paper: Etiquetas puts a function in place of the preview and reads the rows prepared for
// printing, while one test prints to a PDF and reads the barcode back. The counter in PARAODET,
// set to 100 by SetUp, ties the expected serials to the number of labels printed, and Contador
// reads it after each run.
class TfODETLETITest : public ProgramasEnAreaTest<EdiTest> {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        if (IsSkipped())
            return;
        static const char* const kTablas[] = {"ALBARAN", "LALBARAN", "PEDIDO", "IMPRESO"};
        CompletarTablasEmpresa(kTablas);
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        ASSERT_TRUE(pdf.isValid());
        // The temporary folder serves as working folder and holds the PDF and its image. The
        // program's configuration is shared, so TearDown restores it.
        ConfiguracionPrograma().SetDirectorioTrabajo(pdf.path());
        RegistrarModuloEDI();
        // The serials expected in the tests start from this 100; changing it shifts all of them.
        Sql("UPDATE PARAODET SET ContadorEtiquetas = 100, TipoContadorEtiquetas = 'Contador Etiquetas', "
            "DireccionRemitente = 'Fornwix S.A.' WHERE IdRegistro = 1");
        Sql("DELETE FROM IMPRESO");
        // A template with a single field is enough here, as the rows are examined before anything
        // is drawn.
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES "
            "('ODT', 'ODT', 'Etiqueta ODETTE', 'Grafico', 'A4', ?)",
            {QStringLiteral("[SISTEMA]\r\n[CABECERA]\r\nCamp=10;10;0;CodigoEtiqueta\r\n")});
    }
    void TearDown() override
    {
        // The preview function refers to local variables of Etiquetas, so it must not stay
        // installed for a later test.
        TfVAZEROVE::RespuestaPrevisualizacion() = {};
        // Initial values left here would open the next listing on this test's range.
        ValoresInicialesPrograma(QStringLiteral("TfODETLETI")).clear();
        CerrarArea({"TfODETLETI"});
        ConfiguracionPrograma().Restablecer();
        EdiTest::TearDown();
    }
    // Only the columns that the tests vary are parameters. The others are fixed, and so is the
    // date, 05/03/2026, from which the expected date texts come.
    void Etiqueta(const QString& Codigo, const QString& Serie = QString(), const QString& OpcLote = QString(),
                  const QString& OpcFecha = QStringLiteral("Fecha Envio"), const QString& Bultos = "3")
    {
        Sql("INSERT INTO ODETTE (CodigoEtiqueta, Receptor, OpcNumeroDocumento, NumeroDocumento, OpcPeso, "
            "NumeroBultos, OpcReferencia, OpcCantidad, Cantidad, IdtReferenciaProveedor, OpcFecha, Fecha, "
            "OpcNumeroSerie, NumeroSerie, OpcNumeroLote, NumeroLote) VALUES (?, 'Cliente', 'Numero Pedido', 'PO-7', "
            "'Neto', ?, 'Con Simbolo VSP', 'PCE', 12, 'V', ?, ?, 'Etiq.Identificacion', ?, ?, 'L1')",
            {Codigo, Bultos, OpcFecha, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), Serie, OpcLote});
    }
    TfODETLETI* AbrirListado() { return Abrir<TfODETLETI>("TfODETLETI", "fODETLETI"); }
    // "&Listar" to the preview; the rows the engine got (none: nothing
    // printed).
    QStringList Etiquetas(TfODETLETI* Form, const QStringList& Campos)
    {
        // Filled by the function below while the click on pbListar is being handled. If the form
        // refuses the selection or finds no label, that function does not run and the list stays
        // empty.
        QStringList filas;
        TfVAZEROVE::RespuestaPrevisualizacion() = [&](TfVAZEROVE& I) {
            TZRBTable& t = *I.Temporal;
            for (t.First(); !t.Eof(); t.Next()) {
                QStringList f;
                for (const QString& c : Campos) {
                    const fw::dataset::TField* campo = t.FieldByName(c);
                    // An image cannot be compared as text, so a blob column only tells whether it
                    // is filled, "img", or null, "-".
                    f << (campo->DataType() == fw::db::TColumnKind::Blob
                              ? (campo->IsNull() ? QStringLiteral("-") : QStringLiteral("img"))
                              : campo->AsString());
                }
                filas << f.join(u'|');
            }
        };
        // Must be checked, since the rows are caught in the preview and a direct print would not
        // pass through it.
        Form->VisualizacionPrevia->setChecked(true);
        Form->pbListar->click();
        QCoreApplication::processEvents();
        return filas;
    }
    QString Contador() { return Filas("SELECT ContadorEtiquetas FROM PARAODET WHERE IdRegistro = 1"); }

    QTemporaryDir pdf;
};

// Three runs follow one another on the same counter: two labels printed twice, one label printed
// once, and a range without labels.
TEST_F(TfODETLETITest, EachRecordedLabelPrintsTheTimesAskedWithSerialsFromTheCounter)
{
    Etiqueta("00000001", "00000001", QStringLiteral("Con Simbolos VSP/AQP"));
    Etiqueta("00000002", "00000002", QStringLiteral("Con Simbolos VSP y AQP"));
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Listado de Etiquetas ODETTE"));
    // Twenty letters z sort after any code made of digits, so the range proposed is open at its
    // upper end.
    EXPECT_EQ(form->HastaCodigo->text(), QString(20, u'z'));
    EXPECT_EQ(form->FechaEnvio->currentText(), fw::FechaRegional(QDate::currentDate()));
    form->NumeroEtiquetas->setText("2");
    // Both labels carry the option "Fecha Envio", so they take this date: D260305 is the letter D
    // with year, month and day, and 05, 03 and 26 are the same parts on their own.
    form->FechaEnvio->setCurrentText("05/03/2026");
    const QStringList campos = {"CodigoEtiqueta", "NumeroSerie", "Copia", "OpcNumeroDocumento", "OpcPeso",
                                "OpcCantidad", "IdtReferenciaProveedor", "OpcNumeroSerie", "Fecha", "Dia", "Mes",
                                "Ano", "SimboloVSPReferencia", "SimboloVSPNumeroLote", "SimboloAQPNumeroLote",
                                "DireccionRemitente"};
    // Two serials per label, the counter two per label higher; both lot
    // symbols only for "Con Simbolos VSP/AQP".
    EXPECT_EQ(Etiquetas(form, campos),
              (QStringList{"00000001|100|1|(K)|(Neto)|(PCE)|(V)|(S)|D260305|05|03|26|img|img|img|Fornwix S.A.",
                           "00000001|101|2|(K)|(Neto)|(PCE)|(V)|(S)|D260305|05|03|26|img|img|img|Fornwix S.A.",
                           "00000002|102|1|(K)|(Neto)|(PCE)|(V)|(S)|D260305|05|03|26|img|-|-|Fornwix S.A.",
                           "00000002|103|2|(K)|(Neto)|(PCE)|(V)|(S)|D260305|05|03|26|img|-|-|Fornwix S.A."}));
    // Two labels by two prints used 100 to 103, and the counter holds the next free number.
    EXPECT_EQ(Contador(), QStringLiteral("104"));
    // The label's own date, and a range that holds nothing: nothing printed,
    // no number taken.
    form->FechaEnvio->setCurrentText("Fecha Etiqueta");
    // One print of one label takes just 104, which leaves the counter at 105.
    form->NumeroEtiquetas->setText("1");
    form->HastaCodigo->setText("00000001");
    EXPECT_EQ(Etiquetas(form, {"NumeroSerie", "Fecha", "Dia"}), QStringList{"104|D260305|05"});
    form->DesdeCodigo->setText("00000005");
    form->HastaCodigo->setText("00000009");
    EXPECT_EQ(Etiquetas(form, {"CodigoEtiqueta"}), QStringList());
    // Unchanged by the empty range: numbers are taken only when there is something to print.
    EXPECT_EQ(Contador(), QStringLiteral("105"));
}

// With this kind of counter the serial is the label's own code, so label 00000007 prints serial 7
// on both copies and only Copia, 1 or 2, tells them apart.
TEST_F(TfODETLETITest, WithTheLabelCodeCounterTheCopiesOfALabelAreToldApartByCopia)
{
    Sql("UPDATE PARAODET SET TipoContadorEtiquetas = 'Codigo Etiqueta' WHERE IdRegistro = 1");
    Etiqueta("00000007", "00000007", QString(), QStringLiteral("Fecha Produccion"));
    // No date option here, so the date prints as 260305 without a letter, where the label above
    // gets P260305. The packages are given as "2/3" instead of a plain number, and the row then
    // expects 9 and 0 in the last two columns, against 8 and 10 for label 7 with "3".
    Etiqueta("00000008", "00000008", QString(), QString(), QStringLiteral("2/3"));
    // As the packing list opens it on the labels just given.
    ValoresInicialesPrograma(QStringLiteral("TfODETLETI")) = {"00000007", "00000008", "Fecha Etiqueta"};
    // Opened after the initial values are set, as the form takes its range from them; the
    // DesdeCodigo checked next shows it.
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DesdeCodigo->text(), QStringLiteral("00000007"));
    form->NumeroEtiquetas->setText("2");
    EXPECT_EQ(Etiquetas(form, {"CodigoEtiqueta", "NumeroSerie", "Copia", "Fecha", "DesdeEtiqueta", "HastaEtiqueta"}),
              (QStringList{"00000007|7|1|P260305|8|10", "00000007|7|2|P260305|8|10", "00000008|8|1|260305|9|0",
                           "00000008|8|2|260305|9|0"}));
    // Four labels printed and the counter still as SetUp left it.
    EXPECT_EQ(Contador(), QStringLiteral("100"));
    // The checks of the selection.
    Limpiar();
    // A number of copies that is no number stops the listing with a message, before any row
    // reaches the preview.
    form->NumeroCopias->setText("x");
    EXPECT_EQ(Etiquetas(form, {"CodigoEtiqueta"}), QStringList());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Número Copias es incorrecto! Repita por favor."});
}

TEST_F(TfODETLETITest, TheDefaultTemplatePrintsTheLabelCodeAsABarcodeAndTheSymbolsAreOurs)
{
    Sql("DELETE FROM IMPRESO");
    // The table was emptied first, so every initial template has to be added and the two counts
    // must agree.
    ASSERT_EQ(AltaImpresosIniciales(C()), int(LeerImpresosIniciales().size()));
    Etiqueta("00004711", "00004711", QStringLiteral("Con Simbolos VSP/AQP"));
    auto* form = AbrirListado();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->PlantillaElegida(), QStringLiteral("ETIQODETTE"));
    const QString ruta = pdf.filePath(QStringLiteral("etiquetas.pdf"));
    // The prefix sends the print to a file, and with the preview unchecked it goes there without
    // stopping.
    form->ImpresoraIncondicional = QStringLiteral("PDF:") + ruta;
    form->VisualizacionPrevia->setChecked(false);
    form->pbListar->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(ruta));
    const QString base = pdf.filePath(QStringLiteral("pagina"));
    QProcess p;
    // With -singlefile, pdftoppm writes one page and adds no page number to the name, so the image
    // is exactly base plus ".png". The 200 dots per inch are for the barcode reader.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), ruta, base});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList leidos;
    for (const fw::test::TCodigoLeido& c : fw::test::LeerCodigosZbar(base + QStringLiteral(".png")))
        leidos << c.Tipo + u':' + c.Datos;
    // The whole list is compared, so the page holds one barcode and no more, and the code keeps
    // its leading zeros.
    EXPECT_EQ(leidos, QStringList{QStringLiteral("CODE-128:00004711")});
    for (const char* s : {"VSP", "AQP", "DS"}) {
        const QImage simbolo = TfODETLETI::Simbolo(QLatin1String(s));
        EXPECT_EQ(simbolo.size(), QSize(64, 64)) << s;
    }
    // Equal sizes alone would also pass if one drawing served for both; this compares their
    // contents.
    EXPECT_NE(TfODETLETI::Simbolo("VSP"), TfODETLETI::Simbolo("AQP"));
}

TEST(TfODETLETIColumnas, ThePrintedLabelTableIsTheFrozenOneOfTheStructureFolder)
{
    QFile f(fwtest::RutaFuente(QStringLiteral("schema/LISTADOS/ETIQODETTE.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the lines starting with /C/ or /I/ are compared, in their order. Trimming drops a
    // carriage return left by the split, so the line ends of the file do not matter.
    QStringList congeladas, dadas;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (l.startsWith(QLatin1String("/C/")) || l.startsWith(QLatin1String("/I/")))
            congeladas << l.trimmed();
    // Guards the reading itself: a file cut short or in another form stops here and not in the
    // comparison.
    ASSERT_EQ(congeladas.size(), 40);
    for (const QString& l : TfListadoImpreso::Definicion(QStringLiteral("Tabla Temporal"), TfODETLETI::ColumnasEtiqueta())
                                .split(QStringLiteral("\r\n")))
        if (l.startsWith(QLatin1String("/C/")) || l.startsWith(QLatin1String("/I/")))
            dadas << l.trimmed();
    EXPECT_EQ(dadas, congeladas);
}

// Separate processes are used because the counter has to hold between programs, each with its own
// connection. They are started first and released together by the signal, so that their takes
// overlap.
TEST_F(TfODETLETITest, ProgramsTakingLabelNumbersAtOnceNeverShareOne)
{
    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpetaOdette, kVarBaseOdette);
    entorno.insert(QString::fromLatin1(kVarSenalOdette), senal);
    std::vector<std::unique_ptr<QProcess>> procesos;
    // The text names the test at the end of the file that the started programs have to run;
    // renaming that test means changing it here too.
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarProgramaOdette, kProgramasOdette,
                                               QStringLiteral("TfODETLETIPrograma.TomaNumerosDeEtiquetas")));
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));
    // Each program recorded a label for every number it took: a number
    // given twice would have failed its insert.
    const int total = kProgramasOdette * kTomasPorPrograma * 2;
    // With 200 numbers from 100 the last is 99 + 200 = 299, padded to 00000299. A count of 200
    // between 00000100 and 00000299 also shows that no number was left out.
    EXPECT_EQ(Filas("SELECT COUNT(*), MIN(CodigoEtiqueta), MAX(CodigoEtiqueta) FROM ODETTE"),
              QStringLiteral("%1|00000100|%2").arg(total).arg(99 + total, 8, 10, QLatin1Char('0')));
    EXPECT_EQ(Contador(), QString::number(100 + total));
}

// One of the programs above: runs only when the test above starts it.
TEST(TfODETLETIPrograma, TomaNumerosDeEtiquetas)
{
    // Gives 0 when the variable is missing, so an ordinary run of all the tests skips this one,
    // and a started program needs a number above 0.
    const int programa = qEnvironmentVariableIntValue(kVarProgramaOdette);
    if (programa <= 0)
        GTEST_SKIP() << "a program that TfODETLETITest starts";
    // Kept in a variable of its own so that it lasts until the loop below has finished.
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpetaOdette, kVarBaseOdette, 2);
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    ASSERT_NE(c, nullptr);
    // The wait comes after connecting, so the time each program needs to start does not spread out
    // the takes.
    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenalOdette));
    for (int i = 0; i < kTomasPorPrograma; ++i) {
        int primero = 0;
        // Takes two numbers in one call and gives back the first. With primero at 100 the pair is
        // 100 and 101, stored as labels 00000100 and 00000101.
        ASSERT_TRUE(TMDOdette::TomarNumerosEtiquetas(2, primero)) << fw::ui::TMessageService::Instance()
                                                                        .MensajeProceso.toStdString();
        for (int n = primero; n < primero + 2; ++n)
            ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO ODETTE (CodigoEtiqueta) VALUES (?)"),
                                {QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'))})
                            .Ok());
    }
}

} // namespace tfODETLETITest
