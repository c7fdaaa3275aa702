/*
 * Decides whether a typed text or a converted value fits a field, and throws TDataSetError with a
 * message naming the field when it does not. ComprobarCifrasTecleadas works on the text, while all
 * its digits can still be counted; ComprobarLimitesCampo works on the value, for length, type
 * range and form bounds. The whole-digit limit comes from DigitosEnterosCampo for both the test
 * and its message, so the two cannot disagree. Nothing is stored or corrected here: a plain return
 * means the value passed.
 */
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

QString NombreVisto(const TField& Campo, const QString& Titulo)
{
    // A title of only spaces counts as none; the caption is used then, and the field name if that
    // is empty too.
    return Titulo.trimmed().isEmpty() ? NombreCampoLimites(Campo) : Titulo.trimmed();
}

// Bool and the char types are not numbers here, so ComprobarLimitesCampo lets them pass without a
// range test.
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
    // A whole bound is printed without decimals, so 100 reads "100"; one like 0.5 goes through
    // TextoNumero.
    return Valor == std::floor(Valor) ? QString::number(static_cast<long long>(Valor)) : TextoNumero(Valor);
}

// It never returns, and ComprobarLimitesCampo relies on that: its messages follow one another with
// no else or return between them.
[[noreturn]] void RefusarLimites(const QString& Texto)
{
    throw TDataSetError(Texto);
}

} // namespace

int LongitudCaracteres(const QString& Texto)
{
    int n = 0;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        // A high half followed by its low half is stepped over as one character, so an emoji of
        // two QChars counts 1. A half on its own also counts 1.
        if (Texto.at(i).isHighSurrogate() && i + 1 < Texto.size() && Texto.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

int DigitosEnterosCampo(const TField& Campo)
{
    switch (Campo.DataType()) {
    case TColumnKind::Float:
    case TColumnKind::Decimal:
        return kDigitosExactosReal;
    case TColumnKind::BigInt:
        return kDigitosExactosBigInt;
    default:
        return 0;
    }
}

bool CabeEnCampo(const TField& Campo, long double Valor)
{
    const int digitos = DigitosEnterosCampo(Campo);
    // The sign is ignored and the edge is excluded: with 15 digits 999999999999999 fits and
    // 1000000000000000 does not. Fields with no digit rule, and NaN, pass.
    return digitos == 0 || std::isnan(Valor) || std::fabs(Valor) < std::pow(10.0L, digitos);
}

QString TextoNumeroDemasiadoGrande(const TField& Campo, const QString& Titulo)
{
    return QStringLiteral("¡El valor introducido en ") + NombreVisto(Campo, Titulo)
           + QStringLiteral(" es demasiado grande (el máximo es de ") + QString::number(DigitosEnterosCampo(Campo))
           + QStringLiteral(" dígitos enteros)!");
}

void ComprobarCifrasTecleadas(const TField& Campo, const QString& Texto, const QString& Titulo)
{
    const int digitos = DigitosEnterosCampo(Campo);
    long double n = 0.0L;
    // A text that is no number passes in silence, because the later reading by kind refuses it
    // with a better message.
    if (digitos == 0 || Texto.trimmed().isEmpty() || !LeerNumero(Texto.trimmed(), n))
        return;
    if (!CabeEnCampo(Campo, n))
        RefusarLimites(TextoNumeroDemasiadoGrande(Campo, Titulo));
    // The limit on significant figures below is that of a double, so a big integer, with its 18
    // whole digits, must leave before it.
    if (Campo.DataType() == TColumnKind::BigInt)
        return;
    // The figures that tell the number: its digits but the zeros before
    // the first and after the last, the exponent's left out.
    QString cifras;
    for (const QChar c : Texto) {
        if (c == u'e' || c == u'E')
            break;
        if (c.isDigit())
            cifras += c;
    }
    qsizetype desde = 0;
    qsizetype hasta = cifras.size();
    while (desde < hasta && cifras.at(desde) == u'0')
        ++desde;
    while (hasta > desde && cifras.at(hasta - 1) == u'0')
        --hasta;
    // For "0,00120" the digits are 000120; dropping the outer zeros leaves 12, two figures.
    // "1,5e10" also counts two, as the loop stops at the e. A text of zeros leaves none.
    if (hasta - desde > kDigitosExactosReal)
        RefusarLimites(QStringLiteral("¡El valor introducido en ") + NombreVisto(Campo, Titulo)
                       + QStringLiteral(" tiene demasiadas cifras (el máximo es de ")
                       + QString::number(kDigitosExactosReal) + QStringLiteral(" cifras significativas)!"));
}

void ComprobarLimitesCampo(const TField& Campo, const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return;
    const QString nombre = NombreCampoLimites(Campo);
    const TColumnKind tipo = Campo.DataType();

    // A Size of 0 means no length limit. A value that is not a string is measured by the text it
    // would be shown as.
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
    // Set when the type's own range is broken; that range then replaces the form's bounds in the
    // message. For a small integer with MinValue 0, 40000 is told to lie between -32768 and 32767,
    // while -5 is within the type and gets the message about negatives.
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
    // Bounds are inclusive, and one that is not set limits nothing.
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
    // Only a broken maximum gets this far: with a minimum set, one of the messages above has
    // already thrown, so maximo surely holds a value.
    RefusarLimites(QStringLiteral("¡El valor del campo ") + nombre + QStringLiteral(" no puede ser mayor que ")
                   + TextoLimite(*maximo) + QStringLiteral("!"));
}

} // namespace fw::dataset
