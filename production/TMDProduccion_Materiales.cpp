// The materials a posted work report consumes: the components its operation
// takes for the pieces reported leave the order's warehouse, from the
// batches reserved for the order first, then the oldest batches in stock,
// then a batch the user names; hand-deducted components are proposed for
// review. Each movement gets its material line and the report lists them.
#include "production/PosteoParte_Interno.h"
#include "production/TMDProduccion.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "warehouse/TMDAlmacen.h"

#include <QSet>
#include <QStringList>

namespace tmdProduccionMateriales {

using namespace posteoParte;

double NumeroMaterial(const QVariant& V)
{
    return fw::db::NumeroDeValor(V);
}

// Retries allowed for a PARTMAT line number; the count is tested after a failed insert, so up to
// 101 inserts are tried.
constexpr int kIntentosLinea = 100;

// One movement to make.
struct TMaterial {
    // Tipo decides the direction of the movement: "Desperdicio" enters stock, anything else leaves
    // it.
    QString Articulo, Descripcion, Tipo;
    double Cantidad = 0;
    QString Precio, Version, Lote;
    QDateTime Caducidad;
    // Set when the batch was chosen from stock; it makes LineaLista write the eighth field, even
    // if the batch has no expiry date.
    bool ConCaducidad = false;
};

// A component row of the operation.
struct TComponente {
    QString Articulo, Descripcion, Tipo;
    // Quantity for one piece, multiplied later by the pieces reported. Zero in a hand-deducted
    // component means that the user is asked for it.
    double Cantidad = 0;
    QString Precio;
    // Lowest number of a purchase order destined to this operation, or 0 when there is none or
    // entries are kept in stock.
    double Pedido = 0;
};

// The line of the review list: eight fields each followed by "|"; a line
// without a chosen batch ends after the seventh.
QString LineaLista(const TMaterial& M)
{
    // Article A, description B, no type, quantity 5, price 2, no version and batch L1 without
    // expiry date give "A|B||5|2||L1||". MaterialDeLinea reads by position, so a change in the
    // order of the fields must be made in both.
    QString r = M.Articulo + u'|' + M.Descripcion + u'|' + M.Tipo + u'|' + fw::NumeroGeneralRegional(M.Cantidad) + u'|'
                + M.Precio + u'|' + M.Version + u'|' + M.Lote + u'|';
    if (M.ConCaducidad)
        r += (M.Caducidad.isValid() ? fw::FechaRegional(M.Caducidad.date()) : QString()) + u'|';
    return r;
}

// Reads a number as the user types it; a text that is no number counts as 0.
double NumeroLista(const QString& Texto)
{
    long double v = 0;
    return fw::LeerNumeroTecleado(Texto, v) ? static_cast<double>(v) : 0;
}

// The reverse of LineaLista. Fields absent from a short line come out empty, and the expiry date
// is not read back, since registering a movement does not use it.
TMaterial MaterialDeLinea(const QString& Linea)
{
    const QStringList f = Linea.split(QLatin1Char('|'));
    TMaterial m;
    m.Articulo = f.value(0);
    m.Descripcion = f.value(1);
    m.Tipo = f.value(2);
    m.Cantidad = NumeroLista(f.value(3));
    m.Precio = f.value(4);
    m.Version = f.value(5);
    m.Lote = f.value(6);
    return m;
}

} // namespace tmdProduccionMateriales

using namespace tmdProduccionMateriales;

namespace posteoParte {

// Posting again starts by undoing what the report consumed before; then the automatic components
// are registered, and last the hand-deducted ones once reviewed. P.Salida carries the numbers of
// the movements through all three steps. Failures leave through Abortar, and the code after each
// call counts on it not returning.
void ConsumirMateriales(TMDProduccion& Modulo, fw::db::TDbConnection& C, TParteLeido& P, const TOperacionLeida& O,
                        const QString& Almacen)
{
    if (!Modulo.Almacen())
        Abortar(QStringLiteral("¡Error eliminando el movimiento de salida de materiales!"));
    // What an earlier posting of the report consumed goes first.
    for (const QString& linea : P.Salida.split(QLatin1Char('\n'))) {
        // The numbers are stored with "\r\n" between them and split at "\n", so trimming is what
        // removes the "\r" that would be left.
        const QString texto = linea.trimmed();
        if (texto.isEmpty())
            continue;
        bool esNumero = false;
        const int numero = texto.toInt(&esNumero);
        // The checks run left to right: a text that is no number stops before anything is deleted
        // for it, and the material line goes before the movement it points to.
        if (!esNumero || !C.Exec(QStringLiteral("DELETE FROM PARTMAT WHERE NumeroMovimiento = ?"), {numero}).Ok()
            || !Modulo.Almacen()->EliminarMovimiento(numero))
            Abortar(QStringLiteral("¡Error eliminando el movimiento de salida de materiales!"));
    }
    // Cleared both in memory and in PARTE, because registering appends to it: old numbers left
    // here would be deleted a second time at the next posting.
    P.Salida.clear();
    if (!C.Exec(QStringLiteral("UPDATE PARTE SET NumeroMovimientoSalida = '' WHERE CodigoOperario = ? AND Fecha = ? "
                               "AND Hora = ? AND NumeroParte = ?"),
                ClaveParte(P))
             .Ok())
        Abortar(QStringLiteral("¡Error eliminando el movimiento de salida de materiales!"));
    // Without an operation there is nothing to consume, but the undoing above has already been
    // done.
    if (!O.Existe)
        return;

    const bool mantener =
        Modulo.ParametroProduccion(QStringLiteral("MantenerStockEntradasComp")) == QLatin1String("SI");
    const bool lotes = Modulo.Almacen()->ControlNumeroLote();
    const bool versiones = Modulo.Almacen()->ControlVersion();
    // Defective pieces used up material too: 8 good and 2 defective at 3 units each need 30.
    const double piezas = P.Terminada + P.Defectuosas;
    // A component bought for this very operation is already where it is
    // used: it is not issued again unless stock of such entries is kept.
    const QString destino = QStringLiteral("OF:") + QString::number(P.Orden) + u'/' + QString::number(P.Secuencia);
    // Reads the components of the operation, either the hand-deducted ones or the rest; a null
    // DescuentoManual counts as automatic.
    const auto componentes = [&](bool Manual) {
        QList<TComponente> r;
        // A constant 0 takes the place of the subquery when entries are kept in stock, so the row
        // has six columns in both cases.
        const QString columna = mantener
                                    ? QStringLiteral("0")
                                    : QStringLiteral("COALESCE((SELECT MIN(LP.NumeroPedido) FROM LPEDIDOC LP WHERE "
                                                     "LP.CodigoArticulo = CO.CodigoComponente AND LP.Destino = ?), 0)");
        QVariantList valores;
        // The destination is bound first because its placeholder stands in the column list, ahead
        // of those in the WHERE; without the subquery it must not be bound at all.
        if (!mantener)
            valores << destino;
        valores << P.Orden << O.Componente << O.Operacion;
        C.ReadRows(QStringLiteral("SELECT CO.CodigoComponente, CO.Descripcion, CO.Cantidad, CO.Tipo, CO.Precio, ")
                       + columna
                       + QStringLiteral(" FROM CORDEN CO WHERE CO.NumeroOrden = ? AND CO.CodigoArticulo = ? "
                                        "AND CO.NumeroOperacion = ? AND COALESCE(CO.DescuentoManual, '') ")
                       + (Manual ? QStringLiteral("= 'SI'") : QStringLiteral("<> 'SI'"))
                       + QStringLiteral(" ORDER BY CO.CodigoComponente"),
                   valores, 6, [&](const QVariant* v) {
                       // The type is the fourth column read but the third field of TComponente,
                       // hence the crossed indexes.
                       r.append({v[0].toString(), v[1].toString(), v[3].toString().trimmed(), NumeroMaterial(v[2]),
                                 v[4].isNull() ? QStringLiteral("0") : QString::number(NumeroMaterial(v[4]), 'g', 15),
                                 NumeroMaterial(v[5])});
                   });
        return r;
    };
    // The batches reserved for the order: "article;batch" lines.
    QStringList reservados;
    for (const QString& linea : O.LotesReservados.split(QLatin1Char('\n'))) {
        const QString l = linea.trimmed();
        if (!l.isEmpty())
            reservados << l;
    }
    // The batches that cover a need: reserved ones with stock, then the
    // oldest others, never a batch once the need is met.
    const auto proponerLotes = [&](const TComponente& k, const QString& Version, double& Necesidad,
                                   const QString& FalloLotes, QList<TMaterial>& Lista) {
        // Takes from a batch no more than is still needed and lowers the need by it: a need of 10
        // against a stock of 6 takes 6 and leaves 4. When the stock is enough, the amount taken is
        // the need itself, so what remains is exactly 0 and the tests against zero hold.
        const auto tomar = [&](const QString& Lote, double Stock) {
            TMaterial m{k.Articulo, k.Descripcion, k.Tipo, qMin(Stock, Necesidad), k.Precio, Version, Lote};
            m.ConCaducidad = true;
            m.Caducidad = Modulo.Almacen()->FechaCaducidadLote(k.Articulo, Lote);
            Necesidad -= m.Cantidad;
            Lista.append(m);
        };
        // Reserved batches already looked at, as "article;batch", so that the search through the
        // oldest ones does not take them again.
        QSet<QString> vistos;
        for (const QString& r : reservados) {
            if (Necesidad <= 0)
                break;
            const QString articulo = r.section(QLatin1Char(';'), 0, 0);
            // All that follows the first ";" is the batch, which may therefore contain that sign.
            const QString lote = r.section(QLatin1Char(';'), 1);
            if (articulo != k.Articulo)
                continue;
            // Marked before its stock is known: a reserved batch found empty is not tried again
            // below either.
            vistos.insert(r);
            const double stock = Modulo.Almacen()->StockLote(articulo, lote);
            if (stock > 0)
                tomar(lote, stock);
        }
        if (Necesidad <= 0)
            return;
        // The rows are gathered first and used after the read. Their order is the one the
        // warehouse's statement gives, and the loop below relies on it to use the oldest first.
        QList<QPair<QString, double>> antiguos;
        if (!C.ReadRows(Modulo.Almacen()->SentenciaSQLMovLote(k.Articulo, Almacen), {}, 10, [&](const QVariant* v) {
                antiguos.append({v[2].toString(), NumeroMaterial(v[5])});
            }))
            Abortar(FalloLotes);
        for (const auto& [lote, stock] : antiguos) {
            if (Necesidad <= 0)
                break;
            // The key must be built just as the reserved lines are written, or the batch would not
            // be recognised.
            if (stock > 0 && !vistos.contains(k.Articulo + u';' + lote))
                tomar(lote, stock);
        }
    };

    // Automatic components, registered at once.
    QList<TMaterial> automaticos;
    for (const TComponente& k : componentes(false)) {
        // Bought for this operation, so it is not issued from the warehouse.
        if (!mantener && k.Pedido != 0)
            continue;
        double necesidad = piezas * k.Cantidad;
        // Waste enters stock instead of leaving it, so no batch is looked for to cover it.
        const bool conLotes = lotes && k.Tipo != QLatin1String("Desperdicio");
        if (conLotes && necesidad > 0)
            proponerLotes(k, QString(), necesidad,
                          QStringLiteral("Error filtrando los movimientos de lotes mas antiguos"), automaticos);
        // What the batches did not cover becomes one more movement: a need of 10 against batches
        // of 6 and 3 leaves 1. Without batch control the whole need arrives here, and so does a
        // negative one, which skips the search for batches.
        if (necesidad != 0) {
            QString lote;
            // The user is asked only under batch control; an empty answer registers the rest
            // without a batch.
            if (conLotes)
                MensajePedirDato(QStringLiteral("¡El movimiento de salida del componente ") + k.Articulo
                                     + QStringLiteral(" no lleva número de lote!. Introduzca ahora el Número de Lote "
                                                      "si lo desea: "),
                                 lote);
            automaticos.append({k.Articulo, k.Descripcion, k.Tipo, necesidad, k.Precio, QString(), lote});
        }
    }
    // The materials travel as list lines, the form in which the reviewed ones come back, so one
    // method registers both.
    Modulo.RegistrarMaterialesParte(P, O, Almacen, [&] {
        QStringList lineas;
        for (const TMaterial& m : automaticos)
            lineas << LineaLista(m);
        return lineas;
    }());

    // Hand-deducted components, proposed for review.
    const QString solicitar = Modulo.ParametroProduccion(QStringLiteral("SolicitarDtoMateriales"));
    // Only an explicit "NO" skips the hand-deducted components; any other value, or none, goes on
    // to propose them.
    if (solicitar == QLatin1String("NO"))
        return;
    QList<TMaterial> manuales;
    for (const TComponente& k : componentes(true)) {
        const QString version = versiones ? Modulo.VersionComponenteOF(P.Orden, k.Articulo) : QString();
        if (!mantener && k.Pedido != 0)
            continue;
        double necesidad = 0;
        // With no quantity on the component, the figure typed is taken per piece: 2 for 10 pieces
        // gives 20. An answer of 0, or one that is no number, leaves the component out of the
        // proposal.
        if (k.Cantidad != 0) {
            necesidad = piezas * k.Cantidad;
        } else {
            QString respuesta = QStringLiteral("0");
            MensajePedirDato(QStringLiteral("Introduzca la cantidad para el componente ") + k.Articulo
                                 + QStringLiteral(" de la OF/Secuencia ") + QString::number(P.Orden) + u'/'
                                 + QString::number(P.Secuencia) + u':',
                             respuesta);
            necesidad = NumeroLista(respuesta) * piezas;
        }
        if (lotes && necesidad > 0)
            proponerLotes(k, version, necesidad, QStringLiteral("Error con los movimientos de los lotes mas antiguos"),
                          manuales);
        // The uncovered rest is proposed without a batch, for the user to fill in during the
        // review.
        if (necesidad != 0)
            manuales.append({k.Articulo, k.Descripcion, k.Tipo, necesidad, k.Precio, version, QString()});
    }
    if (manuales.isEmpty())
        return;
    QStringList propuesta;
    for (const TMaterial& m : manuales)
        propuesta << LineaLista(m);
    // Version, batch and expiry are declared even when their control is off, so that each field
    // keeps the position MaterialDeLinea expects.
    const QString parametros =
        QStringLiteral("Titulo=Material Utilizado Propuesto\r\nFormato=0,0,700,0;\r\nNumeroCampos=8\r\n")
        // The attendance terminal's keypad is not part of this program.
        + QStringLiteral("Opciones=")
        + QStringLiteral("\r\nDefinicionCampos=CodigoArticulo,ftString,30,,,,ARTICULO;Descripcion,ftString,40;"
                         "Tipo,ftString,15;Cantidad,ftFloat,0;Precio,ftFloat,0;")
        + (versiones ? QStringLiteral("Version,ftString,15;") : QStringLiteral("Version,ftString,-1;"))
        + (lotes ? QStringLiteral("NumeroLote,ftString,20;FechaCaducidad,ftDateTime,0;")
                 : QStringLiteral("NumeroLote,ftString,-1;FechaCaducidad,ftDateTime,-1;"))
        + QStringLiteral("\r\n");
    const QString revisada = TMDAlmacen::MantenimientoLista(parametros, propuesta.join(QStringLiteral("\r\n")));
    QStringList lineas;
    // Only the lines that come back from the review are registered; blank ones are dropped, and a
    // list returned empty registers nothing.
    for (const QString& l : revisada.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lineas << l.trimmed();
    Modulo.RegistrarMaterialesParte(P, O, Almacen, lineas);
}

} // namespace posteoParte

// For each line it makes the warehouse movement, its PARTMAT row, and notes the movement number in
// the report. It may run twice in one posting, so it adds to P.Salida and does not replace it. The
// connection and the warehouse module must exist: they are used without a check.
void TMDProduccion::RegistrarMaterialesParte(posteoParte::TParteLeido& P, const posteoParte::TOperacionLeida& O,
                                             const QString& Almacen, const QStringList& Lineas)
{
    if (Lineas.isEmpty())
        return;
    fw::db::TDbConnection& c = *Conexion();
    const bool lotes = this->Almacen()->ControlNumeroLote();
    const bool versiones = this->Almacen()->ControlVersion();
    const QString ubicacion = this->Almacen()->UbicacionEntradaProceso(O.Proceso);
    for (const QString& linea : Lineas) {
        TMaterial m = MaterialDeLinea(linea);
        const double precio = NumeroLista(m.Precio);
        QString version;
        // A version in the line, proposed or typed in the review, goes before the one the order
        // gives; with version control off it stays empty.
        if (versiones) {
            version = m.Version;
            if (version.isEmpty())
                version = VersionComponenteOF(P.Orden, m.Articulo);
        }
        // A batch left in the line is ignored when batches are not controlled.
        const QString lote = lotes ? m.Lote : QString();
        TDatosMovimiento d;
        d.CodigoArticulo = m.Articulo;
        d.Fecha = P.Dia;
        d.Hora = P.Hora;
        // Waste comes back into stock; anything else leaves for the order.
        d.TipoMovimiento = m.Tipo == QLatin1String("Desperdicio") ? QStringLiteral("EDE") : QStringLiteral("SOF");
        d.CodigoAlmacen = Almacen;
        d.Cantidad = m.Cantidad;
        d.NumeroDocumento = P.Orden;
        d.LineaDocumento = P.Secuencia;
        d.NumeroLote = lote;
        d.Version = version;
        d.Ubicacion = ubicacion;
        // Called before the movement is inserted, so the stock does not yet reflect it.
        this->Almacen()->ComprobacionAlertaStockArticulo(
            {m.Articulo, Almacen, VersionComponenteOF(P.Orden, m.Articulo), lote, ubicacion, m.Cantidad});
        // Filled in by InsertarMovimiento; this number ties together the movement, the material
        // line and the report.
        int movimiento = 0;
        QString motivo;
        if (!this->Almacen()->InsertarMovimiento(d, movimiento, motivo))
            posteoParte::Abortar(QStringLiteral("¡Error insertando movimiento!. Motivo: ") + motivo);
        // Price and amount start as null doubles and stay so for a line with an article, whose
        // description is read from ARTICULO. A line without one keeps its own description and is
        // valued here: 3 units at 2 give an amount of 6.
        QVariant descripcion = m.Descripcion, precioLinea(QMetaType::fromType<double>()),
                 importe(QMetaType::fromType<double>());
        if (!m.Articulo.isEmpty()) {
            descripcion = c.Scalar(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {m.Articulo});
        } else {
            precioLinea = precio;
            importe = m.Cantidad * precio;
        }
        // Lines are numbered within the order and the component made, one above the highest. If
        // another posting takes the number first, it is read again; any other error aborts at
        // once.
        for (int intento = 0;; ++intento) {
            const int numeroLinea =
                static_cast<int>(
                    NumeroMaterial(c.Scalar(QStringLiteral("SELECT MAX(Linea) FROM PARTMAT WHERE NumeroOrden = ? AND "
                                                           "CodigoComponente = ?"),
                                            {P.Orden, O.Componente})))
                + 1;
            const fw::db::TDbResult r =
                c.Exec(QStringLiteral("INSERT INTO PARTMAT (NumeroOrden, CodigoComponente, Linea, NumeroOperacion, "
                                      "CodigoMaterial, NumeroLote, Version, Descripcion, Cantidad, Precio, Importe, "
                                      "Fecha, NumeroMovimiento) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {P.Orden, O.Componente, numeroLinea, O.Operacion, m.Articulo, lote, version, descripcion,
                        m.Cantidad, precioLinea, importe, QDateTime(P.Dia, QTime(0, 0)), movimiento});
            if (r.Ok())
                break;
            if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation || intento >= kIntentosLinea)
                posteoParte::Abortar(QStringLiteral("¡Error insertando movimiento!. Motivo: ") + r.Error.Text);
        }
        // Each number is added and stored as soon as its movement exists, giving for instance
        // "501\r\n502\r\n", the form that ConsumirMateriales splits to undo them.
        P.Salida += QString::number(movimiento) + QStringLiteral("\r\n");
        // The values must follow the placeholders: the list of movements first, then the report's
        // key in the order of the WHERE.
        if (!c.Exec(QStringLiteral("UPDATE PARTE SET NumeroMovimientoSalida = ? WHERE CodigoOperario = ? AND Fecha = ? "
                                   "AND Hora = ? AND NumeroParte = ?"),
                    QVariantList{P.Salida} + posteoParte::ClaveParte(P))
                 .Ok())
            posteoParte::Abortar(QStringLiteral("¡Error insertando movimiento!"));
    }
}
