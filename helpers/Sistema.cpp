/*
 * Handles files by mask, starts other programs, waits, and reports on the system for the
 * application. A mask is cut into folder and pattern, the pattern becomes an anchored expression,
 * and the deleting and listing functions match folder entries against it. A command line is split,
 * its first word is turned into a start code plus a path, and both starters go on only when the
 * code is kInicioCorrecto. The waits run a nested event loop when an application object exists and
 * block the thread otherwise, so their callers must expect events to be handled before they
 * return.
 */
#include "helpers/Sistema.h"

#include "helpers/Textos.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TCursorEspera.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <vector>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

namespace helpersSistema {

// A mask cut into its folder (with its final "/", empty for the current
// folder) and the pattern of its last part.
struct TMascaraArchivos {
    QString Carpeta;
    QString Patron;
};

TMascaraArchivos PartirMascara(QString Mascara)
{
    Mascara.replace(u'\\', u'/');
    const qsizetype barra = Mascara.lastIndexOf(u'/');
    TMascaraArchivos m;
    m.Patron = Mascara.mid(barra + 1);
    if (barra >= 0) {
        m.Carpeta = QDir::cleanPath(Mascara.left(barra + 1));
        // cleanPath drops the final slash except on the root, so "/" must not get a second one.
        // Callers join Carpeta and a name directly and depend on this slash.
        if (!m.Carpeta.endsWith(u'/'))
            m.Carpeta += u'/';
    }
    return m;
}

// Only the folder that is opened becomes "."; Carpeta itself stays empty, so the paths listed for
// a bare mask are plain names without "./" in front.
QDir CarpetaMascara(const TMascaraArchivos& m)
{
    return QDir(m.Carpeta.isEmpty() ? QStringLiteral(".") : m.Carpeta);
}

// "*" any run, "?" one character, everything else literally, case ignored;
// "*.*" stands for every name, as the old masks meant it.
QRegularExpression PatronExpresion(const QString& Patron)
{
    // Just the exact pattern "*.*" is widened, so it also takes "README". In any other pattern the
    // dot is literal: "a*.*" still needs a dot in the name.
    const QString p = Patron == QLatin1String("*.*") ? QStringLiteral("*") : Patron;
    QString re;
    for (const QChar c : p) {
        if (c == u'*')
            re += QStringLiteral(".*");
        else if (c == u'?')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the whole name match, so "*.bak" does not take "b.bak.old". The dot option
    // lets "*" and "?" also match a line break, which a file name may contain.
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

// Names are compared here rather than by QDir's own name filters, so the mask rules of
// PatronExpresion are the ones that count. Hidden entries appear only when Filtros asks for them.
QStringList EntradasQueCasan(const QDir& Carpeta, const QRegularExpression& Patron, QDir::Filters Filtros)
{
    QStringList r;
    for (const QString& nombre : Carpeta.entryList(Filtros | QDir::NoDotAndDotDot, QDir::Name))
        if (Patron.match(nombre).hasMatch())
            r.append(nombre);
    return r;
}

// Sorted without regard to case; names that differ only in case are
// different files here, so they are both kept, in a fixed order.
void OrdenarSinDuplicados(QStringList& Lista)
{
    // Equal strings must end up side by side, because std::unique drops only neighbours. Ignoring
    // case alone, "A", "a", "A" could stay in that order and keep both "A"; the second comparison
    // gives "A", "A", "a", which becomes "A", "a".
    std::sort(Lista.begin(), Lista.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    Lista.erase(std::unique(Lista.begin(), Lista.end()), Lista.end());
}

// The start codes of the old program starter, kept so that each failure has
// the message the users know.
constexpr int kInicioCorrecto = 32;
// Failure codes must stay below kInicioCorrecto, since EjecutarPrograma takes any code from 32 up
// as a successful start.
constexpr int kArchivoNoEncontrado = 2;
constexpr int kCaminoNoEncontrado = 3;
constexpr int kArchivoNoValido = 11;

// Where the program of a command line is, or why it cannot be run.
int LocalizarPrograma(const QString& Programa, QString& Ruta)
{
    if (Programa.isEmpty())
        return kArchivoNoEncontrado;
    // A bare name is looked up in the executable search path. Anything with a slash is taken as a
    // path, relative to the current folder when it does not start at the root.
    if (!Programa.contains(u'/')) {
        Ruta = QStandardPaths::findExecutable(Programa);
        return Ruta.isEmpty() ? kArchivoNoEncontrado : kInicioCorrecto;
    }
    const QFileInfo fi(Programa);
    // The parent folder decides the message: a missing "/opt/x/tool" gives kArchivoNoEncontrado
    // when "/opt/x" is a folder and kCaminoNoEncontrado when it is not.
    if (!fi.exists())
        return QFileInfo(fi.absolutePath()).isDir() ? kArchivoNoEncontrado : kCaminoNoEncontrado;
    // Folders are tested separately because they usually carry the execute permission too, which
    // there means leave to enter them.
    if (fi.isDir() || !fi.isExecutable())
        return kArchivoNoValido;
    Ruta = fi.absoluteFilePath();
    return kInicioCorrecto;
}

// EjecutarPrograma passes its whole command line as Programa, so the arguments appear in the
// message along with the program.
QString MensajeInicioPrograma(int Codigo, const QString& Programa)
{
    switch (Codigo) {
    case 0:
        return QStringLiteral("Memoria o Recursos Insuficientes.");
    case kArchivoNoEncontrado:
        return QStringLiteral("El archivo ") + Programa + QStringLiteral(" no ha sido encontrado.");
    case kCaminoNoEncontrado:
        return QStringLiteral("El camino(path) del archivo ") + Programa + QStringLiteral(" no ha sido encontrado.");
    case kArchivoNoValido:
        return QStringLiteral("El archivo ") + Programa + QStringLiteral(" no es válido o no es una aplicación Win32.");
    default:
        return QStringLiteral("Error desconocido de tipo ") + QString::number(Codigo) + u'.';
    }
}

// The program reads nothing from us; hidden, it writes nowhere either,
// otherwise it writes where we do.
void PrepararCanalesPrograma(QProcess& Proceso, bool Oculto)
{
    Proceso.setStandardInputFile(QProcess::nullDevice());
    if (Oculto) {
        Proceso.setStandardOutputFile(QProcess::nullDevice());
        Proceso.setStandardErrorFile(QProcess::nullDevice());
    } else {
        // Forwarding lets the child write to our own streams, so no output collects in QProcess
        // buffers that nothing here reads.
        Proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    }
}

// Both waiting functions ask this before opening a nested event loop, so none is begun once the
// application is on its way out.
bool AplicacionTerminando()
{
    return QCoreApplication::closingDown() || fw::ui::TMessageService::Instance().TerminacionSolicitada;
}

bool EsLoopback(const in_addr& Direccion)
{
    return (ntohl(Direccion.s_addr) >> 24) == 127;
}

// An address that cannot be converted gives an empty string, which the callers treat as no address
// found.
QString TextoIPv4(const in_addr& Direccion)
{
    char texto[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &Direccion, texto, sizeof texto) ? QString::fromLatin1(texto) : QString();
}

// The first IPv4 address of an interface that is up and not a loopback.
QString DireccionInterfaz()
{
    ifaddrs* lista = nullptr;
    if (getifaddrs(&lista) != 0)
        return QString();
    QString r;
    // The loop ends through its condition once r is filled, so freeifaddrs below is reached on
    // every path that obtained the list.
    for (ifaddrs* i = lista; i && r.isEmpty(); i = i->ifa_next) {
        // An interface may have no address at all, so the null test has to come before the family
        // is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
            continue;
        const in_addr& d = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        if (!EsLoopback(d))
            r = TextoIPv4(d);
    }
    freeifaddrs(lista);
    return r;
}

// The host name's first IPv4 address, a loopback one only when there is no
// other (nor on the interfaces: many systems map their own name to 127.0.1.1).
QString DireccionEquipo(const QString& Nombre)
{
    QString loopback;
    addrinfo pista = {};
    pista.ai_family = AF_INET;
    // Fixing one socket type keeps getaddrinfo from repeating each address for every type.
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (getaddrinfo(Nombre.toLocal8Bit().constData(), nullptr, &pista, &lista) == 0) {
        for (addrinfo* a = lista; a; a = a->ai_next) {
            if (a->ai_family != AF_INET)
                continue;
            const in_addr& d = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
            if (!EsLoopback(d)) {
                // The text is made before the list is freed, because d refers to memory inside
                // that list.
                const QString r = TextoIPv4(d);
                freeaddrinfo(lista);
                return r;
            }
            if (loopback.isEmpty())
                loopback = TextoIPv4(d);
        }
        freeaddrinfo(lista);
    }
    // Reached when the name did not resolve or resolved only to loopback addresses. If the
    // interfaces give nothing and no loopback was remembered, the result is empty and
    // NombreDireccionEquipo reports the failure.
    const QString interfaz = DireccionInterfaz();
    return interfaz.isEmpty() ? loopback : interfaz;
}

bool LlenarVersionSO(TInfoVersionSO& Info)
{
    Info = TInfoVersionSO();
    Info.Tamano = kTamanoInfoVersionSO;
    static const QRegularExpression numeros(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    // Only the leading numbers count: "6.1.0-18-amd64" gives 6, 1 and 0. In "6.1" the third group
    // is empty and toInt turns it into 0.
    const QRegularExpressionMatch m = numeros.match(QSysInfo::kernelVersion());
    // Tamano is already set at this point, so after a false result the caller has to clear the
    // record itself, as ObtenerVersionSO does.
    if (!m.hasMatch())
        return false;
    Info.VersionMayor = m.captured(1).toInt();
    Info.VersionMenor = m.captured(2).toInt();
    Info.NumeroCompilacion = m.captured(3).toInt();
    Info.IdPlataforma = QSysInfo::kernelType() == QLatin1String("winnt") ? kIdPlataformaWindowsNT : kIdPlataformaOtra;
    Info.TextoServicePack = QSysInfo::prettyProductName();
    return true;
}

QScreen* PantallaPrincipal()
{
    // Screens exist only under a GUI application. With a console application, or with no
    // application object, the cast gives null and the callers use the default density.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    // The main window comes from a callable that may be unset or may return null; in either case
    // the primary screen is used, which can itself be null when no screen is connected.
    const auto& ventana = fw::ui::TMessageService::Instance().VentanaPrincipal;
    if (QWidget* w = ventana ? ventana() : nullptr)
        if (QScreen* s = w->screen())
            return s;
    return QGuiApplication::primaryScreen();
}

constexpr int kPuntosPorPulgadaDefecto = 96;

} // namespace helpersSistema

bool CopiarArchivo(const QString& Origen, const QString& Destino)
{
    QFile origen(Origen);
    if (QFileInfo(Origen).isDir() || !origen.open(QIODevice::ReadOnly))
        return false;
    // Written beside Destino under a unique name and renamed over it at the
    // end: a failed copy never leaves half a file in Destino's place.
    QSaveFile destino(Destino);
    if (!destino.open(QIODevice::WriteOnly))
        return false;
    // Copying in blocks of 1 MiB bounds the memory used: a file of 2.5 MiB takes three reads. An
    // empty source skips the loop, and commit then leaves an empty Destino.
    constexpr qint64 kBloque = 1 << 20;
    while (!origen.atEnd()) {
        const QByteArray bloque = origen.read(kBloque);
        // An empty block alone is not a failure, so the error state is checked as well. Cancelling
        // makes commit return false, which is how both read and write failures reach the caller.
        if (bloque.isEmpty() && origen.error() != QFileDevice::NoError) {
            destino.cancelWriting();
            break;
        }
        if (destino.write(bloque) != bloque.size()) {
            destino.cancelWriting();
            break;
        }
    }
    if (!destino.commit())
        return false;
    // Permissions are copied once the file is in place, and the outcome is not checked: a copy
    // with complete contents counts as a success even if its permissions could not be set.
    QFile::setPermissions(Destino, origen.permissions());
    return true;
}

bool BorrarArchivos(const QString& Mascara)
{
    const helpersSistema::TMascaraArchivos m = helpersSistema::PartirMascara(Mascara);
    const QDir carpeta = helpersSistema::CarpetaMascara(m);
    if (!carpeta.exists() || !carpeta.isReadable())
        return false;
    const QRegularExpression patron = helpersSistema::PatronExpresion(m.Patron);
    // "." and ".." are folders of every folder: a mask that takes them in
    // cannot have deleted everything it matched.
    bool todo = !patron.match(QStringLiteral(".")).hasMatch() && !patron.match(QStringLiteral("..")).hasMatch();
    // System adds entries that the plain filters skip on Unix, such as links whose target is gone,
    // sockets and pipes.
    const QDir::Filters todas = QDir::AllEntries | QDir::Hidden | QDir::System;
    // The names are all collected before the first deletion, so removing files does not disturb
    // the iteration.
    for (const QString& nombre : helpersSistema::EntradasQueCasan(carpeta, patron, todas)) {
        const QString ruta = carpeta.filePath(nombre);
        const QFileInfo fi(ruta);
        // isDir follows links, so a link to a folder needs the extra test: the link itself is
        // removed and its target is left alone. A failure only lowers the result, and the loop
        // continues with the remaining names.
        if ((fi.isDir() && !fi.isSymLink()) || !QFile::remove(ruta))
            todo = false;
    }
    return todo;
}

void ListarArchivosRecursivo(const QString& Mascaras, QString& Resultado)
{
    fw::ui::TCursorEspera cursor;
    QStringList nivel, archivos;
    for (const QString& linea : LineasTexto(Mascaras))
        if (!linea.isEmpty())
            nivel.append(linea);
    helpersSistema::OrdenarSinDuplicados(nivel);

    // A folder reached again through a link would repeat the tree forever.
    QSet<QString> recorridas;
    // The tree is walked one level at a time: each pass reads the masks of nivel and gathers those
    // of the next depth in siguiente, until a level yields no folders.
    while (!nivel.isEmpty()) {
        QStringList siguiente;
        for (const QString& mascara : nivel) {
            const helpersSistema::TMascaraArchivos m = helpersSistema::PartirMascara(mascara);
            const QDir carpeta = helpersSistema::CarpetaMascara(m);
            // The canonical path resolves links, so two routes to one folder compare equal. It is
            // empty for a folder that does not exist, and that mask is skipped without an error.
            const QString canonica = QFileInfo(carpeta.path()).canonicalFilePath();
            if (canonica.isEmpty() || recorridas.contains(canonica + u'\n' + m.Patron))
                continue;
            recorridas.insert(canonica + u'\n' + m.Patron);
            const QRegularExpression patron = helpersSistema::PatronExpresion(m.Patron);
            for (const QString& nombre : helpersSistema::EntradasQueCasan(carpeta, patron, QDir::Files))
                archivos.append(m.Carpeta + nombre);
            for (const QString& nombre : helpersSistema::EntradasQueCasan(carpeta, patron, QDir::Dirs))
                siguiente.append(m.Carpeta + nombre + QStringLiteral("/*.*"));
        }
        helpersSistema::OrdenarSinDuplicados(siguiente);
        nivel = siguiente;
    }

    QStringList lista;
    for (const QString& archivo : archivos) {
        // Searching from position 1 passes over the root slash. "/copias/s/b.bak" has further
        // slashes at 7 and 9, which adds "/copias" and "/copias/s" before the file itself.
        for (qsizetype i = archivo.indexOf(u'/', 1); i > 0; i = archivo.indexOf(u'/', i + 1))
            lista.append(archivo.left(i));
        lista.append(archivo);
    }
    // Files of one folder each added the same parents, so duplicates are removed here. Sorting
    // also puts a folder ahead of what lies under it, since a prefix sorts before any longer text.
    helpersSistema::OrdenarSinDuplicados(lista);
    Resultado = lista.isEmpty() ? QString() : TextoLineas(lista);
}

void EjecutarPrograma(const QString& Programa, const QString& Modo)
{
    // Minimised and maximised windows mean nothing to a started program;
    // the words are still read in their old order so that "Oculto" loses
    // to either, as it always did.
    const bool oculto = !Modo.contains(QLatin1String("Minimizado")) && !Modo.contains(QLatin1String("Maximizado"))
                        && Modo.contains(QLatin1String("Oculto"));
    QStringList argumentos = QProcess::splitCommand(Programa);
    QString ruta;
    // takeFirst leaves just the arguments in the list. A blank command line is passed on as an
    // empty name, which gives kArchivoNoEncontrado.
    int codigo = helpersSistema::LocalizarPrograma(argumentos.isEmpty() ? QString() : argumentos.takeFirst(), ruta);
    if (codigo == helpersSistema::kInicioCorrecto) {
        // A local object is enough here: the detached program does not depend on it and keeps
        // running after it is destroyed.
        QProcess proceso;
        proceso.setProgram(ruta);
        proceso.setArguments(argumentos);
        helpersSistema::PrepararCanalesPrograma(proceso, oculto);
        if (!proceso.startDetached())
            codigo = helpersSistema::kArchivoNoValido;
    }
    if (codigo >= helpersSistema::kInicioCorrecto || Modo.contains(QLatin1String("SinMensaje")))
        return;
    fw::ui::TMessageService::Instance().ShowMessage(helpersSistema::MensajeInicioPrograma(codigo, Programa));
}

int EjecutarProgramaEsperar(const QString& LineaComandos, int ModoVentana, const QString& Plataforma)
{
    // A console tool ("MSDOS") is run like any other program: directly,
    // without a shell and without a console of its own.
    Q_UNUSED(Plataforma);
    QStringList argumentos = QProcess::splitCommand(LineaComandos);
    QString ruta;
    // The empty test must stay first, because takeFirst needs a list with at least one element.
    if (argumentos.isEmpty()
        || helpersSistema::LocalizarPrograma(argumentos.takeFirst(), ruta) != helpersSistema::kInicioCorrecto)
        return -1;

    // Created on the heap because the object may have to outlive this call, when the application
    // quits before the program ends.
    auto* proceso = new QProcess;
    proceso->setProgram(ruta);
    proceso->setArguments(argumentos);
    helpersSistema::PrepararCanalesPrograma(*proceso, ModoVentana == kModoVentanaOculta);
    proceso->start();
    if (!proceso->waitForStarted(-1)) {
        delete proceso;
        return -1;
    }
    // Without an application object there is no event processing to keep alive, so the thread
    // simply blocks until the program ends.
    if (!QCoreApplication::instance()) {
        proceso->waitForFinished(-1);
        delete proceso;
        return 0;
    }
    if (!helpersSistema::AplicacionTerminando()) {
        // The loop also ends when the application quits (QCoreApplication::exit
        // leaves every running loop).
        QEventLoop espera;
        QObject::connect(proceso, &QProcess::finished, &espera, &QEventLoop::quit);
        // A program already known to have ended will not emit finished again, so entering the loop
        // then would leave nothing to stop it.
        if (proceso->state() != QProcess::NotRunning)
            espera.exec();
    }
    if (proceso->state() == QProcess::NotRunning) {
        delete proceso;
    } else {
        // Destroying a QProcess kills its program: this one is left to end on
        // its own and freed then.
        QObject::connect(proceso, &QProcess::finished, proceso, &QObject::deleteLater);
    }
    return 0;
}

int EjecutarProgramaMSDOS(const QString& LineaComandos, int ModoVentana)
{
    return EjecutarProgramaEsperar(LineaComandos, ModoVentana, QStringLiteral("MSDOS"));
}

bool EsEjecutable(const QString& Nombre)
{
    if (Nombre.isEmpty())
        return false;
    // applicationFilePath needs an application object; before one exists, the Linux link to the
    // running binary gives the same path.
    const QString ruta = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                      : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString archivo = QFileInfo(ruta).fileName().toUpper();
    return archivo.contains(Nombre.toUpper());
}

void Esperar(int Milisegundos)
{
    if (Milisegundos <= 0)
        return;
    if (!QCoreApplication::instance()) {
        // The cast cannot wrap, since zero and negative values have already returned.
        QThread::msleep(static_cast<unsigned long>(Milisegundos));
        return;
    }
    if (helpersSistema::AplicacionTerminando())
        return;
    // Waiting in an event loop runs timers and user actions without keeping
    // a processor busy; the loop also ends when the application quits.
    QEventLoop espera;
    // The precise type avoids the tolerance of coarse timers. With espera as the receiver, a timer
    // still pending when the loop ends early is dropped together with it.
    QTimer::singleShot(Milisegundos, Qt::PreciseTimer, &espera, &QEventLoop::quit);
    espera.exec();
}

void NuevoGUID(QString& Resultado)
{
    Resultado = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool ObtenerVersionSO(TInfoVersionSO& Info)
{
    if (helpersSistema::LlenarVersionSO(Info) || helpersSistema::LlenarVersionSO(Info))
        return true;
    // The failed attempt left Tamano filled, so the record is cleared to give callers the 0 that
    // marks a failure.
    Info = TInfoVersionSO();
    return false;
}

void VersionWindows(QString& Resultado)
{
    // Qt gives kernel names in lower case, so "linux" becomes "Linux" by raising its first letter.
    // "winnt" is handled apart because that rule would give "Winnt".
    const QString nucleo = QSysInfo::kernelType();
    QString base;
    if (nucleo == QLatin1String("winnt"))
        base = QStringLiteral("Windows NT");
    else if (!nucleo.isEmpty())
        base = nucleo.left(1).toUpper() + nucleo.mid(1);
    else
        base = QStringLiteral("Desconocida");
    const QString producto = QSysInfo::prettyProductName();
    Resultado = QStringLiteral("PlataformaBase=") + base + QStringLiteral("\r\n") + QStringLiteral("Plataforma=")
                + (producto.isEmpty() ? QStringLiteral("Desconocida") : producto) + QStringLiteral("\r\n")
                + QStringLiteral("Version=") + QSysInfo::productVersion() + QStringLiteral(" (Build ")
                + QSysInfo::kernelVersion() + QStringLiteral(")\r\n") + QStringLiteral("Nivel=");
}

QString UsuarioSistemaOperativo()
{
    const uid_t usuario = geteuid();
    // getpwuid_r stores its strings in this buffer and registro only points into it, so the name
    // is converted to a QString before the buffer goes away.
    std::vector<char> memoria(16384);
    passwd registro{};
    passwd* resultado = nullptr;
    // An unknown user is not an error for this call: it returns 0 with resultado null, so both are
    // tested. Any failure, a buffer too small included, falls through to the numeric id.
    if (getpwuid_r(usuario, &registro, memoria.data(), memoria.size(), &resultado) == 0 && resultado
        && resultado->pw_name && *resultado->pw_name)
        return QString::fromLocal8Bit(resultado->pw_name);
    return QString::number(usuario);
}

bool NombreDireccionEquipo(QString& NombreEquipo, QString& DireccionIP, QString& Error)
{
    Error.clear();
    char nombre[256] = {};
    // Passing one byte less than the zeroed array holds keeps a final null even if the host name
    // was cut short.
    if (gethostname(nombre, sizeof nombre - 1) != 0) {
        NombreEquipo = QStringLiteral("Unknown");
        DireccionIP = QStringLiteral("Unknown");
        Error = QStringLiteral("gethostname failed");
        return false;
    }
    NombreEquipo = QString::fromLocal8Bit(nombre);
    DireccionIP = helpersSistema::DireccionEquipo(NombreEquipo);
    // Only the address is replaced here; NombreEquipo keeps the real host name, unlike in the
    // failure above.
    if (DireccionIP.isEmpty()) {
        DireccionIP = QStringLiteral("Unknown");
        Error = QStringLiteral("gethostbyname failed");
        return false;
    }
    return true;
}

int ResolucionHorizontalPantalla()
{
    const QScreen* s = helpersSistema::PantallaPrincipal();
    // Fractional densities are rounded to the nearest integer, so 120.4 gives 120.
    return s ? qRound(s->logicalDotsPerInchX()) : helpersSistema::kPuntosPorPulgadaDefecto;
}

int ResolucionVerticalPantalla()
{
    const QScreen* s = helpersSistema::PantallaPrincipal();
    return s ? qRound(s->logicalDotsPerInchY()) : helpersSistema::kPuntosPorPulgadaDefecto;
}
