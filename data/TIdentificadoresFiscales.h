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
    // The decimal digits of the text followed by their check letter; empty
    // when it holds no digit. The letter is CalcularLetraNIF's, of the
    // digits' value (taken modulo 23 digit by digit, so any length serves).
    static QString CalcularNIF(const QString& NIF);
    // Nine characters: eight digits and their check letter, in either case.
    static bool EsDNIValido(const QString& DNI);
    // A number part (the text but its last character) of more than six
    // digits followed by its check letter in upper case, exactly as
    // CalcularNIF gives it.
    static bool EsNIFValido(const QString& NIF);
    // A company's CIF or a foreigner's NIE: an entity letter, seven digits
    // and the control character of that letter's kind (a letter, a digit,
    // or for X, Y, Z the personal check letter of 0, 1, 2 and the digits);
    // characters after the ninth do not count.
    static bool EsCIFValido(const QString& CIF);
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
