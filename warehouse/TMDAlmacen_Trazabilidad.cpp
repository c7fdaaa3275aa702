// Traceability texts: the document behind one stock movement, and the
// documents that moved one lot of an article.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "warehouse/FuncionesTrazabilidad.h"

namespace tmdAlmacenTrazabilidad {

// Compares whole codes without regard to case, so "eof" matches EOF. Unlike EnLista, it does not
// turn a description into its code first.
bool EsTipoTrazabilidad(const QString& Tipo, std::initializer_list<const char*> Tipos)
{
    for (const char* t : Tipos)
        if (Tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A null number gives empty text instead of "0", so a document without a line prints as "AL:120/".
QString TextoEntero(const QVariant& Valor)
{
    return Valor.isNull() || !Valor.isValid() ? QString() : QString::number(Valor.toLongLong());
}

} // namespace tmdAlmacenTrazabilidad

using namespace tmdAlmacenTrazabilidad;

QString TMDAlmacen::TrazabilidadMovimiento(int NumeroMovimiento)
{
    // The rule is the database function's own, so that a listing that
    // embeds the function and this routine never disagree.
    fw::db::TDbConnection* c = Conexion();
    // Without a connection the answer is empty text, the same as for a movement with nothing to
    // tell.
    if (!c)
        return QString();
    return fw::funciones::TrazabilidadMovimiento(*c, NumeroMovimiento, fw::funciones::ModulosTrazabilidad());
}

QString TMDAlmacen::TrazabilidadArticulo(const QString& CodigoArticulo, const QString& Version,
                                         const QString& NumeroLote)
{
    QString condicion;
    // The placeholders are positional: these two values must stay first, because whatever
    // CampoIgual adds to the condition is appended after "NumeroLote = ?".
    QVariantList valores{CodigoArticulo, NumeroLote};
    consultasAlmacen::CampoIgual(QStringLiteral("Version"), Version, condicion, valores);
    // DISTINCT makes a document line that moved the lot several times, for instance from two
    // locations, appear once.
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
