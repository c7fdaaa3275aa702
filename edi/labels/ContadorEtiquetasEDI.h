#pragma once
// The EDI label counter (PARAODET.ContadorEtiquetas, the next label number
// to give): every label number the program gives, from the packing list's
// ODETTE labels or from the ODETTE label listing, is taken here, under the
// numbering lock, so that two programs never give the same number.
#include <QString>

namespace TMDOdette {

// The name the counter's lock holds in LOCKTAB.
inline QString BloqueoContadorEtiquetas()
{
    return QStringLiteral("Contador Etiquetas EDI");
}

// Takes Cantidad consecutive numbers: Primero is the first, and the counter
// goes past the last. False, with nothing taken, when the lock could not
// be had (the user was told) or the counter could not be read or written
// ("¡No ha sido actualizado el contador de etiquetas!. Motivo: …").
bool TomarNumerosEtiquetas(int Cantidad, int& Primero);

} // namespace TMDOdette
