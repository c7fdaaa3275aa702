// The NexMart order reader.
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"

namespace {

bool AlfanumericoNexMart(QChar C)
{
    // Qt judges by Unicode, so an accented letter counts as a beginning as well.
    return C.isLetterOrNumber();
}

} // namespace

QStringList SegmentosNexMart(const QString& Linea)
{
    // Blanks and signs before the first letter or digit of a piece are cut: "HDR;1' POS;2'" gives
    // "HDR;1" and "POS;2". A piece without a letter or digit, such as the empty one after the last
    // quote, ends the line, and what follows it is not read.
    QStringList r;
    for (const QString& s : Linea.split(u'\'')) {
        qsizetype i = 0;
        while (i < s.size() && !AlfanumericoNexMart(s.at(i)))
            ++i;
        if (i >= s.size())
            break;
        r << s.mid(i);
    }
    return r;
}

bool EsRegistroNexMart(const QString& Nombre)
{
    // The comparison is exact, so lower case or a trailing blank makes the name no record.
    return Nombre == QLatin1String("HDR") || Nombre == QLatin1String("POS") || Nombre == QLatin1String("TXT")
           || Nombre == QLatin1String("FOT");
}

QString LeerProgramasNexMart(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                             IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo,
                             const QString& CodigoCliente)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    // The two unloading points are kept apart so that the specific one wins in grabarPosicion,
    // whichever is read first.
    QString numero, tipoMensaje, suPedido, punto, puntoCentral;
    QDate fechaMensaje;
    // The position being read, from its POS record to the next POS, the
    // footer or the end of the file: each starts from nothing, and is
    // recorded once from its own records whatever records follow them.
    TLineaProgramaEDI posicion;
    // camposPosicion becomes true with the first known field that has a value. It keeps the
    // records before the first position from producing an empty line.
    bool camposPosicion = false, conCantidad = false;
    // Whether the configuration reads a position's quantity: a position
    // without one is then told and left out, never recorded as 0.
    const bool leeCantidad = MapeaCampoEnSeccion(Instrucciones, TSeccionEDI::Lineas,
                                                 [](const QString& C) { return C == QLatin1String("Cantidad"); });
    QStringList numeros;
    // The message values are taken when the position is closed, not when it begins, so header
    // fields read in between still reach it. The position is emptied in either case, recorded or
    // not.
    const auto grabarPosicion = [&] {
        if (camposPosicion) {
            TLineaProgramaEDI L = posicion;
            L.NexMart = true;
            DatosMensajeLinea(L, NombreArchivo, CodigoCliente, numero, fechaMensaje, tipoMensaje);
            L.SuPedido = suPedido;
            L.PuntoDescarga = punto.isEmpty() ? puntoCentral : punto;
            if (leeCantidad && !conCantidad)
                AvisarLineaSinCantidad(L);
            else
                RegistrarLineaLeida(Grabador, L, numeros);
        }
        posicion = TLineaProgramaEDI();
        camposPosicion = conCantidad = false;
    };
    // A record begins a line; a file of one line separates its records by
    // "'". What follows a "'" in a line of its own is the rest of a text
    // that holds one.
    const bool unaLinea = LineasArchivo.size() == 1;
    // Follows the section lines as the instructions are walked, so their order decides whether a
    // mapping fills the message or the position.
    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    for (const QString& linea : LineasArchivo) {
        const QStringList segmentos = SegmentosNexMart(linea);
        for (qsizetype s = 0; s < segmentos.size(); ++s) {
            const QString& segmento = segmentos[s];
            if (s == 0 || unaLinea) {
                // Closing comes before the instructions of this record are applied: a header that
                // starts another message still finds the previous number and date for the last
                // position. A TXT record does not close, so that its text can join the position it
                // follows.
                const QString registro = segmento.section(u';', 0, 0).trimmed();
                if (registro != QLatin1String("TXT"))
                    grabarPosicion();
            }
            QStringList campos;
            for (const TLineaInstruccionEDI& ins : Instrucciones.Lineas) {
                if (ins.Tipo == TTipo::Seccion) {
                    seccion = ins.Seccion;
                    continue;
                }
                if (ins.Tipo != TTipo::Mapeo || ins.Valor.isEmpty() || !segmento.startsWith(ins.Etiqueta))
                    continue;
                // Split once per segment, and only when a first mapping matches it.
                if (campos.isEmpty())
                    campos = segmento.split(u';');
                // Fields count from 1 and the record name is the first: in "POS;10;ABC" field 3 is
                // "ABC". A missing number, or one past the end, gives an empty value.
                const int f = ins.Numeros.value(0);
                const QString valor = f >= 1 ? SinBlancosFinalesEDI(campos.value(f - 1)) : QString();
                // An empty value changes nothing, so a blank quantity leaves conCantidad false,
                // and a quantity field left blank is told when the position closes.
                if (valor.isEmpty())
                    continue;
                const QString& campo = ins.Campo;
                if (seccion == TSeccionEDI::Cabecera) {
                    if (campo == QLatin1String("NumeroMensaje")) {
                        // The recorder may answer another number than the file's. The date is
                        // cleared with it, so a message date has to be read after the number.
                        numero = Grabador.IniciarMensaje(valor);
                        fechaMensaje = QDate();
                    } else if (campo == QLatin1String("FechaMensaje")) {
                        fechaMensaje = TMDOdette::FechaCampoEDI(valor);
                    } else if (campo == QLatin1String("FormatoMensaje")) {
                        tipoMensaje = valor;
                    } else if (campo == QLatin1String("SuPedido")) {
                        suPedido = valor;
                    } else if (campo == QLatin1String("PuntoDescarga")) {
                        punto = valor;
                    } else if (campo == QLatin1String("PuntoDescargaCentral")) {
                        puntoCentral = valor;
                    }
                } else if (seccion == TSeccionEDI::Lineas) {
                    bool conocido = true;
                    if (campo == QLatin1String("CodigoArticulo")) {
                        posicion.CodigoArticulo = valor;
                    } else if (campo == QLatin1String("CodigoAlternativo")) {
                        posicion.CodigoAlternativo = valor;
                    } else if (campo == QLatin1String("CodigoEAN")) {
                        posicion.CodigoEAN = valor;
                    } else if (campo == QLatin1String("Cantidad")) {
                        posicion.Cantidad = TMDOdette::NumeroEDI(valor);
                        // Set by the presence of a value, not by its size: a quantity written as
                        // "0" counts as given.
                        conCantidad = true;
                    } else if (campo == QLatin1String("Precio")) {
                        posicion.Precio = TMDOdette::NumeroEDI(valor);
                    } else if (campo == QLatin1String("Descuento1")) {
                        posicion.Dto1 = TMDOdette::NumeroEDI(valor);
                    } else if (campo == QLatin1String("Descuento2")) {
                        posicion.Dto2 = TMDOdette::NumeroEDI(valor);
                    } else if (campo == QLatin1String("Descuento3")) {
                        posicion.Dto3 = TMDOdette::NumeroEDI(valor);
                    } else if (campo == QLatin1String("FechaEntrega")) {
                        posicion.FechaEntrega = TMDOdette::FechaCampoEDI(valor);
                    } else if (campo == QLatin1String("DescripcionAmpliada")) {
                        posicion.DescripcionAmpliada = valor;
                    } else {
                        // A field that is not known here does not by itself make a position to
                        // record.
                        conocido = false;
                    }
                    camposPosicion = camposPosicion || conocido;
                }
            }
        }
    }
    // No record follows the last position to close it. It has to be handed over before Terminar,
    // which ends the recorder's last message.
    grabarPosicion();
    Grabador.Terminar();
    return numeros.join(QStringLiteral("\r\n"));
}
