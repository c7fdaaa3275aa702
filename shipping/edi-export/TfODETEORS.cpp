// The order-response export: its screen, the customer's configuration, the
// run over the orders and the sending of the written file.
#include "shipping/edi-export/TfODETEORS.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "edi/module/TMDOdette.h"
#include "edi/outgoing/MensajesSalidaEDI.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "sales/PreseleccionesEDI.h"
#include "shipping/edi-export/ExportacionEDI.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

// "fODETEORSS" is the name the customer-order window opens it by.
TfODETEORS::TfODETEORS(QWidget* Parent) : TfExportacionEDI(Parent, QStringLiteral("fODETEORSS"), Titulo())
{
    // The widgets have to exist before FormCreate, which writes into the edits and ticks the radio
    // button.
    CrearComponentes();
    resize(760, 420);
    FormCreate(this);
}

TfODETEORS::~TfODETEORS() = default;

void TfODETEORS::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto* datos = new QGroupBox(QStringLiteral("Selección de Pedidos"), this);
    auto* ld = new QGridLayout(datos);
    CrearDatosCliente(datos, ld);
    DesdeNumeroRegistro = NuevaLinea(datos, "DesdeNumeroRegistro", 110);
    // Only this edit is watched: eventFilter turns its loss of focus into a call of
    // DesdeNumeroRegistroExit.
    DesdeNumeroRegistro->installEventFilter(this);
    HastaNumeroRegistro = NuevaLinea(datos, "HastaNumeroRegistro", 110);
    DesdeFechaPedido = NuevaLinea(datos, "DesdeFechaPedido", 110);
    HastaFechaPedido = NuevaLinea(datos, "HastaFechaPedido", 110);
    ld->addWidget(new QLabel(QStringLiteral("Desde Pedido"), datos), 1, 0);
    ld->addWidget(DesdeNumeroRegistro, 1, 1);
    ld->addWidget(new QLabel(QStringLiteral("Hasta Pedido"), datos), 1, 2);
    ld->addWidget(HastaNumeroRegistro, 1, 3);
    ld->addWidget(new QLabel(QStringLiteral("Desde Fecha Pedido"), datos), 2, 0);
    ld->addWidget(DesdeFechaPedido, 2, 1);
    ld->addWidget(new QLabel(QStringLiteral("Hasta Fecha Pedido"), datos), 2, 2);
    ld->addWidget(HastaFechaPedido, 2, 3);
    disposicion->addWidget(datos);

    auto* mensaje = new QGroupBox(QStringLiteral("Mensaje EDI"), this);
    auto* lm = new QGridLayout(mensaje);
    rbEDIFACT = new QRadioButton(QStringLiteral("ORDRSP (EDIFACT)"), mensaje);
    rbEDIFACT->setObjectName(QStringLiteral("rbEDIFACT"));
    // toggled fires on ticking and on unticking, so the test keeps the configuration list from
    // being loaded on the way out.
    connect(rbEDIFACT, &QRadioButton::toggled, this, [this](bool Marcado) {
        if (Marcado)
            rbEDIFACTClick(rbEDIFACT);
    });
    CrearConfiguracionYFichero(mensaje);
    lm->addWidget(rbEDIFACT, 0, 0, 1, 3);
    lm->addWidget(new QLabel(QStringLiteral("Configuración del Mensaje"), mensaje), 1, 0);
    lm->addWidget(EditCodigoConfiguracionMensaje, 1, 1, 1, 2);
    lm->addWidget(new QLabel(QStringLiteral("Fichero del Mensaje EDI"), mensaje), 2, 0);
    lm->addWidget(EditNombreFicheroMensajeEDI, 2, 1);
    lm->addWidget(pbExaminar, 2, 2);
    disposicion->addWidget(mensaje);

    CrearBotonesYEstado(disposicion, [this] { EditCodigoClienteChange(EditCodigoCliente); });
}

void TfODETEORS::FormCreate(QObject*)
{
    // FormCreate is called by the constructor and can also be invoked from outside; a false answer
    // here leaves the edits and the pending handover untouched.
    if (!EmpezarCreacion())
        return;
    const QDate hoy = QDate::currentDate();
    // Ticking the button emits toggled, which runs rbEDIFACTClick and so loads the configurations
    // before a customer is set further down.
    rbEDIFACT->setChecked(true);
    DesdeNumeroRegistro->setText(QStringLiteral("0"));
    HastaNumeroRegistro->setText(QStringLiteral("999999999"));
    DesdeFechaPedido->setText(fw::FechaRegional(QDate(hoy.year(), 1, 1)));
    HastaFechaPedido->setText(fw::FechaRegional(QDate(hoy.year(), 12, 31)));
    // The order the customer-order window handed over, once.
    const TPreseleccionRespuestaEDI p = PreseleccionRespuestaEDI();
    // The handover is copied first and then reset, so the next form created starts from its own
    // defaults and not from this order.
    PreseleccionRespuestaEDI() = TPreseleccionRespuestaEDI();
    // Both bounds are replaced together as soon as one is not 0, so the caller has to fill both:
    // 120 and 0 would give a range that selects no order.
    if (p.DesdePedido != 0 || p.HastaPedido != 0) {
        DesdeNumeroRegistro->setText(QString::number(p.DesdePedido));
        HastaNumeroRegistro->setText(QString::number(p.HastaPedido));
    }
    if (p.DesdeFecha.isValid())
        DesdeFechaPedido->setText(fw::FechaRegional(p.DesdeFecha));
    if (p.HastaFecha.isValid())
        HastaFechaPedido->setText(fw::FechaRegional(p.HastaFecha));
    // The customer comes last because the proposed file name carries the first order number, which
    // must already be in its edit. Without a customer there is no CIF to add, and the name is
    // proposed here directly.
    if (p.CodigoCliente != 0)
        EditCodigoCliente->setText(QString::number(p.CodigoCliente));
    else
        ProponerNombreFichero(false);
}

void TfODETEORS::rbEDIFACTClick(QObject*)
{
    // The order-response configurations, in the order of CFGEDI's index
    // Clave2; the first is selected.
    CargarConfiguraciones(QStringLiteral("SELECT Codigo, Descripcion FROM CFGEDI WHERE TipoMensaje = ? "
                                         "ORDER BY TipoMensaje, FormatoMensaje, Codigo"),
                          {QStringLiteral("ORDRSP")});
}

// Shows the customer's data, makes sure the configuration list is loaded, selects the customer's
// own configuration in it and proposes a file name that includes the CIF.
void TfODETEORS::EditCodigoClienteChange(QObject*)
{
    Proteger([this] {
        int codigo = 0;
        const bool numero = MostrarDatosCliente(codigo);
        rbEDIFACT->setChecked(true);
        // setChecked emits nothing when the button is already ticked, so an empty list has to be
        // loaded by an explicit call; SetCodigoConfiguracion below needs it filled.
        if (EditCodigoConfiguracionMensaje->count() == 0)
            rbEDIFACTClick(this);
        if (numero) {
            QString formato, configuracion;
            // The response format is fetched first because the configuration lookup takes it as an
            // argument. Both are skipped when the customer code is not a number.
            TMDOdette::GetFormatoMensajeRespuestaPedidos(codigo, formato);
            TMDOdette::GetCodigoConfigEDICliente(QString(), QStringLiteral("RespuestaPedidos"), configuracion,
                                                 QString(), QString::number(codigo), formato);
            SetCodigoConfiguracion(configuracion);
        }
        ProponerNombreFichero(true);
    });
}

// Builds folder, ORDRSP_, first order, CIF if asked for, date and time. Order 120 with CIF X1 at
// 09:07 gives ORDRSP_120_X1_ followed by the eight digits of the date and 0907.EDI. The result
// replaces whatever name the edit held.
void TfODETEORS::ProponerNombreFichero(bool ConCIF)
{
    // Splitting at the colon leaves hour and minute as bare digits, since a colon is not allowed
    // in a Windows file name.
    const QStringList hora = QTime::currentTime().toString(QStringLiteral("HH:mm")).split(u':');
    QString nombre = QStringLiteral("ORDRSP_") + DesdeNumeroRegistro->text() + u'_';
    if (ConCIF)
        nombre += EditCIFCliente->text() + u'_';
    nombre += QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + hora.value(0) + hora.value(1)
              + QStringLiteral(".EDI");
    EditNombreFicheroMensajeEDI->setText(
        fw::edi_export::CarpetaConSeparador(TMDOdette::ParametroEDI(QStringLiteral("UbicacionORDRSP"))) + nombre);
}

void TfODETEORS::DesdeNumeroRegistroExit(QObject*)
{
    // Naming a first order narrows the run to that one order: 120 makes the range 120 to 120. A 0
    // leaves the upper bound as it stands.
    if (DesdeNumeroRegistro->text().trimmed() != QLatin1String("0"))
        HastaNumeroRegistro->setText(DesdeNumeroRegistro->text());
    ProponerNombreFichero(false);
}

void TfODETEORS::pbExaminarClick(QObject*)
{
    ExaminarFichero(
        QStringLiteral("Archivos EDI (*.SND)|*.SND|Archivos de Datos (*.TXT)|*.TXT|Todos los Archivos (*.*)|*.*"));
}

void TfODETEORS::pbGenerarClick(QObject*)
{
    // The checks run in this order and stop at the first that fails. They come before the
    // conversions below, whose results are used without another test.
    if (!ValidarFecha(DesdeFechaPedido->text(), QStringLiteral("Desde Fecha Pedido"))
        || !ValidarFecha(HastaFechaPedido->text(), QStringLiteral("Hasta Fecha Pedido"))
        || !ValidarEntero(DesdeNumeroRegistro->text(), QStringLiteral("Desde Pedido"))
        || !ValidarEntero(HastaNumeroRegistro->text(), QStringLiteral("Hasta Pedido")))
        return;
    QDate desdeFecha, hastaFecha;
    fw::LeerFechaRegional(DesdeFechaPedido->text(), desdeFecha);
    fw::LeerFechaRegional(HastaFechaPedido->text(), hastaFecha);
    ArchivosGenerados.clear();
    Estado(QStringLiteral("Inicio de Proceso de Generación"));
    fw::edi_export::TInformeExportacion informe;
    // Turns false only when the query has run and found nothing, so a run without a connection
    // does not claim that there are no orders.
    bool hayPedidos = true;
    Proteger([&] {
        fw::ui::TCursorEspera espera;
        fw::db::TDbConnection* c = TMDOdette::Conexion();
        if (!c)
            return;
        QList<int> pedidos;
        // The upper date is exclusive and one day later, so an order stamped 17:30 on the last day
        // is still included.
        c->ReadRows(QStringLiteral("SELECT NumeroRegistro FROM PEDIDO WHERE CodigoCliente = ? AND NumeroRegistro >= ? "
                                   "AND NumeroRegistro <= ? AND Fecha >= ? AND Fecha < ? "
                                   "ORDER BY Fecha, NumeroRegistro"),
                    {CodigoCliente(), DesdeNumeroRegistro->text().trimmed().toInt(),
                     HastaNumeroRegistro->text().trimmed().toInt(), QDateTime(desdeFecha, QTime(0, 0)),
                     QDateTime(hastaFecha.addDays(1), QTime(0, 0))},
                    1, [&](const QVariant* v) { pedidos << v[0].toInt(); });
        if (pedidos.isEmpty()) {
            hayPedidos = false;
            return;
        }
        const QString propuesto = EditNombreFicheroMensajeEDI->text();
        for (const int numero : std::as_const(pedidos)) {
            Estado(QStringLiteral("Procesando Pedido ") + QString::number(numero));
            // An order skipped here never reaches GenerarDocumento, so this loop gives it no entry
            // in the report.
            if (TMDOdette::MensajeEDIYaGenerado(QStringLiteral("ORDRSP"), numero))
                continue;
            // The last argument counts the orders selected, including those skipped: with two
            // selected and one skipped it is still true.
            const QString archivo = fw::edi_export::ArchivoDocumento(propuesto, DesdeNumeroRegistro->text(), numero,
                                                                     pedidos.size() > 1);
            // The callback captures numero and archivo by reference, so it has to run within this
            // turn of the loop. It hands the reason for a failure back through Error.
            GenerarDocumento(informe, QStringLiteral("Pedido"), numero, archivo, [&](QString& Error) {
                TMDOdette::GenerarRespuestaPedidoEDI(numero, archivo, CodigoConfiguracion(), QStringLiteral("ORDRSP"),
                                                     true, Error);
            });
        }
    });
    // Told outside the protected block, when the wait cursor has already gone out of scope.
    if (!hayPedidos) {
        MensajeAviso(QStringLiteral("No existen pedidos para exportar"));
        Estado(QString());
        return;
    }
    informe.Mostrar();
    Estado(QStringLiteral("Proceso Generación Terminado"));
}

bool TfODETEORS::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // The handler runs first and the event still goes on to the base class, so the edit also gets
    // its own focus-out handling.
    if (Objeto == DesdeNumeroRegistro && Evento->type() == QEvent::FocusOut)
        DesdeNumeroRegistroExit(DesdeNumeroRegistro);
    return TfExportacionEDI::eventFilter(Objeto, Evento);
}
