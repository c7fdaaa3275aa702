// The Facturae routine: the invoice read and checked, the document written,
// saved where the user chooses, checked against its schema when the
// program has it, and signed with the firm's certificate.
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "edi/facturae/DocumentoFacturae.h"
#include "edi/facturae/Facturae.h"
#include "edi/module/TMDOdetteExt.h"
#include "helpers/Mensajes.h"
#include "platform/services/TbcFirmas.h"
#include "platform/services/TbcUtilidades.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace TMDOdette {

namespace {

const QString kConsultaFactura = QStringLiteral(
    "SELECT F.NumeroFactura, F.Fecha, F.CIF, F.Nombre, F.Direccion, F.CodigoPostal, F.Poblacion, F.Provincia, "
    "F.Pais, F.CodigoMoneda, F.NumeroFacturaRectificada, F.TipoFacturaRectificativa, F.ClaveTipoFactura, "
    "F.DtoComercial, F.DtoEspecial, F.DtoPPago, F.ImportePortes, F.ImporteEmbalaje, F.Seguros, F.Fletes, "
    "F.RgoFinanciacion, F.ImporteDtoComercial, F.ImporteDtoEspecial, F.ImporteDtoPPago, F.ImporteRgoFinanciacion, "
    "F.ImporteBruto, F.BaseImponible1, F.BaseImponible2, F.BaseImponible3, F.PorcentajeIVA1, F.PorcentajeIVA2, "
    "F.PorcentajeIVA3, F.ImporteIVA1, F.ImporteIVA2, F.ImporteIVA3, F.PorcentajeRgo1, F.PorcentajeRgo2, "
    "F.PorcentajeRgo3, F.ImporteRgo1, F.ImporteRgo2, F.ImporteRgo3, F.TotalFactura, F.ImporteAnticipo, "
    "F.PorcentajeRetencionIRPF, F.ImporteRetencionIRPF, M.Abreviatura AS DescripcionMoneda, FP.SituacionEfectoPago, FP.CodigoPagoFacturae, "
    "FP.DomiciliacionFactura, CL.Codigo, CL.Nombre AS NombreCliente, CL.Direccion AS DireccionCliente, "
    "CL.CodigoPostal AS CPostalCliente, CL.Pais AS PaisCliente, CL.Poblacion AS PoblacionCliente, "
    "CL.Provincia AS ProvinciaCliente, CL.CIF AS CIFCliente, CL.Origen AS OrigenCliente, CL.Instrucciones, "
    "PA.CodigoPaisISO AS CodigoPaisISO FROM FACTURA F LEFT OUTER JOIN MONEDA M ON F.CodigoMoneda = M.Codigo "
    "LEFT OUTER JOIN FPAGO FP ON F.CodigoFPago = FP.Codigo LEFT OUTER JOIN CLIENTE CL ON F.CodigoCliente = CL.Codigo "
    "LEFT OUTER JOIN PAIS PA ON F.Pais = PA.Nombre WHERE F.NumeroFactura = ?");

const QString kConsultaLineasAlbaran = QStringLiteral(
    "SELECT L.NumeroAlbaran, L.CodigoArticulo, L.Linea, L.Version, L.Descripcion, L.DescripcionAmpliada, "
    "L.Cantidad, L.Precio, L.Importe, L.Dto1, L.Dto2, L.Dto3, L.NumeroRegistro, L.LineaRegistro, L.PorcentajeIVA, "
    "L.PorcentajeRgo, A.CodigoEAN, AL.Fecha, AL.CodigoMoneda, AL.SuPedido FROM LALBARAN L LEFT OUTER JOIN ARTICULO A "
    "ON L.CodigoArticulo = A.Codigo JOIN ALBARAN AL ON L.NumeroAlbaran = AL.NumeroAlbaran "
    "WHERE L.NumeroFactura = ? ORDER BY L.NumeroAlbaran, L.Linea");

// The lines of a works invoice, under the same names.
const QString kConsultaLineasObra = QStringLiteral(
    "SELECT L.NumeroFactura AS NumeroAlbaran, L.CodigoPartida AS CodigoArticulo, L.Linea, '' AS Version, "
    "L.Descripcion, L.DescripcionAmpliada, L.Cantidad, L.Precio, L.Importe, L.Dto1, 0 AS Dto2, 0 AS Dto3, "
    "L.CodigoObra AS NumeroRegistro, L.CodigoCapitulo AS LineaRegistro, L.PorcentajeIVA, L.PorcentajeRgo, "
    "A.CodigoEAN, AL.Fecha, AL.CodigoMoneda, '' AS SuPedido FROM LFACTROB L LEFT OUTER JOIN ARTICULO A "
    "ON L.CodigoPartida = A.Codigo JOIN FACTROB AL ON L.NumeroFactura = AL.NumeroFactura "
    "WHERE L.NumeroFactura = ? ORDER BY L.NumeroFactura, L.Linea");

// The bills: with the firm's bank account named on each ("I"), or with the
// account stored on the bill.
const QString kConsultaCobrosBanco = QStringLiteral(
    "SELECT C.NumeroOrden, C.Importe, C.FechaVencimiento, B.CodigoIBAN FROM COBRO C LEFT OUTER JOIN BANCO B "
    "ON C.CodigoBanco = B.Codigo WHERE C.NumeroEfecto = ? ORDER BY C.NumeroOrden");
const QString kConsultaCobros = QStringLiteral(
    "SELECT NumeroOrden, Importe, FechaVencimiento, CodigoIBAN FROM COBRO WHERE NumeroEfecto = ? ORDER BY NumeroOrden");

const QString kFiltroGuardar = QStringLiteral("Archivos XML (*.xml *.XML);;Todos los Archivos (*.*)");

QString EsquemaVersion(const QString& Version)
{
    QString v = Version;
    return QStringLiteral("Facturaev") + v.replace(u'.', u'_') + QStringLiteral(".xsd");
}

// The signature applies to Facturae invoices when the firm names no
// document kinds, or names this one.
bool FirmaAplicable(const QString& Modos)
{
    return Modos.isEmpty() || (u',' + Modos + u',').contains(QLatin1String(",Factura-E,"), Qt::CaseSensitive);
}

} // namespace

QString CarpetaEsquemasFacturae()
{
    const QString programa = ConfiguracionPrograma().DirectorioEjecutable();
    const QDir dir(programa.isEmpty() ? QCoreApplication::applicationDirPath() : programa);
    const QString junto = dir.filePath(QStringLiteral("XSD/facturae"));
    if (QFileInfo(junto).isDir())
        return junto;
    const QString arriba = dir.filePath(QStringLiteral("../XSD/facturae"));
    return QFileInfo(arriba).isDir() ? QDir::cleanPath(arriba) : junto;
}

QString GenerarFacturae(int NumeroFactura, const QString& OficinaContable, const QString& OrganoGestor,
                        const QString& UnidadTramitadora, const QString& OrganoProponente, bool Version32,
                        bool Version321, bool Version322)
{
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("GenerarFacturae"))) {
        QString r;
        TMDOdetteExt::GenerarFacturae(r);
        return r;
    }
    Facturae::TFacturaeEnCurso d;
    d.NumeroFactura = NumeroFactura;
    d.Version = Facturae::VersionFacturae(Version32, Version321);
    d.FechaRectificada = Version322;
    d.Centros = {OficinaContable.trimmed(), OrganoGestor.trimmed(), UnidadTramitadora.trimmed(),
                 OrganoProponente.trimmed()};
    if (!GrabacionEDI::LeerFilaEDI(kConsultaFactura, {NumeroFactura}, d.Factura))
        return QString();
    GrabacionEDI::LeerFilaEDI(QStringLiteral("SELECT CIF, RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, "
                                             "DirecCorreoElectronico, ModoAplicHuellaDigital FROM PARAGENE "
                                             "ORDER BY IdRegistro LIMIT 1"),
                              {}, d.Empresa);
    const TFilaEDI& f = d.Factura;

    // The checks, each one stopping with its warning.
    if (d.Empresa.Texto(QStringLiteral("CIF")).trimmed().isEmpty()) {
        MensajeAviso(QStringLiteral("Debe definir el CIF de su empresa en Parámetros Globales"));
        return QString();
    }
    if (f.Texto(QStringLiteral("CIF")).trimmed().isEmpty()) {
        MensajeAviso(QStringLiteral("El cliente no tiene el CIF definido"));
        return QString();
    }
    if (Facturae::MedioPagoFacturae(f.Texto(QStringLiteral("CodigoPagoFacturae")).trimmed()).isEmpty()) {
        MensajeAviso(QStringLiteral("El código de Forma de Pago de Factura-e no es un valor válido. Revisa la tabla "
                                    "de Formas de Pago."));
        return QString();
    }
    // A corrective invoice must say how it corrects, an invoice needs a
    // taxable base and lines: the schemas take no document without them.
    const QString tipoRectificativa = f.Texto(QStringLiteral("TipoFacturaRectificativa")).trimmed();
    if (!f.Texto(QStringLiteral("NumeroFacturaRectificada")).trimmed().isEmpty()
        && tipoRectificativa != QLatin1String("Sustitucion") && tipoRectificativa != QLatin1String("Diferencias")) {
        MensajeAviso(QStringLiteral("Debe indicar el tipo de factura rectificativa."));
        return QString();
    }
    if (f.Numero(QStringLiteral("BaseImponible1")) == 0 && f.Numero(QStringLiteral("BaseImponible2")) == 0
        && f.Numero(QStringLiteral("BaseImponible3")) == 0) {
        MensajeAviso(QStringLiteral("La factura no tiene bases imponibles."));
        return QString();
    }
    if (!GrabacionEDI::LeerFilasEDI(kConsultaLineasAlbaran, {NumeroFactura}, d.Lineas))
        return QString();
    if (d.Lineas.isEmpty() && !GrabacionEDI::LeerFilasEDI(kConsultaLineasObra, {NumeroFactura}, d.Lineas))
        return QString();
    if (d.Lineas.isEmpty()) {
        MensajeAviso(QStringLiteral("La factura no tiene líneas."));
        return QString();
    }
    const bool domiciliada = f.Texto(QStringLiteral("DomiciliacionFactura")).trimmed() == QLatin1String("I");
    if (!GrabacionEDI::LeerFilasEDI(domiciliada ? kConsultaCobrosBanco : kConsultaCobros, {NumeroFactura},
                                    d.Vencimientos))
        return QString();

    QString ampliadas = QStringLiteral("NO");
    MensajeConfirmacion(QStringLiteral("¿Desea incorporar las descripciones ampliadas?"), QStringLiteral("NO"),
                        ampliadas);
    d.DescripcionesAmpliadas = ampliadas == QLatin1String("SI");

    Facturae::TTextoFacturae texto;
    Facturae::EscribirCabeceraFacturae(texto, d);
    Facturae::EscribirCuerpoFacturae(texto, d);
    Facturae::EscribirCierreFacturae(texto);

    // Where to save it: cancelled, nothing is written, signed or told.
    QString archivo = QDir(ConfiguracionPrograma().DirectorioTemporal())
                          .filePath(QStringLiteral("FacE%1.xml").arg(NumeroFactura, 8, 10, QLatin1Char('0')));
    int filtro = 1;
    if (!PuertaPantallas().DialogoGuardarArchivo(nullptr, QString(), kFiltroGuardar, archivo, filtro))
        return QString();

    QSaveFile salida(archivo);
    const QByteArray bytes = texto.Bytes();
    const bool grabado = salida.open(QIODevice::WriteOnly) && salida.write(bytes) == bytes.size() && salida.commit();
    if (!grabado) {
        MensajeAviso(
            QStringLiteral("¡El directorio indicado no existe, o no tiene permisos para guardar en esta ubicación!"));
    } else {
        // The published schema, when the program has it, before the
        // signature.
        bool valido = true;
        const QString carpeta = CarpetaEsquemasFacturae();
        if (QFileInfo::exists(QDir(carpeta).filePath(EsquemaVersion(d.Version)))) {
            const QString motivo =
                fw::services::TbcUtilidades().ValidarXMLConEsquema(archivo, EsquemaVersion(d.Version), carpeta);
            if (!motivo.isEmpty()) {
                valido = false;
                MensajeAviso(QStringLiteral("Error: ") + motivo);
            }
        }
        const QString huella =
            ModuloDatos ? ModuloDatos->GetHuellaDigitalCertificadoFirmaElectronica().trimmed() : QString();
        if (valido) {
            if (!huella.isEmpty()
                && FirmaAplicable(d.Empresa.Texto(QStringLiteral("ModoAplicHuellaDigital")).trimmed())) {
                fw::services::TbcFacturaE firmador;
                QString motivo;
                if (!firmador.FirmarFacturaE(archivo, huella, motivo))
                    MensajeAviso(QStringLiteral("Error: ") + motivo);
            } else {
                MensajeAviso(QStringLiteral("¡Ud. está enviando un Factura-e sin firma!"));
            }
        }
    }
    MensajeAviso(QStringLiteral("¡Ud. está generando el formato Factura-e v") + d.Version + QStringLiteral(".!"));
    return archivo;
}

} // namespace TMDOdette
