#pragma once
// What the tools give the common screens: the services of IServiciosBusqueda
// that live here (the general search for now), and their registration at
// start-up, which also hands the central data module its search of a table
// with a datum (TModuloDatos::SetBuscarEnTablaConFiltroYDato).
#include "data/ServiciosBusqueda.h"

class TServiciosHerramientas : public IServiciosBusqueda {
public:
    // The general search dialog on the table (Filtro: a condition written by
    // the program); the chosen row's key values, nothing when cancelled.
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int IndiceBusqueda, const QString& Filtro,
                                             const QString& Opciones) override;
    // The same on an open keyed table, which is moved to the chosen row.
    bool BuscarEnTablaAbierta(TZRBTable* Tabla, int IndiceBusqueda, const QString& Filtro,
                              const QString& Opciones) override;
    // The record filter dialog of the run on the dataset (TfGENEFILT).
    void FiltrarRegistros(fw::dataset::TDataSet* Tabla) override;
};

// What the tools give the program at start-up, in one call from the
// program's entry: TServiciosHerramientas (SetServiciosBusqueda) and the
// central data module's search hook. Calling it again leaves the same
// services installed once.
void RegistrarModuloHerramientas();
