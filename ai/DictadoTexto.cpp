// The text routines of voice dictation (DictadoTexto.h).
#include "ai/DictadoTexto.h"

#include <QRegularExpression>

namespace fw::ai {

QString NumberWordToDigits(const QString& Palabra)
{
    QString p = Palabra.trimmed().toLower();
    if (p.isEmpty())
        return QString();
    static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
    // A text of digits comes back whole, whatever its length: "12" gives "12".
    if (digitos.match(p).hasMatch())
        return p;
    // Only the small accented vowels are needed, as the text is already in lower case. "Dós"
    // becomes "dos".
    p.replace(QChar(u'á'), QLatin1Char('a'))
        .replace(QChar(u'é'), QLatin1Char('e'))
        .replace(QChar(u'í'), QLatin1Char('i'))
        .replace(QChar(u'ó'), QLatin1Char('o'))
        .replace(QChar(u'ú'), QLatin1Char('u'));
    static const char* const palabras[] = {"un", "uno", "una", "dos", "tres", "cuatro", "cinco",
                                           "seis", "siete", "ocho", "nueve", "diez"};
    // Each value belongs to the word at the same position, so both arrays must grow together. The
    // three forms of one share the value 1.
    static const int valores[] = {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (size_t i = 0; i < std::size(palabras); ++i)
        if (p == QLatin1String(palabras[i]))
            return QString::number(valores[i]);
    return QString();
}

QString ReplaceSpokenAtSigns(const QString& Texto)
{
    // The closing \b makes the match take the whole word or number: in "arroba uno" the shorter
    // "un" is tried first and rejected, and "arroba 12" does not match at all. The Unicode option
    // makes accented letters count as part of a word.
    static const QRegularExpression arroba(
        QStringLiteral("\\barroba\\s+(\\d|(?:un|uno|una|dos|tres|cuatro|cinco|seis|siete|ocho|nueve|diez))\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString r = Texto;
    auto it = arroba.globalMatch(Texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString numero = NumberWordToDigits(m.captured(1));
        if (!numero.isEmpty())
            r.replace(m.captured(0), QLatin1Char('@') + numero, Qt::CaseInsensitive);
    }
    return r;
}

QString UnirTextoDictado(const QString& Nuevo, const QString& Existente)
{
    // With nothing dictated the box's text comes back untouched, without the trim below.
    if (Nuevo.isEmpty())
        return Existente;
    // "Hola" in the box and "adiós" dictated give two lines; an empty box takes "adiós" alone.
    QString r = Existente.isEmpty() ? Nuevo : Existente + QLatin1String("\r\n") + Nuevo;
    if (r.endsWith(QLatin1String("\r\n")))
        r.chop(2);
    return r.trimmed();
}

} // namespace fw::ai
