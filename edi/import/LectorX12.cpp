// The X12 850 reader.
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"

namespace {

// These are the fields that open a line in LeerProgramasX12 when a segment matches their mapping.
// The same test guards the place where the code is stored, and there a name that is neither
// CodigoEAN nor CodigoArticulo goes to codigoAlternativo, so a field added here needs its own
// branch there.
bool EsCodigoArticuloX12(const QString& Campo)
{
    return Campo == QLatin1String("CodigoAlternativo") || Campo == QLatin1String("CodigoArticulo")
           || Campo == QLatin1String("CodigoEAN");
}

// The current values of a run. A transaction starts its values from nothing
// at its ST, a line (PO1, or whatever segment gives its article code) its
// line values at that segment; a line is written once its whole segment is
// read, from that segment's values: a value a line leaves out is absent,
// never the line before's.
struct TEstadoX12 {
    // Message numbers recorded in the whole run, joined into the reader's answer; the one member
    // that outlives a transaction.
    QStringList numeros;
    // The transaction's.
    QString numero, tipoMensaje, suPedido, puntoDescarga, cantidadTotal;
    QDate fechaMensaje, fechaEntregaCabecera;
    // Set by the transaction's first line. It decides where a SuPedido of the LineasCabecera
    // section goes: to the transaction before any line, to the current line afterwards.
    bool conLineas = false;
    // The line's.
    QString codigoAlternativo, codigoArticulo, codigoEAN, suPedidoLinea;
    QDate fechaEntrega;
    TUltimoAlbaranEDI ultimo;
    double cantidad = 0, precio = 0;
    // Tells a quantity given as 0 from one not given: the first is passed over without a word, the
    // second is warned about when the configuration reads quantities.
    bool conCantidad = false;
    bool escrita = false; // written (or told): a later segment of it writes no copy

    void NuevaTransaccion()
    {
        // Assigning a fresh object resets each member, one added later included; whatever must
        // survive an ST has to be copied across here, as numeros is.
        TEstadoX12 nuevo;
        nuevo.numeros = numeros;
        *this = nuevo;
    }
    void NuevaLinea()
    {
        codigoAlternativo.clear();
        codigoArticulo.clear();
        codigoEAN.clear();
        suPedidoLinea.clear();
        // The header's delivery date is the default, and a date among the line's own values
        // replaces it. Only a header date read before the line opens is taken.
        fechaEntrega = fechaEntregaCabecera;
        ultimo = TUltimoAlbaranEDI();
        cantidad = precio = 0;
        conCantidad = false;
        escrita = false;
        conLineas = true;
    }
};

} // namespace

QString LeerProgramasX12(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                         IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo, const QString& CodigoCliente)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    // The section of each instruction line, and whether the configuration
    // reads a line's quantity (a line without one is then told).
    const QList<TSeccionEDI> secciones = SeccionesInstrucciones(Instrucciones);
    const bool leeCantidad = MapeaCampoEnSeccion(Instrucciones, TSeccionEDI::LineasLineas,
                                                 [](const QString& C) { return C == QLatin1String("Cantidad"); });
    // The label is compared with the start of the whole segment, so it may span elements:
    // "DTM*002" takes only the DTM segments whose first element begins with 002. A missing second
    // number reads as 0 and does not match.
    const auto esMapeo = [&](const TLineaInstruccionEDI& Ins, const QString& Segmento) {
        // An element is not split further: only component 1 reads.
        return Ins.Tipo == TTipo::Mapeo && !Ins.Valor.isEmpty() && Segmento.startsWith(Ins.Etiqueta)
               && Ins.Numeros.value(1) == 1;
    };

    TEstadoX12 E;
    for (const QString& linea : LineasArchivo)
        for (const QString& segmento : linea.split(u'~')) {
            // The piece after the closing "~" is empty and ends the line: "ST*850~" splits into
            // "ST*850" and "". Whatever follows an empty segment on the same line is not read.
            if (segmento.isEmpty())
                break;
            const QStringList elementos = segmento.split(u'*');
            if (elementos.first() == QLatin1String("ST"))
                E.NuevaTransaccion();
            // The segment that gives an article code begins a line, the code
            // left out as well as given.
            for (qsizetype i = 0; i < Instrucciones.Lineas.size(); ++i)
                if (secciones[i] == TSeccionEDI::LineasCabecera && EsCodigoArticuloX12(Instrucciones.Lineas[i].Campo)
                    && esMapeo(Instrucciones.Lineas[i], segmento)) {
                    // This runs before the segment's values are read, and once per segment however
                    // many codes it maps; opening the line inside the reading loop would wipe a
                    // code already stored.
                    E.NuevaLinea();
                    break;
                }
            bool valoresLinea = false, articuloLeido = false;
            for (qsizetype i = 0; i < Instrucciones.Lineas.size(); ++i) {
                const TLineaInstruccionEDI& ins = Instrucciones.Lineas[i];
                if (!esMapeo(ins, segmento))
                    continue;
                const int e = ins.Numeros.value(0);
                // Element numbers start at 1 and count the segment's name: in "PO1*1*50" number 3
                // gives "50". A number below 1 or past the last element gives an empty value,
                // which is then skipped and leaves the state as it was.
                const QString valor = e >= 1 ? SinBlancosFinalesEDI(elementos.value(e - 1)) : QString();
                if (valor.isEmpty())
                    continue;
                const QString& campo = ins.Campo;
                switch (secciones[i]) {
                case TSeccionEDI::Cabecera:
                    if (campo == QLatin1String("NumeroMensaje")) {
                        // Lines carry the number the recorder answers, not the element's text.
                        // Both dates are emptied here, so the instruction for NumeroMensaje has to
                        // run before those for the dates or their values are lost.
                        E.numero = Grabador.IniciarMensaje(valor);
                        E.fechaMensaje = QDate();
                        E.fechaEntregaCabecera = QDate();
                    } else if (campo == QLatin1String("FechaMensaje")) {
                        E.fechaMensaje = TMDOdette::FechaCampoEDI(valor);
                    } else if (campo == QLatin1String("FechaEntrega")) {
                        E.fechaEntregaCabecera = TMDOdette::FechaCampoEDI(valor);
                    } else if (campo == QLatin1String("FormatoMensaje")) {
                        E.tipoMensaje = valor == QLatin1String("PO") ? QStringLiteral("X12 850 PEDIDOS") : valor;
                    } else if (campo == QLatin1String("SuPedido")) {
                        E.suPedido = valor;
                    }
                    break;
                case TSeccionEDI::LineasCabecera:
                    if (EsCodigoArticuloX12(campo)) {
                        (campo == QLatin1String("CodigoEAN")        ? E.codigoEAN
                         : campo == QLatin1String("CodigoArticulo") ? E.codigoArticulo
                                                                    : E.codigoAlternativo) = valor;
                        // Only CodigoArticulo asks for the look-up below. It waits until the
                        // segment is read through, so a customer's code in the same segment wins
                        // whatever the order of the instructions.
                        articuloLeido = articuloLeido || campo == QLatin1String("CodigoArticulo");
                    } else if (campo == QLatin1String("SuPedido")) {
                        (E.conLineas ? E.suPedidoLinea : E.suPedido) = valor;
                    } else if (campo == QLatin1String("PuntoDescarga")) {
                        E.puntoDescarga = valor;
                    }
                    break;
                case TSeccionEDI::LineasLineas:
                    if (campo == QLatin1String("Cantidad")) {
                        E.cantidad = TMDOdette::NumeroEDI(valor);
                        E.conCantidad = true;
                    } else if (campo == QLatin1String("Precio")) {
                        E.precio = TMDOdette::NumeroEDI(valor);
                    } else if (campo == QLatin1String("FechaEntrega")) {
                        E.fechaEntrega = TMDOdette::FechaCampoEDI(valor);
                    } else {
                        // Leaves the switch before valoresLinea is set: a field this section does
                        // not know must not cause a line to be written.
                        break;
                    }
                    valoresLinea = true;
                    break;
                case TSeccionEDI::LineasPie:
                    if (campo == QLatin1String("CantidadTotalSuministrada")) {
                        E.cantidadTotal = TMDOdette::TextoNumeroEDI(valor);
                        // Recorded at once, under the article code known at this point; the lines
                        // written later in the transaction carry the total as well.
                        Grabador.GrabarOtrosDatos(E.numero,
                                                  QStringLiteral("CantidadTotalSuministrada ") + E.codigoAlternativo,
                                                  E.cantidadTotal);
                    } else if (!E.ultimo.Leer(campo, valor)) {
                        break;
                    }
                    // Runs after each delivery field read, so a segment that maps several of them
                    // can send the update more than once, each time with the values gathered so
                    // far.
                    if (E.ultimo.Dado())
                        Grabador.ActualizarUltimoAlbaran(CodigoCliente, E.codigoAlternativo, E.ultimo.Numero,
                                                         E.ultimo.Fecha, E.ultimo.Cantidad);
                    break;
                default:
                    break;
                }
            }
            // The firm's article code gives the customer's when the line
            // gives none. A line without either is left out and told, as an
            // unknown article is.
            const auto sinCodigo = [&] {
                MensajeAviso(QStringLiteral("No existe el código alternativo de ") + E.codigoArticulo
                             + QStringLiteral(" en el cliente ") + CodigoCliente);
                // Marks the line as settled, so its later segments neither warn again nor write
                // it.
                E.escrita = true;
            };
            if (articuloLeido && E.codigoAlternativo.isEmpty()) {
                E.codigoAlternativo = Grabador.CodigoAlternativoArticulo(CodigoCliente, E.codigoArticulo);
                if (E.codigoAlternativo.isEmpty())
                    sinCodigo();
            }
            // Also stops a line that the failed look-up just above has already told.
            if (!valoresLinea || E.escrita)
                continue;
            // Reached when the line gave no CodigoArticulo to look up; an EAN alone does not
            // identify the article here.
            if (E.codigoAlternativo.isEmpty()) {
                sinCodigo();
                continue;
            }
            TLineaProgramaEDI L;
            DatosMensajeLinea(L, NombreArchivo, CodigoCliente, E.numero, E.fechaMensaje, E.tipoMensaje);
            L.PuntoDescarga = E.puntoDescarga;
            L.SuPedido = E.suPedidoLinea.isEmpty() ? E.suPedido : E.suPedidoLinea;
            L.CodigoAlternativo = E.codigoAlternativo;
            L.CodigoArticulo = E.codigoArticulo;
            L.CodigoEAN = E.codigoEAN;
            L.CantidadTotalSuministrada = E.cantidadTotal;
            E.ultimo.Poner(L);
            L.Cantidad = E.cantidad;
            L.Precio = E.precio;
            L.FechaEntrega = E.fechaEntrega;
            // A segment with a price or date but no quantity yet settles the line as told, and a
            // quantity in a later segment no longer counts.
            if (leeCantidad && !E.conCantidad) {
                AvisarLineaSinCantidad(L);
                E.escrita = true;
            } else if (E.cantidad != 0) {
                // A quantity of 0 gets neither here nor to escrita, so a later segment of the same
                // line can still supply one and have it written.
                RegistrarLineaLeida(Grabador, L, E.numeros);
                E.escrita = true;
            }
        }
    Grabador.Terminar();
    return E.numeros.join(QStringLiteral("\r\n"));
}
