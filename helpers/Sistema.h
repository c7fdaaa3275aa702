#pragma once
// Files, programs and what the workstation is: work files copied and
// deleted, backup files listed down a folder tree, other programs started
// (helper executables, console tools, system commands), a wait that keeps
// the screen alive, unique identifiers, and the operating system, host and
// screen for diagnostics and incident reports. Failures come back as
// results; only EjecutarPrograma tells the user, and none raises.
//
// Masks are paths whose last part may hold the wildcards "*" (any run of
// characters) and "?" (one character), matched without regard to case;
// "*.*" matches every name, with or without a dot. Folders are separated by
// "/"; a "\" in a mask is taken as "/" too, so that masks built from
// settings written the old way still work.
//
// Programs are started directly, never through a shell: a command line is
// cut into the program and its arguments as QProcess::splitCommand does
// (blanks separate, double quotes group, a tripled quote is a quote), so
// no text of a caller is ever read by a shell. Shell built-ins, pipes and
// redirections are therefore not available; a caller that needs one runs
// the program itself and handles the files.
#include <QString>

// Copies Origen onto Destino, replacing a Destino that exists; Destino is
// only replaced once the whole copy is written. True on success.
bool CopiarArchivo(const QString& Origen, const QString& Destino);

// Deletes every entry of the mask's folder whose name matches the mask's
// last part, hidden ones included. Folders are never deleted: a folder that
// matches (a subfolder, or "." and ".." that "*" and "*.*" match) makes the
// result false, as does a file that cannot be deleted, while the other
// matches are still deleted. True when nothing matches; false when the
// mask's folder cannot be read (missing, not a folder).
bool BorrarArchivos(const QString& Mascara);

// Every file that matches Mascaras (one mask per line) and, below the
// first level, every file of the subfolders whose names match the mask,
// down the whole tree. Resultado gets, sorted without regard to case and
// each once, every file's path preceded by every folder of that path
// ("/copias", "/copias/s", "/copias/s/b.bak" for an absolute path: the
// root itself is not listed); one entry per line, each ended by CR LF.
// Hidden files and folders (names starting with ".") are left out; a
// folder reached twice through links is followed once. The wait cursor is
// shown meanwhile when there is a GUI.
void ListarArchivosRecursivo(const QString& Mascaras, QString& Resultado);

// Starts a command line and does not wait for it. Modo holds option words:
// "Minimizado", "Maximizado", "Oculto" (the first one found wins) and
// "SinMensaje". A program is not a window here, so minimised and maximised
// start it as normal; "Oculto" sends its standard output and error to the
// null device (otherwise they are the running program's). When it cannot be
// started, one of the system's messages is shown in the plain message box
// unless Modo holds "SinMensaje":
//   "El archivo <Programa> no ha sido encontrado." (no such program),
//   "El camino(path) del archivo <Programa> no ha sido encontrado." (its
//   folder does not exist),
//   "El archivo <Programa> no es válido o no es una aplicación Win32." (it
//   is a folder, not executable, or the system could not run it).
// Command lines have no length limit.
void EjecutarPrograma(const QString& Programa, const QString& Modo);

// The window modes of callers, kept as numbers.
constexpr int kModoVentanaOculta = 0;
constexpr int kModoVentanaNormal = 1;
constexpr int kModoVentanaMinimizada = 2;
constexpr int kModoVentanaMaximizada = 3;

// Runs a command line and waits until it ends, the program's events being
// processed meanwhile (user actions and timers run in between). 0 when the
// program was started and has ended (its exit code is not looked at), -1
// when it could not be started. When the application is asked to quit
// meanwhile, the wait stops (0) and the program is left running.
// ModoVentana kModoVentanaOculta sends the program's output and error to the
// null device; any other mode leaves them as the running program's.
// Standard input is always the null device: no program can stop waiting
// for a key. Plataforma "MSDOS" (a console tool, which on the old system
// got a console of its own) starts the program the same way, directly and
// without a shell; the word is kept so that callers say what they run.
int EjecutarProgramaEsperar(const QString& LineaComandos, int ModoVentana, const QString& Plataforma);
// EjecutarProgramaEsperar(LineaComandos, ModoVentana, "MSDOS").
int EjecutarProgramaMSDOS(const QString& LineaComandos, int ModoVentana);

// True when the running program's file name (no folder), in upper case,
// equals Nombre in upper case or contains it. False for an empty Nombre.
bool EsEjecutable(const QString& Nombre);

// Returns after Milisegundos, the program's events being processed
// meanwhile (without spinning the processor); returns earlier when the
// application is asked to quit. Nothing to wait for when 0 or less.
void Esperar(int Milisegundos);

// A new random identifier as 36 characters: upper-case hexadecimal digits
// in the groups 8-4-4-4-12, without braces.
void NuevoGUID(QString& Resultado);

// The operating system's version record. Tamano is kTamanoInfoVersionSO
// once filled and 0 after a failure. The numbers are those of the kernel
// (6.1.0 on a Linux 6.1.0-18), IdPlataforma kIdPlataformaWindowsNT on a
// Windows of the NT family, kIdPlataformaOtra elsewhere; TextoServicePack
// holds the system's product name and version ("Debian GNU/Linux 12
// (bookworm)").
constexpr int kTamanoInfoVersionSO = 284;
constexpr int kIdPlataformaWindowsNT = 2;
constexpr int kIdPlataformaOtra = 100;
struct TInfoVersionSO {
    int Tamano = 0;
    int VersionMayor = 0;
    int VersionMenor = 0;
    int NumeroCompilacion = 0;
    int IdPlataforma = 0;
    QString TextoServicePack;
    int ServicePackMayor = 0;
    int ServicePackMenor = 0;
    int MascaraSuite = 0;
    int TipoProducto = 0;
};
// Clears Info and fills it; false (Tamano 0) when the system did not tell
// its version, after a second try.
bool ObtenerVersionSO(TInfoVersionSO& Info);

// Four Name=Value lines joined by CR LF (no final one) describing the
// operating system, in the shape callers read:
//   PlataformaBase=<the kernel: "Linux", or "Windows NT" on Windows>
//   Plataforma=<the product name: "Debian GNU/Linux 12 (bookworm)">
//   Version=<product version> (Build <kernel version>)
//   Nivel=
// The name stays for its callers; nothing is read from a registry.
void VersionWindows(QString& Resultado);

// The host name and its first IPv4 address: the first one the name
// resolves to that is not a loopback address, else the first of a network
// interface that is up (many systems map their own name to 127.0.1.1 only),
// else the loopback address found. True when both were found; Error empty.
// Otherwise false and Error is "gethostname failed" (NombreEquipo and
// DireccionIP "Unknown") or "gethostbyname failed" (no IPv4 address at all;
// DireccionIP "Unknown").
bool NombreDireccionEquipo(QString& NombreEquipo, QString& DireccionIP, QString& Error);

// The account the process runs as: the name the system's user database
// gives its effective user id, or that id in digits when it has none.
// Never taken from the environment (USER, USERNAME), which whoever starts
// the program sets at will.
QString UsuarioSistemaOperativo();

// Logical pixels per inch of the screen showing the main window (the
// primary screen when there is none); 96 without a GUI.
int ResolucionHorizontalPantalla();
int ResolucionVerticalPantalla();
