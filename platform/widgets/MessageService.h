#pragma once
// The one road by which the program speaks to the user: the message box
// TfGENEMENS with its five kinds, the message list, silent mode and the
// progress window. The common-services object exposes these under its own
// names; the data layer and the helper routines reach them here.
//
// Headless use: a responder, when set, answers each box instead of the
// user. The box is still built and prepared exactly as it would be shown,
// then the responder acts on it (types into the edit, presses a button).
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace fw::ui {

class TfGENEMENS;
class TfGENEPROG;

struct TMensajeMostrado {
    QString Tipo;    // "I", "A", "C", "P", "E"
    QString Texto;   // as shown, after translation
};

class TMessageService {
public:
    static TMessageService& Instance();

    // Shows or collects one message (kinds "I", "A", "C", "P", "E").
    void Mensaje(const QString& Tipo, const QString& Texto, QString& Respuesta,
                 const QString& ValorDefecto);
    // The phrase table applied to texts marked "TRADUCIR: ".
    static QString TraducirTextoMotor(const QString& Texto);

    // Message list: "ON" collects "I", "A" and "E" into ListaMensajes.
    void InicializarListaMensajes(const QString& Modo);
    bool ListaMensajesActiva = false;
    QString ListaMensajes;

    // Silent mode of the message wrappers.
    void SetGradoSilencioProceso(const QString& Grado, const QString& Opciones = QString());
    QString GradoSilencioProceso;
    QString MensajeProceso;

    // The plain message box; collected when the grade is "Silencioso".
    void ShowMessage(const QString& Msg, const QString& Opciones = QString());

    // Progress window: "ON" opens one, "" updates it, "OFF" closes it.
    void MensajeProgreso(const QString& Funcion, const QString& Titulo,
                         const QString& Mensaje, const QString& Valor);
    TfGENEPROG* VentanaProgreso() const;   // the open one, if any

    // Set by Esc in the progress window; listings clear it at start.
    bool ListadoCancelado = false;

    // Hooks that upper layers install.
    std::function<QString(const QString&)> Traducir;          // text into the user's language
    std::function<void()> TerminarAplicacion;                 // after an error box
    std::function<QWidget*()> VentanaPrincipal;               // the MDI main window, if any
    bool VentanaPrincipalActivada = false;                    // main window shown once
    int AnchoMenuLateral = 0;

    // Headless answering. The responder gets the prepared box and returns
    // the dialog result (QDialog::Accepted, Rejected or TfGENEMENS::Si/No).
    using TResponder = std::function<int(TfGENEMENS&)>;
    void SetResponder(TResponder r) { responder_ = std::move(r); }
    // Convenience: answers in order. For "C": "SI" or "NO"; for "P": the
    // text to type and accept, or "<cancelar>"; for "I"/"A"/"E": anything.
    void PresetAnswers(const QStringList& answers);
    // Every message shown (not collected) since the last ClearShown().
    QList<TMensajeMostrado> Shown;
    void ClearShown() { Shown.clear(); }
    bool TerminacionSolicitada = false;  // an error box asked the program to end

    // Back to the state at start (used between tests).
    void Reset();

private:
    TMessageService() = default;
    TResponder responder_;
    QStringList preset_;
    QPointer<TfGENEMENS> box_;
    bool boxVisible_ = false;
    QPointer<QWidget> mdiChild_;
};

} // namespace fw::ui
