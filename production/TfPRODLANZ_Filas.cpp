// The rows of a launched order: the component lines under each
// manufactured node (CORDEN), the operations of their routes (OORDEN, one
// row per article and operation, the quantities of every use added), their
// alternatives (OORDALT) with the rates of each, and the inspection reports
// of internal operations. The rows are kept as they are made and written a
// table at a time, many rows a statement, when the order (or the tree of
// orders) is complete; a row the database refuses is told as when it was
// written alone.
#include "production/TfPRODLANZ.h"

#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <algorithm>
#include <cmath>

namespace tfPRODLANZFilas {

// Component types are compared with these without regard to case, whereas the operation types
// kExterna and kInterna must match exactly once trimmed.
const QString kConjuntoFilas = QStringLiteral("Conjunto");
const QString kPiezaFilas = QStringLiteral("Pieza");
const QString kTodosLosNiveles = QStringLiteral("Todos los Niveles");
const QString kExterna = QStringLiteral("Externa");
const QString kInterna = QStringLiteral("Interna");
// The largest value of a signed 16-bit integer. SiguienteSecuencia refuses anything above it, and
// its message spells out the same number, so the two must change together.
constexpr int kSecuenciaMaxima = 32767;

// The columns of a route operation (OPERCION) and of an alternative
// (OPERALT, with its line) the order copies.
const QStringList kColumnasOperacion{QStringLiteral("CodigoArticulo"),
                                     QStringLiteral("NumeroOperacion"),
                                     QStringLiteral("CodigoOperacion"),
                                     QStringLiteral("CodigoProceso"),
                                     QStringLiteral("Descripcion"),
                                     QStringLiteral("DescripcionAmpliada"),
                                     QStringLiteral("FactorConversionCompra"),
                                     QStringLiteral("CantidadLote"),
                                     QStringLiteral("TipoOperacion"),
                                     QStringLiteral("TiempoPreparacionPrev"),
                                     QStringLiteral("TiempoEjecucionPrev"),
                                     QStringLiteral("Precio"),
                                     QStringLiteral("CodigoOperario"),
                                     QStringLiteral("UnidadTiempo"),
                                     QStringLiteral("PorcentajeDefectuosas"),
                                     QStringLiteral("OperacionCronometrada"),
                                     QStringLiteral("CodigoGama"),
                                     QStringLiteral("CodigoUtillaje"),
                                     QStringLiteral("OperacionPERT"),
                                     QStringLiteral("NivelSolapamiento"),
                                     QStringLiteral("TextoAviso"),
                                     QStringLiteral("Linea")};

// Finds a value by the position of its name in kColumnasOperacion, so a row must hold its values
// in exactly that order. An unknown name gives position -1 and thus an invalid QVariant. The same
// happens with Linea on a main operation, whose row is one value shorter than an alternative's.
QVariant Columna(const QVariantList& Fila, const QString& Nombre)
{
    return Fila.value(kColumnasOperacion.indexOf(Nombre));
}

// Turns a null string into an empty one, so the text values placed in a row are never null
// strings.
QString TextoColumna(const QVariantList& Fila, const QString& Nombre)
{
    const QString texto = Columna(Fila, Nombre).toString();
    return texto.isNull() ? QStringLiteral("") : texto;
}

double NumeroColumna(const QVariantList& Fila, const QString& Nombre)
{
    return fw::db::NumeroDeValor(Columna(Fila, Nombre));
}

// Joins two parts into one lower-case key. The separator U+001F keeps pairs apart that would
// otherwise run together: "AB" with "1" and "A" with "B1" give different keys.
QString ClaveFilas(const QString& A, const QString& B)
{
    return A.toLower() + u'\x1f' + B.toLower();
}

// The names and the values travel separately to the insert and are matched by position only. The
// order here must therefore be the order of the values in GrabarComponentes; moving one without
// the other writes data into the wrong column.
const QStringList kColumnasCORDEN{QStringLiteral("NumeroOrden"),     QStringLiteral("CodigoArticulo"),
                                  QStringLiteral("NumeroSecuencia"), QStringLiteral("CodigoComponente"),
                                  QStringLiteral("Descripcion"),     QStringLiteral("Version"),
                                  QStringLiteral("NumeroOperacion"), QStringLiteral("DescuentoManual"),
                                  QStringLiteral("Cantidad"),        QStringLiteral("Tipo"),
                                  QStringLiteral("SituacionOrden")};
// Matched by position with the 25 values GrabarOperaciones builds. Tarifa, the descriptions, the
// times and the conversion factor come from DatosOperacion, the rest from the route row.
const QStringList kColumnasOORDEN{QStringLiteral("NumeroOrden"),
                                  QStringLiteral("NumeroSecuencia"),
                                  QStringLiteral("CodigoComponente"),
                                  QStringLiteral("CodigoOperacion"),
                                  QStringLiteral("NumeroOperacion"),
                                  QStringLiteral("CodigoProceso"),
                                  QStringLiteral("Descripcion"),
                                  QStringLiteral("DescripcionAmpliada"),
                                  QStringLiteral("FactorConversionCompra"),
                                  QStringLiteral("CantidadLote"),
                                  QStringLiteral("Cantidad"),
                                  QStringLiteral("TipoOperacion"),
                                  QStringLiteral("TiempoPreparacionPrev"),
                                  QStringLiteral("TiempoEjecucionPrev"),
                                  QStringLiteral("Tarifa"),
                                  QStringLiteral("CodigoOperario"),
                                  QStringLiteral("UnidadTiempo"),
                                  QStringLiteral("PorcentajeDefectuosas"),
                                  QStringLiteral("OperacionCronometrada"),
                                  QStringLiteral("CodigoGama"),
                                  QStringLiteral("CodigoUtillaje"),
                                  QStringLiteral("SituacionOrden"),
                                  QStringLiteral("OperacionPERT"),
                                  QStringLiteral("NivelSolapamiento"),
                                  QStringLiteral("TextoAviso")};
// Matched by position with the 22 values of GrabarOperacionesAlternativas. The order is not that
// of OORDEN: Tarifa, for one, follows CodigoGama here, so a block of values cannot be copied from
// one builder to the other.
const QStringList kColumnasOORDALT{QStringLiteral("NumeroOrden"),
                                   QStringLiteral("NumeroSecuencia"),
                                   QStringLiteral("Linea"),
                                   QStringLiteral("CodigoOperacion"),
                                   QStringLiteral("CodigoProceso"),
                                   QStringLiteral("Descripcion"),
                                   QStringLiteral("DescripcionAmpliada"),
                                   QStringLiteral("TiempoPreparacionPrev"),
                                   QStringLiteral("TiempoEjecucionPrev"),
                                   QStringLiteral("CodigoOperario"),
                                   QStringLiteral("UnidadTiempo"),
                                   QStringLiteral("TipoOperacion"),
                                   QStringLiteral("PorcentajeDefectuosas"),
                                   QStringLiteral("OperacionCronometrada"),
                                   QStringLiteral("CodigoGama"),
                                   QStringLiteral("Tarifa"),
                                   QStringLiteral("FactorConversionCompra"),
                                   QStringLiteral("OperacionPERT"),
                                   QStringLiteral("CodigoUtillaje"),
                                   QStringLiteral("NivelSolapamiento"),
                                   QStringLiteral("CantidadLote"),
                                   QStringLiteral("TextoAviso")};
// The state given to new component and operation rows. Alternatives have no such column.
const QString kAbierta = QStringLiteral("Abierta");

} // namespace tfPRODLANZFilas

using namespace tfPRODLANZFilas;

// Advances the caller's counter by the configured interval and returns the new value. With an
// interval of 10 a counter at 0 gives 10, then 20; at 32760 the next would be 32770, over the
// limit, and the launch is aborted. The counter has already moved when the limit is checked.
int TfPRODLANZ::SiguienteSecuencia(int& Secuencia)
{
    Secuencia += IntervaloSecuencia();
    if (Secuencia > kSecuenciaMaxima)
        Abortar(QStringLiteral("¡La orden ") + QString::number(NumeroOrdenVar)
                + QStringLiteral(" supera el número máximo de secuencias (32767)!"));
    return Secuencia;
}

// Lets the reading code build its SELECT lists from the same list that Columna searches, so the
// position of a value in a row and the position of its name cannot drift apart.
const QStringList& TfPRODLANZ::ColumnasOperacion()
{
    return kColumnasOperacion;
}

// Queues one CORDEN row for each direct child of the node Indice; nothing reaches the database
// until EscribirFilas. Indice and the entries of Hijos count from 1, hence the -1 at each access
// to Nodos.
void TfPRODLANZ::GrabarComponentes(const QList<TNodo>& Nodos, int Indice)
{
    // A tree of a single node is the article alone, with no components to list.
    if (Nodos.size() <= 1)
        return;
    const TNodo& p = Nodos.at(Indice - 1);
    // Local to the call, so the component lines of every parent are numbered from the start again,
    // unlike the operations, whose counter is a member.
    int secuencia = 0;
    for (const int hijo : p.Hijos) {
        const TNodo& q = Nodos.at(hijo - 1);
        // The starting value is the version of the child's own route. It is kept for a
        // sub-assembly; the cases below replace it with the route code for other types.
        QString version = VersionRuta(q.Articulo, q.Ruta);
        SiguienteSecuencia(secuencia);
        QString tipo = kPiezaFilas, descuento = QStringLiteral("");
        int operacion = 0;
        // A child that comes from a route line takes its type, operation and discount from that
        // line. Without one it stays a part with operation 0 and no discount.
        if (q.LineaRuta) {
            tipo = q.Tipo;
            operacion = q.NumeroOperacion;
            descuento = q.DescuentoManual;
            if (tipo.compare(kConjuntoFilas, Qt::CaseInsensitive) != 0)
                version = q.Ruta;
        }
        // A change for this parent and child is applied after the route line, so its type,
        // operation and discount win over those of the structure.
        if (const TCambio* ca = Cambio(p.Articulo, p.Ruta, q.Articulo, q.Ruta)) {
            tipo = ca->NuevoTipo;
            operacion = ca->NuevaOperacion;
            descuento = ca->DescuentoManual;
            if (tipo.compare(kConjuntoFilas, Qt::CaseInsensitive) != 0)
                version = ca->RutaNuevoComponente;
        }
        // Acumulado is counted from the top of the tree, while the row needs the quantity for one
        // unit of the parent, so the two are divided: a parent at 6 and a child at 24 give 4. A
        // parent at 0 gives 0 instead of a division by zero, and a result that is not finite is
        // also stored as 0.
        double cantidad = p.Acumulado != 0 ? q.Acumulado / p.Acumulado : 0;
        if (!std::isfinite(cantidad))
            cantidad = 0;
        // Below the order's own level a sub-assembly is a part, made by an
        // order of its own or bought.
        if (TipoLanzamientoVar != kTodosLosNiveles
            && (tipo.compare(kConjuntoFilas, Qt::CaseInsensitive) == 0
                || tipo.compare(kPiezaFilas, Qt::CaseInsensitive) == 0))
            tipo = kPiezaFilas;
        // The type is settled just before this point, after the version was chosen, because the
        // choice of version depends on whether the line was a sub-assembly. The description is cut
        // to 40 characters. The closing false means that a refused row is reported with this
        // message alone, without the database's reason.
        filasComponentes << TFilaPendiente{
            {NumeroOrdenVar, p.Articulo, secuencia, q.Articulo, DescripcionArticulo(q.Articulo).left(40), version,
             operacion, descuento, cantidad, tipo, kAbierta},
            QStringLiteral("¡ ERROR grabando la secuencia del componente ") + QString::number(NumeroOrdenVar) + u'/'
                + p.Texto + u'/' + QString::number(secuencia) + QStringLiteral("!"),
            false};
    }
}

// Works out the values of an operation that are not plain copies of the route. The result is read
// by position: 0 rate, 1 description, 2 extended description, 3 preparation time, 4 execution
// time, 5 conversion factor. Linea is 0 for the main operation and the alternative's own line
// otherwise, so the supplier look-ups can tell them apart.
QVariantList TfPRODLANZ::DatosOperacion(const QVariantList& Fila, const QStringList& Columnas, const QString& Articulo,
                                        const QString& Ruta, int NumeroOperacion, int Linea, double Cantidad)
{
    Q_UNUSED(Columnas);
    QVariant descripcion = TextoColumna(Fila, QStringLiteral("Descripcion"));
    QVariant ampliada = TextoColumna(Fila, QStringLiteral("DescripcionAmpliada"));
    double preparacion = NumeroColumna(Fila, QStringLiteral("TiempoPreparacionPrev"));
    double ejecucion = NumeroColumna(Fila, QStringLiteral("TiempoEjecucionPrev"));
    double factor = NumeroColumna(Fila, QStringLiteral("FactorConversionCompra"));
    // A factor of 0 counts as 1. It may multiply the supplier's price below, where 0 would wipe
    // the price out, and it is also the value stored in the row.
    if (factor == 0)
        factor = 1;
    double tarifa = 0;
    // Only this exact text takes the supplier's path; every other type is costed from its process
    // and operator.
    if (TextoColumna(Fila, QStringLiteral("TipoOperacion")).trimmed() == kExterna) {
        // The price on the route is the fallback, kept when there is no warehouse module or no
        // quantity range applies.
        tarifa = NumeroColumna(Fila, QStringLiteral("Precio"));
        // For an external operation the process code is read as the supplier's number. Text that
        // is not a whole number becomes 0.
        const int proveedor = TextoColumna(Fila, QStringLiteral("CodigoProceso")).trimmed().toInt();
        if (Almacen()) {
            // The four names in the request fix what value(0) to value(3) mean below, so the list
            // and the reads must change together. When nothing is found the route's own texts and
            // times stay.
            if (const TMDAlmacen::TEspecificacion e = Almacen()->MirarEspecificacionOperacion(
                    proveedor, Articulo, Ruta, NumeroOperacion, 0, 0,
                    QStringLiteral("Descripcion;DescripcionAmpliada;TiempoPreparacionPrev;TiempoEjecucionPrev"),
                    Linea)) {
                descripcion = NoNulo(e->value(0).toString());
                ampliada = NoNulo(e->value(1).toString());
                preparacion = fw::db::NumeroDeValor(e->value(2));
                ejecucion = fw::db::NumeroDeValor(e->value(3));
            }
            // Looked up second on purpose: when a range for this date and quantity exists, its
            // times replace both the route's and those of the specification above, while the
            // descriptions are left alone. As an example of the rate, a price of 12 with a factor
            // of 0.5 gives 6 when the second value is SI, and 12 otherwise.
            if (const TMDAlmacen::TEspecificacion r = Almacen()->MirarEspecificacionRangoOperacion(
                    proveedor, Articulo, Ruta, NumeroOperacion, 0, 0, FechaOrdenVar, Cantidad, 1, Linea)) {
                // A price per purchase unit is a price per unit made through
                // the conversion factor.
                tarifa =
                    fw::db::NumeroDeValor(r->value(0)) * (r->value(1).toString() == QLatin1String("SI") ? factor : 1.0);
                preparacion = fw::db::NumeroDeValor(r->value(2));
                ejecucion = fw::db::NumeroDeValor(r->value(3));
            }
        }
    } else {
        const QString proceso = TextoColumna(Fila, QStringLiteral("CodigoProceso"));
        // Process rates are kept by lower-case code until LimpiarLecturas, so each process is
        // queried once however many operations use it.
        auto p = tarifasProceso.find(proceso.toLower());
        if (p == tarifasProceso.end())
            p = tarifasProceso.insert(
                proceso.toLower(), fw::db::NumeroDeValor(c->Scalar(
                                       QStringLiteral("SELECT TarifaCTS FROM PROCESO WHERE Codigo = ?"), {proceso})));
        // The operator's rate is cached in the same way in a container of its own, so inserting
        // here leaves the iterator to the process rate valid.
        const int operario = static_cast<int>(NumeroColumna(Fila, QStringLiteral("CodigoOperario")));
        const QString claveOperario = QString::number(operario);
        auto o = tarifasOperario.find(claveOperario);
        if (o == tarifasOperario.end())
            o = tarifasOperario.insert(
                claveOperario, fw::db::NumeroDeValor(c->Scalar(
                                   QStringLiteral("SELECT TarifaHoraria FROM OPERARIO WHERE Codigo = ?"), {operario})));
        // An internal operation costs the process and the operator together: rates of 20 and 15
        // give 35.
        tarifa = p.value() + o.value();
    }
    // Both callers pick these by index, so a new value belongs at the end.
    return {tarifa, descripcion, ampliada, preparacion, ejecucion, factor};
}

// Works in two passes. The first adds up the quantities of every use, the second builds the rows.
// They cannot be merged, because the supplier's price range in DatosOperacion depends on the total
// quantity, which is known only when all the nodes in Indices have been visited.
void TfPRODLANZ::GrabarOperaciones(const QList<TNodo>& Nodos, const QList<int>& Indices)
{
    // One order operation per article and operation number, in the order
    // of their first use, with the quantities of every use.
    struct TPendiente {
        QVariantList Fila;
        // The route of the first use. The supplier look-ups and the alternatives go by it, even
        // when later uses came through another route.
        QString Ruta;
        double Cantidad = 0;
    };
    // The list keeps the order of first use, which decides the sequence numbers; the hash only
    // tells where in the list a key already is.
    QList<TPendiente> pendientes;
    QHash<QString, int> posicion;
    for (const int i : Indices) {
        const TNodo& p = Nodos.at(i - 1);
        // A reference into the shared cache. It is used up before the next call, which may add
        // entries to that cache.
        const QList<QVariantList>& filas = OperacionesRuta(p.Articulo, p.Ruta);
        for (const QVariantList& fila : filas) {
            // The route is not part of the key, so the same article and operation number reached
            // through two routes share one row.
            const QString clave = ClaveFilas(TextoColumna(fila, QStringLiteral("CodigoArticulo")),
                                             QString::number(NumeroColumna(fila, QStringLiteral("NumeroOperacion"))));
            // Units of the node per unit launched, times the order quantity. For an order of 10,
            // two nodes of the same article at 2 and 3 add 20 and 30, leaving one operation with
            // 50.
            const double cantidad = p.Acumulado * CantidadVar;
            if (posicion.contains(clave)) {
                pendientes[posicion.value(clave)].Cantidad += cantidad;
                continue;
            }
            posicion.insert(clave, static_cast<int>(pendientes.size()));
            pendientes << TPendiente{fila, p.Ruta, cantidad};
        }
    }

    for (const TPendiente& o : pendientes) {
        // The counter is a member and is not reset here, so a further call goes on from the last
        // number used.
        const int secuencia = SiguienteSecuencia(SecuenciaOperaciones);
        const QString articulo = TextoColumna(o.Fila, QStringLiteral("CodigoArticulo"));
        const int operacion = static_cast<int>(NumeroColumna(o.Fila, QStringLiteral("NumeroOperacion")));
        const QVariantList d = DatosOperacion(o.Fila, kColumnasOperacion, articulo, o.Ruta, operacion, 0, o.Cantidad);
        const auto t = [&](const char* Nombre) { return TextoColumna(o.Fila, QLatin1String(Nombre)); };
        const auto n = [&](const char* Nombre) { return NumeroColumna(o.Fila, QLatin1String(Nombre)); };
        // The values follow kColumnasOORDEN one by one, with d read at the positions
        // DatosOperacion returns. The closing true adds the database's reason to the message if
        // the row is refused.
        filasOperaciones << TFilaPendiente{{NumeroOrdenVar,
                                            secuencia,
                                            articulo,
                                            t("CodigoOperacion"),
                                            operacion,
                                            t("CodigoProceso"),
                                            d.at(1),
                                            d.at(2),
                                            d.at(5),
                                            n("CantidadLote"),
                                            o.Cantidad,
                                            t("TipoOperacion"),
                                            d.at(3),
                                            d.at(4),
                                            d.at(0),
                                            static_cast<int>(n("CodigoOperario")),
                                            t("UnidadTiempo"),
                                            n("PorcentajeDefectuosas"),
                                            t("OperacionCronometrada"),
                                            t("CodigoGama"),
                                            t("CodigoUtillaje"),
                                            kAbierta,
                                            t("OperacionPERT"),
                                            t("NivelSolapamiento"),
                                            t("TextoAviso")},
                                           QStringLiteral("¡No ha sido posible grabar la operacion de la orden ")
                                               + QString::number(NumeroOrdenVar) + u'/' + QString::number(secuencia)
                                               + QStringLiteral("!"),
                                           true};
        // The alternatives carry the sequence just given to their operation, which is what ties
        // the two tables together.
        GrabarOperacionesAlternativas(articulo, o.Ruta, operacion, secuencia, o.Cantidad);
        // The report is only noted here, because its operation row is not written yet. The test on
        // Produccion() also covers EscribirFilas, which uses the module without asking again.
        // Order 125 with sequence 30 is noted as OF:125/30.
        if (t("TipoOperacion").trimmed() == kInterna && generarInspecciones && Produccion())
            inspeccionesPendientes << QStringLiteral("OF:%1/%2").arg(NumeroOrdenVar).arg(secuencia);
    }
}

// Queues the alternatives of one operation. They share its sequence and are told apart by their
// line, and each is priced for the operation's full quantity, as if it made all of it.
void TfPRODLANZ::GrabarOperacionesAlternativas(const QString& Articulo, const QString& Ruta, int NumeroOperacion,
                                               int Secuencia, double Cantidad)
{
    for (const QVariantList& fila : AlternativasOperacion(Articulo, Ruta, NumeroOperacion)) {
        const int linea = static_cast<int>(NumeroColumna(fila, QStringLiteral("Linea")));
        // The alternative's line goes along, so an external alternative gets the specification and
        // price range of that line and not those of the main operation.
        const QVariantList d =
            DatosOperacion(fila, kColumnasOperacion, Articulo, Ruta, NumeroOperacion, linea, Cantidad);
        const auto t = [&](const char* Nombre) { return TextoColumna(fila, QLatin1String(Nombre)); };
        const auto n = [&](const char* Nombre) { return NumeroColumna(fila, QLatin1String(Nombre)); };
        // These follow kColumnasOORDALT, where the rate d.at(0) and the factor d.at(5) stand side
        // by side after CodigoGama.
        filasAlternativas << TFilaPendiente{
            {NumeroOrdenVar,
             Secuencia,
             linea,
             t("CodigoOperacion"),
             t("CodigoProceso"),
             d.at(1),
             d.at(2),
             d.at(3),
             d.at(4),
             static_cast<int>(n("CodigoOperario")),
             t("UnidadTiempo"),
             t("TipoOperacion"),
             n("PorcentajeDefectuosas"),
             t("OperacionCronometrada"),
             t("CodigoGama"),
             d.at(0),
             d.at(5),
             t("OperacionPERT"),
             t("CodigoUtillaje"),
             t("NivelSolapamiento"),
             n("CantidadLote"),
             t("TextoAviso")},
            QStringLiteral("¡No ha sido posible grabar la operacion alternativa de la orden ")
                + QString::number(NumeroOrdenVar) + u'/' + QString::number(Secuencia) + u'/' + QString::number(linea)
                + QStringLiteral("!"),
            true};
    }
}

// Sends all the queued rows of one table together and turns a refusal into the message prepared
// when that row was queued, so the user sees which line failed even though many went in one
// statement.
void TfPRODLANZ::EscribirTabla(const QString& Tabla, const QStringList& Columnas, QList<TFilaPendiente>& Filas)
{
    QList<QVariantList> valores;
    valores.reserve(Filas.size());
    for (const TFilaPendiente& f : Filas)
        valores << f.Valores;
    // Stays at -1 when no row is refused; otherwise it is the index of the refused row in Filas.
    qsizetype fallida = -1;
    const fw::db::TDbResult r = fw::db::InsertarFilas(*c, Tabla, Columnas, valores, fallida);
    // The index is capped at the last row so that the look-up stays inside the list. Motivo
    // decides whether the database's text follows the row's own message.
    if (fallida >= 0) {
        const TFilaPendiente& f = Filas.at(std::min(fallida, Filas.size() - 1));
        Abortar(f.Motivo ? f.Error + QStringLiteral(" Motivo: ") + r.Error.Text : f.Error);
    }
    // Emptied once written, so that a later EscribirFilas does not insert the same rows twice.
    Filas.clear();
}

// Writes everything queued so far, operations before the alternatives that refer to their
// sequence. The inspection reports come last because each names an operation by order and
// sequence, and that row has to exist by then.
void TfPRODLANZ::EscribirFilas()
{
    EscribirTabla(QStringLiteral("CORDEN"), kColumnasCORDEN, filasComponentes);
    EscribirTabla(QStringLiteral("OORDEN"), kColumnasOORDEN, filasOperaciones);
    EscribirTabla(QStringLiteral("OORDALT"), kColumnasOORDALT, filasAlternativas);
    // The list is copied and emptied before the loop, so if a report fails halfway the next call
    // does not start over with the same documents.
    const QStringList inspecciones = inspeccionesPendientes;
    inspeccionesPendientes.clear();
    for (const QString& documento : inspecciones)
        Produccion()->GenerarInformeInspeccion(documento, QStringLiteral("Generar"));
}
