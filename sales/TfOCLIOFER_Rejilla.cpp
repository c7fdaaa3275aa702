// The offer window's line grid: the calculated columns (route, margin,
// attached documents, reason of denial) and the routes' costs read for the
// lines drawn, a page of lines at a time, and kept until the next refresh
// or a change of the lines; the colours of a line, and the grid's
// searches, text editor, multiple selection and layout reset.
#include "sales/TfOCLIOFER.h"

#include "common/services/Aspecto.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "sales/DocumentosVenta.h"
#include "sales/PanelRutaAuxiliar.h"
#include "warehouse/CosteRutasAuxiliares.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <stdexcept>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfOcliOferRejilla {

using fw::ventas::ColorBGR;

// Text colour for a line's state. The constants are in blue-green-red order, so 0x0000FF is red,
// not blue. A state not listed gives an invalid QColor, meaning no colour of its own.
QColor ColorEstado(const QString& Estado)
{
    if (Estado == QLatin1String("Solicitada"))
        return GetBetterColor(ColorBGR(0x008000));
    if (Estado == QLatin1String("Aceptada"))
        return GetBetterColor(ColorBGR(0x0000FF));
    if (Estado == QLatin1String("Denegada"))
        return GetBetterColor(ColorBGR(0x808080));
    if (Estado == QLatin1String("Sustituida"))
        return GetBetterColor(ColorBGR(0x800080));
    return QColor();
}

// The attached-documents column: the marker in place of the text.
class TDelegadoDocumentosOferta : public QStyledItemDelegate {
public:
    // The grid passed as Padre owns the delegate; form_ is a borrowed pointer, so the form has to
    // outlive it.
    TDelegadoDocumentosOferta(const TfOCLIOFER* Form, QObject* Padre) : QStyledItemDelegate(Padre), form_(Form) { }

protected:
    void initStyleOption(QStyleOptionViewItem* Opcion, const QModelIndex& Celda) const override
    {
        QStyledItemDelegate::initStyleOption(Opcion, Celda);
        // Cleared after the base call, which fills the text from the model; done earlier, the SI
        // would come back beside the icon.
        Opcion->text.clear();
        const QIcon icono = form_->IconoCeldaDocumentos(Celda);
        if (icono.isNull())
            return;
        Opcion->icon = icono;
        // The base sets this flag when the model supplies a decoration. The icon comes from the
        // form instead, so without the flag the style would not draw it.
        Opcion->features |= QStyleOptionViewItem::HasDecoration;
        Opcion->decorationAlignment = Qt::AlignCenter;
    }

private:
    const TfOCLIOFER* form_;
};

// Both sides of the cost comparison in ColorTextoLinea go through this mask; using another one on
// either side would mark equal costs as different.
const QString kMascaraCoste = QStringLiteral("#,##0.00");

} // namespace tfOcliOferRejilla

using namespace tfOcliOferRejilla;

// DatosLinea reads the eight columns by position, so their order and number must change in both
// places together. The parameters are the offer and the first and last line, both included.
QString TfOCLIOFER::SentenciaPaginaRejilla(fw::db::TDbConnection& Conexion)
{
    // The page's lines with what their calculated columns show: the route
    // of the line's document ("offer/line", only while routes are active),
    // its attached documents ("offer|line" in the tables that keep them,
    // made with the first one stored), and the descriptions of its margin
    // and its reason of denial.
    const QString clave = QStringLiteral("CAST(L.NumeroOferta AS VARCHAR(12)) || '%1' || CAST(L.Linea AS VARCHAR(6))");
    const QString ruta = MDOfertas && MDOfertas->ParametrosRutasAuxiliaresActivadas() == QLatin1String("SI")
                             ? QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM RUTAAUX R WHERE R.NumeroDocumento = ")
                                   + clave.arg(QStringLiteral("/")) + QStringLiteral(") THEN 1 ELSE 0 END")
                             : QStringLiteral("0");
    QStringList documentos;
    // A table without columns in the catalogue is taken as not existing and left out, since naming
    // a missing table would make the whole statement fail.
    for (const char* tabla : {"VARUZUZO", "BLOBTAB"})
        if (!Conexion.TableCatalog(Conexion.LogicalDatabase(), QLatin1String(tabla)).Columns.isEmpty())
            documentos << QStringLiteral("EXISTS (SELECT 1 FROM ") + QLatin1String(tabla)
                              + QStringLiteral(" V WHERE V.NombreTabla = 'LOFERTA' AND V.ClaveTabla = ")
                              + clave.arg(QStringLiteral("|")) + u')';
    const QString conDocumentos = documentos.isEmpty()
                                      ? QStringLiteral("0")
                                      : QStringLiteral("CASE WHEN ") + documentos.join(QStringLiteral(" OR "))
                                            + QStringLiteral(" THEN 1 ELSE 0 END");
    // The outer joins keep lines that have no margin or reason, or whose code is unknown; their
    // description comes as null.
    return QStringLiteral("SELECT L.Linea, L.Cantidad, ") + ruta + QStringLiteral(", ") + conDocumentos
           + QStringLiteral(", L.CodigoMargen, M.Descripcion, L.CodigoMotivoDenegacion, D.Descripcion FROM LOFERTA L "
                            "LEFT JOIN MARGEN M ON M.CodigoMargen = L.CodigoMargen LEFT JOIN MOTDENOF D ON D.Codigo "
                            "= L.CodigoMotivoDenegacion WHERE L.NumeroOferta = ? AND L.Linea >= ? AND L.Linea <= ?");
}

// Drops all the kept grid data at once. The statement goes too because its text depends on the
// route parameter and on which document tables exist. Call it before Table2->Refresh(), so that
// the calculated columns read again.
void TfOCLIOFER::OlvidarDatosRejilla()
{
    fSentenciaPagina.clear();
    fPaginaDatos.Olvidar();
    fPaginaCostes.Olvidar();
    fDescripcionesMargen.clear();
    fMotivosDenegacion.clear();
    fLecturasRejilla = 0;
}

// Gives the stored data of a line through a page cache keyed by offer and line. The function
// passed to it loads a whole range of lines, and as a side effect fills the two description caches
// used by DescripcionMargen and MotivoDenegacion.
const TfOCLIOFER::TDatosLinea& TfOCLIOFER::DatosLinea(int Linea)
{
    const int oferta = NumeroOfertaActual();
    return fPaginaDatos.Valor(oferta, Linea, [&](int Desde, int Hasta) {
        QHash<int, TDatosLinea> pagina;
        fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
        // Without a connection or an offer number the page is empty and no statement is made.
        if (!c || oferta == 0)
            return pagina;
        // One statement per page, its text made once after each refresh.
        if (fSentenciaPagina.isEmpty())
            fSentenciaPagina = SentenciaPaginaRejilla(*c);
        const QString& sql = fSentenciaPagina;
        // Counts the readings made since the last OlvidarDatosRejilla.
        ++fLecturasRejilla;
        c->ReadRows(sql, {oferta, Desde, Hasta}, 8, [&](const QVariant* v) {
            TDatosLinea& d = pagina[v[0].toInt()];
            d.Cantidad = v[1].toDouble();
            d.TieneRuta = v[2].toInt() != 0;
            d.TieneDocumentos = v[3].toInt() != 0;
            // A code the join did not find has no description (a margin
            // code with blanks around it is looked for trimmed, by itself).
            const QString margen = v[4].toString();
            // A code such as "M1 " without a description is left out on purpose: storing an empty
            // text under "M1" would stop DescripcionMargen from looking the trimmed code up.
            if (!v[5].isNull() || margen == margen.trimmed())
                fDescripcionesMargen.insert(margen.trimmed(), v[5].toString());
            // A null reason becomes code 0 with an empty text. Keeping that entry saves
            // MotivoDenegacion a query for lines that were not denied.
            fMotivosDenegacion.insert(v[6].toInt(), v[7].toString());
        });
        return pagina;
    });
}

// Gives the route's unit cost already formatted. Its page builds on DatosLinea, which tells which
// lines have a route and their stored quantity, so both caches have to be forgotten together.
QString TfOCLIOFER::CosteRutaMostrado(int Linea)
{
    const int oferta = NumeroOfertaActual();
    return fPaginaCostes.Valor(oferta, Linea, [&](int Desde, int Hasta) {
        // The routes' unit costs of the page's lines that have a route, at
        // their stored quantity, kept as shown: a cost differs from its
        // route's when the two read differently.
        QHash<int, QString> pagina;
        QHash<int, double> cantidades;
        // Goes through every number of the range, including gaps in the numbering; just the lines
        // with a route are kept.
        for (int l = Desde; l <= Hasta; ++l)
            if (const TDatosLinea& d = DatosLinea(l); d.TieneRuta)
                cantidades.insert(l, d.Cantidad);
        // When no line of the page has a route the costs are not asked for, and the page stays
        // empty.
        if (cantidades.isEmpty() || !MDAlmacen || oferta == 0)
            return pagina;
        ++fLecturasRejilla;
        const QHash<QString, double> costes = PreciosCostoUnitariosOferta(*MDAlmacen, oferta, cantidades);
        // The costs come keyed by document, "offer/line". A line missing from the answer takes the
        // default 0 and is shown as a cost of zero.
        const QString prefijo = QString::number(oferta) + u'/';
        for (auto l = cantidades.cbegin(); l != cantidades.cend(); ++l)
            pagina.insert(l.key(),
                          fw::FormatearConPlantilla(costes.value(prefijo + QString::number(l.key())), kMascaraCoste));
        return pagina;
    });
}

// The description of a code the pages did not bring (typed in the line
// being edited), read by itself and kept with the others.
template <class TCodigo>
QString TfOCLIOFER::DescripcionDeCodigo(QHash<TCodigo, QString>& Descripciones, const TCodigo& Codigo,
                                        const QString& Sql)
{
    // An empty description counts as found, so a code already known to have none is not queried
    // again.
    if (const auto it = Descripciones.constFind(Codigo); it != Descripciones.cend())
        return it.value();
    QString descripcion;
    if (fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr) {
        ++fLecturasRejilla;
        c->ReadRows(Sql, {QVariant::fromValue(Codigo)}, 1, [&](const QVariant* v) { descripcion = v[0].toString(); });
    }
    // Stored even when no row was found or there was no connection; the entry lasts until
    // OlvidarDatosRejilla.
    Descripciones.insert(Codigo, descripcion);
    return descripcion;
}

// Expects the code already trimmed, as the cache keys are. An empty code returns at once, without
// a query.
QString TfOCLIOFER::DescripcionMargen(const QString& Codigo)
{
    return Codigo.isEmpty()
               ? QString()
               : DescripcionDeCodigo(fDescripcionesMargen, Codigo,
                                     QStringLiteral("SELECT Descripcion FROM MARGEN WHERE CodigoMargen = ?"));
}

// Code 0 has no shortcut of its own: it is normally answered by the entry that the pages leave for
// lines without a reason.
QString TfOCLIOFER::MotivoDenegacion(int Codigo)
{
    return DescripcionDeCodigo(fMotivosDenegacion, Codigo,
                               QStringLiteral("SELECT Descripcion FROM MOTDENOF WHERE Codigo = ?"));
}

// Fills the four calculated columns of the current line from the kept pages, so that drawing a
// line does not normally cost a query.
void TfOCLIOFER::Table2CalcFields(QObject*)
{
    const TDatosLinea d = DatosLinea(Table2->FieldByName(QStringLiteral("Linea"))->AsInteger());
    // A line has a route only while routes are active (the page's reading
    // looks for them then alone).
    Table2->FieldByName(QStringLiteral("TieneRutaAuxiliar"))
        ->SetAsString(d.TieneRuta ? QStringLiteral("SI") : QStringLiteral("NO"));
    // The SI is what IconoCeldaDocumentos looks for in the cell to put the icon there; the blanks
    // leave the cell without one.
    Table2->FieldByName(QStringLiteral("DocumentacionElectronica"))
        ->SetAsString(d.TieneDocumentos ? QStringLiteral("SI") : QStringLiteral("  "));
    // Trimmed to match the keys under which DatosLinea keeps the descriptions.
    Table2->FieldByName(QStringLiteral("DescripcionMargen"))
        ->SetAsString(DescripcionMargen(Table2->FieldByName(QStringLiteral("CodigoMargen"))->AsString().trimmed()));
    Table2->FieldByName(QStringLiteral("LUCodigoMotivoDenegacion"))
        ->SetAsString(MotivoDenegacion(Table2->FieldByName(QStringLiteral("CodigoMotivoDenegacion"))->AsInteger()));
}

// Chooses the text colour of one cell. Red for the route column or for an outdated cost goes
// before the colour of the line's state, which is used in the remaining cases.
QColor TfOCLIOFER::ColorTextoLinea(TDataSet& Lineas, const QString& Campo)
{
    const QString estado = Lineas.FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
    const int linea = Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger();
    const bool ruta = DatosLinea(linea).TieneRuta;
    const QColor rojo = GetBetterColor(ColorBGR(0x0000FF));
    if (ruta && Campo.compare(QLatin1String("TieneRutaAuxiliar"), Qt::CaseInsensitive) == 0)
        return rojo;
    // Accepted, denied and replaced lines skip the comparison, so their cost keeps the colour of
    // the state and the route's cost is not read for them.
    if (ruta && Campo.compare(QLatin1String("PrecioCosto"), Qt::CaseInsensitive) == 0 && MDAlmacen
        && estado != QLatin1String("Aceptada") && estado != QLatin1String("Denegada")
        && estado != QLatin1String("Sustituida")) {
        // An outdated cost: the route's unit cost for the quantity, compared
        // as both are shown.
        QString coste = CosteRutaMostrado(linea);
        // A line that the page of costs did not bring is compared as a cost of zero, in the same
        // format.
        if (coste.isEmpty())
            coste = fw::FormatearConPlantilla(0.0, kMascaraCoste);
        // The texts are compared rather than the numbers: 12.341 and 12.342 read the same and are
        // not marked, while 12.50 against 12.70 is.
        if (fw::FormatearConPlantilla(Lineas.FieldByName(QStringLiteral("PrecioCosto"))->AsFloat(), kMascaraCoste)
            != coste)
            return rojo;
    }
    return ColorEstado(estado);
}

// The background depends on the line number alone, not on the state.
QColor TfOCLIOFER::ColorFondoLinea(TDataSet& Lineas)
{
    return fw::ventas::ColorFondoLineaEco(Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger());
}

// On the documents column it opens the line's attached documents; on an article, supplier or
// margin code it opens a search and writes the choice into the line. Other columns do nothing.
void TfOCLIOFER::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        if (!campo || TModuloDatos::EsTablaVacia(Table2))
            return;
        const QString nombre = campo->FieldName();
        if (nombre == QLatin1String("DocumentacionElectronica")) {
            if (ModuloDatos)
                ModuloDatos->DocumentacionElectronica(QStringLiteral("LOFERTA"),
                                                      QString::number(NumeroOfertaActual()) + u'|'
                                                          + Table2->FieldByName(QStringLiteral("Linea"))->AsString());
            // Documents may have been added or removed meanwhile, so the kept marker can no longer
            // be relied on.
            OlvidarDatosRejilla();
            return;
        }
        QString tabla, filtro;
        if (nombre == QLatin1String("CodigoArticulo"))
            tabla = QStringLiteral("ARTICULO");
        else if (nombre == QLatin1String("CodigoProveedor"))
            tabla = QStringLiteral("PROVEEDR");
        else if (nombre == QLatin1String("CodigoMargen")
                 && Table2->FieldByName(QStringLiteral("TipoPrecio"))->AsString().trimmed() == QLatin1String("Costo")) {
            tabla = QStringLiteral("MARGEN");
            filtro = QStringLiteral("Tipo='Hoja Ruta Aux.'");
        }
        if (tabla.isEmpty())
            return;
        // Editing starts before the search opens, so that a line that cannot be edited ends here
        // without asking the user to choose.
        try {
            if (!EditandoLineas())
                Table2->Edit();
        } catch (const std::exception&) {
            return;
        }
        const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(tabla, 0, filtro, QString());
        // The first column of the chosen row is the code. A cancelled search leaves the field
        // unchanged, with the line still in editing.
        if (r && !r->isEmpty())
            Table2->FieldByName(nombre)->SetAsString(r->first());
    });
}

// The grid's own selection mode is the switch, with no separate flag. Multiple selection takes
// whole rows and single selection takes cells, so mode and behaviour change together.
void TfOCLIOFER::SeleccionMultiple1Click(QObject*)
{
    const bool multiple = Rejilla->selectionMode() == QAbstractItemView::ExtendedSelection;
    Rejilla->setSelectionMode(multiple ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    Rejilla->setSelectionBehavior(multiple ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TfOCLIOFER::RestaurarConfiguracionRejilla1Click(QObject*)
{
    Proteger([this] {
        // The stored layout is identified by the form's object name together with the grid.
        if (ModuloDatos)
            ModuloDatos->EliminarConfiguracionGrid(objectName(), Rejilla);
    });
}

// Called by the delegate for each cell it prepares. Returns a null icon for an invalid index,
// another column or a cell whose text is not SI, and the delegate then draws nothing in it.
QIcon TfOCLIOFER::IconoCeldaDocumentos(const QModelIndex& Celda) const
{
    const TField* campo = Celda.isValid() ? Rejilla->CampoDeColumna(Celda.column()) : nullptr;
    if (!campo || campo->FieldName().compare(QLatin1String("DocumentacionElectronica"), Qt::CaseInsensitive) != 0
        || Celda.data(Qt::DisplayRole).toString() != QLatin1String("SI"))
        return QIcon();
    return style()->standardIcon(QStyle::SP_FileDialogContentsView);
}

// Ties the icon delegate to whichever column now shows the documents field. It has to run again
// when the columns are rearranged, because delegates are set by position.
void TfOCLIOFER::MarcarColumnaDocumentos()
{
    // Created once and reused in later calls; the grid is its parent.
    if (!fDelegadoDocumentos)
        fDelegadoDocumentos = new TDelegadoDocumentosOferta(this, Rejilla);
    for (int i = 0; i < Rejilla->model()->columnCount(); ++i) {
        const TField* campo = Rejilla->CampoDeColumna(i);
        const bool documentos =
            campo && campo->FieldName().compare(QLatin1String("DocumentacionElectronica"), Qt::CaseInsensitive) == 0;
        // The null matters: it takes the delegate away from a column that held the documents
        // before and now shows another field, whose text would otherwise be hidden.
        Rejilla->setItemDelegateForColumn(i, documentos ? fDelegadoDocumentos : nullptr);
    }
}

// Puts the route's present unit cost into the current line. It applies to lines of price type
// Costo that have a route; others are left alone without a message.
void TfOCLIOFER::ActualizarPrecioCosto1Click(QObject*)
{
    Proteger([this] {
        if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2))
            return;
        // The lines as they are now (a line being typed is not read again).
        if (!EditandoLineas()) {
            // Forgotten first, so that the refresh recalculates TieneRutaAuxiliar, tested just
            // below, from the database.
            OlvidarDatosRejilla();
            Table2->Refresh();
        }
        if (Table2->FieldByName(QStringLiteral("TipoPrecio"))->AsString().trimmed() != QLatin1String("Costo")
            || Table2->FieldByName(QStringLiteral("TieneRutaAuxiliar"))->AsString() != QLatin1String("SI"))
            return;
        try {
            // Thrown so that a missing warehouse module ends in the same warning as a failed
            // calculation.
            if (!MDAlmacen)
                throw std::runtime_error("sin módulo de almacén");
            if (!EditandoLineas())
                Table2->Edit();
            double materiales = 0, internas = 0, externas = 0;
            // Uses the quantity now in the line, which may be typed and not yet saved, unlike the
            // stored one behind the grid's colours.
            const double coste = MDAlmacen->PrecioCostoUnitario(
                QString::number(NumeroOfertaActual()) + u'/' + Table2->FieldByName(QStringLiteral("Linea"))->AsString(),
                Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat(), materiales, internas, externas);
            // Assigned last, so a failure in the calculation leaves the old cost. The line stays
            // in editing; nothing is saved here.
            Table2->FieldByName(QStringLiteral("PrecioCosto"))->SetAsFloat(coste);
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡No ha sido posible actualizar el Precio Costo!"));
        }
    });
}

// ------------------------------------------------------------ the route panel

void TfOCLIOFER::CrearPanelRutas()
{
    // The form's members set below point to the panel's own table, data source and grid and are
    // not copies. SeguirLineaRutas uses Rutas and Table11, so this has to run before it.
    Rutas = new TPanelRutaAuxiliar(this, AreaCliente());
    PanelRutas = Rutas;
    Table11 = Rutas->Table11;
    DataSource11 = Rutas->DataSource11;
    RejillaRutas = Rutas->RejillaRutas;
}

// Keeps the route panel on the current line of the offer. It does nothing until the tables are
// open and while routes are inactive.
void TfOCLIOFER::SeguirLineaRutas()
{
    if (!fTablasAbiertas || !MDOfertas || MDOfertas->ParametrosRutasAuxiliaresActivadas() != QLatin1String("SI")
        || !Table2->Active() || !Table1->Active())
        return;
    const bool nueva = Table2->State() == TDataSetState::dsInsert;
    const QString documento =
        QString::number(NumeroOfertaActual()) + u'/' + Table2->FieldByName(QStringLiteral("Linea"))->AsString();
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    // The article is part of the key, so changing it on the same line loads the panel again:
    // "125/3|A" is not "125/3|B".
    const QString clave = documento + u'|' + articulo;
    // The panel already shows it; a line being added leaves an empty panel
    // as it is.
    if (clave == fDocumentoRutas || (nueva && (!Table11->Active() || TModuloDatos::EsTablaVacia(Table11))))
        return;
    // Every route of the document and article.
    Rutas->Mostrar(documento, articulo);
    // Noted after the panel has loaded; if Mostrar throws, the old key remains and the next call
    // tries again.
    fDocumentoRutas = clave;
}
