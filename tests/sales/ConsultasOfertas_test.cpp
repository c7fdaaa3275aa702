// The customer-offer queries as the user drives them, opened by the
// program's own registration: the offers with their totals worked out after
// the rows are read, the revision marks and the revision history, the
// question past 1000 rows and the title sorts; the offer lines with the
// quantity their orders took, the states and reasons of denial that choose
// them, and the lines the grid shows passed to another state.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h" // TZRBQuery.h needs it whole
#include "data/TZRBQuery.h"
#include "platform/dataset/MemDataSet.h"
#include "sales/TMDPedidos.h"
#include "sales/TfOCLICOFE.h"
#include "sales/TfOCLIDOFE.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/SalidasConsultas.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace consultasOfertasTest {

// Base of both query suites. It leaves the modules registered, the area shown and JEFE as the
// user, but inserts no offers, so each derived fixture brings the rows its own expected lists
// depend on.
class ConsultasOfertasTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so each derived SetUp has
        // to ask again before it goes on to use what the base would have prepared.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal failure inside a helper ends only the helper; the macro makes it end this SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
    }
    void TearDown() override
    {
        // The windows are closed before the order module is deleted and before the base undoes its
        // own part, the reverse of SetUp. TfOCLIOFER is in the list because the access button of
        // the offer query opens it.
        CerrarArea({"TfOCLICOFE", "TfOCLIDOFE", "TfOCLIOFER"});
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Offer and request dates are both Fecha, and currency and exchange rate are 1. Origen is the
    // number of the offer this one revises, 0 when it revises none. The name is built from the
    // customer number, which the lines test reads back as "Cliente 7".
    void OfertaEn(int Numero, int Cliente, const QDateTime& Fecha, const char* Estado, int Origen = 0)
    {
        Sql("INSERT INTO OFERTA (NumeroOferta, FechaOferta, FechaSolicitud, CodigoCliente, Nombre, CodigoMoneda, "
            "Cambio, EstadoGlobal, NumeroOfertaOrigen) VALUES (?, ?, ?, ?, ?, 1, 1, ?, ?)",
            {Numero, Fecha, Fecha, Cliente, QStringLiteral("Cliente %1").arg(Cliente), Estado, Origen});
    }
    // The values of a column over the rows the grid shows, in its order.
    template <class T> static QStringList Columna(T* F, const char* Campo)
    {
        QStringList r;
        // A query that has not been run gives an empty list too, so an empty result does not tell
        // a closed data set from an open one without rows.
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            r << F->ClientDataSet1->FieldByName(QLatin1String(Campo))->AsString();
            return true;
        });
        return r;
    }
};

// ------------------------------------------------------------ offers

class ConsultaOfertasTest : public ConsultasOfertasTest {
protected:
    void SetUp() override
    {
        ConsultasOfertasTest::SetUp();
        if (IsSkipped())
            return;
        // Each offer meets one rule of the query. Offer 11 is resolved and 13 is of 2025, so the
        // first run leaves both out; 12 names 10 as its origin, which gives the pair their
        // revision marks; 20 has no lines, so its totals must come out as 0 and not blank.
        OfertaEn(10, 7, F(2026, 3, 1), "Ofertada");
        OfertaEn(11, 8, F(2026, 4, 1), "Resuelta");
        OfertaEn(12, 7, F(2026, 5, 1), "Solicitada", 10);
        OfertaEn(13, 7, F(2025, 2, 1), "Ofertada");
        OfertaEn(20, 9, F(2026, 2, 1), "Ofertada");
        LineaOferta(10, 1, 100);
        // The fourth argument is the tax percentage. Left out, it is 21, as the totals expected in
        // the test below show.
        LineaOferta(10, 2, 50, 10);
        LineaOferta(12, 1, 200);
    }
    TfOCLICOFE* AbrirConsulta() { return Abrir<TfOCLICOFE>("TfOCLICOFE", "fOCLICOFE"); }
};

// One window goes through all the steps, so each block starts from the sort order and the ticked
// boxes the one before it left. Moving or removing a step changes the rows expected after it.
TEST_F(ConsultaOfertasTest, TotalesDeCadaOfertaMarcasDeRevisionYOrden)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Ofertas a Cliente");
    // This proposed start date is what keeps offer 13, of February 2025, out of the first run.
    EXPECT_EQ(f->EditDesdeFOferta->text(), "1/1/2026");
    EXPECT_EQ(f->EditHastaCliente->text(), "999999999");
    EXPECT_TRUE(f->PorCliente->isChecked());
    EXPECT_TRUE(Columna(f, "NumeroOferta").isEmpty()) << "no query when the window opens";
    Tecla(f, Qt::Key_F9);
    // By customer, then date; the resolved offer and last year's are out.
    EXPECT_EQ(Columna(f, "NumeroOferta"), QStringList({"10", "12", "20"}));
    // The mark goes to an offer that has been revised and to one that revises another, while
    // Revisiones counts only the offers that name the row as their origin. That is why 12 carries
    // the mark beside a count of 0.
    EXPECT_EQ(Columna(f, "OfertaConRevisiones"), QStringList({"*", "*", ""}));
    EXPECT_EQ(Columna(f, "Revisiones"), QStringList({"1", "0", "0"}));
    // 100 at 21 % and 50 at 10 %: base 150, total 176; no lines, 0.
    EXPECT_EQ(Columna(f, "BaseImponible"), QStringList({"150", "200", "0"}));
    // Offer 12 has a single line at the default tax: 200 + 42 = 242.
    EXPECT_EQ(Columna(f, "TotalOferta"), QStringList({"176", "242", "0"}));
    EXPECT_EQ(f->EditTotalTotalOferta->text(), " ") << "the totals bar is up";
    f->pbTotales->click();
    // The sums are those of the three rows shown, 150 + 200 + 0 and 176 + 242 + 0. The trailing
    // space is part of the text the box holds.
    EXPECT_EQ(f->EditTotalBaseImponible->text(), "350 ");
    EXPECT_EQ(f->EditTotalTotalOferta->text(), "418 ");

    // The first title click sorts descending, the next ascending.
    f->DBGrid1TitleClick("TotalOferta");
    EXPECT_EQ(Columna(f, "NumeroOferta"), QStringList({"12", "10", "20"}));
    f->DBGrid1TitleClick("TotalOferta");
    EXPECT_EQ(Columna(f, "NumeroOferta"), QStringList({"20", "10", "12"}));

    // A situation box filters the copy, read whatever the states, without
    // a new run; none ticked is refused.
    f->Resueltas->click();
    // Offer 11 has no lines either, so it ties with 20 at a total of 0 and both come before 176
    // and 242. The ascending title sort is therefore still in force after the filter.
    EXPECT_EQ(Columna(f, "NumeroOferta"), QStringList({"11", "20", "10", "12"}));
    f->pbAplicar->click();
    // A new run drops the title sort and goes back to customer order: 7, 7, 8, 9.
    EXPECT_EQ(Columna(f, "NumeroOferta"), QStringList({"10", "12", "11", "20"}));
    Limpiar();
    // Unlike click(), setChecked() does not emit clicked(), so the boxes can all be cleared first
    // and the single message expected comes from the run that follows.
    for (QCheckBox* s : {f->Ofertadas, f->Solicitadas, f->Resueltas, f->Sustituidas})
        s->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList({"A:¡Debe seleccionar al menos una Situación!"}));

    // In the offer's own currency.
    Sql("UPDATE MONEDA SET Abreviatura = 'EUR' WHERE Codigo = 1");
    Sql("UPDATE MONEDA SET Abreviatura = 'USD' WHERE Codigo = 2");
    Sql("UPDATE OFERTA SET CodigoMoneda = 2 WHERE NumeroOferta = 20");
    // Ofertadas is the only box ticked again after the loop cleared the four, so 12 (Solicitada)
    // and 11 (Resuelta) drop out and 10 and 20 remain, one in each currency.
    f->Ofertadas->setChecked(true);
    f->ValoracionEnMonedaBase->setChecked(false);
    f->PorNumeroOferta->click();
    f->pbAplicar->click();
    EXPECT_EQ(Columna(f, "NumeroOferta"), QStringList({"10", "20"}));
    EXPECT_EQ(Columna(f, "AbreviaturaMoneda"), QStringList({"EUR", "USD"}));
}

// Exactly 1000 rows load without a question; 1001 ask, and "NO" leaves
// the grid empty.
TEST_F(ConsultaOfertasTest, MilFilasSinPreguntaMilUnaConPregunta)
{
    // The recursion adds rows while i is below 1001, so i ends at 1001 and the offers are numbered
    // 1001 to 2001. All belong to customer 50, which keeps the fixture's own offers out of the
    // count.
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
        "INSERT INTO OFERTA (NumeroOferta, FechaOferta, FechaSolicitud, CodigoCliente, CodigoMoneda, Cambio, "
        "EstadoGlobal) SELECT 1000 + i, ?, ?, 50, 1, 1, 'Ofertada' FROM n",
        {F(2026, 6, 1), F(2026, 6, 1)});
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->EditDesdeCliente->setText("50");
    f->EditHastaCliente->setText("50");
    // Numbers 1001 to 2000 make exactly 1000 rows; raising the limit to 2001 below adds the one
    // row that brings the question.
    f->EditHastaOferta->setText("2000");
    Limpiar();
    f->pbAplicar->click();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(f->ClientDataSet1->RecordCount(), 1000);

    f->EditHastaOferta->setText("2001");
    Limpiar();
    Responder({"NO"});
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList({"C:" + TfConsultaDocumentos::TextoDemasiadosRegistros()}));
    EXPECT_TRUE(Columna(f, "NumeroOferta").isEmpty());
}

// The history of 120, revised by 121 and 122 (whatever their dates), from
// the pop-up item of the offer or of a revision: a window of its own
// listing the three without marks; an offer without revisions is told.
TEST_F(ConsultaOfertasTest, HistorialDeRevisiones)
{
    // The dates put 121 before and 122 after the range the window proposes, so the main query
    // lists only 7 and 120. The history can show all three only by leaving the dates aside.
    OfertaEn(120, 30, F(2026, 1, 10), "Sustituida");
    OfertaEn(121, 30, F(2025, 1, 10), "Sustituida", 120);
    OfertaEn(122, 30, F(2027, 3, 10), "Ofertada", 120);
    OfertaEn(7, 30, F(2026, 2, 10), "Ofertada");
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->EditDesdeCliente->setText("30");
    f->EditHastaCliente->setText("30");
    f->Sustituidas->setChecked(true);
    f->PorNumeroOferta->click();
    EXPECT_EQ(Columna(f, "NumeroOferta"), QStringList({"7", "120"}));
    EXPECT_TRUE(f->PopupMenu1->actions().contains(f->VerRevisionesdeOferta));
    EXPECT_EQ(f->VerRevisionesdeOferta->text(), "Ver Historial de Revisiones de la Oferta");

    // Offer 7: neither revised nor revising.
    Limpiar();
    // The action works on the current row, which after the run is the first one, offer 7.
    f->VerRevisionesdeOferta->trigger();
    EXPECT_EQ(Mostrados(), QStringList({"I:La oferta N.7 no tiene revisiones"}));
    EXPECT_EQ(area->subWindowList().size(), 1);

    // The second pass starts from a revision, yet expects the title and the rows of offer 120, so
    // the request has to be taken back to the origin. It also finds the first pass's history
    // window still open: the count must stay at 2.
    for (int desde : {120, 121}) {
        SCOPED_TRACE(desde);
        Limpiar();
        if (desde == 121) {
            // The revision reached from the offer services, as the offer
            // window asks for it.
            MDOfertas->VerHistorialRevisionesOferta(121, QStringLiteral("Tag1"));
        } else {
            f->ClientDataSet1->Locate("NumeroOferta", 120);
            f->VerRevisionesdeOferta->trigger();
        }
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        ASSERT_EQ(area->subWindowList().size(), 2) << "one history window, used again";
        auto* h = qobject_cast<TfOCLICOFE*>(area->activeSubWindow()->widget());
        ASSERT_TRUE(h);
        // Both windows are of the same class, so the cast alone would not show that the main query
        // was left alone.
        ASSERT_NE(h, f);
        EXPECT_EQ(h->windowTitle(),
                  "Consulta de Ofertas a Cliente (Historial de Revisiones de la Oferta N. 120)");
        EXPECT_TRUE(h->VerSoloRevisionesOferta);
        EXPECT_FALSE(h->EditDesdeOferta->isEnabled());
        EXPECT_TRUE(h->PorNumeroOferta->isChecked());
        EXPECT_EQ(Columna(h, "NumeroOferta"), QStringList({"120", "121", "122"}));
        EXPECT_EQ(Columna(h, "OfertaConRevisiones"), QStringList({"", "", ""}));
    }
    // The main window keeps its marks.
    f->ClientDataSet1->Locate("NumeroOferta", 120);
    EXPECT_EQ(f->ClientDataSet1->FieldByName("OfertaConRevisiones")->AsString(), "*");

    // Without the right to the query, no window.
    Usuario(QStringLiteral("SINDERECHO"), QStringLiteral("Consulta de Ofertas a Cliente"));
    // The area is emptied first, and the pending events are run so that closed windows really go.
    // Otherwise the last check could find an old window and not one the refused request had
    // opened.
    area->closeAllSubWindows();
    Procesar();
    MDOfertas->VerHistorialRevisionesOferta(120, QStringLiteral("Tag1"));
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

// The offer's lines in the detail window; the access button opens the
// offer window on the row's offer.
TEST_F(ConsultaOfertasTest, DetalleYAccesoALaOferta)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    // Choosing an order also runs the query: nothing before this line has opened it, and the rows
    // are there on the next one.
    f->PorNumeroOferta->click();
    ASSERT_EQ(Columna(f, "NumeroOferta"), QStringList({"10", "12", "20"}));
    QString caption;
    QStringList filas;
    // The responder stands in for the user in the detail window: it reads the rows and presses the
    // exit button. It holds references to caption and filas, so it has to be cleared before these
    // go out of scope.
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        caption = V.Caption();
        V.QueryDetalle->RecorrerFilas([&] {
            filas << V.QueryDetalle->FieldByName("Linea")->AsString() + u'|'
                         + V.QueryDetalle->FieldByName("Importe")->AsString();
            return true;
        });
        V.pbSalir->click();
        return 0;
    });
    f->VerDetalledeOferta->trigger();
    TfGENEVDET::SetResponder(nullptr);
    EXPECT_EQ(caption, "Detalle de la Oferta: 10 de Fecha: 01/03/2026");
    EXPECT_EQ(filas, QStringList({"1|100", "2|50"}));

    // The row is moved off the first offer so that opening on 12 proves that the button follows
    // the current row.
    f->ClientDataSet1->Locate("NumeroOferta", 12);
    auto* acceso = f->findChild<QPushButton*>("pbAccederA_IntroduccionOfertas");
    ASSERT_TRUE(acceso);
    acceso->click();
    Procesar();
    QWidget* oferta = nullptr;
    // The query window is in the same area, so the offer window is picked out by its object name.
    for (QMdiSubWindow* v : area->subWindowList())
        if (v->widget() && v->widget()->objectName() == "fOCLIOFER")
            oferta = v->widget();
    ASSERT_TRUE(oferta) << Lista(Mostrados());
    auto* tabla = qobject_cast<fw::dataset::TDataSet*>(fw::ui::BuscarHijo(oferta, QStringLiteral("Table1")));
    ASSERT_TRUE(tabla);
    EXPECT_EQ(tabla->FieldByName("NumeroOferta")->AsInteger(), 12);
}

// ------------------------------------------------------------ offer lines

class ConsultaLineasOfertaTest : public ConsultasOfertasTest {
protected:
    void SetUp() override
    {
        ConsultasOfertasTest::SetUp();
        if (IsSkipped())
            return;
        // Each of the three denied lines gets a reason of its own (10/2 has 1, 10/3 has 2, 11/1
        // has 3), so the lines listed tell exactly which reasons were applied.
        Sql("INSERT INTO MOTDENOF (Codigo, Descripcion) VALUES (1, 'Caro'), (2, 'Plazo'), (3, 'Calidad')");
        OfertaEn(10, 7, F(2026, 3, 1), "Ofertada");
        OfertaEn(11, 8, F(2026, 4, 1), "Ofertada");
        LineaOferta(10, 1, 10, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("A"), 10);
        LineaOferta(10, 2, 20, 21, 0, QStringLiteral("Denegada"), QStringLiteral("B"));
        LineaOferta(10, 3, 30, 21, 0, QStringLiteral("Denegada"), QStringLiteral("C"));
        LineaOferta(11, 1, 40, 21, 0, QStringLiteral("Denegada"), QStringLiteral("A"));
        LineaOferta(11, 2, 50, 21, 0, QStringLiteral("Solicitada"), QStringLiteral("B"));
        LineaOferta(11, 3, 60, 21, 0, QStringLiteral("Aceptada"), QStringLiteral("C"));
        // Only the price changes; the line's amount stays at 10, although 10 units at price 10
        // would make 100. The totals test relies on this to tell the offered amount from the
        // accepted one.
        Sql("UPDATE LOFERTA SET Precio = 10 WHERE NumeroOferta = 10 AND Linea = 1");
        Sql("UPDATE LOFERTA SET CodigoMotivoDenegacion = 1 WHERE NumeroOferta = 10 AND Linea = 2");
        Sql("UPDATE LOFERTA SET CodigoMotivoDenegacion = 2 WHERE NumeroOferta = 10 AND Linea = 3");
        Sql("UPDATE LOFERTA SET CodigoMotivoDenegacion = 3 WHERE NumeroOferta = 11 AND Linea = 1");
    }
    TfOCLIDOFE* AbrirConsulta() { return Abrir<TfOCLIDOFE>("TfOCLIDOFE", "fOCLIDOFE"); }
    // Gives each row as "offer/line". The two columns are read in separate walks over the same
    // rows, so they have the same length and order and one index serves both.
    static QStringList Lineas(TfOCLIDOFE* F)
    {
        QStringList r;
        const QStringList n = Columna(F, "NumeroOferta"), l = Columna(F, "Linea");
        for (int i = 0; i < n.size(); ++i)
            r << n.at(i) + u'/' + l.at(i);
        return r;
    }
    // Leaves just the given reasons selected, and none when the list is empty. The comparison
    // includes the " - " after the code, so that 1 would not match a reason 10.
    static void ElegirMotivos(TfOCLIDOFE* F, std::initializer_list<int> Codigos)
    {
        F->ListaMotivos->clearSelection();
        for (int i = 0; i < F->ListaMotivos->count(); ++i)
            for (int c : Codigos)
                if (F->ListaMotivos->item(i)->text().startsWith(QString::number(c) + QStringLiteral(" - ")))
                    F->ListaMotivos->item(i)->setSelected(true);
    }
};

TEST_F(ConsultaLineasOfertaTest, EstadosYMotivosDeDenegacion)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Detalle de Ofertas a Cliente");
    ASSERT_EQ(f->ListaMotivos->count(), 3);
    EXPECT_EQ(f->ListaMotivos->item(0)->text(), "1 - Caro");
    EXPECT_EQ(f->ListaMotivos->selectedItems().size(), 3);
    EXPECT_FALSE(f->ListaMotivos->isEnabled());
    Tecla(f, Qt::Key_F9);
    // Of the six lines only the offered 10/1 and the requested 11/2 match the boxes ticked at the
    // start; the accepted 11/3 stays out throughout this test.
    EXPECT_EQ(Lineas(f), QStringList({"10/1", "11/2"}));
    f->Denegadas->click();
    EXPECT_TRUE(f->ListaMotivos->isEnabled());
    EXPECT_EQ(Lineas(f), QStringList({"10/1", "10/2", "10/3", "11/1", "11/2"}));

    const struct {
        const char* Caso;
        bool ConOfertadas;
        std::initializer_list<int> Motivos;
        QStringList Esperadas;
    } casos[] = {
        {"reasons 1 and 3 with the offered lines: their reason 0 stays", true, {1, 3}, {"10/1", "10/2", "11/1"}},
        {"denied alone, reason 2", false, {2}, {"10/3"}},
        {"denied alone, no reason chosen: any reason", false, {}, {"10/2", "10/3", "11/1"}},
    };
    // Denegadas stays ticked from the click above in all the cases, and they differ only in
    // Ofertadas and in the reasons. In the first, 10/3 is left out because its reason is 2.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        f->Solicitadas->setChecked(false);
        f->Ofertadas->setChecked(c.ConOfertadas);
        ElegirMotivos(f, c.Motivos);
        f->pbAplicar->click();
        EXPECT_EQ(Lineas(f), c.Esperadas);
    }
    Limpiar();
    for (QCheckBox* s : {f->Solicitadas, f->Ofertadas, f->Aceptadas, f->Denegadas, f->Sustituidas})
        s->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList({"A:¡Debe seleccionar al menos un Estado!"}));
}

// An offer line taken into two order lines of 4 and 6 units at price 10:
// accepted 10 for 100; the lines counted with the totals bar up or down;
// the first title click descending.
TEST_F(ConsultaLineasOfertaTest, CantidadAceptadaTotalesYOrden)
{
    Sql("UPDATE LOFERTA SET Descripcion = 'Tornillo' WHERE NumeroOferta = 10 AND Linea = 1");
    // The two lines belong to different orders, 1 and 2, and are tied to the offer only by its
    // number and line. No price is given, so the 100 expected comes from the offer line's price.
    Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta) VALUES "
        "(1, 1, 'A', 4, 10, 1), (2, 1, 'A', 6, 10, 1)");
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->pbAplicar->click();
    ASSERT_EQ(Lineas(f), QStringList({"10/1", "11/2"}));
    EXPECT_EQ(Columna(f, "CantidadAceptada"), QStringList({"10", ""}));
    EXPECT_EQ(Columna(f, "ImporteAceptado"), QStringList({"100", ""}));
    EXPECT_EQ(f->EditTotalLineas->text(), "2");
    EXPECT_EQ(f->EditTotalImporteAceptado->text(), " ") << "the totals bar is up";
    // The current line's description and customer under the grid.
    EXPECT_EQ(f->EditDescripcion->text(), "Tornillo");
    EXPECT_EQ(f->EditNombre->text(), "Cliente 7");
    f->ClientDataSet1->Next();
    EXPECT_EQ(f->EditCodigoCliente->text(), "8");
    EXPECT_EQ(f->EditNombre->text(), "Cliente 8");
    f->pbTotales->click();
    EXPECT_EQ(f->EditTotalLineas->text(), "2");
    EXPECT_EQ(f->EditTotalImporteAceptado->text(), "100 ");
    // The offered total adds the stored amounts, 10 + 50. The same amounts give the title sort
    // below: 50 before 10, then the reverse.
    EXPECT_EQ(f->EditTotalImporteOfertado->text(), "60 ");
    f->DBGrid1TitleClick("Importe");
    EXPECT_EQ(Lineas(f), QStringList({"11/2", "10/1"}));
    f->DBGrid1TitleClick("Importe");
    EXPECT_EQ(Lineas(f), QStringList({"10/1", "11/2"}));
}

// The state buttons pass the lines the grid shows, and only those (a
// filter by value hides one), and recompute their offers' states; "NO"
// changes nothing.
TEST_F(ConsultaLineasOfertaTest, PasarLasLineasMostradasAOtroEstado)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->Denegadas->click();
    ASSERT_EQ(Lineas(f), QStringList({"10/1", "10/2", "10/3", "11/1", "11/2"}));
    Limpiar();
    Responder({"NO"});
    f->pbConfirmar_PasarAAceptadas->click();
    EXPECT_EQ(Mostrados(), QStringList({"C:Todas las líneas de oferta de la consulta pasarán al estado de Aceptada a "
                                        "continuación. ¿Desea continuar?"}));
    // The one accepted line is 11/3, which the fixture inserted in that state.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTA WHERE Estado = 'Aceptada'"), "1");

    // Only offer 11's lines shown: the user filters by the value of the
    // offer number's cell of one of them.
    int columna = -1;
    // The column is looked up by its field, so the test does not depend on the order of the grid's
    // columns. Columns without a field give null and are passed over.
    for (int i = 0; i < f->DBGrid1->model()->columnCount(); ++i)
        if (const fw::dataset::TField* c = f->DBGrid1->CampoDeColumna(i); c && c->FieldName() == "NumeroOferta")
            columna = i;
    ASSERT_GE(columna, 0);
    f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(3, columna));
    ASSERT_EQ(f->ClientDataSet1->FieldByName("NumeroOferta")->AsInteger(), 11);
    Responder({"11"});
    f->FiltrarRegistrosporValorIgualA->trigger();
    ASSERT_EQ(Lineas(f), QStringList({"11/1", "11/2"}));
    Responder({"SI"});
    f->pbConfirmar_PasarAAceptadas->click();
    EXPECT_EQ(Consulta("SELECT NumeroOferta, Linea, Estado FROM LOFERTA ORDER BY NumeroOferta, Linea"),
              "10|1|Ofertada\n10|2|Denegada\n10|3|Denegada\n11|1|Aceptada\n11|2|Aceptada\n11|3|Aceptada");
    EXPECT_EQ(Estado(11), "Resuelta");
    EXPECT_EQ(Estado(10), "Ofertada");

    // With the filter removed and two boxes cleared, only Ofertadas is left, and the only line in
    // that state is 10/1.
    f->CancelarFiltros1->trigger();
    f->Solicitadas->setChecked(false);
    f->Denegadas->setChecked(false);
    f->pbAplicar->click();
    ASSERT_EQ(Lineas(f), QStringList({"10/1"}));
    Responder({"SI"});
    f->pbCancelar_PasarADenegadas->click();
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTA WHERE NumeroOferta = 10 AND Linea = 1"), "Denegada");
    EXPECT_TRUE(Lineas(f).isEmpty()) << "the query run again";
    // Offer 10 now has its three lines denied: an offer is resolved once no line is pending, even
    // if none was accepted.
    EXPECT_EQ(Estado(10), "Resuelta");
}

} // namespace consultasOfertasTest
