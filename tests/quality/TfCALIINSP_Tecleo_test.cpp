// The inspection window typed into key by key, as the inspector types: a
// new report of a receipt line whose control range has no lines yet, its
// first line typed column after column in the order Tab takes, stored with
// the button and read back, then its measured mean changed and kept.
#include "tests/fixtures/ConductorVentana.h"
#include "tests/quality/InspeccionesVentanaFixture.h"

#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TfGENEMENS.h"

#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"

#include <QMainWindow>
#include <QScopeGuard>
#include <QTimer>

namespace tfCALIINSPTest {

using C = fwtest::TConductorVentana;

class TfCALIINSPTecleoTest : public TfCALIINSPTest {
protected:
    // A new report of receipt line 40/1, typed as the inspector types its
    // header: the document, the range the line's article offers (Gama), the
    // inspector chosen by name; then a click on the grid's "Línea GC",
    // which stores it. Its number in Informe.
    void TeclearCabeceraYEntrarEnLineas(TfCALIINSP*& Form, int& Informe, const char* Gama)
    {
        Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad, PiezasContables, NivelModificacion) "
                           "VALUES (?, 'Gama nueva', 'Normal', 'SI', 'A')"),
            {QLatin1String(Gama)});
        Sql(QStringLiteral("UPDATE ARTICULO SET CodigoGama = ? WHERE Codigo = 'X'"), {QLatin1String(Gama)});
        Form = C::AbrirComoMenu<TfCALIINSP>("TfCALIINSP", "fCALIINSP");
        ASSERT_TRUE(Form);
        if (Form->Table1->State() != TDataSetState::dsInsert)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
        ASSERT_EQ(Form->Table1->State(), TDataSetState::dsInsert);
        Informe = Form->Table1->FieldByName("NumeroInforme")->AsInteger();
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(Form->EditNumeroDocumento, "40/1"));
        // The range of the line's article is offered on entering its list.
        QTest::mouseClick(Form->EditCodigoGama, Qt::LeftButton, {}, QPoint(8, Form->EditCodigoGama->height() / 2));
        C::Procesar();
        EXPECT_EQ(Form->EditCodigoGama->currentText(), QLatin1String(Gama));
        // The inspector is chosen by name in the list.
        QTest::mouseClick(Form->EditCodigoOperario, Qt::LeftButton);
        C::Procesar();
        ASSERT_NO_FATAL_FAILURE(C::Teclear("A"));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Return));
        EXPECT_EQ(Form->EditCodigoOperario->currentText(), "Ana");
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(Form->Rejilla, "LineaGamaControl"));
        ASSERT_EQ(Consulta("SELECT NumeroDocumento, CodigoGama, CodigoOperario FROM INSPECC WHERE NumeroInforme = ?",
                           {Informe}),
                  QStringLiteral("40/1|%1|5").arg(QLatin1String(Gama)))
            << Lista(Mostrados());
    }
};

TEST_F(TfCALIINSPTecleoTest, TheFirstLineOfAReportWithoutLinesIsTypedKeyByKey)
{
    // The article's range was stored without characteristics: the report
    // starts empty. Entering the grid stores the report; its first line is
    // started by the keyboard and numbered 1.
    TfCALIINSP* form = nullptr;
    int informe = 0;
    ASSERT_NO_FATAL_FAILURE(TeclearCabeceraYEntrarEnLineas(form, informe, "G5"));
    if (form->Table2->State() != TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
    EXPECT_EQ(form->Table2->FieldByName("Linea")->AsInteger(), 1);
    // The cursor stands in "Línea GC", the first column typed.
    const QList<QPair<const char*, const char*>> columnas = {
        {"LineaGamaControl", "3"}, {"Descripcion", "Rugosidad"}, {"DescripcionAmpliada", ""}, {"ValorMinimo", "12"},
        {"ValorMaximo", "18"},     {"ValorMedio", "15"},         {"Estado", "Aceptado"}};
    bool primera = true;
    for (const auto& [campo, valor] : columnas) {
        if (!primera)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        primera = false;
        // The extended description is the ellipsis' text editor's.
        if (*valor)
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->Rejilla, QLatin1String(campo), QLatin1String(valor)));
        else
            EXPECT_EQ(C::CampoActual(form->Rejilla).toLower(), QString::fromLatin1(campo).toLower());
    }
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    const QString lectura = QStringLiteral(
        "SELECT Linea, LineaGamaControl, Descripcion, ValorMinimo, ValorMaximo, ValorMedio, Estado FROM LINSPECC "
        "WHERE NumeroInforme = ? ORDER BY Linea");
    EXPECT_EQ(Consulta(lectura, {informe}), "1|3|Rugosidad|12|18|15|Aceptado") << Lista(Mostrados());
    // The range has no line 3: told, and the line kept as typed.
    EXPECT_TRUE(Mostrados().contains("A:¡No existe la línea en la Gama de Control!")) << Lista(Mostrados());

    // The mean measured again, typed over the stored line, is kept.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(form->Rejilla, "ValorMedio", 0));
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(form->Rejilla, "ValorMedio", "16"));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Consulta(lectura, {informe}), "1|3|Rugosidad|12|18|16|Aceptado") << Lista(Mostrados());
}

// A report that cannot be stored yet (no inspector chosen): the click on its
// empty grid tells why and sends the inspector back to the header, so the
// digit typed next starts no line of a report that does not exist, and
// nothing typed in the header is lost. With the inspector chosen, the grid
// stores the report and its first line is numbered 1.
TEST_F(TfCALIINSPTecleoTest, TheGridOfAReportThatCannotBeStoredSendsTheKeysBackToTheHeader)
{
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad, PiezasContables, NivelModificacion) "
        "VALUES ('G9', 'Gama sin lineas', 'Normal', 'SI', 'A')");
    Sql("UPDATE ARTICULO SET CodigoGama = 'G9' WHERE Codigo = 'X'");
    auto* form = C::AbrirComoMenu<TfCALIINSP>("TfCALIINSP", "fCALIINSP");
    ASSERT_TRUE(form);
    if (form->Table1->State() != TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    const int informe = form->Table1->FieldByName("NumeroInforme")->AsInteger();
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditNumeroDocumento, "40/1"));
    QTest::mouseClick(form->EditCodigoGama, Qt::LeftButton, {}, QPoint(8, form->EditCodigoGama->height() / 2));
    C::Procesar();
    ASSERT_EQ(form->EditCodigoGama->currentText(), QLatin1String("G9"));
    Limpiar();

    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(form->Rejilla, "LineaGamaControl"));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ Debe introducir un operario !"});
    ASSERT_TRUE(C::Foco());
    EXPECT_FALSE(form->Rejilla->EsParteDeRejilla(C::Foco())) << "the focus stayed in the grid";
    EXPECT_TRUE(form->isAncestorOf(C::Foco()));
    ASSERT_NO_FATAL_FAILURE(C::Teclear("7"));
    EXPECT_NE(form->Table2->State(), TDataSetState::dsInsert) << "a line was started for an unstored report";
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table1->FieldByName("NumeroDocumento")->AsString(), "40/1");
    EXPECT_EQ(form->Table1->FieldByName("CodigoGama")->AsString(), "G9");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM INSPECC WHERE NumeroInforme = ?", {informe}), "0");

    // The inspector chosen by name, the grid entered again: the report is
    // stored as typed and its first line is line 1.
    QTest::mouseClick(form->EditCodigoOperario, Qt::LeftButton);
    C::Procesar();
    ASSERT_NO_FATAL_FAILURE(C::Teclear("A"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Return));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(form->Rejilla, "LineaGamaControl"));
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, CodigoGama, CodigoOperario FROM INSPECC WHERE NumeroInforme = ?",
                       {informe}),
              "40/1|G9|5")
        << Lista(Mostrados());
    if (form->Table2->State() != TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
    EXPECT_EQ(form->Table2->FieldByName("Linea")->AsInteger(), 1);
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->Rejilla, "LineaGamaControl", "6"));
    for (int i = 0; i < 8 && C::CampoActual(form->Rejilla) != QLatin1String("Estado"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->Rejilla, "Estado", "Aceptado"));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Consulta("SELECT Linea, LineaGamaControl, Estado FROM LINSPECC WHERE NumeroInforme = ? ORDER BY Linea",
                       {informe}),
              "1|6|Aceptado")
        << Lista(Mostrados());
}

// A line half typed survives a visit to the header: its first columns
// typed, the good quantity changed, then back into the grid (which stores
// the report) for the mean and the verdict; the button stores the line
// with all that was typed.
TEST_F(TfCALIINSPTecleoTest, ALineHalfTypedStaysWhenTheHeaderIsChanged)
{
    TfCALIINSP* form = nullptr;
    int informe = 0;
    ASSERT_NO_FATAL_FAILURE(TeclearCabeceraYEntrarEnLineas(form, informe, "G6"));
    if (form->Table2->State() != TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
    bool primera = true;
    for (const auto& [campo, valor] : QList<QPair<const char*, const char*>>{{"LineaGamaControl", "4"},
                                                                             {"Descripcion", "Planitud"},
                                                                             {"DescripcionAmpliada", ""},
                                                                             {"ValorMinimo", "21"}}) {
        if (!primera)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        primera = false;
        if (*valor)
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->Rejilla, QLatin1String(campo), QLatin1String(valor)));
    }
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCantidad, "37"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "the line being typed is gone";
    // Entering the grid stores the report.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(form->Rejilla, "LineaGamaControl"));
    EXPECT_EQ(Consulta("SELECT Cantidad FROM INSPECC WHERE NumeroInforme = ?", {informe}), "37") << Lista(Mostrados());
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "the line being typed is gone";
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(form->Rejilla, "ValorMedio", "23"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->Rejilla, "Estado", "Retenido"));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Consulta("SELECT Linea, LineaGamaControl, Descripcion, ValorMinimo, ValorMedio, Estado FROM LINSPECC "
                       "WHERE NumeroInforme = ? ORDER BY Linea",
                       {informe}),
              "1|4|Planitud|21|23|Retenido")
        << Lista(Mostrados());
}

// The range's description comes with the "Línea GC" typed, and the
// inspector may type another over it: storing the line keeps his, and so
// does going through the same "Línea GC" again; only another range line
// brings its own description.
TEST_F(TfCALIINSPTecleoTest, ADescriptionTypedOverTheRangesStaysUntilAnotherRangeLineIsTyped)
{
    TfCALIINSP* form = nullptr;
    int informe = 0;
    ASSERT_NO_FATAL_FAILURE(TeclearCabeceraYEntrarEnLineas(form, informe, "G8"));
    // The range's characteristics, written meanwhile by the quality office.
    Sql("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion, Especificacion) VALUES ('G8', 2, 'Diametro', '10...20'), "
        "('G8', 4, 'Longitud', '50...60')");
    if (form->Table2->State() != TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->Rejilla, "LineaGamaControl", "2"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    EXPECT_EQ(form->Table2->FieldByName("Descripcion")->AsString(), "Diametro");
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->Rejilla, "Descripcion", "Diametro del apoyo"));
    // On to the verdict, the columns between passed by.
    for (int i = 0; i < 8 && C::CampoActual(form->Rejilla) != QLatin1String("Estado"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->Rejilla, "Estado", "Aceptado"));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    const QString lectura = QStringLiteral(
        "SELECT Linea, LineaGamaControl, Descripcion FROM LINSPECC WHERE NumeroInforme = ? ORDER BY Linea");
    EXPECT_EQ(Consulta(lectura, {informe}), "1|2|Diametro del apoyo") << Lista(Mostrados());

    // The stored line: its "Línea GC" typed again as it was.
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(form->Rejilla, "LineaGamaControl", "2", 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Consulta(lectura, {informe}), "1|2|Diametro del apoyo") << Lista(Mostrados());
    // Another range line brings its description.
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(form->Rejilla, "LineaGamaControl", "4", 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Consulta(lectura, {informe}), "1|4|Longitud") << Lista(Mostrados());
    EXPECT_FALSE(Mostrados().contains("A:¡No existe la línea en la Gama de Control!")) << Lista(Mostrados());
}

// The non-conformities of a report that has none: the window opened for
// them says so and goes, and the inspection window under it goes on taking
// clicks and keys: its quantity typed, its line's mean typed, both stored.
TEST_F(TfCALIINSPTecleoTest, TheInspectionWindowGoesOnAfterTheNonConformitiesItHasNone)
{
    Informe(3, "40/1", {"Pendiente"});
    auto* form = C::AbrirComoMenu<TfCALIINSP>("TfCALIINSP", "fCALIINSP");
    ASSERT_TRUE(form);
    QPointer<TfCALIINSP> vigilada(form);
    if (form->Table1->State() != TDataSetState::dsBrowse)
        form->pbCancelar->click();
    C::Procesar();
    ASSERT_EQ(form->Table1->FieldByName("NumeroInforme")->AsInteger(), 3);
    Limpiar();
    // The box is the real one, modal, and its "Aceptar" is clicked from
    // the loop it runs, as the inspector clicks it.
    fw::ui::TMessageService& mensajes = fw::ui::TMessageService::Instance();
    mensajes.SetResponder([](fw::ui::TfGENEMENS& Caja) {
        QTimer::singleShot(0, &Caja, [&Caja] {
            QTimer::singleShot(0, &Caja, [&Caja] { QTest::mouseClick(Caja.pbAceptar, Qt::LeftButton); });
        });
        return Caja.exec();
    });
    const auto sinResponder = qScopeGuard([&mensajes] { mensajes.SetResponder({}); });
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbNoConformidades));
    C::Procesar();
    mensajes.SetResponder({});
    // The box gone, the user's click gives the main window back its
    // activation.
    C::Activar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:El informe no tiene documentos de No Conformidad asociados"});
    for (QMdiSubWindow* sub : area->subWindowList())
        EXPECT_FALSE(sub->widget() && sub->widget()->inherits("TfCALINCON"));
    ASSERT_TRUE(vigilada);
    // Back in the inspection window: a click on a field, keys, a click on
    // the grid, the button.
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCantidad, "9"));
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(form->Rejilla, "ValorMedio", "14", 0));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    ASSERT_TRUE(vigilada);
    EXPECT_EQ(Consulta("SELECT Cantidad FROM INSPECC WHERE NumeroInforme = 3"), "9") << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT ValorMedio FROM LINSPECC WHERE NumeroInforme = 3 AND Linea = 1"), "14")
        << Lista(Mostrados());
}

// The side-menu mode: the inspector asks for the non-conformities of the
// inspection window as it opened, then maximised; the window opened for them
// says there are none and goes, and the inspection window stays as it was:
// where it opened, or maximised and filling the area, never left marked
// maximised at a smaller size.
TEST_F(TfCALIINSPTecleoTest, TheInspectionWindowStaysAsItWasAfterTheNonConformitiesItHasNone)
{
    Informe(3, "40/1", {"Pendiente"});
    TConfiguracionAplicacion& configuracion = ConfiguracionAplicacion();
    const QString modo = configuracion.ModalidadInterfazOperativa;
    fw::ui::TMessageService& mensajes = fw::ui::TMessageService::Instance();
    const auto ventanaPrincipal = mensajes.VentanaPrincipal;
    const int anchoMenu = inic->AnchoMenuLateral;
    const auto restablecer = qScopeGuard([&] {
        configuracion.ModalidadInterfazOperativa = modo;
        mensajes.VentanaPrincipal = ventanaPrincipal;
        inic->AnchoMenuLateral = anchoMenu;
        mensajes.SetResponder({});
    });
    configuracion.ModalidadInterfazOperativa = QStringLiteral("Lateral");
    QMainWindow principal;
    (new QWidget(&principal))->setObjectName(QStringLiteral("PanelGroupBarMenu"));
    mensajes.VentanaPrincipal = [&principal] { return &principal; };
    inic->AnchoMenuLateral = 100;

    auto* form = C::AbrirComoMenu<TfCALIINSP>("TfCALIINSP", "fCALIINSP");
    ASSERT_TRUE(form);
    if (form->Table1->State() != TDataSetState::dsBrowse)
        form->pbCancelar->click();
    C::Procesar();
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub);
    const auto noConformidades = [&] {
        Limpiar();
        mensajes.SetResponder([](fw::ui::TfGENEMENS& Caja) {
            QTimer::singleShot(0, &Caja, [&Caja] {
                QTimer::singleShot(0, &Caja, [&Caja] { QTest::mouseClick(Caja.pbAceptar, Qt::LeftButton); });
            });
            return Caja.exec();
        });
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbNoConformidades));
        C::Procesar();
        mensajes.SetResponder({});
        C::Activar(form);
        EXPECT_EQ(Mostrados(), QStringList{"A:El informe no tiene documentos de No Conformidad asociados"});
        ASSERT_EQ(area->activeSubWindow(), sub);
    };
    // As it opened: the window was placed when it opened, its first
    // activation, and stays where it is when the other one goes.
    const QRect abierta = sub->geometry();
    ASSERT_NO_FATAL_FAILURE(noConformidades());
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), abierta);
    // The inspector maximises it (its frame's button; the frame is Qt's
    // own, drawn by the style, so it is asked directly).
    sub->showMaximized();
    C::Procesar();
    ASSERT_TRUE(sub->isMaximized());
    const QRect lleno = sub->geometry();
    ASSERT_EQ(lleno.size(), area->viewport()->size());
    ASSERT_NO_FATAL_FAILURE(noConformidades());
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), lleno);
    // Back in it, a click on a field and a key go on as before.
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCantidad, "9"));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Consulta("SELECT Cantidad FROM INSPECC WHERE NumeroInforme = 3"), "9") << Lista(Mostrados());
}

} // namespace tfCALIINSPTest
