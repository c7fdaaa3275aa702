// The NexMart order reader.
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"

namespace {

bool AlfanumericoNexMart(QChar C)
{
    return C.isLetterOrNumber();
}

} // namespace

QStringList SegmentosNexMart(const QString& Linea)
{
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

QString LeerProgramasNexMart(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                             IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo,
                             const QString& CodigoCliente)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    QString numero, tipoMensaje, suPedido, punto, puntoCentral;
    QDate fechaMensaje;
    TLineaProgramaEDI posicion;
    QStringList numeros;
    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    for (qsizetype n = 0; n < LineasArchivo.size(); ++n) {
        bool camposPosicion = false;
        for (const QString& segmento : SegmentosNexMart(LineasArchivo[n])) {
            QStringList campos;
            for (const TLineaInstruccionEDI& ins : Instrucciones.Lineas) {
                if (ins.Tipo == TTipo::Seccion) {
                    seccion = ins.Seccion;
                    continue;
                }
                if (ins.Tipo != TTipo::Mapeo || ins.Valor.isEmpty() || !segmento.startsWith(ins.Etiqueta))
                    continue;
                if (campos.isEmpty())
                    campos = segmento.split(u';');
                const int f = ins.Numeros.value(0);
                const QString valor = f >= 1 ? SinBlancosFinalesEDI(campos.value(f - 1)) : QString();
                if (valor.isEmpty())
                    continue;
                const QString& campo = ins.Campo;
                if (seccion == TSeccionEDI::Cabecera) {
                    if (campo == QLatin1String("NumeroMensaje")) {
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
                    if (campo == QLatin1String("CodigoArticulo"))
                        posicion.CodigoArticulo = valor;
                    else if (campo == QLatin1String("CodigoAlternativo"))
                        posicion.CodigoAlternativo = valor;
                    else if (campo == QLatin1String("CodigoEAN"))
                        posicion.CodigoEAN = valor;
                    else if (campo == QLatin1String("Cantidad"))
                        posicion.Cantidad = TMDOdette::NumeroEDI(valor);
                    else if (campo == QLatin1String("Precio"))
                        posicion.Precio = TMDOdette::NumeroEDI(valor);
                    else if (campo == QLatin1String("Descuento1"))
                        posicion.Dto1 = TMDOdette::NumeroEDI(valor);
                    else if (campo == QLatin1String("Descuento2"))
                        posicion.Dto2 = TMDOdette::NumeroEDI(valor);
                    else if (campo == QLatin1String("Descuento3"))
                        posicion.Dto3 = TMDOdette::NumeroEDI(valor);
                    else if (campo == QLatin1String("FechaEntrega"))
                        posicion.FechaEntrega = TMDOdette::FechaCampoEDI(valor);
                    else if (campo == QLatin1String("DescripcionAmpliada"))
                        posicion.DescripcionAmpliada = valor;
                    else
                        conocido = false;
                    camposPosicion = camposPosicion || conocido;
                }
            }
        }
        // A position is recorded once, after the last file line it spans:
        // the file's last line, or one followed by the next position or the
        // footer.
        const bool ultima = n + 1 == LineasArchivo.size() || LineasArchivo[n + 1].startsWith(QLatin1String("POS"))
                            || LineasArchivo[n + 1].startsWith(QLatin1String("FOT"));
        if (!camposPosicion || !ultima)
            continue;
        TLineaProgramaEDI L = posicion;
        L.NexMart = true;
        L.NombreArchivo = NombreArchivo;
        L.NumeroMensaje = numero;
        L.CodigoCliente = CodigoCliente;
        L.FechaMensaje = fechaMensaje;
        L.TipoMensaje = tipoMensaje;
        L.SuPedido = suPedido;
        L.PuntoDescarga = punto.isEmpty() ? puntoCentral : punto;
        RegistrarLineaLeida(Grabador, L, numeros);
        // The firm's article code and the discounts stay for the next
        // position that does not give its own.
        posicion.CodigoAlternativo.clear();
        posicion.CodigoEAN.clear();
        posicion.Cantidad = 0;
        posicion.Precio = 0;
        posicion.FechaEntrega = QDate();
        posicion.DescripcionAmpliada.clear();
    }
    Grabador.Terminar();
    return numeros.join(QStringLiteral("\r\n"));
}
