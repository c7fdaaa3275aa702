// The offer window's line grid: the calculated columns (route, margin,
// attached documents, reason of denial) read for the whole offer at once
// and kept until the lines change, the colours of a line, and the grid's
// searches, text editor, multiple selection and layout reset.
#include "sales/TfOCLIOFER.h"

#include "common/services/Aspecto.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>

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

} // namespace tfOcliOferRejilla

using namespace tfOcliOferRejilla;

void TfOCLIOFER::OlvidarDatosRejilla()
{
    fOfertaDatosRejilla = -1;
    fDatosLineas.clear();
    fCostesRuta.clear();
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

void TfOCLIOFER::Table2CalcFields(QObject*)
{
    CargarDatosRejilla();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    const TDatosLinea d = fDatosLineas.value(linea);
    const bool rutas = MDOfertas && MDOfertas->ParametrosRutasAuxiliaresActivadas() == QLatin1String("SI");
    Table2->FieldByName(QStringLiteral("TieneRutaAuxiliar"))
        ->SetAsString(rutas && d.TieneRuta ? QStringLiteral("SI") : QStringLiteral("NO"));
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
    const bool ruta =
        fDatosLineas.value(linea).TieneRuta && MDOfertas->ParametrosRutasAuxiliaresActivadas() == QLatin1String("SI");
    const QColor rojo = GetBetterColor(ColorBGR(0x0000FF));
    if (ruta && Campo.compare(QLatin1String("TieneRutaAuxiliar"), Qt::CaseInsensitive) == 0)
        return rojo;
    if (ruta && Campo.compare(QLatin1String("PrecioCosto"), Qt::CaseInsensitive) == 0 && MDAlmacen
        && estado != QLatin1String("Aceptada") && estado != QLatin1String("Denegada")
        && estado != QLatin1String("Sustituida")) {
        // An outdated cost: the route's unit cost for the quantity, compared
        // as both are shown.
        if (!fCostesRuta.contains(linea)) {
            double m = 0, i = 0, e = 0;
            ++fLecturasRejilla;
            fCostesRuta.insert(linea, MDAlmacen->PrecioCostoUnitario(
                                          QString::number(NumeroOfertaActual()) + u'/' + QString::number(linea),
                                          Lineas.FieldByName(QStringLiteral("Cantidad"))->AsFloat(), m, i, e));
        }
        const QString mascara = QStringLiteral("#,##0.00");
        if (fw::FormatearConPlantilla(Lineas.FieldByName(QStringLiteral("PrecioCosto"))->AsFloat(), mascara)
            != fw::FormatearConPlantilla(fCostesRuta.value(linea), mascara))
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
