#pragma once
// Outgoing mail over SMTP on libcurl. The message is composed here (MIME,
// UTF-8 texts, base64 attachments) and handed to the server in one
// session. Whatever the security asked for, an encrypted channel is TLS 1.2
// or later with the server's certificate and name checked (the system's
// authorities, or a file of our own); a log-in never travels unencrypted.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fw::services {

enum class TSeguridadSMTP {
    Ninguna, // plain connection; refused when a user or password is given
    STARTTLS, // plain greeting, then STARTTLS, which the server must offer
    TLSImplicito, // TLS from the first byte (smtps)
};

struct TMensajeCorreo {
    QString NombreRemitente; // display name of the sender, may be empty
    QString Remitente; // sender address
    QStringList Para; // To
    QStringList Copia; // CC
    QStringList CopiaOculta; // BCC: envelope only, never in the headers
    QString Asunto;
    QString Texto; // plain text body
    bool ConfirmacionLectura = false; // asks for a read receipt to the sender
    QStringList Adjuntos; // paths of the files to attach, in order
};

class TClienteSMTP {
public:
    QString Servidor;
    int Puerto = 25;
    TSeguridadSMTP Seguridad = TSeguridadSMTP::Ninguna;
    QString Usuario;
    QString Clave;
    // Certificates of authorities to trust besides the system's (PEM file).
    QString ArchivoAutoridades;
    int TiempoMaximoSegundos = 120;

    // True when the server accepted the message; msgError holds why not
    // otherwise. The password is never part of msgError.
    bool Enviar(const TMensajeCorreo& Mensaje, QString& msgError) const;

    // The message as it goes on the wire (CR LF lines). False, with the
    // reason, when an address or an attachment cannot go.
    static bool ComponerMensaje(const TMensajeCorreo& Mensaje, QByteArray& Datos, QString& msgError);
    // A bare address a server can take: one "@", no blanks, brackets,
    // quotes, commas, semicolons or control characters.
    static bool EsDireccionValida(const QString& Direccion);
};

} // namespace fw::services
