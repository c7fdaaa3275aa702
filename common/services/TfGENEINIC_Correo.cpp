// The mail routines of the common services under their own names; the work
// is TCorreoElectronico's (CorreoElectronico.h).
#include "common/services/CorreoElectronico.h"
#include "common/services/TfGENEINIC.h"

// ErrorEnvio is handed down by reference, so this is the form for callers that want to show why a
// message did not go out. The overload without it ends here too.
bool TfGENEINIC::EnviarEMail(const QString& ConfiguracionSMTP, const QString& EMailDestinatario, const QString& Asunto,
                             const QString& Texto, const QString& ArchivoAdjunto, QString& ErrorEnvio,
                             const QString& OtrosDatos, const QString& Opciones)
{
    return TCorreoElectronico::EnviarEMail(ConfiguracionSMTP, EMailDestinatario, Asunto, Texto, ArchivoAdjunto,
                                           ErrorEnvio, OtrosDatos, Opciones);
}

bool TfGENEINIC::EnviarEMail(const QString& ConfiguracionSMTP, const QString& EMailDestinatario, const QString& Asunto,
                             const QString& Texto, const QString& ArchivoAdjunto, const QString& OtrosDatos,
                             const QString& Opciones)
{
    // Takes the error text the fuller overload asks for and is dropped on return; the caller
    // learns only true or false.
    QString error;
    // The modifiable QString in sixth place, with eight arguments in all, selects the overload
    // with ErrorEnvio; without it the call would come back to this one.
    return EnviarEMail(ConfiguracionSMTP, EMailDestinatario, Asunto, Texto, ArchivoAdjunto, error, OtrosDatos,
                       Opciones);
}

// Here the message travels in one string, Datos, and goes to EnviarEMailDocumento instead of the
// routine that takes recipient, subject and text apart. ErrorEnvio is filled for the caller as in
// the long form.
bool TfGENEINIC::EnviarEMail(const QString& Datos, QString& ErrorEnvio, const QString& OtrosDatos,
                             const QString& Opciones)
{
    return TCorreoElectronico::EnviarEMailDocumento(Datos, ErrorEnvio, OtrosDatos, Opciones);
}

bool TfGENEINIC::EnviarEMail(const QString& Datos, const QString& OtrosDatos, const QString& Opciones)
{
    // Serves only to reach the overload with ErrorEnvio, which takes four arguments against the
    // three of this one; its text is not passed back.
    QString error;
    return EnviarEMail(Datos, error, OtrosDatos, Opciones);
}

// Unlike EnviarEMail, this takes a copy recipient but no OtrosDatos or Opciones, and the error
// text stays inside: a caller that needs the reason has to call TCorreoElectronico itself.
bool TfGENEINIC::EnviarEMailIndy(const QString& ConfiguracionSMTP, const QString& DireccionEMail, const QString& Asunto,
                                 const QString& Texto, const QString& ArchivosAdjuntos,
                                 const QString& EMailDestinatarioCC)
{
    QString error;
    return TCorreoElectronico::EnviarEMailIndy(ConfiguracionSMTP, DireccionEMail, Asunto, Texto, ArchivosAdjuntos,
                                               EMailDestinatarioCC, error);
}

// The form without blind copies. It calls the TCorreoElectronico overload that has no such
// argument, so nothing is passed on in its place.
bool TfGENEINIC::EnviarEMailOutlook(const QString& ConfiguracionSMTP, const QString& DireccionEMail,
                                    const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                                    const QString& EMailDestinatarioCC, bool EsMasivo)
{
    QString error;
    return TCorreoElectronico::EnviarEMailOutlook(ConfiguracionSMTP, DireccionEMail, Asunto, Texto, ArchivosAdjuntos,
                                                  EMailDestinatarioCC, EsMasivo, error);
}

// Differs from the previous overload only in EMailDestinatarioBCC, which stands between the CC
// recipient and EsMasivo. The number of arguments decides which TCorreoElectronico routine runs,
// so the two calls have to keep their lists in step.
bool TfGENEINIC::EnviarEMailOutlook(const QString& ConfiguracionSMTP, const QString& DireccionEMail,
                                    const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                                    const QString& EMailDestinatarioCC, const QString& EMailDestinatarioBCC,
                                    bool EsMasivo)
{
    QString error;
    return TCorreoElectronico::EnviarEMailOutlook(ConfiguracionSMTP, DireccionEMail, Asunto, Texto, ArchivosAdjuntos,
                                                  EMailDestinatarioCC, EMailDestinatarioBCC, EsMasivo, error);
}

// Returns the number TCorreoElectronico gives, unchanged, where the other mail routines return a
// bool; it must not be tested as if true meant sent. Subject, text and attachments come first
// here, then name and address in pairs for sender, recipient and copy. All ten are strings, so a
// swapped pair still compiles.
int TfGENEINIC::EnviarEMailMAPI(const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                                const QString& NombreRemitente, const QString& EMailRemitente,
                                const QString& NombreDestinatario, const QString& EMailDestinatario,
                                const QString& NombreDestinatarioCC, const QString& EMailDestinatarioCC,
                                const QString& Opciones)
{
    // The reason in words is dropped; only the number reaches the caller.
    QString motivo;
    return TCorreoElectronico::EnviarEMailMAPI(Asunto, Texto, ArchivosAdjuntos, NombreRemitente, EMailRemitente,
                                               NombreDestinatario, EMailDestinatario, NombreDestinatarioCC,
                                               EMailDestinatarioCC, Opciones, motivo);
}
