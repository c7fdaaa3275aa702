#pragma once
// The database side of the movement routines, on one connection: the
// parameters they read, the transaction with the article's lock, the
// numbered insert of a movement row, the deletes, and the walk that
// rewrites the running values. TMDAlmacen asks the user what it must and
// calls these; a worker with a connection of its own (a test, the bench)
// can call them directly.
//
// Every routine answers false with the reason in Motivo; a conflict with
// another writer (deadlock victim, busy timeout) is never retried here.
#include "warehouse/CalculoAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace fw::db {
class TDbConnection;
struct TDbError;
} // namespace fw::db

// The warehouse parameters the movement routines read, afresh at each call.
struct TParametrosAlmacen {
    bool ControlAlmacenes = false;
    bool ControlNumeroLote = false;
    bool ControlVersion = false;
    bool ControlUbicaciones = false;
    QString PrefijoNLote;
    int ContadorNLote = 0;
    QString MontajeAutomatico;
};

// Where a regeneration starts and which dimensions it carries.
struct TInicioRegeneracion {
    QString CodigoArticulo;
    QString CodigoAlmacen;
    QString NumeroLote;
    QString Version;
    QString Ubicacion;
    QDate Fecha;
    QTime Hora;
    int NumeroMovimientoActual = 0;
    // Only after an insert: the walk ends at the current movement when it is
    // an EDF, which changes neither stock nor cost.
    bool ParadaEnDefectuosas = false;
    // The caller's transaction level was opened for this very call and is
    // rolled back whole on any failure (an insert's): the walk opens no
    // level of its own, which would cost a savepoint and its release.
    bool EnNivelDelLlamador = false;
};

// What a walk did (the bench reads it).
struct TResultadoRegeneracion {
    qint64 Filas = 0; // rows walked
    qint64 Escritas = 0; // rows rewritten
    qint64 Sentencias = 0;
};

class TMovimientosAlmacen {
public:
    TMovimientosAlmacen(fw::db::TDbConnection& Conexion, int DecimalesImporte);

    fw::db::TDbConnection& Conexion() const { return fConexion; }
    qint64 Sentencias() const { return fSentencias; }

    bool LeerParametros(TParametrosAlmacen& Parametros, QString& Motivo);
    // ARTICULO.Comportamiento and ControlNumerosSerie; empty for a missing
    // article.
    bool LeerArticulo(const QString& CodigoArticulo, QString& Comportamiento, QString& ControlNumerosSerie,
                      QString& Motivo);

    // ---- The transaction ----
    // Opens a transaction level (the caller's nested, or one of its own)
    // and takes the lock of each article, in the order given, for the rest
    // of the outermost transaction. On failure nothing stays open.
    bool Iniciar(const QStringList& Articulos, QString& Motivo);
    // Closes the level: commit when Correcto, else rollback of everything
    // the level did. False (and Motivo) when the commit fails.
    bool Terminar(bool Correcto, QString& Motivo);

    // ---- Rows ----
    // Inserts the movement with the next number (the highest plus one,
    // again after a key violation, a bounded number of times). Inside
    // Iniciar.
    bool InsertarFila(const TDatosMovimiento& Datos, int& Numero, QString& Motivo);
    // Reads a movement by number; false with an empty Motivo when it does
    // not exist.
    bool LeerFila(int Numero, TDatosMovimiento& Datos, QString& Motivo);
    bool EjecutarSentencia(const QString& Sql, const QVariantList& Valores, QString& Motivo, int* Filas = nullptr);

    // ---- Running values ----
    // The walk (inside Iniciar, with the article locked): from the last
    // movement before the start point, every later movement of the article
    // in (Fecha, Hora, Numero) order is worked out and the changed ones
    // rewritten. A failure leaves nothing of the walk written.
    bool Regenerar(const TInicioRegeneracion& Inicio, const TParametrosAlmacen& Parametros, QString& Motivo,
                   TResultadoRegeneracion* Resultado = nullptr);

    // The start of a regeneration at the article's last inventory up to
    // Hoy: that date and the earliest time of its inventory rows. With no
    // inventory, or when lots are not controlled (inventories then count
    // for nothing), the empty date at 00:00: the whole history.
    bool InicioUltimoInventario(const QString& CodigoArticulo, const QDate& Hoy, const TParametrosAlmacen& Parametros,
                                QDate& Fecha, QTime& Hora, QString& Motivo);

    // The reason of an engine error in the system's words.
    static QString MotivoError(const fw::db::TDbError& Error);
    // True when the reason comes from another writer's lock (deadlock,
    // busy): the call must not be repeated by itself.
    bool UltimoFueConflicto() const { return fConflicto; }

    // Rows of a page of the walk. Large enough that a long walk costs few
    // round trips to a server (a read and a write a page), small enough to
    // keep its memory flat.
    static constexpr int kFilasPagina = 2048;
    // The page cache a walk longer than one page asks of the connection
    // (TDbConnection::WidenPageCache), in KiB, put back when it ends: the
    // rows it rewrites stay in memory to the commit instead of being
    // written out, with a journal sync, each time the engine's own cache
    // fills. 0: the connection's own. The bench measures other sizes.
    static int CachePaseoKiB();
    static void FijarCachePaseoKiB(int KiB);
    // Attempts of a numbered insert; after each number found taken the
    // next attempt waits a short random while, longer as they go, so that
    // programs writing at once take turns instead of one losing every
    // round to the same faster ones.
    static constexpr int kIntentosNumeracion = 100;
    static constexpr int kEsperaMaximaNumeracionMs = 25;

private:
    bool Fallo(const fw::db::TDbError& Error, QString& Motivo);

    fw::db::TDbConnection& fConexion;
    int fDecimalesImporte = 2;
    qint64 fSentencias = 0;
    bool fConflicto = false;
};
