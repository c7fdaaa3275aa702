// Quantities and amounts of one document line: to plan, to receive, when
// received, and what of an offer was ordered.
#include "data/TModuloDatos.h"
#include "tests/warehouse/PreciosAlmacenFixture.h"
#include "warehouse/FuncionesPedidos.h"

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

// What an order line has still to ship or to receive is worth: in the
// order's currency, and in the company's at the order's rate. The amounts
// agree with the pending quantities and with the central module's
// conversion, line by line.
TEST_F(LineasDocumentoTest, ImportesPendientesDePedidos)
{
    using fw::funciones::ImporteLineaEnCascada;
    const int decimalesBase = TModuloDatos::DecimalesMonedaBase;
    TModuloDatos::DecimalesMonedaBase = 2;
    Paragene(QStringLiteral("CodigoMonedaBase = 1"));
    ArticuloPrecios(QStringLiteral("A"), 1, 2);
    // A dollar order at 2 and a yen order (no decimals) at 0.333.
    Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, CodigoMoneda, Cambio) VALUES (7, 3, 2), (8, 2, 0.333)"));
    const auto linea = [&](int Registro, int Linea, const QString& Estado, double Cantidad, double Precio, double Dto1,
                           double Dto2) {
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Estado, Cantidad, Precio, "
                           "Dto1, Dto2, Dto3) VALUES (?, ?, 'A', ?, ?, ?, ?, ?, 0)"),
            {Registro, Linea, Estado, Cantidad, Precio, Dto1, Dto2});
    };
    linea(7, 1, QStringLiteral("Pendiente"), 10, 3.335, 10, 0);
    linea(7, 2, QStringLiteral("Previsto"), 4, 2.5, 0, 50);
    linea(7, 3, QStringLiteral("Terminado"), 5, 1, 0, 0);
    linea(7, 4, QStringLiteral("Pendiente"), 2, 1, 0, 0);
    linea(8, 1, QStringLiteral("Pendiente"), 3, 3.3, 0, 0);
    Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, NumeroRegistro, LineaRegistro, Cantidad, "
                       "Cantidad2) VALUES (1, 1, 7, 1, 3, 0), (1, 2, 7, 4, 2, 0)"));
    // A dollar purchase order at 2, received in part.
    Sql(QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, CodigoMoneda, Cambio) VALUES (9, 3, 2)"));
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Estado, Cantidad, Precio, Dto1) "
                       "VALUES (9, 1, 'Pendiente', 10, 3.335, 10), (9, 2, 'Terminado', 10, 1, 0)"));
    Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, NumeroPedido, LineaPedido, Cantidad) "
                       "VALUES (1, 1, 9, 1, 3)"));

    struct Caso {
        const char* Que;
        double Obtenido;
        double Esperado;
    } casos[] = {
        // 7 x 3.335 = 23.345 -> 23.35, less 10 % = 21.015 -> 21.02; at 2: 42.04.
        {"firm line, order's currency", md->ImportePteEnviarMOriginalPedido(7, 1), 21.02},
        {"firm line, company's", md->ImportePteEnviarPedido(7, 1, QString()), 42.04},
        // A planned line: 4 x 2.5 = 10, less 50 % = 5.
        {"planned line", md->ImportePteEnviarPedido(7, 2, QStringLiteral("MonedaOriginal")), 5},
        {"planned line, company's", md->ImportePteEnviarPedido(7, 2, QString()), 10},
        {"finished line", md->ImportePteEnviarPedido(7, 3, QString()), 0},
        {"line shipped whole", md->ImportePteEnviarMOriginalPedido(7, 4), 0},
        {"missing line", md->ImportePteEnviarPedido(7, 9, QString()), 0},
        {"order 0", md->ImportePteEnviarPedido(0, 1, QString()), 0},
        // 9.9 yen is 10 in whole units; at 0.333 that is 3.33.
        {"currency of no decimals", md->ImportePteEnviarMOriginalPedido(8, 1), 10},
        {"currency of no decimals, company's", md->ImportePteEnviarPedido(8, 1, QString()), 3.33},
        {"purchase line, company's", md->ImportePteRecibirPedido(9, 1), 42.04},
        {"purchase line, order's currency", md->ImportePteRecibirMOriginalPedido(9, 1), 21.02},
        {"finished purchase line", md->ImportePteRecibirPedido(9, 2), 0},
        {"missing purchase line", md->ImportePteRecibirPedido(9, 7), 0},
        {"purchase order 0", md->ImportePteRecibirPedido(0, 1), 0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(c.Obtenido, c.Esperado) << c.Que;

    // Line by line, the amount is the pending quantity's at the line's
    // terms, and the company's is the central module's conversion of it.
    for (const auto& [registro, l, cambio] : {std::tuple{7, 1, 2.0}, {7, 2, 2.0}, {7, 4, 2.0}, {8, 1, 0.333}}) {
        double precio = 0, dto1 = 0, dto2 = 0;
        int moneda = 0;
        md->Conexion()->ReadRows(QStringLiteral("SELECT L.Precio, L.Dto1, L.Dto2, P.CodigoMoneda FROM LPEDIDO L "
                                                "JOIN PEDIDO P ON L.NumeroRegistro = P.NumeroRegistro "
                                                "WHERE L.NumeroRegistro = ? AND L.Linea = ?"),
                                 {registro, l}, 4, [&](const QVariant* v) {
                                     precio = v[0].toDouble();
                                     dto1 = v[1].toDouble();
                                     dto2 = v[2].toDouble();
                                     moneda = v[3].toInt();
                                 });
        const double original = md->ImportePteEnviarMOriginalPedido(registro, l);
        EXPECT_DOUBLE_EQ(original, ImporteLineaEnCascada(md->CantidadPteEnviarPedido(registro, l), precio, dto1, dto2,
                                                         0, moneda == 2 ? 0 : 2))
            << registro << "/" << l;
        EXPECT_DOUBLE_EQ(md->ImportePteEnviarPedido(registro, l, QString()),
                         modulo->ValorAlCambio(original, cambio, QString()))
            << registro << "/" << l;
    }
    EXPECT_DOUBLE_EQ(md->ImportePteRecibirPedido(9, 1),
                     modulo->ValorAlCambio(md->ImportePteRecibirMOriginalPedido(9, 1), 2, QString()));

    // Rates kept inverted divide.
    Paragene(QStringLiteral("TipoCambioInvertido = 'SI'"));
    EXPECT_DOUBLE_EQ(md->ImportePteEnviarPedido(7, 1, QString()), 10.51);
    EXPECT_DOUBLE_EQ(md->ImportePteEnviarPedido(7, 1, QString()),
                     modulo->ValorAlCambio(md->ImportePteEnviarMOriginalPedido(7, 1), 2, QString()));
    TModuloDatos::DecimalesMonedaBase = decimalesBase;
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
