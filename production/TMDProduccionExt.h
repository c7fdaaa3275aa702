#pragma once
// The hooks an installation may put in place of production routines. A
// routine named in TMDProduccion::RutinasRedefinidas (each name between
// colons) calls its hook here with its own arguments instead of running its
// own code; a named routine whose hook is empty answers the hook's built-in
// result (each member says which). The list starts empty: the program's own
// code runs.
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <functional>

struct TMDProduccionExt {
    // Built-in: nothing; the routine answers the one empty element it made.
    std::function<void(int NumeroOrden, int NumeroSecuencia, const QString& Campos, const QDateTime& Fecha,
                       QVariantList& Resultado)>
        SituacionOperacionVar;
    // Built-in: False.
    std::function<bool(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte)> ActualizarParte;
    // Built-in: True.
    std::function<bool(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte)>
        DesactualizarParte;
    // Built-in: False.
    std::function<bool(int CodigoOperario, int NumeroOrden, int NumeroSecuencia, const QDateTime& FechaInicio,
                       const QTime& HoraInicio, const QDateTime& FechaFinal, const QTime& HoraFinal,
                       const QString& Modo)>
        GenerarPartePorDefecto;
};
