/*
 * Settles where the program finds and puts its files. The setters store what start-up decides in a
 * normalised form, and the getters fall back on a default, worked out at each call, while nothing
 * is stored. The relative INI name and other relative file names are joined to the working folder
 * only when asked for, so they follow a later change of it. The temporary folder is made at first
 * need and kept for later calls, until its base changes or the settings are reset.
 */
#include "data/ConfiguracionPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

const QString kNombreINIPorDefecto = QStringLiteral("RAVAVU.INI");

// An empty name stays empty; adding the bar to it would turn "not set" into the root folder "/".
QString ConBarraFinal(const QString& Directorio)
{
    QString d = QDir::fromNativeSeparators(Directorio);
    if (!d.isEmpty() && !d.endsWith(u'/'))
        d += u'/';
    return d;
}

} // namespace

TConfiguracionPrograma::TConfiguracionPrograma() = default;
// Defined here and not in the header, where QTemporaryDir is only declared: the unique_ptr needs
// the full type to destroy it.
TConfiguracionPrograma::~TConfiguracionPrograma() = default;

TConfiguracionPrograma& ConfiguracionPrograma()
{
    // Built at the first call and destroyed at normal program exit, which is when the temporary
    // folder is removed from disk.
    static TConfiguracionPrograma configuracion;
    return configuracion;
}

QString TConfiguracionPrograma::DirectorioTrabajo() const
{
    return directorioTrabajo_.isEmpty() ? ConBarraFinal(QDir::currentPath()) : directorioTrabajo_;
}

void TConfiguracionPrograma::SetDirectorioTrabajo(const QString& Directorio)
{
    // A relative folder is resolved against the current folder at this moment, so a later change
    // of the current folder does not move it. With "/srv" current, "datos" is stored as
    // "/srv/datos/".
    directorioTrabajo_ = Directorio.isEmpty() ? QString() : ConBarraFinal(QDir(Directorio).absolutePath());
}

QString TConfiguracionPrograma::DirectorioEjecutable() const
{
    if (!directorioEjecutable_.isEmpty())
        return directorioEjecutable_;
    // Qt knows the executable's folder only once the application object exists; before that the
    // working folder stands in for it.
    return QCoreApplication::instance() ? ConBarraFinal(QCoreApplication::applicationDirPath()) : DirectorioTrabajo();
}

void TConfiguracionPrograma::SetDirectorioEjecutable(const QString& Directorio)
{
    directorioEjecutable_ = Directorio.isEmpty() ? QString() : ConBarraFinal(QDir(Directorio).absolutePath());
}

QString TConfiguracionPrograma::DirectorioTemporal()
{
    if (!temporal_ || !temporal_->isValid()) {
        QString base = directorioTemporalBase_;
        // mkpath also succeeds when the folder already exists; a base that cannot be made gives
        // way to the system's temporary folder.
        if (base.isEmpty() || !QDir().mkpath(base))
            base = QDir::tempPath();
        // QTemporaryDir makes the folder with a random name and owner-only
        // permissions.
        temporal_ = std::make_unique<QTemporaryDir>(ConBarraFinal(base) + QStringLiteral("fornwix-XXXXXX"));
        // The failed object is dropped and the empty text returned, so the next call tries again.
        if (!temporal_->isValid()) {
            temporal_.reset();
            return QString();
        }
    }
    return ConBarraFinal(temporal_->path());
}

void TConfiguracionPrograma::SetDirectorioTemporalBase(const QString& Directorio)
{
    // Setting the same base again must keep the folder, since dropping it deletes it together with
    // the files already made in it.
    if (QDir::fromNativeSeparators(Directorio) == directorioTemporalBase_)
        return;
    directorioTemporalBase_ = QDir::fromNativeSeparators(Directorio);
    temporal_.reset(); // the next use makes the private folder in the new base
}

QString TConfiguracionPrograma::ArchivoTemporal(const QString& Prefijo, const QString& Extension)
{
    const QString directorio = DirectorioTemporal();
    if (directorio.isEmpty())
        return QString();
    QTemporaryFile archivo(directorio + Prefijo + QStringLiteral("XXXXXX") + Extension);
    // Without this the file would be deleted when the local object goes out of scope, before the
    // caller could use it.
    archivo.setAutoRemove(false);
    return archivo.open() ? archivo.fileName() : QString();
}

QString TConfiguracionPrograma::ArchivoINI() const
{
    if (nombreArchivoINI_.isEmpty())
        return DirectorioTrabajo() + kNombreINIPorDefecto;
    if (QFileInfo(nombreArchivoINI_).isAbsolute())
        return nombreArchivoINI_;
    // With "/srv/app/" as working folder, "../cfg/a.ini" becomes "/srv/cfg/a.ini".
    return QDir::cleanPath(DirectorioTrabajo() + nombreArchivoINI_);
}

bool TConfiguracionPrograma::SetArchivoINI(const QString& NombreArchivo)
{
    const QString nombre = NombreArchivo.trimmed();
    if (nombre.isEmpty()) {
        nombreArchivoINI_.clear();
        return true;
    }
    // Either separator divides the folders, as the program's own
    // installations write them.
    const QString ruta = QString(nombre).replace(u'\\', u'/');
    // The last piece is the file's name: "cfg/" leaves it empty and is refused, while "cfg\a.ini"
    // gives "a.ini" and is stored as "cfg/a.ini".
    const QString archivo = ruta.section(u'/', -1);
    if (ruta.contains(QChar(0)) || archivo.isEmpty() || archivo == QStringLiteral(".")
        || archivo == QStringLiteral(".."))
        return false;
    nombreArchivoINI_ = ruta;
    return true;
}

QString TConfiguracionPrograma::RutaArchivo(const QString& NombreArchivo) const
{
    const QString nombre = QDir::fromNativeSeparators(NombreArchivo);
    return QFileInfo(nombre).isAbsolute() ? nombre : DirectorioTrabajo() + nombre;
}

void TConfiguracionPrograma::Restablecer()
{
    directorioTrabajo_.clear();
    directorioEjecutable_.clear();
    directorioTemporalBase_.clear();
    nombreArchivoINI_.clear();
    idiomaActual_.clear();
    temporal_.reset();
}

QString CarpetaArchivosPrograma(const QString& CarpetaPrograma, const QString& Nombre)
{
    const QDir programa(CarpetaPrograma);
    // For the program in "/opt/x/bin" and "schema" this tries "/opt/x/bin/schema",
    // "/opt/x/share/fornwix/schema" and "/opt/x/schema". A plain file of that name is passed over.
    for (const QString& candidata :
         {programa.filePath(Nombre), programa.filePath(QStringLiteral("../share/fornwix/") + Nombre),
          programa.filePath(QStringLiteral("../") + Nombre)})
        if (QFileInfo(candidata).isDir())
            return QDir::cleanPath(candidata);
    // This path need not exist; the caller finds out when it opens something in it.
    return QDir::cleanPath(programa.filePath(Nombre));
}
