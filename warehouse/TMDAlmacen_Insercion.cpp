// InsertarMovimiento: whether the article takes the movement, the
// warehouse it goes to, the serial numbers and automatic lots, and the
// numbered row with the running values recomputed from it, all of the
// database work in one locked transaction.
#include "warehouse/MovimientosAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace tmdAlmacenInsercion {

// Shared by PrepararAlmacen and InsertarMovimiento, so that both refuse with the same text when
// there is no connection.
const QString kSinConexion = QStringLiteral("¡No hay conexión con la base de datos de la empresa!");

// The movement types whose document and line numbers may enter an automatic lot. "EC" belongs here
// but not in EsTipoOrden, so it never takes a lot from ORDEN.
bool EsTipoDocumento(const QString& Tipo)
{
    return Tipo == QLatin1String("EOF") || Tipo == QLatin1String("EDF") || Tipo == QLatin1String("EC");
}

// The narrower set: the types whose document number is looked up in ORDEN. Serial numbers are
// proposed for these alone.
bool EsTipoOrden(const QString& Tipo)
{
    return Tipo == QLatin1String("EOF") || Tipo == QLatin1String("EDF");
}

// Pads with zeros to a minimum width and never cuts: (42, 8) gives "00000042", while (12345, 4)
// stays "12345".
QString Relleno(long long Valor, int Digitos)
{
    return QStringLiteral("%1").arg(Valor, Digitos, 10, QLatin1Char('0'));
}

// The question asked for a "MANUAL" lot. The two order types name the order as well as the
// article; any other type names the article alone.
QString PreguntaLote(const TDatosMovimiento& D)
{
    if (D.TipoMovimiento == QLatin1String("EOF"))
        return QStringLiteral("Introduzca el Número de Lote para la OF: ") + QString::number(D.NumeroDocumento)
               + QStringLiteral(" (Artículo: ") + D.CodigoArticulo + QStringLiteral("): ");
    if (D.TipoMovimiento == QLatin1String("EDF"))
        return QStringLiteral("Introduzca el Número de Lote para las piezas defectuosas de la OF: ")
               + QString::number(D.NumeroDocumento) + QStringLiteral(" (Artículo: ") + D.CodigoArticulo
               + QStringLiteral("): ");
    return QStringLiteral("Introduzca el Número de Lote para el Artículo: ") + D.CodigoArticulo + QStringLiteral(": ");
}

// The work order's lot; empty when it has none or cannot be read.
QString LoteOrden(fw::db::TDbConnection& C, int Numero)
{
    QString lote;
    C.ReadRows(QStringLiteral("SELECT NumeroLote FROM ORDEN WHERE Numero = ?"), {Numero}, 1,
               [&](const QVariant* v) { lote = v[0].isNull() ? QString() : v[0].toString().trimmed(); });
    return lote;
}

// Looks at every movement of the article, whatever its type, so a number that has once entered or
// left is not proposed again. One matching row settles it, hence the limit.
bool LoteUsado(fw::db::TDbConnection& C, const QString& Articulo, const QString& Lote)
{
    bool usado = false;
    C.ReadRows(QStringLiteral("SELECT CodigoArticulo FROM MOVIMTO WHERE CodigoArticulo = ? AND NumeroLote = ?")
                   + C.Dialect().LimitClause(1),
               {Articulo, Lote}, 1, [&](const QVariant*) { usado = true; });
    return usado;
}

} // namespace tmdAlmacenInsercion

using namespace tmdAlmacenInsercion;

// Shows the counter without reserving a number: AsignaNumeroLoteAutomatico is what advances it, on
// the same row (the lowest IdRegistro). Without a connection the answer is 0.
int TMDAlmacen::ContadorNLote()
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    return c
        ->Scalar(QStringLiteral("SELECT ContadorNLote FROM PARAALMA ORDER BY IdRegistro") + c->Dialect().LimitClause(1))
        .toInt();
}

QString TMDAlmacen::AsignaNumeroLoteAutomatico(const QString& TipoMovimiento, int NumeroDocumento, int LineaDocumento,
                                               QString* MensajeError)
{
    if (MensajeError)
        MensajeError->clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    TMovimientosAlmacen motor(*c, DecimalesImporte());
    TParametrosAlmacen p;
    QString motivo;
    // With lot control off there is no lot to build, so the answer is empty and carries no
    // message.
    if (!motor.LeerParametros(p, motivo) || !p.ControlNumeroLote)
        return QString();
    QString resultado;
    const QString patron = p.PrefijoNLote;
    const bool doc = patron.left(3) == QLatin1String("DOC");
    int ancho = 0;
    if (doc) {
        // The fifth character of the pattern is the width: "DOC:6" pads to 6, while "DOC" alone or
        // "DOC:9" falls back to 8.
        const QChar quinto = patron.size() > 4 ? patron.at(4) : QChar();
        ancho = quinto.isDigit() ? quinto.digitValue() : 0;
        if (ancho < 1 || ancho > 8)
            ancho = 8;
        // Has to follow the range check, which would turn this 0 into 8. Width 0 means the
        // document number is written without padding.
        if (patron.contains(QLatin1String("DOC:0")))
            ancho = 0;
    }
    if (doc && EsTipoDocumento(TipoMovimiento))
        resultado = ancho > 0 ? Relleno(NumeroDocumento, ancho) : QString::number(NumeroDocumento);
    // value(1) is empty when the pattern has no slash, so a pattern without a second part simply
    // adds no line number.
    if (patron.split(u'/').value(1) == QLatin1String("LIN") && EsTipoDocumento(TipoMovimiento))
        resultado += u'/' + Relleno(LineaDocumento, 4);
    if (EsTipoOrden(TipoMovimiento)) {
        const QString lote = LoteOrden(*c, NumeroDocumento);
        // "Auto" in the order means that no lot was fixed there, so it must not be copied into the
        // number as if it were one.
        if (!lote.isEmpty() && lote != QLatin1String("Auto"))
            resultado += (resultado.isEmpty() ? QString() : QStringLiteral("/")) + lote;
    }
    // The counter grows in one statement, so that two users never share a
    // number; one that cannot grow is reported, never skipped.
    for (;;) {
        fw::db::TDbError error;
        bool hay = false;
        int contador = 0;
        // Counted inside the loop, so each retry adds one more statement.
        ++fSentencias;
        // No row comes back when the counter is 0 or the table is empty. That is still a success,
        // and the lot is left without a counter part.
        const bool ok = c->ReadRows(
            QStringLiteral("UPDATE PARAALMA SET ContadorNLote = ContadorNLote + 1 WHERE ContadorNLote <> 0 AND "
                           "IdRegistro = (SELECT MIN(IdRegistro) FROM PARAALMA) RETURNING ContadorNLote"),
            {}, 1,
            [&](const QVariant* v) {
                hay = true;
                // RETURNING gives the value after the increment, and the lot uses the one before:
                // a stored 45 becomes 46, 46 is returned and 45 is used. The column therefore
                // holds the next number to hand out.
                contador = v[0].toInt() - 1;
            },
            &error);
        if (ok) {
            if (hay)
                resultado += (resultado.isEmpty() ? QString() : QStringLiteral("/")) + Relleno(contador, 8);
            break;
        }
        // Only a lock conflict is worth repeating, and ReintentarRegistroBloqueado decides whether
        // to go on. Any other error leaves the loop with its reason.
        if (error.Class == fw::db::TDbErrorClass::Conflict && ReintentarRegistroBloqueado())
            continue;
        if (MensajeError)
            *MensajeError = QStringLiteral("¡No ha sido posible asignar el número de lote automático! Motivo: ")
                            + TMovimientosAlmacen::MotivoError(error);
        // The parts already joined are dropped, so a lot lacking its counter is never returned as
        // if it were complete.
        return QString();
    }
    return resultado;
}

// Fills in d.CodigoAlmacen when it is empty and sees that the article has its row in ALMACEN. Each
// false return sets Motivo, which the caller shows. With warehouse control off the movement keeps
// whatever code it came with.
bool TMDAlmacen::PrepararAlmacen(TDatosMovimiento& d, const TParametrosAlmacen& p, QString& Motivo)
{
    if (!p.ControlAlmacenes)
        return true;
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        Motivo = kSinConexion;
        return false;
    }
    if (d.CodigoAlmacen.isEmpty()) {
        // Asked once: a cancelled answer, or silent mode where nobody can
        // answer, leaves the movement unrecorded.
        QString respuesta;
        MensajePedirDato(QStringLiteral("El movimiento del artículo ") + d.CodigoArticulo
                             + QStringLiteral(" no tiene el almacén asignado. Introduzca el código por favor: "),
                         respuesta);
        // Trimmed before the test, so an answer made of blanks counts as no answer.
        d.CodigoAlmacen = respuesta.trimmed();
        if (d.CodigoAlmacen.isEmpty()) {
            Motivo = QStringLiteral("El movimiento del artículo ") + d.CodigoArticulo
                     + QStringLiteral(" no tiene el almacén asignado.");
            return false;
        }
        // Registers the code just typed. A key violation means that the warehouse already exists,
        // which is as good as having created it, so only other errors stop the movement.
        const fw::db::TDbResult r = c->Exec(QStringLiteral("INSERT INTO NALMACEN (Codigo, Nombre) VALUES (?, ?)"),
                                            {d.CodigoAlmacen, QStringLiteral("Almacén ") + d.CodigoAlmacen});
        if (!r.Ok() && r.Error.Class != fw::db::TDbErrorClass::KeyViolation) {
            Motivo = TMovimientosAlmacen::MotivoError(r.Error);
            return false;
        }
    }
    // Kept prepared: every movement asks it. A read that fails counts as a
    // missing row, whose registration then answers for itself.
    long long existe = 0;
    ++fSentencias;
    c->ReadRows(QStringLiteral("SELECT COUNT(*) FROM ALMACEN WHERE CodigoArticulo = ? AND CodigoAlmacen = ?"),
                {d.CodigoArticulo, d.CodigoAlmacen}, 1, [&existe](const QVariant* v) { existe = v[0].toLongLong(); });
    // A failed registration only warns: the movement is still recorded, and its stock is put right
    // by the later regeneration.
    if (existe == 0 && !AltaArticuloAlmacen(d.CodigoArticulo, d.CodigoAlmacen))
        MensajeAviso(QStringLiteral("¡El artículo ") + d.CodigoArticulo
                     + QStringLiteral(" no ha sido dado de alta en el almacén en este momento!. ")
                     + QStringLiteral("Deberá darlo de alta posteriormente y regenerar los movimientos."));
    return true;
}

// Without options the running values are always considered for regeneration. Going through the
// full overload keeps the redefinition check in one place.
bool TMDAlmacen::InsertarMovimiento(const TDatosMovimiento& Datos, int& NumeroMovimiento, QString& MensajeError)
{
    return InsertarMovimiento(Datos, QString(), NumeroMovimiento, MensajeError);
}

// Settles everything that may need an answer from the user (warehouse, serials, manual lot) before
// motor.Iniciar, so none of these dialogs waits inside the transaction. True with NumeroMovimiento
// at 0 means that there was nothing to record; false comes with MensajeError.
bool TMDAlmacen::InsertarMovimiento(const TDatosMovimiento& Datos, const QString& Opciones, int& NumeroMovimiento,
                                    QString& MensajeError)
{
    if (EsRutinaRedefinida(QStringLiteral("InsertarMovimiento")))
        return MDAlmacenExt().InsertarMovimiento(Datos, NumeroMovimiento, MensajeError);
    MensajeError.clear();
    NumeroMovimiento = 0;
    if (Datos.CodigoArticulo.isEmpty() || EsReferenciaOF(Datos.CodigoArticulo))
        return true;
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        MensajeError = kSinConexion;
        return false;
    }
    TMovimientosAlmacen motor(*c, DecimalesImporte());
    // Common way out for failures: it adds the motor's statements to the total, hands over the
    // reason and returns false.
    const auto fallo = [&](const QString& Motivo) {
        fSentencias += motor.Sentencias();
        MensajeError = Motivo;
        return false;
    };
    QString motivo, comportamiento, serie;
    TParametrosAlmacen p;
    if (!motor.LeerParametros(p, motivo) || !motor.LeerArticulo(Datos.CodigoArticulo, comportamiento, serie, motivo))
        return fallo(motivo);
    // Such an article is not an error for the caller: success, with the number left at 0.
    if (comportamiento == QLatin1String("Sin Movimientos"))
        return true;

    // A working copy, because the warehouse and the lot are completed below and the caller's data
    // must stay as given.
    TDatosMovimiento d = Datos;
    if (!PrepararAlmacen(d, p, motivo))
        return fallo(motivo);

    // Cut towards zero: 2.7 gives 2 units to number, and 0.5 gives none, which rules out serial
    // numbers.
    const long long unidades = static_cast<long long>(std::trunc(d.Cantidad));
    bool serial = p.ControlNumeroLote && serie == QLatin1String("SI") && EsTipoOrden(d.TipoMovimiento) && unidades != 0;
    QStringList lotes;
    QString errorLote;
    if (serial) {
        const QString loteOrden = LoteOrden(*c, d.NumeroDocumento);
        if (loteOrden.isEmpty() || loteOrden == QLatin1String("Auto")) {
            // The automatic lot serves as a base and each unit adds four digits: base "000123" and
            // 2 units give "0001230001" and "0001230002".
            d.NumeroLote =
                AsignaNumeroLoteAutomatico(d.TipoMovimiento, d.NumeroDocumento, d.LineaDocumento, &errorLote);
            for (long long i = 1; i <= unidades; ++i)
                lotes << d.NumeroLote + Relleno(i, 4);
        } else {
            // The order's lot is read as a range: "0100-0199" starts at 100, ends at 199 and keeps
            // the width 4 of its first part, so the candidates are written "0100", "0101" and so
            // on.
            const int guion = loteOrden.indexOf(u'-');
            const QString antes = guion < 0 ? loteOrden : loteOrden.left(guion);
            const long long primero = antes.toLongLong();
            const long long ultimo = guion < 0 ? 0 : loteOrden.mid(guion + 1).toLongLong();
            const int ancho = antes.size();
            for (long long candidato = primero; lotes.size() < unidades; ++candidato) {
                const QString texto = Relleno(candidato, ancho);
                if (!LoteUsado(*c, d.CodigoArticulo, texto))
                    lotes << texto;
                // Leaves before the question below; otherwise the user would be asked about excess
                // numbers when the last one needed had just been found.
                if (lotes.size() >= unidades)
                    break;
                // Up to 100 numbers past the end are tried without asking. With an end of 199 the
                // question first comes after candidate 299, and again after each further one while
                // units are still missing.
                if (candidato + 1 > ultimo + 100) {
                    QString respuesta;
                    MensajeConfirmacion(QStringLiteral("¡Los Números de Serie que exceden a los definidos en la orden "
                                                       "son demasiados!. ¿Desea continuar?"),
                                        QStringLiteral("NO"), respuesta);
                    // Stopping keeps the numbers found so far, so the list may be shorter than the
                    // quantity.
                    if (respuesta == QLatin1String("NO"))
                        break;
                }
            }
        }
        if (!lotes.isEmpty()) {
            const QString definicion =
                QStringLiteral("Titulo=Números de Lote Propuestos\r\nNumeroCampos=1\r\nOpciones=NoPermitirInsercion\r\n"
                               "DefinicionCampos=NumeroLote,ftString,20;\r\n");
            const QString respuesta = MantenimientoLista(definicion, lotes.join(QStringLiteral("\r\n")));
            // The edited list replaces the proposal entirely. From here the lots that came back,
            // not the quantity, decide how many movements are recorded.
            lotes.clear();
            for (const QString& l : respuesta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
                if (!l.trimmed().isEmpty())
                    lotes << l.trimmed();
        }
        // With no serial left, the whole quantity is recorded as a single movement under
        // d.NumeroLote.
        if (lotes.isEmpty())
            serial = false;
    } else if (d.NumeroLote == QLatin1String("AUTOMATICO") || d.NumeroLote == QLatin1String("MANUAL")) {
        // Noted before the next line overwrites the marker with the automatic lot.
        const bool manual = d.NumeroLote == QLatin1String("MANUAL");
        d.NumeroLote = AsignaNumeroLoteAutomatico(d.TipoMovimiento, d.NumeroDocumento, d.LineaDocumento, &errorLote);
        // The variable already holds the automatic lot when the question is asked. After a failed
        // assignment nothing is asked, since the movement is refused below.
        if (manual && errorLote.isEmpty())
            MensajePedirDato(PreguntaLote(d), d.NumeroLote);
    }
    // Covers both branches above, and stands before Iniciar so that a failed lot leaves no
    // movement begun.
    if (!errorLote.isEmpty())
        return fallo(errorLote);

    // The movements to record: one, or one per serial number.
    QList<TDatosMovimiento> movimientos;
    if (serial) {
        for (const QString& lote : std::as_const(lotes)) {
            TDatosMovimiento u = d;
            u.NumeroLote = lote;
            u.Cantidad = d.Cantidad < 0 ? -1 : 1;
            // Worked out again per unit: 3 units at 12.5 give three rows of 12.5, where the copied
            // amount would repeat 37.5 on each.
            u.Importe = d.Precio * u.Cantidad;
            movimientos << u;
        }
    } else {
        movimientos << d;
    }

    // A "Sin Stock" article has its movement recorded but no running values recomputed. A caller
    // can ask for the same with "SinRegeneracion" in Opciones.
    const bool regenerar =
        comportamiento != QLatin1String("Sin Stock") && !Opciones.contains(QLatin1String("SinRegeneracion"));
    bool ok = motor.Iniciar({d.CodigoArticulo}, motivo);
    int primero = 0;
    for (int i = 0; ok && i < movimientos.size(); ++i) {
        const TDatosMovimiento& m = movimientos.at(i);
        int numero = 0;
        ok = motor.InsertarFila(m, numero, motivo);
        // The caller receives a single number, so a batch of serials is known by its first
        // movement.
        if (ok && i == 0)
            primero = numero;
        // Run after each row and from that row's own key and number, so every serial lot gets its
        // values. A failure here ends the loop just as a failed insert does.
        if (ok && regenerar)
            ok = motor.Regenerar({m.CodigoArticulo, m.CodigoAlmacen, m.NumeroLote, m.Version, m.Ubicacion, m.Fecha,
                                  m.Hora, numero, true, true},
                                 p, motivo);
    }
    // Terminar is called whatever happened, since it closes the work according to ok. The second
    // test keeps a failed row from passing as a success when the closing itself goes well.
    if (!motor.Terminar(ok, motivo) || !ok)
        return fallo(motivo);
    fSentencias += motor.Sentencias();
    // Given out only once Terminar has succeeded, so a failed call leaves the number at 0.
    NumeroMovimiento = primero;
    return true;
}
