#pragma once
// The class of a logical database: its name without the number that tells
// databases of one class apart ("EMPRESA1", "EMPRESA12" → "EMPRESA";
// "GENERAL" → "GENERAL"). A copy of a database is put back only onto a
// database of its class: one company's onto another company, never a
// general database onto a company.
#include <QString>

namespace fw::db {

inline QString ClaseBaseDatos(const QString& Logical)
{
    QString clase = Logical.trimmed().toUpper();
    while (!clase.isEmpty() && clase.back().isDigit())
        clase.chop(1);
    return clase;
}

// The mark of the class in the header of an embedded copy (a 31-bit
// FNV-1a of the class), beside the program's own mark of a copy.
inline int MarcaClaseBaseDatos(const QString& Logical)
{
    quint32 h = 2166136261u;
    for (const char c : ClaseBaseDatos(Logical).toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h & 0x7fffffffu);
}

// "FWXC": the header of every embedded copy the program makes carries it.
inline constexpr int kMarcaCopiaFornwix = 0x46575843;

} // namespace fw::db
