/*
 * Translates colours, font styles and field types between stored values and names, and gives field
 * display widths. Colour values hold red in the low byte, and negative ones stand for system
 * colours looked up in the current palette. Both directions of the colour names search one table
 * in order. Column kinds get their name by way of TTipoCampo, so the two overloads share one name
 * table. Names are compared with case, and unknown input falls back to a fixed result such as
 * black, ftUnknown or 255.
 */
#include "helpers/NombresTipos.h"

#include "platform/dataset/Field.h"

#include <QGuiApplication>
#include <QPalette>

namespace helpersNombresTipos {

// One row of the colour table. The places of Aceptados that a row does not fill are null pointers,
// which a search must skip.
struct TColorNombrado {
    quint32 Valor; // red in the low byte
    const char* Nombre; // what NombreColor gives
    const char* Aceptados[4]; // what ColorDeNombre accepts besides Nombre
};

// The order decides which name a colour gets back and, for the two greys
// that have two identifiers each, nothing else: the values are distinct.
const TColorNombrado kColores[] = {
    {0x000000, "Negro", {"clBlack"}},
    {0x000080, "Rojo Oscuro", {"clMaroon"}},
    {0x0000FF, "Rojo", {"clRed"}},
    {0x008000, "Verde", {"clGreen"}},
    {0x008080, "Oliva", {"clOlive"}},
    {0x00FF00, "Verde Claro", {"clLime"}},
    {0x00FFFF, "Amarillo", {"clYellow"}},
    {0x800000, "Azul Marino", {"clNavy"}},
    {0x800080, "Purpura", {"clPurple"}},
    {0x808000, "Esmeralda", {"clTeal"}},
    {0x808080, "Gris Oscuro", {"Gris", "clDkGray", "clGray"}},
    {0xC0C0C0, "Gris Claro", {"Plateado", "clLtGray", "clSilver"}},
    {0xFF0000, "Azul", {"clBlue"}},
    {0xFF00FF, "Fucsia", {"clFuchsia"}},
    {0xFFFF00, "Aguamarina", {"clAqua"}},
    {0xFFFFFF, "Blanco", {"clWhite"}},
    {0xF0CAA6, "Azul Celeste", {"clSkyBlue"}},
    {0xC0DCC0, "Verde Claro 2", {"clMoneyGreen"}},
    {0xF0FBFF, "Crema", {"clCream"}},
    {0xA4A0A0, "Gris Medio", {"clMedGray"}},
};

// The screen element of a system colour (its low byte) as a palette role,
// so that stored system colours follow the look the program runs with.
QColor ColorSistema(quint32 Elemento)
{
    // Taken at each call, so a palette change reaches later lookups but not colours already handed
    // out.
    const QPalette pal = QGuiApplication::palette();
    switch (Elemento) {
    case 0:
    case 15:
        return pal.color(QPalette::Button); // scroll bar, button face
    case 1:
    case 4:
    case 30:
        return pal.color(QPalette::Window); // desktop, menu, menu bar
    case 2:
    case 13:
    case 27:
    case 29:
        return pal.color(QPalette::Highlight);
    case 3:
    case 10:
    case 11:
    case 28:
        return pal.color(QPalette::Mid);
    case 5:
        return pal.color(QPalette::Base); // window background
    case 6:
    case 21:
        return pal.color(QPalette::Shadow);
    case 7:
    case 19:
        return pal.color(QPalette::WindowText);
    case 8:
        return pal.color(QPalette::Text);
    case 9:
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 12:
    case 16:
        return pal.color(QPalette::Dark);
    case 17:
        return pal.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18:
        return pal.color(QPalette::ButtonText);
    case 20:
        return pal.color(QPalette::Light);
    case 22:
        return pal.color(QPalette::Midlight);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    case 26:
        return pal.color(QPalette::Link);
    // Elements without a role here, such as 25, come out black.
    default:
        return QColor(0, 0, 0);
    }
}

// A stored value written as text: decimal with an optional sign, or "$"
// and up to eight hexadecimal digits.
bool LeerValorColor(const QString& Texto, qint32& Valor)
{
    bool ok = false;
    if (Texto.startsWith(u'$')) {
        const QString hex = Texto.mid(1);
        if (hex.isEmpty() || hex.size() > 8)
            return false;
        // Read as unsigned because "$80000005" does not fit a signed 32-bit number; the cast below
        // then makes it negative, which ColorDeValor takes as system element 5.
        const quint32 v = hex.toUInt(&ok, 16);
        if (ok)
            Valor = static_cast<qint32>(v);
        return ok;
    }
    const qint32 v = Texto.toInt(&ok, 10);
    if (ok)
        Valor = v;
    return ok;
}

} // namespace helpersNombresTipos

QColor ColorDeValor(qint32 Valor)
{
    const quint32 v = static_cast<quint32>(Valor);
    // The sign marks a system colour and the low byte tells which: -2147483633 is 0x8000000F,
    // element 15, the button colour.
    if (Valor < 0)
        return helpersNombresTipos::ColorSistema(v & 0xFFu);
    // 0xF0CAA6 gives red 0xA6, green 0xCA and blue 0xF0; bits 24 to 30 are ignored.
    return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

// The result is never negative: a system colour resolved by ColorDeValor comes back as plain red,
// green and blue, its element number lost. Alpha is dropped, and an invalid colour counts as
// black.
qint32 ValorDeColor(const QColor& Color)
{
    if (!Color.isValid())
        return 0;
    return static_cast<qint32>(quint32(Color.red()) | (quint32(Color.green()) << 8) | (quint32(Color.blue()) << 16));
}

void NombreColor(const QColor& Color, QString& Resultado)
{
    const quint32 v = static_cast<quint32>(ValorDeColor(Color));
    for (const auto& c : helpersNombresTipos::kColores)
        if (c.Valor == v) {
            Resultado = QString::fromUtf8(c.Nombre);
            return;
        }
    // A colour outside the table becomes a decimal number that ValorColor can read back: red 1,
    // green 2, blue 3 give 1 + 512 + 196608, "197121".
    Resultado = QString::number(static_cast<qint32>(v));
}

QColor ColorDeNombre(const QString& Nombre)
{
    for (const auto& c : helpersNombresTipos::kColores) {
        bool igual = Nombre == QLatin1String(c.Nombre);
        for (const char* otro : c.Aceptados)
            igual = igual || (otro && Nombre == QLatin1String(otro));
        if (igual)
            return ColorDeValor(static_cast<qint32>(c.Valor));
    }
    return QColor(0, 0, 0);
}

QColor ValorColor(const QString& Texto)
{
    const QColor porNombre = ColorDeNombre(Texto);
    // Black may mean a black name or no match at all, so both go on to be read as a number. A
    // black name is not a number and ends up black through the last fallback.
    if (ValorDeColor(porNombre) != 0)
        return porNombre;
    qint32 v = 0;
    return helpersNombresTipos::LeerValorColor(Texto, v) ? ColorDeValor(v) : QColor(0, 0, 0);
}

// Red comes first here, the reverse of the stored value: 0xF0CAA6 is written "A6CAF0".
void ColorHexadecimal(const QColor& Color, QString& Resultado)
{
    const QColor c = Color.isValid() ? Color : QColor(0, 0, 0);
    Resultado = QStringLiteral("%1%2%3")
                    .arg(c.red(), 2, 16, QLatin1Char('0'))
                    .arg(c.green(), 2, 16, QLatin1Char('0'))
                    .arg(c.blue(), 2, 16, QLatin1Char('0'))
                    .toUpper();
}

TEstilosFuente EstilosDeFuente(const QFont& Fuente)
{
    TEstilosFuente r = 0;
    // bold() is a yes or no, so a demi-bold weight is not kept: AsignarEstilosFuente would set
    // plain bold.
    if (Fuente.bold())
        r |= EstiloEnConjunto(TEstiloFuente::fsBold);
    if (Fuente.italic())
        r |= EstiloEnConjunto(TEstiloFuente::fsItalic);
    if (Fuente.underline())
        r |= EstiloEnConjunto(TEstiloFuente::fsUnderline);
    if (Fuente.strikeOut())
        r |= EstiloEnConjunto(TEstiloFuente::fsStrikeout);
    return r;
}

// Sets or clears all four styles, so one that the font had and Estilos lacks is removed.
void AsignarEstilosFuente(TEstilosFuente Estilos, QFont& Fuente)
{
    Fuente.setBold(Estilos & EstiloEnConjunto(TEstiloFuente::fsBold));
    Fuente.setItalic(Estilos & EstiloEnConjunto(TEstiloFuente::fsItalic));
    Fuente.setUnderline(Estilos & EstiloEnConjunto(TEstiloFuente::fsUnderline));
    Fuente.setStrikeOut(Estilos & EstiloEnConjunto(TEstiloFuente::fsStrikeout));
}

void NombreEstiloFuente(TEstilosFuente Estilos, QString& Resultado)
{
    // Compares the whole set, so no style, or two together such as bold and italic, gives the
    // empty text.
    switch (Estilos) {
    case EstiloEnConjunto(TEstiloFuente::fsBold):
        Resultado = QStringLiteral("fsBold");
        break;
    case EstiloEnConjunto(TEstiloFuente::fsItalic):
        Resultado = QStringLiteral("fsItalic");
        break;
    case EstiloEnConjunto(TEstiloFuente::fsUnderline):
        Resultado = QStringLiteral("fsUnderline");
        break;
    case EstiloEnConjunto(TEstiloFuente::fsStrikeout):
        Resultado = QStringLiteral("fsStrikeout");
        break;
    default:
        Resultado.clear();
        break;
    }
}

// Gives a position from 0 to 3, not a bit of a style set: "Tachado" gives 3. The order of the rows
// is therefore part of the result.
quint8 EstiloFuente(const QString& Nombre)
{
    static const char* const nombres[4][2] = {
        {"fsBold", "Negrita"},
        {"fsItalic", "Italica"},
        {"fsUnderline", "Subrayado"},
        {"fsStrikeout", "Tachado"},
    };
    for (quint8 i = 0; i < 4; ++i)
        if (Nombre == QLatin1String(nombres[i][0]) || Nombre == QLatin1String(nombres[i][1]))
            return i;
    return 255;
}

namespace helpersNombresTipos {

// Identifiers of the named types, by TTipoCampo order up to ftTypedBinary;
// BCD is written as float.
const char* const kNombresTipo[] = {
    "ftUnknown", "ftString",  "ftSmallint", "ftInteger",    "ftWord",     "ftBoolean",     "ftFloat",   "ftCurrency",
    "ftFloat",   "ftDate",    "ftTime",     "ftDateTime",   "ftBytes",    "ftVarBytes",    "ftAutoInc", "ftBlob",
    "ftMemo",    "ftGraphic", "ftFmtMemo",  "ftParadoxOle", "ftDBaseOle", "ftTypedBinary",
};
// Counted from the array, so the bounds checks follow its length; a name added must stand at the
// position of its TTipoCampo value.
constexpr int kTiposConNombre = int(sizeof kNombresTipo / sizeof kNombresTipo[0]);

} // namespace helpersNombresTipos

void NombreTipoCampo(TTipoCampo TipoCampo, QString& Resultado)
{
    using namespace helpersNombresTipos;
    const int i = static_cast<int>(TipoCampo);
    Resultado = QLatin1String(i >= 0 && i < kTiposConNombre ? kNombresTipo[i] : "ftUnknown");
}

// Some detail is lost: BigInt becomes "ftInteger" and Decimal "ftFloat", so going back through
// TipoCampoDeNombre and TipoColumnaDeTipoCampo gives Integer and Float.
void NombreTipoCampo(fw::db::TColumnKind TipoCampo, QString& Resultado)
{
    using K = fw::db::TColumnKind;
    TTipoCampo t = TTipoCampo::ftUnknown;
    switch (TipoCampo) {
    case K::Text:
        t = TTipoCampo::ftString;
        break;
    case K::Memo:
        t = TTipoCampo::ftMemo;
        break;
    case K::Integer:
    case K::BigInt:
        t = TTipoCampo::ftInteger;
        break;
    case K::SmallInt:
        t = TTipoCampo::ftSmallint;
        break;
    case K::Decimal:
    case K::Float:
        t = TTipoCampo::ftFloat;
        break;
    case K::DateTime:
        t = TTipoCampo::ftDateTime;
        break;
    case K::Time:
        t = TTipoCampo::ftTime;
        break;
    case K::Boolean:
        t = TTipoCampo::ftBoolean;
        break;
    case K::Blob:
        t = TTipoCampo::ftBlob;
        break;
    case K::Unknown:
        break;
    }
    NombreTipoCampo(t, Resultado);
}

TTipoCampo TipoCampoDeNombre(const QString& Nombre)
{
    using namespace helpersNombresTipos;
    // The table writes BCD as "ftFloat", so this name has no row and needs its own test.
    if (Nombre == QLatin1String("ftBCD"))
        return TTipoCampo::ftBCD;
    // Row 0 is left out because "ftUnknown" is the fallback anyway. "ftFloat" stands in two rows,
    // and skipping the BCD one makes it mean ftFloat.
    for (int i = 1; i < kTiposConNombre; ++i)
        if (i != int(TTipoCampo::ftBCD) && Nombre == QLatin1String(kNombresTipo[i]))
            return static_cast<TTipoCampo>(i);
    return TTipoCampo::ftUnknown;
}

// Several types share a kind, so the original type cannot be recovered: ftDate and ftDateTime both
// give DateTime, ftCurrency and ftBCD both Decimal. Types without a case, such as ftBytes or
// ftGraphic, give Unknown.
fw::db::TColumnKind TipoColumnaDeTipoCampo(TTipoCampo TipoCampo)
{
    using K = fw::db::TColumnKind;
    switch (TipoCampo) {
    case TTipoCampo::ftString:
    case TTipoCampo::ftFixedChar:
    case TTipoCampo::ftWideString:
        return K::Text;
    case TTipoCampo::ftSmallint:
        return K::SmallInt;
    case TTipoCampo::ftInteger:
    case TTipoCampo::ftWord:
    case TTipoCampo::ftAutoInc:
        return K::Integer;
    case TTipoCampo::ftLargeint:
        return K::BigInt;
    case TTipoCampo::ftBoolean:
        return K::Boolean;
    case TTipoCampo::ftFloat:
        return K::Float;
    case TTipoCampo::ftCurrency:
    case TTipoCampo::ftBCD:
        return K::Decimal;
    case TTipoCampo::ftDate:
    case TTipoCampo::ftDateTime:
        return K::DateTime;
    case TTipoCampo::ftTime:
        return K::Time;
    case TTipoCampo::ftBlob:
        return K::Blob;
    case TTipoCampo::ftMemo:
    case TTipoCampo::ftFmtMemo:
        return K::Memo;
    default:
        return K::Unknown;
    }
}

// The width follows from the kind alone, except for text, where the field's size plus one counts:
// size 30 gives 31. A null field, a blob and an unknown kind give 0.
int AnchoCampo(const fw::dataset::TField* Campo)
{
    using K = fw::db::TColumnKind;
    if (!Campo)
        return 0;
    switch (Campo->DataType()) {
    case K::Integer:
    case K::BigInt:
    case K::Float:
    case K::Decimal:
        return 13;
    case K::SmallInt:
        return 5;
    case K::DateTime:
    case K::Memo:
        return 10;
    case K::Time:
        return 8;
    // A text column without a length is shown as wide as a memo.
    case K::Text:
        return Campo->Size() > 0 ? Campo->Size() + 1 : 10;
    case K::Boolean:
        return 2;
    case K::Blob:
    case K::Unknown:
        return 0;
    }
    // Covers a value that matches no case, so every path returns a width.
    return 0;
}
