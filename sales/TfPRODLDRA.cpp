// The route listing of the offer lines' routes.
#include "sales/TfPRODLDRA.h"

#include "common/services/RutinasServicios.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Textos.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TfPRQRLDR2.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <optional>

namespace tfPRODLDRA {

// A route's operations (OPERAUX) and their alternatives (OPALTAUX) are both read with this one
// list, so LineaOperacion can take its values from either row under the same names. A column added
// here must exist in both tables.
const QStringList& CamposOperacionRutaAux()
{
    static const QStringList campos = {
        QStringLiteral("NumeroOperacion"),       QStringLiteral("CodigoOperacion"),
        QStringLiteral("CodigoProceso"),         QStringLiteral("Descripcion"),
        QStringLiteral("DescripcionAmpliada"),   QStringLiteral("TiempoPreparacionPrev"),
        QStringLiteral("TiempoEjecucionPrev"),   QStringLiteral("UnidadTiempo"),
        QStringLiteral("TipoOperacion"),         QStringLiteral("PorcentajeDefectuosas"),
        QStringLiteral("CodigoGama"),            QStringLiteral("CodigoUtillaje"),
        QStringLiteral("OperacionCronometrada"), QStringLiteral("CodigoOperario"),
        QStringLiteral("Precio")};
    return campos;
}

// 1 over a value; none for 0.
std::optional<double> Reciproco(double Valor)
{
    // The second test catches what the zero test lets by: a value so small that its reciprocal
    // overflows, and a NaN. So 20 gives 0.05, while 0, 1e-310 and NaN give none.
    if (Valor == 0 || !std::isfinite(1 / Valor))
        return std::nullopt;
    return 1 / Valor;
}

// Turns "none" into an invalid QVariant instead of 0, so that a rate that cannot be worked out
// stays apart from a real zero when LineaOperacion writes it.
QVariant Opcional(const std::optional<double>& Valor)
{
    return Valor ? QVariant(*Valor) : QVariant();
}

// The offer and line of a document "offer/line"; a part that is no number
// stays empty.
std::pair<std::optional<int>, std::optional<int>> PartesDocumento(const QString& Documento)
{
    QString oferta, linea;
    ExtraerToken(0, Documento, QStringLiteral("/"), oferta);
    ExtraerToken(1, Documento, QStringLiteral("/"), linea);
    bool esOferta = false, esLinea = false;
    const int o = oferta.trimmed().toInt(&esOferta);
    const int l = linea.trimmed().toInt(&esLinea);
    std::pair<std::optional<int>, std::optional<int>> r;
    if (esOferta)
        r.first = o;
    // The slash is required besides the number, so a document without one has no line, whatever
    // the second token came back as.
    if (esLinea && Documento.contains(u'/'))
        r.second = l;
    return r;
}

} // namespace tfPRODLDRA

using namespace tfPRODLDRA;

// Both uses share this form and differ here only in the name and title handed to the base; fUso
// steers the rest. The widgets are built first, then the format combo is connected, and only then
// is the form initialised.
TfPRODLDRA::TfPRODLDRA(QWidget* Parent, TUso Uso)
    : TfListadoProduccion(Uso == TUso::HojasRuta ? QStringLiteral("fPRQRLDR2") : QStringLiteral("fPRODLDRA"),
                          Uso == TUso::HojasRuta ? TfPRQRLDR2::Titulo() : Titulo(),
                          QStringLiteral("Hoja Ruta Auxiliar"), Parent),
      fUso(Uso)
{
    // A text made only of "z" is what RutasAuxiliaresSeleccion takes as "no upper limit", so these
    // defaults list everything. Changing the letter would turn them into ordinary limits compared
    // by the server.
    const QString todo(30, u'z');
    DesdeDocumento = AgregarCampo("DesdeDocumento", QStringLiteral("Desde Documento"), QString(), 30);
    HastaDocumento = AgregarCampo("HastaDocumento", QStringLiteral("Hasta"), todo, 30);
    DesdeArticulo = AgregarCampo("DesdeArticulo", QStringLiteral("Desde Artículo"), QString(), 30);
    HastaArticulo = AgregarCampo("HastaArticulo", QStringLiteral("Hasta"), todo, 30);
    DesdeRuta = AgregarCampo("DesdeRuta", QStringLiteral("Desde Ruta"), QString(), 30);
    HastaRuta = AgregarCampo("HastaRuta", QStringLiteral("Hasta"), todo, 30);
    // The layout is set on the box at once because casilla adds its check boxes through
    // Panel->layout(), which would be null without it.
    const auto panel = [this](const char* Nombre, const QString& Texto) {
        auto* p = new QGroupBox(Texto, this);
        p->setObjectName(QLatin1String(Nombre));
        p->setLayout(new QVBoxLayout);
        Opciones()->addRow(p);
        return p;
    };
    // Every switch starts checked, so a listing is valued and fully detailed unless the user takes
    // something out.
    const auto casilla = [this](QGroupBox* Panel, const char* Nombre, const QString& Texto) {
        auto* c = new QCheckBox(Texto, Panel);
        c->setObjectName(QLatin1String(Nombre));
        c->setChecked(true);
        Panel->layout()->addWidget(c);
        return c;
    };
    PanelListado1 = panel("PanelListado1", QStringLiteral("Opciones"));
    ListadoValorado = casilla(PanelListado1, "ListadoValorado", QStringLiteral("Listado Valorado"));
    ListarDescripcionProceso =
        casilla(PanelListado1, "ListarDescripcionProceso", QStringLiteral("Listar Descripción Proceso"));
    PanelListado2 = panel("PanelListado2", QStringLiteral("Detallar:"));
    DetalleOperacionesInternas =
        casilla(PanelListado2, "DetalleOperacionesInternas", QStringLiteral("Operaciones Internas"));
    DetalleOperacionesExternas =
        casilla(PanelListado2, "DetalleOperacionesExternas", QStringLiteral("Operaciones Externas"));
    DetalleComponentes = casilla(PanelListado2, "DetalleComponentes", QStringLiteral("Componentes"));
    DetalleMargenes = casilla(PanelListado2, "DetalleMargenes", QStringLiteral("Márgenes"));
    TotalesFinales = casilla(PanelListado2, "TotalesFinales", QStringLiteral("Totales Finales"));
    // The signal carries the new index while the slot takes a sender object, so a lambda drops the
    // argument. The slot asks for the chosen format itself.
    connect(EditFormatoImpreso, &QComboBox::currentIndexChanged, this, [this] { DSImpresoDataChange(); });
    // Runs after the fields and boxes exist: TomarPreseleccion writes into the six fields and
    // CargarPlantillas works on the format combo, so nothing that may reach them should be called
    // earlier.
    FormCreate();
    // Called by hand for the first format, because CargarPlantillas trims the combo with its
    // signals blocked and the connection above would not report that choice.
    DSImpresoDataChange();
}

TfPRODLDRA::~TfPRODLDRA() = default;

void TfPRODLDRA::TomarPreseleccion()
{
    if (fUso == TUso::HojasRuta)
        return; // the presets are the route listing's
    // Positions are read with value(), so a list that is too short gives empty texts instead of
    // failing. Once the presets are taken, all six fields are overwritten, including the "z"
    // defaults.
    const QStringList v = TomarValoresInicialesPrograma(QStringLiteral("TfPRODLDRA"));
    if (v.value(0).isEmpty() && v.value(1).isEmpty())
        return;
    // The order of this array is the order of the preset positions. Swapping two entries would put
    // a limit in the wrong field without any error.
    QLineEdit* const campos[] = {DesdeDocumento, HastaDocumento, DesdeArticulo, HastaArticulo, DesdeRuta, HastaRuta};
    for (int i = 0; i < 6; ++i)
        campos[i]->setText(v.value(i));
}

// Looks for the marks anywhere in the text, brackets included and case-sensitive. "[LINEAS]" alone
// therefore does not count, since it has no digit before the closing bracket, while "[LINEAS2]"
// does.
bool TfPRODLDRA::EsFormatoConfigurable(const QString& Instrucciones)
{
    for (const char* marca : {"[LINEAS2]", "[LINEAS3]", "[LINEAS4]", "[LINEAS5]"})
        if (Instrucciones.contains(QLatin1String(marca)))
            return true;
    return false;
}

void TfPRODLDRA::CargarPlantillas()
{
    // The base fills the combo first; the route-sheet use can only take formats out of what is
    // already there.
    TfListadoProduccion::CargarPlantillas();
    if (fUso != TUso::HojasRuta)
        return;
    // The route sheets alone: only the formats that lay their blocks out.
    const QSignalBlocker bloqueo(EditFormatoImpreso);
    // Walks from the last item to the first because removing one moves those after it down. Going
    // up, removing item 2 would bring item 3 into its place and the loop would skip it. Each item
    // costs one query for its instructions.
    for (int i = EditFormatoImpreso->count() - 1; i >= 0; --i)
        if (!EsFormatoConfigurable(Fila({QStringLiteral("Instrucciones")}, QStringLiteral("FROM IMPRESO WHERE Codigo = ?"),
                                        {EditFormatoImpreso->itemData(i)})
                                       .Texto(QStringLiteral("Instrucciones"))))
            EditFormatoImpreso->removeItem(i);
    // When no format passes the test the index is -1, which is Qt's "nothing chosen". No signal
    // leaves here, so the panels have to be refreshed by a separate call to DSImpresoDataChange.
    EditFormatoImpreso->setCurrentIndex(EditFormatoImpreso->count() > 0 ? 0 : -1);
}

void TfPRODLDRA::DSImpresoDataChange(QObject*)
{
    // The instructions are read again at each change, so EsListadoConfigurable, on which
    // ListarPorSuCuenta decides the way of printing, always belongs to the format shown in the
    // combo.
    const TFilaListado formato = Fila({QStringLiteral("Instrucciones")}, QStringLiteral("FROM IMPRESO WHERE Codigo = ?"),
                                      {PlantillaElegida()});
    EsListadoConfigurable = EsFormatoConfigurable(formato.Texto(QStringLiteral("Instrucciones")));
    // In the route-sheet use the "Detallar:" panel is shown even when the chosen format has no
    // such marks or none is chosen. The two panels are never visible together.
    const bool hojas = EsListadoConfigurable || fUso == TUso::HojasRuta;
    PanelListado1->setVisible(!hojas);
    PanelListado2->setVisible(hojas);
    // The fixed height left by the previous call is lifted first; otherwise adjustSize would be
    // held to the old height and the form could not grow or shrink to the panel now visible. The
    // new height is then fixed again.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    adjustSize();
    setFixedHeight(sizeHint().height());
}

// ------------------------------------------------------------ the band report

bool TfPRODLDRA::ListarPorSuCuenta()
{
    // Returning false leaves the listing to the print engine, which takes its rows from
    // RellenarCabeceras. Returning true says that it has been dealt with here.
    if (!EsListadoConfigurable)
        return false;
    // The shared selection must be complete before the report object is made: its constructor
    // reads the format code to load the instructions, and its bands read the switches while they
    // print.
    TSeleccionHojasRutaAux& s = SeleccionHojasRutaAux();
    s.DesdeDocumento = DesdeDocumento->text();
    s.HastaDocumento = HastaDocumento->text();
    s.DesdeArticulo = DesdeArticulo->text();
    s.HastaArticulo = HastaArticulo->text();
    s.DesdeRuta = DesdeRuta->text();
    s.HastaRuta = HastaRuta->text();
    s.CodigoImpreso = PlantillaElegida();
    s.DetalleOperacionesInternas = DetalleOperacionesInternas->isChecked();
    s.DetalleOperacionesExternas = DetalleOperacionesExternas->isChecked();
    s.DetalleComponentes = DetalleComponentes->isChecked();
    s.DetalleMargenes = DetalleMargenes->isChecked();
    s.TotalesFinales = TotalesFinales->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on leaving the method, also when the report throws. It is declared
    // before the report and so destroyed after it, which keeps the wait cursor on while the
    // working tables are dropped.
    struct TCursor {
        ~TCursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    auto informe = std::make_unique<TfPRQRLDR2>();
    // The preview wins over the other two outputs. Without it, a printer text such as
    // "PDF:hojas.pdf" exports to what follows the four-character prefix, "hojas.pdf", and any
    // other text goes to the printer.
    if (VisualizacionPrevia->isChecked())
        informe->Previsualizar();
    else if (ImpresoraIncondicional.startsWith(QLatin1String("PDF:")))
        informe->ExportarPdf(ImpresoraIncondicional.mid(4));
    else
        informe->Imprimir();
    // True whatever the output returned: a cancelled or empty report must not be listed a second
    // time by the engine.
    return true;
}

// ------------------------------------------------------------ the print engine

QString TfPRODLDRA::DefinicionCabecera() const
{
    // The three columns flagged as key are those named in CamposMaestros, which tie a header to
    // its lines. The rest are filled by name in RellenarCabeceras, so a renamed column has to be
    // changed in both places.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true},      {2, "CodigoArticulo", "ftString", 30, true},
        {3, "CodigoRuta", "ftString", 10, true},           {4, "NumeroDocumentoOrg", "ftInteger", 0, false},
        {5, "LineaDocumentoOrg", "ftSmallint", 0, false},  {6, "NumeroCopias", "ftSmallint", 0, false},
        {7, "DescripcionArticulo", "ftString", 40, false}, {8, "Descripcion", "ftString", 40, false},
        {9, "Version", "ftString", 20, false},             {10, "RealizadoPor", "ftInteger", 0, false},
        {11, "NombreRealizadoPor", "ftString", 40, false}, {12, "FechaRealizacion", "ftDateTime", 0, false},
        {13, "AprobadoPor", "ftInteger", 0, false},        {14, "NombreAprobadoPor", "ftString", 40, false},
        {15, "FechaAprobacion", "ftDateTime", 0, false},   {16, "Cantidad", "ftFloat", 0, false},
        {17, "CodigoCliente", "ftInteger", 0, false},      {18, "PrecioCosto", "ftFloat", 0, false},
        {19, "PrecioOperaciones", "ftFloat", 0, false},    {20, "PrecioComponentes", "ftFloat", 0, false},
        {21, "PorcentajeBeneficio", "ftFloat", 0, false},  {22, "ImporteBeneficio", "ftFloat", 0, false},
        {23, "PrecioNeto", "ftFloat", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

QString TfPRODLDRA::DefinicionLineas() const
{
    // The header's three key columns come first, so that the lines can be tied to their route;
    // Linea and LineaMemo complete the key and tell the rows of one route apart. Texts of open
    // length, such as the description and the remarks, are memos.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftString", 20, true},
        {2, "CodigoArticulo", "ftString", 30, true},
        {3, "CodigoRuta", "ftString", 10, true},
        {4, "Linea", "ftSmallint", 0, true},
        {5, "LineaMemo", "ftSmallint", 0, true},
        {6, "NumeroOperacion", "ftString", 6, false},
        {7, "NumeroOperacionDescuento", "ftInteger", 0, false},
        {8, "NumeroOperacionBar", "ftString", 8, false},
        {9, "CodigoProceso", "ftString", 8, false},
        {10, "Descripcion", "ftMemo", 0, false},
        {11, "Cantidad", "ftFloat", 0, false},
        {12, "Precio", "ftFloat", 0, false},
        {13, "Importe", "ftFloat", 0, false},
        {14, "TiempoPreparacionPrev", "ftFloat", 0, false},
        {15, "TiempoEjecucionPrev", "ftFloat", 0, false},
        {16, "ProduccionHoraPrev", "ftFloat", 0, false},
        {17, "TiempoTotal", "ftFloat", 0, false},
        {18, "PrecioUnitario", "ftFloat", 0, false},
        {19, "TipoOperacion", "ftString", 10, false},
        {20, "UnidadTiempo", "ftString", 10, false},
        {21, "PorcentajeDefectuosas", "ftFloat", 0, false},
        {22, "CodigoGama", "ftMemo", 0, false},
        {23, "ModalidadGama", "ftMemo", 0, false},
        {24, "CodigoUtillaje", "ftMemo", 0, false},
        {25, "OperacionCronometrada", "ftString", 2, false},
        {26, "CodigoOperario", "ftSmallint", 0, false},
        {27, "Valoracion", "ftFloat", 0, false},
        {28, "Observaciones", "ftMemo", 0, false},
        {29, "DescuentoManual", "ftString", 2, false},
        {30, "CodigoOperacion", "ftString", 8, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 2"), c);
}

// Walks the selected routes and, for each one, posts a header row and then generates its lines.
// Facts that cannot be found, such as the offer line of a document without a number, leave their
// columns unassigned and do not drop the route.
void TfPRODLDRA::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // A selection of its own with only the six limits, so that the shared one used by the band
    // report is not altered by this way of printing.
    TSeleccionHojasRutaAux s;
    s.DesdeDocumento = DesdeDocumento->text();
    s.HastaDocumento = HastaDocumento->text();
    s.DesdeArticulo = DesdeArticulo->text();
    s.HastaArticulo = HastaArticulo->text();
    s.DesdeRuta = DesdeRuta->text();
    s.HastaRuta = HastaRuta->text();
    TZRBTable& cabecera = *Impresion.Temporal;
    static const QStringList responsabilidad = {
        QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),   QStringLiteral("AprobadoPor"),
        QStringLiteral("FechaAprobacion"), QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")};
    for (const TFilaListado& r :
         RutasAuxiliaresSeleccion(s, {QStringLiteral("NumeroDocumento"), QStringLiteral("CodigoArticulo"),
                                      QStringLiteral("CodigoRuta"), QStringLiteral("Descripcion"),
                                      QStringLiteral("Version")})) {
        // Tested once per route, before its header is added, so a cancelled listing ends with
        // whole routes: no header is left without its lines.
        if (ListadoCanceladoAhora())
            break;
        const QString documento = r.Texto(QStringLiteral("NumeroDocumento"));
        const QString articulo = r.Texto(QStringLiteral("CodigoArticulo"));
        const QString ruta = r.Texto(QStringLiteral("CodigoRuta"));
        MostrarMensajeEstado(QStringLiteral("Procesando Ruta ") + documento + QStringLiteral(" - ") + articulo
                             + QStringLiteral(" - ") + ruta);
        // The key as it is: the route a line's "Crear Ruta Auxiliar" makes
        // has an empty code.
        const TClaveRutaListado clave = {{QStringLiteral("NumeroDocumento"), documento},
                                         {QStringLiteral("CodigoArticulo"), articulo},
                                         {QStringLiteral("CodigoRuta"), ruta}};
        cabecera.Append();
        for (const auto& [campo, valor] : clave)
            cabecera.FieldByName(campo)->SetAsString(valor);
        Asignar(cabecera, QStringLiteral("Descripcion"), r.Valor(QStringLiteral("Descripcion")));
        Asignar(cabecera, QStringLiteral("Version"), r.Valor(QStringLiteral("Version")));
        Asignar(cabecera, QStringLiteral("NumeroCopias"), 1);
        const auto [oferta, linea] = PartesDocumento(documento);
        if (oferta)
            Asignar(cabecera, QStringLiteral("NumeroDocumentoOrg"), *oferta);
        if (linea)
            Asignar(cabecera, QStringLiteral("LineaDocumentoOrg"), *linea);
        const TFilaListado art = Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
                                      QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
        // The presence of Codigo in the row is the test that the article exists; an unknown
        // article leaves the description unassigned.
        if (art.Contiene(QStringLiteral("Codigo")))
            Asignar(cabecera, QStringLiteral("DescripcionArticulo"), art.Valor(QStringLiteral("Descripcion")));
        if (oferta)
            Asignar(cabecera, QStringLiteral("CodigoCliente"),
                    Fila({QStringLiteral("CodigoCliente")}, QStringLiteral("FROM OFERTA WHERE NumeroOferta = ?"),
                         {*oferta})
                        .Valor(QStringLiteral("CodigoCliente")));
        // The route's responsibility record is kept under its article and
        // route code.
        AsignarResponsabilidad(cabecera, QStringLiteral("RUTA"), articulo + u'|' + ruta + u'|', responsabilidad);
        TFilaListado lineaOferta;
        if (oferta && linea)
            lineaOferta = Fila({QStringLiteral("Linea"), QStringLiteral("Cantidad"), QStringLiteral("Precio"),
                                QStringLiteral("PorcentajeBeneficio")},
                               QStringLiteral("FROM LOFERTA WHERE NumeroOferta = ? AND Linea = ?"), {*oferta, *linea});
        const bool hayLinea = lineaOferta.Contiene(QStringLiteral("Linea"));
        // Without an offer line the quantity is 0. LineaOperacion then gives a total time of the
        // preparation alone and no unit price for internal operations.
        const double cantidad = hayLinea ? lineaOferta.Real(QStringLiteral("Cantidad")) : 0;
        if (hayLinea)
            Asignar(cabecera, QStringLiteral("Cantidad"), lineaOferta.Valor(QStringLiteral("Cantidad")));
        if (ListadoValorado->isChecked() && MDAlmacen) {
            double materiales = 0, internas = 0, externas = 0;
            // The call returns the unit cost and fills the three parts by reference; internal and
            // external operations are added into one column. With a cost of 40 and a benefit of 25
            // per cent, ImporteBeneficio is 10, while PrecioNeto is the line's own price and is
            // not worked out from them.
            const double costo = MDAlmacen->PrecioCostoUnitario(documento, 0, materiales, internas, externas);
            Asignar(cabecera, QStringLiteral("PrecioCosto"), costo);
            Asignar(cabecera, QStringLiteral("PrecioComponentes"), materiales);
            Asignar(cabecera, QStringLiteral("PrecioOperaciones"), internas + externas);
            if (hayLinea) {
                const double beneficio = lineaOferta.Real(QStringLiteral("PorcentajeBeneficio"));
                Asignar(cabecera, QStringLiteral("PorcentajeBeneficio"), beneficio);
                Asignar(cabecera, QStringLiteral("PrecioNeto"), lineaOferta.Valor(QStringLiteral("Precio")));
                Asignar(cabecera, QStringLiteral("ImporteBeneficio"), costo * beneficio / 100);
            }
        }
        // The header is posted before its lines are generated, and both are written with the same
        // key.
        cabecera.Post();
        GenerarLineasRuta(*Impresion.LTemporal, clave, cantidad);
    }
    MostrarMensajeEstado(QString());
}

// One line counter goes by reference through the operations and then the materials, so the
// numbering runs on across both and the rows keep their order. It starts again at 1 for each
// route.
void TfPRODLDRA::GenerarLineasRuta(TZRBTable& Lineas, const TClaveRutaListado& Ruta, double Cantidad)
{
    int linea = 1;
    // The three values are bound by position to the condition below, so the key must come as
    // document, article, route, the order in which RellenarCabeceras builds it.
    const QVariantList clave = {Ruta.at(0).second, Ruta.at(1).second, Ruta.at(2).second};
    const QString condicion = QStringLiteral(" WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta = ?");
    LineasOperacionesRuta(
        Lineas, linea, Ruta,
        Filas(CamposOperacionRutaAux(),
              QStringLiteral("FROM OPERAUX") + condicion + QStringLiteral(" ORDER BY NumeroOperacion"), clave),
        [&](const TFilaListado& Operacion) {
            // The alternatives of one operation: the route's key with the operation number bound
            // as a fourth value, matching the condition added to the text.
            return Filas(CamposOperacionRutaAux(),
                         QStringLiteral("FROM OPALTAUX") + condicion
                             + QStringLiteral(" AND NumeroOperacion = ? ORDER BY Linea"),
                         clave + QVariantList{Operacion.Entero(QStringLiteral("NumeroOperacion"))});
        },
        [&](const TFilaListado& Operacion, const TFilaListado* Alternativa) {
            // Called for an operation with no alternative, and for an alternative together with
            // the operation it stands in for.
            LineaOperacion(Lineas, linea, Ruta, Operacion, Alternativa, Cantidad);
        });
    GenerarLineasMateriales(Lineas, linea, Ruta);
}

void TfPRODLDRA::LineaOperacion(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta,
                                const TFilaListado& Operacion, const TFilaListado* Alternativa, double Cantidad)
{
    // All figures come from the alternative when there is one; the operation itself is still
    // handed on to start the row.
    const TFilaListado& o = Alternativa ? *Alternativa : Operacion;
    const double ejecucion = o.Real(QStringLiteral("TiempoEjecucionPrev"));
    const double preparacion = o.Real(QStringLiteral("TiempoPreparacionPrev"));
    const bool porHora = o.Texto(QStringLiteral("UnidadTiempo")) == QLatin1String("P/Hora");
    const bool interna = o.Texto(QStringLiteral("TipoOperacion")) == QLatin1String("Interna");
    InicioLineaOperacion(Lineas, Linea, Ruta, Operacion, Alternativa,
                         {"CodigoOperacion", "CodigoProceso", "TipoOperacion", "UnidadTiempo",
                          "PorcentajeDefectuosas", "CodigoGama", "CodigoUtillaje", "OperacionCronometrada",
                          "CodigoOperario", "TiempoPreparacionPrev"});
    const auto poner = [&Lineas](const char* Campo, const QVariant& Valor) {
        Asignar(Lineas, QLatin1String(Campo), Valor);
    };
    // The description, after the process centre's or the supplier's name
    // when asked; the centre's rate values the row.
    const TFilaListado centro = DescripcionOperacionRuta(Lineas, o, ListarDescripcionProceso->isChecked());

    // A rate in units an hour is turned into hours a unit; the run
    // time of the row is then always hours a unit.
    const std::optional<double> porPieza = porHora ? Reciproco(ejecucion) : std::optional<double>(ejecucion);
    // A rate of 20 units an hour is written as 0.05 hours a unit. A rate of 0 has no reciprocal,
    // so the column gets an empty value.
    poner("TiempoEjecucionPrev", Opcional(porPieza));
    if (!Alternativa) {
        // The opposite conversion: 0.05 hours a unit gives 20 units an hour, and a run time of 0
        // gives an empty value.
        poner("ProduccionHoraPrev", porHora ? QVariant(ejecucion) : Opcional(Reciproco(ejecucion)));
        poner("Precio", o.Valor(QStringLiteral("Precio")));
        // With 0.5 hours of preparation, 0.05 hours a unit and 100 units the total is 5.5 hours. A
        // missing run time counts as 0.
        const double total = preparacion + porPieza.value_or(0) * Cantidad;
        poner("TiempoTotal", total);
        const double precio = o.Real(QStringLiteral("Precio"));
        // An external price is already per unit. An internal one is applied to the hours and
        // spread over the quantity: 5.5 hours at 30 for 100 units is 1.65. A quantity of 0 is left
        // out to avoid the division.
        if (!interna)
            poner("PrecioUnitario", precio);
        else if (Cantidad != 0)
            poner("PrecioUnitario", total * precio / Cantidad);
    }
    poner("ModalidadGama", ModalidadesGama(o.Texto(QStringLiteral("CodigoGama"))));
    if (ListadoValorado->isChecked()) {
        // The valuation of an internal row covers the preparation and a single unit, whatever the
        // quantity: 0.5 plus 0.05 hours at a rate of 30 is 16.5. It needs a process centre that
        // was found and a known run time. Alternatives are valued too.
        if (!interna)
            poner("Valoracion", RedondearMoneda(o.Real(QStringLiteral("Precio"))));
        else if (centro.Contiene(QStringLiteral("Codigo")) && porPieza)
            poner("Valoracion", RedondearMoneda((preparacion + (porHora ? *porPieza : ejecucion))
                                                * centro.Real(QStringLiteral("TarifaCTS"))));
    }
    // The row is posted only here, so a return added further up would leave it unfinished.
    Lineas.Post();
}

void TfPRODLDRA::GenerarLineasMateriales(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta)
{
    const QList<TFilaListado> componentes =
        Filas({QStringLiteral("CodigoComponente"), QStringLiteral("CodigoRutaComponente"), QStringLiteral("Cantidad"),
               QStringLiteral("NumeroOperacion"), QStringLiteral("DescuentoManual"), QStringLiteral("Precio"),
               QStringLiteral("Importe")},
              QStringLiteral("FROM COMPOAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta = ? "
                             "ORDER BY NumeroSecuencia"),
              {Ruta.at(0).second, Ruta.at(1).second, Ruta.at(2).second});
    // Leaves before the heading is written, so a route without components does not end in an empty
    // materials block.
    if (componentes.isEmpty())
        return;
    CabeceraMaterialesRuta(Lineas, Linea, Ruta);
    for (const TFilaListado& c : componentes) {
        const QString componente = c.Texto(QStringLiteral("CodigoComponente"));
        const TFilaListado art = Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion")},
                                      QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {componente});
        NuevaLineaRuta(Lineas, Linea, Ruta);
        Asignar(Lineas, QStringLiteral("Descripcion"),
                DescripcionMaterialRuta(componente, c.Texto(QStringLiteral("CodigoRutaComponente")), art));
        Asignar(Lineas, QStringLiteral("Cantidad"), c.Valor(QStringLiteral("Cantidad")));
        Asignar(Lineas, QStringLiteral("NumeroOperacionDescuento"), c.Valor(QStringLiteral("NumeroOperacion")));
        Asignar(Lineas, QStringLiteral("DescuentoManual"), c.Valor(QStringLiteral("DescuentoManual")));
        // Prices are written only in a valued listing. Importe goes into three columns, since the
        // valuation and the unit price of a material row are both its amount.
        if (ListadoValorado->isChecked()) {
            Asignar(Lineas, QStringLiteral("Precio"), c.Valor(QStringLiteral("Precio")));
            Asignar(Lineas, QStringLiteral("Importe"), c.Valor(QStringLiteral("Importe")));
            Asignar(Lineas, QStringLiteral("Valoracion"), c.Valor(QStringLiteral("Importe")));
            Asignar(Lineas, QStringLiteral("PrecioUnitario"), c.Valor(QStringLiteral("Importe")));
        }
        Asignar(Lineas, QStringLiteral("Observaciones"),
                ObservacionesMaterial(c.Valor(QStringLiteral("NumeroOperacion")), c.Real(QStringLiteral("Cantidad")),
                                      QString()));
        Lineas.Post();
    }
}
