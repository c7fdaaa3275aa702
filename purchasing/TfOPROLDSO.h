#pragma once
// "Listado de Documento de Solicitud": requests for quotation (SOLICTD and
// its lines LSOLICTD) printed over the templates of type "Solicitud Oferta",
// selected by number, supplier and date. The supplier may name its own
// template in its instructions ("ImpresoSolicitudProveedor", or
// "ImpresoSolicitudProveedorEMail" when the request is printed to a PDF).
// Callers that print one request (its mail) fill
// SeleccionInicialSolicitudesOferta() before opening the window.
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QDate>

// The preset selection of the request printout, consumed by the next window.
struct TSeleccionInicialSolicitudesOferta {
    int DesdeSolicitud = 0;
    int HastaSolicitud = 0;
    QDate DesdeFecha;
    QDate HastaFecha;
    int DesdeProveedor = 0;
    int HastaProveedor = 0;
};
TSeleccionInicialSolicitudesOferta& SeleccionInicialSolicitudesOferta();

class TfOPROLDSO : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfOPROLDSO(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Solicitud"); }

    QLineEdit* DesdeSolicitud = nullptr;
    QLineEdit* HastaSolicitud = nullptr;
    QLineEdit* DesdeProveedor = nullptr;
    QLineEdit* HastaProveedor = nullptr;
    QLineEdit* DesdeFechaSolicitud = nullptr;
    QLineEdit* HastaFechaSolicitud = nullptr;

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    bool HayDatos() override { return TablaConDatos(QStringLiteral("SOLICTD")); }
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroSolicitud"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;

private:
    void RellenarCabecera(TZRBTable& Cabecera, const TFilaCompras& Solicitud);
    void RellenarLineas(TZRBTable& Lineas, int NumeroSolicitud, int CodigoProveedor);

    QString fComposicion;
};
