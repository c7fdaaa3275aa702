// The customer-article agreements master opened by the program's own
// registration: its pages and key boxes, agreements entered in a row, the
// lookups of its boxes, the bulk operations, the ranges and the checks.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/AlbaranesOtrosDocumentosFixture.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ContextoDatos.h"
#include "data/EditorRegistroINI.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "sales/DocumentosVenta.h"
#include "sales/TfFACTECLA.h"
#include "tools/ServiciosHerramientas.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tfFACTECLATest {

using fw::dataset::TDataSetState;

// Opens the customer-article agreements window inside a test desktop and drives it through its
// buttons, boxes and menu actions, then compares the rows left in CLIEARTI and CLIEARTR with the
// expected ones. The set-up provides customer 7 and article A, the key on which the tests build
// their agreements. Where the window asks something, a test queues the answers with Responder
// before the action, and reads back with Mostrados the messages raised since the last Limpiar.
// EspecificacionesTest extends this set-up with a second customer and article and the accounting
// parameters, for the bulk operations, the account check and the ranges.
class TfFACTECLATest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip raised in the base set-up only ends that function, so it has to be asked for
        // again here; otherwise the rest would run on an environment that was never prepared.
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal assertion inside a helper returns from the helper alone. The wrapper ends this
        // set-up too, so nothing goes on without the area or the user.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 600));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
    }
    // The text typed key by key into a box, as the user types it.
    static void Teclear(TfFACTECLA* Form, fw::ui::TDBEdit* Caja, const char* Texto)
    {
        Form->SetActiveControl(Caja);
        // With the old text selected, the first key replaces it instead of being added to it.
        Caja->selectAll();
        // Qt's key codes for letters are those of the capitals, so the code is taken from the
        // upper-case character while the text sent keeps its own case: a 'b' goes out as Key_B
        // with the text "b".
        for (const QChar c : QString::fromUtf8(Texto))
            Tecla(Form, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
    // GoogleTest calls this even when the set-up was skipped or failed, so each step must cope
    // with a test that never opened the window.
    void TearDown() override
    {
        PuertaPantallasPrueba().Busqueda.reset();
        // The handler a test installs captures that test's local variables by reference. They no
        // longer exist at this point, so it is removed before the window is closed.
        PuertaPantallasPrueba().OnPresentarRegistroINI = {};
        CerrarArea({"TfFACTECLA"});
        VentasTest::TearDown();
    }
};

// The three pages, the key boxes written only while a new agreement is
// entered, several articles of one customer entered in a row, add with
// duplication, the navigation notices.
TEST_F(TfFACTECLATest, PagesKeyBoxesAndAgreementsEnteredInARow)
{
    ArticuloPrecios(QStringLiteral("B"), 1, 1);
    ArticuloPrecios(QStringLiteral("C"), 1, 1);
    Cliente(8, QStringLiteral("Normal"));
    Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, PrecioVenta, Descripcion) VALUES (7, 'A', 3, 'Rosca')");
    auto* form = Abrir<TfFACTECLA>("TfFACTECLA", "fFACTECLA");
    ASSERT_TRUE(form);
    form->Table1->Refresh();
    EXPECT_EQ(form->windowTitle(), "Maestro de Especificaciones Cliente-Artículo");
    QStringList paginas;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        paginas << form->PageControl1->tabText(i);
    EXPECT_EQ(paginas, QStringList({"General", "Rango", "Empaque"}));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheetGeneral);
    EXPECT_EQ(form->LabelNombreCliente->text(), "Cliente 7");
    EXPECT_EQ(form->LabelDescripcionArticulo->text(), "Artículo A");
    // Both read-only flags in one string, customer box first and article box second: "11" is both
    // locked, "00" both open for typing.
    const auto soloLectura = [&] {
        return QStringLiteral("%1%2")
            .arg(form->EditCodigoCliente->isReadOnly())
            .arg(form->EditCodigoArticulo->isReadOnly());
    };
    EXPECT_EQ(soloLectura(), "11");

    // Two articles of customer 7 in a row: each save leaves the form
    // adding the next one for the same customer.
    form->AgregarClick();
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(soloLectura(), "00");
    // The customer is typed once, before the loop. The second pass types only the article, so the
    // stored row 7|C|5 depends on the customer being carried over from the previous save.
    Teclear(form, form->EditCodigoCliente, "7");
    for (const char* articulo : {"B", "C"}) {
        Teclear(form, form->EditCodigoArticulo, articulo);
        form->Table1->FieldByName("PrecioVenta")->SetAsFloat(5);
        form->pbConformeClick();
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert) << Lista(Mostrados());
        EXPECT_EQ(form->Table1->FieldByName("CodigoCliente")->AsInteger(), 7);
        EXPECT_TRUE(form->Table1->FieldByName("CodigoArticulo")->AsString().isEmpty());
    }
    // The last save has already started another record holding only the customer. It must be
    // cancelled, or the form would stay in insert state with an incomplete key.
    form->pbCancelarClick();
    EXPECT_EQ(Consulta("SELECT CodigoCliente, CodigoArticulo, PrecioVenta FROM CLIEARTI ORDER BY CodigoArticulo"),
              "7|A|3\n7|B|5\n7|C|5");
    // A pair that exists is refused when its article box is left.
    form->AgregarClick();
    // Only the article is typed: the sole existing pairs belong to customer 7, so finding the
    // duplicate 7/A relies on the new record already carrying that customer.
    Teclear(form, form->EditCodigoArticulo, "A");
    Limpiar();
    // Calls the box's exit handler directly, so the refusal is seen at the key box and not at the
    // save.
    form->CampoClaveExit(form->EditCodigoArticulo);
    EXPECT_TRUE(Mostrados().contains("A:¡ Ya existe el registro !")) << Lista(Mostrados());
    form->pbCancelarClick();

    // Add with duplication: the agreement shown lends its fields, not its key.
    ASSERT_TRUE(form->Table1->FindKey({7, "A"}));
    // Ctrl+F5 works as a switch: this press turns duplication on and changes the caption of the
    // add action, and the second one further down restores the plain "&Agregar".
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(form->Agregar->text(), TfFACTECLA::TituloAgregarConDuplicacion());
    form->AgregarClick();
    EXPECT_EQ(form->Table1->FieldByName("Descripcion")->AsString(), "Rosca");
    // Both halves of the key are given here because duplication does not bring them. The price is
    // never set, so the 3 stored for customer 8 can only come from agreement 7/A.
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(8);
    form->Table1->FieldByName("CodigoArticulo")->SetAsString("A");
    form->pbConformeClick();
    form->pbCancelarClick();
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(form->Agregar->text(), "&Agregar");
    EXPECT_EQ(Consulta("SELECT PrecioVenta, Descripcion FROM CLIEARTI WHERE CodigoCliente = 8"), "3|Rosca");

    // The navigation notices at either end.
    form->Table1->Refresh();
    form->pbPrimeroClick();
    // Cleared after moving to the first record, so the list holds just what the next three moves
    // say. Going to the last record must add no notice of its own, since the whole list is
    // compared.
    Limpiar();
    form->pbAnteriorClick();
    form->pbUltimoClick();
    form->pbSiguienteClick();
    EXPECT_EQ(Mostrados(), QStringList({"I:Está Vd. en el primer registro", "I:Está Vd. en el último registro"}));
}

// A double click on a box: the article looked up changes the agreement's
// key; the EDI settings edited as Name=Value lines starting from the
// batch line; a cancelled editor changes nothing.
TEST_F(TfFACTECLATest, TheBoxesLookUpAndTheEDISettingsAreEditedAsLines)
{
    ArticuloPrecios(QStringLiteral("B"), 1, 1);
    Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo) VALUES (7, 'A')");
    auto* form = Abrir<TfFACTECLA>("TfFACTECLA", "fFACTECLA");
    ASSERT_TRUE(form);
    form->Table1->Refresh();
    // The tables asked for and the answers are static members of the search double, so they
    // outlive a test; the record is emptied before this lookup is measured.
    TBusquedaAlbaranes::Tablas.clear();
    TBusquedaAlbaranes::Respuestas = {{"B"}};
    PuertaPantallasPrueba().Busqueda.reset(new TBusquedaAlbaranes());
    form->BuscarDatosDBEdit(form->EditCodigoArticulo);
    EXPECT_EQ(TBusquedaAlbaranes::Tablas, QStringList{"ARTICULO"});
    // Choosing an article writes it into the current record, which therefore enters edit state;
    // nothing reaches the table until the save below.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    Limpiar();
    form->pbConformeClick();
    // A single row reading "B" shows that the key of the existing agreement was changed, not that
    // a second agreement was added beside 7/A.
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM CLIEARTI"), "B") << Lista(Mostrados());
    EXPECT_EQ(form->LabelDescripcionArticulo->text(), "Artículo B");

    QString titulo;
    QStringList filas;
    bool aceptar = true;
    // Takes the place of the settings editor. It notes the title and the rows as they were
    // offered, and only then overwrites each value, so filas holds what the form proposed and not
    // the answer. The value returned stands for accepting or cancelling.
    PuertaPantallasPrueba().OnPresentarRegistroINI = [&](TDialogoRegistroINI& D) {
        titulo = D.Titulo;
        filas.clear();
        for (TFilaRegistroINI& f : D.Filas) {
            filas << f.Nombre + u'=' + f.Valor;
            f.Valor = QStringLiteral("Con Simbolo");
        }
        return aceptar;
    };
    form->BuscarDatosDBEdit(form->EditConfiguracionEDI);
    EXPECT_EQ(titulo, "Instrucciones");
    // The agreement was inserted without any EDI settings, so this row is the starting line the
    // form supplies by itself.
    EXPECT_EQ(filas, QStringList{"NumeroLote=Sin Simbolo"});
    form->pbConformeClick();
    // Trimmed so that a line break after the stored setting does not count as a difference.
    EXPECT_EQ(Consulta("SELECT ConfiguracionEDI FROM CLIEARTI").trimmed(), "NumeroLote=Con Simbolo");
    aceptar = false;
    form->BuscarDatosDBEdit(form->EditConfiguracionEDI);
    // The second time the editor starts from the stored value, no longer from the default line.
    EXPECT_EQ(filas, QStringList{"NumeroLote=Con Simbolo"});
    form->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT ConfiguracionEDI FROM CLIEARTI").trimmed(), "NumeroLote=Con Simbolo");
}

class EspecificacionesTest : public TfFACTECLATest {
protected:
    void SetUp() override
    {
        TfFACTECLATest::SetUp();
        if (IsSkipped())
            return;
        Cliente(8, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        // The table is created only where the company lacks it; creating it is a precondition of
        // the insert that follows.
        for (const char* t : {"PARACONT"})
            if (!modulo->ExisteTabla(QLatin1String(t)))
                ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0)) << t;
        // Sales accounts must have eight digits under this setting: 70000001 fits, 7000 is
        // refused.
        Sql("INSERT INTO PARACONT (IdRegistro, DigitosCuentas) VALUES (1, 8)");
    }
    void Especificacion(int Cliente, const char* Articulo, double Precio)
    {
        // Each agreement starts with a first discount of 5, so an assignment of 1 is a visible
        // change in that column too.
        Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, PrecioVenta, DtoLinea1) VALUES (?, ?, ?, 5)",
            {Cliente, QLatin1String(Articulo), Precio});
    }
    TfFACTECLA* AbrirMaestro()
    {
        auto* form = Abrir<TfFACTECLA>("TfFACTECLA", "fFACTECLA");
        if (form)
            form->Table1->Refresh();
        return form;
    }
};

// The percentage increase rounds half away from zero to the decimals
// asked; every agreement shown changes in one run.
TEST_F(EspecificacionesTest, IncrementoPorcentualRedondeado)
{
    // Worked with 10 %: 12.345 becomes 13.5795, 9.5 becomes 10.45 and 0.45 becomes 0.495. Two
    // decimals give 13.58, 10.45 and 0.50, where the last one is the exact half that moves away
    // from zero; no decimals give 14, 10 and 0.
    const struct {
        const char* Decimales;
        double Precios[3];
        const char* Esperado;
    } casos[] = {
        {"2", {12.345, 9.5, 0.45}, "7|A|13,58\n7|B|10,45\n8|A|0,5"},
        {"0", {12.345, 9.5, 0.45}, "7|A|14\n7|B|10\n8|A|0"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Decimales);
        // Each case starts from fresh prices; without this the second one would meet the keys
        // already inserted by the first.
        Sql("DELETE FROM CLIEARTI");
        Especificacion(7, "A", caso.Precios[0]);
        Especificacion(7, "B", caso.Precios[1]);
        Especificacion(8, "A", caso.Precios[2]);
        auto* form = AbrirMaestro();
        ASSERT_TRUE(form);
        Limpiar();
        // The answers are used in the order of the questions: the confirmation, the percentage,
        // then the number of decimals.
        Responder({"SI", "10", caso.Decimales});
        form->IncrementoPorcentualPrecioVenta1->trigger();
        EXPECT_EQ(Consulta("SELECT CodigoCliente, CodigoArticulo, PrecioVenta FROM CLIEARTI "
                           "ORDER BY CodigoCliente, CodigoArticulo"),
                  QString::fromUtf8(caso.Esperado));
        EXPECT_EQ(form->RegistrosOmitidos(), 0);
        // The letter before the colon gives the kind of message, C for a confirmation and P for a
        // prompt that expects a value. Comparing the whole list also proves that no warning was
        // raised.
        EXPECT_EQ(Mostrados(), QStringList({"C:¿ Está seguro de incrementar el valor del precio de venta?",
                                            "P:Introduzca el porcentaje a incrementar el precio de venta",
                                            "P:Introduzca el número de decimales de precisión: "}));
    }
}

// Refused answers change nothing; the discounts take the three values; a
// declined question changes nothing.
TEST_F(EspecificacionesTest, ValoresRechazadosYDescuentos)
{
    Especificacion(7, "A", 3);
    Especificacion(7, "B", 4);
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    Limpiar();
    // The confirmation is accepted and the price itself is not a number, so the refusal comes from
    // checking the value.
    Responder({"SI", "abc"});
    form->AsignarValorPrecioVenta1->trigger();
    EXPECT_TRUE(Mostrados().contains("A:¡El valor de Precio es incorrecto! Repita por favor.")) << Lista(Mostrados());
    Responder({"NO"});
    form->InicializarPrecioVenta1->trigger();
    // One query covers both attempts: neither the rejected price nor the declined reset touched
    // the 3 and the 4.
    EXPECT_EQ(Consulta("SELECT PrecioVenta FROM CLIEARTI ORDER BY CodigoArticulo"), "3\n4");
    Responder({"SI", "7,5"});
    form->AsignarValorPrecioVenta1->trigger();
    Responder({"SI", "1", "2", "3"});
    form->AsignarValorDescuentos1->trigger();
    EXPECT_EQ(Consulta("SELECT PrecioVenta, DtoLinea1, DtoLinea2, DtoLinea3 FROM CLIEARTI ORDER BY CodigoArticulo"),
              "7,5|1|2|3\n7,5|1|2|3");
    Responder({"SI"});
    form->InicializarDescuentos1->trigger();
    // Adding the three discounts gives one figure per agreement; they were 1, 2 and 3 just before,
    // so a sum of 6 would mean that nothing was cleared.
    EXPECT_EQ(Consulta("SELECT DtoLinea1 + DtoLinea2 + DtoLinea3 FROM CLIEARTI"), "0\n0");
}

// The sales account must have the accounts' digits (empty is accepted);
// deleting a agreement takes its ranges with it.
TEST_F(EspecificacionesTest, CuentaDeVentasYBorradoConRangos)
{
    Especificacion(7, "A", 3);
    Sql("INSERT INTO CLIEARTR (CodigoCliente, CodigoArticulo, Linea) VALUES (7, 'A', 1), (7, 'A', 2), (7, 'A', 3)");
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    form->Table1->Edit();
    form->Table1->FieldByName("CuentaVentas")->SetAsString("7000");
    Limpiar();
    form->pbConformeClick();
    // Two messages in this order: the check explains the wrong length, then the save reports that
    // the record could not be changed.
    EXPECT_EQ(Mostrados(), QStringList({"A:El número de dígitos de la Cuenta de Ventas es incorrecto",
                                        "A:¡Imposible modificar el registro!. Es posible que esté siendo modificado "
                                        "por otro usuario."}));
    EXPECT_EQ(Consulta("SELECT CuentaVentas FROM CLIEARTI"), "");
    form->Table1->Edit();
    form->Table1->FieldByName("CuentaVentas")->SetAsString("70000001");
    form->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT CuentaVentas FROM CLIEARTI"), "70000001");

    // A new range without further input covers every date and quantity.
    form->EspecificacionRango->Refresh();
    form->EspecificacionRango->Append();
    form->EspecificacionRango->Post();
    EXPECT_EQ(Consulta("SELECT Linea, DesdeFecha, HastaFecha, DesdeCantidad, HastaCantidad FROM CLIEARTR "
                       "WHERE Linea = 4"),
              "4|01/01/1900|31/12/9940|0|999999999");

    Limpiar();
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CLIEARTI"), "0") << Lista(Mostrados());
    // This counts the range just posted as well as the three inserted by SQL, so all four must go
    // with their agreement.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CLIEARTR"), "0");
}

// A sales window that opens the master on a line's agreement is told
// while the master is editing.
TEST_F(EspecificacionesTest, OtraVentanaNoEntraMientrasSeEdita)
{
    Especificacion(7, "A", 3);
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    // Edit state alone is enough to block the other window; no field is changed.
    form->Table1->Edit();
    // An in-memory sales line with the article, descriptions, price and discounts. Only the
    // article is filled in, with B, for which customer 7 has no agreement yet.
    fw::dataset::TMemDataSet linea;
    for (const char* campo : {"CodigoArticulo", "Descripcion", "DescripcionAmpliada", "Version"})
        linea.AddFieldDef(QLatin1String(campo), fw::db::TColumnKind::Text, 40);
    for (const char* campo : {"Precio", "Dto1", "Dto2", "Dto3"})
        linea.AddFieldDef(QLatin1String(campo), fw::db::TColumnKind::Float);
    linea.Open();
    linea.Append();
    linea.FieldByName("CodigoArticulo")->SetAsString("B");
    linea.Post();
    Limpiar();
    Responder({"SI"});
    EXPECT_FALSE(fw::ventas::GenerarEspecificacionLinea(ConexionEmpresaActiva(), 7, linea));
    EXPECT_TRUE(Mostrados().contains("A:¡Está editando registros en el Maestro de Especificaciones Cliente-Artículo!"))
        << Lista(Mostrados());
}

// The first range line of an agreement typed as the user types it: the
// window opened as the menu opens it, the "Rango" page clicked, Insert in
// the empty grid, every column typed over its default in the order Tab
// takes, ✓; then its price typed anew, ✓, and kept.
TEST_F(EspecificacionesTest, TheFirstRangeLineIsTypedStoredAndChangedByTyping)
{
    using C = fwtest::TConductorVentana;
    Especificacion(7, "A", 3);
    auto* form = C::AbrirComoMenu<TfFACTECLA>("TfFACTECLA", "fFACTECLA");
    ASSERT_TRUE(form);
    // The ranges hang from the agreement shown, so the master must be standing on one before its
    // page is used.
    ASSERT_FALSE(TModuloDatos::EsTablaVacia(form->Table1));
    const int pagina = form->PageControl1->indexOf(form->TabSheetRango);
    QTest::mouseClick(form->PageControl1->tabBar(), Qt::LeftButton, {},
                      form->PageControl1->tabBar()->tabRect(pagina).center());
    C::Procesar();
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheetRango);
    TZRBDBGrid* rejilla = form->RejillaRango;
    ASSERT_EQ(rejilla->model()->rowCount(), 0);

    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Linea")));
    ASSERT_TRUE(rejilla->Dentro());
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->EspecificacionRango->State(), TDataSetState::dsInsert) << "Insert starts the first line";
    // Tabs on until the cursor reaches the first column to be typed. The limit, one press more
    // than there are columns, keeps the test from looping for ever if that column is never
    // reached.
    for (int i = 0; i <= rejilla->model()->columnCount() && C::CampoActual(rejilla) != QLatin1String("Linea"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    // 25 to 480 pieces from 01/02/2031 to 30/11/2031 at 8.75 less 3, 2
    // and 1.5 %, with 4.5 % of commission.
    const std::pair<const char*, const char*> columnas[] = {
        {"Linea", nullptr},
        {"DesdeFecha", "01/02/2031"},
        {"HastaFecha", "30/11/2031"},
        {"DesdeCantidad", "25"},
        {"HastaCantidad", "480"},
        {"PrecioVenta", "8,75"},
        {"DtoLinea1", "3"},
        {"DtoLinea2", "2"},
        {"DtoLinea3", "1,5"},
        {"Comision", "4,5"},
        {"Observaciones", "Campaña de invierno"},
    };
    // The cursor already stands on the first column, so Tab is pressed only before the later ones.
    bool primera = true;
    for (const auto& [campo, texto] : columnas) {
        SCOPED_TRACE(campo);
        if (!primera)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        primera = false;
        // Compared without regard to case, so only the order of the columns matters and not the
        // spelling of their names.
        ASSERT_EQ(C::CampoActual(rejilla).toLower(), QString::fromLatin1(campo).toLower())
            << "Tab did not bring the cursor to this column";
        // A column without text is passed over and keeps its default, which is how the line number
        // comes to be 1.
        if (texto)
            ASSERT_NO_FATAL_FAILURE(C::Teclear(QString::fromUtf8(texto)));
    }
    // The button is pressed straight after typing the last column, with no Tab in between, so the
    // text still being edited in that cell has to be stored as well.
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    const QString consulta = QStringLiteral(
        "SELECT CodigoCliente, CodigoArticulo, Linea, DesdeFecha, HastaFecha, DesdeCantidad, HastaCantidad, "
        "PrecioVenta, DtoLinea1, DtoLinea2, DtoLinea3, Comision, Observaciones FROM CLIEARTR");
    EXPECT_EQ(Consulta(consulta),
              QStringLiteral("7|A|1|01/02/2031|30/11/2031|25|480|8,75|3|2|1,5|4,5|Campaña de invierno"));

    // Saving may leave the grid adding a further line. Escape drops it, so that the price typed
    // next goes to the stored line in row 0.
    if (form->EspecificacionRango->State() == TDataSetState::dsInsert)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    ASSERT_EQ(form->EspecificacionRango->State(), TDataSetState::dsBrowse);
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("PrecioVenta"), QStringLiteral("9,15"), 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta(consulta),
              QStringLiteral("7|A|1|01/02/2031|30/11/2031|25|480|9,15|3|2|1,5|4,5|Campaña de invierno"));
    // The second save must update the line in place; a count of 2 would mean that it was stored
    // again as a new range.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CLIEARTR"), "1");
}

} // namespace tfFACTECLATest
