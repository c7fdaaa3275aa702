// The work-report grid: what the report forms add to the standard master
// in its grid variant (number and date of a new row, checks by column and of
// the whole row at a save, the steps after a save, the pop-up filters, the
// double-click searches, the panel below the grid) and the services and
// rules its forms share.
#include "maintenance/TfMANTGRID.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "helpers/TextosComunes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfMANTPAMA.h"
#include "maintenance/TfMANTPAOP.h"
#include "maintenance/TfMANTPATA.h"
#include "maintenance/TfMANTPAUS.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfMantGrid {

const QString kPreguntaEliminar = QStringLiteral("¿ Está seguro de querer eliminar el registro ?");
const QString kNoExisteEnConjunto = QStringLiteral("¡El registro no existe en el conjunto de datos actual!");
const QString kFaltaOperacionPlan =
    QStringLiteral("¡Debe introducir una operacion del plan de mantenimiento del equipo!");
const QString kNoExisteOperacionPlan =
    QStringLiteral("¡No existe la operacion en el plan de mantenimiento del equipo!");

// The test that opens the column checks, the searches and the pending-row step of
// FiltrarPorEquipo, and that closes deletion. A table in any state but these two, a closed one
// included, counts as not being edited.
bool EditandoParte(const TDataSet* Tabla)
{
    return Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert;
}

// A statement's answer without the line break that ends its last row.
QString SinSaltoFinal(QString Texto)
{
    // The loop takes off either character in any order, so "12\r\n" becomes "12". Breaks between
    // rows inside the text stay, and an empty text ends the loop at once.
    while (Texto.endsWith(QLatin1Char('\n')) || Texto.endsWith(QLatin1Char('\r')))
        Texto.chop(1);
    return Texto;
}

} // namespace tfMantGrid

void RegistrarPartesMantenimiento()
{
    // Only a factory is handed over here: no form is built until the launcher calls it, and each
    // call builds a new one. The text is the name the launcher looks the form up by, so it has to
    // match what openers ask for.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPAOP"), [] { return new TfMANTPAOP(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPATA"), [] { return new TfMANTPATA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPAUS"), [] { return new TfMANTPAUS(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPAMA"), [] { return new TfMANTPAMA(); });
}

// ------------------------------------------------------------ creation

TfMANTGRID::TfMANTGRID(const QString& NombreForm, const QString& Titulo, const QString& NombreTabla, QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Rejilla, NombreForm, Titulo, NombreTabla, Parent), NombreTabla1(NombreTabla)
{
    // A new row is typed from its first column, which the grid chooses.
    SeleccionarColumnaCero = true;
    ColumnaCeroAlInsertar = true;
    // Deleting reads the rows again: the board and other users add reports.
    RefrescarTrasCambios = true;
    // BuscarClick gets this field back through CampoClave to turn the chosen text into a key value
    // and locate the row.
    SetCampoClave(QStringLiteral("NumeroParte"));
    // A report number taken by another user meanwhile moves on when saved.
    CampoNumeracion = QStringLiteral("NumeroParte");
    // The menus and the grid these two calls work on come from the master's constructor, which has
    // already run. The handlers assigned here therefore take the place of those it set.
    CrearMenusParte();
    EnlazarEventosParte();
    SetFormDimensionStd(this);
}

TfMANTGRID::~TfMANTGRID() = default;

void TfMANTGRID::CrearMenusParte()
{
    // "Preseleccionar Datos..." stands before the search, as in every
    // master menu; the report forms have nothing to preselect.
    PreseleccionarDatos1 = AgregarItem(Ficha1, QStringLiteral("PreseleccionarDatos1"),
                                       QStringLiteral("Preseleccionar Datos..."), QString(), QKeySequence(Qt::Key_F10));
    // Taking an action out of a menu does not destroy it, so the same object can be put back
    // before Buscar and the member pointer stays good.
    Ficha1->removeAction(PreseleccionarDatos1);
    Ficha1->insertAction(Buscar, PreseleccionarDatos1);

    QMenu* popup = DBGrid1->PopupMenu();
    if (!popup) {
        // The menu made here belongs to the grid and goes with it. A menu the grid already has is
        // extended instead.
        popup = new QMenu(DBGrid1);
        popup->setObjectName(QStringLiteral("PopupMenuRejilla"));
        DBGrid1->SetPopupMenu(popup);
    }
    // Read before anything is added, so it is the first of the old items, or null when the menu
    // was empty.
    QAction* primera = popup->actions().value(0);
    // Each new item is moved to just before the old first one, so the new items keep the order in
    // which they are added: all four filters, the separator, then the old items. In an empty menu
    // nothing needs moving and no separator is added.
    auto delante = [&](QAction* Item) {
        if (!primera)
            return;
        popup->removeAction(Item);
        popup->insertAction(primera, Item);
    };
    FiltrarRegistros2 = AgregarItem(popup, QStringLiteral("FiltrarRegistros2"), QStringLiteral("&Filtrar Registros..."),
                                    QStringLiteral("FiltrarRegistros1Click"));
    delante(FiltrarRegistros2);
    // This item and the next two name the same handler. It passes its Sender on to the common
    // service, so the three need no code of their own here.
    FiltrarRegistrosporValorIgualA = AgregarItem(popup, QStringLiteral("FiltrarRegistrosporValorIgualA"),
                                                 QStringLiteral("Filtrar Registros por Valor &Igual a..."),
                                                 QStringLiteral("FiltrarRegistrosporValorClick"));
    delante(FiltrarRegistrosporValorIgualA);
    FiltrarRegistrosporValorDesde = AgregarItem(popup, QStringLiteral("FiltrarRegistrosporValorDesde"),
                                                QStringLiteral("Filtrar Registros por Valor &Desde..."),
                                                QStringLiteral("FiltrarRegistrosporValorClick"));
    delante(FiltrarRegistrosporValorDesde);
    FiltrarRegistrosporValorHasta = AgregarItem(popup, QStringLiteral("FiltrarRegistrosporValorHasta"),
                                                QStringLiteral("Filtrar Registros por Valor &Hasta..."),
                                                QStringLiteral("FiltrarRegistrosporValorClick"));
    delante(FiltrarRegistrosporValorHasta);
    if (primera)
        popup->insertSeparator(primera);

    // Work reports are never copied to other companies: the item only says
    // so.
    disconnect(CopiarRegistrosaOtrasEmpresas1, &QAction::triggered, this, nullptr);
    connect(CopiarRegistrosaOtrasEmpresas1, &QAction::triggered, this,
            [] { MensajeInformacion(QStringLiteral("Esta opción no está disponible actualmente")); });
}

void TfMANTGRID::EnlazarEventosParte()
{
    // The steps after a save are the report grid's (the master's own
    // after-post is replaced, not added to).
    Table1->AfterPost = [this](TDataSet&) { TrasGrabarParte(); };
    // What the calculated columns read is read again with the rows.
    Table1->BeforeRefresh = [this](TDataSet&) { OlvidarMemorizados(); };
    // Opening forgets the kept values too, since they may belong to the rows of an earlier
    // opening.
    Table1->AfterOpen = [this](TDataSet&) { OlvidarMemorizados(); };
    // Ctrl+Delete in the grid deletes the report as the menu does.
    DBGrid1->FOldKeyDownEvent = [this](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
        // The keypad flag is masked out so that Ctrl with the keypad's Delete works as well. Any
        // further modifier, such as Shift, makes the comparison fail and leaves the key to the
        // grid.
        if (Key != Qt::Key_Delete || (Shift & ~Qt::KeypadModifier) != Qt::ControlModifier)
            return;
        // Key comes by reference and is cleared before the deletion asks its question, so whoever
        // reads it after this handler no longer finds a Delete.
        Key = 0;
        Proteger([this] { EliminarLineaParte(); });
    };
    // The search of a column runs as the grid's double click starts; the
    // cell's editor then opens on the value found.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { BuscarDatosRejilla(DBGrid1); });
}

void TfMANTGRID::TrasCrear()
{
    // The most recent report is current.
    Proteger([this] {
        // The rows stand in key order, so the last one has the highest report number. A table that
        // did not open is left alone.
        if (Table1->Active())
            Table1->Last();
    });
}

fw::ui::TColumn TfMANTGRID::Columna(const QString& Campo, const QString& Titulo, int Ancho, const QStringList& Lista,
                                    bool SoloLectura)
{
    fw::ui::TColumn c;
    c.FieldName = Campo;
    c.Title = Titulo;
    c.Width = Ancho;
    c.PickList = Lista;
    c.ReadOnly = SoloLectura;
    return c;
}

// Narrows the grid to one equipment by way of the table's filter. A later call replaces the
// condition, it does not add to it.
void TfMANTGRID::FiltrarPorEquipo(const QString& CodigoEquipo)
{
    Proteger([&] {
        // A row still being typed is ended first, because changing the filter and moving to the
        // last row would take the cursor away from it.
        if (tfMantGrid::EditandoParte(Table1))
            TerminarFilaPendiente();
        QString literal;
        // Entrecomillar writes the code as a quoted literal, so a quote typed inside a code cannot
        // end the condition early.
        Entrecomillar(CodigoEquipo, literal);
        ClausulaWhere = QStringLiteral("CodigoEquipo = ") + literal;
        Table1->SetFilter(ClausulaWhere);
        if (!Table1->Filtered())
            Table1->SetFiltered(true);
        Table1->Last();
    });
}

// ------------------------------------------------------------ new rows

void TfMANTGRID::CompletarNuevoRegistro()
{
    // Over what a duplication copied: the next number, today, then the
    // form's own defaults.
    if (ModuloDatos)
        AsignarValor(QStringLiteral("NumeroParte"), ModuloDatos->ContadorLinea(NombreTabla1, 1));
    // Number and date go in before DefectosParte, so a form's defaults can read them or write over
    // them. A value that a field refuses is passed over, since AsignarValor gives false instead of
    // throwing.
    AsignarValor(QStringLiteral("Fecha"), TMDMantenimiento::Hoy());
    DefectosParte();
}

// After a new report is stored the next one is ready at once; the append
// waits until the operation that saved is over (a move of the grid that
// posted must end its move first).
void TfMANTGRID::ProgramarNuevaFila()
{
    // Several requests before the queued call runs still give one new row.
    if (fNuevaFilaPendiente)
        return;
    fNuevaFilaPendiente = true;
    // The call runs later from the event loop, when the form may already be gone. The guarded
    // pointer is null then.
    QPointer<TfMANTGRID> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo] {
            if (!yo)
                return;
            // Cleared before the state is tested, so a request that ends up adding nothing does
            // not block the next one.
            yo->fNuevaFilaPendiente = false;
            // Things may have changed while the call waited. If the table was closed or the user
            // has begun another row, nothing is appended and that entry is not disturbed.
            if (yo->Table1->Active() && yo->Table1->State() == TDataSetState::dsBrowse)
                yo->Proteger([&] {
                    yo->EnfocarRejilla();
                    yo->Table1->Append();
                });
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------ checks

bool TfMANTGRID::ValidarDatos(int Columna)
{
    // Pressing Cancel takes the focus out of the cell. Checking at that moment would warn about a
    // value the user is about to throw away.
    if (!tfMantGrid::EditandoParte(Table1) || ActiveControl() == pbCancelar)
        return true;
    // A column number of zero or more asks for that column alone; a negative one asks for the
    // whole row, as at a save.
    if (Columna >= 0)
        return ValidarColumna(DBGrid1->CampoDeColumna(Columna), true);
    // A save: the column under the cursor as if it were left, then every
    // other column of the row checked.
    const int seleccionada = ColumnaSeleccionada();
    // The selected column goes first because it is the one that may fill in others, and the loop
    // below then checks the filled-in values too. With three columns and the second selected, the
    // order is 1, 0, 2.
    bool correcto = ValidarColumna(DBGrid1->CampoDeColumna(seleccionada), true);
    const int columnas = DBGrid1->model() ? DBGrid1->model()->columnCount() : 0;
    for (int i = 0; i < columnas; ++i)
        if (i != seleccionada)
            correcto = ValidarColumna(DBGrid1->CampoDeColumna(i), false) && correcto;
    return correcto;
}

bool TfMANTGRID::ValidarColumna(TField* Campo, bool Completar)
{
    // Tested here again because forms and openers can call this method directly, without passing
    // through ValidarDatos. A column without a field has nothing to check and passes.
    if (!Campo || !tfMantGrid::EditandoParte(Table1) || ActiveControl() == pbCancelar)
        return true;
    // The form's rules run before the list check and may change the value through their fill-ins.
    // The list check runs whatever they answer, so one value can draw both warnings.
    bool correcto = ValidarParte(Campo, Completar);
    return ValidarListaColumna(Campo) && correcto;
}

// The value of a column that offers a list must be one of its items,
// exactly as the list writes it.
bool TfMANTGRID::ValidarListaColumna(TField* Campo)
{
    const int columnas = DBGrid1->model() ? DBGrid1->model()->columnCount() : 0;
    // Goes through the view's columns because the lists belong to columns, not to fields. A field
    // without a list column passes.
    for (int i = 0; i < columnas; ++i) {
        const fw::ui::TColumn* columna = DBGrid1->ColumnaDeVista(i);
        if (!columna || columna->PickList.isEmpty() || DBGrid1->CampoDeColumna(i) != Campo)
            continue;
        const QString texto = Campo->AsString();
        // With a list of "A" and "B", the text "a" is refused. An empty text is refused as well
        // unless the list holds an empty item.
        if (columna->PickList.contains(texto, Qt::CaseSensitive))
            continue;
        const QString titulo = columna->Title.isEmpty() ? Campo->DisplayLabel : columna->Title;
        MensajeAviso(QStringLiteral("¡ El valor \"") + texto + QStringLiteral("\" de la columna \"") + titulo
                     + QStringLiteral("\" no es correcto !"));
        return false;
    }
    return true;
}

// ------------------------------------------------------------ saving

void TfMANTGRID::TrasGrabarParte()
{
    // The report is stored: nothing that follows may pass for a failed
    // save, so each step keeps what it throws to itself.
    OlvidarMemorizados();
    // Each step has its own Proteger so that one that throws does not keep the following ones from
    // running. The order matters to the forms: their first hook comes before the common services,
    // their second after them.
    Proteger([this] { AntesDePasosComunesTrasGrabar(); });
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->DataSetAfterPostStandard(*Table1);
    });
    Proteger([this] { TrasGrabarEstandar(); });
    SetActiveControl(DBGrid1);
    // A changed report stops here and the cursor stays on it. Only an inserted one goes on to the
    // refresh and the next new row.
    if (EstadoAnterior != TDataSetState::dsInsert)
        return;
    // A new report: the rows are read again (others may have added theirs)
    // and the next report waits on the first column.
    Proteger([this] { Table1->Refresh(); });
    // The column is chosen now, while the append itself is only queued, so it happens after the
    // post that led here has finished.
    SeleccionarColumna(0);
    ProgramarNuevaFila();
}

// ------------------------------------------------------------ deleting

void TfMANTGRID::EliminarLineaParte()
{
    // Nothing is asked while a row is being typed or when there is no row to delete.
    if (tfMantGrid::EditandoParte(Table1) || TModuloDatos::EsTablaVacia(Table1))
        return;
    QString respuesta;
    MensajeConfirmacion(tfMantGrid::kPreguntaEliminar, QStringLiteral("NO"), respuesta);
    // Only the exact answer "SI" goes on; any other text leaves the report as it is.
    if (respuesta != QLatin1String("SI"))
        return;
    bool eliminado = true;
    try {
        // The common services do the deletion when they exist. Otherwise the data module removes
        // the record with its associated ones and tells by its result whether it worked.
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->EliminarRegistroStandard(*Table1);
        else
            eliminado = ModuloDatos && ModuloDatos->EliminarRegistroYAsociados(Table1);
    } catch (const fw::dataset::EAbort&) {
        // An abort is not reported as a failed deletion: it goes on to the caller, past the
        // refresh and the warning below.
        throw;
    } catch (const std::exception&) {
        eliminado = false;
    }
    // Done after a failure as well, so that the grid shows what the table really holds before the
    // user reads the warning.
    OlvidarMemorizados();
    Table1->Refresh();
    if (!eliminado)
        MensajeAviso(TextoLineaNoEliminada());
}

// ------------------------------------------------------------ grid services

void TfMANTGRID::FiltrarRegistrosporValorClick(QObject* Sender)
{
    Proteger([&] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->FiltrarRegistrosporValorClick(Sender, DBGrid1);
    });
}

void TfMANTGRID::BuscarClick(QObject*)
{
    Proteger([this] {
        // No row means the dialog gave no choice, and the grid then stays where it is.
        const std::optional<QStringList> fila =
            ServiciosBusqueda().BuscarEnTabla(NombreTabla1, IndiceBusqueda, QString(), QString());
        TField* clave = CampoClave();
        if (!fila || fila->isEmpty() || !clave || !Table1->Active())
            return;
        // The first value of the chosen row is taken as the report number. It arrives as text and
        // is converted to the key field's type so that Locate can compare it.
        const QVariant valor = TModuloDatos::ValorClaveDeTexto(fila->first(), clave);
        if (!Table1->Locate(clave->FieldName(), valor))
            MensajeAviso(tfMantGrid::kNoExisteEnConjunto);
    });
}

void TfMANTGRID::Buscar1Click(QObject* Sender)
{
    BuscarClick(Sender);
}

void TfMANTGRID::BuscarDatosRejilla(QObject*)
{
    Proteger([this] {
        QWidget* activo = ActiveControl();
        // The search runs only with the focus on the grid or on something inside it, such as an
        // open cell editor.
        if (!Table1->Active() || !activo || (activo != DBGrid1 && !DBGrid1->isAncestorOf(activo)))
            return;
        const int columna = ColumnaSeleccionada();
        TField* campo = DBGrid1->CampoDeColumna(columna);
        // Calculated columns store nothing, and the key column is the report's own number, so
        // neither takes a value from a search.
        if (!campo || campo->Calculated() || EsColumnaClave(columna))
            return;
        if (Table1->State() == TDataSetState::dsBrowse) {
            try {
                // Going into edit can fail, for instance when the record is locked. The user is
                // told before any search dialog opens, so no choice is made in vain.
                Table1->Edit();
            } catch (const std::exception&) {
                MensajeAviso(TextoRegistroBloqueado());
                return;
            }
        }
        // Rows that were already being edited or inserted come straight here, without a new Edit.
        if (tfMantGrid::EditandoParte(Table1))
            BuscarDatosColumna(campo);
    });
}

void TfMANTGRID::BuscarEnCampo(TField* Campo, const QString& Tabla, const QString& Filtro, int Indice)
{
    if (!Campo)
        return;
    const std::optional<QStringList> fila = ServiciosBusqueda().BuscarEnTabla(Tabla, 0, Filtro, QString());
    // A row with fewer values than Indice asks for is treated like a cancelled search. Indice
    // counts from zero, so 1 means the second value.
    if (!fila || Indice >= fila->size())
        return;
    try {
        Campo->SetAsString(fila->at(Indice));
    } catch (const std::exception&) {
        // a value the field cannot hold leaves it as it was
        fw::dataset::FalloTolerado("a value the field cannot hold leaves it as it was");
    }
}

QString TfMANTGRID::FiltroEquipo(const QString& CodigoEquipo)
{
    QString literal;
    Entrecomillar(CodigoEquipo, literal);
    return QStringLiteral("CodigoEquipo=") + literal;
}

void TfMANTGRID::BuscarDatosColumna(TField* Campo)
{
    // Plan rows are keyed by equipment and then operation number, hence value 1 for
    // NumeroOperacion and 0 for the others. For the performer, any TipoOperacion other than
    // kInterna opens the suppliers.
    if (EsCampo(Campo, "CodigoEquipo"))
        BuscarEnCampo(Campo, QStringLiteral("EQUIPO"), QString(), 0);
    else if (EsCampo(Campo, "NumeroOperacion"))
        BuscarEnCampo(Campo, QStringLiteral("PMEQUIPO"), FiltroEquipo(TextoCampo(QStringLiteral("CodigoEquipo"))), 1);
    else if (EsCampo(Campo, "CodigoRealizador"))
        BuscarEnCampo(Campo,
                      TextoCampo(QStringLiteral("TipoOperacion")) == mantenimiento::kInterna
                          ? QStringLiteral("OPERARIO")
                          : QStringLiteral("PROVEEDR"),
                      QString(), 0);
}

// ------------------------------------------------------------ shared rules

bool TfMANTGRID::ValidarParte(TField* Campo, bool Completar)
{
    // Picks the rule by field name; a field without a shared rule passes. The performer's rule
    // takes no field, because it needs the row's TipoOperacion besides the code and reads both
    // itself.
    if (EsCampo(Campo, "Fecha"))
        return ValidarFechaParte(Campo);
    if (EsCampo(Campo, "CodigoEquipo"))
        return ValidarEquipoParte(Campo, Completar);
    if (EsCampo(Campo, "CodigoRealizador"))
        return ValidarRealizadorParte(Completar);
    return true;
}

bool TfMANTGRID::EsCampo(const TField* Campo, const char* Nombre)
{
    return Campo && Campo->FieldName().compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
}

bool TfMANTGRID::ValidarFechaParte(const TField* Campo)
{
    if (!fw::EsFechaVacia(Campo->AsDateTime()))
        return true;
    MensajeAviso(QStringLiteral("La Fecha no puede estar en blanco."));
    return false;
}

bool TfMANTGRID::ValidarEquipoParte(const TField* Campo, bool Completar)
{
    // The key position is the code followed by a semicolon, so "EQ1" is looked up as "EQ1;".
    // MostrarEquipoParte builds it the same way, and the two must stay alike.
    const std::optional<QStringList> equipo =
        LeerRegistro(QStringLiteral("EQUIPO"), Campo->AsString() + u';', QStringLiteral("Descripcion"));
    if (!equipo) {
        MensajeAviso(QStringLiteral("¡No existe el equipo!"));
        return false;
    }
    // The edit exists only in forms that called CrearPanelParte. In the others the pointer is null
    // and the rule just checks.
    if (Completar && EditDescripcionEquipo)
        EditDescripcionEquipo->setText(equipo->value(0));
    return true;
}

bool TfMANTGRID::ValidarRealizadorParte(bool Completar)
{
    const QString tipo = TextoCampo(QStringLiteral("TipoOperacion"));
    const bool interna = tipo == mantenimiento::kInterna;
    // With neither type there is no telling which table holds the code, so the performer is not
    // checked.
    if (!interna && tipo != mantenimiento::kExterna)
        return true;
    // The same code can stand for an operator or for a supplier. The type decides the table here
    // and the wording of the warning below.
    const std::optional<QStringList> realizador =
        LeerRegistro(interna ? QStringLiteral("OPERARIO") : QStringLiteral("PROVEEDR"),
                     TextoCampo(QStringLiteral("CodigoRealizador")), QStringLiteral("Nombre"));
    if (!realizador) {
        MensajeAviso(interna ? TextoNoExisteOperario() : TextoNoExisteProveedor());
        return false;
    }
    if (Completar && EditNombreRealizador)
        EditNombreRealizador->setText(realizador->value(0));
    return true;
}

QString TfMANTGRID::PosicionPlanParte() const
{
    // Equipment "EQ1" with operation 3 gives "EQ1;3". The number goes through an integer, so the
    // key holds its plain form however the field displays it.
    return TextoCampo(QStringLiteral("CodigoEquipo")) + u';'
           + QString::number(EnteroCampo(QStringLiteral("NumeroOperacion")));
}

std::optional<QStringList> TfMANTGRID::LeerOperacionPlan(const QString& Campos)
{
    // Zero stands for an empty field as well as for a missing one. It is caught before the read so
    // that the user is asked for an operation instead of being told that it does not exist.
    if (EnteroCampo(QStringLiteral("NumeroOperacion")) == 0) {
        MensajeAviso(tfMantGrid::kFaltaOperacionPlan);
        return std::nullopt;
    }
    const std::optional<QStringList> plan = LeerRegistro(QStringLiteral("PMEQUIPO"), PosicionPlanParte(), Campos);
    if (!plan)
        MensajeAviso(tfMantGrid::kNoExisteOperacionPlan);
    return plan;
}

// ------------------------------------------------------------ the panel

QHBoxLayout* TfMANTGRID::CrearPanelParte()
{
    PanelDescripciones = new QFrame(AreaCliente());
    PanelDescripciones->setObjectName(QStringLiteral("PanelDescripciones"));
    // The layout must be on the panel before EditPanel is called, since that method finds it there
    // and adds label and edit to it.
    auto* disposicion = new QHBoxLayout(PanelDescripciones);
    disposicion->setContentsMargins(0, 4, 0, 0);
    EditDescripcionEquipo =
        EditPanel(PanelDescripciones, QStringLiteral("EditDescripcionEquipo"), QStringLiteral("Equipo"));
    EditNombreRealizador =
        EditPanel(PanelDescripciones, QStringLiteral("EditNombreRealizador"), QStringLiteral("Realizador"));
    DisposicionCliente()->addWidget(PanelDescripciones);
    // A move to another row redraws both; a field that changes, what it
    // names.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo)
            MostrarPanelParte();
        else if (EsCampo(Campo, "CodigoEquipo"))
            Proteger([this] { MostrarEquipoParte(); });
        else if (EsCampo(Campo, "CodigoRealizador") || EsCampo(Campo, "TipoOperacion"))
            Proteger([this] { MostrarRealizadorParte(); });
    });
    return disposicion;
}

// For forms with a panel only: the two methods called here use the edits directly, and those are
// null until CrearPanelParte has run.
void TfMANTGRID::MostrarPanelParte()
{
    Proteger([this] {
        MostrarEquipoParte();
        MostrarRealizadorParte();
    });
}

void TfMANTGRID::MostrarEquipoParte()
{
    const QString codigo = TextoCampo(QStringLiteral("CodigoEquipo"));
    if (codigo.isEmpty()) {
        EditDescripcionEquipo->clear();
        return;
    }
    if (const std::optional<QStringList> equipo =
            LeerRegistro(QStringLiteral("EQUIPO"), codigo + u';', QStringLiteral("Descripcion")))
        EditDescripcionEquipo->setText(equipo->value(0));
}

void TfMANTGRID::MostrarRealizadorParte()
{
    // The code is read as a number, so an empty field gives 0 and clears the name without a read.
    if (EnteroCampo(QStringLiteral("CodigoRealizador")) == 0) {
        EditNombreRealizador->clear();
        return;
    }
    const QString tabla = TextoCampo(QStringLiteral("TipoOperacion")) == mantenimiento::kInterna
                              ? QStringLiteral("OPERARIO")
                              : QStringLiteral("PROVEEDR");
    if (const std::optional<QStringList> realizador =
            LeerRegistro(tabla, TextoCampo(QStringLiteral("CodigoRealizador")), QStringLiteral("Nombre")))
        EditNombreRealizador->setText(realizador->value(0));
}

QLineEdit* TfMANTGRID::EditPanel(QWidget* Panel, const QString& Nombre, const QString& Etiqueta)
{
    auto* etiqueta = new QLabel(Etiqueta, Panel);
    auto* edit = new QLineEdit(Panel);
    edit->setObjectName(Nombre);
    edit->setReadOnly(true);
    // The edit never takes the focus, so a click on the panel does not move the user out of the
    // cell being typed.
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumWidth(220);
    QPalette paleta = edit->palette();
    paleta.setColor(QPalette::Base, palette().color(QPalette::Button));
    edit->setPalette(paleta);
    etiqueta->setBuddy(edit);
    // Without a horizontal layout on the panel, label and edit are still created as its children
    // but nobody places them.
    if (auto* disposicion = qobject_cast<QHBoxLayout*>(Panel->layout())) {
        disposicion->addWidget(etiqueta);
        disposicion->addWidget(edit);
    }
    return edit;
}

// Keeps the result of Calcular under Clave. On a hit Calcular is not run, so the key must name
// everything the result depends on, such as the table and the code read.
QVariant TfMANTGRID::Memorizado(const QString& Clave, const std::function<QVariant()>& Calcular)
{
    const auto it = fMemorizados.constFind(Clave);
    if (it != fMemorizados.constEnd())
        return it.value();
    const QVariant valor = Calcular();
    // A null result is kept as well, so a lookup that found nothing is not repeated at each
    // repaint. If Calcular throws, nothing is stored and the next call tries again.
    fMemorizados.insert(Clave, valor);
    return valor;
}

// ------------------------------------------------------------ fields and reads

TField* TfMANTGRID::CampoParte(const QString& Nombre) const
{
    // Gives null for a name the table does not have; the readers below turn that into an empty
    // text or 0.
    return Table1->FindField(Nombre);
}

QString TfMANTGRID::TextoCampo(const QString& Nombre) const
{
    const TField* campo = CampoParte(Nombre);
    return campo ? campo->AsString() : QString();
}

int TfMANTGRID::EnteroCampo(const QString& Nombre) const
{
    const TField* campo = CampoParte(Nombre);
    return campo ? campo->AsInteger() : 0;
}

bool TfMANTGRID::AsignarCampo(const QString& Nombre, const std::function<void(TField&)>& Asignar)
{
    // False covers both a field that is not there and one that threw on the write. Callers that
    // ignore the result simply carry on with the field unchanged.
    TField* campo = CampoParte(Nombre);
    if (!campo)
        return false;
    try {
        Asignar(*campo);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TfMANTGRID::AsignarTexto(const QString& Nombre, const QString& Texto)
{
    return AsignarCampo(Nombre, [&](TField& Campo) { Campo.SetAsString(Texto); });
}

bool TfMANTGRID::AsignarValor(const QString& Nombre, const QVariant& Valor)
{
    return AsignarCampo(Nombre, [&](TField& Campo) { Campo.SetValue(Valor); });
}

std::optional<QStringList> TfMANTGRID::LeerRegistro(const QString& Tabla, const QString& Posicion,
                                                    const QString& Campos)
{
    if (!ModuloDatos)
        return std::nullopt;
    const QVariant fila = ModuloDatos->MirarRegistroSinTabla(Tabla, Posicion, Campos);
    // A null answer means no row. A row found with empty fields still gives a list, with empty
    // texts in their places, so callers can tell the two apart.
    if (fila.isNull())
        return std::nullopt;
    QStringList textos;
    for (const QVariant& v : fila.toList())
        textos << v.toString();
    return textos;
}

bool TfMANTGRID::ExisteRegistroParte(const QString& Tabla, const QString& Posicion)
{
    return ModuloDatos && ModuloDatos->ExisteRegistroSinTabla(Tabla, Posicion, QString());
}

std::optional<QString> TfMANTGRID::ValorSentencia(const QString& SentenciaSQL, const QVariantList& Valores)
{
    if (!ModuloDatos)
        return std::nullopt;
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(SentenciaSQL, QStringLiteral("Database"),
                                                                  QStringLiteral("Silenciosa"), Valores);
    // The statement reports failure in the text it returns, so the text is tested before it is
    // used as a value. A statement that worked but found no rows is not a failure here.
    if (EsFalloSentenciaSQL(r))
        return std::nullopt;
    // An answer such as "7\n" comes back as "7", ready to be converted or compared.
    return tfMantGrid::SinSaltoFinal(r);
}
