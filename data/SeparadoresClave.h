#pragma once
// Key values inside the texts that carry them. A key position writes each
// value of a record's primary key followed by ";"; the records that hang on
// another one name it by its key values joined by "|". A value may hold
// those characters: the text is read back by the kinds of the key's fields,
// so that a key with a single field that can hold text (the code of an
// equipment, or a code and line numbers) is never cut inside its value.
// Only a key with two or more such fields cannot tell its values apart;
// its fields refuse the separators when a user types them.
#include "platform/db/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

class TZRBTable;

namespace fw::dataset {
class TField;
}

namespace fw::separadoresClave {

// A field of this kind may hold the separators of the key texts.
bool PuedeTenerSeparador(fw::db::TColumnKind Tipo);

// The values of a key text for fields of the given kinds, one each (an
// absent value is the empty text). One final separator ends the text and
// is no value. When the text holds more separators than the key has
// fields and exactly one field may hold text, the surplus belongs to that
// field's value; otherwise values are taken in order.
QStringList ValoresClave(const QString& Texto, const QList<fw::db::TColumnKind>& Tipos,
                         QChar Separador = QLatin1Char(';'));

// A "from|to" line of a selection whose bounds may hold "|" themselves: it
// is cut where both bounds hold as many "|" (the middle one); a line with
// an even number of them, more than one, leaves the bound at its open end
// empty when it begins or ends with "|", and is cut at the first otherwise.
void PartirDesdeHasta(const QString& Linea, QString& Desde, QString& Hasta);

// The message refusing Valor for the field, or empty when the value may
// stand: a field of a primary key with more than one field that can hold
// text takes no ";" nor "|".
QString SeparadorNoPermitido(const QString& NombreCampo, const QString& Valor);

// Throws the refusal when Campo belongs to such a key of Tabla and the text
// typed for it holds a separator. Only what users type is judged: the
// program's own writes (the key texts that other records keep, say) go in.
void ComprobarSeparadoresClave(const TZRBTable& Tabla, const fw::dataset::TField& Campo, const QString& Texto);

} // namespace fw::separadoresClave
