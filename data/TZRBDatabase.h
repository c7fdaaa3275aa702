#pragma once
// The program's database connection, configured as the older desktop
// database components were: a list of NAME=VALUE parameters (Params) kept in
// step with a set of text properties. Whatever changes, a property or a line
// of the list, the other follows, and GetConnectionString always reflects
// the list.
//
// Underneath it opens a fw::db::TDbConnection on the logical database named
// by DatabaseName, on the server configuration of this process
// (SetConfiguracionServidor). A PASSWORD in the list takes the place of the
// configured password; it is never logged nor shown.
#include "platform/db/DbConnection.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class TZRBDatabase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString AliasName READ AliasName WRITE SetAliasName)
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(QString DriverName READ DriverName WRITE SetDriverName)
    Q_PROPERTY(QString ServerName READ ServerName WRITE SetServerName)
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName)
    Q_PROPERTY(QString HostName READ HostName WRITE SetHostName)
    Q_PROPERTY(QString AutenticacionWindows READ AutenticacionWindows WRITE SetAutenticacionWindows)
    Q_PROPERTY(QStringList Params READ Params WRITE SetParams)
    Q_PROPERTY(TTransIsolation TransIsolation READ TransIsolation WRITE SetTransIsolation)

public:
    enum TTransIsolation { tiReadCommitted, tiDirtyRead, tiRepeatableRead };
    Q_ENUM(TTransIsolation)

    explicit TZRBDatabase(QObject* Owner = nullptr);
    ~TZRBDatabase() override;

    QString AliasName() const { return fAliasName; }
    QString DatabaseName() const { return fDatabaseName; }
    QString DriverName() const { return fDriverName; }
    QString ServerName() const { return fServerName; }
    QString UserName() const { return fUserName; }
    QString HostName() const { return fHostName; }
    QString Password() const { return fPassword; }
    QString AutenticacionWindows() const { return fAutenticacionWindows; }
    void SetAliasName(const QString& Valor);
    void SetDatabaseName(const QString& Valor);
    void SetDriverName(const QString& Valor);
    void SetServerName(const QString& Valor);
    void SetUserName(const QString& Valor);
    void SetHostName(const QString& Valor);
    void SetPassword(const QString& Valor);
    void SetAutenticacionWindows(const QString& Valor);

    // The parameter list. Every change goes through these so the
    // properties follow it.
    const QStringList& Params() const { return fParams; }
    void SetParams(const QStringList& Lineas);
    QString ParamValue(const QString& Nombre) const;
    // An empty value removes the line.
    void SetParamValue(const QString& Nombre, const QString& Valor);

    TTransIsolation TransIsolation() const { return fTransIsolation; }
    void SetTransIsolation(TTransIsolation Valor);

    // The SQL date format of the connection (from the INI settings); the
    // keyed table reads it when it opens.
    QString FormatoFechaSQL;

    QString GetConnectionString() const;

    // The server every connection of this process opens on.
    static void SetConfiguracionServidor(const fw::db::TDbServerConfig& Configuracion);
    static const fw::db::TDbServerConfig& ConfiguracionServidor();

    // Opening and closing; a failed connect throws fw::db::TDbException.
    void Open();
    void Close();
    bool Connected() const;
    void SetConnected(bool Valor);

    // Begin, commit and roll back on the connection; failures throw
    // fw::db::TDbException.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // The open connection, or nullptr while closed.
    fw::db::TDbConnection* Conexion() const { return fConexion.get(); }

private:
    void ParamsChange();
    void AsignarPropiedad(QString& Campo, const QString& NombreParam, const QString& Valor);
    fw::db::TDbConnection& ConexionAbierta();

    QString fAliasName;
    QString fDatabaseName;
    QString fDriverName;
    QString fServerName;
    QString fUserName;
    QString fHostName;
    QString fPassword;
    QString fAutenticacionWindows;
    QStringList fParams;
    TTransIsolation fTransIsolation = tiReadCommitted;
    std::unique_ptr<fw::db::TDbConnection> fConexion;
};
