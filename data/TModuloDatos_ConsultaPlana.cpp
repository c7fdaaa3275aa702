// Plain queries: the command time-out of their mode, the question when it
// runs out, one more run after an unspecified failure of the connection,
// and their named parameters.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TCursorEspera.h"

namespace moduloDatosConsultaPlana {

const QString kPreguntaTiempoEspera =
    QStringLiteral("El tiempo de espera para la consulta se ha agotado. ¿Desea continuar en cualquier caso con el "
                   "proceso?. Puede llevar un tiempo.");

// The seconds after "TimeOut=" up to the next ","; 0 (none) when absent or
// not a whole number.
int SegundosTiempoEspera(const QString& Modo, QString* Texto = nullptr)
{
    // With "Open,TimeOut=30,Silencio", p is 5, the number starts at 13 and the comma is at 15,
    // which gives "30". With no comma after it, the rest of the text is taken.
    const qsizetype p = Modo.indexOf(QLatin1String("TimeOut="));
    if (p < 0)
        return 0;
    const qsizetype inicio = p + 8;
    const qsizetype fin = Modo.indexOf(QLatin1Char(','), inicio);
    const QString numero = Modo.mid(inicio, fin < 0 ? -1 : fin - inicio);
    // Filled before the number is checked and without trimming, so the caller can find exactly
    // this text in the mode and replace it. It is left untouched when no time-out is given.
    if (Texto)
        *Texto = QStringLiteral("TimeOut=") + numero;
    bool ok = false;
    const int segundos = numero.trimmed().toInt(&ok);
    return ok && segundos > 0 ? segundos : 0;
}

int& MilisegundosPorSegundo()
{
    static int ms = 1000;
    return ms;
}

} // namespace moduloDatosConsultaPlana

using namespace moduloDatosConsultaPlana;

void TModuloDatos::SetMilisegundosPorSegundoConsultaPlana(int Milisegundos)
{
    // Sets the factor that turns the seconds of the mode into the query's wait: with 1,
    // "TimeOut=30" waits 30 instead of 30000. Zero or a negative value puts 1000 back.
    MilisegundosPorSegundo() = Milisegundos > 0 ? Milisegundos : 1000;
}

void TModuloDatos::CrearParametro(TZRBQuery* Query, const QString& Nombre, TDireccionParametro Direccion,
                                  fw::db::TColumnKind Tipo, int Tamano)
{
    if (!Query)
        return;
    // Descriptions and values are matched by position, so Params is padded with null values until
    // it is at least as long. Values already set keep their place.
    Query->Parametros.append({Nombre, Direccion, Tipo, Tamano});
    while (Query->Params.size() < Query->Parametros.size())
        Query->Params.append(QVariant());
}

// Query must not be null. True means the statement ran; false, that it failed or the user chose
// not to go on. An exception can still leave from the run that follows the creation of a missing
// table. The method calls itself to run without limit, and Reintento keeps the connection retry to
// one.
bool TModuloDatos::EjecutarQueryPlana(TZRBQuery* Query, const QString& Modo, bool Reintento)
{
    if (Query->Active())
        Query->Close();
    // A query bound to nothing runs on the company's connection.
    const QString nombre = Query->DatabaseName();
    // The mark is taken off in the query itself: "?Ventas" becomes "Ventas", and a later run finds
    // the plain name.
    if (nombre.startsWith(QLatin1Char('?')))
        Query->SetDatabaseName(nombre.mid(1));
    else if (nombre.isEmpty() && !Query->Connection() && Query->ConnectionString().isEmpty())
        Query->SetDatabaseName(DatabaseNameConsulta(QStringLiteral("Database")));

    QString modo = Modo;
    // Without either option the first word decides: "select * from T" opens, "UPDATE T ..."
    // executes. A statement that returns rows but begins otherwise, such as WITH, needs Open in
    // Modo.
    if (!fw::moduloDatos::OpcionDada(modo, QStringLiteral("Open"))
        && !fw::moduloDatos::OpcionDada(modo, QStringLiteral("ExecSQL"))) {
        const QString primera = Query->SQLText().section(QLatin1Char(' '), 0, 0).toUpper();
        modo += primera == QLatin1String("SELECT") || primera == QLatin1String("(SELECT") ? QStringLiteral(",Open")
                                                                                          : QStringLiteral(",ExecSQL");
    }
    // Open wins when the mode carries both options.
    const bool abrir = fw::moduloDatos::OpcionDada(modo, QStringLiteral("Open"));
    QString tiempoDado;
    const int segundos = SegundosTiempoEspera(modo, &tiempoDado);
    Query->TiempoEspera = segundos * MilisegundosPorSegundo();
    auto ejecutar = [&] {
        if (abrir)
            Query->Open();
        else
            Query->ExecSQL();
    };

    // Kept outside the try so that the question, the table creation and the new runs happen after
    // the handler has ended.
    fw::db::TDbError error;
    QString motivo;
    try {
        ejecutar();
        return true;
    } catch (const fw::db::TDbException& e) {
        error = e.Error;
        motivo = fw::moduloDatos::MotivoExcepcion(e);
    } catch (const std::exception& e) {
        // Classed as Other, so neither the time-out branch nor the connection branch below takes
        // it.
        error.Class = fw::db::TDbErrorClass::Other;
        motivo = fw::moduloDatos::MotivoExcepcion(e);
    }
    const bool silencio = fw::moduloDatos::OpcionDada(modo, QStringLiteral("Silencio"));
    if (EsErrorTablaInexistente(error)) {
        if (!ContextoDatos() || !CreacionTablasSentenciaSQL(Query->SQLText(), Query->DatabaseName()))
            return false;
        ejecutar(); // with the table in place, an error here is the caller's
        return true;
    }
    // Only a time-out that the mode itself set leads to the question; one without "TimeOut=" goes
    // to the report at the end.
    if (error.Class == fw::db::TDbErrorClass::TimedOut && !tiempoDado.isEmpty()) {
        if (silencio)
            return false;
        QString respuesta;
        MensajeConfirmacion(kPreguntaTiempoEspera, QStringLiteral("NO"), respuesta);
        // An answer other than "SI", even an empty one, counts as a refusal.
        if (respuesta != QLatin1String("SI"))
            return false;
        const fw::ui::TCursorEspera reloj;
        QString sinLimite = modo;
        // "Open,TimeOut=30" becomes "Open,TimeOut=0", which the next call reads as no limit.
        sinLimite.replace(tiempoDado, QStringLiteral("TimeOut=0"));
        // Reintento is passed on unchanged, so going on after a time-out does not use up the
        // connection retry.
        return EjecutarQueryPlana(Query, sinLimite, Reintento);
    }
    // The connection failed without saying why (dropped, reset by the
    // server): once more, without limit; what fails then is told.
    if (error.Class == fw::db::TDbErrorClass::ConnectionFailed && !Reintento) {
        const fw::ui::TCursorEspera reloj;
        QString otraVez = modo;
        // The test is needed because QString::replace with an empty search text would insert the
        // new one around every character. With no time-out given, the wait is already 0.
        if (!tiempoDado.isEmpty())
            otraVez.replace(tiempoDado, QStringLiteral("TimeOut=0"));
        return EjecutarQueryPlana(Query, otraVez, true);
    }
    // Reached by errors no branch above takes, among them a second failure of the connection.
    fw::moduloDatos::InformarFalloQuery(*Query, motivo, silencio);
    return false;
}
