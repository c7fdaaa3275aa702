/*
 * Keeps the schedule events of a file in memory, each added to a list or map that its owner reads
 * afterwards, and turns message types and line codes into the texts stored with a schedule.
 * IniciarMensaje answers with the number it was given, so lines and other data stay under the
 * message's own number. The database recorder uses the same three text functions when it builds
 * its inserts.
 */
#include "edi/import/GrabadorProgramas.h"

QString TGrabadorProgramasMemoria::IniciarMensaje(const QString& Numero)
{
    Mensajes << Numero;
    return Numero;
}

bool TGrabadorProgramasMemoria::GrabarLinea(const TLineaProgramaEDI& Linea)
{
    if (Linea.NumeroMensaje.isEmpty())
        return false;
    Lineas << Linea;
    return true;
}

void TGrabadorProgramasMemoria::GrabarOtrosDatos(const QString& Numero, const QString& Nombre, const QString& Valor)
{
    if (Valor.isEmpty() || Valor == QLatin1String("0"))
        return;
    // Reached only with a value worth keeping, since operator[] would otherwise leave an empty
    // entry for the message.
    QString& texto = OtrosDatos[Numero];
    // The break goes before each pair but the first: A=1 and then B=2 give "A=1", CR LF, "B=2",
    // with nothing after the last.
    texto += (texto.isEmpty() ? QString() : QStringLiteral("\r\n")) + Nombre + u'=' + Valor;
}

void TGrabadorProgramasMemoria::ActualizarUltimoAlbaran(const QString& CodigoCliente, const QString& CodigoAlternativo,
                                                        int UltimoAlbaran, const QDate& Fecha, double Cantidad)
{
    Actualizaciones << TActualizacion{CodigoCliente, CodigoAlternativo, UltimoAlbaran, Fecha, Cantidad};
}

void TGrabadorProgramasMemoria::Terminar()
{
    ++Terminados;
}

QString TGrabadorProgramasMemoria::CodigoAlternativoArticulo(const QString&, const QString& CodigoArticulo)
{
    return Alternativos.value(CodigoArticulo);
}

QString TipoProgramaEDI(const QString& TipoMensaje)
{
    // The comparison is exact, letter case included, so "orders" would count as "Pedido Abierto".
    return TipoMensaje == QLatin1String("ORDERS") || TipoMensaje == QLatin1String("DELJIT")
                   || TipoMensaje == QLatin1String("X12 850 PEDIDOS")
               ? QStringLiteral("Pedido Cerrado")
               : QStringLiteral("Pedido Abierto");
}

QString TextoTipoEntregaEDI(const QString& Codigo)
{
    if (Codigo == QLatin1String("3"))
        return QStringLiteral("3 - Atrasado");
    if (Codigo == QLatin1String("4"))
        return QStringLiteral("4 - Entrega Urgente");
    if (Codigo == QLatin1String("5"))
        return QStringLiteral("5 - Cancelar Pedido Previo");
    return QString();
}

QString TextoSituacionProgramaEDI(const QString& Codigo)
{
    if (Codigo == QLatin1String("1"))
        return QStringLiteral("1 - En Firme");
    if (Codigo == QLatin1String("2"))
        return QStringLiteral("2 - Convenido en Stock");
    if (Codigo == QLatin1String("3"))
        return QStringLiteral("3 - Convenido en Material");
    if (Codigo == QLatin1String("4"))
        return QStringLiteral("4 - Prevision");
    return QString();
}
