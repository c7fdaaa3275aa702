// A timed command: a DELFOR and a VDA 4905 of 5,000 schedule lines over 200
// articles imported into delivery schedules, against the bound inserts of
// the same LDELINS rows in one transaction; and the customer orders made
// from a schedule of 2,000 lines (100 articles, 2 delivery points) over
// 3,000 pending order lines, against its statements replayed raw in one
// transaction (README.md).
#include "EmpresaBench.h"
#include "InsercionBench.h"
#include "edi/module/TMDOdette.h"
#include "platform/widgets/MessageService.h"
#include "production/GestorPedidos.h"
#include "sales/TMDPedidos.h"
#include "warehouse/EstadoPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Builds synthetic EDI messages and order data in a throwaway company, then times the real import
// and order generation against hand-written SQL on the same connection. The two parts run in
// sequence: the import measurements need the articles, customer agreements and CFGEDI mappings
// loaded first, and the order measurements start by clearing the rows those imports left. Before
// each timed run a preparation step restores the starting data, so runs don't build on one
// another. The row counts left behind are checked, and a wrong count stops the program. The exit
// code is 0 only when every check passes and each measured operation stays within three times its
// raw counterpart.
constexpr int kArticulosBench = 200;
// Has to stay a multiple of 5, because VdaBench packs five slots into each 513 record and divides
// by 5. With 25 that gives 5 records an article; 27 would still give 5 records, and the count
// check in importar would then fail.
constexpr int kLineasArticulo = 25; // 5,000 lines

// The customer's own code for article a, padded to four digits: 7 gives ALT0007. The messages
// carry only this code; the CLIEARTI rows loaded in main pair it with ART7. Its seven characters
// fit the ten-wide field of the VDA 512 record.
QString Alternativo(int a)
{
    return QStringLiteral("ALT%1").arg(a, 4, 10, QLatin1Char('0'));
}

// Day l counted from 1 January 2024, so l = 24 gives 25 January. The order data also calls it with
// l * 7 to space schedule lines a week apart: l = 9 gives 63 days, 4 March.
QDate FechaLinea(int l)
{
    return QDate(2024, 1, 1).addDays(l);
}

// Builds one DELFOR interchange in memory: a fixed header, then for each article a LIN followed by
// 25 pairs of QTY and DTM. Quantities run from 1 to 25 within an article. Segment positions here
// must agree with the CFGEDI instructions stored in main.
QByteArray DelforBench()
{
    // The UNA string declares the separators used below: colon between components, plus between
    // elements, apostrophe at the end of a segment. PUERTA3 in LOC is the operational point of
    // address D1 in DIRCCION.
    QByteArray t = "UNA:+.? '\r\nUNB+UNOA:3+EMISOR+RECEPTOR+240101:1200+1'\r\nUNH+1+DELFOR:D:96A:UN'\r\n"
                   "BGM+241+BENCH1+5'\r\nDTM+137:20240101:102'\r\nNAD+SU+PROV1'\r\nLOC+11+PUERTA3'\r\n";
    // UNA and UNB stay out of the count, since UNT counts only from UNH to itself. The five are
    // UNH, BGM, DTM, NAD and LOC; each article adds 1 + 25 * 2 = 51, and the closing + 1 is UNT,
    // so the total is 5 + 200 * 51 + 1 = 10206.
    int segmentos = 5; // UNH to LOC
    for (int a = 0; a < kArticulosBench; ++a) {
        t += "LIN+++" + Alternativo(a).toLatin1() + ":IN'\r\n";
        ++segmentos;
        for (int l = 0; l < kLineasArticulo; ++l) {
            t += "QTY+1:" + QByteArray::number(l + 1) + "'\r\nDTM+2:" + FechaLinea(l).toString("yyyyMMdd").toLatin1()
                 + ":102'\r\n";
            segmentos += 2;
        }
    }
    // The import refuses a message whose UNT does not count its segments.
    return t + "UNT+" + QByteArray::number(segmentos + 1) + "+1'\r\nUNZ+1+1'\r\n";
}

// 512 for each article, then 513 records of five call-off slots.
QByteArray VdaBench()
{
    // Pads a record with blanks to 128 characters and adds the line end. leftJustified doesn't cut
    // longer text, so the content must fit; the longest, a 513, has 3 + 5 * 12 = 63 characters.
    const auto registro = [](QByteArray r) { return r.leftJustified(128, ' ') + "\r\n"; };
    // Fixed columns, counted from 1: record type in 1-3, 02 in 4-5, the message number BENCH2 in
    // 6-11 and the date 240101 in 12-17. The VDA instructions in main read the number and date
    // from these same columns.
    QByteArray t = registro("51102BENCH2240101");
    for (int a = 0; a < kArticulosBench; ++a) {
        t += registro("512" + Alternativo(a).toLatin1().leftJustified(10, ' ') + "PUERTA3");
        for (int r = 0; r < kLineasArticulo / 5; ++r) {
            QByteArray rec = "513";
            for (int s = 0; s < 5; ++s) {
                const int l = r * 5 + s;
                rec += FechaLinea(l).toString("yyMMdd").toLatin1() + QByteArray::number(l + 1).rightJustified(6, '0');
            }
            t += registro(rec);
        }
    }
    // The end record, without which the import refuses the file.
    return t + registro("51902");
}

// The LDELINS rows the imports write, inserted bound, one statement a row,
// in one transaction: the floor the imports are measured against.
void InsercionesCrudas(fw::db::TDbConnection& C, const QString& Numero)
{
    // A single transaction around the 5,000 inserts keeps the cost of a commit per row out of the
    // floor.
    C.BeginTransaction();
    // Runs on across articles, from 1 to 5,000, so that every row of the message has its own
    // Linea; restarting it for each article would repeat numbers. The braced list of values is
    // evaluated from left to right, which makes the increment in it well defined.
    int linea = 0;
    for (int a = 0; a < kArticulosBench; ++a)
        for (int l = 0; l < kLineasArticulo; ++l)
            fwbench::EjecutarBench(
                C,
                QStringLiteral("INSERT INTO LDELINS (NumeroMensaje, Linea, CodigoDireccionEnvio, SuPedido, "
                               "CodigoAlternativo, CodigoArticulo, UltimoAlbaran, FechaUltimoAlbaran, "
                               "CantidadUltimoAlbaran, FechaEntrega, Cantidad, Precio, Observaciones, TipoEntrega, "
                               "SituacionPrograma) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {Numero, ++linea, QStringLiteral("D1"), QString(), Alternativo(a), QStringLiteral("ART%1").arg(a), 0,
                 QVariant(QMetaType::fromType<QDateTime>()), 0.0, QDateTime(FechaLinea(l), QTime(0, 0)), double(l + 1),
                 0.0, QStringLiteral("bench.edi"), QString(), QString()});
    C.Commit();
}

// ---- Orders from a schedule ----

constexpr int kArticulosPedido = 100;
// Together with kArticulosPedido and the two points this sets the size of the job. The raw replay,
// the generation and the totals in comprobar all depend on these constants, so change them here
// and not in the loops.
constexpr int kLineasGrupo = 10; // 100 articles × 2 points × 10 = 2,000 schedule lines
constexpr int kPendientesGrupo = 15; // 200 orders × 15 = 3,000 pending order lines
const char* const kPuntos[] = {"D1", "D2"};

// The schedule GEN and, for every article and point, an order of the
// reference REF with its pending lines; the schedule lines unlinked.
void PrepararPedidos(fw::db::TDbConnection& C)
{
    // Puts the tables back to the same start before each run: orders left by the previous run go,
    // and the GEN lines lose their links. The GEN lines themselves are not made here;
    // MensajePedidos inserts them once and they are reused by every run.
    for (const char* t : {"DELETE FROM LPEDIDO", "DELETE FROM PEDIDO",
                          "UPDATE LDELINS SET NumeroRegistro = 0, LineaRegistro = 0 WHERE NumeroMensaje = 'GEN'"})
        fwbench::EjecutarBench(C, QLatin1String(t));
    QList<QVariantList> cabeceras, lineas;
    int numero = 0;
    for (int a = 0; a < kArticulosPedido; ++a)
        for (const char* p : kPuntos) {
            // One order for each article and point, numbered 1 to 200: article 0 gets order 1 for
            // D1 and order 2 for D2, article 1 gets 3 and 4. ReplicaCrudaPedidos relies on a group
            // having a single order when it deletes the header.
            cabeceras << QVariantList{++numero,
                                      QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                                      7,
                                      QLatin1String(p),
                                      QStringLiteral("REF"),
                                      1,
                                      1.0,
                                      QStringLiteral("Pendiente")};
            for (int l = 1; l <= kPendientesGrupo; ++l)
                lineas << QVariantList{numero,
                                       l,
                                       7,
                                       QStringLiteral("ART%1").arg(a),
                                       double(l),
                                       QStringLiteral("Pendiente"),
                                       QDateTime(FechaLinea(l), QTime(0, 0))};
        }
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDO"),
                              {QStringLiteral("NumeroRegistro"), QStringLiteral("Fecha"),
                               QStringLiteral("CodigoCliente"), QStringLiteral("CodigoDireccionEnvio"),
                               QStringLiteral("SuPedido"), QStringLiteral("CodigoMoneda"), QStringLiteral("Cambio"),
                               QStringLiteral("Estado")},
                              cabeceras, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDO"),
                              {QStringLiteral("NumeroRegistro"), QStringLiteral("Linea"),
                               QStringLiteral("CodigoCliente"), QStringLiteral("CodigoArticulo"),
                               QStringLiteral("Cantidad"), QStringLiteral("Estado"), QStringLiteral("FechaEntrega")},
                              lineas, 100);
}

void MensajePedidos(fw::db::TDbConnection& C)
{
    fwbench::EjecutarBench(C,
                           QStringLiteral("INSERT INTO DELINS (NumeroMensaje, CodigoCliente, Tipo, FechaMensaje) "
                                          "VALUES ('GEN', 7, 'Pedido Abierto', ?)"),
                           {QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
    QList<QVariantList> filas;
    int linea = 0;
    for (int a = 0; a < kArticulosPedido; ++a)
        for (const char* p : kPuntos)
            for (int l = 0; l < kLineasGrupo; ++l)
                filas << QVariantList{QStringLiteral("GEN"),
                                      ++linea,
                                      QLatin1String(p),
                                      QStringLiteral("REF"),
                                      QStringLiteral("ART%1").arg(a),
                                      double(l + 1),
                                      QDateTime(FechaLinea(l * 7), QTime(0, 0))};
    fwbench::InsertarPorLotes(C, QStringLiteral("LDELINS"),
                              {QStringLiteral("NumeroMensaje"), QStringLiteral("Linea"),
                               QStringLiteral("CodigoDireccionEnvio"), QStringLiteral("SuPedido"),
                               QStringLiteral("CodigoArticulo"), QStringLiteral("Cantidad"),
                               QStringLiteral("FechaEntrega")},
                              filas, 100);
}

// Runs a query and keeps the first column, even when the query selects more. With several rows the
// last one wins; with none the result is an invalid QVariant, whose toInt() is 0. Most callers
// drop the value, since the read is there for its cost.
QVariant ValorCrudo(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores)
{
    QVariant v;
    C.ReadRows(Sql, Valores, 1, [&](const QVariant* f) { v = f[0]; });
    return v;
}

// The generation's own statements replayed raw, bound, in one transaction:
// for each article and point the pending lines read, each one's shipped
// quantity read and the line deleted, the emptied order counted and
// deleted, the acknowledged note read; for each schedule line the order
// looked for, a new order's number and header for the first, the line
// number, the article, the order's currency, the line inserted, the
// schedule line linked and the order's state read and written.
void ReplicaCrudaPedidos(fw::db::TDbConnection& C)
{
    // With 15 pending lines and 10 schedule lines a group issues 1 + 30 + 2 + 81 + 1 = 115
    // statements, where 81 is eight for each schedule line and one more for the first. Over 200
    // groups that makes 23,000, besides the transaction itself.
    C.BeginTransaction();
    // Tracks the Linea of the GEN schedule across all groups and is never reset inside the loops,
    // because the link update finds its row by this number.
    int lineaMensaje = 0;
    for (int a = 0; a < kArticulosPedido; ++a)
        for (const char* p : kPuntos) {
            const QString articulo = QStringLiteral("ART%1").arg(a);
            const QString punto = QLatin1String(p);
            // The keys are collected first and the deletions run afterwards, so no LPEDIDO row is
            // removed while the query over that table is still being read.
            QList<std::pair<int, int>> pendientes;
            C.ReadRows(QStringLiteral("SELECT L.NumeroRegistro, L.Linea, L.Cantidad FROM LPEDIDO L JOIN PEDIDO P ON "
                                      "L.NumeroRegistro = P.NumeroRegistro WHERE L.CodigoArticulo = ? AND "
                                      "P.CodigoCliente = ? AND P.CodigoDireccionEnvio = ? AND L.Estado = 'Pendiente' "
                                      "ORDER BY L.NumeroRegistro, L.Linea"),
                       {articulo, 7, punto}, 3, [&](const QVariant* v) {
                           pendientes.append({v[0].toInt(), v[1].toInt()});
                       });
            for (const auto& [n, l] : pendientes) {
                ValorCrudo(C,
                           QStringLiteral("SELECT SUM(Cantidad) FROM LALBARAN WHERE NumeroRegistro = ? AND "
                                          "LineaRegistro = ?"),
                           {n, l});
                fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                                       {n, l});
            }
            // All pending lines of the group belong to one order, so the number in the first pair
            // is enough to delete the header. The count mirrors a check that the order is empty;
            // its value isn't used, as the loop above has just deleted each of its lines.
            if (!pendientes.isEmpty()) {
                ValorCrudo(C, QStringLiteral("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = ?"),
                           {pendientes.first().first});
                fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM PEDIDO WHERE NumeroRegistro = ?"),
                                       {pendientes.first().first});
            }
            // 0 means that the group has no new order yet. The first schedule line creates the
            // header and sets the number, and the other nine add their lines to it.
            int numero = 0;
            for (int l = 0; l < kLineasGrupo; ++l) {
                // The lookup is replayed for its cost and its answer is ignored. For the first
                // line the group's old order has already been deleted; from the second on, the
                // newest match is the order this loop is filling.
                ValorCrudo(C,
                           QStringLiteral("SELECT L.NumeroRegistro, L.Linea FROM LPEDIDO L JOIN PEDIDO P ON "
                                          "L.NumeroRegistro = P.NumeroRegistro WHERE L.CodigoArticulo = ? AND "
                                          "P.CodigoCliente = ? AND P.CodigoDireccionEnvio = ? AND P.SuPedido = ? "
                                          "ORDER BY L.NumeroRegistro DESC, L.Linea DESC LIMIT 1"),
                           {articulo, 7, punto, QStringLiteral("REF")});
                if (numero == 0) {
                    // The highest number plus one. In the first group, order 1 has been deleted
                    // but 200 remains, so the new order is 201; the last group gets 400. On an
                    // empty table MAX gives NULL, toInt() gives 0 and the number would be 1.
                    numero = ValorCrudo(C, QStringLiteral("SELECT MAX(NumeroRegistro) FROM PEDIDO"), {}).toInt() + 1;
                    fwbench::EjecutarBench(
                        C,
                        QStringLiteral(
                            "INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoDireccionEnvio, "
                            "SuPedido, CodigoMoneda, Cambio, Estado, Nombre) VALUES (?, ?, 7, ?, 'REF', 1, 1, "
                            "'Pendiente', 'Cliente 7')"),
                        {numero, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), punto});
                } else {
                    // Stands for the search for the next line number. The value isn't needed,
                    // because l + 1 already gives it: the order was created in this loop and holds
                    // exactly the l lines inserted before.
                    ValorCrudo(C, QStringLiteral("SELECT MAX(Linea) FROM LPEDIDO WHERE NumeroRegistro = ?"), {numero});
                }
                ValorCrudo(C,
                           QStringLiteral("SELECT Descripcion, DescripcionAmpliada, Version FROM ARTICULO WHERE "
                                          "Codigo = ? ORDER BY Codigo LIMIT 1"),
                           {articulo});
                ValorCrudo(C, QStringLiteral("SELECT CodigoMoneda, Cambio FROM PEDIDO WHERE NumeroRegistro = ?"),
                           {numero});
                // SuLineaPedido takes lineaMensaje + 1 without advancing the counter; the link
                // update below increments it. Both statements therefore name the same schedule
                // line, and moving the increment up here would link each order line to the wrong
                // one.
                fwbench::EjecutarBench(
                    C,
                    QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoCliente, CodigoArticulo, "
                                   "Descripcion, DescripcionAmpliada, Version, Cantidad, Fecha, FechaEntregaJIT, "
                                   "FechaEntrega, Estado, PorcentajeIVA, PorcentajeRgo, Precio, Dto1, Dto2, Dto3, "
                                   "Importe, SuLineaPedido, Observaciones) VALUES (?, ?, 7, ?, ?, '', '', ?, ?, ?, ?, "
                                   "'Pendiente', 21, 0, 0, 0, 0, 0, 0, ?, '')"),
                    {numero, l + 1, articulo, QStringLiteral("Artículo %1").arg(a), double(l + 1),
                     QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(FechaLinea(l * 7), QTime(0, 0)),
                     QDateTime(FechaLinea(l * 7), QTime(0, 0)), QString::number(lineaMensaje + 1)});
                fwbench::EjecutarBench(C,
                                       QStringLiteral("UPDATE LDELINS SET NumeroRegistro = ?, LineaRegistro = ? "
                                                      "WHERE NumeroMensaje = ? AND Linea = ?"),
                                       {numero, l + 1, QStringLiteral("GEN"), ++lineaMensaje});
                // The state is counted and written again after each line, not once at the end of
                // the order, so ten lines cost ten reads and ten updates here.
                ValorCrudo(C, QStringLiteral("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = ? AND Estado = ?"),
                           {numero, QStringLiteral("Pendiente")});
                fwbench::EjecutarBench(C, QStringLiteral("UPDATE PEDIDO SET Estado = ? WHERE NumeroRegistro = ?"),
                                       {QStringLiteral("Pendiente"), numero});
            }
            ValorCrudo(
                C,
                QStringLiteral("SELECT L.NumeroAlbaran FROM LALBARAN L JOIN ALBARAN A ON L.NumeroAlbaran = "
                               "A.NumeroAlbaran WHERE L.UltimoEnvioAceptado = 'SI' AND L.CodigoArticulo = ? AND "
                               "A.CodigoCliente = ? AND A.CodigoDireccionEnvio = ? ORDER BY L.NumeroAlbaran DESC "
                               "LIMIT 1"),
                {articulo, 7, punto});
        }
    C.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    // Line buffering makes each result show as soon as it is printed, also when the output goes to
    // a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Five runs by default; FW_BENCH_VECES changes it.
    const int veces = fwbench::VecesBench(5);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        // The application owns the connections, as in the program: the order
        // header's table finds them.
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR), &aplicacion};
        const bool pg = empresa.PG;
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"ARTICULO", "CLIENTE", "DIRCCION", "CLIEARTI", "PARAALMA"});
        TMDOdette::PrepararTablasEDI();
        TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (7, 'Cliente 7')"));
        // Both messages name PUERTA3 as their unloading point, and this row ties it to D1, the
        // address code that InsercionesCrudas writes directly.
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, "
                                                 "PuntoOperacional) VALUES (7, 'Envio', 'D1', 'PUERTA3')"));
        // The agreements give customer 7 an alternative code for each article, for example ALT0007
        // for ART7. The messages never mention the ART codes, so this table is the link between
        // them.
        QList<QVariantList> articulos, acuerdos;
        for (int a = 0; a < kArticulosBench; ++a) {
            articulos << QVariantList{QStringLiteral("ART%1").arg(a), QStringLiteral("Artículo %1").arg(a)};
            acuerdos << QVariantList{7, QStringLiteral("ART%1").arg(a), Alternativo(a)};
        }
        fwbench::InsertarPorLotes(c, QStringLiteral("ARTICULO"),
                                  {QStringLiteral("Codigo"), QStringLiteral("Descripcion")}, articulos, 100);
        fwbench::InsertarPorLotes(
            c, QStringLiteral("CLIEARTI"),
            {QStringLiteral("CodigoCliente"), QStringLiteral("CodigoArticulo"), QStringLiteral("CodigoAlternativo")},
            acuerdos, 100);
        // The process id in the name keeps two runs at the same time from writing over each
        // other's messages.
        const QString delfor =
            QDir::temp().filePath(QStringLiteral("bench_edi_%1.edi").arg(aplicacion.applicationPid()));
        const QString vda = QDir::temp().filePath(QStringLiteral("bench_edi_%1.vda").arg(aplicacion.applicationPid()));
        // Each QFile is closed by its destructor at the end of its turn, so the whole message is
        // on disk before an import opens it. A short write counts as a failure, since a truncated
        // message would be a different job from the one measured.
        for (const auto& [ruta, datos] : {std::pair{delfor, DelforBench()}, std::pair{vda, VdaBench()}}) {
            QFile f(ruta);
            if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size())
                throw std::runtime_error("no se pudo escribir el mensaje");
        }
        // Each entry gives a segment, with its qualifier where needed, then an element and a
        // component, the tag being element 1. In LIN+++ALT0007:IN the code is element 4, component
        // 1, hence LIN.4.1; in QTY+1:5 the quantity is element 2, component 2, hence QTY+1.2.2.
        fwbench::EjecutarBench(
            c,
            QStringLiteral(
                "INSERT INTO CFGEDI (Codigo, TipoMensaje, FormatoMensaje, Instrucciones) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("DELFOR"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
             QStringLiteral(
                 "[CABECERA]\r\nNumeroMensaje=BGM.3.1\r\nFechaMensaje=DTM+137.2.2\r\nFormatoMensaje=UNH.3.1\r\n"
                 "SuProveedor=NAD+SU.3.1\r\n[LINEAS_CABECERA]\r\nPuntoDescarga=LOC+11.3.1\r\n"
                 "CodigoAlternativo=LIN.4.1\r\n[LINEAS_LINEAS]\r\nCantidad=QTY+1.2.2\r\n"
                 "FechaEntrega=DTM+2.2.2\r\n")});
        // Here an entry is a record type followed by pairs of start column and length. The 513
        // entries have five pairs, one for each slot, with starts 12 columns apart; they must
        // change together with the layout in VdaBench.
        fwbench::EjecutarBench(
            c,
            QStringLiteral(
                "INSERT INTO CFGEDI (Codigo, TipoMensaje, FormatoMensaje, Instrucciones) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("VDA"), QStringLiteral("VDA 4905"), QStringLiteral("VDA"),
             QStringLiteral("[CABECERA]\r\nNumeroMensaje=511.6.6\r\nFechaMensaje=511.12.6\r\n[LINEAS_CABECERA]\r\n"
                            "CodigoAlternativo=512.4.10\r\nPuntoDescarga=512.14.7\r\n[LINEAS_LINEAS]\r\n"
                            "Cantidad=513.10.6.22.6.34.6.46.6.58.6\r\nFechaEntrega=513.4.6.16.6.28.6.40.6.52.6\r\n")});
        // Runs before every timed import. importar counts all of LDELINS, so rows left by an
        // earlier run would make its check fail.
        const auto vaciar = [&] {
            fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM LDELINS"));
            fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM DELINS"));
        };
        // The outcome is judged by the rows written: 200 * 25 = 5,000, or it throws with the start
        // of the last process message. The count runs inside the timed section, so it adds one
        // small query to each import's figures.
        const auto importar = [&](const char* Cfg, const QString& Archivo) {
            QString r;
            TMDOdette::ImportarMensajeEDI(QLatin1String(Cfg), Archivo, r, QStringLiteral("7"));
            const int lineas = c.Scalar(QStringLiteral("SELECT COUNT(*) FROM LDELINS")).toInt();
            if (lineas != kArticulosBench * kLineasArticulo)
                throw std::runtime_error(QStringLiteral("%1: %2 líneas (%3)")
                                             .arg(QLatin1String(Cfg))
                                             .arg(lineas)
                                             .arg(fw::ui::TMessageService::Instance().MensajeProceso.left(300))
                                             .toStdString());
        };
        // Measured first because linea and the limit below divide by it.
        const fwbench::TMedida crudo =
            fwbench::Medir(veces, vaciar, [&] { InsercionesCrudas(c, QStringLiteral("CRUDO")); });
        const fwbench::TMedida delfor_m = fwbench::Medir(veces, vaciar, [&] { importar("DELFOR", delfor); });
        const fwbench::TMedida vda_m = fwbench::Medir(veces, vaciar, [&] { importar("VDA", vda); });
        std::printf("motor %s: %d líneas de %d artículos, mediana de %d\n", pg ? "PostgreSQL" : "SQLite",
                    kArticulosBench * kLineasArticulo, kArticulosBench, veces);
        const auto linea = [&](const char* Nombre, const fwbench::TMedida& M) {
            std::printf("%-32s %9.1f ms (%5.2f ×)   CPU %9.1f ms (%5.2f ×)   %lld sentencias\n", Nombre, M.Ms,
                        M.Ms / crudo.Ms, M.CpuMs, M.CpuMs / crudo.CpuMs, static_cast<long long>(M.Sentencias));
        };
        linea("inserciones enlazadas (suelo)", crudo);
        linea("DELFOR importado", delfor_m);
        linea("VDA 4905 importado", vda_m);
        // Only elapsed time decides, not CPU time: with a floor of 100 ms, an import of 301 ms
        // sets the exit code to 1. The program goes on all the same, so the order figures are
        // still printed.
        if (delfor_m.Ms > 3 * crudo.Ms || vda_m.Ms > 3 * crudo.Ms)
            resultado = 1;
        QFile::remove(delfor);
        QFile::remove(vda);

        // Orders from a schedule.
        // MONEDA came with the EDI module's tables; the articles' language
        // texts and the analysis groups the price questions read are there,
        // empty, as in a company.
        empresa.CrearTablas({"PARAGENE", "CLIEARTR", "GACLIARR", "TARIFA", "DESARTIC", "GRANTAB"});
        TMDPedidos::CrearMDPedidos(empresa.Servicios);
        InstalarEstadoPedidos(std::make_unique<TGestorPedidos>());
        // Currency 1 is the one the order headers refer to, with an exchange rate of 1.
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES "
                                                 "(1, 'Euro', 2, 1)"));
        // The second delivery point of kPuntos. It is added only now because both imported
        // messages deliver to D1 alone.
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, "
                                                 "PuntoOperacional) VALUES (7, 'Envio', 'D2', 'PUERTA4')"));
        // Removes the rows of the last VDA import. The schedule GEN must go in after this and
        // before the first PrepararPedidos, which only resets its links.
        vaciar();
        MensajePedidos(c);
        // Expects 100 * 2 * 10 = 2,000 order lines and as many linked schedule lines. The order
        // line count also proves that the old pending lines went: had the 3,000 stayed, it would
        // be 5,000. It is called after Medir returns, so it costs no measured time and sees the
        // state left by the last run.
        const auto comprobar = [&](const char* Quien) {
            const int lineas = c.Scalar(QStringLiteral("SELECT COUNT(*) FROM LPEDIDO")).toInt();
            const int enlazadas =
                c.Scalar(QStringLiteral("SELECT COUNT(*) FROM LDELINS WHERE NumeroRegistro <> 0")).toInt();
            const int total = kArticulosPedido * 2 * kLineasGrupo;
            if (lineas != total || enlazadas != total)
                throw std::runtime_error(QStringLiteral("%1: %2 líneas de pedido, %3 enlazadas (%4)")
                                             .arg(QLatin1String(Quien))
                                             .arg(lineas)
                                             .arg(enlazadas)
                                             .arg(fw::ui::TMessageService::Instance().MensajeProceso.left(300))
                                             .toStdString());
        };
        // The replay and the generation share the same preparation, so both start from 200 orders
        // with 3,000 pending lines and an unlinked schedule, and nothing the replay wrote reaches
        // the generation.
        const fwbench::TMedida replica = fwbench::Medir(
            veces, [&] { PrepararPedidos(c); }, [&] { ReplicaCrudaPedidos(c); });
        comprobar("réplica");
        const fwbench::TMedida generacion = fwbench::Medir(
            veces, [&] { PrepararPedidos(c); },
            [&] {
                // A false answer ends the program through the catch below, so a refused generation
                // can't pass for a fast one.
                if (!TMDOdette::GenerarPedidosDeCliente(QStringLiteral("GEN")))
                    throw std::runtime_error("GenerarPedidosDeCliente respondió false");
            });
        comprobar("generación");
        std::printf("motor %s: %d líneas de programa contra %d líneas de pedido pendientes, mediana de %d\n",
                    pg ? "PostgreSQL" : "SQLite", kArticulosPedido * 2 * kLineasGrupo,
                    kArticulosPedido * 2 * kPendientesGrupo, veces);
        const auto lineaPedidos = [&](const char* Nombre, const fwbench::TMedida& M) {
            std::printf("%-32s %9.1f ms (%5.2f ×)   CPU %9.1f ms (%5.2f ×)   %lld sentencias\n", Nombre, M.Ms,
                        M.Ms / replica.Ms, M.CpuMs, M.CpuMs / replica.CpuMs, static_cast<long long>(M.Sentencias));
        };
        lineaPedidos("sentencias en crudo (suelo)", replica);
        lineaPedidos("GenerarPedidosDeCliente", generacion);
        if (generacion.Ms > 3 * replica.Ms)
            resultado = 1;
        // The order state object is taken out while the order and warehouse modules still exist;
        // they are deleted after it.
        InstalarEstadoPedidos(nullptr);
        delete MDPedidos;
        delete MDAlmacen;
    } catch (const std::exception& e) {
        // Any exception, from the preparation, an import or a check, ends here and gives exit code
        // 1, the same as a missed time limit; the text on stderr tells the two apart.
        std::fprintf(stderr, "bench_edi: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
