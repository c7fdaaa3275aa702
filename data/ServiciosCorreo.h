#pragma once
// The central data module's services around outgoing mail and digital
// certificates: the user's SMTP configuration (or the company's), the
// subject and body of a mailed document, the certificates' thumbprints and
// their place in a list, a country's ISO code, and opening the mail client
// or a web page. TModuloDatos offers them under its own names
// (TModuloDatos_Correo.cpp).
#include <QString>
#include <QStringList>

class TServiciosCorreo {
public:
    // The keys of a configuration set, in the order the text lists them.
    static QStringList ClavesCfgCorreo(bool Masivo);
    // The configuration of the user: the bulk set when Opciones holds
    // "Masivo" (exact case), else the normal one. All keys from the user's
    // settings when any of them has a value there, else all from
    // PARAGENE.CfgCorreoElectronico: never a mix. Key=Value lines joined by
    // CR LF, the bulk keys with their "(Masivo)". Passwords stay as stored
    // (encrypted): only the SMTP channel opens them.
    static QString GetCfgCorreoElectronico(const QString& CodUsuario, const QString& Opciones);
    // "(" + the active company's name + ")".
    static QString GetFirmaAsuntoEMailPorDefecto();
    // "Nuestra/Nuestro $TipoDocumento$ N.$NumeroDocumento$ de Fecha
    // $FechaDocumento$ (Company)" with the variables (Name=Value lines) put
    // in, exact case.
    static QString GetAsuntoEMailEnvioDocs(const QString& Variables);
    // The company's signature: legal name, address, telephone and fax.
    static QString GetFirmaTextoEMailPorDefecto();
    // PARAGENE.TextoEMailEnvioDocs (or the standard text) with the
    // variables, the signature in "$FirmaEmpresa$", and the signature
    // verification placeholder taken out.
    static QString GetTextoEMailEnvioDocs(const QString& Variables);

    // The certificate settings: the key of the user's INI section
    // "Configuración <logon name>", else the general parameter.
    static QString GetTipoUbicacionCertificadoFirmaElectronica();
    // "Demo" when ModoDemo (section "Configuración") holds "TicketBAIDemo".
    static QString GetHuellaDigitalCertificadoFirmaElectronica();
    static QString GetHuellaDigitalCertificadoOrganismoTributario();
    static QString GetHuellaDigitalCertificadoTransporte();
    // The index (from 0) in ACertificateList (the serial numbers of the
    // certificates a client offers, hexadecimal, separators allowed) of the
    // certificate of the user's store with that thumbprint: its serial in
    // the order the certificate holds it, then in the reverse byte order.
    // -1 when the certificate is not in the store or not in the list.
    // Throws std::runtime_error "Error al obtener el certificado digital. "
    // + the reason when the store cannot be read. Carpeta: the store's
    // folder (empty: the user's own).
    static int GetIndiceCertificadoDigital(const QStringList& ACertificateList, const QString& HuellaDigital,
                                           const QString& Carpeta = QString());
    // Takes a certificate with its private key from a PKCS#12 file into the
    // user's store (Carpeta: another store), where GetIndiceCertificadoDigital
    // and the signatures find it by Huella, its thumbprint. Clave is the
    // file's password as kept (encrypted by the secret service or not); it is
    // never part of msgError. False with "Error al obtener el certificado
    // digital. " + the reason (a wrong password among them) in msgError.
    static bool ImportarCertificadoDigital(const QString& Archivo, const QString& Clave, QString& Huella,
                                           QString& msgError, const QString& Carpeta = QString());
    // PAIS.CodigoPaisISO of the country, or the code itself.
    static QString GetCodigoPaisISO(const QString& Codigo);
    // "mailto:" + Direccion with the desktop's program.
    static void AbrirCorreoElectronico(const QString& Direccion);
    // A web address (http, https) or a mailto: link with the desktop's
    // program; anything else (files, programs, scripts) is not opened.
    static void AbrirPaginaWeb(const QString& Direccion);

    // Values of Variables replacing "$Name$" in Texto, line by line, exact case.
    static QString SustituirVariables(const QString& Texto, const QString& Variables);
};

// While one lives, the four certificate settings above
// (GetTipoUbicacionCertificadoFirmaElectronica and the three thumbprints)
// are read once each and kept: for a run that asks them for every document
// it makes and writes none of them (the user's INI section, "ModoDemo",
// the general parameters). Scopes nest: an inner one uses the outer one's
// memory. Kept per thread.
class TMemoriaAjustesCertificado {
public:
    TMemoriaAjustesCertificado();
    ~TMemoriaAjustesCertificado();
    TMemoriaAjustesCertificado(const TMemoriaAjustesCertificado&) = delete;
    TMemoriaAjustesCertificado& operator=(const TMemoriaAjustesCertificado&) = delete;

private:
    bool propia = false;
};
