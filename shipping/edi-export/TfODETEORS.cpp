// The order-response export: its screen, the customer's configuration, the
// run over the orders and the sending of the written file.
#include "shipping/edi-export/TfODETEORS.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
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
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

TfODETEORS::TfODETEORS(QWidget* Parent) : TForm(Parent)
{
    // The name the customer-order window opens it by.
    setObjectName(QStringLiteral("fODETEORSS"));
    SetCaption(Titulo());
    CrearComponentes();
    resize(760, 420);
    FormCreate(this);
}

TfODETEORS::~TfODETEORS() = default;

bool TfODETEORS::Proteger(const std::function<void()>& Accion)
{
    return EjecutarConGestionExcepciones(this, Accion);
}

void TfODETEORS::Estado(const QString& Texto)
{
    StatusBar1->setText(Texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfODETEORS::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto linea = [](QWidget* Padre, const char* Nombre, int Ancho = 0) {
        auto* e = new QLineEdit(Padre);
        e->setObjectName(QLatin1String(Nombre));
        if (Ancho > 0)
            e->setMaximumWidth(Ancho);
        return e;
    };
    auto boton = [this](QWidget* Padre, const char* Nombre, const QString& Texto, const char* Manejador) {
        auto* b = new QPushButton(Texto, Padre);
        b->setObjectName(QLatin1String(Nombre));
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };

    auto* datos = new QGroupBox(QStringLiteral("Selección de Pedidos"), this);
    auto* ld = new QGridLayout(datos);
    EditCodigoCliente = linea(datos, "EditCodigoCliente", 100);
    EditCodigoCliente->installEventFilter(this);
    EditNombreCliente = linea(datos, "EditNombreCliente");
    EditNombreCliente->setReadOnly(true);
    EditCIFCliente = linea(datos, "EditCIFCliente", 140);
    EditCIFCliente->setReadOnly(true);
    DesdeNumeroRegistro = linea(datos, "DesdeNumeroRegistro", 110);
    DesdeNumeroRegistro->installEventFilter(this);
    HastaNumeroRegistro = linea(datos, "HastaNumeroRegistro", 110);
    DesdeFechaPedido = linea(datos, "DesdeFechaPedido", 110);
    HastaFechaPedido = linea(datos, "HastaFechaPedido", 110);
    ld->addWidget(new QLabel(QStringLiteral("Cliente"), datos), 0, 0);
    ld->addWidget(EditCodigoCliente, 0, 1);
    ld->addWidget(EditNombreCliente, 0, 2, 1, 2);
    ld->addWidget(new QLabel(QStringLiteral("C.I.F."), datos), 0, 4);
    ld->addWidget(EditCIFCliente, 0, 5);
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
    connect(rbEDIFACT, &QRadioButton::toggled, this, [this](bool Marcado) {
        if (Marcado)
            rbEDIFACTClick(rbEDIFACT);
    });
    EditCodigoConfiguracionMensaje = new QComboBox(mensaje);
    EditCodigoConfiguracionMensaje->setObjectName(QStringLiteral("EditCodigoConfiguracionMensaje"));
    EditNombreFicheroMensajeEDI = linea(mensaje, "EditNombreFicheroMensajeEDI");
    pbExaminar = boton(mensaje, "pbExaminar", QStringLiteral("Examinar"), "pbExaminarClick");
    lm->addWidget(rbEDIFACT, 0, 0, 1, 3);
    lm->addWidget(new QLabel(QStringLiteral("Configuración del Mensaje"), mensaje), 1, 0);
    lm->addWidget(EditCodigoConfiguracionMensaje, 1, 1, 1, 2);
    lm->addWidget(new QLabel(QStringLiteral("Fichero del Mensaje EDI"), mensaje), 2, 0);
    lm->addWidget(EditNombreFicheroMensajeEDI, 2, 1);
    lm->addWidget(pbExaminar, 2, 2);
    disposicion->addWidget(mensaje);

    auto* botones = new QHBoxLayout();
    pbGenerar = boton(this, "pbGenerar", QStringLiteral("&Generar"), "pbGenerarClick");
    pbEnviar_GaiaNet = boton(this, "pbEnviar_GaiaNet", QStringLiteral("Enviar a GAIA NET"), "pbEnviar_GaiaNetClick");
    pbSalir = boton(this, "pbSalir", QStringLiteral("&Salir"), "pbSalirClick");
    botones->addWidget(pbGenerar);
    botones->addWidget(pbEnviar_GaiaNet);
    botones->addStretch();
    botones->addWidget(pbSalir);
    disposicion->addLayout(botones);
    disposicion->addStretch();
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    disposicion->addWidget(StatusBar1);
    connect(EditCodigoCliente, &QLineEdit::textChanged, this, [this] { EditCodigoClienteChange(EditCodigoCliente); });
}

void TfODETEORS::FormCreate(QObject*)
{
    if (fCreado)
        return;
    fCreado = true;
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->AbrirTablasForm(this);
        SetFormDimensionStd(this, QString());
    });
    const QDate hoy = QDate::currentDate();
    rbEDIFACT->setChecked(true);
    DesdeNumeroRegistro->setText(QStringLiteral("0"));
    HastaNumeroRegistro->setText(QStringLiteral("999999999"));
    DesdeFechaPedido->setText(fw::FechaRegional(QDate(hoy.year(), 1, 1)));
    HastaFechaPedido->setText(fw::FechaRegional(QDate(hoy.year(), 12, 31)));
    // The order the customer-order window handed over, once.
    const TPreseleccionRespuestaEDI p = PreseleccionRespuestaEDI();
    PreseleccionRespuestaEDI() = TPreseleccionRespuestaEDI();
    if (p.DesdePedido != 0 || p.HastaPedido != 0) {
        DesdeNumeroRegistro->setText(QString::number(p.DesdePedido));
        HastaNumeroRegistro->setText(QString::number(p.HastaPedido));
    }
    if (p.DesdeFecha.isValid())
        DesdeFechaPedido->setText(fw::FechaRegional(p.DesdeFecha));
    if (p.HastaFecha.isValid())
        HastaFechaPedido->setText(fw::FechaRegional(p.HastaFecha));
    if (p.CodigoCliente != 0)
        EditCodigoCliente->setText(QString::number(p.CodigoCliente));
    else
        ProponerNombreFichero(false);
}

int TfODETEORS::CodigoCliente() const
{
    return EditCodigoCliente->text().trimmed().toInt();
}

QString TfODETEORS::CodigoConfiguracion() const
{
    return EditCodigoConfiguracionMensaje->currentData().toString();
}

void TfODETEORS::SetCodigoConfiguracion(const QString& Codigo)
{
    const int i = EditCodigoConfiguracionMensaje->findData(Codigo);
    if (i >= 0)
        EditCodigoConfiguracionMensaje->setCurrentIndex(i);
}

QStringList TfODETEORS::ConfiguracionesOfrecidas() const
{
    QStringList r;
    for (int i = 0; i < EditCodigoConfiguracionMensaje->count(); ++i)
        r << EditCodigoConfiguracionMensaje->itemData(i).toString();
    return r;
}

void TfODETEORS::rbEDIFACTClick(QObject*)
{
    // The order-response configurations, in the order of CFGEDI's index
    // Clave2; the first is selected.
    Proteger([this] {
        const QSignalBlocker bloqueo(EditCodigoConfiguracionMensaje);
        EditCodigoConfiguracionMensaje->clear();
        fw::db::TDbConnection* c = TMDOdette::Conexion();
        if (!c)
            return;
        c->ReadRows(QStringLiteral("SELECT Codigo, Descripcion FROM CFGEDI WHERE TipoMensaje = ? "
                                   "ORDER BY TipoMensaje, FormatoMensaje, Codigo"),
                    {QStringLiteral("ORDRSP")}, 2,
                    [&](const QVariant* v) { EditCodigoConfiguracionMensaje->addItem(v[1].toString(), v[0].toString()); });
        EditCodigoConfiguracionMensaje->setCurrentIndex(EditCodigoConfiguracionMensaje->count() > 0 ? 0 : -1);
    });
}

void TfODETEORS::EditCodigoClienteChange(QObject*)
{
    Proteger([this] {
        QString nombre, cif;
        bool numero = false;
        const int codigo = EditCodigoCliente->text().trimmed().toInt(&numero);
        if (numero)
            fw::edi_export::DatosCliente(codigo, nombre, cif);
        EditNombreCliente->setText(nombre);
        EditCIFCliente->setText(cif);
        rbEDIFACT->setChecked(true);
        if (EditCodigoConfiguracionMensaje->count() == 0)
            rbEDIFACTClick(this);
        if (numero) {
            QString formato, configuracion;
            TMDOdette::GetFormatoMensajeRespuestaPedidos(codigo, formato);
            TMDOdette::GetCodigoConfigEDICliente(QString(), QStringLiteral("RespuestaPedidos"), configuracion,
                                                 QString(), QString::number(codigo), formato);
            SetCodigoConfiguracion(configuracion);
        }
        ProponerNombreFichero(true);
    });
}

void TfODETEORS::ProponerNombreFichero(bool ConCIF)
{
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
    if (DesdeNumeroRegistro->text().trimmed() != QLatin1String("0"))
        HastaNumeroRegistro->setText(DesdeNumeroRegistro->text());
    ProponerNombreFichero(false);
}

void TfODETEORS::pbExaminarClick(QObject*)
{
    QString archivo = EditNombreFicheroMensajeEDI->text();
    int indice = 1;
    if (PuertaPantallas().DialogoGuardarArchivo(
            this, QStringLiteral("Exportar a un Archivo EDI"),
            QStringLiteral("Archivos EDI (*.SND)|*.SND|Archivos de Datos (*.TXT)|*.TXT|Todos los Archivos (*.*)|*.*"),
            archivo, indice))
        EditNombreFicheroMensajeEDI->setText(archivo);
}

void TfODETEORS::pbGenerarClick(QObject*)
{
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
    bool hayPedidos = true;
    Proteger([&] {
        fw::ui::TCursorEspera espera;
        fw::db::TDbConnection* c = TMDOdette::Conexion();
        if (!c)
            return;
        QList<int> pedidos;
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
            if (TMDOdette::MensajeEDIYaGenerado(QStringLiteral("ORDRSP"), numero))
                continue;
            const QString archivo = fw::edi_export::ArchivoDocumento(propuesto, DesdeNumeroRegistro->text(), numero,
                                                                     pedidos.size() > 1);
            QString error;
            // A failure of one order ends that order only.
            try {
                TMDOdette::GenerarRespuestaPedidoEDI(numero, archivo, CodigoConfiguracion(), QStringLiteral("ORDRSP"),
                                                     true, error);
            } catch (const std::exception& e) {
                error = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
            }
            if (error.isEmpty() && QFileInfo::exists(archivo)) {
                ArchivosGenerados << archivo;
                informe.Generado(QStringLiteral("Pedido"), numero, archivo);
            } else {
                informe.Fallo(QStringLiteral("Pedido"), numero,
                              error.isEmpty() ? QStringLiteral("Error: No se ha generado el fichero ") + archivo
                                              : error);
            }
        }
    });
    if (!hayPedidos) {
        MensajeAviso(QStringLiteral("No existen pedidos para exportar"));
        Estado(QString());
        return;
    }
    informe.Mostrar();
    Estado(QStringLiteral("Proceso Generación Terminado"));
}

void TfODETEORS::pbEnviar_GaiaNetClick(QObject*)
{
    Estado(QStringLiteral("Inicio de Proceso de Envío"));
    const QString archivo = EditNombreFicheroMensajeEDI->text();
    if (QFileInfo::exists(archivo))
        Proteger([&] {
            fw::ui::TCursorEspera espera;
            const QString motivo = fw::edi_export::EnviarArchivoPlataforma(CodigoCliente(), archivo);
            if (!motivo.isEmpty())
                MensajeAviso(motivo);
        });
    Estado(QStringLiteral("Proceso de Envío Terminado"));
}

void TfODETEORS::BuscarDatosDBEdit(QObject*)
{
    Proteger([this] {
        if (ActiveControl() != EditCodigoCliente)
            return;
        const std::optional<QStringList> r =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("CLIENTE"), 0, QString(), QString());
        if (r && !r->isEmpty())
            EditCodigoCliente->setText(r->first());
    });
}

void TfODETEORS::pbSalirClick(QObject*)
{
    Cerrar();
}

bool TfODETEORS::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == EditCodigoCliente && Evento->type() == QEvent::MouseButtonDblClick)
        BuscarDatosDBEdit(EditCodigoCliente);
    else if (Objeto == DesdeNumeroRegistro && Evento->type() == QEvent::FocusOut)
        DesdeNumeroRegistroExit(DesdeNumeroRegistro);
    return TForm::eventFilter(Objeto, Evento);
}
