// The stock movement window: the checks of a movement, saving it through
// the warehouse routines, editing and deleting.
#include "warehouse/TfALMAMOVI.h"

#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QToolButton>

#include <map>
#include <set>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfAlmaMoviGrabacion {

// Told after a failed save, unless the step that failed was recording the entry of a transfer,
// which has its own text below.
const QString kNoRegistrado = QStringLiteral("¡ Movimiento no registrado !");
const QString kETNoRegistrado = QStringLiteral("¡ Movimiento ET no registrado !");
const QString kPreguntaTraspaso =
    QStringLiteral("¿Desea realizar el movimiento de Entrada por Traspaso desde Almacén?");
const QString kPreguntaModificar = QStringLiteral("¡Este movimiento ha sido generado automáticamente desde otra sesión "
                                                  "o programa!. ¿Desea modificarlo en cualquier caso?");
const QString kPreguntaEliminarAuto = QStringLiteral("¡Este movimiento ha sido generado automáticamente desde otra "
                                                     "sesión o programa!. ¿Desea eliminarlo en cualquier caso?");
const QString kSinAutorizacion = QStringLiteral("¡Ud. no tiene autorización para realizar modificaciones!");
const QString kPreguntaMultiple1 = QStringLiteral(
    "¡Esta opción elimina todos los registros activos de la tabla!. Puede utilizar previamente la opción Filtrar "
    "Registros del Menú Ficha para limitar los registros a eliminar. ¿Desea continuar?");
const QString kPreguntaMultiple2 =
    QStringLiteral("¿Está Vd. realmente seguro de querer eliminar todos los registros activos de la tabla?");

// The types whose movement brings component movements along. A save adds the components after the
// movement, and a delete takes them away before it, so both sides must agree on this list. Case is
// ignored: "sv" counts as "SV".
bool ConMontaje(const QString& Tipo)
{
    return Tipo.compare(QLatin1String("SV"), Qt::CaseInsensitive) == 0
           || Tipo.compare(QLatin1String("EOF"), Qt::CaseInsensitive) == 0;
}

// Only the exact answer "SI" is a yes. Whatever else comes back, an answer left empty included,
// counts as no, so a question that is not clearly answered never lets the operation go on.
bool Si(const QString& Pregunta)
{
    QString respuesta;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
    return respuesta == QLatin1String("SI");
}

// Expects a statement that returns one count and has a single placeholder, which Valor fills. A
// result that is no number turns into 0 and so reads as "not found".
bool Contar(QObject* Propietario, const QString& SentenciaSQL, const QVariant& Valor)
{
    return consultasAlmacen::Valor(Propietario, SentenciaSQL, {Valor}).toInt() > 0;
}

} // namespace tfAlmaMoviGrabacion

using tfAlmaMoviGrabacion::Contar;

// ------------------------------------------------------------ checks

bool TfALMAMOVI::TextoAdmitido(fw::ui::TDBEdit* Edit)
{
    // Callers must stop on false: the field then does not hold what the edit shows, and a check or
    // an amount worked out from it would use the wrong value.
    try {
        Edit->UpdateRecord();
        return true;
    } catch (const std::exception&) {
        // The edit's own leaving tries the same text again and tells why.
        DevolverFoco(Edit);
        return false;
    }
}

bool TfALMAMOVI::ValidarDatos(int)
{
    return true; // a save runs GrabarMovimiento, which checks
}

// With a Control only the checks of that field run; with nullptr they run for the whole movement.
// Each failing check gives its own warning and the rest still run, so one save can tell of several
// problems. Outside an edit there is nothing to check and the answer is true.
bool TfALMAMOVI::ValidarMovimiento(QWidget* Control)
{
    if (!Editando() || !MDAlmacen)
        return true;
    // Leaving a field for cancel, the type, the date or the time checks
    // nothing; a save checks every field wherever the focus is.
    if (Control) {
        // When a field is being left, the focused widget is the one the user is going to, which is
        // how a click on cancel escapes the warnings.
        QWidget* destino = QApplication::focusWidget();
        if (destino == pbCancelar || destino == EditTipoMovimiento || destino == EditFecha || destino == EditHora)
            return true;
    }
    const bool todos = Control == nullptr;
    auto es = [&](QWidget* Propio) { return todos || Control == Propio; };
    const QString tipo = Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString();
    QWidget* primero = nullptr;
    auto fallo = [&](const QString& Mensaje, QWidget* Campo) {
        MensajeAviso(Mensaje);
        // Only the first failure is kept, so the focus ends on the first wrong field in the order
        // of the checks below, however many follow.
        if (!primero)
            primero = Campo;
    };
    if (es(EditCodigoArticulo)) {
        TField* campo = Table1->FieldByName(QStringLiteral("CodigoArticulo"));
        QString codigo;
        // The search takes the typed code without its outer spaces and hands back the code found.
        // The field is rewritten only when the two differ, for example when spaces were typed
        // around the code, so a code that is already right is not touched.
        if (MDAlmacen->ExisteCodigoArticulo(campo->AsString().trimmed(), codigo)) {
            if (codigo != campo->AsString())
                campo->SetAsString(codigo);
        } else {
            fallo(QStringLiteral("No existe el Artículo"), EditCodigoArticulo);
        }
    }
    if (es(EditFecha) && fw::EsFechaVacia(Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime()))
        fallo(QStringLiteral("Debe introducir la Fecha"), EditFecha);
    // The hour is tested for null and not for zero, because 00:00 is a real time of day and must
    // be accepted.
    if (es(EditHora) && Table1->FieldByName(QStringLiteral("Hora"))->IsNull())
        fallo(QStringLiteral("Debe introducir la Hora"), EditHora);
    // A movement moves a quantity: one left empty is never taken for 0, and
    // only an inventory may count 0.
    if (todos) {
        // Tested on a save only, so passing through the empty field warns of nothing. Type "I"
        // with 0 passes, "I" left empty fails, and any other type with 0 fails; a negative
        // quantity passes here.
        const TField* cantidad = Table1->FieldByName(QStringLiteral("Cantidad"));
        if (cantidad->IsNull()
            || (cantidad->AsFloat() == 0 && tipo.compare(QLatin1String("I"), Qt::CaseInsensitive) != 0))
            fallo(QStringLiteral("Debe introducir la Cantidad"), EditCantidad);
    }
    const int cuenta = Table1->FieldByName(QStringLiteral("CodigoCuenta"))->AsInteger();
    // An account of 0 means none was given and is not looked up. For the others the type of
    // movement decides whether the code must exist among the suppliers or among the customers; a
    // type that is neither passes with any code.
    if (es(EditCodigoCuenta) && cuenta != 0) {
        if (TMDAlmacen::EsMovimientoProveedor(tipo)
            && !Contar(this, QStringLiteral("SELECT COUNT(*) FROM PROVEEDR WHERE Codigo = ?"), cuenta))
            fallo(QStringLiteral("No existe el Proveedor"), EditCodigoCuenta);
        else if (TMDAlmacen::EsMovimientoCliente(tipo)
                 && !Contar(this, QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE Codigo = ?"), cuenta))
            fallo(QStringLiteral("No existe el Cliente"), EditCodigoCuenta);
    }
    const QString almacen = Table1->FieldByName(QStringLiteral("CodigoAlmacen"))->AsString();
    // The warehouse must exist only for entries, and only while warehouse control is on; an exit
    // is not checked here. Unlike the location below, an empty code is looked up as well.
    if (es(EditCodigoAlmacen) && MDAlmacen->ControlAlmacenes() && TMDAlmacen::EsMovimientoEntrada(tipo)
        && !Contar(this, QStringLiteral("SELECT COUNT(*) FROM NALMACEN WHERE Codigo = ?"), almacen))
        fallo(QStringLiteral("No existe el Almacen") + almacen, EditCodigoAlmacen);
    const QString ubicacion = Table1->FieldByName(QStringLiteral("Ubicacion"))->AsString();
    // The location is optional: an empty one passes, and a filled one is looked up only when the
    // parameter ControlUbicaciones is "SI".
    if (es(EditUbicacion) && !ubicacion.isEmpty()
        && MDAlmacen->Parametro(QStringLiteral("ControlUbicaciones")) == QLatin1String("SI")
        && !Contar(this, QStringLiteral("SELECT COUNT(*) FROM UBICCION WHERE Ubicacion = ?"), ubicacion))
        fallo(QStringLiteral("No existe la Ubicacion") + ubicacion, EditUbicacion);
    // The focus moves once, after all the warnings have been closed.
    if (primero)
        DevolverFoco(primero);
    return !primero;
}

// ------------------------------------------------------------ saving

TDatosMovimiento TfALMAMOVI::DatosPantalla() const
{
    // Copies the fields by value, because GrabarMovimiento cancels the edit before it records
    // anything and the fields no longer hold the typed values by then. Text still waiting in an
    // edit has to reach its field before this is called.
    auto texto = [this](const char* Campo) { return Table1->FieldByName(QLatin1String(Campo))->AsString(); };
    auto numero = [this](const char* Campo) { return double(Table1->FieldByName(QLatin1String(Campo))->AsFloat()); };
    TDatosMovimiento d;
    d.CodigoArticulo = texto("CodigoArticulo");
    // Date and time live in two fields: only the day of Fecha and only the time of Hora are taken,
    // and the other half of each is dropped.
    d.Fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    d.Hora = Table1->FieldByName(QStringLiteral("Hora"))->AsDateTime().time();
    d.TipoMovimiento = texto("TipoMovimiento");
    d.CodigoCuenta = Table1->FieldByName(QStringLiteral("CodigoCuenta"))->AsInteger();
    d.CodigoAlmacen = texto("CodigoAlmacen");
    d.Cantidad = numero("Cantidad");
    d.Precio = numero("Precio");
    d.Importe = numero("Importe");
    d.NumeroDocumento = Table1->FieldByName(QStringLiteral("NumeroDocumento"))->AsInteger();
    d.LineaDocumento = Table1->FieldByName(QStringLiteral("LineaDocumento"))->AsInteger();
    d.NumeroLote = texto("NumeroLote");
    const QDateTime caducidad = Table1->FieldByName(QStringLiteral("FechaCaducidad"))->AsDateTime();
    // An empty expiry date is left unset in the record, so that it is not passed on as a real
    // date.
    if (!fw::EsFechaVacia(caducidad))
        d.FechaCaducidad = caducidad;
    d.Version = texto("Version");
    d.Observaciones = texto("Observaciones");
    d.Ubicacion = texto("Ubicacion");
    return d;
}

void TfALMAMOVI::MarcarManual(int Numero)
{
    // A number of 0 stands for "no such movement" and is skipped, which lets GrabarMovimiento call
    // this for the transfer entry without asking whether there was one.
    if (Numero <= 0 || !MDAlmacen || !MDAlmacen->Conexion())
        return;
    const fw::db::TDbResult r = MDAlmacen->Conexion()->Exec(
        QStringLiteral("UPDATE MOVIMTO SET Auto = ? WHERE Numero = ?"), {QStringLiteral("NO"), Numero});
    // Thrown and not returned: the catch in GrabarMovimiento turns it into a rollback, so a
    // movement is not left recorded without its mark.
    if (!r.Ok())
        throw fw::dataset::TDataSetError(r.Error.Text);
}

bool TfALMAMOVI::GrabarMovimiento()
{
    // True here means there was nothing to save, not that something was recorded. False is kept
    // for a failed check or a failed recording.
    if (fGrabando || !Editando() || !MDAlmacen)
        return true;
    // Text still in the edits goes into the fields first, so that the checks and the copy below
    // work on what the user sees.
    Table1->UpdateRecord();
    if (!ValidarMovimiento(nullptr))
        return false;
    const fw::ui::TCursorEspera cursor;
    const TDatosMovimiento datos = DatosPantalla();
    // State and number have to be read before the Cancel below: it ends the insert or edit, and
    // with it the difference between a new movement and a changed one.
    const bool nuevo = Table1->State() == TDataSetState::dsInsert;
    const int numeroActual = Table1->FieldByName(QStringLiteral("Numero"))->AsInteger();
    // The table never writes the row: the warehouse routines do.
    fGrabando = true;
    Table1->Cancel();
    fGrabando = false;

    // A transfer exit asks for its entry before anything is recorded, so
    // that no article stays locked while the user answers.
    const bool traspaso = nuevo && datos.TipoMovimiento.compare(QLatin1String("ST"), Qt::CaseInsensitive) == 0;
    QString almacenEntrada;
    // Answering no, or leaving the search without a choice, keeps almacenEntrada empty, and the
    // exit is then recorded alone.
    if (traspaso && tfAlmaMoviGrabacion::Si(tfAlmaMoviGrabacion::kPreguntaTraspaso)) {
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("NALMACEN"), 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            almacenEntrada = elegido->last();
    }

    fw::db::TDbConnection* c = MDAlmacen->Conexion();
    // Without a connection or a transaction correcto starts false: no routine below runs and the
    // user gets the "not registered" warning.
    bool correcto = c && c->BeginTransaction();
    int numero = 0;
    int numeroEntrada = 0;
    QString error;
    bool falloEntrada = false;
    try {
        if (correcto && nuevo) {
            correcto = MDAlmacen->InsertarMovimiento(datos, QString(), numero, error);
            // The components are added by the number the movement has just been given, so this can
            // only follow the insertion.
            if (correcto && numero > 0 && tfAlmaMoviGrabacion::ConMontaje(datos.TipoMovimiento))
                correcto = MDAlmacen->InsertarMovimientosMontaje(numero);
            if (correcto && !almacenEntrada.isEmpty()) {
                // The exit and its entry are one transfer: both or neither.
                TDatosMovimiento entrada = datos;
                // The entry is the exit with two fields changed. An exit ST of 10 units from
                // warehouse 1, with 2 chosen, gives an ET of 10 units in warehouse 2 with the same
                // article, date, price and document.
                entrada.TipoMovimiento = QStringLiteral("ET");
                entrada.CodigoAlmacen = almacenEntrada;
                correcto = MDAlmacen->InsertarMovimiento(entrada, QString(), numeroEntrada, error);
                // Remembered only to choose the message; the rollback undoes the exit as well.
                falloEntrada = !correcto;
            }
        } else if (correcto) {
            // numeroActual is the movement as it was read, numero the one it has after the change.
            // The two can differ, so everything further down uses numero.
            correcto = MDAlmacen->ModificarMovimiento(numeroActual, datos, numero, error);
        }
        if (correcto) {
            // Entered by hand: the movement as it now stands (a change may
            // have given it a new number) and its transfer entry.
            MarcarManual(numero);
            MarcarManual(numeroEntrada);
        }
    } catch (const std::exception& e) {
        // From here on an exception is treated like a routine that returned false, so the
        // transaction is always closed below.
        error = QString::fromStdString(e.what());
        correcto = false;
    }
    // Asked of the connection, as the transaction may never have begun. A commit that fails counts
    // as a failed save, so success is claimed only for what was really written.
    if (c && c->InTransaction()) {
        if (correcto)
            correcto = c->Commit();
        else
            c->Rollback();
    }
    // Told after the commit or rollback, so that no transaction stays open while the user reads
    // it.
    if (!correcto)
        MensajeAviso(falloEntrada ? tfAlmaMoviGrabacion::kETNoRegistrado : tfAlmaMoviGrabacion::kNoRegistrado);

    Proteger([&] {
        // The row was written without going through the table, which has to be read again before
        // it can show it or be moved to it.
        Table1->Refresh();
        if (numero > 0)
            Table1->FindKey({numero});
        // Done only once the purchase is committed and outside its transaction: trouble in
        // recalculating the price list does not undo the movement.
        if (correcto && TMDAlmacen::EsMovimientoCompra(datos.TipoMovimiento)
            && MDAlmacen->Parametro(QStringLiteral("RecalculoTarifaAuto")) == QLatin1String("SI"))
            MDAlmacen->RecalculaTarifaAuto(datos.CodigoArticulo);
    });
    if (nuevo) {
        // Movements are entered one after another with the last type and
        // moment.
        DupTipoMovimiento = datos.TipoMovimiento;
        DupFecha = QDateTime(datos.Fecha, QTime(0, 0));
        DupHora = datos.Hora;
        AgregarClick(this);
    }
    return correcto;
}

void TfALMAMOVI::Table1BeforePost(QObject*)
{
    // The row is recorded by GrabarMovimiento; the table's own post never
    // writes it.
    if (fGrabando)
        return;
    // The abort that follows is unconditional: whether the save went well or not, the table's own
    // post must stop here, or the row would be written a second time outside the warehouse
    // routines.
    GrabarMovimiento();
    fw::dataset::Abort();
}

void TfALMAMOVI::pbConformeClick(QObject*)
{
    // The result can be dropped, since GrabarMovimiento has already shown its warnings.
    Proteger([this] { GrabarMovimiento(); });
}

void TfALMAMOVI::pbCancelarClick(QObject*)
{
    Proteger([this] { Table1->Cancel(); });
}

void TfALMAMOVI::AgregarClick(QObject* Sender)
{
    // A second click must not disturb a movement being typed. The call made after a save gets
    // through because the edit was cancelled by then.
    if (Editando())
        return;
    TfMaestroEstandar::AgregarClick(Sender);
}

void TfALMAMOVI::Table1BeforeEdit(QObject*)
{
    // The question comes before the edit opens, and the abort keeps the row in browse. A movement
    // changed and saved here is marked "NO", so it is not asked about again the next time.
    if (Table1->FieldByName(QStringLiteral("Auto"))->AsString() == QLatin1String("SI")
        && !tfAlmaMoviGrabacion::Si(tfAlmaMoviGrabacion::kPreguntaModificar))
        fw::dataset::Abort();
}

// ------------------------------------------------------------ deleting

bool TfALMAMOVI::SinDerechoEscritura()
{
    // The right on the window guards every road that deletes a movement, the
    // ones that go round the dataset through the warehouse routine too.
    if (Table1->ReadOnly()
        || (ModuloDatos
            && ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(), Titulo(), QString())
                   == QLatin1String("Solo Lectura"))) {
        // The warning is given here, so callers need only return when the answer is true.
        MensajeAviso(tfAlmaMoviGrabacion::kSinAutorizacion);
        return true;
    }
    return false;
}

void TfALMAMOVI::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // A row being typed or changed cannot be deleted; it must be saved or cancelled first.
        if (Table1->State() != TDataSetState::dsBrowse || !MDAlmacen || !ModuloDatos)
            return;
        if (SinDerechoEscritura())
            return;
        if (TModuloDatos::EsTablaVacia(Table1))
            return;
        // A movement generated automatically takes two confirmations, this one and the usual one
        // for deleting a record.
        if (Table1->FieldByName(QStringLiteral("Auto"))->AsString() == QLatin1String("SI")
            && !tfAlmaMoviGrabacion::Si(tfAlmaMoviGrabacion::kPreguntaEliminarAuto))
            return;
        if (!tfAlmaMoviGrabacion::Si(textosFicha::kPreguntaEliminarRegistro))
            return;
        const fw::ui::TCursorEspera cursor;
        // Number and type are noted now because after the deletion and the refresh the current row
        // is a different one.
        const int numero = Table1->FieldByName(QStringLiteral("Numero"))->AsInteger();
        const QString tipo = Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString();
        fw::db::TDbConnection* c = MDAlmacen->Conexion();
        bool correcto = c && c->BeginTransaction();
        // Components go first and in the same transaction as their movement, so if the movement
        // then cannot be deleted the rollback brings them back.
        if (correcto && tfAlmaMoviGrabacion::ConMontaje(tipo))
            correcto = MDAlmacen->EliminarMovimientosMontaje(numero);
        QString error;
        if (correcto)
            correcto = MDAlmacen->EliminarMovimiento(numero, error);
        if (c && c->InTransaction()) {
            if (correcto)
                correcto = c->Commit();
            else
                c->Rollback();
        }
        Table1->Refresh();
        if (!correcto) {
            // The deletion was undone, so the cursor returns to the same row after the refresh.
            Table1->FindKey({numero});
            MensajeAviso(textosFicha::kNoPuedeEliminarse);
            return;
        }
        // The nearest row to the one deleted.
        Table1->FindNearest({numero});
    });
}

void TfALMAMOVI::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (Table1->State() != TDataSetState::dsBrowse || !MDAlmacen || TModuloDatos::EsTablaVacia(Table1))
            return;
        if (SinDerechoEscritura())
            return;
        // The second question is asked only after a yes to the first; both are needed.
        if (!tfAlmaMoviGrabacion::Si(tfAlmaMoviGrabacion::kPreguntaMultiple1)
            || !tfAlmaMoviGrabacion::Si(tfAlmaMoviGrabacion::kPreguntaMultiple2))
            return;
        const fw::ui::TCursorEspera cursor;
        // The movements the user sees (the filtered rows), noted first: each
        // goes through the warehouse routine, with its assembly, so that
        // the running stock of what stays is right.
        QList<QPair<int, QString>> movimientos;
        // The screen does not follow the cursor during the walk. Every way out has to enable the
        // controls again, which is why the catch does it before passing the exception on.
        Table1->DisableControls();
        try {
            for (Table1->First(); !Table1->Eof(); Table1->Next())
                movimientos << qMakePair(Table1->FieldByName(QStringLiteral("Numero"))->AsInteger(),
                                         Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString());
        } catch (...) {
            Table1->EnableControls();
            throw;
        }
        Table1->EnableControls();
        fw::db::TDbConnection* c = MDAlmacen->Conexion();
        for (const auto& [numero, tipo] : movimientos) {
            // One transaction for each movement: with three in the list and the second refused,
            // the first and third are still deleted and only the second is rolled back and told.
            bool correcto = c && c->BeginTransaction();
            if (correcto && tfAlmaMoviGrabacion::ConMontaje(tipo))
                correcto = MDAlmacen->EliminarMovimientosMontaje(numero);
            QString error;
            // A component movement already gone with its assembly is no failure.
            if (correcto
                && consultasAlmacen::Valor(this, QStringLiteral("SELECT COUNT(*) FROM MOVIMTO WHERE Numero = ?"),
                                           {numero})
                           .toInt()
                       > 0)
                correcto = MDAlmacen->EliminarMovimiento(numero, error);
            if (c && c->InTransaction()) {
                if (correcto)
                    correcto = c->Commit();
                else
                    c->Rollback();
            }
            if (!correcto)
                MensajeAviso(QStringLiteral("¡No se ha podido eliminar el registro ") + QString::number(numero)
                             + QStringLiteral("!"));
        }
        Table1->Refresh();
    });
}

// ------------------------------------------------------------ copying

void TfALMAMOVI::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || !MDAlmacen || !ContextoDatos())
            return;
        // The rows the copy takes (the table's range and filter, as the copy
        // reads them), noted before it: their numbers and their articles.
        const QString condicion = Table1->CalculaRangoFiltro();
        // Filled from the database and not by walking the table, with the same condition and range
        // values; an empty condition takes every row. Should there be no connection, both stay
        // empty.
        QVariantList numeros;
        std::set<QString> propios;
        if (fw::db::TDbConnection* c = MDAlmacen->Conexion())
            c->ReadRows(QStringLiteral("SELECT Numero, CodigoArticulo FROM MOVIMTO")
                            + (condicion.isEmpty() ? QString() : QStringLiteral(" WHERE (") + condicion + u')'),
                        Table1->ValoresRango(), 2, [&](const QVariant* v) {
                            numeros << v[0];
                            propios.insert(v[1].toString());
                        });
        // The rows arrive with the running stock and average cost they have
        // here: each company they are copied into works them out of its own
        // movements, for their articles and for those of the rows of the
        // same numbers that the copy replaces there.
        std::map<int, std::set<QString>> articulos;
        // Holds only companies whose copy was confirmed. The map above is filled as each copy
        // begins, so it may also have entries for companies where the copy then failed; the
        // recalculation goes by this list.
        QList<int> empresas;
        // Switches the shared alternate database to the company given. Its connection is good only
        // until the next switch, so it is asked for again for each company and never kept.
        const auto destino = [](int Empresa) {
            ContextoDatos()->ActivarBaseDatosAltEmpresa(Empresa);
            return ContextoDatos()->DatabaseAlt() ? ContextoDatos()->DatabaseAlt()->Conexion() : nullptr;
        };
        const QMetaObject::Connection antes =
            connect(ModuloDatos, &TModuloDatos::CopiaEmpresaIniciada, this, [&](TZRBTable* Tabla, int Empresa) {
                // The signal is raised by the shared data module, so copies of other tables are
                // ignored.
                if (Tabla != Table1)
                    return;
                // This must run before the copy replaces rows. If movement 50 is of article A here
                // and of article B there, the copy gives A a movement and takes one from B: both
                // need working out again, and afterwards B could no longer be found.
                std::set<QString>& lista = articulos[Empresa];
                lista.insert(propios.begin(), propios.end());
                fw::db::TDbConnection* c = nullptr;
                try {
                    c = destino(Empresa);
                } catch (const std::exception&) {
                    return; // the copy itself tells why it cannot reach it
                }
                constexpr qsizetype kPorSentencia = 512;
                // The numbers are asked for in blocks to keep each statement bounded: 1200 of them
                // go as 512, 512 and 176. An article found in several blocks is kept once by the
                // set.
                for (qsizetype i = 0; c && i < numeros.size(); i += kPorSentencia) {
                    QVariantList valores = numeros.mid(i, kPorSentencia);
                    const QString enLista = fw::db::ListaValores(valores);
                    c->ReadRows(QStringLiteral("SELECT DISTINCT CodigoArticulo FROM MOVIMTO WHERE Numero IN (")
                                    + enLista + u')',
                                valores, 1, [&](const QVariant* v) { lista.insert(v[0].toString()); });
                }
            });
        const QMetaObject::Connection despues =
            connect(ModuloDatos, &TModuloDatos::CopiaEmpresaConfirmada, this, [&](TZRBTable* Tabla, int Empresa) {
                if (Tabla == Table1)
                    empresas << Empresa;
            });
        // Both handlers refer to local variables of this function, so they must be disconnected
        // however the copy ends; one left connected would write into variables that no longer
        // exist at the next copy.
        const auto desconectar = [&] {
            disconnect(antes);
            disconnect(despues);
        };
        try {
            ServiciosBusqueda().CopiarRegistrosAOtrasEmpresas(Table1, QString());
        } catch (...) {
            desconectar();
            throw;
        }
        desconectar();
        // The rows are already confirmed in these companies, so a failure here undoes nothing: the
        // user is told to regenerate there, and the loop goes on with the next company.
        for (const int empresa : std::as_const(empresas)) {
            const std::set<QString>& lista = articulos[empresa];
            QString motivo;
            // Stays false when there is no connection, when the routine refuses and when something
            // throws, so all three end in the same warning.
            bool ok = false;
            try {
                fw::db::TDbConnection* c = destino(empresa);
                ok = c && MDAlmacen->RegenerarArticulosCompletos(*c, QStringList(lista.begin(), lista.end()), motivo);
            } catch (const std::exception& e) {
                motivo = QString::fromUtf8(e.what());
            }
            if (!ok)
                MensajeAviso(QStringLiteral("¡Los movimientos se han copiado a la empresa ") + QString::number(empresa)
                             + QStringLiteral(", pero no se ha podido recalcular allí el stock de sus artículos! "
                                              "Regenere sus movimientos. Motivo: ")
                             + motivo);
        }
    });
}
