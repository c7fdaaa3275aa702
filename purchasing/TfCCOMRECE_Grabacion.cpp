// Storing and deleting a receipt line, where the receipt takes effect: the
// line's stock movement, the consigned components' transfers, the received
// order line's state, the receipt's accounting entry and its eco-tax lines.
// A line post runs in one transaction, opened before the row is written and
// closed after its effects; any failing step rolls all of it back.
#include "purchasing/TfCCOMRECE.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "production/TMDProduccion.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QDateTime>
#include <cmath>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCcomReceGrabacion {

const QString kAsientoNoModificadoLinea = QStringLiteral("¡No ha sido posible modificar el asiento del registro de entrada: ");
const QString kLineaEcologica =
    QStringLiteral("¡Las líneas de impuesto ecológico se calculan solas y no pueden modificarse!");

// Lines with these references are not stock articles: InsertarMovimientoLinea gives them no
// movement and clears their movement number.
bool EsReferenciaMovimiento(const QString& Codigo)
{
    return EsReferenciaOF(Codigo) || EsReferenciaOT(Codigo) || EsReferenciaUC(Codigo) || EsReferenciaUE(Codigo);
}

// One entry of the movement record, closed by its own line break: Linea and 3 give "Linea=3"
// followed by CR and LF.
QString Linea(const QString& Nombre, const QString& Valor)
{
    return Nombre + u'=' + Valor + QStringLiteral("\r\n");
}

} // namespace tfCcomReceGrabacion

using namespace tfCcomReceGrabacion;

// ------------------------------------------------------------ before edit

void TfCCOMRECE::Table2BeforeEdit(QObject*)
{
    // These values are what Table2AfterPost compares with to see whether the quantities changed,
    // so they must be taken before the user types.
    if (ModuloDatos)
        DatosAnteriores2 = ModuloDatos->GuardaValoresAnterioresRegistro(Table2);
    ClaveAnterior2 = {Table2->FieldByName(QStringLiteral("NumeroRegistro"))->Value(),
                      Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    const QString factura = Table2->FieldByName(QStringLiteral("NumeroFactura"))->AsString().trimmed();
    if (!factura.isEmpty()) {
        MensajeAviso(QStringLiteral("¡Esta línea está asociada a la Factura Número ") + factura + QStringLiteral("!. ")
                     + QStringLiteral("Debe eliminar la factura para poder modificar la línea."));
        // Abort leaves by throwing EAbort, so the checks that follow are not reached and the edit
        // does not start.
        fw::dataset::Abort();
    }
    // Eco-tax lines are rebuilt from the others, never typed.
    if (Table2->FieldByName(QStringLiteral("Linea"))->AsInteger() > 8999) {
        // Numbers from 9000 up belong to GenerarLineasImpuestoEcologico, which deletes and writes
        // them again, so something typed there would be lost at the next rebuild.
        MensajeAviso(kLineaEcologica);
        fw::dataset::Abort();
    }
}

// ------------------------------------------------------------ stock movement of a line

double TfCCOMRECE::CantidadStockLinea() const
{
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    // An article with an alternative purchase unit is counted by its second quantity. With
    // Cantidad 10 and Cantidad2 240 the result is 240 for such an article and 10 for another one,
    // or when there is no warehouse module.
    const bool alternativa = MDAlmacen && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra"));
    return Table2->FieldByName(alternativa ? QStringLiteral("Cantidad2") : QStringLiteral("Cantidad"))->AsFloat();
}

double TfCCOMRECE::ImporteBaseLinea() const
{
    const double importe = Table2->FieldByName(QStringLiteral("Importe"))->AsFloat();
    // The line's amount is in the receipt's currency and is converted at the exchange rate of the
    // header. Without the data module it is returned unconverted.
    return ModuloDatos ? ModuloDatos->ValorAlCambio(importe, Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat(),
                                                    QString())
                       : importe;
}

// Builds the text that MovimientoLineaEntrada receives, one Name=value entry per line. Date, time,
// supplier and exchange rate come from the header and the rest from the line being posted, so it
// must be called while Table2 still stands on that line with its new values.
QString TfCCOMRECE::DatosMovimientoLinea() const
{
    auto texto = [&](TDataSet* Tabla, const char* Campo) { return Tabla->FieldByName(QLatin1String(Campo))->AsString(); };
    auto numero = [&](TDataSet* Tabla, const char* Campo) {
        // Numbers are written in the regional format, unlike the fields passed as plain text. A
        // new decimal field belongs in the first of the two lists below, and a code or key in the
        // second.
        return fw::NumeroGeneralRegional(Tabla->FieldByName(QLatin1String(Campo))->AsFloat());
    };
    const QDateTime caducidad = Table2->FieldByName(QStringLiteral("FechaCaducidad"))->AsDateTime();
    QString d;
    d += Linea(QStringLiteral("CodigoArticulo"), texto(Table2, "CodigoArticulo"));
    d += Linea(QStringLiteral("Fecha"), fw::FechaRegional(Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date()));
    d += Linea(QStringLiteral("Hora"),
               Table1->FieldByName(QStringLiteral("Hora"))->AsDateTime().time().toString(QStringLiteral("HH:mm:ss")));
    d += Linea(QStringLiteral("CodigoProveedor"), texto(Table1, "CodigoProveedor"));
    d += Linea(QStringLiteral("Cambio"), numero(Table1, "Cambio"));
    for (const char* campo : {"Cantidad", "Cantidad2", "Precio", "Dto1", "Dto2", "Dto3", "Importe"})
        d += Linea(QLatin1String(campo), numero(Table2, campo));
    for (const char* campo : {"CodigoAlmacenEntrada", "NumeroRegistro", "Linea", "NumeroLote", "Version", "Ubicacion"})
        d += Linea(QLatin1String(campo), texto(Table2, campo));
    // A line without an expiry date still writes the entry, with nothing after the equals sign, so
    // that an empty date is not passed on as a real one.
    d += Linea(QStringLiteral("FechaCaducidad"),
               caducidad.isValid() && !fw::EsFechaVacia(caducidad) ? fw::FechaRegional(caducidad.date()) : QString());
    return d;
}

// Runs before the row is written, because the movement's number is stored in the row itself. False
// refuses the line; true also covers lines that need no movement.
bool TfCCOMRECE::InsertarMovimientoLinea()
{
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    TField* movimiento = Table2->FieldByName(QStringLiteral("NumeroMovimiento"));
    if (articulo.isEmpty() || EsReferenciaMovimiento(articulo)) {
        movimiento->Clear();
        return true;
    }
    if (!MDCompras)
        return false;
    // The number goes into the line's own post.
    const QString respuesta = MDCompras->MovimientoLineaEntrada(DatosMovimientoLinea(), QString());
    // The answer has three forms: a text starting with Error refuses the line, an empty one means
    // that no movement was made, and anything else is the number, so "4512" stores 4512.
    if (respuesta.startsWith(QLatin1String("Error"))) {
        fw::dataset::FalloTolerado(respuesta.toUtf8().constData());
        return false;
    }
    if (respuesta.isEmpty())
        movimiento->Clear();
    else
        movimiento->SetAsInteger(respuesta.toInt());
    return true;
}

bool TfCCOMRECE::EliminarMovimientoLinea()
{
    const bool editando = Table2->State() == TDataSetState::dsEdit;
    // While editing, the number comes from the stored row that Table2BeforePost has just read into
    // DatosAntTable2, so that array must be filled before this call. In a deletion the field
    // itself still holds the stored number.
    const int numero = editando ? DatosAntTable2[2].toInt()
                                : Table2->FieldByName(QStringLiteral("NumeroMovimiento"))->AsInteger();
    // A line with number 0 has no movement, which counts as success.
    if (numero == 0 || !MDAlmacen)
        return true;
    // A movement already gone (deleted from the movement window) leaves
    // nothing to undo.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (c && !compras::Primero(*c, QStringLiteral("SELECT Numero FROM MOVIMTO WHERE Numero = ?"), {numero}).isValid())
        return true;
    return MDAlmacen->EliminarMovimiento(numero);
}

// ------------------------------------------------------------ before post

void TfCCOMRECE::Table2BeforePost(QObject*)
{
    // A transaction left open by a row the engine refused goes back first.
    if (fTransaccionPropia && !HayQueModificarLinea && !EsImportacionPedidos) {
        // The error is marked before closing, because the mark is what makes CerrarTransaccion
        // roll back instead of keeping the work.
        MarcarError();
        CerrarTransaccion();
    }
    // Once the row is posted the table is no longer in insert or edit state, so the state is kept
    // here for Table2AfterPost and GenerarInspeccionesLinea, which treat new and changed lines
    // differently.
    EstadoAnterior2 = Table2->State();
    if (!ValidarDatosLinea(QString()))
        fw::dataset::Abort();
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    // The reference price is taken before this line's movement exists, since a purchase can change
    // both the average and the last price. Table2AfterPost compares it with the line's price to
    // decide on the recalculation; it stays 0 when none of the three kinds applies.
    PrecioBase = 0;
    if (ParamAlmacen("RecalculoTarifaAuto") == QLatin1String("SI") && MDAlmacen) {
        const QString tipo = ParamAlmacen("TipoPrecioRecalculoTarifa");
        if (tipo == QLatin1String("Precio Medio"))
            PrecioBase = MDAlmacen->PrecioMedio(articulo);
        else if (tipo == QLatin1String("Precio Compra"))
            PrecioBase = MDAlmacen->UltimoPrecioCompra(articulo, QString());
        else if (tipo == QLatin1String("Precio Standard") && MDCompras && MDCompras->Conexion())
            PrecioBase = compras::Numero(compras::Primero(
                *MDCompras->Conexion(), QStringLiteral("SELECT PrecioStandard FROM ARTICULO WHERE Codigo = ?"), {articulo}));
    }
    // During an order import or a line change driven from elsewhere, this method neither opens nor
    // closes a transaction. It only marks the error, and the outcome is left to whoever runs that
    // process.
    const bool propia = !EsImportacionPedidos && !HayQueModificarLinea;
    if (propia && !AbrirTransaccion())
        fw::dataset::Abort();
    // The common way out of a failed step. It does not return, since Abort throws, so the code
    // after a call to it runs only when the step went well.
    auto abandonar = [&] {
        MarcarError();
        if (propia)
            CerrarTransaccion();
        fw::dataset::Abort();
    };
    try {
        const bool editando = Table2->State() == TDataSetState::dsEdit;
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        if (editando && c) {
            const int registro = Table2->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger();
            const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
            // Cleared first so that, if the stored row is not found, the values of a line handled
            // earlier do not remain and get the wrong movement deleted.
            for (QVariant& v : DatosAntTable2)
                v.clear();
            // The old values are read from the database because the table's buffer already holds
            // what the user typed. The positions are fixed: 0 article, 1 Destino, 2 movement
            // number, 3 the location of that movement.
            c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Destino, NumeroMovimiento FROM LENTRADA WHERE "
                                       "NumeroRegistro = ? AND Linea = ?"),
                        {registro, linea}, 3, [&](const QVariant* v) {
                            DatosAntTable2[0] = v[0].toString();
                            DatosAntTable2[1] = v[1].toString();
                            DatosAntTable2[2] = static_cast<int>(compras::Numero(v[2]));
                        });
            // Read now because EliminarMovimientoLinea is about to delete the movement, and its
            // location with it.
            DatosAntTable2[3] = compras::Primero(*c, QStringLiteral("SELECT Ubicacion FROM MOVIMTO WHERE Numero = ?"),
                                                 {DatosAntTable2[2].toInt()})
                                    .toString();
        } else {
            DatosAntTable2[0] = articulo;
            DatosAntTable2[1] = Table2->FieldByName(QStringLiteral("Destino"))->AsString();
            DatosAntTable2[2] = Table2->FieldByName(QStringLiteral("NumeroMovimiento"))->AsInteger();
            DatosAntTable2[3] = QString();
        }
        // An edit is undone in full and done again, not adjusted by the difference: changing 10 to
        // 12 removes the movement of 10 and writes one of 12. The undoing must come first and must
        // use the old values kept above.
        if (editando && (!EliminarMovimientoLinea() || !EliminarMovimientosConsignacion() || !DeshacerEfectosOrdenes()))
            abandonar();
        if (!InsertarMovimientoLinea() || !GenerarMovimientosConsignacion()) {
            MensajeAviso(textosRecepcion::kMovimientoNoRegistrado);
            abandonar();
        }
        // The supplier is copied from the header on each post, so a line does not keep a different
        // one.
        Table2->FieldByName(QStringLiteral("CodigoProveedor"))
            ->SetAsInteger(Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger());
        // Runs last, when the line's movement and the component transfers are already in place.
        if (!GenerarEfectosOrdenes())
            abandonar();
    } catch (const fw::dataset::EAbort&) {
        // An abandoned step has already marked the error and closed its transaction, so it passes
        // through untouched. This handler must stay ahead of the general one, which would close a
        // second time.
        throw;
    } catch (const std::exception&) {
        // Whatever step failed, nothing of the line's effects stays.
        MarcarError();
        if (propia)
            CerrarTransaccion();
        throw;
    }
}

// ------------------------------------------------------------ after post

void TfCCOMRECE::Table2AfterPost(QObject*)
{
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    // Eco-tax lines have no order, inspection or rebuilding of their own, so only the header's
    // figures are brought up to date.
    if (linea >= 9000) {
        RefrescarCabecera();
        return;
    }
    // Stays false while the steps below refresh and move the table, and is set to true again at
    // the very end.
    PermitirTable2CalcFields = false;
    const int registro = Table2->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger();
    // The key is kept because refreshing the header can move Table2, and IrALinea needs it to
    // return to this line.
    const QVariantList clave = {registro, linea};
    const int pedido = Table2->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
    // A new line always counts; an edited one when its quantities changed
    // from those kept at its edit (those of another line must not decide).
    if (pedido != 0 && !EsImportacionPedidos && MDCompras && ModuloDatos
        && (EstadoAnterior2 == TDataSetState::dsInsert
            || ModuloDatos->HaCambiadoValorCampo(Table2, QStringLiteral("Cantidad;Cantidad2"), DatosAnteriores2)))
        MDCompras->ActualizarSituacionPedido(pedido, Table2->FieldByName(QStringLiteral("LineaPedido"))->AsInteger());
    // Article and price are copied now: the rebuilding of the eco-tax lines refreshes Table2, and
    // after that the current row need not be this line.
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    const double precio = Table2->FieldByName(QStringLiteral("Precio"))->AsFloat();
    // Comes before the accounting entry and before the transaction is closed, so that the entry is
    // brought up to date with the new eco-tax lines already stored and both stand or fall with the
    // line.
    if (MDCompras && MDCompras->ParametroSI(QStringLiteral("TieneImpuestoEcologico")))
        GenerarLineasImpuestoEcologico();
    CamposModificados.clear();
    ValoresTecleados.clear();
    // The row is already written at this point, so the mark is what takes it back: closing the
    // transaction then undoes the line together with its movements.
    if (MDCompras && !MDCompras->ModificarAsientoRegistroEntrada(registro, 0, 0)) {
        MensajeAviso(textosRecepcion::kAsientoNoModificado);
        MarcarError();
    }
    if (!EsImportacionPedidos && !HayQueModificarLinea)
        CerrarTransaccion();
    if (!EsImportacionPedidos && !HayQueModificarLinea) {
        RefrescarCabecera();
        IrALinea(clave);
    }
    // For a line with a transaction of its own this runs after the close, so the questions it may
    // ask the user do not hold the transaction open.
    GenerarInspeccionesLinea(registro, linea);
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
    // The prices are compared with a small tolerance, since they are floating-point numbers. A
    // base of 12.50 and a line at 12.80 recalculate; two prices of 12.50 do not. The article and
    // price used are the copies taken above.
    if (ParamAlmacen("RecalculoTarifaAuto") == QLatin1String("SI") && MDAlmacen && std::fabs(precio - PrecioBase) > 0.00001)
        MDAlmacen->RecalculaTarifaAuto(articulo);
    PermitirTable2CalcFields = true;
}

// Works only when the parameter is SI or OP; OP differs by adding Opcional to the request. The
// document is receipt and line, such as 120/3, the same name that ExisteInspeccion and the
// deletion use.
void TfCCOMRECE::GenerarInspeccionesLinea(int Registro, int Linea)
{
    const QString parametro = Param("PARACALI", "GenerarInfInspRecepcion");
    if (!MDProduccion || (parametro != QLatin1String("SI") && parametro != QLatin1String("OP")))
        return;
    const QString documento = QString::number(Registro) + u'/' + QString::number(Linea);
    const QString modo = parametro == QLatin1String("SI")
                             ? QStringLiteral("Generar,Cumplimentar por Frecuencia")
                             : QStringLiteral("Generar,Cumplimentar por Frecuencia,Opcional");
    // Only an edited line can already have reports, so a new one goes straight to the generation.
    // For an edited one the order is to ask, look for completed reports, delete the old set and
    // then generate; skipping the deletion would leave two sets for one line.
    if (EstadoAnterior2 == TDataSetState::dsEdit) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¡La entrada puede tener Informes de Inspección asociados!. ¿Desea "
                                           "generarlos de nuevo?. (Si contesta NO debería ajustarlos manualmente)."),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // Completed reports hold the inspector's work: they are never
        // thrown away for a new set.
        if (ExisteInspeccion(documento, true)) {
            MensajeInformacion(QStringLiteral("La línea tiene Inspecciones asociadas que están Cumplimentadas. "
                                              "Deberá ajustarlas manualmenete."));
            return;
        }
        if (!MDProduccion->EliminarInformeInspeccion(documento)) {
            // The line is already stored, so the failure is only noted. The old reports stay and
            // no second set is added to them.
            fw::dataset::FalloTolerado("the line's inspection reports could not be deleted to be generated again");
            return;
        }
    }
    MDProduccion->GenerarInformeInspeccion(documento, modo);
}

void TfCCOMRECE::IrALinea(const QVariantList& Clave)
{
    // The key needs receipt and line. With a line being edited the cursor stays put, because
    // moving it would disturb that edit.
    if (Clave.size() < 2 || EditandoLineas())
        return;
    try {
        if (!Table2->FindKey(Clave))
            Table2->FindNearest(Clave);
    } catch (const std::exception&) {
        // The change itself is already done by now, and losing the position is no reason to report
        // it as failed.
        fw::dataset::FalloTolerado("the line could not be found again after its change");
    }
}

// ------------------------------------------------------------ deletion

bool TfCCOMRECE::ExisteInspeccion(const QString& Documento, bool Terminadas) const
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return false;
    // Tells a query that could not run from a count of zero. Both answer false, but the first is
    // also noted. With Terminadas the count takes in only the reports in state Terminado.
    bool ok = false;
    const QVariant n = compras::Primero(
        *c,
        Terminadas ? QStringLiteral("SELECT COUNT(*) FROM INSPECC WHERE NumeroDocumento = ? AND Estado = 'Terminado'")
                   : QStringLiteral("SELECT COUNT(*) FROM INSPECC WHERE NumeroDocumento = ?"),
        {Documento}, &ok);
    // A company without inspection reports has none to keep.
    if (!ok)
        fw::dataset::FalloTolerado("the company keeps no inspection reports");
    return ok && compras::Numero(n) > 0;
}

void TfCCOMRECE::Table2BeforeDelete(QObject*)
{
    if (ModuloDatos)
        DatosAnteriores2 = ModuloDatos->GuardaValoresAnterioresRegistro(Table2);
    const int registro = Table2->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    // Once the row is deleted Table2 stands on another one, so Table2AfterDelete takes the receipt
    // and line from this copy.
    ClaveAnterior2 = {registro, linea};
    const QString documento = QString::number(registro) + u'/' + QString::number(linea);
    const QString inspeccion = Param("PARACALI", "GenerarInfInspRecepcion");
    // The parameter is tested first, so the reports are not queried when the company does not
    // generate them on receipt. This refusal and the invoice one below come before the transaction
    // is opened, which is why they can abort directly.
    if ((inspeccion == QLatin1String("SI") || inspeccion == QLatin1String("OP")) && ExisteInspeccion(documento, true)) {
        MensajeAviso(QStringLiteral("La línea de registro: ") + documento
                     + QStringLiteral(" no puede eliminarse por tener Inspecciones asociadas que están Cumplimentadas."));
        fw::dataset::Abort();
    }
    const QString factura = Table2->FieldByName(QStringLiteral("NumeroFactura"))->AsString().trimmed();
    if (!factura.isEmpty()) {
        MensajeAviso(QStringLiteral("La línea de registro: ") + documento
                     + QStringLiteral(" no puede eliminarse por estar asociada a la factura N. ") + factura);
        fw::dataset::Abort();
    }
    // A line deleted on its own carries its undoing in a transaction; the
    // header's deletion holds one for all its lines.
    const bool propia = !fEliminandoCabecera && !fTransaccionPropia;
    if (propia && !AbrirTransaccion())
        fw::dataset::Abort();
    // As in the post, only a transaction opened here is closed here. While the header is being
    // deleted the mark remains for the transaction that covers its lines.
    auto abandonar = [&] {
        MarcarError();
        if (propia)
            CerrarTransaccion();
        fw::dataset::Abort();
    };
    try {
        const int pedido = Table2->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
        const int lineaPedido = Table2->FieldByName(QStringLiteral("LineaPedido"))->AsInteger();
        // Failing to set the order's states only warns and the deletion goes on, unlike the
        // movements below, whose failure stops it.
        if (pedido != 0 && lineaPedido != 0 && MDCompras) {
            if (!MDCompras->AsignaEstadoPendienteLPedido(pedido, lineaPedido))
                MensajeAviso(QStringLiteral("El estado de la línea de pedido asociada al registro: ") + documento
                             + QStringLiteral(" no ha sido actualizado a pendiente."));
            if (!MDCompras->AsignaEstadoPedido(pedido))
                MensajeAviso(QStringLiteral("El estado global del pedido asociado al registro: ") + documento
                             + QStringLiteral(" no ha sido asignado."));
        }
        // A line whose movements cannot go stays, so that no movement is
        // left without its line.
        if (!EliminarMovimientoLinea() || !EliminarMovimientosConsignacion() || !DeshacerEfectosOrdenes()) {
            MensajeAviso(QStringLiteral("Los movimientos asociados al registro de entrada: ") + documento
                         + QStringLiteral(" no han sido eliminados."));
            abandonar();
        }
        // The line's inspection reports go with it; one that cannot go is
        // only told, the line's deletion goes on.
        if (MDProduccion && ExisteInspeccion(documento) && !MDProduccion->EliminarInformeInspeccion(documento))
            fw::dataset::FalloTolerado("the inspection reports of a deleted receipt line could not be deleted");
        if (TfGENEINIC* s = Servicios())
            s->DataSetBeforeDeleteStandard(*Table2);
    } catch (const fw::dataset::EAbort&) {
        // Already marked and closed by the step that gave up, so nothing is left to do but pass it
        // on.
        throw;
    } catch (const std::exception&) {
        MarcarError();
        if (propia)
            CerrarTransaccion();
        throw;
    }
}

void TfCCOMRECE::Table2AfterDelete(QObject*)
{
    // In a multiple deletion neither the eco-tax lines nor the header are rebuilt after each line.
    const bool multiple = ModuloDatos && ModuloDatos->EsEliminacionMultiple;
    const int registro = ClaveAnterior2.size() > 0 ? ClaveAnterior2[0].toInt() : 0;
    const int linea = ClaveAnterior2.size() > 1 ? ClaveAnterior2[1].toInt() : 0;
    // Deleting a line numbered 9000 or more does not trigger the rebuilding, which would put back
    // the very line just removed.
    if (!multiple && !fEliminandoCabecera && MDCompras && linea < 9000
        && MDCompras->ParametroSI(QStringLiteral("TieneImpuestoEcologico")))
        GenerarLineasImpuestoEcologico();
    // While the header is being deleted, this line neither touches the accounting entry nor closes
    // the transaction, because its sister lines are still to come.
    if (!fEliminandoCabecera) {
        if (MDCompras && !MDCompras->ModificarAsientoRegistroEntrada(registro, 0, 0)) {
            MensajeAviso(kAsientoNoModificadoLinea + QString::number(registro) + u'!');
            // The row has already been deleted; marking the error before the close below brings it
            // back together with its movements.
            MarcarError();
        }
        CerrarTransaccion();
        if (!multiple)
            RefrescarCabecera();
        // Comes after the header refresh, which may move the table.
        IrALinea(ClaveAnterior2);
    }
}

// ------------------------------------------------------------ eco-tax lines

void TfCCOMRECE::GenerarLineasImpuestoEcologico()
{
    // Replaces the receipt's eco-tax lines with newly calculated ones, written straight to
    // LENTRADA. They do not pass through Table2, so its before and after post events, with their
    // movements and transactions, do not run for them. A failure is marked and not thrown, and the
    // caller's closing of the transaction undoes the whole change.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen)
        return;
    const int registro = NumeroRegistroActual();
    const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    const QVariant origen =
        compras::Primero(*c, QStringLiteral("SELECT Origen FROM PROVEEDR WHERE Codigo = ?"), {proveedor});
    // Only suppliers of national origin carry the eco-tax. For the others the method leaves here,
    // before deleting or writing lines.
    if (!origen.isValid() || origen.toString().trimmed() != QLatin1String("Nacional"))
        return;
    // The old lines must go first, because the new ones are numbered from 9000 again and would
    // clash with them.
    if (!c->Exec(QStringLiteral("DELETE FROM LENTRADA WHERE NumeroRegistro = ? AND Linea >= 9000"), {registro}).Ok()) {
        MarcarError();
        return;
    }
    // One line is made per eco-tax article, adding up the lines tied to it: 10 of A and 5 of B,
    // both tied to E1, give a single E1 line of 15. Articles with no row in ECOARTIC add nothing,
    // and the limit below 9000 keeps eco-tax lines out of the sum.
    QList<QPair<QString, double>> grupos;
    const bool leido = c->ReadRows(
        QStringLiteral("SELECT e.CodigoArticuloEco, SUM(l.Cantidad) FROM ECOARTIC e JOIN LENTRADA l ON "
                       "l.CodigoArticulo = e.CodigoArticulo WHERE l.NumeroRegistro = ? AND l.Linea < 9000 "
                       "GROUP BY e.CodigoArticuloEco ORDER BY e.CodigoArticuloEco"),
        {registro}, 2, [&](const QVariant* v) { grupos.append({v[0].toString(), compras::Numero(v[1])}); });
    if (!leido) {
        // The earlier eco-tax lines are already deleted here, so the mark is needed for the
        // rollback to restore them.
        MarcarError();
        return;
    }
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    // Numbers follow the order of the eco-tax article codes: the first group gets 9000, the second
    // 9001.
    int linea = 9000;
    for (const auto& [eco, cantidad] : grupos) {
        // Where the article has several rates, the one with the highest NumeroTarifa gives the
        // price.
        const double precio = compras::Numero(compras::Primero(
            *c, QStringLiteral("SELECT Precio FROM TARIFA WHERE CodigoArticulo = ? ORDER BY NumeroTarifa DESC LIMIT 1"),
            {eco}));
        QString descripcion, ampliada;
        c->ReadRows(QStringLiteral("SELECT Descripcion, DescripcionAmpliada FROM ARTICULO WHERE Codigo = ?"), {eco}, 2,
                    [&](const QVariant* v) {
                        descripcion = v[0].toString();
                        ampliada = v[1].toString();
                    });
        // The CR LF pair is replaced first, so that it becomes one space; taking the two
        // characters one by one would leave two.
        ampliada.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
        const double importe = MDAlmacen->CalculaImporteLinea(cantidad, precio, 0, 0, 0, moneda);
        const fw::db::TDbResult r = c->Exec(
            QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Descripcion, "
                           "DescripcionAmpliada, Cantidad, Precio, Importe, PorcentajeIVA, PorcentajeRgo) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {registro, linea, eco, descripcion, ampliada, cantidad, precio, importe,
             MDAlmacen->PorcentajeIVACompra(proveedor, eco, QString()),
             MDAlmacen->PorcentajeRgoCompra(proveedor, eco, QString())});
        if (!r.Ok()) {
            // Lines written before the failed one are not removed here; the mark leaves that to
            // the rollback.
            MarcarError();
            return;
        }
        ++linea;
    }
    // The rows were written behind the table's back, so it must read them again to show them. With
    // a line being edited the refresh is skipped, as it would disturb that edit.
    if (!EditandoLineas())
        Table2->Refresh();
}
