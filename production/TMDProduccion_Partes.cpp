// Unposting a work report: what its posting recorded on it goes, the
// report itself stays for its caller to delete or change and post again.
#include "production/TMDProduccion.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QStringList>

namespace tmdProduccionPartes {

int EnteroParte(const QVariant& Valor)
{
    return static_cast<int>(fw::db::NumeroDeValor(Valor));
}

// Reports are searched by exact time, so each time is brought to whole seconds before it is
// compared. An invalid time becomes midnight.
QTime HoraParte(const QTime& Hora)
{
    return Hora.isValid() ? QTime(Hora.hour(), Hora.minute(), Hora.second()) : QTime(0, 0);
}

} // namespace tmdProduccionPartes

using namespace tmdProduccionPartes;

// Looks for a later sequence of the same component, so the answer is about that component and not
// the whole order. With sequences 10 and 20 for A and 30 for B, 20 is the last one of A. A failed
// read answers false. A sequence that the order does not have finds nothing after it and answers
// true.
bool TMDProduccion::EsUltimaOperacion(int NumeroOrden, int NumeroSecuencia)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || NumeroOrden == 0)
        return false;
    bool hayPosterior = false;
    const bool leido = c->ReadRows(
        QStringLiteral("SELECT O.NumeroSecuencia FROM OORDEN O WHERE O.NumeroOrden = ? AND O.CodigoComponente = "
                       "(SELECT S.CodigoComponente FROM OORDEN S WHERE S.NumeroOrden = ? AND S.NumeroSecuencia = ?) "
                       "AND O.NumeroSecuencia > ? ORDER BY O.NumeroSecuencia LIMIT 1"),
        {NumeroOrden, NumeroOrden, NumeroSecuencia, NumeroSecuencia}, 1, [&](const QVariant*) { hayPosterior = true; });
    return leido && !hayPosterior;
}

// The entry point for a caller without a transaction open, as this one opens its own and closes it
// either way.
bool TMDProduccion::DesactualizarParte(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte)
{
    if (EsRutinaRedefinida(QStringLiteral("DesactualizarParte"))) {
        const auto& gancho = MDProduccionExt().DesactualizarParte;
        // A redefined routine replaces the whole work below, transaction included. If it is marked
        // as redefined but no function is set, the call counts as done.
        return !gancho || gancho(CodigoOperario, Fecha, Hora, NumeroParte);
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c || !c->BeginTransaction())
        return false;
    // All or nothing: what went before a failure comes back.
    const bool hecho = DesactualizarParteEnTransaccion(*c, CodigoOperario, Fecha, Hora, NumeroParte);
    if (hecho && c->Commit())
        return true;
    // Reached when the work failed and also when the commit did.
    c->Rollback();
    return false;
}

// For a caller that already has a transaction open. It neither commits nor rolls back, so on false
// the caller must roll back, since part of the chain may already be gone.
bool TMDProduccion::DesactualizarParteEnTransaccion(fw::db::TDbConnection& C, int CodigoOperario,
                                                    const QDateTime& Fecha, const QTime& Hora, int NumeroParte)
{
    // While many records are deleted at once the answer alone tells.
    const bool avisar = !(ModuloDatos && ModuloDatos->EsEliminacionMultiple);
    // The first false keeps the report itself in PARTE, and the second asks for the full match
    // before a following report is taken as generated by this one.
    return DesactualizarCadenaPartes(C, CodigoOperario, Fecha.date(), HoraParte(Hora), NumeroParte, false, false,
                                     [avisar](const QString& Texto) {
                                         if (avisar && !Texto.isEmpty())
                                             MensajeAviso(Texto);
                                         // The handler's answer is handed back as the result, so
                                         // the code below can tell the reason and stop in a single
                                         // return.
                                         return false;
                                     });
}

// Removes the reports that name this one as their origin, with all that follows from them, and
// leaves the report itself untouched. It works inside the caller's transaction. On false, Motivo
// holds the reason, and the caller must roll back what was already removed.
bool TMDProduccion::QuitarPartesGenerados(fw::db::TDbConnection& C, int CodigoOperario, const QDate& Dia,
                                          const QTime& Hora, int NumeroParte, QString& Motivo)
{
    Motivo.clear();
    struct TGenerado {
        int Operario = 0;
        QDate Dia;
        QTime Hora;
        int Numero = 0;
    };
    // The keys are gathered before anything is removed, because the removal deletes rows of the
    // same table.
    QList<TGenerado> generados;
    if (!C.ReadRows(QStringLiteral("SELECT CodigoOperario, Fecha, Hora, NumeroParte FROM PARTE "
                                   "WHERE CodigoOperarioOrigen = ? AND FechaOrigen = ? AND HoraOrigen = ? "
                                   "AND NumeroParteOrigen = ? ORDER BY CodigoOperario, Fecha, Hora, NumeroParte"),
                    {CodigoOperario, Dia, HoraParte(Hora), NumeroParte}, 4, [&](const QVariant* v) {
                        generados.append({EnteroParte(v[0]), fw::db::FechaDeValor(v[1]).date(),
                                          HoraParte(v[2].toTime()), EnteroParte(v[3])});
                    })) {
        Motivo = QStringLiteral("Error abriendo la tabla PARTE");
        return false;
    }
    // What stops the unposting of one is the posting's reason to stop.
    const auto fallo = [&Motivo](const QString& Texto) {
        // Some failures come without a text, and the caller still needs a reason to show.
        Motivo = Texto.isEmpty() ? QStringLiteral("¡ Parte de la Siguiente Secuencia no Eliminado !") : Texto;
        return false;
    };
    // Both flags are true: each of these is a generated report, so its own row goes, and its
    // followers are found by the origin link alone, whatever their pieces or day. The first
    // failure ends the work.
    for (const TGenerado& g : generados)
        if (!DesactualizarCadenaPartes(C, g.Operario, g.Dia, g.Hora, g.Numero, true, true, fallo))
            return false;
    return true;
}

// Entrada, Defectuosas and Salida are the movements that the report names, with 0 or a blank text
// meaning none. The movements go first and the report is rewritten last. A failure returns through
// Fallo and leaves the undoing to the caller's transaction.
bool TMDProduccion::QuitarMovimientosParte(fw::db::TDbConnection& C, int CodigoOperario, int NumeroParte, int Orden,
                                           int Secuencia, const QDate& Dia, const QTime& Hora, int Entrada,
                                           int Defectuosas, const QString& Salida,
                                           const std::function<bool(const QString&)>& Fallo)
{
    // The warehouse module is needed only if the report names some movement. This test also covers
    // the later calls to Almacen(), which are reached only with one of the three filled.
    if ((Entrada != 0 || Defectuosas != 0 || !Salida.trimmed().isEmpty()) && !Almacen())
        return Fallo(QString());
    const QTime hora = HoraParte(Hora);
    // The receipts of the report: the one it records and any other of the
    // same kind written for the same order, operation, day and time.
    const auto quitarRecepciones = [&](int Numero, const QString& Tipo) {
        QList<int> movimientos;
        // The named movement matches by number alone, while the others must match in type, order,
        // operation, day and time. The time is the one cut to seconds above, because the
        // comparison is exact.
        if (!C.ReadRows(QStringLiteral("SELECT Numero FROM MOVIMTO WHERE Numero = ? OR (TipoMovimiento = ? AND "
                                       "NumeroDocumento = ? AND LineaDocumento = ? AND Fecha = ? AND Hora = ?) "
                                       "ORDER BY Numero"),
                        {Numero, Tipo, Orden, Secuencia, Dia, hora}, 1,
                        [&](const QVariant* v) { movimientos.append(EnteroParte(v[0])); }))
            return Fallo(QString());
        for (int m : movimientos)
            if (!Almacen()->EliminarMovimiento(m))
                return Fallo(QStringLiteral("¡Movimiento ") + QString::number(m) + QStringLiteral(" no eliminado!"));
        return true;
    };
    // The finished pieces' receipt goes only at the last operation; one
    // kept stays named.
    const bool entradaQuitada = Entrada != 0 && EsUltimaOperacion(Orden, Secuencia);
    // At an earlier operation the receipt is neither deleted nor forgotten: entradaQuitada stays
    // false and the update below writes its number back.
    if (entradaQuitada && !quitarRecepciones(Entrada, QStringLiteral("EOF")))
        return false;
    // Defective pieces can appear at any operation, so their receipt does not wait for the last
    // one.
    if (Defectuosas != 0 && !quitarRecepciones(Defectuosas, QStringLiteral("EDF")))
        return false;

    // The material movements, one number a line; other lines are passed
    // over.
    for (const QString& linea : Salida.split(QLatin1Char('\n'))) {
        // A Salida of "812", "813" and an empty line removes movements 812 and 813 and passes over
        // the last line, whose text is not a number.
        bool esNumero = false;
        const int m = linea.trimmed().toInt(&esNumero);
        if (!esNumero || m <= 0)
            continue;
        // The material row that names the movement goes before the movement itself, so no row is
        // left pointing to one already deleted.
        if (!C.Exec(QStringLiteral("DELETE FROM PARTMAT WHERE NumeroMovimiento = ?"), {m}).Ok())
            return Fallo(QStringLiteral("¡Parte de materiales del movimiento ") + QString::number(m)
                         + QStringLiteral(" no eliminado!"));
        if (!Almacen()->EliminarMovimiento(m))
            return Fallo(QStringLiteral("¡Movimiento ") + QString::number(m) + QStringLiteral(" no eliminado!"));
    }
    // With nothing named there is nothing to clear, and the report's row is not written.
    if (Entrada == 0 && Defectuosas == 0 && Salida.trimmed().isEmpty())
        return true;
    // Clears the references to what was just deleted, so unposting the report again does not look
    // for it. The receipt's number stays if the receipt was kept.
    if (!C.Exec(QStringLiteral("UPDATE PARTE SET NumeroMovimientoEntrada = ?, NumeroMovimientoDefect = 0, "
                               "NumeroMovimientoSalida = '' WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? "
                               "AND NumeroParte = ?"),
                {entradaQuitada ? 0 : Entrada, CodigoOperario, Dia, hora, NumeroParte})
             .Ok())
        return Fallo(QStringLiteral("¡Error grabando el parte de trabajo!"));
    return true;
}

// Undoes one report for each turn of the loop and then moves on to the one that it generated.
// Generado tells whether the first report is itself a generated one and so loses its row, and
// SoloEnlace whether the origin link alone is enough to go on. It answers true when the chain ends
// and whatever Fallo answers at the first problem. It opens no transaction, so the caller must
// hold one to undo a chain left half way.
bool TMDProduccion::DesactualizarCadenaPartes(fw::db::TDbConnection& C, int CodigoOperario, const QDate& Dia,
                                              const QTime& Hora, int NumeroParte, bool Generado, bool SoloEnlace,
                                              const std::function<bool(const QString&)>& Fallo)
{
    fw::db::TDbConnection* c = &C;
    // The key of the report being treated. Finding a follower overwrites it, and that is what
    // moves the loop on.
    struct TClave {
        int Operario = 0;
        QDate Dia;
        QTime Hora;
        int Numero = 0;
    } clave{CodigoOperario, Dia, HoraParte(Hora), NumeroParte};
    // The report, then each report its posting generated for the next
    // operations, which goes too.
    for (bool sucesor = Generado;; sucesor = true) {
        const QDate dia = clave.Dia;
        const QTime hora = clave.Hora;
        // Built anew on each turn, so the reads and deletes below keep to the current report.
        const QVariantList valoresClave{clave.Operario, dia, hora, clave.Numero};
        bool hallado = false;
        QString salida;
        int orden = 0, secuencia = 0, entrada = 0, defectuosas = 0;
        double terminada = 0;
        // These values must be read before the movements are removed, since that step clears the
        // movement numbers in the row, and a generated report then loses the row as well.
        if (!c->ReadRows(QStringLiteral("SELECT NumeroOrden, NumeroSecuencia, NumeroMovimientoEntrada, "
                                        "NumeroMovimientoDefect, NumeroMovimientoSalida, CantidadTerminada "
                                        "FROM PARTE WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? "
                                        "AND NumeroParte = ?"),
                         valoresClave, 6, [&](const QVariant* v) {
                             hallado = true;
                             orden = EnteroParte(v[0]);
                             secuencia = EnteroParte(v[1]);
                             entrada = EnteroParte(v[2]);
                             defectuosas = EnteroParte(v[3]);
                             salida = v[4].toString();
                             terminada = fw::db::NumeroDeValor(v[5]);
                         }))
            return Fallo(QString());
        // A report that is not there is a failure and not an empty success, at the start as well
        // as further down the chain.
        if (!hallado)
            return Fallo(QStringLiteral("¡No ha sido posible desactualizar el parte!"));
        if (!c->Exec(QStringLiteral("DELETE FROM BONO WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? "
                                    "AND NumeroParte = ?"),
                     valoresClave)
                 .Ok())
            return Fallo(QStringLiteral("¡ Bono no Eliminado !"));
        // What its posting moved goes whatever the report says now: one
        // turned "NO" since still names what it moved, and the reports a
        // "NO" report's posting wrote for the next operations are its own
        // as much as a counting one's.
        if (!QuitarMovimientosParte(*c, clave.Operario, clave.Numero, orden, secuencia, dia, hora, entrada,
                                    defectuosas, salida, Fallo))
            return false;
        // The row goes last, after its bonus and movements. A report given with Generado false
        // keeps its row, while the followers lose theirs.
        if (sucesor
            && !c->Exec(QStringLiteral("DELETE FROM PARTE WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? "
                                       "AND NumeroParte = ?"),
                        valoresClave)
                    .Ok())
            return Fallo(QStringLiteral("¡ Parte de la Siguiente Secuencia no Eliminado !"));

        // The next operation's report that this report's posting wrote: it
        // names this report as its origin, so that a report a person typed
        // with the same order, operation, day and pieces is never taken
        // for it. Unposting asks besides that this operation starts the
        // next one and that the pieces are still the same (one changed
        // since is the person's own and stays); a posting that replaces
        // its earlier self takes whatever its earlier self wrote.
        const QVariantList origen{clave.Operario, dia, hora, clave.Numero};
        bool siguiente = false;
        const auto leerSiguiente = [&](const QString& Condicion, const QVariantList& Valores) {
            // Takes one follower at a time, the first by key. No row found is not an error:
            // siguiente stays false and the chain ends.
            return c->ReadRows(QStringLiteral("SELECT CodigoOperario, Fecha, Hora, NumeroParte FROM PARTE "
                                              "WHERE CodigoOperarioOrigen = ? AND FechaOrigen = ? "
                                              "AND HoraOrigen = ? AND NumeroParteOrigen = ?")
                                   + Condicion
                                   + QStringLiteral(" ORDER BY CodigoOperario, Fecha, Hora, NumeroParte LIMIT 1"),
                               origen + Valores, 4, [&](const QVariant* v) {
                                   siguiente = true;
                                   // By now the report's order, operation and pieces are in local
                                   // variables, so replacing the key here loses nothing that is
                                   // still needed.
                                   clave = {EnteroParte(v[0]), fw::db::FechaDeValor(v[1]).date(),
                                            HoraParte(v[2].toTime()), EnteroParte(v[3])};
                               });
        };
        // Used by QuitarPartesGenerados, where the link is enough even if the generated report was
        // changed afterwards.
        if (SoloEnlace) {
            if (!leerSiguiente(QString(), {}))
                return Fallo(QString());
        } else {
            QList<QPair<int, QString>> operaciones;
            QString pert;
            // Two rows are enough: this operation and the one after it. The precedence text is
            // kept only from the first, because this operation is the one that says whether it
            // starts the next.
            if (!c->ReadRows(QStringLiteral("SELECT NumeroSecuencia, CodigoComponente, OperacionPERT FROM OORDEN "
                                            "WHERE NumeroOrden = ? AND NumeroSecuencia >= ? "
                                            "ORDER BY NumeroSecuencia LIMIT 2"),
                             {orden, secuencia}, 3, [&](const QVariant* v) {
                                 if (operaciones.isEmpty())
                                     pert = v[2].toString();
                                 operaciones.append({EnteroParte(v[0]), v[1].toString()});
                             }))
                return Fallo(QString());
            // The chain ends if there is no later operation, if this one does not carry "Sig:3",
            // or if the next one belongs to another component. With sequences 10 and 20 of the
            // same component and "Sig:3" on 10, a report on 10 leads to its follower on 20.
            if (operaciones.size() < 2 || !pert.contains(QLatin1String("Sig:3"))
                || operaciones[0].second != operaciones[1].second)
                return true;
            // The day compared is the one the caller gave for the first report, so all the
            // followers must carry that day. The pieces are those of the report just treated, so a
            // follower with 48 pieces after one of 50 stays.
            if (!leerSiguiente(QStringLiteral(" AND NumeroOrden = ? AND NumeroSecuencia = ? AND Fecha = ? "
                                              "AND CantidadTerminada = ?"),
                               {orden, operaciones[1].first, Dia, terminada}))
                return Fallo(QString());
        }
        if (!siguiente)
            return true;
    }
}
