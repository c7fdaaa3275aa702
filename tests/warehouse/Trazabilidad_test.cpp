// The traceability text of a movement, from the warehouse routine and from
// the database function that statements embed: one table of cases, each
// read both ways on the engine of the run.
#include "tests/warehouse/ConsultasAlmacenFixture.h"
#include "warehouse/FuncionesTrazabilidad.h"
#include "warehouse/RegistroAlmacen.h"

namespace trazabilidadTest {

// The database function is the warehouse's: registered before any connection opens.
const bool kFuncionesRegistradas = (RegistrarFuncionesSQLAlmacen(), true);

class TrazabilidadTest : public ConsultasAlmacenTest {
protected:
    void Movimiento(int Numero, const QString& Tipo, int Documento, int Linea)
    {
        TMov m;
        m.Numero = Numero;
        m.Articulo = QStringLiteral("A");
        m.Fecha = F(2026, 6, 1);
        m.Tipo = Tipo;
        m.Cantidad = 1;
        m.Documento = Documento;
        m.Linea = Linea;
        Mov(m);
    }
    QString Funcion(int Numero, const QString& Modulos)
    {
        fw::db::TDbError e;
        const QVariant v = md->Conexion()->Scalar(
            QStringLiteral("SELECT fnTalven_TrazabilidadMovimiento(Numero, ?) FROM MOVIMTO WHERE Numero = ?"),
            {Modulos, Numero}, &e);
        EXPECT_FALSE(e.IsError()) << e.Text.toStdString();
        return v.toString();
    }
};

TEST_F(TrazabilidadTest, RoutineAndDatabaseFunctionTellTheSameDocument)
{
    Articulo("A");
    const QString destinoLargo = QString(50, u'D');
    Sql("INSERT INTO ENTRADA (NumeroRegistro, NumeroAlbaran) VALUES (7, 'ALB9'), (8, 'ALB8'), (9, ''), (10, ?)",
        {QString(20, u'N')});
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Destino, NumeroPedido, LineaPedido) VALUES "
        "(7, 1, 'A', 'OBRA1', 12, 3), (8, 1, 'A', '', 0, 0), (9, 1, 'A', '', 4, 1), (10, 1, 'A', ?, 123456789, 999)",
        {destinoLargo});
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, NumeroFactura, NumeroRegistro, LineaRegistro) "
        "VALUES (30, 1, 'A', 81, 5, 2), (30, 2, 'A', 0, 0, 0), (30, 3, 'A', 0, 6, 1), (30, 4, 'A', 82, 0, 0)");
    Sql("INSERT INTO ORDEN (Numero, CodigoArticulo, NumeroPedido) VALUES (40, 'A', '44'), (41, 'A', '0')");
    Sql("INSERT INTO ORDENF (NumeroOrden, CodigoArticulo, NumeroPedido) VALUES (41, 'A', '55'), (42, 'A', '0')");

    struct TCaso {
        int Numero;
        const char* Tipo;
        int Documento;
        int Linea;
        QString Texto;
    };
    const QList<TCaso> casos{
        {1, "EC", 7, 1, "Destino:OBRA1, N.Ped:12/3, N.Alb:ALB9"},
        {2, "SDC", 8, 1, "N.Alb:ALB8"},
        {3, "EC", 9, 1, "N.Ped:4/1, N.Alb:"},
        {4, "EC", 99, 1, "N.Alb:"}, // its receipt line is gone
        {5, "SV", 30, 1, "Fra:81, Reg.Ped:5/2"},
        {6, "EDV", 30, 2, ""}, // not invoiced, no order
        {7, "SV", 30, 3, "Reg.Ped:6/1"},
        {8, "SV", 30, 4, "Fra:82"},
        {9, "EOF", 40, 0, "Reg.Ped:44"},
        {10, "EDF", 41, 0, "Reg.Ped:55"}, // the production order has none: the manufacturing order's
        {11, "SOF", 42, 0, ""},
        {12, "EDE", 43, 0, ""},
        {13, "EI", 7, 1, ""},
        {14, "EC", 10, 1, "Destino:" + destinoLargo + ", N.Ped:123456789/999, N.Alb:" + QString(20, u'N')},
    };
    for (const TCaso& c : casos)
        Movimiento(c.Numero, QLatin1String(c.Tipo), c.Documento, c.Linea);
    for (const TCaso& c : casos) {
        EXPECT_EQ(md->TrazabilidadMovimiento(c.Numero), c.Texto) << c.Numero;
        // The database function gives the same text, cut to 100 characters.
        EXPECT_EQ(Funcion(c.Numero, fw::funciones::ModulosTrazabilidad()), c.Texto.left(100)) << c.Numero;
        EXPECT_EQ(fw::funciones::fnTalven_TrazabilidadMovimiento(*md->Conexion(), c.Numero,
                                                                 fw::funciones::ModulosTrazabilidad()),
                  c.Texto.left(100))
            << c.Numero;
    }
    EXPECT_GT(casos.last().Texto.size(), 100);
    EXPECT_EQ(md->TrazabilidadMovimiento(999), "");

    // Orders are read only for the modules named.
    EXPECT_EQ(Funcion(9, "Fabricacion"), "");
    EXPECT_EQ(Funcion(10, "Produccion"), "");
    EXPECT_EQ(Funcion(10, "FabricacionSAT"), "Reg.Ped:55");
}

} // namespace trazabilidadTest
