// The line grids of the purchase documents: parameters, captions, version
// list and reference searches the order and the receipt windows share.
#include "purchasing/RejillaDocumentoCompra.h"

#include "accounting/TMDContabilidad.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "purchasing/Compras_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include <QRegularExpression>

namespace compras {

// Table and column names cannot be bound as statement parameters, so they are joined to the text
// and must first pass EsIdentificadorSQL. A null connection also reads as empty, which lets
// callers pass theirs on without testing it.
QString ParametroEmpresa(fw::db::TDbConnection* Conexion, const char* Tabla, const char* Campo)
{
    const QString tabla = QLatin1String(Tabla);
    const QString campo = QLatin1String(Campo);
    if (!Conexion || !fw::db::EsIdentificadorSQL(tabla) || !fw::db::EsIdentificadorSQL(campo))
        return QString();
    bool ok = false;
    // Ordering by IdRegistro makes the choice of row the same at each read when the table holds
    // several. ok tells a failed statement apart from a parameter that is merely empty.
    const QVariant v = Primero(*Conexion,
                               QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabla
                                   + QStringLiteral(" ORDER BY IdRegistro LIMIT 1"),
                               {}, &ok);
    // A company without those parameters keeps their defaults: switched off.
    if (!ok)
        fw::dataset::FalloTolerado("a parameter table or column the company does not have reads as empty");
    return v.toString().trimmed();
}

// Gathers the settings once, so that AplicarColumnasCompra and AnchoLibreDestinos can work without
// a connection.
TColumnasCompra LeerColumnasCompra(fw::db::TDbConnection* Conexion)
{
    TColumnasCompra p;
    bool ok = false;
    // A missing, empty or non-numeric parameter gives 0 discounts, which hides the three discount
    // columns. The structure's default of 3 therefore applies only to one that was not filled in
    // here.
    p.Descuentos = ParametroEmpresa(Conexion, "PARAGENE", "NumeroDtosLineaCompra").toInt(&ok);
    if (!ok)
        p.Descuentos = 0;
    // Without the warehouse module there is no version control to ask about, and the version
    // column stays hidden.
    p.Versiones = MDAlmacen && MDAlmacen->ControlVersion();
    // Only the exact text "SI" switches an option on: ParametroEmpresa has trimmed the blanks, but
    // "si" or "S" counts as off, as does a missing parameter.
    p.Cantidad2 = ParametroEmpresa(Conexion, "PARAGENE", "CantidadUdAltCompra") == QLatin1String("SI");
    p.Destino = ParametroEmpresa(Conexion, "PARACONT", "SolicitarDestinoApunte") == QLatin1String("SI");
    p.Destino2 = ParametroEmpresa(Conexion, "PARACONT", "SolicitarDestino2Apunte") == QLatin1String("SI");
    // Without the accounting module the captions keep their defaults "Destino" and "Destino 2",
    // the very texts AplicarColumnasCompra looks for. The second is asked for as "Destino2",
    // without the blank its caption has.
    if (MDContabilidad) {
        p.TituloDestino = MDContabilidad->GetTituloCampoDestino(QStringLiteral("Destino"));
        p.TituloDestino2 = MDContabilidad->GetTituloCampoDestino(QStringLiteral("Destino2"));
    }
    return p;
}

// Changes the list it is given and no grid, so the caller has to hand the columns back to the
// grid. Columns with other field names keep their visibility and caption.
void AplicarColumnasCompra(QList<fw::ui::TColumn>& Columnas, const TColumnasCompra& P)
{
    for (fw::ui::TColumn& c : Columnas) {
        const QString& f = c.FieldName;
        // The discounts are cumulative: with 2, Dto1 and Dto2 are shown and Dto3 is hidden.
        if (f == QLatin1String("Version"))
            c.Visible = P.Versiones;
        else if (f == QLatin1String("Dto3"))
            c.Visible = P.Descuentos >= 3;
        else if (f == QLatin1String("Dto2"))
            c.Visible = P.Descuentos >= 2;
        else if (f == QLatin1String("Dto1"))
            c.Visible = P.Descuentos > 0;
        else if (f == QLatin1String("Cantidad2"))
            c.Visible = P.Cantidad2;
        else if (f == QLatin1String("DestinoContable")) {
            c.Visible = P.Destino;
            // Only the default caption is replaced; one the company chose itself, such as "Obra",
            // is kept. The caption is set even when the column is hidden.
            c.Title = P.TituloDestino == QLatin1String("Destino") ? QStringLiteral("Destino Contable")
                                                                   : P.TituloDestino;
        } else if (f == QLatin1String("DestinoContable2")) {
            c.Visible = P.Destino2;
            c.Title = P.TituloDestino2 == QLatin1String("Destino 2") ? QStringLiteral("Destino Contable 2")
                                                                      : P.TituloDestino2;
        }
    }
}

// With widths 100 and 80, both hidden give 184, one hidden gives 102 and none gives 0.
int AnchoLibreDestinos(const TColumnasCompra& P, int AnchoDestino, int AnchoDestino2)
{
    if (!P.Destino && !P.Destino2)
        return AnchoDestino + AnchoDestino2 + 4;
    // The case of both hidden has already returned, so here exactly one is. AnchoDestino is used
    // whichever of the two it is.
    if (!P.Destino || !P.Destino2)
        return AnchoDestino + 2;
    return 0;
}

// A currency without a row gives an empty text, which TitulosMonedaRejilla takes as a caption
// without brackets.
QString AbreviaturaMoneda(fw::db::TDbConnection& Conexion, int CodigoMoneda)
{
    return Primero(Conexion, QStringLiteral("SELECT Abreviatura FROM MONEDA WHERE Codigo = ?"), {CodigoMoneda})
        .toString()
        .trimmed();
}

bool TitulosMonedaRejilla(TZRBDBGrid& Rejilla, const QString& Abreviatura)
{
    // The text to translate is the template "Precio ($Moneda)", with "Moneda=EUR" passed apart, so
    // one translation serves every currency. Without the data module the same caption is put
    // together here, untranslated.
    const auto titulo = [&](const QString& Base) {
        if (Abreviatura.isEmpty())
            return ModuloDatos ? ModuloDatos->GetMsgIdioma(Base) : Base;
        const QString plantilla = Base + QStringLiteral(" ($Moneda)");
        const QString valores = QStringLiteral("Moneda=") + Abreviatura;
        return ModuloDatos ? ModuloDatos->GetMsgIdioma(plantilla, valores)
                           : Base + QStringLiteral(" (") + Abreviatura + u')';
    };
    const QString precio = titulo(QStringLiteral("Precio"));
    const QString importe = titulo(QStringLiteral("Importe"));
    // This is a copy of the grid's columns, so the changes below do not reach the grid until
    // SetColumns.
    QList<fw::ui::TColumn> columnas = Rejilla.Columns();
    bool cambia = false;
    for (fw::ui::TColumn& c : columnas) {
        // Null for the other columns, which leaves their captions alone.
        const QString* nuevo = c.FieldName == QLatin1String("Precio")    ? &precio
                               : c.FieldName == QLatin1String("Importe") ? &importe
                                                                         : nullptr;
        if (nuevo && c.Title != *nuevo) {
            c.Title = *nuevo;
            cambia = true;
        }
    }
    // The columns are set again only if a caption really differs, so repeated calls with the same
    // currency leave the grid untouched.
    if (cambia)
        Rejilla.SetColumns(columnas);
    return cambia;
}

// The list is built inside the row callback, so an article without a row leaves it empty.
QStringList VersionesArticulo(fw::db::TDbConnection& Conexion, const QString& Articulo)
{
    QStringList versiones;
    Conexion.ReadRows(QStringLiteral("SELECT Version, OtrasVersiones FROM ARTICULO WHERE Codigo = ?"), {Articulo}, 2,
                      [&](const QVariant* v) {
                          QStringList todas{v[0].toString()};
                          todas << v[1].toString().split(QRegularExpression(QStringLiteral("[\\r\\n]+")));
                          // The pattern takes a run of line ends as one separator, and blank
                          // pieces are dropped. Version "A" with others "B", "A" and "C" gives A,
                          // B, C: the article's own version stays first and repeats are left out.
                          // The comparison heeds case, so "a" and "A" are two versions.
                          for (const QString& version : todas)
                              if (const QString t = version.trimmed(); !t.isEmpty() && !versiones.contains(t))
                                  versiones << t;
                      });
    return versiones;
}

bool ListaVersionesRejilla(TZRBDBGrid& Rejilla, const QStringList& Versiones)
{
    QList<fw::ui::TColumn> columnas = Rejilla.Columns();
    bool cambia = false;
    // The lists are compared in order too, so the same versions in another order count as a
    // change.
    for (fw::ui::TColumn& c : columnas)
        if (c.FieldName == QLatin1String("Version") && c.PickList != Versiones) {
            c.PickList = Versiones;
            cambia = true;
        }
    if (cambia)
        Rejilla.SetColumns(columnas);
    return cambia;
}

// With the prefix "OF:" the keys "1200" and "10" give "OF:1200/10". Without a prefix, or with a
// single key, only the first key is used; keys beyond the second are ignored, and no keys give an
// empty text.
QString TBusquedaReferencia::Referencia(const QStringList& Clave) const
{
    if (Clave.isEmpty())
        return QString();
    if (!Prefijo.isEmpty() && Clave.size() > 1)
        return Prefijo + Clave.at(0).trimmed() + u'/' + Clave.at(1).trimmed();
    return Prefijo + Clave.first().trimmed();
}

// The value already in the cell chooses the table, so the prefixes are tested before the plain
// article. An empty result has no table, and Valida() is then false.
TBusquedaReferencia BusquedaReferenciaLinea(const QString& Campo, const QString& Valor)
{
    const bool articulo = Campo == QLatin1String("CodigoArticulo");
    if (!articulo && Campo != QLatin1String("Destino"))
        return {};
    // The filter to outside operations applies only to the article column; the destination column
    // may name any operation.
    if (EsReferenciaOF(Valor))
        return {QStringLiteral("OORDEN"), articulo ? QStringLiteral("TipoOperacion = 'Externa'") : QString(),
                QStringLiteral("OF:")};
    if (EsReferenciaUC(Valor))
        return {QStringLiteral("UDADCOM"), QString(), QStringLiteral("UC:")};
    if (EsReferenciaUE(Valor))
        return {QStringLiteral("UDADEXT"), QString(), QStringLiteral("UE:")};
    // A value without a known prefix is an article code in the article column, but in the
    // destination column it opens no search.
    if (articulo)
        return {QStringLiteral("ARTICULO"), QString(), QString()};
    return {};
}

// Chosen keys "350" and "2" come back through Referencia as "PP:350/2".
TBusquedaReferencia BusquedaLineasPrevistas()
{
    return {QStringLiteral("LPEDIDOC"), QStringLiteral("Estado='Previsto'"), QStringLiteral("PP:")};
}

// Cual 1 means the first destination; any other value reads the second one's parameter. With a
// null connection the parameter reads as empty and the result is invalid.
TBusquedaReferencia BusquedaDestinoContable(fw::db::TDbConnection* Conexion, int Cual)
{
    const QString tabla =
        ParametroEmpresa(Conexion, "PARACONT", Cual == 1 ? "NombreTablaDestino" : "NombreTablaDestino2");
    // Only a table of the company: the name comes from the parameters.
    if (!Conexion || !fw::db::EsIdentificadorSQL(tabla)
        || Conexion->TableCatalog(Conexion->LogicalDatabase(), tabla).Columns.isEmpty())
        return {};
    // No prefix, so Referencia gives back just the chosen row's first key.
    return {tabla, QString(), QString()};
}

// Field names are compared here without regard to case, unlike in BusquedaReferenciaLinea, where
// they must match exactly.
TBusquedaReferencia BusquedaCampoCabecera(fw::db::TDbConnection* Conexion, const QString& Campo)
{
    if (Campo.compare(QLatin1String("CodigoProveedor"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("PROVEEDR"), QString(), QString()};
    if (Campo.compare(QLatin1String("DestinoContable"), Qt::CaseInsensitive) == 0)
        return BusquedaDestinoContable(Conexion, 1);
    if (Campo.compare(QLatin1String("DestinoContable2"), Qt::CaseInsensitive) == 0)
        return BusquedaDestinoContable(Conexion, 2);
    return {};
}

} // namespace compras
