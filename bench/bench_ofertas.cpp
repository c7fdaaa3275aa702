// The offer window's line grid on an offer of 500 lines, each with its
// auxiliary route, on SQLite (or PostgreSQL with FW_BENCH_MOTOR=postgresql
// and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with one offer of 500
// lines; every line has a route (RUTAAUX), two operations, two components
// and a margin line; one line in ten has an attached document and a margin
// template. It measures, FW_BENCH_VECES times (5 by default), the medians of
// the wall time and of the process's CPU time shown:
//   - a refresh of the grid's visible page as the window does it: the lines
//     read again, what the grid read of them forgotten, and the page of 25
//     rows drawn (their calculated columns: route, attached documents,
//     margin description, reason of denial; and the colour of each cost,
//     which compares it with its route's unit cost);
//   - of it, the refresh and page with no calculated column;
//   - every line walked page after page with its columns and colour;
//   - beside them, one SELECT of the lines with the same data joined: of the
//     page's lines, and of all 500.
// The target is the refresh within 3 times the SELECT of the 500 lines.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/widgets/MessageService.h"
#include "sales/RegistroVentas.h"
#include "sales/TMDOfertas.h"
#include "sales/TfOCLIOFER.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kLineasBench = 500;
// The rows a grid of the window shows at once.
constexpr int kFilasVisibles = 25;

void CargarOfertaBench(fw::db::TDbConnection& C)
{
    QList<QVariantList> lineas, rutas, operaciones, componentes, margenes, documentos;
    for (int l = 1; l <= kLineasBench; ++l) {
        const QString documento = QStringLiteral("1/%1").arg(l);
        const QString articulo = QStringLiteral("ART%1").arg(l % 50);
        lineas << QVariantList{1,
                               l,
                               articulo,
                               QStringLiteral("Línea %1").arg(l),
                               2.0 + l % 5,
                               10.0,
                               20.0,
                               l % 10 == 0 ? QStringLiteral("Costo") : QStringLiteral("Tarifa"),
                               l % 10 == 0 ? QStringLiteral("M%1").arg(l % 3) : QString(),
                               QStringLiteral("Ofertada")};
        rutas << QVariantList{documento, articulo, QStringLiteral("R1"), 4.0};
        operaciones << QVariantList{documento, articulo, QStringLiteral("R1"),      10,
                                    20.0,      10.0,     QStringLiteral("Interna"), QStringLiteral("P/Hora"),
                                    2.0,       5.0};
        operaciones << QVariantList{
            documento, articulo, QStringLiteral("R1"), 20, 8.0, 0.0, QStringLiteral("Externa"), QString(), 1.0, 0.0};
        componentes << QVariantList{documento, articulo, QStringLiteral("R1"), 1, 5.0};
        componentes << QVariantList{documento, articulo, QStringLiteral("R1"), 2, 7.0};
        margenes << QVariantList{documento, 1, QStringLiteral("Gastos"), 3.0};
        if (l % 10 == 0)
            documentos << QVariantList{QStringLiteral("LOFERTA"), QStringLiteral("1|%1").arg(l),
                                       QStringLiteral("Plano"), QStringLiteral("/doc/plano.pdf")};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    // A server keeps the rows of a run before: the bench's offer goes first.
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM OFERTA WHERE NumeroOferta = 1"));
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM LOFERTA WHERE NumeroOferta = 1"));
    for (const char* t : {"RUTAAUX", "OPERAUX", "COMPOAUX", "MARGNAUX"})
        fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM ") + QLatin1String(t)
                                      + QStringLiteral(" WHERE NumeroDocumento LIKE '1/%'"));
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM MARGEN WHERE CodigoMargen IN ('M0', 'M1', 'M2')"));
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM VARUZUZO WHERE NombreTabla = 'LOFERTA' AND ClaveTabla "
                                             "LIKE '1|%'"));
    fwbench::EjecutarBench(C, QStringLiteral("INSERT INTO OFERTA (NumeroOferta, CodigoCliente, CodigoMoneda, Cambio, "
                                             "EstadoGlobal) VALUES (1, 7, 1, 1, 'Ofertada')"));
    fwbench::EjecutarBench(C, QStringLiteral("UPDATE PARAOCLI SET RutasAuxiliaresActivadas = 'SI'"));
    fwbench::EjecutarBench(C, QStringLiteral("INSERT INTO MARGEN (CodigoMargen, Descripcion, Tipo) VALUES "
                                             "('M0', 'Margen 0', 'Hoja Ruta Aux.'), ('M1', 'Margen 1', 'Hoja Ruta "
                                             "Aux.'), ('M2', 'Margen 2', 'Hoja Ruta Aux.')"));
    fwbench::InsertarPorLotes(C, QStringLiteral("LOFERTA"),
                              {"NumeroOferta", "Linea", "CodigoArticulo", "Descripcion", "Cantidad", "PrecioCosto",
                               "Precio", "TipoPrecio", "CodigoMargen", "Estado"},
                              lineas, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("RUTAAUX"),
                              {"NumeroDocumento", "CodigoArticulo", "CodigoRuta", "CantidadLote"}, rutas, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("OPERAUX"),
                              {"NumeroDocumento", "CodigoArticulo", "CodigoRuta", "NumeroOperacion", "Precio",
                               "PorcentajeMargen", "TipoOperacion", "UnidadTiempo", "TiempoPreparacionPrev",
                               "TiempoEjecucionPrev"},
                              operaciones, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("COMPOAUX"),
                              {"NumeroDocumento", "CodigoArticulo", "CodigoRuta", "NumeroSecuencia", "Importe"},
                              componentes, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("MARGNAUX"), {"NumeroDocumento", "Linea", "Descripcion", "Resultado"},
                              margenes, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("VARUZUZO"), {"NombreTabla", "ClaveTabla", "Nombre", "Ubicacion"},
                              documentos, 100);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// The lines with what the grid shows of them, joined in one statement: the
// route, the attached documents, the margin's description, the reason of
// denial, and the figures of the route's unit cost.
const char* const kSelectLineasBench =
    "SELECT L.NumeroOferta, L.Linea, L.CodigoArticulo, L.Descripcion, L.Cantidad, L.PrecioCosto, L.Precio, "
    "L.Estado, M.Descripcion, D.Descripcion, R.CantidadLote, C.Materiales, O.Operaciones, G.Margenes, "
    "(SELECT COUNT(*) FROM VARUZUZO V WHERE V.NombreTabla = 'LOFERTA' AND V.ClaveTabla = "
    "CAST(L.NumeroOferta AS VARCHAR(12)) || '|' || CAST(L.Linea AS VARCHAR(6))) "
    "FROM LOFERTA L "
    "LEFT JOIN MARGEN M ON M.CodigoMargen = L.CodigoMargen "
    "LEFT JOIN MOTDENOF D ON D.Codigo = L.CodigoMotivoDenegacion "
    "LEFT JOIN RUTAAUX R ON R.NumeroDocumento = CAST(L.NumeroOferta AS VARCHAR(12)) || '/' || "
    "CAST(L.Linea AS VARCHAR(6)) AND R.CodigoArticulo = L.CodigoArticulo "
    "LEFT JOIN (SELECT NumeroDocumento, SUM(Importe) AS Materiales FROM COMPOAUX GROUP BY NumeroDocumento) C "
    "ON C.NumeroDocumento = R.NumeroDocumento "
    "LEFT JOIN (SELECT NumeroDocumento, SUM(Precio * (1 + PorcentajeMargen / 100)) AS Operaciones FROM OPERAUX "
    "GROUP BY NumeroDocumento) O ON O.NumeroDocumento = R.NumeroDocumento "
    "LEFT JOIN (SELECT NumeroDocumento, SUM(Resultado) AS Margenes FROM MARGNAUX GROUP BY NumeroDocumento) G "
    "ON G.NumeroDocumento = R.NumeroDocumento "
    "WHERE L.NumeroOferta = 1";
const char* const kOrdenLineasBench = " ORDER BY L.NumeroOferta, L.Linea";

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    const int veces = fwbench::VecesBench(5);
    const bool pg = qEnvironmentVariable("FW_BENCH_MOTOR") == QLatin1String("postgresql");
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    QTemporaryDir carpeta;
    int resultado = 0;
    TfGENEINIC* servicios = nullptr;
    TModuloDatos* modulo = nullptr;
    try {
        RegistrarFuncionesSQLVentas();
        TConfiguracionConexion configuracion;
        configuracion.Servidor.Engine = pg ? fw::db::TDbEngine::PostgreSQL : fw::db::TDbEngine::SQLite;
        configuracion.Servidor.DataFolder = carpeta.path();
        configuracion.Servidor.Host = qEnvironmentVariable("FW_PG_HOST");
        configuracion.Servidor.Port = qEnvironmentVariableIntValue("FW_PG_PORT");
        configuracion.Servidor.ServerDatabase = qEnvironmentVariable("FW_PG_DATABASE");
        configuracion.Servidor.UserName = qEnvironmentVariable("FW_PG_USER");
        configuracion.PathBaseDatosGeneral = QStringLiteral(FW_SCHEMA_DIR);
        // The connections belong to the application, as in the program, so
        // that the window's tables find them.
        servicios = new TfGENEINIC(&aplicacion);
        servicios->ConectarBasesDatos(configuracion);
        servicios->ActivarBaseDatosEmpresa(1);
        modulo = new TModuloDatos(servicios);
        ModuloDatos = modulo;
        for (const char* t : {"OFERTA", "LOFERTA", "RUTAAUX", "OPERAUX", "COMPOAUX", "OPALTAUX", "MARGNAUX", "MARGEN",
                              "MOTDENOF", "VARUZUZO", "BLOBTAB", "ARTICULO", "LPEDIDO", "PEDIDO"})
            if (!modulo->ExisteTabla(QLatin1String(t))
                && !servicios->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0))
                throw std::runtime_error(std::string("no se pudo crear ") + t);
        TMDAlmacen* almacen = TMDAlmacen::CrearMDAlmacen(servicios);
        TMDOfertas* ofertas = TMDOfertas::CrearMDOfertas(servicios);
        fw::db::TDbConnection& c = *ofertas->Conexion();
        CargarOfertaBench(c);
        ofertas->RefrescarParametros();

        QWidget raiz;
        auto* form = new TfOCLIOFER(&raiz);
        form->Table1->Refresh();
        if (!form->Table1->FindKey({1}))
            throw std::runtime_error("no se encuentra la oferta");
        TZRBTable* t2 = form->Table2;
        // What the grid draws of the visible page from the first line: the
        // rows with their calculated columns (FilasAlrededor, as the grid
        // asks), the route column and the colour of every drawn row's cost.
        int dibujadas = 0, conRuta = 0, rojas = 0;
        const auto dibujarPagina = [&](bool Colores) {
            t2->First();
            const fw::dataset::TVentanaFilas pagina = t2->FilasAlrededor(0, kFilasVisibles - 1);
            for (const fw::dataset::TFila& fila : pagina.Filas) {
                ++dibujadas;
                if (!Colores)
                    continue;
                t2->LeerEnFila(fila, [&] {
                    conRuta += t2->FieldByName(QStringLiteral("TieneRutaAuxiliar"))->AsString() == QLatin1String("SI");
                    rojas += form->ColorTextoLinea(*t2, QStringLiteral("PrecioCosto")).isValid();
                    return QVariant();
                });
            }
        };
        const fwbench::TMedida pagina = fwbench::Medir(veces, [&] {
            dibujadas = conRuta = rojas = 0;
            t2->Refresh(); // forgets what the grid read of the lines
            dibujarPagina(true);
        });
        const int lineasPagina = dibujadas, rutasPagina = conRuta;
        const int lecturas = form->LecturasRejilla();
        // Every line of the offer, page after page, each with its columns
        // and the colour of its cost (what scrolling to the end reads).
        int lineas = 0, conRutaTodas = 0;
        const fwbench::TMedida todas = fwbench::Medir(veces, [&] {
            lineas = conRutaTodas = 0;
            t2->Refresh();
            t2->RecorrerFilas([&] {
                ++lineas;
                conRutaTodas += t2->FieldByName(QStringLiteral("TieneRutaAuxiliar"))->AsString() == QLatin1String("SI");
                form->ColorTextoLinea(*t2, QStringLiteral("PrecioCosto"));
                return true;
            });
        });
        const int lecturasTodas = form->LecturasRejilla();
        // Of the page, what reading the lines alone costs: the same refresh
        // and page with the calculated columns and colours left out.
        const auto calculos = t2->OnCalcFields;
        t2->OnCalcFields = nullptr;
        const fwbench::TMedida soloLineas = fwbench::Medir(veces, [&] {
            t2->Refresh();
            dibujarPagina(false);
        });
        t2->OnCalcFields = calculos;
        int filasSql = 0;
        const auto select = [&](const QString& Sql, const QVariantList& Valores) {
            return fwbench::Medir(veces, [&] {
                filasSql = 0;
                if (!c.ReadRows(Sql, Valores, 15, [&](const QVariant*) { ++filasSql; }))
                    throw std::runtime_error("la consulta de las líneas falla");
            });
        };
        const fwbench::TMedida sqlPagina =
            select(QLatin1String(kSelectLineasBench) + QStringLiteral(" AND L.Linea >= ? AND L.Linea <= ?")
                       + QLatin1String(kOrdenLineasBench),
                   {1, kFilasVisibles});
        const int filasSqlPagina = filasSql;
        const fwbench::TMedida sqlTodas =
            select(QLatin1String(kSelectLineasBench) + QLatin1String(kOrdenLineasBench), {});
        std::printf("motor %s: %d líneas (%d con ruta); página de %d filas dibujadas (%d con ruta, %d con el coste "
                    "desfasado); %d lecturas de la rejilla y %lld sentencias por refresco de la página; %d lecturas "
                    "para todas las líneas\n",
                    pg ? "PostgreSQL" : "SQLite", lineas, conRutaTodas, lineasPagina, rutasPagina, rojas, lecturas,
                    static_cast<long long>(pagina.Sentencias), lecturasTodas);
        const auto linea = [](const char* Que, const fwbench::TMedida& M, const fwbench::TMedida& Sql) {
            std::printf("%-58s reloj %8.2f ms  CPU %8.2f ms   SELECT reloj %8.2f ms  CPU %8.2f ms   %5.2f × reloj  "
                        "%5.2f × CPU\n",
                        Que, M.Ms, M.CpuMs, Sql.Ms, Sql.CpuMs, M.Ms / Sql.Ms, M.CpuMs / Sql.CpuMs);
        };
        linea("refresco de la página visible / SELECT de 500 líneas", pagina, sqlTodas);
        linea("refresco de la página visible / SELECT de sus líneas", pagina, sqlPagina);
        linea("  de ello, las líneas solas / SELECT de sus líneas", soloLineas, sqlPagina);
        linea("todas las líneas, página a página / SELECT de 500 líneas", todas, sqlTodas);
        if (lineas != kLineasBench || conRutaTodas != kLineasBench || lineasPagina != kFilasVisibles
            || rutasPagina != kFilasVisibles || filasSqlPagina != kFilasVisibles || filasSql != kLineasBench)
            resultado = 1;
        delete form;
        delete ofertas;
        delete almacen;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ofertas: %s\n", e.what());
        resultado = 1;
    }
    ModuloDatos = nullptr;
    delete modulo;
    delete servicios;
    return resultado;
}
