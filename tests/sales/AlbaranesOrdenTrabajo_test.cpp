// A work order valued in "Propuesta de valoración" and imported into the
// note shown from the lines' menu, in one transaction.
#include "tests/sales/AlbaranesOtrosDocumentosFixture.h"

#include "platform/format/Regional.h"
#include "sales/TfFactpvot.h"

#include <QAction>
#include <QCheckBox>

namespace albaranesOrdenTrabajoTest {

class AlbaranesOrdenTrabajoTest : public AlbaranesOtrosDocumentosTest {
protected:
    void SetUp() override
    {
        AlbaranesOtrosDocumentosTest::SetUp();
        if (IsSkipped())
            return;
        Paragene(QStringLiteral("MargenBeneficioMaterial = 20, MargenBeneficioManoObra = 50, MargenBeneficioExternos = 10"));
        Sql("INSERT INTO PARAFABR (IdRegistro, PrecioHoraMO, IncluirGastosEnCostes, TarifaPTrabajoEnAlbaran) VALUES "
            "(1, 30, 'SI', 'Por Defecto')");
        Sql("UPDATE ARTICULO SET PrecioStandard = 10 WHERE Codigo = 'B'");
        // Order 1 without a sale price: 3 of B reported, 10 hours at 25 an
        // hour with 8 of expenses, and external work for orders 1 and 10.
        Sql("INSERT INTO ORDENF (NumeroOrden, Descripcion, CodigoCliente, Cantidad, PrecioVenta, Situacion, "
            "CodigoArticulo) VALUES (1, 'Reparación', 7, 1, 0, 'Abierta', 'A')");
        Sql("INSERT INTO PARTMATF (NumeroParte, NumeroOrden, CodigoArticulo, Descripcion, Cantidad) VALUES "
            "(1, 1, 'B', 'Tornillo', 2), (2, 1, 'B', 'Tornillo', 1)");
        Sql("INSERT INTO PARTEF (NumeroParte, NumeroOrden, Tiempo, Importe, ImporteGastos) VALUES (1, 1, 10, 250, 8)");
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, Descripcion, Cantidad, Importe, Destino) VALUES "
            "(1, 1, 'Pintura', 2, 40, 'UE:1'), (1, 2, 'Otra', 1, 99, 'UE:10')");
        Nota(1);
    }
    void TearDown() override
    {
        TfFactpvot::SetResponder({});
        AlbaranesOtrosDocumentosTest::TearDown();
    }
    static QString Filas(const TfFactpvot& P)
    {
        QStringList r;
        for (const TfFactpvot::TFila& f : P.Temporal)
            r << QStringLiteral("%1 %2 %3 %4 %5").arg(f.Descripcion).arg(f.Cantidad).arg(f.PrecioCoste).arg(f.PrecioVenta).arg(f.Importe);
        return r.join(u'\n');
    }
};

TEST_F(AlbaranesOrdenTrabajoTest, TheProposalValuesAnOrderWithoutPriceRowByRow)
{
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    QString filas;
    TBusquedaAlbaranes::Respuestas = {{"1"}};
    TfFactpvot::SetResponder([&](TfFactpvot& P) {
        // Cost 10 × 3 at 20 %: 12 and 36; labour at the default rate and
        // 50 %; the expenses; only the work of order 1, not of order 10.
        filas = Filas(P);
        // A sale price of 15 over a cost of 10 is a margin of 50; a discount
        // alone leaves the amount.
        P.TemporalPrecioVentaChange(2, 15);
        EXPECT_EQ(P.Temporal.at(2).PorcentajeMargen, 50);
        EXPECT_EQ(P.Temporal.at(2).Importe, 45);
        P.TemporalDtoChange(2, 1, 10);
        EXPECT_EQ(P.Temporal.at(2).Importe, 45);
        P.TemporalPorcentajeMargenChange(2, 20);
        EXPECT_EQ(P.Temporal.at(2).Importe, 32.4);
        EXPECT_EQ(P.panSubtotal->text(), fw::NumeroGeneralRegional(P.Subtotal()));
        // Any option clicked works the proposal out again.
        P.IncluirTrabajosExternos->click();
        EXPECT_EQ(P.Temporal.size(), 5);
        EXPECT_EQ(P.Temporal.at(2).Importe, 36);
        P.pbCancelar->click();
        return P.ModalResult;
    });
    form->ImportarunaOrdendeTrabajo1->trigger();
    EXPECT_EQ(filas, "Reparación 1 0 0 0\n"
                     "-Lista de Materiales de la Orden Nº 1:  0 0 0 0\n"
                     "Tornillo 3 10 12 36\n"
                     "-Mano de Obra de la Orden Nº 1 10 30 45 450\n"
                     "-Gastos de la Orden Nº 1 1 8 12 12\n"
                     "-Lista de Trabajos de la Orden Nº 1:  0 0 0 0\n"
                     "Pintura 2 20 22 44");
    // Rejected: neither the note nor the order changes.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
}

TEST_F(AlbaranesOrdenTrabajoTest, AnAcceptedProposalBecomesLinesAndClosesTheOrder)
{
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    TBusquedaAlbaranes::Respuestas = {{"1"}};
    TfFactpvot::SetResponder([](TfFactpvot& P) {
        P.IncluirManoObra->click();
        P.IncluirTrabajosExternos->click();
        P.pbAceptar->click();
        return P.ModalResult;
    });
    Responder({"SI", "20/06/2026"});
    form->ImportarunaOrdendeTrabajo1->trigger();
    EXPECT_EQ(Consulta("SELECT Linea, Descripcion, Cantidad, Precio, Importe FROM LALBARAN ORDER BY Linea"),
              "1|Reparación|1|0|0\n2|-Lista de Materiales de la Orden Nº 1: |0|0|0\n3|Tornillo|3|12|36");
    // Linked to the order: its own row by its reference, the valued line
    // because the order was imported unvalued.
    EXPECT_EQ(Consulta("SELECT Situacion, FechaFinal, NumeroAlbaran FROM ORDENF"), "Cerrada|20/06/2026|1/1 1/3");

    // A closed order is asked about first; "NO" leaves everything.
    TBusquedaAlbaranes::Respuestas = {{"1"}};
    Responder({"NO"});
    form->ImportarunaOrdendeTrabajo1->trigger();
    EXPECT_TRUE(Contiene(Mostrados(), "La orden está cerrada. ¿Está seguro de que desea continuar?"));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "3");
}

TEST_F(AlbaranesOrdenTrabajoTest, ARefusedLineLeavesTheNoteAndTheOrderAsTheyWere)
{
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    MovimientosQueFallan(1);
    TBusquedaAlbaranes::Respuestas = {{"1"}};
    TfFactpvot::SetResponder([](TfFactpvot& P) {
        P.pbAceptar->click();
        return P.ModalResult;
    });
    Responder({"SI", "20/06/2026"});
    form->ImportarunaOrdendeTrabajo1->trigger();
    EXPECT_TRUE(Contiene(Mostrados(), "¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Mostrados().join('|').toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
    EXPECT_EQ(Consulta("SELECT Situacion FROM ORDENF"), "Abierta");
}

// The customer's agreement prices a material when the sale prices are
// asked for, and when the article has no cost; its discount goes into the
// amount.
TEST_F(AlbaranesOrdenTrabajoTest, MaterialsTakeTheCustomersAgreementPrices)
{
    if (!modulo->ExisteTabla(QStringLiteral("CLIEARTR")))
        ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("CLIEARTR"), QStringLiteral("Database"), QString(), 0));
    Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo) VALUES (7, 'B')");
    Sql("INSERT INTO CLIEARTR (CodigoCliente, CodigoArticulo, Linea, DesdeFecha, HastaFecha, DesdeCantidad, "
        "HastaCantidad, PrecioVenta, DtoLinea1) VALUES (7, 'B', 1, ?, ?, 0, 999999999, 14, 5)",
        {F(1900, 1, 1), F(9940, 12, 31)});
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    QStringList materiales;
    const auto material = [&](TfFactpvot& P, bool PreciosVenta) {
        if (PreciosVenta)
            P.UtilizarPrecioVenta->click();
        const TfFactpvot::TFila& f = P.Temporal.at(2);
        materiales << QStringLiteral("%1 %2 %3 %4").arg(f.PrecioCoste).arg(f.PrecioVenta).arg(f.Dto1).arg(f.Importe);
        P.pbCancelar->click();
        return P.ModalResult;
    };
    TBusquedaAlbaranes::Respuestas = {{"1"}, {"1"}};
    TfFactpvot::SetResponder([&](TfFactpvot& P) { return material(P, true); });
    form->ImportarunaOrdendeTrabajo1->trigger();
    Sql("UPDATE ARTICULO SET PrecioStandard = 0 WHERE Codigo = 'B'");
    TfFactpvot::SetResponder([&](TfFactpvot& P) { return material(P, false); });
    form->ImportarunaOrdendeTrabajo1->trigger();
    EXPECT_EQ(materiales, QStringList({"10 14 5 39.9", "0 14 5 39.9"}));
}

} // namespace albaranesOrdenTrabajoTest
