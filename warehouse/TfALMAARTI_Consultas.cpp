// The item master: the queries of the item (the selector of the tool bar
// and its buttons), the breakdowns of the pending figures, the usual
// customers and suppliers, the price agreements, the notices and the
// printout of the item card.
#include "warehouse/TfALMAARTI.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBMemo.h"
#include "tools/TfGENEVDET.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TfALMALFAR.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <memory>
#include <tuple>

using fw::dataset::TDataSetState;

namespace tfAlmaArtiConsultas {

using P = TfALMAARTI::TPasoConsulta;

// The article range every sales and purchasing detail query takes.
const P kDesdeArticulo{P::Texto, "EditDesdeArticulo", "{codigo}"};
// Given the same code as the lower limit, this closes the range on one item: both ends equal the
// current code, so the query window lists that item alone.
const P kHastaArticulo{P::Texto, "EditHastaArticulo", "{codigo}"};
// The value stays empty because PrepararConsulta runs the handler of this step and moves on before
// any value is worked out. Where the step stands in a list matters: what comes before it is set
// when the query is applied, what comes after it acts on the rows already shown.
const P kAplicar{P::Aplicar, "pbAplicarClick", ""};

const QString kCarpetaDashboard = QStringLiteral("KVDashboard");
// These two are shown by IrAEspecificaciones when the item's own supplier or customer field reads
// 0, before any attempt to open the master.
const QString kSinProveedor = QStringLiteral("¡Debe definir previamente un Proveedor Habitual!");
const QString kSinCliente = QStringLiteral("¡Debe definir previamente un Cliente Habitual!");
// Shown when the main window has no entry for the price agreements, and also when the entry was
// run but no open "Table1" could be reached behind it.
const QString kImposibleProveedor =
    QStringLiteral("¡Imposible ejecutar el Maestro de Especificaciones Proveedor-Artículo!. Inténtelo con la "
                   "aplicación de Cartera de Compras.");
const QString kImposibleCliente = QStringLiteral(
    "¡Imposible ejecutar el Maestro de Especificaciones Cliente-Artículo!. Inténtelo con la aplicación de Facturación.");
// Announces the new row that IrAEspecificaciones is about to append. The message only informs; the
// append follows whatever the user does with it.
const QString kAltaProveedor = QStringLiteral(
    "No existe el registro en el Maestro de Especificaciones Proveedor-Artículo. Pulse aceptar para darlo de alta.");
const QString kAltaCliente = QStringLiteral(
    "No existe el registro en el Maestro de Especificaciones Cliente-Artículo. Pulse aceptar para darlo de alta.");

// Turns the value of a step into the text to set. The marks are compared whole, not searched for
// inside a longer text, so "{codigo}" becomes the item code while a literal such as "1" for
// EditCantidad passes through unchanged. Dates are written in the regional format because they end
// up as text in an edit.
QString ValorPaso(const char* Valor, const QString& Codigo, const QDate& D0, const QDate& D1)
{
    const QString v = QLatin1String(Valor);
    if (v == QLatin1String("{codigo}"))
        return Codigo;
    if (v == QLatin1String("{D0}"))
        return fw::FechaRegional(D0);
    if (v == QLatin1String("{D1}"))
        return fw::FechaRegional(D1);
    return v;
}

// Runs a handler of the query window by its name, with no sender.
bool InvocarManejador(QObject* Form, const char* Manejador)
{
    // The handler is looked up in the window's meta-object, so this file needs no header of the
    // query windows. Only methods known to Qt's meta-object system (slots or Q_INVOKABLE) can be
    // found this way.
    const QMetaObject* meta = Form->metaObject();
    const QByteArray firma = QByteArray(Manejador) + "(QObject*)";
    // The form with a sender is tried first and the one without arguments second. For
    // "pbAplicarClick" that means "pbAplicarClick(QObject*)" and then "pbAplicarClick()".
    // indexOfMethod compares signatures literally, hence the normalizing.
    if (meta->indexOfMethod(QMetaObject::normalizedSignature(firma.constData())) >= 0)
        return QMetaObject::invokeMethod(Form, Manejador, Q_ARG(QObject*, nullptr));
    if (meta->indexOfMethod(QByteArray(Manejador + QByteArray("()")).constData()) >= 0)
        return QMetaObject::invokeMethod(Form, Manejador);
    // Neither form exists; the caller logs it and goes on with its remaining steps.
    return false;
}

// The columns of the viewers, (title, field, width).
QList<fw::ui::TColumn> Columnas(const QList<std::tuple<QString, const char*, int>>& Definicion)
{
    // Each field name has to be the name of a result column of the statement given to
    // MostrarVisor, aliases included; PrecioNeto, for one, exists only as an alias. The columns
    // are read only because the viewer just shows the rows.
    QList<fw::ui::TColumn> columnas;
    for (const auto& [titulo, campo, ancho] : Definicion) {
        fw::ui::TColumn c;
        c.FieldName = QLatin1String(campo);
        c.Title = titulo;
        c.Width = ancho;
        c.ReadOnly = true;
        columnas << c;
    }
    return columnas;
}

// Shows the rows of a statement in the detail viewer, modally; nothing when
// the statement fails.
void MostrarVisor(QWidget* Padre, const QString& Titulo, const QList<fw::ui::TColumn>& Columnas,
                  const QString& Sentencia, const QVariantList& Valores)
{
    // The viewer lives for this call only: the unique_ptr deletes it on every way out, including
    // the early return when the statement fails, even though it also has a Qt parent.
    auto visor = std::make_unique<TfGENEVDET>(Padre);
    visor->setWindowTitle(Titulo);
    visor->SetColumnas(Columnas);
    // The query belongs to the viewer, so it must not be used once this function returns. It is
    // closed before its connection and its text are changed.
    TZRBQuery* q = visor->QueryDetalle;
    q->Close();
    if (TContextoDatos* contexto = ContextoDatos())
        q->SetConnection(contexto->Database());
    q->SetSQLText(Sentencia);
    // The values are positional: the first one goes to the first question mark of the statement,
    // and so on, so the list must follow the order of the marks in the text.
    q->Params = Valores;
    // The query is opened here, before the window is shown, so that a statement that fails leaves
    // no empty viewer on the screen.
    if (!ModuloDatos || !ModuloDatos->EjecutarQuery(q, QStringLiteral("Open")))
        return;
    visor->Mostrar(q);
}

QToolButton* Boton(QWidget* Padre, const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono)
{
    // The parent owns the button; the members of the form keep plain pointers to it. Connecting
    // the click and placing the button in a layout are left to the caller, because the bar and the
    // tabs do both differently.
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setToolTip(Pista);
    b->setIcon(Padre->style()->standardIcon(Icono));
    return b;
}

} // namespace tfAlmaArtiConsultas

using namespace tfAlmaArtiConsultas;

// ------------------------------------------------------------ the table of queries

const QList<TfALMAARTI::TConsultaArticulo>& TfALMAARTI::ConsultasArticulo()
{
    // Built on the first call and kept for the rest of the run, so the reference handed out, and
    // the entries taken from it by index, stay valid. The steps hold plain character pointers,
    // which is sound only because they point to string literals.
    static const QList<TConsultaArticulo> consultas = [] {
        auto c = [](const char* Entrada, const char* Programa, const char* Clase, QList<TPasoConsulta> Pasos) {
            const QString clase = QLatin1String(Clase);
            // The window's name comes from its class by dropping the first two characters and
            // putting an "f" before the rest: "TfALMASART" gives "fALMASART". An entry without a
            // class gets no name, and EjecutarConsulta takes the empty class as the sign of the
            // dashboard. Titles go through UTF-8 because they carry accents.
            return TConsultaArticulo{QString::fromUtf8(Entrada), QString::fromUtf8(Programa), clase,
                                     clase.isEmpty() ? QString() : u'f' + clase.mid(2), std::move(Pasos)};
        };
        // For the windows that take a single item instead of a range from one code to another.
        const P codigo{P::Texto, "EditCodigoArticulo", "{codigo}"};
        // The position in this list is a contract: the click handlers below call EjecutarConsulta
        // with fixed numbers from 0 to 12, so inserting or moving an entry means renumbering them.
        // The first text is the one offered in the selector, the second the title whose right is
        // checked, and they may differ, as in the customer orders. Steps run as written, which is
        // why some windows get their options before kAplicar and others after it.
        return QList<TConsultaArticulo>{
            c("Seguimiento de Artículos", "Seguimiento de Artículos", "TfALMASART",
              {codigo, {P::Texto, "EditDesdeFecha", "{D0}"}, {P::Texto, "EditHastaFecha", "{D1}"}, kAplicar}),
            c("Consulta de Existencias", "Consulta de Existencias", "TfALMACEXI",
              {kDesdeArticulo, kHastaArticulo, kAplicar}),
            c("Consulta de Detalle de Ofertas a Cliente", "Consulta de Detalle de Ofertas a Cliente", "TfOCLIDOFE",
              {kDesdeArticulo, kHastaArticulo, {P::Texto, "EditDesdeFOferta", "{D0}"},
               {P::Texto, "EditHastaFOferta", "{D1}"}, {P::Marcar, "Solicitadas", ""}, {P::Marcar, "Ofertadas", ""},
               {P::Marcar, "Aceptadas", ""}, {P::Marcar, "Denegadas", ""}, {P::Marcar, "Sustituidas", ""}, kAplicar,
               {P::Marcar, "PorFechaOferta", ""}}),
            c("Consulta de Detalle de Pedidos de Cliente", "Consulta de Pedidos de Cliente", "TfPEDIDPED",
              {kDesdeArticulo, kHastaArticulo, {P::Texto, "EditDesdeFecha", "{D0}"},
               {P::Texto, "EditHastaFecha", "{D1}"}, kAplicar, {P::Marcar, "PorFechaEntrega", ""},
               {P::Marcar, "Previstos", ""}, {P::Marcar, "Pendientes", ""}, {P::Marcar, "Terminados", ""},
               {P::Marcar, "Anulados", ""}}),
            c("Consulta de Detalle de Albaranes a Cliente", "Consulta de Albaranes", "TfFACTDALB",
              {kDesdeArticulo, kHastaArticulo, {P::Texto, "EditDesdeFAlbaran", "{D0}"},
               {P::Texto, "EditHastaFAlbaran", "{D1}"}, kAplicar, {P::Marcar, "PorFechaAlbaran", ""},
               {P::Marcar, "Pendientes", ""}, {P::Marcar, "Facturados", ""}}),
            c("Consulta de Detalle de Ofertas de Proveedor", "Consulta de Detalle de Ofertas de Proveedor",
              "TfOPRODOFE",
              {kDesdeArticulo, kHastaArticulo, {P::Texto, "EditDesdeFOferta", "{D0}"},
               {P::Texto, "EditHastaFOferta", "{D1}"}, {P::Marcar, "Ofertadas", ""}, {P::Marcar, "Aceptadas", ""},
               {P::Marcar, "Denegadas", ""}, {P::Marcar, "PorFechaOferta", ""}, kAplicar}),
            c("Consulta de Detalle de Pedidos a Proveedor", "Consulta de Detalle de Pedidos a Proveedor", "TfCCOMDPED",
              {kDesdeArticulo, kHastaArticulo, {P::Texto, "EditDesdeFecha", "{D0}"},
               {P::Texto, "EditHastaFecha", "{D1}"}, kAplicar, {P::Marcar, "PorFechaEntrega", ""},
               {P::Marcar, "Previstos", ""}, {P::Marcar, "Pendientes", ""}, {P::Marcar, "Terminados", ""}}),
            c("Consulta de Detalle de Entradas de Proveedor", "Consulta de Entradas de Proveedor", "TfCCOMCREC",
              {{P::Texto, "DesdeArticulo", "{codigo}"}, {P::Texto, "HastaArticulo", "{codigo}"},
               {P::Texto, "DesdeFecha", "{D0}"}, {P::Texto, "HastaFecha", "{D1}"}, {P::Marcar, "PorFechaEntrada", ""},
               {P::Marcar, "Pendientes", ""}, {P::Marcar, "Facturados", ""}, kAplicar}),
            c("Simulación de Costos por Pantalla", "Simulación de Costos por Pantalla", "TfPRODVSUP",
              {codigo, kAplicar}),
            c("Consulta de Disponibilidad de Componentes", "Consulta de Disponibilidad de Componentes", "TfPRODCDIS",
              {codigo, {P::Texto, "EditCantidad", "1"}, kAplicar}),
            c("Operaciones en Curso por Artículo", "Operaciones en Curso por Artículo", "TfPRODOFAR",
              {codigo, kAplicar}),
            c("Arbol de Componentes por Explosión", "Arbol de Componentes por Explosión", "TfPRODOEXP",
              {{P::Clave, "EditCodigoArticulo", "{codigo}"}, {P::Clave, "EditCodigoRuta", ""},
               {P::Invocar, "EditCodigoArticuloClick", ""}}),
            c("Arbol de Componentes por Implosión", "Arbol de Componentes por Implosión", "TfPRODOIMP",
              {{P::Clave, "EditCodigoArticulo", "{codigo}"}, {P::Texto, "EditCodigoRuta", ""},
               {P::Invocar, "EditCodigoArticuloClick", ""}}),
            c("Centro de Control", "Centro de Control del Artículo", "", {})};
    }();
    return consultas;
}

void TfALMAARTI::FechasConsulta(QDate& Desde, QDate& Hasta)
{
    // The end is the last day of the current month, so documents dated later this month still fall
    // inside. On 10 March of a leap year the range ends on 31 March and begins on 1 April of the
    // year before. It is a count of 365 days, not a calendar year, so 29 February shifts the start
    // by one day.
    const QDate hoy = TModuloDatosModulo::Hoy().date();
    Hasta = QDate(hoy.year(), hoy.month(), hoy.daysInMonth());
    Desde = Hasta.addDays(-365);
}

// What each step names: a line edit or anything with a "text" gets the
// text (a look-up's key value when it has one); a box or an option is
// checked; a handler runs with no sender. A control the window lacks is
// logged and passed over, so that the rest of the selection still holds.
void TfALMAARTI::PrepararConsulta(QWidget* Form, const TConsultaArticulo& Consulta, const QString& Codigo)
{
    QDate d0, d1;
    // Worked out once for the whole window, so both ends of the range come from the same reading
    // of today's date.
    FechasConsulta(d0, d1);
    for (const TPasoConsulta& paso : Consulta.Pasos) {
        const QString nombre = QLatin1String(paso.Control);
        // Both kinds name a handler instead of a control, so they are dealt with before the search
        // for a child, which would find nothing under that name.
        if (paso.Tipo == TPasoConsulta::Aplicar || paso.Tipo == TPasoConsulta::Invocar) {
            // A missing handler is logged and the loop continues, so the later steps still run.
            if (!InvocarManejador(Form, paso.Control))
                fw::dataset::FalloTolerado("a query window without the handler the item master runs");
            continue;
        }
        // The search goes through all levels below the window, so a control is found by its object
        // name even when it sits on a tab or a panel.
        QObject* control = Form->findChild<QObject*>(nombre);
        if (!control) {
            fw::dataset::FalloTolerado("a query window without a control the item master fills");
            continue;
        }
        const QString valor = ValorPaso(paso.Valor, Codigo, d0, d1);
        switch (paso.Tipo) {
        case TPasoConsulta::Marcar:
            // Checked as a click checks it, so that the window's handler of
            // the box or option runs (an ordering sorts the rows shown).
            if (auto* b = qobject_cast<QAbstractButton*>(control)) {
                // Only an unchecked button is clicked: clicking a box that is already on would
                // turn it off. It also means that the window's handler does not run for an option
                // that was already chosen.
                if (!b->isChecked())
                    b->click();
                // click() does nothing on a disabled button, so the state is set directly as well.
                // After a click that worked this changes nothing.
                b->setChecked(true);
            } else
                control->setProperty("checked", true);
            break;
        case TPasoConsulta::Clave:
            // A look-up is given its key, not its display text. A control without a valid KeyValue
            // is treated as a plain text control by falling through to the next case.
            if (control->property("KeyValue").isValid()) {
                control->setProperty("KeyValue", valor);
                break;
            }
            [[fallthrough]];
        default:
            // Whatever is not a line edit gets the value through its "text" property, which spares
            // this file from knowing the class of each control in the query windows.
            if (auto* e = qobject_cast<QLineEdit*>(control))
                e->setText(valor);
            else
                control->setProperty("text", valor);
            break;
        }
    }
}

void TfALMAARTI::EjecutarConsulta(int Indice)
{
    const QList<TConsultaArticulo>& consultas = ConsultasArticulo();
    // An index outside the list is ignored, as is any call made before the data module exists. The
    // test stands before the access by index, which does not accept a position outside the list.
    if (Indice < 0 || Indice >= consultas.size() || !ModuloDatos)
        return;
    Proteger([&] {
        const TConsultaArticulo& consulta = consultas.at(Indice);
        // The item of the moment of the call, as the table holds it.
        const QString codigo = TModuloDatos::EsTablaVacia(Table1)
                                   ? QString()
                                   : Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        // The right is checked against the program title of the entry, not against the selector's
        // text, and before anything is opened. A refusal ends the call here, for the dashboard as
        // well, since its test comes afterwards.
        if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), consulta.Programa, QString()))
            return;
        if (consulta.Clase.isEmpty()) {
            // applicationDirPath() ends without a slash, so one is added before the folder name is
            // appended; the conversion then gives the separators of the platform.
            const QString carpeta = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u'/');
            // The menu's path is one argument even when the folder holds blanks.
            ModuloDatos->MostrarDashboardKV(QStringLiteral("\"D=") + carpeta + kCarpetaDashboard + QDir::separator()
                                                + QStringLiteral("KV_Articulo.mnu\" R=1024x768"),
                                            QStringLiteral("Var?CodigoArticulo=") + codigo);
            return;
        }
        // Stays null when no window was opened, and then there is nothing to fill in. Otherwise
        // the window is prepared with the code read above, so all its controls get the same item
        // even if the table moves while it opens.
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(consulta.Clase, form, consulta.NombreForm, QString());
        if (form)
            PrepararConsulta(form, consulta, codigo);
    });
}

// ------------------------------------------------------------ the tool bar

void TfALMAARTI::CrearBarraConsultas()
{
    auto* barra = new QHBoxLayout();
    QWidget* area = AreaCliente();
    pbConsultar_Seguimiento =
        Boton(area, "pbConsultar_Seguimiento", QStringLiteral("Seguimiento del Artículo"), QStyle::SP_FileDialogListView);
    pbConsultar2_Existencias = Boton(area, "pbConsultar2_Existencias", QStringLiteral("Consulta de Existencias"),
                                     QStyle::SP_FileDialogDetailedView);
    pbImprimir = Boton(area, "pbImprimir", QStringLiteral("Imprimir la ficha del artículo"), QStyle::SP_FileIcon);
    pbDuplicar = Boton(area, "pbDuplicar", QStringLiteral("Duplicar el Artículo actual en otro nuevo"),
                       QStyle::SP_FileDialogNewFolder);
    pbGenerar_MovimientoEC =
        Boton(area, "pbGenerar_MovimientoEC",
              QStringLiteral("Generar un Movimiento de Entrada de Compras del artículo actual"), QStyle::SP_ArrowDown);
    pbGenerar2_MovimientoI =
        Boton(area, "pbGenerar2_MovimientoI", QStringLiteral("Generar un Movimiento de Inventario del artículo actual"),
              QStyle::SP_BrowserReload);
    // The entries are added in list order, but the chosen one is later found by its text, so the
    // texts offered here must remain those of ConsultasArticulo and differ from one another.
    cbAccesoConsultas = new QComboBox(area);
    cbAccesoConsultas->setObjectName(QStringLiteral("cbAccesoConsultas"));
    for (const TConsultaArticulo& c : ConsultasArticulo())
        cbAccesoConsultas->addItem(c.Entrada);
    cbAccesoConsultas->setCurrentIndex(0);
    pbIrAConsulta = Boton(area, "pbIrAConsulta", QStringLiteral("Ir a la consulta seleccionada"),
                          QStyle::SP_MediaPlay);
    // Choosing an entry runs it; the button runs the chosen one again.
    connect(cbAccesoConsultas, qOverload<int>(&QComboBox::activated), this,
            [this] { cbAccesoConsultasChange(cbAccesoConsultas); });
    // Handlers are kept by name and resolved at the moment of the click, so each must be a
    // Q_INVOKABLE of the form taking a QObject*. A misspelt name compiles and shows up only when
    // the button is pressed. Two buttons share pbGenerarMovimientoClick, which is why the pressed
    // button is passed along as the sender.
    const struct {
        QToolButton* Boton;
        const char* Manejador;
    } botones[] = {{pbConsultar_Seguimiento, "pbConsultar_SeguimientoClick"},
                   {pbConsultar2_Existencias, "pbConsultar2_ExistenciasClick"},
                   {pbImprimir, "pbImprimirClick"},
                   {pbDuplicar, "pbDuplicarClick"},
                   {pbGenerar_MovimientoEC, "pbGenerarMovimientoClick"},
                   {pbGenerar2_MovimientoI, "pbGenerarMovimientoClick"},
                   {pbIrAConsulta, "pbIrAConsultaClick"}};
    // The buttons enter the bar in the order of the table. pbIrAConsulta has to stay last, because
    // the label and the selector are placed relative to the end of the bar.
    for (const auto& b : botones) {
        QToolButton* boton = b.Boton;
        const QByteArray manejador(b.Manejador);
        connect(boton, &QToolButton::clicked, this,
                [this, boton, manejador] { QMetaObject::invokeMethod(this, manejador.constData(), Q_ARG(QObject*, boton)); });
        barra->addWidget(boton);
    }
    // Both inserts go just before the last widget. With seven buttons the label takes position 6
    // and pushes pbIrAConsulta to 7; the selector then takes 7 and pushes it to 8. The result
    // reads label, selector, button.
    barra->insertWidget(barra->count() - 1, new QLabel(QStringLiteral("Consultas"), area));
    barra->insertWidget(barra->count() - 1, cbAccesoConsultas);
    barra->addStretch(1);
    // Position 0 puts the bar ahead of everything already in the client area's layout, so it does
    // not matter how much was added before this call.
    DisposicionCliente()->insertLayout(0, barra);
}

// The buttons that live on the tabs: the breakdowns of "Stocks", the usual
// customers and suppliers of "Comercial", the price agreements of "Precios";
// and the notices' menu.
void TfALMAARTI::CrearBotonesConsultas()
{
    // Connects a button and gives it a row of its own under the rows the tab already has:
    // rowCount() is the index of the first free row, so two calls in a row never share a cell. The
    // tabs and their layouts must therefore exist before this method runs; on a tab with another
    // kind of layout the button is connected but not placed.
    auto poner = [this](QWidget* Pagina, QToolButton* Boton, const char* Manejador) {
        const QByteArray manejador(Manejador);
        connect(Boton, &QToolButton::clicked, this,
                [this, Boton, manejador] { QMetaObject::invokeMethod(this, manejador.constData(), Q_ARG(QObject*, Boton)); });
        if (auto* rejilla = qobject_cast<QGridLayout*>(Pagina->layout()))
            rejilla->addWidget(Boton, rejilla->rowCount(), 0);
    };
    // The breakdown buttons share one strip, so that they take a single row of the tab's grid
    // instead of six.
    auto* stocks = new QWidget(TabStocks);
    auto* filaStocks = new QHBoxLayout(stocks);
    // The table holds the address of each member pointer, not its value, because the members are
    // still null here and are filled in by the loop.
    const struct {
        QToolButton** Boton;
        const char* Nombre;
        const char* Pista;
        const char* Manejador;
    } desgloses[] = {
        {&pbVer_DesglosePendienteEnviar, "pbVer_DesglosePendienteEnviar",
         "Ver Desglose de la Cantidad Pendiente de Enviar", "pbVer_DesglosePendienteEnviarClick"},
        {&pbVer_DetallePendienteRecibir, "pbVer_DetallePendienteRecibir",
         "Ver Desglose de la Cantidad Pendiente de Recibir", "pbVer_DetallePendienteRecibirClick"},
        {&pbVer_DetallePendienteFabricar, "pbVer_DetallePendienteFabricar",
         "Ver Desglose de la Cantidad Pendiente de Fabricar", "pbVer_DetallePendienteFabricarClick"},
        {&pbVer_DesglosedeReservadoparaFabricacion, "pbVer_DesglosedeReservadoparaFabricacion",
         "Ver Desglose de Reservado para Fabricación", "pbVer_DesglosedeReservadoparaFabricacionClick"},
        {&pbVer2_DesglosePrevistoEnviar, "pbVer2_DesglosePrevistoEnviar",
         "Ver Desglose de la Cantidad Previsto de Enviar", "pbVer2_DesglosePrevistoEnviarClick"},
        {&pbVer2_OperacionesEnCursoPorArticulo, "pbVer2_OperacionesEnCursoPorArticulo",
         "Ver Operaciones en curso por Artículo", "pbVer2_OperacionesEnCursoPorArticuloClick"}};
    for (const auto& d : desgloses) {
        *d.Boton = Boton(stocks, d.Nombre, QString::fromUtf8(d.Pista), QStyle::SP_FileDialogInfoView);
        (*d.Boton)->setText(QString::fromUtf8(d.Pista));
        (*d.Boton)->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The description is set as the button's text too, but the icon-only style keeps it from
        // being drawn; the user reads it as the tool tip.
        filaStocks->addWidget(*d.Boton);
        // The click needs the button itself, so its pointer is copied into a local and captured by
        // value. Capturing the loop's row would leave the handler with a reference to a table that
        // is gone when this method returns.
        QToolButton* boton = *d.Boton;
        const QByteArray manejador(d.Manejador);
        connect(boton, &QToolButton::clicked, this,
                [this, boton, manejador] { QMetaObject::invokeMethod(this, manejador.constData(), Q_ARG(QObject*, boton)); });
    }
    // The stretch takes the spare width and keeps the buttons together at the start of the strip.
    // The strip then spans all columns of the grid, as the column span of -1 reaches its last
    // edge.
    filaStocks->addStretch(1);
    if (auto* rejilla = qobject_cast<QGridLayout*>(TabStocks->layout()))
        rejilla->addWidget(stocks, rejilla->rowCount(), 0, 1, -1);

    pbVer_ClienteHabitual = Boton(TabComercial, "pbVer_ClienteHabitual", QStringLiteral("Ver Otros Clientes habituales"),
                                  QStyle::SP_DirIcon);
    pbVer_ProveedorHabitual = Boton(TabComercial, "pbVer_ProveedorHabitual",
                                    QStringLiteral("Ver Otros Proveedores habituales"), QStyle::SP_DirIcon);
    // Both buttons run the same handler, which compares the sender with pbVer_ProveedorHabitual to
    // choose between suppliers and customers.
    poner(TabComercial, pbVer_ClienteHabitual, "VerClienteOProveedorHabitualClick");
    poner(TabComercial, pbVer_ProveedorHabitual, "VerClienteOProveedorHabitualClick");
    pbIrA_EspecificacionesProveedorArticulo =
        Boton(TabPrecios, "pbIrA_EspecificacionesProveedorArticulo",
              QStringLiteral("Acceso al Maestro de Especificaciones Proveedor-Artículo"), QStyle::SP_DirLinkIcon);
    pbIrA_EspecificacionesClienteArticulo =
        Boton(TabPrecios, "pbIrA_EspecificacionesClienteArticulo",
              QStringLiteral("Acceso al Maestro de Especificaciones Cliente-Artículo"), QStyle::SP_DirLinkIcon);
    pbVer_EspecificacionesPorProveedor =
        Boton(TabPrecios, "pbVer_EspecificacionesPorProveedor",
              QStringLiteral("Ver Especificaciones del Artículo por Proveedor"), QStyle::SP_FileDialogInfoView);
    pbVer_EspecificacionesPorCliente =
        Boton(TabPrecios, "pbVer_EspecificacionesPorCliente",
              QStringLiteral("Ver Especificaciones del Artículo por Cliente"), QStyle::SP_FileDialogInfoView);
    poner(TabPrecios, pbIrA_EspecificacionesProveedorArticulo, "pbIrA_EspecificacionesProveedorArticuloClick");
    poner(TabPrecios, pbIrA_EspecificacionesClienteArticulo, "pbIrA_EspecificacionesClienteArticuloClick");
    // Shared in the same way: pbVerEspecificacionesClick tells the supplier's button from the
    // customer's by the sender.
    poner(TabPrecios, pbVer_EspecificacionesPorProveedor, "pbVerEspecificacionesClick");
    poner(TabPrecios, pbVer_EspecificacionesPorCliente, "pbVerEspecificacionesClick");

    // The menu is a child of the notices memo and goes away with it, so the memo must have been
    // created before this method is called.
    MenuAvisos = new QMenu(MemoTextoAviso);
    MenuAvisos->setObjectName(QStringLiteral("MenuAvisos"));
    // These twelve texts run parallel to CabecerasAviso(): the entry at one position inserts the
    // header at the same position. Adding or moving one means doing the same in the other list, or
    // a notice would get the header of another document.
    const char* entradas[] = {"Insertar Aviso de Pedido de &Cliente",
                              "Insertar Aviso de &Albarán",
                              "Insertar Aviso de &Oferta",
                              "Insertar Aviso de O&ferta de Proveedor",
                              "Insertar Aviso de Solicitud de &Material",
                              "Insertar Aviso de &Pedido a Proveedor",
                              "Insertar Aviso de &Recepción",
                              "Insertar Aviso de &Lanzamiento de Ordenes",
                              "Insertar Aviso de &Picking (SGA)",
                              "Insertar Aviso de &Expedición (SGA)",
                              "Insertar Aviso de &Recepción (SGA)",
                              "Insertar Aviso de &Stockage (SGA)"};
    int indice = 0;
    for (const char* e : entradas) {
        // The separator goes in before the ninth entry, which sets the entries marked SGA apart.
        // It is added straight to the menu and does not advance the counter, so the indices still
        // match the headers.
        if (indice == 8)
            MenuAvisos->addSeparator();
        QAction* a = MenuAvisos->addAction(QString::fromUtf8(e));
        // Object names count from 1 while the stored index counts from 0: InsertarAviso1 carries 0
        // and InsertarAviso12 carries 11. InsertarAviso reads only the stored index.
        a->setObjectName(QStringLiteral("InsertarAviso%1").arg(indice + 1));
        a->setData(indice);
        connect(a, &QAction::triggered, this, [this, a] { InsertarAviso(a); });
        ++indice;
    }
    // With this policy the memo emits a signal instead of opening its own editing menu, so the
    // right click shows the notices in place of cut, copy and paste. The point arrives in the
    // memo's coordinates and has to be converted to the screen's.
    MemoTextoAviso->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoTextoAviso, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Punto) { MenuAvisos->popup(MemoTextoAviso->mapToGlobal(Punto)); });
}

// ------------------------------------------------------------ the selector and its buttons

void TfALMAARTI::cbAccesoConsultasChange(QObject*)
{
    // The entry is found by its text and not by the position of the selector; a text that matches
    // none runs nothing. Calling this method directly has the same effect as choosing the entry by
    // hand.
    const QString texto = cbAccesoConsultas->currentText();
    const QList<TConsultaArticulo>& consultas = ConsultasArticulo();
    for (int i = 0; i < consultas.size(); ++i)
        if (consultas.at(i).Entrada == texto) {
            EjecutarConsulta(i);
            return;
        }
}

void TfALMAARTI::pbIrAConsultaClick(QObject*)
{
    // Goes through the change handler because choosing an entry and pressing the button must run
    // the same query; the selector keeps its choice between the two.
    cbAccesoConsultasChange(cbAccesoConsultas);
}

// The numbers from here on are positions in ConsultasArticulo(), counted from 0. Position 13, the
// dashboard, has no handler of its own here and is reached through the selector.
void TfALMAARTI::pbConsultar_SeguimientoClick(QObject*) { EjecutarConsulta(0); }
void TfALMAARTI::pbConsultar2_ExistenciasClick(QObject*) { EjecutarConsulta(1); }
void TfALMAARTI::pbConsultaDetalleOfertasClick(QObject*) { EjecutarConsulta(2); }
void TfALMAARTI::pbConsultaDetallePedidosClick(QObject*) { EjecutarConsulta(3); }
void TfALMAARTI::pbConsultaDetalleAlbaranesClick(QObject*) { EjecutarConsulta(4); }
void TfALMAARTI::pbConsultaDetalleOfertasProveedorClick(QObject*) { EjecutarConsulta(5); }
void TfALMAARTI::pbConsultaDetallePedidosProveedorClick(QObject*) { EjecutarConsulta(6); }
void TfALMAARTI::pbConsultaDetalleEntradasProveedorClick(QObject*) { EjecutarConsulta(7); }
void TfALMAARTI::pbSimulacionCostosPantallaClick(QObject*) { EjecutarConsulta(8); }
void TfALMAARTI::pbDisponibilidadDeComponentesClick(QObject*) { EjecutarConsulta(9); }
void TfALMAARTI::pbOperacionesEnCursoPorArticuloClick(QObject*) { EjecutarConsulta(10); }
void TfALMAARTI::pbArbolComponentesExplosionClick(QObject*) { EjecutarConsulta(11); }
void TfALMAARTI::pbArbolComponentesImplosionClick(QObject*) { EjecutarConsulta(12); }

// ------------------------------------------------------------ the breakdowns of "Stocks"

// The breakdown windows are routines of the warehouse data module, given
// the item code.
void TfALMAARTI::VerDetallePendiente(void (TMDAlmacen::*Rutina)(const QString&))
{
    // Takes the code from the key edit, unlike EjecutarConsulta, which reads it from the table.
    // With no code, or before the warehouse module exists, it does nothing. The routine comes as a
    // pointer to a member function, so each button only names its own and these checks are written
    // once.
    Proteger([&] {
        const QString codigo = CodigoArticulo();
        if (codigo.isEmpty() || !MDAlmacen)
            return;
        (MDAlmacen->*Rutina)(codigo);
    });
}

void TfALMAARTI::pbVer_DesglosePendienteEnviarClick(QObject*)
{
    VerDetallePendiente(&TMDAlmacen::VerDetalleCantidadPendienteEnviar);
}
void TfALMAARTI::pbVer_DetallePendienteRecibirClick(QObject*)
{
    VerDetallePendiente(&TMDAlmacen::VerDetalleCantidadPendienteRecibir);
}
void TfALMAARTI::pbVer_DetallePendienteFabricarClick(QObject*)
{
    VerDetallePendiente(&TMDAlmacen::VerDetalleCantidadPendienteFabricar);
}
void TfALMAARTI::pbVer_DesglosedeReservadoparaFabricacionClick(QObject*)
{
    VerDetallePendiente(&TMDAlmacen::VerDetalleCantidadReservadaFabricacion);
}
void TfALMAARTI::pbVer2_DesglosePrevistoEnviarClick(QObject*)
{
    VerDetallePendiente(&TMDAlmacen::VerDetalleCantidadPrevistoEnviar);
}
void TfALMAARTI::pbVer2_OperacionesEnCursoPorArticuloClick(QObject*)
{
    // The operations in progress are a query window and not a routine of the warehouse module, so
    // this button of the strip runs entry 10 of the selector's list, with the check of rights that
    // goes with it.
    EjecutarConsulta(10);
}

// ------------------------------------------------------------ customers, suppliers, price agreements

void TfALMAARTI::VerClienteOProveedorHabitualClick(QObject* Sender)
{
    Proteger([&] {
        const QString codigo = CodigoArticulo();
        // Any sender other than the supplier's button, a null one included, shows the customers.
        const bool proveedores = Sender == pbVer_ProveedorHabitual;
        const QList<fw::ui::TColumn> columnas =
            Columnas({{QStringLiteral("Código"), "Codigo", 53}, {QStringLiteral("Nombre"), "Nombre", 240}});
        // The lists come from what has been recorded, not from the customer or supplier field of
        // the item: suppliers are those with a LENTRADA row for the item, customers those with a
        // MOVIMTO row of type "SV". The IN subquery gives one line for each account however many
        // rows it has. The two customer values follow the order of their question marks.
        if (proveedores)
            MostrarVisor(this, QStringLiteral("Proveedores del Artículo: ") + codigo, columnas,
                         QStringLiteral("SELECT Codigo, Nombre FROM PROVEEDR WHERE Codigo IN (SELECT DISTINCT "
                                        "CodigoProveedor FROM LENTRADA WHERE CodigoArticulo = ?) ORDER BY Codigo"),
                         {codigo});
        else
            MostrarVisor(this, QStringLiteral("Clientes del Artículo: ") + codigo, columnas,
                         QStringLiteral("SELECT Codigo, Nombre FROM CLIENTE WHERE Codigo IN (SELECT DISTINCT "
                                        "CodigoCuenta FROM MOVIMTO WHERE CodigoArticulo = ? AND TipoMovimiento = ?) "
                                        "ORDER BY Codigo"),
                         {codigo, QStringLiteral("SV")});
    });
}

void TfALMAARTI::pbVerEspecificacionesClick(QObject* Sender)
{
    Proteger([&] {
        const QString codigo = CodigoArticulo();
        // This one flag picks the tables, the account column and the price column, so one
        // statement serves both sides. A sender that is not the supplier's button gives the
        // customer view.
        const bool proveedor = Sender == pbVer_EspecificacionesPorProveedor;
        const QString cuenta = proveedor ? QStringLiteral("CodigoProveedor") : QStringLiteral("CodigoCliente");
        const QString precio = proveedor ? QStringLiteral("PrecioCompra") : QStringLiteral("PrecioVenta");
        // The field names repeat the column names put into the statement below and must change
        // together with them, or the viewer would look for a column the result does not have.
        const QList<fw::ui::TColumn> columnas = Columnas(
            {{proveedor ? QStringLiteral("Proveedor") : QStringLiteral("Cliente"),
              proveedor ? "CodigoProveedor" : "CodigoCliente", 53},
             {QStringLiteral("Nombre"), "Nombre", 150},
             {QStringLiteral("C.Altertvo"), "CodigoAlternativo", 53},
             {QStringLiteral("Descripción"), "Descripcion", 150},
             {proveedor ? QStringLiteral("P.Compra") : QStringLiteral("P.Venta"),
              proveedor ? "PrecioCompra" : "PrecioVenta", 53},
             {QStringLiteral("D1"), "DtoLinea1", 20},
             {QStringLiteral("D2"), "DtoLinea2", 20},
             {QStringLiteral("D3"), "DtoLinea3", 20},
             {QStringLiteral("P.Neto"), "PrecioNeto", 53}});
        const QString tabla = proveedor ? QStringLiteral("PROVARTI") : QStringLiteral("CLIEARTI");
        const QString cuentas = proveedor ? QStringLiteral("PROVEEDR") : QStringLiteral("CLIENTE");
        // The discounts apply one after another, not as a sum: a price of 100 with 10, 5 and 0
        // gives 100 x 0.90 x 0.95 x 1 = 85.50, not 85. COALESCE turns an empty price or discount
        // into 0, since a single NULL would make the net price NULL. Dividing by 100.0 avoids
        // integer division, where 10 / 100 would be 0. The LEFT JOIN keeps agreements whose
        // account has no master row, with no name. Table and column names cannot be bound, so
        // arg() places them; the item code is bound.
        const QString sentencia =
            QStringLiteral("SELECT E.%1, C.Nombre, E.CodigoAlternativo, E.Descripcion, E.%2, E.DtoLinea1, E.DtoLinea2, "
                           "E.DtoLinea3, COALESCE(E.%2, 0) * (1 - COALESCE(E.DtoLinea1, 0) / 100.0) * "
                           "(1 - COALESCE(E.DtoLinea2, 0) / 100.0) * (1 - COALESCE(E.DtoLinea3, 0) / 100.0) AS "
                           "PrecioNeto FROM %3 E LEFT JOIN %4 C ON C.Codigo = E.%1 WHERE E.CodigoArticulo = ? "
                           "ORDER BY E.%1")
                .arg(cuenta, precio, tabla, cuentas);
        MostrarVisor(this,
                     (proveedor ? QStringLiteral("Especificaciones por Proveedor del Artículo: ")
                                : QStringLiteral("Especificaciones por Cliente del Artículo: "))
                         + codigo,
                     columnas, sentencia, {codigo});
    });
}

void TfALMAARTI::pbIrA_EspecificacionesProveedorArticuloClick(QObject*)
{
    IrAEspecificaciones(true);
}

void TfALMAARTI::pbIrA_EspecificacionesClienteArticuloClick(QObject*)
{
    IrAEspecificaciones(false);
}

// The masters of price agreements belong to the purchasing and invoicing
// programs: they are reached through the main window's own entry, when it
// has one.
void TfALMAARTI::IrAEspecificaciones(bool Proveedor)
{
    Proteger([&] {
        if (TModuloDatos::EsTablaVacia(Table1))
            return;
        // The account comes from the item's own field. AsInteger makes an empty field count as 0,
        // which here means that no usual account is set, and without one there is no key to look
        // for.
        const int habitual =
            Table1->FieldByName(Proveedor ? QStringLiteral("CodigoProveedor") : QStringLiteral("CodigoCliente"))
                ->AsInteger();
        if (habitual == 0) {
            MensajeAviso(Proveedor ? kSinProveedor : kSinCliente);
            return;
        }
        const QString codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        const QString componente = Proveedor ? QStringLiteral("MaestroDeEspecificacionesProveedorArticulo")
                                             : QStringLiteral("MaestroDeEspecificacionesClienteArticulo");
        // Becomes true only once the master's table was found open and is on the item's row, or on
        // a new row for it. Every other way through, exceptions included, ends in the warning at
        // the bottom.
        bool hecho = false;
        // VentanaPrincipal is a callable that may not have been set, so it is tested before it is
        // called. Only direct children of the main window are searched, so an action of the same
        // name deeper inside another window is not taken for the menu entry.
        QWidget* principal = fw::ui::TMessageService::Instance().VentanaPrincipal
                                 ? fw::ui::TMessageService::Instance().VentanaPrincipal()
                                 : nullptr;
        QAction* entrada =
            principal ? principal->findChild<QAction*>(componente, Qt::FindDirectChildrenOnly) : nullptr;
        if (entrada) {
            try {
                // The master is opened by its own menu action, and this code gets no pointer to
                // the new window. It relies on that window being the active one of the MDI area
                // once trigger() returns, and then finds its table by object name.
                entrada->trigger();
                QMdiArea* area = TModuloDatos::AreaMDI();
                QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
                QWidget* maestro = sub ? sub->widget() : nullptr;
                auto* tabla = maestro ? maestro->findChild<TZRBTable*>(QStringLiteral("Table1")) : nullptr;
                if (tabla && tabla->Active()) {
                    // The key values go in the order account, then item. When the row exists,
                    // FindKey has already moved the master to it and nothing else is needed.
                    if (!tabla->FindKey({habitual, codigo})) {
                        MensajeInformacion(Proveedor ? kAltaProveedor : kAltaCliente);
                        // The new row gets both parts of its key and is left unposted, so the user
                        // can complete the prices and discounts and then save or cancel it in the
                        // master itself.
                        tabla->Append();
                        tabla->FieldByName(Proveedor ? QStringLiteral("CodigoProveedor")
                                                     : QStringLiteral("CodigoCliente"))
                            ->SetAsInteger(habitual);
                        tabla->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(codigo);
                        if (auto* edit = maestro->findChild<QWidget*>(QStringLiteral("EditCodigoArticulo")))
                            edit->setFocus();
                    }
                    hecho = true;
                }
            } catch (const fw::dataset::EAbort&) {
                // The two kinds of exception differ only in the text logged. In both cases the
                // user still gets the warning below, even if the master's window has already
                // opened.
                fw::dataset::FalloTolerado("the price agreements master refused the item's row");
            } catch (const std::exception&) {
                fw::dataset::FalloTolerado("opening the price agreements master of the item");
            }
        }
        if (!hecho)
            MensajeAviso(Proveedor ? kImposibleProveedor : kImposibleCliente);
    });
}

// ------------------------------------------------------------ notices

const QStringList& TfALMAARTI::CabecerasAviso()
{
    // Each header is at the index its menu entry stores, and the size of this list is the limit
    // InsertarAvisoTipo checks. The wording need not match the menu: the eighth entry says
    // "Lanzamiento de Ordenes" and its header "Lanzamiento de OF:".
    static const QStringList cabeceras{QStringLiteral("Aviso de Pedido de Cliente:"),
                                       QStringLiteral("Aviso de Albarán:"),
                                       QStringLiteral("Aviso de Oferta:"),
                                       QStringLiteral("Aviso de Oferta de Proveedor:"),
                                       QStringLiteral("Aviso de Solicitud de Material:"),
                                       QStringLiteral("Aviso de Pedido a Proveedor:"),
                                       QStringLiteral("Aviso de Recepción:"),
                                       QStringLiteral("Aviso de Lanzamiento de OF:"),
                                       QStringLiteral("Aviso de Picking (SGA):"),
                                       QStringLiteral("Aviso de Expedición (SGA):"),
                                       QStringLiteral("Aviso de Recepción (SGA):"),
                                       QStringLiteral("Aviso de Stockage (SGA):")};
    return cabeceras;
}

void TfALMAARTI::InsertarAviso(QObject* Sender)
{
    auto* accion = qobject_cast<QAction*>(Sender);
    // The index is the one stored in the action when the menu was built. A sender that is not an
    // action inserts nothing.
    if (accion)
        InsertarAvisoTipo(accion->data().toInt());
}

void TfALMAARTI::InsertarAvisoTipo(int Indice)
{
    if (Indice < 0 || Indice >= CabecerasAviso().size())
        return;
    try {
        // Only a table that is just browsing is put into edit; a row already being edited or
        // inserted keeps its state and whatever was typed in it.
        if (Table1->State() == TDataSetState::dsBrowse)
            Table1->Edit();
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("the item refused its edit state for a notice");
        return;
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("the item cannot be edited for a notice");
        return;
    }
    // Edit() may also come back without an exception and without an edit state, so the state is
    // checked again before the field is written.
    if (!Editando(Table1))
        return;
    const QString salto = QStringLiteral("\r\n");
    QString texto = MemoTextoAviso->toPlainText();
    // The memo returns its lines with a bare line feed, while the field is written with CR LF. If
    // the text already held CR LF, the first replacement would leave CR CR LF, which the second
    // one brings back to CR LF.
    texto.replace(QStringLiteral("\n"), salto);
    texto.replace(QStringLiteral("\r\r\n"), salto);
    // The memo's lines: an empty one after what is there, then the header
    // and the empty line where the notice is typed.
    if (!texto.isEmpty()) {
        // The first break ends the last line if it is still open, the second adds the empty line.
        // From "A" the result is "A", an empty line, the header, and an empty line. An empty memo
        // skips this and starts with the header.
        if (!texto.endsWith(salto))
            texto += salto;
        texto += salto;
    }
    texto += CabecerasAviso().at(Indice) + salto + salto;
    const QString triple = salto + salto + salto;
    // Three breaks in a row mean two empty lines, so runs are cut until at most one is left. One
    // pass is not enough for long runs: five breaks become four, then three, then two. This covers
    // the whole text, so wider gaps the user left between earlier notices close up too.
    while (texto.contains(triple))
        texto.replace(triple, salto + salto);
    // The text goes into the field and not straight into the memo, so it belongs to the row being
    // edited and is kept or dropped with it; nothing is posted here. The cursor is moved
    // afterwards, to end up under the new header where the notice is typed.
    Table1->FieldByName(QStringLiteral("TextoAviso"))->SetAsString(texto);
    MemoTextoAviso->moveCursor(QTextCursor::End);
    MemoTextoAviso->setFocus();
}

// ------------------------------------------------------------ the item card

void TfALMAARTI::pbImprimirClick(QObject*)
{
    Proteger([this] {
        const QString codigo = CodigoArticulo();
        // The card's window takes its range from these static members, so they are set before it
        // is opened. The same code at both ends limits the card to this item.
        TfALMALFAR::DesdeArticuloFicha = codigo;
        TfALMALFAR::HastaArticuloFicha = codigo;
        TfALMALFAR::ImpresionDirectaFicha = false;
        if (!ModuloDatos
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfALMALFAR::Titulo(),
                                                      QString()))
            return;
        // LlamarPrograma needs somewhere to put the window, but nothing is filled in afterwards:
        // the static members have already told the card which item to show.
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfALMALFAR"), form, QStringLiteral("fALMALFAR"), QString());
    });
}
