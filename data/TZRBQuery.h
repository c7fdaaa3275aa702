#pragma once
// The SQL query of the program's forms, data modules and services. It names
// its connection in DatabaseName: a connection component of the data
// context (ContextoDatos.h) found by that name, or, for another
// database on the same server, a connection string of its own. Forms name
// the company database "ZRBPDX".
//
// Open runs the SELECT of SQL with the positional Params and holds its rows;
// ExecSQL runs a statement that returns none. Both throw
// fw::db::TDbException on an engine error for the statement services to
// report.
#include "data/TZRBDatabase.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/DbConnection.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TZRBDatabase;

// How a named parameter of a plain query travels (the plain query's
// parameter directions).
enum class TDireccionParametro { Entrada, Salida, EntradaSalida, Retorno };

// A named parameter of a plain query (TModuloDatos::CrearParametro): its
// value is the entry of Params at the same position.
struct TParametroConsulta {
    QString Nombre;
    TDireccionParametro Direccion = TDireccionParametro::Entrada;
    fw::db::TColumnKind Tipo = fw::db::TColumnKind::Text;
    int Tamano = 0;
};

class TZRBQuery : public fw::dataset::TDataSet {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(bool RequestLive READ RequestLive WRITE SetRequestLive)
    Q_PROPERTY(bool UniDirectional READ UniDirectional WRITE SetUniDirectional)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TZRBQuery(QObject* Owner = nullptr);
    ~TZRBQuery() override;

    QString DatabaseName() const { return fDatabaseName; }
    // Stores the name and binds the query to its connection.
    void SetDatabaseName(const QString& Valor);

    // Kept and answered; they change nothing in the query itself.
    bool RequestLive() const { return fRequestLive; }
    void SetRequestLive(bool Valor) { fRequestLive = Valor; }
    bool UniDirectional() const { return fUniDirectional; }
    void SetUniDirectional(bool Valor) { fUniDirectional = Valor; }
    // The query's rows are never written back, so the flag is kept for the
    // callers that read it, open or closed alike.
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool Valor) { fReadOnly = Valor; }

    // The statement, one line per entry.
    QStringList SQL;
    QString SQLText() const { return SQL.join(QLatin1Char('\n')); }
    void SetSQLText(const QString& Texto) { SQL = Texto.split(QLatin1Char('\n')); }
    // Values for the statement's "?" place holders, in order.
    QVariantList Params;
    // The named parameters a plain query was given, in the order of Params;
    // the value of one by its name (case-insensitive), which must exist.
    QList<TParametroConsulta> Parametros;
    QVariant& ValorParametro(const QString& Nombre);

    // A plain query: run by TModuloDatos::EjecutarQuery with the command
    // time-out of its mode ("TimeOut="), the question when it runs out and
    // one more run after an unspecified failure of the connection.
    bool Plana = false;
    // The limit of a reading, in milliseconds (0: none): a reading still
    // running then fails with class TimedOut. Writes run without limit
    // (cutting one on SQLite would undo the caller's whole transaction).
    int TiempoEspera = 0;

    // A query that must not write: Open and ExecSQL run on the connection
    // made read-only for the statement (TDbConnection::RunReadOnly), so a
    // user's statement taken for a reading cannot change data.
    bool SoloLectura = false;

    // Runs a statement that returns no rows; reports no count.
    void ExecSQL();
    // Runs the statement again and goes back to the same row by position;
    // any error leaves the query as it was.
    void Refresh() override;
    // The rows of a query are a reading of the database: nothing written
    // into them would reach it, so they cannot be edited (records are
    // changed through a keyed table or a statement).
    bool CanModify() const override { return false; }

    // The connection component the query is bound to (nullptr when it uses
    // its own connection string or none).
    TZRBDatabase* Connection() const { return fDatabase.data(); }
    void SetConnection(TZRBDatabase* Database);
    // The own connection string (empty when bound to a component).
    QString ConnectionString() const { return fConnectionString; }
    void SetConnectionString(const QString& Cadena);
    // Runs on a connection the caller owns and keeps open.
    void SetConexionDirecta(fw::db::TDbConnection* Conexion);

protected:
    void InternalOpen() override;

private:
    void Vincular(const QString& Nombre);
    void ComprobarInactiva() const;
    fw::db::TDbConnection& ConexionParaEjecutar();
    // Reads the statement's rows into the query.
    void LeerFilas(fw::db::TDbConnection& Conexion);

    QString fDatabaseName;
    bool fRequestLive = false;
    bool fUniDirectional = false;
    bool fReadOnly = false;

    QPointer<TZRBDatabase> fDatabase;
    QString fConnectionString;
    std::unique_ptr<fw::db::TDbConnection> fConexionPropia;
    fw::db::TDbConnection* fConexionDirecta = nullptr;
};
