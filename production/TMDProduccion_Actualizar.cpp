// Posting a work report: the report completed from its operation, the
// operator's work ticket, the materials its pieces consume, the receipts of
// its finished and defective pieces at their unit cost, the revaluation of
// the order's receipts when asked, and the report of the next operation
// when that one starts by itself. One transaction: a posting that stops
// leaves nothing of itself behind. Posting again replaces what the earlier
// posting wrote, never adds to it.
#include "production/PosteoParte_Interno.h"
#include "production/TMDProduccion.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <cmath>

namespace posteoParte {

// Stops a posting from inside nested calls by exception: ActualizarParte catches it, rolls the
// transaction back and keeps the text in MotivoParte. That is why the void functions below return
// no result to check. Code that calls this must run under that try block.
void Abortar(const QString& Motivo)
{
    throw EAbortParte(Motivo);
}

// The four values that identify a report, in the order the statements bind them: CodigoOperario,
// Fecha, Hora, NumeroParte. Binding is by position, so a statement that appends this list must end
// with those four placeholders. GenerarParteSiguiente uses the same order to fill the four origin
// columns.
QVariantList ClaveParte(const TParteLeido& P)
{
    return {P.Operario, P.Dia, P.Hora, P.Numero};
}

} // namespace posteoParte

namespace tmdProduccionActualizar {

using namespace posteoParte;

double NumeroPosteo(const QVariant& V)
{
    return fw::db::NumeroDeValor(V);
}

// Goes through a double and drops the fraction towards zero, so a value of 3.9 gives 3, not 4.
int EnteroPosteo(const QVariant& V)
{
    return static_cast<int>(fw::db::NumeroDeValor(V));
}

// Cuts a time to whole seconds, so 08:15:30.450 becomes 08:15:30, and turns an invalid time into
// 00:00:00. Reports are found by equality on Hora, so leftover milliseconds would make an existing
// report look absent.
QTime SegundosPosteo(const QTime& Hora)
{
    return Hora.isValid() ? QTime(Hora.hour(), Hora.minute(), Hora.second()) : QTime(0, 0);
}

// Another user taking a ticket or report key between reading and writing
// is met by trying again, this many times at most.
constexpr int kIntentos = 100;

const QString kTablaParte = QStringLiteral("PARTE");

// Returns a filled report or stops the posting, so callers need no check of their own. The
// callback takes columns by position: the SELECT list, the count of 16 and the indexes below have
// to change together.
TParteLeido LeerParte(fw::db::TDbConnection& C, int Operario, const QDate& Dia, const QTime& Hora, int Numero)
{
    TParteLeido p;
    p.Operario = Operario;
    p.Dia = Dia;
    p.Hora = Hora;
    p.Numero = Numero;
    // Set when a row arrives, which tells a key without a report from a read that failed; the two
    // stop with different texts.
    bool hallado = false;
    if (!C.ReadRows(
            QStringLiteral("SELECT NumeroOrden, NumeroSecuencia, FechaFinal, HoraFinal, CantidadTerminada, "
                           "CantidadDefectuosas, CantidadRecuperable, TiempoPreparacion, TiempoEjecucion, "
                           "PiezasContables, GradoAvance, NumeroMovimientoSalida, CodigoIncidencia, "
                           "NumeroInformeInspeccion, NumeroMovimientoEntrada, NumeroMovimientoDefect "
                           "FROM PARTE WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? AND NumeroParte = ?"),
            ClaveParte(p), 16, [&](const QVariant* v) {
                hallado = true;
                p.Orden = EnteroPosteo(v[0]);
                p.Secuencia = EnteroPosteo(v[1]);
                p.DiaFinal = v[2].toDate();
                p.HoraFinal = v[3].toTime();
                p.Terminada = NumeroPosteo(v[4]);
                p.Defectuosas = NumeroPosteo(v[5]);
                p.Recuperable = NumeroPosteo(v[6]);
                p.Preparacion = NumeroPosteo(v[7]);
                p.Ejecucion = NumeroPosteo(v[8]);
                // Trimmed because PostarParte compares it with "NO": with a trailing blank, a
                // report whose pieces do not count would move stock.
                p.Contables = v[9].toString().trimmed();
                p.Grado = v[10].toString().trimmed();
                p.Salida = v[11].toString();
                p.Incidencia = EnteroPosteo(v[12]);
                p.Informe = EnteroPosteo(v[13]);
                p.Entrada = EnteroPosteo(v[14]);
                p.Defect = EnteroPosteo(v[15]);
            }))
        Abortar(QStringLiteral("Error abriendo la tabla ") + kTablaParte);
    if (!hallado)
        Abortar(QStringLiteral("Registro no encontrado en la tabla PARTE"));
    return p;
}

// Existe becomes true only when a row arrives. The join also needs the ORDEN row, so an operation
// without its order reads as not existing. PostarParte then skips the planned time, the copied
// component and the next operation, and the ticket gets no planned time.
TOperacionLeida LeerOperacion(fw::db::TDbConnection& C, int Orden, int Secuencia)
{
    TOperacionLeida o;
    C.ReadRows(QStringLiteral("SELECT OO.CodigoComponente, OO.NumeroOperacion, OO.CodigoProceso, "
                              "OO.TiempoPreparacionPrev, OO.TiempoEjecucionPrev, OO.UnidadTiempo, "
                              "OO.OperacionCronometrada, OO.OperacionPERT, O.CodigoCliente, O.NumerosLoteReservados "
                              "FROM OORDEN OO JOIN ORDEN O ON O.Numero = OO.NumeroOrden "
                              "WHERE OO.NumeroOrden = ? AND OO.NumeroSecuencia = ?"),
               {Orden, Secuencia}, 10, [&](const QVariant* v) {
                   o.Existe = true;
                   o.Componente = v[0].toString();
                   o.Operacion = EnteroPosteo(v[1]);
                   o.Proceso = v[2].toString();
                   o.PreparacionPrev = NumeroPosteo(v[3]);
                   o.EjecucionPrev = NumeroPosteo(v[4]);
                   o.Unidad = v[5].toString().trimmed();
                   o.Cronometrada = v[6].toString().trimmed();
                   o.PERT = v[7].toString();
                   o.Cliente = EnteroPosteo(v[8]);
                   o.LotesReservados = v[9].toString();
               });
    return o;
}

// Turns a failed write into a stop, so a posting cannot go on after losing one of its statements.
void Grabar(fw::db::TDbConnection& C, const QString& Sentencia, const QVariantList& Valores)
{
    const fw::db::TDbResult r = C.Exec(Sentencia, Valores);
    if (!r.Ok())
        Abortar(QStringLiteral("¡Error grabando el parte de trabajo!. Motivo: ") + r.Error.Text);
}

// The operator's work ticket of the report being posted.
void GenerarBono(fw::db::TDbConnection& C, const TParteLeido& P, const TOperacionLeida& O)
{
    // Activities for the kinds of ticket told apart below. Without the settings row they stay
    // null, and the ticket is then written without an activity.
    QVariant noControl, imputable, noImputable;
    C.ReadRows(QStringLiteral("SELECT ActANoControl, ActParadaImputable, ActParadaNoImputable FROM PARAPRIM "
                              "WHERE IdRegistro = 1"),
               {}, 3, [&](const QVariant* v) {
                   noControl = v[0];
                   imputable = v[1];
                   noImputable = v[2];
               });
    // These start null so that whatever is not decided below is written as NULL, as happens with
    // all five when the operation does not exist and there is no incident.
    QVariant previsto, unidad, tiempo, tipo, actividad;
    if (O.Existe) {
        // A ticket carries one time. A report with preparation time is ticketed for that, in
        // hours, and its execution time stays out: Preparacion 0.5 with Ejecucion 3 gives a ticket
        // of 0.5 "Horas", unless an incident replaces the time below.
        if (P.Preparacion == 0) {
            previsto = O.EjecucionPrev;
            unidad = O.Unidad;
            tiempo = P.Ejecucion;
            if (O.Cronometrada == QLatin1String("SI")) {
                tipo = QStringLiteral("A Prima");
            } else {
                tipo = QStringLiteral("A No Control");
                actividad = noControl;
            }
        } else {
            previsto = O.PreparacionPrev;
            unidad = QStringLiteral("Horas");
            tiempo = P.Preparacion;
            tipo = QStringLiteral("A No Control");
            actividad = noControl;
        }
    }
    // An incident replaces the type, activity and time chosen above, while the planned time and
    // its unit stay. The stop is "Parada No Imputable" only when the incident is found and its
    // Imputable is not "SI"; a code without an INCIDENC row goes as "Parada Imputable".
    if (P.Incidencia != 0) {
        QString esImputable;
        bool existe = false;
        C.ReadRows(QStringLiteral("SELECT Imputable FROM INCIDENC WHERE Codigo = ?"), {P.Incidencia}, 1,
                   [&](const QVariant* v) {
                       existe = true;
                       esImputable = v[0].toString().trimmed();
                   });
        const bool noImputada = existe && esImputable != QLatin1String("SI");
        tipo = noImputada ? QStringLiteral("Parada No Imputable") : QStringLiteral("Parada Imputable");
        actividad = noImputada ? noImputable : imputable;
        tiempo = P.Ejecucion;
    }
    // An activity that is not a number is left unset.
    bool numero = false;
    // For "A Prima" work actividad was left null, so its text is empty, the conversion fails and a
    // NULL of type double is bound instead of a 0.
    const double act = actividad.toString().trimmed().toDouble(&numero);
    const QVariant actividadBono = numero ? QVariant(act) : QVariant(QMetaType::fromType<double>());
    // The number is the highest in use plus one, so with 57 as the highest the ticket tries 58. It
    // is computed again on each try. Only a key violation is worth another try; a different error
    // stops the posting at once.
    for (int intento = 0; intento < kIntentos; ++intento) {
        const int bono = EnteroPosteo(C.Scalar(QStringLiteral("SELECT MAX(NumeroBono) FROM BONO"))) + 1;
        const fw::db::TDbResult r =
            C.Exec(QStringLiteral("INSERT INTO BONO (NumeroBono, CodigoOperario, Fecha, Hora, NumeroParte, FechaFinal, "
                                  "HoraFinal, TiempoPrevisto, UnidadTiempo, Tiempo, TipoTrabajo, Actividad, Cantidad) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {bono, P.Operario, P.Dia, P.Hora, P.Numero, P.DiaFinal.isValid() ? QVariant(P.DiaFinal) : QVariant(),
                    P.HoraFinal.isValid() ? QVariant(SegundosPosteo(P.HoraFinal)) : QVariant(), previsto, unidad,
                    tiempo, tipo, actividadBono, P.Terminada + P.Defectuosas + P.Recuperable});
        if (r.Ok())
            return;
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            Abortar(QStringLiteral("Error abriendo la tabla BONO"));
    }
    Abortar(QStringLiteral("Error abriendo la tabla BONO"));
}

} // namespace tmdProduccionActualizar

using namespace tmdProduccionActualizar;

bool TMDProduccion::ActualizarParte(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte)
{
    // A redefined routine replaces the posting whole, transaction included. If it is marked as
    // redefined but no function is set, the result is false.
    if (EsRutinaRedefinida(QStringLiteral("ActualizarParte"))) {
        const auto& gancho = MDProduccionExt().ActualizarParte;
        return gancho && gancho(CodigoOperario, Fecha, Hora, NumeroParte);
    }
    // Emptied first, so that the text of an earlier failure is not taken for the reason of this
    // one.
    MotivoParte.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c || !c->BeginTransaction()) {
        MotivoParte = QStringLiteral("Error abriendo la tabla ") + kTablaParte;
        return false;
    }
    try {
        // Read here for its order, which decides the warehouse. PostarParte reads it again because
        // it is also called for generated reports, of which it gets just the key. The read is
        // inside the try block, so a report that is not found closes the transaction too.
        const TParteLeido p = LeerParte(*c, CodigoOperario, Fecha.date(), SegundosPosteo(Hora), NumeroParte);
        PostarParte(CodigoAlmacenOF(p.Orden), CodigoOperario, Fecha.date(), SegundosPosteo(Hora), NumeroParte);
        // A commit that fails becomes a stop, so it takes the same way out: rollback, reason and
        // false.
        if (!c->Commit())
            Abortar(QStringLiteral("¡Error grabando el parte de trabajo!"));
        return true;
    } catch (const EAbortParte& e) {
        c->Rollback();
        MotivoParte = e.Motivo;
    } catch (const std::exception& e) {
        c->Rollback();
        MotivoParte = QString::fromUtf8(e.what());
    }
    return false;
}

// Works inside the transaction ActualizarParte opened, and calls itself through
// GenerarParteSiguiente: each level posts a later sequence of the same order, so the chain ends
// when no operation follows. The local p is shared by the steps and changes on the way: the
// planned time replaces Ejecucion before the ticket is made, and RecibirPiezasParte writes the
// receipt numbers into it.
void TMDProduccion::PostarParte(const QString& Almacen, int CodigoOperario, const QDate& Dia, const QTime& Hora,
                                int NumeroParte)
{
    fw::db::TDbConnection& c = *Conexion();
    TParteLeido p = LeerParte(c, CodigoOperario, Dia, Hora, NumeroParte);
    // Posted before, the report leaves what one posting leaves: its earlier
    // tickets and the reports its earlier posting wrote for the next
    // operations, with all they moved, go before it is posted again.
    Grabar(c,
           QStringLiteral("DELETE FROM BONO WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? AND NumeroParte = ?"),
           ClaveParte(p));
    {
        QString motivo;
        // Done whether or not the operation still starts the next one, so a report generated under
        // an earlier setting does not stay behind when that setting has changed.
        if (!QuitarPartesGenerados(c, p.Operario, p.Dia, p.Hora, p.Numero, motivo))
            Abortar(motivo);
    }
    const TOperacionLeida o = LeerOperacion(c, p.Orden, p.Secuencia);
    bool siguiente = false;
    if (o.Existe) {
        // A process that works to plan is charged the planned time of the
        // pieces, not the time reported.
        if (p.Informe == 0
            && c.Scalar(QStringLiteral("SELECT ModoTrabajo FROM PROCESO WHERE Codigo = ?"), {o.Proceso})
                       .toString()
                       .trimmed()
                   == QLatin1String("VO-VOF-Prv")) {
            // Good, defective and recoverable pieces all took time. "P/Hora" is a rate, so it
            // divides, while other units multiply: 100 pieces at 30 per hour give 3.333, kept as
            // 3.33, and 12 pieces at 0.35 each give 4.2. A rate of 0 leaves the time at 0 instead
            // of dividing by it.
            const double piezas = p.Recuperable + p.Terminada + p.Defectuosas;
            double tiempo = 0;
            if (o.Unidad != QLatin1String("P/Hora"))
                tiempo = piezas * o.EjecucionPrev;
            else if (o.EjecucionPrev != 0)
                tiempo = piezas / o.EjecucionPrev;
            p.Ejecucion = std::round(tiempo * 100) / 100;
        }
        // Component and operation number are copied again at each posting, so the report follows
        // its operation if that has changed since.
        Grabar(c,
               QStringLiteral("UPDATE PARTE SET CodigoComponente = ?, NumeroOperacion = ?, TiempoEjecucion = ? "
                              "WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? AND NumeroParte = ?"),
               QVariantList{o.Componente, o.Operacion, p.Ejecucion} + ClaveParte(p));
        // Only noted here. The next report is generated at the very end, once this one has its
        // ticket and movements; it stays false when the operation does not exist.
        siguiente = o.PERT.contains(QLatin1String("Sig:3"));
    }
    // Operator 0, which generated reports of external work carry, gets no ticket. Neither does a
    // report with Grado "1" that has no times and no finished pieces.
    if (p.Operario != 0
        && (p.Grado != QLatin1String("1") || p.Preparacion != 0 || p.Ejecucion != 0 || p.Terminada != 0))
        GenerarBono(c, p, o);
    // Whatever is not "NO" counts, an empty value included.
    if (p.Contables != QLatin1String("NO")) {
        ConsumirMateriales(*this, c, p, o, Almacen);
        RecibirPiezasParte(Almacen, p, o);
        // Revalues after the receipts exist: first those of this order and component, then the
        // ones later than this report's day and hour. If either fails, the whole posting is
        // undone, receipts included.
        if (ParametroProduccion(QStringLiteral("RecalculoCosteAutomatico")) == QLatin1String("SI")) {
            if (!RecalculaEntradas(p.Orden, o.Componente))
                Abortar(QStringLiteral("¡Error en el recálculo de entradas"));
            if (!RecalculaEntradasPosteriores(p.Orden, QDateTime(p.Dia, QTime(0, 0)), p.Hora))
                Abortar(QStringLiteral("¡Error en el recálculo de entradas posteriores"));
        }
    } else if (p.Entrada != 0 || p.Defect != 0 || !p.Salida.trimmed().isEmpty()) {
        // Posted before while its pieces counted: one posting of a report
        // whose pieces do not count moves nothing, so what that posting
        // moved goes and the report names it no more (a finished-piece
        // receipt that unposting keeps stays named).
        QString motivo;
        // Handed to QuitarMovimientosParte to tell its failure. An empty text is replaced by a
        // general one, so the user is not left with a blank reason.
        const auto fallo = [&motivo](const QString& Texto) {
            motivo = Texto.isEmpty() ? QStringLiteral("¡Error grabando el parte de trabajo!") : Texto;
            return false;
        };
        if (!QuitarMovimientosParte(c, p.Operario, p.Numero, p.Orden, p.Secuencia, p.Dia, p.Hora, p.Entrada, p.Defect,
                                    p.Salida, fallo))
            Abortar(motivo);
    }
    if (siguiente)
        GenerarParteSiguiente(Almacen, p, o);
}

// The parameter Almacen, a warehouse code, hides the method of the same name, so the stock module
// is reached as this->Almacen(). Without that module nothing is received.
void TMDProduccion::RecibirPiezasParte(const QString& Almacen, posteoParte::TParteLeido& P,
                                       const posteoParte::TOperacionLeida& O)
{
    fw::db::TDbConnection& c = *Conexion();
    // Finished pieces enter stock at the order's last operation only. Earlier operations can
    // receive nothing but their defective pieces.
    const bool ultima = EsUltimaOperacion(P.Orden, P.Secuencia);
    if ((!ultima && P.Defectuosas == 0) || !this->Almacen())
        return;
    // A receipt made before is updated in place and keeps its batch.
    const auto existente = [&](int Numero, QString& Lote) {
        // A number whose movement is no longer in MOVIMTO counts as 0, the same as a report that
        // never had a receipt.
        bool existe = false;
        if (Numero > 0)
            c.ReadRows(QStringLiteral("SELECT Numero, NumeroLote FROM MOVIMTO WHERE Numero = ?"), {Numero}, 2,
                       [&](const QVariant* v) {
                           existe = true;
                           Lote = v[1].toString();
                       });
        return existe ? Numero : 0;
    };
    QString lote;
    const int entrada = existente(P.Entrada, lote);
    // Only a receipt without an earlier movement gets a batch here: "MANUAL" when batches are
    // controlled, otherwise none.
    if (entrada == 0)
        lote = this->Almacen()->ControlNumeroLote() ? QStringLiteral("MANUAL") : QString();
    // One unit price serves both receipts. At 2.5, 40 finished pieces have an amount of 100 and 3
    // defective ones 7.5.
    const double precio = CosteStandard() ? NumeroPosteo(c.Scalar(
                              QStringLiteral("SELECT PrecioStandard FROM ARTICULO WHERE Codigo = ?"), {O.Componente}))
                                          : CalculaPrecioCosteUnitario(P.Orden, P.Secuencia);
    // Shared by both receipts: actualizar sets only type, quantity and amount for each, so what is
    // filled in here has to hold for finished and defective pieces alike.
    TDatosMovimiento d;
    d.CodigoArticulo = O.Componente;
    d.Fecha = P.Dia;
    d.Hora = P.Hora;
    d.CodigoCuenta = O.Cliente;
    d.CodigoAlmacen = Almacen;
    d.Precio = precio;
    d.NumeroDocumento = P.Orden;
    d.LineaDocumento = P.Secuencia;
    d.NumeroLote = lote;
    d.Version = VersionComponenteOF(P.Orden, O.Componente);
    d.Ubicacion = this->Almacen()->UbicacionSalidaProceso(O.Proceso);
    // Writes one receipt and stores its number in the report, where the next posting looks for it.
    // Campo becomes part of the statement's text and is not a bound value, so it has to be a fixed
    // column name, as in the two calls below.
    const auto actualizar = [&](int Numero, const QString& Tipo, double Cantidad, const char* Campo) {
        d.TipoMovimiento = Tipo;
        d.Cantidad = Cantidad;
        d.Importe = Cantidad * precio;
        int nuevo = 0;
        QString motivo;
        if (!this->Almacen()->ActualizarMovimiento(Numero, d, nuevo, motivo))
            Abortar(QStringLiteral("¡Movimiento ") + Tipo + QStringLiteral(" no actualizado!. Motivo: ") + motivo);
        Grabar(c,
               QStringLiteral("UPDATE PARTE SET ") + QLatin1String(Campo)
                   + QStringLiteral(" = ? WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? AND NumeroParte = ?"),
               QVariantList{nuevo != 0 ? nuevo : Numero} + ClaveParte(P));
        return nuevo != 0 ? nuevo : Numero;
    };
    // An existing receipt is updated even when Terminada is now 0, so a corrected report takes its
    // quantity down to zero instead of leaving the old one in stock.
    if (ultima && (P.Terminada != 0 || entrada != 0))
        P.Entrada = actualizar(entrada, QStringLiteral("EOF"), P.Terminada, "NumeroMovimientoEntrada");
    if (P.Defectuosas != 0 || P.Defect != 0) {
        QString loteDefectuosas;
        const int defect = existente(P.Defect, loteDefectuosas);
        P.Defect = actualizar(defect, QStringLiteral("EDF"), P.Defectuosas, "NumeroMovimientoDefect");
    }
}

void TMDProduccion::GenerarParteSiguiente(const QString& Almacen, const posteoParte::TParteLeido& P,
                                          const posteoParte::TOperacionLeida& O)
{
    fw::db::TDbConnection& c = *Conexion();
    // Compared as text, which holds for one-digit grades: an empty grade and "1" sort before "2"
    // and generate nothing.
    if (GradoAvanceOperacion(P.Orden, P.Secuencia) < QLatin1String("2"))
        return;
    bool hay = false;
    int secuencia = 0;
    // The next sequence need not follow directly: after 10, if 15 belongs to another component, 20
    // is taken. The strict "greater than" is what makes the chain of generated reports end.
    c.ReadRows(QStringLiteral("SELECT NumeroSecuencia FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia > ? "
                              "AND CodigoComponente = ? ORDER BY NumeroSecuencia LIMIT 1"),
               {P.Orden, P.Secuencia, O.Componente}, 1, [&](const QVariant* v) {
                   hay = true;
                   secuencia = EnteroPosteo(v[0]);
               });
    if (!hay)
        return;
    struct {
        bool Existe = false;
        QString Componente, Proceso, Unidad, Tipo;
        int Operacion = 0;
        double PreparacionPrev = 0, EjecucionPrev = 0, Tarifa = 0, Factor = 0, Lote = 0;
    } s;
    c.ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion, CodigoProceso, TiempoPreparacionPrev, "
                              "TiempoEjecucionPrev, UnidadTiempo, TipoOperacion, Tarifa, FactorConversionCompra, "
                              "CantidadLote FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
               {P.Orden, secuencia}, 10, [&](const QVariant* v) {
                   s.Existe = true;
                   s.Componente = v[0].toString();
                   s.Operacion = EnteroPosteo(v[1]);
                   s.Proceso = v[2].toString();
                   s.PreparacionPrev = NumeroPosteo(v[3]);
                   s.EjecucionPrev = NumeroPosteo(v[4]);
                   s.Unidad = v[5].toString().trimmed();
                   s.Tipo = v[6].toString().trimmed();
                   s.Tarifa = NumeroPosteo(v[7]);
                   s.Factor = NumeroPosteo(v[8]);
                   s.Lote = NumeroPosteo(v[9]);
               });
    if (!s.Existe)
        return;
    const bool externa = s.Tipo == QLatin1String("Externa");
    // Only finished pieces go on to the next operation; defective and recoverable ones stay out of
    // its quantity, times and amount.
    const double q = P.Terminada;
    // External work goes under operator 0, for which PostarParte makes no ticket.
    const int operario =
        externa ? 0 : EnteroPosteo(ParametroProduccion(QStringLiteral("OperarioPorDefecto")).toDouble());
    // Typed nulls, so a time or amount that cannot be worked out is stored as NULL and not as a 0
    // that looks like a result.
    QVariant preparacion(QMetaType::fromType<double>()), ejecucion(QMetaType::fromType<double>()),
        importe(QMetaType::fromType<double>());
    if (P.Grado == QLatin1String("3"))
        preparacion = s.PreparacionPrev;
    // 50 pieces at 0.1 hours each give 5 hours, and at 20 per hour 2.5. Another unit, or a rate of
    // 0 pieces per hour, leaves the time NULL.
    if (s.Unidad == QLatin1String("Horas"))
        ejecucion = s.EjecucionPrev * q;
    else if (s.Unidad == QLatin1String("P/Hora") && s.EjecucionPrev != 0)
        ejecucion = q / s.EjecucionPrev;
    if (externa) {
        // Bought work is paid by whole purchase batches.
        if (s.Lote > 0)
            importe = s.Tarifa * std::ceil(q / s.Lote);
        else if (s.Factor != 0)
            importe = s.Tarifa * q * s.Factor;
        else
            importe = s.Tarifa * q;
    }
    // A numbered report's successor takes the next number at the same
    // moment; an unnumbered one's the next free second.
    QDateTime momento(P.Dia, P.Hora);
    // Takes momento by reference, so each try in the loop below inserts with the second just moved
    // on to.
    const auto insertar = [&](int Numero) {
        return c.Exec(
            QStringLiteral("INSERT INTO PARTE (CodigoOperario, Fecha, Hora, NumeroParte, NumeroOrden, NumeroSecuencia, "
                           "CodigoProceso, CodigoComponente, NumeroOperacion, GradoAvance, CantidadTerminada, "
                           "PiezasContables, TiempoPreparacion, TiempoEjecucion, Tarifa, Importe, "
                           "CodigoOperarioOrigen, FechaOrigen, HoraOrigen, NumeroParteOrigen) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SI', ?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{operario, momento.date(), momento.time(), Numero, P.Orden, secuencia, s.Proceso, s.Componente,
                         s.Operacion, P.Grado, q, preparacion, ejecucion, s.Tarifa, importe}
                // The report it comes from: the one a later posting or
                // unposting of that report takes away, never one typed.
                + ClaveParte(P));
    };
    int numero = 0;
    if (P.Numero != 0) {
        QString motivo;
        numero = GrabarParteNumerado(c, insertar, &motivo);
        if (numero < 0)
            Abortar(QStringLiteral("¡Error grabando el parte de trabajo!. Motivo: ") + motivo);
    } else {
        // Date and time move together: one second after 23:59:59 is 00:00:00 of the next day, and
        // both columns are written from momento.
        momento = momento.addSecs(1);
        for (int intento = 0;; ++intento) {
            const fw::db::TDbResult r = insertar(0);
            if (r.Ok())
                break;
            if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation || intento >= kIntentos)
                Abortar(QStringLiteral("¡Error grabando el parte de trabajo!. Motivo: ") + r.Error.Text);
            momento = momento.addSecs(1);
        }
    }
    // Posts the new report in the same transaction, by the key that was really inserted. If it
    // stops, the report it comes from is undone as well.
    PostarParte(Almacen, operario, momento.date(), momento.time(), numero);
}
