#pragma once
// "Listado de Documento de Oferta": supplier offers (OFERTAP and its lines
// LOFERTAP) printed over the templates of type "Oferta Proveedor", selected
// by number, supplier and date. Each offer is copied with its supplier's
// data, payment, currency, carrier, responsibility and totals into the
// engine's header table, and its lines with their composed description and
// alternative codes into the line table.
//
// The supplier may name its own template in its instructions
// ("ImpresoOfertaProveedor", followed by the template suffix when one is
// set; "ImpresoOfertaProveedorEMail" and the same with the suffix when the
// offer is printed to a PDF); an empty one or "Por Defecto" leaves the
// template chosen in the window.
//
// Callers that print one offer (the offer window, the mail of an offer)
// fill SeleccionInicialOfertasProveedor() before opening the window.
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QDate>

// The preset selection of the offer printout, consumed by the next window.
struct TSeleccionInicialOfertasProveedor {
    int DesdeOferta = 0;
    int HastaOferta = 0;
    QDate DesdeFecha;
    QDate HastaFecha;
    int DesdeProveedor = 0;
    int HastaProveedor = 0;
};
TSeleccionInicialOfertasProveedor& SeleccionInicialOfertasProveedor();
// The suffix of the supplier's template keys for a resolved offer
// ("Aceptada" or "Denegada"), empty otherwise; it stays until set again.
QString& SufijoImpresoOferta();

class TfOPROLDOF : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfOPROLDOF(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Oferta"); }

    QLineEdit* DesdeOferta = nullptr;
    QLineEdit* HastaOferta = nullptr;
    QLineEdit* DesdeProveedor = nullptr;
    QLineEdit* HastaProveedor = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    bool HayDatos() override { return TablaConDatos(QStringLiteral("OFERTAP")); }
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroOferta"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;

private:
    void RellenarCabecera(TZRBTable& Cabecera, const TFilaCompras& Oferta);
    void RellenarLineas(TZRBTable& Lineas, int NumeroOferta, int CodigoProveedor);

    QString fComposicion;
};
