#pragma once
// The sender of records to the plant's MES service that the MES export of
// work orders asks. The carriers' module gives it (with its request and
// answer logs); without it the program installs TEnvioMESDirecto, which
// sends through production's own client (ClienteMES.h) without logs.
#include <QString>
#include <QStringList>
#include <memory>

class IEnvioMES {
public:
    virtual ~IEnvioMES() = default;
    // One record; Resultado empty when the service answered "OK", else its
    // answer or why none came.
    virtual void EnviarDatosPRUNAX(const QString& Configuracion, const QString& NombreTabla, QString& Resultado,
                                   const QStringList& Columnas) = 0;
};

class TEnvioMESDirecto : public IEnvioMES {
public:
    void EnviarDatosPRUNAX(const QString& Configuracion, const QString& NombreTabla, QString& Resultado,
                           const QStringList& Columnas) override;
};

// The installed sender (the direct one when none was installed).
void InstalarEnvioMES(std::unique_ptr<IEnvioMES> Envio);
IEnvioMES* EnvioMES();
