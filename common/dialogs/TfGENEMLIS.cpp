/*
 * Shows the rows of a list table in a grid where they can be edited, checked, totalled and chosen,
 * and closes with OK or Cancel. Temporal feeds DBGrid1 through DataSource1, and the events of both
 * come back to this form's handlers, wired in the constructor. The first show runs FormShow, which
 * expects the caller's table and options to be in place. Leaving a column, leaving the grid,
 * accepting and posting all go through ValidarCampoActual, with a flag that avoids checking a row
 * twice. Chosen rows are remembered by their GENEMLISLinea number, not by grid position.
 */
#include "common/dialogs/TfGENEMLIS.h"

#include "common/services/Aspecto.h"
#include "common/services/RutinasRejillas.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Expresiones.h"
#include "helpers/Mensajes.h"
#include "helpers/NombresTipos.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/Abort.h"
#include "platform/format/Regional.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TCursorEspera.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfGeneMlis {

// Separates the lines of the option text given to SeleccionOpciones and of the answer it returns.
const QString kCRLF = QStringLiteral("\r\n");
// The field with each row's line number. It identifies the chosen rows and, in the from-to mode,
// tells which entry of ListaCampos a row stands for.
const QString kLinea = QStringLiteral("GENEMLISLinea");
// An optional field holding the row's look as "text colour,font style,background".
const QString kEstiloLinea = QStringLiteral("EstiloLinea");
// The read-only grid's colour.
const QColor kColorSoloLectura(255, 255, 225);

QString Parte(const QString& Texto, int Indice, QChar Separador)
{
    // Parts count from 0, and a missing part gives an empty string: "A>B" has "A" at 0, "B" at 1
    // and nothing at 2.
    return Texto.section(Separador, Indice, Indice);
}

bool EnEdicion(const TDataSet* Ds)
{
    // A row being inserted counts as being edited, and a null dataset gives false.
    return Ds && (Ds->State() == TDataSetState::dsEdit || Ds->State() == TDataSetState::dsInsert);
}

// The dialog's own texts show a blank after each abbreviated word
// ("ValorDesde" as "V. Desde").
QString Abreviado(const QString& Nombre)
{
    QString r;
    AbreviarNombre(Nombre, 1, r);
    return r.replace(u'.', QStringLiteral(". "));
}

QString Palabras(const QString& Nombre)
{
    QString r;
    SepararPalabras(Nombre, r);
    return r;
}

} // namespace tfGeneMlis

// Creates the controls, then the handlers, then calls Loaded on the grid, the source and the
// table, and runs FormCreate last because it sizes and configures a form that must already be
// complete.
TfGENEMLIS::TfGENEMLIS(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENEMLIS"), QStringLiteral("Mantenimiento de Lista"), Parent)
{
    Temporal = new TZRBTable(this);
    Temporal->setObjectName(QStringLiteral("Temporal"));
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Temporal);
    DataSource1->AutoEdit = true;

    P1 = new QWidget(this);
    P1->setObjectName(QStringLiteral("P1"));
    DBGrid1 = new TZRBDBGrid(P1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(true);
    // Double click is left out of the edit triggers because DBGrid1DblClick uses it to choose a
    // row or to look up a value.
    DBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             | QAbstractItemView::SelectedClicked);
    DBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { color: navy; }"));
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    auto* capaP1 = new QVBoxLayout(P1);
    capaP1->setContentsMargins(0, 0, 0, 0);
    capaP1->addWidget(DBGrid1);

    PanelTotales = new QWidget(this);
    PanelTotales->setObjectName(QStringLiteral("PanelTotales"));
    PanelTotales->setFixedHeight(21);
    LBTextoTotales = new QLabel(PanelTotales);
    LBTextoTotales->setObjectName(QStringLiteral("LBTextoTotales"));
    LBTotales = new QLabel(PanelTotales);
    LBTotales->setObjectName(QStringLiteral("LBTotales"));
    LBTotales->setFixedWidth(111);
    for (QLabel* l : {LBTextoTotales, LBTotales}) {
        QFont f(QStringLiteral("Arial"));
        f.setItalic(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: navy;"));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    auto* capaTotales = new QHBoxLayout(PanelTotales);
    capaTotales->setContentsMargins(0, 0, 0, 0);
    capaTotales->setSpacing(0);
    capaTotales->addWidget(LBTextoTotales, 1);
    capaTotales->addWidget(LBTotales);

    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    PanelControl->setFixedHeight(36);
    // The buttons get no layout: FormResize places them by hand whenever the form changes size.
    auto boton = [this](const char* Nombre, const QString& Texto, const QString& Pista, const QString& Manejador) {
        auto* b = new QPushButton(Texto, PanelControl);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        // In a Qt dialog an auto-default button can be pressed by Enter, which would accept or
        // cancel while the user is typing in the grid.
        b->setAutoDefault(false);
        ConectarBoton(b, Manejador);
        return b;
    };
    pbAceptar = boton("pbAceptar", QStringLiteral("&Aceptar"), QStringLiteral("Aceptar los datos actuales"),
                      QStringLiteral("pbAceptarClick"));
    pbRestablecer = boton("pbRestablecer", QStringLiteral("&Restablecer"),
                          QStringLiteral("Restablecer los datos originales"), QStringLiteral("pbRestablecerClick"));
    pbCancelar = boton("pbCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Abandonar sin asignar los datos"),
                       QStringLiteral("pbCancelarClick"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The handler is called by name, so the text must match a method Qt can invoke. The action
    // itself goes along as the argument, which lets the three items that share
    // FiltrarRegistrosporValorClick be told apart.
    auto item = [this](const char* Nombre, const QString& Texto, const char* Manejador) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        const QString manejador = QLatin1String(Manejador);
        connect(a, &QAction::triggered, this, [this, a, manejador] { fw::ui::InvocarMetodo(this, manejador, a); });
        return a;
    };
    FiltrarRegistrosporValorIgualA =
        item("FiltrarRegistrosporValorIgualA", QStringLiteral("Filtrar Registros por Valor &Igual a..."),
             "FiltrarRegistrosporValorClick");
    FiltrarRegistrosporValorDesde =
        item("FiltrarRegistrosporValorDesde", QStringLiteral("Filtrar Registros por Valor &Desde..."),
             "FiltrarRegistrosporValorClick");
    FiltrarRegistrosporValorHasta =
        item("FiltrarRegistrosporValorHasta", QStringLiteral("Filtrar Registros por Valor &Hasta..."),
             "FiltrarRegistrosporValorClick");
    FiltrarRegistrosporValoresDesdeHasta =
        item("FiltrarRegistrosporValoresDesdeHasta", QStringLiteral("&Filtrar Registros por Valores Desde-Hasta..."),
             "FiltrarRegistrosporValoresDesdeHastaClick");
    CancelarFiltros = item("CancelarFiltros", QStringLiteral("&Cancelar Filtros"), "CancelarFiltrosClick");
    PopupMenu1->addSeparator();
    VerDetalle1 = item("VerDetalle1", QStringLiteral("&Ver Detalle"), "VerDetalle1Click");
    PopupMenu1->addSeparator();
    ListadoProgramable1 =
        item("ListadoProgramable1", QStringLiteral("Listado Programable..."), "ListadoProgramable1Click");
    // Runs just before the menu appears, so its items can be adjusted to the current cell.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(PopupMenu1); });
    DBGrid1->SetPopupMenu(PopupMenu1);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    principal->addWidget(P1, 1);
    principal->addWidget(PanelTotales);
    principal->addWidget(PanelControl);
    resize(AnchoDiseno, AltoDiseno);

    // The dataset's handlers go before the form set-up, which adds the
    // standard ones only where the form has none.
    Temporal->BeforeInsert = [this](TDataSet& D) { TemporalBeforeInsert(D); };
    Temporal->OnNewRecord = [this](TDataSet& D) { TemporalNewRecord(D); };
    Temporal->BeforePost = [this](TDataSet& D) { TemporalBeforePost(D); };
    Temporal->AfterDelete = [this](TDataSet& D) { TemporalAfterDelete(D); };
    // This connection and the selectionChanged one below belong to the selection model the grid
    // has now. Giving the grid another model would replace it, and both would have to be made
    // again.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                AlCambiarCelda(Actual.row(), Actual.column(), Anterior.row(), Anterior.column());
            });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { AlCambiarSeleccion(); });
    DBGrid1->OnEstiloFila = [this](TDataSet& D) { return EstiloFila(D); };
    // Leaving the grid with a row being edited checks the row; a row the
    // checks refuse keeps the focus in the grid.
    DBGrid1->OnExit = [this](fw::ui::TDBGrid&) {
        // The visibility check keeps the focus from being pulled back into the grid while the
        // dialog is hidden or closing.
        if (tfGeneMlis::EnEdicion(Temporal) && isVisible() && !DBGrid1Exit())
            DBGrid1->setFocus(Qt::OtherFocusReason);
    };
    DBGrid1->Loaded();
    DataSource1->Loaded();
    Temporal->Loaded();

    FormCreate();
}

TfGENEMLIS::~TfGENEMLIS() = default;

bool TfGENEMLIS::ModoDesdeHasta() const
{
    // In this mode each row stands for a field of ListaCampos; the totals and the popup menu are
    // disabled.
    return TipoInterfaz == QLatin1String("SeleccionDesdeHasta");
}

// ------------------------------------------------------------ opening

void TfGENEMLIS::FormCreate()
{
    // A zero in the geometry means "not given", and each size is completed on its own: width 500
    // with height 0 opens at 500 by AltoDiseno.
    const TGeometria& g = Geometria();
    if (g.Width != 0 || g.Height != 0)
        resize(g.Width != 0 ? g.Width : AnchoDiseno, g.Height != 0 ? g.Height : AltoDiseno);
    // The position counts as given when either coordinate is not zero: Left 100 with Top 0 moves
    // to (100, 0), while (0, 0) centres the dialog.
    if (g.Left != 0 || g.Top != 0)
        move(g.Left, g.Top);
    else
        Centrar(true);
    // Noted before ConfigurarForm runs, because these values are what the end of the method puts
    // back.
    PrevFormLeft = x();
    PrevFormTop = y();
    PrevFormHeight = height();
    PrevFormWidth = width();
    // The constructor runs this method, so a caller that forbids new rows must clear the flag
    // afterwards.
    PermitirInsercion = true;
    if (fServicios)
        fServicios->ConfigurarForm(this, QString());
    // The form set-up may have scaled the dialog: the caller's geometry
    // stands.
    if (g.Width != 0 || g.Height != 0 || g.Left != 0 || g.Top != 0)
        setGeometry(PrevFormLeft, PrevFormTop, PrevFormWidth, PrevFormHeight);
}

// Prepares the grid once, on the first show. The order matters: titles, formats and widths come
// first, then the grid's configuration is noted, then the theme is applied and the configuration
// put back.
void TfGENEMLIS::FormShow()
{
    using namespace tfGeneMlis;
    if (DBGrid1->ReadOnly) {
        QPalette p = DBGrid1->palette();
        p.setColor(QPalette::Base, kColorSoloLectura);
        DBGrid1->setPalette(p);
    }
    // The from-to rows are a fixed set of limits, so neither totals nor the filter menu are
    // offered.
    if (ModoDesdeHasta()) {
        PanelTotales->hide();
        DBGrid1->SetPopupMenu(nullptr);
        DBGrid1->setContextMenuPolicy(Qt::NoContextMenu);
    }
    PanelTotales->setVisible(!CamposTotalizadores.isEmpty() && !ModoDesdeHasta());

    // Titles abbreviated, float fields with the mask of their name, widths.
    QList<fw::ui::TColumn> columnas = DBGrid1->Columns();
    const QFontMetrics medidas(DBGrid1->font());
    for (fw::ui::TColumn& c : columnas) {
        c.Title = Abreviado(c.FieldName);
        TField* campo = Temporal->FindField(c.FieldName);
        // The mask is chosen from the field's name, and fields that are neither float nor decimal
        // keep their own format.
        if (campo
            && (campo->DataType() == fw::db::TColumnKind::Float || campo->DataType() == fw::db::TColumnKind::Decimal))
            campo->DisplayFormat = TfGENEINIC::ReasignaPlantilla(c.FieldName);
        // With automatic sizing off, a column is as wide as its field's length in letters "Z", the
        // minimum being one: a length of 10 gives the width of "ZZZZZZZZZZ" in the grid's font.
        if (campo && OpcionNoRedimensionarDBGrid && c.Visible)
            c.Width = medidas.horizontalAdvance(QString(qMax(1, AnchoCampo(campo)), u'Z'));
    }
    // The loop changed a local copy of the columns, and this call hands the changes to the grid.
    DBGrid1->SetColumns(columnas);
    if (!OpcionNoRedimensionarDBGrid && ModuloDatos)
        ModuloDatos->RedimensionarDBGrid(DBGrid1);
    // Taken after the titles and widths are settled and before ConfigurarAspecto can alter them.
    const QString configuracion = ModuloDatos ? ModuloDatos->GetConfiguracionGrid(DBGrid1) : QString();

    // A snapshot of the rows as they stand before the user can change them.
    DatosOriginales = FilasComoTexto();

    // The caller may have left the table at another row after filling it.
    if (Temporal->Active())
        Temporal->First();
    if (fServicios)
        fServicios->ConfigurarAspecto(this);
    pbAceptar->setFocus(Qt::OtherFocusReason);
    CalcularTotales();
    // The theme changes neither columns, widths, titles nor formats.
    if (ModuloDatos && !configuracion.isEmpty())
        ModuloDatos->SetConfiguracionGrid(DBGrid1, configuracion);
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
    FormResize();
    // Nothing is chosen until the user chooses it.
    fLineasSeleccionadas.clear();
}

QStringList TfGENEMLIS::FilasComoTexto()
{
    // Every column of the table (GENEMLISLinea first) followed by "|".
    QStringList filas;
    if (!Temporal->Active())
        return filas;
    // The loop below moves the table's own cursor, so the current row is noted first and restored
    // at the end.
    const TFila fila = GuardarFila();
    // A row with the values 1, "Norte" and 5 becomes "1|Norte|5|", closing bar included.
    for (Temporal->First(); !Temporal->Eof(); Temporal->Next()) {
        QString linea;
        for (TField* campo : Temporal->Fields())
            linea += campo->Text() + u'|';
        filas << linea;
    }
    RestaurarFila(fila);
    return filas;
}

TfGENEMLIS::TFila TfGENEMLIS::GuardarFila() const
{
    // A closed or empty table gives an invalid bookmark, which RestaurarFila ignores, so callers
    // need no check of their own.
    return Temporal->Active() && !Temporal->IsEmpty() ? Temporal->GetBookmark() : TFila();
}

void TfGENEMLIS::RestaurarFila(const TFila& Fila)
{
    // The row may have disappeared since the bookmark was taken, in which case the cursor stays
    // where it is.
    if (Fila.IsValid() && Temporal->BookmarkValid(Fila))
        Temporal->GotoBookmark(Fila);
}

void TfGENEMLIS::showEvent(QShowEvent* Evento)
{
    TForm::showEvent(Evento);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not prepare the dialog again.
    if (!Evento->spontaneous() && !fMostrado) {
        // Set before FormShow because the FormResize at its end adjusts the columns only when this
        // flag is up.
        fMostrado = true;
        FormShow();
    }
}

void TfGENEMLIS::resizeEvent(QResizeEvent* Evento)
{
    TForm::resizeEvent(Evento);
    FormResize();
}

void TfGENEMLIS::FormResize()
{
    // The buttons centred in the control panel, 2 pixels apart.
    const int ancho = pbAceptar->width();
    const int alto = pbAceptar->height();
    // The three buttons are placed with the size of pbAceptar. In a panel 400 wide with buttons of
    // 75, the first goes at (400 - 225 - 4) / 2 = 85 and the others at 162 and 239.
    const int y = (PanelControl->height() - alto) / 2;
    // isHidden rather than isVisible: before the dialog is on screen isVisible is false for all
    // its children, while isHidden tells whether this button itself was hidden.
    if (!pbRestablecer->isHidden()) {
        pbAceptar->move((PanelControl->width() - 3 * ancho - 4) / 2, y);
        pbRestablecer->move(pbAceptar->x() + ancho + 2, y);
        pbCancelar->move(pbRestablecer->x() + ancho + 2, y);
    } else {
        pbAceptar->move((PanelControl->width() - 2 * ancho - 2) / 2, y);
        pbCancelar->move(pbAceptar->x() + ancho + 2, y);
    }
    // Resizes that arrive before the first show, such as those of the constructor, leave the
    // columns alone.
    if (!OpcionNoRedimensionarDBGrid && fMostrado && ModuloDatos)
        ModuloDatos->RedimensionarDBGrid(DBGrid1);
}

// ------------------------------------------------------------ keys and buttons

void TfGENEMLIS::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Ctrl+Delete deletes the current row, without a question, wherever the
    // grid is not read-only.
    if (Key == Qt::Key_Delete && (Shift & Qt::ControlModifier) && (DBGrid1->hasFocus() || ActiveControl() == DBGrid1)
        && !DBGrid1->ReadOnly && Temporal->Active() && !Temporal->IsEmpty()) {
        // The key is marked as used, and the return skips the common key handling.
        Key = 0;
        fw::ui::EjecutarProtegido([this] {
            // An open edit is dropped before deleting. Cancelling a new row can leave the table
            // empty, hence the second IsEmpty check.
            if (tfGeneMlis::EnEdicion(Temporal))
                Temporal->Cancel();
            if (!Temporal->IsEmpty())
                Temporal->Delete();
        });
        return;
    }
    TDialogoModal::FormKeyDown(Key, Shift);
}

void TfGENEMLIS::FormKeyPress(QChar& Key)
{
    TDialogoModal::FormKeyPress(Key);
}

void TfGENEMLIS::pbAceptarClick(QObject*)
{
    // The row being typed is checked and posted before the dialog closes.
    if (tfGeneMlis::EnEdicion(Temporal)) {
        // A refused row keeps the dialog open with the edit still in progress.
        if (!DBGrid1Exit())
            return;
    }
    SetModalResult(mrOk);
}

void TfGENEMLIS::pbCancelarClick(QObject*)
{
    // Dropping the edit here means that FormCloseQuery finds nothing pending.
    if (tfGeneMlis::EnEdicion(Temporal))
        fw::ui::EjecutarProtegido([this] { Temporal->Cancel(); });
    SetModalResult(mrCancel);
}

void TfGENEMLIS::FormCloseQuery(bool& CanClose)
{
    // An edit left open is posted on OK (the dialog stays when its checks
    // fail) and dropped otherwise: the entry points read the table as
    // posted, and the common close guard has nothing to ask.
    if (tfGeneMlis::EnEdicion(Temporal)) {
        // The order of the conditions matters: the row is posted only when closing with OK, and
        // any other result goes straight to the cancel below.
        if (ModalResult == mrOk && !DBGrid1Exit()) {
            CanClose = false;
            return;
        }
        // Asked again because a successful DBGrid1Exit has already posted the row and left nothing
        // to cancel.
        if (tfGeneMlis::EnEdicion(Temporal))
            fw::ui::EjecutarProtegido([this] { Temporal->Cancel(); });
    }
    TDialogoModal::FormCloseQuery(CanClose);
}

void TfGENEMLIS::FormClose()
{
    TDialogoModal::FormClose();
}

// ------------------------------------------------------------ the grid

TField* TfGENEMLIS::CampoActual() const
{
    // Null when the grid has no current cell, so callers must test the result.
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? DBGrid1->CampoDeColumna(i.column()) : nullptr;
}

QString TfGENEMLIS::NombreCampoColumna(int Columna) const
{
    // A negative column, as Qt reports for an invalid index, gives an empty name.
    TField* campo = Columna >= 0 ? DBGrid1->CampoDeColumna(Columna) : nullptr;
    return campo ? campo->FieldName() : QString();
}

// Moves to the first column showing the given field, ignoring case, and keeps the current row. An
// unknown name leaves the cursor where it is.
void TfGENEMLIS::SeleccionarColumna(const QString& NombreCampo)
{
    auto* modelo = DBGrid1->model();
    if (!modelo)
        return;
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (NombreCampoColumna(c).compare(NombreCampo, Qt::CaseInsensitive) != 0)
            continue;
        // With no current row the index could be negative, so row 0 is used.
        const int fila = qMax(0, DBGrid1->FilaActual());
        // The flag silences AlCambiarCelda, which would otherwise take this move for the user
        // leaving a column and check the field again.
        fCambiandoColumna = true;
        DBGrid1->setCurrentIndex(modelo->index(fila, c));
        fCambiandoColumna = false;
        return;
    }
}

void TfGENEMLIS::AlCambiarCelda(int, int ColumnaNueva, int, int ColumnaAnterior)
{
    // Only a change of column is checked here. Moving from row 2 to row 3 in the same column
    // passes through, and so does the first cell entered, whose previous column is -1.
    if (fCambiandoColumna || ColumnaAnterior < 0 || ColumnaNueva == ColumnaAnterior)
        return;
    const QString anterior = NombreCampoColumna(ColumnaAnterior);
    if (anterior.isEmpty() || DBGrid1ColExit(anterior))
        return;
    // The cursor stays in the column, once the grid has finished moving.
    QPointer<TfGENEMLIS> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo, anterior] {
            if (yo)
                yo->SeleccionarColumna(anterior);
        },
        Qt::QueuedConnection);
}

bool TfGENEMLIS::DBGrid1ColExit(const QString& NombreCampo)
{
    // Returns true when the column may be left. An empty name stands for the field of the current
    // column, or stays empty when there is none.
    return ValidarCampoActual(NombreCampo.isEmpty() ? (CampoActual() ? CampoActual()->FieldName() : QString())
                                                    : NombreCampo);
}

// Checks and posts the row being edited. True means nothing is left pending, which includes the
// case of no open edit; false means the row was refused and the caller should keep the user in the
// grid.
bool TfGENEMLIS::DBGrid1Exit()
{
    if (!tfGeneMlis::EnEdicion(Temporal))
        return true;
    if (!ValidarCampoActual(QString()))
        return false;
    bool ok = true;
    // Post triggers TemporalBeforePost, which would repeat the check just made and could show its
    // message twice.
    fValidadoAntesDePost = true;
    try {
        Temporal->Post();
    } catch (const fw::dataset::EAbort&) {
        // EAbort refuses the row without a message of its own, so it is caught apart from the
        // errors that are shown.
        ok = false;
    } catch (const std::exception& e) {
        MensajeAviso(QString::fromUtf8(e.what()));
        ok = false;
    }
    // Reached after success and after a caught failure alike, so that later posts started
    // elsewhere are checked again.
    fValidadoAntesDePost = false;
    return ok;
}

// Each part of the text is optional, and an empty one keeps the grid's default: a value with two
// commas and then a colour changes the background alone. A table without the field gets the
// default look in all rows.
fw::ui::TDBGrid::TEstiloFila TfGENEMLIS::EstiloFila(TDataSet& DataSet)
{
    fw::ui::TDBGrid::TEstiloFila estilo;
    TField* campo = DataSet.FindField(tfGeneMlis::kEstiloLinea);
    if (!campo)
        return estilo;
    const QString valor = campo->AsString();
    const QString fuente = tfGeneMlis::Parte(valor, 0, u',').trimmed();
    const QString estiloFuente = tfGeneMlis::Parte(valor, 1, u',').trimmed();
    const QString fondo = tfGeneMlis::Parte(valor, 2, u',').trimmed();
    if (!fuente.isEmpty())
        estilo.Texto = GetBetterColor(ValorColor(fuente));
    if (!estiloFuente.isEmpty()) {
        const quint8 n = EstiloFuente(estiloFuente);
        // A style number above 3 is ignored, and the row keeps its normal font.
        if (n <= 3)
            estilo.Estilos = EstiloEnConjunto(static_cast<TEstiloFuente>(n));
    }
    if (!fondo.isEmpty())
        estilo.Fondo = GetBetterColor(ValorColor(fondo));
    return estilo;
}

// On a grid that can be edited, looks up a value for the current cell. Each entry of
// ListaTablasConexion reads "table>field", with an optional third part "?" that asks for a list of
// options instead of a table search.
void TfGENEMLIS::DBGrid1DblClick()
{
    using namespace tfGeneMlis;
    // A read-only grid chooses the row.
    if (DBGrid1->ReadOnly) {
        SetModalResult(mrOk);
        return;
    }
    TField* campo = CampoActual();
    if (!campo || !Temporal->Active())
        return;
    QString clave = campo->FieldName();
    if (ModoDesdeHasta()) {
        const int linea = Temporal->FieldByName(kLinea)->AsInteger();
        clave = Parte(ListaCampos.value(linea - 1), 0, u',');
    }
    for (const QString& entrada : std::as_const(ListaTablasConexion)) {
        // For the entry "Zonas>CodZona>?" the key "codzona" matches, since case is ignored, and
        // the table is "Zonas".
        if (Parte(entrada, 1, u'>').compare(clave, Qt::CaseInsensitive) != 0)
            continue;
        const QString tabla = Parte(entrada, 0, u'>');
        fw::ui::EjecutarProtegido([&] {
            DataSource1->Edit();
            // Edit may not leave the table in an editing state, and without one the field must not
            // be written.
            if (!EnEdicion(Temporal))
                return;
            if (Parte(entrada, 2, u'>') == QLatin1String("?")) {
                if (!ModuloDatos || !fServicios)
                    return;
                const QString lista = ModuloDatos->ListaParaComboBox(tabla, clave, QString(), QString(), QString());
                const QString eleccion = fServicios->SeleccionOpciones(
                    QStringLiteral("Titulo=Selección de ") + Palabras(clave) + kCRLF + QStringLiteral("Modo=Normal"),
                    lista);
                // An empty answer leaves the field as it was. Otherwise only its first line is
                // stored: "10", a line break and "20" give "10".
                if (!eleccion.isEmpty())
                    campo->SetText(eleccion.section(kCRLF, 0, 0));
            } else {
                const std::optional<QStringList> elegido =
                    ServiciosBusqueda().BuscarEnTabla(tabla, 0, QString(), QString());
                // No value or an empty list means nothing was chosen; the first element is the one
                // stored in the field.
                if (elegido && !elegido->isEmpty())
                    campo->SetText(elegido->first());
            }
        });
    }
}

// ------------------------------------------------------------ the dataset

void TfGENEMLIS::TemporalBeforeInsert(TDataSet&)
{
    // Throwing EAbort stops the insertion before a row is created.
    if (!PermitirInsercion)
        throw fw::dataset::EAbort();
}

void TfGENEMLIS::TemporalNewRecord(TDataSet& DataSet)
{
    if (!PermitirInsercion)
        throw fw::dataset::EAbort();
    int linea = 1;
    // The number is set as the row is created, so the row can be identified from the start.
    // Without ModuloDatos it stays at 1.
    if (ModuloDatos)
        linea = ModuloDatos->ContadorLinea(Temporal, 1, -1, -1);
    DataSet.FieldByName(tfGeneMlis::kLinea)->SetAsInteger(linea);
}

void TfGENEMLIS::TemporalBeforePost(TDataSet&)
{
    // Skipped when DBGrid1Exit has just made the check, or while fCargando is set.
    if (fValidadoAntesDePost || fCargando)
        return;
    // The exception stops the post, so the row stays in edition with what the user typed.
    if (!ValidarCampoActual(QString()))
        throw fw::dataset::EAbort();
}

void TfGENEMLIS::TemporalAfterDelete(TDataSet&)
{
    // The deleted row's amounts have to leave the totals shown.
    CalcularTotales();
}

// ------------------------------------------------------------ selection

void TfGENEMLIS::AlCambiarSeleccion()
{
    // The rows shown change as the grid scrolls: the selection is kept by
    // line number, which stays with its row.
    if (!DBGrid1->MultiSeleccion() || DBGrid1->Sincronizando())
        return;
    QList<int> lineas;
    const QModelIndexList filas = DBGrid1->selectionModel()->selectedRows();
    for (const QModelIndex& i : filas) {
        const QVariant linea = DBGrid1->ValorEnFila(i.row(), tfGeneMlis::kLinea);
        if (linea.isValid() && !lineas.contains(linea.toInt()))
            lineas << linea.toInt();
    }
    // The new list replaces the old one whole, so a row the user deselects drops out.
    fLineasSeleccionadas = lineas;
}

QList<int> TfGENEMLIS::LineasSeleccionadas() const
{
    // Empty until the user selects something, because FormShow clears it after preparing the grid,
    // and while the grid is not in multiple selection.
    return fLineasSeleccionadas;
}
