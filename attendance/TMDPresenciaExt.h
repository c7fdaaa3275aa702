#pragma once
// The attendance extension module, instance MDPresenciaExt: where an
// installation puts its own versions of the attendance module's redefinable
// routines. A routine whose name stands in RutinasRedefinidas (each name
// between colons, ":TraspasarMarcajeAProduccion:") hands its arguments to
// the routine of the same name here and does nothing else. The list starts
// empty and the routines here do nothing: the module's own code runs.
// Made at start after the attendance data module, and again after a company
// change; its creation sets nothing else up.
#include "data/TModuloDatosModulo.h"

#include <QString>
#include <functional>

class TMDPresenciaExt;

extern TMDPresenciaExt* MDPresenciaExt;

// The installation's own routines (empty: nothing is done).
struct TRutinasPresenciaExt {
    std::function<void(int NumeroMarcajeInicio, int NumeroMarcajeFinal, const QString& Parametros)>
        TraspasarMarcajeAProduccion;
};

class TMDPresenciaExt : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDPresenciaExt(QObject* Owner = nullptr);
    ~TMDPresenciaExt() override;
    static TMDPresenciaExt* CrearMDPresenciaExt(QObject* Owner = nullptr);

    // ":Name:" entries of the routines an installation replaces; empty.
    static QString RutinasRedefinidas;
    // True when ":" + Nombre + ":" stands in RutinasRedefinidas.
    static bool EstaRedefinida(const QString& Nombre);
    // What an installation fills; kept across company changes.
    static TRutinasPresenciaExt& Rutinas();

    // The transfer of a pair of clockings to production, in place of the
    // attendance module's own.
    void TraspasarMarcajeAProduccion(int NumeroMarcajeInicio, int NumeroMarcajeFinal, const QString& Parametros);
};
