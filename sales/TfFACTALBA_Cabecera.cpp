// The delivery-note window's header: a new note and its number (running or
// by series), the header checks, the customer's defaults, the header edits
// that act as they are left, the lines posted again after a header save,
// the calculated fields, the shipment guard and the remarks.
#include "sales/TfFACTALBA.h"

#include "accounting/TMDContabilidad.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Bancos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TotalesVentas.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTime>

#include <optional>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfFactAlbaCabecera {

const QString kSerieAlb = QStringLiteral("Serie");
const QString kNumeroAlbaranAlb = QStringLiteral("Nº Albaran");
const QString kNumeroAlbaranSerieAlb = QStringLiteral("Nº Albarán");
const QString kCamposLineasAlb = QStringLiteral("Fecha;Hora;CodigoCliente;Cambio;CodigoAlmacenEntrada");
const QString kPreguntaRecalcularAlb = QStringLiteral(
    "El cambio que ha realizado afecta a las líneas del albarán. ¿Desea que se recalculen los datos asociados a las "
    "líneas?");

bool SeriesAlb()
{
    return TMDFacturacion::Parametro(QStringLiteral("Series")) == QLatin1String("SI");
}

// The fields a carrier shipment depends on, with what changing one says.
struct TCampoEnvioAlb {
    const char* Campo;
    const char* Texto;
};
const TCampoEnvioAlb kCamposEnvioAlb[] = {
    {"CodigoTransporte", "¡ No se puede modificar el transportista. Este albarán tiene asociado una etiqueta de "
                         "expedición, tiene que eliminarla para poder continuar !"},
    {"NumeroBultos", textosAlbaran::kBultosConEnvio},
    {"PesoBruto", "¡ No se puede modificar el peso bruto. Este albarán tiene asociado una etiqueta de expedición, "
                  "tiene que eliminarla para poder continuar !"},
    {"TipoPortes", "¡ No se puede modificar el tipo de porte. Este albarán tiene asociado una etiqueta de "
                   "expedición, tiene que eliminarla para poder continuar !"},
};

} // namespace tfFactAlbaCabecera

using namespace tfFactAlbaCabecera;

// ------------------------------------------------------------ a new note

void TfFACTALBA::CompletarNuevoRegistro()
{
    const QDateTime ahora = QDateTime::currentDateTime();
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(TModuloDatosModulo::Hoy());
    Table1->FieldByName(QStringLiteral("Hora"))
        ->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(ahora.time().hour(), ahora.time().minute(),
                                                              ahora.time().second())));
    Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->Clear();
    if (SeriesAlb()) {
        // The user types the series code in the number field.
        LabelNumeroAlbaran->setText(kSerieAlb);
        Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->Clear();
        return;
    }
    LabelNumeroAlbaran->setText(kNumeroAlbaranAlb);
    Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->SetValue(TMDFacturacion::NuevoNumeroAlbaran(0));
}

void TfFACTALBA::ClaveVaciaAlSalir()
{
    if (SeriesAlb()) {
        MensajeAviso(textosAlbaran::kNoExisteSerie);
        DevolverFoco(EditNumeroAlbaran);
        return;
    }
    Table1->Cancel();
}

// Leaving the number field (the standard master's key exit asks this once
// the key holds a number).
bool TfFACTALBA::ValidarDatos(int)
{
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return true;
    if (!SeriesAlb()) {
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
    }
    if (LabelNumeroAlbaran->text() == kSerieAlb && Table1->State() == TDataSetState::dsInsert) {
        const int serie = Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->AsInteger();
        const QVariantList s = FilaDocumento(
            QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 3);
        const qlonglong numero = s.isEmpty() ? -1 : TMDFacturacion::NuevoNumeroAlbaran(serie);
        if (numero <= 0) {
            MensajeAviso(textosAlbaran::kNoExisteSerie);
            DevolverFoco(EditNumeroAlbaran);
            return false;
        }
        bool ok = false;
        const int forma = s.at(1).toString().trimmed().toInt(&ok);
        FormaPagoSerie = ok ? forma : 0;
        ModalidadIVASerie = s.at(2).toString().trimmed();
        LabelNumeroAlbaran->setText(kNumeroAlbaranSerieAlb);
        Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->SetValue(numero);
    }
    const qlonglong numero = Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->Value().toLongLong();
    if (numero < 1 || numero > 9999999999LL) {
        MensajeAviso(QStringLiteral("¡ El valor debe estar entre 1 y 9999999999 !"));
        DevolverFoco(EditNumeroAlbaran);
        return false;
    }
    return ValidarCampo(EditNumeroAlbaran);
}

// ------------------------------------------------------------ checks

bool TfFACTALBA::ValidarCampo(QObject* Sender)
{
    if (ActiveControl() == pbCancelar || !(EditandoCabecera() || EditandoLineas()))
        return true;
    if (EditandoCabecera())
        return ValidarCabecera(Sender);
    if (!Sender)
        return ValidarLinea(QString());
    if (Sender != Rejilla)
        return true;
    // Leaving the grid leaves the column the cursor stands in.
    return ValidarColumnaLinea(Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla)));
}

bool TfFACTALBA::ValidarCabecera(QObject* Sender)
{
    const auto f = [this](const char* Nombre) { return Table1->FieldByName(QLatin1String(Nombre)); };
    const auto deja = [&](QObject* Control) { return !Sender || Sender == Control; };
    const bool todo = !Sender;
    const int cliente = f("CodigoCliente")->AsInteger();
    // 1. The date.
    if (deja(EditFecha) && !f("Fecha")->IsNull() && f("Fecha")->AsDateTime().date() < QDate(1990, 1, 1)) {
        MensajeAviso(textosAlbaran::kFechaNoValida);
        DevolverFoco(EditFecha);
        return false;
    }
    // 2. The bank branch, created when the user asks.
    const QString entidad = f("CodigoEntidad")->AsString().trimmed();
    const QString sucursal = f("CodigoSucursal")->AsString().trimmed();
    if (deja(EditCodigoSucursal) && ParamGeneral("ValidarEntidadSucursal") != QLatin1String("NO")
        && (!entidad.isEmpty() || !sucursal.isEmpty()) && ModuloDatos
        && !ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("ENTIDAD"), entidad + u';' + sucursal, QString())) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("No existe la Entidad/Sucursal Bancaria. ¿Desea crearla ahora?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI")
            || !ModuloDatos->MantenerRegistroSinTabla(QStringLiteral("ENTIDAD"), entidad + u';' + sucursal,
                                                      QStringLiteral("NombreEntidad;NombreSucursal;Poblacion"),
                                                      QString(), QStringLiteral("Insertar"), QString())) {
            DevolverFoco(EditCodigoSucursal);
            return false;
        }
    }
    // 3. The domestic account only warns.
    const QString cuenta = f("NumeroCuenta")->AsString().trimmed();
    if (!cuenta.isEmpty()
        && !CuentaBancariaValida(entidad + sucursal + f("DigitosControl")->AsString().trimmed() + cuenta))
        MensajeAviso(QStringLiteral("¡La CCC (Entidad-Sucursal-DC-Numero de Cuenta) no es válida!"));
    // 4.-6. The invoices this note corrects, without blanks.
    TField* rectificadas = f("NumeroFacturaRectificada");
    QString numeros = rectificadas->AsString();
    numeros.remove(u' ');
    if (deja(EditNumeroFacturaRectificada)) {
        if (!numeros.isEmpty()) {
            if (numeros != rectificadas->AsString())
                rectificadas->SetAsString(numeros);
            const QString origen =
                ValorDocumento(QStringLiteral("SELECT Origen FROM CLIENTE WHERE Codigo = ?"), {cliente}).toString();
            if (MDContabilidad
                && !MDContabilidad->ValidarNumeroFacturaRectificada(QStringLiteral("FACTURA"), numeros, origen,
                                                                    f("TotalAlbaran")->AsFloat(), 0,
                                                                    QString::number(cliente))) {
                DevolverFoco(EditNumeroFacturaRectificada);
                return false;
            }
        } else {
            if (!f("TipoFacturaRectificativa")->AsString().isEmpty())
                f("TipoFacturaRectificativa")->Clear();
            if (!f("ClaveTipoFactura")->AsString().isEmpty())
                f("ClaveTipoFactura")->Clear();
        }
    }
    if (todo && !numeros.isEmpty() && f("TipoFacturaRectificativa")->AsString().trimmed().isEmpty()) {
        MensajeAviso(textosAlbaran::kTipoRectificativa);
        return false;
    }
    if (todo && !numeros.isEmpty() && f("ClaveTipoFactura")->AsString().trimmed().isEmpty()) {
        MensajeAviso(textosAlbaran::kClaveTipoFactura);
        return false;
    }
    // 7. A new note needs its customer.
    if (todo && Table1->State() == TDataSetState::dsInsert && cliente == 0) {
        MensajeAviso(textosAlbaran::kAsignarCliente);
        DevolverFoco(EditCodigoCliente);
        return false;
    }
    // 7b. The currency its lines are priced in.
    if (todo && !ComprobarMonedaDocumento(textosAlbaran::kAlAlbaran, false))
        return false;
    // 8. The country.
    const QString pais = f("CodigoPais")->AsString().trimmed();
    if (deja(EditCodigoPais) && !pais.isEmpty()
        && !ValorDocumento(QStringLiteral("SELECT Codigo FROM PAIS WHERE Codigo = ?"), {pais}).isValid()) {
        MensajeAviso(QStringLiteral("¡No existe el Código de País!"));
        DevolverFoco(EditCodigoPais);
        return false;
    }
    // 9. A freight amount needs its type.
    if (todo && f("TipoPortes")->AsString().trimmed().isEmpty() && f("ImportePortes")->AsFloat() != 0) {
        MensajeAviso(QStringLiteral(
            "¡Debe rellenar el Tipo de Portes cuando el Importe de Portes es distinto de cero!"));
        return false;
    }
    // 10. A change the lines follow asks whether they are priced again.
    if (Table1->State() == TDataSetState::dsEdit && ModuloDatos && ForzadoRecalculoLineasAlbaran.isEmpty()
        && ModuloDatos->HaCambiadoValorCampo(Table1, kCamposLineasAlb, DatosAnteriores)) {
        QString respuesta;
        MensajeConfirmacion(kPreguntaRecalcularAlb, QStringLiteral("NO"), respuesta);
        ForzadoRecalculoLineasAlbaran =
            respuesta == QLatin1String("SI") ? QStringLiteral("SI") : QStringLiteral("NO");
    }
    return true;
}

// ------------------------------------------------------------ header events

void TfFACTALBA::Table1BeforeEdit(QObject*)
{
    if (ModificandoObservaciones)
        return;
    if (Facturado()) {
        MensajeAviso(textosAlbaran::kYaFacturado);
        fw::dataset::Abort();
    }
    if (ModuloDatos)
        DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
}

void TfFACTALBA::Table1BeforePost(QObject*)
{
    EstadoAnterior = Table1->State();
    if (!ModificandoObservaciones && !ValidarCampo(nullptr))
        fw::dataset::Abort();
    if (!EsImportacionPedidos && !fTransaccionPropia && !AbrirTransaccion())
        fw::dataset::Abort();
}

void TfFACTALBA::Table1AfterPost(QObject*)
{
    LabelNumeroAlbaran->setText(kNumeroAlbaranAlb);
    if (EstadoAnterior == TDataSetState::dsEdit && !ModificandoObservaciones && ModuloDatos
        && ModuloDatos->HaCambiadoValorCampo(Table1, kCamposLineasAlb, DatosAnteriores))
        RegrabarLineasCabecera();
    if (!EsImportacionPedidos)
        CerrarTransaccion();
    ForzadoRecalculoLineasAlbaran.clear();
    DatosAnteriores.clear();
    RefrescarCabecera();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
}

void TfFACTALBA::RegrabarLineasCabecera()
{
    // Each ordinary line is posted again inside the header's transaction:
    // its checks, pricing (as ForzadoRecalculoLineasAlbaran says) and new
    // stock movement. A line that fails marks the transaction failed.
    HayQueModificarLinea = true;
    RegrabarLineasDocumento(NumeroAlbaranActual(), [this] { MarcarFallo(); });
    HayQueModificarLinea = false;
}

QString TfFACTALBA::OrigenCliente(int Cliente)
{
    if (OrigenesEnSalida) {
        const auto leido = OrigenesEnSalida->constFind(Cliente);
        if (leido != OrigenesEnSalida->constEnd())
            return *leido;
    }
    const QString origen =
        ValorDocumento(QStringLiteral("SELECT Origen FROM CLIENTE WHERE Codigo = ?"), {Cliente}).toString();
    if (OrigenesEnSalida)
        OrigenesEnSalida->insert(Cliente, origen);
    return origen;
}

void TfFACTALBA::Table1CalcFields(QObject*)
{
    const int numero = NumeroAlbaranActual();
    if (EsImportacionPedidos || (pbGrid_Zoom && pbGrid_Zoom->isChecked()) || numero == 0)
        return;
    const auto poner = [this](const char* Campo, const QVariant& Valor) {
        Table1->FieldByName(QLatin1String(Campo))->SetValue(Valor);
    };
    // The header read again after a line's save keeps its payment method:
    // its description stays as it was read.
    const int fpago = Table1->FieldByName(QStringLiteral("CodigoFPago"))->AsInteger();
    if (!ReleyendoCabeceraEnSuSitio() || !FPagoMostrada || FPagoMostrada->first != fpago)
        FPagoMostrada = qMakePair(
            fpago,
            ValorDocumento(QStringLiteral("SELECT Descripcion FROM FPAGO WHERE Codigo = ?"), {fpago}).toString());
    poner("DescripcionFPago", FPagoMostrada->second);
    poner("Origen", OrigenCliente(Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger()));
    // The header read again after a line's save is the stored row: its
    // totals take its values as read.
    std::optional<fw::funciones::TCabeceraLeidaVenta> leida;
    if (ReleyendoCabeceraEnSuSitio()) {
        QStringList nombres = fw::funciones::ColumnasCabeceraVenta().split(QStringLiteral(", "));
        nombres << QStringLiteral("PorcentajeRetencionIRPF");
        QVariantList valores;
        for (const QString& nombre : std::as_const(nombres))
            if (const TField* campo = Table1->FindField(nombre); campo && !campo->Calculated())
                valores << campo->Value();
        if (valores.size() == 14)
            leida.emplace(QStringLiteral("ALBARAN"), numero, valores);
    }
    TTotalesAlbaran t{};
    TMDFacturacion::CalculaTotalesAlbaran(numero, QStringLiteral("Todo"), false, t);
    // The first eight totals, in their order.
    const char* const campos[] = {"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago",
                                  "ImporteRgoFinanciacion", "Subtotal", "BaseImponible", "Impuestos", "TotalAlbaran"};
    for (int i = kImporteDtoComercialAlbaran; i <= kTotalAlbaran; ++i)
        poner(campos[i], t.at(static_cast<size_t>(i)));
}

void TfFACTALBA::ComprobarEnvio(const TField* Campo)
{
    if (fCancelandoEnvio || Table1->State() != TDataSetState::dsEdit
        || Table1->FieldByName(QStringLiteral("IdEnvio"))->AsString().trimmed().isEmpty())
        return;
    for (const TCampoEnvioAlb& e : kCamposEnvioAlb) {
        if (Campo->FieldName().compare(QLatin1String(e.Campo), Qt::CaseInsensitive) != 0)
            continue;
        if (ModuloDatos && !ModuloDatos->HaCambiadoValorCampo(Table1, QLatin1String(e.Campo), DatosAnteriores))
            return;
        fCancelandoEnvio = true;
        MensajeAviso(QString::fromUtf8(e.Texto));
        Proteger([this] { Table1->Cancel(); });
        fCancelandoEnvio = false;
        return;
    }
}

// ------------------------------------------------------------ customer

void TfFACTALBA::EditCodigoClienteExit(QObject*)
{
    if (!EditandoCabecera())
        return;
    ClienteDejado(textosAlbaran::kAvisoAlbaran, "CIF", EditSuPedido);
    if (!EditandoCabecera())
        return;
    // What a delivery note takes of its customer besides a sales
    // document's terms: its invoicing group, withholding, bank, country and
    // consignment warehouse; the special discount and the corrected
    // invoices start empty.
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QStringList campos{QStringLiteral("CodigoAgrupacion"), QStringLiteral("PorcentajeRetencionIRPF"),
                             QStringLiteral("CodigoEntidad"),    QStringLiteral("CodigoSucursal"),
                             QStringLiteral("DigitosControl"),   QStringLiteral("NumeroCuenta"),
                             QStringLiteral("CodigoIBAN"),       QStringLiteral("CodigoSWIFT"),
                             QStringLiteral("CodigoPais"),       QStringLiteral("CodigoAlmacenConsignacion")};
    const QVariantList v = FilaDocumento(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
                                             + QStringLiteral(" FROM CLIENTE WHERE Codigo = ?"),
                                         {cliente}, int(campos.size()));
    if (v.isEmpty())
        return;
    Proteger([&] {
        for (int i = 0; i < campos.size() - 1; ++i) {
            TField* f = Table1->FieldByName(campos.at(i));
            if (v.at(i).isNull())
                f->Clear();
            else
                f->SetAsString(v.at(i).toString().trimmed());
        }
        // Only the customer's address 1 is chosen; a choice left from
        // another customer goes. The address chosen carries its country.
        const QString direccion = Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->AsString().trimmed();
        const QVariant menor = ValorDocumento(
            QStringLiteral("SELECT MIN(CodigoDireccion) FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = ?"),
            {cliente, QStringLiteral("Envio")});
        if (!direccion.isEmpty() && menor.toString().trimmed().toInt() != 1)
            Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->Clear();
        else if (!direccion.isEmpty()) {
            const QVariant pais = ValorDocumento(
                QStringLiteral("SELECT CodigoPais FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = ? AND "
                               "CodigoDireccion = ?"),
                {cliente, QStringLiteral("Envio"), direccion});
            if (pais.isValid())
                Table1->FieldByName(QStringLiteral("CodigoPais"))->SetAsString(pais.toString().trimmed());
        }
        Table1->FieldByName(QStringLiteral("DtoEspecial"))->SetAsFloat(0);
        Table1->FieldByName(QStringLiteral("NumeroFacturaRectificada"))->Clear();
        TipoPortes = Table1->FieldByName(QStringLiteral("TipoPortes"))->AsString();
        const QString consignacion = v.last().toString().trimmed();
        if (!consignacion.isEmpty())
            Table1->FieldByName(QStringLiteral("CodigoAlmacenEntrada"))->SetAsString(consignacion);
    });
}

void TfFACTALBA::BuscarDatosDBEdit(QObject* Sender)
{
    if (BuscarClienteODireccion(Sender))
        return;
    if (Sender == EditCodigoEntidad || Sender == EditCodigoSucursal) {
        BuscarParaCampo(Table1, QStringLiteral("CodigoEntidad"), QStringLiteral("ENTIDAD"), QString(),
                        [this](const QStringList& Clave) {
                            if (Clave.size() > 1)
                                Table1->FieldByName(QStringLiteral("CodigoSucursal"))->SetAsString(Clave.at(1));
                            return Clave.value(0);
                        });
    } else if (Sender == EditCodigoPais) {
        BuscarParaCampo(Table1, QStringLiteral("CodigoPais"), QStringLiteral("PAIS"));
    } else if (Sender == EditNumeroFacturaRectificada) {
        Proteger([this] {
            if (!EditandoCabecera())
                Table1->Edit();
            const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
            if (!MDContabilidad)
                return;
            const QString origen =
                ValorDocumento(QStringLiteral("SELECT Origen FROM CLIENTE WHERE Codigo = ?"), {cliente}).toString();
            // The customer's code is a number: the condition carries no text.
            Table1->FieldByName(QStringLiteral("NumeroFacturaRectificada"))
                ->SetAsString(MDContabilidad->SeleccionarNumeroFacturaRectificada(
                    QStringLiteral("FACTURA"), QStringLiteral("(CodigoCliente = %1)").arg(cliente),
                    Table1->FieldByName(QStringLiteral("NumeroFacturaRectificada"))->AsString(), origen));
        });
    } else if (Sender == EditCodigoIBAN || Sender == EditCodigoSWIFT) {
        Proteger([this] {
            if (!EditandoCabecera())
                Table1->Edit();
        });
    }
}

// ------------------------------------------------------------ header edits

void TfFACTALBA::EditCodigoPaisExit(QObject*)
{
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return;
    Proteger([this] {
        EditCodigoPais->UpdateRecord();
        if (!ValidarCampo(EditCodigoPais))
            return;
        TField* pais = Table1->FieldByName(QStringLiteral("Pais"));
        if (Table1->State() == TDataSetState::dsEdit && !pais->AsString().trimmed().isEmpty())
            return;
        const QVariant nombre =
            ValorDocumento(QStringLiteral("SELECT Nombre FROM PAIS WHERE Codigo = ?"),
                           {Table1->FieldByName(QStringLiteral("CodigoPais"))->AsString().trimmed()});
        if (nombre.isValid())
            pais->SetAsString(nombre.toString().trimmed());
    });
}

void TfFACTALBA::EditNumeroFacturaRectificadaExit(QObject*)
{
    if (!EditandoCabecera())
        return;
    Proteger([this] {
        EditNumeroFacturaRectificada->UpdateRecord();
        TField* f = Table1->FieldByName(QStringLiteral("NumeroFacturaRectificada"));
        QString numeros = f->AsString();
        while (numeros.contains(QStringLiteral(",,")))
            numeros.replace(QStringLiteral(",,"), QStringLiteral(","));
        while (numeros.endsWith(u','))
            numeros.chop(1);
        if (numeros != f->AsString())
            f->SetAsString(numeros);
    });
}

void TfFACTALBA::EditPlazoEntregaExit(QObject*)
{
    if (!EditandoCabecera() || QApplication::focusWidget() == pbCancelar)
        return;
    if (!ValidarCampo(EditPlazoEntrega)) {
        DevolverFoco(EditPlazoEntrega);
        return;
    }
    // Leaving the delivery term of a new note goes on to its lines.
    if (Table1->State() == TDataSetState::dsInsert)
        SetActiveControl(Rejilla);
}

void TfFACTALBA::ValidacionWinControl(QObject* Sender)
{
    if (!EditandoCabecera() || QApplication::focusWidget() == pbCancelar)
        return;
    if (auto* e = qobject_cast<fw::ui::TDBEdit*>(Sender))
        Proteger([e] { e->UpdateRecord(); });
    if (!ValidarCampo(Sender))
        DevolverFoco(qobject_cast<QWidget*>(Sender));
}

void TfFACTALBA::CargarDireccionEnvio()
{
    const QString codigo = EditCodigoDireccion->currentData().toString().trimmed();
    if (codigo.isEmpty()
        || !ValorDocumento(QStringLiteral("SELECT CodigoCliente FROM DIRCCION WHERE CodigoCliente = ?"),
                           {Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger()})
                .isValid())
        return;
    Proteger([&] { AplicarDireccionEnvio(codigo); });
}

// ------------------------------------------------------------ remarks

void TfFACTALBA::InsertarObservacionesDeAlbaranClick(QObject* Sender)
{
    const std::pair<QAction*, const char*> claves[] = {
        {InsertarObservacionesDeAlbaran, "Observaciones de Albarán="},
        {InsertarObservacionesDeFactura, "Observaciones de Factura="},
        {InsertarObservacionesDeListaDeEmpaque, "Observaciones de Lista de Empaque="},
        {InsertarObservacionesDeTalonDeTransporte, "Observaciones de Talón de Transporte="},
        {InsertarAvisodeExpedicin, "Aviso de Expedición="},
    };
    QString clave;
    for (const auto& [accion, texto] : claves)
        if (Sender == accion)
            clave = QString::fromUtf8(texto);
    AnadirClaveObservaciones(clave);
}

void TfFACTALBA::MenuObservacionesPopup(QObject*)
{
    // Enabled once a line of the note carries an invoice, final or
    // provisional: the header is locked from then on.
    ModificarObservaciones->setEnabled(Facturado());
}

void TfFACTALBA::ModificarObservacionesClick(QObject*)
{
    const int numero = NumeroAlbaranActual();
    if (numero == 0 || EditandoCabecera() || EditandoLineas())
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Está vd. seguro de modificar las Observaciones de un albarán facturado?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    ModificandoObservaciones = true;
    Proteger([&] {
        Table1->Edit();
        const std::optional<QString> texto = ServiciosBusqueda().VisualizarAsignarCampoTexto(
            Table1, QStringLiteral("Albarán ") + QString::number(numero) + QStringLiteral(" - Observaciones"),
            QStringLiteral("Observaciones"));
        if (texto)
            Table1->FieldByName(QStringLiteral("Observaciones"))->SetAsString(*texto);
        GrabarDatos(Table1);
    });
    if (EditandoCabecera())
        Proteger([this] { Table1->Cancel(); });
    ModificandoObservaciones = false;
}
