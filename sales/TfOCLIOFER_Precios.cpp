// The offer window's pricing of a line (VAT, description, price type, cost,
// benefit, price, discounts and amount, each only when what it depends on
// changed) and the eco-tax lines of the offer.
#include "sales/TfOCLIOFER.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/TMDAlmacen.h"

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfOcliOferPrecios {

// Turns a database value into a number for the price sums: a null, or a text that does not parse,
// gives 0, so callers cannot tell these from a stored 0.
double NumeroPrecio(const QVariant& v)
{
    bool ok = false;
    // A null skips the conversion and leaves ok false, so it ends in the same 0 as a failed one.
    const double n = v.isNull() ? 0 : v.toDouble(&ok);
    return ok ? n : 0;
}

// A text as an SQL literal, inner quotes doubled: the search dialog takes
// its condition as text.
QString Citar(QString Texto)
{
    // Texto comes by value, so the replacement works on a copy. For example, AB'1 becomes 'AB''1'.
    return u'\'' + Texto.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The VAT mode of the series an offer number belongs to (offers numbered
// by series only); empty when none.
QString ModalidadIVASerieOferta(int NumeroOferta)
{
    if (!MDOfertas || MDOfertas->ParametrosSeries() != QLatin1String("SI"))
        return QString();
    return TMDFacturacion::GetModalidadIVASerie(NumeroOferta);
}

} // namespace tfOcliOferPrecios

using namespace tfOcliOferPrecios;

// Works on the current line of Table2 in a fixed order: percentages and descriptions, price type,
// cost, price, amount. Each step writes its fields and adds their names to CamposModificados,
// which is how a later step learns that it has to run; moving a step changes what the following
// ones see.
void TfOCLIOFER::CalculoLineaOferta(const QString& Columna)
{
    if (EsImportacion || !MDAlmacen || !Table2->Active())
        return;
    QString columna = Columna;
    // With no column given, the one selected in the grid counts. If that has no field the name
    // stays empty and no column step matches, though the amount can still be worked out from
    // fields modified earlier.
    if (columna.isEmpty())
        if (const TField* f = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla)))
            columna = f->FieldName();
    // The fields are assigned below, so a line that is just being browsed goes into editing first;
    // one already being edited or inserted stays in its state.
    if (Table2->State() == TDataSetState::dsBrowse)
        Table2->Edit();
    const auto f = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    // The line repeats these three values of the offer's header. A null is copied as a null, so
    // the line does not keep an older customer or date.
    for (const char* c : {"CodigoCliente", "FechaOferta", "FechaSolicitud"}) {
        const TField* h = Table1->FieldByName(QLatin1String(c));
        if (h->IsNull())
            f(c)->Clear();
        else
            f(c)->SetValue(h->Value());
    }
    // es asks which column is being calculated and modificado whether a field has changed. Most
    // steps need both, so passing through a column without changing it does not look its prices up
    // again.
    const auto es = [&](const char* Nombre) {
        return columna.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    const auto modificado = [&](const char* Nombre) {
        return CamposModificados.contains(QLatin1String(Nombre), Qt::CaseInsensitive);
    };
    const auto anotar = [&](const char* Nombre) { CamposModificados << QLatin1String(Nombre); };
    // Set just by the Tarifa branch; it holds back the later step that works the price out from
    // the cost.
    bool sinPrecioTarifa = false;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    const QString articulo = f("CodigoArticulo")->AsString().trimmed();
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;

    // The percentages are asked here with an empty VAT mode; the Cantidad step asks for them again
    // with the mode of the offer's series and overwrites these.
    if (es("CodigoArticulo") && modificado("CodigoArticulo")) {
        f("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, articulo, QString()));
        f("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoVenta(cliente, articulo, QString()));
        const TMDAlmacen::TEspecificacion e =
            MDAlmacen->MirarEspecificacionCliente(cliente, articulo, QStringLiteral("Descripcion;DescripcionAmpliada"));
        // A description starting with [Ref: is kept, and the extended one with it. Otherwise each
        // text is replaced only when the answer brings a valid value for it.
        if (e && !f("Descripcion")->AsString().startsWith(QLatin1String("[Ref:"))) {
            if (e->value(0).isValid())
                f("Descripcion")->SetAsString(e->value(0).toString());
            if (ParamGeneral("IncorporarDAmpliadaVenta") == QLatin1String("SI") && e->value(1).isValid())
                f("DescripcionAmpliada")->SetAsString(e->value(1).toString());
        }
        // Counts the price as changed so that the amount at the end is worked out for the new
        // article.
        anotar("Precio");
    }
    if (es("Cantidad") && modificado("Cantidad")) {
        // Kept in a member and read again here, before the two percentages that depend on it.
        ModalidadIVASerie = ModalidadIVASerieOferta(NumeroOfertaActual());
        f("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, articulo, ModalidadIVASerie));
        f("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoVenta(cliente, articulo, ModalidadIVASerie));
        // A changed quantity puts back the configured price type, replacing one chosen by hand.
        // This comes before the cost step, which reads the field to decide where the cost comes
        // from.
        f("TipoPrecio")->SetAsString(MDOfertas ? MDOfertas->ParametrosTipoPrecio() : QStringLiteral("Tarifa"));
        anotar("TipoPrecio");
    }
    if ((es("TipoPrecio") && modificado("TipoPrecio")) || (es("Cantidad") && modificado("Cantidad"))
        || (es("CodigoArticulo") && modificado("CodigoArticulo"))) {
        // The default benefit goes in before the type is examined, because the Tarifa branch
        // replaces it with 0 when it finds a price.
        f("PorcentajeBeneficio")->SetAsFloat(MDOfertas ? MDOfertas->ParametrosBeneficio() : 0.0);
        const QString tipo = f("TipoPrecio")->AsString().trimmed();
        const double cantidad = f("Cantidad")->AsFloat();
        if (tipo == QLatin1String("Ult.Compra")) {
            f("PrecioCosto")->SetAsFloat(MDAlmacen->UltimoPrecioCompra(articulo, QStringLiteral("PrecioBruto")));
        } else if (tipo == QLatin1String("Medio")) {
            f("PrecioCosto")->SetAsFloat(MDAlmacen->PrecioMedio(articulo));
        } else if (tipo == QLatin1String("Standard")) {
            // Tells a missing article from one with no standard price: without a row the line
            // keeps its cost, while a null price is stored as 0.
            bool leido = false;
            double estandar = 0;
            if (c)
                c->ReadRows(QStringLiteral("SELECT PrecioStandard FROM ARTICULO WHERE Codigo = ?"), {articulo}, 1,
                            [&](const QVariant* v) {
                                leido = true;
                                estandar = NumeroPrecio(v[0]);
                            });
            if (leido)
                f("PrecioCosto")->SetAsFloat(estandar);
        } else if (tipo == QLatin1String("Costo")) {
            double materiales = 0, internas = 0, externas = 0;
            const QString documento = QString::number(NumeroOfertaActual()) + u'/' + f("Linea")->AsString();
            f("PrecioCosto")
                ->SetAsFloat(MDAlmacen->PrecioCostoUnitario(documento, cantidad, materiales, internas, externas));
        } else if (tipo == QLatin1String("Tarifa")) {
            const double cambio = Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat();
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionRangoCliente(
                cliente, articulo, Table1->FieldByName(QStringLiteral("FechaOferta"))->AsDateTime(), cantidad, cambio);
            // No price for the article (the answer's 0): the line keeps the
            // price and discounts it has, typed or found before, and its
            // price is not worked out again from the cost.
            sinPrecioTarifa = !e || NumeroPrecio(e->value(0)) == 0;
            // The tariff is already a selling price, so it goes into both cost and price with a
            // benefit of 0. If the price is then worked out from the cost, a cost of 12.5 plus 0%
            // gives 12.5 again.
            if (!sinPrecioTarifa) {
                f("PrecioCosto")->SetAsFloat(NumeroPrecio(e->value(0)));
                f("Precio")->SetAsFloat(NumeroPrecio(e->value(0)));
                f("Dto1")->SetAsFloat(NumeroPrecio(e->value(1)));
                f("Dto2")->SetAsFloat(NumeroPrecio(e->value(2)));
                f("Dto3")->SetAsFloat(NumeroPrecio(e->value(3)));
                f("PorcentajeBeneficio")->SetAsFloat(0);
            }
        } else if (tipo == QLatin1String("Proveedor")) {
            // The user picks one of the article's supplier rows.
            const std::optional<QStringList> fila = ServiciosBusqueda().BuscarEnTabla(
                QStringLiteral("PROVARTI"), 0, QStringLiteral("CodigoArticulo = ") + Citar(articulo), QString());
            // Closing the search without a choice leaves the cost and the supplier as they were.
            if (fila && !fila->isEmpty() && c) {
                QVariantList p;
                const QString proveedor = fila->at(0);
                c->ReadRows(QStringLiteral("SELECT CodigoProveedor, PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3 "
                                           "FROM PROVARTI WHERE CodigoArticulo = ? AND CodigoProveedor = ?"),
                            {articulo, proveedor.toInt()}, 5, [&](const QVariant* v) {
                                // Keeps the first row should the query return several.
                                if (p.isEmpty())
                                    p = {v[0], v[1], v[2], v[3], v[4]};
                            });
                // With a purchase price of 200 and discounts of 10, 5 and 0, the cost is 200 * (1
                // - 0.10 - 0.05) = 170; a cascade would give 171.
                if (!p.isEmpty()) {
                    // The supplier's discounts add up; they do not compound.
                    const long double coste = static_cast<long double>(NumeroPrecio(p.at(1)))
                                              * (1.0L - NumeroPrecio(p.at(2)) / 100.0L - NumeroPrecio(p.at(3)) / 100.0L
                                                 - NumeroPrecio(p.at(4)) / 100.0L);
                    // The cost is rounded to the decimals of the offer's currency, while the price
                    // further down uses DecimalesPrecio.
                    const int decimales = ModuloDatos ? ModuloDatos->DecimalesMoneda(moneda) : 2;
                    f("PrecioCosto")->SetAsFloat(RedondearDecimales(decimales, coste));
                    f("CodigoProveedor")->SetAsInteger(static_cast<int>(NumeroPrecio(p.at(0))));
                }
            }
        }
        // Noted for every type, even when the lookup left the cost alone, so that a changed
        // quantity also leads to a new price.
        anotar("PrecioCosto");
    }
    if (!sinPrecioTarifa && (modificado("PrecioCosto") || modificado("PorcentajeBeneficio"))
        && (es("Cantidad") || es("PrecioCosto") || es("PorcentajeBeneficio"))) {
        const long double coste = f("PrecioCosto")->AsFloat();
        const int decimales = ModuloDatos ? ModuloDatos->DecimalesPrecio() : 2;
        // The benefit is a percentage on top of the cost: 80 with 25% gives 80 + 80 * 25 / 100 =
        // 100.
        f("Precio")->SetAsFloat(
            RedondearDecimales(decimales, coste + coste * f("PorcentajeBeneficio")->AsFloat() / 100.0L));
        anotar("Precio");
    }
    // The amount: quantity times price less the discounts in cascade; one
    // the user typed after them stays.
    if (!ImporteLineaTecleado()
        && (modificado("Cantidad") || modificado("Precio") || modificado("Dto1") || modificado("Dto2")
            || modificado("Dto3"))) {
        // Leaving a priced column of an offer without a currency tells why
        // its amount stays 0.
        if (es("Cantidad") || es("Precio") || es("Dto1") || es("Dto2") || es("Dto3"))
            ComprobarMonedaDocumento(textosOfertaCliente::kALaOferta, true);
        // Comes last because it reads back the quantity, price and discounts that the steps above
        // may have just written. The currency check before it does not stop the calculation.
        PonerImporteLinea(MDAlmacen->CalculaImporteLinea(f("Cantidad")->AsFloat(), f("Precio")->AsFloat(),
                                                         f("Dto1")->AsFloat(), f("Dto2")->AsFloat(),
                                                         f("Dto3")->AsFloat(), moneda));
    }
}

// Has the eco-tax lines of the current offer made again in LOFERTA, then brings the grid up to
// date. An offer number of 0 or no connection ends it before anything is touched.
void TfOCLIOFER::CalculaLineasImpuestoEcologico()
{
    const int oferta = NumeroOfertaActual();
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (oferta == 0 || !c)
        return;
    // Read again for this offer, since the member may still hold the mode found by an earlier line
    // calculation.
    ModalidadIVASerie = ModalidadIVASerieOferta(oferta);
    fw::ventas::RegenerarLineasEco(*c, QStringLiteral("LOFERTA"), QStringLiteral("NumeroOferta"), oferta,
                                   Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                                   Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger(), ModalidadIVASerie);
    // Must come before the refresh: the calculated columns are filled from these kept pages and
    // would otherwise show the data of the lines as they were.
    OlvidarDatosRejilla();
    // While a line is being edited the table is not refreshed; the kept pages are dropped all the
    // same.
    if (!EditandoLineas())
        Table2->Refresh();
}
