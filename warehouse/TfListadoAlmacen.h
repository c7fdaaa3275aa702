#pragma once
// What the warehouse's document listings over print templates (the item
// cards, the movement document) add to the shared listing window: the
// program's keys, the templates shown by code and description, the
// direct-print switch and statements on the company database. Esc stops
// the filling after the current row; what was gathered is printed.
#include "printing/TfListadoImpreso.h"

#include <memory>

class TZRBQuery;

class TfListadoAlmacen : public TfListadoImpreso {
    Q_OBJECT
public:
    TfListadoAlmacen(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                     QWidget* Parent = nullptr);

    // The direct-print switch: no preview, no printer dialog.
    bool ImpresionDirecta = false;

    // A statement on the company database, run (values bound); nullptr when
    // it fails.
    static std::unique_ptr<TZRBQuery> Consulta(const QString& Sentencia, const QVariantList& Valores);

protected:
    bool SinDialogoImpresora() const override { return ImpresionDirecta; }
};
