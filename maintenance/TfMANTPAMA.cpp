// The material work reports (table PMPARTEM) on the work-report grid, with
// their stock issues.
#include "maintenance/TfMANTPAMA.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "warehouse/TMDAlmacen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using namespace mantenimiento;

namespace tfMantPama {

// Opens each message for a stock movement that could not be registered. A reason follows it,
// either the warehouse's or this form's own.
const QString kMovimientoNoRegistrado = QStringLiteral("¡Movimiento no registrado!. Motivo: ");

// The connection the report rows are written on: the company's.
fw::db::TDbConnection* ConexionEmpresa(const TZRBTable* Tabla)
{
    // Each link of the chain is tested because the table may have no database yet, or the database
    // no open connection; the active company connection then stands in. Opening and ending the
    // transaction both resolve the connection here.
    if (Tabla && Tabla->Connection() && Tabla->Connection()->Conexion())
        return Tabla->Connection()->Conexion();
    return ConexionEmpresaActiva();
}

// A reason to show: the warehouse's, or what the user can act on when it
// gives none.
QString Motivo(const QString& Texto)
{
    // A reason made only of blanks counts as none, so the prefix is never left hanging without a
    // text after it.
    const QString t = Texto.trimmed();
    return t.isEmpty() ? QStringLiteral("el almacén no ha admitido el movimiento.") : t;
}

} // namespace tfMantPama

// Builds the grid, then hooks the stock steps into the table's own events. On a save, BeforePost
// runs the usual checks, opens the transaction and replaces the movement; the post stores the row;
// AfterPost commits. BeforeCancel, GrabarTabla1 and the destructor are the ways out that roll
// back. The post, cancel and field hooks are set after FormCreate so that they wrap the handlers
// the table has by then instead of being lost under them.
TfMANTPAMA::TfMANTPAMA(QWidget* Parent)
    : TfMANTGRID(QStringLiteral("fMANTPAMA"), QStringLiteral("Introducción de Partes de Materiales (Equipos)"),
                 QStringLiteral("PMPARTEM"), Parent)
{
    DBGrid1->SetColumns({
        Columna(QStringLiteral("NumeroParte"), QStringLiteral("NºParte"), 60),
        Columna(QStringLiteral("Fecha"), QStringLiteral("Fecha"), 80),
        Columna(QStringLiteral("TipoMantenimiento"), QStringLiteral("T.Mantenimiento"), 100,
                {kPreventivo, kCorrectivo}),
        Columna(QStringLiteral("CodigoEquipo"), QStringLiteral("Equipo"), 90),
        Columna(QStringLiteral("NumeroOperacion"), QStringLiteral("NºOp/Avería"), 75),
        Columna(QStringLiteral("CodigoArticulo"), QStringLiteral("C.Artículo"), 100),
        Columna(QStringLiteral("DescripcionArticulo"), QStringLiteral("Descripción Artículo"), 220),
        Columna(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 80),
        Columna(QStringLiteral("MovimientoSalida"), QStringLiteral("Movimiento Salida"), 100, {}, true),
    });

    // Below the grid: the equipment's name and what the operation or the
    // notice of the row is. A material report names no performer.
    QHBoxLayout* disposicion = CrearPanelParte();
    EditNombreRealizador->hide();
    // No pointer to the label is at hand, so it is found through its buddy, the edit it belongs
    // to. Without this the caption would stay on the panel beside an empty place.
    for (QLabel* etiqueta : PanelDescripciones->findChildren<QLabel*>())
        if (etiqueta->buddy() == EditNombreRealizador)
            etiqueta->hide();
    auto* etiqueta = new QLabel(QStringLiteral("Datos\nOperación"), PanelDescripciones);
    DatosOperacion = new QPlainTextEdit(PanelDescripciones);
    DatosOperacion->setObjectName(QStringLiteral("DatosOperacion"));
    DatosOperacion->setReadOnly(true);
    // Each line pairs a dotted caption with its value, so long descriptions scroll sideways rather
    // than wrap and break that layout.
    DatosOperacion->setLineWrapMode(QPlainTextEdit::NoWrap);
    DatosOperacion->setMaximumHeight(72);
    etiqueta->setBuddy(DatosOperacion);
    disposicion->addWidget(etiqueta);
    disposicion->addWidget(DatosOperacion, 1);
    // A null field means the whole row changed. Of the single fields only these two decide what
    // the panel's text describes, so edits to the others do not cause the records to be read
    // again.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo || EsCampo(Campo, "NumeroOperacion") || EsCampo(Campo, "TipoMantenimiento"))
            Proteger([this] { DataSource1DataChange(DataSource1); });
    });

    FiltrarRegistros2->setText(QStringLiteral("&Filtrar Registros..."));
    // With null receiver and slot this drops whatever was connected to the action's signal.
    // Otherwise an earlier handler would run as well as the one connected next.
    disconnect(FiltrarRegistros2, &QAction::triggered, nullptr, nullptr);
    connect(FiltrarRegistros2, &QAction::triggered, this, [this] { FiltrarRegistros2Click(FiltrarRegistros2); });

    Table1->BeforeDelete = [this](TDataSet&) { Table1BeforeDelete(Table1); };
    FormCreate();

    // The stock steps follow the checks of every report; the report and
    // its movement are committed together before the steps after a save.
    const auto antesDeGrabar = Table1->BeforePost;
    // The earlier handler goes first: if it throws, no transaction has been opened and no stock
    // touched. The copy captured in the lambda keeps that handler alive after the assignment
    // replaces it.
    Table1->BeforePost = [this, antesDeGrabar](TDataSet& Datos) {
        if (antesDeGrabar)
            antesDeGrabar(Datos);
        GrabarMovimientoParte();
    };
    const auto trasGrabar = Table1->AfterPost;
    // The commit comes before the earlier handler, so the steps after a save run outside this
    // transaction and cannot undo the report. The noted movement is forgotten because it now
    // belongs to a stored row.
    Table1->AfterPost = [this, trasGrabar](TDataSet& Datos) {
        fMovimientoInsertado = 0;
        TerminarTransaccionParte(true);
        if (trasGrabar)
            trasGrabar(Datos);
    };
    const auto antesDeCancelar = Table1->BeforeCancel;
    // Giving up the edit also gives up any movement written for it. This does nothing when no
    // transaction of this form is open.
    Table1->BeforeCancel = [this, antesDeCancelar](TDataSet& Datos) {
        fMovimientoInsertado = 0;
        TerminarTransaccionParte(false);
        if (antesDeCancelar)
            antesDeCancelar(Datos);
    };
    // The user may not type a movement number; GrabarMovimientoParte lifts the lock just while it
    // writes the field.
    if (TField* movimiento = CampoParte(QStringLiteral("MovimientoSalida")))
        movimiento->ReadOnly = true;
}

// The rollback is wrapped because an exception leaving a destructor would end the program.
TfMANTPAMA::~TfMANTPAMA()
{
    // A save that never ended leaves nothing behind.
    fw::dataset::MejorEsfuerzo("an unfinished save of a material report is rolled back",
                               [this] { TerminarTransaccionParte(false); });
}

void TfMANTPAMA::DefectosParte()
{
    // Until the user picks another type, the operation number of a new row is therefore looked up
    // in the equipment's plan.
    AsignarTexto(QStringLiteral("TipoMantenimiento"), kPreventivo);
}

// ------------------------------------------------------------ column rules

bool TfMANTPAMA::ValidarParte(TField* Campo, bool Completar)
{
    // What the number refers to depends on the type: a notice in AVERIA for a corrective report,
    // an operation of the plan for a preventive one. Another type is accepted without a look-up.
    if (EsCampo(Campo, "NumeroOperacion")) {
        const QString tipo = TextoCampo(QStringLiteral("TipoMantenimiento"));
        const int numero = EnteroCampo(QStringLiteral("NumeroOperacion"));
        if (tipo == kCorrectivo) {
            if (numero == 0) {
                MensajeAviso(QStringLiteral("¡Debe introducir un número de aviso de avería!"));
                return false;
            }
            if (!ExisteRegistroParte(QStringLiteral("AVERIA"), QString::number(numero))) {
                MensajeAviso(QStringLiteral("¡No existe el aviso de avería!"));
                return false;
            }
            return true;
        }
        // Only the existence of the plan operation matters here; the code read is discarded, as
        // this report has no column to fill from it.
        if (tipo == kPreventivo)
            return LeerOperacionPlan(QStringLiteral("CodigoOperacion")).has_value();
        return true;
    }
    if (EsCampo(Campo, "CodigoArticulo")) {
        const QString codigo = Campo->AsString();
        // The look-up comes before the test for an empty code, which is accepted only when no
        // article answers to it.
        const std::optional<QStringList> articulo =
            LeerRegistro(QStringLiteral("ARTICULO"), codigo, QStringLiteral("Descripcion"));
        if (!articulo) {
            // A report without material names no article.
            if (codigo.isEmpty())
                return true;
            MensajeAviso(QStringLiteral("¡No existe el artículo!"));
            return false;
        }
        // The description is cut to its first 40 characters, so one of 55 loses the last 15. When
        // the call only checks (Completar false), the row is left as it is.
        if (Completar)
            AsignarTexto(QStringLiteral("DescripcionArticulo"), articulo->value(0).left(40));
        return true;
    }
    return TfMANTGRID::ValidarParte(Campo, Completar);
}

// ------------------------------------------------------------ searches

void TfMANTPAMA::BuscarDatosColumna(TField* Campo)
{
    if (EsCampo(Campo, "NumeroOperacion")) {
        const QString filtro = FiltroEquipo(TextoCampo(QStringLiteral("CodigoEquipo")));
        // Both searches are narrowed to the row's equipment. Whatever is not corrective, an empty
        // type included, searches the plan.
        if (TextoCampo(QStringLiteral("TipoMantenimiento")) == kCorrectivo)
            BuscarEnCampo(Campo, QStringLiteral("AVERIA"), filtro, 0);
        else
            BuscarEnCampo(Campo, QStringLiteral("PMEQUIPO"), filtro, 1);
    } else if (EsCampo(Campo, "CodigoArticulo")) {
        BuscarEnCampo(Campo, QStringLiteral("ARTICULO"), QString(), 0);
    } else {
        TfMANTGRID::BuscarDatosColumna(Campo);
    }
}

void TfMANTPAMA::FiltrarRegistros2Click(QObject*)
{
    // The grid is passed as sender in place of the menu action.
    FiltrarRegistros1Click(DBGrid1);
}

// ------------------------------------------------------------ the panel

void TfMANTPAMA::DataSource1DataChange(QObject*)
{
    MostrarPanelParte();
    MostrarDatosOperacion();
}

// Reads the notice or the plan operation again at each call and rebuilds the text from nothing, so
// no line of the previous row can remain. Number 0 clears the box without a read.
void TfMANTPAMA::MostrarDatosOperacion()
{
    const int numero = EnteroCampo(QStringLiteral("NumeroOperacion"));
    if (numero == 0) {
        DatosOperacion->clear();
        return;
    }
    QStringList lineas;
    const QString tipo = TextoCampo(QStringLiteral("TipoMantenimiento"));
    if (tipo == kCorrectivo) {
        if (const std::optional<QStringList> averia = LeerRegistro(QStringLiteral("AVERIA"), QString::number(numero),
                                                                   QStringLiteral("Fecha;Descripcion;Sintomas;Causas")))
            lineas << QStringLiteral("N.Avería..........: ") + QString::number(numero) + QStringLiteral(" de ")
                          + averia->value(0)
                   << QStringLiteral("Descripción.......: ") + averia->value(1)
                   << QStringLiteral("Síntomas..........: ") + averia->value(2)
                   << QStringLiteral("Causas............: ") + averia->value(3);
    } else if (tipo == kPreventivo) {
        if (const std::optional<QStringList> plan =
                LeerRegistro(QStringLiteral("PMEQUIPO"), PosicionPlanParte(),
                             QStringLiteral("CodigoOperacion;Descripcion;Periodicidad;UnidadPeriodicidad")))
            lineas << QStringLiteral("C.Operacion..: ") + plan->value(0)
                   << QStringLiteral("Descripcion..: ") + plan->value(1)
                   << QStringLiteral("Periodicidad.: ") + plan->value(2) + u' ' + plan->value(3);
    }
    // A notice or plan operation that no longer exists shows nothing.
    DatosOperacion->setPlainText(lineas.join(u'\n'));
    // Brings the first line back into view, since the box is only 72 pixels high.
    DatosOperacion->moveCursor(QTextCursor::Start);
}

// ------------------------------------------------------------ saving

bool TfMANTPAMA::IniciarTransaccionParte()
{
    // A second try within the same save joins the transaction already open instead of starting
    // another, which keeps the first try's changes in the same unit.
    if (fTransaccionPropia)
        return true;
    fw::db::TDbConnection* c = tfMantPama::ConexionEmpresa(Table1);
    if (!c || !c->BeginTransaction())
        return false;
    // Raised only once the transaction has begun. While it is false TerminarTransaccionParte does
    // nothing, so this form never ends a transaction it did not open.
    fTransaccionPropia = true;
    return true;
}

// Ends the form's transaction, by commit when Confirmar is true and by rollback otherwise. A
// commit that fails falls through to the rollback and is then told to the user. It may be called
// repeatedly: after the first call the rest return at once, which lets the rejection, the catch
// block and the cancel handler each call it.
void TfMANTPAMA::TerminarTransaccionParte(bool Confirmar)
{
    if (!fTransaccionPropia)
        return;
    // Lowered before the connection is used, so a call made again from within the steps below
    // finds nothing left to end.
    fTransaccionPropia = false;
    fw::db::TDbConnection* c = tfMantPama::ConexionEmpresa(Table1);
    if (!c)
        return;
    if (Confirmar && c->Commit())
        return;
    if (!c->Rollback())
        fw::dataset::FalloTolerado("the rollback of a material report's save failed");
    if (Confirmar) {
        // What the grid shows was not stored: the rows are read again.
        MensajeAviso(QStringLiteral("¡No es posible grabar el registro!. Motivo: ") + c->LastError().Text);
        fw::dataset::MejorEsfuerzo("the rows of a save that did not commit are read again",
                                   [this] { Table1->Refresh(); });
    }
}

// Wraps the inherited save, during which the table's events open and commit the transaction. On
// success it is already closed on return; this method deals with the saves that do not get that
// far.
void TfMANTPAMA::GrabarTabla1()
{
    // The report and its movement are stored together: a post that fails
    // after its movement was written takes the movement back with it.
    fMovimientoInsertado = 0;
    try {
        TfMANTGRID::GrabarTabla1();
    } catch (...) {
        // The movement is undone by the rollback, so its number must be forgotten too. Kept, it
        // would make the next save look like a second try and delete a movement that is not there.
        fMovimientoInsertado = 0;
        TerminarTransaccionParte(false);
        throw;
    }
    // A numbering run that gave up keeps the row in edit without throwing.
    if (Table1->State() != TDataSetState::dsBrowse) {
        fMovimientoInsertado = 0;
        TerminarTransaccionParte(false);
    }
}

// Runs within BeforePost, so the row is still being edited and the movement's number can be stored
// with it. The old movement is removed before the new one is inserted. For example, an edited
// report holding movement 120 has 120 deleted, gets 121 from the warehouse and keeps 121; with its
// article cleared, 120 goes and the field ends empty.
void TfMANTPAMA::GrabarMovimientoParte()
{
    if (!IniciarTransaccionParte())
        throw fw::dataset::TDataSetError(tfMantPama::kMovimientoNoRegistrado
                                         + QStringLiteral("no es posible iniciar la transacción."));
    // Taken before the steps below reset the number. It is true only when an earlier try of this
    // save inserted a movement and the transaction is still open.
    const bool reintento = fMovimientoInsertado != 0;
    // The user is told the reason, the transaction is undone and the post is left through Abort.
    // The calls below have no return after them, so they rely on Abort not coming back. The
    // parameter hides the function Motivo, hence its qualified name.
    const auto rechazar = [this](const QString& Motivo) {
        MensajeAviso(tfMantPama::kMovimientoNoRegistrado + tfMantPama::Motivo(Motivo));
        fMovimientoInsertado = 0;
        TerminarTransaccionParte(false);
        fw::dataset::Abort();
    };

    // The breakdown's state is asked for once per save, before the report
    // is stored; it counts the operation reports only.
    if (!reintento && TextoCampo(QStringLiteral("TipoMantenimiento")) == kCorrectivo) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea dar por Terminada la Avería?"), QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("SI") && MDMantenimiento)
            MDMantenimiento->AsignaEstadoAveria(EnteroCampo(QStringLiteral("NumeroOperacion")));
    }
    // Tested before the article is looked at, so a report without material is also refused while
    // the module is absent.
    if (!MDAlmacen)
        rechazar(QStringLiteral("el módulo de almacén no está activo."));

    TField* campoMovimiento = CampoParte(QStringLiteral("MovimientoSalida"));
    QString error;
    // A second try of this save (under a new number) drops the movement
    // of the first; an edited report drops the movement it had.
    if (reintento) {
        // Only the first try's movement has to go: if the report was an edited one, its stored
        // movement was already deleted earlier in this same transaction.
        if (!MDAlmacen->EliminarMovimiento(fMovimientoInsertado, error))
            rechazar(error);
        fMovimientoInsertado = 0;
    } else if (EstadoAnterior == TDataSetState::dsEdit) {
        // Only an edited report can own a stored movement. A null or 0 number means it had none,
        // and nothing is deleted.
        const int anterior = campoMovimiento ? campoMovimiento->AsInteger() : 0;
        if (anterior != 0 && !MDAlmacen->EliminarMovimiento(anterior, error))
            rechazar(error);
    }

    // Stays 0 when the row has no article, which further down empties the field.
    int numero = 0;
    const QString articulo = TextoCampo(QStringLiteral("CodigoArticulo"));
    if (!articulo.isEmpty()) {
        TDatosMovimiento d;
        d.CodigoArticulo = articulo;
        const TField* fecha = CampoParte(QStringLiteral("Fecha"));
        d.Fecha = fecha ? fecha->AsDateTime().date() : QDate();
        // The day is the report's, but the hour is that of the save.
        d.Hora = QTime::currentTime();
        d.TipoMovimiento = QStringLiteral("SI");
        d.CodigoCuenta = 0;
        d.CodigoAlmacen = MDAlmacen->CodigoAlmacenSalida(0, articulo);
        const TField* cantidad = CampoParte(QStringLiteral("Cantidad"));
        d.Cantidad = cantidad ? double(cantidad->AsFloat()) : 0;
        d.NumeroDocumento = EnteroCampo(QStringLiteral("NumeroParte"));
        d.LineaDocumento = 0;
        if (!MDAlmacen->InsertarMovimiento(d, numero, error))
            rechazar(error);
        // Noted at once, because the post may still fail after this point and a second try must
        // find the number.
        fMovimientoInsertado = numero;
    }
    // The field is written only here: the movement of the report, or none.
    if (campoMovimiento) {
        campoMovimiento->ReadOnly = false;
        try {
            // No movement is stored as null rather than 0. Both are read back as 0, meaning there
            // is nothing to delete.
            if (numero != 0)
                campoMovimiento->SetValue(numero);
            else
                campoMovimiento->Clear();
        } catch (...) {
            // The lock returns on the failing path as well, or the user could type over the number
            // afterwards.
            campoMovimiento->ReadOnly = true;
            throw;
        }
        campoMovimiento->ReadOnly = true;
    }
}

// ------------------------------------------------------------ deleting

void TfMANTPAMA::Table1BeforeDelete(QObject*)
{
    // The notice's state counts the operation reports only, so it may be
    // worked out before this report goes.
    if (TextoCampo(QStringLiteral("TipoMantenimiento")) == kCorrectivo && MDMantenimiento)
        MDMantenimiento->AsignaEstadoAveria(EnteroCampo(QStringLiteral("NumeroOperacion")));
    if (auto* servicios = TfGENEINIC::Instancia())
        servicios->DataSetBeforeDeleteStandard(*Table1);
    // The report's stock issue goes with it, in the delete's transaction.
    const int movimiento = EnteroCampo(QStringLiteral("MovimientoSalida"));
    // A report without a movement can be deleted even when the warehouse module is absent, unlike
    // a save, which requires it.
    if (movimiento == 0)
        return;
    QString error;
    if (!MDAlmacen)
        throw fw::dataset::TDataSetError(QStringLiteral("El módulo de almacén no está activo."));
    // A refusal is thrown, not shown and aborted as in a save: the exception stops the delete
    // before the row goes, and this form has no transaction of its own open to end.
    if (!MDAlmacen->EliminarMovimiento(movimiento, error))
        throw fw::dataset::TDataSetError(tfMantPama::Motivo(error));
}
