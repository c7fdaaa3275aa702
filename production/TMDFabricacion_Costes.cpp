// How much of an order was served and made, what it really cost, its
// planned and real costs by kind of unit, and the number of a new order.
#include "production/TMDFabricacion.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

namespace tmdFabricacionCostes {

// The widths of a series' numbers; any other width counts as the widest.
constexpr int kDigitosMinimos = 4;
// Nine digits is also the widest number that surely fits an int: the highest range end built
// below, 999999999, stays under 2147483647, while a ten-digit one might not.
constexpr int kDigitosMaximos = 9;

} // namespace tmdFabricacionCostes

using namespace tmdFabricacionCostes;

// Reads the order's own text of delivery notes, has LineasAlbaranOT turn it into note and line
// pairs, and adds up the quantity of each pair with one query apiece. A pair written twice in the
// text counts twice. The result is also 0 when there is no connection or a query fails, so 0 alone
// does not prove that nothing was served.
double TMDFabricacion::CantidadServidaOT(int NumeroOrden)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    fw::db::TDbError error;
    const QString lista =
        c->Scalar(QStringLiteral("SELECT NumeroAlbaran FROM ORDENF WHERE NumeroOrden = ?"), {NumeroOrden}, &error)
            .toString();
    if (error.IsError()) {
        AvisarFalloSQL(error);
        return 0;
    }
    long double servida = 0;
    for (const auto& [albaran, linea] : LineasAlbaranOT(lista)) {
        const QVariant cantidad =
            c->Scalar(QStringLiteral("SELECT Cantidad FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?"),
                      {albaran, linea}, &error);
        // One failed line drops what was added so far: the caller gets 0 instead of a partial sum
        // that would look like a real quantity.
        if (error.IsError()) {
            AvisarFalloSQL(error);
            return 0;
        }
        servida += fw::db::NumeroDeValor(cantidad);
    }
    return static_cast<double>(servida);
}

double TMDFabricacion::CantidadFabricadaOT(int NumeroOrden)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    fw::db::TDbError error;
    const QVariant v = c->Scalar(QStringLiteral("SELECT SUM(Cantidad) FROM MOVIMTO WHERE TipoMovimiento = 'EOF' "
                                                "AND NumeroDocumento = ? AND COALESCE(LineaDocumento, 0) = 0"),
                                 {NumeroOrden}, &error);
    if (error.IsError())
        AvisarFalloSQL(error);
    return fw::db::NumeroDeValor(v);
}

// Adds three sums read as one row: materials, external work and labour. The order's number has no
// say in which costs labour includes; that comes from the parameter IncluirGastosEnCostes. Without
// a connection or after a failed query the cost is 0.
double TMDFabricacion::ValoracionRealOrden(int NumeroOrden)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    const bool conGastos = Parametro(QStringLiteral("IncluirGastosEnCostes")) == QLatin1String("SI");
    // Each part needs its own COALESCE, since in SQL one NULL makes the whole addition NULL and
    // SUM would then skip the report. An amount of 100 with no expenses and 10 kilometres at 0.5
    // gives 100 + 0 + 5 = 105. The kilometre price belongs to the order, hence the join to ORDENF
    // further down.
    const QString manoObra = conGastos ? QStringLiteral("COALESCE(P.Importe, 0) + COALESCE(P.ImporteGastos, 0) + "
                                                        "COALESCE(P.Kilometros, 0) * COALESCE(O.PrecioKilometro, 0)")
                                       : QStringLiteral("COALESCE(P.Importe, 0)");
    // Materials, external work at its receipt's rate (as received when
    // the receipt has none), and labour: one round trip.
    const QString sql =
        QStringLiteral("SELECT (SELECT SUM(Importe) FROM PARTMATF WHERE NumeroOrden = ?), "
                       "(SELECT SUM(CASE WHEN COALESCE(E.Cambio, 0) <> 0 THEN L.Importe * E.Cambio ELSE L.Importe "
                       "END) FROM LENTRADA L INNER JOIN ENTRADA E ON E.NumeroRegistro = L.NumeroRegistro "
                       "WHERE L.Destino LIKE ?), (SELECT SUM(")
        + manoObra
        + QStringLiteral(") FROM PARTEF P LEFT JOIN ORDENF O ON O.NumeroOrden = P.NumeroOrden "
                         "WHERE P.NumeroOrden = ?)");
    long double total = 0;
    fw::db::TDbError error;
    // The values are bound by position, so their order must follow the question marks in the text:
    // the order for materials, the LIKE pattern for external work, the order again for labour. The
    // pattern covers the references of all the order's units.
    if (!c->ReadRows(
            sql,
            {NumeroOrden, ReferenciaUnidadOT(QStringLiteral("UE:"), NumeroOrden, QStringLiteral("%")), NumeroOrden}, 3,
            [&](const QVariant* v) {
                for (int i = 0; i < 3; ++i)
                    total += fw::db::NumeroDeValor(v[i]);
            },
            &error)) {
        AvisarFalloSQL(error);
        return 0;
    }
    return static_cast<double>(total);
}

// The dates narrow only the real costs, which come from the three SituacionUnidad methods, called
// with an empty unit to take the order as a whole. The planned costs are then summed here in one
// statement. If that statement fails, the failure is reported and the real costs already found are
// kept.
void TMDFabricacion::CalculaCostesOT(int NumeroOrden, const QDateTime& DesdeFecha, const QDateTime& HastaFecha,
                                     double& CostePrevistoCOM, double& CosteRealCOM, double& CostePrevistoINT,
                                     double& CosteRealINT, double& CostePrevistoEXT, double& CosteRealEXT)
{
    // Cleared before the checks, so that a caller passing order 0, or one without a connection,
    // reads zeros and not whatever its variables held.
    CostePrevistoCOM = CosteRealCOM = CostePrevistoINT = CosteRealINT = CostePrevistoEXT = CosteRealEXT = 0;
    fw::db::TDbConnection* c = Conexion();
    if (NumeroOrden == 0 || !c)
        return;
    CosteRealCOM = SituacionUnidadCOM(NumeroOrden, QString(), DesdeFecha, HastaFecha).value(1).toDouble();
    CosteRealINT = SituacionUnidadINT(NumeroOrden, QString(), DesdeFecha, HastaFecha, QString()).value(1).toDouble();
    CosteRealEXT = SituacionUnidadEXT(NumeroOrden, QString(), DesdeFecha, HastaFecha).value(1).toDouble();
    // The planned costs whatever the dates; inspections cost nothing planned.
    fw::db::TDbError error;
    // Internal work is time by rate: 2 at 30 plans 60. External work is both prices together by
    // quantity: (10 + 5) * 4 plans 60, and a missing price counts as 0. The COALESCE on
    // TipoOperacion keeps the operations without a type: NULL <> 'Control' is not true in SQL, so
    // they would drop out of the sum.
    if (!c->ReadRows(
            QStringLiteral("SELECT (SELECT SUM(Importe) FROM UDADCOM WHERE NumeroOrden = ?), "
                           "(SELECT SUM(Tiempo * Tarifa) FROM UDADINT WHERE NumeroOrden = ? "
                           "AND COALESCE(TipoOperacion, '') <> 'Control'), "
                           "(SELECT SUM((COALESCE(PrecioTrabajos, 0) + COALESCE(PrecioMateriales, 0)) "
                           "* Cantidad) FROM UDADEXT WHERE NumeroOrden = ?)"),
            {NumeroOrden, NumeroOrden, NumeroOrden}, 3,
            [&](const QVariant* v) {
                CostePrevistoCOM = fw::db::NumeroDeValor(v[0]);
                CostePrevistoINT = fw::db::NumeroDeValor(v[1]);
                CostePrevistoEXT = fw::db::NumeroDeValor(v[2]);
            },
            &error))
        AvisarFalloSQL(error);
}

// Gives the number after the highest one in use, over all orders or within the range of a series,
// and -1 when it cannot tell: no connection, a failed query or an unknown series. Nothing is
// reserved here; the number is taken only once the caller inserts the order.
int TMDFabricacion::NuevoNumeroOrden(int CodigoSerie)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return -1;
    fw::db::TDbError error;
    // The parameters as they stand now: another user may have changed them.
    const QString series =
        c->Scalar(QStringLiteral("SELECT Series FROM PARAFABR WHERE IdRegistro = 1"), {}, &error).toString().trimmed();
    if (error.IsError()) {
        AvisarFalloSQL(error);
        return -1;
    }
    if (series != QLatin1String("SI")) {
        const QVariant mayor = c->Scalar(QStringLiteral("SELECT MAX(NumeroOrden) FROM ORDENF"), {}, &error);
        if (error.IsError()) {
            AvisarFalloSQL(error);
            return -1;
        }
        return static_cast<int>(fw::db::NumeroDeValor(mayor)) + 1;
    }
    // Tells a series that does not exist, which ends in -1, from one whose number of digits is
    // empty or out of bounds, which goes on with nine digits.
    bool existe = false;
    int digitos = 0;
    if (!c->ReadRows(
            QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {CodigoSerie}, 1,
            [&](const QVariant* v) {
                existe = true;
                digitos = static_cast<int>(fw::db::NumeroDeValor(v[0]));
            },
            &error)) {
        AvisarFalloSQL(error);
        return -1;
    }
    if (!existe)
        return -1;
    if (digitos < kDigitosMinimos || digitos > kDigitosMaximos)
        digitos = kDigitosMaximos;
    const QString codigo = QString::number(CodigoSerie);
    // The code is padded to the full width with zeros for the lower end and with nines for the
    // upper. Series 12 with 6 digits gives 120000 to 129999.
    const int desde = (codigo + QStringLiteral("000000000")).left(digitos).toInt();
    const int hasta = (codigo + QStringLiteral("999999999")).left(digitos).toInt();
    // MAX over no rows is NULL, so the first order of a series takes the number after the lower
    // end: 120001 in a range from 120000. With 120057 as the highest, the next is 120058.
    const QVariant mayor =
        c->Scalar(QStringLiteral("SELECT MAX(NumeroOrden) FROM ORDENF WHERE NumeroOrden >= ? AND NumeroOrden <= ?"),
                  {desde, hasta}, &error);
    if (error.IsError()) {
        AvisarFalloSQL(error);
        return -1;
    }
    // A full range gives the number past its bound; the caller's insert
    // then says so.
    return (mayor.isNull() || !mayor.isValid() ? desde : static_cast<int>(fw::db::NumeroDeValor(mayor))) + 1;
}
