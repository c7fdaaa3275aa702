// The item tracking window's grid: the colours of its cells, its pop-up
// menu (filters, the user's layout, the movement) and the layout the user
// keeps between sessions.
#include "warehouse/TfALMASART.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h" // TZRBQuery.h needs it whole
#include "data/TZRBQuery.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TDelegadoEnvoltorio.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

namespace tfAlmaSartRejilla {

// The running stocks, red below zero.
const char* const kColumnasStock[] = {"StockArticulo", "StockAlmacen", "StockVersion", "StockLote", "StockUbicacion"};

// Paints each cell as the grid does, in the colour the window gives it.
class TDelegadoColoresMovimiento : public fw::ui::TDelegadoEnvoltorio {
public:
    // Wraps the delegate the grid already had, so that one goes on doing the drawing and only the
    // text colour is changed here.
    TDelegadoColoresMovimiento(TZRBDBGrid* Grid, QAbstractItemDelegate* Base)
        : fw::ui::TDelegadoEnvoltorio(Grid, Base), grid_(Grid)
    { }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        // The option arrives as const, so the colours are set on a copy that is then passed to the
        // base delegate.
        QStyleOptionViewItem celda = Opcion;
        try {
            if (const fw::dataset::TField* campo = grid_ ? grid_->CampoDeColumna(Indice.column()) : nullptr) {
                const QColor color = TfALMASART::ColorCeldaMovimiento(
                    campo->FieldName(), grid_->ValorEnFila(Indice.row(), campo->FieldName()));
                if (color.isValid()) {
                    celda.palette.setColor(QPalette::Text, GetBetterColor(color));
                    // The highlighted text is set as well, so a selected row keeps its colours.
                    celda.palette.setColor(QPalette::HighlightedText, GetBetterColor(color));
                }
            }
        } catch (const std::exception&) {
            // An exception must not escape from painting, which Qt calls from its event loop. The
            // cell is still drawn below, in its usual colour.
            fw::dataset::FalloTolerado("a cell whose colour cannot be worked out keeps the grid's");
        }
        PintarBase(Painter, celda, Indice);
    }

private:
    // QPointer becomes null when the grid is destroyed, and paint checks it before asking for a
    // field.
    QPointer<TZRBDBGrid> grid_;
};

} // namespace tfAlmaSartRejilla

// The value only matters for the running stocks and the movement type. A StockLote of -3 is red,
// while zero, or a value that is not a number and so converts to zero, is blue.
QColor TfALMASART::ColorCeldaMovimiento(const QString& Campo, const QVariant& Valor)
{
    for (const char* stock : tfAlmaSartRejilla::kColumnasStock)
        if (Campo.compare(QLatin1String(stock), Qt::CaseInsensitive) == 0)
            return Valor.toDouble() < 0 ? QColor(Qt::red) : QColor(Qt::blue);
    if (Campo.compare(QLatin1String("TipoMovimiento"), Qt::CaseInsensitive) == 0) {
        const QString tipo = Valor.toString();
        // Defective goods are tested first, so a type that is also an entry still comes out green.
        // Whatever is neither defective nor an entry is red.
        if (TMDAlmacen::EsMovimientoDefectuosas(tipo))
            return QColor(Qt::darkGreen);
        return TMDAlmacen::EsMovimientoEntrada(tipo) ? QColor(Qt::blue) : QColor(Qt::red);
    }
    return QColor();
}

// Despite its name it draws nothing: it installs the colouring delegate. The cast detects one
// already in place, so repeated calls do not wrap a wrapper. The current delegate is read before
// setItemDelegate replaces it, and becomes the base of the new one.
void TfALMASART::DBGrid1DrawColumnCell(QObject*)
{
    if (!dynamic_cast<tfAlmaSartRejilla::TDelegadoColoresMovimiento*>(DBGrid1->itemDelegate()))
        DBGrid1->setItemDelegate(new tfAlmaSartRejilla::TDelegadoColoresMovimiento(DBGrid1, DBGrid1->itemDelegate()));
}

void TfALMASART::CrearMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each entry passes its own action as Sender. The three filters by value share one handler,
    // and that action is the only thing telling them apart, so their object names should not be
    // changed lightly.
    auto entrada = [this](const char* Nombre, const QString& Texto, void (TfALMASART::*Manejador)(QObject*)) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        connect(a, &QAction::triggered, this, [this, a, Manejador] { (this->*Manejador)(a); });
        return a;
    };
    FiltrarRegistros1 =
        entrada("FiltrarRegistros1", QStringLiteral("&Filtrar Registros..."), &TfALMASART::FiltrarRegistros1Click);
    FiltrarRegistrosporValorIgualA =
        entrada("FiltrarRegistrosporValorIgualA", QStringLiteral("Filtrar Registros por Valor &Igual a..."),
                &TfALMASART::FiltrarRegistrosporValorClick);
    FiltrarRegistrosporValorDesde =
        entrada("FiltrarRegistrosporValorDesde", QStringLiteral("Filtrar Registros por Valor &Desde..."),
                &TfALMASART::FiltrarRegistrosporValorClick);
    FiltrarRegistrosporValorHasta =
        entrada("FiltrarRegistrosporValorHasta", QStringLiteral("Filtrar Registros por Valor &Hasta..."),
                &TfALMASART::FiltrarRegistrosporValorClick);
    CancelarFiltros1 =
        entrada("CancelarFiltros1", QStringLiteral("Cancelar Filtros"), &TfALMASART::CancelarFiltros1Click);
    PopupMenu1->addSeparator();
    RestaurarConfiguracinOriginalRejilla1 =
        entrada("RestaurarConfiguracinOriginalRejilla1", QStringLiteral("Restaurar Configuración Original Rejilla"),
                &TfALMASART::RestaurarConfiguracinOriginalRejilla1Click);
    EditarelMovimientoSeleccionado =
        entrada("EditarelMovimientoSeleccionado", QStringLiteral("Editar el Movimiento Seleccionado"),
                &TfALMASART::EditarelMovimientoSeleccionadoClick);
    DBGrid1->SetPopupMenu(PopupMenu1);
}

void TfALMASART::EditarelMovimientoSeleccionadoClick(QObject* Sender)
{
    pbAccederA_MovimientoClick(Sender);
}

// The dialog only leaves its condition in the query's Filter; the rows change when AplicarRango
// builds the statement around it.
void TfALMASART::FiltrarRegistros1Click(QObject*)
{
    // The query reads its rows under the filter: it is run again.
    Proteger([this] {
        ServiciosBusqueda().FiltrarRegistros(Movimiento);
        if (Movimiento->Filtered() && !Movimiento->Filter().trimmed().isEmpty())
            AplicarRango();
    });
}

// The service works on the grid's current cell settings and reports whether there is something to
// apply; the query is run again only then.
void TfALMASART::FiltrarRegistrosporValorClick(QObject* Sender)
{
    Proteger([this, Sender] {
        TfGENEINIC* servicios = TfGENEINIC::Instancia();
        if (servicios && servicios->FiltrarRegistrosporValorClick(Sender, DBGrid1))
            AplicarRango();
    });
}

// With an empty filter, AbrirConsultaMovimientos goes back to the plain statement even though
// Filtered is still on. If no range has been applied yet there is nothing to run again.
void TfALMASART::CancelarFiltros1Click(QObject*)
{
    // The filter stays on, with nothing to filter by; the rows come back.
    Proteger([this] {
        Movimiento->SetFilter(QString());
        if (Movimiento->Active())
            AplicarRango();
    });
}

void TfALMASART::RestaurarConfiguracinOriginalRejilla1Click(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->EliminarConfiguracionGrid(objectName(), DBGrid1);
    });
}

// The layout is stored before the query closes, while the grid still has its columns and fields,
// under the same form name and grid that AbrirConsultaMovimientos uses to restore it. The base
// class closes last.
void TfALMASART::FormClose()
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->GuardarConfiguracionGrid(objectName(), DBGrid1);
    });
    Movimiento->Close();
    TfFormularioConsulta::FormClose();
}
