/*
 * Holds the program's single expedition service behind a function-local static and hands out a
 * non-owning pointer to it, creating the notice-only default on the first request if nothing was
 * installed.
 */
#include "sales/ExpedicionTransporte.h"

#include "helpers/Mensajes.h"

#include <QString>

namespace {

std::unique_ptr<IExpedicionTransporte>& ExpedicionInstalada()
{
    static std::unique_ptr<IExpedicionTransporte> servicio;
    return servicio;
}

} // namespace

void TExpedicionTransporteSinEnvios::GenerarExpedicionTransporte(int)
{
    MensajeAviso(QStringLiteral("Esta opción no está disponible actualmente"));
}

void InstalarExpedicionTransporte(std::unique_ptr<IExpedicionTransporte> Servicio)
{
    // Destroys the previous service, so pointers handed out earlier dangle.
    ExpedicionInstalada() = std::move(Servicio);
}

IExpedicionTransporte* ExpedicionTransporte()
{
    if (!ExpedicionInstalada())
        ExpedicionInstalada() = std::make_unique<TExpedicionTransporteSinEnvios>();
    return ExpedicionInstalada().get();
}
