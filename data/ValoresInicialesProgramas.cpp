// The preset values of programs opened by name from other windows.
#include "data/ValoresInicialesProgramas.h"

#include <QHash>

namespace {

QHash<QString, QStringList>& ValoresPorClase()
{
    static QHash<QString, QStringList> valores;
    return valores;
}

} // namespace

QStringList& ValoresInicialesPrograma(const QString& ClaseFormulario)
{
    return ValoresPorClase()[ClaseFormulario.toUpper()];
}

QStringList TomarValoresInicialesPrograma(const QString& ClaseFormulario)
{
    return ValoresPorClase().take(ClaseFormulario.toUpper());
}
