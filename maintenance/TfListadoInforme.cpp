// The report listings of maintenance and calibration: the selection form
// and the band report of one run.
#include "maintenance/TfListadoInforme.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "helpers/FiltrosSQL.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageService.h"
#include "printing/BotonesListado.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <vector>

using fw::dataset::TDataSet;
using fw::dataset::TField;

namespace tfListadoInforme {

using namespace fw::report;

// Looks the field up in the general-parameters dataset that is already open. An absent module, a
// closed dataset and an unknown field all come back as empty text, so Ejecutar's comparison with
// "SI" reads each of them as "not set".
QString ParametroGeneralListado(const QString& Campo)
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active())
        return QString();
    const TField* f = ModuloDatos->ParamGenerales->FindField(Campo);
    return f ? f->AsString() : QString();
}

// Campo is joined into the SELECT as text, so it must be a column name written in the code; only
// the company code is bound.
QString ValorEmpresa(const QString& Campo)
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!ModuloDatos || !servicios)
        return QString();
    const QString valor = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM EMPRESA WHERE Codigo = ?"),
        QStringLiteral("DatabaseGeneral"), QStringLiteral("Silenciosa"), {servicios->CodigoEmpresaActual()});
    // A failed statement comes back as text that starts with "Error. ", and this turns it into an
    // empty value so that the message is never printed as a company name or used as a logo path.
    // Otherwise only the first line is kept.
    return valor.startsWith(QLatin1String("Error. ")) ? QString() : valor.split(u'\n').value(0).trimmed();
}

// The sums of a run: per column, the group's and the listing's.
struct TSumasInforme {
    // Sums since the last group footer; printing that footer sets them back to zero.
    std::vector<long double> Parcial;
    // Sums of the whole run, never cleared while it prints.
    std::vector<long double> Total;
};

// A whole-number total is cut, not rounded: 12.9 prints as "12".
QString TextoSuma(long double Valor, bool Entero)
{
    if (Entero)
        return QString::number(qint64(Valor));
    return fw::FormatearConPlantilla(Valor, QStringLiteral("#,###.##"));
}

} // namespace tfListadoInforme

// ------------------------------------------------------------ creation

TfListadoInforme::TfListadoInforme(const QString& NombreForm, const QString& Titulo,
                                   const QString& PerfilGruposAnalisis, QWidget* Parent)
    : TForm(Parent), fPerfilGruposAnalisis(PerfilGruposAnalisis)
{
    setObjectName(NombreForm);
    SetCaption(Titulo);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // The form deletes itself once closed, so an opener must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    TfGENEINIC::AsignarTecladoEstandar(*this);
    // Creates the two grids and the button group that AgregarRango, AgregarClasificacion and
    // AgregarOpcion fill, so a derived constructor can call them as soon as this one returns, and
    // TerminarCreacion after them.
    CrearComponentes(PerfilGruposAnalisis);
}

TfListadoInforme::~TfListadoInforme() = default;

// Stacks the form from top to bottom: ranges, choices, preview switch, buttons, status bar. The
// first two panels start without rows of their own; each listing adds them.
void TfListadoInforme::CrearComponentes(const QString& PerfilGruposAnalisis)
{
    auto* raiz = new QVBoxLayout(this);
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    fRangos = new QGridLayout(panel1);
    raiz->addWidget(panel1);
    // Without a profile the button is never made and its pointer stays null, which
    // TextoRestricciones tests before it adds the group ranges.
    if (!PerfilGruposAnalisis.isEmpty()) {
        pbRangoGruposAnalisis = new QPushButton(QStringLiteral("Desde-Hasta Grupo de Análisis"), panel1);
        pbRangoGruposAnalisis->setObjectName(QStringLiteral("pbRangoGruposAnalisis"));
        pbRangoGruposAnalisis->setFlat(true);
        // Row 99 keeps the button under the range rows, which are numbered from 0 as they are
        // added later.
        fRangos->addWidget(pbRangoGruposAnalisis, 99, 0, 1, 4);
        // The handler is named by text, so the compiler will not notice if the method is renamed.
        ConectarBoton(pbRangoGruposAnalisis, QStringLiteral("pbRangoGruposAnalisisClick"));
    }
    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    fElecciones = new QGridLayout(panel2);
    raiz->addWidget(panel2);
    // A button group is exclusive by default, so one classification at most is marked, and
    // Clasificacion reads it from here.
    fClasificaciones = new QButtonGroup(this);

    auto* p4 = new QWidget(this);
    p4->setObjectName(QStringLiteral("P4"));
    auto* dp4 = new QHBoxLayout(p4);
    VisualizacionPrevia = new QCheckBox(QStringLiteral("Visualización Previa"), p4);
    VisualizacionPrevia->setObjectName(QStringLiteral("VisualizacionPrevia"));
    VisualizacionPrevia->setChecked(true);
    dp4->addWidget(VisualizacionPrevia);
    raiz->addWidget(p4);

    auto* control = new QWidget(this);
    control->setObjectName(QStringLiteral("PanelControl"));
    auto* dc = new QHBoxLayout(control);
    const TBotonesListado fila = AgregarBotonesListado(*this, *dc, control);
    pbListar = fila.Listar;
    pbSalir = fila.Salir;
    raiz->addWidget(control);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    raiz->addWidget(StatusBar1);
}

// Adds one grid row with the two edits. The names given become the object names, which is how
// Rango, the checks and the date helpers find the edits, and TextoRestricciones makes its captions
// from them; they must be unique within the form.
void TfListadoInforme::AgregarRango(const char* Desde, const char* Hasta, const QString& Etiqueta,
                                    const QString& ValorDesde, const QString& ValorHasta, int Longitud)
{
    auto* desde = new QLineEdit(ValorDesde, this);
    desde->setObjectName(QLatin1String(Desde));
    // The limit also applies to the initial value: text longer than Longitud is cut here.
    desde->setMaxLength(Longitud);
    auto* hasta = new QLineEdit(ValorHasta, this);
    hasta->setObjectName(QLatin1String(Hasta));
    hasta->setMaxLength(Longitud);
    fRangos->addWidget(new QLabel(QStringLiteral("Desde ") + Etiqueta, this), fFilasRango, 0);
    fRangos->addWidget(desde, fFilasRango, 1);
    fRangos->addWidget(new QLabel(QStringLiteral("Hasta"), this), fFilasRango, 2);
    fRangos->addWidget(hasta, fFilasRango, 3);
    ++fFilasRango;
}

// The value the listing works with is stored in a property, apart from the visible text, so the
// caption can change without touching the code that compares Clasificacion().
QRadioButton* TfListadoInforme::AgregarClasificacion(const char* Nombre, const QString& Texto,
                                                     const QString& Clasificacion, bool Marcado)
{
    auto* r = new QRadioButton(Texto, this);
    r->setObjectName(QLatin1String(Nombre));
    r->setProperty("Clasificacion", Clasificacion);
    r->setChecked(Marcado);
    fClasificaciones->addButton(r);
    // Radio buttons and check boxes share this row counter but use different columns. Two
    // classifications followed by one option take rows 0 and 1 of column 0 and row 2 of column 1.
    fElecciones->addWidget(r, fFilasEleccion++, 0);
    return r;
}

QCheckBox* TfListadoInforme::AgregarOpcion(const char* Nombre, const QString& Texto, bool Marcada)
{
    auto* c = new QCheckBox(Texto, this);
    c->setObjectName(QLatin1String(Nombre));
    c->setChecked(Marcada);
    fElecciones->addWidget(c, fFilasEleccion++, 1);
    return c;
}

// To be called last by the derived constructor: the window is fixed at the size its contents need
// at this moment, and controls added afterwards would not enlarge it.
void TfListadoInforme::TerminarCreacion()
{
    Listando = false;
    GruposAnalisisSeleccionados.clear();
    adjustSize();
    setFixedSize(sizeHint());
}

// ------------------------------------------------------------ reading the form

QString TfListadoInforme::Clasificacion() const
{
    // With no button marked the result is empty text, which a listing's Definicion has to allow
    // for.
    const QAbstractButton* b = fClasificaciones->checkedButton();
    return b ? b->property("Clasificacion").toString() : QString();
}

// Searches the children at every depth and gives null for an unknown name. The checks and the date
// helpers use the result directly, so the names passed to them must belong to edits made by
// AgregarRango.
QLineEdit* TfListadoInforme::Rango(const QString& Nombre) const
{
    return findChild<QLineEdit*>(Nombre);
}

bool TfListadoInforme::Opcion(const QString& Nombre) const
{
    // An unknown name counts as an option that is not marked.
    const QCheckBox* c = findChild<QCheckBox*>(Nombre);
    return c && c->isChecked();
}

// Checks the edits in the order given and stops at the first failure, so the user gets one warning
// at a time. The field's caption for that warning is made from the edit's object name.
bool TfListadoInforme::ValidarEnteros(const QStringList& Nombres)
{
    for (const QString& n : Nombres) {
        QString palabras;
        SepararPalabras(n, palabras);
        if (!ValidarEntero(Rango(n)->text(), palabras))
            return false;
    }
    return true;
}

// Works as ValidarEnteros does, for dates. It has to succeed before ValorFechaDesde or
// ValorFechaHasta is used, because those do not look at whether the text could be read.
bool TfListadoInforme::ValidarFechas(const QStringList& Nombres)
{
    for (const QString& n : Nombres) {
        QString palabras;
        SepararPalabras(n, palabras);
        if (!ValidarFecha(Rango(n)->text(), palabras))
            return false;
    }
    return true;
}

QVariant TfListadoInforme::ValorFechaDesde(const char* Nombre) const
{
    QDate f;
    fw::LeerFechaRegional(Rango(QLatin1String(Nombre))->text(), f);
    return QDateTime(f, QTime(0, 0));
}

// The last day is bound up to 23:59:59 so that rows with a time of day are included. For 1 to 3
// March the limits are 1 March 00:00:00 and 3 March 23:59:59, and a row of 3 March at 17:30 is
// inside.
QVariant TfListadoInforme::ValorFechaHasta(const char* Nombre) const
{
    QDate f;
    fw::LeerFechaRegional(Rango(QLatin1String(Nombre))->text(), f);
    return QDateTime(f, QTime(23, 59, 59));
}

// Reads the selection as lines of "category|from|to" and returns one EXISTS condition per usable
// line, so a row must satisfy all of them. The text starts with " AND", so the statement needs a
// condition before it, and it must be placed where its markers follow those of the values already
// in Valores.
QString TfListadoInforme::CondicionGruposAnalisis(const QStringList& Columnas, QVariantList& Valores) const
{
    QString condicion;
    if (!ModuloDatos)
        return condicion;
    for (const QString& linea : GruposAnalisisSeleccionados.split(u'\n')) {
        const QStringList partes = linea.trimmed().split(u'|');
        const QString categoria = partes.value(0);
        const QString desde = partes.value(1);
        const QString hasta = partes.value(2);
        // A line with no category or with neither limit restricts nothing. One limit is enough and
        // leaves the other side open.
        if (categoria.isEmpty() || (desde.isEmpty() && hasta.isEmpty()))
            continue;
        const QString tabla = ModuloDatos->TablaDeCategoria(categoria).toUpper();
        QString columna;
        // The table name is compared without regard to case, and everything after the first "=" is
        // the column, so the expression may itself contain "=". If a table appears twice, the last
        // entry is used.
        for (const QString& c : Columnas)
            if (c.section(u'=', 0, 0).compare(tabla, Qt::CaseInsensitive) == 0)
                columna = c.section(u'=', 1);
        // A category whose table this listing does not map is ignored instead of excluding every
        // row.
        if (columna.isEmpty())
            continue;
        // The column is this listing's own text, never the user's.
        condicion += QStringLiteral(" AND EXISTS (SELECT 1 FROM GRANTAB GT JOIN GRANALIS GA ON GT.GrupoAnalisis = "
                                    "GA.Codigo WHERE GT.NombreTabla = ? AND CAST(GT.ClaveTabla AS VARCHAR(40)) = "
                                    "CAST(")
                     + columna + QStringLiteral(" AS VARCHAR(40)) AND GA.CategoriaGrupo = ?");
        // Values are appended in the order of the markers: table, category, then the lower and
        // upper limits if given. A line such as "C|10|20" adds four values, and "C||20" adds
        // three.
        Valores << tabla << categoria;
        if (!desde.isEmpty()) {
            condicion += QStringLiteral(" AND GA.Codigo >= ?");
            Valores << desde;
        }
        if (!hasta.isEmpty()) {
            condicion += QStringLiteral(" AND GA.Codigo <= ?");
            Valores << hasta;
        }
        condicion += u')';
    }
    return condicion;
}

// A field that the statement does not return gives empty text instead of an error.
QString TfListadoInforme::Texto(TDataSet& Datos, const QString& Campo)
{
    const TField* f = Datos.FindField(Campo);
    return f ? f->AsString() : QString();
}

// Null and missing fields count as 0, so they leave a column's sum unchanged.
double TfListadoInforme::Real(TDataSet& Datos, const QString& Campo)
{
    const TField* f = Datos.FindField(Campo);
    return f && !f->IsNull() ? double(f->AsFloat()) : 0;
}

// Unlike Real, a null prints as a blank cell and not as a zero.
QString TfListadoInforme::Numero(TDataSet& Datos, const QString& Campo)
{
    const TField* f = Datos.FindField(Campo);
    return f && !f->IsNull() ? fw::FormatearConPlantilla(f->AsFloat(), QStringLiteral("#,###.##")) : QString();
}

QString TfListadoInforme::Fecha(TDataSet& Datos, const QString& Campo)
{
    const TField* f = Datos.FindField(Campo);
    if (!f || f->IsNull())
        return QString();
    const QDateTime d = f->AsDateTime();
    // The time of day is dropped, and a date held as the empty value prints blank just as a null
    // does.
    return fw::EsFechaVacia(d) ? QString() : fw::FechaRegional(d.date());
}

QString TfListadoInforme::CodigoYNombre(const QVariant& Codigo, const QString& SentenciaSQL)
{
    const QString codigo = Codigo.toString();
    // An empty code runs no query, and the result is then just " - ". Code 7 with the name "Bomba"
    // gives "7 - Bomba".
    const QVariant nombre = codigo.isEmpty() ? QVariant() : maestrosMantenimiento::ValorConsulta(SentenciaSQL, {Codigo});
    return codigo + QStringLiteral(" - ") + nombre.toString();
}

// ------------------------------------------------------------ the run

void TfListadoInforme::MensajeEstadoListado(const QString& Texto)
{
    StatusBar1->showMessage(Texto);
    StatusBar1->repaint();
    // Lets the message appear before the long work starts. It also handles pending clicks, which
    // is why pbListarClick sets Listando before its first call to this method.
    QCoreApplication::processEvents();
}

void TfListadoInforme::pbListarClick(QObject*)
{
    // The selection is checked while the form is still idle, so a rejected value leaves nothing to
    // undo.
    if (Listando || !ValidarSeleccionListado())
        return;
    Listando = true;
    MensajeEstadoListado(QStringLiteral("Creando informe..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Ejecutar();
    } catch (const fw::dataset::EAbort&) {
        // The check that aborted the run has already told the user, so no second message is shown.
        fw::dataset::FalloTolerado("a listing stopped by a check that told the user");
    } catch (const std::exception& e) {
        // The form goes back to idle, and the user is told why.
        MensajeError(QStringLiteral("No ha sido posible crear el informe. Motivo: ") + QString::fromStdString(e.what()));
    }
    // Override cursors are stacked, so the one set above needs exactly one restore, reached after
    // a normal end and after either handler.
    QApplication::restoreOverrideCursor();
    MensajeEstadoListado(QString());
    // Cleared last, because the status call above processes events and a click handled there must
    // still find the run in progress.
    Listando = false;
}

QString TfListadoInforme::TextoRestricciones() const
{
    QString texto;
    // Goes through the controls at every depth. Edits are listed even when empty, check boxes and
    // radio buttons only when marked, and other widgets add nothing. Disabled controls are left
    // out, and so is the preview switch, which does not restrict the rows.
    for (QWidget* c : findChildren<QWidget*>()) {
        if (!c->isEnabled() || c->objectName() == QLatin1String("VisualizacionPrevia"))
            continue;
        QString palabras;
        SepararPalabras(c->objectName(), palabras);
        if (auto* e = qobject_cast<QLineEdit*>(c))
            texto += palabras + QStringLiteral(": ") + e->text() + QStringLiteral(", ");
        else if (auto* b = qobject_cast<QCheckBox*>(c); b && b->isChecked())
            texto += b->text() + QStringLiteral(", ");
        else if (auto* r = qobject_cast<QRadioButton*>(c); r && r->isChecked())
            texto += r->text() + QStringLiteral(", ");
    }
    if (pbRangoGruposAnalisis) {
        QString rangos;
        TextoRangos(TModuloDatos::UltimaSeleccionGruposAnalisis(), rangos);
        texto += rangos;
    }
    // The text is joined into a single line; the memo that shows it wraps the words itself.
    texto.remove(u'\r');
    texto.remove(u'\n');
    // Takes the "Edit" of the control names out of the captions.
    texto.remove(QStringLiteral("Edit"));
    return texto;
}

// Runs the listing from query to output. The query, the report, the definition and the sums are
// locals, and the band callbacks refer to them, so previewing or printing has to be finished
// before this method returns.
void TfListadoInforme::Ejecutar()
{
    using namespace fw::report;
    using namespace tfListadoInforme;
    // Asked for once per run and kept constant: the callbacks below hold references to its
    // columns.
    const TDefinicionInforme d = Definicion();

    TZRBQuery parte(this);
    parte.setObjectName(QStringLiteral("Parte"));
    parte.SetDatabaseName(QStringLiteral("ZRBPDX"));
    parte.SetSQLText(d.SentenciaSQL);
    // The values must be in the same order as the markers in the statement.
    parte.Params = d.Valores;
    if (d.Filtro)
        parte.OnFilterRecord = [&d](TDataSet& Datos, bool& Aceptar) { Aceptar = d.Filtro(Datos); };
    parte.Open();
    // The filter is switched on once the rows are open and before the test for an empty result
    // that follows.
    if (d.Filtro)
        parte.SetFiltered(true);
    if (TModuloDatos::EsTablaVacia(&parte)) {
        if (d.AvisarSinDatos)
            MensajeInformacion(QStringLiteral("No existen datos para listar"));
        return;
    }

    TQuickRep r(this);
    r.DataSet = &parte;
    r.ReportTitle = d.Titulo;
    r.PrintIfEmpty = false;
    r.Page.Orientation = d.Apaisado ? TQROrientation::Landscape : TQROrientation::Portrait;
    // The cancel flag is shared through the message service, so it is cleared here; otherwise a
    // cancellation left from an earlier listing would stop this one. The report then asks for it
    // through CancelRequested.
    fw::ui::TMessageService::Instance().ListadoCancelado = false;
    r.CancelRequested = [] { return fw::ui::TMessageService::Instance().ListadoCancelado; };
    // Read after the orientation is set, since the usable width depends on it.
    const int ancho = int(r.UsableWidth());

    // The page header: logo, title, company and the column headings.
    TQRBand* cabecera = r.AddBand(QStringLiteral("PageHeader"), TQRBandType::PageHeader);
    cabecera->Height = 120;
    auto* logo = cabecera->Add<TQRImage>(QStringLiteral("TituloLogotipoEmpresa"));
    logo->Width = 100;
    logo->Height = 75;
    logo->Stretch = true;
    logo->Center = true;
    auto* titulo = cabecera->Add<TQRSysData>(QStringLiteral("QRTitulo"));
    titulo->Data = TQRSysDataType::ReportTitle;
    titulo->Alignment = TQRAlignment::Center;
    titulo->Font = QFont(QStringLiteral("Arial"), 12, QFont::Bold);
    titulo->Top = 12;
    titulo->Height = 20;
    titulo->Width = ancho;
    auto* empresa = cabecera->Add<TQRLabel>(QStringLiteral("TituloNombreEmpresa"));
    empresa->Alignment = TQRAlignment::Center;
    empresa->Font = QFont(QStringLiteral("Arial"), 10, QFont::Bold);
    empresa->Top = 34;
    empresa->Width = ancho;
    empresa->Caption = ValorEmpresa(QStringLiteral("Nombre"));
    const QString rutaLogo = ValorEmpresa(QStringLiteral("Logotipo"));
    if (!rutaLogo.isEmpty())
        fw::dataset::MejorEsfuerzo("a company logo that cannot be read is left out",
                                   [&] { TfGENEINIC::AsignarLogoEmpresa(logo, rutaLogo); });
    // Left edge of each column, used again by the detail cells and the sums so that they line up
    // with the headings. Widths of 80, 120 and 60 give lefts of 0, 80 and 200. Each label is 2
    // units narrower than its column, which leaves the gap between cells. The widths are used as
    // given, without fitting them to the page.
    QList<int> izquierdas;
    int x = 0;
    for (int i = 0; i < d.Columnas.size(); ++i) {
        const TColumnaInforme& c = d.Columnas.at(i);
        izquierdas << x;
        auto* t = cabecera->Add<TQRLabel>(QStringLiteral("LBTitulo%1").arg(i + 1));
        t->Caption = c.Titulo;
        t->Left = x;
        t->Top = 100;
        t->Width = c.Ancho - 2;
        t->Font = QFont(QStringLiteral("Arial"), 8, QFont::Bold);
        t->FontColor = Qt::white;
        t->Color = QColor(0, 0, 128);
        t->Transparent = false;
        t->Alignment = TQRAlignment::Center;
        t->EsTituloColumna = true;
        x += c.Ancho;
    }

    TSumasInforme sumas;
    // One slot per column, including those without a sum, so the same index serves the columns,
    // their left edges and both lists.
    sumas.Parcial.assign(size_t(d.Columnas.size()), 0);
    sumas.Total.assign(size_t(d.Columnas.size()), 0);
    bool haySumas = false;
    for (const TColumnaInforme& c : d.Columnas)
        haySumas = haySumas || bool(c.Suma);

    // Groups: the grouping field, then a thin gap at each change of date.
    TQRGroup* grupo = nullptr;
    TQRBand* pie = nullptr;
    if (!d.CampoGrupo.isEmpty()) {
        grupo = r.AddGroup(QStringLiteral("BandaCabecera"));
        // A group starts whenever this field changes between consecutive rows, so the statement
        // must sort by it first; otherwise the same value would open several groups.
        grupo->Expression = d.CampoGrupo;
        grupo->Height = 20;
        auto* texto = grupo->Add<TQRLabel>(QStringLiteral("LBTextoCabecera"));
        texto->Caption = d.TextoCabecera;
        texto->Font = QFont(QStringLiteral("Arial"), 9, QFont::Bold);
        texto->Width = 80;
        auto* descripcion = grupo->Add<TQRLabel>(QStringLiteral("LBDescripcionCabecera"));
        descripcion->Left = 82;
        descripcion->Width = ancho - 82;
        descripcion->Font = QFont(QStringLiteral("Arial"), 9, QFont::Bold);
        // Worked out as the header prints, from the row the dataset is on then. Without a
        // description function, the grouping field's own text is used.
        descripcion->OnPrint = [&](TQRPrintable&, QString& Valor) {
            Valor = d.DescripcionCabecera ? d.DescripcionCabecera(parte) : Texto(parte, d.CampoGrupo);
        };
    }
    if (!d.CampoSeparacion.isEmpty()) {
        TQRGroup* dia = r.AddGroup(QStringLiteral("BandaCabeceraDia"));
        dia->Expression = d.CampoSeparacion;
        dia->Height = 2;
    }

    TQRBand* detalle = r.AddBand(QStringLiteral("BandaDetalle"), TQRBandType::Detail);
    detalle->Height = 16;
    detalle->Color = QColor(192, 192, 192);
    for (int i = 0; i < d.Columnas.size(); ++i) {
        const TColumnaInforme& c = d.Columnas.at(i);
        auto* l = detalle->Add<TQRLabel>(QStringLiteral("QRColumna%1").arg(i + 1));
        l->Left = izquierdas.at(i);
        l->Width = c.Ancho - 2;
        l->Font = QFont(QStringLiteral("Arial"), 8);
        l->Alignment = c.Derecha ? TQRAlignment::Right : TQRAlignment::Left;
        // The reference to c points into d.Columnas and not to a loop copy, so it stays valid when
        // the report calls this after the loop has ended.
        l->OnPrint = [&c, &parte](TQRPrintable&, QString& Valor) { Valor = c.Texto ? c.Texto(parte) : QString(); };
    }
    // Adds each detail row to both sums just before it prints, so a footer shows what has been
    // printed above it. With 10 and 5 in the first group and 7 in the second, the footers show 15
    // and 7 and the summary shows 22.
    detalle->BeforePrint = [&](TQRBand&, bool&) {
        for (int i = 0; i < d.Columnas.size(); ++i)
            if (d.Columnas.at(i).Suma) {
                const double v = d.Columnas.at(i).Suma(parte);
                sumas.Parcial[size_t(i)] += v;
                sumas.Total[size_t(i)] += v;
            }
    };
    // The sums of a footer under their columns, as the footer prints.
    const auto sumasEn = [&](TQRBand* Banda, bool Parcial) {
        for (int i = 0; i < d.Columnas.size(); ++i) {
            const TColumnaInforme& c = d.Columnas.at(i);
            if (!c.Suma)
                continue;
            auto* s = Banda->Add<TQRLabel>(QStringLiteral("QRSuma%1%2").arg(Parcial ? u'P' : u'T').arg(i + 1));
            s->Left = izquierdas.at(i);
            s->Top = 3;
            s->Width = c.Ancho - 2;
            s->Font = QFont(QStringLiteral("Arial"), 8, QFont::Bold);
            s->Alignment = TQRAlignment::Right;
            // The index and the flag are copied because they are gone when the footer prints; the
            // sums are referenced so that the value at that moment is read.
            s->OnPrint = [&sumas, &c, i, Parcial](TQRPrintable&, QString& Valor) {
                long double& v = Parcial ? sumas.Parcial[size_t(i)] : sumas.Total[size_t(i)];
                Valor = TextoSuma(v, c.Entero);
                // The group's sum goes back to zero once its text has been taken, so the next
                // group starts clean. The listing's total is left alone.
                if (Parcial)
                    v = 0;
            };
        }
        auto* linea = Banda->Add<TQRShape>(Parcial ? QStringLiteral("LineaPie") : QStringLiteral("LineaTotales"));
        linea->Shape = TQRShapeType::HorLine;
        linea->Top = 20;
        linea->Height = 1;
        linea->Width = ancho;
    };
    // A footer needs both a group and a caption; with no caption the group has only its header.
    if (grupo && !d.TextoPie.isEmpty()) {
        pie = r.AddBand(QStringLiteral("BandaPie"), TQRBandType::GroupFooter);
        pie->Height = 24;
        // Ties the footer to its group.
        grupo->FooterBand = pie;
        auto* texto = pie->Add<TQRLabel>(QStringLiteral("LBTextoPie"));
        texto->Caption = d.TextoPie;
        texto->Alignment = TQRAlignment::Right;
        texto->Font = QFont(QStringLiteral("Arial"), 8, QFont::Bold);
        texto->Top = 3;
        // The caption ends just before the first summed column, or around the middle of the page
        // when no column is summed.
        int primera = ancho / 2;
        for (int i = 0; i < d.Columnas.size(); ++i)
            if (d.Columnas.at(i).Suma) {
                primera = izquierdas.at(i);
                break;
            }
        // A first sum at 200 gives a caption 196 wide. If the first column is the summed one, its
        // left is 0 and the minimum of 60 applies.
        texto->Width = qMax(60, primera - 4);
        sumasEn(pie, true);
    }
    if (!d.TextoTotales.isEmpty()) {
        TQRBand* totales = r.AddBand(QStringLiteral("BandaTotales"), TQRBandType::Summary);
        totales->Height = 26;
        auto* textoTotales = totales->Add<TQRLabel>(QStringLiteral("LBTextoTotales"));
        textoTotales->Caption = d.TextoTotales;
        textoTotales->Alignment = TQRAlignment::Right;
        textoTotales->Font = QFont(QStringLiteral("Arial"), 8, QFont::Bold);
        textoTotales->Top = 3;
        int primeraSuma = ancho / 2;
        for (int i = 0; i < d.Columnas.size(); ++i)
            if (d.Columnas.at(i).Suma) {
                primeraSuma = izquierdas.at(i);
                break;
            }
        // Same rule as for the group footer, so both captions end at the same place.
        textoTotales->Width = qMax(60, primeraSuma - 4);
        sumasEn(totales, false);
    }
    Q_UNUSED(haySumas);

    TQRBand* piePagina = r.AddBand(QStringLiteral("PageFooter"), TQRBandType::PageFooter);
    piePagina->Height = 40;
    auto* pagina = piePagina->Add<TQRSysData>(QStringLiteral("QRNumeroPagina"));
    pagina->Data = TQRSysDataType::PageNumber;
    pagina->Text = QStringLiteral("Página ");
    pagina->Alignment = TQRAlignment::Center;
    pagina->Font = QFont(QStringLiteral("Arial"), 8);
    pagina->Top = 8;
    pagina->Width = ancho;
    auto* impreso = piePagina->Add<TQRSysData>(QStringLiteral("QRFechaImpreso"));
    impreso->Data = TQRSysDataType::DateTime;
    impreso->Text = QStringLiteral("Impreso el ");
    impreso->Alignment = TQRAlignment::Right;
    impreso->Font = QFont(QStringLiteral("Arial"), 8);
    impreso->Top = 22;
    impreso->Width = 250;
    impreso->Left = ancho - 250;
    // The print date is shown unless the INI file says "SI"; a missing entry counts as "NO".
    if (TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                          QStringLiteral("DesactivarFechaHoraEnListados"), QStringLiteral("NO"))
            .compare(QLatin1String("SI"), Qt::CaseInsensitive)
        == 0)
        impreso->Enabled = false;

    // What the listing was asked for, on the first page, when the general
    // parameters ask for it.
    auto* memo = cabecera->Add<TQRMemo>(QStringLiteral("MemoRestricciones"));
    // Starts 2 units below the logo, at 77, above the column headings at 100. It stays disabled
    // here, and its text is filled in only when the parameter asks for it.
    memo->Top = logo->Height + 2;
    memo->Width = ancho;
    memo->Font = QFont(QStringLiteral("Arial"), 8);
    memo->FontColor = QColor(128, 0, 0);
    memo->WordWrap = true;
    memo->Enabled = false;
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (servicios && ParametroGeneralListado(QStringLiteral("ListarRestricciones")) == QLatin1String("SI")) {
        memo->Lines = TextoRestricciones();
        QStringList posiciones;
        // Records the original top of each header item as "name=top", for example "QRTitulo=12".
        // The memo and the logo are left out. This has to come after the headings are added, or
        // they would be missing from the list.
        for (TQRPrintable* i : cabecera->Items())
            if (i != memo && i != logo)
                posiciones << i->Name + u'=' + QString::number(i->Top);
        servicios->PosicionesEtiquetasCabecera = posiciones.join(QStringLiteral("\r\n"));
        // The positions, the base height and the flag are left in the shared services object
        // before printing starts, because the header's BeforePrint hands over to it.
        servicios->AlturaCabeceraBase = cabecera->Height;
        servicios->ImprimirRestricciones = true;
        cabecera->BeforePrint = [servicios](TQRBand& Banda, bool& Imprimir) {
            servicios->PageHeaderBeforePrint(Banda, Imprimir);
        };
    }

    // The preview does not need the data module; direct printing does, and without it nothing is
    // printed.
    if (VisualizacionPrevia->isChecked())
        PuertaPantallas().PrevisualizarInforme(r);
    else if (ModuloDatos)
        ModuloDatos->ImprimirQR(&r, QString());
}

// ------------------------------------------------------------ groups and closing

void TfListadoInforme::pbRangoGruposAnalisisClick(QObject*)
{
    // The current selection is passed in and replaced by what comes back, so it lasts from one run
    // to the next while the form is open. Without the data module it stays as it was.
    if (ModuloDatos)
        GruposAnalisisSeleccionados =
            ModuloDatos->SeleccionGruposAnalisis(fPerfilGruposAnalisis, GruposAnalisisSeleccionados, QString());
}

void TfListadoInforme::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfListadoInforme::FormCloseQuery(bool& CanClose)
{
    // Closing deletes the form, and during a run Ejecutar is still using its controls and has it
    // as owner of the query and the report, so closing must wait until the run ends.
    CanClose = !Listando;
}
