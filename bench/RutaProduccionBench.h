/*
 * Computes a synthetic product structure in memory and loads it in one transaction, with the cost
 * centre, the operator and the production and warehouse parameter rows. Codes are made from level
 * and position alone, so a parent line can name a child before the child's own rows exist. All
 * values come from fixed arithmetic with no random part, so each load gives the same rows. The
 * tables must already exist, as none is created here.
 */
#pragma once
// The routing of five levels the production benchmarks share: the root,
// then 10, 30, 60 and 100 sub-assemblies, each assembly above the last
// level using 5 sub-assemblies of the next (shared: 781 paths over 201
// assemblies) and 12 of 400 parts, each of the last level 12 parts (2,917
// component lines); every assembly has 5 operations at centre "C1" (rate
// 20) by operator 1 (rate 10).
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"

#include <QString>
#include <QVariantList>
#include <stdexcept>

namespace fwbench::rutaProduccion {

// The position is the level and the value its number of assemblies. CargarRuta walks it with the
// literals 5 and 4, so a change in the number of levels must reach them too.
inline constexpr int kNiveles[] = {1, 10, 30, 60, 100};
// Must not exceed the size of a next level (the smallest is 10), or the modulo in CargarRuta would
// list one child twice in the same assembly.
constexpr int kHijos = 5;
constexpr int kPiezas = 12;
constexpr int kPiezasDistintas = 400;
// Component lines take their operation number from this constant too, so each line points at an
// operation, 10 to 50, that its assembly has.
constexpr int kOperaciones = 5;
// An empty key part: the null text would be bound as NULL.
inline const QString kVacio = QStringLiteral("");

// The index counts from 0 within its level: Conjunto(2, 7) gives C2_7. Level 0 ignores it and
// gives R, the code that bench_arboles.cpp writes out literally in its SQL and its calls.
inline QString Conjunto(int Nivel, int Indice)
{
    return Nivel == 0 ? QStringLiteral("R") : QStringLiteral("C%1_%2").arg(Nivel).arg(Indice);
}

inline QString Pieza(int Indice)
{
    return QStringLiteral("P%1").arg(Indice);
}

// Gathers all the rows first and writes them afterwards, so the transaction is open only for the
// inserts.
inline void CargarRuta(fw::db::TDbConnection& C)
{
    QList<QVariantList> articulos, rutas, componentes, operaciones;
    for (int p = 0; p < kPiezasDistintas; ++p)
        articulos << QVariantList{Pieza(p), QStringLiteral("Pieza %1").arg(p), 1.0 + p % 7};
    for (int n = 0; n < 5; ++n)
        for (int i = 0; i < kNiveles[n]; ++i) {
            const QString a = Conjunto(n, i);
            articulos << QVariantList{a, QStringLiteral("Conjunto ") + a, 0.0};
            rutas << QVariantList{a, kVacio, kVacio};
            // Runs on through both loops, so line numbers stay unique in an assembly:
            // sub-assemblies take 10 to 50 and parts 60 to 170, while the last level numbers its
            // parts 10 to 120.
            int secuencia = 0;
            // The last level has no children, and n + 1 would read past kNiveles. Elsewhere the
            // modulo makes parents share children: C3_0 and C3_20 both get C4_0 to C4_4, since 100
            // % 100 is 0.
            if (n < 4)
                for (int k = 0; k < kHijos; ++k)
                    componentes << QVariantList{a,
                                                kVacio,
                                                (secuencia += 10),
                                                Conjunto(n + 1, (i * kHijos + k) % kNiveles[n + 1]),
                                                kVacio,
                                                1.0 + k % 3,
                                                QStringLiteral("Conjunto"),
                                                10 * (1 + k % kOperaciones),
                                                QStringLiteral("NO")};
            // Twelve consecutive indexes modulo 400 never repeat a part. Level 1, assembly 2
            // starts at 24 + 37, so it takes P61 to P72.
            for (int k = 0; k < kPiezas; ++k)
                componentes << QVariantList{a,
                                            kVacio,
                                            (secuencia += 10),
                                            Pieza((i * kPiezas + k + n * 37) % kPiezasDistintas),
                                            kVacio,
                                            1.0 + k % 4,
                                            QStringLiteral("Pieza"),
                                            10 * (1 + k % kOperaciones),
                                            QStringLiteral("NO")};
            for (int o = 1; o <= kOperaciones; ++o)
                operaciones << QVariantList{a,
                                            kVacio,
                                            10 * o,
                                            QStringLiteral("Interna"),
                                            QStringLiteral("C1"),
                                            QStringLiteral("Operación %1").arg(10 * o),
                                            1,
                                            QStringLiteral("Horas"),
                                            0.5,
                                            0.1,
                                            1.0};
        }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("ARTICULO"), {"Codigo", "Descripcion", "PrecioStandard"}, articulos,
                              100);
    fwbench::InsertarPorLotes(C, QStringLiteral("RUTA"), {"CodigoArticulo", "Version", "CodigoRuta"}, rutas, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("COMPONEN"),
                              {"CodigoArticulo", "CodigoRuta", "NumeroSecuencia", "CodigoComponente",
                               "CodigoRutaComponente", "Cantidad", "Tipo", "NumeroOperacion", "DescuentoManual"},
                              componentes, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("OPERCION"),
                              {"CodigoArticulo", "CodigoRuta", "NumeroOperacion", "TipoOperacion", "CodigoProceso",
                               "Descripcion", "CodigoOperario", "UnidadTiempo", "TiempoPreparacionPrev",
                               "TiempoEjecucionPrev", "FactorConversionCompra"},
                              operaciones, 100);
    fwbench::EjecutarBench(C, QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) "
                                             "VALUES ('C1', 'Centro', 20)"));
    fwbench::EjecutarBench(C, QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) "
                                             "VALUES (1, 'Operario', 10)"));
    // Emptied first so that the row inserted next is the only one, whatever the table held before.
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM PARAPROD"));
    fwbench::EjecutarBench(C, QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, TipoCalculoCostes, "
                                             "RecalculoCosteAutomatico, OperarioPorDefecto) "
                                             "VALUES (1, 10, 'A Precio Standard', 'NO', 1)"));
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM PARAALMA"));
    fwbench::EjecutarBench(C, QStringLiteral("INSERT INTO PARAALMA (IdRegistro, ControlAlmacenes, ControlNumeroLote, "
                                             "ControlVersion, ControlUbicaciones, MontajeAutomatico) "
                                             "VALUES (1, 'NO', 'NO', 'NO', 'NO', 'NO')"));
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

} // namespace fwbench::rutaProduccion
