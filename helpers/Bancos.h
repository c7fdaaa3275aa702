#pragma once
// Control digits of bank accounts: the Spanish account code (CCC, twenty
// digits: entity, office, two control digits, account number) and the
// international IBAN (ISO 13616, checked by ISO 7064 MOD 97-10).
//
// The MOD 97-10 check works on a number of up to 70 digits; it is reduced
// chunk by chunk (the running remainder in front of the next digits), so
// no big-number arithmetic is needed.

#include <QString>

// True when both control digits of the code are right; true for the empty
// text. A character that is not a digit, or a position beyond the end of
// the text, counts as 0.
bool CuentaBancariaValida(const QString& CCC);
// The two control digits of a code (positions 9 and 10 are not read).
void DigitosControlCCC(const QString& CCC, QString& Resultado);

// The remainder modulo 97 of a text of decimal digits of any length; -1
// when a character is not a digit or the text is empty.
int Modulo97(const QString& Digitos);
// The IBAN without blanks and in capitals, as it is stored.
void IBANNormalizado(const QString& IBAN, QString& Resultado);
// True when the IBAN (blanks allowed, any case) has the shape of one
// (country letters, two check digits, 11 to 30 letters and digits; 24
// characters for Spain) and its remainder modulo 97 is 1. A Spanish IBAN
// must also carry a valid CCC.
bool IBANValido(const QString& IBAN);
// The check digits of an IBAN for a country and a national account
// ("ES", "21000418450200051332" gives "91"); empty when either is not of
// the right characters.
void DigitosControlIBAN(const QString& Pais, const QString& CuentaNacional, QString& Resultado);
// The whole IBAN (country, check digits, account), without blanks; empty
// when the digits cannot be computed.
void CalcularIBAN(const QString& Pais, const QString& CuentaNacional, QString& Resultado);
// The IBAN in groups of four characters separated by a blank, as printed.
void FormatearIBAN(const QString& IBAN, QString& Resultado);
