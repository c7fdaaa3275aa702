// The customer-order line query opened by the program's registration: the
// delivery-date ranges, what each line shipped and still has pending, the
// lines a purchase order was raised for, forecasts out of the totals, and
// the finishing of the marked lines keeping their notes.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "common/services/Aspecto.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBQuery.h"
#include "platform/dataset/MemDataSet.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDIDPED.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QHash>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tfPEDIDPEDTest {

// Runs the customer-order line query against one small order and checks both the rows it lists and
// the database after an action. Set-up stores order 1 with five lines that differ in state,
// delivery date, shipment and purchase, and each test opens the form, sets its filters, presses
// the apply button and reads the result back as text. The expected strings throughout derive from
// that shared data, so changing a quantity, date or state there shifts the results of several
// tests. The form needs the order data module to exist before it opens and is closed before that
// module is deleted.
class TfPEDIDPEDTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip raised in the base set-up only leaves that function, so it has to be tested here
        // or the rest would run without its preparation.
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        // A fatal failure inside a helper returns only from the helper; the wrapper makes this
        // set-up stop as well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado) "
            "VALUES (1, ?, 7, 1, 1, 'Pendiente')",
            {F(2026, 6, 1)});
        // 1 without delivery date and with notes; 2 partly shipped and
        // bought from a supplier; 3 a forecast of A; 4 a firm line of A
        // after it; 5 finished.
        Linea(1, "B", 5, "Pendiente", QVariant(), QStringLiteral("Urgente"));
        Linea(2, "B", 5, "Pendiente", F(2026, 7, 1));
        Linea(3, "A", 2, "Previsto", F(2026, 7, 2));
        Linea(4, "A", 4, "Pendiente", F(2026, 7, 3));
        Linea(5, "B", 1, "Terminado", F(2026, 7, 4));
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio) VALUES (50, ?, 7, 1, 1)",
            {F(2026, 6, 5)});
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, NumeroRegistro, LineaRegistro) "
            "VALUES (50, 1, 3, 1, 2)");
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Fecha, CodigoProveedor, CodigoArticulo, Cantidad, Estado, "
            "Destino) VALUES (9, 1, ?, 3, 'B', 5, 'Pendiente', 'PC:1/2')",
            {F(2026, 6, 2)});
    }
    void TearDown() override
    {
        // Goes in the reverse order of set-up: the screen first, then the data module, then
        // whatever the base fixture holds.
        CerrarArea({"TfPEDIDPED"});
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // Inserts a line of order 1 at a fixed price of 10, so the amount is ten times the quantity: 5
    // units give 50. An invalid QVariant as the delivery date leaves the line without one, a case
    // the range filter treats specially.
    void Linea(int Linea, const char* Articulo, double Cantidad, const char* Estado, const QVariant& Entrega,
               const QString& Notas = QString())
    {
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Importe, Estado, "
            "CodigoCliente, Fecha, FechaEntrega, NumeroOrden, Observaciones) VALUES (1, ?, ?, ?, 10, ?, ?, 7, ?, ?, 0, ?)",
            {Linea, QString::fromLatin1(Articulo), Cantidad, Cantidad * 10, QString::fromLatin1(Estado), F(2026, 6, 1),
             Entrega, Notas});
    }
    // The rows shown: line, extended state, shipped and pending.
    static QStringList Filas(TfPEDIDPED* F)
    {
        QStringList r;
        // A data set that was never opened gives an empty list, the same result as a query that
        // found nothing.
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            const auto* d = F->ClientDataSet1;
            // The two-argument call fills %1 and %2 together, leaving %3 and %4 for the
            // quantities. Doubles print in general format, so a whole quantity reads "5" with no
            // decimals.
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(d->FieldByName("Linea")->AsString(), d->FieldByName("EstadoExtendido")->AsString())
                     .arg(double(d->FieldByName("CantidadEnviada")->AsFloat()))
                     .arg(double(d->FieldByName("CantidadPendiente")->AsFloat()));
            return true;
        });
        r.sort();
        return r;
    }
    TfPEDIDPED* AbrirConsulta()
    {
        auto* f = Abrir<TfPEDIDPED>("TfPEDIDPED", "fPEDIDPED");
        // A form that failed to open is returned as null, and each test asserts on it before going
        // on.
        if (f)
            f->PorFechaEntrega->setChecked(true);
        return f;
    }
};

TEST_F(TfPEDIDPEDTest, TheDeliveryRangesAndTheQuantitiesOfEachLine)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Detalle de Pedidos de Cliente");
    EXPECT_TRUE(f->EditDesdeFEntrega->text().isEmpty());
    EXPECT_EQ(f->EditHastaFEntrega->text(), "31/12/9940");
    EXPECT_EQ(f->EditDesdeFecha->text(), "01/01/1990");
    EXPECT_TRUE(f->Pendientes->isChecked());
    EXPECT_FALSE(f->Previstos->isChecked());
    f->pbAplicar->click();
    // Only "Hasta" filled: the line without a delivery date is listed too.
    // A pending line bought from a supplier shows so and still counts as
    // pending.
    EXPECT_EQ(Filas(f), (QStringList{"1 Pendiente 0 5", "2 Cursado a Proveedor 3 2", "4 Pendiente 0 4"}));
    // Drawn blue.
    ASSERT_TRUE(f->ClientDataSet1->Locate(QStringLiteral("Linea"), 2));
    // The colour is worked out from the data set's current record, so the row has to be located
    // first.
    EXPECT_EQ(f->DBGrid1->OnColorFila(*f->ClientDataSet1), GetBetterColor(Qt::blue));

    const struct {
        const char* Desde;
        const char* Hasta;
        QStringList Filas;
    } casos[] = {
        {"", "", {"1 Pendiente 0 5"}},
        {"02/07/2026", "", {"1 Pendiente 0 5", "4 Pendiente 0 4"}},
        {"01/07/2026", "01/07/2026", {"2 Cursado a Proveedor 3 2"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Desde);
        f->EditDesdeFEntrega->setText(QString::fromLatin1(c.Desde));
        f->EditHastaFEntrega->setText(QString::fromLatin1(c.Hasta));
        f->pbAplicar->click();
        EXPECT_EQ(Filas(f), c.Filas);
    }
    // No situation: nothing is run.
    f->Pendientes->setChecked(false);
    Limpiar();
    f->pbAplicar->click();
    EXPECT_TRUE(Mostrados().contains("A:¡Debe seleccionar al menos una Situación!")) << Lista(Mostrados());
}

TEST_F(TfPEDIDPEDTest, AFirmLineAfterAForecastOfItsArticleIsShownButNotTotalled)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->Previstos->setChecked(true);
    f->pbTotales->setChecked(true);
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), (QStringList{"1 Pendiente 0 5", "2 Cursado a Proveedor 3 2", "3 Previsto 0 2",
                                     "4 Pendiente 0 4"}));
    // 5 + 5 + 2; line 4 follows the forecast line 3 of A.
    EXPECT_EQ(f->EditTotalCantidad->text(), "12 ");
    EXPECT_EQ(f->EditTotalCantidadEnviada->text(), "3 ");
    // Without forecasts every firm line counts.
    f->Previstos->click();
    EXPECT_EQ(f->EditTotalCantidad->text(), "14 ");
}

TEST_F(TfPEDIDPEDTest, FinishingMarkedLinesKeepsTheirNotes)
{
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->pbAplicar->click();
    EXPECT_FALSE(f->pbCancelar_DarPorTerminadas->isEnabled());
    // The finishing button stays disabled until multiple selection is switched on.
    f->SeleccionMultiple1->trigger();
    EXPECT_TRUE(f->pbCancelar_DarPorTerminadas->isEnabled());
    // Lines 1 (nothing shipped) and 2 (shipped) marked.
    QItemSelectionModel* s = f->DBGrid1->selectionModel();
    // Rows are found by their line number, not their position. Selecting without clearing lets the
    // second mark add to the first.
    for (int fila = 0; fila < f->DBGrid1->model()->rowCount(); ++fila) {
        const int linea = f->DBGrid1->ValorEnFila(fila, QStringLiteral("Linea")).toInt();
        if (linea == 1 || linea == 2)
            s->select(f->DBGrid1->model()->index(fila, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    Limpiar();
    // The answer has to be in place before the click, because the confirmation is asked while the
    // click is being handled.
    Responder({"SI"});
    f->pbCancelar_DarPorTerminadas->click();
    // (The query shows a line break of the notes as a blank.)
    EXPECT_EQ(Consulta("SELECT Linea, Estado, Observaciones FROM LPEDIDO WHERE Linea IN (1, 2, 4) ORDER BY Linea"),
              "1|Anulado|Urgente Anulación automática de pedido\n2|Terminado|Anulación automática de pedido\n"
              "4|Pendiente|");
    // The query ran again: only line 4 is still pending.
    EXPECT_EQ(Filas(f), QStringList{"4 Pendiente 0 4"});
}

// The shipped detail of a forecast row covers every note of its order; a
// firm row's, its own lines.
TEST_F(TfPEDIDPEDTest, AForecastRowsShippedDetailCoversItsWholeOrder)
{
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Cantidad, NumeroRegistro, LineaRegistro) VALUES (50, 2, 1, 1, 4)");
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->Previstos->setChecked(true);
    f->pbAplicar->click();
    const struct {
        int Linea;
        QStringList Notas;
    } casos[] = {{3, {"50/1|3", "50/2|1"}}, {2, {"50/1|3"}}, {1, {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Linea);
        ASSERT_TRUE(f->ClientDataSet1->Locate(QStringLiteral("Linea"), c.Linea));
        QString titulo;
        QStringList notas;
        // The responder reads the detail form's title and rows while the form is open. If the form
        // never appeared, the title would stay empty and the check below would fail.
        TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
            titulo = V.Caption();
            for (V.QueryDetalle->First(); !V.QueryDetalle->Eof(); V.QueryDetalle->Next())
                notas << V.QueryDetalle->FieldByName("NumeroAlbaran")->AsString() + "/"
                             + V.QueryDetalle->FieldByName("Linea")->AsString() + "|"
                             + V.QueryDetalle->FieldByName("Cantidad")->AsString();
            return 0;
        });
        f->VerDetalledeCantidadEnviada1->trigger();
        // The responder holds references to variables of this loop pass, so it is removed before
        // they go out of scope.
        TfGENEVDET::SetResponder({});
        notas.sort();
        EXPECT_EQ(titulo, QStringLiteral("Detalle de Albaranes del Registro/Línea: 1/%1").arg(c.Linea));
        EXPECT_EQ(notas, c.Notas);
    }
}

// Under version control the article of a row with a version reads
// "article - version".
TEST_F(TfPEDIDPEDTest, TheArticleShowsItsVersionUnderVersionControl)
{
    Sql("UPDATE LPEDIDO SET Version = 'V2' WHERE Linea = 4");
    const struct {
        const char* Versiones;
        const char* Linea4;
        const char* Linea1;
    } casos[] = {{"NO", "A", "B"}, {"SI", "A - V2", "B"}};
    auto* f = AbrirConsulta();
    ASSERT_TRUE(f);
    f->pbAplicar->click();
    // Stays at -1 if no column shows the article field, which the assertion after the loop catches
    // before the index is used.
    int columna = -1;
    for (int i = 0; i < f->DBGrid1->model()->columnCount(); ++i)
        if (f->DBGrid1->CampoDeColumna(i)->FieldName() == QLatin1String("CodigoArticulo"))
            columna = i;
    ASSERT_GE(columna, 0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Versiones);
        // Only the third setting varies. The query is not run again, so the article text has to
        // follow the setting when the cell is read.
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QLatin1String(c.Versiones), QStringLiteral("NO"));
        QHash<int, QString> articulos;
        // The line number comes from the row's field value, while the article is the text the grid
        // displays, where the version is appended. A line missing from the grid would yield an
        // empty string and fail the comparison.
        for (int fila = 0; fila < f->DBGrid1->model()->rowCount(); ++fila)
            articulos.insert(f->DBGrid1->ValorEnFila(fila, QStringLiteral("Linea")).toInt(),
                             f->DBGrid1->model()->index(fila, columna).data().toString());
        EXPECT_EQ(articulos.value(4), c.Linea4);
        EXPECT_EQ(articulos.value(1), c.Linea1);
    }
}

} // namespace tfPEDIDPEDTest
