// The frame both EDI export windows stand on.
#include "shipping/edi-export/TfExportacionEDI.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "edi/module/TMDOdette.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TCursorEspera.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds no widgets: the edits and buttons stay null until the derived window calls
// CrearDatosCliente, CrearConfiguracionYFichero and CrearBotonesYEstado.
TfExportacionEDI::TfExportacionEDI(QWidget* Parent, const QString& Nombre, const QString& Titulo) : TForm(Parent)
{
    setObjectName(Nombre);
    SetCaption(Titulo);
}

TfExportacionEDI::~TfExportacionEDI() = default;

bool TfExportacionEDI::Proteger(const std::function<void()>& Accion)
{
    // A return inside Accion leaves only Accion; the caller goes on after Proteger, as
    // pbEnviar_GaiaNetClick does to set its last status.
    return EjecutarConGestionExcepciones(this, Accion);
}

void TfExportacionEDI::Estado(const QString& Texto)
{
    StatusBar1->setText(Texto);
    // Lets the label repaint while a run holds the event loop. Leaving user input out keeps a
    // second click on a button from starting another run inside the first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TfExportacionEDI::CodigoCliente() const
{
    // Gives 0 for an empty or non-numeric code; MostrarDatosCliente is the one that tells such a
    // text from a typed 0.
    return EditCodigoCliente->text().trimmed().toInt();
}

QLineEdit* TfExportacionEDI::NuevaLinea(QWidget* Padre, const char* Nombre, int Ancho)
{
    auto* e = new QLineEdit(Padre);
    e->setObjectName(QLatin1String(Nombre));
    if (Ancho > 0)
        e->setMaximumWidth(Ancho);
    return e;
}

// Manejador is a plain string that the compiler does not check: renaming a handler means changing
// the string too.
QPushButton* TfExportacionEDI::NuevoBoton(QWidget* Padre, const char* Nombre, const QString& Texto,
                                          const char* Manejador)
{
    auto* b = new QPushButton(Texto, Padre);
    b->setObjectName(QLatin1String(Nombre));
    ConectarBoton(b, QLatin1String(Manejador));
    return b;
}

// Must run before CrearBotonesYEstado, which connects to EditCodigoCliente. It takes row 0,
// columns 0 to 5, of Rejilla, so a window's own fields start at row 1.
void TfExportacionEDI::CrearDatosCliente(QWidget* Datos, QGridLayout* Rejilla)
{
    EditCodigoCliente = NuevaLinea(Datos, "EditCodigoCliente", 100);
    EditCodigoCliente->installEventFilter(this);
    EditNombreCliente = NuevaLinea(Datos, "EditNombreCliente");
    EditNombreCliente->setReadOnly(true);
    EditCIFCliente = NuevaLinea(Datos, "EditCIFCliente", 140);
    EditCIFCliente->setReadOnly(true);
    Rejilla->addWidget(new QLabel(QStringLiteral("Cliente"), Datos), 0, 0);
    Rejilla->addWidget(EditCodigoCliente, 0, 1);
    Rejilla->addWidget(EditNombreCliente, 0, 2, 1, 2);
    Rejilla->addWidget(new QLabel(QStringLiteral("C.I.F."), Datos), 0, 4);
    Rejilla->addWidget(EditCIFCliente, 0, 5);
}

// Only creates the widgets; the derived window places them in its own layout. It must also supply
// pbExaminarClick, which this class does not have.
void TfExportacionEDI::CrearConfiguracionYFichero(QWidget* Mensaje)
{
    EditCodigoConfiguracionMensaje = new QComboBox(Mensaje);
    EditCodigoConfiguracionMensaje->setObjectName(QStringLiteral("EditCodigoConfiguracionMensaje"));
    EditNombreFicheroMensajeEDI = NuevaLinea(Mensaje, "EditNombreFicheroMensajeEDI");
    pbExaminar = NuevoBoton(Mensaje, "pbExaminar", QStringLiteral("Examinar"), "pbExaminarClick");
}

void TfExportacionEDI::CrearBotonesYEstado(QVBoxLayout* Disposicion, const std::function<void()>& Cambio)
{
    auto* botones = new QHBoxLayout();
    pbGenerar = NuevoBoton(this, "pbGenerar", QStringLiteral("&Generar"), "pbGenerarClick");
    pbEnviar_GaiaNet = NuevoBoton(this, "pbEnviar_GaiaNet", QStringLiteral("Enviar a GAIA NET"), "pbEnviar_GaiaNetClick");
    pbSalir = NuevoBoton(this, "pbSalir", QStringLiteral("&Salir"), "pbSalirClick");
    botones->addWidget(pbGenerar);
    botones->addWidget(pbEnviar_GaiaNet);
    botones->addStretch();
    botones->addWidget(pbSalir);
    Disposicion->addLayout(botones);
    Disposicion->addStretch();
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Disposicion->addWidget(StatusBar1);
    // textChanged also fires for setText, so a code set by the search or handed over by another
    // window runs Cambio just as typing does.
    connect(EditCodigoCliente, &QLineEdit::textChanged, this, [Cambio] { Cambio(); });
}

bool TfExportacionEDI::EmpezarCreacion()
{
    if (fCreado)
        return false;
    // Set before the work, so a call arriving during it, or after it failed, does not open the
    // tables again.
    fCreado = true;
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->AbrirTablasForm(this);
        SetFormDimensionStd(this, QString());
    });
    return true;
}

QString TfExportacionEDI::CodigoConfiguracion() const
{
    return EditCodigoConfiguracionMensaje->currentData().toString();
}

void TfExportacionEDI::SetCodigoConfiguracion(const QString& Codigo)
{
    // A code that is not in the list leaves the present selection as it is.
    const int i = EditCodigoConfiguracionMensaje->findData(Codigo);
    if (i >= 0)
        EditCodigoConfiguracionMensaje->setCurrentIndex(i);
}

QStringList TfExportacionEDI::ConfiguracionesOfrecidas() const
{
    QStringList r;
    for (int i = 0; i < EditCodigoConfiguracionMensaje->count(); ++i)
        r << EditCodigoConfiguracionMensaje->itemData(i).toString();
    return r;
}

void TfExportacionEDI::CargarConfiguraciones(const QString& Sql, const QList<QVariant>& Valores)
{
    Proteger([&] {
        // Holds back the list's signals while it is emptied and refilled, until this action ends.
        const QSignalBlocker bloqueo(EditCodigoConfiguracionMensaje);
        // Emptied before the connection is tested, so without one the list shows nothing rather
        // than the former rows.
        EditCodigoConfiguracionMensaje->clear();
        fw::db::TDbConnection* c = TMDOdette::Conexion();
        if (!c)
            return;
        c->ReadRows(Sql, Valores, 2, [&](const QVariant* v) {
            EditCodigoConfiguracionMensaje->addItem(v[1].toString(), v[0].toString());
        });
        EditCodigoConfiguracionMensaje->setCurrentIndex(EditCodigoConfiguracionMensaje->count() > 0 ? 0 : -1);
    });
}

bool TfExportacionEDI::MostrarDatosCliente(int& Codigo)
{
    QString nombre, cif;
    bool numero = false;
    Codigo = EditCodigoCliente->text().trimmed().toInt(&numero);
    // A numeric code of no customer still returns true, with both edits emptied; a non-numeric one
    // empties them and returns false.
    if (numero)
        fw::edi_export::DatosCliente(Codigo, nombre, cif);
    EditNombreCliente->setText(nombre);
    EditCIFCliente->setText(cif);
    return numero;
}

void TfExportacionEDI::ExaminarFichero(const QString& Filtro)
{
    QString archivo = EditNombreFicheroMensajeEDI->text();
    int indice = 1;
    if (PuertaPantallas().DialogoGuardarArchivo(this, QStringLiteral("Exportar a un Archivo EDI"), Filtro, archivo,
                                                indice))
        EditNombreFicheroMensajeEDI->setText(archivo);
}

void TfExportacionEDI::GenerarDocumento(fw::edi_export::TInformeExportacion& Informe, const QString& Documento,
                                        int Numero, const QString& Archivo,
                                        const std::function<void(QString& Error)>& Generar)
{
    QString error;
    // Caught here and not in the caller's Proteger, which would end the whole run: the loop goes
    // on with the next document.
    try {
        Generar(error);
    } catch (const std::exception& e) {
        error = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    // No error text is not enough: the file must also be on disk to enter ArchivosGenerados and
    // count as generated.
    if (error.isEmpty() && QFileInfo::exists(Archivo)) {
        ArchivosGenerados << Archivo;
        Informe.Generado(Documento, Numero, Archivo);
    } else {
        Informe.Fallo(Documento, Numero,
                      error.isEmpty() ? QStringLiteral("Error: No se ha generado el fichero ") + Archivo : error);
    }
}

void TfExportacionEDI::pbEnviar_GaiaNetClick(QObject*)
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

void TfExportacionEDI::BuscarDatosDBEdit(QObject*)
{
    Proteger([this] {
        // With the focus elsewhere the search does nothing, since its result is a customer's code.
        if (ActiveControl() != EditCodigoCliente)
            return;
        const std::optional<QStringList> r =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("CLIENTE"), 0, QString(), QString());
        // No answer, or an empty one, leaves the code as it was; a new code fires textChanged,
        // which refreshes the customer's data.
        if (r && !r->isEmpty())
            EditCodigoCliente->setText(r->first());
    });
}

void TfExportacionEDI::pbSalirClick(QObject*)
{
    Cerrar();
}

bool TfExportacionEDI::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // The double click is not consumed here: it goes on to the base filter like the other events.
    if (Objeto == EditCodigoCliente && Evento->type() == QEvent::MouseButtonDblClick)
        BuscarDatosDBEdit(EditCodigoCliente);
    return TForm::eventFilter(Objeto, Evento);
}
