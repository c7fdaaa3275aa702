// The offer window's line grid on an offer of 500 lines, each with its
// auxiliary route, on SQLite (or PostgreSQL with FW_BENCH_MOTOR=postgresql
// and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with one offer of 500
// lines; every line has a route (RUTAAUX), two operations, two components
// and a margin line; one line in ten has an attached document and a margin
// template. It measures, FW_BENCH_VECES times (5 by default), median shown:
//   - a refresh of the grid as the window does it: what it keeps of the
//     lines is forgotten, and every line is drawn (its calculated columns:
//     route, attached documents, margin description, reason of denial; and
//     the colour of its cost, which compares it with its route's unit cost);
//   - beside it, one SELECT of those lines with the same data joined.
// The target is the grid within 3 times the SELECT.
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
    "WHERE L.NumeroOferta = 1 ORDER BY L.NumeroOferta, L.Linea";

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
        int lineas = 0, conRuta = 0, rojas = 0;
        const double grid_ms = fwbench::MedianaMs(veces, [&] {
            lineas = conRuta = rojas = 0;
            form->OlvidarDatosRejilla();
            form->Table2->Refresh();
            form->Table2->RecorrerFilas([&] {
                ++lineas;
                conRuta +=
                    form->Table2->FieldByName(QStringLiteral("TieneRutaAuxiliar"))->AsString() == QLatin1String("SI");
                rojas += form->ColorTextoLinea(*form->Table2, QStringLiteral("PrecioCosto")).isValid();
                return true;
            });
        });
        const int lecturas = form->LecturasRejilla();
        // Of it, what reading the lines alone costs: the same refresh and
        // walk with the grid's calculated columns and colours left out.
        const auto calculos = form->Table2->OnCalcFields;
        form->Table2->OnCalcFields = nullptr;
        const double lineas_ms = fwbench::MedianaMs(veces, [&] {
            form->Table2->Refresh();
            form->Table2->RecorrerFilas([] { return true; });
        });
        form->Table2->OnCalcFields = calculos;
        int filasSql = 0;
        const double sql_ms = fwbench::MedianaMs(veces, [&] {
            filasSql = 0;
            if (!c.ReadRows(QLatin1String(kSelectLineasBench), {}, 15, [&](const QVariant*) { ++filasSql; }))
                throw std::runtime_error("la consulta de las líneas falla");
        });
        std::printf("motor %s: %d líneas, %d con ruta, %d con el coste desfasado; %d lecturas por refresco\n",
                    pg ? "PostgreSQL" : "SQLite", lineas, conRuta, rojas, lecturas);
        std::printf("rejilla (refresco de las líneas): %9.1f ms   un SELECT con las uniones (%d filas): %9.1f ms   "
                    "%.2f ×\n",
                    grid_ms, filasSql, sql_ms, grid_ms / sql_ms);
        std::printf("  de ello, leer las líneas sin sus columnas calculadas: %9.1f ms; lo que añade la rejilla: "
                    "%9.1f ms (%.2f × el SELECT)\n",
                    lineas_ms, grid_ms - lineas_ms, (grid_ms - lineas_ms) / sql_ms);
        if (lineas != kLineasBench || conRuta != kLineasBench || filasSql != kLineasBench)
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
