// Quantities and amounts of one document line: to plan, to receive, when
// received, and what of an offer was ordered.
#include "tests/warehouse/PreciosAlmacenFixture.h"

namespace {

using LineasDocumentoTest = PreciosAlmacenTest;

// A planned customer-order line has what the order's other lines leave of
// it; a firm one what its delivery notes have not shipped.
TEST_F(LineasDocumentoTest, CantidadAPlanificarPedido)
{
    const auto linea = [&](int Linea, const QString& Estado, double Cantidad) {
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Estado, Cantidad, CodigoArticulo) "
                           "VALUES (5, ?, ?, ?, 'A')"),
            {Linea, Estado, Cantidad});
    };
    ArticuloPrecios(QStringLiteral("A"), 1, 2);
    linea(1, QStringLiteral("Previsto"), 100);
    linea(2, QStringLiteral("Pendiente"), 50);
    linea(3, QStringLiteral("Terminado"), 20);
    Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, NumeroRegistro, LineaRegistro, Cantidad, "
                       "Cantidad2) VALUES (1, 1, 5, 2, 20, 2)"));
    EXPECT_DOUBLE_EQ(md->CantidadAPlanificarPedido(5, 1, QString()), 30);
    EXPECT_DOUBLE_EQ(md->CantidadAPlanificarPedido(5, 1, QStringLiteral("EquipararPrevistosAPendientes")), 100);
    EXPECT_DOUBLE_EQ(md->CantidadAPlanificarPedido(5, 2, QString()), 30);
    EXPECT_DOUBLE_EQ(md->CantidadAPlanificarPedido(5, 3, QString()), 0);
    EXPECT_DOUBLE_EQ(md->CantidadPteEnviarPedido(5, 2), 30);
    EXPECT_DOUBLE_EQ(md->CantidadPteEnviarPedido(0, 2), 0);
    // Shipments counted in the alternative sales unit.
    Paragene(QStringLiteral("CantidadUdAltVenta = 'SI', UdAltVentaEnPedido = 'NO'"));
    Sql(QStringLiteral("UPDATE ARTICULO SET UnidadAlternativaVenta = 'CAJ'"));
    EXPECT_DOUBLE_EQ(md->CantidadAPlanificarPedido(5, 2, QString()), 48);
    Sql(QStringLiteral("UPDATE LPEDIDO SET Cantidad = 1 WHERE Linea = 2"));
    EXPECT_DOUBLE_EQ(md->CantidadAPlanificarPedido(5, 2, QString()), 0);
}

// What a purchase-order line has still to receive, in the order's
// currency, and when it was received.
TEST_F(LineasDocumentoTest, PendienteYFechasDeRecepcion)
{
    Sql(QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, CodigoMoneda) VALUES (9, 1)"));
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Estado, Cantidad, Precio, Dto1) "
                       "VALUES (9, 1, 'Pendiente', 10, 3.335, 10)"));
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Estado, Cantidad, Precio) "
                       "VALUES (9, 2, 'Previsto', 10, 1)"));
    const auto entrada = [&](int Registro, const QDate& Fecha, int Linea, double Cantidad) {
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha) VALUES (?, ?)"),
            {Registro, QDateTime(Fecha, QTime(0, 0))});
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, NumeroPedido, LineaPedido, Cantidad) "
                           "VALUES (?, 1, 9, ?, ?)"),
            {Registro, Linea, Cantidad});
    };
    entrada(1, QDate(2026, 3, 1), 1, 2);
    entrada(2, QDate(2026, 3, 4), 1, 1);
    entrada(3, QDate(2026, 3, 9), 2, 4);
    EXPECT_DOUBLE_EQ(md->CantidadRecibidaPedido(9, 1), 3);
    EXPECT_DOUBLE_EQ(md->CantidadPteRecibirPedido(9, 1), 7);
    // 7 x 3.335 = 23.345 → 23.35, less 10 % = 21.015 → 21.02
    EXPECT_DOUBLE_EQ(md->ImportePteRecibirMOriginalPedido(9, 1), 21.02);
    // A planned line counts all 7 received on the order.
    EXPECT_DOUBLE_EQ(md->ImportePteRecibirMOriginalPedido(9, 2), 3);
    // Without a currency on the header, whole units.
    Sql(QStringLiteral("UPDATE PEDIDOC SET CodigoMoneda = 0"));
    EXPECT_DOUBLE_EQ(md->ImportePteRecibirMOriginalPedido(9, 1), 21);
    Sql(QStringLiteral("UPDATE LPEDIDOC SET Estado = 'Terminado' WHERE Linea = 1"));
    EXPECT_DOUBLE_EQ(md->ImportePteRecibirMOriginalPedido(9, 1), 0);

    EXPECT_EQ(md->FechaRecepcionPedido(9, 1, QStringLiteral("Media")).date(), QDate(2026, 3, 2));
    EXPECT_EQ(md->FechaRecepcionPedido(9, 1, QStringLiteral("Ultima")).date(), QDate(2026, 3, 4));
    EXPECT_EQ(md->FechaRecepcionPedido(9, 1, QStringLiteral("Primera")).date(), QDate(2026, 3, 1));
    EXPECT_FALSE(md->FechaRecepcionPedido(9, 1, QStringLiteral("Otra")).isValid());
    EXPECT_FALSE(md->FechaRecepcionPedido(9, 7, QStringLiteral("Ultima")).isValid());
}

// Offer lines: accepted and pending quantities, their value in the offer's
// currency and in the company's.
TEST_F(LineasDocumentoTest, LineasDeOferta)
{
    Sql(QStringLiteral("INSERT INTO OFERTA (NumeroOferta, CodigoMoneda, Cambio) VALUES (3, 0, 2)"));
    Sql(QStringLiteral("INSERT INTO LOFERTA (NumeroOferta, Linea, Estado, Cantidad, Precio, Dto1) "
                       "VALUES (3, 1, 'Pendiente', 10, 2.5, 10)"));
    Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Cantidad, NumeroOferta, LineaOferta) "
                       "VALUES (1, 1, 4, 3, 1)"));
    Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Cantidad, NumeroOferta, LineaOferta) "
                       "VALUES (2, 1, 3, 3, 1)"));
    EXPECT_DOUBLE_EQ(md->CantidadAceptadaOferta(3, 1), 7);
    EXPECT_DOUBLE_EQ(md->CantidadPteAceptarOferta(3, 1), 3);
    EXPECT_DOUBLE_EQ(md->ImporteAceptadoMOriginalOferta(3, 1), 15.75); // 17.5 less 10 %
    EXPECT_DOUBLE_EQ(md->ImporteAceptadoOferta(3, 1), 31.5); // at rate 2
    Sql(QStringLiteral("UPDATE LOFERTA SET Estado = 'Aceptada'"));
    EXPECT_DOUBLE_EQ(md->CantidadPteAceptarOferta(3, 1), 0);
    Sql(QStringLiteral("UPDATE LOFERTA SET Estado = 'Pendiente', Cantidad = 5"));
    EXPECT_DOUBLE_EQ(md->CantidadPteAceptarOferta(3, 1), 0);
    EXPECT_DOUBLE_EQ(md->CantidadAceptadaOferta(0, 1), 0);

    // A supplier's offer for a request line, ordered in part.
    Sql(QStringLiteral("INSERT INTO OFERTAP (NumeroOferta, CodigoMoneda, Cambio) VALUES (6, 2, 1)"));
    Sql(QStringLiteral("INSERT INTO LOFERTAP (NumeroOferta, Linea, Estado, Cantidad, Precio, NumeroSolicitud, "
                       "LineaSolicitud) VALUES (6, 1, 'Pendiente', 8, 1.6, 12, 1)"));
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Cantidad, NumeroOferta, LineaOferta) "
                       "VALUES (1, 1, 5, 6, 1)"));
    EXPECT_DOUBLE_EQ(md->CantidadPteAceptarOfertaProveedor(6, 1), 3);
    EXPECT_DOUBLE_EQ(md->ImporteAceptadoMOriginalOfertaProveedor(6, 1), 8); // a currency of no decimals
    EXPECT_DOUBLE_EQ(md->CantidadOfertadaSolicitud(12, 1), 8);
    Sql(QStringLiteral("UPDATE LOFERTAP SET Estado = 'Terminada'"));
    EXPECT_DOUBLE_EQ(md->CantidadPteAceptarOfertaProveedor(6, 1), 0);

    EXPECT_FALSE(md->TieneRedondeo(1));
    EXPECT_TRUE(md->TieneRedondeo(2));
    EXPECT_TRUE(md->TieneRedondeo(77));
}

} // namespace
