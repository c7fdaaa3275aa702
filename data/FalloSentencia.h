#pragma once
// How the statement service tells a failure.
//
// EjecutarSentenciaSQL and its kin answer a statement that failed with a text
// beginning with "Error. " followed by the reason (the user has already been
// told, unless the call was silent). Every caller asks this routine, so that a
// row whose value happens to start with "Error" is never taken for a failure.
#include <QLatin1StringView>
#include <QString>

inline constexpr QLatin1StringView kPrefijoFalloSentencia{"Error. "};

inline bool EsFalloSentenciaSQL(const QString& Resultado)
{
    return Resultado.startsWith(kPrefijoFalloSentencia);
}
