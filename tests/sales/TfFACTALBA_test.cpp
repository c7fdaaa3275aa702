// The delivery-note window as the user drives it, opened by the program's
// own registration: a new note's number and the customer's defaults, a
// number taken meanwhile within its series, the shipment guard, lines
// typed, checked and priced, the lines of a line's components, the eco-tax
// lines, what an invoiced note or line refuses, deleting lines and notes in
// one transaction, and the grid's colours.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentanaEnPantalla.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "common/services/Aspecto.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "tools/ServiciosHerramientas.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>

namespace tfFACTALBATest {

using fw::dataset::TDataSetState;

// Fixture for the delivery-note window. Its helpers are of two kinds: Nota, LineaNota and Lote
// write rows straight into the tables, past the form's checks, while Teclear, Grabar and
// SuprimirLinea act on the open form. A test seeds its rows, opens the form, drives it and reads
// the tables back with Consulta. Rows written after the form is open need a Refresh before the
// test moves to them.
class TfFACTALBATest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        // The base runs first, as it may skip the test. A skip inside a called function leaves
        // only that function, so without the check below the rest of this setup would still run.
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        // The first flag turns on warehouse control and the second batch control; the tests that
        // need one call Controles again before they open the form.
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        // Both data modules are created before a form is opened. The fixture deletes them itself
        // in TearDown, through their global pointers.
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal assertion inside a helper returns only from that helper. The wrapper makes SetUp
        // stop here too, so no test goes on without its window area or its user.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // Three discounts per line, applied in cascade: each one is taken from what the previous
        // one left, not from the gross amount. The pricing test depends on this setting.
        Paragene(QStringLiteral("NumeroDtosLineaVenta = 3, DtosCascadaVenta = 'SI', TipoPortesVenta = 'Debidos'"));
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        Sql("UPDATE CLIENTE SET Origen = 'Nacional', TipoPortes = 'Debidos' WHERE Codigo = 7");
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        ArticuloPrecios(QStringLiteral("C"), 1, 1);
        // The tariff prices behind the amounts expected below: A at 15, B at 10 and C at 3.333. C
        // has a third decimal so that the rounding of the amount shows.
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('A', 1, 15)");
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('B', 1, 10)");
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('C', 1, 3.333)");
    }
    void TearDown() override
    {
        // The windows close before the data modules are deleted, so no open form outlives the
        // modules it was opened with.
        CerrarArea({"TfFACTALBA"});
        // The batch test's callback holds references to local variables of its body, which are
        // gone by now, so it must not stay set for the next test.
        PuertaPantallasPrueba().OnMantenimientoLista = {};
        // The reverse of the order of creation: the module made last goes first.
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }
    TfFACTALBA* AbrirAlbaranes()
    {
        // Gives null when the window does not open, so callers check the result before they use
        // it. The refresh shows the notes a test wrote by SQL beforehand.
        auto* form = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    // Finds a grid column by the field it shows, ignoring case, so the tests do not depend on the
    // order of the columns. A column without a field is passed over, and -1 means that no column
    // shows the field.
    static int Columna(TfFACTALBA* Form, const QString& Campo)
    {
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    static void IrAColumna(TfFACTALBA* Form, const QString& Campo)
    {
        // With no current cell the row is -1; qMax turns that into the first row, so the move
        // still has a row to go to.
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        QCoreApplication::processEvents();
    }
    // Cells typed one after another: leaving each checks and prices it.
    static void Teclear(TfFACTALBA* Form, const QList<QPair<QString, QString>>& Valores)
    {
        // A new line is started only from browse. A line already being inserted or edited takes
        // the values itself, which lets a test call Teclear several times for one line, or call
        // Edit first to change a saved one.
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        QCoreApplication::processEvents();
        for (const auto& [campo, valor] : Valores) {
            // The move comes before the value. Entering the next column is what leaves the
            // previous one, so the pairs are checked in the order given: the article should come
            // before the quantity and the discounts.
            IrAColumna(Form, campo);
            Form->Table2->FieldByName(campo)->SetAsString(valor);
        }
        // The last value typed has no following column to push the focus out of its own. This
        // extra move leaves it, so that it is checked and priced as well.
        IrAColumna(Form, QStringLiteral("NumeroBultos"));
    }
    static void Grabar(TfFACTALBA* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
        // After a save the lines table can stand on a new line that nobody has typed in. It is
        // cancelled so the next step starts from browse. A modified line is kept: when a save is
        // refused, the test can still look at it, correct it or cancel it.
        if (Form->Table2->State() == TDataSetState::dsInsert && !Form->Table2->Modified())
            Form->Table2->Cancel();
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
    void Nota(int Numero, int Cliente = 7)
    {
        // Written directly, so neither the customer's defaults nor the form's checks apply: the
        // note has currency 1 at rate 1 and the shipping type given here.
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, "
                           "TipoPortes) VALUES (?, ?, ?, 1, 1, 'Debidos')"),
            {Numero, F(2026, 6, 15), Cliente});
    }
    void LineaNota(int Numero, int Linea, const QString& Articulo, double Cantidad, int Factura = 0)
    {
        // The price is fixed at 1, so the quantity is bound twice, once as itself and once as the
        // amount: a quantity of 1 reads back as "1|A|1|1". A Factura other than 0 makes the line
        // an invoiced one. No stock movement is written with it.
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, "
                           "Precio, Importe, PorcentajeIVA, CodigoCliente, NumeroFactura) "
                           "VALUES (?, ?, ?, 'Texto', ?, 1, ?, 21, 7, ?)"),
            {Numero, Linea, Articulo, Cantidad, Cantidad, Factura});
    }
    // Saves a note for customer 7 through the form, ready to take lines. Setting the field by code
    // does not leave its edit, so the exit handler that brings the customer's defaults is called
    // by hand. Callers ask the form for the number the note was given.
    TfFACTALBA* NuevaNota()
    {
        auto* form = AbrirAlbaranes();
        if (!form)
            return nullptr;
        Tecla(form, Qt::Key_F5);
        form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
        form->EditCodigoClienteExit(form->EditCodigoCliente);
        Grabar(form);
        return form;
    }
    QString Lineas(int Nota)
    {
        // One row per line, its columns joined by "|" and the rows by a line break, in line order.
        // A note without lines gives an empty string, which the deletion tests compare against.
        return Consulta(QStringLiteral("SELECT Linea, CodigoArticulo, Cantidad, Importe FROM LALBARAN "
                                       "WHERE NumeroAlbaran = ? ORDER BY Linea"),
                        {Nota});
    }
    static void SuprimirLinea(TfFACTALBA* Form)
    {
        // Ctrl+Delete handed straight to the grid's handler. It deletes the line the table stands
        // on, so a test finds that line first, and it asks for confirmation, so the answer has to
        // be queued with Responder beforehand.
        int tecla = Qt::Key_Delete;
        Form->DBGrid1KeyDown(Form->Rejilla, tecla, Qt::ControlModifier);
    }
    static QString ColumnaActual(TfFACTALBA* Form)
    {
        const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(Form->Rejilla->currentIndex().column());
        return f ? f->FieldName() : QString();
    }
    // An entry of article A in a batch, its running batch stock its
    // quantity.
    void Lote(int Numero, const QString& Lote, double Cantidad, const QDateTime& Caducidad)
    {
        TMov m;
        m.Numero = Numero;
        m.Articulo = QStringLiteral("A");
        // The number also shifts the date, so entries numbered 1, 2 and 3 fall on 2, 3 and 4 May
        // 2026 and keep the order of their numbers.
        m.Fecha = F(2026, 5, 1).addDays(Numero);
        m.Cantidad = Cantidad;
        m.Lote = Lote;
        m.StockLote = Cantidad;
        m.StockArticulo = Cantidad;
        m.Caducidad = Caducidad;
        Mov(m);
    }
};

TEST_F(TfFACTALBATest, ANewNoteTakesTheNextNumberAndTheCustomersDefaults)
{
    // The gap at 4 is deliberate: the new note must be 6, one past the highest number, and not the
    // first free one. The form also has to open on note 5, the last.
    Nota(3);
    Nota(5);
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre) VALUES (7, 'Envio', '1', 'Nave')");
    Cliente(8, QStringLiteral("Normal"), 1, QString(), 99);
    Sql("UPDATE CLIENTE SET TipoPortes = 'En Factura', ImportePortesPorDefecto = 12 WHERE Codigo = 8");
    Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre) VALUES (8, 'Envio', '2', 'Almacén')");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Albaranes");
    EXPECT_EQ(Campo(form->Table1, "NumeroAlbaran"), "5");
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->LabelNumeroAlbaran->text(), "Nº Albaran");
    EXPECT_EQ(Campo(form->Table1, "NumeroAlbaran"), "6");
    const struct {
        int Cliente;
        const char* Direccion;
        const char* Nombre;
        const char* Portes;
        const char* Importe;
        const char* Cambio;
    } casos[] = {
        // Address 1 is copied; a customer whose first address is 2 keeps
        // his own; "En Factura" brings its amount; an unknown currency
        // gives the rate 1.
        {7, "1", "Nave", "Debidos", "", "1"},
        {8, "", "Cliente 8", "En Factura", "12", "1"},
    };
    // Both customers go into the same unsaved note, one after the other. The second case therefore
    // also shows that the address and name brought by the first are replaced: the address "1"
    // becomes empty again.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Cliente);
        form->Table1->FieldByName("CodigoCliente")->SetAsInteger(c.Cliente);
        form->EditCodigoClienteExit(form->EditCodigoCliente);
        EXPECT_EQ(Campo(form->Table1, "CodigoDireccionEnvio"), c.Direccion);
        EXPECT_EQ(Campo(form->Table1, "Nombre"), c.Nombre);
        EXPECT_EQ(Campo(form->Table1, "TipoPortes"), c.Portes);
        EXPECT_EQ(Campo(form->Table1, "ImportePortes"), c.Importe);
        EXPECT_EQ(Campo(form->Table1, "Cambio"), c.Cambio);
    }
    // Mostrados gathers what the program has shown, "A:" before a notice and "C:" before a
    // question. Emptying it first lets the test compare the whole list with just the messages of
    // the next step.
    Limpiar();
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(77);
    form->EditCodigoClienteExit(form->EditCodigoCliente);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe el cliente !"});
    // The valid customer is entered again after the refused one, so the note is saved with the
    // defaults of 7 and not with leftovers from 8 or 77.
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    form->EditCodigoClienteExit(form->EditCodigoCliente);
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, CodigoCliente, Nombre FROM ALBARAN WHERE NumeroAlbaran = 6"),
              "6|7|Nave");
}

// A 1280x800 screen: the main window's menu, bars and status line leave
// the rest to its MDI area, where the note opens inside, its bottom bar's
// buttons whole in view and each discount of its footer right under its
// title, as the other pages of the footer show theirs.
TEST_F(TfFACTALBATest, OnA1280x800ScreenTheBottomBarIsInViewAndEachDiscountUnderItsTitle)
{
    using namespace ventanaEnPantallaTest;
    // The program's own interface mode: the windows' tab bar under the menu.
    TConfiguracionAplicacion& configuracion = ConfiguracionAplicacion();
    const QString modo = configuracion.ModalidadInterfazOperativa;
    // The configuration is shared by the whole program, so the mode is put back on leaving, even
    // when an ASSERT returns halfway.
    const auto devolverModo = qScopeGuard([&] { configuracion.ModalidadInterfazOperativa = modo; });
    configuracion.ModalidadInterfazOperativa = QStringLiteral("Tabulada");
    TfMANTMENU principal;
    principal.ArranqueAlMostrar = false;
    principal.resize(1280, 800);
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    QMdiArea* areaPrincipal = principal.AreaMdi();
    PuertaPantallasPrueba().OnAreaMDI = [areaPrincipal] { return areaPrincipal; };
    // Declared after the main window, so it runs before that window is destroyed: the hook goes
    // back to the fixture's area and never points at one that no longer exists.
    const auto devolverArea = qScopeGuard([this] { PuertaPantallasPrueba().OnAreaMDI = [this] { return area.get(); }; });
    Nota(3);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    QCoreApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(QRect(QPoint(0, 0), areaPrincipal->viewport()->size()).contains(sub->geometry()))
        << sub->geometry().height() << " in " << areaPrincipal->viewport()->height();
    EXPECT_EQ(NoCabe(form), QString());
    QList<QWidget*> botones;
    for (const char* boton : {"pbConforme", "pbCancelar", "pbRefrescar", "pbAgregar", "pbEliminar", "pbSalir"})
        botones << form->findChild<QWidget*>(QLatin1String(boton));
    const QStringList fuera = NoVisibles(botones, *areaPrincipal);
    EXPECT_TRUE(fuera.isEmpty()) << fuera.join(QStringLiteral("\n")).toStdString();

    // Each discount's title stands right above its edit, over it: the text
    // the label draws, not the label's box.
    form->PageControl1->setCurrentWidget(form->TabSheetDescuentos);
    // The page has to be the current one and its pending layout done before anything is measured;
    // until then its positions may not be the ones the user sees.
    QCoreApplication::processEvents();
    const QList<QPair<QString, QWidget*>> descuentos{{QStringLiteral("Dto.Comercial"), form->EditDtoComercial},
                                                     {QStringLiteral("Dto.Pr.Pago"), form->EditDtoPPago},
                                                     {QStringLiteral("Rgo.Financ."), form->EditRgoFinanciacion},
                                                     {QStringLiteral("Dto.Especial"), form->EditDtoEspecial}};
    for (const auto& [titulo, edit] : descuentos) {
        SCOPED_TRACE(titulo.toStdString());
        const QLabel* etiqueta = nullptr;
        for (const QLabel* l : form->PanelPie->findChildren<QLabel*>())
            if (l->text() == titulo)
                etiqueta = l;
        ASSERT_TRUE(etiqueta);
        const QRect texto = etiqueta->style()->itemTextRect(etiqueta->fontMetrics(), etiqueta->contentsRect(),
                                                             int(etiqueta->alignment()), true, etiqueta->text());
        // The label and the edit may have different parents, so both rectangles are mapped to the
        // form before they are compared.
        const QRect e = texto.translated(etiqueta->mapTo(form, QPoint(0, 0)));
        const QRect c(edit->mapTo(form, QPoint(0, 0)), edit->size());
        // QRect's bottom is the last row inside the rectangle, so 0 would mean one shared row and
        // 1 that they touch. A title from 100 to 113 over an edit at 118 gives 5 and passes; an
        // edit at 123 gives 10 and fails.
        EXPECT_GE(c.top() - e.bottom(), 0);
        EXPECT_LE(c.top() - e.bottom(), 8) << "the title stands " << c.top() - e.bottom() << " px above its edit";
        // The left edges need not line up exactly; they may differ by less than the width of the
        // edit, enough to tell this title from one over a neighbouring column.
        EXPECT_LT(qAbs(c.left() - e.left()), c.width()) << "the title is not over its edit";
    }
}

// Numbered by series, a note whose number another user took meanwhile
// moves on to the next free number of its own series, whatever numbers the
// other series hold.
TEST_F(TfFACTALBATest, ANumberTakenMeanwhileMovesOnWithinTheNotesSeries)
{
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    // With six digits, series 11 counts from 110001 and series 12 from 120001. Note 120007 is the
    // highest in the table, so a search over all the notes would go on to 120008 instead of
    // staying in 11.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos) VALUES (11, 6), (12, 6)");
    Nota(120007, 9);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->LabelNumeroAlbaran->text(), "Serie");
    // In a new note the field first takes the series; leaving it turns 11 into the first free
    // number of that series, 110001.
    form->Table1->FieldByName("NumeroAlbaran")->SetAsInteger(11);
    form->CampoClaveExit(form->EditNumeroAlbaran);
    ASSERT_EQ(Campo(form->Table1, "NumeroAlbaran"), "110001");
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    form->EditCodigoClienteExit(form->EditCodigoCliente);
    // Another user saves 110001 first.
    Nota(110001, 9);
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, CodigoCliente FROM ALBARAN ORDER BY NumeroAlbaran"),
              "110001|9\n110002|7\n120007|9")
        << Lista(Mostrados());
    EXPECT_EQ(Campo(form->Table1, "NumeroAlbaran"), "110002");
}

TEST_F(TfFACTALBATest, AShipmentKeepsItsCarrierAndTheDateIsChecked)
{
    Nota(4);
    // It is the shipment identifier on the note that locks the carrier; the notice asks for the
    // label to be removed first.
    Sql("UPDATE ALBARAN SET IdEnvio = 'ENV-1', CodigoTransporte = 2 WHERE NumeroAlbaran = 4");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    form->Table1->Edit();
    Limpiar();
    // Setting the field is enough to raise the guard, with no exit and no save. The guard also
    // drops the edit, so the table is back in browse and the stored carrier is still 2.
    form->Table1->FieldByName("CodigoTransporte")->SetAsInteger(3);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No se puede modificar el transportista. Este albarán tiene asociado una "
                                       "etiqueta de expedición, tiene que eliminarla para poder continuar !"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT CodigoTransporte FROM ALBARAN WHERE NumeroAlbaran = 4"), "2");
    // The net weight may still change; a date before 1990 may not.
    form->Table1->Edit();
    form->Table1->FieldByName("PesoNeto")->SetAsFloat(7);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    // The field itself takes the early date; the refusal comes on saving and leaves the note in
    // edit, so it can be corrected at once. 1 January 1990 is the first date accepted.
    form->Table1->FieldByName("Fecha")->SetAsDateTime(F(1989, 12, 31));
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡La Fecha no es válida!"});
    form->Table1->FieldByName("Fecha")->SetAsDateTime(F(1990, 1, 1));
    Responder({"NO"});
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT PesoNeto FROM ALBARAN WHERE NumeroAlbaran = 4"), "7");
}

TEST_F(TfFACTALBATest, CorrectedInvoicesNeedTheirTypeAndKey)
{
    Nota(4);
    Sql("INSERT INTO FACTURA (NumeroFactura, CodigoCliente) VALUES (5, 7)");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    form->Table1->Edit();
    // The spaces are part of the test: after the refused save the field must hold the plain "5".
    // Each save stops at the first thing missing and keeps the note in edit, so the type is asked
    // for first and the key on the next attempt.
    form->Table1->FieldByName("NumeroFacturaRectificada")->SetAsString(" 5 ");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe seleccionar el Tipo de Factura Rectificativa!"});
    EXPECT_EQ(Campo(form->Table1, "NumeroFacturaRectificada"), "5");
    form->Table1->FieldByName("TipoFacturaRectificativa")->SetAsString("Sustitucion");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe seleccionar la Clave del Tipo de Factura!"});
    form->Table1->FieldByName("ClaveTipoFactura")->SetAsString("R1");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT NumeroFacturaRectificada, TipoFacturaRectificativa, ClaveTipoFactura FROM ALBARAN"),
              "5|Sustitucion|R1");
}

TEST_F(TfFACTALBATest, ALineIsPricedInCascadeAsItsColumnsAreLeft)
{
    auto* form = NuevaNota();
    ASSERT_TRUE(form);
    const int nota = form->NumeroAlbaranActual();
    ASSERT_NE(nota, 0);
    // 10 x 3.333 is 33.33. Less 10 % it is 29.997, rounded to 30, and less a further 5 % it is
    // 28.5. Adding the two discounts up to 15 % would give 28.33, so the last figure tells the
    // cascade from a sum.
    Teclear(form, {{"CodigoArticulo", "C"}, {"Cantidad", "10"}});
    EXPECT_EQ(Campo(form->Table2, "Precio"), "3,333");
    EXPECT_EQ(Campo(form->Table2, "Importe"), "33,33");
    Teclear(form, {{"Dto1", "10"}});
    EXPECT_EQ(Campo(form->Table2, "Importe"), "30");
    Teclear(form, {{"Dto2", "5"}});
    EXPECT_EQ(Campo(form->Table2, "Importe"), "28,5");
    Grabar(form);
    EXPECT_EQ(Lineas(nota), "1|C|10|28,5");
    // The line's customer is the note's.
    EXPECT_EQ(Consulta("SELECT CodigoCliente FROM LALBARAN WHERE NumeroAlbaran = ?", {nota}), "7");
}

// The components button explodes the current line's article one level,
// through its routing in force: a line per component in sequence order,
// its quantity per unit times the line's, priced as a typed line; a
// component that cannot be a line is told and skipped.
TEST_F(TfFACTALBATest, TheComponentsButtonAddsALinePerComponentOfTheLinesRouting)
{
    ArticuloPrecios(QStringLiteral("P"), 1, 1);
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('P', 1, 50)");
    // Two routings are in force for P, and the lines must come from one of them: the C of R2 must
    // not appear among the components of R1.
    Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES ('P', '', 'R1', 'En Vigor'), "
        "('P', '', 'R2', 'En Vigor')");
    Sql("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, Cantidad) VALUES "
        "('P', 'R1', 10, 'B', 0.5), ('P', 'R1', 15, 'NOEXISTE', 4), ('P', 'R1', 20, 'A', 2), "
        "('P', 'R2', 10, 'C', 7)");
    auto* form = NuevaNota();
    ASSERT_TRUE(form);
    const int nota = form->NumeroAlbaranActual();
    ASSERT_NE(nota, 0);
    Teclear(form, {{"CodigoArticulo", "P"}, {"Cantidad", "3"}});
    Grabar(form);
    ASSERT_EQ(Lineas(nota), "1|P|3|150");
    form->Table2->Refresh();
    ASSERT_TRUE(form->Table2->FindKey({nota, 1}));
    // The component that is no article is not made one.
    Responder({"NO", "NO"});
    form->pbAgregar2_Componentes->click();
    QCoreApplication::processEvents();
    // 3 x 0.5 of B at 10; 3 x 2 of A at 15.
    EXPECT_EQ(Lineas(nota), "1|P|3|150\n2|B|1,5|15\n3|A|6|90") << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().contains("C:No existe el Artículo. ¿Desea crearlo ahora?")) << Lista(Mostrados());
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    // An article without components adds nothing.
    ASSERT_TRUE(form->Table2->FindKey({nota, 3}));
    form->pbAgregar2_Componentes->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = ?", {nota}), "3");
}

TEST_F(TfFACTALBATest, LineChecksRefuseVATAbroadAndWarnOfTheRisk)
{
    Sql("DELETE FROM PARAFACT");
    // The limit of 10 is below the 15 of a single A, so one line is enough to pass it. The risk is
    // only a warning: ValidarLinea shows the notice and still returns true.
    Sql("INSERT INTO PARAFACT (IdRegistro, ControlRiesgosCliente, LimiteRiesgoPorDefecto) VALUES (1, 'SI', 10)");
    auto* form = NuevaNota();
    ASSERT_TRUE(form);
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "1"}});
    Limpiar();
    EXPECT_TRUE(form->ValidarLinea(QStringLiteral("Importe")));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El riesgo supera el límite establecido para el cliente!"});
    // Changed in the table while the line is open. The next check already refuses the VAT, so it
    // does not rely on the origin the customer had when the note was made.
    Sql("UPDATE CLIENTE SET Origen = 'Extracomunitario' WHERE Codigo = 7");
    Limpiar();
    EXPECT_FALSE(form->ValidarLinea(QStringLiteral("PorcentajeIVA")));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Una operación Extracomunitaria no puede llevar IVA (ni Recargo de "
                                       "Equivalencia)!"});
    form->Table2->FieldByName("PorcentajeIVA")->SetAsFloat(0);
    Limpiar();
    EXPECT_TRUE(form->ValidarLinea(QStringLiteral("PorcentajeIVA")));
    form->Table2->FieldByName("TipoComision")->SetAsString("");
    // The move comes before Limpiar, so that whatever leaving the previous column shows is not
    // counted among the messages of the check.
    IrAColumna(form, "TipoComision");
    Limpiar();
    EXPECT_FALSE(form->ValidarLinea(QStringLiteral("TipoComision")));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"\" de la columna \"Tipo Comisión\" no es correcto !"});
    // The line still holds a value the check refuses, so it is cancelled rather than left pending
    // when the window closes.
    form->pbCancelarClick();
}

TEST_F(TfFACTALBATest, EcoTaxLinesFollowTheOrdinaryLines)
{
    Parafact(QStringLiteral("SI"));
    ArticuloPrecios(QStringLiteral("E1"), 1, 1);
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('E1', 1, 0.5)");
    // Both articles carry the same eco article, so the note must have a single tax line for the
    // two, with their quantities added together.
    Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco) VALUES ('A', 'E1')");
    Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco) VALUES ('B', 'E1')");
    auto* form = NuevaNota();
    ASSERT_TRUE(form);
    const int nota = form->NumeroAlbaranActual();
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}});
    Grabar(form);
    Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "3"}});
    Grabar(form);
    // 2 of A and 3 of B make 5 of E1 at 0.5, which is 2.5. Once the line of B is deleted, 2 remain
    // and the tax falls to 1.
    EXPECT_EQ(Lineas(nota), "1|A|2|30\n2|B|3|30\n9000|E1|5|2,5");
    // The eco line is drawn on its green.
    ASSERT_TRUE(form->Table2->FindKey({nota, 9000}));
    EXPECT_EQ(form->Rejilla->OnEstiloFila(*form->Table2).Fondo, GetBetterColor(QColor(0xC0, 0xDC, 0xC0)));
    ASSERT_TRUE(form->Table2->FindKey({nota, 2}));
    Responder({"SI"});
    SuprimirLinea(form);
    EXPECT_EQ(Lineas(nota), "1|A|2|30\n9000|E1|2|1");
}

TEST_F(TfFACTALBATest, ALineKeepsItsMovementWhenOnlyItsTextChanges)
{
    auto* form = NuevaNota();
    ASSERT_TRUE(form);
    const int nota = form->NumeroAlbaranActual();
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}});
    Grabar(form);
    const QString movimiento =
        Consulta("SELECT NumeroMovimiento FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = 1", {nota});
    // A movement number of 0 means the line has none, and the comparisons below would then prove
    // nothing.
    ASSERT_NE(movimiento, "0");
    // The whole movements table is compared, so this also shows that the line made one movement
    // and no more. The same query after the quantity changes shows that the old movement has gone.
    EXPECT_EQ(Consulta("SELECT Numero, TipoMovimiento, Cantidad FROM MOVIMTO"), movimiento + "|SV|2");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO WHERE Fecha = ?", {F(2026, 6, 15)}), "1");
    ASSERT_TRUE(form->Table2->FindKey({nota, 1}));
    form->Table2->Edit();
    Teclear(form, {{"Descripcion", "Otro texto"}});
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT NumeroMovimiento, Descripcion FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = 1",
                       {nota}),
              movimiento + "|Otro texto");
    // A new quantity replaces the movement.
    ASSERT_TRUE(form->Table2->FindKey({nota, 1}));
    form->Table2->Edit();
    Teclear(form, {{"Cantidad", "3"}});
    Grabar(form);
    const QString nuevo =
        Consulta("SELECT NumeroMovimiento FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = 1", {nota});
    EXPECT_EQ(Consulta("SELECT Numero, TipoMovimiento, Cantidad FROM MOVIMTO"), nuevo + "|SV|3");
    // Its deletion takes the movement with it.
    ASSERT_TRUE(form->Table2->FindKey({nota, 1}));
    Responder({"SI"});
    SuprimirLinea(form);
    EXPECT_EQ(Lineas(nota), "");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "0");
}

TEST_F(TfFACTALBATest, ALineDeletionStopsAtItsFirstFailureAndUndoesNothing)
{
    auto* form = NuevaNota();
    ASSERT_TRUE(form);
    const int nota = form->NumeroAlbaranActual();
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}});
    Grabar(form);
    // The line delivers an order line whose state cannot be written.
    Sql("UPDATE LALBARAN SET NumeroRegistro = 3, LineaRegistro = 1 WHERE NumeroAlbaran = ?", {nota});
    // With the table renamed, writing the order line's state fails in the middle of the deletion.
    // It is named back before the results are read.
    Sql("ALTER TABLE LPEDIDO RENAME TO LPEDIDO_APARTE");
    form->Table2->Refresh();
    ASSERT_TRUE(form->Table2->FindKey({nota, 1}));
    Responder({"SI"});
    Limpiar();
    SuprimirLinea(form);
    // The list is compared whole, so the order counts and nothing else may be shown after the
    // first failure. An EXPECT lets the test go on to the rename below even when the messages
    // differ.
    EXPECT_EQ(Mostrados(),
              (QStringList{"C:¿ Está seguro de querer eliminar la linea ?",
                           "A:¡ El estado de la linea de pedido no ha sido asignado !",
                           "A:El estado de la línea de pedido asociada a la línea de albarán: " + QString::number(nota)
                               + "/1 no ha sido actualizado a pendiente.",
                           "A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."}));
    Sql("ALTER TABLE LPEDIDO_APARTE RENAME TO LPEDIDO");
    EXPECT_EQ(Lineas(nota), "1|A|2|30");
    EXPECT_EQ(Consulta("SELECT TipoMovimiento, Cantidad FROM MOVIMTO"), "SV|2");
}

TEST_F(TfFACTALBATest, AnInvoicedNoteAndItsLinesAreNeitherEditedNorDeleted)
{
    Nota(4);
    LineaNota(4, 1, "A", 1, 77);
    LineaNota(4, 2, "B", 1);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    Limpiar();
    // The refusal is both a notice and an exception: Edit throws, so code that goes on to change
    // fields after it never gets that far.
    EXPECT_ANY_THROW(form->Table1->Edit());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El albarán ya ha sido facturado!"});
    // The remarks' keys cannot go in either; their own command changes them.
    Limpiar();
    form->InsertarObservacionesDeAlbaranClick(form->InsertarObservacionesDeFactura);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El albarán ya ha sido facturado!"});
    form->MenuObservacionesPopup(form->MenuObservaciones);
    EXPECT_TRUE(form->ModificarObservaciones->isEnabled());
    ASSERT_TRUE(form->Table2->FindKey({4, 1}));
    EXPECT_EQ(form->ColorTextoLinea(*form->Table2), GetBetterColor(QColor(255, 0, 0)));
    Limpiar();
    EXPECT_ANY_THROW(form->Table2->Edit());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Esta línea está asociada a una Factura!. Debe eliminar la factura para "
                                       "poder modificar la línea del albarán."});
    Responder({"SI"});
    SuprimirLinea(form);
    EXPECT_TRUE(Mostrados().contains("A:No se puede eliminar la línea del albarán: 4/1 por estar asociada a una factura"));
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_TRUE(Mostrados().contains("A:No se puede eliminar el albarán Nº: 4 por estar ya facturado."));
    EXPECT_EQ(Lineas(4), "1|A|1|1\n2|B|1|1");
}

TEST_F(TfFACTALBATest, ALineInvoicedWhileItWasEditedIsNotWritten)
{
    Nota(4);
    LineaNota(4, 1, "A", 1);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    ASSERT_TRUE(form->Table2->FindKey({4, 1}));
    form->Table2->Edit();
    Teclear(form, {{"Descripcion", "Cambiada"}});
    // The line was free when its edit began, so the check made on entering it had passed. Only a
    // second look at the table on saving can find the invoice, and a provisional one counts as
    // much as a final one.
    Sql("UPDATE LALBARAN SET NumeroFacturaProvisional = 9 WHERE NumeroAlbaran = 4");
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains("A:¡Esta línea está asociada a una Factura!. Debe eliminar la factura para "
                                     "poder modificar la línea del albarán."))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Descripcion FROM LALBARAN WHERE NumeroAlbaran = 4"), "Texto");
    form->pbCancelarClick();
}

TEST_F(TfFACTALBATest, ANoteGoesWithItsLinesOrNothingGoes)
{
    Nota(4);
    LineaNota(4, 1, "A", 1);
    LineaNota(4, 2, "B", 1);
    // These two tables are treated differently when the note goes: the LINSTALC row stays with its
    // note number set to 0, while the VURA row is deleted.
    Sql("INSERT INTO LINSTALC (NumeroAlbaran) VALUES (4)");
    Sql("INSERT INTO VURA (NumeroAlbaran) VALUES ('4')");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    // The transport documents cannot be reached: the lines come back.
    Sql("ALTER TABLE VURA RENAME TO VURA_APARTE");
    Responder({"SI"});
    Limpiar();
    form->Eliminar1Click();
    EXPECT_TRUE(Mostrados().contains("A:¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Lista(Mostrados());
    // The lines, the note and the LINSTALC reference are all as before, which shows that the steps
    // done ahead of the failure belong to the same transaction. The second attempt, on the same
    // form, then goes through.
    EXPECT_EQ(Lineas(4), "1|A|1|1\n2|B|1|1");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN"), "1");
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran FROM LINSTALC"), "4");
    Sql("ALTER TABLE VURA_APARTE RENAME TO VURA");
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN"), "0");
    EXPECT_EQ(Lineas(4), "");
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran FROM LINSTALC"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM VURA"), "0");
}

TEST_F(TfFACTALBATest, OrdinaryLinesStopAt8999)
{
    Nota(1);
    for (int linea : {1, 2, 9000})
        LineaNota(1, linea, "A", 1);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    form->Table2->Refresh();
    form->Table2->Append();
    EXPECT_EQ(Campo(form->Table2, "Linea"), "3");
    // Without warehouse control a new line starts in the article's column.
    EXPECT_EQ(ColumnaActual(form), "CodigoArticulo");
    form->Table2->Cancel();
    // With 8999 taken the next number would fall into the eco-tax range, so Append refuses. The
    // free numbers from 3 to 8998 are not used to fill the gap.
    LineaNota(1, 8999, "A", 1);
    form->Table2->Refresh();
    Limpiar();
    EXPECT_ANY_THROW(form->Table2->Append());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El albarán no admite más líneas!"});
}

TEST_F(TfFACTALBATest, WithWarehousesALineStartsInItsWarehouseAndEcoLinesNameTheirs)
{
    Controles(QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
    Parafact(QStringLiteral("SI"));
    for (const char* almacen : {"SAL", "ECO"})
        Sql("INSERT INTO NALMACEN (Codigo, Nombre) VALUES (?, 'Almacén')", {QString::fromLatin1(almacen)});
    ArticuloPrecios(QStringLiteral("E1"), 1, 1);
    // ECO is the warehouse of the tax article only. The ordinary line is proposed SAL, so the tax
    // line shows where its own warehouse comes from.
    Sql("UPDATE ARTICULO SET CodigoAlmacen = 'ECO' WHERE Codigo = 'E1'");
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('E1', 1, 0.5)");
    Sql("INSERT INTO ECOARTIC (CodigoArticulo, CodigoArticuloEco) VALUES ('A', 'E1')");
    auto* form = NuevaNota();
    ASSERT_TRUE(form);
    const int nota = form->NumeroAlbaranActual();
    // Appended by hand to see the starting column before Teclear moves away from it; Teclear then
    // finds the line in insert and does not add another.
    form->Table2->Append();
    EXPECT_EQ(ColumnaActual(form), "CodigoAlmacenSalida");
    EXPECT_EQ(Campo(form->Table2, "CodigoAlmacenSalida"), "SAL");
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "2"}});
    Grabar(form);
    // The tax line leaves from its article's warehouse and moves no stock.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, CodigoAlmacenSalida, NumeroMovimiento FROM LALBARAN "
                       "WHERE NumeroAlbaran = ? AND Linea = 9000",
                       {nota}),
              "9000|E1|ECO|0");
    EXPECT_EQ(Consulta("SELECT LineaDocumento, CodigoAlmacen, Cantidad FROM MOVIMTO"), "1|SAL|2");
}

TEST_F(TfFACTALBATest, ChosenBatchesSplitALineIntoOneLinePerBatch)
{
    Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"));
    // The three batches hold 4 + 3 + 3, exactly the 10 that the line will ask for, so the proposal
    // needs every one of them.
    Lote(1, QStringLiteral("L1"), 4, F(2027, 1, 5));
    Lote(2, QStringLiteral("L2"), 3, F(2027, 1, 10));
    Lote(3, QStringLiteral("L3"), 3, F(2027, 1, 20));
    auto* form = NuevaNota();
    ASSERT_TRUE(form);
    const int nota = form->NumeroAlbaranActual();
    QString parametros, propuesta, respuesta;
    // Plays the batch list window: it keeps the parameters and the proposed rows for the checks
    // and returns the rows the user would have kept. The answer is read through a reference, so
    // elegir sets it before the double click.
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& P, const QString& D) {
        parametros = P;
        propuesta = D;
        return respuesta;
    };
    const auto elegir = [&](const QString& Respuesta) {
        respuesta = Respuesta;
        IrAColumna(form, "NumeroLote");
        form->DBGrid1DblClick(form->Rejilla);
    };
    const auto lotes = [&] {
        return Consulta("SELECT Linea, NumeroLote, Cantidad, Importe FROM LALBARAN WHERE NumeroAlbaran = ? "
                        "ORDER BY Linea",
                        {nota});
    };
    const auto salidas = [&] {
        return Consulta("SELECT LineaDocumento, NumeroLote, Cantidad FROM MOVIMTO WHERE TipoMovimiento = 'SV' "
                        "ORDER BY LineaDocumento");
    };
    // A new line of 10: the batches that cover it, the first to expire
    // first; three kept give three lines and none of 10.
    Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}});
    elegir("L1|4|05/01/2027\r\nL2|3|10/01/2027\r\nL3|3|20/01/2027");
    EXPECT_TRUE(parametros.contains("Titulo=Selección de Numeros de Lote")) << parametros.toStdString();
    EXPECT_TRUE(parametros.contains("Modo=Consulta"));
    // Each row is batch, quantity and expiry, parted by "|", and the rows by a carriage return and
    // line feed. Only the first two fields of the first and third rows are compared.
    EXPECT_EQ(propuesta.section("\r\n", 0, 0).section('|', 0, 1), "L1|4");
    EXPECT_EQ(propuesta.section("\r\n", 2, 2).section('|', 0, 1), "L3|3");
    EXPECT_EQ(lotes(), "1|L1|4|60\n2|L2|3|45\n3|L3|3|45");
    EXPECT_EQ(salidas(), "1|L1|4\n2|L2|3\n3|L3|3");
    // A saved line takes the first batch kept itself; the others are new
    // lines: its quantity is not shipped twice.
    ASSERT_TRUE(form->Table2->FindKey({nota, 1}));
    elegir("L2|2|10/01/2027\r\nL3|2|20/01/2027");
    EXPECT_EQ(lotes(), "1|L2|2|30\n2|L2|3|45\n3|L3|3|45\n4|L3|2|30");
    EXPECT_EQ(salidas(), "1|L2|2\n2|L2|3\n3|L3|3\n4|L3|2");
    // One batch kept only fills the line being edited; none changes nothing.
    ASSERT_TRUE(form->Table2->FindKey({nota, 2}));
    elegir("L1|1|05/01/2027");
    EXPECT_EQ(Campo(form->Table2, "NumeroLote"), "L1");
    EXPECT_EQ(Campo(form->Table2, "Cantidad"), "1");
    form->pbCancelarClick();
    elegir(QString());
    form->pbCancelarClick();
    EXPECT_EQ(lotes(), "1|L2|2|30\n2|L2|3|45\n3|L3|3|45\n4|L3|2|30");
}

} // namespace tfFACTALBATest
