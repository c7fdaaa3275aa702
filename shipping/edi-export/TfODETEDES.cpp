// The despatch-advice export: its screen, the customer's configuration, the
// run over the notes and the sending of the written file.
#include "shipping/edi-export/TfODETEDES.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "common/web/NavegadorWeb.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "edi/module/TMDOdette.h"
#include "edi/module/TfODETCFGM.h"
#include "edi/outgoing/MensajesSalidaEDI.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "shipping/edi-export/ExportacionEDI.h"

#include <QCheckBox>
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
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace odetEdes {

const QString kMaestroConfiguracionesEDI = QStringLiteral("Maestro de Configuración de Mensajes EDI");

bool UsuarioPuedeExportarEDI(const QString& Titulo)
{
    return ModuloDatos && ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo, QString());
}

// The first row of a note's packing list carries a container or a package label.
bool EtiquetasGeneradasAlbaran(fw::db::TDbConnection& C, int NumeroAlbaran)
{
    bool etiquetada = false;
    C.ReadRows(QStringLiteral("SELECT NumeroEtiquetaContenedor, NumeroEtiquetaEnvase FROM LPACKING "
                              "WHERE NumeroAlbaran = ? ORDER BY Linea LIMIT 1"),
               {NumeroAlbaran}, 2, [&](const QVariant* v) {
                   for (int i = 0; i < 2; ++i) {
                       const QString t = v[i].toString().trimmed();
                       if (!t.isEmpty() && t != QLatin1String("0"))
                           etiquetada = true;
                   }
               });
    return etiquetada;
}

} // namespace odetEdes

using namespace odetEdes;

TfODETEDES::TfODETEDES(QWidget* Parent) : TForm(Parent)
{
    setObjectName(QStringLiteral("fODETEDES"));
    SetCaption(Titulo());
    CrearComponentes();
    resize(760, 520);
    FormCreate(this);
}

TfODETEDES::~TfODETEDES() = default;

bool TfODETEDES::Proteger(const std::function<void()>& Accion)
{
    return EjecutarConGestionExcepciones(this, Accion);
}

void TfODETEDES::Estado(const QString& Texto)
{
    StatusBar1->setText(Texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfODETEDES::CrearComponentes()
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
    auto opcion = [](QWidget* Padre, const char* Nombre, const QString& Texto) {
        auto* r = new QRadioButton(Texto, Padre);
        r->setObjectName(QLatin1String(Nombre));
        return r;
    };

    auto* datos = new QGroupBox(QStringLiteral("Selección de Albaranes"), this);
    auto* ld = new QGridLayout(datos);
    EditCodigoCliente = linea(datos, "EditCodigoCliente", 100);
    EditCodigoCliente->installEventFilter(this);
    EditNombreCliente = linea(datos, "EditNombreCliente");
    EditNombreCliente->setReadOnly(true);
    EditCIFCliente = linea(datos, "EditCIFCliente", 140);
    EditCIFCliente->setReadOnly(true);
    DesdeAlbaran = linea(datos, "DesdeAlbaran", 110);
    DesdeAlbaran->installEventFilter(this);
    HastaAlbaran = linea(datos, "HastaAlbaran", 110);
    DesdeFechaAlbaran = linea(datos, "DesdeFechaAlbaran", 110);
    HastaFechaAlbaran = linea(datos, "HastaFechaAlbaran", 110);
    EditMatricula = linea(datos, "EditMatricula", 140);
    EditFechaLlegada = linea(datos, "EditFechaLlegada", 110);
    EditHoraLlegada = linea(datos, "EditHoraLlegada", 80);
    ld->addWidget(new QLabel(QStringLiteral("Cliente"), datos), 0, 0);
    ld->addWidget(EditCodigoCliente, 0, 1);
    ld->addWidget(EditNombreCliente, 0, 2, 1, 2);
    ld->addWidget(new QLabel(QStringLiteral("C.I.F."), datos), 0, 4);
    ld->addWidget(EditCIFCliente, 0, 5);
    ld->addWidget(new QLabel(QStringLiteral("Desde Albarán"), datos), 1, 0);
    ld->addWidget(DesdeAlbaran, 1, 1);
    ld->addWidget(new QLabel(QStringLiteral("Hasta Albarán"), datos), 1, 2);
    ld->addWidget(HastaAlbaran, 1, 3);
    ld->addWidget(new QLabel(QStringLiteral("Desde Fecha Albaran"), datos), 2, 0);
    ld->addWidget(DesdeFechaAlbaran, 2, 1);
    ld->addWidget(new QLabel(QStringLiteral("Hasta Fecha Albaran"), datos), 2, 2);
    ld->addWidget(HastaFechaAlbaran, 2, 3);
    ld->addWidget(new QLabel(QStringLiteral("Matrícula"), datos), 3, 0);
    ld->addWidget(EditMatricula, 3, 1);
    ld->addWidget(new QLabel(QStringLiteral("Fecha Llegada"), datos), 3, 2);
    ld->addWidget(EditFechaLlegada, 3, 3);
    ld->addWidget(new QLabel(QStringLiteral("Hora Llegada"), datos), 3, 4);
    ld->addWidget(EditHoraLlegada, 3, 5);
    disposicion->addWidget(datos);

    auto* mensaje = new QGroupBox(QStringLiteral("Mensaje EDI"), this);
    auto* lm = new QGridLayout(mensaje);
    auto* tipos = new QWidget(mensaje);
    auto* lt = new QHBoxLayout(tipos);
    lt->setContentsMargins(0, 0, 0, 0);
    rbAVIEXP = opcion(tipos, "rbAVIEXP", QStringLiteral("AVIEXP (ODETTE)"));
    rbDESADV = opcion(tipos, "rbDESADV", QStringLiteral("DESADV (EDIFACT)"));
    rbVDA = opcion(tipos, "rbVDA", QStringLiteral("VDA 4913"));
    for (QRadioButton* r : {rbAVIEXP, rbDESADV, rbVDA}) {
        lt->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, r](bool Marcado) {
            if (Marcado)
                rbDESADVClick(r);
        });
    }
    auto* lista = new QWidget(mensaje);
    auto* ll = new QHBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    rbConListaEmpaque = opcion(lista, "rbConListaEmpaque", QStringLiteral("Albarán + Lista Empaque"));
    rbSinListaEmpaque = opcion(lista, "rbSinListaEmpaque", QStringLiteral("Solo Albarán"));
    ll->addWidget(rbConListaEmpaque);
    ll->addWidget(rbSinListaEmpaque);
    EditCodigoConfiguracionMensaje = new QComboBox(mensaje);
    EditCodigoConfiguracionMensaje->setObjectName(QStringLiteral("EditCodigoConfiguracionMensaje"));
    EditNombreFicheroMensajeEDI = linea(mensaje, "EditNombreFicheroMensajeEDI");
    pbExaminar = boton(mensaje, "pbExaminar", QStringLiteral("Examinar"), "pbExaminarClick");
    pbAccederA_ConfMensaje =
        boton(mensaje, "pbAccederA_ConfMensaje", QStringLiteral("Configuración"), "pbAccederA_ConfMensajeClick");
    RetornoDeCarro = new QCheckBox(QStringLiteral("Incluir Retorno de Carro"), mensaje);
    RetornoDeCarro->setObjectName(QStringLiteral("RetornoDeCarro"));
    VisualizarFichero = new QCheckBox(QStringLiteral("Visualizar Fichero Generado"), mensaje);
    VisualizarFichero->setObjectName(QStringLiteral("VisualizarFichero"));
    lm->addWidget(tipos, 0, 0, 1, 3);
    lm->addWidget(lista, 1, 0, 1, 3);
    lm->addWidget(new QLabel(QStringLiteral("Configuración del Mensaje"), mensaje), 2, 0);
    lm->addWidget(EditCodigoConfiguracionMensaje, 2, 1);
    lm->addWidget(pbAccederA_ConfMensaje, 2, 2);
    lm->addWidget(new QLabel(QStringLiteral("Fichero del Mensaje EDI"), mensaje), 3, 0);
    lm->addWidget(EditNombreFicheroMensajeEDI, 3, 1);
    lm->addWidget(pbExaminar, 3, 2);
    lm->addWidget(RetornoDeCarro, 4, 0);
    lm->addWidget(VisualizarFichero, 4, 1);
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

void TfODETEDES::FormCreate(QObject*)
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
    rbDESADV->setChecked(true);
    rbConListaEmpaque->setChecked(true);
    RetornoDeCarro->setChecked(false);
    VisualizarFichero->setChecked(false);
    DesdeAlbaran->setText(QStringLiteral("0"));
    HastaAlbaran->setText(QStringLiteral("999999999"));
    DesdeFechaAlbaran->setText(fw::FechaRegional(QDate(hoy.year(), 1, 1)));
    HastaFechaAlbaran->setText(fw::FechaRegional(QDate(hoy.year(), 12, 31)));
    EditMatricula->setText(QStringLiteral("0000-XXX"));
    EditFechaLlegada->setText(fw::FechaRegional(hoy));
    EditHoraLlegada->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // The note the calling window handed over: customer, note range, date
    // range and arrival date.
    const QStringList preset = TomarValoresInicialesPrograma(QStringLiteral("TfODETEDES"));
    QLineEdit* const destinos[] = {DesdeAlbaran, HastaAlbaran, DesdeFechaAlbaran, HastaFechaAlbaran, EditFechaLlegada};
    for (int i = 0; i < 5; ++i)
        if (!preset.value(i + 1).isEmpty())
            destinos[i]->setText(preset.value(i + 1));
    if (!preset.value(0).isEmpty())
        EditCodigoCliente->setText(preset.value(0));
    else
        ProponerNombreFichero();
}

int TfODETEDES::CodigoCliente() const
{
    return EditCodigoCliente->text().trimmed().toInt();
}

QString TfODETEDES::TipoMensaje() const
{
    if (rbAVIEXP->isChecked())
        return QStringLiteral("AVIEXP");
    if (rbVDA->isChecked())
        return QStringLiteral("VDA");
    return QStringLiteral("DESADV");
}

QString TfODETEDES::CodigoConfiguracion() const
{
    return EditCodigoConfiguracionMensaje->currentData().toString();
}

void TfODETEDES::SetCodigoConfiguracion(const QString& Codigo)
{
    const int i = EditCodigoConfiguracionMensaje->findData(Codigo);
    if (i >= 0)
        EditCodigoConfiguracionMensaje->setCurrentIndex(i);
}

QStringList TfODETEDES::ConfiguracionesOfrecidas() const
{
    QStringList r;
    for (int i = 0; i < EditCodigoConfiguracionMensaje->count(); ++i)
        r << EditCodigoConfiguracionMensaje->itemData(i).toString();
    return r;
}

void TfODETEDES::rbDESADVClick(QObject*)
{
    // The despatch configurations, in the order of CFGEDI's index Clave2;
    // the first is selected.
    Proteger([this] {
        const QSignalBlocker bloqueo(EditCodigoConfiguracionMensaje);
        EditCodigoConfiguracionMensaje->clear();
        fw::db::TDbConnection* c = TMDOdette::Conexion();
        if (!c)
            return;
        c->ReadRows(QStringLiteral("SELECT Codigo, Descripcion FROM CFGEDI WHERE TipoMensaje IN (?, ?, ?) "
                                   "ORDER BY TipoMensaje, FormatoMensaje, Codigo"),
                    {QStringLiteral("DESADV"), QStringLiteral("AVIEXP"), QStringLiteral("VDA 4913")}, 2,
                    [&](const QVariant* v) { EditCodigoConfiguracionMensaje->addItem(v[1].toString(), v[0].toString()); });
        EditCodigoConfiguracionMensaje->setCurrentIndex(EditCodigoConfiguracionMensaje->count() > 0 ? 0 : -1);
    });
}

void TfODETEDES::EditCodigoClienteChange(QObject*)
{
    Proteger([this] {
        QString nombre, cif;
        bool numero = false;
        const int codigo = EditCodigoCliente->text().trimmed().toInt(&numero);
        if (numero)
            fw::edi_export::DatosCliente(codigo, nombre, cif);
        EditNombreCliente->setText(nombre);
        EditCIFCliente->setText(cif);
        NormaMensaje.clear();
        if (numero)
            TMDOdette::GetTipoMensajeExpediciones(codigo, NormaMensaje);
        if (NormaMensaje == QLatin1String("AVIEXP"))
            rbAVIEXP->setChecked(true);
        else if (NormaMensaje == QLatin1String("DESADV"))
            rbDESADV->setChecked(true);
        else if (NormaMensaje == QLatin1String("VDA 4913"))
            rbVDA->setChecked(true);
        if (EditCodigoConfiguracionMensaje->count() == 0)
            rbDESADVClick(this);
        if (numero) {
            QString configuracion;
            TMDOdette::GetCodigoConfigEDICliente(QString(), QStringLiteral("Expediciones"), configuracion, QString(),
                                                 QString::number(codigo), QString());
            SetCodigoConfiguracion(configuracion);
        }
        ProponerNombreFichero();
    });
}

void TfODETEDES::ProponerNombreFichero()
{
    const QStringList hora = EditHoraLlegada->text().split(u':');
    EditNombreFicheroMensajeEDI->setText(
        fw::edi_export::CarpetaConSeparador(TMDOdette::ParametroEDI(QStringLiteral("UbicacionAVIEXP"))) + NormaMensaje
        + u'_' + DesdeAlbaran->text() + u'_' + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
        + hora.value(0) + hora.value(1) + QStringLiteral(".EDI"));
}

void TfODETEDES::DesdeAlbaranExit(QObject*)
{
    if (DesdeAlbaran->text().trimmed() != QLatin1String("0"))
        HastaAlbaran->setText(DesdeAlbaran->text());
    ProponerNombreFichero();
}

void TfODETEDES::pbExaminarClick(QObject*)
{
    QString archivo = EditNombreFicheroMensajeEDI->text();
    int indice = 1;
    if (PuertaPantallas().DialogoGuardarArchivo(
            this, QStringLiteral("Exportar a un Archivo EDI"),
            QStringLiteral("Archivos de Datos (*.TXT)|*.TXT|Archivos EDI (*.SND)|*.SND|Todos los Archivos (*.*)|*.*"),
            archivo, indice))
        EditNombreFicheroMensajeEDI->setText(archivo);
}

void TfODETEDES::pbGenerarClick(QObject*)
{
    if (!ValidarFecha(DesdeFechaAlbaran->text(), QStringLiteral("Desde Fecha Albaran"))
        || !ValidarFecha(HastaFechaAlbaran->text(), QStringLiteral("Hasta Fecha Albaran"))
        || !ValidarFecha(EditFechaLlegada->text(), QStringLiteral("Llegada"))
        || !ValidarHora(EditHoraLlegada->text(), QStringLiteral("Llegada")))
        return;
    if (EditMatricula->text().trimmed().isEmpty() && !rbVDA->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe rellenar el Número de Matrícula!"));
        return;
    }
    if (!ValidarEntero(DesdeAlbaran->text(), QStringLiteral("Desde Albarán"))
        || !ValidarEntero(HastaAlbaran->text(), QStringLiteral("Hasta Albarán")))
        return;
    QDate desdeFecha, hastaFecha;
    fw::LeerFechaRegional(DesdeFechaAlbaran->text(), desdeFecha);
    fw::LeerFechaRegional(HastaFechaAlbaran->text(), hastaFecha);
    const int desde = DesdeAlbaran->text().trimmed().toInt();
    const int hasta = HastaAlbaran->text().trimmed().toInt();
    const int cliente = CodigoCliente();
    ArchivosGenerados.clear();
    Estado(QStringLiteral("Inicio de Proceso de Generación"));
    fw::edi_export::TInformeExportacion informe;
    Proteger([&] {
        fw::ui::TCursorEspera espera;
        fw::db::TDbConnection* c = TMDOdette::Conexion();
        if (!c)
            return;
        // The customer's notes of the ranges, in the order of the index by
        // customer and date.
        QList<int> albaranes;
        c->ReadRows(QStringLiteral("SELECT NumeroAlbaran FROM ALBARAN WHERE CodigoCliente = ? AND Fecha >= ? "
                                   "AND Fecha < ? AND NumeroAlbaran >= ? AND NumeroAlbaran <= ? "
                                   "ORDER BY CodigoCliente, Fecha, NumeroAlbaran"),
                    {cliente, QDateTime(desdeFecha, QTime(0, 0)), QDateTime(hastaFecha.addDays(1), QTime(0, 0)),
                     desde, hasta},
                    1, [&](const QVariant* v) { albaranes << v[0].toInt(); });
        const QString propuesto = EditNombreFicheroMensajeEDI->text();
        const bool conLista = rbConListaEmpaque->isChecked();
        for (const int numero : std::as_const(albaranes)) {
            Estado(QStringLiteral("Procesando Albaran ") + QString::number(numero));
            if (conLista && !EtiquetasGeneradasAlbaran(*c, numero)) {
                MensajeAviso(QStringLiteral("¡ Debe generar previamente las etiquetas del albarán N. ")
                             + QString::number(numero) + QStringLiteral(" !"));
                continue;
            }
            if (TMDOdette::MensajeEDIYaGenerado(NormaMensaje, numero))
                continue;
            const QString archivo =
                fw::edi_export::ArchivoDocumento(propuesto, DesdeAlbaran->text(), numero, albaranes.size() > 1);
            QString error;
            // A failure of one note ends that note only.
            try {
                TMDOdette::GenerarAlbaranEDI(numero, archivo, CodigoConfiguracion(), TipoMensaje(),
                                             EditMatricula->text(), EditHoraLlegada->text(), EditFechaLlegada->text(),
                                             conLista, RetornoDeCarro->isChecked(), error);
            } catch (const std::exception& e) {
                error = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
            }
            if (error.isEmpty() && QFileInfo::exists(archivo)) {
                ArchivosGenerados << archivo;
                informe.Generado(QStringLiteral("Albarán"), numero, archivo);
            } else {
                informe.Fallo(QStringLiteral("Albarán"), numero,
                              error.isEmpty() ? QStringLiteral("Error: No se ha generado el fichero ") + archivo
                                              : error);
            }
        }
    });
    informe.Mostrar();
    if (VisualizarFichero->isChecked() && !ArchivosGenerados.isEmpty()
        && !fw::web::AbrirEnEscritorio(QUrl::fromLocalFile(ArchivosGenerados.last())))
        MensajeAviso(QStringLiteral("¡Imposible ejecutar la aplicación!"));
    Estado(QStringLiteral("Proceso Generación Terminado"));
}

void TfODETEDES::pbEnviar_GaiaNetClick(QObject*)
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

void TfODETEDES::pbAccederA_ConfMensajeClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || !UsuarioPuedeExportarEDI(kMaestroConfiguracionesEDI))
            return;
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfODETCFGM"), form, QStringLiteral("fODETCFGM"),
                                    QStringLiteral("Create"));
        auto* maestro = qobject_cast<TfODETCFGM*>(form);
        if (!maestro || !maestro->Table1)
            return;
        if (!maestro->Table1->Locate(QStringLiteral("Codigo"), CodigoConfiguracion()))
            maestro->Cerrar();
    });
}

void TfODETEDES::BuscarDatosDBEdit(QObject*)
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

void TfODETEDES::pbSalirClick(QObject*)
{
    Cerrar();
}

bool TfODETEDES::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == EditCodigoCliente && Evento->type() == QEvent::MouseButtonDblClick)
        BuscarDatosDBEdit(EditCodigoCliente);
    else if (Objeto == DesdeAlbaran && Evento->type() == QEvent::FocusOut)
        DesdeAlbaranExit(DesdeAlbaran);
    return TForm::eventFilter(Objeto, Evento);
}
