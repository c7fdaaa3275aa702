#pragma once
// The one Windows-1252 table of the program: the code page of the texts that
// older installations wrote (INI files, interchange files) and the
// WinAnsiEncoding of the PDF writer's standard fonts.
#include <QByteArray>
#include <QString>

namespace fw {

// Each byte as its Windows-1252 character; the five bytes the code page
// leaves unassigned become the control characters of the same number.
QString DecodificarWindows1252(const QByteArray& Bytes);
// The text in Windows-1252; false when a character has no byte there
// (Bytes then holds the characters before it).
bool CodificarWindows1252(const QString& Texto, QByteArray& Bytes);
// The text in Windows-1252, every character without a byte there (one that
// takes two UTF-16 units included) written as "?".
QByteArray CodificarWindows1252Sustituyendo(const QString& Texto);

} // namespace fw
