/*
 * Passes user messages on to the one shared message service. Information, warnings and errors take
 * a common path that differs only in the type letter; in silent mode it collects the text and
 * returns before any box. Silent mode is looked up again at each message, so a change takes effect
 * at once. The yes/no question and the progress window go straight to the service without that
 * check.
 */
#include "helpers/Mensajes.h"

#include "platform/widgets/MessageService.h"

namespace {

// Exactly this text, case and blanks included; anything else is interactive.
bool ProcesoSilencioso()
{
    return fw::ui::TMessageService::Instance().GradoSilencioProceso == QLatin1String("Silenciosa");
}

void RecogerMensajeSilencioso(const QString& Texto)
{
    // The break goes in front, so a text collected from empty starts with CR LF.
    fw::ui::TMessageService::Instance().MensajeProceso += QStringLiteral("\r\n") + Texto;
}

void MostrarMensajeTipo(const QString& Tipo, const QString& Texto)
{
    if (ProcesoSilencioso()) {
        RecogerMensajeSilencioso(Texto);
        return;
    }
    // Receives the answer that Mensaje hands back, which a plain notice drops.
    QString respuesta;
    fw::ui::TMessageService::Instance().Mensaje(Tipo, Texto, respuesta, QStringLiteral("NO"));
}

} // namespace

void MensajeInformacion(const QString& Texto)
{
    MostrarMensajeTipo(QStringLiteral("I"), Texto);
}

void MensajeAviso(const QString& Texto)
{
    MostrarMensajeTipo(QStringLiteral("A"), Texto);
}

void MensajeError(const QString& Texto)
{
    MostrarMensajeTipo(QStringLiteral("E"), Texto);
}

void MensajeConfirmacion(const QString& Texto, const QString& ValorDefecto, QString& Respuesta)
{
    // The silent-question rule is the message service's.
    fw::ui::TMessageService::Instance().MensajeConfirmacion(Texto, ValorDefecto, Respuesta);
}

void MensajePedirDato(const QString& Texto, QString& Valor)
{
    if (ProcesoSilencioso())
        return;
    fw::ui::TMessageService::Instance().Mensaje(QStringLiteral("P"), Texto, Valor, QStringLiteral("NO"));
}

void MostrarMensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje, const QString& Valor)
{
    fw::ui::TMessageService::Instance().MensajeProgreso(Funcion, Titulo, Mensaje, Valor);
}
