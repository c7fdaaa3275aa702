// The tolerance text of a range line and the deletion of a range's lines.
#include "quality/GamasControl.h"

#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"

#include <QStringList>
#include <QVariantList>

namespace gamasControl {

void LimitesTolerancia(const QString& Especificacion, QString& Desde, QString& Hasta)
{
    const QStringList piezas = Especificacion.split(u'.');
    Desde = piezas.value(0);
    // "10...20" splits into "10", two empty pieces and "20", hence index 3; value() gives an empty
    // text where a piece is missing, so "10" alone leaves Hasta empty.
    Hasta = piezas.value(3);
}

QString ComponerTolerancia(const QString& Desde, const QString& Hasta)
{
    if (Desde.isEmpty() && Hasta.isEmpty())
        return QString();
    // A single limit is kept too: an empty Desde and "20" give "...20", which LimitesTolerancia
    // takes apart into the same pair.
    return Desde + QStringLiteral("...") + Hasta;
}

bool EliminarLineasGama(const QString& Codigo, QString& Motivo)
{
    Motivo.clear();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c) {
        Motivo = QStringLiteral("GCNTROL");
        return false;
    }
    // Inside a transaction already open this is a savepoint of it.
    if (!c->BeginTransaction()) {
        Motivo = c->LastError().Text;
        return false;
    }
    for (const char* tabla : {"LGCNTROL", "HGCNTROL"}) {
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabla) + QStringLiteral(" WHERE Codigo = ?"),
                    QVariantList{Codigo});
        if (!r.Ok()) {
            // Motivo is also the failure flag after the loop, so it must not stay empty: the
            // table's name stands in for an error without text.
            Motivo = r.Error.Text.isEmpty() ? QLatin1String(tabla) : r.Error.Text;
            break;
        }
    }
    if (Motivo.isEmpty() && c->Commit())
        return true;
    // The commit's error is read before the rollback, which is another operation on the same
    // connection.
    if (Motivo.isEmpty())
        Motivo = c->LastError().Text;
    c->Rollback();
    return false;
}

int SiguienteLineaGama(bool Historico, const QString& Codigo)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return 1;
    const QVariant maximo =
        c->Scalar(Historico ? QStringLiteral("SELECT MAX(Linea) FROM HGCNTROL WHERE Codigo = ?")
                            : QStringLiteral("SELECT MAX(Linea) FROM LGCNTROL WHERE Codigo = ?"),
                  QVariantList{Codigo});
    // MAX over no rows is null, so a range without lines gets 1; a highest line of 7 gives 8, and
    // gaps below it are not reused.
    return (maximo.isNull() ? 0 : maximo.toInt()) + 1;
}

} // namespace gamasControl
