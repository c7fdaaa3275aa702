// The stock query "Consulta de Existencias" over FW_BENCH_ARTICULOS items
// (5,000 by default) with FW_BENCH_MOVIMIENTOS movements (100,000), and the
// lot grid of one item with 200 lots, on SQLite.
//
// A timed command. It makes a company of its own in a private temporary
// folder, loads the items, their movements (with the running values the
// recording leaves), a customer order line still to ship for one item in
// ten and a purchase-order line still to receive for another one in ten,
// and then measures:
//   - the window applying the whole range and every row read (the six
//     figures of each item), without and with a filter on the figures:
//     time, statements of the company connection per row;
//   - one batched SQL pass giving the same figures (stock, to ship, to
//     receive; the data holds no work orders, so reserved and to
//     manufacture are 0 on both sides), and how many rows differ;
//   - the lot grid of an item with 200 lots (CargarDatosMovLote) against
//     one statement giving the same lots with their stock;
//   - the warehouse-by-lot view of that item (2 warehouses x 200 lots): all
//     its cells at once as the item master reads them, cell by cell as it
//     read them before, and one grouped statement giving the same cells.
#include "bench/InsercionBench.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "warehouse/FuncionesStock.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TfALMACEXI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// The CPU time of this thread (the engine runs in it): on a shared, loaded
// machine it moves far less than the wall time, which also holds the
// waits for a free core.
double SegundosCpuExistencias()
{
    // This clock counts only the calling thread, so work done in other threads is not in the
    // figure. The value means nothing on its own: callers take it before and after a step and
    // subtract.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Every statement the engine starts on the company connection.
qint64 gSentenciasExistencias = 0;

// Callback for sqlite3_trace_v2, which calls it as a prepared statement begins to run. The
// arguments are not needed because the event mask lets only statement starts through. The counter
// is a plain integer, so the connection must be used from one thread.
int ContarSentenciaExistencias(unsigned, void*, void*, void*)
{
    ++gSentenciasExistencias;
    return 0;
}

// The number is padded to five digits, so 42 gives "A00042" and text order equals numeric order up
// to 99999. These codes sort between the empty string and "zzzz", the range used by the
// measurements below.
QString CodigoExistencias(int I)
{
    return QStringLiteral("A%1").arg(I, 5, 10, QLatin1Char('0'));
}

// Rows of a multi-row INSERT, 100 at a time, in one transaction.
class TCargaExistencias {
public:
    // Cabecera must end in "VALUES ", since the row groups are appended straight to it, and
    // Columnas must equal the number of values passed to each Fila. There is no destructor that
    // writes the rest, so the owner has to call Volcar after the last row. The connection is held
    // by reference and must outlive the object.
    TCargaExistencias(fw::db::TDbConnection& C, QString Cabecera, int Columnas)
        : c_(C), cabecera_(std::move(Cabecera)), columnas_(Columnas)
    { }
    void Fila(const QVariantList& Valores)
    {
        // The row's values are appended one by one to a single flat list, which is what the
        // positional parameters need: 100 rows of 13 columns become 1,300 bound values in row
        // order.
        valores_ << Valores;
        if (++filas_ == 100)
            Volcar();
    }
    void Volcar()
    {
        // A row count that is an exact multiple of 100 leaves nothing pending for the caller's
        // final Volcar. Without this return the statement would end in "VALUES " with no row.
        if (filas_ == 0)
            return;
        QStringList grupos;
        // One group of placeholders per row, for example "(?,?,?)" for three columns. Only
        // placeholders go into the SQL text; the values are bound.
        const QString grupo = QStringLiteral("(") + QStringList(columnas_, QStringLiteral("?")).join(u',') + u')';
        for (int i = 0; i < filas_; ++i)
            grupos << grupo;
        fwbench::EjecutarBench(c_, cabecera_ + grupos.join(u','), valores_);
        // Both members are reset together, because the next statement takes its number of groups
        // from filas_ and its parameters from valores_, and the two must agree.
        valores_.clear();
        filas_ = 0;
    }

private:
    fw::db::TDbConnection& c_;
    QString cabecera_;
    int columnas_;
    QVariantList valores_;
    int filas_ = 0;
};

// Fills the empty tables in a single transaction, so that SQLite does not commit after every 100
// rows. The data is the same on every run with the same sizes. Articulos must be at least 1,
// because the movements are shared out by dividing by it. No delivery or receipt lines are
// written, so the order lines stay pending for their whole quantity.
void CargarExistencias(fw::db::TDbConnection& C, int Articulos, int Movimientos)
{
    C.BeginTransaction();
    TCargaExistencias articulos(C, QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, UnidadMedida) VALUES "),
                                3);
    for (int i = 0; i < Articulos; ++i)
        articulos.Fila({CodigoExistencias(i), QStringLiteral("Artículo %1").arg(i), QStringLiteral("UD")});
    articulos.Volcar();
    TCargaExistencias movimientos(
        C,
        QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoAlmacen, "
                       "Cantidad, NumeroLote, StockArticulo, StockAlmacen, StockLote, PrecioMedio, Auto) VALUES "),
        13);
    // Stock of each item so far. It is stored in every movement row, so the latest movement of an
    // item holds its current stock, which is what the batched SQL reads instead of adding up all
    // the movements.
    QHash<int, double> stock;
    for (int i = 0; i < Movimientos; ++i) {
        // The movements go round the items in turn: the remainder picks the item, and the quotient
        // is the round, which gives the day and the direction, with every third round an exit.
        // With 5,000 items, item 3 gets i = 3 (in 4), i = 5003 (in 6) and i = 10003 (out 1), so
        // its stored stock runs 4, 10, 9 over 1, 2 and 3 January 2025.
        const int articulo = i % Articulos;
        const bool entrada = (i / Articulos) % 3 != 2;
        const double cantidad = 1 + i % 7;
        stock[articulo] += entrada ? cantidad : -cantidad;
        // All these movements are in warehouse W1, so the stock of the item and of the warehouse
        // are the same number. The lot is left blank and its stock is 0.
        movimientos.Fila({i + 1, CodigoExistencias(articulo), QDate(2025, 1, 1).addDays(i / Articulos),
                          QTime(8, 0).addSecs(articulo % 3600), entrada ? QStringLiteral("EC") : QStringLiteral("SV"),
                          QStringLiteral("W1"), cantidad, QString(), stock[articulo], stock[articulo], 0, 2.5,
                          QStringLiteral("SI")});
    }
    movimientos.Volcar();
    TCargaExistencias pedidos(C,
                              QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, "
                                             "Cantidad, Estado) VALUES "),
                              5);
    TCargaExistencias compras(C,
                              QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, "
                                             "Cantidad, Estado) VALUES "),
                              5);
    // Steps of ten give a customer line of 5 to A00010 and a purchase line of 7 to the next item,
    // A00011, so the two pending figures normally fall on different items. If the stepped item is
    // the last one, it takes both lines: with 11 items, A00010 gets the 5 and the 7.
    for (int i = 0; i < Articulos; i += 10) {
        pedidos.Fila({i + 1, 1, CodigoExistencias(i), 5, QStringLiteral("Pendiente")});
        compras.Fila({i + 1, 1, CodigoExistencias(i + 1 < Articulos ? i + 1 : i), 7, QStringLiteral("Pendiente")});
    }
    pedidos.Volcar();
    compras.Volcar();
    // The item of the lot grid: 200 lots in two warehouses.
    TCargaExistencias lotes(
        C,
        QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoAlmacen, "
                       "Cantidad, NumeroLote, StockArticulo, StockAlmacen, StockLote, PrecioMedio, Auto) VALUES "),
        13);
    double total = 0;
    // The first 200 rows bring 10 units into each lot and the next 200 take 3 out, so each lot
    // ends with 7 and the item with 1,400. Lot L005 enters at i = 5 on 1 January 2026 and leaves
    // at i = 205 on 11 January, so its exit is its latest movement. The parity of the lot picks
    // the warehouse, so a lot is found in only one of them.
    for (int i = 0; i < 400; ++i) {
        const int lote = i % 200;
        const double cantidad = i < 200 ? 10 : 3;
        total += i < 200 ? cantidad : -cantidad;
        // The numbers go on after the ordinary movements so that none repeats. The code "LOTES" is
        // not added to ARTICULO, so this item gives no row in the queries that start from that
        // table.
        lotes.Fila({Movimientos + i + 1, QStringLiteral("LOTES"), QDate(2026, 1, 1).addDays(i / 20),
                    QTime(9, 0).addSecs(i), i < 200 ? QStringLiteral("EC") : QStringLiteral("SV"),
                    QStringLiteral("W%1").arg(lote % 2), cantidad,
                    QStringLiteral("L%1").arg(lote, 3, 10, QLatin1Char('0')), total, 0, i < 200 ? 10 : 7, 2.5,
                    QStringLiteral("SI")});
    }
    lotes.Volcar();
    C.Commit();
}

// The figures of one item as the window shows them, kept for comparison with the batched SQL.
// Reserved, available and to-manufacture figures are not held here. The zero defaults matter: they
// are what a lookup of an unknown item returns.
struct TCifras {
    double Existencia = 0;
    double PendienteEnviar = 0;
    double PendienteRecibir = 0;
};

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    // Line buffering shows each result as soon as it is measured, even when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int articulos =
        qEnvironmentVariableIsSet("FW_BENCH_ARTICULOS") ? qEnvironmentVariableIntValue("FW_BENCH_ARTICULOS") : 5000;
    const int movimientos = qEnvironmentVariableIsSet("FW_BENCH_MOVIMIENTOS")
                                ? qEnvironmentVariableIntValue("FW_BENCH_MOVIMIENTOS")
                                : 100000;
    // Set before any service is created, so that messages raised from the start on fall under the
    // silent level. The text gathered in MensajeProceso is printed at the end.
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    // Removes its folder when it is destroyed. It is declared outside the try block so that the
    // databases inside it last through the cleanup at the end of main.
    QTemporaryDir carpeta;
    TfGENEINIC* servicios = nullptr;
    TModuloDatos* modulo = nullptr;
    try {
        TConfiguracionConexion configuracion;
        configuracion.Servidor.Engine = fw::db::TDbEngine::SQLite;
        configuracion.Servidor.DataFolder = carpeta.path();
        configuracion.PathBaseDatosGeneral = QStringLiteral(FW_SCHEMA_DIR);
        // The connections belong to the application, as in the program, so
        // that the windows' queries find them.
        servicios = new TfGENEINIC(&aplicacion);
        servicios->ConectarBasesDatos(configuracion);
        servicios->ActivarBaseDatosEmpresa(1);
        modulo = new TModuloDatos(servicios);
        ModuloDatos = modulo;
        TModuloDatos::DecimalesMonedaBase = 2;
        // Every table the figures read, made as the program makes a missing
        // one, so that no statement fails on a missing table.
        for (const char* t : {"ARTICULO", "MOVIMTO",  "PARAALMA", "PARAGENE", "LPEDIDO", "PEDIDO",   "LPEDIDOC",
                              "PEDIDOC",  "LALBARAN", "LENTRADA", "ENTRADA",  "OORDEN",  "CORDEN",   "ORDEN",
                              "ORDENF",   "UDADINT",  "UDADCOM",  "PARTE",    "PARTEF",  "NALMACEN", "ALMACEN"})
            if (!modulo->ExisteTabla(QLatin1String(t))
                && !servicios->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0))
                throw std::runtime_error(std::string("no se pudo crear ") + t);
        TMDAlmacen* md = TMDAlmacen::CrearMDAlmacen(servicios);
        fw::db::TDbConnection& c = *md->Conexion();
        fwbench::EjecutarBench(c,
                               QStringLiteral("UPDATE PARAALMA SET ControlAlmacenes = 'SI', ControlNumeroLote = 'SI'"));
        // The UPDATE went straight to the database, so the parameters are read again here for md
        // to work with warehouse and lot control switched on.
        md->Parametros->Refresh();
        // Qt hands the native handle over inside a QVariant whose data is a pointer to the sqlite3
        // pointer, hence the double indirection in the cast. The cast is valid only for this exact
        // type, so the type name is checked first.
        const QVariant manejador = c.Handle().driver()->handle();
        if (qstrcmp(manejador.typeName(), "sqlite3*") != 0)
            throw std::runtime_error("la conexión no es de SQLite");
        // Counting begins here, after the tables were made, but the load below is counted too. For
        // that reason each measurement notes the counter beforehand and prints a difference, never
        // the total.
        sqlite3_trace_v2(*static_cast<sqlite3* const*>(manejador.data()), SQLITE_TRACE_STMT,
                         &ContarSentenciaExistencias, nullptr);
        QWidget raiz;
        QElapsedTimer reloj;
        reloj.start();
        CargarExistencias(c, articulos, movimientos);
        std::printf("SQLite: %d artículos, %d movimientos cargados en %.1f s\n", articulos, movimientos,
                    reloj.elapsed() / 1000.0);

        // ---- The window ----
        QHash<QString, TCifras> ventana;
        // Index 0 is the run without a filter and index 1 the run with it. Both arrays are kept
        // until the SQL passes have been timed, as the ratios are printed there.
        double segundosVentana[2] = {0, 0};
        double cpuVentana[2] = {0, 0};
        {
            // A first apply warms the engine's cache and the statements, as
            // a storekeeper's first query of the day would.
            auto* primera = new TfALMACEXI(&raiz);
            // The upper limit sorts after every loaded code, so the range takes in all the items.
            primera->EditHastaArticulo->setText(QStringLiteral("zzzz"));
            reloj.restart();
            primera->pbAplicarClick(nullptr);
            primera->Articulo->RecorrerFilas([] { return true; });
            std::printf("ventana, primera vez (en frío): %.3f s\n", double(reloj.nsecsElapsed()) / 1e9);
            delete primera;
        }
        for (bool conFiltro : {false, true}) {
            auto* form = new TfALMACEXI(&raiz);
            form->EditDesdeArticulo->setText(QString());
            form->EditHastaArticulo->setText(QStringLiteral("zzzz"));
            // No stock in this data comes near -999999, so the filter keeps every row. Both runs
            // therefore return the same items, and the gap between their times is the cost of
            // filtering on a calculated figure.
            if (conFiltro)
                form->ListaFiltros = {QStringLiteral("Existencia;>=;-999999")};
            const qint64 sentenciasAntes = gSentenciasExistencias;
            const double cpuAntes = SegundosCpuExistencias();
            reloj.restart();
            // The handler is called directly, without an event loop. The time is noted once it
            // returns, and again after the rows are read, so the report can split opening from
            // reading.
            form->pbAplicarClick(nullptr);
            const double segundosAplicar = double(reloj.nsecsElapsed()) / 1e9;
            int filas = 0;
            form->Articulo->RecorrerFilas([&] {
                auto v = [&](const char* Campo) {
                    return double(form->Articulo->FieldByName(QLatin1String(Campo))->AsFloat());
                };
                // The figures are read inside the timed loop on purpose, as reading them is part
                // of what the window costs. The second run overwrites the entries of the first
                // under the same codes, so the later comparison uses the figures of the filtered
                // run.
                ventana[form->Articulo->FieldByName(QStringLiteral("Codigo"))->AsString()] = {
                    v("Existencia"), v("PendienteEnviar"), v("PendienteRecibir")};
                ++filas;
                return true;
            });
            const double segundos = double(reloj.nsecsElapsed()) / 1e9;
            segundosVentana[conFiltro ? 1 : 0] = segundos;
            cpuVentana[conFiltro ? 1 : 0] = SegundosCpuExistencias() - cpuAntes;
            const qint64 sentencias = gSentenciasExistencias - sentenciasAntes;
            std::printf("ventana %s: %d filas en %.3f s (%.3f ms por fila), %lld sentencias (%.4f por fila), "
                        "%d cálculos de cifras\n",
                        conFiltro ? "con filtro en las cifras" : "sin filtro", filas, segundos,
                        filas ? 1000.0 * segundos / filas : 0.0, static_cast<long long>(sentencias),
                        filas ? double(sentencias) / filas : 0.0, form->CalculosRealizados());
            std::printf("  de ello, aplicar (abrir la consulta con sus cifras): %.3f s; leer las filas: %.3f s\n",
                        segundosAplicar, segundos - segundosAplicar);
            delete form;
        }

        // Where the window's time goes: the six range forms alone, and the
        // item rows alone (every column of ARTICULO, as the window reads
        // them, without figures).
        {
            const fw::funciones::TRangoArticulos rango{QString(), QStringLiteral("zzzz"), QString(), QString()};
            const qint64 antesRangos = gSentenciasExistencias;
            reloj.restart();
            qsizetype cifras = 0;
            // Each entry pairs a label with a call over the same range as the window. Only the
            // sizes of the results are used, added up as the number of figures returned.
            const std::pair<const char*, std::function<qsizetype()>> formas[] = {
                {"existencia", [&] { return md->StockArticuloRango(rango).size(); }},
                {"reservado", [&] { return md->ReservadoFabricacionRango(rango).size(); }},
                {"disponible", [&] { return md->DisponibleRango(rango).size(); }},
                {"pendiente de enviar", [&] { return md->CantidadPteEnviarRango(rango).size(); }},
                {"pendiente de recibir", [&] { return md->CantidadPteRecibirRango(rango).size(); }},
                {"pendiente de fabricar", [&] { return md->PendienteFabricacionRango(rango).size(); }}};
            QStringList tiempos;
            for (const auto& [nombre, forma] : formas) {
                // Each form has a timer of its own while reloj runs across all six. The total also
                // holds the formatting of the labels, so it comes out slightly above the sum of
                // the parts.
                QElapsedTimer unaForma;
                unaForma.start();
                cifras += forma();
                tiempos << QStringLiteral("%1 %2 ms")
                               .arg(QLatin1String(nombre))
                               .arg(double(unaForma.nsecsElapsed()) / 1e6, 0, 'f', 1);
            }
            std::printf("  de ello, las seis formas de rango: %.3f s, %lld sentencias, %lld cifras (%s)\n",
                        double(reloj.nsecsElapsed()) / 1e9,
                        static_cast<long long>(gSentenciasExistencias - antesRangos), static_cast<long long>(cifras),
                        qPrintable(tiempos.join(QStringLiteral(", "))));
            // This widget owns the query, so leaving the block also destroys the query before the
            // next measurement.
            QWidget duenoFilas(&raiz);
            auto* filasArticulo = new TZRBQuery(&duenoFilas);
            filasArticulo->SetDatabaseName(QStringLiteral("ZRBPDX"));
            filasArticulo->SetSQLText(
                QStringLiteral("SELECT A.* FROM ARTICULO A WHERE A.Codigo >= ? AND A.Codigo <= ? ORDER BY A.Codigo"));
            filasArticulo->Params = {QString(), QStringLiteral("zzzz")};
            reloj.restart();
            filasArticulo->Open();
            int leidas = 0;
            filasArticulo->RecorrerFilas([&] {
                ++leidas;
                return true;
            });
            std::printf("  de ello, las filas de ARTICULO (%d columnas) sin cifras: %d filas en %.3f s\n",
                        int(filasArticulo->Fields().size()), leidas, double(reloj.nsecsElapsed()) / 1e9);
        }

        // ---- One batched pass ----
        const double cpuAntesSql = SegundosCpuExistencias();
        reloj.restart();
        const qint64 sentenciasAntes = gSentenciasExistencias;
        int diferentes = 0;
        int filas = 0;
        fw::db::TDbError error;
        // Gives one row per item from correlated subqueries. Stock is the stored value of the
        // latest movement, with the movement number settling ties of date and time. The pending
        // figures are ordered less delivered, or less received, over the lines marked 'Pendiente'.
        // For A00010 nothing has been delivered, so the inner sum is null, becomes 0, and 5 - 0 =
        // 5 is left to ship. The outer COALESCE turns an item without lines into 0.
        const bool leido = c.ReadRows(
            QStringLiteral(
                "SELECT A.Codigo, "
                "COALESCE((SELECT M.StockArticulo FROM MOVIMTO M WHERE M.CodigoArticulo = A.Codigo "
                "ORDER BY M.Fecha DESC, M.Hora DESC, M.Numero DESC LIMIT 1), 0), "
                "COALESCE((SELECT SUM(L.Cantidad - COALESCE((SELECT SUM(LA.Cantidad) FROM LALBARAN LA "
                "WHERE LA.NumeroRegistro = L.NumeroRegistro AND LA.LineaRegistro = L.Linea), 0)) FROM LPEDIDO L "
                "WHERE L.CodigoArticulo = A.Codigo AND L.Estado = 'Pendiente'), 0), "
                "COALESCE((SELECT SUM(L.Cantidad - COALESCE((SELECT SUM(LE.Cantidad) FROM LENTRADA LE "
                "WHERE LE.NumeroPedido = L.NumeroPedido AND LE.LineaPedido = L.Linea), 0)) FROM LPEDIDOC L "
                "WHERE L.CodigoArticulo = A.Codigo AND L.Estado = 'Pendiente'), 0) "
                "FROM ARTICULO A WHERE A.Codigo >= ? AND A.Codigo <= ? ORDER BY A.Codigo"),
            {QString(), QStringLiteral("zzzz")}, 4,
            [&](const QVariant* v) {
                ++filas;
                // A code the window did not return gives zeros here, so it counts as different
                // only if one of its SQL figures is not zero. The row counts printed for both
                // sides show whether any item is missing.
                const TCifras w = ventana.value(v[0].toString());
                // The figures are doubles that may have been summed in a different order on each
                // side, so they are compared with a small tolerance. The comparison runs inside
                // the timed pass and is part of its time.
                if (std::abs(w.Existencia - v[1].toDouble()) > 1e-6
                    || std::abs(w.PendienteEnviar - v[2].toDouble()) > 1e-6
                    || std::abs(w.PendienteRecibir - v[3].toDouble()) > 1e-6)
                    ++diferentes;
            },
            &error);
        if (!leido)
            throw std::runtime_error(error.Text.toStdString());
        const double segundosSql = double(reloj.nsecsElapsed()) / 1e9;
        const double cpuSql = SegundosCpuExistencias() - cpuAntesSql;
        const qint64 sentenciasSql = gSentenciasExistencias - sentenciasAntes;
        std::printf("pasada SQL única: %d filas en %.3f s (%.3f ms por fila), %lld sentencias (%.4f por fila); filas "
                    "con cifras distintas de la ventana: %d\n",
                    filas, segundosSql, filas ? 1000.0 * segundosSql / filas : 0.0,
                    static_cast<long long>(sentenciasSql), filas ? double(sentenciasSql) / filas : 0.0, diferentes);
        // A ratio above 1 means the window was slower than the single pass. A pass too short to be
        // measured prints 0 instead of dividing by zero.
        for (int i = 0; i < 2; ++i)
            std::printf("ventana %s / pasada SQL: %.2f veces\n", i ? "con filtro" : "sin filtro",
                        segundosSql > 0 ? segundosVentana[i] / segundosSql : 0.0);
        for (int i = 0; i < 2; ++i)
            std::printf("en tiempo de CPU: ventana %s %.3f s, pasada SQL %.3f s: %.2f veces\n",
                        i ? "con filtro" : "sin filtro", cpuVentana[i], cpuSql,
                        cpuSql > 0 ? cpuVentana[i] / cpuSql : 0.0);

        // The same pass with every column of ARTICULO, read through a query
        // of the data layer as the window reads its rows.
        {
            QWidget duenoPasada(&raiz);
            auto* pasada = new TZRBQuery(&duenoPasada);
            pasada->SetDatabaseName(QStringLiteral("ZRBPDX"));
            pasada->SetSQLText(QStringLiteral(
                "SELECT A.*, "
                "COALESCE((SELECT M.StockArticulo FROM MOVIMTO M WHERE M.CodigoArticulo = A.Codigo "
                "ORDER BY M.Fecha DESC, M.Hora DESC, M.Numero DESC LIMIT 1), 0) AS CifraExistencia, "
                "COALESCE((SELECT SUM(L.Cantidad - COALESCE((SELECT SUM(LA.Cantidad) FROM LALBARAN LA "
                "WHERE LA.NumeroRegistro = L.NumeroRegistro AND LA.LineaRegistro = L.Linea), 0)) FROM LPEDIDO L "
                "WHERE L.CodigoArticulo = A.Codigo AND L.Estado = 'Pendiente'), 0) AS CifraEnviar, "
                "COALESCE((SELECT SUM(L.Cantidad - COALESCE((SELECT SUM(LE.Cantidad) FROM LENTRADA LE "
                "WHERE LE.NumeroPedido = L.NumeroPedido AND LE.LineaPedido = L.Linea), 0)) FROM LPEDIDOC L "
                "WHERE L.CodigoArticulo = A.Codigo AND L.Estado = 'Pendiente'), 0) AS CifraRecibir "
                "FROM ARTICULO A WHERE A.Codigo >= ? AND A.Codigo <= ? ORDER BY A.Codigo"));
            pasada->Params = {QString(), QStringLiteral("zzzz")};
            const qint64 antesPasada = gSentenciasExistencias;
            reloj.restart();
            pasada->Open();
            int leidas = 0;
            // The rows are only counted. The three calculated columns are produced by the query
            // but not read field by field, as the window's loop does.
            pasada->RecorrerFilas([&] {
                ++leidas;
                return true;
            });
            const double segundosPasada = double(reloj.nsecsElapsed()) / 1e9;
            std::printf("pasada SQL única con todas las columnas, leída como la ventana: %d filas en %.3f s, %lld "
                        "sentencias; ventana sin filtro / esta pasada: %.2f veces, con filtro: %.2f veces\n",
                        leidas, segundosPasada, static_cast<long long>(gSentenciasExistencias - antesPasada),
                        segundosPasada > 0 ? segundosVentana[0] / segundosPasada : 0.0,
                        segundosPasada > 0 ? segundosVentana[1] / segundosPasada : 0.0);
        }

        // ---- The lot grid of one item with 200 lots ----
        QWidget dueno(&raiz);
        auto* movLote = new TZRBQuery(&dueno);
        movLote->SetDatabaseName(QStringLiteral("ZRBPDX"));
        qint64 antes = gSentenciasExistencias;
        reloj.restart();
        // The limits travel as "name=value" lines with the dates in regional format. The years
        // 1990 to 2030 enclose all the movements of the item, which run from 1 to 20 January 2026,
        // so no lot is left out by date.
        md->CargarDatosMovLote(movLote, QStringLiteral("LOTES"),
                               QStringLiteral("DesdeFecha=") + fw::FechaRegional(QDate(1990, 1, 1))
                                   + QStringLiteral("\r\nHastaFecha=") + fw::FechaRegional(QDate(2030, 12, 31)));
        int lotes = 0;
        // Walking the rows belongs to the measurement. As every lot was left with 7 units, 200 is
        // the count to expect from the grid and from the statement that follows.
        movLote->RecorrerFilas([&] {
            ++lotes;
            return true;
        });
        const double msRejilla = double(reloj.nsecsElapsed()) / 1e6;
        std::printf("rejilla de lotes: %d lotes en %.1f ms, %lld sentencias (%.2f por lote)\n", lotes, msRejilla,
                    static_cast<long long>(gSentenciasExistencias - antes),
                    lotes ? double(gSentenciasExistencias - antes) / lotes : 0.0);
        antes = gSentenciasExistencias;
        reloj.restart();
        int lotesSql = 0;
        // Keeps, for each lot, only the movement that is its latest by date, time and number, and
        // reads the lot's stock from it. For L005 that is the exit of 3, whose StockLote is 7. The
        // last condition leaves out lots with no stock, none of which exist in this data.
        if (!c.ReadRows(
                QStringLiteral("SELECT M1.NumeroLote, M1.CodigoAlmacen, M1.StockLote FROM MOVIMTO M1 "
                               "WHERE M1.CodigoArticulo = ? AND M1.NumeroLote <> '' AND M1.Numero = "
                               "(SELECT M2.Numero FROM MOVIMTO M2 WHERE M2.CodigoArticulo = M1.CodigoArticulo "
                               "AND M2.NumeroLote = M1.NumeroLote ORDER BY M2.Fecha DESC, M2.Hora DESC, "
                               "M2.Numero DESC LIMIT 1) AND M1.StockLote > 0 ORDER BY M1.NumeroLote"),
                {QStringLiteral("LOTES")}, 3, [&](const QVariant*) { ++lotesSql; }, &error))
            throw std::runtime_error(error.Text.toStdString());
        const double msLotesSql = double(reloj.nsecsElapsed()) / 1e6;
        std::printf("pasada SQL única de lotes: %d lotes en %.1f ms, %lld sentencias; rejilla / pasada SQL: %.2f "
                    "veces\n",
                    lotesSql, msLotesSql, static_cast<long long>(gSentenciasExistencias - antes),
                    msLotesSql > 0 ? msRejilla / msLotesSql : 0.0);

        // ---- The warehouse-by-lot view of the same item: 2 warehouses x 200 lots ----
        QStringList lotesVista;
        // The same names the load gave the lots, L000 to L199, so the cells asked for match the
        // stored ones.
        for (int i = 0; i < 200; ++i)
            lotesVista << QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
        const QStringList almacenesVista{QStringLiteral("W0"), QStringLiteral("W1")};
        antes = gSentenciasExistencias;
        reloj.restart();
        // One call returns the stocks of the whole item, and the loops then only look them up. Of
        // the 400 cells half have no movements, because each lot is in a single warehouse: W1 with
        // L005 gives 7, while W0 with L005 is not found and becomes 0. Filling the cells is
        // included in the time.
        const QHash<QString, double> vista = fw::funciones::fnTalven_StockAlmacenesLotes(c, QStringLiteral("LOTES"));
        QHash<QString, double> celdas;
        // The cells are stored under a key made here, warehouse, bar and lot, because the
        // comparisons below build the same key from their own data. Changing it in one place would
        // make those lookups return 0.
        for (const QString& almacen : almacenesVista)
            for (const QString& lote : lotesVista)
                celdas.insert(almacen + u'|' + lote, vista.value(fw::funciones::ClaveAlmacenLote(almacen, lote)));
        const double msVista = double(reloj.nsecsElapsed()) / 1e6;
        std::printf("vista almacén×lote (todas las celdas a la vez): %lld celdas en %.1f ms, %lld sentencias\n",
                    static_cast<long long>(celdas.size()), msVista,
                    static_cast<long long>(gSentenciasExistencias - antes));
        antes = gSentenciasExistencias;
        reloj.restart();
        int celdasDistintas = 0;
        // Asks for the stock of each of the 400 cells in a separate call, and compares it with the
        // value obtained all at once. The statement count shows what that costs against the single
        // call.
        for (const QString& almacen : almacenesVista)
            for (const QString& lote : lotesVista)
                if (std::abs(fw::funciones::fnTalven_Stock(c, QStringLiteral("LOTES"), almacen, QString(), lote)
                             - celdas.value(almacen + u'|' + lote))
                    > 1e-6)
                    ++celdasDistintas;
        std::printf("vista almacén×lote celda a celda (como antes): %.1f ms, %lld sentencias; celdas distintas: %d\n",
                    double(reloj.nsecsElapsed()) / 1e6, static_cast<long long>(gSentenciasExistencias - antes),
                    celdasDistintas);
        antes = gSentenciasExistencias;
        reloj.restart();
        int celdasSql = 0;
        // Set back to zero because the cell-by-cell comparison has already used this counter.
        celdasDistintas = 0;
        // The data hold no counts: each cell is its entries less its exits.
        if (!c.ReadRows(
                QStringLiteral("SELECT CodigoAlmacen, NumeroLote, SUM(CASE WHEN TipoMovimiento = 'EC' THEN Cantidad "
                               "WHEN TipoMovimiento = 'SV' THEN -Cantidad ELSE 0 END) FROM MOVIMTO "
                               "WHERE CodigoArticulo = ? AND NumeroLote <> '' GROUP BY CodigoAlmacen, NumeroLote"),
                {QStringLiteral("LOTES")}, 3,
                [&](const QVariant* v) {
                    // Grouping gives a row only where there are movements, so 200 cells are
                    // expected here against the 400 of the view, each with 10 - 3 = 7. The empty
                    // cells are not compared in this pass.
                    ++celdasSql;
                    if (std::abs(v[2].toDouble() - celdas.value(v[0].toString() + u'|' + v[1].toString())) > 1e-6)
                        ++celdasDistintas;
                },
                &error))
            throw std::runtime_error(error.Text.toStdString());
        const double msVistaSql = double(reloj.nsecsElapsed()) / 1e6;
        std::printf("pasada SQL única de la vista: %d celdas con movimientos en %.1f ms, %lld sentencias; distintas: "
                    "%d; vista / pasada SQL: %.2f veces\n",
                    celdasSql, msVistaSql, static_cast<long long>(gSentenciasExistencias - antes), celdasDistintas,
                    msVistaSql > 0 ? msVista / msVistaSql : 0.0);
        delete MDAlmacen;
    } catch (const std::exception& e) {
        // A failure in any step ends the run with code 1, so a calling script can tell it from a
        // finished measurement. Differences between figures are only printed and do not change the
        // exit code.
        std::fprintf(stderr, "bench_existencias: %s\n", e.what());
        return 1;
    }
    const QString mensajes = fw::ui::TMessageService::Instance().MensajeProceso;
    // The collected messages are shown only if there is some text in them, cut to 2,000 characters
    // so that a message repeated for many rows does not bury the results.
    if (!mensajes.trimmed().isEmpty())
        std::printf("mensajes recogidos:\n%s\n", qPrintable(mensajes.left(2000)));
    // The global pointer is cleared first so that nothing reaches the module through it while it
    // is being destroyed. The module was built on the services, so it goes before them. The
    // services are deleted by hand because their parent, the application, is destroyed only after
    // the temporary folder has been removed.
    ModuloDatos = nullptr;
    delete modulo;
    delete servicios;
    return 0;
}
