// The offer workbook's description texts.
#include "sales/ExcelOferta.h"

#include "platform/format/Regional.h"
#include "platform/services/DescripcionExcel.h"
#include "printing/TfListadoImpreso.h"
#include "sales/RutasAuxiliares.h"
#include "sales/TMDOfertas.h"
#include "warehouse/TMDAlmacen.h"

#include <cmath>

namespace excelOferta {

namespace excelOfertaTextos {

// Used for quantities and times as well as money, so all of them appear with two decimals.
const QString kImporte = QStringLiteral("#,##0.00");
const QString kPorcentaje = QStringLiteral("#,###.##");

// The result is text: numbers reach the workbook already formatted, and the cell style adds only
// font, border and alignment.
QString Importe(double Valor)
{
    return fw::FormatearConPlantilla(Valor, kImporte);
}

// Gives an empty text both for an invalid date and for one that EsFechaVacia takes as empty, so
// the sheet shows a blank cell in either case.
QString Fecha(const TFilaListado& Fila, const QString& Campo)
{
    const QDateTime f = Fila.Fecha(Campo);
    return f.isValid() && !fw::EsFechaVacia(f) ? f.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QStringList Campos(std::initializer_list<const char*> Nombres)
{
    QStringList r;
    for (const char* n : Nombres)
        r << QLatin1String(n);
    return r;
}

} // namespace excelOfertaTextos

using namespace excelOfertaTextos;

// Counts started lots, rounding up: 100 pieces in lots of 30 are 3.33, so 4 lots, and 90 pieces
// are 3. The quotient is taken without its sign, so a negative quantity counts as many lots as the
// positive one.
double LotesOperacion(double Cantidad, double CantidadLote)
{
    // No lot size means a single lot, even for quantity 0. It also keeps the division below from
    // dividing by zero.
    if (CantidadLote == 0)
        return 1;
    // A quantity that is a whole number of lots stays that number, whatever
    // the division's last digit.
    const double lotes = std::ceil(std::fabs(Cantidad / CantidadLote) - 1e-9);
    // The minimum of 1 covers a quotient smaller than the 1e-9 tolerance, which would otherwise
    // round to 0 lots although there is something to make.
    return Cantidad != 0 ? std::max(1.0, lotes) : 0;
}

// Spreads the set-up of all lots over the pieces. For 100 pieces in lots of 30, set-up 2 and run
// 0.5, there are 4 lots: 2 * 4 / 100 = 0.08, and 0.58 per piece in all. Quantity 0 cannot be
// divided by, so the whole set-up is added as it is.
double TiempoUnitarioOperacion(double Cantidad, double CantidadLote, double TiempoPreparacion,
                               double TiempoEjecucion)
{
    const double preparacion =
        Cantidad == 0 ? TiempoPreparacion : TiempoPreparacion * LotesOperacion(Cantidad, CantidadLote) / Cantidad;
    return TiempoEjecucion + preparacion;
}

// The text is built on the first call and kept for later ones. The style numbers given to Celda
// and FilaCeldas are positions in the format table, so a format inserted in the middle would shift
// every style after it; new ones belong at the end.
QString EstilosExcelOferta()
{
    // Fonts, fills, borders, then the cell formats by position: font,
    // border, alignment (format 3 the workbook's date format).
    static const QString estilos = [] {
        const QString fuentes = QStringLiteral(
            "Fuentes: [{Nombre: \"Calibri\",  Tamanio: 11}, {Nombre: \"Calibri\",  Tamanio: 11,  Negrita: true}, "
            "{Nombre: \"Calibri\",  Tamanio: 11,  Color: \"FF008000\",  Negrita: true}, "
            "{Nombre: \"Calibri\",  Tamanio: 11,  Color: \"FF000080\",  Negrita: true}]");
        const QString bordes = QStringLiteral(
            "Bordes: [{Izquierda: 0,  Arriba: 0,  Derecha: 0,  Abajo: 0}, {Izquierda: 1,  Arriba: 1,  Derecha: 1,  "
            "Abajo: 1}, {Izquierda: 1,  Arriba: 0,  Derecha: 1,  Abajo: 0}, {Izquierda: 1,  Arriba: 0,  Derecha: 1,  "
            "Abajo: 1}]");
        // Fuente and Borde are positions, from 0, in the font and border lists above. A null
        // Alineado leaves the alignment out of the description.
        struct TFormato {
            int Fuente, Borde;
            const char* Alineado;
        };
        // Positions 0 to 22. For example 4 is bold, centred and boxed, for the titles; 12 is
        // plain, right-aligned with side borders, for figures; 8 adds the bottom border that
        // closes the table. The table's body uses side borders only, so its rows join into
        // unbroken columns.
        static const TFormato formatos[] = {
            {0, 0, nullptr},      {1, 0, "Izquierda"}, {0, 0, "Izquierda"}, {0, 0, "Izquierda"}, {1, 1, "Centro"},
            {1, 2, "Izquierda"},  {0, 2, nullptr},     {0, 2, "Izquierda"}, {0, 3, nullptr},     {2, 2, nullptr},
            {2, 2, "Derecha"},    {1, 2, "Derecha"},   {0, 2, "Derecha"},   {1, 2, "Izquierda"}, {0, 1, "Centro"},
            {0, 1, "Izquierda"},  {0, 1, "Derecha"},   {1, 1, "Izquierda"}, {1, 1, "Derecha"},   {0, 0, "Izquierda"},
            {0, 0, "Centro"},     {3, 2, "Izquierda"}, {3, 2, "Derecha"},
        };
        QStringList celdas;
        for (int i = 0; i < int(std::size(formatos)); ++i) {
            const TFormato& f = formatos[i];
            QString c = QStringLiteral("{IdFormatoNumerico: %1,  IdFuente: %2,  IdRelleno: 0,  IdBorde: %3")
                            .arg(i == 3 ? 14 : 0)
                            .arg(f.Fuente)
                            .arg(f.Borde);
            if (f.Alineado)
                c += QStringLiteral(",  Alineado: ") + fw::services::TextoDescripcionExcel(QLatin1String(f.Alineado));
            celdas << c + u'}';
        }
        return u'{' + fuentes + QStringLiteral(",  Rellenos: [{Patron: \"Ninguno\"}],  ") + bordes
               + QStringLiteral(",  FormatosCelda: [") + celdas.join(QStringLiteral(", ")) + QStringLiteral("]}");
    }();
    return estilos;
}

// The merged ranges must match where CeldasCabeceraExcel writes: rows 1 to 5 across A to H for the
// company, rows 7 to 11 across F to H for the customer. Only the first cell of each range is
// written there, so moving a header row means changing both places.
QString OpcionesExcelOferta()
{
    QStringList rangos;
    for (const char* fila : {"1", "2", "3", "4", "5"})
        rangos << QStringLiteral("{Desde: \"A%1\",  Hasta: \"H%1\"}").arg(QLatin1String(fila));
    for (const char* fila : {"7", "8", "9", "10", "11"})
        rangos << QStringLiteral("{Desde: \"F%1\",  Hasta: \"H%1\"}").arg(QLatin1String(fila));
    return QStringLiteral("{CeldasAgrupadas: [") + rangos.join(QStringLiteral(", "))
           + QStringLiteral("],  ColumnasAutoFit: true}");
}

// Only keeps the offer number; the database is read when Datos is called.
TDatosExcelOferta::TDatosExcelOferta(int NumeroOferta) : fNumero(NumeroOferta) { }

// Each cell carries its own reference, such as B7, so calls need not follow the order of the
// sheet; the header writes A7 to A11 before B7.
void TDatosExcelOferta::Celda(char Columna, int FilaCelda, const QString& Valor, int Estilo)
{
    fCeldas << QStringLiteral("{Id: \"%1%2\",  Valor: %3,  Estilo: %4}")
                   .arg(QLatin1Char(Columna))
                   .arg(FilaCelda)
                   .arg(fw::services::TextoDescripcionExcel(Valor))
                   .arg(Estilo);
}

// Writes eight cells, A to H, however short the lists are: a missing value becomes an empty text
// and a missing style 0. Rows that give only a heading in B thus still get the borders of the
// other columns.
void TDatosExcelOferta::FilaCeldas(int FilaCelda, const QStringList& Valores, const QList<int>& Estilos)
{
    for (int i = 0; i < 8; ++i)
        Celda(char('A' + i), FilaCelda, Valores.value(i), Estilos.value(i));
}

// Fila is the row cursor the methods share. The line is written at Fila without moving it; the
// operations and materials step down before they write and stop on their last row. A line at row
// 14 with two operations and no materials has its heading at 15, operations at 16 and 17 and
// subtotal at 18, so the next line goes to 19. Clearing the cells and resetting Fila lets the
// method be called again.
QString TDatosExcelOferta::Datos()
{
    fCeldas.clear();
    Fila = 14;
    CeldasCabeceraExcel();
    const QList<TFilaListado> lineas = TfListadoImpreso::Filas(
        Campos({"Linea", "CodigoArticulo", "Descripcion", "Cantidad", "Precio", "PorcentajeIVA", "Dto1", "Importe"}),
        QStringLiteral("FROM LOFERTA WHERE NumeroOferta = ? ORDER BY Linea"), {fNumero});
    for (int i = 0; i < lineas.size(); ++i) {
        CeldasLineaExcel(lineas.at(i));
        // Must come before the two sections below, which take the route's key, lot size and
        // subtotals from the fields it sets.
        LeerRuta(lineas.at(i));
        CeldasOperacionesExcel(lineas.at(i));
        CeldasMaterialesExcel(lineas.at(i));
        // Not done after the last line, because CeldasTotalesExcel steps down by itself.
        if (i + 1 < lineas.size())
            ++Fila;
    }
    CeldasTotalesExcel();
    return QStringLiteral("{Celdas: [") + fCeldas.join(QStringLiteral(", ")) + QStringLiteral("]}");
}

// Uses fixed rows and leaves Fila alone: 1 to 5 for the company, 7 to 11 for the offer and
// customer, 13 for the column titles. Datos starts the lines at 14 for that reason, so a longer
// header means changing that number too.
void TDatosExcelOferta::CeldasCabeceraExcel()
{
    const TFilaListado empresa = TfListadoImpreso::Fila(
        Campos({"RazonSocial", "CIF", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Telefono", "FAX"}),
        QStringLiteral("FROM PARAGENE ORDER BY IdRegistro"), {});
    const auto e = [&empresa](const char* Campo) { return empresa.Texto(QLatin1String(Campo)); };
    Celda('A', 1, e("RazonSocial"), 20);
    Celda('A', 2, QStringLiteral("CIF. ") + e("CIF"), 20);
    Celda('A', 3, e("Direccion"), 20);
    Celda('A', 4, e("CodigoPostal") + u' ' + e("Poblacion") + QStringLiteral(" (") + e("Provincia") + u')', 20);
    Celda('A', 5, QStringLiteral("Tfno. ") + e("Telefono") + QStringLiteral(" Fax. ") + e("FAX"), 20);

    const TFilaListado oferta = TfListadoImpreso::Fila(
        Campos({"NumeroOferta", "FechaOferta", "FechaValidez", "PersonaContacto", "SuReferencia", "Nombre",
                "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais"}),
        QStringLiteral("FROM OFERTA WHERE NumeroOferta = ?"), {fNumero});
    const auto o = [&oferta](const char* Campo) { return oferta.Texto(QLatin1String(Campo)); };
    const char* titulos[] = {"Oferta", "Fecha", "Fecha Validez", "A la Att.", "Su Referencia"};
    for (int i = 0; i < 5; ++i)
        Celda('A', 7 + i, QString::fromUtf8(titulos[i]), 1);
    Celda('B', 7, QString::number(fNumero), 2);
    Celda('B', 8, Fecha(oferta, QStringLiteral("FechaOferta")), 2);
    Celda('B', 9, Fecha(oferta, QStringLiteral("FechaValidez")), 2);
    Celda('B', 10, o("PersonaContacto"), 2);
    Celda('B', 11, o("SuReferencia"), 2);
    Celda('F', 7, o("Nombre"), 2);
    Celda('F', 8, o("RazonSocial"), 2);
    Celda('F', 9, o("Direccion"), 2);
    Celda('F', 10, o("CodigoPostal") + QStringLiteral(" - ") + o("Poblacion"), 2);
    // The country goes in brackets after the province, and without a country the brackets are
    // dropped as well.
    Celda('F', 11, o("Pais").isEmpty() ? o("Provincia") : o("Provincia") + QStringLiteral(" (") + o("Pais") + u')',
          2);
    FilaCeldas(13,
               {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Cantidad"),
                QStringLiteral("U.M."), QStringLiteral("Precio"), QStringLiteral("% I.V.A."), QStringLiteral("Dto."),
                QStringLiteral("Total")},
               {4, 4, 4, 4, 4, 4, 4, 4});
}

void TDatosExcelOferta::CeldasLineaExcel(const TFilaListado& Linea)
{
    const QString articulo = Linea.Texto(QStringLiteral("CodigoArticulo"));
    QString medida, compra, venta;
    // A line without an article has no units to look up, so its unit cell stays empty.
    if (MDAlmacen && !articulo.trimmed().isEmpty())
        MDAlmacen->TextosUnidades(articulo, medida, compra, venta);
    // The unit shown is the sales unit, or the unit of measure when there is none; the purchase
    // unit is fetched by the same call but not printed. The total is the amount stored in the line
    // and is not worked out again here.
    FilaCeldas(Fila,
               {articulo, Linea.Texto(QStringLiteral("Descripcion")), Importe(Linea.Real(QStringLiteral("Cantidad"))),
                venta.isEmpty() ? medida : venta, Importe(Linea.Real(QStringLiteral("Precio"))),
                fw::FormatearConPlantilla(Linea.Real(QStringLiteral("PorcentajeIVA")), kPorcentaje),
                fw::FormatearConPlantilla(Linea.Real(QStringLiteral("Dto1")), kPorcentaje),
                Importe(Linea.Real(QStringLiteral("Importe")))},
               {13, 13, 11, 13, 11, 11, 11, 12});
}

// Loads the state of one offer line into the fields, replacing that of the line before. The
// document key is made from the offer and line numbers together, so the same article on two lines
// keeps separate routes.
void TDatosExcelOferta::LeerRuta(const TFilaListado& Linea)
{
    fDocumento = rutasAuxiliares::Documento(fNumero, Linea.Entero(QStringLiteral("Linea")));
    fArticulo = Linea.Texto(QStringLiteral("CodigoArticulo"));
    // Where the line has several routes for its article, the order by code decides which one is
    // shown.
    const TFilaListado cabecera = TfListadoImpreso::Fila(
        Campos({"CodigoRuta", "CantidadLote"}),
        QStringLiteral("FROM RUTAAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? ORDER BY CodigoRuta"),
        {fDocumento, fArticulo});
    fCodigoRuta = cabecera.Texto(QStringLiteral("CodigoRuta"));
    fCantidadLote = cabecera.Real(QStringLiteral("CantidadLote"));
    // Starting from 0 matters: a line without a route header skips the costing, and the subtotals
    // of the previous line must not remain.
    double materiales = 0, internas = 0, externas = 0;
    if (MDAlmacen && cabecera.Contiene(QStringLiteral("CodigoRuta")))
        MDAlmacen->PrecioCostoUnitario(fDocumento, 0, materiales, internas, externas);
    fPrecioOperaciones = internas + externas;
    fPrecioComponentes = materiales;
}

void TDatosExcelOferta::CeldasOperacionesExcel(const TFilaListado& Linea)
{
    const QList<TFilaListado> operaciones =
        TfListadoImpreso::Filas(Campos({"Descripcion", "TipoOperacion", "UnidadTiempo", "TiempoPreparacionPrev",
                                        "TiempoEjecucionPrev", "Precio", "PorcentajeMargen"}),
                                QStringLiteral("FROM OPERAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND "
                                               "CodigoRuta = ? ORDER BY NumeroOperacion"),
                                {fDocumento, fArticulo, fCodigoRuta});
    // Returns before Fila moves, so a line without operations leaves no heading, subtotal or gap.
    if (operaciones.isEmpty())
        return;
    const double cantidad = Linea.Real(QStringLiteral("Cantidad"));
    ++Fila;
    FilaCeldas(Fila, {QString(), QStringLiteral("OPERACIONES")}, {13, 9, 11, 13, 11, 11, 11, 12});
    ++Fila;
    for (const TFilaListado& o : operaciones) {
        // Carries the stored values to ImporteOperacion, which prices the row. Type and time unit
        // are trimmed so that padding in the columns does not get in the way of comparing them.
        rutasAuxiliares::TValoresOperacion v;
        v.TipoOperacion = o.Texto(QStringLiteral("TipoOperacion")).trimmed();
        v.UnidadTiempo = o.Texto(QStringLiteral("UnidadTiempo")).trimmed();
        v.TiempoPreparacionPrev = o.Real(QStringLiteral("TiempoPreparacionPrev"));
        v.TiempoEjecucionPrev = o.Real(QStringLiteral("TiempoEjecucionPrev"));
        v.Precio = o.Real(QStringLiteral("Precio"));
        v.PorcentajeMargen = o.Real(QStringLiteral("PorcentajeMargen"));
        // Column C is the time per piece for the quantity offered, set-up included, while the
        // amount in H is worked out from the operation and the route's lot size, without that
        // quantity.
        FilaCeldas(Fila,
                   {QString(), o.Texto(QStringLiteral("Descripcion")),
                    Importe(TiempoUnitarioOperacion(cantidad, fCantidadLote, v.TiempoPreparacionPrev,
                                                    v.TiempoEjecucionPrev)),
                    QString(), Importe(v.Precio), QString(), QString(),
                    Importe(rutasAuxiliares::ImporteOperacion(v, fCantidadLote))},
                   {7, 7, 12, 7, 12, 12, 12, 7});
        ++Fila;
    }
    // The loop has left Fila on the free row below the last operation. The subtotal is the
    // internal plus external cost read by LeerRuta, not a sum of the rows above.
    FilaCeldas(Fila,
               {QString(), QStringLiteral("Operaciones:"), QString(), QString(), QString(), QString(), QString(),
                Importe(fPrecioOperaciones)},
               {13, 10, 11, 13, 11, 11, 11, 9});
}

// The line itself is not needed, since LeerRuta has already put the route's key in the fields. The
// layout follows the operations: heading, one row per component, subtotal, and nothing at all
// without components.
void TDatosExcelOferta::CeldasMaterialesExcel(const TFilaListado&)
{
    const QList<TFilaListado> componentes = TfListadoImpreso::Filas(
        Campos({"CodigoComponente", "Descripcion", "Cantidad", "Precio", "Importe"}),
        QStringLiteral("FROM COMPOAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta = ? ORDER BY "
                       "NumeroSecuencia"),
        {fDocumento, fArticulo, fCodigoRuta});
    if (componentes.isEmpty())
        return;
    ++Fila;
    FilaCeldas(Fila, {QString(), QStringLiteral("MATERIALES")}, {13, 21, 11, 13, 11, 11, 11, 12});
    ++Fila;
    for (const TFilaListado& c : componentes) {
        const QString codigo = c.Texto(QStringLiteral("CodigoComponente"));
        // The unit is read from the article master, with one query per component.
        const QString unidad =
            TfListadoImpreso::Fila({QStringLiteral("UnidadMedida")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"),
                                   {codigo})
                .Texto(QStringLiteral("UnidadMedida"));
        FilaCeldas(Fila,
                   {codigo, c.Texto(QStringLiteral("Descripcion")), Importe(c.Real(QStringLiteral("Cantidad"))), unidad,
                    Importe(c.Real(QStringLiteral("Precio"))), QString(), QString(),
                    Importe(c.Real(QStringLiteral("Importe")))},
                   {7, 7, 12, 7, 12, 12, 12, 7});
        ++Fila;
    }
    // As with the operations, the figure comes from the costing in LeerRuta and not from adding
    // the amounts printed above.
    FilaCeldas(Fila,
               {QString(), QStringLiteral("Materiales:"), QString(), QString(), QString(), QString(), QString(),
                Importe(fPrecioComponentes)},
               {13, 22, 11, 13, 11, 11, 11, 21});
}

void TDatosExcelOferta::CeldasTotalesExcel()
{
    ++Fila;
    // An empty row whose style has a bottom border, which closes the table under the last line.
    FilaCeldas(Fila, {}, {8, 8, 8, 8, 8, 8, 8, 8});
    const TFilaListado oferta = TfListadoImpreso::Fila(
        Campos({"DtoComercial", "DtoEspecial", "DtoPPago", "ImportePortes", "RgoFinanciacion"}),
        QStringLiteral("FROM OFERTA WHERE NumeroOferta = ?"), {fNumero});
    // Without MDOfertas the totals are printed as the structure is constructed.
    TTotalesOferta t;
    if (MDOfertas)
        MDOfertas->CalculaTotalesOferta(fNumero, t);
    // Leaves one blank row under the table. If the last line ends at row 18, the closing row is
    // 19, the titles go to 21, the values to 22 and the total to 23.
    Fila += 2;
    const char* titulos[] = {"Dto. Comercial", "Dto. Especial", "Dto. P.Pago", "Portes", "Rgo. Financiación"};
    for (int i = 0; i < 5; ++i)
        Celda(char('A' + i), Fila, QString::fromUtf8(titulos[i]), 4);
    Celda('G', Fila, QStringLiteral("Base Imponible"), 15);
    Celda('H', Fila, Importe(t.BaseImponible), 16);
    ++Fila;
    // Same order as the titles above, since position alone ties a value to its title; a discount
    // added to one list must be added to the other and to the query. These cells fill A to E,
    // while the tax base, taxes and total go beside them in G and H.
    const char* campos[] = {"DtoComercial", "DtoEspecial", "DtoPPago", "ImportePortes", "RgoFinanciacion"};
    for (int i = 0; i < 5; ++i)
        Celda(char('A' + i), Fila, Importe(oferta.Real(QLatin1String(campos[i]))), 14);
    Celda('G', Fila, QStringLiteral("Impuestos"), 15);
    Celda('H', Fila, Importe(t.Impuestos), 16);
    ++Fila;
    Celda('G', Fila, QStringLiteral("TOTAL"), 17);
    Celda('H', Fila, Importe(t.TotalOferta), 18);
}

} // namespace excelOferta
