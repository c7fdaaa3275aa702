// The start settings: folders, command line, the application INI file and
// the user's look, read once before any window exists.
#include "common/startup/ConfiguracionAplicacion.h"

#include "data/ConfiguracionPrograma.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/ArchivoINI.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <unistd.h>
#include <vector>

// Also the theme that replaces the names no longer offered and the one forced when
// AnularModalidadCoat is "SI".
const QString TemaPorDefecto = QStringLiteral("Windows");
// The label is part of an INI key name (see ClaveNotificacionesCfgApl), so changing it makes the
// program look for a new key in the user's section.
const QString EtiquetaVersion = QStringLiteral("26 VuRA");
const QString NombreProducto = QStringLiteral("FORNWIX");
// Must itself pass EsClaveTextosValidaCfgApl, since it is the fallback and is not checked. Texts
// scrambled with one key do not come back with another.
const QString ClaveTextosPorDefecto = QStringLiteral("fornwx");

namespace {

const QString kSeccionServidorCfgApl = QStringLiteral("Microsoft SQL Server");
// Names the common section and, followed by a blank and the logon name, the user's own section.
const QString kSeccionConfiguracionCfgApl = QStringLiteral("Configuración");
const QString kNombreINICfgApl = QStringLiteral("RAVAVU.INI");

QString ConBarraCfgApl(const QString& Directorio)
{
    QString d = QDir::fromNativeSeparators(Directorio);
    if (!d.endsWith(u'/'))
        d += u'/';
    return d;
}

// Exactly six letters from a to z: the scrambler picks its letter with i % 6, so a shorter key
// would be read past its end.
bool EsClaveTextosValidaCfgApl(const QString& Clave)
{
    if (Clave.size() != 6)
        return false;
    for (QChar c : Clave)
        if (c < u'a' || c > u'z')
            return false;
    return true;
}

QString ClaveTextosCfgApl()
{
    // Checked at each use and not just at the start, because the key sits in a record that other
    // code can change or reset.
    const QString clave = ConfiguracionAplicacion().ClaveTextos;
    return EsClaveTextosValidaCfgApl(clave) ? clave : ClaveTextosPorDefecto;
}

// The key name "Notificaciones_" + the release label with "." and blanks
// turned into "_".
QString ClaveNotificacionesCfgApl()
{
    // With the label "26 VuRA" the key is "Notificaciones_v26_VuRA".
    QString etiqueta = EtiquetaVersion;
    etiqueta.replace(u'.', u'_').replace(u' ', u'_');
    return QStringLiteral("Notificaciones_v") + etiqueta;
}

int EnteroCfgApl(const QString& Texto, int Defecto)
{
    bool ok = false;
    // The whole text must be a number: " 12 " gives 12, while "12a", an empty text or a value
    // beyond the int range gives Defecto.
    const int valor = Texto.trimmed().toInt(&ok);
    return ok ? valor : Defecto;
}

// The record's reader of the INI file: the profile rules of TArchivoINI,
// plus "empty → default" where the setting asks for it.
class TLectorCfgApl {
public:
    explicit TLectorCfgApl(const fw::TArchivoINI& Ini) : ini_(Ini) { }
    QString Texto(const QString& Seccion, const QString& Clave, const QString& Defecto = QString()) const
    {
        return ini_.Valor(Seccion, Clave, Defecto);
    }
    QString TextoNoVacio(const QString& Seccion, const QString& Clave, const QString& Defecto) const
    {
        // The default is applied twice on purpose: Valor covers the missing key, the next line the
        // key that is present but empty.
        const QString v = ini_.Valor(Seccion, Clave, Defecto);
        return v.isEmpty() ? Defecto : v;
    }
    bool Si(const QString& Seccion, const QString& Clave, bool Defecto = false) const
    {
        // The comparison is exact: "si", "1" or an empty value count as no, even when Defecto is
        // true.
        return ini_.Valor(Seccion, Clave, Defecto ? QStringLiteral("SI") : QStringLiteral("NO")) == QLatin1String("SI");
    }

private:
    // A reference, not a copy: the INI object must outlive the reader, and changes made to it
    // later are seen through it.
    const fw::TArchivoINI& ini_;
};

// Step 5: U=, P=, I=, T= anywhere, later ones winning; without any
// switch, the positional form (user second, password third).
void LeerLineaComandosCfgApl(TConfiguracionAplicacion& c, const QStringList& Argumentos)
{
    c.UsuarioInicio.clear();
    c.ClaveInicio.clear();
    c.ArchivoINIInicio.clear();
    c.CodigoIdioma.clear();
    bool hayConmutador = false;
    for (const QString& argumento : Argumentos) {
        // Anything with "=" as its second character counts as a switch, known or not: "X=1" sets
        // nothing but still turns the positional form off.
        if (argumento.size() >= 2 && argumento.at(1) == u'=')
            hayConmutador = true;
        // Upper-cased so that "u=" works like "U="; the value after it keeps its case.
        const QString conmutador = argumento.left(2).toUpper();
        const QString valor = argumento.mid(2);
        if (conmutador == QLatin1String("U="))
            c.UsuarioInicio = valor;
        else if (conmutador == QLatin1String("P="))
            c.ClaveInicio = DesencriptarTextoZRB(valor);
        else if (conmutador == QLatin1String("I="))
            c.ArchivoINIInicio = valor;
        else if (conmutador == QLatin1String("T="))
            c.CodigoIdioma = valor;
    }
    if (!hayConmutador) {
        // value() gives an empty text when the argument is missing, so a start without arguments
        // leaves user and password empty.
        c.UsuarioInicio = Argumentos.value(1);
        c.ClaveInicio = DesencriptarTextoZRB(Argumentos.value(2));
    }
}

// Step 7: the keys of both sections, in table order.
void LeerClavesINICfgApl(TConfiguracionAplicacion& c, const TLectorCfgApl& ini)
{
    const QString& s = kSeccionServidorCfgApl;
    c.NombreServidorSQL = ini.Texto(s, QStringLiteral("NombreServidorSQL"));
    c.AliasBaseDatosGeneral = ini.Texto(s, QStringLiteral("AliasBaseDatosGeneral"));
    c.AliasBaseDatosModelo = ini.Texto(s, QStringLiteral("AliasBaseDatosModelo"));
    c.CodigoUsuarioSQL = ini.TextoNoVacio(s, QStringLiteral("CodigoUsuarioSQL"), QStringLiteral("sa"));
    // ClaveUsuarioSQL and PasswordInicioSesion are not read: the server
    // password never comes from this file.
    c.ProviderMSSQL = ini.Texto(s, QStringLiteral("ProviderMSSQL"), QStringLiteral("SQLOLEDB.1"));
    c.PathBaseDatosGeneral = ini.Texto(s, QStringLiteral("PathBaseDatosGeneral"));
    c.NombreIntercalacionMSSQL =
        ini.TextoNoVacio(s, QStringLiteral("NombreIntercalacionMSSQL"), QStringLiteral("SQL_Latin1_General_Cp1_CI_AI"));
    c.NivelAislamientoTransaccionesMSSQL =
        ini.TextoNoVacio(s, QStringLiteral("NivelAislamientoTransaccionesMSSQL"), QStringLiteral("READ UNCOMMITTED"));
    c.MotorBaseDatos = ini.TextoNoVacio(s, QStringLiteral("MotorBaseDatos"), QStringLiteral("SQLite"));
    c.DirectorioDatos = ini.TextoNoVacio(s, QStringLiteral("DirectorioDatos"), QStringLiteral("datos"));
    c.ServidorPostgreSQL = ini.TextoNoVacio(s, QStringLiteral("ServidorPostgreSQL"), QStringLiteral("localhost"));
    // An absent or empty port means 5432, but one that is not a number becomes -1, which
    // MotivoConfiguracionCfgApl then rejects instead of connecting to the default port.
    c.PuertoPostgreSQL =
        EnteroCfgApl(ini.TextoNoVacio(s, QStringLiteral("PuertoPostgreSQL"), QStringLiteral("5432")), -1);
    c.BaseDatosPostgreSQL = ini.TextoNoVacio(s, QStringLiteral("BaseDatosPostgreSQL"), QStringLiteral("fornwix"));
    c.UsuarioPostgreSQL = ini.Texto(s, QStringLiteral("UsuarioPostgreSQL"));

    const QString& g = kSeccionConfiguracionCfgApl;
    c.AutenticacionWindows = ini.Si(g, QStringLiteral("AutenticacionWindows"));
    c.DirectorioTemporalWindows = ini.Texto(g, QStringLiteral("DirectorioTemporalWindows"));
    c.FormatoFechaSQL = ini.TextoNoVacio(g, QStringLiteral("FormatoFechaSQL"), QStringLiteral("mm/dd/yyyy"));
    c.VisualizarLogoEmpresaEnMenu = ini.Si(g, QStringLiteral("VisualizarLogoEmpresaEnMenu"));
    c.DesactivarFechaHoraEnListados = ini.Si(g, QStringLiteral("DesactivarFechaHoraEnListados"));
    c.NivelCapturaIncidencias = ini.Texto(g, QStringLiteral("NivelCapturaIncidencias"), QStringLiteral("Minimo"));
    c.TiempoForzarTerminacionAplicacion = ini.Texto(g, QStringLiteral("TiempoForzarTerminacionAplicacion"));
    c.ModoAdministradorActivado = ini.Si(g, QStringLiteral("ModoAdministradorActivado"));
    c.ModoControlesNoVisiblesActivado = ini.Si(g, QStringLiteral("ModoControlesNoVisiblesActivado"));
    c.RegistroAccesosActivado = ini.Si(g, QStringLiteral("RegistroAccesosActivado"));
    c.RegistroAccesoHorizonte = EnteroCfgApl(ini.Texto(g, QStringLiteral("RegistroAccesoHorizonte")), 0);
    c.ResponsabilidadDocumentalActivada = ini.Si(g, QStringLiteral("ResponsabilidadDocumentalActivada"));
    c.DesactivarIndicesPorUsuarioEnBusquedas = ini.Si(g, QStringLiteral("DesactivarIndicesPorUsuarioEnBusquedas"));
    c.MensajeriaInternaActivada = ini.Si(g, QStringLiteral("MensajeriaInternaActivada"));
    c.VisualizacionPreviaActivada = ini.Si(g, QStringLiteral("VisualizacionPreviaActivada"), true);
    c.BusquedaClasicaActivada = ini.Si(g, QStringLiteral("BusquedaClasicaActivada"));
    c.EnviarIncidenciasAZRB = ini.Texto(g, QStringLiteral("EnviarIncidenciasAZRB"), QStringLiteral("NO"));
    c.DesactivarDiagnostico = ini.Si(g, QStringLiteral("DesactivarDiagnostico"));
    c.MonitorizarActividadUsuario = ini.Si(g, QStringLiteral("MonitorizarActividadUsuario"));
    c.URLAccesoMenuWebDistribuidor = ini.Texto(g, QStringLiteral("URLAccesoMenuWebDistribuidor"));
    // The file's value is multiplied by 1000: "5", an empty value or one that is not a number all
    // give 5000.
    c.RetardoGrabacionPDF =
        EnteroCfgApl(ini.Texto(g, QStringLiteral("RetardoGrabacionPDF"), QStringLiteral("5")), 5) * 1000;
}

// Steps 8 to 10: the user's look, the first-run keys and the diagnosis
// switches. The user's own section ("Configuración " + logon name) comes
// first; an empty value there counts as missing.
void LeerAspectoUsuarioCfgApl(TConfiguracionAplicacion& c, fw::TArchivoINI& ini, const QString& Opciones)
{
    const TLectorCfgApl lector(ini);
    const QString& g = kSeccionConfiguracionCfgApl;
    const QString u = g + u' ' + GetUsuarioWindows();
    // Looks in the user's section first, then in the common one, and takes the default last.
    auto deUsuario = [&](const QString& clave, const QString& defecto) {
        const QString v = lector.Texto(u, clave);
        return v.isEmpty() ? lector.Texto(g, clave, defecto) : v;
    };

    c.AspectoAplicacion = deUsuario(QStringLiteral("AspectoAplicacion"), QString());
    // An empty theme and these four names all become TemaPorDefecto; any other name is kept as
    // written.
    if (c.AspectoAplicacion.isEmpty()
        || QStringList{QStringLiteral("Clasico"), QStringLiteral("Windows"), QStringLiteral("evo"),
                       QStringLiteral("evo+")}
               .contains(c.AspectoAplicacion))
        c.AspectoAplicacion = TemaPorDefecto;
    c.NotificacionesVersion = lector.Texto(u, ClaveNotificacionesCfgApl());
    // The commas put around the list make the match a whole item: "Uno,Tema" is found, "Temas" is
    // not. Until the user's list holds "Tema", the theme is "Donostia" whatever was read above, so
    // this must follow the previous step.
    if (!(u',' + c.NotificacionesVersion + u',').contains(QLatin1String(",Tema,")))
        c.AspectoAplicacion = QStringLiteral("Donostia");
    c.MagnificacionAplicacion = deUsuario(QStringLiteral("MagnificacionAplicacion"), QStringLiteral("Auto"));
    c.DimensionesVentanaPrincipal =
        deUsuario(QStringLiteral("DimensionesVentanaPrincipal"), QStringLiteral("FullScreen"));
    c.ModalidadInterfazOperativa = deUsuario(QStringLiteral("ModalidadInterfazOperativa"), QStringLiteral("Tabulada"));

    // The caller's option wins over the file; with "AnularModalidadCoat=NO", which the program's
    // start passes, the file decides.
    c.AnularModalidadCoat = Opciones.contains(QLatin1String("AnularModalidadCoat=SI"))
                                ? QStringLiteral("SI")
                                : deUsuario(QStringLiteral("AnularModalidadCoat"), QString());
    // An empty value here is the sign of a first run: neither the user's section nor the common
    // one holds the key. Writing "NO" below is what keeps the next start from coming through here
    // again.
    if (c.AnularModalidadCoat.isEmpty()) {
        // First run: the file gets the side menu for the next start, while
        // this run shows the tabs.
        const std::vector<std::pair<QString, QString>> primeras = {
            {QStringLiteral("AnularModalidadCoat"), QStringLiteral("NO")},
            {QStringLiteral("AspectoAplicacion"), QStringLiteral("Donostia")},
            {QStringLiteral("MagnificacionAplicacion"), QStringLiteral("Auto")},
            {QStringLiteral("DimensionesVentanaPrincipal"), QStringLiteral("FullScreen")},
            {QStringLiteral("ModalidadInterfazOperativa"), QStringLiteral("Lateral")},
        };
        try {
            // The keys go to the common section, so they also serve as the starting look of other
            // users of the same file.
            for (const auto& [clave, valor] : primeras)
                ini.SetValor(g, clave, valor);
            // The path is empty when the file given with "I=" was not accepted; the keys then stay
            // in memory.
            if (!c.ArchivoINI.isEmpty())
                ini.Guardar(c.ArchivoINI);
        } catch (const fw::EArchivoINI&) {
            // A read-only file only means the first-run keys are written
            // again at the next start.
            fw::dataset::FalloTolerado("read-only INI file: first-run keys written again next start");
        }
        // Set by hand because the fields were read before the keys were written. They match the
        // written values except the last one, "Tabulada" instead of "Lateral".
        c.AnularModalidadCoat = QStringLiteral("NO");
        c.AspectoAplicacion = QStringLiteral("Donostia");
        c.MagnificacionAplicacion = QStringLiteral("Auto");
        c.DimensionesVentanaPrincipal = QStringLiteral("FullScreen");
        c.ModalidadInterfazOperativa = QStringLiteral("Tabulada");
    }
    // Comes last so that it overrides the theme chosen by the steps above; "Basic" is the one
    // theme it leaves alone.
    if (c.AnularModalidadCoat == QLatin1String("SI") && c.AspectoAplicacion != QLatin1String("Basic"))
        c.AspectoAplicacion = TemaPorDefecto;

    QStringList diagnosticos;
    // These are read from the user's section alone, with no fall back to the common one, and a
    // missing or empty key means "SI". The result is one "key=value" line for each check, parted
    // by CR LF.
    for (const QString& clave :
         {QStringLiteral("DiagnosticoConfiguracionRegistro"), QStringLiteral("DiagnosticoComprobacionDLLs"),
          QStringLiteral("DiagnosticoRealizacionBackupBD"), QStringLiteral("DiagnosticoAgenteMSSQL"),
          QStringLiteral("DiagnosticoPswMSSQL")})
        diagnosticos << clave + u'=' + lector.TextoNoVacio(u, clave, QStringLiteral("SI"));
    c.DiagnosticosUsuario = diagnosticos.join(QStringLiteral("\r\n"));
    c.ModoDemo = lector.Texto(g, QStringLiteral("ModoDemo"));
    c.PolicyRules = lector.Texto(g, QStringLiteral("PolicyRules"));
    c.NivelAccesoIA = lector.Texto(g, QStringLiteral("NivelAccesoIA"), QStringLiteral("Ninguno"));
}

// What would make the connections go somewhere the INI file did not mean.
QString MotivoConfiguracionCfgApl(const TConfiguracionAplicacion& c)
{
    // The engine's name is compared without case, as ConfiguracionConexionAplicacion does; the two
    // must accept the same spellings, because there any name other than PostgreSQL leads to
    // SQLite.
    const bool sqlite = c.MotorBaseDatos.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
    const bool postgres = c.MotorBaseDatos.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0;
    if (!sqlite && !postgres)
        return QStringLiteral("Motor de base de datos desconocido en ") + c.ArchivoINI + QStringLiteral(": ")
               + c.MotorBaseDatos;
    // The port matters only for PostgreSQL, so a bad one does not stop a start on SQLite. 1 and
    // 65535 are accepted, 0 and 65536 are not.
    if (postgres && (c.PuertoPostgreSQL <= 0 || c.PuertoPostgreSQL > 65535))
        return QStringLiteral("Puerto de PostgreSQL no válido en ") + c.ArchivoINI;
    return QString();
}

} // namespace

TConfiguracionAplicacion& ConfiguracionAplicacion()
{
    // One record for the process, built at the first call. The reference handed out stays good
    // after a reset, which assigns over the same object.
    static TConfiguracionAplicacion configuracion;
    return configuracion;
}

void RestablecerConfiguracionAplicacion()
{
    // Only this record goes back to its initial values; what ConfiguracionPrograma holds (folders,
    // INI file) stays.
    ConfiguracionAplicacion() = TConfiguracionAplicacion();
}

void InicializarConfiguracionAplicacion(const QString& Opciones)
{
    // mid(1) drops the program's name, as the other overload expects the arguments alone.
    InicializarConfiguracionAplicacion(Opciones, QCoreApplication::arguments().mid(1));
}

// Fills the record in one pass whose order matters: the text key before the command line, which
// may bring a scrambled password; the command line before the INI file, which it may name; the INI
// file before the temporary folder and the visual mode, which depend on its keys. Problems do not
// stop the pass: the first one found stays in MotivoConfiguracionNoValida, and ArrancarAplicacion
// ends the start when that is not empty.
void InicializarConfiguracionAplicacion(const QString& Opciones, const QStringList& Argumentos)
{
    TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    // Starts from a fresh record, so a second call carries nothing over from the first, such as an
    // old failure reason.
    c = TConfiguracionAplicacion();
    const QString claveEntorno = qEnvironmentVariable("FORNWIX_CLAVE_TEXTOS");
    // Set before LeerLineaComandosCfgApl, which unscrambles "P=" with this key. An invalid value
    // in the environment is passed over without a message.
    c.ClaveTextos = EsClaveTextosValidaCfgApl(claveEntorno) ? claveEntorno : ClaveTextosPorDefecto;

    // Host and folders.
    c.NombreEquipo = QSysInfo::machineHostName();
    if (c.NombreEquipo.isEmpty())
        c.NombreEquipo = QStringLiteral("Unknown");
    TConfiguracionPrograma& programa = ConfiguracionPrograma();
    // Both folders are set before the INI file is chosen, because a plain name in "I=" is looked
    // for in the working folder.
    programa.SetDirectorioTrabajo(QDir::currentPath());
    programa.SetDirectorioEjecutable(QCoreApplication::applicationDirPath());
    // The ending slash is needed: file names are joined straight to this folder further down.
    c.DirectorioAplicacion = ConBarraCfgApl(programa.DirectorioEjecutable());
    c.DirectorioTrabajo = ConBarraCfgApl(programa.DirectorioTrabajo());

    // Platform. The custom visual mode has no platform that excludes it
    // here; the rule is kept for the name a system might report.
    QString version;
    VersionWindows(version);
    // The version text comes as "name=value" lines; the platform is what follows "Plataforma=",
    // and stays at its initial value when there is no such line.
    for (const QString& linea : version.split(QStringLiteral("\r\n")))
        if (linea.startsWith(QLatin1String("Plataforma=")))
            c.PlataformaWindows = linea.mid(int(qstrlen("Plataforma=")));
    c.ModalidadCoat = c.PlataformaWindows != QLatin1String("Windows XP");

    // The screen's logical DPI stands for the registry's applied DPI.
    const int dpi = ResolucionHorizontalPantalla();
    // A resolution of zero or less, as when no screen can be asked, falls back to the base DPI.
    c.DPIAplicado = dpi > 0 ? dpi : c.DPIBase;
    c.ListaMagnificaciones = ListaMagnificacionesParaDPI(c.DPIAplicado, c.DPIBase);
    c.ListaDimensionesVentana =
        QStringLiteral("FullScreen,VGA 640x480,SVGA 800x600,XGA 1024x768,HD 1280x720,WXGA 1280x768,WXGA 1360x768,"
                       "SXGA 1280x1024,WXGA+ 1440x900,WSXGA 1600x1024,UXGA 1600x1200,FHD 1920x1080,QHD 2560x1440,"
                       "4KUHD 2560x1440");
    c.ListaModalidadesInterfaz = QStringLiteral("Auto,Tabulada,Lateral,Clasica");

    // Command line and INI file: "I=" names a file of the working folder,
    // or with a folder in it the file's whole path.
    LeerLineaComandosCfgApl(c, Argumentos);
    // A refused name sets the reason and leaves c.ArchivoINI empty, so no file is read or written
    // below. The program's own setting goes back to its default file.
    if (programa.SetArchivoINI(c.ArchivoINIInicio)) {
        c.ArchivoINI = programa.ArchivoINI();
    } else {
        programa.SetArchivoINI(QString());
        c.MotivoConfiguracionNoValida =
            QStringLiteral("El archivo de configuración indicado no es un archivo: ")
            + c.ArchivoINIInicio;
    }

    // The keys. A missing file reads as all defaults; an unreadable one
    // leaves the initial values and says so.
    fw::TArchivoINI ini;
    bool leido = true;
    // Only a file that exists and fails to load counts as unreadable. A missing one leaves leido
    // true, and the empty INI object gives the defaults and the first-run look.
    if (!c.ArchivoINI.isEmpty() && QFileInfo::exists(c.ArchivoINI)
        && !fw::TArchivoINI::CargarSiExiste(c.ArchivoINI, ini)) {
        leido = false;
        MensajeAviso(QStringLiteral("No ha sido posible leer los parámetros del archivo ") + c.ArchivoINI
                     + QStringLiteral(". ") + QStringLiteral("Se utilizarán los parámetros por defecto."));
        // The defaults would put the data on the embedded engine, which is
        // not where an unreadable file may have said it is.
        if (c.MotivoConfiguracionNoValida.isEmpty())
            c.MotivoConfiguracionNoValida =
                QStringLiteral("No ha sido posible leer los parámetros del archivo ") + c.ArchivoINI;
    }
    if (leido) {
        LeerClavesINICfgApl(c, TLectorCfgApl(ini));
        LeerAspectoUsuarioCfgApl(c, ini, Opciones);
        // An earlier reason is kept, since the engine and port checked here would then be those of
        // the defaults.
        if (c.MotivoConfiguracionNoValida.isEmpty())
            c.MotivoConfiguracionNoValida = MotivoConfiguracionCfgApl(c);
    }
    // The same day, 30 December 1899, written in the order of the SQL date format; any format
    // other than "dd/mm/yyyy" gets the month first.
    c.FechaCeroSQL = c.FormatoFechaSQL == QLatin1String("dd/mm/yyyy") ? QStringLiteral("30/12/1899 00:00:00")
                                                                      : QStringLiteral("12/30/1899 00:00:00");
    // Comes from the environment or the key file, not from the INI. ArrancarAplicacion replaces it
    // with the password the server took once the connection is open.
    c.ClaveUsuarioSQL = ClaveServidorAplicacion();

    // The temporary folder: the run's private folder inside the one the
    // INI file names (the system's when it names none).
    programa.SetDirectorioTemporalBase(c.DirectorioTemporalWindows.isEmpty() ? QDir::tempPath()
                                                                             : c.DirectorioTemporalWindows);
    c.DirectorioTemporalWindows = programa.DirectorioTemporal();

    // The custom visual mode; its style files are not used on this
    // platform.
    if (c.AnularModalidadCoat == QLatin1String("SI"))
        c.ModalidadCoat = false;

    // The help file, copied into the temporary folder when the program
    // ships one.
    const QString ayudaPrograma = c.DirectorioAplicacion + QStringLiteral("RAVAVU.CHM");
    c.ArchivoAyuda = c.DirectorioTemporalWindows + QStringLiteral("RAVAVU.CHM");
    // A copy already in the folder is reused, and QFile::copy would fail on it anyway. With no
    // temporary folder, or when the copy fails, the help is opened from the program's folder.
    if (c.DirectorioTemporalWindows.isEmpty()
        || (!QFileInfo::exists(c.ArchivoAyuda) && !QFile::copy(ayudaPrograma, c.ArchivoAyuda)))
        c.ArchivoAyuda = ayudaPrograma;
}

QString ListaMagnificacionesParaDPI(int DPIAplicado, int DPIBase)
{
    QStringList elementos = QStringLiteral("Auto,100%,112%,125%,137%,150%,162%,175%,187%,200%").split(u',');
    // A whole-number division: at 96 of 96 the factor is 1 and each step adds 12 dpi; at 192 of 96
    // it is 2 and each step adds 24. A base of zero would divide by zero, hence the 1.
    const int factor = DPIBase > 0 ? DPIAplicado / DPIBase : 1;
    for (int i = 0; i < elementos.size(); ++i)
        if (elementos[i].contains(u'%'))
            elementos[i] += QStringLiteral(" (%1dpi)").arg(DPIAplicado + (i - 1) * 12 * factor);
    return elementos.join(u',');
}

// ------------------------------------------------------------ scrambler

QString DesencriptarTextoZRB(const QString& Texto)
{
    const QString clave = ClaveTextosCfgApl();
    QString resultado;
    // Each character takes three decimal digits; one or two digits left over at the end are
    // dropped.
    const int n = int(Texto.size()) / 3;
    for (int i = 1; i <= n; ++i) {
        bool ok = false;
        // A group that is not a number counts as 0, which yields the key's own letter, so damaged
        // text gives wrong characters and no error.
        int codigo = Texto.mid(3 * i - 3, 3).toInt(&ok);
        if (!ok)
            codigo = 0;
        // XOR undoes itself with the same letter. As i starts at 1, the first character uses the
        // key's second letter and the sixth its first; both routines must count alike.
        resultado += QChar(char16_t(codigo ^ clave.at(i % 6).unicode()));
    }
    return resultado;
}

QString EncriptarTextoZRB(const QString& Texto, const QString& Opciones)
{
    const QString clave = ClaveTextosCfgApl();
    const bool hex = Opciones.contains(QLatin1String("HEX"));
    QString resultado;
    for (int i = 1; i <= Texto.size(); ++i) {
        // With the default key, "A" (65) meets "o" (111) and gives 46, written "046", or "2E" with
        // HEX. DesencriptarTextoZRB reads the three-digit decimal form, not the HEX one.
        const int codigo = Texto.at(i - 1).unicode() ^ clave.at(i % 6).unicode();
        resultado += hex ? QStringLiteral("%1").arg(codigo, 2, 16, QLatin1Char('0')).toUpper()
                         : QStringLiteral("%1").arg(codigo, 3, 10, QLatin1Char('0'));
    }
    return resultado;
}

// ------------------------------------------------------- user and server

QString GetUsuarioWindows()
{
    return UsuarioSistemaOperativo();
}

QString ParametrosEntradaAplicacion(const QString& CodigoUsuario)
{
    const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    // The text starts with a blank so it can follow the program's name directly. It carries no
    // "P=", so the password does not travel with it.
    return QStringLiteral(" U=") + CodigoUsuario + QStringLiteral(" I=") + c.ArchivoINIInicio + QStringLiteral(" T=")
           + c.CodigoIdioma;
}

namespace {

// A password from its environment variable, else from the first line of its
// key file in the user's private configuration folder.
QString ClaveDeEntornoOArchivo(const char* Variable, const QString& NombreArchivo)
{
    // A variable that is set but empty counts as not set, and the key file is tried next.
    const QString entorno = qEnvironmentVariable(Variable);
    if (!entorno.isEmpty())
        return entorno;
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (carpeta.isEmpty())
        return QString();
    QFile archivo(carpeta + QStringLiteral("/fornwix/") + NombreArchivo);
    // A key file that others can read is no longer private: it is not used.
    const QFileDevice::Permissions ajenos =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Mode 0600 passes and 0640 does not. Every refusal gives an empty text with no message, so
    // the caller cannot tell a missing file from a rejected one.
    if (!archivo.exists() || (archivo.permissions() & ajenos) || !archivo.open(QIODevice::ReadOnly))
        return QString();
    QString linea = QString::fromUtf8(archivo.readLine());
    // Strips only the line end, LF or CR LF; blanks stay, as they may belong to the password.
    while (linea.endsWith(u'\n') || linea.endsWith(u'\r'))
        linea.chop(1);
    return linea;
}

} // namespace

QString ClaveServidorAplicacion()
{
    return ClaveDeEntornoOArchivo("FORNWIX_PG_PASSWORD", QStringLiteral("postgresql.clave"));
}

QString ClaveLecturaServidorAplicacion()
{
    // A second password with its own variable and file; it does not fall back to the main one when
    // empty.
    return ClaveDeEntornoOArchivo("FORNWIX_PG_PASSWORD_LECTURA", QStringLiteral("postgresql_lectura.clave"));
}

TConfiguracionConexion ConfiguracionConexionAplicacion()
{
    const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    const TConfiguracionPrograma& programa = ConfiguracionPrograma();
    TConfiguracionConexion r;
    // Any engine other than PostgreSQL falls to SQLite here, so MotivoConfiguracionNoValida must
    // have been checked first, as ArrancarAplicacion does.
    if (c.MotorBaseDatos.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        r.Servidor.Engine = fw::db::TDbEngine::PostgreSQL;
        r.Servidor.Host = c.ServidorPostgreSQL;
        r.Servidor.Port = c.PuertoPostgreSQL;
        r.Servidor.ServerDatabase = c.BaseDatosPostgreSQL;
        // Integrated authentication: the system user, no password (peer).
        if (!c.AutenticacionWindows) {
            r.Servidor.UserName = c.UsuarioPostgreSQL;
            r.Servidor.Password = c.ClaveUsuarioSQL;
        }
        r.Servidor.ReadingPassword = ClaveLecturaServidorAplicacion();
    } else {
        r.Servidor.Engine = fw::db::TDbEngine::SQLite;
        // A relative folder such as the default "datos" is resolved by the program's
        // configuration, and cleanPath then tidies the result.
        r.Servidor.DataFolder = QDir::cleanPath(programa.RutaArchivo(c.DirectorioDatos));
    }
    // From here on a field is set only when the INI file gave a value; otherwise the default of
    // TConfiguracionConexion stands. An alias made of blanks counts as not given.
    if (!c.AliasBaseDatosGeneral.trimmed().isEmpty())
        r.AliasBaseDatosGeneral = c.AliasBaseDatosGeneral.trimmed();
    if (!c.AliasBaseDatosModelo.trimmed().isEmpty())
        r.AliasBaseDatosModelo = c.AliasBaseDatosModelo.trimmed();
    if (!c.PathBaseDatosGeneral.isEmpty())
        r.PathBaseDatosGeneral = QDir::cleanPath(programa.RutaArchivo(c.PathBaseDatosGeneral));
    if (!c.FormatoFechaSQL.isEmpty())
        r.FormatoFechaSQL = c.FormatoFechaSQL;
    return r;
}
