// The maintenance data module while it lives, the statements it runs, and
// how much and since when an equipment has been used.
#include "maintenance/TMDMantenimiento.h"

#include "data/ResultadoConsulta.h"
#include "data/TModuloDatos.h"
#include "platform/dataset/DataSet.h"
#include "platform/format/Regional.h"

#include <QVariant>

using namespace mantenimiento;

// Works out from the database how much an equipment has been used up to a date, and when its use
// began and last took place. The queries go through Filas or RecorrerFilas, which count the
// statement and run it on the shared ModuloDatos; Valor, Numero and Fecha reduce a result to its
// first value, with null, 0 or the empty date when there is none. Maintenance use is found by
// equipment code, production use by the process the equipment belongs to. This pointer may be
// null: ConstruirPizarra then makes a module of its own for the time it needs one.
TMDMantenimiento* MDMantenimiento = nullptr;

namespace tmdMantenimiento {

// A value read from a result as a number: empty or unreadable gives 0.
double NumeroDeValor(const QVariant& Valor)
{
    // SUM over no rows gives NULL, so a query that matches nothing counts as no use.
    if (Valor.isNull())
        return 0;
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

// A value read from a result as a date: null or not a date is the empty
// date.
QDateTime FechaDeValor(const QVariant& Valor)
{
    // The type must already be QDateTime: a text or a QDate counts as no date, even where QVariant
    // could convert it.
    if (Valor.isNull() || Valor.typeId() != QMetaType::QDateTime)
        return QDateTime();
    const QDateTime f = Valor.toDateTime();
    return fw::EsFechaVacia(f) ? QDateTime() : f;
}

// The first of two dates, or the later, keeping a known one over an empty
// one.
QDateTime MasTemprana(const QDateTime& A, const QDateTime& B)
{
    // When both are empty the result is B, itself empty, so callers get an empty date only if
    // neither is known.
    if (fw::EsFechaVacia(A))
        return B;
    if (fw::EsFechaVacia(B))
        return A;
    return B < A ? B : A;
}

QDateTime MasTardia(const QDateTime& A, const QDateTime& B)
{
    if (fw::EsFechaVacia(A))
        return B;
    if (fw::EsFechaVacia(B))
        return A;
    return B > A ? B : A;
}

// The first date that any report of a process can carry: older ones are
// the empty dates of other programs.
QDateTime PrimeraFechaValidaProceso()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

} // namespace tmdMantenimiento

TMDMantenimiento::TMDMantenimiento(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDMantenimiento"), Owner) { }

TMDMantenimiento::~TMDMantenimiento() = default;

TMDMantenimiento* TMDMantenimiento::CrearMDMantenimiento(QObject* Owner)
{
    return CrearInstancia(MDMantenimiento, Owner);
}

void TMDMantenimiento::ModuloDatosCreate(QObject* /*Sender*/)
{
    // The module has no components, no tables to open and no parameters of
    // its own: the set-up the common services give to forms (sizes, masks,
    // rights, handlers, translation) finds nothing to act on in it.
    fSentencias = 0;
}

// Points worked out from the calendar are given as many decimals as amounts in the base currency.
int TMDMantenimiento::DecimalesPuntos()
{
    return TModuloDatos::DecimalesMonedaBase;
}

// An empty list means either no rows or no reading; a caller that must tell them apart passes
// Correcta. It is set to false first, so that it also holds when there is no ModuloDatos to run
// the statement.
QList<QVariantList> TMDMantenimiento::Filas(const QString& SentenciaSQL, const QVariantList& Valores, bool* Correcta,
                                            bool Silencio)
{
    if (Correcta)
        *Correcta = false;
    if (!ModuloDatos)
        return {};
    // Counted before it runs, so a statement that fails is counted too.
    ++fSentencias;
    return ModuloDatos->FilasSentencia(
        SentenciaSQL, Valores, Silencio ? QStringLiteral("Open,Silencio") : QStringLiteral("Open"), this, Correcta);
}

// Hands the rows to Visitar instead of returning a list, for large reads. A false result can come
// after some rows were visited, so the caller must undo what it did with them, as ConstruirPizarra
// does by unmarking its rows.
bool TMDMantenimiento::RecorrerFilas(const QString& SentenciaSQL, const QVariantList& Valores,
                                     const std::function<void(const QVariant* Valores)>& Visitar)
{
    if (!ModuloDatos)
        return false;
    ++fSentencias;
    return RecorrerSentencia(*ModuloDatos, SentenciaSQL, Valores, Visitar, QStringLiteral("Open"), this);
}

// Returns text to append to a WHERE and adds its values to Valores in the order of its "?" marks.
// The caller's own values must already be in the list, and their marks must stand before this
// text. A line "CAT|A|F" gives one EXISTS with four values: EQUIPO, CAT, A and F. Several lines
// must all be met, each by a group of its own.
QString TMDMantenimiento::CondicionGruposAnalisis(const QString& Grupos, const QString& ColumnaEquipo,
                                                  QVariantList& Valores)
{
    QString condicion;
    for (const QString& linea : Grupos.split(u'\n')) {
        // Trimming also removes the "\r" of a line ended in "\r\n". Pieces that are missing read
        // as empty, so "CAT|A" has an open upper bound and "CAT" alone is skipped.
        const QStringList partes = linea.trimmed().split(u'|');
        const QString categoria = partes.value(0);
        const QString desde = partes.value(1);
        const QString hasta = partes.value(2);
        if (categoria.isEmpty() || (desde.isEmpty() && hasta.isEmpty()))
            continue;
        // The column is the caller's own text, never the user's.
        condicion += QStringLiteral(" AND EXISTS (SELECT 1 FROM GRANTAB GT JOIN GRANALIS GA ON GT.GrupoAnalisis = "
                                    "GA.Codigo WHERE GT.NombreTabla = ? AND GT.ClaveTabla = ")
                     + ColumnaEquipo + QStringLiteral(" AND GA.CategoriaGrupo = ?");
        Valores << QStringLiteral("EQUIPO") << categoria;
        // Each bound adds its mark and its value together; adding one without the other would
        // shift the values after it.
        if (!desde.isEmpty()) {
            condicion += QStringLiteral(" AND GA.Codigo >= ?");
            Valores << desde;
        }
        if (!hasta.isEmpty()) {
            condicion += QStringLiteral(" AND GA.Codigo <= ?");
            Valores << hasta;
        }
        // Closed only after the bounds, so that a single group has to meet the category and both
        // bounds at once.
        condicion += u')';
    }
    return condicion;
}

// Null stands for no row as well as for a NULL column, and a failed read is not told apart from
// them.
QVariant TMDMantenimiento::Valor(const QString& SentenciaSQL, const QVariantList& Valores)
{
    const QList<QVariantList> filas = Filas(SentenciaSQL, Valores);
    return filas.isEmpty() || filas.first().isEmpty() ? QVariant() : filas.first().first();
}

double TMDMantenimiento::Numero(const QString& SentenciaSQL, const QVariantList& Valores)
{
    return tmdMantenimiento::NumeroDeValor(Valor(SentenciaSQL, Valores));
}

QDateTime TMDMantenimiento::Fecha(const QString& SentenciaSQL, const QVariantList& Valores)
{
    return tmdMantenimiento::FechaDeValor(Valor(SentenciaSQL, Valores));
}

// Trimmed so that a code of blanks counts as no process, which the callers test with isEmpty.
QString TMDMantenimiento::CodigoProcesoEquipo(const QString& CodigoEquipo)
{
    return Valor(QStringLiteral("SELECT CodigoProceso FROM EQUIPO WHERE CodigoEquipo = ?"), {CodigoEquipo})
        .toString()
        .trimmed();
}

// NumeroParte narrows only the maintenance part; the other two count all the reports up to Fecha.
// With 120 hours from maintenance, 300 from PARTE and none from PARTEF the result is 420. In units
// other than kHoras and kPiezas the last two add 0.
double TMDMantenimiento::AcumuladoUsoEquipo(const QString& CodigoEquipo, const QString& UnidadMedida,
                                            const QDateTime& Fecha, int NumeroParte)
{
    if (CodigoEquipo.isEmpty())
        return 0;
    return AcumuladoUsoEquipoMantenimiento(CodigoEquipo, UnidadMedida, Fecha, NumeroParte)
           + AcumuladoUsoEquipoProduccion(CodigoEquipo, UnidadMedida, Fecha)
           + AcumuladoUsoEquipoFabricacion(CodigoEquipo, UnidadMedida, Fecha);
}

// For report 7 of 10 March, all reports of 9 March count, and of those of 10 March numbers 5 and 7
// do but 8 does not.
double TMDMantenimiento::AcumuladoUsoEquipoMantenimiento(const QString& CodigoEquipo, const QString& UnidadMedida,
                                                         const QDateTime& Fecha, int NumeroParte)
{
    if (CodigoEquipo.isEmpty())
        return 0;
    // Reports of earlier days all count; those of the day itself up to and
    // including the report given.
    const double uso = Numero(QStringLiteral("SELECT SUM(Cantidad) AS Uso FROM PMUSOEQ "
                                             "WHERE CodigoEquipo = ? AND UnidadMedida = ? "
                                             "AND (Fecha < ? OR (Fecha = ? AND NumeroParte <= ?))"),
                              {CodigoEquipo, UnidadMedida, Fecha, Fecha, NumeroParte});
    // Recorded use takes precedence. Only a sum of 0 in a calendar unit goes on to be worked out
    // from the first use, which costs up to four more statements.
    if (uso != 0 || !EsUnidadCalendario(UnidadMedida))
        return uso;
    return PuntoCalendario(UnidadMedida, Fecha, PrimeraFechaUso(CodigoEquipo), DecimalesPuntos());
}

// Pieces count whether they came out good, defective or recoverable: the equipment worked on them
// all.
double TMDMantenimiento::AcumuladoUsoEquipoProduccion(const QString& CodigoEquipo, const QString& UnidadMedida,
                                                      const QDateTime& Fecha)
{
    return UsoProcesoEquipo(CodigoEquipo, UnidadMedida, Fecha, QStringLiteral("PARTE"),
                            QStringLiteral("SUM(TiempoEjecucion)"),
                            QStringLiteral("SUM(CantidadTerminada + CantidadDefectuosas + CantidadRecuperable)"));
}

double TMDMantenimiento::AcumuladoUsoEquipoFabricacion(const QString& CodigoEquipo, const QString& UnidadMedida,
                                                       const QDateTime& Fecha)
{
    return UsoProcesoEquipo(CodigoEquipo, UnidadMedida, Fecha, QStringLiteral("PARTEF"), QStringLiteral("SUM(Tiempo)"),
                            QStringLiteral("SUM(CantidadRealizada + CantidadDefectuosas)"));
}

// Tabla and the two sums are pasted into the statement, so they must be fixed texts of the code,
// never data. The total is that of the process: two equipment sharing one with 40 hours get 40
// each, not 20.
double TMDMantenimiento::UsoProcesoEquipo(const QString& CodigoEquipo, const QString& UnidadMedida,
                                          const QDateTime& Fecha, const QString& Tabla, const QString& SumaHoras,
                                          const QString& SumaPiezas)
{
    if (CodigoEquipo.isEmpty() || (UnidadMedida != kHoras && UnidadMedida != kPiezas))
        return 0;
    const QString proceso = CodigoProcesoEquipo(CodigoEquipo);
    if (proceso.isEmpty())
        return 0;
    // The check above leaves just two units, so whatever is not kHoras is kPiezas here.
    const QString& suma = UnidadMedida == kHoras ? SumaHoras : SumaPiezas;
    return Numero(QStringLiteral("SELECT ") + suma + QStringLiteral(" AS Uso FROM ") + Tabla
                      + QStringLiteral(" WHERE CodigoProceso = ? AND Fecha <= ?"),
                  {proceso, Fecha});
}

// The start is FechaAlta or, without it, the first PMUSOEQ record; production then moves it back
// if it began sooner. With FechaAlta 1 March and a first PARTE report of 10 February, the result
// is 10 February.
QDateTime TMDMantenimiento::PrimeraFechaUso(const QString& CodigoEquipo)
{
    if (CodigoEquipo.isEmpty())
        return QDateTime();
    // Both columns come in one read; the positions 0 and 1 used below follow the order of this
    // SELECT.
    const QList<QVariantList> filas =
        Filas(QStringLiteral("SELECT FechaAlta, CodigoProceso FROM EQUIPO WHERE CodigoEquipo = ?"), {CodigoEquipo});
    QDateTime primera = filas.isEmpty() ? QDateTime() : tmdMantenimiento::FechaDeValor(filas.first().value(0));
    const QString proceso = filas.isEmpty() ? QString() : filas.first().value(1).toString().trimmed();
    if (fw::EsFechaVacia(primera))
        primera =
            Fecha(QStringLiteral("SELECT MIN(Fecha) AS Primera FROM PMUSOEQ WHERE CodigoEquipo = ?"), {CodigoEquipo});
    // Production can only move a known start earlier: an equipment with no
    // date of its own has no first use.
    if (fw::EsFechaVacia(primera) || proceso.isEmpty())
        return primera;
    for (const char* tabla : {"PARTE", "PARTEF"}) {
        // The lower bound keeps placeholder dates out of MIN, where a single one would become the
        // first use.
        const QDateTime m = Fecha(QStringLiteral("SELECT MIN(Fecha) AS Primera FROM ") + QLatin1String(tabla)
                                      + QStringLiteral(" WHERE CodigoProceso = ? AND Fecha > ?"),
                                  {proceso, tmdMantenimiento::PrimeraFechaValidaProceso()});
        // A table with no reports gives an empty date, which leaves the start as it was.
        primera = tmdMantenimiento::MasTemprana(primera, m);
    }
    return primera;
}

// Here the recorded use comes first and FechaAlta only fills in when there is none. Unlike in
// PrimeraFechaUso, production can supply the date by itself, since MasTardia keeps a known date
// over an empty one.
QDateTime TMDMantenimiento::UltimaFechaUso(const QString& CodigoEquipo)
{
    if (CodigoEquipo.isEmpty())
        return QDateTime();
    QDateTime ultima =
        Fecha(QStringLiteral("SELECT MAX(Fecha) AS Ultima FROM PMUSOEQ WHERE CodigoEquipo = ?"), {CodigoEquipo});
    const QList<QVariantList> filas =
        Filas(QStringLiteral("SELECT FechaAlta, CodigoProceso FROM EQUIPO WHERE CodigoEquipo = ?"), {CodigoEquipo});
    // A recorded use is kept even if FechaAlta is later.
    if (fw::EsFechaVacia(ultima) && !filas.isEmpty())
        ultima = tmdMantenimiento::FechaDeValor(filas.first().value(0));
    const QString proceso = filas.isEmpty() ? QString() : filas.first().value(1).toString().trimmed();
    if (proceso.isEmpty())
        return ultima;
    // Reports dated after today are plans, not use.
    for (const char* tabla : {"PARTE", "PARTEF"}) {
        const QDateTime m = Fecha(QStringLiteral("SELECT MAX(Fecha) AS Ultima FROM ") + QLatin1String(tabla)
                                      + QStringLiteral(" WHERE CodigoProceso = ? AND Fecha <= ?"),
                                  {proceso, Hoy()});
        // With a last record of 5 May and a last PARTE report of 20 May the result becomes 20 May;
        // an older report changes nothing.
        ultima = tmdMantenimiento::MasTardia(ultima, m);
    }
    return ultima;
}

// Gives the counters a minimum of 0 now and at each later opening. Fields the table lacks are
// passed over, so one list serves different tables. Code that assigns AfterOpen afterwards must
// chain the handler set here, or the bound is lost on reopening.
void TMDMantenimiento::LimitarContadores(fw::dataset::TDataSet& Tabla)
{
    const auto limitar = [](fw::dataset::TDataSet& Ds) {
        for (const char* nombre : {"Periodicidad", "IntervaloMantenimiento", "IntervaloCalibracion", "DiasAntelacion",
                                   "NumeroPuntosCalibracion", "NumeroReiteraciones"})
            if (fw::dataset::TField* campo = Ds.FindField(QLatin1String(nombre)))
                campo->MinValue = 0;
    };
    limitar(Tabla);
    // A table opened again has new fields: they take the bound as well.
    Tabla.AfterOpen = [limitar, anterior = Tabla.AfterOpen](fw::dataset::TDataSet& Ds) {
        // The handler the table had before is captured and runs first, so the bound has the last
        // word over any minimum it sets.
        if (anterior)
            anterior(Ds);
        limitar(Ds);
    };
}
