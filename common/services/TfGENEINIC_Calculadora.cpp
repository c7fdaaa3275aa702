// The calculator of numeric fields (F2) and the entry points of the
// on-screen numeric keypad, which the touch-screen switch keeps hidden.
#include "common/services/TfGENEINIC.h"

#include "common/dialogs/TfGENECALC.h"
#include "common/services/Aspecto.h"
#include "helpers/ReemplazoBoyerMoore.h"

#include <QTimer>
#include <QWidget>

TfGENECALC* TfGENEINIC::FormularioCalculadora()
{
    // One calculator for the whole run, made on first use and only hidden
    // between uses: a pending operation waits for the next one.
    static QPointer<TfGENECALC> calculadora;
    if (!calculadora)
        calculadora = new TfGENECALC(this, VentanaPrincipalAspecto());
    return calculadora;
}

double TfGENEINIC::Calculadora(double ValorPorDefecto)
{
    TfGENECALC* calculadora = FormularioCalculadora();
    calculadora->SetTextoDisplay(TfGENECALC::FormatearNumero(ValorPorDefecto));
    calculadora->ShowModal();
    calculadora->TomarResultado();
    return calculadora->Resultado;
}

void TfGENEINIC::ActivarKeyPad(QWidget* ParentForm, const QString& Opciones)
{
    KeyPadParentForm = ParentForm;
    KeyPadOpciones = Opciones;
    if (!TimerKeyPad) {
        TimerKeyPad = new QTimer(this);
        TimerKeyPad->setObjectName(QStringLiteral("TimerKeyPad"));
        TimerKeyPad->setInterval(100);
        connect(TimerKeyPad, &QTimer::timeout, this, [this] { TimerKeyPadTimer(TimerKeyPad); });
    }
    TimerKeyPad->start();
}

void TfGENEINIC::DesactivarKeyPad()
{
    // No keypad is ever made while the touch-screen switch is "NO".
}

void TfGENEINIC::TimerKeyPadTimer(QObject*)
{
    // Once per activation.
    if (TimerKeyPad)
        TimerKeyPad->stop();
    if (ModoPantallaTactil == QLatin1String("NO"))
        return;
}

QString TfGENEINIC::StringReplaceBoyerMoore(const QString& aSourceString, const QString& aFindString,
                                            const QString& aReplaceString, int Flags, const QString& Opciones)
{
    return ::StringReplaceBoyerMoore(aSourceString, aFindString, aReplaceString, Flags, Opciones);
}
