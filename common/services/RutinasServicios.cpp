/*
 * Rewrites lists and sections of text, translates colours, runs programs and writes batch files,
 * reads and sets Qt properties by name, and works out the magnified DPI and the rounding of money.
 * Most routines stand alone and give a text result through their last parameter. The shared state
 * is gDPIMagnificado, the DPI values of the application's configuration and the decimals held in
 * TModuloDatos. CalcularMagnificacion needs the configuration loaded first, and it changes the
 * base DPI it started from.
 */
#include "common/services/RutinasServicios.h"

#include "data/TModuloDatos.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "helpers/NombresTipos.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "platform/widgets/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QMetaProperty>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QStringConverter>
#include <QStringEncoder>
#include <QSysInfo>
#include <QThread>
#include <QWidget>
#include <cmath>

namespace rutinasServicios {

// Stays at 96 until CalcularMagnificacion or SetDPIMagnificado changes it.
int gDPIMagnificado = 96;

void MostrarPlano(const QString& Texto)
{
    fw::ui::TMessageService::Instance().ShowMessage(Texto);
}

struct TColorIdentificado {
    int Rojo, Verde, Azul;
    const char* Identificador;
};

// Grey and silver have two identifiers each; the dark and light ones are
// the names given back.
constexpr TColorIdentificado kColoresIdentificados[] = {
    {0, 0, 0, "clBlack"},       {128, 0, 0, "clMaroon"},         {0, 128, 0, "clGreen"},
    {128, 128, 0, "clOlive"},   {0, 0, 128, "clNavy"},           {128, 0, 128, "clPurple"},
    {0, 128, 128, "clTeal"},    {128, 128, 128, "clDkGray"},     {192, 192, 192, "clLtGray"},
    {255, 0, 0, "clRed"},       {0, 255, 0, "clLime"},           {255, 255, 0, "clYellow"},
    {0, 0, 255, "clBlue"},      {255, 0, 255, "clFuchsia"},      {0, 255, 255, "clAqua"},
    {255, 255, 255, "clWhite"}, {192, 220, 192, "clMoneyGreen"}, {166, 202, 240, "clSkyBlue"},
    {255, 251, 240, "clCream"}, {160, 160, 164, "clMedGray"},
};

// A form shown inside an MDI area is not a window of its own for Qt, so it is recognised by its
// direct parent, tested by class name.
bool EsFormularioServicios(const QObject* Objeto)
{
    const auto* w = qobject_cast<const QWidget*>(Objeto);
    return w && (w->isWindow() || (w->parentWidget() && w->parentWidget()->inherits("QMdiSubWindow")));
}

// Blanks around the number are accepted: " 12 " gives 12. Empty text, other characters or a value
// too large for an int give Defecto.
int EnteroOr(const QString& Texto, int Defecto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : Defecto;
}

} // namespace rutinasServicios

using namespace rutinasServicios;

// ------------------------------------------------ lists and sections

void ExtraerTokenDesdeFinal(int Indice, const QString& Texto, const QString& Delimitador, QString& Resultado)
{
    const QString delimitador = Delimitador.isEmpty() ? QStringLiteral("|") : Delimitador;
    const int n = ContarOcurrencias(delimitador, Texto);
    // A text with n delimiters has pieces 0 to n, and Indice is held within that range. In
    // "a|b|c", 0 gives "c", 2 gives "a", 7 also gives "a", and a negative index gives "c".
    ExtraerToken(n - qMin(n, qMax(0, Indice)), Texto, delimitador, Resultado);
}

void QuitarDuplicadosLista(const QString& Texto, const QString& Separador, QString& Resultado)
{
    // Nothing can be cut without a separator, so the text comes back unchanged.
    if (Separador.isEmpty()) {
        Resultado = Texto;
        return;
    }
    const QStringList items = Texto.split(Separador);
    const bool separadorFinal = Texto.endsWith(Separador);
    // Splitting "A;B;" yields a third, empty piece that is no item of the list; it is left out
    // here and the closing separator is put back when joining.
    const int cuantos = separadorFinal ? int(items.size()) - 1 : int(items.size());
    QSet<QString> vistos;
    QStringList tomados;
    bool ultimoTomado = false;
    for (int i = 0; i < cuantos; ++i) {
        // Repeats are found without regard to case, and the spelling met first is the one kept.
        const QString clave = items.at(i).toCaseFolded();
        // After the loop this tells whether the list's last item was kept. "A;b;a" ends with a
        // dropped repeat and gives "A;b;", while "A;b" stays as it is.
        ultimoTomado = !vistos.contains(clave);
        if (ultimoTomado) {
            vistos.insert(clave);
            tomados << items.at(i);
        }
    }
    QString r;
    for (int i = 0; i < tomados.size(); ++i) {
        r += tomados.at(i);
        // The list's own last item keeps a separator only when the list
        // ended with one; an item followed by a dropped repeat keeps it.
        if (i + 1 < tomados.size() || separadorFinal || !ultimoTomado)
            r += Separador;
    }
    Resultado = r;
}

// True means that Texto was already a valid identifier; Resultado holds a usable form either way,
// except for an empty text, which stays empty and gives false.
bool NormalizarIdentificador(const QString& Texto, QString& Resultado)
{
    Resultado = Texto;
    if (Texto.isEmpty())
        return false;
    bool cambiado = false;
    if (Resultado.at(0) >= u'0' && Resultado.at(0) <= u'9') {
        // The leading digit is replaced, not prefixed: "1abc" becomes "_abc", so the length does
        // not grow.
        Resultado[0] = u'_';
        cambiado = true;
    }
    if (Resultado.size() > 25) {
        Resultado.truncate(25);
        cambiado = true;
    }
    for (QChar& c : Resultado) {
        // Only unaccented letters, digits and the underscore pass. An accented letter or a blank
        // becomes "_", one for one.
        const bool valido =
            c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!valido) {
            c = u'_';
            cambiado = true;
        }
    }
    return !cambiado;
}

void AsignarSeccionTexto(const QString& Seccion, const QString& Texto, const QString& Contenido, QString& Resultado)
{
    // Work is done on a copy and Resultado is assigned last, so the caller may pass the same
    // string as Texto and Resultado. An empty Seccion changes no section and only tidies the line
    // breaks.
    QString r = Texto;
    if (!Seccion.isEmpty()) {
        QString seccion = Seccion;
        // The name is accepted with or without its brackets: "[A]" and "A" mean the same section.
        if (seccion.startsWith(u'['))
            seccion = seccion.mid(1).remove(u']');
        const QString cabecera = QLatin1Char('[') + seccion + QLatin1Char(']');
        QString cuerpo;
        TextoEntre(r, cabecera + QStringLiteral("\r\n"), QStringLiteral("["), cuerpo);
        r.remove(cabecera + QStringLiteral("\r\n") + cuerpo);
        r.remove(cabecera); // a header left at the very end, without its line break
        // The section is put at the end, whatever its place before. Setting A to "3" in a text
        // with [A] holding 1 and then [B] holding 2 leaves [B] with 2 first and [A] with 3 after
        // it.
        r += QStringLiteral("\r\n") + cabecera + QStringLiteral("\r\n") + Contenido;
    }
    QString reducido;
    // Three line breaks in a row shrink to two, which leaves at most one blank line between
    // sections.
    ReemplazarRepetido(QStringLiteral("\r\n\r\n\r\n"), QStringLiteral("\r\n\r\n"), r, reducido);
    qsizetype inicio = 0;
    // The break added before the header would open the text when no other section exists, so
    // leading breaks are dropped.
    while (inicio < reducido.size() && (reducido.at(inicio) == u'\r' || reducido.at(inicio) == u'\n'))
        ++inicio;
    Resultado = reducido.mid(inicio);
}

// ------------------------------------------------------------ colours

void NombreColorIdentificador(const QColor& Color, QString& Resultado)
{
    // Red, green and blue must match exactly and the alpha is not looked at; a colour outside the
    // table gives the empty text.
    Resultado.clear();
    for (const TColorIdentificado& c : kColoresIdentificados)
        if (Color.red() == c.Rojo && Color.green() == c.Verde && Color.blue() == c.Azul) {
            Resultado = QString::fromLatin1(c.Identificador);
            return;
        }
}

QColor ColorDeTexto(const QString& Texto)
{
    if (!Texto.startsWith(u'$'))
        return ColorDeNombre(Texto);
    bool ok = false;
    // The "$" and the two characters after it are skipped; the six digits left run blue, green,
    // red. "$00FF8000" leaves "FF8000", which is red 0, green 128, blue 255.
    const QString hex = Texto.mid(3, 6);
    const uint valor = hex.toUInt(&ok, 16);
    // Fewer than six digits or a character that is not hexadecimal gives black.
    if (!ok || hex.size() != 6)
        return QColor(0, 0, 0);
    return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF));
}

// ---------------------------------------------------- system and files

QString DirectorioTemporalSistema()
{
    QString carpeta = QDir::tempPath();
    // Callers can append a file name directly, since the path ends in exactly the slash added here
    // or its own.
    if (!carpeta.endsWith(u'/'))
        carpeta += u'/';
    return carpeta;
}

QString NombreEquipoLocal()
{
    return QSysInfo::machineHostName().left(259);
}

void EjecutarProcesoOculto(const QString& Programa, const QString& LineaComandos)
{
    // Destroying a QProcess kills a program still running, so the function returns only after the
    // program ends. Meanwhile it waits in steps of 50 ms and handles events between them, so the
    // user can trigger other actions before the caller continues.
    QProcess proceso;
    proceso.setProgram(Programa);
    proceso.setArguments(QProcess::splitCommand(LineaComandos));
    // What the program writes goes to this process's own output and error channels.
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    proceso.start();
    if (!proceso.waitForStarted()) {
        MostrarPlano(QStringLiteral("Error de Creación del Proceso: ") + QString::number(int(proceso.error())));
        return;
    }
    // The interface stays alive while the program runs.
    while (!proceso.waitForFinished(50))
        if (proceso.state() == QProcess::NotRunning)
            break;
        else
            QCoreApplication::processEvents();
}

bool CrearArchivoBat(const QString& NombreArchivo, const QString& Texto)
{
    QStringList lineas = LineasTexto(Texto);
    QString contenido;
    for (const QString& linea : lineas)
        contenido += linea + QStringLiteral("\r\n");
    // The text is written in the system's own encoding, not necessarily UTF-8.
    QStringEncoder codificador(QStringConverter::System);
    const QByteArray datos = codificador.encode(contenido);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure part
    // way leaves an existing file as it was.
    QSaveFile archivo(NombreArchivo);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(datos) != datos.size() || !archivo.commit()) {
        MostrarPlano(QStringLiteral("Error de Creación del Archivo (.bat). Motivo: ") + archivo.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------- components

QWidget* FormularioPropietario(const QObject* Componente)
{
    // The search starts at the parent, so a component that is itself a form gives the form above
    // it, or null. The cast is sound because EsFormularioServicios accepts only widgets.
    for (QObject* o = Componente ? Componente->parent() : nullptr; o; o = o->parent())
        if (EsFormularioServicios(o))
            return static_cast<QWidget*>(o);
    return nullptr;
}

QVariant LeerPropiedad(const QObject* Componente, const QString& NombrePropiedad)
{
    // A missing component, an unknown property or an unreadable value gives an empty text, not an
    // invalid QVariant.
    if (!Componente)
        return QString();
    const QMetaObject* meta = Componente->metaObject();
    const int indice = meta->indexOfProperty(NombrePropiedad.toLatin1().constData());
    // Not declared by the class, but it may have been set on this object as a dynamic property.
    if (indice < 0) {
        const QVariant dinamica = Componente->property(NombrePropiedad.toLatin1().constData());
        return dinamica.isValid() ? dinamica : QVariant(QString());
    }
    const QMetaProperty propiedad = meta->property(indice);
    const QVariant valor = propiedad.read(Componente);
    if (!valor.isValid())
        return QString();
    // Enumerations come back as key names and not numbers, flags as names joined by "|", which is
    // the form AsignarPropiedad takes. A number without a key gives the empty text.
    if (propiedad.isEnumType()) {
        const QMetaEnum e = propiedad.enumerator();
        const int n = valor.toInt();
        return QString::fromLatin1(e.isFlag() ? e.valueToKeys(n) : QByteArray(e.valueToKey(n)));
    }
    return valor;
}

void AsignarPropiedad(QObject* Componente, const QString& NombrePropiedad, const QVariant& Valor)
{
    if (!Componente)
        return;
    const QMetaObject* meta = Componente->metaObject();
    const int indice = meta->indexOfProperty(NombrePropiedad.toLatin1().constData());
    // Dynamic properties can be read by LeerPropiedad but are not created or changed here.
    if (indice < 0)
        return;
    const QMetaProperty propiedad = meta->property(indice);
    if (!propiedad.isWritable())
        return;
    // A text for an enumeration must be a key name; an unknown one leaves the property as it was.
    // The return below keeps that text from reaching the plain write, while numbers go straight to
    // it.
    if (propiedad.isEnumType() && Valor.typeId() == QMetaType::QString) {
        const QMetaEnum e = propiedad.enumerator();
        bool ok = false;
        const QByteArray nombre = Valor.toString().toLatin1();
        const int n = e.isFlag() ? e.keysToValue(nombre.constData(), &ok) : e.keyToValue(nombre.constData(), &ok);
        if (ok)
            propiedad.write(Componente, n);
        return;
    }
    propiedad.write(Componente, Valor);
}

// ------------------------------------------ magnification and currency

int DPIMagnificado()
{
    return gDPIMagnificado;
}

void SetDPIMagnificado(int Valor)
{
    gDPIMagnificado = Valor;
}

void CalcularMagnificacion(const QString& Magnificacion, const QString& Dimensiones, int AnchoPantalla)
{
    TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    if (!c.ModalidadCoat)
        return;
    gDPIMagnificado = c.DPIBase;
    if (Magnificacion != QLatin1String("Auto")) {
        QString dpi;
        // "(144dpi)" inside the text gives 144; without a number there, the applied DPI is used.
        TextoEntre(Magnificacion, QStringLiteral("("), QStringLiteral("dpi)"), dpi);
        gDPIMagnificado = EnteroOr(dpi, c.DPIAplicado);
    } else if (Dimensiones != QLatin1String("FullScreen")) {
        QString tamano, ancho, alto;
        // The size is the second word, in the form "1920x1080"; a part that is not a number falls
        // back to 1280 or 720.
        ExtraerToken(1, Dimensiones, QStringLiteral(" "), tamano);
        ExtraerToken(0, tamano, QStringLiteral("x"), ancho);
        ExtraerToken(1, tamano, QStringLiteral("x"), alto);
        const double w = EnteroOr(ancho, 1280) - 16;
        const double h = EnteroOr(alto, 720) - 56;
        // The larger ratio belongs to the tighter side, so that side limits the magnification. For
        // 1920x1080 the ratios are about 0.509 and 0.595; with both DPI values at 96 this gives
        // 161, lowered below to 156, a multiple of 12.
        const double razon = qMax(969.0 / w, 609.0 / h);
        const int dpi = int(std::trunc((c.DPIAplicado / 96.0) * (c.DPIBase / razon)));
        gDPIMagnificado = dpi - dpi % 12;
    } else {
        int ancho = AnchoPantalla;
        // Without a width from the caller the primary screen is asked, which needs a
        // QGuiApplication; failing that the width is 0 and no step is added.
        if (ancho <= 0) {
            const QScreen* pantalla = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                          ? QGuiApplication::primaryScreen()
                                          : nullptr;
            ancho = pantalla ? pantalla->geometry().width() : 0;
        }
        // The division is between integers: 144 over 96 counts as 1 and gives a step of 12, 192
        // over 96 gives 24.
        const int paso = (c.DPIBase > 0 ? c.DPIAplicado / c.DPIBase : 1) * 12;
        int pasos = 0;
        if (ancho >= 2160)
            pasos = 3;
        else if (ancho >= 1440)
            pasos = 2;
        else if (ancho >= 1280)
            pasos = 1;
        // With both DPI values at 96, a screen 1920 wide takes two steps of 12 and gives 120.
        gDPIMagnificado = c.DPIAplicado + pasos * paso;
    }
    // Must come last, since the branches above need the old base. A second call starts from the
    // new one and can give another result.
    c.DPIBase = c.DPIAplicado;
}

int DecimalesMonedaBase()
{
    return TModuloDatos::DecimalesMonedaBase;
}

void SetDecimalesMonedaBase(int Decimales)
{
    // The value is a static of TModuloDatos, so a change reaches the whole program at once.
    TModuloDatos::DecimalesMonedaBase = Decimales;
}

double RedondearMoneda(double Valor)
{
    // The decimals are read on each call, so a change applies to the next amount rounded.
    return RedondearDecimales(TModuloDatos::DecimalesMonedaBase, Valor);
}
