/*
 * Keeps the hooks by which an installation replaces attendance routines: a list of replaced names
 * and a set of callables. Both are static, so they outlast any single module instance.
 */
#include "attendance/TMDPresenciaExt.h"

TMDPresenciaExt* MDPresenciaExt = nullptr;

TMDPresenciaExt::TMDPresenciaExt(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDPresenciaExt"), Owner) { }

TMDPresenciaExt::~TMDPresenciaExt() = default;

TMDPresenciaExt* TMDPresenciaExt::CrearMDPresenciaExt(QObject* Owner)
{
    return CrearInstancia(MDPresenciaExt, Owner);
}

QString TMDPresenciaExt::RutinasRedefinidas;

bool TMDPresenciaExt::EstaRedefinida(const QString& Nombre)
{
    // The colons keep a short name from matching inside a longer one: "Traspasar" is not found in
    // ":TraspasarMarcajeAProduccion:".
    return !Nombre.isEmpty() && RutinasRedefinidas.contains(u':' + Nombre + u':', Qt::CaseSensitive);
}

TRutinasPresenciaExt& TMDPresenciaExt::Rutinas()
{
    static TRutinasPresenciaExt rutinas;
    return rutinas;
}

void TMDPresenciaExt::TraspasarMarcajeAProduccion(int NumeroMarcajeInicio, int NumeroMarcajeFinal,
                                                  const QString& Parametros)
{
    if (const auto& rutina = Rutinas().TraspasarMarcajeAProduccion)
        rutina(NumeroMarcajeInicio, NumeroMarcajeFinal, Parametros);
}
