/*
 * Checks and computes the control digits of Spanish account codes and IBANs, and cleans and groups
 * IBAN text. IBAN input goes through IBANNormalizado first; for the check digits, ComoDigitos then
 * turns it into decimal text and Modulo97 reduces that. A Spanish IBAN must also pass the CCC
 * check. No state is kept between calls.
 */
#include "helpers/Bancos.h"

#include <QStringList>

namespace helpersBancos {

// Entry i of the weights is that of position i + 1 of the code; the
// control digits themselves (positions 9 and 10) weigh nothing.
constexpr int kPesosCCC[20] = {4, 8, 5, 10, 9, 7, 3, 6, 0, 0, 1, 2, 4, 8, 5, 10, 9, 7, 3, 6};

int DigitoPosicion(const QString& Texto, int Indice)
{
    if (Indice >= Texto.size())
        return 0;
    const QChar c = Texto.at(Indice);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

QChar DigitoDeSuma(int Suma)
{
    // r runs from 1 to 11, so the two values that are not one digit need a case each. A sum of 95
    // leaves 7 and gives "4".
    const int r = 11 - Suma % 11;
    if (r == 10)
        return u'1';
    if (r == 11)
        return u'0';
    return QChar(u'0' + r);
}

bool EsLetraAscii(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool EsDigitoAscii(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Letters become two digits (A = 10 … Z = 35), digits stay; empty when a
// character is neither.
QString ComoDigitos(const QString& Texto)
{
    QString r;
    // A letter takes two digits, so twice the length is the most that can be needed.
    r.reserve(Texto.size() * 2);
    for (const QChar c : Texto) {
        if (EsDigitoAscii(c))
            r += c;
        else if (EsLetraAscii(c))
            r += QString::number(c.unicode() - u'A' + 10);
        else
            return QString();
    }
    return r;
}

} // namespace helpersBancos

using namespace helpersBancos;

void DigitosControlCCC(const QString& CCC, QString& Resultado)
{
    int primera = 0, segunda = 0;
    for (int i = 0; i < 8; ++i)
        primera += DigitoPosicion(CCC, i) * kPesosCCC[i];
    for (int i = 10; i < 20; ++i)
        segunda += DigitoPosicion(CCC, i) * kPesosCCC[i];
    Resultado = QString(DigitoDeSuma(primera)) + DigitoDeSuma(segunda);
}

bool CuentaBancariaValida(const QString& CCC)
{
    if (CCC.isEmpty())
        return true;
    QString control;
    DigitosControlCCC(CCC, control);
    // mid() gives an empty text beyond the end, so a code too short to hold its control digits
    // fails here although DigitoPosicion counts missing digits as 0.
    return CCC.mid(8, 1) == control.mid(0, 1) && CCC.mid(9, 1) == control.mid(1, 1);
}

int Modulo97(const QString& Digitos)
{
    if (Digitos.isEmpty())
        return -1;
    // Seven digits at a time behind a remainder of at most two: the
    // running value stays below 10^9 and fits an int.
    int resto = 0;
    // For "12345678", 1234567 leaves 48; the last chunk "8" makes 488, which leaves 3.
    for (qsizetype i = 0; i < Digitos.size(); i += 7) {
        const QString trozo = Digitos.mid(i, 7);
        int valor = resto;
        for (const QChar c : trozo) {
            if (!EsDigitoAscii(c))
                return -1;
            valor = valor * 10 + (c.unicode() - u'0');
        }
        resto = valor % 97;
    }
    return resto;
}

void IBANNormalizado(const QString& IBAN, QString& Resultado)
{
    // Cleared before IBAN is read, so the two arguments must not be the same string.
    Resultado.clear();
    for (const QChar c : IBAN)
        if (!c.isSpace())
            Resultado += c.toUpper();
}

bool IBANValido(const QString& IBAN)
{
    QString iban;
    IBANNormalizado(IBAN, iban);
    // The size test comes first because at() needs an existing position.
    if (iban.size() < 15 || iban.size() > 34 || !EsLetraAscii(iban.at(0)) || !EsLetraAscii(iban.at(1))
        || !EsDigitoAscii(iban.at(2)) || !EsDigitoAscii(iban.at(3)))
        return false;
    const bool espanol = iban.startsWith(QLatin1String("ES"));
    if (espanol && iban.size() != 24)
        return false;
    // The four first characters go to the end before the check.
    const QString digitos = ComoDigitos(iban.mid(4) + iban.left(4));
    if (digitos.isEmpty() || Modulo97(digitos) != 1)
        return false;
    if (espanol) {
        const QString ccc = iban.mid(4);
        // DigitoPosicion would count a letter as 0, so letters are refused before the CCC check.
        for (const QChar c : ccc)
            if (!EsDigitoAscii(c))
                return false;
        return CuentaBancariaValida(ccc);
    }
    return true;
}

void DigitosControlIBAN(const QString& Pais, const QString& CuentaNacional, QString& Resultado)
{
    Resultado.clear();
    QString pais, cuenta;
    IBANNormalizado(Pais, pais);
    IBANNormalizado(CuentaNacional, cuenta);
    if (pais.size() != 2 || !EsLetraAscii(pais.at(0)) || !EsLetraAscii(pais.at(1)) || cuenta.isEmpty())
        return;
    // "00" holds the place of the check digits. For the account 21000418450200051332 and "ES" the
    // remainder is 7, and 98 - 7 gives "91", which brings the whole number to remainder 1.
    const QString digitos = ComoDigitos(cuenta + pais + QStringLiteral("00"));
    if (digitos.isEmpty())
        return;
    // digitos holds only digits here, so Modulo97 cannot return -1 and the result lies between 2
    // and 98; the padding keeps it at two characters.
    Resultado = QStringLiteral("%1").arg(98 - Modulo97(digitos), 2, 10, QLatin1Char('0'));
}

void CalcularIBAN(const QString& Pais, const QString& CuentaNacional, QString& Resultado)
{
    QString control;
    DigitosControlIBAN(Pais, CuentaNacional, control);
    if (control.isEmpty()) {
        Resultado.clear();
        return;
    }
    QString pais, cuenta;
    IBANNormalizado(Pais, pais);
    IBANNormalizado(CuentaNacional, cuenta);
    Resultado = pais + control + cuenta;
}

void FormatearIBAN(const QString& IBAN, QString& Resultado)
{
    QString iban;
    IBANNormalizado(IBAN, iban);
    QStringList grupos;
    // The last group may be shorter than four; join() leaves no blank after it.
    for (qsizetype i = 0; i < iban.size(); i += 4)
        grupos << iban.mid(i, 4);
    Resultado = grupos.join(QLatin1Char(' '));
}
