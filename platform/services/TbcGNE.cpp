// XSLT on libxslt, UUID and MD5 on Qt.
#include "platform/services/TbcGNE.h"

#include "platform/services/ServiciosXml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace fw::services {

// Reads the stylesheet, then the source, runs the transformation in memory and opens Destino only
// once the whole result exists. A failure in an earlier step therefore leaves an existing Destino
// as it was.
bool TbcGNE::TransformarDocumentoAUbl(const QString& Origen, const QString& Destino, const QString& ArchivoXSLT,
                                      QString& msgError)
{
    IniciarServiciosXml(msgError);
    msgError.clear();
    // Both objects are declared before the first read and live until the return, so they span the
    // parsing of the stylesheet and the source as well as the run.
    TCargadorLocalXml cargador(QFileInfo(ArchivoXSLT).absolutePath());
    TErroresXml errores;
    TDocumentoXml hojaDoc(LeerDocumentoXml(ArchivoXSLT));
    if (!hojaDoc) {
        msgError = QStringLiteral("No se ha podido leer la hoja de estilo ") + ArchivoXSLT + errores.Motivo();
        return false;
    }
    // On failure libxslt leaves the document with its caller, and hojaDoc still frees it. That is
    // why ownership is given up only after this check.
    xsltStylesheetPtr hoja = xsltParseStylesheetDoc(hojaDoc.get());
    if (!hoja) {
        msgError =
            QStringLiteral("La hoja de estilo ") + ArchivoXSLT + QStringLiteral(" no es válida") + errores.Motivo();
        return false;
    }
    // The stylesheet owns its document from here on.
    hojaDoc.release();
    TDocumentoXml doc(LeerDocumentoXml(Origen));
    bool ok = false;
    if (!doc) {
        msgError = QStringLiteral("No se ha podido leer el documento ") + Origen + errores.Motivo();
    } else {
        // Reading local files is not among the refusals, so a stylesheet can still load a local
        // document during the run. These settings belong to ctxt and do not govern the stylesheet
        // parsing above.
        xsltSecurityPrefsPtr seguridad = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(seguridad, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(seguridad, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(seguridad, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(seguridad, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        // Messages already collected while reading must not fail the run: with 2 before it, 2
        // afterwards pass and 3 fail.
        const qsizetype erroresPrevios = errores.Errores.size();
        xsltTransformContextPtr ctxt = xsltNewTransformContext(hoja, doc.get());
        xsltSetCtxtSecurityPrefs(seguridad, ctxt);
        // The context is made by hand so that it can carry the security settings and be asked for
        // its final state, which has to be read before it is freed.
        TDocumentoXml resultado(xsltApplyStylesheetUser(hoja, doc.get(), nullptr, nullptr, nullptr, ctxt));
        // A step refused by the security settings is reported, not raised:
        // any error reported during the run fails it.
        const bool fallida = ctxt->state != XSLT_STATE_OK || errores.Errores.size() > erroresPrevios;
        xsltFreeTransformContext(ctxt);
        xsltFreeSecurityPrefs(seguridad);
        xmlChar* texto = nullptr;
        int largo = 0;
        // The result is turned into text only when the run succeeded. The stylesheet is passed
        // again because its output settings decide the encoding and form of the text.
        if (!resultado || fallida || xsltSaveResultToString(&texto, &largo, resultado.get(), hoja) < 0) {
            msgError = QStringLiteral("No se ha podido transformar el documento ") + Origen + errores.Motivo();
        } else {
            const QByteArray bytes(reinterpret_cast<const char*>(texto), largo);
            QSaveFile salida(Destino);
            // QSaveFile replaces Destino only at commit, so a short write or a full disk keeps the
            // previous file.
            ok = salida.open(QIODevice::WriteOnly) && salida.write(bytes) == bytes.size() && salida.commit();
            if (!ok)
                msgError = QStringLiteral("No se ha podido grabar el archivo ") + Destino + QStringLiteral(": ")
                           + salida.errorString();
        }
        xmlFree(texto);
    }
    // Every path after the stylesheet was parsed comes through here, and this also frees the
    // stylesheet's document.
    xsltFreeStylesheet(hoja);
    return ok;
}

QString TbcGNE::GetUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString TbcGNE::GetMD5(const QString& Archivo)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash md5(QCryptographicHash::Md5);
    // The file is read through the device and not loaded whole. An empty file still gives 32
    // digits, so an empty answer means only a failure.
    if (!md5.addData(&f))
        return QString();
    return QString::fromLatin1(md5.result().toHex());
}

} // namespace fw::services
