// Purchase orders generated from other modules' requests.
#include "tests/purchasing/ComprasFixture.h"

#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"

namespace {

class GeneraPedidoTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        ArticuloPrecios(QStringLiteral("A"), 1, 2);
        Sql(QStringLiteral("INSERT INTO DIRRECEP (Codigo, Nombre) VALUES ('R2', 'Muelle 2'), ('R1', 'Muelle 1')"));
    }
    // Runs the full routine; "numero/linea".
    QString Genera(const QStringList& Lineas, const QString& Opciones = QString())
    {
        int numero = -1, linea = -1;
        mdc->GeneraPedidoCompras(Lineas.join(QStringLiteral("\r\n")), numero, linea, Opciones);
        return QStringLiteral("%1/%2").arg(numero).arg(linea);
    }
    QString Cabecera(int Numero, const QString& Campos)
    {
        return Consulta(QStringLiteral("SELECT ") + Campos + QStringLiteral(" FROM PEDIDOC WHERE NumeroPedido = ?"),
                        {Numero});
    }
    QString Linea(int Numero, int Linea, const QString& Campos)
    {
        return Consulta(QStringLiteral("SELECT ") + Campos
                            + QStringLiteral(" FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                        {Numero, Linea});
    }
    double Numero(const QString& Sql, const QVariantList& Valores = {})
    {
        return mdc->Conexion()->Scalar(Sql, Valores).toDouble();
    }
    QString Filas(const QString& Tabla) { return Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + Tabla); }
};

// A new order takes the supplier's terms; its line takes the price given,
// the supplier's range discounts, and its amount discounted in cascade.
TEST_F(GeneraPedidoTest, PedidoNuevoConLasCondicionesDelProveedor)
{
    Sql(QStringLiteral("INSERT INTO PROVARTR (CodigoProveedor, CodigoArticulo, Linea, DesdeFecha, HastaFecha, "
                       "DesdeCantidad, HastaCantidad, PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3) "
                       "VALUES (7, 'A', 1, ?, ?, 0, 100, 9, 10, 5, 0)"),
        {F(2026, 1, 1), F(2026, 12, 31)});
    EXPECT_EQ(Genera({"NumeroPedido=0", "CodigoProveedor=7", "CodigoArticulo=A", "Cantidad=10", "Precio=12",
                      "NuestroPedido=NP-1", "Revision=B", "DestinoContable=D1"}),
              QStringLiteral("1/1"));
    EXPECT_EQ(
        Cabecera(1, QStringLiteral("CodigoProveedor, Nombre, RazonSocial, Direccion, Poblacion, CodigoFPago, "
                                   "CodigoTransporte, TipoPortes, Incoterms, CodigoMoneda, Estado, TipoPedido, "
                                   "CodigoDireccionRecepcion, NuestroPedido, Revision, DestinoContable")),
        QStringLiteral("7|Proveedor 7|Proveedor 7 S.L.|Calle 1|Vigo|5|4|Debidos|FOB|1|Pendiente|Normal|R1|NP-1|B|D1"));
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT DtoComercial FROM PEDIDOC")), 3);
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT DtoPPago FROM PEDIDOC")), 2);
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT RgoFinanciacion FROM PEDIDOC")), 1);
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Cambio FROM PEDIDOC")), 1);
    EXPECT_EQ(mdc->Conexion()->Scalar(QStringLiteral("SELECT Fecha FROM PEDIDOC")).toDateTime().date(),
              QDate(2026, 6, 15));
    EXPECT_EQ(Linea(1, 1, QStringLiteral("CodigoProveedor, CodigoArticulo, Estado, DestinoContable")),
              QStringLiteral("7|A|Pendiente|D1"));
    struct Caso {
        const char* Campo;
        double Valor;
    };
    for (const Caso& c : {Caso{"Precio", 12}, Caso{"Dto1", 10}, Caso{"Dto2", 5}, Caso{"Dto3", 0},
                          Caso{"Importe", 102.6}, Caso{"Cantidad", 10}, Caso{"PorcentajeIVA", 21}})
        EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT %1 FROM LPEDIDOC WHERE Linea = 1").arg(c.Campo)), c.Valor)
            << c.Campo;

    // A second line to the same order: the first discount given replaces
    // the range's, the others stay; without a price, the range's.
    EXPECT_EQ(Genera({"NumeroPedido=1", "CodigoArticulo=A", "Cantidad=10", "Dto1=3"}), QStringLiteral("1/2"));
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Precio FROM LPEDIDOC WHERE Linea = 2")), 9);
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Dto1 FROM LPEDIDOC WHERE Linea = 2")), 3);
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Dto2 FROM LPEDIDOC WHERE Linea = 2")), 5);
    EXPECT_EQ(Filas(QStringLiteral("PEDIDOC")), QStringLiteral("1"));

    // Each discount is rounded to the currency before the next: 3 × 33 =
    // 99, at 33 % three times 66.33, 44.44, 29.77 (29.78 rounded only at the
    // end).
    ArticuloPrecios(QStringLiteral("B"), 1, 2);
    Sql(QStringLiteral("INSERT INTO PROVARTR (CodigoProveedor, CodigoArticulo, Linea, DesdeFecha, HastaFecha, "
                       "DesdeCantidad, HastaCantidad, PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3) "
                       "VALUES (7, 'B', 1, ?, ?, 0, 100, 0, 33, 33, 33)"),
        {F(2026, 1, 1), F(2026, 12, 31)});
    EXPECT_EQ(Genera({"NumeroPedido=1", "CodigoArticulo=B", "Cantidad=3", "Precio=33"}), QStringLiteral("1/3"));
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Importe FROM LPEDIDOC WHERE Linea = 3")), 29.77);
}

// What stops the routine, with its message unless it is silenced.
TEST_F(GeneraPedidoTest, Rechazos)
{
    Responder({});
    EXPECT_EQ(Genera({"NumeroPedido=55", "CodigoProveedor=7", "Descripcion=X"}), QStringLiteral("0/0"));
    EXPECT_EQ(Genera({"CodigoProveedor=99", "Descripcion=X"}), QStringLiteral("0/0"));
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("¡No se ha encontrado el Número de Pedido: 55!"),
                                        QStringLiteral("¡No ha sido definido el Proveedor!")}));
    Responder({});
    EXPECT_EQ(Genera({"CodigoProveedor=99", "Descripcion=X"}, QStringLiteral("Silencioso")), QStringLiteral("0/0"));
    // No supplier and no article to take one from; an operation that does
    // not exist: nothing, silently.
    EXPECT_EQ(Genera({"CodigoArticulo=NOEXISTE", "Cantidad=1"}), QStringLiteral("0/0"));
    EXPECT_EQ(Genera({"CodigoArticulo=OF:1200/3", "Cantidad=1"}), QStringLiteral("0/0"));
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Filas(QStringLiteral("PEDIDOC")), QStringLiteral("0"));

    // A header without a line: nothing to order.
    EXPECT_EQ(Genera({"CodigoProveedor=7", "Revision=A"}), QStringLiteral("1/0"));
    EXPECT_EQ(Filas(QStringLiteral("LPEDIDOC")), QStringLiteral("0"));
}

// The article's usual supplier and supply period; a supplier currency
// missing from MONEDA gives rate 1; the last purchase price when nothing
// else prices the line.
TEST_F(GeneraPedidoTest, ProveedorYPlazoDelArticulo)
{
    ProveedorCompras(8, 77);
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoProveedor = 8, PeriodoSuministro = 15 WHERE Codigo = 'A'"));
    ArticuloPrecios(QStringLiteral("B"), 1, 2);
    EXPECT_EQ(Genera({"CodigoArticulo=A", "Cantidad=2"}), QStringLiteral("1/1"));
    EXPECT_EQ(Cabecera(1, QStringLiteral("CodigoProveedor")), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Cambio FROM PEDIDOC")), 1);
    EXPECT_EQ(mdc->Conexion()->Scalar(QStringLiteral("SELECT FechaEntrega FROM LPEDIDOC")).toDateTime().date(),
              QDate(2026, 6, 30));
    EXPECT_EQ(Genera({"NumeroPedido=1", "CodigoArticulo=B", "Cantidad=1", "FechaEntrega=20/07/2026"}),
              QStringLiteral("1/2"));
    EXPECT_EQ(mdc->Conexion()
                  ->Scalar(QStringLiteral("SELECT FechaEntrega FROM LPEDIDOC WHERE Linea = 2"))
                  .toDateTime()
                  .date(),
              QDate(2026, 7, 20));
}

// An operation of a work order is ordered from the supplier who does it
// (its process), whatever supplier the text names; a price per lot is
// spread over the lots the quantity makes.
TEST_F(GeneraPedidoTest, OperacionSubcontratada)
{
    ProveedorCompras(9);
    ArticuloPrecios(QStringLiteral("C"), 1, 2);
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta) VALUES (1200, 'C', 'R1')"));
    Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, CodigoProceso, "
                       "TipoOperacion, Tarifa, Descripcion, NumeroOperacion) "
                       "VALUES (1200, 3, 'C', '9', 'Externa', 30, 'Cromado', 10)"));
    EXPECT_EQ(Genera({"CodigoProveedor=7", "CodigoArticulo=OF:1200/3", "Cantidad=10", "CantidadLote=4"}),
              QStringLiteral("1/1"));
    EXPECT_EQ(Cabecera(1, QStringLiteral("CodigoProveedor")), QStringLiteral("9"));
    EXPECT_EQ(Linea(1, 1, QStringLiteral("CodigoArticulo, Descripcion")), QStringLiteral("OF:1200/3|Cromado"));
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Precio FROM LPEDIDOC")), 10);
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Importe FROM LPEDIDOC")), 100);
}

// Numbered by series: the series given, or the one the user picks; its form
// of payment; a full series takes no more orders.
TEST_F(GeneraPedidoTest, NumeracionPorSeries)
{
    Paracom(QStringLiteral("SeriesPedidosC = 'SI'"));
    Sql(QStringLiteral("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos, FormaPago) VALUES (2, 'Dos', 6, '11'), "
                       "(3, 'Tres', 6, '')"));
    EXPECT_EQ(Genera({"CodigoProveedor=7", "CodigoSerie=2", "Descripcion=X", "Cantidad=1"}),
              QStringLiteral("200001/1"));
    EXPECT_EQ(Cabecera(200001, QStringLiteral("CodigoSerie, CodigoFPago")), QStringLiteral("2|11"));
    // Silent: the prompt keeps the first series proposed.
    EXPECT_EQ(Genera({"CodigoProveedor=7", "Descripcion=Y", "Cantidad=1"}, QStringLiteral("Silencioso")),
              QStringLiteral("200002/1"));
    Responder({});
    EXPECT_EQ(Genera({"CodigoProveedor=7", "CodigoSerie=5", "Descripcion=Y"}), QStringLiteral("0/0"));
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("¡ No existe la Serie !")}));

    // The series' last number taken: refused, nothing written.
    Pedido(399999);
    Responder({});
    EXPECT_EQ(Genera({"CodigoProveedor=7", "CodigoSerie=3", "Descripcion=Z"}), QStringLiteral("0/0"));
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("¡No ha sido posible grabar la cabecera del pedido!")));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PEDIDOC WHERE NumeroPedido >= 300000")),
              QStringLiteral("1"));
}

// Another user takes the number between the proposal and the post: the
// order moves on to the next free number.
TEST_F(GeneraPedidoTest, DosConexionesNumerosDistintos)
{
    Pedido(1);
    fw::db::TDbConnection otra(srv->Config(), mdc->Conexion()->LogicalDatabase());
    ASSERT_TRUE(otra.Open());
    bool tomado = false;
    mdc->PedidoC->BeforePost = [&](fw::dataset::TDataSet&) {
        if (tomado)
            return;
        tomado = true;
        const fw::db::TDbResult r = otra.Exec(
            QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, CodigoProveedor, Estado) VALUES (2, 7, 'Pendiente')"));
        ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    };
    EXPECT_EQ(Genera({"CodigoProveedor=7", "Descripcion=X", "Cantidad=1"}, QStringLiteral("Silencioso")),
              QStringLiteral("3/1"));
    EXPECT_TRUE(tomado);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroPedido FROM PEDIDOC ORDER BY NumeroPedido")),
              QStringLiteral("1\r\n2\r\n3"));
}

// A list of articles makes one order with a line each; a quantity of an
// article bought in another unit is converted first.
TEST_F(GeneraPedidoTest, ListaDeArticulos)
{
    ArticuloPrecios(QStringLiteral("B"), 1, 2);
    ArticuloPrecios(QStringLiteral("C"), 1, 2);
    Paragene(QStringLiteral("CantidadUdAltCompra = 'SI'"));
    Sql(QStringLiteral("UPDATE ARTICULO SET UnidadAlternativaCompra = 'CAJ', FactorConversionCompra = 4 "
                       "WHERE Codigo = 'C'"));
    const int n = mdc->GeneraPedidoCompras(7, 0, QStringLiteral("NP"), QStringLiteral("A|x|2·B||3·C||8"),
                                           QStringLiteral("Silencioso"));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoArticulo, Cantidad FROM LPEDIDOC ORDER BY Linea"))
                  .split(QStringLiteral("\r\n"))
                  .size(),
              3);
    // 8 in the measure unit are 2 boxes of 4.
    EXPECT_DOUBLE_EQ(Numero(QStringLiteral("SELECT Cantidad FROM LPEDIDOC WHERE CodigoArticulo = 'C'")), 2);
    EXPECT_EQ(Cabecera(1, QStringLiteral("NuestroPedido")), QStringLiteral("NP"));
}

} // namespace
