// The delivery-note listing: the line rows of a note. Besides a row per
// note line: a heading row before the lines of each customer order (the
// order-heading configuration, PARAFACT.LineasAlternativas or the
// customer's instruction), an empty separator row between two orders, the
// component rows of a line's article; lines that differ only in batch
// merged into one row that lists the batches with their quantities.
#include "sales/TfFACTLALB.h"

#include "data/TModuloDatos.h"
#include "helpers/Referencias.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace tfFactLalbLineas {

// The same separator must be used to write the batch list and to split it again, since a merged
// row's batches live only in that text.
const QString kCrLfLineas = QStringLiteral("\r\n");

// A batch added to the batches of a merged row: serial numbers joined by
// ", "; batches one a line as "batch: quantity", the quantity of a batch
// already listed increased.
QString FusionarLoteListado(const QString& Lista, const QString& Lote, double Cantidad, bool ConSerie)
{
    // For serial numbers the quantity is not used; the number is simply appended to the text.
    if (ConSerie)
        return Lista + QStringLiteral(", ") + Lote;
    // The list ends in a line break, so skipping empty parts drops the blank piece after it. For
    // example, "A1: 5" plus 3 of A1 becomes "A1: 8", and adding 4 of B2 then gives a second line
    // "B2: 4".
    QStringList lineas = Lista.split(kCrLfLineas, Qt::SkipEmptyParts);
    // The colon and blank belong to the prefix so that batch A1 does not match a line such as
    // "A10: 2".
    const QString prefijo = Lote + QStringLiteral(": ");
    bool hallado = false;
    for (QString& l : lineas) {
        if (!l.startsWith(prefijo))
            continue;
        // The earlier quantity is read back from the text in the regional format in which it was
        // written. If it cannot be read it counts as 0, and the line then shows only the quantity
        // being added.
        long double previa = 0;
        if (!fw::LeerNumeroRegional(l.mid(prefijo.size()).trimmed(), previa))
            previa = 0;
        l = prefijo + fw::NumeroGeneralRegional(previa + Cantidad);
        hallado = true;
        break;
    }
    if (!hallado)
        lineas << prefijo + fw::NumeroGeneralRegional(Cantidad);
    return lineas.join(kCrLfLineas) + kCrLfLineas;
}

// What tells two lines of a note that may share a row.
struct TClaveAgrupacion {
    // Orders are compared by the customer's reference and not by their number, so lines of two
    // orders with the same SuPedido can share a row. The price is not part of the key because it
    // needs a tolerance and counts only in valued notes.
    QString SuPedido, Articulo, Descripcion, Version;
    bool operator==(const TClaveAgrupacion& o) const
    {
        return SuPedido == o.SuPedido && Articulo == o.Articulo && Descripcion == o.Descripcion && Version == o.Version;
    }
};

} // namespace tfFactLalbLineas

using namespace tfFactLalbLineas;

// Builds the heading from the elements of the configuration, in the order they are written and
// separated by "+". With "SuPedido+NumeroRegistro", reference AB7 and order 1520 the result is "Su
// Pedido: AB7 N.Reg: 1520". Elements not recognised here, such as SinLineaSeparadora, add nothing.
QString TfFACTLALB::TextoPedido(const TFilaListado& Linea, const TFilaListado& Albaran, TCacheListado& Cache) const
{
    const TFilaListado pedido = Pedido(Linea.Entero(QStringLiteral("NumeroRegistro")), Cache);
    const bool existe = pedido.Contiene(QStringLiteral("NumeroRegistro"));
    QString texto;
    bool conReferencia = false;
    for (const QString& elemento : fCfgLineasAlternativas.split(u'+')) {
        const QString e = elemento.trimmed();
        // An empty element ends the walk, so whatever follows a doubled "+" is ignored, and an
        // empty configuration gives an empty heading.
        if (e.isEmpty())
            break;
        if (e == QLatin1String("SuPedido")) {
            // The order's reference comes first; the note's own is used when the order is not
            // found or has a blank reference.
            QString referencia = existe ? pedido.Texto(QStringLiteral("SuPedido")).trimmed() : QString();
            if (referencia.isEmpty())
                referencia = Albaran.Texto(QStringLiteral("SuPedido")).trimmed();
            if (!referencia.isEmpty()) {
                texto += QStringLiteral(" Su Pedido: ") + referencia;
                conReferencia = true;
            }
        } else if (e == QLatin1String("FechaPedido")) {
            // The date continues the phrase of the reference, so it appears only if SuPedido came
            // earlier in the configuration and gave a text. An order without a valid date prints
            // the fixed day below, so " del " is not left without one.
            if (conReferencia && existe) {
                const QDateTime fecha = pedido.Fecha(QStringLiteral("Fecha"));
                texto +=
                    QStringLiteral(" del ") + fw::FechaRegional(fecha.isValid() ? fecha.date() : QDate(1899, 12, 30));
            }
        } else if (e == QLatin1String("NumeroRegistroWeb")) {
            if (existe && pedido.Entero(QStringLiteral("NumeroRegistroWeb")) > 0)
                texto += QStringLiteral(" Cesta Web ") + pedido.Texto(QStringLiteral("NumeroRegistroWeb"));
        } else if (e == QLatin1String("NumeroRegistro")) {
            // This number is taken from the note line, so it prints even when the order itself
            // cannot be found.
            if (Linea.Entero(QStringLiteral("NumeroRegistro")) != 0)
                texto += QStringLiteral(" N.Reg: ") + Linea.Texto(QStringLiteral("NumeroRegistro"));
        }
    }
    // Each piece starts with a blank to keep it apart from the one before; the trim removes the
    // one left at the front.
    return texto.trimmed().replace(QStringLiteral("  "), QStringLiteral(" "));
}

// Walks the note's lines in the order in which the block was read. A line either adds to an
// earlier row or appends its own, preceded when the order changes by a separator and a heading and
// followed by its components. CabeceraAlbaran must have run for this same note, and the header row
// may only be stored after this call, which can still add CodigoMercancia to it.
QList<TValoresTemporal> TfFACTLALB::LineasAlbaran(const TFilaListado& Albaran, TValoresTemporal& Cabecera,
                                                  TCacheListado& Cache)
{
    const int numero = Albaran.Entero(QStringLiteral("NumeroAlbaran"));
    const int cliente = Albaran.Entero(QStringLiteral("CodigoCliente"));
    const bool agrupar = AgruparArticulosConDistintoLote->isChecked();
    // "NO" switches off the separators as well as the headings, because both are written inside
    // the same condition. SinLineaSeparadora, found anywhere in the configuration, removes only
    // the separators.
    const bool conCabeceras = fCfgLineasAlternativas.trimmed() != QLatin1String("NO");
    const bool conSeparador = !fCfgLineasAlternativas.contains(QLatin1String("SinLineaSeparadora"));
    const QList<TFilaListado> lineas = Cache.Lineas.value(numero);

    QList<TValoresTemporal> filas;
    // Pairs each key with the position of its row in filas. Positions stay right while rows are
    // only appended, whereas a pointer or reference could be left dangling when the list grows.
    QList<std::pair<TClaveAgrupacion, qsizetype>> agrupadas;
    QSet<QString> mercancias;
    // One counter numbers every kind of row, so Linea follows the printing order without gaps.
    int contador = 1;
    // A starting value that differs from the heading texts, so that the first line always counts
    // as a change of order; primera then keeps a separator from being printed above it.
    QString cabeceraAnterior = QStringLiteral("PrimerPedido");
    bool primera = true;
    const auto fila = [&](int Linea) {
        TValoresTemporal f;
        f.insert(QStringLiteral("NumeroAlbaran"), numero);
        f.insert(QStringLiteral("Linea"), Linea);
        f.insert(QStringLiteral("LineaMemo"), 0);
        return f;
    };
    for (const TFilaListado& l : lineas) {
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo")).trimmed();
        const QString lote = l.Texto(QStringLiteral("NumeroLote")).trimmed();
        const double cantidad = l.Real(QStringLiteral("Cantidad"));
        const int numeroPedido = l.Entero(QStringLiteral("NumeroRegistro"));
        const TFilaListado pedido = Pedido(numeroPedido, Cache);
        const TFilaListado art = Articulo(articulo, Cache);
        const bool esArticulo = art.Contiene(QStringLiteral("Codigo"));
        const bool conSerie = esArticulo && art.Texto(QStringLiteral("ControlNumerosSerie")).trimmed() == "SI";

        // Lines of the same order, article, description and version (and,
        // valued, price) share a row.
        const TClaveAgrupacion clave{pedido.Texto(QStringLiteral("SuPedido")), articulo,
                                     l.Texto(QStringLiteral("Descripcion")), l.Texto(QStringLiteral("Version"))};
        // Lines without an article code are not merged. The search covers all the rows kept so far
        // for the note, so the lines to be joined need not be next to each other. In a valued
        // note, prices of 12.5 and 12.500001 count as equal, while 12.5 and 12.51 stay on separate
        // rows.
        if (agrupar && !articulo.isEmpty()) {
            const auto it = std::find_if(agrupadas.cbegin(), agrupadas.cend(), [&](const auto& a) {
                return a.first == clave
                       && (!fValorado
                           || std::fabs(filas.at(a.second).value(QStringLiteral("Precio")).toDouble()
                                        - l.Real(QStringLiteral("Precio")))
                                  <= 0.00001);
            });
            if (it != agrupadas.cend()) {
                // The reference is good only while nothing is appended to filas, and this branch
                // appends nothing before it leaves.
                TValoresTemporal& f = filas[it->second];
                const auto sumar = [&](const char* Campo) {
                    const QString c = QLatin1String(Campo);
                    f.insert(c, f.value(c).toDouble() + l.Real(c));
                };
                sumar("Cantidad");
                sumar("Cantidad2");
                sumar("NumeroBultos");
                // The amount is added only in valued notes, since otherwise the row has no Importe
                // to add to.
                if (fValorado)
                    sumar("Importe");
                if (!lote.isEmpty())
                    f.insert(QStringLiteral("NumeroLote"),
                             FusionarLoteListado(f.value(QStringLiteral("NumeroLote")).toString(), lote, cantidad,
                                                 conSerie));
                // A merged line takes no number, writes no heading or components, and leaves
                // cabeceraAnterior as it was. The next line is therefore compared with the last
                // line that got a row of its own.
                continue;
            }
        }

        // The order heading and the separator before it.
        const QString cabecera = conCabeceras ? TextoPedido(l, Albaran, Cache) : QString();
        // With two lines of order A and one of order B the rows are: 1 heading A, 2 and 3 lines, 4
        // separator, 5 heading B, 6 line.
        if (conCabeceras && cabecera != cabeceraAnterior) {
            // The separator does not depend on the new heading having text, so lines without an
            // order are still set apart from the order above them.
            if (!primera && conSeparador)
                filas << fila(contador++);
            if (!cabecera.isEmpty()) {
                TValoresTemporal f = fila(contador++);
                // The heading is translated only when the customer has a language. The translation
                // goes into the row alone; cabeceraAnterior keeps the untranslated text, so the
                // comparison is always between texts of the same kind.
                const QString idioma = Cliente(cliente, Cache).Texto(QStringLiteral("Idioma")).trimmed();
                f.insert(QStringLiteral("Descripcion"),
                         idioma.isEmpty() || !ModuloDatos
                             ? cabecera
                             : ModuloDatos->GetMsgIdiomaRecursivo(cabecera, QString(), idioma,
                                                                  QStringLiteral("BuscarEnBD")));
                filas << f;
            }
        }

        TValoresTemporal f = fila(contador++);
        f.insert(QStringLiteral("CodigoArticulo"), articulo);
        // The note's description is kept untouched here, beside the one composed with the extended
        // description according to fComposicion.
        f.insert(QStringLiteral("DescripcionOriginal"), l.Valor(QStringLiteral("Descripcion")));
        f.insert(QStringLiteral("Descripcion"),
                 ComponerDescripcion(fComposicion, l.Texto(QStringLiteral("Descripcion")),
                                     l.Texto(QStringLiteral("DescripcionAmpliada")), QString(), QString()));
        for (const char* c : {"DescripcionAmpliada", "Version", "Cantidad", "Cantidad2", "NumeroRegistro",
                              "LineaRegistro", "NumeroMovimiento", "NumeroBultos"})
            f.insert(QLatin1String(c), l.Valor(QLatin1String(c)));
        // Linea already holds the listing's own counter, so the line number within the note needs
        // a separate column.
        f.insert(QStringLiteral("LineaAlbaran"), l.Valor(QStringLiteral("Linea")));
        f.insert(QStringLiteral("CodigoCliente"), cliente);
        f.insert(QStringLiteral("CambioLinea"), Albaran.Valor(QStringLiteral("Cambio")));
        // Without valuation the price columns are missing from the row altogether.
        if (fValorado) {
            for (const char* c : {"Precio", "Dto1", "Dto2", "Dto3", "Importe"})
                f.insert(QLatin1String(c), l.Valor(QLatin1String(c)));
            // The net price is the amount per unit, so 90 for 10 units gives 9. A line with
            // quantity 0 gets none, which avoids dividing by zero.
            if (cantidad != 0)
                f.insert(QStringLiteral("PrecioNeto"), l.Real(QStringLiteral("Importe")) / cantidad);
        }
        // When merging is on, even a line that ends up alone is written in the "batch: quantity"
        // form, because a later line may have to be added by FusionarLoteListado, which expects
        // it. Such rows get no batch location.
        if (agrupar && !lote.isEmpty()) {
            f.insert(QStringLiteral("NumeroLote"),
                     conSerie ? lote : lote + QStringLiteral(": ") + fw::NumeroGeneralRegional(cantidad) + kCrLfLineas);
        } else {
            f.insert(QStringLiteral("NumeroLote"), lote);
            if (!lote.isEmpty() && MDAlmacen) {
                const QString claveLote = articulo + u'|' + lote;
                // The key joins article and batch, since the location is asked for both. Testing
                // for the key and not for a value means that an empty location is remembered too
                // and not asked for again.
                if (!Cache.Ubicaciones.contains(claveLote)) {
                    int movimiento = 0;
                    Cache.Ubicaciones.insert(claveLote, MDAlmacen->UbicacionLote(articulo, lote, movimiento));
                }
                f.insert(QStringLiteral("UbicacionLote"), Cache.Ubicaciones.value(claveLote));
            }
        }
        if (!lote.isEmpty() && MDAlmacen) {
            // Only the part before the first colon is the batch, so "A1: 5" asks for the expiry
            // date of A1. A merged row keeps the date of the line that created it, as the merging
            // branch does not reach this point.
            const QString loteBase = lote.section(u':', 0, 0).trimmed();
            const QString claveLote = articulo + u'|' + loteBase;
            if (!Cache.Caducidades.contains(claveLote))
                Cache.Caducidades.insert(claveLote, MDAlmacen->FechaCaducidadLote(articulo, loteBase));
            f.insert(QStringLiteral("FechaCaducidad"), Cache.Caducidades.value(claveLote));
        }
        if (esArticulo) {
            AsignarEspecificacionCliente(cliente, articulo, art, Cache.Especificaciones, f);
            const QString mercancia = art.Texto(QStringLiteral("CodigoMercancia")).trimmed();
            if (!mercancia.isEmpty())
                mercancias.insert(mercancia);
        }
        // Has to come after the customer's agreement, which may have left this column empty. A
        // line whose article is not found never had it filled, and so takes its own version as
        // well.
        if (f.value(QStringLiteral("VersionAlternativa")).toString().isEmpty())
            f.insert(QStringLiteral("VersionAlternativa"), l.Valor(QStringLiteral("Version")));
        if (pedido.Contiene(QStringLiteral("NumeroRegistro"))) {
            f.insert(QStringLiteral("SuPedido"), pedido.Valor(QStringLiteral("SuPedido")));
            f.insert(QStringLiteral("NumeroRegistroWeb"), pedido.Valor(QStringLiteral("NumeroRegistroWeb")));
            // The quantities still to ship are read for the whole order at once and kept by order
            // line, so the order's other lines need no further reading. Without a connection an
            // empty table is kept, and an order line missing from the table shows 0.
            if (!Cache.Pendientes.contains(numeroPedido)) {
                fw::db::TDbConnection* c = TMDFacturacion::Conexion();
                Cache.Pendientes.insert(numeroPedido,
                                        c ? fw::funciones::CantidadesPteEnviarPedido(*c, numeroPedido, 0, 32767)
                                          : QHash<int, double>());
            }
            f.insert(QStringLiteral("CantidadPdteEnviar"),
                     Cache.Pendientes.value(numeroPedido).value(l.Entero(QStringLiteral("LineaRegistro")), 0.0));
        }
        // The size before appending is the position that the row is about to take: with a heading
        // and one line already present it is 2. This must stay ahead of the append below.
        if (agrupar && !articulo.isEmpty())
            agrupadas.append({clave, filas.size()});
        filas << f;
        cabeceraAnterior = cabecera;
        // Components share the counter and go directly after their line. Lines merged into an
        // earlier row do not get this far, so the components are listed once for the row.
        if (fDetallarRutaEnAlbaran)
            ComponentesLinea(l, numero, contador, filas, Cache);
        primera = false;
    }
    if (!mercancias.isEmpty()) {
        // The set removes repeated codes but has no fixed order; sorting makes the same note print
        // its codes in the same sequence each time.
        QStringList codigos(mercancias.cbegin(), mercancias.cend());
        std::sort(codigos.begin(), codigos.end());
        Cabecera.insert(QStringLiteral("CodigoMercancia"), codigos.join(kCrLfLineas) + kCrLfLineas);
    }
    return filas;
}

// What a line's article is made of: the materials of the work order its
// extended description names ("OT:"), else the components of the offer
// line behind its order line, else those of its article's route.
void TfFACTLALB::ComponentesLinea(const TFilaListado& Linea, int NumeroAlbaran, int& Contador,
                                  QList<TValoresTemporal>& Salida, TCacheListado& Cache) const
{
    const QString articulo = Linea.Texto(QStringLiteral("CodigoArticulo")).trimmed();
    const QString ampliada = Linea.Texto(QStringLiteral("DescripcionAmpliada"));
    const QStringList campos{QStringLiteral("Codigo"), QStringLiteral("Cantidad")};
    QList<TFilaListado> componentes;
    // A line that names a work order uses only that order's materials; when there are none it does
    // not fall back on the offer or the route.
    if (EsReferenciaOT(ampliada)) {
        QString orden;
        ParteReferencia(QStringLiteral("OT"), ampliada, orden);
        // The three sources name their column differently, so each query returns it as Codigo and
        // the loop at the end can treat them alike.
        componentes = Filas({QStringLiteral("CodigoArticulo AS Codigo"), QStringLiteral("Cantidad")},
                            QStringLiteral("FROM UDADCOM WHERE NumeroOrden = ? ORDER BY Unidad"),
                            {orden.trimmed().toInt()}, QStringLiteral("Open"));
    } else {
        const TFilaListado oferta =
            Fila({QStringLiteral("NumeroOferta"), QStringLiteral("LineaOferta")},
                 QStringLiteral("FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                 {Linea.Entero(QStringLiteral("NumeroRegistro")), Linea.Entero(QStringLiteral("LineaRegistro"))});
        if (oferta.Entero(QStringLiteral("NumeroOferta")) != 0) {
            const QString documento =
                oferta.Texto(QStringLiteral("NumeroOferta")) + u'/' + oferta.Texto(QStringLiteral("LineaOferta"));
            componentes =
                Filas({QStringLiteral("C.CodigoComponente AS Codigo"), QStringLiteral("C.Cantidad")},
                      QStringLiteral("FROM RUTAAUX R JOIN COMPOAUX C ON C.NumeroDocumento = R.NumeroDocumento AND "
                                     "C.CodigoArticulo = R.CodigoArticulo AND C.CodigoRuta = R.CodigoRuta WHERE "
                                     "R.NumeroDocumento = ? AND R.CodigoArticulo = ? AND R.Version = ? ORDER BY "
                                     "C.NumeroSecuencia"),
                      {documento, articulo, Linea.Texto(QStringLiteral("Version"))}, QStringLiteral("Open"));
        }
        // Reached both when the line has no offer behind it and when the offer gave no components.
        // COMPONEN is searched by route, so the line's version is first turned into one.
        if (componentes.isEmpty() && MDAlmacen && !articulo.isEmpty()) {
            const QString ruta = MDAlmacen->VersionARuta(articulo, Linea.Texto(QStringLiteral("Version")), QString());
            componentes = Filas({QStringLiteral("CodigoComponente AS Codigo"), QStringLiteral("Cantidad")},
                                QStringLiteral("FROM COMPONEN WHERE CodigoArticulo = ? AND CodigoRuta = ? ORDER BY "
                                               "NumeroSecuencia"),
                                {articulo, ruta}, QStringLiteral("Open"));
        }
    }
    // The quantity is the one stored for the component and is not multiplied by the quantity of
    // the note line. These rows carry no price, batch or LineaAlbaran, and a component whose
    // article is not found prints without a description.
    for (const TFilaListado& c : componentes) {
        TValoresTemporal f;
        const QString codigo = c.Texto(QStringLiteral("Codigo")).trimmed();
        f.insert(QStringLiteral("NumeroAlbaran"), NumeroAlbaran);
        // The counter is the caller's own, passed by reference, so the next line of the note goes
        // on from the last component.
        f.insert(QStringLiteral("Linea"), Contador++);
        f.insert(QStringLiteral("LineaMemo"), 0);
        f.insert(QStringLiteral("CodigoArticulo"), codigo);
        f.insert(QStringLiteral("Cantidad"), c.Real(QStringLiteral("Cantidad")));
        const TFilaListado art = Articulo(codigo, Cache);
        if (art.Contiene(QStringLiteral("Codigo")))
            f.insert(QStringLiteral("Descripcion"), art.Valor(QStringLiteral("Descripcion")));
        Salida << f;
    }
}

// The cache holds the agreement exactly as it was read. The replacement values from the article
// are worked out on each call and are not stored.
void TfFACTLALB::AsignarEspecificacionCliente(int Cliente, const QString& Articulo, const TFilaListado& Art,
                                              QHash<QString, QStringList>& Cache, TValoresTemporal& Fila)
{
    const QString clave = QString::number(Cliente) + u'|' + Articulo;
    auto it = Cache.constFind(clave);
    if (it == Cache.cend()) {
        // Four empty texts are kept when there is no agreement, so the lack of one is also
        // remembered for the run.
        QStringList valores(4);
        if (MDAlmacen) {
            // The order of these names fixes the positions used below: 0 drawing number, 1
            // alternative code, 2 EAN, 3 alternative version.
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionCliente(
                Cliente, Articulo, QStringLiteral("NumeroPlano;CodigoAlternativo;CodigoEAN;VersionAlternativa"));
            if (e)
                for (int i = 0; i < 4; ++i)
                    valores[i] = e->value(i).toString().trimmed();
        }
        it = Cache.insert(clave, valores);
    }
    const QStringList& e = it.value();
    QString alternativo = e.value(1);
    if (alternativo.isEmpty())
        alternativo = Art.Texto(QStringLiteral("CodigoAlternativo")).trimmed();
    Fila.insert(QStringLiteral("NumeroPlano"), e.value(0));
    Fila.insert(QStringLiteral("CodigoAlternativo"), alternativo);
    // If neither the agreement nor article X100 has an alternative code, CodigoAlternativo stays
    // empty while CodigoAlternativo2 gets X100.
    Fila.insert(QStringLiteral("CodigoAlternativo2"), alternativo.isEmpty() ? Articulo : alternativo);
    Fila.insert(QStringLiteral("CodigoEAN"), e.value(2));
    Fila.insert(QStringLiteral("VersionAlternativa"), e.value(3));
}
