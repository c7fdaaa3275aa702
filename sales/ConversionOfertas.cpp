// Accepted offers into production and orders, apart from the screen.
#include "sales/ConversionOfertas.h"

#include "data/CompletarEstructura.h"
#include "helpers/Fechas.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/RutasAuxiliaresFilas.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace conversionOfertas {

using namespace rutasAuxiliares::rutasAuxiliaresInterno;
using rutasAuxiliares::TClaveRuta;

namespace conversionOfertasInterno {

// The values go in the order of the placeholders "NumeroDocumento = ? AND CodigoArticulo = ? AND
// CodigoRuta = ?"; a statement that binds this key must keep that order.
QVariantList ClaveConversion(const TClaveRuta& R)
{
    return {R.NumeroDocumento, R.CodigoArticulo, R.CodigoRuta};
}

// The text comes trimmed, so comparisons such as TipoOperacion with "Interna" hold even when the
// column is padded with blanks.
QString TextoConversion(const TFilasRuta& F, const QVariantList& Fila, const char* Campo)
{
    return ValorColumnaRuta(F, Fila, QLatin1String(Campo)).toString().trimmed();
}

// Gives a double even for whole numbers: callers that need an operation or sequence number cut it
// with int().
double NumeroConversion(const TFilasRuta& F, const QVariantList& Fila, const char* Campo)
{
    return NumeroRuta(ValorColumnaRuta(F, Fila, QLatin1String(Campo)));
}

// Tabla and Orden are written into the statement as they are, so they must be fixed names from the
// code; only the route's key is bound. All the columns are read because the rows are then copied
// by column name.
TFilasRuta FilasAuxiliares(fw::db::TDbConnection& C, const char* Tabla, const TClaveRuta& R, const char* Orden)
{
    return LeerFilasRuta(C,
                         QStringLiteral("SELECT * FROM ") + QLatin1String(Tabla)
                             + QStringLiteral(" WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta = ? "
                                              "ORDER BY ")
                             + QLatin1String(Orden),
                         ClaveConversion(R));
}

// A row written by its fields; false when refused.
bool InsertarConversion(fw::db::TDbConnection& C, const QString& Tabla, const QVariantMap& Campos)
{
    // Columns and values are filled in one pass over the map, so the nth placeholder always
    // belongs to the nth column. The map orders its fields by name, not as the caller wrote them,
    // which does no harm because the statement names them.
    QStringList columnas;
    QVariantList valores;
    for (auto i = Campos.cbegin(); i != Campos.cend(); ++i) {
        columnas << i.key();
        valores << i.value();
    }
    // One "?" for each column: three fields give "?,?,?". The reason for a refusal is not
    // returned; callers count the row or answer with a message of their own.
    return C
        .Exec(QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", "))
                  + QStringLiteral(") VALUES (") + QStringList(columnas.size(), QStringLiteral("?")).join(u',') + u')',
              valores)
        .Ok();
}

// The first column of the first row, or an invalid value when the statement gives no row. The
// flag, rather than the validity of r, marks the first row, so a null there is not replaced by a
// later row's value.
QVariant PrimeroConversion(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores)
{
    QVariant r;
    bool hay = false;
    C.ReadRows(Sql, Valores, 1, [&](const QVariant* v) {
        if (!hay)
            r = v[0];
        hay = true;
    });
    return r;
}

} // namespace conversionOfertasInterno

using namespace conversionOfertasInterno;

// Lists, in sequence order, the codes that CrearArticuloSiFalta would have to create for this
// route. Components without a code are left out, and a code used in two sequences appears twice.
QStringList ComponentesSinArticulo(fw::db::TDbConnection& C, const TClaveRuta& Ruta)
{
    QStringList faltan;
    C.ReadRows(QStringLiteral("SELECT c.CodigoComponente FROM COMPOAUX c WHERE c.NumeroDocumento = ? AND "
                              "c.CodigoArticulo = ? AND c.CodigoRuta = ? AND NOT EXISTS (SELECT 1 FROM ARTICULO a "
                              "WHERE a.Codigo = c.CodigoComponente) ORDER BY c.NumeroSecuencia"),
               ClaveConversion(Ruta), 1, [&](const QVariant* v) {
                   const QString codigo = v[0].toString().trimmed();
                   if (!codigo.isEmpty())
                       faltan << codigo;
               });
    return faltan;
}

// An empty result means no error: the article was created, was already there, or the code is
// blank. Creados receives an entry only for an article really inserted, so it can be shown to the
// user as the list of new ones.
QString CrearArticuloSiFalta(fw::db::TDbConnection& C, const QString& Codigo, const QString& Descripcion,
                             QStringList* Creados)
{
    if (Codigo.trimmed().isEmpty()
        || ExisteFilaRuta(C, QStringLiteral("SELECT 1 FROM ARTICULO WHERE Codigo = ?"), {Codigo.trimmed()}))
        return {};
    const QString r = EjecutarRuta(C, QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)"),
                                   {Codigo.trimmed(), Descripcion});
    if (r.isEmpty() && Creados)
        *Creados << Codigo.trimmed() + QStringLiteral(" - ") + Descripcion;
    return r;
}

// Any state other than "Cerrada" counts as open. An order whose Situacion is null is not found,
// since in SQL a comparison with null is not true.
bool RutaEnOrdenesAbiertas(fw::db::TDbConnection& C, const QString& Articulo, const QString& CodigoRuta)
{
    return ExisteFilaRuta(C,
                          QStringLiteral("SELECT 1 FROM ORDEN WHERE CodigoArticulo = ? AND CodigoRuta = ? AND "
                                         "Situacion <> 'Cerrada'"),
                          {Articulo, CodigoRuta});
}

// Replaces the production route of the same article and route code with the auxiliary one. An
// empty result also covers the cases where there was nothing to export: a blank article or no
// header. Refused operations, alternatives and components do not stop the export; they add up in
// NoGrabadas, so one operation and two components refused give 3. A failed deletion, a refused
// header or an article that cannot be created ends it with a message.
QString ExportarRutaARuta(fw::db::TDbConnection& C, const TClaveRuta& Ruta, int& NoGrabadas)
{
    NoGrabadas = 0;
    if (Ruta.CodigoArticulo.trimmed().isEmpty())
        return {};
    // Read before anything is deleted, so that without an auxiliary header the existing production
    // route stays as it was.
    const TFilasRuta cabecera = FilasAuxiliares(C, "RUTAAUX", Ruta, "CodigoRuta");
    if (cabecera.Filas.isEmpty())
        return {};
    // The key of the production tables, given apart from the row's own columns in each insertion
    // below.
    const QVariantMap clave{{QStringLiteral("CodigoArticulo"), Ruta.CodigoArticulo},
                            {QStringLiteral("CodigoRuta"), Ruta.CodigoRuta}};
    return EnTransaccionRuta(C, [&]() -> QString {
        // The old route goes from all four tables before the first insertion; otherwise operations
        // or components dropped from the auxiliary route would remain beside the new ones.
        for (const char* tabla : {"RUTA", "OPERCION", "OPERALT", "COMPONEN"}) {
            const QString r = EjecutarRuta(C,
                                           QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                                               + QStringLiteral(" WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                                           {Ruta.CodigoArticulo, Ruta.CodigoRuta});
            if (!r.isEmpty())
                return r;
        }
        if (!InsertarCoincidentesRuta(C, QStringLiteral("RUTA"), ColumnasTabla(C, QStringLiteral("RUTA")),
                                      cabecera.Columnas, cabecera.Filas.first(), clave))
            return kRutaNoCopiada;
        const TFilasRuta operaciones = FilasAuxiliares(C, "OPERAUX", Ruta, "NumeroOperacion");
        // The target's columns are read once, outside the loop, as they serve every row.
        const QStringList columnasOperacion = ColumnasTabla(C, QStringLiteral("OPERCION"));
        for (const QVariantList& fila : operaciones.Filas) {
            // A fresh copy of the key for each row, so that the zero price of an internal
            // operation does not pass on to the external one that follows.
            QVariantMap fijos = clave;
            // An internal operation's price does not go into the production route; an external one
            // keeps its own. The template export differs here: it carries the internal price as
            // Tarifa.
            if (TextoConversion(operaciones, fila, "TipoOperacion") == QLatin1String("Interna"))
                fijos.insert(QStringLiteral("Precio"), 0);
            if (!InsertarCoincidentesRuta(C, QStringLiteral("OPERCION"), columnasOperacion, operaciones.Columnas, fila,
                                          fijos))
                ++NoGrabadas;
        }
        const TFilasRuta alternativas = FilasAuxiliares(C, "OPALTAUX", Ruta, "NumeroOperacion, Linea");
        const QStringList columnasAlternativa = ColumnasTabla(C, QStringLiteral("OPERALT"));
        for (const QVariantList& fila : alternativas.Filas)
            if (!InsertarCoincidentesRuta(C, QStringLiteral("OPERALT"), columnasAlternativa, alternativas.Columnas,
                                          fila, clave))
                ++NoGrabadas;
        const TFilasRuta componentes = FilasAuxiliares(C, "COMPOAUX", Ruta, "NumeroSecuencia");
        const QStringList columnasComponente = ColumnasTabla(C, QStringLiteral("COMPONEN"));
        for (const QVariantList& fila : componentes.Filas) {
            // The article is made before the COMPONEN row that refers to it. Failing here ends the
            // whole export, whereas a refused component row is only counted. No list of created
            // articles is kept, hence the null pointer.
            const QString r = CrearArticuloSiFalta(C, TextoConversion(componentes, fila, "CodigoComponente"),
                                                   TextoConversion(componentes, fila, "Descripcion"), nullptr);
            if (!r.isEmpty())
                return r;
            if (!InsertarCoincidentesRuta(C, QStringLiteral("COMPONEN"), columnasComponente, componentes.Columnas,
                                          fila, clave))
                ++NoGrabadas;
        }
        return {};
    });
}

// The customer's own templates come first; only when there are none are the article's templates
// for any customer listed. DelCliente tells the caller which of the two it got, and is false when
// the list is empty.
QStringList PlantillasArticulo(fw::db::TDbConnection& C, const QString& Articulo, int Cliente, bool& DelCliente)
{
    QStringList codigos;
    const auto leer = [&](const QString& Sql, const QVariantList& Valores) {
        C.ReadRows(Sql, Valores, 1, [&](const QVariant* v) { codigos << v[0].toString().trimmed(); });
    };
    leer(QStringLiteral("SELECT CodigoPlantilla FROM ORDENFP WHERE CodigoArticulo = ? AND CodigoCliente = ? ORDER "
                        "BY CodigoPlantilla"),
         {Articulo, Cliente});
    // Must be worked out before the second reading, which fills the same list.
    DelCliente = !codigos.isEmpty();
    if (codigos.isEmpty())
        leer(QStringLiteral("SELECT CodigoPlantilla FROM ORDENFP WHERE CodigoArticulo = ? ORDER BY CodigoPlantilla"),
             {Articulo});
    return codigos;
}

// ExportarRutaAPlantilla deletes whatever template has the code it is given, so this is the
// question to ask before handing it a code.
bool ExistePlantilla(fw::db::TDbConnection& C, const QString& Codigo)
{
    return ExisteFilaRuta(C, QStringLiteral("SELECT 1 FROM ORDENFP WHERE CodigoPlantilla = ?"), {Codigo});
}

// With "P/Hora" the execution figure is a rate and is inverted, leaving the preparation out: 4
// gives 0.25, and zero or less gives 0 instead of a division by zero. With any other unit both
// times are added: 0.5 and 0.25 give 0.75.
double TiempoUnidadPlantilla(const QString& UnidadTiempo, double Preparacion, double Ejecucion)
{
    if (UnidadTiempo.trimmed() == QLatin1String("P/Hora"))
        return Ejecucion > 0 ? 1.0 / Ejecucion : 0.0;
    return Preparacion + Ejecucion;
}

// Two is the least width, not a limit: 7 gives "07", 12 gives "12" and 123 gives "123".
QString UnidadPlantilla(int Numero)
{
    return QStringLiteral("%1").arg(Numero, 2, 10, QLatin1Char('0'));
}

// Writes the route as a template for one piece. The rows are sought with Ruta, but the template is
// recorded under Articulo, which may be another code. A route without a header is still exported,
// with an empty description, unlike in ExportarRutaARuta. Refused units are counted in NoGrabadas;
// a failed deletion, a refused template header or an article that cannot be created ends the
// export with a message.
QString ExportarRutaAPlantilla(fw::db::TDbConnection& C, const TClaveRuta& Ruta, const QString& Articulo,
                               const QString& Codigo, int Cliente, int& NoGrabadas, QStringList& Creados)
{
    NoGrabadas = 0;
    const TFilasRuta cabecera = FilasAuxiliares(C, "RUTAAUX", Ruta, "CodigoRuta");
    const QString descripcion =
        cabecera.Filas.isEmpty() ? QString() : TextoConversion(cabecera, cabecera.Filas.first(), "Descripcion");
    // Articles are noted here first and passed to the caller's list only if the whole export
    // succeeds, so after a failure the caller is not told of articles from an export that did not
    // complete.
    QStringList creados;
    const QString r = EnTransaccionRuta(C, [&]() -> QString {
        // The deletion goes by template code alone: an existing template with this code is
        // replaced whatever its article or customer.
        for (const char* tabla : {"ORDENFP", "UDADCOMP", "UDADEXTP", "UDADINTP"}) {
            const QString e = EjecutarRuta(
                C, QStringLiteral("DELETE FROM ") + QLatin1String(tabla) + QStringLiteral(" WHERE CodigoPlantilla = ?"),
                {Codigo});
            if (!e.isEmpty())
                return e;
        }
        if (!InsertarConversion(C, QStringLiteral("ORDENFP"),
                                {{QStringLiteral("CodigoPlantilla"), Codigo},
                                 {QStringLiteral("Descripcion"), descripcion},
                                 {QStringLiteral("CodigoArticulo"), Articulo},
                                 {QStringLiteral("CodigoCliente"), Cliente},
                                 {QStringLiteral("Cantidad"), 1}}))
            return kPlantillaNoCreada;
        const TFilasRuta operaciones = FilasAuxiliares(C, "OPERAUX", Ruta, "NumeroOperacion");
        for (const QVariantList& f : operaciones.Filas) {
            // Both helpers refer to the current row, so they are made anew for each operation and
            // must not outlive the iteration.
            const auto texto = [&](const char* Campo) { return TextoConversion(operaciones, f, Campo); };
            const auto numero = [&](const char* Campo) { return NumeroConversion(operaciones, f, Campo); };
            // The fields common to internal and external units. What is added below depends on the
            // type, because each kind goes to its own table with its own columns.
            QVariantMap u{{QStringLiteral("CodigoPlantilla"), Codigo},
                          {QStringLiteral("Unidad"), UnidadPlantilla(int(numero("NumeroOperacion")))},
                          {QStringLiteral("CodigoOperacion"), texto("CodigoOperacion")},
                          {QStringLiteral("Descripcion"), texto("Descripcion")},
                          {QStringLiteral("DescripcionAmpliada"), texto("DescripcionAmpliada")},
                          {QStringLiteral("Cantidad"), 1},
                          {QStringLiteral("CodigoGama"), texto("CodigoGama")}};
            // Only the exact text "Interna" makes an internal unit; any other type, an empty one
            // included, is written as external.
            const bool interna = texto("TipoOperacion") == QLatin1String("Interna");
            if (interna) {
                u.insert(QStringLiteral("CodigoProceso"), texto("CodigoProceso"));
                // The route's two planned times become a single one here: with "P/Hora" and an
                // execution of 20 the unit gets 0.05.
                u.insert(QStringLiteral("Tiempo"),
                         TiempoUnidadPlantilla(texto("UnidadTiempo"), numero("TiempoPreparacionPrev"),
                                               numero("TiempoEjecucionPrev")));
                u.insert(QStringLiteral("Tarifa"), numero("Precio"));
                u.insert(QStringLiteral("CodigoOperario"), int(numero("CodigoOperario")));
                u.insert(QStringLiteral("TipoOperacion"), QStringLiteral("Interna"));
            } else {
                // The process of an external operation is its supplier.
                u.insert(QStringLiteral("CodigoProveedor"), int(fw::db::NumeroDeValor(texto("CodigoProceso"))));
                // External work carries a price and a supplier but no time, worker or rate.
                u.insert(QStringLiteral("PrecioTrabajos"), numero("Precio"));
            }
            if (!InsertarConversion(C, interna ? QStringLiteral("UDADINTP") : QStringLiteral("UDADEXTP"), u))
                ++NoGrabadas;
        }
        const TFilasRuta componentes = FilasAuxiliares(C, "COMPOAUX", Ruta, "NumeroSecuencia");
        for (const QVariantList& f : componentes.Filas) {
            const QString codigo = TextoConversion(componentes, f, "CodigoComponente");
            const QString texto = TextoConversion(componentes, f, "Descripcion");
            // Done before the supplier is looked up, so that the article is already there for that
            // reading. It notes new articles in the local list.
            const QString e = CrearArticuloSiFalta(C, codigo, texto, &creados);
            if (!e.isEmpty())
                return e;
            // The route's component row is not asked for a supplier: it comes from the article's
            // own record.
            const int proveedor = int(fw::db::NumeroDeValor(
                PrimeroConversion(C, QStringLiteral("SELECT CodigoProveedor FROM ARTICULO WHERE Codigo = ?"), {codigo})));
            // The margin is a percentage added to the route's price: 10 with a margin of 20 gives
            // 12. Importe is not worked out from this figure; it is copied from the route.
            const double precio = NumeroConversion(componentes, f, "Precio")
                                  * (1 + NumeroConversion(componentes, f, "PorcentajeMargen") / 100.0);
            // Components are numbered by their sequence and operations by their operation number,
            // so the same Unidad may appear both in UDADCOMP and in an operations table.
            if (!InsertarConversion(
                    C, QStringLiteral("UDADCOMP"),
                    {{QStringLiteral("CodigoPlantilla"), Codigo},
                     {QStringLiteral("Unidad"), UnidadPlantilla(int(NumeroConversion(componentes, f, "NumeroSecuencia")))},
                     {QStringLiteral("CodigoArticulo"), codigo},
                     {QStringLiteral("Descripcion"), texto},
                     {QStringLiteral("CodigoProveedor"), proveedor},
                     {QStringLiteral("Cantidad"), NumeroConversion(componentes, f, "Cantidad")},
                     {QStringLiteral("Precio"), precio},
                     {QStringLiteral("Importe"), NumeroConversion(componentes, f, "Importe")}}))
                ++NoGrabadas;
        }
        return {};
    });
    if (r.isEmpty())
        Creados << creados;
    return r;
}

// ------------------------------------------------------------ route changes in production

QList<int> OrdenesLineaOferta(fw::db::TDbConnection& C, int Oferta, int Linea)
{
    // Goes from the offer's line to the order lines made from it, and from these to their work
    // orders. The order lines are gathered first, so that the second query does not run inside the
    // reading of the first.
    QStringList pedidos;
    C.ReadRows(QStringLiteral("SELECT NumeroRegistro, Linea FROM LPEDIDO WHERE NumeroOferta = ? AND LineaOferta = ? "
                              "ORDER BY NumeroRegistro, Linea"),
               {Oferta, Linea}, 2, [&](const QVariant* v) {
                   pedidos << QString::number(qlonglong(fw::db::NumeroDeValor(v[0]))) + u'/'
                                  + QString::number(qlonglong(fw::db::NumeroDeValor(v[1])));
               });
    QList<int> ordenes;
    for (const QString& p : pedidos)
        C.ReadRows(QStringLiteral("SELECT Numero FROM ORDEN WHERE NumeroPedido = ? ORDER BY Numero"), {p}, 1,
                   [&](const QVariant* v) { ordenes << int(fw::db::NumeroDeValor(v[0])); });
    // Each query is ordered, but their concatenation is not: 40 and 41 from one order line
    // followed by 12 from the next become 12, 40, 41.
    std::sort(ordenes.begin(), ordenes.end());
    return ordenes;
}

// True as soon as the line has been ordered, even when OrdenesLineaOferta is still empty because
// no work order exists yet.
bool TienePedidoLineaOferta(fw::db::TDbConnection& C, int Oferta, int Linea)
{
    return ExisteFilaRuta(C, QStringLiteral("SELECT 1 FROM LPEDIDO WHERE NumeroOferta = ? AND LineaOferta = ?"),
                          {Oferta, Linea});
}

// Writes the planned times of one operation into the production route and into the same operation
// of each work order of the offer's line. The state of those orders is not asked, so closed ones
// are updated too.
QString PropagarTiemposOperacion(fw::db::TDbConnection& C, const TClaveRuta& Ruta, int Oferta, int Linea,
                                 int NumeroOperacion, double Preparacion, double Ejecucion)
{
    const QList<int> ordenes = OrdenesLineaOferta(C, Oferta, Linea);
    return EnTransaccionRuta(C, [&]() -> QString {
        QString r = EjecutarRuta(C,
                                 QStringLiteral("UPDATE OPERCION SET TiempoPreparacionPrev = ?, TiempoEjecucionPrev = ? "
                                                "WHERE CodigoArticulo = ? AND CodigoRuta = ? AND NumeroOperacion = ?"),
                                 {Preparacion, Ejecucion, Ruta.CodigoArticulo, Ruta.CodigoRuta, NumeroOperacion});
        // After the first error the remaining orders are passed over, and that error is the one
        // returned.
        for (const int orden : ordenes)
            if (r.isEmpty())
                r = EjecutarRuta(C,
                                 QStringLiteral("UPDATE OORDEN SET TiempoPreparacionPrev = ?, TiempoEjecucionPrev = ? "
                                                "WHERE NumeroOrden = ? AND NumeroOperacion = ?"),
                                 {Preparacion, Ejecucion, orden, NumeroOperacion});
        return r;
    });
}

// Brings a component changed in the offer's route to the production route and, unless Orden is 0,
// to that work order. The steps depend on each other: the article first, then the route's
// component, then the order's row; each one runs only if the previous one succeeded.
QString PropagarComponente(fw::db::TDbConnection& C, const TComponenteRuta& K, int Orden, int Intervalo)
{
    return EnTransaccionRuta(C, [&]() -> QString {
        // Without CrearArticulo the component's article is neither created nor checked.
        QString r = K.CrearArticulo ? CrearArticuloSiFalta(C, K.CodigoComponente, K.Descripcion, nullptr) : QString();
        if (!r.isEmpty())
            return QStringLiteral("No se ha podido crear el componente ") + K.CodigoComponente
                   + QStringLiteral(" - ") + K.Descripcion + QStringLiteral(" en el Maestro de Artículos.");
        // The production route's component of the same sequence, replaced.
        r = EjecutarRuta(C,
                         QStringLiteral("DELETE FROM COMPONEN WHERE CodigoArticulo = ? AND CodigoRuta = ? AND "
                                        "NumeroSecuencia = ?"),
                         {K.CodigoArticulo, K.CodigoRuta, K.NumeroSecuencia});
        // Deleting and inserting serves alike for a new component and for a changed one. The key
        // has no component code, so a replaced component is also found by its sequence.
        if (r.isEmpty()
            && !InsertarConversion(C, QStringLiteral("COMPONEN"),
                                   {{QStringLiteral("CodigoArticulo"), K.CodigoArticulo},
                                    {QStringLiteral("CodigoRuta"), K.CodigoRuta},
                                    {QStringLiteral("NumeroSecuencia"), K.NumeroSecuencia},
                                    {QStringLiteral("CodigoComponente"), K.CodigoComponente},
                                    {QStringLiteral("CodigoRutaComponente"), K.CodigoRutaComponente},
                                    {QStringLiteral("Cantidad"), K.Cantidad},
                                    {QStringLiteral("Tipo"), K.Tipo},
                                    {QStringLiteral("NumeroOperacion"), K.NumeroOperacion},
                                    {QStringLiteral("ComponenteVariable"), K.ComponenteVariable},
                                    {QStringLiteral("DescuentoManual"), K.DescuentoManual}}))
            r = QStringLiteral("No se ha podido actualizar el componente en la Ruta.");
        // Order 0 means that there is no work order to update: the route alone was the task.
        if (!r.isEmpty() || Orden == 0)
            return r;
        // The work order's row of the same component and sequence.
        const QString anterior =
            K.CodigoComponenteAnterior.isEmpty() ? K.CodigoComponente : K.CodigoComponenteAnterior;
        // The order's row is keyed by component code as well, and when the component was replaced
        // it still has the old one; hence the previous code here. The same four values close the
        // UPDATE below.
        const QVariantList fila{Orden, K.CodigoArticulo, anterior, K.NumeroSecuencia};
        if (ExisteFilaRuta(C,
                           QStringLiteral("SELECT 1 FROM CORDEN WHERE NumeroOrden = ? AND CodigoArticulo = ? AND "
                                          "CodigoComponente = ? AND NumeroSecuencia = ?"),
                           fila)) {
            // Six placeholders for the new values and then the four of the key: the list must keep
            // that order. The component's route code is stored in the order as Version.
            r = EjecutarRuta(C,
                             QStringLiteral("UPDATE CORDEN SET CodigoComponente = ?, Descripcion = ?, Version = ?, "
                                            "NumeroOperacion = ?, DescuentoManual = ?, Cantidad = ? WHERE NumeroOrden "
                                            "= ? AND CodigoArticulo = ? AND CodigoComponente = ? AND NumeroSecuencia = ?"),
                             QVariantList{K.CodigoComponente, K.Descripcion, K.CodigoRutaComponente, K.NumeroOperacion,
                                          K.DescuentoManual, K.Cantidad}
                                 + fila);
            return r.isEmpty() ? QString() : QStringLiteral("No se ha podido actualizar el componente en la Orden.");
        }
        // A component with no quantity is not added to the order. A row that was already there has
        // been handled above, where its quantity may well become 0.
        if (K.Cantidad == 0)
            return {};
        QVariant maximo, situacion;
        // The new row goes after the last one of this order and article, not at the route's
        // sequence: a highest sequence of 30 with an interval of 10 gives 40, whatever
        // K.NumeroSecuencia says.
        C.ReadRows(QStringLiteral("SELECT MAX(NumeroSecuencia) FROM CORDEN WHERE NumeroOrden = ? AND CodigoArticulo = ?"),
                   {Orden, K.CodigoArticulo}, 1, [&](const QVariant* v) { maximo = v[0]; });
        // The order's state is repeated in each of its component rows, so a row added later has to
        // take the current one.
        situacion = PrimeroConversion(C, QStringLiteral("SELECT Situacion FROM ORDEN WHERE Numero = ?"), {Orden});
        if (!InsertarConversion(C, QStringLiteral("CORDEN"),
                                {{QStringLiteral("NumeroOrden"), Orden},
                                 {QStringLiteral("CodigoArticulo"), K.CodigoArticulo},
                                 {QStringLiteral("NumeroSecuencia"), int(fw::db::NumeroDeValor(maximo)) + Intervalo},
                                 {QStringLiteral("CodigoComponente"), K.CodigoComponente},
                                 {QStringLiteral("Descripcion"), K.Descripcion},
                                 {QStringLiteral("Version"), K.CodigoRutaComponente},
                                 {QStringLiteral("NumeroOperacion"), K.NumeroOperacion},
                                 {QStringLiteral("DescuentoManual"), K.DescuentoManual},
                                 {QStringLiteral("Cantidad"), K.Cantidad},
                                 {QStringLiteral("Tipo"), QStringLiteral("Pieza")},
                                 {QStringLiteral("SituacionOrden"), situacion.toString().trimmed()}}))
            return QStringLiteral("No se ha podido actualizar el componente en la Orden ") + QString::number(Orden)
                   + u'.';
        return {};
    });
}

// The counterpart of PropagarComponente. The route's row is found by sequence alone; the order's
// also needs the component code, here K.CodigoComponente and not the previous one. The database's
// error text is replaced by a message that says which of the two deletions failed.
QString PropagarEliminacionComponente(fw::db::TDbConnection& C, const TComponenteRuta& K, int Orden)
{
    return EnTransaccionRuta(C, [&]() -> QString {
        if (!EjecutarRuta(C,
                          QStringLiteral("DELETE FROM COMPONEN WHERE CodigoArticulo = ? AND CodigoRuta = ? AND "
                                         "NumeroSecuencia = ?"),
                          {K.CodigoArticulo, K.CodigoRuta, K.NumeroSecuencia})
                 .isEmpty())
            return QStringLiteral("No se ha podido eliminar el componente en la Ruta.");
        // As in PropagarComponente, order 0 limits the change to the route.
        if (Orden != 0
            && !EjecutarRuta(C,
                             QStringLiteral("DELETE FROM CORDEN WHERE NumeroOrden = ? AND CodigoArticulo = ? AND "
                                            "CodigoComponente = ? AND NumeroSecuencia = ?"),
                             {Orden, K.CodigoArticulo, K.CodigoComponente, K.NumeroSecuencia})
                    .isEmpty())
            return QStringLiteral("No se ha podido eliminar el componente en la Orden.");
        return {};
    });
}

// A work report knows the order's sequence but not the operation number, so OORDEN links the two.
// With EXISTS instead of a join, a report appears once even if several rows of OORDEN match it.
QList<TParteOrden> PartesOperacion(fw::db::TDbConnection& C, int Orden, int NumeroOperacion)
{
    QList<TParteOrden> partes;
    C.ReadRows(QStringLiteral("SELECT p.CodigoOperario, p.Fecha, p.Hora, p.NumeroParte FROM PARTE p WHERE EXISTS "
                              "(SELECT 1 FROM OORDEN o WHERE o.NumeroOrden = ? AND o.NumeroOperacion = ? AND "
                              "o.NumeroOrden = p.NumeroOrden AND o.NumeroSecuencia = p.NumeroSecuencia) ORDER BY "
                              "p.Fecha, p.Hora, p.CodigoOperario, p.NumeroParte"),
               {Orden, NumeroOperacion}, 4, [&](const QVariant* v) {
                   TParteOrden p;
                   p.CodigoOperario = int(fw::db::NumeroDeValor(v[0]));
                   p.Fecha = fw::db::FechaDeValor(v[1]);
                   // The time column is read as a date and time, of which only the time of day is
                   // kept.
                   p.Hora = fw::db::FechaDeValor(v[2]).time();
                   p.NumeroParte = int(fw::db::NumeroDeValor(v[3]));
                   partes << p;
               });
    return partes;
}

// ------------------------------------------------------------ duplication and revision

int PrimeraOfertaCadena(fw::db::TDbConnection& C, int Oferta)
{
    // A single step, not a walk along the chain: it relies on each copy storing the number of the
    // first offer. If 105 and 110 both come from 100, either gives 100, and 100 itself, with no
    // origin, gives its own number.
    const int origen = int(fw::db::NumeroDeValor(
        PrimeroConversion(C, QStringLiteral("SELECT NumeroOfertaOrigen FROM OFERTA WHERE NumeroOferta = ?"), {Oferta})));
    return origen != 0 ? origen : Oferta;
}

// Adds to the date the days DiasMes gives for it; if these are 31, 10 March becomes 10 April.
QDate ValidezOferta(const QDate& Fecha)
{
    return Fecha.addDays(DiasMes(QDateTime(Fecha, QTime(0, 0))));
}

// Copies an offer, its lines and their auxiliary routes under the number D.Nueva, and for a
// revision also marks the source as replaced. A refused header or line ends the work with the
// database's error; a refused route row is only counted in NoGrabadas.
QString DuplicarOferta(fw::db::TDbConnection& C, const TDuplicacion& D, int& NoGrabadas)
{
    NoGrabadas = 0;
    // Header and lines are read before any writing, so the copies start from the source as it was
    // before a revision changes its states.
    const TFilasRuta cabecera =
        LeerFilasRuta(C, QStringLiteral("SELECT * FROM OFERTA WHERE NumeroOferta = ?"), {D.Origen});
    if (cabecera.Filas.isEmpty())
        return QStringLiteral("¡No existe la oferta!");
    const TFilasRuta lineas =
        LeerFilasRuta(C, QStringLiteral("SELECT * FROM LOFERTA WHERE NumeroOferta = ? ORDER BY Linea"), {D.Origen});
    const QDateTime fecha(D.Fecha, QTime(0, 0));
    return EnTransaccionRuta(C, [&]() -> QString {
        // The new number is chosen by the caller; checking it here, in the same transaction as the
        // insertion, gives a clear message instead of a key error.
        if (ExisteFilaRuta(C, QStringLiteral("SELECT 1 FROM OFERTA WHERE NumeroOferta = ?"), {D.Nueva}))
            return QStringLiteral("Error: ya existe la oferta ") + QString::number(D.Nueva);
        // What the copy does not inherit: its number, dates, origin, state, payment method and the
        // tax percentages of carriage. Every other column comes from the source's row.
        const QVariantMap fijosCabecera{{QStringLiteral("NumeroOferta"), D.Nueva},
                                        {QStringLiteral("FechaOferta"), fecha},
                                        {QStringLiteral("FechaSolicitud"), fecha},
                                        {QStringLiteral("FechaValidez"), QDateTime(D.Validez, QTime(0, 0))},
                                        {QStringLiteral("NumeroOfertaOrigen"), D.OfertaOrigen},
                                        {QStringLiteral("EstadoGlobal"), QStringLiteral("Ofertada")},
                                        {QStringLiteral("CodigoFPago"), D.CodigoFPago},
                                        {QStringLiteral("PorcentajeIVAPortes"), D.PorcentajeIVAPortes},
                                        {QStringLiteral("PorcentajeRgoPortes"), D.PorcentajeRgoPortes}};
        // Source and target are the same table, so one list of columns serves for both. The error
        // is read straight after the refusal, before another statement can replace it.
        if (!InsertarCoincidentesRuta(C, QStringLiteral("OFERTA"), cabecera.Columnas, cabecera.Columnas,
                                      cabecera.Filas.first(), fijosCabecera))
            return QStringLiteral("Error: ") + C.LastError().Text;
        for (const QVariantList& fila : lineas.Filas)
            if (!InsertarCoincidentesRuta(C, QStringLiteral("LOFERTA"), lineas.Columnas, lineas.Columnas, fila,
                                          {{QStringLiteral("NumeroOferta"), D.Nueva},
                                           {QStringLiteral("Estado"), QStringLiteral("Ofertada")},
                                           {QStringLiteral("FechaOferta"), fecha}}))
                return QStringLiteral("Error: ") + C.LastError().Text;
        // The source keeps any decision already taken: a resolved offer stays "Resuelta", and
        // accepted or refused lines keep their state. With one line "Aceptada" and another
        // "Ofertada", only the second becomes "Sustituida".
        if (D.Revision) {
            QString r = EjecutarRuta(C,
                                     QStringLiteral("UPDATE OFERTA SET EstadoGlobal = 'Sustituida' WHERE NumeroOferta = "
                                                    "? AND EstadoGlobal <> 'Resuelta'"),
                                     {D.Origen});
            if (r.isEmpty())
                r = EjecutarRuta(C,
                                 QStringLiteral("UPDATE LOFERTA SET Estado = 'Sustituida' WHERE NumeroOferta = ? AND "
                                                "Estado <> 'Aceptada' AND Estado <> 'Denegada'"),
                                 {D.Origen});
            if (!r.isEmpty())
                return r;
        }
        // The routes of each line under the new offer's documents; margin
        // lines stay with the source.
        for (const QVariantList& fila : lineas.Filas) {
            // Lines keep their number in the copy, so the same line number leads to the source's
            // document and to the new one.
            const int linea = int(NumeroConversion(lineas, fila, "Linea"));
            // The rows are sought by document alone, which brings every article and route stored
            // under the line, not just one route.
            for (const char* tabla : {"RUTAAUX", "COMPOAUX", "OPERAUX", "OPALTAUX"}) {
                const TFilasRuta filas = LeerFilasRuta(
                    C, QStringLiteral("SELECT * FROM ") + QLatin1String(tabla) + QStringLiteral(" WHERE NumeroDocumento = ?"),
                    {rutasAuxiliares::Documento(D.Origen, linea)});
                // The rows were read in full before this loop, so those inserted into the same
                // table cannot come back as rows to copy. Only the document number changes.
                for (const QVariantList& f : filas.Filas)
                    if (!InsertarCoincidentesRuta(
                            C, QLatin1String(tabla), filas.Columnas, filas.Columnas, f,
                            {{QStringLiteral("NumeroDocumento"), rutasAuxiliares::Documento(D.Nueva, linea)}}))
                        ++NoGrabadas;
            }
        }
        return {};
    });
}

} // namespace conversionOfertas
