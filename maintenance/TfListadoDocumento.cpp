// The document listings over print templates: what the five members share.
#include "maintenance/TfListadoDocumento.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "printing/TfVAZEROVE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace tfListadoDocumento {

// The result is an argument of the base constructor, evaluated before the form's own members
// exist, so it must not depend on any of them.
TfListadoImpreso::TAspecto Aspecto()
{
    TfListadoImpreso::TAspecto a;
    a.NombrePlantillas = "EditCodigoImpreso";
    a.NombrePrevia = "cbVisualizacionPrevia";
    a.TextoPlantilla = TfListadoImpreso::TTextoPlantilla::Codigo;
    a.SinDatos = "No existen datos para listar.";
    a.ModoLectura = "Open";
    return a;
}

} // namespace tfListadoDocumento

// Looking up a class that has no preset stores an empty one and returns it, so callers need no
// existence check. The upper-cased key makes the class name case-insensitive. The reference points
// into a shared QHash: use it before another class is looked up, since an insertion can move the
// entries.
TPreseleccionListado& PreseleccionListado(const QString& ClaseFormulario)
{
    static QHash<QString, TPreseleccionListado> preselecciones;
    return preselecciones[ClaseFormulario.toUpper()];
}

// ------------------------------------------------------------ creation

TfListadoDocumento::TfListadoDocumento(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                       const QString& ClaseFormulario, QWidget* Parent)
    : TfListadoImpreso(NombreForm, Titulo, TipoDocumento, tfListadoDocumento::Aspecto(), Parent),
      EditCodigoImpreso(EditFormatoImpreso), cbVisualizacionPrevia(VisualizacionPrevia),
      fClaseFormulario(ClaseFormulario)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
    EditDesdeEquipo = AgregarCampo("EditDesdeEquipo", QStringLiteral("Desde Equipo"), QString());
    EditHastaEquipo = AgregarCampo("EditHastaEquipo", QStringLiteral("Hasta"), QStringLiteral("zzzzzzzzzz"));
    // A from-code left with an empty to-code closes the range on itself.
    connect(EditDesdeEquipo, &QLineEdit::editingFinished, this, [this] {
        // The to-code starts as zzzzzzzzzz, so this acts only once that field has been emptied:
        // from "B10" with an empty to-code gives B10 to B10.
        if (EditHastaEquipo->text().isEmpty() && !EditDesdeEquipo->text().isEmpty())
            EditHastaEquipo->setText(EditDesdeEquipo->text());
    });
}

TfListadoDocumento::~TfListadoDocumento() = default;

// The range preset for this class before the form existed.
void TfListadoDocumento::TomarPreseleccion()
{
    TPreseleccionListado& p = PreseleccionListado(fClaseFormulario);
    // One filled end is enough to apply both. With from "A5" and an empty to-code, the setter
    // below turns the latter into zzzzzzzzzz, leaving the range open upwards.
    if (!p.DesdeEquipoInicial.isEmpty() || !p.HastaEquipoInicial.isEmpty()) {
        SetDesdeEquipoInicial(p.DesdeEquipoInicial);
        SetHastaEquipoInicial(p.HastaEquipoInicial);
    }
    // The preset serves once; p refers to the stored entry, so clearing it keeps the next form of
    // this class from inheriting the range.
    p = TPreseleccionListado();
}

QString TfListadoDocumento::DesdeEquipo() const
{
    return EditDesdeEquipo->text();
}

QString TfListadoDocumento::HastaEquipo() const
{
    const QString hasta = EditHastaEquipo->text();
    return hasta.isEmpty() ? QStringLiteral("zzzzzzzzzz") : hasta;
}

void TfListadoDocumento::SetDesdeEquipoInicial(const QString& Valor)
{
    EditDesdeEquipo->setText(Valor);
}

void TfListadoDocumento::SetHastaEquipoInicial(const QString& Valor)
{
    EditHastaEquipo->setText(Valor.isEmpty() ? QStringLiteral("zzzzzzzzzz") : Valor);
}

// ------------------------------------------------------------ reading

QList<TFilaListado> TfListadoDocumento::Filas(const QStringList& Campos, const QString& RestoSQL,
                                              const QVariantList& Valores)
{
    return TfListadoImpreso::Filas(Campos, RestoSQL, Valores, QStringLiteral("Open"));
}

// A null or blank code returns an empty text without running a query, and a code with no row gives
// the same result. If several rows match, the first one counts.
QString TfListadoDocumento::NombreDe(const QString& Tabla, const QString& CampoClave, const QVariant& Codigo,
                                     const QString& Campo)
{
    if (Codigo.isNull() || Codigo.toString().trimmed().isEmpty())
        return QString();
    const QList<TFilaListado> filas =
        Filas({Campo}, QStringLiteral("FROM ") + Tabla + QStringLiteral(" WHERE ") + CampoClave + QStringLiteral(" = ?"),
              {Codigo});
    return filas.isEmpty() ? QString() : filas.first().Texto(Campo);
}

// The two boxes add up: with both ticked every equipment passes, with neither ticked none does.
bool TfListadoDocumento::PasaBaja(const TFilaListado& Equipo, const QCheckBox* Activos, const QCheckBox* ConBaja)
{
    // Empty, or a date before 1/1/1900, is no withdrawal.
    const bool baja = Equipo.Fecha(QStringLiteral("FechaBaja")).isValid();
    return (Activos->isChecked() && !baja) || (ConBaja->isChecked() && baja);
}

// ------------------------------------------------------------ the listing

QString TfListadoDocumento::DefinicionCabecera() const
{
    return Definicion(TituloCabecera(), CamposCabecera(), ClavePrimariaCabecera());
}

QString TfListadoDocumento::DefinicionLineas() const
{
    const QStringList lineas = CamposLineas();
    return lineas.isEmpty() ? QString()
                            : Definicion(QStringLiteral("Tabla Temporal 2"), lineas, IndiceLineas());
}

// Fills the temporary tables, one header per document followed by its lines, and returns false if
// the user cancels. Rows posted before the cancellation stay until the next run empties the
// tables.
bool TfListadoDocumento::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    TZRBTable& cabecera = *Impresion.Temporal;
    // A listing without line fields leaves this null, which turns the line-adding methods into
    // no-ops.
    fLineas = CamposLineas().isEmpty() ? nullptr : Impresion.LTemporal;
    cabecera.EmptyTable();
    if (fLineas)
        fLineas->EmptyTable();
    bool cancelado = false;
    const QList<TFilaListado> documentos = Documentos();
    for (const TFilaListado& d : documentos) {
        // The user may press Esc between two documents.
        cancelado = ListadoCanceladoAhora();
        if (cancelado)
            break;
        cabecera.Append();
        LlenarCabecera(cabecera, d);
        if (CabeceraRepetidaPermitida()) {
            try {
                cabecera.Post();
            } catch (const std::exception&) {
                fw::dataset::FalloTolerado("a document header already stored takes the lines of the next one");
                // Drops the rejected row so that the table leaves insert state before the next
                // Append; the document's lines are still added below.
                cabecera.Cancel();
            }
        } else {
            cabecera.Post();
        }
        // Both must be set before AgregarLineas, which relies on them: the key ties each line to
        // its header, and numbering restarts for each document.
        fClaveDocumento = d.Valor(ClaveCabecera());
        fLinea = 0;
        AgregarLineas(d);
    }
    fLineas = nullptr;
    if (cancelado)
        return false;
    cabecera.First();
    return true;
}

void TfListadoDocumento::AgregarLinea(const QString& Clave, const QList<QPair<QString, QVariant>>& Valores)
{
    // The counter rises before use, so a document's lines are numbered 1, 2, 3.
    AgregarLineaNumero(Clave, ++fLinea, Valores);
}

// The caller's number is stored as given and does not move the automatic counter.
void TfListadoDocumento::AgregarLineaNumero(const QString& Clave, int Linea,
                                            const QList<QPair<QString, QVariant>>& Valores)
{
    if (!fLineas)
        return;
    fLineas->Append();
    Asignar(*fLineas, Clave, fClaveDocumento);
    fLineas->FieldByName(QStringLiteral("Linea"))->SetAsInteger(Linea);
    fLineas->FieldByName(QStringLiteral("LineaMemo"))->SetAsInteger(0);
    // The caller's values come last, so a pair naming Linea or LineaMemo overrides the number set
    // above.
    for (const auto& [campo, valor] : Valores)
        Asignar(*fLineas, campo, valor);
    fLineas->Post();
}
