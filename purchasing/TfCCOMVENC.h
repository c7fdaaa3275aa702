#pragma once
// "Vencimientos Calculados": the due dates just calculated for a purchase
// invoice (PAGO of its accounting company), for the user to review, add,
// correct or delete before going on. The receipt window sets the invoice
// (NumeroFactura, CodigoProveedor, EmpresaContable) and calls
// FiltrarPagos. A due date's number, date and amount are only typed in a
// new row; a new row takes the invoice's year, book number, terms and bank
// account and the next number.
#include "common/masters/TfMaestroEstandar.h"

class TfCCOMVENC : public TfMaestroEstandar {
    Q_OBJECT
    Q_PROPERTY(QString NumeroFactura MEMBER NumeroFactura)
    Q_PROPERTY(QString CodigoProveedor MEMBER CodigoProveedor)
    Q_PROPERTY(int EmpresaContable MEMBER EmpresaContable)
public:
    explicit TfCCOMVENC(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Vencimientos Calculados"); }

    QString NumeroFactura;
    QString CodigoProveedor;
    int EmpresaContable = 0;

    // Shows the due dates of the invoice set above, in its accounting
    // company's PAGO.
    Q_INVOKABLE void FiltrarPagos();

protected:
    bool ValidarDatos(int Columna = -1) override;
    void CompletarNuevoRegistro() override;
    // The number, the date and the amount of a due date already saved are
    // not changed in the grid.
    bool EsColumnaClave(int Columna) const override;

private:
    int fEjercicio = 0;
    int fNumeroEfecto = 0;
};
