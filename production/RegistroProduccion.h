#pragma once
// The production module's registration at start-up.
void RegistrarModuloProduccion();
// The project work-order module (MDFabricacion), created after quality's.
void RegistrarModuloFabricacion();
// The customer-order state service, as the warehouse's order-state service.
void InstalarGestorPedidos();
// What quality's inspection reports ask of production: applying and
// undoing them, their state, their non-conformities and transfers.
void InstalarInspeccionesProduccion();
