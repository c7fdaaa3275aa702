#pragma once
// "Maestro de Especificaciones Proveedor-Artículo" (fCCOMEPRA): what was
// agreed with a supplier for an article (PROVARTI: the supplier's code and
// description, price, three discounts, purchase account, drawing) and its
// range lines by period and quantity (PROVARTR). The article is kept by
// its own code whichever of its codes was typed.
#include "purchasing/TfEspecificacionProveedor.h"

class TfCCOMEPRA : public TfEspecificacionProveedor {
    Q_OBJECT
public:
    explicit TfCCOMEPRA(QWidget* Parent = nullptr);
    ~TfCCOMEPRA() override;

    static QString Titulo() { return QStringLiteral("Maestro de Especificaciones Proveedor-Artículo"); }

    fw::ui::TDBEdit* EditCodigoProveedor = nullptr;
    fw::ui::TDBEdit* EditCodigoArticulo = nullptr;
    fw::ui::TDBEdit* EditCuentaCompras = nullptr;

protected:
    bool ValidarCampo(const QString& Campo) override;
};

// Registers both agreement masters with the launcher.
void RegistrarEspecificacionesProveedor();
