// Secrets kept encrypted with AES-256-GCM under a key held outside the
// databases.
#include "data/SecretosCifrados.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <functional>
#include <stdexcept>

#include <openssl/evp.h>

namespace secretosCifrados {

const QString kPrefijo = QStringLiteral("cifrado:v1:");
// Both sizes are in bytes and fix the layout of a stored value. DescifrarSecreto cuts by them, so
// changing either one makes the values already stored unreadable.
constexpr int kNonce = 12;
constexpr int kEtiqueta = 16;

QString RutaClave()
{
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return carpeta.isEmpty() ? QString() : carpeta + QStringLiteral("/fornwix/secretos.clave");
}

// The key; Crear makes the key file when there is none. Empty when there
// is no key (and none may be made).
QByteArray Clave(bool Crear)
{
    // A non-empty variable wins over the file, which is then not looked at. SHA-256 turns a text
    // of any length into the 32 bytes that AES-256 takes.
    const QByteArray entorno = qgetenv("FORNWIX_CLAVE_SECRETOS");
    if (!entorno.isEmpty())
        return QCryptographicHash::hash(entorno, QCryptographicHash::Sha256);
    const QString ruta = RutaClave();
    if (ruta.isEmpty())
        return {};
    QFile archivo(ruta);
    if (archivo.open(QIODevice::ReadOnly)) {
        const QByteArray clave = archivo.readAll();
        // A file of any other length gives no key, even with Crear, and is left as it is instead
        // of being replaced.
        if (clave.size() == 32)
            return clave;
        return {};
    }
    if (!Crear)
        return {};
    QByteArray clave(32, '\0');
    QRandomGenerator::system()->generate(clave.begin(), clave.end());
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a half-written key
    // does not appear at the path. It makes no folders, hence mkpath first. A failed write makes
    // commit fail too, so testing commit is enough.
    QSaveFile nuevo(ruta);
    if (!nuevo.open(QIODevice::WriteOnly))
        return {};
    // Set before the key bytes go in, so that they are not written under wider permissions.
    nuevo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    nuevo.write(clave);
    if (!nuevo.commit())
        return {};
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return clave;
}

// Frees the context on every way out, the throw and the early returns included. The allocation may
// fail and leave c null, so users test it first. It must not be copied, or the same context would
// be freed twice.
struct TContextoCifrado {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    ~TContextoCifrado() { EVP_CIPHER_CTX_free(c); }
};

// Each Name=Value line of Lineas whose name is one of Nombres gets its value
// through Cambiar.
QString CambiarValores(const QString& Lineas, const QStringList& Nombres,
                       const std::function<QString(const QString&)>& Cambiar)
{
    QStringList partes = Lineas.split(QStringLiteral("\n"));
    for (QString& linea : partes) {
        // The CR is set aside so that it does not become part of the value handed to Cambiar, and
        // is put back afterwards.
        const bool cr = linea.endsWith(u'\r');
        const QString cuerpo = cr ? linea.chopped(1) : linea;
        const qsizetype igual = cuerpo.indexOf(u'=');
        // The first "=" ends the name, so a value may hold more of them, as base64 padding does:
        // "K=a=b" has the value "a=b". A line without "=", or with nothing before it, stays as it
        // is.
        if (igual <= 0 || !Nombres.contains(cuerpo.left(igual).trimmed(), Qt::CaseInsensitive))
            continue;
        linea = cuerpo.left(igual + 1) + Cambiar(cuerpo.mid(igual + 1)) + (cr ? QStringLiteral("\r") : QString());
    }
    return partes.join(u'\n');
}

} // namespace secretosCifrados

using namespace secretosCifrados;

bool EsSecretoCifrado(const QString& Guardado)
{
    return Guardado.startsWith(kPrefijo);
}

QString CifrarSecreto(const QString& Texto)
{
    if (Texto.isEmpty() || EsSecretoCifrado(Texto))
        return Texto;
    const QByteArray clave = Clave(true);
    if (clave.isEmpty())
        throw std::runtime_error("no hay clave para cifrar los secretos");
    QByteArray nonce(kNonce, '\0');
    // A fresh nonce for each call: GCM loses its protection when one repeats under the same key.
    // It also makes two encryptions of the same text differ.
    QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
    const QByteArray claro = Texto.toUtf8();
    QByteArray cifrado(claro.size(), '\0');
    QByteArray etiqueta(kEtiqueta, '\0');
    TContextoCifrado ctx;
    int n = 0, fin = 0;
    const auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    // The order is required: cipher, nonce length, then key and nonce. The tag can be read only
    // after Final. GCM adds no padding, so cifrado needs exactly the size of claro.
    if (!ctx.c || EVP_EncryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.c, nullptr, nullptr, u(clave), u(nonce)) != 1
        || EVP_EncryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(cifrado.data()), &n, u(claro), int(claro.size()))
               != 1
        || EVP_EncryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(cifrado.data()) + n, &fin) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_GET_TAG, kEtiqueta, etiqueta.data()) != 1)
        throw std::runtime_error("no ha sido posible cifrar el secreto");
    // For "abc" this is 12 + 3 + 16 = 31 bytes, which make 44 base64 characters, 55 with the
    // prefix.
    return kPrefijo + QString::fromLatin1((nonce + cifrado + etiqueta).toBase64());
}

QString DescifrarSecreto(const QString& Guardado)
{
    if (!EsSecretoCifrado(Guardado))
        return Guardado;
    const QByteArray datos = QByteArray::fromBase64(Guardado.mid(kPrefijo.size()).toLatin1());
    // Reading does not make a key: a new one could not open anything already stored.
    const QByteArray clave = Clave(false);
    // Fewer than 28 bytes cannot hold nonce and tag, and the length computed for cifrado would be
    // negative.
    if (clave.isEmpty() || datos.size() < kNonce + kEtiqueta)
        return QString();
    const QByteArray nonce = datos.left(kNonce);
    const QByteArray etiqueta = datos.right(kEtiqueta);
    const QByteArray cifrado = datos.mid(kNonce, datos.size() - kNonce - kEtiqueta);
    QByteArray claro(cifrado.size(), '\0');
    TContextoCifrado ctx;
    int n = 0, fin = 0;
    const auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    // Final compares the tag, so it has to be set before. What Update wrote to claro is unverified
    // until Final succeeds, and for that reason any failure answers the empty text and not a
    // partial one.
    if (!ctx.c || EVP_DecryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.c, nullptr, nullptr, u(clave), u(nonce)) != 1
        || EVP_DecryptUpdate(ctx.c, reinterpret_cast<unsigned char*>(claro.data()), &n, u(cifrado), int(cifrado.size()))
               != 1
        || EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_TAG, kEtiqueta, const_cast<char*>(etiqueta.constData())) != 1
        || EVP_DecryptFinal_ex(ctx.c, reinterpret_cast<unsigned char*>(claro.data()) + n, &fin) != 1)
        return QString();
    return QString::fromUtf8(claro.left(n + fin));
}

QString CifrarValoresSecretos(const QString& Lineas, const QStringList& Nombres)
{
    return CambiarValores(Lineas, Nombres, [](const QString& V) { return CifrarSecreto(V); });
}

QString DescifrarValoresSecretos(const QString& Lineas, const QStringList& Nombres)
{
    // A value that cannot be decrypted becomes empty by itself; the other lines are still
    // converted.
    return CambiarValores(Lineas, Nombres, [](const QString& V) { return DescifrarSecreto(V); });
}

QString EnmascararValoresSecretos(const QString& Lineas, const QStringList& Nombres)
{
    return CambiarValores(Lineas, Nombres, [](const QString& V) { return V.isEmpty() ? V : kSecretoEnmascarado; });
}
