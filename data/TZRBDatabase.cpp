/*
 * Keeps a list of NAME=VALUE parameters and eight text properties in step, and owns at most one
 * connection opened from them. A property setter writes its field and then the list; a change made
 * to the list runs ParamsChange, which carries differing values back through the same setters.
 * Open uses the database name and password held at that moment, so later changes to them wait for
 * the next Open. The transaction methods need an open connection and turn a false result from it
 * into an exception.
 */
#include "data/TZRBDatabase.h"

#include "data/AccesoDatos.h"

namespace {

// One configuration shared by every TZRBDatabase in the process, built on the first call and so
// not dependent on the order in which static objects are initialised.
fw::db::TDbServerConfig& ConfiguracionDelProceso()
{
    static fw::db::TDbServerConfig configuracion;
    return configuracion;
}

} // namespace

TZRBDatabase::TZRBDatabase(QObject* Owner) : QObject(Owner)
{
    // Written straight into the list without ParamsChange, since the fields start empty like these
    // lines. AUTENTICACION WINDOWS gets no starting line.
    fParams =
        QStringList{QStringLiteral("ALIAS NAME="),  QStringLiteral("DATABASE NAME="), QStringLiteral("DRIVER NAME="),
                    QStringLiteral("SERVER NAME="), QStringLiteral("USER NAME="),     QStringLiteral("HOST NAME="),
                    QStringLiteral("PASSWORD=")};
}

TZRBDatabase::~TZRBDatabase()
{
    Close();
}

void TZRBDatabase::AsignarPropiedad(QString& Campo, const QString& NombreParam, const QString& Valor)
{
    // The field is set before the list because AsignarEnParams can lead to ParamsChange, which
    // compares the two. With the old value still in the field, ParamsChange would call the same
    // setter again.
    Campo = Valor;
    if (ValorEnParams(fParams, NombreParam) != Valor && AsignarEnParams(fParams, NombreParam, Valor))
        ParamsChange();
}

void TZRBDatabase::SetAliasName(const QString& Valor)
{
    AsignarPropiedad(fAliasName, QStringLiteral("ALIAS NAME"), Valor);
}
void TZRBDatabase::SetDatabaseName(const QString& Valor)
{
    AsignarPropiedad(fDatabaseName, QStringLiteral("DATABASE NAME"), Valor);
}
void TZRBDatabase::SetDriverName(const QString& Valor)
{
    AsignarPropiedad(fDriverName, QStringLiteral("DRIVER NAME"), Valor);
}
void TZRBDatabase::SetServerName(const QString& Valor)
{
    AsignarPropiedad(fServerName, QStringLiteral("SERVER NAME"), Valor);
}
void TZRBDatabase::SetUserName(const QString& Valor)
{
    AsignarPropiedad(fUserName, QStringLiteral("USER NAME"), Valor);
}
void TZRBDatabase::SetHostName(const QString& Valor)
{
    AsignarPropiedad(fHostName, QStringLiteral("HOST NAME"), Valor);
}
void TZRBDatabase::SetPassword(const QString& Valor)
{
    AsignarPropiedad(fPassword, QStringLiteral("PASSWORD"), Valor);
}
void TZRBDatabase::SetAutenticacionWindows(const QString& Valor)
{
    AsignarPropiedad(fAutenticacionWindows, QStringLiteral("AUTENTICACION WINDOWS"), Valor);
}

void TZRBDatabase::SetParams(const QStringList& Lineas)
{
    fParams = Lineas;
    ParamsChange();
}

QString TZRBDatabase::ParamValue(const QString& Nombre) const
{
    return ValorEnParams(fParams, Nombre);
}

void TZRBDatabase::SetParamValue(const QString& Nombre, const QString& Valor)
{
    if (AsignarEnParams(fParams, Nombre, Valor))
        ParamsChange();
}

// Brings every property to the list's value. A setter called from here
// finds the list already holding its value and writes nothing, so the
// change does not come round again. The connection string is derived from
// the list whenever it is asked for, so it follows without more work; an
// open connection keeps its database until it is closed (the common
// services close before they refill the list).
void TZRBDatabase::ParamsChange()
{
    struct TPropiedad {
        const char* Nombre;
        QString TZRBDatabase::*Campo;
        void (TZRBDatabase::*Setter)(const QString&);
    };
    // A property missing from this table would still write to the list through its setter, but
    // would not follow changes made to the list.
    static const TPropiedad propiedades[] = {
        {"ALIAS NAME", &TZRBDatabase::fAliasName, &TZRBDatabase::SetAliasName},
        {"DATABASE NAME", &TZRBDatabase::fDatabaseName, &TZRBDatabase::SetDatabaseName},
        {"DRIVER NAME", &TZRBDatabase::fDriverName, &TZRBDatabase::SetDriverName},
        {"SERVER NAME", &TZRBDatabase::fServerName, &TZRBDatabase::SetServerName},
        {"USER NAME", &TZRBDatabase::fUserName, &TZRBDatabase::SetUserName},
        {"HOST NAME", &TZRBDatabase::fHostName, &TZRBDatabase::SetHostName},
        {"PASSWORD", &TZRBDatabase::fPassword, &TZRBDatabase::SetPassword},
        {"AUTENTICACION WINDOWS", &TZRBDatabase::fAutenticacionWindows, &TZRBDatabase::SetAutenticacionWindows},
    };
    for (const TPropiedad& p : propiedades) {
        const QString valor = ValorEnParams(fParams, QString::fromLatin1(p.Nombre));
        // If SetParams brings SERVER NAME=B while the field holds A, SetServerName(B) runs, sets
        // the field, finds B already in the list and stops there.
        if (valor != this->*(p.Campo))
            (this->*(p.Setter))(valor);
    }
}

// The isolation level is kept for the program's own statements: the
// working level is set by the common services on each connection after it
// opens.
void TZRBDatabase::SetTransIsolation(TTransIsolation Valor)
{
    fTransIsolation = Valor;
}

QString TZRBDatabase::GetConnectionString() const
{
    return CadenaConexionDeParams(fParams);
}

void TZRBDatabase::SetConfiguracionServidor(const fw::db::TDbServerConfig& Configuracion)
{
    ConfiguracionDelProceso() = Configuracion;
}

const fw::db::TDbServerConfig& TZRBDatabase::ConfiguracionServidor()
{
    return ConfiguracionDelProceso();
}

void TZRBDatabase::Open()
{
    if (Connected())
        return;
    // An object left over from a connection that is no longer open is replaced here, and destroyed
    // only once the new one has been obtained. If the call throws, fConexion stays as it was.
    fConexion = AbrirConexionLogica(fDatabaseName, ParamValue(QStringLiteral("PASSWORD")));
}

void TZRBDatabase::Close()
{
    if (!fConexion)
        return;
    fConexion->Close();
    // Destroys the connection object, so a pointer obtained earlier from Conexion() must not be
    // used after this.
    fConexion.reset();
}

bool TZRBDatabase::Connected() const
{
    // Holding an object is not enough, as the connection can report itself closed while fConexion
    // is still set.
    return fConexion && fConexion->IsOpen();
}

void TZRBDatabase::SetConnected(bool Valor)
{
    if (Valor)
        Open();
    else
        Close();
}

fw::db::TDbConnection& TZRBDatabase::ConexionAbierta()
{
    if (!Connected()) {
        fw::db::TDbError error;
        error.Class = fw::db::TDbErrorClass::ConnectionFailed;
        error.Text = QStringLiteral("La conexión ") + objectName() + QStringLiteral(" no está abierta.");
        throw fw::db::TDbException(error);
    }
    return *fConexion;
}

namespace {

// The caller's operation has already run as the first argument, so LastError is read straight
// after it, with no other call on the connection in between.
void LanzarSiFallo(bool correcto, fw::db::TDbConnection& conexion)
{
    if (correcto)
        return;
    fw::db::TDbError error = conexion.LastError();
    // A false result without a recorded error still has to reach the caller as an error, so it is
    // given the class Other.
    if (!error.IsError())
        error.Class = fw::db::TDbErrorClass::Other;
    throw fw::db::TDbException(error);
}

} // namespace

void TZRBDatabase::StartTransaction()
{
    fw::db::TDbConnection& c = ConexionAbierta();
    LanzarSiFallo(c.BeginTransaction(), c);
}

void TZRBDatabase::Commit()
{
    fw::db::TDbConnection& c = ConexionAbierta();
    LanzarSiFallo(c.Commit(), c);
}

void TZRBDatabase::Rollback()
{
    fw::db::TDbConnection& c = ConexionAbierta();
    LanzarSiFallo(c.Rollback(), c);
}

bool TZRBDatabase::InTransaction() const
{
    // Answers false while closed, where the three methods above throw.
    return fConexion && fConexion->InTransaction();
}
