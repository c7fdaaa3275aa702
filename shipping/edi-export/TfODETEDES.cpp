// The despatch-advice export: its screen, the customer's configuration, the
// run over the notes and the sending of the written file.
#include "shipping/edi-export/TfODETEDES.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/web/NavegadorWeb.h"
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
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace odetEdes {

// Used as the title with which the user's right to the configuration master is asked, so changing
// the text changes the program asked about.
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
                       // Either field is enough, and "0" counts as no label: ("", "0") gives
                       // false, ("0", "350") gives true. A note without packing lines also gives
                       // false.
                       if (!t.isEmpty() && t != QLatin1String("0"))
                           etiquetada = true;
                   }
               });
    return etiquetada;
}

} // namespace odetEdes

using namespace odetEdes;

TfODETEDES::TfODETEDES(QWidget* Parent) : TfExportacionEDI(Parent, QStringLiteral("fODETEDES"), Titulo())
{
    // The widgets must exist before FormCreate, which writes into them and relies on the signals
    // connected here.
    CrearComponentes();
    resize(760, 520);
    FormCreate(this);
}

TfODETEDES::~TfODETEDES() = default;

void TfODETEDES::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto opcion = [](QWidget* Padre, const char* Nombre, const QString& Texto) {
        auto* r = new QRadioButton(Texto, Padre);
        r->setObjectName(QLatin1String(Nombre));
        return r;
    };

    auto* datos = new QGroupBox(QStringLiteral("Selección de Albaranes"), this);
    auto* ld = new QGridLayout(datos);
    CrearDatosCliente(datos, ld);
    DesdeAlbaran = NuevaLinea(datos, "DesdeAlbaran", 110);
    DesdeAlbaran->installEventFilter(this);
    HastaAlbaran = NuevaLinea(datos, "HastaAlbaran", 110);
    DesdeFechaAlbaran = NuevaLinea(datos, "DesdeFechaAlbaran", 110);
    HastaFechaAlbaran = NuevaLinea(datos, "HastaFechaAlbaran", 110);
    EditMatricula = NuevaLinea(datos, "EditMatricula", 140);
    EditFechaLlegada = NuevaLinea(datos, "EditFechaLlegada", 110);
    EditHoraLlegada = NuevaLinea(datos, "EditHoraLlegada", 80);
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
    // Radio buttons exclude each other among those of the same parent. The message types have this
    // widget and the packing-list choice has its own, lista; under one parent, choosing "Solo
    // Albarán" would uncheck the message type.
    auto* tipos = new QWidget(mensaje);
    auto* lt = new QHBoxLayout(tipos);
    lt->setContentsMargins(0, 0, 0, 0);
    rbAVIEXP = opcion(tipos, "rbAVIEXP", QStringLiteral("AVIEXP (ODETTE)"));
    rbDESADV = opcion(tipos, "rbDESADV", QStringLiteral("DESADV (EDIFACT)"));
    rbVDA = opcion(tipos, "rbVDA", QStringLiteral("VDA 4913"));
    for (QRadioButton* r : {rbAVIEXP, rbDESADV, rbVDA}) {
        lt->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, r](bool Marcado) {
            // toggled fires for the button that goes off as well as for the one that goes on; only
            // the latter reloads the list, so a change loads it once.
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
    CrearConfiguracionYFichero(mensaje);
    pbAccederA_ConfMensaje =
        NuevoBoton(mensaje, "pbAccederA_ConfMensaje", QStringLiteral("Configuración"), "pbAccederA_ConfMensajeClick");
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

    // From here on a change of the customer's code runs EditCodigoClienteChange, so the widgets it
    // uses must already have been made above.
    CrearBotonesYEstado(disposicion, [this] { EditCodigoClienteChange(EditCodigoCliente); });
}

void TfODETEDES::FormCreate(QObject*)
{
    if (!EmpezarCreacion())
        return;
    const QDate hoy = QDate::currentDate();
    // Turning this button on fires toggled and so loads the configurations, before a customer's
    // code handed over below can select its own.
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
    // Entry i + 1 of preset goes to destinos[i], entry 0 being the customer: entry 4 is the last
    // date, HastaFechaAlbaran. Missing or empty entries keep the defaults, as value() gives an
    // empty text past the end.
    QLineEdit* const destinos[] = {DesdeAlbaran, HastaAlbaran, DesdeFechaAlbaran, HastaFechaAlbaran, EditFechaLlegada};
    for (int i = 0; i < 5; ++i)
        if (!preset.value(i + 1).isEmpty())
            destinos[i]->setText(preset.value(i + 1));
    // Done last: setting the code runs EditCodigoClienteChange, which builds the file name from
    // the first note set above. Without a customer that handler does not run, hence the direct
    // call.
    if (!preset.value(0).isEmpty())
        EditCodigoCliente->setText(preset.value(0));
    else
        ProponerNombreFichero();
}

// Gives "VDA" where NormaMensaje and CFGEDI say "VDA 4913", so the two are not interchangeable.
// With neither AVIEXP nor VDA checked the answer is DESADV.
QString TfODETEDES::TipoMensaje() const
{
    if (rbAVIEXP->isChecked())
        return QStringLiteral("AVIEXP");
    if (rbVDA->isChecked())
        return QStringLiteral("VDA");
    return QStringLiteral("DESADV");
}

// Serves the three message types alike: the query does not depend on the button pressed, so a
// change of type also puts the selection back on the first configuration.
void TfODETEDES::rbDESADVClick(QObject*)
{
    // The despatch configurations, in the order of CFGEDI's index Clave2;
    // the first is selected.
    CargarConfiguraciones(QStringLiteral("SELECT Codigo, Descripcion FROM CFGEDI WHERE TipoMensaje IN (?, ?, ?) "
                                         "ORDER BY TipoMensaje, FormatoMensaje, Codigo"),
                          {QStringLiteral("DESADV"), QStringLiteral("AVIEXP"), QStringLiteral("VDA 4913")});
}

void TfODETEDES::EditCodigoClienteChange(QObject*)
{
    Proteger([this] {
        int codigo = 0;
        const bool numero = MostrarDatosCliente(codigo);
        // The former customer's norm must not stay: it goes into the file name and into the check
        // for messages already generated.
        NormaMensaje.clear();
        if (numero)
            TMDOdette::GetTipoMensajeExpediciones(codigo, NormaMensaje);
        // Checking a button may reload the list and select its first entry, so this stands before
        // the customer's own configuration is selected. An empty or other norm leaves the buttons
        // as they are.
        if (NormaMensaje == QLatin1String("AVIEXP"))
            rbAVIEXP->setChecked(true);
        else if (NormaMensaje == QLatin1String("DESADV"))
            rbDESADV->setChecked(true);
        else if (NormaMensaje == QLatin1String("VDA 4913"))
            rbVDA->setChecked(true);
        // A button that was already checked fires no signal, so a list still empty is loaded here.
        if (EditCodigoConfiguracionMensaje->count() == 0)
            rbDESADVClick(this);
        if (numero) {
            QString configuracion;
            TMDOdette::GetCodigoConfigEDICliente(QString(), QStringLiteral("Expediciones"), configuracion, QString(),
                                                 QString::number(codigo), QString());
            SetCodigoConfiguracion(configuracion);
        }
        // Comes after the norm is settled, because the file's name begins with NormaMensaje.
        ProponerNombreFichero();
    });
}

void TfODETEDES::ProponerNombreFichero()
{
    // The time comes from the arrival field, not the clock: "09:30" adds "0930" after today's
    // date. Text without ":" goes in whole, as value(1) is then empty.
    const QStringList hora = EditHoraLlegada->text().split(u':');
    // With norm DESADV and first note 1500 the name starts "DESADV_1500_". ArchivoDocumento later
    // looks for that "_1500_" to put in each note's number, so the underscores must stay. Whatever
    // was typed in the edit is replaced.
    EditNombreFicheroMensajeEDI->setText(
        fw::edi_export::CarpetaConSeparador(TMDOdette::ParametroEDI(QStringLiteral("UbicacionAVIEXP"))) + NormaMensaje
        + u'_' + DesdeAlbaran->text() + u'_' + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
        + hora.value(0) + hora.value(1) + QStringLiteral(".EDI"));
}

void TfODETEDES::DesdeAlbaranExit(QObject*)
{
    // Leaving the field with 1500 makes the range 1500 to 1500; a wider one needs HastaAlbaran
    // typed afterwards. With 0 the last number is kept.
    if (DesdeAlbaran->text().trimmed() != QLatin1String("0"))
        HastaAlbaran->setText(DesdeAlbaran->text());
    ProponerNombreFichero();
}

void TfODETEDES::pbExaminarClick(QObject*)
{
    ExaminarFichero(
        QStringLiteral("Archivos de Datos (*.TXT)|*.TXT|Archivos EDI (*.SND)|*.SND|Todos los Archivos (*.*)|*.*"));
}

void TfODETEDES::pbGenerarClick(QObject*)
{
    if (!ValidarFecha(DesdeFechaAlbaran->text(), QStringLiteral("Desde Fecha Albaran"))
        || !ValidarFecha(HastaFechaAlbaran->text(), QStringLiteral("Hasta Fecha Albaran"))
        || !ValidarFecha(EditFechaLlegada->text(), QStringLiteral("Llegada"))
        || !ValidarHora(EditHoraLlegada->text(), QStringLiteral("Llegada")))
        return;
    // AVIEXP and DESADV require a plate; VDA goes on without one.
    if (EditMatricula->text().trimmed().isEmpty() && !rbVDA->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe rellenar el Número de Matrícula!"));
        return;
    }
    if (!ValidarEntero(DesdeAlbaran->text(), QStringLiteral("Desde Albarán"))
        || !ValidarEntero(HastaAlbaran->text(), QStringLiteral("Hasta Albarán")))
        return;
    QDate desdeFecha, hastaFecha;
    // The results are not tested because ValidarFecha has already accepted both texts.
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
        // The upper date is the day after at 00:00, excluded, so a note of the last day is taken
        // whatever its time: up to 31 December means before 1 January 00:00. The numbers are
        // gathered first, as the loop needs their count and queries the same connection.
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
            // A note without labels is told to the user at once and gets no line in the report;
            // with "Solo Albarán" the labels are not asked for.
            if (conLista && !EtiquetasGeneradasAlbaran(*c, numero)) {
                MensajeAviso(QStringLiteral("¡ Debe generar previamente las etiquetas del albarán N. ")
                             + QString::number(numero) + QStringLiteral(" !"));
                continue;
            }
            // A note whose message was already generated is passed over without a file or a line
            // in the report.
            if (TMDOdette::MensajeEDIYaGenerado(NormaMensaje, numero))
                continue;
            // The count is of notes found, skipped ones included: with two found and one skipped,
            // a name that lacks the first number still gains the note's own.
            const QString archivo =
                fw::edi_export::ArchivoDocumento(propuesto, DesdeAlbaran->text(), numero, albaranes.size() > 1);
            GenerarDocumento(informe, QStringLiteral("Albarán"), numero, archivo, [&](QString& Error) {
                TMDOdette::GenerarAlbaranEDI(numero, archivo, CodigoConfiguracion(), TipoMensaje(),
                                             EditMatricula->text(), EditHoraLlegada->text(), EditFechaLlegada->text(),
                                             conLista, RetornoDeCarro->isChecked(), Error);
            });
        }
    });
    // Outside Proteger, so the documents finished before an exception are still reported.
    informe.Mostrar();
    // last() needs a list that is not empty, so that test must come before it; of several files
    // only the last is opened.
    if (VisualizarFichero->isChecked() && !ArchivosGenerados.isEmpty()
        && !fw::web::AbrirEnEscritorio(QUrl::fromLocalFile(ArchivosGenerados.last())))
        MensajeAviso(QStringLiteral("¡Imposible ejecutar la aplicación!"));
    Estado(QStringLiteral("Proceso Generación Terminado"));
}

void TfODETEDES::pbAccederA_ConfMensajeClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || !UsuarioPuedeExportarEDI(kMaestroConfiguracionesEDI))
            return;
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfODETCFGM"), form, QStringLiteral("fODETCFGM"),
                                    QStringLiteral("Create"));
        // Gives null both when no window came back and when it is of another class.
        auto* maestro = qobject_cast<TfODETCFGM*>(form);
        if (!maestro || !maestro->Table1)
            return;
        // A master that cannot be placed on the selected configuration is closed again rather than
        // left on another record.
        if (!maestro->Table1->Locate(QStringLiteral("Codigo"), CodigoConfiguracion()))
            maestro->Cerrar();
    });
}

bool TfODETEDES::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == DesdeAlbaran && Evento->type() == QEvent::FocusOut)
        DesdeAlbaranExit(DesdeAlbaran);
    // The base must still see the event: it handles the double click on the customer's edit.
    return TfExportacionEDI::eventFilter(Objeto, Evento);
}
