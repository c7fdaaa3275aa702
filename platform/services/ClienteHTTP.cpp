// The HTTP client on libcurl (ClienteHTTP.h).
#include "platform/services/ClienteHTTP.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace fw::services {

namespace clienteHttp {

size_t EscribirCuerpo(char* Datos, size_t Tam, size_t N, void* Destino)
{
    static_cast<QByteArray*>(Destino)->append(Datos, static_cast<qsizetype>(Tam * N));
    return Tam * N;
}

// libcurl calls this once per complete header line, including the status line and the blank line
// at the end.
size_t EscribirCabecera(char* Datos, size_t Tam, size_t N, void* Destino)
{
    const QByteArray linea = QByteArray(Datos, static_cast<qsizetype>(Tam * N)).trimmed();
    auto* cabeceras = static_cast<QList<QPair<QByteArray, QByteArray>>*>(Destino);
    // A new status line starts the headers of a new answer (after a 100).
    if (linea.startsWith("HTTP/"))
        cabeceras->clear();
    // Splits at the first colon only: "Host: servidor:8080" gives "Host" and "servidor:8080".
    // Lines without a colon, or with nothing before it, add no header.
    const qsizetype dosPuntos = linea.indexOf(':');
    if (dosPuntos > 0)
        cabeceras->append({linea.left(dosPuntos).trimmed(), linea.mid(dosPuntos + 1).trimmed()});
    return Tam * N;
}

// These three deleters let unique_ptr release the libcurl objects on each of the early returns in
// Ejecutar.
struct TLiberarCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TLiberarLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct TLiberarMime {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

} // namespace clienteHttp

// Gives the first match when a header is repeated. An empty result can mean a missing header or
// one with an empty value; Cabeceras tells them apart.
QByteArray TRespuestaHTTP::Cabecera(const QByteArray& Nombre) const
{
    for (const auto& [nombre, valor] : Cabeceras)
        if (nombre.compare(Nombre, Qt::CaseInsensitive) == 0)
            return valor;
    return QByteArray();
}

// libcurl's global set-up has to come before any handle is made. The flag makes it run once even
// with several threads, and TClienteFTP::Conectar shares it.
void IniciarLibCurl()
{
    static std::once_flag inicio;
    std::call_once(inicio, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TClienteHTTP::TClienteHTTP() : fAlmacen(TAlmacenCertificados()) { }

TClienteHTTP::TClienteHTTP(const TAlmacenCertificados& Almacen) : fAlmacen(Almacen) { }

bool TClienteHTTP::Get(const QString& Url, TRespuestaHTTP& Respuesta, QString& msgError)
{
    return Enviar(QStringLiteral("GET"), Url, {}, QByteArray(), Respuesta, msgError);
}

bool TClienteHTTP::Post(const QString& Url, const QString& TipoContenido, const QByteArray& Cuerpo,
                        TRespuestaHTTP& Respuesta, QString& msgError)
{
    return Enviar(QStringLiteral("POST"), Url, {{QStringLiteral("Content-Type"), TipoContenido}}, Cuerpo, Respuesta,
                  msgError);
}

bool TClienteHTTP::Enviar(const QString& Metodo, const QString& Url, const QList<QPair<QString, QString>>& Cabeceras,
                          const QByteArray& Cuerpo, TRespuestaHTTP& Respuesta, QString& msgError)
{
    // The null pointer stands for "no form": Ejecutar then chooses how to send Cuerpo by the
    // method.
    return Ejecutar(Metodo, Url, Cabeceras, Cuerpo, nullptr, Respuesta, msgError);
}

bool TClienteHTTP::EnviarFormulario(const QString& Url, const QList<QPair<QString, QString>>& Cabeceras,
                                    const QList<TParteFormulario>& Partes, TRespuestaHTTP& Respuesta,
                                    QString& msgError)
{
    // The multipart Content-Type is left to libcurl, which adds the boundary it has generated; the
    // body is empty because the parts replace it.
    return Ejecutar(QStringLiteral("POST"), Url, Cabeceras, QByteArray(), &Partes, Respuesta, msgError);
}

// Makes a new handle for each request, so no option, cookie or connection carries over from the
// last one. True means that an answer came, whatever its status.
bool TClienteHTTP::Ejecutar(const QString& Metodo, const QString& Url, const QList<QPair<QString, QString>>& Cabeceras,
                            const QByteArray& Cuerpo, const QList<TParteFormulario>* Partes,
                            TRespuestaHTTP& Respuesta, QString& msgError)
{
    using namespace clienteHttp;
    IniciarLibCurl();
    Respuesta = TRespuestaHTTP();
    // Set in advance so that every return before the transfer, from a bad address to a certificate
    // not found, counts as a fault of the request itself.
    UltimoFallo = TFalloHTTP::Peticion;
    const QUrl url(Url);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        msgError = QStringLiteral("Dirección no válida: ") + Url;
        return false;
    }
    const QByteArray metodo = Metodo.toUpper().toLatin1();
    // The method is written into the request line, so only the letters A to Z pass. A character
    // outside Latin-1 becomes "?" in the conversion above and is refused here too.
    for (const char c : metodo)
        if (c < 'A' || c > 'Z') {
            msgError = QStringLiteral("Método HTTP no válido: ") + Metodo;
            return false;
        }
    std::unique_ptr<CURL, TLiberarCurl> curl(curl_easy_init());
    if (!curl) {
        msgError = QStringLiteral("No se ha podido iniciar el cliente HTTP.");
        return false;
    }
    CURL* c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray direccion = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 302 reaches the caller as the answer, with its Location
    // header.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // This is the lowest version accepted; newer ones can still be agreed on.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to carry the name of the host asked for; the option
    // above checks who issued it.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A positive limit in milliseconds wins over the one in seconds. Otherwise connecting gets at
    // most 30 seconds: 60 gives 30, and 10 stays 10.
    if (TiempoConexionMs > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(TiempoConexionMs));
    else
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(qMin(TiempoMaximoSegundos, 30)));
    // This limit covers the whole request, connecting included, and not just the wait for the
    // answer.
    if (TiempoRespuestaMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(TiempoRespuestaMs));
    else
        curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(TiempoMaximoSegundos));
    const QByteArray autoridades = QFile::encodeName(ArchivoAutoridades);
    // Without a file of its own, the client keeps libcurl's default authorities.
    if (!autoridades.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, autoridades.constData());

    TCertificadoAlmacen certificado;
    if (!HuellaCertificadoCliente.isEmpty()) {
        // Buscar has already put the reason in msgError. The request stops here and is not sent
        // without the certificate that was asked for.
        if (!fAlmacen.Buscar(HuellaCertificadoCliente, certificado, msgError))
            return false;
        // The stored PEM holds both key and certificate, so one blob serves for the two options.
        // With the copy flag libcurl keeps its own bytes.
        curl_blob blob{certificado.Pem.data(), static_cast<size_t>(certificado.Pem.size()), CURL_BLOB_COPY};
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
        curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &blob);
        curl_easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
        curl_easy_setopt(c, CURLOPT_SSLKEY_BLOB, &blob);
    }

    std::unique_ptr<curl_slist, TLiberarLista> lista;
    for (const auto& [nombre, valor] : Cabeceras) {
        // A header's name or value cannot carry a line break into the request.
        if (nombre.contains(QLatin1Char('\n')) || nombre.contains(QLatin1Char('\r'))
            || valor.contains(QLatin1Char('\n')) || valor.contains(QLatin1Char('\r'))) {
            msgError = QStringLiteral("Cabecera HTTP no válida: ") + nombre;
            return false;
        }
        // Ownership leaves the pointer for the call and returns with the head of the extended
        // list; without release(), reset would free the nodes just extended. libcurl copies the
        // text, so the temporary may go.
        lista.reset(curl_slist_append(lista.release(), (nombre + QStringLiteral(": ") + valor).toUtf8().constData()));
    }
    // The list itself is not copied, so it must live until the transfer ends.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista.get());
    std::unique_ptr<curl_mime, TLiberarMime> formulario;
    if (Partes) {
        formulario.reset(curl_mime_init(c));
        for (const TParteFormulario& p : *Partes) {
            curl_mimepart* parte = curl_mime_addpart(formulario.get());
            curl_mime_name(parte, p.Nombre.toUtf8().constData());
            // A part without a source file is plain text. Its bytes are copied with an explicit
            // length, so the local value can go out of scope.
            if (p.ArchivoOrigen.isEmpty()) {
                const QByteArray valor = p.Valor.toUtf8();
                curl_mime_data(parte, valor.constData(), static_cast<size_t>(valor.size()));
                continue;
            }
            const QFileInfo info(p.ArchivoOrigen);
            // Checked here so that the message names the file; libcurl reads the contents only
            // while sending.
            if (!info.isFile() || !info.isReadable()) {
                msgError = QStringLiteral("No se puede leer el archivo: ") + p.ArchivoOrigen;
                return false;
            }
            if (curl_mime_filedata(parte, QFile::encodeName(info.absoluteFilePath()).constData()) != CURLE_OK) {
                msgError = QStringLiteral("No se puede leer el archivo: ") + p.ArchivoOrigen;
                return false;
            }
            // Sends the bare file name in UTF-8, replacing the one libcurl took from the locally
            // encoded path.
            curl_mime_filename(parte, info.fileName().toUtf8().constData());
            if (!p.TipoContenido.isEmpty())
                curl_mime_type(parte, p.TipoContenido.toUtf8().constData());
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, formulario.get());
    } else if (metodo == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (metodo == "HEAD") {
        // An answer to HEAD has no body even when it announces a length; without this option
        // libcurl would wait for one.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        // For a method such as PUT only the word in the request line changes; the body still
        // travels by way of the POST options.
        if (metodo != "POST")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes, and an empty body is sent as length
        // 0.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Cuerpo.size()));
        // libcurl keeps only this pointer, so Cuerpo must not change or go away before
        // curl_easy_perform returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, Cuerpo.constData());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, EscribirCuerpo);
    // The callbacks write straight into Respuesta, so a broken transfer can leave part of a body
    // or some headers there although the method returns false.
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &Respuesta.Cuerpo);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, EscribirCabecera);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &Respuesta.Cabeceras);

    const CURLcode r = curl_easy_perform(c);
    if (r != CURLE_OK) {
        // Sorts the failures for callers that react differently to each: the server was not
        // reached, time ran out, or the exchange broke off. The last case may come after the
        // server has already acted on the request.
        switch (r) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            UltimoFallo = TFalloHTTP::Conexion;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            UltimoFallo = TFalloHTTP::TiempoAgotado;
            break;
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            UltimoFallo = TFalloHTTP::Interrumpida;
            break;
        default:
            UltimoFallo = TFalloHTTP::Otro;
        }
        // Only the host is named, which keeps the path and query of the address out of this part
        // of the message.
        msgError = QStringLiteral("Error de comunicación con ") + url.host() + QStringLiteral(": ")
                   + QString::fromUtf8(*error ? error : curl_easy_strerror(r));
        return false;
    }
    // A status such as 404 or 500 is still a completed exchange, with Ninguno as the failure and
    // true as the result; callers have to look at Codigo.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &Respuesta.Codigo);
    UltimoFallo = TFalloHTTP::Ninguno;
    msgError.clear();
    return true;
}

} // namespace fw::services
