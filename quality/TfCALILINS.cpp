// The inspection reports printed with their lines.
#include "quality/TfCALILINS.h"

#include "data/TZRBTable.h"
#include "helpers/Referencias.h"
#include "platform/dataset/DataSet.h"
#include "printing/TfVAZEROVE.h"

#include <QLineEdit>

namespace tfCaliLins {

// Turns the selected inspection reports into a header table and a line table for printing, joined
// by the report number. For each report RellenarCabeceras opens a header row, copies the report's
// fields and the responsibilities of the report and its control range, and lets CargarDocumento
// complete the row from the source document. Only then can it ask for the stock, which needs the
// article found there; after posting the row it calls CargarLineas. The document is a text whose
// form tells its kind, and the helper here cuts a named part out of such a text.
QString Parte(const char* Nombre, const QString& Documento)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Documento, r);
    return r.trimmed();
}

} // namespace tfCaliLins

// The six strings are two groups of three, one for receipt reports and one for OF / OT reports.
TfCALILINS::TfCALILINS(QWidget* Parent)
    : TfListadoInspecciones(QStringLiteral("fCALILINS"), Titulo(), QStringLiteral("TfCALILINS"),
                            {"InspeccionRecepcion", "Informe de Recepción", "Inspeccion Recepcion", "InspeccionOF",
                             "Informe de OF / OT", "Inspeccion OF"},
                            Parent)
{
    FormCreate();
}

// The responsibility dates are texts of 10 characters because RellenarCabeceras writes them
// already formatted, while Fecha and FechaEntrega remain dates. CodigoCuenta holds a customer or a
// supplier depending on the document, CodigoCliente a customer only. The columns starting with
// Gama repeat the responsibility fields for the control range, and their names are built in code,
// so the prefix must stay.
QString TfCALILINS::DefinicionCabecera() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroInforme", "ftInteger", 0, true},
        {2, "Fecha", "ftDateTime", 0, false},
        {3, "NumeroDocumento", "ftString", 20, false},
        {4, "NivelModificacion", "ftString", 6, false},
        {5, "Cantidad", "ftFloat", 0, false},
        {6, "CantidadDefectuosas", "ftFloat", 0, false},
        {7, "CodigoOperario", "ftSmallint", 0, false},
        {8, "GradoAvance", "ftString", 1, false},
        {9, "CodigoGama", "ftString", 20, false},
        {10, "PiezasContables", "ftString", 2, false},
        {11, "CantidadRecuperable", "ftFloat", 0, false},
        {12, "CantidadRetenida", "ftFloat", 0, false},
        {13, "Importe", "ftFloat", 0, false},
        {14, "Tiempo", "ftFloat", 0, false},
        {15, "CodigoDemerito", "ftSmallint", 0, false},
        {16, "PuntosDemerito", "ftSmallint", 0, false},
        {17, "Observaciones", "ftMemo", 0, false},
        {18, "RealizadoPor", "ftInteger", 0, false},
        {19, "NombreRealizadoPor", "ftString", 40, false},
        {20, "FechaRealizacion", "ftString", 10, false},
        {21, "AprobadoPor", "ftInteger", 0, false},
        {22, "NombreAprobadoPor", "ftString", 40, false},
        {23, "FechaAprobacion", "ftString", 10, false},
        {24, "GamaRealizadoPor", "ftInteger", 0, false},
        {25, "GamaNombreRealizadoPor", "ftString", 40, false},
        {26, "GamaFechaRealizacion", "ftString", 10, false},
        {27, "GamaAprobadoPor", "ftInteger", 0, false},
        {28, "GamaNombreAprobadoPor", "ftString", 40, false},
        {29, "GamaFechaAprobacion", "ftString", 10, false},
        {30, "CodigoCuenta", "ftInteger", 0, false},
        {31, "FechaEntrega", "ftDateTime", 0, false},
        {32, "CodigoArticulo", "ftString", 30, false},
        {33, "CodigoComponente", "ftString", 30, false},
        {34, "CodigoCliente", "ftInteger", 0, false},
        {35, "Version", "ftString", 20, false},
        {36, "NumeroLote", "ftString", 20, false},
        {37, "NumeroDocumentoOrigen", "ftInteger", 0, false},
        {38, "LineaDocumentoOrigen", "ftSmallint", 0, false},
        {39, "StockArticulo", "ftFloat", 0, false},
        {40, "NombreCliente", "ftString", 40, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

// Three line numbers live side by side: Linea is counted afresh for the print, LineaInforme is the
// number in the report, and LineaGamaControl points to the line of the control range that supplies
// the specification.
QString TfCALILINS::DefinicionLineas() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroInforme", "ftInteger", 0, true},      {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},         {4, "LineaInforme", "ftSmallint", 0, false},
        {5, "LineaGamaControl", "ftSmallint", 0, false}, {6, "Descripcion", "ftMemo", 0, false},
        {7, "ValorMinimo", "ftString", 20, false},       {8, "ValorMaximo", "ftString", 20, false},
        {9, "ValorMedio", "ftString", 20, false},        {10, "Estado", "ftString", 15, false},
        {11, "Especificacion", "ftString", 25, false},   {12, "NCA", "ftString", 25, false},
        {13, "Frecuencia", "ftString", 25, false},       {14, "Instrumento", "ftString", 25, false},
        {15, "MetodoAnalisis", "ftString", 25, false},   {16, "Condiciones", "ftString", 25, false},
        {17, "Observaciones", "ftString", 40, false},    {18, "CodigoGama", "ftString", 20, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

void TfCALILINS::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    TZRBTable& cabecera = *Impresion.Temporal;
    // One list of names serves for both reading the report and filling the header, so a field
    // added to CamposInforme also needs a column of that name in DefinicionCabecera.
    for (const TFilaListado& informe : InformesSeleccionados(CamposInforme())) {
        // Tested before Append, so a cancelled listing ends on a complete report and leaves no
        // half-filled row.
        if (ListadoCanceladoAhora())
            break;
        const int numero = informe.Entero(QStringLiteral("NumeroInforme"));
        const QString gama = informe.Texto(QStringLiteral("CodigoGama"));
        cabecera.Append();
        for (const QString& c : CamposInforme())
            Asignar(cabecera, c, informe.Valor(c));
        // The report's responsibility, then its control range's; the dates
        // as the regional text.
        const QVariantList r =
            Responsabilidad(QStringLiteral("INSPECC"), QString::number(numero) + u'|', CamposResponsabilidad());
        const QVariantList g = Responsabilidad(QStringLiteral("GCNTROL"), gama + u'|', CamposResponsabilidad());
        // The values come back in the order in which the fields were asked for, so one index
        // serves the names and both lists. The range's copy takes the prefix: FechaAprobacion of
        // the range goes to GamaFechaAprobacion.
        for (int i = 0; i < CamposResponsabilidad().size(); ++i) {
            const QString campo = CamposResponsabilidad().at(i);
            // Dates are told by their name alone: a new responsibility date must start with Fecha
            // to be written as text.
            const bool fecha = campo.startsWith(QLatin1String("Fecha"));
            // An empty list means that no responsibility was found, and the columns are left
            // unset. Report and range are tested apart, since either may lack one.
            if (!r.isEmpty())
                Asignar(cabecera, campo, fecha ? QVariant(TextoFecha(r.value(i))) : r.value(i));
            if (!g.isEmpty())
                Asignar(cabecera, QStringLiteral("Gama") + campo,
                        fecha ? QVariant(TextoFecha(g.value(i))) : g.value(i));
        }
        // The row is still open here: CargarDocumento only assigns fields and leaves the posting
        // to this method.
        CargarDocumento(cabecera, informe.Texto(QStringLiteral("NumeroDocumento")));
        // The article is read back from the open row because CargarDocumento is what puts it
        // there; asked for any earlier, the stock would not be that of the document's article.
        Asignar(cabecera, QStringLiteral("StockArticulo"),
                StockArticuloCalidad(cabecera.FieldByName(QStringLiteral("CodigoArticulo"))->AsString()));
        cabecera.Post();
        CargarLineas(*Impresion.LTemporal, numero, gama);
    }
}

// The fields of the report's source document, by its kind.
void TfCALILINS::CargarDocumento(TZRBTable& Cabecera, const QString& Documento)
{
    // Writes to the row the caller has open. A later call for the same field replaces the earlier
    // value, which the branches below use when two records supply the same number.
    auto poner = [&Cabecera](const char* Campo, const QVariant& Valor) {
        Asignar(Cabecera, QLatin1String(Campo), Valor);
    };
    auto cliente = [&](const QVariant& Codigo, bool ConNombre) {
        poner("CodigoCliente", Codigo);
        if (ConNombre)
            poner("NombreCliente",
                  Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {Codigo.toInt()})
                      .Valor(QStringLiteral("Nombre")));
    };
    // Used for the report's own document and also for article codes that are themselves OF
    // references, as purchase and receipt lines may carry.
    auto operacion = [](const QString& Referencia) {
        return Fila(
            {QStringLiteral("NumeroOrden"), QStringLiteral("NumeroSecuencia"), QStringLiteral("CodigoComponente")},
            QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
            {Entero(tfCaliLins::Parte("OF", Referencia)), Entero(tfCaliLins::Parte("SEC", Referencia))});
    };
    // Numero is asked for so that its presence in the row can tell a found order from a missing
    // one; the other queries below include a key field for the same purpose.
    const QStringList camposOrden = {QStringLiteral("Numero"), QStringLiteral("CodigoCliente"),
                                     QStringLiteral("FechaEntrega"), QStringLiteral("Version"),
                                     QStringLiteral("NumeroLote")};
    // The kinds are tested in turn and each branch returns, so whatever is none of OF, OT, UI, UE,
    // UC or PP is treated as a receipt at the end. A new kind must be tested before that point.
    if (EsReferenciaOF(Documento)) {
        const TFilaListado orden = Fila(camposOrden, QStringLiteral("FROM ORDEN WHERE Numero = ?"),
                                        {Entero(tfCaliLins::Parte("OF", Documento))});
        const TFilaListado op = operacion(Documento);
        // Order and operation are read and tested separately, so a missing operation still leaves
        // the customer, version and batch of the order on the print.
        if (orden.Contiene(QStringLiteral("Numero"))) {
            poner("CodigoCuenta", orden.Valor(QStringLiteral("CodigoCliente")));
            cliente(orden.Valor(QStringLiteral("CodigoCliente")), true);
            poner("FechaEntrega", orden.Valor(QStringLiteral("FechaEntrega")));
            poner("Version", orden.Valor(QStringLiteral("Version")));
            poner("NumeroLote", orden.Valor(QStringLiteral("NumeroLote")));
            poner("NumeroDocumentoOrigen", orden.Valor(QStringLiteral("Numero")));
        }
        if (op.Contiene(QStringLiteral("NumeroOrden"))) {
            // For an operation the article printed is its component. The document number is
            // written again from the operation, so it is there even if the order record was not
            // found.
            poner("CodigoArticulo", op.Valor(QStringLiteral("CodigoComponente")));
            poner("NumeroDocumentoOrigen", op.Valor(QStringLiteral("NumeroOrden")));
            poner("LineaDocumentoOrigen", op.Valor(QStringLiteral("NumeroSecuencia")));
        }
        return;
    }
    const bool ui = EsReferenciaUI(Documento), ue = EsReferenciaUE(Documento), uc = EsReferenciaUC(Documento);
    if (EsReferenciaOT(Documento) || ui || ue || uc) {
        // These references are cut by position: what follows the first colon, then the number
        // before the first slash and the unit after it. "UI:35/4" gives order 35 and unit 4.
        const QString resto = Documento.section(u':', 1).trimmed();
        const int numero = Entero(resto.section(u'/', 0, 0));
        const TFilaListado obra =
            Fila({QStringLiteral("NumeroOrden"), QStringLiteral("CodigoCliente"), QStringLiteral("CodigoArticulo")},
                 QStringLiteral("FROM ORDENF WHERE NumeroOrden = ?"), {numero});
        // An OT names the order alone, so no unit is looked up. If the order does not exist, the
        // document columns stay unset and the report is still printed.
        if (EsReferenciaOT(Documento)) {
            if (!obra.Contiene(QStringLiteral("NumeroOrden")))
                return;
            poner("CodigoCuenta", obra.Valor(QStringLiteral("CodigoCliente")));
            cliente(obra.Valor(QStringLiteral("CodigoCliente")), true);
            poner("CodigoArticulo", obra.Valor(QStringLiteral("CodigoArticulo")));
            poner("NumeroDocumentoOrigen", obra.Valor(QStringLiteral("NumeroOrden")));
            return;
        }
        // The table name cannot be a query parameter, so it is joined to the text; it is one of
        // these three constants, while the values from the reference go in as parameters.
        const QString tabla = ui   ? QStringLiteral("UDADINT")
                              : ue ? QStringLiteral("UDADEXT")
                                   : QStringLiteral("UDADCOM");
        // The field list follows the kind: a supplier is asked for only in UE and UC units, and an
        // own article only in UC units.
        QStringList campos = {QStringLiteral("NumeroOrden"), QStringLiteral("Unidad")};
        if (!ui)
            campos << QStringLiteral("CodigoProveedor");
        if (uc)
            campos << QStringLiteral("CodigoArticulo");
        const TFilaListado unidad =
            Fila(campos, QStringLiteral("FROM ") + tabla + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                 {numero, resto.section(u'/', 1)});
        // The account is the order's customer for a UI unit and the unit's supplier for the other
        // two. The customer columns still come from the order in all three cases.
        poner("CodigoCuenta",
              ui ? obra.Valor(QStringLiteral("CodigoCliente")) : unidad.Valor(QStringLiteral("CodigoProveedor")));
        if (obra.Contiene(QStringLiteral("NumeroOrden")))
            cliente(obra.Valor(QStringLiteral("CodigoCliente")), true);
        // Only a UC unit has an article of its own; UI and UE units show the article of the order
        // they belong to.
        poner("CodigoArticulo",
              uc ? unidad.Valor(QStringLiteral("CodigoArticulo")) : obra.Valor(QStringLiteral("CodigoArticulo")));
        poner("NumeroDocumentoOrigen", unidad.Valor(QStringLiteral("NumeroOrden")));
        poner("LineaDocumentoOrigen", unidad.Valor(QStringLiteral("Unidad")));
        return;
    }
    if (EsReferenciaPP(Documento)) {
        const int pedido = Entero(tfCaliLins::Parte("PP", Documento));
        const TFilaListado cab = Fila({QStringLiteral("NumeroPedido"), QStringLiteral("CodigoProveedor")},
                                      QStringLiteral("FROM PEDIDOC WHERE NumeroPedido = ?"), {pedido});
        // The order's header gives the supplier and its line the article and date. They are tested
        // apart, so a missing line still leaves the account and the order number.
        if (cab.Contiene(QStringLiteral("NumeroPedido"))) {
            poner("CodigoCuenta", cab.Valor(QStringLiteral("CodigoProveedor")));
            poner("NumeroDocumentoOrigen", cab.Valor(QStringLiteral("NumeroPedido")));
        }
        const TFilaListado linea = Fila({QStringLiteral("NumeroPedido"), QStringLiteral("Linea"),
                                         QStringLiteral("CodigoArticulo"), QStringLiteral("Fecha")},
                                        QStringLiteral("FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                                        {pedido, Entero(tfCaliLins::Parte("LPP", Documento))});
        if (!linea.Contiene(QStringLiteral("NumeroPedido")))
            return;
        const QString articulo = linea.Texto(QStringLiteral("CodigoArticulo"));
        if (EsReferenciaOF(articulo)) {
            // An operation bought outside: its order's customer and its component.
            poner("CodigoCliente",
                  Fila({QStringLiteral("CodigoCliente")}, QStringLiteral("FROM ORDEN WHERE Numero = ?"),
                       {Entero(tfCaliLins::Parte("OF", articulo))})
                      .Valor(QStringLiteral("CodigoCliente")));
            poner("CodigoComponente", operacion(articulo).Valor(QStringLiteral("CodigoComponente")));
        }
        poner("FechaEntrega", linea.Valor(QStringLiteral("Fecha")));
        // The line's text is kept as it is, even when it is an OF reference, and the component
        // goes in CodigoComponente beside it. The receipt branch differs: there the component
        // itself replaces the reference in CodigoArticulo.
        poner("CodigoArticulo", articulo);
        poner("NumeroDocumentoOrigen", linea.Valor(QStringLiteral("NumeroPedido")));
        poner("LineaDocumentoOrigen", linea.Valor(QStringLiteral("Linea")));
        return;
    }
    int registro = 0, numeroLinea = 1;
    EntradaDocumento(Documento, registro, numeroLinea);
    const TFilaListado entrada =
        Fila({QStringLiteral("NumeroRegistro"), QStringLiteral("CodigoProveedor"), QStringLiteral("Fecha")},
             QStringLiteral("FROM ENTRADA WHERE NumeroRegistro = ?"), {registro});
    if (entrada.Contiene(QStringLiteral("NumeroRegistro"))) {
        poner("CodigoCuenta", entrada.Valor(QStringLiteral("CodigoProveedor")));
        poner("FechaEntrega", entrada.Valor(QStringLiteral("Fecha")));
        poner("NumeroDocumentoOrigen", entrada.Valor(QStringLiteral("NumeroRegistro")));
    }
    const TFilaListado linea =
        Fila({QStringLiteral("NumeroRegistro"), QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"),
              QStringLiteral("Version"), QStringLiteral("NumeroLote")},
             QStringLiteral("FROM LENTRADA WHERE NumeroRegistro = ? AND Linea = ?"), {registro, numeroLinea});
    // What the receipt's header gave has been written by now and stays; only the article, version,
    // batch and line number are missing from the print.
    if (!linea.Contiene(QStringLiteral("NumeroRegistro")))
        return;
    const QString articulo = linea.Texto(QStringLiteral("CodigoArticulo"));
    poner("CodigoArticulo", EsReferenciaOF(articulo) ? operacion(articulo).Valor(QStringLiteral("CodigoComponente"))
                                                     : QVariant(articulo));
    // Version and batch belong to the receipt line here, whereas an OF takes them from its order.
    // The other kinds do not set these two columns.
    poner("Version", linea.Valor(QStringLiteral("Version")));
    poner("NumeroLote", linea.Valor(QStringLiteral("NumeroLote")));
    poner("NumeroDocumentoOrigen", linea.Valor(QStringLiteral("NumeroRegistro")));
    poner("LineaDocumentoOrigen", linea.Valor(QStringLiteral("Linea")));
}

// Runs after the header is posted and ties its rows to it through NumeroInforme. The measured
// values come from the report's lines, the specification from the lines of the control range.
void TfCALILINS::CargarLineas(TZRBTable& Lineas, int NumeroInforme, const QString& CodigoGama)
{
    // These names are the same in LGCNTROL and in the temporary table, so the list serves for the
    // query and for the copy.
    static const QStringList especificacion = {QStringLiteral("Especificacion"), QStringLiteral("NCA"),
                                               QStringLiteral("Frecuencia"),     QStringLiteral("Instrumento"),
                                               QStringLiteral("MetodoAnalisis"), QStringLiteral("Condiciones"),
                                               QStringLiteral("Observaciones")};
    int n = 0;
    for (const TFilaListado& l :
         Filas({QStringLiteral("Linea"), QStringLiteral("LineaGamaControl"), QStringLiteral("Descripcion"),
                QStringLiteral("DescripcionAmpliada"), QStringLiteral("ValorMinimo"), QStringLiteral("ValorMaximo"),
                QStringLiteral("ValorMedio"), QStringLiteral("Estado")},
               QStringLiteral("FROM LINSPECC WHERE NumeroInforme = ? ORDER BY Linea"), {NumeroInforme})) {
        Lineas.Append();
        Asignar(Lineas, QStringLiteral("NumeroInforme"), NumeroInforme);
        Asignar(Lineas, QStringLiteral("Linea"), ++n);
        Asignar(Lineas, QStringLiteral("LineaMemo"), 0);
        Asignar(Lineas, QStringLiteral("LineaInforme"), l.Valor(QStringLiteral("Linea")));
        Asignar(Lineas, QStringLiteral("LineaGamaControl"), l.Valor(QStringLiteral("LineaGamaControl")));
        // The extended description is always joined on a new line, with no option to leave it out,
        // and it has no column of its own here.
        Asignar(Lineas, QStringLiteral("Descripcion"),
                l.Texto(QStringLiteral("Descripcion")) + QStringLiteral("\r\n")
                    + l.Texto(QStringLiteral("DescripcionAmpliada")));
        for (const char* c : {"ValorMinimo", "ValorMaximo", "ValorMedio", "Estado"})
            Asignar(Lineas, QLatin1String(c), l.Valor(QLatin1String(c)));
        QStringList campos = especificacion;
        campos << QStringLiteral("Codigo");
        // One query per report line, by the report's range and the line number stored with the
        // measurement. It reads the range as it is at printing time, so a specification changed
        // after the inspection prints with its new text.
        const TFilaListado g = Fila(campos, QStringLiteral("FROM LGCNTROL WHERE Codigo = ? AND Linea = ?"),
                                    {CodigoGama, l.Entero(QStringLiteral("LineaGamaControl"))});
        // A report line whose range line no longer exists is still printed with its values; only
        // the specification columns and CodigoGama stay unset.
        if (g.Contiene(QStringLiteral("Codigo"))) {
            for (const QString& c : especificacion)
                Asignar(Lineas, c, g.Valor(c));
            Asignar(Lineas, QStringLiteral("CodigoGama"), g.Valor(QStringLiteral("Codigo")));
        }
        Lineas.Post();
    }
}
