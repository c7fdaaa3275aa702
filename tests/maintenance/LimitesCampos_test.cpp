// The sizes and ranges of the structure files hold on the maintenance
// screens and in the database, on both engines: a text longer than its
// field, typed in a control or written by code, an integer beyond its
// column, the same values written by a statement, the year 0000, an
// equipment without code and a negative periodicity are all refused with
// the system's words, and what was being entered stays on screen.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfMANTOPER.h"
#include "maintenance/TfMANTPMAN.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/TDBEdit.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>

namespace limitesCamposTest {

using fw::dataset::TDataSetError;
using fw::dataset::TDataSetState;

// Expected from the statement road, where a column check answers and the text names no field.
// Refusals made by a field itself name the field and, for sizes and ranges, its limit, so those
// cases spell out their own messages.
const QString kNoCabe = QStringLiteral("¡El valor introducido supera el tamaño o el rango permitido del campo!");

// Adds to the maintenance fixture the two ways of seeing a refusal: Rechazo() catches what a
// direct field write throws, while values entered on a screen are judged afterwards by the
// messages shown, the dataset's state and the value the field kept.
class LimitesCamposTest : public MaestrosMantenimientoTest {
protected:
    void SetUp() override
    {
        MaestrosMantenimientoTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this test
        // the lines below would still run.
        if (IsSkipped())
            return;
        RegistrarPlanMantenimiento();
        // The existing row that the calibration interval case finds by key, edits and saves.
        MantenimientoTest::Equipo(QStringLiteral("PRENSA1"), F(2026, 1, 1));
    }

    TfCALIEQUI* Equipos() { return Abrir<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI"); }
    TfMANTOPER* Operaciones() { return Abrir<TfMANTOPER>("TfMANTOPER", "fMANTOPER"); }
    TfMANTPMAN* PlanPreventivo() { return Abrir<TfMANTPMAN>("TfMANTPMAN", "fMANTPMAN"); }

    // A new equipment on the master, on "General".
    TfCALIEQUI* NuevoEquipo()
    {
        TfCALIEQUI* form = Equipos();
        if (form) {
            Tecla(form, Qt::Key_F5);
            // An ASSERT cannot be used in a function that returns a value, so this check does not
            // stop the case. A null form is passed on, and each caller asserts it before use.
            EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        }
        return form;
    }
    // What a field refuses, or empty when it takes the value.
    static QString Rechazo(const std::function<void()>& Escribir)
    {
        // Only TDataSetError is turned into text; another exception passes through and fails the
        // test. An accepted value gives an empty string, which no expected message equals, so a
        // missing refusal fails too.
        try {
            Escribir();
        } catch (const TDataSetError& e) {
            return e.Texto();
        }
        return QString();
    }
    // The value typed into the cell of Campo of the grid's current row, as
    // the cell editor hands it over.
    static void EscribirCelda(TZRBDBGrid* Grid, const QString& Campo, const QString& Valor)
    {
        QAbstractItemModel* modelo = Grid->model();
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (const auto* f = Grid->CampoDeColumna(c); f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0) {
                // The column is found by its field's name, so the plan's column order does not
                // matter. A negative current row becomes row 0. The result of setData is not
                // looked at: the caller checks the message and the field.
                modelo->setData(modelo->index(qMax(0, Grid->FilaActual()), c), Valor, Qt::EditRole);
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no column " << Campo.toStdString();
    }
    int CuentaEquipos(const QString& Condicion, const QVariantList& Valores = {})
    {
        // Condicion goes into the statement as it stands, so values belong in Valores, one for
        // each question mark and in the same order.
        return Consulta(QStringLiteral("SELECT COUNT(*) FROM EQUIPO WHERE ") + Condicion, Valores).toInt();
    }
    // Cases that end with a record still being entered call this last, because the fixture is not
    // rebuilt between cases and the record would otherwise be pending when the next one starts.
    void Cancelar(fw::ui::TForm* Form)
    {
        Tecla(Form, Qt::Key_Escape);
        Procesar();
    }
};

// All the cases share one SetUp and one database, so rows saved by one are there for the next.
// Each case is a lambda, and a failed ASSERT inside it leaves only that lambda: the loop goes on
// to the remaining cases.
TEST_F(LimitesCamposTest, EveryRoadToAFieldOrAColumnKeepsItsSizeAndRange)
{
    // One character more than the 30 that CodigoEquipo takes. The lambdas hold it by reference, so
    // it must be declared before the table and outlive it.
    const QString largo(31, u'A');
    const struct TCaso {
        const char* Nombre;
        std::function<void()> Probar;
    } casos[] = {
        {"a 10,000-character code pasted into the equipment's key edit",
         [this] {
             TfCALIEQUI* form = NuevoEquipo();
             ASSERT_TRUE(form);
             QGuiApplication::clipboard()->setText(QString(10000, u'K'));
             form->EditCodigoEquipo->setFocus();
             QTest::keyClick(form->EditCodigoEquipo, Qt::Key_V, Qt::ControlModifier);
             // The edit holds no more than the field: what it kept is saved.
             EXPECT_EQ(form->EditCodigoEquipo->maxLength(), 30);
             form->pbConforme->click();
             Procesar();
             // The prefix finds the row whatever length was stored; the next check then requires
             // exactly 30 letters, so neither a shorter nor a longer code would pass.
             EXPECT_EQ(CuentaEquipos(QStringLiteral("CodigoEquipo LIKE 'KKK%'")), 1);
             EXPECT_EQ(Consulta("SELECT CodigoEquipo FROM EQUIPO WHERE CodigoEquipo LIKE 'KKK%'"), QString(30, u'K'));
         }},
        {"a 41-character description typed into a cell of the plan",
         [this] {
             TfMANTPMAN* form = PlanPreventivo();
             ASSERT_TRUE(form);
             Tecla(form, Qt::Key_F5);
             ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
             EscribirCelda(form->DBGridPlan, QStringLiteral("Descripcion"), QString(41, u'd'));
             // A cell's refusal reaches the user as a message, not as an exception to the caller.
             // 41 is the first length beyond the limit of 40 that the text quotes.
             EXPECT_EQ(Mostrados(), QStringList{"I:¡El valor del campo Descripcion supera los 40 caracteres!"});
             EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
             EXPECT_TRUE(form->Table2->FieldByName("Descripcion")->AsString().isEmpty());
             // Exactly 40 characters must fit, which shows that the limit is inclusive and that
             // the same record can still be filled in after the refusal.
             EscribirCelda(form->DBGridPlan, QStringLiteral("Descripcion"), QString(40, u'd'));
             EXPECT_EQ(form->Table2->FieldByName("Descripcion")->AsString(), QString(40, u'd'));
             Cancelar(form);
         }},
        {"a 31-character code written by SetAsString",
         [this, &largo] {
             TfCALIEQUI* form = NuevoEquipo();
             ASSERT_TRUE(form);
             fw::dataset::TField* codigo = form->Table1->FieldByName("CodigoEquipo");
             EXPECT_EQ(Rechazo([&] { codigo->SetAsString(largo); }),
                       "¡El valor del campo CodigoEquipo supera los 30 caracteres!");
             EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
             EXPECT_TRUE(codigo->AsString().isEmpty());
             Cancelar(form);
         }},
        {"a small integer of 99999 written to the calibration interval",
         [this] {
             TfCALIEQUI* form = Equipos();
             ASSERT_TRUE(form);
             form->pbRefrescar->click();
             ASSERT_TRUE(form->Table1->FindKey({"PRENSA1"}));
             form->Table1->Edit();
             fw::dataset::TField* intervalo = form->Table1->FieldByName("IntervaloCalibracion");
             // 99999 is above 32767, the top of a signed 16-bit integer. The number and its text
             // form are separate setters, so both are tried and must give the same message.
             EXPECT_EQ(Rechazo([&] { intervalo->SetAsInteger(99999); }),
                       "¡El valor del campo IntervaloCalibracion debe estar entre -32768 y 32767!");
             EXPECT_EQ(Rechazo([&] { intervalo->SetAsString("99999"); }),
                       "¡El valor del campo IntervaloCalibracion debe estar entre -32768 y 32767!");
             EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
             // After two refusals the same edit takes a valid value and is saved; the database
             // must then hold 12.
             intervalo->SetAsInteger(12);
             form->pbConforme->click();
             Procesar();
             EXPECT_EQ(Consulta("SELECT IntervaloCalibracion FROM EQUIPO WHERE CodigoEquipo = ?", {"PRENSA1"}), "12");
         }},
        {"the same values written by a statement meet the columns' checks",
         [this, &largo] {
             // A number beyond an integer type is the server's own numeric
             // overflow on PostgreSQL, a column check on SQLite.
             const QString numero = fwtest::UsingPostgres()
                                        ? QStringLiteral("¡El número introducido es demasiado grande para el campo que "
                                                         "debe guardarlo!")
                                        : kNoCabe;
             // Each row breaks one column and keeps the others valid: 31 characters in the code,
             // 99999 in the interval, and 3000000000 in the supplier, above the 32-bit maximum of
             // 2147483647 and therefore passed as qlonglong. Only the two numeric rows expect a
             // text that depends on the engine.
             for (const auto& [valores, esperado] :
                  {std::pair{QVariantList{largo, 12, 0}, kNoCabe}, std::pair{QVariantList{"TORNO", 99999, 0}, numero},
                   std::pair{QVariantList{"TORNO", 12, qlonglong(3000000000LL)}, numero}}) {
                 const QString r = modulo->EjecutarSentenciaSQLParametros(
                     QStringLiteral("INSERT INTO EQUIPO (CodigoEquipo, IntervaloCalibracion, CodigoProveedor) "
                                    "VALUES (?, ?, ?)"),
                     QStringLiteral("Database"), QStringLiteral("Silenciosa"), valores);
                 EXPECT_TRUE(r.contains(esperado)) << r.toStdString();
             }
             // The message alone would not prove that nothing was stored, so both codes used above
             // are looked for.
             EXPECT_EQ(CuentaEquipos(QStringLiteral("CodigoEquipo IN (?, ?)"), {largo, "TORNO"}), 0);
         }},
        {"the year 0000",
         [this] {
             TfCALIEQUI* form = NuevoEquipo();
             ASSERT_TRUE(form);
             fw::dataset::TField* alta = form->Table1->FieldByName("FechaAlta");
             // A new equipment proposes today; the refused date leaves it.
             const QDateTime propuesta = alta->AsDateTime();
             // The refusal here is the date conversion's message, not a size or range one, and it
             // quotes the text as written.
             EXPECT_EQ(Rechazo([&] { alta->SetAsString("01/01/0000"); }), "'01/01/0000' no es una fecha y hora válida");
             EXPECT_EQ(alta->AsDateTime(), propuesta);
             EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
             Cancelar(form);
         }},
        {"an equipment without code",
         [this] {
             // Accepted with the code edit still empty and in focus.
             TfCALIEQUI* form = NuevoEquipo();
             ASSERT_TRUE(form);
             ASSERT_EQ(form->ActiveControl(), form->EditCodigoEquipo);
             // Gives the record some content, so that the check on the description edit below can
             // tell whether the refused save kept what was entered.
             form->Table1->FieldByName("Descripcion")->SetAsString(QStringLiteral("Sin código"));
             form->pbConforme->click();
             Procesar();
             EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible crear registros con el código en blanco!"});
             EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
             EXPECT_EQ(form->EditDescripcion->text(), "Sin código");
             // In SQL a null compared with '' is not true, so COALESCE is needed to count null
             // codes along with empty ones.
             EXPECT_EQ(CuentaEquipos(QStringLiteral("COALESCE(CodigoEquipo, '') = ''")), 0);
             Cancelar(form);
         }},
        {"a negative periodicity typed on the operations master",
         [this] {
             TfMANTOPER* form = Operaciones();
             ASSERT_TRUE(form);
             Tecla(form, Qt::Key_F5);
             ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
             Teclear(form->EditCodigoOperacion, QStringLiteral("ENGR"));
             form->EditPeriodicidad->setFocus();
             // The new record already proposes 1; selecting it makes the typed text replace it, so
             // the edit holds -3 and not a mixture of both.
             form->EditPeriodicidad->selectAll();
             Teclear(form->EditPeriodicidad, QStringLiteral("-3"));
             // Moving the focus away makes the edit hand its text to the field, and that is when
             // the refusal appears. The field must still hold the proposed 1.
             form->EditDescripcion->setFocus();
             QCoreApplication::processEvents();
             EXPECT_EQ(Mostrados(), QStringList{"I:¡El valor del campo Periodicidad no puede ser negativo!"});
             EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
             EXPECT_EQ(form->Table1->FieldByName("Periodicidad")->AsString(), "1");
             Cancelar(form);
         }},
        {"a negative periodicity typed into the plan",
         [this] {
             TfMANTPMAN* form = PlanPreventivo();
             ASSERT_TRUE(form);
             Tecla(form, Qt::Key_F5);
             ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
             // The same rule by way of the grid, with the negative number closest to zero.
             EscribirCelda(form->DBGridPlan, QStringLiteral("Periodicidad"), QStringLiteral("-1"));
             EXPECT_EQ(Mostrados(), QStringList{"I:¡El valor del campo Periodicidad no puede ser negativo!"});
             EXPECT_EQ(form->Table2->FieldByName("Periodicidad")->AsString(), "1");
             EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
             Cancelar(form);
         }},
        {"negative intervals of the equipment",
         [this] {
             TfCALIEQUI* form = NuevoEquipo();
             ASSERT_TRUE(form);
             for (const char* campo : {"IntervaloCalibracion", "IntervaloMantenimiento", "DiasAntelacion",
                                       "NumeroPuntosCalibracion", "NumeroReiteraciones"}) {
                 // -12 lies within the 16-bit range quoted for IntervaloCalibracion, so it is the
                 // sign that is refused there. All five fields are tried on one new record, and
                 // one failing does not stop the others.
                 EXPECT_EQ(Rechazo([&] { form->Table1->FieldByName(QLatin1String(campo))->SetAsString("-12"); }),
                           QStringLiteral("¡El valor del campo ") + QLatin1String(campo)
                               + QStringLiteral(" no puede ser negativo!"));
             }
             Cancelar(form);
         }},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        // Several cases compare Mostrados() with a complete list, so a message left from an
        // earlier case would make them fail.
        Limpiar();
        caso.Probar();
    }
}

} // namespace limitesCamposTest
