// The completion and pricing of a purchase-order line as it is typed: the
// header's supplier and date, the state, the VAT rates, what the article,
// the supplier's agreements or the work-order document give, the cost
// price of a customer offer for lines bought for a customer order, the
// amount with its chained discounts and the alternative unit.
#include "purchasing/TfCCOMPEDI.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QScopeGuard>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCcomPediCalculo {

QString ParteRefCalculo(const char* Nombre, const QString& Referencia)
{
    // The piece comes back by value and trimmed, so callers can chain toInt() or section() on it.
    // A piece that isn't a number then becomes 0, and the queries below simply look for order or
    // sequence 0.
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// A value written into a line field; one the field cannot take leaves it
// as it was.
void TomarValorLinea(TField* Campo, const QVariant& Valor)
{
    // A NULL read from the database stops here, so a looked-up value that is missing never blanks
    // what the line already holds.
    if (!Valor.isValid() || Valor.isNull())
        return;
    try {
        Campo->SetValue(Valor);
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a value the line field cannot take is left out");
    }
}

} // namespace tfCcomPediCalculo

using namespace tfCcomPediCalculo;

// Works in a fixed order: article, quantity, amount, alternative unit. Each step reads from the
// line's fields what the step before has written, so moving one changes the result. Campo names
// the field just changed; the article and quantity lookups run for that field alone, while the
// amount follows any observed change.
void TfCCOMPEDI::CalcularLinea(const QString& Campo)
{
    // Everything below writes to the line's fields, so a line must be in edit or insert. Imported
    // lines leave here and keep the values they came with.
    if (EsImportacionDatos || EsImportacionOfertas || !EditandoLineas() || !MDAlmacen || !MDCompras)
        return;
    fw::db::TDbConnection* c = MDCompras->Conexion();
    if (!c)
        return;
    // With no field named, the selected column of the grid stands for the changed one. If that
    // gives no field either, the name stays empty and esCambiado is false for every name, which
    // leaves only the defaults and the amount to do.
    QString cambiado = Campo;
    if (cambiado.isEmpty())
        if (const TField* f = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla)))
            cambiado = f->FieldName();
    auto campo = [&](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    auto modificado = [&](const char* Nombre) {
        return CamposModificados.contains(QLatin1String(Nombre), Qt::CaseInsensitive);
    };
    // Both conditions are needed: the field is the one being handled and it has been written since
    // the marks were last cleared. Just passing through the article column of an old line
    // therefore looks nothing up and changes no price.
    auto esCambiado = [&](const char* Nombre) {
        return cambiado.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0 && modificado(Nombre);
    };
    // What the pricing writes is its own, not typed by the user; a price,
    // discount or description the user typed is never replaced by a
    // looked-up one.
    fCalculandoLinea = true;
    // The flag must fall on every way out, exceptions included. While it is up, the DataChange
    // handler of the lines doesn't record prices as typed, so a flag left up would let later
    // lookups overwrite the user's prices.
    const auto fin = qScopeGuard([this] { fCalculandoLinea = false; });
    auto tecleado = [&](const char* Nombre) {
        return PreciosTecleados.contains(QLatin1String(Nombre), Qt::CaseInsensitive);
    };
    // Skips null values through TomarValorLinea, so it suits looked-up results that may be
    // missing. ponerPrecio below writes the number it is given, zero included, which is what
    // clearing a discount needs. Both respect a typed value.
    auto tomarSinTeclear = [&](const char* Nombre, const QVariant& Valor) {
        if (!tecleado(Nombre))
            TomarValorLinea(campo(Nombre), Valor);
    };
    auto ponerPrecio = [&](const char* Nombre, double Valor) {
        if (!tecleado(Nombre))
            campo(Nombre)->SetAsFloat(Valor);
    };
    if (campo("Estado")->AsString().trimmed().isEmpty())
        campo("Estado")->SetAsString(MDCompras->Parametro(QStringLiteral("SituacionPedido")));
    // The supplier and date of the line are copied from the header on each run, so a line priced
    // again follows a header that has changed. The same supplier, date and exchange rate feed the
    // lookups below.
    const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    const double cambio = Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat();
    const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
    campo("CodigoProveedor")->SetAsInteger(proveedor);
    campo("Fecha")->SetValue(Table1->FieldByName(QStringLiteral("Fecha"))->Value());
    const bool ampliada = Param("PARAGENE", "IncorporarDAmpliadaCompra") == QLatin1String("SI");
    auto asignarIVA = [&](const QString& Articulo) {
        campo("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVACompra(proveedor, Articulo, ModalidadIVASerie));
        campo("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoCompra(proveedor, Articulo, ModalidadIVASerie));
    };
    // The operation a "OF:" reference orders: its component, number and
    // purchase factor, and the route of its work order.
    struct TOperacion {
        bool Existe = false;
        QString Componente, Ruta;
        double Cantidad = 0, Factor = 1;
        int Numero = 0, Orden = 0, Secuencia = 0;
    };
    // Reads the operation behind the OF and SEC parts of a reference. When no OORDEN row matches,
    // Existe stays false and callers leave the line's price and quantity alone. The route comes
    // from the order itself, in a query of its own.
    auto leerOperacion = [&](const QString& Referencia) {
        TOperacion o;
        o.Orden = ParteRefCalculo("OF", Referencia).toInt();
        o.Secuencia = ParteRefCalculo("SEC", Referencia).toInt();
        o.Ruta =
            compras::Primero(*c, QStringLiteral("SELECT CodigoRuta FROM ORDEN WHERE Numero = ?"), {o.Orden}).toString();
        c->ReadRows(QStringLiteral("SELECT CodigoComponente, Cantidad, NumeroOperacion, FactorConversionCompra FROM "
                                   "OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                    {o.Orden, o.Secuencia}, 4, [&](const QVariant* v) {
                        o.Existe = true;
                        o.Componente = v[0].toString();
                        o.Cantidad = compras::Numero(v[1]);
                        o.Numero = static_cast<int>(compras::Numero(v[2]));
                        o.Factor = compras::Numero(v[3]);
                    });
        // The factor multiplies the operation's quantity, so a zero would order nothing. Taken as
        // 1, an operation of 10 is ordered as 10.
        if (o.Factor == 0)
            o.Factor = 1;
        return o;
    };

    QString articulo = campo("CodigoArticulo")->AsString().trimmed();
    // A new article brings VAT, description, price and often the quantity. An "OF:" reference
    // takes them from its work-order operation; anything else goes through the article and
    // supplier lookup first, and the UC and UE references then refine the result further down.
    if (esCambiado("CodigoArticulo")) {
        asignarIVA(articulo);
        if (EsReferenciaOF(articulo)) {
            const TOperacion o = leerOperacion(articulo);
            if (o.Existe) {
                // The answer is read by position, in the order of the names asked for: 0
                // description, 1 extended description, 2 price. Changing the list of names means
                // changing the indexes too, and the size checks allow for a shorter answer.
                const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionOperacion(
                    proveedor, o.Componente, o.Ruta, o.Numero, o.Orden, o.Secuencia,
                    QStringLiteral("Descripcion;DescripcionAmpliada;Precio"), 0);
                if (e) {
                    if (e->size() > 0)
                        tomarSinTeclear("Descripcion", e->at(0));
                    if (e->size() > 1 && ampliada)
                        tomarSinTeclear("DescripcionAmpliada", e->at(1));
                    if (e->size() > 2)
                        tomarSinTeclear("Precio", e->at(2));
                }
                campo("Destino")->SetAsString(articulo);
                // Turns the operation's quantity into the purchase quantity: 10 with a factor of
                // 2.5 orders 25. It replaces whatever quantity the line had.
                campo("Cantidad")->SetAsFloat(o.Cantidad * o.Factor);
                // Asked after the quantity is set, because the price depends on the range that
                // quantity falls in. Where a range gives a price, it replaces the general one
                // taken just above.
                const TMDAlmacen::TEspecificacion r = MDAlmacen->MirarEspecificacionRangoOperacion(
                    proveedor, o.Componente, o.Ruta, o.Numero, o.Orden, o.Secuencia, fecha,
                    campo("Cantidad")->AsFloat(), cambio, 0);
                if (r && !r->isEmpty())
                    tomarSinTeclear("Precio", r->at(0));
            }
        } else {
            QVariant version;
            double loteMinimo = 0, loteOptimo = 0;
            c->ReadRows(QStringLiteral("SELECT Version, LoteMinimo, LoteOptimo FROM ARTICULO WHERE Codigo = ?"),
                        {articulo}, 3, [&](const QVariant* v) {
                            version = v[0];
                            loteMinimo = compras::Numero(v[1]);
                            loteOptimo = compras::Numero(v[2]);
                        });
            if (MDAlmacen->ControlVersion())
                campo("Version")->SetAsString(version.toString());
            // A quantity is proposed only when the line has none: the minimum lot, or the optimum
            // one if the minimum is 0. Lots of 0 and 50 propose 50; a quantity already there, say
            // 7, stays at 7.
            if (campo("Cantidad")->AsFloat() == 0)
                campo("Cantidad")->SetAsFloat(loteMinimo != 0 ? loteMinimo : loteOptimo);
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionProveedor(
                proveedor, articulo, QStringLiteral("Descripcion;DescripcionAmpliada;PrecioCompra"), cambio);
            if (e) {
                if (e->size() > 0)
                    tomarSinTeclear("Descripcion", e->at(0));
                if (e->size() > 1 && ampliada)
                    tomarSinTeclear("DescripcionAmpliada", e->at(1));
                if (e->size() > 2)
                    tomarSinTeclear("Precio", e->at(2));
            }
        }
        // Marks the price as changed even if no lookup wrote one, so the amount block further down
        // always runs after a new article.
        if (!modificado("Precio"))
            CamposModificados << QStringLiteral("Precio");
        if (EsReferenciaUC(articulo)) {
            // The reference is kept in Destino before the article code is replaced below;
            // otherwise the line would lose its link to the unit it orders.
            campo("Destino")->SetAsString(articulo);
            QVariantList unidad;
            // The order number is what stands before the slash in the Doc part: "123/4" gives 123,
            // and a part without a slash is taken whole.
            c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad, FechaFinal, Precio, Descuento, Importe FROM "
                                       "UDADCOM WHERE NumeroOrden = ? AND Unidad = ?"),
                        {ParteRefCalculo("Doc", articulo).section(u'/', 0, 0).toInt(), ParteRefCalculo("UC", articulo)},
                        6, [&](const QVariant* v) {
                            for (int i = 0; i < 6; ++i)
                                unidad << v[i];
                        });
            if (!unidad.isEmpty()) {
                // Field and local variable change together, so the factor here and the quantity
                // and unit steps below work with the unit's real article and not with the
                // reference.
                if (const QString codigo = unidad[0].toString().trimmed(); !codigo.isEmpty()) {
                    campo("CodigoArticulo")->SetAsString(codigo);
                    articulo = codigo;
                }
                // Quantity is divided by the factor and price multiplied by it, so the total
                // holds: 100 at 2 with a factor of 10 becomes 10 at 20, still 200. A missing or
                // zero factor counts as 1, which also avoids dividing by zero.
                double factor = 1;
                if (EsCodigoArticulo(articulo)) {
                    factor = compras::Numero(compras::Primero(
                        *c, QStringLiteral("SELECT COALESCE(FactorConversionCompra, 0) FROM ARTICULO WHERE Codigo = ?"),
                        {articulo}));
                    if (factor == 0)
                        factor = 1;
                }
                // Each value the unit lacks leaves its field as it was.
                if (!unidad[1].isNull())
                    campo("Cantidad")->SetAsFloat(compras::Numero(unidad[1]) / factor);
                TomarValorLinea(campo("FechaEntrega"), unidad[2]);
                if (!unidad[3].isNull())
                    ponerPrecio("Precio", compras::Numero(unidad[3]) * factor);
                tomarSinTeclear("Dto1", unidad[4]);
                TomarValorLinea(campo("Importe"), unidad[5]);
            }
        } else if (EsReferenciaUE(articulo)) {
            campo("Destino")->SetAsString(articulo);
            c->ReadRows(QStringLiteral("SELECT Cantidad, FechaFinal, PrecioTrabajos, PrecioMateriales FROM UDADEXT "
                                       "WHERE NumeroOrden = ? AND Unidad = ?"),
                        {ParteRefCalculo("Doc", articulo).section(u'/', 0, 0).toInt(), ParteRefCalculo("UE", articulo)},
                        4, [&](const QVariant* v) {
                            TomarValorLinea(campo("Cantidad"), v[0]);
                            TomarValorLinea(campo("FechaEntrega"), v[1]);
                            // The unit's price is the sum of its two parts: 30 of work and 20 of
                            // materials give 50, unless the user has typed a price.
                            ponerPrecio("Precio", compras::Numero(v[2]) + compras::Numero(v[3]));
                        });
        }
    }

    // Runs when the quantity itself is the changed field, since prices may depend on its range. A
    // quantity proposed by the article step doesn't come through here; that step does its own
    // lookups.
    if (esCambiado("Cantidad")) {
        asignarIVA(articulo);
        const double cantidad = campo("Cantidad")->AsFloat();
        if (EsReferenciaOF(articulo)) {
            const TOperacion o = leerOperacion(articulo);
            if (o.Existe) {
                const TMDAlmacen::TEspecificacion r = MDAlmacen->MirarEspecificacionRangoOperacion(
                    proveedor, o.Componente, o.Ruta, o.Numero, o.Orden, o.Secuencia, fecha, cantidad, cambio, 0);
                if (r && !r->isEmpty())
                    tomarSinTeclear("Precio", r->at(0));
            }
        } else {
            const TMDAlmacen::TEspecificacion r =
                MDAlmacen->MirarEspecificacionRangoProveedor(proveedor, articulo, fecha, cantidad, cambio);
            if (r) {
                // The names follow the order of the lookup's answer, price first and then the
                // three discounts. A shorter answer writes only the values it has.
                const char* nombres[] = {"Precio", "Dto1", "Dto2", "Dto3"};
                for (int i = 0; i < 4 && i < r->size(); ++i)
                    tomarSinTeclear(nombres[i], r->at(i));
            }
            // Bought for a customer order without a price of the supplier's
            // own: the cost price the customer's offer was made at.
            const QString destino = campo("Destino")->AsString().trimmed();
            // An invalid result means PROVARTI has no row for this supplier and article. With such
            // a row, the price found above stands and the customer's offer isn't consulted.
            if (EsReferenciaPC(destino)
                && !compras::Primero(*c,
                                     QStringLiteral("SELECT CodigoProveedor FROM PROVARTI WHERE CodigoProveedor = ? "
                                                    "AND CodigoArticulo = ?"),
                                     {proveedor, articulo})
                        .isValid()) {
                const QString resto = destino.mid(3);
                const int registro = resto.section(u'/', 0, 0).trimmed().toInt();
                const int linea = resto.section(u'/', 1).trimmed().toInt();
                if (registro != 0 && linea != 0)
                    c->ReadRows(QStringLiteral("SELECT LO.TipoPrecio, LO.PrecioCosto FROM LPEDIDO LP INNER JOIN "
                                               "LOFERTA LO ON LO.NumeroOferta = LP.NumeroOferta AND LO.Linea = "
                                               "LP.LineaOferta WHERE LP.NumeroRegistro = ? AND LP.Linea = ?"),
                                {registro, linea}, 2, [&](const QVariant* v) {
                                    const double coste = compras::Numero(v[1]);
                                    // A cost of 0, or an offer line priced by "Tarifa", leaves
                                    // price and discounts as they were.
                                    if (coste == 0 || v[0].toString().trimmed() == QLatin1String("Tarifa"))
                                        return;
                                    // The discounts go to 0 together with the new price; any that
                                    // the range lookup had just written would otherwise be taken
                                    // off the cost as well. Typed values stay.
                                    ponerPrecio("Precio", coste);
                                    for (const char* dto : {"Dto1", "Dto2", "Dto3"})
                                        ponerPrecio(dto, 0);
                                });
            }
        }
    }

    // Tests the marks and not the field being left, so the amount is worked out again on each run
    // until the line is saved, cancelled or replaced by a new one. It comes after the lookups
    // because it reads the price and discounts they leave.
    if (modificado("Cantidad") || modificado("Precio") || modificado("Dto1") || modificado("Dto2")
        || modificado("Dto3")) {
        const int decimales = compras::DecimalesMoneda(
            *c, Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger(), TModuloDatos::DecimalesMonedaBase);
        // The discounts are chained, not added: 10 at 20 with 10% and 5% goes from 200 to 180 and
        // then to 171, where a single 15% would give 170. The result is in the decimals of the
        // header's currency.
        campo("Importe")->SetAsFloat(fw::funciones::ImporteLineaEnCascada(
            campo("Cantidad")->AsFloat(), campo("Precio")->AsFloat(), campo("Dto1")->AsFloat(),
            campo("Dto2")->AsFloat(), campo("Dto3")->AsFloat(), decimales));
    }

    // Only the quantity that wasn't typed is written. Cantidad2 typed converts from measure to
    // purchase unit; a change of quantity or article converts the other way. Writing both would
    // let rounding alter what the user entered.
    if ((esCambiado("Cantidad") || esCambiado("Cantidad2") || esCambiado("CodigoArticulo"))
        && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra"))) {
        if (cambiado.compare(QLatin1String("Cantidad2"), Qt::CaseInsensitive) == 0)
            campo("Cantidad")
                ->SetAsFloat(MDAlmacen->ConvertirCantidad(campo("Cantidad2")->AsFloat(), articulo,
                                                          QStringLiteral("MedidaACompra")));
        else
            campo("Cantidad2")
                ->SetAsFloat(MDAlmacen->ConvertirCantidad(campo("Cantidad")->AsFloat(), articulo,
                                                          QStringLiteral("CompraAMedida")));
    }
}
