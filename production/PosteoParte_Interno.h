#pragma once
// What one posting of a work report carries between its steps: the report
// as read, its operation with the order's customer and reserved batches,
// and the order's warehouse. Shared by the posting and its material step.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantList>

class TMDProduccion;
namespace fw::db {
class TDbConnection;
}

namespace posteoParte {

struct TParteLeido {
    int Operario = 0, Numero = 0, Orden = 0, Secuencia = 0;
    QDate Dia, DiaFinal;
    QTime Hora, HoraFinal;
    double Terminada = 0, Defectuosas = 0, Recuperable = 0, Preparacion = 0, Ejecucion = 0;
    QString Contables, Grado, Salida;
    int Incidencia = 0, Informe = 0, Entrada = 0, Defect = 0;
};

struct TOperacionLeida {
    bool Existe = false;
    QString Componente, Proceso, Unidad, Cronometrada, PERT, LotesReservados;
    int Operacion = 0, Cliente = 0;
    double PreparacionPrev = 0, EjecucionPrev = 0;
};

// Ends the posting with its reason (EAbortParte).
[[noreturn]] void Abortar(const QString& Motivo);

// The report's key as statement values, in the key's order.
QVariantList ClaveParte(const TParteLeido& P);

// The material step: the report's earlier material movements go, the
// components its operation consumes for its pieces leave the order's
// warehouse (reserved batches first, then the oldest), each with its
// material line; the report lists the new movements.
void ConsumirMateriales(TMDProduccion& Modulo, fw::db::TDbConnection& C, TParteLeido& P, const TOperacionLeida& O,
                        const QString& Almacen);

} // namespace posteoParte
