// What the warehouse windows share.
#include "warehouse/PantallasAlmacen.h"

#include "data/TModuloDatos.h"
#include "platform/db/Identificadores.h"
#include "platform/widgets/TDBGrid.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace pantallasAlmacen {

namespace {

// Runs its action on a double click of the control it watches, and takes
// the click.
class TDobleClicAlmacen : public QObject {
public:
    TDobleClicAlmacen(QObject* Padre, std::function<void()> Accion) : QObject(Padre), fAccion(std::move(Accion)) { }
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() != QEvent::MouseButtonDblClick || !fAccion)
            return QObject::eventFilter(Objeto, Evento);
        fAccion();
        return true;
    }

private:
    std::function<void()> fAccion;
};

// Runs its action when the focus leaves the control it watches for another
// control of its window.
class TSalidaAlmacen : public QObject {
public:
    TSalidaAlmacen(QObject* Padre, std::function<void()> Accion) : QObject(Padre), fAccion(std::move(Accion)) { }
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::FocusOut && fAccion) {
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(Evento)->reason();
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                fAccion();
        }
        return QObject::eventFilter(Objeto, Evento);
    }

private:
    std::function<void()> fAccion;
};

} // namespace

void AlSalir(QWidget* Control, std::function<void()> Accion)
{
    if (Control)
        Control->installEventFilter(new TSalidaAlmacen(Control, std::move(Accion)));
}

fw::ui::TColumn Columna(const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    c.ReadOnly = SoloLectura;
    return c;
}

void AlDobleClic(QWidget* Control, std::function<void()> Accion)
{
    if (!Control)
        return;
    auto* filtro = new TDobleClicAlmacen(Control, std::move(Accion));
    Control->installEventFilter(filtro);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control))
        area->viewport()->installEventFilter(filtro);
}

QStringList ValoresDistintos(const QString& Tabla, const QString& Campo)
{
    if (!ModuloDatos || !fw::db::EsIdentificadorSQL(Tabla) || !fw::db::EsIdentificadorSQL(Campo))
        return {};
    QStringList valores;
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT DISTINCT ") + Campo + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" WHERE ")
            + Campo + QStringLiteral(" IS NOT NULL AND ") + Campo + QStringLiteral(" <> '' ORDER BY ") + Campo,
        {}, QStringLiteral("Open,Silencio"));
    for (const QVariantList& fila : filas)
        valores << fila.value(0).toString();
    return valores;
}

} // namespace pantallasAlmacen
