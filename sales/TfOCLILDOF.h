#pragma once
// "Listado de Documento de Oferta": the offers that go to the customer,
// printed over the templates of types "Oferta Cliente" and "Oferta
// E-Mail". Each offer in the ranges gives one header row (address block,
// customer data, names of agent, payment, currency, carriers and account
// manager, responsibility, totals) and its lines one row each, followed,
// when asked, by the operations and components of the line's auxiliary
// route.
//
// The customer's instructions (CLIENTE.Instrucciones, Name=Value lines)
// decide per offer: "ImpresoOfertaCliente" the template (for a PDF,
// "ImpresoOfertaClienteEMail" alone), "DetallarRutaEnOferta" whether the
// route costs are filled, "OfertasValoradas" whether prices are shown
// (only with "Listar Ofertas Valoradas dependiendo del Cliente" checked).
//
// Callers that print one offer (the offer window, the offer sent by mail)
// fill SeleccionInicialOfertas() (sales/TMDOfertas.h) before opening the
// window; a caller that wants a PDF sets ImpresoraIncondicional to "PDF:"
// and the path and calls pbListarClick. Opened while ImpresionDirecta() is
// on, the window lists at once without preview and closes.
#include "purchasing/TfListadoDocumentoCompras.h"

class TfOCLILDOF : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfOCLILDOF(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Oferta"); }

    QLineEdit* DesdeOferta = nullptr;
    QLineEdit* HastaOferta = nullptr;
    QLineEdit* DesdeCliente = nullptr;
    QLineEdit* HastaCliente = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QLineEdit* DesdeAgente = nullptr;
    QLineEdit* HastaAgente = nullptr;
    QLineEdit* DesdeResponsable = nullptr;
    QLineEdit* HastaResponsable = nullptr;
    QCheckBox* ListarOfertasValoradas = nullptr;
    QCheckBox* DetallarComponentesEnOferta = nullptr;
    QCheckBox* DetallarOperacionesEnOferta = nullptr;
    QCheckBox* ListarOfertasValoradasDependiendoCliente = nullptr;

    // The offer being prepared: "SI" when it prints with prices, and
    // whether its routes' costs are filled.
    QString OfertaValoradaCliente;
    bool DetallarRutaEnOferta = false;

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void CargarPlantillas() override;
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroOferta"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    // Esc while the offers are prepared prints nothing.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;

private:
    // The header row of an offer; true when it prints with prices.
    bool RellenarCabecera(TZRBTable& Cabecera, const TFilaListado& Oferta);
    void RellenarLineas(TZRBTable& Lineas, const TFilaListado& Oferta, bool Valorada);
    // The operations and components of a line's route after its row.
    void RellenarDetalleRuta(TZRBTable& Lineas, int NumeroOferta, const TFilaListado& Linea, int& Contador);
    // A row of the line table with the next running number.
    void NuevaFila(TZRBTable& Lineas, int NumeroOferta, int& Contador);

    QString fComposicion;
};
