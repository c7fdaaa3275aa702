#pragma once
// Outgoing mail of the common services: one message handed to one of
// three channels chosen by the configuration text (Name=Value lines, CR LF):
//   "ClienteSMTP=Indy"      our own SMTP client (platform/services ClienteSMTP)
//   "ClienteSMTP=Outlook"   the desktop's mail client, message shown to the user
//   anything else           the desktop's mail client as the default program
// The desktop's mail client is reached through xdg-email, started without a
// shell; it always shows the message, so a bulk send (or one asked for
// without dialog) through it is refused rather than left waiting on a user.
//
// A failure is never an exception: the routines answer false and say why in
// ErrorEnvio. The SMTP password travels encrypted in the configuration text
// (data/SecretosCifrados) and is decrypted only to be handed to the client;
// it is never part of a message, an incident or a log.
//
// TfGENEINIC offers these routines under its own names (TfGENEINIC_Correo.cpp).
#include <QString>
#include <QStringList>

class TCorreoElectronico {
public:
    // ---- The common sending routine ----
    // ConfiguracionSMTP: the configuration text (the bulk set is told by
    // "(Masivo)" in it). EMailDestinatario: addresses separated by ";", the
    // first To, the others CC. ArchivoAdjunto: paths joined by "|".
    // OtrosDatos: Name=Value lines (EMailDestinatarioCC, NombreDestinatarioCC,
    // NombreRemitente, EMailRemitente, NombreDestinatario). Opciones: the
    // comma list ("SinDialogo"). True when the message went out or was
    // handed to the mail client.
    static bool EnviarEMail(QString ConfiguracionSMTP, const QString& EMailDestinatario, const QString& Asunto,
                            const QString& Texto, const QString& ArchivoAdjunto, QString& ErrorEnvio,
                            const QString& OtrosDatos, const QString& Opciones);

    // ---- The channels, also called directly ----
    // SMTP. False without a word when the configuration or the recipient is
    // empty; false with the reason when the exchange fails.
    static bool EnviarEMailIndy(const QString& ConfiguracionSMTP, const QString& DireccionEMail, const QString& Asunto,
                                const QString& Texto, const QString& ArchivosAdjuntos,
                                const QString& EMailDestinatarioCC, QString& ErrorEnvio);
    // The desktop's mail client with the message prepared: the copies
    // account as BCC (the only recipient when there is no other). Refused
    // for a bulk send.
    static bool EnviarEMailOutlook(const QString& ConfiguracionSMTP, const QString& DireccionEMail,
                                   const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                                   const QString& EMailDestinatarioCC, bool EsMasivo, QString& ErrorEnvio);
    // The same with separate lists for To, CC and BCC.
    static bool EnviarEMailOutlook(const QString& ConfiguracionSMTP, const QString& DireccionEMail,
                                   const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                                   const QString& EMailDestinatarioCC, const QString& EMailDestinatarioBCC,
                                   bool EsMasivo, QString& ErrorEnvio);
    // The default mail program. Answers 0 when the message was handed over,
    // -1 when the program cannot be started, 11 when an attachment is
    // missing, else the program's exit code; Motivo says why.
    static int EnviarEMailMAPI(const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                               const QString& NombreRemitente, const QString& EMailRemitente,
                               const QString& NombreDestinatario, const QString& EMailDestinatario,
                               const QString& NombreDestinatarioCC, const QString& EMailDestinatarioCC,
                               const QString& Opciones, QString& Motivo);

    // ---- Mailing a business document (CorreoElectronico_Documentos.cpp) ----
    // Datos: Name=Value lines Modo ("Normal"/"Masivo"), Destinatario
    // ("Cliente", "Proveedor", "Personal"), CodigoDestinatario, Documento,
    // TipoDocumento, NumeroDocumento, FechaDocumento, ArchivoTemporal (paths
    // joined by "|"; the first is renamed after the document and removed
    // afterwards). The recipient, language and format come from the company
    // database; the configuration is the current user's.
    static bool EnviarEMailDocumento(const QString& Datos, QString& ErrorEnvio, const QString& OtrosDatos,
                                     const QString& Opciones);

    // ---- Where the channels look ----
    // The desktop's mail program: "xdg-email" on PATH unless set (tests set
    // their own; an empty text goes back to the default).
    static QString ProgramaCorreoEscritorio();
    static void SetProgramaCorreoEscritorio(const QString& Programa);
    // Authorities the SMTP client trusts besides the system's: the INI key
    // "ArchivoAutoridadesCorreo" of section "Configuración" (a PEM file).
    static QString ArchivoAutoridadesCorreo();

    // ---- Pieces shared by the channels ----
    // A ";" list as recipients: split, empty entries gone, each trimmed.
    static QStringList ListaDirecciones(const QString& Texto);
    // "|"-separated paths up to the first empty entry, existing files only.
    static QStringList ArchivosExistentes(const QString& ArchivosAdjuntos);
};
