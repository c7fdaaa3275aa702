// What the warehouse windows share.
#include "warehouse/PantallasAlmacen.h"

#include "data/TModuloDatos.h"
#include "platform/db/Identificadores.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBGrid.h"

#include <QEvent>
#include <QWidget>

namespace pantallasAlmacen {

void AlSalir(QWidget* Control, std::function<void()> Accion)
{
    fw::ui::AlEvento(Control, QEvent::FocusOut, std::move(Accion));
}

void AlDobleClic(QWidget* Control, std::function<void()> Accion)
{
    fw::ui::AlEvento(Control, QEvent::MouseButtonDblClick, std::move(Accion));
}

QStringList ValoresDistintos(const QString& Tabla, const QString& Campo)
{
    // Table and column names cannot be bound as parameters and are joined into the statement text,
    // so both must pass the identifier check first. A missing data module or a rejected name gives
    // an empty list, the same as a column without values.
    if (!ModuloDatos || !fw::db::EsIdentificadorSQL(Tabla) || !fw::db::EsIdentificadorSQL(Campo))
        return {};
    QStringList valores;
    // The condition on '' drops empty texts and IS NOT NULL drops nulls, so the drop-down list
    // gets no blank entry from the table.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT DISTINCT ") + Campo + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" WHERE ")
            + Campo + QStringLiteral(" IS NOT NULL AND ") + Campo + QStringLiteral(" <> '' ORDER BY ") + Campo,
        {}, QStringLiteral("Open,Silencio"));
    for (const QVariantList& fila : filas)
        valores << fila.value(0).toString();
    return valores;
}

} // namespace pantallasAlmacen
