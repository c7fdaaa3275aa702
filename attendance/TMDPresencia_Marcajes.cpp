// The readings of the terminals (LECTURA) turned into clockings (MARCAJE):
// presence readings into entries and exits with their schedule, production
// and works readings into pairs of start and end of a job, incidence
// readings into incidence clockings. The clockings of one pair are written
// together or not at all; a reading is marked transferred only when its
// clocking was written.
#include "attendance/ConsultasPresencia.h"
#include "attendance/TMDPresencia.h"
#include "helpers/Mensajes.h"
#include "platform/format/Regional.h"

#include <QSet>

#include <algorithm>

namespace presenciaMarcajes {

// One reading of LECTURA.
struct TLectura {
    int Numero = 0, CodigoOperario = 0, CodigoIncidencia = 0, NumeroOrden = 0, NumeroSecuencia = 0;
    QDate Fecha;
    double Hora = 0; // a fraction of a day
    QString TipoMarcaje, CodigoProceso, UnidadInterna, GradoAvance;
    double PiezasBuenas = 0, PiezasDefectuosas = 0, PiezasRecuperables = 0;
};

// What a clocking takes from its reading besides its operator, moment and
// reading: a job's order and pieces (and a works job's unit and process),
// or an incidence's code.
enum class TClaseMarcaje { Presencia, Produccion, Fabricacion, Incidencia };

// A clocking about to be written from a reading.
struct TMarcajeNuevo {
    // Borrowed: it points at an element of the caller's list, which has to stay alive and
    // unchanged until the clocking is written.
    const TLectura* Lectura = nullptr;
    // The text stored as TipoMarcaje; Clase, not this text, decides which columns are filled.
    QString Tipo;
    TClaseMarcaje Clase = TClaseMarcaje::Presencia;
};

// These texts go into the reading's Observaciones to tell why it was not turned into a clocking.
const QString kNoExisteOrden = QStringLiteral("No Existe La Orden");
const QString kNoExisteSecuencia = QStringLiteral("No Existe la Orden/Secuencia");
const QString kNoExisteUnidad = QStringLiteral("No Existe la Unidad Interna");
const QString kIncidenciaInexistente = QStringLiteral("Incidencia Inexistente");

// Statements bound with many numbers go in batches of this many.
constexpr qsizetype kNumerosPorSentencia = 500;

QList<TLectura> LeerLecturas(fw::db::TDbConnection& C, int CodigoOperario)
{
    // Operator 0 reads all operators. There is no limit of days, unlike the presence readings, so
    // an old job still waiting for its end is found again.
    QList<TLectura> lecturas;
    QString sql = QStringLiteral(
        "SELECT Numero, CodigoOperario, CodigoIncidencia, NumeroOrden, NumeroSecuencia, Fecha, Hora, TipoMarcaje, "
        "CodigoProceso, UnidadInterna, GradoAvance, PiezasBuenas, PiezasDefectuosas, PiezasRecuperables "
        "FROM LECTURA WHERE MarcajeTraspasado = 'NO'");
    QVariantList valores;
    if (CodigoOperario != 0) {
        sql += QStringLiteral(" AND CodigoOperario = ?");
        valores << CodigoOperario;
    }
    // BuscarFinal depends on this order: an operator's readings must be contiguous and in time
    // order, or ends would be missed or matched backwards.
    sql += QStringLiteral(" ORDER BY CodigoOperario, Fecha, Hora, Numero");
    // Columns are read by position, so the 14 names of the SELECT and the indexes below must
    // change together.
    C.ReadRows(sql, valores, 14, [&](const QVariant* v) {
        TLectura l;
        l.Numero = int(fw::db::NumeroDeValor(v[0]));
        l.CodigoOperario = int(fw::db::NumeroDeValor(v[1]));
        l.CodigoIncidencia = int(fw::db::NumeroDeValor(v[2]));
        l.NumeroOrden = int(fw::db::NumeroDeValor(v[3]));
        l.NumeroSecuencia = int(fw::db::NumeroDeValor(v[4]));
        l.Fecha = presenciaValores::FechaValor(v[5]);
        l.Hora = presenciaValores::FraccionValor(v[6]);
        l.TipoMarcaje = v[7].toString().trimmed();
        l.CodigoProceso = v[8].toString().trimmed();
        l.UnidadInterna = v[9].toString().trimmed();
        l.GradoAvance = v[10].toString().trimmed();
        l.PiezasBuenas = fw::db::NumeroDeValor(v[11]);
        l.PiezasDefectuosas = fw::db::NumeroDeValor(v[12]);
        l.PiezasRecuperables = fw::db::NumeroDeValor(v[13]);
        lecturas << l;
    });
    return lecturas;
}

bool Existe(fw::db::TDbConnection& C, const QString& Sentencia, const QVariantList& Valores)
{
    // Only whether a value came back matters, not which one.
    return C.Scalar(Sentencia, Valores).isValid();
}

void Anotar(fw::db::TDbConnection& C, int Lectura, const QString& Texto)
{
    // The reading is annotated but not marked as transferred, so the next run tries it again, for
    // instance once the order has been created.
    C.Exec(QStringLiteral("UPDATE LECTURA SET Observaciones = ? WHERE Numero = ?"), {Texto, Lectura});
}

// Writes one clocking under the next number; its number, or -1.
int GrabarMarcaje(fw::db::TDbConnection& C, const TMarcajeNuevo& M)
{
    // Columns that do not belong to the clocking's class are written as 0 or empty, even if the
    // reading carries a value there.
    const TLectura& l = *M.Lectura;
    const bool trabajo = M.Clase == TClaseMarcaje::Produccion || M.Clase == TClaseMarcaje::Fabricacion;
    const bool obra = M.Clase == TClaseMarcaje::Fabricacion;
    fw::db::TDbError error;
    // InsertarNumerado supplies the number and runs the insert with it. The reading's own number
    // goes into NumeroLectura, which links the clocking to its origin. The sequence is kept for
    // production only, the process and unit for works only, and pieces and progress for both.
    return consultasPresencia::InsertarNumerado(
        C, QStringLiteral("MARCAJE"), QStringLiteral("Numero"),
        [&](int Numero, int) {
            return C.Exec(
                QStringLiteral(
                    "INSERT INTO MARCAJE (Numero, CodigoOperario, Fecha, Hora, TipoMarcaje, CodigoIncidencia, "
                    "NumeroOrden, NumeroSecuencia, CodigoProceso, UnidadInterna, PiezasBuenas, "
                    "PiezasDefectuosas, PiezasRecuperables, GradoAvance, NumeroLectura, "
                    "TraspasadoProduccion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NO')"),
                {Numero, l.CodigoOperario, l.Fecha, presenciaValores::HoraDeFraccion(l.Hora), M.Tipo,
                 M.Clase == TClaseMarcaje::Incidencia ? l.CodigoIncidencia : 0, trabajo ? l.NumeroOrden : 0,
                 M.Clase == TClaseMarcaje::Produccion ? l.NumeroSecuencia : 0, obra ? l.CodigoProceso : QString(),
                 obra ? l.UnidadInterna : QString(), trabajo ? l.PiezasBuenas : 0.0,
                 trabajo ? l.PiezasDefectuosas : 0.0, trabajo ? l.PiezasRecuperables : 0.0,
                 trabajo ? l.GradoAvance : QString(), l.Numero});
        },
        error);
}

// Writes the clockings of one pair (or of one reading) together: all, with
// their numbers in Numeros, or none, warned with the reading whose clocking
// failed.
bool GrabarMarcajes(fw::db::TDbConnection& C, const QList<TMarcajeNuevo>& Marcajes, QList<int>& Numeros)
{
    // Emptied first and again on each failure, so the caller never sees numbers of clockings that
    // were undone.
    Numeros.clear();
    // One transaction per call: a failed pair is undone without touching the pairs written before
    // it.
    if (!C.BeginTransaction())
        return false;
    for (const TMarcajeNuevo& m : Marcajes) {
        const int numero = GrabarMarcaje(C, m);
        if (numero < 0) {
            // Undoes the first clocking of a pair when the second fails. The warning follows the
            // rollback, so the transaction is no longer open while it is shown.
            C.Rollback();
            Numeros.clear();
            MensajeAviso(QStringLiteral("¡Imposible grabar el marcaje de la lectura número ")
                         + QString::number(m.Lectura->Numero));
            return false;
        }
        // Same order as Marcajes; TraspasaLecturasOperario relies on it to find the entry at 0 and
        // the exit at 1.
        Numeros << numero;
    }
    if (C.Commit())
        return true;
    // A commit that fails counts as nothing written, and the readings stay pending.
    C.Rollback();
    Numeros.clear();
    return false;
}

// Marks the readings transferred, a batch of numbers a statement; a
// failure leaves them for a later run.
void MarcarTraspasadas(fw::db::TDbConnection& C, const QList<int>& Lecturas)
{
    // With 1200 readings this runs three statements, of 500, 500 and 200 numbers. An empty list
    // runs none, which avoids an IN () without values.
    for (qsizetype desde = 0; desde < Lecturas.size(); desde += kNumerosPorSentencia) {
        QStringList marcas;
        QVariantList valores;
        for (qsizetype i = desde; i < qMin(Lecturas.size(), desde + kNumerosPorSentencia); ++i) {
            marcas << QStringLiteral("?");
            valores << Lecturas[i];
        }
        // Only the placeholders are put into the text; the numbers themselves are bound.
        C.Exec(QStringLiteral("UPDATE LECTURA SET MarcajeTraspasado = 'SI' WHERE Numero IN (%1)")
                   .arg(marcas.join(QStringLiteral(", "))),
               valores);
    }
}

// The end of the job a reading starts: the first later reading of the same
// operator, not yet turned, that Coincide accepts; -1 when none (the walk
// stops at the first reading of another operator).
qsizetype BuscarFinal(const QList<TLectura>& Lecturas, qsizetype Inicio, const QSet<int>& Traspasadas,
                      const std::function<bool(const TLectura&)>& Coincide)
{
    // Starts after the reading itself, so it cannot be its own end.
    for (qsizetype j = Inicio + 1; j < Lecturas.size(); ++j) {
        const TLectura& l = Lecturas[j];
        if (l.CodigoOperario != Lecturas[Inicio].CodigoOperario)
            break;
        // Readings already used in another pair are passed over. With four readings of one job,
        // the first pairs with the second, and the third then finds the fourth.
        if (!Traspasadas.contains(l.Numero) && Coincide(l))
            return j;
    }
    return -1;
}

} // namespace presenciaMarcajes

using namespace presenciaMarcajes;

void TMDPresencia::TraspasarMarcajes(int CodigoOperario)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return;
    // Parameters are read again before the horizon is taken from them, so a change made since the
    // last run applies.
    ReleerParametros();
    const int diasHorizonte = Parametro("DiasHorizonte").toInt();
    const int diasHorizonteHasta = Parametro("DiasHorizonteHasta").toInt();

    QList<int> operarios;
    c->ReadRows(CodigoOperario != 0 ? QStringLiteral("SELECT Codigo FROM OPERARIO WHERE Codigo = ? ORDER BY Codigo")
                                    : QStringLiteral("SELECT Codigo FROM OPERARIO ORDER BY Codigo"),
                CodigoOperario != 0 ? QVariantList{CodigoOperario} : QVariantList{}, 1,
                [&](const QVariant* v) { operarios << int(fw::db::NumeroDeValor(v[0])); });
    const QString titulo = QStringLiteral("Traspasando Operarios ");
    MostrarMensajeProgreso(QStringLiteral("ON"), titulo, QStringLiteral("Iniciando..."), QString());
    for (int operario : operarios) {
        // Both limits count back from today: with 30 and 1, a run on the 31st covers the 1st to
        // the 30th. They are members, not locals, and keep the last operator's values after the
        // loop.
        FechaInicio = Hoy().date().addDays(-diasHorizonte);
        FechaFinal = Hoy().date().addDays(-diasHorizonteHasta);
        MostrarMensajeProgreso(
            QString(), titulo,
            QStringLiteral("Traspasando Operario ") + QString::number(operario) + QStringLiteral(" Desde:")
                + fw::FechaHoraRegional(QDateTime(FechaInicio, QTime(0, 0))) + QStringLiteral(" Hasta:")
                + fw::FechaHoraRegional(QDateTime(FechaFinal, QTime(0, 0))),
            QString());
        // Presence goes first, operator by operator. It handles only readings of type Indefinido,
        // which the loop further down leaves alone.
        TraspasaLecturasOperario(operario, FechaInicio, FechaFinal);
    }
    MostrarMensajeProgreso(QStringLiteral("OFF"), titulo, QString(), QString());

    // Production, works and incidence readings, each operator's in order of
    // day and time, so that a start finds its end after it.
    const QList<TLectura> lecturas = LeerLecturas(*c, CodigoOperario);
    // Readings whose clockings were written in this run. It keeps a reading used as an end from
    // being taken later as a start, and at the end gives the list to mark.
    QSet<int> traspasadas;
    QList<int> numeros;
    // Both readings are registered only once both clockings are stored; after a failure neither
    // is, and both remain pending. The pointers refer to elements of lecturas, which does not
    // change during the loop.
    const auto pareja = [&](const TLectura& Inicio, const TLectura& Final, TClaseMarcaje Clase) {
        if (GrabarMarcajes(
                *c,
                {{&Inicio, QStringLiteral("Inicio Trabajo"), Clase}, {&Final, QStringLiteral("Final Trabajo"), Clase}},
                numeros)) {
            traspasadas.insert(Inicio.Numero);
            traspasadas.insert(Final.Numero);
        }
    };
    for (qsizetype i = 0; i < lecturas.size(); ++i) {
        const TLectura& r = lecturas[i];
        // Skips the ends that an earlier start has already claimed.
        if (traspasadas.contains(r.Numero))
            continue;
        if (r.TipoMarcaje == QLatin1String("Produccion")) {
            // Sequence 0 stands for the order as a whole and is looked up in ORDEN; any other must
            // exist in OORDEN together with its order.
            const bool existe =
                r.NumeroSecuencia == 0
                    ? Existe(*c, QStringLiteral("SELECT Numero FROM ORDEN WHERE Numero = ?"), {r.NumeroOrden})
                    : Existe(*c,
                             QStringLiteral("SELECT NumeroOrden FROM OORDEN WHERE NumeroOrden = ? AND "
                                            "NumeroSecuencia = ?"),
                             {r.NumeroOrden, r.NumeroSecuencia});
            if (!existe) {
                Anotar(*c, r.Numero, r.NumeroSecuencia == 0 ? kNoExisteOrden : kNoExisteSecuencia);
                // An unknown order is left before the search, so no clocking is written for it.
                continue;
            }
            // Readings do not say whether they start or end a job: the next one with the same
            // order and sequence is the end. Other jobs in between do not interrupt it, so jobs
            // may overlap.
            const qsizetype e = BuscarFinal(lecturas, i, traspasadas, [&](const TLectura& l) {
                return l.TipoMarcaje == QLatin1String("Produccion") && l.NumeroOrden == r.NumeroOrden
                       && l.NumeroSecuencia == r.NumeroSecuencia;
            });
            // Without an end nothing is written, and the start waits for a later run.
            if (e >= 0)
                pareja(r, lecturas[e], TClaseMarcaje::Produccion);
        } else if (r.TipoMarcaje == QLatin1String("Fabricacion")) {
            // A works reading with a unit is checked and paired by that unit; without one, the
            // order alone is checked and the process does the pairing.
            const bool conUnidad = !r.UnidadInterna.isEmpty();
            const bool existe =
                conUnidad
                    ? Existe(*c, QStringLiteral("SELECT NumeroOrden FROM UDADINT WHERE NumeroOrden = ? AND Unidad = ?"),
                             {r.NumeroOrden, r.UnidadInterna})
                    : Existe(*c, QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE NumeroOrden = ?"),
                             {r.NumeroOrden});
            if (!existe) {
                Anotar(*c, r.Numero, conUnidad ? kNoExisteUnidad : kNoExisteOrden);
                continue;
            }
            const qsizetype e = BuscarFinal(lecturas, i, traspasadas, [&](const TLectura& l) {
                // When there is a unit the process is not compared, so two readings of one unit
                // pair even if their processes differ.
                return l.TipoMarcaje == QLatin1String("Fabricacion") && l.NumeroOrden == r.NumeroOrden
                       && (conUnidad ? l.UnidadInterna == r.UnidadInterna : l.CodigoProceso == r.CodigoProceso);
            });
            if (e >= 0)
                pareja(r, lecturas[e], TClaseMarcaje::Fabricacion);
        } else if (r.TipoMarcaje == QLatin1String("Incidencia")) {
            // An incidence is a single moment, so it needs no partner: once its code exists it is
            // written alone.
            if (!Existe(*c, QStringLiteral("SELECT Codigo FROM INCIDENC WHERE Codigo = ?"), {r.CodigoIncidencia})) {
                Anotar(*c, r.Numero, kIncidenciaInexistente);
                continue;
            }
            if (GrabarMarcajes(*c, {{&r, QStringLiteral("Incidencia"), TClaseMarcaje::Incidencia}}, numeros))
                traspasadas.insert(r.Numero);
        }
    }
    // The set has no fixed order; sorting makes the batches the same for the same readings.
    QList<int> marcadas(traspasadas.cbegin(), traspasadas.cend());
    std::sort(marcadas.begin(), marcadas.end());
    // Until this call the readings still say NO although their clockings are stored. An early
    // return added to the loop above would make the next run write those clockings again.
    MarcarTraspasadas(*c, marcadas);
}

void TMDPresencia::TraspasaLecturasOperario(int CodigoOperario, const QDate& DesdeFecha, const QDate& HastaFecha)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return;
    QList<TLectura> lecturas;
    // Takes only readings of type Indefinido, which do not tell entries from exits. The day after
    // HastaFecha is an exclusive limit, so the last day counts in full even if the stored date
    // carries a time.
    c->ReadRows(QStringLiteral("SELECT Numero, Fecha, Hora FROM LECTURA WHERE CodigoOperario = ? AND "
                               "MarcajeTraspasado = 'NO' AND TipoMarcaje = 'Indefinido' AND Fecha >= ? AND Fecha < ? "
                               "ORDER BY CodigoOperario, Fecha, Hora, Numero"),
                {CodigoOperario, DesdeFecha, HastaFecha.addDays(1)}, 3, [&](const QVariant* v) {
                    TLectura l;
                    l.Numero = int(fw::db::NumeroDeValor(v[0]));
                    l.CodigoOperario = CodigoOperario;
                    l.Fecha = presenciaValores::FechaValor(v[1]);
                    l.Hora = presenciaValores::FraccionValor(v[2]);
                    lecturas << l;
                });
    // An odd last reading is an entry still waiting for its exit.
    const qsizetype pares = lecturas.size() / 2;
    QList<int> traspasadas, numeros;
    // Entry and exit are told apart by position alone: readings 0 and 1, 2 and 3, and so on. Each
    // pair therefore depends on the number of pending readings before it, and the order of the
    // query must not change.
    for (qsizetype p = 0; p < pares; ++p) {
        const TLectura& entrada = lecturas[2 * p];
        const TLectura& salida = lecturas[2 * p + 1];
        // A pair that fails is left pending, and the following pairs are still tried.
        if (!GrabarMarcajes(*c,
                            {{&entrada, QStringLiteral("Entrada"), TClaseMarcaje::Presencia},
                             {&salida, QStringLiteral("Salida"), TClaseMarcaje::Presencia}},
                            numeros))
            continue;
        traspasadas << entrada.Numero << salida.Numero;
        // The schedule is worked out from the entry's day and both times, so it needs the complete
        // pair. It is stored after the pair's transaction has closed: a failure here leaves the
        // clockings in place without this schedule.
        const int horario = CalculaNumeroHorario(CodigoOperario, entrada.Fecha, entrada.Hora, salida.Hora);
        c->Exec(QStringLiteral("UPDATE MARCAJE SET NumeroHorario = ? WHERE Numero IN (?, ?)"),
                {horario, numeros[0], numeros[1]});
    }
    // Marked in one go after all the pairs, and only the readings of pairs that were written.
    MarcarTraspasadas(*c, traspasadas);
}

bool TMDPresencia::HayCopiaMarcaje(int CodigoOperario, const QDate& Fecha, double Hora, const QString& TipoMarcaje)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    ReleerParametros();
    // The width of the window in seconds; 0 or less turns the check off and nothing counts as a
    // copy.
    const int segundos = Parametro("DepurarMarcajes").toInt();
    if (!c || segundos <= 0)
        return false;
    // The window is d days and t seconds either side, the day compared
    // first and the time within equal days, the time held within the day.
    const int dias = segundos / 86400, resto = segundos % 86400;
    const int hora = QTime(0, 0).secsTo(presenciaValores::HoraDeFraccion(Hora));
    // Both limits are held within 00:00:00 and 23:59:59, since adding seconds to a QTime wraps
    // round at midnight. For a reading at 00:00:30 and 60 seconds, the window goes from 00:00:00
    // to 00:01:30 and does not reach into the day before.
    const QTime desde = QTime(0, 0).addSecs(qMax(0, hora - resto));
    const QTime hasta = QTime(0, 0).addSecs(qMin(86399, hora + resto));
    const QDate dia = Fecha;
    // With 0 days both date limits are the same day, and the condition comes down to the time
    // lying between the two bounds. Only readings of the same operator and type are counted.
    const QVariant n = c->Scalar(
        QStringLiteral("SELECT COUNT(*) FROM LECTURA WHERE CodigoOperario = ? AND TipoMarcaje = ? AND "
                       "(Fecha > ? OR (Fecha = ? AND Hora >= ?)) AND (Fecha < ? OR (Fecha = ? AND Hora <= ?))"),
        {CodigoOperario, TipoMarcaje, dia.addDays(-dias), dia.addDays(-dias), desde, dia.addDays(dias),
         dia.addDays(dias), hasta});
    return fw::db::NumeroDeValor(n) > 0;
}

void TMDPresencia::ReasignarHorarios(int NumeroMarcaje)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return;
    consultasPresencia::TMarcaje salida;
    // A clocking that cannot be read, or does not exist, ends the call with nothing changed.
    if (!consultasPresencia::LeerMarcajeGuardado(*c, NumeroMarcaje, salida) || !salida.Existe)
        return;
    ReleerParametros();
    const int diasHorizonte = Parametro("DiasHorizonte").toInt();
    // The nearest entry at or before the clocking, within the horizon.
    int entrada = 0;
    QDate diaEntrada;
    double horaEntrada = 0;
    // Sorted backwards with one row taken, so the latest entry wins. At the same moment the number
    // decides, and only one not above this clocking's is accepted. The search goes back one day
    // more than the horizon.
    c->ReadRows(QStringLiteral("SELECT Numero, Fecha, Hora FROM MARCAJE WHERE CodigoOperario = ? AND Fecha >= ? AND "
                               "TipoMarcaje = 'Entrada' AND (Fecha < ? OR (Fecha = ? AND (Hora < ? OR "
                               "(Hora = ? AND Numero <= ?)))) ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
                {salida.CodigoOperario, salida.Fecha.addDays(-(diasHorizonte + 1)), salida.Fecha, salida.Fecha,
                 presenciaValores::HoraDeFraccion(salida.Hora), presenciaValores::HoraDeFraccion(salida.Hora),
                 NumeroMarcaje},
                3, [&](const QVariant* v) {
                    entrada = int(fw::db::NumeroDeValor(v[0]));
                    diaEntrada = presenciaValores::FechaValor(v[1]);
                    horaEntrada = presenciaValores::FraccionValor(v[2]);
                });
    // No entry in that span: both schedules are left as they were.
    if (entrada == 0)
        return;
    // Day and start come from the entry, the end from the clocking received, the same arguments as
    // when TraspasaLecturasOperario writes a pair.
    const int horario = CalculaNumeroHorario(salida.CodigoOperario, diaEntrada, horaEntrada, salida.Hora);
    // The two updates are independent: each warns of its own failure, and a failed first one does
    // not stop the second, so the pair may end up with different schedules.
    if (!c->Exec(QStringLiteral("UPDATE MARCAJE SET NumeroHorario = ? WHERE Numero = ?"), {horario, entrada}).Ok())
        MensajeAviso(QStringLiteral("¡No ha sido posible asignar el horario al marcaje de Entrada!"));
    if (!c->Exec(QStringLiteral("UPDATE MARCAJE SET NumeroHorario = ? WHERE Numero = ?"), {horario, NumeroMarcaje})
             .Ok())
        MensajeAviso(QStringLiteral("¡No ha sido posible asignar el horario al marcaje de Salida!"));
}

bool TMDPresencia::OperarioPresente(int, const QDate&, double)
{
    return true;
}
