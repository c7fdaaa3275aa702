#pragma once
// The MES row sender as production's export asks it (production/EnvioMES.h),
// installed by the module's registration.
#include "production/EnvioMES.h"

class TEnvioMESServiciosWeb : public IEnvioMES {
public:
    void EnviarDatosPRUNAX(const QString& Configuracion, const QString& NombreTabla, QString& Resultado,
                           const QStringList& Columnas) override;
};
