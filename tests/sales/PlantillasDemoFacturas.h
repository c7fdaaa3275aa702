#pragma once
// The templates of a demo script (the invoices' unless another is named),
// read the way it writes them (code, and the text of its instructions: the
// script's quoted texts and line breaks), for tests and benchmarks that
// print on them.
#include <QFile>
#include "tests/fixtures/RutasFuente.h"
#include <QHash>
#include <QRegularExpression>
#include <QString>

namespace fw::test {

inline QHash<QString, QString> PlantillasDemo(const QString& Guion = QStringLiteral("30_facturas.sql"))
{
    QFile f(fwtest::RutaFuente(QStringLiteral("scripts/demo/")) + Guion);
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
