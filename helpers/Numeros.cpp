/*
 * Converts between QVariant values, user text and SQL literals, formats numbers through a shared
 * table of templates, and checks typed input. Values are told apart by their metatype id, and a
 * list counts as its first element when display text or a number is wanted. Real numbers, dates
 * and times are read by the regional readers of fw, while integers go through a strict reader of
 * their own. The template table is the one piece of state kept between calls.
 */
#include "helpers/Numeros.h"

#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QTime>

#include <array>
#include <cmath>

namespace {

std::array<QString, kNumeroPlantillasNumericas>& PlantillasNumericas()
{
    // Built on the first call, so code that runs during static initialisation can use it too. Only
    // slot 0 gets a text in the initialiser; the others start as empty strings.
    static std::array<QString, kNumeroPlantillasNumericas> plantillas{QStringLiteral("#,###.##")};
    return plantillas;
}

// Bool is not in the list, so a truth value takes the general string conversion, not the digits
// path.
bool EsEnteroMetaNumeros(int Tipo)
{
    switch (Tipo) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool EsRealMetaNumeros(int Tipo)
{
    return Tipo == QMetaType::Double || Tipo == QMetaType::Float;
}

bool EsListaMetaNumeros(const QVariant& Valor)
{
    const int tipo = Valor.typeId();
    return tipo == QMetaType::QVariantList || tipo == QMetaType::QStringList;
}

// toList() also turns a QStringList into variants. An empty list gives an invalid QVariant, which
// the callers then treat like null: empty text or 0.
QVariant PrimerElementoNumeros(const QVariant& Valor)
{
    const QVariantList lista = Valor.toList();
    return lista.isEmpty() ? QVariant() : lista.first();
}

// The plain conversion of a value into the text the user reads: numbers and
// dates regionally, null and the empty date as nothing.
QString TextoGeneralNumeros(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return QString();
    const int tipo = Valor.typeId();
    if (tipo == QMetaType::QString)
        return Valor.toString();
    if (EsRealMetaNumeros(tipo))
        return fw::NumeroGeneralRegional(Valor.toDouble());
    if (EsEnteroMetaNumeros(tipo))
        return tipo == QMetaType::ULongLong || tipo == QMetaType::ULong || tipo == QMetaType::UInt
                   ? QString::number(Valor.toULongLong())
                   : QString::number(Valor.toLongLong());
    if (tipo == QMetaType::QDateTime)
        return fw::FechaHoraRegional(Valor.toDateTime());
    if (tipo == QMetaType::QDate)
        return fw::FechaRegional(Valor.toDate());
    if (tipo == QMetaType::QTime)
        return fw::HoraRegional(Valor.toTime());
    if (Valor.canConvert<QString>())
        return Valor.toString();
    return QString();
}

// Optional sign, then decimal digits or "$" and hexadecimal digits; the
// hexadecimal form is a 32-bit pattern ("$FFFFFFFF" is -1).
bool LeerEnteroNumeros(const QString& Texto, int& Valor)
{
    QStringView t(Texto);
    bool negativo = false;
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
        negativo = t[0] == u'-';
        t = t.mid(1);
    }
    const bool hexadecimal = !t.isEmpty() && t[0] == u'$';
    if (hexadecimal)
        t = t.mid(1);
    // Rejects an empty text, a lone sign and a lone "$". Blanks are not skipped anywhere here, so
    // callers that allow them must trim first.
    if (t.isEmpty())
        return false;
    qint64 v = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        int d = 0;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (hexadecimal && u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (hexadecimal && u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            return false;
        v = v * (hexadecimal ? 16 : 10) + d;
        // Checked after every digit, so v is at most 4294967295 before the next multiplication and
        // the 64-bit accumulator cannot overflow, however long the text is.
        if (v > 0xFFFFFFFFLL)
            return false;
    }
    if (hexadecimal) {
        // "$FFFFFFFF" arrives as 4294967295 and becomes -1 here. A leading minus is applied
        // afterwards, so "-$FFFFFFFF" gives 1.
        v = static_cast<qint32>(static_cast<quint32>(v));
    } else if (v > (negativo ? 2147483648LL : 2147483647LL)) {
        // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
        return false;
    }
    // Valor is written only on success, so a caller's initial value survives a failed read.
    Valor = static_cast<int>(negativo ? -v : v);
    return true;
}

// Passes the verdict through unchanged, so the Validar functions can return it directly; the
// warning is a side effect that an empty NombreDato switches off.
bool AvisarSiNumeros(bool Correcto, const QString& NombreDato, const QString& Aviso)
{
    if (!Correcto && !NombreDato.isEmpty())
        MensajeAviso(Aviso);
    return Correcto;
}

} // namespace

void SetPlantillaNumerica(int Plantilla, const QString& Formato)
{
    if (Plantilla >= 0 && Plantilla < kNumeroPlantillasNumericas)
        PlantillasNumericas()[Plantilla] = Formato;
}

QString PlantillaNumerica(int Plantilla)
{
    if (Plantilla >= 0 && Plantilla < kNumeroPlantillasNumericas)
        return PlantillasNumericas()[Plantilla];
    return QString();
}

void RestablecerPlantillasNumericas()
{
    // Assigning the whole array also empties slots 1 to 5, which the list does not mention.
    PlantillasNumericas() = {QStringLiteral("#,###.##")};
}

double TextoAFloat(const QString& Texto, const QString& Opciones)
{
    const fw::TAjustesRegionales& ajustes = fw::AjustesRegionales();
    QString t = Texto;
    if (Opciones.contains(QLatin1String("PuntoDecimal"))) {
        // The commas must go before the point is replaced: where the regional decimal separator is
        // a comma, the other order would delete it. "1,234.5" becomes "1234.5" and then "1234,5".
        t.remove(u',');
        t.replace(u'.', ajustes.SeparadorDecimal);
    } else {
        t.remove(ajustes.SeparadorMiles);
    }
    return TextoAFloatDef(t);
}

double TextoAFloatDef(const QString& Texto)
{
    long double v = 0;
    if (!fw::LeerNumeroRegional(Texto, v))
        return 0;
    const double d = static_cast<double>(v);
    // A long double too large for a double becomes infinite in the cast; that counts as unreadable
    // and gives 0.
    return std::isfinite(d) ? d : 0;
}

QDateTime TextoAFechaHoraDef(const QString& Texto)
{
    QDateTime r;
    return fw::LeerFechaHoraRegional(Texto, r) ? r : fw::FechaCero();
}

void FormatearNumero(int Plantilla, long double Valor, QString& Resultado)
{
    const long double v = std::isfinite(Valor) ? Valor : 0.0L;
    if (Plantilla >= 0 && Plantilla < kNumeroPlantillasNumericas)
        Resultado = fw::FormatearConPlantilla(v, PlantillasNumericas()[Plantilla]);
    else
        Resultado = fw::NumeroGeneralRegional(v);
}

void VariantASQL(const QVariant& Valor, const QString& Opciones, QString& Resultado)
{
    const int tipo = Valor.typeId();
    QString r;
    // Dates and times: ISO text that SQLite and PostgreSQL both read, never a
    // month-first date; the empty date is NULL in the database.
    if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate) {
        const QDateTime fecha = tipo == QMetaType::QDate ? QDateTime(Valor.toDate(), QTime(0, 0)) : Valor.toDateTime();
        if (Valor.isNull() || fw::EsFechaVacia(fecha)) {
            // Returning here skips the quoting below; otherwise the keyword would become the text
            // 'NULL'.
            Resultado = QStringLiteral("NULL");
            return;
        }
        r = fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (tipo == QMetaType::QTime) {
        const QTime hora = Valor.toTime();
        if (Valor.isNull() || !hora.isValid()) {
            Resultado = QStringLiteral("NULL");
            return;
        }
        r = hora.toString(QStringLiteral("HH:mm:ss"));
    } else if (!Valor.isValid() || Valor.isNull()) {
        r.clear();
    } else if (EsRealMetaNumeros(tipo)) {
        // The template writes the regional separator, which SQL does not read as a decimal sign,
        // so it is turned into a point: 1.5 may be formatted as "1,500000" and ends as "1.500000".
        r = fw::FormatearConPlantilla(Valor.toDouble(), QStringLiteral("0.000000"));
        r.replace(fw::AjustesRegionales().SeparadorDecimal, u'.');
    } else if (EsEnteroMetaNumeros(tipo)) {
        r = TextoGeneralNumeros(Valor);
    } else if (tipo == QMetaType::QString) {
        r = Valor.toString();
    } else if (Valor.canConvert<QString>()) {
        r = Valor.toString();
    }
    // Numbers are quoted too: the integer 7 gives '7', or 7 with "Desentrecomillar". r is both
    // source and result, so Entrecomillar must accept the same string for both.
    if (!Opciones.contains(QLatin1String("Desentrecomillar")))
        Entrecomillar(r, r);
    Resultado = r;
}

void VariantATexto(const QVariant& Valor, QString& Resultado)
{
    const int tipo = Valor.typeId();
    if (EsListaMetaNumeros(Valor))
        Resultado = TextoGeneralNumeros(PrimerElementoNumeros(Valor));
    else if (tipo == QMetaType::UChar)
        Resultado.clear(); // a byte value has no text of its own
    else
        Resultado = TextoGeneralNumeros(Valor);
}

double VariantAFloat(const QVariant& Valor)
{
    if (EsListaMetaNumeros(Valor))
        return VariantAFloat(PrimerElementoNumeros(Valor));
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    const int tipo = Valor.typeId();
    if (tipo == QMetaType::QString)
        return TextoAFloatDef(Valor.toString());
    if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate || tipo == QMetaType::QTime) {
        QDateTime f;
        if (tipo == QMetaType::QDateTime)
            f = Valor.toDateTime();
        else if (tipo == QMetaType::QDate)
            f = QDateTime(Valor.toDate(), QTime(0, 0));
        else
            f = QDateTime(fw::FechaCero().date(), Valor.toTime());
        if (fw::EsFechaVacia(f))
            return 0;
        // Whole days since day zero plus the elapsed part of the day: 31 December 1899 at 12:00
        // gives 1 + 43200000 / 86400000 = 1.5. The fraction is added for earlier dates as well, so
        // 29 December 1899 at 06:00 gives -0.75.
        const qint64 dias = fw::FechaCero().date().daysTo(f.date());
        return double(dias) + f.time().msecsSinceStartOfDay() / 86400000.0;
    }
    bool ok = false;
    const double d = Valor.toDouble(&ok);
    return ok ? d : 0;
}

int VariantAEntero(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    const int tipo = Valor.typeId();
    if (tipo == QMetaType::Int)
        return Valor.toInt();
    // Texts and list elements pass through the strict integer reader, so "12.5" gives 0 rather
    // than 12; the other types rely on QVariant's own conversion.
    if (EsListaMetaNumeros(Valor) || tipo == QMetaType::QString) {
        const QVariant v = EsListaMetaNumeros(Valor) ? PrimerElementoNumeros(Valor) : Valor;
        int n = 0;
        return LeerEnteroNumeros(TextoGeneralNumeros(v), n) ? n : 0;
    }
    bool ok = false;
    const int n = Valor.toInt(&ok);
    return ok ? n : 0;
}

bool ValidarEntero(const QString& Texto, const QString& NombreDato)
{
    int n = 0;
    return AvisarSiNumeros(LeerEnteroNumeros(Texto, n), NombreDato,
                           QStringLiteral("¡El valor de ") + NombreDato
                               + QStringLiteral(" es incorrecto! Repita por favor."));
}

bool ValidarFloat(const QString& Texto, const QString& NombreDato)
{
    long double v = 0;
    return AvisarSiNumeros(fw::LeerNumeroRegional(Texto, v), NombreDato,
                           QStringLiteral("¡El valor de ") + NombreDato
                               + QStringLiteral(" es incorrecto! Repita por favor."));
}

bool ValidarFecha(const QString& Texto, const QString& NombreDato)
{
    QDate fecha;
    // The comparison is strict, so 2 January 1890 is the first date accepted, and it is made only
    // after a successful read.
    const bool correcta = fw::LeerFechaRegional(Texto, fecha) && fecha > QDate(1890, 1, 1);
    return AvisarSiNumeros(correcta, NombreDato,
                           QStringLiteral("¡La fecha de ") + NombreDato
                               + QStringLiteral(" es incorrecta! Repita por favor."));
}

bool ValidarHora(const QString& Texto, const QString& NombreDato)
{
    QTime hora;
    return AvisarSiNumeros(fw::LeerHoraRegional(Texto, hora), NombreDato,
                           QStringLiteral("¡La hora de ") + NombreDato
                               + QStringLiteral(" es incorrecta! Repita por favor."));
}
