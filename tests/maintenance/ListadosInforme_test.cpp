// The report listings of work reports and calibration records: each run
// makes a PDF with the title, the group and listing totals, the page
// number and the print date; an empty selection says so; the restrictions
// head the first page when the general parameters ask for them; a second
// "&Listar" during a run does nothing.
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/PartesFixture.h"

#include "maintenance/ListadosCalibracion.h"
#include "maintenance/ListadosPartes.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The report preview is replaced by a handler that exports the report to a PDF. A test presses
// "&Listar" and reads the text of that file, so these listings are checked on their normal preview
// path and no window opens.
class ListadosInformeTest : public PartesTest {
protected:
    void SetUp() override
    {
        PartesTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        RegistrarListadosPartes();
        RegistrarListadosCalibracion();
        PuertaPantallasPrueba().OnPrevisualizarInforme = [this](fw::report::TQuickRep& Informe) {
            ++previsualizaciones;
            // The second press comes before the report is prepared, while the first run is still
            // inside this handler. That is the moment at which the running mark has to hold it
            // back.
            if (segundoListar)
                segundoListar();
            // Preparing the report comes before the export. A failure here leaves only this
            // handler, and the missing PDF then shows as empty text in the test.
            ASSERT_TRUE(Informe.Prepare());
            QString error;
            ASSERT_TRUE(fw::report::ExportarPDF(Informe, Pdf(), &error)) << error.toStdString();
        };
        // Two reports for EQ1 and one for EQ2, of which only number 2 is corrective. The group
        // totals and the filters by kind are worked out from this mix.
        Parte(1, F(2026, 5, 4), "Preventivo", "EQ1", 10, 0, "Meses");
        Parte(2, F(2026, 5, 5), "Correctivo", "EQ1", 10, 0, "Meses");
        Parte(3, F(2026, 5, 6), "Preventivo", "EQ2", 10, 0, "Meses");
        // With no condition, the update reaches all three reports: 3 x 1.5 gives the listing total
        // of 4,5, and the single corrective one gives 1,5.
        Sql("UPDATE PMPARTEO SET Tiempo = ?, Importe = ?", {1.5, 20.0});
    }
    void TearDown() override
    {
        // The windows are closed while the data modules they were opened with still exist, so this
        // comes before the base tear-down. A listing opened by a new test belongs in this list.
        CerrarArea({"TfMANTLPMO", "TfMANTLPTA", "TfMANTLPUS", "TfMANTLPMA", "TfMANTLRCA", "TfMANTIMRE", "TfCALIPLCA",
                    "TfCALILIEQ"});
        PartesTest::TearDown();
    }
    QString Pdf() const { return dir.filePath(QStringLiteral("informe.pdf")); }
    static QString Ejecutar(const QString& Programa, const QStringList& Argumentos, int* Salida = nullptr)
    {
        QProcess p;
        p.start(Programa, Argumentos);
        p.waitForFinished(60000);
        // The exit code is optional: a caller that wants only the text leaves the pointer null.
        if (Salida)
            *Salida = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // "&Listar" with the preview: the PDF's text ("" when none was made).
    QString Listar(TfListadoInforme* Form)
    {
        // All runs share one path, so without this the PDF of an earlier run would pass for the
        // result of a run that listed nothing.
        QFile::remove(Pdf());
        Form->pbListar->click();
        QCoreApplication::processEvents();
        if (!QFile::exists(Pdf()))
            return QString();
        int salida = -1;
        // The file's structure is checked before its text is read. qpdf also ends with a code
        // other than 0 for mere warnings, so these fail the test too.
        Ejecutar(QStringLiteral("qpdf"), {QStringLiteral("--check"), Pdf()}, &salida);
        // A fatal check would not compile here, as it returns without a value and this function
        // returns a string.
        EXPECT_EQ(salida, 0);
        return Ejecutar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(), QStringLiteral("-")});
    }
    QTemporaryDir dir;
    // Counts the reports that reached the preview, which is how a test tells one run from two.
    int previsualizaciones = 0;
    // Empty unless a test sets it, and called on each preview for as long as it is set.
    std::function<void()> segundoListar;
};

TEST_F(ListadosInformeTest, TheOperationListingGroupsByEquipmentWithTotalsAndPageFooter)
{
    auto* form = Abrir<TfMANTLPMO>("TfMANTLPMO", "fMANTLPMO");
    ASSERT_TRUE(form);
    // A second press while the listing runs is ignored.
    segundoListar = [form] { form->pbListarClick(form); };
    const QString texto = Listar(form);
    // Removed at once, because the later runs of this test go through the same preview handler.
    segundoListar = nullptr;
    // A second run would have entered the preview handler again and raised the count.
    EXPECT_EQ(previsualizaciones, 1);
    EXPECT_FALSE(form->Listando);
    for (const char* esperado : {"Listado de Partes de Operaciones de Mantenimiento Por Equipo", "Equipo:",
                                 "EQ1 - Equipo EQ1", "Total Equipo :", "Totales :", "Página", "Impreso el", "4,5"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // Only corrective work: one report. Neither kind: nothing to list.
    form->findChild<QCheckBox*>("ListarPreventivo")->setChecked(false);
    // Report 2 is the only corrective one, so the listing total drops from 4,5 to its own 1,5.
    EXPECT_TRUE(Listar(form).contains(QRegularExpression(QStringLiteral("Totales :\\s+1,5"))));
    form->findChild<QCheckBox*>("ListarCorrectivo")->setChecked(false);
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"I:No existen datos para listar"});

    // By operator: external work is left out and both options are locked.
    form->findChild<QRadioButton*>("ListadoPorOperario")->click();
    EXPECT_FALSE(form->findChild<QCheckBox*>("ListarExternas")->isChecked());
    EXPECT_FALSE(form->findChild<QCheckBox*>("ListarExternas")->isEnabled());
    form->findChild<QRadioButton*>("ListadoPorFecha")->click();
    // Leaving the grouping by operator must bring the external work back, not just unlock the
    // option.
    EXPECT_TRUE(form->findChild<QCheckBox*>("ListarExternas")->isChecked());

    // A date that is not a date stops the run with the helper's warning.
    form->Rango("DesdeFecha")->setText("32/13/2026");
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    // Fatal, because the next line reads the first message and the list could be empty.
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().contains(QStringLiteral("Desde Fecha"))) << Lista(Mostrados());
}

TEST_F(ListadosInformeTest, CalibrationRecordsCountPerEquipmentAndTheTypedCodesAreBound)
{
    // The two records differ in whether the calibration was accepted, so the listing meets both
    // values in one group.
    Sql("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, Aceptado, RealizadoPor) VALUES (?, ?, ?, ?, ?)",
        {1, F(2026, 2, 1), "EQ1", "SI", "Laboratorio"});
    Sql("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, Aceptado, RealizadoPor) VALUES (?, ?, ?, ?, ?)",
        {2, F(2026, 3, 1), "EQ1", "NO", "Laboratorio"});
    auto* form = Abrir<TfMANTLRCA>("TfMANTLRCA", "fMANTLRCA");
    ASSERT_TRUE(form);
    // The quoted code typed below has 14 characters, so the limit of 30 does not cut it short.
    EXPECT_EQ(form->Rango("DesdeEquipo")->maxLength(), 30);
    const QString texto = Listar(form);
    EXPECT_TRUE(texto.contains(QStringLiteral("Total Registros Calibración Equipo :"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Listado de Registros de Calibración Por Equipo")));
    // A code with a quote is a value like any other.
    form->Rango("DesdeEquipo")->setText("EQ1' OR '1'='1");
    // Both ends of the range hold the same text, which matches no equipment. Were it pasted into
    // the statement, its condition would hold for every record and the listing would not be empty.
    form->Rango("HastaEquipo")->setText("EQ1' OR '1'='1");
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"I:No existen datos para listar"});
}

TEST_F(ListadosInformeTest, UsageAndMaterialListingsTotalTheirQuantities)
{
    Uso(1, F(2026, 5, 2), "EQ1", "Horas", 10);
    Uso(2, F(2026, 5, 3), "EQ1", "Horas", 5);
    auto* uso = Abrir<TfMANTLPUS>("TfMANTLPUS", "fMANTLPUS");
    ASSERT_TRUE(uso);
    uso->findChild<QRadioButton*>("ListadoPorFecha")->click();
    const QString texto = Listar(uso);
    // The two usages add up to 10 + 5 = 15; the white space required after the figure keeps a
    // longer number such as 150 from matching.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Totales :\\s+15\\s")))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Equipo - Operario")));
    // Grouped by date there is no equipment group, so no equipment total may remain from the other
    // layout.
    EXPECT_FALSE(texto.contains(QStringLiteral("Total Equipo")));

    Sql("INSERT INTO PMPARTEM (NumeroParte, Fecha, TipoMantenimiento, CodigoEquipo, NumeroOperacion, CodigoArticulo, "
        "Cantidad) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {1, F(2026, 5, 2), "Preventivo", "EQ1", 10, "A", 3.0});
    auto* materiales = Abrir<TfMANTLPMA>("TfMANTLPMA", "fMANTLPMA");
    ASSERT_TRUE(materiales);
    const QString m = Listar(materiales);
    EXPECT_TRUE(m.contains(QStringLiteral("Total Equipo :"))) << m.toStdString();
    // Either the article's description or its code with the separator is accepted as proof that
    // the row was printed.
    EXPECT_TRUE(m.contains(QStringLiteral("Rodamiento")) || m.contains(QStringLiteral("A - "))) << m.toStdString();
}

TEST_F(ListadosInformeTest, ThePlanTheInventoryAndTheImplosionListTheirEquipment)
{
    // EQ1: calibrated 31/1/2026 every month, due at the end of February.
    // EQ2: interval 0, never in the plan; range 0 to 10 mm.
    Sql("UPDATE EQUIPO SET IntervaloCalibracion = ? WHERE CodigoEquipo = ?", {1, "EQ1"});
    Sql("UPDATE EQUIPO SET IntervaloCalibracion = ?, CampoMedidaDesde = ?, CampoMedidaHasta = ?, CampoMedidaUd = ? "
        "WHERE CodigoEquipo = ?",
        {0, 0.0, 10.0, "mm", "EQ2"});
    // One month after 31 January would be 31 February, so the date falls back to the last day of
    // that month, 28/02/2026.
    Sql("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, Aceptado) VALUES (?, ?, ?, ?)",
        {1, F(2026, 1, 31), "EQ1", "SI"});
    auto* plan = Abrir<TfCALIPLCA>("TfCALIPLCA", "fCALIPLCA");
    ASSERT_TRUE(plan);
    // The proposed range is the whole year of the fixed current date, 15 June 2026.
    EXPECT_EQ(plan->Rango("DesdeFecha")->text(), "01/01/2026");
    EXPECT_EQ(plan->Rango("HastaFecha")->text(), "31/12/2026");
    // The list takes the focus from the mouse only, so moving through the fields with the Tab key
    // passes it by.
    EXPECT_EQ(plan->CategoriaGrupo->focusPolicy(), Qt::ClickFocus);
    const QString textoPlan = Listar(plan);
    EXPECT_TRUE(textoPlan.contains(QStringLiteral("Plan de Calibración (01/01/2026 - 31/12/2026)")))
        << textoPlan.toStdString();
    EXPECT_TRUE(textoPlan.contains(QStringLiteral("28/02/2026"))) << textoPlan.toStdString();
    EXPECT_FALSE(textoPlan.contains(QStringLiteral("EQ2")));

    auto* inventario = Abrir<TfCALILIEQ>("TfCALILIEQ", "fCALILIEQ");
    ASSERT_TRUE(inventario);
    const QString textoInventario = Listar(inventario);
    EXPECT_TRUE(textoInventario.contains(QStringLiteral("Inventario de Equipos (15/06/2026)")))
        << textoInventario.toStdString();
    EXPECT_TRUE(textoInventario.contains(QStringLiteral("0,00 / 10,00 mm"))) << textoInventario.toStdString();

    // Only the supplier's number is stored with the spare part; the listing has to look up the
    // name it prints beside the 7.
    Sql("INSERT INTO RECAMEQ (CodigoEquipo, CodigoArticulo, Descripcion, CantidadNecesaria, CodigoProveedor) "
        "VALUES (?, ?, ?, ?, ?)",
        {"EQ1", "FILTRO", "Filtro", 2.0, 7});
    auto* implosion = Abrir<TfMANTIMRE>("TfMANTIMRE", "fMANTIMRE");
    ASSERT_TRUE(implosion);
    const QString textoImplosion = Listar(implosion);
    EXPECT_TRUE(textoImplosion.contains(QStringLiteral("Implosión de Recambios"))) << textoImplosion.toStdString();
    EXPECT_TRUE(textoImplosion.contains(QStringLiteral("7 - Talleres Norte")));
    // An article range that matches nothing prints nothing and says nothing.
    implosion->Rango("DesdeArticulo")->setText("ZZZ");
    Limpiar();
    EXPECT_EQ(Listar(implosion), QString());
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

TEST_F(ListadosInformeTest, TheRestrictionsHeadTheFirstPageWhenTheParametersAskForThem)
{
    modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
    ASSERT_TRUE(inic->AperturaTablaOK(modulo->ParamGenerales));
    // The table may or may not hold its record already. Fields can be set only while inserting or
    // editing, so an empty table gets a new record and an existing one is opened for change.
    if (modulo->ParamGenerales->IsEmpty()) {
        modulo->ParamGenerales->Append();
        modulo->ParamGenerales->FieldByName("IdRegistro")->SetAsInteger(1);
    } else {
        modulo->ParamGenerales->Edit();
    }
    modulo->ParamGenerales->FieldByName("ListarRestricciones")->SetAsString("SI");
    // The option is stored before the listing window is opened, so it is in place when the report
    // is built.
    modulo->ParamGenerales->Post();
    auto* form = Abrir<TfMANTLPMO>("TfMANTLPMO", "fMANTLPMO");
    ASSERT_TRUE(form);
    // Line breaks become single spaces, so a phrase is found even when the page breaks it over two
    // lines.
    const QString texto = Listar(form).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("RESTRICCIONES Y OPCIONES DEL LISTADO:"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Listar Mantenimiento Preventivo"))) << texto.toStdString();
}

} // namespace
