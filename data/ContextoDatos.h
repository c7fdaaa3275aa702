#pragma once
// The data context: what the data layer works with that the layers above
// decide. The common-services object owns one, fills it as it creates the
// connections, logs the user in, changes company and opens or closes a
// transaction, and installs it at its creation; the data layer reads the
// installed one and never calls up.
//
// It holds the three connection components ("Database", the active
// company's database; "DatabaseGeneral"; "DatabaseAlt", another company's
// database opened on demand), the object that owns them (queries and keyed
// tables bind to them by DatabaseName through their owner chain), the codes
// of the current company and user, the number of the run's server session,
// the transaction marks and the structure-file service. The operations on
// the common connections that are data operations (pointing "DatabaseAlt"
// at a company, creating a missing table from the structure files, opening
// a keyed table on the connection its name calls for) live here too
// (ContextoDatos_Tablas.cpp).
#include "data/TEstructurasTablas.h"
#include "data/TZRBDatabase.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QObject;
class TZRBTable;

namespace fw::db {
class TDbConnection;
struct TDbError;
} // namespace fw::db

class TContextoDatos {
public:
    TContextoDatos();
    virtual ~TContextoDatos();
    TContextoDatos(const TContextoDatos&) = delete;
    TContextoDatos& operator=(const TContextoDatos&) = delete;

    // ---- What the layer above hands down ----

    // The owner of the connection components and the components themselves.
    void SetConexiones(QObject* Propietario, TZRBDatabase* Database, TZRBDatabase* DatabaseGeneral,
                       TZRBDatabase* DatabaseAlt);
    QObject* Propietario() const { return fPropietario; }
    TZRBDatabase* Database() const { return fDatabase; }
    TZRBDatabase* DatabaseGeneral() const { return fDatabaseGeneral; }
    TZRBDatabase* DatabaseAlt() const { return fDatabaseAlt; }

    // The code of the user's current company (0 = none).
    int CodigoEmpresaActual() const { return fCodigoEmpresaActual; }
    void SetCodigoEmpresaActual(int Codigo) { fCodigoEmpresaActual = Codigo; }
    // The code of the user of the run (empty before the log-in).
    QString CodigoUsuarioActual() const { return fCodigoUsuarioActual; }
    void SetCodigoUsuarioActual(const QString& Codigo) { fCodigoUsuarioActual = Codigo; }
    // The number by which the database server tells this program run's
    // session apart. Until set, this process's id, which no other run on
    // this computer shares while it lives.
    qint64 NumeroProcesoServidor() const { return fNumeroProcesoServidor; }
    void SetNumeroProcesoServidor(qint64 Numero) { fNumeroProcesoServidor = Numero; }
    // The SQL date format handed to every connection component.
    QString FormatoFechaSQL() const { return fFormatoFechaSQL; }
    void SetFormatoFechaSQL(const QString& Formato) { fFormatoFechaSQL = Formato; }

    // The transaction marks of the program: one transaction at a time; a
    // statement that fails inside it marks it, so that its end rolls back.
    bool TransaccionIniciada() const { return fTransaccionIniciada; }
    void SetTransaccionIniciada(bool Valor) { fTransaccionIniciada = Valor; }
    bool TransaccionConErrores() const { return fTransaccionConErrores; }
    // Only while a transaction is open.
    void SetTransaccionConErrores(bool Valor) { fTransaccionConErrores = Valor && fTransaccionIniciada; }
    void MarcarTransaccionConErrores() { SetTransaccionConErrores(true); }

    // ---- The access history of company records (RegistroAccesos.h) ----
    // Whether every change of a company record writes its REGACCES row;
    // the layer above answers from its settings. Unset: off.
    std::function<bool()> RegistroAccesosActivado;

    // ---- Data operations on the common connections (ContextoDatos_Tablas.cpp) ----

    // The structure files and table creation, reading user fields through
    // the general connection open now.
    TEstructurasTablas& EstructurasTablas();
    // The model's alias followed by the code; the alias alone for 0.
    static QString DatabaseNameEmpresa(int CodEmpresa);
    // "TalvenERP_" (or Prefijo and "_") and the executable's file name: the
    // name every connection announces, followed by "|" and the user.
    static QString GetFullAPPLICATIONNAME(const QString& Prefijo = QString());
    // The parameter set of a connection component on NombreBaseDatos.
    void EscribirParametros(TZRBDatabase& Conexion, const QString& NombreBaseDatos) const;
    // Points "DatabaseAlt" at the database of company CodEmpresa, or, for
    // -1, at the database NombreBaseDatos names; nothing when it is open on
    // it already. Throws fw::db::TDbException when it cannot be reached.
    void ActivarBaseDatosAltEmpresa(int CodEmpresa, const QString& NombreBaseDatos = QString());

    // Creates a missing table from the structure files (or from a
    // temporary-table definition when ArchivoCfg holds one) on the database
    // NombreDatabase names: "?" and a name, or any other database name, that
    // database; "DatabaseGeneral" or a general table the general database;
    // "DatabaseAlt" the other company's; otherwise ("", "Database",
    // "ZRBPDX") the company database. "?" alone is the database of company
    // CodEmpresa (the current one when not positive). True when created.
    virtual bool CreacionTablaOK(const QString& NombreTabla, const QString& NombreDatabase, const QString& ArchivoCfg,
                                 int CodEmpresa);
    // Creates the SQL table of a keyed table, which is closed first: from
    // the structure files (ArchivoCfg empty), from "base;especial", or from
    // a temporary-table definition ("Tabla Temporal [n]" and its lines). A
    // temporary table is named after the table's owner and instance in the
    // general database, made afresh and opened. A database name "?" + name
    // is reached without moving "DatabaseAlt". True when created.
    bool CreacionTablaOK(TZRBTable* Tabla, const QString& ArchivoCfg = QString(), int CodEmpresa = -1);
    // Creates a working table private to the company connection ("Database")
    // from a temporary-table definition, and opens the keyed table on it:
    // a temporary table of that connection, named after the table's owner
    // and the definition's instance ("TEMP…", reached as "<schema>.TEMP…").
    // Its rows are seen by that connection alone, and writing them takes
    // no lock another program waits for. It dies with the connection;
    // DeleteTable drops it sooner. True when created.
    bool CreacionTablaPrivadaOK(TZRBTable* Tabla, const QString& DefinicionTablaTemporal);
    // Points the table at the common connection its name calls for: a
    // general table at "DatabaseGeneral", "?" + name at "DatabaseAlt" moved
    // to that database, any other at "Database". True when it went to
    // "DatabaseAlt". A temporary table stays where its creation put it.
    bool ApuntarTabla(TZRBTable& Tabla);
    // Opens a keyed table on the common connections; a table the engine
    // reports missing is created and opened. True when open (at once for an
    // open table). A missing table that cannot be created is recorded as an
    // incident, silently; any other failure is recorded and shown as an
    // error.
    bool AperturaTablaOK(TZRBTable* Tabla);

private:
    TZRBDatabase* ConexionDeNombre(const QString& NombreBaseDatos) const;
    fw::db::TDbConnection* ConexionParaCreacion(const QString& NombreTabla, const QString& NombreDatabase,
                                                bool Temporal, std::unique_ptr<fw::db::TDbConnection>& Propia);

    QPointer<QObject> fPropietario;
    QPointer<TZRBDatabase> fDatabase;
    QPointer<TZRBDatabase> fDatabaseGeneral;
    QPointer<TZRBDatabase> fDatabaseAlt;
    int fCodigoEmpresaActual = 0;
    QString fCodigoUsuarioActual;
    qint64 fNumeroProcesoServidor = 0;
    QString fFormatoFechaSQL = QStringLiteral("mm/dd/yyyy");
    bool fTransaccionIniciada = false;
    bool fTransaccionConErrores = false;
    TEstructurasTablas fEstructuras;
};

// The installed context; nullptr before the layer above installs one.
TContextoDatos* ContextoDatos();
// The active company's connection ("Database"); nullptr while there is no
// context or no company database.
fw::db::TDbConnection* ConexionEmpresaActiva();
void InstalarContextoDatos(TContextoDatos* Contexto);
// Takes the context away only when it is still the installed one.
void RetirarContextoDatos(const TContextoDatos* Contexto);

// True when the engine's error says that a table does not exist (by its
// class, whatever the engine's wording).
bool EsErrorTablaInexistente(const fw::db::TDbError& Error);

// The hardware address of the first network adapter that has one: six
// bytes as two upper-case hexadecimal digits each, joined by "-", or
// without separators when Opciones holds "SinSeparadores".
QString GetMACAddress(const QString& Opciones);

// The component whose connection a query or keyed table binds to by
// DatabaseName: the owner of the installed context's connections when it is
// a direct child of the top of the dataset's owner chain (the application
// object). A form's chain ends at its top-level window, which Qt cannot make
// a child of the application object, so there the application object is
// looked at too. nullptr when the dataset has no owner with an owner of its
// own, or when the owner is elsewhere.
QObject* PropietarioConexionesDeDataset(const QObject* Dataset);
// The installed context's connection components, in the order "Database",
// "DatabaseGeneral", "DatabaseAlt" (those that exist); empty when none is
// installed.
QList<TZRBDatabase*> ConexionesContextoDatos();
