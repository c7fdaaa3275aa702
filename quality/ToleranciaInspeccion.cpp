// The tolerance check of an inspection line's measured value.
#include "quality/ToleranciaInspeccion.h"

#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <QDate>

namespace toleranciaInspeccion {

// Decides whether a measured value lies within a tolerance written as two limits. CumpleTolerancia
// cuts out the limits, TipoLimite classes each one, and the kind they share chooses a numeric,
// date or text comparison. The value itself is never classed: it must read as the kind its limits
// set.
enum class TTipoLimite { Numerico, Fecha, Alfanumerico };

TTipoLimite TipoLimite(const QString& Limite)
{
    if (ValidarFloat(Limite, QString()))
        return TTipoLimite::Numerico;
    QDate fecha;
    if (fw::LeerFechaRegional(Limite, fecha))
        return TTipoLimite::Fecha;
    return TTipoLimite::Alfanumerico;
}

QDate Fecha(const QString& Texto)
{
    QDate fecha;
    fw::LeerFechaRegional(Texto, fecha);
    return fecha;
}

} // namespace toleranciaInspeccion

using namespace toleranciaInspeccion;

bool CumpleTolerancia(const QString& Valor, const QString& Tolerancia)
{
    if (!Tolerancia.contains(QLatin1String("...")))
        return true;
    QString inferior, superior;
    // "10...20" cuts into "10", "", "" and "20", hence token 3. With a fourth point token 3 is
    // empty, which is a text against a number, and the kinds differ.
    ExtraerToken(0, Tolerancia, QStringLiteral("."), inferior);
    ExtraerToken(3, Tolerancia, QStringLiteral("."), superior);
    const TTipoLimite tipo = TipoLimite(inferior);
    if (tipo != TipoLimite(superior))
        return false;
    switch (tipo) {
    case TTipoLimite::Numerico: {
        const double desde = TextoAFloat(inferior, QString());
        const double hasta = TextoAFloat(superior, QString());
        if (desde > hasta || !ValidarFloat(Valor, QString()))
            return false;
        const double v = TextoAFloat(Valor, QString());
        return desde <= v && v <= hasta;
    }
    case TTipoLimite::Fecha: {
        const QDate desde = Fecha(inferior);
        const QDate hasta = Fecha(superior);
        // The value is validated before Fecha reads it, because Fecha does not report a failed
        // reading.
        if (desde > hasta || !ValidarFecha(Valor, QString()))
            return false;
        const QDate d = Fecha(Valor);
        return desde <= d && d <= hasta;
    }
    case TTipoLimite::Alfanumerico:
        // For "A...C", "B" complies but "C1" does not, as it sorts after "C".
        break;
    }
    // Ordinal comparison: "b" sorts after "C".
    return QString::compare(Valor, inferior, Qt::CaseSensitive) >= 0
           && QString::compare(Valor, superior, Qt::CaseSensitive) <= 0;
}
