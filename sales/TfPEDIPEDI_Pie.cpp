// The order window's footer and header buttons: the order's totals, the
// card-payment light and the "TPV Virtual" page, the promotions button and
// its guards, the grid's zoom and the text import and export of orders.
#include "sales/TfPEDIPEDI.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/TMDPedidos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

using fw::dataset::TDataSetState;

namespace tfPediPediPie {

const QString kNoPromociones = QStringLiteral("¡ No se pueden aplicar promociones a este pedido !");
const QString kPromocionesServido =
    QStringLiteral("¡No se pueden aplicar promociones un pedido parcial o totalmente servido!");
const QString kYaTienePromociones = QStringLiteral("¡Este pedido ya tiene promociones aplicadas!");
const QString kImporteDistinto =
    QStringLiteral("¡El importe pagado con el TPV Virtual no coincide con el total del pedido!");

// A date set: after the empty date (30/12/1899).
bool FechaPuesta(const QDateTime& Fecha)
{
    // Validity is tested first because a null field may give an invalid date. The empty date
    // itself counts as not set; the day after it is the first that does.
    return Fecha.isValid() && Fecha.date() > QDate(1899, 12, 30);
}

// Reads one "name=value" entry from the lines of a payment operation. They are joined with line
// breaks because ValorParametro takes a single text; the result starts empty and is returned
// trimmed.
QString ValorLinea(const QStringList& Lineas, const QString& Nombre)
{
    QString r;
    ValorParametro(Nombre, Lineas.join(QStringLiteral("\r\n")), r);
    return r.trimmed();
}

} // namespace tfPediPediPie


// ------------------------------------------------------------ components

void TfPEDIPEDI::CrearBarraPedido(QHBoxLayout* Barra)
{
    // The click handlers are given as text, so the compiler does not notice when one of these
    // methods is renamed; the names here must be changed along with them.
    pbAplicarPromociones = AgregarBotonBarra(Barra, "pbAplicarPromociones", QStringLiteral("Aplicar Promociones"),
                                             QStyle::SP_DialogApplyButton, "pbAplicarPromocionesClick");
    pbImportar = AgregarBotonBarra(Barra, "pbImportar", QStringLiteral("Importar pedidos desde un fichero de texto (ASCII)"),
                                   QStyle::SP_DialogOpenButton, "pbImportarClick");
    pbExportar = AgregarBotonBarra(Barra, "pbExportar",
                                   QStringLiteral("Exportar los pedidos activos a un fichero de texto (ASCII)"),
                                   QStyle::SP_DialogSaveButton, "pbExportarClick");
}

// Builds the "TPV Virtual" page and the panel of totals. The fields are bound by column name, and
// the pointers kept here are the ones that MostrarPagoTPVVirtual and PaginaPedidoElegida test or
// fill later.
void TfPEDIPEDI::CrearPiePedido()
{
    auto [tpv, g] = PaginaPie(PageControl1, "TabSheetTPVVirtual", QStringLiteral("TPV Virtual"));
    TabSheetTPVVirtual = tpv;
    CampoPie(g, 0, QStringLiteral("F.Solicitud"), "FechaSolicitudTPVVirtual", true);
    CampoPie(g, 1, QStringLiteral("F.Pago"), "FechaPagoTPVVirtual", true);
    MemoTPVVirtual = new QPlainTextEdit(tpv);
    MemoTPVVirtual->setObjectName(QStringLiteral("MemoTPVVirtual"));
    MemoTPVVirtual->setReadOnly(true);
    g->addWidget(MemoTPVVirtual, 0, 2, 3, 1);
    // The page starts hidden; MostrarPagoTPVVirtual shows it for orders paid this way.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetTPVVirtual), false);

    // The totals beside the pages, with the payment light.
    auto* totales = new QWidget(PanelPie);
    totales->setObjectName(QStringLiteral("PanelTotales"));
    auto* gt = new QGridLayout(totales);
    gt->setContentsMargins(4, 4, 4, 4);
    // These eight names must match those CalcularPieCabecera fills; a box added on one side only
    // would stay without its calculated value.
    const std::pair<const char*, QString> campos[] = {
        {"ImporteDtoComercial", QStringLiteral("Dto.Comercial")}, {"ImporteDtoEspecial", QStringLiteral("Dto.Especial")},
        {"ImporteDtoPPago", QStringLiteral("Dto.Pr.Pago")},      {"ImporteRgoFinanciacion", QStringLiteral("Rgo.Financ.")},
        {"Subtotal", QStringLiteral("Subtotal")},                {"BaseImponible", QStringLiteral("Base Imponible")},
        {"Impuestos", QStringLiteral("Impuestos")},              {"TotalRegistro", QStringLiteral("Total")}};
    int columna = 0;
    for (const auto& [campo, titulo] : campos)
        CampoPie(gt, columna++, titulo, campo, true);
    // After the loop columna is one past the last box: eight boxes take columns 0 to 7, so the
    // light goes in column 8.
    ShapeTPVVirtual = new QLabel(totales);
    ShapeTPVVirtual->setObjectName(QStringLiteral("ShapeTPVVirtual"));
    ShapeTPVVirtual->setFixedSize(18, 18);
    ShapeTPVVirtual->setToolTip(QStringLiteral("Pago con TPV Virtual"));
    gt->addWidget(ShapeTPVVirtual, 1, columna);
    if (auto* fila = qobject_cast<QHBoxLayout*>(PanelPie->layout()))
        fila->addWidget(totales);
}

// ------------------------------------------------------------ totals and light

void TfPEDIPEDI::MostrarPagoTPVVirtual()
{
    // The colour is kept as a property as well as in the style sheet, so it can be read without
    // parsing the style.
    if (ShapeTPVVirtual) {
        const QColor color = ColorPagoTPVVirtual();
        ShapeTPVVirtual->setProperty("ColorPago", color);
        ShapeTPVVirtual->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; border-radius: 9px;")
                                           .arg(color.name()));
    }
    // The page is shown or hidden only while the header is being browsed, so the tabs do not
    // change under someone editing an order.
    if (TabSheetTPVVirtual && Table1->State() == TDataSetState::dsBrowse)
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheetTPVVirtual),
                                    TMDPedidos::EsPagoTPVVirtual(NumeroRegistroActual()));
}

// Sets the payment light and fills the eight total fields of the header. The light comes first
// because it must be right even when the totals are skipped: during an offer import, with the zoom
// on, or with no order shown.
void TfPEDIPEDI::CalcularPieCabecera()
{
    const int numero = NumeroRegistroActual();
    MostrarPagoTPVVirtual();
    if (EsImportacionOfertas || (pbGrid_Zoom && pbGrid_Zoom->isChecked()) || numero == 0)
        return;
    TotalesPedido t;
    TMDPedidos::CalculaTotalesPedido(numero, QStringLiteral("ExcluirAnulados"), t);
    const std::pair<const char*, double> valores[] = {{"ImporteDtoComercial", t.ImporteDtoComercial},
                                                      {"ImporteDtoEspecial", t.ImporteDtoEspecial},
                                                      {"ImporteDtoPPago", t.ImporteDtoPPago},
                                                      {"ImporteRgoFinanciacion", t.ImporteRgoFinanciacion},
                                                      {"Subtotal", t.Subtotal},
                                                      {"BaseImponible", t.BaseImponible},
                                                      {"Impuestos", t.Impuestos},
                                                      {"TotalRegistro", t.TotalPedido}};
    // The values go into fields of Table1, from which the boxes made in CrearPiePedido show them
    // and PaginaPedidoElegida reads the total.
    for (const auto& [campo, valor] : valores)
        Table1->FieldByName(QLatin1String(campo))->SetAsFloat(valor);
}

// Tests run from the strongest answer down: white with no order or no payment request, green once
// a payment date is set, red when the link's life is over, and purple while the payment is still
// awaited. A payment date without a request date therefore stays white.
QColor TfPEDIPEDI::ColorPagoTPVVirtual() const
{
    if (!Table1->Active() || TModuloDatos::EsTablaVacia(Table1))
        return Qt::white;
    const QDateTime solicitud = Table1->FieldByName(QStringLiteral("FechaSolicitudTPVVirtual"))->AsDateTime();
    const QDateTime pago = Table1->FieldByName(QStringLiteral("FechaPagoTPVVirtual"))->AsDateTime();
    if (!tfPediPediPie::FechaPuesta(solicitud))
        return Qt::white;
    if (tfPediPediPie::FechaPuesta(pago))
        return Qt::green;
    // The link's life is no secret: the settings are read without
    // decrypting anything.
    QString caducidad;
    ValorParametro(QStringLiteral("CaducidadEnlace"), TMDPedidos::Parametro(QStringLiteral("CfgTPVVirtual")), caducidad);
    // Whole calendar days count, not hours. With a life of 3, a request made 2 days ago is purple
    // and one made 3 days ago is red. A missing or non-numeric setting reads as 0, so any earlier
    // request is red.
    const qint64 dias = solicitud.date().daysTo(TModuloDatosModulo::Hoy().date());
    if (dias == 0 || dias >= caducidad.trimmed().toInt())
        return Qt::red;
    return QColor(128, 0, 128);
}

void TfPEDIPEDI::ZoomCambiado(bool Zoom)
{
    // While the zoom is on CalcularPieCabecera skips the totals, so leaving it reloads the header
    // first and then the lines.
    if (Zoom)
        return;
    RefrescarCabecera();
    Proteger([this] { Table2->Refresh(); });
}

// ------------------------------------------------------------ the card-payment page

void TfPEDIPEDI::PaginaPedidoElegida()
{
    // Choosing the page is what starts the query, so the other pages must leave here before
    // anything is asked.
    if (!TabSheetTPVVirtual || PageControl1->currentWidget() != TabSheetTPVVirtual)
        return;
    const int numero = NumeroRegistroActual();
    if (numero == 0 || EditandoCabecera())
        return;
    const QDateTime solicitud = Table1->FieldByName(QStringLiteral("FechaSolicitudTPVVirtual"))->AsDateTime();
    const QDateTime pago = Table1->FieldByName(QStringLiteral("FechaPagoTPVVirtual"))->AsDateTime();
    // The payment service is asked only while an answer can change something: a request was made,
    // no payment is recorded and the settings exist.
    if (!tfPediPediPie::FechaPuesta(solicitud) || tfPediPediPie::FechaPuesta(pago) || TMDPedidos::Parametro(QStringLiteral("CfgTPVVirtual")).isEmpty())
        return;
    Proteger([&] {
        QString respuesta;
        TMDPedidos::ConsultarPagoTPVVirtual(numero, respuesta);
        // Failures come back as text with this prefix. The memo then keeps its former content and
        // nothing is written to the order.
        if (respuesta.startsWith(QLatin1String("Error: "))) {
            MensajeAviso(respuesta);
            return;
        }
        // An operation finished with an approving code (0 to 99) pays the
        // order, whichever of the operations it is.
        QStringList lineas;
        QStringList aprobada;
        QStringList operacion;
        // The answer is a list of operations, each closed by a line of dashes. Lines gather in
        // operacion until the dashes arrive; then the operation is judged, moved to lineas and
        // cleared for the next one.
        for (const QString& linea : respuesta.split(QStringLiteral("\r\n"))) {
            if (linea != QLatin1String("--------")) {
                operacion << linea;
                continue;
            }
            bool numerico = false;
            const int codigo = tfPediPediPie::ValorLinea(operacion, QStringLiteral("Código Respuesta")).toInt(&numerico);
            // All conditions are needed: a finished operation with code "0000" gives 0 and is
            // approved, one with "0190" gives 190 and is not. A missing code also gives 0, so
            // numerico is what keeps it from passing as approved.
            if (tfPediPediPie::ValorLinea(operacion, QStringLiteral("Estado")) == QLatin1String("Finalizado") && numerico
                && codigo >= 0 && codigo <= 99) {
                // Changes the state only in the text shown in the memo. It is done before the copy
                // to aprobada, which no longer needs the state.
                for (QString& l : operacion)
                    if (l.startsWith(QLatin1String("Estado=")))
                        l = QStringLiteral("Estado=Aprobada");
                // The first approved operation supplies date and amount; later ones are only
                // displayed.
                if (aprobada.isEmpty())
                    aprobada = operacion;
            }
            lineas << operacion << linea;
            operacion.clear();
        }
        // Text after the last line of dashes is shown as well, though it has not been judged as an
        // operation.
        lineas << operacion;
        MemoTPVVirtual->setPlainText(lineas.join(QLatin1Char('\n')).trimmed());
        if (aprobada.isEmpty())
            return;
        const QString texto = tfPediPediPie::ValorLinea(aprobada, QStringLiteral("Fecha")) + QLatin1Char(' ')
                              + tfPediPediPie::ValorLinea(aprobada, QStringLiteral("Hora"));
        QDateTime fecha = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // The patterns go from strict to loose: a time such as 14:07:30 matches the first, 14:07
        // only the second, and anything else is left to the general conversion.
        if (!fecha.isValid())
            fecha = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm"));
        if (!fecha.isValid())
            fecha = TextoAFechaHoraDef(texto);
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        // Without a usable date no payment is recorded, since the date itself is what marks the
        // order as paid.
        if (!c || !tfPediPediPie::FechaPuesta(fecha))
            return;
        if (!c->Exec(QStringLiteral("UPDATE PEDIDO SET FechaPagoTPVVirtual = ? WHERE NumeroRegistro = ?"),
                     {fecha, numero})
                 .Ok()) {
            MensajeAviso(c->LastError().Text);
            return;
        }
        const double pagado = TextoAFloatDef(tfPediPediPie::ValorLinea(aprobada, QStringLiteral("Importe")));
        // The UPDATE went straight to the database, so the header is reloaded before its total is
        // read; this also lets the light see the new payment date.
        RefrescarCabecera();
        const double total = Table1->FieldByName(QStringLiteral("TotalRegistro"))->AsFloat();
        // Both amounts are compared as whole cents, which keeps binary rounding from raising a
        // false warning: 120.999999 and 121 both give 12100, while 120.99 gives 12099 and warns.
        // The payment stays recorded either way.
        if (std::llround(pagado * 100) != std::llround(total * 100))
            MensajeAviso(tfPediPediPie::kImporteDistinto);
    });
}

// ------------------------------------------------------------ promotions

void TfPEDIPEDI::pbAplicarPromocionesClick(QObject*)
{
    // The guards go from the order's state to its delivery notes and then to promotions already
    // present. Each stops with its own message before AplicarPromociones changes anything.
    Proteger([this] {
        const int numero = NumeroRegistroActual();
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        if (numero == 0 || !c || EditandoCabecera() || EditandoLineas())
            return;
        if (TMDPedidos::EstadoPedidoTexto(numero) != QLatin1String("Pendiente")) {
            MensajeAviso(tfPediPediPie::kNoPromociones);
            return;
        }
        // One flag serves both queries: the first returns when it sets it, so it is still false
        // when the second starts. LIMIT 1 is enough because only the existence of a row matters.
        bool hay = false;
        c->ReadRows(QStringLiteral("SELECT NumeroAlbaran FROM LALBARAN WHERE NumeroRegistro = ? LIMIT 1"), {numero}, 1,
                    [&](const QVariant*) { hay = true; });
        if (hay) {
            MensajeAviso(tfPediPediPie::kPromocionesServido);
            return;
        }
        c->ReadRows(QStringLiteral("SELECT CodigoPromocion FROM LPEDIDO WHERE NumeroRegistro = ? "
                                   "AND CodigoPromocion <> '' LIMIT 1"),
                    {numero}, 1, [&](const QVariant*) { hay = true; });
        // A promotion may be recorded on a line or on the header, and either one blocks a second
        // application.
        if (hay || !Table1->FieldByName(QStringLiteral("CodigoPromocion"))->AsString().trimmed().isEmpty()) {
            MensajeAviso(tfPediPediPie::kYaTienePromociones);
            return;
        }
        TMDPedidos::AplicarPromociones(numero);
        // The data remembered for the grid is dropped before the refresh, or the lines could be
        // drawn with values from before the promotions.
        OlvidarDatosRejilla();
        RefrescarCabecera();
        Table2->Refresh();
    });
}

// ------------------------------------------------------------ text import and export

void TfPEDIPEDI::pbImportarClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || EditandoCabecera() || EditandoLineas())
            return;
        // Imported lines keep the prices they bring.
        EsImportacionDatos = true;
        try {
            ModuloDatos->ImportarRegistros(Table1, Table2, QStringLiteral("PEDIDOS.TXT"), QString());
        } catch (...) {
            EsImportacionDatos = false;
            throw;
        }
        EsImportacionDatos = false;
        OlvidarDatosRejilla();
        Table1->Refresh();
        Table2->Refresh();
    });
}

void TfPEDIPEDI::pbExportarClick(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ExportarRegistros(Table1, Table2, QStringLiteral("PEDIDOS.TXT"), QString());
    });
}
