// The delivery-note listing: its window, the selection of the notes and the
// run that fills the print engine's tables.
#include "sales/TfFACTLALB.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Field.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TMDFacturacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

// A function-local static: one preset for the whole process, made on the first call and handed out
// by reference so that a caller can fill it in place. It must be filled before the window takes
// it. TomarPreseleccion then uses up its note range, and the destructor puts the rest back to its
// defaults.
TPreseleccionAlbaranes& PreseleccionAlbaranes()
{
    static TPreseleccionAlbaranes p;
    return p;
}

namespace tfFactLalb {

// Passed to the base class as the document type of this listing and to CargarPlantillas as the
// first of its two note types.
const QString kTipoAlbaran = QStringLiteral("Albaran");
const QString kTipoAlbaranEMail = QStringLiteral("Albaran E-Mail");
// The same constant is offered in the NumeroCopias list and accepted by ValidarCopias, so a change
// of wording reaches both.
const QString kPorCliente = QStringLiteral("Por Cliente");
// Note numbers bound in one statement of the list.
constexpr int kAlbaranesPorSentencia = 512;

} // namespace tfFactLalb

using namespace tfFactLalb;

// The ALBARAN columns read for each selected note. Both queries of AlbaranesSeleccionados ask for
// this one list, so a note brings the same fields whether it came from the list or from the
// ranges. A field that the header or line composition needs from the note's row has to be added
// here.
const QStringList& TfFACTLALB::CamposAlbaran()
{
    static const QStringList c = {QStringLiteral("NumeroAlbaran"),
                                  QStringLiteral("Fecha"),
                                  QStringLiteral("CodigoCliente"),
                                  QStringLiteral("Nombre"),
                                  QStringLiteral("RazonSocial"),
                                  QStringLiteral("Direccion"),
                                  QStringLiteral("CodigoPostal"),
                                  QStringLiteral("Poblacion"),
                                  QStringLiteral("Provincia"),
                                  QStringLiteral("Pais"),
                                  QStringLiteral("CodigoDireccionEnvio"),
                                  QStringLiteral("CIF"),
                                  QStringLiteral("PlazoEntrega"),
                                  QStringLiteral("CodigoAgente"),
                                  QStringLiteral("CodigoResponsableCuenta"),
                                  QStringLiteral("CodigoFPago"),
                                  QStringLiteral("CodigoMoneda"),
                                  QStringLiteral("Cambio"),
                                  QStringLiteral("CodigoTransporte"),
                                  QStringLiteral("CodigoReexpedidor"),
                                  QStringLiteral("Reexpedidor"),
                                  QStringLiteral("SuPedido"),
                                  QStringLiteral("TipoEmbalaje"),
                                  QStringLiteral("MarcasEmbalaje"),
                                  QStringLiteral("NumeroBultos"),
                                  QStringLiteral("PesoNeto"),
                                  QStringLiteral("PesoBruto"),
                                  QStringLiteral("Volumen"),
                                  QStringLiteral("TipoPortes"),
                                  QStringLiteral("Incoterms"),
                                  QStringLiteral("CodigoAgrupacion"),
                                  QStringLiteral("Observaciones"),
                                  QStringLiteral("DtoPPago"),
                                  QStringLiteral("RgoFinanciacion"),
                                  QStringLiteral("DtoComercial"),
                                  QStringLiteral("DtoEspecial"),
                                  QStringLiteral("ImporteEmbalaje"),
                                  QStringLiteral("ImportePortes"),
                                  QStringLiteral("ImporteAnticipo"),
                                  QStringLiteral("Seguros"),
                                  QStringLiteral("Fletes"),
                                  QStringLiteral("PorcentajeRetencionIRPF")};
    return c;
}

// Builds the range fields, the note list and the options, then calls FormCreate last, when the
// controls that TomarPreseleccion, the checks and the run reach through member pointers exist. The
// widgets created here are parented to the window or to its panel, so Qt deletes them with it.
TfFACTLALB::TfFACTLALB(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fFACTLALB"), Titulo(), kTipoAlbaran, Parent)
{
    // The default range runs from 0 to 999999999. The two texts differ, so an untouched window
    // does not trigger the single-note rule of TomarPreseleccion, and the upper limit still fits
    // the int that AlbaranesSeleccionados reads it into.
    DesdeAlbaran = AgregarCampo("DesdeAlbaran", QStringLiteral("Desde Albarán"), QStringLiteral("0"), 9);
    HastaAlbaran = AgregarCampo("HastaAlbaran", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeCliente = AgregarCampo("DesdeCliente", QStringLiteral("Desde Cliente"), QStringLiteral("0"), 9);
    HastaCliente = AgregarCampo("HastaCliente", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    NumeroCopias = AgregarLista("NumeroCopias", QStringLiteral("Número Copias"), {kPorCliente}, true);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelListaImpresion"));
    // A fixed height keeps the list at the same size when the form layout is stretched.
    panel->setFixedHeight(150);
    auto* capa = new QVBoxLayout(panel);
    capa->setContentsMargins(0, 0, 0, 0);
    MemoAlbaranes = new QPlainTextEdit(panel);
    MemoAlbaranes->setObjectName(QStringLiteral("MemoAlbaranes"));
    MemoAlbaranes->setToolTip(QStringLiteral("Seleccione los albaranes a listar (doble click)"));
    // Mouse events of a QPlainTextEdit arrive at its viewport, not at the widget itself. The
    // filter has to sit there for eventFilter to see the double click.
    MemoAlbaranes->viewport()->installEventFilter(this);
    capa->addWidget(MemoAlbaranes);
    Opciones()->addRow(QStringLiteral("Lista de Impresión"), panel);

    Opciones()->addRow(new QLabel(QStringLiteral("Opciones"), this));
    ListarAlbaranesValorados =
        AgregarOpcion("ListarAlbaranesValorados", QStringLiteral("Listar Albaranes Valorados"), true);
    ListarAlbaranesValoradosDependiendoCliente =
        AgregarOpcion("ListarAlbaranesValoradosDependiendoCliente",
                      QStringLiteral("Listar Albaranes Valorados dependiendo del Cliente"), true);
    // Batch control counts as on only when the parameter, trimmed, is exactly "SI"; any other text
    // counts as off.
    const bool lotes =
        Fila({QStringLiteral("ControlNumeroLote")}, QStringLiteral("FROM PARAALMA WHERE IdRegistro = 1"), {})
            .Texto(QStringLiteral("ControlNumeroLote"))
            .trimmed()
        == QLatin1String("SI");
    AgruparArticulosConDistintoLote = AgregarOpcion("AgruparArticulosConDistintoLote",
                                                    QStringLiteral("Agrupar los Números de Lote de las líneas"), lotes);
    // Without batch control there are no batch numbers to group, so the option cannot be changed.
    // The same answer is passed to AgregarOpcion above.
    AgruparArticulosConDistintoLote->setEnabled(lotes);
    // This option and the next are read together. With both ticked AlbaranATomar accepts every
    // note and ReunirAlbaranes skips the query for invoiced notes; with neither ticked no note is
    // accepted.
    ListarAlbaranesFacturados =
        AgregarOpcion("ListarAlbaranesFacturados", QStringLiteral("Listar Albaranes Facturados"), true);
    ListarAlbaranesNoFacturados =
        AgregarOpcion("ListarAlbaranesNoFacturados", QStringLiteral("Listar Albaranes No Facturados"), true);
    // clicked is emitted for a user's click but not for setChecked, so code that changes the box
    // itself must call ListarAlbaranesValoradosClick to bring the dependent option into line.
    connect(ListarAlbaranesValorados, &QCheckBox::clicked, this, [this] { ListarAlbaranesValoradosClick(); });
    FormCreate();
}

// A caller's preset serves one opening.
TfFACTLALB::~TfFACTLALB()
{
    // The whole structure is replaced, so the document type and the template code go too;
    // TomarPreseleccion zeroes only the note range.
    PreseleccionAlbaranes() = TPreseleccionAlbaranes();
}

// The base class handles the close first, while ListadoAduana still has its value; the flag is
// then cleared whether or not the base accepted the event.
void TfFACTLALB::closeEvent(QCloseEvent* Evento)
{
    TfListadoDocumentoCompras::closeEvent(Evento);
    ListadoAduana = false;
}

// The templates of the preset type, else of both note types by code; when
// the preset type has none, those of both by description.
void TfFACTLALB::CargarPlantillas()
{
    // The preset type is still there if TomarPreseleccion has already run, since that method
    // leaves TipoDocumento alone.
    CargarPlantillasDeDosTipos(PreseleccionAlbaranes().TipoDocumento, kTipoAlbaran, kTipoAlbaranEMail);
}

// The preset template is chosen when given; the ranges are taken while the
// note range is not 0 to 0 (which returns to 0). A single note goes into
// the list, so that it prints whatever its customer and date.
void TfFACTLALB::TomarPreseleccion()
{
    TPreseleccionAlbaranes& p = PreseleccionAlbaranes();
    // Outside the range condition, so a preset that carries only a template code still takes
    // effect.
    ElegirPlantilla(p.CodigoImpreso);
    // A note range of 0 to 0 means that no ranges were given: all six fields then keep their
    // contents, even if the preset has customers or dates. One limit other than 0 is enough to
    // take all of them.
    if (p.DesdeAlbaran != 0 || p.HastaAlbaran != 0) {
        DesdeAlbaran->setText(QString::number(p.DesdeAlbaran));
        HastaAlbaran->setText(QString::number(p.HastaAlbaran));
        DesdeCliente->setText(QString::number(p.DesdeCliente));
        HastaCliente->setText(QString::number(p.HastaCliente));
        DesdeFecha->setText(TextoFecha(p.DesdeFecha));
        HastaFecha->setText(TextoFecha(p.HastaFecha));
        // The range is used once. A later call finds 0 to 0 and does not write over what the user
        // has typed since.
        p.DesdeAlbaran = 0;
        p.HastaAlbaran = 0;
    }
    // Checked whether or not a preset was taken, and compared as text: "15" and "15" put 15 in the
    // list, while "015" and "15" do not. Once the list has a line, AlbaranesSeleccionados ignores
    // every range.
    if (DesdeAlbaran->text().trimmed() == HastaAlbaran->text().trimmed())
        MemoAlbaranes->setPlainText(DesdeAlbaran->text().trimmed());
}

// Keeps the customer-dependent option subordinate to the valued one: it can be ticked only while
// notes are listed valued.
void TfFACTLALB::ListarAlbaranesValoradosClick(QObject*)
{
    const bool valorados = ListarAlbaranesValorados->isChecked();
    ListarAlbaranesValoradosDependiendoCliente->setEnabled(valorados);
    // Unticked as well as disabled, so that a run cannot read a leftover tick. Ticking the valued
    // option again enables this one but does not bring its tick back.
    if (!valorados)
        ListarAlbaranesValoradosDependiendoCliente->setChecked(false);
}

// The note chosen in the search goes in as the list's last line.
void TfFACTLALB::MemoAlbaranesDblClick(QObject*)
{
    const std::optional<QStringList> r =
        PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ALBARAN"), 0, QString(), QString());
    // No result, an empty row or a blank first field leaves the list as it was.
    if (!r || r->isEmpty() || r->first().trimmed().isEmpty())
        return;
    const QString texto = MemoAlbaranes->toPlainText();
    // The first number goes in without a line break, so the list does not start with an empty
    // line. Choosing 12 and then 40 gives two lines, 12 and 40. Repeats are not checked here;
    // AlbaranesSeleccionados drops them.
    MemoAlbaranes->setPlainText(texto.isEmpty() ? r->first().trimmed()
                                                : texto + QStringLiteral("\r\n") + r->first().trimmed());
}

// Opens the note search on a double click in the list. Other events, and those of other objects,
// go on to the base class.
bool TfFACTLALB::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // Must name the same object on which the constructor installed the filter, the viewport and
    // not MemoAlbaranes.
    if (Objeto == MemoAlbaranes->viewport() && Evento->type() == QEvent::MouseButtonDblClick) {
        MemoAlbaranesDblClick(MemoAlbaranes);
        // True consumes the event, so the editor does not also carry out its own double click,
        // which selects a word.
        return true;
    }
    return TfListadoDocumentoCompras::eventFilter(Objeto, Evento);
}

// ------------------------------------------------------------ checks

bool TfFACTLALB::ValidarListado()
{
    bool plantilla = true;
    if (PlantillaElegida().isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe definir el Formato del Impreso!"));
        plantilla = false;
    }
    // ValidarSeleccion stands first so that it runs even when the template is missing, and the
    // user is told of both problems in one attempt. With the operands swapped, a missing template
    // would skip the range checks.
    return ValidarSeleccion() && plantilla;
}

// Checks in three steps joined by &&: number limits, copies, then dates. The first step that fails
// stops the rest, so the dates are not looked at until the numbers and the copies pass. The range
// fields are checked even when the note list is filled and they will not be used.
bool TfFACTLALB::ValidarSeleccion()
{
    return ValidarLimites({{DesdeAlbaran, "Desde Albaran"},
                           {HastaAlbaran, "Hasta Albaran"},
                           {DesdeCliente, "Desde Cliente"},
                           {HastaCliente, "Hasta Cliente"}})
           && ValidarCopias(NumeroCopias, {kPorCliente}, QStringLiteral("Número Copias"))
           && ValidarLimites({{DesdeFecha, "Desde Fecha", true}, {HastaFecha, "Hasta Fecha", true}});
}

// ------------------------------------------------------------ selection

// The notes of the list (numbers read as whole numbers, each once, bound),
// else of the ranges; in the order of their numbers.
QList<TFilaListado> TfFACTLALB::AlbaranesSeleccionados() const
{
    // Used by both branches below, so the rows have the same shape whichever way the notes were
    // chosen.
    const QStringList& campos = CamposAlbaran();
    const QStringList lineas = LineasMemo(MemoAlbaranes->toPlainText());
    // The list takes precedence as soon as it has a line. If none of its lines is a number the
    // result is empty; it does not fall back to the ranges.
    if (lineas.isEmpty()) {
        // The values follow the order of the question marks in the statement: two note limits, two
        // customer limits, two date limits. toInt gives 0 for a text that is not a number.
        QVariantList valores{DesdeAlbaran->text().trimmed().toInt(), HastaAlbaran->text().trimmed().toInt(),
                             DesdeCliente->text().trimmed().toInt(), HastaCliente->text().trimmed().toInt()};
        // DiasCompletos has to supply exactly two values, for "Fecha >= ?" and "Fecha < ?". The
        // upper one is exclusive, so that notes with a time on the last day can be included.
        valores += DiasCompletos(DesdeFecha, HastaFecha);
        return Filas(
            campos,
            QStringLiteral("FROM ALBARAN WHERE NumeroAlbaran >= ? AND NumeroAlbaran <= ? AND CodigoCliente >= ? "
                           "AND CodigoCliente <= ? AND Fecha >= ? AND Fecha < ? ORDER BY NumeroAlbaran"),
            valores);
    }
    QList<int> numeros;
    for (const QString& l : lineas) {
        bool ok = false;
        const int n = l.toInt(&ok);
        if (ok && !numeros.contains(n))
            numeros << n;
    }
    // Each statement orders only its own block and the blocks are appended one after another.
    // Sorting first makes the joined result ascend when there is more than one block.
    std::sort(numeros.begin(), numeros.end());
    QList<TFilaListado> r;
    // Splits the numbers so that one statement binds at most 512 of them: 1300 numbers make blocks
    // of 512, 512 and 276. mid shortens the last block by itself.
    for (qsizetype i = 0; i < numeros.size(); i += kAlbaranesPorSentencia) {
        QVariantList valores;
        for (int n : numeros.mid(i, kAlbaranesPorSentencia))
            valores << n;
        const QString lista = fw::db::ListaValores(valores);
        // Only the number is a condition here, so a listed note is taken whatever its customer and
        // date. A number that ALBARAN does not have simply yields no row.
        r += Filas(campos,
                   QStringLiteral("FROM ALBARAN WHERE NumeroAlbaran IN (") + lista
                       + QStringLiteral(") ORDER BY NumeroAlbaran"),
                   valores);
    }
    return r;
}

// Applies the two invoicing options to one note. Cache.Facturados is filled only when exactly one
// option is ticked, so the two cases where they agree must be settled before the set is consulted.
// ReunirAlbaranes must have run for the block that holds the note.
bool TfFACTLALB::AlbaranATomar(int NumeroAlbaran, const TCacheListado& Cache) const
{
    const bool facturados = ListarAlbaranesFacturados->isChecked();
    const bool noFacturados = ListarAlbaranesNoFacturados->isChecked();
    if (facturados && noFacturados)
        return true;
    if (!facturados && !noFacturados)
        return false;
    // Here exactly one option is ticked. With only the invoiced ones wanted, a note in the set
    // gives true and a note outside it gives false; with only the others wanted it is the reverse.
    return Cache.Facturados.contains(NumeroAlbaran) ? facturados : noFacturados;
}

// Reads for a whole block what would otherwise take several queries per note, and leaves it in the
// cache by note number. RellenarCabeceras calls it before composing the block, after setting
// fImpuestoEcologico, which decides whether the eco sums are read.
void TfFACTLALB::ReunirAlbaranes(const QList<int>& Numeros, TCacheListado& Cache) const
{
    // Only what belongs to the notes of one block is cleared. Customers, articles, names and
    // orders stay in the cache, since later blocks may refer to the same ones.
    Cache.Lineas.clear();
    Cache.Totales.clear();
    Cache.Eco.clear();
    Cache.DocumentosTransporte.clear();
    Cache.ConResponsabilidad.clear();
    Cache.Facturados.clear();
    // Returns after clearing, so nothing of the previous block remains, and before any statement
    // is built, since an empty IN list is not valid SQL in general.
    if (Numeros.isEmpty())
        return;
    QVariantList numeros, claves;
    for (int n : Numeros) {
        numeros << n;
        // The responsibility table may keep the key in either form, so both are asked for: note 25
        // gives "25" and "25|". A full block of 512 notes therefore binds 1024 keys.
        claves << QString::number(n) << QString::number(n) + u'|';
    }
    const QString lista = fw::db::ListaValores(numeros);
    const QString listaClaves = fw::db::ListaValores(claves);

    // Ordered by note and line, so that appending each row to its note's list keeps the lines in
    // ascending order. A note without lines gets no entry in Cache.Lineas.
    for (const TFilaListado& l : Filas(
             {QStringLiteral("NumeroAlbaran"), QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"),
              QStringLiteral("Descripcion"), QStringLiteral("DescripcionAmpliada"), QStringLiteral("Version"),
              QStringLiteral("NumeroLote"), QStringLiteral("Cantidad"), QStringLiteral("Cantidad2"),
              QStringLiteral("Precio"), QStringLiteral("Dto1"), QStringLiteral("Dto2"), QStringLiteral("Dto3"),
              QStringLiteral("Importe"), QStringLiteral("NumeroBultos"), QStringLiteral("NumeroRegistro"),
              QStringLiteral("LineaRegistro"), QStringLiteral("NumeroMovimiento")},
             QStringLiteral("FROM LALBARAN WHERE NumeroAlbaran IN (") + lista
                 + QStringLiteral(") ORDER BY NumeroAlbaran, Linea"),
             numeros))
        Cache.Lineas[l.Entero(QStringLiteral("NumeroAlbaran"))] << l;

    // The customer orders of the lines not read yet.
    QVariantList pedidos;
    for (const QList<TFilaListado>& lineas : std::as_const(Cache.Lineas))
        for (const TFilaListado& l : lineas) {
            const int pedido = l.Entero(QStringLiteral("NumeroRegistro"));
            if (!Cache.Pedidos.contains(pedido)) {
                // The empty row goes in at once and does two jobs: later lines of the same order
                // find it and do not ask again, and it remains as the answer when PEDIDO has no
                // such order. Order 0, a line without an order, keeps the empty row and is not
                // queried.
                Cache.Pedidos.insert(pedido, TFilaListado());
                if (pedido != 0)
                    pedidos << pedido;
            }
        }
    // When the block brings no new order there is nothing to ask, and an empty IN list is avoided.
    // The rows found replace the empty ones put in above.
    if (!pedidos.isEmpty()) {
        const QString listaPedidos = fw::db::ListaValores(pedidos);
        for (const TFilaListado& p : Filas({QStringLiteral("NumeroRegistro"), QStringLiteral("SuPedido"),
                                            QStringLiteral("Fecha"), QStringLiteral("NumeroRegistroWeb")},
                                           QStringLiteral("FROM PEDIDO WHERE NumeroRegistro IN (") + listaPedidos
                                               + u')',
                                           pedidos))
            Cache.Pedidos.insert(p.Entero(QStringLiteral("NumeroRegistro")), p);
    }

    // One call for the whole block; the totals come back in Cache.Totales, which was emptied
    // above.
    TMDFacturacion::CalculaTotalesAlbaranes(Numeros, QStringLiteral("Todo"), false, Cache.Totales);

    // Adds up Importe over each note's lines numbered 9000 and above. A note without such lines
    // has no entry, and with the tax off the map stays empty.
    if (fImpuestoEcologico)
        for (const TFilaListado& e :
             Filas({QStringLiteral("NumeroAlbaran"), QStringLiteral("SUM(Importe) AS Eco")},
                   QStringLiteral("FROM LALBARAN WHERE NumeroAlbaran IN (") + lista
                       + QStringLiteral(") AND Linea >= 9000 GROUP BY NumeroAlbaran"),
                   numeros))
            Cache.Eco.insert(e.Entero(QStringLiteral("NumeroAlbaran")), e.Real(QStringLiteral("Eco")));

    // The first electronic transport document of each note.
    QVariantList valores{QStringLiteral("Albaran")};
    // The document type must come before the note numbers, because its question mark stands first
    // in the statement.
    valores += numeros;
    for (const TFilaListado& d :
         Filas({QStringLiteral("NumeroDocumentoAux"), QStringLiteral("NumeroDocumento")},
               QStringLiteral("FROM LDECA WHERE TipoDocumentoAux = ? AND NumeroDocumentoAux IN (") + lista
                   + QStringLiteral(") ORDER BY NumeroDocumentoAux, NumeroDocumento"),
               valores)) {
        const int numero = d.Texto(QStringLiteral("NumeroDocumentoAux")).trimmed().toInt();
        // The rows come ordered by note and then by document number, so the first one seen is the
        // lowest; this check keeps it from being replaced by the note's later documents.
        if (!Cache.DocumentosTransporte.contains(numero))
            Cache.DocumentosTransporte.insert(numero, d.Texto(QStringLiteral("NumeroDocumento")));
    }

    // The notes with a responsibility record (kept with or without a
    // final "|"): only those are looked up one by one.
    if (ModuloDatos) {
        // The table name is bound first, ahead of the keys, as the statement expects. Without
        // ModuloDatos this part is skipped and Cache.ConResponsabilidad stays empty.
        QVariantList v{ModuloDatos->NombreTablaOriginal(QStringLiteral("ALBARAN"))};
        v += claves;
        for (const TFilaListado& r :
             Filas({QStringLiteral("ClaveTabla")},
                   QStringLiteral("FROM ") + ModuloDatos->NombreTablaReal(QStringLiteral("RESPDOC"))
                       + QStringLiteral(" WHERE NombreTabla = ? AND ClaveTabla IN (") + listaClaves + u')',
                   v)) {
            QString clave = r.Texto(QStringLiteral("ClaveTabla")).trimmed();
            // Brings both forms of the key to the same number: "25|" loses its bar and becomes 25,
            // like "25". Since the target holds note numbers, a note recorded in both forms counts
            // once.
            if (clave.endsWith(u'|'))
                clave.chop(1);
            bool ok = false;
            const int numero = clave.toInt(&ok);
            // A key that is not a whole number is left out instead of being entered as note 0.
            if (ok)
                Cache.ConResponsabilidad.insert(numero);
        }
    }

    // The options differ, so exactly one is ticked, the only case in which AlbaranATomar looks at
    // the set. Changing one of these two conditions means changing the other.
    if (ListarAlbaranesFacturados->isChecked() != ListarAlbaranesNoFacturados->isChecked())
        Cache.Facturados = TMDFacturacion::AlbaranesFacturados(Numeros);
}

// ------------------------------------------------------------ the run

bool TfFACTLALB::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    // The base class does its part first, and the result is then read from the cancel state, so a
    // cancelled run returns false.
    TfListadoDocumentoCompras::PrepararDatosListado(Impresion);
    return !ListadoCancelado();
}

// The notes go in blocks: what a block needs is read at once, and its rows
// are written at once in one transaction of the tables' connection (taken
// only for the writing: the reads may make a missing table of the company,
// which the write lock of an embedded database would stop).
void TfFACTLALB::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // The parameters are read once per run and kept in members, so they are not queried again for
    // each note. fImpuestoEcologico has to be set before the first ReunirAlbaranes.
    fComposicion = TMDFacturacion::Parametro(QStringLiteral("CfgDescripcionAlbaran"));
    fLineasAlternativasGenerales = TMDFacturacion::Parametro(QStringLiteral("LineasAlternativas"));
    fImpuestoEcologico = TMDFacturacion::Parametro(QStringLiteral("TieneImpuestoEcologico")) == QLatin1String("SI");
    fSeparadorMembrete = SeparadorMembrete();
    // One cache for the whole run. What the lookups below have found in one block serves the
    // following ones.
    TCacheListado cache;
    const QList<TFilaListado> seleccion = AlbaranesSeleccionados();
    // The connection of the header table, null when the table has none; the rows are then written
    // without a transaction opened here.
    fw::db::TDbConnection* escritura =
        Impresion.Temporal->Connection() ? Impresion.Temporal->Connection()->Conexion() : nullptr;
    bool cancelado = false;
    // With 1200 notes the blocks cover positions 0 to 511, 512 to 1023 and 1024 to 1199. The
    // cancel flag is tested before another block is read.
    for (qsizetype desde = 0; desde < seleccion.size() && !cancelado; desde += kAlbaranesPorSentencia) {
        const qsizetype hasta = std::min(seleccion.size(), desde + kAlbaranesPorSentencia);
        QList<int> numeros;
        // Every note of the block goes in, including those AlbaranATomar will leave out, because
        // that decision needs the data read for them. Entry i - desde of this list belongs to row
        // i of the selection.
        for (qsizetype i = desde; i < hasta; ++i)
            numeros << seleccion.at(i).Entero(QStringLiteral("NumeroAlbaran"));
        ReunirAlbaranes(numeros, cache);
        QList<TValoresTemporal> cabeceras, lineas;
        for (qsizetype i = desde; i < hasta; ++i) {
            // Asked once per note so that a long block can be stopped midway. The break leaves
            // only the inner loop: the rows already composed in this block are still written
            // below, and then the outer loop ends.
            if (ListadoCanceladoAhora()) {
                cancelado = true;
                break;
            }
            const TFilaListado& albaran = seleccion.at(i);
            // A note left out adds neither a header nor lines, so the two tables stay matched.
            if (!AlbaranATomar(numeros.at(i - desde), cache))
                continue;
            TValoresTemporal cabecera = CabeceraAlbaran(albaran, cache);
            // The header is composed first because the lines are built from it; it joins the
            // block's list once its lines are done.
            lineas += LineasAlbaran(albaran, cabecera, cache);
            cabeceras << cabecera;
        }
        // Opened only now that all reads of the block are over, so the write lock is held just for
        // the two writes. If no transaction starts, the rows are written all the same and no
        // commit is tried.
        const bool transaccion = escritura && escritura->BeginTransaction();
        EscribirFilas(*Impresion.Temporal, ColumnasCabecera(), cabeceras);
        EscribirFilas(*Impresion.LTemporal, ColumnasLineas(), lineas);
        // Commit runs only if the transaction was opened here; when it fails, the block's headers
        // and lines are rolled back together.
        if (transaccion && !escritura->Commit())
            escritura->Rollback();
    }
}

// ------------------------------------------------------------ lookups of a run

QString TfFACTLALB::NombreCodigo(const char* Campo, const char* Tabla, const QVariant& Codigo, TCacheListado& Cache)
{
    // A blank code gives an empty name without a query or a cache entry.
    const QString codigo = Codigo.toString().trimmed();
    if (codigo.isEmpty())
        return QString();
    // Table and field are part of the key because the cache is shared by several kinds of code:
    // code 7 of table T, field C, is kept as "T|C|7". Both names are also joined into the
    // statement text, so they must be names fixed in the program; only the code is bound, as a
    // whole number.
    const QString clave = QLatin1String(Tabla) + u'|' + QLatin1String(Campo) + u'|' + codigo;
    const auto it = Cache.Nombres.constFind(clave);
    if (it != Cache.Nombres.cend())
        return it.value();
    const QString campo = QLatin1String(Campo);
    const QString nombre =
        Fila({campo}, QStringLiteral("FROM ") + QLatin1String(Tabla) + QStringLiteral(" WHERE Codigo = ?"),
             {Codigo.toInt()})
            .Texto(campo);
    // An empty result is kept too, so a code without a name is queried only once per run.
    Cache.Nombres.insert(clave, nombre);
    return nombre;
}

// Reads the customer on first use and answers from the cache afterwards. The row is stored whether
// or not the customer was found, so a missing code is not queried again. A further customer field
// needed by the listing has to be added to this column list.
TFilaListado TfFACTLALB::Cliente(int Codigo, TCacheListado& Cache)
{
    const auto it = Cache.Clientes.constFind(Codigo);
    if (it != Cache.Clientes.cend())
        return it.value();
    const TFilaListado c = Fila({QStringLiteral("Codigo"), QStringLiteral("CIF"), QStringLiteral("CopiasAlbaran"),
                                 QStringLiteral("CodigoProveedor"), QStringLiteral("Instrucciones"),
                                 QStringLiteral("Idioma"), QStringLiteral("Nombre"), QStringLiteral("RazonSocial"),
                                 QStringLiteral("Direccion"), QStringLiteral("CodigoPostal"),
                                 QStringLiteral("Poblacion"), QStringLiteral("Provincia"), QStringLiteral("Pais")},
                                QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {Codigo});
    Cache.Clientes.insert(Codigo, c);
    return c;
}

TFilaListado TfFACTLALB::Articulo(const QString& Codigo, TCacheListado& Cache)
{
    const auto it = Cache.Articulos.constFind(Codigo);
    if (it != Cache.Articulos.cend())
        return it.value();
    TFilaListado a;
    // An empty article code skips the query but still caches its empty row, so lines without an
    // article cost nothing.
    if (!Codigo.isEmpty())
        a = Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("CodigoAlternativo"),
                  QStringLiteral("CodigoMercancia"), QStringLiteral("ControlNumerosSerie")},
                 QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {Codigo});
    Cache.Articulos.insert(Codigo, a);
    return a;
}

// Normally answered from the cache, since ReunirAlbaranes has already entered the orders of the
// block's lines, with an empty row for those not found. The query serves an order number that came
// from elsewhere, and its columns must match those read there.
TFilaListado TfFACTLALB::Pedido(int Numero, TCacheListado& Cache)
{
    const auto it = Cache.Pedidos.constFind(Numero);
    if (it != Cache.Pedidos.cend())
        return it.value();
    TFilaListado p;
    // Order 0 stands for no order and gives an empty row without a query.
    if (Numero != 0)
        p = Fila({QStringLiteral("NumeroRegistro"), QStringLiteral("SuPedido"), QStringLiteral("Fecha"),
                  QStringLiteral("NumeroRegistroWeb")},
                 QStringLiteral("FROM PEDIDO WHERE NumeroRegistro = ?"), {Numero});
    Cache.Pedidos.insert(Numero, p);
    return p;
}

// ------------------------------------------------------------ the tables

const QList<TColumnaTemporal>& TfFACTLALB::ColumnasCabecera()
{
    // The header table, one row per note. Positions run from 1 without gaps, and the last value is
    // true for NumeroAlbaran alone. DefinicionCabecera and the writing in RellenarCabeceras both
    // use this list, so a column added here reaches the definition and the rows together.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroAlbaran", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallint", 0, false},
        {3, "CodigoImpreso", "ftString", 20, false},
        {4, "FechaAlbaran", "ftDateTime", 0, false},
        {5, "CodigoCliente", "ftInteger", 0, false},
        {6, "Nombre", "ftString", 40, false},
        {7, "RazonSocial", "ftString", 100, false},
        {8, "Direccion", "ftString", 100, false},
        {9, "CodigoPostal", "ftString", 20, false},
        {10, "Poblacion", "ftString", 40, false},
        {11, "Provincia", "ftString", 40, false},
        {12, "Pais", "ftString", 40, false},
        {13, "Membrete", "ftMemo", 10, false},
        {14, "CIF", "ftString", 30, false},
        {15, "PlazoEntrega", "ftString", 30, false},
        {16, "CodigoAgente", "ftSmallint", 0, false},
        {17, "NombreAgente", "ftString", 40, false},
        {18, "CodigoFPago", "ftSmallint", 0, false},
        {19, "DescripcionFPago", "ftString", 40, false},
        {20, "CodigoMoneda", "ftSmallint", 0, false},
        {21, "DescripcionMoneda", "ftString", 40, false},
        {22, "AbreviaturaMoneda", "ftString", 5, false},
        {23, "Cambio", "ftFloat", 0, false},
        {24, "CodigoTransporte", "ftSmallint", 0, false},
        {25, "NombreTransporte", "ftString", 40, false},
        {26, "CodigoReexpedidor", "ftSmallint", 0, false},
        {27, "NombreReexpedidor", "ftString", 40, false},
        {28, "Reexpedidor", "ftString", 40, false},
        {29, "SuPedido", "ftString", 30, false},
        {30, "CodigoProveedor", "ftString", 20, false},
        {31, "TipoEmbalaje", "ftString", 30, false},
        {32, "MarcasEmbalaje", "ftString", 20, false},
        {33, "NumeroBultos", "ftFloat", 0, false},
        {34, "PesoNeto", "ftFloat", 0, false},
        {35, "PesoBruto", "ftFloat", 0, false},
        {36, "Volumen", "ftFloat", 0, false},
        {37, "DtoPPago", "ftFloat", 0, false},
        {38, "ImporteDtoPPago", "ftFloat", 0, false},
        {39, "RgoFinanciacion", "ftFloat", 0, false},
        {40, "ImporteRgoFinanciacion", "ftFloat", 0, false},
        {41, "DtoComercial", "ftFloat", 0, false},
        {42, "ImporteDtoComercial", "ftFloat", 0, false},
        {43, "DtoEspecial", "ftFloat", 0, false},
        {44, "ImporteDtoEspecial", "ftFloat", 0, false},
        {45, "ImporteEmbalaje", "ftFloat", 0, false},
        {46, "TipoPortes", "ftString", 10, false},
        {47, "ImportePortes", "ftFloat", 0, false},
        {48, "ImporteAnticipo", "ftFloat", 0, false},
        {49, "Subtotal", "ftFloat", 0, false},
        {50, "BaseImponible", "ftFloat", 0, false},
        {51, "Impuestos", "ftFloat", 0, false},
        {52, "TotalAlbaran", "ftFloat", 0, false},
        {53, "Observaciones", "ftMemo", 10, false},
        {54, "ObservacionesAlbaran", "ftMemo", 10, false},
        {55, "Incoterms", "ftString", 40, false},
        {56, "Seguros", "ftFloat", 0, false},
        {57, "Fletes", "ftFloat", 0, false},
        {58, "ImporteBruto", "ftFloat", 0, false},
        {59, "BaseImponible1", "ftFloat", 0, false},
        {60, "BaseImponible2", "ftFloat", 0, false},
        {61, "BaseImponible3", "ftFloat", 0, false},
        {62, "PorcentajeIVA1", "ftString", 10, false},
        {63, "PorcentajeIVA2", "ftString", 10, false},
        {64, "PorcentajeIVA3", "ftString", 10, false},
        {65, "ImporteIVA1", "ftFloat", 0, false},
        {66, "ImporteIVA2", "ftFloat", 0, false},
        {67, "ImporteIVA3", "ftFloat", 0, false},
        {68, "PorcentajeRgo1", "ftString", 10, false},
        {69, "PorcentajeRgo2", "ftString", 10, false},
        {70, "PorcentajeRgo3", "ftString", 10, false},
        {71, "ImporteRgo1", "ftFloat", 0, false},
        {72, "ImporteRgo2", "ftFloat", 0, false},
        {73, "ImporteRgo3", "ftFloat", 0, false},
        {74, "CodigoMercancia", "ftMemo", 10, false},
        {75, "PrimerNumeroRegistro", "ftInteger", 0, false},
        {76, "RealizadoPor", "ftInteger", 0, false},
        {77, "NombreRealizadoPor", "ftString", 40, false},
        {78, "FechaRealizacion", "ftDateTime", 0, false},
        {79, "AprobadoPor", "ftInteger", 0, false},
        {80, "NombreAprobadoPor", "ftString", 40, false},
        {81, "FechaAprobacion", "ftDateTime", 0, false},
        {82, "TotalImpuestoEco", "ftFloat", 0, false},
        {83, "CodigoDireccionEnvio", "ftString", 10, false},
        {84, "CodigoResponsableCuenta", "ftInteger", 0, false},
        {85, "NombreResponsableCuenta", "ftString", 40, false},
        {86, "CodigoAduana", "ftString", 100, false},
        {87, "CodigoClienteCCompra", "ftInteger", 0, false},
        {88, "NombreCCompra", "ftString", 40, false},
        {89, "RazonSocialCCompra", "ftString", 40, false},
        {90, "DireccionCCompra", "ftString", 100, false},
        {91, "CodigoPostalCCompra", "ftString", 20, false},
        {92, "PoblacionCCompra", "ftString", 40, false},
        {93, "ProvinciaCCompra", "ftString", 40, false},
        {94, "PaisCCompra", "ftString", 40, false},
        {95, "MembreteCCompra", "ftMemo", 10, false},
        {96, "CIFCCompra", "ftString", 30, false},
        {97, "PorcentajeRetencionIRPF", "ftFloat", 0, false},
        {98, "CodigoAgrupacion", "ftString", 2, false},
        {99, "UrlVuRA", "ftString", 255, false},
    };
    return c;
}

const QList<TColumnaTemporal>& TfFACTLALB::ColumnasLineas()
{
    // The line table. Three columns carry true here, NumeroAlbaran, Linea and LineaMemo, against
    // one in the header table; NumeroAlbaran has the same name and type in both and ties a line to
    // its header. As above, the list serves both DefinicionLineas and the writing of the rows.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroAlbaran", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoArticulo", "ftString", 30, false},
        {5, "DescripcionOriginal", "ftString", 40, false},
        {6, "Descripcion", "ftMemo", 10, false},
        {7, "DescripcionAmpliada", "ftMemo", 10, false},
        {8, "NumeroPlano", "ftString", 30, false},
        {9, "Version", "ftString", 20, false},
        {10, "NumeroLote", "ftMemo", 10, false},
        {11, "Cantidad", "ftFloat", 0, false},
        {12, "Cantidad2", "ftFloat", 0, false},
        {13, "CantidadPdteEnviar", "ftFloat", 0, false},
        {14, "Precio", "ftFloat", 0, false},
        {15, "Dto1", "ftFloat", 0, false},
        {16, "Dto2", "ftFloat", 0, false},
        {17, "Dto3", "ftFloat", 0, false},
        {18, "Importe", "ftFloat", 0, false},
        {19, "PrecioNeto", "ftFloat", 0, false},
        {20, "LineaAlbaran", "ftSmallint", 0, false},
        {21, "SuPedido", "ftString", 100, false},
        {22, "CodigoAlternativo", "ftString", 20, false},
        {23, "CodigoAlternativo2", "ftString", 20, false},
        {24, "VersionAlternativa", "ftString", 20, false},
        {25, "CodigoEAN", "ftString", 20, false},
        {26, "NumeroRegistro", "ftInteger", 0, false},
        {27, "LineaRegistro", "ftSmallint", 0, false},
        {28, "NumeroMovimiento", "ftInteger", 0, false},
        {29, "NumeroBultos", "ftFloat", 0, false},
        {30, "CodigoCliente", "ftInteger", 0, false},
        {31, "CambioLinea", "ftFloat", 0, false},
        {32, "NumeroOrden", "ftInteger", 0, false},
        {33, "UbicacionLote", "ftString", 20, false},
        {34, "NumeroRegistroWeb", "ftInteger", 0, false},
        {35, "FechaCaducidad", "ftDateTime", 0, false},
    };
    return c;
}

QString TfFACTLALB::DefinicionCabecera() const
{
    // Built from the same list that EscribirFilas receives, so the described table and the written
    // rows cannot drift apart.
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasCabecera());
}

QString TfFACTLALB::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 2"), ColumnasLineas());
}
