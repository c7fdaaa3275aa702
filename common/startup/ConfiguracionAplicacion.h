#pragma once
// The start settings of the run: filled once, before any window exists,
// from the program's folders, the command line and the application INI file
// (RAVAVU.INI in the working folder, or the bare file name given by "I="),
// and read by every later layer. GUI thread only.
//
// What the settings do not hold: a password written in the INI file. The
// PostgreSQL password comes from the environment variable
// FORNWIX_PG_PASSWORD or from the key file "postgresql.clave" in the
// user's private configuration folder (see ClaveServidorAplicacion), so
// the INI file, which several workstations may share, carries no secret.
#include "common/services/TfGENEINIC.h"

#include <QString>
#include <QStringList>

struct TConfiguracionAplicacion {
    // ---- derived (folders end in "/") ----
    QString DirectorioAplicacion; // folder of the executable
    QString DirectorioTrabajo; // current folder at start
    QString ArchivoINI; // the configuration file in use; empty when "I=" was refused
    QString NombreEquipo;
    QString PlataformaWindows; // the system's product name ("Plataforma" of VersionWindows)
    int DPIBase = 96;
    int DPIAplicado = 96;
    QString ListaMagnificaciones;
    QString ListaDimensionesVentana;
    QString ListaModalidadesInterfaz;
    QString UsuarioInicio, ClaveInicio, ArchivoINIInicio, CodigoIdioma; // "U=", "P=", "I=", "T="
    QString FechaCeroSQL;
    bool ModalidadCoat = true;
    QString NotificacionesVersion;
    QString DiagnosticosUsuario;
    QString ArchivoAyuda;
    // Why the configuration cannot be used (a refused "I=" value, an
    // unknown engine); empty when it can. Start-up ends with it.
    QString MotivoConfiguracionNoValida;

    // ---- section "Microsoft SQL Server" ----
    QString NombreServidorSQL;
    QString AliasBaseDatosGeneral;
    QString AliasBaseDatosModelo;
    QString CodigoUsuarioSQL;
    // The server password: from the environment or the key file, never
    // from the INI file (ClaveServidorAplicacion).
    QString ClaveUsuarioSQL;
    QString ProviderMSSQL;
    QString PathBaseDatosGeneral;
    QString NombreIntercalacionMSSQL = QStringLiteral("SQL_Latin1_General_Cp1_CI_AI");
    QString NivelAislamientoTransaccionesMSSQL = QStringLiteral("READ UNCOMMITTED");
    // The engine, our own keys in the same section:
    //   MotorBaseDatos      SQLite (default) or PostgreSQL
    //   DirectorioDatos     SQLite data folder, default "datos" (relative to the working folder)
    //   ServidorPostgreSQL  host name or unix-socket folder, default "localhost"
    //   PuertoPostgreSQL    default 5432
    //   BaseDatosPostgreSQL the database that holds one schema per logical database, default "fornwix"
    //   UsuarioPostgreSQL   default empty: the system user name of the process
    QString MotorBaseDatos = QStringLiteral("SQLite");
    QString DirectorioDatos;
    QString ServidorPostgreSQL;
    int PuertoPostgreSQL = 5432;
    QString BaseDatosPostgreSQL;
    QString UsuarioPostgreSQL;

    // ---- section "Configuración" ----
    bool AutenticacionWindows = false;
    QString DirectorioTemporalWindows; // the run's private temporary folder
    QString FormatoFechaSQL;
    bool VisualizarLogoEmpresaEnMenu = false;
    bool DesactivarFechaHoraEnListados = false;
    QString NivelCapturaIncidencias;
    QString TiempoForzarTerminacionAplicacion;
    bool ModoAdministradorActivado = false;
    bool ModoControlesNoVisiblesActivado = false;
    bool RegistroAccesosActivado = false;
    int RegistroAccesoHorizonte = 0;
    bool ResponsabilidadDocumentalActivada = false;
    bool DesactivarIndicesPorUsuarioEnBusquedas = false;
    bool MensajeriaInternaActivada = false;
    bool VisualizacionPreviaActivada = false;
    bool BusquedaClasicaActivada = false;
    QString EnviarIncidenciasAZRB;
    bool DesactivarDiagnostico = false;
    bool MonitorizarActividadUsuario = false;
    QString URLAccesoMenuWebDistribuidor;
    int RetardoGrabacionPDF = 0; // milliseconds
    QString ModoDemo;
    QString PolicyRules;
    QString NivelAccesoIA;

    // ---- the user's look ----
    QString AspectoAplicacion;
    QString MagnificacionAplicacion;
    QString DimensionesVentanaPrincipal;
    QString ModalidadInterfazOperativa;
    QString AnularModalidadCoat;

    // The key of the program's text scrambler: six lower-case letters.
    // The environment variable FORNWIX_CLAVE_TEXTOS replaces the default
    // at start, for installations whose scrambled texts use another key.
    QString ClaveTextos;
};

// The process-wide record.
TConfiguracionAplicacion& ConfiguracionAplicacion();

// Fills the record; Opciones is searched for "AnularModalidadCoat=SI".
// Argumentos are the program's arguments after its name (the
// application's own arguments when omitted). Also settles the working
// folder, the INI file and the temporary folder of ConfiguracionPrograma().
void InicializarConfiguracionAplicacion(const QString& Opciones);
void InicializarConfiguracionAplicacion(const QString& Opciones, const QStringList& Argumentos);

// Constants of the record.
extern const QString TemaPorDefecto; // "Windows"
extern const QString EtiquetaVersion; // "26 VuRA"
// The product's name as users read it: window titles, the About box.
extern const QString NombreProducto; // "FORNWIX"
extern const QString ClaveTextosPorDefecto;

// The magnification list offered to the user: each percentage followed by
// the DPI it stands for, "100% (96dpi)" at 96 DPI.
QString ListaMagnificacionesParaDPI(int DPIAplicado, int DPIBase);

// The clear text of a scrambled text (groups of three decimal digits).
QString DesencriptarTextoZRB(const QString& Texto);
// The scrambled form: three decimal digits per character, or two
// hexadecimal ones when Opciones contains "HEX".
QString EncriptarTextoZRB(const QString& Texto, const QString& Opciones = QString());
// The logon name of the process: the account of its effective user id
// (UsuarioSistemaOperativo), never the environment's USER.
QString GetUsuarioWindows();

// The command line handed to a program started from this one:
// " U=<user> I=<INI file> T=<language>". No password travels on it: the
// program started asks for it, or finds it where this one did.
QString ParametrosEntradaAplicacion(const QString& CodigoUsuario);

// The server password: FORNWIX_PG_PASSWORD, else the first line of
// "<user configuration folder>/fornwix/postgresql.clave" when that file is
// readable by its owner only; empty otherwise (the client library may then
// find it in its own password file).
QString ClaveServidorAplicacion();
// The reading role's password (the SQL consoles' and users' reports' own
// log-in): FORNWIX_PG_PASSWORD_LECTURA, else "postgresql_lectura.clave"
// beside the other, on the same terms.
QString ClaveLecturaServidorAplicacion();

// The connections' configuration from the record: engine, data folder or
// server, user, password, aliases (GENERAL and EMPRESA when the INI file
// names none), structure folder and SQL date format.
TConfiguracionConexion ConfiguracionConexionAplicacion();

// Back to the state before start (tests).
void RestablecerConfiguracionAplicacion();
