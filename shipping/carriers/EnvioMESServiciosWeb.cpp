// The MES row sender: production's client, its request and answer logged
// (password masked) when the MES configuration says LogActivado=SI.
#include "shipping/carriers/EnvioMESServiciosWeb.h"

#include "production/ClienteMES.h"
#include "shipping/carriers/TMDServiciosWeb.h"

// Passes the MES row to the web services singleton, which sends it through production's client
// and, when logging is on, records the request and the answer by way of two callbacks.
void TEnvioMESServiciosWeb::EnviarDatosPRUNAX(const QString& Configuracion, const QString& NombreTabla,
                                              QString& Resultado, const QStringList& Columnas)
{
    TMDServiciosWeb::Instancia().EnviarDatosPRUNAX(Configuracion, NombreTabla, Resultado, Columnas);
}

void TMDServiciosWeb::EnviarDatosPRUNAX(const QString& Configuracion, const QString& NombreTabla,
                                        QString& Resultado, const QStringList& Columnas)
{
    // The MES configuration is plain Name=Value lines, no sections.
    LogPRUNAXActivo = ValorLineas(Configuracion, QStringLiteral("LogActivado")) == QLatin1String("SI");
    if (LogPRUNAXActivo) {
        // Set before sending, because the callbacks log while the call below is still running.
        LogTransportista = QStringLiteral("PRUNAX");
        LogOperacion = QStringLiteral("SaveTableRow_") + NombreTabla;
        LogActivo = true;
    }
    fw::production::EnviarDatosPRUNAX(
        Configuracion, NombreTabla, Resultado, Columnas,
        [this](const QByteArray& Peticion) {
            if (LogPRUNAXActivo)
                RegistrarLogEnvio(QString::fromUtf8(Peticion));
        },
        [this](const QByteArray& Respuesta) {
            if (LogPRUNAXActivo)
                RegistrarLogRespuesta(QString::fromUtf8(Respuesta));
        });
    if (LogPRUNAXActivo)
        ReiniciarLog();
    // The flag belongs to one send; the next call works it out again from its own configuration.
    LogPRUNAXActivo = false;
}
