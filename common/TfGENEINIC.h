#pragma once
// The hidden common-services object "fGENEINIC": the one instance, a child
// of the application object, that owns the program's database connections
// and the services every screen stands on. The data layer reaches it by
// its object name (the queries find their connection components among its
// children) and through IServiciosComunes, with which it registers itself.
//
// Its services are split by concern into files that share its name:
//   TfGENEINIC.cpp                 creation, the data layer's interface, messages
//   TfGENEINIC_Conexiones.cpp      connections, company activation, table creation
//   TfGENEINIC_Transacciones.cpp   the transaction protocol
//
// It owns, in this child order, the connection components "Database" (the
// active company's database; the company model before a company is
// activated), "DatabaseGeneral" (the general database) and "DatabaseAlt"
// (another company's database, opened on demand).
#include "common/TEstructurasTablas.h"
#include "data/ServiciosComunes.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>

class TZRBDatabase;
namespace fw::dataset { class TDataSet; }

// What the connections need to start: the server, the aliases of the two
// fixed logical databases and the structure folder. The password, when the
// server wants one, travels only in Servidor.Password.
struct TConfiguracionConexion {
    fw::db::TDbServerConfig Servidor;
    QString AliasBaseDatosGeneral = QStringLiteral("GENERAL");
    QString AliasBaseDatosModelo = QStringLiteral("EMPRESA");
    // The folder of DATABASE.TXT; empty keeps the folder in force.
    QString PathBaseDatosGeneral;
    // The SQL date format handed to every connection component.
    QString FormatoFechaSQL = QStringLiteral("mm/dd/yyyy");
};

class TfGENEINIC : public QObject, public IServiciosComunes {
    Q_OBJECT
public:
    // Owner defaults to the application object, where the data layer
    // looks for it.
    explicit TfGENEINIC(QObject* Owner = nullptr);
    ~TfGENEINIC() override;

    // ---- Connections and company activation (TfGENEINIC_Conexiones.cpp) ----

    // Sets the aliases (process-wide), the structure folder and the server
    // configuration of every connection, then opens the general database
    // and the company model on "Database" (company 0), creating either when
    // the engine reports it missing. Throws fw::db::TDbException when a
    // connection cannot be made.
    void ConectarBasesDatos(const TConfiguracionConexion& Configuracion);
    // Points "Database" at the database of company CodEmpresa (the company
    // model for 0), creating it when missing, and makes it the current
    // company. On failure "Database" goes back to the database it was on,
    // CodigoEmpresaActual keeps its value, and the error is thrown
    // (fw::db::TDbException).
    void ActivarBaseDatosEmpresa(int CodEmpresa);
    // Points "DatabaseAlt" at company CodEmpresa's database, or, for −1, at
    // the database NombreBaseDatos names. Nothing is done when it is open on
    // that database already. Throws fw::db::TDbException.
    void ActivarBaseDatosAltEmpresa(int CodEmpresa, const QString& NombreBaseDatos = QString());
    // The model's alias followed by the code; the alias alone for 0.
    QString DatabaseNameEmpresa(int CodEmpresa) const;
    // The database of "DatabaseGeneral" for a general table, else that of
    // "Database".
    QString DatabaseNameTabla(const QString& NombreTabla) const;
    // "TalvenERP_" (or Prefijo and "_") and the executable's file name: the
    // name every connection announces, followed by "|" and the user.
    static QString GetFullAPPLICATIONNAME(const QString& Prefijo = QString());

    // The user logged in (empty before the log-in); connections announce it.
    void SetCodigoUsuarioActual(const QString& Codigo) { fCodigoUsuarioActual = Codigo; }

    // The structure files and table creation, reading user fields through
    // the general connection.
    TEstructurasTablas& EstructurasTablas();

    // ---- Start-up services (TfGENEINIC_Inicio.cpp) ----

    // What start-up prepares once the connections are open: the run's
    // values, the clean-up of work files of earlier runs ("_QS*.*" in the
    // program's folder, "QRP*.TMP" and "KV_*.TMP" in the temporary one),
    // the map files of the working folder and the user-defined fields table
    // (created when missing). False when that table cannot be opened: the
    // program cannot start.
    bool InicializarServiciosArranque();
    void InicializarValoresEjecucion();
    void LimpiarArchivosTemporales(const QString& DirectorioAplicacion, const QString& DirectorioTemporal);
    // RAVAVU.MAP (each line rewritten to its second token "=" its third,
    // "_" read as a blank), TalvenERP.MAP and RAVAVU.VDE as they stand; a
    // missing file leaves its list empty.
    void CargarMapasArchivos(const QString& DirectorioTrabajo);
    static QStringList ReescribirMapaProgramas(const QStringList& Lineas);
    // The value of a program's line of RAVAVU.MAP ("" when none).
    QString GetEntradaRAVAVUMAP(const QString& Nombre) const;
    // A leftover "<program>.manifest" in the program's folder is deleted and
    // the program started again with Argumentos (never a password), or the
    // user is told it cannot be deleted. True when there was one: this run
    // must end.
    bool ComprobarManifiesto(const QString& DirectorioAplicacion, const QString& Ejecutable,
                             const QStringList& Argumentos);
    bool AbrirCamposUsuarioInicio();

    QStringList MapaProgramas;
    QStringList MapaProgramasTalven;
    QStringList ListaVideosAyuda;
    QString ArchivoLogotipo = QStringLiteral("LOGO.BMP");
    QString IdiomaAplicacion;
    int AlturaMarcoFormulario = 35;
    int AnchoMenuLateral = 0;
    qint64 IdProcesoSQL = 0;
    QString URLAccesoMenuWebDistribuidor;
    bool MainFormActivated = false;
    static inline const QString URLDistribuidorPorDefecto = QStringLiteral("https://fornwix.example/");

    // ---- Keyed tables: creation and opening (TfGENEINIC_Tablas.cpp) ----

    // Creates the SQL table of a keyed table, which is closed first: from
    // the structure files (ArchivoCfg empty), from "base;especial", or from
    // a temporary-table definition ("Tabla Temporal [n]" and its lines). A
    // temporary table is named after the table's owner and instance in the
    // general database, made afresh and opened. A database name "?" + name
    // is reached without moving "DatabaseAlt". True when created.
    bool CreacionTablaOK(class TZRBTable* Tabla, const QString& ArchivoCfg = QString(), int CodEmpresa = -1);
    // Opens a keyed table on the common connections: a general table on
    // "DatabaseGeneral", "?" + name on "DatabaseAlt" moved to that database,
    // any other on "Database"; a table the engine reports missing is created
    // and opened. True when open (at once for an open table). A missing
    // table that cannot be created is recorded as an incident, silently;
    // any other failure is recorded and shown as an error.
    bool AperturaTablaOK(class TZRBTable* Tabla);
    // Opens, in child order, every keyed table of the form that has a table
    // name, as AperturaTablaOK does.
    void AbrirTablasForm(QObject* Form);

    // ---- Transactions (TfGENEINIC_Transacciones.cpp) ----

    // Starts a transaction on the connection (none: "Database") unless one
    // is open there; TransaccionIniciada takes the result. Nothing is shown.
    bool IniciarTransaccion(TZRBDatabase* TransDatabase = nullptr);
    // Commits; when a step of the transaction failed it rolls back instead,
    // with the warning "¡ La transacción no ha sido completada !. Inténtelo
    // de nuevo." and answers false. Both flags are cleared once the
    // transaction is over; a failed commit or rollback keeps them. Only a
    // transaction that IniciarTransaccion opened is committed: committing one
    // opened by other means stops a debug build (Q_ASSERT) and, in release,
    // is refused with a warning on the log (false, the transaction left to
    // its opener).
    bool FinalizarTransaccion(TZRBDatabase* TransDatabase = nullptr);
    // Rolls back without asking.
    bool FinalizarTransaccionSinCambiosSinConfirmar(TZRBDatabase* TransDatabase = nullptr);
    // Asks "¿Realmente desea finalizar la transacción sin grabar los
    // cambios realizados?" (default "NO"); on "SI" rolls back. False when
    // the answer is not "SI" (the transaction stays open) or the rollback
    // fails.
    bool FinalizarTransaccionSinCambios(TZRBDatabase* TransDatabase = nullptr);
    // Starts a transaction only when the flags show none open; otherwise
    // warns and answers false.
    bool IntentarIniciarTransaccionOK(TZRBDatabase* TransDatabase = nullptr);
    // Rolls back (with its warning) when a step failed, else commits.
    bool IntentarFinalizarTransaccionOK(TZRBDatabase* TransDatabase = nullptr);
    // True when no transaction is marked open. Otherwise a process that
    // started one did not finish it: the user is warned and it is rolled
    // back (never committed: its work may be half done), and the answer
    // is false.
    bool CheckHayTransaccionActivaNOK();
    bool TransaccionConErrores() const { return fTransaccionConErrores; }
    void SetTransaccionConErrores(bool Valor) { fTransaccionConErrores = Valor && fTransaccionIniciada; }
    void SetTransaccionIniciada(bool Valor) { fTransaccionIniciada = Valor; }

    // ---- Exceptions (TfGENEINIC_Excepciones.cpp) ----

    // The application's handler of an exception that no event handler
    // caught: TAplicacion::notify and EjecutarConGestionExcepciones call it.
    // The exception is told apart by its class (and, for an engine error,
    // by the error's class), never by its text; see TraducirExcepcion. An
    // abort (fw::dataset::EAbort) shows nothing. A warning goes through
    // MensajeAviso, an error through MensajeError (which ends the program),
    // and an error, or any exception when NivelCapturaIncidencias is
    // "Maximo", is recorded as an incident by the central data module when
    // it exists.
    void GestionExcepciones(QObject* Sender, std::exception_ptr E);

    // ---- Form set-up, aspect and translation (TfGENEINIC_Formularios.cpp,
    //      TfGENEINIC_Aspecto.cpp, TfGENEINIC_Traduccion.cpp) ----

    // The fixed sequence of adjustments every form receives (scaling,
    // border, context-menu button, real table names, masks, administrator
    // hints, read-only access by the user's rights, standard handlers,
    // hidden fields and controls, translation, aspect). Nothing for an
    // object that is not a form. Option read: "ExcluirTLabelAutosize".
    void ConfigurarForm(QObject* Sender, const QString& Opciones);
    // Re-reads every open dataset the form owns, each kept on its record.
    void RefrescarTablasForm(QObject* Sender, const QString& Modo = QString());
    void RefrescarTablasAplicacion();
    // Translates a form or any component tree (Idioma empty: the run's).
    void SetInternacionalizacion(QObject* Componente, const QString& Idioma = QString());

    // ---- Standard keyboard handlers (TfGENEINIC_Teclado.cpp) ----

    // The program's key map for every form (Sender is the form). Key may be
    // changed (Enter into Tab) or cleared.
    void FormKeyDownStandard(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift,
                             const QString& Parametros = QString(), const QString& Opciones = QString());
    void FormKeyPressStandard(QObject* Sender, QChar& Key, const QString& Parametros = QString(),
                              const QString& Opciones = QString());
    // The characters typed without modifiers, words separated by "|".
    QString BufferFormKeyDown;
    int UltimaTeclaPulsada = 0;
    bool ListadoCancelado = false;
    bool EnterComoTabulador = true;

    // ---- Standard dataset and grid handlers (TfGENEINIC_Manejadores.cpp) ----

    // AfterPost of every keyed table and query of a form.
    void DataSetAfterPostStandard(fw::dataset::TDataSet& DataSet);
    // BeforeDelete of every keyed table: refuses (EAbort) a printed
    // document under the print control; deletes what hangs on the record.
    void DataSetBeforeDeleteStandard(fw::dataset::TDataSet& DataSet);
    // The close guard of every form: datasets left editing are cancelled or
    // posted as the user answers.
    void FormCloseQueryStandard(QObject* Sender, bool& CanClose);
    // AfterScroll of a form's main table.
    void TablaAfterScroll(fw::dataset::TDataSet& DataSet);

    // ---- Messages: the message service under this object's names ----

    void Mensaje(const QString& Tipo, const QString& Texto, QString& Respuesta, const QString& ValorDefecto);
    void InicializarListaMensajes(const QString& Modo);
    void SetGradoSilencioProceso(const QString& Grado, const QString& Opciones = QString());
    QString GradoSilencioProceso() const;
    QString MensajeProceso() const;
    void ShowMessage(const QString& Msg, const QString& Opciones = QString());
    void MensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje,
                         const QString& Valor);

    // ---- IServiciosComunes ----

    QObject* Propietario() override { return this; }
    TZRBDatabase* Database() override { return fDatabase; }
    TZRBDatabase* DatabaseGeneral() override { return fDatabaseGeneral; }
    TZRBDatabase* DatabaseAlt() override { return fDatabaseAlt; }
    int CodigoEmpresaActual() const override { return fCodigoEmpresaActual; }
    QString CodigoUsuarioActual() const override { return fCodigoUsuarioActual; }
    // By the error's class, whatever the engine's wording.
    bool EsErrorTablaInexistente(const fw::db::TDbError& Error) const override;
    // Creates the table on the database that NombreDatabase names: "?" and
    // a name, or any other database name, that database; "DatabaseGeneral"
    // or a general table the general database; "DatabaseAlt" the other
    // company's; otherwise ("", "Database", "ZRBPDX") the company database.
    // A temporary-table definition in ArchivoCfg ("Tabla Temporal") creates
    // a temporary table in the general database.
    bool CreacionTablaOK(const QString& NombreTabla, const QString& NombreDatabase, const QString& ArchivoCfg,
                         int CodEmpresa) override;
    bool TransaccionIniciada() const override { return fTransaccionIniciada; }
    // Only while a transaction is open; it is rolled back at its end.
    void MarcarTransaccionConErrores() override;

private:
    void EscribirParametros(TZRBDatabase& Conexion, const QString& NombreBaseDatos) const;
    void AbrirCreandoSiFalta(TZRBDatabase& Conexion);
    void ApuntarConexion(TZRBDatabase& Conexion, const QString& NombreBaseDatos, bool CrearSiFalta);
    TZRBDatabase* ConexionDeNombre(const QString& NombreBaseDatos) const;
    fw::db::TDbConnection& ConexionAbierta(TZRBDatabase& Conexion);
    fw::db::TDbConnection* ConexionParaCreacion(const QString& NombreTabla, const QString& NombreDatabase,
                                                bool Temporal, std::unique_ptr<fw::db::TDbConnection>& Propia);
    TZRBDatabase& ConexionDeTransaccion(TZRBDatabase* TransDatabase);
    void CerrarTransaccion();
    bool EsTransaccionPropia(const TZRBDatabase& Conexion) const;

    TZRBDatabase* fDatabase = nullptr;
    TZRBDatabase* fDatabaseGeneral = nullptr;
    TZRBDatabase* fDatabaseAlt = nullptr;
    QString fFormatoFechaSQL = QStringLiteral("mm/dd/yyyy");
    int fCodigoEmpresaActual = 0;
    QString fCodigoUsuarioActual;
    bool fTransaccionIniciada = false;
    bool fTransaccionConErrores = false;
    // The connection (component and engine connection) on which
    // IniciarTransaccion opened the transaction that is open now.
    QPointer<QObject> fDatabaseTransaccion;
    const void* fConexionTransaccion = nullptr;
    TEstructurasTablas fEstructuras;
};
