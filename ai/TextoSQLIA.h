#pragma once
// The texts of the assistant's data questions: the statement the model
// wrote, cleaned and laid out on lines, and line breaks made alike.
#include <QString>

namespace fw::ai {

// Every line break as CR LF (a CR LF, a lone CR or a lone LF).
QString NormalizeLineBreaks(const QString& Texto);
// Without the <ins> marks the page may leave in it, every run of white space
// one blank, trimmed.
QString CleanSqlText(const QString& Texto);
// The statement with its clauses on lines of their own (SELECT, FROM, WHERE,
// GROUP BY, HAVING, ORDER BY, the joins) and its conditions (ON, AND, OR)
// on indented lines; the keywords so placed in upper case.
QString FormatSql(const QString& Texto);

} // namespace fw::ai
