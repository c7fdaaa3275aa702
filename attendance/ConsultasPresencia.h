#pragma once
// What the attendance module's clocking and transfer routines share beside
// ValoresPresencia.h: one clocking read whole, and the insert of a row under
// the next number of its table.
#include "attendance/ValoresPresencia.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace consultasPresencia {

// How often a number taken by another station meanwhile is met by the next.
constexpr int kIntentosNumero = 10;

// Inserts a row under the table's highest Campo plus one, the numbers of
// the table locked to the end of the outermost transaction (a level of its
// own inside the caller's). Insertar is handed the number and the attempt
// (0 the first); a key violation is met by reading the number again, at
// most kIntentosNumero times. The number written, or -1 with Error telling
// why; nothing of the attempt is kept then.
int InsertarNumerado(fw::db::TDbConnection& C, const QString& Tabla, const QString& Campo,
                     const std::function<fw::db::TDbResult(int Numero, int Intento)>& Insertar,
                     fw::db::TDbError& Error);

// One clocking of MARCAJE as it stands, its fields also by name (lower
// case) for what is copied by name into a report.
struct TMarcaje {
    bool Existe = false;
    int Numero = 0, CodigoOperario = 0, CodigoIncidencia = 0, NumeroOrden = 0, NumeroSecuencia = 0;
    int NumeroHorario = 0;
    QDate Fecha;
    double Hora = 0; // a fraction of a day
    QString TipoMarcaje, CodigoProceso, Observaciones, UnidadInterna, GradoAvance;
    double PiezasBuenas = 0, PiezasDefectuosas = 0, PiezasRecuperables = 0;
    QHash<QString, QVariant> Campos;
};
// False when the statement failed; Marcaje.Existe tells whether it is there.
bool LeerMarcajeGuardado(fw::db::TDbConnection& C, int Numero, TMarcaje& Marcaje);

} // namespace consultasPresencia
