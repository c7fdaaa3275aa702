#include "platform/dataset/LimitesCampo.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ValoresCampo.h"

#include <cmath>
#include <optional>

namespace fw::dataset {

using fw::db::TColumnKind;

namespace {

QString NombreCampoLimites(const TField& Campo)
{
    return Campo.DisplayLabel.isEmpty() ? Campo.FieldName() : Campo.DisplayLabel;
}

bool EsNumeroLimites(const QVariant& Valor)
{
    switch (Valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString TextoLimite(long double Valor)
{
    return Valor == std::floor(Valor) ? QString::number(static_cast<long long>(Valor)) : TextoNumero(Valor);
}

[[noreturn]] void RefusarLimites(const QString& Texto)
{
    throw TDataSetError(Texto);
}

} // namespace

int LongitudCaracteres(const QString& Texto)
{
    int n = 0;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        if (Texto.at(i).isHighSurrogate() && i + 1 < Texto.size() && Texto.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

void ComprobarLimitesCampo(const TField& Campo, const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return;
    const QString nombre = NombreCampoLimites(Campo);
    const TColumnKind tipo = Campo.DataType();

    if (tipo == TColumnKind::Text && Campo.Size() > 0) {
        const QString texto =
            Valor.typeId() == QMetaType::QString ? Valor.toString() : TField::TextoDeValor(Valor, tipo);
        if (LongitudCaracteres(texto) > Campo.Size())
            RefusarLimites(QStringLiteral("¡El valor del campo ") + nombre + QStringLiteral(" supera los ")
                           + QString::number(Campo.Size()) + QStringLiteral(" caracteres!"));
        return;
    }
    if (!EsNumeroLimites(Valor))
        return;
    const long double n = Valor.typeId() == QMetaType::Double || Valor.typeId() == QMetaType::Float
                              ? static_cast<long double>(Valor.toDouble())
                              : static_cast<long double>(Valor.toLongLong());

    // The type's range first, then the form's bounds within it.
    std::optional<long double> minimo = Campo.MinValue;
    std::optional<long double> maximo = Campo.MaxValue;
    bool delTipo = false;
    if (tipo == TColumnKind::SmallInt || tipo == TColumnKind::Integer) {
        const long double bajo = tipo == TColumnKind::SmallInt ? kMinimoSmallInt : kMinimoInteger;
        const long double alto = tipo == TColumnKind::SmallInt ? kMaximoSmallInt : kMaximoInteger;
        if (n < bajo || n > alto) {
            minimo = bajo;
            maximo = alto;
            delTipo = true;
        }
    }
    if (!delTipo && !(minimo && n < *minimo) && !(maximo && n > *maximo))
        return;
    if (minimo && maximo)
        RefusarLimites(QStringLiteral("¡El valor del campo ") + nombre + QStringLiteral(" debe estar entre ")
                       + TextoLimite(*minimo) + QStringLiteral(" y ") + TextoLimite(*maximo) + QStringLiteral("!"));
    if (minimo && *minimo == 0)
        RefusarLimites(QStringLiteral("¡El valor del campo ") + nombre + QStringLiteral(" no puede ser negativo!"));
    if (minimo)
        RefusarLimites(QStringLiteral("¡El valor del campo ") + nombre + QStringLiteral(" no puede ser menor que ")
                       + TextoLimite(*minimo) + QStringLiteral("!"));
    RefusarLimites(QStringLiteral("¡El valor del campo ") + nombre + QStringLiteral(" no puede ser mayor que ")
                   + TextoLimite(*maximo) + QStringLiteral("!"));
}

} // namespace fw::dataset
