#pragma once
// "Listado de Documento de Solicitud de Material": material requests
// (SOLIMAT and its lines LSOLIMAT) printed over the templates of type
// "Solicitud Material", selected by number, operator and date. The
// purchasing data module prints one request to a PDF file to mail it.
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QDate>

// The preset selection of the request printout, consumed by the next window.
struct TSeleccionInicialSolicitudes {
    int DesdeSolicitud = 0;
    int HastaSolicitud = 0;
    QDate DesdeFechaSolicitud;
    QDate HastaFechaSolicitud;
    int DesdeOperario = 0;
    int HastaOperario = 0;
};
TSeleccionInicialSolicitudes& SeleccionInicialSolicitudes();

class TfCCOMLDSO : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfCCOMLDSO(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Solicitud de Material"); }

    QLineEdit* DesdeSolicitud = nullptr;
    QLineEdit* HastaSolicitud = nullptr;
    QLineEdit* DesdeOperario = nullptr;
    QLineEdit* HastaOperario = nullptr;
    QLineEdit* DesdeFechaSolicitud = nullptr;
    QLineEdit* HastaFechaSolicitud = nullptr;

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    bool HayDatos() override { return TablaConDatos(QStringLiteral("SOLIMAT")); }
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroSolicitud"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
};
