/*
 * Builds and rewrites pieces of SQL as text: range conditions from two bounds, comparisons with
 * the empty text extended to NULL, the table name of a statement, and quoted lists. For a range,
 * the type name picks a class, and the class decides how each bound becomes a literal. The
 * rewriting first turns double-quoted literals into single-quoted ones, then maps where literals
 * start and end, and uses that map to skip them while searching.
 */
#include "helpers/RangosSQL.h"

#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <cmath>

namespace {

enum class TClaseRango { Entero, CastEntero, Real, Fecha, Texto };

// Names are compared exactly, and any name not listed, "ftString" among them, is handled as text.
TClaseRango ClaseDeTipoRangos(const QString& Tipo)
{
    if (Tipo == QLatin1String("ftInteger") || Tipo == QLatin1String("ftSmallint"))
        return TClaseRango::Entero;
    if (Tipo == QLatin1String("CAST_AS_INTEGER"))
        return TClaseRango::CastEntero;
    if (Tipo == QLatin1String("ftFloat") || Tipo == QLatin1String("ftBCD"))
        return TClaseRango::Real;
    if (Tipo == QLatin1String("ftDate") || Tipo == QLatin1String("ftDateTime"))
        return TClaseRango::Fecha;
    return TClaseRango::Texto;
}

int EnteroRangos(const QString& Limite)
{
    // Trimmed because the integer reader rejects blanks. An empty or unreadable bound becomes 0,
    // which as the lower bound also brings in the NULL rows.
    return VariantAEntero(QVariant(Limite.trimmed()));
}

// Bounds come in the SQL number form; a bound typed regionally ("12,5")
// is read as such rather than with its comma taken for thousands.
double RealRangos(const QString& Limite)
{
    const QString t = Limite.trimmed();
    if (t.contains(u',') && !t.contains(u'.'))
        return TextoAFloatDef(t);
    return TextoAFloat(t, QStringLiteral("PuntoDecimal"));
}

QString RealSQLRangos(double Valor)
{
    QString r;
    VariantASQL(QVariant(Valor), QStringLiteral("Desentrecomillar"), r);
    return r;
}

// The day count of the old date type (day 0 is the empty date), or a
// regional date text; the time part is not part of a date bound. Out of
// the years 1 to 9999, or unreadable, it is the empty date.
QDate FechaRangos(const QString& Limite)
{
    constexpr long double kPrimerDiaRangos = -693593; // 1 January 0001
    constexpr long double kUltimoDiaRangos = 2958465; // 31 December 9999
    const QDate cero = fw::FechaCero().date();
    long double dias = 0;
    if (fw::LeerNumeroRegional(Limite, dias)) {
        // The limit is one past the last day so that a fraction on that day, such as 2958465.75,
        // still passes. The finite test comes first and keeps the later cast to qint64 defined.
        if (!std::isfinite(dias) || dias < kPrimerDiaRangos || dias >= kUltimoDiaRangos + 1)
            return cero;
        return cero.addDays(static_cast<qint64>(std::trunc(dias)));
    }
    QDateTime fechaHora;
    if (fw::LeerFechaHoraRegional(Limite, fechaHora) && fechaHora.date().isValid())
        return fechaHora.date();
    return cero;
}

QString FechaSQLRangos(const QDate& Fecha)
{
    QString r;
    Entrecomillar(QDateTime(Fecha, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), r);
    return r;
}

// Positions of the single-quoted literals of a statement: for the index of
// an opening quote, the index past its closing quote (the end of the text
// for one left open); -1 elsewhere. A doubled quote inside a literal is
// part of it.
QList<qsizetype> FinesLiteralesRangos(const QString& Texto)
{
    // Each end is greater than its index, so a scan that jumps to it moves forward. For 'a''b' the
    // entry at index 0 is 6: the doubled quote at 2 and 3 is stepped over and the quote at 5
    // closes.
    QList<qsizetype> fines(Texto.size(), -1);
    qsizetype i = 0;
    const qsizetype n = Texto.size();
    while (i < n) {
        if (Texto[i] != u'\'') {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n) {
            if (Texto[j] == u'\'') {
                if (j + 1 < n && Texto[j + 1] == u'\'') {
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            ++j;
        }
        fines[i] = j;
        i = j;
    }
    return fines;
}

// Double-quoted literals become single-quoted ones; single-quoted literals
// are copied untouched.
QString ComillasSimplesRangos(const QString& Sentencia)
{
    const QList<qsizetype> fines = FinesLiteralesRangos(Sentencia);
    QString r;
    r.reserve(Sentencia.size() + 8);
    const qsizetype n = Sentencia.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Sentencia[i];
        if (c == u'\'') {
            r += QStringView(Sentencia).mid(i, fines[i] - i);
            i = fines[i];
        } else if (c == u'"') {
            r += u'\'';
            qsizetype j = i + 1;
            while (j < n) {
                const QChar d = Sentencia[j];
                if (d == u'"') {
                    if (j + 1 < n && Sentencia[j + 1] == u'"') {
                        // A doubled double quote stands for one character: "a""b" becomes 'a"b'.
                        r += u'"';
                        j += 2;
                        continue;
                    }
                    r += u'\'';
                    ++j;
                    break;
                }
                if (d == u'\'')
                    r += QLatin1String("''");
                else
                    r += d;
                ++j;
            }
            i = j;
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

bool EsLetraIdentificadorRangos(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool EsSeparadorCampoRangos(QChar c)
{
    // The point is not a separator, so a qualified name such as T.Campo stays in one piece when
    // the backward walk looks for its start.
    return c == u' ' || c == u'(' || c == u')' || c == u'\n' || c == u'\r' || c == u'\t';
}

// Index of the first WHERE keyword outside literals (a whole word, any
// case), or -1.
qsizetype PosicionWhereRangos(const QString& Texto, const QList<qsizetype>& Fines)
{
    const qsizetype n = Texto.size();
    qsizetype i = 0;
    while (i < n) {
        if (Fines[i] >= 0) {
            i = Fines[i];
            continue;
        }
        // The neighbours are tested so that WHERE inside a longer name, such as SOMEWHERE or
        // WHERE_2, does not count.
        if (i + 5 <= n && QStringView(Texto).mid(i, 5).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0
            && (i == 0 || !EsLetraIdentificadorRangos(Texto[i - 1]))
            && (i + 5 == n || !EsLetraIdentificadorRangos(Texto[i + 5])))
            return i;
        ++i;
    }
    return -1;
}

} // namespace

// Both bounds become SQL literals, then one condition is written around them: "ftInteger" with 0
// and 5 gives ((C >= 0 AND C <= 5) OR (C IS NULL)) for a Campo C. The bounds are not swapped, so a
// Desde above Hasta matches no value.
void CondicionRango(const QString& Campo, const QString& Desde, const QString& Hasta, const QString& Tipo,
                    QString& Condicion)
{
    const TClaseRango clase = ClaseDeTipoRangos(Tipo);
    QString d;
    QString h;
    bool conNulos = false;
    switch (clase) {
    case TClaseRango::Entero:
    case TClaseRango::CastEntero: {
        const int desde = EnteroRangos(Desde);
        d = QString::number(desde);
        h = QString::number(EnteroRangos(Hasta));
        conNulos = desde == 0;
        break;
    }
    case TClaseRango::Real: {
        const double desde = RealRangos(Desde);
        d = RealSQLRangos(desde);
        h = RealSQLRangos(RealRangos(Hasta));
        conNulos = desde == 0;
        break;
    }
    case TClaseRango::Fecha: {
        // An empty date is NULL in the database: a range that starts at the
        // empty date, or before it, takes in the rows without a date.
        const QDate desde = FechaRangos(Desde);
        d = FechaSQLRangos(desde);
        h = FechaSQLRangos(FechaRangos(Hasta));
        conNulos = Desde.isEmpty() || desde <= fw::FechaCero().date();
        break;
    }
    case TClaseRango::Texto:
        Entrecomillar(Desde, d);
        Entrecomillar(Hasta, h);
        // Text bounds are neither trimmed nor converted. Only the type name "ftString" admits NULL
        // rows; other names that fall into this class do not.
        conNulos = Tipo == QLatin1String("ftString") && Desde.isEmpty();
        break;
    }

    const QString campo =
        clase == TClaseRango::CastEntero ? QStringLiteral("CAST(") + Campo + QStringLiteral(" AS INTEGER)") : Campo;
    QString c;
    // The literals are compared, not the typed bounds, so "1" and "1.0" of a float range both
    // become 1.000000 and give an equality.
    if (d == h)
        c = u'(' + campo + QStringLiteral(" = ") + d + u')';
    else if (clase == TClaseRango::CastEntero)
        c = u'(' + campo + QStringLiteral(" >= ") + d + QStringLiteral(" AND  ") + campo + QStringLiteral(" <= ") + h
            + u')';
    else
        c = u'(' + campo + QStringLiteral(" >= ") + d + QStringLiteral(" AND ") + campo + QStringLiteral(" <= ") + h
            + u')';
    if (conNulos)
        c = u'(' + c + QStringLiteral(" OR (") + Campo + QStringLiteral(" IS NULL))");
    Condicion = c;
}

// NULL is never equal to '' in SQL, so the comparison is spelled out to treat both as empty: WHERE
// A = '' becomes WHERE (A = '' OR A IS NULL), and A <> '' gets AND A IS NOT NULL. Text before the
// first WHERE is left alone apart from its quotes.
void AjustarComparacionesVacias(const QString& SentenciaSQL, QString& Resultado)
{
    const QString texto = ComillasSimplesRangos(SentenciaSQL);
    const QList<qsizetype> fines = FinesLiteralesRangos(texto);
    const qsizetype where = PosicionWhereRangos(texto, fines);
    if (where < 0) {
        Resultado = texto;
        return;
    }

    QString r;
    r.reserve(texto.size() + 64);
    const qsizetype n = texto.size();
    qsizetype copiado = 0;
    qsizetype i = where + 5;
    while (i < n) {
        if (fines[i] >= 0) {
            i = fines[i];
            continue;
        }
        // " = ''" or " <> ''", the quotes being a whole empty literal.
        const QStringView resto = QStringView(texto).mid(i);
        // The literal must end exactly two past its opening quote; otherwise one that begins with
        // a doubled quote, such as '''x', would pass for empty. The spaces are part of the
        // pattern, so A='' is not rewritten.
        const bool igual = resto.startsWith(QLatin1String(" = ''")) && fines[i + 3] == i + 5;
        const bool distinto = !igual && resto.startsWith(QLatin1String(" <> ''")) && fines[i + 4] == i + 6;
        if (!igual && !distinto) {
            ++i;
            continue;
        }
        const qsizetype fin = i + (igual ? 5 : 6);
        // Walks back to the start of the field name, stopping at text already written out, at the
        // WHERE or at a separator.
        qsizetype inicio = i;
        while (inicio > copiado && inicio > where + 5 && !EsSeparadorCampoRangos(texto[inicio - 1]))
            --inicio;
        // No name directly before the operator, as after the bracket in F(A) = '', or a quote
        // inside it, as in 'x' = '', leaves the comparison unchanged.
        bool nombreValido = inicio < i;
        for (qsizetype k = inicio; nombreValido && k < i; ++k)
            nombreValido = texto[k] != u'\'';
        if (nombreValido) {
            const QString nombre = texto.mid(inicio, i - inicio);
            r += QStringView(texto).mid(copiado, inicio - copiado);
            if (igual)
                r += u'(' + nombre + QStringLiteral(" = '' OR ") + nombre + QStringLiteral(" IS NULL)");
            else
                r += u'(' + nombre + QStringLiteral(" <> '' AND ") + nombre + QStringLiteral(" IS NOT NULL)");
            // Moves only after a rewrite, so an unchanged comparison is copied later with the text
            // around it.
            copiado = fin;
        }
        i = fin;
    }
    r += QStringView(texto).mid(copiado);
    Resultado = r;
}

void NombreTablaSentencia(const QString& SentenciaSQL, QString& Resultado)
{
    QString t = SentenciaSQL;
    t.replace(u'(', u' ');
    t.replace(u')', u' ');
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    t.replace(u'\t', u' ');
    t = t.trimmed();
    ReemplazarTexto(QStringLiteral("  "), QStringLiteral(" "), t, t);
    if (!t.contains(QLatin1String(" FROM "))) {
        Resultado.clear();
        return;
    }
    t.replace(QLatin1String(" FROM "), QLatin1String("|"));
    t = t.trimmed();
    QString tras;
    // "SELECT A FROM Clientes C" is now "SELECT A|Clientes C"; the part after the bar is "Clientes
    // C", and its first word gives CLIENTES.
    ExtraerToken(1, t, QStringLiteral("|"), tras);
    QString palabra;
    ExtraerToken(0, tras.trimmed(), QStringLiteral(" "), palabra);
    Resultado = palabra.trimmed().toUpper();
}

void ListaEntrecomillada(const QString& Texto, QString& Resultado)
{
    QString t = Texto;
    if (t.endsWith(u','))
        t.chop(1);
    QStringList items = t.split(u',');
    for (qsizetype k = 0; k < items.size(); ++k) {
        // One blank is removed on each side of a comma, and none at the two ends of the list: "a,
        // b ,c," gives 'a','b','c'.
        if (k > 0 && items[k].startsWith(u' '))
            items[k].remove(0, 1);
        if (k + 1 < items.size() && items[k].endsWith(u' '))
            items[k].chop(1);
    }
    QStringList citados;
    for (const QString& item : std::as_const(items)) {
        if (item.isEmpty())
            continue;
        QString citado;
        Entrecomillar(item, citado);
        citados << citado;
    }
    // With no items the result is '' rather than nothing, because PostgreSQL rejects an empty IN
    // ().
    Resultado = citados.isEmpty() ? QStringLiteral("''") : citados.join(u',');
}
