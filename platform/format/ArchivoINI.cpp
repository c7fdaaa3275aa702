/*
 * Holds an INI file as a list of lines, each with its own line end, so that text which is not
 * edited can be joined again unchanged. Loading detects the encoding from the bytes, PonerTexto
 * splits the text, and Bytes later encodes it the same way where it can. There is no index:
 * lookups scan the lines, ignoring case, and the first section or key of a name wins. SetValor
 * rewrites or inserts single lines, leaving comments, blanks and order around them alone.
 */
#include "platform/format/ArchivoINI.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace fw {

namespace {

const QByteArray kIniBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray kIniBomUtf16LE("\xFF\xFE", 2);

bool IniEsComentario(QStringView Linea)
{
    // A comment needs the semicolon as its first visible character; in "a=1 ; x" it belongs to the
    // value.
    const QStringView t = Linea.trimmed();
    return t.startsWith(u';');
}

// The section named by a header line; false when the line is no header.
bool IniCabecera(QStringView Linea, QString* Nombre = nullptr)
{
    const QStringView t = Linea.trimmed();
    if (!t.startsWith(u'['))
        return false;
    if (Nombre) {
        // The last bracket closes the name, so "[a]b] x" names "a]b"; without one the rest of the
        // line is taken, so "[red" names "red".
        const qsizetype cierre = t.lastIndexOf(u']');
        *Nombre = (cierre > 0 ? t.mid(1, cierre - 1) : t.mid(1)).trimmed().toString();
    }
    return true;
}

// The key of a line inside a section; false for blank lines and comments.
bool IniClave(QStringView Linea, QStringView* Clave, QStringView* Valor = nullptr)
{
    if (Linea.trimmed().isEmpty() || IniEsComentario(Linea))
        return false;
    // The first equals sign divides the line: "a=b=c" has key "a" and value "b=c". A line without
    // one is a key with no value. Both results are views into the line and last no longer than its
    // text. Headers are not refused here, so callers check for them first.
    const qsizetype igual = Linea.indexOf(u'=');
    *Clave = (igual < 0 ? Linea : Linea.left(igual)).trimmed();
    if (Valor)
        *Valor = igual < 0 ? QStringView() : Linea.mid(igual + 1).trimmed();
    return true;
}

bool IniMismoNombre(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString IniUnaLinea(const QString& Valor)
{
    QString v = Valor;
    // The pair goes first, so that a Windows line end becomes one mark instead of two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral("·"));
    v.replace(u'\r', u'·');
    v.replace(u'\n', u'·');
    return v;
}

} // namespace

EArchivoINI::EArchivoINI(const QString& Mensaje) : std::runtime_error(Mensaje.toStdString()) { }

TArchivoINI TArchivoINI::DesdeTexto(const QString& Texto)
{
    TArchivoINI ini;
    ini.PonerTexto(Texto);
    return ini;
}

TArchivoINI TArchivoINI::DesdeBytes(const QByteArray& Bytes)
{
    TArchivoINI ini;
    // Marks at the start decide first; unmarked bytes are tried as UTF-8, and only when they are
    // not valid does Windows-1252 apply.
    if (Bytes.startsWith(kIniBomUtf8)) {
        ini.codificacion_ = TCodificacionINI::Utf8ConBOM;
        ini.PonerTexto(QString::fromUtf8(Bytes.mid(3)));
    } else if (Bytes.startsWith(kIniBomUtf16LE)) {
        ini.codificacion_ = TCodificacionINI::Utf16LE;
        QStringDecoder decodificador(QStringConverter::Utf16LE);
        ini.PonerTexto(decodificador(Bytes.mid(2)));
    } else {
        // Stateless makes a sequence cut off at the end count as an error instead of waiting for
        // more bytes.
        QStringDecoder decodificador(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString texto = decodificador(Bytes);
        if (decodificador.hasError()) {
            ini.codificacion_ = TCodificacionINI::Windows1252;
            ini.PonerTexto(DecodificarWindows1252(Bytes));
        } else {
            ini.PonerTexto(texto);
        }
    }
    return ini;
}

TArchivoINI TArchivoINI::Cargar(const QString& Ruta)
{
    TArchivoINI ini;
    QString error;
    if (!CargarSiExiste(Ruta, ini, &error))
        throw EArchivoINI(error);
    return ini;
}

bool TArchivoINI::CargarSiExiste(const QString& Ruta, TArchivoINI& Archivo, QString* Error)
{
    QFile archivo(Ruta);
    // An empty path fails before the open and gets its own message, since the file would have no
    // error to tell.
    if (Ruta.isEmpty() || !archivo.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = QStringLiteral("No se puede abrir el archivo ") + Ruta + QStringLiteral(": ")
                     + (Ruta.isEmpty() ? QStringLiteral("sin nombre") : archivo.errorString());
        return false;
    }
    const QByteArray bytes = archivo.readAll();
    // readAll returns what it got even after an error, so only this check reveals a partial read.
    // Archivo is untouched on failure.
    if (archivo.error() != QFileDevice::NoError) {
        if (Error)
            *Error =
                QStringLiteral("No se puede leer el archivo ") + Ruta + QStringLiteral(": ") + archivo.errorString();
        return false;
    }
    Archivo = DesdeBytes(bytes);
    return true;
}

void TArchivoINI::Guardar(const QString& Ruta) const
{
    QSaveFile archivo(Ruta);
    const QByteArray bytes = Bytes();
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure at one of
    // these steps leaves the old file as it was.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() || !archivo.commit())
        throw EArchivoINI(QStringLiteral("No se puede grabar el archivo ") + Ruta + QStringLiteral(": ")
                          + archivo.errorString());
}

QString TArchivoINI::Texto() const
{
    QString texto;
    for (const TLinea& l : lineas_)
        texto += l.Texto + l.Fin;
    return texto;
}

QByteArray TArchivoINI::Bytes() const
{
    const QString texto = Texto();
    switch (codificacion_) {
    case TCodificacionINI::Windows1252: {
        QByteArray bytes;
        if (CodificarWindows1252(texto, bytes))
            return bytes;
        return texto.toUtf8(); // a character beyond the code page: the file becomes UTF-8
    }
    case TCodificacionINI::Utf8ConBOM:
        return kIniBomUtf8 + texto.toUtf8();
    case TCodificacionINI::Utf16LE: {
        QStringEncoder codificador(QStringConverter::Utf16LE);
        return kIniBomUtf16LE + QByteArray(codificador(texto));
    }
    case TCodificacionINI::Utf8:
        break;
    }
    return texto.toUtf8();
}

void TArchivoINI::PonerTexto(const QString& Texto)
{
    lineas_.clear();
    bool finVisto = false;
    qsizetype inicio = 0;
    const qsizetype n = Texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Texto[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // A carriage return followed by a line feed is one end of two characters. In "a\r\nb" the
        // end is found at 1, i is moved to 2 and the loop takes it to 3, where the next line
        // starts.
        const qsizetype largo = (c == u'\r' && i + 1 < n && Texto[i + 1] == u'\n') ? 2 : 1;
        TLinea linea{Texto.mid(inicio, i - inicio), Texto.mid(i, largo)};
        // The first line end found becomes the one for inserted lines.
        if (!finVisto) {
            finPreferido_ = linea.Fin;
            finVisto = true;
        }
        lineas_.append(linea);
        i += largo - 1;
        inicio = i + 1;
    }
    // Only text left without a line end adds a line here; a file ending in one gets no extra empty
    // line.
    if (inicio < n)
        lineas_.append(TLinea{Texto.mid(inicio), QString()});
}

int TArchivoINI::LineaSeccion(const QString& Seccion) const
{
    const QString buscada = Seccion.trimmed();
    QString nombre;
    for (int i = 0; i < lineas_.size(); ++i)
        if (IniCabecera(lineas_[i].Texto, &nombre) && IniMismoNombre(nombre, buscada))
            return i;
    return -1;
}

int TArchivoINI::LineaClave(int LineaCabecera, const QString& Clave) const
{
    const QString buscada = Clave.trimmed();
    // The search stops at the next header, so keys in a later section of the same name are not
    // seen.
    for (int i = LineaCabecera + 1; i < lineas_.size() && !IniCabecera(lineas_[i].Texto); ++i) {
        QStringView clave;
        if (IniClave(lineas_[i].Texto, &clave) && IniMismoNombre(clave, buscada))
            return i;
    }
    return -1;
}

bool TArchivoINI::ExisteSeccion(const QString& Seccion) const
{
    return LineaSeccion(Seccion) >= 0;
}

bool TArchivoINI::ExisteClave(const QString& Seccion, const QString& Clave) const
{
    const int cabecera = LineaSeccion(Seccion);
    return cabecera >= 0 && LineaClave(cabecera, Clave) >= 0;
}

QString TArchivoINI::Valor(const QString& Seccion, const QString& Clave, const QString& Defecto) const
{
    const int cabecera = LineaSeccion(Seccion);
    const int i = cabecera < 0 ? -1 : LineaClave(cabecera, Clave);
    // Defecto stands for a missing key only; a key with nothing after it returns an empty text.
    if (i < 0)
        return Defecto;
    QStringView clave, valor;
    IniClave(lineas_[i].Texto, &clave, &valor);
    return valor.toString();
}

QStringList TArchivoINI::Secciones() const
{
    QStringList secciones;
    QString nombre;
    // Names differing only in case are listed once, spelled as they first appear.
    for (const TLinea& l : lineas_)
        if (IniCabecera(l.Texto, &nombre) && !secciones.contains(nombre, Qt::CaseInsensitive))
            secciones.append(nombre);
    return secciones;
}

QStringList TArchivoINI::Claves(const QString& Seccion) const
{
    QStringList claves;
    const int cabecera = LineaSeccion(Seccion);
    if (cabecera < 0)
        return claves;
    for (int i = cabecera + 1; i < lineas_.size() && !IniCabecera(lineas_[i].Texto); ++i) {
        QStringView clave;
        if (IniClave(lineas_[i].Texto, &clave) && !claves.contains(clave.toString(), Qt::CaseInsensitive))
            claves.append(clave.toString());
    }
    return claves;
}

void TArchivoINI::InsertarLinea(int Posicion, const QString& Texto)
{
    // The line before the new one must end, or both would run together; a
    // text whose last line had no line end keeps ending without one.
    QString fin = finPreferido_;
    // Adding "b=2" after a final "a=1" without an end gives "a=1" its end and leaves "b=2" without
    // one.
    if (Posicion > 0 && lineas_[Posicion - 1].Fin.isEmpty()) {
        lineas_[Posicion - 1].Fin = finPreferido_;
        fin.clear();
    }
    lineas_.insert(Posicion, TLinea{Texto, fin});
}

void TArchivoINI::SetValor(const QString& Seccion, const QString& Clave, const QString& Valor)
{
    const QString seccion = Seccion.trimmed();
    const QString clave = Clave.trimmed();
    auto tieneSalto = [](const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); };
    if (seccion.isEmpty() || tieneSalto(seccion) || seccion.contains(u']'))
        throw EArchivoINI(QStringLiteral("Nombre de sección no válido: ") + Seccion);
    // Such a key could not be read back: an equals sign would cut it short, and an opening bracket
    // or semicolon would make the line a header or a comment.
    if (clave.isEmpty() || tieneSalto(clave) || clave.contains(u'=') || clave.startsWith(u'[')
        || clave.startsWith(u';'))
        throw EArchivoINI(QStringLiteral("Nombre de clave no válido: ") + Clave);
    const QString valor = IniUnaLinea(Valor);

    const int cabecera = LineaSeccion(seccion);
    // A new section goes at the end of the file with no blank line before it; AgregarLineaVacia is
    // there for callers who want one.
    if (cabecera < 0) {
        InsertarLinea(int(lineas_.size()), u'[' + seccion + u']');
        InsertarLinea(int(lineas_.size()), clave + u'=' + valor);
        return;
    }
    const int i = LineaClave(cabecera, clave);
    if (i >= 0) {
        // The line keeps its key as written and the blanks up to the value.
        QString& texto = lineas_[i].Texto;
        const qsizetype igual = texto.indexOf(u'=');
        // A key written without an equals sign gets one: "k" becomes "k=5".
        if (igual < 0) {
            texto = QStringView(texto).trimmed().toString() + u'=' + valor;
            return;
        }
        // Setting 5 turns "k = 1" into "k = 5". Everything from the old value on is replaced,
        // including a semicolon and what follows it.
        qsizetype inicioValor = igual + 1;
        while (inicioValor < texto.size() && (texto[inicioValor] == u' ' || texto[inicioValor] == u'\t'))
            ++inicioValor;
        // When only blanks follow the equals sign there is no value to line up with, so they are
        // dropped.
        if (inicioValor == texto.size())
            inicioValor = igual + 1;
        texto = texto.left(inicioValor) + valor;
        return;
    }
    // After the last key of the section: blank lines and comments that
    // stand before the next header stay with it.
    int ultima = cabecera;
    // In a section without keys the new one goes right below the header.
    for (int j = cabecera + 1; j < lineas_.size() && !IniCabecera(lineas_[j].Texto); ++j) {
        QStringView c;
        if (IniClave(lineas_[j].Texto, &c))
            ultima = j;
    }
    InsertarLinea(ultima + 1, clave + u'=' + valor);
}

void TArchivoINI::AgregarLineaVacia()
{
    InsertarLinea(int(lineas_.size()), QString());
}

bool TArchivoINI::TerminaEnLineaVacia() const
{
    // An empty file counts as ending in a blank line. One ending in "a=1" and a line end does not,
    // as its last line is "a=1".
    return lineas_.isEmpty() || lineas_.last().Texto.trimmed().isEmpty();
}

} // namespace fw
