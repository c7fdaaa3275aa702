// The VDA 4905 reader.
#include "common/services/SemanasCalendario.h"
#include "edi/import/LectoresEDI.h"
#include "edi/import/LecturaComun.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Fechas.h"

#include <array>

namespace {

constexpr int kHuecosVDA = 8;

QString Subcadena(const QString& Registro, int Posicion, int Largo)
{
    if (Posicion < 1 || Largo < 1)
        return QString();
    return SinBlancosFinalesEDI(Registro.mid(Posicion - 1, Largo));
}

} // namespace

QDate FechaHuecoVDA(const QString& Valor, QString& Tipo)
{
    QString t = Valor;
    t.remove(u'-').remove(u'/');
    Tipo.clear();
    if (t == QLatin1String("333333") || t == QLatin1String("444444")) {
        Tipo = t.left(1);
        return QDate();
    }
    if (t.size() != 6)
        return TMDOdette::FechaTextoEDI(t);
    const QString mes = t.mid(2, 2), dia = t.mid(4, 2);
    if (mes != QLatin1String("00") && dia != QLatin1String("00"))
        return TMDOdette::FechaTextoEDI(t);
    if (mes != QLatin1String("00")) {
        const QDate primero = TMDOdette::FechaTextoEDI(t.left(4) + QStringLiteral("01"));
        return primero.isValid() ? FechaFinMes(QDateTime(primero, QTime(0, 0))).date() : QDate();
    }
    bool okAnio = false, okSemana = false;
    const int anio = t.left(2).toInt(&okAnio);
    const int semana = dia.toInt(&okSemana);
    if (!okAnio || !okSemana || semana < 1 || semana > 53)
        return QDate();
    return FechaSemana(AnyoCuatroDigitos(anio), semana, 5).date();
}

QStringList RegistrosVDA(const QStringList& Lineas)
{
    if (Lineas.size() != 1)
        return Lineas;
    QStringList registros;
    const QString& linea = Lineas.first();
    for (qsizetype i = 0; i < linea.size(); i += kLargoRegistroVDA)
        registros << linea.mid(i, kLargoRegistroVDA);
    return registros;
}

QString LeerProgramasVDA(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                         IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo, const QString& CodigoCliente)
{
    using TTipo = TLineaInstruccionEDI::TTipo;
    QString numero, tipoMensaje, suPedido, codigoAlternativo, codigoEAN, puntoDescarga, cantidadTotal;
    QDate fechaMensaje;
    TUltimoAlbaranEDI ultimo;
    std::array<double, kHuecosVDA> cantidades{};
    std::array<QDate, kHuecosVDA> fechas{};
    std::array<QString, kHuecosVDA> tipos{};
    QStringList numeros;
    const auto vaciarHuecos = [&] {
        cantidades.fill(0);
        fechas.fill(QDate());
        tipos.fill(QString());
    };

    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    for (const QString& registro : RegistrosVDA(LineasArchivo))
        for (const TLineaInstruccionEDI& ins : Instrucciones.Lineas) {
            if (ins.Tipo == TTipo::Seccion) {
                seccion = ins.Seccion;
                continue;
            }
            if (ins.Tipo != TTipo::Mapeo || ins.Valor.isEmpty() || !registro.startsWith(ins.Etiqueta))
                continue;
            const QString& campo = ins.Campo;
            const bool pares = seccion == TSeccionEDI::LineasLineas
                               && (campo == QLatin1String("Cantidad") || campo == QLatin1String("FechaEntrega"));
            const QString valor = Subcadena(registro, ins.Numeros.value(0), ins.Numeros.value(1));
            if (!pares && valor.isEmpty())
                continue;
            switch (seccion) {
            case TSeccionEDI::Cabecera:
                if (campo == QLatin1String("NumeroMensaje")) {
                    numero = Grabador.IniciarMensaje(valor);
                    fechaMensaje = QDate();
                } else if (campo == QLatin1String("FechaMensaje")) {
                    fechaMensaje = TMDOdette::FechaCampoEDI(valor);
                } else if (campo == QLatin1String("FormatoMensaje")) {
                    tipoMensaje = valor;
                }
                break;
            case TSeccionEDI::LineasCabecera:
                if (campo == QLatin1String("CodigoAlternativo") || campo == QLatin1String("CodigoEAN")) {
                    (campo == QLatin1String("CodigoEAN") ? codigoEAN : codigoAlternativo) = valor;
                    vaciarHuecos();
                    ultimo = TUltimoAlbaranEDI();
                } else if (campo == QLatin1String("SuPedido")) {
                    suPedido = valor;
                } else if (campo == QLatin1String("PuntoDescarga")) {
                    puntoDescarga = valor;
                } else if (campo == QLatin1String("CantidadTotalSuministrada")) {
                    cantidadTotal = TMDOdette::TextoNumeroEDI(valor);
                    Grabador.GrabarOtrosDatos(numero, QStringLiteral("CantidadTotalSuministrada ") + codigoAlternativo,
                                              cantidadTotal);
                } else {
                    ultimo.Leer(campo, valor);
                }
                break;
            case TSeccionEDI::LineasLineas: {
                if (!pares)
                    break;
                for (int s = 0; s < kHuecosVDA; ++s) {
                    const QString v = Subcadena(registro, ins.Numeros.value(2 * s), ins.Numeros.value(2 * s + 1));
                    if (campo == QLatin1String("Cantidad"))
                        cantidades[s] = TMDOdette::NumeroEDI(v);
                    else if (cantidades[s] != 0)
                        fechas[s] = FechaHuecoVDA(v, tipos[s]);
                }
                bool grabado = false;
                for (int s = 0; s < kHuecosVDA; ++s) {
                    if (cantidades[s] == 0 || (!fechas[s].isValid() && tipos[s].isEmpty()))
                        continue;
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
                    L.TipoEntrega = tipos[s];
                    L.CantidadTotalSuministrada = cantidadTotal;
                    L.UltimoAlbaran = ultimo.Numero;
                    L.Cantidad = cantidades[s];
                    L.CantidadUltimoAlbaran = ultimo.Cantidad;
                    L.FechaEntrega = tipos[s].isEmpty() ? fechas[s] : fechaMensaje;
                    L.FechaUltimoAlbaran = ultimo.Fecha;
                    RegistrarLineaLeida(Grabador, L, numeros);
                    grabado = true;
                }
                if (grabado)
                    vaciarHuecos();
                break;
            }
            case TSeccionEDI::LineasPie:
                if (campo == QLatin1String("CantidadTotalSuministrada")) {
                    cantidadTotal = TMDOdette::TextoNumeroEDI(valor);
                    Grabador.GrabarOtrosDatos(numero, QStringLiteral("CantidadTotalSuministrada"), cantidadTotal);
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
    Grabador.Terminar();
    return numeros.join(QStringLiteral("\r\n"));
}
