// The auxiliary routes of offer lines, driven through the offer window the
// program registers: the route rows repaired when an offer is shown, the
// route code renamed, a deletion that fails keeping everything, new rows
// and their checks, the time entry, the amounts and the route's cost, the
// margin lines, the simulator, creating, importing and deleting routes, and
// the offer's own margins form.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "common/masters/TfFormularioFicha.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/db/DbConnection.h"
#include "sales/PanelRutaAuxiliar.h"
#include "sales/RutasAuxiliares.h"
#include "sales/TfOCLIMAUX.h"
#include "sales/TfOCLIOFER.h"
#include "sales/TfPRODLDRA.h"
#include "tools/ServiciosHerramientas.h"

#include <QDate>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>

namespace rutasAuxiliaresTest {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

// Stands in for the search window: a test queues the rows the user would pick and each search
// takes the next one, whatever table or filter it asks for. A search made with the queue empty
// gets no row at all.
class TBusquedaRutas : public IServiciosBusqueda {
public:
    // Keeps a reference, not a copy, so a test can fill the queue after the service is installed.
    // The list must therefore outlive this object; the fixture owns it and drops the service in
    // TearDown.
    explicit TBusquedaRutas(QList<QStringList>& Respuestas) : respuestas_(Respuestas) { }
    std::optional<QStringList> BuscarEnTabla(const QString&, int, const QString&, const QString&) override
    {
        if (respuestas_.isEmpty())
            return std::nullopt;
        return respuestas_.takeFirst();
    }

private:
    QList<QStringList>& respuestas_;
};

// Every test starts from offer 7 with two lines, 1 and 10, both for article A. Their document keys
// are "7/1" and "7/10", so one is a prefix of the other and a loose match on the key would mix
// their rows. Tests add route rows by SQL, open the offer window on a line and compare what the
// tables hold afterwards.
class RutasAuxiliaresTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // When the base set-up skips the test there is nothing to build on, so the rest is left
        // out. GoogleTest still runs TearDown in that case.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 900));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // The gate owns the stub, while the stub reads the fixture's own queue; a test sets its
        // answers just before the click that searches.
        PuertaPantallasPrueba().Busqueda.reset(new TBusquedaRutas(respuestas));
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        // COMP's last figure, 4, is the unit price the component rows take in the tests below: 2
        // units give an amount of 8, 3 units give 12.
        ArticuloPrecios(QStringLiteral("COMP"), 1, 1, 0, 0, 0, 0, 4);
        // The EAN code lets a test type the article by its barcode and find it filed as A.
        Sql("UPDATE ARTICULO SET Version = 'V1', CodigoEAN = '8400000000017' WHERE Codigo = 'A'");
        Paraocli(QStringLiteral("RutasAuxiliaresActivadas = 'SI', TipoPrecioRutasAuxiliares = 'Standard'"));
        // The production parameters are replaced by a single known row. Its interval of 10 is what
        // makes new operations and components number 10, 20, 30, and its time unit and PERT code
        // are the defaults a new operation shows.
        Sql("DELETE FROM PARAPROD");
        Sql("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, UnidadTiempo, OperacionCronometrada, "
            "OperacionPERT, DescuentoManual) VALUES (1, 10, 'Horas', 'NO', 'P1', 'NO')");
        // The rate of 30 becomes the price of an internal operation at this centre when a route is
        // imported, so one hour of TOR costs 30.
        Sql("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('TOR', 'Torno', 30)");
        Oferta(7);
        LineaOferta(7, 1, 100, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
        LineaOferta(7, 10, 100, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
        // Both lines carry version V1, which a header made by the program copies; headers inserted
        // by the helper below leave the version unset, so the two can be told apart.
        Sql("UPDATE LOFERTA SET Version = 'V1'");
    }
    // The option callback captures locals of the test body by reference, and these are gone by
    // now. It and the search stub are dropped before the windows close, so that closing cannot
    // call into them.
    void TearDown() override
    {
        PuertaPantallasPrueba().Busqueda.reset();
        PuertaPantallasPrueba().OnSeleccionOpciones = nullptr;
        CerrarArea({"TfOCLIOFER", "TfOCLIMAUX", "TfPRODLDRA"});
        VentasTest::TearDown();
    }
    // Puts the window on a line of offer 7 and returns null when the window, the offer or the line
    // is missing, so callers assert the result. The refreshes bring in rows a test wrote by SQL.
    // Moving the line table is followed by an explicit SeguirLineaRutas, which brings the route
    // panel to that line; route rows should be in the database before this call.
    TfOCLIOFER* AbrirEnLinea(int Linea)
    {
        auto* form = Abrir<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER");
        if (!form)
            return nullptr;
        form->Table1->Refresh();
        if (!form->Table1->FindKey({7}))
            return nullptr;
        form->Table2->Refresh();
        if (!form->Table2->FindKey({7, Linea}))
            return nullptr;
        form->SeguirLineaRutas();
        return form;
    }
    // Writes the header straight to the table, past the form's checks. The document is the offer
    // and line joined by a slash, as in "7/1", and an empty route code is a valid key.
    void Cabecera(const QString& Documento, const QString& Articulo, const QString& Ruta, double Lote = 0)
    {
        Sql("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, CantidadLote) VALUES (?, ?, ?, ?)",
            {Documento, Articulo, Ruta, Lote});
    }
    // Writes an operation without the form, so times are stored as given, with no conversion from
    // hours and minutes, and no header is created for it. The centre is fixed to TOR, and the
    // price is the one passed, not the centre's rate.
    void Operacion(const QString& Documento, const QString& Articulo, const QString& Ruta, int Numero,
                   const QString& Tipo = QStringLiteral("Interna"), double Prep = 0, double Ejec = 0, double Precio = 0,
                   const QString& Unidad = QStringLiteral("Horas"), double Margen = 0)
    {
        Sql("INSERT INTO OPERAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, "
            "TiempoPreparacionPrev, TiempoEjecucionPrev, Precio, UnidadTiempo, PorcentajeMargen, CodigoProceso) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'TOR')",
            {Documento, Articulo, Ruta, Numero, Tipo, Prep, Ejec, Precio, Unidad, Margen});
    }
    static QString Texto(fw::dataset::TDataSet* T, const char* Campo)
    {
        return T->FieldByName(QLatin1String(Campo))->AsString();
    }
    fw::db::TDbConnection& Conexion() { return *MDOfertas->Conexion(); }
    // Gives the first open subwindow whose content is of type T, or null. It looks in the area's
    // current list, so a window opened by a click needs pending events processed first.
    template <class T> T* Ventana()
    {
        for (QMdiSubWindow* s : this->area->subWindowList())
            if (auto* t = qobject_cast<T*>(s->widget()))
                return t;
        return nullptr;
    }

    // Rows for the search stub, used up from the front: a test that expects two searches has to
    // queue two rows.
    QList<QStringList> respuestas;

    // The page's tab clicked, as the user changes page.
    static void ClicPagina(QTabWidget* Paginas, QWidget* Pagina)
    {
        QTabBar* barra = Paginas->tabBar();
        const int i = Paginas->indexOf(Pagina);
        ASSERT_GE(i, 0);
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
        TConductorVentana::Procesar();
        ASSERT_EQ(Paginas->currentWidget(), Pagina) << "the click did not change page";
    }
    // A first row typed into the page's empty grid: a click on its first
    // column, then each value in the order Tab takes (the columns between
    // passed over), then the down arrow, which writes it.
    static void PrimeraFila(TZRBDBGrid* Rejilla, const QString& Primera,
                            const QList<QPair<QString, QString>>& Valores)
    {
        using C = TConductorVentana;
        // On the empty grid the click and the first key start the row.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(Rejilla, Primera));
        for (const auto& [campo, valor] : Valores) {
            SCOPED_TRACE(campo.toStdString());
            // An empty grid may have no current field until a key arrives, so the first value is
            // typed blind and the check after it confirms that the row began on the expected
            // column. If the grid already has a current field, the ordinary path below handles the
            // first column too, with no Tab needed.
            if (campo == Primera && C::CampoActual(Rejilla).isEmpty()) {
                ASSERT_NO_FATAL_FAILURE(C::Teclear(valor));
                ASSERT_EQ(C::CampoActual(Rejilla), Primera);
                continue;
            }
            // Tab passes over columns the test does not fill. The limit of 20 steps ends the
            // search when a column cannot be reached, for example when it is listed out of Tab
            // order.
            for (int i = 0; i < 20 && C::CampoActual(Rejilla) != campo; ++i)
                ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(Rejilla, campo, valor));
        }
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
    }
};

// The damage is written first and the window opened afterwards, because showing the offer is what
// triggers the repair. No button is pressed: the tables are compared right after opening.
TEST_F(RutasAuxiliaresTest, ShowingAnOfferRepairsHeadersAndRemovesTheRowsOfLinesThatAreGone)
{
    // Line 1 has operations without a header, and a component's route; line
    // 10 has its own route; line 3 is gone.
    Operacion("7/1", "A", "R", 10);
    Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente) "
        "VALUES ('7/1', 'A', 'R', 10, 'COMP')");
    Cabecera("7/1", "COMP", "S");
    Operacion("7/1", "COMP", "S", 10);
    Cabecera("7/10", "A", "");
    Operacion("7/10", "A", "", 10);
    Cabecera("7/3", "A", "");
    Operacion("7/3", "A", "", 10);
    Sql("INSERT INTO OPALTAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, Linea) VALUES "
        "('7/3', 'A', '', 10, 1), ('7/10', 'A', '', 10, 1)");
    Cabecera("17/3", "A", ""); // another offer's
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    // The new header 7/1|A|R has the line's version V1. COMP's header stays although COMP is not
    // the line's article, since its line exists. 7/10 keeps its empty route code, and 7/3 is gone.
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, CodigoArticulo, CodigoRuta, Version FROM RUTAAUX ORDER BY 1, 2"),
              "17/3|A||\n7/1|A|R|V1\n7/1|COMP|S|\n7/10|A||");
    // The approval date marks the header the program made: the helper leaves that column unset, so
    // a row counted here cannot be one the test inserted.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RUTAAUX WHERE NumeroDocumento = '7/1' AND CodigoArticulo = 'A' AND "
                       "FechaAprobacion >= ?",
                       {QDateTime(QDate(2026, 6, 15), QTime(0, 0))}),
              "1");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, CodigoArticulo FROM OPERAUX ORDER BY 1, 2"), "7/1|A\n7/1|COMP\n7/10|A");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM OPALTAUX"), "7/10");
    // The panel shows the header made for line 1.
    EXPECT_EQ(Texto(form->Table11, "CodigoRuta"), "R");
    EXPECT_EQ(form->Rutas->Table12->RecordCount(), 1);
}

TEST_F(RutasAuxiliaresTest, RenamingARouteTouchesItsOwnRowsAndAFailedDeletionKeepsAll)
{
    Cabecera("7/1", "A", "R1");
    Operacion("7/1", "A", "R1", 10);
    Cabecera("7/1", "COMP", "R1");
    Operacion("7/1", "COMP", "R1", 10);
    // This row names R1 twice: as the route it belongs to and as the route of its component. The
    // rename must change the first and leave the second.
    Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
        "CodigoRutaComponente) VALUES ('7/1', 'A', 'R1', 10, 'COMP', 'R1')");
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    Silencio();
    form->Table11->Edit();
    form->Table11->FieldByName("CodigoRuta")->SetAsString("R2");
    EXPECT_TRUE(form->pbConforme->isEnabled());
    // Accepting posts the header, and the dependent rows follow the new key: A's operation moves
    // to R2 while COMP's keeps R1.
    form->pbConforme->click();
    EXPECT_EQ(form->Table11->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, CodigoRuta FROM OPERAUX ORDER BY 1"), "A|R2\nCOMP|R1");
    // The component row now belongs to R2 but still points to R1, because COMP's own route was not
    // renamed.
    EXPECT_EQ(Consulta("SELECT CodigoRuta, CodigoRutaComponente FROM COMPOAUX"), "R2|R1");

    // A deletion whose step fails, inside a transaction already open: the
    // savepoint undoes it, the outer work goes on.
    fw::db::TDbConnection& c = Conexion();
    // Hiding the alternatives table makes one statement of the deletion fail. It is renamed before
    // the transaction begins and restored after the commit, so neither change is part of the work
    // under test.
    Sql("ALTER TABLE OPALTAUX RENAME TO OPALTAUXX");
    ASSERT_TRUE(c.BeginTransaction());
    ASSERT_TRUE(c.Exec(QStringLiteral("UPDATE LOFERTA SET Precio = 5 WHERE Linea = 1")).Ok());
    // EliminarRuta reports failure by returning a text and success by returning an empty one. The
    // commit after it must still succeed, which shows that the failed step did not spoil the
    // caller's transaction.
    EXPECT_FALSE(rutasAuxiliares::EliminarRuta(c, {"7/1", "A", "R2"}).isEmpty());
    EXPECT_TRUE(c.Commit());
    Sql("ALTER TABLE OPALTAUXX RENAME TO OPALTAUX");
    // Two operations and two headers, one for A and one for COMP: nothing the deletion removed
    // before failing stayed removed. The price of 5, written by the caller before the call, is
    // kept.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERAUX"), "2");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RUTAAUX"), "2");
    EXPECT_EQ(Consulta("SELECT Precio FROM LOFERTA WHERE Linea = 1"), "5");
    // Deleting a component's route leaves the line's margin lines.
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('7/1', 1, 3)");
    // The margin row is filed under document 7/1, not under an article, so it belongs to the
    // line's route and must outlive the route of a component.
    EXPECT_EQ(rutasAuxiliares::EliminarRuta(c, {"7/1", "COMP", "R1"}), "");
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM OPERAUX"), "A");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MARGNAUX"), "1");
}

// One operation row goes through the whole entry: defaults on Append, refusal on Post, a blocked
// page change, then a valid Post. The same pending row is used throughout, so the order of the
// steps matters.
TEST_F(RutasAuxiliaresTest, ANewOperationIsNumberedWithTheProductionDefaultsAndChecked)
{
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    TPanelRutaAuxiliar* p = form->Rutas;
    // The line has no route: the first operation makes its header.
    p->Table12->Append();
    EXPECT_EQ(Texto(p->Table12, "NumeroOperacion"), "10");
    EXPECT_EQ(Texto(p->Table12, "TipoOperacion"), "Interna");
    EXPECT_EQ(Texto(p->Table12, "UnidadTiempo"), "Horas");
    EXPECT_EQ(Texto(p->Table12, "OperacionCronometrada"), "NO");
    EXPECT_EQ(Texto(p->Table12, "OperacionPERT"), "P1");
    // An empty centre, two inspection plans that do not exist.
    p->Table12->FieldByName("CodigoGama")->SetAsString("G1\r\nG2");
    Responder({});
    Limpiar();
    // All the problems are shown before the post is abandoned, so the user sees three messages and
    // not just the first. The row stays in edit, which the page change below depends on.
    EXPECT_THROW(p->Table12->Post(), fw::dataset::EAbort);
    EXPECT_EQ(Mostrados(), (QStringList{"A:¡ No existe el Centro de Proceso !", "A:¡No existe la Gama de Control G1!",
                                        "A:¡No existe la Gama de Control G2!"}));
    // Changing page while the operation is being edited is refused.
    Limpiar();
    // The tab control accepts the new page and the panel then puts the old one back, so the
    // refusal is seen in the current page as well as in the message.
    p->PageControl3->setCurrentWidget(p->TabSheetComponentes);
    EXPECT_EQ(p->PageControl3->currentWidget(), p->TabSheetOperaciones);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe terminar la edición antes de cambiar de carpeta!"});
    Sql("INSERT INTO GCNTROL (Codigo) VALUES ('G1'), ('G2')");
    // Both causes of refusal are now mended, the plans in the database and the centre in the row,
    // and the same row posts.
    p->Table12->FieldByName("CodigoProceso")->SetAsString("TOR");
    p->Table12->Post();
    // Posting the operation created the missing header with the same empty route code, so no
    // operation is left without a header.
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, CodigoArticulo, CodigoRuta FROM RUTAAUX"), "7/1|A|");
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, CodigoProceso FROM OPERAUX WHERE CodigoRuta = ''"), "10|TOR");
    // The panel may already have opened the next row after the post. Appending just from browse
    // state makes both cases end in a new row numbered 20, which is one interval after 10.
    if (p->Table12->State() == TDataSetState::dsBrowse)
        p->Table12->Append();
    EXPECT_EQ(Texto(p->Table12, "NumeroOperacion"), "20");
    p->Table12->Cancel();
    // A component typed by its EAN code is filed under the article's code.
    p->Table13->Append();
    EXPECT_EQ(Texto(p->Table13, "NumeroSecuencia"), "10");
    // The component is tied to the current operation, 10, without the user typing it.
    EXPECT_EQ(Texto(p->Table13, "NumeroOperacion"), "10");
    p->Table13->FieldByName("CodigoComponente")->SetAsString("8400000000017");
    p->Table13->Post();
    // The barcode was replaced by the article's code A. Quantity 1 and type Pieza were not typed;
    // they are defaults.
    EXPECT_EQ(Consulta("SELECT CodigoComponente, Cantidad, Tipo FROM COMPOAUX"), "A|1|Pieza");
}

TEST_F(RutasAuxiliaresTest, TimesAreTypedInTheModeChosenOnceAndRatesStayAsTyped)
{
    Cabecera("7/1", "A", "");
    Operacion("7/1", "A", "", 10);
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    TPanelRutaAuxiliar* p = form->Rutas;
    int preguntas = 0;
    // Takes the place of the option window and counts its calls, so the test can tell that the
    // mode is asked for at the first time typed and remembered for the next.
    PuertaPantallasPrueba().OnSeleccionOpciones = [&](const QString& Parametros, const QString& Datos) {
        ++preguntas;
        EXPECT_TRUE(Parametros.contains(QStringLiteral("Titulo=Modo Introducción Tiempos")));
        EXPECT_EQ(Datos, QStringLiteral("Sexagesimal\r\nCentesimal\r\nMinutos"));
        return QStringLiteral("Sexagesimal");
    };
    p->Table12->Edit();
    p->Table12->FieldByName("TiempoPreparacionPrev")->SetAsFloat(2.45);
    // In the sexagesimal mode the decimals are minutes: 2.45 is 2 hours 45 minutes, stored as 2 +
    // 45/60 = 2.75 hours. Likewise 1.30 is stored as 1.5.
    EXPECT_DOUBLE_EQ(p->Table12->FieldByName("TiempoPreparacionPrev")->AsFloat(), 2.75);
    p->Table12->FieldByName("TiempoEjecucionPrev")->SetAsFloat(1.30);
    EXPECT_DOUBLE_EQ(p->Table12->FieldByName("TiempoEjecucionPrev")->AsFloat(), 1.5);
    EXPECT_EQ(preguntas, 1);
    // Setting the mode on the panel skips the question. In minutes, 90 is stored as 90/60 = 1.5
    // hours.
    p->SexagesimalOCentesimal = QStringLiteral("Minutos");
    p->Table12->FieldByName("TiempoPreparacionPrev")->SetAsFloat(90);
    EXPECT_DOUBLE_EQ(p->Table12->FieldByName("TiempoPreparacionPrev")->AsFloat(), 1.5);
    // Units made an hour are a rate, not a time.
    p->Table12->FieldByName("UnidadTiempo")->SetAsString("P/Hora");
    p->Table12->FieldByName("TiempoEjecucionPrev")->SetAsFloat(60);
    EXPECT_DOUBLE_EQ(p->Table12->FieldByName("TiempoEjecucionPrev")->AsFloat(), 60);
    p->Table12->Cancel();
}

TEST_F(RutasAuxiliaresTest, OperationAmountsAddUpToTheRouteCostThatALinePricedAtCostTakes)
{
    using rutasAuxiliares::ImporteOperacion;
    // The fields are type, unit, preparation, execution, price and margin percentage. With a lot,
    // preparation is shared among its pieces: (2/10 + 0.5) × 30 = 21, plus 10% gives 23.10. A lot
    // of 0 leaves preparation whole, and a rate of 0 pieces an hour gives 0 instead of a division
    // by zero. An external operation is charged its price once plus the shared preparation,
    // whatever its execution figure: (1/2 + 1) × 8 = 12.
    const struct {
        rutasAuxiliares::TValoresOperacion Operacion;
        double Lote;
        double Importe;
    } casos[] = {{{"Interna", "Horas", 2, 0, 30, 0}, 0, 60},
                 {{"Interna", "Horas", 2, 0.5, 30, 10}, 10, 23.10},
                 {{"Interna", "P/Hora", 0, 0, 30, 0}, 1, 0},
                 {{"Externa", "P/Hora", 1, 4, 8, 0}, 2, 12}};
    for (const auto& c : casos)
        EXPECT_NEAR(ImporteOperacion(c.Operacion, c.Lote), c.Importe, 1e-9) << c.Lote;

    // The line must be priced at cost for the route's total to be written into it; its cost starts
    // at 0 so that the figure found later comes from the route.
    Sql("UPDATE LOFERTA SET TipoPrecio = 'Costo', PrecioCosto = 0 WHERE Linea = 1");
    Cabecera("7/1", "A", "", 10);
    Operacion("7/1", "A", "", 10, "Interna", 2, 0.5, 30, "Horas", 10);
    Operacion("7/1", "A", "", 20, "Externa", 1, 0, 8);
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    TPanelRutaAuxiliar* p = form->Rutas;
    double suma = 0;
    // Adds up the amounts the grid shows; returning true keeps the walk going to the next row.
    p->Table12->RecorrerFilas([&] {
        suma += p->Table12->FieldByName("Importe")->AsFloat();
        return true;
    });
    double m = 0, i = 0, e = 0;
    // The stock module works out the same cost by its own path and returns it through the last
    // three arguments. The second and third together must equal the grid's sum, 23.10 for the
    // internal operation plus (1/10 + 1) × 8 = 8.80 for the external one.
    MDAlmacen->PrecioCostoUnitario("7/1", 1, m, i, e);
    EXPECT_NEAR(suma, i + e, 1e-9);
    EXPECT_NEAR(suma, 23.10 + 8.8, 1e-9);
    // A component posted: its amount, and the route's cost into the line.
    p->Table13->Append();
    p->Table13->FieldByName("CodigoComponente")->SetAsString("COMP");
    p->Table13->FieldByName("Cantidad")->SetAsFloat(2);
    p->Table13->Post();
    EXPECT_EQ(Consulta("SELECT Precio, Importe FROM COMPOAUX"), "4|8");
    // Posting the component recalculates the line at once: 23.10 + 8.80 + 8 = 39.90, shown here
    // with a decimal comma.
    EXPECT_EQ(Consulta("SELECT PrecioCosto FROM LOFERTA WHERE Linea = 1"), "39,9");
}

TEST_F(RutasAuxiliaresTest, MarginLinesAreMadeWorkedOutAndSummedByTheSimulator)
{
    // Three different percentages, so that a margin line built with the wrong one shows up in its
    // expression.
    Sql("UPDATE PARAGENE SET MargenBeneficioManoObra = 12.5, MargenBeneficioExternos = 5, "
        "MargenBeneficioMaterial = 20");
    Cabecera("7/1", "A", "", 0);
    Operacion("7/1", "A", "", 10, "Interna", 2, 0, 30);
    Sql("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, Importe) VALUES "
        "('7/1', 'A', '', 10, 50)");
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    fw::db::TDbConnection& c = Conexion();
    // The lines are generated through the connection, behind the panel's back, so Table15 has to
    // be refreshed before the panel can evaluate them. The percentage is written into the
    // expression with a decimal comma, as 12,5.
    ASSERT_TRUE(rutasAuxiliares::GenerarMargenes(c, "Simple", "7/1"));
    EXPECT_EQ(Consulta("SELECT Linea, Descripcion, Expresion FROM MARGNAUX ORDER BY Linea"),
              "1|Operaciones internas|PrecioOperacionesInternas*12,5/100\n"
              "2|Operaciones externas|PrecioOperacionesExternas*5/100\n3|Materiales|PrecioComponentes*20/100");
    form->Rutas->Table15->Refresh();
    TPanelRutaAuxiliar* p = form->Rutas;
    p->EvaluarMargenes();
    // Internal work is 2 × 30 = 60, and 12.5% of it is 7.5. There are no external operations, so
    // that line gives 0, and 20% of the 50 in materials is 10.
    EXPECT_EQ(Consulta("SELECT Resultado FROM MARGNAUX ORDER BY Linea"), "7,5\n0\n10");
    // A line that does not read is worth 0 and is stored all the same.
    p->Table15->Append();
    // The expression ends on an operator with nothing after it. The post must neither fail nor
    // stop, and the line takes the next number, 4, with a result of 0.
    p->Table15->FieldByName("Expresion")->SetAsString("PrecioComponentes*");
    p->Table15->Post();
    EXPECT_EQ(Consulta("SELECT Linea, Resultado FROM MARGNAUX WHERE Linea = 4"), "4|0");
    // The simulator at quantity 0: zero totals, the unit figures, and the
    // margin row the sum of the lines.
    p->EditCantidadSimulacion->setText("0");
    p->pbSimular->click();
    // The first column holds the figures for one unit: 60 internal, 50 materials, and margins of
    // 7.5 + 0 + 10 + 0 = 17.50, which bring the total to 127.50.
    EXPECT_EQ(p->Simulacion[0][0]->text(), "60,00");
    EXPECT_EQ(p->Simulacion[2][0]->text(), "50,00");
    EXPECT_EQ(p->Simulacion[4][0]->text(), "17,50");
    EXPECT_EQ(p->Simulacion[5][0]->text(), "127,50");
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(p->Simulacion[f][1]->text(), "") << f;
}

TEST_F(RutasAuxiliaresTest, RoutesAreCreatedImportedAndDeleted)
{
    // The starting cost of 9 matches no result expected below, so both the 42 after creation and
    // the 0 after deletion must have been written by the panel.
    Sql("UPDATE LOFERTA SET TipoPrecio = 'Costo', PrecioCosto = 9 WHERE Linea = 1");
    // A production route of another article.
    Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Descripcion) VALUES ('P', '', 'R2', 'Pieza base')");
    Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, TipoOperacion, "
        "TiempoPreparacionPrev, Descripcion) VALUES ('P', 'R2', 10, 'TOR', 'Interna', 1, 'Tornear')");
    Sql("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, Cantidad) VALUES "
        "('P', 'R2', 10, 'COMP', 3)");
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    TPanelRutaAuxiliar* p = form->Rutas;
    // The row picked in the search is the key of the production route: article P, no version,
    // route R2.
    respuestas = {{"P", "", "R2"}};
    Responder({"SI", "NO"});
    p->pbCrearRuta->click();
    // The route keeps the code and description of the source but is filed under the line's
    // article, A, not under P.
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, CodigoArticulo, CodigoRuta, Descripcion FROM RUTAAUX"),
              "7/1|A|R2|Pieza base");
    // The production operation has no price of its own here; the 30 comes from the rate of its
    // centre, TOR.
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, CodigoRuta, NumeroOperacion, Precio FROM OPERAUX"), "A|R2|10|30");
    // The component is completed from its article: description, price 4 and amount 3 × 4 = 12.
    // With one hour at 30, the line's cost becomes 30 + 12 = 42.
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, CodigoComponente, Descripcion, Precio, Importe FROM COMPOAUX"),
              "A|COMP|Artículo COMP|4|12");
    EXPECT_EQ(Consulta("SELECT PrecioCosto FROM LOFERTA WHERE Linea = 1"), "42");
    // A second creation only warns.
    Limpiar();
    // The single queued search row was used by the first creation, and the warning is the one
    // message shown, so the second click stops before importing anything.
    p->pbCrearRuta->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:Ya existe una Ruta Auxiliar para la Línea de la Oferta."});
    // Deleted: the route goes and the line costs nothing.
    Limpiar();
    Responder({"SI"});
    p->pbEliminarRuta->click();
    EXPECT_TRUE(Mostrados().join(u'|').contains("¿Está seguro de querer eliminar la Ruta Auxiliar?"))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RUTAAUX"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERAUX"), "0");
    // With the route gone the line goes back to 0, not to the 9 it had before the route was
    // created.
    EXPECT_EQ(Consulta("SELECT PrecioCosto FROM LOFERTA WHERE Linea = 1"), "0");
}

TEST_F(RutasAuxiliaresTest, RowsThatAnImportCannotStoreAreCountedAndToldOnce)
{
    // Three operations of a production route, two of which the route's
    // table refuses (a description the route already holds); one component
    // taken whole.
    Sql("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Descripcion) VALUES ('P', '', 'R2', 'Pieza base')");
    // All three share the description Tornear. Under the unique index created below the first is
    // stored and operations 20 and 30 are refused.
    for (int n : {10, 20, 30})
        Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, TipoOperacion, "
            "Descripcion) VALUES ('P', 'R2', ?, 'TOR', 'Interna', 'Tornear')",
            {n});
    Sql("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, Cantidad) VALUES "
        "('P', 'R2', 10, 'COMP', 3)");
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    fw::db::TDbConnection& c = Conexion();
    // The index covers article, route and description but not the document. It therefore refuses
    // repeats within one route and also the same route copied to another line, which the second
    // half of the test relies on.
    ASSERT_TRUE(c.Exec(QStringLiteral("CREATE UNIQUE INDEX OPERAUXDescripcionUnica ON OPERAUX (CodigoArticulo, "
                                      "CodigoRuta, Descripcion)"))
                    .Ok());
    respuestas = {{"P", "", "R2"}};
    Limpiar();
    Responder({"SI", "NO"});
    form->Rutas->pbCrearRuta->click();
    const QStringList avisos = Mostrados().filter(QStringLiteral("No se han podido grabar"));
    // One message gives the count of 2, instead of a warning for each row refused. Operation 10
    // and the component are stored all the same.
    EXPECT_EQ(avisos, QStringList{"A:No se han podido grabar 2 filas de la ruta."}) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, NumeroOperacion FROM OPERAUX"), "7/1|10");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, CodigoComponente FROM COMPOAUX"), "7/1|COMP");

    // Inside a transaction already open the row refused is counted and the
    // rows stored and the outer work stay.
    ASSERT_TRUE(c.BeginTransaction());
    ASSERT_TRUE(c.Exec(QStringLiteral("UPDATE LOFERTA SET Precio = 5 WHERE Linea = 10")).Ok());
    // Starts at a value no count can have, so the 1 checked below must have been set by the call.
    int noGrabadas = -1;
    QString motivo;
    EXPECT_TRUE(rutasAuxiliares::ImportarRutaAuxiliar(c, "7/10", "A", {"7/1", "A", "R2"}, noGrabadas, motivo));
    EXPECT_EQ(noGrabadas, 1);
    // The commit succeeds and the price set before the import is kept, so one refused insert
    // neither aborted nor rolled back the caller's transaction.
    EXPECT_TRUE(c.Commit());
    EXPECT_EQ(Consulta("SELECT Precio FROM LOFERTA WHERE Linea = 10"), "5");
    EXPECT_EQ(Consulta("SELECT NumeroDocumento FROM COMPOAUX ORDER BY 1"), "7/1\n7/10");
    // Again without the refusal: what is there is skipped, silently.
    ASSERT_TRUE(c.Exec(QStringLiteral("DROP INDEX OPERAUXDescripcionUnica")).Ok());
    EXPECT_TRUE(rutasAuxiliares::ImportarRutaAuxiliar(c, "7/10", "A", {"7/1", "A", "R2"}, noGrabadas, motivo));
    EXPECT_EQ(noGrabadas, 0);
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, NumeroOperacion FROM OPERAUX ORDER BY 1"), "7/1|10\n7/10|10");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM RUTAAUX WHERE NumeroDocumento = '7/10'"), "1");
}

TEST_F(RutasAuxiliaresTest, EntryGoesOnRowAfterRowAndAddWithDuplicationCopiesAllButTheKey)
{
    Cabecera("7/1", "A", "");
    Operacion("7/1", "A", "", 10, "Interna", 1, 0.5, 30, "Horas", 10);
    // Gives the source row values that differ from the defaults, so that the duplicated row can be
    // seen to come from it.
    Sql("UPDATE OPERAUX SET Descripcion = 'Tornear', PorcentajeDefectuosas = 2, OperacionCronometrada = 'NO'");
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    TPanelRutaAuxiliar* p = form->Rutas;
    int preguntas = 0;
    PuertaPantallasPrueba().OnSeleccionOpciones = [&](const QString&, const QString&) {
        ++preguntas;
        return QStringLiteral("Sexagesimal");
    };
    // A posted new operation opens the next one at once.
    p->Table12->Append();
    EXPECT_EQ(Texto(p->Table12, "NumeroOperacion"), "20");
    p->Table12->FieldByName("CodigoProceso")->SetAsString("TOR");
    EXPECT_TRUE(p->Grabar());
    Procesar();
    // Events are processed before the check so that whatever the save left pending has run. The
    // new row is already numbered 30 and has an empty description: without duplication nothing is
    // carried over.
    EXPECT_EQ(p->Table12->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Texto(p->Table12, "NumeroOperacion"), "30");
    EXPECT_EQ(Texto(p->Table12, "Descripcion"), "");
    // An edited one does not.
    p->Table12->Cancel();
    ASSERT_TRUE(p->Table12->FindKey({"7/1", "A", "", 20}));
    p->Table12->Edit();
    p->Table12->FieldByName("Descripcion")->SetAsString("Refrentar");
    EXPECT_TRUE(p->Grabar());
    Procesar();
    EXPECT_EQ(p->Table12->State(), TDataSetState::dsBrowse);

    // Ctrl+F5: add with duplication. The row that was current gives every
    // field but its key, times as stored; the number is the next one; the
    // user adjusts the copy.
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(form->Agregar->text(), TfFormularioFicha::TituloAgregarConDuplicacion());
    // Duplication copies the current row, so the cursor must be on operation 10 before Append; on
    // operation 20 the copy would read Refrentar.
    ASSERT_TRUE(p->Table12->FindKey({"7/1", "A", "", 10}));
    p->Table12->Append();
    // The key is not copied: 10 and 20 exist, so the copy takes 30.
    EXPECT_EQ(Texto(p->Table12, "NumeroOperacion"), "30");
    EXPECT_EQ(Texto(p->Table12, "Descripcion"), "Tornear");
    p->Table12->FieldByName("PorcentajeDefectuosas")->SetAsFloat(3);
    Limpiar();
    EXPECT_TRUE(p->Grabar()) << Lista(Mostrados());
    Procesar();
    p->Table12->Cancel(); // the row that followed, left untouched
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, Descripcion, CodigoProceso, TiempoPreparacionPrev, "
                       "TiempoEjecucionPrev, Precio, PorcentajeMargen, PorcentajeDefectuosas FROM OPERAUX WHERE "
                       "NumeroOperacion <> 20 ORDER BY 1"),
              "10|Tornear|TOR|1|0,5|30|10|2\n30|Tornear|TOR|1|0,5|30|10|3");
    // Times are copied as stored and not passed through the entry conversion. Otherwise the mode
    // would have been asked for, and 0.5 hours read as 50 minutes would have become 0.83.
    EXPECT_EQ(preguntas, 0);
    // A component the same way: the next sequence, the rest copied.
    p->Table13->Append();
    p->Table13->FieldByName("CodigoComponente")->SetAsString("COMP");
    p->Table13->FieldByName("Cantidad")->SetAsFloat(2);
    EXPECT_TRUE(p->Grabar());
    Procesar();
    p->Table13->Cancel();
    ASSERT_TRUE(p->Table13->FindKey({"7/1", "A", "", 10}));
    p->Table13->Append();
    EXPECT_EQ(Texto(p->Table13, "NumeroSecuencia"), "20");
    EXPECT_EQ(Texto(p->Table13, "CodigoComponente"), "COMP");
    p->Table13->FieldByName("Cantidad")->SetAsFloat(5);
    EXPECT_TRUE(p->Grabar());
    Procesar();
    p->Table13->Cancel();
    // The amount is worked out again for the copy: 5 × 4 = 20, not the 8 of the row it came from.
    EXPECT_EQ(Consulta("SELECT NumeroSecuencia, CodigoComponente, Cantidad, Precio, Importe FROM COMPOAUX ORDER BY 1"),
              "10|COMP|2|4|8\n20|COMP|5|4|20");
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
}

TEST_F(RutasAuxiliaresTest, TheOfferMarginsWorkOnTheOfferTotalsWithoutCompounding)
{
    // One line of 2000 replaces the two of the set-up, so the offer's total is a round figure.
    Sql("DELETE FROM LOFERTA");
    LineaOferta(7, 1, 2000, 0, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 1);
    Sql("UPDATE OFERTA SET CodigoMargen = 'M1'");
    Sql("INSERT INTO MARGEN (CodigoMargen, Descripcion, Tipo) VALUES ('M1', 'General', 'Oferta')");
    // Offer margins are filed under the offer number alone, "7", and those of a line under "7/1".
    // Both are present, so that work on one can be seen to leave the other as it was.
    Sql("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Descripcion, Variable, Expresion, Resultado) VALUES "
        "('7', 1, 'Comercial', 5, 'TotalOferta*VARIABLE/100', 0), ('7/1', 1, 'Ruta', 0, '1', 3)");
    // The offer's own margins are reached while the line's route shows a
    // margin code: none, a code that is no margin, then one.
    Cabecera("7/1", "A", "");
    Sql("INSERT INTO MARGEN (CodigoMargen, Descripcion, Tipo) VALUES ('MR', 'Taller', 'Hoja Ruta Aux.')");
    // The window is closed and opened again for each code, so every case is judged on a line
    // loaded afresh. An unknown code counts as none: the page and the button stay disabled and the
    // description is blank.
    for (const auto& [codigo, habilitada] : {std::pair{"", false}, {"NOHAY", false}, {"MR", true}}) {
        SCOPED_TRACE(codigo);
        Sql("UPDATE LOFERTA SET TipoPrecio = 'Costo', CodigoMargen = ? WHERE Linea = 1", {QString::fromUtf8(codigo)});
        auto* f = AbrirEnLinea(1);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->TabSheetMargenes->isEnabled(), habilitada);
        EXPECT_EQ(f->pbMargenesOferta->isEnabled(), habilitada);
        EXPECT_EQ(f->Rutas->LabelCodigoMargen->text().isEmpty(), !habilitada);
        f->Cerrar();
        Procesar();
    }
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    // A line without a route leaves them out.
    Sql("INSERT INTO LOFERTA (NumeroOferta, Linea, CodigoArticulo, Cantidad, CodigoMargen, TipoPrecio, Estado) "
        "VALUES (7, 2, 'A', 0, 'MR', 'Costo', 'Ofertada')");
    // The new line was inserted by SQL, so the table must be read again before it can be found. It
    // has a valid margin code but no route, which shows that the code alone does not enable the
    // page.
    form->Table2->Refresh();
    ASSERT_TRUE(form->Table2->FindKey({7, 2}));
    form->SeguirLineaRutas();
    EXPECT_FALSE(form->TabSheetMargenes->isEnabled());
    ASSERT_TRUE(form->Table2->FindKey({7, 1}));
    form->SeguirLineaRutas();
    EXPECT_TRUE(form->TabSheetMargenes->isEnabled());
    form->pbMargenesOferta->click();
    QCoreApplication::processEvents();
    auto* margenes = Ventana<TfOCLIMAUX>();
    ASSERT_TRUE(margenes);
    // Just the row filed under "7" is listed; the line's margin is left out.
    EXPECT_EQ(margenes->Table1->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(margenes->Datos.TotalOferta, 2000);
    // Run twice because the margin must start from the offer's total each time: 2000 × 5 / 100 =
    // 100 on both passes. If the first result were added to the base, the second would give 105.
    // The line's margin stays at 3.
    for (int vez = 0; vez < 2; ++vez) {
        Responder({"SI"});
        margenes->pbActualizarMargenes->click();
        EXPECT_EQ(Consulta("SELECT NumeroDocumento, Resultado FROM MARGNAUX ORDER BY 1"), "7|100\n7/1|3");
        EXPECT_EQ(margenes->LabelTotalMargen->text(), "100,00");
    }
}

TEST_F(RutasAuxiliaresTest, ThePrintButtonsPresetTheRouteListing)
{
    Cabecera("7/1", "A", "R1");
    auto* form = AbrirEnLinea(1);
    ASSERT_TRUE(form);
    // The route listing the program registers, opened on the bounds given.
    const auto limites = [this] {
        QCoreApplication::processEvents();
        auto* listado = Ventana<TfPRODLDRA>();
        if (!listado)
            return QStringList{QStringLiteral("(sin listado)")};
        const QStringList r{listado->DesdeDocumento->text(), listado->HastaDocumento->text(),
                            listado->DesdeArticulo->text(),  listado->HastaArticulo->text(),
                            listado->DesdeRuta->text(),      listado->HastaRuta->text()};
        for (QMdiSubWindow* v : this->area->subWindowList())
            if (v->widget() == listado)
                v->close();
        Procesar();
        return r;
    };
    QList<QStringList> presets;
    form->Rutas->pbImprimirRuta->click();
    presets << limites();
    // Yes asks for the whole offer, with documents from 7/0 to 7/9999; No keeps to the current
    // line, 7/1. In both cases the article and route bounds are left open.
    Responder({"SI"});
    form->pbImprimirRutas->click();
    presets << limites();
    Responder({"NO"});
    form->pbImprimirRutas->click();
    presets << limites();
    // An open range runs from an empty text to one filled with z, 30 long for the article and 10
    // for the route.
    const QString z30(30, u'z'), z10(10, u'z');
    EXPECT_EQ(presets, (QList<QStringList>{{"7/1", "7/1", "A", "A", "R1", "R1"},
                                           {"7/0", "7/9999", "", z30, "", z10},
                                           {"7/1", "7/1", "", z30, "", z10}}));
    // The initial values are used up by the window that opens with them. If they stayed, the
    // listing opened later from the menu would begin with the bounds of this route.
    EXPECT_TRUE(ValoresInicialesPrograma(QStringLiteral("TfPRODLDRA")).isEmpty());
}

// The route panel typed as the user types it: the offer window opened as
// its menu entry opens it, the offer's first line clicked, then each page
// ("Operaciones", "Componentes", "Op.Alternativas", "Márgenes") clicked by
// its tab, its empty grid clicked and a first row typed column by column in
// the order Tab takes, written by the down arrow and read back from its
// table; every value typed is one no default and no other column has.
TEST_F(RutasAuxiliaresTest, EachPageOfTheRoutePanelTakesARowTypedAsTabTakesItsColumns)
{
    using C = TConductorVentana;
    Sql("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('FRE', 'Fresa', 45)");
    // The first time typed asks once how times are typed: hundredths.
    int preguntas = 0;
    // In hundredths a time is stored as typed, so 1,5 is read back as 1,5 and the values can be
    // compared directly.
    PuertaPantallasPrueba().OnSeleccionOpciones = [&](const QString&, const QString&) {
        ++preguntas;
        return QStringLiteral("Centesimal");
    };
    auto* form = C::AbrirComoMenu<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER");
    ASSERT_TRUE(form);
    form->Table1->Refresh();
    ASSERT_TRUE(form->Table1->FindKey({7}));
    form->Table2->Refresh();
    // The line is chosen by a click on the grid, unlike in the other tests, which call
    // SeguirLineaRutas; here the panel has to follow the line by itself.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(form->Rejilla, QStringLiteral("CodigoArticulo"), 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    TPanelRutaAuxiliar* p = form->Rutas;
    ASSERT_TRUE(p && p->isVisible());
    Limpiar();

    // "Operaciones": the line has no route, the operation makes its header.
    ASSERT_NO_FATAL_FAILURE(ClicPagina(p->PageControl3, p->TabSheetOperaciones));
    // The number is typed as 30 over the 10 that a first operation is given, so reading back 30
    // shows that the typed value won.
    ASSERT_NO_FATAL_FAILURE(PrimeraFila(p->DBGrid12, QStringLiteral("NumeroOperacion"),
                                        {{QStringLiteral("NumeroOperacion"), QStringLiteral("30")},
                                         {QStringLiteral("CodigoProceso"), QStringLiteral("TOR")},
                                         {QStringLiteral("Descripcion"), QStringLiteral("Torneado")},
                                         {QStringLiteral("TiempoPreparacionPrev"), QStringLiteral("1,5")},
                                         {QStringLiteral("TiempoEjecucionPrev"), QStringLiteral("0,25")},
                                         {QStringLiteral("PorcentajeMargen"), QStringLiteral("7")}}));
    EXPECT_EQ(Consulta("SELECT NumeroDocumento, CodigoArticulo, CodigoRuta FROM RUTAAUX"), "7/1|A|") << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, CodigoProceso, Descripcion, TiempoPreparacionPrev, "
                       "TiempoEjecucionPrev, PorcentajeMargen FROM OPERAUX WHERE NumeroDocumento = '7/1'"),
              "30|TOR|Torneado|1,5|0,25|7")
        << Lista(Mostrados());

    // "Componentes".
    if (p->Table12->State() != TDataSetState::dsBrowse)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    // The panel refuses to change page while a row is being edited. The down arrow may have opened
    // a following row, which the Escape above abandons before the tab is clicked.
    ASSERT_NO_FATAL_FAILURE(ClicPagina(p->PageControl3, p->TabSheetComponentes));
    ASSERT_NO_FATAL_FAILURE(PrimeraFila(p->DBGrid13, QStringLiteral("NumeroSecuencia"),
                                        {{QStringLiteral("NumeroSecuencia"), QStringLiteral("40")},
                                         {QStringLiteral("CodigoComponente"), QStringLiteral("COMP")},
                                         {QStringLiteral("Cantidad"), QStringLiteral("3,5")},
                                         {QStringLiteral("PorcentajeMargen"), QStringLiteral("9")}}));
    EXPECT_EQ(Consulta("SELECT NumeroSecuencia, CodigoComponente, Cantidad, PorcentajeMargen FROM COMPOAUX "
                       "WHERE NumeroDocumento = '7/1'"),
              "40|COMP|3,5|9")
        << Lista(Mostrados());

    // "Op.Alternativas", under the operation.
    if (p->Table13->State() != TDataSetState::dsBrowse)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    ASSERT_NO_FATAL_FAILURE(ClicPagina(p->PageControl3, p->TabSheetAlternativas));
    // Its operation code brings the code's centre, its own description and
    // times typed over the code's.
    Sql("INSERT INTO CODIGOOP (Codigo, Tipo, Descripcion, CodigoProceso, UnidadTiempo, TiempoEjecucionPrev) "
        "VALUES ('FRES', 'Interna', 'Fresado del código', 'FRE', 'Horas', 0.5)");
    // The centre is not typed, so the FRE read back can only have come from the operation code.
    // The description and the execution time typed afterwards replace those the code brought:
    // Fresado for its longer text and 0,75 for its 0.5. Operation number 30 comes from the
    // operation the row hangs from.
    ASSERT_NO_FATAL_FAILURE(PrimeraFila(p->DBGrid14, QStringLiteral("CodigoOperacion"),
                                        {{QStringLiteral("CodigoOperacion"), QStringLiteral("FRES")},
                                         {QStringLiteral("Descripcion"), QStringLiteral("Fresado")},
                                         {QStringLiteral("TiempoPreparacionPrev"), QStringLiteral("2,5")},
                                         {QStringLiteral("TiempoEjecucionPrev"), QStringLiteral("0,75")}}));
    EXPECT_EQ(Consulta("SELECT NumeroOperacion, CodigoOperacion, CodigoProceso, Descripcion, TiempoPreparacionPrev, "
                       "TiempoEjecucionPrev FROM OPALTAUX WHERE NumeroDocumento = '7/1'"),
              "30|FRES|FRE|Fresado|2,5|0,75")
        << Lista(Mostrados());

    // "Márgenes".
    if (p->Table14->State() != TDataSetState::dsBrowse)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    ASSERT_NO_FATAL_FAILURE(ClicPagina(p->PageControl3, p->TabSheetMargenes));
    ASSERT_NO_FATAL_FAILURE(PrimeraFila(p->DBGrid15, QStringLiteral("Linea"),
                                        {{QStringLiteral("Linea"), QStringLiteral("5")},
                                         {QStringLiteral("Descripcion"), QStringLiteral("Gastos generales")},
                                         {QStringLiteral("Variable"), QStringLiteral("12,5")}}));
    EXPECT_EQ(Consulta("SELECT Linea, Descripcion, Variable FROM MARGNAUX WHERE NumeroDocumento = '7/1'"),
              "5|Gastos generales|12,5")
        << Lista(Mostrados());
    // Four times were typed on two different pages, and the mode was asked for once: the answer is
    // shared by the whole panel.
    EXPECT_EQ(preguntas, 1);
    // No message has appeared since the list was cleared before the first page, so the four rows
    // were stored without a warning.
    EXPECT_EQ(Mostrados(), QStringList());
}

} // namespace rutasAuxiliaresTest
