#pragma once
// Tax identifiers and bank identifiers: the light checks of tax numbers and
// identity documents, the EU VAT number's length and characters by country,
// ISO 7064 MOD 97-10 check digits, the IBAN of a Spanish account, the SEPA
// creditor identifier and the BIC of a Spanish bank from CodigosBIC.TXT.
// None touches the database; the central data module forwards its
// published routines here.
#include <QString>

class TIdentificadoresFiscales {
public:
    // Not empty and without "-"; nothing else is checked.
    static bool EsCIFCorrecto(const QString& CIF);
    // The text without "." and " ".
    static QString NormalizarDNI(const QString& DNI);
    // A letter, seven digits and a letter; eight digits and a letter; or a
    // letter and eight digits (any case, nothing trimmed, letter unchecked).
    static bool EsDocumentoNacionalValido(const QString& Id);
    // The check letter of an identity number.
    static QString CalcularLetraNIF(int NumeroDNI);
    // The length and characters of an EU VAT number by its country prefix,
    // after trimming, upper case and removing " ", "-" and ".".
    static bool ValidaNIFComunitarioPorLongitud(const QString& AVat);
    // ISO 7064 MOD 97-10 check digits of Dato + Pais (letters A = 10 …
    // Z = 35); always two digits.
    static QString DigitosControlSEPA(const QString& Dato, const QString& Pais);
    // Pais, its check digits and the CCC; empty unless the CCC is twenty
    // digits.
    static QString CalculaIBAN(const QString& CCC, const QString& Pais);
    static QString CalculaIdentificadorAcreedorSEPA(const QString& PaisISO, const QString& Sufijo, const QString& CIF);
    // The IBAN of the Spanish account, and "|" and the bank's BIC when
    // CodigosBIC.TXT (in the executable's folder) has the bank. A file that
    // cannot be read is warned of: "¡No se puede abrir el fichero de Códigos
    // BIC!".
    static QString GetInternationalBankId(const QString& CodigoEntidad, const QString& CodigoSucursal,
                                          const QString& DigitosControl, const QString& NumeroCuenta);
};
