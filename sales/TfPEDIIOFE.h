#pragma once
// "Seleccionar las Ofertas a Incorporar": the offered lines of a customer's
// offers, to be taken into a customer order. The user marks offers (all
// their lines) or lines, may lower a line's quantity or choose the state
// its offer line gets, and confirms.
//
// The working rows are loaded from the offers "Ofertada" of the customer
// and their lines "Ofertada"; no row is added any other way. After
// "&Conforme" the marked rows are the result, in offer and line order, and
// EsOfertaParcial says whether they are anything but one whole offer.
#include "common/dialogs/TDialogoComun.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

class QLineEdit;
class QLabel;
class QTableWidget;

class TfPEDIIOFE : public TDialogoModal<TfPEDIIOFE> {
    Q_OBJECT
public:
    // One working row: an offer line and what the import makes of it.
    struct TLineaOferta {
        int NumeroOferta = 0;
        int Linea = 0;
        QString VSeleccionado = QStringLiteral("NO");
        QString CodigoArticulo;
        QString Descripcion;
        double Cantidad = 0;
        QDateTime FechaEntrega;
        QString Estado;
        double CantidadAceptada = 0;
    };

    explicit TfPEDIIOFE(QWidget* Parent = nullptr);
    ~TfPEDIIOFE() override;

    static QString Titulo() { return QStringLiteral("Seleccionar las Ofertas a Incorporar"); }
    // The states a line may be given, in the list's order.
    static const QStringList& EstadosLinea();

    QLineEdit* EditCodigoCliente = nullptr;
    QLabel* EditNombre = nullptr;
    QTableWidget* DBGridOfertas = nullptr;
    QTableWidget* DBGridLineas = nullptr;

    bool EsOfertaParcial = false;
    QStringList ListaOfertaSeleccionada; // the offers marked whole
    QList<int> Ofertas; // the offers shown
    QList<TLineaOferta> Lineas; // the working rows

    // The customer the dialog starts with (0: the first one).
    int CodigoClienteInicial = 0;

    // Loads the customer's offered lines; false ("¡No existe el cliente!")
    // for a customer that does not exist.
    bool CargarCliente(int CodigoCliente);
    // An offer marked whole or unmarked (a double click on it).
    void MarcarOferta(int NumeroOferta);
    // A line marked or unmarked (a double click on it).
    void MarcarLinea(int NumeroOferta, int Linea);
    // A new quantity: the line's state follows it.
    void CambiarCantidad(int NumeroOferta, int Linea, double Cantidad);
    // The state the offer line gets; false, warned, for a state not in the
    // list (the text exactly).
    bool CambiarEstado(int NumeroOferta, int Linea, const QString& Estado);

    // Shows the dialog; on "&Conforme" the marked rows, on "&Cancelar"
    // nothing.
    QList<TLineaOferta> ImportacionOfertas();

    Q_INVOKABLE void pbConformeClick();
    Q_INVOKABLE void pbCancelarClick();

private:
    TLineaOferta* Buscar(int NumeroOferta, int Linea);
    // "Aceptada" when the quantity covers what is still not accepted,
    // else "Ofertada".
    QString EstadoPorCantidad(const TLineaOferta& L) const;
    void Pintar();
    bool CalcularOfertaParcial(const QList<TLineaOferta>& Marcadas) const;
};
