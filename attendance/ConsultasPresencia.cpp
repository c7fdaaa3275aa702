/*
 * Gives the attendance code two database helpers: one inserts a row under a computed next number
 * inside a transaction, the other reads one clocking into a struct. They share no state; both work
 * on the caller's connection and report a database failure through their return value.
 */
#include "attendance/ConsultasPresencia.h"

#include "platform/db/ValoresLeidos.h"

namespace consultasPresencia {

int InsertarNumerado(fw::db::TDbConnection& C, const QString& Tabla, const QString& Campo,
                     const std::function<fw::db::TDbResult(int Numero, int Intento)>& Insertar, fw::db::TDbError& Error)
{
    if (!C.BeginTransaction()) {
        Error = C.LastError();
        return -1;
    }
    const fw::db::TDbResult bloqueo = C.LockKeyInTransaction(Tabla, Campo);
    Error = bloqueo.Error;
    // A failed lock skips the loop and falls to the rollback below, with Error already holding the
    // lock's reason.
    for (int intento = 0; bloqueo.Ok() && intento < kIntentosNumero; ++intento) {
        // Tabla and Campo are the routines' own names, never outside text.
        const QVariant maximo = C.Scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(Campo, Tabla), {}, &Error);
        if (Error.IsError())
            break;
        // A highest number of 41 gives 42; each retry computes it afresh.
        const int numero = int(fw::db::NumeroDeValor(maximo)) + 1;
        const fw::db::TDbResult r = Insertar(numero, intento);
        Error = r.Error;
        if (r.Ok()) {
            if (C.Commit())
                return numero;
            Error = C.LastError();
            return -1;
        }
        // A key clash goes round again in the same transaction; another error leaves at once, its
        // reason kept in Error.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            break;
    }
    C.Rollback();
    return -1;
}

bool LeerMarcajeGuardado(fw::db::TDbConnection& C, int Numero, TMarcaje& Marcaje)
{
    // Clears what a reused struct held, so a missing row leaves defaults and not the previous
    // clocking.
    Marcaje = TMarcaje();
    QStringList nombres;
    fw::db::TDbError error;
    const bool ok = C.ReadResult(
        QStringLiteral("SELECT * FROM MARCAJE WHERE Numero = ?"), {Numero},
        [&](const QList<fw::db::TColumnInfo>& Columnas) {
            // Names are gathered in column order, because the row callback pairs them with values
            // by position.
            for (const fw::db::TColumnInfo& c : Columnas)
                nombres << c.Name.toLower();
        },
        [&](const QVariant* v) {
            Marcaje.Existe = true;
            for (qsizetype i = 0; i < nombres.size(); ++i)
                Marcaje.Campos.insert(nombres[i], v[i]);
        },
        &error);
    // A missing row is still a successful read: true, with Existe false.
    if (!ok || !Marcaje.Existe)
        return ok;
    // Lower-cases the name to match the stored keys; a column not found gives an invalid QVariant.
    const auto campo = [&](const char* Nombre) { return Marcaje.Campos.value(QString::fromLatin1(Nombre).toLower()); };
    const auto entero = [&](const char* Nombre) { return int(fw::db::NumeroDeValor(campo(Nombre))); };
    const auto texto = [&](const char* Nombre) { return campo(Nombre).toString().trimmed(); };
    Marcaje.Numero = entero("Numero");
    Marcaje.CodigoOperario = entero("CodigoOperario");
    Marcaje.CodigoIncidencia = entero("CodigoIncidencia");
    Marcaje.NumeroOrden = entero("NumeroOrden");
    Marcaje.NumeroSecuencia = entero("NumeroSecuencia");
    Marcaje.NumeroHorario = entero("NumeroHorario");
    Marcaje.Fecha = presenciaValores::FechaValor(campo("Fecha"));
    Marcaje.Hora = presenciaValores::FraccionValor(campo("Hora"));
    Marcaje.TipoMarcaje = texto("TipoMarcaje");
    Marcaje.CodigoProceso = texto("CodigoProceso");
    Marcaje.Observaciones = texto("Observaciones");
    Marcaje.UnidadInterna = texto("UnidadInterna");
    Marcaje.GradoAvance = texto("GradoAvance");
    Marcaje.PiezasBuenas = fw::db::NumeroDeValor(campo("PiezasBuenas"));
    Marcaje.PiezasDefectuosas = fw::db::NumeroDeValor(campo("PiezasDefectuosas"));
    Marcaje.PiezasRecuperables = fw::db::NumeroDeValor(campo("PiezasRecuperables"));
    return true;
}

} // namespace consultasPresencia
