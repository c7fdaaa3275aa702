#pragma once
// The lines of an FTP folder listing (the raw answer to LIST) read into its
// entries: Unix lines ("-rw-r--r-- 1 own grp 1234 Dec 17 06:58 name") and
// DOS lines ("12-17-26  06:58AM  1234 name", "<DIR>" for a folder). A line
// of neither form ("total 12", a banner) is passed over. When no line reads,
// the names may still be taken by columns (NombresPorColumnas): the way
// the mailbox reads a listing its servers write in a fixed layout.
//
// A name from the server is only ever used as the base name of a local or
// remote file: EsNombreBaseSeguro refuses what could reach another folder.
#include <QList>
#include <QString>
#include <QStringList>

namespace fw::services {

struct TEntradaListadoFTP {
    QString Nombre;
    bool EsCarpeta = false;
    bool EsEnlace = false;
    qint64 Tamano = -1; // -1 when the line gives none
};

// The entries of the lines that read, in their order.
QList<TEntradaListadoFTP> AnalizarListadoFTP(const QStringList& Lineas);
// One line; false when it is neither a Unix nor a DOS line.
bool AnalizarLineaListadoFTP(const QString& Linea, TEntradaListadoFTP& Entrada);
// The names of a listing no line of which reads, by columns: with fewer
// than 3 lines, the 30 characters from column 40 of every line; otherwise
// the 22 characters from column 69 of every line from the fourth on.
// Blanks are removed from a name; empty names are left out.
QStringList NombresPorColumnasFTP(const QStringList& Lineas);
// A name usable as a file's base name: not empty, without "/", "\", ".."
// or control characters.
bool EsNombreBaseSeguro(const QString& Nombre);

} // namespace fw::services
