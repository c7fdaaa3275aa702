// The order window's import of offered lines: a new order from the first
// offer, or the order shown, gets the lines the user chose; each offer line
// gets its new state and each offer its overall state again. Everything is
// written in one transaction: a line that cannot be written undoes the
// import and says why.
#include "sales/TfPEDIPEDI.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDOfertas.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDIIOFE.h"
#include "warehouse/TMDAlmacen.h"

#include <QSet>
#include <QToolButton>
#include <memory>
#include <stdexcept>

using fw::dataset::TDataSetState;

namespace tfPediPediOfertas {

double NumeroOfe(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// A row of a table by its key, its fields by name; empty when none.
QVariantMap RegistroOfe(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores,
                     const QStringList& Campos)
{
    // Values are matched to names by position, so the SELECT must list its columns in the same
    // order as Campos. Both callers keep this by joining the very list they pass as Campos into
    // the SQL.
    QVariantMap r;
    C.ReadRows(Sql, Valores, int(Campos.size()), [&](const QVariant* v) {
        // Only the first row is kept; any further row is ignored, because the map is already
        // filled by then.
        if (!r.isEmpty())
            return;
        for (int i = 0; i < Campos.size(); ++i)
            r.insert(Campos.at(i), v[i]);
    });
    return r;
}

// The header fields a new order takes from its offer.
const QStringList& kCamposOfertaPed = fw::ventas::kCamposOfertaPedido;

// Columns read from LOFERTA for each chosen line. FechaEntrega is copied under its own condition
// and the others through a second list in the line loop, so a column added here reaches the order
// only when it is added there too.
const QStringList kCamposLineaPed = {"CodigoArticulo", "Descripcion", "DescripcionAmpliada", "Version", "FechaEntrega",
                                  "Precio",         "Dto1",        "Dto2",                "Dto3",    "PorcentajeIVA",
                                  "PorcentajeRgo"};

} // namespace tfPediPediOfertas

using namespace tfPediPediOfertas;

// Runs in four stages: guards and questions, the choice of number, the writes inside the
// transaction, and the recalculation after the commit. Until the transaction starts, a return
// leaves the order tables as they were. Inside it, failures are thrown as exceptions and end as
// text in motivo, which alone decides between commit and rollback.
void TfPEDIPEDI::pbImportar2_OfertaClick(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas())
            return;
        if (TModuloDatos::TieneFiltros(Table1)) {
            MensajeAviso(QStringLiteral("¡Debe eliminar los filtros antes de realizar este proceso!"));
            return;
        }
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        if (!c)
            return;
        // These two members carry the series' payment method and tax mode into the writing stage.
        // They are cleared on each run so that values from an earlier import cannot reach an order
        // made without a series.
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿ Desea crear un nuevo pedido ?"), QStringLiteral("NO"), respuesta);
        const bool nuevo = respuesta == QLatin1String("SI");
        // Answering anything but SI means importing into the order shown, so there must be one.
        if (!nuevo && NumeroRegistroActual() == 0)
            return;
        auto dialogo = std::make_unique<TfPEDIIOFE>(this);
        dialogo->CodigoClienteInicial = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        const QList<TfPEDIIOFE::TLineaOferta> marcadas = dialogo->ImportacionOfertas();
        if (marcadas.isEmpty())
            return;
        // Kept for the end of the method, where it decides whether freight and net weight are
        // calculated again.
        const bool parcial = dialogo->EsOfertaParcial;

        // The number of a new order, its series checked before anything is
        // written.
        int numero = NumeroRegistroActual();
        if (nuevo) {
            if (TMDPedidos::Parametro(QStringLiteral("Series")) != QLatin1String("SI")) {
                numero = TMDPedidos::SiguienteNumeroPedido(0);
            } else {
                QString serie = c->Scalar(QStringLiteral("SELECT MIN(Codigo) FROM SERIE")).toString();
                MensajePedirDato(QStringLiteral("Introduzca la Serie por Defecto:"), serie);
                bool ok = false;
                const int codigo = serie.trimmed().toInt(&ok);
                // The list stays empty when the typed series does not exist. Text that is not a
                // number is looked up as code 0, and toInt also returns 0 for it, so the search
                // and the numbering below use the same code.
                QVariantList s;
                c->ReadRows(QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"),
                            {ok ? codigo : 0}, 3, [&](const QVariant* v) { s = {v[0], v[1], v[2]}; });
                // The value -1 stands for "no number" from both sources, the missing series and
                // SiguienteNumeroPedido, so one test covers them.
                numero = s.isEmpty() ? -1 : TMDPedidos::SiguienteNumeroPedido(codigo);
                if (numero == -1) {
                    MensajeAviso(textosPedidoCliente::kNoExisteSerie);
                    return;
                }
                const int forma = s.at(1).toString().trimmed().toInt(&ok);
                // A payment method that is empty or not numeric becomes 0, which later means that
                // the offer's own CodigoFPago stays.
                FormaPagoSerie = ok ? forma : 0;
                ModalidadIVASerie = s.at(2).toString().trimmed();
            }
        }

        const bool zoom = pbGrid_Zoom->isChecked();
        // CalcularPieCabecera returns before computing totals while the zoom is on or
        // EsImportacionOfertas is set, so the import does not work out the footer again as header
        // and lines change.
        pbGrid_Zoom->setChecked(true);
        PanelPie->setVisible(false);
        EsImportacionOfertas = true;
        // The destructor puts the flag, the zoom button and the footer back on every way out from
        // here: a failed start of the transaction, a rolled back import, an exception or the
        // normal end. The footer is visible exactly when the zoom is off.
        struct TFin {
            TfPEDIPEDI* Form;
            bool Zoom;
            ~TFin()
            {
                Form->EsImportacionOfertas = false;
                Form->pbGrid_Zoom->setChecked(Zoom);
                Form->PanelPie->setVisible(!Zoom);
            }
        } fin{this, zoom};
        const bool propia = c->BeginTransaction();
        if (!propia) {
            MensajeAviso(fw::ventas::kTransaccionNoCompletada);
            return;
        }
        QString motivo;
        QSet<int> importadas;
        // The tax rates are taken by the series only when it has a mode other than "S/Cuenta". For
        // an order already shown the mode was cleared above, so this is false and the rates come
        // from the offer line.
        const bool modalidad = !ModalidadIVASerie.isEmpty() && ModalidadIVASerie != QLatin1String("S/Cuenta");
        try {
            if (nuevo) {
                // Only the offer of the first chosen line gives the header. Lines of other offers
                // join the same order without changing it.
                const int primera = marcadas.first().NumeroOferta;
                QString sql = QStringLiteral("SELECT ") + kCamposOfertaPed.join(QStringLiteral(", "))
                              + QStringLiteral(" FROM OFERTA WHERE NumeroOferta = ?");
                const QVariantMap o = RegistroOfe(*c, sql, {primera}, kCamposOfertaPed);
                if (o.isEmpty())
                    throw std::runtime_error("¡No existe la oferta!");
                Table1->Append();
                Table1->FieldByName(QStringLiteral("NumeroRegistro"))->SetAsInteger(numero);
                const int cliente = static_cast<int>(NumeroOfe(o.value(QStringLiteral("CodigoCliente"))));
                for (const QString& campo : kCamposOfertaPed) {
                    // The offer's SuReferencia is stored in the order under another field name,
                    // SuPedido, and is copied even when null. Other null fields are skipped, so
                    // they keep what Append left in them.
                    if (campo == QLatin1String("SuReferencia"))
                        Table1->FieldByName(QStringLiteral("SuPedido"))->SetValue(o.value(campo));
                    else if (!o.value(campo).isNull())
                        Table1->FieldByName(campo)->SetValue(o.value(campo));
                }
                // Must come after the copy loop, since the series' payment method replaces the one
                // taken from the offer.
                if (FormaPagoSerie != 0)
                    Table1->FieldByName(QStringLiteral("CodigoFPago"))->SetAsInteger(FormaPagoSerie);
                if (modalidad && MDAlmacen) {
                    Table1->FieldByName(QStringLiteral("PorcentajeIVAPortes"))
                        ->SetAsFloat(MDAlmacen->PorcentajeIVAPortes(cliente, ModalidadIVASerie));
                    Table1->FieldByName(QStringLiteral("PorcentajeRgoPortes"))
                        ->SetAsFloat(MDAlmacen->PorcentajeRgoPortes(cliente, ModalidadIVASerie));
                }
                QString cif, aviso;
                c->ReadRows(QStringLiteral("SELECT CIF, TextoAviso FROM CLIENTE WHERE Codigo = ?"), {cliente}, 2,
                            [&](const QVariant* v) {
                                cif = v[0].toString().trimmed();
                                aviso = v[1].toString();
                            });
                // The tax number comes from the customer's record, not from the offer; it is left
                // empty when no such customer is found.
                Table1->FieldByName(QStringLiteral("CIF"))->SetAsString(cif);
                if (ModuloDatos && !aviso.trimmed().isEmpty())
                    ModuloDatos->MostrarAviso(textosPedidoCliente::kAvisoPedido, aviso);
                if (!GrabarDatos(Table1))
                    throw std::runtime_error("¡ El pedido no ha sido grabado !");
                // Read back from the saved header, because the ecological tax lines, the state
                // update and the final repositioning all depend on this number.
                numero = NumeroRegistroActual();
            }
            // Customer, date and currency come from the order itself, so lines imported into an
            // existing order follow its header even if their offer has other values.
            const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
            const QDate fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
            const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
            for (const TfPEDIIOFE::TLineaOferta& m : marcadas) {
                const QVariantMap l = RegistroOfe(*c,
                                               QStringLiteral("SELECT ") + kCamposLineaPed.join(QStringLiteral(", "))
                                                   + QStringLiteral(" FROM LOFERTA WHERE NumeroOferta = ? AND Linea = ?"),
                                               {m.NumeroOferta, m.Linea}, kCamposLineaPed);
                // A vanished line is passed over without stopping the import: it gets no order
                // line and no new state. Its offer still has its overall state worked out again
                // below.
                if (l.isEmpty())
                    continue; // no longer there
                // A denied line is not ordered, but it still reaches the UPDATE below, which
                // records the denial in the offer.
                if (m.Estado != QLatin1String("Denegada")) {
                    Table2->Append();
                    const auto f = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
                    f("CodigoCliente")->SetAsInteger(cliente);
                    f("Fecha")->SetValue(Table1->FieldByName(QStringLiteral("Fecha"))->Value());
                    for (const char* campo : {"CodigoArticulo", "Descripcion", "DescripcionAmpliada", "Version", "Precio",
                                              "Dto1", "Dto2", "Dto3", "PorcentajeIVA", "PorcentajeRgo"})
                        if (!l.value(QLatin1String(campo)).isNull())
                            f(campo)->SetValue(l.value(QLatin1String(campo)));
                    // The quantity is the one returned by the dialog, not the one stored in the
                    // offer line, which is not even read.
                    f("Cantidad")->SetAsFloat(m.Cantidad);
                    const QDateTime entrega = fw::db::FechaDeValor(l.value(QStringLiteral("FechaEntrega")));
                    // A delivery date before the order's date is not copied. Only the days are
                    // compared, so a delivery on the order's own day is accepted whatever its
                    // time.
                    if (entrega.isValid() && entrega.date() >= fecha)
                        f("FechaEntrega")->SetAsDateTime(entrega);
                    if (MDAlmacen) {
                        // Price and discounts are read back from the new row, so the amount agrees
                        // with what the line will store, including fields the offer left null.
                        f("Importe")->SetAsFloat(MDAlmacen->CalculaImporteLinea(m.Cantidad, f("Precio")->AsFloat(),
                                                                                f("Dto1")->AsFloat(), f("Dto2")->AsFloat(),
                                                                                f("Dto3")->AsFloat(), moneda));
                        // Replaces the percentages just copied from the offer with those for this
                        // customer, article and series mode.
                        if (modalidad) {
                            const QString articulo = f("CodigoArticulo")->AsString().trimmed();
                            f("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, articulo, ModalidadIVASerie));
                            f("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoVenta(cliente, articulo, ModalidadIVASerie));
                        }
                    }
                    // The two fields that link the order line to its offer are read-only and are
                    // opened just for this assignment.
                    for (const char* campo : {"NumeroOferta", "LineaOferta"})
                        f(campo)->ReadOnly = false;
                    f("NumeroOferta")->SetAsInteger(m.NumeroOferta);
                    f("LineaOferta")->SetAsInteger(m.Linea);
                    for (const char* campo : {"NumeroOferta", "LineaOferta"})
                        f(campo)->ReadOnly = true;
                    try {
                        Table2->Post();
                    } catch (const fw::dataset::EAbort&) {
                        Table2->Cancel();
                        throw std::runtime_error(QStringLiteral("Línea %1/%2").arg(m.NumeroOferta).arg(m.Linea).toStdString());
                    } catch (...) {
                        Table2->Cancel();
                        throw;
                    }
                    importadas.insert(m.NumeroOferta);
                }
                const fw::db::TDbResult r =
                    c->Exec(QStringLiteral("UPDATE LOFERTA SET Estado = ? WHERE NumeroOferta = ? AND Linea = ?"),
                            {m.Estado, m.NumeroOferta, m.Linea});
                if (!r.Ok())
                    throw std::runtime_error(("¡ El estado de la oferta no ha sido actualizado ! " + r.Error.Text).toStdString());
            }
            // Runs once, after every line has been posted, because it works on the order's whole
            // set of lines in LPEDIDO. A false result undoes the import like any other failure.
            if (TieneImpuestoEcologico()
                && !fw::ventas::RegenerarLineasEco(*c, QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"),
                                                   numero, cliente, moneda, ModalidadIVAPedido()))
                throw std::runtime_error("Impuesto ecológico");
            QSet<int> ofertas;
            for (const TfPEDIIOFE::TLineaOferta& m : marcadas)
                ofertas.insert(m.NumeroOferta);
            for (int oferta : ofertas)
                if (MDOfertas && !MDOfertas->AsignaEstadoOferta(oferta))
                    throw std::runtime_error(QStringLiteral("Oferta %1").arg(oferta).toStdString());
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
            // An empty motivo means success further down, so an exception without text must still
            // leave something in it, or the import would be committed.
            if (motivo.isEmpty())
                motivo = QStringLiteral("?");
        }
        if (motivo.isEmpty() && !c->Commit())
            motivo = c->LastError().Text;
        if (!motivo.isEmpty()) {
            // The database is undone first, then any rows still being edited are cancelled. The
            // refreshes at the end drop from the screen the rows that were posted and no longer
            // exist.
            c->Rollback();
            Table2->Cancel();
            if (Table1->State() != TDataSetState::dsBrowse)
                Table1->Cancel();
            MensajeAviso(QStringLiteral("¡ La importación de ofertas no ha sido completada ! Motivo: ") + motivo);
            Table1->Refresh();
            Table2->Refresh();
            return;
        }
        Table1->Refresh();
        Table1->FindKey({numero});
        // Cleared before the recalculations instead of waiting for the destructor, so that they
        // run as for a normal order.
        EsImportacionOfertas = false;
        // An order made from one whole offer keeps the offer's freight,
        // packing and weights.
        if (!nuevo || parcial) {
            CalculoPortes();
            CalculoPesoNeto();
        }
        // The state is updated through TMDPedidos, outside Table1, so the header is read again and
        // placed once more on the order.
        TMDPedidos::ActualizarEstadoPedido(numero);
        Table1->Refresh();
        Table1->FindKey({numero});
        Table2->Refresh();
    });
}
