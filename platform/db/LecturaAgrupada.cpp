// Reads grouped into one read transaction (see LecturaAgrupada.h): the
// group's state, kept apart from the connection, and the connection's steps
// before a read and before anything else.
#include "platform/db/LecturaAgrupada.h"

#include "platform/db/DbConnection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace fw::db {

struct TLecturaAgrupadaEstado {
    TDbConnection* Conexion = nullptr; // null once the connection is gone
    int Grupos = 0;
    int MaxMs = TLecturaAgrupada::kMaxMsPorDefecto;
    bool Retenida = false;
    int Aperturas = 0;
    QElapsedTimer Desde;
    // Gives the transaction back when no read comes to do it (a dialog, a
    // long page drawn): runs from the event loop, between statements.
    QTimer Plazo;
};

namespace {

// The connections of this thread that hold their group's transaction (a
// connection is used from its own thread only), and how many groups stand
// on connections of this thread: with none, a statement costs one test.
thread_local std::vector<TLecturaAgrupadaEstado*> tLecturasRetenidas;
thread_local int tConexionesAgrupadas = 0;

// A statement that can only read: one SELECT (a WITH may carry a write, an
// INSERT … RETURNING runs through Select as well).
bool EsLecturaAgrupable(const QString& sql)
{
    const QStringView texto = QStringView(sql).trimmed();
    constexpr QLatin1String kSelect("SELECT");
    return texto.size() > kSelect.size() && texto.startsWith(kSelect, Qt::CaseInsensitive)
           && (texto.at(kSelect.size()).isSpace() || texto.at(kSelect.size()) == u'(');
}

bool HayBucleEventos()
{
    return QCoreApplication::instance() && QThread::currentThread()->eventDispatcher();
}

} // namespace

TLecturaAgrupada::TLecturaAgrupada(TDbConnection& Conexion, int MaxMs) : fEstado(nullptr)
{
    if (!Conexion.IsOpen() || Conexion.session_->GroupedReadBeginStatement().isEmpty())
        return;
    TLecturaAgrupadaEstado*& estado = Conexion.groupedRead_;
    if (!estado) {
        estado = new TLecturaAgrupadaEstado;
        estado->Conexion = &Conexion;
        estado->Plazo.setSingleShot(true);
        QObject::connect(&estado->Plazo, &QTimer::timeout, [estado] {
            if (estado->Conexion)
                estado->Conexion->ReleaseGroupedRead();
        });
        ++tConexionesAgrupadas;
    }
    // Nested groups keep the shortest bound asked for.
    estado->MaxMs = estado->Grupos == 0 ? qMax(1, MaxMs) : qMin(estado->MaxMs, qMax(1, MaxMs));
    ++estado->Grupos;
    fEstado = estado;
}

TLecturaAgrupada::~TLecturaAgrupada()
{
    if (!fEstado || --fEstado->Grupos > 0)
        return;
    // A connection destroyed meanwhile has already let its state go.
    if (TDbConnection* conexion = fEstado->Conexion) {
        conexion->ReleaseGroupedRead();
        conexion->groupedRead_ = nullptr;
        --tConexionesAgrupadas;
    }
    delete fEstado;
}

bool TLecturaAgrupada::Retenida(const TDbConnection& Conexion)
{
    return Conexion.GroupedReadHeld();
}

int TLecturaAgrupada::Aperturas(const TDbConnection& Conexion)
{
    return Conexion.groupedRead_ ? Conexion.groupedRead_->Aperturas : 0;
}

void SoltarLecturasAgrupadas()
{
    // Releasing takes the connection off the list.
    while (!tLecturasRetenidas.empty()) {
        TLecturaAgrupadaEstado* estado = tLecturasRetenidas.back();
        if (estado->Conexion)
            estado->Conexion->ReleaseGroupedRead();
        else
            tLecturasRetenidas.pop_back();
    }
}

void TDbConnection::BeforeRead(const QString& sql)
{
    if (tConexionesAgrupadas == 0)
        return;
    if (!EsLecturaAgrupable(sql)) {
        BeforeWrite();
        return;
    }
    TLecturaAgrupadaEstado* estado = groupedRead_;
    if (!estado || depth_ > 0 || !IsOpen())
        return;
    // A transaction the engine ended by itself (an interrupted statement, a
    // closed handle) holds nothing any more.
    if (estado->Retenida && session_->Idle())
        ReleaseGroupedRead();
    if (estado->Retenida && estado->Desde.elapsed() >= estado->MaxMs)
        ReleaseGroupedRead();
    if (estado->Retenida)
        return;
    // A read transaction that cannot be opened leaves the read to run on its
    // own, as it would without the group; the statement's error, if any, is
    // its own.
    const TDbError antes = lastError_;
    if (!RunPlain(session_->GroupedReadBeginStatement())) {
        lastError_ = antes;
        return;
    }
    estado->Retenida = true;
    ++estado->Aperturas;
    estado->Desde.start();
    tLecturasRetenidas.push_back(estado);
    if (HayBucleEventos())
        estado->Plazo.start(estado->MaxMs);
}

void TDbConnection::BeforeWrite()
{
    CountWrite();
    if (!tLecturasRetenidas.empty())
        SoltarLecturasAgrupadas();
}

void TDbConnection::ReleaseGroupedRead()
{
    TLecturaAgrupadaEstado* estado = groupedRead_;
    if (!estado || !estado->Retenida)
        return;
    estado->Retenida = false;
    estado->Plazo.stop();
    tLecturasRetenidas.erase(std::remove(tLecturasRetenidas.begin(), tLecturasRetenidas.end(), estado),
                             tLecturasRetenidas.end());
    // Nothing was written inside: ending it only gives the lock back. The
    // caller's last error stays what its own statement left.
    if (!IsOpen() || depth_ > 0 || session_->Idle())
        return;
    const TDbError antes = lastError_;
    if (!RunPlain(QStringLiteral("COMMIT")))
        RunPlain(QStringLiteral("ROLLBACK"));
    lastError_ = antes;
}

bool TDbConnection::GroupedReadHeld() const
{
    return groupedRead_ && groupedRead_->Retenida && depth_ == 0;
}

void TDbConnection::ForgetGroupedRead()
{
    TLecturaAgrupadaEstado* estado = groupedRead_;
    if (!estado)
        return;
    ReleaseGroupedRead();
    // The groups still standing outlive the connection: they find no
    // connection to give back when they end, and the last one frees the
    // state.
    estado->Plazo.stop();
    estado->Conexion = nullptr;
    groupedRead_ = nullptr;
    --tConexionesAgrupadas;
}

} // namespace fw::db
