// The structure checks of routes and orders: the precedence conditions of a
// work-order operation, whether a route is used or has components, and
// whether a route or a sub-assembly's route below it is discontinued.
#include "production/TMDProduccion.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QSet>

namespace tmdProduccionPrecedencias {

// Turns a null text into an empty one, so that a code without value is compared in SQL as '' and
// not as NULL, which equals nothing.
QString TextoPrecedencias(const QString& Texto)
{
    return Texto.isNull() ? QStringLiteral("") : Texto;
}

// Whether a route line has the article in Columna (the parent or the
// component, a name of ours) and the route code given.
bool HayLineaRuta(fw::db::TDbConnection* C, const QString& Columna, const QString& CodigoArticulo,
                  const QString& CodigoRuta)
{
    bool hay = false;
    // Without a connection or an article the answer is false. One row settles the question, hence
    // the LIMIT 1.
    if (C && !CodigoArticulo.isEmpty())
        C->ReadRows(QStringLiteral("SELECT ") + Columna + QStringLiteral(" FROM COMPONEN WHERE ") + Columna
                        + QStringLiteral(" = ? AND CodigoRuta = ? ORDER BY CodigoArticulo, CodigoRuta, "
                                         "NumeroSecuencia LIMIT 1"),
                    {CodigoArticulo, TextoPrecedencias(CodigoRuta)}, 1, [&](const QVariant*) { hay = true; });
    return hay;
}

} // namespace tmdProduccionPrecedencias

using namespace tmdProduccionPrecedencias;

// Reads the operation's conditions as "reference:grade" items split by commas, such as
// "Ant:3,20:1", and compares each grade with the progress of the operation referred to. Unmet
// conditions are all told before answering false, while a reference that cannot be found ends the
// check at once. Without a connection the answer is false.
bool TMDProduccion::ValidacionPERTOK(int NumeroOrden, int NumeroSecuencia, const QString& Opciones)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // With this option each message starts with order and sequence, as in "125/20: ", which tells
    // them apart when several operations are checked in a row.
    const QString prefijo = Opciones.contains(QLatin1String("InformarOFSecuencia"))
                                ? QStringLiteral("%1/%2: ").arg(NumeroOrden).arg(NumeroSecuencia)
                                : QString();
    bool existe = false;
    QString pert, componente;
    c->ReadRows(QStringLiteral("SELECT OperacionPERT, CodigoComponente FROM OORDEN WHERE NumeroOrden = ? "
                               "AND NumeroSecuencia = ?"),
                {NumeroOrden, NumeroSecuencia}, 2, [&](const QVariant* v) {
                    existe = true;
                    pert = v[0].toString().trimmed();
                    componente = TextoPrecedencias(v[1].toString());
                });
    if (!existe) {
        MensajeAviso(prefijo + QStringLiteral("¡No existe la OF/Secuencia!"));
        return false;
    }
    // A text without a colon holds no condition, so the operation is free to start.
    if (pert.isEmpty() || !pert.contains(QLatin1Char(':')))
        return true;
    bool correcta = true;
    for (const QString& item : pert.split(QLatin1Char(','))) {
        // An empty item ends the list instead of being skipped: in "Ant:3,,20:1" only the first
        // condition is checked.
        if (item.trimmed().isEmpty())
            break;
        const QString referencia = item.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString requerido = item.section(QLatin1Char(':'), 1, 1).trimmed();
        // "Sig" speaks of the operation that follows, so it puts no condition on this one.
        // DesactualizarCadenaPartes reads it when it looks for generated reports.
        if (referencia == QLatin1String("Sig"))
            continue;
        QString nombre = referencia, grado;
        if (referencia == QLatin1String("Ant")) {
            nombre = QStringLiteral("Anterior");
            // "Ant" goes by the progress of the preceding operation, whichever it is, so no
            // operation number has to be looked up.
            grado = SituacionOperacionAnteriorVar(NumeroOrden, NumeroSecuencia, QStringLiteral("GradoAvance"))
                        .value(0)
                        .toString()
                        .trimmed();
            // The first operation has nothing before it to wait for.
            if ((grado.isEmpty() || grado == QLatin1String("0")) && EsPrimeraOperacion(NumeroOrden, NumeroSecuencia))
                continue;
        } else {
            bool numero = false;
            const int operacion = referencia.toInt(&numero);
            int secuencia = 0;
            bool hallada = false;
            // The number written in the condition is an operation number, not a sequence, and is
            // looked up within the same component. If several sequences have it, the lowest one
            // counts. A reference that is not a number skips the search and ends in the message
            // below.
            if (numero)
                c->ReadRows(QStringLiteral("SELECT NumeroSecuencia FROM OORDEN WHERE NumeroOrden = ? "
                                           "AND CodigoComponente = ? AND NumeroOperacion = ? "
                                           "ORDER BY NumeroOrden, NumeroSecuencia LIMIT 1"),
                            {NumeroOrden, componente, operacion}, 1, [&](const QVariant* v) {
                                hallada = true;
                                secuencia = static_cast<int>(fw::db::NumeroDeValor(v[0]));
                            });
            if (!hallada) {
                MensajeAviso(prefijo + QStringLiteral("¡La operación PERT no está correctamente definida"));
                return false;
            }
            grado = GradoAvanceOperacion(NumeroOrden, secuencia);
        }
        // The grades are compared as texts, which works for the single digits 1 to 3. With
        // progress "2", a condition of "1" is met and one of "3" is not. An empty grade asks for
        // nothing and passes.
        if (requerido <= grado)
            continue;
        // The loop goes on after this, so that the user sees all the unmet conditions in one go.
        correcta = false;
        if (requerido == QLatin1String("1"))
            MensajeAviso(prefijo + QStringLiteral("¡La operación ") + nombre
                         + QStringLiteral(" debe estar previamente iniciada!"));
        else if (requerido == QLatin1String("2"))
            MensajeAviso(prefijo + QStringLiteral("¡La operación ") + nombre
                         + QStringLiteral(" debe estar previamente adelantada!"));
        else if (requerido == QLatin1String("3"))
            MensajeAviso(prefijo + QStringLiteral("¡La operación ") + nombre
                         + QStringLiteral(" debe estar previamente terminada!"));
        else
            MensajeAviso(prefijo + QStringLiteral("¡La operación PERT ") + nombre
                         + QStringLiteral(" no está correctamente definida"));
    }
    return correcta;
}

// True when some route line with this route code uses the article as a component.
bool TMDProduccion::TieneImplosion(const QString& CodigoArticulo, const QString& CodigoRuta)
{
    return HayLineaRuta(Conexion(), QStringLiteral("CodigoComponente"), CodigoArticulo, CodigoRuta);
}

// The opposite direction: true when the route has at least one line with the article as parent.
bool TMDProduccion::TieneExplosion(const QString& CodigoArticulo, const QString& CodigoRuta)
{
    return HayLineaRuta(Conexion(), QStringLiteral("CodigoArticulo"), CodigoArticulo, CodigoRuta);
}

// Walks the structure downwards, level by level, and stops at the first discontinued route. False
// means that none was found, and also that there was no connection.
bool TMDProduccion::ExistenDiscontinuidadesEnRuta(const QString& CodigoArticulo, const QString& CodigoRuta)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const auto situacion = [&](const QString& Articulo, const QString& Ruta) {
        // The value that remains when the article has no such route, which keeps a missing route
        // apart from one whose situation is blank. If there are several versions, the one sorted
        // first by Version answers.
        QString s = QStringLiteral("No tiene");
        c->ReadRows(QStringLiteral("SELECT Situacion FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ? "
                                   "ORDER BY CodigoArticulo, Version, CodigoRuta LIMIT 1"),
                    {Articulo, Ruta}, 1, [&](const QVariant* v) { s = v[0].toString().trimmed(); });
        return s;
    };
    const QString articulo = TextoPrecedencias(CodigoArticulo), ruta = TextoPrecedencias(CodigoRuta);
    if (situacion(articulo, ruta) == QLatin1String("Discontinuada"))
        return true;
    struct TEntrada {
        QString Articulo, Ruta, Situacion;
    };
    // The starting route was already checked above, so it enters as "En Vigor" whatever its real
    // situation. Entered as "No tiene", its components would be skipped by the loop below.
    QList<TEntrada> lista{{articulo, ruta, QStringLiteral("En Vigor")}};
    // A route met again adds nothing new: a structure that contains itself
    // ends the walk instead of growing it for ever.
    QSet<QString> vistas{articulo.toLower() + u'\x1f' + ruta.toLower()};
    // The list grows while it is walked, so it goes by position. The entry is copied because
    // adding to the list can move its elements.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const TEntrada e = lista.at(i);
        if (e.Situacion == QLatin1String("Discontinuada"))
            return true;
        // Without a route there are no components to read below it. Such a sub-assembly does not
        // count as discontinued.
        if (e.Situacion == QLatin1String("No tiene"))
            continue;
        QList<QPair<QString, QString>> conjuntos;
        // Only lines of type 'Conjunto' are followed, as those are the sub-assemblies that the
        // walk goes down into. They are gathered first, so the situation queries run after this
        // reading has ended.
        c->ReadRows(
            QStringLiteral("SELECT CodigoComponente, CodigoRutaComponente FROM COMPONEN WHERE CodigoArticulo = ? "
                           "AND CodigoRuta = ? AND Tipo = 'Conjunto' "
                           "ORDER BY CodigoArticulo, CodigoRuta, NumeroSecuencia"),
            {e.Articulo, e.Ruta}, 2, [&](const QVariant* v) {
                conjuntos << qMakePair(TextoPrecedencias(v[0].toString().trimmed()),
                                       TextoPrecedencias(v[1].toString().trimmed()));
            });
        for (const auto& co : conjuntos) {
            // The separator keeps different pairs apart: without it, "AB" with "C" and "A" with
            // "BC" would give the same key. Lower case makes codes that differ only in case count
            // as one.
            const QString clave = co.first.toLower() + u'\x1f' + co.second.toLower();
            if (vistas.contains(clave))
                continue;
            // Marked before its situation is read, so a sub-assembly used in many places is
            // queried and walked once.
            vistas.insert(clave);
            lista << TEntrada{co.first, co.second, situacion(co.first, co.second)};
        }
    }
    return false;
}
