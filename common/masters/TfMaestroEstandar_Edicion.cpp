// The standard master form: adding (with duplication), the checks of the
// key and of the grid's columns, saving, deleting, the grid's keys and
// closing.
#include "common/masters/TfMaestroEstandar.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"
#include "platform/db/DbError.h"
#include "platform/widgets/TDBEdit.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QToolButton>

#include <algorithm>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace maestroEstandarEdicion {

const QString kEsteRegistroYaExiste = QStringLiteral("¡ Este registro ya existe !");
const QString kModificadoOtroUsuario = QStringLiteral("¡ El registro está siendo modificado por otro usuario !");
const QString kPreguntaEliminarLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");

} // namespace maestroEstandarEdicion

// ------------------------------------------------------------ adding

void TfMaestroEstandar::AgregarClick(QObject*)
{
    // A click on the item would switch its check mark: the mark follows the
    // caption, which only Ctrl+F5 changes.
    Agregar->setChecked(Agregar->text() == TituloAgregarConDuplicacion());
    Proteger([this] {
        // What the user is typing in the lines is stored, not dropped by
        // the header leaving it.
        if (!GrabarLineasPendientes())
            return;
        PosicionRegistroDuplicacion = ModuloDatos ? ModuloDatos->PosicionActual(Table1) : QString();
        TerminarFilaPendiente();
        if (DBGrid1)
            AgregarFilaRejilla();
        else
            Table1->Insert();
    });
}

void TfMaestroEstandar::AgregarFilaRejilla()
{
    EnfocarRejilla();
    Table1->Append();
}

void TfMaestroEstandar::Table1BeforeInsert(QObject*)
{
    if (fEditClave)
        SetActiveControl(fEditClave);
    else if (DBGrid1 && ColumnaCeroAlInsertar)
        SeleccionarColumna(0);
}

void TfMaestroEstandar::Table1NewRecord(QObject*)
{
    RellenarCamposFijos();
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table1, PosicionRegistroDuplicacion);
    CompletarNuevoRegistro();
    TModuloDatos::AnotarNumeroPropuesto(Table1, CampoNumeracion);
}

// ------------------------------------------------------------ key checks

void TfMaestroEstandar::CampoClaveChange(QObject*)
{
    ClaveModificada = Table1->State() == TDataSetState::dsEdit;
}

bool TfMaestroEstandar::CampoClaveVacio() const
{
    if (fEditClave)
        return fEditClave->text().trimmed().isEmpty();
    const TField* campo = CampoClave();
    return !campo || campo->AsString().trimmed().isEmpty();
}

void TfMaestroEstandar::ComprobarRangoClave(TField* Campo)
{
    if (!Campo)
        return;
    qlonglong maximo = 0;
    if (Campo->DataType() == fw::db::TColumnKind::SmallInt)
        maximo = 9999;
    else if (Campo->DataType() == fw::db::TColumnKind::Integer)
        maximo = 999999999;
    else
        return;
    const qlonglong valor = Campo->Value().toLongLong();
    if (valor < 1 || valor > maximo) {
        MensajeAviso(QStringLiteral("¡ El valor debe estar entre 1 y ") + QString::number(maximo)
                     + QStringLiteral(" !"));
        fw::dataset::Abort();
    }
}

int TfMaestroEstandar::ColumnaClave() const
{
    const TField* campo = CampoClave();
    if (!DBGrid1 || !campo)
        return -1;
    for (int i = 0; i < DBGrid1->Columns().size(); ++i)
        if (DBGrid1->CampoDeColumna(i) == campo)
            return i;
    return -1;
}

void TfMaestroEstandar::AvisoClaveSinAsignar()
{
    MensajeAviso(textosFicha::kCodigoEnBlanco);
    if (fEditClave) {
        DevolverFoco(fEditClave);
    } else if (const int columna = ColumnaClave(); columna >= 0) {
        SeleccionarColumna(columna);
        SetActiveControl(DBGrid1);
    }
}

void TfMaestroEstandar::ComprobarClaveAsignada()
{
    const TField* campo = CampoClave();
    if (Table1->State() != TDataSetState::dsInsert || !campo)
        return;
    if (campo->IsNull() || campo->AsString().trimmed().isEmpty()) {
        AvisoClaveSinAsignar();
        fw::dataset::Abort();
    }
}

void TfMaestroEstandar::CampoClaveExit(QObject*)
{
    if (!fEditClave || fValidandoClave)
        return;
    fValidandoClave = true;
    Proteger([this] {
        if (CampoClaveVacio()) {
            // A new row is never dropped behind the user's back, and what
            // is typed next never lands on the row shown before it: the
            // key is asked for (Esc drops the row).
            if (Table1->State() == TDataSetState::dsInsert && QApplication::focusWidget() != pbCancelar)
                ClaveVaciaAlSalir();
            return;
        }
        // The typed key into its field (a text that is no number is refused
        // here, with the field's own message).
        fEditClave->UpdateRecord();
        try {
            ComprobarRangoClave(CampoClave());
        } catch (const fw::dataset::EAbort&) {
            DevolverFoco(fEditClave);
            throw;
        }
        if (!ValidarDatos())
            fw::dataset::Abort();
        const TDataSetState estado = Table1->State();
        const bool comprobar =
            estado == TDataSetState::dsInsert || (estado == TDataSetState::dsEdit && ClaveModificada);
        // Only a warning: the table's primary key refuses a duplicate when
        // the row is posted.
        if (comprobar && ModuloDatos && ModuloDatos->ExisteRegistro(Table1, ModuloDatos->PosicionActual(Table1))) {
            MensajeAviso(textosFicha::kYaExisteRegistro);
            if (estado == TDataSetState::dsInsert)
                DevolverFoco(fEditClave);
        }
    });
    fValidandoClave = false;
}

bool TfMaestroEstandar::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // Leaving the key for another control of the form checks it.
    if (fEditClave && Objeto == fEditClave && SaleAOtroControl(Evento))
        CampoClaveExit(fEditClave);
    return TForm::eventFilter(Objeto, Evento);
}

void TfMaestroEstandar::DBGrid1ColExit(QObject*)
{
    Proteger([this] {
        if (!ColumnaPuedeDejarse(ColumnaSeleccionada()))
            fw::dataset::Abort();
    });
}

bool TfMaestroEstandar::ColumnaPuedeDejarse(int Columna)
{
    TField* campo = CampoClave();
    if (!DBGrid1 || !campo || !Table1->Active())
        return true;
    if (campo->AsString().trimmed().isEmpty()) {
        // A new row keeps the user in it until its key is typed (Esc drops
        // it): what is typed next never lands on another row.
        if (Table1->State() != TDataSetState::dsInsert)
            return true;
        MensajeAviso(textosFicha::kCodigoEnBlanco);
        return false;
    }
    try {
        ComprobarRangoClave(campo);
    } catch (const fw::dataset::EAbort&) {
        return false;
    }
    if (!ValidarDatos(Columna))
        return false;
    const TField* dejado = DBGrid1->CampoDeColumna(Columna);
    if (dejado == campo && Table1->State() == TDataSetState::dsInsert && ModuloDatos
        && ModuloDatos->ExisteRegistro(Table1, ModuloDatos->PosicionActual(Table1))) {
        MensajeAviso(textosFicha::kYaExisteRegistro);
        return false;
    }
    return true;
}

void TfMaestroEstandar::AlCambiarCeldaRejilla(const QModelIndex& Actual, const QModelIndex& Anterior)
{
    if (SeleccionandoColumna() || fValidandoColumna || !Actual.isValid() || !Anterior.isValid()
        || Actual.column() == Anterior.column())
        return;
    fValidandoColumna = true;
    bool permitido = true;
    Proteger([&] { permitido = ColumnaPuedeDejarse(Anterior.column()); });
    fValidandoColumna = false;
    if (permitido)
        return;
    // The user stays in the column, once the grid has finished moving.
    QPointer<TfMaestroEstandar> yo(this);
    const int columna = Anterior.column();
    QMetaObject::invokeMethod(
        this,
        [yo, columna] {
            if (yo)
                yo->SeleccionarColumna(columna);
        },
        Qt::QueuedConnection);
}

void TfMaestroEstandar::EnfocarRejilla()
{
    if (!DBGrid1)
        return;
    if (SeleccionarColumnaCero)
        SeleccionarColumna(0);
    SetActiveControl(DBGrid1);
}

bool TfMaestroEstandar::EsColumnaClave(int Columna) const
{
    const TField* campo = DBGrid1 ? DBGrid1->CampoDeColumna(Columna) : nullptr;
    return campo && Table1->NombresCamposIndice().contains(campo->FieldName(), Qt::CaseInsensitive);
}

void TfMaestroEstandar::Table1BeforeEdit(QObject*)
{
    if (DBGrid1 && EsColumnaClave(ColumnaSeleccionada())) {
        MensajeAviso(TextoNoModificarClave());
        fw::dataset::Abort();
    }
}

void TfMaestroEstandar::ValidacionWinControl(QObject* Sender)
{
    if (!ValidarDatos())
        if (auto* control = qobject_cast<QWidget*>(Sender))
            SetActiveControl(control);
}

bool TfMaestroEstandar::ValidarDatos(int Columna)
{
    if (!DBGrid1)
        return true;
    const TField* primero = DBGrid1->CampoDeColumna(0);
    if (!EditandoTabla() || !primero || primero->AsString().isEmpty() || ActiveControl() == pbCancelar)
        return true;
    return ValidarColumnasConLista(DBGrid1, Columna);
}

// ------------------------------------------------------------ saving

void TfMaestroEstandar::Table1BeforePost(QObject*)
{
    if (DBGrid1)
        EstadoAnterior = Table1->State();
    if (!ValidarDatos())
        fw::dataset::Abort();
}

void TfMaestroEstandar::Table1AfterPost(QObject*)
{
    if (TfGENEINIC* servicios = Servicios())
        servicios->DataSetAfterPostStandard(*Table1);
    if (!DBGrid1)
        return;
    if (RefrescarTrasCambios)
        Table1->Refresh();
    SetActiveControl(DBGrid1);
    if (EstadoAnterior == TDataSetState::dsInsert)
        ProgramarContinuacionEntrada();
}

// Entry goes on in a new row once the operation that posted is over: a
// post that a move of the grid asked for must end its move first.
void TfMaestroEstandar::ProgramarContinuacionEntrada()
{
    if (fContinuacionPendiente)
        return;
    fContinuacionPendiente = true;
    QPointer<TfMaestroEstandar> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo] {
            if (!yo)
                return;
            yo->fContinuacionPendiente = false;
            if (yo->Table1->State() == TDataSetState::dsBrowse)
                yo->Proteger([&] { yo->AgregarFilaRejilla(); });
        },
        Qt::QueuedConnection);
}

void TfMaestroEstandar::GrabarTabla1()
{
    if (ModuloDatos)
        ModuloDatos->GrabarRegistroPendiente(Table1);
    else
        Table1->Post();
}

void TfMaestroEstandar::TerminarFilaPendiente()
{
    if (!EditandoTabla())
        return;
    Table1->UpdateRecord();
    if (Table1->Modified())
        GrabarTabla1();
    else
        Table1->Cancel();
}

bool TfMaestroEstandar::GrabarLineasPendientes()
{
    // A table under another (its master, or its master's master) goes
    // before it: storing the one above moves the one below off its line.
    const auto profundidad = [](const TZRBTable* Tabla) {
        int n = 0;
        for (const TDataSet* t = Tabla; t && n < 16; ++n) {
            const auto* zrb = qobject_cast<const TZRBTable*>(t);
            const fw::dataset::TDataSource* maestro = zrb ? zrb->MasterSource() : nullptr;
            t = maestro ? maestro->DataSet() : nullptr;
        }
        return n;
    };
    QList<TZRBTable*> tablas;
    for (QObject* hijo : children())
        if (auto* tabla = qobject_cast<TZRBTable*>(hijo); tabla && tabla != Table1 && EstadoEdicion(tabla->State()))
            tablas << tabla;
    std::stable_sort(tablas.begin(), tablas.end(), [&](const TZRBTable* a, const TZRBTable* b) {
        return profundidad(a) > profundidad(b);
    });
    for (TZRBTable* tabla : std::as_const(tablas)) {
        if (!EstadoEdicion(tabla->State()))
            continue;
        for (TZRBDBGrid* rejilla : findChildren<TZRBDBGrid*>())
            if (rejilla->DataSource() && rejilla->DataSource()->DataSet() == tabla)
                ConfirmarEdicionRejilla(rejilla);
        tabla->UpdateRecord();
        if (tabla->State() == TDataSetState::dsInsert && !tabla->Modified()) {
            tabla->Cancel();
            continue;
        }
        if (!GrabarLineaPendiente(tabla))
            return false;
    }
    return true;
}

bool TfMaestroEstandar::GrabarLineaPendiente(TZRBTable* Tabla)
{
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    try {
        if (ModuloDatos)
            ModuloDatos->GrabarRegistroPendiente(Tabla);
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        return false; // the check that refused it has told the user
    } catch (const std::exception&) {
        // The line stays as typed, with the reason, to be put right.
        AvisoConMotivo(insertando ? maestroEstandarEdicion::kEsteRegistroYaExiste : textosFicha::kNoSePuedeGrabar);
        return false;
    }
    return !EstadoEdicion(Tabla->State());
}

void TfMaestroEstandar::GrabarDatos()
{
    const TDataSetState estado = Table1->State();
    if (!EstadoEdicion(estado))
        return;
    const bool insertando = estado == TDataSetState::dsInsert;
    try {
        GrabarTabla1();
    } catch (const fw::dataset::EAbort&) {
        throw; // the check that refused it has told the user
    } catch (const fw::db::TDbException&) {
        if (!DBGrid1)
            throw; // the application's handler says why; the row stays
        AvisoConMotivo(insertando ? maestroEstandarEdicion::kEsteRegistroYaExiste : textosFicha::kNoSePuedeGrabar);
        fw::dataset::Abort();
    } catch (const std::exception&) {
        // The entry stays on screen, with the reason, to be put right.
        if (DBGrid1)
            AvisoConMotivo(insertando ? maestroEstandarEdicion::kEsteRegistroYaExiste : textosFicha::kNoSePuedeGrabar);
        else
            AvisoConMotivo(insertando ? maestroEstandarEdicion::kEsteRegistroYaExiste
                                      : maestroEstandarEdicion::kModificadoOtroUsuario);
        fw::dataset::Abort();
    }
    if (!insertando)
        return;
    // Entry goes on, row after row.
    if (DBGrid1) {
        if (Table1->State() == TDataSetState::dsBrowse)
            AgregarFilaRejilla();
    } else {
        Table1->Insert();
    }
}

void TfMaestroEstandar::pbConformeClick(QObject*)
{
    Proteger([this] {
        if (DBGrid1 && Table1->State() == TDataSetState::dsInsert) {
            try {
                GrabarTabla1();
            } catch (const fw::dataset::EAbort&) {
                throw;
            } catch (const std::exception&) {
                AvisoConMotivo(textosFicha::kNoGrabado);
                fw::dataset::Abort();
            }
            if (Table1->State() == TDataSetState::dsBrowse)
                AgregarFilaRejilla();
            return;
        }
        GrabarDatos();
    });
}

void TfMaestroEstandar::pbCancelarClick(QObject*)
{
    Proteger([this] { Table1->Cancel(); });
}
// ------------------------------------------------------------ deleting

// The record and what hangs on it go in one transaction, through the
// common services' delete (its before-delete handlers, the print control
// among them, still run). False when the delete failed; an abort (a
// handler refused and said why) travels on.
bool TfMaestroEstandar::EliminarRegistroActual()
{
    bool eliminado = true;
    if (TfGENEINIC* servicios = Servicios()) {
        try {
            servicios->EliminarRegistroStandard(*Table1);
        } catch (const fw::dataset::EAbort&) {
            throw;
        } catch (const std::exception&) {
            eliminado = false;
        }
    } else if (ModuloDatos) {
        eliminado = ModuloDatos->EliminarRegistroYAsociados(Table1);
    } else {
        Table1->Delete();
    }
    if (RefrescarTrasCambios)
        Table1->Refresh();
    return eliminado;
}

void TfMaestroEstandar::Eliminar1Click(QObject*)
{
    Proteger([this] {
        if (EditandoTabla() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(textosFicha::kPreguntaEliminarRegistro, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        if (!EliminarRegistroActual())
            MensajeAviso(textosFicha::kNoPuedeEliminarse);
    });
}

void TfMaestroEstandar::EliminarLinea()
{
    if (EditandoTabla() || TModuloDatos::EsTablaVacia(Table1))
        return;
    QString respuesta;
    MensajeConfirmacion(maestroEstandarEdicion::kPreguntaEliminarLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    if (!EliminarRegistroActual())
        MensajeAviso(textosFicha::kNoEliminadaLinea);
}

void TfMaestroEstandar::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->EliminacionMultipleRegistros(Table1, QString());
        if (RefrescarTrasCambios)
            Table1->Refresh();
    });
}

// ------------------------------------------------------------ keys

void TfMaestroEstandar::FormKeyPress(QChar& Key)
{
    TForm::FormKeyPress(Key);
    if (Key.isNull() || !DBGrid1)
        return;
    QWidget* activo = ActiveControl();
    if (activo == DBGrid1 || DBGrid1->isAncestorOf(activo))
        DBGrid1KeyPress(DBGrid1, Key);
}

void TfMaestroEstandar::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key != Qt::Key_Delete || (Shift & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return;
    // The grid's own delete never runs: the line goes as the form deletes.
    Key = 0;
    Proteger([this] { EliminarLinea(); });
}

void TfMaestroEstandar::DBGrid1KeyPress(QObject*, QChar& Key)
{
    if (!DBGrid1 || Key.isNull() || (!Key.isPrint() && Key != QLatin1Char('\b')))
        return;
    const TDataSetState estado = Table1->State();
    if (estado == TDataSetState::dsEdit && EsColumnaClave(ColumnaSeleccionada())) {
        MensajeAviso(TextoNoModificarClave());
        Key = QChar();
        return;
    }
    // The first key typed on a row starts its edit, as typing does in any
    // data-aware control: a key column refuses it there and then.
    if (estado == TDataSetState::dsBrowse && !DBGrid1->ReadOnly && Table1->CanModify() && !EditorRejilla(DBGrid1)) {
        if (!Proteger([this] { DataSource1->Edit(); }))
            Key = QChar();
    }
}

// ------------------------------------------------------------ closing

void TfMaestroEstandar::FormCloseQuery(bool& CanClose)
{
    bool rehusar = false;
    Proteger([&] {
        // The text still in a control belongs to the row.
        Table1->UpdateRecord();
        // A new row the user has not touched holds nothing of theirs.
        if (Table1->State() == TDataSetState::dsInsert && !Table1->Modified())
            Table1->Cancel();
        // A row typed without its first field would be dropped by the
        // close guard as empty: the user must save or cancel it.
        if (EditandoTabla() && Table1->Modified() && !Table1->Fields().isEmpty()
            && Table1->Fields().first()->AsString().isEmpty())
            rehusar = true;
    });
    if (!rehusar && !Proteger([&] { TForm::FormCloseQuery(CanClose); }))
        CanClose = false;
    // What is still being edited is never lost by closing.
    if (rehusar || (CanClose && HayTablaEditando())) {
        MensajeAviso(textosFicha::kGrabarOCancelar);
        CanClose = false;
    }
}
