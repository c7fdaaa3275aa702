#pragma once
// "Búsqueda de Irregularidades de Producción" (menu "&Utilidades >
// Búsqueda de Irregularidades > de Producción"): material reports of
// project orders (PARTMATF) and of work orders (PARTMAT) that should have
// moved stock and have no movement, listed in an HTML report in the detail
// viewer and, when asked, repaired: the missing movement recorded (a
// consumption, or the return of waste), linked to its report, and the running
// stock of the articles involved recomputed once per article.
//
// Every value reaches the statements bound, and every text of the data
// reaches the report escaped; a failed movement or link is listed with its
// report and the warehouse's or database's reason, and the repair goes on.
#include "common/masters/TfBusquedaIrregularidades.h"

class TfPRODBIRR : public TfBusquedaIrregularidades {
    Q_OBJECT
public:
    explicit TfPRODBIRR(QWidget* Parent = nullptr);

    QCheckBox* cbBuscarPartesMaterialesFabricacionSinMovimiento = nullptr;
    QCheckBox* cbBuscarPartesMaterialesProduccionSinMovimiento = nullptr;

protected:
    // Some process, and the date.
    bool ValidarDatos() override;
    void EjecutarProcesos() override;

private:
    void BuscarPartesFabricacionSinMovimiento();
    void BuscarPartesProduccionSinMovimiento();
    // The end of a repair: the running stock of the articles ("article|
    // earliest date" lines) recomputed, and the closing text: the errors,
    // or the text of success.
    QString TextoCorreccion(const QStringList& Articulos, const QStringList& Errores, const QString& Corregidos);
};

void RegistrarIrregularidadesProduccion();
