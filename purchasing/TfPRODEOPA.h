#pragma once
// "Maestro de Especificaciones Proveedor-Operación" (fPRODEOPA): what was
// agreed with a supplier for an operation of an article's routing done
// outside (PROVOPE: description, price and its unit, set-up and run times)
// and its range lines (PROVOPER). Saving an agreement gives its price to
// the routing operation when that operation is subcontracted to the same
// supplier. It lives with purchasing, beside the supplier-article master
// whose behaviour it shares; production opens it by its class name.
#include "purchasing/TfEspecificacionProveedor.h"

class TfPRODEOPA : public TfEspecificacionProveedor {
    Q_OBJECT
public:
    explicit TfPRODEOPA(QWidget* Parent = nullptr);
    ~TfPRODEOPA() override;

    static QString Titulo() { return QStringLiteral("Maestro de Especificaciones Proveedor-Operación"); }

    fw::ui::TDBEdit* EditCodigoProveedor = nullptr;
    fw::ui::TDBEdit* EditCodigoArticulo = nullptr;
    fw::ui::TDBEdit* EditCodigoRuta = nullptr;
    fw::ui::TDBEdit* EditNumeroOperacion = nullptr;

protected:
    bool ValidarCampo(const QString& Campo) override;
    void TrasGrabarEspecificacion() override;
};
