// Receipts from elsewhere: purchase-order lines picked in the order-line
// selector turned into receipt lines (one transaction per pass, the order
// lines' states with them), and receipts exchanged with text files.
#include "purchasing/TfCCOMRECE.h"
#include "purchasing/TfCCOMIPED.h"

#include "common/services/PlataformaDocumentos.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QDateTime>
#include <functional>
#include <QToolButton>

using fw::dataset::TDataSetState;

namespace tfCcomReceImportacion {

// These texts end the work at different depths: the first two stop it before a transaction is
// open, so nothing has to be undone, while kEstadoNoActualizado is shown inside one and goes with
// MarcarError.
const QString kQuitarFiltros = QStringLiteral("¡Debe eliminar los filtros antes de realizar este proceso!");
const QString kProveedorDistinto =
    QStringLiteral("¡El Código de Proveedor debe ser igual al del registro existente!");
const QString kEstadoNoActualizado = QStringLiteral("¡ El estado del pedido no ha sido actualizado !");
const QString kTituloProgreso = QStringLiteral("Importación de Pedidos de Compra");

// Asks Texto until Valido accepts the answer (each refusal has told the
// user why); false when the question is cancelled (an empty answer).
bool PedirDatoValido(const QString& Texto, QString& Valor, const std::function<bool(const QString&)>& Valido)
{
    // Valor goes in as the proposal and comes back as the answer, so after a refusal the next
    // question starts from the last text typed. There is no limit on the attempts.
    for (;;) {
        MensajePedirDato(Texto, Valor);
        // An answer made only of blanks counts as cancelled. An accepted answer is returned
        // untrimmed, which is why the caller trims it before reading the date or time.
        if (Valor.trimmed().isEmpty())
            return false;
        if (Valido(Valor))
            return true;
    }
}

// Holds the one selector shared by all receipt windows. As a static local it is built on first
// use, so installing works whatever the start-up order of the units. It stays empty until
// InstalarSelectorPedidos fills it, and pbImportar2_PedidoClick tests for that before any pass.
TSelectorPedidosRecepcion& Selector()
{
    static TSelectorPedidosRecepcion s;
    return s;
}

} // namespace tfCcomReceImportacion

using namespace tfCcomReceImportacion;

// Replaces the selector for the whole program, not for one window. An empty one turns the order
// import off: the button then only shows its warning.
void TfCCOMRECE::InstalarSelectorPedidos(TSelectorPedidosRecepcion Selector_)
{
    Selector() = std::move(Selector_);
}

// Runs the order-line window as a dialog and copies the picked rows out of its temporary table, so
// the result outlives the window. Modalidad works both ways: a non-empty value sets the window's
// mode, and the mode the window ends with is written back, even when the user cancels. An empty
// list means cancelled, or a temporary table that is not open or has no rows.
QList<TLineaPedidoElegida> TfCCOMRECE::SeleccionarLineasPedido(int CodigoProveedor, QString& Modalidad)
{
    QList<TLineaPedidoElegida> elegidas;
    // Supplier and mode reach the window through static members, set before it is constructed so
    // that they are in place for its whole life. They also persist between calls: with an empty
    // Modalidad the previous mode stays in force.
    TfCCOMIPED::CodigoProveedorImportacion = CodigoProveedor;
    if (!Modalidad.isEmpty())
        TfCCOMIPED::ModalidadImportacion = Modalidad;
    TfCCOMIPED ventana;
    const bool conforme = ventana.ImportacionPedidos() == TDialogoComun::mrOk;
    Modalidad = TfCCOMIPED::ModalidadImportacion;
    // The temporary table is read only after an accepted dialog, and only while open; the mode has
    // already been handed back by then.
    if (!conforme || !ventana.LTemporal->Active())
        return elegidas;
    ventana.LTemporal->RecorrerFilas([&] {
        const auto campo = [&](const char* Nombre) { return ventana.LTemporal->FieldByName(QLatin1String(Nombre)); };
        TLineaPedidoElegida l;
        l.NumeroPedido = campo("NumeroPedido")->AsInteger();
        l.Linea = campo("Linea")->AsInteger();
        l.Cantidad = campo("Cantidad")->AsFloat();
        l.Estado = campo("Estado")->AsString();
        l.NumeroLote = campo("NumeroLote")->AsString();
        // A null expiry date leaves the field at its default, an invalid date, which
        // ImportarPasadaPedidos tests with isValid() before storing it.
        if (!campo("FechaCaducidad")->IsNull())
            l.FechaCaducidad = campo("FechaCaducidad")->AsDateTime();
        elegidas << l;
        return true;
    });
    return elegidas;
}

// ------------------------------------------------------------ text files

void TfCCOMRECE::pbImportarClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos)
            return;
        // The flag marks the period in which rows come from the file instead of the user. It must
        // be cleared on both ways out, or later typing would still be treated as an import; hence
        // the catch that resets it and rethrows to Proteger.
        EsImportacionDatos = true;
        try {
            ModuloDatos->ImportarRegistros(Table1, Table2, QStringLiteral("ENTRADA.TXT"), QString());
        } catch (...) {
            EsImportacionDatos = false;
            throw;
        }
        // Cleared before the refresh, so that the receipts are read again under normal conditions.
        EsImportacionDatos = false;
        pbRefrescarClick(this);
    });
}

// Writes to the same ENTRADA.TXT name that pbImportarClick reads, with the same pair of tables,
// header first and lines second. It changes no flag and needs no refresh.
void TfCCOMRECE::pbExportarClick(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ExportarRegistros(Table1, Table2, QStringLiteral("ENTRADA.TXT"), QString());
    });
}

void TfCCOMRECE::pbImportar3_GAIANETClick(QObject*)
{
    Proteger([this] {
        // The reading belongs to the EDI module, through the platform's
        // hand-over: without it no file is asked for that cannot be read.
        IPlataformaDocumentos* plataforma = PlataformaDocumentos();
        if (!plataforma || !plataforma->ImportacionDisponible()) {
            MensajeInformacion(kSinPlataformaDocumentos);
            return;
        }
        // A header or line still being edited stops the import, since the refresh and the search
        // below move the table away from the current record.
        if (EditandoCabecera() || EditandoLineas())
            return;
        // The open dialog starts in the platform's folder.
        QString archivo = plataforma->CarpetaDocumentos();
        // The closing slash makes the path read as a folder and not as a file name. The same
        // variable carries the start folder into the dialog and the chosen file out of it.
        if (!archivo.isEmpty() && !archivo.endsWith(u'/'))
            archivo += u'/';
        if (!PuertaPantallas().DialogoAbrirArchivo(this, QStringLiteral("Abrir"), QStringLiteral("Archivos XML (*.xml)"),
                                                   archivo))
            return;
        if (archivo.isEmpty())
            return;
        // The result is the number of the receipt created; zero means none was, so the screen is
        // left as it was.
        const int numero = plataforma->ImportarDocumento(QStringLiteral("Albaran"), archivo);
        if (numero == 0)
            return;
        pbRefrescarClick(this);
        // The refresh comes first because the new receipt must be in the table before it can be
        // found by its number.
        if (Table1->Active())
            Table1->FindKey({numero});
    });
}

// ------------------------------------------------------------ purchase-order lines

void TfCCOMRECE::pbImportar2_PedidoClick(QObject*)
{
    Proteger([this] {
        if (TModuloDatos::TieneFiltros(Table1)) {
            MensajeAviso(kQuitarFiltros);
            return;
        }
        // A header being typed is stored first (a refusal has said why and
        // leaves it as typed), so that its lines may come from the orders.
        // A new one is the receipt the user is making: the lines go into it,
        // under the delivery note typed, with no second receipt offered.
        const bool cabeceraNueva = Table1->State() == TDataSetState::dsInsert;
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        // So is a line being typed, with what its open cell holds: the
        // imported lines come after it. Its checks may refuse it (they have
        // said why, and it stays as typed): then nothing is imported. A new
        // line nothing was typed into is dropped, as the one the store
        // opens after it.
        Table2->UpdateRecord();
        ConfirmarEdicionRejilla(Rejilla);
        // An untouched new line is exempt from storing, as its checks would refuse it for being
        // empty. For example, a line in dsInsert with Modified() false skips GrabarDatos and is
        // cancelled below, while one with an article typed must be stored or the import ends.
        if (EditandoLineas() && !(Table2->State() == TDataSetState::dsInsert && !Table2->Modified())
            && !GrabarDatos(Table2))
            return;
        if (Table2->State() == TDataSetState::dsInsert && !Table2->Modified())
            Table2->Cancel();
        // If either table is still in edit after this, the import gives up, because the passes
        // append their own records.
        if (EditandoLineas())
            return;
        if (!Selector()) {
            // The selector is a program of its own; the launcher's words.
            MensajeAviso(QStringLiteral("¡El programa TfCCOMIPED no está disponible!"));
            return;
        }
        if (ModalidadPorDefectoImportacionPedidos.isEmpty())
            ModalidadPorDefectoImportacionPedidos = QStringLiteral("Proveedor");
        QString respuesta;
        // For a header just typed the question is skipped and respuesta stays empty, so nuevo is
        // false and the lines go into that header. Otherwise only an exact "SI" creates a new
        // receipt.
        if (!cabeceraNueva)
            MensajeConfirmacion(QStringLiteral("¿Desea crear un nuevo registro de entrada?"), QStringLiteral("NO"),
                                respuesta);
        bool nuevo = respuesta == QLatin1String("SI");
        // A new receipt has no supplier yet, so it starts from the supplier mode whatever mode was
        // used last.
        if (nuevo)
            ModalidadPorDefectoImportacionPedidos = QStringLiteral("Proveedor");
        // The mode is handed to the selector by reference, so the value tested after a pass is the
        // one the user left there. "Articulo-Cantidad" repeats the selection until a pass returns
        // false, for instance because no line was chosen; any other mode ends after one pass.
        while (ImportarPasadaPedidos(nuevo)) {
            if (ModalidadPorDefectoImportacionPedidos != QLatin1String("Articulo-Cantidad"))
                break;
            // Only the first pass may create a header. Later ones add to the receipt on which the
            // previous pass left Table1.
            nuevo = false;
        }
    });
}

// Runs one selection and its storing. All questions come first, outside the transaction, so that
// no database locks are held while the user thinks. False means the pass stopped before its
// transaction opened; true only tells that the transaction ran and was closed, not that the lines
// were kept.
bool TfCCOMRECE::ImportarPasadaPedidos(bool Nuevo)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !ModuloDatos || !MDAlmacen)
        return false;
    // A new receipt takes its number from the ENTRADA counter; otherwise the lines join the
    // current one.
    int numero = Nuevo ? ModuloDatos->ContadorLinea(QStringLiteral("ENTRADA"), 1) : NumeroRegistroActual();
    QString almacen;
    // Without warehouse control almacen stays empty and is written so to the lines. With it, the
    // code must exist in NALMACEN, and the trimmed form that was looked up is the one stored.
    if (MDAlmacen->ControlAlmacenes()) {
        almacen = ParamAlmacen("AlmacenEntrada");
        MensajePedirDato(QStringLiteral("Introduzca el Almacén de Entrada por Defecto:"), almacen);
        if (!compras::Primero(*c, QStringLiteral("SELECT Codigo FROM NALMACEN WHERE Codigo = ?"), {almacen.trimmed()})
                 .isValid()) {
            MensajeAviso(QStringLiteral("¡ No Existe el Almacén !"));
            return false;
        }
        almacen = almacen.trimmed();
    }
    // Zero stands for a receipt with no supplier yet; the selector receives it as its supplier
    // code.
    const int proveedorRegistro = Nuevo ? 0 : Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    const QList<TLineaPedidoElegida> lineas = Selector()(proveedorRegistro, ModalidadPorDefectoImportacionPedidos);
    if (lineas.isEmpty())
        return false;
    // The receipt's own delivery-note number is not asked for again.
    QString albaran =
        Nuevo ? QString() : Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->AsString().trimmed();
    if (albaran.isEmpty())
        MensajePedirDato(QStringLiteral("Introduzca el Número de Albarán de Entrada"), albaran);
    // The lines chosen are kept while the date and time are asked: a value
    // mistyped is asked for again, proposing what was typed; only an empty
    // answer (the question cancelled) ends the import.
    QString textoFecha = fw::FechaRegional(QDate::currentDate());
    if (!PedirDatoValido(QStringLiteral("Introduzca la Fecha de Recepción:"), textoFecha,
                         [](const QString& Texto) { return ValidarFecha(Texto, QStringLiteral("Fecha de Recepción")); }))
        return false;
    QString textoHora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (!PedirDatoValido(QStringLiteral("Introduzca la Hora de Recepción:"), textoHora,
                         [](const QString& Texto) { return ValidarHora(Texto, QStringLiteral("Hora de Recepción")); }))
        return false;
    QDateTime fecha;
    // Both texts have passed their validators, so the results are used without a further test.
    // From fecha only the date part is taken, and the time comes from hora.
    fw::LeerFechaHoraRegional(textoFecha.trimmed(), fecha);
    QTime hora;
    fw::LeerHoraRegional(textoHora.trimmed(), hora);
    // The first line chosen decides the supplier, and for a new receipt its order also provides
    // the header data and the percentages for carriage.
    const int primerPedido = lineas.first().NumeroPedido;
    const int proveedorPedido = static_cast<int>(compras::Numero(compras::Primero(
        *c, QStringLiteral("SELECT CodigoProveedor FROM PEDIDOC WHERE NumeroPedido = ?"), {primerPedido})));
    // A receipt belongs to one supplier, so lines cannot be added from another's order. A new
    // receipt has nothing to compare with.
    if (!Nuevo && proveedorPedido != proveedorRegistro) {
        MensajeAviso(kProveedorDistinto);
        return false;
    }
    // The user's zoom setting is saved and forced on during the import; each way out from here
    // must put it back.
    const bool zoom = pbGrid_Zoom->isChecked();
    pbGrid_Zoom->setChecked(true);
    EsImportacionPedidos = true;
    MostrarMensajeProgreso(QStringLiteral("ON"), kTituloProgreso, QStringLiteral("Importando..."), QString());
    // Undoes the screen state when the transaction cannot be opened. The normal end does the same
    // steps itself, since there the transaction must close between them.
    auto terminar = [&] {
        MostrarMensajeProgreso(QStringLiteral("OFF"), kTituloProgreso, QString(), QString());
        EsImportacionPedidos = false;
        pbGrid_Zoom->setChecked(zoom);
    };
    // The pass needs a transaction of its own: joining one already open would tie its rollback to
    // somebody else's changes.
    if (TransaccionAbierta() || !AbrirTransaccion()) {
        terminar();
        return false;
    }
    try {
        if (Nuevo) {
            MostrarMensajeProgreso(QString(), kTituloProgreso,
                                   QStringLiteral("Importando Pedido ") + QString::number(primerPedido), QString());
            QVariantList cab;
            // The column order must match campos below, position by position, and the count of 14
            // must change with both.
            c->ReadRows(QStringLiteral("SELECT CodigoProveedor, CodigoFPago, CodigoMoneda, Cambio, CodigoTransporte, "
                                       "CodigoDireccionRecepcion, DtoPPago, RgoFinanciacion, DtoComercial, "
                                       "DtoEspecial, TipoPortes, DestinoContable, DestinoContable2, ImporteAnticipo "
                                       "FROM PEDIDOC WHERE NumeroPedido = ?"),
                        {primerPedido}, 14, [&](const QVariant* v) {
                            for (int i = 0; i < 14; ++i)
                                cab << v[i];
                        });
            Table1->Append();
            Table1->FieldByName(QStringLiteral("NumeroRegistro"))->SetAsInteger(numero);
            // Date and time live in two fields: 14 March at 09:30 gives Fecha as 14 March 00:00
            // and Hora as 09:30 on the FechaCero date.
            Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(QDateTime(fecha.date(), QTime(0, 0)));
            Table1->FieldByName(QStringLiteral("Hora"))->SetAsDateTime(QDateTime(fw::FechaCero().date(), hora));
            Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->SetAsString(albaran);
            const char* campos[] = {"CodigoProveedor", "CodigoFPago", "CodigoMoneda", "Cambio", "CodigoTransporte",
                                    "CodigoDireccionRecepcion", "DtoPPago", "RgoFinanciacion", "DtoComercial",
                                    "DtoEspecial", "TipoPortes", "DestinoContable", "DestinoContable2",
                                    "ImporteAnticipo"};
            // Values pair up by index: cab[0] fills CodigoProveedor and cab[13] fills
            // ImporteAnticipo. Nulls are skipped so that whatever Append put in the field remains,
            // and if the order was not found cab is empty and nothing is copied.
            for (int i = 0; i < cab.size(); ++i)
                if (!cab[i].isNull())
                    Table1->FieldByName(QLatin1String(campos[i]))->SetValue(cab[i]);
            Table1->FieldByName(QStringLiteral("PorcentajeIVAPortes"))
                ->SetAsFloat(MDCompras->PorcentajeIVAPortes(proveedorPedido));
            Table1->FieldByName(QStringLiteral("PorcentajeRgoPortes"))
                ->SetAsFloat(MDCompras->PorcentajeRgoPortes(proveedorPedido));
            if (!GrabarDatos(Table1))
                MarcarError();
            // Read back from the stored header, so that the automatic lot numbers and the final
            // search use the number the table really holds.
            numero = NumeroRegistroActual();
        }
        TfGENEINIC* s = Servicios();
        // Asks the shared transaction state, not a local flag, so errors marked by the storing
        // code are noticed too. With no services object it answers false.
        auto fallo = [&] { return s && s->TransaccionConErrores(); };
        const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
        for (const TLineaPedidoElegida& elegida : lineas) {
            if (fallo())
                break;
            MostrarMensajeProgreso(QString(), kTituloProgreso,
                                   QStringLiteral("Importando Pedido ") + QString::number(elegida.NumeroPedido)
                                       + QStringLiteral(" Linea ") + QString::number(elegida.Linea),
                                   QString());
            QVariantList l;
            // Thirteen columns, read below by position from l[0], the article, to l[12], the
            // second accounting destination. Adding one in the middle shifts every later index.
            c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Version, Descripcion, DescripcionAmpliada, Precio, "
                                       "Dto1, Dto2, Dto3, PorcentajeIVA, PorcentajeRgo, Destino, DestinoContable, "
                                       "DestinoContable2 FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                        {elegida.NumeroPedido, elegida.Linea}, 13, [&](const QVariant* v) {
                            for (int i = 0; i < 13; ++i)
                                l << v[i];
                        });
            // The order line was picked earlier, outside the transaction, and may be gone by now;
            // a missing one spoils the whole pass instead of being skipped.
            if (l.isEmpty()) {
                MarcarError();
                break;
            }
            const QString articulo = l[0].toString().trimmed();
            Table2->Append();
            auto campo = [&](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
            campo("CodigoAlmacenEntrada")->SetAsString(almacen);
            campo("CodigoArticulo")->SetAsString(articulo);
            campo("Version")->SetAsString(l[1].toString());
            campo("Ubicacion")->SetAsString(MDAlmacen->UbicacionEntradaAlmacen(almacen));
            campo("CodigoProveedor")->SetAsInteger(Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger());
            campo("Descripcion")->SetAsString(l[2].toString());
            campo("DescripcionAmpliada")->SetAsString(l[3].toString());
            campo("Cantidad")->SetAsFloat(elegida.Cantidad);
            // Only articles with an alternative purchase unit get a second quantity, converted
            // from the quantity chosen in the selector.
            if (MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra")))
                campo("Cantidad2")->SetAsFloat(
                    MDAlmacen->ConvertirCantidad(elegida.Cantidad, articulo, QStringLiteral("CompraAMedida")));
            const double precio = compras::Numero(l[4]);
            const double d1 = compras::Numero(l[5]), d2 = compras::Numero(l[6]), d3 = compras::Numero(l[7]);
            campo("Precio")->SetAsFloat(precio);
            campo("Dto1")->SetAsFloat(d1);
            campo("Dto2")->SetAsFloat(d2);
            campo("Dto3")->SetAsFloat(d3);
            // The amount is worked out anew from the quantity received. With 4 units chosen from
            // an order line of 10, the price and discounts are the order's but the amount is for
            // 4.
            campo("Importe")->SetAsFloat(MDAlmacen->CalculaImporteLinea(elegida.Cantidad, precio, d1, d2, d3, moneda));
            campo("PorcentajeIVA")->SetAsFloat(compras::Numero(l[8]));
            campo("PorcentajeRgo")->SetAsFloat(compras::Numero(l[9]));
            QString destino = l[10].toString();
            // An order line's own reference travels with its destination:
            // the receipt keeps the part after it.
            if (EsReferenciaPP(destino) && destino.contains(u','))
                destino = destino.section(u',', 1).trimmed();
            campo("Destino")->SetAsString(destino);
            // A lot given in the selector wins, and its expiry date goes with it only if valid.
            // Otherwise a lot is assigned from the receipt number and the line number, which the
            // appended record must already have.
            if (!elegida.NumeroLote.trimmed().isEmpty()) {
                campo("NumeroLote")->SetAsString(elegida.NumeroLote);
                if (elegida.FechaCaducidad.isValid())
                    campo("FechaCaducidad")->SetAsDateTime(elegida.FechaCaducidad);
            } else {
                campo("NumeroLote")->SetAsString(MDAlmacen->AsignaNumeroLoteAutomatico(
                    QStringLiteral("EC"), numero, campo("Linea")->AsInteger()));
            }
            campo("DestinoContable")->SetAsString(l[11].toString());
            campo("DestinoContable2")->SetAsString(l[12].toString());
            // These two fields tie the receipt line to its order line, the same pair used below to
            // update the state.
            campo("NumeroPedido")->SetAsInteger(elegida.NumeroPedido);
            campo("LineaPedido")->SetAsInteger(elegida.Linea);
            if (!articulo.isEmpty()) {
                const QString aviso =
                    compras::Primero(*c, QStringLiteral("SELECT TextoAviso FROM ARTICULO WHERE Codigo = ?"), {articulo})
                        .toString();
                // A single blank in TextoAviso counts as no notice. The notice appears before the
                // line is stored, with the transaction open.
                if (!aviso.isEmpty() && aviso != QLatin1String(" "))
                    ModuloDatos->MostrarAviso(textosRecepcion::kAvisoRecepcion,
                                              aviso + QStringLiteral("\r\n\r\nArtículo: ") + articulo
                                                  + QStringLiteral(" - ") + l[2].toString());
            }
            if (!GrabarDatos(Table2)) {
                // The pass goes back whole: the refused line was the
                // import's, not typed.
                Table2->Cancel();
                MarcarError();
                break;
            }
            // The state is the one the selector worked out, written only once the receipt line is
            // stored and no error is marked. Both changes share the transaction, so an order line
            // cannot keep a new state without its receipt line.
            if (!fallo()
                && !c->Exec(QStringLiteral("UPDATE LPEDIDOC SET Estado = ? WHERE NumeroPedido = ? AND Linea = ?"),
                            {elegida.Estado, elegida.NumeroPedido, elegida.Linea})
                        .Ok()) {
                MensajeAviso(kEstadoNoActualizado);
                MarcarError();
            }
        }
        // Order states are assigned after the loop, when the states of all the chosen lines are in
        // place.
        if (!fallo()) {
            int anterior = 0;
            for (const TLineaPedidoElegida& elegida : lineas) {
                // Skips consecutive repeats only: orders 7, 7, 9 give two calls, while 7, 9, 7
                // would give three.
                if (elegida.NumeroPedido == anterior)
                    continue;
                anterior = elegida.NumeroPedido;
                MDCompras->AsignaEstadoPedido(elegida.NumeroPedido);
            }
        }
    } catch (const std::exception&) {
        // Whatever failed, the pass goes back as a whole.
        fw::dataset::FalloTolerado("a step of the order import failed; the pass rolls back");
        // Drops the half-filled records, the line before its header, so that neither table is left
        // in edit when the refresh comes.
        Table2->Cancel();
        Table1->Cancel();
        MarcarError();
    }
    MostrarMensajeProgreso(QStringLiteral("OFF"), kTituloProgreso, QString(), QString());
    // Reached by good and failed passes alike; the errors marked on the way make it roll back
    // instead of commit.
    CerrarTransaccion();
    EsImportacionPedidos = false;
    // The zoom comes back before the receipt is read again: read under the
    // import's zoom, its totals would stay empty until the next refresh.
    pbGrid_Zoom->setChecked(zoom);
    pbRefrescarClick(this);
    // Returns to the receipt worked on, which the next pass takes as the current one. If a new
    // receipt was rolled back, its number is not there to be found.
    if (Table1->Active())
        Table1->FindKey({numero});
    return true;
}
