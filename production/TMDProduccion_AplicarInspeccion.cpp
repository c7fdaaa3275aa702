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

QString TextoAI(const QVariant& Valor)
{
    const QString t = Valor.toString().trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// What is read of a report.
struct TInforme {
    bool Existe = false;
    int Numero = 0;
    QString Documento;
    QDateTime Fecha;
    double Cantidad = 0, Defectuosas = 0, Recuperable = 0, Importe = 0, Tiempo = 0;
    QString Contables, Grado;
    int Operario = 0;
};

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

// A purchase-order report moves to the receipt line that received its
// goods; false when there is none or the user cancels.
bool PasarARecepcion(fw::db::TDbConnection& C, TInforme& I)
{
    QString registro, linea;
    C.ReadRows(QStringLiteral("SELECT NumeroRegistro, Linea FROM LENTRADA WHERE NumeroPedido = ? AND LineaPedido = ? "
                              "ORDER BY NumeroRegistro, Linea"),
               {ParteAI("PP", I.Documento).toInt(), ParteAI("Lin", I.Documento).toInt()}, 2, [&](const QVariant* v) {
                   if (registro.isEmpty()) {
                       registro = QString::number(EnteroAI(v[0]));
                       linea = QString::number(EnteroAI(v[1]));
                   }
               });
    if (registro.isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe realizar la recepción del pedido previamente!"));
        return false;
    }
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("El Documento de Registro de Entrada asociado es el ") + registro + u'/' + linea
                            + QStringLiteral(". ¿Desea escoger otro en su lugar?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI")) {
        const std::optional<QStringList> clave =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("LENTRADA"), 0, QString(), QString());
        if (!clave || clave->size() < 2)
            return false;
        registro = clave->at(0).trimmed();
        linea = clave->at(1).trimmed();
    }
    const QString documento = registro + u'/' + linea;
    if (!C.Exec(QStringLiteral("UPDATE INSPECC SET NumeroDocumento = ? WHERE NumeroInforme = ?"), {documento, I.Numero})
             .Ok()) {
        MensajeAviso(QStringLiteral("¡Error grabando la cabecera de la Inspección!"));
        return false;
    }
    I.Documento = documento;
    return true;
}

// The stock movement's quantity becomes Cantidad and the running stock is
// rewritten from it, unless the article keeps none.
bool CorregirMovimiento(fw::db::TDbConnection& C, TMDAlmacen* Almacen, int Numero, double Cantidad)
{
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
    const QString comportamiento =
        TextoAI(C.Scalar(QStringLiteral("SELECT Comportamiento FROM ARTICULO WHERE Codigo = ?"), {articulo}));
    if (comportamiento == QLatin1String("Sin Movimientos") || comportamiento == QLatin1String("Sin Stock"))
        return true;
    return Almacen
           && Almacen->RegeneraMovimientos(articulo, almacen, lote, version, ubicacion, fecha, hora, Numero, QString());
}

// A receipt of countable pieces: for goods received for an operation the
// line, its movement, the order's material report and its movement take
// the good quantity; for ordinary goods the good pieces leave the quality
// warehouse. False when the receipt cannot be read (the report keeps its
// operator and progress as they were).
bool AplicarRecepcion(fw::db::TDbConnection& C, TMDProduccion& MD, const TInforme& I, bool EraPedido)
{
    if (I.Contables != QLatin1String("SI"))
        return true;
    const QString registro = ParteAI("Doc", I.Documento);
    const QString linea = ParteAI("Lin", I.Documento);
    if (linea.isEmpty())
        return false;
    bool hayEntrada = false, hayLinea = false;
    QDateTime fecha;
    QString articulo, destino;
    double cantidad = 0;
    int movimiento = 0;
    C.ReadRows(QStringLiteral("SELECT NumeroRegistro, Fecha FROM ENTRADA WHERE NumeroRegistro = ?"), {registro.toInt()},
               2, [&](const QVariant* v) {
                   hayEntrada = true;
                   fecha = fw::db::FechaDeValor(v[1]);
               });
    C.ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad, Destino, NumeroMovimiento FROM LENTRADA "
                              "WHERE NumeroRegistro = ? AND Linea = ?"),
               {registro.toInt(), linea.toInt()}, 4, [&](const QVariant* v) {
                   hayLinea = true;
                   articulo = TextoAI(v[0]);
                   cantidad = NumeroAI(v[1]);
                   destino = TextoAI(v[2]);
                   movimiento = EnteroAI(v[3]);
               });
    if (!hayEntrada || !hayLinea)
        return false;
    const bool paraOperacion = EsReferenciaOF(destino);
    if (I.Cantidad != cantidad && paraOperacion) {
        const int orden = ParteAI("OF", destino).toInt();
        const int operacion = EnteroAI(
            C.Scalar(QStringLiteral("SELECT NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                     {orden, ParteAI("SEC", destino).toInt()}));
        if (!C.Exec(QStringLiteral("UPDATE LENTRADA SET Cantidad = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                    {I.Cantidad, registro.toInt(), linea.toInt()})
                 .Ok())
            MensajeAviso(QStringLiteral("¡Ha sido imposible editar la Línea de Entrada ") + registro + u'/' + linea
                         + QStringLiteral("!"));
        if (!CorregirMovimiento(C, MD.Almacen(), movimiento, I.Cantidad))
            MensajeAviso(QStringLiteral("¡Ha sido imposible editar el Movimiento ") + destino + QStringLiteral("!"));
        bool hayParte = false;
        QString componente;
        int lineaParte = 0, movimientoParte = 0;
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
                     .Ok())
                MensajeAviso(QStringLiteral("¡Ha sido imposible editar el Parte de Materiales ")
                             + QString::number(orden) + u'/' + componente + u'/' + QString::number(lineaParte)
                             + QStringLiteral("!"));
            if (!CorregirMovimiento(C, MD.Almacen(), movimientoParte, I.Cantidad))
                MensajeAviso(QStringLiteral("¡Ha sido imposible editar el Movimiento ")
                             + QString::number(movimientoParte) + QStringLiteral("!"));
        }
    }
    if (!EraPedido && !paraOperacion)
        MD.TraspasaMaterialInspeccionado(I.Numero, I.Documento, I.Cantidad);
    return true;
}

} // namespace tmdProduccionAplicarInspeccion

using namespace tmdProduccionAplicarInspeccion;

void TMDProduccion::ActualizaInspeccion(int NumeroInforme)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    TInforme i = LeerInforme(*c, NumeroInforme);
    if (!i.Existe)
        return;
    int operario = i.Operario;
    if (operario == 0) {
        operario = PedirOperario(*c);
        if (operario == 0)
            return;
    }
    QString grado = i.Grado;
    const bool eraPedido = EsReferenciaPP(i.Documento);
    if (eraPedido && !PasarARecepcion(*c, i))
        return;
    if (EsReferenciaOF(i.Documento)) {
        const int orden = ParteAI("OF", i.Documento).toInt();
        const int secuencia = ParteAI("SEC", i.Documento).toInt();
        bool existe = false;
        QString componente, tipo, proceso;
        int numeroOperacion = 0;
        c->ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion, TipoOperacion, CodigoProceso FROM OORDEN "
                                   "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                    {orden, secuencia}, 4, [&](const QVariant* v) {
                        existe = true;
                        componente = TextoAI(v[0]);
                        numeroOperacion = EnteroAI(v[1]);
                        tipo = TextoAI(v[2]);
                        proceso = TextoAI(v[3]);
                    });
        if (!existe)
            return;
        if (grado.isEmpty()) {
            QString respuesta;
            MensajeConfirmacion(QStringLiteral("¿Desea que la operación queda terminada?"), QStringLiteral("NO"),
                                respuesta);
            grado = respuesta == QLatin1String("SI") ? QStringLiteral("3") : QStringLiteral("2");
        }
        // External work is done by nobody of the company: it costs its
        // amount; internal work costs the operator's time at his rate.
        const bool externa = tipo == QLatin1String("Externa");
        const int operarioParte = externa ? 0 : operario;
        const QVariant ninguno(QMetaType::fromType<double>());
        const QVariant tarifa =
            externa ? ninguno
                    : QVariant(NumeroAI(
                        c->Scalar(QStringLiteral("SELECT TarifaHoraria FROM OPERARIO WHERE Codigo = ?"), {operario})));
        const QDate fecha = i.Fecha.date();
        const QTime ahora = QTime::currentTime();
        const QTime hora(ahora.hour(), ahora.minute(), ahora.second());
        const int numero = GrabarParteNumerado(*c, [&](int Numero) {
            return c->Exec(
                QStringLiteral("INSERT INTO PARTE (NumeroParte, CodigoOperario, TarifaOperario, TiempoOperario, "
                               "Importe, Fecha, Hora, NumeroOrden, NumeroSecuencia, CodigoProceso, CantidadTerminada, "
                               "GradoAvance, CantidadDefectuosas, CodigoComponente, NumeroOperacion, "
                               "CantidadRecuperable, PiezasContables, NumeroInformeInspeccion) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {Numero, operarioParte, tarifa, externa ? ninguno : QVariant(i.Tiempo),
                 externa ? QVariant(i.Importe) : ninguno, fecha, hora, orden, secuencia, proceso, i.Cantidad, grado,
                 i.Defectuosas, componente, numeroOperacion, i.Recuperable, i.Contables, i.Numero});
        });
        if (numero < 0 || !ActualizarParte(operarioParte, QDateTime(fecha, QTime(0, 0)), hora, numero))
            MensajeAviso(QStringLiteral("¡Error actualizando el parte de trabajo!"));
        AjustaPiezasContablesPartes(orden, secuencia);
    } else if (!AplicarRecepcion(*c, *this, i, eraPedido)) {
        return;
    }
    if (i.Operario != 0 && !i.Grado.isEmpty())
        return;
    if (!c->Exec(QStringLiteral("UPDATE INSPECC SET CodigoOperario = ?, GradoAvance = ? WHERE NumeroInforme = ?"),
                 {operario, grado, i.Numero})
             .Ok())
        MensajeAviso(QStringLiteral("¡Error grabando la cabecera de la Inspección!"));
}

void TMDProduccion::DesactualizaInspeccion(int NumeroInforme, const QString& DatosAnteriores)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    const TInforme i = LeerInforme(*c, NumeroInforme);
    if (!i.Existe || !EsReferenciaOF(i.Documento))
        return;
    const int orden = ParteAI("OF", i.Documento).toInt();
    const int secuencia = ParteAI("SEC", i.Documento).toInt();
    QString valor;
    ValorParametroDef(QStringLiteral("CodigoOperario"), DatosAnteriores, QStringLiteral("0"), valor);
    bool ok = false;
    int operarioAnterior = valor.trimmed().toInt(&ok);
    if (!ok)
        operarioAnterior = 0;
    ValorParametroDef(QStringLiteral("Fecha"), DatosAnteriores, QStringLiteral("0"), valor);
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
        return;
    int operario = i.Operario;
    QDate fecha = i.Fecha.date();
    if (tipo == QLatin1String("Externa")) {
        operario = 0;
    } else if (operarioAnterior != 0) {
        operario = operarioAnterior;
        fecha = fechaAnterior.date();
    }
    struct TParte {
        QTime Hora;
        int Numero = 0;
    };
    QList<TParte> partes;
    c->ReadRows(QStringLiteral("SELECT Hora, NumeroParte FROM PARTE WHERE CodigoOperario = ? AND Fecha = ? "
                               "AND NumeroInformeInspeccion = ? ORDER BY Hora, NumeroParte"),
                {operario, fecha, i.Numero}, 2, [&](const QVariant* v) {
                    partes << TParte{v[0].toTime(), EnteroAI(v[1])};
                });
    for (const TParte& p : partes) {
        if (!DesactualizarParte(operario, QDateTime(fecha, QTime(0, 0)), p.Hora, p.Numero)) {
            MensajeAviso(QStringLiteral("¡Error desactualizando el Parte!"));
            continue;
        }
        if (!c->Exec(QStringLiteral("DELETE FROM PARTE WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? "
                                    "AND NumeroParte = ?"),
                     {operario, fecha, p.Hora, p.Numero})
                 .Ok())
            MensajeAviso(QStringLiteral("¡Error eliminando el Parte!"));
    }
    AjustaPiezasContablesPartes(orden, secuencia);
}

void TMDProduccion::CumplimentaInspeccion(int NumeroInforme, const QString& Estado)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !LeerInforme(*c, NumeroInforme).Existe)
        return;
    QList<int> lineas;
    c->ReadRows(QStringLiteral("SELECT Linea FROM LINSPECC WHERE NumeroInforme = ? "
                               "AND Estado IN ('Pendiente', 'Retenido') ORDER BY Linea"),
                {NumeroInforme}, 1, [&](const QVariant* v) { lineas << EnteroAI(v[0]); });
    bool cambiada = false;
    for (int linea : lineas) {
        if (c->Exec(QStringLiteral("UPDATE LINSPECC SET Estado = ? WHERE NumeroInforme = ? AND Linea = ?"),
                    {Estado, NumeroInforme, linea})
                .Ok())
            cambiada = true;
        else
            MensajeAviso(QStringLiteral("¡El registro está siendo utilizado por otro usuario!"));
    }
    if (!cambiada)
        return;
    if (Estado == QLatin1String("Aceptado"))
        ActualizaInspeccion(NumeroInforme);
    AsignaEstadoInspeccion(NumeroInforme);
}

void TMDProduccion::AjustaPiezasContablesPartes(int NumeroOrden, int NumeroSecuencia)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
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
    c->ReadRows(QStringLiteral("SELECT CodigoOperario, Fecha, Hora, NumeroParte FROM PARTE WHERE NumeroOrden = ? "
                               "AND NumeroSecuencia = ? AND (NumeroInformeInspeccion IS NULL "
                               "OR NumeroInformeInspeccion = 0) AND PiezasContables = ?"),
                {NumeroOrden, NumeroSecuencia, objetivo}, 4, [&](const QVariant* v) {
                    partes << TParte{EnteroAI(v[0]), fw::db::FechaDeValor(v[1]), v[2].toTime(), EnteroAI(v[3])};
                });
    const QString nuevo = objetivo == QLatin1String("SI") ? QStringLiteral("NO") : QStringLiteral("SI");
    for (const TParte& p : partes) {
        const bool correcto =
            DesactualizarParte(p.Operario, p.Fecha, p.Hora, p.Numero)
            && c->Exec(QStringLiteral("UPDATE PARTE SET PiezasContables = ?, NumeroMovimientoEntrada = NULL, "
                                      "NumeroMovimientoSalida = NULL, NumeroMovimientoDefect = NULL "
                                      "WHERE CodigoOperario = ? AND Fecha = ? AND Hora = ? AND NumeroParte = ?"),
                       {nuevo, p.Operario, p.Fecha.date(), p.Hora, p.Numero})
                   .Ok()
            && ActualizarParte(p.Operario, p.Fecha, p.Hora, p.Numero);
        if (!correcto)
            MensajeAviso(QStringLiteral("¡El parte no ha sido correctamente registrado!"));
    }
}
