// The packing-list window typed into as a user does, opened as the menu
// opens it and as the note window's "Lista de Empaque" button opens it: the
// first packing line of the note started from the keyboard, each column the
// user fills typed in the order Tab takes (the package and container types
// chosen in their search lists), ✓ clicked, every value found stored; then
// the quantity and a weight of the stored line typed anew, ✓, and found
// kept. Nothing here sets a field in code.
#include "tests/fixtures/ConductorVentana.h"
#include "tests/shipping/EmpaqueFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "sales/TfFACTALBA.h"
#include "tools/TfGENEBUSG.h"

#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace tfFACTEMPATecleoTest {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

class TecleoEmpaqueTest : public EmpaqueTest {
protected:
    void TearDown() override
    {
        TfGENEBUSG::SetResponder(nullptr);
        TfGENEBUSG::Liberar();
        EmpaqueTest::TearDown();
    }

    // The search list answers with the row whose Codigo is Codigo.
    static void ElegirEnvase(const QString& Codigo)
    {
        TfGENEBUSG::SetResponder([Codigo](TfGENEBUSG& d) {
            d.TextoABuscar->setFocus();
            d.TextoABuscar->setText(Codigo);
            d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, "\r");
            if (d.ClientDataSet1->Active())
                d.ClientDataSet1->Locate(QStringLiteral("Codigo"), Codigo);
            d.pbAceptarClick();
        });
    }
    // A double click on the cell of the current row, as the user opens the
    // search of what fills it.
    static void DobleClicCelda(fw::ui::TDBGrid* Rejilla, const QString& Campo)
    {
        const QModelIndex celda =
            Rejilla->model()->index(Rejilla->FilaActual(), TConductorVentana::Columna(Rejilla, Campo));
        ASSERT_TRUE(celda.isValid()) << Campo.toStdString();
        Rejilla->scrollTo(celda);
        const QPoint punto = Rejilla->visualRect(celda).center();
        QTest::mouseClick(Rejilla->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(Rejilla->viewport(), Qt::LeftButton, {}, punto);
        TConductorVentana::Procesar();
        // The list closed, the window system gives the window back its
        // activation, as it does on a desktop (the offscreen one does not).
        TConductorVentana::Activar(Rejilla->window());
    }
    // Tab, and the cursor found in the column expected next.
    static void Tab(TZRBDBGrid* Rejilla, const char* Campo)
    {
        TConductorVentana::Tecla(Qt::Key_Tab);
        ASSERT_EQ(TConductorVentana::CampoActual(Rejilla).toLower(), QString::fromLatin1(Campo).toLower())
            << "Tab did not bring the cursor to " << Campo;
    }
    // The packing rows of the note as stored.
    QString Filas(int Numero)
    {
        return FilasN("SELECT Linea, LineaAlbaran, Cantidad, NumeroEnvaseContenedor, CodigoEnvaseContenedor, "
                      "PesoEnvaseContenedor, MedidasEnvaseContenedor, NumeroEnvase, CodigoEnvase, PesoEnvase, "
                      "MedidasEnvase, PesoNeto, PesoBrutoConEnvase, PesoBrutoConContenedor, CantidadEtiqContenedor, "
                      "CantidadEtiqEnvase, CantidadEtiqArticulo FROM LPACKING WHERE NumeroAlbaran = ? ORDER BY Linea",
                      "NNNNSNSNSNSNNNNNN", {Numero});
    }

    // The window opened on note Numero, its empty list started with the
    // key Inicio (a digit: the note line typed into the empty grid), its
    // first line typed and saved, then changed and saved.
    void TeclearLista(TfFACTEMPA* Form, int Numero, Qt::Key Inicio)
    {
        ASSERT_TRUE(Form);
        ASSERT_EQ(Form->NumeroAlbaranActual(), Numero);
        TZRBDBGrid* rejilla = Form->DBGrid1;
        ASSERT_EQ(rejilla->model()->rowCount(), 0);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, QStringLiteral("LineaAlbaran")));
        ASSERT_TRUE(rejilla->Dentro());
        Limpiar();
        const bool tecleando = Inicio == Qt::Key_1;
        ASSERT_NO_FATAL_FAILURE(tecleando ? TConductorVentana::Teclear("1") : TConductorVentana::Tecla(Inicio));
        ASSERT_EQ(Form->Table1->State(), TDataSetState::dsInsert) << "the key starts the first line";

        // The note line, then what it leaves to type: its quantity
        // proposed is typed over, the container and package numbered,
        // their types chosen, then every measure, weight and label count.
        if (!tecleando)
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, QStringLiteral("LineaAlbaran"), "1"));
        // The note line's content is shown, not typed: Tab passes it by.
        ASSERT_NO_FATAL_FAILURE(Tab(rejilla, "Contenido"));
        ASSERT_NO_FATAL_FAILURE(Tab(rejilla, "Cantidad"));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("6"));
        ASSERT_NO_FATAL_FAILURE(Tab(rejilla, "NumeroEnvaseContenedor"));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("2"));
        ASSERT_NO_FATAL_FAILURE(Tab(rejilla, "DescripcionEnvaseContenedor"));
        ElegirEnvase(QStringLiteral("PALE"));
        ASSERT_NO_FATAL_FAILURE(DobleClicCelda(rejilla, QStringLiteral("DescripcionEnvaseContenedor")));
        const QList<QPair<const char*, const char*>> valores = {
            {"PesoEnvaseContenedor", "22,5"},
            {"MedidasEnvaseContenedor", "1210x810x160"},
            {"NumeroEnvase", "3"},
        };
        for (const auto& [campo, valor] : valores) {
            ASSERT_NO_FATAL_FAILURE(Tab(rejilla, campo));
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QString::fromUtf8(valor)));
        }
        ASSERT_NO_FATAL_FAILURE(Tab(rejilla, "DescripcionEnvase"));
        ElegirEnvase(QStringLiteral("CAJA"));
        ASSERT_NO_FATAL_FAILURE(DobleClicCelda(rejilla, QStringLiteral("DescripcionEnvase")));
        const QList<QPair<const char*, const char*>> resto = {
            {"PesoEnvase", "0,75"},          {"MedidasEnvase", "310x210x110"},    {"PesoNeto", "12,5"},
            {"PesoBrutoConEnvase", "13,25"}, {"PesoBrutoConContenedor", "35,75"}, {"CantidadEtiqContenedor", "3"},
            {"CantidadEtiqEnvase", "4"},     {"CantidadEtiqArticulo", "7"},
        };
        for (const auto& [campo, valor] : resto) {
            ASSERT_NO_FATAL_FAILURE(Tab(rejilla, campo));
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QString::fromUtf8(valor)));
        }
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Pulsar(Form->pbConforme));
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        EXPECT_EQ(Filas(Numero), "1|1|6|2|PALE|22.5|1210x810x160|3|CAJA|0.75|310x210x110|12.5|13.25|35.75|3|4|7");

        // ✓ went on to a new line: Esc drops it. The stored line's quantity
        // typed anew completes the line as leaving it does; then a gross
        // weight typed and ✓ clicked with its editor still open.
        if (Form->Table1->State() == TDataSetState::dsInsert)
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Escape));
        ASSERT_EQ(Form->Table1->State(), TDataSetState::dsBrowse);
        ASSERT_EQ(rejilla->model()->rowCount(), 1);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearCelda(rejilla, QStringLiteral("Cantidad"), "5"));
        ASSERT_NO_FATAL_FAILURE(Tab(rejilla, "NumeroEnvaseContenedor"));
        ASSERT_NO_FATAL_FAILURE(
            TConductorVentana::TeclearCelda(rejilla, QStringLiteral("PesoBrutoConContenedor"), "41,5"));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Pulsar(Form->pbConforme));
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        // 5 of 2 kg are 10 kg net, in a box of 0.5 kg: one box label, five
        // article labels.
        EXPECT_EQ(Filas(Numero), "1|1|5|2|PALE|22.5|1210x810x160|3|CAJA|0.75|310x210x110|10|10.5|41.5|3|1|5");
        EXPECT_EQ(Form->Table1->State(), TDataSetState::dsBrowse);
    }
};

TEST_F(TecleoEmpaqueTest, TheFirstPackingLineIsTypedAsTabTakesTheColumnsAndKeepsWhatWasTyped)
{
    // From the menu, on the first note, the list started with Insert.
    auto* form = TConductorVentana::AbrirComoMenu<TfFACTEMPA>("TfFACTEMPA", "fFACTEMPA");
    ASSERT_NO_FATAL_FAILURE(TeclearLista(form, 1234, Qt::Key_Insert));
    // Another note typed into the note number, its list started by typing
    // the note line into the empty grid.
    Albaran(1236, 5);
    LineaAlbaran(1236, 1, "A1", 10);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditRango, "1236"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(TeclearLista(form, 1236, Qt::Key_1));
    EXPECT_EQ(Filas(1234), "1|1|5|2|PALE|22.5|1210x810x160|3|CAJA|0.75|310x210x110|10|10.5|41.5|3|1|5");
    form->close();
    Procesar();

    // From the note window's button, on its note, started with Down.
    LineaAlbaran(1235, 1, "A1", 10);
    auto* nota = TConductorVentana::AbrirComoMenu<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(nota);
    ASSERT_TRUE(nota->Table1->Locate(QStringLiteral("NumeroAlbaran"), 1235));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Pulsar(nota->pbAccederA_ListaEmpaque));
    auto* empaque = Abierto<TfFACTEMPA>();
    ASSERT_TRUE(empaque);
    TConductorVentana::Activar(empaque);
    ASSERT_NO_FATAL_FAILURE(TeclearLista(empaque, 1235, Qt::Key_Down));
}

} // namespace tfFACTEMPATecleoTest
