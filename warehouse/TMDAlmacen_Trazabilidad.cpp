// Traceability texts: the document behind one stock movement, and the
// documents that moved one lot of an article.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

namespace tmdAlmacenTrazabilidad {

bool EsTipoTrazabilidad(const QString& Tipo, std::initializer_list<const char*> Tipos)
{
    for (const char* t : Tipos)
        if (Tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The text joined so far, with ", " before the next piece when it is not
// empty.
void AnadirPieza(QString& Texto, const QString& Pieza)
{
    Texto += (Texto.isEmpty() ? QString() : QStringLiteral(", ")) + Pieza;
}

QString TextoEntero(const QVariant& Valor)
{
    return Valor.isNull() || !Valor.isValid() ? QString() : QString::number(Valor.toLongLong());
}

} // namespace tmdAlmacenTrazabilidad

using namespace tmdAlmacenTrazabilidad;

QString TMDAlmacen::TrazabilidadMovimiento(int NumeroMovimiento)
{
    const QList<QVariantList> movimiento = consultasAlmacen::Filas(
        this, QStringLiteral("SELECT TipoMovimiento, NumeroDocumento, LineaDocumento FROM MOVIMTO WHERE Numero = ?"),
        {NumeroMovimiento});
    if (movimiento.isEmpty())
        return QString();
    const QString tipo = movimiento.first().value(0).toString().trimmed();
    const int documento = movimiento.first().value(1).toInt();
    const int linea = movimiento.first().value(2).toInt();
    QString texto;
    if (EsTipoTrazabilidad(tipo, {"EC", "SDC"})) {
        const QList<QVariantList> filas = consultasAlmacen::Filas(
            this,
            QStringLiteral("SELECT LE.Destino, LE.NumeroPedido, LE.LineaPedido, EN.NumeroAlbaran FROM LENTRADA LE "
                           "JOIN ENTRADA EN ON LE.NumeroRegistro = EN.NumeroRegistro WHERE LE.NumeroRegistro = ? AND "
                           "LE.Linea = ?"),
            {documento, linea});
        const QVariantList f = filas.value(0);
        const QString destino = f.value(0).toString().trimmed();
        if (!destino.isEmpty())
            texto = QStringLiteral("Destino:") + destino;
        if (f.value(1).toLongLong() != 0)
            AnadirPieza(texto, QStringLiteral("N.Ped:") + TextoEntero(f.value(1)) + u'/' + TextoEntero(f.value(2)));
        AnadirPieza(texto, QStringLiteral("N.Alb:") + f.value(3).toString().trimmed());
    } else if (EsTipoTrazabilidad(tipo, {"SV", "EDV"})) {
        const QList<QVariantList> filas = consultasAlmacen::Filas(
            this,
            QStringLiteral("SELECT NumeroFactura, NumeroRegistro, LineaRegistro FROM LALBARAN WHERE NumeroAlbaran = ? "
                           "AND Linea = ?"),
            {documento, linea});
        const QVariantList f = filas.value(0);
        if (f.value(0).toLongLong() != 0)
            texto = QStringLiteral("Fra:") + TextoEntero(f.value(0));
        if (f.value(1).toLongLong() != 0)
            AnadirPieza(texto, QStringLiteral("Reg.Ped:") + TextoEntero(f.value(1)) + u'/' + TextoEntero(f.value(2)));
    } else if (EsTipoTrazabilidad(tipo, {"EOF", "EDF", "SOF", "EDE"})) {
        QVariant pedido = consultasAlmacen::Valor(
            this, QStringLiteral("SELECT NumeroPedido FROM ORDEN WHERE Numero = ?"), {documento});
        if (pedido.toLongLong() == 0)
            pedido = consultasAlmacen::Valor(
                this, QStringLiteral("SELECT NumeroPedido FROM ORDENF WHERE NumeroOrden = ?"), {documento});
        if (pedido.toLongLong() != 0)
            texto = QStringLiteral("Reg.Ped:") + TextoEntero(pedido);
    }
    return texto;
}

QString TMDAlmacen::TrazabilidadArticulo(const QString& CodigoArticulo, const QString& Version,
                                         const QString& NumeroLote)
{
    QString condicion;
    QVariantList valores{CodigoArticulo, NumeroLote};
    consultasAlmacen::CampoIgual(QStringLiteral("Version"), Version, condicion, valores);
    const QList<QVariantList> filas = consultasAlmacen::Filas(
        this,
        QStringLiteral("SELECT DISTINCT TipoMovimiento, NumeroDocumento, LineaDocumento FROM MOVIMTO WHERE "
                       "CodigoArticulo = ? AND NumeroLote = ?")
            + condicion + QStringLiteral(" ORDER BY TipoMovimiento, NumeroDocumento, LineaDocumento"),
        valores);
    QString texto;
    for (const QVariantList& f : filas) {
        const QString tipo = f.value(0).toString().trimmed();
        const QString documento = TextoEntero(f.value(1));
        const QString linea = TextoEntero(f.value(2));
        if (EsTipoTrazabilidad(tipo, {"EOF"}))
            texto += QStringLiteral("OF:") + documento + QStringLiteral("\r\n");
        else if (EsTipoTrazabilidad(tipo, {"SV", "EDV"}))
            texto += QStringLiteral("AL:") + documento + u'/' + linea + QStringLiteral("\r\n");
        else if (EsTipoTrazabilidad(tipo, {"EC", "SDC"}))
            texto += QStringLiteral("RE:") + documento + u'/' + linea + QStringLiteral("\r\n");
    }
    return texto;
}
