// The format of a message file, told by its first characters.
#include "edi/module/TMDOdette.h"

namespace TMDOdette {

void DetectarFormatoMensaje(const QString& NombreArchivo, QString& Formato)
{
    QString texto;
    // A file that cannot be read gets the same answer as one whose format is not recognised, so a
    // caller that needs to tell the two apart must test the reading itself.
    Formato =
        TMDOdette::LeerTextoMensaje(NombreArchivo, texto) ? DetectarFormatoTexto(texto) : QStringLiteral("DESCONOCIDO");
}

QString DetectarFormatoTexto(const QString& Texto)
{
    const QString desconocido = QStringLiteral("DESCONOCIDO");
    const QStringList lineas = TMDOdette::LineasTexto(Texto.left(4096));
    if (lineas.isEmpty())
        return desconocido;
    // Only the first line is judged, up to its first apostrophe and to 100 characters at most; a
    // tag that comes later in the file is not looked for.
    const QString juzgado = lineas.first().section(u'\'', 0, 0).left(100);
    for (qsizetype i = 0; i < juzgado.size(); ++i) {
        const QChar ch = juzgado.at(i);
        // Blanks and signs before the tag are skipped, and the first ASCII letter or digit decides
        // the answer. "<?xml" is thus recognised at its x, by "xml".
        if (!((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9')))
            continue;
        const QString tres = juzgado.mid(i, 3);
        if (tres == QLatin1String("UNB") || tres == QLatin1String("UNA") || tres == QLatin1String("UNH"))
            return QStringLiteral("EDIFACT");
        if (tres == QLatin1String("511"))
            return QStringLiteral("VDA");
        if (tres == QLatin1String("<?x") || tres == QLatin1String("xml"))
            return QStringLiteral("XML");
        if (tres == QLatin1String("HDR"))
            return QStringLiteral("NexMart");
        if (tres == QLatin1String("ISA"))
            return QStringLiteral("X12");
        return desconocido;
    }
    return desconocido;
}

} // namespace TMDOdette
