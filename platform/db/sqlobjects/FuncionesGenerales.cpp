/*
 * Answers the company's general functions both to C++ callers and to SQL run inside SQLite. The
 * SQL wrappers turn their arguments into Qt values, call the same rule functions the C++ side uses
 * and put the result on the statement's context. GetSerie and GetEjercicio only fetch the rows, on
 * either side; SerieDeNumero and EjercicioDeFecha decide, so a change of rule there reaches both.
 * SQL can use the names on a connection only after RegistrarFuncionesSQLite has run on it.
 */
#include "platform/db/sqlobjects/FuncionesGenerales.h"

#include "platform/db/DbConnection.h"

#include <QByteArray>
#include <QSqlQuery>
#include <limits>
#include <sqlite3.h>

namespace fw::db::sqlobjects {

namespace sqlobjGenerales {

// A date-time as the engines give it back: a QDateTime, a date alone, or
// the ISO text SQLite keeps ("yyyy-MM-dd HH:mm:ss", a time alone "HH:mm:ss").
QDateTime LeerFechaHora(const QString& Texto)
{
    const QString t = Texto.trimmed();
    // A format must match the whole text, so each length needs its own: "2024-03-05 10:20" fails
    // the first three and is read by the fourth.
    for (const char* formato :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    // A time alone takes the zero day: "08:30" gives 1899-12-30 08:30.
    for (const char* formato : {"HH:mm:ss", "HH:mm", "HH:mm:ss.zzz"}) {
        const QTime h = QTime::fromString(t, QLatin1String(formato));
        if (h.isValid())
            return QDateTime(MinDATETIME().date(), h);
    }
    return {};
}

QString TextoFechaHora(const QDateTime& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TextoArgumento(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    // The text is asked for before its bytes: the first call may convert the value to UTF-8, and
    // the count must be that of the converted text.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(t, sqlite3_value_bytes(v));
}

void ResultadoTexto(sqlite3_context* ctx, const QString& texto)
{
    const QByteArray u = texto.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because u is gone when this returns.
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void ErrorSQLite(sqlite3_context* ctx, sqlite3* db)
{
    // The code goes after the message, since sqlite3_result_error resets it to the plain
    // SQLITE_ERROR.
    sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    sqlite3_result_error_code(ctx, sqlite3_extended_errcode(db));
}

// The rows of SERIE on the connection running the statement; false and
// the error set on ctx when they cannot be read.
bool SeriesSQLite(sqlite3_context* ctx, QList<TSerieNumeracion>& series)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT Codigo, NumeroDigitos, Funcion FROM SERIE", -1, &st, nullptr) != SQLITE_OK) {
        ErrorSQLite(ctx, db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // SQLite owns this text only until the next step, so it is copied into a QString at once.
        // A null Funcion gives the null string.
        const auto* f = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        series.append({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                       f ? QString::fromUtf8(f, sqlite3_column_bytes(st, 2)) : QString()});
    }
    // The loop ends on any code but a row; only SQLITE_DONE means that the whole table was read.
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        ErrorSQLite(ctx, db);
    sqlite3_finalize(st);
    return ok;
}

void SqlGetToken(sqlite3_context* ctx, int, sqlite3_value** a)
{
    ResultadoTexto(ctx, GetToken(sqlite3_value_int(a[0]), TextoArgumento(a[1]), TextoArgumento(a[2])));
}

void SqlGetValorLista(sqlite3_context* ctx, int, sqlite3_value** a)
{
    ResultadoTexto(ctx, GetValorLista(TextoArgumento(a[0]), TextoArgumento(a[1]), TextoArgumento(a[2])));
}

void SqlMinDATETIME(sqlite3_context* ctx, int, sqlite3_value**)
{
    ResultadoTexto(ctx, TextoFechaHora(MinDATETIME()));
}

void SqlMergeFechaYHora(sqlite3_context* ctx, int, sqlite3_value** a)
{
    ResultadoTexto(
        ctx, TextoFechaHora(MergeFechaYHora(LeerFechaHora(TextoArgumento(a[0])), LeerFechaHora(TextoArgumento(a[1])))));
}

void SqlGetSerie(sqlite3_context* ctx, int, sqlite3_value** a)
{
    QList<TSerieNumeracion> series;
    // On failure the error is already on ctx, and setting a result here would replace it.
    if (SeriesSQLite(ctx, series))
        sqlite3_result_int(ctx, SerieDeNumero(sqlite3_value_int(a[0]), TextoArgumento(a[1]), series));
}

void SqlGetEjercicio(sqlite3_context* ctx, int, sqlite3_value** a)
{
    const QDateTime fecha = LeerFechaHora(TextoArgumento(a[0]));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT MesInicioEjercicio FROM PARACONT WHERE IdRegistro = 1", -1, &st, nullptr)
        != SQLITE_OK) {
        ErrorSQLite(ctx, db);
        return;
    }
    const int rc = sqlite3_step(st);
    // Without the settings row the month is 0, which EjercicioDeFecha takes as January.
    const int mes = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ErrorSQLite(ctx, db);
    else if (!fecha.isValid())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, EjercicioDeFecha(fecha.date(), mes));
    // Reached by all three outcomes above, so the prepared statement is released after an error
    // too.
    sqlite3_finalize(st);
}

} // namespace sqlobjGenerales

using namespace sqlobjGenerales;

// Cuts at "\r\n", "\r" or "\n" alike. Blank lines in between are kept, but a break at the very end
// opens no further line: "a\r\n\r\nb\n" gives "a", "" and "b".
QStringList LineasTexto(const QString& Texto)
{
    QStringList lineas;
    qsizetype inicio = 0;
    const qsizetype n = Texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Texto[i];
        if (c == u'\r' || c == u'\n') {
            lineas << Texto.mid(inicio, i - inicio);
            if (c == u'\r' && i + 1 < n && Texto[i + 1] == u'\n')
                ++i;
            inicio = i + 1;
        }
    }
    if (inicio < n)
        lineas << Texto.mid(inicio);
    return lineas;
}

// The first match wins when a name is repeated. Spaces count as part of the name, so "Color =Rojo"
// is not found as "Color"; lines without "=" are skipped.
qsizetype IndiceNombreLinea(const QString& Nombre, const QStringList& Lineas)
{
    for (qsizetype i = 0; i < Lineas.size(); ++i) {
        const qsizetype igual = Lineas[i].indexOf(u'=');
        if (igual >= 0 && QStringView(Lineas[i]).left(igual).compare(Nombre, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Pieces count from 0. In "a|b||c" index 2 gives an empty piece, 3 gives "c", and 4 runs past the
// end and gives the null string.
QString GetToken(int Indice, const QString& Texto, const QString& Delimitador)
{
    // An empty delimiter would be found at inicio itself and the search would never advance.
    const QString delimitador = Delimitador.isEmpty() ? QStringLiteral("|") : Delimitador;
    if (Indice < 0 || Texto.isEmpty())
        return {};
    qsizetype inicio = 0;
    for (int pieza = 0;; ++pieza) {
        const qsizetype fin = Texto.indexOf(delimitador, inicio);
        if (pieza == Indice)
            return fin < 0 ? Texto.mid(inicio) : Texto.mid(inicio, fin - inicio);
        if (fin < 0)
            return {};
        inicio = fin + delimitador.size();
    }
}

QString GetValorLista(const QString& Memo, const QString& Nombre, const QString& Defecto)
{
    const QStringList lineas = LineasTexto(Memo);
    const qsizetype i = IndiceNombreLinea(Nombre, lineas);
    // Only the first "=" separates: "Color=Rojo=Claro" gives "Rojo=Claro". A name present with
    // nothing after it counts as missing and gives Defecto.
    const QString valor = i < 0 ? QString() : lineas[i].mid(lineas[i].indexOf(u'=') + 1);
    return valor.isEmpty() ? Defecto : valor;
}

QDateTime MinDATETIME()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDateTime MergeFechaYHora(const QDateTime& Fecha, const QDateTime& Hora)
{
    const QDate dia = Fecha.isValid() ? Fecha.date() : MinDATETIME().date();
    const QTime hora = Hora.isValid() ? Hora.time() : QTime(0, 0);
    return QDateTime(dia, hora);
}

// The year is named after the one it starts in: with MesInicio 9, 2024-09-10 belongs to 2024 and
// 2024-03-10 to 2023. Callers check the date first, because an invalid one has no month to
// compare.
int EjercicioDeFecha(const QDate& Fecha, int MesInicio)
{
    const int inicio = MesInicio <= 0 ? 1 : MesInicio;
    return Fecha.month() >= inicio ? Fecha.year() : Fecha.year() - 1;
}

long double ValorAlCambioSinRedondeo(long double Valor, double Cambio, bool CambioInvertido)
{
    // A rate of 0 counts as 1, which also keeps the inverted case from dividing by zero. 100 at
    // 1.25 gives 125, or 80 when inverted.
    const long double cambio = Cambio == 0.0 ? 1.0L : static_cast<long double>(Cambio);
    return CambioInvertido ? Valor * (1.0L / cambio) : Valor * cambio;
}

// The code is the prefix of its numbers, filled up to NumeroDigitos: code 12 with 5 digits covers
// 12000 to 12999. A code that already has that many digits covers just itself. Limits that do not
// fit an int, such as code 3 with 10 digits, give false and both limits 0.
bool RangoSerie(int Codigo, int NumeroDigitos, int& Minimo, int& Maximo)
{
    const QString codigo = QString::number(Codigo);
    const int resto = qMax(0, NumeroDigitos - static_cast<int>(codigo.size()));
    bool okMin = false, okMax = false;
    Minimo = (codigo + QString(resto, u'0')).toInt(&okMin);
    Maximo = (codigo + QString(resto, u'9')).toInt(&okMax);
    if (okMin && okMax)
        return true;
    Minimo = Maximo = 0;
    return false;
}

// The narrowest range that holds the number wins, and the lowest code on a tie, so the order of
// Series does not matter. With 4 digits, code 1 covers 1000 to 1999 and code 12 covers 1200 to
// 1299: number 1234 gives 12. No match gives 0.
int SerieDeNumero(int Numero, const QString& Funcion, const QList<TSerieNumeracion>& Series)
{
    int elegida = 0;
    qint64 anchoElegida = std::numeric_limits<qint64>::max();
    for (const TSerieNumeracion& s : Series) {
        // Funcion need only be the beginning of the series' own text.
        if (!s.Funcion.startsWith(Funcion, Qt::CaseInsensitive))
            continue;
        int minimo = 0, maximo = 0;
        if (!RangoSerie(s.Codigo, s.NumeroDigitos, minimo, maximo) || Numero < minimo || Numero > maximo)
            continue;
        const qint64 ancho = static_cast<qint64>(maximo) - minimo;
        if (ancho < anchoElegida || (ancho == anchoElegida && s.Codigo < elegida)) {
            elegida = s.Codigo;
            anchoElegida = ancho;
        }
    }
    return elegida;
}

int GetSerie(TDbConnection& Conexion, int Numero, const QString& Funcion, TDbError* Error)
{
    QList<TSerieNumeracion> series;
    TDbError e;
    const bool ok = Conexion.ReadRows(
        QStringLiteral("SELECT Codigo, NumeroDigitos, Funcion FROM SERIE ORDER BY Codigo"), {}, 3,
        [&](const QVariant* v) {
            series.append({v[0].toInt(), v[1].toInt(), v[2].toString()});
        },
        &e);
    // Written after a success too, so an Error shared between calls keeps only the last outcome.
    if (Error)
        *Error = e;
    return ok ? SerieDeNumero(Numero, Funcion, series) : 0;
}

int GetEjercicio(TDbConnection& Conexion, const QDate& Fecha, TDbError* Error)
{
    int mes = 0;
    TDbError e;
    const bool ok = Conexion.ReadRows(
        QStringLiteral("SELECT MesInicioEjercicio FROM PARACONT WHERE IdRegistro = ?"), {1}, 1,
        [&](const QVariant* v) { mes = v[0].toInt(); }, &e);
    if (Error)
        *Error = e;
    // An invalid date gives 0 here, while the SQL function gives null.
    return ok && Fecha.isValid() ? EjercicioDeFecha(Fecha, mes) : 0;
}

void RegistrarFuncionesSQLite(sqlite3* Handle)
{
    if (!Handle)
        return;
    // SQLITE_DETERMINISTIC lets SQLite reuse the result for equal arguments, so it suits only
    // functions that depend on nothing else.
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(Handle, "fnTalven_GetToken", 3, kFlags, nullptr, &SqlGetToken, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(Handle, "fnTalven_GetValorLista", 3, kFlags, nullptr, &SqlGetValorLista, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(Handle, "fnTalven_MinDATETIME", 0, kFlags, nullptr, &SqlMinDATETIME, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(Handle, "fnTalven_MergeFechaYHora", 2, kFlags, nullptr, &SqlMergeFechaYHora, nullptr,
                               nullptr, nullptr);
    // These two read tables: not deterministic.
    sqlite3_create_function_v2(Handle, "fnTalven_GetSerie", 2, SQLITE_UTF8, nullptr, &SqlGetSerie, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(Handle, "fnTalven_GetEjercicio", 1, SQLITE_UTF8, nullptr, &SqlGetEjercicio, nullptr,
                               nullptr, nullptr);
}

} // namespace fw::db::sqlobjects
