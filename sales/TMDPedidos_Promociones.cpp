// Promotions applied to a customer order (PROMCION).
//
// A linear promotion ("Lineal") acts on each ordinary line whose customer
// and article it admits: it splits the line into paid and promotional
// units, adds a discount, sets a promotional price or adds a gift line. A
// global one ("Global") acts on the whole order once the sum of its line
// amounts reaches CantidadX: the order's special discount or a gift line
// at the end. "NoAcumulable" excludes the others.
//
// The run reads the order once, works its lines out in memory, each
// promotion seeing what the earlier ones left (the amount always that of
// the line's quantity, price and discounts), and writes them in one
// transaction: every ordinary line first to the negative of its new
// position, then all of them back to 1 … n, promotional lines right after
// their source line and global gifts last. Eco-tax lines (9000 and up)
// are left where they are and rebuilt after. Any failure rolls the whole
// run back and is told; nothing is asked.
//
// An order whose lines are referenced by their number elsewhere (a work
// order, a variable structure, a purchase order line bought for it) is
// refused: renumbering would break those links.
//
// Filters (FiltroObjetivos for customers, FiltroObjetos for articles) are
// Name=Value lines:
//   Codigo=10..20          a range of codes (both ends included)
//   Codigo=10,12,15        a list of codes
//   Codigo=10              one code
//   GA.ZONA.(GA)=N1..N3    a range of analysis groups of category ZONA (the
//                          text of the name between its first and second "."),
//                          or GA.ZONA.(GA)=N1 for a single group
// A later "Codigo=" line replaces an earlier one; other lines are ignored;
// an empty filter admits everything. Every value reaches SQL bound.
#include "sales/TMDPedidos.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/TMDAlmacen.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace promocionesPedido {

// Warning shown by AplicarPromociones when TieneLineasEnlazadas finds a link; the order is then
// left as it was, with no transaction opened.
const QString kEnlazadas = QStringLiteral(
    "¡No se pueden aplicar promociones a un pedido con líneas enlazadas a órdenes, estructuras o pedidos de proveedor!");
// Thrown by Escribir, so the user sees it as the reason after the rollback.
const QString kLimiteLineasPromocion = QStringLiteral("¡El pedido no admite más líneas!");
// Serves both as the upper bound when LeerPedido selects lines and as the ceiling in Escribir. The
// two must agree, or a renumbered line could take the number of an eco-tax line.
constexpr int kPrimeraLineaEco = 9000;

// One promotion as PromocionesEnVigor reads it. It has no field that says what it gives:
// AplicarPromocionLinea and AplicarGlobales decide that from which amounts are filled, in a fixed
// order of preference.
struct TPromocion {
    int Codigo = 0;
    QString Comportamiento;
    // For a linear promotion, the units the line must reach; for a global one, the sum of line
    // amounts the order must reach.
    double CantidadX = 0;
    // Promotional units for each CantidadX units of the line. When equal to CantidadX there is no
    // split, and the line must have exactly that quantity for the promotion to apply.
    double CantidadY = 0;
    double Descuento = 0;
    double Precio = 0;
    // With a promotional price, true also clears the three discounts of the line; false leaves
    // them to act on the new price.
    bool EsPrecioNeto = false;
    QString CodigoArticuloRegalo;
    QString FiltroObjetivos;
    QString FiltroObjetos;
    QDateTime FechaInicio;
    // The comparison is exact in case, and any other text lets the promotion combine with others.
    bool NoAcumulable() const { return Comportamiento.trimmed() == QLatin1String("NoAcumulable"); }
};

// A line in memory, either read from LPEDIDO or added by the run. LineaOriginal tells Escribir
// which of the two it is, and so whether to update or insert.
struct TLineaPromocion {
    int LineaOriginal = 0; // 0 for a line the run adds
    QString CodigoArticulo;
    QString Descripcion;
    QString DescripcionAmpliada;
    double Cantidad = 0;
    double Precio = 0;
    double Dto1 = 0;
    double Dto2 = 0;
    double Dto3 = 0;
    // Derived from the quantity, price and discounts. Recalcular must follow a change to any of
    // them, because AplicarGlobales sums this value and Escribir stores it as it stands.
    double Importe = 0;
    double PorcentajeIVA = 0;
    double PorcentajeRgo = 0;
    QString Estado;
    // Codes of the linear promotions applied, joined by "+", such as "5+8". A line that gets none
    // in this run keeps the text it was read with.
    QString CodigoPromocion;
};

// A failed step of the run: its reason ends in the warning.
struct EFalloPromociones : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a failed statement into an exception, so Escribir can run its statements in sequence and
// leave the rollback to AplicarPromociones.
void Comprobar(const fw::db::TDbResult& R)
{
    if (!R.Ok())
        throw EFalloPromociones(R.Error.Text.toStdString());
}

// Calls Fila once per row, so a query without rows leaves the caller's variables untouched. A
// failed read throws instead of looking like an empty result.
void Leer(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Parametros, int Columnas,
          const std::function<void(const QVariant*)>& Fila)
{
    fw::db::TDbError e;
    if (!C.ReadRows(Sql, Parametros, Columnas, Fila, &e))
        throw EFalloPromociones(e.Text.toStdString());
}

// Makes a database null and an empty text the same to the rest of the run.
QString Texto(const QVariant& V)
{
    return V.isNull() ? QString() : V.toString();
}

// A filter read from its lines: the code condition and the group list.
struct TFiltro {
    QStringList Codigos; // one code, or the list
    // Meaningful while Rango is true; Admite does not look at them otherwise.
    QString Desde, Hasta; // a range when Desde or Hasta is set
    bool Rango = false;
    // Each entry repeats the single group as both ends when the filter gives no range, so whoever
    // reads the list deals with one shape.
    QStringList Grupos; // "category|from|to"
    bool Vacio() const { return Codigos.isEmpty() && !Rango && Grupos.isEmpty(); }
};

// Group lines add up while code lines replace each other. The lines "Codigo=10,12" and then
// "Codigo=10..20" leave Codigos empty, Rango true, Desde "10" and Hasta "20".
TFiltro LeerFiltro(const QString& Texto)
{
    TFiltro f;
    for (QString linea : Texto.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        linea = linea.trimmed();
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const QString nombre = linea.left(igual);
        const QString valor = linea.mid(igual + 1).trimmed();
        if (linea.contains(QLatin1String("(GA)"))) {
            // "GA.ZONA.(GA)" splits into three parts and the category is the second. With fewer
            // parts, or no value, the line is skipped instead of producing an incomplete
            // condition.
            const QStringList partes = nombre.split(QLatin1Char('.'));
            if (partes.size() < 3 || valor.isEmpty())
                continue;
            // "N1..N3" for ZONA gives "ZONA|N1|N3", and a plain "N1" gives "ZONA|N1|N1".
            const qsizetype puntos = valor.indexOf(QLatin1String(".."));
            const QString desde = puntos >= 0 ? valor.left(puntos).trimmed() : valor;
            const QString hasta = puntos >= 0 ? valor.mid(puntos + 2).trimmed() : valor;
            f.Grupos << partes.at(1).trimmed() + QLatin1Char('|') + desde + QLatin1Char('|') + hasta;
        } else if (linea.contains(QLatin1String("Codigo="))) {
            // Cleared before the value is examined, so the range and the list are never both in
            // force, and a "Codigo=" with nothing after it removes the earlier condition.
            f.Codigos.clear();
            f.Rango = false;
            if (const qsizetype puntos = valor.indexOf(QLatin1String("..")); puntos >= 0) {
                f.Rango = true;
                f.Desde = valor.left(puntos).trimmed();
                f.Hasta = valor.mid(puntos + 2).trimmed();
            } else if (valor.contains(QLatin1Char(','))) {
                for (const QString& c : valor.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    f.Codigos << c.trimmed();
            } else if (!valor.isEmpty()) {
                f.Codigos << valor;
            }
        }
    }
    return f;
}

// Whether the customer (EsCliente) or the article of code Codigo passes
// the filter's code condition and group ranges.
bool Admite(fw::db::TDbConnection& C, const QString& TextoFiltro, bool EsCliente, const QVariant& Codigo)
{
    // The whole check is one query on the code: the row comes back when every condition holds, so
    // the code and group conditions of a filter must both be met.
    const TFiltro f = LeerFiltro(TextoFiltro);
    // Also true for a text made up entirely of lines LeerFiltro ignores; such a filter admits
    // everyone.
    if (f.Vacio())
        return true;
    const QString campo = EsCliente ? QStringLiteral("C.Codigo") : QStringLiteral("A.Codigo");
    // Customer codes are bound as integers, so 9 lies below 10 in a range; article codes stay text
    // even when they are all digits. A customer value that is not a number is bound as text too.
    const auto valor = [EsCliente](const QString& V) -> QVariant {
        bool ok = false;
        const int n = V.toInt(&ok);
        return EsCliente && ok ? QVariant(n) : QVariant(V);
    };
    QString sql = EsCliente ? QStringLiteral("SELECT C.Codigo FROM CLIENTE C ") : QStringLiteral("SELECT A.Codigo FROM ARTICULO A ");
    QString join, dondeGrupos;
    if (!f.Grupos.isEmpty()) {
        // Group conditions cannot be built without the data module. Refusing is the cautious
        // answer, as going on would drop the condition and admit too much.
        if (!ModuloDatos)
            return false;
        // The group lines become SQL here: a join placed before WHERE and a condition added at the
        // end. The link text ties the groups to the customer or the article of the outer query.
        ModuloDatos->AsignaCondicionesSQLGA(f.Grupos.join(QStringLiteral("\r\n")),
                                            EsCliente ? QStringLiteral("CLIENTE=C.Codigo")
                                                      : QStringLiteral("ARTICULO=A.Codigo"),
                                            join, dondeGrupos);
    }
    // The values must follow the order of the question marks in the text: first the code tested,
    // then the two ends of the range or the items of the list.
    QVariantList parametros{Codigo};
    sql += join + QStringLiteral(" WHERE ") + campo + QStringLiteral(" = ?");
    if (f.Rango) {
        sql += QStringLiteral(" AND ") + campo + QStringLiteral(" >= ? AND ") + campo + QStringLiteral(" <= ?");
        parametros << valor(f.Desde) << valor(f.Hasta);
    } else if (!f.Codigos.isEmpty()) {
        // One question mark per code, so a list of three gives "IN (?,?,?)" with three values
        // added in the same order.
        QStringList marcas;
        for (const QString& c : f.Codigos) {
            marcas << QStringLiteral("?");
            parametros << valor(c);
        }
        sql += QStringLiteral(" AND ") + campo + QStringLiteral(" IN (") + marcas.join(QLatin1Char(','))
               + QLatin1Char(')');
    }
    if (!dondeGrupos.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + dondeGrupos + QLatin1Char(')');
    // The content of the row does not matter, only that there is one.
    bool admitido = false;
    Leer(C, sql, parametros, 1, [&](const QVariant*) { admitido = true; });
    return admitido;
}

// The promotions of a kind ("Lineal", "Global") in force on the date, in
// the order of their codes.
QList<TPromocion> PromocionesEnVigor(fw::db::TDbConnection& C, const QString& Tipo, const QDate& Fecha)
{
    QList<TPromocion> r;
    // Both limits cover the whole day. A promotion that starts at 18:00 on the date is already in
    // force, because the start is compared with 23:59:59, and one that ends at 00:00 that day
    // still is, because the end is compared with midnight.
    const QDateTime dia(Fecha, QTime(0, 0));
    // The order by code matters later: linear promotions act in this order, each on what the
    // previous one left, and equal candidates are resolved in favour of the lower code.
    Leer(C,
         QStringLiteral("SELECT Codigo, Comportamiento, CantidadX, CantidadY, Descuento, Precio, EsPrecioNeto, "
                        "CodigoArticuloRegalo, FiltroObjetivos, FiltroObjetos, FechaInicio FROM PROMCION "
                        "WHERE Situacion = ? AND Tipo = ? AND FechaInicio <= ? AND FechaFinal >= ? AND Origen = ? "
                        "ORDER BY Codigo"),
         {QStringLiteral("Activa"), Tipo, QDateTime(Fecha, QTime(23, 59, 59)), dia, QStringLiteral("ERP")}, 11,
         [&](const QVariant* v) {
             TPromocion p;
             p.Codigo = v[0].toInt();
             p.Comportamiento = Texto(v[1]);
             p.CantidadX = fw::db::NumeroDeValor(v[2]);
             p.CantidadY = fw::db::NumeroDeValor(v[3]);
             p.Descuento = fw::db::NumeroDeValor(v[4]);
             p.Precio = fw::db::NumeroDeValor(v[5]);
             p.EsPrecioNeto = Texto(v[6]).trimmed() == QLatin1String("SI");
             p.CodigoArticuloRegalo = Texto(v[7]).trimmed();
             p.FiltroObjetivos = Texto(v[8]);
             p.FiltroObjetos = Texto(v[9]);
             p.FechaInicio = fw::db::FechaDeValor(v[10]);
             r << p;
         });
    return r;
}

// Narrows the promotions in force to those that admit this customer and article, keeping their
// order. An order without a customer gets none. The quantity is not looked at here;
// AplicarLineales does that.
QList<TPromocion> PromocionesLinealesArticulo(fw::db::TDbConnection& C, const QList<TPromocion>& Lineales,
                                              int CodigoCliente, const QString& CodigoArticulo)
{
    QList<TPromocion> r;
    if (CodigoCliente == 0)
        return r;
    for (const TPromocion& p : Lineales) {
        if (!Admite(C, p.FiltroObjetivos, true, CodigoCliente))
            continue;
        // A line without an article code, such as a text line, is not tested against the article
        // filter, so the promotion stays in the list for it.
        if (!CodigoArticulo.isEmpty() && !p.FiltroObjetos.trimmed().isEmpty()
            && !Admite(C, p.FiltroObjetos, false, CodigoArticulo))
            continue;
        r << p;
    }
    return r;
}

// "|" and the names of the promotion's filled fields, each followed by "|",
// then "Global|".
QString DescriptorPromocion(const TPromocion& P)
{
    // A discount of 5 from an amount of 100 gives "|Descuento|CantidadX|Global|". The bar on both
    // sides of each name lets AplicarGlobales look for a whole name and not part of one.
    QString d = QStringLiteral("|");
    if (P.Descuento != 0)
        d += QStringLiteral("Descuento|");
    if (P.Precio != 0)
        d += QStringLiteral("Precio|");
    if (!P.CodigoArticuloRegalo.isEmpty())
        d += QStringLiteral("CodigoArticuloRegalo|");
    if (P.CantidadX != 0)
        d += QStringLiteral("CantidadX|");
    if (P.CantidadY != 0)
        d += QStringLiteral("CantidadY|");
    return d + QStringLiteral("Global|");
}

// Gives the customer's global promotions as "code:descriptor" entries. If one or more are
// NoAcumulable, the one that started last is returned alone. The order's total is not known here,
// so CantidadX is left for AplicarGlobales to check.
QStringList GlobalesCliente(fw::db::TDbConnection& C, const QList<TPromocion>& Globales, int CodigoCliente)
{
    if (CodigoCliente == 0)
        return {};
    QString candidata;
    // A starting point earlier than any real start date. The comparison is strict, so of two
    // NoAcumulable promotions starting at the same moment the one with the lower code stays.
    QDateTime inicioCandidata(QDate(1899, 12, 30), QTime(0, 0));
    QStringList lista;
    for (const TPromocion& p : Globales) {
        if (!Admite(C, p.FiltroObjetivos, true, CodigoCliente))
            continue;
        const QString entrada = QString::number(p.Codigo) + QLatin1Char(':') + DescriptorPromocion(p);
        if (p.NoAcumulable() && p.FechaInicio > inicioCandidata) {
            inicioCandidata = p.FechaInicio;
            candidata = entrada;
        }
        // The prefix puts promotions with a CantidadY ahead of the rest. The sort is by text, so
        // within a group code 10 comes before code 9; the two prefix characters are removed
        // afterwards.
        lista << (p.CantidadY > 0 ? QStringLiteral("1;") : QStringLiteral("2;")) + entrada;
    }
    if (!candidata.isEmpty())
        return {candidata};
    std::sort(lista.begin(), lista.end());
    for (QString& e : lista)
        e = e.mid(2);
    return lista;
}

// One run over one order. The object gathers lines, codes and discount as it goes, so it serves
// for a single call of Ejecutar, and the caller must have opened the transaction and must commit
// it or roll it back.
class TRunPromociones {
public:
    TRunPromociones(fw::db::TDbConnection& C, int Pedido) : fC(C), fPedido(Pedido) { }

    void Ejecutar()
    {
        // Must come first: the date picks the promotions, the customer passes through their
        // filters and the currency enters every amount.
        LeerPedido();
        const QList<TPromocion> lineales = PromocionesEnVigor(fC, QStringLiteral("Lineal"), fFecha.date());
        QList<TLineaPromocion> resultado;
        // Works on a copy, so fLineas keeps the order as it was read.
        for (TLineaPromocion linea : std::as_const(fLineas)) {
            QList<TLineaPromocion> nuevas;
            const QString estado = linea.Estado.trimmed();
            // Cancelled and finished lines get no promotion but still go into the result, since
            // every ordinary line has to be renumbered with the others.
            if (estado != QLatin1String("Anulado") && estado != QLatin1String("Terminado"))
                AplicarLineales(PromocionesLinealesArticulo(fC, lineales, fCliente, linea.CodigoArticulo.trimmed()),
                                linea, nuevas);
            // The source line is appended after AplicarLineales has changed it, and its new lines
            // directly behind; the position in this list becomes the line number.
            resultado << linea << nuevas;
        }
        // Runs after the loop because the total it compares must include the discounts, prices and
        // splits of all the lines, and because its gifts go to the end.
        AplicarGlobales(resultado);
        Escribir(resultado);
    }

private:
    void LeerPedido()
    {
        bool hay = false;
        Leer(fC, QStringLiteral("SELECT Fecha, CodigoCliente, CodigoMoneda, DtoEspecial FROM PEDIDO WHERE NumeroRegistro = ?"),
             {fPedido}, 4, [&](const QVariant* v) {
                 hay = true;
                 fFecha = fw::db::FechaDeValor(v[0]);
                 fCliente = v[1].toInt();
                 fMoneda = v[2].toInt();
                 fDtoEspecial = fw::db::NumeroDeValor(v[3]);
             });
        // An order that does not exist stops the run here, before anything is written.
        if (!hay)
            throw EFalloPromociones("PEDIDO " + std::to_string(fPedido));
        // Reading by line number keeps the user's order, since Escribir numbers the lines by their
        // place in the list.
        Leer(fC,
             QStringLiteral("SELECT Linea, CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, Precio, Dto1, "
                            "Dto2, Dto3, Importe, PorcentajeIVA, PorcentajeRgo, Estado, CodigoPromocion FROM LPEDIDO "
                            "WHERE NumeroRegistro = ? AND Linea < ? ORDER BY Linea"),
             {fPedido, kPrimeraLineaEco}, 14, [&](const QVariant* v) {
                 TLineaPromocion l;
                 l.LineaOriginal = v[0].toInt();
                 l.CodigoArticulo = Texto(v[1]);
                 l.Descripcion = Texto(v[2]);
                 l.DescripcionAmpliada = Texto(v[3]);
                 l.Cantidad = fw::db::NumeroDeValor(v[4]);
                 l.Precio = fw::db::NumeroDeValor(v[5]);
                 l.Dto1 = fw::db::NumeroDeValor(v[6]);
                 l.Dto2 = fw::db::NumeroDeValor(v[7]);
                 l.Dto3 = fw::db::NumeroDeValor(v[8]);
                 l.Importe = fw::db::NumeroDeValor(v[9]);
                 l.PorcentajeIVA = fw::db::NumeroDeValor(v[10]);
                 l.PorcentajeRgo = fw::db::NumeroDeValor(v[11]);
                 l.Estado = Texto(v[12]);
                 l.CodigoPromocion = Texto(v[13]).trimmed();
                 fLineas << l;
             });
    }

    // Every amount goes through the warehouse module's own calculation, with the currency of the
    // order, so a promoted line is valued like any other. Without the module the run fails instead
    // of storing lines with no amount.
    double Importe(double Cantidad, double Precio, double Dto1, double Dto2, double Dto3) const
    {
        if (!MDAlmacen)
            throw EFalloPromociones("MDAlmacen");
        return MDAlmacen->CalculaImporteLinea(Cantidad, Precio, Dto1, Dto2, Dto3, fMoneda);
    }
    // Needed after each change of quantity, price or discount, and before another promotion or the
    // order's total uses the line.
    void Recalcular(TLineaPromocion& L) const { L.Importe = Importe(L.Cantidad, L.Precio, L.Dto1, L.Dto2, L.Dto3); }

    // One unit with price, discounts and amount left at zero. LineaOriginal also stays 0, which
    // makes Escribir insert it. If the article is not found, the descriptions stay empty.
    TLineaPromocion LineaRegalo(const QString& Articulo, const QString& Estado)
    {
        TLineaPromocion r;
        r.CodigoArticulo = Articulo;
        r.Cantidad = 1;
        r.Estado = Estado;
        Leer(fC, QStringLiteral("SELECT Descripcion, DescripcionAmpliada FROM ARTICULO WHERE Codigo = ?"), {Articulo}, 2,
             [&](const QVariant* v) {
                 r.Descripcion = Texto(v[0]);
                 r.DescripcionAmpliada = Texto(v[1]);
             });
        return r;
    }

    // The promotions chosen for the line, each applied in turn.
    void AplicarLineales(QList<TPromocion> Promociones, TLineaPromocion& Linea, QList<TLineaPromocion>& Nuevas)
    {
        // A promotion without a triggering quantity never applies.
        Promociones.erase(std::remove_if(Promociones.begin(), Promociones.end(),
                                         [](const TPromocion& p) { return p.CantidadX <= 0; }),
                          Promociones.end());
        // The quantity before any promotion touches the line.
        const double cantidad = Linea.Cantidad;
        QString codigos;
        // A single NoAcumulable promotion is enough to discard the ones that combine, even when
        // the line does not reach its quantity. With one from 10 units and one from 3, a line of
        // 12 takes the first, a line of 5 the second, and a line of 2 gets nothing.
        if (std::any_of(Promociones.begin(), Promociones.end(), [](const TPromocion& p) { return p.NoAcumulable(); })) {
            QList<TPromocion> solas;
            for (const TPromocion& p : Promociones)
                if (p.NoAcumulable())
                    solas << p;
            // The largest threshold goes first so that the loop can stop at the first one reached.
            // The stable sort keeps code order between equal thresholds.
            std::stable_sort(solas.begin(), solas.end(),
                             [](const TPromocion& a, const TPromocion& b) { return a.CantidadX > b.CantidadX; });
            for (const TPromocion& p : solas)
                if (p.CantidadX <= cantidad && (p.CantidadX != p.CantidadY || p.CantidadX == cantidad)) {
                    AplicarPromocionLinea(p, Linea, Nuevas, codigos);
                    break;
                }
        } else {
            // The test uses the quantity as it stands now. With 10 units, a promotion of 1 for
            // every 3 moves 3 units to a new line and leaves 7, so a later one that needs 8 no
            // longer applies.
            for (const TPromocion& p : Promociones)
                if ((p.CantidadX != p.CantidadY && Linea.Cantidad >= p.CantidadX)
                    || (p.CantidadX == p.CantidadY && Linea.Cantidad == p.CantidadX))
                    AplicarPromocionLinea(p, Linea, Nuevas, codigos);
        }
        // Replaces the codes of an earlier run only when something was applied now.
        if (!codigos.isEmpty())
            Linea.CodigoPromocion = codigos;
    }

    // Takes the first case that fits: split, discount, price, gift. A promotion that fills several
    // fields therefore has one effect, and one that fits no case changes nothing and is not
    // recorded.
    void AplicarPromocionLinea(const TPromocion& P, TLineaPromocion& Linea, QList<TLineaPromocion>& Nuevas,
                               QString& Codigos)
    {
        const auto anotar = [&] {
            Codigos += (Codigos.isEmpty() ? QString() : QStringLiteral("+")) + QString::number(P.Codigo);
        };
        // Equal quantities skip the split, so the whole line gets the discount, the price or the
        // gift.
        if (P.CantidadY > 0 && P.CantidadX != P.CantidadY) {
            // With CantidadX 3, CantidadY 1 and a line of 7, the quotient is 2: two units become
            // promotional and five stay paid. AplicarLineales has already removed promotions with
            // CantidadX of zero or less, so the divisor is positive.
            long long veces = static_cast<long long>(std::trunc(Linea.Cantidad / P.CantidadX));
            if (veces <= 0)
                veces = 1;
            // Never more promotional units than the line has.
            const double unidades = std::min(P.CantidadY * double(veces), Linea.Cantidad);
            // The cap above matters when CantidadY exceeds CantidadX: with 2 and 3, a line of 4
            // would ask for 6 units and gets 4, which leaves the source line at zero.
            if (unidades <= 0)
                return;
            anotar();
            // The source line is reduced before it is copied. Its quantity and that of the new
            // line together still make the original quantity.
            Linea.Cantidad -= unidades;
            Recalcular(Linea);
            // The copy brings the article, texts, tax rates, state and first two discounts of the
            // source. Resetting LineaOriginal is essential: otherwise Escribir would update the
            // source row again instead of inserting a new one.
            TLineaPromocion n = Linea;
            n.LineaOriginal = 0;
            n.CodigoPromocion.clear();
            n.Cantidad = unidades;
            n.Precio = P.Descuento == 0 ? P.Precio : 0;
            n.Dto3 = P.Descuento;
            Recalcular(n);
            Nuevas << n;
        } else if (P.Descuento > 0) {
            anotar();
            // Added to what the line already has: a line with 2 in Dto3 that meets promotions of 5
            // and 3 ends with 10.
            Linea.Dto3 += P.Descuento;
            Recalcular(Linea);
        } else if (P.Precio > 0) {
            anotar();
            // The price is replaced, not reduced. A net price also wipes the discounts earlier
            // promotions added in this same run, while discounts from later ones still apply.
            Linea.Precio = P.Precio;
            if (P.EsPrecioNeto)
                Linea.Dto1 = Linea.Dto2 = Linea.Dto3 = 0;
            Recalcular(Linea);
        } else if (!P.CodigoArticuloRegalo.isEmpty()) {
            anotar();
            // One gift unit whatever the quantity of the line, in the same state as the line that
            // earned it.
            Nuevas << LineaRegalo(P.CodigoArticuloRegalo, Linea.Estado);
        }
    }

    // The customer's global promotions over the amounts the lines have
    // now; only those written are recorded in the order's codes.
    void AplicarGlobales(QList<TLineaPromocion>& Lineas)
    {
        // The total is fixed before the loop, so a global promotion does not affect whether the
        // next one reaches its amount. Finished lines count, cancelled ones do not, and eco-tax
        // lines were never read.
        double total = 0;
        for (const TLineaPromocion& l : std::as_const(Lineas))
            if (l.Estado.trimmed() != QLatin1String("Anulado"))
                total += l.Importe;
        const QList<TPromocion> globales = PromocionesEnVigor(fC, QStringLiteral("Global"), fFecha.date());
        // Keyed by the code as text, because that is how the entries of GlobalesCliente carry it.
        QMap<QString, TPromocion> porCodigo;
        for (const TPromocion& p : globales)
            porCodigo.insert(QString::number(p.Codigo), p);
        for (const QString& entrada : GlobalesCliente(fC, globales, fCliente)) {
            const QString codigo = entrada.section(QLatin1Char(':'), 0, 0);
            const QString descriptor = entrada.section(QLatin1Char(':'), 1);
            const TPromocion p = porCodigo.value(codigo);
            // An order of 500 earns a promotion from 500 but not one from 501. If the only entry
            // is a NoAcumulable one that falls short, the order gets no global promotion.
            if (p.CantidadX > total)
                continue;
            // The discount is tested before the gift, so a promotion with both gives only the
            // discount.
            if (descriptor.contains(QLatin1String("|Descuento|"))) {
                // With a special discount of 2 on the order, two promotions of 3 and 5 that
                // combine leave 10, while a NoAcumulable one of 5 replaces it and leaves 5.
                fDtoEspecial = p.NoAcumulable() ? p.Descuento : fDtoEspecial + p.Descuento;
            } else if (descriptor.contains(QLatin1String("|CodigoArticuloRegalo|"))) {
                // There is no source line to take the state from, so the gift starts as pending.
                Lineas << LineaRegalo(p.CodigoArticuloRegalo, QStringLiteral("Pendiente"));
            } else {
                // Skips the recording below, so a promotion with neither discount nor gift leaves
                // no trace in the order.
                continue;
            }
            fCodigosPedido += (fCodigosPedido.isEmpty() ? QString() : QStringLiteral("+")) + codigo;
        }
    }

    void Escribir(const QList<TLineaPromocion>& Lineas)
    {
        // The highest number allowed is 8999, one below the eco-tax lines. The check comes before
        // the first write.
        if (Lineas.size() >= kPrimeraLineaEco)
            throw EFalloPromociones(kLimiteLineasPromocion.toStdString());
        // Every line to the negative of its place, then all back at once:
        // no number is ever taken twice on the way.
        for (qsizetype i = 0; i < Lineas.size(); ++i) {
            const TLineaPromocion& l = Lineas.at(i);
            const int nueva = -int(i + 1);
            // Rows still to be moved keep their old positive number and moved ones are negative,
            // so the search by LineaOriginal finds the right row. Only the columns a promotion can
            // change are written.
            if (l.LineaOriginal != 0) {
                Comprobar(fC.Exec(QStringLiteral("UPDATE LPEDIDO SET Linea = ?, Cantidad = ?, Precio = ?, Dto1 = ?, "
                                                 "Dto2 = ?, Dto3 = ?, Importe = ?, CodigoPromocion = ? "
                                                 "WHERE NumeroRegistro = ? AND Linea = ?"),
                                  {nueva, l.Cantidad, l.Precio, l.Dto1, l.Dto2, l.Dto3, l.Importe, l.CodigoPromocion,
                                   fPedido, l.LineaOriginal}));
                continue;
            }
            // New lines take the date and customer of the order. Their promotion code is not
            // stored here; the source line carries it.
            Comprobar(fC.Exec(
                QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, Fecha, CodigoCliente, CodigoArticulo, "
                               "Descripcion, DescripcionAmpliada, Cantidad, Precio, Dto1, Dto2, Dto3, Importe, "
                               "PorcentajeIVA, PorcentajeRgo, Estado) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {fPedido, nueva, fFecha, fCliente, l.CodigoArticulo, l.Descripcion, l.DescripcionAmpliada, l.Cantidad,
                 l.Precio, l.Dto1, l.Dto2, l.Dto3, l.Importe, l.PorcentajeIVA, l.PorcentajeRgo, l.Estado}));
        }
        // Has to follow the whole loop, when no ordinary line holds a positive number any more.
        // Eco-tax lines are positive and are not touched.
        Comprobar(fC.Exec(QStringLiteral("UPDATE LPEDIDO SET Linea = -Linea WHERE NumeroRegistro = ? AND Linea < 0"),
                          {fPedido}));
        // Without a recorded global promotion the order keeps its special discount and its earlier
        // codes.
        if (!fCodigosPedido.isEmpty())
            Comprobar(fC.Exec(QStringLiteral("UPDATE PEDIDO SET DtoEspecial = ?, CodigoPromocion = ? "
                                             "WHERE NumeroRegistro = ?"),
                              {fDtoEspecial, fCodigosPedido, fPedido}));
        // Done after the renumbering, on the final lines, and inside the same transaction: if the
        // rebuild fails, the promotions are undone as well.
        if (TMDFacturacion::Parametro(QStringLiteral("TieneImpuestoEcologico")) == QLatin1String("SI")) {
            // The VAT mode of the series is looked up only when orders use series; otherwise it is
            // passed empty.
            const QString modalidad = TMDPedidos::Parametro(QStringLiteral("Series")) == QLatin1String("SI")
                                          ? TMDFacturacion::GetModalidadIVASerie(fPedido)
                                          : QString();
            if (!fw::ventas::RegenerarLineasEco(fC, QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"),
                                                fPedido, fCliente, fMoneda, modalidad))
                throw EFalloPromociones("LPEDIDO");
        }
    }

    // Borrowed from the caller, with the transaction already open on it; it must outlive the run.
    fw::db::TDbConnection& fC;
    const int fPedido;
    // The date of the order, not today's, decides which promotions are in force.
    QDateTime fFecha;
    int fCliente = 0;
    int fMoneda = 0;
    // Begins as the order's own value and changes as global discounts are applied.
    double fDtoEspecial = 0;
    // Doubles as the sign that the header has to be written: Escribir leaves PEDIDO alone while it
    // is empty.
    QString fCodigosPedido;
    QList<TLineaPromocion> fLineas;
};

// Whether a line of the order is referenced by its number elsewhere.
bool TieneLineasEnlazadas(fw::db::TDbConnection& C, int Pedido)
{
    bool enlazada = false;
    // Once a link is found the remaining queries are skipped. A read error stops the check unless
    // it means a missing table, so a failure is not taken for an order without links.
    const auto hay = [&](const QString& Sql, const QVariantList& Parametros) {
        if (enlazada)
            return;
        fw::db::TDbError e;
        // A table the company lacks holds no link.
        if (!C.ReadRows(Sql, Parametros, 1, [&](const QVariant*) { enlazada = true; }, &e)
            && C.ClassifyForTables(e, {QStringLiteral("ORDEN"), QStringLiteral("COMPOPED")}).Class
                   != fw::db::TDbErrorClass::MissingTable)
            throw EFalloPromociones(e.Text.toStdString());
    };
    hay(QStringLiteral("SELECT Linea FROM LPEDIDO WHERE NumeroRegistro = ? AND NumeroOrden <> 0 LIMIT 1"), {Pedido});
    // The slash closes the number: "12/%" finds the lines of order 12 but not those of order 123.
    hay(QStringLiteral("SELECT NumeroPedido FROM ORDEN WHERE NumeroPedido LIKE ? LIMIT 1"),
        {QString::number(Pedido) + QStringLiteral("/%")});
    hay(QStringLiteral("SELECT Linea FROM COMPOPED WHERE NumeroRegistro = ? LIMIT 1"), {Pedido});
    // The same pattern behind the "PC:" prefix, such as "PC:12/%".
    hay(QStringLiteral("SELECT Destino FROM LPEDIDOC WHERE Destino LIKE ? LIMIT 1"),
        {QStringLiteral("PC:") + QString::number(Pedido) + QStringLiteral("/%")});
    return enlazada;
}

} // namespace promocionesPedido


// One "code:descriptor" entry per line, as the customer's filters allow and with no regard to any
// order's total. A read failure is told and gives an empty text, the same as having no promotions.
QString TMDPedidos::PromocionesGlobalesCliente(int CodigoCliente, const QDate& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoCliente == 0)
        return QString();
    try {
        return promocionesPedido::GlobalesCliente(*c, promocionesPedido::PromocionesEnVigor(*c, QStringLiteral("Global"), Fecha), CodigoCliente)
            .join(QStringLiteral("\r\n"));
    } catch (const promocionesPedido::EFalloPromociones& e) {
        MensajeAviso(QString::fromStdString(e.what()));
        return QString();
    }
}

// True only once the transaction is committed. Every other way out returns false, and a failure
// after the start rolls back first.
bool TMDPedidos::AplicarPromociones(int NumeroPedido)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || NumeroPedido == 0)
        return false;
    try {
        // Checked before the transaction begins, so a refusal has nothing to undo.
        if (promocionesPedido::TieneLineasEnlazadas(*c, NumeroPedido)) {
            MensajeAviso(promocionesPedido::kEnlazadas);
            return false;
        }
    } catch (const promocionesPedido::EFalloPromociones& e) {
        MensajeAviso(QString::fromStdString(e.what()));
        return false;
    }
    if (!c->BeginTransaction()) {
        MensajeAviso(fw::ventas::kTransaccionNoCompletada);
        return false;
    }
    // Catches every standard exception, not just those of the run, so that none leaves with the
    // transaction open.
    try {
        promocionesPedido::TRunPromociones(*c, NumeroPedido).Ejecutar();
        if (c->Commit())
            return true;
        c->Rollback();
        MensajeAviso(fw::ventas::kTransaccionNoCompletada);
    } catch (const std::exception& e) {
        // The rollback goes before the messages, so no transaction stays open while the user reads
        // them.
        c->Rollback();
        MensajeAviso(QString::fromStdString(e.what()));
        MensajeAviso(fw::ventas::kTransaccionNoCompletada);
    }
    return false;
}
