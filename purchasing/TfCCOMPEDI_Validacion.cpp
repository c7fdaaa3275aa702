// The checks of a purchase order: of the header (right to held orders, the
// supplier, the accounting destinations, closing an order with open lines)
// and of a line (the article or the document it stands for, the delivery
// date, the destination, the accounting destinations, the version), and the
// check of a line's destination reference.
#include "purchasing/TfCCOMPEDI.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QToolButton>

using fw::dataset::TDataSetState;
using fw::dataset::TField;
using namespace textosPedidoC;

namespace tfCcomPediValidacion {

// Not all of these texts go with a refusal. The closed work order, the weekend delivery and the
// article that is not approved only inform, and the check stays valid; each of the others is shown
// where the check fails.
const QString kOFCerrada = QStringLiteral("¡La Orden de Fabricación está cerrada!");
const QString kNoExisteArticuloNiOF = QStringLiteral("¡No existe el Artículo ni la Orden de Fabricación!");
const QString kNoExterna = QStringLiteral("¡La operación no es Externa!");
const QString kNoExisteUC = QStringLiteral("¡No existe la Unidad Comercial!");
const QString kNoExisteUE = QStringLiteral("¡No existe la Unidad Externa!");
const QString kNoExisteOFSecuencia = QStringLiteral("¡No existe la Orden de Fabricación ni la Secuencia!");
const QString kNoExisteOT = QStringLiteral("¡No existe la Orden de Trabajo!");
const QString kNoExistePrevisto = QStringLiteral("¡No existe el Pedido Previsto!");
const QString kNoEsPrevisto = QStringLiteral("¡El Pedido no es Previsto!");
const QString kLineasPendientes = QStringLiteral("¡Debe cancelar las líneas pendientes previamente!");
const QString kEntregaAnterior = QStringLiteral("¡La Fecha de Entrega no puede ser menor que la Fecha del Pedido!");
const QString kEntregaFinDeSemana = QStringLiteral("La Fecha de Entrega es Sábado o Domingo");
const QString kArticuloNoHomologado = QStringLiteral("¡Artículo No Homologado!");

// The parts of a reference, trimmed.
QString ParteRefPedido(const char* Nombre, const QString& Referencia)
{
    // r starts empty, so a part that ParteReferencia does not fill in comes back as an empty text.
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// A missing or non-numeric part gives 0, as toInt does on failure, and the queries below then look
// for number 0.
int EnteroRefPedido(const char* Nombre, const QString& Referencia)
{
    return ParteRefPedido(Nombre, Referencia).toInt();
}

// The work order of a unit reference ("UC:55/A1" gives 55) and its unit.
int OrdenUnidadPedido(const QString& Referencia)
{
    // Only what stands before the first slash of the "Doc" part is converted; a text without a
    // slash is taken whole.
    return ParteRefPedido("Doc", Referencia).section(u'/', 0, 0).trimmed().toInt();
}

} // namespace tfCcomPediValidacion

using namespace tfCcomPediValidacion;

// Entry point of the checks. A null Origen with an empty Campo asks for the whole record;
// otherwise only the checks tied to that control or column run, plus those that apply on every
// call. True means the edit may go on.
bool TfCCOMPEDI::ValidarDatos(QObject* Origen, const QString& Campo)
{
    // With the focus on the cancel button nothing is checked, so an incomplete order can still be
    // abandoned.
    if ((!EditandoCabecera() && !EditandoLineas()) || ActiveControl() == pbCancelar)
        return true;
    // The header goes first: while it is being edited, the line checks are not reached.
    if (EditandoCabecera())
        return ValidarCabecera(Origen, Campo);
    return ValidarLinea(Origen, Campo);
}

// Cual, 1 or 2, picks which of the two destination tables is consulted. An empty value or a
// destination without a table is accepted unasked, and an undefined destination is left to the
// user's decision rather than refused outright.
bool TfCCOMPEDI::ValidarDestinoContable(const QString& Valor, int Cual)
{
    const QString tabla = NombreTablaDestino(Cual);
    if (Valor.trimmed().isEmpty() || tabla.isEmpty() || !ModuloDatos)
        return true;
    // Only a table of the company's catalog is asked: any other name finds
    // nothing.
    const bool existe = fw::db::EsIdentificadorSQL(tabla) && ModuloDatos->ExisteTabla(tabla)
                        && ModuloDatos->ExisteRegistroSinTabla(tabla, Valor.trimmed(), QString());
    if (existe)
        return true;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("El Destino no está definido en su tabla correspondiente (") + tabla
                            + QStringLiteral("). ") + QStringLiteral("¿Desea continuar?"),
                        QStringLiteral("NO"), respuesta);
    // Only the exact answer NO refuses; any other text, an empty one included, lets the
    // destination through.
    return respuesta != QLatin1String("NO");
}

// A failed check does not end the method: the later ones still run and may show their own
// messages, and the result is false if any of them failed. The currency check is the exception, as
// it needs the earlier ones to have passed.
bool TfCCOMPEDI::ValidarCabecera(QObject* Origen, const QString& Campo)
{
    bool valido = true;
    const bool todo = !Origen && Campo.isEmpty();
    auto valor = [&](const char* Nombre) { return Table1->FieldByName(QLatin1String(Nombre))->AsString().trimmed(); };
    if (valor("TipoPedido") == QLatin1String("Retenido") && ModuloDatos
        && !ModuloDatos->EsProcesoAutorizado(TModuloDatos::CodigoUsuarioActual(), kProcesoRetenidos)) {
        MensajeInformacion(QStringLiteral("No tiene autorización para ") + kProcesoRetenidos);
        valido = false;
    }
    // The supplier is demanded only when a new order is checked as a whole, so the user can move
    // through the other fields before filling it in.
    if (todo && Table1->State() == TDataSetState::dsInsert
        && Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger() == 0) {
        MensajeAviso(kAsignarProveedor);
        DevolverFoco(EditCodigoProveedor);
        valido = false;
    }
    // Skipped after a failure: a missing supplier has just been given the focus, and a missing
    // currency would pull it away to its own field.
    if (valido && todo && !ComprobarMonedaPedido(false))
        valido = false;
    if ((todo || Origen == EditDestinoContable) && Param("PARACONT", "SolicitarDestinoApunte") == QLatin1String("SI")
        && !ValidarDestinoContable(valor("DestinoContable"), 1))
        valido = false;
    if ((todo || Origen == EditDestinoContable2) && Param("PARACONT", "SolicitarDestino2Apunte") == QLatin1String("SI")
        && !ValidarDestinoContable(valor("DestinoContable2"), 2))
        valido = false;
    // Open lines matter only when the order becomes finished, that is, on a new record or when
    // Estado differs from DatosAnteriores. An order that was already finished can be saved again
    // without this query.
    if ((todo || Campo.compare(QLatin1String("Estado"), Qt::CaseInsensitive) == 0)
        && valor("Estado") == QLatin1String("Terminado")
        && (Table1->State() == TDataSetState::dsInsert
            || (ModuloDatos && ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Estado"), DatosAnteriores)))) {
        // Cancelled lines count as open: they are to be finished too.
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        const QVariant abierta =
            c ? compras::Primero(*c,
                                 QStringLiteral("SELECT MAX(Linea) FROM LPEDIDOC WHERE NumeroPedido = ? "
                                                "AND Estado <> 'Terminado'"),
                                 {NumeroPedidoActual()})
              : QVariant();
        if (abierta.isValid() && !abierta.isNull()) {
            MensajeAviso(kLineasPendientes);
            valido = false;
        }
    }
    return valido;
}

// Shared by the header and the line checks. EnLinea goes on to the common currency check and also
// decides the focus: only a header failure moves it to the currency field, while a line failure
// leaves it where it is.
bool TfCCOMPEDI::ComprobarMonedaPedido(bool EnLinea)
{
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    if (TMDAlmacen::ComprobarMonedaImporteLinea(moneda, kAlPedido, EnLinea))
        return true;
    if (!EnLinea && EditCodigoMoneda)
        DevolverFoco(EditCodigoMoneda);
    return false;
}

// Besides checking, this may write to the line: the article code, the description, the VAT rate,
// the state and whatever CalcularLinea sets. Most steps require valido, so the first failure
// silences the ones after it. Without a connection or MDAlmacen the line is accepted unchecked.
bool TfCCOMPEDI::ValidarLinea(QObject* Origen, const QString& Campo)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen)
        return true;
    // Must come before the first read of Table2, because the checks work from the fields and not
    // from the text in the grid's cell.
    ConfirmarEdicionRejilla(Rejilla);
    // An empty Campo selects every column. With Campo "Precio", es("Precio") is true and
    // es("Destino") is false.
    auto es = [&](const char* Nombre) {
        return Campo.isEmpty() || Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    auto campo = [&](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    auto valor = [&](const char* Nombre) { return campo(Nombre)->AsString().trimmed(); };
    auto existe = [&](const QString& Sql, const QVariantList& Valores) {
        return compras::Primero(*c, Sql, Valores).isValid();
    };
    const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    bool valido = true;

    // Not const, because a supplier's code is replaced below by the article's own; the destination
    // checks further down rely on the replaced value.
    QString articulo = valor("CodigoArticulo");
    if (es("CodigoArticulo") && !articulo.isEmpty()) {
        QString propio;
        // The order of the branches matters: first an article known for this supplier, then a work
        // order operation, then a unit reference, and only a text that is none of these is offered
        // to AltaArticulo.
        if (MDAlmacen->ExisteCodigoProveedorArticulo(proveedor, articulo, propio) && !propio.isEmpty()) {
            // The field is written only when the code really changes, so a line that already holds
            // the article's own code is not touched.
            if (propio != articulo)
                campo("CodigoArticulo")->SetAsString(propio);
            articulo = propio;
            const QString aviso =
                compras::Primero(*c, QStringLiteral("SELECT TextoAviso FROM ARTICULO WHERE Codigo = ?"), {articulo})
                    .toString();
            if (!aviso.trimmed().isEmpty() && ModuloDatos)
                ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Pedido a Proveedor:"), aviso);
            if (MDCompras->ParametroSI(QStringLiteral("AlertaAvisosHomologacion")) && EsCodigoArticulo(articulo)
                && compras::Primero(*c, QStringLiteral("SELECT Homologable FROM ARTICULO WHERE Codigo = ?"), {articulo})
                           .toString()
                           .trimmed()
                       == QLatin1String("SI")) {
                bool ok = false;
                const QVariant n = compras::Primero(
                    *c,
                    QStringLiteral("SELECT COUNT(*) FROM HOMOARTI WHERE CodigoProveedor = ? AND CodigoArticulo = ?"),
                    {proveedor, articulo}, &ok);
                // A failed count is treated like a count of 0: the warning is shown, but the line
                // stays valid.
                if (!ok || compras::Numero(n) == 0)
                    MensajeAviso(kArticuloNoHomologado);
            }
            MostrarStocksLinea();
        } else if (EsReferenciaOF(articulo)) {
            const int orden = EnteroRefPedido("OF", articulo);
            // A closed work order is only reported. What decides the line is the operation read
            // next, which must exist and be external.
            if (compras::Primero(*c, QStringLiteral("SELECT Situacion FROM ORDEN WHERE Numero = ?"), {orden})
                    .toString()
                    .trimmed()
                == QLatin1String("Cerrada"))
                MensajeInformacion(kOFCerrada);
            QVariant tipo, aviso;
            // Tells a missing operation from one whose type is empty; both are refused, but with
            // different messages.
            bool hallada = false;
            c->ReadRows(QStringLiteral("SELECT TipoOperacion, TextoAviso FROM OORDEN WHERE NumeroOrden = ? AND "
                                       "NumeroSecuencia = ?"),
                        {orden, EnteroRefPedido("SEC", articulo)}, 2, [&](const QVariant* v) {
                            hallada = true;
                            tipo = v[0];
                            aviso = v[1];
                        });
            if (!hallada) {
                MensajeAviso(kNoExisteArticuloNiOF);
                valido = false;
            } else if (tipo.toString().trimmed() != QLatin1String("Externa")) {
                MensajeAviso(kNoExterna);
                valido = false;
            } else if (ModuloDatos && !aviso.toString().trimmed().isEmpty()) {
                ModuloDatos->MostrarAviso(QStringLiteral("Aviso por Defecto:"), aviso.toString());
            }
        } else if (EsReferenciaUC(articulo) || EsReferenciaUE(articulo)) {
            // Both kinds share one query shape and differ only in the table and the name of the
            // unit part. For "UC:55/A1" the query goes to UDADCOM with order 55.
            const bool uc = EsReferenciaUC(articulo);
            if (!existe(QStringLiteral("SELECT NumeroOrden FROM ")
                            + (uc ? QStringLiteral("UDADCOM") : QStringLiteral("UDADEXT"))
                            + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                        {OrdenUnidadPedido(articulo), ParteRefPedido(uc ? "UC" : "UE", articulo)})) {
                MensajeAviso(uc ? kNoExisteUC : kNoExisteUE);
                valido = false;
            }
        } else if (MDAlmacen->AltaArticulo(articulo)) {
            // Read after AltaArticulo has returned true, so that an article it has just created is
            // found here.
            campo("Descripcion")
                ->SetAsString(compras::Primero(*c, QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                               {articulo})
                                  .toString());
            campo("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVACompra(proveedor, articulo, QString()));
        } else {
            // Refused without a message at this point.
            valido = false;
        }
    }
    // The delivery date once per check: on its own column, or with the
    // whole line.
    const TField* elegida = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
    // elegida can be null when the selected column has no field, so it is tested before its name
    // is read.
    const bool columnaEntrega =
        !Origen || (elegida && elegida->FieldName().compare(QLatin1String("FechaEntrega"), Qt::CaseInsensitive) == 0);
    if (valido && es("CodigoArticulo") && columnaEntrega && !campo("FechaEntrega")->IsNull()) {
        // Only the dates are compared, without the time, so a delivery on the day of the order
        // passes whatever the hours are.
        const QDate entrega = campo("FechaEntrega")->AsDateTime().date();
        const QDate pedido = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
        if (entrega.isValid() && pedido.isValid() && entrega < pedido) {
            MensajeAviso(kEntregaAnterior);
            valido = false;
        } else if (entrega.isValid() && entrega.dayOfWeek() >= 6) {
            // dayOfWeek gives 6 for Saturday and 7 for Sunday. A weekend is reported but accepted.
            MensajeInformacion(kEntregaFinDeSemana);
        }
    }
    const QString destino = valor("Destino");
    if (valido && es("Destino") && !destino.isEmpty()) {
        if (!ValidarDestino(destino)) {
            valido = false;
        } else if ((EsReferenciaOF(destino) && EsCodigoArticulo(articulo)) || EsReferenciaOT(destino)
                   || EsReferenciaUC(destino) || EsReferenciaUE(destino)) {
            if (EsReferenciaOF(destino)
                && compras::Primero(*c, QStringLiteral("SELECT Situacion FROM ORDEN WHERE Numero = ?"),
                                    {EnteroRefPedido("OF", destino)})
                           .toString()
                           .trimmed()
                       == QLatin1String("Cerrada"))
                MensajeInformacion(kOFCerrada);
            // Only a new line is searched for duplicates; an existing one would find itself in
            // LPEDIDOC.
            if (Table2->State() == TDataSetState::dsInsert) {
                QVariant pedido, linea;
                bool hallado = false;
                // The first match by order and line is enough for the question: if orders 12 and
                // 15 both have such a line, the user is shown the one of order 12.
                c->ReadRows(QStringLiteral("SELECT NumeroPedido, Linea FROM LPEDIDOC WHERE CodigoArticulo = ? AND "
                                           "Destino = ? ORDER BY NumeroPedido, Linea LIMIT 1"),
                            {articulo, destino}, 2, [&](const QVariant* v) {
                                hallado = true;
                                pedido = v[0];
                                linea = v[1];
                            });
                if (hallado) {
                    QString respuesta;
                    MensajeConfirmacion(QStringLiteral("¡Ya existe un pedido para este destino (") + pedido.toString()
                                            + u'/' + linea.toString() + QStringLiteral(")!. ")
                                            + QStringLiteral("¿Desea continuar en cualquier caso?"),
                                        QStringLiteral("NO"), respuesta);
                    if (respuesta == QLatin1String("NO"))
                        valido = false;
                }
            }
        }
    }
    if (valido && es("DestinoContable") && Param("PARACONT", "SolicitarDestinoApunte") == QLatin1String("SI")
        && !ValidarDestinoContable(valor("DestinoContable"), 1))
        valido = false;
    if (valido && es("DestinoContable2") && Param("PARACONT", "SolicitarDestino2Apunte") == QLatin1String("SI")
        && !ValidarDestinoContable(valor("DestinoContable2"), 2))
        valido = false;
    // A text line (no article, no quantity) is finished as it stands.
    if (Campo.isEmpty() && valor("CodigoArticulo").isEmpty() && campo("Cantidad")->AsFloat() == 0)
        campo("Estado")->SetAsString(QStringLiteral("Terminado"));
    // A line is priced in the order's currency: leaving its quantity, price
    // or a discount without one would show an amount of 0.
    if (valido && (es("Cantidad") || es("Precio") || es("Dto1") || es("Dto2") || es("Dto3"))
        && !ComprobarMonedaPedido(true))
        valido = false;
    // Amounts are calculated only for a line that has passed so far, after the currency check, and
    // not during an import.
    if (valido && !ImportacionEnCurso)
        CalcularLinea(Campo);
    // The article is read again from the field, since it may have been replaced above. A work
    // order operation skips this check; a whole-line check passes -1 instead of a column.
    if (valido && es("Version") && !EsReferenciaOF(valor("CodigoArticulo")) && ModuloDatos
        && !ValidarColumnasConLista(Rejilla, Campo.isEmpty() ? -1 : ColumnaSeleccionada(Rejilla)))
        valido = false;
    // The focus returns to the grid only when the grid itself asked for the whole line.
    if (!valido && Origen == Rejilla && Campo.isEmpty())
        DevolverFoco(Rejilla);
    return valido;
}

// Checks that the document named by a destination exists. A text that matches none of the
// reference kinds is accepted as it stands, and so is everything when there is no connection.
bool TfCCOMPEDI::ValidarDestino(const QString& Destino)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return true;
    bool valido = true;
    auto existe = [&](const QString& Sql, const QVariantList& Valores) {
        return compras::Primero(*c, Sql, Valores).isValid();
    };
    if (EsReferenciaPP(Destino)) {
        bool hallada = false;
        QString estado;
        // The reference names one line of another purchase order, by its PP and LPP parts, and
        // that line must still be in state Previsto.
        c->ReadRows(QStringLiteral("SELECT Estado FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                    {EnteroRefPedido("PP", Destino), EnteroRefPedido("LPP", Destino)}, 1, [&](const QVariant* v) {
                        hallada = true;
                        estado = v[0].toString().trimmed();
                    });
        if (!hallada) {
            MensajeAviso(kNoExistePrevisto);
            valido = false;
        } else if (estado != QLatin1String("Previsto")) {
            MensajeAviso(kNoEsPrevisto);
            valido = false;
        }
    }
    if (EsReferenciaOF(Destino)) {
        const int orden = EnteroRefPedido("OF", Destino);
        // The work order alone is enough here, so a destination without a sequence is accepted if
        // its order exists. An article reference is stricter: ValidarLinea requires the operation
        // itself.
        if (!existe(QStringLiteral("SELECT NumeroOrden FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                    {orden, EnteroRefPedido("SEC", Destino)})
            && !existe(QStringLiteral("SELECT Numero FROM ORDEN WHERE Numero = ?"), {orden})) {
            MensajeAviso(kNoExisteOFSecuencia);
            valido = false;
        }
    } else if (EsReferenciaOT(Destino)) {
        if (!existe(QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE NumeroOrden = ?"),
                    {EnteroRefPedido("OT", Destino)})) {
            MensajeAviso(kNoExisteOT);
            valido = false;
        }
    } else if (EsReferenciaUC(Destino) || EsReferenciaUE(Destino)) {
        const bool uc = EsReferenciaUC(Destino);
        if (!existe(QStringLiteral("SELECT NumeroOrden FROM ")
                        + (uc ? QStringLiteral("UDADCOM") : QStringLiteral("UDADEXT"))
                        + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                    {OrdenUnidadPedido(Destino), ParteRefPedido(uc ? "UC" : "UE", Destino)})) {
            MensajeAviso(uc ? kNoExisteUC : kNoExisteUE);
            valido = false;
        }
    }
    return valido;
}
