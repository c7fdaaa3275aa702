#pragma once
// "Propuesta de valoración": what a work order brings into a delivery note.
// One row for the order itself and, as asked, rows for the materials
// reported on it, its labour, its expenses and the external work received
// for it, each with cost, margin and sale price. An order with a sale
// price of its own is valued by that price alone (its other rows carry
// quantities only); an order without one is valued row by row: materials
// at their average cost (or the customer's agreed price), labour at the
// default rate or the reports' own, external work at what was paid, each
// with the general parameters' margin. Margin and sale price follow each
// other; the subtotal is the sum of the amounts.
#include "common/dialogs/TDialogoComun.h"

#include <QDateTime>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TfFactpvot : public TDialogoModal<TfFactpvot> {
    Q_OBJECT
public:
    struct TFila {
        int Linea = 0;
        QString CodigoArticulo;
        QString Descripcion;
        QString DescripcionAmpliada;
        double Cantidad = 0;
        double PrecioCoste = 0;
        double PorcentajeMargen = 0;
        double PrecioVenta = 0;
        double Dto1 = 0, Dto2 = 0, Dto3 = 0;
        double Importe = 0;
    };

    TfFactpvot(int NumeroOrden, int CodigoCliente, const QDateTime& Fecha, int CodigoMoneda, double CambioMoneda,
               QWidget* Parent = nullptr);
    ~TfFactpvot() override;

    static QString Titulo() { return QStringLiteral("Propuesta de valoración"); }

    int EditNumeroOrden = 0;
    int CodigoCliente = 0;
    QDateTime Fecha;
    int CodigoMoneda = 0;
    double CambioMoneda = 1;
    QCheckBox* IncluirMateriales = nullptr;
    QCheckBox* IncluirManoObra = nullptr;
    QCheckBox* IncluirTrabajosExternos = nullptr;
    QCheckBox* UtilizarPrecioVenta = nullptr;
    QLabel* panSubtotal = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;
    QTableWidget* DBGrid1 = nullptr;

    QList<TFila> Temporal; // the proposal rows

    // The proposal worked out from the order (edits are lost).
    void CalcularPropuesta();
    // A row's margin, sale price or discount typed (Fila from 0).
    void TemporalPorcentajeMargenChange(int Fila, double Margen);
    void TemporalPrecioVentaChange(int Fila, double Precio);
    void TemporalDtoChange(int Fila, int Numero, double Dto);
    double Subtotal() const;

    Q_INVOKABLE void IncluirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAceptarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);

private:
    TFila& Agregar(const QString& Descripcion);
    double ImporteFila(const TFila& F) const;
    void Pintar();
    bool CalculandoMargen = false;
    bool fPintando = false;
};
