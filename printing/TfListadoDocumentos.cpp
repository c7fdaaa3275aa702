// The business documents printed over templates: what their listings share.
#include "printing/TfListadoDocumentos.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "printing/TfVAZEROVE.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>

bool& ImpresionDirecta()
{
    // One flag for the whole program, handed out by reference: assigning to the call's result
    // changes it for every later reader.
    static bool activa = false;
    return activa;
}

TfListadoDocumentos::TfListadoDocumentos(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                         const TAspecto& Aspecto, QWidget* Parent)
    : TfListadoImpreso(NombreForm, Titulo, TipoDocumento, Aspecto, Parent)
{ }

TfListadoDocumentos::~TfListadoDocumentos() = default;

// ------------------------------------------------------------ the tables

void TfListadoDocumentos::Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    // The column is looked up outside the try, so only a failure to assign the value is tolerated
    // here.
    fw::dataset::TField* campo = Tabla.FieldByName(Campo);
    try {
        AsignarValor(*campo, Valor);
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a value that does not fit its printout column leaves that column empty");
        campo->Clear();
    }
}

void TfListadoDocumentos::AsignarResponsabilidad(TZRBTable& Tabla, const QString& TablaDocumento, const QString& Clave,
                                                 const QStringList& Campos)
{
    if (!ModuloDatos)
        return;
    const QVariant r = ModuloDatos->MirarRegistroResponsabilidad(TablaDocumento, Clave, Campos.join(u';'));
    if (r.isNull())
        return;
    const QVariantList v = r.toList();
    // Values are matched to columns by position. A list shorter than Campos yields null values,
    // which clear the remaining columns.
    for (int i = 0; i < Campos.size(); ++i)
        Asignar(Tabla, Campos.at(i), v.value(i));
}

void TfListadoDocumentos::AsignarResponsabilidad(TZRBTable& Tabla, const QString& TablaDocumento, int Numero,
                                                 const QStringList& Campos)
{
    // Builds the key in its one-field form: 123 becomes "123|".
    AsignarResponsabilidad(Tabla, TablaDocumento, QString::number(Numero) + u'|', Campos);
}

QString TfListadoDocumentos::ComponerDescripcion(const QString& Composicion, const QString& Descripcion,
                                                 const QString& DescripcionAmpliada, const QString& CodigoGama,
                                                 const QString& TextoGama)
{
    const QString crlf = QStringLiteral("\r\n");
    // A blank composition means both texts. The items print in the order they are written, and
    // unknown ones add nothing.
    const QStringList items =
        (Composicion.trimmed().isEmpty() ? QStringLiteral("Descripcion+DescripcionAmpliada") : Composicion).split(u'+');
    const bool conDescripcion = items.contains(QStringLiteral("Descripcion"), Qt::CaseInsensitive);
    // The extended text stands in for a description the composition leaves out.
    const QString ampliada = !DescripcionAmpliada.isEmpty() ? DescripcionAmpliada
                             : !conDescripcion              ? Descripcion
                                                            : QString();
    QString texto;
    for (const QString& item : items) {
        const QString i = item.trimmed();
        if (i.compare(QLatin1String("Descripcion"), Qt::CaseInsensitive) == 0)
            texto += Descripcion + crlf;
        else if (i.compare(QLatin1String("DescripcionAmpliada"), Qt::CaseInsensitive) == 0)
            texto += ampliada + crlf;
        else if (i.compare(QLatin1String("GamaControl"), Qt::CaseInsensitive) == 0 && !TextoGama.isEmpty()
                 && CodigoGama > QLatin1String(" "))
            texto += TextoGama + CodigoGama + crlf;
    }
    QString resultado;
    QuitarCRLFFinal(texto, resultado);
    return resultado;
}

// ------------------------------------------------------------ the listing

bool TfListadoDocumentos::ValidarListado()
{
    // Evaluated before the return so that && cannot skip it: a wrong selection would otherwise
    // hide the warning about the template.
    const bool plantilla = ValidarPlantilla();
    return ValidarSeleccion() && plantilla;
}

bool TfListadoDocumentos::ValidarLimites(std::initializer_list<TLimiteSeleccion> Limites)
{
    for (const TLimiteSeleccion& l : Limites) {
        const QString nombre = QString::fromUtf8(l.Nombre);
        if (!(l.EsFecha ? ValidarFecha(l.Campo->text(), nombre) : ValidarEntero(l.Campo->text(), nombre)))
            return false;
    }
    return true;
}

bool TfListadoDocumentos::ValidarCopias(const QComboBox* Copias, const QStringList& Palabras, const QString& Nombre)
{
    const QString copias = Copias->currentText();
    // A listed word is accepted before the number check, which would otherwise warn about it.
    return Palabras.contains(copias) || ValidarEntero(copias, Nombre);
}

QStringList TfListadoDocumentos::LineasMemo(const QString& Texto)
{
    QStringList r;
    // Works on a copy because replace changes the string in place. "A1", an empty line and " B2 "
    // give "A1" and "B2".
    for (const QString& l : QString(Texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
        if (!l.trimmed().isEmpty())
            r << l.trimmed();
    return r;
}

QRadioButton* TfListadoDocumentos::AgregarTipo(const char* Nombre, const QString& Texto, const QString& Tipo,
                                               bool Marcado)
{
    auto* r = new QRadioButton(Texto, this);
    r->setObjectName(QLatin1String(Nombre));
    // Set before the signal is connected, so the initial mark does not reload the templates; the
    // type given to the constructor stands until the user picks another button.
    r->setChecked(Marcado);
    Opciones()->addRow(QString(), r);
    connect(r, &QRadioButton::toggled, this, [this, Tipo](bool Marcada) {
        // Both the button that loses the mark and the one that gains it emit toggled; acting on
        // the gain alone loads the templates once per change.
        if (Marcada)
            ElegirTipoDocumento(Tipo);
    });
    return r;
}

bool TfListadoDocumentos::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    Impresion.Temporal->EmptyTable();
    // CrearTablas creates the line table under this same condition, so without a line definition
    // it must not be touched.
    if (!DefinicionLineas().isEmpty())
        Impresion.LTemporal->EmptyTable();
    RellenarCabeceras(Impresion);
    // Filling leaves the table on the last header written; going back to the start lets the
    // printing begin with the first one.
    Impresion.Temporal->First();
    return true;
}

void TfListadoDocumentos::FormCloseQuery(bool& CanClose)
{
    // The base class decides first. If it refuses because a listing is running, the window stays
    // open and the switch keeps its value.
    TfListadoImpreso::FormCloseQuery(CanClose);
    if (CanClose && AdmiteImpresionDirecta())
        ImpresionDirecta() = false;
}
