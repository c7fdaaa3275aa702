// A finished inspection report carries its result back to what it
// inspected: an operation gets a posted work report of the good, defective
// and recoverable pieces (undone before the report changes or goes); a
// receipt of countable pieces is corrected to the good quantity, or its
// accepted pieces leave the quality warehouse. The pieces of an operation
// are counted once: by inspection when it counts them, else by its own
// reports.
#include "production/TMDProduccion.h"

#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "quality/TMDCalidad.h"
#include "warehouse/TMDAlmacen.h"

#include <QTime>

namespace tmdProduccionAplicarInspeccion {

// Takes one named part out of a document reference, such as "OF" and "SEC" for order and sequence.
// Callers turn it into a number with toInt, which gives 0 for an empty or non-numeric part.
QString ParteAI(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

double NumeroAI(const QVariant& Valor)
{
    return fw::db::NumeroDeValor(Valor);
}

int EnteroAI(const QVariant& Valor)
{
    return static_cast<int>(NumeroAI(Valor));
}

// Trims, and gives an empty but non-null string for a null one, so both kinds of empty column look
// the same to the code that compares or binds the value.
QString TextoAI(const QVariant& Valor)
{
    const QString t = Valor.toString().trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// What is read of a report.
struct TInforme {
    // False until a row has been read. The other fields then hold defaults, not data, so callers
    // test this one first.
    bool Existe = false;
    int Numero = 0;
    QString Documento;
    QDateTime Fecha;
    double Cantidad = 0, Defectuosas = 0, Recuperable = 0, Importe = 0, Tiempo = 0;
    QString Contables, Grado;
    int Operario = 0;
};

// The callback takes columns by position, so the SELECT list, the count of 10 and the indexes have
// to change together. Numero is also set there and stays 0 when there is no such report.
TInforme LeerInforme(fw::db::TDbConnection& C, int Numero)
{
    TInforme i;
    C.ReadRows(QStringLiteral("SELECT NumeroDocumento, Fecha, Cantidad, CantidadDefectuosas, CantidadRecuperable, "
                              "PiezasContables, Importe, Tiempo, CodigoOperario, GradoAvance FROM INSPECC "
                              "WHERE NumeroInforme = ?"),
               {Numero}, 10, [&](const QVariant* v) {
                   i.Existe = true;
                   i.Numero = Numero;
                   i.Documento = TextoAI(v[0]);
                   i.Fecha = fw::db::FechaDeValor(v[1]);
                   i.Cantidad = NumeroAI(v[2]);
                   i.Defectuosas = NumeroAI(v[3]);
                   i.Recuperable = NumeroAI(v[4]);
                   i.Contables = TextoAI(v[5]);
                   i.Importe = NumeroAI(v[6]);
                   i.Tiempo = NumeroAI(v[7]);
                   i.Operario = EnteroAI(v[8]);
                   i.Grado = TextoAI(v[9]);
               });
    return i;
}

bool ExisteOperario(fw::db::TDbConnection& C, int Codigo)
{
    bool existe = false;
    C.ReadRows(QStringLiteral("SELECT Codigo FROM OPERARIO WHERE Codigo = ?"), {Codigo}, 1,
               [&](const QVariant*) { existe = true; });
    return existe;
}

// The operator of a report without one, asked until an existing code is
// given; 0 when no answer comes (cancelled, or no question can be shown),
// which applies nothing.
int PedirOperario(fw::db::TDbConnection& C)
{
    // Zero is refused even if typed, because it stands for "no operator" here. A text that is not
    // a number fails the conversion and gets the same warning as an unknown code, without a query.
    for (;;) {
        QString respuesta;
        MensajePedirDato(QStringLiteral("Introduzca el Código de Operario: "), respuesta);
        if (respuesta.trimmed().isEmpty())
            return 0;
        bool ok = false;
        const int codigo = respuesta.trimmed().toInt(&ok);
        if (ok && codigo != 0 && ExisteOperario(C, codigo))
            return codigo;
        MensajeAviso(QStringLiteral("¡No existe el operario!"));
    }
}

// The receipt line that received a purchase-order report's goods: the
// first, or one the user picks; empty when there is none (told) or the
// user cancels.
QString PreguntarRecepcion(fw::db::TDbConnection& C, const QString& Documento)
{
    QString registro, linea;
    C.ReadRows(QStringLiteral("SELECT NumeroRegistro, Linea FROM LENTRADA WHERE NumeroPedido = ? AND LineaPedido = ? "
                              "ORDER BY NumeroRegistro, Linea"),
               {ParteAI("PP", Documento).toInt(), ParteAI("Lin", Documento).toInt()}, 2, [&](const QVariant* v) {
                   // Rows come ordered by register and line, and only the first is kept.
                   if (registro.isEmpty()) {
                       registro = QString::number(EnteroAI(v[0]));
                       linea = QString::number(EnteroAI(v[1]));
                   }
               });
    if (registro.isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe realizar la recepción del pedido previamente!"));
        return QString();
    }
    QString respuesta;
    // Only an answer of "SI" opens the search; otherwise the receipt line already found stands.
    MensajeConfirmacion(QStringLiteral("El Documento de Registro de Entrada asociado es el ") + registro + u'/' + linea
                            + QStringLiteral(". ¿Desea escoger otro en su lugar?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI")) {
        const std::optional<QStringList> clave =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("LENTRADA"), 0, QString(), QString());
        // A search that is cancelled, or that gives no full key of register and line, returns
        // empty and does not fall back on the first receipt. PreguntasAplicacionDocumento then
        // leaves the report unapplied.
        if (!clave || clave->size() < 2)
            return QString();
        registro = clave->at(0).trimmed();
        linea = clave->at(1).trimmed();
    }
    return registro + u'/' + linea;
}

// The purchase-order report becomes a report of its receipt line.
bool PasarARecepcion(fw::db::TDbConnection& C, TInforme& I, const QString& Documento)
{
    if (Documento.isEmpty()
        || !C.Exec(QStringLiteral("UPDATE INSPECC SET NumeroDocumento = ? WHERE NumeroInforme = ?"),
                   {Documento, I.Numero})
                .Ok()) {
        MensajeAviso(QStringLiteral("¡Error grabando la cabecera de la Inspección!"));
        return false;
    }
    // Changed only after the row was written. ActualizaInspeccion goes on with this copy, so
    // without this line it would still be looking at the purchase order.
    I.Documento = Documento;
    return true;
}

// The operation of an "OF:" report.
struct TOperacionAI {
    bool Existe = false;
    QString Componente, Tipo, Proceso;
    int NumeroOperacion = 0;
};

// Existe stays false when the order has no such sequence. ActualizaInspeccion then writes no work
// report.
TOperacionAI LeerOperacion(fw::db::TDbConnection& C, int Orden, int Secuencia)
{
    TOperacionAI o;
    C.ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion, TipoOperacion, CodigoProceso FROM OORDEN "
                              "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
               {Orden, Secuencia}, 4, [&](const QVariant* v) {
                   o.Existe = true;
                   o.Componente = TextoAI(v[0]);
                   o.NumeroOperacion = EnteroAI(v[1]);
                   o.Tipo = TextoAI(v[2]);
                   o.Proceso = TextoAI(v[3]);
               });
    return o;
}

// The stock movement's quantity becomes Cantidad and the running stock is
// rewritten from it, unless the article keeps none.
bool CorregirMovimiento(fw::db::TDbConnection& C, TMDAlmacen* Almacen, int Numero, double Cantidad)
{
    // The movement is read before it is changed because its article, warehouse, batch, version,
    // location and moment say which run of stock has to be rewritten, and from where.
    bool existe = false;
    QString articulo, almacen, lote, version, ubicacion;
    QDate fecha;
    QTime hora;
    if (!C.ReadRows(QStringLiteral("SELECT CodigoArticulo, CodigoAlmacen, NumeroLote, Version, Ubicacion, Fecha, Hora "
                                   "FROM MOVIMTO WHERE Numero = ?"),
                    {Numero}, 7,
                    [&](const QVariant* v) {
                        existe = true;
                        articulo = TextoAI(v[0]);
                        almacen = TextoAI(v[1]);
                        lote = TextoAI(v[2]);
                        version = TextoAI(v[3]);
                        ubicacion = TextoAI(v[4]);
                        fecha = fw::db::FechaDeValor(v[5]).date();
                        hora = v[6].toTime();
                    })
        || !existe
        || !C.Exec(QStringLiteral("UPDATE MOVIMTO SET Cantidad = ? WHERE Numero = ?"), {Cantidad, Numero}).Ok())
        return false;
    // For these two behaviours there is no running stock, so the corrected quantity alone
    // completes the job.
    const QString comportamiento =
        TextoAI(C.Scalar(QStringLiteral("SELECT Comportamiento FROM ARTICULO WHERE Codigo = ?"), {articulo}));
    if (comportamiento == QLatin1String("Sin Movimientos") || comportamiento == QLatin1String("Sin Stock"))
        return true;
    // Must come after the UPDATE: the call gets no quantity, so it can only work from what is
    // stored in MOVIMTO.
    return Almacen
           && Almacen->RegeneraMovimientos(articulo, almacen, lote, version, ubicacion, fecha, hora, Numero, QString());
}

// A receipt of countable pieces: for goods received for an operation the
// line, its movement, the order's material report and its movement take
// the good quantity; for ordinary goods the good pieces leave the quality
// warehouse. Seguir false when the receipt cannot be read (the report
// keeps its operator and progress as they were); false when a step failed.
bool AplicarRecepcion(fw::db::TDbConnection& C, TMDProduccion& MD, const TInforme& I, bool EraPedido, bool& Seguir)
{
    // True while the pieces do not count: such a receipt needs no correction here, but the caller
    // still records operator and progress in the report.
    Seguir = true;
    if (I.Contables != QLatin1String("SI"))
        return true;
    // False until both the receipt and its line have been read. Together with a result of true it
    // means there was nothing to correct, which is not an error.
    Seguir = false;
    const QString registro = ParteAI("Doc", I.Documento);
    const QString linea = ParteAI("Lin", I.Documento);
    if (linea.isEmpty())
        return true;
    bool hayEntrada = false, hayLinea = false;
    QDateTime fecha;
    QString articulo, destino;
    double cantidad = 0;
    int movimiento = 0;
    bool leido = C.ReadRows(QStringLiteral("SELECT NumeroRegistro, Fecha FROM ENTRADA WHERE NumeroRegistro = ?"),
                            {registro.toInt()}, 2, [&](const QVariant* v) {
                                hayEntrada = true;
                                fecha = fw::db::FechaDeValor(v[1]);
                            });
    // The line is read only if the header's read worked; either failure gives false just below.
    leido = leido
            && C.ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad, Destino, NumeroMovimiento FROM LENTRADA "
                                         "WHERE NumeroRegistro = ? AND Linea = ?"),
                          {registro.toInt(), linea.toInt()}, 4, [&](const QVariant* v) {
                              hayLinea = true;
                              articulo = TextoAI(v[0]);
                              cantidad = NumeroAI(v[1]);
                              destino = TextoAI(v[2]);
                              movimiento = EnteroAI(v[3]);
                          });
    if (!leido)
        return false;
    if (!hayEntrada || !hayLinea)
        return true;
    Seguir = true;
    // From here on a failed step is noted and the rest still run, so one receipt can give several
    // messages and what could be corrected stays corrected.
    bool correcto = true;
    const bool paraOperacion = EsReferenciaOF(destino);
    // With 100 received and 95 found good, the line, its movement, the order's material report and
    // that report's movement each go from 100 to 95. Equal quantities need no correction.
    if (I.Cantidad != cantidad && paraOperacion) {
        const int orden = ParteAI("OF", destino).toInt();
        const int operacion = EnteroAI(
            C.Scalar(QStringLiteral("SELECT NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                     {orden, ParteAI("SEC", destino).toInt()}));
        if (!C.Exec(QStringLiteral("UPDATE LENTRADA SET Cantidad = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                    {I.Cantidad, registro.toInt(), linea.toInt()})
                 .Ok()) {
            MensajeAviso(QStringLiteral("¡Ha sido imposible editar la Línea de Entrada ") + registro + u'/' + linea
                         + QStringLiteral("!"));
            correcto = false;
        }
        if (!CorregirMovimiento(C, MD.Almacen(), movimiento, I.Cantidad)) {
            MensajeAviso(QStringLiteral("¡Ha sido imposible editar el Movimiento ") + destino + QStringLiteral("!"));
            correcto = false;
        }
        bool hayParte = false;
        QString componente;
        int lineaParte = 0, movimientoParte = 0;
        // The material report is looked up by its contents: order, material, operation, receipt
        // date and quantity. That quantity is the one read before the line was changed; searching
        // with the corrected one would not match. If several rows fit, the first is taken.
        C.ReadRows(QStringLiteral("SELECT CodigoComponente, Linea, NumeroMovimiento FROM PARTMAT WHERE NumeroOrden = ? "
                                  "AND CodigoMaterial = ? AND NumeroOperacion = ? AND Fecha = ? AND Cantidad = ? "
                                  "ORDER BY NumeroOrden, CodigoComponente, Linea"),
                   {orden, articulo, operacion, fecha, cantidad}, 3, [&](const QVariant* v) {
                       if (hayParte)
                           return;
                       hayParte = true;
                       componente = TextoAI(v[0]);
                       lineaParte = EnteroAI(v[1]);
                       movimientoParte = EnteroAI(v[2]);
                   });
        if (hayParte) {
            if (!C.Exec(QStringLiteral("UPDATE PARTMAT SET Cantidad = ? WHERE NumeroOrden = ? AND CodigoComponente = ? "
                                       "AND Linea = ?"),
                        {I.Cantidad, orden, componente, lineaParte})
                     .Ok()) {
                MensajeAviso(QStringLiteral("¡Ha sido imposible editar el Parte de Materiales ")
                             + QString::number(orden) + u'/' + componente + u'/' + QString::number(lineaParte)
                             + QStringLiteral("!"));
                correcto = false;
            }
            if (!CorregirMovimiento(C, MD.Almacen(), movimientoParte, I.Cantidad)) {
                MensajeAviso(QStringLiteral("¡Ha sido imposible editar el Movimiento ")
                             + QString::number(movimientoParte) + QStringLiteral("!"));
                correcto = false;
            }
        }
    }
    // A report that was a purchase-order report until this call moves nothing out of the quality
    // warehouse, and neither do goods received for an operation.
    if (!EraPedido && !paraOperacion && !MD.TraspasaMaterialInspeccionado(I.Numero, I.Documento, I.Cantidad))
        correcto = false;
    return correcto;
}

} // namespace tmdProduccionAplicarInspeccion

using namespace tmdProduccionAplicarInspeccion;

// Looks up the report's document and leaves the questions to PreguntasAplicacionDocumento. A
// report that does not exist asks nothing and gives answers with Aplicar false.
TRespuestasInspeccion TMDProduccion::PreguntasActualizaInspeccion(int NumeroInforme, int CodigoOperario,
                                                                  const QString& GradoAvance)
{
    fw::db::TDbConnection* c = Conexion();
    const TInforme i = c ? LeerInforme(*c, NumeroInforme) : TInforme();
    if (!i.Existe) {
        TRespuestasInspeccion r;
        r.Aplicar = false;
        return r;
    }
    return PreguntasAplicacionDocumento(i.Documento, CodigoOperario, GradoAvance);
}

TRespuestasInspeccion TMDProduccion::PreguntasAplicacionDocumento(const QString& Documento, int CodigoOperario,
                                                                  const QString& GradoAvance)
{
    TRespuestasInspeccion r;
    // Becomes true only at the end, so each early return below, a cancelled question included,
    // tells ActualizaInspeccion to do nothing.
    r.Aplicar = false;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return r;
    r.CodigoOperario = CodigoOperario;
    if (r.CodigoOperario == 0) {
        r.CodigoOperario = PedirOperario(*c);
        if (r.CodigoOperario == 0)
            return r;
    }
    r.GradoAvance = GradoAvance.trimmed();
    // A purchase order has to be tied to a receipt line before its inspection can be applied, so
    // without one the answers stay unusable.
    if (EsReferenciaPP(Documento)) {
        r.DocumentoRecepcion = PreguntarRecepcion(*c, Documento);
        if (r.DocumentoRecepcion.isEmpty())
            return r;
    } else if (EsReferenciaOF(Documento) && r.GradoAvance.isEmpty()
               && LeerOperacion(*c, ParteAI("OF", Documento).toInt(), ParteAI("SEC", Documento).toInt()).Existe) {
        // Asked only when no progress was given and the operation exists. "SI" gives grade "3",
        // and another answer gives "2".
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea que la operación queda terminada?"), QStringLiteral("NO"),
                            respuesta);
        r.GradoAvance = respuesta == QLatin1String("SI") ? QStringLiteral("3") : QStringLiteral("2");
    }
    r.Aplicar = true;
    return r;
}

// Asks and applies in one go. The report's own operator and progress are passed along, so what it
// already has is not asked again.
bool TMDProduccion::ActualizaInspeccion(int NumeroInforme)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return true;
    const TInforme i = LeerInforme(*c, NumeroInforme);
    return !i.Existe
           || ActualizaInspeccion(NumeroInforme, PreguntasActualizaInspeccion(NumeroInforme, i.Operario, i.Grado));
}

// Works from answers gathered beforehand and reads the report afresh, since it may have changed
// while the questions were open. True also covers having nothing to apply; false means that a step
// failed.
bool TMDProduccion::ActualizaInspeccion(int NumeroInforme, const TRespuestasInspeccion& Respuestas)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !Respuestas.Aplicar)
        return true;
    TInforme i = LeerInforme(*c, NumeroInforme);
    if (!i.Existe)
        return true;
    const int operario = i.Operario != 0 ? i.Operario : Respuestas.CodigoOperario;
    if (operario == 0)
        return true;
    // An answer given for a report that has its own meanwhile is not used.
    QString grado = i.Grado.isEmpty() ? Respuestas.GradoAvance : i.Grado;
    // Kept before PasarARecepcion replaces the document, because afterwards the report no longer
    // shows that it came from a purchase order and AplicarRecepcion needs to know.
    const bool eraPedido = EsReferenciaPP(i.Documento);
    if (eraPedido && !PasarARecepcion(*c, i, Respuestas.DocumentoRecepcion))
        return false;
    bool correcto = true;
    if (EsReferenciaOF(i.Documento)) {
        const int orden = ParteAI("OF", i.Documento).toInt();
        const int secuencia = ParteAI("SEC", i.Documento).toInt();
        const TOperacionAI o = LeerOperacion(*c, orden, secuencia);
        if (!o.Existe)
            return true;
        // With no progress in the report or in the answers, the operation is taken as not
        // finished.
        if (grado.isEmpty())
            grado = QStringLiteral("2");
        // External work is done by nobody of the company: it costs its
        // amount; internal work costs the operator's time at his rate.
        const bool externa = o.Tipo == QLatin1String("Externa");
        // Operator 0 is part of the work report's key, so DesactualizaInspeccion has to search for
        // external work under 0 as well. PostarParte makes no ticket for it.
        const int operarioParte = externa ? 0 : operario;
        const QVariant ninguno(QMetaType::fromType<double>());
        const QVariant tarifa =
            externa ? ninguno
                    : QVariant(NumeroAI(
                        c->Scalar(QStringLiteral("SELECT TarifaHoraria FROM OPERARIO WHERE Codigo = ?"), {operario})));
        const QDate fecha = i.Fecha.date();
        // The day is the report's and the time is now, cut to whole seconds. ActualizarParte cuts
        // its time the same way and finds the row by equality, so milliseconds stored here would
        // hide it.
        const QTime ahora = QTime::currentTime();
        const QTime hora(ahora.hour(), ahora.minute(), ahora.second());
        // The lambda inserts with the number it is offered, and a negative result means that no
        // row was written. The report number goes into NumeroInformeInspeccion, by which
        // DesactualizaInspeccion later finds this row.
        const int numero = GrabarParteNumerado(*c, [&](int Numero) {
            return c->Exec(
                QStringLiteral("INSERT INTO PARTE (NumeroParte, CodigoOperario, TarifaOperario, TiempoOperario, "
                               "Importe, Fecha, Hora, NumeroOrden, NumeroSecuencia, CodigoProceso, CantidadTerminada, "
                               "GradoAvance, CantidadDefectuosas, CodigoComponente, NumeroOperacion, "
                               "CantidadRecuperable, PiezasContables, NumeroInformeInspeccion) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {Numero, operarioParte, tarifa, externa ? ninguno : QVariant(i.Tiempo),
                 externa ? QVariant(i.Importe) : ninguno, fecha, hora, orden, secuencia, o.Proceso, i.Cantidad, grado,
                 i.Defectuosas, o.Componente, o.NumeroOperacion, i.Recuperable, i.Contables, i.Numero});
        });
        // The posting is tried only if the row was inserted, and it must get the same operator,
        // day, time and number, since those are the key.
        if (numero < 0 || !ActualizarParte(operarioParte, QDateTime(fecha, QTime(0, 0)), hora, numero)) {
            MensajeAviso(QStringLiteral("¡Error actualizando el parte de trabajo!"));
            correcto = false;
        }
        // Called on the left of the && so that it runs even when the posting failed. It switches
        // the operation's own reports so that the pieces are not counted twice.
        correcto = AjustaPiezasContablesPartes(orden, secuencia) && correcto;
    } else {
        // Set by AplicarRecepcion: false ends here with its result, leaving the report's operator
        // and progress as they were.
        bool seguir = true;
        correcto = AplicarRecepcion(*c, *this, i, eraPedido, seguir);
        if (!seguir)
            return correcto;
    }
    // The report already had both values, so there is nothing to fill in. Otherwise both are
    // written, and the one it had is written back unchanged because it took precedence above.
    if (i.Operario != 0 && !i.Grado.isEmpty())
        return correcto;
    if (!c->Exec(QStringLiteral("UPDATE INSPECC SET CodigoOperario = ?, GradoAvance = ? WHERE NumeroInforme = ?"),
                 {operario, grado, i.Numero})
             .Ok()) {
        MensajeAviso(QStringLiteral("¡Error grabando la cabecera de la Inspección!"));
        return false;
    }
    return correcto;
}

// Takes back the work reports that ActualizaInspeccion wrote for this inspection. They are stored
// under an operator and a day, which may since have been edited in the inspection, so
// DatosAnteriores can supply the earlier values. Only inspections of operations have such reports;
// for others it returns true at once.
bool TMDProduccion::DesactualizaInspeccion(int NumeroInforme, const QString& DatosAnteriores)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return true;
    const TInforme i = LeerInforme(*c, NumeroInforme);
    if (!i.Existe || !EsReferenciaOF(i.Documento))
        return true;
    const int orden = ParteAI("OF", i.Documento).toInt();
    const int secuencia = ParteAI("SEC", i.Documento).toInt();
    QString valor;
    ValorParametroDef(QStringLiteral("CodigoOperario"), DatosAnteriores, QStringLiteral("0"), valor);
    bool ok = false;
    // A text that is not a number counts as 0, which means that no earlier operator was given and
    // the report's current one is used.
    int operarioAnterior = valor.trimmed().toInt(&ok);
    if (!ok)
        operarioAnterior = 0;
    ValorParametroDef(QStringLiteral("Fecha"), DatosAnteriores, QStringLiteral("0"), valor);
    // The date is accepted in ISO form first and then as day/month/year. The default "0" fits
    // neither and leaves it invalid.
    QDateTime fechaAnterior = QDateTime::fromString(valor.trimmed(), Qt::ISODate);
    if (!fechaAnterior.isValid())
        fechaAnterior = QDateTime(QDate::fromString(valor.trimmed(), QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    bool existe = false;
    QString tipo;
    c->ReadRows(QStringLiteral("SELECT NumeroOrden, TipoOperacion FROM OORDEN WHERE NumeroOrden = ? "
                               "AND NumeroSecuencia = ?"),
                {orden, secuencia}, 2, [&](const QVariant* v) {
                    existe = true;
                    tipo = TextoAI(v[1]);
                });
    if (!existe)
        return true;
    int operario = i.Operario;
    QDate fecha = i.Fecha.date();
    // Mirrors ActualizaInspeccion, which stores external work under operator 0 whoever the
    // inspection names.
    if (tipo == QLatin1String("Externa")) {
        operario = 0;
    } else if (operarioAnterior != 0) {
        // Operator and day are replaced together, since both belong to the key under which the
        // work report was stored.
        operario = operarioAnterior;
        fecha = fechaAnterior.date();
    }
    struct TParte {
        QTime Hora;
        int Numero = 0;
    };
    // Collected first, because the loop below unposts and deletes the very rows this query reads.
    QList<TParte> partes;
    bool correcto =
        c->ReadRows(QStringLiteral("SELECT Hora, NumeroParte FROM PARTE WHERE CodigoOperario = ? AND Fecha = ? "
                                   "AND NumeroInformeInspeccion = ? ORDER BY Hora, NumeroParte"),
                    {operario, fecha, i.Numero}, 2, [&](const QVariant* v) {
                        partes << TParte{v[0].toTime(), EnteroAI(v[1])};
                    });
    for (const TParte& p : partes) {
        if (!DesactualizarParte(operario, QDateTime(fecha, QTime(0, 0)), p.Hora, p.Numero)) {
            MensajeAviso(QStringLiteral("¡Error desactualizando el Parte!"));
            correcto = false;
            // A work report that could not be unposted is not deleted: its row names the movements
            // it made, and without it they could no longer be traced. The other reports are still
            // tried.
            continue;
        }
        if (!c->Exec(QStringLiteral("DELETE FROM PARTE WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? "
                                    "AND NumeroParte = ?"),
                     {operario, fecha, p.Hora, p.Numero})
                 .Ok()) {
            MensajeAviso(QStringLiteral("¡Error eliminando el Parte!"));
            correcto = false;
        }
    }
    // On the left of the && so that the operation's own reports are adjusted even if one of the
    // steps above failed.
    return AjustaPiezasContablesPartes(orden, secuencia) && correcto;
}

// Only "Aceptado" applies a result, so only then are the questions asked, and they come before the
// first line changes. For other states r is passed on but not used.
bool TMDProduccion::CumplimentaInspeccion(int NumeroInforme, const QString& Estado)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return true;
    const TInforme i = LeerInforme(*c, NumeroInforme);
    if (!i.Existe)
        return true;
    TRespuestasInspeccion r;
    if (Estado == QLatin1String("Aceptado"))
        r = PreguntasActualizaInspeccion(NumeroInforme, i.Operario, i.Grado);
    return CumplimentaInspeccion(NumeroInforme, Estado, r);
}

bool TMDProduccion::CumplimentaInspeccion(int NumeroInforme, const QString& Estado,
                                          const TRespuestasInspeccion& Respuestas)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !LeerInforme(*c, NumeroInforme).Existe)
        return true;
    // Only lines still "Pendiente" or "Retenido" take the new state; those already decided keep
    // theirs.
    QList<int> lineas;
    if (!c->ReadRows(QStringLiteral("SELECT Linea FROM LINSPECC WHERE NumeroInforme = ? "
                                    "AND Estado IN ('Pendiente', 'Retenido') ORDER BY Linea"),
                     {NumeroInforme}, 1, [&](const QVariant* v) { lineas << EnteroAI(v[0]); }))
        return false;
    bool cambiada = false, correcto = true;
    for (int linea : lineas) {
        // A line that cannot be written is told and makes the result false, but the remaining
        // lines still get their state.
        if (c->Exec(QStringLiteral("UPDATE LINSPECC SET Estado = ? WHERE NumeroInforme = ? AND Linea = ?"),
                    {Estado, NumeroInforme, linea})
                .Ok()) {
            cambiada = true;
        } else {
            MensajeAviso(QStringLiteral("¡El registro está siendo utilizado por otro usuario!"));
            correcto = false;
        }
    }
    // If no line changed, nothing is applied. Accepting the same report a second time finds no
    // open lines and so does not write a second work report.
    if (!cambiada)
        return correcto;
    // The lines are settled first, then the result is applied, and last the report gets its own
    // state, which happens even if applying it failed.
    if (Estado == QLatin1String("Aceptado"))
        correcto = ActualizaInspeccion(NumeroInforme, Respuestas) && correcto;
    return AsignaEstadoInspeccion(NumeroInforme) && correcto;
}

// Keeps an operation's pieces counted once by switching its own work reports. If an inspection
// counts the pieces, those reports stop counting; if none does, they count again. Reports already
// on the right side are not touched, so calling it again changes nothing more.
bool TMDProduccion::AjustaPiezasContablesPartes(int NumeroOrden, int NumeroSecuencia)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return true;
    // Holds the value that is wrong now, not the one wanted: with a counting inspection, reports
    // marked "SI" are looked for and become "NO". Without the quality module no inspection counts,
    // so reports marked "NO" become "SI".
    const QString objetivo = MDCalidad && MDCalidad->HayInspeccionConPiezasContables(NumeroOrden, NumeroSecuencia)
                                 ? QStringLiteral("SI")
                                 : QStringLiteral("NO");
    struct TParte {
        int Operario = 0;
        QDateTime Fecha;
        QTime Hora;
        int Numero = 0;
    };
    QList<TParte> partes;
    // Work reports that come from an inspection are left out: they carry the inspection's own
    // PiezasContables. The list is complete before the loop changes that same column.
    bool todos =
        c->ReadRows(QStringLiteral("SELECT CodigoOperario, Fecha, Hora, NumeroParte FROM PARTE WHERE NumeroOrden = ? "
                                   "AND NumeroSecuencia = ? AND (NumeroInformeInspeccion IS NULL "
                                   "OR NumeroInformeInspeccion = 0) AND PiezasContables = ?"),
                    {NumeroOrden, NumeroSecuencia, objetivo}, 4, [&](const QVariant* v) {
                        partes << TParte{EnteroAI(v[0]), fw::db::FechaDeValor(v[1]), v[2].toTime(), EnteroAI(v[3])};
                    });
    const QString nuevo = objetivo == QLatin1String("SI") ? QStringLiteral("NO") : QStringLiteral("SI");
    for (const TParte& p : partes) {
        // The order matters: unpost under the old value, switch it, post under the new one. The
        // movement numbers are cleared in between because PostarParte acts on them: with "NO" it
        // would try to remove movements already taken back, and with "SI" it would look for them
        // to update. The && stops at the first step that fails.
        const bool correcto =
            DesactualizarParte(p.Operario, p.Fecha, p.Hora, p.Numero)
            && c->Exec(QStringLiteral("UPDATE PARTE SET PiezasContables = ?, NumeroMovimientoEntrada = NULL, "
                                      "NumeroMovimientoSalida = NULL, NumeroMovimientoDefect = NULL "
                                      "WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? AND NumeroParte = ?"),
                       {nuevo, p.Operario, p.Fecha.date(), p.Hora, p.Numero})
                   .Ok()
            && ActualizarParte(p.Operario, p.Fecha, p.Hora, p.Numero);
        // The failure is told and remembered, and the next report is still tried, so one that
        // fails does not keep the others from being switched.
        if (!correcto) {
            MensajeAviso(QStringLiteral("¡El parte no ha sido correctamente registrado!"));
            todos = false;
        }
    }
    return todos;
}
