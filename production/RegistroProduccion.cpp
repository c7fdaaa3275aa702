// The production module's registration at start-up.
#include "production/RegistroProduccion.h"

#include "production/TMDProduccion.h"
#include "production/TfPRODBIRR.h"
#include "production/TfPRODCDIS.h"
#include "production/TfPRODOFAR.h"

void RegistrarModuloProduccion()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDProduccion"),
                                          [](QObject* Owner) { TMDProduccion::CrearMDProduccion(Owner); });
    // "Consulta de Disponibilidad de Componentes".
    RegistrarDisponibilidadComponentes();
    // "Consulta de Operaciones en Curso por Artículo".
    RegistrarOperacionesEnCurso();
    // "Búsqueda de Irregularidades de Producción" (menu "&Utilidades").
    RegistrarIrregularidadesProduccion();
}
