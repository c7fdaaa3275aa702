// Costs turned into sale rates: after a receipt or a price change the
// article's automatic rates are rewritten from a base price and a margin,
// and its interactive rates are proposed to the user first.
#include "warehouse/CosteRutasAuxiliares.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"

#include <QHash>
#include <QStringList>

using namespace preciosAlmacen;

namespace tmdAlmacenTarifas {

// What the unit cost of an auxiliary route document is made of: its
// components' amount, its operations, the lot of each of its routes
// (article|route) and its margin lines' results.
struct TCosteRutaAuxiliar {
    // Stays 0 for a document without components, because the grouped query then returns no row for
    // it.
    double Materiales = 0;
    // Kept as rows, since their cost depends on the lot and the quantity, known only once
    // everything is read.
    QList<TRegistro> Operaciones;
    // Both halves of the key are trimmed, and the lookup must trim them the same way. An absent
    // route reads as 0.
    QHash<QString, double> Lotes;
    // An amount already worked out, added to the unit cost as it is, not a percentage.
    double Margenes = 0;
};

// The costing rows of the documents a condition on NumeroDocumento picks
// (Condicion with its values), one statement whatever their number: the
// components' amount (rows marked 'C'), the operations ('O'), the lots of the
// routes ('R') and the margin lines' results ('M'), by document.
QHash<QString, TCosteRutaAuxiliar> LeerCosteRutaAuxiliar(fw::db::TDbConnection* C, const QString& Condicion,
                                                         const QVariantList& Valores)
{
    QHash<QString, TCosteRutaAuxiliar> costes;
    // The column names of a UNION come from its first SELECT, so the components' sum, the route's
    // lot and the margins' sum are all read back as Precio. Every branch must keep the same eleven
    // columns in the same order, and a zero or an empty text fills those it lacks.
    const QString sql =
        QStringLiteral("SELECT 'O' AS Parte, NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, Precio, "
                       "PorcentajeMargen, TipoOperacion, UnidadTiempo, TiempoPreparacionPrev, TiempoEjecucionPrev "
                       "FROM OPERAUX")
        + Condicion
        + QStringLiteral(" UNION ALL SELECT 'C', NumeroDocumento, '', '', 0, SUM(Importe), 0, '', '', 0, 0 FROM "
                         "COMPOAUX")
        + Condicion
        + QStringLiteral(" GROUP BY NumeroDocumento UNION ALL SELECT 'R', NumeroDocumento, CodigoArticulo, CodigoRuta, "
                         "0, CantidadLote, 0, '', '', 0, 0 FROM RUTAAUX")
        + Condicion
        + QStringLiteral(" UNION ALL SELECT 'M', NumeroDocumento, '', '', 0, SUM(Resultado), 0, '', '', 0, 0 FROM "
                         "MARGNAUX")
        + Condicion + QStringLiteral(" GROUP BY NumeroDocumento ORDER BY 1, 2, 3, 4, 5");
    QVariantList valores;
    // The condition appears once in each of the four branches, so its values are bound four times
    // over: three documents give twelve values.
    for (int i = 0; i < 4; ++i)
        valores += Valores;
    for (const TRegistro& r : Registros(C, sql, valores)) {
        const QString parte = r.Texto(QStringLiteral("Parte")).trimmed();
        // The first row of a document creates its entry, whichever part it belongs to. A document
        // without rows gets no entry, and callers then read a cost of zeros.
        TCosteRutaAuxiliar& coste = costes[r.Texto(QStringLiteral("NumeroDocumento")).trimmed()];
        if (parte == QLatin1String("O"))
            coste.Operaciones << r;
        else if (parte == QLatin1String("C"))
            coste.Materiales = r.Numero(QStringLiteral("Precio"));
        else if (parte == QLatin1String("R"))
            coste.Lotes.insert(r.Texto(QStringLiteral("CodigoArticulo")).trimmed() + u'|'
                                   + r.Texto(QStringLiteral("CodigoRuta")).trimmed(),
                               r.Numero(QStringLiteral("Precio")));
        else if (parte == QLatin1String("M"))
            coste.Margenes = r.Numero(QStringLiteral("Precio"));
    }
    return costes;
}

// The unit cost of one document for a quantity: materials, internal and
// external operations (with their margins, set-up spread over the route's
// lot, only for a quantity) and margin lines.
double CosteUnitarioRutaAuxiliar(const TCosteRutaAuxiliar& Coste, double Cantidad, double& PrecioMateriales,
                                 double& PrecioOperacionesInt, double& PrecioOperacionesExt)
{
    PrecioMateriales = Coste.Materiales;
    long double interno = 0;
    long double externo = 0;
    for (const TRegistro& o : Coste.Operaciones) {
        // The margin raises the price before anything else uses it: a price of 20 with a margin of
        // 10 counts as 22, for set-up and execution alike.
        const long double precio =
            o.Numero(QStringLiteral("Precio")) * (1 + o.Numero(QStringLiteral("PorcentajeMargen")) / 100.0L);
        long double lote = Coste.Lotes.value(o.Texto(QStringLiteral("CodigoArticulo")).trimmed() + u'|'
                                             + o.Texto(QStringLiteral("CodigoRuta")).trimmed());
        // A missing route or a lot of 0 counts as a lot of one, which avoids the division by zero
        // and charges the whole set-up to a single unit.
        if (lote == 0)
            lote = 1;
        // Cantidad only switches the set-up on or off; its size changes nothing, as the lot does
        // the spreading. Two units of set-up time at a price of 22 with a lot of 4 add 2 * 5.5 =
        // 11.
        const long double preparacion = Cantidad != 0 ? o.Numero(QStringLiteral("TiempoPreparacionPrev"))
                                                            * FloatValido(static_cast<double>(precio / lote), 0)
                                                      : 0.0L;
        const long double ejecucion = o.Numero(QStringLiteral("TiempoEjecucionPrev"));
        if (o.Texto(QStringLiteral("TipoOperacion")).trimmed() == QLatin1String("Interna")) {
            interno += preparacion;
            // With "P/Hora" the execution figure is pieces per hour, so the price is divided by
            // it: 22 at 11 pieces per hour gives 2 a piece. A figure of 0 adds nothing instead of
            // dividing by zero. In any other unit it is time per piece, and multiplies the price.
            if (o.Texto(QStringLiteral("UnidadTiempo")).trimmed() == QLatin1String("P/Hora")) {
                if (ejecucion != 0)
                    interno += precio / ejecucion;
            } else if (o.Numero(QStringLiteral("Precio")) != 0) {
                interno += ejecucion * precio;
            }
        } else {
            // An operation of any type but "Interna" costs its price per unit, whatever its
            // execution time.
            externo += preparacion + precio;
        }
    }
    PrecioOperacionesInt = static_cast<double>(interno);
    PrecioOperacionesExt = static_cast<double>(externo);
    // The margin lines enter only the returned total, so the three output prices add up to less or
    // more than it whenever Margenes is not 0.
    return PrecioMateriales + PrecioOperacionesInt + PrecioOperacionesExt + Coste.Margenes;
}

// Joins the proposed lines and splits the answer, so both directions must use the same separator.
const QString kSaltoLineaTarifas = QStringLiteral("\r\n");
// The trailing field of each proposed line. The list window answers the
// rows it shows without it when the user accepts, and the rows exactly as
// given when the user abandons: a line that still carries it was never
// accepted.
const QString kMarcaPropuesta = QStringLiteral("Propuesta");

const QString& AvisoTarifaNoGrabada()
{
    static const QString t = QStringLiteral("¡No ha sido posible grabar la nueva tarifa!");
    return t;
}

QString TextoTarifa(long double Valor)
{
    return fw::NumeroGeneralRegional(Valor);
}

// Fields count from 0. A line with too few fields gives an empty text, which is how a line without
// the trailing mark is told from one that has it.
QString CampoPropuesta(const QString& Linea, int Indice)
{
    return Linea.section(u'|', Indice, Indice);
}

// Succeeds only when a row was really updated: a rate that does not exist is a failure, not an
// insertion. An invalid Margen leaves the stored margin alone.
bool GrabarTarifa(fw::db::TDbConnection* Conexion, const QString& CodigoArticulo, int NumeroTarifa, double Precio,
                  const QVariant& Margen)
{
    if (!Conexion)
        return false;
    QString sql = QStringLiteral("UPDATE TARIFA SET Precio = ?");
    QVariantList valores{Precio};
    if (Margen.isValid()) {
        sql += QStringLiteral(", PorcentajeMargen = ?");
        valores << Margen;
    }
    sql += QStringLiteral(" WHERE CodigoArticulo = ? AND NumeroTarifa = ?");
    // The values follow the order of the placeholders: price, the margin if there is one, then
    // article and rate number.
    valores << CodigoArticulo << NumeroTarifa;
    const fw::db::TDbResult r = Conexion->Exec(sql, valores);
    return r.Ok() && r.RowsAffected > 0;
}

} // namespace tmdAlmacenTarifas

using namespace tmdAlmacenTarifas;

// Rates marked "SI" are rewritten at once, without asking. Those marked "I" are gathered and shown
// together in one list, and are written only if the user accepts it. Both start from the same base
// unless the rates follow the purchase price.
void TMDAlmacen::RecalculaTarifaAuto(const QString& CodigoArticulo)
{
    if (Parametro(QStringLiteral("RecalculoTarifaAuto")) != QLatin1String("SI"))
        return;
    fw::db::TDbConnection* c = Conexion();
    const TRegistro articulo =
        Registro(c, QStringLiteral("SELECT PrecioStandard, TipoIVA FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
    if (!articulo.Existe)
        return;

    // The parameter picks the base price. Any other text ends the method before a rate is read, so
    // no rate is ever computed from a base of 0 for want of a choice.
    const QString tipoPrecio = Parametro(QStringLiteral("TipoPrecioRecalculoTarifa"));
    long double base = 0;
    if (tipoPrecio == QLatin1String("Precio Medio"))
        base = PrecioMedio(CodigoArticulo);
    else if (tipoPrecio == QLatin1String("Precio Compra"))
        base = UltimoPrecioCompra(CodigoArticulo, QString());
    else if (tipoPrecio == QLatin1String("Precio Standard"))
        base = articulo.Numero(QStringLiteral("PrecioStandard"));
    else
        return;
    const long double margenDefecto = NumeroDeValor(Parametro(QStringLiteral("PorcentajeMargenTarifa")));
    const long double iva = PorcentajeIVA(c, static_cast<int>(articulo.Numero(QStringLiteral("TipoIVA"))));

    bool leidas = false;
    const QList<TRegistro> tarifas =
        Registros(c,
                  QStringLiteral("SELECT NumeroTarifa, Precio, PorcentajeMargen, AplicarIVA, RecalculoTarifaAuto,"
                                 " RedondeoA FROM TARIFA WHERE CodigoArticulo = ? ORDER BY NumeroTarifa"),
                  {CodigoArticulo}, &leidas);
    // The flag tells a failed read, which warns the user, from an article without rates, which
    // ends quietly.
    if (!leidas) {
        MensajeAviso(AvisoTarifaNoGrabada());
        return;
    }
    // A stored margin of 0 means the default margin, not a sale at cost.
    const auto margen = [&](const TRegistro& t) {
        const long double m = t.Numero(QStringLiteral("PorcentajeMargen"));
        return m == 0 ? margenDefecto : m;
    };
    // Only rates marked to include the tax carry it; for the rest the factor becomes 1.
    const auto ivaTarifa = [&](const TRegistro& t) {
        return t.Texto(QStringLiteral("AplicarIVA")).trimmed() == QLatin1String("SI") ? iva : 0.0L;
    };

    QList<TRegistro> interactivas;
    for (const TRegistro& t : tarifas) {
        const QString modo = t.Texto(QStringLiteral("RecalculoTarifaAuto")).trimmed();
        if (modo == QLatin1String("I"))
            interactivas << t;
        // Interactive rates, already gathered above, are skipped here too, so nothing is written
        // for them before the user answers.
        if (modo != QLatin1String("SI"))
            continue;
        // Margin and tax are applied one after the other, and rounding comes last so that the
        // final price is the rounded one. A base of 100 with a margin of 30 and a tax of 21 gives
        // 100 * 1.3 * 1.21 = 157.3 before rounding.
        const long double precio = RedondearMultiplo(base * (1 + margen(t) / 100) * (1 + ivaTarifa(t) / 100),
                                                     t.Numero(QStringLiteral("RedondeoA")));
        // The empty margin keeps the stored one untouched, so a rate at 0 goes on following the
        // default. A failed rate warns and the next ones are still tried.
        if (!GrabarTarifa(c, CodigoArticulo, static_cast<int>(t.Numero(QStringLiteral("NumeroTarifa"))),
                          static_cast<double>(precio), QVariant()))
            MensajeAviso(AvisoTarifaNoGrabada());
    }
    if (interactivas.isEmpty())
        return;

    // The proposals start from the last receipt line's gross price and its
    // first discount when rates follow the purchase price.
    long double descuento = 0;
    if (tipoPrecio == QLatin1String("Precio Compra")) {
        const TRegistro linea = Registro(c,
                                         QStringLiteral("SELECT Precio, Dto1 FROM LENTRADA WHERE NumeroRegistro = ?"
                                                        " AND CodigoArticulo = ? ORDER BY Linea LIMIT 1"),
                                         {UltimoDocumentoEntrada(CodigoArticulo), CodigoArticulo});
        if (linea.Existe) {
            // This replaces the base used for the automatic rates, so it must stay after their
            // loop: they apply no discount. Without a receipt line, the base stays as it was and
            // the discount 0.
            base = linea.Numero(QStringLiteral("Precio"));
            descuento = linea.Numero(QStringLiteral("Dto1"));
        }
    }
    QStringList lineas;
    QString redondeo = QStringLiteral("0");
    for (const TRegistro& t : interactivas) {
        // With a gross price of 200, a discount of 10, a margin of 25 and a tax of 21, the steps
        // are 180, 225 and 272.25, then the rounding.
        const long double nuevo =
            RedondearMultiplo(base * (1 - descuento / 100) * (1 + margen(t) / 100) * (1 + ivaTarifa(t) / 100),
                              t.Numero(QStringLiteral("RedondeoA")));
        // The order of the fields is a contract with the definition below and with the reading of
        // the answer: 0 is the rate number, 5 the margin, 6 the new price and 7 the mark. The
        // margin shown is the stored one, so a rate that follows the default shows 0 beside a
        // price computed with the default.
        lineas << TextoTarifa(t.Numero(QStringLiteral("NumeroTarifa"))) + u'|' + TextoTarifa(base) + u'|'
                      + TextoTarifa(descuento) + u'|' + TextoTarifa(t.Numero(QStringLiteral("Precio"))) + u'|'
                      + TextoTarifa(ivaTarifa(t)) + u'|' + TextoTarifa(t.Numero(QStringLiteral("PorcentajeMargen")))
                      + u'|' + TextoTarifa(nuevo) + u'|' + kMarcaPropuesta + u'|';
        // The definition has room for one rounding of the new price, so the last interactive
        // rate's is the one used. QString::number writes a decimal point whatever the user's
        // regional settings.
        redondeo = QString::number(t.Numero(QStringLiteral("RedondeoA")), 'g', 15);
    }
    // Seven fields are declared, and the mark travels as an eighth. The two formulas are inverses:
    // editing the margin recomputes the price, and editing the price recomputes the margin. From
    // the figures above, 272.25 / 1.21 = 225, and 225 * 100 / 180 - 100 gives back 25. They repeat
    // the calculation of the proposals, so a change in one must be made in the other.
    const QString definicion =
        QStringLiteral("Titulo=Nuevas Tarifas Propuestas\r\nFormato=0,0,420,0\r\nNumeroCampos=7\r\n"
                       "DefinicionCampos=NumeroTarifa,ftInteger,0,ReadOnly;PrecioCompra,ftFloat,0,ReadOnly;"
                       "Descuento,ftFloat,0,ReadOnly;PrecioTarifa,ftFloat,0,ReadOnly;IVA,ftFloat,0,ReadOnly;"
                       "PorcentajeMargen,ftFloat,0,,PrecioNuevo->((PrecioCompra*(1-(Descuento/100))*"
                       "(1+(PorcentajeMargen/100))))*(1+(IVA/100))#")
        + redondeo
        + QStringLiteral(";PrecioNuevo,ftFloat,0,,PorcentajeMargen->(((PrecioNuevo/(1+(IVA/100)))*100/"
                         "(PrecioCompra*(1-(Descuento/100))))-100)#0.01;\r\n");
    const QString respuesta = MantenimientoLista(definicion, lineas.join(kSaltoLineaTarifas));
    const QStringList devueltas = respuesta.split(kSaltoLineaTarifas, Qt::SkipEmptyParts);
    // All lines are checked before the first is written, so an abandoned list can't leave some
    // rates changed.
    for (const QString& l : devueltas)
        if (CampoPropuesta(l, 7) == kMarcaPropuesta)
            return; // abandoned: nothing is written
    for (const QString& l : devueltas) {
        if (l.trimmed().isEmpty())
            continue;
        const int numero = static_cast<int>(TextoAFloatDef(CampoPropuesta(l, 0)));
        // Here the margin is written along with the price, unlike in the automatic pass, because
        // the user may have edited either. Each line is saved on its own, and a failure does not
        // stop the rest.
        if (!GrabarTarifa(c, CodigoArticulo, numero, TextoAFloatDef(CampoPropuesta(l, 6)),
                          TextoAFloatDef(CampoPropuesta(l, 5))))
            MensajeAviso(QStringLiteral("¡Tarifa no actualizada!"));
    }
}

// Adds the components at their average cost to the operations at the rate of their process, for
// the quantities and times of the route as stored.
double TMDAlmacen::PrecioCosteMontaje(const QString& CodigoArticulo, const QString& CodigoRuta)
{
    fw::db::TDbConnection* c = Conexion();
    bool componentesLeidos = false;
    bool operacionesLeidas = false;
    bool parametrosLeidos = false;
    const QList<TRegistro> componentes =
        Registros(c,
                  QStringLiteral("SELECT CodigoComponente, Cantidad, Tipo FROM COMPONEN WHERE CodigoArticulo = ?"
                                 " AND CodigoRuta = ? ORDER BY NumeroSecuencia"),
                  {CodigoArticulo, CodigoRuta}, &componentesLeidos);
    const QList<TRegistro> operaciones =
        Registros(c,
                  QStringLiteral("SELECT CodigoProceso, TiempoPreparacionPrev, TiempoEjecucionPrev, UnidadTiempo"
                                 " FROM OPERCION WHERE CodigoArticulo = ? AND CodigoRuta = ? ORDER BY NumeroOperacion"),
                  {CodigoArticulo, CodigoRuta}, &operacionesLeidas);
    const TRegistro produccion =
        Registro(c, QStringLiteral("SELECT IncluirDesperdicioEnCoste FROM PARAPROD ORDER BY IdRegistro LIMIT 1"), {},
                 &parametrosLeidos);
    // If any of the three reads fails the cost is 0, not a partial sum that would look like a real
    // one.
    if (!componentesLeidos || !operacionesLeidas || !parametrosLeidos)
        return 0;
    const bool conDesperdicio =
        produccion.Texto(QStringLiteral("IncluirDesperdicioEnCoste")).trimmed() == QLatin1String("SI");

    long double coste = 0;
    for (const TRegistro& r : componentes) {
        const long double valor = static_cast<long double>(r.Numero(QStringLiteral("Cantidad")))
                                  * PrecioMedio(r.Texto(QStringLiteral("CodigoComponente")));
        // Waste comes back: it lowers the cost only when it is counted.
        if (r.Texto(QStringLiteral("Tipo")).trimmed() != QLatin1String("Desperdicio"))
            coste += valor;
        else if (conDesperdicio)
            coste -= valor;
    }
    for (const TRegistro& o : operaciones) {
        const long double tarifa =
            NumeroDeValor(ValorSentencia(c, QStringLiteral("SELECT TarifaCTS FROM PROCESO WHERE Codigo = ?"),
                                         {o.Texto(QStringLiteral("CodigoProceso"))}));
        // The set-up is charged whole, with no lot to spread it over, unlike in the cost of
        // auxiliary route documents.
        coste += o.Numero(QStringLiteral("TiempoPreparacionPrev")) * tarifa;
        const long double ejecucion = o.Numero(QStringLiteral("TiempoEjecucionPrev"));
        // A process rate of 30 at 12 pieces per hour adds 2.5; in any other unit, a time of 0.5
        // adds 15. An execution figure of 0 adds nothing and keeps the division from failing.
        if (ejecucion != 0)
            coste += o.Texto(QStringLiteral("UnidadTiempo")).trimmed() == QLatin1String("P/Hora") ? tarifa / ejecucion
                                                                                                  : tarifa * ejecucion;
    }
    return static_cast<double>(coste);
}

double TMDAlmacen::PrecioCostoUnitario(const QString& NumeroDocumento, double Cantidad, double& PrecioMateriales,
                                       double& PrecioOperacionesInt, double& PrecioOperacionesExt)
{
    // The replacement takes over entirely. If the routine is declared redefined but no function is
    // set, the result is 0 and the output prices are not touched.
    if (EsRutinaRedefinida(QStringLiteral("PrecioCostoUnitario"))) {
        const auto& gancho = MDAlmacenExt().PrecioCostoUnitario;
        return gancho ? gancho(NumeroDocumento, Cantidad, PrecioMateriales, PrecioOperacionesInt, PrecioOperacionesExt)
                      : 0;
    }
    fw::db::TDbConnection* c = Conexion();
    // The offer line the document names ("offer/line").
    if (Cantidad == 0)
        Cantidad = NumeroDeValor(ValorSentencia(c,
                                                QStringLiteral("SELECT Cantidad FROM LOFERTA WHERE NumeroOferta = ?"
                                                               " AND Linea = ?"),
                                                {NumeroDocumento.section(u'/', 0, 0).trimmed().toInt(),
                                                 NumeroDocumento.section(u'/', 1, 1).trimmed().toInt()}));
    const QString condicion = QStringLiteral(" WHERE NumeroDocumento = ?");
    // The costs are stored under trimmed document names, so NumeroDocumento must come without
    // surrounding spaces to be found. A document without costing rows gives a cost of 0.
    const TCosteRutaAuxiliar coste = LeerCosteRutaAuxiliar(c, condicion, {NumeroDocumento}).value(NumeroDocumento);
    return CosteUnitarioRutaAuxiliar(coste, Cantidad, PrecioMateriales, PrecioOperacionesInt, PrecioOperacionesExt);
}

// Prices many lines of one offer with a single read. Cantidades goes from line number to quantity,
// and the result from "offer/line" to unit cost.
QHash<QString, double> PreciosCostoUnitariosOferta(TMDAlmacen& Almacen, int NumeroOferta,
                                                   const QHash<int, double>& Cantidades)
{
    QHash<QString, double> precios;
    const QString prefijo = QString::number(NumeroOferta) + u'/';
    // These receive the partial prices that the cost functions hand back; only the total is kept.
    double m = 0, i = 0, e = 0;
    // A redefined calculation works one document at a time, so it is called for each line; the
    // joint read below would bypass it.
    if (TMDAlmacen::EsRutinaRedefinida(QStringLiteral("PrecioCostoUnitario"))) {
        for (auto l = Cantidades.cbegin(); l != Cantidades.cend(); ++l)
            precios.insert(prefijo + QString::number(l.key()),
                           Almacen.PrecioCostoUnitario(prefijo + QString::number(l.key()), l.value(), m, i, e));
        return precios;
    }
    // Without lines the condition would end in an empty IN (), which is not valid SQL.
    if (Cantidades.isEmpty())
        return precios;
    // The documents of the lines asked for, each bound: a page of a grid
    // reads its own lines' rows, the whole offer its every line's.
    QVariantList documentos;
    QString marcas;
    // Documents and placeholders grow in the same loop, so their numbers match: three lines give
    // "?, ?, ?" and three values.
    for (auto l = Cantidades.cbegin(); l != Cantidades.cend(); ++l) {
        documentos << prefijo + QString::number(l.key());
        marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    const QHash<QString, TCosteRutaAuxiliar> costes = LeerCosteRutaAuxiliar(
        Almacen.Conexion(), QStringLiteral(" WHERE NumeroDocumento IN (") + marcas + u')', documentos);
    for (auto l = Cantidades.cbegin(); l != Cantidades.cend(); ++l) {
        const QString documento = prefijo + QString::number(l.key());
        // Every line asked for gets an entry, at 0 when it has no costing rows. The quantity is
        // used as given: a 0 leaves the set-up out and is not looked up in the offer, as it is for
        // a single document.
        precios.insert(documento, CosteUnitarioRutaAuxiliar(costes.value(documento), l.value(), m, i, e));
    }
    return precios;
}
