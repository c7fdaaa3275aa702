// The preventive maintenance plan: the rows of its grids. New rows and
// their fixed values, the checks on leaving a cell and before a post,
// saving from the accept button and entry going on row after row,
// cancelling, deleting, and the searches of a grid's codes.
#include "maintenance/TfMANTPMAN.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfMantPmanLineas {

const QString kNoExisteArticulo = QStringLiteral("¡No existe el artículo!");
// The operation's catalogue data that a plan row copies.
const QString kCamposOperacion = QStringLiteral(
    "Descripcion;DescripcionAmpliada;Periodicidad;UnidadPeriodicidad;OperacionSeguridad;OperacionReforma");

QString TextoCampoPlan(const TDataSet* Tabla, const char* Campo)
{
    const TField* campo = Tabla->FindField(QLatin1String(Campo));
    return campo ? campo->AsString().trimmed() : QString();
}

} // namespace tfMantPmanLineas

// ------------------------------------------------------------ grids and tables

TZRBDBGrid* TfMANTPMAN::RejillaDe(const TDataSet* Tabla) const
{
    if (Tabla == Table2)
        return DBGridPlan;
    if (Tabla == Table3)
        return DBGridRealizado;
    if (Tabla == Table4)
        return DBGridRecambios;
    if (Tabla == Table5)
        return DBGridMateriales;
    return nullptr;
}

TZRBTable* TfMANTPMAN::TablaDe(const QObject* Rejilla) const
{
    if (Rejilla == DBGridPlan)
        return Table2;
    if (Rejilla == DBGridRealizado)
        return Table3;
    if (Rejilla == DBGridRecambios)
        return Table4;
    if (Rejilla == DBGridMateriales)
        return Table5;
    return nullptr;
}

QList<TZRBTable*> TfMANTPMAN::TablasEditables() const
{
    return {Table2, Table4, Table5, Table3};
}

bool TfMANTPMAN::Editando(const TDataSet* Tabla) const
{
    return Tabla && EstadoEdicion(Tabla->State());
}

bool TfMANTPMAN::HayEdicion() const
{
    for (const TZRBTable* tabla : TablasEditables())
        if (Editando(tabla))
            return true;
    return false;
}

int TfMANTPMAN::ColumnaDeCampo(const TZRBDBGrid* Rejilla, const QString& Campo) const
{
    if (!Rejilla || !Rejilla->model())
        return -1;
    for (int i = 0; i < Rejilla->model()->columnCount(); ++i)
        if (const TField* c = Rejilla->CampoDeColumna(i); c && c->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TfMANTPMAN::MostrarPestanaDe(TZRBDBGrid* Rejilla)
{
    QWidget* pagina = Rejilla == DBGridPlan         ? TabSheetPlan
                      : Rejilla == DBGridMateriales ? TabSheetMateriales
                      : Rejilla == DBGridRealizado  ? TabSheetRealizado
                                                    : TabSheetRecambios;
    if (PageControl1->currentWidget() != pagina)
        PageControl1->setCurrentWidget(pagina);
}

void TfMANTPMAN::EnfocarRejilla(TZRBDBGrid* Rejilla)
{
    if (!Rejilla)
        return;
    MostrarPestanaDe(Rejilla);
    SeleccionarColumna(Rejilla, 0);
    SetActiveControl(Rejilla);
}

// The key fields of a row are typed only while it is new; the equipment
// (and, in the materials, the operation) come from the header or the plan.
void TfMANTPMAN::BloquearClaves(TZRBTable* Tabla, bool Bloquear)
{
    if (!Tabla || !Tabla->Active())
        return;
    QStringList claves;
    if (Tabla == Table2)
        claves = {QStringLiteral("CodigoEquipo"), QStringLiteral("NumeroOperacion")};
    else if (Tabla == Table3)
        claves = {QStringLiteral("NumeroParte")};
    else if (Tabla == Table4)
        claves = {QStringLiteral("CodigoEquipo"), QStringLiteral("CodigoArticulo")};
    else if (Tabla == Table5)
        claves = {QStringLiteral("CodigoEquipo"), QStringLiteral("NumeroOperacion"), QStringLiteral("Linea")};
    for (const QString& nombre : claves)
        if (TField* campo = Tabla->FindField(nombre))
            campo->ReadOnly = Bloquear;
}

// ------------------------------------------------------------ adding

void TfMANTPMAN::AgregarClick(QObject*)
{
    // A click on the item would switch its check mark: the mark follows the
    // caption, which only Ctrl+F5 changes.
    Agregar->setChecked(Agregar->text() == TituloAgregarConDuplicacion());
    Proteger([this] {
        if (EditCodigoEquipo->text().trimmed().isEmpty())
            return;
        // Plan operations are added whatever tab is shown; a row being typed
        // elsewhere keeps its tab.
        MostrarPestanaDe(DBGridPlan);
        if (PageControl1->currentWidget() != TabSheetPlan)
            return;
        AgregarFila(DBGridPlan);
    });
}

void TfMANTPMAN::AgregarFila(TZRBDBGrid* Rejilla)
{
    TZRBTable* tabla = TablaDe(Rejilla);
    if (!tabla || tabla == Table3 || !tabla->Active())
        return;
    if ((tabla == Table2 || tabla == Table4) && EditCodigoEquipo->text().trimmed().isEmpty())
        return;
    if (tabla == Table5 && (fEquipoMateriales.isEmpty() || fOperacionMateriales == 0))
        return;
    EnfocarRejilla(Rejilla);
    tabla->Append();
}

void TfMANTPMAN::TablaBeforeInsert(TZRBTable* Tabla)
{
    // Reports are entered in their own forms: here they are only corrected.
    if (Tabla == Table3)
        fw::dataset::Abort();
    PosicionRegistroDuplicacion = ModuloDatos ? ModuloDatos->PosicionActual(Tabla) : QString();
    SeleccionarColumna(RejillaDe(Tabla), 0);
    // The new row's keys are written by its fixed values, then typed.
    BloquearClaves(Tabla, false);
}

void TfMANTPMAN::TablaNewRecord(TZRBTable* Tabla)
{
    if (Tabla == Table3)
        return;
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Tabla, PosicionRegistroDuplicacion);
    // The fixed values replace duplicated ones.
    const QString equipo = EditCodigoEquipo->text().trimmed();
    auto campo = [Tabla](const char* Nombre) { return Tabla->FieldByName(QLatin1String(Nombre)); };
    if (Tabla == Table2) {
        campo("CodigoEquipo")->SetAsString(equipo);
        campo("NumeroOperacion")->SetAsInteger(ModuloDatos ? ModuloDatos->ContadorLinea(Table2, 10, -1, -1) : 10);
        campo("OperacionSeguridad")->SetAsString(QStringLiteral("NO"));
        campo("OperacionReforma")->SetAsString(QStringLiteral("NO"));
        campo("Periodicidad")->SetAsFloat(1);
        campo("UnidadPeriodicidad")->SetAsString(mantenimiento::kAnios);
        campo("TipoOperacion")->SetAsString(mantenimiento::kInterna);
        campo("CodigoEquipo")->ReadOnly = true;
        fCodigosCopiados.insert(Table2, campo("CodigoOperacion")->AsString().trimmed());
    } else if (Tabla == Table4) {
        campo("CodigoEquipo")->SetAsString(equipo);
        campo("CodigoEquipo")->ReadOnly = true;
        fCodigosCopiados.insert(Table4, campo("CodigoArticulo")->AsString().trimmed());
    } else if (Tabla == Table5) {
        // The materials shown are those of one plan operation: a new line
        // belongs to it.
        campo("CodigoEquipo")->SetAsString(fEquipoMateriales);
        campo("NumeroOperacion")->SetAsInteger(fOperacionMateriales);
        campo("Linea")->SetAsInteger(ModuloDatos ? ModuloDatos->ContadorLinea(Table5, 1, -1, -1) : 1);
        campo("CodigoEquipo")->ReadOnly = true;
        campo("NumeroOperacion")->ReadOnly = true;
        fCodigosCopiados.insert(Table5, campo("CodigoArticulo")->AsString().trimmed());
    }
}

void TfMANTPMAN::TablaBeforeEdit(TZRBTable* Tabla)
{
    if (Tabla == Table2)
        fCodigosCopiados.insert(Table2, tfMantPmanLineas::TextoCampoPlan(Table2, "CodigoOperacion"));
    else if (Tabla == Table4 || Tabla == Table5)
        fCodigosCopiados.insert(Tabla, tfMantPmanLineas::TextoCampoPlan(Tabla, "CodigoArticulo"));
}

// ------------------------------------------------------------ checks

bool TfMANTPMAN::CodigoTecleado(TZRBTable* Tabla, const QString& Codigo) const
{
    return !Codigo.isEmpty() && Codigo != fCodigosCopiados.value(Tabla);
}

// An operation code typed in the plan must be in the catalogue, whose data
// it copies into the row; a code the row already held copies nothing, so
// the user's own periodicity stays.
bool TfMANTPMAN::ValidarOperacion()
{
    const QString codigo = tfMantPmanLineas::TextoCampoPlan(Table2, "CodigoOperacion");
    if (!CodigoTecleado(Table2, codigo))
        return true;
    const QVariant datos = ModuloDatos ? ModuloDatos->MirarRegistroSinTabla(
                               QStringLiteral("PMCODOP"), codigo + QLatin1Char(';'), tfMantPmanLineas::kCamposOperacion)
                                       : QVariant();
    if (datos.isNull()) {
        MensajeAviso(TextoNoExisteOperacion());
        return false;
    }
    const QVariantList valores = datos.toList();
    const QStringList campos = tfMantPmanLineas::kCamposOperacion.split(QLatin1Char(';'));
    for (int i = 0; i < campos.size() && i < valores.size(); ++i) {
        try {
            Table2->FieldByName(campos.at(i))->SetAsString(valores.at(i).toString());
        } catch (const std::exception&) {
            // Each copy stands on its own: one that fails leaves the others.
            fw::dataset::FalloTolerado("each copied field stands on its own");
        }
    }
    fCodigosCopiados.insert(Table2, codigo);
    return true;
}

bool TfMANTPMAN::ValidarArticulo(TZRBTable* Tabla)
{
    const QString codigo = tfMantPmanLineas::TextoCampoPlan(Tabla, "CodigoArticulo");
    if (!CodigoTecleado(Tabla, codigo))
        return true;
    const QVariant datos = ModuloDatos ? ModuloDatos->MirarRegistroSinTabla(
                               QStringLiteral("ARTICULO"), codigo + QLatin1Char(';'), QStringLiteral("Descripcion"))
                                       : QVariant();
    if (datos.isNull()) {
        MensajeAviso(tfMantPmanLineas::kNoExisteArticulo);
        return false;
    }
    try {
        Tabla->FieldByName(QStringLiteral("Descripcion"))->SetAsString(datos.toList().value(0).toString());
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a description the field cannot hold");
    }
    fCodigosCopiados.insert(Tabla, codigo);
    return true;
}

bool TfMANTPMAN::ValidarCampos(TZRBTable* Tabla, int Columna)
{
    if (!Editando(Tabla) || ActiveControl() == pbCancelar)
        return true;
    if (Tabla == Table2 && !ValidarOperacion())
        return false;
    if ((Tabla == Table4 || Tabla == Table5) && !ValidarArticulo(Tabla))
        return false;
    return ValidarColumnasConLista(RejillaDe(Tabla), Columna);
}

bool TfMANTPMAN::ClaveRepetida(TZRBTable* Tabla)
{
    return ModuloDatos
           && ModuloDatos->ExisteRegistroSinTabla(Tabla->TableName(), ModuloDatos->PosicionActual(Tabla), QString());
}

void TfMANTPMAN::AlCambiarCelda(TZRBDBGrid* Rejilla, const QModelIndex& Actual, const QModelIndex& Anterior)
{
    if (SeleccionandoColumna() || fValidandoColumna || !Actual.isValid() || !Anterior.isValid()
        || Actual.column() == Anterior.column())
        return;
    fValidandoColumna = true;
    bool permitido = true;
    Proteger([&] { permitido = CeldaPuedeDejarse(Rejilla, Anterior.column()); });
    fValidandoColumna = false;
    if (permitido)
        return;
    // The user stays in the cell, once the grid has finished moving.
    QPointer<TfMANTPMAN> yo(this);
    QPointer<TZRBDBGrid> rejilla(Rejilla);
    const int columna = Anterior.column();
    QMetaObject::invokeMethod(
        this,
        [yo, rejilla, columna] {
            if (yo && rejilla)
                yo->SeleccionarColumna(rejilla, columna);
        },
        Qt::QueuedConnection);
}

bool TfMANTPMAN::CeldaPuedeDejarse(TZRBDBGrid* Rejilla, int Columna)
{
    TZRBTable* tabla = TablaDe(Rejilla);
    if (!Editando(tabla) || tabla == Table3)
        return true;
    // A row without the keys that come from the header (or the plan) is no
    // row of this equipment: its edit is dropped.
    const bool sinEquipo = tfMantPmanLineas::TextoCampoPlan(tabla, "CodigoEquipo").isEmpty();
    const bool sinOperacion =
        tabla == Table5 && tabla->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger() == 0;
    if (sinEquipo || sinOperacion) {
        tabla->Cancel();
        return true;
    }
    if (!ValidarCampos(tabla, Columna))
        return false;
    const TField* dejado = Rejilla->CampoDeColumna(Columna);
    if (!dejado || tabla->State() != TDataSetState::dsInsert)
        return true;
    const QString nombre = dejado->FieldName();
    const bool esClave =
        (tabla == Table2 && nombre == QLatin1String("NumeroOperacion"))
        || (tabla == Table4 && nombre == QLatin1String("CodigoArticulo"))
        || (tabla == Table5 && (nombre == QLatin1String("NumeroOperacion") || nombre == QLatin1String("Linea")));
    // Only a warning on leaving: the table's key refuses the duplicate
    // when the row is posted.
    if (esClave && ClaveRepetida(tabla)) {
        MensajeAviso(textosFicha::kYaExisteRegistro);
        return false;
    }
    return true;
}

// ------------------------------------------------------------ saving

void TfMANTPMAN::TablaBeforePost(TZRBTable* Tabla)
{
    EstadoAnterior = Tabla->State();
    if (!ValidarCampos(Tabla, -1))
        fw::dataset::Abort();
}

void TfMANTPMAN::TablaAfterPost(TZRBTable* Tabla)
{
    if (TfGENEINIC* servicios = Servicios())
        servicios->DataSetAfterPostStandard(*Tabla);
    BloquearClaves(Tabla, true);
    TZRBDBGrid* rejilla = RejillaDe(Tabla);
    if (rejilla && rejilla->isVisible())
        SetActiveControl(rejilla);
    if (Tabla == Table3) {
        // A report changed: the last realisations of the plan are read again.
        fPuntos.clear();
        if (!Editando(Table2))
            Table2->Refresh();
        return;
    }
    if (EstadoAnterior == TDataSetState::dsInsert)
        ProgramarContinuacionEntrada(rejilla);
}

void TfMANTPMAN::TablaAfterCancel(TZRBTable* Tabla)
{
    BloquearClaves(Tabla, true);
}

void TfMANTPMAN::ContinuarEntrada(TZRBDBGrid* Rejilla)
{
    TZRBTable* tabla = TablaDe(Rejilla);
    if (!tabla || tabla->State() != TDataSetState::dsBrowse || HayEdicion())
        return;
    if (TfGENEINIC* servicios = Servicios())
        servicios->RefrescarTablasForm(this, QStringLiteral("Apertura/Cierre"));
    else
        for (TZRBTable* t : {Table1, Table2, Table3, Table4, Table5})
            t->Refresh();
    SeleccionarColumna(Rejilla, 0);
    AgregarFila(Rejilla);
}

// Entry goes on once the operation that posted is over: a post that a move
// of the grid asked for must end its move first.
void TfMANTPMAN::ProgramarContinuacionEntrada(TZRBDBGrid* Rejilla)
{
    if (fContinuacionPendiente || !Rejilla)
        return;
    fContinuacionPendiente = true;
    QPointer<TfMANTPMAN> yo(this);
    QPointer<TZRBDBGrid> rejilla(Rejilla);
    QMetaObject::invokeMethod(
        this,
        [yo, rejilla] {
            if (!yo)
                return;
            yo->fContinuacionPendiente = false;
            if (rejilla)
                yo->Proteger([&] { yo->ContinuarEntrada(rejilla); });
        },
        Qt::QueuedConnection);
}

// A failed save keeps the user's entry on screen, with the reason, to be
// put right or cancelled; it is never dropped.
void TfMANTPMAN::GrabarTabla(TZRBTable* Tabla)
{
    if (!Editando(Tabla))
        return;
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    // The row the grid offers after each one saved (or that Tab started in
    // an empty grid), untouched, is no operation of the plan: it goes.
    Tabla->UpdateRecord();
    if (insertando && !Tabla->Modified()) {
        Tabla->Cancel();
        return;
    }
    try {
        Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        throw; // the check that refused it has told the user
    } catch (const std::exception&) {
        AvisoConMotivo(insertando ? textosFicha::kNoGrabado : textosFicha::kNoSePuedeGrabar);
        fw::dataset::Abort();
    }
    if (insertando)
        ContinuarEntrada(RejillaDe(Tabla));
}

void TfMANTPMAN::pbConformeClick(QObject*)
{
    Proteger([this] {
        for (TZRBTable* tabla : TablasEditables())
            GrabarTabla(tabla);
    });
}

// Cancelling drops whatever row is being typed, in any grid.
void TfMANTPMAN::pbCancelarClick(QObject*)
{
    Proteger([this] {
        for (TZRBTable* tabla : TablasEditables())
            if (Editando(tabla))
                tabla->Cancel();
    });
}

// ------------------------------------------------------------ deleting

// The row goes with what hangs on it, through the common services' delete
// (its before-delete handlers, the print control among them, still run). A
// plan operation takes its materials along, so that a later operation of the
// same number does not inherit them; a corrective report gives its notice
// its state again. False when the delete failed; an abort travels on.
bool TfMANTPMAN::EliminarRegistroActual(TZRBTable* Tabla)
{
    const QString equipo = tfMantPmanLineas::TextoCampoPlan(Tabla, "CodigoEquipo");
    const TField* numero = Tabla->FindField(QStringLiteral("NumeroOperacion"));
    const int operacion = numero ? numero->AsInteger() : 0;
    const bool correctivo =
        Tabla == Table3 && tfMantPmanLineas::TextoCampoPlan(Tabla, "TipoMantenimiento") == mantenimiento::kCorrectivo;
    try {
        if (TfGENEINIC* servicios = Servicios())
            servicios->EliminarRegistroStandard(*Tabla);
        else if (ModuloDatos)
            ModuloDatos->EliminarRegistroYAsociados(Tabla);
        else
            Tabla->Delete();
    } catch (const fw::dataset::EAbort&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
    if (Tabla == Table2 && ModuloDatos) {
        const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral("DELETE FROM PMMATER WHERE CodigoEquipo = ? AND NumeroOperacion = ?"), QString(), QString(),
            {equipo, operacion});
        Q_UNUSED(r);
        if (!Editando(Table5))
            Table5->Refresh();
    }
    if (Tabla == Table3) {
        if (correctivo && MDMantenimiento)
            MDMantenimiento->AsignaEstadoAveria(operacion);
        fPuntos.clear();
        if (!Editando(Table2))
            Table2->Refresh();
    }
    return true;
}

void TfMANTPMAN::EliminarLinea(TZRBTable* Tabla, const QString& Pregunta, const QString& Fallo)
{
    if (!Tabla || !Tabla->Active() || Editando(Tabla) || TModuloDatos::EsTablaVacia(Tabla))
        return;
    QString respuesta;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    if (!EliminarRegistroActual(Tabla))
        MensajeAviso(Fallo);
}

void TfMANTPMAN::Eliminar1Click(QObject*)
{
    // The delete of the menu acts on the plan only.
    Proteger(
        [this] { EliminarLinea(Table2, textosFicha::kPreguntaEliminarRegistro, textosFicha::kNoPuedeEliminarse); });
}

// ------------------------------------------------------------ keys of the grids

void TfMANTPMAN::RejillaKeyDown(TZRBDBGrid* Rejilla, int& Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        // The grid's own delete never runs: the line goes as the form deletes.
        Key = 0;
        Proteger([&] {
            EliminarLinea(TablaDe(Rejilla), textosFicha::kPreguntaEliminarRegistro, textosFicha::kNoEliminadaLinea);
        });
    } else if (Key == Qt::Key_Insert && mods == Qt::NoModifier) {
        // Insert adds a row to the grid: a plan operation as "&Agregar"
        // does, a spare part of the equipment, a material of the operation.
        Key = 0;
        if (Rejilla == DBGridPlan)
            AgregarClick(Agregar);
        else
            Proteger([&] { AgregarFila(Rejilla); });
    }
}

void TfMANTPMAN::RejillaKeyPress(TZRBDBGrid* Rejilla, QChar& Key)
{
    if (Key.isNull() || (!Key.isPrint() && Key != QLatin1Char('\b')))
        return;
    // The last realisation is no field of the plan: what is typed there is
    // a realisation to record.
    if (Rejilla == DBGridPlan && Key.isPrint() && !EditorRejilla(Rejilla)) {
        const TField* actual = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        if (actual && actual->FieldName().compare(QLatin1String("PuntoUltimaRealizacion"), Qt::CaseInsensitive) == 0) {
            const QChar primera = Key;
            Key = QChar();
            Proteger([&] { TeclearUltimaRealizacion(primera); });
            return;
        }
    }
    TZRBTable* tabla = TablaDe(Rejilla);
    if (!tabla || tabla->State() != TDataSetState::dsBrowse || Rejilla->ReadOnly || !tabla->CanModify()
        || EditorRejilla(Rejilla))
        return;
    // The first key typed on a row starts its edit, as typing does in any
    // data-aware control; a column that cannot be typed starts nothing.
    const int columna = ColumnaSeleccionada(Rejilla);
    const TField* campo = Rejilla->CampoDeColumna(columna);
    const fw::ui::TColumn* definicion = Rejilla->ColumnaDeVista(columna);
    if (!campo || campo->ReadOnly || campo->Calculated() || (definicion && definicion->ReadOnly))
        return;
    if (!Proteger([&] { static_cast<TZRBDataSource*>(Rejilla->DataSource())->Edit(); }))
        Key = QChar();
}

// ------------------------------------------------------------ searches

void TfMANTPMAN::BuscarEnRejilla(TZRBDBGrid* Rejilla)
{
    TZRBTable* tabla = TablaDe(Rejilla);
    if (!tabla || !tabla->Active())
        return;
    if (!Editando(tabla)) {
        bool editado = true;
        try {
            tabla->Edit();
        } catch (const std::exception&) {
            editado = false;
        }
        if (!editado || !Editando(tabla)) {
            MensajeAviso(TextoRegistroBloqueado());
            return;
        }
    }
    TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
    if (!campo || campo->ReadOnly)
        return;
    const QString nombre = campo->FieldName();
    QString tablaBusqueda;
    if (nombre == QLatin1String("CodigoOperacion") && tabla == Table2)
        tablaBusqueda = QStringLiteral("PMCODOP");
    else if (nombre == QLatin1String("CodigoProveedor") && tabla == Table2)
        tablaBusqueda = tfMantPmanLineas::TextoCampoPlan(Table2, "TipoOperacion") == mantenimiento::kInterna
                            ? QStringLiteral("OPERARIO")
                            : QStringLiteral("PROVEEDR");
    else if (nombre == QLatin1String("CodigoProveedor") && tabla == Table4)
        tablaBusqueda = QStringLiteral("PROVEEDR");
    else if (nombre == QLatin1String("CodigoArticulo") && (tabla == Table4 || tabla == Table5))
        tablaBusqueda = QStringLiteral("ARTICULO");
    if (tablaBusqueda.isEmpty())
        return;
    const std::optional<QStringList> elegido =
        ServiciosBusqueda().BuscarEnTabla(tablaBusqueda, IndiceBusqueda, QString(), QString());
    if (elegido && !elegido->isEmpty() && !elegido->first().isEmpty())
        campo->SetAsString(elegido->first());
}

void TfMANTPMAN::DBGridPlanDblClick(QObject*)
{
    Proteger([this] { BuscarEnRejilla(DBGridPlan); });
}

void TfMANTPMAN::DBGridRecambiosDblClick(QObject*)
{
    Proteger([this] { BuscarEnRejilla(DBGridRecambios); });
}

void TfMANTPMAN::DBGridMaterialesDblClick(QObject*)
{
    Proteger([this] { BuscarEnRejilla(DBGridMateriales); });
}

void TfMANTPMAN::DBGridPlanEditButtonClick(QObject*)
{
    DBGridPlanDblClick(DBGridPlan);
}

void TfMANTPMAN::DBGridRecambiosEditButtonClick(QObject*)
{
    DBGridRecambiosDblClick(DBGridRecambios);
}

void TfMANTPMAN::DBGridMaterialesEditButtonClick(QObject*)
{
    DBGridMaterialesDblClick(DBGridMateriales);
}
