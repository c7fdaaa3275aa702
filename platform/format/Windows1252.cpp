#include "platform/format/Windows1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five unassigned ones map to the
// control characters of the same number, as the system's conversion does.
constexpr char16_t kCp1252Altos[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of one UTF-16 unit, or -1 when the code page has none.
int Cp1252Byte(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252Altos[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QString DecodificarWindows1252(const QByteArray& Bytes)
{
    QString texto;
    texto.reserve(Bytes.size());
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        texto.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252Altos[b - 0x80]) : QChar(char16_t(b)));
    }
    return texto;
}

bool CodificarWindows1252(const QString& Texto, QByteArray& Bytes)
{
    Bytes.resize(Texto.size());
    char* o = Bytes.data();
    for (const QChar c : Texto) {
        const int b = Cp1252Byte(c.unicode());
        if (b < 0) {
            Bytes.truncate(o - Bytes.data());
            return false;
        }
        *o++ = char(b);
    }
    return true;
}

bool RepresentableEnWindows1252(QStringView Texto)
{
    for (const QChar c : Texto)
        if (Cp1252Byte(c.unicode()) < 0)
            return false;
    return true;
}

qsizetype CodificarWindows1252Sustituyendo(QStringView Texto, char* Destino, bool& Representable)
{
    const char16_t* u = Texto.utf16();
    const char16_t* const fin = u + Texto.size();
    char* o = Destino;
    bool todos = true;
#if defined(__SSE2__)
    // Eight characters at a time while they are all their own bytes (ASCII
    // and Latin-1's letters, not the control range 0x80-0x9F): a listing's
    // accented texts are mostly so.
    const __m128i sesgo = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i hasta = _mm_set1_epi16(static_cast<short>(0x8000 + 0x100));
    const __m128i altos = _mm_set1_epi16(static_cast<short>(0xFFE0));
    const __m128i control = _mm_set1_epi16(0x80);
    while (fin - u >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
        const __m128i propio = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(v, altos), control),
                                                _mm_cmplt_epi16(_mm_xor_si128(v, sesgo), hasta));
        if (_mm_movemask_epi8(propio) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
        u += 8;
        o += 8;
    }
#endif
    while (u < fin) {
        const char16_t c = *u++;
        // Latin-1's letters are their own bytes: the usual text stops here.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *o++ = char(c);
            continue;
        }
        // A character beyond the basic plane is one character: one "?".
        if (QChar::isHighSurrogate(c) && u < fin && QChar::isLowSurrogate(*u))
            ++u;
        const int b = Cp1252Byte(c);
        todos &= b >= 0;
        *o++ = b < 0 ? '?' : char(b);
    }
    Representable = todos;
    return o - Destino;
}

qsizetype CodificarWindows1252Sustituyendo(QStringView Texto, char* Destino)
{
    bool representable = true;
    return CodificarWindows1252Sustituyendo(Texto, Destino, representable);
}

QByteArray CodificarWindows1252Sustituyendo(const QString& Texto)
{
    QByteArray bytes(Texto.size(), Qt::Uninitialized);
    bytes.truncate(CodificarWindows1252Sustituyendo(QStringView(Texto), bytes.data()));
    return bytes;
}

} // namespace fw
