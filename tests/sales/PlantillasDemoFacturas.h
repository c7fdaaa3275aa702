#pragma once
// The invoice templates of the demo data, read from the demo script the way
// it writes them (code, and the text of its instructions: the script's
// quoted texts and line breaks), for tests that print on them.
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>

namespace fw::test {

inline QHash<QString, QString> PlantillasDemo()
{
    QFile f(QStringLiteral(FW_SOURCE_DIR "/scripts/demo/30_facturas.sql"));
    QHash<QString, QString> r;
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QString texto = QString::fromUtf8(f.readAll());
    const QRegularExpression tupla(QStringLiteral("\\('(\\w+)', '[^']*', '[^']*', '\\w*', '\\w*', '', '\\w*', '',"
                                                  "((?:\\s|'[^']*'|\\|\\||char\\(13, 10\\))+)\\)"));
    const QRegularExpression pieza(QStringLiteral("'([^']*)'|char\\(13, 10\\)"));
    for (auto m = tupla.globalMatch(texto); m.hasNext();) {
        const auto t = m.next();
        QString instrucciones;
        for (auto p = pieza.globalMatch(t.captured(2)); p.hasNext();) {
            const auto q = p.next();
            instrucciones += q.captured(1).isNull() ? QStringLiteral("\r\n") : q.captured(1);
        }
        r.insert(t.captured(1), instrucciones);
    }
    return r;
}

} // namespace fw::test
