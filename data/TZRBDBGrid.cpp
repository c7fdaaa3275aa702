// The paging grid: the link with its data source, the scroll bar that
// follows the keyed table's position, the keys, the row height and the
// context menu.
#include "data/TZRBDBGrid.h"

#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"

#include "data/AccesoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/ManejoExcepciones.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWheelEvent>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace zrbDbGrid {

constexpr int kAlturaMinimaFilaRejilla = 9;
constexpr char kPropiedadComponenteMenu[] = "PopupComponent";

} // namespace zrbDbGrid

TZRBDBGrid::TZRBDBGrid(QWidget* Parent) : TDBGrid(Parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QScrollBar* barra = verticalScrollBar();
    connect(barra, &QAbstractSlider::actionTriggered, this, &TZRBDBGrid::AlAccionScroll);
    connect(barra, &QAbstractSlider::sliderReleased, this, &TZRBDBGrid::AlSoltarThumb);
    ApplyRowHeight();
}

TZRBDBGrid::~TZRBDBGrid()
{
    if (auto* fuente = qobject_cast<TZRBDataSource*>(DataSource()); fuente && fuente->MyGrid() == this)
        fuente->SetMyGrid(nullptr);
    if (fPopupMenu && fPopupMenu->property(zrbDbGrid::kPropiedadComponenteMenu).value<QObject*>() == this)
        fPopupMenu->setProperty(zrbDbGrid::kPropiedadComponenteMenu, QVariant());
}

TDataSet* TZRBDBGrid::Datos() const
{
    return DataSource() ? DataSource()->DataSet() : nullptr;
}

TZRBTable* TZRBDBGrid::Tabla() const
{
    return qobject_cast<TZRBTable*>(Datos());
}

// ---- Data source ----

void TZRBDBGrid::SetDataSource(fw::dataset::TDataSource* Valor)
{
    if (auto* anterior = qobject_cast<TZRBDataSource*>(DataSource()); anterior && anterior->MyGrid() == this)
        anterior->SetMyGrid(nullptr);
    if (DataSource())
        disconnect(DataSource(), nullptr, this, nullptr);
    TDBGrid::SetDataSource(Valor);
    if (auto* nueva = qobject_cast<TZRBDataSource*>(Valor)) {
        nueva->SetMyGrid(this);
        // The table asks its data source for the grid (whole result while
        // it selects several rows, the rows it shows).
        if (auto* tabla = qobject_cast<TZRBTable*>(nueva->DataSet()))
            tabla->MyDataSource = nueva;
    } else if (Valor) {
        // A plain data source does not place the thumb itself.
        connect(Valor, &fw::dataset::TDataSource::DataChange, this, [this] { SetScrollPosicion(); });
        connect(Valor, &fw::dataset::TDataSource::StateChange, this, [this] { SetScrollPosicion(); });
    }
    updateGeometries();
    SetScrollPosicion();
}

void TZRBDBGrid::SetMultiSeleccion(bool Valor)
{
    const bool antes = fMultiSeleccion;
    fMultiSeleccion = Valor;
    setSelectionMode(Valor ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    TZRBTable* tabla = Tabla();
    if (!tabla || antes || !Valor || !tabla->Active())
        return;
    // A table shown by a grid that selects several rows holds its whole
    // result: it is read again and comes back to the same row.
    const QString marca = tabla->BookMark();
    const QString visibilidad = VisibilidadColumnas();
    tabla->Close();
    tabla->Open();
    SetVisibilidadColumnas(visibilidad);
    tabla->SetBookMark(marca);
}

// ---- Column visibility ----

QString TZRBDBGrid::VisibilidadColumnas() const
{
    QString texto;
    const QList<fw::ui::TColumn> columnas = Columns();
    if (!columnas.isEmpty()) {
        for (const fw::ui::TColumn& c : columnas)
            texto += c.Visible ? QStringLiteral("-1;") : QStringLiteral("0;");
    } else if (TDataSet* ds = Datos()) {
        for (const fw::dataset::TField* campo : ds->Fields())
            texto += campo->Visible ? QStringLiteral("-1;") : QStringLiteral("0;");
    }
    return texto;
}

void TZRBDBGrid::SetVisibilidadColumnas(const QString& Texto)
{
    auto verdad = [&](int i) {
        bool ok = false;
        const int n = ExtraerDato(i, Texto, QStringLiteral(";")).trimmed().toInt(&ok);
        return ok && n != 0;
    };
    QList<fw::ui::TColumn> columnas = Columns();
    if (!columnas.isEmpty()) {
        for (int i = 0; i < columnas.size(); ++i)
            columnas[i].Visible = verdad(i);
        SetColumns(columnas);
    } else if (TDataSet* ds = Datos()) {
        for (int i = 0; i < ds->FieldCount(); ++i)
            ds->Fields().at(i)->Visible = verdad(i);
        SetColumns({});
    }
}

int TZRBDBGrid::NumeroColumnasExportables() const
{
    int n = 0;
    for (int i = 0; i < model()->columnCount(); ++i) {
        const fw::dataset::TField* campo = CampoDeColumna(i);
        if (!isColumnHidden(i) && campo && campo->DataType() != fw::db::TColumnKind::Blob)
            ++n;
    }
    return n;
}

// ---- Row height ----

void TZRBDBGrid::SetCustomRowHeight(int Valor)
{
    if (Valor == fCustomRowHeight || Valor < zrbDbGrid::kAlturaMinimaFilaRejilla)
        return;
    fCustomRowHeight = Valor;
    ApplyRowHeight();
}

void TZRBDBGrid::SetUseCustomRowHeight(bool Valor)
{
    if (Valor == fUseCustomRowHeight)
        return;
    fUseCustomRowHeight = Valor;
    ApplyRowHeight();
}

void TZRBDBGrid::ApplyRowHeight()
{
    const int alto =
        fUseCustomRowHeight ? fCustomRowHeight : QFontMetrics(font()).boundingRect(QStringLiteral("Wg")).height() + 4;
    QHeaderView* cabecera = verticalHeader();
    cabecera->setMinimumSectionSize(qMin(alto, zrbDbGrid::kAlturaMinimaFilaRejilla));
    cabecera->setDefaultSectionSize(alto);
    // Another height shows another number of rows: the plain grid asks for
    // its rows again as on a resize.
    QResizeEvent evento(size(), size());
    QCoreApplication::sendEvent(this, &evento);
    viewport()->update();
}

void TZRBDBGrid::changeEvent(QEvent* Evento)
{
    TDBGrid::changeEvent(Evento);
    if (Evento->type() == QEvent::FontChange && !fUseCustomRowHeight)
        ApplyRowHeight();
}

// ---- Loaded, context menu ----

void TZRBDBGrid::Loaded()
{
    if (!fCargado) {
        fCargado = true;
        FOldKeyDownEvent = std::move(OnKeyDown);
        OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
            ManejadorTeclaPropio(Sender, Key, Shift);
        };
    }
    if (fUseCustomRowHeight)
        ApplyRowHeight();
    PrepararMenu();
}

void TZRBDBGrid::PrepararMenu()
{
    if (fMenuPreparado)
        return;
    fMenuPreparado = true;
    const bool propio = fPopupMenu != nullptr;
    if (!propio)
        fPopupMenu = new QMenu(parentWidget() ? parentWidget() : this);
    TZRBDBGridPopupHandler& manejador = TZRBDBGridPopupHandler::Instancia();

    auto* exportar = new QAction(QStringLiteral("Exportar a Excel"), fPopupMenu);
    exportar->setObjectName(QStringLiteral("ExportarAExcelMenu"));
    connect(exportar, &QAction::triggered, &manejador,
            [exportar] { TZRBDBGridPopupHandler::Instancia().ExportarAExcelMenuClick(exportar); });
    fPopupMenu->insertAction(fPopupMenu->actions().value(0), exportar);

    auto* preguntar = new QAction(QStringLiteral("Preguntar a la IA"), fPopupMenu);
    preguntar->setObjectName(QStringLiteral("PreguntarIAMenu"));
    connect(preguntar, &QAction::triggered, &manejador,
            [preguntar] { TZRBDBGridPopupHandler::Instancia().PreguntarIAMenuClick(preguntar); });
    fPopupMenu->insertAction(fPopupMenu->actions().value(1), preguntar);

    if (propio && fPopupMenu->actions().size() > 2)
        fPopupMenu->insertSeparator(fPopupMenu->actions().value(2));
    fPopupMenu->setProperty(zrbDbGrid::kPropiedadComponenteMenu, QVariant::fromValue<QObject*>(this));
}

void TZRBDBGrid::contextMenuEvent(QContextMenuEvent* Evento)
{
    if (!fPopupMenu) {
        TDBGrid::contextMenuEvent(Evento);
        return;
    }
    // The menu may serve several grids: it tells its items which one.
    fPopupMenu->setProperty(zrbDbGrid::kPropiedadComponenteMenu, QVariant::fromValue<QObject*>(this));
    fPopupMenu->popup(Evento->globalPos());
    Evento->accept();
}

TZRBDBGridPopupHandler& TZRBDBGridPopupHandler::Instancia()
{
    // Lives to the end of the process, as the menus of every form use it.
    static TZRBDBGridPopupHandler* unico = new TZRBDBGridPopupHandler();
    return *unico;
}

TZRBDBGrid* TZRBDBGridPopupHandler::RejillaDeItem(QObject* Sender)
{
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return nullptr;
    for (QObject* asociado : item->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(asociado)) {
            QObject* componente = menu->property(zrbDbGrid::kPropiedadComponenteMenu).value<QObject*>();
            if (auto* rejilla = qobject_cast<TZRBDBGrid*>(componente))
                return rejilla;
        }
    }
    return nullptr;
}

void TZRBDBGridPopupHandler::ExportarAExcelMenuClick(QObject* Sender)
{
    if (TZRBDBGrid* rejilla = RejillaDeItem(Sender))
        fw::ui::EjecutarProtegido([&] { rejilla->ExportarAExcel(QString(), QString()); });
}

void TZRBDBGridPopupHandler::PreguntarIAMenuClick(QObject* Sender)
{
    if (TZRBDBGrid* rejilla = RejillaDeItem(Sender))
        fw::ui::EjecutarProtegido([&] { rejilla->PreguntarIAGrid(); });
}

// ---- Keys ----

void TZRBDBGrid::ManejadorTeclaPropio(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers otras = Shift & ~Qt::KeypadModifier;
    if (TZRBTable* tabla = Tabla(); tabla && tabla->Active() && otras == Qt::ControlModifier) {
        if (Key == Qt::Key_End)
            tabla->Last();
        else if (Key == Qt::Key_Home)
            tabla->First();
    }
    if (FOldKeyDownEvent)
        FOldKeyDownEvent(Sender, Key, Shift);
}

bool TZRBDBGrid::Mensaje_KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    TZRBTable* tabla = Tabla();
    if (!tabla || !tabla->Active() || (Shift & Qt::ControlModifier))
        return false;
    switch (Key) {
    case Qt::Key_Up: {
        const bool insertando = tabla->State() == TDataSetState::dsInsert;
        tabla->Prior();
        if (tabla->Bof())
            return false;
        // Leaving a new row by the arrow drops it and stands on the row
        // that was current before it.
        if (insertando)
            tabla->Next();
        return true;
    }
    case Qt::Key_Down:
        // The table's moves drop a new row; the arrow leaves a row the user
        // typed only once it is written (a numbered one as its form's save
        // writes it), and stays on one left untouched at the end.
        TerminarFilaNuevaAntesDeMover();
        if (tabla->State() == TDataSetState::dsInsert && tabla->Eof())
            return true;
        tabla->Next();
        return !tabla->Eof();
    default:
        // Pages are the plain grid's MoveBy: the table reads the next or
        // previous block by itself when the move leaves the rows held.
        return false;
    }
}

void TZRBDBGrid::TerminarFilaNuevaAntesDeMover()
{
    TZRBTable* tabla = Tabla();
    if (!tabla || tabla->State() != TDataSetState::dsInsert)
        return;
    tabla->UpdateRecord();
    if (!tabla->Modified())
        return;
    if (ModuloDatos)
        ModuloDatos->GrabarRegistroPendiente(tabla);
    else
        tabla->Post();
}

void TZRBDBGrid::keyPressEvent(QKeyEvent* Evento)
{
    if (state() == QAbstractItemView::EditingState) {
        TDBGrid::keyPressEvent(Evento);
        return;
    }
    // The keys that move the rows (and write the row typed, or start the
    // next) are one step of the window's, this grid's handling and the
    // plain grid's together.
    switch (Evento->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
        if (!fMoviendoConTecla) {
            fMoviendoConTecla = true;
            const auto fin = qScopeGuard([this] { fMoviendoConTecla = false; });
            MoverFilasConTecla([&] { keyPressEvent(Evento); });
            return;
        }
        break;
    default:
        break;
    }
    const Qt::KeyboardModifiers shift = Evento->modifiers();
    bool manejada = false;
    if (!fw::ui::EjecutarProtegido([&] { manejada = Mensaje_KeyDown(Evento->key(), shift); }) || manejada) {
        Evento->accept();
        return;
    }
    int tecla = Evento->key();
    if (OnKeyDown && !fw::ui::EjecutarProtegido([&] { OnKeyDown(this, tecla, shift); })) {
        Evento->accept();
        return;
    }
    if (tecla == 0) {
        Evento->accept();
        return;
    }
    TDBGrid::keyPressEvent(Evento);
}

// ---- Scroll bar ----

void TZRBDBGrid::PonerThumb(int Valor)
{
    QScrollBar* barra = verticalScrollBar();
    fPoniendoThumb = true;
    barra->setSliderPosition(Valor);
    barra->setValue(Valor);
    fPoniendoThumb = false;
}

void TZRBDBGrid::SetScrollPosicion()
{
    TZRBTable* tabla = Tabla();
    if (!tabla)
        return;
    QScrollBar* barra = verticalScrollBar();
    if (barra->isSliderDown())
        return; // the user is dragging it
    int lugar = barra->maximum() / 2;
    if (!tabla->Active() || tabla->Bof())
        lugar = barra->minimum();
    else if (tabla->Eof())
        lugar = barra->maximum();
    PonerThumb(lugar);
    barra->update();
}

void TZRBDBGrid::MoverPagina(bool Adelante)
{
    if (TDataSet* ds = Datos())
        ds->MoveBy(Adelante ? FilasVisibles() : -FilasVisibles());
}

void TZRBDBGrid::Mensaje_VScroll(TCodigoScroll Codigo, int Posicion)
{
    TZRBTable* tabla = Tabla();
    if (!tabla || !tabla->Active())
        return;
    switch (Codigo) {
    case TCodigoScroll::LineUp:
        tabla->Prior();
        break;
    case TCodigoScroll::LineDown:
        tabla->Next();
        break;
    case TCodigoScroll::PageUp:
        MoverPagina(false);
        tabla->Prior();
        break;
    case TCodigoScroll::PageDown:
        MoverPagina(true);
        tabla->Next();
        break;
    case TCodigoScroll::ThumbPosition: {
        const QScrollBar* barra = verticalScrollBar();
        const double maximo = barra->maximum();
        const int p = static_cast<qint16>(Posicion);
        if (p > 0.7 * maximo || (maximo < 20 && p > 0.6 * maximo) || (maximo < 10 && p > 0.5 * maximo))
            tabla->Last();
        else if (p <= std::max<double>(barra->minimum(), 0.1 * maximo))
            tabla->First();
        else if (p != barra->maximum() / 2)
            // Nearer the middle the thumb pages within the rows around.
            MoverPagina(p > barra->maximum() / 2);
        break;
    }
    case TCodigoScroll::Top:
        tabla->First();
        break;
    case TCodigoScroll::Bottom:
        tabla->Last();
        break;
    case TCodigoScroll::ThumbTrack:
    case TCodigoScroll::EndScroll:
        break;
    }
    SetScrollPosicion();
}

void TZRBDBGrid::AlAccionScroll(int Accion)
{
    if (fPoniendoThumb || !Tabla())
        return;
    TCodigoScroll codigo;
    switch (Accion) {
    case QAbstractSlider::SliderSingleStepSub:
        codigo = TCodigoScroll::LineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        codigo = TCodigoScroll::LineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        codigo = TCodigoScroll::PageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        codigo = TCodigoScroll::PageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        codigo = TCodigoScroll::Top;
        break;
    case QAbstractSlider::SliderToMaximum:
        codigo = TCodigoScroll::Bottom;
        break;
    default:
        return; // a drag: the thumb follows the mouse until released
    }
    fw::ui::EjecutarProtegido([&] { Mensaje_VScroll(codigo); });
    // The slider would otherwise apply the step to the thumb after us.
    SetScrollPosicion();
}

void TZRBDBGrid::AlSoltarThumb()
{
    if (!Tabla())
        return;
    const int lugar = verticalScrollBar()->sliderPosition();
    fw::ui::EjecutarProtegido([&] { Mensaje_VScroll(TCodigoScroll::ThumbPosition, lugar); });
}

void TZRBDBGrid::wheelEvent(QWheelEvent* Evento)
{
    if (!Tabla()) {
        TDBGrid::wheelEvent(Evento);
        return;
    }
    const int pasos = Evento->angleDelta().y() / 120;
    const TCodigoScroll codigo = pasos > 0 ? TCodigoScroll::LineUp : TCodigoScroll::LineDown;
    fw::ui::EjecutarProtegido([&] {
        for (int i = 0; i < std::abs(pasos); ++i)
            Mensaje_VScroll(codigo);
    });
    Evento->accept();
}

void TZRBDBGrid::updateGeometries()
{
    TDBGrid::updateGeometries();
    if (!Tabla())
        return;
    QScrollBar* barra = verticalScrollBar();
    fPoniendoThumb = true;
    barra->setRange(0, fMaximoScroll);
    barra->setSingleStep(1);
    barra->setPageStep(qMax(1, fMaximoScroll / 10));
    fPoniendoThumb = false;
    SetScrollPosicion();
}

// The bar's three places (top, middle, bottom) are all the grid knows of
// the table's position; a wider range only lets the thumb rule's fractions
// mean something when the thumb is dragged.
void TZRBDBGrid::SetMaximoScroll(int Valor)
{
    fMaximoScroll = qMax(2, Valor);
    updateGeometries();
}

void TZRBDBGrid::scrollContentsBy(int Dx, int Dy)
{
    // The rows shown are always those around the current one: only the
    // columns scroll.
    TDBGrid::scrollContentsBy(Dx, Tabla() ? 0 : Dy);
}

void TZRBDBGrid::scrollTo(const QModelIndex& Indice, ScrollHint Pista)
{
    if (!Tabla()) {
        TDBGrid::scrollTo(Indice, Pista);
        return;
    }
    QScrollBar* barra = verticalScrollBar();
    const int lugar = barra->value();
    TDBGrid::scrollTo(Indice, Pista);
    PonerThumb(lugar);
}
