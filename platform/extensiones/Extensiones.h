#pragma once
// The heavy parts of Qt the program opens only when a window needs them.
//
// The browser (Qt WebEngine), the PDF viewer (Qt PDF), the charts (Qt Charts)
// and sound (Qt Multimedia) each live in a small library of their own
// (libfornwix_web.so, libfornwix_pdf.so, libfornwix_graficos.so,
// libfornwix_sonido.so) that the program loads the first time one of their
// windows opens, so that its start maps only what the main window needs.
// Each library gives one entry, an object of its interface (ExtensionWeb.h,
// ExtensionPdf.h, ExtensionGraficos.h, ExtensionSonido.h), and only Qt types
// cross between the two sides.
//
// The libraries are looked for beside the program, in ../lib/fornwix from
// it, and in the build tree's folder of them ("extensiones" at the build's
// root), all found from where the program is: never in a place an outside
// value names, nor in a path fixed when it was built. A library missing, or one whose Qt module is not installed,
// leaves its windows saying so (MensajeFalta) and the rest of the program
// working.
#include <QString>
#include <QStringList>

namespace fw::ext {

// Raised on both sides when an interface changes: a library of another
// build is refused instead of called wrongly.
inline constexpr int kVersionExtensiones = 2;

enum class TExtension { Web, Pdf, Graficos, Sonido };

// The library's entry object, loaded on the first call; nullptr when it
// cannot be loaded (the reason stays for MensajeFalta).
void* Entrada(TExtension Extension);
template <class TInterfaz>
TInterfaz* Interfaz(TExtension Extension)
{
    return static_cast<TInterfaz*>(Entrada(Extension));
}
bool Disponible(TExtension Extension);
// What a window that needs the library says when it is missing.
QString MensajeFalta(TExtension Extension);
// The library's file name ("libfornwix_web.so").
QString ArchivoExtension(TExtension Extension);

// Where the libraries are looked for, in order.
QStringList CarpetasExtensiones();
// The same folders for a program in CarpetaPrograma.
QStringList CarpetasExtensionesDesde(const QString& CarpetaPrograma);
// Replaces the folders (an empty list: the default ones) and forgets what
// was loaded or found missing: the next call looks in the new folders (a
// library once loaded stays mapped; only its entry is asked for again).
void SetCarpetasExtensiones(const QStringList& Carpetas);

} // namespace fw::ext

// What each library exports, by this name (C linkage), with this type.
#define FW_SIMBOLO_EXTENSION "fornwix_extension"
using TEntradaExtension = void* (*)(int Version);
