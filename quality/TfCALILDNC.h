#pragma once
// "Listado de Informes de No Conformidad": the non-conformity reports of a
// range of numbers and dates, one document each, over the templates of
// type "No Conformidad": the report, its related document and article, the
// names of its operators and of its account, its responsibility and, by
// its type, the destination of the pieces or the person responsible for
// the corrective action.
//
// Presets (ValoresInicialesPrograma("TfCALILDNC")): the report's number and
// date, set once as both bounds.
#include "quality/TfListadoCalidad.h"

class TfCALILDNC : public TfListadoCalidad {
    Q_OBJECT
public:
    explicit TfCALILDNC(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Informes de No Conformidad"); }

    QLineEdit* DesdeNumeroInforme = nullptr;
    QLineEdit* HastaNumeroInforme = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;

    // The additional remarks of a report: for "Inutilidad" the list of
    // destinations with the report's marked, otherwise the person
    // responsible for the corrective action.
    static QString ObservacionesAdicionales(const QString& TipoNC, const QString& DestinoPiezas, int Operario,
                                            const QString& NombreOperario);

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
};
