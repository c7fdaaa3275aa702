// The query of breakdown notices as the user drives it: nothing read
// until applied; ranges of date, equipment and number, the situations and
// the three orders (an order or a situation changed reruns it); the names
// beside the codes and what the cells paint; the checks of the ranges;
// typed ranges bound, never written into the statement; the question past
// 1000 rows; the value filter of the grid; and the notice opened from the
// grid behind the notice form's right.
#include "tests/maintenance/AveriasFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "maintenance/TfMANTCAVE.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBEdit.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENECPRO.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Builds on the notices fixture with three equipments and one operator. Each test fills AVERIA
// itself, through Avisos or its own inserts, before applying, because the grid shows what the last
// applied query read.
class TfMANTCAVETest : public AveriasTest {
protected:
    void SetUp() override
    {
        AveriasTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be asked
        // for here, or the inserts below would run on a fixture that was not set up.
        if (IsSkipped())
            return;
        for (const char* e : {"E1", "E2", "E3"})
            Equipo(QLatin1String(e), F(2026, 1, 1));
        Operario(5, QStringLiteral("Ana"));
    }
    // The notices of the usual selection tests.
    void Avisos()
    {
        // The one notice with an assigned operator, which the test of the names relies on. Its
        // date is later than that of 3 and 5 although its number is lower, so the orders by date
        // and by number give different lists.
        Aviso(1, F(2026, 3, 10), "E2", "Pendiente", QStringLiteral("Fuga"), 5);
        Aviso(2, F(2026, 1, 5), "E1", "Terminado");
        Aviso(3, F(2026, 2, 20), "E3", "Pendiente");
        // One day before the default range starts on 01/01/2026. It is pending and of E1, so the
        // date alone keeps it out.
        Aviso(4, F(2025, 12, 31), "E1", "Pendiente");
        // Same day as notice 3 but a lower equipment: by date the two tie and come out as 3, 5,
        // while by equipment 5 comes first.
        Aviso(5, F(2026, 2, 20), "E1", "Pendiente");
        // States the program never writes: shown in no situation.
        Aviso(6, F(2026, 4, 1), "E2", "pendiente");
        Aviso(7, F(2026, 5, 1), "E1", "");
    }
    // While the form is open this gives back the same instance, with the ranges and situations it
    // already holds.
    TfMANTCAVE* AbrirConsulta() { return Abrir<TfMANTCAVE>("TfMANTCAVE", "fMANTCAVE"); }
    // The notice numbers the grid shows, in its order.
    static QStringList Numeros(TfMANTCAVE* F)
    {
        QStringList r;
        // A dataset not yet opened gives an empty list, the same as a query without rows, so an
        // empty result does not tell the two apart.
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            r << F->ClientDataSet1->FieldByName("NumeroAveria")->AsString();
            return true;
        });
        return r;
    }
};

// The form starts on the whole year, pending notices and the order by equipment. Of the seven
// notices 2 is finished, 4 is of 2025, and 6 and 7 carry other states, which leaves 5 (E1), 1 (E2)
// and 3 (E3).
TEST_F(TfMANTCAVETest, RangesSituationsAndOrdersChooseAndSortTheNotices)
{
    Avisos();
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Avisos de Avería");
    EXPECT_EQ(f->EditDesdeFecha->text(), "01/01/2026");
    EXPECT_EQ(f->EditHastaFecha->text(), "31/12/2026");
    EXPECT_EQ(f->EditHastaEquipo->text(), "zzzzzzzzzz");
    EXPECT_EQ(f->ActiveControl(), f->EditDesdeEquipo);
    // Nothing is read until the user applies.
    EXPECT_TRUE(Numeros(f).isEmpty());
    f->PulsarTecla(Qt::Key_F9);
    EXPECT_EQ(Numeros(f), (QStringList{"5", "1", "3"}));

    // The cases build on each other: every selection starts from what the earlier ones left in the
    // form. The order by number chosen in the second case therefore holds to the end, and the
    // cases cannot be reordered or run alone.
    const struct {
        const char* Caso;
        std::function<void(TfMANTCAVE*)> Seleccion;
        QStringList Esperados;
    } casos[] = {
        {"by date", [](TfMANTCAVE* F) { F->PorFechaAveria->click(); }, {"3", "5", "1"}},
        {"by number", [](TfMANTCAVE* F) { F->PorNumeroAveria->click(); }, {"1", "3", "5"}},
        {"finished only",
         [](TfMANTCAVE* F) {
             // Finished is switched on before pending is switched off. Each click reruns the
             // query, so the other way round there would be a moment with no situation chosen, and
             // its warning would fail the check for no messages.
             F->Terminados->click();
             F->Pendientes->click();
         },
         {"2"}},
        {"both situations", [](TfMANTCAVE* F) { F->Pendientes->click(); }, {"1", "2", "3", "5"}},
        {"one equipment",
         [](TfMANTCAVE* F) {
             F->EditDesdeEquipo->setText("E2");
             // setText does not leave the edit, so its exit handler is called by hand. It must
             // bring the upper end down to E2 as well: with "zzzzzzzzzz" still there, notice 3 of
             // E3 would also be listed.
             F->EditDesdeEquipoExit(F->EditDesdeEquipo);
             F->pbAplicar->click();
         },
         {"1"}},
        {"numbers",
         [](TfMANTCAVE* F) {
             // Both ends of the equipment range are opened again, since the case before narrowed
             // them. Numbers 3 to 4 then give just 3, because 4 is still outside the dates.
             F->EditDesdeEquipo->clear();
             F->EditHastaEquipo->setText("zzzzzzzzzz");
             F->EditDesdeNumeroAveria->setText("3");
             F->EditHastaNumeroAveria->setText("4");
             F->pbAplicar->click();
         },
         {"3"}},
        {"last year",
         [](TfMANTCAVE* F) {
             // The number range 3 to 4 is still in force: moving the dates to 2025 swaps notice 3
             // for 4.
             F->EditDesdeFecha->setText("01/01/2025");
             F->EditHastaFecha->setText("31/12/2025");
             F->pbAplicar->click();
         },
         {"4"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Limpiar();
        c.Seleccion(f);
        EXPECT_EQ(Numeros(f), c.Esperados);
        EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    }
}

TEST_F(TfMANTCAVETest, TheRowsShowTheNamesAndTheCellsPaintWhatMatters)
{
    Avisos();
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->PorNumeroAveria->click();
    ASSERT_EQ(Numeros(f).value(0), "1");
    f->ClientDataSet1->First();
    EXPECT_EQ(f->EditDescripcionEquipo->text(), "Equipo E2");
    EXPECT_EQ(f->EditNombreOperarioAsignado->text(), "Ana");
    EXPECT_EQ(f->EditNombreOperarioAviso->text(), "");

    // Propio is the return value, whether the function supplies the text of the cell itself;
    // Resultado and Gris are what it then gives. A text of several lines is cut to its first line
    // plus "...", one of a single line stays whole. Zero is blanked for an operator, yet the same
    // "0" in Estado is left to the grid.
    const struct {
        const char* Campo;
        const char* Texto;
        bool Propio;
        const char* Resultado;
        bool Gris;
    } casos[] = {
        {"Sintomas", "Ruido al arrancar\r\nVibra en carga", true, "Ruido al arrancar...", true},
        {"Causas", "Rodamiento gastado", true, "Rodamiento gastado", true},
        {"Causas", "", true, "", false},
        {"FechaMaximaReparacion", "", true, "", false},
        {"FechaMaximaReparacion", "30/12/1899", true, "", false},
        {"FechaMaximaReparacion", "01/07/2026", false, "", false},
        {"OperarioAviso", "0", true, "", false},
        {"OperarioAsignado", "5", false, "", false},
        {"Estado", "0", false, "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Campo) + " " + c.Texto);
        QString resultado;
        // Starts as true so that the cases expecting false show that the function sets it, even
        // when it leaves the cell to the grid.
        bool gris = true;
        EXPECT_EQ(TfMANTCAVE::TextoCeldaAveria(QLatin1String(c.Campo), QString::fromUtf8(c.Texto), resultado, gris),
                  c.Propio);
        EXPECT_EQ(resultado, QString::fromUtf8(c.Resultado));
        EXPECT_EQ(gris, c.Gris);
    }
    // The grid paints with them (a symptom of two lines included).
    Sql("UPDATE AVERIA SET Sintomas = ? WHERE NumeroAveria = ?", {"Ruido\r\nVibra", 1});
    f->pbAplicar->click();
    // The grid gets a real size before grab, which makes it paint its cells. The check proves that
    // painting runs and yields an image, not what the image shows.
    f->DBGrid1->resize(900, 300);
    EXPECT_FALSE(f->DBGrid1->grab().isNull());
}

TEST_F(TfMANTCAVETest, InvalidRangesAndNoSituationAreRefusedBeforeAnyQuery)
{
    Avisos();
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    // Each case spoils one field, the situations, or both. The last one shows that the checks do
    // not stop at the first failure: the date and the situation are both reported, in that order.
    const struct {
        const char* Caso;
        const char* Campo;
        const char* Valor;
        bool SinSituacion;
        QStringList Mensajes;
    } casos[] = {
        {"from number",
         "EditDesdeNumeroAveria",
         "abc",
         false,
         {"A:¡El valor de Desde Nº Avería es incorrecto! Repita por favor."}},
        {"to number",
         "EditHastaNumeroAveria",
         "1,5",
         false,
         {"A:¡El valor de Hasta Nº Avería es incorrecto! Repita por favor."}},
        {"from date",
         "EditDesdeFecha",
         "31/02/2026",
         false,
         {"A:¡La fecha de Desde Fecha Avería es incorrecta! Repita por favor."}},
        {"no situation", "EditDesdeNumeroAveria", "0", true, {"A:¡Debe seleccionar al menos una Situación!"}},
        {"both",
         "EditHastaFecha",
         "",
         true,
         {"A:¡La fecha de Hasta Fecha Avería es incorrecta! Repita por favor.",
          "A:¡Debe seleccionar al menos una Situación!"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        auto* f2 = AbrirConsulta();
        ASSERT_EQ(f2, f);
        auto* edit = f->findChild<QLineEdit*>(QLatin1String(c.Campo));
        ASSERT_TRUE(edit);
        // The valid text is put back at the end of the round; otherwise a later case would also
        // show the warning of this field.
        const QString antes = edit->text();
        edit->setText(QLatin1String(c.Valor));
        // Finished is off by default, so clearing pending leaves no situation at all. Limpiar
        // comes after the changes, so that the messages compared are those of the apply button.
        f->Pendientes->setChecked(!c.SinSituacion);
        Limpiar();
        f->pbAplicar->click();
        EXPECT_EQ(Mostrados(), c.Mensajes);
        // No query has succeeded on this form yet, so an empty last statement shows that the
        // refusal came before one was built.
        EXPECT_TRUE(f->SentenciaUltimaConsulta().isEmpty());
        EXPECT_TRUE(Numeros(f).isEmpty());
        edit->setText(antes);
    }
}

TEST_F(TfMANTCAVETest, TypedRangesAreBoundNeverWrittenIntoTheStatement)
{
    Avisos();
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    // Pasted into the SQL text, this value would close the literal and make the condition true for
    // every row. As a bound value it is just a string that sorts after "E1" and before "E2".
    const QString trampa = QStringLiteral("E1' OR '1'='1");
    f->EditDesdeEquipo->setText(trampa);
    f->EditHastaNumeroAveria->setText(QStringLiteral("999999999"));
    Limpiar();
    f->pbAplicar->click();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    // Compared as a code: after E1, so only the notices of E2 and E3.
    EXPECT_EQ(Numeros(f), (QStringList{"1", "3"}));
    EXPECT_FALSE(f->SentenciaUltimaConsulta().contains(QLatin1String("OR '1'")));
    EXPECT_FALSE(f->SentenciaUltimaConsulta().contains(QLatin1String("999999999")));
    // The value must arrive whole, quotes included, neither escaped nor trimmed.
    EXPECT_TRUE(f->ValoresUltimaConsulta().contains(QVariant(trampa)));
}

TEST_F(TfMANTCAVETest, MoreThanAThousandRowsAreShownOnlyWhenTheUserInsists)
{
    Aviso(1, F(2026, 1, 1), "E1", "Pendiente");
    fw::db::TDbConnection* c = inic->Database()->Conexion();
    ASSERT_TRUE(c->BeginTransaction());
    // With notice 1 this makes 1001 rows, one over the limit. The remainder by 300 keeps the dates
    // between 1 January and 27 October 2026, inside the default range, so the number range alone
    // decides how many rows are read.
    for (int n = 2; n <= 1001; ++n)
        ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO AVERIA (NumeroAveria, Fecha, CodigoEquipo, Estado) "
                                           "VALUES (?, ?, ?, ?)"),
                            {n, F(2026, 1, 1).addDays(n % 300), QStringLiteral("E2"), QStringLiteral("Pendiente")})
                        .Ok());
    ASSERT_TRUE(c->Commit());
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    const QString pregunta = QStringLiteral(
        "C:¡El número de registros es demasiado grande!. Debería ajustar la selección a un rango menor. ¿Desea "
        "continuar en cualquier caso?");

    // Exactly 1000 rows are still shown without a question; the next one brings it.
    f->EditHastaNumeroAveria->setText(QStringLiteral("1000"));
    Limpiar();
    f->pbAplicar->click();
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Numeros(f).size(), 1000);

    f->EditHastaNumeroAveria->setText(QStringLiteral("999999999"));
    respuestas = {"NO"};
    Limpiar();
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList{pregunta});
    // Answering no also clears the 1000 rows of the previous query, so the grid does not show a
    // result that no longer matches the ranges typed.
    EXPECT_TRUE(Numeros(f).isEmpty());
    EXPECT_FALSE(f->Averia->Active());

    respuestas = {"SI"};
    f->pbAplicar->click();
    EXPECT_EQ(Numeros(f).size(), 1001);
    // The rows are held by ClientDataSet1, so the query itself can be closed after an accepted
    // load as well as after a refused one.
    EXPECT_FALSE(f->Averia->Active());
}

TEST_F(TfMANTCAVETest, AValueFilterNarrowsTheRowsUntilCancelled)
{
    Avisos();
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->Terminados->click();
    ASSERT_EQ(Numeros(f), (QStringList{"2", "5", "1", "3"}));
    // Ctrl+I in the grid, on the equipment cell of the first row (E1).
    f->ClientDataSet1->First();
    // Column 2 is the equipment. The filter proposes the value of the current cell, and the E1
    // checked below confirms that the right one was hit.
    f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(0, 2));
    f->SetActiveControl(f->DBGrid1);
    respuestas = {"<propuesta>"};
    Limpiar();
    f->PulsarTecla(Qt::Key_I, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(propuestas, QStringList{"E1"});
    EXPECT_EQ(Numeros(f), (QStringList{"2", "5"}));
    // It stays through another order, until cancelled.
    f->PorNumeroAveria->click();
    EXPECT_EQ(Numeros(f), (QStringList{"2", "5"}));
    f->CancelarFiltros1->trigger();
    // All four rows come back in order of number, which shows that the order chosen under the
    // filter was applied and outlives it.
    EXPECT_EQ(Numeros(f), (QStringList{"1", "2", "3", "5"}));
}

TEST_F(TfMANTCAVETest, TheNoticeOfTheRowOpensInTheNoticeFormBehindItsRight)
{
    Avisos();
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->PorNumeroAveria->click();
    // The button opens the notice of the dataset's current row, so the row is located first.
    ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroAveria", 3));
    f->pbAccederA_AvisoAveria->click();
    Procesar();
    auto* aviso = qobject_cast<TfMANTAVER*>(fw::ui::BuscarHijo(area.get(), QStringLiteral("fMANTAVER")));
    ASSERT_TRUE(aviso);
    EXPECT_EQ(aviso->Table1->FieldByName("NumeroAveria")->AsInteger(), 3);

    // A notice deleted meanwhile: the notice form opens and closes again.
    ASSERT_TRUE(aviso->Cerrar());
    Procesar();
    Sql("DELETE FROM AVERIA WHERE NumeroAveria = ?", {5});
    // The deletion went straight to the table. The grid works on rows already read, so notice 5
    // can still be located and opened from there.
    ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroAveria", 5));
    f->DBGrid1DblClick(f->DBGrid1);
    Procesar();
    EXPECT_FALSE(fw::ui::BuscarHijo(area.get(), QStringLiteral("fMANTAVER")));

    // Without the notice form's right nothing opens.
    UsuarioSinAcceso(TfMANTAVER::TituloAvisosAveria());
    ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroAveria", 3));
    Limpiar();
    f->pbAccederA_AvisoAveria->click();
    Procesar();
    EXPECT_FALSE(fw::ui::BuscarHijo(area.get(), QStringLiteral("fMANTAVER")));
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().startsWith("I:"));
}

TEST_F(TfMANTCAVETest, ThePrintButtonListsTheNoticesShownInTheDesigner)
{
    Avisos();
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    // The print button needs the tools' own screens here, so that it reaches the TfGENECPRO whose
    // responder is set below.
    PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
    // Nothing applied yet: nothing to list.
    f->pbImprimir->click();
    EXPECT_EQ(Mostrados(), QStringList{"I:No hay registros para listar"});
    f->PulsarTecla(Qt::Key_F9);
    Limpiar();
    // Stays at -1 if the responder is never called, so the count of 3 also proves that the
    // designer opened.
    int filas = -1;
    QString prefijo;
    // The responder holds references to the locals of this test, so it is removed right after the
    // click, before they go out of scope.
    TfGENECPRO::SetResponder([&](TfGENECPRO& d) {
        filas = d.TablaOrigen->RecordCount();
        prefijo = d.PrefijoFormato();
        EXPECT_TRUE(d.ModoTablaAbierta());
        EXPECT_FALSE(d.pbDatabase_TablaLogica->isEnabled());
    });
    f->pbImprimir->click();
    TfGENECPRO::SetResponder(nullptr);
    TfGENECPRO::LiberarInstancia();
    EXPECT_EQ(filas, 3);
    EXPECT_EQ(prefijo, "C.Averias");
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

// "Grupos Análisis" opens the range dialog of the equipment's categories
// and the notices shown are those of the equipment in range.
TEST_F(TfMANTCAVETest, TheAnalysisGroupRangesNarrowTheNotices)
{
    Avisos();
    // The profile names the categories that apply to equipment. They reach the range dialog one
    // per line, in this order, as the check of datos shows.
    Sql("INSERT INTO PARAGENE (IdRegistro, PerfilesCategoriasGA) VALUES (?, ?)", {1, "Equipo=ZONA,TIPO"});
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", {"ZONA", "Z1", "Zona 1"});
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'E2', 'Z1')");
    QString datos;
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString&, const QString& Datos) {
        datos = Datos;
        // Each line of the answer is category, from and to. TIPO has both ends empty and so sets
        // no limit; ZONA from Z1 to Z1 admits E2, the one equipment placed in that group.
        return QStringLiteral("TIPO||\r\nZONA|Z1|Z1");
    };
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->pbRangoGruposAnalisis->click();
    EXPECT_EQ(datos, "ZONA\r\nTIPO");
    f->PulsarTecla(Qt::Key_F9);
    // Notice 6 is also of E2, but its state "pendiente" in lower case belongs to no situation, so
    // 1 stands alone.
    EXPECT_EQ(Numeros(f), QStringList{"1"});
    // The hook above writes into the local datos, so the door is taken out before the test ends.
    InstalarPuertaPantallas(nullptr);
}

} // namespace
