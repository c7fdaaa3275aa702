// The partners' platform documents read into memory (LecturaGaiaNet.h).
#include "edi/gaianet/LecturaGaiaNet.h"

#include <QStringList>

#include <cmath>

namespace GaiaNet {

using fw::services::TNodoXml;

namespace {

// A plain scan that compares names exactly, case included, and stops at the first match in
// document order. The pointer goes into the tree's own child list, so it holds as long as the tree
// lives unchanged.
const TNodoXml* HijoLectura(const TNodoXml& Nodo, const QString& Nombre)
{
    for (const TNodoXml& h : Nodo.Hijos)
        if (h.Nombre == Nombre)
            return &h;
    return nullptr;
}

// The element at a path whose first name is the root's own.
const TNodoXml* NodoRuta(const TNodoXml& Raiz, const QString& Ruta)
{
    // "Pedido.InfoGeneral.Fecha" gives three names. The first is compared with the root itself and
    // the walk down starts at the second.
    const QStringList partes = Ruta.split(u'.');
    if (partes.isEmpty() || partes.first() != Raiz.Nombre)
        return nullptr;
    const TNodoXml* n = &Raiz;
    // A missing child leaves n null, which ends the loop and is returned as "absent". There is no
    // backtracking: if the first InfoGeneral lacks the next name, a second InfoGeneral is not
    // tried, unlike in BuscarLectura.
    for (qsizetype i = 1; i < partes.size() && n; ++i)
        n = HijoLectura(*n, partes[i]);
    return n;
}

using TCondiciones = QList<QPair<QString, QString>>;

// "tipo=TD|secuencia=1" gives the pairs (tipo, TD) and (secuencia, 1). An empty text gives no
// pairs, which CumpleLectura accepts for whatever element it is asked about.
TCondiciones CondicionesLectura(const QString& Texto)
{
    TCondiciones r;
    for (const QString& c : Texto.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype igual = c.indexOf(u'=');
        // The cut is at the first "=", so a value may hold further ones. A piece without "=" or
        // with nothing before it is dropped and restricts nothing.
        if (igual > 0)
            r.append({c.left(igual), c.mid(igual + 1)});
    }
    return r;
}

// The conditions are independent: one may be met by an attribute of the entry and another by an
// attribute of the element deep inside it. Names and values are compared exactly.
bool CumpleLectura(const QList<const TNodoXml*>& Camino, const TCondiciones& Condiciones)
{
    for (const auto& [nombre, valor] : Condiciones) {
        bool cumple = false;
        for (const TNodoXml* n : Camino)
            for (const auto& [a, v] : n->Atributos)
                if (a == nombre && v == valor)
                    cumple = true;
        if (!cumple)
            return false;
    }
    return true;
}

// Every element along the path's names under Nodo (all branches, in
// document order), the first one that meets the conditions.
bool BuscarLectura(const TNodoXml& Nodo, const QStringList& Partes, qsizetype Paso, QList<const TNodoXml*>& Camino,
                   const TCondiciones& Condiciones, QString& Texto)
{
    // Paso is the index of the next name to find, so reaching the size means that Nodo is the
    // element of the last name and Camino holds it with its ancestors up to the entry.
    if (Paso == Partes.size()) {
        if (!CumpleLectura(Camino, Condiciones))
            return false;
        // The text may be empty and the search still counts as successful here; EntradaLista is
        // the one that treats an empty text as nothing found.
        Texto = Nodo.Texto;
        return true;
    }
    for (const TNodoXml& h : Nodo.Hijos) {
        if (h.Nombre != Partes[Paso])
            continue;
        // Camino is shared by the whole recursion. The child is pushed before going down and
        // popped before the result is looked at, so that a sibling branch is not judged by
        // attributes of a branch already left.
        Camino.append(&h);
        const bool hallado = BuscarLectura(h, Partes, Paso + 1, Camino, Condiciones, Texto);
        Camino.removeLast();
        if (hallado)
            return true;
    }
    return false;
}

// The entry's own name must be the first of the path. It is put in the path from the start, so its
// attributes can meet conditions too, and the search begins at name 1.
QString EntradaDe(const TNodoXml& Entrada, const QString& Ruta, const TCondiciones& Condiciones)
{
    const QStringList partes = Ruta.split(u'.');
    if (partes.isEmpty() || partes.first() != Entrada.Nombre)
        return QString();
    QList<const TNodoXml*> camino{&Entrada};
    QString texto;
    return BuscarLectura(Entrada, partes, 1, camino, Condiciones, texto) ? texto : QString();
}

} // namespace

// For elements that need no conditions. An absent element and an element without text both give an
// empty string, so callers can't tell them apart.
QString TextoRuta(const TNodoXml& Raiz, const QString& Ruta)
{
    const TNodoXml* n = NodoRuta(Raiz, Ruta);
    return n ? n->Texto : QString();
}

// NodoRuta finds the list, then EntradaDe searches inside its entries. The conditions are parsed
// once, before the loop, as they are the same for all entries.
QString EntradaLista(const TNodoXml& Raiz, const QString& Lista, const QString& Ruta, const QString& Condiciones,
                     int Linea)
{
    const TNodoXml* lista = NodoRuta(Raiz, Lista);
    if (!lista)
        return QString();
    const TCondiciones condiciones = CondicionesLectura(Condiciones);
    int numero = 0;
    for (const TNodoXml& entrada : lista->Hijos) {
        // Children of whatever name are counted, also those whose name does not match Ruta.
        // EntradasLista counts in the same way, which keeps its total and these line numbers in
        // step.
        ++numero;
        if (Linea > 0 && numero != Linea)
            continue;
        const QString t = EntradaDe(entrada, Ruta, condiciones);
        // With Linea 0 an entry that gives an empty text is passed over and the search goes on
        // with the next one.
        if (!t.isEmpty())
            return t;
        // The wanted entry has been looked at and gave nothing, so the rest can't match.
        if (Linea > 0)
            break;
    }
    return QString();
}

// An absent list counts as 0 entries, so the loops over lines simply do not run.
int EntradasLista(const TNodoXml& Raiz, const QString& Lista)
{
    const TNodoXml* lista = NodoRuta(Raiz, Lista);
    return lista ? int(lista->Hijos.size()) : 0;
}

// "12,50" becomes "12.50" and gives 12.5. With both separators, "1.234,50" becomes "1.234.50",
// which does not parse: the result is 0 and Valido false. Valido is what tells a written 0 from an
// unreadable text.
double NumeroDocumentoGaiaNet(const QString& Texto, bool* Valido)
{
    QString t = Texto.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    ok = ok && std::isfinite(v);
    if (Valido)
        *Valido = ok;
    return ok ? v : 0.0;
}

namespace {

// Both kinds of document share this header layout and differ in the root's name, which is why Raiz
// is put before the paths.
void CabeceraLectura(const TNodoXml& r, const QString& Raiz, TCabeceraEntradaGaiaNet& c)
{
    const QString info = Raiz + QStringLiteral(".InfoGeneral");
    c.CIF = EntradaLista(r, info + QStringLiteral(".Entidades.Tramitador.ListIdentificadores"),
                         QStringLiteral("Identificador"), QStringLiteral("tipo=NIF"))
                .trimmed();
    // One list holds the three percentages, told apart by the tipo attribute. They stay as text,
    // as the document writes them.
    const QString descuentos = info + QStringLiteral(".ListDescuentosCargos");
    const QString porcentaje = QStringLiteral("DescuentoCargo.Porcentaje");
    c.DtoComercial = EntradaLista(r, descuentos, porcentaje, QStringLiteral("tipo=TD"));
    c.DtoPPago = EntradaLista(r, descuentos, porcentaje, QStringLiteral("tipo=EAB"));
    c.RgoFinanciacion = EntradaLista(r, descuentos, porcentaje, QStringLiteral("tipo=FI"));
    c.Agencia = TextoRuta(r, info + QStringLiteral(".Movimiento.Transporte.Agencia.Direccion.NombreEntidad"));
    c.FormaPago = TextoRuta(r, info + QStringLiteral(".Pago.Forma"));
    c.Fecha = TextoRuta(r, info + QStringLiteral(".Fecha")).trimmed();
}

// The root's name is checked here because the later paths begin with it: with another root each
// lookup would come back empty and the document would pass for a blank one.
bool RaizLectura(const QByteArray& Bytes, const QString& Nombre, TNodoXml& Raiz, QString& msgError)
{
    if (!fw::services::LeerArbolXml(Bytes, Raiz, msgError))
        return false;
    if (Raiz.Nombre != Nombre) {
        msgError = QStringLiteral("El archivo XML no es un documento de ") + Nombre + QStringLiteral(" de Gaia Net.");
        return false;
    }
    return true;
}

} // namespace

// The result is reset first, so after a failure Pedido holds defaults and nothing of an earlier
// document. Missing elements are no failure; they leave their fields empty.
bool LeerPedidoEntradaGaiaNet(const QByteArray& Bytes, TPedidoEntradaGaiaNet& Pedido, QString& msgError)
{
    Pedido = TPedidoEntradaGaiaNet();
    TNodoXml r;
    if (!RaizLectura(Bytes, QStringLiteral("Pedido"), r, msgError))
        return false;
    CabeceraLectura(r, QStringLiteral("Pedido"), Pedido.Cabecera);
    Pedido.SuPedido = TextoRuta(r, QStringLiteral("Pedido.InfoGeneral.Numeros.NumeroTramitador"));
    const QString comprador = QStringLiteral("Pedido.InfoGeneral.Entidades.Comprador.Direccion.");
    Pedido.Nombre = TextoRuta(r, comprador + QStringLiteral("NombreEntidad"));
    Pedido.Direccion = TextoRuta(r, comprador + QStringLiteral("Direccion"));
    Pedido.CodigoPostal = TextoRuta(r, comprador + QStringLiteral("CodigoPostal"));
    Pedido.Poblacion = TextoRuta(r, comprador + QStringLiteral("Ciudad"));
    Pedido.Provincia = TextoRuta(r, comprador + QStringLiteral("Region"));
    Pedido.Pais = TextoRuta(r, comprador + QStringLiteral("Pais"));
    const QString entrega = QStringLiteral("Pedido.InfoGeneral.Movimiento.Entidad.Direccion.");
    Pedido.EntregaNombre = TextoRuta(r, entrega + QStringLiteral("NombreEntidad"));
    Pedido.EntregaDireccion = TextoRuta(r, entrega + QStringLiteral("Direccion"));
    Pedido.EntregaCodigoPostal = TextoRuta(r, entrega + QStringLiteral("CodigoPostal"));
    Pedido.PlazoEntrega = TextoRuta(r, QStringLiteral("Pedido.InfoGeneral.Movimiento.Fechas.FechaRequerida"));

    const QString lista = QStringLiteral("Pedido.ListLineas");
    const int entradas = EntradasLista(r, lista);
    // Lines are numbered from 1, since 0 would make EntradaLista search all of them.
    for (int n = 1; n <= entradas; ++n) {
        // Reads from the n-th entry and trims. Without a second argument there are no conditions.
        const auto e = [&](const char* Ruta, const char* Condiciones = "") {
            return EntradaLista(r, lista, QLatin1String(Ruta), QLatin1String(Condiciones), n).trimmed();
        };
        TLineaPedidoEntradaGaiaNet l;
        l.CodigoVendedor = e("Linea.ListArticulos.ArticuloID", "tipo=CODIGO_VENDEDOR");
        l.EAN = e("Linea.ListArticulos.ArticuloID", "tipo=EAN");
        l.CodigoComprador = e("Linea.ListArticulos.ArticuloID", "tipo=CODIGO_COMPRADOR");
        // Read without the helper above, so the description is not trimmed.
        l.Descripcion = EntradaLista(r, lista, QStringLiteral("Linea.Nombre.Texto"), QString(), n);
        l.Cantidad = e("Linea.Cantidad");
        l.Precio = e("Linea.PrecioBruto.Importe");
        // The first entry with none of these six values ends the reading, even if more entries
        // follow. Discounts and taxes are read after this test and do not keep a line alive.
        if (l.CodigoVendedor.isEmpty() && l.EAN.isEmpty() && l.CodigoComprador.isEmpty() && l.Descripcion.isEmpty()
            && l.Cantidad.isEmpty() && l.Precio.isEmpty())
            break; // the line list has ended
        const char* descuento = "Linea.ListDescuentosCargos.DescuentoCargo.Porcentaje";
        // Both conditions must hold: with TD discounts of sequence 1 and 3, Dto2 stays empty and
        // Dto3 is still filled.
        l.Dto1 = e(descuento, "tipo=TD|secuencia=1");
        l.Dto2 = e(descuento, "tipo=TD|secuencia=2");
        l.Dto3 = e(descuento, "tipo=TD|secuencia=3");
        l.PorcentajeIVA = e("Linea.ListImpuestos.Impuesto.Porcentaje", "tipo=VAT");
        l.PorcentajeRgo = e("Linea.ListImpuestos.Impuesto.Porcentaje", "tipo=RE");
        l.FechaRequerida = e("Linea.ListMovimientos.Movimiento.Fechas.FechaRequerida", "tipo=ENTREGA");
        Pedido.Lineas.append(l);
    }
    return true;
}

// Follows the same steps as the order: reset, root check, header, then lines until an empty one.
// Here the price is turned into a number while reading.
bool LeerAlbaranEntradaGaiaNet(const QByteArray& Bytes, TAlbaranEntradaGaiaNet& Albaran, QString& msgError)
{
    Albaran = TAlbaranEntradaGaiaNet();
    TNodoXml r;
    if (!RaizLectura(Bytes, QStringLiteral("Albaran"), r, msgError))
        return false;
    CabeceraLectura(r, QStringLiteral("Albaran"), Albaran.Cabecera);
    Albaran.NumeroAlbaran = TextoRuta(r, QStringLiteral("Albaran.InfoGeneral.NumeroAlbaran"));
    Albaran.PuntoEntrega =
        TextoRuta(r, QStringLiteral("Albaran.InfoGeneral.Movimiento.PuntoEntrega.Direccion.NombreEntidad"));
    Albaran.NumeroPedido =
        TextoRuta(r, QStringLiteral("Albaran.InfoGeneral.NumerosPedidos.NumeroTramitador")).trimmed();
    // The linked documents are consulted when the header's own order number is missing or blank.
    if (Albaran.NumeroPedido.isEmpty())
        Albaran.NumeroPedido =
            EntradaLista(r, QStringLiteral("Albaran.InfoGeneral.ListDocumentosVinculados"),
                         QStringLiteral("DocumentoVinculado.Identicador"), QStringLiteral("tipo=PEDIDO"))
                .trimmed();

    const QString lista = QStringLiteral("Albaran.ListLineas");
    const int entradas = EntradasLista(r, lista);
    for (int n = 1; n <= entradas; ++n) {
        const auto e = [&](const char* Ruta, const char* Condiciones = "") {
            return EntradaLista(r, lista, QLatin1String(Ruta), QLatin1String(Condiciones), n).trimmed();
        };
        TLineaAlbaranEntradaGaiaNet l;
        l.CodigoComprador = e("Linea.Articulo.ListArticulos.ArticuloID", "tipo=CODIGO_COMPRADOR");
        l.EAN = e("Linea.Articulo.ListArticulos.ArticuloID", "tipo=EAN");
        l.CodigoVendedor = e("Linea.Articulo.ListArticulos.ArticuloID", "tipo=CODIGO_VENDEDOR");
        l.Descripcion = EntradaLista(r, lista, QStringLiteral("Linea.Articulo.Nombre.Texto"), QString(), n);
        l.Cantidad = e("Linea.Articulo.Cantidad");
        // The unit price in euros; without it (or without a quantity) the
        // line total over the quantity, a quantity that does not read
        // counting as 1.
        QString precio = l.Cantidad.isEmpty() ? QString() : e("Linea.Articulo.PrecioBruto.Importe", "codeMoneda=EUR");
        if (!precio.isEmpty()) {
            l.Precio = NumeroDocumentoGaiaNet(precio);
            l.ConPrecio = true;
        } else {
            const QString total = e("Linea.Articulo.PrecioBrutoTotal");
            bool cantidadValida = false;
            double cantidad = NumeroDocumentoGaiaNet(l.Cantidad, &cantidadValida);
            if (!cantidadValida)
                cantidad = 1;
            // A total of 30 over a quantity of 4 gives 7.5; with an unreadable quantity it gives
            // 30. A quantity of 0 gives an infinite or undefined quotient, which the next line
            // turns into 0.
            const double unitario = NumeroDocumentoGaiaNet(total) / cantidad;
            l.Precio = std::isfinite(unitario) ? unitario : 0.0;
            // Set by the presence of the total, not by the resulting price, so a given total of 0
            // is still told from no price at all.
            l.ConPrecio = !total.isEmpty();
        }
        if (l.CodigoComprador.isEmpty() && l.EAN.isEmpty() && l.CodigoVendedor.isEmpty() && l.Descripcion.isEmpty()
            && l.Cantidad.isEmpty() && l.Precio == 0)
            break; // past the last line
        // The first discount of type TD whatever its sequence; only without
        // one the three sequenced ones.
        const char* descuento = "Linea.Articulo.ListDescuentosCargos.DescuentoCargo.Porcentaje";
        l.Dto1 = e(descuento, "tipo=TD");
        // Dto2 and Dto3 stay empty when the first lookup gives a text.
        if (l.Dto1.isEmpty()) {
            l.Dto1 = e(descuento, "tipo=TD|secuencia=1");
            l.Dto2 = e(descuento, "tipo=TD|secuencia=2");
            l.Dto3 = e(descuento, "tipo=TD|secuencia=3");
        }
        l.PorcentajeIVA = e("Linea.Articulo.ListImpuestos.Impuesto.Porcentaje", "tipo=VAT");
        l.PorcentajeRgo = e("Linea.Articulo.ListImpuestos.Impuesto.Porcentaje", "tipo=RE");
        l.PedidoLinea = e("Linea.Articulo.ListDocumentosVinculados.DocumentoVinculado.Identicador", "tipo=PEDIDO");
        Albaran.Lineas.append(l);
    }
    return true;
}

} // namespace GaiaNet
