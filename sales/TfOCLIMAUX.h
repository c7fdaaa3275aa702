#pragma once
// "Márgenes de Oferta": the margin lines of a whole offer (MARGNAUX rows
// whose document is the offer number alone), each an expression over the
// offer's totals and a value of its own, with the sum of their results as
// the offer's margin. The standard master in its grid variant; the offer
// window hands it the offer, its margin code and its totals
// (DatosMargenesOferta) and opens it by its registered name.
//
// The totals are those of the offer when the form opened; TotalOferta comes
// without the offer's margins, so working the lines out again never adds a
// margin onto a margin.
#include "common/masters/TfMaestroEstandar.h"

class QLabel;
class QLineEdit;
class QPushButton;

// What the offer window hands the form before opening it; taken (and put
// back to its defaults) when the form is made.
struct TDatosMargenesOferta {
    int NumeroOferta = 0;
    QString CodigoMargen, DescripcionMargen;
    double Subtotal = 0, BaseImponible = 0, Impuestos = 0, TotalOferta = 0;
};
TDatosMargenesOferta& DatosMargenesOferta();

class TfOCLIMAUX : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfOCLIMAUX(QWidget* Parent = nullptr);

    static QString Titulo() { return QStringLiteral("Márgenes de Oferta"); }

    TDatosMargenesOferta Datos;
    QLineEdit* EditNumeroOferta = nullptr;
    QLineEdit* EditCodigoMargen = nullptr;
    QLineEdit* EditDescripcionMargen = nullptr;
    QPushButton* pbActualizarMargenes = nullptr;
    QLabel* LabelTotalMargen = nullptr;

    // The offer's variables a line sees: VARIABLE and the four totals.
    QString VariablesLinea(double Variable) const;
    // Works every line out again and shows the new total.
    void RecalcularMargenes();
    void MostrarTotal();

    Q_INVOKABLE void pbActualizarMargenesClick(QObject* Sender = nullptr);
    // The ellipsis of the expression: the expression generator.
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr);

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
};
