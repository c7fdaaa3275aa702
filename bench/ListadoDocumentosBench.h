#pragma once
// What the document listings' benchmarks share: the listing's rows measured
// against two floors (the bench's own few columns, and the raw inserts of
// exactly the rows the listing wrote, every column), and the whole listing
// to a PDF file on a template, from which the engine's drawing is given
// apart. The figures are printed; the answer is the rows written.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "data/TZRBTable.h"
#include "printing/TfVAZEROVE.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>

namespace fwbench {

inline int ContarFilas(fw::db::TDbConnection& C, const QString& Tabla)
{
    int n = -1;
    if (!C.ReadRows(QStringLiteral("SELECT COUNT(*) FROM ") + Tabla, {}, 1,
                    [&](const QVariant* v) { n = v[0].toInt(); }))
        throw std::runtime_error(Tabla.toStdString());
    return n;
}

// The floor of a listing: with both tables given, the raw inserts of those
// rows instead of its own.
using TSueloListado = std::function<void(const TFilasTabla* Cabeceras, const TFilasTabla* Lineas)>;

// Listado: a document listing whose tables Impresion holds; Plantilla the
// instructions of the template every IMPRESO row is given for the drawing.
// Answers the header and line rows the listing wrote.
template <class TListado>
std::pair<int, int> MedirListadoDocumentos(TListado& Listado, TfVAZEROVE& Impresion, fw::db::TDbConnection& C,
                                           int Veces, const TSueloListado& Suelo, const QString& Plantilla)
{
    const TMedida filas = Medir(Veces, [&] { Listado.GenerarDocumento(Impresion); });
    const int cabeceras = ContarFilas(C, Impresion.Temporal->TableName());
    const int lineas = ContarFilas(C, Impresion.LTemporal->TableName());
    const TMedida suelo = Medir(Veces, [&] { Suelo(nullptr, nullptr); });
    const TFilasTabla escritasCabecera = LeerFilasTabla(C, Impresion.Temporal->TableName());
    const TFilasTabla escritasLineas = LeerFilasTabla(C, Impresion.LTemporal->TableName());
    const TMedida sueloCompleto = Medir(Veces, [&] { Suelo(&escritasCabecera, &escritasLineas); });

    // The engine's drawing apart: the whole listing to a PDF file through
    // its own list button (rows and drawing), less the rows alone.
    if (Plantilla.isEmpty())
        throw std::runtime_error("no se encontró la plantilla de demostración");
    EjecutarBench(C, QStringLiteral("UPDATE IMPRESO SET Modo = 'Grafico', Formato = 'A4', Instrucciones = ?"),
                  {Plantilla});
    QTemporaryDir carpetaPdf;
    // FW_BENCH_PDF keeps the file where it says, to look at.
    const QString pdf = qEnvironmentVariableIsSet("FW_BENCH_PDF") ? qEnvironmentVariable("FW_BENCH_PDF")
                                                                  : carpetaPdf.filePath(QStringLiteral("listado.pdf"));
    Listado.showMinimized();
    const TMedida aPdf = Medir(Veces, [&] {
        QFile::remove(pdf);
        Listado.ImpresoraIncondicional = QStringLiteral("PDF:") + pdf;
        Listado.VisualizacionPrevia->setChecked(false);
        Listado.pbListarClick(Listado.pbListar);
    });
    if (QFileInfo(pdf).size() <= 0)
        throw std::runtime_error("el listado no escribió el PDF");

    std::printf("filas del listado (%d cabeceras, %d líneas): %9.1f ms, CPU %9.1f ms, %lld sentencias   suelo "
                "%9.1f ms, CPU %9.1f ms, %lld sentencias   %.2f × (CPU %.2f ×)\n",
                cabeceras, lineas, filas.Ms, filas.CpuMs, static_cast<long long>(filas.Sentencias), suelo.Ms,
                suelo.CpuMs, static_cast<long long>(suelo.Sentencias), filas.Ms / suelo.Ms, filas.CpuMs / suelo.CpuMs);
    std::printf("suelo con las mismas filas, todas sus columnas (%d): %9.1f ms, CPU %9.1f ms, %lld sentencias   "
                "%.2f × (CPU %.2f ×)\n",
                static_cast<int>(escritasCabecera.Columnas.size() + escritasLineas.Columnas.size()), sueloCompleto.Ms,
                sueloCompleto.CpuMs, static_cast<long long>(sueloCompleto.Sentencias), filas.Ms / sueloCompleto.Ms,
                filas.CpuMs / sueloCompleto.CpuMs);
    std::printf("el listado a PDF (filas y dibujo, %lld KiB): %9.1f ms, CPU %9.1f ms   el dibujo solo: %9.1f ms, "
                "CPU %9.1f ms\n",
                static_cast<long long>(QFileInfo(pdf).size() / 1024), aPdf.Ms, aPdf.CpuMs, aPdf.Ms - filas.Ms,
                aPdf.CpuMs - filas.CpuMs);
    return {cabeceras, lineas};
}

} // namespace fwbench
