// The quality printouts: what they share.
#include "quality/TfListadoCalidad.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/format/Regional.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

namespace tfListadoCalidad {

// Gives the quality printouts their common readings and the inspection printouts their selection
// of reports. The article stock sits behind a callback held in one static: the installer fills it
// and StockArticuloCalidad reads it. In an inspection window the constructor creates the bounds
// with their defaults, TomarPreseleccion may overwrite them with a caller's presets,
// ValidarSeleccion checks the number bounds, and InformesSeleccionados queries by number, then
// filters and orders by document in memory.
TStockArticuloCalidad& Stock()
{
    // Being local to the function, the callback is built on first use, so installing it does not
    // depend on the order in which static objects start.
    static TStockArticuloCalidad stock;
    return stock;
}

} // namespace tfListadoCalidad

void InstalarStockArticuloCalidad(TStockArticuloCalidad Stock)
{
    // Replaces whatever was installed before; an empty function brings the answer back to 0.
    tfListadoCalidad::Stock() = std::move(Stock);
}

double StockArticuloCalidad(const QString& CodigoArticulo)
{
    return tfListadoCalidad::Stock() ? tfListadoCalidad::Stock()(CodigoArticulo) : 0;
}

// ------------------------------------------------------------ the quality printouts

TfListadoCalidad::TfListadoCalidad(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                   QWidget* Parent)
    : TfListadoDocumentos(NombreForm, Titulo, TipoDocumento, TAspecto(), Parent)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
}

TfListadoCalidad::~TfListadoCalidad() = default;

QStringList TfListadoCalidad::TomarPresets(const QString& Clase)
{
    return TomarValoresInicialesPrograma(Clase);
}

int TfListadoCalidad::Entero(const QString& Texto)
{
    // The whole trimmed text has to be an int: "12a" or a number beyond the int range gives 0,
    // while "-5" gives -5.
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

void TfListadoCalidad::EntradaDocumento(const QString& Documento, int& Registro, int& Linea)
{
    QString resto = Documento.trimmed();
    if (resto.startsWith(QLatin1String("RE:")))
        resto = resto.mid(3);
    // Unlike the line, the receipt has no fallback: it is 0 when the text before the "/" is not a
    // number.
    Registro = Entero(resto.section(u'/', 0, 0));
    Linea = resto.contains(u'/') ? Entero(resto.section(u'/', 1, 1)) : 0;
    if (Linea <= 0)
        Linea = 1;
}

QString TfListadoCalidad::TextoFecha(const QVariant& Valor)
{
    // The value passes through a one-field row so that it is read as a date by the same rules as a
    // field of the listing. Any time of day is dropped.
    TFilaListado f;
    f.Poner(QStringLiteral("Fecha"), Valor);
    const QDateTime fecha = f.Fecha(QStringLiteral("Fecha"));
    return fecha.isValid() ? fw::FechaRegional(fecha.date()) : QString();
}

const QStringList& TfListadoCalidad::CamposInforme()
{
    static const QStringList campos = {QStringLiteral("NumeroInforme"),
                                       QStringLiteral("Fecha"),
                                       QStringLiteral("NumeroDocumento"),
                                       QStringLiteral("NivelModificacion"),
                                       QStringLiteral("Cantidad"),
                                       QStringLiteral("CantidadDefectuosas"),
                                       QStringLiteral("CodigoOperario"),
                                       QStringLiteral("GradoAvance"),
                                       QStringLiteral("CodigoGama"),
                                       QStringLiteral("PiezasContables"),
                                       QStringLiteral("CantidadRecuperable"),
                                       QStringLiteral("CantidadRetenida"),
                                       QStringLiteral("Importe"),
                                       QStringLiteral("Tiempo"),
                                       QStringLiteral("CodigoDemerito"),
                                       QStringLiteral("PuntosDemerito"),
                                       QStringLiteral("Observaciones")};
    return campos;
}

const QStringList& TfListadoCalidad::CamposResponsabilidad()
{
    static const QStringList campos = {QStringLiteral("RealizadoPor"),       QStringLiteral("FechaRealizacion"),
                                       QStringLiteral("AprobadoPor"),        QStringLiteral("FechaAprobacion"),
                                       QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")};
    return campos;
}

QVariantList TfListadoCalidad::Responsabilidad(const QString& Tabla, const QString& Clave, const QStringList& Campos)
{
    // With no data module the answer is an empty list, the same as for a record without
    // responsibility, so callers must allow for a list shorter than Campos.
    if (!ModuloDatos)
        return {};
    const QVariant r = ModuloDatos->MirarRegistroResponsabilidad(Tabla, Clave, Campos.join(u';'));
    return r.isNull() ? QVariantList() : r.toList();
}

// ------------------------------------------------------------ the inspection printouts

TfListadoInspecciones::TfListadoInspecciones(const QString& NombreForm, const QString& Titulo, const QString& Clase,
                                             const TTipos& Tipos, QWidget* Parent)
    : TfListadoCalidad(NombreForm, Titulo, QString::fromUtf8(Tipos.TipoRecepcion), Parent), fClase(Clase)
{
    DesdeInforme = AgregarCampo("DesdeInforme", QStringLiteral("Desde Informe"), QStringLiteral("0"), 9);
    // Nine digits keep the default upper bound within an int; a longer number would make Entero
    // return 0 and leave the range empty.
    HastaInforme = AgregarCampo("HastaInforme", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeDocumento = AgregarCampo("DesdeDocumento", QStringLiteral("Desde Documento"), QString(), 20);
    // InformesSeleccionados compares this text with the same default to tell whether the user
    // narrowed the documents.
    HastaDocumento = AgregarCampo("HastaDocumento", QStringLiteral("Hasta"), HastaDocumentoDefecto(), 20);
    // The receipt type starts selected, in line with the document type handed to the base
    // constructor.
    TipoRecepcion = AgregarTipo(Tipos.NombreRecepcion, QString::fromUtf8(Tipos.TextoRecepcion),
                                QString::fromUtf8(Tipos.TipoRecepcion), true);
    TipoOF = AgregarTipo(Tipos.NombreOF, QString::fromUtf8(Tipos.TextoOF), QString::fromUtf8(Tipos.TipoOF), false);
}

TfListadoInspecciones::~TfListadoInspecciones() = default;

void TfListadoInspecciones::TomarPreseleccion()
{
    const QStringList p = TomarPresets(fClase);
    // Without either report number the presets count as absent and the window keeps its defaults,
    // even if document bounds were given. value() yields an empty text for positions the list does
    // not have.
    if (p.value(0).isEmpty() && p.value(1).isEmpty())
        return;
    // The presets replace all four bounds, empty ones included. A caller that gives a report
    // number must therefore give the upper document too: an empty one lets through only reports
    // with no document.
    DesdeInforme->setText(p.value(0));
    HastaInforme->setText(p.value(1));
    DesdeDocumento->setText(p.value(2));
    HastaDocumento->setText(p.value(3));
    if (p.value(4) == QLatin1String("Recepcion"))
        TipoRecepcion->setChecked(true);
    else
        TipoOF->setChecked(true);
}

bool TfListadoInspecciones::ValidarSeleccion()
{
    // Only the two report numbers are checked here; the document bounds are free text.
    return ValidarLimites({{DesdeInforme, "Desde Informe"}, {HastaInforme, "Hasta Informe"}});
}

QList<TFilaListado> TfListadoInspecciones::InformesSeleccionados(const QStringList& Campos) const
{
    const QString desde = DesdeDocumento->text();
    const QString hasta = HastaDocumento->text();
    // Decides the final order only; the loop applies the document bounds in either case.
    const bool porDocumento = !(desde.isEmpty() && hasta == HastaDocumentoDefecto());
    QList<TFilaListado> informes;
    // Campos must include NumeroDocumento, since both the filter and the sort read it from the
    // row.
    for (const TFilaListado& f :
         Filas(Campos,
               QStringLiteral("FROM INSPECC WHERE NumeroInforme >= ? AND NumeroInforme <= ? ORDER BY NumeroInforme"),
               {Entero(DesdeInforme->text()), Entero(HastaInforme->text())})) {
        // As texts, "10" comes before "9", so bounds from "9" to "10" select nothing.
        const QString documento = f.Texto(QStringLiteral("NumeroDocumento"));
        // The documents compare as texts by code point on every engine.
        if (QString::compare(documento, desde, Qt::CaseSensitive) < 0
            || QString::compare(documento, hasta, Qt::CaseSensitive) > 0)
            continue;
        informes << f;
    }
    if (porDocumento)
        std::stable_sort(informes.begin(), informes.end(), [](const TFilaListado& a, const TFilaListado& b) {
            return QString::compare(a.Texto(QStringLiteral("NumeroDocumento")),
                                    b.Texto(QStringLiteral("NumeroDocumento")), Qt::CaseSensitive)
                   < 0;
        });
    return informes;
}
