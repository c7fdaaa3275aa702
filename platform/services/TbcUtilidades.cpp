// XML schema validation on libxml2 and the certificate expiry check.
#include "platform/services/TbcUtilidades.h"

#include "platform/services/ServiciosXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace fw::services {

TbcUtilidades::TbcUtilidades() : fAlmacen(TAlmacenCertificados()) { }

TbcUtilidades::TbcUtilidades(const TAlmacenCertificados& Almacen) : fAlmacen(Almacen) { }

QString TbcUtilidades::ValidarXMLConEsquema(const QString& ArchivoXML, const QString& ArchivoEsquema,
                                            const QString& CarpetaEsquemas)
{
    QString error;
    IniciarServiciosXml(error);
    QString esquema = ArchivoEsquema;
    if (QFileInfo(esquema).isRelative() && !CarpetaEsquemas.isEmpty())
        esquema = QDir(CarpetaEsquemas).filePath(esquema);
    if (!QFileInfo(esquema).isFile())
        return QStringLiteral("No existe el esquema ") + esquema;
    const QString carpeta = CarpetaEsquemas.isEmpty() ? QFileInfo(esquema).absolutePath() : CarpetaEsquemas;

    TCargadorLocalXml cargador(carpeta);
    TErroresXml errores;
    const QByteArray nombre = QFile::encodeName(esquema);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(nombre.constData());
    xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
    xmlSchemaFreeParserCtxt(pctx);
    if (!schema)
        return QStringLiteral("El esquema ") + esquema + QStringLiteral(" no es válido") + errores.Motivo();

    QString resultado;
    TDocumentoXml doc(LeerDocumentoXml(ArchivoXML));
    if (!doc) {
        resultado = QStringLiteral("No se ha podido leer el documento XML ") + ArchivoXML + errores.Motivo();
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
        const int r = vctx ? xmlSchemaValidateDoc(vctx, doc.get()) : -1;
        xmlSchemaFreeValidCtxt(vctx);
        if (r != 0)
            resultado = QStringLiteral("El documento no es válido según el esquema") + errores.Motivo();
    }
    xmlSchemaFree(schema);
    return resultado;
}

bool TbcUtilidades::EsCertificadoExpirado(const QString& Huella, QDateTime& FechaExpiracion)
{
    TCertificadoAlmacen certificado;
    QString error;
    if (!fAlmacen.Buscar(Huella, certificado, error)) {
        FechaExpiracion = QDateTime();
        return true;
    }
    FechaExpiracion = certificado.ValidoHasta;
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    return !certificado.ValidoHasta.isValid() || ahora > certificado.ValidoHasta
           || (certificado.ValidoDesde.isValid() && ahora < certificado.ValidoDesde);
}

} // namespace fw::services
