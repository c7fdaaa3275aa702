#pragma once
// The check of an article's running values: every movement of the article
// recomputed from the first one, each carrying its own warehouse, lot,
// version and location stock (as far as the parameters control them), and
// the rows whose stored values differ listed. Tests and the bench run it
// after inserts, changes and deletes, concurrent ones included.
#include "warehouse/MovimientosAlmacen.h"

#include <QList>
#include <QString>

struct TDiferenciaMovimiento {
    int Numero = 0;
    QString Campo;
    double Guardado = 0;
    double Esperado = 0;
};

// The differing rows of the article; false (and Motivo) when the rows
// cannot be read. An article whose behaviour keeps no running values has
// none to check. Stocks must agree to the 6 decimals kept; prices and
// averages to 0.0001 and amounts to a unit of their last decimal, the
// drift that walks starting from rounded averages allow.
bool ComprobarArticulo(fw::db::TDbConnection& Conexion, const QString& CodigoArticulo, int DecimalesImporte,
                       QList<TDiferenciaMovimiento>& Diferencias, QString& Motivo);
