// Visual styles: the theme files of styles/, applied to the application as
// a palette, a style sheet and the standard font, and the colour services
// that forms painting their own cells use.
#include "common/services/Aspecto.h"

#include "common/startup/ConfiguracionAplicacion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>
#include <QUrl>
#include <cmath>

namespace fw::aspectoTema {

// Turns a theme file into a palette, a style sheet and a few texts, and makes it the look of the
// whole application. CargarConfiguracionTema picks the theme from the configuration; AplicarTema
// loads it through CargarTema, keeps it behind Activo() and hands it to Qt. The colour, font and
// background functions read that kept theme, so they give theme values only after a successful
// AplicarTema; otherwise they fall back to the palette, the given colour or fixed values. The
// themes folder is worked out again at each use, a folder set by SetDirectorioEstilos coming
// first.
QString& CarpetaEstilosFijada()
{
    static QString carpeta;
    return carpeta;
}

// The one theme in force, returned by reference so that AplicarTema can replace it. An empty
// Nombre means that no theme is loaded; GetStyleSystemColor and GetBetterColor test for that.
TTemaAspecto& Activo()
{
    static TTemaAspecto tema;
    return tema;
}

// These names never lead to a theme file: AplicarTema answers them with the style's own palette.
// The comparison is exact, so "windows" would be looked up as windows.tema.
bool EsAspectoSistema(const QString& Nombre)
{
    return Nombre == QLatin1String("Windows") || Nombre == QLatin1String("Basic");
}

// The roles a theme may name in [Paleta], by their Qt names.
const QList<QPair<QString, QPalette::ColorRole>>& RolesPaleta()
{
    // CargarTema walks this list, not the file, so a name in [Paleta] that is absent here is
    // passed over without an error.
    static const QList<QPair<QString, QPalette::ColorRole>> roles = {
        {QStringLiteral("Window"), QPalette::Window},
        {QStringLiteral("WindowText"), QPalette::WindowText},
        {QStringLiteral("Base"), QPalette::Base},
        {QStringLiteral("AlternateBase"), QPalette::AlternateBase},
        {QStringLiteral("Text"), QPalette::Text},
        {QStringLiteral("Button"), QPalette::Button},
        {QStringLiteral("ButtonText"), QPalette::ButtonText},
        {QStringLiteral("BrightText"), QPalette::BrightText},
        {QStringLiteral("Highlight"), QPalette::Highlight},
        {QStringLiteral("HighlightedText"), QPalette::HighlightedText},
        {QStringLiteral("ToolTipBase"), QPalette::ToolTipBase},
        {QStringLiteral("ToolTipText"), QPalette::ToolTipText},
        {QStringLiteral("PlaceholderText"), QPalette::PlaceholderText},
        {QStringLiteral("Link"), QPalette::Link},
        {QStringLiteral("Light"), QPalette::Light},
        {QStringLiteral("Midlight"), QPalette::Midlight},
        {QStringLiteral("Mid"), QPalette::Mid},
        {QStringLiteral("Dark"), QPalette::Dark},
        {QStringLiteral("Shadow"), QPalette::Shadow},
    };
    return roles;
}

// The standard colour identifiers of the forms' fixed colours.
const QList<QPair<QString, QRgb>>& ColoresEstandar()
{
    // Values are 0xRRGGBB without an alpha byte, so a QRgb must be masked before it is compared
    // with them. Black and white are absent because GetBetterColor maps them to palette roles
    // first.
    static const QList<QPair<QString, QRgb>> colores = {
        {QStringLiteral("clMaroon"), 0x800000},  {QStringLiteral("clGreen"), 0x008000},
        {QStringLiteral("clOlive"), 0x808000},   {QStringLiteral("clNavy"), 0x000080},
        {QStringLiteral("clPurple"), 0x800080},  {QStringLiteral("clTeal"), 0x008080},
        {QStringLiteral("clDkGray"), 0x808080},  {QStringLiteral("clLtGray"), 0xC0C0C0},
        {QStringLiteral("clRed"), 0xFF0000},     {QStringLiteral("clLime"), 0x00FF00},
        {QStringLiteral("clYellow"), 0xFFFF00},  {QStringLiteral("clBlue"), 0x0000FF},
        {QStringLiteral("clFuchsia"), 0xFF00FF}, {QStringLiteral("clAqua"), 0x00FFFF},
        {QStringLiteral("clSkyBlue"), 0xA6CAF0}, {QStringLiteral("clMoneyGreen"), 0xC0DCC0},
        {QStringLiteral("clCream"), 0xFFFBF0},   {QStringLiteral("clMedGray"), 0xA0A0A4},
    };
    return colores;
}

// The sections of a theme file: "[Name]" lines open one; blank lines and
// lines beginning with ";" are left out, except inside [HojaEstilo].
QHash<QString, QStringList> SeccionesTema(QTextStream& In)
{
    QHash<QString, QStringList> secciones;
    QString actual;
    while (!In.atEnd()) {
        const QString linea = In.readLine();
        const QString t = linea.trimmed();
        // Tested before anything else, even inside [HojaEstilo], since a header is what ends the
        // style sheet. A style sheet line that begins with "[" and ends with "]" therefore opens a
        // section too.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            actual = t.mid(1, t.size() - 2).trimmed();
            // The bare lookup creates the entry, so an empty section still exists. A header that
            // appears twice keeps adding to the same list.
            secciones[actual];
            continue;
        }
        if (actual == QLatin1String("HojaEstilo"))
            secciones[actual] << linea;
        else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')))
            secciones[actual] << t;
    }
    return secciones;
}

// Takes the first line whose name matches and splits it at its first "=" only:
// "ThemeFeatures=FontName=Arial" gives "FontName=Arial". A missing name gives an empty text, just
// like a name with nothing after its "=".
QString ValorTema(const QStringList& Lineas, const QString& Nombre)
{
    for (const QString& l : Lineas) {
        const int igual = l.indexOf(QLatin1Char('='));
        if (igual > 0 && l.left(igual).trimmed().compare(Nombre, Qt::CaseInsensitive) == 0)
            return l.mid(igual + 1).trimmed();
    }
    return QString();
}

// Empty or unreadable text gives an invalid colour, which callers test with isValid to keep their
// own default.
QColor ColorTema(const QString& Texto)
{
    const QColor c = QColor::fromString(Texto.trimmed());
    return c.isValid() ? c : QColor();
}

} // namespace fw::aspectoTema

using namespace fw::aspectoTema;

// The fixed folder wins over the environment variable, and that over the search from the program.
// Callers append a file name directly, so each way out must end in "/".
QString DirectorioEstilos()
{
    if (!CarpetaEstilosFijada().isEmpty())
        return CarpetaEstilosFijada();
    const QString entorno = qEnvironmentVariable("FORNWIX_STYLES_DIR");
    if (!entorno.isEmpty())
        return QDir(entorno).absolutePath() + u'/';
    return DirectorioEstilosDesde(QCoreApplication::applicationDirPath());
}

QString DirectorioEstilosDesde(const QString& CarpetaPrograma)
{
    // Beside the program, an installation's share/fornwix, or the build
    // tree's copy at its root (the program one level under it, a test
    // program two): all found from where the program is, so that a program
    // moved with its folders keeps its themes.
    const QDir programa(CarpetaPrograma);
    // The first folder that exists wins, so the order matters. For a program in /opt/app/bin the
    // candidates are /opt/app/bin/styles, /opt/app/share/fornwix/styles, /opt/app/styles and
    // /opt/styles.
    for (const char* relativa : {"styles", "../share/fornwix/styles", "../styles", "../../styles"}) {
        const QString carpeta = QDir::cleanPath(programa.filePath(QLatin1String(relativa)));
        if (QFileInfo(carpeta).isDir())
            return carpeta + u'/';
    }
    // With no folder found the answer is still a usable path, beside the program; opening a theme
    // there then fails with a message that names it.
    return QDir::cleanPath(programa.filePath(QStringLiteral("styles"))) + u'/';
}

void SetDirectorioEstilos(const QString& Carpeta)
{
    // An empty text is stored as it is and brings back the search; "/tmp/t" is stored as
    // "/tmp/t/".
    CarpetaEstilosFijada() = Carpeta.isEmpty() || Carpeta.endsWith(u'/') ? Carpeta : Carpeta + u'/';
}

// One name per line in name order, without a final line break; an empty text when the folder holds
// no theme.
QString GetListaEstilos()
{
    QStringList nombres;
    const QFileInfoList archivos =
        QDir(DirectorioEstilos()).entryInfoList({QStringLiteral("*.tema")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : archivos)
        nombres << f.fileName().section(QLatin1Char('.'), 0, 0);
    return nombres.join(QLatin1Char('\n'));
}

// The theme is built in a local and copied to Tema at the end, so a failed load leaves the
// caller's object untouched. Error may be null and is written only on failure.
bool CargarTema(const QString& Nombre, TTemaAspecto& Tema, QString* Error)
{
    QFile f(DirectorioEstilos() + Nombre + QStringLiteral(".tema"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (Error)
            *Error = QStringLiteral("No se encuentra el estilo ") + f.fileName() + u'.';
        return false;
    }
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    const auto secciones = SeccionesTema(in);

    TTemaAspecto t;
    t.Nombre = Nombre;
    // Starting from the standard palette of the current style gives a value to the roles the theme
    // does not name.
    t.Paleta = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    const QStringList paleta = secciones.value(QStringLiteral("Paleta"));
    for (const auto& [nombreRol, rol] : RolesPaleta()) {
        const QColor c = ColorTema(ValorTema(paleta, nombreRol));
        if (c.isValid())
            t.Paleta.setColor(rol, c);
    }
    // Disabled texts are the enabled ones, faded into the window.
    for (QPalette::ColorRole rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // Must come after the loop above: setColor without a group also writes the disabled group
        // and would undo the fade. Alpha 110 of 255 leaves the text about 43 % opaque.
        QColor c = t.Paleta.color(QPalette::Active, rol);
        c.setAlpha(110);
        t.Paleta.setColor(QPalette::Disabled, rol, c);
    }
    const QStringList general = secciones.value(QStringLiteral("Tema"));
    t.ThemeFeatures = ValorTema(general, QStringLiteral("ThemeFeatures"));
    t.ThemeHintText = ValorTema(general, QStringLiteral("ThemeHintText"));
    t.ColorSet = secciones.value(QStringLiteral("Colores"));
    const QStringList fondo = secciones.value(QStringLiteral("Fondo"));
    t.FondoSuperior = ColorTema(ValorTema(fondo, QStringLiteral("Superior")));
    t.FondoInferior = ColorTema(ValorTema(fondo, QStringLiteral("Inferior")));
    t.ImagenFondo = ValorTema(fondo, QStringLiteral("Imagen"));
    // Line breaks are put back as they were in the file. Without the section this is empty, and
    // applying it clears the sheet of the theme before.
    t.HojaEstilo = secciones.value(QStringLiteral("HojaEstilo")).join(QLatin1Char('\n')).trimmed();
    Tema = t;
    return true;
}

bool EstiloPersonalizadoActivo()
{
    const auto& c = ConfiguracionAplicacion();
    return c.ModalidadCoat && !EsAspectoSistema(c.AspectoAplicacion) && !c.AspectoAplicacion.isEmpty();
}

const TTemaAspecto& TemaActivo()
{
    return Activo();
}

// Returns true for a system name, an empty name or a theme that was read. A theme that cannot be
// read gives false, and the application is then reset just as for a system name.
bool AplicarTema(const QString& Nombre, QString* Error)
{
    TTemaAspecto tema;
    const bool sistema = EsAspectoSistema(Nombre) || Nombre.isEmpty();
    const bool leido = !sistema && CargarTema(Nombre, tema, Error);
    if (!leido) {
        // Resetting the kept theme as well as Qt's settings stops the colour functions from
        // answering with the previous theme.
        Activo() = TTemaAspecto();
        qApp->setStyleSheet(QString());
        if (QApplication::style())
            QApplication::setPalette(QApplication::style()->standardPalette());
        return sistema;
    }
    // Fusion draws every control from the palette, so a theme looks the
    // same whatever the desktop's own style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Must precede NombreFuenteEstandar below, which reads the font from the kept theme and would
    // otherwise find the old one.
    Activo() = tema;
    // Set after the style, because changing the application style can put the palette back to its
    // defaults.
    QApplication::setPalette(tema.Paleta);
    // Starts from the current font so that only the family changes and the size stays.
    QFont fuente = QApplication::font();
    fuente.setFamily(NombreFuenteEstandar());
    QApplication::setFont(fuente);
    qApp->setStyleSheet(tema.HojaEstilo);
    return true;
}

// Without a custom style it passes an empty name, which resets the look and succeeds; false
// therefore means that the configured theme could not be read.
bool CargarConfiguracionTema(QString* Error)
{
    if (!EstiloPersonalizadoActivo())
        return AplicarTema(QString(), Error);
    return AplicarTema(ConfiguracionAplicacion().AspectoAplicacion, Error);
}

QColor GetStyleSystemColor(QPalette::ColorRole Rol)
{
    const auto& c = ConfiguracionAplicacion();
    // This test comes before the theme's palette, so with AnularModalidadCoat at "SI" window text
    // is black even while a theme is loaded.
    if (Rol == QPalette::WindowText
        && (c.AnularModalidadCoat == QLatin1String("SI") || EsAspectoSistema(c.AspectoAplicacion)))
        return QColor(Qt::black);
    if (!Activo().Nombre.isEmpty())
        return Activo().Paleta.color(QPalette::Active, Rol);
    return QApplication::palette().color(QPalette::Active, Rol);
}

QString IdentificadorColorAspecto(const QColor& Color)
{
    // Drops the alpha byte to match the table: opaque 0xFF800000 becomes 0x800000, which is
    // clMaroon.
    const QRgb rgb = Color.rgb() & 0xFFFFFF;
    for (const auto& [nombre, valor] : ColoresEstandar())
        if (valor == rgb)
            return nombre;
    return QString();
}

// Translates a fixed colour into its counterpart in the theme. White becomes Base, black becomes
// WindowText, and 0x000080 takes the clNavy line of [Colores]. A colour outside the standard table
// comes back unchanged, as does every colour when no theme is in use.
QColor GetBetterColor(const QColor& Color)
{
    if (!EstiloPersonalizadoActivo() || Activo().Nombre.isEmpty())
        return Color;
    const QRgb rgb = Color.rgb() & 0xFFFFFF;
    if (rgb == 0xFFFFFF)
        return GetStyleSystemColor(QPalette::Base);
    if (rgb == 0x000000)
        return GetStyleSystemColor(QPalette::WindowText);
    const QString id = IdentificadorColorAspecto(Color);
    if (id.isEmpty())
        return Color;
    const QColor c = ColorTema(ValorTema(Activo().ColorSet, id));
    // A standard colour with no readable line in [Colores] turns black.
    return c.isValid() ? c : QColor(Qt::black);
}

QColor OscurecerColor(const QColor& Color, int Grado)
{
    // Halves go to the even neighbour: the default rounding of nearbyint.
    const double f = 1.0 - Grado / 100.0;
    // With Grado 50, 255 gives 127.5 and so 128, while 5 gives 2.5 and so 2. The bounds matter for
    // a Grado below 0 or above 100, which would leave the range of a byte.
    auto byte = [f](int v) { return qBound(0, int(std::nearbyint(v * f)), 255); };
    return QColor(byte(Color.red()), byte(Color.green()), byte(Color.blue()));
}

QString NombreFuenteEstandar()
{
    const QString features = Activo().ThemeFeatures;
    const int i = features.indexOf(QLatin1String("FontName="));
    if (i >= 0) {
        // 9 is the length of "FontName=". The name runs to the next comma, so "FontName=Arial,X"
        // gives "Arial"; an empty name falls through to the default.
        const QString resto = features.mid(i + 9);
        const QString nombre = resto.section(QLatin1Char(','), 0, 0).trimmed();
        if (!nombre.isEmpty())
            return nombre;
    }
    return QStringLiteral("Segoe UI");
}

int TamanoFuenteEstandar()
{
    return 8;
}

void AsignarBackgroundTema(QWidget* AForm)
{
    if (!AForm || ConfiguracionAplicacion().AspectoAplicacion == QLatin1String("Basic"))
        return;
    const TTemaAspecto& tema = Activo();
    // Each area tries the theme's image, then DefaultBackground.png, then the gradient, then the
    // palette's Dark. The gradient thus shows only when neither image loads.
    for (QMdiArea* area : AForm->findChildren<QMdiArea*>()) {
        QPixmap imagen;
        if (!tema.ImagenFondo.isEmpty())
            imagen.load(DirectorioEstilos() + tema.ImagenFondo);
        if (imagen.isNull())
            imagen.load(DirectorioEstilos() + QStringLiteral("DefaultBackground.png"));
        if (!imagen.isNull()) {
            area->setBackground(imagen);
        } else if (tema.FondoSuperior.isValid()) {
            // From 0 to 1 downwards, which in the mode set below means the full height of the
            // area.
            QLinearGradient degradado(0, 0, 0, 1);
            // Relative to the whole area, not to each repainted piece of it.
            degradado.setCoordinateMode(QGradient::StretchToDeviceMode);
            degradado.setColorAt(0, tema.FondoSuperior);
            degradado.setColorAt(1, tema.FondoInferior.isValid() ? tema.FondoInferior : tema.FondoSuperior);
            area->setBackground(QBrush(degradado));
        } else {
            area->setBackground(QApplication::palette().color(QPalette::Dark));
        }
    }
    auto* info = AForm->findChild<QLabel*>(QStringLiteral("ImagenZRB"));
    if (!info)
        info = AForm->findChild<QLabel*>(QStringLiteral("InfoTheme"));
    if (!info)
        return;
    // After this renaming a later call finds the label by its second name, so the function can run
    // again after each change of theme.
    info->setObjectName(QStringLiteral("InfoTheme"));
    // The hint is cut at each middle dot. "Uno·URL=abc·Dos" puts Uno and Dos on separate tooltip
    // lines and abc in the URL property; with several URL pieces the last one stays.
    const QStringList lineas = tema.ThemeHintText.split(QChar(0x00B7), Qt::SkipEmptyParts);
    QString hint = QStringLiteral("\n");
    QString url;
    for (const QString& l : lineas) {
        if (l.startsWith(QLatin1String("URL=")))
            url = l.mid(4);
        else
            hint += QStringLiteral("  ") + l + QStringLiteral("  \n");
    }
    info->setProperty("URL", url);
    info->setToolTip(hint);
    info->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    info->adjustSize();
    info->setCursor(Qt::PointingHandCursor);
    // A theme without a hint, or no theme at all, hides the label.
    info->setVisible(!lineas.isEmpty());
}
