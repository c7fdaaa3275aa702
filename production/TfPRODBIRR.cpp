// The search and repair of production irregularities.
#include "production/TfPRODBIRR.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "production/ConsultasFormularios.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QDate>

#include <cmath>

namespace tfProdBirr {

// Finds the material reports that have no stock movement and, when correction is ticked, records
// the missing movements. EjecutarProcesos runs the ticked searches; each reads its reports and
// their articles under the same condition, writes the list as a section of the report, and then
// repairs the reports one at a time. RepararParte inserts a movement and links it, adding any
// failure to a list instead of stopping. TextoCorreccion closes the repair by recomputing the
// running stock once. Both reads must precede the repair, because a linked report no longer meets
// the condition.
const QString kRojo = QStringLiteral("Color=Rojo");
const QString kSi = QStringLiteral("SI");

// What both searches share: the report has no movement (none, or one
// deleted), names an article, and the article moves stock.
QString CondicionSinMovimiento(const QString& Articulo)
{
    // The text starts with the joins, so it goes straight after a FROM whose table has the alias
    // P, with any GROUP BY or ORDER BY behind it, and it takes one bound value, the starting date.
    // Articulo is pasted in as SQL and must be a column name, not data. The left join makes
    // M.Numero null both for a report without a number and for one whose movement is gone. An
    // article absent from ARTICULO also passes, since its null Comportamiento is read as an empty
    // text.
    return QStringLiteral(" LEFT JOIN MOVIMTO M ON M.Numero = P.NumeroMovimiento LEFT JOIN ARTICULO A ON A.Codigo = ")
           + Articulo + QStringLiteral(" WHERE M.Numero IS NULL AND COALESCE(") + Articulo
           + QStringLiteral(", '') <> '' AND COALESCE(A.Comportamiento, '') <> 'Sin Movimientos' AND P.Fecha >= ?");
}

// The day and time of a report's movement: the report's own, today and
// ten o'clock when it has none.
QDate DiaMovimiento(const QVariant& Fecha)
{
    const QDateTime d = Fecha.toDateTime();
    return d.isValid() && !Fecha.isNull() ? d.date() : QDate::currentDate();
}

QTime HoraMovimiento(const QVariant& Hora)
{
    if (Hora.isNull())
        return QTime(10, 0);
    // The column may arrive as a plain time or as a date with a time; from the second just the
    // time part is kept. A value that yields no valid time falls back to ten o'clock, like a null.
    const QTime t = Hora.typeId() == QMetaType::QTime ? Hora.toTime() : Hora.toDateTime().time();
    return t.isValid() ? t : QTime(10, 0);
}

// The rows of a search, through the central module, which makes a table
// the company does not have yet (none: no rows).
QList<QVariantList> FilasIrregularidades(const QString& Sentencia, const QVariantList& Valores)
{
    return ModuloDatos ? ModuloDatos->FilasSentencia(Sentencia, Valores) : QList<QVariantList>();
}

// "article|earliest date" lines, as the running stock is recomputed from.
QStringList ArticulosDesde(const QList<QVariantList>& Leidas)
{
    // The rows must carry the article first and the date second. The searches group by article, so
    // one with reports on 3 and 9 March gives a single line, dated the 3rd, and recomputing from
    // there covers both.
    QStringList r;
    for (const QVariantList& v : Leidas)
        r << v.value(0).toString() + u'|' + fw::FechaRegional(v.value(1).toDateTime().date());
    return r;
}

// Records the missing movement of a report and links it to the report
// (Enlace, given the movement's number first); a failure adds the
// report's identification and the warehouse's or the database's reason.
void RepararParte(fw::db::TDbConnection& C, const TDatosMovimiento& Datos, const QString& Identificacion,
                  const QString& Enlace, const QVariantList& ValoresEnlace, QStringList& Errores)
{
    // InsertarMovimiento fills in the number on success and the reason on failure. It has to run
    // before the link, because the link stores that number.
    int movimiento = 0;
    QString motivo;
    if (!MDAlmacen->InsertarMovimiento(Datos, movimiento, motivo)) {
        // Identification and reason are escaped together, and the line break is added afterwards
        // so that it stays markup. TextoCorreccion relies on this and joins the errors as they
        // are.
        Errores << (Identificacion + motivo).toHtmlEscaped() + QStringLiteral("<br>");
        return;
    }
    // The values are bound by position: the movement's number takes the first placeholder and
    // ValoresEnlace the rest, in the order of the WHERE. Movement 1203 for report 57 binds 1203,
    // 57.
    const fw::db::TDbResult r = C.Exec(Enlace, QVariantList{movimiento} + ValoresEnlace);
    if (!r.Ok())
        Errores << (Identificacion + r.Error.Text).toHtmlEscaped() + QStringLiteral("<br>");
}

double NumeroIrregularidad(const QVariant& Valor)
{
    return Valor.isNull() ? 0.0 : Valor.toDouble();
}

} // namespace tfProdBirr

using namespace tfProdBirr;

void RegistrarIrregularidadesProduccion()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODBIRR"), [] { return new TfPRODBIRR(); });
}

TfPRODBIRR::TfPRODBIRR(QWidget* Parent)
    : TfBusquedaIrregularidades(
          {QStringLiteral("fPRODBIRR"), QStringLiteral("Búsqueda de Irregularidades de Producción"),
           QStringLiteral("Procesos lentos (para correcciones)"), QStringLiteral("Comercial"),
           QStringLiteral("Informe de Búsqueda de Irregularidades de Producción"), QStringLiteral("size=\""),
           QStringLiteral("\r\n"), QSize(480, 330)},
          Parent)
{
    cbBuscarPartesMaterialesFabricacionSinMovimiento =
        AgregarProceso("cbBuscarPartesMaterialesFabricacionSinMovimiento",
                       QStringLiteral("Buscar Partes de Materiales de Fabricación Sin Movimiento"));
    cbBuscarPartesMaterialesProduccionSinMovimiento =
        AgregarProceso("cbBuscarPartesMaterialesProduccionSinMovimiento",
                       QStringLiteral("Buscar Partes de Materiales de Producción Sin Movimiento"));
    // Called once both options have been added. Another search needs its own AgregarProceso above
    // this call, its check box in the test of ValidarDatos and its branch in EjecutarProcesos.
    Terminar();
}

bool TfPRODBIRR::ValidarDatos()
{
    bool correcto = true;
    if (!cbBuscarPartesMaterialesFabricacionSinMovimiento->isChecked()
        && !cbBuscarPartesMaterialesProduccionSinMovimiento->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe indicar alguna opción de búsqueda!"));
        correcto = false;
    }
    // The base class's checks run even when no option is ticked, so one attempt can show both
    // problems; a single failure is enough to refuse.
    if (!TfBusquedaIrregularidades::ValidarDatos())
        correcto = false;
    return correcto;
}

QString TfPRODBIRR::TextoCorreccion(const QStringList& Articulos, const QStringList& Errores, const QString& Corregidos)
{
    // The running stock of every article listed, once each, whatever failed.
    MostrarEstado(QStringLiteral("Regenerando movimientos..."));
    MDAlmacen->RegeneraMovimientos(Articulos.join(QStringLiteral("\r\n")), QStringLiteral("DesdeUltimoInventario"));
    if (Errores.isEmpty())
        return QStringLiteral("<br><br>") + Corregidos;
    // Reports that were repaired are not mentioned here: one error is enough to replace the
    // success text with the list of reasons.
    return QStringLiteral("<br><br>")
           + ColorearTexto(kRojo, QStringLiteral("No ha sido posible corregir la irregularidad. Motivo: ")
                                                  + Errores.join(QString()));
}

void TfPRODBIRR::BuscarPartesFabricacionSinMovimiento()
{
    // Without the company's connection or the warehouse module the search ends here and adds no
    // section to the report.
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c || !MDAlmacen)
        return;
    // A company that has set this parameter to "NO" does not generate these movements, so their
    // absence is no irregularity. Any other value, an empty or null one included, lets the search
    // go on.
    if (c->Scalar(QStringLiteral("SELECT GenerarMovimientoMaterial FROM PARAFABR WHERE IdRegistro = 1")).toString()
        == QLatin1String("NO"))
        return;
    MostrarEstado(QStringLiteral("Buscando Partes de Materiales de Fabricación Sin Movimiento..."));
    const QDateTime desde = InicioDesdeFecha();
    const QString condicion = CondicionSinMovimiento(QStringLiteral("P.CodigoArticulo"));
    // The numbers are collected in full first, so the updates of the repair cannot disturb the
    // reading of the search.
    QList<int> partes;
    for (const QVariantList& v : FilasIrregularidades(QStringLiteral("SELECT P.NumeroParte FROM PARTMATF P") + condicion
                                                          + QStringLiteral(" ORDER BY P.NumeroParte"),
                                                      {desde}))
        partes << v.value(0).toInt();
    // Read now, although it is used at the end: after the repair the linked reports would drop out
    // of this query and their articles would not be recomputed.
    const QStringList articulos = ArticulosDesde(
        FilasIrregularidades(QStringLiteral("SELECT P.CodigoArticulo, MIN(P.Fecha) FROM PARTMATF P") + condicion
                                 + QStringLiteral(" GROUP BY P.CodigoArticulo ORDER BY P.CodigoArticulo"),
                             {desde}));
    QString texto;
    if (partes.isEmpty()) {
        texto = QStringLiteral("No hay partes de materiales de Fabricación sin movimiento.");
    } else {
        QStringList numeros;
        for (int p : partes)
            numeros << QString::number(p);
        texto = ColorearTexto(
            kRojo, QStringLiteral("Los siguientes partes de materiales de Fabricación no tienen movimiento asociado "
                                  "(o es incorrecto): ")
                       + numeros.join(QStringLiteral(", ")));
        if (CorregirIrregularidades->isChecked()) {
            // A warehouse is given just when the company controls warehouses; otherwise the
            // movement carries an empty code. It is the same for all these reports, so it is read
            // once before the loop.
            const QString almacen = MDAlmacen->Parametro(QStringLiteral("ControlAlmacenes")) == kSi
                                        ? MDAlmacen->Parametro(QStringLiteral("AlmacenFabricacion"))
                                        : QString();
            QStringList errores;
            for (int parte : partes) {
                MostrarEstado(QStringLiteral("Insertando movimientos de partes de materiales...")
                              + QString::number(parte));
                // Each report is read again by its number for the movement's data. The fields are
                // looked up in the map by lower-case names, whatever the case in the SELECT.
                const QVariantMap f = produccion::Fila(
                    QStringLiteral("SELECT CodigoArticulo, Cantidad, NumeroOrden, Fecha, Hora FROM PARTMATF "
                                   "WHERE NumeroParte = ?"),
                    {parte});
                TDatosMovimiento d;
                d.CodigoArticulo = f.value(QStringLiteral("codigoarticulo")).toString();
                d.TipoMovimiento = QStringLiteral("SOF");
                d.NumeroDocumento = f.value(QStringLiteral("numeroorden")).toInt();
                // The movement takes the quantity without its sign, as its type already says which
                // way the stock goes: -5 is recorded as 5, and a null as 0.
                d.Cantidad = std::fabs(NumeroIrregularidad(f.value(QStringLiteral("cantidad"))));
                d.CodigoAlmacen = almacen;
                d.Fecha = DiaMovimiento(f.value(QStringLiteral("fecha")));
                d.Hora = HoraMovimiento(f.value(QStringLiteral("hora")));
                RepararParte(*c, d, QStringLiteral("N.Parte ") + QString::number(parte) + QStringLiteral(": "),
                             QStringLiteral("UPDATE PARTMATF SET NumeroMovimiento = ? WHERE NumeroParte = ?"), {parte},
                             errores);
            }
            // Stays after the loop, so the running stock is recomputed once for all the articles
            // and not once per report.
            texto += TextoCorreccion(
                articulos, errores,
                QStringLiteral("Todos los partes de materiales de Fabricación sin movimiento han sido corregidos."));
        }
    }
    AgregarSeccion(QStringLiteral("<b>Informe de Partes de Materiales de Fabricación Sin Movimiento:</b>"), texto);
    MostrarEstado(QString());
}

void TfPRODBIRR::BuscarPartesProduccionSinMovimiento()
{
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c || !MDAlmacen)
        return;
    MostrarEstado(QStringLiteral("Buscando Partes de Materiales de Producción Sin Movimiento..."));
    const QDateTime desde = InicioDesdeFecha();
    // The article that moves stock here is CodigoMaterial, the material consumed; CodigoComponente
    // is part of the report's key.
    const QString condicion = CondicionSinMovimiento(QStringLiteral("P.CodigoMaterial"));
    // Order, component and line identify a report when it is read again and linked; the date
    // serves the texts shown. The rows are appended by position, so the order of these fields must
    // match the SELECT below.
    struct TParteMaterial {
        QDate Fecha;
        int Orden = 0;
        QString Componente;
        int Linea = 0;
    };
    QList<TParteMaterial> partes;
    for (const QVariantList& v : FilasIrregularidades(
             QStringLiteral("SELECT P.Fecha, P.NumeroOrden, P.CodigoComponente, P.Linea FROM PARTMAT P") + condicion
                 + QStringLiteral(" ORDER BY P.Fecha, P.NumeroOrden, P.CodigoComponente, P.Linea"),
             {desde}))
        partes.append({v.value(0).toDateTime().date(), v.value(1).toInt(), v.value(2).toString(), v.value(3).toInt()});
    const QStringList articulos = ArticulosDesde(
        FilasIrregularidades(QStringLiteral("SELECT P.CodigoMaterial, MIN(P.Fecha) FROM PARTMAT P") + condicion
                                 + QStringLiteral(" GROUP BY P.CodigoMaterial ORDER BY P.CodigoMaterial"),
                             {desde}));
    QString texto;
    if (partes.isEmpty()) {
        texto = QStringLiteral("No hay partes de materiales de Producción sin movimiento.");
    } else {
        QStringList lista;
        // The component is free text from the data, so the whole entry is escaped before it joins
        // the HTML. The line is left out here, as the heading FECHA/OF/COMP says, and appears in
        // the errors instead.
        for (const TParteMaterial& p : partes)
            lista
                << (fw::FechaRegional(p.Fecha) + u'/' + QString::number(p.Orden) + u'/' + p.Componente).toHtmlEscaped();
        texto = ColorearTexto(
            kRojo, QStringLiteral("Los siguientes partes de materiales (FECHA/OF/COMP) de Producción no tienen "
                                  "movimiento asociado (o es incorrecto): ")
                       + lista.join(QStringLiteral(", ")));
        if (CorregirIrregularidades->isChecked()) {
            const bool control = MDAlmacen->Parametro(QStringLiteral("ControlAlmacenes")) == kSi;
            const QString almacenProduccion = MDAlmacen->Parametro(QStringLiteral("AlmacenProduccion"));
            QStringList errores;
            for (const TParteMaterial& p : partes) {
                const QString identificacion =
                    QString::number(p.Orden) + u'/' + p.Componente + u'/' + QString::number(p.Linea);
                MostrarEstado(QStringLiteral("Insertando movimientos de partes de materiales...")
                              + fw::FechaRegional(p.Fecha) + u'/' + identificacion);
                // The order's own warehouse comes first and the general production one stands in
                // when the order names none. Without warehouse control it stays empty and the
                // order is not read for it.
                QString almacen;
                if (control) {
                    almacen =
                        produccion::Fila(QStringLiteral("SELECT CodigoAlmacen FROM ORDEN WHERE Numero = ?"), {p.Orden})
                            .value(QStringLiteral("codigoalmacen"))
                            .toString();
                    if (almacen.isEmpty())
                        almacen = almacenProduccion;
                }
                // Waste of the order comes back into stock (EDE), as posting
                // the report records it; anything else leaves for the order.
                const QVariantMap f = produccion::Fila(
                    QStringLiteral("SELECT P.CodigoMaterial, P.Cantidad, P.NumeroOrden, O.NumeroSecuencia, "
                                   "P.NumeroLote, P.Version, P.Fecha, P.Hora, C.Tipo FROM PARTMAT P "
                                   "LEFT JOIN OORDEN O ON O.NumeroOrden = P.NumeroOrden "
                                   "AND O.CodigoComponente = P.CodigoComponente "
                                   "AND O.NumeroOperacion = P.NumeroOperacion "
                                   "LEFT JOIN CORDEN C ON C.NumeroOrden = P.NumeroOrden "
                                   "AND C.NumeroOperacion = P.NumeroOperacion "
                                   "AND C.CodigoArticulo = P.CodigoComponente "
                                   "AND C.CodigoComponente = P.CodigoMaterial "
                                   "WHERE P.NumeroOrden = ? AND P.CodigoComponente = ? AND P.Linea = ?"),
                    {p.Orden, p.Componente, p.Linea});
                // The query's left joins keep a report whose operation or component is no longer
                // in the order. Its sequence is then 0 and its type empty, so it is recorded as an
                // ordinary consumption, SOF.
                TDatosMovimiento d;
                d.CodigoArticulo = f.value(QStringLiteral("codigomaterial")).toString();
                d.TipoMovimiento = f.value(QStringLiteral("tipo")).toString() == QLatin1String("Desperdicio")
                                       ? QStringLiteral("EDE")
                                       : QStringLiteral("SOF");
                d.Version = f.value(QStringLiteral("version")).toString();
                d.NumeroLote = f.value(QStringLiteral("numerolote")).toString();
                // The movement's line is the operation's sequence in the order, not the line of
                // the report, which is used in the link alone.
                d.LineaDocumento = f.value(QStringLiteral("numerosecuencia")).toInt();
                d.NumeroDocumento = p.Orden;
                d.Cantidad = std::fabs(NumeroIrregularidad(f.value(QStringLiteral("cantidad"))));
                d.CodigoAlmacen = almacen;
                d.Fecha = DiaMovimiento(f.value(QStringLiteral("fecha")));
                d.Hora = HoraMovimiento(f.value(QStringLiteral("hora")));
                // The link uses the same three keys as the reading above, so the number is written
                // to the report that supplied the movement's data.
                RepararParte(*c, d, QStringLiteral("OF/COMP/LIN ") + identificacion + QStringLiteral(": "),
                             QStringLiteral("UPDATE PARTMAT SET NumeroMovimiento = ? WHERE NumeroOrden = ? AND "
                                            "CodigoComponente = ? AND Linea = ?"),
                             {p.Orden, p.Componente, p.Linea}, errores);
            }
            texto += TextoCorreccion(
                articulos, errores,
                QStringLiteral("Todos los partes de materiales de Producción sin movimiento han sido corregidos."));
        }
    }
    // The section is added whether or not reports were found, so the user can see that the search
    // ran.
    AgregarSeccion(QStringLiteral("<b>Informe de Partes de Materiales de Producción Sin Movimiento:</b>"), texto);
    MostrarEstado(QString());
}

void TfPRODBIRR::EjecutarProcesos()
{
    // The two searches are independent: one that returns early does not prevent the other.
    if (cbBuscarPartesMaterialesFabricacionSinMovimiento->isChecked())
        BuscarPartesFabricacionSinMovimiento();
    if (cbBuscarPartesMaterialesProduccionSinMovimiento->isChecked())
        BuscarPartesProduccionSinMovimiento();
}
