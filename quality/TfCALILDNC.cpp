// The non-conformity reports printed.
#include "quality/TfCALILDNC.h"

#include "data/TZRBTable.h"
#include "helpers/Referencias.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"

#include <QDate>
#include <QLineEdit>

namespace tfCaliLdnc {

// Turns each non-conformity report within the chosen number and date bounds into one row of the
// print's temporary table. The constructor builds the four bound fields, TomarPreseleccion can
// overwrite their defaults, ValidarSeleccion checks them, and RellenarCabeceras reads them back to
// query NOCONFM. Each row starts as a copy of the report and is then completed with lookups of
// operators, supplier, work order, article and account. The names given to Asignar must be columns
// in DefinicionCabecera, and a field read from a report must be in the list below.
const QStringList kCampos = {QStringLiteral("NumeroInforme"),
                             QStringLiteral("Fecha"),
                             QStringLiteral("Cantidad"),
                             QStringLiteral("Origen"),
                             QStringLiteral("NumeroDocumento"),
                             QStringLiteral("GrAnalisisDescripcionNC"),
                             QStringLiteral("DescripcionNC"),
                             QStringLiteral("GrAnalisisRepercusionNC"),
                             QStringLiteral("RepercusionNC"),
                             QStringLiteral("GrAnalisisMotivoNC"),
                             QStringLiteral("MotivoNC"),
                             QStringLiteral("GrAnalisisAccCorrectoraNC"),
                             QStringLiteral("AccionCorrectoraNC"),
                             QStringLiteral("TipoNC"),
                             QStringLiteral("NumeroHDProveedor"),
                             QStringLiteral("NumeroHAccCorrectora"),
                             QStringLiteral("NumeroHReparacion"),
                             QStringLiteral("NumeroHPetDerogacion"),
                             QStringLiteral("Observaciones"),
                             QStringLiteral("Situacion"),
                             QStringLiteral("OpAccCorrectora"),
                             QStringLiteral("OpCompAccCorrectora"),
                             QStringLiteral("DestinoPiezas"),
                             QStringLiteral("CodigoArticulo"),
                             QStringLiteral("CodigoCuenta"),
                             QStringLiteral("GrAnalisisAccInmediataNC"),
                             QStringLiteral("AccionInmediataNC"),
                             QStringLiteral("FechaResolucion"),
                             QStringLiteral("FechaPrevistaResolucion"),
                             QStringLiteral("FechaComprobacion"),
                             QStringLiteral("Declarante"),
                             QStringLiteral("Coste")};

// The fields copied as they are.
const char* const kCopiados[] = {"NumeroInforme",
                                 "Fecha",
                                 "Cantidad",
                                 "Origen",
                                 "NumeroDocumento",
                                 "GrAnalisisDescripcionNC",
                                 "DescripcionNC",
                                 "GrAnalisisRepercusionNC",
                                 "RepercusionNC",
                                 "GrAnalisisMotivoNC",
                                 "MotivoNC",
                                 "GrAnalisisAccCorrectoraNC",
                                 "AccionCorrectoraNC",
                                 "TipoNC",
                                 "NumeroHDProveedor",
                                 "NumeroHAccCorrectora",
                                 "NumeroHReparacion",
                                 "NumeroHPetDerogacion",
                                 "Observaciones",
                                 "Situacion",
                                 "OpAccCorrectora",
                                 "OpCompAccCorrectora",
                                 "DestinoPiezas",
                                 "CodigoCuenta",
                                 "GrAnalisisAccInmediataNC",
                                 "AccionInmediataNC",
                                 "FechaResolucion",
                                 "FechaPrevistaResolucion",
                                 "FechaComprobacion",
                                 "Declarante",
                                 "Coste"};

// Runs one query for each call, and RellenarCabeceras calls it twice per report, for the two
// corrective-action operators. The code is bound to the placeholder, not joined into the SQL text.
QString NombreOperario(int Codigo)
{
    return TfListadoImpreso::Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM OPERARIO WHERE Codigo = ?"),
                                  {Codigo})
        .Texto(QStringLiteral("Nombre"));
}

// The outcome of the read is not checked here, so the text has to be one that ValidarSeleccion has
// accepted. The time is fixed at midnight, which lets RellenarCabeceras build day bounds by adding
// whole days.
QDateTime LeerFecha(const QString& Texto)
{
    QDate d;
    fw::LeerFechaRegional(Texto.trimmed(), d);
    return QDateTime(d, QTime(0, 0));
}

} // namespace tfCaliLdnc

TfCALILDNC::TfCALILDNC(QWidget* Parent)
    : TfListadoCalidad(QStringLiteral("fCALILDNC"), Titulo(), QStringLiteral("No Conformidad"), Parent)
{
    // Only the last two digits of the year are kept, and the fields below pad them with a zero:
    // 2024 gives "1/1/24" to "31/12/24", and 2005 would give "1/1/05". The default range is thus
    // the current calendar year.
    const int anio = QDate::currentDate().year() % 100;
    // The defaults 0 and 999999999 take in any report number of up to nine digits, so that the
    // date range alone narrows the list until the user types a number.
    DesdeNumeroInforme = AgregarCampo("DesdeNumeroInforme", QStringLiteral("Desde Nº Informe"), QStringLiteral("0"), 9);
    HastaNumeroInforme = AgregarCampo("HastaNumeroInforme", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"),
                              QStringLiteral("1/1/%1").arg(anio, 2, 10, QLatin1Char('0')), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"),
                              QStringLiteral("31/12/%1").arg(anio, 2, 10, QLatin1Char('0')), 10);
    // Stays last, when the four field pointers are already assigned.
    FormCreate();
}

// Presets are read by position: first number, last number, first date, last date.
// QStringList::value gives an empty text for a position that does not exist, so a shorter list
// needs no check of its size.
void TfCALILDNC::TomarPreseleccion()
{
    const QStringList p = TomarPresets(QStringLiteral("TfCALILDNC"));
    // Without a first number the whole preset is passed over, dates included, and the fields keep
    // what they had.
    if (p.value(0).isEmpty())
        return;
    // The entry window presets the number range and the date range, each
    // from and to.
    DesdeNumeroInforme->setText(p.value(0));
    // A missing upper bound repeats the lower one, so a preset of just "15" selects report 15
    // alone.
    HastaNumeroInforme->setText(p.value(1).isEmpty() ? p.value(0) : p.value(1));
    // The dates are replaced as a pair or not at all. With "15", "" and "3/2/24" the range becomes
    // report 15 on that single day; with only "15" the dates stay on the current year, and a
    // report of an earlier year would not be found.
    if (!p.value(2).isEmpty()) {
        DesdeFecha->setText(p.value(2));
        HastaFecha->setText(p.value(3).isEmpty() ? p.value(2) : p.value(3));
    }
}

bool TfCALILDNC::ValidarSeleccion()
{
    // The dates carry the extra true flag and the numbers leave it out. RellenarCabeceras later
    // converts these same four texts without checking them again, so a new bound must be added
    // here too.
    return ValidarLimites({{DesdeNumeroInforme, "Desde Número Informe"},
                           {HastaNumeroInforme, "Hasta Número Informe"},
                           {DesdeFecha, "Desde Fecha", true},
                           {HastaFecha, "Hasta Fecha", true}});
}

// The result depends on the arguments alone. The type is compared exactly, capitals included, and
// whatever is not "Inutilidad", an empty type too, takes the branch of the responsible operator.
// Operator 7 gives the heading, a line break and then "7 - " followed by the name.
QString TfCALILDNC::ObservacionesAdicionales(const QString& TipoNC, const QString& DestinoPiezas, int Operario,
                                             const QString& NombreOperario)
{
    const QString crlf = QStringLiteral("\r\n");
    if (TipoNC != QLatin1String("Inutilidad"))
        return QStringLiteral("RESPONSABLE DE LA ACCION CORRECTORA: ") + crlf + QString::number(Operario)
               + QStringLiteral(" - ") + NombreOperario;
    QString texto = QStringLiteral("DESTINO DE LAS PIEZAS:") + crlf + crlf;
    // The five destinations are written in this fixed order, one per line. For "Chatarra" its line
    // reads "x Chatarra" and the other four start with "- ". A destination that is empty or not in
    // the list leaves all five unmarked.
    for (const char* d : {"Sin Determinar", "Chatarra", "Enviar a Cliente", "Enviar a Proveedor", "Muestra"}) {
        const QString destino = QString::fromUtf8(d);
        texto += (destino == DestinoPiezas ? QStringLiteral("x ") : QStringLiteral("- ")) + destino + crlf;
    }
    return texto;
}

// These names are the contract with RellenarCabeceras: renaming or dropping a column means
// changing the Asignar calls and kCopiados as well. The columns from CodigoProveedor to
// FechaAprobacion hold data that does not come from NOCONFM's copied fields. The list is static,
// so it is built on the first call and reused.
QString TfCALILDNC::DefinicionCabecera() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroInforme", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallint", 0, false},
        {3, "Fecha", "ftDateTime", 0, false},
        {4, "Cantidad", "ftFloat", 0, false},
        {5, "Origen", "ftString", 20, false},
        {6, "NumeroDocumento", "ftString", 20, false},
        {7, "DocumentoRelacionado", "ftString", 20, false},
        {8, "GrAnalisisDescripcionNC", "ftString", 10, false},
        {9, "DescripcionNC", "ftMemo", 0, false},
        {10, "GrAnalisisRepercusionNC", "ftString", 10, false},
        {11, "RepercusionNC", "ftMemo", 0, false},
        {12, "GrAnalisisMotivoNC", "ftString", 10, false},
        {13, "MotivoNC", "ftMemo", 0, false},
        {14, "GrAnalisisAccCorrectoraNC", "ftString", 10, false},
        {15, "AccionCorrectoraNC", "ftMemo", 0, false},
        {16, "TipoNC", "ftString", 15, false},
        {17, "NumeroHDProveedor", "ftInteger", 0, false},
        {18, "NumeroHAccCorrectora", "ftInteger", 0, false},
        {19, "NumeroHReparacion", "ftInteger", 0, false},
        {20, "NumeroHPetDerogacion", "ftInteger", 0, false},
        {21, "Observaciones", "ftMemo", 0, false},
        {22, "ObservacionesAdicionales", "ftMemo", 0, false},
        {23, "Situacion", "ftString", 15, false},
        {24, "OpAccCorrectora", "ftSmallint", 0, false},
        {25, "NombreOpAccCorrectora", "ftString", 40, false},
        {26, "OpCompAccCorrectora", "ftSmallint", 0, false},
        {27, "NombreOpCompAccCorrectora", "ftString", 40, false},
        {28, "DestinoPiezas", "ftString", 40, false},
        {29, "CodigoProveedor", "ftInteger", 0, false},
        {30, "RealizadoPor", "ftSmallint", 0, false},
        {31, "FechaRealizacion", "ftDateTime", 0, false},
        {32, "AprobadoPor", "ftSmallint", 0, false},
        {33, "FechaAprobacion", "ftDateTime", 0, false},
        {34, "NombreRealizadoPor", "ftString", 40, false},
        {35, "NombreAprobadoPor", "ftString", 40, false},
        {36, "CodigoArticulo", "ftString", 30, false},
        {37, "DescripcionArticulo", "ftString", 40, false},
        {38, "CodigoProceso", "ftString", 8, false},
        {39, "Version", "ftString", 6, false},
        {40, "CodigoCuenta", "ftInteger", 0, false},
        {41, "NombreCuenta", "ftString", 40, false},
        {42, "GrAnalisisAccInmediataNC", "ftString", 10, false},
        {43, "AccionInmediataNC", "ftMemo", 0, false},
        {44, "FechaResolucion", "ftDateTime", 0, false},
        {45, "FechaPrevistaResolucion", "ftDateTime", 0, false},
        {46, "FechaComprobacion", "ftDateTime", 0, false},
        {47, "Declarante", "ftString", 40, false},
        {48, "NumDocumento", "ftString", 20, false},
        {49, "LinDocumento", "ftString", 10, false},
        {50, "Coste", "ftFloat", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

void TfCALILDNC::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    TZRBTable& cabecera = *Impresion.Temporal;
    const QDateTime desde = tfCaliLdnc::LeerFecha(DesdeFecha->text());
    // The upper bound is moved to midnight of the next day and compared with "<". For 31/12/24 it
    // becomes 1/1/25 0:00, so a report dated 31/12/24 17:30 is included and one at 1/1/25 0:00 is
    // not. With "<=" on the day itself, reports with a time would be lost.
    const QDateTime hasta = tfCaliLdnc::LeerFecha(HastaFecha->text()).addDays(1);
    // The four values are bound in the order of the question marks: numbers first, then dates.
    for (const TFilaListado& nc :
         Filas(tfCaliLdnc::kCampos,
               QStringLiteral("FROM NOCONFM WHERE NumeroInforme >= ? AND NumeroInforme <= ? AND Fecha >= ? "
                              "AND Fecha < ? ORDER BY NumeroInforme"),
               {Entero(DesdeNumeroInforme->text()), Entero(HastaNumeroInforme->text()), desde, hasta})) {
        // Cancelling is tested before Append, so the loop never stops with a row half filled; the
        // rows already posted remain.
        if (ListadoCanceladoAhora())
            break;
        const int numero = nc.Entero(QStringLiteral("NumeroInforme"));
        const QString documento = nc.Texto(QStringLiteral("NumeroDocumento"));
        const QString origen = nc.Texto(QStringLiteral("Origen"));
        cabecera.Append();
        // CodigoArticulo is the one field of kCampos left out of this copy, because its value is
        // settled further down and may come from the work order instead.
        for (const char* c : tfCaliLdnc::kCopiados)
            Asignar(cabecera, QLatin1String(c), nc.Valor(QLatin1String(c)));
        Asignar(cabecera, QStringLiteral("NumeroCopias"), 1);
        QString relacionado;
        // The related document is found in at most one step. A reference to an inspection report
        // is replaced by the document that report was made on, a work-order reference stands for
        // itself, and other documents leave it blank.
        if (EsReferenciaII(documento)) {
            QString informe;
            ParteReferencia(QStringLiteral("II"), documento, informe);
            // The number taken from the reference is the key in INSPECC; the document found there
            // may itself be a work-order reference, which the later test on the related document
            // counts on.
            relacionado = Fila({QStringLiteral("NumeroDocumento")},
                               QStringLiteral("FROM INSPECC WHERE NumeroInforme = ?"), {Entero(informe)})
                              .Texto(QStringLiteral("NumeroDocumento"));
        } else if (EsReferenciaOF(documento)) {
            relacionado = documento;
        }
        Asignar(cabecera, QStringLiteral("DocumentoRelacionado"), relacionado);
        // Kept with its name because both are used twice, in the name column and in the additional
        // remarks, with a single query.
        const int op = nc.Entero(QStringLiteral("OpAccCorrectora"));
        const QString nombreOp = tfCaliLdnc::NombreOperario(op);
        Asignar(cabecera, QStringLiteral("NombreOpAccCorrectora"), nombreOp);
        Asignar(cabecera, QStringLiteral("NombreOpCompAccCorrectora"),
                tfCaliLdnc::NombreOperario(nc.Entero(QStringLiteral("OpCompAccCorrectora"))));
        Asignar(cabecera, QStringLiteral("ObservacionesAdicionales"),
                ObservacionesAdicionales(nc.Texto(QStringLiteral("TipoNC")), nc.Texto(QStringLiteral("DestinoPiezas")),
                                         op, nombreOp));
        // The supplier of a receipt line's report.
        if (origen == QLatin1String("Proveedor") && EsReferenciaRE(documento)) {
            // EntradaDocumento fills both variables, but the supplier belongs to the whole
            // receipt, so the registration number is enough to find it.
            int registro = 0, linea = 1;
            EntradaDocumento(documento, registro, linea);
            Asignar(cabecera, QStringLiteral("CodigoProveedor"),
                    Fila({QStringLiteral("CodigoProveedor")}, QStringLiteral("FROM ENTRADA WHERE NumeroRegistro = ?"),
                         {registro})
                        .Valor(QStringLiteral("CodigoProveedor")));
        }
        // The report number and the table name together identify whose responsibility is added to
        // the row.
        AsignarResponsabilidad(cabecera, QStringLiteral("NOCONFM"), numero, CamposResponsabilidad());
        // Starts as the article recorded on the report, and stays so unless the related document
        // is a work order.
        QString articulo = nc.Texto(QStringLiteral("CodigoArticulo"));
        // The test is on the related document and not on the report's own, so a report raised on
        // the inspection of a work-order operation gets its process and version as well.
        if (EsReferenciaOF(relacionado)) {
            QString orden, secuencia;
            ParteReferencia(QStringLiteral("OF"), relacionado, orden);
            ParteReferencia(QStringLiteral("SEC"), relacionado, secuencia);
            // Order and sequence are both needed, since the component and the process are those of
            // one operation.
            const TFilaListado operacion =
                Fila({QStringLiteral("CodigoComponente"), QStringLiteral("CodigoProceso")},
                     QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                     {Entero(orden), Entero(secuencia)});
            articulo = operacion.Texto(QStringLiteral("CodigoComponente"));
            Asignar(cabecera, QStringLiteral("CodigoProceso"), operacion.Valor(QStringLiteral("CodigoProceso")));
            // The version is read from the order itself, so it is the same for all of its
            // operations.
            Asignar(cabecera, QStringLiteral("Version"),
                    Fila({QStringLiteral("Version")}, QStringLiteral("FROM ORDEN WHERE Numero = ?"), {Entero(orden)})
                        .Valor(QStringLiteral("Version")));
        }
        // Must come after the work-order block: the code stored and the description looked up next
        // have to belong to the same article.
        Asignar(cabecera, QStringLiteral("CodigoArticulo"), articulo);
        Asignar(cabecera, QStringLiteral("DescripcionArticulo"),
                Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo})
                    .Valor(QStringLiteral("Descripcion")));
        // The account code alone does not say which table it belongs to. The origin "Proveedor"
        // looks it up among the suppliers, and every other origin among the customers.
        Asignar(cabecera, QStringLiteral("NombreCuenta"),
                Fila({QStringLiteral("Nombre")},
                     origen == QLatin1String("Proveedor") ? QStringLiteral("FROM PROVEEDR WHERE Codigo = ?")
                                                          : QStringLiteral("FROM CLIENTE WHERE Codigo = ?"),
                     {nc.Entero(QStringLiteral("CodigoCuenta"))})
                    .Valor(QStringLiteral("Nombre")));
        // The document number before the first "/" (after its prefix) and the line after it.
        QString parte = documento.section(u'/', 0, 0);
        // For a document "AB:123/4" the part before the slash is "AB:123", and dropping the text
        // up to the first colon leaves "123". A document without a colon is kept whole.
        if (parte.contains(u':'))
            parte = parte.section(u':', 1);
        Asignar(cabecera, QStringLiteral("NumDocumento"), parte);
        // Takes everything after the first slash: "AB:123/4" gives "4" and "AB:123/4/5" gives
        // "4/5". Without a slash the line is empty.
        Asignar(cabecera, QStringLiteral("LinDocumento"),
                documento.contains(u'/') ? documento.section(u'/', 1) : QString());
        // Closes the row opened by Append; every column has to be assigned between the two.
        cabecera.Post();
    }
}
