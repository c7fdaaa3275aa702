// Quantities still to manufacture and reserved by the open work orders of
// both families, with the lists of the lines behind them.
#include "tests/warehouse/ConsultasAlmacenFixture.h"

namespace {

// Checks the quantities that open work orders still have to make or consume, both as totals and as
// the text lists that explain them. The helpers write rows straight into the tables of the two
// order families: OORDEN, CORDEN and PARTE for one, ORDENF, UDADINT, UDADCOM and PARTEF for the
// other. Movements are tied to an order by document number and, in the first family, to a sequence
// by document line.
class PendientesTest : public ConsultasAlmacenTest {
protected:
    void Operacion(int Orden, int Secuencia, int Operacion, const QString& Articulo, double Cantidad,
                   const QString& Situacion = QStringLiteral("Abierta"))
    {
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, NumeroOperacion, CodigoComponente, "
                           "Cantidad, SituacionOrden) VALUES (?, ?, ?, ?, ?, ?)"),
            {Orden, Secuencia, Operacion, Articulo, Cantidad, Situacion});
    }
    // Cantidad is what one unit of Articulo consumes of Componente. The row meets its operation
    // through the order and operation numbers, not the sequence.
    void Material(int Orden, int Operacion, const QString& Articulo, const QString& Componente, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, "
                           "Cantidad, SituacionOrden) VALUES (?, ?, ?, ?, ?, 'Abierta')"),
            {Orden, Operacion, Articulo, Componente, Cantidad});
    }
    void Parte(int Numero, int Orden, int Secuencia, const QString& Grado)
    {
        Sql(QStringLiteral("INSERT INTO PARTE (NumeroParte, Fecha, Hora, NumeroOrden, NumeroSecuencia, GradoAvance) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {Numero, QDateTime(QDate(2026, 6, 1), QTime(0, 0)), QTime(8, 0), Orden, Secuencia, Grado});
    }
    void OrdenF(int Orden, const QString& Articulo, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO ORDENF (NumeroOrden, CodigoArticulo, Cantidad, Situacion) "
                           "VALUES (?, ?, ?, 'Abierta')"),
            {Orden, Articulo, Cantidad});
    }
    // A grade also writes a report for the unit, numbered order times ten plus unit: unit 1 of
    // order 21 gets 211. The numbers stay distinct while units are below 10.
    void Unidad(int Orden, int Unidad, const QString& Grado = QString())
    {
        Sql(QStringLiteral("INSERT INTO UDADINT (NumeroOrden, Unidad) VALUES (?, ?)"), {Orden, Unidad});
        if (!Grado.isEmpty())
            Sql(QStringLiteral("INSERT INTO PARTEF (NumeroParte, NumeroOrden, Unidad, GradoAvance) "
                               "VALUES (?, ?, ?, ?)"),
                {Orden * 10 + Unidad, Orden, Unidad, Grado});
    }
    void Movimiento(const QString& Articulo, const QString& Tipo, double Cantidad, int Documento, int Linea)
    {
        TMov m;
        m.Numero = ++numero;
        m.Articulo = Articulo;
        m.Fecha = F(2026, 6, 1);
        m.Tipo = Tipo;
        m.Cantidad = Cantidad;
        m.Documento = Documento;
        m.Linea = Linea;
        Mov(m);
    }
    int numero = 0;
};

TEST_F(PendientesTest, PendingToManufactureCountsBothFamilies)
{
    // Only the last sequence of an order counts: order 10 gives 50 - 20 = 30, and the 99 of its
    // first sequence is left out.
    Operacion(10, 10, 10, "P", 99);
    Operacion(10, 20, 20, "P", 50);
    Movimiento("P", "EOF", 20, 10, 20);
    Operacion(11, 10, 10, "P", 5); // entered beyond its quantity
    Movimiento("P", "EOF", 7, 11, 10);
    Operacion(12, 10, 10, "P", 8); // entered exactly
    Movimiento("P", "EOF", 8, 12, 10);
    Operacion(13, 10, 10, "P", 9); // its last sequence is finished
    Parte(1, 13, 10, "3");
    Operacion(14, 10, 10, "P", 9, "Cerrada");
    OrdenF(20, "P", 6); // no units
    OrdenF(21, "P", 4);
    // One finished unit of two does not lower the figure: order 21 still counts its whole 4.
    Unidad(21, 1, "3");
    Unidad(21, 2);
    OrdenF(22, "P", 3); // every unit finished
    Unidad(22, 1, "3");

    // The starting "x" shows that the list is replaced, not added to.
    QString lista = "x";
    EXPECT_DOUBLE_EQ(md->PendienteFabricacionYLista("P", lista), 40);
    // The total is 30 + 0 + 6 + 4. Order 12 is listed with 0, while order 11, at 5 - 7, neither
    // appears nor lowers the sum. "OT" marks the ORDENF family.
    EXPECT_EQ(lista, QStringLiteral("10;30\r\n12;0\r\n20;6;OT\r\n21;4;OT\r\n"));
    EXPECT_DOUBLE_EQ(md->PendienteFabricacion("P"), 40);
    EXPECT_DOUBLE_EQ(md->PendienteFabricacionYLista(QString(), lista), 0);
    EXPECT_EQ(lista, QString());
}

TEST_F(PendientesTest, ReservedByOrderAndBySequence)
{
    Operacion(30, 1, 10, "P", 5);
    Material(30, 10, "P", "K", 2); // 10 needed, 4 issued
    Movimiento("K", "SOF", 4, 30, 1);
    Operacion(30, 2, 20, "P", 5);
    // The extra unit issued here is not taken from the 6 still reserved by sequence 1.
    Material(30, 20, "P", "K", 1); // 5 needed, 6 issued: nothing
    Movimiento("K", "SOF", 6, 30, 2);
    Operacion(31, 1, 10, "P", 3);
    Material(31, 10, "P", "K", 1); // all issued
    Movimiento("K", "SOF", 3, 31, 1);
    Operacion(32, 1, 10, "P", 3);
    Material(32, 10, "P", "K", 1);
    // Grade "3" finishes the sequence, so order 32 reserves nothing and is in neither list.
    Parte(2, 32, 1, "3");
    OrdenF(40, "Z", 1);
    Sql(QStringLiteral("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Cantidad) VALUES "
                       "(40, 1, 'K', 2), (40, 2, 'K', 3.1234567)"));
    // The units of order 40 need 2 + 3.1234567, and this issue leaves 4.1234567.
    Movimiento("K", "SOF", 1, 40, 0);

    QString ordenes, secuencias;
    // The total 6 + 0 + 4.1234567 keeps all its decimals; only the lists round to six, with a
    // decimal comma.
    EXPECT_NEAR(md->ListaReservadoFabricacion("K", ordenes, secuencias), 10.1234567, 1e-9);
    EXPECT_EQ(ordenes, QStringLiteral("30;6\r\n31;0\r\n40;4,123457;OT\r\n"));
    // Here the first family is split as order/sequence, while order 40 keeps the same entry as in
    // the list by order.
    EXPECT_EQ(secuencias, QStringLiteral("30/1;6\r\n31/1;0\r\n40;4,123457;OT\r\n"));
    EXPECT_NEAR(md->ReservadoFabricacion("K"), 10.1234567, 1e-9);
}

} // namespace
