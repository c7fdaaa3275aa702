// The door upward's defaults and its one installed instance: what the
// program does while no screen is there to answer.
#include "data/PuertaPantallas.h"

#include "data/EditorRegistroINI.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageService.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QUrl>

namespace puertaPantallas {

// The defaults of the search services: every one "not available".
IServiciosBusqueda& ServiciosBusquedaPorDefecto()
{
    // One object for the whole run: HayServiciosBusqueda recognises the defaults by this address,
    // so a new object per call would break that test.
    static IServiciosBusqueda servicios;
    return servicios;
}

// Holds the single door. It is null until a door is installed or PuertaPantallas() is first
// called, so other code should go through PuertaPantallas(), which fills it.
std::unique_ptr<IPuertaPantallas>& PuertaInstalada()
{
    static std::unique_ptr<IPuertaPantallas> puerta;
    return puerta;
}

} // namespace puertaPantallas

// ---- The search services' defaults ----

void IServiciosBusqueda::NoDisponible(const QString& Opcion)
{
    MensajeAviso(QStringLiteral("La opción «") + Opcion + QStringLiteral("» no está disponible todavía."));
}

// Tells the user and returns no value, which a caller can tell apart from a list that is present
// but empty.
std::optional<QStringList> IServiciosBusqueda::BuscarEnTabla(const QString&, int, const QString&, const QString&)
{
    NoDisponible(QStringLiteral("Buscar Registro"));
    return std::nullopt;
}

bool IServiciosBusqueda::BuscarEnTablaAbierta(TZRBTable*, int, const QString&, const QString&)
{
    NoDisponible(QStringLiteral("Buscar Registro"));
    return false;
}

void IServiciosBusqueda::FiltrarRegistros(fw::dataset::TDataSet*)
{
    NoDisponible(QStringLiteral("Filtrar Registros"));
}

std::optional<QString> IServiciosBusqueda::VisualizarAsignarCampoTexto(fw::dataset::TDataSet*, const QString&,
                                                                       const QString&)
{
    NoDisponible(QStringLiteral("Visor de Textos"));
    return std::nullopt;
}

void IServiciosBusqueda::VisualizarCampoTexto(fw::dataset::TDataSet*, const QString&, const QString&)
{
    NoDisponible(QStringLiteral("Visor de Textos"));
}

void IServiciosBusqueda::CopiarRegistrosAOtrasEmpresas(TZRBTable*, const QString&)
{
    NoDisponible(QStringLiteral("Copiar Registros a Otras Empresas"));
}

// Gives no notice of its own: it hands the table and options to ListadoProgramable with the
// remaining texts empty and both flags off, and the notice comes from there.
void IServiciosBusqueda::ListadoProgramableTabla(TZRBTable* Tabla, const QString& Opciones)
{
    ListadoProgramable(Tabla, QString(), Opciones, QString(), false, false);
}

void IServiciosBusqueda::ListadoProgramable(TZRBTable*, const QString&, const QString&, const QString&, bool, bool)
{
    NoDisponible(QStringLiteral("Listado Programable"));
}

void IServiciosBusqueda::CopiarRegistrosAOtrasEmpresasCabLin(TZRBTable*, const QList<TZRBTable*>&)
{
    NoDisponible(QStringLiteral("Copiar Registros a Otras Empresas"));
}

void IServiciosBusqueda::DocumentacionElectronica(const QString&, const QString&, QObject*)
{
    NoDisponible(QStringLiteral("Documentación Electrónica"));
}

// ---- The door's defaults ----

QString IPuertaPantallas::SeleccionDesdeHasta(const QString&, const QString&)
{
    // Answers as a user who closes the dialog with the cancel button would, so no range is taken
    // as chosen.
    return QStringLiteral("Cancelar");
}

QString IPuertaPantallas::BuscarEnTablaConFiltroYDato(const QString&, const QString&)
{
    return QString();
}

std::optional<QString> IPuertaPantallas::MantenimientoRegistro(const QString&, const QString&)
{
    return std::nullopt;
}

bool IPuertaPantallas::VisorAgregarDatos(const QString&, const QStringList&, QList<TFilaVisorCampos>&)
{
    return false;
}

bool IPuertaPantallas::PresentarRegistroINI(TDialogoRegistroINI&)
{
    // Goes to the log and not to a message box, unlike the search services; the false result is
    // what the caller sees.
    qWarning() << "EditarRegistroINI: no hay editor de registros INI registrado";
    return false;
}

bool IPuertaPantallas::MostrarDetalle(const QString&, const QString&, const QString&)
{
    return false;
}

void IPuertaPantallas::PedirDatoAcceso(const QString& Texto, QString& Valor)
{
    MensajePedirDato(Texto, Valor);
}

QList<int> IPuertaPantallas::SeleccionarEmpresasAConsolidar()
{
    return {};
}

std::optional<QString> IPuertaPantallas::LeerConfiguracionUsuario(const QString&)
{
    return std::nullopt;
}

// Turns a failed opening into a false result: an exception derived from std::exception raised by
// Open() stops here and does not reach the caller, so the reason for the failure is not passed on.
bool IPuertaPantallas::AperturaTablaOK(TZRBTable* Tabla)
{
    try {
        Tabla->Open();
        return Tabla->Active();
    } catch (const std::exception&) {
        return false;
    }
}

QString IPuertaPantallas::EncriptarTexto(const QString& Texto)
{
    return Texto;
}

QString IPuertaPantallas::DesencriptarTexto(const QString& Texto)
{
    return Texto;
}

void IPuertaPantallas::TrasAplicarConfiguracionGrid(QObject*) { }

QString IPuertaPantallas::PeticionWebIncidencias(const QString&)
{
    return QString();
}

int IPuertaPantallas::ContadorUsuariosActivos()
{
    return 1;
}

QMdiArea* IPuertaPantallas::AreaMDI()
{
    // VentanaPrincipal is a callable that may not be set, and may itself return null; both cases
    // end without an area.
    const auto& principal = fw::ui::TMessageService::Instance().VentanaPrincipal;
    QWidget* ventana = principal ? principal() : nullptr;
    if (!ventana)
        return nullptr;
    // The central widget is tried first, as the usual place of the area; failing that, the search
    // below goes through all the descendants of the window.
    if (auto* mw = qobject_cast<QMainWindow*>(ventana))
        if (auto* area = qobject_cast<QMdiArea*>(mw->centralWidget()))
            return area;
    return ventana->findChild<QMdiArea*>();
}

// IndiceFiltro counts from 1, both on entry and on return. With "Texto (*.txt);;Datos (*.csv)" and
// index 2 the dialog starts on "Datos (*.csv)"; if the user changes to the first filter, 1 comes
// back.
bool IPuertaPantallas::DialogoGuardarArchivo(QWidget* Padre, const QString& Titulo, const QString& Filtro,
                                             QString& Archivo, int& IndiceFiltro)
{
    const QStringList filtros = Filtro.split(QStringLiteral(";;"));
    // value() gives an empty text for an index outside the list, so a 0 or too large a number
    // preselects nothing instead of failing.
    QString elegido = filtros.value(IndiceFiltro - 1);
    // The dialog does not ask before choosing an existing file, so the question about overwriting
    // is left to the caller.
    const QString nombre =
        QFileDialog::getSaveFileName(Padre, Titulo, Archivo, Filtro, &elegido, QFileDialog::DontConfirmOverwrite);
    // An empty name means cancelled; Archivo and IndiceFiltro keep what they had on entry.
    if (nombre.isEmpty())
        return false;
    Archivo = nombre;
    // A filter not found in the list gives -1 + 1 = 0, the value for "none".
    IndiceFiltro = static_cast<int>(filtros.indexOf(elegido)) + 1;
    return true;
}

namespace {
// Kept inside a function so that it exists at first use, whatever the order in which other static
// objects are built.
TAsistenteIA& AsistenteIAInstalado()
{
    static TAsistenteIA a;
    return a;
}
} // namespace

// Replaces the previous assistant; installing an empty one makes HayAsistenteIA answer false
// again.
void InstalarAsistenteIA(TAsistenteIA Asistente)
{
    AsistenteIAInstalado() = std::move(Asistente);
}

bool IPuertaPantallas::HayAsistenteIA()
{
    return static_cast<bool>(AsistenteIAInstalado());
}

bool IPuertaPantallas::PreguntarIA(const QString& Archivo, const QString& Parametros, QString& Respuesta)
{
    // A copy: the window may be open while the assistant is replaced.
    const TAsistenteIA asistente = AsistenteIAInstalado();
    // Calling an empty assistant would throw, hence the test; without one Respuesta is left
    // untouched.
    return asistente ? asistente(Archivo, Parametros, Respuesta) : false;
}

void IPuertaPantallas::AbrirArchivo(const QString& Archivo)
{
    // fromLocalFile builds a proper file URL; a plain path such as "C:/x.doc" parsed as a URL
    // would take "C" for the scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(Archivo));
}

void IPuertaPantallas::MostrarAyuda(const QString&)
{
}

IServiciosBusqueda& IPuertaPantallas::ServiciosBusqueda()
{
    return puertaPantallas::ServiciosBusquedaPorDefecto();
}

std::optional<bool> IPuertaPantallas::AccesoAutorizado(QString&)
{
    // No value means this door gives no ruling, which differs from a refusal (false); the other
    // access defaults follow the same rule.
    return std::nullopt;
}

std::optional<bool> IPuertaPantallas::AccesoProgramaAutorizado(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QWidget*> IPuertaPantallas::LlamarPrograma(const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<bool> IPuertaPantallas::AccesoEmpresaAutorizado(const QString&, int)
{
    return std::nullopt;
}

std::optional<QVariant> IPuertaPantallas::EmpresasUsuario(const QString&)
{
    return std::nullopt;
}

std::optional<QVariant> IPuertaPantallas::BuscarEmpresa(const QString&)
{
    return std::nullopt;
}

bool IPuertaPantallas::DialogoImpresion(QPrinter&, int)
{
    return false;
}

void IPuertaPantallas::PrevisualizarInforme(fw::report::TQuickRep& Informe)
{
    // The report is prepared but no preview window is opened.
    Informe.Prepare();
}

// ---- The installed door ----

IPuertaPantallas& PuertaPantallas()
{
    // A reference to the holder itself, so the default door created below stays installed for
    // later calls.
    auto& puerta = puertaPantallas::PuertaInstalada();
    if (!puerta)
        puerta = std::make_unique<IPuertaPantallas>();
    return *puerta;
}

// The previous door is destroyed here, so a reference obtained earlier from PuertaPantallas() must
// not be kept across this call. Passing null brings the default door back at the next request.
void InstalarPuertaPantallas(std::unique_ptr<IPuertaPantallas> Puerta)
{
    puertaPantallas::PuertaInstalada() = std::move(Puerta);
}

IServiciosBusqueda& ServiciosBusqueda()
{
    return PuertaPantallas().ServiciosBusqueda();
}

bool HayServiciosBusqueda()
{
    // Compares addresses: an installed door that still returns the default services counts as
    // having none. Asking also creates the default door when there is none yet.
    return &ServiciosBusqueda() != &puertaPantallas::ServiciosBusquedaPorDefecto();
}

void IPuertaPantallas::VisualizarGrafico(const QString&, const QString&)
{
    // Without screens there is no window to draw the chart in: nothing shows.
}

bool IPuertaPantallas::DialogoAbrirArchivo(QWidget* Padre, const QString& Titulo, const QString& Filtro,
                                           QString& Archivo)
{
    // Archivo serves as the starting place of the dialog and is overwritten only when a file is
    // chosen.
    const QString nombre = QFileDialog::getOpenFileName(Padre, Titulo, Archivo, Filtro);
    if (nombre.isEmpty())
        return false;
    Archivo = nombre;
    return true;
}

QString IPuertaPantallas::SeleccionOpciones(const QString& Parametros, const QString&)
{
    // Only a caller whose parameters mention AccionCancelarON gets the word "Cancelar"; the others
    // get an empty text.
    return Parametros.contains(QLatin1String("AccionCancelarON")) ? QStringLiteral("Cancelar") : QString();
}

QString IPuertaPantallas::MantenimientoLista(const QString& Parametros, const QString& Datos)
{
    // Nobody to answer: the dialog counts as cancelled and its question on
    // blanking the list as answered "NO".
    QString modo;
    ValorParametro(QStringLiteral("Modo"), Parametros, modo);
    const bool consulta = modo.contains(QLatin1String("Consulta"));
    const bool eliminar = modo.contains(QLatin1String("Eliminar"));
    // With Modo "Consulta" the answer is empty; with "Consulta" and "Eliminar" together, with any
    // other mode or with none, the list comes back as it was given. The comparison is
    // case-sensitive.
    return consulta && !eliminar ? QString() : Datos;
}

void IPuertaPantallas::AbrirURLWebCRM(const QString&, const QString&)
{
    // Without screens there is no window to show the page in: nothing opens.
}

// ---- Attached documents: the Word opener and the audio recorder ----

bool IPuertaPantallas::AbrirDocumentoWord(const QString&, const QString&)
{
    // Without screens there is nobody to edit the document: nothing changes
    // (the program installs the opener of the common services).
    return false;
}

bool IPuertaPantallas::HayGrabadorAudio()
{
    return false;
}

QString IPuertaPantallas::GrabarAudio(const QString&)
{
    // An empty text stands for no recording, in step with HayGrabadorAudio answering false.
    return QString();
}
