// FTP folder listings read into entries (ListadoFTP.h).
#include "platform/services/ListadoFTP.h"

#include <QRegularExpression>

namespace fw::services {

namespace listadoFtp {

// Type and permissions, links, owner and group (the group may be missing),
// size, the date as "Mon dd hh:mm" or "Mon dd yyyy", the name.
const QRegularExpression& LineaUnix()
{
    // The owner and group part is lazy: one word is tried first and a second only if no size
    // follows. In "1 own grp 1234 Dec 17 06:58 name", "grp" is not a number, so both words are
    // consumed and 1234 is the size.
    static const QRegularExpression r(QStringLiteral(
        "^([-dlbcps])[-rwxsStT]{9}[+.@]?\\s+\\d+\\s+(?:\\S+\\s+){1,2}?(\\d+)\\s+"
        "[A-Za-z]{3}\\s+\\d{1,2}\\s+(?:\\d{1,2}:\\d{2}|\\d{4})\\s(.+)$"));
    return r;
}

// Date, time with AM/PM, "<DIR>" or the size, the name.
const QRegularExpression& LineaDos()
{
    static const QRegularExpression r(QStringLiteral(
        "^\\d{1,2}-\\d{1,2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}\\s*(?:[AaPp][Mm])?\\s+(<DIR>|\\d+)\\s+(.+)$"));
    return r;
}

// Removes inner blanks as well as outer ones: "a b.txt" becomes "ab.txt".
QString SinBlancosFtp(const QString& Texto)
{
    QString r;
    for (const QChar c : Texto)
        if (!c.isSpace())
            r += c;
    return r;
}

} // namespace listadoFtp

bool AnalizarLineaListadoFTP(const QString& Linea, TEntradaListadoFTP& Entrada)
{
    // Clears what an earlier line left, so a reused entry never mixes two lines.
    Entrada = TEntradaListadoFTP();
    QString linea = Linea;
    while (linea.endsWith(u'\r') || linea.endsWith(u'\n'))
        linea.chop(1);
    const QRegularExpressionMatch u = listadoFtp::LineaUnix().match(linea);
    if (u.hasMatch()) {
        const QChar tipo = u.captured(1).at(0);
        Entrada.EsCarpeta = tipo == u'd';
        Entrada.EsEnlace = tipo == u'l';
        bool ok = false;
        const qint64 tamano = u.captured(2).toLongLong(&ok);
        // Digits that overflow 64 bits leave the size unknown (-1) but keep the entry.
        Entrada.Tamano = ok ? tamano : -1;
        QString nombre = u.captured(3).trimmed();
        if (Entrada.EsEnlace) {
            // A link is listed as "name -> target"; cutting at the first arrow keeps "name".
            const qsizetype flecha = nombre.indexOf(QLatin1String(" -> "));
            if (flecha >= 0)
                nombre.truncate(flecha);
        }
        Entrada.Nombre = nombre;
        return !nombre.isEmpty();
    }
    const QRegularExpressionMatch d = listadoFtp::LineaDos().match(linea);
    if (d.hasMatch()) {
        const QString tamano = d.captured(1);
        Entrada.EsCarpeta = tamano == QLatin1String("<DIR>");
        bool ok = false;
        // "<DIR>" does not convert to a number, so a folder ends with size -1.
        const qint64 n = tamano.toLongLong(&ok);
        Entrada.Tamano = ok ? n : -1;
        Entrada.Nombre = d.captured(2).trimmed();
        return !Entrada.Nombre.isEmpty();
    }
    return false;
}

QList<TEntradaListadoFTP> AnalizarListadoFTP(const QStringList& Lineas)
{
    QList<TEntradaListadoFTP> r;
    for (const QString& l : Lineas) {
        TEntradaListadoFTP e;
        if (AnalizarLineaListadoFTP(l, e))
            r << e;
    }
    return r;
}

QStringList NombresPorColumnasFTP(const QStringList& Lineas)
{
    QStringList r;
    // Offsets count from 0: mid(39, 30) starts at column 40. A line shorter than the offset gives
    // an empty name and is dropped. With exactly three lines the loop starts past the end and the
    // result is empty.
    const bool corto = Lineas.size() < 3;
    for (qsizetype i = corto ? 0 : 3; i < Lineas.size(); ++i) {
        const QString nombre =
            listadoFtp::SinBlancosFtp(corto ? Lineas.at(i).mid(39, 30) : Lineas.at(i).mid(68, 22));
        if (!nombre.isEmpty())
            r << nombre;
    }
    return r;
}

bool EsNombreBaseSeguro(const QString& Nombre)
{
    // Two dots are refused anywhere, so "a..b" fails too, while a single dot is refused only as
    // the whole name.
    if (Nombre.isEmpty() || Nombre == QLatin1String(".") || Nombre.contains(QLatin1String("..")))
        return false;
    // The category test adds the control characters from 0x80 to 0x9F, which the numeric limits do
    // not reach.
    for (const QChar c : Nombre)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F
            || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace fw::services
