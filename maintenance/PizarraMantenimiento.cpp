// The board read in a few statements and filled in memory (see the
// header). Equipment codes are matched as the database matches texts:
// without regard to case.
#include "maintenance/PizarraMantenimiento.h"

#include "common/services/SemanasCalendario.h"
#include "data/ContextoDatos.h"
#include "data/ResultadoConsulta.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/db/CachePaginasAmpliada.h"
#include "platform/format/Regional.h"

#include <QHash>
#include <functional>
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

// Runs one SELECT with its values bound, handing each row to Visitar as
// it is read (none is kept); Correcta turns false when it failed (the
// central data module has said why).
bool RecorrerPizarra(const QString& SentenciaSQL, const QVariantList& Valores, TPizarra& Pizarra,
                     const std::function<void(const QVariant* Valores)>& Visitar)
{
    ++Pizarra.Sentencias;
    const bool correcta = ModuloDatos && RecorrerSentencia(*ModuloDatos, SentenciaSQL, Valores, Visitar);
    if (!correcta)
        Pizarra.Correcta = false;
    return correcta;
}

// The board's rows by equipment and type. The marks come in equipment
// order, so the last row found is kept for the next mark of the same code.
class TIndiceFilasPizarra {
public:
    explicit TIndiceFilasPizarra(TPizarra& Pizarra) : fPizarra(Pizarra)
    {
        for (qsizetype i = 0; i < Pizarra.Filas.size(); ++i)
            fIndice.insert(Clave(Pizarra.Filas.at(i).CodigoEquipo, Pizarra.Filas.at(i).TipoMantenimiento), i);
    }
    TFilaPizarra* Fila(const QString& Codigo, const QString& Tipo)
    {
        if (fUltimaFila >= 0 && Codigo == fUltimoCodigo && Tipo == fUltimoTipo)
            return &fPizarra.Filas[fUltimaFila];
        const qsizetype i = fIndice.value(Clave(Codigo, Tipo), -1);
        if (i < 0)
            return nullptr;
        fUltimoCodigo = Codigo;
        fUltimoTipo = Tipo;
        fUltimaFila = i;
        return &fPizarra.Filas[i];
    }

private:
    static QString Clave(const QString& Codigo, const QString& Tipo)
    {
        return ClaveEquipoPizarra(Codigo) + QLatin1Char('\x1f') + Tipo.toCaseFolded();
    }
    TPizarra& fPizarra;
    QHash<QString, qsizetype> fIndice;
    QString fUltimoCodigo;
    QString fUltimoTipo;
    qsizetype fUltimaFila = -1;
};

// Takes the marks off the rows of one type (every row when Tipo is empty).
void DesmarcarPizarra(TPizarra& Pizarra, const QString& Tipo)
{
    for (TFilaPizarra& fila : Pizarra.Filas)
        if (Tipo.isEmpty() || fila.TipoMantenimiento == Tipo)
            fila.Celdas = decltype(fila.Celdas){};
}

// Steps the due dates of one plan operation from its last realisation up
// to the to-date and marks each in the row. A due date always lies after
// the one before (a periodicity below one unit still moves one unit), and
// the stepping stops as well on a date that would not move on, so that it
// ends whatever the plan holds. A due date past the board's last period
// is not marked: each due date is marked once, in its own week or day,
// never piled with the later ones into the last column.
void MarcarOperacionPizarra(const TSituacionOperacionPlan& Operacion, const TParametrosPizarra& P, TFilaPizarra& Fila,
                            int& Pasos)
{
    const bool diaria = mantenimiento::EsOperacionDiaria(Operacion.Prevision.Unidad, Operacion.Prevision.Periodicidad);
    QDateTime anterior;
    for (;;) {
        const QDateTime prevista = Operacion.FechaPrevista(anterior);
        ++Pasos;
        if (fw::EsFechaVacia(prevista) || (!fw::EsFechaVacia(anterior) && prevista <= anterior))
            return;
        if (!(diaria && DiaSemana(prevista) > 5)) {
            if (prevista > P.HastaFecha || !DentroDePeriodos(prevista, P.DesdeFecha, P.TipoPeriodo))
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
    QStringList tipos;
    if (P.Correctivo)
        tipos << kCorrectivo;
    if (P.Preventivo)
        tipos << kPreventivo;

    // The equipment of the range (and of the groups chosen): the rows.
    QVariantList valores = rango;
    const QString grupos = TMDMantenimiento::CondicionGruposAnalisis(P.GruposAnalisisSeleccionados,
                                                                     QStringLiteral("E.CodigoEquipo"), valores);
    // Code and description of each, kept to size the board at once.
    QStringList equipos;
    RecorrerPizarra(QStringLiteral("SELECT E.CodigoEquipo, E.Descripcion FROM EQUIPO E WHERE E.CodigoEquipo >= ? "
                                   "AND E.CodigoEquipo <= ?")
                        + grupos + QStringLiteral(" ORDER BY E.CodigoEquipo"),
                    valores, pizarra, [&](const QVariant* e) { equipos << e[0].toString() << e[1].toString(); });
    if (!pizarra.Correcta || equipos.isEmpty())
        return pizarra;
    pizarra.Filas.reserve(equipos.size() / 2 * tipos.size());
    for (qsizetype i = 0; i + 1 < equipos.size(); i += 2) {
        for (const QString& tipo : tipos) {
            TFilaPizarra fila;
            fila.CodigoEquipo = equipos.at(i);
            fila.TipoMantenimiento = tipo;
            fila.DescripcionEquipo = equipos.at(i + 1);
            pizarra.Filas.append(std::move(fila));
        }
    }
    equipos.clear();

    // The marks, placed as their rows are read, in the order of the rules
    // of each row: the pending notices, then the due dates of the plan,
    // then the work reports of either type. A failed read leaves the board
    // unmarked.
    TIndiceFilasPizarra indice(pizarra);
    auto marcar = [&](const QString& Codigo, const QString& Tipo, const QVariant& Fecha, const QString& Letra,
                      const QVariant& Numero) {
        if (TFilaPizarra* fila = indice.Fila(Codigo, Tipo))
            fila->Celdas[PeriodoFecha(FechaValorPizarra(Fecha), P.DesdeFecha, P.HastaFecha, P.TipoPeriodo)].Agregar(
                Letra, Numero.toLongLong());
    };
    if (P.Correctivo)
        RecorrerPizarra(QStringLiteral("SELECT CodigoEquipo, Fecha, NumeroAveria FROM AVERIA WHERE "
                                       "CodigoEquipo >= ? AND CodigoEquipo <= ? AND Estado = ? AND Fecha <= ? "
                                       "ORDER BY CodigoEquipo, Fecha, NumeroAveria"),
                        rango + QVariantList{mantenimiento::kPendiente, P.HastaFecha}, pizarra,
                        [&](const QVariant* a) { marcar(a[0].toString(), kCorrectivo, a[1], kMarcaAveria, a[2]); });
    if (P.Preventivo && pizarra.Correcta) {
        std::unique_ptr<TMDMantenimiento> propio;
        TMDMantenimiento* md = MDMantenimiento;
        if (!md) {
            propio = std::make_unique<TMDMantenimiento>();
            md = propio.get();
        }
        const int antes = md->SentenciasEjecutadas();
        const bool plan =
            md->SituacionPlanEquipos(P.DesdeEquipo, P.HastaEquipo, [&](const TSituacionOperacionPlan& operacion) {
                if (mantenimiento::EsOperacionDiaria(operacion.Prevision.Unidad, operacion.Prevision.Periodicidad)
                    && !P.MostrarOperacionesDiarias)
                    return;
                if (TFilaPizarra* fila = indice.Fila(operacion.CodigoEquipo, kPreventivo))
                    MarcarOperacionPizarra(operacion, P, *fila, pizarra.FechasPrevistas);
            });
        pizarra.Sentencias += md->SentenciasEjecutadas() - antes;
        if (!plan) {
            // An unread plan marks nothing, as an empty one.
            DesmarcarPizarra(pizarra, kPreventivo);
            pizarra.FechasPrevistas = 0;
        }
    }
    QVariantList valoresPartes = rango + QVariantList{P.DesdeFecha, P.HastaFecha};
    QString tipoPartes;
    if (tipos.size() == 1) {
        tipoPartes = QStringLiteral(" AND TipoMantenimiento = ?");
        valoresPartes << tipos.first();
    }
    RecorrerPizarra(QStringLiteral("SELECT CodigoEquipo, TipoMantenimiento, Fecha, NumeroParte FROM PMPARTEO WHERE "
                                   "CodigoEquipo >= ? AND CodigoEquipo <= ? AND Fecha >= ? AND Fecha <= ?")
                        + tipoPartes + QStringLiteral(" ORDER BY CodigoEquipo, Fecha, NumeroParte"),
                    valoresPartes, pizarra, [&](const QVariant* r) {
                        const QString tipo = r[1].toString();
                        if (P.Correctivo && tipo.compare(kCorrectivo, Qt::CaseInsensitive) == 0)
                            marcar(r[0].toString(), kCorrectivo, r[2], kMarcaParte, r[3]);
                        else if (P.Preventivo && tipo.compare(kPreventivo, Qt::CaseInsensitive) == 0)
                            marcar(r[0].toString(), kPreventivo, r[2], kMarcaParte, r[3]);
                    });
    if (!pizarra.Correcta) {
        DesmarcarPizarra(pizarra, QString());
        pizarra.FechasPrevistas = 0;
    }
    return pizarra;
}

} // namespace pizarra
