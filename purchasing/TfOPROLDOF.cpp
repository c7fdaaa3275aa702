// The supplier-offer printout.
#include "purchasing/TfOPROLDOF.h"

#include "data/TZRBTable.h"
#include "helpers/Textos.h"
#include "printing/TfVAZEROVE.h"
#include "purchasing/TMDOfProveedor.h"
#include "warehouse/TMDAlmacen.h"

#include <QLineEdit>

// Prints supplier offers by filling two temporary tables, one with a row for each offer and one
// with a row for each of its lines. The constructor creates the limits, TomarPreseleccion replaces
// them with those a caller left in the shared selection, and ValidarSeleccion checks them.
// RellenarCabeceras then reads the offers and, for each, posts the header through RellenarCabecera
// before RellenarLineas adds the lines. Values are assigned by column name, so the names in
// ColumnasCabecera and ColumnasLineas have to match those used when filling. The description
// layout in fComposicion is read once and shared by the lines.
TSeleccionInicialOfertasProveedor& SeleccionInicialOfertasProveedor()
{
    static TSeleccionInicialOfertasProveedor seleccion;
    return seleccion;
}

// One value for the whole program, changed through the reference. RellenarCabecera reads it and
// does not clear it, so a suffix applies to later printouts until somebody changes it.
QString& SufijoImpresoOferta()
{
    static QString sufijo;
    return sufijo;
}

TfOPROLDOF::TfOPROLDOF(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fOPROLDOF"), Titulo(), QStringLiteral("Oferta Proveedor"), Parent)
{
    // The starting limits take in offers and suppliers of any number up to nine digits. 999999999
    // still fits the int that RellenarCabeceras converts these texts to.
    DesdeOferta = AgregarCampo("DesdeOferta", QStringLiteral("Desde Oferta"), QStringLiteral("0"), 9);
    HastaOferta = AgregarCampo("HastaOferta", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeProveedor = AgregarCampo("DesdeProveedor", QStringLiteral("Desde Proveedor"), QStringLiteral("0"), 9);
    HastaProveedor = AgregarCampo("HastaProveedor", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    // Called once the six edits exist, so that the base class's setup can count on them.
    FormCreate();
}

// Takes over the limits another window left, once. The test looks at the offer numbers alone, so a
// caller that wants just a supplier or some dates still has to give an offer limit, for instance 0
// to 999999999.
void TfOPROLDOF::TomarPreseleccion()
{
    TSeleccionInicialOfertasProveedor& p = SeleccionInicialOfertasProveedor();
    if (p.DesdeOferta == 0 && p.HastaOferta == 0)
        return;
    // The six limits are copied together, so the caller has to fill them all: a supplier range
    // left at 0 to 0 would replace the wide default.
    DesdeOferta->setText(QString::number(p.DesdeOferta));
    HastaOferta->setText(QString::number(p.HastaOferta));
    DesdeFecha->setText(TextoFecha(p.DesdeFecha));
    HastaFecha->setText(TextoFecha(p.HastaFecha));
    DesdeProveedor->setText(QString::number(p.DesdeProveedor));
    HastaProveedor->setText(QString::number(p.HastaProveedor));
    // The selection is shared, and zeroing the offer numbers marks it as used: the next window
    // keeps its own defaults. Dates and suppliers may keep their old values because the test above
    // ignores them.
    p.DesdeOferta = 0;
    p.HastaOferta = 0;
}

// Has to pass before the tables are filled: RellenarCabeceras converts the numbers with toInt and
// does not look at failures, so a text that is not a number would silently become 0. The true
// marks the two limits that are dates.
bool TfOPROLDOF::ValidarSeleccion()
{
    return ValidarLimites({{DesdeOferta, "Desde Oferta"},
                           {HastaOferta, "Hasta Oferta"},
                           {DesdeProveedor, "Desde Proveedor"},
                           {HastaProveedor, "Hasta Proveedor"},
                           {DesdeFecha, "Desde Fecha", true},
                           {HastaFecha, "Hasta Fecha", true}});
}

// ------------------------------------------------------------ the tables

// Texts are as wide as the offer's, the supplier's or the master's column
// they come from; the quantity with its unit has room for both.
const QList<TColumnaTemporal>& TfOPROLDOF::ColumnasCabecera()
{
    // Built on the first call and kept for the life of the program, so the reference returned
    // stays valid. A new column also needs a value in RellenarCabecera; if it has the name of an
    // OFERTAP field, adding it to the fields read and to the list copied there is enough.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroOferta", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallint", 0, false},
        {3, "CodigoImpreso", "ftString", 20, false},
        {4, "Fecha", "ftDateTime", 0, false},
        {5, "CodigoProveedor", "ftInteger", 0, false},
        {6, "Nombre", "ftString", 40, false},
        {7, "RazonSocial", "ftString", 100, false},
        {8, "Direccion", "ftString", 100, false},
        {9, "CodigoPostal", "ftString", 20, false},
        {10, "Poblacion", "ftString", 40, false},
        {11, "Provincia", "ftString", 40, false},
        {12, "Pais", "ftString", 40, false},
        {13, "Membrete", "ftMemo", 10, false},
        {14, "PersonaContacto", "ftString", 40, false},
        {15, "NuestraReferencia", "ftString", 40, false},
        {16, "CIF", "ftString", 30, false},
        {17, "FAX", "ftString", 30, false},
        {18, "Telefono", "ftString", 30, false},
        {19, "CodigoFPago", "ftSmallint", 0, false},
        {20, "DescripcionFPago", "ftString", 40, false},
        {21, "CodigoMoneda", "ftSmallint", 0, false},
        {22, "DescripcionMoneda", "ftString", 40, false},
        {23, "AbreviaturaMoneda", "ftString", 5, false},
        {24, "Cambio", "ftFloat", 0, false},
        {25, "CodigoTransporte", "ftSmallint", 0, false},
        {26, "NombreTransporte", "ftString", 40, false},
        {27, "TipoPortes", "ftString", 10, false},
        {28, "DtoPPago", "ftFloat", 0, false},
        {29, "ImporteDtoPPago", "ftFloat", 0, false},
        {30, "RgoFinanciacion", "ftFloat", 0, false},
        {31, "ImporteRgoFinanciacion", "ftFloat", 0, false},
        {32, "DtoComercial", "ftFloat", 0, false},
        {33, "ImporteDtoComercial", "ftFloat", 0, false},
        {34, "DtoEspecial", "ftFloat", 0, false},
        {35, "ImporteDtoEspecial", "ftFloat", 0, false},
        {36, "Subtotal", "ftFloat", 0, false},
        {37, "BaseImponible", "ftFloat", 0, false},
        {38, "Impuestos", "ftFloat", 0, false},
        {39, "TotalOferta", "ftFloat", 0, false},
        {40, "RealizadoPor", "ftInteger", 0, false},
        {41, "NombreRealizadoPor", "ftString", 40, false},
        {42, "FechaRealizacion", "ftDateTime", 0, false},
        {43, "AprobadoPor", "ftInteger", 0, false},
        {44, "NombreAprobadoPor", "ftString", 40, false},
        {45, "FechaAprobacion", "ftDateTime", 0, false},
        {46, "EstadoGlobal", "ftString", 10, false},
        {47, "Observaciones", "ftMemo", 10, false},
        {48, "CodigoDirRecepcion", "ftString", 10, false},
        {49, "Revision", "ftString", 10, false},
    };
    return c;
}

const QList<TColumnaTemporal>& TfOPROLDOF::ColumnasLineas()
{
    // Linea is a running number given when printing, and LineaRegistro keeps the line number
    // stored in the database. Descripcion is a memo because it receives the composed text, which
    // can be longer than the line's own description.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroOferta", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoArticulo", "ftString", 30, false},
        {5, "Descripcion", "ftMemo", 10, false},
        {6, "DescripcionAmpliada", "ftMemo", 10, false},
        {7, "Cantidad", "ftFloat", 0, false},
        {8, "TextoCantidad", "ftString", 40, false},
        {9, "Precio", "ftFloat", 0, false},
        {10, "Dto1", "ftFloat", 0, false},
        {11, "Dto2", "ftFloat", 0, false},
        {12, "Dto3", "ftFloat", 0, false},
        {13, "Importe", "ftFloat", 0, false},
        {14, "PorcentajeIVA", "ftFloat", 0, false},
        {15, "PorcentajeRgo", "ftFloat", 0, false},
        {16, "FechaEntrega", "ftDateTime", 0, false},
        {17, "Estado", "ftString", 20, false},
        {18, "Version", "ftString", 20, false},
        {19, "NumeroSolicitud", "ftInteger", 0, false},
        {20, "LineaSolicitud", "ftSmallint", 0, false},
        {21, "LineaRegistro", "ftSmallint", 0, false},
        {22, "CodigoAlternativo", "ftString", 30, false},
        {23, "CodigoAlternativo2", "ftString", 30, false},
        {24, "Cantidad2", "ftFloat", 0, false},
    };
    return c;
}

QString TfOPROLDOF::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasCabecera());
}

QString TfOPROLDOF::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasLineas());
}

// ------------------------------------------------------------ filling

void TfOPROLDOF::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // Read once before the loop, since RellenarLineas uses this layout for each line of each
    // offer. The order with LIMIT 1 takes the settings row with the lowest IdRegistro.
    fComposicion =
        Fila({QStringLiteral("CfgDescripcionOferta")}, QStringLiteral("FROM PARAOPRO ORDER BY IdRegistro LIMIT 1"), {})
            .Texto(QStringLiteral("CfgDescripcionOferta"));
    // These four values answer the two BETWEEN conditions, offer first and supplier second; the
    // dates are appended after them.
    QVariantList valores{DesdeOferta->text().trimmed().toInt(), HastaOferta->text().trimmed().toInt(),
                         DesdeProveedor->text().trimmed().toInt(), HastaProveedor->text().trimmed().toInt()};
    // Supplies the last two parameters. The upper condition is "Fecha < ?", so its value has to be
    // the start of the day after HastaFecha: with a limit of 31/12, an offer dated that day at
    // 15:30 is included only if the bound is 1/1 of the next year.
    valores << DiasCompletos(DesdeFecha, HastaFecha);
    // The offers are loaded into a list before any row is written, in order of number, and the
    // queries for suppliers and lines run afterwards for each one.
    const QList<TFilaCompras> ofertas =
        Filas({QStringLiteral("NumeroOferta"),
               QStringLiteral("Fecha"),
               QStringLiteral("CodigoProveedor"),
               QStringLiteral("Nombre"),
               QStringLiteral("RazonSocial"),
               QStringLiteral("Direccion"),
               QStringLiteral("CodigoPostal"),
               QStringLiteral("Poblacion"),
               QStringLiteral("Provincia"),
               QStringLiteral("Pais"),
               QStringLiteral("NuestraReferencia"),
               QStringLiteral("CodigoFPago"),
               QStringLiteral("CodigoMoneda"),
               QStringLiteral("Cambio"),
               QStringLiteral("CodigoTransporte"),
               QStringLiteral("TipoPortes"),
               QStringLiteral("DtoPPago"),
               QStringLiteral("RgoFinanciacion"),
               QStringLiteral("DtoComercial"),
               QStringLiteral("DtoEspecial"),
               QStringLiteral("EstadoGlobal"),
               QStringLiteral("Observaciones"),
               QStringLiteral("CodigoDireccionRecepcion"),
               QStringLiteral("Revision")},
              QStringLiteral("FROM OFERTAP WHERE NumeroOferta BETWEEN ? AND ? AND CodigoProveedor BETWEEN ? AND ? "
                             "AND Fecha >= ? AND Fecha < ? ORDER BY NumeroOferta"),
              valores);
    for (const TFilaCompras& o : ofertas) {
        // Checked between offers, before the header is appended, so cancelling never leaves a
        // header without its lines.
        if (ListadoCanceladoAhora())
            break;
        // RellenarCabecera only assigns fields: the row is opened and posted here, and it is
        // posted before the offer's lines are added.
        Impresion.Temporal->Append();
        RellenarCabecera(*Impresion.Temporal, o);
        Impresion.Temporal->Post();
        RellenarLineas(*Impresion.LTemporal, o.Entero(QStringLiteral("NumeroOferta")),
                       o.Entero(QStringLiteral("CodigoProveedor")));
    }
}

// Fills the open header row from the offer itself, the supplier's record, the computed totals and
// the data on who made and approved it. It neither appends nor posts; the caller does both.
void TfOPROLDOF::RellenarCabecera(TZRBTable& Cabecera, const TFilaCompras& Oferta)
{
    auto poner = [&Cabecera](const char* Campo, const QVariant& Valor) {
        Asignar(Cabecera, QLatin1String(Campo), Valor);
    };
    const int numero = Oferta.Entero(QStringLiteral("NumeroOferta"));
    const int proveedor = Oferta.Entero(QStringLiteral("CodigoProveedor"));
    poner("NumeroOferta", numero);
    poner("NumeroCopias", 1);
    // Fields with the same name in OFERTAP and in the temporary table are copied in one loop. Each
    // name has to be among the fields read by RellenarCabeceras and among the columns of
    // ColumnasCabecera.
    for (const char* c :
         {"Fecha",       "CodigoProveedor",  "Nombre",        "RazonSocial",       "Direccion",       "CodigoPostal",
          "Poblacion",   "Provincia",        "Pais",          "NuestraReferencia", "CodigoFPago",     "CodigoMoneda",
          "Cambio",      "CodigoTransporte", "TipoPortes",    "DtoPPago",          "RgoFinanciacion", "DtoComercial",
          "DtoEspecial", "EstadoGlobal",     "Observaciones", "Revision"})
        poner(c, Oferta.Valor(QLatin1String(c)));
    // Copied apart because the two names differ: CodigoDirRecepcion in the temporary table,
    // CodigoDireccionRecepcion in OFERTAP.
    poner("CodigoDirRecepcion", Oferta.Valor(QStringLiteral("CodigoDireccionRecepcion")));
    poner("Membrete", Membrete(Oferta));

    // Codigo is asked for only to tell whether the supplier was found, which the next test needs.
    const TFilaCompras prov = Fila({QStringLiteral("Codigo"), QStringLiteral("PersonaContacto"), QStringLiteral("CIF"),
                                    QStringLiteral("FAX"), QStringLiteral("Telefono"), QStringLiteral("Instrucciones")},
                                   QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"), {proveedor});
    // For a supplier that is not in PROVEEDR the contact data and CodigoImpreso are left unset;
    // the name and address still come from the offer.
    if (prov.Contiene(QStringLiteral("Codigo"))) {
        for (const char* c : {"PersonaContacto", "CIF", "FAX", "Telefono"})
            poner(c, prov.Valor(QLatin1String(c)));
        // Each key read overwrites the one before, even with nothing: the
        // mail's key wins for a PDF, the suffixed key over the plain one.
        const QString instrucciones = prov.Texto(QStringLiteral("Instrucciones"));
        const QString sufijo = SufijoImpresoOferta();
        QString impreso;
        // Reads a key and then, if there is a suffix, the same key with the suffix added, both
        // into the same variable.
        auto leer = [&](const QString& Clave) {
            ValorParametro(Clave, instrucciones, impreso);
            if (!sufijo.isEmpty())
                ValorParametro(Clave + sufijo, instrucciones, impreso);
        };
        // With a suffix of "B" and a PDF printer the keys are read in this order:
        // ImpresoOfertaProveedor, ImpresoOfertaProveedorB, ImpresoOfertaProveedorEMail,
        // ImpresoOfertaProveedorEMailB. Changing the order changes which form is printed.
        leer(QStringLiteral("ImpresoOfertaProveedor"));
        // Only the first three letters count, in capitals or not, so any printer name that begins
        // with PDF takes the mail's keys.
        if (ImpresoraIncondicional.left(3).compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0)
            leer(QStringLiteral("ImpresoOfertaProveedorEMail"));
        poner("CodigoImpreso", impreso);
    }

    AsignarDescripcionesCodigos(Cabecera, Oferta);

    // The totals are worked out again from the offer number, not read from OFERTAP. Without the
    // module these eight columns stay unset. The structure is new for each offer, so no amount
    // passes from one to the next.
    if (MDOfProveedor) {
        TTotalesOferta t;
        MDOfProveedor->CalculaTotalesOferta(numero, t);
        poner("ImporteDtoComercial", t.ImporteDtoComercial);
        poner("ImporteDtoEspecial", t.ImporteDtoEspecial);
        poner("ImporteDtoPPago", t.ImporteDtoPPago);
        poner("ImporteRgoFinanciacion", t.ImporteRgoFinanciacion);
        poner("Subtotal", t.Subtotal);
        poner("BaseImponible", t.BaseImponible);
        poner("Impuestos", t.Impuestos);
        poner("TotalOferta", t.TotalOferta);
    }
    // These fields are not among those read in RellenarCabeceras, so the call is given the table
    // and the offer number to find them. The list goes by position: maker and date, approver and
    // date, then the columns for the two names.
    AsignarResponsabilidad(Cabecera, QStringLiteral("OFERTAP"), numero,
                           {QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),
                            QStringLiteral("AprobadoPor"), QStringLiteral("FechaAprobacion"),
                            QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")});
}

// Adds one row for each line of the offer, in order of Linea. The supplier is needed only for the
// alternative codes of the article.
void TfOPROLDOF::RellenarLineas(TZRBTable& Lineas, int NumeroOferta, int CodigoProveedor)
{
    const QList<TFilaCompras> filas =
        Filas({QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
               QStringLiteral("DescripcionAmpliada"), QStringLiteral("Cantidad"), QStringLiteral("Cantidad2"),
               QStringLiteral("Precio"), QStringLiteral("Dto1"), QStringLiteral("Dto2"), QStringLiteral("Dto3"),
               QStringLiteral("Importe"), QStringLiteral("PorcentajeIVA"), QStringLiteral("PorcentajeRgo"),
               QStringLiteral("FechaEntrega"), QStringLiteral("Estado"), QStringLiteral("Version"),
               QStringLiteral("NumeroSolicitud"), QStringLiteral("LineaSolicitud")},
              QStringLiteral("FROM LOFERTAP WHERE NumeroOferta = ? ORDER BY Linea"), {NumeroOferta});
    int contador = 1;
    for (const TFilaCompras& l : filas) {
        auto poner = [&Lineas](const char* Campo, const QVariant& Valor) {
            Asignar(Lineas, QLatin1String(Campo), Valor);
        };
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        Lineas.Append();
        poner("NumeroOferta", NumeroOferta);
        poner("Linea", contador++);
        poner("LineaMemo", 0);
        poner("CodigoArticulo", articulo);
        // The control data of the article is looked up only when the layout mentions GamaControl,
        // in capitals or not; otherwise an empty text is passed on.
        const bool conGama = fComposicion.contains(QLatin1String("GamaControl"), Qt::CaseInsensitive);
        // This column gets the text composed from the layout, so Descripcion is left out of the
        // loop below, which would overwrite it with the plain one.
        poner("Descripcion", ComponerDescripcion(fComposicion, l.Texto(QStringLiteral("Descripcion")),
                                                 l.Texto(QStringLiteral("DescripcionAmpliada")),
                                                 conGama ? GamaControlLinea(articulo) : QString(),
                                                 QStringLiteral("Documentación Aplicable: ")));
        for (const char* c :
             {"DescripcionAmpliada", "Cantidad", "Precio", "Dto1", "Dto2", "Dto3", "Importe", "PorcentajeIVA",
              "PorcentajeRgo", "FechaEntrega", "Estado", "Version", "NumeroSolicitud", "LineaSolicitud", "Cantidad2"})
            poner(c, l.Valor(QLatin1String(c)));
        // Without the warehouse module the text of the quantity stays unset; the number is in
        // Cantidad in either case.
        if (MDAlmacen)
            poner("TextoCantidad",
                  MDAlmacen->TextoCantidad(articulo, l.Real(QStringLiteral("Cantidad")), QStringLiteral("Compra")));
        // Keeps the link with the row of LOFERTAP, which the running number in Linea no longer
        // gives.
        poner("LineaRegistro", l.Valor(QStringLiteral("Linea")));
        // Declared inside the loop, so an article without alternative codes cannot show those of
        // the line before.
        QString alternativo, alternativo2;
        CodigosAlternativos(CodigoProveedor, articulo, alternativo, alternativo2);
        poner("CodigoAlternativo", alternativo);
        poner("CodigoAlternativo2", alternativo2);
        // Posted once the last column is assigned, and before the next turn appends another row.
        Lineas.Post();
    }
}
