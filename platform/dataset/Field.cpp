#include "platform/dataset/Field.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/ValoresCampo.h"

#include <QByteArray>
#include <cmath>

namespace fw::dataset {

using fw::db::TColumnKind;

namespace {

bool EsTipoEntero(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool EsTipoReal(QMetaType::Type t)
{
    return t == QMetaType::Double || t == QMetaType::Float;
}

// Qt 6 no longer calls a variant holding a null text or date null.
bool EsValorNulo(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    default: return false;
    }
}

QDateTime FechaHoraDeValorCampo(const QVariant& v)
{
    if (EsValorNulo(v))
        return QDateTime();
    switch (static_cast<QMetaType::Type>(v.typeId())) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    case QMetaType::QTime: return QDateTime(FechaHoraCero().date(), v.toTime());
    case QMetaType::QString: {
        QDateTime r;
        return LeerFechaHora(v.toString(), r) ? r : QDateTime();
    }
    default:
        break;
    }
    if (EsTipoEntero(static_cast<QMetaType::Type>(v.typeId())) || EsTipoReal(static_cast<QMetaType::Type>(v.typeId())))
        return FechaHoraDeNumero(v.toDouble());
    return QDateTime();
}

} // namespace

TField::TField(TDataSet* DataSet, int Index, const QString& FieldName, TColumnKind DataType, int Size)
    : DisplayLabel(FieldName), dataSet_(DataSet), index_(Index), fieldName_(FieldName), dataType_(DataType), size_(Size)
{
}

QVariant TField::Value() const
{
    return dataSet_ ? dataSet_->ValorCampo(index_) : QVariant();
}

bool TField::IsNull() const
{
    return EsValorNulo(Value());
}

QString TField::TextoDeValor(const QVariant& v, TColumnKind Tipo)
{
    if (EsValorNulo(v))
        return QString();
    const auto t = static_cast<QMetaType::Type>(v.typeId());
    if (Tipo == TColumnKind::DateTime || t == QMetaType::QDateTime || t == QMetaType::QDate) {
        const QDateTime fh = FechaHoraDeValorCampo(v);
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
    return TextoDeValor(Value(), dataType_);
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    if (EsValorNulo(v))
        return 0;
    const auto t = static_cast<QMetaType::Type>(v.typeId());
    if (EsTipoEntero(t) || t == QMetaType::Bool)
        return static_cast<int>(v.toLongLong());
    long double n = AsFloat();
    return static_cast<int>(std::llround(static_cast<double>(n)));
}

long double TField::AsFloat() const
{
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
    if (dataType_ == TColumnKind::DateTime || dataType_ == TColumnKind::Time || t == QMetaType::QDateTime
        || t == QMetaType::QDate || t == QMetaType::QTime)
        return NumeroDeFechaHora(FechaHoraDeValorCampo(v));
    long double n = 0.0L;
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
    if (EsTipoEntero(t) || EsTipoReal(t))
        return v.toDouble() != 0.0;
    const QString s = v.toString().trimmed().toUpper();
    return s == QLatin1String("TRUE") || s == QLatin1String("SI") || s == QLatin1String("S")
        || s == QLatin1String("T") || s == QLatin1String("1");
}

} // namespace fw::dataset
