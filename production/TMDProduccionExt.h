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

// A cost of a work order: what was planned and what was spent.
struct TCosteOF {
    double Teorico = 0;
    double Real = 0;
};
// The eight cost classes of a work order (all 0 to start with).
struct TCostesOF {
    TCosteOF Preparacion, Ejecucion, Exterior, Materiales, Defectuosas, Desperdicio, Directo, Operario;
};
// The unit cost of a component broken down: internal work, bought work and
// materials.
struct TPrecioUnitario {
    double TrabajosInternos = 0;
    double TrabajosExternos = 0;
    double Materiales = 0;
};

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
    // Built-in: nothing; every cost stays 0.
    std::function<void(int NumeroOrden, const QString& CodigoComponente, const QDateTime& Fecha, TCostesOF& Costes)>
        CalculaCostesOF;
    // Built-in: 0.
    std::function<double(int NumeroOrden, int NumeroSecuencia, TPrecioUnitario& Precio, const QDateTime& Fecha)>
        CalculaPrecioCosteUnitarioDesglosado;
    // Built-in: 0.
    std::function<double(int NumeroOrden, int NumeroSecuencia, TPrecioUnitario& Precio)>
        CalculaPrecioCosteUnitarioDesglosadoTeorico;
    // Built-in: True.
    std::function<bool(int NumeroOrden, const QString& CodigoComponente)> RecalculaEntradas;
    // Built-in: False.
    std::function<bool(int NumeroOrden, int CodigoOperario, const QDateTime& Fecha, const QString& Modo)> CerrarOrden;
    // Built-in: False.
    std::function<bool(int NumeroOrden, int CodigoOperario, const QDateTime& Fecha, const QString& Modo)>
        CerrarOperaciones;
    // Built-in: 0.
    std::function<double(const QString& CodigoOperacion)> TiempoMaximoOperacion;
};
