#pragma once
// Our own reader and writer of INI files and INI texts. The application INI
// file is edited by hand and by the program alike, so the program must
// leave it as the user wrote it: every line is kept as it was read
// (comments, blank lines, order, line ends, the exact spelling of section
// and key names with their accents and blanks), and a write changes only
// the one line of the key it writes (or adds the key at the end of its
// section, or the section at the end of the file).
//
// Reading follows the profile rules that the program always relied on:
// - a section header is a line whose first non-blank character is "[";
//   the name runs up to the last "]" of the line, blanks around it ignored;
// - a key line is key, "=", value; blanks around the key and around the
//   value are ignored, the value is the text after the first "=";
//   a line without "=" inside a section is a key with an empty value;
// - lines whose first non-blank character is ";" are comments;
// - section and key names match without regard to case (accents included:
//   "CONFIGURACIÓN" finds "[Configuración]"), the first section of a name
//   and its first key of a name win; lines before the first header belong
//   to no section.
//
// Encoding: files are UTF-8. Files written by older installations are in
// Windows-1252; a file that is not valid UTF-8 is read as Windows-1252 and
// kept so when it is saved, so that a write changes the bytes of one line
// only; when a new value cannot be written in Windows-1252 the whole file
// is saved as UTF-8. A UTF-8 byte-order mark is kept; a UTF-16 file (with
// its byte-order mark, as the system's profile functions wrote them) is
// read and saved as UTF-16.
//
// A value is one line: a line break inside a value written here is stored
// as the middle dot "·", the program's one-line convention.
#include "platform/format/Windows1252.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace fw {

// A file that cannot be read or saved, or a name that cannot be written.
class EArchivoINI : public std::runtime_error {
public:
    explicit EArchivoINI(const QString& Mensaje);
    QString Mensaje() const { return QString::fromUtf8(what()); }
};

enum class TCodificacionINI { Utf8, Utf8ConBOM, Windows1252, Utf16LE };

class TArchivoINI {
public:
    // An empty text.
    TArchivoINI() = default;
    // An INI text kept in memory (a memo column, an options text).
    static TArchivoINI DesdeTexto(const QString& Texto);
    // The text of bytes read from a file, by the encoding rules above.
    static TArchivoINI DesdeBytes(const QByteArray& Bytes);
    // Loads a file; throws EArchivoINI when it is missing or unreadable.
    static TArchivoINI Cargar(const QString& Ruta);
    // Loads a file into Archivo; false (and the reason in Error) when it is
    // missing or unreadable, Archivo then unchanged.
    static bool CargarSiExiste(const QString& Ruta, TArchivoINI& Archivo, QString* Error = nullptr);
    // Saves atomically (the file is replaced as a whole or not at all);
    // throws EArchivoINI when it cannot.
    void Guardar(const QString& Ruta) const;

    // The text, every line with its own line end, exactly as read.
    QString Texto() const;
    // The text in the encoding it is saved in.
    QByteArray Bytes() const;
    TCodificacionINI Codificacion() const { return codificacion_; }
    void SetCodificacion(TCodificacionINI Codificacion) { codificacion_ = Codificacion; }

    int NumeroLineas() const { return int(lineas_.size()); }
    QString Linea(int Indice) const { return lineas_.value(Indice).Texto; }

    // Look-ups by the profile rules above.
    bool ExisteSeccion(const QString& Seccion) const;
    bool ExisteClave(const QString& Seccion, const QString& Clave) const;
    // The value, or Defecto when the section or the key is missing (a key
    // present with an empty value answers the empty text).
    QString Valor(const QString& Seccion, const QString& Clave, const QString& Defecto = QString()) const;
    // Names as written, in the order of the file, each once.
    QStringList Secciones() const;
    QStringList Claves(const QString& Seccion) const;

    // Writes a key: an existing key keeps its line up to the value, which
    // is replaced; a new key goes after the last key of its section; a new
    // section goes at the end of the text with the key under it. Throws
    // EArchivoINI for a name that would not read back as itself (empty, a
    // line break, "]" in a section, "=" in a key, a key beginning with "["
    // or ";").
    void SetValor(const QString& Seccion, const QString& Clave, const QString& Valor);
    // Appends an empty line at the end (a separator before a new section).
    void AgregarLineaVacia();
    // True when the text is empty or its last line holds only blanks.
    bool TerminaEnLineaVacia() const;

private:
    struct TLinea {
        QString Texto;
        QString Fin; // "\r\n", "\n", "\r", or empty on an unended last line
    };
    QList<TLinea> lineas_;
    QString finPreferido_ = QStringLiteral("\r\n");
    TCodificacionINI codificacion_ = TCodificacionINI::Utf8;

    void PonerTexto(const QString& Texto);
    // The first line of the section (its header), or -1.
    int LineaSeccion(const QString& Seccion) const;
    // The key's line within the section that starts at LineaCabecera, or -1.
    int LineaClave(int LineaCabecera, const QString& Clave) const;
    void InsertarLinea(int Posicion, const QString& Texto);
};

} // namespace fw
