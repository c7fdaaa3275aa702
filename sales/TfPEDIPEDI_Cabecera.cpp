// The order window's header: a new order and its number (running or by
// series), the header checks, the customer's defaults and delivery
// addresses, dates, currency, the lines posted again after a header save,
// and the header's freight terms, net weight and state.
#include "sales/TfPEDIPEDI.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QLabel>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfPediPediCabecera {

double NumeroCab(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// The caption of LabelNumeroRegistro doubles as a mode flag. While it equals kSeriePed the number
// field holds a series code, and ClaveVaciaAlSalir and ValidarDatos branch on that text, so set
// the label through these two constants.
const QString kSeriePed = QStringLiteral("Serie");
const QString kNumeroRegistroPed = QStringLiteral("N.Registro");
const QString kPreguntaRecalcularPed = QStringLiteral(
    "El cambio que ha realizado afecta a las líneas del pedido. ¿Desea que se recalculen los datos asociados a las "
    "líneas?");
const QString kPreguntaTerminadasPed = QStringLiteral(
    "Existen líneas de pedido en estado \"Terminado\". ¿Desea que se recalculen los datos de todas formas?");

} // namespace tfPediPediCabecera

using namespace tfPediPediCabecera;

// ------------------------------------------------------------ a new order

void TfPEDIPEDI::CompletarNuevoRegistro()
{
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(TModuloDatosModulo::Hoy());
    Table1->FieldByName(QStringLiteral("Estado"))->SetAsString(QStringLiteral("Pendiente"));
    Table1->FieldByName(QStringLiteral("ImporteAnticipo"))->SetAsFloat(0);
    Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->Clear();
    // With series on, the number stays empty here, because it depends on the series code still to
    // be typed; ValidarDatos replaces that code with the real order number. Without series the
    // running number is assigned at once, asking with series 0.
    if (TMDPedidos::Parametro(QStringLiteral("Series")) == QLatin1String("SI")) {
        // The user types the series code in the number field.
        LabelNumeroRegistro->setText(kSeriePed);
        Table1->FieldByName(QStringLiteral("NumeroRegistro"))->Clear();
        return;
    }
    LabelNumeroRegistro->setText(kNumeroRegistroPed);
    Table1->FieldByName(QStringLiteral("NumeroRegistro"))->SetAsInteger(TMDPedidos::SiguienteNumeroPedido(0));
}

// Handles leaving the key field empty. In series mode the user is sent back to type a code and the
// new record stays open; otherwise the record is cancelled.
void TfPEDIPEDI::ClaveVaciaAlSalir()
{
    if (LabelNumeroRegistro->text() == kSeriePed) {
        MensajeAviso(textosPedidoCliente::kNoExisteSerie);
        DevolverFoco(EditNumeroRegistro);
        return;
    }
    // Without series an order whose number was emptied is given up.
    Table1->Cancel();
}

// Leaving the number field (the standard master's key exit asks this once
// the key holds a number in range).
bool TfPEDIPEDI::ValidarDatos(int)
{
    // Moving to pbCancelar has to pass unchecked, or a wrong key would hold the user in the field
    // and the order could not be given up.
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return true;
    // Both values come from a SERIE row, so without series they are reset and nothing from an
    // earlier order carries over.
    if (TMDPedidos::Parametro(QStringLiteral("Series")) != QLatin1String("SI")) {
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
    }
    // Turns a typed series code into an order number. With 5 typed, SERIE row 5 is read,
    // SiguienteNumeroPedido(5) gives the number, and that number overwrites the 5 in the field.
    if (LabelNumeroRegistro->text() == kSeriePed && Table1->State() == TDataSetState::dsInsert) {
        const int serie = Table1->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger();
        const QVariantList s =
            FilaDocumento(QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 3);
        // An unknown series and a failed numbering both end as -1 and share one message. The
        // return below also guards the s.at() calls further down, which need a non-empty row.
        const int numero = s.isEmpty() ? -1 : TMDPedidos::SiguienteNumeroPedido(serie);
        if (numero == -1) {
            MensajeAviso(textosPedidoCliente::kNoExisteSerie);
            DevolverFoco(EditNumeroRegistro);
            return false;
        }
        bool ok = false;
        // A blank or non-numeric FormaPago in the series gives 0, the same value as when series
        // are off.
        const int forma = s.at(1).toString().trimmed().toInt(&ok);
        FormaPagoSerie = ok ? forma : 0;
        ModalidadIVASerie = s.at(2).toString().trimmed();
        // The caption must change together with the field. If it stayed at kSeriePed, the next
        // exit would take the assigned order number for a series code and number the order again.
        LabelNumeroRegistro->setText(kNumeroRegistroPed);
        Table1->FieldByName(QStringLiteral("NumeroRegistro"))->SetAsInteger(numero);
    }
    // Read as 64 bits so that a value too large for an int still reaches the range test; 999999999
    // passes and 1000000000 is refused.
    const qlonglong numero = Table1->FieldByName(QStringLiteral("NumeroRegistro"))->Value().toLongLong();
    if (numero <= 0 || numero >= 1000000000) {
        MensajeAviso(QStringLiteral("¡ El valor debe estar entre 1 y 999999999 !"));
        DevolverFoco(EditNumeroRegistro);
        return false;
    }
    // Passing the edit as Sender asks for the field-level checks; the missing customer and
    // currency checks wait until the header is posted.
    return ValidarCampo(EditNumeroRegistro);
}

// Shared check for header and lines. A null Sender means the whole record is about to be saved, as
// from Table1BeforePost; otherwise one control is being left. False means the caller must not go
// on.
bool TfPEDIPEDI::ValidarCampo(QObject* Sender)
{
    if (ActiveControl() == pbCancelar || !(EditandoCabecera() || EditandoLineas()))
        return true;
    if (!EditandoCabecera()) {
        if (!Sender)
            return ValidarLinea(QString());
        if (Sender != Rejilla)
            return true;
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        // The "?" keeps a grid without a selected column from looking like the whole-line check
        // above, which passes an empty name.
        return ValidarLinea(campo ? campo->FieldName() : QStringLiteral("?"));
    }
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    if (!Sender && Table1->State() == TDataSetState::dsInsert && cliente == 0) {
        MensajeAviso(textosPedidoCliente::kAsignarCliente);
        DevolverFoco(EditCodigoCliente);
        return false;
    }
    if (!Sender && !ComprobarMonedaDocumento(textosPedidoCliente::kAlPedido, false))
        return false;
    // A repeated customer reference gives a warning but does not block the save. The order's own
    // number is excluded, or a saved order would match itself.
    const QString suPedido = Table1->FieldByName(QStringLiteral("SuPedido"))->AsString().trimmed();
    if (!suPedido.isEmpty()
        && NumeroCab(ValorDocumento(QStringLiteral("SELECT COUNT(*) FROM PEDIDO WHERE CodigoCliente = ? AND SuPedido = ? AND "
                                       "NumeroRegistro <> ?"),
                        {cliente, suPedido, NumeroRegistroActual()}))
               != 0)
        MensajeAviso(textosPedidoCliente::kMismoSuPedido);
    // The answer is kept in ForzadoRecalculoLineasPedido, and a non-empty value stops the question
    // from coming up again at later field exits or at the post. Table1AfterPost clears it.
    if (Table1->State() == TDataSetState::dsEdit && ModuloDatos && ForzadoRecalculoLineasPedido.isEmpty()
        && ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Fecha;CodigoCliente;Cambio"), DatosAnteriores)) {
        QString respuesta;
        MensajeConfirmacion(kPreguntaRecalcularPed, QStringLiteral("NO"), respuesta);
        ForzadoRecalculoLineasPedido = respuesta == QLatin1String("SI") ? QStringLiteral("SI") : QStringLiteral("NO");
        // Changing the date asks a second time if at least one line is "Terminado". Answering
        // anything but SI here turns the earlier SI into NO for the whole order, not just for the
        // finished lines.
        if (ForzadoRecalculoLineasPedido == QLatin1String("SI")
            && ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Fecha"), DatosAnteriores)
            && ValorDocumento(QStringLiteral("SELECT Linea FROM LPEDIDO WHERE NumeroRegistro = ? AND Estado = 'Terminado' "
                                    "LIMIT 1"),
                     {NumeroRegistroActual()})
                   .isValid()) {
            MensajeConfirmacion(kPreguntaTerminadasPed, QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                ForzadoRecalculoLineasPedido = QStringLiteral("NO");
        }
    }
    return true;
}

// ------------------------------------------------------------ header events

void TfPEDIPEDI::Table1BeforeEdit(QObject*)
{
    // This snapshot is what HaCambiadoValorCampo compares against, both before and after the post.
    if (ModuloDatos)
        DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
}

void TfPEDIPEDI::Table1BeforePost(QObject*)
{
    // The state is saved now because the dataset has left dsEdit or dsInsert by the time
    // Table1AfterPost runs, which needs to know which of them it was.
    fEstadoAnteriorCabecera = Table1->State();
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
}

void TfPEDIPEDI::Table1AfterPost(QObject*)
{
    LabelNumeroRegistro->setText(kNumeroRegistroPed);
    // The lines must be posted again before the two clears below, since this test reads
    // DatosAnteriores and the line posting reads ForzadoRecalculoLineasPedido. New orders skip
    // this step.
    if (fEstadoAnteriorCabecera == TDataSetState::dsEdit && ModuloDatos
        && ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Fecha;CodigoCliente;Cambio"), DatosAnteriores))
        RegrabarLineasCabecera();
    ForzadoRecalculoLineasPedido.clear();
    DatosAnteriores.clear();
    RefrescarCabecera();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
}

void TfPEDIPEDI::RegrabarLineasCabecera()
{
    // Each ordinary line is posted again: its checks and pricing run, and
    // ForzadoRecalculoLineasPedido says whether it is priced again.
    RegrabarLineasDocumento(NumeroRegistroActual(), {});
}

// ------------------------------------------------------------ customer

void TfPEDIPEDI::EditCodigoClienteExit(QObject*)
{
    ClienteDejado(textosPedidoCliente::kAvisoPedido, "CIF", EditSuPedido);
}

void TfPEDIPEDI::BuscarDatosDBEdit(QObject* Sender)
{
    BuscarClienteODireccion(Sender);
}

// ------------------------------------------------------------ date, currency, discounts

void TfPEDIPEDI::EditFechaExit(QObject*)
{
    if (!EditandoCabecera())
        return;
    Proteger([this] {
        // The typed text goes into the field first, so the null test sees what the user left; an
        // emptied date becomes today.
        EditFecha->UpdateRecord();
        TField* fecha = Table1->FieldByName(QStringLiteral("Fecha"));
        if (fecha->IsNull())
            fecha->SetAsDateTime(TModuloDatosModulo::Hoy());
    });
}

// ------------------------------------------------------------ freight, weight, state

void TfPEDIPEDI::CalculoPortes()
{
    const int numero = NumeroRegistroActual();
    if (EsImportacionOfertas || numero == 0)
        return;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QString actual = Table1->FieldByName(QStringLiteral("TipoPortes"))->AsString().trimmed();
    QString tipo = actual;
    double importe = Table1->FieldByName(QStringLiteral("ImportePortes"))->AsFloat();
    const QVariantList c = FilaDocumento(QStringLiteral("SELECT Codigo, PortesPagadosDesde, TipoPortes FROM CLIENTE WHERE "
                                               "Codigo = ?"),
                                {cliente}, 3);
    // A customer row that is not found counts as no threshold and no terms, so the general
    // parameters apply.
    double desde = c.isEmpty() ? 0 : NumeroCab(c.at(1));
    const QString tipoCliente = c.isEmpty() ? QString() : c.at(2).toString().trimmed();
    // The general threshold replaces the customer's only if both customer values are unset. A
    // customer with a threshold of 500 but no terms keeps the 500 and takes just the terms from
    // TipoPortesVenta.
    if (tipoCliente.isEmpty() && desde == 0) {
        tipo = ParamGeneral("TipoPortesVenta");
        desde = ParamGeneral("PortesPagadosDesdeVenta").toDouble();
    }
    if (tipoCliente == QLatin1String("Pagados")) {
        tipo = QStringLiteral("Pagados");
        importe = 0;
    } else {
        // Cancelled lines do not count towards the threshold.
        TotalesPedido t;
        TMDPedidos::CalculaTotalesPedido(numero, QStringLiteral("ExcluirAnulados"), t);
        // A threshold of 0 means none. With 300, a base of 300 or 320 gives "Pagados" and amount
        // 0, while 250 falls back to the customer's or the general terms and keeps the header's
        // amount.
        if (desde > 0 && t.BaseImponible >= desde) {
            tipo = QStringLiteral("Pagados");
            importe = 0;
        } else {
            tipo = tipoCliente.isEmpty() ? ParamGeneral("TipoPortesVenta") : tipoCliente;
        }
    }
    // Unchanged terms end here, which spares a write and a header refresh.
    if (tipo == actual)
        return;
    if (fw::ventas::GrabarPortes(TMDPedidos::Conexion(), QStringLiteral("PEDIDO"), QStringLiteral("NumeroRegistro"),
                                 numero, tipo, importe))
        RefrescarCabecera();
}

void TfPEDIPEDI::CalculoPesoNeto()
{
    const int numero = NumeroRegistroActual();
    if (EsImportacionOfertas || numero == 0)
        return;
    TotalesPedido t;
    TMDPedidos::CalculaTotalesPedido(numero, QStringLiteral("ExcluirAnulados"), t);
    // The weight is stored through the connection rather than by editing Table1, so the header is
    // reloaded to show it and the post events above do not run.
    if (fw::ventas::GrabarPesoNeto(TMDPedidos::Conexion(), QStringLiteral("PEDIDO"), QStringLiteral("NumeroRegistro"),
                                   numero, t.TotalPesoNeto))
        RefrescarCabecera();
}

void TfPEDIPEDI::Table1CalcFields(QObject*)
{
    Table1->FieldByName(QStringLiteral("EstadoGlobal"))
        ->SetAsString(TMDPedidos::EstadoPedidoTexto(NumeroRegistroActual()));
    CalcularPieCabecera();
}

QString TfPEDIPEDI::ModalidadIVAPedido() const
{
    // Without series there is no VAT mode to take from one, and the result is empty.
    if (TMDPedidos::Parametro(QStringLiteral("Series")) != QLatin1String("SI"))
        return QString();
    return TMDFacturacion::GetModalidadIVASerie(NumeroRegistroActual());
}
