// Small public routines of the common services that other units call:
// tax identifiers, the text scrambler, the network name of a path and the
// adapter's address, starting programs, the program map by number, HTML
// into text, files as Base64, namespace prefixes, HTML formatting and the
// page of an error list, pop-up menus and the redraw lock.
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TIdentificadoresFiscales.h"
#include "data/TModuloDatos.h"
#include "helpers/Sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QWidget>

namespace geneinicUtilidades {

// One row pairs an entity's name, without the ampersand and the semicolon, with its Unicode code
// point. Names are plain ASCII and their case counts: "Dagger" and "dagger" are two different
// characters.
struct TEntidadHTML {
    const char* Nombre;
    char32_t Codigo;
};
// The character entities of HTML 4 by name.
const TEntidadHTML kEntidades[] = {
    {"AElig", 0xC6},    {"Aacute", 0xC1},   {"Acirc", 0xC2},    {"Agrave", 0xC0},   {"Alpha", 0x391},
    {"Aring", 0xC5},    {"Atilde", 0xC3},   {"Auml", 0xC4},     {"Beta", 0x392},    {"Ccedil", 0xC7},
    {"Chi", 0x3A7},     {"Dagger", 0x2021}, {"Delta", 0x394},   {"ETH", 0xD0},      {"Eacute", 0xC9},
    {"Ecirc", 0xCA},    {"Egrave", 0xC8},   {"Epsilon", 0x395}, {"Eta", 0x397},     {"Euml", 0xCB},
    {"Gamma", 0x393},   {"Iacute", 0xCD},   {"Icirc", 0xCE},    {"Igrave", 0xCC},   {"Iota", 0x399},
    {"Iuml", 0xCF},     {"Kappa", 0x39A},   {"Lambda", 0x39B},  {"Mu", 0x39C},      {"Ntilde", 0xD1},
    {"Nu", 0x39D},      {"OElig", 0x152},   {"Oacute", 0xD3},   {"Ocirc", 0xD4},    {"Ograve", 0xD2},
    {"Omega", 0x3A9},   {"Omicron", 0x39F}, {"Oslash", 0xD8},   {"Otilde", 0xD5},   {"Ouml", 0xD6},
    {"Phi", 0x3A6},     {"Pi", 0x3A0},      {"Prime", 0x2033},  {"Psi", 0x3A8},     {"Rho", 0x3A1},
    {"Scaron", 0x160},  {"Sigma", 0x3A3},   {"THORN", 0xDE},    {"Tau", 0x3A4},     {"Theta", 0x398},
    {"Uacute", 0xDA},   {"Ucirc", 0xDB},    {"Ugrave", 0xD9},   {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E},      {"Yacute", 0xDD},   {"Yuml", 0x178},    {"Zeta", 0x396},    {"aacute", 0xE1},
    {"acirc", 0xE2},    {"acute", 0xB4},    {"aelig", 0xE6},    {"agrave", 0xE0},   {"alefsym", 0x2135},
    {"alpha", 0x3B1},   {"amp", 0x26},      {"and", 0x2227},    {"ang", 0x2220},    {"aring", 0xE5},
    {"asymp", 0x2248},  {"atilde", 0xE3},   {"auml", 0xE4},     {"bdquo", 0x201E},  {"beta", 0x3B2},
    {"brvbar", 0xA6},   {"bull", 0x2022},   {"cap", 0x2229},    {"ccedil", 0xE7},   {"cedil", 0xB8},
    {"cent", 0xA2},     {"chi", 0x3C7},     {"circ", 0x2C6},    {"clubs", 0x2663},  {"cong", 0x2245},
    {"copy", 0xA9},     {"crarr", 0x21B5},  {"cup", 0x222A},    {"curren", 0xA4},   {"dArr", 0x21D3},
    {"dagger", 0x2020}, {"darr", 0x2193},   {"deg", 0xB0},      {"delta", 0x3B4},   {"diams", 0x2666},
    {"divide", 0xF7},   {"eacute", 0xE9},   {"ecirc", 0xEA},    {"egrave", 0xE8},   {"empty", 0x2205},
    {"emsp", 0x2003},   {"ensp", 0x2002},   {"epsilon", 0x3B5}, {"equiv", 0x2261},  {"eta", 0x3B7},
    {"eth", 0xF0},      {"euml", 0xEB},     {"euro", 0x20AC},   {"exist", 0x2203},  {"fnof", 0x192},
    {"forall", 0x2200}, {"frac12", 0xBD},   {"frac14", 0xBC},   {"frac34", 0xBE},   {"frasl", 0x2044},
    {"gamma", 0x3B3},   {"ge", 0x2265},     {"gt", 0x3E},       {"hArr", 0x21D4},   {"harr", 0x2194},
    {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED},   {"icirc", 0xEE},    {"iexcl", 0xA1},
    {"igrave", 0xEC},   {"image", 0x2111},  {"infin", 0x221E},  {"int", 0x222B},    {"iota", 0x3B9},
    {"iquest", 0xBF},   {"isin", 0x2208},   {"iuml", 0xEF},     {"kappa", 0x3BA},   {"lArr", 0x21D0},
    {"lambda", 0x3BB},  {"lang", 0x2329},   {"laquo", 0xAB},    {"larr", 0x2190},   {"lceil", 0x2308},
    {"ldquo", 0x201C},  {"le", 0x2264},     {"lfloor", 0x230A}, {"lowast", 0x2217}, {"loz", 0x25CA},
    {"lrm", 0x200E},    {"lsaquo", 0x2039}, {"lsquo", 0x2018},  {"lt", 0x3C},       {"macr", 0xAF},
    {"mdash", 0x2014},  {"micro", 0xB5},    {"middot", 0xB7},   {"minus", 0x2212},  {"mu", 0x3BC},
    {"nabla", 0x2207},  {"nbsp", 0xA0},     {"ndash", 0x2013},  {"ne", 0x2260},     {"ni", 0x220B},
    {"not", 0xAC},      {"notin", 0x2209},  {"nsub", 0x2284},   {"ntilde", 0xF1},   {"nu", 0x3BD},
    {"oacute", 0xF3},   {"ocirc", 0xF4},    {"oelig", 0x153},   {"ograve", 0xF2},   {"oline", 0x203E},
    {"omega", 0x3C9},   {"omicron", 0x3BF}, {"oplus", 0x2295},  {"or", 0x2228},     {"ordf", 0xAA},
    {"ordm", 0xBA},     {"oslash", 0xF8},   {"otilde", 0xF5},   {"otimes", 0x2297}, {"ouml", 0xF6},
    {"para", 0xB6},     {"part", 0x2202},   {"permil", 0x2030}, {"perp", 0x22A5},   {"phi", 0x3C6},
    {"pi", 0x3C0},      {"piv", 0x3D6},     {"plusmn", 0xB1},   {"pound", 0xA3},    {"prime", 0x2032},
    {"prod", 0x220F},   {"prop", 0x221D},   {"psi", 0x3C8},     {"quot", 0x22},     {"rArr", 0x21D2},
    {"radic", 0x221A},  {"rang", 0x232A},   {"raquo", 0xBB},    {"rarr", 0x2192},   {"rceil", 0x2309},
    {"rdquo", 0x201D},  {"real", 0x211C},   {"reg", 0xAE},      {"rfloor", 0x230B}, {"rho", 0x3C1},
    {"rlm", 0x200F},    {"rsaquo", 0x203A}, {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"scaron", 0x161},
    {"sdot", 0x22C5},   {"sect", 0xA7},     {"shy", 0xAD},      {"sigma", 0x3C3},   {"sigmaf", 0x3C2},
    {"sim", 0x223C},    {"spades", 0x2660}, {"sub", 0x2282},    {"sube", 0x2286},   {"sum", 0x2211},
    {"sup", 0x2283},    {"sup1", 0xB9},     {"sup2", 0xB2},     {"sup3", 0xB3},     {"supe", 0x2287},
    {"szlig", 0xDF},    {"tau", 0x3C4},     {"there4", 0x2234}, {"theta", 0x3B8},   {"thetasym", 0x3D1},
    {"thinsp", 0x2009}, {"thorn", 0xFE},    {"tilde", 0x2DC},   {"times", 0xD7},    {"trade", 0x2122},
    {"uArr", 0x21D1},   {"uacute", 0xFA},   {"uarr", 0x2191},   {"ucirc", 0xFB},    {"ugrave", 0xF9},
    {"uml", 0xA8},      {"upsih", 0x3D2},   {"upsilon", 0x3C5}, {"uuml", 0xFC},     {"weierp", 0x2118},
    {"xi", 0x3BE},      {"yacute", 0xFD},   {"yen", 0xA5},      {"yuml", 0xFF},     {"zeta", 0x3B6},
    {"zwj", 0x200D},    {"zwnj", 0x200C},
};

// Works in one pass from left to right and never reads its own output again, so "&amp;lt;" becomes
// "&lt;" and not "<". Whatever is not a known entity stays in the text exactly as written.
QString DecodificarEntidades(const QString& Texto)
{
    // Built on the first call and kept for later ones, so a row added to the table needs no other
    // change.
    static const QHash<QString, char32_t> porNombre = [] {
        QHash<QString, char32_t> h;
        for (const TEntidadHTML& e : kEntidades)
            h.insert(QString::fromLatin1(e.Nombre), e.Codigo);
        return h;
    }();
    // The closing semicolon is required: "&amp" without it is left alone. The limits on length
    // keep every number within 32 bits, and a name may have 2 to 10 characters, so a longer name
    // added to the table would never be found.
    static const QRegularExpression entidad(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{1,9});"));
    QString r;
    qsizetype desde = 0;
    auto it = entidad.globalMatch(Texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString nombre = m.captured(1);
        char32_t codigo = 0;
        if (nombre.startsWith(u'#')) {
            bool ok = false;
            // "&#65;" and "&#x41;" both give the letter A: the first is read in base 10 after the
            // "#", the second in base 16 after the "#x".
            const bool hex = nombre.size() > 1 && (nombre.at(1) == u'x' || nombre.at(1) == u'X');
            const uint valor = hex ? nombre.mid(2).toUInt(&ok, 16) : nombre.mid(1).toUInt(&ok, 10);
            // Zero, values past the end of Unicode and the surrogate range D800 to DFFF are no
            // characters of their own; for them the code stays 0, which means "not decoded" below.
            if (ok && valor > 0 && valor <= 0x10FFFF && !(valor >= 0xD800 && valor <= 0xDFFF))
                codigo = valor;
        } else {
            codigo = porNombre.value(nombre, 0);
        }
        // The start of the pending text is not moved here, so the unknown entity is copied out
        // unchanged together with the plain text that follows it.
        if (codigo == 0)
            continue;
        r += QStringView(Texto).mid(desde, m.capturedStart() - desde);
        // Goes through UCS-4 because a code above FFFF takes two QChars; a cast to a single QChar
        // would cut it.
        r += QString::fromUcs4(&codigo, 1);
        desde = m.capturedEnd();
    }
    r += QStringView(Texto).mid(desde);
    return r;
}

// The no-break space (A0) does not count as blank here; HtmlToText turns it into a normal space
// before it trims.
bool EsBlancoOControl(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace geneinicUtilidades

// ---- Tax identifiers ----

bool TfGENEINIC::EsDNIValido(const QString& DNI)
{
    // This check and the three routines after it only forward to TIdentificadoresFiscales, so a
    // change in the rules for these identifiers belongs there.
    return TIdentificadoresFiscales::EsDNIValido(DNI);
}

bool TfGENEINIC::EsNIFValido(const QString& NIF)
{
    return TIdentificadoresFiscales::EsNIFValido(NIF);
}

bool TfGENEINIC::EsCIFValido(const QString& CIF)
{
    return TIdentificadoresFiscales::EsCIFValido(CIF);
}

QString TfGENEINIC::CalcularNIF(const QString& NIF)
{
    return TIdentificadoresFiscales::CalcularNIF(NIF);
}

// ---- System ----

QString TfGENEINIC::EncriptarTextoZRB(const QString& Texto, const QString& Opciones)
{
    // The leading "::" picks the free function of the same name. Without it the method would call
    // itself without end.
    return ::EncriptarTextoZRB(Texto, Opciones);
}

QString TfGENEINIC::GetUNCName(const QString& LocalPath)
{
    // The mounts of this system: a path under a network share's mount point
    // is named by the share itself.
    QFile montajes(QStringLiteral("/proc/self/mounts"));
    // A path that cannot be looked up comes back as it was given, so the caller gets no sign that
    // the mounts could not be read.
    if (LocalPath.isEmpty() || !montajes.open(QIODevice::ReadOnly | QIODevice::Text))
        return LocalPath;
    return NombreUNCEnMontajes(LocalPath, montajes.readAll());
}

// Works on the text of the mount table alone, apart from making a relative path absolute. With
// "//srv/datos" mounted as cifs on "/mnt/datos", the path "/mnt/datos/a/b.txt" becomes
// "//srv/datos/a/b.txt". A path under no share returns as given, not in its absolute form.
QString TfGENEINIC::NombreUNCEnMontajes(const QString& LocalPath, const QByteArray& Montajes)
{
    // Both the path and the mount points are cleaned, which drops "..", doubled slashes and a
    // trailing slash; the comparison below is by text and needs the two in the same shape.
    // Symbolic links are not followed.
    const QString ruta = QDir::cleanPath(QFileInfo(LocalPath).absoluteFilePath());
    QString mejorPunto, mejorRecurso;
    for (const QByteArray& linea : Montajes.split('\n')) {
        const QList<QByteArray> campos = linea.split(' ');
        // The first three fields of a line are the source, the mount point and the file system
        // type. Shorter lines, such as the empty one after the last line break, are skipped before
        // the type is read.
        if (campos.size() < 3 || (campos.at(2) != "cifs" && campos.at(2) != "smb3"))
            continue;
        // Blanks and the like come written as octal escapes ("\040").
        auto decodificar = [](const QByteArray& c) {
            QByteArray r;
            for (qsizetype i = 0; i < c.size(); ++i) {
                // An escape needs three characters after the backslash. "\040" is read in base 8
                // as 32, a space, and the index jumps over the digits; if they are not octal, the
                // backslash is kept as an ordinary character.
                if (c.at(i) == '\\' && i + 3 < c.size()) {
                    bool ok = false;
                    const int v = c.mid(i + 1, 3).toInt(&ok, 8);
                    if (ok) {
                        r += char(v);
                        i += 3;
                        continue;
                    }
                }
                r += c.at(i);
            }
            // Converted to text only after all bytes are restored, since one UTF-8 letter may be
            // spread over several escapes.
            return QString::fromUtf8(r);
        };
        const QString punto = QDir::cleanPath(decodificar(campos.at(1)));
        // The slash added to the mount point keeps "/mnt/datos" from claiming "/mnt/datos2/x". Of
        // several mount points that fit, the longest wins, so a share mounted inside another one
        // names its own files.
        if ((ruta == punto || ruta.startsWith(punto + u'/')) && punto.size() > mejorPunto.size()) {
            mejorPunto = punto;
            mejorRecurso = decodificar(campos.at(0));
        }
    }
    if (mejorPunto.isEmpty())
        return LocalPath;
    // The result uses forward slashes throughout. Trailing ones are cut from the share because the
    // rest of the path starts with its own slash, or is empty when the path is the mount point
    // itself.
    mejorRecurso.replace(u'\\', u'/');
    while (mejorRecurso.endsWith(u'/'))
        mejorRecurso.chop(1);
    return mejorRecurso + ruta.mid(mejorPunto.size());
}

// Takes the first address that is not all zeros; if there is none, the last zero address stays,
// and an empty list gives an empty text. "00:1a:2b:3c:4d:5e" becomes "00-1A-2B-3C-4D-5E", or
// "001A2B3C4D5E" with SinSeparadores.
QString TfGENEINIC::DireccionMAC(const QStringList& DireccionesAdaptadores, const QString& Opciones)
{
    QString direccion;
    for (const QString& hw : DireccionesAdaptadores) {
        direccion = hw.toUpper();
        direccion.replace(u':', u'-');
        // The next adapter is asked only while the address is all zeros.
        if (direccion != QLatin1String("00-00-00-00-00-00"))
            break;
    }
    if (Opciones.contains(QLatin1String("SinSeparadores"))) {
        direccion.remove(u'-');
        // Only the form without separators promises twelve digits; in the other form the caller
        // gets an empty text when there is no adapter.
        if (direccion.isEmpty())
            direccion = QStringLiteral("000000000000");
    }
    return direccion;
}

QString TfGENEINIC::GetMACAddress(const QString& Opciones)
{
    QStringList direcciones;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interfaz : interfaces) {
        const QString hw = interfaz.hardwareAddress();
        // Five colons mean six bytes, the usual length of a MAC address; interfaces with no
        // address or a longer one are left out. The order in which Qt lists the interfaces decides
        // which address is used.
        if (!interfaz.flags().testFlag(QNetworkInterface::IsLoopBack) && hw.count(u':') == 5)
            direcciones << hw;
    }
    return DireccionMAC(direcciones, Opciones);
}

void TfGENEINIC::ExecuteWindowsProgram(const QString& Programa, const QString& Modo)
{
    EjecutarPrograma(Programa, Modo);
}

// Returns what stands before the first "=" of the first line whose number is Id: "Clientes=12"
// answers "Clientes" for 12. A line without a valid number counts as 0, so Id 0 finds the first
// such line, and a line with no "=" is returned whole.
QString TfGENEINIC::GetEntradaRAVAVUMAP(int Id) const
{
    for (const QString& linea : MapaProgramas) {
        const qsizetype igual = linea.indexOf(u'=');
        bool ok = false;
        int numero = (igual >= 0 ? linea.mid(igual + 1) : QString()).trimmed().toInt(&ok);
        if (!ok)
            numero = 0;
        if (numero == Id)
            return igual >= 0 ? linea.left(igual) : linea;
    }
    return QString();
}

// ---- Texts ----

QString TfGENEINIC::HtmlToText(const QString& Html)
{
    using QRE = QRegularExpression;
    static const QRE saltos(QStringLiteral("(?i)<\\s*br\\s*/?\\s*>|(?i)<\\s*hr\\s*?\\s*>"));
    static const QRE cierres(QStringLiteral("(?i)<\\s*/\\s*(p|div|h[1-6]|tr)\\s*>|(?i)<\\s*/\\s*(li)\\s*>"));
    static const QRE aperturas(QStringLiteral("(?i)<\\s*(p|div|ul|ol|table|tr|li|h[1-6])(\\s[^>]*)?>"));
    // Scripts and styles are removed with their content, which has to happen before the general
    // tag pattern runs: that one takes away only the tags and would leave the code inside them as
    // visible text.
    static const QRE scripts(QStringLiteral("(?is)<\\s*script\\b.*?</\\s*script\\s*>"));
    static const QRE estilos(QStringLiteral("(?is)<\\s*style\\b.*?</\\s*style\\s*>"));
    static const QRE etiquetas(QStringLiteral("(?s)<[^>]*>"));
    static const QRE blancos(QStringLiteral("[ \\t]+"));
    static const QRE lineasVacias(QStringLiteral("(\\r\\n)\\s+(\\r\\n)"));
    static const QRE variasLineas(QStringLiteral("(\\r\\n){3,}"));
    QString t = Html;
    t.replace(saltos, QStringLiteral("\r\n"));
    t.remove(cierres);
    t.remove(aperturas);
    t.remove(scripts);
    t.remove(estilos);
    t.remove(etiquetas);
    // Entities are decoded only once the tags are gone. Done earlier, an escaped "&lt;b&gt;" that
    // the reader should see would turn into a tag and be deleted.
    t = geneinicUtilidades::DecodificarEntidades(t);
    t.replace(QChar(0x00A0), u' ');
    // The plain entity was decoded above; what can still be found here comes from a doubly escaped
    // "&amp;nbsp;".
    t.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    t.replace(blancos, QStringLiteral(" "));
    // The blanks between the two breaks may themselves contain breaks, so a whole run shrinks to
    // one empty line: three breaks in a row become two.
    t.replace(lineasVacias, QStringLiteral("\\1\\2"));
    t.replace(variasLineas, QStringLiteral("\r\n\r\n"));
    qsizetype inicio = 0, fin = t.size();
    while (inicio < fin && geneinicUtilidades::EsBlancoOControl(t.at(inicio)))
        ++inicio;
    while (fin > inicio && geneinicUtilidades::EsBlancoOControl(t.at(fin - 1)))
        --fin;
    return t.mid(inicio, fin - inicio);
}

QString TfGENEINIC::ImagenAStringBase64(const QString& NombreArchivo)
{
    QFile archivo(NombreArchivo);
    // A file that exists but cannot be opened raises the same exception as one that is missing; a
    // folder is refused too.
    if (!QFileInfo(NombreArchivo).isFile() || !archivo.open(QIODevice::ReadOnly))
        throw EArchivoNoEncontrado(QStringLiteral("No se encuentra el archivo: %1").arg(NombreArchivo));
    const QByteArray codificado = archivo.readAll().toBase64();
    QByteArray r;
    // Lines of 76 characters with a break between them and none after the last. 100 bytes give 136
    // characters, so one line of 76 and one of 60. An empty file gives an empty text.
    for (qsizetype i = 0; i < codificado.size(); i += 76) {
        if (i > 0)
            r += "\r\n";
        r += codificado.mid(i, 76);
    }
    return QString::fromLatin1(r);
}

// Finds the prefix that a declaration binds to the given location. For xmlns:ds="urn:x" and
// "urn:x", cutting the 8 characters of ="urn:x" and the 5 of "xmlns" leaves ":ds", and so "ds". A
// default namespace has no prefix and returns the same empty text as a location not found. Only
// values in double quotes are seen.
QString TfGENEINIC::GetXMLNameSpace(const QString& Texto, const QString& UniversalLocation, const QString&)
{
    static const QRegularExpression declaracion(QStringLiteral("xmlns(.*?)=(\".*?\")"));
    const QString final = QStringLiteral("=\"") + UniversalLocation + u'"';
    auto it = declaracion.globalMatch(Texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).endsWith(final)) {
            QString prefijo = m.captured(0).chopped(final.size()).mid(5);
            prefijo.remove(u':');
            return prefijo;
        }
    }
    return QString();
}

// Attributes are applied in the order given, each around the result so far: "Negrita,Color=Rojo"
// puts the bold inside the red. Unknown names are ignored and case counts. The text is not
// escaped, which lets callers pass markup; plain text must be escaped by the caller.
QString TfGENEINIC::FmtTextoHTML(const QString& Atributos, const QString& Texto)
{
    static const QList<QPair<QString, QString>> colores = {
        {QStringLiteral("Color=Rojo"), QStringLiteral("red")},
        {QStringLiteral("Color=Azul"), QStringLiteral("blue")},
        {QStringLiteral("Color=Verde"), QStringLiteral("green")},
        {QStringLiteral("Color=Amarillo"), QStringLiteral("yellow")},
        {QStringLiteral("Color=Cyan"), QStringLiteral("cyan")},
        {QStringLiteral("Color=Magenta"), QStringLiteral("magenta")},
        {QStringLiteral("Color=Morado"), QStringLiteral("purple")},
    };
    QString r = Texto;
    for (const QString& atributo : Atributos.split(u',')) {
        const QString a = atributo.trimmed();
        if (a == QLatin1String("Negrita")) {
            r = QStringLiteral("<b>") + r + QStringLiteral("</b>");
            continue;
        }
        for (const auto& [nombre, color] : colores)
            if (a == nombre)
                r = QStringLiteral("<font color=\"%1\">").arg(color) + r + QStringLiteral("</font>");
    }
    return r;
}

QString TfGENEINIC::PaginaListaErrores(const QString& ListaErrores, const QString& Titulo)
{
    QStringList lineas;
    // The pair "\r\n" comes first in the pattern so that it counts as one break. Repeated lines
    // are kept once, at their first place.
    for (const QString& linea : ListaErrores.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r"))))
        if (!lineas.contains(linea))
            lineas << linea;
    QString errores, avisos;
    for (const QString& linea : lineas) {
        // Escaping leaves the "$" marks untouched, so they can still be found and removed at the
        // end. Lines with neither mark do not reach the page.
        const QString escapada = linea.toHtmlEscaped();
        if (linea.startsWith(QLatin1String("$Error$")))
            errores +=
                QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;<font color=\"red\">") + escapada + QStringLiteral("</font>\n");
        else if (linea.startsWith(QLatin1String("$Warning$")))
            avisos += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;<font color=\"orange\">") + escapada
                      + QStringLiteral("</font>\n");
    }
    QString cuerpo;
    if (!errores.isEmpty())
        cuerpo += QStringLiteral("\nLos siguientes errores deben subsanarse antes de continuar con el proceso:\n\n")
                  + FmtTextoHTML(QStringLiteral("Color=Rojo"), errores);
    if (!avisos.isEmpty())
        cuerpo += QStringLiteral("\nLos siguientes avisos puede que deban tenerse en cuenta antes de continuar con el "
                                 "proceso:\n\n")
                  + avisos;
    // With no errors and no warnings the result is an empty text rather than a page holding only
    // the title.
    if (cuerpo.trimmed().isEmpty())
        return QString();
    const QString fuente = NombreFuenteEstandar();
    // The font is filled in before the title and the body are joined on, so a "%1" inside an error
    // message is not taken for a placeholder. The line feeds gathered in the body become HTML
    // breaks here, all at once.
    QString pagina =
        QStringLiteral("<div style=\"font-family:%1; font-size:140%;\"><center><b><font color=\"blue\">").arg(fuente)
        + Titulo.toHtmlEscaped() + QStringLiteral("</font></b></center><hr></div>")
        + QStringLiteral("<div style=\"font-family:%1;\">").arg(fuente) + cuerpo.replace(u'\n', QStringLiteral("<br>"))
        + QStringLiteral("</div>");
    // The marks have done their work of choosing list and colour. They are removed together with
    // the blank after them; a mark written without that blank stays visible.
    pagina.replace(QLatin1String("$Error$ "), QString());
    pagina.replace(QLatin1String("$Warning$ "), QString());
    return pagina;
}

void TfGENEINIC::VerDetalleListaErrores(const QString& ListaErrores, const QString& Titulo)
{
    TModuloDatos::MostrarDetalle(Titulo, PaginaListaErrores(ListaErrores, Titulo),
                                 QStringLiteral("Interprete=HTML\r\nFormato=640,480"));
}

// ---- Controls ----

void TfGENEINIC::ShowPopUpMenu(QMenu* PopUpMenu, QWidget* Control, const QString&)
{
    if (!PopUpMenu || !Control)
        return;
    // The menu opens at the lower left corner of the control, in screen coordinates as popup
    // expects. The call returns at once without waiting for a choice, so the menu must outlive it.
    PopUpMenu->popup(Control->mapToGlobal(QPoint(0, Control->height())));
}

void TfGENEINIC::LockControl(QWidget* C, bool Lock)
{
    if (!C)
        return;
    // Qt keeps this as a switch and not as a count: after two locks, a single unlock lets the
    // control draw again.
    C->setUpdatesEnabled(!Lock);
    // Paints at once, so the changes made under the lock are on screen before the caller goes on,
    // without waiting for the event loop.
    if (!Lock)
        C->repaint();
}
