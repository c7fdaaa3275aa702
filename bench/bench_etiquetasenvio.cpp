// The packing-list shipping labels, on SQLite (or PostgreSQL with
// FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with 1,000 delivery notes
// of 10 packing rows each (two containers of five packages a note, one
// container label and one package label each) and measures, FW_BENCH_VECES
// times (5 by default), median shown, with the statements each run sends,
// by container and by package:
//   - the listing's label rows (TfFACTLETQ) written into its table;
//   - the floor: the raw inserts of exactly the rows the listing wrote;
//   - the whole listing to a PDF file on a one-field template, and from it
//     the engine's drawing apart (the whole less the rows).
// The target is the rows within 3 times the raw inserts of the same rows.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "data/ContextoDatos.h"
#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"
#include "printing/TfVAZEROVE.h"
#include "shipping/packing/TfFACTLETQ.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kAlbaranesEtiquetas = 1000;
constexpr int kFilasEmpaque = 10;

void CargarEmpaquesBench(fw::db::TDbConnection& C)
{
    QList<QVariantList> albaranes, lineas, empaques, pedidos, lineasPedido;
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    for (int p = 1; p <= 100; ++p) {
        pedidos << QVariantList{p, dia, 7, QStringLiteral("PO-%1").arg(p)};
        for (int l = 1; l <= kFilasEmpaque; ++l)
            lineasPedido << QVariantList{p, l, QStringLiteral("SL-%1").arg(l), l, dia.addDays(l)};
    }
    for (int a = 1; a <= kAlbaranesEtiquetas; ++a) {
        albaranes << QVariantList{a,
                                  dia,
                                  7,
                                  QStringLiteral("Cliente 7"),
                                  QStringLiteral("Calle Mayor %1").arg(a),
                                  QStringLiteral("Madrid"),
                                  1,
                                  1.0,
                                  1,
                                  double(kFilasEmpaque),
                                  QStringLiteral("REF-%1").arg(a)};
        for (int l = 1; l <= kFilasEmpaque; ++l) {
            lineas << QVariantList{a,
                                   l,
                                   l % 3 ? QStringLiteral("A") : QStringLiteral("B"),
                                   QStringLiteral("Pieza %1").arg(l),
                                   double(l),
                                   QStringLiteral("L%1").arg(l % 4),
                                   (a % 100) + 1,
                                   l};
            empaques << QVariantList{a, l, l, l <= kFilasEmpaque / 2 ? 1 : 2, l, double(l), l * 0.5, l * 0.5 + 1,
                                     40.0, 1, 1, 0};
        }
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDO"), {"NumeroRegistro", "Fecha", "CodigoCliente", "SuPedido"},
                              pedidos, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDO"),
                              {"NumeroRegistro", "Linea", "SuLineaPedido", "NumeroOrden", "FechaEntrega"},
                              lineasPedido, 200);
    fwbench::InsertarPorLotes(C, QStringLiteral("ALBARAN"),
                              {"NumeroAlbaran", "Fecha", "CodigoCliente", "Nombre", "Direccion", "Poblacion",
                               "CodigoMoneda", "Cambio", "CodigoTransporte", "NumeroBultos", "SuPedido"},
                              albaranes, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("LALBARAN"),
                              {"NumeroAlbaran", "Linea", "CodigoArticulo", "Descripcion", "Cantidad", "NumeroLote",
                               "NumeroRegistro", "LineaRegistro"},
                              lineas, 200);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPACKING"),
                              {"NumeroAlbaran", "Linea", "LineaAlbaran", "NumeroEnvaseContenedor", "NumeroEnvase",
                               "Cantidad", "PesoNeto", "PesoBrutoConEnvase", "PesoBrutoConContenedor",
                               "CantidadEtiqContenedor", "CantidadEtiqEnvase", "CantidadEtiqArticulo"},
                              empaques, 200);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// The labels of one kind: the rows against the raw inserts of the same
// rows, and the whole listing to a PDF file. Answers the labels written.
int MedirEtiquetas(TfFACTLETQ& Listado, TfVAZEROVE& Impresion, fw::db::TDbConnection& C, int Veces,
                   const char* Tipo)
{
    TZRBTable& t = *Impresion.Temporal;
    const fwbench::TMedida filas = fwbench::Medir(Veces, [&] {
        t.EmptyTable();
        TfListadoImpreso::EscribirFilas(t, TfFACTLETQ::ColumnasEtiqueta(), Listado.Etiquetas());
    });
    const fwbench::TFilasTabla escritas = fwbench::LeerFilasTabla(C, t.TableName());
    const fwbench::TMedida suelo = fwbench::Medir(Veces, [&] {
        t.EmptyTable();
        fwbench::InsertarPorLotes(C, t.TableName(), escritas.Columnas, escritas.Filas, 0);
    });

    QTemporaryDir carpetaPdf;
    const QString pdf = carpetaPdf.filePath(QStringLiteral("etiquetas.pdf"));
    const fwbench::TMedida aPdf = fwbench::Medir(Veces, [&] {
        QFile::remove(pdf);
        Listado.ImpresoraIncondicional = QStringLiteral("PDF:") + pdf;
        Listado.VisualizacionPrevia->setChecked(false);
        Listado.pbListarClick(Listado.pbListar);
    });
    if (QFileInfo(pdf).size() <= 0)
        throw std::runtime_error("el listado no escribió el PDF");
    // A fingerprint of the rows written, in key order, to tell that a change
    // of the listing left its output as it was.
    QList<QVariantList> ordenadas = escritas.Filas;
    std::sort(ordenadas.begin(), ordenadas.end(),
              [](const QVariantList& a, const QVariantList& b) { return a.value(0).toInt() < b.value(0).toInt(); });
    QCryptographicHash huella(QCryptographicHash::Sha1);
    for (const QVariantList& fila : ordenadas)
        for (const QVariant& v : fila)
            huella.addData((v.isNull() ? QStringLiteral("\\N") : v.toString()).toUtf8() + '|');
    std::printf("%s: huella de las filas %s\n", Tipo, huella.result().toHex().left(16).constData());
    std::printf("%s: %d etiquetas: %9.1f ms, CPU %9.1f ms, %lld sentencias   suelo (las mismas filas) %9.1f ms, CPU "
                "%9.1f ms, %lld sentencias   %.2f × (CPU %.2f ×)\n",
                Tipo, int(escritas.Filas.size()), filas.Ms, filas.CpuMs, static_cast<long long>(filas.Sentencias),
                suelo.Ms, suelo.CpuMs, static_cast<long long>(suelo.Sentencias), filas.Ms / suelo.Ms,
                filas.CpuMs / suelo.CpuMs);
    std::printf("%s: el listado a PDF (filas y dibujo, %lld KiB): %9.1f ms   el dibujo solo: %9.1f ms\n", Tipo,
                static_cast<long long>(QFileInfo(pdf).size() / 1024), aPdf.Ms, aPdf.Ms - filas.Ms);
    return int(escritas.Filas.size());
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
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"PARAGENE", "CLIENTE", "ALBARAN", "LALBARAN", "ARTICULO", "PEDIDO", "LPEDIDO", "TRANSPRT",
                             "IMPRESO", "LPACKING"});
        for (const char* sql :
             {"INSERT INTO CLIENTE (Codigo, Nombre, CodigoProveedor) VALUES (7, 'Cliente 7', 'PRV-7')",
              "INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (1, 'Transportes Norte')",
              "INSERT INTO ARTICULO (Codigo, Descripcion, MasaNeta) VALUES ('A', 'Pieza A', 0.5)",
              "INSERT INTO ARTICULO (Codigo, Descripcion, MasaNeta) VALUES ('B', 'Pieza B', 0.25)",
              "INSERT INTO IMPRESO (Codigo, Descripcion, TipoDocumento, Modo, Formato, Instrucciones) VALUES "
              "('ETQ', 'Etiqueta', 'Etiqueta Envio', 'Grafico', '100x60', '[SISTEMA]\r\n[CABECERA]\r\n"
              "Camp=5;5;60;Consignatario\r\nCamp=5;15;30;ContadorBultos\r\n')"})
            fwbench::EjecutarBench(c, QLatin1String(sql));
        CargarEmpaquesBench(c);
        // The planner's statistics of the tables just loaded, as the server's
        // own autovacuum gives them a moment later: without them every join
        // is planned for one row.
        if (empresa.PG)
            fwbench::EjecutarBench(c, QStringLiteral("ANALYZE"));

        auto* listado = new TfFACTLETQ();
        listado->DesdeFecha->setText(QStringLiteral("01/01/2026"));
        listado->HastaFecha->setText(QStringLiteral("31/12/2026"));
        TfVAZEROVE impresion;
        if (!ContextoDatos()->CreacionTablaOK(impresion.Temporal, listado->DefinicionCabecera()))
            throw std::runtime_error("no se pudo crear la tabla del impreso");
        std::printf("motor %s: %d albaranes de %d filas de empaque\n", empresa.PG ? "PostgreSQL" : "SQLite",
                    kAlbaranesEtiquetas, kFilasEmpaque);
        listado->PorContenedor->setChecked(true);
        const int porContenedor = MedirEtiquetas(*listado, impresion, c, veces, "por contenedor");
        listado->PorEnvase->setChecked(true);
        const int porEnvase = MedirEtiquetas(*listado, impresion, c, veces, "por envase");
        if (porContenedor != kAlbaranesEtiquetas * 2 || porEnvase != kAlbaranesEtiquetas * kFilasEmpaque) {
            std::fprintf(stderr, "bench_etiquetasenvio: el listado no escribió lo esperado (%d, %d)\n",
                         porContenedor, porEnvase);
            resultado = 1;
        }
        delete listado;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_etiquetasenvio: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
