// Pending customer-order lines chosen in "Seleccionar los Pedidos a
// Incorporar" and imported into a delivery note from the note window's
// button, each pass one transaction.
#include "tests/sales/AlbaranesOtrosDocumentosFixture.h"

#include "sales/TfFACTIPED.h"

#include <QLineEdit>
#include <QTableWidget>

namespace albaranesPedidosTest {

using TFila = TfFACTIPED::TFila;

class AlbaranesPedidosTest : public AlbaranesOtrosDocumentosTest {
protected:
    void TearDown() override
    {
        TfFACTIPED::SetResponder({});
        TfFACTIPED::ModalidadImportacionPedidos = QStringLiteral("Cliente");
        AlbaranesOtrosDocumentosTest::TearDown();
    }
    void Pedido(int Numero, int Cliente = 7, const QString& SuPedido = QString(), double Peso = 0, double Portes = 0)
    {
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, SuPedido, CodigoMoneda, Cambio, "
                           "Estado, PesoNeto, PesoBruto, ImportePortes, NumeroBultos, TipoPortes) VALUES (?, ?, ?, ?, 1, "
                           "1, 'Pendiente', ?, ?, ?, 1, 'Pagados')"),
            {Numero, F(2026, 2, 20), Cliente, SuPedido, Peso, Peso, Portes});
    }
    void LineaPedido(int Numero, int Linea, double Cantidad, const QDateTime& Entrega, int Cliente = 7,
                     const QString& Estado = QStringLiteral("Pendiente"), const QString& Articulo = QStringLiteral("A"))
    {
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, "
                           "Importe, PorcentajeIVA, Estado, FechaEntrega, CodigoCliente) VALUES (?, ?, ?, 'Pieza', ?, 10, "
                           "?, 21, ?, ?, ?)"),
            {Numero, Linea, Articulo, Cantidad, Cantidad * 10, Estado, Entrega, Cliente});
    }
    // Three orders of customer 7 pending 5 (1 March), 4 (2 March), 3 (5 March) of A.
    void TresPedidos()
    {
        Pedido(12, 7, QStringLiteral("P-12"), 10, 5);
        Pedido(13, 7, QStringLiteral("P-13"), 20, 6);
        Pedido(14, 7, QStringLiteral("P-14"), 30, 7);
        LineaPedido(12, 1, 5, F(2026, 3, 1));
        LineaPedido(13, 1, 4, F(2026, 3, 2));
        LineaPedido(14, 1, 3, F(2026, 3, 5));
    }
    // The dialog played by Jugar, then "&Conforme" (or "&Cancelar").
    void Dialogo(std::function<void(TfFACTIPED&)> Jugar, bool Conforme = true)
    {
        TfFACTIPED::SetResponder([Jugar, Conforme](TfFACTIPED& D) {
            Jugar(D);
            (Conforme ? D.pbConforme : D.pbCancelar)->click();
            return D.ModalResult;
        });
    }
    static QString Filas(const QList<TFila>& Filas)
    {
        QStringList r;
        for (const TFila& f : Filas)
            r << QStringLiteral("%1/%2 %3 %4").arg(f.NumeroRegistro).arg(f.Linea).arg(f.Cantidad).arg(f.Estado);
        return r.join(u',');
    }
    QString LineasNota()
    {
        return Consulta("SELECT NumeroAlbaran, Linea, CodigoArticulo, NumeroLote, Cantidad, Importe, NumeroRegistro, "
                        "LineaRegistro FROM LALBARAN ORDER BY NumeroAlbaran, Linea");
    }
    QString EstadosPedido()
    {
        return Consulta("SELECT L.NumeroRegistro, L.Linea, L.Estado, P.Estado FROM LPEDIDO L JOIN PEDIDO P ON "
                        "P.NumeroRegistro = L.NumeroRegistro ORDER BY L.NumeroRegistro, L.Linea");
    }
};

TEST_F(AlbaranesPedidosTest, AnArticlesQuantityIsSpreadEarliestDeliveryFirst)
{
    TresPedidos();
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    // The import into the note shown, switched to article and quantity;
    // what the spread gives is looked at and the pass cancelled.
    QList<TFila> filas;
    const auto spread = [&](const QStringList& Respuestas) {
        filas.clear();
        form->ModalidadPorDefectoImportacionPedidos = QStringLiteral("Cliente");
        TBusquedaAlbaranes::Respuestas = {{"A"}};
        Responder(QStringList{"NO"} + Respuestas);
        Dialogo(
            [&](TfFACTIPED& D) {
                D.pbConmutar->click();
                filas = D.LTemporal;
            },
            false);
        form->pbImportar2_Pedido->click();
        return Filas(filas);
    };
    const struct {
        QStringList Respuestas; // quantity, packages, the question on the excess
        const char* Filas;
    } casos[] = {
        {{"15", "2", "SI"}, "12/1 5 Terminado,13/1 4 Terminado,14/1 6 Terminado"},
        {{"7", "0"}, "12/1 5 Terminado,13/1 2 Pendiente"},
        {{"15", "0", "NO"}, ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(spread(caso.Respuestas), QString::fromUtf8(caso.Filas)) << caso.Respuestas.join(' ').toStdString();
    // The packages go to the first row only.
    spread({"15", "2", "SI"});
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas.at(0).NumeroBultos, 2);
    EXPECT_EQ(filas.at(1).NumeroBultos, 0);
    // The article search offers the customer's pending articles, the
    // customer a number in the condition.
    EXPECT_EQ(TBusquedaAlbaranes::Filtros.last(),
              "Codigo IN (SELECT DISTINCT(CodigoArticulo) FROM LPEDIDO WHERE CodigoCliente = 7 AND Estado = "
              "'Pendiente')");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");

    // Serving only what is planned: order 13 alone has a planned line.
    Sql("UPDATE PARAFACT SET ServirPrevistoPorCantidad = 'SI'");
    LineaPedido(13, 2, 1, F(2026, 3, 9), 7, QStringLiteral("Previsto"), QStringLiteral("B"));
    // The excess over all that is pending still goes to the last row.
    EXPECT_EQ(spread({"15", "0", "SI"}), "13/1 7 Terminado");
    // None planned for the article: nothing pending.
    Sql("DELETE FROM LPEDIDO WHERE Estado = 'Previsto'");
    EXPECT_EQ(spread({"5", "0"}), "");
    EXPECT_TRUE(Contiene(Mostrados(), "¡ No hay pedidos pendientes !"));
}

// The note's customer is handed to the dialog: his pending orders and
// their lines are listed as it opens, before the user does anything, and
// another customer's order is not among them.
TEST_F(AlbaranesPedidosTest, TheNotesCustomerOrdersAreListedAsTheDialogOpens)
{
    TresPedidos();
    Pedido(15, 8, QStringLiteral("P-15"), 40, 8);
    LineaPedido(15, 1, 6, F(2026, 3, 3), 8);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    QStringList pedidos;
    QString filas;
    int filasRejilla = -1;
    Dialogo(
        [&](TfFACTIPED& D) {
            for (const auto& p : D.Pedidos)
                pedidos << QString::number(p.NumeroRegistro);
            filas = Filas(D.LTemporal);
            filasRejilla = D.DBGrid1->rowCount();
        },
        false);
    Responder({"SI"});
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(pedidos.join(u','), "12,13,14");
    EXPECT_EQ(filas, "12/1 5 Pendiente,13/1 4 Pendiente,14/1 3 Pendiente");
    EXPECT_EQ(filasRejilla, 3);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
}

TEST_F(AlbaranesPedidosTest, TheDialogChecksWhatTheUserDoes)
{
    TresPedidos();
    Sql("UPDATE PEDIDO SET Estado = 'Terminado' WHERE NumeroRegistro = 14");
    Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    QString lotes;
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString&, const QString&) { return lotes; };
    TfFACTIPED::SetResponder([&](TfFACTIPED& D) {
        D.show();
        D.EditCodigoClienteExit();
        // A whole order ticked: its lines to serve whole, "Terminado".
        D.DBGrid1DblClick(12);
        EXPECT_EQ(Filas(D.Seleccionadas()), "12/1 5 Terminado");
        D.CambiarCantidad(12, 1, 3);
        EXPECT_EQ(Filas(D.Seleccionadas()), "12/1 3 Pendiente");
        EXPECT_FALSE(D.CambiarEstado(12, 1, QStringLiteral("Cerrado")));
        // Batches that do not add up are questioned; "NO" asks again.
        Responder({"NO", "SI"});
        lotes = QStringLiteral("L1|2|\r\n");
        D.DBGrid2EditButtonClick(12, 1);
        EXPECT_EQ(Mostrados().filter("¡La cantidad seleccionada en los lotes no coincide la del pedido!. ¿Desea "
                                     "continuar en cualquier caso?")
                      .size(),
                  2)
            << Mostrados().join('|').toStdString();
        EXPECT_EQ(D.LTemporal.first().DatosLotes, "L1;2;\r\n");
        // An order already served.
        Responder({});
        TBusquedaAlbaranes::Respuestas = {{"14"}};
        D.pbSeleccionar2_UnPedidoClick();
        EXPECT_TRUE(Contiene(Mostrados(), "Este pedido ya está servido"));
        // Closing while a line is edited.
        D.SeleccionarPedido(12);
        D.DBGrid2->setCurrentCell(0, 4);
        D.DBGrid2->editItem(D.DBGrid2->item(0, 4));
        D.pbConforme->click();
        EXPECT_TRUE(Contiene(Mostrados(), "¡Debe finalizar la edición de la linea!"));
        EXPECT_EQ(D.ModalResult, int(TDialogoComun::mrNone));
        D.pbCancelar->click();
        EXPECT_TRUE(D.LTemporal.isEmpty());
        return D.ModalResult;
    });
    Responder({"NO"});
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
}

TEST_F(AlbaranesPedidosTest, TwoOrdersMakeOneNewNoteAndTheirLinesCloseTheirOrders)
{
    Pedido(12, 7, QStringLiteral("P-12"), 10, 5);
    Pedido(13, 7, QStringLiteral("P-13"), 20, 6);
    Sql("UPDATE PEDIDO SET ImporteAnticipo = 30 WHERE NumeroRegistro = 12");
    LineaPedido(12, 1, 5, F(2026, 3, 1));
    LineaPedido(12, 2, 4, F(2026, 3, 1));
    LineaPedido(13, 1, 2, F(2026, 3, 2));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    // Cancelling writes nothing.
    Responder({"SI"});
    Dialogo([](TfFACTIPED& D) { D.EditCodigoClienteExit(); }, false);
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(Notas(), "1|7");
    EXPECT_FALSE(TMDFacturacion::Conexion()->InTransaction());

    // Both orders, line 12/2 served in part and left pending.
    Responder({"SI"});
    Dialogo([](TfFACTIPED& D) {
        D.EditCodigoClienteExit();
        D.DBGrid1DblClick(12);
        D.DBGrid1DblClick(13);
        D.CambiarCantidad(12, 2, 1);
    });
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(Notas(), "1|7\n2|7") << Mostrados().join('|').toStdString();
    EXPECT_EQ(Consulta("SELECT SuPedido, PesoBruto, ImportePortes, ImporteAnticipo FROM ALBARAN WHERE NumeroAlbaran = 2"),
              "|30|11|30");
    EXPECT_EQ(LineasNota(), "2|1|A||5|50|12|1\n2|2|A||1|10|12|2\n2|3|A||2|20|13|1");
    EXPECT_EQ(EstadosPedido(), "12|1|Terminado|Pendiente\n12|2|Pendiente|Pendiente\n13|1|Terminado|Terminado");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO M JOIN LALBARAN L ON M.Numero = L.NumeroMovimiento AND "
                       "M.LineaDocumento = L.Linea WHERE L.NumeroAlbaran = 2"),
              "3");
    // The rest of 12/2 in a later note: no advance again, the note's own
    // order reference.
    Responder({"SI"});
    Dialogo([](TfFACTIPED& D) {
        D.EditCodigoClienteExit();
        D.DBGrid1DblClick(12);
    });
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(Consulta("SELECT SuPedido, ImporteAnticipo FROM ALBARAN WHERE NumeroAlbaran = 3"), "P-12|0");
    EXPECT_EQ(Consulta("SELECT Cantidad FROM LALBARAN WHERE NumeroAlbaran = 3"), "3");
}

TEST_F(AlbaranesPedidosTest, BatchesSplitALineAndAFailingLineLeavesNoNote)
{
    Pedido(12);
    LineaPedido(12, 1, 10, F(2026, 3, 1));
    Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    // A movement refused: the whole pass goes back, the header included.
    MovimientosQueFallan(2);
    Responder({"SI"});
    Dialogo([](TfFACTIPED& D) {
        D.EditCodigoClienteExit();
        D.DBGrid1DblClick(12);
        D.LTemporal.first().DatosLotes = QStringLiteral("L1;6;;\r\nL2;7;;\r\n");
    });
    form->pbImportar2_Pedido->click();
    EXPECT_TRUE(Contiene(Mostrados(), "¡ La transacción no ha sido completada ! Inténtelo de nuevo."))
        << Mostrados().join('|').toStdString();
    EXPECT_EQ(Notas(), "1|7");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
    EXPECT_EQ(EstadosPedido(), "12|1|Pendiente|Pendiente");
    // Ten over batches of 6 and 7: 6 of the first, 4 of the second.
    MovimientosQueFallan(99);
    Responder({"SI"});
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(LineasNota(), "2|1|A|L1|6|60|12|1\n2|2|A|L2|4|40|12|1");
}

TEST_F(AlbaranesPedidosTest, AnExistingNoteTakesOrdersOfItsCustomerOnly)
{
    Pedido(12, 7);
    LineaPedido(12, 1, 5, F(2026, 3, 1));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1, 8);
    form->Table1->Refresh();
    ASSERT_TRUE(form->Table1->FindKey({1}));
    Responder({"NO"});
    Dialogo([](TfFACTIPED& D) {
        D.EditCodigoCliente->setText(QStringLiteral("7"));
        D.EditCodigoClienteExit();
        D.DBGrid1DblClick(12);
    });
    form->pbImportar2_Pedido->click();
    EXPECT_TRUE(Contiene(Mostrados(), "¡El Código de Cliente debe ser igual al del albarán existente!"));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
    // An order gone while it was chosen: the new note is not made, nor
    // filled from another order.
    Responder({"SI"});
    Dialogo([this](TfFACTIPED& D) {
        D.EditCodigoCliente->setText(QStringLiteral("7"));
        D.EditCodigoClienteExit();
        D.DBGrid1DblClick(12);
        Sql("DELETE FROM PEDIDO WHERE NumeroRegistro = 12");
    });
    form->pbImportar2_Pedido->click();
    EXPECT_TRUE(Contiene(Mostrados(), "¡No existe el pedido 12!")) << Mostrados().join('|').toStdString();
    EXPECT_TRUE(Contiene(Mostrados(), "¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    EXPECT_EQ(Notas(), "1|8");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
    // A filtered note table is refused before anything.
    form->Table1->SetFiltroUsuario(QStringLiteral("CodigoCliente = 8"));
    Responder({});
    form->pbImportar2_Pedido->click();
    EXPECT_TRUE(Contiene(Mostrados(), "¡Debe eliminar los filtros antes de realizar este proceso!"));
    form->Table1->SetFiltroUsuario(QString());
}

// In the article-and-quantity mode the passes repeat, article after
// article, into the one note the first pass made, until one is cancelled.
TEST_F(AlbaranesPedidosTest, ArticleAfterArticleGoesIntoOneNote)
{
    TresPedidos();
    LineaPedido(13, 2, 2, F(2026, 3, 2), 7, QStringLiteral("Pendiente"), QStringLiteral("B"));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    int pasadas = 0;
    TBusquedaAlbaranes::Respuestas = {{"A"}, {"B"}};
    TfFACTIPED::SetResponder([&](TfFACTIPED& D) {
        if (++pasadas == 1)
            D.pbConmutar->click();
        (pasadas < 3 ? D.pbConforme : D.pbCancelar)->click();
        return D.ModalResult;
    });
    Responder({"SI", "6", "0", "2", "0"});
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(pasadas, 3);
    EXPECT_EQ(Notas(), "1|7\n2|7") << Mostrados().join('|').toStdString();
    EXPECT_EQ(LineasNota(), "2|1|A||5|50|12|1\n2|2|A||1|10|13|1\n2|3|B||2|20|13|2");
    EXPECT_EQ(EstadosPedido(), "12|1|Terminado|Terminado\n13|1|Pendiente|Pendiente\n13|2|Terminado|Pendiente\n"
                               "14|1|Pendiente|Pendiente");
}

// Into the note shown, an order for another delivery address is asked
// about ("NO" leaves the note); a customer-mode import then tells the
// customer's risk over its limit and its unpaid bills.
TEST_F(AlbaranesPedidosTest, TheAddressIsAskedAboutAndTheRiskTold)
{
    Pedido(12);
    LineaPedido(12, 1, 5, F(2026, 3, 1));
    Sql("UPDATE PEDIDO SET CodigoDireccionEnvio = 3");
    if (!modulo->ExisteTabla(QStringLiteral("COBRO")))
        ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("COBRO"), QStringLiteral("Database"), QString(), 0));
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    ASSERT_TRUE(form->Table1->FindKey({1}));
    const auto importar = [&](const QStringList& Respuestas) {
        Limpiar();
        Responder(Respuestas);
        Dialogo([](TfFACTIPED& D) {
            D.EditCodigoClienteExit();
            D.DBGrid1DblClick(12);
        });
        form->pbImportar2_Pedido->click();
    };
    importar({"NO", "NO"});
    EXPECT_TRUE(Contiene(Mostrados(), "El Código de Dirección de Envío del pedido no es igual al del albarán "
                                      "existente. ¿Desea continuar en cualquier caso?"))
        << Mostrados().join('|').toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");

    Sql("UPDATE PARAFACT SET ControlRiesgosCliente = 'SI', RiesgosDesdeFecha = ?", {F(2020, 1, 1)});
    Sql("UPDATE CLIENTE SET CuentaContable = '4300007', LimiteRiesgo = 1 WHERE Codigo = 7");
    Sql("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, CodigoCuenta, Importe, Cambio, Situacion, "
        "FechaFactura, FechaVencimiento) VALUES (2026, 1, 1, '4300007', 10, 1, 'Impagado', ?, ?)",
        {F(2026, 6, 1), F(2026, 6, 20)});
    importar({"NO", "SI"});
    EXPECT_EQ(LineasNota(), "1|1|A||5|50|12|1");
    EXPECT_TRUE(Contiene(Mostrados(), "¡El riesgo supera el límite establecido para el cliente!"))
        << Mostrados().join('|').toStdString();
    EXPECT_TRUE(Contiene(Mostrados(), "¡El cliente tiene efectos impagados!"));
}

// With series numbering a new note takes the next number of the series
// typed and its payment method; a series that does not exist makes none.
TEST_F(AlbaranesPedidosTest, WithSeriesANewNoteIsNumberedInTheSeriesTyped)
{
    Pedido(12);
    LineaPedido(12, 1, 5, F(2026, 3, 1));
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago) VALUES (3, 6, 4)");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    Dialogo([](TfFACTIPED& D) {
        D.EditCodigoClienteExit();
        D.DBGrid1DblClick(12);
    });
    Responder({"SI", "9"});
    form->pbImportar2_Pedido->click();
    EXPECT_TRUE(Contiene(Mostrados(), "¡ No existe la Serie !")) << Mostrados().join('|').toStdString();
    EXPECT_EQ(Notas(), "1|7");
    Responder({"SI", "3"});
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, CodigoFPago FROM ALBARAN WHERE NumeroAlbaran <> 1"), "300001|4");
    EXPECT_EQ(LineasNota(), "300001|1|A||5|50|12|1");
}

// Chosen by work order: only the order lines the work order lists, each
// carrying the work order's reference into its note line, and the note's
// lines kept by the work order.
TEST_F(AlbaranesPedidosTest, AWorkOrdersLinesAreChosenAndLinkedToIt)
{
    Pedido(12);
    Pedido(13);
    LineaPedido(12, 1, 5, F(2026, 3, 1));
    LineaPedido(12, 2, 4, F(2026, 3, 1));
    LineaPedido(13, 1, 2, F(2026, 3, 2));
    if (!modulo->ExisteTabla(QStringLiteral("ORDENF")))
        ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("ORDENF"), QStringLiteral("Database"), QString(), 0));
    Sql("INSERT INTO ORDENF (NumeroOrden, CodigoCliente, NumeroPedido, Situacion) VALUES (60, 7, '12/1, 13/1', "
        "'Abierta')");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Nota(1);
    form->Table1->Refresh();
    QString filas;
    TBusquedaAlbaranes::Respuestas = {{"60"}};
    Dialogo([&](TfFACTIPED& D) {
        D.pbSeleccionar_PedidosOTClick();
        QStringList r;
        for (const TFila& f : D.LTemporal)
            r << QStringLiteral("%1/%2 %3").arg(f.NumeroRegistro).arg(f.Linea).arg(f.Origen);
        filas = r.join(u',');
        D.DBGrid1DblClick(12);
        D.DBGrid1DblClick(13);
    });
    Responder({"SI"});
    form->pbImportar2_Pedido->click();
    EXPECT_EQ(TBusquedaAlbaranes::Tablas.value(0), "ORDENF");
    EXPECT_EQ(filas, "12/1 OT:60,13/1 OT:60");
    EXPECT_EQ(LineasNota(), "2|1|A||5|50|12|1\n2|2|A||2|20|13|1") << Mostrados().join('|').toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE DescripcionAmpliada LIKE 'OT:60%'"), "2");
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran FROM ORDENF").simplified(), "2/1 2/2");
}

} // namespace albaranesPedidosTest
