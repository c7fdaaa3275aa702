/*
 * Stores one exchange as a log row and then links documents to it. The log row has to be inserted
 * first, because its Id is the value each link row carries. Both functions hand back the engine's
 * message through Error, which is empty after a success.
 */
#include "tax/lroe/RegistroIntercambios.h"

#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"

#include <QDate>
#include <QDateTime>

namespace registroIntercambios {

qlonglong InsertarLogSII(fw::db::TDbConnection& Conexion, const TRegistroLogSII& Registro, QString& Error)
{
    Error.clear();
    // Without the data module the count starts at 1, and the loop moves past Ids already in use.
    qlonglong id = ModuloDatos ? ModuloDatos->ContadorLinea(QStringLiteral("LOGSII"), 1) : 1;
    const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
    for (int intento = 1;; ++intento, ++id) {
        const fw::db::TDbResult r = Conexion.Exec(
            QStringLiteral("INSERT INTO LOGSII (Id, Fecha, Tipo, XMLEnvio, XMLRespuesta, Procedencia, Documentos, Libro) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, hoy, Registro.Tipo, Registro.XMLEnvio, Registro.XMLRespuesta, Registro.Procedencia,
             Registro.Documentos, Registro.Libro});
        if (r.Ok())
            return id;
        // Only a key violation is retried, with the next Id, up to 100 attempts: starting at 500,
        // the last Id tried is 599.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation || intento >= 100) {
            Error = r.Error.Text;
            return -1;
        }
    }
}

bool InsertarRelacion(fw::db::TDbConnection& Conexion, const QString& NombreTabla, const QString& Clave,
                      qlonglong IdLog, QString& Error)
{
    const fw::db::TDbResult r = Conexion.Exec(
        QStringLiteral("INSERT INTO RELACION (NombreTablaA, ClaveTablaA, NombreTablaB, ClaveTablaB) "
                       "VALUES (?, ?, 'LOGSII', ?)"),
        {NombreTabla, Clave, QString::number(IdLog)});
    Error = r.Ok() ? QString() : r.Error.Text;
    return r.Ok();
}

} // namespace registroIntercambios
