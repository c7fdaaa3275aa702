// The lines of a work-order document: a title per component, each
// operation with its times for the shop floor, its value, control ranges,
// tools and purchase orders, its alternatives, separators, and the
// component's materials.
#include "production/TfPRODLDOF.h"

#include "common/services/RutinasServicios.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tfPRODLDOFLineas {

// Turns the operations of a work order into the lines of its printed document.
// GenerarLineasDocumento reads them in sequence order and starts a new block whenever the
// component changes, passing each operation and its alternatives to LineaOperacion and the
// component's needs to GenerarLineasMateriales. These writers all start a row with NuevaLinea,
// which stamps the order, the component in hand and the next line number, then fill it and post
// it. The line counter travels by reference through all of them, so the numbers run on across
// titles, operations, materials and blank lines. CodigoComponente and the sequence range must be
// set before the first line is asked for.
const QStringList& CamposOperacionOF()
{
    // CamposAlternativaOF starts from this list, so a field added here is also asked of OORDALT
    // unless it is removed there.
    static const QStringList campos = {
        QStringLiteral("NumeroOrden"),          QStringLiteral("NumeroSecuencia"),
        QStringLiteral("CodigoComponente"),     QStringLiteral("NumeroOperacion"),
        QStringLiteral("CodigoProceso"),        QStringLiteral("Descripcion"),
        QStringLiteral("DescripcionAmpliada"),  QStringLiteral("Cantidad"),
        QStringLiteral("TiempoPreparacionPrev"), QStringLiteral("TiempoEjecucionPrev"),
        QStringLiteral("UnidadTiempo"),         QStringLiteral("TipoOperacion"),
        QStringLiteral("PorcentajeDefectuosas"), QStringLiteral("CodigoGama"),
        QStringLiteral("CodigoUtillaje"),       QStringLiteral("OperacionCronometrada"),
        QStringLiteral("CodigoOperario"),       QStringLiteral("Observaciones"),
        QStringLiteral("Tarifa"),               QStringLiteral("TextoAviso")};
    return campos;
}

// An alternative is read without component, operation number or quantity. LineaOperacion takes the
// quantity from the main operation and prints "Alt" in place of the number, so neither is missed.
// Linea is added on top of the shared fields.
QStringList CamposAlternativaOF()
{
    QStringList campos = CamposOperacionOF();
    campos.removeAll(QStringLiteral("CodigoComponente"));
    campos.removeAll(QStringLiteral("NumeroOperacion"));
    campos.removeAll(QStringLiteral("Cantidad"));
    campos << QStringLiteral("Linea");
    return campos;
}

const QString kSaltoLineaDocumento = QStringLiteral("\r\n");

} // namespace tfPRODLDOFLineas

using namespace tfPRODLDOFLineas;

void TfPRODLDOF::NuevaLinea(TZRBTable& Lineas, int& Linea, int NumeroOrden)
{
    Lineas.Append();
    Asignar(Lineas, QStringLiteral("NumeroOrden"), NumeroOrden);
    // An order document's lines carry the empty component, as its header.
    Lineas.FieldByName(QStringLiteral("CodigoComponente"))->SetAsString(CodigoComponente.isNull() ? QStringLiteral("")
                                                                                                   : CodigoComponente);
    Asignar(Lineas, QStringLiteral("Linea"), Linea++);
    Asignar(Lineas, QStringLiteral("LineaMemo"), 0);
}

// A separator is a real row with its own line number and the keys of the document, so it keeps its
// place when the lines are sorted by number.
void TfPRODLDOF::InsertarLineaEnBlanco(TZRBTable& Lineas, int& Linea, int NumeroOrden)
{
    NuevaLinea(Lineas, Linea, NumeroOrden);
    Lineas.Post();
}

// Works as a control break: the component of each operation is compared with that of the row
// before it. The rows come by sequence and not by component, so a block lasts only as long as
// consecutive operations share the component. An order without operations in the range writes no
// lines at all.
void TfPRODLDOF::GenerarLineasDocumento(TZRBTable& Lineas, const TFilaListado& Orden)
{
    const int numero = Orden.Entero(QStringLiteral("Numero"));
    QString condicion = QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia >= ? "
                                       "AND NumeroSecuencia <= ?");
    QVariantList valores = {numero, fSecuenciaDesde, fSecuenciaHasta};
    // In a document by component only that component's operations are read; with the component
    // empty the whole order goes in. The value must be appended after the three of the base
    // condition, since the placeholders are matched by position.
    if (!CodigoComponente.isEmpty()) {
        condicion += QStringLiteral(" AND CodigoComponente = ?");
        valores << CodigoComponente;
    }
    if (!ImprimirOperacionesExternas->isChecked())
        condicion += QStringLiteral(" AND TipoOperacion <> 'Externa'");
    condicion += QStringLiteral(" ORDER BY NumeroOrden, NumeroSecuencia");
    const QList<TFilaListado> operaciones = Filas(CamposOperacionOF(), condicion, valores);

    int linea = 1;
    bool hayAnterior = false;
    QString anterior;
    for (const TFilaListado& op : operaciones) {
        const QString componente = op.Texto(QStringLiteral("CodigoComponente"));
        if (!hayAnterior || componente != anterior) {
            // The materials belong to the block that has just ended, so they are written before
            // the new title and with the previous component's code. The first operation has no
            // block behind it and skips this.
            if (hayAnterior && ListarMateriales->isChecked()) {
                InsertarLineaEnBlanco(Lineas, linea, numero);
                GenerarLineasMateriales(Lineas, linea, Orden, anterior);
                InsertarLineaEnBlanco(Lineas, linea, numero);
            }
            // A component that is not in ARTICULO still gets its title, with the code alone.
            const TFilaListado art = Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
                                          QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {componente});
            NuevaLinea(Lineas, linea, numero);
            Asignar(Lineas, QStringLiteral("Descripcion"),
                    QStringLiteral("Artículo: ") + componente
                        + (art.Contiene(QStringLiteral("Codigo"))
                               ? QStringLiteral("  ") + art.Texto(QStringLiteral("Descripcion"))
                               : QString()));
            Lineas.Post();
        }
        LineaOperacion(Lineas, linea, Orden, op, nullptr);
        for (const TFilaListado& alt :
             Filas(CamposAlternativaOF(),
                   QStringLiteral("FROM OORDALT WHERE NumeroOrden = ? AND NumeroSecuencia = ? ORDER BY Linea"),
                   {numero, op.Entero(QStringLiteral("NumeroSecuencia"))})) {
            // An alternative has its own operation type, so an internal operation may have an
            // external alternative. The filter in the main query does not reach these rows, and
            // the choice has to be applied again here.
            if (!ImprimirOperacionesExternas->isChecked()
                && alt.Texto(QStringLiteral("TipoOperacion")) == QLatin1String("Externa"))
                continue;
            LineaOperacion(Lineas, linea, Orden, op, &alt);
        }
        InsertarLineaEnBlanco(Lineas, linea, numero);
        hayAnterior = true;
        anterior = componente;
    }
    // No change of component follows the last block, so its materials are written after the loop.
    // Without this step a document with a single component would show none.
    if (hayAnterior && ListarMateriales->isChecked()) {
        InsertarLineaEnBlanco(Lineas, linea, numero);
        GenerarLineasMateriales(Lineas, linea, Orden, anterior);
    }
}

// An operation line, or with Alternativa one of its alternatives: the
// alternative's own process, times, unit and rate over the operation's
// quantity.
void TfPRODLDOF::LineaOperacion(TZRBTable& Lineas, int& Linea, const TFilaListado& Orden,
                                const TFilaListado& Operacion, const TFilaListado* Alternativa)
{
    // From here on, o is the row being printed and Operacion the one it belongs to. Only the
    // quantity is taken from Operacion when an alternative is printed.
    const TFilaListado& o = Alternativa ? *Alternativa : Operacion;
    const int numero = Orden.Entero(QStringLiteral("Numero"));
    const int secuencia = o.Entero(QStringLiteral("NumeroSecuencia"));
    const double q = Operacion.Real(QStringLiteral("Cantidad"));
    const double tep = o.Real(QStringLiteral("TiempoEjecucionPrev"));
    const double preparacion = o.Real(QStringLiteral("TiempoPreparacionPrev"));
    const QString tipo = o.Texto(QStringLiteral("TipoOperacion"));
    const QString unidad = o.Texto(QStringLiteral("UnidadTiempo"));
    const QString proceso = o.Texto(QStringLiteral("CodigoProceso"));
    const bool porHora = unidad == QLatin1String("P/Hora");
    const bool interna = tipo == QLatin1String("Interna");

    NuevaLinea(Lineas, Linea, numero);
    auto poner = [&Lineas](const char* Campo, const QVariant& Valor) {
        Asignar(Lineas, QLatin1String(Campo), Valor);
    };
    poner("NumeroSecuencia", secuencia);
    // Sequence 10 of order 1200 gives *10* here and *1200/10* in the next field.
    poner("NumeroSecuenciaBar", u'*' + QString::number(secuencia) + u'*');
    poner("NumeroOrdenSecuenciaBar", u'*' + QString::number(numero) + u'/' + QString::number(secuencia) + u'*');
    poner("NumeroOperacion", Alternativa ? QStringLiteral("Alt") : o.Texto(QStringLiteral("NumeroOperacion")));
    // These columns go over as they were read. The execution time is left out of the list because
    // it is stored for the whole quantity, worked out further down according to the time unit.
    for (const char* c : {"CodigoProceso", "TiempoPreparacionPrev", "TipoOperacion", "UnidadTiempo",
                          "PorcentajeDefectuosas", "CodigoGama", "CodigoUtillaje", "OperacionCronometrada",
                          "CodigoOperario", "Observaciones", "TextoAviso"})
        poner(c, o.Valor(QLatin1String(c)));
    if (!Alternativa)
        poner("Cantidad", q);

    // The process code has two meanings. For an internal operation it is a key of PROCESO; for any
    // other type it is a supplier number, so it is trimmed and converted, and text that is not a
    // number looks up supplier 0.
    const QString nombre =
        interna ? Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM PROCESO WHERE Codigo = ?"), {proceso})
                      .Texto(QStringLiteral("Descripcion"))
                : Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"),
                       {proceso.trimmed().toInt()})
                      .Texto(QStringLiteral("Nombre"));
    if (!Alternativa)
        poner("DescripcionProceso", nombre);
    const QString texto = o.Texto(QStringLiteral("Descripcion")) + kSaltoLineaDocumento + o.Texto(QStringLiteral("DescripcionAmpliada"));
    poner("Descripcion", ListarDescripcionProceso->isChecked() ? nombre + kSaltoLineaDocumento + texto : texto);

    // A rate in pieces per hour, or a time per piece.
    const double s = fActividadStandard, mn = fActividadMinima, mx = fActividadMaxima;
    // Both stay at 0 when the rate is 0, so the sexagesimal fields below always have a figure to
    // convert.
    double ejecucion = 0, unitario = 0;
    if (porHora) {
        // Here the stored time is a rate. With 100 pieces at 50 per hour the run takes 100 / 50 =
        // 2 hours and each piece 1 / 50 = 0.02. A rate of 0 would divide by zero, so the two time
        // fields are then left unset.
        if (tep != 0) {
            ejecucion = q / tep;
            unitario = 1 / tep;
            poner("TiempoEjecucionPrev", ejecucion);
            poner("TiempoEjecucionUnitario", unitario);
        }
        poner("ProduccionHora", tep);
        // Output grows with activity, so the rate is scaled by activity over standard. With 50 per
        // hour and activities of 80, 100 and 120 as minimum, standard and maximum, the range is 40
        // to 60.
        if (!Alternativa && s != 0) {
            poner("ProduccionMinima", tep * mn / s);
            poner("ProduccionMaxima", tep * mx / s);
        }
    } else {
        // Here the stored time is per piece: 100 pieces at 0.02 take 2, and the hourly output is 1
        // / 0.02 = 50.
        ejecucion = q * tep;
        unitario = tep;
        poner("TiempoEjecucionPrev", ejecucion);
        poner("TiempoEjecucionUnitario", unitario);
        if (tep != 0)
            poner("ProduccionHora", 1 / tep);
        // An activity of 0 gives no figure rather than a division by it.
        if (!Alternativa && s != 0) {
            // A time per piece shrinks as activity grows, so the ratio is the inverse of the one
            // used for rates. With 0.02 per piece, a standard of 100 and a minimum of 80, the
            // figure is 0.02 * 100 / 80 = 0.025.
            if (mn != 0)
                poner("ProduccionMinima", tep * s / mn);
            if (mx != 0)
                poner("ProduccionMaxima", tep * s / mx);
        }
    }
    poner("TiempoPreparacionPrevSexa", Sexagesimal(preparacion));
    poner("TiempoEjecucionPrevSexa", Sexagesimal(ejecucion));
    poner("TiempoEjecucionUnitarioSexa", Sexagesimal(unitario));
    poner("ModalidadGama", ModalidadesGama(o.Texto(QStringLiteral("CodigoGama"))));

    QString ubicaciones, descripciones;
    // The tool field can hold several codes, one per line. Each is looked up on its own, and a
    // tool with no location or description adds no line to that text, so the two texts need not
    // run in parallel.
    for (const QString& codigo : LineasMemo(o.Texto(QStringLiteral("CodigoUtillaje")))) {
        const TFilaListado u = Fila({QStringLiteral("Ubicacion"), QStringLiteral("Descripcion")},
                                    QStringLiteral("FROM UTILLAJE WHERE Codigo = ?"), {codigo});
        if (!u.Texto(QStringLiteral("Ubicacion")).isEmpty())
            ubicaciones += u.Texto(QStringLiteral("Ubicacion")) + kSaltoLineaDocumento;
        if (!u.Texto(QStringLiteral("Descripcion")).isEmpty())
            descripciones += u.Texto(QStringLiteral("Descripcion")) + kSaltoLineaDocumento;
    }
    poner("UbicacionUtillaje", ubicaciones);
    if (!Alternativa)
        poner("DescripcionUtillaje", descripciones);

    // Outside work is valued by the piece with the row's own rate. Internal work is preparation
    // plus run time at the rate of the process: 0.5 of preparation and 100 pieces at 50 per hour,
    // at a rate of 30, give (0.5 + 2) * 30 = 75. In pieces per hour with a rate of 0 the whole
    // value is 0, preparation included.
    if (ListarOrdenesValoradas->isChecked()) {
        double valor = 0;
        if (!interna) {
            valor = q * o.Real(QStringLiteral("Tarifa"));
        } else {
            const double tarifa = Fila({QStringLiteral("TarifaCTS")}, QStringLiteral("FROM PROCESO WHERE Codigo = ?"),
                                       {proceso})
                                      .Real(QStringLiteral("TarifaCTS"));
            if (porHora)
                valor = tep == 0 ? 0 : (preparacion + q / tep) * tarifa;
            else
                valor = (preparacion + q * tep) * tarifa;
        }
        poner("Valoracion", RedondearMoneda(valor));
    }

    // A purchase line names the operation it was bought for in Destino, as "OF:1200/10" for
    // sequence 10 of order 1200. All matches are joined as order/line pairs, such as "45/1,46/2".
    if (!Alternativa && tipo == QLatin1String("Externa")) {
        QStringList pedidos;
        for (const TFilaListado& p :
             Filas({QStringLiteral("NumeroPedido"), QStringLiteral("Linea")},
                   QStringLiteral("FROM LPEDIDOC WHERE Destino = ? ORDER BY NumeroPedido, Linea"),
                   {QStringLiteral("OF:") + QString::number(numero) + u'/' + QString::number(secuencia)}))
            pedidos << p.Texto(QStringLiteral("NumeroPedido")) + u'/' + p.Texto(QStringLiteral("Linea"));
        poner("PedidosCompra", pedidos.join(u','));
    }
    Lineas.Post();
}

// Writes a heading and then one row per material of the component. CORDEN holds quantities per
// unit of component, so they are multiplied by the component's quantity in the order; when that is
// 0 or not found, not even the heading is written.
void TfPRODLDOF::GenerarLineasMateriales(TZRBTable& Lineas, int& Linea, const TFilaListado& Orden,
                                         const QString& Componente)
{
    const int numero = Orden.Entero(QStringLiteral("Numero"));
    // The component's quantity in the order: its first operation's.
    const double b = Fila({QStringLiteral("Cantidad")},
                          QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND CodigoComponente = ? "
                                         "ORDER BY NumeroSecuencia LIMIT 1"),
                          {numero, Componente})
                         .Real(QStringLiteral("Cantidad"));
    if (b == 0)
        return;
    NuevaLinea(Lineas, Linea, numero);
    Asignar(Lineas, QStringLiteral("Descripcion"), QStringLiteral("M A T E R I A L E S"));
    Asignar(Lineas, QStringLiteral("Observaciones"), QStringLiteral("N.Op. - Cantidad"));
    Lineas.Post();
    // The purchase lines bought for this order's operations.
    const QString destino = QStringLiteral("OF:") + QString::number(numero) + u'/';
    for (const TFilaListado& m :
         Filas({QStringLiteral("CodigoComponente"), QStringLiteral("Cantidad"), QStringLiteral("NumeroOperacion"),
                QStringLiteral("NumeroSecuencia"), QStringLiteral("DescuentoManual")},
               QStringLiteral("FROM CORDEN WHERE NumeroOrden = ? AND CodigoArticulo = ? "
                              "ORDER BY NumeroOperacion, CodigoComponente"),
               {numero, Componente})) {
        const QString material = m.Texto(QStringLiteral("CodigoComponente"));
        const double cantidad = m.Real(QStringLiteral("Cantidad"));
        NuevaLinea(Lineas, Linea, numero);
        Asignar(Lineas, QStringLiteral("CodigoMaterial"), material);
        // Stock and average price come from the warehouse module. Without it the row is still
        // written, with those columns unset.
        if (MDAlmacen)
            Asignar(Lineas, QStringLiteral("StockMaterial"), MDAlmacen->StockArticulo(material));
        const TFilaListado art =
            Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("DescripcionAmpliada"),
                  QStringLiteral("Ubicacion"), QStringLiteral("UnidadMedida")},
                 QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {material});
        QString unidad;
        if (art.Contiene(QStringLiteral("Codigo"))) {
            Asignar(Lineas, QStringLiteral("Descripcion"),
                    material + QStringLiteral("  ") + art.Texto(QStringLiteral("Descripcion")) + kSaltoLineaDocumento
                        + art.Texto(QStringLiteral("DescripcionAmpliada")));
            // The location column is as wide as the templates print it.
            TfListadoImpreso::Asignar(Lineas, QStringLiteral("Ubicacion"), art.Valor(QStringLiteral("Ubicacion")));
            unidad = art.Texto(QStringLiteral("UnidadMedida"));
        } else {
            Asignar(Lineas, QStringLiteral("Descripcion"), material);
        }
        // With 100 units of the component and 2 of the material in each, the line asks for 200.
        Asignar(Lineas, QStringLiteral("Cantidad"), b * cantidad);
        Asignar(Lineas, QStringLiteral("NumeroOperacionDescuento"), m.Texto(QStringLiteral("NumeroOperacion")));
        Asignar(Lineas, QStringLiteral("NumeroSecuenciaOperacion"), m.Valor(QStringLiteral("NumeroSecuencia")));
        Asignar(Lineas, QStringLiteral("DescuentoManual"), m.Valor(QStringLiteral("DescuentoManual")));
        if (ListarOrdenesValoradas->isChecked() && MDAlmacen) {
            const double precio = MDAlmacen->PrecioMedio(material);
            // On a material row this column carries the average price and not a time, so a
            // template has to read it according to the kind of line.
            Asignar(Lineas, QStringLiteral("TiempoEjecucionPrev"), precio);
            Asignar(Lineas, QStringLiteral("Valoracion"),
                    RedondearMoneda(cantidad * precio * Orden.Real(QStringLiteral("Cantidad"))));
        }
        Asignar(Lineas, QStringLiteral("Observaciones"),
                ObservacionesMaterial(m.Valor(QStringLiteral("NumeroOperacion")), cantidad, unidad));
        // Matches on the start of Destino, so a purchase for any sequence of the order counts. The
        // closing slash in the prefix matters: "OF:12/" does not match "OF:120/10", which a prefix
        // without it would. Only the first match by order and line number is taken.
        const TFilaListado compra =
            Fila({QStringLiteral("NumeroPedido"), QStringLiteral("Linea")},
                 QStringLiteral("FROM LPEDIDOC WHERE SUBSTR(Destino, 1, ?) = ? AND CodigoArticulo = ? "
                                "ORDER BY NumeroPedido, Linea LIMIT 1"),
                 {static_cast<int>(destino.size()), destino, material});
        Asignar(Lineas, QStringLiteral("NumeroPedidoProveedor"), compra.Entero(QStringLiteral("NumeroPedido")));
        Asignar(Lineas, QStringLiteral("NumeroLineaProveedor"), compra.Entero(QStringLiteral("Linea")));
        Lineas.Post();
    }
}
