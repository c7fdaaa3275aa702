#pragma once
// The one Windows-1252 table of the program: the code page of the texts that
// older installations wrote (INI files, interchange files) and the
// WinAnsiEncoding of the PDF writer's standard fonts.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace fw {

// Each byte as its Windows-1252 character; the five bytes the code page
// leaves unassigned become the control characters of the same number.
QString DecodificarWindows1252(const QByteArray& Bytes);
// The text in Windows-1252; false when a character has no byte there
// (Bytes then holds the characters before it).
bool CodificarWindows1252(const QString& Texto, QByteArray& Bytes);
// Whether every character of the text has its byte in Windows-1252 (what
// CodificarWindows1252 answers, without making the bytes).
bool RepresentableEnWindows1252(QStringView Texto);
// The text in Windows-1252, every character without a byte there (one that
// takes two UTF-16 units included) written as "?".
QByteArray CodificarWindows1252Sustituyendo(const QString& Texto);
// The same into Destino, which has room for Texto.size() bytes; answers the
// bytes written (a listing's texts are encoded without a buffer each).
qsizetype CodificarWindows1252Sustituyendo(QStringView Texto, char* Destino);
// The same, telling in Representable whether no character had to be
// written as "?" (what RepresentableEnWindows1252 answers), in one pass.
qsizetype CodificarWindows1252Sustituyendo(QStringView Texto, char* Destino, bool& Representable);

} // namespace fw
