// The packing-list listing.
#include "sales/TfFACTLPAQ.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "printing/TfVAZEROVE.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <algorithm>

// The one preselection is built on the first call and lives as long as the program. It is handed
// out by reference, so a caller writes its limits into the same object that TomarPreseleccion
// later reads and partly clears.
TPreseleccionEmpaque& PreseleccionEmpaque()
{
    static TPreseleccionEmpaque p;
    return p;
}

namespace tfFactLpaq {

// A packing row read with the note line it packs.
struct TLineaEmpaque {
    int Linea = 0, LineaAlbaran = 0, Contenedor = 0, Envase = 0;
    bool ConLinea = false;
    QString CodigoEnvase, CodigoContenedor, MedidasEnvase, MedidasContenedor, DescripcionEnvase, DescripcionContenedor;
    double Cantidad = 0, PesoNeto = 0, BrutoEnvase = 0, BrutoContenedor = 0;
    TFilaListado Nota;
};

// Discounts are percentages applied one after another, with the amount rounded after the product
// and again after each discount. With 3 units at 9.99, discounts 10, 5 and 0 and two decimals, it
// goes 29.97, then 26.973 to 26.97, then 25.6215 to 25.62, and the zero discount leaves it there.
// Rounding only at the end could give another last digit.
double ImporteEmpaque(double Cantidad, double Precio, const double (&Dtos)[3], int Decimales)
{
    // The cast makes the product in long double, so it isn't rounded to double before the decimals
    // are cut.
    double importe = RedondearDecimales(Decimales, static_cast<long double>(Cantidad) * Precio);
    for (double d : Dtos)
        importe = RedondearDecimales(Decimales, importe * (1 - d / 100));
    return importe;
}

} // namespace tfFactLpaq

using namespace tfFactLpaq;

TfFACTLPAQ::TfFACTLPAQ(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fFACTLPAQ"), Titulo(), QStringLiteral("Lista Empaque"), Parent)
{
    // The starting limits 0 and 999999999 leave each numeric range open for numbers of up to nine
    // digits. The date range starts as the whole year given by PrimerDiaAnio and UltimoDiaAnio.
    DesdeAlbaran = AgregarCampo("DesdeAlbaran", QStringLiteral("Desde Albarán"), QStringLiteral("0"), 9);
    HastaAlbaran = AgregarCampo("HastaAlbaran", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFactura = AgregarCampo("DesdeFactura", QStringLiteral("Desde Factura"), QStringLiteral("0"), 9);
    HastaFactura = AgregarCampo("HastaFactura", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeCliente = AgregarCampo("DesdeCliente", QStringLiteral("Desde Cliente"), QStringLiteral("0"), 9);
    HastaCliente = AgregarCampo("HastaCliente", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    Opciones()->addRow(new QLabel(QStringLiteral("Opciones"), this));
    AgruparPorLineaAlbaran =
        AgregarOpcion("AgruparPorLineaAlbaran", QStringLiteral("Agrupar Por Línea de Albarán"), true);
    EnFormatoLineal = AgregarOpcion("EnFormatoLineal", QStringLiteral("En Formato Lineal"), false);
    // This is the same state that AgruparPorLineaAlbaranClick sets while grouping is on, so the
    // form opens consistent with its own rule.
    EnFormatoLineal->setEnabled(false);
    // The clicked signal comes from the user's click and not from setChecked, so code that changes
    // the box itself must also call the handler. The lambda is there because the signal carries a
    // bool while the handler takes a QObject pointer.
    connect(AgruparPorLineaAlbaran, &QCheckBox::clicked, this, [this] { AgruparPorLineaAlbaranClick(); });
    FormCreate();
}

// Linear format can be chosen only with grouping off. Turning grouping on also clears the box,
// because LineasEmpaque reads EnFormatoLineal whether or not it is enabled, and a tick left behind
// would still switch off the block layout.
void TfFACTLPAQ::AgruparPorLineaAlbaranClick(QObject*)
{
    const bool agrupar = AgruparPorLineaAlbaran->isChecked();
    EnFormatoLineal->setEnabled(!agrupar);
    if (agrupar)
        EnFormatoLineal->setChecked(false);
}

// Copies the limits left in PreseleccionEmpaque into the form's fields, once. Without a
// preselection the fields keep whatever they hold.
void TfFACTLPAQ::TomarPreseleccion()
{
    TPreseleccionEmpaque& p = PreseleccionEmpaque();
    // Both note limits at zero mean that nothing was preset, whatever the other limits hold. A
    // preset from 0 to 500 still counts, since one of the two is not zero.
    if (p.DesdeAlbaran == 0 && p.HastaAlbaran == 0)
        return;
    const std::pair<QLineEdit*, int> numeros[] = {{DesdeAlbaran, p.DesdeAlbaran}, {HastaAlbaran, p.HastaAlbaran},
                                                  {DesdeFactura, p.DesdeFactura}, {HastaFactura, p.HastaFactura},
                                                  {DesdeCliente, p.DesdeCliente}, {HastaCliente, p.HastaCliente}};
    for (const auto& [campo, valor] : numeros)
        campo->setText(QString::number(valor));
    DesdeFecha->setText(TextoFecha(p.DesdeFecha));
    HastaFecha->setText(TextoFecha(p.HastaFecha));
    // Clearing the two note limits marks the preselection as used, so the next form doesn't take
    // it again. The other limits stay in the object but are ignored until a note limit is set.
    p.DesdeAlbaran = 0;
    p.HastaAlbaran = 0;
}

bool TfFACTLPAQ::ValidarSeleccion()
{
    // The invoice limits are not in this list, in keeping with the query in RellenarCabeceras,
    // which doesn't use them. The true flag marks the limits that hold dates.
    return ValidarLimites({{DesdeAlbaran, "Desde Albaran"},
                           {HastaAlbaran, "Hasta Albaran"},
                           {DesdeCliente, "Desde Cliente"},
                           {HastaCliente, "Hasta Cliente"},
                           {DesdeFecha, "Desde Fecha", true},
                           {HastaFecha, "Hasta Fecha", true}});
}

// The result depends only on whether the listing was cancelled, not on how many notes were found.
bool TfFACTLPAQ::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    TfListadoDocumentoCompras::PrepararDatosListado(Impresion);
    return !ListadoCancelado();
}

// The invoice range is shown as the caller presets it; the selection is by
// note, customer and date.
void TfFACTLPAQ::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // The values must keep the order of the question marks in the query below. toInt gives 0 for
    // text that isn't a number and reports nothing here, so the limits have to be checked by
    // ValidarSeleccion beforehand.
    QVariantList valores{DesdeAlbaran->text().trimmed().toInt(), HastaAlbaran->text().trimmed().toInt(),
                         DesdeCliente->text().trimmed().toInt(), HastaCliente->text().trimmed().toInt()};
    // Two values are needed here, for the last two question marks. The upper date is compared with
    // less than, so for an end date of 31 December the bound has to be the start of 1 January if
    // notes from any hour of the 31st are to be included.
    valores += DiasCompletos(DesdeFecha, HastaFecha);
    const QList<TFilaListado> albaranes =
        Filas(TfFACTLALB::CamposAlbaran(),
              QStringLiteral("FROM ALBARAN WHERE NumeroAlbaran >= ? AND NumeroAlbaran <= ? AND CodigoCliente >= ? AND "
                             "CodigoCliente <= ? AND Fecha >= ? AND Fecha < ? ORDER BY NumeroAlbaran"),
              valores);
    // One cache serves the whole run and is passed by reference to the header and line methods, so
    // lookups made for one note are at hand for the next. It goes away when the method ends.
    TfFACTLALB::TCacheListado cache;
    for (const TFilaListado& albaran : albaranes) {
        // The test comes before a note is begun, so a cancelled listing holds both header and
        // lines for each note already written and nothing of the one it stopped at.
        if (ListadoCanceladoAhora())
            break;
        TValoresTemporal cabecera = CabeceraEmpaque(albaran, cache);
        // The lines must be built before the header is written, because LineasEmpaque also adds up
        // the container, package and quantity totals in cabecera. Writing the header first would
        // store them as zeros.
        const QList<TValoresTemporal> lineas = LineasEmpaque(albaran, cabecera, cache);
        EscribirFilas(*Impresion.Temporal, ColumnasCabecera(), {cabecera});
        EscribirFilas(*Impresion.LTemporal, ColumnasLineas(), lineas);
    }
}

// Builds the header from the note row, then completes it from the customer, the code names and the
// note's totals. The three packing totals are only started here; LineasEmpaque fills them.
TValoresTemporal TfFACTLPAQ::CabeceraEmpaque(const TFilaListado& Albaran, TfFACTLALB::TCacheListado& Cache) const
{
    TValoresTemporal f;
    // These columns have the same name in ALBARAN and in the header table, so they are copied by
    // name. A column whose name differs, such as Fecha for FechaAlbaran, needs its own line below.
    for (const char* c : {"NumeroAlbaran", "CodigoCliente",    "Nombre",
                          "RazonSocial",   "Direccion",        "CodigoPostal",
                          "Poblacion",     "Provincia",        "Pais",
                          "CodigoAgente",  "CodigoFPago",      "CodigoMoneda",
                          "Cambio",        "CodigoTransporte", "CodigoReexpedidor",
                          "Reexpedidor",   "SuPedido",         "PlazoEntrega",
                          "TipoEmbalaje",  "MarcasEmbalaje",   "NumeroBultos",
                          "PesoNeto",      "PesoBruto",        "Volumen",
                          "TipoPortes",    "Observaciones",    "Incoterms"})
        f.insert(QLatin1String(c), Albaran.Valor(QLatin1String(c)));
    f.insert(QStringLiteral("NumeroCopias"), 1);
    f.insert(QStringLiteral("FechaAlbaran"), Albaran.Valor(QStringLiteral("Fecha")));
    f.insert(QStringLiteral("Membrete"), Membrete(Albaran));
    QString cif = Albaran.Texto(QStringLiteral("CIF"));
    const TFilaListado cliente = TfFACTLALB::Cliente(Albaran.Entero(QStringLiteral("CodigoCliente")), Cache);
    // A customer that isn't found comes back as a row without Codigo. The header then has no
    // CodigoProveedor or CodigoImpreso, and CIF stays as the note has it, even if empty.
    if (cliente.Contiene(QStringLiteral("Codigo"))) {
        // The CIF written on the note wins; the customer's is used only when the note has none.
        if (cif.isEmpty())
            cif = cliente.Texto(QStringLiteral("CIF"));
        f.insert(QStringLiteral("CodigoProveedor"), cliente.Valor(QStringLiteral("CodigoProveedor")));
        QString impreso;
        // CodigoImpreso comes from the customer's Instrucciones text, under the name
        // ImpresoListaEmpaque. The variable starts empty and the result of the call isn't looked
        // at, so a call that leaves it untouched gives an empty code.
        ValorParametro(QStringLiteral("ImpresoListaEmpaque"), cliente.Texto(QStringLiteral("Instrucciones")), impreso);
        f.insert(QStringLiteral("CodigoImpreso"), impreso.trimmed());
    }
    f.insert(QStringLiteral("CIF"), cif);
    TfFACTLALB::AsignarNombresCodigos(Albaran, f, Cache);
    QString observaciones;
    // The remarks reach the header twice: the whole text as Observaciones, copied above, and here
    // only the value kept in it under this name.
    ValorParametro(QStringLiteral("Observaciones de Lista de Empaque"), Albaran.Texto(QStringLiteral("Observaciones")),
                   observaciones);
    f.insert(QStringLiteral("ObservacionesEmpaque"), observaciones);
    TfFACTLALB::AsignarTotalesAlbaran(Albaran, f);
    // LineasEmpaque reads these values back and adds to them, so they must exist with their number
    // types. A note without packing rows prints them as zeros.
    f.insert(QStringLiteral("TotalContenedores"), 0);
    f.insert(QStringLiteral("TotalEnvases"), 0);
    f.insert(QStringLiteral("TotalCantidad"), 0.0);
    return f;
}

// Reads the note's packing rows, adds up net weights in a first pass and builds the printed rows
// in a second. With grouping on, a packing row may be merged into an earlier printed row;
// otherwise each gives one of its own. Cabecera is changed on the way: its three packing totals
// grow with each row used.
QList<TValoresTemporal> TfFACTLPAQ::LineasEmpaque(const TFilaListado& Albaran, TValoresTemporal& Cabecera,
                                                  TfFACTLALB::TCacheListado& Cache) const
{
    const int numero = Albaran.Entero(QStringLiteral("NumeroAlbaran"));
    const int cliente = Albaran.Entero(QStringLiteral("CodigoCliente"));
    // Amounts are rounded to the decimals of the note's currency, or to two when there is no data
    // module to ask.
    const int decimales =
        ModuloDatos ? ModuloDatos->DecimalesMoneda(Albaran.Entero(QStringLiteral("CodigoMoneda"))) : 2;
    // The aliases keep apart columns that share a name, such as the three Descripcion and the two
    // Linea. The left joins keep packing rows whose note line or package code has no match; a null
    // LineaNota is how the loop below recognises a missing note line. The order matters too: the
    // block layout and ContenedorFinal both rely on rows coming by container and then by package.
    const QList<TFilaListado> leidas = Filas(
        {QStringLiteral("LP.Linea"),
         QStringLiteral("LP.LineaAlbaran"),
         QStringLiteral("LP.NumeroEnvaseContenedor"),
         QStringLiteral("LP.NumeroEnvase"),
         QStringLiteral("LP.CodigoEnvase"),
         QStringLiteral("LP.CodigoEnvaseContenedor"),
         QStringLiteral("LP.Cantidad AS CantidadEmpaque"),
         QStringLiteral("LP.PesoNeto"),
         QStringLiteral("LP.MedidasEnvase"),
         QStringLiteral("LP.MedidasEnvaseContenedor"),
         QStringLiteral("LP.PesoBrutoConEnvase"),
         QStringLiteral("LP.PesoBrutoConContenedor"),
         QStringLiteral("E.Descripcion AS DescripcionEnvase"),
         QStringLiteral("EC.Descripcion AS DescripcionContenedor"),
         QStringLiteral("L.Linea AS LineaNota"),
         QStringLiteral("L.CodigoArticulo"),
         QStringLiteral("L.Descripcion"),
         QStringLiteral("L.DescripcionAmpliada"),
         QStringLiteral("L.Version"),
         QStringLiteral("L.NumeroLote"),
         QStringLiteral("L.Precio"),
         QStringLiteral("L.Dto1"),
         QStringLiteral("L.Dto2"),
         QStringLiteral("L.Dto3"),
         QStringLiteral("L.NumeroRegistro"),
         QStringLiteral("L.LineaRegistro"),
         QStringLiteral("L.NumeroMovimiento"),
         QStringLiteral("L.NumeroFactura")},
        QStringLiteral("FROM LPACKING LP LEFT JOIN LALBARAN L ON L.NumeroAlbaran = LP.NumeroAlbaran AND L.Linea = "
                       "LP.LineaAlbaran LEFT JOIN ENVASE E ON E.Codigo = LP.CodigoEnvase LEFT JOIN ENVASE EC ON "
                       "EC.Codigo = LP.CodigoEnvaseContenedor WHERE LP.NumeroAlbaran = ? ORDER BY "
                       "LP.NumeroEnvaseContenedor, LP.NumeroEnvase, LP.LineaAlbaran, LP.Linea"),
        {numero});
    // The net weights of each container and package of the note, every
    // packing row counted.
    QMap<int, double> netoContenedor;
    // The key holds the container as well, because a package number may repeat in another
    // container: package 1 of container 1 and package 1 of container 2 are weighed separately.
    QMap<std::pair<int, int>, double> netoEnvase;
    // The sums need a pass of their own because the block layout prints a container's full net
    // weight on its first row, before the loop below has reached the rest. Rows that loop leaves
    // out are counted here as well.
    for (const TFilaListado& l : leidas) {
        const int contenedor = l.Entero(QStringLiteral("NumeroEnvaseContenedor"));
        netoContenedor[contenedor] += l.Real(QStringLiteral("PesoNeto"));
        netoEnvase[{contenedor, l.Entero(QStringLiteral("NumeroEnvase"))}] += l.Real(QStringLiteral("PesoNeto"));
    }
    const bool agrupar = AgruparPorLineaAlbaran->isChecked();
    const bool enBloque = !EnFormatoLineal->isChecked();
    QList<TValoresTemporal> filas;
    // No number turns into the text "@", so the first row always counts as a new container and a
    // new package.
    QString contenedorAnterior = QStringLiteral("@"), envaseAnterior = QStringLiteral("@");
    // Numbers the printed rows within the note, from 1. Merged and skipped packing rows don't
    // advance it, so the numbers have no gaps.
    int linea = 1;
    // Called once for each packing row used, whether merged or printed on its own.
    // TotalContenedores is the highest container number seen, so containers 1, 2 and 5 give 5,
    // while TotalEnvases goes up by one per packing row.
    const auto totales = [&](const TFilaListado& l) {
        Cabecera.insert(QStringLiteral("TotalContenedores"),
                        std::max(Cabecera.value(QStringLiteral("TotalContenedores")).toInt(),
                                 l.Entero(QStringLiteral("NumeroEnvaseContenedor"))));
        Cabecera.insert(QStringLiteral("TotalEnvases"), Cabecera.value(QStringLiteral("TotalEnvases")).toInt() + 1);
        Cabecera.insert(QStringLiteral("TotalCantidad"), Cabecera.value(QStringLiteral("TotalCantidad")).toDouble()
                                                             + l.Real(QStringLiteral("CantidadEmpaque")));
    };
    // Sets the quantity and works the amount out again from the whole of it, instead of adding
    // amounts. Three packing rows of 1 unit at 0.333 would add up to 0.99 if rounded singly; as 3
    // units they give 0.999, rounded to 1.00. The price and discounts are read from f, so they
    // must be there before the call.
    const auto importe = [&](TValoresTemporal& f, double Cantidad) {
        const double dtos[3] = {f.value(QStringLiteral("Dto1")).toDouble(), f.value(QStringLiteral("Dto2")).toDouble(),
                                f.value(QStringLiteral("Dto3")).toDouble()};
        const double i = ImporteEmpaque(Cantidad, f.value(QStringLiteral("Precio")).toDouble(), dtos, decimales);
        f.insert(QStringLiteral("Cantidad"), Cantidad);
        f.insert(QStringLiteral("Importe"), i);
        // PrecioNeto can't be worked out for a quantity of zero. It is removed rather than left
        // alone, because a merge may bring a quantity to zero, as with 5 and -5, and the earlier
        // net price would otherwise stay.
        if (Cantidad != 0)
            f.insert(QStringLiteral("PrecioNeto"), i / Cantidad);
        else
            f.remove(QStringLiteral("PrecioNeto"));
    };
    for (const TFilaListado& l : leidas) {
        // A packing row whose note line is gone is left out.
        if (l.Valor(QStringLiteral("LineaNota")).isNull())
            continue;
        // The three codes are trimmed before being compared and stored, so trailing blanks in one
        // row don't keep it from matching another.
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo")).trimmed();
        const QString envase = l.Texto(QStringLiteral("CodigoEnvase")).trimmed();
        const QString contenedorTipo = l.Texto(QStringLiteral("CodigoEnvaseContenedor")).trimmed();
        const int contenedor = l.Entero(QStringLiteral("NumeroEnvaseContenedor"));
        const int numeroEnvase = l.Entero(QStringLiteral("NumeroEnvase"));
        // The gross weight is the one with the container when the row names a container type, and
        // the one with the package when it doesn't.
        const double bruto = contenedorTipo.isEmpty() ? l.Real(QStringLiteral("PesoBrutoConEnvase"))
                                                      : l.Real(QStringLiteral("PesoBrutoConContenedor"));
        if (agrupar) {
            // Rows are merged when article, container type and package type all match. The note
            // line, price and lot are not compared: the printed row keeps those of the first
            // packing row that formed it. The search covers only this note's rows, and finds the
            // codes because they were stored trimmed.
            const auto it = std::find_if(filas.begin(), filas.end(), [&](const TValoresTemporal& f) {
                return f.value(QStringLiteral("CodigoArticulo")).toString() == articulo
                       && f.value(QStringLiteral("CodigoEnvaseContenedor")).toString() == contenedorTipo
                       && f.value(QStringLiteral("CodigoEnvase")).toString() == envase;
            });
            if (it != filas.end()) {
                TValoresTemporal& f = *it;
                importe(f, f.value(QStringLiteral("Cantidad")).toDouble() + l.Real(QStringLiteral("CantidadEmpaque")));
                f.insert(QStringLiteral("PesoNeto"),
                         f.value(QStringLiteral("PesoNeto")).toDouble() + l.Real(QStringLiteral("PesoNeto")));
                f.insert(QStringLiteral("PesoBruto"), f.value(QStringLiteral("PesoBruto")).toDouble() + bruto);
                // Counts the packing rows merged into this one. CantidadPorEnvase isn't touched
                // and stays at the quantity of the first.
                f.insert(QStringLiteral("CantidadEnvases"), f.value(QStringLiteral("CantidadEnvases")).toDouble() + 1);
                // Rows come in rising container order, so the last one merged has the highest
                // number. Rows from containers 1, 2 and 4 end as ContenedorInicial 1 and
                // ContenedorFinal 4.
                f.insert(QStringLiteral("ContenedorFinal"), contenedor);
                totales(l);
                // A merged row adds no printed row, so it must not advance linea or the remembered
                // container and package. Those keep describing the last row added, and a container
                // first met in a merged row still gets its data on the next row that is added.
                continue;
            }
        }
        TValoresTemporal f;
        f.insert(QStringLiteral("NumeroAlbaran"), numero);
        f.insert(QStringLiteral("Linea"), linea);
        f.insert(QStringLiteral("LineaMemo"), 0);
        f.insert(QStringLiteral("CodigoArticulo"), articulo);
        f.insert(QStringLiteral("Descripcion"), l.Texto(QStringLiteral("Descripcion")) + QStringLiteral("\r\n")
                                                    + l.Texto(QStringLiteral("DescripcionAmpliada")));
        f.insert(QStringLiteral("Contenido"),
                 articulo + QStringLiteral(" - ") + l.Texto(QStringLiteral("Descripcion")));
        // Copied as read from the query. The price and discounts must be in place before importe
        // is called, and the container and package columns are taken out again further down in the
        // block layout.
        for (const char* c :
             {"Version", "NumeroLote", "Precio", "Dto1", "Dto2", "Dto3", "NumeroRegistro", "LineaRegistro",
              "NumeroMovimiento", "NumeroFactura", "LineaAlbaran", "MedidasEnvase", "MedidasEnvaseContenedor",
              "DescripcionEnvase", "DescripcionContenedor", "PesoNeto", "PesoBrutoConEnvase", "PesoBrutoConContenedor"})
            f.insert(QLatin1String(c), l.Valor(QLatin1String(c)));
        const TFilaListado art = TfFACTLALB::Articulo(articulo, Cache);
        if (art.Contiene(QStringLiteral("Codigo"))) {
            QString alternativo = art.Texto(QStringLiteral("CodigoAlternativo")).trimmed();
            // What is agreed with the customer comes before the article's own data. The values
            // arrive in the order of the names asked for: 0 is NumeroPlano and 1 is
            // CodigoAlternativo. A blank customer code leaves the article's alternative code in
            // use, as does having no warehouse module.
            if (MDAlmacen) {
                const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionCliente(
                    cliente, articulo, QStringLiteral("NumeroPlano;CodigoAlternativo"));
                if (e) {
                    f.insert(QStringLiteral("NumeroPlano"), e->value(0));
                    if (!e->value(1).toString().trimmed().isEmpty())
                        alternativo = e->value(1).toString().trimmed();
                }
            }
            f.insert(QStringLiteral("CodigoAlternativo"), alternativo);
        }
        importe(f, l.Real(QStringLiteral("CantidadEmpaque")));
        const TFilaListado pedido = TfFACTLALB::Pedido(l.Entero(QStringLiteral("NumeroRegistro")), Cache);
        // When the order is found but has no customer reference, the note's SuPedido is used. When
        // the order isn't found, the line has no SuPedido at all.
        if (pedido.Contiene(QStringLiteral("NumeroRegistro"))) {
            const QString referencia = pedido.Texto(QStringLiteral("SuPedido")).trimmed();
            f.insert(QStringLiteral("SuPedido"),
                     referencia.isEmpty() ? Albaran.Valor(QStringLiteral("SuPedido")) : QVariant(referencia));
        }
        // These two codes are stored trimmed and in each row, also in the block layout, because
        // the grouping search compares them.
        f.insert(QStringLiteral("CodigoEnvaseContenedor"), contenedorTipo);
        f.insert(QStringLiteral("CodigoEnvase"), envase);
        f.insert(QStringLiteral("CantidadPorEnvase"), l.Real(QStringLiteral("CantidadEmpaque")));
        f.insert(QStringLiteral("PesoBruto"), bruto);
        f.insert(QStringLiteral("CantidadEnvases"), 1);
        f.insert(QStringLiteral("NumeroEnvaseContenedor"), contenedor);
        f.insert(QStringLiteral("NumeroEnvase"), numeroEnvase);
        f.insert(QStringLiteral("ContenedorInicial"), contenedor);
        f.insert(QStringLiteral("ContenedorFinal"), contenedor);
        f.insert(QStringLiteral("CodigoCliente"), cliente);
        // This is the number of the packing row itself; Linea, set above, is the position in the
        // printed list.
        f.insert(QStringLiteral("LineaPacking"), l.Valor(QStringLiteral("Linea")));
        // The columns are removed first and put back only on a row that starts a container or
        // package. The linear format skips this block, so it repeats them on each row but has no
        // PesoNetoContenedor or PesoNetoEnvase.
        if (enBloque) {
            // Each container and package shown once, on its first row.
            for (const char* c :
                 {"NumeroEnvaseContenedor", "MedidasEnvaseContenedor", "DescripcionContenedor",
                  "PesoBrutoConContenedor", "NumeroEnvase", "MedidasEnvase", "DescripcionEnvase", "PesoBrutoConEnvase"})
                f.remove(QLatin1String(c));
            const bool nuevoContenedor = QString::number(contenedor) != contenedorAnterior;
            if (nuevoContenedor) {
                f.insert(QStringLiteral("NumeroEnvaseContenedor"), contenedor);
                f.insert(QStringLiteral("MedidasEnvaseContenedor"), l.Valor(QStringLiteral("MedidasEnvaseContenedor")));
                f.insert(QStringLiteral("DescripcionContenedor"), l.Valor(QStringLiteral("DescripcionContenedor")));
                f.insert(QStringLiteral("PesoBrutoConContenedor"), l.Valor(QStringLiteral("PesoBrutoConContenedor")));
                f.insert(QStringLiteral("PesoNetoContenedor"), netoContenedor.value(contenedor));
            }
            // A new container always starts a new package, even with the same number: after
            // package 1 of container 1, package 1 of container 2 must show its data too.
            if (nuevoContenedor || QString::number(numeroEnvase) != envaseAnterior) {
                f.insert(QStringLiteral("NumeroEnvase"), numeroEnvase);
                f.insert(QStringLiteral("MedidasEnvase"), l.Valor(QStringLiteral("MedidasEnvase")));
                f.insert(QStringLiteral("DescripcionEnvase"), l.Valor(QStringLiteral("DescripcionEnvase")));
                f.insert(QStringLiteral("PesoBrutoConEnvase"), l.Valor(QStringLiteral("PesoBrutoConEnvase")));
                f.insert(QStringLiteral("PesoNetoEnvase"), netoEnvase.value({contenedor, numeroEnvase}));
            }
            // Updated only after both comparisons, which need the values of the row added before.
            contenedorAnterior = QString::number(contenedor);
            envaseAnterior = QString::number(numeroEnvase);
        }
        filas << f;
        totales(l);
        ++linea;
    }
    return filas;
}

// ------------------------------------------------------------ the tables

const QList<TColumnaTemporal>& TfFACTLPAQ::ColumnasCabecera()
{
    // Built once and returned by reference, so callers share one list. The names must match the
    // keys that CabeceraEmpaque and its helpers put in the header. The list serves both for the
    // table's definition and for writing the rows, so a column changed here changes in both.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroAlbaran", "ftInteger", 0, true},
        {2, "CodigoImpreso", "ftString", 30, false},
        {3, "NumeroCopias", "ftSmallint", 0, false},
        {4, "FechaAlbaran", "ftDateTime", 0, false},
        {5, "CodigoCliente", "ftInteger", 0, false},
        {6, "Nombre", "ftString", 40, false},
        {7, "RazonSocial", "ftString", 100, false},
        {8, "Direccion", "ftString", 40, false},
        {9, "CodigoPostal", "ftString", 20, false},
        {10, "Poblacion", "ftString", 40, false},
        {11, "Provincia", "ftString", 40, false},
        {12, "Pais", "ftString", 40, false},
        {13, "Membrete", "ftMemo", 10, false},
        {14, "CIF", "ftString", 30, false},
        {15, "CodigoAgente", "ftSmallint", 0, false},
        {16, "NombreAgente", "ftString", 40, false},
        {17, "CodigoFPago", "ftSmallint", 0, false},
        {18, "DescripcionFPago", "ftString", 40, false},
        {19, "CodigoMoneda", "ftSmallint", 0, false},
        {20, "DescripcionMoneda", "ftString", 40, false},
        {21, "AbreviaturaMoneda", "ftString", 5, false},
        {22, "Cambio", "ftFloat", 0, false},
        {23, "CodigoTransporte", "ftSmallint", 0, false},
        {24, "NombreTransporte", "ftString", 40, false},
        {25, "CodigoReexpedidor", "ftSmallint", 0, false},
        {26, "NombreReexpedidor", "ftString", 40, false},
        {27, "Reexpedidor", "ftString", 40, false},
        {28, "SuPedido", "ftString", 30, false},
        {29, "PlazoEntrega", "ftString", 30, false},
        {30, "CodigoProveedor", "ftString", 20, false},
        {31, "TipoEmbalaje", "ftString", 30, false},
        {32, "MarcasEmbalaje", "ftString", 20, false},
        {33, "NumeroBultos", "ftFloat", 0, false},
        {34, "PesoNeto", "ftFloat", 0, false},
        {35, "PesoBruto", "ftFloat", 0, false},
        {36, "Volumen", "ftFloat", 0, false},
        {37, "DtoPPago", "ftFloat", 0, false},
        {38, "ImporteDtoPPago", "ftFloat", 0, false},
        {39, "RgoFinanciacion", "ftFloat", 0, false},
        {40, "ImporteRgoFinanciacion", "ftFloat", 0, false},
        {41, "DtoComercial", "ftFloat", 0, false},
        {42, "ImporteDtoComercial", "ftFloat", 0, false},
        {43, "DtoEspecial", "ftFloat", 0, false},
        {44, "ImporteDtoEspecial", "ftFloat", 0, false},
        {45, "ImporteEmbalaje", "ftFloat", 0, false},
        {46, "TipoPortes", "ftString", 10, false},
        {47, "ImportePortes", "ftFloat", 0, false},
        {48, "ImporteAnticipo", "ftFloat", 0, false},
        {49, "Subtotal", "ftFloat", 0, false},
        {50, "BaseImponible", "ftFloat", 0, false},
        {51, "Impuestos", "ftFloat", 0, false},
        {52, "TotalAlbaran", "ftFloat", 0, false},
        {53, "Observaciones", "ftMemo", 10, false},
        {54, "ObservacionesEmpaque", "ftMemo", 10, false},
        {55, "Incoterms", "ftString", 40, false},
        {56, "Seguros", "ftFloat", 0, false},
        {57, "Fletes", "ftFloat", 0, false},
        {58, "ImporteBruto", "ftFloat", 0, false},
        {59, "BaseImponible1", "ftFloat", 0, false},
        {60, "BaseImponible2", "ftFloat", 0, false},
        {61, "BaseImponible3", "ftFloat", 0, false},
        {62, "PorcentajeIVA1", "ftString", 10, false},
        {63, "PorcentajeIVA2", "ftString", 10, false},
        {64, "PorcentajeIVA3", "ftString", 10, false},
        {65, "ImporteIVA1", "ftFloat", 0, false},
        {66, "ImporteIVA2", "ftFloat", 0, false},
        {67, "ImporteIVA3", "ftFloat", 0, false},
        {68, "PorcentajeRgo1", "ftString", 10, false},
        {69, "PorcentajeRgo2", "ftString", 10, false},
        {70, "PorcentajeRgo3", "ftString", 10, false},
        {71, "ImporteRgo1", "ftFloat", 0, false},
        {72, "ImporteRgo2", "ftFloat", 0, false},
        {73, "ImporteRgo3", "ftFloat", 0, false},
        {74, "NumeroFactura", "ftInteger", 0, false},
        {75, "TotalContenedores", "ftInteger", 0, false},
        {76, "TotalEnvases", "ftInteger", 0, false},
        {77, "TotalCantidad", "ftFloat", 0, false},
    };
    return c;
}

const QList<TColumnaTemporal>& TfFACTLPAQ::ColumnasLineas()
{
    // NumeroAlbaran ties each line to its header. The first three columns carry the true flag and
    // together tell rows apart: LineaMemo is always 0 here, so within a note it is Linea that must
    // not repeat. The names must match the keys set in LineasEmpaque.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroAlbaran", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoArticulo", "ftString", 30, false},
        {5, "Descripcion", "ftMemo", 10, false},
        {6, "NumeroPlano", "ftString", 30, false},
        {7, "Version", "ftString", 20, false},
        {8, "NumeroLote", "ftString", 20, false},
        {9, "Cantidad", "ftFloat", 0, false},
        {10, "Precio", "ftFloat", 0, false},
        {11, "Dto1", "ftFloat", 0, false},
        {12, "Dto2", "ftFloat", 0, false},
        {13, "Dto3", "ftFloat", 0, false},
        {14, "Importe", "ftFloat", 0, false},
        {15, "PrecioNeto", "ftFloat", 0, false},
        {16, "LineaAlbaran", "ftSmallint", 0, false},
        {17, "SuPedido", "ftString", 30, false},
        {18, "CodigoAlternativo", "ftString", 20, false},
        {19, "NumeroRegistro", "ftInteger", 0, false},
        {20, "LineaRegistro", "ftSmallint", 0, false},
        {21, "NumeroMovimiento", "ftInteger", 0, false},
        {22, "NumeroFactura", "ftInteger", 0, false},
        {23, "CodigoEnvaseContenedor", "ftString", 30, false},
        {24, "DescripcionContenedor", "ftString", 40, false},
        {25, "ContenedorInicial", "ftSmallint", 0, false},
        {26, "ContenedorFinal", "ftSmallint", 0, false},
        {27, "CodigoEnvase", "ftString", 30, false},
        {28, "DescripcionEnvase", "ftString", 40, false},
        {29, "CantidadEnvases", "ftFloat", 0, false},
        {30, "CantidadPorEnvase", "ftFloat", 0, false},
        {31, "NumeroEnvaseContenedor", "ftSmallint", 0, false},
        {32, "NumeroEnvase", "ftSmallint", 0, false},
        {33, "PesoNeto", "ftFloat", 0, false},
        {34, "PesoBruto", "ftFloat", 0, false},
        {35, "PesoBrutoConContenedor", "ftFloat", 0, false},
        {36, "PesoBrutoConEnvase", "ftFloat", 0, false},
        {37, "PesoNetoContenedor", "ftFloat", 0, false},
        {38, "PesoNetoEnvase", "ftFloat", 0, false},
        {39, "MedidasEnvaseContenedor", "ftString", 30, false},
        {40, "MedidasEnvase", "ftString", 30, false},
        {41, "Contenido", "ftString", 40, false},
        {42, "CodigoCliente", "ftInteger", 0, false},
        {43, "LineaPacking", "ftSmallint", 0, false},
    };
    return c;
}

QString TfFACTLPAQ::DefinicionCabecera() const
{
    // Made from the same list that RellenarCabeceras passes to EscribirFilas, so the definition
    // and the written header rows can't drift apart.
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasCabecera());
}

QString TfFACTLPAQ::DefinicionLineas() const
{
    // The lines go by the name Tabla Temporal 1, apart from the header's Tabla Temporal, and their
    // definition comes from the list used to write them.
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasLineas());
}
