#pragma once
// One page of a PDF file as a PDF file of its own (libqpdf): the page's
// content is copied as it is, so its text stays text.
#include <QString>

namespace fw::services {

// Writes page Pagina (from 1) of Origen to Destino, turned Rotacion
// degrees clockwise (a multiple of 90) on top of its own turn. False, with
// msgError, when the file cannot be read, has no such page or the result
// cannot be written.
bool ExtraerPaginaPDF(const QString& Origen, int Pagina, int Rotacion, const QString& Destino, QString& msgError);

} // namespace fw::services
