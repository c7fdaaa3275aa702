// The audio recorder and player dialog.
#include "common/dialogs/TfGENEMDIA.h"

#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/extensiones/Extensiones.h"
#include "platform/media/TMediaPlayer.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Builds the panels, wires the buttons to their handlers by method name and hooks the player's
// buttons to MyPlayerClick. Opciones is a public member the caller can fill only after
// construction, so nothing here reads it: the choice between recording and playing waits for
// showEvent.
TfGENEMDIA::TfGENEMDIA(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENEMDIA"), QStringLiteral("Grabadora de Audio"), Parent)
{
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MyPlayer = new fw::ui::TMediaPlayer(MainPanel);
    MyPlayer->setObjectName(QStringLiteral("MyPlayer"));
    lbStatus = new QLabel(MainPanel);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setAlignment(Qt::AlignCenter);
    lbStatus->setWordWrap(true);
    auto* panel = new QVBoxLayout(MainPanel);
    panel->addWidget(MyPlayer, 0, Qt::AlignHCenter);
    panel->addWidget(lbStatus, 1);

    auto* inferior = new QWidget(this);
    inferior->setObjectName(QStringLiteral("PanelBotones"));
    pbGrabar = new QPushButton(QStringLiteral("&Guardar"), inferior);
    pbGrabar->setObjectName(QStringLiteral("pbGrabar"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), inferior);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    auto* botones = new QHBoxLayout(inferior);
    botones->addStretch(1);
    botones->addWidget(pbGrabar);
    botones->addWidget(pbSalir);
    botones->addStretch(1);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(MainPanel, 1);
    principal->addWidget(inferior);
    setFixedSize(AnchoDiseno, AltoDiseno);

    ConectarBoton(pbGrabar, QStringLiteral("pbGrabarClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
    MyPlayer->OnClick = [this](fw::ui::TBotonMedia Boton, bool& DoDefault) { MyPlayerClick(Boton, DoDefault); };
    Centrar(true);
    if (fServicios)
        fServicios->ConfigurarForm(this, QString());
}

TfGENEMDIA::~TfGENEMDIA() = default;

QString TfGENEMDIA::ArchivoAudio()
{
    // The name depends only on the user code, so a user's recordings share one file: code "ANA"
    // gives Audio_ANA.wav, and a later note goes to that same path.
    return QDir(ConfiguracionPrograma().DirectorioTemporal())
        .filePath(QStringLiteral("Audio_") + TModuloDatos::CodigoUsuarioActual() + QStringLiteral(".wav"));
}

QString TfGENEMDIA::ArchivoOpciones(const QString& Opciones)
{
    // Returns an empty string when the word is absent. With "PlayOnly,FileName:C:/a.wav,X" the
    // word starts at 9, the text from 18 on is "C:/a.wav,X", and the cut at its comma (8) leaves
    // "C:/a.wav".
    const qsizetype inicio = Opciones.indexOf(QLatin1String("FileName:"));
    if (inicio < 0)
        return QString();
    // 9 is the length of "FileName:".
    const QString resto = Opciones.mid(inicio + 9);
    const qsizetype coma = resto.indexOf(u',');
    return coma < 0 ? resto : resto.left(coma);
}

void TfGENEMDIA::showEvent(QShowEvent* Evento)
{
    TDialogoComun::showEvent(Evento);
    // A dialog can receive several show events, for instance when it is restored after being
    // minimised. Preparing it again would reset the caption and status text and reopen the file.
    if (fPreparado)
        return;
    fPreparado = true;
    if (fServicios) {
        fServicios->ConfigurarAspecto(this);
        fServicios->SetInternacionalizacion(this);
    }
    if (Opciones.contains(QLatin1String("PlayOnly"))) {
        SetCaption(QStringLiteral("Reproductor de Audio"));
        lbStatus->setText(QStringLiteral("Pulse el botón de reproducir"));
        pbGrabar->setEnabled(false);
        // The name has to be set before Open, which takes no argument of its own.
        MyPlayer->FileName = ArchivoOpciones(Opciones);
        MyPlayer->Open();
    } else {
        SetCaption(QStringLiteral("Grabadora de Audio"));
        lbStatus->setText(QStringLiteral("Pulse el botón para iniciar la grabación"));
    }
    TModuloDatos::SetAudioRecorder(MyPlayer, Opciones);
    // The width is taken here rather than in the constructor because the panel has its laid-out
    // size by now: a panel 324 wide gives a player of 284.
    MyPlayer->setFixedWidth(MainPanel->width() - 40);
    pbSalir->setFocus(Qt::OtherFocusReason);
}

void TfGENEMDIA::FormActivate(QObject*)
{
    update();
}

void TfGENEMDIA::BuscarDatosDBEdit(QObject*) { }

void TfGENEMDIA::MyPlayerClick(fw::ui::TBotonMedia Boton, bool& DoDefault)
{
    using fw::ui::TBotonMedia;
    // Leaving DoDefault as it came lets the control carry out its own action for the button. The
    // branches that set it to false either refuse the action or do it themselves.
    switch (Boton) {
    case TBotonMedia::Record:
        // Without an input (or without the sound library) there is nothing
        // to record: the file is left as it was and the user told why.
        if (!MyPlayer->EntradaAudioDisponible()) {
            DoDefault = false;
            QString motivo = MyPlayer->MotivoSinEntradaAudio();
            // The reason continues a sentence after the colon, so its first letter is lowered and
            // a full stop is added when it lacks one: "Sin entrada" is shown as "sin entrada.".
            // The empty check protects the access to character 0.
            if (!motivo.isEmpty())
                motivo[0] = motivo.at(0).toLower();
            MensajeAviso(QStringLiteral("No es posible grabar: ") + motivo
                         + (motivo.endsWith(u'.') ? QString() : QStringLiteral(".")));
            return;
        }
        TModuloDatos::StartAudioRecorder(MyPlayer);
        lbStatus->setText(QStringLiteral("Grabando..."));
        break;
    case TBotonMedia::Stop:
        // The recording is saved under the note's name here, not by the
        // control's own stop.
        DoDefault = false;
        TModuloDatos::EndAudioRecorder(MyPlayer, ArchivoAudio());
        // EndAudioRecorder's outcome is read from the player's error text. On an error the status
        // label keeps its previous text, so it does not announce a recording as available.
        if (!MyPlayer->ErrorMessage().isEmpty()) {
            MensajeAviso(QStringLiteral("Se ha producido un error al guardar el archivo. Error: ")
                         + MyPlayer->ErrorMessage());
            return;
        }
        lbStatus->setText(QStringLiteral("La grabación está disponible"));
        break;
    case TBotonMedia::Pause:
        lbStatus->setText(QStringLiteral("En pausa"));
        break;
    case TBotonMedia::Play:
        // Playing needs the sound extension. Without it the control's own action is cancelled and
        // the user is told what is missing.
        if (!fw::ext::Disponible(fw::ext::TExtension::Sonido)) {
            DoDefault = false;
            MensajeAviso(fw::ext::MensajeFalta(fw::ext::TExtension::Sonido));
            return;
        }
        lbStatus->setText(QStringLiteral("Reproduciendo..."));
        break;
    }
}

// Closes with mrOk on each path, so the caller has to read Resultado to learn the outcome: empty
// when the user left the file dialog without a name, "Error: " plus a reason when saving failed,
// otherwise the path of the file.
void TfGENEMDIA::pbGrabarClick(QObject*)
{
    Resultado.clear();
    if (Opciones.contains(QLatin1String("SaveDialogON"))) {
        // The player's current file is passed in, and the same variable brings back the user's
        // choice.
        QString archivo = MyPlayer->FileName;
        int filtro = 0;
        if (!PuertaPantallas().DialogoGuardarArchivo(this, QString(), QStringLiteral("Archivos de Audio (*.WAV *.wav)"),
                                                     archivo, filtro)
            || archivo.isEmpty()) {
            SetModalResult(mrOk);
            return;
        }
        // The recording kept under the note's name is written to the chosen
        // file.
        const QString grabado = MyPlayer->FileName;
        QString resultado = archivo;
        // Choosing the recording's own file needs no copy, and going through the removal below
        // would delete the recording itself.
        if (archivo != grabado) {
            // QFile::copy does not overwrite an existing file, so the target is removed first.
            QFile::remove(archivo);
            if (!QFile::exists(grabado))
                resultado = QStringLiteral("Error: No hay ninguna grabación que guardar");
            else if (!QFile::copy(grabado, archivo))
                resultado = QStringLiteral("Error: No se puede escribir el archivo ") + archivo;
        }
        if (resultado.startsWith(QLatin1String("Error:"))) {
            MensajeAviso(QStringLiteral("Se ha producido un error al guardar el archivo. ") + resultado);
        } else {
            // From here on the player refers to the saved copy, not to the temporary recording.
            MyPlayer->FileName = archivo;
            MensajeInformacion(QStringLiteral("El archivo ha sido guardado correctamente"));
        }
        Resultado = resultado;
    } else {
        // Without "SaveDialogON" nothing is copied: the caller receives the path of the file the
        // player holds.
        Resultado = MyPlayer->FileName;
    }
    SetModalResult(mrOk);
}

void TfGENEMDIA::pbSalirClick(QObject*)
{
    // Cleared so that a path left by an earlier "&Guardar" is not taken for the result of a
    // cancelled dialog.
    Resultado.clear();
    SetModalResult(mrCancel);
}
