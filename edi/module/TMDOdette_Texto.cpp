// Message files read as text and as lines.
#include "edi/module/TMDOdette.h"
#include "platform/format/Windows1252.h"

#include <QFile>

namespace TMDOdette {

// The first three bytes decide the decoding: with the UTF-8 mark the rest is UTF-8, and the mark
// is skipped so that it does not become the first character.
QString TextoMensaje(const QByteArray& Bytes)
{
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.constData() + 3, Bytes.size() - 3);
    return fw::DecodificarWindows1252(Bytes);
}

// Texto is emptied first, so a file that cannot be opened leaves it empty.
bool LeerTextoMensaje(const QString& NombreArchivo, QString& Texto)
{
    Texto.clear();
    QFile f(NombreArchivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Texto = TextoMensaje(f.readAll());
    return true;
}

// CR LF, a lone CR and a lone LF each end a line; "A\r\n\r\nB\n" gives "A", "" and "B".
QStringList LineasTexto(const QString& Texto)
{
    QStringList lineas;
    qsizetype inicio = 0;
    const qsizetype n = Texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Texto.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lineas << Texto.mid(inicio, i - inicio);
        if (c == u'\r' && i + 1 < n && Texto.at(i + 1) == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        lineas << Texto.mid(inicio);
    return lineas;
}

} // namespace TMDOdette
