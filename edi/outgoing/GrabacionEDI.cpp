// The template of a configuration, and a generated message saved and
// recorded.
#include "edi/outgoing/GrabacionEDI.h"

#include "data/TModuloDatos.h"
#include "edi/module/TMDOdette.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QSaveFile>

namespace GrabacionEDI {

namespace {

// Campo is joined into the statement because a column name cannot be a bound parameter, so it must
// be one of the callers' literals; Codigo is bound. An empty result can mean no connection, no
// such row or an empty column.
QString CampoConfiguracion(const char* Campo, const QString& Codigo)
{
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c)
        return QString();
    QString r;
    c->ReadRows(QStringLiteral("SELECT ") + QLatin1String(Campo) + QStringLiteral(" FROM CFGEDI WHERE Codigo = ?"),
                {Codigo}, 1, [&](const QVariant* v) { r = v[0].toString(); });
    return r;
}

} // namespace

QString LeerPlantillaEDI(const QString& CodigoConfiguracion)
{
    return CampoConfiguracion("Instrucciones", CodigoConfiguracion);
}

QString FormatoConfiguracionEDI(const QString& CodigoConfiguracion)
{
    return CampoConfiguracion("FormatoMensaje", CodigoConfiguracion);
}

bool RegistrarLogEDI(const QString& TipoDocumento, int NumeroDocumento)
{
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c)
        return false;
    const QDateTime ahora = QDateTime::currentDateTime();
    qlonglong id = 0;
    // The bound is inclusive, giving IntentosNumeracion + 1 passes at most. Only a key violation
    // leads to another pass.
    for (int intento = 0; intento <= TModuloDatos::IntentosNumeracion; ++intento) {
        bool ok = false;
        const qlonglong mayor =
            c->Scalar(QStringLiteral("SELECT COALESCE(MAX(Id), 0) FROM LOGEDI")).toLongLong(&ok);
        // Without this a failed read would count as 0 and propose Id 1. An empty table does give
        // 0, through COALESCE, and its first Id is 1.
        if (!ok)
            return false;
        // Moves on even when MAX has not changed since the last pass: if 42 collided and MAX still
        // reads 41, the next try is 43.
        id = std::max(mayor + 1, id + 1);
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("INSERT INTO LOGEDI (Id, TipoDocumento, NumeroDocumento, Situacion, Fecha, Hora, "
                                   "IdDocumentoEDI) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {id, TipoDocumento, NumeroDocumento, QStringLiteral("Generado"), QDateTime(ahora.date(), QTime(0, 0)),
                     ahora, QString()});
        if (r.Ok())
            return true;
        // A number another station took meanwhile: the next one.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            return false;
    }
    return false;
}

bool GrabarMensajeEDI(const TMotorPlantillaEDI& Motor, const QString& NombreFichero, bool RetornoDeCarro,
                      const QString& TipoDocumento, int NumeroDocumento, QString& Error)
{
    const QString fallo = QStringLiteral("Error: ¡No ha sido posible grabar el fichero!");
    QSaveFile f(NombreFichero);
    const QByteArray bytes = Motor.Bytes(RetornoDeCarro);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a short
    // write leaves an earlier file of that name as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        Error = fallo;
        return false;
    }
    // Recorded only once the file is in place. If this fails the file stays on disk, though the
    // caller gets false and the same error text.
    if (!RegistrarLogEDI(TipoDocumento, NumeroDocumento)) {
        Error = fallo;
        return false;
    }
    return true;
}

} // namespace GrabacionEDI

double TFilaEDI::Numero(const QString& Campo) const
{
    return fw::db::NumeroDeValor(Valor(Campo));
}

QDateTime TFilaEDI::Fecha(const QString& Campo) const
{
    return fw::db::FechaDeValor(Valor(Campo));
}

namespace GrabacionEDI {

bool LeerFilasEDI(const QString& Sentencia, const QVariantList& Valores, QList<TFilaEDI>& Filas)
{
    Filas.clear();
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c)
        return false;
    // Filled by the column callback, which has to run before the rows: each row's values come by
    // position and take their names from here.
    QStringList nombres;
    return c->ReadResult(
        Sentencia, Valores,
        [&](const QList<fw::db::TColumnInfo>& Columnas) {
            for (const auto& col : Columnas)
                nombres << col.Name;
        },
        [&](const QVariant* v) {
            TFilaEDI f;
            f.Existe = true;
            for (int i = 0; i < nombres.size(); ++i)
                f.Poner(nombres.at(i), v[i]);
            Filas << f;
        });
}

bool LeerFilaEDI(const QString& Sentencia, const QVariantList& Valores, TFilaEDI& Fila)
{
    QList<TFilaEDI> filas;
    const bool ok = LeerFilasEDI(Sentencia, Valores, filas);
    // Finding no row is not a failure: the result is still true and Fila is a default-constructed
    // row, so callers tell the two apart by Existe. The whole result is read before the first row
    // is kept, so a statement should limit itself.
    Fila = filas.isEmpty() ? TFilaEDI() : filas.first();
    return ok;
}

// Gives the first column of the row, or an invalid QVariant when there is no connection or no row.
QVariant ValorEDI(const QString& Sentencia, const QVariantList& Valores)
{
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    QVariant r;
    if (c)
        c->ReadRows(Sentencia, Valores, 1, [&](const QVariant* v) {
            if (!r.isValid())
                r = v[0];
        });
    return r;
}

TFilaEDI EmpresaEDI()
{
    TFilaEDI f;
    // The order makes the row with the lowest IdRegistro the one used each time. The outcome of
    // the read is not passed on; callers have only the row to go by.
    LeerFilaEDI(QStringLiteral("SELECT CIF, CodigoPostal, Telefono, RazonSocial, Direccion, Poblacion, Provincia, "
                               "CantidadUdAltVenta FROM PARAGENE ORDER BY IdRegistro LIMIT 1"),
                {}, f);
    return f;
}

} // namespace GrabacionEDI
