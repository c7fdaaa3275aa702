#pragma once
// The command queue of the queue-manager process (QMANAGER), the template
// of the audio recorder's working file, and the accounting company under
// which an invoice was issued. The central data module owns one
// (ModuloDatos->ColaComandos()) and forwards its published routines to it.
#include <QByteArray>
#include <QString>

class TModuloDatos;
namespace fw::ui {
class TMediaPlayer;
}

class TColaComandos {
public:
    explicit TColaComandos(TModuloDatos& Modulo) : fModulo(Modulo) { }

    // Queues a command for the queue manager: a new QMANAGER row numbered
    // by the safe numbering (the greatest Id plus one, the next one again
    // when another program took it), dated Fecha (regional text; empty:
    // today) at Hora (empty or "Auto": now), its Parametros on one line
    // (line breaks as "·"), state "Finalizado" when they hold
    // "EstadoFinalizado", else "Encolado". Answers the new Id as text, or
    // "Error" when the row could not be written.
    QString InsertarComando(const QString& Comando, const QString& Funcion, const QString& Parametros,
                            const QString& Origen, const QString& Fecha, const QString& Hora,
                            const QString& IdInstanciaQM);
    // The operator code of the user logged in (OPERARIO.CodigoUsuario); 0
    // when none.
    int CodigoOperario();

    // The 62-byte WAV written before each recording (one silent 8-bit
    // sample at 22050 Hz, mono).
    static QByteArray PlantillaWAV();
    // Writes it to Archivo; false when the file cannot be written.
    static bool EscribirPlantillaWAV(const QString& Archivo);
    // The recorder's working file in the private temporary folder:
    // "RecordTemp_" + user code + ".wav".
    static QString ArchivoTrabajoGrabacion();

    // The media-player control as a WAV recorder: only record enabled (with
    // "PlayOnly", a player of play and pause). Record pressed: a fresh
    // template in the working file, opened for the control's own record
    // action (throws when the file cannot be written). Stop pressed: the
    // recording saved as NombreArchivo, the working file deleted, play,
    // pause and record enabled.
    static void SetAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer, const QString& Opciones);
    static void StartAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer);
    static void EndAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer, const QString& NombreArchivo);

    // "CIF=" and "RazonSocial=" lines (CR LF between) of the company under
    // which the invoice was issued: another company's general parameters
    // when FACTURA.EmpresaContable names one that is not the current, else
    // the current company's.
    QString GetDatosEmpresaContable(int NumeroFactura);

private:
    TModuloDatos& fModulo;
    int fCodigoOperario = -1;
};
