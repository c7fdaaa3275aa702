#include "platform/widgets/MessageService.h"

#include "platform/widgets/TfGENEMENS.h"
#include "platform/widgets/TfGENEPROG.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QtDebug>
#include <stdexcept>

namespace fw::ui {

namespace {

const QString kMsgCancelar = QStringLiteral("<cancelar>");

bool msgHayVentanas()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool msgEsRecogible(const QString& tipo)
{
    return tipo == QLatin1String("I") || tipo == QLatin1String("A") || tipo == QLatin1String("E");
}

// Esc on the box, through the same handler the user's key reaches.
void msgPulsarEsc(TfGENEMENS& caja)
{
    QKeyEvent ev(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&caja, &ev);
}

} // namespace

// On a platform without a screen (offscreen, minimal) nobody can press a
// button: a modal box would wait for ever, so it is answered as with Esc.
bool TMessageService::SinUsuario()
{
    if (!msgHayVentanas())
        return true;
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

TMessageService& TMessageService::Instance()
{
    static TMessageService servicio;
    return servicio;
}

TfGENEMENS& TMessageService::CajaMensajes()
{
    if (!box_) {
        if (!msgHayVentanas())
            throw std::logic_error("The message box needs a QApplication");
        box_ = new TfGENEMENS;
        qAddPostRoutine(&TMessageService::liberarAlSalir);
    }
    return *box_;
}

void TMessageService::liberarAlSalir()
{
    auto& s = Instance();
    delete s.box_.data();
    for (TfGENEPROG* v : s.ventanasProgreso())
        delete v;
}

void TMessageService::Mensaje(const QString& Tipo, const QString& Texto, QString& Respuesta,
                              const QString& ValorDefecto)
{
    // The "TRADUCIR: " mark of an engine's text is taken off; the text
    // itself is shown as the engine wrote it.
    const QString texto = Texto.contains(QLatin1String("TRADUCIR:")) ? Texto.mid(10) : Texto;

    if (ListaMensajesActiva && msgEsRecogible(Tipo)) {
        ListaMensajes += texto + QStringLiteral("\r\n");
        return;
    }

    // One box at a time: a request made while it is up (from a timer, or from
    // the responder itself) is not shown.
    if (boxVisible_ || (box_ && box_->isVisible())) {
        if (Tipo == QLatin1String("C"))
            Respuesta = QStringLiteral("NO");
        else if (Tipo == QLatin1String("P"))
            Respuesta.clear();
        if (Tipo == QLatin1String("E"))
            solicitarTerminacion();
        return;
    }

    int resultado = QDialog::Rejected;
    QString respuestaEscrita;
    if (!msgHayVentanas()) {
        // A program without windows: the message goes to the log and only a
        // preset answer can say yes or accept a prompt.
        QString mostrado = texto;
        if (Traducir && !texto.isEmpty()) {
            const QString t = Traducir(texto);
            if (!t.isEmpty())
                mostrado = t;
        }
        Shown.append({Tipo, mostrado});
        QString valor;
        const bool hay = tomarPreset(valor);
        if (!hay)
            qWarning().noquote() << "Mensaje" << Tipo << ":" << mostrado;
        if (Tipo == QLatin1String("C")) {
            resultado = hay && valor == QLatin1String("SI") ? TfGENEMENS::Si : TfGENEMENS::No;
        } else if (Tipo == QLatin1String("P")) {
            if (hay && valor != kMsgCancelar) {
                resultado = QDialog::Accepted;
                respuestaEscrita = valor;
            }
        } else {
            resultado = QDialog::Accepted;
        }
    } else {
        TfGENEMENS& caja = CajaMensajes();
        caja.MensajeTipo = Tipo;
        caja.MensajeTexto = texto;
        caja.MensajeRespuesta = Respuesta;
        caja.MensajeValorDefecto = ValorDefecto;
        boxVisible_ = true;
        struct TMsgVisible {
            bool& f;
            ~TMsgVisible() { f = false; }
        } visible{boxVisible_};

        if (responder_ || presetActivo_ || (SinUsuario() && !EsperarRespuestaSinPantalla)) {
            caja.FormShow();
            caja.FormActivate();
            Shown.append({Tipo, caja.TextoMensaje->text()});
            // Nobody answers a box on a screen nobody sees: its text goes to
            // the log, so that the user who started the program reads it.
            if (!responder_ && !presetActivo_)
                qWarning().noquote() << "Mensaje" << Tipo << ":" << caja.TextoMensaje->text();
            try {
                resultado = responder_ ? responder_(caja) : responderConPreset(caja);
            } catch (...) {
                caja.FormHide();
                throw;
            }
            caja.FormHide();
        } else {
            resultado = caja.exec();
            Shown.append({Tipo, caja.TextoMensaje->text()});
        }
        respuestaEscrita = caja.MensajeRespuesta;
    }

    if (Tipo == QLatin1String("C"))
        Respuesta = resultado == TfGENEMENS::Si ? QStringLiteral("SI") : QStringLiteral("NO");
    else if (Tipo == QLatin1String("P"))
        Respuesta = resultado == QDialog::Accepted ? respuestaEscrita : QString();

    if (Tipo == QLatin1String("E"))
        solicitarTerminacion();
}

void TMessageService::MensajeConfirmacion(const QString& Texto, const QString& ValorDefecto, QString& Respuesta)
{
    if (GradoSilencioProceso == QLatin1String("Silenciosa")) {
        Respuesta = ValorDefecto;
        return;
    }
    const QString defecto = ValorDefecto; // the caller may pass one variable for both
    Mensaje(QStringLiteral("C"), Texto, Respuesta, defecto);
}

int TMessageService::responderConPreset(TfGENEMENS& caja)
{
    QString valor;
    const bool hay = tomarPreset(valor);
    const QString& tipo = caja.MensajeTipo;
    if (tipo == QLatin1String("C") || tipo == QLatin1String("P")) {
        if (!hay) {
            qWarning().noquote() << "Sin respuesta preparada para" << tipo << ":" << caja.TextoMensaje->text();
            msgPulsarEsc(caja);
        } else if (valor == kMsgCancelar) {
            msgPulsarEsc(caja);
        } else if (tipo == QLatin1String("C")) {
            (valor == QLatin1String("SI") ? caja.pbSI : caja.pbNO)->click();
        } else {
            caja.EditRespuesta->setText(valor);
            caja.pbAceptar->click();
        }
    } else {
        caja.pbAceptar->click();
    }
    return caja.result();
}

bool TMessageService::tomarPreset(QString& valor)
{
    if (preset_.isEmpty())
        return false;
    valor = preset_.takeFirst();
    return true;
}

void TMessageService::PresetAnswers(const QStringList& answers)
{
    preset_ = answers;
    presetActivo_ = true;
}

void TMessageService::solicitarTerminacion()
{
    TerminacionSolicitada = true;
    if (TerminarAplicacion) {
        TerminarAplicacion();
        return;
    }
    // exit() rather than quit(): quit() would first close the windows and so
    // run the main window's closing handler, which an error must skip.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [this] {
                if (TerminacionSolicitada && QThread::currentThread()->loopLevel() > 0)
                    QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
}

void TMessageService::InicializarListaMensajes(const QString& Modo)
{
    ListaMensajesActiva = Modo == QLatin1String("ON");
    ListaMensajes.clear();
}

void TMessageService::SetGradoSilencioProceso(const QString& Grado, const QString& /*Opciones*/)
{
    GradoSilencioProceso = Grado;
    MensajeProceso.clear();
}

void TMessageService::ShowMessage(const QString& Msg, const QString& /*Opciones*/)
{
    if (GradoSilencioProceso == QLatin1String("Silencioso")) {
        MensajeProceso += QStringLiteral("\r\n") + Msg;
        return;
    }
    if (responder_ || presetActivo_ || !msgHayVentanas() || (SinUsuario() && !EsperarRespuestaSinPantalla)) {
        QString valor;
        if (!responder_)
            tomarPreset(valor);
        if (!msgHayVentanas())
            qInfo().noquote() << Msg;
        Shown.append({QStringLiteral("I"), Msg});
        return;
    }
    QMessageBox caja(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), Msg, QMessageBox::Ok);
    caja.exec();
    Shown.append({QStringLiteral("I"), Msg});
}

void TMessageService::Reset()
{
    ListaMensajesActiva = false;
    ListaMensajes.clear();
    GradoSilencioProceso.clear();
    MensajeProceso.clear();
    responder_ = nullptr;
    preset_.clear();
    presetActivo_ = false;
    EsperarRespuestaSinPantalla = false;
    Shown.clear();
    ListadoCancelado = false;
    TerminacionSolicitada = false;
    boxVisible_ = false;
    if (box_ && box_->isVisible())
        box_->hide();
    const auto ventanas = ventanasProgreso();
    for (TfGENEPROG* v : ventanas)
        delete v;
    if (!ventanas.isEmpty() || mdiChild_)
        habilitarHijosMdi(true);
    mdiChild_.clear();
}

} // namespace fw::ui
