// The note window's import of pending customer-order lines
// ("Importar pedidos desde la Cartera de Pedidos"): the lines chosen in
// "Seleccionar los Pedidos a Incorporar" become lines of a new note, whose
// header comes from the order of the first line, or of the note shown.
// Each order line is split over its batches when batches are controlled,
// takes its order's prices, discounts, VAT and commission, and leaves its
// order line in the state chosen; the order's state is worked out again.
//
// One pass is one transaction: the new header, the lines (each posted as
// the window posts a line, its stock movement booked after the row with
// the line's final number), the order lines' states and the orders'. The
// first failure undoes the whole pass, the header included. In the
// article-and-quantity mode the passes repeat into the same note until
// the selection is cancelled.
#include "sales/TfFACTALBA.h"

#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTIPED.h"
#include "warehouse/TMDAlmacen.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QToolButton>
#include <memory>
#include <stdexcept>

namespace tfFactAlbaPedidos {

const QString kClienteDistintoPed = QStringLiteral("¡El Código de Cliente debe ser igual al del albarán existente!");
// The reason is put straight after this text, both when a line cannot be posted and when an
// exception reaches the end of the pass, so it has to end open, with its blank.
const QString kRegistroExistePed = QStringLiteral("¡El registro ya existe!. Motivo: ");
const QString kEstadoNoActualizadoPed = QStringLiteral("¡ El estado del pedido no ha sido actualizado !");

// The header fields a new note copies from its order.
const QStringList kCamposPedidoAlb = {
    "CodigoCliente", "CodigoAgente",     "CodigoMoneda",  "Cambio",        "CodigoTransporte", "Reexpedidor",
    "CodigoReexpedidor", "CodigoDireccionEnvio", "Nombre", "RazonSocial", "Direccion",        "CodigoPostal",
    "Poblacion",     "Provincia",        "Pais",          "CIF",           "DtoPPago",         "RgoFinanciacion",
    "DtoComercial",  "DtoEspecial",      "TipoPortes",    "Observaciones", "PlazoEntrega",     "TipoEmbalaje",
    "MarcasEmbalaje", "Incoterms",       "Seguros",       "Fletes"};
// These are read with the order but kept out of the plain copy loop, since each follows a rule of
// its own: the series' payment method may win, SuPedido goes blank for several orders, an advance
// is used once, and the carriage rates depend on the VAT mode. The list is built from
// kCamposPedidoAlb, which must stay defined above it because constants of one source are
// initialised in order.
const QStringList kCamposPedidoLeidos = kCamposPedidoAlb + QStringList{
    "CodigoResponsableCuenta", "CodigoFPago", "SuPedido", "ImporteAnticipo", "PorcentajeIVAPortes",
    "PorcentajeRgoPortes"};
// Names serve both as CLIENTE columns and as header fields, with two exceptions the copy loop
// leaves out: CodigoAlmacenConsignacion is written to CodigoAlmacenEntrada, and TextoAviso is only
// shown to the user.
const QStringList kCamposClienteAlb = {"CodigoAgrupacion", "CodigoEntidad", "CodigoSucursal", "DigitosControl",
                                       "NumeroCuenta",     "CodigoIBAN",    "CodigoSWIFT",    "PorcentajeRetencionIRPF",
                                       "CodigoAlmacenConsignacion", "TextoAviso", "CodigoPais"};
// Not all of these reach the note line. Observaciones is only shown while importing, and
// NumeroOrden only serves to ask for the batches of that work order.
const QStringList kCamposLineaPedidoAlb = {"CodigoArticulo", "Descripcion", "DescripcionAmpliada", "Precio", "Dto1",
                                           "Dto2", "Dto3", "Version", "PorcentajeIVA", "PorcentajeRgo",
                                           "TipoComision", "Comision", "Observaciones", "NumeroOrden"};
// The six totals a note takes from its orders, in the order they are read.
const QStringList kTotalesPedidoAlb = {"PesoNeto", "PesoBruto", "Volumen", "NumeroBultos", "ImportePortes",
                                       "ImporteEmbalaje"};

// Reads one record as a map from column name to value. Values are matched by position, so Campos
// must name the columns in the order of the SELECT; callers build both from the same list for that
// reason. No row gives an empty map, which is how they recognise a missing record, while a NULL
// column keeps its key with a null value.
QVariantMap RegistroPed(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores,
                        const QStringList& Campos)
{
    QVariantMap r;
    C.ReadRows(Sql, Valores, int(Campos.size()), [&](const QVariant* v) {
        // The first row fills the map, so any further row finds it filled and is ignored.
        if (!r.isEmpty())
            return;
        for (int i = 0; i < Campos.size(); ++i)
            r.insert(Campos.at(i), v[i]);
    });
    return r;
}

double NumeroPed(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// Reads a quantity written in the regional format, as batch entries carry it. Text that cannot be
// read counts as 0 and raises no error.
double TextoNumeroPed(const QString& Texto)
{
    long double v = 0;
    return fw::LeerNumeroRegional(Texto.trimmed(), v) ? double(v) : 0;
}

// A pass that must stop: its reason is told and the transaction goes back.
struct EFalloImportacionPed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace tfFactAlbaPedidos

using namespace tfFactAlbaPedidos;

// Runs the guards and the questions once, then loops over passes, each with its own selection and
// its own transaction. A pass settles the header first, new or existing, because the lines take
// their currency, agent, date and customer from it. The loop is left by an empty selection, a
// refusal, a failure, or a finished pass in any mode other than article and quantity.
void TfFACTALBA::pbImportar2_PedidoClick(QObject*)
{
    Proteger([this] {
        // The pass edits both tables itself and cancels whatever is still open at its end, so an
        // edit the user has not finished must not be under way.
        if (EditandoCabecera() || EditandoLineas())
            return;
        if (TModuloDatos::TieneFiltros(Table1)) {
            MensajeAviso(QStringLiteral("¡Debe eliminar los filtros antes de realizar este proceso!"));
            return;
        }
        if (ModuloDatos
            && !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfFACTIPED::Titulo(),
                                                      QString()))
            return;
        fw::db::TDbConnection* c = ConexionDocumento();
        if (!c || !MDAlmacen)
            return;
        // Both values are members and outlive a run. Without this reset, an import that asks for
        // no series would apply the payment method and VAT mode of the series used before; left
        // empty, they let the order's own values through.
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
        if (ModalidadPorDefectoImportacionPedidos.isEmpty())
            ModalidadPorDefectoImportacionPedidos = QStringLiteral("Cliente");
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea crear un nuevo albarán?"), QStringLiteral("NO"), respuesta);
        // Any answer other than "SI" means the note shown, which must then exist: number 0 ends
        // the run. A new note puts the selection back to customer mode, whatever mode was used
        // last.
        EsNuevoAlbaran = respuesta == QLatin1String("SI");
        if (EsNuevoAlbaran)
            ModalidadPorDefectoImportacionPedidos = QStringLiteral("Cliente");
        else if (NumeroAlbaranActual() == 0)
            return;

        const bool lotes = MDAlmacen->Parametro(QStringLiteral("ControlNumeroLote")) == QLatin1String("SI");
        // Quantities are converted only when sales use the alternative unit and orders are not
        // already kept in it. With both parameters at "SI" the order's figure is taken as it
        // stands.
        const bool unidadAlternativa = ParamGeneral("CantidadUdAltVenta") == QLatin1String("SI")
                                       && ParamGeneral("UdAltVentaEnPedido") != QLatin1String("SI");
        // Only the article-and-quantity mode comes round again. By then EsNuevoAlbaran is false,
        // so later turns skip the series and the new header and treat the note just made as an
        // existing one.
        for (;;) {
            // 1. The number of a new note, its series checked first.
            qlonglong numero = NumeroAlbaranActual();
            if (EsNuevoAlbaran) {
                if (TMDFacturacion::Parametro(QStringLiteral("Series")) != QLatin1String("SI")) {
                    numero = TMDFacturacion::NuevoNumeroAlbaran(0);
                } else {
                    // The series of the last new note is proposed again, or the lowest code in
                    // SERIE when there is none yet. The user can still change it in the question
                    // below.
                    QString serie = SerieAnterior;
                    if (serie.isEmpty())
                        serie = c->Scalar(QStringLiteral("SELECT MIN(Codigo) FROM SERIE")).toString().trimmed();
                    MensajePedirDato(QStringLiteral("Introduzca la Serie por Defecto:"), serie);
                    bool ok = false;
                    // Text that is not a whole number falls back to series 0, which is then looked
                    // up like any other: typing "A" is accepted only if SERIE has a row with code
                    // 0.
                    const int codigo = serie.trimmed().toInt(&ok);
                    numero = TMDFacturacion::NuevoNumeroAlbaran(ok ? codigo : 0);
                    bool hay = false;
                    c->ReadRows(QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"),
                                {ok ? codigo : 0}, 3, [&](const QVariant* v) {
                                    hay = true;
                                    FormaPagoSerie = v[1].toString().trimmed().toInt();
                                    ModalidadIVASerie = v[2].toString().trimmed();
                                });
                    // A series is refused for either of two reasons: it has no row, or no number
                    // could be had for it (-1). No transaction is open yet, so leaving is enough.
                    // SerieAnterior is stored only after this test, which keeps a refused series
                    // from being proposed next time.
                    if (!hay || numero == -1) {
                        MensajeAviso(textosAlbaran::kNoExisteSerie);
                        return;
                    }
                    SerieAnterior = QString::number(ok ? codigo : 0);
                }
            }
            // 2-4. The selection.
            const QString almacen = ParamAlmacenSI("ControlAlmacenes")
                                        ? EditCodigoAlmacenSalidaDefecto->currentText().trimmed()
                                        : QString();
            // The dialog takes its starting customer, mode and warehouse from static members, so
            // they must be set before ImportacionPedidos runs, and the mode is read back
            // afterwards because it may have been changed there. The object has to live through
            // the whole pass: its DatosLotes is read again once the header is saved.
            auto dialogo = std::make_unique<TfFACTIPED>(this);
            TfFACTIPED::ClienteImportacionPedidos = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
            TfFACTIPED::ModalidadImportacionPedidos = ModalidadPorDefectoImportacionPedidos;
            TfFACTIPED::AlmacenImportacionPedidos = EditCodigoAlmacenSalidaDefecto->currentText().trimmed();
            const bool hayFilas = dialogo->ImportacionPedidos();
            ModalidadPorDefectoImportacionPedidos = TfFACTIPED::ModalidadImportacionPedidos;
            const QList<TfFACTIPED::TFila> filas = hayFilas ? dialogo->Seleccionadas() : QList<TfFACTIPED::TFila>();
            if (filas.isEmpty())
                return;
            const bool porArticulo = ModalidadPorDefectoImportacionPedidos == QLatin1String("Articulo-Cantidad");

            // 5. An existing note takes orders of its own customer only.
            if (!EsNuevoAlbaran) {
                // The zeros stand for an order that can no longer be read. Its customer then
                // differs from the note's real one, and the run stops before anything is written.
                int clientePedido = 0, direccion = 0;
                c->ReadRows(QStringLiteral("SELECT CodigoCliente, CodigoDireccionEnvio FROM PEDIDO WHERE "
                                           "NumeroRegistro = ?"),
                            {filas.first().NumeroRegistro}, 2, [&](const QVariant* v) {
                                clientePedido = v[0].toInt();
                                direccion = v[1].toInt();
                            });
                if (clientePedido != Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger()) {
                    MensajeAviso(kClienteDistintoPed);
                    return;
                }
                // Unlike another customer, another delivery address is left to the user to accept;
                // only "SI" goes on.
                if (direccion != Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->AsInteger()) {
                    MensajeConfirmacion(QStringLiteral("El Código de Dirección de Envío del pedido no es igual al del "
                                                       "albarán existente. ¿Desea continuar en cualquier caso?"),
                                        QStringLiteral("NO"), respuesta);
                    if (respuesta != QLatin1String("SI"))
                        return;
                }
            }
            // 7. The totals of the orders chosen, each read once.
            QList<double> sumas(kTotalesPedidoAlb.size(), 0.0);
            QList<int> pedidos;
            for (const TfFACTIPED::TFila& f : filas) {
                if (pedidos.contains(f.NumeroRegistro))
                    continue;
                pedidos << f.NumeroRegistro;
                const QVariantMap t = RegistroPed(*c,
                                                  QStringLiteral("SELECT ") + kTotalesPedidoAlb.join(QStringLiteral(", "))
                                                      + QStringLiteral(" FROM PEDIDO WHERE NumeroRegistro = ?"),
                                                  {f.NumeroRegistro}, kTotalesPedidoAlb);
                for (int i = 0; i < kTotalesPedidoAlb.size(); ++i)
                    sumas[i] += NumeroPed(t.value(kTotalesPedidoAlb.at(i)));
            }
            const bool variosPedidos = pedidos.size() > 1;

            // 8. One transaction for the whole pass.
            if (c->InTransaction())
                return;
            EsImportacionPedidos = true;
            if (ModuloDatos)
                ModuloDatos->MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Importación de Pedidos"),
                                             QStringLiteral("Importando..."), QString());
            const bool zoom = pbGrid_Zoom->isChecked();
            pbGrid_Zoom->setChecked(true);
            if (!AbrirTransaccion()) {
                EsImportacionPedidos = false;
                return;
            }
            try {
                // True when the series sets a VAT mode of its own, anything but "S/Cuenta". The
                // rates of carriage and lines are then worked out for customer and article;
                // otherwise those of the order are copied. The mode is not cleared between passes,
                // so later passes into the same note follow the same rule.
                const bool modalidad = !ModalidadIVASerie.isEmpty() && ModalidadIVASerie != QLatin1String("S/Cuenta");
                if (!EsNuevoAlbaran) {
                    // 9. The note shown takes the figures of the last order.
                    const int ultimo = filas.last().NumeroRegistro;
                    const QVariantMap p = RegistroPed(
                        *c,
                        QStringLiteral("SELECT SuPedido, ") + kTotalesPedidoAlb.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM PEDIDO WHERE NumeroRegistro = ?"),
                        {ultimo}, QStringList{"SuPedido"} + kTotalesPedidoAlb);
                    Table1->Edit();
                    // SuPedido survives only while the note and the order agree on it. Once they
                    // differ, no single value fits the note and it is blanked, as happens to a new
                    // note made from several orders.
                    if (Table1->FieldByName(QStringLiteral("SuPedido"))->AsString().trimmed()
                        != p.value(QStringLiteral("SuPedido")).toString().trimmed())
                        Table1->FieldByName(QStringLiteral("SuPedido"))->SetAsString(QString());
                    for (const QString& campo : kTotalesPedidoAlb)
                        Table1->FieldByName(campo)->SetAsFloat(Table1->FieldByName(campo)->AsFloat()
                                                               + NumeroPed(p.value(campo)));
                    if (!GrabarDatos(Table1))
                        throw EFalloImportacionPed(""); // the header's own check has told why
                } else {
                    // 12. A new note's header from the order of the first line;
                    // an order gone meanwhile stops the pass.
                    const int primero = filas.first().NumeroRegistro;
                    const QVariantMap p = RegistroPed(*c,
                                                      QStringLiteral("SELECT ") + kCamposPedidoLeidos.join(QStringLiteral(", "))
                                                          + QStringLiteral(" FROM PEDIDO WHERE NumeroRegistro = ?"),
                                                      {primero}, kCamposPedidoLeidos);
                    if (p.isEmpty())
                        throw EFalloImportacionPed(QStringLiteral("¡No existe el pedido %1!").arg(primero).toStdString());
                    if (ModuloDatos)
                        ModuloDatos->MensajeProgreso(QStringLiteral("MENSAJE"), QString(),
                                                     QStringLiteral("Importando Pedido ") + QString::number(primero),
                                                     QString());
                    const int cliente = p.value(QStringLiteral("CodigoCliente")).toInt();
                    Table1->Append();
                    const auto f = [this](const QString& Nombre) { return Table1->FieldByName(Nombre); };
                    f(QStringLiteral("NumeroAlbaran"))->SetValue(numero);
                    f(QStringLiteral("Fecha"))->SetAsDateTime(TModuloDatosModulo::Hoy());
                    // A null in the order is not copied, so the field keeps what it holds after
                    // the Append.
                    for (const QString& campo : kCamposPedidoAlb)
                        if (!p.value(campo).isNull())
                            f(campo)->SetValue(p.value(campo));
                    f(QStringLiteral("CodigoResponsableCuenta"))
                        ->SetAsString(p.value(QStringLiteral("CodigoResponsableCuenta")).toString().trimmed());
                    // The payment method of the chosen series goes before the order's; 0 means
                    // that no series was asked for or that it names none.
                    f(QStringLiteral("CodigoFPago"))
                        ->SetValue(FormaPagoSerie != 0 ? QVariant(FormaPagoSerie) : p.value(QStringLiteral("CodigoFPago")));
                    f(QStringLiteral("SuPedido"))
                        ->SetAsString(variosPedidos ? QString() : p.value(QStringLiteral("SuPedido")).toString().trimmed());
                    // An advance goes with the order's first note only.
                    double anticipo = NumeroPed(p.value(QStringLiteral("ImporteAnticipo")));
                    // The order is known to have used its advance if a note with lines from it
                    // already carries one. The join repeats the header's amount for each line, so
                    // the sum is good only for comparing with zero: a note with an advance of 100
                    // and three such lines gives 300, and the new note gets 0.
                    if (anticipo != 0
                        && NumeroPed(c->Scalar(QStringLiteral("SELECT COALESCE(SUM(A.ImporteAnticipo), 0) FROM LALBARAN "
                                                              "LA INNER JOIN ALBARAN A ON A.NumeroAlbaran = LA.NumeroAlbaran "
                                                              "WHERE LA.NumeroRegistro = ?"),
                                               {primero}))
                               != 0)
                        anticipo = 0;
                    f(QStringLiteral("ImporteAnticipo"))->SetAsFloat(anticipo);
                    const QVariantMap cli =
                        RegistroPed(*c,
                                    QStringLiteral("SELECT ") + kCamposClienteAlb.join(QStringLiteral(", "))
                                        + QStringLiteral(" FROM CLIENTE WHERE Codigo = ?"),
                                    {cliente}, kCamposClienteAlb);
                    // A customer that cannot be read does not stop the import; the header then
                    // goes without these fields. A consignment warehouse, where the customer has
                    // one, becomes the warehouse the goods enter.
                    if (!cli.isEmpty()) {
                        for (const QString& campo : kCamposClienteAlb)
                            if (campo != QLatin1String("CodigoAlmacenConsignacion") && campo != QLatin1String("TextoAviso")
                                && !cli.value(campo).isNull())
                                f(campo)->SetValue(cli.value(campo));
                        const QString consigna = cli.value(QStringLiteral("CodigoAlmacenConsignacion")).toString().trimmed();
                        if (!consigna.isEmpty())
                            f(QStringLiteral("CodigoAlmacenEntrada"))->SetAsString(consigna);
                    }
                    // Both lists run in the order of kTotalesPedidoAlb, so the index ties each sum
                    // to its field.
                    for (int i = 0; i < kTotalesPedidoAlb.size(); ++i)
                        f(kTotalesPedidoAlb.at(i))->SetAsFloat(sumas.at(i));
                    if (modalidad) {
                        f(QStringLiteral("PorcentajeIVAPortes"))->SetAsFloat(MDAlmacen->PorcentajeIVAPortes(cliente, ModalidadIVASerie));
                        f(QStringLiteral("PorcentajeRgoPortes"))->SetAsFloat(MDAlmacen->PorcentajeRgoPortes(cliente, ModalidadIVASerie));
                    } else {
                        f(QStringLiteral("PorcentajeIVAPortes"))->SetValue(p.value(QStringLiteral("PorcentajeIVAPortes")));
                        f(QStringLiteral("PorcentajeRgoPortes"))->SetValue(p.value(QStringLiteral("PorcentajeRgoPortes")));
                    }
                    if (!cli.isEmpty() && ModuloDatos)
                        ModuloDatos->MostrarAviso(textosAlbaran::kAvisoAlbaran, cli.value(QStringLiteral("TextoAviso")).toString());
                    if (!GrabarDatos(Table1))
                        throw EFalloImportacionPed(""); // the header's own check has told why
                    // The number is read back from the saved header, so that the FindKey at the
                    // end looks for the note as it was stored and not for the number proposed
                    // earlier.
                    numero = NumeroAlbaranActual();
                }

                // 13-14. The lines, row after row.
                const bool automatico = dialogo->DatosLotes == QLatin1String("AUTOMATICO");
                QStringList listaGeneral =
                    automatico ? QStringList()
                               : dialogo->DatosLotes.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
                // Read after the header has been saved or updated, so the same four values hold
                // for a new note and for an existing one.
                const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
                const int agente = Table1->FieldByName(QStringLiteral("CodigoAgente"))->AsInteger();
                const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
                const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
                for (const TfFACTIPED::TFila& fila : filas) {
                    // A failure can be marked without an exception, as the state update at the end
                    // of this loop does. The flag is therefore tested before a row is begun and
                    // again after each post.
                    if (fTransaccionFallida)
                        break;
                    const QVariantMap lp = RegistroPed(*c,
                                                       QStringLiteral("SELECT ") + kCamposLineaPedidoAlb.join(QStringLiteral(", "))
                                                           + QStringLiteral(" FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                                                       {fila.NumeroRegistro, fila.Linea}, kCamposLineaPedidoAlb);
                    // An order line that has gone meanwhile is passed over and the rest go on,
                    // whereas a missing order stops a new note altogether.
                    if (lp.isEmpty())
                        continue;
                    const QString referencia = QString::number(fila.NumeroRegistro) + u'/' + QString::number(fila.Linea);
                    if (ModuloDatos) {
                        ModuloDatos->MensajeProgreso(QStringLiteral("MENSAJE"), QString(),
                                                     QStringLiteral("Importando Pedido ") + QString::number(fila.NumeroRegistro)
                                                         + QStringLiteral(" Linea ") + QString::number(fila.Linea),
                                                     QString());
                        const QString obs = lp.value(QStringLiteral("Observaciones")).toString();
                        if (!obs.trimmed().isEmpty())
                            ModuloDatos->MostrarAviso(QStringLiteral("Observaciones de Línea de Pedido:"),
                                                      QStringLiteral("Observaciones de Línea de Pedido:\r\nNúmero de Registro/Línea: ")
                                                          + referencia + QStringLiteral("\r\n") + obs);
                    }
                    const QString articulo = lp.value(QStringLiteral("CodigoArticulo")).toString().trimmed();
                    const QString version = lp.value(QStringLiteral("Version")).toString().trimmed();
                    // The row's batches: its own, or the warehouse's proposal
                    // (the work order's batches first), or the run's one list.
                    QStringList listaFila;
                    if (lotes && automatico) {
                        QString datos = fila.DatosLotes;
                        if (datos.trimmed().isEmpty())
                            datos = MDAlmacen->ListaNumerosLote(
                                almacen, articulo,
                                MDAlmacen->ListaNumerosLoteOF(lp.value(QStringLiteral("NumeroOrden")).toInt()),
                                fila.Cantidad, QStringLiteral("Venta"), version);
                        listaFila = datos.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
                        // A line without an article has no batches to find. One entry with an
                        // empty batch is made up for it, so a quantity of 5 becomes ";5" and later
                        // gives one note line of 5; with an empty list the loop below would
                        // produce none. The regional format is needed because TextoNumeroPed reads
                        // the figure back.
                        if (articulo.isEmpty() && listaFila.isEmpty())
                            listaFila << QStringLiteral(";") + fw::NumeroGeneralRegional(fila.Cantidad);
                    }
                    // A reference and not a copy: what a row takes from the general list must be
                    // gone for the rows after it.
                    QStringList& lista = automatico ? listaFila : listaGeneral;
                    const double q = unidadAlternativa && !articulo.isEmpty()
                                         ? MDAlmacen->ConvertirCantidad(fila.Cantidad, articulo, QStringLiteral("MedidaAVenta"))
                                         : fila.Cantidad;
                    // The note lines of the row: one, or one per batch used.
                    struct TParte {
                        double Cantidad;
                        QString Lote;
                        QString Almacen;
                    };
                    QList<TParte> partes;
                    // Without batch control the row stays whole and carries no batch. Zero and
                    // negative quantities must come this way too: for -2 the loop below would test
                    // 0 < -2, never start, and leave the row without a note line.
                    if (q <= 0 || !lotes) {
                        partes << TParte{q, QString(), almacen};
                    } else {
                        // Batches are used in list order until the quantity is covered or the list
                        // ends. Without unit conversion, 10 units against "A;6" and "B;7" go like
                        // this: A fits in 10, gives a part of 6 and leaves the list; B's 7 exceeds
                        // the 4 still due, so it gives a part of 4 and stays with 3. In the
                        // general list, that rest serves the next row.
                        double servido = 0;
                        while (!lista.isEmpty() && servido < q) {
                            const QString entrada = lista.first();
                            // An entry is split at semicolons: batch first, quantity second,
                            // warehouse fourth; the third place is not read here. An entry without
                            // a warehouse uses the default one for issues.
                            const QString lote = entrada.section(u';', 0, 0).trimmed();
                            double l = TextoNumeroPed(entrada.section(u';', 1, 1));
                            if (unidadAlternativa && !articulo.isEmpty())
                                l = MDAlmacen->ConvertirCantidad(l, articulo, QStringLiteral("MedidaAVenta"));
                            const QString almacenLote = entrada.section(u';', 3, 3).trimmed();
                            const QString destino = almacenLote.isEmpty() ? almacen : almacenLote;
                            if (l <= q - servido) {
                                partes << TParte{l, lote, destino};
                                servido += l;
                                lista.removeFirst();
                            } else {
                                const double toma = q - servido;
                                partes << TParte{toma, lote, destino};
                                servido = q;
                                // The entry is rewritten in the layout it is read in; the doubled
                                // semicolon keeps the third place empty so that the warehouse
                                // lands in the fourth.
                                lista.first() = lote + u';' + fw::NumeroGeneralRegional(l - toma) + QStringLiteral(";;")
                                                + almacen;
                            }
                        }
                    }
                    // The row's packages go on its first note line only. A row of 4 packages split
                    // over two batches gives 4 and 0, so the note's lines still add up to 4.
                    bool primera = true;
                    for (const TParte& parte : partes) {
                        Table2->Append();
                        const auto f = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
                        f("CodigoAlmacenSalida")->SetAsString(parte.Almacen);
                        for (const char* campo : {"CodigoArticulo", "Descripcion", "Precio", "Dto1", "Dto2", "Dto3", "Version"})
                            if (!lp.value(QLatin1String(campo)).isNull())
                                f(campo)->SetValue(lp.value(QLatin1String(campo)));
                        f("NumeroLote")->SetAsString(parte.Lote);
                        f("Ubicacion")->SetAsString(MDAlmacen->UbicacionSalidaAlmacen(parte.Almacen));
                        const QString ampliada = lp.value(QStringLiteral("DescripcionAmpliada")).toString();
                        // An origin that contains "OT:" is written above the order's extended
                        // description, on a line of its own.
                        f("DescripcionAmpliada")
                            ->SetAsString(fila.Origen.contains(QLatin1String("OT:"))
                                              ? fila.Origen + QStringLiteral("\r\n") + ampliada
                                              : ampliada);
                        f("Cantidad")->SetAsFloat(parte.Cantidad);
                        f("NumeroBultos")->SetAsFloat(primera ? fila.NumeroBultos : 0);
                        // This asks about the article itself, unlike unidadAlternativa, which is a
                        // general setting. The second quantity is stored for such an article, and
                        // the amount is worked out on it unless the article's tariffs are in the
                        // alternative unit. If 2 converts to 12, the price is applied to 12, or to
                        // 2 with such tariffs.
                        const bool alternativa =
                            !articulo.isEmpty() && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Venta"));
                        double cantidadImporte = parte.Cantidad;
                        if (alternativa) {
                            const double c2 = MDAlmacen->ConvertirCantidad(parte.Cantidad, articulo, QStringLiteral("VentaAMedida"));
                            f("Cantidad2")->SetAsFloat(c2);
                            if (!MDAlmacen->TieneTarifasEnUnidadAlternativa(articulo, QStringLiteral("Venta")))
                                cantidadImporte = c2;
                        }
                        // Price and discounts are read back from the line, so they must have been
                        // copied from the order before this point.
                        f("Importe")->SetAsFloat(MDAlmacen->CalculaImporteLinea(cantidadImporte, f("Precio")->AsFloat(),
                                                                                f("Dto1")->AsFloat(), f("Dto2")->AsFloat(),
                                                                                f("Dto3")->AsFloat(), moneda));
                        if (modalidad) {
                            f("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, articulo, ModalidadIVASerie));
                            f("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoVenta(cliente, articulo, ModalidadIVASerie));
                        } else {
                            f("PorcentajeIVA")->SetValue(lp.value(QStringLiteral("PorcentajeIVA")));
                            f("PorcentajeRgo")->SetValue(lp.value(QStringLiteral("PorcentajeRgo")));
                        }
                        // A commission type set on the order line brings its commission with it.
                        // Only when the type is blank are both worked out, and then for the
                        // quantity of this part, not of the whole row.
                        if (!lp.value(QStringLiteral("TipoComision")).toString().trimmed().isEmpty()) {
                            f("TipoComision")->SetValue(lp.value(QStringLiteral("TipoComision")));
                            f("Comision")->SetValue(lp.value(QStringLiteral("Comision")));
                        } else {
                            f("TipoComision")->SetAsString(MDAlmacen->TipoComisionVenta(articulo));
                            f("Comision")->SetAsFloat(MDAlmacen->ComisionVenta(cliente, agente, articulo, parte.Cantidad, fecha));
                        }
                        // The link to the order line is read-only, so it is opened just for these
                        // two writes and closed again. The advance check of later notes finds the
                        // order through NumeroRegistro.
                        for (const char* campo : {"NumeroRegistro", "LineaRegistro"})
                            f(campo)->ReadOnly = false;
                        f("NumeroRegistro")->SetAsInteger(fila.NumeroRegistro);
                        f("LineaRegistro")->SetAsInteger(fila.Linea);
                        for (const char* campo : {"NumeroRegistro", "LineaRegistro"})
                            f(campo)->ReadOnly = true;
                        if (!articulo.isEmpty())
                            MDAlmacen->ComprobacionAlertaStockArticulo(
                                {articulo, parte.Almacen, version, parte.Lote, f("Ubicacion")->AsString(), parte.Cantidad});
                        try {
                            Table2->Post();
                        } catch (const fw::dataset::EAbort&) {
                            Table2->Cancel();
                            throw EFalloImportacionPed((kRegistroExistePed + QStringLiteral("Línea de pedido ") + referencia).toStdString());
                        } catch (const std::exception& e) {
                            Table2->Cancel();
                            throw EFalloImportacionPed((kRegistroExistePed + QString::fromUtf8(e.what())).toStdString());
                        }
                        primera = false;
                        if (fTransaccionFallida)
                            break;
                    }
                    // 6. The order line's state, and the order's.
                    if (fTransaccionFallida)
                        break;
                    // Done once all the parts of the row are posted. The line's state goes first
                    // because the order's state is worked out again afterwards. If either fails,
                    // the user is told and the failure is marked, and the test at the top of the
                    // loop stops the next row.
                    const fw::db::TDbResult r =
                        c->Exec(QStringLiteral("UPDATE LPEDIDO SET Estado = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                                {fila.Estado, fila.NumeroRegistro, fila.Linea});
                    if (!r.Ok() || !TMDPedidos::ActualizarEstadoPedido(fila.NumeroRegistro)) {
                        MensajeAviso(kEstadoNoActualizadoPed);
                        MarcarFallo();
                    }
                }
            } catch (const EFalloImportacionPed& e) {
                // An empty reason means the user has already been told why, so only the failure is
                // marked.
                if (*e.what())
                    MensajeAviso(QString::fromUtf8(e.what()));
                MarcarFallo();
            } catch (const fw::dataset::EAbort&) {
                MarcarFallo();
            } catch (const std::exception& e) {
                MensajeAviso(kRegistroExistePed + QString::fromUtf8(e.what()));
                MarcarFallo();
            }
            // 15. Committed, or undone whole.
            if (Table2->State() != fw::dataset::TDataSetState::dsBrowse)
                Table2->Cancel();
            if (Table1->State() != fw::dataset::TDataSetState::dsBrowse)
                Table1->Cancel();
            // From here on, hecho decides whether the pass counts: only a committed one moves to
            // the note, gives the customer warnings or allows another pass.
            const bool hecho = CerrarTransaccion();
            if (ModuloDatos)
                ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
            EsImportacionPedidos = false;
            // 16. The window follows.
            Table1->Refresh();
            if (hecho && numero > 0)
                Table1->FindKey({numero});
            Table2->Refresh();
            pbGrid_Zoom->setChecked(zoom);
            if (!hecho)
                return;
            // 17. By customer one pass; by article, the next article into
            // the same note.
            if (!porArticulo) {
                const int clienteFinal = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
                if (TMDFacturacion::SuperaLimiteRiesgoCliente(clienteFinal))
                    MensajeAviso(QStringLiteral("¡El riesgo supera el límite establecido para el cliente!"));
                if (TMDFacturacion::TieneCobrosImpagados(clienteFinal))
                    MensajeAviso(QStringLiteral("¡El cliente tiene efectos impagados!"));
                return;
            }
            // From now on the note exists, so the next selection adds to it and has to pass the
            // customer and address checks of an existing note.
            EsNuevoAlbaran = false;
        }
    });
}
