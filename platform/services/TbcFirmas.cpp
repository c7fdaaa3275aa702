// The Facturae and TicketBAI signers over the shared XAdES-EPES signature.
#include "platform/services/TbcFirmas.h"

namespace fw::services {

namespace tbcFirmas {

// The name of the signed file: Marca before the ".xml" ending, or at the end
// of a name without it.
QString ConMarca(const QString& Archivo, const QString& Marca)
{
    // The match ignores case and the ending is copied from the name itself, so "F.XML" with
    // "_signed" gives "F_signed.XML". The 4 is the length of ".xml".
    if (Archivo.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return Archivo.left(Archivo.size() - 4) + Marca + Archivo.right(4);
    // A name without the ending gains one: "factura" gives "factura_signed.xml".
    return Archivo + Marca + QStringLiteral(".xml");
}

} // namespace tbcFirmas

TbcFacturaE::TbcFacturaE() : TbcFacturaE(TAlmacenCertificados()) { }

TbcFacturaE::TbcFacturaE(const TAlmacenCertificados& Almacen) : fAlmacen(Almacen)
{
    // These are only the starting values. FirmarFacturaE reads the public Politica at each call,
    // so a caller who puts another policy there must change Url and Hash together.
    Politica.Url = QStringLiteral(
        "http://www.facturae.es/politica_de_firma_formato_facturae/politica_de_firma_formato_facturae_v3_1.pdf");
    Politica.Hash = QStringLiteral("Ohixl6upD6av8N7pEvDABhEL6hM=");
    Politica.Descripcion = QStringLiteral("Política de Firma FacturaE v3.1");
}

QString TbcFacturaE::ArchivoFirmado(const QString& Archivo)
{
    return tbcFirmas::ConMarca(Archivo, QStringLiteral("_signed"));
}

bool TbcFacturaE::FirmarFacturaE(const QString& Archivo, const QString& Huella, QString& msgError)
{
    TCertificadoAlmacen certificado;
    // The certificate is settled before the signing step, so a failure here returns before any
    // signed file is attempted.
    if (!CertificadoParaFirmar(fAlmacen, Huella, certificado, msgError))
        return false;
    if (!FirmarXAdESEPES(Archivo, ArchivoFirmado(Archivo), certificado, Politica, msgError))
        return false;
    // Text left in msgError by an earlier call must not outlive a success.
    msgError.clear();
    return true;
}

TbcTicketBAI::TbcTicketBAI() : TbcTicketBAI(TAlmacenCertificados()) { }

TbcTicketBAI::TbcTicketBAI(const TAlmacenCertificados& Almacen) : fAlmacen(Almacen) { }

QString TbcTicketBAI::ArchivoFirmado(const QString& Archivo)
{
    // The capital S differs from the Facturae mark, which matters where file names are
    // case-sensitive. Take the name from this function instead of building it again.
    return tbcFirmas::ConMarca(Archivo, QStringLiteral("_Signed"));
}

bool TbcTicketBAI::Firmar(const QString& Archivo, const QString& Huella, const QString& UbicacionAlmacen,
                          const QString& PoliticaUrl, const QString& PoliticaHash, QString& msgError)
{
    Q_UNUSED(UbicacionAlmacen);
    TCertificadoAlmacen certificado;
    if (!CertificadoParaFirmar(fAlmacen, Huella, certificado, msgError))
        return false;
    // The policy lasts for this call only and comes wholly from the arguments; Descripcion keeps
    // its default.
    TPoliticaFirma politica;
    politica.Url = PoliticaUrl;
    politica.Hash = PoliticaHash;
    if (!FirmarXAdESEPES(Archivo, ArchivoFirmado(Archivo), certificado, politica, msgError))
        return false;
    msgError.clear();
    return true;
}

// Looks the certificate up first for its dates and then puts it through the same check that Firmar
// makes, so a true result uses the same rule as signing.
bool TbcTicketBAI::EsCertificadoTBAIValido(const QString& Huella, QDateTime& Expiracion, QString& msgError)
{
    TCertificadoAlmacen certificado;
    if (!fAlmacen.Buscar(Huella, certificado, msgError)) {
        Expiracion = QDateTime();
        return false;
    }
    // Set before the second check, so a certificate that is found but refused still reports its
    // end date.
    Expiracion = certificado.ValidoHasta;
    if (!CertificadoParaFirmar(fAlmacen, Huella, certificado, msgError))
        return false;
    msgError.clear();
    return true;
}

} // namespace fw::services
