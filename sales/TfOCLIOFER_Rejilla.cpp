// The offer window's line grid: the calculated columns (route, margin,
// attached documents, reason of denial) read for the whole offer at once
// and kept until the lines change, the colours of a line, and the grid's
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

// A colour written as the usual 24-bit blue-green-red number.
QColor ColorBGR(unsigned Valor)
{
    return QColor(static_cast<int>(Valor & 0xFF), static_cast<int>((Valor >> 8) & 0xFF),
                  static_cast<int>((Valor >> 16) & 0xFF));
}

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

// The line number of an "offer/line" document of the offer; -1 otherwise.
int LineaDocumento(const QString& Documento, const QString& Prefijo)
{
    if (!Documento.startsWith(Prefijo))
        return -1;
    bool ok = false;
    const int l = Documento.mid(Prefijo.size()).trimmed().toInt(&ok);
    return ok ? l : -1;
}

// The attached-documents column: the marker in place of the text.
class TDelegadoDocumentosOferta : public QStyledItemDelegate {
public:
    TDelegadoDocumentosOferta(const TfOCLIOFER* Form, QObject* Padre) : QStyledItemDelegate(Padre), form_(Form) { }

protected:
    void initStyleOption(QStyleOptionViewItem* Opcion, const QModelIndex& Celda) const override
    {
        QStyledItemDelegate::initStyleOption(Opcion, Celda);
        Opcion->text.clear();
        const QIcon icono = form_->IconoCeldaDocumentos(Celda);
        if (icono.isNull())
            return;
        Opcion->icon = icono;
        Opcion->features |= QStyleOptionViewItem::HasDecoration;
        Opcion->decorationAlignment = Qt::AlignCenter;
    }

private:
    const TfOCLIOFER* form_;
};

const QString kMascaraCoste = QStringLiteral("#,##0.00");

} // namespace tfOcliOferRejilla

using namespace tfOcliOferRejilla;

void TfOCLIOFER::OlvidarDatosRejilla()
{
    fOfertaDatosRejilla = -1;
    fDatosLineas.clear();
    fCostesRuta.clear();
    fCostesLeidos = false;
    fDescripcionesMargen.clear();
    fMotivosDenegacion.clear();
}

void TfOCLIOFER::CargarDatosRejilla()
{
    const int oferta = NumeroOfertaActual();
    if (oferta == fOfertaDatosRejilla)
        return;
    fDatosLineas.clear();
    fCostesRuta.clear();
    fCostesLeidos = false;
    fOfertaDatosRejilla = oferta;
    fLecturasRejilla = 0;
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (!c || oferta == 0)
        return;
    const QString prefijo = QString::number(oferta) + u'/';
    if (MDOfertas->ParametrosRutasAuxiliaresActivadas() == QLatin1String("SI")) {
        ++fLecturasRejilla;
        c->ReadRows(QStringLiteral("SELECT DISTINCT NumeroDocumento FROM RUTAAUX WHERE NumeroDocumento LIKE ?"),
                    {prefijo + u'%'}, 1, [&](const QVariant* v) {
                        const int l = LineaDocumento(v[0].toString(), prefijo);
                        if (l >= 0)
                            fDatosLineas[l].TieneRuta = true;
                    });
    }
    // The attached documents of every line ("offer|line") in one reading
    // per table that keeps them.
    const QString clave = QString::number(oferta) + u'|';
    for (const char* tabla : {"VARUZUZO", "BLOBTAB"}) {
        ++fLecturasRejilla;
        c->ReadRows(QStringLiteral("SELECT DISTINCT ClaveTabla FROM ") + QLatin1String(tabla)
                        + QStringLiteral(" WHERE NombreTabla = ? AND ClaveTabla LIKE ?"),
                    {QStringLiteral("LOFERTA"), clave + u'%'}, 1, [&](const QVariant* v) {
                        const int l = LineaDocumento(v[0].toString(), clave);
                        if (l >= 0)
                            fDatosLineas[l].TieneDocumentos = true;
                    });
    }
    {
        fDescripcionesMargen.clear();
        fMotivosDenegacion.clear();
        ++fLecturasRejilla;
        c->ReadRows(
            QStringLiteral("SELECT CodigoMargen, Descripcion FROM MARGEN ORDER BY CodigoMargen"), {}, 2,
            [&](const QVariant* v) { fDescripcionesMargen.insert(v[0].toString().trimmed(), v[1].toString()); });
        ++fLecturasRejilla;
        c->ReadRows(QStringLiteral("SELECT Codigo, Descripcion FROM MOTDENOF ORDER BY Codigo"), {}, 2,
                    [&](const QVariant* v) { fMotivosDenegacion.insert(v[0].toInt(), v[1].toString()); });
    }
}

void TfOCLIOFER::CargarCostesRuta()
{
    // The routes' unit costs of every line with a route, at its quantity,
    // in one reading for the whole offer.
    fCostesLeidos = true;
    fCostesRuta.clear();
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    const int oferta = NumeroOfertaActual();
    if (!c || !MDAlmacen || oferta == 0)
        return;
    QHash<int, double> cantidades;
    ++fLecturasRejilla;
    c->ReadRows(QStringLiteral("SELECT Linea, Cantidad FROM LOFERTA WHERE NumeroOferta = ?"), {oferta}, 2,
                [&](const QVariant* v) {
                    if (fDatosLineas.value(v[0].toInt()).TieneRuta)
                        cantidades.insert(v[0].toInt(), v[1].toDouble());
                });
    if (cantidades.isEmpty())
        return;
    ++fLecturasRejilla;
    const QHash<QString, double> costes = PreciosCostoUnitariosOferta(*MDAlmacen, oferta, cantidades);
    const QString prefijo = QString::number(oferta) + u'/';
    // Kept as shown: a cost differs from its route's when the two read
    // differently.
    for (auto l = cantidades.cbegin(); l != cantidades.cend(); ++l)
        fCostesRuta.insert(l.key(),
                           fw::FormatearConPlantilla(costes.value(prefijo + QString::number(l.key())), kMascaraCoste));
}

void TfOCLIOFER::Table2CalcFields(QObject*)
{
    CargarDatosRejilla();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    // A line has a route only while routes are active (the reading of the
    // refresh looks for them then alone).
    const TDatosLinea d = fDatosLineas.value(linea);
    Table2->FieldByName(QStringLiteral("TieneRutaAuxiliar"))
        ->SetAsString(d.TieneRuta ? QStringLiteral("SI") : QStringLiteral("NO"));
    Table2->FieldByName(QStringLiteral("DocumentacionElectronica"))
        ->SetAsString(d.TieneDocumentos ? QStringLiteral("SI") : QStringLiteral("  "));
    const QString margen = Table2->FieldByName(QStringLiteral("CodigoMargen"))->AsString().trimmed();
    Table2->FieldByName(QStringLiteral("DescripcionMargen"))
        ->SetAsString(margen.isEmpty() ? QString() : fDescripcionesMargen.value(margen));
    Table2->FieldByName(QStringLiteral("LUCodigoMotivoDenegacion"))
        ->SetAsString(
            fMotivosDenegacion.value(Table2->FieldByName(QStringLiteral("CodigoMotivoDenegacion"))->AsInteger()));
}

QColor TfOCLIOFER::ColorTextoLinea(TDataSet& Lineas, const QString& Campo)
{
    CargarDatosRejilla();
    const QString estado = Lineas.FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
    const int linea = Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger();
    const bool ruta = fDatosLineas.value(linea).TieneRuta;
    const QColor rojo = GetBetterColor(ColorBGR(0x0000FF));
    if (ruta && Campo.compare(QLatin1String("TieneRutaAuxiliar"), Qt::CaseInsensitive) == 0)
        return rojo;
    if (ruta && Campo.compare(QLatin1String("PrecioCosto"), Qt::CaseInsensitive) == 0 && MDAlmacen
        && estado != QLatin1String("Aceptada") && estado != QLatin1String("Denegada")
        && estado != QLatin1String("Sustituida")) {
        // An outdated cost: the route's unit cost for the quantity, compared
        // as both are shown.
        if (!fCostesLeidos)
            CargarCostesRuta();
        if (fw::FormatearConPlantilla(Lineas.FieldByName(QStringLiteral("PrecioCosto"))->AsFloat(), kMascaraCoste)
            != fCostesRuta.value(linea, fw::FormatearConPlantilla(0.0, kMascaraCoste)))
            return rojo;
    }
    return ColorEstado(estado);
}

QColor TfOCLIOFER::ColorFondoLinea(TDataSet& Lineas)
{
    return Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger() > 8999 ? ColorBGR(0xC0DCC0) : QColor();
}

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
        try {
            if (!EditandoLineas())
                Table2->Edit();
        } catch (const std::exception&) {
            return;
        }
        const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(tabla, 0, filtro, QString());
        if (r && !r->isEmpty())
            Table2->FieldByName(nombre)->SetAsString(r->first());
    });
}

void TfOCLIOFER::DBGrid1EditButtonClick(QObject*)
{
    Proteger([this] {
        if (TModuloDatos::EsTablaVacia(Table2) && !EditandoLineas())
            return;
        try {
            if (!EditandoLineas())
                Table2->Edit();
        } catch (const std::exception&) {
            return;
        }
        const std::optional<QString> texto = ServiciosBusqueda().VisualizarAsignarCampoTexto(
            Table2,
            QStringLiteral("Artículo ") + Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString()
                + QStringLiteral(" - Descripción Ampliada"),
            QStringLiteral("DescripcionAmpliada"));
        if (texto)
            Table2->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
    });
}

void TfOCLIOFER::SeleccionMultiple1Click(QObject*)
{
    const bool multiple = Rejilla->selectionMode() == QAbstractItemView::ExtendedSelection;
    Rejilla->setSelectionMode(multiple ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    Rejilla->setSelectionBehavior(multiple ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TfOCLIOFER::RestaurarConfiguracionRejilla1Click(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->EliminarConfiguracionGrid(objectName(), Rejilla);
    });
}

QIcon TfOCLIOFER::IconoCeldaDocumentos(const QModelIndex& Celda) const
{
    const TField* campo = Celda.isValid() ? Rejilla->CampoDeColumna(Celda.column()) : nullptr;
    if (!campo || campo->FieldName().compare(QLatin1String("DocumentacionElectronica"), Qt::CaseInsensitive) != 0
        || Celda.data(Qt::DisplayRole).toString() != QLatin1String("SI"))
        return QIcon();
    return style()->standardIcon(QStyle::SP_FileDialogContentsView);
}

void TfOCLIOFER::MarcarColumnaDocumentos()
{
    if (!fDelegadoDocumentos)
        fDelegadoDocumentos = new TDelegadoDocumentosOferta(this, Rejilla);
    for (int i = 0; i < Rejilla->model()->columnCount(); ++i) {
        const TField* campo = Rejilla->CampoDeColumna(i);
        const bool documentos =
            campo && campo->FieldName().compare(QLatin1String("DocumentacionElectronica"), Qt::CaseInsensitive) == 0;
        Rejilla->setItemDelegateForColumn(i, documentos ? fDelegadoDocumentos : nullptr);
    }
}

void TfOCLIOFER::ActualizarPrecioCosto1Click(QObject*)
{
    Proteger([this] {
        if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2))
            return;
        // The lines as they are now (a line being typed is not read again).
        if (!EditandoLineas()) {
            OlvidarDatosRejilla();
            Table2->Refresh();
        }
        if (Table2->FieldByName(QStringLiteral("TipoPrecio"))->AsString().trimmed() != QLatin1String("Costo")
            || Table2->FieldByName(QStringLiteral("TieneRutaAuxiliar"))->AsString() != QLatin1String("SI"))
            return;
        try {
            if (!MDAlmacen)
                throw std::runtime_error("sin módulo de almacén");
            if (!EditandoLineas())
                Table2->Edit();
            double materiales = 0, internas = 0, externas = 0;
            const double coste = MDAlmacen->PrecioCostoUnitario(
                QString::number(NumeroOfertaActual()) + u'/' + Table2->FieldByName(QStringLiteral("Linea"))->AsString(),
                Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat(), materiales, internas, externas);
            Table2->FieldByName(QStringLiteral("PrecioCosto"))->SetAsFloat(coste);
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡No ha sido posible actualizar el Precio Costo!"));
        }
    });
}

// ------------------------------------------------------------ the route panel

void TfOCLIOFER::CrearPanelRutas()
{
    PanelRutas = new QWidget(AreaCliente());
    PanelRutas->setObjectName(QStringLiteral("PanelRutas"));
    auto* disposicion = new QVBoxLayout(PanelRutas);
    disposicion->setContentsMargins(0, 0, 0, 0);
    Table11 = new TZRBTable(this);
    Table11->setObjectName(QStringLiteral("Table11"));
    Table11->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Table11->SetTableName(QStringLiteral("RUTAAUX"));
    Table11->SetReadOnly(true);
    DataSource11 = new TZRBDataSource(this);
    DataSource11->setObjectName(QStringLiteral("DataSource11"));
    DataSource11->SetDataSet(Table11);
    RejillaRutas = new TZRBDBGrid(PanelRutas);
    RejillaRutas->setObjectName(QStringLiteral("DBGrid11"));
    RejillaRutas->SetDataSource(DataSource11);
    RejillaRutas->ReadOnly = true;
    const auto columna = [](const char* Campo, const QString& Titulo, int Ancho) {
        fw::ui::TColumn c;
        c.FieldName = QLatin1String(Campo);
        c.Title = Titulo;
        c.Width = Ancho;
        c.ReadOnly = true;
        return c;
    };
    RejillaRutas->SetColumns({columna("NumeroDocumento", QStringLiteral("Documento"), 90),
                              columna("CodigoArticulo", QStringLiteral("Artículo"), 120),
                              columna("CodigoRuta", QStringLiteral("Ruta"), 90),
                              columna("Version", QStringLiteral("Versión"), 60),
                              columna("CantidadLote", QStringLiteral("Cantidad Lote"), 90)});
    disposicion->addWidget(RejillaRutas);
}

void TfOCLIOFER::SeguirLineaRutas()
{
    if (!fTablasAbiertas || !MDOfertas || MDOfertas->ParametrosRutasAuxiliaresActivadas() != QLatin1String("SI")
        || !Table2->Active() || !Table1->Active())
        return;
    const bool nueva = Table2->State() == TDataSetState::dsInsert;
    const QString documento =
        QString::number(NumeroOfertaActual()) + u'/' + Table2->FieldByName(QStringLiteral("Linea"))->AsString();
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    const QString clave = documento + u'|' + articulo;
    // The panel already shows it; a line being added leaves an empty panel
    // as it is.
    if (clave == fDocumentoRutas || (nueva && (!Table11->Active() || TModuloDatos::EsTablaVacia(Table11))))
        return;
    if (!Table11->Active())
        Table11->Open();
    // Every route of the document and article: the range over the first
    // two key fields (an empty bound of the third would be a null one).
    Table11->SetRange({documento, articulo}, {documento, articulo});
    fDocumentoRutas = clave;
}
