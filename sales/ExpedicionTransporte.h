#pragma once
// The carrier expedition of a delivery note that the note window's button
// "Generar Expedición de Transporte" asks for. The shipping module gives it
// (its dialog, shown modally on the note); without it the program installs
// TExpedicionTransporteSinEnvios, which says the option is not available.
#include <memory>

class IExpedicionTransporte {
public:
    virtual ~IExpedicionTransporte() = default;
    // Shows the expedition of the note and returns once it is closed.
    virtual void GenerarExpedicionTransporte(int NumeroAlbaran) = 0;
};

class TExpedicionTransporteSinEnvios : public IExpedicionTransporte {
public:
    void GenerarExpedicionTransporte(int NumeroAlbaran) override;
};

// The installed service (the one without shipping when none was installed).
void InstalarExpedicionTransporte(std::unique_ptr<IExpedicionTransporte> Servicio);
IExpedicionTransporte* ExpedicionTransporte();
