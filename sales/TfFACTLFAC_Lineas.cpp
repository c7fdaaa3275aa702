// The invoice listing: the line rows of an invoice. The invoiced note
// lines in order (by note date when asked), with heading rows naming the
// delivery note or the customer's order the following lines belong to and
// empty separator rows between them (the heading configuration,
// PARAFACT.LineasAlternativasFactura or the customer's instruction);
// lines that differ only in batch merged into one row, the eco-tax lines
// (from 9000) of one article merged into one row numbered from 9000, the
// component rows of a line's article; then the lines of the works invoices
// taken into the invoice, numbered after the note rows. Or, asked, one row
// per delivery note with its total.
#include "data/TModuloDatos.h"
#include "helpers/Referencias.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"
#include "sales/TfFACTLALB.h"
#include "sales/TfFACTLFAC_Datos.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace tfFactLfacLineas {

// Closes the entry of each numbered batch, and separates and closes the goods codes put in the
// invoice header.
const QString kCrLfFactura = QStringLiteral("\r\n");

// A date as the headings print it; an empty one as day 0.
QString TextoFechaLinea(const QDateTime& Fecha)
{
    return fw::FechaRegional(Fecha.isValid() ? Fecha.date() : QDate(1899, 12, 30));
}

// The start of a row of the listing: NumeroFactura and Linea together identify it, so the caller
// passes a number not yet used in the invoice and moves its counter on. Added as it stands, it is
// the blank separator row.
TValoresFactura FilaVacia(int Factura, int Linea)
{
    TValoresFactura f;
    f.insert(QStringLiteral("NumeroFactura"), Factura);
    f.insert(QStringLiteral("Linea"), Linea);
    f.insert(QStringLiteral("LineaMemo"), 0);
    return f;
}

// What lets a later line of a note merge into a row: the note, its order
// reference, article, description, version and valued price.
struct TClaveLote {
    // Fila is the row's position in the list of rows, not a pointer, because the list grows while
    // the keys are in use. It stays valid as long as rows are appended and none is inserted before
    // it or removed.
    int Albaran = 0;
    QString Pedido, Articulo, Descripcion, Version;
    double Precio = 0;
    qsizetype Fila = 0;
};

} // namespace tfFactLfacLineas

using namespace tfFactLfacLineas;

// Puts a heading in the customer's language, reading each pair of language and text once and
// keeping the answer in Datos.Traducciones for the rest of the run. Without a language, a data
// module or any text, the text comes back untranslated, though still without its leading spaces.
QString TfFACTLFAC::Traducir(const QString& Texto, int Cliente, TDatosSeleccion& Datos) const
{
    QString t = Texto;
    // Headings are built from pieces that begin with a space, such as " Su Pedido: ", so the first
    // piece leaves one in front. It goes before the key is formed, so that the same text with and
    // without it shares one entry.
    while (t.startsWith(u' '))
        t.remove(0, 1);
    const QString idioma = Datos.Clientes.value(Cliente).Texto(QStringLiteral("Idioma")).trimmed();
    if (idioma.isEmpty() || !ModuloDatos || t.isEmpty())
        return t;
    // The text includes the numbers and dates of the heading, so two delivery notes give two
    // entries even in one language.
    const QString clave = idioma + u'|' + t;
    const auto it = Datos.Traducciones.constFind(clave);
    if (it != Datos.Traducciones.cend())
        return it.value();
    const QString r = ModuloDatos->GetMsgIdiomaRecursivo(t, QString(), idioma, QStringLiteral("BuscarEnBD"));
    Datos.Traducciones.insert(clave, r);
    return r;
}

// The order reference of a line: the note's, replaced by the order's when
// it has one (with its date when the configuration asks for it), and the
// order's web basket.
QString TfFACTLFAC::TextoPedidoLinea(const TLineaFactura& Linea, TDatosSeleccion& Datos) const
{
    // This text serves to detect a change of order between lines as well as to tell whether there
    // is anything to print. Two lines with equal text fall under one order heading.
    const TFilaListado albaran = Datos.Albaranes.value(Linea.Entero(TLineaFactura::NumeroAlbaran));
    QString t = albaran.Texto(QStringLiteral("SuPedido"));
    const int registro = Linea.Entero(TLineaFactura::NumeroRegistro);
    const auto it = Datos.Pedidos.constFind(registro);
    // A line with register 0 comes from no order and keeps the note's reference.
    if (registro != 0 && it != Datos.Pedidos.cend()) {
        const QString suPedido = it->Texto(QStringLiteral("SuPedido"));
        if (!suPedido.isEmpty()) {
            // The date goes with the order's own reference; a reference taken from the note gets
            // none.
            t = suPedido;
            if (CfgLineasAlternativasFactura.contains(QLatin1String("FechaPedido")))
                t += QStringLiteral(" del ") + TextoFechaLinea(it->Fecha(QStringLiteral("Fecha")));
        }
        // The basket is added even when there is no reference, so an order known just by its web
        // number still gives a text that is not empty.
        if (it->Entero(QStringLiteral("NumeroRegistroWeb")) > 0)
            t += QStringLiteral(" Cesta Web ") + it->Texto(QStringLiteral("NumeroRegistroWeb"));
    }
    return t;
}

// Builds the rows in one pass over the invoice's lines. Each line is first tried against the rows
// already made, and a merged line ends there; otherwise the separators and headings it calls for
// come first, then its own row, then its components. Cabecera receives the goods codes gathered on
// the way.
QList<TValoresFactura> TfFACTLFAC::LineasFactura(const TFilaListado& Factura, TValoresFactura& Cabecera,
                                                 TDatosSeleccion& Datos)
{
    const int numero = Factura.Entero(QStringLiteral("NumeroFactura"));
    const int clienteFactura = Factura.Entero(QStringLiteral("CodigoCliente"));
    const QString& cfg = CfgLineasAlternativasFactura;
    // The words joined by "+" are matched whole further on, and their order is the order of the
    // pieces in a heading. The tests with contains look for part of a word instead: "Albaran" is
    // found in both NumeroAlbaran and FechaAlbaran.
    const QStringList palabras = cfg.split(u'+');
    const bool conCabeceras = cfg.trimmed() != QLatin1String("NO")
                              && FiltrosListadoFacturas().FiltroTipoDocumento != QLatin1String("Ticket");
    const bool conSeparador = !cfg.contains(QLatin1String("SinLineaSeparadora"));
    const bool agrupar = AgruparArticulosConDistintoLote->isChecked();

    QList<TValoresFactura> filas;
    QList<TClaveLote> claves;
    QSet<QString> mercancias;
    // Two counters number the rows: r for ordinary, heading, separator, component and works rows,
    // e for lines from 9000. Their numbers stay distinct while r remains below 9000.
    int r = 1, e = 9000, ultimaNota = 0;
    // A marker that stands for no order printed yet. Being different from an empty text too, it
    // makes the first line of a note count as a change of order.
    QString ultimoPedido = QStringLiteral("PrimerPedido");
    bool primera = true;
    for (const TLineaFactura& l : Datos.Lineas.value(numero)) {
        const int nota = l.Entero(TLineaFactura::NumeroAlbaran);
        const int linea = l.Entero(TLineaFactura::Linea);
        const TFilaListado albaran = Datos.Albaranes.value(nota);
        // A note that was not read gives a row without this column, which is how it is told from
        // one that exists; the same test is used for articles and orders.
        const bool hayAlbaran = albaran.Contiene(QStringLiteral("NumeroAlbaran"));
        const QString articulo = l.Texto(TLineaFactura::CodigoArticulo).trimmed();
        const QString lote = l.Texto(TLineaFactura::NumeroLote).trimmed();
        const double cantidad = l.Real(TLineaFactura::Cantidad);
        const double importe = Valorar(l.Real(TLineaFactura::Importe), Factura);
        const double precio = ValorarPrecio(l.Real(TLineaFactura::Precio), Factura);
        const TFilaListado art = Datos.Articulos.value(articulo);
        const bool esArticulo = !articulo.isEmpty() && art.Contiene(QStringLiteral("Codigo"));
        const bool conSerie = esArticulo && art.Texto(QStringLiteral("ControlNumerosSerie")).trimmed() == "SI";
        // Adds to a value already in a row; a column that is missing or null counts as 0.
        const auto sumar = [&](TValoresFactura& f, const char* Campo, double Valor) {
            const QString c = QLatin1String(Campo);
            f.insert(c, f.value(c).toDouble() + Valor);
        };

        // The eco-tax lines of an article add up in one row.
        if (fImpuestoEcologico && linea > 8999) {
            // The article code alone decides, whatever the note: 2 units in one note and 3 in the
            // next give one row of 5. A line without an article matches nothing and gets its own
            // row.
            const auto it = std::find_if(filas.begin(), filas.end(), [&](const TValoresFactura& f) {
                return !articulo.isEmpty() && f.value(QStringLiteral("CodigoArticulo")).toString() == articulo;
            });
            if (it != filas.end()) {
                sumar(*it, "Cantidad", cantidad);
                sumar(*it, "Cantidad2", l.Real(TLineaFactura::Cantidad2));
                sumar(*it, "Importe", importe);
                // Leaving here skips the headings and keeps ultimaNota and ultimoPedido as they
                // were, so a merged line neither opens a heading nor affects the next line's.
                continue;
            }
        }

        // Lines of one note, order reference, article, description and
        // version at the same valued price share a row with their batches.
        QString referencia = albaran.Texto(QStringLiteral("SuPedido"));
        {
            // The bare reference, without the date and web basket that TextoPedidoLinea adds.
            const int registro = l.Entero(TLineaFactura::NumeroRegistro);
            const TFilaListado pedido = registro != 0 ? Datos.Pedidos.value(registro) : TFilaListado();
            if (!pedido.Texto(QStringLiteral("SuPedido")).isEmpty())
                referencia = pedido.Texto(QStringLiteral("SuPedido"));
        }
        if (agrupar && !articulo.isEmpty()) {
            // Prices are compared after valuing and with a margin, since they are floating point:
            // 12.5 and 12.500001 count as equal, 12.5 and 12.51 do not.
            const auto it = std::find_if(claves.cbegin(), claves.cend(), [&](const TClaveLote& c) {
                return c.Albaran == nota && c.Pedido == referencia && c.Articulo == articulo
                       && c.Descripcion == l.Texto(TLineaFactura::Descripcion)
                       && c.Version == l.Texto(TLineaFactura::Version) && std::fabs(c.Precio - precio) <= 0.00001;
            });
            if (it != claves.cend()) {
                // The row may be some way up the list, not just the last one; as note and
                // reference are part of the key, it already stands under the right heading.
                TValoresFactura& f = filas[it->Fila];
                sumar(f, "Cantidad", cantidad);
                sumar(f, "Cantidad2", l.Real(TLineaFactura::Cantidad2));
                sumar(f, "NumeroBultos", l.Real(TLineaFactura::NumeroBultos));
                sumar(f, "Importe", importe);
                // With serial number control each batch keeps its quantity on a line of its own,
                // "A1: 2" and then "A2: 3"; otherwise the batches are listed as "L1, L2".
                if (!lote.isEmpty())
                    f.insert(QStringLiteral("NumeroLote"),
                             f.value(QStringLiteral("NumeroLote")).toString()
                                 + (conSerie ? lote + QStringLiteral(": ") + fw::NumeroGeneralRegional(cantidad)
                                                   + kCrLfFactura
                                             : QStringLiteral(", ") + lote));
                continue;
            }
        }

        const QString textoPedido = TextoPedidoLinea(l, Datos);
        if (conCabeceras) {
            // ultimaNota starts at 0, so lines at the start of the invoice that have no note open
            // no note heading.
            if (cfg.contains(QLatin1String("Albaran")) && nota != ultimaNota) {
                // A new note forgets the last order, so that the order heading is printed again
                // under it even when the order is the same.
                ultimoPedido = QStringLiteral("PrimerPedido");
                // No separator goes before the first line, which would leave the invoice starting
                // with an empty row.
                if (conSeparador && !primera)
                    filas << FilaVacia(numero, r++);
                // A note that was not read still gets its separator, but no heading.
                if (hayAlbaran) {
                    QString texto;
                    for (const QString& p : palabras) {
                        if (p == QLatin1String("NumeroAlbaran"))
                            texto += QStringLiteral("Albarán ") + QString::number(nota);
                        else if (p == QLatin1String("FechaAlbaran"))
                            texto += QStringLiteral(" del ") + TextoFechaLinea(albaran.Valor(QStringLiteral("Fecha")).toDateTime());
                    }
                    TValoresFactura f = FilaVacia(numero, r++);
                    // The note's heading is in the language of the note's customer, while the
                    // order's heading below uses that of the invoice's customer.
                    f.insert(QStringLiteral("Descripcion"),
                             Traducir(texto, albaran.Entero(QStringLiteral("CodigoCliente")), Datos));
                    filas << f;
                }
            }
            if (cfg.contains(QLatin1String("Pedido")) && textoPedido != ultimoPedido) {
                // Applies to a change of order inside one note. On a change of note the separator,
                // if due, has been added above, and a second one would leave two empty rows
                // together.
                if (conSeparador && nota == ultimaNota)
                    filas << FilaVacia(numero, r++);
                // Passing to lines without an order reference adds no heading; the separator alone
                // ends the previous group.
                if (!textoPedido.isEmpty()) {
                    const int registro = l.Entero(TLineaFactura::NumeroRegistro);
                    const TFilaListado pedido = registro != 0 ? Datos.Pedidos.value(registro) : TFilaListado();
                    const bool hayPedido = pedido.Contiene(QStringLiteral("NumeroRegistro"));
                    // s holds the reference once SuPedido has been handled, and the date is
                    // printed just when s is filled. The configuration must therefore name
                    // SuPedido before FechaPedido: "SuPedido+FechaPedido" gives the reference and
                    // its date, the reverse order gives the reference alone.
                    QString texto, s;
                    for (const QString& p : palabras) {
                        if (p == QLatin1String("SuPedido")) {
                            if (hayAlbaran && !albaran.Texto(QStringLiteral("SuPedido")).isEmpty())
                                s = QStringLiteral(" Su Pedido: ") + albaran.Texto(QStringLiteral("SuPedido"));
                            // Comes after the note's reference so that the order's, when there is
                            // one, replaces it.
                            if (hayPedido && !pedido.Texto(QStringLiteral("SuPedido")).isEmpty())
                                s = QStringLiteral(" Su Pedido: ") + pedido.Texto(QStringLiteral("SuPedido"));
                            texto += s;
                        } else if (p == QLatin1String("FechaPedido")) {
                            if (!s.isEmpty() && hayPedido)
                                texto += QStringLiteral(" del ") + TextoFechaLinea(pedido.Fecha(QStringLiteral("Fecha")));
                        } else if (p == QLatin1String("NumeroRegistroWeb")) {
                            if (hayPedido && pedido.Entero(QStringLiteral("NumeroRegistroWeb")) > 0)
                                texto += QStringLiteral(" Cesta Web ") + pedido.Texto(QStringLiteral("NumeroRegistroWeb"));
                        }
                    }
                    TValoresFactura f = FilaVacia(numero, r++);
                    f.insert(QStringLiteral("Descripcion"), Traducir(texto, clienteFactura, Datos));
                    filas << f;
                }
            }
        }

        // The number is taken here but the counter moves on after the row is added. Separators and
        // headings have already used theirs, so the line is numbered after them.
        TValoresFactura f = FilaVacia(numero, linea < 9000 ? r : e);
        f.insert(QStringLiteral("CodigoArticulo"), articulo);
        f.insert(QStringLiteral("DescripcionOriginal"), l.Valor(TLineaFactura::Descripcion));
        f.insert(QStringLiteral("Descripcion"),
                 ComponerDescripcion(fComposicion, l.Texto(TLineaFactura::Descripcion),
                                     l.Texto(TLineaFactura::DescripcionAmpliada), QString(), QString()));
        // When grouping, the first batch is written in the same form as those added later by the
        // merge, so that they can simply be appended.
        f.insert(QStringLiteral("NumeroLote"),
                 agrupar && !lote.isEmpty() && conSerie
                     ? lote + QStringLiteral(": ") + fw::NumeroGeneralRegional(cantidad) + kCrLfFactura
                     : lote);
        // Copied as read, so a null stays null in the row. Precio and Importe are left out because
        // they need valuing first.
        for (const auto& [nombre, campo] :
             {std::pair{"DescripcionAmpliada", TLineaFactura::DescripcionAmpliada},
              std::pair{"Version", TLineaFactura::Version}, std::pair{"Cantidad", TLineaFactura::Cantidad},
              std::pair{"Cantidad2", TLineaFactura::Cantidad2}, std::pair{"Dto1", TLineaFactura::Dto1},
              std::pair{"Dto2", TLineaFactura::Dto2}, std::pair{"Dto3", TLineaFactura::Dto3},
              std::pair{"NumeroRegistro", TLineaFactura::NumeroRegistro},
              std::pair{"LineaRegistro", TLineaFactura::LineaRegistro},
              std::pair{"NumeroMovimiento", TLineaFactura::NumeroMovimiento},
              std::pair{"NumeroBultos", TLineaFactura::NumeroBultos},
              std::pair{"NumeroAlbaran", TLineaFactura::NumeroAlbaran}})
            f.insert(QLatin1String(nombre), l.Valor(campo));
        f.insert(QStringLiteral("Precio"), precio);
        f.insert(QStringLiteral("Importe"), importe);
        // Without a quantity there is nothing to divide by and the column is left out. An amount
        // of 90 for 10 units gives 9.
        if (cantidad != 0)
            f.insert(QStringLiteral("PrecioNeto"), importe / cantidad);
        // The line's number in its note, kept because Linea now holds the row's number in the
        // listing.
        f.insert(QStringLiteral("LineaAlbaran"), linea);
        f.insert(QStringLiteral("FechaAlbaran"), albaran.Valor(QStringLiteral("Fecha")));
        f.insert(QStringLiteral("CodigoCliente"), clienteFactura);
        // A rate of 21 gives a factor of 1.21, so a price of 100 becomes 121.
        const double iva = 1 + l.Real(TLineaFactura::PorcentajeIVA) / 100;
        f.insert(QStringLiteral("PrecioConIVA"), precio * iva);
        f.insert(QStringLiteral("ImporteConIVA"), importe * iva);
        if (esArticulo) {
            const int cliente = albaran.Entero(QStringLiteral("CodigoCliente"));
            TfFACTLALB::AsignarEspecificacionCliente(cliente, articulo, art, Datos.Especificaciones, f);
            const QString mercancia = art.Texto(QStringLiteral("CodigoMercancia")).trimmed();
            if (!mercancia.isEmpty())
                mercancias.insert(mercancia);
        }
        // Must follow AsignarEspecificacionCliente, which is handed the row: the line's own
        // version is the fallback when no alternative is there by now.
        if (f.value(QStringLiteral("VersionAlternativa")).toString().isEmpty())
            f.insert(QStringLiteral("VersionAlternativa"), l.Valor(TLineaFactura::Version));
        if (!articulo.isEmpty()) {
            if (hayAlbaran)
                f.insert(QStringLiteral("SuPedido"), albaran.Valor(QStringLiteral("SuPedido")));
            const int registro = l.Entero(TLineaFactura::NumeroRegistro);
            const auto it = registro != 0 ? Datos.Pedidos.constFind(registro) : Datos.Pedidos.cend();
            if (it != Datos.Pedidos.cend()) {
                // Replaces the note's reference put in just above.
                f.insert(QStringLiteral("SuPedido"), it->Valor(QStringLiteral("SuPedido")));
                f.insert(QStringLiteral("NumeroRegistroWeb"), it->Valor(QStringLiteral("NumeroRegistroWeb")));
            }
        }
        // Has to come before the row is added: the size of the list at this point is the position
        // the row is about to take.
        if (agrupar && !articulo.isEmpty())
            claves.append({nota, referencia, articulo, l.Texto(TLineaFactura::Descripcion),
                           l.Texto(TLineaFactura::Version), precio, filas.size()});
        filas << f;
        if (linea < 9000)
            ++r;
        else
            ++e;
        ultimaNota = nota;
        ultimoPedido = textoPedido;
        // r is passed by reference and moves on with each component: a line numbered 4 with two
        // components leaves 5 and 6 to them, and the next row takes 7.
        if (DetallarRutaEnFactura)
            ComponentesLinea(l, r, filas, Datos);
        primera = false;
    }
    // The set drops repeated codes but has no fixed order, so they are sorted to print alike on
    // every run. With no codes the header is left untouched.
    if (!mercancias.isEmpty()) {
        QStringList codigos(mercancias.cbegin(), mercancias.cend());
        std::sort(codigos.begin(), codigos.end());
        Cabecera.insert(QStringLiteral("CodigoMercancia"), codigos.join(kCrLfFactura) + kCrLfFactura);
    }

    // The works lines, after the note rows so that no two rows share a key.
    for (const TFilaListado& o : Datos.LineasObra.value(numero)) {
        TValoresFactura f = FilaVacia(numero, r++);
        const double cantidad = o.Real(QStringLiteral("Cantidad"));
        const double importe = Valorar(o.Real(QStringLiteral("Importe")), Factura);
        f.insert(QStringLiteral("DescripcionOriginal"), o.Valor(QStringLiteral("Descripcion")));
        f.insert(QStringLiteral("Descripcion"),
                 ComponerDescripcion(fComposicion, o.Texto(QStringLiteral("Descripcion")),
                                     o.Texto(QStringLiteral("DescripcionAmpliada")), QString(), QString()));
        // These lines carry the works' own codes in place of an article and a note, so neither
        // headings nor merging apply to them.
        for (const char* c : {"DescripcionAmpliada", "Cantidad", "Dto1", "CodigoObra", "CodigoCapitulo",
                              "CodigoPartida", "LineaPartida", "Unidad"})
            f.insert(QLatin1String(c), o.Valor(QLatin1String(c)));
        f.insert(QStringLiteral("Precio"), ValorarPrecio(o.Real(QStringLiteral("Precio")), Factura));
        f.insert(QStringLiteral("Importe"), importe);
        if (cantidad != 0)
            f.insert(QStringLiteral("PrecioNeto"), importe / cantidad);
        f.insert(QStringLiteral("CodigoCliente"), clienteFactura);
        filas << f;
    }
    return filas;
}

// One row per delivery note: "Albarán <n> del <date>" in the customer's
// language and the total of its lines, rounded to the note's currency.
QList<TValoresFactura> TfFACTLFAC::AlbaranesEnLinea(const TFilaListado& Factura, TDatosSeleccion& Datos)
{
    // Lines are grouped by runs of the same note, so this relies on Datos.Lineas having the lines
    // of a note together; a note split in two runs would give two rows.
    const int numero = Factura.Entero(QStringLiteral("NumeroFactura"));
    const QList<TLineaFactura> lineas = Datos.Lineas.value(numero);
    QList<TValoresFactura> filas;
    int r = 1;
    for (qsizetype i = 0; i < lineas.size();) {
        const int nota = lineas.at(i).Entero(TLineaFactura::NumeroAlbaran);
        // The amounts are added unrounded and the total is rounded once. With two decimals, 10.004
        // twice gives 20.01, while rounding each line first would give 20.00.
        long double suma = 0;
        qsizetype j = i;
        for (; j < lineas.size() && lineas.at(j).Entero(TLineaFactura::NumeroAlbaran) == nota; ++j)
            suma += lineas.at(j).Real(TLineaFactura::Importe);
        const TFilaListado albaran = Datos.Albaranes.value(nota);
        const int moneda = albaran.Entero(QStringLiteral("CodigoMoneda"));
        // The decimals of a currency are asked for once and kept for the following notes and
        // invoices; without the data module, 2 are taken.
        if (!Datos.DecimalesMonedas.contains(moneda))
            Datos.DecimalesMonedas.insert(moneda, ModuloDatos ? ModuloDatos->DecimalesMoneda(moneda) : 2);
        TValoresFactura f = FilaVacia(numero, r++);
        f.insert(QStringLiteral("Descripcion"),
                 Traducir(QStringLiteral("Albarán ") + QString::number(nota) + QStringLiteral(" del ")
                              + TextoFechaLinea(albaran.Valor(QStringLiteral("Fecha")).toDateTime()),
                          albaran.Entero(QStringLiteral("CodigoCliente")), Datos));
        // Rounding comes before valuing because the decimals are those of the note's currency, in
        // which the lines were added up.
        f.insert(QStringLiteral("Importe"),
                 Valorar(RedondearDecimales(Datos.DecimalesMonedas.value(moneda), suma), Factura));
        filas << f;
        // The inner loop takes at least the line at i, so j is past it and the outer loop moves
        // forward.
        i = j;
    }
    return filas;
}

// What a line's article is made of: the materials of the work order its
// extended description names ("OT:"), else the components of the offer
// line behind its order line, else those of its article's route.
void TfFACTLFAC::ComponentesLinea(const TLineaFactura& Linea, int& Contador, QList<TValoresFactura>& Salida,
                                  TDatosSeleccion& Datos) const
{
    // Unlike the data read beforehand for the whole selection, the components are read here line
    // by line, with up to two statements for each line besides the articles not yet known.
    const QString articulo = Linea.Texto(TLineaFactura::CodigoArticulo).trimmed();
    const QString ampliada = Linea.Texto(TLineaFactura::DescripcionAmpliada);
    const QString version = Linea.Texto(TLineaFactura::Version);
    QList<TFilaListado> componentes;
    // A work order reference settles the matter: if the order has no materials, no rows are added
    // and neither the offer nor the route is tried.
    if (EsReferenciaOT(ampliada)) {
        QString orden;
        ParteReferencia(QStringLiteral("OT"), ampliada, orden);
        // A reference that is not a number converts to 0 and is looked up as order 0.
        componentes = Filas({QStringLiteral("CodigoArticulo AS Codigo"), QStringLiteral("Cantidad")},
                            QStringLiteral("FROM UDADCOM WHERE NumeroOrden = ?"), {orden.trimmed().toInt()});
    } else {
        const TFilaListado oferta =
            Fila({QStringLiteral("NumeroOferta"), QStringLiteral("LineaOferta")},
                 QStringLiteral("FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                 {Linea.Entero(TLineaFactura::NumeroRegistro), Linea.Entero(TLineaFactura::LineaRegistro)});
        if (oferta.Entero(QStringLiteral("NumeroOferta")) != 0) {
            const QString documento =
                oferta.Texto(QStringLiteral("NumeroOferta")) + u'/' + oferta.Texto(QStringLiteral("LineaOferta"));
            // Two null route codes are matched explicitly, since in SQL null = null is not true
            // and those components would be lost.
            componentes =
                Filas({QStringLiteral("C.CodigoComponente AS Codigo"), QStringLiteral("C.Cantidad")},
                      QStringLiteral("FROM RUTAAUX R JOIN COMPOAUX C ON C.NumeroDocumento = R.NumeroDocumento AND "
                                     "C.CodigoArticulo = R.CodigoArticulo AND (C.CodigoRuta = R.CodigoRuta OR "
                                     "(C.CodigoRuta IS NULL AND R.CodigoRuta IS NULL)) WHERE R.NumeroDocumento = ? "
                                     "AND R.CodigoArticulo = ? AND R.Version = ?"),
                      {documento, articulo, version});
        }
        // Reached both when there is no offer behind the line and when the offer gave no
        // components.
        if (componentes.isEmpty() && MDAlmacen && !articulo.isEmpty()) {
            const QString ruta = MDAlmacen->VersionARuta(articulo, version, QString());
            componentes = Filas({QStringLiteral("CodigoComponente AS Codigo"), QStringLiteral("Cantidad")},
                                QStringLiteral("FROM COMPONEN WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                                {articulo, ruta});
        }
    }
    const int numero = Linea.Entero(TLineaFactura::NumeroFactura);
    for (const TFilaListado& c : componentes) {
        const QString codigo = c.Texto(QStringLiteral("Codigo")).trimmed();
        TValoresFactura f = FilaVacia(numero, Contador++);
        f.insert(QStringLiteral("NumeroAlbaran"), Linea.Valor(TLineaFactura::NumeroAlbaran));
        f.insert(QStringLiteral("CodigoArticulo"), codigo);
        f.insert(QStringLiteral("Cantidad"), c.Real(QStringLiteral("Cantidad")));
        // The answer is kept even when the article was not found, so a component repeated across
        // lines is read once.
        if (!Datos.Articulos.contains(codigo))
            Datos.Articulos.insert(codigo, Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
                                                QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {codigo}));
        const TFilaListado art = Datos.Articulos.value(codigo);
        // A component whose article is not found keeps its row, with code and quantity but no
        // description.
        if (art.Contiene(QStringLiteral("Codigo")))
            f.insert(QStringLiteral("Descripcion"), art.Valor(QStringLiteral("Descripcion")));
        Salida << f;
    }
}
