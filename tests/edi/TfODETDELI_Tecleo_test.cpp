// The delivery schedules' master typed into key by key, as the user types: a
// new schedule's header typed and stored on entering the grid, its first line
// started by Insert and typed column after column in the order Tab takes,
// stored with the ✓ button and read back, then its ordered quantity typed
// again and kept; the line checks run on leaving a column, a refusal
// keeping the user on the cell with its message; and an article typed kept
// over the one the customer's code gives.
#include "tests/fixtures/ConductorVentana.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "edi/orders/TfODETDELI.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/edi/PedidosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tools/ServiciosHerramientas.h"

#include <QToolButton>

namespace tfODETDELITecleo {

using fw::dataset::TDataSetState;
using C = fwtest::TConductorVentana;

class TfODETDELITecleoTest : public ProgramasEnAreaTest<PedidosEDITest> {
protected:
    void SetUp() override
    {
        PedidosEDITest::SetUp();
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1300, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // The customer's own code of article B.
        Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) VALUES "
                           "(7, 'B', 'CLI-B')"));
    }
    void TearDown() override
    {
        CerrarArea({"TfODETDELI"});
        PedidosEDITest::TearDown();
    }
};

// A column of the line, what is typed into it (none: Tab only passes over
// it) and what its cell shows then or the row keeps (none: not looked at).
struct TColumnaTecleada {
    const char* Campo;
    const char* Texto;
    const char* Guardado;
};

TEST_F(TfODETDELITecleoTest, ANewScheduleAndItsFirstLineAreTypedAndTheQuantityChanged)
{
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 10});
    auto* form = C::AbrirComoMenu<TfODETDELI>("TfODETDELI", "fODETDELI");
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;

    // A new schedule: F5 from the header, which takes the cursor to its key.
    QTest::mouseClick(form->EditCodigoCliente, Qt::LeftButton);
    C::Procesar();
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    ASSERT_EQ(C::Foco(), form->EditNumeroMensaje);
    ASSERT_NO_FATAL_FAILURE(C::Teclear("DELT-58"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_EQ(C::Foco(), form->EditCodigoCliente);
    ASSERT_NO_FATAL_FAILURE(C::Teclear("7"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_EQ(C::Foco(), form->EditFechaMensaje);
    C::Vaciar(form->EditFechaMensaje);
    ASSERT_NO_FATAL_FAILURE(C::Teclear("14/05/2031"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_EQ(C::Foco(), form->EditTipo);
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
    EXPECT_EQ(form->EditTipo->currentText(), QStringLiteral("Pedido Cerrado"));

    // Tab into the lines stores the header first.
    Limpiar();
    for (int i = 0; i < 20 && !rejilla->Dentro(); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_TRUE(rejilla->Dentro()) << "Tab never reached the lines";
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMensaje, CodigoCliente, FechaMensaje, Tipo FROM DELINS WHERE "
                                   "NumeroMensaje = 'DELT-58'")),
              QStringLiteral("DELT-58|7|2031-05-14|Pedido Cerrado"));
    EXPECT_EQ(form->EditNombreCliente->text(), QStringLiteral("Cliente 7"));

    // The first line by Insert; the cursor stands in its first column.
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
    C::Procesar();
    // The customer's code gives the article, shown when Tab reaches it.
    const QList<TColumnaTecleada> columnas = {
        {"CodigoDireccionEnvio", "P2", "P2"},
        {"SuPedido", "PO-4471", "PO-4471"},
        {"CodigoAlternativo", "CLI-B", "CLI-B"},
        {"CodigoArticulo", nullptr, "B"},
        {"Cantidad", "36,5", "36.5"},
        {"Precio", "2,75", "2.75"},
        {"Dto1", "3", "3"},
        {"Dto2", "1,5", "1.5"},
        {"Dto3", "0,25", "0.25"},
        {"FechaEntrega", "22/06/2031", "2031-06-22"},
        {"UltimoAlbaran", "815", "815"},
        {"NumeroRegistro", nullptr, nullptr},
        {"TipoEntrega", "4 - Entrega Urgente", "4 - Entrega Urgente"},
        {"SituacionPrograma", "2 - Convenido en Stock", "2 - Convenido en Stock"},
        {"DescripcionArticulo", nullptr, nullptr},
        {"FechaUltimoAlbaran", "30/04/2031", "2031-04-30"},
        {"CantidadUltimoAlbaran", "12", "12"},
        {"LineaRegistro", nullptr, nullptr},
        {"Observaciones", "Muelle 3 por la tarde", "Muelle 3 por la tarde"},
    };
    QStringList campos, guardados;
    bool primera = true;
    for (const auto& [campo, texto, guardado] : columnas) {
        if (!primera)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab)) << campo;
        primera = false;
        if (texto)
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QLatin1String(campo), QLatin1String(texto)))
                << Lista(Mostrados());
        else {
            ASSERT_EQ(C::CampoActual(rejilla).toLower(), QString::fromLatin1(campo).toLower()) << Lista(Mostrados());
            if (guardado)
                EXPECT_EQ(rejilla->ValorEnFila(rejilla->FilaActual(), QLatin1String(campo)).toString(),
                          QLatin1String(guardado));
        }
        if (guardado) {
            campos << QLatin1String(campo);
            guardados << QLatin1String(guardado);
        }
    }
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    const QString lectura = QStringLiteral("SELECT Linea, ") + campos.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM LDELINS WHERE NumeroMensaje = 'DELT-58' ORDER BY Linea");
    EXPECT_EQ(Filas(lectura), QStringLiteral("1|") + guardados.join(u'|'));
    // Entry goes on: a new line waits in the grid.
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(rejilla->Dentro());

    // The stored line's quantity typed again and accepted: kept, the rest
    // as it was, and no other line stored.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Cantidad"), 0));
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QStringLiteral("48,25")));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    guardados[campos.indexOf(QStringLiteral("Cantidad"))] = QStringLiteral("48.25");
    EXPECT_EQ(Filas(lectura), QStringLiteral("1|") + guardados.join(u'|'));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM LDELINS")), QStringLiteral("2"));
}

// Leaving a column checks the line for it: an article code that names none,
// and a delivery type or programme situation not on its list, are told and
// keep the cursor on the cell with the text typed; the right value typed
// over it lets the user go on, and the line is stored as corrected.
TEST_F(TfODETDELITecleoTest, LeavingAColumnChecksItAndARefusalKeepsTheUserOnTheCell)
{
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 10});
    auto* form = C::AbrirComoMenu<TfODETDELI>("TfODETDELI", "fODETDELI");
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    // Into the lines by Tab from the header, then a new line by the down
    // arrow past the last one.
    QTest::mouseClick(form->EditCodigoCliente, Qt::LeftButton);
    C::Procesar();
    for (int i = 0; i < 20 && !rejilla->Dentro(); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_TRUE(rejilla->Dentro()) << "Tab never reached the lines";
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
    C::Procesar();
    const struct {
        const char* Campo;
        const char* Malo;
        const char* Aviso;
        const char* Bueno;
    } casos[] = {
        {"CodigoArticulo", "NADA", "A:¡No existe el Artículo!", "E"},
        {"TipoEntrega", "9 - Otro", "A:¡ El valor \"9 - Otro\" de la columna \"Tipo Entrega\" no es correcto !",
         "3 - Atrasado"},
        {"SituacionPrograma", "7", "A:¡ El valor \"7\" de la columna \"Situación Programa\" no es correcto !",
         "1 - En Firme"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Campo);
        const QString campo = QLatin1String(c.Campo);
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, campo, QLatin1String(c.Malo)));
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        C::Procesar();
        EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Aviso)});
        EXPECT_EQ(C::CampoActual(rejilla).toLower(), campo.toLower());
        EXPECT_EQ(rejilla->ValorEnFila(rejilla->FilaActual(), campo).toString(), QLatin1String(c.Malo));
        EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, campo, QLatin1String(c.Bueno)));
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        C::Procesar();
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        EXPECT_NE(C::CampoActual(rejilla).toLower(), campo.toLower());
    }
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Lineas(QStringLiteral("NumeroMensaje, Linea, CodigoArticulo, TipoEntrega, SituacionPrograma")),
              QStringLiteral("M1|1|A||;M1|2|E|3 - Atrasado|1 - En Firme"));
}

// The customer's code gives the line's article when the user types that
// code; an article typed afterwards, or over a stored line's, is the one
// kept: storing the line never looks the customer's code up again over it.
TEST_F(TfODETDELITecleoTest, AnArticleTypedIsKeptOverTheOneOfTheCustomersCode)
{
    Mensaje(QStringLiteral("M1"));
    Linea(QStringLiteral("M1"), {1, QStringLiteral("A"), 10});
    Linea(QStringLiteral("M1"), {2, QStringLiteral("B"), 4});
    Sql(QStringLiteral("UPDATE LDELINS SET CodigoAlternativo = 'CLI-B' WHERE Linea = 2"));
    auto* form = C::AbrirComoMenu<TfODETDELI>("TfODETDELI", "fODETDELI");
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    const QString lectura = QStringLiteral("NumeroMensaje, Linea, CodigoAlternativo, CodigoArticulo, Cantidad");

    // The stored line of the customer's code B corrected to article E.
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("E"), 1));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Lineas(lectura), QStringLiteral("M1|1||A|10;M1|2|CLI-B|E|4"));

    // The customer's code typed on line 1 and stored at once gives B.
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoAlternativo"), QStringLiteral("CLI-B"), 0));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Lineas(lectura), QStringLiteral("M1|1|CLI-B|B|10;M1|2|CLI-B|E|4"));

    // A new line: the customer's code gives B on leaving it, the user
    // types E over it, and E is stored.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("SuPedido"), 1));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
    C::Procesar();
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoAlternativo"), QStringLiteral("CLI-B")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    EXPECT_EQ(rejilla->ValorEnFila(rejilla->FilaActual(), QStringLiteral("CodigoArticulo")).toString(),
              QStringLiteral("B"));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("E")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QStringLiteral("7")));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Lineas(lectura), QStringLiteral("M1|1|CLI-B|B|10;M1|2|CLI-B|E|4;M1|3|CLI-B|E|7"));
}

} // namespace tfODETDELITecleo
