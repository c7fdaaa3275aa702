// The customer-order state service: shipped quantities, the order's state
// and the change of a line's state.
#include "tests/projects/ProyectosFixture.h"

#include "app/RegistroPrograma.h"
#include "production/GestorPedidos.h"
#include "production/TMDProduccion.h"
#include "warehouse/EstadoPedidos.h"

namespace {

// Writes orders, lines and shipments straight to the tables and reads the states back from there,
// so the checks see what the service stored and not what it reports.
class GestorPedidosTest : public ProyectosTest {
protected:
    void Pedido(int Registro, const QString& Estado = QStringLiteral("Pendiente"))
    {
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Estado) VALUES (?, ?)"), {Registro, Estado});
    }
    // The line's article is always 'A', the same as in the shipments.
    void Linea(int Registro, int Linea, double Cantidad, const QString& Estado)
    {
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Estado) "
                           "VALUES (?, ?, 'A', ?, ?)"),
            {Registro, Linea, Cantidad, Estado});
    }
    // A shipment points to its order line through NumeroRegistro and LineaRegistro. The delivery
    // note's own line is fixed at 1, so give each call another Albaran to keep the rows apart.
    void Enviado(int Albaran, int Registro, int Linea, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, NumeroRegistro, "
                           "LineaRegistro) VALUES (?, 1, 'A', ?, ?, ?)"),
            {Albaran, Cantidad, Registro, Linea});
    }
    QString EstadoLinea(int Registro, int Linea)
    {
        return Consulta(QStringLiteral("SELECT Estado FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                        {Registro, Linea});
    }
    // Gives the stored column; the service's method of the same name gives a text that may carry a
    // "(Previsto)" mark.
    QString EstadoPedido(int Registro)
    {
        return Consulta(QStringLiteral("SELECT Estado FROM PEDIDO WHERE NumeroRegistro = ?"), {Registro});
    }
    // Each test gets a new fixture and so a new manager, whose TextoError holds nothing from
    // another test.
    TGestorPedidos gestor;
};

// Shipped in full: the line is finished and the order with it.
TEST_F(GestorPedidosTest, LineaEnviadaDelTodo)
{
    Pedido(1);
    Linea(1, 1, 10, QStringLiteral("Pendiente"));
    Linea(1, 2, 5, QStringLiteral("Anulado"));
    Enviado(1, 1, 1, 10);
    EXPECT_EQ(gestor.CantidadEnviadaPedido(1, 1), 10);
    // Finishing a line needs no confirmation, so the last argument can stay empty.
    EXPECT_TRUE(gestor.CambiarEstadoLineaPedido(1, 1, QString()));
    EXPECT_EQ(gestor.TextoError, QString());
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Terminado"));
    EXPECT_EQ(EstadoPedido(1), QStringLiteral("Terminado"));
    // Twelve shipped of ten also finish a line.
    Pedido(2);
    Linea(2, 1, 10, QStringLiteral("Pendiente"));
    Enviado(2, 2, 1, 12);
    EXPECT_TRUE(gestor.CambiarEstadoLineaPedido(2, 1, QString()));
    EXPECT_EQ(EstadoLinea(2, 1), QStringLiteral("Terminado"));
    // Register 0 is refused, while a line that does not exist in a real order counts as done with
    // nothing to change.
    EXPECT_FALSE(gestor.CambiarEstadoLineaPedido(0, 1, QString()));
    EXPECT_TRUE(gestor.CambiarEstadoLineaPedido(2, 9, QString()));
}

// A finished line no longer shipped in full goes back only when confirmed.
TEST_F(GestorPedidosTest, VueltaAPendienteConfirmada)
{
    Pedido(1, QStringLiteral("Terminado"));
    Linea(1, 1, 10, QStringLiteral("Terminado"));
    // Eight of ten shipped contradicts the line's finished state.
    Enviado(1, 1, 1, 8);
    // The first call changes nothing and leaves "Reintentar" in TextoError, which tells the caller
    // to ask and call again with the answer.
    EXPECT_FALSE(gestor.CambiarEstadoLineaPedido(1, 1, QString()));
    EXPECT_EQ(gestor.TextoError, QStringLiteral("Reintentar"));
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Terminado"));
    // Another text counts as a refusal: the call succeeds and the state stays.
    EXPECT_TRUE(gestor.CambiarEstadoLineaPedido(1, 1, QStringLiteral("Otra")));
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Terminado"));
    // Only the exact change, old state ">" new state, confirms it. The order's own state is then
    // recomputed from its lines.
    EXPECT_TRUE(gestor.CambiarEstadoLineaPedido(1, 1, QStringLiteral("Terminado>Pendiente")));
    EXPECT_EQ(gestor.TextoError, QString());
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Pendiente"));
    EXPECT_EQ(EstadoPedido(1), QStringLiteral("Pendiente"));
    // Pending and not shipped in full, or finished and shipped: unchanged.
    EXPECT_TRUE(gestor.CambiarEstadoLineaPedido(1, 1, QString()));
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Pendiente"));
}

// The order's state, marked when some of its lines are only forecast; the
// rule of the recomputation over its lines.
TEST_F(GestorPedidosTest, EstadoDelPedido)
{
    Pedido(1);
    Linea(1, 1, 10, QStringLiteral("Pendiente"));
    Linea(1, 2, 10, QStringLiteral("Previsto"));
    QString estado;
    gestor.EstadoPedido(1, true, estado);
    EXPECT_EQ(estado, QStringLiteral("Pendiente (Previsto)"));
    gestor.EstadoPedido(1, false, estado);
    EXPECT_EQ(estado, QStringLiteral("Pendiente"));
    // Register 0 and an unknown order both empty the text, so nothing is left from the call
    // before.
    gestor.EstadoPedido(0, true, estado);
    EXPECT_EQ(estado, QString());
    gestor.EstadoPedido(9, true, estado);
    EXPECT_EQ(estado, QString());

    // Cancelled lines are ignored; the others must agree, or the order is pending. With no line
    // left to judge, the order keeps its state, and "Sin cambio" is a made-up state that shows it
    // was not written.
    const struct {
        QStringList Lineas;
        QString Esperado;
    } casos[] = {{{"Terminado", "Anulado"}, "Terminado"},
                 {{"Previsto", "Previsto"}, "Previsto"},
                 {{"Terminado", "Previsto"}, "Pendiente"},
                 {{"Anulado"}, "Sin cambio"},
                 {{}, "Sin cambio"}};
    int registro = 10;
    for (const auto& c : casos) {
        // Raised before use, so the cases take registers 11 to 15; the check after the loop relies
        // on 12 being the one with two forecast lines.
        ++registro;
        Pedido(registro, QStringLiteral("Sin cambio"));
        int n = 0;
        for (const QString& e : c.Lineas)
            Linea(registro, ++n, 1, e);
        EXPECT_TRUE(gestor.SetEstadoPedido(registro));
        EXPECT_EQ(EstadoPedido(registro), c.Esperado) << c.Lineas.join(u',').toStdString();
    }
    Sql(QStringLiteral("UPDATE PEDIDO SET Estado = 'Previsto' WHERE NumeroRegistro = 12"));
    // An order that is itself forecast gets no mark, so the text is not "Previsto (Previsto)".
    gestor.EstadoPedido(12, true, estado);
    EXPECT_EQ(estado, QStringLiteral("Previsto"));
    // A failure is kept as text, never raised.
    Sql(QStringLiteral("DROP TABLE LPEDIDO"));
    EXPECT_FALSE(gestor.SetEstadoPedido(1));
    EXPECT_NE(gestor.TextoError, QString());
    // A new error goes on its own line after the earlier ones; an empty one clears them all.
    gestor.AnotarError(QStringLiteral("otra"));
    EXPECT_TRUE(gestor.TextoError.endsWith(QLatin1String("\r\notra")));
    gestor.AnotarError(QString());
    EXPECT_EQ(gestor.TextoError, QString());
}

// The running program answers the warehouse's order-state questions with
// the order manager, and creates the project module after quality's.
TEST(RegistroGestorPedidos, ElProgramaInstalaElGestor)
{
    RegistrarModulosPrograma();
    // The cast gives null both when no service is installed and when it is of another type, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<TGestorPedidos*>(EstadoPedidos()), nullptr);
    EXPECT_EQ(TMDProduccion::GestorPedidos(), EstadoPedidos());
    const QStringList modulos = TModuloDatosModulo::CreacionesRegistradas();
    EXPECT_GT(modulos.indexOf(QStringLiteral("MDFabricacion")), modulos.indexOf(QStringLiteral("MDCalidad")));
    // A missing name has index -1, which would let the order check above pass without quality's
    // module.
    EXPECT_GE(modulos.indexOf(QStringLiteral("MDCalidad")), 0);
    // The installed service is global to the process; removing it keeps it from tests that run
    // later.
    InstalarEstadoPedidos(nullptr);
}

} // namespace
