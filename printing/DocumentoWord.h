#pragma once
// Word documents filled in by the program: every "$Campo$" of a .docx body
// becomes the value given for it, also where the word processor split the
// mark over several runs of text. A .doc is turned into .docx first by the
// office program. Nothing here starts a shell.
#include <QList>
#include <QPair>
#include <QString>

namespace fw::impresion {

// Marks to replace (the whole mark, "$Campo$") and their values, in the
// order given. A line break in a value becomes a line break of the text.
using TValoresWord = QList<QPair<QString, QString>>;

// Replaces the marks in the body of the .docx file, rewriting it in place.
// False with the reason when the file is not a .docx that can be read.
bool ReemplazarCamposDocx(const QString& Archivo, const TValoresWord& Valores, QString& Motivo);

// The marks of a Name=Value text ("Nombre=Valor" lines): "$Nombre$" for
// each line with a name.
TValoresWord ValoresDesdeLineas(const QString& Lineas);

// Makes sure a Word document is a .docx: a .doc is converted into a .docx
// beside it (same folder and name); the path of the .docx in Resultado.
bool AsegurarDocx(const QString& Archivo, QString& Resultado, QString& Motivo);

// A file name that may be written into a folder: no folder of its own, no
// "..", not empty.
bool EsNombreArchivoSimple(const QString& Nombre);

} // namespace fw::impresion
