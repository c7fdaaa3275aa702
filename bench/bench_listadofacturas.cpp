// The invoice listing's rows, on SQLite (or PostgreSQL with
// FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with 1,000 invoices, each
// of one delivery note of 10 lines and 3 bills (two customers, one of them
// with its own template and copies, payment terms that print their due
// dates) and measures, FW_BENCH_VECES times (5 by default), median shown,
// with the statements each run sends:
//   - the listing's preparation of its two tables (TfFACTLFAC, batches of a
//     line merged, the notes' headings): one header row per invoice and its
//     line rows;
//   - beside it, the floor: one SELECT of the invoices and one of their
//     lines, and as many rows inserted raw into the same two tables.
//   - and the floor of the same rows: the same reads, then the raw inserts of
//     exactly the rows the listing wrote, every column;
//   - the whole listing to a PDF file on the demo invoice template, and from it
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
#include "sales/TfFACTLFAC.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kFacturasBench = 1000;
constexpr int kLineasBench = 10;
constexpr int kEfectosBench = 3;

void CargarFacturasBench(fw::db::TDbConnection& C)
{
    QList<QVariantList> facturas, albaranes, lineas, cobros, pedidos;
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    for (int p = 1; p <= 100; ++p)
        pedidos << QVariantList{p, dia, 7, QStringLiteral("PO-%1").arg(p)};
    for (int f = 1; f <= kFacturasBench; ++f) {
        const int cliente = f % 2 ? 7 : 8;
        double base = 0;
        for (int l = 1; l <= kLineasBench; ++l) {
            base += l * (10 + l);
            lineas << QVariantList{f,
                                   l,
                                   cliente,
                                   l % 3 ? QStringLiteral("A") : QStringLiteral("B"),
                                   QStringLiteral("Pieza %1").arg(l),
                                   double(l),
                                   double(10 + l),
                                   double(l * (10 + l)),
                                   21.0,
                                   QStringLiteral("L%1").arg(l % 4),
                                   (f % 100) + 1,
                                   f};
        }
        facturas << QVariantList{f,
                                 dia,
                                 cliente,
                                 QStringLiteral("Cliente %1").arg(cliente),
                                 QStringLiteral("Calle Mayor %1").arg(f),
                                 1,
                                 1.0,
                                 1,
                                 base,
                                 21.0,
                                 base * 0.21,
                                 base * 1.21,
                                 0};
        albaranes << QVariantList{f, dia, cliente, 1, 1.0, QStringLiteral("REF-%1").arg(f)};
        for (int e = 1; e <= kEfectosBench; ++e)
            cobros << QVariantList{2026, f, e, dia.addDays(30 * e), base * 1.21 / kEfectosBench, 1};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDO"), {"NumeroRegistro", "Fecha", "CodigoCliente", "SuPedido"},
                              pedidos, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("FACTURA"),
                              {"NumeroFactura", "Fecha", "CodigoCliente", "Nombre", "Direccion", "CodigoMoneda",
                               "Cambio", "CodigoFPago", "BaseImponible1", "PorcentajeIVA1", "ImporteIVA1",
                               "TotalFactura", "EmpresaContable"},
                              facturas, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("ALBARAN"),
                              {"NumeroAlbaran", "Fecha", "CodigoCliente", "CodigoMoneda", "Cambio", "SuPedido"},
                              albaranes, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("LALBARAN"),
                              {"NumeroAlbaran", "Linea", "CodigoCliente", "CodigoArticulo", "Descripcion", "Cantidad",
                               "Precio", "Importe", "PorcentajeIVA", "NumeroLote", "NumeroRegistro", "NumeroFactura"},
                              lineas, 200);
    fwbench::InsertarPorLotes(C, QStringLiteral("COBRO"),
                              {"Ejercicio", "NumeroEfecto", "NumeroOrden", "FechaVencimiento", "Importe",
                               "CodigoBanco"},
                              cobros, 200);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// The floor: the invoices and their lines read in one statement each, and
// as many rows inserted raw into the two tables.
void Suelo(fw::db::TDbConnection& C, TfVAZEROVE& Impresion, const fwbench::TFilasTabla* Cabeceras = nullptr,
           const fwbench::TFilasTabla* Lineas = nullptr)
{
    Impresion.Temporal->EmptyTable();
    Impresion.LTemporal->EmptyTable();
    QList<QVariantList> cabeceras, lineas;
    C.ReadRows(QStringLiteral("SELECT NumeroFactura, Fecha, CodigoCliente, Nombre, Direccion, CodigoMoneda, Cambio, "
                              "BaseImponible1, ImporteIVA1, TotalFactura FROM FACTURA ORDER BY NumeroFactura"),
               {}, 10, [&](const QVariant* v) {
                   QVariantList f;
                   for (int i = 0; i < 10; ++i)
                       f << v[i];
                   f << 1 << QStringLiteral("21%") << QStringLiteral("01/07/2026") << 100.0
                     << QStringLiteral("31/07/2026") << 100.0 << QStringLiteral("30/08/2026") << 100.0;
                   cabeceras << f;
               });
    C.ReadRows(QStringLiteral("SELECT L.NumeroFactura, L.Linea, L.CodigoArticulo, L.Descripcion, L.Cantidad, "
                              "L.Precio, L.Importe, L.NumeroLote, L.NumeroRegistro, A.Fecha FROM LALBARAN L JOIN "
                              "ALBARAN A ON A.NumeroAlbaran = L.NumeroAlbaran ORDER BY L.NumeroFactura, L.Linea"),
               {}, 10, [&](const QVariant* v) {
                   QVariantList f;
                   for (int i = 0; i < 10; ++i)
                       f << v[i];
                   f << 0 << v[3] << v[2] << v[2] << 7 << 121.0;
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
                              {"NumeroFactura", "FechaFactura", "CodigoCliente", "Nombre", "Direccion", "CodigoMoneda",
                               "Cambio", "BaseImponible1", "ImporteIVA1", "TotalFactura", "NumeroCopias",
                               "PorcentajeIVA1", "FechaVto1", "ImporteVto1", "FechaVto2", "ImporteVto2", "FechaVto3",
                               "ImporteVto3"},
                              cabeceras, 0);
    fwbench::InsertarPorLotes(C, Impresion.LTemporal->TableName(),
                              {"NumeroFactura", "Linea", "CodigoArticulo", "DescripcionOriginal", "Cantidad", "Precio",
                               "Importe", "NumeroLote", "NumeroRegistro", "FechaAlbaran", "LineaMemo", "Descripcion",
                               "CodigoAlternativo2", "VersionAlternativa", "CodigoCliente", "ImporteConIVA"},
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
                             "PARAALMA", "IMPRESO", "VARUZUZO", "ENTIDAD", "BANCO"});
        TMDFacturacion* facturacion = TMDFacturacion::CrearMDFacturacion(empresa.Servicios);
        for (const char* sql :
             {"DELETE FROM MONEDA",
              "INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, Decimales, Cambio) VALUES "
              "(1, 'Euro', 'EUR', 2, 1)",
              "INSERT INTO CLIENTE (Codigo, Nombre, CopiasFactura) VALUES (7, 'Cliente 7', 2)",
              "INSERT INTO CLIENTE (Codigo, Nombre, CopiasFactura, Instrucciones) VALUES (8, 'Cliente 8', 1, "
              "'ImpresoFactura=FAC2')",
              "INSERT INTO FPAGO (Codigo, Descripcion, NumeroEfectos, VencimientosFactura) VALUES (1, 'Giros', 3, "
              "'SI')",
              "INSERT INTO ARTICULO (Codigo, Descripcion, CodigoMercancia) VALUES ('A', 'Pieza A', '8501')",
              "INSERT INTO ARTICULO (Codigo, Descripcion, CodigoMercancia) VALUES ('B', 'Pieza B', '8471')",
              "INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento) VALUES ('FAC1', 'Factura', 'Factura')",
              "UPDATE PARAFACT SET LineasAlternativasFactura = 'Albaran+NumeroAlbaran+FechaAlbaran'"})
            fwbench::EjecutarBench(c, QLatin1String(sql));
        CargarFacturasBench(c);

        auto* listado = new TfFACTLFAC();
        listado->DesdeFecha->setText(QStringLiteral("01/01/2026"));
        listado->HastaFecha->setText(QStringLiteral("31/12/2026"));
        listado->AgruparArticulosConDistintoLote->setEnabled(true);
        listado->AgruparArticulosConDistintoLote->setChecked(true);
        TfVAZEROVE impresion;
        if (!ContextoDatos()->CreacionTablaOK(impresion.Temporal, listado->DefinicionCabecera())
            || !ContextoDatos()->CreacionTablaOK(impresion.LTemporal, listado->DefinicionLineas()))
            throw std::runtime_error("no se pudieron crear las tablas del impreso");

        std::printf("motor %s: %d facturas de %d líneas y %d efectos\n", pg ? "PostgreSQL" : "SQLite",
                    kFacturasBench, kLineasBench, kEfectosBench);
        const auto [cabeceras, lineas] = fwbench::MedirListadoDocumentos(
            *listado, impresion, c, veces,
            [&](const fwbench::TFilasTabla* Cabeceras, const fwbench::TFilasTabla* Lineas) {
                Suelo(c, impresion, Cabeceras, Lineas);
            },
            fw::test::PlantillasDemo().value(QStringLiteral("FACTURA")));
        if (cabeceras != kFacturasBench || lineas < kFacturasBench * 3) {
            std::fprintf(stderr,
                         "bench_listadofacturas: el listado no escribió lo esperado (%d cabeceras, %d líneas)\n",
                         cabeceras, lineas);
            resultado = 1;
        }
        delete listado;
        delete facturacion;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_listadofacturas: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
