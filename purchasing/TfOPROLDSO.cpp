// The printout of requests for quotation.
#include "purchasing/TfOPROLDSO.h"

#include "data/TZRBTable.h"
#include "helpers/Textos.h"
#include "printing/TfVAZEROVE.h"

#include <QLineEdit>

// Fills the print engine's two temporary tables with requests for quotation: a header row for each
// SOLICTD record in the chosen ranges and, under it, the rows of its LSOLICTD lines. The window's
// six limit fields start wide open and TomarPreseleccion() overwrites them when a caller has left
// a preset in the single object returned here. RellenarCabeceras() then drives the run, writing a
// request's header before its lines, and NumeroSolicitud ties both tables together. The
// composition of the line descriptions is read once into fComposicion and must be there before
// RellenarLineas() runs.
TSeleccionInicialSolicitudesOferta& SeleccionInicialSolicitudesOferta()
{
    // Built at the first call and kept until the program ends, so a caller can fill it before any
    // window exists.
    static TSeleccionInicialSolicitudesOferta seleccion;
    return seleccion;
}

TfOPROLDSO::TfOPROLDSO(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fOPROLDSO"), Titulo(), QStringLiteral("Solicitud Oferta"), Parent)
{
    // The default limits take in every number from 0 to 999999999, which still fits the int that
    // RellenarCabeceras() converts them to; the dates start as the current year.
    DesdeSolicitud = AgregarCampo("DesdeSolicitud", QStringLiteral("Desde Solicitud"), QStringLiteral("0"), 9);
    HastaSolicitud = AgregarCampo("HastaSolicitud", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeProveedor = AgregarCampo("DesdeProveedor", QStringLiteral("Desde Proveedor"), QStringLiteral("0"), 9);
    HastaProveedor = AgregarCampo("HastaProveedor", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFechaSolicitud = AgregarCampo("DesdeFechaSolicitud", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFechaSolicitud = AgregarCampo("HastaFechaSolicitud", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    // Runs last, once the six pointers are set, because the overrides of this class use them
    // without a null check. Called from this constructor, its virtual calls reach those overrides.
    FormCreate();
}

void TfOPROLDSO::TomarPreseleccion()
{
    TSeleccionInicialSolicitudesOferta& p = SeleccionInicialSolicitudesOferta();
    // The two request numbers alone decide whether a preset is waiting; one that gives only dates
    // or suppliers is ignored.
    if (p.DesdeSolicitud == 0 && p.HastaSolicitud == 0)
        return;
    // A preset replaces all six limits, not just the numbers, so the caller must fill them all:
    // with HastaProveedor left at 0, request 125 would be searched among suppliers BETWEEN 0 AND
    // 0.
    DesdeSolicitud->setText(QString::number(p.DesdeSolicitud));
    HastaSolicitud->setText(QString::number(p.HastaSolicitud));
    DesdeFechaSolicitud->setText(TextoFecha(p.DesdeFecha));
    HastaFechaSolicitud->setText(TextoFecha(p.HastaFecha));
    DesdeProveedor->setText(QString::number(p.DesdeProveedor));
    HastaProveedor->setText(QString::number(p.HastaProveedor));
    // Clearing the numbers is enough to mark the preset as used, since only they are tested above.
    // The dates and suppliers of the last caller stay in the object until they are set again.
    p.DesdeSolicitud = 0;
    p.HastaSolicitud = 0;
}

bool TfOPROLDSO::ValidarSeleccion()
{
    // The limits are checked here because RellenarCabeceras() converts the texts without looking:
    // toInt() would turn a text that is no number into 0. The third value, true, marks the two
    // date fields.
    return ValidarLimites({{DesdeSolicitud, "Desde Solicitud"},
                           {HastaSolicitud, "Hasta Solicitud"},
                           {DesdeProveedor, "Desde Proveedor"},
                           {HastaProveedor, "Hasta Proveedor"},
                           {DesdeFechaSolicitud, "Desde Fecha Solicitud", true},
                           {HastaFechaSolicitud, "Hasta Fecha Solicitud", true}});
}

// ------------------------------------------------------------ the tables

// Texts are as wide as the request's, the supplier's or the master's
// column they come from.
const QList<TColumnaTemporal>& TfOPROLDSO::ColumnasCabecera()
{
    // The names must match those RellenarCabecera() assigns by text; a column renamed here has to
    // be renamed there and, where it is copied straight from the request, in the list read from
    // SOLICTD too.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroSolicitud", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallint", 0, false},
        {3, "CodigoImpreso", "ftString", 20, false},
        {4, "Fecha", "ftDateTime", 0, false},
        {5, "FechaLimite", "ftDateTime", 0, false},
        {6, "CodigoProveedor", "ftInteger", 0, false},
        {7, "Nombre", "ftString", 40, false},
        {8, "RazonSocial", "ftString", 100, false},
        {9, "Direccion", "ftString", 100, false},
        {10, "CodigoPostal", "ftString", 20, false},
        {11, "Poblacion", "ftString", 40, false},
        {12, "Provincia", "ftString", 40, false},
        {13, "Pais", "ftString", 40, false},
        {14, "Membrete", "ftMemo", 10, false},
        {15, "PersonaContacto", "ftString", 40, false},
        {16, "NuestraReferencia", "ftString", 40, false},
        {17, "CIF", "ftString", 30, false},
        {18, "FAX", "ftString", 30, false},
        {19, "Telefono", "ftString", 30, false},
        {20, "RealizadoPor", "ftInteger", 0, false},
        {21, "NombreRealizadoPor", "ftString", 40, false},
        {22, "FechaRealizacion", "ftDateTime", 0, false},
        {23, "AprobadoPor", "ftInteger", 0, false},
        {24, "NombreAprobadoPor", "ftString", 40, false},
        {25, "FechaAprobacion", "ftDateTime", 0, false},
        {26, "EstadoGlobal", "ftString", 10, false},
        {27, "Observaciones", "ftMemo", 10, false},
        {28, "PlazoEntrega", "ftString", 40, false},
        {29, "CodigoFPago", "ftSmallint", 0, false},
        {30, "DescripcionFPago", "ftString", 40, false},
        {31, "CodigoTransporte", "ftSmallint", 0, false},
        {32, "NombreTransporte", "ftString", 40, false},
        {33, "TipoPortes", "ftString", 10, false},
        {34, "CodigoDireccionRecepcion", "ftString", 10, false},
    };
    return c;
}

const QList<TColumnaTemporal>& TfOPROLDSO::ColumnasLineas()
{
    // Linea is a fresh count and LineaMemo is 0 in each row written here, so NumeroSolicitud with
    // Linea is already unique; LineaRegistro keeps the number the line has in LSOLICTD.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroSolicitud", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoArticulo", "ftString", 30, false},
        {5, "Descripcion", "ftMemo", 10, false},
        {6, "DescripcionAmpliada", "ftMemo", 10, false},
        {7, "Cantidad", "ftFloat", 0, false},
        {8, "FechaEntrega", "ftDateTime", 0, false},
        {9, "Estado", "ftString", 10, false},
        {10, "Version", "ftString", 20, false},
        {11, "LineaRegistro", "ftSmallint", 0, false},
        {12, "CodigoAlternativo", "ftString", 30, false},
        {13, "CodigoAlternativo2", "ftString", 30, false},
        {14, "UnidadMedida", "ftString", 10, false},
        {15, "Destino", "ftString", 50, false},
        {16, "Cantidad2", "ftFloat", 0, false},
    };
    return c;
}

QString TfOPROLDSO::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasCabecera());
}

QString TfOPROLDSO::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasLineas());
}

// ------------------------------------------------------------ filling

void TfOPROLDSO::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // One composition serves the whole run: that of the first PARAOPRO row by IdRegistro.
    fComposicion = Fila({QStringLiteral("CfgDescripcionSolicitud")},
                        QStringLiteral("FROM PARAOPRO ORDER BY IdRegistro LIMIT 1"), {})
                       .Texto(QStringLiteral("CfgDescripcionSolicitud"));
    // The values follow the order of the question marks in the query below: request from and to,
    // supplier from and to, and then the two dates.
    QVariantList valores{DesdeSolicitud->text().trimmed().toInt(), HastaSolicitud->text().trimmed().toInt(),
                         DesdeProveedor->text().trimmed().toInt(), HastaProveedor->text().trimmed().toInt()};
    // The query keeps Fecha >= the first value and < the second. The upper one is left out, so it
    // has to lie after the last day wanted for a request dated that day at 17:00 to be printed.
    valores << DiasCompletos(DesdeFechaSolicitud, HastaFechaSolicitud);
    const QList<TFilaCompras> solicitudes =
        Filas({QStringLiteral("NumeroSolicitud"), QStringLiteral("Fecha"), QStringLiteral("FechaLimite"),
               QStringLiteral("CodigoProveedor"), QStringLiteral("Nombre"), QStringLiteral("RazonSocial"),
               QStringLiteral("Direccion"), QStringLiteral("CodigoPostal"), QStringLiteral("Poblacion"),
               QStringLiteral("Provincia"), QStringLiteral("Pais"), QStringLiteral("NuestraReferencia"),
               QStringLiteral("EstadoGlobal"), QStringLiteral("Observaciones"), QStringLiteral("PlazoEntrega"),
               QStringLiteral("CodigoFPago"), QStringLiteral("CodigoTransporte"), QStringLiteral("TipoPortes"),
               QStringLiteral("CodigoDireccionRecepcion")},
              QStringLiteral("FROM SOLICTD WHERE NumeroSolicitud BETWEEN ? AND ? AND CodigoProveedor BETWEEN ? AND ? "
                             "AND Fecha >= ? AND Fecha < ? ORDER BY NumeroSolicitud"),
              valores);
    for (const TFilaCompras& s : solicitudes) {
        // Cancelling is looked at between requests only, so a request already begun gets its
        // header and all its lines.
        if (ListadoCanceladoAhora())
            break;
        // The header row is posted before the lines are filled, so none of them is written without
        // its header.
        Impresion.Temporal->Append();
        RellenarCabecera(*Impresion.Temporal, s);
        Impresion.Temporal->Post();
        RellenarLineas(*Impresion.LTemporal, s.Entero(QStringLiteral("NumeroSolicitud")),
                       s.Entero(QStringLiteral("CodigoProveedor")));
    }
}

void TfOPROLDSO::RellenarCabecera(TZRBTable& Cabecera, const TFilaCompras& Solicitud)
{
    auto poner = [&Cabecera](const char* Campo, const QVariant& Valor) {
        Asignar(Cabecera, QLatin1String(Campo), Valor);
    };
    const int numero = Solicitud.Entero(QStringLiteral("NumeroSolicitud"));
    poner("NumeroSolicitud", numero);
    poner("NumeroCopias", 1);
    // These columns are called the same in SOLICTD and in the header table, which is why one name
    // serves to read and to write.
    for (const char* c :
         {"Fecha", "FechaLimite", "CodigoProveedor", "Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion",
          "Provincia", "Pais", "NuestraReferencia", "EstadoGlobal", "Observaciones", "PlazoEntrega", "CodigoFPago",
          "CodigoTransporte", "TipoPortes", "CodigoDireccionRecepcion"})
        poner(c, Solicitud.Valor(QLatin1String(c)));
    poner("Membrete", Membrete(Solicitud));
    // The names go by position: who made it and when, who approved it and when, and last the
    // columns for the two persons' names.
    AsignarResponsabilidad(Cabecera, QStringLiteral("SOLICTD"), numero,
                           {QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),
                            QStringLiteral("AprobadoPor"), QStringLiteral("FechaAprobacion"),
                            QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")});

    // A request keeps no contact of its own: the supplier's is printed.
    const TFilaCompras prov =
        Fila({QStringLiteral("Codigo"), QStringLiteral("PersonaContacto"), QStringLiteral("CIF"), QStringLiteral("FAX"),
              QStringLiteral("Telefono"), QStringLiteral("Instrucciones")},
             QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"), {Solicitud.Entero(QStringLiteral("CodigoProveedor"))});
    // When the supplier's record is not found, the contact, CIF, fax, telephone and CodigoImpreso
    // are not assigned at all.
    if (prov.Contiene(QStringLiteral("Codigo"))) {
        for (const char* c : {"PersonaContacto", "CIF", "FAX", "Telefono"})
            poner(c, prov.Valor(QLatin1String(c)));
        const QString instrucciones = prov.Texto(QStringLiteral("Instrucciones"));
        QString impreso;
        // Both lookups write to the same variable, so the order counts: the general template
        // first, then the one for mail, which can take its place.
        ValorParametro(QStringLiteral("ImpresoSolicitudProveedor"), instrucciones, impreso);
        // Any printer whose name starts with PDF, in upper or lower case, counts as a PDF. An
        // empty name gives an empty left(3) and keeps the general template.
        if (ImpresoraIncondicional.left(3).compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0)
            ValorParametro(QStringLiteral("ImpresoSolicitudProveedorEMail"), instrucciones, impreso);
        poner("CodigoImpreso", impreso);
    }
    // Comes after the loop above has put the payment and carrier codes in the row.
    AsignarDescripcionesCodigos(Cabecera, Solicitud);
}

void TfOPROLDSO::RellenarLineas(TZRBTable& Lineas, int NumeroSolicitud, int CodigoProveedor)
{
    const QList<TFilaCompras> filas =
        Filas({QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
               QStringLiteral("DescripcionAmpliada"), QStringLiteral("Cantidad"), QStringLiteral("Cantidad2"),
               QStringLiteral("FechaEntrega"), QStringLiteral("Estado"), QStringLiteral("Version"),
               QStringLiteral("UnidadMedida"), QStringLiteral("Destino")},
              QStringLiteral("FROM LSOLICTD WHERE NumeroSolicitud = ? ORDER BY Linea"), {NumeroSolicitud});
    int contador = 1;
    for (const TFilaCompras& l : filas) {
        auto poner = [&Lineas](const char* Campo, const QVariant& Valor) {
            Asignar(Lineas, QLatin1String(Campo), Valor);
        };
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        Lineas.Append();
        poner("NumeroSolicitud", NumeroSolicitud);
        poner("Linea", contador++);
        poner("LineaMemo", 0);
        poner("CodigoArticulo", articulo);
        // GamaControlLinea() is called for a line only when the composition mentions GamaControl;
        // otherwise an empty text goes in its place.
        const bool conGama = fComposicion.contains(QLatin1String("GamaControl"), Qt::CaseInsensitive);
        poner("Descripcion", ComponerDescripcion(fComposicion, l.Texto(QStringLiteral("Descripcion")),
                                                 l.Texto(QStringLiteral("DescripcionAmpliada")),
                                                 conGama ? GamaControlLinea(articulo) : QString(),
                                                 QStringLiteral("Documentación Aplicable: ")));
        for (const char* c : {"DescripcionAmpliada", "Cantidad", "FechaEntrega", "Estado", "Version", "UnidadMedida",
                              "Destino", "Cantidad2"})
            poner(c, l.Valor(QLatin1String(c)));
        poner("LineaRegistro", l.Valor(QStringLiteral("Linea")));
        QString alternativo, alternativo2;
        // The alternative codes depend on the supplier as well as the article, which is why the
        // header's supplier is passed down to this method.
        CodigosAlternativos(CodigoProveedor, articulo, alternativo, alternativo2);
        poner("CodigoAlternativo", alternativo);
        poner("CodigoAlternativo2", alternativo2);
        Lineas.Post();
    }
}
