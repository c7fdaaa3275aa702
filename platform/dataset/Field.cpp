/*
 * Reads a dataset column as text, number, date or truth value, and turns such values back into
 * what the column takes. The field keeps no value of its own: reads ask the dataset by the field's
 * index, first for a value seen in place where that is tried, then for a QVariant. The column kind
 * and the type the QVariant really holds choose the conversion together. Setters shape their
 * argument to the kind and end in the dataset's AsignarValorCampo, with text parsed first by
 * ValorDeTextoTipo. Unreadable input throws TDataSetError when written, while the getters answer
 * 0, false or an invalid date.
 */
#include "platform/dataset/Field.h"
#include "platform/dataset/ValorNulo.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/LimitesCampo.h"
#include "platform/dataset/ValoresCampo.h"

#include "platform/format/Regional.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace fw::dataset {

using fw::db::TColumnKind;

namespace {

// Bool is left out, so callers that want it as 0 or 1 test for it themselves.
bool EsTipoEntero(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool EsTipoReal(QMetaType::Type t)
{
    return t == QMetaType::Double || t == QMetaType::Float;
}


// Null, unreadable text and types with no date reading all end as an invalid QDateTime, so callers
// need only test isValid.
QDateTime FechaHoraDeValorCampo(const QVariant& v)
{
    if (EsValorNulo(v))
        return QDateTime();
    switch (static_cast<QMetaType::Type>(v.typeId())) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QTime:
        // A time alone has no day, so it borrows the day of FechaHoraCero to become a valid
        // date-time.
        return QDateTime(FechaHoraCero().date(), v.toTime());
    case QMetaType::QString: {
        QDateTime r;
        // The result counts only when the reading succeeds; whatever a failed one left in r is
        // dropped.
        return LeerFechaHora(v.toString(), r) ? r : QDateTime();
    }
    default:
        break;
    }
    // Whole numbers and reals are read as date numbers by FechaHoraDeNumero. Bool is neither, so
    // it falls through to the invalid date.
    if (EsTipoEntero(static_cast<QMetaType::Type>(v.typeId())) || EsTipoReal(static_cast<QMetaType::Type>(v.typeId())))
        return FechaHoraDeNumero(v.toDouble());
    return QDateTime();
}

// A date format written with the day-month-year tokens of the forms
// ("dd/mm/yyyy hh:nn:ss", "m" is the month unless it follows the hour) in
// the tokens QDateTime writes.
QString FormatoFechaQtDeCampo(const QString& Formato)
{
    QString r;
    // Tells minutes from months: set by an hour token, and kept across separators and seconds.
    // "dd/mm/yyyy hh:nn:ss" gives "dd/MM/yyyy HH:mm:ss", and "hh:mm" gives "HH:mm".
    bool trasHora = false;
    for (int i = 0; i < Formato.size(); ++i) {
        const QChar c = Formato.at(i);
        const QChar m = c.toLower();
        if (m == u'h') {
            r += u'H';
            trasHora = true;
        } else if (m == u'n') {
            r += u'm';
            trasHora = false;
        } else if (m == u'm') {
            r += trasHora ? u'm' : u'M';
            // The flag falls only at the last m of a run, so both letters of "hh:mm" become
            // minutes and a later "mm" is the month again.
            if (i + 1 >= Formato.size() || Formato.at(i + 1).toLower() != u'm')
                trasHora = false;
        } else if (m == u'd' || m == u'y' || m == u's') {
            r += m;
            if (m != u's')
                trasHora = false;
        } else if (m == u'z') {
            r += u'z';
        } else if (c.isLetter()) {
            // A letter that is no token here is quoted, because Qt would replace a bare one such
            // as t, its time zone token.
            r += u'\'' + QString(c) + u'\'';
        } else {
            r += c;
        }
    }
    return r;
}

} // namespace

// Qt 6 no longer looks inside the variant for isNull, so a QVariant holding a null QString or an
// invalid date reports itself as not null. Those types are opened here. An empty string that is
// not null still counts as a value.
bool EsValorNulo(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        // Looked at where it is kept, without a copy.
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
        return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    default:
        return false;
    }
}

TField::TField(TDataSet* DataSet, int Index, const QString& FieldName, TColumnKind DataType, int Size)
    : DisplayLabel(FieldName), dataSet_(DataSet), index_(Index), fieldName_(FieldName), dataType_(DataType), size_(Size)
{
    // Widths and alignments as a grid or an edit lays the column out.
    switch (DataType) {
    case TColumnKind::Text:
        // A text of Size 40 gets 40 characters; one with no size gets 20.
        DisplayWidth = Size > 0 ? Size : 20;
        break;
    case TColumnKind::Memo:
    case TColumnKind::Blob:
        DisplayWidth = 10;
        break;
    case TColumnKind::DateTime:
        DisplayWidth = 18;
        break;
    case TColumnKind::Time:
        DisplayWidth = 10;
        break;
    case TColumnKind::Boolean:
        DisplayWidth = 5;
        break;
    case TColumnKind::SmallInt:
        DisplayWidth = 6;
        break;
    case TColumnKind::Integer:
        DisplayWidth = 11;
        break;
    case TColumnKind::BigInt:
        DisplayWidth = 15;
        break;
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        DisplayWidth = 10;
        break;
    case TColumnKind::Unknown:
        DisplayWidth = 10;
        break;
    }
    switch (DataType) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt:
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        Alignment = Qt::AlignRight;
        break;
    default:
        Alignment = Qt::AlignLeft;
        break;
    }
}

QVariant TField::Value() const
{
    // Without a dataset the answer is an invalid QVariant, which EsValorNulo takes as null, so the
    // getters need no check of their own.
    return dataSet_ ? dataSet_->ValorCampo(index_) : QVariant();
}

QVariant TField::OldValue() const
{
    return dataSet_ ? dataSet_->ValorAnteriorCampo(index_) : QVariant();
}

bool TField::Modified() const
{
    return dataSet_ && dataSet_->CampoModificado(index_);
}

bool TField::ValorEnSitio(TValorEnSitio& Valor) const
{
    // Calculated and lookup fields stop here before the dataset is asked. On false the contents of
    // Valor mean nothing and the caller must go through Value().
    return dataSet_ && fieldKind_ == TFieldKind::Data && dataSet_->ValorCampoEnSitio(index_, Valor);
}

bool TField::IsNull() const
{
    TValorEnSitio en;
    // The cheap look comes first; only a value that cannot be seen in place costs a QVariant.
    if (ValorEnSitio(en))
        return en.Clase == TValorEnSitio::TClase::Nulo;
    return EsValorNulo(Value());
}

// Each case gives what TextoDeValor gives for the QVariant the value makes.
bool TField::TextoEnSitio(const TValorEnSitio& Valor, TColumnKind Tipo, QString& Texto)
{
    using TClase = TValorEnSitio::TClase;
    // A number or a text in a date or time column must be printed as a date, which the cases below
    // do not do. They return false for it, and AsString goes on to TextoDeValor.
    const bool esFecha = Tipo == TColumnKind::DateTime || Tipo == TColumnKind::Time;
    switch (Valor.Clase) {
    case TClase::Nulo:
        Texto = QString();
        return true;
    case TClase::Entero:
        if (esFecha)
            return false;
        Texto = QString::number(Valor.Entero);
        return true;
    case TClase::Real:
        if (esFecha)
            return false;
        Texto = TextoNumero(Valor.Real);
        return true;
    case TClase::Texto:
        if (esFecha)
            return false;
        Texto = QString::fromUtf8(Valor.Utf8, Valor.Bytes);
        return true;
    case TClase::FechaHora:
        if (Tipo != TColumnKind::DateTime)
            return false;
        // The day and the time are rebuilt apart: Entero 2451545 with MsDia 3600000 is 1 January
        // 2000 at 01:00.
        Texto = fw::FechaHoraRegional(QDate::fromJulianDay(Valor.Entero), QTime::fromMSecsSinceStartOfDay(Valor.MsDia));
        return true;
    }
    return false;
}

QString TField::TextoDeValor(const QVariant& v, TColumnKind Tipo)
{
    if (EsValorNulo(v))
        return QString();
    const auto t = static_cast<QMetaType::Type>(v.typeId());
    // This test comes before the numeric ones so that a number in a DateTime column is written as
    // a date. The held type counts as well as the kind: a QDateTime in a Time column is taken
    // here, and TextoHora never sees it.
    if (Tipo == TColumnKind::DateTime || t == QMetaType::QDateTime || t == QMetaType::QDate) {
        const QDateTime fh = FechaHoraDeValorCampo(v);
        // A value that gives no date shows its own text, so odd content stays visible instead of
        // looking empty.
        return fh.isValid() ? TextoFechaHora(fh) : v.toString();
    }
    if (Tipo == TColumnKind::Time || t == QMetaType::QTime) {
        const QDateTime fh = FechaHoraDeValorCampo(v);
        return fh.isValid() ? TextoHora(fh.time()) : v.toString();
    }
    if (t == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (EsTipoEntero(t))
        return QString::number(v.toLongLong());
    if (EsTipoReal(t))
        return TextoNumero(v.toDouble());
    if (t == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QString TField::AsString() const
{
    // Seen where the dataset keeps it, the row of values is not made (a
    // listing reads row after row so).
    TValorEnSitio en;
    QString texto;
    // Either step may decline, the dataset or the making of the text; the QVariant then answers.
    if (ValorEnSitio(en) && TextoEnSitio(en, dataType_, texto))
        return texto;
    return TextoDeValor(Value(), dataType_);
}

int TField::AsInteger() const
{
    // A value seen in place reads as its QVariant would (a real rounded, as
    // AsFloat gives it), without making the row's values.
    TValorEnSitio en;
    if (ValorEnSitio(en)) {
        switch (en.Clase) {
        case TValorEnSitio::TClase::Nulo:
            return 0;
        case TValorEnSitio::TClase::Entero:
            return static_cast<int>(en.Entero);
        case TValorEnSitio::TClase::Real:
            // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
            return static_cast<int>(std::llround(en.Real));
        // Texts and date-times are not converted in place; they leave the switch for the QVariant
        // below.
        default:
            break;
        }
    }
    const QVariant v = Value();
    if (EsValorNulo(v))
        return 0;
    const auto t = static_cast<QMetaType::Type>(v.typeId());
    if (EsTipoEntero(t) || t == QMetaType::Bool)
        return static_cast<int>(v.toLongLong());
    // What is left (reals, dates, texts) takes its number from AsFloat, so both getters agree on
    // how such a value is read. A text read as 12.6 gives 13.
    long double n = AsFloat();
    return static_cast<int>(std::llround(static_cast<double>(n)));
}

long double TField::AsFloat() const
{
    TValorEnSitio en;
    if (ValorEnSitio(en)) {
        switch (en.Clase) {
        case TValorEnSitio::TClase::Nulo:
            return 0.0L;
        case TValorEnSitio::TClase::Entero:
            return static_cast<long double>(en.Entero);
        case TValorEnSitio::TClase::Real:
            return static_cast<long double>(en.Real);
        default:
            break;
        }
    }
    const QVariant v = Value();
    if (EsValorNulo(v))
        return 0.0L;
    const auto t = static_cast<QMetaType::Type>(v.typeId());
    if (EsTipoEntero(t))
        return static_cast<long double>(v.toLongLong());
    if (EsTipoReal(t))
        return static_cast<long double>(v.toDouble());
    if (t == QMetaType::Bool)
        return v.toBool() ? 1.0L : 0.0L;
    // Numbers and Bool have already returned, so a number in a date column comes back as it is.
    // This branch serves the date types and the texts of date or time columns.
    if (dataType_ == TColumnKind::DateTime || dataType_ == TColumnKind::Time || t == QMetaType::QDateTime
        || t == QMetaType::QDate || t == QMetaType::QTime)
        return NumeroDeFechaHora(FechaHoraDeValorCampo(v));
    long double n = 0.0L;
    // A text that is no number reads as 0 and raises no error; the refusal belongs to the writing
    // side.
    return LeerNumero(v.toString(), n) ? n : 0.0L;
}

QDateTime TField::AsDateTime() const
{
    return FechaHoraDeValorCampo(Value());
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (EsValorNulo(v))
        return false;
    const auto t = static_cast<QMetaType::Type>(v.typeId());
    if (t == QMetaType::Bool)
        return v.toBool();
    // Any number other than zero is true, fractions such as 0.5 included.
    if (EsTipoEntero(t) || EsTipoReal(t))
        return v.toDouble() != 0.0;
    // Spaces and case do not matter, so " si " is true. A text outside this list is false rather
    // than an error.
    const QString s = v.toString().trimmed().toUpper();
    return s == QLatin1String("TRUE") || s == QLatin1String("SI") || s == QLatin1String("S") || s == QLatin1String("T")
           || s == QLatin1String("1");
}

} // namespace fw::dataset

namespace fw::dataset {

QString TField::Text() const
{
    QString texto = AsString();
    // The handler receives the plain text already in place and may leave it or replace it. False
    // tells it the text is for editing. The cast is there because handlers take a field they can
    // change.
    if (OnGetText)
        OnGetText(const_cast<TField&>(*this), texto, false);
    return texto;
}

QString TField::DisplayText() const
{
    // A handler wins over DisplayFormat, which is then not applied at all.
    if (OnGetText) {
        QString texto = AsString();
        OnGetText(const_cast<TField&>(*this), texto, true);
        return texto;
    }
    // Null must leave before the template: AsFloat gives 0 for it, and an empty amount would be
    // shown as a formatted zero.
    if (DisplayFormat.isEmpty() || IsNull())
        return AsString();
    if (fw::db::EsTipoNumerico(dataType_))
        return fw::FormatearConPlantilla(AsFloat(), DisplayFormat);
    if (dataType_ == TColumnKind::DateTime || dataType_ == TColumnKind::Time) {
        const QDateTime fh = AsDateTime();
        // The format uses the forms' own tokens, so it is translated for Qt first. A value with no
        // valid date falls back to its plain text.
        return fh.isValid() ? fh.toString(FormatoFechaQtDeCampo(DisplayFormat)) : AsString();
    }
    return AsString();
}

QVariant TField::ValorDeTexto(const QString& Texto) const
{
    return ValorDeTextoTipo(Texto, dataType_);
}

// Gives an invalid QVariant for an empty text and throws TDataSetError for one that does not fit
// the kind. It is static and touches no dataset.
QVariant TField::ValorDeTextoTipo(const QString& Texto, TColumnKind Tipo)
{
    const QString t = Texto.trimmed();
    // Text kinds keep the text untrimmed, so three spaces are a value here, while the typed kinds
    // further down trim them and read null.
    if (Tipo == TColumnKind::Text || Tipo == TColumnKind::Memo || Tipo == TColumnKind::Unknown)
        return Texto.isEmpty() ? QVariant() : QVariant(Texto);
    if (Tipo == TColumnKind::Blob)
        return Texto.isEmpty() ? QVariant() : QVariant(Texto.toUtf8());
    if (t.isEmpty())
        return QVariant();
    // It has a QVariant return type, though it only throws, so that each case can write "return
    // refusar(...)". The message quotes the text as given, before trimming.
    auto refusar = [&](const QString& Que) -> QVariant {
        throw TDataSetError(QStringLiteral("'") + Texto + QStringLiteral("' no es ") + Que);
    };
    switch (Tipo) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt: {
        long double n = 0.0L;
        // A fraction is refused, not rounded: 12.5 differs from its floor 12, while 12.0 passes.
        if (!LeerNumero(t, n) || n != std::floor(n))
            return refusar(QStringLiteral("un valor entero válido"));
        // Beyond 64 bits the cast is undefined: held at the edge, where the
        // field's range refuses it.
        return QVariant(static_cast<qlonglong>(std::clamp(n, -9.2e18L, 9.2e18L)));
    }
    case TColumnKind::Decimal:
    case TColumnKind::Float: {
        long double n = 0.0L;
        if (!LeerNumero(t, n))
            return refusar(QStringLiteral("un valor de coma flotante válido"));
        // From here on the number is a double, and typed digits beyond its precision are gone.
        // That is why SetText checks the digits on the text itself.
        return QVariant(static_cast<double>(n));
    }
    case TColumnKind::DateTime:
    case TColumnKind::Time: {
        QDateTime fh;
        if (!LeerFechaHora(t, fh))
            return refusar(QStringLiteral("una fecha y hora válida"));
        // A Time column keeps only the time of day; a date typed with it is dropped.
        return Tipo == TColumnKind::Time ? QVariant(fh.time()) : QVariant(fh);
    }
    case TColumnKind::Boolean: {
        const QString m = t.toUpper();
        if (m == u"TRUE" || m == u"SI" || m == u"SÍ" || m == u"S" || m == u"T" || m == u"1")
            return QVariant(true);
        if (m == u"FALSE" || m == u"NO" || m == u"N" || m == u"F" || m == u"0")
            return QVariant(false);
        return refusar(QStringLiteral("un valor booleano válido"));
    }
    default:
        return QVariant(Texto);
    }
}

// A string for a Blob column also takes the parsing road and becomes UTF-8 bytes. For a Text
// column the string is handed on as it is, so an empty one stays an empty string, whereas
// SetAsString hands on null for it.
void TField::SetValue(const QVariant& Valor)
{
    if (!dataSet_)
        return;
    // A text given for a field of another type is read as the user's text.
    if (!EsValorNulo(Valor) && Valor.typeId() == QMetaType::QString && dataType_ != TColumnKind::Text
        && dataType_ != TColumnKind::Memo && dataType_ != TColumnKind::Unknown) {
        dataSet_->AsignarValorCampo(*this, ValorDeTexto(Valor.toString()));
        return;
    }
    // The different forms of null, such as an invalid QDate or a null QString, reach the dataset
    // as one empty QVariant.
    dataSet_->AsignarValorCampo(*this, EsValorNulo(Valor) ? QVariant() : Valor);
}

void TField::SetAsString(const QString& Texto)
{
    if (dataSet_)
        dataSet_->AsignarValorCampo(*this, ValorDeTexto(Texto));
}

// Text columns get the digits and Boolean ones the test against zero. The rest get a qlonglong,
// the same type ValorDeTextoTipo gives for integer columns, so a value has one type whichever way
// it came.
void TField::SetAsInteger(int Valor)
{
    if (dataType_ == TColumnKind::Text || dataType_ == TColumnKind::Memo)
        SetValue(QString::number(Valor));
    else if (dataType_ == TColumnKind::Boolean)
        SetValue(Valor != 0);
    else
        SetValue(QVariant(static_cast<qlonglong>(Valor)));
}

void TField::SetAsFloat(long double Valor)
{
    switch (dataType_) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt:
        // An integer column takes the nearest whole number, so 2.5 is written as 3, unlike typed
        // text, where a fraction is refused.
        SetValue(QVariant(static_cast<qlonglong>(std::llround(static_cast<double>(Valor)))));
        break;
    case TColumnKind::Text:
    case TColumnKind::Memo:
        SetValue(TextoNumero(Valor));
        break;
    case TColumnKind::DateTime:
    case TColumnKind::Time:
        // The number is read as a date number; SetAsDateTime then cuts it to a time for a Time
        // column, or clears the field if no valid date comes out.
        SetAsDateTime(FechaHoraDeNumero(Valor));
        break;
    default:
        SetValue(QVariant(static_cast<double>(Valor)));
        break;
    }
}

void TField::SetAsDateTime(const QDateTime& Valor)
{
    // An invalid date-time is the empty date, so it is written as null.
    if (!Valor.isValid()) {
        Clear();
        return;
    }
    switch (dataType_) {
    case TColumnKind::Time:
        SetValue(QVariant(Valor.time()));
        break;
    case TColumnKind::Text:
    case TColumnKind::Memo:
        SetValue(TextoFechaHora(Valor));
        break;
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        // Number columns hold the date as its date number, which AsFloat gives back and AsDateTime
        // turns into a date again.
        SetValue(static_cast<double>(NumeroDeFechaHora(Valor)));
        break;
    default:
        SetValue(QVariant(Valor));
        break;
    }
}

void TField::SetAsBoolean(bool Valor)
{
    // These words are the ones AsBoolean and ValorDeTextoTipo understand, so the value survives
    // being read back from a text column.
    if (dataType_ == TColumnKind::Text || dataType_ == TColumnKind::Memo)
        SetValue(Valor ? QStringLiteral("True") : QStringLiteral("False"));
    else if (fw::db::EsTipoNumerico(dataType_))
        SetValue(QVariant(static_cast<qlonglong>(Valor ? 1 : 0)));
    else
        SetValue(QVariant(Valor));
}

void TField::Clear()
{
    // Null takes the same road as other values, through the dataset's assignment, so clearing is
    // not a shortcut around it.
    SetValue(QVariant());
}

void TField::SetText(const QString& Texto)
{
    // The order matters: the dataset may refuse by throwing, then the digits are checked, and only
    // then is anything written. An exception at either step leaves the field unwritten.
    if (dataSet_)
        dataSet_->InternalValidateEntry(*this, Texto);
    // A typed number its column cannot keep exactly is refused before any
    // handler of the field reads it.
    ComprobarCifrasTecleadas(*this, Texto);
    // The handler takes the place of SetAsString, so it must write the field itself; if it does
    // not, the typed text is not stored.
    if (OnSetText)
        OnSetText(*this, Texto);
    else
        SetAsString(Texto);
}

} // namespace fw::dataset
