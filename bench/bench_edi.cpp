// A timed command: a DELFOR and a VDA 4905 of 5,000 schedule lines over 200
// articles imported into delivery schedules, against the bound inserts of
// the same LDELINS rows in one transaction (README.md).
#include "EmpresaBench.h"
#include "InsercionBench.h"
#include "edi/module/TMDOdette.h"
#include "platform/widgets/MessageService.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kArticulosBench = 200;
constexpr int kLineasArticulo = 25; // 5,000 lines

QString Alternativo(int a)
{
    return QStringLiteral("ALT%1").arg(a, 4, 10, QLatin1Char('0'));
}

QDate FechaLinea(int l)
{
    return QDate(2024, 1, 1).addDays(l);
}

QByteArray DelforBench()
{
    QByteArray t = "UNA:+.? '\r\nUNB+UNOA:3+EMISOR+RECEPTOR+240101:1200+1'\r\nUNH+1+DELFOR:D:96A:UN'\r\n"
                   "BGM+241+BENCH1+5'\r\nDTM+137:20240101:102'\r\nNAD+SU+PROV1'\r\nLOC+11+PUERTA3'\r\n";
    for (int a = 0; a < kArticulosBench; ++a) {
        t += "LIN+++" + Alternativo(a).toLatin1() + ":IN'\r\n";
        for (int l = 0; l < kLineasArticulo; ++l)
            t += "QTY+1:" + QByteArray::number(l + 1) + "'\r\nDTM+2:" + FechaLinea(l).toString("yyyyMMdd").toLatin1()
                 + ":102'\r\n";
    }
    return t + "UNT+1+1'\r\nUNZ+1+1'\r\n";
}

// 512 for each article, then 513 records of five call-off slots.
QByteArray VdaBench()
{
    const auto registro = [](QByteArray r) { return r.leftJustified(128, ' ') + "\r\n"; };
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
    return t;
}

// The LDELINS rows the imports write, inserted bound, one statement a row,
// in one transaction: the floor the imports are measured against.
void InsercionesCrudas(fw::db::TDbConnection& C, const QString& Numero)
{
    C.BeginTransaction();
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

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int veces = fwbench::VecesBench(5);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        const bool pg = empresa.PG;
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"ARTICULO", "CLIENTE", "DIRCCION", "CLIEARTI", "PARAALMA"});
        TMDOdette::PrepararTablasEDI();
        TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (7, 'Cliente 7')"));
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, "
                                                 "PuntoOperacional) VALUES (7, 'Envio', 'D1', 'PUERTA3')"));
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
        const QString delfor =
            QDir::temp().filePath(QStringLiteral("bench_edi_%1.edi").arg(aplicacion.applicationPid()));
        const QString vda = QDir::temp().filePath(QStringLiteral("bench_edi_%1.vda").arg(aplicacion.applicationPid()));
        for (const auto& [ruta, datos] : {std::pair{delfor, DelforBench()}, std::pair{vda, VdaBench()}}) {
            QFile f(ruta);
            if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size())
                throw std::runtime_error("no se pudo escribir el mensaje");
        }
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
        fwbench::EjecutarBench(
            c,
            QStringLiteral(
                "INSERT INTO CFGEDI (Codigo, TipoMensaje, FormatoMensaje, Instrucciones) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("VDA"), QStringLiteral("VDA 4905"), QStringLiteral("VDA"),
             QStringLiteral("[CABECERA]\r\nNumeroMensaje=511.6.6\r\nFechaMensaje=511.12.6\r\n[LINEAS_CABECERA]\r\n"
                            "CodigoAlternativo=512.4.10\r\nPuntoDescarga=512.14.7\r\n[LINEAS_LINEAS]\r\n"
                            "Cantidad=513.10.6.22.6.34.6.46.6.58.6\r\nFechaEntrega=513.4.6.16.6.28.6.40.6.52.6\r\n")});
        const auto vaciar = [&] {
            fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM LDELINS"));
            fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM DELINS"));
        };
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
        if (delfor_m.Ms > 3 * crudo.Ms || vda_m.Ms > 3 * crudo.Ms)
            resultado = 1;
        QFile::remove(delfor);
        QFile::remove(vda);
        delete MDAlmacen;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_edi: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
