#pragma once
// Colours, font styles and field types as the texts that grid
// configurations, listing formats and print templates store.
//
// Stored colours are 32-bit values with red in the low byte, green in the
// second and blue in the third (pure red is $0000FF, 255); a negative value
// is a system colour, the current colour of a screen element. Inside the
// program a colour is a QColor: ColorDeValor and ValorDeColor convert.
#include "platform/db/Dialect.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace fw::dataset {
class TField;
}

// Colours.
// The QColor of a stored value; system colours are resolved through the
// application's palette (window, button face, highlight, ...).
QColor ColorDeValor(qint32 Valor);
// The stored value of a colour (red in the low byte); alpha is not kept.
qint32 ValorDeColor(const QColor& Color);
// The Spanish name of a named colour ("Rojo", "Gris Medio"...); for any
// other colour the decimal digits of its stored value.
void NombreColor(const QColor& Color, QString& Resultado);
// A number is no colour here: write ColorDeValor(n). QColor would take an
// unsigned number as 0xRRGGBB, the other way round from the stored values.
void NombreColor(qint32, QString&) = delete;
void NombreColor(quint32, QString&) = delete;
// The colour of a Spanish name or identifier ("Rojo", "clRed"), compared
// exactly; black for any other text.
QColor ColorDeNombre(const QString& Nombre);
// ColorDeNombre(Texto); when that is black, Texto read as a stored value
// (decimal, or hexadecimal after "$"); black when it does not read.
QColor ValorColor(const QString& Texto);
// Red, green and blue as six upper-case hexadecimal digits, without "#"
// (pure red gives "FF0000").
void ColorHexadecimal(const QColor& Color, QString& Resultado);
void ColorHexadecimal(qint32, QString&) = delete;
void ColorHexadecimal(quint32, QString&) = delete;

// Font styles, by their numbers: bold 0, italic 1, underline 2, strikeout 3.
// A style set is a bit mask, bit n standing for style n.
enum class TEstiloFuente : quint8 { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeout = 3 };
using TEstilosFuente = quint8;
constexpr TEstilosFuente EstiloEnConjunto(TEstiloFuente Estilo)
{
    return TEstilosFuente(1u << static_cast<unsigned>(Estilo));
}
TEstilosFuente EstilosDeFuente(const QFont& Fuente);
void AsignarEstilosFuente(TEstilosFuente Estilos, QFont& Fuente);
// "fsBold", "fsItalic", "fsUnderline" or "fsStrikeout" when the set holds
// exactly that one style; the empty text for any other set.
void NombreEstiloFuente(TEstilosFuente Estilos, QString& Resultado);
// 0 for "fsBold" or "Negrita", 1 for "fsItalic" or "Italica", 2 for
// "fsUnderline" or "Subrayado", 3 for "fsStrikeout" or "Tachado" (exact
// comparison); 255 for any other text.
quint8 EstiloFuente(const QString& Nombre);

// Field types as stored definitions (temporary tables, list definitions)
// name them, in their traditional order from 0; types after ftTypedBinary
// have no name of their own here.
enum class TTipoCampo {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint
};
// The type's identifier: "ftString", "ftSmallint"...; the BCD type gives
// "ftFloat", so definitions built from it hold float columns; ftUnknown and
// every type after ftTypedBinary give "ftUnknown".
void NombreTipoCampo(TTipoCampo TipoCampo, QString& Resultado);
// The identifier of a column kind of the data layer: text "ftString", memo
// "ftMemo", integer "ftInteger", big integer "ftInteger" too (PostgreSQL
// gives counts and sums of integers as bigint), small integer "ftSmallint",
// decimal and float "ftFloat", date-time "ftDateTime", time "ftTime",
// boolean "ftBoolean", blob "ftBlob", unknown "ftUnknown".
void NombreTipoCampo(fw::db::TColumnKind TipoCampo, QString& Resultado);
// The type named by an identifier as NombreTipoCampo writes it (exact);
// ftUnknown for any other text.
TTipoCampo TipoCampoDeNombre(const QString& Nombre);
// The column kind that stores a field type; Unknown for the types without
// one (bytes, graphics, OLE...), which the database layer does not create.
fw::db::TColumnKind TipoColumnaDeTipoCampo(TTipoCampo TipoCampo);

// The display width of a field: 0 for none; 13 for integers (big ones
// included), floats and decimals; 5 for small integers; 10 for date-times
// and memos; 8 for times; otherwise the size of its data buffer: a text
// field its length plus one (one without a length as a memo, 10), a truth
// value 2, a blob 0.
int AnchoCampo(const fw::dataset::TField* Campo);
