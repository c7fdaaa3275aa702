// The SQL statement service of the central data module: the one call
// through which the program runs the statements it composes as text.
#include "data/TModuloDatos.h"

#include "data/AccesoDatos.h"
#include "data/ContextoDatos.h"
#include "data/ResultadoConsulta.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "helpers/ReemplazoBoyerMoore.h"
#include "helpers/Textos.h"
#include "platform/widgets/MessageService.h"

#include <QRegularExpression>

using fw::db::TDbConnection;

namespace moduloDatosSQL {

// The services return their failures as text that starts with one of these prefixes instead of
// throwing, so a caller can only tell a failure from data by looking at the returned text.
const QString kFallaEjecucion = QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ");
const QString kFallaLectura = QStringLiteral("Error. ¡Se ha producido un error en la Sentencia SQL!. Motivo: ");
const QString kFallaLecturaADO = QStringLiteral("Error. Se ha producido un error en la Sentencia SQL!. Motivo: ");
const QString kCajaEjecucion = QStringLiteral("Hay un error en la siguiente Sentencia SQL: \r\n");
const QString kCajaLectura = QStringLiteral("La siguiente sentencia SQL es errónea:\r\n");
// Stands for an empty result in the buffer of EjecutarSentenciaSQLBuffer.
const QString kClaveVacia = QStringLiteral("Conjunto_Vacio");
const int kMaximoBuffer = 20000;

// Silenciosa only holds back the message boxes; the text is returned in both cases.
QString InformarFallaLectura(const QString& Prefijo, const QString& Motivo, const QString& Sentencia, bool Silenciosa)
{
    const QString resultado = Prefijo + Motivo;
    if (!Silenciosa) {
        fw::ui::TMessageService::Instance().ShowMessage(kCajaLectura + Sentencia);
        MensajeError(resultado);
    }
    return resultado;
}

// Gives a missing connection the same exception type as an engine error, so the callers' handlers
// report it in the same way.
fw::db::TDbException ErrorSinConexion(const QString& Texto)
{
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::ConnectionFailed;
    error.Text = Texto;
    return fw::db::TDbException(error);
}

// The open connection a query bound by name runs on.
TDbConnection* ConexionDeConsulta(TZRBQuery& Query, std::unique_ptr<TDbConnection>& Propia)
{
    // The query's own database is preferred and opened if needed. Otherwise a connection is opened
    // from the query's string and Propia owns it, so the returned pointer is valid only while
    // Propia lives.
    if (TZRBDatabase* db = Query.Connection()) {
        if (!db->Connected())
            db->Open();
        return db->Conexion();
    }
    if (!Query.ConnectionString().isEmpty()) {
        Propia = AbrirConexionDeCadena(Query.ConnectionString());
        return Propia.get();
    }
    throw ErrorSinConexion(QStringLiteral("La consulta no tiene conexión"));
}

// "EXEC Nombre a, 'b'" gives Nombre and the arguments without their quotes.
void PartirEXEC(const QString& Texto, QString& Nombre, QStringList& Argumentos)
{
    // The first four characters are taken to be "EXEC". "EXEC Cierre 5, 'L''Alba'" gives the name
    // Cierre and the arguments 5 and L'Alba.
    const QString resto = Texto.mid(4).trimmed();
    const int blanco = resto.indexOf(QRegularExpression(QStringLiteral("\\s")));
    Nombre = blanco < 0 ? resto : resto.left(blanco);
    Argumentos.clear();
    const QString lista = blanco < 0 ? QString() : resto.mid(blanco + 1).trimmed();
    if (lista.isEmpty())
        return;
    // The list is cut at each comma before quotes are looked at, so a quoted argument must not
    // contain one.
    for (QString argumento : lista.split(QLatin1Char(','))) {
        argumento = argumento.trimmed();
        // At least two characters are required, so that a lone quote is not taken as both the
        // opening and the closing one.
        if (argumento.size() >= 2 && argumento.startsWith(QLatin1Char('\'')) && argumento.endsWith(QLatin1Char('\'')))
            argumento = argumento.mid(1, argumento.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        Argumentos << argumento;
    }
}

} // namespace moduloDatosSQL

using namespace moduloDatosSQL;
using fw::moduloDatos::InformarFallaEjecucion;
using fw::moduloDatos::MarcarTransaccionFallida;

// The caller gets the same text whether or not the user sees it; the statement is shown in a box
// of its own after the reason.
QString fw::moduloDatos::InformarFallaEjecucion(const QString& Motivo, const QString& TextoSQL, bool Silenciosa)
{
    const QString resultado = moduloDatosSQL::kFallaEjecucion + Motivo;
    if (!Silenciosa) {
        MensajeAviso(resultado);
        fw::ui::TMessageService::Instance().ShowMessage(moduloDatosSQL::kCajaEjecucion + TextoSQL);
    }
    return resultado;
}

// A statement that fails inside a transaction marks it, so that its end
// rolls back instead of committing half of the work.
void fw::moduloDatos::MarcarTransaccionFallida(TDbConnection* Conexion)
{
    // Either sign is enough: a transaction begun through the context, or one open on the
    // connection itself. A null connection is allowed and leaves only the first check.
    TContextoDatos* sc = ContextoDatos();
    if (sc && (sc->TransaccionIniciada() || (Conexion && Conexion->InTransaction())))
        sc->MarcarTransaccionConErrores();
}

// Translates the names the program uses for its databases into the real ones. A name that is none
// of them is returned as it is.
QString TModuloDatos::DatabaseNameConsulta(const QString& NombreDatabase) const
{
    // "?" marks a name that is already resolved: "?Database" means a database really called
    // Database, not the context's main one.
    if (NombreDatabase.startsWith(QLatin1Char('?')))
        return NombreDatabase.mid(1);
    TContextoDatos* sc = ContextoDatos();
    if (!sc)
        return NombreDatabase;
    // A database the context does not have gives an empty name, which ConexionDeNombre turns into
    // an error.
    auto nombreDe = [](TZRBDatabase* d) { return d ? d->DatabaseName() : QString(); };
    if (NombreDatabase.isEmpty() || NombreDatabase == QLatin1String("Database")
        || NombreDatabase == QLatin1String("master"))
        return nombreDe(sc->Database());
    if (NombreDatabase == QLatin1String("DatabaseGeneral"))
        return nombreDe(sc->DatabaseGeneral());
    if (NombreDatabase == QLatin1String("DatabaseAlt"))
        return nombreDe(sc->DatabaseAlt());
    return NombreDatabase;
}

// Finds or opens the connection for a database name. A connection of the context is shared and
// stays with it; any other is opened for this call and owned by Propia, which must outlive the use
// of the returned pointer.
TDbConnection* TModuloDatos::ConexionDeNombre(const QString& NombreDatabase, std::unique_ptr<TDbConnection>& Propia)
{
    const QString logica = DatabaseNameConsulta(NombreDatabase);
    if (logica.isEmpty())
        throw ErrorSinConexion(QStringLiteral("No hay base de datos para la conexión ") + NombreDatabase);
    if (TContextoDatos* sc = ContextoDatos()) {
        // Comparing the resolved names, without regard to case, reuses a connection already at
        // hand and so keeps the statement inside a transaction that may be open on it.
        for (TZRBDatabase* d : {sc->Database(), sc->DatabaseGeneral(), sc->DatabaseAlt()}) {
            if (d && d->DatabaseName().compare(logica, Qt::CaseInsensitive) == 0) {
                if (!d->Connected())
                    d->Open();
                return d->Conexion();
            }
        }
    }
    Propia = AbrirConexionLogica(logica, QString());
    return Propia.get();
}

QString TModuloDatos::EjecutarSentenciaSQL(const QString& SentenciaSQL, const QString& NombreDatabase,
                                           const QString& Opciones)
{
    return EjecutarSentencia(SentenciaSQL, NombreDatabase, Opciones, {}, true);
}

QString TModuloDatos::EjecutarSentenciaSQLParametros(const QString& SentenciaSQL, const QString& NombreDatabase,
                                                     const QString& Opciones, const QVariantList& Parametros)
{
    return EjecutarSentencia(SentenciaSQL, NombreDatabase, Opciones, Parametros, true);
}

// The common path of the statement calls: adjust the text, run it, create missing tables and retry
// once, then turn the rows into text. An empty answer means success without rows, and a failure
// comes back as its message. MarcarTransaccion decides whether a failure also marks the open
// transaction.
QString TModuloDatos::EjecutarSentencia(const QString& SentenciaSQL, const QString& NombreDatabase,
                                        const QString& Opciones, const QVariantList& Parametros, bool MarcarTransaccion)
{
    if (SentenciaSQL.isEmpty())
        return QString();
    const bool silenciosa = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("Silenciosa"));
    QString w = fw::moduloDatos::PrimeraPalabra(SentenciaSQL);
    // The option "Query" makes the statement open as one that gives rows, whatever its verb. This
    // also applies to EXEC, which then is not looked up among the program's own procedures.
    if (fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("Query")))
        w = QStringLiteral("Query");

    TContextoDatos* sc = ContextoDatos();
    // The context's owner is needed to create the query, so without it the call ends here.
    if (!sc || !sc->Propietario())
        return InformarFallaEjecucion(QStringLiteral("No existe el objeto de servicios comunes"), SentenciaSQL,
                                      silenciosa);

    std::unique_ptr<TZRBQuery> query(new TZRBQuery(sc->Propietario()));
    query->SetDatabaseName(DatabaseNameConsulta(NombreDatabase));

    QString texto = SentenciaSQL;
    const bool xml = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("XML"));
    // With "XML" the double quotes are hidden behind a marker, so that the adjustment of empty
    // comparisons cannot touch the ones that belong to the XML. They must be back before the
    // engine gets the text.
    if (xml)
        texto.replace(QLatin1Char('"'), QStringLiteral("_DOBLESCOMILLAS_"));
    AjustarComparacionesVacias(texto, texto);
    if (xml)
        texto.replace(QStringLiteral("_DOBLESCOMILLAS_"), QStringLiteral("\""));
    const bool abrir = w == QLatin1String("SELECT") || w == QLatin1String("WITH") || w == QLatin1String("Query");
    const bool exec = w == QLatin1String("EXEC");
    // Kept to statements that give rows, because in an UPDATE "=NULL" assigns a value.
    if (abrir)
        texto = fw::moduloDatos::SustituirComparacionesNULL(
            texto, fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("ForzarNULL")));
    query->SetSQLText(texto);
    query->Params = Parametros;
    // A statement the program did not write itself (one an AI service
    // wrote) runs on a connection that cannot write.
    query->SoloLectura = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("SoloLectura"));

    // A procedure of our own runs once and gives its rows; any other EXEC
    // is opened once on the engine, which runs it and gives its rows.
    TResultadoConsulta filasProcedimiento;
    bool deProcedimiento = false;
    std::unique_ptr<TDbConnection> propia;
    // Captures by reference because it may run twice: again after the missing tables were created.
    // A procedure of the program leaves its rows in filasProcedimiento and returns before the
    // query is opened.
    auto ejecutar = [&] {
        if (exec) {
            QString nombre;
            QStringList argumentos;
            PartirEXEC(texto, nombre, argumentos);
            // The procedure runs on the query's connection, so its work belongs to the same
            // transaction as the statements around it.
            if (const TProcedimientoSQL* p = fw::moduloDatos::BuscarProcedimientoSQL(nombre)) {
                filasProcedimiento = (*p)(*ConexionDeConsulta(*query, propia), argumentos);
                deProcedimiento = true;
                return;
            }
        }
        if (abrir || exec)
            query->Open();
        else
            query->ExecSQL();
    };
    // May be null when the failure came before any connection was opened; MarcarTransaccionFallida
    // accepts that.
    auto conexionUsada = [&]() -> TDbConnection* {
        TZRBDatabase* db = query->Connection();
        return db ? db->Conexion() : propia.get();
    };
    // Shows the text as it was sent, after the adjustments, while fallaLectura shows the statement
    // as the caller wrote it.
    auto fallaEjecucion = [&](const QString& motivo) {
        if (MarcarTransaccion)
            MarcarTransaccionFallida(conexionUsada());
        return InformarFallaEjecucion(motivo, query->SQLText(), silenciosa);
    };
    auto fallaLectura = [&](const QString& motivo) {
        if (MarcarTransaccion)
            MarcarTransaccionFallida(conexionUsada());
        return InformarFallaLectura(kFallaLectura, motivo, SentenciaSQL, silenciosa);
    };

    try {
        ejecutar();
    } catch (const fw::db::TDbException& e) {
        // Tables are created only when the engine says one is missing and the caller has not
        // forbidden it. An EXEC is left out because the retry would run the procedure a second
        // time, and a read-only statement must not lead to any writing.
        const bool crear = !fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("No Crear Tabla")) && !exec
                           && !query->SoloLectura && EsErrorTablaInexistente(e.Error);
        // A table that cannot be created leaves the statement undone: that
        // is a failure, never an empty (successful) answer.
        if (!crear || !CreacionTablasSentenciaSQL(query->SQLText(), query->DatabaseName()))
            return fallaEjecucion(fw::moduloDatos::MotivoExcepcion(e));
        // The retry happens once. If it fails too, the error is reported, so a table that still
        // seems missing cannot cause a loop.
        try {
            ejecutar();
        } catch (const std::exception& e2) {
            return fallaLectura(fw::moduloDatos::MotivoExcepcion(e2));
        }
    } catch (const std::exception& e) {
        return fallaEjecucion(fw::moduloDatos::MotivoExcepcion(e));
    }

    // A statement that gives no rows answers with an empty text, which here means that it
    // succeeded.
    if (!abrir && !exec)
        return QString();
    // From here on the statement has already run; an error can only come from reading or
    // formatting its rows, so it has its own message.
    try {
        const fw::moduloDatos::TFormatoResultado formato = fw::moduloDatos::FormatoDeOpciones(Opciones);
        // These rows are already in memory and the query was never opened, so it must not be read.
        if (deProcedimiento)
            return fw::moduloDatos::TextoResultado(filasProcedimiento.Campos, filasProcedimiento.Filas, formato, texto);
        QList<fw::dataset::TFieldDef> campos;
        QList<fw::dataset::TFila> filas;
        fw::moduloDatos::LeerFilas(*query, campos, filas);
        return fw::moduloDatos::TextoResultado(campos, filas, formato, texto);
    } catch (const std::exception& e) {
        return fallaLectura(fw::moduloDatos::MotivoExcepcion(e));
    }
}

// Without a connection of its own this is the ordinary service, with table creation and all its
// options.
QString TModuloDatos::EjecutarSentenciaADOSQL(const QString& SentenciaSQL, const QString& NombreDatabase,
                                              const QString& Opciones)
{
    return EjecutarSentenciaSQL(SentenciaSQL, NombreDatabase, Opciones);
}

// The two overloads with a connection differ only in which argument of EjecutarSentenciaADO they
// fill; the other stays null.
QString TModuloDatos::EjecutarSentenciaADOSQL(TDbConnection* ADOConnectionLocal, const QString& SentenciaSQL,
                                              const QString& NombreDatabase, const QString& Opciones)
{
    return EjecutarSentenciaADO(ADOConnectionLocal, nullptr, SentenciaSQL, NombreDatabase, Opciones, {});
}

QString TModuloDatos::EjecutarSentenciaADOSQL(TZRBDatabase* ADOConnectionLocal, const QString& SentenciaSQL,
                                              const QString& NombreDatabase, const QString& Opciones)
{
    return EjecutarSentenciaADO(nullptr, ADOConnectionLocal, SentenciaSQL, NombreDatabase, Opciones, {});
}

// The service on a plain connection: only SELECT (exact case) gives rows,
// no table is created, and the rows know only "|", the memo delimiter and
// the last CR LF. "ServerName=" has nothing to choose: every connection of
// the program opens on the one configured server.
QString TModuloDatos::EjecutarSentenciaADO(TDbConnection* Conexion, TZRBDatabase* Database, const QString& SentenciaSQL,
                                           const QString& NombreDatabase, const QString& Opciones,
                                           const QVariantList& Parametros)
{
    if (SentenciaSQL.isEmpty())
        return QString();
    const bool silenciosa = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("Silenciosa"));
    const QString w = fw::moduloDatos::PrimeraPalabra(SentenciaSQL);
    const bool abrir = w == QLatin1String("SELECT");
    QString texto;
    AjustarComparacionesVacias(SentenciaSQL, texto);
    if (abrir)
        texto = fw::moduloDatos::SustituirComparacionesNULL(
            texto, fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("ForzarNULL")));

    std::unique_ptr<TZRBQuery> query(new TZRBQuery(this));
    query->SetSQLText(texto);
    query->Params = Parametros;
    std::unique_ptr<TDbConnection> propia;
    // Holds the connection to check if the statement fails. It stays null when a TZRBDatabase was
    // given, and the handler below then asks that object for its connection.
    TDbConnection* usada = Conexion;
    try {
        // A connection given by the caller comes first, then a database, and only without both is
        // NombreDatabase resolved, so the name is ignored in the first two cases.
        if (Conexion) {
            query->SetConexionDirecta(Conexion);
        } else if (Database) {
            query->SetConnection(Database);
        } else {
            usada = ConexionDeNombre(NombreDatabase, propia);
            query->SetConexionDirecta(usada);
        }
        if (abrir)
            query->Open();
        else
            query->ExecSQL();
    } catch (const std::exception& e) {
        MarcarTransaccionFallida(usada ? usada : (Database ? Database->Conexion() : nullptr));
        return InformarFallaEjecucion(fw::moduloDatos::MotivoExcepcion(e), query->SQLText(), silenciosa);
    }
    if (!abrir)
        return QString();
    try {
        QList<fw::dataset::TFieldDef> campos;
        QList<fw::dataset::TFila> filas;
        fw::moduloDatos::LeerFilas(*query, campos, filas);
        return fw::moduloDatos::TextoResultado(campos, filas, fw::moduloDatos::FormatoDeOpcionesADO(Opciones), texto);
    } catch (const std::exception& e) {
        return InformarFallaLectura(kFallaLecturaADO, fw::moduloDatos::MotivoExcepcion(e), SentenciaSQL, silenciosa);
    }
}

// Answers a repeated statement from Buffer without running it again. Each line is "key=result",
// the key being database name plus statement. The buffer belongs to the caller and is not told of
// later changes in the tables, so it suits only data that may be a little old.
QString TModuloDatos::EjecutarSentenciaSQLBuffer(const QString& SentenciaSQL, QStringList& Buffer,
                                                 const QString& NombreDatabase, const QString& Opciones)
{
    // Buffering works if either the module or this one call asks for it; otherwise the statement
    // simply runs.
    if (!BufferActivado && !fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("BufferActivado")))
        return EjecutarSentenciaSQL(SentenciaSQL, NombreDatabase, Opciones);
    // New lines go to the end, so the first is the oldest. With 20001 lines one is dropped and the
    // next append brings the list back to 20001, its largest size if only this method fills it.
    if (Buffer.size() > kMaximoBuffer)
        Buffer.removeFirst();

    // "=" and CR LF of a statement or a result would break the buffer's
    // name=value lines: they are escaped, with the Boyer-Moore scan, which
    // keeps long results cheap.
    const QString clave = StringReplaceBoyerMoore(NombreDatabase + SentenciaSQL, QStringLiteral("="),
                                                  QStringLiteral("$IGUAL$"), rfReplaceAll);
    // For "Database" and "SELECT A FROM T WHERE B=1" the prefix is "DatabaseSELECT A FROM T WHERE
    // B$IGUAL$1=". As the key itself has no "=" left, a longer statement that starts alike cannot
    // match it.
    const QString prefijo = clave + QLatin1Char('=');
    for (const QString& linea : std::as_const(Buffer)) {
        if (!linea.startsWith(prefijo))
            continue;
        QString valor = linea.mid(prefijo.size());
        // Checked before the escapes are undone, because the marker is stored as it stands.
        if (valor == kClaveVacia)
            return QString();
        valor = StringReplaceBoyerMoore(valor, QStringLiteral("$IGUAL$"), QStringLiteral("="), rfReplaceAll);
        return StringReplaceBoyerMoore(valor, QStringLiteral("$CRLF$"), QStringLiteral("\r\n"), rfReplaceAll);
    }

    const QString resultado = EjecutarSentenciaSQL(SentenciaSQL, NombreDatabase, Opciones);
    const QString guardado = StringReplaceBoyerMoore(
        StringReplaceBoyerMoore(resultado, QStringLiteral("="), QStringLiteral("$IGUAL$"), rfReplaceAll),
        QStringLiteral("\r\n"), QStringLiteral("$CRLF$"), rfReplaceAll);
    // "a=1", CR LF, "b=2" is stored as "a$IGUAL$1$CRLF$b$IGUAL$2", on one line. The caller still
    // gets the unescaped result.
    Buffer.append(prefijo + (resultado.isEmpty() ? kClaveVacia : guardado));
    return resultado;
}

// For "Ventas.Clientes" the part before the dot replaces the connection's own database; a bare
// name is looked for in that one. False also covers a connection that could not be opened, so it
// does not prove that the table is missing.
bool TModuloDatos::ExisteTablaEn(const QString& NombreTabla, const QString& NombreDatabase)
{
    const QStringList partes = NombreTabla.split(QLatin1Char('.'));
    std::unique_ptr<TDbConnection> propia;
    try {
        TDbConnection* conexion = ConexionDeNombre(NombreDatabase, propia);
        const QString logica = partes.size() >= 2 ? partes.first() : conexion->LogicalDatabase();
        // The name is checked before the dialect receives it, because it may come from the text of
        // a statement.
        if (!TDbConnection::IsValidLogicalName(logica))
            return false;
        return conexion->Dialect().TableExists(*conexion, logica, partes.last());
    } catch (const std::exception&) {
        return false;
    }
}

bool TModuloDatos::ExisteTabla(const QString& NombreTabla)
{
    return ExisteTablaEn(NombreTabla, QStringLiteral("Database"));
}

// Called after the engine reported a missing table. It goes through the tables named in the
// statement and has the context create those that are not found.
bool TModuloDatos::CreacionTablasSentenciaSQL(const QString& SentenciaSQL, const QString& NombreDataBase)
{
    TContextoDatos* sc = ContextoDatos();
    if (!sc)
        return false;
    bool resultado = true;
    for (const QString& nombre : TablasSentenciaSQL(SentenciaSQL)) {
        // A bare name belongs to the statement's own database.
        if (ExisteTablaEn(nombre, NombreDataBase))
            continue;
        const QStringList partes = nombre.split(QLatin1Char('.'));
        // The name before the dot decides where the table is created; without one it is the
        // statement's database. The "?" added below marks the name as resolved, so
        // DatabaseNameConsulta would not translate it again.
        const QString base = partes.size() >= 2 ? partes.first() : DatabaseNameConsulta(NombreDataBase);
        resultado =
            sc->CreacionTablaOK(partes.last(), QStringLiteral("?") + base, QString(), sc->CodigoEmpresaActual());
    }
    return resultado;
}
