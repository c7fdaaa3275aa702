#pragma once
#include <QIcon>
// The look of the program's windows: the standard size and place of every
// form, status-bar messages, tabs, and the visual style with its colours.
// Every form calls these; they read the start settings
// (ConfiguracionAplicacion) and never change them.
//
//   Aspecto.cpp        sizes, tabs, status bar, forms by name, small dialogs
//   Aspecto_Tema.cpp   styles: the theme files of styles/, palette, colours
//
// Theme files: styles/<Nombre>.tema, an INI-like UTF-8 text (format in
// styles/README.md). "Windows" and "Basic" are the system look and need no
// file.
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>
#include "platform/widgets/TDBGrid.h"

#include <functional>
#include <optional>

class TZRBDBGrid;
class QObject;
class QMainWindow;
class QPixmap;
class QStatusBar;
class QTabWidget;
class QWidget;

// ---- Sizes and places (Aspecto.cpp) ----

// A length in pixels at 96 DPI, on the screen's DPI.
int ScaleValue(int Valor);
// The forms that are fitted like the main window, not like a child.
extern const QString FormulariosVentanaCompleta; // "fGENEPREV,fVAZEROVE,fGENEVGPH,fGENECIAG"
// The form's name up to its first "_" is a piece of that list.
bool EsFormularioVentanaCompleta(const QWidget* Form);
// The main MDI window (the message service's), if any.
QMainWindow* VentanaPrincipalAspecto();
// Sizes and places a form by the words of Opciones: "Design", "RightSide",
// "Fit", "FitHeight", "AutoScaled", "NoSizeable"; none of the first three
// gives the standard 969 x 609 centred in the main window. An MDI child is
// placed through its sub-window.
void SetFormDimensionStd(QWidget* Form, const QString& Opciones = QString());
// Makes Pagina the current page when its tab is visible, else the first
// page whose tab is; nothing when no tab is visible.
void SetActiveTab(QTabWidget* PageControl, QWidget* Pagina);
// Shows a message in a status bar: one panel per "|"-separated piece (up
// to the first empty piece after the first), each as wide as its text;
// translated unless Opciones holds "SinTraducir"; Valores are the
// Name=Value substitutions of the translation. A bar whose property
// "SimplePanel" is true shows the whole text as one message. Pending
// events are processed so the text shows during long work.
void MensajeStatusBar(QStatusBar* StatusBar, const QString& Mensaje, const QString& Valores = QString(),
                      const QString& Opciones = QString());
// The panels MensajeStatusBar put in a bar, in order.
QStringList PanelesStatusBar(const QStatusBar* StatusBar);
// The first MDI child of the main window with exactly that name.
QWidget* GetFormByName(const QString& NombreForm);
// The first column of the grid bound to exactly that field (case
// included); nothing when there is none.
std::optional<fw::ui::TColumn> GetDBGridColumn(const TZRBDBGrid* DBGrid, const QString& NombreCampo);
// Posts every keyed table of the form that is being edited or inserted,
// in the order the form holds them, each as GrabarTablaPendiente does; the
// first that fails throws, as its own post does, and stays as typed. Forms
// call it when their page control changes page.
void GrabarTablasPendientesForm(QObject* Formulario);
// A row being edited or inserted, with the text still in its controls, is
// posted; a new row nobody typed into is dropped instead, as an untouched
// empty line is never stored. A refused post throws and leaves the row.
void GrabarTablaPendiente(fw::dataset::TDataSet* Tabla);
// A text file into lines, or a picture; false for an empty or missing
// name or a file that cannot be read (the lines are then emptied).
bool LoadFromFile(QStringList& Lineas, const QString& Archivo);
bool LoadFromFile(QPixmap& Imagen, const QString& Archivo);
// The file or folder choice ("Carpetas", "Archivos", "Ocultos"): true with
// the path in CarpetaRaiz when the user confirms.
bool DlgAbrirArchivo(const QString& Titulo, QString& CarpetaRaiz, const QString& Opciones);
// Who answers DlgAbrirArchivo in place of the user (tests): it gets what the
// dialog would and answers as the user would. With nobody to answer (no
// screen) and no responder the choice is cancelled.
using TResponderDlgAbrirArchivo = std::function<bool(const QString& Titulo, QString& Ruta, const QString& Opciones)>;
void SetResponderDlgAbrirArchivo(TResponderDlgAbrirArchivo Responder);
// How long a hint stays: 60 ms per character.
int TiempoOcultarHint(const QString& Hint);

// ---- Visual styles and colours (Aspecto_Tema.cpp) ----

struct TTemaAspecto {
    QString Nombre;
    QPalette Paleta;
    QStringList ColorSet; // colour identifier = colour ("clRed=#C0392B")
    QString ThemeFeatures; // comma list: "FontName=…,", "Dark", "PrettyGrid"…
    QString ThemeHintText; // information lines separated by "·"; "URL=" opens
    QString HojaEstilo; // a Qt style sheet, may be empty
    QColor FondoSuperior, FondoInferior; // the main window's background
    QString ImagenFondo; // a picture of styles/ instead of the colours
};

// The folder of the theme files: FORNWIX_STYLES_DIR, else the one found from
// the program's folder (DirectorioEstilosDesde). Tests set it.
QString DirectorioEstilos();
// "styles" beside the program, in ../share/fornwix of an installation, or at
// the root of the build tree; the first that exists, else the first.
QString DirectorioEstilosDesde(const QString& CarpetaPrograma);
void SetDirectorioEstilos(const QString& Carpeta);
// The names of the themes in that folder (files "*.tema"), sorted, one a line.
QString GetListaEstilos();
// Reads styles/<Nombre>.tema; false (with the reason) when it is missing
// or unreadable.
bool CargarTema(const QString& Nombre, TTemaAspecto& Tema, QString* Error = nullptr);
// True while a custom style is in force: the Coat mode with a style other
// than "Windows" and "Basic".
bool EstiloPersonalizadoActivo();
// Loads the style of the settings (AspectoAplicacion) and applies it to
// the application: palette, style sheet, standard font. The system look
// when the style is "Windows" or "Basic", the Coat mode is off, or the
// file cannot be read (the reason in Error).
bool CargarConfiguracionTema(QString* Error = nullptr);
// The same with a named style, whatever the settings say.
bool AplicarTema(const QString& Nombre, QString* Error = nullptr);
// The theme in force (empty name for the system look).
const TTemaAspecto& TemaActivo();
// The style's colour of a palette role; with the system look, the
// application palette's (window text black under "Windows"/"Basic").
QColor GetStyleSystemColor(QPalette::ColorRole Rol);
// A fixed colour of a form on the style: white and black become the
// window and window-text colours, a standard colour ("clRed"…) the
// theme's replacement (black when the theme lacks it), any other colour
// stays. With the system look the colour stays.
QColor GetBetterColor(const QColor& Color);
// The standard identifier of a colour ("clRed"), empty for none.
QString IdentificadorColorAspecto(const QColor& Color);
// Darkens by Grado per cent (bytes rounded half to even, kept in 0..255).
QColor OscurecerColor(const QColor& Color, int Grado);
// The standard font face and size of the style ("FontName=" feature, else
// "Segoe UI" 8).
QString NombreFuenteEstandar();
// The program's icon: its initial on the theme's blue, drawn at every
// size the window system asks for.
QIcon IconoAplicacion();
int TamanoFuenteEstandar();
// The main window's background (its MDI area) and theme information icon
// (the component "ImagenZRB", renamed "InfoTheme"); nothing under "Basic".
void AsignarBackgroundTema(QWidget* AForm);
