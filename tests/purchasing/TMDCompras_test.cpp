// The purchasing data module: its parameters, the redefinition test, the
// numbers of new orders and requests, and the states of orders and lines.
#include "tests/purchasing/ComprasFixture.h"

namespace {

using TMDComprasTest = ComprasTest;

// A company without purchasing parameters gets a row with every switch
// off; a switch counts only when it holds exactly "SI".
TEST_F(TMDComprasTest, ParametrosPorDefectoEInterruptores)
{
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARACCOM")), QStringLiteral("1"));
    EXPECT_EQ(mdc->Parametro(QStringLiteral("SeriesPedidosC")), QStringLiteral("NO"));
    EXPECT_EQ(mdc->Parametro(QStringLiteral("SituacionPedido")), QStringLiteral("Pendiente"));
    Paracom(QStringLiteral("SeriesPedidosC = 'si'"));
    mdc->RefrescarParametros();
    EXPECT_FALSE(mdc->ParametroSI(QStringLiteral("SeriesPedidosC")));
    Paracom(QStringLiteral("SeriesPedidosC = 'SI'"));
    mdc->RefrescarParametros();
    EXPECT_TRUE(mdc->ParametroSI(QStringLiteral("SeriesPedidosC")));
    // A second creation keeps the one row.
    TMDCompras::CrearMDCompras(inic.get());
    mdc = MDCompras;
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARACCOM")), QStringLiteral("1"));
}

// The names are tested between colons: both order routines follow the
// name "GeneraPedidoCompras", the mail routine does not.
TEST_F(TMDComprasTest, RutinasRedefinidas)
{
    for (const QString& nombre : {QString(), QStringLiteral("GeneraPedidoCompras")})
        EXPECT_FALSE(TMDCompras::EsRutinaRedefinida(nombre)) << nombre.toStdString();
    TMDCompras::RutinasRedefinidas = QStringLiteral(":GeneraPedidoCompras:");
    EXPECT_TRUE(TMDCompras::EsRutinaRedefinida(QStringLiteral("GeneraPedidoCompras")));
    EXPECT_FALSE(TMDCompras::EsRutinaRedefinida(QStringLiteral("EnviarPedidoPorEMail")));
    EXPECT_FALSE(TMDCompras::EsRutinaRedefinida(QStringLiteral("generapedidocompras")));
    // Without hooks the extension's defaults answer; with them, the hooks.
    EXPECT_EQ(mdc->GeneraPedidoCompras(QStringLiteral("CodigoProveedor=7")), 0);
    TMDCompras::MDComprasExt().GeneraPedidoCompras = [](const QString&, int& N, int& L) {
        N = 41;
        L = 2;
    };
    TMDCompras::MDComprasExt().GeneraPedidoComprasArticulos = [](int, int, const QString&, const QString&,
                                                                 const QString&) { return 42; };
    EXPECT_EQ(mdc->GeneraPedidoCompras(QStringLiteral("CodigoProveedor=7")), 41);
    EXPECT_EQ(mdc->GeneraPedidoCompras(7, 0, QString(), QStringLiteral("A||1"), QString()), 42);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PEDIDOC")), QStringLiteral("0"));
}

// Plain numbers follow the highest order; series numbers stay within the
// series' range, whose width is the series' digits (4 to 9, else 9).
TEST_F(TMDComprasTest, NuevoNumeroPedido)
{
    EXPECT_EQ(mdc->NuevoNumeroPedido(0), 1);
    Pedido(5);
    EXPECT_EQ(mdc->NuevoNumeroPedido(0), 6);

    Paracom(QStringLiteral("SeriesPedidosC = 'SI'"));
    Sql(QStringLiteral("INSERT INTO SERIE (Codigo, Descripcion, NumeroDigitos) VALUES (2, 'Dos', 6), "
                       "(12, 'Doce', 4), (13, 'Trece', 3), (14, 'Catorce', 12)"));
    struct Caso {
        int Serie;
        int Esperado;
    };
    for (const Caso& c : {Caso{2, 200001}, Caso{12, 1201}, Caso{13, 130000001}, Caso{14, 140000001}, Caso{99, -1}})
        EXPECT_EQ(mdc->NuevoNumeroPedido(c.Serie), c.Esperado) << c.Serie;
    Pedido(200007);
    Pedido(1299);
    EXPECT_EQ(mdc->NuevoNumeroPedido(2), 200008);
    EXPECT_EQ(mdc->NuevoNumeroPedido(12), 1300); // the top taken: past the range
    qlonglong desde = 0, hasta = 0;
    EXPECT_EQ(mdc->NuevoNumeroPedido(12, desde, hasta), 1300);
    EXPECT_EQ(desde, 1200);
    EXPECT_EQ(hasta, 1299);

    // Material requests have their own switch and table.
    EXPECT_EQ(mdc->NuevoNumeroSolicitud(2), 1);
    Paracom(QStringLiteral("SeriesSolicitudes = 'SI'"));
    EXPECT_EQ(mdc->NuevoNumeroSolicitud(2), 200001);
    EXPECT_EQ(mdc->NuevoNumeroSolicitud(99), -1);
}

// An order's state follows its lines that are not cancelled.
TEST_F(TMDComprasTest, EstadoPedidoDesdeSusLineas)
{
    struct Caso {
        QStringList Lineas;
        QString Esperado;
    };
    const QList<Caso> casos = {
        {{"Terminado", "Anulado"}, "Terminado"},
        {{"Previsto", "Previsto"}, "Previsto"},
        {{"Pendiente", "Terminado"}, "Pendiente"},
        {{"Previsto", "Terminado"}, "Pendiente"},
        {{"Anulado"}, "Inicial"},
        {{}, "Inicial"},
    };
    int numero = 0;
    for (const Caso& c : casos) {
        ++numero;
        Pedido(numero, 7, QStringLiteral("Inicial"));
        int linea = 0;
        for (const QString& e : c.Lineas)
            LineaPedido(numero, ++linea, 1, 1, 21, 0, e);
        EXPECT_TRUE(mdc->AsignaEstadoPedido(numero));
        EXPECT_EQ(EstadoPedido(numero), c.Esperado) << c.Lineas.join(u',').toStdString();
        EXPECT_EQ(mdc->EsPedidoPrevistoComputable(numero, 0),
                  std::all_of(c.Lineas.begin(), c.Lineas.end(), [](const QString& e) { return e == "Previsto"; }));
    }
    EXPECT_TRUE(mdc->EsPedidoPrevistoComputable(0, 0));
}

// A line closes when all it ordered has been received (more closes it too)
// and reopens, when the user agrees, when a receipt takes some back.
TEST_F(TMDComprasTest, SituacionDeLaLineaPorLoRecibido)
{
    Pedido(1);
    LineaPedido(1, 1, 10, 100);
    LineaEntrada(1, 1, 1, 1, 8);
    mdc->ActualizarSituacionPedido(1, 1);
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Pendiente"));
    LineaEntrada(2, 1, 1, 1, 2);
    mdc->ActualizarSituacionPedido(1, 1);
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Terminado"));
    EXPECT_EQ(EstadoPedido(1), QStringLiteral("Terminado"));

    // Back below the ordered quantity: silent mode keeps the default "NO".
    Sql(QStringLiteral("DELETE FROM LENTRADA WHERE NumeroRegistro = 2"));
    mdc->ActualizarSituacionPedido(1, 1);
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Terminado"));
    Responder({QStringLiteral("SI")});
    mdc->ActualizarSituacionPedido(1, 1);
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_EQ(Mostrados().first(),
              QStringLiteral("Por la modificación de la cantidad del albarán la Línea 1 del "
                             "Pedido 1 que estaba en Terminado pasa a Pendiente ¿Desea continuar?"));
    EXPECT_EQ(EstadoLinea(1, 1), QStringLiteral("Pendiente"));
    EXPECT_EQ(EstadoPedido(1), QStringLiteral("Pendiente"));

    // A forecast line is never touched; a received line goes back to
    // pending on request.
    LineaPedido(1, 2, 1, 1, 21, 0, QStringLiteral("Previsto"));
    LineaEntrada(3, 1, 1, 2, 5);
    mdc->ActualizarSituacionPedido(1, 2);
    EXPECT_EQ(EstadoLinea(1, 2), QStringLiteral("Previsto"));
    EXPECT_TRUE(mdc->AsignaEstadoPendienteLPedido(1, 2));
    EXPECT_EQ(EstadoLinea(1, 2), QStringLiteral("Pendiente"));
    EXPECT_TRUE(mdc->AsignaEstadoPendienteLPedido(1, 9));
    EXPECT_TRUE(mdc->AsignaEstadoPendienteLPedido(0, 1));
}

// The last receipt invoiced under the supplier's invoice number, else the
// invoice's own date.
TEST_F(TMDComprasTest, FechaUltimaOperacion)
{
    EXPECT_FALSE(mdc->FechaUltimaOperacion(7, QStringLiteral("F-1")).isValid());
    Sql(QStringLiteral("INSERT INTO FACTURAC (Ejercicio, NumeroDocumento, EmpresaContable, CodigoProveedor, "
                       "NumeroFactura, Fecha) VALUES (2026, 1, 1, 7, 'F-1', ?)"),
        {F(2026, 6, 30)});
    EXPECT_EQ(mdc->FechaUltimaOperacion(7, QStringLiteral("F-1")), F(2026, 6, 30));
    for (int r : {1, 2}) {
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor) VALUES (?, ?, 7)"),
            {r, F(2026, 6, 10 + r)});
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoProveedor, NumeroFactura) "
                           "VALUES (?, 1, 7, 'F-1')"),
            {r});
    }
    EXPECT_EQ(mdc->FechaUltimaOperacion(7, QStringLiteral("F-1")), F(2026, 6, 12));
    EXPECT_EQ(mdc->FechaUltimaOperacion(8, QStringLiteral("F-1")), QDateTime());
}

} // namespace
