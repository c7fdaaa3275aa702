#pragma once
// The shipping module's registration at start-up: once a company is active
// it gains the carrier columns it lacks; production's MES export sends
// through the carriers' module.
// The carrier columns a company lacks are added.
void PrepararTablasEnvios();
void RegistrarModuloEnvios();
