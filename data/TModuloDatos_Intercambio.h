#pragma once
// What the export and the import of records share: the separators of the
// text interchange file, the options and the values as the file holds them.
#include <QString>

class TModuloDatos;
namespace fw::dataset {
class TDataSet;
class TField;
} // namespace fw::dataset

namespace moduloDatosIntercambio {

// The field separator and the substitute of a line break inside a value.
struct TSeparadores {
    QString Campo = QStringLiteral("|");
    QString SaltoLinea = QStringLiteral("·");
};

// A word of a comma list of options, without regard to case.
bool TieneOpcion(const QString& Opciones, const QString& Opcion);
// The value of "Nombre" (which ends in "=") up to the next ",".
QString ValorOpcion(const QString& Opciones, const QString& Nombre);
// The standard separators, or those of the general parameters.
TSeparadores SeparadoresGenerales(TModuloDatos& Modulo, bool Estandar);
// The index fields of a keyed table; 0 for any other dataset.
int NumeroCamposClave(fw::dataset::TDataSet* DataSet);
// A value as the file holds it: a time of day as "hh:nn:ss", the rest as
// its text.
QString TextoCampoIntercambio(const fw::dataset::TField* Campo);

} // namespace moduloDatosIntercambio
