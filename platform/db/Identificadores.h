#pragma once
// Names that go into SQL text as they are.
//
// Table, column, index and database names cannot be bound as parameters: the
// statement carries them in its text, unquoted. Every such name passes this
// check first, so that nothing but a plain name ever reaches the text.
#include <QString>
#include <QStringView>

namespace fw::db {

// Longest name both engines keep whole (PostgreSQL cuts longer ones).
inline constexpr int LongitudMaximaIdentificador = 63;

// A plain identifier: an ASCII letter or "_", then ASCII letters, digits or
// "_", up to LongitudMaximaIdentificador characters. With PartesMaximas above
// one, a name qualified by "." ("BASE.TABLA", "ESQUEMA.BASE.TABLA") is taken
// when it has no more parts than that and each part is a plain identifier.
// Blanks are not part of a name: a name with blanks is refused.
bool EsIdentificadorSQL(QStringView Nombre, int PartesMaximas = 1);

} // namespace fw::db
