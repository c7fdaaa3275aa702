// Copies of a database of the installation and their way back, under the
// progress window. The work itself is the connection's (TDbConnection::
// BackupDatabase, RestoreDatabase): the engine's own copy, or its tools
// started without a shell.
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbError.h"

#include <QDir>

namespace geneinicCopias {

// The connection the copy runs on, and the database's name in the
// installation's own spelling; throws when the name is none of the
// installation's logical databases.
fw::db::TDbConnection& ConexionDeCopia(TZRBDatabase* Database, const QString& NombreBaseDatos, QString& Nombre)
{
    // A null Database and one without a connection both end as a null pointer here, so the single
    // test below covers them along with a connection that is not open.
    fw::db::TDbConnection* conexion = Database ? Database->Conexion() : nullptr;
    if (!conexion || !conexion->IsOpen())
        throw fw::db::TDbException(
            fw::db::TDbError{fw::db::TDbErrorClass::ConnectionFailed, QString(),
                             QStringLiteral("La conexión con la base de datos no está abierta")});
    // The caller's Nombre is filled before the name is checked, so it is meaningful only when the
    // function returns: " ventas " gives "VENTAS". The error below quotes the name as it was
    // received.
    Nombre = NombreBaseDatos.trimmed().toUpper();
    // The form of the name is tested before it is looked up among the connection's databases;
    // failing either test gives the same MissingDatabase error.
    if (!fw::db::TDbConnection::IsValidLogicalName(Nombre) || !conexion->Databases().contains(Nombre))
        throw fw::db::TDbException(
            fw::db::TDbError{fw::db::TDbErrorClass::MissingDatabase, QString(),
                             QStringLiteral("No existe la base de datos %1").arg(NombreBaseDatos)});
    return *conexion;
}

} // namespace geneinicCopias

// Only composes the path and does not touch the disk. Folder "D:/copias", database "VENTAS" and 5
// March 2024 14:07:09 give "D:/copias/dbb_VENTAS_20240305140709.bak". The fixed-width time makes
// the copies of one database sort by date; two made within the same second would share a name.
QString TfGENEINIC::NombreArchivoBackup(const QString& Carpeta, const QString& NombreBaseDatos,
                                        const QDateTime& Momento)
{
    return QDir(Carpeta).filePath(QStringLiteral("dbb_") + NombreBaseDatos + u'_'
                                  + Momento.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak"));
}

// False means only that the user cancelled the folder dialog; a failed copy throws, so callers
// have to handle both.
bool TfGENEINIC::DoBackupBaseDatos(const QString& NombreBaseDatos, const QString& Carpeta)
{
    QString nombre;
    // Resolved before the folder is asked for, so a wrong name or a closed connection throws
    // without showing a dialog. An empty name stands for the current company's database.
    fw::db::TDbConnection& conexion = geneinicCopias::ConexionDeCopia(
        fDatabase, NombreBaseDatos.isEmpty() ? DatabaseNameEmpresa(CodigoEmpresaActual()) : NombreBaseDatos, nombre);
    QString carpeta = Carpeta;
    if (carpeta.isEmpty()
        && !DlgAbrirArchivo(QStringLiteral("Seleccione la carpeta destino para la Copia de Seguridad"), carpeta,
                            QStringLiteral("Carpetas")))
        return false;
    const QString archivo = NombreArchivoBackup(carpeta, nombre, QDateTime::currentDateTime());
    MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Copia de Seguridad de la Base de Datos"),
                    QStringLiteral("Generando...") + archivo, QString());
    const bool ok = conexion.BackupDatabase(nombre, archivo);
    MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    // Thrown only after the "OFF" call, so a copy reported as failed does not leave the progress
    // window up behind the error.
    if (!ok)
        throw fw::db::TDbException(conexion.LastError());
    return true;
}

// Same contract as DoBackupBaseDatos: false for a cancelled dialog, an exception for a failed
// restore, true once it is done.
bool TfGENEINIC::DoRestoreBaseDatos(const QString& NombreBaseDatos, const QString& NombreArchivoBackup)
{
    QString nombre;
    fw::db::TDbConnection& conexion = geneinicCopias::ConexionDeCopia(
        fDatabase, NombreBaseDatos.isEmpty() ? DatabaseNameEmpresa(CodigoEmpresaActual()) : NombreBaseDatos, nombre);
    QString archivo = NombreArchivoBackup;
    // A file name given by the caller skips the dialog and is passed on unchecked; the result of
    // RestoreDatabase decides whether it was usable.
    if (archivo.isEmpty()
        && !DlgAbrirArchivo(QStringLiteral("Seleccione el archivo de backup para restaurar"), archivo,
                            QStringLiteral("Archivos")))
        return false;
    MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Restauración de la Copia de Seguridad de la Base de Datos"),
                    QStringLiteral("Restaurando...") + archivo, QString());
    const bool ok = conexion.RestoreDatabase(nombre, archivo);
    MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    if (!ok)
        throw fw::db::TDbException(conexion.LastError());
    return true;
}
