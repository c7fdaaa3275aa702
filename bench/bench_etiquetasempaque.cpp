// A timed command: the ODETTE article labels of a packing list of 100 rows
// asking 20 labels each (2,000 labels) numbered from the EDI label counter,
// recorded and written back into the packing rows, against the bound inserts
// of the same ODETTE rows and the packing updates in one transaction
// (README.md).
#include "EmpresaBench.h"
#include "InsercionBench.h"
#include "edi/module/TMDOdette.h"
#include "platform/widgets/MessageService.h"
#include "shipping/packing/EtiquetasEmpaque.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>

#include <cstdio>

namespace {

// These two constants size both sides of the comparison: the raw inserts loop over them, and main
// seeds the packing rows and computes the expected total from them. Changing one moves the floor,
// the seeded data and the check together.
constexpr int kFilasEmpaque = 100;
constexpr int kEtiquetasFila = 20; // 2,000 labels

// The ODETTE rows the numbering writes, inserted bound, one statement a row,
// and the packing rows' numbers, in one transaction: the floor.
void InsercionesCrudas(fw::db::TDbConnection& C)
{
    // One transaction spans the 2,000 inserts and the 100 updates, so the floor pays for a single
    // commit instead of one per statement.
    C.BeginTransaction();
    // The number runs on across packing rows and is padded to eight digits: row 1 takes 00000001
    // to 00000020 and row 2 starts at 00000021.
    int numero = 1;
    for (int f = 1; f <= kFilasEmpaque; ++f) {
        for (int e = 0; e < kEtiquetasFila; ++e)
            fwbench::EjecutarBench(
                C,
                QStringLiteral("INSERT INTO ODETTE (CodigoEtiqueta, Receptor, OpcMuellePuerta, MuellePuerta, "
                               "OpcNumeroDocumento, NumeroDocumento, DireccionProveedor, PesoNeto, PesoBruto, "
                               "OpcPeso, NumeroBultos, OpcReferencia, Referencia, ModalidadIngenieria, Descripcion, "
                               "Cantidad, OpcCantidad, OpcReferenciaProveedor, ReferenciaProveedor, "
                               "IdtReferenciaProveedor, CodigoProveedor, OpcFecha, Fecha, OpcNumeroSerie, "
                               "NumeroSerie, OpcNumeroLote, NumeroLote) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0')), QStringLiteral("Cliente\r\nCalle"),
                 QString(), QString(), QString(), QString(), QStringLiteral("Fornwix"), 2.0, 2.0, QString(),
                 QStringLiteral("1"), QString(), QString(), QString(), QStringLiteral("Artículo"), 1.0,
                 QStringLiteral("PCE"), QString(), QString(), QString(), QString(), QString(),
                 QVariant(QMetaType::fromType<QDateTime>()), QString(), QString(), QString(), QString()});
        // The inner loop leaves numero one past the last label used, hence the minus one: row 1
        // stores 20, row 2 stores 40.
        fwbench::EjecutarBench(
            C, QStringLiteral("UPDATE LPACKING SET NumeroEtiquetaArticulo = ? WHERE NumeroAlbaran = 1 AND Linea = ?"),
            {QString::number(numero - 1), f});
    }
    C.Commit();
}

} // namespace

// Seeds one delivery note with its packing rows, times the raw floor and then the real numbering
// on the same tables, and prints both relative to the floor. An exception ends the run with exit
// code 1.
int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    // Line buffering lets each finished line reach a pipe or log file at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int veces = fwbench::VecesBench(5);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        // Declared inside the try block, so it is destroyed before the QApplication whose address
        // it receives.
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR), &aplicacion};
        const bool pg = empresa.PG;
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"ARTICULO", "CLIENTE", "CLIEARTI", "PARAALMA", "ALBARAN", "LALBARAN", "LPACKING",
                             "ODETTE", "PEDIDO", "LPEDIDO"});
        TMDOdette::PrepararTablasEDI();
        TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, OpcPeso, OpcNumeroLote, "
                                                 "OpcNumeroDocumento) VALUES (7, 'Cliente 7', 'Neto', "
                                                 "'Con Simbolo VSP', 'Numero Pedido')"));
        // The date is bound as a value, so the statement needs no date literal that both database
        // engines would have to accept. Note 1 is the one that the lines, the packing rows and
        // both measured paths refer to.
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Nombre, "
                                                 "SuPedido) VALUES (1, ?, 7, 'Cliente 7', 'PO-1')"),
                               {QDateTime(QDate(2026, 3, 5), QTime(0, 0))});
        QList<QVariantList> articulos, lineas, empaque;
        for (int f = 1; f <= kFilasEmpaque; ++f) {
            articulos << QVariantList{QStringLiteral("ART%1").arg(f), QStringLiteral("Artículo %1").arg(f), 2.0,
                                      QStringLiteral("PCE"), QStringLiteral("VSP")};
            lineas << QVariantList{1, f, QStringLiteral("ART%1").arg(f), QStringLiteral("Artículo %1").arg(f),
                                   double(kEtiquetasFila), QStringLiteral("L%1").arg(f)};
            // Each packing row points at the delivery line of the same number. It holds 20 pieces
            // and asks for 20 labels, which is one piece a label, the quantity of 1.0 that the raw
            // inserts write.
            empaque << QVariantList{1, f, f, 0, f, double(kEtiquetasFila), kEtiquetasFila};
        }
        // Values are matched to columns by position, so these names must keep the order in which
        // the loop above fills each list. The same holds for the two loads that follow.
        fwbench::InsertarPorLotes(c, QStringLiteral("ARTICULO"),
                                  {QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("MasaNeta"),
                                   QStringLiteral("UnidadMedida"), QStringLiteral("CalidadConcertada")},
                                  articulos, 100);
        fwbench::InsertarPorLotes(c, QStringLiteral("LALBARAN"),
                                  {QStringLiteral("NumeroAlbaran"), QStringLiteral("Linea"),
                                   QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
                                   QStringLiteral("Cantidad"), QStringLiteral("NumeroLote")},
                                  lineas, 100);
        fwbench::InsertarPorLotes(c, QStringLiteral("LPACKING"),
                                  {QStringLiteral("NumeroAlbaran"), QStringLiteral("Linea"),
                                   QStringLiteral("LineaAlbaran"), QStringLiteral("NumeroEnvaseContenedor"),
                                   QStringLiteral("NumeroEnvase"), QStringLiteral("Cantidad"),
                                   QStringLiteral("CantidadEtiqArticulo")},
                                  empaque, 100);
        // Gives both measurements the same start: no label rows and the counter at 1. Without it,
        // a repeated raw run would insert the codes from 00000001 again on top of the previous
        // ones.
        const auto vaciar = [&] {
            fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM ODETTE"));
            fwbench::EjecutarBench(c, QStringLiteral("UPDATE PARAODET SET ContadorEtiquetas = 1"));
        };
        const int total = kFilasEmpaque * kEtiquetasFila;
        // The floor is measured first because its times are the divisors of every ratio printed
        // below.
        const fwbench::TMedida crudo = fwbench::Medir(veces, vaciar, [&] { InsercionesCrudas(c); });
        const fwbench::TMedida numeracion = fwbench::Medir(veces, vaciar, [&] {
            // A new object for each run keeps the recorded count from adding up across
            // repetitions.
            TEtiquetasEmpaque etiquetas(c);
            // A run counts only if the call succeeds and exactly 2,000 labels were recorded.
            // Otherwise the exception abandons the benchmark, so no time is printed for incomplete
            // work.
            if (!etiquetas.NumerarEtiquetas(1, TEtiquetasEmpaque::TipoArticulo(), 0, 9999)
                || etiquetas.EtiquetasGrabadas() != total)
                throw std::runtime_error("la numeración no dio todas las etiquetas");
        });
        std::printf("motor %s: %d etiquetas de artículo de %d filas de empaque, mediana de %d\n",
                    pg ? "PostgreSQL" : "SQLite", total, kFilasEmpaque, veces);
        // Ratios are taken against the floor, whose own line therefore shows 1.00. With a floor of
        // 200 ms, a numbering of 500 ms prints as 2.50.
        const auto linea = [&](const char* Nombre, const fwbench::TMedida& M) {
            std::printf("%-32s %9.1f ms (%5.2f ×)   CPU %9.1f ms (%5.2f ×)   %lld sentencias\n", Nombre, M.Ms,
                        M.Ms / crudo.Ms, M.CpuMs, M.CpuMs / crudo.CpuMs, static_cast<long long>(M.Sentencias));
        };
        linea("inserciones crudas", crudo);
        linea("NumerarEtiquetas", numeracion);
        // Deleted while empresa still exists, because the module was created with its Servicios
        // and leaving this block destroys empresa.
        delete MDAlmacen;
    } catch (const std::exception& e) {
        // Errors go to stderr, which keeps the figures on stdout apart from them.
        std::fprintf(stderr, "bench_etiquetasempaque: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
