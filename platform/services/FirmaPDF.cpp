// PDF signatures on libqpdf (the signature field and its placeholders) and
// OpenSSL CMS (the signature over the byte ranges).
#include "platform/services/FirmaPDF.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace fw::services {

namespace {

// Room for the signature: certificate chain and signature, hex-encoded.
constexpr int kBytesFirma = 8192;
// Stands in for each offset until the real ones are known. Its ten digits reserve the width,
// because the numbers are later written over it without moving a byte.
const QByteArray kMarcaRango = "9999999999";

// Adds the oldest queued OpenSSL error to the text, if there is one, and empties the queue so that
// a later failure does not report it again.
QString ErrorOpenSsl(const QString& Texto)
{
    char buffer[256] = {0};
    const unsigned long e = ERR_get_error();
    if (e)
        ERR_error_string_n(e, buffer, sizeof buffer);
    ERR_clear_error();
    return Texto + (e ? QStringLiteral(": ") + QString::fromLatin1(buffer) : QString());
}

// Fixed notation, since PDF numbers admit no exponent: 12.5 becomes 12.500.
QString NumeroPdf(double Valor)
{
    return QString::number(Valor, 'f', 3);
}

// Deleters that let unique_ptr free the OpenSSL objects on each way out.
struct TLiberarBio {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct TLiberarCms {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};

} // namespace

// Works in three stages. libqpdf writes the document to memory with a signature field whose ranges
// and contents are placeholders; the real ranges are then put in place and the bytes around the
// contents are signed; last, the signature fills the reserved zeros and the file is saved. The
// ranges must be final before signing, because they are part of the signed bytes, and nothing
// after that may change the length or any byte outside the contents.
bool FirmarArchivoPDF(const QString& Origen, const QString& Destino, const QByteArray& PemClaveYCertificado,
                      const QRectF& Posicion, QString& msgError)
{
    // The signer first: nothing is written without one.
    std::unique_ptr<BIO, TLiberarBio> pem(BIO_new_mem_buf(PemClaveYCertificado.constData(),
                                                          int(PemClaveYCertificado.size())));
    EVP_PKEY* clave = PEM_read_bio_PrivateKey(pem.get(), nullptr, nullptr, nullptr);
    // Back to the start, so the key and the certificate may come in either order: reading the key
    // skips other PEM blocks on its way.
    BIO_reset(pem.get());
    X509* certificado = PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr);
    // Both are raw pointers, so each return up to the signing has to call this first. Freeing a
    // null one does nothing.
    auto liberar = [&] {
        EVP_PKEY_free(clave);
        X509_free(certificado);
    };
    if (!clave || !certificado) {
        liberar();
        msgError = ErrorOpenSsl(QStringLiteral("El certificado no tiene clave privada o no se puede leer"));
        return false;
    }
    QByteArray pdf;
    try {
        QPDF q;
        q.processFile(QFile::encodeName(Origen).constData());
        std::vector<QPDFPageObjectHelper> paginas = QPDFPageDocumentHelper(q).getAllPages();
        // Thrown so that it shares the cleanup and message of libqpdf's own errors in the catch
        // below.
        if (paginas.empty())
            throw std::runtime_error("el documento no tiene páginas");
        QPDFObjectHandle pagina = paginas.front().getObjectHandle();
        const QString ahora = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
        // The single %1 value fills all three range places, and %2 is the reserved contents, two
        // hex digits for each byte of kBytesFirma.
        QPDFObjectHandle firma = q.makeIndirectObject(QPDFObjectHandle::parse(
            QStringLiteral("<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached"
                           " /ByteRange [ 0 %1 %1 %1 ] /Contents <%2> /M (D:%3Z) >>")
                .arg(QString::fromLatin1(kMarcaRango), QString(kBytesFirma * 2, u'0'), ahora)
                .toStdString()));
        // Posicion is used as page coordinates just as given: x 50, y 60, width 200 and height 80
        // give [ 50.000 60.000 250.000 140.000 ].
        const double x = Posicion.x(), y = Posicion.y();
        QPDFObjectHandle campo = q.makeIndirectObject(QPDFObjectHandle::parse(
            QStringLiteral("<< /Type /Annot /Subtype /Widget /FT /Sig /T (Firma%1) /F 132 /Rect [ %2 %3 %4 %5 ] >>")
                .arg(ahora, NumeroPdf(x), NumeroPdf(y), NumeroPdf(x + Posicion.width()),
                     NumeroPdf(y + Posicion.height()))
                .toStdString()));
        // The field points to the signature and to its page. Both are indirect objects, so
        // references are stored and not copies.
        campo.replaceKey("/V", firma);
        campo.replaceKey("/P", pagina);
        // Existing annotations are kept; an array is created only where there is none.
        if (!pagina.getKey("/Annots").isArray())
            pagina.replaceKey("/Annots", QPDFObjectHandle::newArray());
        pagina.getKey("/Annots").appendItem(campo);
        QPDFObjectHandle raiz = q.getRoot();
        // The field must also be listed in the document's form, which is where VerificarFirmasPDF
        // looks for it.
        if (!raiz.getKey("/AcroForm").isDictionary())
            raiz.replaceKey("/AcroForm", q.makeIndirectObject(QPDFObjectHandle::newDictionary()));
        QPDFObjectHandle formulario = raiz.getKey("/AcroForm");
        if (!formulario.getKey("/Fields").isArray())
            formulario.replaceKey("/Fields", QPDFObjectHandle::newArray());
        formulario.getKey("/Fields").appendItem(campo);
        formulario.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
        QPDFWriter w(q);
        w.setOutputMemory();
        // The signature dictionary must stand as it is in the file.
        w.setObjectStreamMode(qpdf_o_disable);
        w.write();
        // getBuffer hands over ownership of the memory, which is copied into pdf before it is
        // freed.
        std::unique_ptr<Buffer> b(w.getBuffer());
        pdf = QByteArray(reinterpret_cast<const char*>(b->getBuffer()), qsizetype(b->getSize()));
    } catch (const std::exception& e) {
        liberar();
        msgError = QStringLiteral("No se puede preparar el archivo PDF: ") + QString::fromUtf8(e.what());
        return false;
    }
    // The placeholders as written: the contents and the ranges around it.
    const QByteArray ceros = '<' + QByteArray(kBytesFirma * 2, '0') + '>';
    // Offsets can only be found now, in the bytes as libqpdf laid them out.
    const qsizetype inicio = pdf.indexOf(ceros);
    // Searched backwards from the contents, to reach the range of this signature and not one
    // elsewhere in the document.
    const qsizetype rango = pdf.lastIndexOf("/ByteRange", inicio);
    const qsizetype abre = rango < 0 ? -1 : pdf.indexOf('[', rango);
    const qsizetype cierra = abre < 0 ? -1 : pdf.indexOf(']', abre);
    if (inicio < 0 || abre < 0 || cierra < 0 || cierra > inicio) {
        liberar();
        msgError = QStringLiteral("No se encuentra el lugar de la firma en el archivo PDF.");
        return false;
    }
    // The brackets < and > belong to the gap, so the ranges stop before the first and resume after
    // the second.
    const qsizetype fin = inicio + ceros.size();
    // With the contents at 1000 the gap takes 16386 bytes, so in a file of 20000 this gives "[ 0
    // 1000 17386 2614". The closing bracket is left out because the one in the file stays.
    QByteArray rangos = QStringLiteral("[ 0 %1 %2 %3").arg(inicio).arg(fin).arg(pdf.size() - fin).toLatin1();
    const qsizetype largo = cierra - abre;
    if (rangos.size() > largo) {
        liberar();
        msgError = QStringLiteral("No se puede escribir el rango de la firma.");
        return false;
    }
    // Padded with blanks to the old width. A different length would shift the contents and make
    // the offsets just computed wrong.
    rangos = rangos.leftJustified(largo, ' ');
    pdf.replace(abre, largo, rangos);
    // Exactly the bytes that the ranges describe, joined without the gap.
    const QByteArray cubierto = pdf.left(inicio) + pdf.mid(fin);
    std::unique_ptr<BIO, TLiberarBio> datos(BIO_new_mem_buf(cubierto.constData(), int(cubierto.size())));
    // Detached, since the signed bytes are in the PDF itself. CMS_BINARY keeps OpenSSL from
    // converting line ends, which would sign something other than the file.
    std::unique_ptr<CMS_ContentInfo, TLiberarCms> cms(
        CMS_sign(certificado, clave, nullptr, datos.get(), CMS_DETACHED | CMS_BINARY));
    // The CMS structure holds its own references, so both can go whether or not signing succeeded.
    // No return below may call this again.
    liberar();
    if (!cms) {
        msgError = ErrorOpenSsl(QStringLiteral("No se puede firmar"));
        return false;
    }
    std::unique_ptr<BIO, TLiberarBio> salida(BIO_new(BIO_s_mem()));
    if (i2d_CMS_bio(salida.get(), cms.get()) != 1) {
        msgError = ErrorOpenSsl(QStringLiteral("No se puede codificar la firma"));
        return false;
    }
    char* bytes = nullptr;
    const long n = BIO_get_mem_data(salida.get(), &bytes);
    const QByteArray hex = QByteArray(bytes, n).toHex();
    // A longer signature would overwrite the bytes behind the gap; the limit is 16384 digits, 8192
    // bytes of DER.
    if (hex.size() > kBytesFirma * 2) {
        msgError = QStringLiteral("La firma no cabe en el espacio reservado.");
        return false;
    }
    // Starts after the "<". Zeros left over behind the signature stay as padding.
    pdf.replace(inicio + 1, hex.size(), hex);
    // QSaveFile writes to a temporary file and replaces Destino only on commit, so a failed save
    // leaves an existing file as it was.
    QSaveFile archivo(Destino);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(pdf) != pdf.size() || !archivo.commit()) {
        msgError = QStringLiteral("No se ha podido grabar el archivo ") + Destino + QStringLiteral(": ")
                   + archivo.errorString();
        return false;
    }
    msgError.clear();
    return true;
}

// Goes through the form's top-level fields, rebuilds the signed bytes of each signature from its
// ranges and has OpenSSL compare them with the CMS in its contents. The first signature that fails
// ends the check with false. Datos may then already describe earlier ones, so it counts only when
// the answer is true.
bool VerificarFirmasPDF(const QString& Archivo, QString& Datos, QString& msgError)
{
    Datos.clear();
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        msgError = QStringLiteral("No se puede leer el archivo ") + Archivo;
        return false;
    }
    const QByteArray pdf = f.readAll();
    int firmas = 0;
    try {
        QPDF q;
        // libqpdf reads from this memory without copying it, so pdf has to outlive q. The same
        // bytes serve for the ranges below.
        q.processMemoryFile(Archivo.toStdString().c_str(), pdf.constData(), size_t(pdf.size()));
        QPDFObjectHandle formulario = q.getRoot().getKey("/AcroForm");
        // Without a form the empty handle is not an array, and the document is answered as
        // unsigned.
        QPDFObjectHandle campos = formulario.isDictionary() ? formulario.getKey("/Fields") : QPDFObjectHandle();
        if (!campos.isArray()) {
            msgError = QStringLiteral("El documento no está firmado.");
            return false;
        }
        for (int i = 0; i < campos.getArrayNItems(); ++i) {
            QPDFObjectHandle campo = campos.getArrayItem(i);
            QPDFObjectHandle v = campo.getKey("/V");
            // Passes over other kinds of field, and signature fields nobody has signed yet, which
            // have no value.
            if (!campo.getKey("/FT").isNameAndEquals("/Sig") || !v.isDictionary())
                continue;
            ++firmas;
            QPDFObjectHandle rango = v.getKey("/ByteRange");
            QPDFObjectHandle contenido = v.getKey("/Contents");
            if (!rango.isArray() || rango.getArrayNItems() != 4 || !contenido.isString()) {
                msgError = QStringLiteral("Firma sin rango o sin contenido.");
                return false;
            }
            QByteArray cubierto;
            // The four numbers are two pairs of offset and length: [ 0 1000 17386 2614 ] takes
            // bytes 0 to 999 and 17386 to 19999.
            for (int k = 0; k < 4; k += 2) {
                const long long a = rango.getArrayItem(k).getIntValue();
                const long long l = rango.getArrayItem(k + 1).getIntValue();
                if (a < 0 || l < 0 || a + l > pdf.size()) {
                    msgError = QStringLiteral("El rango de la firma no corresponde al archivo.");
                    return false;
                }
                cubierto += pdf.mid(a, l);
            }
            // The whole file but the signature: a range that leaves bytes
            // out would let them change unnoticed.
            if (rango.getArrayItem(0).getIntValue() != 0
                || rango.getArrayItem(2).getIntValue() + rango.getArrayItem(3).getIntValue() != pdf.size()) {
                msgError = QStringLiteral("La firma no cubre todo el documento.");
                return false;
            }
            const std::string der = contenido.getStringValue();
            std::unique_ptr<BIO, TLiberarBio> bioFirma(BIO_new_mem_buf(der.data(), int(der.size())));
            // Reads one DER structure and stops at its end, so the zeros that pad the contents do
            // no harm.
            std::unique_ptr<CMS_ContentInfo, TLiberarCms> cms(d2i_CMS_bio(bioFirma.get(), nullptr));
            std::unique_ptr<BIO, TLiberarBio> datos(BIO_new_mem_buf(cubierto.constData(), int(cubierto.size())));
            if (!cms
                || CMS_verify(cms.get(), nullptr, nullptr, datos.get(), nullptr,
                              CMS_DETACHED | CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY)
                       != 1) {
                msgError = ErrorOpenSsl(QStringLiteral("La firma no es válida"));
                return false;
            }
            // The signers are known only after a successful CMS_verify. The list is the caller's
            // to free but its certificates are not, hence sk_X509_free, which releases the list
            // alone.
            STACK_OF(X509)* firmantes = CMS_get0_signers(cms.get());
            QString sujeto;
            if (firmantes && sk_X509_num(firmantes) > 0) {
                char texto[512] = {0};
                // A subject too long for the buffer is cut to fit.
                X509_NAME_oneline(X509_get_subject_name(sk_X509_value(firmantes, 0)), texto, sizeof texto);
                sujeto = QString::fromUtf8(texto);
            }
            sk_X509_free(firmantes);
            // Two lines for each signature, in field order. The date is the text of /M as it
            // stands, empty when that is not a string.
            Datos += QStringLiteral("Firmante=") + sujeto + QStringLiteral("\r\nFecha=")
                     + QString::fromStdString(v.getKey("/M").isString() ? v.getKey("/M").getUTF8Value() : std::string())
                     + QStringLiteral("\r\n");
        }
    } catch (const std::exception& e) {
        msgError = QStringLiteral("No se puede leer el archivo PDF: ") + QString::fromUtf8(e.what());
        return false;
    }
    // There are form fields, but none of them holds a signature.
    if (firmas == 0) {
        msgError = QStringLiteral("El documento no está firmado.");
        return false;
    }
    msgError.clear();
    return true;
}

} // namespace fw::services
