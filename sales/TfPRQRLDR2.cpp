// The route sheets of the offer lines' routes as a band report.
#include "sales/TfPRQRLDR2.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "printing/TfListadoImpreso.h"
#include "tools/TfGENELPRO.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace fw::report;

namespace tfPRQRLDR2 {

// The top of the header block's titles on the page header.
constexpr int kTopTitulosCabecera = 79;
// 79 plus 17 is 96. The title labels are 15 high and end at 94, inside the band. The same figure
// is handed to the restrictions memo as the header's base height, so both must change together.
constexpr int kAltoCabecera = kTopTitulosCabecera + 17;

// The names are also what a print format may ask for: RellenarValores looks each requested column
// up among the fields of the section's table. The columns flagged as key become the table's index
// in CrearTablas.
const QList<TColumnaTemporal>& ColumnasRutaAux()
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true}, {2, "CodigoArticulo", "ftString", 30, true},
        {3, "CodigoRuta", "ftString", 10, true},      {4, "Descripcion", "ftString", 40, false},
        {5, "Version", "ftString", 20, false},        {6, "FechaAprobacion", "ftDateTime", 0, false},
        {7, "DescripcionArticulo", "ftString", 40, false},
    };
    return c;
}

// TipoOperacion stands fourth in the key, before the operation number, because the detail band
// narrows the table to document, article, route and type. With the number in front, internal and
// external rows would be mixed and could not be cut out as one range.
const QList<TColumnaTemporal>& ColumnasOperaciones()
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true},   {2, "CodigoArticulo", "ftString", 30, true},
        {3, "CodigoRuta", "ftString", 10, true},        {4, "TipoOperacion", "ftString", 10, true},
        {5, "NumeroOperacion", "ftSmallint", 0, true},  {6, "CodigoOperacion", "ftString", 8, false},
        {7, "CodigoProceso", "ftString", 8, false},     {8, "Descripcion", "ftString", 40, false},
        {9, "DescripcionAmpliada", "ftMemo", 0, false}, {10, "TiempoPreparacionPrev", "ftFloat", 0, false},
        {11, "TiempoEjecucionPrev", "ftFloat", 0, false}, {12, "UnidadTiempo", "ftString", 10, false},
        {13, "Precio", "ftFloat", 0, false},            {14, "DescripcionProceso", "ftString", 40, false},
        {15, "TarifaProceso", "ftFloat", 0, false},
    };
    return c;
}

// Keyed by route and sequence number, so the rows of one route lie together in the order of their
// sequence and a range over the first three columns takes them all.
const QList<TColumnaTemporal>& ColumnasComponentes()
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true},  {2, "CodigoArticulo", "ftString", 30, true},
        {3, "CodigoRuta", "ftString", 10, true},       {4, "NumeroSecuencia", "ftSmallint", 0, true},
        {5, "CodigoComponente", "ftString", 30, false}, {6, "Cantidad", "ftFloat", 0, false},
        {7, "Precio", "ftFloat", 0, false},            {8, "Importe", "ftFloat", 0, false},
        {9, "Tipo", "ftString", 15, false},            {10, "NumeroOperacion", "ftSmallint", 0, false},
        {11, "DescuentoManual", "ftString", 2, false}, {12, "DescripcionComponente", "ftString", 40, false},
    };
    return c;
}

// Keyed by document and line, without article or route: the margins are shared by all the routes
// of a document and are narrowed by the document alone.
const QList<TColumnaTemporal>& ColumnasMargenes()
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true}, {2, "Linea", "ftSmallint", 0, true},
        {3, "Descripcion", "ftString", 40, false},    {4, "Variable", "ftFloat", 0, false},
        {5, "Expresion", "ftString", 255, false},     {6, "Resultado", "ftFloat", 0, false},
    };
    return c;
}

// The customer's name and the margin's description are as wide as their
// sources, and the margin code as the offer line's.
const QList<TColumnaTemporal>& ColumnasPieRutaAux()
{
    // One row per route, since the key is the route's and no more. The text sizes also set how
    // wide each column is printed, through CamposTabla and AnchosColumnas.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true},   {2, "CodigoArticulo", "ftString", 30, true},
        {3, "CodigoRuta", "ftString", 10, true},        {4, "Cantidad", "ftFloat", 0, false},
        {5, "PrecioCosto", "ftFloat", 0, false},        {6, "Precio", "ftFloat", 0, false},
        {7, "PorcentajeBeneficio", "ftFloat", 0, false}, {8, "Importe", "ftFloat", 0, false},
        {9, "FechaEntrega", "ftDateTime", 0, false},    {10, "CodigoCliente", "ftInteger", 0, false},
        {11, "CodigoMargen", "ftString", 20, false},    {12, "NombreCliente", "ftString", 40, false},
        {13, "DescripcionMargen", "ftString", 40, false}, {14, "PrecioComponentes", "ftFloat", 0, false},
        {15, "PrecioOperacionesInt", "ftFloat", 0, false}, {16, "PrecioOperacionesExt", "ftFloat", 0, false},
        {17, "PrecioOperaciones", "ftFloat", 0, false}, {18, "PrecioMargenes", "ftFloat", 0, false},
    };
    return c;
}

// A value written into a working-table column; one that cannot be stored
// leaves the column as it was.
void Poner(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    fw::dataset::MejorEsfuerzo("a value a working column cannot hold is left out",
                               [&] { TfListadoImpreso::Asignar(Tabla, Campo, Valor); });
}

// The row being written is stored, or given up when it cannot be.
void Grabar(TZRBTable& Tabla)
{
    // A failed Post would leave the row still being edited, in the way of the next one, so it is
    // cancelled. The cancelling is itself tolerated: one bad row costs that row and not the
    // listing.
    try {
        Tabla.Post();
    } catch (const std::exception&) {
        fw::dataset::MejorEsfuerzo("a working row that cannot be stored is given up", [&] { Tabla.Cancel(); });
    }
}

// The column name is joined into the SQL text, so callers must pass a fixed name and no user
// input; the company code is bound as a parameter. Only the first line of the answer is used,
// trimmed.
QString CampoEmpresa(const QString& Campo)
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!ModuloDatos || !servicios)
        return QString();
    const QString valor = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM EMPRESA WHERE Codigo = ?"),
        QStringLiteral("DatabaseGeneral"), QStringLiteral("Silenciosa"), {servicios->CodigoEmpresaActual()});
    // The query is run silently and a failure comes back as a text that starts with "Error. ".
    // Dropping it here keeps an error message from being printed as the company's name or taken as
    // its logo.
    return valor.startsWith(QLatin1String("Error. ")) ? QString() : valor.split(u'\n').value(0).trimmed();
}

// Serves both ways round: as the text colour of the values and of the framed titles, and as the
// background of the block titles, whose text is white.
QColor ColorTexto()
{
    return QApplication::palette().color(QPalette::WindowText);
}

} // namespace tfPRQRLDR2

using namespace tfPRQRLDR2;

// A single selection for the whole program. The listing form fills it, and the report reads it
// when it is built and again while each band prints, so it must not change until the report has
// finished.
TSeleccionHojasRutaAux& SeleccionHojasRutaAux()
{
    static TSeleccionHojasRutaAux seleccion;
    return seleccion;
}

// Conditions and values grow side by side, so each "?" finds its value by position. With "125/0"
// and "125/9999" as documents and the other limits open, the query has two conditions and two
// values; with no limits at all it has no WHERE and lists the whole table.
QList<TFilaListado> RutasAuxiliaresSeleccion(const TSeleccionHojasRutaAux& Seleccion, const QStringList& Campos)
{
    QStringList condiciones;
    QVariantList valores;
    const auto limites = [&](const char* Campo, const QString& Desde, const QString& Hasta) {
        // An empty lower limit adds no condition. An empty upper limit is treated otherwise: it
        // does not count as open and is compared as it stands.
        if (!Desde.isEmpty()) {
            condiciones << QLatin1String(Campo) + QStringLiteral(" >= ?");
            valores << Desde;
        }
        // "zzz…" stands for "to the end": codes past "z" in the server's
        // order are listed all the same.
        const bool abierto = !Hasta.isEmpty() && Hasta.count(u'z') == Hasta.size();
        if (!abierto) {
            condiciones << QLatin1String(Campo) + QStringLiteral(" <= ?");
            valores << Hasta;
        }
    };
    limites("NumeroDocumento", Seleccion.DesdeDocumento, Seleccion.HastaDocumento);
    limites("CodigoArticulo", Seleccion.DesdeArticulo, Seleccion.HastaArticulo);
    limites("CodigoRuta", Seleccion.DesdeRuta, Seleccion.HastaRuta);
    // Sorted by the three columns that make up the route's key, which is also the index order of
    // the working table and the grouping of the report.
    return TfListadoImpreso::Filas(Campos,
                                   QStringLiteral("FROM RUTAAUX")
                                       + (condiciones.isEmpty() ? QString()
                                                                : QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND ")))
                                       + QStringLiteral(" ORDER BY NumeroDocumento, CodigoArticulo, CodigoRuta"),
                                   valores);
}

// ------------------------------------------------------------ creation

TfPRQRLDR2::TfPRQRLDR2(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fPRQRLDR2"));
    // The widget only carries the report and its tables and is never meant to be seen.
    setAttribute(Qt::WA_DontShowOnScreen);
    // The report comes first because the steps after it work on its parts: the date label is
    // switched off, the restrictions memo is added to the page header, and CrearTablas hands the
    // tables to the bands.
    CrearInforme();
    // The date stays on by default; only "SI", in either case, turns it off.
    if (TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                          QStringLiteral("DesactivarFechaHoraEnListados"), QStringLiteral("NO"))
            .compare(QLatin1String("SI"), Qt::CaseInsensitive)
        == 0)
        QRFechaImpreso->Enabled = false;
    PrepararMemoRestricciones();
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        fw::dataset::MejorEsfuerzo("the print parameters of a report never stop it",
                                   [&] { servicios->AplicarParametrosQuickReport(this, QuickReport); });
    const TFilaListado formato =
        TfListadoImpreso::Fila({QStringLiteral("Codigo"), QStringLiteral("Instrucciones")},
                               QStringLiteral("FROM IMPRESO WHERE Codigo = ?"), {SeleccionHojasRutaAux().CodigoImpreso});
    // With an unknown format code the sections stay empty, so the bands print without any columns.
    if (formato.Contiene(QStringLiteral("Codigo")))
        Instrucciones = LeerSecciones(formato.Texto(QStringLiteral("Instrucciones")));
    CrearTablas();
}

TfPRQRLDR2::~TfPRQRLDR2()
{
    // The external operations' view goes first in the list because it reads the same table as
    // TemporalOperaciones: it must be closed before that table is deleted.
    for (TZRBTable* t : {fOperacionesExternas, TemporalRutaAux, TemporalOperaciones, TemporalComponentes,
                         TemporalMargenes, TemporalPieRutaAux}) {
        if (!t)
            continue;
        fw::dataset::MejorEsfuerzo("a working table already gone is not dropped again", [&] {
            t->Close();
            // Only a named table that carries the temporary mark is deleted from the database, so
            // one whose creation did not get that far is just closed. The view is excluded because
            // the table is not its own.
            if (t != fOperacionesExternas && !t->TableName().isEmpty() && t->property("TablaTemporal").toBool())
                t->DeleteTable();
        });
    }
    // Deleted while the working tables still exist: they are children of this widget and go only
    // after this body, so the bands never hold a table that is already gone.
    delete QuickReport;
}

// Builds the bands in code and hangs the behaviour on their BeforePrint handlers. The report's own
// handler fills the tables, the detail band narrows them to its route, and each block then decides
// whether it prints and takes its values. The column labels are not made here but in
// CrearColumnas, at each run.
void TfPRQRLDR2::CrearInforme()
{
    QuickReport = new TQuickRep(this, QStringLiteral("QuickReport"));
    QuickReport->ReportTitle = Titulo();
    QuickReport->Page.Orientation = TQROrientation::Landscape;
    QuickReport->PrintIfEmpty = false;
    QuickReport->FirstPageHeader = true;
    QuickReport->LastPageFooter = true;
    QuickReport->BeforePrint = [this](TQuickRep& Sender, bool& Imprimir) { QuickReportBeforePrint(Sender, Imprimir); };
    const int ancho = int(QuickReport->UsableWidth());

    PageHeader = QuickReport->AddBand(QStringLiteral("PageHeader"), TQRBandType::PageHeader);
    PageHeader->Height = kAltoCabecera;
    TituloLogotipoEmpresa = PageHeader->Add<TQRImage>(QStringLiteral("TituloLogotipoEmpresa"));
    TituloLogotipoEmpresa->Width = 100;
    TituloLogotipoEmpresa->Height = 75;
    TituloLogotipoEmpresa->Stretch = true;
    TituloLogotipoEmpresa->Center = true;
    auto* titulo = PageHeader->Add<TQRSysData>(QStringLiteral("QRTitulo"));
    titulo->Data = TQRSysDataType::ReportTitle;
    titulo->Alignment = TQRAlignment::Center;
    titulo->Font = QFont(QStringLiteral("Arial"), 12, QFont::Bold);
    titulo->FontColor = QColor(0, 128, 128);
    titulo->Top = 12;
    titulo->Height = 20;
    titulo->Width = ancho;
    TituloNombreEmpresa = PageHeader->Add<TQRLabel>(QStringLiteral("TituloNombreEmpresa"));
    TituloNombreEmpresa->Alignment = TQRAlignment::Center;
    TituloNombreEmpresa->Font = QFont(QStringLiteral("Arial"), 10, QFont::Bold);
    TituloNombreEmpresa->Top = 40;
    TituloNombreEmpresa->Width = ancho;

    BandaGrupoRutaAux = QuickReport->AddGroup(QStringLiteral("BandaGrupoRutaAux"));
    // The three key columns joined form the group value, so a new group, with its closing block,
    // starts at each route.
    BandaGrupoRutaAux->Expression = QStringLiteral("NumeroDocumento+CodigoArticulo+CodigoRuta");
    BandaGrupoRutaAux->Height = 1;
    BandaDetalle = QuickReport->AddBand(QStringLiteral("BandaDetalle"), TQRBandType::Detail);
    BandaDetalle->Height = 17;
    BandaDetalle->BeforePrint = [this](TQRBand&, bool&) {
        // The route's own rows in each block.
        const QVariantList ruta = {TemporalRutaAux->FieldByName(QStringLiteral("NumeroDocumento"))->AsString(),
                                   TemporalRutaAux->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(),
                                   TemporalRutaAux->FieldByName(QStringLiteral("CodigoRuta"))->AsString()};
        // The type is added as the fourth key value, so each block of operations sees only its own
        // rows. Each block narrows its own table object, as one range could not serve both.
        Restringir(TemporalOperaciones, ruta + QVariantList{QStringLiteral("Interna")});
        Restringir(fOperacionesExternas, ruta + QVariantList{QStringLiteral("Externa")});
        Restringir(TemporalComponentes, ruta);
        // Only the document is used, because the margin rows carry no article or route.
        Restringir(TemporalMargenes, {ruta.at(0)});
        Restringir(TemporalPieRutaAux, ruta);
        // The heading values are taken from the route's current row, after the other tables have
        // been set to it and before the blocks print.
        RellenarValores(Cabecera, TemporalRutaAux);
    };

    // Ties together what one block needs: where to keep its two bands, their names, the section of
    // the print format that lists its columns, and the switch, given as a pointer to the member of
    // the selection.
    struct TBloque {
        TQRBand** Titulo;
        const char* NombreTitulo;
        TQRSubDetail** Valores;
        const char* NombreValores;
        TSeccion Seccion;
        bool TSeleccionHojasRutaAux::*Interruptor;
    };
    const TBloque bloques[] = {
        {&TituloSubDetalleOperacionesInternas, "TituloSubDetalleOperacionesInternas", &BandaDetalleOperacionesInternas,
         "BandaDetalleOperacionesInternas", Lineas, &TSeleccionHojasRutaAux::DetalleOperacionesInternas},
        {&TituloSubDetalleOperacionesExternas, "TituloSubDetalleOperacionesExternas", &BandaDetalleOperacionesExternas,
         "BandaDetalleOperacionesExternas", Lineas2, &TSeleccionHojasRutaAux::DetalleOperacionesExternas},
        {&TituloSubDetalleComponentes, "TituloSubDetalleComponentes", &BandaDetalleComponentes,
         "BandaDetalleComponentes", Lineas3, &TSeleccionHojasRutaAux::DetalleComponentes},
        {&TituloSubDetalleMargenes, "TituloSubDetalleMargenes", &BandaDetalleMargenes, "BandaDetalleMargenes", Lineas4,
         &TSeleccionHojasRutaAux::DetalleMargenes},
    };
    for (const TBloque& b : bloques) {
        TQRBand* t = QuickReport->AddBand(QLatin1String(b.NombreTitulo), TQRBandType::Child);
        t->Height = 17;
        TQRSubDetail* v = QuickReport->AddSubDetail(QLatin1String(b.NombreValores));
        v->Height = 17;
        v->HeaderBand = t;
        // A block still prints when its route has no rows: the title stays and RellenarValores
        // leaves the values blank. Only the switch takes a block out.
        v->PrintIfEmpty = true;
        // Copied to a local and captured by value because the array of blocks ends with this
        // method, while the handlers run later, when the report prints.
        const auto interruptor = b.Interruptor;
        // The switch is read when the band prints and not when the report is built. Title and
        // values use the same one, so neither appears without the other.
        t->BeforePrint = [interruptor](TQRBand&, bool& Imprimir) {
            Imprimir = SeleccionHojasRutaAux().*interruptor;
        };
        const TSeccion seccion = b.Seccion;
        // The labels are filled only for a row that will be printed. The table is looked up at
        // that time, since the tables do not exist yet when this handler is set.
        v->BeforePrint = [this, interruptor, seccion](TQRBand&, bool& Imprimir) {
            Imprimir = SeleccionHojasRutaAux().*interruptor;
            if (Imprimir)
                RellenarValores(seccion, TablaSeccion(seccion));
        };
        *b.Titulo = t;
        *b.Valores = v;
    }

    // The closing block has its titles on the group footer and its values on the child band that
    // follows it. Both obey TotalesFinales.
    BandaPieGrupoRutaAux = QuickReport->AddBand(QStringLiteral("BandaPieGrupoRutaAux"), TQRBandType::GroupFooter);
    BandaPieGrupoRutaAux->Height = 17;
    BandaGrupoRutaAux->FooterBand = BandaPieGrupoRutaAux;
    BandaPieGrupoRutaAux->BeforePrint = [](TQRBand&, bool& Imprimir) {
        Imprimir = SeleccionHojasRutaAux().TotalesFinales;
    };
    BandaHijaPieGrupoRutaAux = QuickReport->AddChild(QStringLiteral("BandaHijaPieGrupoRutaAux"), BandaPieGrupoRutaAux);
    BandaHijaPieGrupoRutaAux->Height = 17;
    BandaHijaPieGrupoRutaAux->BeforePrint = [this](TQRBand&, bool& Imprimir) {
        Imprimir = SeleccionHojasRutaAux().TotalesFinales;
        // The row is already the right one: the detail band narrowed this table to the route, and
        // its key allows a single row for each.
        if (Imprimir)
            RellenarValores(Pie, TemporalPieRutaAux);
    };

    PageFooter = QuickReport->AddBand(QStringLiteral("PageFooter"), TQRBandType::PageFooter);
    PageFooter->Height = 40;
    auto* pagina = PageFooter->Add<TQRSysData>(QStringLiteral("QRNumeroPagina"));
    pagina->Data = TQRSysDataType::PageNumber;
    pagina->Text = QStringLiteral("Página ");
    pagina->Alignment = TQRAlignment::Center;
    pagina->Font = QFont(QStringLiteral("Arial"), 8);
    pagina->Top = 8;
    pagina->Width = ancho;
    QRFechaImpreso = PageFooter->Add<TQRSysData>(QStringLiteral("QRFechaImpreso"));
    QRFechaImpreso->Data = TQRSysDataType::DateTime;
    QRFechaImpreso->Text = QStringLiteral("Impreso el ");
    QRFechaImpreso->Alignment = TQRAlignment::Right;
    QRFechaImpreso->Font = QFont(QStringLiteral("Arial"), 8);
    QRFechaImpreso->Top = 22;
    QRFechaImpreso->Width = 250;
    // The label is 250 wide and starts 250 before the end, so its right-aligned text ends at the
    // edge of the usable width.
    QRFechaImpreso->Left = ancho - 250;
}

void TfPRQRLDR2::PrepararMemoRestricciones()
{
    // What the user asked for, on the first page, when the general
    // parameters ask for it (not under the programmable listings' window,
    // which prints its own).
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    QMdiArea* area = PuertaPantallas().AreaMDI();
    const QMdiSubWindow* activa = area ? area->activeSubWindow() : nullptr;
    // A handler already set on the page header is respected: the one added below would replace it
    // and the first one's work would be lost.
    if (!servicios || !ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active()
        || PageHeader->BeforePrint
        || (activa && activa->widget() && activa->widget()->objectName() == QLatin1String("fGENECPRO")))
        return;
    const fw::dataset::TField* parametro = ModuloDatos->ParamGenerales->FindField(QStringLiteral("ListarRestricciones"));
    // The comparison is exact once trimmed: "si" in small letters does not ask for the
    // restrictions. A parameter table without this column counts as a no.
    if (!parametro || parametro->AsString().trimmed() != QLatin1String("SI"))
        return;
    // The header's labels at their designed tops; the block's titles,
    // made later, at theirs.
    for (TQRPrintable* i : PageHeader->Items())
        if (i != TituloLogotipoEmpresa)
            fPosicionesCabecera << i->Name + u'=' + QString::number(i->Top);
    // Added after the positions have been collected, so the memo is not listed among the labels of
    // the header. It starts at 77, two below the logo's 75.
    MemoRestricciones = PageHeader->Add<TQRMemo>(QStringLiteral("MemoRestricciones"));
    MemoRestricciones->Top = TituloLogotipoEmpresa ? TituloLogotipoEmpresa->Height + 2 : 2;
    MemoRestricciones->Left = 0;
    MemoRestricciones->Width = TituloNombreEmpresa->Width;
    MemoRestricciones->Font = QFont(QStringLiteral("Arial"), 8);
    MemoRestricciones->FontColor = QColor(128, 0, 0);
    MemoRestricciones->WordWrap = true;
    // Starts disabled, and nothing in this class enables it; the page header's handler below
    // passes the band to the shared service.
    MemoRestricciones->Enabled = false;
    // The text is taken while the report is being built, so it describes the form that is active
    // at that moment, not at the time of printing.
    MemoRestricciones->Lines = TfGENELPRO::RestriccionesFormularioActivo();
    PageHeader->BeforePrint = [servicios](TQRBand& Banda, bool& Imprimir) {
        servicios->PageHeaderBeforePrint(Banda, Imprimir);
    };
}

// Must run after CrearColumnas, as it reads the title labels of the header block. The positions
// travel as lines of "name=top", for instance "LBTitulo0_0=79", through members of the shared
// service, so they are set again for each run.
void TfPRQRLDR2::ArmarMemoRestricciones()
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!MemoRestricciones || !servicios)
        return;
    // Works on a copy: the titles change with each run, and adding them to the stored list would
    // pile up labels of earlier runs.
    QStringList posiciones = fPosicionesCabecera;
    for (const TQRLabel* t : Titulos[Cabecera])
        posiciones << t->Name + u'=' + QString::number(kTopTitulosCabecera);
    servicios->PosicionesEtiquetasCabecera = posiciones.join(QStringLiteral("\r\n"));
    servicios->AlturaCabeceraBase = kAltoCabecera;
    servicios->ImprimirRestricciones = true;
}

void TfPRQRLDR2::CrearTablas()
{
    TContextoDatos* contexto = ContextoDatos();
    if (!contexto)
        return;
    struct TTabla {
        TZRBTable** Tabla;
        const char* Nombre;
        const char* Titulo;
        const QList<TColumnaTemporal>& Columnas;
    };
    const TTabla tablas[] = {
        {&TemporalRutaAux, "TemporalRutaAux", "Tabla Temporal 1", ColumnasRutaAux()},
        {&TemporalOperaciones, "TemporalOperaciones", "Tabla Temporal 2", ColumnasOperaciones()},
        {&TemporalComponentes, "TemporalComponentes", "Tabla Temporal 3", ColumnasComponentes()},
        {&TemporalMargenes, "TemporalMargenes", "Tabla Temporal 4", ColumnasMargenes()},
        {&TemporalPieRutaAux, "TemporalPieRutaAux", "Tabla Temporal 5", ColumnasPieRutaAux()},
    };
    // Starts as true and is taken back by any table that fails. The loop goes on after a failure,
    // so the other tables are still created and the destructor finds them all set.
    fTablasCreadas = true;
    for (const TTabla& t : tablas) {
        auto* tabla = new TZRBTable(this);
        tabla->setObjectName(QLatin1String(t.Nombre));
        *t.Tabla = tabla;
        // The index is made of the columns flagged as key, in their order, joined by ";".
        // Restringir depends on this order, as it gives values for the first columns of the index.
        QStringList clave;
        for (const TColumnaTemporal& c : t.Columnas)
            if (c.Clave)
                clave << QLatin1String(c.Nombre);
        if (!contexto->CreacionTablaOK(tabla, TfListadoImpreso::Definicion(QLatin1String(t.Titulo), t.Columnas))) {
            fTablasCreadas = false;
            continue;
        }
        tabla->SetIndexFieldNames(clave.join(u';'));
    }
    // With one table missing, no band gets its data and the view is not made;
    // QuickReportBeforePrint sees the same flag and stops the report before using them.
    if (!fTablasCreadas)
        return;
    // The external operations are read through a view of their own, so
    // that both blocks of operations walk the same table at once.
    fOperacionesExternas = new TZRBTable(this);
    fOperacionesExternas->setObjectName(QStringLiteral("TemporalOperacionesExternas"));
    // The view copies the database, table name, connection and index of the original, but has its
    // own current row and its own range. The same index is needed because both are narrowed by the
    // same four values.
    fOperacionesExternas->SetDatabaseName(TemporalOperaciones->DatabaseName());
    fOperacionesExternas->SetTableName(TemporalOperaciones->TableName());
    fOperacionesExternas->SetConnection(TemporalOperaciones->Connection());
    fOperacionesExternas->SetIndexFieldNames(TemporalOperaciones->IndexFieldNames());
    fOperacionesExternas->Open();
    // The closing block's table is given to no band: its values are read directly from the row to
    // which the detail band narrows it.
    QuickReport->DataSet = TemporalRutaAux;
    BandaDetalleOperacionesInternas->DataSet = TemporalOperaciones;
    BandaDetalleOperacionesExternas->DataSet = fOperacionesExternas;
    BandaDetalleComponentes->DataSet = TemporalComponentes;
    BandaDetalleMargenes->DataSet = TemporalMargenes;
}

// Gives the table behind each section, both to size the columns and to fill them. Lineas2 answers
// with the view, so the external block reads the rows narrowed for it and not those of the
// internal one.
TZRBTable* TfPRQRLDR2::TablaSeccion(TSeccion Seccion) const
{
    switch (Seccion) {
    case Cabecera:
        return TemporalRutaAux;
    case Lineas:
        return TemporalOperaciones;
    case Lineas2:
        return fOperacionesExternas;
    case Lineas3:
        return TemporalComponentes;
    case Lineas4:
        return TemporalMargenes;
    case Pie:
    default:
        return TemporalPieRutaAux;
    }
}

// The same key serves as start and end, so only equal rows remain. A key shorter than the index
// matches on its first columns: three values on the components' four-column index give every
// component of that route.
void TfPRQRLDR2::Restringir(TZRBTable* Tabla, const QVariantList& Clave)
{
    if (Tabla)
        fw::dataset::MejorEsfuerzo("a block whose rows cannot be narrowed prints what it has",
                                   [&] { Tabla->SetRange(Clave, Clave); });
}

// ------------------------------------------------------------ running

bool TfPRQRLDR2::HayRutas() const
{
    // One column is enough to know whether there is anything to list. The question is asked before
    // any output begins, so an empty selection gives a message and no preview window, print job or
    // file.
    if (!RutasAuxiliaresSeleccion(SeleccionHojasRutaAux(), {QStringLiteral("NumeroDocumento")}).isEmpty())
        return true;
    MensajeAviso(QStringLiteral("No existen datos para listar"));
    return false;
}

void TfPRQRLDR2::Previsualizar()
{
    if (HayRutas())
        PuertaPantallas().PrevisualizarInforme(*QuickReport);
}

bool TfPRQRLDR2::Imprimir()
{
    // The tests run from left to right: with no routes or no data module the report is never sent,
    // and the result is false.
    return HayRutas() && ModuloDatos && ModuloDatos->ImprimirQR(QuickReport, QString());
}

bool TfPRQRLDR2::ExportarPdf(const QString& Archivo)
{
    return HayRutas() && fw::report::ExportarPDF(*QuickReport, Archivo);
}

// Prepares each run in a fixed order: company data, working tables emptied and filled, view
// refreshed, columns created, restrictions set, first route. Since all of it happens here, a
// preview that prints again reads the data anew. Setting PrintReport to false stops the report.
void TfPRQRLDR2::QuickReportBeforePrint(TQuickRep&, bool& PrintReport)
{
    TituloNombreEmpresa->Caption = CampoEmpresa(QStringLiteral("Nombre"));
    const QString logo = CampoEmpresa(QStringLiteral("Logotipo"));
    if (!logo.isEmpty())
        fw::dataset::MejorEsfuerzo("a company logo that cannot be read is left out",
                                   [&] { TfGENEINIC::AsignarLogoEmpresa(TituloLogotipoEmpresa, logo); });
    QuickReport->ReportTitle = Titulo();
    // Comes before any use of the tables, because without all of them the view does not exist and
    // the calls below would go through a null pointer.
    if (!fTablasCreadas) {
        PrintReport = false;
        return;
    }
    const TSeleccionHojasRutaAux& s = SeleccionHojasRutaAux();
    // The selection is read again here because HayRutas only asked whether there was something;
    // the rows may have changed since then.
    const QList<TFilaListado> rutas = RutasAuxiliaresSeleccion(
        s, {QStringLiteral("NumeroDocumento"), QStringLiteral("CodigoArticulo"), QStringLiteral("CodigoRuta"),
            QStringLiteral("Descripcion"), QStringLiteral("Version"), QStringLiteral("FechaAprobacion")});
    if (rutas.isEmpty()) {
        MensajeAviso(QStringLiteral("No existen datos para listar"));
        PrintReport = false;
        return;
    }
    // The ranges of the last route printed in an earlier run are lifted before the tables are
    // emptied and filled. The external view is not in the list, as its rows are those of
    // TemporalOperaciones.
    for (TZRBTable* t : {TemporalRutaAux, TemporalOperaciones, TemporalComponentes, TemporalMargenes,
                         TemporalPieRutaAux}) {
        t->CancelRange();
        t->EmptyTable();
    }
    MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Procesamiento de Hojas de Ruta Aux."),
                           QStringLiteral("Procesando..."), QString());
    // Lives for one run only. The margins table has just been emptied, so a list kept from an
    // earlier run would leave the margins out.
    QStringList documentosConMargenes;
    for (const TFilaListado& r : rutas) {
        MostrarMensajeProgreso(QString(), QString(),
                               QStringLiteral("Procesando H. Ruta N. ") + r.Texto(QStringLiteral("NumeroDocumento"))
                                   + u'-' + r.Texto(QStringLiteral("CodigoArticulo")) + u'-'
                                   + r.Texto(QStringLiteral("CodigoRuta")),
                               QString());
        GenerarRuta(r, documentosConMargenes);
    }
    fw::dataset::MejorEsfuerzo("the progress window's closing never stops a listing", [] {
        MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    });
    // The rows were written through TemporalOperaciones. The view was opened while the table was
    // still empty and needs this to see them.
    fOperacionesExternas->Refresh();
    // The labels must exist before the first band prints, and the restrictions need the header
    // titles they place; hence this order.
    CrearColumnas();
    ArmarMemoRestricciones();
    TemporalRutaAux->First();
    PrintReport = true;
}

// Copies one route into the working tables: a heading row, its operations, its components, the
// document's margins if they are still to be written, and one closing row. A missing description
// or price costs only its column.
void TfPRQRLDR2::GenerarRuta(const TFilaListado& Ruta, QStringList& DocumentosConMargenes)
{
    const QString documento = Ruta.Texto(QStringLiteral("NumeroDocumento"));
    const QString articulo = Ruta.Texto(QStringLiteral("CodigoArticulo"));
    const QString ruta = Ruta.Texto(QStringLiteral("CodigoRuta"));
    const QVariantList clave = {documento, articulo, ruta};
    const auto claveEn = [&](TZRBTable& Tabla) {
        // The key as it is: a route's code may be empty.
        Tabla.Append();
        // The key is written directly and not through Poner, so a key that cannot be stored is not
        // quietly left out: the row could never be found by its route.
        Tabla.FieldByName(QStringLiteral("NumeroDocumento"))->SetAsString(documento);
        Tabla.FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(articulo);
        Tabla.FieldByName(QStringLiteral("CodigoRuta"))->SetAsString(ruta);
    };
    const auto descripcionArticulo = [](const QString& Codigo) {
        return TfListadoImpreso::Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"),
                                      {Codigo})
            .Valor(QStringLiteral("Descripcion"));
    };

    TZRBTable& cabecera = *TemporalRutaAux;
    claveEn(cabecera);
    for (const char* c : {"Descripcion", "Version", "FechaAprobacion"})
        Poner(cabecera, QLatin1String(c), Ruta.Valor(QLatin1String(c)));
    Poner(cabecera, QStringLiteral("DescripcionArticulo"), descripcionArticulo(articulo));
    Grabar(cabecera);

    const TSeleccionHojasRutaAux& s = SeleccionHojasRutaAux();
    const QString condicion = QStringLiteral(" WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta = ?");
    TZRBTable& operaciones = *TemporalOperaciones;
    for (const TFilaListado& o : TfListadoImpreso::Filas(
             {QStringLiteral("NumeroOperacion"), QStringLiteral("CodigoOperacion"), QStringLiteral("CodigoProceso"),
              QStringLiteral("Descripcion"), QStringLiteral("DescripcionAmpliada"),
              QStringLiteral("TiempoPreparacionPrev"), QStringLiteral("TiempoEjecucionPrev"),
              QStringLiteral("TipoOperacion"), QStringLiteral("UnidadTiempo"), QStringLiteral("Precio")},
             QStringLiteral("FROM OPERAUX") + condicion + QStringLiteral(" ORDER BY NumeroOperacion"), clave)) {
        const QString tipo = o.Texto(QStringLiteral("TipoOperacion"));
        const bool interna = tipo == QLatin1String("Interna");
        // Operations of a block that is switched off are not even copied. The type must match
        // exactly; a row of any other type is copied but falls in neither block's range.
        if ((interna && !s.DetalleOperacionesInternas)
            || (tipo == QLatin1String("Externa") && !s.DetalleOperacionesExternas))
            continue;
        claveEn(operaciones);
        for (const char* c : {"NumeroOperacion", "CodigoOperacion", "CodigoProceso", "Descripcion",
                              "DescripcionAmpliada", "TiempoPreparacionPrev", "TiempoEjecucionPrev", "TipoOperacion",
                              "UnidadTiempo", "Precio"})
            Poner(operaciones, QLatin1String(c), o.Valor(QLatin1String(c)));
        const QString proceso = o.Texto(QStringLiteral("CodigoProceso"));
        // What CodigoProceso holds depends on the type. For an internal operation it is a process
        // code, which gives the description and the rate; for an external one it is a supplier's
        // number, which gives the name.
        if (interna) {
            const TFilaListado p = TfListadoImpreso::Fila(
                {QStringLiteral("Descripcion"), QStringLiteral("TarifaCTS")},
                QStringLiteral("FROM PROCESO WHERE Codigo = ?"), {proceso});
            Poner(operaciones, QStringLiteral("DescripcionProceso"), p.Valor(QStringLiteral("Descripcion")));
            Poner(operaciones, QStringLiteral("TarifaProceso"), p.Real(QStringLiteral("TarifaCTS")));
        } else {
            bool numero = false;
            const int proveedor = proceso.trimmed().toInt(&numero);
            // A code that is no number cannot be a supplier, so the query is skipped and the
            // description stays unassigned.
            if (numero)
                Poner(operaciones, QStringLiteral("DescripcionProceso"),
                      TfListadoImpreso::Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"),
                                             {proveedor})
                          .Valor(QStringLiteral("Nombre")));
        }
        Grabar(operaciones);
    }

    TZRBTable& componentes = *TemporalComponentes;
    // Components are copied whether or not their block is switched on; the switch acts only when
    // the bands print.
    for (const TFilaListado& c : TfListadoImpreso::Filas(
             {QStringLiteral("NumeroSecuencia"), QStringLiteral("CodigoComponente"), QStringLiteral("Cantidad"),
              QStringLiteral("Precio"), QStringLiteral("Importe"), QStringLiteral("Tipo"),
              QStringLiteral("NumeroOperacion"), QStringLiteral("DescuentoManual")},
             QStringLiteral("FROM COMPOAUX") + condicion + QStringLiteral(" ORDER BY NumeroSecuencia"), clave)) {
        claveEn(componentes);
        for (const char* campo : {"NumeroSecuencia", "CodigoComponente", "Cantidad", "Precio", "Importe", "Tipo",
                                  "NumeroOperacion", "DescuentoManual"})
            Poner(componentes, QLatin1String(campo), c.Valor(QLatin1String(campo)));
        Poner(componentes, QStringLiteral("DescripcionComponente"),
              descripcionArticulo(c.Texto(QStringLiteral("CodigoComponente"))));
        Grabar(componentes);
    }

    // The margin lines belong to the document: written once for all its
    // routes.
    if (!DocumentosConMargenes.contains(documento)) {
        // Two routes of document "125/3" share its margins. A second copy would repeat the key of
        // document and line, so the document is noted as done before its rows are written.
        DocumentosConMargenes << documento;
        TZRBTable& margenes = *TemporalMargenes;
        for (const TFilaListado& m : TfListadoImpreso::Filas(
                 {QStringLiteral("Linea"), QStringLiteral("Descripcion"), QStringLiteral("Variable"),
                  QStringLiteral("Expresion"), QStringLiteral("Resultado")},
                 QStringLiteral("FROM MARGNAUX WHERE NumeroDocumento = ? ORDER BY Linea"), {documento})) {
            margenes.Append();
            Poner(margenes, QStringLiteral("NumeroDocumento"), documento);
            for (const char* campo : {"Linea", "Descripcion", "Variable", "Expresion", "Resultado"})
                Poner(margenes, QLatin1String(campo), m.Valor(QLatin1String(campo)));
            Grabar(margenes);
        }
    }

    // The closing block: the offer line's figures and the route's cost.
    TZRBTable& pie = *TemporalPieRutaAux;
    // The closing row is added for every route, also when the document has no offer line; its
    // columns then hold only the costs and the margins' total.
    claveEn(pie);
    QString oferta, linea;
    ExtraerToken(0, documento, QStringLiteral("/"), oferta);
    ExtraerToken(1, documento, QStringLiteral("/"), linea);
    bool ofertaNumero = false, lineaNumero = false;
    const int numeroOferta = oferta.toInt(&ofertaNumero);
    const int numeroLinea = linea.toInt(&lineaNumero);
    TFilaListado lineaOferta;
    if (documento.contains(u'/') && ofertaNumero && lineaNumero)
        lineaOferta = TfListadoImpreso::Fila(
            {QStringLiteral("Cantidad"), QStringLiteral("PrecioCosto"), QStringLiteral("Precio"),
             QStringLiteral("PorcentajeBeneficio"), QStringLiteral("Importe"), QStringLiteral("FechaEntrega"),
             QStringLiteral("CodigoCliente"), QStringLiteral("CodigoMargen")},
            QStringLiteral("FROM LOFERTA WHERE NumeroOferta = ? AND Linea = ?"), {numeroOferta, numeroLinea});
    // Each column is copied only when the row has it, so a line that was not found leaves all
    // eight unassigned.
    for (const char* campo : {"Cantidad", "PrecioCosto", "Precio", "PorcentajeBeneficio", "Importe", "FechaEntrega",
                              "CodigoCliente", "CodigoMargen"})
        if (lineaOferta.Contiene(QLatin1String(campo)))
            Poner(pie, QLatin1String(campo), lineaOferta.Valor(QLatin1String(campo)));
    // The customer is taken from the offer line itself, not from the offer's header.
    if (lineaOferta.Contiene(QStringLiteral("CodigoCliente")))
        Poner(pie, QStringLiteral("NombreCliente"),
              TfListadoImpreso::Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM CLIENTE WHERE Codigo = ?"),
                                     {lineaOferta.Entero(QStringLiteral("CodigoCliente"))})
                  .Valor(QStringLiteral("Nombre")));
    if (!lineaOferta.Texto(QStringLiteral("CodigoMargen")).isEmpty())
        Poner(pie, QStringLiteral("DescripcionMargen"),
              TfListadoImpreso::Fila({QStringLiteral("Descripcion")},
                                     QStringLiteral("FROM MARGEN WHERE CodigoMargen = ?"),
                                     {lineaOferta.Texto(QStringLiteral("CodigoMargen"))})
                  .Valor(QStringLiteral("Descripcion")));
    double materiales = 0, internas = 0, externas = 0;
    // The call returns the unit cost and fills the three parts by reference. Without the warehouse
    // module the cost and its parts are all 0.
    const double unitario = MDAlmacen ? MDAlmacen->PrecioCostoUnitario(documento, 0, materiales, internas, externas) : 0;
    Poner(pie, QStringLiteral("PrecioComponentes"), materiales);
    Poner(pie, QStringLiteral("PrecioOperacionesInt"), internas);
    Poner(pie, QStringLiteral("PrecioOperacionesExt"), externas);
    Poner(pie, QStringLiteral("PrecioOperaciones"), internas + externas);
    // The cost stored in the offer line goes first. The calculated one takes its place only when
    // the stored one is 0, as it also is when no line was found: with 12 stored and 15 calculated,
    // 12 is printed.
    if (lineaOferta.Real(QStringLiteral("PrecioCosto")) == 0)
        Poner(pie, QStringLiteral("PrecioCosto"), unitario);
    // The sum is made over the source table, so it is right for each route although the margin
    // rows are copied only once. The value is read by the alias given in the query.
    const TFilaListado suma = TfListadoImpreso::Fila(
        {QStringLiteral("SUM(Resultado) AS Suma")}, QStringLiteral("FROM MARGNAUX WHERE NumeroDocumento = ?"),
        {documento});
    Poner(pie, QStringLiteral("PrecioMargenes"), suma.Real(QStringLiteral("Suma")));
    Grabar(pie);
}

// ------------------------------------------------------------ the columns

const char* TfPRQRLDR2::MarcaSeccion(TSeccion Seccion)
{
    // Indexed by the section's number, so the order must be that of TSeccion. "[LINEAS]" holds the
    // internal operations, and the numbered marks go on with external operations, components and
    // margins.
    static const char* const marcas[NumeroSecciones] = {"[CABECERA]", "[LINEAS]", "[LINEAS2]",
                                                        "[LINEAS3]",  "[LINEAS4]", "[PIE]"};
    return marcas[Seccion];
}

// Cuts the instructions into one list of lines per section. A mark opens its section, and the
// lines that follow go there until another mark comes. A mark that appears again goes on with its
// list and does not replace it.
std::array<QStringList, TfPRQRLDR2::NumeroSecciones> TfPRQRLDR2::LeerSecciones(const QString& Texto)
{
    std::array<QStringList, NumeroSecciones> secciones;
    // No section is open yet, so lines before the first mark are dropped.
    int actual = -1;
    QString texto = Texto;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& linea : texto.split(u'\n')) {
        QString marca;
        // Only the text before the first "=" is compared, and it must equal the mark in full, with
        // its case.
        ExtraerToken(0, linea, QStringLiteral("="), marca);
        for (int s = 0; s < NumeroSecciones; ++s)
            if (marca == QLatin1String(MarcaSeccion(TSeccion(s))))
                actual = s;
        // The mark's own line is stored too; ListaColumnas passes over it, since it looks for
        // lines with "Camp=".
        if (actual >= 0)
            secciones[size_t(actual)] << linea;
    }
    return secciones;
}

// Takes the columns out of a section in the order of its lines. From "Camp=a;b; 12 ;Cantidad" the
// third part gives the number "12" and the fourth the field Cantidad. An empty third part becomes
// "0", and a line with fewer parts yields an empty field name.
QList<TfPRQRLDR2::TEntradaColumna> TfPRQRLDR2::ListaColumnas(const QStringList& Seccion)
{
    QList<TEntradaColumna> r;
    for (const QString& linea : Seccion) {
        if (!linea.contains(QLatin1String("Camp=")))
            continue;
        QString item;
        ExtraerToken(1, linea, QStringLiteral("="), item);
        const QStringList partes = item.split(u';');
        const QString numero = partes.value(2).trimmed();
        r.append({partes.value(3).trimmed(), numero.isEmpty() ? QStringLiteral("0") : numero});
    }
    return r;
}

// Shares the width among the columns in proportion to their fields. Widths of 40 and 10 over 1000
// give a sum of 50 and columns of 800 and 200. A field listed twice counts twice.
QList<int> TfPRQRLDR2::AnchosColumnas(const QList<TEntradaColumna>& Columnas, const QList<TCampoAncho>& Campos,
                                      int Ancho)
{
    const auto anchoCampo = [&Campos](const QString& Nombre, bool& Existe) {
        for (const TCampoAncho& c : Campos)
            if (c.Nombre.compare(Nombre, Qt::CaseInsensitive) == 0) {
                Existe = true;
                return c.Ancho;
            }
        // A name that is not in the table gets the width of the table's first field, but Existe
        // keeps it out of the sum.
        Existe = false;
        return Campos.isEmpty() ? 0 : Campos.first().Ancho;
    };
    long long suma = 0;
    for (const TEntradaColumna& e : Columnas) {
        bool existe = false;
        const int a = anchoCampo(e.Campo, existe);
        if (existe)
            suma += a;
    }
    QList<int> anchos;
    for (const TEntradaColumna& e : Columnas) {
        bool existe = false;
        const int a = anchoCampo(e.Campo, existe);
        // The product is made in 64 bits before dividing, so large widths do not overflow. The
        // division cuts decimals off: three equal columns over 1000 get 333 each. A sum of 0, with
        // no known field, gives 0 and avoids the division.
        anchos << (suma == 0 ? 0 : int(static_cast<long long>(a) * Ancho / suma));
    }
    return anchos;
}

QString TfPRQRLDR2::TituloColumna(const QString& Campo)
{
    return TfGENELPRO::TituloColumna(Campo);
}

QList<TfPRQRLDR2::TCampoAncho> TfPRQRLDR2::CamposTabla(const TZRBTable* Tabla) const
{
    QList<TCampoAncho> campos;
    if (!Tabla)
        return campos;
    for (const fw::dataset::TField* f : Tabla->Fields()) {
        // A text counts with its declared size and a date and time with 18; every other kind,
        // numbers among them, takes 10. These are relative weights, which AnchosColumnas turns
        // into report units.
        int ancho = 10;
        if (f->DataType() == fw::db::TColumnKind::Text)
            ancho = f->Size();
        else if (f->DataType() == fw::db::TColumnKind::DateTime)
            ancho = 18;
        campos.append({f->FieldName(), ancho});
    }
    return campos;
}

// Makes a title label and a value label for each column of each section. It runs at every print,
// after the tables exist, because the widths come from their fields.
void TfPRQRLDR2::CrearColumnas()
{
    struct TLugar {
        TQRBand* Titulos;
        TQRBand* Valores;
    };
    // Indexed by section, like Instrucciones. The heading block has its titles on the page header,
    // so they are repeated on each page, while its values are on the detail band; the closing
    // block splits over the group footer and its child.
    const TLugar lugares[NumeroSecciones] = {
        {PageHeader, BandaDetalle},
        {TituloSubDetalleOperacionesInternas, BandaDetalleOperacionesInternas},
        {TituloSubDetalleOperacionesExternas, BandaDetalleOperacionesExternas},
        {TituloSubDetalleComponentes, BandaDetalleComponentes},
        {TituloSubDetalleMargenes, BandaDetalleMargenes},
        {BandaPieGrupoRutaAux, BandaHijaPieGrupoRutaAux},
    };
    const QColor texto = ColorTexto();
    constexpr int kMaximoColumnas = 201;
    for (int s = 0; s < NumeroSecciones; ++s) {
        const TSeccion seccion = TSeccion(s);
        // The labels of an earlier run are taken off their bands before the lists are cleared;
        // otherwise a second print would lay the new ones over them.
        for (auto* lista : {&Titulos[size_t(s)], &Valores[size_t(s)]}) {
            for (TQRLabel* l : *lista)
                l->ParentBand()->Remove(l);
            lista->clear();
        }
        // Columns beyond the limit are cut off here, so both label lists may be shorter than the
        // section's list of columns.
        const QList<TEntradaColumna> columnas = ListaColumnas(Instrucciones[size_t(s)]).mid(0, kMaximoColumnas);
        const QList<int> anchos = AnchosColumnas(columnas, CamposTabla(TablaSeccion(seccion)),
                                                 TituloNombreEmpresa->Width);
        int izquierda = 0;
        for (int k = 0; k < columnas.size(); ++k) {
            // Two units are left free between columns: a column of 200 starting at 800 has a label
            // that ends at 998, and the next begins at 1000. Widths of 0 or 1 would turn negative,
            // so they stop at 0.
            const int ancho = qMax(0, anchos.at(k) - 2);
            const auto etiqueta = [&](TQRBand* Banda, const QString& Prefijo) {
                // The name joins section and column, as in "LBTitulo0_3", so no two labels share
                // one. ArmarMemoRestricciones identifies the header titles by these names.
                auto* l = Banda->Add<TQRLabel>(Prefijo + QStringLiteral("%1_%2").arg(s).arg(k));
                l->Left = izquierda;
                l->Width = ancho;
                l->Height = 15;
                l->AutoSize = false;
                // An opaque label is needed for the background colours set below to show.
                l->Transparent = false;
                return l;
            };
            TQRLabel* t = etiqueta(lugares[s].Titulos, QStringLiteral("LBTitulo"));
            t->Caption = TituloColumna(columnas.at(k).Campo);
            QFont negrita = PageHeader->Font;
            negrita.setPointSize(8);
            negrita.setBold(true);
            t->Font = negrita;
            // The heading and closing titles are framed on white, the four blocks' titles are
            // white on the text colour. Only the heading's titles are moved down, below the
            // company data; all others start at the top of their band.
            if (seccion == Cabecera || seccion == Pie) {
                t->Top = seccion == Cabecera ? kTopTitulosCabecera : 0;
                t->Color = Qt::white;
                t->FontColor = texto;
                t->Frame.DrawTop = t->Frame.DrawBottom = t->Frame.DrawLeft = t->Frame.DrawRight = true;
            } else {
                t->Top = 0;
                t->Color = texto;
                t->FontColor = Qt::white;
            }
            Titulos[size_t(s)] << t;
            TQRLabel* v = etiqueta(lugares[s].Valores, QStringLiteral("LBValor"));
            v->Top = 0;
            v->Font = QFont(PageHeader->Font.family(), 8);
            v->Color = Qt::white;
            v->FontColor = texto;
            // Titles and values are added in the same order as the columns, and RellenarValores
            // relies on that to pair them by position.
            Valores[size_t(s)] << v;
            izquierda += anchos.at(k);
        }
    }
}

// Writes the table's current row into the value labels of a section. It reads the column list
// again and pairs it with the labels by index, stopping at the shorter of the two, so the limit on
// columns cannot lead it past the last label.
void TfPRQRLDR2::RellenarValores(TSeccion Seccion, TZRBTable* Tabla)
{
    const QList<TEntradaColumna> columnas = ListaColumnas(Instrucciones[size_t(Seccion)]);
    const QList<TQRLabel*>& etiquetas = Valores[size_t(Seccion)];
    // A block narrowed to no rows still prints, and its labels must be blanked, or they would
    // repeat the values of the row printed before.
    const bool hayFila = Tabla && Tabla->Active() && !Tabla->IsEmpty();
    for (int k = 0; k < columnas.size() && k < etiquetas.size(); ++k) {
        const fw::dataset::TField* f = Tabla ? Tabla->FindField(columnas.at(k).Campo) : nullptr;
        // A column the table does not have is reported, and the others are still filled. The check
        // is made each time the band prints, so the message can come more than once in a listing.
        if (!f) {
            MensajeAviso(QStringLiteral("¡El campo ") + columnas.at(k).Campo
                         + QStringLiteral(" no está disponible en el listado!"));
            continue;
        }
        etiquetas.at(k)->Caption = hayFila ? f->AsString() : QString();
    }
}
