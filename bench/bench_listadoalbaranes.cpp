// The delivery-note listing's rows, on SQLite (or PostgreSQL with
// FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with 1,000 delivery notes
// of 10 lines each (two customers, one of them with its own template and
// copies, each note's lines from one customer order) and measures, FW_BENCH_VECES times
// (5 by default), median shown, with the statements each run sends:
//   - the listing's preparation of its two tables (TfFACTLALB, valued, the
//     batches of a line merged): one header row per note and its line rows;
//   - beside it, the floor: one SELECT of the notes and one of their lines,
//     and rows of a few columns inserted raw into the same two tables;
//   - and the floor of the same rows: the same reads, then the raw inserts of
//     exactly the rows the listing wrote, every column;
//   - the whole listing to a PDF file on the demo note template, and from it
//     the engine's drawing apart (the whole less the preparation).
// The target is the preparation within 3 times the raw inserts of its rows.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "bench/ListadoDocumentosBench.h"
#define FW_SOURCE_DIR FW_SCHEMA_DIR "/.."
#include "tests/sales/PlantillasDemoFacturas.h"
#include "data/ContextoDatos.h"
#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTLALB.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kAlbaranesBench = 1000;
constexpr int kLineasBench = 10;

void CargarAlbaranesBench(fw::db::TDbConnection& C)
{
    QList<QVariantList> albaranes, lineas, pedidos;
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    for (int p = 1; p <= 100; ++p)
        pedidos << QVariantList{p, dia, 7, QStringLiteral("PO-%1").arg(p)};
    for (int a = 1; a <= kAlbaranesBench; ++a) {
        const int cliente = a % 2 ? 7 : 8;
        albaranes << QVariantList{a,
                                  dia,
                                  cliente,
                                  QStringLiteral("Cliente %1").arg(cliente),
                                  QStringLiteral("Calle Mayor %1").arg(a),
                                  1,
                                  1.0,
                                  QStringLiteral("REF-%1").arg(a)};
        for (int l = 1; l <= kLineasBench; ++l)
            lineas << QVariantList{a,
                                   l,
                                   cliente,
                                   l % 3 ? QStringLiteral("A") : QStringLiteral("B"),
                                   QStringLiteral("Pieza %1").arg(l),
                                   double(l),
                                   double(10 + l),
                                   double(l * (10 + l)),
                                   l % 2 ? 21.0 : 10.0,
                                   QStringLiteral("L%1").arg(l % 4),
                                   (a % 100) + 1};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDO"), {"NumeroRegistro", "Fecha", "CodigoCliente", "SuPedido"},
                              pedidos, 100);
    fwbench::InsertarPorLotes(
        C, QStringLiteral("ALBARAN"),
        {"NumeroAlbaran", "Fecha", "CodigoCliente", "Nombre", "Direccion", "CodigoMoneda", "Cambio", "SuPedido"},
        albaranes, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("LALBARAN"),
                              {"NumeroAlbaran", "Linea", "CodigoCliente", "CodigoArticulo", "Descripcion", "Cantidad",
                               "Precio", "Importe", "PorcentajeIVA", "NumeroLote", "NumeroRegistro"},
                              lineas, 200);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// The floor: the notes and their lines read in one statement each, and as
// many rows inserted raw into the two tables.
void Suelo(fw::db::TDbConnection& C, TfVAZEROVE& Impresion, const fwbench::TFilasTabla* Cabeceras = nullptr,
           const fwbench::TFilasTabla* Lineas = nullptr)
{
    Impresion.Temporal->EmptyTable();
    Impresion.LTemporal->EmptyTable();
    QList<QVariantList> cabeceras, lineas;
    C.ReadRows(QStringLiteral("SELECT NumeroAlbaran, Fecha, CodigoCliente, Nombre, Direccion, CodigoMoneda, Cambio, "
                              "SuPedido FROM ALBARAN ORDER BY NumeroAlbaran"),
               {}, 8, [&](const QVariant* v) {
                   QVariantList f;
                   for (int i = 0; i < 8; ++i)
                       f << v[i];
                   f << 1 << QStringLiteral("null") << 121.0;
                   cabeceras << f;
               });
    C.ReadRows(QStringLiteral("SELECT NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
                              "NumeroLote, NumeroRegistro FROM LALBARAN ORDER BY NumeroAlbaran, Linea"),
               {}, 9, [&](const QVariant* v) {
                   // The order heading before the note's first line.
                   if (v[1].toInt() == 1)
                       lineas << QVariantList{v[0], 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                              QVariant(), QVariant(), 0, QStringLiteral("Su Pedido: PO-1 del 01/06/2026"),
                                              QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
                   QVariantList f;
                   for (int i = 0; i < 9; ++i)
                       f << v[i];
                   f << 0 << v[3] << v[2] << v[2] << QStringLiteral("Pieza") << 7 << 1.0;
                   lineas << f;
               });
    // With the rows the listing wrote, every column of them goes in
    // instead: the raw inserts of the same rows.
    if (Cabeceras && Lineas) {
        fwbench::InsertarPorLotes(C, Impresion.Temporal->TableName(), Cabeceras->Columnas, Cabeceras->Filas, 0);
        fwbench::InsertarPorLotes(C, Impresion.LTemporal->TableName(), Lineas->Columnas, Lineas->Filas, 0);
        return;
    }
    fwbench::InsertarPorLotes(C, Impresion.Temporal->TableName(),
                              {"NumeroAlbaran", "FechaAlbaran", "CodigoCliente", "Nombre", "Direccion", "CodigoMoneda",
                               "Cambio", "SuPedido", "NumeroCopias", "UrlVuRA", "TotalAlbaran"},
                              cabeceras, 0);
    fwbench::InsertarPorLotes(C, Impresion.LTemporal->TableName(),
                              {"NumeroAlbaran", "Linea", "CodigoArticulo", "DescripcionOriginal", "Cantidad", "Precio",
                               "Importe", "NumeroLote", "NumeroRegistro", "LineaMemo", "Descripcion",
                               "CodigoAlternativo2", "VersionAlternativa", "SuPedido", "CodigoCliente", "CambioLinea"},
                              lineas, 0);
}


} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    const int veces = fwbench::VecesBench(5);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR), &aplicacion};
        const bool pg = empresa.PG;
        TModuloDatos::DecimalesMonedaBase = 2;
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"PARAGENE", "MONEDA", "ARTICULO", "PEDIDO", "LPEDIDO", "AGENTE", "RESPCTA", "TRANSPRT",
                             "PARAALMA", "IMPRESO", "RESPDOC", "VARUZUZO"});
        TMDFacturacion* facturacion = TMDFacturacion::CrearMDFacturacion(empresa.Servicios);
        for (const char* sql :
             {"DELETE FROM MONEDA",
              "INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, Decimales, Cambio) VALUES "
              "(1, 'Euro', 'EUR', 2, 1)",
              "INSERT INTO CLIENTE (Codigo, Nombre, CopiasAlbaran) VALUES (7, 'Cliente 7', 2)",
              "INSERT INTO CLIENTE (Codigo, Nombre, CopiasAlbaran, Instrucciones) VALUES (8, 'Cliente 8', 1, "
              "'ImpresoAlbaran=ALB2')",
              "INSERT INTO ARTICULO (Codigo, Descripcion, CodigoMercancia) VALUES ('A', 'Pieza A', '8501')",
              "INSERT INTO ARTICULO (Codigo, Descripcion, CodigoMercancia) VALUES ('B', 'Pieza B', '8471')",
              "INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento) VALUES ('ALB1', 'Albarán', 'Albaran')",
              "UPDATE PARAFACT SET LineasAlternativas = 'SuPedido+FechaPedido'"})
            fwbench::EjecutarBench(c, QLatin1String(sql));
        CargarAlbaranesBench(c);

        auto* listado = new TfFACTLALB();
        listado->DesdeFecha->setText(QStringLiteral("01/01/2026"));
        listado->HastaFecha->setText(QStringLiteral("31/12/2026"));
        listado->AgruparArticulosConDistintoLote->setEnabled(true);
        listado->AgruparArticulosConDistintoLote->setChecked(true);
        TfVAZEROVE impresion;
        if (!ContextoDatos()->CreacionTablaOK(impresion.Temporal, listado->DefinicionCabecera())
            || !ContextoDatos()->CreacionTablaOK(impresion.LTemporal, listado->DefinicionLineas()))
            throw std::runtime_error("no se pudieron crear las tablas del impreso");

        std::printf("motor %s: %d albaranes de %d líneas\n", pg ? "PostgreSQL" : "SQLite", kAlbaranesBench,
                    kLineasBench);
        const auto [cabeceras, lineas] = fwbench::MedirListadoDocumentos(
            *listado, impresion, c, veces,
            [&](const fwbench::TFilasTabla* Cabeceras, const fwbench::TFilasTabla* Lineas) {
                Suelo(c, impresion, Cabeceras, Lineas);
            },
            fw::test::PlantillasDemo(QStringLiteral("30_albaranes.sql")).value(QStringLiteral("ALBARAN")));
        if (cabeceras != kAlbaranesBench || lineas < kAlbaranesBench * 3) {
            std::fprintf(stderr,
                         "bench_listadoalbaranes: el listado no escribió lo esperado (%d cabeceras, %d "
                         "líneas)\n",
                         cabeceras, lineas);
            resultado = 1;
        }
        delete listado;
        delete facturacion;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_listadoalbaranes: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
