// The supplier-offer data module: states of requests and offers, quantities
// of request lines, offer totals, numbering plain and by series, and the
// purchase-order line made from an offer line.
#include "tests/purchasing/ComprasFixture.h"

#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TotalesCompras.h"

namespace {

class TMDOfProveedorTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        mdo = TMDOfProveedor::CrearMDOfProveedor(inic.get());
        ProveedorCompras(7);
    }
    void TearDown() override
    {
        delete MDOfProveedor;
        mdo = nullptr;
        ComprasTest::TearDown();
    }
    void Oferta(int Numero, int Moneda = 1, double Cambio = 1)
    {
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, CodigoMoneda, Cambio, EstadoGlobal, Nombre, "
            "RazonSocial, TipoPortes, DtoComercial, DtoEspecial, DtoPPago, CodigoDireccionRecepcion) VALUES (?, ?, 7, "
            "?, ?, 'Ofertada', 'Prov O''Brien', ?, '', 0, 0, 0, 'DR1')",
            {Numero, F(2026, 6, 1), Moneda, Cambio, QString(100, u'R')});
    }
    void LineaOferta(int Numero, int Linea, double Cantidad, double Importe, const char* Estado = "Ofertada",
                     double Iva = 21, double Rgo = 0, int Solicitud = 0, int LineaSol = 0)
    {
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, "
            "Precio, Dto1, Dto2, Dto3, Importe, PorcentajeIVA, PorcentajeRgo, Estado, NumeroSolicitud, "
            "LineaSolicitud) VALUES (?, ?, 'A', 'Artículo A', 'Texto largo', ?, 12.5, 10, 5, 0, ?, ?, ?, ?, ?, ?)",
            {Numero, Linea, Cantidad, Importe, Iva, Rgo, Estado, Solicitud, LineaSol});
    }
    void Solicitud(int Numero)
    {
        Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, CodigoProveedor, EstadoGlobal) VALUES (?, ?, 7, "
            "'Pendiente')",
            {Numero, F(2026, 6, 1)});
    }
    void LineaSolicitud(int Numero, int Linea, double Cantidad, const char* Estado)
    {
        Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Cantidad, Estado) VALUES (?, ?, 'A', ?, ?)",
            {Numero, Linea, Cantidad, Estado});
    }
    QString Global(const char* Tabla, const char* Clave, int Numero)
    {
        return Consulta(QStringLiteral("SELECT EstadoGlobal FROM %1 WHERE %2 = ?").arg(Tabla, Clave), {Numero});
    }

    TMDOfProveedor* mdo = nullptr;
};

TEST_F(TMDOfProveedorTest, CreacionConParametrosPorDefecto)
{
    ASSERT_EQ(MDOfProveedor, mdo);
    EXPECT_EQ(Consulta("SELECT Series || '/' || SeriesSolicitudes FROM PARAOPRO WHERE IdRegistro = 1"), "NO/NO");
    EXPECT_FALSE(mdo->ParametroSI(QStringLiteral("Series")));
}

// An offer is "Ofertada" while one line is, else "Resuelta" (also without
// lines); a request likewise with "Pendiente" / "Terminada".
TEST_F(TMDOfProveedorTest, EstadosGlobales)
{
    Oferta(10);
    EXPECT_TRUE(mdo->AsignaEstadoOferta(10));
    EXPECT_EQ(Global("OFERTAP", "NumeroOferta", 10), "Resuelta");
    LineaOferta(10, 1, 5, 50, "Aceptada");
    LineaOferta(10, 2, 5, 50, "Denegada");
    EXPECT_TRUE(mdo->AsignaEstadoOferta(10));
    EXPECT_EQ(Global("OFERTAP", "NumeroOferta", 10), "Resuelta");
    LineaOferta(10, 3, 5, 50, "Ofertada");
    EXPECT_TRUE(mdo->AsignaEstadoOferta(10));
    EXPECT_EQ(Global("OFERTAP", "NumeroOferta", 10), "Ofertada");
    EXPECT_TRUE(mdo->AsignaEstadoOfertadaLOferta(10, 1));
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTAP WHERE NumeroOferta = 10 AND Linea = 1"), "Ofertada");
    EXPECT_FALSE(mdo->AsignaEstadoOferta(99));
    EXPECT_TRUE(mdo->AsignaEstadoOferta(0));

    Solicitud(8);
    LineaSolicitud(8, 1, 100, "Terminada");
    EXPECT_TRUE(mdo->AsignaEstadoSolicitud(8));
    EXPECT_EQ(Global("SOLICTD", "NumeroSolicitud", 8), "Terminada");
    EXPECT_TRUE(mdo->AsignaEstadoPendienteLSolicitud(8, 1));
    EXPECT_TRUE(mdo->AsignaEstadoSolicitud(8));
    EXPECT_EQ(Global("SOLICTD", "NumeroSolicitud", 8), "Pendiente");
    EXPECT_FALSE(mdo->AsignaEstadoSolicitud(9));
}

// A count that fails leaves the state as it was and answers false.
TEST_F(TMDOfProveedorTest, RecuentoFallidoDejaElEstado)
{
    Solicitud(8);
    Sql("UPDATE SOLICTD SET EstadoGlobal = 'Pendiente'");
    Sql("DROP TABLE LSOLICTD");
    EXPECT_FALSE(mdo->AsignaEstadoSolicitud(8));
    EXPECT_EQ(Global("SOLICTD", "NumeroSolicitud", 8), "Pendiente");
}

// 100 asked, offers of 60 and 50: nothing pending (never negative), 110
// covered; a "Terminada" line has nothing pending whatever the offers.
TEST_F(TMDOfProveedorTest, CantidadesDeSolicitud)
{
    Solicitud(8);
    LineaSolicitud(8, 1, 100, "Pendiente");
    LineaSolicitud(8, 2, 100, "Terminada");
    Oferta(10);
    LineaOferta(10, 1, 60, 0, "Ofertada", 21, 0, 8, 1);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirSolicitud(8, 1), 40);
    LineaOferta(10, 2, 50, 0, "Denegada", 21, 0, 8, 1);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirSolicitud(8, 1), 0);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadRecibidaSolicitud(8, 1), 110);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirSolicitud(8, 2), 0);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirSolicitud(8, 9), 0);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirSolicitud(0, 1), 0);
}

// 100 at 21 % VAT and 5.2 % surcharge: taxes 26.20, total 126.20; at rate
// 2 in the base currency the amounts double (halve when inverted).
TEST_F(TMDOfProveedorTest, TotalesDeOferta)
{
    Oferta(10, 3, 2);
    LineaOferta(10, 1, 8, 100, "Ofertada", 21, 5.2);
    TTotalesOferta t;
    t.TotalOferta = -1;
    mdo->CalculaTotalesOferta(10, t);
    EXPECT_DOUBLE_EQ(t.Subtotal, 100);
    EXPECT_DOUBLE_EQ(t.BaseImponible, 100);
    EXPECT_DOUBLE_EQ(t.Impuestos, 26.2);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 126.2);

    struct Caso {
        const char* Invertido;
        double Base;
    };
    for (const Caso& c : {Caso{"NO", 200}, Caso{"SI", 50}}) {
        Paragene(QStringLiteral("TipoCambioInvertido = ?"), {QLatin1String(c.Invertido)});
        fw::funciones::TTotalesCompra b;
        ASSERT_TRUE(fw::funciones::fnTalven_CalculaTotalesOfertaProveedor(*mdo->Conexion(), 10,
                                                                          QStringLiteral("EnMonedaBase"), b));
        EXPECT_DOUBLE_EQ(b.BaseImponible, c.Base) << c.Invertido;
        EXPECT_DOUBLE_EQ(b.Total, c.Base * 1.262) << c.Invertido;
    }
    EXPECT_TRUE(fw::funciones::TextoTotalesCompra(fw::funciones::TTotalesCompra(), QStringLiteral("TotalOferta"))
                    .contains(QStringLiteral("TotalOferta=0")));
    mdo->CalculaTotalesOferta(99, t);
    EXPECT_DOUBLE_EQ(t.TotalOferta, 0);
}

// Plain numbering is the highest plus one; series 3 of 6 digits gives
// 300001 first, then 300002; a series of 12 digits numbers as of 9; an
// unknown series gives -1.
TEST_F(TMDOfProveedorTest, Numeracion)
{
    EXPECT_EQ(mdo->NuevoNumeroOferta(3), 1);
    Oferta(41);
    EXPECT_EQ(mdo->NuevoNumeroOferta(3), 42);
    Sql("UPDATE PARAOPRO SET Series = 'SI', SeriesSolicitudes = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (3, 'Tres', 6), (4, 'Cuatro', 12)");
    EXPECT_EQ(mdo->NuevoNumeroOferta(3), 300001);
    Oferta(300001);
    EXPECT_EQ(mdo->NuevoNumeroOferta(3), 300002);
    EXPECT_EQ(mdo->NuevoNumeroOferta(4), 400000001);
    EXPECT_EQ(mdo->NuevoNumeroOferta(5), -1);
    EXPECT_EQ(mdo->NuevoNumeroSolicitud(3), 300001);
    EXPECT_EQ(mdo->NuevoNumeroSolicitud(5), -1);
}

// 60 of 100 ordered leaves 40 pending; "0" makes a new order for it,
// priced for the ordered quantity, and the offer line becomes "Aceptada"
// (nothing pending then).
TEST_F(TMDOfProveedorTest, PedidoDesdeLineaDeOferta)
{
    Oferta(10);
    LineaOferta(10, 1, 100, 1068.75);
    Pedido(1);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta, Estado) "
        "VALUES (1, 1, 'A', 60, 10, 1, 'Pendiente')");
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirOferta(10, 1), 40);
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadRecibidaOferta(10, 1), 60);

    Paragene(QStringLiteral("IncorporarDAmpliadaCompra = 'SI'"));
    int pedido = -1, linea = -1;
    ASSERT_TRUE(mdo->GeneraPedidoComprasOfertaProveedor(
        "NumeroPedido=0\r\nNumeroOferta=10\r\nLineaOferta=1\r\nCantidad=40", pedido, linea));
    EXPECT_EQ(pedido, 2);
    EXPECT_EQ(linea, 1);
    // 40 × 12.5 = 500, less 10 % = 450, less 5 % = 427.50.
    EXPECT_EQ(Consulta("SELECT CodigoProveedor || '|' || Cantidad || '|' || Importe || '|' || DescripcionAmpliada || "
                       "'|' || Estado FROM LPEDIDOC WHERE NumeroPedido = 2 AND Linea = 1")
                  .replace(QRegularExpression("\\.0+\\b|(\\.\\d*[1-9])0+\\b"), "\\1"),
              "7|40|427.5|Texto largo|Pendiente");
    EXPECT_EQ(Consulta("SELECT Nombre || '|' || length(RazonSocial) || '|' || Estado || '|' || "
                       "CodigoDireccionRecepcion FROM PEDIDOC WHERE NumeroPedido = 2"),
              "Prov O'Brien|40|Pendiente|DR1");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTAP WHERE NumeroOferta = 10 AND Linea = 1"), "Aceptada");
    EXPECT_DOUBLE_EQ(TMDOfProveedor::CantidadPteRecibirOferta(10, 1), 0);

    // Into an existing order: after its last line, no new header.
    ASSERT_TRUE(mdo->GeneraPedidoComprasOfertaProveedor("NumeroPedido=1\nNumeroOferta=10\nLineaOferta=1\nCantidad=1",
                                                        pedido, linea));
    EXPECT_EQ(pedido, 1);
    EXPECT_EQ(linea, 2);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "2");
}

// A failure writes nothing and gives 0 and 0: an offer line that is not
// there, an order that is not there, a line insert the database refuses.
TEST_F(TMDOfProveedorTest, PedidoFallidoNoEscribeNada)
{
    Oferta(10);
    LineaOferta(10, 1, 100, 1000);
    struct Caso {
        const char* Datos;
    };
    for (const Caso& c : {Caso{"NumeroPedido=0\nNumeroOferta=10\nLineaOferta=5\nCantidad=1"},
                          Caso{"NumeroPedido=77\nNumeroOferta=10\nLineaOferta=1\nCantidad=1"},
                          Caso{"NumeroPedido=0\nNumeroOferta=11\nLineaOferta=1\nCantidad=1"}}) {
        int pedido = -1, linea = -1;
        EXPECT_FALSE(mdo->GeneraPedidoComprasOfertaProveedor(QLatin1String(c.Datos), pedido, linea)) << c.Datos;
        EXPECT_EQ(pedido, 0);
        EXPECT_EQ(linea, 0);
    }
    // The order lines cannot be written: the header made for them is undone
    // too.
    Sql("DROP TABLE LPEDIDOC");
    int pedido = -1, linea = -1;
    EXPECT_FALSE(mdo->GeneraPedidoComprasOfertaProveedor("NumeroPedido=0\nNumeroOferta=10\nLineaOferta=1\nCantidad=1",
                                                         pedido, linea));
    EXPECT_EQ(pedido, 0);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDOC"), "0");
    EXPECT_EQ(Consulta("SELECT Estado FROM LOFERTAP WHERE NumeroOferta = 10 AND Linea = 1"), "Ofertada");
}

} // namespace
