// The data operations on the common connections: the parameter set of a
// connection component, the other company's connection, the creation of a
// missing table from the structure files, and the opening of a keyed table
// on the connection its name calls for.
//
// A missing table is told by the class of the engine's error, whatever its
// wording; the table is then created from the structure files and opened
// again. Any other failure to open is no reason to create anything. A
// database named by the caller is reached through the component already
// open on it, or through a connection of the creation's own: re-pointing
// "DatabaseAlt" for a creation would pull it away from whoever is using it.
#include "data/ContextoDatos.h"

#include "data/AccesoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"
#include "platform/widgets/TCursorEspera.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

namespace contextoDatosTablas {

fw::db::TDbError ErrorDeExcepcion(const std::exception& e)
{
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
        return b->Error;
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::Other;
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        error.Text = d->Texto();
    else
        error.Text = QString::fromLocal8Bit(e.what());
    return error;
}

// The table name without the owner ("dbo.ARTICULO", "EMPRESA01.dbo.ARTICULO"
// → "ARTICULO", "EMPRESA01.ARTICULO"): the database part stays, as it says
// where the table lives.
QString NombreSinPropietario(const QString& NombreTabla)
{
    QStringList partes = NombreTabla.trimmed().split(u'.');
    partes.removeIf([](const QString& p) { return p.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0; });
    return partes.join(u'.');
}

// The logical database a table name is qualified with, for "LOGICA.TABLA";
// an owner ("dbo.") qualifies nothing.
QString BaseDatosDeNombreTabla(const QString& NombreTabla)
{
    const QString nombre = NombreTabla.trimmed();
    if (nombre.count(u'.') != 1)
        return QString();
    const QString prefijo = nombre.section(u'.', 0, 0);
    if (prefijo.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0
        || !fw::db::TDbConnection::IsValidLogicalName(prefijo))
        return QString();
    return prefijo;
}

fw::db::TDbConnection& ConexionAbierta(TZRBDatabase& Conexion)
{
    if (!Conexion.Connected())
        Conexion.Open();
    return *Conexion.Conexion();
}

fw::db::TDbException SinConexionComun(const QString& Nombre)
{
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::ConnectionFailed;
    error.Text = QStringLiteral("No hay conexión ") + Nombre;
    return fw::db::TDbException(error);
}

TZRBDatabase& Componente(TZRBDatabase* Conexion, const char* Nombre)
{
    if (!Conexion)
        throw SinConexionComun(QString::fromLatin1(Nombre));
    return *Conexion;
}

// The program's incident gate is the central data module's, which keeps
// NivelCapturaIncidencias itself; before the module exists there is no
// place to record anything.
void RegistrarIncidencia(const QString& Descripcion, const QString& Condiciones, QObject* Sender)
{
    if (ModuloDatos)
        ModuloDatos->GeneracionIncidenciaAplicacion(Descripcion, Condiciones, Sender);
}

} // namespace contextoDatosTablas

using namespace contextoDatosTablas;

// ------------------------------------------------------------------ names

QString TContextoDatos::DatabaseNameEmpresa(int CodEmpresa)
{
    QString nombre;
    NombreBaseDatos(CodEmpresa, nombre);
    return nombre;
}

QString TContextoDatos::GetFullAPPLICATIONNAME(const QString& Prefijo)
{
    const QString prefijo = Prefijo.isEmpty() ? QStringLiteral("TalvenERP") : Prefijo;
    return prefijo + u'_' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The parameter set of a connection, in the order the program has always
// written it. The server is the PostgreSQL host or the SQLite data folder;
// the password stays out of the list (and so out of every connection
// string): the connection takes it from the server configuration.
void TContextoDatos::EscribirParametros(TZRBDatabase& Conexion, const QString& NombreBaseDatos) const
{
    const fw::db::TDbServerConfig& servidor = TZRBDatabase::ConfiguracionServidor();
    const QString usuario = servidor.AccesoConUsuario() ? servidor.UserName : QString();
    Conexion.FormatoFechaSQL = fFormatoFechaSQL;
    Conexion.SetParams({
        QStringLiteral("SERVER NAME=") + servidor.Servidor(),
        QStringLiteral("DATABASE NAME=") + NombreBaseDatos,
        QStringLiteral("USER NAME=") + usuario,
        QStringLiteral("HOST NAME=") + usuario,
        QStringLiteral("APPLICATION NAME=") + GetFullAPPLICATIONNAME() + u'|' + fCodigoUsuarioActual,
        QStringLiteral("PASSWORD="),
        QStringLiteral("DRIVER NAME=") + servidor.DriverQt(),
        QStringLiteral("AUTENTICACION WINDOWS=NO"),
    });
}

void TContextoDatos::ActivarBaseDatosAltEmpresa(int CodEmpresa, const QString& NombreBaseDatos)
{
    TZRBDatabase& alt = Componente(fDatabaseAlt, "DatabaseAlt");
    const QString pedida = NombreBaseDatos.isEmpty() ? DatabaseNameEmpresa(CodEmpresa) : NombreBaseDatos;
    alt.FormatoFechaSQL = fFormatoFechaSQL;
    if (alt.Connected() && alt.DatabaseName().compare(pedida, Qt::CaseInsensitive) == 0)
        return;
    const QString base = CodEmpresa == -1 ? pedida : DatabaseNameEmpresa(CodEmpresa);
    const QString alias = CodEmpresa == -1 ? AliasBaseDatosModelo() : base;
    alt.Close();
    EscribirParametros(alt, base);
    alt.SetAliasName(alias);
    alt.SetTransIsolation(TZRBDatabase::tiReadCommitted);
    alt.Open();
}

// ---------------------------------------------------------- table creation

TZRBDatabase* TContextoDatos::ConexionDeNombre(const QString& NombreBaseDatos) const
{
    for (TZRBDatabase* c : {fDatabase.data(), fDatabaseGeneral.data(), fDatabaseAlt.data()})
        if (c && c->Connected() && c->DatabaseName().compare(NombreBaseDatos, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

fw::db::TDbConnection* TContextoDatos::ConexionParaCreacion(const QString& NombreTabla, const QString& NombreDatabase,
                                                            bool Temporal,
                                                            std::unique_ptr<fw::db::TDbConnection>& Propia)
{
    if (Temporal)
        return &ConexionAbierta(Componente(fDatabaseGeneral, "DatabaseGeneral"));

    const QString nombre = NombreDatabase.trimmed();
    QString base;
    if (nombre.startsWith(u'?'))
        base = nombre.mid(1).trimmed();
    else if (!EsTablaBaseDatosGeneral(NombreTabla))
        base = BaseDatosDeNombreTabla(NombreTabla);

    if (base.isEmpty()) {
        if (nombre.compare(QLatin1String("DatabaseGeneral"), Qt::CaseInsensitive) == 0
            || EsTablaBaseDatosGeneral(NombreTabla))
            return &ConexionAbierta(Componente(fDatabaseGeneral, "DatabaseGeneral"));
        if (nombre.compare(QLatin1String("DatabaseAlt"), Qt::CaseInsensitive) == 0)
            return &ConexionAbierta(Componente(fDatabaseAlt, "DatabaseAlt"));
        if (nombre.isEmpty() || nombre.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0
            || nombre.compare(QLatin1String("ZRBPDX"), Qt::CaseInsensitive) == 0)
            return &ConexionAbierta(Componente(fDatabase, "Database"));
        base = nombre;
    }
    if (TZRBDatabase* abierta = ConexionDeNombre(base))
        return abierta->Conexion();
    Propia = AbrirConexionLogica(base, QString());
    return Propia.get();
}

bool TContextoDatos::CreacionTablaOK(const QString& NombreTabla, const QString& NombreDatabase,
                                     const QString& ArchivoCfg, int CodEmpresa)
{
    // "?" alone stands for a company's database: the one named, or the
    // current company's.
    QString nombreDatabase = NombreDatabase;
    if (nombreDatabase.trimmed() == QLatin1String("?"))
        nombreDatabase = u'?' + DatabaseNameEmpresa(CodEmpresa > 0 ? CodEmpresa : fCodigoEmpresaActual);
    const bool temporal = ArchivoCfg.contains(QLatin1String("Tabla Temporal"));
    std::unique_ptr<fw::db::TDbConnection> propia;
    fw::db::TDbConnection* conexion = nullptr;
    try {
        conexion = ConexionParaCreacion(NombreTabla, nombreDatabase, temporal, propia);
    } catch (const fw::db::TDbException& e) {
        MensajeAviso(TextoTablaNoCreada() + e.Error.Text);
        return false;
    }
    TEstructurasTablas& estructuras = EstructurasTablas();
    if (temporal)
        return estructuras.CreacionTablaTemporalOK(*conexion, NombreTabla, ArchivoCfg);
    return estructuras.CreacionTablaSQLOk(*conexion, NombreTabla, ArchivoCfg);
}

bool TContextoDatos::CreacionTablaOK(TZRBTable* Tabla, const QString& ArchivoCfg, int CodEmpresa)
{
    if (!Tabla)
        return false;
    Tabla->Close();
    const bool temporal = TEstructurasTablas::EsDefinicionTablaTemporal(ArchivoCfg);

    QString nombre;
    QString base;
    if (temporal) {
        // The name is reserved for the table's owner and the definition's
        // instance, so that no other form, run or user meets the same table.
        if (!ModuloDatos) {
            MensajeError(QStringLiteral("¡Imposible crear la tabla temporal! Motivo: ")
                         + QStringLiteral("el módulo de datos no está activo"));
            return false;
        }
        const int instancia = TEstructurasTablas::InstanciaTablaTemporal(ArchivoCfg);
        nombre = ModuloDatos->NombreTablaTemporal(Tabla->parent(), instancia);
        if (nombre.isEmpty())
            return false; // the reservation has said why
        Tabla->SetDatabaseName(AliasBaseDatosGeneral());
        Tabla->SetTableName(ModuloDatos->NombreTablaReal(nombre));
        Tabla->SetConnection(fDatabaseGeneral);
        base = QStringLiteral("DatabaseGeneral");
    } else {
        nombre = NombreSinPropietario(Tabla->TableName());
        // "?" + name keeps naming a database; otherwise the database of the
        // connection the table is on, or the name it was given.
        base = Tabla->DatabaseName().trimmed();
        if (!base.startsWith(u'?') && Tabla->Connection())
            base = Tabla->Connection()->DatabaseName();
    }

    const fw::ui::TCursorEspera cursor;
    Tabla->SetExclusive(true);
    const bool creada = CreacionTablaOK(nombre, base, ArchivoCfg, CodEmpresa);
    Tabla->SetExclusive(false);
    if (!creada || !temporal)
        return creada;

    // A table made afresh may differ from the one of the same name read
    // before: the connection is set again so that its catalog is read anew.
    Tabla->SetConnection(fDatabaseGeneral);
    Tabla->SetExclusive(true);
    try {
        Tabla->Open();
    } catch (const std::exception& e) {
        MensajeError(QStringLiteral("¡Imposible crear la tabla temporal! Motivo: ") + ErrorDeExcepcion(e).Text);
    }
    return creada;
}

bool TContextoDatos::CreacionTablaPrivadaOK(TZRBTable* Tabla, const QString& DefinicionTablaTemporal)
{
    if (!Tabla || !TEstructurasTablas::EsDefinicionTablaTemporal(DefinicionTablaTemporal))
        return false;
    Tabla->Close();
    // Unique within the connection, which alone sees it: the owner's
    // name, the instance and a number of this program's.
    static int sContador = 0;
    QString propietario = Tabla->parent() ? Tabla->parent()->objectName() : QString();
    propietario.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    if (propietario.isEmpty())
        propietario = QStringLiteral("Unknown");
    const QString nombre = QStringLiteral("TEMP%1_%2_%3")
                               .arg(++sContador, 6, 10, QLatin1Char('0'))
                               .arg(propietario.left(40))
                               .arg(TEstructurasTablas::InstanciaTablaTemporal(DefinicionTablaTemporal));
    fw::db::TDbConnection* conexion = nullptr;
    try {
        conexion = &ConexionAbierta(Componente(fDatabase, "Database"));
    } catch (const fw::db::TDbException& e) {
        MensajeAviso(TextoTablaNoCreada() + e.Error.Text);
        return false;
    }
    const fw::ui::TCursorEspera cursor;
    if (!EstructurasTablas().CreacionTablaPrivadaOK(*conexion, nombre, DefinicionTablaTemporal))
        return false;
    Tabla->SetDatabaseName(fDatabase->DatabaseName());
    Tabla->SetTableName(conexion->Dialect().TemporarySchema() + u'.' + nombre);
    Tabla->SetConnection(fDatabase);
    Tabla->SetExclusive(true);
    try {
        Tabla->Open();
    } catch (const std::exception& e) {
        MensajeError(QStringLiteral("¡Imposible crear la tabla temporal! Motivo: ") + ErrorDeExcepcion(e).Text);
        return false;
    }
    return true;
}

// ----------------------------------------------------------------- opening

bool TContextoDatos::ApuntarTabla(TZRBTable& Tabla)
{
    const QString nombre = Tabla.TableName();
    if (EsTablaTemporal(nombre)) {
        if (!Tabla.Connection() && Tabla.ConnectionString().isEmpty()) {
            Tabla.SetDatabaseName(AliasBaseDatosGeneral());
            Tabla.SetConnection(fDatabaseGeneral);
        }
        return false;
    }
    if (EsTablaBaseDatosGeneral(nombre)) {
        TZRBDatabase& general = Componente(fDatabaseGeneral, "DatabaseGeneral");
        Tabla.SetDatabaseName(general.DatabaseName());
        Tabla.SetConnection(&general);
        return false;
    }
    const QString base = Tabla.DatabaseName().trimmed();
    if (!base.startsWith(u'?')) {
        TZRBDatabase& empresa = Componente(fDatabase, "Database");
        Tabla.SetDatabaseName(empresa.DatabaseName());
        Tabla.SetConnection(&empresa);
        return false;
    }
    // "?" alone is the current company's database.
    const QString otra = base.mid(1).trimmed();
    ActivarBaseDatosAltEmpresa(-1, otra.isEmpty() ? DatabaseNameEmpresa(fCodigoEmpresaActual) : otra);
    Tabla.SetDatabaseName(fDatabaseAlt->DatabaseName());
    Tabla.SetConnection(fDatabaseAlt);
    return true;
}

bool TContextoDatos::AperturaTablaOK(TZRBTable* Tabla)
{
    if (!Tabla)
        return false;
    if (Tabla->Active())
        return true;

    const QString databaseDada = Tabla->DatabaseName();
    bool alternativa = false;
    fw::db::TDbError error;
    try {
        alternativa = ApuntarTabla(*Tabla);
        Tabla->Open();
        return true;
    } catch (const std::exception& e) {
        error = ErrorDeExcepcion(e);
    }

    QObject* propietario = fPropietario.data();
    const QString entrando = propietario ? propietario->objectName() : QString();
    auto descripcion = [&](const fw::db::TDbError& Error) {
        return Error.Text + QStringLiteral("\r\nTabla: ") + Tabla->TableName() + u'(' + Tabla->objectName() + u')'
               + QStringLiteral(" DataBase: ") + Tabla->DatabaseName();
    };
    if (EsErrorTablaInexistente(error)) {
        Tabla->Close();
        const QString textoDescripcion = descripcion(error);
        // The creation reaches the other database by its "?" name, without
        // moving "DatabaseAlt" away from it.
        if (alternativa)
            Tabla->SetDatabaseName(databaseDada);
        if (!CreacionTablaOK(Tabla)) {
            RegistrarIncidencia(textoDescripcion,
                                QStringLiteral("Al crear la tabla entrando en ") + entrando
                                    + QStringLiteral(" (AperturaTablaOK)"),
                                propietario);
            return false;
        }
        try {
            ApuntarTabla(*Tabla);
            Tabla->Open();
            return true;
        } catch (const std::exception& e) {
            error = ErrorDeExcepcion(e);
        }
    }

    // A table that is there but cannot be opened is a fault to be seen.
    RegistrarIncidencia(descripcion(error),
                        QStringLiteral("Al entrar en ") + entrando + QStringLiteral(" (AperturaTablaOK)"), propietario);
    MensajeError(QStringLiteral("TRADUCIR: ") + error.Text + QStringLiteral(" Tabla: ") + Tabla->TableName());
    return false;
}
