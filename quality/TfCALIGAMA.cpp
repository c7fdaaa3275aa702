// The control-range master: the range, its characteristics and its
// history.
#include "quality/TfCALIGAMA.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/Abort.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "quality/GamasControl.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace tfCaliGama {

// The translated reason is appended straight after this text, so its closing space has to stay.
// GrabarTablas and DBGridEnter both use it when a post is refused.
const QString kNoGrabadoGama = QStringLiteral("¡No es posible grabar el registro!. Motivo: ");
const QString kPreguntaEliminarLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");
// These two texts are field values as well as list entries: RellenarCamposFijos and
// Table2NewRecord write them, and Table2NewRecord compares the range's field with "Auto". Changing
// one would stop it matching the rows already stored.
const QString kModoAuto = QStringLiteral("Auto");
const QString kModoNormal = QStringLiteral("Normal");

// True while a record is being changed or added. A null table, or one in any other state such as
// dsBrowse, gives false, so callers need no null check of their own.
bool EditandoGama(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

fw::ui::TColumn ColumnaGama(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

// A column built this way sends its button to DBGrid2EditButtonClick, which picks the action by
// field name. The three used here each have a branch there; a new one without a branch would show
// a button that does nothing.
fw::ui::TColumn ColumnaElipsisGama(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c = ColumnaGama(Campo, Titulo, Ancho);
    c.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    return c;
}

} // namespace tfCaliGama

using namespace tfCaliGama;

// Builds the window in dependency order: the bound controls, the tabs, the two detail tables with
// their sources, the grids on those sources, and then the events. FormCreate comes last, when all
// of these exist. The detail tables have no master yet and fCargada is not yet set, so entering a
// grid does nothing until TrasCrear has run.
TfCALIGAMA::TfCALIGAMA(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fCALIGAMA"), Titulo(), QStringLiteral("GCNTROL"),
                        Parent)
{
    RepintarAlActivar = true;
    AltaAlAbrirVacio = true;
    pbImprimir = new QToolButton(AreaCliente());
    pbImprimir->setObjectName(QStringLiteral("pbImprimir"));
    pbImprimir->setToolTip(QStringLiteral("Imprimir"));
    pbImprimir->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    ConectarBoton(pbImprimir, QStringLiteral("pbImprimirClick"));
    auto* barra = new QHBoxLayout();
    barra->addWidget(pbImprimir);
    barra->addStretch(1);
    DisposicionCliente()->addLayout(barra);
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(8);
    DisposicionCliente()->addLayout(rejilla);
    // Generic so that each member receives its control back from EnlazarControlFicha without a
    // cast.
    auto enlazar = [this](auto* Control, const char* Nombre, const char* Campo) {
        return EnlazarControlFicha(Control, Nombre, Campo);
    };
    // Col is the label's column and the control takes the next one. "Modalidad" at row 2, column 2
    // therefore has its label in column 2 and its box in column 3, so pairs must start at 0 or 2
    // to keep clear of each other.
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Col) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setBuddy(Control);
        rejilla->addWidget(l, Fila, Col);
        rejilla->addWidget(Control, Fila, Col + 1);
    };
    EditCodigo = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditCodigo", "Codigo");
    EditDescripcion = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditDescripcion", "Descripcion");
    EditNivelModificacion = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditNivelModificacion", "NivelModificacion");
    EditPiezasContables = enlazar(new fw::ui::TDBComboBox(AreaCliente()), "EditPiezasContables", "PiezasContables");
    EditPiezasContables->SetItems({QStringLiteral("SI"), QStringLiteral("NO")});
    EditModalidad = enlazar(new fw::ui::TDBComboBox(AreaCliente()), "EditModalidad", "Modalidad");
    EditModalidad->SetItems(
        {kModoAuto, kModoNormal, QStringLiteral("SemiAuto"), QStringLiteral("Documento"), QStringLiteral("Externa")});
    etiqueta(QStringLiteral("Código"), EditCodigo, 0, 0);
    etiqueta(QStringLiteral("Descripción"), EditDescripcion, 1, 0);
    etiqueta(QStringLiteral("Nivel de Modificación Actual"), EditNivelModificacion, 0, 2);
    etiqueta(QStringLiteral("Piezas Contables"), EditPiezasContables, 1, 2);
    etiqueta(QStringLiteral("Modalidad"), EditModalidad, 2, 2);
    // Spare width goes to column 1, which holds the code and the description.
    rejilla->setColumnStretch(1, 1);

    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabGeneral = new QWidget(PageControl1);
    TabGeneral->setObjectName(QStringLiteral("TabGeneral"));
    TabObservaciones = new QWidget(PageControl1);
    TabObservaciones->setObjectName(QStringLiteral("TabObservaciones"));
    PageControl1->addTab(TabGeneral, QStringLiteral("General"));
    PageControl1->addTab(TabObservaciones, QStringLiteral("Observaciones"));
    MemoObservaciones = enlazar(new fw::ui::TDBMemo(TabObservaciones), "MemoObservaciones", "Observaciones");
    (new QVBoxLayout(TabObservaciones))->addWidget(MemoObservaciones);
    PageControl2 = new QTabWidget(TabGeneral);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    TabGenerales = new QWidget(PageControl2);
    TabGenerales->setObjectName(QStringLiteral("TabGenerales"));
    TabHistorico = new QWidget(PageControl2);
    TabHistorico->setObjectName(QStringLiteral("TabHistorico"));
    PageControl2->addTab(TabGenerales, QStringLiteral("Generales"));
    PageControl2->addTab(TabHistorico, QStringLiteral("Histórico"));
    (new QVBoxLayout(TabGeneral))->addWidget(PageControl2);
    DisposicionCliente()->addWidget(PageControl1, 1);

    // Creates a detail table and its source together. The source comes back through the reference
    // parameter, so it must be the member itself, and both objects are owned by the form.
    auto tabla = [this](const char* Nombre, const char* Tabla, TZRBDataSource*& Fuente, const char* NombreFuente) {
        auto* t = new TZRBTable(this);
        t->setObjectName(QLatin1String(Nombre));
        t->SetDatabaseName(QStringLiteral("ZRBPDX"));
        t->SetTableName(QLatin1String(Tabla));
        // Its master is set once the tables are open (TrasCrear).
        t->SetMasterFields(QStringLiteral("Codigo"));
        Fuente = new TZRBDataSource(this);
        Fuente->setObjectName(QLatin1String(NombreFuente));
        Fuente->SetDataSet(t);
        Fuente->AutoEdit = true;
        return t;
    };
    Table2 = tabla("Table2", "LGCNTROL", DataSource2, "DataSource2");
    Table3 = tabla("Table3", "HGCNTROL", DataSource3, "DataSource3");
    fw::ui::TColumn tipo = ColumnaGama("TipoCaracteristica", QStringLiteral("Tipo Característica"), 100);
    tipo.PickList = {QStringLiteral("Critica"), QStringLiteral("Principal"), QStringLiteral("Secundaria"),
                     QStringLiteral("Seguridad")};
    // A line offers only "Auto" and "Normal", while the range offers five modes. Table2NewRecord
    // brings the range's mode down to one of these two.
    fw::ui::TColumn modalidad = ColumnaGama("Modalidad", QStringLiteral("Modalidad"), 70);
    modalidad.PickList = {kModoAuto, kModoNormal};
    DBGrid2 = CrearRejilla(TabGenerales, "DBGrid2", DataSource2,
                           {ColumnaGama("Linea", QStringLiteral("Línea"), 45),
                            ColumnaGama("Descripcion", QStringLiteral("Descripción"), 220),
                            ColumnaElipsisGama("DescripcionAmpliada", QStringLiteral("Desc. Ampliada"), 40),
                            ColumnaElipsisGama("Especificacion", QStringLiteral("Especificación"), 150),
                            ColumnaGama("NCA", QStringLiteral("NCA"), 80), tipo,
                            ColumnaGama("Muestra", QStringLiteral("Muestra"), 80),
                            ColumnaGama("Frecuencia", QStringLiteral("Frecuencia"), 100),
                            ColumnaGama("Instrumento", QStringLiteral("Instrumento"), 100),
                            ColumnaGama("MetodoAnalisis", QStringLiteral("Método Análisis"), 100),
                            ColumnaGama("Condiciones", QStringLiteral("Condiciones"), 100), modalidad,
                            ColumnaElipsisGama("PlanReaccion", QStringLiteral("Plan de Reacción"), 160),
                            ColumnaGama("Observaciones", QStringLiteral("Observaciones"), 160)});
    // The extended description is drawn as an ellipsis whatever it holds;
    // the reaction plan on one line.
    // The two memo columns are drawn by the form; every other cell keeps its
    // field's own text and alignment.
    DBGrid2->OnTextoCelda = [](TDataSet&, const fw::dataset::TField& Campo) {
        // Field names are compared here without regard to case, whereas DBGrid2EditButtonClick
        // compares them exactly. The names given to the columns must therefore keep their
        // spelling.
        if (Campo.FieldName().compare(QLatin1String("DescripcionAmpliada"), Qt::CaseInsensitive) == 0)
            return QStringLiteral(" ...");
        if (Campo.FieldName().compare(QLatin1String("PlanReaccion"), Qt::CaseInsensitive) != 0)
            return QString();
        QString texto = Campo.AsString();
        // The pair "\r\n" is replaced before the lone "\n", so a line end of either kind becomes
        // one space: "a\r\nb" gives "a b". In the opposite order the "\r" would be left in the
        // text.
        return texto.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    };
    DBGrid2->OnEditButtonClick = [this](fw::ui::TDBGrid&) { DBGrid2EditButtonClick(DBGrid2); };
    DBGrid3 = CrearRejilla(TabHistorico, "DBGrid3", DataSource3,
                           {ColumnaGama("Linea", QStringLiteral("Línea"), 45),
                            ColumnaGama("Nivel", QStringLiteral("Nivel"), 70),
                            ColumnaGama("Modificacion", QStringLiteral("Modificación"), 300)});

    // The range's lines are removed from inside its own delete, so they go whichever way the
    // delete of Table1 was started.
    Table1->BeforeDelete = [this](TDataSet&) { Table1BeforeDelete(Table1); };
    Table2->OnNewRecord = [this](TDataSet&) { Table2NewRecord(Table2); };
    Table3->OnNewRecord = [this](TDataSet&) { Table3NewRecord(Table3); };
    for (TZRBTable* t : {Table2, Table3}) {
        // A line posted new is followed by a blank one.
        auto estado = std::make_shared<TDataSetState>(TDataSetState::dsBrowse);
        // The state is noted before the post because by AfterPost the table has left dsInsert. The
        // shared pointer gives both handlers of one table the same value, separate from the other
        // table's. A line that was only edited records dsEdit and brings no blank line after it.
        t->BeforePost = [estado](TDataSet& D) { *estado = D.State(); };
        t->AfterPost = [this, t, estado](TDataSet&) {
            if (*estado == TDataSetState::dsInsert)
                AgregarLineaTrasGrabar(t);
        };
        t->Loaded();
    }
    for (TZRBDataSource* f : {DataSource2, DataSource3}) {
        // A line starting or ending its edit must be able to switch the edit buttons too, not just
        // a change in the range.
        connect(f, &fw::dataset::TDataSource::StateChange, this, [this] { ActualizarControlesEdicion(); });
        f->Loaded();
    }
    SetCampoClave(EditCodigo);
    resize(900, 600);
    FormCreate();
}

// The sources are children of the form and outlive this body. Cutting the links here keeps a state
// change during teardown from calling ActualizarControlesEdicion on a form already partly
// destroyed.
TfCALIGAMA::~TfCALIGAMA()
{
    disconnect(DataSource2, nullptr, this, nullptr);
    disconnect(DataSource3, nullptr, this, nullptr);
}

// Common setup for both grids. Each event passes the grid itself as the sender, which is how the
// shared handlers find the right table through TablaDeRejilla. The page must not have a layout
// yet, since one is installed on it here.
TZRBDBGrid* TfCALIGAMA::CrearRejilla(QWidget* Pagina, const char* Nombre, TZRBDataSource* Fuente,
                                     const QList<fw::ui::TColumn>& Columnas)
{
    auto* g = new TZRBDBGrid(Pagina);
    g->setObjectName(QLatin1String(Nombre));
    g->SetDataSource(Fuente);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setTabKeyNavigation(true);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    g->SetColumns(Columnas);
    // Key is passed on by reference, so a handler that sets it to 0 marks the key as used.
    g->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        DBGridKeyDown(Sender, Key, Shift);
    };
    connect(g, &QAbstractItemView::doubleClicked, this, [this, g] { DBGridDblClick(g); });
    // The grid's own enter: its cell editors and their lists are inside it.
    g->OnEnter = [this](fw::ui::TDBGrid& Rejilla) { DBGridEnter(&Rejilla); };
    g->OnExit = [this](fw::ui::TDBGrid& Rejilla) { DBGridExit(&Rejilla); };
    auto* d = new QVBoxLayout(Pagina);
    d->setContentsMargins(2, 2, 2, 2);
    d->addWidget(g);
    g->Loaded();
    return g;
}

// Finishes what needs the tables open: links lines and history to the range, shows the first tabs
// and turns on the remaining events.
void TfCALIGAMA::TrasCrear()
{
    Proteger([this] {
        Table2->SetMasterSource(DataSource1);
        Table3->SetMasterSource(DataSource1);
    });
    PageControl1->setCurrentWidget(TabGeneral);
    PageControl2->setCurrentWidget(TabGenerales);
    // Connected after the first tab is chosen, so that choice does not run PageControl2Change.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(PageControl2); });
    Table1->AfterScroll = [this](TDataSet&) {
        Proteger([this] {
            if (TfGENEINIC* servicios = Servicios())
                servicios->TablaAfterScroll(*Table1);
        });
    };
    // Set last: DBGridEnter ignores focus reaching a grid before this point, so nothing is saved
    // while the window is still being prepared.
    fCargada = true;
}

// Starting values of a new range. Both must be entries of their combo boxes, as "SI" and "Normal"
// are.
void TfCALIGAMA::RellenarCamposFijos()
{
    Table1->FieldByName(QStringLiteral("PiezasContables"))->SetAsString(QStringLiteral("SI"));
    Table1->FieldByName(QStringLiteral("Modalidad"))->SetAsString(kModoNormal);
}

void TfCALIGAMA::CompletarNuevoRegistro()
{
    PageControl1->setCurrentWidget(TabGeneral);
    // Blocked because PageControl2Change would warn and turn the page back if a history line were
    // still being edited.
    const QSignalBlocker bloqueo(PageControl2);
    PageControl2->setCurrentWidget(TabGenerales);
}

// Fills a new line with the range's code, the next line number and the mode. The form relies on
// these values not counting as typing: GrabarTablas, DBGridExit and FormCloseQuery drop an
// inserted line while Modified() is false, and otherwise a blank line would be kept.
void TfCALIGAMA::Table2NewRecord(QObject*)
{
    Table2->FieldByName(QStringLiteral("Codigo"))->SetValue(Table1->FieldByName(QStringLiteral("Codigo"))->Value());
    Table2->FieldByName(QStringLiteral("Linea"))
        ->SetAsInteger(gamasControl::SiguienteLineaGama(false, Table1->FieldByName(QStringLiteral("Codigo"))->AsString()));
    // Only "Auto" carries over. A range in "SemiAuto", "Documento" or "Externa" gives its new
    // lines "Normal".
    const bool automatica = Table1->FieldByName(QStringLiteral("Modalidad"))->AsString().trimmed() == kModoAuto;
    Table2->FieldByName(QStringLiteral("Modalidad"))->SetAsString(automatica ? kModoAuto : kModoNormal);
    Table2->FieldByName(QStringLiteral("Especificacion"))->SetAsString(QString());
}

// Works as Table2NewRecord does, but the true argument asks for the next number in the history
// rather than in the characteristics. The two are numbered separately.
void TfCALIGAMA::Table3NewRecord(QObject*)
{
    Table3->FieldByName(QStringLiteral("Codigo"))->SetValue(Table1->FieldByName(QStringLiteral("Codigo"))->Value());
    Table3->FieldByName(QStringLiteral("Linea"))
        ->SetAsInteger(gamasControl::SiguienteLineaGama(true, Table1->FieldByName(QStringLiteral("Codigo"))->AsString()));
}

// Anything other than DBGrid3, a null sender included, gives the characteristics table. A third
// grid would need its own case here.
TZRBTable* TfCALIGAMA::TablaDeRejilla(QObject* Rejilla) const
{
    return Rejilla == DBGrid3 ? Table3 : Table2;
}

// The buttons of an edit stay while the range or any of its lines is being
// edited: a line half typed outlives the range stored under it.
void TfCALIGAMA::ActualizarControlesEdicion()
{
    ActivarControlesEdicion(EditandoGama(Table1) || EditandoGama(Table2) || EditandoGama(Table3));
}

// Entry goes on in a new line once the post in course is over.
void TfCALIGAMA::AgregarLineaTrasGrabar(TZRBTable* Tabla)
{
    // The call below may run after the window has gone. The table is a child of the form, so
    // testing this pointer first covers the table as well.
    QPointer<TfCALIGAMA> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo, Tabla] {
            // Conditions are tested when the call runs, not when it was queued. If "Aceptar"
            // stores a new line and then the range, both are back in dsBrowse and a blank line
            // follows; if the range was refused it is still in edit and none is added. The same
            // test leaves alone an edit the user has begun meanwhile.
            if (yo && Tabla->State() == TDataSetState::dsBrowse && yo->Table1->State() == TDataSetState::dsBrowse
                && !TModuloDatos::EsTablaVacia(yo->Table1))
                yo->Proteger([&] { Tabla->Append(); });
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------ saving

bool TfCALIGAMA::GrabarTablas()
{
    // The text of a cell still being typed is part of its line: the grids
    // take it in as their lines are brought up to date.
    Table1->UpdateRecord();
    Table2->UpdateRecord();
    Table3->UpdateRecord();
    // Lines and history go before the range. The first refusal ends the loop and returns false,
    // leaving that table and those after it in edit, while a line already posted stays posted. A
    // new range has normally been stored by DBGridEnter before any line could be typed.
    for (TZRBTable* t : {Table2, Table3, Table1}) {
        if (!EditandoGama(t))
            continue;
        // A line left blank after the last one is no line.
        if (t != Table1 && t->State() == TDataSetState::dsInsert && !t->Modified()) {
            t->Cancel();
            continue;
        }
        try {
            if (t == Table1)
                GrabarTabla1();
            else
                t->Post();
        } catch (const fw::dataset::EAbort&) {
            return false; // the check that refused it has told the user
        } catch (const std::exception&) {
            // The entry stays on screen, with the reason, to be put right.
            MensajeAviso(kNoGrabadoGama + TraducirExcepcion(std::current_exception()).Texto);
            return false;
        }
    }
    return true;
}

void TfCALIGAMA::pbConformeClick(QObject*)
{
    Proteger([this] { GrabarTablas(); });
}

// Lines are cancelled before the range, so no half-typed line is left hanging on a range whose
// insertion is undone. An edit in all three tables is given up together.
void TfCALIGAMA::pbCancelarClick(QObject*)
{
    Proteger([this] {
        Table2->Cancel();
        Table3->Cancel();
        Table1->Cancel();
    });
}

// ------------------------------------------------------------ deleting

void TfCALIGAMA::Eliminar1Click(QObject*)
{
    Proteger([this] {
        TfGENEINIC* servicios = Servicios();
        // Nothing is asked while the range is being edited, when there is no range, or when the
        // services report a transaction open or with errors, because the delete needs a
        // transaction of its own.
        if (EditandoGama(Table1) || TModuloDatos::EsTablaVacia(Table1)
            || (servicios && (servicios->TransaccionIniciada() || servicios->TransaccionConErrores())))
            return;
        QString respuesta;
        MensajeConfirmacion(TextoPreguntaEliminarRegistroYLineas(), QStringLiteral("NO"), respuesta);
        // Only an exact "SI" goes on; the default "NO", or an answer left empty, keeps the range.
        if (respuesta != QLatin1String("SI"))
            return;
        // Pending line edits are dropped first, since those lines are about to be deleted with the
        // range.
        Table2->Cancel();
        Table3->Cancel();
        // The range, its lines and history, and what hangs on the range go
        // in one transaction.
        bool eliminado = true;
        // The two routes report failure differently: the services by an exception, the data module
        // by returning false. A missing data module counts as failure too. An EAbort leaves at
        // once, with neither messages nor refresh.
        try {
            if (servicios)
                servicios->EliminarRegistroStandard(*Table1);
            else
                eliminado = ModuloDatos && ModuloDatos->EliminarRegistroYAsociados(Table1);
        } catch (const fw::dataset::EAbort&) {
            return;
        } catch (const std::exception&) {
            eliminado = false;
        }
        if (!eliminado) {
            MensajeAviso(TextoErrorEliminandoRegistro());
            MensajeAviso(TextoTransaccionNoCompletada());
        }
        // The lines are deleted by code through gamasControl, not through these tables, so both
        // are read again. This is done after a failure as well, to show what is really stored.
        Table2->Refresh();
        Table3->Refresh();
    });
}

// Runs the standard checks first and removes the lines only if they pass. When the lines cannot be
// removed, the exception carries the reason and stops the range's own delete, so no lines are left
// without their range or the reverse.
void TfCALIGAMA::Table1BeforeDelete(QObject*)
{
    if (TfGENEINIC* servicios = Servicios())
        servicios->DataSetBeforeDeleteStandard(*Table1);
    QString motivo;
    if (!gamasControl::EliminarLineasGama(Table1->FieldByName(QStringLiteral("Codigo"))->AsString(), motivo))
        throw fw::dataset::TDataSetError(motivo);
}

// Does nothing while a line of that table is being edited or when it has none. EAbort ends it
// silently; any other failure shows that the line was not deleted.
void TfCALIGAMA::EliminarLinea(TZRBTable* Tabla)
{
    if (EditandoGama(Tabla) || TModuloDatos::EsTablaVacia(Tabla))
        return;
    QString respuesta;
    MensajeConfirmacion(kPreguntaEliminarLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    try {
        Tabla->Delete();
    } catch (const fw::dataset::EAbort&) {
        return;
    } catch (const std::exception&) {
        MensajeAviso(TextoLineaNoEliminada());
    }
}

// ------------------------------------------------------------ the grids

void TfCALIGAMA::DBGridEnter(QObject* Sender)
{
    // With the range not in edit there is nothing to save, and the lines can be typed at once.
    if (!fCargada || !EditandoGama(Table1))
        return;
    Proteger([this, Sender] {
        // Lines hang on a stored range: it is saved before the first line
        // is typed. A range without its code is no range.
        if (Table1->State() == TDataSetState::dsInsert && EditCodigo->text().trimmed().isEmpty()) {
            // The code is read from the edit box because text just typed may not have reached the
            // record before UpdateRecord. The unsaved new range is cancelled without a message,
            // and the method ends there.
            Table1->Cancel();
            return;
        }
        Table1->UpdateRecord();
        try {
            GrabarTabla1();
        } catch (const fw::dataset::EAbort&) {
            // Focus goes back to the description, out of the grid, because lines cannot be entered
            // until the range is stored. The range stays in edit with what was typed.
            SetActiveControl(EditDescripcion);
            return;
        } catch (const std::exception&) {
            MensajeAviso(kNoGrabadoGama + TraducirExcepcion(std::current_exception()).Texto);
            SetActiveControl(EditDescripcion);
            return;
        }
        // A line the user left half typed is still there, to be finished.
        ActualizarControlesEdicion();
        auto* rejilla = qobject_cast<TZRBDBGrid*>(Sender);
        // Puts the cursor on the first column of the current row. FilaActual may be negative when
        // no row is current, and qMax turns -1 into row 0; the row count test keeps an empty grid
        // out of this.
        if (rejilla && rejilla->model() && rejilla->model()->rowCount() > 0)
            rejilla->selectionModel()->setCurrentIndex(rejilla->model()->index(qMax(0, rejilla->FilaActual()), 0),
                                                       QItemSelectionModel::ClearAndSelect);
    });
}

// Leaving a grid for another control of the window drops its new line when
// nothing was typed in it (the blank line that follows a stored one); a line
// typed into stays as it is, to be finished or stored with "Aceptar".
void TfCALIGAMA::DBGridExit(QObject* Sender)
{
    TZRBTable* tabla = TablaDeRejilla(Sender);
    Proteger([tabla] {
        // Brings the text of an open cell into the record before Modified() is asked. Without it,
        // a line whose only entry was still being typed would look blank and be dropped.
        tabla->UpdateRecord();
        if (tabla->State() == TDataSetState::dsInsert && !tabla->Modified())
            tabla->Cancel();
    });
}

// Opens the line for editing on a double click, unless it is already in edit or the table is
// empty. EAbort is passed over silently, and any other refusal is shown as a locked record.
void TfCALIGAMA::DBGridDblClick(QObject* Sender)
{
    Proteger([this, Sender] {
        TZRBTable* tabla = TablaDeRejilla(Sender);
        if (EditandoGama(tabla) || TModuloDatos::EsTablaVacia(tabla))
            return;
        try {
            tabla->Edit();
        } catch (const fw::dataset::EAbort&) {
        } catch (const std::exception&) {
            MensajeAviso(TextoRegistroBloqueado());
        }
    });
}

void TfCALIGAMA::DBGridKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // The keypad flag is removed so that Ctrl+Del works from the numeric keypad as well. Ctrl with
    // Shift or Alt still does not match.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        // Cleared before the question appears, so the grid does not act on the key as well.
        Key = 0;
        Proteger([this, Sender] { EliminarLinea(TablaDeRejilla(Sender)); });
    }
}

void TfCALIGAMA::DBGrid2EditButtonClick(QObject*)
{
    Proteger([this] {
        // The column is looked up by its position in the view, and with no current cell there is
        // none and nothing happens.
        const fw::ui::TColumn* columna =
            DBGrid2->currentIndex().isValid() ? DBGrid2->ColumnaDeVista(DBGrid2->currentIndex().column()) : nullptr;
        if (!columna)
            return;
        if (columna->FieldName == QLatin1String("Especificacion")) {
            PedirTolerancia();
            return;
        }
        const bool ampliada = columna->FieldName == QLatin1String("DescripcionAmpliada");
        if (!ampliada && columna->FieldName != QLatin1String("PlanReaccion"))
            return;
        // The line is put in edit before the text window opens, so a refusal comes before the user
        // has typed. If the window is then left without a text, the line stays in edit.
        if (!EditandoGama(Table2))
            Table2->Edit();
        const QString titulo =
            QStringLiteral("Linea ") + Table2->FieldByName(QStringLiteral("Linea"))->AsString()
            + (ampliada ? QStringLiteral(" - Descripción Ampliada") : QStringLiteral(" - Plan de Reacción"));
        // No value leaves the field as it was, while an empty text is a value and clears it.
        if (const std::optional<QString> texto =
                ServiciosBusqueda().VisualizarAsignarCampoTexto(Table2, titulo, columna->FieldName))
            Table2->FieldByName(columna->FieldName)->SetAsString(*texto);
    });
}

// Splits the present specification into its two limits, offers each one for change and joins them
// again into one text. The line is put in edit first, and a refusal there ends the method without
// a message.
void TfCALIGAMA::PedirTolerancia()
{
    if (!EditandoGama(Table2)) {
        try {
            Table2->Edit();
        } catch (const std::exception&) {
            return;
        }
    }
    fw::dataset::TField* campo = Table2->FieldByName(QStringLiteral("Especificacion"));
    QString desde, hasta;
    gamasControl::LimitesTolerancia(campo->AsString(), desde, hasta);
    MensajePedirDato(QStringLiteral("Introduzca el valor Desde para Especificacion:"), desde);
    MensajePedirDato(QStringLiteral("Introduzca el valor Hasta para Especificacion:"), hasta);
    const QString tolerancia = gamasControl::ComponerTolerancia(desde, hasta);
    // An empty composed text leaves the specification as it was, so this dialog cannot blank it.
    if (!tolerancia.isEmpty())
        campo->SetAsString(tolerancia);
}

void TfCALIGAMA::PageControl2Change(QObject*)
{
    // The tab of the line being edited stays until the edit is over.
    QWidget* editada = EditandoGama(Table2) ? TabGenerales : EditandoGama(Table3) ? TabHistorico : nullptr;
    // The signal arrives after the page has changed, so the page is turned back instead of the
    // change being refused. If both tables are in edit, the characteristics tab wins. The blocker
    // keeps the return from running this method again.
    if (editada && PageControl2->currentWidget() != editada) {
        MensajeAviso(TextoTerminarEdicionCarpeta());
        const QSignalBlocker bloqueo(PageControl2);
        PageControl2->setCurrentWidget(editada);
    }
}

void TfCALIGAMA::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    Proteger([this] { ServiciosBusqueda().CopiarRegistrosAOtrasEmpresasCabLin(Table1, {Table2, Table3}); });
}

void TfCALIGAMA::pbImprimirClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || TModuloDatos::EsTablaVacia(Table1))
            return;
        const QString codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        // The code is given twice, as both ends of the listing's range, so that only this range is
        // selected. It has to be in place before LlamarPrograma creates the window.
        ValoresInicialesPrograma(QStringLiteral("TfCALILGAM")) = {codigo, codigo};
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfCALILGAM"), form, QStringLiteral("fCALILGAM"),
                                    QStringLiteral("Create"));
        TomarValoresInicialesPrograma(QStringLiteral("TfCALILGAM"));
    });
}

// ------------------------------------------------------------ keys and closing

void TfCALIGAMA::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    // Escape during a line's edit is used up here and never reaches the base form. It goes through
    // pbCancelarClick, so an edit of the range under way is cancelled too.
    if (Key == Qt::Key_Escape && mods == Qt::NoModifier && (EditandoGama(Table2) || EditandoGama(Table3))) {
        Key = 0;
        pbCancelarClick(nullptr);
        return;
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

void TfCALIGAMA::FormCloseQuery(bool& CanClose)
{
    Proteger([this] {
        // Text still in a cell is brought in first, then blank new lines are dropped, so an
        // untouched line at the end does not keep the window open.
        for (TZRBTable* t : {Table2, Table3}) {
            t->UpdateRecord();
            if (t->State() == TDataSetState::dsInsert && !t->Modified())
                t->Cancel();
        }
    });
    // A line really typed into refuses the close and asks the user to save or cancel. An edit of
    // the range alone is left to the base form's own question.
    if (EditandoGama(Table2) || EditandoGama(Table3)) {
        MensajeAviso(textosFicha::kGrabarOCancelar);
        CanClose = false;
        return;
    }
    TfMaestroEstandar::FormCloseQuery(CanClose);
}
