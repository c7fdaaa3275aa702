/*
 * Turns the lines of an EDIFACT interchange into schedule lines by running each segment through
 * the whole list of import instructions. SegmentosEDIFACT settles the separators and cuts the
 * segments, and must run before EtiquetaEnSintaxis can translate the configured tags.
 * LeerProgramasEDIFACT then compares each segment's start with those tags, takes the value with
 * ValorEDIFACT and gathers it in one TEstadoEDIFACT. When the gathered date, and for ORDERS also
 * the quantity and the closing tag, are there, the state is copied into a line for the recorder.
 * The recorder is told of a message number before the lines that carry it, and is closed once
 * after the last segment.
 */
#include "edi/import/LectorEDIFACT.h"

#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"

namespace {

// The text split at Separador where it is not released.
QStringList PartirLiberado(const QString& Texto, QChar Separador, QChar Liberacion)
{
    // Release characters stay in the parts, because a segment is split again into elements and
    // then components: "A?+B+C" split at "+" gives "A?+B" and "C". The last part is added even
    // when empty, so an empty text gives one empty part, not none.
    QStringList partes;
    QString actual;
    const qsizetype n = Texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = Texto.at(i);
        // Tested before the separator, so that a released separator is copied as data. A release
        // character that ends the text has nothing to release and is treated like any other
        // character.
        if (!Liberacion.isNull() && ch == Liberacion && i + 1 < n) {
            actual += ch;
            actual += Texto.at(++i);
        } else if (ch == Separador) {
            partes << actual;
            actual.clear();
        } else {
            actual += ch;
        }
    }
    partes << actual;
    return partes;
}

QString SinLiberacion(const QString& Texto, QChar Liberacion)
{
    if (Liberacion.isNull() || !Texto.contains(Liberacion))
        return Texto;
    QString r;
    r.reserve(Texto.size());
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        if (Texto.at(i) == Liberacion && i + 1 < Texto.size())
            ++i;
        r += Texto.at(i);
    }
    return r;
}

// The current values of a run. A message starts its values from nothing at
// its UNH, a line group (LIN, or a segment that gives an article code) its
// line values at its first segment: a value a message or a line leaves out
// is absent, never the one of the message or the line before.
struct TEstadoEDIFACT {
    QStringList numeros; // recorded under, in order
    // The message's.
    QString numero;
    // The header's delivery date is only a starting value: NuevoArticulo copies it into
    // fechaEntrega.
    QDate fechaMensaje, fechaEntregaCabecera;
    // finLinea holds the tag of an instruction, as the configuration writes it, not a value of the
    // file.
    QString tipoMensaje, suPedido, finLinea, puntoDescarga;
    bool conLineas = false; // a line group met in this message
    bool abiertaPorLIN = false; // the line group being read began at a LIN
    // The line group's.
    QString codigoAlternativo, codigoEAN, suPedidoLinea;
    TUltimoAlbaranEDI ultimo;
    QString cantidadTotal;
    double cantidad = 0;
    bool conCantidad = false; // a quantity read for the line being read
    QDate fechaEntrega;
    QString tipoEntrega, situacion;
    // Whether the last field that sets it came under the tag kept in finLinea; only ORDERS
    // messages look at it.
    bool esFinLinea = false;

    void NuevoMensaje()
    {
        // A fresh object resets a field added later as well. The recorded numbers are the one
        // thing carried over, since they are the answer of the whole run.
        TEstadoEDIFACT nuevo;
        nuevo.numeros = numeros;
        *this = nuevo;
    }
    void NuevaLinea(bool PorLIN)
    {
        abiertaPorLIN = PorLIN;
        codigoAlternativo.clear();
        codigoEAN.clear();
        suPedidoLinea.clear();
        cantidadTotal.clear();
        // Gives the line the header's delivery date and drops what was read of the article before.
        NuevoArticulo();
        conLineas = true;
    }
    // Leaves the codes, the line's order reference and the total untouched, so that a second code
    // inside a LIN group adds to the same line.
    void NuevoArticulo()
    {
        cantidad = 0;
        conCantidad = false;
        fechaEntrega = fechaEntregaCabecera;
        tipoEntrega.clear();
        situacion.clear();
        esFinLinea = false;
        ultimo = TUltimoAlbaranEDI();
    }
};

bool EsCodigoArticulo(const QString& Campo)
{
    return Campo == QLatin1String("CodigoAlternativo") || Campo == QLatin1String("CodigoEAN");
}

// These are the fields that set conCantidad in the reader. A new quantity field has to be added in
// both places, or a configuration that maps only that field would not have its missing quantities
// told.
bool EsCantidad(const QString& Campo)
{
    return Campo == QLatin1String("Cantidad") || Campo == QLatin1String("CantidadAtraso")
           || Campo == QLatin1String("CantidadUrgente");
}

// The tag of a segment: the text before its first separator.
QString EtiquetaSegmento(const QString& Segmento, const TSintaxisEDIFACT& S)
{
    // A segment without separators is its own tag; "UNH+1+DELFOR:D" gives "UNH".
    qsizetype i = 0;
    while (i < Segmento.size() && Segmento.at(i) != S.Elemento && Segmento.at(i) != S.Componente)
        ++i;
    return Segmento.left(i);
}

} // namespace

QString EtiquetaEnSintaxis(const QString& Etiqueta, const TSintaxisEDIFACT& S)
{
    QString t = Etiqueta;
    // Each character is replaced once in a single pass, so an interchange that swaps the two
    // separators is handled too: with ":" for elements and "+" for components, "QTY+113:" becomes
    // "QTY:113+". Two replacements over the whole text would merge them.
    if (S.Elemento != u'+' || S.Componente != u':') {
        for (QChar& ch : t) {
            if (ch == u'+')
                ch = S.Elemento;
            else if (ch == u':')
                ch = S.Componente;
        }
    }
    return t;
}

QList<QStringList> SegmentosEDIFACT(const QStringList& Lineas, TSintaxisEDIFACT& Sintaxis)
{
    QList<QStringList> r;
    r.reserve(Lineas.size());
    for (qsizetype l = 0; l < Lineas.size(); ++l) {
        QString linea = Lineas[l];
        QStringList segmentos;
        // Nine characters are "UNA" and the six it defines. In "UNA:+.? '" positions 3, 4, 6 and 8
        // give component, element, release and segment end; the other two are not used. Sintaxis
        // keeps the caller's values when this does not apply.
        if (l == 0 && linea.startsWith(QLatin1String("UNA")) && linea.size() >= 9) {
            Sintaxis.Componente = linea.at(3);
            Sintaxis.Elemento = linea.at(4);
            // A blank means that the interchange has no release character; the null QChar switches
            // the release handling off in PartirLiberado and SinLiberacion.
            Sintaxis.Liberacion = linea.at(6) == u' ' ? QChar() : linea.at(6);
            Sintaxis.Segmento = linea.at(8);
            // Taken out by position, since splitting it would trip over the separators it lists.
            // What follows on the same line is split with the new syntax.
            segmentos << linea.left(8);
            linea = linea.mid(9);
        }
        for (const QString& s : PartirLiberado(linea, Sintaxis.Segmento, Sintaxis.Liberacion)) {
            // A line that ends in the terminator leaves an empty last part, which ends the walk
            // here.
            if (s.isEmpty())
                break;
            segmentos << s;
        }
        r << segmentos;
    }
    return r;
}

QString ValorEDIFACT(const QString& Segmento, int Elemento, int Componente, const TSintaxisEDIFACT& S)
{
    // An instruction without its element or component number arrives here with 0 and so yields an
    // empty value.
    if (Elemento < 1 || Componente < 1)
        return QString();
    // For element 2, component 2 of "DTM+137:20240105:102", the first split gives
    // "137:20240105:102" and the second "20240105".
    const QStringList elementos = PartirLiberado(Segmento, S.Elemento, S.Liberacion);
    if (Elemento > elementos.size())
        return QString();
    const QStringList componentes = PartirLiberado(elementos[Elemento - 1], S.Componente, S.Liberacion);
    if (Componente > componentes.size())
        return QString();
    // The release characters go only after both splits; taken away earlier, a released "+" or ":"
    // would cut the value.
    return SinBlancosFinalesEDI(SinLiberacion(componentes[Componente - 1], S.Liberacion));
}

QString LeerProgramasEDIFACT(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                             IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo,
                             const QString& CodigoCliente)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    TSintaxisEDIFACT sintaxis;
    const QList<QStringList> segmentosLineas = SegmentosEDIFACT(LineasArchivo, sintaxis);
    QStringList etiquetas;
    etiquetas.reserve(Instrucciones.Lineas.size());
    // Whether the configuration reads a line's quantity: a line without one
    // is then told and left out, never recorded as 0.
    const bool leeCantidad = MapeaCampoEnSeccion(Instrucciones, TSeccionEDI::LineasLineas, EsCantidad);
    // One entry per instruction, section lines included, so that the index of an instruction also
    // finds its translated tag.
    for (const TLineaInstruccionEDI& l : Instrucciones.Lineas)
        etiquetas << EtiquetaEnSintaxis(l.Etiqueta, sintaxis);

    TEstadoEDIFACT E;
    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    // Copies the state into a line and then clears just the values of one schedule row. The codes,
    // references and last delivery note stay, so an article with several pairs of quantity and
    // date gives several rows.
    const auto grabarLinea = [&] {
        TLineaProgramaEDI L;
        DatosMensajeLinea(L, NombreArchivo, CodigoCliente, E.numero, E.fechaMensaje, E.tipoMensaje);
        L.PuntoDescarga = E.puntoDescarga;
        // The line's own order reference goes before the message's.
        L.SuPedido = E.suPedidoLinea.isEmpty() ? E.suPedido : E.suPedidoLinea;
        L.CodigoAlternativo = E.codigoAlternativo;
        L.CodigoEAN = E.codigoEAN;
        L.TipoEntrega = E.tipoEntrega;
        L.SituacionPrograma = E.situacion;
        L.CantidadTotalSuministrada = E.cantidadTotal;
        E.ultimo.Poner(L);
        L.Cantidad = E.cantidad;
        L.FechaEntrega = E.fechaEntrega;
        if (leeCantidad && !E.conCantidad)
            AvisarLineaSinCantidad(L);
        else
            RegistrarLineaLeida(Grabador, L, E.numeros);
        // Without this the old date would still be valid, and the next quantity would be recorded
        // at once with the date of the row before.
        E.cantidad = 0;
        E.conCantidad = false;
        E.fechaEntrega = QDate();
        E.tipoEntrega.clear();
        E.situacion.clear();
        E.esFinLinea = false;
    };

    for (const QStringList& segmentos : segmentosLineas)
        for (const QString& segmento : segmentos) {
            const QString etiqueta = EtiquetaSegmento(segmento, sintaxis);
            // Done before the instructions are walked, so that what this same UNH or LIN segment
            // gives lands in the cleared state.
            if (etiqueta == QLatin1String("UNH"))
                E.NuevoMensaje();
            else if (etiqueta == QLatin1String("LIN"))
                E.NuevaLinea(true);
            // The walk does not stop at a match, so one segment can fill several fields. Section
            // lines change the current section on the way, which makes the order of the
            // instructions significant.
            for (qsizetype i = 0; i < Instrucciones.Lineas.size(); ++i) {
                const TLineaInstruccionEDI& ins = Instrucciones.Lineas[i];
                if (ins.Tipo == TTipo::Seccion) {
                    seccion = ins.Seccion;
                    continue;
                }
                // A tag matches by its beginning: "QTY+1" takes "QTY+113:50" as well as
                // "QTY+12:50".
                if (ins.Tipo != TTipo::Mapeo || ins.Valor.isEmpty() || !segmento.startsWith(etiquetas[i]))
                    continue;
                const QString valor =
                    ValorEDIFACT(segmento, ins.Numeros.value(0, 0), ins.Numeros.value(1, 0), sintaxis);
                const QString& campo = ins.Campo;
                // The segment that gives an article code begins a line
                // (within a LIN's group, a new article of it, the other code
                // kept), the code left out as well as given.
                if (seccion == TSeccionEDI::LineasCabecera && EsCodigoArticulo(campo)) {
                    // Without a LIN each code field opens a line and clears the codes before it.
                    // After a LIN this is skipped, which lets both codes of a group reach the same
                    // line.
                    if (!E.abiertaPorLIN)
                        E.NuevaLinea(false);
                    (campo == QLatin1String("CodigoEAN") ? E.codigoEAN : E.codigoAlternativo) = valor;
                    E.NuevoArticulo();
                    continue;
                }
                // An empty value leaves the state as it was. The codes are handled above this test
                // because an absent code must replace the earlier one.
                if (valor.isEmpty())
                    continue;
                switch (seccion) {
                case TSeccionEDI::Cabecera:
                    if (campo == QLatin1String("NumeroMensaje")) {
                        // The recorder may answer another number than the file's, for instance
                        // when a schedule of that number exists; everything after uses the answer.
                        E.numero = Grabador.IniciarMensaje(valor);
                        // A date counts only when it is read after the number; one read before it
                        // is dropped here.
                        E.fechaMensaje = QDate();
                        E.fechaEntregaCabecera = QDate();
                    } else if (campo == QLatin1String("FechaMensaje")) {
                        E.fechaMensaje = TMDOdette::FechaCampoEDI(valor);
                    } else if (campo == QLatin1String("FechaEntrega")) {
                        E.fechaEntregaCabecera = TMDOdette::FechaCampoEDI(valor);
                    } else if (campo == QLatin1String("FormatoMensaje")) {
                        E.tipoMensaje = valor;
                    } else if (campo == QLatin1String("SuPedido")) {
                        E.suPedido = valor;
                    } else if (campo == QLatin1String("FinLineaArticulo")) {
                        // The value itself is not used, but it must be present in the segment for
                        // the tag to be noted.
                        E.finLinea = ins.Etiqueta;
                    }
                    break;
                case TSeccionEDI::LineasCabecera:
                    // Before the message's first line a reference is the
                    // message's; within a line group, that line's.
                    if (campo == QLatin1String("SuPedido")) {
                        (E.conLineas ? E.suPedidoLinea : E.suPedido) = valor;
                    } else if (campo == QLatin1String("PuntoDescarga")) {
                        // Kept for the message, not per line: it applies to the following lines
                        // until another one is given.
                        E.puntoDescarga = valor;
                    } else if (campo == QLatin1String("CantidadTotalSuministrada")) {
                        E.cantidadTotal = TMDOdette::TextoNumeroEDI(valor);
                        // The article code is part of the name, which keeps the totals of several
                        // articles of one message apart. The code must therefore have been read
                        // already.
                        Grabador.GrabarOtrosDatos(E.numero,
                                                  QStringLiteral("CantidadTotalSuministrada ") + E.codigoAlternativo,
                                                  E.cantidadTotal);
                    } else {
                        E.ultimo.Leer(campo, valor);
                    }
                    break;
                case TSeccionEDI::LineasLineas: {
                    // Both sides are tags as configured, so the interchange's own separators play
                    // no part.
                    const bool esFin = ins.Etiqueta == E.finLinea;
                    if (campo == QLatin1String("Cantidad")) {
                        E.cantidad = TMDOdette::NumeroEDI(valor);
                        E.conCantidad = true;
                        // A plain quantity drops the type left by an earlier CantidadAtraso or
                        // CantidadUrgente.
                        E.tipoEntrega.clear();
                        E.esFinLinea = esFin;
                    } else if (campo == QLatin1String("CantidadAtraso")) {
                        E.cantidad = TMDOdette::NumeroEDI(valor);
                        E.conCantidad = true;
                        E.tipoEntrega = QStringLiteral("3");
                    } else if (campo == QLatin1String("CantidadUrgente")) {
                        E.cantidad = TMDOdette::NumeroEDI(valor);
                        E.conCantidad = true;
                        E.tipoEntrega = QStringLiteral("4");
                    } else if (campo == QLatin1String("FechaEntrega")) {
                        QString t = valor;
                        t.remove(u'-').remove(u'/');
                        // Six characters are taken as year and month and get the first day:
                        // "2024-05" becomes "202405" and then "20240501".
                        if (t.size() == 6)
                            t += QStringLiteral("01");
                        E.fechaEntrega = TMDOdette::FechaTextoEDI(t);
                        E.esFinLinea = esFin;
                    } else if (campo == QLatin1String("SituacionPrograma")) {
                        E.situacion = valor;
                    } else if (campo == QLatin1String("PrecioBruto") || campo == QLatin1String("PrecioNeto")
                               || campo == QLatin1String("Dto1")) {
                        // The price or discount is not stored; its segment only matters as a
                        // possible end of an ORDERS line.
                        E.esFinLinea = esFin;
                    } else {
                        // Leaves the switch before the test below, so that an unknown field cannot
                        // set off a row.
                        break;
                    }
                    // An ORDERS row waits for a quantity other than 0, a valid date and the
                    // closing tag, in whatever order the first two come. Other messages are
                    // recorded as soon as the date is valid, so their quantity has to precede it:
                    // 100 waits, and the date that follows records it.
                    const bool grabar = E.tipoMensaje == QLatin1String("ORDERS")
                                            ? E.cantidad != 0 && E.fechaEntrega.isValid() && E.esFinLinea
                                            : E.fechaEntrega.isValid();
                    if (grabar)
                        grabarLinea();
                    break;
                }
                case TSeccionEDI::LineasPie:
                    if (campo == QLatin1String("CantidadTotalSuministrada")) {
                        E.cantidadTotal = TMDOdette::TextoNumeroEDI(valor);
                        Grabador.GrabarOtrosDatos(E.numero,
                                                  QStringLiteral("CantidadTotalSuministrada ") + E.codigoAlternativo,
                                                  E.cantidadTotal);
                    } else if (!E.ultimo.Leer(campo, valor)) {
                        // An unknown field leaves the switch here and sends no update.
                        break;
                    }
                    // Tested after each foot field that is taken, so one article can send several
                    // updates, each with the values read up to then.
                    if (E.ultimo.Dado())
                        Grabador.ActualizarUltimoAlbaran(CodigoCliente, E.codigoAlternativo, E.ultimo.Numero,
                                                         E.ultimo.Fecha, E.ultimo.Cantidad);
                    break;
                default:
                    break;
                }
            }
        }
    // Runs after the last segment, and for a file without segments too.
    Grabador.Terminar();
    return E.numeros.join(QStringLiteral("\r\n"));
}
