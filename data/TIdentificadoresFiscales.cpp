/*
 * Checks Spanish and EU tax numbers and derives their control characters, along with those of
 * IBANs and SEPA creditor identifiers. Some checks look only at shape or length, while others
 * recompute the control letter or digit and compare it. The letter checks rest on one modulo 23
 * table, and the SEPA functions on one modulo 97 calculation. The methods keep no state between
 * calls; only the bank lookup reaches outside, reading a text file and warning the user when it
 * can't be opened.
 */
#include "data/TIdentificadoresFiscales.h"

#include "data/ConfiguracionPrograma.h"
#include "helpers/Bancos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace identificadoresFiscales {

// One country's rule: the lengths allowed after the two-letter prefix, and whether letters may
// appear there. Copying an entry doesn't copy the list of lengths, which lives only as long as the
// table that was initialized with it.
struct TPrefijoIVA {
    const char* Pais;
    std::initializer_list<int> Longitudes;
    bool SoloDigitos;
};

const std::array<TPrefijoIVA, 28> kPrefijosIVA{{
    {"AT", {9}, false},
    {"BE", {9, 10}, true},
    {"BG", {9, 10}, true},
    {"CY", {9}, false},
    {"CZ", {8, 9, 10}, true},
    {"DE", {9}, true},
    {"DK", {8}, true},
    {"EE", {9}, true},
    {"EL", {9}, true},
    {"FI", {8}, true},
    {"FR", {11}, false},
    {"GB", {5, 9, 12}, false},
    {"XI", {5, 9, 12}, false},
    {"HR", {11}, true},
    {"HU", {8}, true},
    {"IE", {8, 9}, false},
    {"IT", {11}, true},
    {"LT", {9, 12}, true},
    {"LU", {8}, true},
    {"LV", {11}, true},
    {"MT", {8}, true},
    {"NL", {12}, false},
    {"PL", {10}, true},
    {"PT", {9}, true},
    {"RO", {2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
    {"SE", {12}, true},
    {"SI", {8}, true},
    {"SK", {10}, true},
}};

bool EsDigitoAscii(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool EsAlfanumericoAscii(QChar c)
{
    return EsDigitoAscii(c) || (c >= u'A' && c <= u'Z');
}

// Blanks and control characters off both ends.
QString RecortarControles(const QString& Texto)
{
    qsizetype inicio = 0, fin = Texto.size();
    while (inicio < fin && Texto[inicio] <= u' ')
        ++inicio;
    while (fin > inicio && Texto[fin - 1] <= u' ')
        --fin;
    return Texto.mid(inicio, fin - inicio);
}

} // namespace identificadoresFiscales

using namespace identificadoresFiscales;

// Rejects only empty text and text with a hyphen; no control character is computed here.
bool TIdentificadoresFiscales::EsCIFCorrecto(const QString& CIF)
{
    return !CIF.isEmpty() && !CIF.contains(u'-');
}

QString TIdentificadoresFiscales::NormalizarDNI(const QString& DNI)
{
    QString r = DNI;
    r.remove(u'.');
    r.remove(u' ');
    return r;
}

// Shape only: letter, 7 digits, letter; or 8 digits, letter; or letter, 8 digits. The control
// character isn't verified, so 12345678A passes here and fails in EsDNIValido.
bool TIdentificadoresFiscales::EsDocumentoNacionalValido(const QString& Id)
{
    static const QRegularExpression kDocumento(
        QStringLiteral("^(([a-zA-Z]{1}[0-9]{7}[a-zA-Z]{1})|([0-9]{8}[a-zA-Z]{1})|([a-zA-Z]{1}[0-9]{8}))$"),
        QRegularExpression::CaseInsensitiveOption);
    return kDocumento.match(Id).hasMatch();
}

QString TIdentificadoresFiscales::CalcularLetraNIF(int NumeroDNI)
{
    static const QString kLetras = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKET");
    // The second modulo brings a negative remainder into 0..22: -1 gives 22. For 12345678 the
    // remainder is 14, the letter Z.
    const int resto = ((NumeroDNI % 23) + 23) % 23;
    return kLetras.mid(resto, 1);
}

// Keeps the digits, leading zeros included, and appends their letter; anything else in the input
// is dropped. Without digits the result is empty.
QString TIdentificadoresFiscales::CalcularNIF(const QString& NIF)
{
    QString digitos;
    int resto = 0;
    for (const QChar c : NIF) {
        if (c >= u'0' && c <= u'9') {
            digitos += c;
            // Reducing at each digit keeps the value below 230, so a number of any length can't
            // overflow the int.
            resto = (resto * 10 + (c.unicode() - u'0')) % 23;
        }
    }
    return digitos.isEmpty() ? QString() : digitos + CalcularLetraNIF(resto);
}

bool TIdentificadoresFiscales::EsDNIValido(const QString& DNI)
{
    if (DNI.size() != 9)
        return false;
    const QString numero = DNI.left(8);
    if (!std::all_of(numero.begin(), numero.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    QChar letra = DNI.at(8);
    if (letra >= u'a' && letra <= u'z')
        letra = QChar(letra.unicode() - (u'a' - u'A'));
    // Eight digits always fit an int, so toInt can't fail here.
    return QString(letra) == CalcularLetraNIF(numero.toInt());
}

bool TIdentificadoresFiscales::EsNIFValido(const QString& NIF)
{
    // The last character is taken as the letter; the qMin keeps empty input from being chopped by
    // more than it has.
    const QString numero = NIF.toUpper().chopped(qMin<qsizetype>(1, NIF.size()));
    if (numero.size() <= 6
        || !std::all_of(numero.begin(), numero.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return NIF == CalcularNIF(numero);
}

bool TIdentificadoresFiscales::EsCIFValido(const QString& CIF)
{
    const QString cif = CIF.toUpper();
    if (cif.size() < 9)
        return false;
    const QString digitos = cif.mid(1, 7);
    if (!std::all_of(digitos.begin(), digitos.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const QChar tipo = cif.at(0);
    if (!QStringLiteral("ABCDEFGHJKLMNPQRSUVWXYZ").contains(tipo))
        return false;
    int suma = 0;
    for (int i = 0; i < 7; ++i) {
        const int d = digitos.at(i).unicode() - u'0';
        // Positions 1, 3, 5 and 7 count double, tens and units added.
        suma += i % 2 == 0 ? (2 * d) / 10 + (2 * d) % 10 : d;
    }
    // The outer modulo turns 10 into 0. Digits 1234567 add 2+2+6+4+1+6+5 = 26, so the control is
    // 4: A12345674 is valid.
    const int control = (10 - suma % 10) % 10;
    QString esperado;
    if (QStringLiteral("KNPQRSW").contains(tipo))
        esperado = control == 0 ? QStringLiteral("J") : QString(QChar(u'A' + control - 1));
    else if (QStringLiteral("XYZ").contains(tipo))
        esperado = CalcularNIF(QString::number(tipo.unicode() - u'X') + digitos).right(1);
    else
        esperado = QString::number(control);
    return cif.mid(8, 1) == esperado;
}

// Checks prefix, length and character set, not control digits. Separators go first, so "de
// 123-456-789" is tested as DE123456789. A prefix that isn't in the table, ES among them, gives
// false.
bool TIdentificadoresFiscales::ValidaNIFComunitarioPorLongitud(const QString& AVat)
{
    QString vat = RecortarControles(AVat).toUpper();
    vat.remove(u' ');
    vat.remove(u'-');
    vat.remove(u'.');
    if (vat.size() < 3)
        return false;
    const QString prefijo = vat.left(2);
    const QString resto = vat.mid(2);
    for (const TPrefijoIVA& p : kPrefijosIVA) {
        if (prefijo != QLatin1String(p.Pais))
            continue;
        if (std::find(p.Longitudes.begin(), p.Longitudes.end(), static_cast<int>(resto.size())) == p.Longitudes.end())
            return false;
        return std::all_of(resto.begin(), resto.end(),
                           [&](QChar c) { return p.SoloDigitos ? EsDigitoAscii(c) : EsAlfanumericoAscii(c); });
    }
    return false;
}

QString TIdentificadoresFiscales::DigitosControlSEPA(const QString& Dato, const QString& Pais)
{
    // Characters other than digits and capitals take no part: the callers
    // pass only those.
    QString digitos;
    // The country and "00" go behind the data, and letters become two digits from A = 10, so ES00
    // ends the number as 142800.
    for (QChar c : Dato + Pais + QStringLiteral("00")) {
        if (c >= u'A' && c <= u'Z')
            digitos += QString::number(c.unicode() - u'A' + 10);
        else if (EsDigitoAscii(c))
            digitos += c;
    }
    const int resto = qMax(0, Modulo97(digitos));
    // Padded to two digits, since the control has a fixed width: a remainder of 95 gives 03.
    return QStringLiteral("%1").arg(98 - resto, 2, 10, QLatin1Char('0'));
}

// Needs exactly 20 ASCII digits, else returns empty. The account's own control digits aren't
// checked.
QString TIdentificadoresFiscales::CalculaIBAN(const QString& CCC, const QString& Pais)
{
    if (CCC.size() != 20 || !std::all_of(CCC.begin(), CCC.end(), EsDigitoAscii))
        return {};
    return Pais + DigitosControlSEPA(CCC, Pais) + CCC;
}

// Sufijo takes no part in the control digits, so changing it leaves them as they are.
QString TIdentificadoresFiscales::CalculaIdentificadorAcreedorSEPA(const QString& PaisISO, const QString& Sufijo,
                                                                   const QString& CIF)
{
    return PaisISO + DigitosControlSEPA(CIF, PaisISO) + Sufijo + CIF;
}

// Returns "IBAN|BIC", or the IBAN without the bar when the file can't be opened or doesn't list
// the bank.
QString TIdentificadoresFiscales::GetInternationalBankId(const QString& CodigoEntidad, const QString& CodigoSucursal,
                                                         const QString& DigitosControl, const QString& NumeroCuenta)
{
    QString resultado =
        CalculaIBAN(CodigoEntidad + CodigoSucursal + DigitosControl + NumeroCuenta, QStringLiteral("ES"));
    QFile archivo(QDir(ConfiguracionPrograma().DirectorioEjecutable()).filePath(QStringLiteral("CodigosBIC.TXT")));
    if (!archivo.open(QIODevice::ReadOnly)) {
        MensajeAviso(QStringLiteral("¡No se puede abrir el fichero de Códigos BIC!"));
        return resultado;
    }
    const QByteArray datos = archivo.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(datos);
    // The error flag is meaningful only after the conversion to QString above has run. The
    // fallback decodes the raw bytes again, not the damaged text.
    if (utf8.hasError())
        texto = QStringDecoder(QStringDecoder::System)(datos);
    for (const QString& linea : LineasTexto(texto)) {
        QString entidad, bic;
        ExtraerToken(0, linea, QStringLiteral(";"), entidad);
        // Compared as text, so leading zeros count; the first matching line wins.
        if (entidad != CodigoEntidad)
            continue;
        ExtraerToken(2, linea, QStringLiteral(";"), bic);
        return resultado + u'|' + bic;
    }
    return resultado;
}
