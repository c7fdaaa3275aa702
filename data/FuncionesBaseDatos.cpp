// The general functions that read tables, and the general functions as SQL
// functions: the bodies of helpers/FuncionesGenerales.h, their arguments read
// as the engines hand them.
#include "data/FuncionesBaseDatos.h"

#include "platform/db/DbConnection.h"
#include "platform/db/FuncionesSQL.h"

namespace fw::funciones {

namespace funcionesBaseDatos {

using fw::db::TLecturaFuncionSQL;

// A date-time as the engines give it back: a QDateTime, a date alone, or
// the ISO text SQLite keeps ("yyyy-MM-dd HH:mm:ss", a time alone "HH:mm:ss").
QDateTime LeerFechaHora(const QVariant& Valor)
{
    // A QDate is not caught here: its toString() gives "yyyy-MM-dd", which the last format of the
    // first list reads as midnight.
    if (Valor.typeId() == QMetaType::QDateTime)
        return Valor.toDateTime();
    const QString t = Valor.toString().trimmed();
    // Each format must match the whole text, so "2024-03-05 10:20" fails the first three and is
    // taken by the fourth, with 0 seconds.
    for (const char* formato :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    // A time alone takes the day of MinDATETIME(), because a QDateTime without a date would be
    // invalid.
    for (const char* formato : {"HH:mm:ss", "HH:mm", "HH:mm:ss.zzz"}) {
        const QTime h = QTime::fromString(t, QLatin1String(formato));
        if (h.isValid())
            return QDateTime(MinDATETIME().date(), h);
    }
    // Null, empty or unreadable input ends here as an invalid QDateTime, which callers must test
    // for.
    return {};
}

QString Texto(const QVariant& Valor)
{
    // The null test comes first because a null variant that carries a numeric type would convert
    // to "0", not to an empty text.
    return Valor.isNull() ? QString() : Valor.toString();
}

// Does the work of GetSerie inside a running statement, reading SERIE through the reader it is
// handed. A failed reading answers SQL NULL, where GetSerie answers 0.
QVariant SqlGetSerie(const QVariantList& a, TLecturaFuncionSQL& Lectura)
{
    QList<TSerieNumeracion> series;
    if (!Lectura.Leer(QStringLiteral("SELECT Codigo, NumeroDigitos, Funcion FROM SERIE ORDER BY Codigo"), {}, 3,
                      [&](const QVariant* v) {
                          series.append({v[0].toInt(), v[1].toInt(), Texto(v[2])});
                      }))
        return {};
    return SerieDeNumero(a[0].toInt(), Texto(a[1]), series);
}

QVariant SqlGetEjercicio(const QVariantList& a, TLecturaFuncionSQL& Lectura)
{
    // Stays 0 when PARACONT has no record 1, which counts as a fiscal year starting in January.
    int mes = 0;
    if (!Lectura.Leer(QStringLiteral("SELECT MesInicioEjercicio FROM PARACONT WHERE IdRegistro = 1"), {}, 1,
                      [&](const QVariant* v) { mes = v[0].toInt(); }))
        return {};
    const QDateTime fecha = LeerFechaHora(a[0]);
    // A date that cannot be read gives NULL instead of a made-up year.
    return fecha.isValid() ? QVariant(EjercicioDeFecha(fecha.date(), mes)) : QVariant();
}

} // namespace funcionesBaseDatos

using namespace funcionesBaseDatos;

int GetSerie(fw::db::TDbConnection& Conexion, int Numero, const QString& Funcion, fw::db::TDbError* Error)
{
    QList<TSerieNumeracion> series;
    fw::db::TDbError e;
    const bool ok = Conexion.ReadRows(
        QStringLiteral("SELECT Codigo, NumeroDigitos, Funcion FROM SERIE ORDER BY Codigo"), {}, 3,
        [&](const QVariant* v) {
            series.append({v[0].toInt(), v[1].toInt(), v[2].toString()});
        },
        &e);
    // Written on success too, so that an error left in the caller's variable by an earlier call
    // does not look like a new one.
    if (Error)
        *Error = e;
    // Rows received before a failure are discarded: a series chosen from half the table could be
    // the wrong one.
    return ok ? SerieDeNumero(Numero, Funcion, series) : 0;
}

int GetEjercicio(fw::db::TDbConnection& Conexion, const QDate& Fecha, fw::db::TDbError* Error)
{
    int mes = 0;
    fw::db::TDbError e;
    const bool ok = Conexion.ReadRows(
        QStringLiteral("SELECT MesInicioEjercicio FROM PARACONT WHERE IdRegistro = ?"), {1}, 1,
        [&](const QVariant* v) { mes = v[0].toInt(); }, &e);
    if (Error)
        *Error = e;
    // An invalid date also gives 0, but with no error set, so 0 alone does not tell the caller
    // that the reading failed.
    return ok && Fecha.isValid() ? EjercicioDeFecha(Fecha, mes) : 0;
}

void RegistrarFuncionesSQLGenerales()
{
    using fw::db::RegistrarFuncionSQL;
    // Dates leave as text in the first format LeerFechaHora tries, so the result of one function
    // can be the argument of another.
    const auto fecha = [](const QDateTime& d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    // The number after the name is the argument count. The bodies index the list up to it without
    // checking its size, so both must change together.
    RegistrarFuncionSQL(
        {QStringLiteral("fnTalven_GetToken"), 3, true, [](const QVariantList& a, TLecturaFuncionSQL&) -> QVariant {
             return GetToken(a[0].toInt(), Texto(a[1]), Texto(a[2]));
         }});
    RegistrarFuncionSQL(
        {QStringLiteral("fnTalven_GetValorLista"), 3, true, [](const QVariantList& a, TLecturaFuncionSQL&) -> QVariant {
             return GetValorLista(Texto(a[0]), Texto(a[1]), Texto(a[2]));
         }});
    RegistrarFuncionSQL(
        {QStringLiteral("fnTalven_MinDATETIME"), 0, true,
         [fecha](const QVariantList&, TLecturaFuncionSQL&) -> QVariant { return fecha(MinDATETIME()); }});
    RegistrarFuncionSQL({QStringLiteral("fnTalven_MergeFechaYHora"), 2, true,
                         [fecha](const QVariantList& a, TLecturaFuncionSQL&) -> QVariant {
                             return fecha(MergeFechaYHora(LeerFechaHora(a[0]), LeerFechaHora(a[1])));
                         }});
    // These two read tables: not deterministic.
    RegistrarFuncionSQL({QStringLiteral("fnTalven_GetSerie"), 2, false, &SqlGetSerie});
    RegistrarFuncionSQL({QStringLiteral("fnTalven_GetEjercicio"), 1, false, &SqlGetEjercicio});
}

} // namespace fw::funciones
