// The FTP client on libcurl (ClienteFTP.h).
#include "platform/services/ClienteFTP.h"
#include "platform/services/ClienteHTTP.h"
#include "platform/services/ListadoFTP.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace fw::services {

namespace clienteFtp {

// What a download shares with its write callback: Descargar owns it on its stack, Ejecutar passes
// it to libcurl as WRITEDATA, and EscribirDescarga updates it. Archivo is borrowed, not owned.
struct TDescarga {
    QSaveFile* Archivo = nullptr;
    qint64 Recibidos = 0;
    bool Fallo = false;
};

// libcurl delivers the listing in pieces that may break in the middle of a line or of a UTF-8
// character, so the bytes are only gathered here and Listar decodes them at the end.
size_t EscribirListado(char* Datos, size_t Tam, size_t N, void* Destino)
{
    static_cast<QByteArray*>(Destino)->append(Datos, static_cast<qsizetype>(Tam * N));
    return Tam * N;
}

size_t EscribirDescarga(char* Datos, size_t Tam, size_t N, void* Destino)
{
    auto* d = static_cast<TDescarga*>(Destino);
    const qint64 n = static_cast<qint64>(Tam * N);
    if (d->Archivo->write(Datos, n) != n) {
        d->Fallo = true;
        return 0; // the transfer stops
    }
    // Only pieces written in full are counted; Descargar compares this sum with the expected size.
    d->Recibidos += n;
    return Tam * N;
}

// A read of 0 tells libcurl that the file has ended. An error is -1, which as a size_t would be a
// huge count, so it is turned into the abort code.
size_t LeerSubida(char* Destino, size_t Tam, size_t N, void* Origen)
{
    const qint64 n = static_cast<QFile*>(Origen)->read(Destino, static_cast<qint64>(Tam * N));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

struct TLiberarListaFtp {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// FTP commands are lines ended by CR LF, so a line break inside a user name, password or folder
// would begin another command. Blanks, accented letters and an empty text pass.
bool SinControles(const QString& Texto)
{
    for (const QChar c : Texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

} // namespace clienteFtp

TClienteFTP::TClienteFTP() = default;

TClienteFTP::~TClienteFTP()
{
    Desconectar();
}

QString TClienteFTP::Motivo(int Codigo, const char* Error) const
{
    // The text in the error buffer is more precise than the general one for the code, which serves
    // only when libcurl wrote nothing.
    QString m = QString::fromUtf8(Error && *Error ? Error : curl_easy_strerror(static_cast<CURLcode>(Codigo)));
    // Whatever the server echoed, the password goes no further.
    if (!Clave.isEmpty())
        m.replace(Clave, QStringLiteral("********"));
    return m;
}

// Closes any earlier session first, so its handle and folders do not carry over. The settings are
// checked before a handle exists, and Conectado() stays false when they are refused.
bool TClienteFTP::Conectar(QString& msgError)
{
    Desconectar();
    IniciarLibCurl();
    const QString servidor = Servidor.trimmed();
    // This URL is only a test of the host name: strict mode rejects characters that cannot be in a
    // host, such as a slash. Ejecutar builds the real address.
    QUrl prueba;
    prueba.setScheme(QStringLiteral("ftp"));
    prueba.setHost(servidor, QUrl::StrictMode);
    if (servidor.isEmpty() || !prueba.isValid() || prueba.host().isEmpty() || Puerto <= 0 || Puerto > 65535) {
        msgError = QStringLiteral("Servidor FTP no válido: ") + servidor + QStringLiteral(":")
                   + QString::number(Puerto);
        return false;
    }
    if (!clienteFtp::SinControles(Usuario) || !clienteFtp::SinControles(Clave)) {
        msgError = QStringLiteral("El usuario o la clave del servidor FTP no son válidos.");
        return false;
    }
    fCurl = curl_easy_init();
    if (!fCurl) {
        msgError = QStringLiteral("No se ha podido iniciar el cliente FTP.");
        return false;
    }
    fCarpetas.clear();
    // A request without transfer logs in; the session stays open in the
    // handle for the next steps.
    if (!Ejecutar(TOperacion::Ninguna, QString(), {}, nullptr, msgError)) {
        Desconectar();
        return false;
    }
    return true;
}

// Can be called repeatedly: the handle is set to null after its release, and the destructor and
// Conectar both count on that.
void TClienteFTP::Desconectar()
{
    if (fCurl)
        curl_easy_cleanup(static_cast<CURL*>(fCurl));
    fCurl = nullptr;
    fCarpetas.clear();
}

bool TClienteFTP::CambiarCarpeta(const QString& Carpeta, QString& msgError)
{
    if (Carpeta.isEmpty() || Carpeta == QLatin1String(".") || Carpeta.contains(u'/') || Carpeta.contains(u'\\')
        || !clienteFtp::SinControles(Carpeta)) {
        msgError = QStringLiteral("Carpeta FTP no válida: ") + Carpeta;
        return false;
    }
    // The longer path is tried on a copy and adopted only when the server accepts it. From "in",
    // entering "2024" asks for "/in/2024/"; if that is refused, fCarpetas still holds just "in".
    QStringList carpetas = fCarpetas;
    carpetas << Carpeta;
    if (!Ejecutar(TOperacion::Ninguna, QString(), carpetas, nullptr, msgError))
        return false;
    fCarpetas = carpetas;
    return true;
}

bool TClienteFTP::Listar(QStringList& Lineas, QString& msgError)
{
    // Cleared before the request, so a failed listing leaves no lines of an earlier one.
    Lineas.clear();
    QByteArray datos;
    if (!Ejecutar(TOperacion::Listar, QString(), fCarpetas, &datos, msgError))
        return false;
    // Server listings are plain bytes: UTF-8 when they read as such.
    QString texto = QString::fromUtf8(datos);
    // A lone byte 0xF1, "ñ" in Latin-1, is not valid UTF-8 and decodes to the replacement
    // character. The whole listing is then read again as Latin-1, which has a character for every
    // byte.
    if (texto.contains(QChar::ReplacementCharacter))
        texto = QString::fromLatin1(datos);
    // Every line as it came, blank ones too (a listing read by columns
    // counts its lines); no last empty line.
    QStringList lineas = texto.split(u'\n');
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty text; the last is removed here and the
    // loop cuts the "\r". An empty answer splits into one empty text and so gives no lines.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    for (QString l : lineas) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        Lineas << l;
    }
    return true;
}

bool TClienteFTP::Descargar(const QString& Nombre, const QString& Destino, qint64 TamanoEsperado,
                            QString& msgError)
{
    if (!EsNombreBaseSeguro(Nombre)) {
        msgError = QStringLiteral("Nombre de archivo no válido: ") + Nombre;
        return false;
    }
    QSaveFile archivo(Destino);
    if (!archivo.open(QIODevice::WriteOnly)) {
        msgError = QStringLiteral("No se puede escribir el archivo ") + Destino + QStringLiteral(": ")
                   + archivo.errorString();
        return false;
    }
    // Both objects live on this stack frame, which is enough because Ejecutar returns only when
    // the transfer is over.
    clienteFtp::TDescarga d{&archivo};
    if (!Ejecutar(TOperacion::Descargar, Nombre, fCarpetas, &d, msgError)) {
        archivo.cancelWriting();
        return false;
    }
    // A transfer can end well for libcurl and still be shorter than announced: with 1000 expected
    // and 980 received the file is dropped. A negative TamanoEsperado turns the size test off.
    if (d.Fallo || (TamanoEsperado >= 0 && d.Recibidos != TamanoEsperado)) {
        archivo.cancelWriting();
        msgError = QStringLiteral("La descarga de ") + Nombre + QStringLiteral(" no se ha completado (")
                   + QString::number(d.Recibidos) + QStringLiteral(" de ") + QString::number(TamanoEsperado)
                   + QStringLiteral(" bytes).");
        return false;
    }
    if (!archivo.commit()) {
        msgError = QStringLiteral("No se puede escribir el archivo ") + Destino + QStringLiteral(": ")
                   + archivo.errorString();
        return false;
    }
    return true;
}

bool TClienteFTP::Borrar(const QString& Nombre, QString& msgError)
{
    if (!EsNombreBaseSeguro(Nombre)) {
        msgError = QStringLiteral("Nombre de archivo no válido: ") + Nombre;
        return false;
    }
    // Nombre goes into the DELE command as it stands, without percent-encoding, so it must have
    // passed the check above.
    return Ejecutar(TOperacion::Borrar, Nombre, fCarpetas, nullptr, msgError);
}

bool TClienteFTP::Subir(const QString& Origen, const QString& Nombre, QString& msgError)
{
    if (!EsNombreBaseSeguro(Nombre)) {
        msgError = QStringLiteral("Nombre de archivo no válido: ") + Nombre;
        return false;
    }
    QFile archivo(Origen);
    if (!archivo.open(QIODevice::ReadOnly)) {
        msgError = QStringLiteral("No se puede leer el archivo ") + Origen + QStringLiteral(": ")
                   + archivo.errorString();
        return false;
    }
    return Ejecutar(TOperacion::Subir, Nombre, fCarpetas, &archivo, msgError);
}

// Every step of the session runs here, with all options set again each time. What Datos points to
// depends on Operacion: a QByteArray for Listar, a TDescarga for Descargar, an open QFile for
// Subir, and null for Ninguna and Borrar. A wrong pairing would not be caught by the compiler.
bool TClienteFTP::Ejecutar(TOperacion Operacion, const QString& Nombre, const QStringList& Carpetas, void* Datos,
                           QString& msgError)
{
    if (!fCurl) {
        msgError = QStringLiteral("No hay conexión con el servidor FTP.");
        return false;
    }
    CURL* c = static_cast<CURL*>(fCurl);
    // The handle keeps its open session across a reset.
    curl_easy_reset(c);
    // Each folder is encoded on its own and closed with a slash: folders "in" and "a b" with file
    // "x.txt" give "/in/a%20b/x.txt". The final slash is what makes libcurl take the path as a
    // folder when no file follows.
    QByteArray ruta("/");
    for (const QString& carpeta : Carpetas)
        ruta += QUrl::toPercentEncoding(carpeta) + '/';
    if (Operacion == TOperacion::Descargar || Operacion == TOperacion::Subir)
        ruta += QUrl::toPercentEncoding(Nombre);
    QUrl base;
    base.setScheme(QStringLiteral("ftp"));
    base.setHost(Servidor.trimmed());
    base.setPort(Puerto);
    // The path is joined after the base has been encoded, so QUrl does not process its percent
    // signs again.
    const QByteArray direccion = base.toEncoded() + ruta;
    // Starts empty so that Motivo can tell whether libcurl wrote a text into it.
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray usuario = Usuario.toUtf8();
    QByteArray clave = Clave.toUtf8();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, direccion.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // Keeps libcurl from using signals for its time limits, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr); // passive
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L); // binary: the bytes as they are
    // Connecting and waiting for an answer are capped at 30 seconds, while the whole step may take
    // the full limit: 60 gives 30, 60 and 30; 10 gives 10 for all three.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(qMin(TiempoMaximoSegundos, 30)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(TiempoMaximoSegundos));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(qMin(TiempoMaximoSegundos, 30)));
    // libcurl does not copy this list, so it is declared outside the switch to live until
    // curl_easy_perform has returned.
    std::unique_ptr<curl_slist, clienteFtp::TLiberarListaFtp> despues;
    QFile* subida = nullptr;
    switch (Operacion) {
    case TOperacion::Ninguna:
        // With no body, libcurl only logs in and enters the folders of the path, which is all that
        // Conectar and CambiarCarpeta need.
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        break;
    case TOperacion::Listar:
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, clienteFtp::EscribirListado);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, Datos);
        break;
    case TOperacion::Descargar:
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, clienteFtp::EscribirDescarga);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, Datos);
        break;
    case TOperacion::Borrar:
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        despues.reset(curl_slist_append(nullptr, ("DELE " + Nombre.toUtf8()).constData()));
        // The command is sent after the folders have been entered, so the bare name refers to the
        // current folder.
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, despues.get());
        break;
    case TOperacion::Subir:
        subida = static_cast<QFile*>(Datos);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, clienteFtp::LeerSubida);
        curl_easy_setopt(c, CURLOPT_READDATA, subida);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(subida->size()));
        break;
    }
    const CURLcode r = curl_easy_perform(c);
    // The local copy is overwritten and the handle's copy replaced. Clave keeps the password, and
    // the next call sets it again from there.
    clave.fill('\0');
    curl_easy_setopt(c, CURLOPT_PASSWORD, "");
    // A failed step leaves the handle in place, so Conectado() stays true and the caller may try
    // again or disconnect.
    if (r != CURLE_OK) {
        msgError = Motivo(r, error);
        return false;
    }
    msgError.clear();
    return true;
}

} // namespace fw::services
