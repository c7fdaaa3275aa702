#pragma once
// The contents of the maintenance board: for each equipment of a range and
// each maintenance type ticked, one row whose cells hold what falls in each
// period: "A:" and the number of a breakdown notice still pending (rows
// "Correctivo"), "R:" and the number of a work report of the row's type,
// "P:" and the number of a plan operation that falls due (rows
// "Preventivo").
//
// The whole board is read in a fixed handful of statements whatever the
// number of equipment: the equipment of the range, the pending notices, the
// work reports of the window and, through the maintenance data module
// (SituacionPlanEquipos), the forecast facts of every plan operation; the
// due dates are then stepped and every mark placed in memory. Values are
// always bound, never pasted into the statements.
//
// Within a row the marks follow the order of the board's rules: in a
// "Correctivo" row the notices (by date and number) before the corrective
// reports (by date and number); in a "Preventivo" row the due dates of
// each plan operation in operation order, each operation's in date order,
// before the preventive reports.
#include "maintenance/PizarraPeriodos.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

namespace pizarra {

struct TParametrosPizarra {
    QDateTime DesdeFecha; // at midnight, already adjusted (DesdeFechaAjustada)
    QDateTime HastaFecha; // at midnight
    TTipoPeriodo TipoPeriodo = TTipoPeriodo::Semanas;
    bool Preventivo = true;
    bool Correctivo = true;
    // Daily plan operations (in "Dias", more often than once a week:
    // mantenimiento::EsOperacionDiaria) are left out unless asked for;
    // when shown, their Saturday and Sunday due dates are not marked.
    bool MostrarOperacionesDiarias = false;
    // Both bounds included, compared as the database compares texts.
    QString DesdeEquipo;
    QString HastaEquipo;
    // Analysis-group ranges of the equipment: "Categoria|Desde|Hasta"
    // lines; an equipment stays when, for every line with a bound, it
    // belongs to a group of that category within the bounds (an empty
    // bound is open). Empty: no restriction.
    QString GruposAnalisisSeleccionados;
};

struct TFilaPizarra {
    QString CodigoEquipo;
    QString TipoMantenimiento; // "Correctivo" or "Preventivo"
    QString DescripcionEquipo;
    // Cell 0 is "Anterior", 1 to 53 the periods.
    std::array<TCeldaPizarra, kPeriodos + 1> Celdas;
};

struct TPizarra {
    // In equipment order, "Correctivo" before "Preventivo".
    QList<TFilaPizarra> Filas;
    // False when a statement failed: without equipment the board has no
    // rows; a failed read of the marks leaves every row unmarked.
    bool Correcta = true;
    // Statements run to build it (those of the maintenance data module
    // included).
    int Sentencias = 0;
    // Due dates stepped: each one a call of the data module's
    // FechaPrevistaProximaRealizacion had the plan been read row by row.
    int FechasPrevistas = 0;
};

// Reads and builds the board. Nothing is written.
TPizarra ConstruirPizarra(const TParametrosPizarra& Parametros);

} // namespace pizarra
