// The control-range master as the user drives it: a new range with its
// defaults, lines typed with their tolerance prompts, a failed save kept on
// screen, and a range deleted with its lines and history; a new firm's
// first range and its lines typed key by key.
#include "tests/quality/VentanasCalidadFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/widgets/TDBEdit.h"
#include "quality/TfCALIGAMA.h"
#include "tests/fixtures/ConductorVentana.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <functional>
#include <utility>

namespace {

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

class TfCALIGAMATest : public VentanasCalidadTest {
protected:
    TfCALIGAMA* Abrir() { return ProgramasEnAreaTest::Abrir<TfCALIGAMA>("TfCALIGAMA", "fCALIGAMA"); }
    // A new line of the range on screen, with its number and description.
    static void NuevaLinea(TfCALIGAMA* F, int Linea, const QString& Descripcion)
    {
        F->Table2->Append();
        F->Table2->FieldByName("Linea")->SetAsInteger(Linea);
        F->Table2->FieldByName("Descripcion")->SetAsString(Descripcion);
    }
};

TEST_F(TfCALIGAMATest, NuevaGamaLineasYTolerancias)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TfCALIGAMA* f = Abrir();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Maestro de Gamas de Control");
    Tecla(f, Qt::Key_F5);
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(f->Table1->FieldByName("PiezasContables")->AsString(), "SI");
    EXPECT_EQ(f->Table1->FieldByName("Modalidad")->AsString(), "Normal");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabGeneral);
    EXPECT_EQ(f->PageControl2->currentWidget(), f->TabGenerales);
    f->Table1->FieldByName("Codigo")->SetAsString("G1");
    f->Table1->FieldByName("Descripcion")->SetAsString("Eje");
    f->pbConforme->click();
    Procesar();
    EXPECT_EQ(Cuenta("GCNTROL", "Codigo = 'G1' AND PiezasContables = 'SI'"), 1) << Lista(Mostrados());
    if (f->Table1->State() != TDataSetState::dsBrowse)
        f->Table1->Cancel();

    // Prompts 10 and 20 give "10...20"; both empty leave it; only the
    // upper one gives "...upper"; the stored text proposes its limits.
    const struct {
        QStringList Respuestas;
        const char* Antes;
        const char* Despues;
    } casos[] = {{{"10", "20"}, "", "10...20"},
                 {{"", ""}, "1,5...2,5", "1,5...2,5"},
                 {{"", "20"}, "", "...20"},
                 {{"10", "30"}, "10...20", "10...30"}};
    int linea = 0;
    for (const auto& c : casos) {
        ++linea;
        Limpiar();
        NuevaLinea(f, linea, QStringLiteral("Diámetro"));
        EXPECT_EQ(f->Table2->FieldByName("Modalidad")->AsString(), "Normal");
        f->Table2->FieldByName("Especificacion")->SetAsString(QLatin1String(c.Antes));
        Responder(c.Respuestas);
        f->PedirTolerancia();
        EXPECT_EQ(f->Table2->FieldByName("Especificacion")->AsString(), QLatin1String(c.Despues)) << c.Antes;
        ASSERT_TRUE(f->GrabarTablas()) << Lista(Mostrados());
        EXPECT_EQ(Valor("SELECT Especificacion FROM LGCNTROL WHERE Codigo = 'G1' AND Linea = ?", {linea}),
                  QLatin1String(c.Despues));
    }
    Procesar();
    // The blank line that follows a new one is no line.
    f->pbConforme->click();
    EXPECT_EQ(f->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Cuenta("LGCNTROL", "Codigo = 'G1'"), 4);

    // A line of an "Auto" range starts "Auto".
    f->Table1->Edit();
    f->Table1->FieldByName("Modalidad")->SetAsString("Auto");
    ASSERT_TRUE(f->GrabarTablas());
    NuevaLinea(f, 9, QStringLiteral("Dureza"));
    EXPECT_EQ(f->Table2->FieldByName("Modalidad")->AsString(), "Auto");
    f->pbCancelar->click();
}

TEST_F(TfCALIGAMATest, AceptarFallidoMantieneLaEdicion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("INSERT INTO GCNTROL (Codigo, Modalidad) VALUES ('G2', 'Normal')");
    Sql("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion) VALUES ('G2', 1, 'Largo')");
    TfCALIGAMA* f = Abrir();
    ASSERT_TRUE(f);
    // A line repeating an existing number is refused by the database: the
    // line stays on screen, with what was typed, and the reason.
    NuevaLinea(f, 1, QStringLiteral("Ancho"));
    Limpiar();
    f->pbConforme->click();
    const QStringList mostrados = Mostrados();
    ASSERT_EQ(mostrados.size(), 1) << Lista(mostrados);
    EXPECT_TRUE(mostrados.first().startsWith("A:¡No es posible grabar el registro!. Motivo: ")) << Lista(mostrados);
    EXPECT_EQ(f->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(f->Table2->FieldByName("Descripcion")->AsString(), "Ancho");
    // Changing tab while the line is being typed is refused.
    Limpiar();
    f->PageControl2->setCurrentWidget(f->TabHistorico);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe terminar la edición antes de cambiar de carpeta!"});
    EXPECT_EQ(f->PageControl2->currentWidget(), f->TabGenerales);
    f->Table2->FieldByName("Linea")->SetAsInteger(2);
    f->pbConforme->click();
    EXPECT_EQ(Cuenta("LGCNTROL", "Codigo = 'G2'"), 2);
    Procesar();
    f->pbCancelar->click();
}

TEST_F(TfCALIGAMATest, EliminarSeLlevaLineasEHistorico)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    for (const char* codigo : {"G3", "G4"}) {
        Sql("INSERT INTO GCNTROL (Codigo, Modalidad) VALUES (?, 'Normal')", {codigo});
        Sql("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion) VALUES (?, 1, 'A'), (?, 2, 'B')", {codigo, codigo});
        Sql("INSERT INTO HGCNTROL (Codigo, Linea, Nivel, Modificacion) VALUES (?, 1, 'A', 'Alta')", {codigo});
    }
    TfCALIGAMA* f = Abrir();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Table1->Locate("Codigo", "G3"));
    EXPECT_EQ(f->Table2->RecordCount(), 2);
    // The print button presets the listing's code range to the range.
    QStringList presets;
    TModuloDatos::RegistrarClaseFormulario("TfCALILGAM", [&presets]() -> QWidget* {
        presets = TomarValoresInicialesPrograma("TfCALILGAM");
        return nullptr;
    });
    f->pbImprimir->click();
    TModuloDatos::RegistrarClaseFormulario("TfCALILGAM", nullptr);
    EXPECT_EQ(presets, QStringList({"G3", "G3"})) << Lista(Mostrados());
    EXPECT_EQ(f->Table3->RecordCount(), 1);
    Responder({"NO"});
    f->pbEliminar->click();
    EXPECT_EQ(Cuenta("GCNTROL", "Codigo = 'G3'"), 1);
    Limpiar();
    Responder({"SI"});
    f->pbEliminar->click();
    EXPECT_EQ(Mostrados(), QStringList{"C:¿Está seguro de querer eliminar el registro y todas sus líneas?"});
    EXPECT_EQ(Cuenta("GCNTROL", "Codigo = 'G3'"), 0);
    EXPECT_EQ(Cuenta("LGCNTROL", "Codigo = 'G3'"), 0);
    EXPECT_EQ(Cuenta("HGCNTROL", "Codigo = 'G3'"), 0);
    // The other range keeps everything.
    EXPECT_EQ(Cuenta("LGCNTROL", "Codigo = 'G4'"), 2);
    EXPECT_EQ(Cuenta("HGCNTROL", "Codigo = 'G4'"), 1);
}

// What the user types into one of the range's line grids: the tab that
// shows it, each column in the order Tab takes with its value, and the
// column of the stored line changed afterwards (the tolerance of a
// characteristic, the level of a history line) with its new value.
struct TRejillaGamaTecleada {
    const char* Pestana;
    const char* Tabla;
    QList<QPair<const char*, const char*>> Columnas;
    const char* Cambiada;
    const char* NuevoValor;
};

// A firm without ranges: the window opens on a new one; its code and
// description are typed and stored with the button; then each line grid
// starts its first line by Insert, takes every column typed in turn, and
// keeps what was typed, and a value changed later in the stored line. The
// header typed again is stored on entering a grid.
TEST_F(TfCALIGAMATest, LaPrimeraGamaDeUnaEmpresaSeTecleaConSusLineas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    using C = fwtest::TConductorVentana;
    auto* f = C::AbrirComoMenu<TfCALIGAMA>("TfCALIGAMA", "fCALIGAMA");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(f->EditCodigo, "GT1"));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(f->EditDescripcion, "Eje trasero"));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(f->pbConforme));
    ASSERT_EQ(Valor("SELECT Descripcion FROM GCNTROL WHERE Codigo = 'GT1'"), "Eje trasero") << Lista(Mostrados());

    const TRejillaGamaTecleada casos[] = {
        {"Generales",
         "LGCNTROL",
         {{"Linea", "1"},
          {"Descripcion", "Diametro exterior"},
          {"DescripcionAmpliada", "Medir en tres puntos"},
          {"Especificacion", "10...20"},
          {"NCA", "0,65"},
          {"TipoCaracteristica", "Principal"},
          {"Muestra", "5 piezas"},
          {"Frecuencia", "Cada lote"},
          {"Instrumento", "Calibre"},
          {"MetodoAnalisis", "Medicion directa"},
          {"Condiciones", "A 20 grados"},
          {"Modalidad", "Auto"},
          {"PlanReaccion", "Separar el lote"},
          {"Observaciones", "Sin rebabas"}},
         "Especificacion",
         "10...25"},
        {"Histórico", "HGCNTROL", {{"Linea", "1"}, {"Nivel", "B"}, {"Modificacion", "Alta inicial"}}, "Nivel", "C"},
    };
    int vuelta = 0;
    for (const TRejillaGamaTecleada& c : casos) {
        SCOPED_TRACE(c.Tabla);
        Limpiar();
        // The header typed again (not stored) is stored on entering the
        // grid, before any line.
        const QString descripcion = QStringLiteral("Eje trasero v%1").arg(++vuelta);
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(f->EditDescripcion, descripcion));
        QTabBar* pestanas = f->PageControl2->tabBar();
        int pestana = -1;
        for (int i = 0; i < pestanas->count(); ++i)
            if (pestanas->tabText(i) == QString::fromUtf8(c.Pestana))
                pestana = i;
        ASSERT_GE(pestana, 0);
        QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(pestana).center());
        C::Procesar();
        auto* rejilla = f->PageControl2->currentWidget()->findChild<TZRBDBGrid*>();
        ASSERT_TRUE(rejilla);
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(c.Columnas.first().first)));
        EXPECT_EQ(Valor("SELECT Descripcion FROM GCNTROL WHERE Codigo = 'GT1'"), descripcion) << Lista(Mostrados());
        // Insert starts the first line, keyed to the range.
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
        TDataSet* lineas = rejilla->DataSource()->DataSet();
        ASSERT_EQ(lineas->State(), TDataSetState::dsInsert) << Lista(Mostrados());
        EXPECT_EQ(lineas->FieldByName("Codigo")->AsString(), "GT1");
        bool primera = true;
        for (const auto& [campo, valor] : c.Columnas) {
            if (!primera)
                ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            primera = false;
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QLatin1String(campo), QLatin1String(valor)));
        }
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(f->pbConforme));
        QStringList campos, esperado;
        for (const auto& [campo, valor] : c.Columnas) {
            campos << QLatin1String(campo);
            esperado << QLatin1String(valor);
        }
        const QString lectura = QStringLiteral("SELECT ") + campos.join(QStringLiteral(" || '|' || "))
                                + QStringLiteral(" FROM ") + QLatin1String(c.Tabla)
                                + QStringLiteral(" WHERE Codigo = 'GT1' ORDER BY Linea");
        EXPECT_EQ(Valor(lectura), esperado.join(u'|')) << Lista(Mostrados());
        // Its texts read from the left, as typed; only the line number is
        // a figure.
        for (const auto& [campo, valor] : c.Columnas) {
            if (QLatin1String(campo) == QLatin1String("Linea")
                || QLatin1String(campo) == QLatin1String("DescripcionAmpliada"))
                continue;
            const QModelIndex celda = rejilla->model()->index(0, C::Columna(rejilla, QLatin1String(campo)));
            EXPECT_EQ(celda.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                      Qt::AlignLeft)
                << campo << " shows " << celda.data(Qt::DisplayRole).toString().toStdString();
        }

        // The stored line changed by typing keeps the new value and the
        // rest.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(c.Cambiada), 0));
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QLatin1String(c.Cambiada), QLatin1String(c.NuevoValor)));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(f->pbConforme));
        for (int i = 0; i < campos.size(); ++i)
            if (campos.at(i) == QLatin1String(c.Cambiada))
                esperado[i] = QLatin1String(c.NuevoValor);
        EXPECT_EQ(Valor(lectura), esperado.join(u'|')) << Lista(Mostrados());
        EXPECT_EQ(Cuenta(QLatin1String(c.Tabla), QStringLiteral("Codigo = 'GT1'")), 1);
        EXPECT_EQ(lineas->State(), TDataSetState::dsBrowse);
    }
}

// The tolerance typed into a line's "Especificación" cell (an ellipsis cell,
// whose text box is not the grid's plain cell editor) is stored with the
// line whichever way the user leaves the cell before the button: a click on
// a header field, a click on another cell of the line, or the button itself.
TEST_F(TfCALIGAMATest, LaEspecificacionTecleadaSeGuardaAlDejarLaCelda)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    using C = fwtest::TConductorVentana;
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad) VALUES ('GE1', 'Brida', 'Normal')");
    auto* f = C::AbrirComoMenu<TfCALIGAMA>("TfCALIGAMA", "fCALIGAMA");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Table1->FieldByName("Codigo")->AsString(), "GE1");
    TZRBDBGrid* rejilla = f->DBGrid2;
    const struct {
        const char* Camino;
        std::function<void()> Dejar;
        const char* Descripcion;
        const char* Especificacion;
    } casos[] = {
        {"a header field", [f] { QTest::mouseClick(f->EditDescripcion, Qt::LeftButton); }, "Planitud",
         "Según plano 0,05"},
        {"another cell of the line", [rejilla] { C::ClicCelda(rejilla, "Descripcion"); }, "Paralelismo", "0,10...0,20"},
        {"the button", [] {}, "Rugosidad", "Ra 1,6"},
    };
    int linea = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Camino);
        ++linea;
        // The first line by Insert; the following ones are the blank line
        // the window starts after each stored one.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, "Linea"));
        if (linea == 1)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
        ASSERT_EQ(f->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, "Linea", QString::number(linea)));
        for (const auto& [campo, valor] :
             {std::pair{"Descripcion", QString::fromUtf8(c.Descripcion)}, std::pair{"DescripcionAmpliada", QString()},
              std::pair{"Especificacion", QString::fromUtf8(c.Especificacion)}}) {
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QLatin1String(campo), valor));
        }
        ASSERT_NO_FATAL_FAILURE(c.Dejar());
        C::Procesar();
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(f->pbConforme));
        EXPECT_EQ(Valor("SELECT Descripcion || '|' || Especificacion FROM LGCNTROL WHERE Codigo = 'GE1' AND Linea = ?",
                        {linea}),
                  QString::fromUtf8(c.Descripcion) + u'|' + QString::fromUtf8(c.Especificacion))
            << Lista(Mostrados());
    }
    EXPECT_EQ(Cuenta("LGCNTROL", "Codigo = 'GE1'"), 3);
}

// A line half typed survives a visit to the header: the user types the
// first columns of a new line, clicks a header field and changes it, clicks
// back into the grid (which stores the header) and types the last column of
// the same line; the button stores the line with everything typed. A new
// line nothing was typed into goes when the grid is left.
TEST_F(TfCALIGAMATest, LaLineaAMedioTeclearSigueTrasCambiarLaCabecera)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    using C = fwtest::TConductorVentana;
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad) VALUES ('GV1', 'Soporte', 'Normal')");
    auto* f = C::AbrirComoMenu<TfCALIGAMA>("TfCALIGAMA", "fCALIGAMA");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Table1->FieldByName("Codigo")->AsString(), "GV1");
    // A new line left untouched is no line: leaving the grid drops it.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(f->DBGrid2, "Linea"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(f->Table2->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::ClicEn(f->EditNivelModificacion));
    EXPECT_EQ(f->Table2->State(), TDataSetState::dsBrowse);
    const struct {
        const char* Pestana;
        const char* Tabla;
        QList<QPair<const char*, const char*>> Antes; // typed before the header
        QPair<const char*, const char*> Despues; // typed on coming back
        const char* Cabecera;
    } casos[] = {
        {"Generales", "LGCNTROL", {{"Linea", "3"}, {"Descripcion", "Concentricidad"}}, {"NCA", "1,5"}, "Soporte v2"},
        {"Histórico", "HGCNTROL", {{"Linea", "7"}, {"Nivel", "D"}}, {"Modificacion", "Cambio de cota"}, "Soporte v3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Tabla);
        Limpiar();
        QTabBar* pestanas = f->PageControl2->tabBar();
        int pestana = -1;
        for (int i = 0; i < pestanas->count(); ++i)
            if (pestanas->tabText(i) == QString::fromUtf8(c.Pestana))
                pestana = i;
        ASSERT_GE(pestana, 0);
        QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(pestana).center());
        C::Procesar();
        ASSERT_EQ(pestanas->currentIndex(), pestana) << Lista(Mostrados());
        auto* rejilla = f->PageControl2->currentWidget()->findChild<TZRBDBGrid*>();
        ASSERT_TRUE(rejilla);
        TDataSet* lineas = rejilla->DataSource()->DataSet();
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(c.Antes.first().first)));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
        ASSERT_EQ(lineas->State(), TDataSetState::dsInsert) << Lista(Mostrados());
        bool primera = true;
        for (const auto& [campo, valor] : c.Antes) {
            if (!primera)
                ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            primera = false;
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QLatin1String(campo), QLatin1String(valor)));
        }
        // To the header: the range goes into edit with the new text.
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(f->EditDescripcion, QString::fromUtf8(c.Cabecera)));
        EXPECT_EQ(f->Table1->State(), TDataSetState::dsEdit);
        ASSERT_EQ(lineas->State(), TDataSetState::dsInsert) << "the line being typed is gone";
        // Back into the line: entering the grid stores the range.
        ASSERT_NO_FATAL_FAILURE(
            C::TeclearCelda(rejilla, QLatin1String(c.Despues.first), QString::fromUtf8(c.Despues.second)));
        EXPECT_EQ(Valor("SELECT Descripcion FROM GCNTROL WHERE Codigo = 'GV1'"), QString::fromUtf8(c.Cabecera))
            << Lista(Mostrados());
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(f->pbConforme));
        QStringList campos, esperado;
        for (const auto& [campo, valor] : c.Antes) {
            campos << QLatin1String(campo);
            esperado << QString::fromUtf8(valor);
        }
        campos << QLatin1String(c.Despues.first);
        esperado << QString::fromUtf8(c.Despues.second);
        EXPECT_EQ(Valor(QStringLiteral("SELECT ") + campos.join(QStringLiteral(" || '|' || "))
                        + QStringLiteral(" FROM ") + QLatin1String(c.Tabla)
                        + QStringLiteral(" WHERE Codigo = 'GV1' ORDER BY Linea")),
                  esperado.join(u'|'))
            << Lista(Mostrados());
        EXPECT_EQ(Cuenta(QLatin1String(c.Tabla), QStringLiteral("Codigo = 'GV1'")), 1);
        EXPECT_EQ(Mostrados(), QStringList());
        // The blank line that follows the stored one is let go before the
        // other tab.
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
        EXPECT_EQ(lineas->State(), TDataSetState::dsBrowse);
    }
}

// A new line shows the number it will be stored with, the next after the
// range's highest: the user who types no number gets 1, 2…, one after
// another, and a number typed over the one proposed is the one stored (and
// the next proposal follows it). So the second line is never refused as a
// copy of a number the user never typed.
TEST_F(TfCALIGAMATest, UnaLineaNuevaProponeElSiguienteNumeroYSeCambiaTecleando)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    using C = fwtest::TConductorVentana;
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad) VALUES ('GN1', 'Casquillo', 'Normal')");
    // Another range's higher numbers are no part of this one's.
    Sql("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion) VALUES ('GN0', 40, 'Otra')");
    Sql("INSERT INTO HGCNTROL (Codigo, Linea, Nivel, Modificacion) VALUES ('GN0', 30, 'Z', 'Otra')");
    auto* f = C::AbrirComoMenu<TfCALIGAMA>("TfCALIGAMA", "fCALIGAMA");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Table1->FieldByName("Codigo")->AsString(), "GN1");
    const struct {
        const char* Pestana;
        const char* Tabla;
        const char* Columna; // the column typed after the number
        // What is typed into the number of each of four lines (empty: the
        // proposal kept), and the numbers stored, in order.
        const char* Numeros[4];
        const char* Guardadas;
    } casos[] = {
        {"Generales", "LGCNTROL", "Descripcion", {"", "", "7", ""}, "1|2|7|8"},
        {"Histórico", "HGCNTROL", "Nivel", {"", "5", "", ""}, "1|5|6|7"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Tabla);
        Limpiar();
        QTabBar* pestanas = f->PageControl2->tabBar();
        for (int i = 0; i < pestanas->count(); ++i)
            if (pestanas->tabText(i) == QString::fromUtf8(c.Pestana))
                QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(i).center());
        C::Procesar();
        auto* rejilla = f->PageControl2->currentWidget()->findChild<TZRBDBGrid*>();
        ASSERT_TRUE(rejilla);
        TDataSet* lineas = rejilla->DataSource()->DataSet();
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, "Linea"));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
        QStringList propuestas;
        for (int n = 0; n < 4; ++n) {
            // The first line by Insert, the next ones the blank line that
            // follows each stored one; the cursor in its number.
            ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, "Linea", n));
            ASSERT_EQ(lineas->State(), TDataSetState::dsInsert) << n << Lista(Mostrados());
            propuestas << rejilla->model()->index(n, C::Columna(rejilla, "Linea")).data(Qt::DisplayRole).toString();
            if (*c.Numeros[n])
                ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, "Linea", QLatin1String(c.Numeros[n])));
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            ASSERT_NO_FATAL_FAILURE(
                C::TeclearAqui(rejilla, QLatin1String(c.Columna), QStringLiteral("V%1").arg(n + 1)));
            ASSERT_NO_FATAL_FAILURE(C::Pulsar(f->pbConforme));
        }
        EXPECT_EQ(Mostrados(), QStringList());
        QStringList leidas, esperadasFilas;
        for (const QVariantList& fila : modulo->FilasSentencia(QStringLiteral("SELECT Linea, ") + QLatin1String(c.Columna)
                                                                   + QStringLiteral(" FROM ") + QLatin1String(c.Tabla)
                                                                   + QStringLiteral(" WHERE Codigo = 'GN1' ORDER BY Linea"),
                                                               {}))
            leidas << fila.value(0).toString() + u';' + fila.value(1).toString();
        const QStringList guardadas = QString::fromLatin1(c.Guardadas).split(u'|');
        for (int n = 0; n < guardadas.size(); ++n)
            esperadasFilas << guardadas.at(n) + QStringLiteral(";V") + QString::number(n + 1);
        EXPECT_EQ(leidas, esperadasFilas) << Lista(Mostrados());
        // What the grid showed before each line was typed: the number the
        // line would be stored with untouched.
        QStringList esperadas;
        for (int n = 0; n < 4; ++n)
            esperadas << (n == 0 ? QStringLiteral("1") : QString::number(guardadas.at(n - 1).toInt() + 1));
        EXPECT_EQ(propuestas, esperadas);
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
        EXPECT_EQ(lineas->State(), TDataSetState::dsBrowse);
    }
}

// F5 with a line of the range half typed (its description still in the
// cell's editor): the line is stored as typed and a new range starts.
TEST_F(TfCALIGAMATest, F5ConUnaLineaAMedioTeclearLaGuardaAntesDeLaGamaNueva)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    using C = fwtest::TConductorVentana;
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad) VALUES ('GF1', 'Casquillo', 'Normal')");
    auto* f = C::AbrirComoMenu<TfCALIGAMA>("TfCALIGAMA", "fCALIGAMA");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Table1->FieldByName("Codigo")->AsString(), "GF1");
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(f->DBGrid2, "Linea"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(f->Table2->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(f->DBGrid2, "Linea", "4"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(f->DBGrid2, "Descripcion", "Dureza superficial"));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    EXPECT_EQ(Valor("SELECT Linea || '|' || Descripcion FROM LGCNTROL WHERE Codigo = 'GF1'"), "4|Dureza superficial")
        << Lista(Mostrados());
    EXPECT_EQ(f->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

} // namespace
