// The SMTP client on libcurl and the MIME composition of its messages
// (ClienteSMTP.h).
#include "platform/services/ClienteSMTP.h"
#include "platform/services/ClienteHTTP.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <memory>

namespace fw::services {

namespace clienteSmtp {

// Builds a mail message as MIME text and delivers it through libcurl in a single SMTP session.
// Enviar checks the settings, has ComponerMensaje build the whole message in memory, and then
// gives libcurl the envelope and a callback that serves the text piece by piece. Addresses must
// pass EsDireccionValida before they enter a header or the envelope, while free texts lose their
// line breaks and are encoded when they are not plain ASCII. The recipients are used twice: the
// headers name only Para and Copia, the envelope all three lists. What the callback reads stays
// owned by Enviar until the transfer ends.
struct TLectura {
    // Borrowed, so the array must outlive the transfer.
    const QByteArray* Datos;
    qsizetype Posicion = 0;
};

// Read callback that libcurl calls until it answers 0, each time copying what fits and moving
// Posicion on. A message of 40000 bytes with a buffer of 16384 goes out as 16384, 16384, 7232 and
// then 0.
size_t LeerMensaje(char* Destino, size_t Tam, size_t N, void* Origen)
{
    auto* l = static_cast<TLectura*>(Origen);
    const qsizetype quedan = l->Datos->size() - l->Posicion;
    const qsizetype n = qMin<qsizetype>(quedan, static_cast<qsizetype>(Tam * N));
    // Answering 0 is how libcurl learns that the upload has ended.
    if (n <= 0)
        return 0;
    memcpy(Destino, l->Datos->constData() + l->Posicion, static_cast<size_t>(n));
    l->Posicion += n;
    return static_cast<size_t>(n);
}

// Deleters for unique_ptr, so that each early return of Enviar releases the handle and the
// recipient list.
struct TLiberarCurlSmtp {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TLiberarListaSmtp {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Accepts 0x20 to 0x7E only, so tabs and line breaks count as not plain. An empty text passes.
bool EsAsciiImprimible(const QString& Texto)
{
    for (const QChar c : Texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// A header text: as it is when plain ASCII, else RFC 2047 encoded words
// of UTF-8 (never a character split between words).
QByteArray PalabraCodificada(const QString& Texto)
{
    if (EsAsciiImprimible(Texto))
        return Texto.toLatin1();
    QByteArray salida;
    QByteArray trozo;
    const auto cerrar = [&] {
        if (trozo.isEmpty())
            return;
        // Words after the first start on a folded line. Readers drop the blank between two
        // adjacent encoded words, so the text joins up again.
        if (!salida.isEmpty())
            salida += "\r\n ";
        salida += "=?UTF-8?B?" + trozo.toBase64() + "?=";
        trozo.clear();
    };
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        // A surrogate pair is taken as one character; converted apart, its halves would not give
        // valid UTF-8.
        QString caracter(Texto.at(i));
        if (Texto.at(i).isHighSurrogate() && i + 1 < Texto.size())
            caracter += Texto.at(++i);
        const QByteArray bytes = caracter.toUtf8();
        // 45 bytes make 60 base64 characters, 72 with the 12 of the wrapping, within the 75 that
        // RFC 2047 allows a word. Thirty "ñ" of two bytes each split into 22 (44 bytes) and 8.
        if (trozo.size() + bytes.size() > 45)
            cerrar();
        trozo += bytes;
    }
    cerrar();
    return salida;
}

// Cuts the base64 into lines of 76 characters, the MIME limit: 100 bytes give 136 characters, a
// line of 76 and one of 60. Non-empty output ends in CR LF, which ComponerMensaje relies on to
// start the next boundary on its own line.
QByteArray Base64EnLineas(const QByteArray& Datos)
{
    const QByteArray b = Datos.toBase64();
    QByteArray r;
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// The comma separates addresses here, which is one reason EsDireccionValida refuses it inside an
// address.
QByteArray ListaCabecera(const QStringList& Direcciones)
{
    return Direcciones.join(QStringLiteral(", ")).toLatin1();
}

// A header line that cannot break into another one.
QString SinSaltos(QString Texto)
{
    Texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Texto;
}

// The file name of an attachment in both forms a reader may know: a plain
// name, and RFC 2231's UTF-8 form when the name is not plain ASCII.
QByteArray ParametroNombre(const QString& Nombre)
{
    QString plano = Nombre;
    // Either character would end or alter the quoted value, so both are dropped from the plain
    // form.
    plano.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    if (EsAsciiImprimible(plano))
        return "filename=\"" + plano.toLatin1() + "\"";
    // Percent-encoding starts from the full name, as it needs no quotes: "año.pdf" becomes
    // filename*=UTF-8''a%C3%B1o.pdf.
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(Nombre);
}

} // namespace clienteSmtp

bool TClienteSMTP::EsDireccionValida(const QString& Direccion)
{
    if (Direccion.count(QLatin1Char('@')) != 1 || Direccion.startsWith(QLatin1Char('@'))
        || Direccion.endsWith(QLatin1Char('@')) || Direccion.size() > 254)
        return false;
    // Refusing blanks, control characters and angle brackets keeps an address from ending its
    // header line or the "<...>" it is wrapped in.
    for (const QChar c : Direccion)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || QStringLiteral("<>()[]\\,;:\"").contains(c))
            return false;
    return true;
}

// Checks everything first, then writes headers and body into a local buffer. Datos is assigned
// only on success, so a failure leaves the caller's array as it was.
bool TClienteSMTP::ComponerMensaje(const TMensajeCorreo& Mensaje, QByteArray& Datos, QString& msgError)
{
    using namespace clienteSmtp;
    // The sender is checked with the recipients; an empty one fails for lack of an "@".
    for (const QString& d : Mensaje.Para + Mensaje.Copia + Mensaje.CopiaOculta + QStringList{Mensaje.Remitente})
        if (!EsDireccionValida(d)) {
            msgError = QStringLiteral("Dirección de correo electrónico no válida: ") + SinSaltos(d);
            return false;
        }
    if (Mensaje.Para.isEmpty() && Mensaje.Copia.isEmpty() && Mensaje.CopiaOculta.isEmpty()) {
        msgError = QStringLiteral("El mensaje no tiene destinatario.");
        return false;
    }
    // Every part is sent in base64, where "_" does not exist, so the boundary cannot turn up
    // inside a part.
    const QByteArray separador = "=_fornwix_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray m;
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // A name made only of blanks counts as none, and the address then stands alone.
    const QString nombre = SinSaltos(Mensaje.NombreRemitente).trimmed();
    if (nombre.isEmpty())
        m += "From: <" + Mensaje.Remitente.toLatin1() + ">\r\n";
    else if (EsAsciiImprimible(nombre))
        m += "From: \"" + QString(nombre).remove(QLatin1Char('"')).remove(QLatin1Char('\\')).toLatin1() + "\" <"
             + Mensaje.Remitente.toLatin1() + ">\r\n";
    else
        m += "From: " + PalabraCodificada(nombre) + " <" + Mensaje.Remitente.toLatin1() + ">\r\n";
    // CopiaOculta gets no header. With hidden recipients only, neither To nor Cc is written.
    if (!Mensaje.Para.isEmpty())
        m += "To: " + ListaCabecera(Mensaje.Para) + "\r\n";
    if (!Mensaje.Copia.isEmpty())
        m += "Cc: " + ListaCabecera(Mensaje.Copia) + "\r\n";
    m += "Subject: " + PalabraCodificada(SinSaltos(Mensaje.Asunto)) + "\r\n";
    const QString dominio = Mensaje.Remitente.section(QLatin1Char('@'), 1);
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@" + dominio.toLatin1() + ">\r\n";
    if (Mensaje.ConfirmacionLectura)
        m += "Disposition-Notification-To: <" + Mensaje.Remitente.toLatin1() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";

    // Holds its own headers, the blank line and the body, so it can close the main headers of a
    // simple message or stand as the first part of a multipart one.
    const QByteArray texto = "Content-Type: text/plain; charset=UTF-8\r\n"
                             "Content-Transfer-Encoding: base64\r\n\r\n"
                             + Base64EnLineas(Mensaje.Texto.toUtf8());
    if (Mensaje.Adjuntos.isEmpty()) {
        m += texto;
        Datos = m;
        return true;
    }
    m += "Content-Type: multipart/mixed; boundary=\"" + separador + "\"\r\n\r\n";
    m += "--" + separador + "\r\n" + texto;
    const QMimeDatabase tipos;
    for (const QString& ruta : Mensaje.Adjuntos) {
        QFile f(ruta);
        // One unreadable attachment abandons the whole message; Enviar has not opened a connection
        // yet at that point.
        if (!f.open(QIODevice::ReadOnly)) {
            msgError = QStringLiteral("No se ha podido leer el archivo adjunto ") + ruta;
            return false;
        }
        const QString nombreArchivo = QFileInfo(ruta).fileName();
        // The type comes from the file name alone; the contents are not examined.
        const QByteArray tipo = tipos.mimeTypeForFile(ruta, QMimeDatabase::MatchExtension).name().toLatin1();
        m += "--" + separador + "\r\n";
        m += "Content-Type: " + (tipo.isEmpty() ? QByteArray("application/octet-stream") : tipo) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; " + ParametroNombre(nombreArchivo) + "\r\n\r\n";
        m += Base64EnLineas(f.readAll());
    }
    // The two final hyphens mark the end of the last part.
    m += "--" + separador + "--\r\n";
    Datos = m;
    return true;
}

bool TClienteSMTP::Enviar(const TMensajeCorreo& Mensaje, QString& msgError) const
{
    using namespace clienteSmtp;
    IniciarLibCurl();
    // Either one alone counts as a log-in, and is refused without encryption before anything is
    // composed.
    const bool conCredenciales = !Usuario.isEmpty() || !Clave.isEmpty();
    if (Seguridad == TSeguridadSMTP::Ninguna && conCredenciales) {
        msgError = QStringLiteral("No se envían el usuario y la clave del servidor SMTP por una conexión sin cifrar: "
                                  "elija un nivel de seguridad TLS o SSL.");
        return false;
    }
    QUrl url;
    url.setScheme(Seguridad == TSeguridadSMTP::TLSImplicito ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    // Building the URL from its parts, with a strict host, keeps text typed in Servidor from
    // adding a user, path or port of its own.
    url.setHost(Servidor.trimmed(), QUrl::StrictMode);
    url.setPort(Puerto);
    if (Servidor.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty() || Puerto <= 0 || Puerto > 65535) {
        msgError = QStringLiteral("Servidor SMTP no válido: ") + SinSaltos(Servidor) + QStringLiteral(":")
                   + QString::number(Puerto);
        return false;
    }
    QByteArray datos;
    // Composed before libcurl is started, so a bad address or attachment fails without touching
    // the network.
    if (!ComponerMensaje(Mensaje, datos, msgError))
        return false;

    std::unique_ptr<CURL, TLiberarCurlSmtp> curl(curl_easy_init());
    if (!curl) {
        msgError = QStringLiteral("No se ha podido iniciar el cliente SMTP.");
        return false;
    }
    CURL* c = curl.get();
    // Starts empty, so that after a failure an empty buffer means libcurl left no detail and its
    // general text for the code is used.
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray direccion = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Connecting gets at most 30 seconds of the total: 30 of 120, but all 10 of 10.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(qMin(TiempoMaximoSegundos, 30)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(TiempoMaximoSegundos));
    if (Seguridad != TSeguridadSMTP::Ninguna) {
        // STARTTLS is required, never merely tried: a server that does not
        // offer it fails the send.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    const QByteArray autoridades = QFile::encodeName(ArchivoAutoridades);
    if (!autoridades.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, autoridades.constData());
    const QByteArray usuario = Usuario.toUtf8();
    QByteArray clave = Clave.toUtf8();
    if (conCredenciales) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    }
    const QByteArray remitente = "<" + Mensaje.Remitente.toLatin1() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, remitente.constData());
    std::unique_ptr<curl_slist, TLiberarListaSmtp> destinatarios;
    // Appending returns the head of the list, so ownership is released for the call and taken back
    // from its result. libcurl does not copy this list; it must live until the transfer is over.
    for (const QString& d : Mensaje.Para + Mensaje.Copia + Mensaje.CopiaOculta)
        destinatarios.reset(curl_slist_append(destinatarios.release(), ("<" + d.toLatin1() + ">").constData()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatarios.get());
    TLectura lectura{&datos};
    curl_easy_setopt(c, CURLOPT_READFUNCTION, LeerMensaje);
    curl_easy_setopt(c, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);

    const CURLcode r = curl_easy_perform(c);
    // Wipes the local copy only. Clave itself is still needed below to mask the message.
    clave.fill('\0');
    if (r != CURLE_OK) {
        msgError = QStringLiteral("Error en el envío (SMTP) a través de ") + url.host() + QStringLiteral(": ")
                   + QString::fromUtf8(*error ? error : curl_easy_strerror(r));
        // The server's answer might echo what it was given: the password
        // never goes further than here.
        if (!Clave.isEmpty())
            msgError.replace(Clave, QStringLiteral("********"));
        return false;
    }
    msgError.clear();
    return true;
}

} // namespace fw::services
