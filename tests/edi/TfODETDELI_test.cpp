// The delivery schedules' master opened as the user opens it: a new header,
// the checks of the customer, of a line's article (through the customer's
// alternative code) and of the delivery type, the deletion of a header with
// its lines, the orders generated with their links shown, and the two
// printouts opened on the message shown.
#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "edi/orders/TfODETDELI.h"
#include "edi/orders/TfODETLDCP.h"
#include "edi/orders/TfODETLDEL.h"
#include "platform/widgets/TDBEdit.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/edi/PedidosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tools/ServiciosHerramientas.h"

#include <QLineEdit>
#include <QMdiSubWindow>

namespace tfODETDELITest {

// Each test works on the real form through its own click methods and reads the outcome from three
// places: the form's tables, the messages shown, and the database through SQL. SetUp leaves
// customer 7 with an alternative code, message M1 with two lines and the form already open, so a
// test only has to make its own change. Every test here needs that state, and TearDown takes it
// down again in the opposite direction, windows first.
class TfODETDELITest : public ProgramasEnAreaTest<PedidosEDITest> {
protected:
    void SetUp() override
    {
        PedidosEDITest::SetUp();
        // A skip inside the base SetUp returns only from that call, so it has to be asked for here
        // before tables are touched.
        if (IsSkipped())
            return;
        static const char* const kTablas[] = {"IMPRESO"};
        CompletarTablasEmpresa(kTablas);
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal failure in a helper ends just the helper. The wrapper ends SetUp as well, which
        // leaves form null for the ASSERT_TRUE(form) at the head of each test.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1100, 700));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // Customer 7 calls article B "CLI-B"; the line test types that code and expects B back.
        Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) VALUES "
                           "(7, 'B', 'CLI-B')"));
        Mensaje(QStringLiteral("M1"));
        Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 10});
        // Two lines, of articles A and B, with quantities 10 and 4: the later counts and the order
        // links rest on exactly these.
        Linea(QStringLiteral("M1"), {2, QStringLiteral("B"), 4, QDate(2026, 3, 27)});
        form = Abrir<TfODETDELI>("TfODETDELI", "fODETDELI");
    }
    void TearDown() override
    {
        // Windows are closed while the base fixture still stands. The initial selection outlives
        // them, so it goes back to its default value and the next test does not open a printout on
        // this one's range.
        CerrarArea({"TfODETDELI", "TfODETLDEL", "TfODETLDCP"});
        SeleccionInicialDELINS() = TSeleccionInicialDELINS();
        PedidosEDITest::TearDown();
    }
    QString Campo(TZRBTable* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }

    TfODETDELI* form = nullptr;
};

// The same insertion is first refused and then accepted, so the test also shows that a refusal
// keeps what was typed.
TEST_F(TfODETDELITest, ANewHeaderStartsTodayAsAnOpenOrderAndNeedsAnExistingCustomer)
{
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Maestro de Mensajes EDI de Pedidos de Cliente"));
    EXPECT_EQ(Campo(form->Table1, "NumeroMensaje"), QStringLiteral("M1"));
    form->AgregarClick();
    ASSERT_EQ(form->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    EXPECT_EQ(form->Table1->FieldByName(QStringLiteral("FechaMensaje"))->AsDateTime().date(),
              TModuloDatosModulo::Hoy().date());
    EXPECT_EQ(Campo(form->Table1, "Tipo"), QStringLiteral("Pedido Abierto"));
    // While inserting, only accepting and cancelling are offered.
    const auto botones = [this] {
        // One digit per control, 1 when enabled, in the order of the two lists: five buttons, a
        // bar, nine actions. "01100|000000001" therefore means pbConforme and pbCancelar on, and
        // of the actions only CancelarEdicion1.
        QString r;
        for (QWidget* b : {static_cast<QWidget*>(form->pbRefrescar), static_cast<QWidget*>(form->pbConforme),
                           static_cast<QWidget*>(form->pbCancelar), static_cast<QWidget*>(form->pbEliminar),
                           static_cast<QWidget*>(form->pbAgregar)})
            r += b->isEnabled() ? u'1' : u'0';
        r += u'|';
        for (QAction* a : {form->Eliminar1, form->Agregar, form->EliminacionMultiple1, form->Buscar,
                           form->FiltrarRegistros1, form->CopiarRegistrosaOtrasEmpresas1, form->DocumentacionElectronica1,
                           form->Cerrar1, form->CancelarEdicion1})
            r += a->isEnabled() ? u'1' : u'0';
        return r;
    };
    EXPECT_EQ(botones(), QStringLiteral("01100|000000001"));
    form->Table1->FieldByName(QStringLiteral("NumeroMensaje"))->SetAsString(QStringLiteral("M9"));
    form->Table1->FieldByName(QStringLiteral("CodigoCliente"))->SetAsInteger(99);
    // Emptied just before the click, so that the messages looked at below belong to this
    // acceptance.
    Limpiar();
    form->pbConformeClick();
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡ El cliente no existe !"))) << Lista(Mostrados());
    EXPECT_FALSE(Valor(QStringLiteral("SELECT NumeroMensaje FROM DELINS WHERE NumeroMensaje = 'M9'")).isValid());
    // Only the customer is mended. The number M9 and the type found in the stored row come from
    // the record still being inserted.
    form->Table1->FieldByName(QStringLiteral("CodigoCliente"))->SetAsInteger(7);
    form->pbConformeClick();
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMensaje, CodigoCliente, Tipo FROM DELINS WHERE NumeroMensaje = 'M9'")),
              QStringLiteral("M9|7|Pedido Abierto"));
    // The test never writes this name; it has to follow from customer 7.
    EXPECT_EQ(Campo(form->Table1, "NombreCliente"), QStringLiteral("Cliente 7"));
    // Once stored, the picture is the exact reverse of the one during insertion.
    EXPECT_EQ(botones(), QStringLiteral("10011|111111110"));
}

TEST_F(TfODETDELITest, ALineTakesTheArticleOfTheCustomersCodeAndRefusesWhatIsNotListed)
{
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({QStringLiteral("M1")}));
    form->Table2->Append();
    // "C.Alternativo" left: the customer's own code gives "C.Artículo".
    form->Table2->FieldByName(QStringLiteral("CodigoAlternativo"))->SetAsString(QStringLiteral("CLI-B"));
    EXPECT_TRUE(form->ValidarDatosLinea(QStringLiteral("CodigoAlternativo")));
    EXPECT_EQ(Campo(form->Table2, "CodigoArticulo"), QStringLiteral("B"));
    // An article code that names none blocks the line.
    const struct {
        const char* Campo;
        const char* Valor;
        const char* Aviso;
    } casos[] = {
        {"CodigoArticulo", "NADA", "A:¡No existe el Artículo!"},
        {"TipoEntrega", "9 - Otro", "A:¡ El valor \"9 - Otro\" de la columna \"Tipo Entrega\" no es correcto !"},
        {"SituacionPrograma", "7", "A:¡ El valor \"7\" de la columna \"Situación Programa\" no es correcto !"},
    };
    // Each case starts from a good article without alternative code and spoils one column, so only
    // the check of that column can be the one that answers.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Campo);
        form->Table2->FieldByName(QStringLiteral("CodigoAlternativo"))->Clear();
        form->Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(QStringLiteral("B"));
        // Has to come after the article is set to B: in the first case both lines write
        // CodigoArticulo, and the other order would wipe out "NADA".
        form->Table2->FieldByName(QLatin1String(c.Campo))->SetAsString(QString::fromUtf8(c.Valor));
        Limpiar();
        form->pbConformeClick();
        EXPECT_TRUE(Mostrados().contains(QString::fromUtf8(c.Aviso))) << Lista(Mostrados());
        // Still the two lines of SetUp, so the refused one was not stored.
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM LDELINS WHERE NumeroMensaje = 'M1'")).toInt(), 2);
        // Emptied again, or the next case would carry two wrong values and could stop at the
        // earlier one.
        form->Table2->FieldByName(QLatin1String(c.Campo))->SetAsString(QString());
    }
    form->Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(QStringLiteral("B"));
    form->Table2->FieldByName(QStringLiteral("TipoEntrega"))->SetAsString(QStringLiteral("4 - Entrega Urgente"));
    form->Table2->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(6);
    form->pbConformeClick();
    EXPECT_EQ(Lineas(QStringLiteral("NumeroMensaje, Linea, CodigoArticulo, TipoEntrega, Cantidad")),
              QStringLiteral("M1|1|A||10;M1|2|B||4;M1|3|B|4 - Entrega Urgente|6"));
}

// The deletion is left for the end, since the generation and both printouts need M1.
TEST_F(TfODETDELITest, GeneratingShowsTheOrderLinesAndDeletingTakesTheLines)
{
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({QStringLiteral("M1")}));
    // "NO" leaves everything as it was.
    Responder({QStringLiteral("NO")});
    form->pbGenerar_PedidosClick();
    // An invalid value means that the query found no row, so no order was made.
    EXPECT_FALSE(Valor(QStringLiteral("SELECT NumeroRegistro FROM PEDIDO")).isValid());
    Responder({QStringLiteral("SI")});
    form->pbGenerar_PedidosClick();
    EXPECT_TRUE(
        Mostrados().contains(QStringLiteral("C:¿ Está seguro de actualizar los pedidos con este mensaje EDI ?")))
        << Lista(Mostrados());
    QStringList enlaces;
    form->Table2->First();
    while (!form->Table2->Eof()) {
        enlaces << Campo(form->Table2, "NumeroRegistro") + u'/' + Campo(form->Table2, "LineaRegistro");
        form->Table2->Next();
    }
    EXPECT_EQ(enlaces, (QStringList{QStringLiteral("1/1"), QStringLiteral("2/1")}));

    // The printouts open on the message shown.
    form->pbImprimirClick();
    Procesar();
    // The cast gives null for a window of another class, so the assertion below also proves which
    // printout was opened.
    auto* documento = qobject_cast<TfODETLDEL*>(area->activeSubWindow()->widget());
    ASSERT_TRUE(documento);
    EXPECT_EQ(documento->DesdeNumeroMensaje->text(), QStringLiteral("M1"));
    EXPECT_EQ(documento->HastaNumeroMensaje->text(), QStringLiteral("M1"));
    documento->pbSalirClick();
    Procesar();
    form->pbImprimir2_ComparativoClick();
    Procesar();
    auto* comparacion = qobject_cast<TfODETLDCP*>(area->activeSubWindow()->widget());
    ASSERT_TRUE(comparacion);
    EXPECT_EQ(comparacion->DesdeFechaEntrega->text(), QStringLiteral("23/02/2026"));
    comparacion->pbSalirClick();
    Procesar();

    // The header goes with all its lines, after the user's "SI".
    Limpiar();
    Responder({QStringLiteral("SI")});
    form->Eliminar1Click();
    EXPECT_TRUE(
        Mostrados().contains(QStringLiteral("C:¿Está seguro de querer eliminar el registro y todas sus líneas?")))
        << Lista(Mostrados());
    EXPECT_FALSE(Valor(QStringLiteral("SELECT NumeroMensaje FROM DELINS")).isValid());
    // The count needs no filter, as M1 was the only message in the table.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM LDELINS")).toInt(), 0);
}

} // namespace tfODETDELITest
