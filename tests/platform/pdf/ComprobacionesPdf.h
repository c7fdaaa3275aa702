#pragma once
// Checks of written PDF files shared by the writer's tests: the
// cross-reference table read back by hand, the real tools of poppler-utils
// and qpdf, and the process locale switched to one with a decimal comma.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pruebaspdf {

// Reads the trailer and the cross-reference table of a whole file and checks
// that "startxref" points at "xref", that every entry's offset lands on
// "N 0 obj" of its own number, and that /Size matches the table. Empty when
// all holds, else what failed. Entradas gets the number of entries.
QString ComprobarReferencias(const QByteArray& Pdf, int* Entradas = nullptr);

struct TSalidaHerramienta {
    int Codigo = -1; // exit code; -1 when the program could not run
    QByteArray Salida; // standard output and error together
};
// Runs a program (no shell) and waits for it.
TSalidaHerramienta Ejecutar(const QString& Programa, const QStringList& Argumentos);

// Switches the C library's numeric formats to Spanish (decimal comma) and
// Qt's default locale with them; false when no Spanish locale can be had.
// The locale is compiled into a temporary folder when the system has not
// generated it.
bool PonerLocaleEspanol();
// The C library and Qt's default both in the C locale.
void PonerLocaleC();
// As every test starts: the C library in C, Qt's default Spanish.
void RestablecerLocale();

} // namespace pruebaspdf
