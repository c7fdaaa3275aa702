// The application as a whole, on behalf of the main window: what goes on a
// company change, the main window's closing steps, the end of the program
// after the configured idle minutes, and the application-wide hook of keys
// and activity.
#include "common/services/TfGENEINIC.h"

#include "common/services/Aspecto.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <exception>

namespace fw::cierreAplicacion {

// The general forms that a company change frees all the same: they show
// the company's data.
bool SeLiberaEnCambioEmpresa(const QString& Nombre)
{
    if (!Nombre.startsWith(QLatin1String("fGE")))
        return true;
    for (const char* general :
         {"fGENEPARA", "fGENECSQL", "fGENEGANA", "fGENECUSR", "fGENEUSQL", "fGENECINF", "fGENEMTEX", "fGENEUINF"})
        if (Nombre.contains(QLatin1String(general)))
            return true;
    return false;
}

QWidget* VentanaPrincipalCierre()
{
    const auto& principal = fw::ui::TMessageService::Instance().VentanaPrincipal;
    return principal ? principal() : nullptr;
}

// The program's forms, in creation order: the MDI children, then the forms
// that are windows of their own.
QList<QPointer<QWidget>> FormulariosAplicacion()
{
    QList<QPointer<QWidget>> forms;
    if (QMdiArea* area = TModuloDatos::AreaMDI())
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
            if (sub->widget() && !sub->isHidden()) // a hidden one is closed already
                forms << sub->widget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<fw::ui::TForm*>(w))
            forms << w;
    return forms;
}

// Closes a form through its close query. An MDI window is freed at once
// (the connection its datasets stand on may be re-pointed next); a form of
// its own goes as its close says (forms free themselves on closing). False
// when it refused to close.
bool LiberarFormulario(QWidget* Form)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(Form->parentWidget());
    if (!sub)
        return Form->close();
    QPointer<QMdiSubWindow> guarda = sub;
    if (!sub->close())
        return false;
    delete guarda.data();
    return true;
}

void RequerirTerminacion()
{
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.TerminacionSolicitada = true;
    if (mensajes.TerminarAplicacion)
        mensajes.TerminarAplicacion();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace fw::cierreAplicacion

// ---- Company change ----

bool TfGENEINIC::CierraFormsAplicacion()
{
    using namespace fw::cierreAplicacion;
    QWidget* principal = VentanaPrincipalCierre();
    const QList<QPointer<QWidget>> forms = FormulariosAplicacion();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        QWidget* form = it->data();
        if (!form || form == principal || !SeLiberaEnCambioEmpresa(form->objectName()))
            continue;
        if (!LiberarFormulario(form))
            return false;
    }
    // Every data module goes, the central one last; a module that fails
    // while it is freed is gone all the same.
    QList<QPointer<QObject>> modulos;
    if (qApp)
        for (QObject* o : qApp->children())
            if (o->property("ModuloDeDatos").toBool() && o != ModuloDatos)
                modulos << o;
    if (ModuloDatos)
        modulos.prepend(ModuloDatos);
    for (auto it = modulos.crbegin(); it != modulos.crend(); ++it) {
        try {
            delete it->data();
        } catch (...) {
            fw::dataset::FalloTolerado("a data module failing while it is freed at the close");
        }
    }
    return true;
}

// ---- Closing ----

void TfGENEINIC::FormCloseMenu(QWidget* Form, QObject*)
{
    CheckHayTransaccionActivaNOK();
    if (ModuloDatos) {
        QList<QPointer<QWidget>> forms = fw::cierreAplicacion::FormulariosAplicacion();
        if (Form && !forms.contains(Form))
            forms.prepend(Form);
        for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
            QWidget* form = it->data();
            if (form && ModuloDatos
                && (form->objectName() == QLatin1String("fGENEGANA")
                    || !form->objectName().startsWith(QLatin1String("fGE"))))
                ModuloDatos->RegistrarAccesoAPrograma(form, QStringLiteral("Close"));
        }
    }
    if (!ConfiguracionAplicacion().ModoAdministradorActivado || ListaControlesNoVisibles.isEmpty())
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea ver la Lista de Controles No Visibles?"), QStringLiteral("NO"),
                        respuesta);
    if (respuesta == QLatin1String("SI") && ModuloDatos)
        ModuloDatos->MostrarAviso(QStringLiteral("Controles No Visibles"),
                                  ListaControlesNoVisibles.join(QStringLiteral("\r\n")));
    QString usuarios;
    MensajePedirDato(QStringLiteral("Introduzca los Códigos de Usuario (separados por coma) a los que desea asignar la "
                                    "lista de Controles No Visibles: "),
                     usuarios);
    const QString entradas = ListaControlesNoVisibles.join(QLatin1Char(',')) + QLatin1Char(',');
    for (const QString& codigo : usuarios.split(QLatin1Char(','))) {
        const QString usuario = codigo.trimmed();
        if (usuario.isEmpty() || !ModuloDatos)
            break;
        const QString actuales =
            ModuloDatos->LeerConfiguracionUsuario(usuario, QStringLiteral("ControlesNoVisibles"), QString());
        ModuloDatos->GrabarConfiguracionUsuario(usuario, QStringLiteral("ControlesNoVisibles"), actuales + entradas);
    }
}

// ---- Idle supervision ----

void TfGENEINIC::OnMouseMoveStandard(QObject*)
{
    UltimaActividad = QDateTime::currentDateTime();
}

void TfGENEINIC::OnKeyUpStandard(QObject*)
{
    UltimaActividad = QDateTime::currentDateTime();
}

int TfGENEINIC::MinutosTerminacionAplicacion(const QString& Valor)
{
    // A setting that is no whole number of minutes above 0 is taken as no
    // setting: a slip in the INI file must not end every run a few seconds
    // after it starts.
    bool ok = false;
    const int minutos = Valor.trimmed().toInt(&ok);
    return ok && minutos > 0 ? minutos : 0;
}

void TfGENEINIC::IniciarSupervisionInactividad()
{
    if (!TimerAplicacion) {
        TimerAplicacion = new QTimer(this);
        TimerAplicacion->setObjectName(QStringLiteral("TimerAplicacion"));
        TimerAplicacion->setInterval(IntervaloTimerAplicacion);
        connect(TimerAplicacion, &QTimer::timeout, this, [this] { TimerAplicacionTimer(TimerAplicacion); });
    }
    if (MinutosTerminacionAplicacion(ConfiguracionAplicacion().TiempoForzarTerminacionAplicacion) > 0)
        TimerAplicacion->start();
    else
        TimerAplicacion->stop();
}

void TfGENEINIC::TimerAplicacionTimer(QObject*)
{
    const int minutos = MinutosTerminacionAplicacion(ConfiguracionAplicacion().TiempoForzarTerminacionAplicacion);
    if (minutos <= 0 || UltimaActividad.secsTo(QDateTime::currentDateTime()) <= qint64(minutos) * 60)
        return;
    if (TimerAplicacion)
        TimerAplicacion->stop();
    // The program ends the way the user ends it, so that an open
    // transaction is undone and the closing is recorded; nobody is there
    // to answer, so no box waits: questions take their defaults.
    // What no user confirmed is not stored: the windows' edits are
    // cancelled (FormCloseQueryStandard).
    const QString grado = GradoSilencioProceso();
    SetGradoSilencioProceso(QStringLiteral("Silenciosa"));
    CierrePorInactividad = true;
    if (QWidget* principal = fw::cierreAplicacion::VentanaPrincipalCierre())
        principal->close();
    CierrePorInactividad = false;
    SetGradoSilencioProceso(grado);
    // Ended even when a form would not close: its unsaved edits are lost.
    fw::cierreAplicacion::RequerirTerminacion();
}

// ---- The application-wide hook ----

bool TfGENEINIC::ApplicationOnMessage(QObject* Receptor, QEvent* Evento)
{
    switch (Evento->type()) {
    case QEvent::KeyRelease:
        if (fw::ui::TForm::FormularioDe(Receptor))
            OnKeyUpStandard(Receptor);
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        if (fw::ui::TForm::FormularioDe(Receptor))
            OnMouseMoveStandard(Receptor);
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto* tecla = static_cast<QKeyEvent*>(Evento);
        const Qt::KeyboardModifiers mods =
            tecla->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool ayudaLateral = tecla->key() == Qt::Key_F1
                                  && ConfiguracionAplicacion().ModalidadInterfazOperativa == QLatin1String("Lateral");
        const bool busquedaMenu = tecla->key() == Qt::Key_F11 && mods == Qt::AltModifier;
        if (!ayudaLateral && !busquedaMenu)
            return false;
        // The key comes as a key, not as some menu's shortcut.
        Evento->accept();
        if (Evento->type() == QEvent::ShortcutOverride)
            return true;
        if (ayudaLateral)
            EjecutarMetodoPublicado(fw::cierreAplicacion::VentanaPrincipalCierre(), QStringLiteral("AyudaDeClick"),
                                    nullptr);
        else if (ExisteMetodo(this, QStringLiteral("pbBuscarOpcionMenu")))
            EjecutarMetodoPublicado(this, QStringLiteral("pbBuscarOpcionMenu"), nullptr);
        else
            MensajeInformacion(TfMANTMENU::TextoOpcionNoDisponible(QStringLiteral("Búsqueda de Opciones del Menú")));
        return true;
    }
    case QEvent::ToolTip:
        // A hint stays 60 ms a character of its text.
        if (auto* control = qobject_cast<QWidget*>(Receptor); control && !control->toolTip().isEmpty())
            control->setToolTipDuration(TiempoOcultarHint(control->toolTip()));
        return false;
    case QEvent::DeferredDelete:
        // A form released: the release is recorded for that form.
        if (ModuloDatos && qobject_cast<fw::ui::TForm*>(Receptor))
            ModuloDatos->RegistrarAccesoAPrograma(Receptor, QStringLiteral("Free"));
        return false;
    default:
        return false;
    }
}

// ---- "Auto" interface mode ----

void TfGENEINIC::MinimizarFormulariosHijos()
{
    QMdiArea* area = TModuloDatos::AreaMDI();
    if (!area)
        return;
    const QList<QMdiSubWindow*> hijos = area->subWindowList(QMdiArea::CreationOrder);
    for (int i = int(hijos.size()) - 2; i >= 0; --i) {
        QMdiSubWindow* sub = hijos.at(i);
        if (sub->widget() && sub->widget()->objectName() == QLatin1String("fGENECIAG"))
            continue; // the AI assistant stays in view
        sub->showMinimized();
    }
}

void TfGENEINIC::AceptarFormularioPestanas(QObject*, QWidget*, bool&)
{
    MinimizarFormulariosHijos();
}

void TfGENEINIC::ActivarBarraPestanas(QObject*)
{
    MinimizarFormulariosHijos();
}
