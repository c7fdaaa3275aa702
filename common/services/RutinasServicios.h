#pragma once
// Plain routines of the common-services unit: delimited lists, identifiers
// and INI-style sections, colour identifiers, the system's temporary folder
// and host name, hidden processes and command files, the form that owns a
// component, published properties by name, the magnification of the custom
// visual mode and rounding to the base currency.
//
// Conventions of the helpers: a text result comes back through the last
// parameter (Resultado).
#include <QColor>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

// ---- Lists, identifiers and sections ----

// A token counted from the end: 0 the last, 1 the one before; an index at
// or beyond the number of delimiters gives the first token.
void ExtraerTokenDesdeFinal(int Indice, const QString& Texto, const QString& Delimitador, QString& Resultado);
// The list without repeated items (compared without regard to case), in
// the order of first appearance; every item taken is followed by the
// separator except the list's last item, which keeps one only when Texto
// ended with it ("a,b,a" gives "a,b,").
void QuitarDuplicadosLista(const QString& Texto, const QString& Separador, QString& Resultado);
// Texto made a valid identifier: a leading digit becomes "_", at most 25
// characters, any character other than "_", ASCII letters and digits
// becomes "_". True when nothing had to change; false for the empty text.
bool NormalizarIdentificador(const QString& Texto, QString& Resultado);
// Texto with the section "[Seccion]" (brackets optional in Seccion) taken
// out and appended anew with Contenido as its body; runs of three CR LF
// are made two and leading line breaks removed. Seccion empty: Texto.
void AsignarSeccionTexto(const QString& Seccion, const QString& Texto, const QString& Contenido, QString& Resultado);

// ---- Colours ----

// The identifier of a standard colour ("clRed", "clMedGray"; grey 128 is
// "clDkGray" and silver "clLtGray"); empty for any other colour.
void NombreColorIdentificador(const QColor& Color, QString& Resultado);
// A colour written "$" and eight hexadecimal digits (digits 2-3 ignored,
// then blue, green, red), or else a colour name or identifier
// (ColorDeNombre). A "$" text that does not read is black: a colour text
// never stops the form that reads it.
QColor ColorDeTexto(const QString& Texto);

// ---- System and files ----

// The system's temporary folder, ending in "/".
QString DirectorioTemporalSistema();
// The computer's host name, at most 259 characters.
QString NombreEquipoLocal();
// Runs Programa with the arguments of LineaComandos (split as a command
// line is, never through a shell), without a window, and waits for its
// end while the program's events go on. When it cannot start, the plain
// message box shows "Error de Creación del Proceso: " and the error
// number (QProcess::ProcessError).
void EjecutarProcesoOculto(const QString& Programa, const QString& LineaComandos);
// Writes the lines of Texto, each ended by CR LF, into NombreArchivo (the
// system's encoding), replacing it. On failure the plain message box shows
// "Error de Creación del Archivo (.bat). Motivo: " and the reason.
bool CrearArchivoBat(const QString& NombreArchivo, const QString& Texto);

// ---- Components ----

// The first owner up the parent chain, from the component's parent, that is
// a form (a window, or the inside of an MDI child); nullptr when none.
QWidget* FormularioPropietario(const QObject* Componente);
// The property of that name (a Qt property, or a dynamic one), enumerations
// and flags as their names; the empty text when there is none.
QVariant LeerPropiedad(const QObject* Componente, const QString& NombrePropiedad);
// Sets the property when the class has it (an enumeration also from its
// name); anything else is ignored.
void AsignarPropiedad(QObject* Componente, const QString& NombrePropiedad, const QVariant& Valor);

// ---- Magnification and currency ----

// The resolution the interface is drawn at in the custom visual mode (96
// until CalcularMagnificacion sets it).
int DPIMagnificado();
void SetDPIMagnificado(int Valor);
// Sets DPIMagnificado and DPIBase (ConfiguracionAplicacion) from the user's
// magnification ("Auto" or "125% (120dpi)") and window size ("FullScreen"
// or "FHD 1920x1080"), only in the custom visual mode. AnchoPantalla is the
// screen's width in pixels (0: the primary screen's).
void CalcularMagnificacion(const QString& Magnificacion, const QString& Dimensiones, int AnchoPantalla = 0);
// The decimals of the base currency: the central data module's value,
// read from the base currency when the module is created.
int DecimalesMonedaBase();
void SetDecimalesMonedaBase(int Decimales);
// Valor rounded half away from zero to the base currency's decimals.
double RedondearMoneda(double Valor);
