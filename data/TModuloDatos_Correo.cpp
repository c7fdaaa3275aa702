// The mail and certificate services under the central data module's names;
// the work is TServiciosCorreo's (ServiciosCorreo.h).
#include "data/ServiciosCorreo.h"
#include "data/TModuloDatos.h"

// Each method from here down hands its arguments on unchanged and returns the service's own
// answer, so a change of behaviour belongs in TServiciosCorreo and a change of signature must be
// made in both classes.
QString TModuloDatos::GetCfgCorreoElectronico(const QString& CodUsuario, const QString& Opciones)
{
    return TServiciosCorreo::GetCfgCorreoElectronico(CodUsuario, Opciones);
}
QString TModuloDatos::GetAsuntoEMailEnvioDocs(const QString& Variables)
{
    return TServiciosCorreo::GetAsuntoEMailEnvioDocs(Variables);
}
QString TModuloDatos::GetTextoEMailEnvioDocs(const QString& Variables)
{
    return TServiciosCorreo::GetTextoEMailEnvioDocs(Variables);
}
QString TModuloDatos::GetFirmaAsuntoEMailPorDefecto()
{
    return TServiciosCorreo::GetFirmaAsuntoEMailPorDefecto();
}
QString TModuloDatos::GetFirmaTextoEMailPorDefecto()
{
    return TServiciosCorreo::GetFirmaTextoEMailPorDefecto();
}
QString TModuloDatos::GetTipoUbicacionCertificadoFirmaElectronica()
{
    return TServiciosCorreo::GetTipoUbicacionCertificadoFirmaElectronica();
}
QString TModuloDatos::GetHuellaDigitalCertificadoFirmaElectronica()
{
    return TServiciosCorreo::GetHuellaDigitalCertificadoFirmaElectronica();
}
QString TModuloDatos::GetHuellaDigitalCertificadoOrganismoTributario()
{
    return TServiciosCorreo::GetHuellaDigitalCertificadoOrganismoTributario();
}
QString TModuloDatos::GetHuellaDigitalCertificadoTransporte()
{
    return TServiciosCorreo::GetHuellaDigitalCertificadoTransporte();
}
// The index refers to ACertificateList as the caller passed it, since the list is neither copied
// nor reordered on the way.
int TModuloDatos::GetIndiceCertificadoDigital(const QStringList& ACertificateList, const QString& HuellaDigital)
{
    return TServiciosCorreo::GetIndiceCertificadoDigital(ACertificateList, HuellaDigital);
}
// Huella and msgError go through by reference: what the service writes in them is what the caller
// reads, and nothing is reset here beforehand.
bool TModuloDatos::ImportarCertificadoDigital(const QString& Archivo, const QString& Clave, QString& Huella,
                                              QString& msgError)
{
    return TServiciosCorreo::ImportarCertificadoDigital(Archivo, Clave, Huella, msgError);
}
QString TModuloDatos::GetCodigoPaisISO(const QString& Codigo)
{
    return TServiciosCorreo::GetCodigoPaisISO(Codigo);
}
// Nothing comes back from this call or from AbrirPaginaWeb, so the caller cannot tell from a
// return value whether anything was opened.
void TModuloDatos::AbrirCorreoElectronico(const QString& Direccion)
{
    TServiciosCorreo::AbrirCorreoElectronico(Direccion);
}
void TModuloDatos::AbrirPaginaWeb(const QString& Direccion)
{
    TServiciosCorreo::AbrirPaginaWeb(Direccion);
}
