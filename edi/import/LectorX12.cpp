// The X12 850 reader.
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"

QString LeerProgramasX12(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                         IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo, const QString& CodigoCliente)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    QString numero, tipoMensaje, suPedido, codigoAlternativo, codigoArticulo, codigoEAN, puntoDescarga, cantidadTotal;
    QDate fechaMensaje, fechaEntregaCabecera, fechaEntrega;
    TUltimoAlbaranEDI ultimo;
    double cantidad = 0, precio = 0;
    QStringList numeros;

    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    for (const QString& linea : LineasArchivo)
        for (const QString& segmento : linea.split(u'~')) {
            if (segmento.isEmpty())
                break;
            QStringList elementos;
            for (const TLineaInstruccionEDI& ins : Instrucciones.Lineas) {
                if (ins.Tipo == TTipo::Seccion) {
                    seccion = ins.Seccion;
                    continue;
                }
                if (ins.Tipo != TTipo::Mapeo || ins.Valor.isEmpty() || !segmento.startsWith(ins.Etiqueta))
                    continue;
                // An element is not split further: only component 1 reads.
                if (ins.Numeros.value(1) != 1)
                    continue;
                if (elementos.isEmpty())
                    elementos = segmento.split(u'*');
                const int e = ins.Numeros.value(0);
                const QString valor = e >= 1 ? SinBlancosFinalesEDI(elementos.value(e - 1)) : QString();
                if (valor.isEmpty())
                    continue;
                const QString& campo = ins.Campo;
                switch (seccion) {
                case TSeccionEDI::Cabecera:
                    if (campo == QLatin1String("NumeroMensaje")) {
                        numero = Grabador.IniciarMensaje(valor);
                        fechaMensaje = QDate();
                        fechaEntregaCabecera = QDate();
                    } else if (campo == QLatin1String("FechaMensaje")) {
                        fechaMensaje = TMDOdette::FechaCampoEDI(valor);
                    } else if (campo == QLatin1String("FechaEntrega")) {
                        fechaEntregaCabecera = TMDOdette::FechaCampoEDI(valor);
                    } else if (campo == QLatin1String("FormatoMensaje")) {
                        tipoMensaje = valor == QLatin1String("PO") ? QStringLiteral("X12 850 PEDIDOS") : valor;
                    } else if (campo == QLatin1String("SuPedido")) {
                        suPedido = valor;
                    }
                    break;
                case TSeccionEDI::LineasCabecera:
                    if (campo == QLatin1String("CodigoAlternativo") || campo == QLatin1String("CodigoArticulo")
                        || campo == QLatin1String("CodigoEAN")) {
                        (campo == QLatin1String("CodigoEAN")        ? codigoEAN
                         : campo == QLatin1String("CodigoArticulo") ? codigoArticulo
                                                                    : codigoAlternativo) = valor;
                        cantidad = 0;
                        fechaEntrega = fechaEntregaCabecera;
                        ultimo = TUltimoAlbaranEDI();
                        if (campo == QLatin1String("CodigoArticulo") && codigoAlternativo.isEmpty()) {
                            codigoAlternativo = Grabador.CodigoAlternativoArticulo(CodigoCliente, valor);
                            if (codigoAlternativo.isEmpty())
                                MensajeAviso(QStringLiteral("No existe el código alternativo de ") + valor
                                             + QStringLiteral(" en el cliente ") + CodigoCliente);
                        }
                    } else if (campo == QLatin1String("SuPedido")) {
                        suPedido = valor;
                    } else if (campo == QLatin1String("PuntoDescarga")) {
                        puntoDescarga = valor;
                    }
                    break;
                case TSeccionEDI::LineasLineas:
                    if (campo == QLatin1String("Cantidad"))
                        cantidad = TMDOdette::NumeroEDI(valor);
                    else if (campo == QLatin1String("Precio"))
                        precio = TMDOdette::NumeroEDI(valor);
                    else if (campo == QLatin1String("FechaEntrega"))
                        fechaEntrega = TMDOdette::FechaCampoEDI(valor);
                    else
                        break;
                    if (cantidad != 0 && !codigoAlternativo.isEmpty()) {
                        TLineaProgramaEDI L;
                        L.NombreArchivo = NombreArchivo;
                        L.NumeroMensaje = numero;
                        L.CodigoCliente = CodigoCliente;
                        L.FechaMensaje = fechaMensaje;
                        L.TipoMensaje = tipoMensaje;
                        L.PuntoDescarga = puntoDescarga;
                        L.SuPedido = suPedido;
                        L.CodigoAlternativo = codigoAlternativo;
                        L.CodigoEAN = codigoEAN;
                        L.CantidadTotalSuministrada = cantidadTotal;
                        L.UltimoAlbaran = ultimo.Numero;
                        L.Cantidad = cantidad;
                        L.CantidadUltimoAlbaran = ultimo.Cantidad;
                        L.Precio = precio;
                        L.FechaEntrega = fechaEntrega;
                        L.FechaUltimoAlbaran = ultimo.Fecha;
                        RegistrarLineaLeida(Grabador, L, numeros);
                        codigoAlternativo.clear();
                        codigoArticulo.clear();
                        cantidad = 0;
                        fechaEntrega = QDate();
                    }
                    break;
                case TSeccionEDI::LineasPie:
                    if (campo == QLatin1String("CantidadTotalSuministrada")) {
                        cantidadTotal = TMDOdette::TextoNumeroEDI(valor);
                        Grabador.GrabarOtrosDatos(
                            numero, QStringLiteral("CantidadTotalSuministrada ") + codigoAlternativo, cantidadTotal);
                    } else if (!ultimo.Leer(campo, valor)) {
                        break;
                    }
                    if (ultimo.Dado())
                        Grabador.ActualizarUltimoAlbaran(CodigoCliente, codigoAlternativo, ultimo.Numero,
                                                         ultimo.Fecha, ultimo.Cantidad);
                    break;
                default:
                    break;
                }
            }
        }
    Grabador.Terminar();
    return numeros.join(QStringLiteral("\r\n"));
}
