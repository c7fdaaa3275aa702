#include "helpers/ReemplazoBoyerMoore.h"

#include <array>

namespace reemplazoBoyerMoore {

// Letters A to Z of either case compare equal under rfIgnoreCase; no other
// character is folded.
inline char16_t Plegar(char16_t C)
{
    return (C >= u'a' && C <= u'z') ? char16_t(C - (u'a' - u'A')) : C;
}

} // namespace reemplazoBoyerMoore

QString StringReplaceBoyerMoore(const QString& aSourceString, const QString& aFindString, const QString& aReplaceString,
                                int Flags, const QString&)
{
    using reemplazoBoyerMoore::Plegar;
    const qsizetype n = aSourceString.size();
    const qsizetype m = aFindString.size();
    if (m == 0 || m > n)
        return aSourceString;
    const bool todas = (Flags & rfReplaceAll) != 0;
    const bool sinCaso = (Flags & rfIgnoreCase) != 0;
    const char16_t* s = reinterpret_cast<const char16_t*>(aSourceString.utf16());
    const char16_t* f = reinterpret_cast<const char16_t*>(aFindString.utf16());

    // One shift per UTF-16 code unit, in the routine's own memory: a
    // thread-local table, filled anew on every call.
    thread_local std::array<qsizetype, 65536> salto;
    salto.fill(m);
    for (qsizetype i = 0; i < m - 1; ++i) {
        salto[f[i]] = m - 1 - i;
        if (sinCaso) {
            // Both cases of a letter shift alike.
            const char16_t c = f[i];
            if (c >= u'a' && c <= u'z')
                salto[c - (u'a' - u'A')] = m - 1 - i;
            else if (c >= u'A' && c <= u'Z')
                salto[c + (u'a' - u'A')] = m - 1 - i;
        }
    }
    // The last character of the search text stops the skip loop: its shift
    // is so large that the position jumps past any text, which is how the
    // loop knows it met it.
    const qsizetype grande = m + n + 1;
    const char16_t ultimo = f[m - 1];
    const qsizetype guardado = salto[ultimo];
    salto[ultimo] = grande;
    if (sinCaso) {
        if (ultimo >= u'a' && ultimo <= u'z')
            salto[ultimo - (u'a' - u'A')] = grande;
        else if (ultimo >= u'A' && ultimo <= u'Z')
            salto[ultimo + (u'a' - u'A')] = grande;
    }

    auto iguales = [sinCaso](char16_t a, char16_t b) { return a == b || (sinCaso && Plegar(a) == Plegar(b)); };

    QString resultado;
    qsizetype ultimaOcurrencia = -1; // 0-based start of the last one found
    qsizetype inicio = 0; // 0-based
    bool algunaCopia = false;
    while (inicio < n) {
        qsizetype pos = inicio + m - 1;
        if (pos >= n)
            break;
        bool fin = false;
        for (;;) {
            // Skip: until the position passes the end of the text.
            while (pos < n)
                pos += salto[s[pos]];
            if (pos < grande) {
                fin = true; // no further occurrence
                break;
            }
            pos -= grande; // s[pos] is the last character of the search text
            qsizetype i = 1;
            while (i < m && iguales(s[pos - i], f[m - 1 - i]))
                ++i;
            if (i == m)
                break;
            pos += iguales(s[pos], ultimo) ? guardado : salto[s[pos]];
            if (pos >= n) {
                fin = true;
                break;
            }
        }
        if (fin)
            break;
        const qsizetype primero = pos - m + 1;
        if (!algunaCopia) {
            // Room for the common case of a few replacements.
            resultado.reserve(n + (aReplaceString.size() > m ? (aReplaceString.size() - m) * 16 : 0));
            algunaCopia = true;
        }
        const qsizetype desde = ultimaOcurrencia < 0 ? 0 : ultimaOcurrencia + m;
        resultado.append(QStringView(aSourceString).mid(desde, primero - desde));
        resultado.append(aReplaceString);
        ultimaOcurrencia = primero;
        inicio = primero + m;
        if (!todas)
            break;
    }
    if (ultimaOcurrencia < 0)
        return aSourceString;
    if (ultimaOcurrencia + m < n)
        resultado.append(QStringView(aSourceString).mid(ultimaOcurrencia + m));
    return resultado;
}
