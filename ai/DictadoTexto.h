#pragma once
// The text routines of voice dictation: what a transcription becomes before
// it lands in an edit box.
#include <QString>

namespace fw::ai {

// A spoken data-set reference ("arroba dos", "arroba 7") as the "@" form the
// assistant understands ("@2", "@7"); only single digits and the words from
// "un" to "diez" are turned, anything else stays as spoken.
QString ReplaceSpokenAtSigns(const QString& Texto);
// The digits of a number word from "un" to "diez" (accents ignored), a text
// of digits unchanged; empty when the word is none of them.
QString NumberWordToDigits(const QString& Palabra);
// The dictated text after what the box holds: on a line of its own when the
// box holds text; one trailing line break removed, the result trimmed.
QString UnirTextoDictado(const QString& Nuevo, const QString& Existente);

} // namespace fw::ai
