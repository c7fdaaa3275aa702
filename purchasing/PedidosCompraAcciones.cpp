// The purchase-order window's actions on the whole order or the current
// line: split, duplicate, the changes of all lines at once, the printout,
// the inspection listing and the mail.
#include "purchasing/PedidosCompraAcciones.h"

#include "common/services/Excepciones.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/PedidosCompraImportacion.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMPEDI.h"
#include "warehouse/TMDAlmacen.h"

#include <functional>

using fw::dataset::TDataSetState;

namespace pedidosCompraAcciones {

// The purchasing module's connection, or nullptr while MDCompras does not exist. The split, the
// duplicate and the change of all lines test this pointer and return quietly. Once it is not null,
// MDCompras itself needs no further test, which DuplicarPedido relies on.
fw::db::TDbConnection* ConexionAcciones()
{
    return MDCompras ? MDCompras->Conexion() : nullptr;
}

// True when the current line holds typed changes that moving to another order or rereading the
// table would lose. A row in dsInsert without changes is only a blank new row and does not count;
// DescartarLineaSinTocarPedido drops that one.
bool EditandoLineasPedido(TfCCOMPEDI& Form)
{
    const TDataSetState e = Form.Table2->State();
    return e == TDataSetState::dsEdit || (e == TDataSetState::dsInsert && Form.Table2->Modified());
}

void DescartarLineaSinTocarPedido(TfCCOMPEDI& Form)
{
    // Both conditions are needed: a changed insert belongs to the user and must survive. After
    // this call the table may therefore still be in dsEdit or in a changed dsInsert, so callers
    // that cannot accept that test EditandoLineasPedido first.
    if (Form.Table2->State() == TDataSetState::dsInsert && !Form.Table2->Modified())
        Form.Table2->Cancel();
}

// The values of the current row, by field name, the key fields left out.
QList<QPair<QString, QVariant>> ValoresFila(fw::dataset::TDataSet& Tabla, const QStringList& Excluidos)
{
    // The values go into a list of their own, so they stay good after the table has moved to
    // another row or order. Calculated fields are left out because they are not stored, and the
    // excluded names match in upper or lower case.
    QList<QPair<QString, QVariant>> r;
    for (const fw::dataset::TField* f : Tabla.Fields())
        if (!f->Calculated() && !Excluidos.contains(f->FieldName(), Qt::CaseInsensitive))
            r.append({f->FieldName(), f->Value()});
    return r;
}

// Writes what ValoresFila took into the current row. The caller must have put the table in insert
// or edit state first; both uses do so with an Append. Fields that are not in the list keep the
// value they have.
void PonerValoresFila(fw::dataset::TDataSet& Tabla, const QList<QPair<QString, QVariant>>& Valores)
{
    for (const auto& [campo, valor] : Valores) {
        fw::dataset::TField* f = Tabla.FieldByName(campo);
        // A null in the source is put back as a null, so that an unset date or number does not
        // turn into a real value in the copy.
        if (valor.isNull())
            f->Clear();
        else
            f->SetValue(valor);
    }
}

const QString kRespuestaNo = QStringLiteral("NO");

} // namespace pedidosCompraAcciones

using namespace pedidosCompraAcciones;

namespace pedidosCompra {

// ------------------------------------------------------------ split

bool SegregacionDisponible(TfCCOMPEDI& Form)
{
    // The order of the tests matters: the state field is read only once the table is known to be
    // open and to hold a row. The trim lets a state stored with trailing blanks still match.
    return Form.Table2->Active() && !TModuloDatos::EsTablaVacia(Form.Table2)
           && Form.Table2->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() == QLatin1String("Previsto");
}

QString OpcionesCantidadSegregar(double Pendiente, double LoteMinimo, double LoteOptimo)
{
    // SegregarPedido reads this text back, so its layout is a contract: each quantity stands first
    // on its line and is followed by " -", and the last option is exactly "Otra cantidad".
    // Changing a separator or that wording here means changing the parsing there.
    const QString mascara = QStringLiteral("#,###.##");
    return fw::FormatearConPlantilla(LoteMinimo, mascara) + QStringLiteral(" - Lote mínimo\r\n")
           + fw::FormatearConPlantilla(Pendiente, mascara) + QStringLiteral(" - Cantidad pendiente de recibir \r\n")
           + fw::FormatearConPlantilla(TMDAlmacen::CalcularLoteOptimo(LoteMinimo, LoteOptimo, Pendiente), mascara)
           + QStringLiteral(" - Lote óptimo según pendiente\r\nOtra cantidad");
}

void SegregarPedido(TfCCOMPEDI& Form, bool PedidoNuevo)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        fw::db::TDbConnection* c = ConexionAcciones();
        // The split also tests the line's state itself, so it holds however it is called. A line
        // with typed changes stops it, because the tables are moved to another order further down.
        if (!c || !MDAlmacen || !SegregacionDisponible(Form) || EditandoLineasPedido(Form))
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Realmente desea Segregar un Pedido de la línea actual?"), kRespuestaNo,
                            respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // The target order is chosen before anything is changed, so leaving the search ends the
        // split without a trace. A text that is no number gives 0, and the FindKey further down
        // then decides whether such an order exists.
        int destino = 0;
        if (!PedidoNuevo) {
            const std::optional<QStringList> elegido =
                ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PEDIDOC"), 0, QString(), QString());
            if (!elegido || elegido->isEmpty())
                return;
            destino = elegido->first().trimmed().toInt();
        }
        // Order and line number are read now because Table1 and Table2 will stand on the target
        // order later. They are needed then for the new line's Destino and for going back to this
        // order when the target is not found.
        const int numero = Form.Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
        const int linea = Form.Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
        const QString articulo = Form.Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
        const double pendiente = MDAlmacen->CantidadPteRecibirPedido(numero, linea);
        double loteMinimo = 0, loteOptimo = 0;
        // Both batches stay at 0 when the article has no row in ARTICULO; the chooser is shown all
        // the same, with those zeros.
        c->ReadRows(QStringLiteral("SELECT LoteMinimo, LoteOptimo FROM ARTICULO WHERE Codigo = ?"), {articulo}, 2,
                    [&](const QVariant* v) {
                        loteMinimo = compras::Numero(v[0]);
                        loteOptimo = compras::Numero(v[1]);
                    });
        const QString opcion = PuertaPantallas().SeleccionOpciones(
            QStringLiteral("Titulo=Seleccione una cantidad\r\nFormato=0,0,400,0"),
            OpcionesCantidadSegregar(pendiente, loteMinimo, loteOptimo));
        if (opcion.trimmed().isEmpty() || opcion.startsWith(QLatin1String("Cancelar")))
            return;
        QString texto;
        // A free quantity has to pass ValidarEntero, so only whole numbers are taken here, while
        // the offered quantities may carry decimals from the mask.
        if (opcion.trimmed() == QLatin1String("Otra cantidad")) {
            MensajePedirDato(QStringLiteral("Introduzca la Cantidad a Segregar: "), texto);
            if (!ValidarEntero(texto, QStringLiteral("Cantidad")))
                return;
        } else {
            // Takes what stands before the first " -": "50 - Lote mínimo" gives "50". The blank in
            // the separator keeps a leading minus sign in the number.
            texto = opcion.section(QStringLiteral(" -"), 0, 0);
        }
        const double cantidad = TextoAFloat(texto.trimmed(), QString());

        // The copies of the header and of the line, by field name: the
        // common record clipboard stays as the user left it.
        const QList<QPair<QString, QVariant>> cabecera =
            ValoresFila(*Form.Table1, {QStringLiteral("NumeroPedido"), QStringLiteral("IdRegistro")});
        // The line is copied before the header moves, since Table2 shows other lines afterwards.
        // Its order and line numbers and its record identifier are left out, because the copy must
        // get its own when it is posted.
        const QList<QPair<QString, QVariant>> lineaCopia = ValoresFila(
            *Form.Table2, {QStringLiteral("NumeroPedido"), QStringLiteral("Linea"), QStringLiteral("IdRegistro")});
        if (PedidoNuevo) {
            // The new order is numbered as any new order: the next number,
            // or the next of the series asked.
            if (!CrearPedidoNuevo(Form, [&] { PonerValoresFila(*Form.Table1, cabecera); })) {
                MensajeAviso(QStringLiteral("¡No ha sido posible grabar el pedido!"));
                return;
            }
        } else {
            // The order table is reread before the search, so that it runs on the rows as they are
            // stored now. When the target is missing, the window goes back to the order it came
            // from.
            Form.Table1->Refresh();
            if (!Form.Table1->FindKey({destino})) {
                MensajeAviso(QStringLiteral("¡No existe el pedido!"));
                Form.Table1->FindKey({numero});
                return;
            }
        }
        // Table1 now stands on the target order, so its lines are read again before one is
        // appended. A blank row that this leaves open is cancelled first, and the Append then
        // starts from a settled table.
        Form.Table2->Refresh();
        DescartarLineaSinTocarPedido(Form);
        Form.Table2->Append();
        PonerValoresFila(*Form.Table2, lineaCopia);
        Form.Table2->FieldByName(QStringLiteral("Destino"))
            ->SetAsString(QStringLiteral("PP:") + QString::number(numero) + u'/' + QString::number(linea));
        Form.Table2->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(cantidad);
        Form.Table2->FieldByName(QStringLiteral("Estado"))->SetAsString(QStringLiteral("Pendiente"));
        // A line that does not pass the window's posting is cancelled before the message, so the
        // table is not left with a half-made row in insert state.
        if (!Form.GrabarDatos(Form.Table2)) {
            if (Form.Table2->State() != TDataSetState::dsBrowse)
                Form.Table2->Cancel();
            MensajeAviso(QStringLiteral("¡No ha sido posible grabar la línea del pedido!"));
        }
        DescartarLineaSinTocarPedido(Form);
        Form.Table1->Refresh();
    });
}

// ------------------------------------------------------------ duplicate

void DuplicarPedido(TfCCOMPEDI& Form)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        fw::db::TDbConnection* c = ConexionAcciones();
        if (!c || !ModuloDatos || TModuloDatos::EsTablaVacia(Form.Table1))
            return;
        // Today's date is offered. Only the text before the first blank is kept, so "05/03/2024
        // 10:30" is validated and read as "05/03/2024". An empty answer ends the duplication
        // before anything has been written.
        QString textoFecha = fw::FechaRegional(QDate::currentDate());
        MensajePedirDato(QStringLiteral("Introduzca la Fecha del nuevo pedido: "), textoFecha);
        if (textoFecha.trimmed().isEmpty())
            return;
        textoFecha = textoFecha.trimmed().section(u' ', 0, 0);
        if (!ValidarFecha(textoFecha, QStringLiteral("Fecha")))
            return;
        QDate fecha;
        fw::LeerFechaRegional(textoFecha, fecha);
        // Values left in the window by an earlier series are cleared first. They are filled again
        // below only when orders are numbered by series and the series asked for exists.
        Form.FormaPagoSerie = 0;
        Form.ModalidadIVASerie.clear();
        const int actual = Form.Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
        const bool porSeries = MDCompras->ParametroSI(QStringLiteral("SeriesPedidosC"));
        int serie = 0;
        int numero = 0;
        if (!porSeries) {
            QString texto = QString::number(MDCompras->NuevoNumeroPedido(0));
            MensajePedirDato(QStringLiteral("Introduzca el nuevo N.Pedido:"), texto);
            bool ok = false;
            numero = texto.trimmed().toInt(&ok);
            if (!ok)
                numero = 0;
        } else {
            // The series of the current order is offered, and an empty answer cancels. A text that
            // is no number sets the number to -1, the same value NuevoNumeroPedido gives for a
            // series it cannot number, so the test after the query catches both cases along with a
            // series missing from SERIE.
            QString texto = QString::number(ModuloDatos->GetSerie(actual, QString()));
            MensajePedirDato(QStringLiteral("Introduzca la Serie del nuevo pedido:"), texto);
            if (texto.trimmed().isEmpty())
                return;
            bool ok = false;
            serie = texto.trimmed().toInt(&ok);
            numero = ok ? MDCompras->NuevoNumeroPedido(serie) : -1;
            bool hallada = false;
            c->ReadRows(QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie},
                        3, [&](const QVariant* v) {
                            hallada = true;
                            Form.FormaPagoSerie = v[1].toString().trimmed().toInt();
                            Form.ModalidadIVASerie = v[2].toString().trimmed();
                        });
            if (!ok || !hallada || numero == -1) {
                MensajeAviso(QStringLiteral("¡No existe la Serie!"));
                return;
            }
        }
        DescartarLineaSinTocarPedido(Form);
        auto existe = [&](int Numero) {
            return compras::Primero(*c, QStringLiteral("SELECT NumeroPedido FROM PEDIDOC WHERE NumeroPedido = ?"),
                                    {Numero})
                .isValid();
        };
        // A number another station took meanwhile: with the user's leave, the
        // greatest stored (within the series) plus one, read again each time.
        QString resultado;
        // The loop ends after IntentosNumeracion passes at the latest. A number already stored is
        // replaced only with the user's "SI", and the continue sends the new number through the
        // same test before anything is copied.
        for (int intento = 0; intento < TModuloDatos::IntentosNumeracion; ++intento) {
            if (numero > 0 && existe(numero)) {
                QString respuesta;
                MensajeConfirmacion(QStringLiteral("¡El pedido ") + QString::number(numero)
                                        + QStringLiteral(" ya existe!. ")
                                        + QStringLiteral("¿Desea que se reasigne uno nuevo?"),
                                    kRespuestaNo, respuesta);
                if (respuesta != QLatin1String("SI"))
                    return;
                numero = MDCompras->NuevoNumeroPedido(serie);
                if (numero == -1) {
                    MensajeAviso(QStringLiteral("¡No existe la Serie!"));
                    return;
                }
                continue;
            }
            // The copy is made from the row Table1 stands on, so the table is put on the source
            // order again in each pass.
            Form.Table1->FindKey({actual});
            resultado = ModuloDatos->DuplicarCabecerasLineas(Form.Table1, Form.Table2, QString::number(numero));
            // An error is worth another pass only when the number exists by now, which means it
            // was stored between the test above and the copy. With any other error the number is
            // still free, and repeating would only fail again; the text is then shown below.
            if (!resultado.contains(QLatin1String("Error")) || !existe(numero))
                break;
        }
        if (resultado.contains(QLatin1String("Error"))) {
            MensajeAviso(QStringLiteral("¡No se ha podido duplicar el registro!. Motivo: ") + resultado);
            return;
        }
        // An empty result means the copy was made. A text without "Error" ends the action quietly,
        // and the new state and date are not written.
        if (!resultado.isEmpty())
            return;
        // The copy carries the source's state, offer references and dates, so they are set here,
        // at midnight of the date asked for. The lines are updated first; if that fails, the
        // header's update is not tried and the database's message is shown.
        const QDateTime dia(fecha, QTime(0, 0));
        if (!c->Exec(QStringLiteral("UPDATE LPEDIDOC SET Estado = 'Pendiente', NumeroOferta = 0, LineaOferta = 0, "
                                    "Fecha = ? WHERE NumeroPedido = ?"),
                     {dia, numero})
                 .Ok()
            || !c->Exec(QStringLiteral("UPDATE PEDIDOC SET Estado = 'Pendiente', Fecha = ? WHERE NumeroPedido = ?"),
                        {dia, numero})
                    .Ok())
            MensajeAviso(c->LastError().Text);
        // The updates above went straight to the database, past the open tables. The header table
        // is therefore refreshed before the new number is searched, and its lines are reread after
        // the move.
        ModuloDatos->RefrescarTabla(Form.Table1, QStringLiteral("Apertura/Cierre"));
        Form.Table1->FindKey({numero});
        Form.Table2->Refresh();
    });
}

// ------------------------------------------------------------ all lines at once

namespace {

// Asks Pregunta and then the value (Propuesta offered); a value Leer takes
// (an empty answer never) is written to Campo of every line of the order.
void CambiarCampoTodasLineas(TfCCOMPEDI& Form, const QString& Pregunta, const QString& Entrada,
                             const QString& Propuesta, const char* Campo,
                             const std::function<bool(const QString&, QVariant&)>& Leer)
{
    // The update below writes the stored rows directly, so it is refused while a line holds typed
    // changes; posting that line afterwards could put the old value back.
    EjecutarConGestionExcepciones(&Form, [&] {
        fw::db::TDbConnection* c = ConexionAcciones();
        if (!c || EditandoLineasPedido(Form))
            return;
        QString respuesta;
        MensajeConfirmacion(Pregunta, kRespuestaNo, respuesta);
        if (respuesta == kRespuestaNo)
            return;
        QString texto = Propuesta;
        MensajePedirDato(Entrada, texto);
        QVariant valor;
        // An empty answer is a cancelled one: no line loses its value.
        if (texto.trimmed().isEmpty() || !Leer(texto, valor))
            return;
        // The field name is joined into the statement and must be a literal of the code, as in
        // both callers; the value and the order number travel as parameters. The rows do not pass
        // through the window's posting, so Leer is the only check the value gets.
        if (!c->Exec(QStringLiteral("UPDATE LPEDIDOC SET ") + QLatin1String(Campo)
                         + QStringLiteral(" = ? WHERE NumeroPedido = ?"),
                     {valor, Form.Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger()})
                 .Ok())
            MensajeAviso(c->LastError().Text);
        DescartarLineaSinTocarPedido(Form);
        Form.Table2->Refresh();
    });
}

} // namespace

// The window's own ValidarDestino decides. When it refuses the text, the false returned here ends
// the change before any line is written.
void CambiarDestinoTodasLineas(TfCCOMPEDI& Form)
{
    CambiarCampoTodasLineas(
        Form, QStringLiteral("¿Está seguro de querer cambiar el Destino a todas las líneas del pedido actual?"),
        QStringLiteral("Introduzca el nuevo Destino: "), QString(), "Destino",
        [&](const QString& Texto, QVariant& Valor) {
            if (!Form.ValidarDestino(Texto))
                return false;
            Valor = Texto;
            return true;
        });
}

// The current line's delivery date is offered when there is one and the line is not being edited.
// Otherwise the question starts empty, and leaving it empty cancels the change.
void CambiarFechaEntregaTodasLineas(TfCCOMPEDI& Form)
{
    QString propuesta;
    if (!TModuloDatos::EsTablaVacia(Form.Table2) && Form.Table2->State() == TDataSetState::dsBrowse
        && !Form.Table2->FieldByName(QStringLiteral("FechaEntrega"))->IsNull())
        propuesta = fw::FechaRegional(Form.Table2->FieldByName(QStringLiteral("FechaEntrega"))->AsDateTime().date());
    CambiarCampoTodasLineas(
        Form,
        QStringLiteral("¿Está seguro de querer cambiar la Fecha de Entrega a todas las líneas del pedido actual?"),
        QStringLiteral("Introduzca la nueva Fecha de Entrega: "), propuesta, "FechaEntrega",
        [](const QString& Texto, QVariant& Valor) {
            if (!ValidarFecha(Texto.trimmed(), QStringLiteral("Fecha Entrega")))
                return false;
            QDateTime fecha;
            fw::LeerFechaHoraRegional(Texto.trimmed(), fecha);
            Valor = fecha;
            return true;
        });
}

// ------------------------------------------------------------ output

QString TextoLineasAImprimir(const QList<int>& Lineas)
{
    if (Lineas.isEmpty())
        return QStringLiteral("Todas");
    QString r;
    for (int l : Lineas)
        r += QString::number(l) + u',';
    return r;
}

void ImprimirPedido(TfCCOMPEDI& Form, const QList<int>& Lineas)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        if (TModuloDatos::EsTablaVacia(Form.Table1))
            return;
        ImprimirPedidoProveedor(Form.Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger(),
                                TextoLineasAImprimir(Lineas), true);
    });
}

void ImprimirInformesInspeccionPedido(TfCCOMPEDI& Form)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        if (!ModuloDatos || TModuloDatos::EsTablaVacia(Form.Table1)
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                      QStringLiteral("Listado de Informes de Inspección"), QString()))
            return;
        // The listing selects by a range of document texts. Order 120 gives "PP:120/0000" to
        // "PP:120/9999", with the line part filled to four digits at both ends.
        const QString pedido =
            QStringLiteral("PP:") + Form.Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsString();
        // Reports, documents from and to, and the kind of document.
        ValoresInicialesPrograma(QStringLiteral("TfCALILINS")) = {
            QStringLiteral("0"), QStringLiteral("999999999"), pedido + QStringLiteral("/0000"),
            pedido + QStringLiteral("/9999"), QStringLiteral("Recepcion")};
        // The program is called by name and gets no arguments for the range, so the initial values
        // above have to be stored under that same name before this call.
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfCALILINS"), form, QStringLiteral("fCALILINS"),
                                    QStringLiteral("Create"));
        TomarValoresInicialesPrograma(QStringLiteral("TfCALILINS"));
    });
}

void EnviarPedidoEMail(TfCCOMPEDI& Form)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        if (MDCompras && !TModuloDatos::EsTablaVacia(Form.Table1))
            MDCompras->EnviarPedidoPorEMail(Form.Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger());
    });
}

} // namespace pedidosCompra
