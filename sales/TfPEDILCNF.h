#pragma once
// "Listado de Confirmación de Pedidos": the confirmations of the customer
// orders in a range of order numbers, customers and dates, printed over
// the templates of types "Pedido Cliente" and "Pedido E-Mail". Each order
// gives one header row of 81 columns (address block, customer data, the
// names of its codes, responsibility, and, valued, its charges and the
// totals of the order totals engine) and its lines one row of 26 columns
// each (the composed description, the customer's codes for the article,
// what is still to ship and, valued, prices and rates).
//
// The customer's instructions (CLIENTE.Instrucciones, Name=Value lines)
// choose the template per order: "ImpresoPedidoCliente", or for a PDF
// "ImpresoPedidoClienteEMail" alone.
//
// Callers that print one order (the order window's direct print, the
// order sent by mail) fill PreseleccionConfirmacion() before opening the
// window: the ranges are taken while the order range is not 0 to 0 (and
// the order range returns to 0), the template and type whenever given. A
// caller that wants a PDF sets ImpresoraIncondicional to "PDF:" and the
// path and calls pbListarClick. Opened while ImpresionDirecta() is on, the
// window lists at once without preview and closes.
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QDate>

struct TPreseleccionConfirmacion {
    int DesdeRegistro = 0;
    int HastaRegistro = 0;
    int DesdeCliente = 0;
    int HastaCliente = 0;
    QDate DesdeFecha;
    QDate HastaFecha;
    QString CodigoImpreso;
    QString TipoDocumento;
};
TPreseleccionConfirmacion& PreseleccionConfirmacion();

class TfPEDILCNF : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfPEDILCNF(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Confirmación de Pedidos"); }

    QLineEdit* DesdeRegistro = nullptr;
    QLineEdit* HastaRegistro = nullptr;
    QLineEdit* DesdeCliente = nullptr;
    QLineEdit* HastaCliente = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QCheckBox* ExcluirLineasAnuladas = nullptr;
    QCheckBox* ListarConfirmacionesValoradas = nullptr;
    QCheckBox* ListarSoloArticulosPdtes = nullptr;

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void CargarPlantillas() override;
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroRegistro"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    // Esc while the orders are prepared prints nothing.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;

private:
    void RellenarCabecera(TZRBTable& Cabecera, const TFilaListado& Pedido, bool Valorada);
    void RellenarLineas(TZRBTable& Lineas, const TFilaListado& Pedido, bool Valorada);

    QString fComposicion;
};
