// What the packing-list printouts share.
#include "shipping/packing/TfListadoEmpaque.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "printing/TfVAZEROVE.h"
#include "warehouse/TMDAlmacen.h"

#include <QLineEdit>

namespace {

// Gives the packing-list printouts their common range of delivery notes, the queries over it and
// the building of their rows. A derived window adds the two range fields in its constructor and
// takes presets into them; the range is then read back from those fields whenever it is needed.
// The filling code of a derived window walks notes and packing rows in note order, builds hashes
// keyed by column name and hands them over for the two temporary tables. Agreements and package
// types are looked up through small caches that this filling code owns for one run.
TfListadoImpreso::TAspecto AspectoEmpaque()
{
    TfListadoImpreso::TAspecto a;
    a.SinDatos = "No existen datos para listar.";
    return a;
}

} // namespace

TfListadoEmpaque::TfListadoEmpaque(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                   QWidget* Parent)
    : TfListadoDocumentos(NombreForm, Titulo, TipoDocumento, AspectoEmpaque(), Parent)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
}

TfListadoEmpaque::~TfListadoEmpaque() = default;

int TfListadoEmpaque::EnteroCampo(const QLineEdit* Campo)
{
    // Blank text, letters and numbers too large for an int all fail the conversion and count as 0,
    // so a caller cannot tell them from a typed 0.
    bool ok = false;
    const int n = Campo->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool TfListadoEmpaque::AbrirEnAlbaran(const QString& Clase, const QString& NombreForm, int NumeroAlbaran,
                                      const QStringList& Mas)
{
    if (!ModuloDatos)
        return false;
    // Set before the launcher is called, because the window takes its presets while it opens. The
    // note is both ends of the range: note 1250 without Mas gives "1250", "1250", and the values
    // of Mas start at position 2.
    ValoresInicialesPrograma(Clase) = QStringList{QString::number(NumeroAlbaran), QString::number(NumeroAlbaran)} + Mas;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, QStringLiteral("Create"));
    // Cleared whether or not a window came back, so that a later opening of the same class does
    // not start on this note.
    ValoresInicialesPrograma(Clase).clear();
    return form != nullptr;
}

bool TfListadoEmpaque::HayAlbaranes(int Desde, int Hasta)
{
    // One row is enough to answer, however wide the range. Both ends are included, and a range
    // typed backwards, such as 20 to 10, matches nothing.
    return Fila({QStringLiteral("NumeroAlbaran")},
                QStringLiteral("FROM ALBARAN WHERE NumeroAlbaran >= ? AND NumeroAlbaran <= ? ORDER BY NumeroAlbaran "
                               "LIMIT 1"),
                {Desde, Hasta})
        .Contiene(QStringLiteral("NumeroAlbaran"));
}

void TfListadoEmpaque::AgregarRangoAlbaranes()
{
    DesdeAlbaran = AgregarCampo("DesdeAlbaran", QStringLiteral("Desde Albarán"), QStringLiteral("0"), 9);
    HastaAlbaran = AgregarCampo("HastaAlbaran", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
}

bool TfListadoEmpaque::TomarRangoPreseleccionado(const QStringList& Valores)
{
    // A missing or unreadable preset becomes 0, so an empty list leaves the fields as they are.
    // Presets 0 and 500 are taken, since one of them is not 0.
    const int desde = Valores.value(0).trimmed().toInt();
    const int hasta = Valores.value(1).trimmed().toInt();
    if (desde == 0 && hasta == 0)
        return false;
    DesdeAlbaran->setText(QString::number(desde));
    HastaAlbaran->setText(QString::number(hasta));
    return true;
}

QPair<int, int> TfListadoEmpaque::RangoAlbaranes() const
{
    return {EnteroCampo(DesdeAlbaran), EnteroCampo(HastaAlbaran)};
}

QVariantList TfListadoEmpaque::ValoresRango() const
{
    const QPair<int, int> r = RangoAlbaranes();
    // The lower number goes first, to match the order of the two placeholders in the range
    // queries.
    return {r.first, r.second};
}

bool TfListadoEmpaque::HayDatos()
{
    const QPair<int, int> r = RangoAlbaranes();
    return HayAlbaranes(r.first, r.second);
}

QList<TFilaListado> TfListadoEmpaque::AlbaranesDelRango(const QStringList& Campos) const
{
    // The ascending order is a condition of RecorrerFilasAlbaran, which only moves forward through
    // the packing rows.
    return Filas(Campos,
                 QStringLiteral("FROM ALBARAN WHERE NumeroAlbaran >= ? AND NumeroAlbaran <= ? ORDER BY NumeroAlbaran"),
                 ValoresRango());
}

QHash<QString, QVariant> TfListadoEmpaque::CabeceraAlbaran(int Albaran)
{
    QHash<QString, QVariant> c;
    c.insert(QStringLiteral("NumeroAlbaran"), Albaran);
    c.insert(QStringLiteral("NumeroCopias"), 1);
    return c;
}

QHash<QString, QVariant> TfListadoEmpaque::LineaArticulo(int Albaran, int Linea, const QString& CodigoEnvase,
                                                         const TFilaListado& Envase, const QString& Articulo,
                                                         const QString& Descripcion)
{
    QHash<QString, QVariant> l;
    // The keys must be spelled like the names in the derived class's ColumnasLineas; the caller
    // adds the columns of its own printout to this hash.
    l.insert(QStringLiteral("NumeroAlbaran"), Albaran);
    l.insert(QStringLiteral("Linea"), Linea);
    l.insert(QStringLiteral("CodigoEnvase"), CodigoEnvase);
    l.insert(QStringLiteral("DescripcionEnvase"), Envase.Valor(QStringLiteral("Descripcion")));
    l.insert(QStringLiteral("TipoEnvase"), Envase.Valor(QStringLiteral("TipoEnvase")));
    l.insert(QStringLiteral("CodigoArticulo"), Articulo);
    l.insert(QStringLiteral("Descripcion"), Descripcion);
    return l;
}

void TfListadoEmpaque::EscribirCabecerasYLineas(TfVAZEROVE& Impresion, const QList<TColumnaTemporal>& ColumnasCabecera,
                                                const QList<QHash<QString, QVariant>>& Cabeceras,
                                                const QList<TColumnaTemporal>& ColumnasLineas,
                                                const QList<QHash<QString, QVariant>>& Lineas)
{
    EscribirFilas(*Impresion.Temporal, ColumnasCabecera, Cabeceras);
    EscribirFilas(*Impresion.LTemporal, ColumnasLineas, Lineas);
}

bool TfListadoEmpaque::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    // The cancel state is asked for after the base has done its work, so a stop during the filling
    // is seen here.
    TfListadoDocumentos::PrepararDatosListado(Impresion);
    return !ListadoCancelado();
}

std::optional<QVariantList> TfListadoEmpaque::TEspecificaciones::Leer(int Cliente, const QString& Articulo,
                                                                      const QString& Campos)
{
    // The fields asked for are part of the key, because one article is read once for its
    // alternative code and again for its packing quantity. The line break keeps the two texts
    // apart: "A" with "BC" and "AB" with "C" stay different keys.
    const QPair<int, QString> clave(Cliente, Articulo + u'\n' + Campos);
    const auto it = Leidas.constFind(clave);
    if (it != Leidas.cend())
        return it.value();
    std::optional<QVariantList> e;
    if (MDAlmacen && !Articulo.isEmpty())
        e = MDAlmacen->MirarEspecificacionCliente(Cliente, Articulo, Campos);
    // The lack of an agreement is stored too, so it is not looked up again for the next row of the
    // article.
    Leidas.insert(clave, e);
    return e;
}

QString TfListadoEmpaque::TEspecificaciones::CodigoAlternativo(int Cliente, const QString& Articulo)
{
    const std::optional<QVariantList> e = Leer(Cliente, Articulo, QStringLiteral("CodigoAlternativo"));
    return e && !e->isEmpty() ? e->first().toString() : QString();
}

const TFilaListado& TfListadoEmpaque::TEnvases::Envase(const QString& Codigo)
{
    auto it = Leidos.find(Codigo);
    if (it == Leidos.end())
        it = Leidos.insert(Codigo, Fila({QStringLiteral("Descripcion"), QStringLiteral("TipoEnvase")},
                                        QStringLiteral("FROM ENVASE WHERE Codigo = ?"), {Codigo}));
    // The reference points into the hash, so use it before asking for another package type, which
    // may insert and move the entries.
    return it.value();
}
