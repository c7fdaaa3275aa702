// The texts of the assistant's data questions (TextoSQLIA.h).
#include "ai/TextoSQLIA.h"

#include <QRegularExpression>

namespace fw::ai {

QString NormalizeLineBreaks(const QString& Texto)
{
    QString r = Texto;
    // CR LF is reduced to LF first, so that its CR is not taken for a break of its own. "a CRLF b
    // CR c" becomes "a LF b LF c", and the last step then makes each LF a CR LF.
    r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    r.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return r;
}

QString CleanSqlText(const QString& Texto)
{
    // The word boundary keeps tags that merely begin with these letters, such as <insert>, from
    // matching.
    static const QRegularExpression ins(QStringLiteral("</?ins\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QString r = Texto;
    r.remove(ins);
    r.replace(blancos, QStringLiteral(" "));
    return r.trimmed();
}

QString FormatSql(const QString& Texto)
{
    struct TCambio {
        const char* Patron;
        const char* Por;
    };
    static const TCambio cambios[] = {
        {"\\s+SELECT\\s+", "\r\nSELECT "},
        {"\\s+FROM\\s+", "\r\nFROM "},
        {"\\s+WHERE\\s+", "\r\nWHERE "},
        {"\\s+GROUP\\s+BY\\s+", "\r\nGROUP BY "},
        {"\\s+HAVING\\s+", "\r\nHAVING "},
        {"\\s+ORDER\\s+BY\\s+", "\r\nORDER BY "},
        {"\\s+INNER\\s+JOIN\\s+", "\r\nINNER JOIN "},
        {"\\s+LEFT\\s+JOIN\\s+", "\r\nLEFT JOIN "},
        {"\\s+RIGHT\\s+JOIN\\s+", "\r\nRIGHT JOIN "},
        {"\\s+FULL\\s+JOIN\\s+", "\r\nFULL JOIN "},
        // A JOIN that is the second word of the joins above stays with it.
        {"(?<!INNER)(?<!LEFT)(?<!RIGHT)(?<!FULL)\\s+JOIN\\s+", "\r\nJOIN "},
        {"\\s+ON\\s+", "\r\n  ON "},
        {"\\s+AND\\s+", "\r\n  AND "},
        {"\\s+OR\\s+", "\r\n  OR "},
    };
    // Compiled once, on the first call, in the order of the table: the loop below pairs pattern i
    // with replacement i.
    static const QList<QRegularExpression> patrones = [] {
        QList<QRegularExpression> r;
        for (const TCambio& c : cambios)
            r.append(QRegularExpression(QString::fromLatin1(c.Patron), QRegularExpression::CaseInsensitiveOption));
        return r;
    }();
    // Trimming leaves no blank before the first word, so an opening SELECT stays as written:
    // "select a from t where x=1 and y=2" gives "select a", "FROM t", "WHERE x=1" and "  AND y=2"
    // on four lines.
    QString r = CleanSqlText(Texto);
    for (qsizetype i = 0; i < patrones.size(); ++i)
        r.replace(patrones[i], QString::fromLatin1(cambios[i].Por));
    return r.trimmed();
}

} // namespace fw::ai
