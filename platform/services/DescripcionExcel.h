#pragma once
// Reads the description texts a caller hands to the workbook writer: objects
// in braces with members "Key: value", lists in square brackets, texts in
// double quotes (a backslash before a double quote or a backslash keeps that
// character in the text; any other backslash is text itself),
// numbers, true and false; items and members separated by commas.
#include <QString>
#include <QVariant>

namespace fw::services {

// Objects become QVariantMap, lists QVariantList, texts QString, numbers
// double and true/false bool. Answers false with the reason and its place in
// Error when the text does not follow the syntax.
bool LeerDescripcionExcel(const QString& Texto, QVariant& Resultado, QString& Error);
// A value written as a text of a description: in double quotes, each double
// quote and backslash behind a backslash, so that the reader gives the value
// back whatever it holds.
QString TextoDescripcionExcel(const QString& Valor);

} // namespace fw::services
