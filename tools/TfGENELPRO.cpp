/*
 * Prints the rows of a dataset as a report, either as a table of columns with group and grand
 * totals or as cards with one record each. The fixed bands are built once, at construction; the
 * items that depend on the fields are rebuilt at the start of each run, when the report calls
 * AntesDeImprimir. That step sets the paper, then the layout, then the restrictions text, and
 * records the items in lists that the band handlers use while printing. The dataset, title and
 * layout options must therefore be set before Previsualizar or Imprimir is called.
 */
#include "tools/TfGENELPRO.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/FiltrosSQL.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageService.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

using fw::dataset::TDataSet;
using fw::dataset::TField;
using fw::db::TColumnKind;
using namespace fw::report;

namespace geneLpro {

// Decides more than alignment: in the table layout only fields of these two kinds are
// right-aligned by default, receive a number mask and get sums in the group footer and the totals.
bool EsNumerico(const TField* Campo)
{
    return Campo->DataType() == TColumnKind::Decimal || Campo->DataType() == TColumnKind::Float;
}

// Blob fields are printed as pictures. Memo is a separate kind and is printed as text.
bool EsImagen(const TField* Campo)
{
    return Campo->DataType() == TColumnKind::Blob;
}

// Gives the empty text when the parameters are not open or lack the field. Callers rely on that:
// compared with "SI" it means no, and turned into a number it is 0.
QString ParametroGeneral(const QString& Campo)
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active())
        return QString();
    const TField* f = ModuloDatos->ParamGenerales->FindField(Campo);
    return f ? f->AsString() : QString();
}

// The chosen font, or the band's when none was chosen, gives the family and style. The size is
// always 8 and the weight is the caller's, so a 12-point italic font comes out as 8-point italic.
QFont FuenteColumna(const std::optional<QFont>& Fuente, const QFont& Banda, bool Negrita)
{
    QFont f = Fuente ? *Fuente : Banda;
    f.setPointSize(8);
    f.setBold(Negrita);
    return f;
}

// The words of the active form's enabled edits, combos and ticked boxes:
// what the user asked for on the form that ordered the listing.
QString OpcionesFormularioActivo()
{
    // Any link of this chain may be missing, for example when no child window is active; the
    // listing then has no options text.
    QMdiArea* area = PuertaPantallas().AreaMDI();
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    QWidget* form = sub ? sub->widget() : nullptr;
    if (!form)
        return QString();
    QString texto;
    QList<QWidget*> controles = form->findChildren<QWidget*>();
    // The search goes through nested panels as well. Disabled controls are left out, and one
    // control is excluded by its object name.
    for (QWidget* c : controles) {
        if (!c->isEnabled() || c->objectName() == QLatin1String("VisualizacionPrevia"))
            continue;
        QString palabras;
        SepararPalabras(c->objectName(), palabras);
        // An editable combo box contains a line edit that the search also finds. Skipping edits
        // whose parent is a combo keeps its value from being listed twice. Edits and combos are
        // labelled from their object names, while ticked boxes and radio buttons give their own
        // caption.
        if (auto* e = qobject_cast<QLineEdit*>(c); e && !qobject_cast<QComboBox*>(c->parentWidget()))
            texto += palabras + QStringLiteral(": ") + e->text() + QStringLiteral(", ");
        else if (auto* cb = qobject_cast<QComboBox*>(c))
            texto += palabras + QStringLiteral(": ") + cb->currentText() + QStringLiteral(", ");
        else if (auto* b = qobject_cast<QCheckBox*>(c); b && b->isChecked())
            texto += b->text() + QStringLiteral(", ");
        else if (auto* r = qobject_cast<QRadioButton*>(c); r && r->isChecked())
            texto += r->text() + QStringLiteral(", ");
    }
    // A form that narrows by analysis groups lists under the ranges last
    // chosen for them.
    if (form->findChild<QObject*>(QStringLiteral("pbRangoGruposAnalisis"))) {
        QString rangos;
        TextoRangos(TModuloDatos::UltimaSeleccionGruposAnalisis(), rangos);
        texto += rangos;
    }
    return texto;
}

// Line breaks go, so that the memo wraps the text by its own width, and "Edit" goes because the
// labels come from control names such as "EditCodigo". It is removed wherever it stands in the
// text, with that exact case.
QString LimpiarRestricciones(QString Texto)
{
    Texto.remove(u'\r');
    Texto.remove(u'\n');
    Texto.remove(QStringLiteral("Edit"));
    return Texto;
}

} // namespace geneLpro

// Construction also reads the active form when restrictions are to be listed, so the object should
// be created while the form that ordered the listing is the active one.
TfGENELPRO::TfGENELPRO(QObject* Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("fGENELPRO"));
    CrearFormulario();
}

TfGENELPRO::~TfGENELPRO() = default;

QString TfGENELPRO::RestriccionesFormularioActivo()
{
    return geneLpro::LimpiarRestricciones(geneLpro::OpcionesFormularioActivo());
}

// A name containing a space already reads as a heading and is kept as it is; any other name is
// shortened by AbreviarNombre.
QString TfGENELPRO::TituloColumna(const QString& Campo)
{
    if (Campo.contains(u' '))
        return Campo;
    QString abreviado;
    AbreviarNombre(Campo, 1, abreviado);
    return abreviado;
}

// Creates the bands and the items that do not depend on the fields. Widths that depend on the
// paper are left for PrepararPagina, and the per-field items for the two layout methods.
void TfGENELPRO::CrearFormulario()
{
    fInforme = std::make_unique<TQuickRep>(this, QStringLiteral("QuickReport"));
    TQuickRep* r = fInforme.get();
    // The cancel flag is shared by the whole program through the message service. Clearing it here
    // keeps a listing cancelled earlier from stopping this one at once; from then on the report
    // asks for it through CancelRequested.
    fw::ui::TMessageService::Instance().ListadoCancelado = false;
    r->CancelRequested = [] { return fw::ui::TMessageService::Instance().ListadoCancelado; };
    // A dataset without rows produces no pages.
    r->PrintIfEmpty = false;

    PageHeader = r->AddBand(QStringLiteral("PageHeader"), TQRBandType::PageHeader);
    // Leaves room for the column titles of the table layout, which stand at 79 and are 15 high,
    // ending at 94. TextoRestricciones passes this same 99 on as the base height, so both values
    // must change together.
    PageHeader->Height = 99;
    QRTitulo = PageHeader->Add<TQRSysData>(QStringLiteral("QRTitulo"));
    QRTitulo->Data = TQRSysDataType::ReportTitle;
    QRTitulo->Alignment = TQRAlignment::Center;
    QRTitulo->Font = QFont(QStringLiteral("Arial"), 12, QFont::Bold);
    QRTitulo->FontColor = QColor(0, 128, 128);
    QRTitulo->Top = 12;
    QRTitulo->Height = 20;
    TituloNombreEmpresa = PageHeader->Add<TQRLabel>(QStringLiteral("TituloNombreEmpresa"));
    TituloNombreEmpresa->Alignment = TQRAlignment::Center;
    TituloNombreEmpresa->Font = QFont(QStringLiteral("Arial"), 10, QFont::Bold);
    TituloNombreEmpresa->Top = 32;
    TituloLogotipoEmpresa = PageHeader->Add<TQRImage>(QStringLiteral("TituloLogotipoEmpresa"));
    TituloLogotipoEmpresa->Width = 100;
    TituloLogotipoEmpresa->Height = 75;
    // The picture is fitted to the 100 by 75 box instead of being drawn at its own size.
    TituloLogotipoEmpresa->Stretch = true;
    TituloLogotipoEmpresa->Center = true;

    BandaCabeceraGrupo = r->AddGroup(QStringLiteral("BandaCabeceraGrupo"));
    BandaCabeceraGrupo->Height = 32;
    // The group bands start switched off. ConstruirFormatoLista turns them on when there is a
    // group expression, and the card layout turns them off again.
    BandaCabeceraGrupo->Enabled = false;
    auto* separadorCabecera = BandaCabeceraGrupo->Add<TQRShape>(QStringLiteral("SeparadorCabecera"));
    separadorCabecera->Shape = TQRShapeType::HorLine;
    separadorCabecera->Top = 19;
    separadorCabecera->Height = 1;

    BandaDetalle = r->AddBand(QStringLiteral("BandaDetalle"), TQRBandType::Detail);
    BandaDetalle->Height = 15;
    BordeBandaDetalle = BandaDetalle->Add<TQRShape>(QStringLiteral("BordeBandaDetalle"));
    BordeBandaDetalle->Enabled = false;

    BandaPieGrupo = r->AddBand(QStringLiteral("BandaPieGrupo"), TQRBandType::GroupFooter);
    BandaPieGrupo->Height = 17;
    BandaPieGrupo->Enabled = false;
    // The group has to know its footer for the sums to be printed when the group ends, so the link
    // is made once both bands exist.
    BandaCabeceraGrupo->FooterBand = BandaPieGrupo;
    auto* separadorPie = BandaPieGrupo->Add<TQRShape>(QStringLiteral("SeparadorPieGrupo"));
    separadorPie->Shape = TQRShapeType::HorLine;
    separadorPie->Height = 1;

    BandaTotales = r->AddBand(QStringLiteral("BandaTotales"), TQRBandType::Summary);
    BandaTotales->Height = 32;
    auto* separadorTotales = BandaTotales->Add<TQRShape>(QStringLiteral("SeparadorTotales"));
    separadorTotales->Shape = TQRShapeType::HorLine;
    separadorTotales->Top = 5;
    separadorTotales->Height = 1;

    PageFooter = r->AddBand(QStringLiteral("PageFooter"), TQRBandType::PageFooter);
    PageFooter->Height = 45;
    QRNumeroPagina = PageFooter->Add<TQRSysData>(QStringLiteral("QRNumeroPagina"));
    QRNumeroPagina->Data = TQRSysDataType::PageNumber;
    // The text goes before the page number; the date below works in the same way.
    QRNumeroPagina->Text = QStringLiteral("Página  ");
    QRNumeroPagina->Alignment = TQRAlignment::Center;
    QRNumeroPagina->Font = QFont(QStringLiteral("Arial"), 8);
    QRNumeroPagina->Top = 8;
    QRFechaImpreso = PageFooter->Add<TQRSysData>(QStringLiteral("QRFechaImpreso"));
    QRFechaImpreso->Data = TQRSysDataType::DateTime;
    QRFechaImpreso->Text = QStringLiteral("Impreso el ");
    QRFechaImpreso->Alignment = TQRAlignment::Right;
    QRFechaImpreso->Font = QFont(QStringLiteral("Arial"), 8);
    QRFechaImpreso->Top = 24;
    QRFechaImpreso->Width = 250;
    // The date is printed unless the setting says "SI" in any mix of upper and lower case. With no
    // setting, the default "NO" keeps it.
    const QString sinFecha =
        TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                          QStringLiteral("DesactivarFechaHoraEnListados"), QStringLiteral("NO"));
    if (sinFecha.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0)
        QRFechaImpreso->Enabled = false;

    // The restrictions: a memo under the logo, shown on the first page.
    fRestricciones = geneLpro::ParametroGeneral(QStringLiteral("ListarRestricciones")) == QLatin1String("SI");
    MemoRestricciones = PageHeader->Add<TQRMemo>(QStringLiteral("MemoRestricciones"));
    // Places the memo two units below the bottom of the logo box: 75 + 2 = 77.
    MemoRestricciones->Top = TituloLogotipoEmpresa->Height + 2;
    MemoRestricciones->Font = QFont(QStringLiteral("Arial"), 8);
    MemoRestricciones->FontColor = QColor(128, 0, 0);
    MemoRestricciones->WordWrap = true;
    // Stays off until the page header is about to print, when CabeceraAntesDeImprimir settles
    // whether it is shown.
    MemoRestricciones->Enabled = false;
    // The options are read now, from the form active at construction. TextoRestricciones keeps
    // this text unless the listing comes from the SQL query or from the designer.
    if (fRestricciones)
        MemoRestricciones->Lines = RestriccionesFormularioActivo();

    // The report's own handler prepares a run; the band handlers run each time their band is about
    // to print. The group footer and the totals share one method, told apart by the flag. The
    // handlers capture this object, which owns the report.
    r->BeforePrint = [this](TQuickRep&, bool& Imprimir) { AntesDeImprimir(Imprimir); };
    PageHeader->BeforePrint = [this](TQRBand&, bool&) { CabeceraAntesDeImprimir(); };
    BandaCabeceraGrupo->BeforePrint = [this](TQRBand&, bool&) { CabeceraGrupoAntesDeImprimir(); };
    BandaDetalle->BeforePrint = [this](TQRBand&, bool&) { DetalleAntesDeImprimir(); };
    BandaPieGrupo->BeforePrint = [this](TQRBand& B, bool&) { SumasAntesDeImprimir(B, true); };
    BandaTotales->BeforePrint = [this](TQRBand& B, bool&) { SumasAntesDeImprimir(B, false); };
}

// Failures of the query come back as text beginning with "Error. ", which would otherwise be
// printed as the company's name; they give an empty title instead. Only the first line of the
// result is used.
QString TfGENELPRO::NombreEmpresa() const
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!ModuloDatos || !servicios)
        return QString();
    const QString nombre = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT Nombre FROM EMPRESA WHERE Codigo = ?"), QStringLiteral("DatabaseGeneral"),
        QStringLiteral("Silenciosa"), {servicios->CodigoEmpresaActual()});
    return nombre.startsWith(QLatin1String("Error. ")) ? QString() : LineasTexto(nombre).value(0);
}

// Works like NombreEmpresa, but the result is a file path, so blanks around it are trimmed as
// well.
QString TfGENELPRO::LogotipoEmpresa() const
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!ModuloDatos || !servicios)
        return QString();
    const QString ruta = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT Logotipo FROM EMPRESA WHERE Codigo = ?"), QStringLiteral("DatabaseGeneral"),
        QStringLiteral("Silenciosa"), {servicios->CodigoEmpresaActual()});
    return ruta.startsWith(QLatin1String("Error. ")) ? QString() : LineasTexto(ruta).value(0).trimmed();
}

// The layout is not built here. The report does it through its BeforePrint handler when the
// preview starts, so options changed after construction still count.
void TfGENELPRO::Previsualizar()
{
    PuertaPantallas().PrevisualizarInforme(*fInforme);
}

// Without the data module there is no route to the printer and the call does nothing.
void TfGENELPRO::Imprimir()
{
    if (ModuloDatos)
        ModuloDatos->ImprimirQR(fInforme.get(), QString());
}

// ------------------------------------------------------------ preparation

void TfGENELPRO::AntesDeImprimir(bool& Imprimir)
{
    // The flag is left as it came, so this step does not cancel a run. The order matters: the
    // table is reopened before its fields are collected, the paper is set before widths are worked
    // out, and the header items exist before their positions are noted.
    Q_UNUSED(Imprimir);
    TQuickRep* r = fInforme.get();
    r->DataSet = DataSet;
    r->ReportTitle = Titulo;
    // A keyed table lists every row, not the block it shows on screen; the
    // report reads them once, first to last: with a primary key, a window of
    // blocks read by key, not every row held at once.
    if (auto* tabla = qobject_cast<TZRBTable*>(DataSet)) {
        // Both reading modes are set while the table is closed and take effect on reopening. The
        // columns gathered further on keep pointers to the fields, so this has to be done before
        // ConstruirFormato.
        tabla->Close();
        tabla->Mostrar100Percent = true;
        tabla->LecturaHaciaAdelante = true;
        tabla->Open();
    }
    // Only the exact text "A3" selects that paper; anything else, the empty text included, gives
    // A4.
    r->Page.PaperSize = TamanioPagina == QLatin1String("A3") ? TQRPaperSize::A3 : TQRPaperSize::A4;
    r->Page.Orientation = Apaisado ? TQROrientation::Landscape : TQROrientation::Portrait;
    ConstruirFormato();
    TextoRestricciones();
    // With totals only, the rows are still the source of the report but their band is not printed.
    BandaDetalle->Enabled = !ListarSoloTotales;
    // The services come last, so that the printing parameters are applied to a finished layout.
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia()) {
        servicios->AplicarParametrosQuickReport(this, r);
        TfGENEINIC::AsignarLogoEmpresa(TituloLogotipoEmpresa, LogotipoEmpresa());
    }
}

// The page goes first because both layouts divide fAnchoTitulo, which PrepararPagina sets.
void TfGENELPRO::ConstruirFormato()
{
    PrepararPagina();
    if (EsFormatoFicha)
        ConstruirFormatoFicha();
    else
        ConstruirFormatoLista();
}

// Adjusts margins and full-width items to the paper and orientation already chosen in the report's
// page.
void TfGENELPRO::PrepararPagina()
{
    TQuickRep* r = fInforme.get();
    // An empty or non-numeric parameter becomes 0, which stands for the default margin: 10 in
    // landscape, 5 in portrait. The parameter changes the left margin only.
    const int margen = geneLpro::ParametroGeneral(QStringLiteral("MargenIzquierdoImpresora")).toInt();
    const bool a3 = r->Page.PaperSize == TQRPaperSize::A3;
    if (r->Page.Orientation == TQROrientation::Landscape) {
        r->Page.LeftMargin = margen != 0 ? margen : 10;
        r->Page.RightMargin = 10;
        // The usable width for this paper. A4 landscape and A3 portrait share the value 1047
        // because the long side of A4 is the short side of A3.
        fAnchoTitulo = a3 ? 1511 : 1047;
    } else {
        r->Page.LeftMargin = margen != 0 ? margen : 5;
        r->Page.RightMargin = 5;
        fAnchoTitulo = a3 ? 1047 : 750;
    }
    QRTitulo->Width = fAnchoTitulo;
    TituloNombreEmpresa->Width = fAnchoTitulo;
    TituloNombreEmpresa->Caption = NombreEmpresa();
    QRNumeroPagina->Width = fAnchoTitulo;
    // Keeps the date against the right edge: on A4 portrait, 750 - 250 = 500.
    QRFechaImpreso->Left = fAnchoTitulo - QRFechaImpreso->Width;
    MemoRestricciones->Width = fAnchoTitulo;
    // Stretches each horizontal line of each band, so a separator added later needs no width of
    // its own.
    for (TQRBand* b : r->Bands())
        for (TQRPrintable* i : b->Items())
            if (auto* s = dynamic_cast<TQRShape*>(i); s && s->Shape == TQRShapeType::HorLine)
                s->Width = fAnchoTitulo;
}

// Takes the items of the previous run out of their bands. Without it, a preview followed by a
// print would place a second set of titles and values over the first.
void TfGENELPRO::LiberarComponentes()
{
    // Only fCreados is walked, because it holds every per-field item; the sums and values are in
    // it too, and going through their lists would remove them twice. The lists are cleared
    // together so that none keeps a pointer to a removed item.
    for (TQRPrintable* item : fCreados)
        item->ParentBand()->Remove(item);
    fCreados.clear();
    fColumnas.clear();
    fSumasGrupo.clear();
    fTotales.clear();
    fValores.clear();
}

// Chooses the fields to list and their order. Tag 999 hides a field and the other tags sort it,
// with equal tags keeping the dataset's order. For example, A=2, B=999, C=1, D=2 gives C, A, D.
void TfGENELPRO::NumerarCampos()
{
    fColumnas.clear();
    if (!DataSet)
        return;
    const QList<TField*>& campos = DataSet->Fields();
    // A last field with this name carries printing instructions for each row instead of data, so
    // it is recognised here and kept out of the columns.
    fTieneInstrucciones =
        !campos.isEmpty()
        && campos.last()->FieldName().compare(QLatin1String("InstruccionesListado"), Qt::CaseInsensitive) == 0;
    // The index of the last field that may be listed: with five fields it is 4, or 3 when the
    // fifth holds instructions. With no fields it is -1 and the loop does not run.
    const int maximo = static_cast<int>(campos.size()) - (fTieneInstrucciones ? 2 : 1);
    std::vector<TField*> listados;
    for (int i = 0; i <= maximo; ++i)
        if (campos.at(i)->Tag != 999)
            listados.push_back(campos.at(i));
    std::stable_sort(listados.begin(), listados.end(), [](TField* a, TField* b) { return a->Tag < b->Tag; });
    // Positions and widths start at 0 and are filled in by the layout method.
    for (TField* f : listados)
        fColumnas.push_back({f, 0, 0, 0});
}

// Makes a field's title, white on black, for either layout. Transparency is turned off so that the
// black background is painted. The label is noted in fCreados for later removal, and the caller
// places it.
TQRLabel* TfGENELPRO::EtiquetaTitulo(TQRBand* Banda, const QString& Nombre, const QString& Campo)
{
    auto* l = Banda->Add<TQRLabel>(Nombre);
    l->Caption = TituloColumna(Campo);
    l->Transparent = false;
    l->Color = Qt::black;
    l->FontColor = Qt::white;
    l->Font = geneLpro::FuenteColumna(LBFont, BandaDetalle->Font, true);
    l->Height = 15;
    fCreados.push_back(l);
    return l;
}

// Called for each value as it is printed, to change its text or alignment. Null and empty dates
// print as blank instead of a made-up date, and date or time fields with "HORA" in their name show
// only the time, as in 08:30:00.
void TfGENELPRO::FormatearValor(TQRPrintable& Item, TField* Campo, QString& Valor)
{
    if (Campo->DataType() == TColumnKind::DateTime || Campo->DataType() == TColumnKind::Time) {
        if (Campo->IsNull() || fw::EsFechaVacia(Campo->AsDateTime()))
            Valor.clear();
        else if (Campo->FieldName().contains(QLatin1String("HORA"), Qt::CaseInsensitive))
            Valor = Campo->AsDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    }
    // Without an instructions field, the alignment given by the layout is kept.
    if (!fTieneInstrucciones)
        return;
    // The alignment is set again for each row, because a right alignment ordered by one row would
    // otherwise stay for those after it. In cards, numbers go to the left by default, beside their
    // title.
    Item.Alignment = !EsFormatoFicha && geneLpro::EsNumerico(Campo) ? TQRAlignment::Right : TQRAlignment::Left;
    // DetalleAntesDeImprimir has already loaded the instructions of the current row. A line such
    // as "Importe=JR" moves that field's value to the right; the field name may be in any case,
    // but "JR" must be in capitals.
    for (const QString& linea : fListaInstrucciones)
        if (linea.startsWith(Campo->FieldName() + u'=', Qt::CaseInsensitive) && linea.contains(QLatin1String("JR")))
            Item.Alignment = TQRAlignment::Right;
}

// Lays out the table: each field gets a title in the page header, a value or picture in the detail
// band and, when numeric, one sum in the group footer and another in the totals, all sharing the
// same left edge and width.
void TfGENELPRO::ConstruirFormatoLista()
{
    using namespace geneLpro;
    TQuickRep* r = fInforme.get();
    LiberarComponentes();
    NumerarCampos();
    // The group bands depend on the group expression and the totals band on the list of columns to
    // add up, so a listing may have either one, both or neither.
    const bool grupos = !GroupExpression.isEmpty();
    const bool totales = !ColumnasConTotales.isEmpty();
    BandaCabeceraGrupo->Enabled = grupos;
    BandaPieGrupo->Enabled = grupos;
    BandaCabeceraGrupo->Expression = GroupExpression;
    BandaTotales->Enabled = totales;
    BandaCabeceraGrupo->ForceNewPage = SepararPorPaginas;
    BandaTotales->ForceNewPage = SepararPorPaginas;
    BandaDetalle->ForceNewPage = false;
    BordeBandaDetalle->Enabled = false;
    if (TQRPrintable* s = dynamic_cast<TQRPrintable*>(r->FindComponent(QStringLiteral("SeparadorCabecera"))))
        s->Enabled = !totales;
    if (TQRPrintable* s = dynamic_cast<TQRPrintable*>(r->FindComponent(QStringLiteral("SeparadorPieGrupo"))))
        s->Enabled = totales;
    if (TQRPrintable* s = dynamic_cast<TQRPrintable*>(r->FindComponent(QStringLiteral("SeparadorTotales"))))
        s->Enabled = true;

    // Weights: the tokens of FormatoColumnas at each field's position, or
    // the fields' display widths; weights that add up to nothing share the
    // width alike.
    const QList<TField*>& campos = DataSet ? DataSet->Fields() : QList<TField*>();
    std::vector<double> pesos;
    double suma = 0;
    for (const TColumnaListado& c : fColumnas) {
        // The display width is the default weight. When FormatoColumnas is given, its token is
        // found by the field's position in the dataset and not by its place on paper, so hiding or
        // reordering columns does not shift the weights.
        double w = c.Campo->DisplayWidth;
        if (!FormatoColumnas.isEmpty()) {
            QString token;
            ExtraerToken(static_cast<int>(campos.indexOf(c.Campo)), FormatoColumnas, QStringLiteral("|"), token);
            w = TextoAFloat(token, QString());
        }
        // A negative weight counts as 0, so it cannot take width away from the other columns.
        w = std::max(0.0, w);
        pesos.push_back(w);
        suma += w;
    }
    int x = 0;
    const QFont fuenteValor = FuenteColumna(LBFont, BandaDetalle->Font, false);
    const QFont fuenteSuma = FuenteColumna(LBFont, BandaDetalle->Font, true);
    for (size_t i = 0; i < fColumnas.size(); ++i) {
        TColumnaListado& c = fColumnas[i];
        TField* campo = c.Campo;
        // For example, weights 10 and 30 on a width of 750 give 187 and 562. Fractions are cut, so
        // the columns together do not exceed the page. If the weights add up to 0, the width is
        // divided equally.
        const int ancho = suma > 0 ? static_cast<int>(pesos[i] * fAnchoTitulo / suma)
                                   : fAnchoTitulo / static_cast<int>(fColumnas.size());
        // Two units are left free as a gap to the next column, and a very narrow column stops at 0
        // instead of going negative.
        const int r2 = std::max(0, ancho - 2);
        c.Left = x;
        c.Width = r2;
        const QString n = QString::number(i);
        TQRLabel* titulo = EtiquetaTitulo(PageHeader, QStringLiteral("LBCabecera") + n, campo->FieldName());
        titulo->Left = x;
        titulo->Top = 79;
        titulo->Width = r2;
        titulo->EsTituloColumna = true;
        if (EsImagen(campo)) {
            auto* img = BandaDetalle->Add<TQRImage>(QStringLiteral("LBImagen") + n);
            img->DataSet = DataSet;
            img->DataField = campo->FieldName();
            img->Left = x;
            img->Width = r2;
            img->Height = BandaDetalle->Height;
            fCreados.push_back(img);
        } else {
            auto* v = BandaDetalle->Add<TQRDBText>(QStringLiteral("LBDetalle") + n);
            v->DataSet = DataSet;
            v->DataField = campo->FieldName();
            v->Alignment = EsNumerico(campo) ? TQRAlignment::Right : TQRAlignment::Left;
            // Lets a long value make its row taller instead of being cut off.
            v->AutoStretch = true;
            v->WordWrap = TieneWordWrap;
            v->Font = fuenteValor;
            v->Left = x;
            v->Width = r2;
            v->Height = 15;
            if (EsNumerico(campo))
                v->Mask = TfGENEINIC::ReasignaPlantilla(campo->FieldName());
            // The lambda keeps the field's pointer, so the item must not outlive the current set
            // of fields; LiberarComponentes removes it before the next layout is built.
            v->OnPrint = [this, campo](TQRPrintable& Item, QString& Valor) { FormatearValor(Item, campo, Valor); };
            fCreados.push_back(v);
            fValores.push_back(v);
        }
        if (EsNumerico(campo)) {
            // Both sums are made for every numeric column, wanted or not. SumasAntesDeImprimir
            // decides which ones are shown just before their band prints.
            for (const bool grupo : {true, false}) {
                TQRBand* banda = grupo ? BandaPieGrupo : BandaTotales;
                auto* s = banda->Add<TQRExpr>((grupo ? QStringLiteral("LBPieGrupo") : QStringLiteral("LBTotales")) + n);
                s->Expression = QStringLiteral("Sum(") + campo->FieldName() + u')';
                s->Mask = TfGENEINIC::ReasignaPlantilla(campo->FieldName());
                s->Master = r;
                // Starts the sum again from zero after printing, so that one group's amount is not
                // carried into the next.
                s->ResetAfterPrint = true;
                s->Alignment = TQRAlignment::Right;
                s->AutoStretch = true;
                s->WordWrap = TieneWordWrap;
                s->Font = fuenteSuma;
                s->Left = x;
                s->Width = r2;
                s->Top = grupo ? 2 : 8;
                s->Height = 15;
                // The column's index is the way back from the sum to its field;
                // SumasAntesDeImprimir looks it up in fColumnas.
                s->Tag = static_cast<int>(i);
                fCreados.push_back(s);
                (grupo ? fSumasGrupo : fTotales).push_back(s);
            }
        }
        // Moves on by the full width, gap included, not by the narrower width of the item.
        x += ancho;
    }

    // The group header names the hidden grouping fields and their values.
    for (QString nombre : GroupExpression.split(u'+', Qt::SkipEmptyParts)) {
        // Blanks and a surrounding pair of quotes are removed, so "Cliente+'Zona'" gives Cliente
        // and Zona. The length test keeps a single quote character from being taken for a pair.
        nombre = nombre.trimmed();
        if (nombre.startsWith(u'\'') && nombre.endsWith(u'\'') && nombre.size() >= 2)
            nombre = nombre.mid(1, nombre.size() - 2);
        TField* campo = DataSet ? DataSet->FindField(nombre) : nullptr;
        // A literal piece of the expression finds no field and is passed over. Fields that are not
        // hidden are passed over too, since they already have a column.
        if (!campo || campo->Tag != 999)
            continue;
        auto* t = BandaCabeceraGrupo->Add<TQRLabel>(QStringLiteral("GrupoTitulo") + campo->FieldName());
        t->Caption = TituloColumna(campo->FieldName()) + u':';
        t->Font = QFont(QStringLiteral("Arial"), 8, QFont::Bold);
        t->FontColor = QColor(0, 0, 128);
        t->Top = 4;
        // Tag 1 marks a title and tag 2 a value. CabeceraGrupoAntesDeImprimir uses these marks to
        // find the items and give them their position and width, which are not set here.
        t->Tag = 1;
        auto* v = BandaCabeceraGrupo->Add<TQRDBText>(QStringLiteral("GrupoValor") + campo->FieldName());
        v->DataSet = DataSet;
        v->DataField = campo->FieldName();
        v->Font = QFont(QStringLiteral("Arial"), 8, QFont::Bold);
        v->Top = 4;
        v->Tag = 2;
        fCreados.push_back(t);
        fCreados.push_back(v);
    }
    // Puts the band back to one line of text, as the card layout may have made it much taller in
    // an earlier run.
    BandaDetalle->Height = 15;
    BandaTotales->Height = 17;
}

// Lays out one bordered card for each record, with title and value side by side, running down one
// card column and then on to the next. Groups and totals do not apply, so their bands and
// separators are switched off.
void TfGENELPRO::ConstruirFormatoFicha()
{
    using namespace geneLpro;
    LiberarComponentes();
    NumerarCampos();
    BandaCabeceraGrupo->Enabled = false;
    BandaPieGrupo->Enabled = false;
    BandaTotales->Enabled = false;
    for (const char* nombre : {"SeparadorCabecera", "SeparadorPieGrupo", "SeparadorTotales"})
        if (auto* s = dynamic_cast<TQRPrintable*>(fInforme->FindComponent(QString::fromLatin1(nombre))))
            s->Enabled = false;
    BordeBandaDetalle->Enabled = true;
    // Here the setting starts a new page for each card; in the table layout it acts on the group
    // header and the totals instead.
    BandaDetalle->ForceNewPage = SepararPorPaginas;

    // A number of columns below 1 is taken as 1, which also keeps the divisions below valid.
    const int columnas = std::max(1, NumeroColumnasFicha);
    const int m = std::max(1, static_cast<int>(fColumnas.size()));
    // Every value has a place: as many values per card column as make all
    // of them fit in the columns, never none.
    fValoresPorColumna = std::max(1, (m + columnas - 1) / columnas);
    // The division rounds up: 7 values in 3 columns give (7 + 2) / 3 = 3 for each column, placed
    // as 3, 3 and 1.
    const int k = fValoresPorColumna;
    const int c = fAnchoTitulo / columnas;
    const QFont fuenteValor = FuenteColumna(LBFont, BandaDetalle->Font, false);
    int y = 17;
    int maximo = 17;
    bool anteriorMemo = false;
    for (size_t i = 0; i < fColumnas.size(); ++i) {
        TColumnaListado& col = fColumnas[i];
        TField* campo = col.Campo;
        const int ix = static_cast<int>(i);
        // With 3 values per column and columns 250 wide, the value with index 4 goes to column 1,
        // at x = 250, in its second place.
        const int x = c * (ix / k);
        // Each column starts again at the top. After a memo the step grows to clear it: with 4
        // memo lines it is 17 + 4 * 15 - 13 = 64, two more than the memo's height of 62.
        if (ix % k == 0)
            y = 17;
        else
            y += 17 + (anteriorMemo ? NumeroLineasMemoFicha * 15 - 13 : 0);
        const QString n = QString::number(i);
        TQRLabel* titulo = EtiquetaTitulo(BandaDetalle, QStringLiteral("LBCabecera") + n, campo->FieldName());
        titulo->Left = x + 4;
        titulo->Top = y;
        // The title takes a third of the column and the value most of the rest. In a column 250
        // wide the title is 79 wide, and the value starts at 87 and is 158 wide, ending at 245,
        // inside the column.
        titulo->Width = c / 3 - 4;
        const int izquierda = titulo->Left + titulo->Width + 4;
        const int ancho = c * 2 / 3 - 8;
        const bool memo = campo->DataType() == TColumnKind::Memo;
        const int alto = memo ? NumeroLineasMemoFicha * 15 + 2 : 17;
        if (EsImagen(campo)) {
            auto* img = BandaDetalle->Add<TQRImage>(QStringLiteral("LBImagen") + n);
            img->DataSet = DataSet;
            img->DataField = campo->FieldName();
            img->Left = izquierda;
            img->Top = y;
            img->Width = ancho;
            img->Height = alto;
            fCreados.push_back(img);
        } else {
            auto* v = BandaDetalle->Add<TQRDBText>(QStringLiteral("LBDetalle") + n);
            v->DataSet = DataSet;
            v->DataField = campo->FieldName();
            v->WordWrap = TieneWordWrap;
            v->Font = fuenteValor;
            v->Left = izquierda;
            v->Top = y;
            v->Width = ancho;
            v->Height = alto;
            if (EsNumerico(campo))
                v->Mask = TfGENEINIC::ReasignaPlantilla(campo->FieldName());
            v->OnPrint = [this, campo](TQRPrintable& Item, QString& Valor) { FormatearValor(Item, campo, Valor); };
            fCreados.push_back(v);
            fValores.push_back(v);
        }
        col.Left = izquierda;
        col.Top = y;
        col.Width = ancho;
        // Keeps the lowest edge over all card columns, since the last column is often not the
        // longest one.
        maximo = std::max(maximo, y + alto);
        anteriorMemo = memo;
    }
    // Leaves space under the lowest value. A card with a single plain value ends at 17 + 17 = 34,
    // so the band is 66 high and the border runs from 2 to 66.
    BandaDetalle->Height = maximo + 32;
    BordeBandaDetalle->Left = 0;
    BordeBandaDetalle->Top = 2;
    BordeBandaDetalle->Width = fAnchoTitulo - 2;
    BordeBandaDetalle->Height = BandaDetalle->Height - 2;
}

// ------------------------------------------------------------ printing

void TfGENELPRO::TextoRestricciones()
{
    // Prepares the restrictions text and tells the services how the header is arranged, so that
    // they can handle it when the page header prints.
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    // Read again for each run, so a parameter changed since construction counts.
    fRestricciones = geneLpro::ParametroGeneral(QStringLiteral("ListarRestricciones")) == QLatin1String("SI");
    if (!fRestricciones || !servicios)
        return;
    // Notes the top of each header item as lines such as "QRTitulo=12" or "LBCabecera0=79",
    // leaving out the memo and the logo. The column titles are included only because the layout
    // has been built by now.
    QStringList posiciones;
    for (TQRPrintable* i : PageHeader->Items())
        if (i != MemoRestricciones && i != TituloLogotipoEmpresa)
            posiciones << i->Name + u'=' + QString::number(i->Top);
    servicios->PosicionesEtiquetasCabecera = posiciones.join(QStringLiteral("\r\n"));
    servicios->AlturaCabeceraBase = 99;
    servicios->ImprimirRestricciones = true;
    // Starts from the text already in the memo, which is the right one for a listing ordered from
    // an ordinary form.
    QString texto = MemoRestricciones->Lines;
    // The SQL query is recognised by its object name, so renaming that component would make its
    // listing fall back to the other texts.
    if (auto* q = qobject_cast<TZRBQuery*>(DataSet); q && q->objectName() == QLatin1String("QryConsultasSQL")) {
        texto = QStringLiteral("Sentencia SQL: ") + q->SQLText();
        if (!q->Filter().isEmpty())
            texto += QStringLiteral(". Filtro: ") + q->Filter();
    } else if (DesdeDisenador) {
        texto.clear();
        // Each line holds a field, a lower and an upper limit separated by bars: "Codigo|A|F"
        // becomes "Desde Codigo: A, Hasta Codigo: F, ".
        for (const QString& linea : LineasTexto(Rangos)) {
            const QString campo = linea.section(u'|', 0, 0);
            texto += QStringLiteral("Desde ") + campo + QStringLiteral(": ") + linea.section(u'|', 1, 1)
                     + QStringLiteral(", ") + QStringLiteral("Hasta ") + campo + QStringLiteral(": ")
                     + linea.section(u'|', 2, 2) + QStringLiteral(", ");
        }
        if (!Filtros.trimmed().isEmpty())
            texto += QStringLiteral(" Filtros: ") + Filtros;
    }
    MemoRestricciones->Lines = geneLpro::LimpiarRestricciones(texto);
}

// Without restrictions the memo is switched off and the header prints as laid out. Otherwise the
// services' handler takes over, and the answer it leaves in the flag is not used.
void TfGENELPRO::CabeceraAntesDeImprimir()
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!fRestricciones || !servicios) {
        MemoRestricciones->Enabled = false;
        return;
    }
    bool imprimir = true;
    servicios->PageHeaderBeforePrint(*PageHeader, imprimir);
}

// Done each time the band prints, because the widths depend on the values of the group about to
// start.
void TfGENELPRO::CabeceraGrupoAntesDeImprimir()
{
    // Titles and values one after the other, each as wide as its text.
    int x = 0;
    for (TQRPrintable* i : BandaCabeceraGrupo->Items()) {
        // Items without one of these tags, such as the separator line, keep their place.
        if (i->Tag != 1 && i->Tag != 2)
            continue;
        QString texto;
        if (auto* l = dynamic_cast<TQRLabel*>(i))
            texto = l->Caption;
        else
            texto = i->Valor(*fInforme).Texto;
        // For example, a title 40 wide gets 42 and its value starts at 46; a value 30 wide gets
        // 32, so the next title starts at 46 + 32 + 8 = 86. The smaller gap keeps a title close to
        // its own value.
        const int ancho = QFontMetrics(i->Font).horizontalAdvance(texto) + 2;
        i->Left = x;
        i->Width = ancho;
        x += ancho + (i->Tag == 1 ? 4 : 8);
    }
}

// Loads the printing instructions of the current row before its values print, because
// FormatearValor reads them for each value.
void TfGENELPRO::DetalleAntesDeImprimir()
{
    if (!fTieneInstrucciones || !DataSet)
        return;
    fListaInstrucciones = LineasTexto(DataSet->Fields().last()->AsString());
    // Only the first line of the instructions is searched for the word, with that exact case, and
    // it applies to the whole row.
    const bool negrita =
        !fListaInstrucciones.isEmpty() && fListaInstrucciones.first().contains(QLatin1String("Negrita"));
    // The weight is set on every row, also to normal, so a bold row does not make the following
    // ones bold.
    for (TQRPrintable* v : fValores)
        v->Font.setBold(negrita);
}

// Switches each sum of the band on or off just before it prints. "Todas" shows the sums of all
// numeric columns; otherwise ColumnasConTotales is a list of field names separated by commas,
// where blanks and case do not matter, as in "Importe, horas".
void TfGENELPRO::SumasAntesDeImprimir(TQRBand& Banda, bool Grupo)
{
    const QStringList nombres = ColumnasConTotales.split(u',', Qt::SkipEmptyParts);
    for (TQRExpr* s : Grupo ? fSumasGrupo : fTotales) {
        // The tag is a position in fColumnas, so the sums and the columns must come from the same
        // layout pass; LiberarComponentes empties them together.
        const TField* campo = fColumnas.at(static_cast<size_t>(s->Tag)).Campo;
        bool activa = geneLpro::EsNumerico(campo);
        if (ColumnasConTotales != QLatin1String("Todas")) {
            bool nombrada = false;
            for (const QString& n : nombres)
                nombrada = nombrada || n.trimmed().compare(campo->FieldName(), Qt::CaseInsensitive) == 0;
            activa = activa && nombrada;
        }
        s->Enabled = activa;
    }
    Q_UNUSED(Banda);
}
