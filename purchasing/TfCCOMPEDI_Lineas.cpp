// The purchase-order window's lines: the grid, a new line, the guards on
// editing and deleting received lines, and what a saved or deleted line
// sets off: the order's state, the start report of a subcontracted
// operation, inspection requests, the offer line and the material-request
// line it came from.
#include "purchasing/TfCCOMPEDI.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "production/TMDProduccion.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/RejillaDocumentoCompra.h"
#include "purchasing/TMDOfProveedor.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>
#include <QColor>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCcomPediLineas {

const QString kLineaRecepcionadaEditar =
    QStringLiteral("La línea de pedido está completamente recepcionada. ¿Desea continuar en cualquier caso?");
const QString kLineaRecepcionadaEliminar =
    QStringLiteral("La línea de pedido ha sido recepcionada. ¿Desea continuar en cualquier caso?");
const QString kRegenerarInspecciones = QStringLiteral(
    "¡La línea del pedido puede tener Informes de Inspección asociados!. ¿Desea generarlos de nuevo?. (Si contesta NO "
    "debería ajustarlos manualmente).");

// The fields whose change the line's pricing follows.
const QStringList kCamposObservados = {
    QStringLiteral("CodigoArticulo"), QStringLiteral("Cantidad"), QStringLiteral("Cantidad2"), QStringLiteral("Precio"),
    QStringLiteral("Dto1"),           QStringLiteral("Dto2"),     QStringLiteral("Dto3")};

// The work order and sequence of an "OF:" reference; false when it is none.
bool OrdenSecuenciaPedido(const QString& Referencia, int& Orden, int& Secuencia)
{
    // Anything but an "OF:" reference leaves both outputs untouched. Otherwise they are written
    // even if a part isn't a number, so callers must go by the result: it is true only when order
    // and sequence both convert.
    if (!EsReferenciaOF(Referencia))
        return false;
    QString o, s;
    ParteReferencia(QStringLiteral("OF"), Referencia, o);
    ParteReferencia(QStringLiteral("SEC"), Referencia, s);
    bool ok1 = false, ok2 = false;
    Orden = o.trimmed().toInt(&ok1);
    Secuencia = s.trimmed().toInt(&ok2);
    return ok1 && ok2;
}

// A column of the lines' grid (the warehouse windows' own column).
fw::ui::TColumn ColumnaPedido(const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura = false)
{
    return pantallasAlmacen::Columna(Campo, Titulo, Ancho, SoloLectura);
}

} // namespace tfCcomPediLineas

using namespace tfCcomPediLineas;

void TfCCOMPEDI::CrearLineas()
{
    CrearTablaLineas(QStringLiteral("LPEDIDOC"), QStringLiteral("NumeroPedido"));
    // Not a stored column: Table2CalcFields fills it for each row. It has to exist before the
    // grid's columns, one of which shows it.
    Table2->CreateField(QStringLiteral("PendienteRecibirLinea"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Decimal);
    // The tables the line's effects write by statement come with the window.
    AbrirTablasAuxiliares({"PARTE", "LSOLIMAT", "LOFERTAP", "OORDEN", "UDADCOM", "UDADEXT"});

    QWidget* panel = CrearRejillaLineas();
    fw::ui::TColumn estado = ColumnaPedido("Estado", QStringLiteral("Estado"), 80);
    estado.PickList = {QStringLiteral("Previsto"), QStringLiteral("Pendiente"), QStringLiteral("Terminado"),
                       QStringLiteral("Anulado")};
    // The narrow column shows a button instead of the long text; DBGrid1EditButtonClick answers it
    // by opening the editor of the extended description.
    fw::ui::TColumn ampliada = ColumnaPedido("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    // The columns that end in true are read-only: the pending quantity is calculated, and the
    // offer number and line are the link that Table2BeforeDelete uses to give the offer line its
    // state back.
    Rejilla->SetColumns({ColumnaPedido("CodigoArticulo", QStringLiteral("Artículo"), 120),
                         ColumnaPedido("Version", QStringLiteral("Versión"), 60),
                         ColumnaPedido("Descripcion", QStringLiteral("Descripción"), 220),
                         ampliada,
                         ColumnaPedido("Cantidad", QStringLiteral("Cantidad"), 80),
                         ColumnaPedido("Cantidad2", QStringLiteral("Cantidad (2)"), 80),
                         ColumnaPedido("PendienteRecibirLinea", QStringLiteral("Pdte.Recibir"), 80, true),
                         ColumnaPedido("FechaEntrega", QStringLiteral("F. Entrega"), 80),
                         ColumnaPedido("Precio", QStringLiteral("Precio"), 80),
                         ColumnaPedido("Dto1", QStringLiteral("%Dto1"), 50),
                         ColumnaPedido("Dto2", QStringLiteral("%Dto2"), 50),
                         ColumnaPedido("Dto3", QStringLiteral("%Dto3"), 50),
                         ColumnaPedido("Importe", QStringLiteral("Importe"), 90),
                         ColumnaPedido("PorcentajeIVA", QStringLiteral("%IVA"), 50),
                         ColumnaPedido("PorcentajeRgo", QStringLiteral("%Rgo"), 50),
                         estado,
                         ColumnaPedido("Destino", QStringLiteral("Destino"), 100),
                         ColumnaPedido("DestinoContable", QStringLiteral("Destino Contable"), 100),
                         ColumnaPedido("DestinoContable2", QStringLiteral("Destino Contable 2"), 100),
                         ColumnaPedido("NumeroOferta", QStringLiteral("N. Oferta"), 70, true),
                         ColumnaPedido("LineaOferta", QStringLiteral("L. Oferta"), 50, true)});
    DisposicionCliente()->addWidget(panel, 1);
    // Forecast lines in green, finished in red, cancelled in grey, partly
    // received ones in blue.
    Rejilla->OnEstiloFila = [this](TDataSet& Lineas) {
        // A line that meets none of the cases below returns this style untouched. The state is
        // tested before the pending quantity, so a forecast line stays green even when part of it
        // has been received.
        fw::ui::TDBGrid::TEstiloFila estilo;
        const QString estado = Lineas.FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
        if (estado == QLatin1String("Previsto"))
            estilo.Texto = GetBetterColor(QColor(0, 128, 0));
        else if (estado == QLatin1String("Terminado"))
            estilo.Texto = GetBetterColor(QColor(255, 0, 0));
        else if (estado == QLatin1String("Anulado"))
            estilo.Texto = GetBetterColor(QColor(128, 128, 128));
        else if (MDAlmacen) {
            // Pending and ordered quantity must be in the same unit. Table2CalcFields converts the
            // pending one to the measure unit when the article has an alternative, so it is
            // compared with Cantidad2: 10 boxes of 12 are 120, and 48 pending shows blue.
            const bool alternativa = UnidadesLinea(Lineas).Alternativa;
            const double pedida =
                Lineas.FieldByName(alternativa ? QStringLiteral("Cantidad2") : QStringLiteral("Cantidad"))->AsFloat();
            if (LineaParcialmenteRecibida(Lineas.FieldByName(QStringLiteral("PendienteRecibirLinea"))->AsFloat(),
                                          pedida))
                estilo.Texto = GetBetterColor(QColor(0, 0, 255));
        }
        // A line marked to print shows on the selection's colour.
        if (LineaMarcada(Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger()))
            estilo.Fondo = Rejilla->palette().color(QPalette::Inactive, QPalette::Highlight);
        return estilo;
    };
    PrepararMarcasLineas();
    // Quantities with their unit, as the warehouse module writes them: the
    // purchase unit when the article buys in another (its second quantity
    // then in the measure unit), else the measure unit. The units come with
    // the line's page: a painted cell reads nothing.
    Rejilla->OnTextoCelda = [this](TDataSet& Lineas, const TField& Campo) -> QString {
        const bool cantidad = Campo.FieldName().compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0;
        // Only the two quantity columns get a text here; for any other field, or without the
        // warehouse module, the answer is an empty string.
        if (!MDAlmacen
            || (!cantidad && Campo.FieldName().compare(QLatin1String("Cantidad2"), Qt::CaseInsensitive) != 0))
            return QString();
        const compras::TUnidadesLineaPedido u = UnidadesLinea(Lineas);
        if (cantidad)
            return TMDAlmacen::TextoNumeroUnidad(Campo.AsFloat(), u.UnidadCantidad);
        // Cantidad2 has a meaning only when the article buys in another unit; for the others its
        // text is empty.
        return u.Alternativa ? TMDAlmacen::TextoNumeroUnidad(Campo.AsFloat(), u.UnidadMedida) : QString();
    };
    // Prices and amounts in the decimals of the document's currency.
    ImportesRejillaEnMoneda();
    // Lines read again (another order, the refresh, the tables closed and
    // opened again by "Refrescar todas las tablas") are read afresh.
    Table2->BeforeRefresh = [this](TDataSet&) { fPendientes.Olvidar(); };
    Table2->BeforeOpen = [this](TDataSet&) { fPendientes.Olvidar(); };
    // Coming into the lines from another control of the window: the grid's
    // own enter, not a focus its cell editors or a message give back.
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) { DBGrid1Enter(Rejilla); };
    // Leaving a column of a line being typed checks it (and prices the line).
    SeguirSalidaColumna();
    connect(DataSource2, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // Stands before the editing check, so the version list follows the article even when the
        // change isn't the user's typing.
        if (Campo && Campo->FieldName().compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0)
            Proteger([this] { CargarVersionesArticulo(); });
        // A change that names no field concerns the record as a whole, as when moving to another
        // line, and marks nothing as typed.
        if (!Campo || !EditandoLineas())
            return;
        // A price, discount or description written by anyone but the line's
        // pricing and the imports is the user's: the lookups leave it as it
        // is, however the line is written afterwards.
        if (!fCalculandoLinea && !ImportacionEnCurso && !EsImportacionDatos && !EsImportacionOfertas
            && compras::CampoTecleableLinea(Campo->FieldName())
            && !PreciosTecleados.contains(Campo->FieldName(), Qt::CaseInsensitive))
            PreciosTecleados << Campo->FieldName();
        // Unlike the typed prices above, these marks don't look at fCalculandoLinea: a quantity or
        // price written by the pricing counts as changed too, and that is what makes CalcularLinea
        // work out the amount.
        if (kCamposObservados.contains(Campo->FieldName(), Qt::CaseInsensitive)
            && !CamposModificados.contains(Campo->FieldName(), Qt::CaseInsensitive))
            CamposModificados << Campo->FieldName();
    });
}

// ------------------------------------------------------------ new line, guards

void TfCCOMPEDI::Table2BeforeInsert(QObject*)
{
    // Noted before the insert because by Table2NewRecord the table already stands on the new line,
    // and the line to duplicate could no longer be told.
    if (ModuloDatos)
        PosicionRegistroDuplicacion = ModuloDatos->PosicionActual(Table2);
}

void TfCCOMPEDI::Table2NewRecord(QObject*)
{
    if (ModuloDatos) {
        // The line gets its number first; duplication, if it is on, then fills the rest from the
        // position noted in Table2BeforeInsert.
        Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ModuloDatos->ContadorLinea(Table2, 1, -1, -1));
        // The caption of the add button is what tells whether duplication is on, so whoever
        // changes that text must go through TituloAgregarConDuplicacion.
        if (Agregar->text() == TituloAgregarConDuplicacion())
            ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    }
    // Cleared after the duplication, not before: copying writes the fields, and the copied price
    // and discounts would otherwise count as typed and keep the lookups from replacing them when
    // the article changes.
    CamposModificados.clear();
    PreciosTecleados.clear();
    MostrarStocksLinea();
    // The first column is selected once the insert has finished and control is back in the event
    // loop. By then the window may be gone or the insert cancelled, hence the guarded pointer and
    // the check of the state.
    QPointer<TfCCOMPEDI> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo] {
            if (yo && yo->Table2->State() == TDataSetState::dsInsert)
                yo->SeleccionarColumna(yo->Rejilla, 0);
        },
        Qt::QueuedConnection);
}

void TfCCOMPEDI::Table2BeforeEdit(QObject*)
{
    // The key is taken while the line still has its stored values, before the user can change
    // anything.
    ClaveAnterior2 = {NumeroPedidoActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    // Only an exact "SI" lets the edit go on, and the proposed answer is "NO". Abort leaves by an
    // exception, so the table never enters edit.
    if (Table2->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() == QLatin1String("Terminado")) {
        QString respuesta;
        MensajeConfirmacion(kLineaRecepcionadaEditar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            fw::dataset::Abort();
    }
}

void TfCCOMPEDI::Table2AfterCancel(QObject*)
{
    // The marks belong to the line being typed. Left behind by a cancelled one, they would make
    // the next line's pricing treat untouched fields as changed or typed.
    CamposModificados.clear();
    PreciosTecleados.clear();
}

// ------------------------------------------------------------ line post

void TfCCOMPEDI::Table2BeforePost(QObject*)
{
    // Kept because once the post is done the table is no longer in insert or edit, and
    // Table2AfterPost still has to know which of the two it was.
    EstadoAnterior = Table2->State();
    // Lines saved because the header changed skip the validation here and, in Table2AfterPost, the
    // reports, the order's state and the inspections.
    if (MotivoGrabacion == QLatin1String("ModificacionCabecera"))
        return;
    if (!ValidarDatos(nullptr, QString()))
        fw::dataset::Abort();
    // The stored article decides which start report goes.
    fLineaLeida = true;
    fArticuloAnterior.clear();
    // Only an edited line has an earlier article. It is read from the database because the table's
    // field already holds the new one. For an inserted line fArticuloAnterior stays empty and
    // fLineaLeida stays true.
    if (EstadoAnterior == TDataSetState::dsEdit) {
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        bool hallada = false;
        if (c)
            c->ReadRows(QStringLiteral("SELECT CodigoArticulo FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                        {NumeroPedidoActual(), Table2->FieldByName(QStringLiteral("Linea"))->AsInteger()}, 1,
                        [&](const QVariant* v) {
                            hallada = true;
                            fArticuloAnterior = v[0].toString().trimmed();
                        });
        // If the stored line couldn't be read, what it ordered before is unknown, and
        // Table2AfterPost then neither deletes nor writes a start report.
        fLineaLeida = hallada;
    }
}

void TfCCOMPEDI::Table2AfterPost(QObject*)
{
    CamposModificados.clear();
    PreciosTecleados.clear();
    // The cached pending quantities and units date from before the save. They are dropped ahead of
    // the header check, so lines saved from the header are read afresh too.
    fPendientes.Olvidar();
    if (MotivoGrabacion == QLatin1String("ModificacionCabecera"))
        return;
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    if (fLineaLeida) {
        // The old report goes before the new one is written. When the article hasn't changed, both
        // belong to the same operation and day, and the reverse order would delete the report just
        // made. Deleting first also keeps repeated saves from piling up reports.
        if (EstadoAnterior == TDataSetState::dsEdit && EsReferenciaOF(fArticuloAnterior))
            EliminarParteInicioOperacion(fArticuloAnterior);
        if (EsReferenciaOF(articulo))
            GenerarParteInicioOperacion(articulo);
    }
    // Taken before the header and the lines are refreshed, while the table still stands on the
    // saved line; IrALinea comes back to it at the end.
    const QVariantList clave = {NumeroPedidoActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    // The order's state is worked out once the line is stored, and before RefrescarCabecera, so
    // that the header shows the new state.
    if (MDCompras)
        MDCompras->AsignaEstadoPedido(NumeroPedidoActual());
    GenerarInspeccionesLinea(EstadoAnterior == TDataSetState::dsInsert);
    RefrescarCabecera();
    IrALinea(clave);
}

void TfCCOMPEDI::GenerarParteInicioOperacion(const QString& Referencia)
{
    int orden = 0, secuencia = 0;
    if (!MDProduccion || !OrdenSecuenciaPedido(Referencia, orden, secuencia))
        return;
    // The report carries the order's date at midnight and the current time apart. Passing through
    // text drops the milliseconds: 10:15:30.482 becomes 10:15:30. Start and end get the same date
    // and time.
    const QDateTime fecha(Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date(), QTime(0, 0));
    const QTime hora =
        QTime::fromString(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("HH:mm:ss"));
    MDProduccion->GenerarPartePorDefecto(0, orden, secuencia, fecha, hora, fecha, hora,
                                         QStringLiteral("Iniciar Operacion"));
}

void TfCCOMPEDI::EliminarParteInicioOperacion(const QString& Referencia)
{
    int orden = 0, secuencia = 0;
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !OrdenSecuenciaPedido(Referencia, orden, secuencia))
        return;
    // The range takes in the whole day and leaves out the next: for an order of 5 March, from the
    // 5th at 00:00 up to, but not including, the 6th at 00:00. GradoAvance and CodigoOperario
    // narrow it so that other reports of the operation that day stay.
    const QDate dia = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    // The report of the operation's start that the order wrote, whatever
    // time of that day it was written at.
    if (!c->Exec(QStringLiteral("DELETE FROM PARTE WHERE NumeroOrden = ? AND NumeroSecuencia = ? AND Fecha >= ? "
                                "AND Fecha < ? AND GradoAvance = '1' AND CodigoOperario = 0"),
                 {orden, secuencia, QDateTime(dia, QTime(0, 0)), QDateTime(dia.addDays(1), QTime(0, 0))})
             .Ok())
        fw::dataset::FalloTolerado("the start report of the operation stays; production shows it");
}

void TfCCOMPEDI::GenerarInspeccionesLinea(bool Insertada)
{
    if (!MDProduccion || Param("PARACALI", "GenerarInfInspPedidoC") != QLatin1String("SI"))
        return;
    const QString referencia = QStringLiteral("PP:") + QString::number(NumeroPedidoActual()) + u'/'
                               + Table2->FieldByName(QStringLiteral("Linea"))->AsString();
    // A new line has no reports yet and gets them without a question. For an edited one the user
    // decides: "SI" deletes the old ones before generating, so they aren't doubled; any other
    // answer leaves them as they are.
    if (!Insertada) {
        QString respuesta;
        MensajeConfirmacion(kRegenerarInspecciones, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        MDProduccion->EliminarInformeInspeccion(referencia);
    }
    MDProduccion->GenerarInformeInspeccion(referencia, QStringLiteral("Generar"));
}

void TfCCOMPEDI::IrALinea(const QVariantList& Clave)
{
    // A line being typed is left alone, since the refresh below reads the rows again.
    if (EditandoLineas())
        return;
    Table2->Refresh();
    // The key is order and line, in that order. When the line is found the search itself has moved
    // the table there and nothing more is needed.
    if (Clave.size() == 2 && !Table2->FindKey(Clave)) {
        // The nearest line below the one that went.
        int mejor = -1;
        const int buscada = Clave[1].toInt();
        // Keeps the last line that isn't above the one sought, which is the nearest as long as the
        // rows come in ascending order. With 1, 2, 4 and 5 left after deleting 3, it stops at 2.
        // If the first line was deleted, mejor stays at -1 and the table remains where the refresh
        // left it.
        Table2->RecorrerFilas([&] {
            const int l = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
            if (l <= buscada)
                mejor = l;
            return true;
        });
        if (mejor >= 0)
            Table2->FindKey({Clave[0], mejor});
    }
}

// ------------------------------------------------------------ line deletion

void TfCCOMPEDI::Table2BeforeDelete(QObject*)
{
    // All that hangs from the line is undone here, before the delete, because its article, offer
    // and number can still be read from the fields.
    const int numero = NumeroPedidoActual();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    // Table2AfterDelete uses this key to stand on a neighbouring line once this one is gone.
    ClaveAnterior2 = {numero, linea};
    const bool multiple = ModuloDatos && ModuloDatos->EsEliminacionMultiple;
    // When several lines are deleted together, the question isn't asked for each finished one.
    // Otherwise anything but "SI" aborts, and it does so before any report or state has been
    // touched.
    if (!multiple
        && Table2->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() == QLatin1String("Terminado")) {
        QString respuesta;
        MensajeConfirmacion(kLineaRecepcionadaEliminar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            fw::dataset::Abort();
    }
    if (MDProduccion)
        MDProduccion->EliminarInformeInspeccion(QStringLiteral("PP:") + QString::number(numero) + u'/'
                                                + QString::number(linea));
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    if (EsReferenciaOF(articulo))
        EliminarParteInicioOperacion(articulo);
    const int oferta = Table2->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger();
    const int lineaOferta = Table2->FieldByName(QStringLiteral("LineaOferta"))->AsInteger();
    // Both numbers are needed to point at an offer line; 0 in either means the line came from
    // none. The offer line changes first and the offer as a whole after it. A failure only warns
    // the user, and the deletion goes on.
    if (oferta != 0 && lineaOferta != 0 && MDOfProveedor) {
        if (!MDOfProveedor->AsignaEstadoOfertadaLOferta(oferta, lineaOferta))
            MensajeAviso(QStringLiteral("¡El estado de la linea de oferta Nº ") + QString::number(oferta)
                         + QStringLiteral(" no ha sido actualizado a ofertada!"));
        if (!MDOfProveedor->AsignaEstadoOferta(oferta))
            MensajeAviso(QStringLiteral("¡El estado global de la oferta Nº ") + QString::number(oferta)
                         + QStringLiteral(" no ha sido asignado!"));
    }
    if (fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr) {
        // At most one request line is taken, the first by request and line number. If none points
        // at this order line, solicitud stays invalid and nothing is updated.
        QVariant solicitud, lineaSolicitud;
        c->ReadRows(QStringLiteral("SELECT NumeroSolicitud, Linea FROM LSOLIMAT WHERE NumeroPedido = ? AND "
                                   "LineaPedido = ? ORDER BY NumeroSolicitud, Linea LIMIT 1"),
                    {numero, linea}, 2, [&](const QVariant* v) {
                        solicitud = v[0];
                        lineaSolicitud = v[1];
                    });
        if (solicitud.isValid()) {
            // As with the offer, the request line goes first and the request's overall state
            // second; failures warn without stopping the deletion.
            if (!MDCompras->AsignaEstadoCursadaLSolicitud(solicitud.toInt(), lineaSolicitud.toInt()))
                MensajeAviso(QStringLiteral("¡El estado de la linea de solicitud Nº ") + solicitud.toString() + u'|'
                             + lineaSolicitud.toString() + QStringLiteral(" no ha sido actualizado a cursada!"));
            if (!MDCompras->AsignaEstadoSolicitudMaterial(solicitud.toInt()))
                MensajeAviso(QStringLiteral("¡El estado global de la solicitud Nº ") + solicitud.toString()
                             + QStringLiteral(" no ha sido asignado!"));
        }
    }
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table2);
}

void TfCCOMPEDI::Table2AfterDelete(QObject*)
{
    // Done even in the cases that return below, so the cache never keeps quantities of a deleted
    // line.
    fPendientes.Olvidar();
    // When the whole order or several lines are being deleted, working out the state and moving
    // the cursor after each one is skipped.
    if (MotivoGrabacion == QLatin1String("ModificacionCabecera") || EstaEliminandoCabecera
        || (ModuloDatos && ModuloDatos->EsEliminacionMultiple))
        return;
    if (MDCompras)
        MDCompras->AsignaEstadoPedido(NumeroPedidoActual());
    RefrescarCabecera();
    // The key no longer exists, so IrALinea falls back on the nearest line before it.
    IrALinea(ClaveAnterior2);
}

// ------------------------------------------------------------ pending quantity, grid

void TfCCOMPEDI::Table2CalcFields(QObject*)
{
    TField* pendiente = Table2->FieldByName(QStringLiteral("PendienteRecibirLinea"));
    const QString estado = Table2->FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    // Only forecast and pending lines have something left to receive. Finished, cancelled or any
    // other state shows 0, and so does a window without its connection or the warehouse module.
    if (!c || !MDAlmacen || (estado != QLatin1String("Previsto") && estado != QLatin1String("Pendiente"))) {
        pendiente->SetAsFloat(0);
        return;
    }
    // From the page of lines read at once: a row painted again reads nothing.
    double cantidad = fPendientes.Pendiente(*c, Table2->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger(),
                                            Table2->FieldByName(QStringLiteral("Linea"))->AsInteger());
    const compras::TUnidadesLineaPedido u = UnidadesLinea(*Table2);
    // The pending quantity comes in purchase units and is shown in the measure unit when the
    // article has both: 4 boxes of 12 become 48. OnEstiloFila relies on this when it compares with
    // Cantidad2.
    if (u.Alternativa) {
        const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
        // Where the factors came with the page of lines they are passed along; otherwise the
        // conversion is left to work from the article alone.
        cantidad = u.ConFactores ? MDAlmacen->ConvertirCantidadFactores(
                       cantidad, articulo, QStringLiteral("CompraAMedida"), u.FactorVenta, u.FactorCompra)
                                 : MDAlmacen->ConvertirCantidad(cantidad, articulo, QStringLiteral("CompraAMedida"));
    }
    pendiente->SetAsFloat(cantidad);
}

compras::TUnidadesLineaPedido TfCCOMPEDI::UnidadesLinea(TDataSet& Lineas)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    // Without a connection or the warehouse module the default value is returned, and callers go
    // by its Alternativa to choose the unit.
    if (!c || !MDAlmacen)
        return {};
    // Number, line and article come from the data set received and not from Table2, so the grid's
    // handlers can ask about the row they are painting.
    return fPendientes.Unidades(*c, *MDAlmacen, Lineas.FieldByName(QStringLiteral("NumeroPedido"))->AsInteger(),
                                Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger(),
                                Lineas.FieldByName(QStringLiteral("CodigoArticulo"))->AsString());
}

void TfCCOMPEDI::Table2AfterScroll(QObject*)
{
    MostrarStocksLinea();
    CargarVersionesArticulo();
}

void TfCCOMPEDI::CargarVersionesArticulo()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen || !MDAlmacen->ControlVersion() || !Table2->Active())
        return;
    // An empty table has no article to read, unless its first line is being typed; in that case
    // the field already holds one.
    const QString articulo = TModuloDatos::EsTablaVacia(Table2) && !EditandoLineas()
                                 ? QString()
                                 : Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    // An empty article passes an empty list, so the column doesn't go on offering the versions of
    // the line visited before.
    compras::ListaVersionesRejilla(*Rejilla, articulo.isEmpty() ? QStringList() : compras::VersionesArticulo(*c, articulo));
}

// ------------------------------------------------------------ searches and the extended description

void TfCCOMPEDI::DBGrid1DblClick(QObject*)
{
    const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
    if (!campo || !Table2->Active())
        return;
    const QString nombre = campo->FieldName();
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    compras::TBusquedaReferencia busqueda;
    QString destino = nombre;
    // Takes precedence over the general search, and it is the one case where the value found goes
    // to a field other than the one clicked.
    if (nombre == QLatin1String("CodigoArticulo")
        && EsReferenciaPP(Table2->FieldByName(QStringLiteral("Destino"))->AsString().trimmed())) {
        // A line that goes to a forecast line picks another forecast line:
        // its reference goes where the checks take it, the destination.
        busqueda = compras::BusquedaLineasPrevistas();
        destino = QStringLiteral("Destino");
    } else if (nombre == QLatin1String("DestinoContable")) {
        busqueda = compras::BusquedaDestinoContable(c, 1);
    } else if (nombre == QLatin1String("DestinoContable2")) {
        busqueda = compras::BusquedaDestinoContable(c, 2);
    } else {
        // The other columns choose their search by name and by the text they already hold. If the
        // column has none, the result isn't valid and the double click does nothing.
        busqueda = compras::BusquedaReferenciaLinea(nombre, campo->AsString().trimmed());
    }
    if (busqueda.Valida())
        BuscarParaCampo(Table2, destino, busqueda.Tabla, busqueda.Filtro,
                        [&busqueda](const QStringList& Clave) { return busqueda.Referencia(Clave); });
}

void TfCCOMPEDI::DBGrid1EditButtonClick(QObject*)
{
    EditarDescripcionAmpliadaLinea();
}

bool TfCCOMPEDI::LineaParcialmenteRecibida(double Pendiente, double Pedida)
{
    // Both figures are compared at two decimals so that leftovers of the conversion don't colour a
    // line: 0.004 pending counts as 0, and 9.999 pending of 10 counts as nothing received. 4
    // pending of 10 is partly received.
    const double pendiente = std::round(Pendiente * 100) / 100;
    return pendiente != 0 && pendiente != std::round(Pedida * 100) / 100;
}

void TfCCOMPEDI::DBGrid1Enter(QObject*)
{
    EntrarEnLineas(NumeroPedidoActual() != 0);
}

bool TfCCOMPEDI::ValidarColumnaLinea(const TField* Campo)
{
    // Uses the same checks as Table2BeforePost, which passes neither grid nor field name; here the
    // column being left is named. A null field goes as an empty name.
    return ValidarDatos(Rejilla, Campo ? Campo->FieldName() : QString());
}

void TfCCOMPEDI::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // An order takes lines whoever made it (the window, an import, another
    // module's request): not only the one whose last line was just typed.
    Proteger([this, &Key, Shift] {
        // Deletion is tried first, and the key is offered as a new line only if it wasn't taken.
        // Key is captured by reference so that a change made to it reaches the caller.
        if (!TeclaEliminarLinea(Key, Shift))
            TeclaNuevaLinea(Key, Shift, NumeroPedidoActual() != 0);
    });
}
