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
    QString Tipo; // "I", "A", "C", "P", "E"
    QString Texto; // as shown, after translation
};

class TMessageService {
public:
    static TMessageService& Instance();

    // Shows or collects one message (kinds "I", "A", "C", "P", "E").
    void Mensaje(const QString& Tipo, const QString& Texto, QString& Respuesta, const QString& ValorDefecto);
    // A question through the silent mode: with GradoSilencioProceso
    // "Silenciosa" the answer is the default without asking, otherwise
    // Mensaje("C", …). Used by the progress window's Esc and by the
    // MensajeConfirmacion wrapper of helpers/.
    void MensajeConfirmacion(const QString& Texto, const QString& ValorDefecto, QString& Respuesta);

    // Message list: "ON" collects "I", "A" and "E" into ListaMensajes.
    void InicializarListaMensajes(const QString& Modo);
    bool ListaMensajesActiva = false;
    QString ListaMensajes;

    // Silent mode of the message wrappers.
    void SetGradoSilencioProceso(const QString& Grado, const QString& Opciones = QString());
    QString GradoSilencioProceso;
    QString MensajeProceso;

    // The plain message box; collected when the grade is "Silencioso" (with
    // "o", unlike the wrappers' "Silenciosa"). Headless, it is only recorded
    // in Shown as kind "I" (and takes a preset answer when one is left).
    void ShowMessage(const QString& Msg, const QString& Opciones = QString());

    // Progress window: "ON" opens one, "" updates it, "OFF" closes it.
    void MensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje, const QString& Valor);
    TfGENEPROG* VentanaProgreso() const; // the open one, if any

    // Set by Esc in the progress window; listings clear it at start.
    bool ListadoCancelado = false;

    // Hooks that upper layers install.
    std::function<QString(const QString&)> Traducir; // text into the user's language
    // After an error box. Unset, the running event loops are left on the
    // next pass of the main loop (QCoreApplication::exit, queued), unless
    // Reset() came first; nothing happens while no event loop runs, so the
    // program's main checks TerminacionSolicitada before entering its loop.
    std::function<void()> TerminarAplicacion;
    std::function<QWidget*()> VentanaPrincipal; // the MDI main window, if any
    // A pixel measure of the design scaled to the screen the program runs
    // on (the common services' ScaleValue); unset, measures stay as designed.
    std::function<int(int)> EscalarValor;
    bool VentanaPrincipalActivada = false; // main window shown once
    int AnchoMenuLateral = 0;

    // Headless answering. The responder gets the prepared box and returns
    // the dialog result (QDialog::Accepted, Rejected or TfGENEMENS::Si/No).
    using TResponder = std::function<int(TfGENEMENS&)>;
    void SetResponder(TResponder r) { responder_ = std::move(r); }
    // Convenience: answers in order. For "C": "SI" or "NO" (or "<cancelar>"
    // for Esc); for "P": the text to type and accept, or "<cancelar>"; for
    // "I"/"A"/"E": anything. Calling it (even with an empty list) switches
    // headless answering on until Reset(): "I"/"A"/"E" are accepted when no
    // answer is left, and a "C" or "P" with none left is closed as with Esc
    // ("NO", the empty text) with a warning on the log, never waiting.
    // Without responder and without PresetAnswers, boxes are shown with exec().
    void PresetAnswers(const QStringList& answers);
    // The message box, created on first use (needs a QApplication).
    TfGENEMENS& CajaMensajes();
    // Every message shown (not collected) since the last ClearShown().
    QList<TMensajeMostrado> Shown;
    void ClearShown() { Shown.clear(); }
    bool TerminacionSolicitada = false; // an error box asked the program to end

    // True when no user can answer a box (no screen): boxes are then
    // answered as with Esc ("NO", the empty text) instead of waiting.
    static bool SinUsuario();
    // Set by code that drives the box from its own event loop (a test of
    // the modal path): boxes are then shown modally even without a screen.
    bool EsperarRespuestaSinPantalla = false;

    // Back to the state at start (used between tests): message list, silent
    // grade and process message, responder and preset answers, Shown, the
    // flags ListaMensajesActiva, ListadoCancelado and TerminacionSolicitada
    // (a pending default termination is dropped); progress windows are freed
    // and the MDI children enabled again. The hooks and the main-window
    // settings (VentanaPrincipalActivada, AnchoMenuLateral) stay installed.
    void Reset();

private:
    TMessageService() = default;
    static void liberarAlSalir(); // frees the windows before QApplication goes
    int responderConPreset(TfGENEMENS& caja);
    bool tomarPreset(QString& valor);
    void solicitarTerminacion();
    void habilitarHijosMdi(bool habilitar);
    QList<TfGENEPROG*> ventanasProgreso() const;

    TResponder responder_;
    QStringList preset_;
    bool presetActivo_ = false;
    QPointer<TfGENEMENS> box_;
    bool boxVisible_ = false;
    QPointer<QWidget> mdiChild_;
};

} // namespace fw::ui
