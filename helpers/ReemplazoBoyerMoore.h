#pragma once
// Replacement of a text inside a long text, found with a Boyer-Moore search
// so that the scan skips most characters: the buffered SQL execution
// escapes "=" and CR LF of every statement and result it keeps with it.
#include <QString>

// The flags of the ordinary replace: every occurrence (otherwise only the
// first) and comparison without regard to the case of the letters A to Z.
enum TReplaceFlag : int { rfReplaceAll = 1, rfIgnoreCase = 2 };

// aSourceString with the occurrences of aFindString (never overlapping,
// from left to right) replaced by aReplaceString. An empty search text
// gives the source unchanged, as the ordinary replace does. Opciones is
// accepted for the usual options and not read.
QString StringReplaceBoyerMoore(const QString& aSourceString, const QString& aFindString, const QString& aReplaceString,
                                int Flags, const QString& Opciones = QString());
