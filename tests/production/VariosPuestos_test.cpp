// Four stations at once, each with its production and warehouse modules on
// a connection of its own, launching work orders and posting their reports:
// every order, report and work ticket keeps a number of its own, every order
// is what the same launch and posting give alone (per unit made), and
// every article's stock movements equal their recomputation.
#include "platform/db/DbConnection.h"
#include "production/TfPRODLANZ.h"
#include "tests/production/ProduccionFixture.h"
#include "warehouse/OraculoMovimientos.h"

#include <QSet>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kPuestos = 4;
constexpr int kOrdenesPorPuesto = 6;
const QString kTodos = QStringLiteral("Todos los Niveles");
const QString kInmediato = QStringLiteral("Nivel Inmediato");

// What one station launched and what went wrong there.
struct TPuesto {
    QList<int> Ordenes;
    QList<double> Cantidades;
    QStringList Tipos;
    QList<int> Partes;
    QStringList Fallos;
};

// The modules of one station, made before its thread starts.
struct TModulosPuesto {
    TMDAlmacen Almacen;
    TMDProduccion Produccion;
    TfPRODLANZ Motor;
};

QDateTime DiaPartes()
{
    return QDateTime(QDate(2026, 6, 16), QTime(0, 0));
}

// Launches one order of Cantidad units of A and posts the report of its
// first operation, which starts the second by itself; the report gets its
// number as a report entry gives it. False, with the reason, when either
// step refused.
bool LanzarYPostar(TfPRODLANZ& Motor, TMDProduccion& Produccion, fw::db::TDbConnection& C, const QString& Tipo,
                   double Cantidad, int Operario, const QTime& Hora, int& Orden, int& Parte, QString& Fallo)
{
    Motor.LanzamientoOrdenSinMensajeProgreso = true;
    if (!Motor.LanzamientoOrden(QStringLiteral("Lanzamiento Ordenes"), 0, Tipo, QStringLiteral("OF"), QString(),
                                QStringLiteral("A"), 0, Cantidad, QString(), DiaPartes().addDays(-1),
                                DiaPartes().addDays(15), DiaPartes(), QString(), QString(), QString(), QString(), false,
                                false, QStringLiteral("Abierta"), QString(), QString(), Orden)) {
        Fallo = QStringLiteral("lanzamiento de %1").arg(Cantidad);
        return false;
    }
    Parte = TMDProduccion::GrabarParteNumerado(
        C,
        [&](int Numero) {
            return C.Exec(QStringLiteral("INSERT INTO PARTE (CodigoOperario, Fecha, Hora, NumeroParte, NumeroOrden, "
                                         "NumeroSecuencia, CantidadTerminada, GradoAvance, TiempoEjecucion, Tarifa, "
                                         "PiezasContables) VALUES (?, ?, ?, ?, ?, 10, ?, '3', ?, 20, 'SI')"),
                          {Operario, DiaPartes(), Hora, Numero, Orden, Cantidad, 0.5 * Cantidad});
        },
        &Fallo);
    if (Parte < 0)
        return false;
    if (!Produccion.ActualizarParte(Operario, DiaPartes(), Hora, Parte)) {
        Fallo = QStringLiteral("parte %1: ").arg(Parte) + Produccion.MotivoParte;
        return false;
    }
    return true;
}

// A makes 2 S and 3 P at its operation 10, which hands on to operation 20
// by itself ("Sig:3"); S makes 2 P2 at its own operation 10. Stock of P
// and P2 at 3; the successor reports go to operator 9.
class VariosPuestosTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"),
                  QStringLiteral("NO"));
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, OperarioPorDefecto) "
                           "VALUES (1, 10, 9)"));
        Sql(QStringLiteral("INSERT INTO PARAPRIM (IdRegistro, ActANoControl) VALUES (1, 60)"));
        for (const char* a : {"A", "S", "P", "P2"})
            Articulo(QString::fromUtf8(a));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('C1', 'Corte', 20)"));
        Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta) VALUES ('A', '', ''), "
                           "('S', '', '')"));
        Componente("A", "", 10, "S", "", 2, "Conjunto", 10);
        Componente("A", "", 20, "P", "", 3, "Pieza", 10);
        Componente("S", "", 10, "P2", "", 2, "Pieza", 10);
        OperacionRuta("A", "", 10, "Interna", "C1");
        OperacionRuta("A", "", 20, "Interna", "C1");
        OperacionRuta("S", "", 10, "Interna", "C1");
        Sql(QStringLiteral("UPDATE OPERCION SET OperacionPERT = 'Sig:3' WHERE CodigoArticulo = 'A' "
                           "AND NumeroOperacion = 10"));
        for (const char* a : {"P", "P2"}) {
            TDatosMovimiento d;
            d.CodigoArticulo = QString::fromUtf8(a);
            d.Fecha = QDate(2026, 5, 1);
            d.Hora = QTime(8, 0);
            d.TipoMovimiento = QStringLiteral("EC");
            d.Cantidad = 100000;
            d.Precio = 3;
            d.Importe = 300000;
            int numero = 0;
            QString error;
            ASSERT_TRUE(md->InsertarMovimiento(d, numero, error)) << error.toStdString();
        }
    }
    // An order as written, its quantities per unit ordered: operations,
    // component lines, reports with their tickets, movements.
    QString Resumen(int Orden, double Cantidad)
    {
        const QVariantList q{Cantidad, Orden};
        return Filas(QStringLiteral("SELECT NumeroSecuencia, CodigoComponente, NumeroOperacion, Cantidad / ?, Tarifa "
                                    "FROM OORDEN WHERE NumeroOrden = ? ORDER BY NumeroSecuencia"),
                     q)
               + u'#'
               + Filas(QStringLiteral("SELECT CodigoArticulo, NumeroSecuencia, CodigoComponente, Cantidad, Tipo "
                                      "FROM CORDEN WHERE NumeroOrden = ? ORDER BY CodigoArticulo, NumeroSecuencia"),
                       {Orden})
               + u'#'
               + Filas(QStringLiteral("SELECT P.NumeroSecuencia, P.CantidadTerminada / ?, P.GradoAvance, "
                                      "(SELECT COUNT(*) FROM BONO B WHERE B.CodigoOperario = P.CodigoOperario "
                                      "AND B.Fecha = P.Fecha AND B.Hora = P.Hora AND B.NumeroParte = P.NumeroParte) "
                                      "FROM PARTE P WHERE P.NumeroOrden = ? ORDER BY P.NumeroSecuencia"),
                       q)
               + u'#'
               + Filas(QStringLiteral("SELECT TipoMovimiento, CodigoArticulo, LineaDocumento, Cantidad / ?, Precio "
                                      "FROM MOVIMTO WHERE NumeroDocumento = ? ORDER BY TipoMovimiento, "
                                      "CodigoArticulo, LineaDocumento"),
                       q);
    }
};

TEST_F(VariosPuestosTest, FourStationsLaunchingAndPostingKeepEveryNumberAndEveryFigure)
{
    fw::db::TDbConnection& c = *mdp->Conexion();
    // Each kind of order launched and posted alone, for one unit.
    QHash<QString, QString> referencia;
    for (const QString& tipo : {kTodos, kInmediato}) {
        TfPRODLANZ motor;
        int orden = 0, parte = 0;
        QString fallo;
        ASSERT_TRUE(LanzarYPostar(motor, *mdp, c, tipo, 1, 1, QTime(7, 0, referencia.size()), orden, parte, fallo))
            << fallo.toStdString();
        referencia.insert(tipo, Resumen(orden, 1));
    }
    ASSERT_NE(referencia.value(kTodos), referencia.value(kInmediato));
    // The operation that hands on is not the order's last: its report
    // consumes and the one it starts receives what was made, at 10 of work
    // and 9 of P at the first operation and 10 of planned work at the
    // second.
    EXPECT_EQ(referencia.value(kInmediato).section(u'#', 3),
              QStringLiteral("EOF|A|20|1|29;SOF|P|10|3|3;SOF|S|10|2|0"));

    const fw::db::TDbServerConfig config = srv->Config();
    const QString logica = c.LogicalDatabase();
    std::vector<std::unique_ptr<TModulosPuesto>> modulos;
    for (int i = 0; i < kPuestos; ++i)
        modulos.push_back(std::make_unique<TModulosPuesto>());
    QList<TPuesto> puestos(kPuestos);
    std::vector<std::thread> hilos;
    for (int i = 0; i < kPuestos; ++i)
        hilos.emplace_back([&, i] {
            TPuesto& r = puestos[i];
            fw::db::TDbConnection conexion(config, logica);
            if (!conexion.Open()) {
                r.Fallos << conexion.LastError().Text;
                return;
            }
            TModulosPuesto& m = *modulos[i];
            m.Almacen.SetConexion(&conexion);
            m.Produccion.SetConexion(&conexion);
            m.Produccion.SetAlmacen(&m.Almacen);
            m.Motor.SetProduccion(&m.Produccion);
            for (int k = 0; k < kOrdenesPorPuesto; ++k) {
                const QString tipo = k % 2 == 0 ? kTodos : kInmediato;
                const double cantidad = i + k + 2;
                int orden = 0, parte = 0;
                QString fallo;
                if (LanzarYPostar(m.Motor, m.Produccion, conexion, tipo, cantidad, i + 1, QTime(8, k), orden, parte,
                                  fallo)) {
                    r.Ordenes << orden;
                    r.Cantidades << cantidad;
                    r.Tipos << tipo;
                    r.Partes << parte;
                } else {
                    r.Fallos << fallo;
                }
            }
            m.Produccion.SetConexion(nullptr);
            m.Almacen.SetConexion(nullptr);
            conexion.Close();
        });
    for (auto& h : hilos)
        h.join();

    QSet<int> ordenes;
    int lanzadas = 0;
    for (const TPuesto& r : puestos) {
        EXPECT_EQ(r.Fallos, QStringList());
        lanzadas += r.Ordenes.size();
        for (int n : r.Ordenes)
            ordenes.insert(n);
    }
    ASSERT_EQ(lanzadas, kPuestos * kOrdenesPorPuesto);
    // Distinct numbers: orders, reports (the ones entered and the ones
    // their postings started) and work tickets.
    EXPECT_EQ(ordenes.size(), lanzadas);
    const int total = lanzadas + 2;
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Numero) FROM ORDEN")),
              QStringLiteral("%1|%1").arg(total));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NumeroParte) FROM PARTE")),
              QStringLiteral("%1|%1").arg(2 * total));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NumeroBono) FROM BONO")),
              QStringLiteral("%1|%1").arg(2 * total));
    // Every order is the one launched and posted alone, unit for unit.
    for (const TPuesto& r : puestos)
        for (int j = 0; j < r.Ordenes.size(); ++j)
            EXPECT_EQ(Resumen(r.Ordenes.at(j), r.Cantidades.at(j)), referencia.value(r.Tipos.at(j)))
                << r.Ordenes.at(j);
    // Every article's movements equal their recomputation.
    for (const char* a : {"A", "S", "P", "P2"}) {
        QList<TDiferenciaMovimiento> diferencias;
        QString motivo;
        EXPECT_TRUE(ComprobarArticulo(c, QString::fromUtf8(a), 2, diferencias, motivo)) << motivo.toStdString();
        EXPECT_EQ(diferencias.size(), 0) << a;
    }
}

} // namespace
