// What a goods receipt does beyond its rows: freight rates, invoicing
// situation, accounting destinations and the stock movements of its lines.
#include "tests/purchasing/ComprasFixture.h"

#include "platform/db/DbConnection.h"

namespace {

class EntradasTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"),
                  QStringLiteral("NO"));
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, DestinoContable, "
                           "DestinoContable2) VALUES (1, ?, 7, 'D1', 'D2')"),
            {F(2026, 6, 10)});
        // Three lines of one unit with no order behind them (0, 0) and no invoice number: the
        // starting point of the invoicing test.
        for (int l : {1, 2, 3})
            LineaEntrada(1, l, 0, 0, 1);
        ArticuloPrecios(QStringLiteral("A"), 1, 2);
    }
    QString Movimiento(int Numero)
    {
        return Consulta(QStringLiteral("SELECT TipoMovimiento, CodigoAlmacen, Cantidad, Precio, Importe, "
                                       "NumeroDocumento, LineaDocumento FROM MOVIMTO WHERE Numero = ?"),
                        {Numero});
    }
};

// The freight of a receipt bears the VAT of the purchase freight type for
// the four usual VAT modes, and the surcharge for the two with surcharge.
TEST_F(EntradasTest, TiposDePortes)
{
    // Type 2 is the 10 % rate of the prices company, with a surcharge of 1.4, which is where the
    // expected figures below come from.
    Paragene(QStringLiteral("TipoIVAPortesCompra = 2"));
    struct Caso {
        QString Modalidad;
        double Iva, Rgo;
    };
    int codigo = 10;
    for (const Caso& c : {Caso{"Normal", 10, 0}, Caso{"Normal+Rgo", 10, 1.4}, Caso{"Alternativo", 10, 0},
                          Caso{"Alternativo+Rgo", 10, 1.4}, Caso{"Exento", 0, 0}, Caso{"", 0, 0}}) {
        // Each mode gets a supplier of its own, with codes 11 to 16 because the counter rises
        // before use.
        Proveedor(++codigo, c.Modalidad);
        EXPECT_DOUBLE_EQ(mdc->PorcentajeIVAPortes(codigo), c.Iva) << c.Modalidad.toStdString();
        EXPECT_DOUBLE_EQ(mdc->PorcentajeRgoPortes(codigo), c.Rgo) << c.Modalidad.toStdString();
    }
    // A supplier that does not exist gives 0 rather than an error.
    EXPECT_DOUBLE_EQ(mdc->PorcentajeIVAPortes(999), 0);
    Paragene(QStringLiteral("TipoIVAPortesCompra = 0"));
    // Supplier 11 has the "Normal" mode and gave 10 above, so the 0 here comes from the parameter
    // alone.
    EXPECT_DOUBLE_EQ(mdc->PorcentajeIVAPortes(11), 0);
}

// Invoiced, partly invoiced or pending, by the invoice numbers of its lines.
TEST_F(EntradasTest, SituacionDeFacturacion)
{
    EXPECT_EQ(mdc->SituacionRegistroEntrada(1), QStringLiteral("Pendiente"));
    EXPECT_FALSE(mdc->EsEntradaFacturada(1));
    Sql(QStringLiteral("UPDATE LENTRADA SET NumeroFactura = 'F1' WHERE Linea = 2"));
    // One line of three has an invoice number, which is enough to leave "Pendiente" but not to
    // count as invoiced.
    EXPECT_EQ(mdc->SituacionRegistroEntrada(1), QStringLiteral("ParcialmenteFacturado"));
    EXPECT_FALSE(mdc->EsEntradaFacturada(1));
    Sql(QStringLiteral("UPDATE LENTRADA SET NumeroFactura = 'F1'"));
    EXPECT_EQ(mdc->SituacionRegistroEntrada(1), QStringLiteral("Facturado"));
    EXPECT_TRUE(mdc->EsEntradaFacturada(1));
    // Receipt 9 does not exist. Its situation reads as pending while the yes-or-no question
    // answers true, so the two calls are not interchangeable for a receipt without lines.
    EXPECT_EQ(mdc->SituacionRegistroEntrada(9), QStringLiteral("Pendiente"));
    EXPECT_TRUE(mdc->EsEntradaFacturada(9));

    Sql(QStringLiteral("UPDATE LENTRADA SET DestinoContable = 'L1' WHERE Linea = 2"));
    EXPECT_EQ(mdc->GetDestinosContables(QStringLiteral("LENTRADA"), QStringLiteral("1/2")), QStringLiteral("L1,D2"));
    EXPECT_EQ(mdc->GetDestinosContables(QStringLiteral("LENTRADA"), QStringLiteral("1/1")), QStringLiteral("D1,D2"));
    EXPECT_EQ(mdc->GetDestinosContables(QStringLiteral("ENTRADA"), QStringLiteral("1/5")), QStringLiteral("D1,D2"));
    EXPECT_EQ(mdc->GetDestinosContables(QStringLiteral("PEDIDOC"), QStringLiteral("1")), QString());
}

// A line's entry at its price, a negative quantity a return; the movement's
// number is kept on the line; a work-order reference moves no stock.
TEST_F(EntradasTest, MovimientoDeUnaLinea)
{
    Sql(QStringLiteral("UPDATE PARAALMA SET AlmacenEntrada = 'A1'"));
    // The warehouse module is created anew after the parameter changes, so that it works with A1
    // as entry warehouse. The data below names no warehouse, so the A1 in the movements has to
    // come from there.
    delete md;
    md = TMDAlmacen::CrearMDAlmacen(inic.get());
    // The module takes its data as "name=value" lines. The price is fixed at 10, so callers pass a
    // matching amount: 5 gives 50, and -2 gives -20.
    const auto datos = [](const QString& Cantidad, const QString& Importe, int Linea) {
        return QStringList({"CodigoArticulo=A", "Fecha=10/06/2026 0:00:00", "Hora=10:30:00", "Cantidad=" + Cantidad,
                            "Precio=10", "Importe=" + Importe, "Cambio=1", "CodigoProveedor=7", "NumeroRegistro=1",
                            "Linea=" + QString::number(Linea)})
            .join(QStringLiteral("\r\n"));
    };
    const QString primero = mdc->InsertarMovimientoRegistroEntrada(datos("5", "50", 1), QString());
    // The result is either the movement's number or a text starting with "Error", so this is
    // checked before the text is turned into a number.
    ASSERT_FALSE(primero.startsWith(QLatin1String("Error"))) << primero.toStdString();
    EXPECT_EQ(Movimiento(primero.toInt()), QStringLiteral("EC|A1|5|10|50|1|1"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroMovimiento FROM LENTRADA WHERE Linea = 1")), primero);
    const QString segundo = mdc->InsertarMovimientoRegistroEntrada(datos("-2", "-20", 2), QString());
    ASSERT_FALSE(segundo.startsWith(QLatin1String("Error"))) << segundo.toStdString();
    // The sign moves into the type: -2 and -20 are stored as 2 and 20 under SDC instead of EC.
    EXPECT_EQ(Movimiento(segundo.toInt()), QStringLiteral("SDC|A1|2|10|20|1|2"));
    EXPECT_EQ(
        mdc->InsertarMovimientoRegistroEntrada(QStringLiteral("CodigoArticulo=OF:5/1\r\nFecha=10/06/2026"), QString()),
        QString());
}

// A consignment line moves the goods out of one warehouse and into another,
// each movement's number kept on the line.
TEST_F(EntradasTest, TraspasoDeConsignacion)
{
    // The delivery note's line has to exist beforehand, because both movement numbers are written
    // back to it.
    Sql(QStringLiteral("INSERT INTO LALBACOP (NumeroAlbaran, Linea, CodigoProveedor) VALUES (4, 1, 7)"));
    const QString r = mdc->InsertarMovimientoAlbaranConsignacion(
        QStringLiteral(
            "CodigoArticulo=A\r\nFecha=10/06/2026\r\nHora=09:00:00\r\nCodigoProveedor=7\r\n"
            "CodigoAlmacenSalida=CON7\r\nCodigoAlmacenEntrada=A1\r\nCantidad=3\r\nNumeroAlbaran=4\r\nLinea=1"),
        QString());
    const QStringList partes = r.split(u'|');
    // The answer has three parts joined by bars: the first is the number of the movement out, the
    // second that of the movement in.
    ASSERT_EQ(partes.size(), 3) << r.toStdString();
    // The data carries neither price nor amount, so both movements hold 0 for them; the 3 units
    // leave CON7 and enter A1.
    EXPECT_EQ(Movimiento(partes[0].toInt()), QStringLiteral("ST|CON7|3|0|0|4|1"));
    EXPECT_EQ(Movimiento(partes[1].toInt()), QStringLiteral("ET|A1|3|0|0|4|1"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroMovimientoSalida, NumeroMovimientoEntrada FROM LALBACOP")),
              partes[0] + u'|' + partes[1]);
    // With only the article given, the answer is an empty text, not an error.
    EXPECT_EQ(mdc->InsertarMovimientoAlbaranConsignacion(QStringLiteral("CodigoArticulo=A"), QString()), QString());
}

} // namespace
