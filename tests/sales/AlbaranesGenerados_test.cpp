// A note made from another document is written whole or not at all: the
// header, the lines, then each line's stock movement with its final number.
#include "tests/sales/VentasFixture.h"

#include "platform/db/DbConnection.h"
#include "sales/AlbaranesGenerados.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/TMDAlmacen.h"

namespace albaranesGeneradosTest {

using fw::ventas::TAlbaranGenerado;
using fw::ventas::TFalloAlbaranGenerado;

// Calls the writing functions directly, with no window open. The base fixture supplies the
// database; this one adds the invoicing module and the customer, article and warehouse that the
// notes refer to.
class AlbaranesGeneradosTest : public VentasTest {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        // A skip in the base method only returns from that method, so it has to be tested again
        // here before anything uses the database.
        if (IsSkipped())
            return;
        TMDFacturacion::CrearMDFacturacion(inic.get());
        Cliente(7, QStringLiteral("Normal"));
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('A', 'Artículo A')");
        Sql("INSERT INTO NALMACEN (Codigo, Nombre, UbicacionSalida) VALUES ('A1', 'Central', 'S1')");
        Silencio();
    }
    void TearDown() override
    {
        // The replaced routines are reached through static members: left in place they would
        // answer for later tests, and one of them refers to a counter local to its test.
        TMDAlmacen::RutinasRedefinidas.clear();
        TMDAlmacen::MDAlmacenExt().InsertarMovimiento = nullptr;
        TMDAlmacen::MDAlmacenExt().InsertarMovimientosMontaje = nullptr;
        delete MDFacturacion;
        VentasTest::TearDown();
    }
    // Three kinds of line: a sale of 2.5 × 10 = 25, a text without article, and a return of -1 ×
    // 10 = -10. The lines carry neither their number nor the customer, so the tests can see the
    // writer fill them in.
    static TAlbaranGenerado Nota(int Numero)
    {
        TAlbaranGenerado a;
        a.Cabecera = {{"NumeroAlbaran", Numero}, {"Fecha", QDateTime(QDate(2026, 6, 2), QTime(0, 0))},
                      {"Hora", QTime(10, 30)}, {"CodigoCliente", 7}, {"CodigoMoneda", 1}, {"Cambio", 1}};
        a.Lineas << QVariantMap{{"CodigoArticulo", "A"}, {"CodigoAlmacenSalida", "A1"}, {"Cantidad", 2.5},
                                {"Precio", 10}, {"Importe", 25}}
                 << QVariantMap{{"Descripcion", "Texto"}}
                 << QVariantMap{{"CodigoArticulo", "A"}, {"CodigoAlmacenSalida", "A1"}, {"Cantidad", -1},
                                {"Precio", 10}, {"Importe", -10}};
        return a;
    }
    // Row counts of notes, lines and movements in one string, such as 1|3|0, so that one
    // comparison shows whether a failed write left a row in any of the three tables.
    QString Escrito()
    {
        return Consulta("SELECT (SELECT COUNT(*) FROM ALBARAN), (SELECT COUNT(*) FROM LALBARAN), "
                        "(SELECT COUNT(*) FROM MOVIMTO)");
    }
};

TEST_F(AlbaranesGeneradosTest, ANoteIsWrittenWithItsLinesAndTheirMovements)
{
    fw::db::TDbConnection& c = *TMDFacturacion::Conexion();
    TAlbaranGenerado a = Nota(40);
    const auto r = fw::ventas::GrabarAlbaranGenerado(c, a);
    ASSERT_TRUE(r.Ok()) << r.Motivo.toStdString();
    // Lines are numbered from 1 by position and take customer 7 from the header; the text line,
    // given no quantity, reads back as 0.
    EXPECT_EQ(Consulta("SELECT Linea, CodigoCliente, Cantidad FROM LALBARAN WHERE NumeroAlbaran = 40 ORDER BY Linea"),
              "1|7|2,5\n2|7|0\n3|7|-1");
    // Each movement names its line; the line keeps the movement's number.
    EXPECT_EQ(Consulta("SELECT M.TipoMovimiento, M.LineaDocumento, M.Cantidad, M.Fecha FROM LALBARAN L JOIN MOVIMTO M "
                       "ON M.Numero = L.NumeroMovimiento ORDER BY L.Linea"),
              "SV|1|2,5|02/06/2026\nEDV|3|1|02/06/2026");

    // Read back whole and copied with its links cleared: fresh movements.
    TAlbaranGenerado copia;
    ASSERT_TRUE(fw::ventas::LeerAlbaranGenerado(c, 40, copia));
    ASSERT_EQ(copia.Lineas.size(), 3);
    fw::ventas::LimpiarEnlacesAlbaran(copia);
    fw::ventas::PonerCampoAlbaran(copia.Cabecera, QStringLiteral("NumeroAlbaran"), 41);
    ASSERT_TRUE(fw::ventas::GrabarAlbaranGenerado(c, copia).Ok());
    // Two article lines in each of two notes give 4 different numbers; a copy sharing the
    // movements of note 40 would give 2.
    EXPECT_EQ(Consulta("SELECT COUNT(DISTINCT NumeroMovimiento) FROM LALBARAN WHERE CodigoArticulo = 'A'"), "4");
    EXPECT_FALSE(fw::ventas::LeerAlbaranGenerado(c, 99, copia));
}

TEST_F(AlbaranesGeneradosTest, TheFirstFailureLeavesNothing)
{
    fw::db::TDbConnection& c = *TMDFacturacion::Conexion();
    // A taken number is told apart; a refused line or movement undoes the
    // header and the lines before it.
    TAlbaranGenerado a = Nota(40);
    ASSERT_TRUE(fw::ventas::GrabarAlbaranGenerado(c, a).Ok());
    // The baseline becomes note 40 without movements, 1|3|0, so a movement left behind by a later
    // failure raises the last count from zero.
    Sql("DELETE FROM MOVIMTO");
    Sql("UPDATE LALBARAN SET NumeroMovimiento = 0");
    const QString antes = Escrito();
    a = Nota(40);
    EXPECT_EQ(fw::ventas::GrabarAlbaranGenerado(c, a).Fallo, TFalloAlbaranGenerado::NumeroOcupado);

    a = Nota(41);
    a.Lineas[1].insert("Descripcion", QString(60, u'x'));
    auto r = fw::ventas::GrabarAlbaranGenerado(c, a);
    EXPECT_EQ(r.Fallo, TFalloAlbaranGenerado::Linea);
    EXPECT_EQ(r.Linea, 2);
    EXPECT_EQ(Escrito(), antes);

    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:InsertarMovimientosMontaje:");
        TMDAlmacen::MDAlmacenExt().InsertarMovimientosMontaje = [](int) { return true; };
    int llamadas = 0;
    TMDAlmacen::MDAlmacenExt().InsertarMovimiento = [&](const TDatosMovimiento&, int& Numero, QString& Error) {
        if (++llamadas == 2) {
            Error = QStringLiteral("sin stock");
            return false;
        }
        Numero = 900 + llamadas;
        return true;
    };
    a = Nota(41);
    r = fw::ventas::GrabarAlbaranGenerado(c, a);
    EXPECT_EQ(r.Fallo, TFalloAlbaranGenerado::Movimiento);
    EXPECT_EQ(r.Linea, 3);
    EXPECT_TRUE(r.Motivo.contains("sin stock")) << r.Motivo.toStdString();
    EXPECT_EQ(Escrito(), antes);
    // Undoing must also close the transaction; a depth above 0 would leave the next writes on this
    // connection inside it.
    EXPECT_EQ(c.TransactionDepth(), 0);
}

} // namespace albaranesGeneradosTest
