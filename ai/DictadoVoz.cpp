// Voice dictation (DictadoVoz.h).
#include "ai/DictadoVoz.h"

#include "ai/ConfiguracionIA.h"
#include "ai/DictadoTexto.h"
#include "ai/TOpenAIClient.h"
#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/media/FuenteAudio.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <mutex>

namespace fw::ai {

namespace dictadoVoz {

// The recording in course, one for the program.
struct TGrabacion {
    std::unique_ptr<fw::ui::IFuenteAudio> Fuente;
    fw::ui::TEscritorWAV Escritor;
    std::mutex Cerrojo; // the source may hand samples from a thread of its own
    // Set by the sample callback, which has no way to report to the user; DetenerGrabacionAudio
    // reads it and raises the error then.
    bool EscrituraFallida = false;
    QString Archivo;
};

// Returned by reference so that starting can store the recording and stopping can take it out.
// Null means that nothing is being recorded.
std::unique_ptr<TGrabacion>& Grabacion()
{
    static std::unique_ptr<TGrabacion> g;
    return g;
}

QString NombreArchivoGrabacion()
{
    // Characters that could break a file name, such as a path separator, become underscores: "a/b"
    // gives "a_b". The time down to milliseconds tells one recording from the next.
    QString usuario = TModuloDatos::CodigoUsuarioActual();
    usuario.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return QDir(ConfiguracionPrograma().DirectorioTemporal())
        .filePath(QStringLiteral("Audio_") + usuario + QLatin1Char('_')
                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz")) + QStringLiteral(".wav"));
}

} // namespace dictadoVoz

using namespace dictadoVoz;

// Classes derived from these two pass as well, and a null control gives false.
bool EsControlDictable(QWidget* Control)
{
    return qobject_cast<QLineEdit*>(Control) || qobject_cast<QPlainTextEdit*>(Control);
}

bool GrabandoDictado()
{
    return Grabacion() != nullptr;
}

// The recording stays local until the source has really started, so an exception on the way leaves
// GrabandoDictado false. ConmutarDictado calls this only when nothing is being recorded.
QString IniciarGrabacionAudio()
{
    auto g = std::make_unique<TGrabacion>();
    g->Archivo = NombreArchivoGrabacion();
    QFile::remove(g->Archivo);
    g->Fuente = fw::ui::CrearFuenteAudio();
    if (!g->Fuente || !g->Fuente->Disponible())
        throw EOpenAI(QStringLiteral("No se pudo iniciar el microfono: ")
                      + (g->Fuente ? g->Fuente->MotivoNoDisponible() : QString()));
    // The input's own format: 44.1 kHz, mono, 16 bits where the input gives it.
    if (!g->Escritor.Abrir(g->Archivo, g->Fuente->Formato()))
        throw EOpenAI(QStringLiteral("No se pudo configurar la calidad del audio: ") + g->Escritor.Error());
    // The callback keeps this plain pointer. It stays valid after the move below, because moving
    // the unique_ptr changes the owner and not the object's address.
    TGrabacion* p = g.get();
    QString error;
    if (!g->Fuente->Iniciar(
            [p](const QByteArray& Datos) {
                // The same lock is taken when stopping, so the file is not closed in the middle of
                // a write.
                std::lock_guard<std::mutex> l(p->Cerrojo);
                if (!p->Escritor.Escribir(Datos))
                    p->EscrituraFallida = true;
            },
            error)) {
        // The file is closed before it is removed, since some platforms refuse to delete an open
        // file.
        g->Escritor.Cerrar();
        QFile::remove(g->Archivo);
        throw EOpenAI(QStringLiteral("No se pudo iniciar la grabacion de audio: ") + error);
    }
    const QString archivo = g->Archivo;
    Grabacion() = std::move(g);
    return archivo;
}

QString DetenerGrabacionAudio()
{
    // The recording is taken out of the shared pointer first, so GrabandoDictado is false from
    // here on even if the saving fails, and a new recording can be started.
    std::unique_ptr<TGrabacion> g = std::move(Grabacion());
    if (!g)
        return QString();
    // The source is stopped before the lock is taken. If Detener waited for a callback that was
    // itself waiting for the lock, holding it here would block both.
    g->Fuente->Detener();
    // Declared after g, the guard is released before g is destroyed together with its mutex.
    std::lock_guard<std::mutex> l(g->Cerrojo);
    const bool cerrado = g->Escritor.Cerrar();
    if (!cerrado || g->EscrituraFallida) {
        // The reason is copied before the file is removed and the writer goes away with g.
        const QString motivo = g->Escritor.Error();
        QFile::remove(g->Archivo);
        throw EOpenAI(QStringLiteral("No se pudo guardar el audio: ") + motivo);
    }
    return g->Archivo;
}

QString TranscribirAudioDictado(const QString& Archivo)
{
    const TConfiguracionIA configuracion = LeerConfiguracionIA();
    const QString& clave = configuracion.Clave;
    // Without a key the user is told and the empty result makes InsertarTextoDictado do nothing.
    if (clave.isEmpty()) {
        MensajeAviso(QStringLiteral("No se ha configurado la API Key de IA para transcribir audio."));
        return QString();
    }
    TOpenAIClient cliente(clave, configuracion.Modelo);
    QString texto;
    // The transcription names its own model and asks for Spanish; the configured model only goes
    // to the client's constructor.
    cliente.TranscribeAudio(Archivo, QStringLiteral("gpt-transcribe"), texto, QStringLiteral("es"));
    // The full stop closing a transcription is dropped, but an ellipsis stays: "Buenos días."
    // loses its dot and "espera..." does not.
    if (texto.endsWith(QLatin1Char('.')) && !texto.endsWith(QLatin1String("...")))
        texto.chop(1);
    return texto;
}

void InsertarTextoDictado(TfGENEINIC& Inic, const QString& Texto)
{
    // The target is the control noted when the recording started. If it is null, the text is
    // discarded.
    QWidget* objetivo = Inic.DictadoControlObjetivo.data();
    if (Texto.isEmpty() || !objetivo)
        return;
    fw::dataset::TField* campo = nullptr;
    // Controls bound to a field are looked at first, because their text has to go through the
    // field. One without a field goes on to the plain branches below.
    if (auto* e = qobject_cast<fw::ui::TDBEdit*>(objetivo))
        campo = e->Field();
    else if (auto* m = qobject_cast<fw::ui::TDBMemo*>(objetivo))
        campo = m->Field();
    if (campo) {
        fw::dataset::TDataSet* ds = campo->DataSet();
        // A field can be changed only while its data set is editing or inserting. A data set
        // already in one of these states is left as it is, so the row in progress is kept.
        if (ds && ds->State() != fw::dataset::TDataSetState::dsEdit
            && ds->State() != fw::dataset::TDataSetState::dsInsert)
            ds->Edit();
        campo->SetAsString(UnirTextoDictado(Texto, campo->AsString()));
    } else if (auto* e = qobject_cast<QLineEdit*>(objetivo)) {
        e->setText(UnirTextoDictado(Texto, e->text()));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(objetivo)) {
        m->setPlainText(UnirTextoDictado(Texto, m->toPlainText()));
    }
}

// One call starts the dictation and the next one ends it, inserting the text.
void ConmutarDictado(TfGENEINIC& Inic, QWidget* Control)
{
    if (!Control)
        return;
    try {
        // While recording, Control only has to be non-null: the text goes to the control where the
        // dictation began, even if the focus has moved since.
        if (GrabandoDictado()) {
            try {
                const QString archivo = DetenerGrabacionAudio();
                if (!archivo.isEmpty() && QFile::exists(archivo)) {
                    // The destructor removes the recording on every way out of this block, also
                    // when the transcription throws.
                    struct TBorrar {
                        QString Archivo;
                        ~TBorrar() { QFile::remove(Archivo); }
                    } borrar{archivo};
                    InsertarTextoDictado(Inic, TranscribirAudioDictado(archivo));
                }
            } catch (...) {
                // The mark is taken off before the exception goes on, because the outer handler
                // only shows the message.
                Inic.MarcarControlDictado(nullptr, QStringLiteral("OFF"));
                throw;
            }
            Inic.MarcarControlDictado(nullptr, QStringLiteral("OFF"));
            return;
        }
        Inic.DictadoControlObjetivo = Control;
        if (!EsControlDictable(Control))
            return;
        // The mark goes on before the microphone is opened, so a start that fails has to take it
        // off again below.
        Inic.MarcarControlDictado(Control, QStringLiteral("ON"));
        try {
            IniciarGrabacionAudio();
        } catch (...) {
            Inic.MarcarControlDictado(nullptr, QStringLiteral("OFF"));
            throw;
        }
    } catch (const std::exception& e) {
        MensajeAviso(QStringLiteral("No ha sido posible transcribir el audio. Motivo: ") + QString::fromStdString(e.what()));
    }
}

// The form class gets the function as a callback, so it can switch dictation without calling into
// this namespace.
void RegistrarDictadoVoz()
{
    TfGENEINIC::RegistrarConmutarDictado([](TfGENEINIC& Inic, QWidget* Control) { ConmutarDictado(Inic, Control); });
}

} // namespace fw::ai
