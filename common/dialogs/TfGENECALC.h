#pragma once
// The calculator "Calculadora": a four-function calculator that works on
// texts. The display holds the number as typed; the arithmetic reads the
// displayed texts as numbers and writes the result back with at most two
// decimals. Operations chain from left to right, without precedence.
//
// One calculator lives for the whole run and is only hidden between uses
// (TfGENEINIC::Calculadora shows it): an operation left pending when it was
// closed is still pending when it opens again.
#include "common/dialogs/TDialogoComun.h"

#include <QString>

class QLabel;
class QShowEvent;
class TfGENEINIC;

class TfGENECALC : public TDialogoModal<TfGENECALC> {
    Q_OBJECT
public:
    explicit TfGENECALC(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENECALC() override;

    QWidget* PanelDisplay = nullptr;
    QLabel* Display = nullptr;

    // The pending state: "" (digits build the number), "Sumar", "Restar",
    // "Multiplicar", "Dividir" (waiting for the second operand) or "Igual"
    // (a result is showing).
    QString FuncionActual;
    // The first operand, as the display text it was taken from.
    QString DisplayCaptionAnt;
    // The number returned to the caller once closed.
    double Resultado = 0;

    QString TextoDisplay() const;
    void SetTextoDisplay(const QString& Texto);
    // The key panel of a function ("7", "Sumar", "Igual"…): fn + function.
    QWidget* Tecla(const QString& Funcion) const;

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void FormActivate();
    // The click of every key panel; the function is the panel's name
    // without its first two characters.
    Q_INVOKABLE void PanelClick(QObject* Sender);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormClose() override;
    // Resultado := the number on the display (0 when it shows none). The
    // form is reused, so its close handlers run only on its first close:
    // every use takes its result once the calculator is closed.
    void TomarResultado();

    // The number a text shows in the user's format; false when it is none.
    static bool LeerNumero(const QString& Texto, double& Valor);
    // A number in the pattern "0.##" of the user's format.
    static QString FormatearNumero(double Valor);

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    void Funcion(const QString& F);
};
