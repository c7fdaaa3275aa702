#pragma once
// The log of the exchanges with the tax authorities: one LOGSII row per
// exchange, numbered after the greatest Id (the next number again when
// another program took it), and one RELACION row per document linking it
// to its log row. Every value is bound.
#include <QString>

namespace fw::db {
class TDbConnection;
}

struct TRegistroLogSII {
    QString Tipo;
    QString XMLEnvio;
    QString XMLRespuesta;
    QString Procedencia;
    QString Documentos;
    QString Libro;
};

namespace registroIntercambios {

// The new row's Id, or -1 with the engine's reason in Error.
qlonglong InsertarLogSII(fw::db::TDbConnection& Conexion, const TRegistroLogSII& Registro, QString& Error);
// The link of a document (NombreTabla and its key) to the log row.
bool InsertarRelacion(fw::db::TDbConnection& Conexion, const QString& NombreTabla, const QString& Clave,
                      qlonglong IdLog, QString& Error);

} // namespace registroIntercambios
