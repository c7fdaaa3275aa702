// The calibration records (table CALIBRAC) in the record variant of the
// standard master form.
#include "maintenance/TfCALICALB.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "quality/TMDCalidad.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using fw::dataset::TFieldKind;
using fw::db::TColumnKind;

namespace tfCaliCalb {

const QString kNoEsPosibleGrabar = QStringLiteral("¡No es posible grabar el registro!. Motivo: ");
constexpr int kAnchoColumna = 64;
constexpr int kAnchoReducido = 10;
constexpr int kAltoFila = 15;

// Covers both changing an existing record and entering a new one. A null table counts as not
// editing.
bool Editando(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// A cell that was never filled has no item in the table widget, so a missing item reads as empty
// text.
QString TextoCelda(const QTableWidget& Rejilla, int Fila, int Columna)
{
    const QTableWidgetItem* celda = Rejilla.item(Fila, Columna);
    return celda ? celda->text() : QString();
}

// Positions outside the grid are ignored, which lets callers paste or load more data than fits. An
// empty text clears an existing item but creates none for an untouched cell. The grid takes
// ownership of new items.
void PonerCelda(QTableWidget& Rejilla, int Fila, int Columna, const QString& Texto)
{
    if (Fila < 0 || Columna < 0 || Fila >= Rejilla.rowCount() || Columna >= Rejilla.columnCount())
        return;
    if (QTableWidgetItem* celda = Rejilla.item(Fila, Columna))
        celda->setText(Texto);
    else if (!Texto.isEmpty())
        Rejilla.setItem(Fila, Columna, new QTableWidgetItem(Texto));
}

} // namespace tfCaliCalb

void RegistrarRegistrosCalibracion()
{
    // The form is created only when the factory runs, and whoever calls it receives the new
    // object.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALICALB"), [] { return new TfCALICALB(); });
}

// The order matters: the calculated field exists before the controls are bound to it, the pages
// exist before the events that use their controls, and FormCreate starts the form once everything
// is in place.
TfCALICALB::TfCALICALB(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fCALICALB"), Titulo(), QStringLiteral("CALIBRAC"),
                        Parent)
{
    CampoNumeracion = QStringLiteral("NumeroRegistro");
    Table1->CreateField(QStringLiteral("DescripcionEquipo"), TFieldKind::Calculated, TColumnKind::Text, 40);
    CrearPaginas();
    EnlazarEventosCalibracion();
    // Deleting many records at once is not offered here.
    EliminacionMultiple1->setEnabled(false);
    // With no receiver named, this removes every connection of the signal. The action then does
    // nothing even if something enables it again.
    disconnect(EliminacionMultiple1, &QAction::triggered, nullptr, nullptr);
    // The duplication position is read at each key press, not when the handler is set, so later
    // changes to it are passed on.
    OnKeyDown = [this](fw::ui::TForm& Form, int& Key, Qt::KeyboardModifiers Shift) {
        if (TfGENEINIC* servicios = Servicios())
            servicios->FormKeyDownStandard(
                &Form, Key, Shift, QStringLiteral("PosicionRegistroDuplicacion=") + PosicionRegistroDuplicacion);
    };
    SetCampoClave(EditNumeroRegistro);
    resize(820, 560);
    FormCreate();
}

// These handlers call into this object and its grid. They are cut first so that a signal or a
// recalculation during destruction does not reach members already gone.
TfCALICALB::~TfCALICALB()
{
    disconnect(DataSource1, nullptr, this, nullptr);
    disconnect(GridDatosCalibracion, nullptr, this, nullptr);
    Table1->OnCalcFields = nullptr;
}

// Builds the General page with the controls bound to the record, the Detalle page with the free
// grid and its menu, and the duplicate button. The grid has no binding to the table; CargarRejilla
// and the BeforePost handler carry its contents in and out.
void TfCALICALB::CrearPaginas()
{
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DisposicionCliente()->addWidget(PageControl1, 1);

    TabGeneral = new QWidget(PageControl1);
    TabGeneral->setObjectName(QStringLiteral("TabGeneral"));
    PageControl1->addTab(TabGeneral, QStringLiteral("General"));
    auto* rejilla = new QGridLayout(TabGeneral);
    // The label goes in Columna and the control in the next one, spanning Ancho columns. The memo,
    // with column 0 and width 3, fills columns 1 to 3 under the two pairs of fields.
    const auto poner = [&](const QString& Texto, QWidget* Control, int Fila, int Columna, int Ancho = 1) {
        auto* etiqueta = new QLabel(Texto, TabGeneral);
        etiqueta->setBuddy(Control);
        rejilla->addWidget(etiqueta, Fila, Columna);
        rejilla->addWidget(Control, Fila, Columna + 1, 1, Ancho);
    };
    auto* fuente = FuenteFicha();
    const auto editar = [&](const char* Nombre, const char* Campo) {
        auto* e = new fw::ui::TDBEdit(TabGeneral);
        e->setObjectName(QLatin1String(Nombre));
        e->SetDataSource(fuente);
        e->SetDataField(QLatin1String(Campo));
        return e;
    };
    EditNumeroRegistro = editar("EditNumeroRegistro", "NumeroRegistro");
    EditFecha = editar("EditFecha", "Fecha");
    EditCodigoEquipo = editar("EditCodigoEquipo", "CodigoEquipo");
    EditDescripcionEquipo = editar("EditDescripcionEquipo", "DescripcionEquipo");
    // The description is calculated from the equipment code, so it cannot be typed and the Tab key
    // passes over it.
    EditDescripcionEquipo->setReadOnly(true);
    EditDescripcionEquipo->setFocusPolicy(Qt::NoFocus);
    EditIncertidumbreResultante = editar("EditIncertidumbreResultante", "IncertidumbreResultante");
    EditRealizadoPor = editar("EditRealizadoPor", "RealizadoPor");
    EditNumeroPuntosCalibracion = editar("EditNumeroPuntosCalibracion", "NumeroPuntosCalibracion");
    EditNumeroReiteraciones = editar("EditNumeroReiteraciones", "NumeroReiteraciones");
    EditToleranciaMinGarantizada = editar("EditToleranciaMinGarantizada", "ToleranciaMinGarantizada");
    CheckBoxAceptado = new fw::ui::TDBCheckBox(TabGeneral);
    CheckBoxAceptado->setObjectName(QStringLiteral("CheckBoxAceptado"));
    CheckBoxAceptado->setText(QStringLiteral("Aceptado"));
    // The column stores these words, and CompletarNuevoRegistro writes the same "NO" for a new
    // record. Both places have to agree for the box to show the right state.
    CheckBoxAceptado->ValueChecked = QStringLiteral("SI");
    CheckBoxAceptado->ValueUnchecked = QStringLiteral("NO");
    CheckBoxAceptado->SetDataSource(fuente);
    CheckBoxAceptado->SetDataField(QStringLiteral("Aceptado"));
    MemoObservaciones = new fw::ui::TDBMemo(TabGeneral);
    MemoObservaciones->setObjectName(QStringLiteral("MemoObservaciones"));
    MemoObservaciones->SetDataSource(fuente);
    MemoObservaciones->SetDataField(QStringLiteral("Observaciones"));
    poner(QStringLiteral("Nº Registro"), EditNumeroRegistro, 0, 0);
    poner(QStringLiteral("Fecha"), EditFecha, 0, 2);
    poner(QStringLiteral("Equipo"), EditCodigoEquipo, 1, 0);
    rejilla->addWidget(EditDescripcionEquipo, 1, 2, 1, 2);
    poner(QStringLiteral("Incertidumbre Resultante"), EditIncertidumbreResultante, 2, 0);
    poner(QStringLiteral("Realizado Por"), EditRealizadoPor, 2, 2);
    poner(QStringLiteral("Nº Puntos Calibración"), EditNumeroPuntosCalibracion, 3, 0);
    poner(QStringLiteral("Nº Reiteraciones"), EditNumeroReiteraciones, 3, 2);
    poner(QStringLiteral("Tolerancia Mín. Garantizada"), EditToleranciaMinGarantizada, 4, 0);
    rejilla->addWidget(CheckBoxAceptado, 4, 3);
    poner(QStringLiteral("Observaciones"), MemoObservaciones, 5, 0, 3);
    rejilla->setRowStretch(5, 1);
    rejilla->setColumnStretch(1, 1);
    rejilla->setColumnStretch(3, 1);

    TabDetalle = new QWidget(PageControl1);
    TabDetalle->setObjectName(QStringLiteral("TabDetalle"));
    PageControl1->addTab(TabDetalle, QStringLiteral("Detalle"));
    auto* detalle = new QVBoxLayout(TabDetalle);
    // The grid's size is fixed. TextoRejilla writes that many rows and columns, and stored text
    // beyond them is not shown when loaded.
    GridDatosCalibracion = new QTableWidget(kFilasRejilla, kColumnasRejilla, TabDetalle);
    GridDatosCalibracion->setObjectName(QStringLiteral("GridDatosCalibracion"));
    GridDatosCalibracion->horizontalHeader()->hide();
    GridDatosCalibracion->verticalHeader()->hide();
    GridDatosCalibracion->horizontalHeader()->setDefaultSectionSize(tfCaliCalb::kAnchoColumna);
    GridDatosCalibracion->verticalHeader()->setDefaultSectionSize(tfCaliCalb::kAltoFila);
    GridDatosCalibracion->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GridDatosCalibracion->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Only one rectangle can be selected at a time, and TextoSeleccion depends on that by copying
    // the first range alone.
    GridDatosCalibracion->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Cells open for typing in every way the view offers, so an editor may still be open when the
    // window closes; TomarLecturaEnEdicion deals with it.
    GridDatosCalibracion->setEditTriggers(QAbstractItemView::AllEditTriggers);
    detalle->addWidget(GridDatosCalibracion);

    PopupMenuRejilla = new QMenu(GridDatosCalibracion);
    PopupMenuRejilla->setObjectName(QStringLiteral("PopupMenuRejilla"));
    Copiar1 = PopupMenuRejilla->addAction(QStringLiteral("&Copiar (formato Excel)"));
    Copiar1->setObjectName(QStringLiteral("Copiar1"));
    Pegar1 = PopupMenuRejilla->addAction(QStringLiteral("&Pegar (formato Excel)"));
    Pegar1->setObjectName(QStringLiteral("Pegar1"));
    BorrarDatosdelaRejilla1 = PopupMenuRejilla->addAction(QStringLiteral("&Borrar las Celdas Seleccionadas"));
    BorrarDatosdelaRejilla1->setObjectName(QStringLiteral("BorrarDatosdelaRejilla1"));
    ReducirTamanoColVacias = PopupMenuRejilla->addAction(QStringLiteral("Reducir el Tamaño de las Columnas Vacías"));
    ReducirTamanoColVacias->setObjectName(QStringLiteral("ReducirTamanoColVacias"));
    ReducirTamanoColVacias->setCheckable(true);
    GridDatosCalibracion->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridDatosCalibracion, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Punto) { PopupMenuRejilla->popup(GridDatosCalibracion->mapToGlobal(Punto)); });
    // The menu actions go through Proteger, as do the grid's own events, so that an exception does
    // not escape into Qt's signal delivery.
    connect(Copiar1, &QAction::triggered, this, [this] { Proteger([this] { Copiar1Click(Copiar1); }); });
    connect(Pegar1, &QAction::triggered, this, [this] { Proteger([this] { Pegar1Click(Pegar1); }); });
    connect(BorrarDatosdelaRejilla1, &QAction::triggered, this,
            [this] { Proteger([this] { BorrarDatosdelaRejilla1Click(BorrarDatosdelaRejilla1); }); });
    // The check mark toggles itself as the item is triggered.
    connect(ReducirTamanoColVacias, &QAction::triggered, this,
            [this] { Proteger([this] { ReducirTamanoColVaciasClick(ReducirTamanoColVacias); }); });

    // Without a navigator panel the button belongs to the form itself. It joins a layout only when
    // the panel has one.
    pbDuplicar = new QToolButton(PanelNavegador ? static_cast<QWidget*>(PanelNavegador) : this);
    pbDuplicar->setObjectName(QStringLiteral("pbDuplicar"));
    pbDuplicar->setText(QStringLiteral("Duplicar"));
    pbDuplicar->setToolTip(QStringLiteral("Duplicar el registro"));
    if (PanelNavegador && PanelNavegador->layout())
        PanelNavegador->layout()->addWidget(pbDuplicar);
    connect(pbDuplicar, &QToolButton::clicked, this, [this] { Proteger([this] { pbDuplicarClick(pbDuplicar); }); });
}

// Connects the table's events, the grid and the equipment field. Where a handler of the standard
// form must keep working, it is copied first and called from the new one, since an assignment
// alone would replace it.
void TfCALICALB::EnlazarEventosCalibracion()
{
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };
    Table1->AfterScroll = [this](TDataSet&) { Table1AfterScroll(Table1); };
    // Before the standard checks run, the row takes the grid.
    const auto antesDeGrabar = Table1->BeforePost;
    Table1->BeforePost = [this, antesDeGrabar](TDataSet& Datos) {
        // Tells ValidarDatos that a post is under way, so that the check runs then and not
        // whenever the key field is left. The flag is lowered on an exception too, otherwise the
        // next exit from the key would run the full check.
        fEnGrabacion = true;
        try {
            if (antesDeGrabar)
                antesDeGrabar(Datos);
        } catch (...) {
            fEnGrabacion = false;
            throw;
        }
        fEnGrabacion = false;
        // Reached only if the earlier handler let the post go on. The whole grid is written as one
        // text, and up to this point the record still holds the old readings.
        Datos.FieldByName(QStringLiteral("DatosCalibracion"))->SetAsString(TextoRejilla(*GridDatosCalibracion));
    };
    // Once stored, the equipment's next calibration date follows.
    const auto trasGrabar = Table1->AfterPost;
    Table1->AfterPost = [this, trasGrabar](TDataSet& Datos) {
        // The standard handler runs first, and an exception from it skips the adjustment of the
        // equipment.
        if (trasGrabar)
            trasGrabar(Datos);
        const QString equipo = Datos.FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
        if (MDCalidad)
            MDCalidad->AjustaFechaProximaCalibracion(equipo);
    };
    Table1->BeforeDelete = [this](TDataSet& Datos) {
        // The code is noted now because after the deletion the table stands on another record or
        // on none.
        fEquipoABorrar = Datos.FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
        if (TfGENEINIC* servicios = Servicios())
            servicios->DataSetBeforeDeleteStandard(Datos);
    };
    Table1->AfterDelete = [this](TDataSet&) {
        // Taken and cleared before the adjustment runs, so a failure there leaves no old code for
        // the next deletion. The record is already gone at this point, so Proteger deals with an
        // error without passing it on to the delete.
        const QString equipo = fEquipoABorrar;
        fEquipoABorrar.clear();
        if (MDCalidad && !equipo.isEmpty())
            Proteger([&] { MDCalidad->AjustaFechaProximaCalibracion(equipo); });
    };
    // A null field means that the record as a whole changed, by moving or by a change of state.
    // Changes of a single field do not touch the grid.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo)
            Proteger([this] { DataSource1DataChange(DataSource1); });
    });
    // A change made by the user puts the record into editing. Changes made by the code itself are
    // told apart by fCargandoRejilla, which is raised around each fill, paste and clearing.
    connect(GridDatosCalibracion, &QTableWidget::itemChanged, this, [this] {
        if (!fCargandoRejilla)
            Proteger([this] { EditarRegistroDesdeRejilla(); });
    });
    connect(GridDatosCalibracion, &QTableWidget::cellDoubleClicked, this,
            [this] { Proteger([this] { GridDatosCalibracionGetEditText(GridDatosCalibracion); }); });
    // Leaving the equipment checks it at once and fills in its default values. The result is not
    // used here; the post runs the same check again and can refuse.
    maestrosMantenimiento::AlSalir(EditCodigoEquipo, [this] { Proteger([this] { ValidarRegistroCalibracion(); }); });
    maestrosMantenimiento::AlDobleClic(EditCodigoEquipo, [this] { Proteger([this] { BuscarEquipo(); }); });
    // A save keeps the record on screen when it fails.
    maestrosMantenimiento::RedirigirBoton(pbConforme, this, [this] { GrabarRegistroCalibracion(); });
}

// Fills the grid once by hand and leaves the focus on the exit button, so the form opens without
// any field active.
void TfCALICALB::TrasCrear()
{
    PageControl1->setCurrentWidget(TabGeneral);
    CargarRejilla();
    SetActiveControl(pbSalir);
}

// Gives a new record its number, today's date at midnight and "not accepted". Without ModuloDatos
// there is no counter and the number stays as it was.
void TfCALICALB::CompletarNuevoRegistro()
{
    if (ModuloDatos)
        Table1->FieldByName(QStringLiteral("NumeroRegistro"))
            ->SetValue(ModuloDatos->ContadorLinea(QStringLiteral("CALIBRAC"), 1));
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(QDateTime(TMDMantenimiento::Hoy().date(), QTime(0, 0)));
    Table1->FieldByName(QStringLiteral("Aceptado"))->SetAsString(QStringLiteral("NO"));
}

// ------------------------------------------------------------ fields

void TfCALICALB::Table1CalcFields(QObject*)
{
    // Runs at each recalculation of a record and asks the database each time. An empty code skips
    // the query, and an unknown one leaves the description empty.
    const QString equipo = Table1->FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
    const QVariant descripcion =
        equipo.isEmpty() ? QVariant()
                         : maestrosMantenimiento::ValorConsulta(
                             QStringLiteral("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?"), {equipo});
    // Cut to the 40 characters with which the constructor creates the calculated field.
    Table1->FieldByName(QStringLiteral("DescripcionEquipo"))->SetValue(descripcion.toString().left(40));
}

void TfCALICALB::Table1AfterScroll(QObject*)
{
    // Proteger keeps an error in the standard handling from interrupting the table's movement.
    Proteger([this] {
        if (TfGENEINIC* servicios = Servicios())
            servicios->TablaAfterScroll(*Table1);
    });
}

// ------------------------------------------------------------ checks and saving

bool TfCALICALB::ValidarDatos(int)
{
    // Leaving the key checks nothing of the record; the post checks once
    // (the focus the check moves to the equipment leaves the key).
    if (!fEnGrabacion)
        return true;
    // Lowered before the check starts. A failed check moves the focus, which can bring control
    // back here; that second call finds the flag down and returns true, so the user sees one
    // warning and not two.
    fEnGrabacion = false;
    return ValidarRegistroCalibracion();
}

// Serves both the exit from the equipment field and the post. Outside editing there is nothing to
// check, and with the cancel button active the user must be able to leave even with an unknown
// equipment.
bool TfCALICALB::ValidarRegistroCalibracion()
{
    if (!tfCaliCalb::Editando(Table1) || ActiveControl() == pbCancelar)
        return true;
    const QString equipo = Table1->FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
    const QList<QVariantList> filas = maestrosMantenimiento::FilasConsulta(
        QStringLiteral("SELECT NumeroPuntosCalibracion, NumeroReiteraciones FROM EQUIPO WHERE CodigoEquipo = ?"),
        {equipo});
    // This test also guarantees the first row read below. The focus goes to the equipment so that
    // it can be corrected.
    if (equipo.isEmpty() || filas.isEmpty()) {
        MensajeAviso(QStringLiteral("¡No existe el Equipo!"));
        SetActiveControl(EditCodigoEquipo);
        return false;
    }
    // What the user left empty or 0 takes the equipment's own value.
    const QVariantList& valores = filas.first();
    // The names are in the order of the SELECT columns, because the index picks the field and the
    // value alike.
    const char* campos[] = {"NumeroPuntosCalibracion", "NumeroReiteraciones"};
    for (int i = 0; i < 2; ++i) {
        TField* campo = Table1->FieldByName(QLatin1String(campos[i]));
        // With 5 reiterations in the equipment, a record with 0 takes 5 and a record with 3 keeps
        // its 3. A 0 typed on purpose is therefore replaced as well.
        if (campo->IsNull() || campo->AsInteger() == 0)
            campo->SetValue(valores.value(i).toInt());
    }
    return true;
}

// Replaces the standard action of the confirm button. Nothing being edited counts as success;
// false means that the record is still waiting to be saved.
bool TfCALICALB::GrabarRegistroCalibracion()
{
    if (!tfCaliCalb::Editando(Table1))
        return true;
    try {
        Table1->UpdateRecord();
        GrabarTabla1();
    } catch (const fw::dataset::EAbort&) {
        return false; // the check that refused it has told the user
    } catch (const std::exception&) {
        // The record and its grid stay on screen, with the reason.
        MensajeAviso(tfCaliCalb::kNoEsPosibleGrabar + TraducirExcepcion(std::current_exception()).Texto);
        // The EAbort handler above has to stay first. Handlers are tried in order, and a silent
        // refusal caught here would give the user a second message.
        return false;
    }
    // Coming back without an exception is not enough: only a table that has returned to browsing
    // has really finished the save.
    return Table1->State() == TDataSetState::dsBrowse;
}

// Works on a stored record only, so it does nothing while one is being edited or when the table is
// empty.
void TfCALICALB::pbDuplicarClick(QObject*)
{
    if (!ModuloDatos || !Table1->Active() || TModuloDatos::EsTablaVacia(Table1) || tfCaliCalb::Editando(Table1))
        return;
    // The null stands for the table of lines, which calibration records do not have; the cast
    // gives it the pointer type the call expects.
    const QString respuesta = ModuloDatos->DuplicarCabecerasLineas(Table1, static_cast<TZRBTable*>(nullptr));
    // The outcome comes as text, and the word "Error" anywhere in it, with that capital, marks a
    // failure.
    if (respuesta.contains(QLatin1String("Error")))
        MensajeAviso(QStringLiteral("¡No se ha podido duplicar el registro! Motivo: ") + respuesta);
}

void TfCALICALB::BuscarEquipo()
{
    if (!Table1->Active())
        return;
    const std::optional<QStringList> fila =
        ServiciosBusqueda().BuscarEnTabla(QStringLiteral("EQUIPO"), 0, QString(), QString());
    // Leaving the search without a choice ends here, before Edit, so that the record is not put
    // into editing for nothing.
    if (!fila || fila->isEmpty())
        return;
    if (!tfCaliCalb::Editando(Table1))
        Table1->Edit();
    // The first column of the chosen row is taken as the equipment code. Its check comes later, on
    // leaving the field or at the post.
    Table1->FieldByName(QStringLiteral("CodigoEquipo"))->SetAsString(fila->first());
}

void TfCALICALB::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The keypad bit is ignored, but F2 with Shift, Ctrl or Alt goes on to the standard handling.
    // Key is set to 0 so that the key counts as used.
    if (Key == Qt::Key_F2 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier && ActiveControl() == EditCodigoEquipo) {
        Key = 0;
        Proteger([this] { BuscarEquipo(); });
        return;
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

// ------------------------------------------------------------ the grid

QString TfCALICALB::TextoRejilla(const QTableWidget& Rejilla)
{
    // Writes all cells, also the empty ones, each followed by "|" and each row by a line break. A
    // grid of two by two with A and B in its first row gives "A|B|\r\n||\r\n". LlenarRejilla
    // relies on this layout to find each cell by its position.
    QString texto;
    for (int fila = 0; fila < Rejilla.rowCount(); ++fila) {
        for (int columna = 0; columna < Rejilla.columnCount(); ++columna)
            texto += tfCaliCalb::TextoCelda(Rejilla, fila, columna) + u'|';
        texto += QStringLiteral("\r\n");
    }
    return texto;
}

// Reads the layout that TextoRejilla writes. "A||C|" splits into four parts, the empty last one is
// dropped, and A and C land in columns 0 and 2 with nothing between them. An empty text just
// leaves the grid blank.
void TfCALICALB::LlenarRejilla(QTableWidget& Rejilla, const QString& Texto)
{
    // Removes the old cells but keeps the grid's size; without it, cells missing from the new text
    // would show the previous record.
    Rejilla.clearContents();
    const QStringList lineas = Texto.split(QStringLiteral("\r\n"));
    for (int fila = 0; fila < lineas.size() && fila < Rejilla.rowCount(); ++fila) {
        QStringList valores = lineas.at(fila).split(u'|');
        // The "|" after the last cell leaves nothing behind it.
        if (!valores.isEmpty() && valores.last().isEmpty())
            valores.removeLast();
        for (int columna = 0; columna < valores.size() && columna < Rejilla.columnCount(); ++columna)
            tfCaliCalb::PonerCelda(Rejilla, fila, columna, valores.at(columna));
    }
}

// Puts tab-separated text into the grid from the given cell on. What falls outside the grid is
// dropped by PonerCelda, and cells outside the pasted block keep their contents.
void TfCALICALB::PegarTexto(QTableWidget& Rejilla, int Fila, int Columna, const QString& Texto)
{
    // The pair stands first in the pattern, so no carriage return is left at the end of a value.
    // Text with plain line feeds works too.
    QStringList lineas = Texto.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    // The line break after the last row opens no row of its own.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    if (lineas.isEmpty())
        return;
    // The first line sets the width for the whole block. With "1\t2" first and "3" second, the
    // second row receives 3 and an empty text, which clears the cell beside it; a line with three
    // values would lose the third.
    const int valoresPorLinea = int(lineas.first().count(u'\t')) + 1;
    for (int i = 0; i < lineas.size(); ++i) {
        const QStringList valores = lineas.at(i).split(u'\t');
        for (int j = 0; j < valoresPorLinea; ++j)
            tfCaliCalb::PonerCelda(Rejilla, Fila + i, Columna + j, valores.value(j));
    }
}

// Gives the selected rectangle as text, with a tab after each cell and a line break after each
// row. A single cell holding 5 gives "5\t\r\n".
QString TfCALICALB::TextoSeleccion(const QTableWidget& Rejilla)
{
    const QList<QTableWidgetSelectionRange> rangos = Rejilla.selectedRanges();
    QString texto;
    // With no selection the current cell is copied. With no current cell either, the text stays
    // empty.
    if (rangos.isEmpty()) {
        const int fila = Rejilla.currentRow(), columna = Rejilla.currentColumn();
        if (fila >= 0 && columna >= 0)
            texto = tfCaliCalb::TextoCelda(Rejilla, fila, columna) + QStringLiteral("\t\r\n");
        return texto;
    }
    const QTableWidgetSelectionRange& r = rangos.first();
    for (int fila = r.topRow(); fila <= r.bottomRow(); ++fila) {
        for (int columna = r.leftColumn(); columna <= r.rightColumn(); ++columna)
            texto += tfCaliCalb::TextoCelda(Rejilla, fila, columna) + u'\t';
        texto += QStringLiteral("\r\n");
    }
    return texto;
}

void TfCALICALB::DataSource1DataChange(QObject*)
{
    // A field of the record, or the edit the grid itself started, leaves
    // the grid as it is.
    if (Table1->State() == TDataSetState::dsEdit || fCargandoRejilla)
        return;
    // A new record also comes through here, and CargarRejilla leaves it a blank grid. During an
    // edit a reload would replace the user's readings with the stored ones, because the field
    // takes the grid only at the post.
    CargarRejilla();
}

// Shows the readings of the current record. No open table, no record or a new one gives an empty
// grid.
void TfCALICALB::CargarRejilla()
{
    // While this is up, the cells being filled do not put the record into editing through
    // itemChanged.
    fCargandoRejilla = true;
    const QString texto = Table1->Active() && !Table1->IsEmpty() && Table1->State() != TDataSetState::dsInsert
                              ? Table1->FieldByName(QStringLiteral("DatosCalibracion"))->AsString()
                              : QString();
    LlenarRejilla(*GridDatosCalibracion, texto);
    fCargandoRejilla = false;
    AjustarColumnas();
}

void TfCALICALB::AjustarColumnas()
{
    // This is a minimum for all columns, not just the empty ones. A column whose widest text takes
    // 30 pixels becomes 35 wide with the reduction and 64 without it; one with 80 pixels is 85
    // either way, and an empty one is 10 or 64.
    const int ancho = ReducirTamanoColVacias->isChecked() ? tfCaliCalb::kAnchoReducido : tfCaliCalb::kAnchoColumna;
    const QFontMetrics medidas(GridDatosCalibracion->font());
    for (int columna = 0; columna < GridDatosCalibracion->columnCount(); ++columna) {
        int necesario = ancho;
        for (int fila = 0; fila < GridDatosCalibracion->rowCount(); ++fila) {
            const QString texto = tfCaliCalb::TextoCelda(*GridDatosCalibracion, fila, columna);
            if (!texto.isEmpty())
                necesario = qMax(necesario, medidas.horizontalAdvance(texto) + 5);
        }
        GridDatosCalibracion->setColumnWidth(columna, necesario);
    }
}

// Takes over a text still being typed in a cell, which is not yet in the grid's item and would
// otherwise be missing when the form decides about closing.
void TfCALICALB::TomarLecturaEnEdicion()
{
    // The cell editor is the visible child of the grid's viewport (the
    // focus stays in it while the window closes).
    QWidget* editor = nullptr;
    // If several children are visible, the one with the focus is preferred. With no visible child
    // no cell is being edited and there is nothing to take.
    for (QWidget* hijo : GridDatosCalibracion->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (hijo->isVisible() && (!editor || hijo->hasFocus()))
            editor = hijo;
    if (!editor)
        return;
    // The view's own slots: the text goes into the item as a Return would
    // put it there.
    QMetaObject::invokeMethod(GridDatosCalibracion, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    // These slots are protected in the view, so they are called by name. The direct connection
    // runs them at once, first the commit and then the close, and NoHint keeps the view from
    // opening a neighbouring cell.
    QMetaObject::invokeMethod(GridDatosCalibracion, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// The cell is taken first. A changed text sets off itemChanged and with it the edit of the record,
// so the standard closing query finds the record being edited.
void TfCALICALB::FormCloseQuery(bool& CanClose)
{
    Proteger([this] { TomarLecturaEnEdicion(); });
    TfMaestroEstandar::FormCloseQuery(CanClose);
}

// The grid is not bound to the table, so changes in it have to open the edit themselves. Called
// again during an edit or an insert it does nothing.
void TfCALICALB::EditarRegistroDesdeRejilla()
{
    if (!Table1->Active() || tfCaliCalb::Editando(Table1))
        return;
    // Edit makes the table announce a change, and the flag stops DataSource1DataChange from
    // reloading the grid over what the user has just entered. It is lowered on both ways out,
    // otherwise later typing would no longer open an edit.
    fCargandoRejilla = true;
    try {
        Table1->Edit();
    } catch (...) {
        fCargandoRejilla = false;
        throw;
    }
    fCargandoRejilla = false;
}

void TfCALICALB::GridDatosCalibracionGetEditText(QObject*)
{
    EditarRegistroDesdeRejilla();
}

void TfCALICALB::Copiar1Click(QObject*)
{
    QApplication::clipboard()->setText(TextoSeleccion(*GridDatosCalibracion));
}

void TfCALICALB::Pegar1Click(QObject*)
{
    // The edit is opened before the flag goes up, for two reasons: with the flag raised the pasted
    // cells would not open it, and EditarRegistroDesdeRejilla lowers the flag when it ends.
    EditarRegistroDesdeRejilla();
    // Without a current cell Qt answers -1, and the paste then starts at the top left corner.
    const int fila = qMax(0, GridDatosCalibracion->currentRow());
    const int columna = qMax(0, GridDatosCalibracion->currentColumn());
    fCargandoRejilla = true;
    PegarTexto(*GridDatosCalibracion, fila, columna, QApplication::clipboard()->text());
    fCargandoRejilla = false;
    GridDatosCalibracion->setCurrentCell(fila, columna);
}

void TfCALICALB::BorrarDatosdelaRejilla1Click(QObject*)
{
    // As with the paste, the edit comes first because the flag silences the cells' own signals.
    EditarRegistroDesdeRejilla();
    fCargandoRejilla = true;
    // Only cells that have an item are returned, so untouched cells in the selection need no work.
    // The items stay in place with an empty text.
    for (QTableWidgetItem* celda : GridDatosCalibracion->selectedItems())
        celda->setText(QString());
    fCargandoRejilla = false;
}

// The check mark has already changed when this runs, so AjustarColumnas, reached through
// CargarRejilla, uses the new minimum width.
void TfCALICALB::ReducirTamanoColVaciasClick(QObject*)
{
    // The table read again lays the grid out again, its column widths too.
    if (!tfCaliCalb::Editando(Table1))
        Table1->Refresh();
    CargarRejilla();
}
