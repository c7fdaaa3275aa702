#pragma once
// Voice dictation into an edit box: F7 in a form (or the assistant's
// microphone button) starts recording from the audio input and marks the
// box; the next toggle stops, sends the recording to the AI service's
// transcription and adds the text to the box that was marked. One recording
// at a time in the program; everything runs in the GUI thread.
#include <QString>

class QWidget;
class TfGENEINIC;

namespace fw::ai {

// A single-line edit or a memo, data-aware or not.
bool EsControlDictable(QWidget* Control);
// Starts or stops dictation; a failure is a warning
// "No ha sido posible transcribir el audio. Motivo: …" and leaves the box
// unmarked.
void ConmutarDictado(TfGENEINIC& Inic, QWidget* Control);
bool GrabandoDictado();

// The steps one by one (failures are exceptions with the user's text).
// The file being recorded, in the program's temporary folder.
QString IniciarGrabacionAudio();
// The file recorded; empty when nothing was being recorded.
QString DetenerGrabacionAudio();
// The text of a recording with the configured AI key; a warning and empty
// without a key. A last single full stop is dropped.
QString TranscribirAudioDictado(const QString& Archivo);
// The text after what the dictation target holds.
void InsertarTextoDictado(TfGENEINIC& Inic, const QString& Texto);

// Installs dictation as the standard key handler's F7.
void RegistrarDictadoVoz();

} // namespace fw::ai
