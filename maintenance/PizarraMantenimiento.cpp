// The board read in a few statements and filled in memory (see the
// header). Equipment codes are matched as the database matches texts:
// without regard to case.
#include "maintenance/PizarraMantenimiento.h"

#include "common/services/SemanasCalendario.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/db/CachePaginasAmpliada.h"
#include "platform/format/Regional.h"

#include <QHash>
#include <memory>

namespace pizarra {

namespace {

using mantenimiento::kCorrectivo;
using mantenimiento::kPreventivo;

// The page cache the board's reads ask of the company's connection (SQLite),
// in KiB. They walk indexes and fetch their tables' rows in another order
// (the last preventive report of each operation goes through the index by
// type and operation) and sort what they group: with the engine's usual
// 2 MiB, a company of a few thousand equipment has the same pages read from
// the file again and again, and the sorts spill to temporary files. Pages
// are taken only as they are read, and given back when the board is built.
constexpr int kCachePaginasPizarraKiB = 128 * 1024;

fw::db::TDbConnection* ConexionEmpresaPizarra()
{
    return ConexionEmpresaActiva();
}

QString ClaveEquipoPizarra(const QString& Codigo)
{
    return Codigo.toCaseFolded();
}

QDateTime FechaValorPizarra(const QVariant& Valor)
{
    if (Valor.isNull())
        return QDateTime();
    const QDateTime f = Valor.toDateTime();
    return fw::EsFechaVacia(f) ? QDateTime() : f;
}

// Runs one SELECT with its values bound and answers its rows; Correcta
// turns false when it failed (the central data module has said why).
QList<QVariantList> FilasPizarra(const QString& SentenciaSQL, const QVariantList& Valores, TPizarra& Pizarra)
{
    ++Pizarra.Sentencias;
    bool correcta = false;
    QList<QVariantList> filas;
    if (ModuloDatos)
        filas = ModuloDatos->FilasSentencia(SentenciaSQL, Valores, QStringLiteral("Open"), nullptr, &correcta);
    if (!correcta)
        Pizarra.Correcta = false;
    return filas;
}

// The board's rows by equipment and type.
class TIndiceFilasPizarra {
public:
    explicit TIndiceFilasPizarra(TPizarra& Pizarra) : fPizarra(Pizarra)
    {
        for (qsizetype i = 0; i < Pizarra.Filas.size(); ++i)
            fIndice.insert(Clave(Pizarra.Filas.at(i).CodigoEquipo, Pizarra.Filas.at(i).TipoMantenimiento), i);
    }
    TFilaPizarra* Fila(const QString& Codigo, const QString& Tipo)
    {
        const qsizetype i = fIndice.value(Clave(Codigo, Tipo), -1);
        return i < 0 ? nullptr : &fPizarra.Filas[i];
    }

private:
    static QString Clave(const QString& Codigo, const QString& Tipo)
    {
        return ClaveEquipoPizarra(Codigo) + QLatin1Char('\x1f') + Tipo.toCaseFolded();
    }
    TPizarra& fPizarra;
    QHash<QString, qsizetype> fIndice;
};

// Steps the due dates of one plan operation from its last realisation up
// to the to-date and marks each in the row. A due date always lies after
// the one before (a periodicity below one unit still moves one unit), and
// the stepping stops as well on a date that would not move on, so that it
// ends whatever the plan holds.
void MarcarOperacionPizarra(const TSituacionOperacionPlan& Operacion, const TParametrosPizarra& P, TFilaPizarra& Fila,
                            int& Pasos)
{
    const bool enDias = Operacion.Prevision.Unidad == mantenimiento::kDias;
    QDateTime anterior;
    for (;;) {
        const QDateTime prevista = Operacion.FechaPrevista(anterior);
        ++Pasos;
        if (fw::EsFechaVacia(prevista) || (!fw::EsFechaVacia(anterior) && prevista <= anterior))
            return;
        if (!(enDias && DiaSemana(prevista) > 5)) {
            if (prevista > P.HastaFecha)
                return;
            Fila.Celdas[PeriodoFecha(prevista, P.DesdeFecha, P.HastaFecha, P.TipoPeriodo)].Agregar(
                kMarcaPrevista, Operacion.NumeroOperacion);
        }
        anterior = prevista;
    }
}

} // namespace

TPizarra ConstruirPizarra(const TParametrosPizarra& P)
{
    TPizarra pizarra;
    if (!P.Preventivo && !P.Correctivo)
        return pizarra;
    const fw::db::TCachePaginasAmpliada cache(ConexionEmpresaPizarra(), kCachePaginasPizarraKiB);
    // An empty bound is the empty text, never NULL (which no code passes).
    const QVariantList rango{P.DesdeEquipo.isNull() ? QStringLiteral("") : P.DesdeEquipo,
                             P.HastaEquipo.isNull() ? QStringLiteral("") : P.HastaEquipo};

    // The equipment of the range (and of the groups chosen): the rows.
    QVariantList valores = rango;
    const QString grupos = TMDMantenimiento::CondicionGruposAnalisis(P.GruposAnalisisSeleccionados,
                                                                     QStringLiteral("E.CodigoEquipo"), valores);
    const QList<QVariantList> equipos =
        FilasPizarra(QStringLiteral("SELECT E.CodigoEquipo, E.Descripcion FROM EQUIPO E WHERE E.CodigoEquipo >= ? "
                                    "AND E.CodigoEquipo <= ?")
                         + grupos + QStringLiteral(" ORDER BY E.CodigoEquipo"),
                     valores, pizarra);
    if (!pizarra.Correcta || equipos.isEmpty())
        return pizarra;
    QStringList tipos;
    if (P.Correctivo)
        tipos << kCorrectivo;
    if (P.Preventivo)
        tipos << kPreventivo;
    pizarra.Filas.reserve(equipos.size() * tipos.size());
    for (const QVariantList& e : equipos) {
        for (const QString& tipo : tipos) {
            TFilaPizarra fila;
            fila.CodigoEquipo = e.value(0).toString();
            fila.TipoMantenimiento = tipo;
            fila.DescripcionEquipo = e.value(1).toString();
            pizarra.Filas.append(std::move(fila));
        }
    }

    // What marks them, read for the whole range before any is placed: a
    // failed read leaves the board unmarked.
    QList<QVariantList> averias;
    if (P.Correctivo)
        averias = FilasPizarra(QStringLiteral("SELECT CodigoEquipo, Fecha, NumeroAveria FROM AVERIA WHERE "
                                              "CodigoEquipo >= ? AND CodigoEquipo <= ? AND Estado = ? AND Fecha <= ? "
                                              "ORDER BY CodigoEquipo, Fecha, NumeroAveria"),
                               rango + QVariantList{mantenimiento::kPendiente, P.HastaFecha}, pizarra);
    QVariantList valoresPartes = rango + QVariantList{P.DesdeFecha, P.HastaFecha};
    QString tipoPartes;
    if (tipos.size() == 1) {
        tipoPartes = QStringLiteral(" AND TipoMantenimiento = ?");
        valoresPartes << tipos.first();
    }
    const QList<QVariantList> partes =
        FilasPizarra(QStringLiteral("SELECT CodigoEquipo, TipoMantenimiento, Fecha, NumeroParte FROM PMPARTEO WHERE "
                                    "CodigoEquipo >= ? AND CodigoEquipo <= ? AND Fecha >= ? AND Fecha <= ?")
                         + tipoPartes + QStringLiteral(" ORDER BY CodigoEquipo, Fecha, NumeroParte"),
                     valoresPartes, pizarra);
    QList<TSituacionOperacionPlan> plan;
    if (P.Preventivo && pizarra.Correcta) {
        std::unique_ptr<TMDMantenimiento> propio;
        TMDMantenimiento* md = MDMantenimiento;
        if (!md) {
            propio = std::make_unique<TMDMantenimiento>();
            md = propio.get();
        }
        const int antes = md->SentenciasEjecutadas();
        plan = md->SituacionPlanEquipos(P.DesdeEquipo, P.HastaEquipo);
        pizarra.Sentencias += md->SentenciasEjecutadas() - antes;
    }
    if (!pizarra.Correcta)
        return pizarra;

    // The marks, in the order of the rules of each row.
    TIndiceFilasPizarra indice(pizarra);
    auto marcar = [&](const QString& Codigo, const QString& Tipo, const QVariant& Fecha, const QString& Letra,
                      const QVariant& Numero) {
        if (TFilaPizarra* fila = indice.Fila(Codigo, Tipo))
            fila->Celdas[PeriodoFecha(FechaValorPizarra(Fecha), P.DesdeFecha, P.HastaFecha, P.TipoPeriodo)].Agregar(
                Letra, Numero.toLongLong());
    };
    auto marcarPartes = [&](const QString& Tipo) {
        for (const QVariantList& r : partes)
            if (r.value(1).toString().compare(Tipo, Qt::CaseInsensitive) == 0)
                marcar(r.value(0).toString(), Tipo, r.value(2), kMarcaParte, r.value(3));
    };
    for (const QVariantList& a : averias)
        marcar(a.value(0).toString(), kCorrectivo, a.value(1), kMarcaAveria, a.value(2));
    if (P.Correctivo)
        marcarPartes(kCorrectivo);
    for (const TSituacionOperacionPlan& operacion : plan) {
        if (operacion.Prevision.Unidad == mantenimiento::kDias && !P.MostrarOperacionesDiarias)
            continue;
        if (TFilaPizarra* fila = indice.Fila(operacion.CodigoEquipo, kPreventivo))
            MarcarOperacionPizarra(operacion, P, *fila, pizarra.FechasPrevistas);
    }
    if (P.Preventivo)
        marcarPartes(kPreventivo);
    return pizarra;
}

} // namespace pizarra
