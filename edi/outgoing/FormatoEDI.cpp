// The notations of a template's placeholders, written without the C
// library's printf: a template is the customer's text and its patterns are
// read here, character by character.
#include "edi/outgoing/FormatoEDI.h"

#include "platform/format/Regional.h"

#include <QLocale>

namespace {

// Widths and precisions past this are no record layout: the pattern is
// refused rather than a huge text made.
constexpr int kAnchoMaximoFormato = 32767;

// The kind of argument a pattern is applied to. AplicarFormato refuses a conversion letter that
// belongs to another kind, so "%d" never reaches a text argument.
enum class TClaseConversion { Ninguna, Texto, Entero };

// One conversion as read from the pattern. In Ancho and Precision, -1 means "not written", which
// differs from 0: "%s" gives the whole text, "%.0s" gives none of it.
struct TConversionTexto {
    bool Izquierda = false;
    int Ancho = -1;
    int Precision = -1;
    QChar Tipo;
};

// Reads a run of digits at i; -1 when there is none.
int LeerCifras(const QString& F, qsizetype& i, const QString& Formato)
{
    // QChar::isDigit also accepts digits of other scripts. Without the test on 127, the loop below
    // would take none of them and 0 would be returned as a number read.
    if (i >= F.size() || !F.at(i).isDigit() || F.at(i).unicode() > 127)
        return -1;
    int n = 0;
    while (i < F.size() && F.at(i).unicode() >= '0' && F.at(i).unicode() <= '9') {
        n = n * 10 + (F.at(i).unicode() - '0');
        // Tested after each digit, so n never passes 327679 and cannot overflow, however long the
        // run is.
        if (n > kAnchoMaximoFormato)
            throw FormatoEDI::TErrorFormatoEDI(Formato);
        ++i;
    }
    return n;
}

// Writes the pattern with the one conversion it may hold, the argument of
// the given kind; Convertir writes the conversion's own text.
QString AplicarFormato(const QString& Formato, TClaseConversion Clase,
                       const std::function<QString(const TConversionTexto&)>& Convertir)
{
    QString r;
    // Set by the first conversion, and a second one throws. A pattern with no conversion is
    // accepted and written without the argument.
    bool usada = false;
    for (qsizetype i = 0; i < Formato.size(); ++i) {
        const QChar ch = Formato.at(i);
        if (ch != u'%') {
            r += ch;
            continue;
        }
        ++i;
        if (i >= Formato.size())
            throw FormatoEDI::TErrorFormatoEDI(Formato);
        if (Formato.at(i) == u'%') {
            r += u'%';
            continue;
        }
        // A conversion: [index:][-][width][.precision]type; only one
        // argument is ever given, so the index can only be 0.
        TConversionTexto c;
        // An index and a width both begin with digits, and only the ":" tells them apart. In
        // "%10s" the 10 is read, no ":" follows, and i returns here so that the same digits are
        // read again as the width. "%0:10s" keeps the index and goes on after the ":".
        const qsizetype inicio = i;
        const int indice = LeerCifras(Formato, i, Formato);
        if (indice >= 0 && i < Formato.size() && Formato.at(i) == u':') {
            if (indice != 0)
                throw FormatoEDI::TErrorFormatoEDI(Formato);
            ++i;
        } else {
            i = inicio;
        }
        if (i < Formato.size() && Formato.at(i) == u'-') {
            c.Izquierda = true;
            ++i;
        }
        // A leading zero is just part of the width: "%05d" pads 42 with three blanks, while "%.5d"
        // writes 00042.
        c.Ancho = LeerCifras(Formato, i, Formato);
        if (i < Formato.size() && Formato.at(i) == u'.') {
            ++i;
            c.Precision = LeerCifras(Formato, i, Formato);
            // A "." without digits counts as precision 0, not as an absent one.
            if (c.Precision < 0)
                c.Precision = 0;
        }
        if (i >= Formato.size() || usada)
            throw FormatoEDI::TErrorFormatoEDI(Formato);
        c.Tipo = Formato.at(i).toLower();
        const bool texto = c.Tipo == u's';
        const bool entero = c.Tipo == u'd' || c.Tipo == u'u' || c.Tipo == u'x';
        if ((Clase == TClaseConversion::Texto && !texto) || (Clase == TClaseConversion::Entero && !entero)
            || Clase == TClaseConversion::Ninguna)
            throw FormatoEDI::TErrorFormatoEDI(Formato);
        usada = true;
        // The width is measured on the converted text, so characters added by Dato count. With
        // EscaparLiberacion as Dato, "%5s" turns "A+B" into "A?+B" and adds one blank. A text
        // longer than the width is left whole.
        QString v = Convertir(c);
        if (c.Ancho > v.size()) {
            const QString relleno(c.Ancho - v.size(), u' ');
            v = c.Izquierda ? v + relleno : relleno + v;
        }
        r += v;
    }
    return r;
}

} // namespace

namespace FormatoEDI {

// The throws in these functions give only the pattern, so Campo is empty until whoever catches the
// error fills it in.
QString TErrorFormatoEDI::Mensaje() const
{
    return QStringLiteral("Error: El formato ") + Formato + QStringLiteral(" del campo ") + Campo
           + QStringLiteral(" no es válido.");
}

QString FormatoTexto(const QString& Formato, const QString& Texto, const TTransformacionDato& Dato)
{
    return AplicarFormato(Formato, TClaseConversion::Texto, [&](const TConversionTexto& c) {
        // The cut comes before Dato, so it cannot part an escape from its character: "%.2s" with
        // "A+B" cuts to "A+", which EscaparLiberacion makes "A?+".
        const QString cortado = c.Precision >= 0 ? Texto.left(c.Precision) : Texto;
        return Dato ? Dato(cortado) : cortado;
    });
}

QString FormatoEntero(const QString& Formato, qlonglong Valor)
{
    return AplicarFormato(Formato, TClaseConversion::Entero, [&](const TConversionTexto& c) {
        QString cifras;
        bool negativo = false;
        if (c.Tipo == u'd') {
            negativo = Valor < 0;
            // Negated as unsigned because the lowest qlonglong has no positive counterpart. The
            // sign is put back after the zeros.
            cifras = QString::number(negativo ? -(unsigned long long)Valor : (unsigned long long)Valor);
        } else {
            // "%u" and "%x" read the value as the 32-bit word it is kept in.
            const quint32 palabra = quint32(Valor);
            // With -1, "%u" writes 4294967295 and "%x" writes FFFFFFFF, in capitals whichever case
            // the letter has.
            cifras = c.Tipo == u'x' ? QString::number(palabra, 16).toUpper() : QString::number(palabra);
        }
        // The precision counts digits without the sign: "%.3d" writes -5 as -005.
        if (c.Precision > cifras.size())
            cifras = QString(c.Precision - cifras.size(), u'0') + cifras;
        return negativo ? u'-' + cifras : cifras;
    });
}

QString FormatoNumero(const QString& Picture, long double Valor)
{
    return fw::FormatearConPlantilla(Valor, Picture);
}

namespace {

QString DosCifras(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString FechaCortaRegional(const QDate& Fecha)
{
    const auto& a = fw::AjustesRegionales();
    QString f = a.FormatoFechaCorta;
    // The separator is put in before QLocale sees the format, and the C locale keeps the result
    // independent of the system's language.
    f.replace(u'/', a.SeparadorFecha);
    return QLocale::c().toString(Fecha, f);
}

QString HoraRegionalEDI(const QTime& Hora, bool ConSegundos)
{
    const QChar s = fw::AjustesRegionales().SeparadorHora;
    QString r = DosCifras(Hora.hour()) + s + DosCifras(Hora.minute());
    if (ConSegundos)
        r += s + DosCifras(Hora.second());
    return r;
}

} // namespace

QString FormatoFechaHora(const QString& Picture, const QDateTime& ValorDado)
{
    // Replaced before the split, so that the empty picture and every specifier work from the same
    // date and time.
    const QDateTime valor = ValorDado.isValid() ? ValorDado : fw::FechaCero();
    const QDate d = valor.date();
    const QTime t = valor.time();
    if (Picture.isEmpty()) {
        QString r = FechaCortaRegional(d);
        if (t != QTime(0, 0))
            r += u' ' + HoraRegionalEDI(t, true);
        return r;
    }
    // Month and day names are Spanish whatever the regional settings; only the separators and the
    // short date follow those.
    static const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    const auto& ajustes = fw::AjustesRegionales();
    QString r;
    // Tells whether the last specifier was an hour. In "hh:mm dd/mm" the first "mm" is minutes,
    // since ":" leaves this alone; "dd" clears it, and the second "mm" is the month.
    bool trasHora = false;
    qsizetype i = 0;
    const qsizetype n = Picture.size();
    while (i < n) {
        const QChar ch = Picture.at(i);
        const QChar c = ch.toLower();
        if (ch == u'\'' || ch == u'"') {
            const qsizetype fin = Picture.indexOf(ch, i + 1);
            // A quote that is never closed copies the rest of the picture. Quoted text leaves
            // trasHora as it was.
            r += Picture.mid(i + 1, fin < 0 ? -1 : fin - i - 1);
            i = fin < 0 ? n : fin + 1;
            continue;
        }
        // The length of a run of one letter, in any case, selects the form: for March, "m" gives
        // 3, "mm" gives 03, and longer runs give the name.
        qsizetype k = i;
        while (k < n && Picture.at(k).toLower() == c)
            ++k;
        const qsizetype veces = k - i;
        // Only "h" sets this. "t" and "c" write a time too, yet an "m" after them is the month.
        bool esHora = false;
        if (c == u'y') {
            r += veces <= 2 ? DosCifras(d.year() % 100) : QString::number(d.year());
        } else if (c == u'm' && trasHora) {
            r += veces >= 2 ? DosCifras(t.minute()) : QString::number(t.minute());
        } else if (c == u'm') {
            if (veces == 1)
                r += QString::number(d.month());
            else if (veces == 2)
                r += DosCifras(d.month());
            else
                r += espanol.monthName(d.month(), veces == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (c == u'd') {
            if (veces == 1)
                r += QString::number(d.day());
            else if (veces == 2)
                r += DosCifras(d.day());
            else if (veces <= 4)
                r += espanol.dayName(d.dayOfWeek(), veces == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                r += FechaCortaRegional(d);
        } else if (c == u'h') {
            r += veces >= 2 ? DosCifras(t.hour()) : QString::number(t.hour());
            esHora = true;
        } else if (c == u'n') {
            r += veces >= 2 ? DosCifras(t.minute()) : QString::number(t.minute());
        } else if (c == u's') {
            r += veces >= 2 ? DosCifras(t.second()) : QString::number(t.second());
        } else if (c == u'z') {
            r += veces >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) : QString::number(t.msec());
        } else if (c == u'c') {
            r += FechaCortaRegional(d);
            if (t != QTime(0, 0))
                r += u' ' + HoraRegionalEDI(t, true);
        } else if (c == u't') {
            r += HoraRegionalEDI(t, veces >= 2);
        } else if (ch == u'/') {
            r += QString(veces, ajustes.SeparadorFecha);
        } else if (ch == u':') {
            r += QString(veces, ajustes.SeparadorHora);
        } else {
            // Taken from the picture itself rather than from c, so the original case is kept.
            r += Picture.mid(i, veces);
        }
        // "m" reads as minutes when the specifier before it, whatever
        // separators stand between, was an hour.
        if (QStringLiteral("ymdhnszct").contains(c) && ch.unicode() < 128)
            trasHora = esHora;
        i = k;
    }
    return r;
}

QDateTime LeerFechaHoraEDI(const QString& Texto, const QString& Picture)
{
    QDateTime r;
    // The error carries the picture, not the text that failed to read.
    if (!fw::LeerFechaHoraRegional(Texto.trimmed(), r))
        throw TErrorFormatoEDI(Picture);
    return r;
}

QString EscaparLiberacion(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (const QChar ch : Texto) {
        if (ch == u'?' || ch == u'\'' || ch == u'+' || ch == u':')
            r += u'?';
        r += ch;
    }
    return r;
}

} // namespace FormatoEDI
