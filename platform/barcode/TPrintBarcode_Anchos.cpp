// The width-coded symbologies (Code 39, Interleaved 2 of 5, ITF-14) and the
// postal marks (PostNet, facing identification marks).
#include "platform/barcode/DibujoBarcode.h"

#include <QPair>
#include <array>

namespace fw::barcode {

namespace tPrintBarcodeAnchos {

// Wide elements of each Code 39 character: bar, space, bar, ... bar; "1" wide.
struct TCaracter39 {
    char Caracter;
    // Nine flags; even positions are bars and odd ones spaces, which is how DibujarCode39 reads
    // them.
    const char* Patron;
};
// The "*" entry serves to draw start and stop; EsCaracterCode39 keeps it out of the data.
constexpr std::array<TCaracter39, 44> Code39 = {{
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
}};

const char* PatronCode39(QChar C)
{
    for (const auto& Caracter : Code39)
        if (C == QLatin1Char(Caracter.Caracter))
            return Caracter.Patron;
    // Nine narrow elements, so that the drawing loop can still read a full pattern. DrawBarCode
    // refuses such a text beforehand.
    return "000000000";
}

// Wide elements of each digit in Interleaved 2 of 5.
constexpr std::array<const char*, 10> Digitos2De5 = {"00110", "10001", "01001", "11000", "00101",
                                                     "10100", "01100", "00011", "10010", "01010"};

const char* Patron2De5(QChar C)
{
    // isDigit also accepts digits of other scripts, whose codes would index far beyond the table;
    // the upper bound excludes them.
    return C.isDigit() && C.unicode() <= '9' ? Digitos2De5[size_t(C.unicode() - '0')] : "00000";
}

// Tall bars of each PostNet digit.
constexpr std::array<const char*, 10> DigitosPostNet = {"11000", "00011", "00101", "00110", "01001",
                                                        "01010", "01100", "10001", "10010", "10100"};

// Pairs of wide and narrow widths in pixels, largest first, because ElegirAnchos stops at the
// first that fits.
constexpr std::array<QPair<int, int>, 9> Candidatos = {
    {{24, 9}, {20, 8}, {16, 6}, {13, 5}, {10, 4}, {8, 3}, {6, 2}, {5, 2}, {3, 1}}};

// The first (wide, narrow) pair whose symbol fits the area, or (2, 1).
template <typename Cabe> QPair<int, int> ElegirAnchos(Cabe&& CabeCon)
{
    for (const auto& Candidato : Candidatos)
        if (CabeCon(Candidato.first, Candidato.second))
            return Candidato;
    // Taken without asking CabeCon; the callers have already compared the area with the minimum
    // width for this pair.
    return {2, 1};
}

// Digits add their value; anything else its code minus 48, as every check
// digit of these symbols is summed.
int ValorDigito(QChar C)
{
    return int(C.unicode()) - 48;
}

} // namespace tPrintBarcodeAnchos

using namespace tPrintBarcodeAnchos;

bool EsCaracterCode39(QChar C)
{
    // Tested before the search, since the table does contain it.
    if (C == QLatin1Char('*'))
        return false;
    for (const auto& Caracter : Code39)
        if (C == QLatin1Char(Caracter.Caracter))
            return true;
    return false;
}

// Chooses the element widths, then paints leading quiet zone, start, data, stop and trailing quiet
// zone in one pass. For "1234" in 105 pixels with a clear zone, (3, 1) would need 112, so (2, 1)
// is used: 14 quiet pixels, 78 of symbol and 13 quiet ones fill the area exactly.
void DibujarCode39(TDibujoBarcode& D)
{
    const QString Texto = D.Barcode.Text();
    if (Texto.isEmpty())
        return;
    const int L = int(Texto.size());
    // With widths (2, 1) a character and its gap take 13 pixels; the 2 added to L are the start
    // and stop characters.
    if (13 * (L + 2) + 18 > D.GW) {
        D.CajaNoCabe();
        return;
    }
    const bool Zona = D.Barcode.ClearZone();
    auto [W, N] = ElegirAnchos([&](int W, int N) {
        const int Quieta = Zona ? (W > 3 ? 20 : 16) : 0;
        // A character is three wide and six narrow elements plus a narrow gap, hence 3 W + 7 N.
        return Quieta * N + (L + 2) * (3 * W + 7 * N) <= D.GW;
    });
    if (W == 24) {
        // An area too narrow for the unit's divisor still gets the smallest unit.
        const int U = std::max(1, D.GW / (145 * (L + 2) + 9 * (Zona ? 0 : 19)));
        W = 8 * U;
        N = 3 * U;
    }
    const int Ancho = (3 * W + 7 * N) * (L + 2);
    // The quiet zone on one side, counted in narrow elements. The gap after the last character
    // already belongs to the right one, so N is added here and the closing loop paints Q - 1. With
    // Q at 0 neither loop runs.
    const int Q = (D.GW - Ancho + N) / (2 * N);
    for (int i = 0; i < Q; ++i)
        D.Elemento(N, D.GH, false);
    const QString Simbolo = QLatin1Char('*') + Texto + QLatin1Char('*');
    for (const QChar C : Simbolo) {
        const char* Patron = PatronCode39(C);
        for (int e = 0; e < 9; ++e)
            D.Elemento(Patron[e] == '1' ? W : N, D.GH, e % 2 == 0);
        D.Elemento(N, D.GH, false);
    }
    for (int i = 0; i < Q - 1; ++i)
        D.Elemento(N, D.GH, false);
}

void DibujarInterleaved2Of5(TDibujoBarcode& D, QString Texto)
{
    if (Texto.isEmpty())
        return;
    // Digits are coded in pairs, so an odd count gets a leading zero: "123" is drawn as "0123".
    if (Texto.size() % 2 != 0)
        Texto.prepend(QLatin1Char('0'));
    const int L = int(Texto.size());
    if (7 * L + 16 > D.GW) {
        D.CajaNoCabe();
        return;
    }
    const bool Zona = D.Barcode.ClearZone();
    // For "1234" in 105 pixels with a clear zone, (5, 2) needs 122 and (3, 1) needs 64, so the
    // latter is chosen.
    auto [W, N] = ElegirAnchos([&](int W, int N) {
        const int Quieta = Zona ? (W > 3 ? 21 : W > 2 ? 20 : 12) : 0;
        return Quieta * N + 8 * N + (2 * W + 3 * N) * L <= D.GW;
    });
    if (W == 24) {
        const int U = std::max(1, D.GW / (75 * (L + 2) + 9 * (Zona ? 8 : 29)));
        W = 8 * U;
        N = 3 * U;
    }
    const int Ancho = (2 * W + 3 * N) * L + 8 * N;
    const int Q = (D.GW - Ancho + N) / (2 * N);
    for (int i = 0; i < Q; ++i)
        D.Elemento(N, D.GH, false);
    // The start pattern: narrow bar, space, bar, space.
    for (int e = 0; e < 4; ++e)
        D.Elemento(N, D.GH, e % 2 == 0);
    for (int i = 0; i + 1 < L; i += 2) {
        // The first digit of a pair sets the bars and the second the spaces between them. For
        // "12", bars 10001 and spaces 01001 make the first and last bar wide, and the second and
        // last space.
        const char* Barras = Patron2De5(Texto[i]);
        const char* Espacios = Patron2De5(Texto[i + 1]);
        for (int e = 0; e < 5; ++e) {
            D.Elemento(Barras[e] == '1' ? W : N, D.GH, true);
            D.Elemento(Espacios[e] == '1' ? W : N, D.GH, false);
        }
    }
    // The stop pattern: wide bar, narrow space, narrow bar.
    D.Elemento(W, D.GH, true);
    D.Elemento(N, D.GH, false);
    D.Elemento(N, D.GH, true);
    for (int i = 0; i < Q - 1; ++i)
        D.Elemento(N, D.GH, false);
    // Bearer bars along the top and the bottom of the symbol.
    const int Alto = 2 * N;
    // Painted after the elements, whose spaces would otherwise cover them with background.
    D.Canvas.fillRect(QRect(D.X0 + Q * N, D.Y0, Ancho, Alto), D.Barra);
    D.Canvas.fillRect(QRect(D.X0 + Q * N, D.Y0 + D.GH - Alto, Ancho, Alto), D.Barra);
}

void DibujarITF14(TDibujoBarcode& D)
{
    QString Texto = D.Barcode.Text();
    // Through DrawBarCode only an empty text ends here, since other short ones have been refused.
    if (Texto.size() < 12) {
        D.CajaNoCabe();
        return;
    }
    if (Texto.size() == 12) {
        int Suma = 0;
        // Weights 1 and 3 from the left: "123456789012" sums to 92, so the check digit is 8. The
        // zero put in front afterwards adds nothing to the sum, and the digit stays valid for 14
        // places.
        for (int i = 0; i < 12; ++i)
            Suma += ValorDigito(Texto[i]) * (i % 2 == 0 ? 1 : 3);
        Texto += QString::number(((10 - Suma % 10) % 10 + 10) % 10);
    }
    if (Texto.size() == 13)
        Texto.prepend(QLatin1Char('0'));
    DibujarInterleaved2Of5(D, Texto);
}

// Draws a tall frame bar, five bars for each character and a closing frame bar. A text of at most
// Digitos characters gets a check digit that brings the digit sum to a multiple of 10, so "12345"
// gets 5; a longer one is drawn as it stands.
void DibujarPostNet(TDibujoBarcode& D, int Digitos)
{
    QString Texto = D.Barcode.Text();
    if (Texto.isEmpty())
        return;
    if (Texto.size() <= Digitos) {
        int Suma = 0;
        for (const QChar C : Texto)
            Suma += ValorDigito(C);
        Texto += QString::number(((10 - Suma % 10) % 10 + 10) % 10);
    }
    const int L = int(Texto.size());
    // Rounded integer shares of an inch: at 96 per inch the pitch is 4 pixels, a bar 2, a tall bar
    // 12 and a short one 5.
    const int Paso = (D.PpiX + 11) / 22;
    const int Barra = Paso / 2;
    const int Espacio = Paso - Barra;
    const int Alta = (D.PpiY + 4) / 8;
    const int Baja = (D.PpiY + 10) / 20;
    // The new width makes DibujarEnLienzo repaint on a canvas of that size; six characters at 96
    // per inch need 132 pixels.
    if (D.Propio)
        D.Barcode.SetWidth((5 * L + 2) * Paso + 4);
    auto BarraPostNet = [&](bool EsAlta) {
        const int X = D.X;
        if (!EsAlta)
            D.ElementoDesde(Barra, D.Y0, Alta - Baja, false);
        // The background above a short bar has already advanced X, so it is set back to put the
        // bar in the same column.
        D.X = X;
        D.ElementoDesde(Barra, EsAlta ? D.Y0 : D.Y0 + Alta - Baja, EsAlta ? Alta : Baja, true);
        D.Elemento(Espacio, Alta, false);
    };
    BarraPostNet(true);
    for (const QChar C : Texto) {
        // Guards the table index; a character that is no digit would come out as five short bars.
        const bool EsDigito = C.unicode() >= '0' && C.unicode() <= '9';
        for (int e = 0; e < 5; ++e)
            BarraPostNet(EsDigito && DigitosPostNet[size_t(C.unicode() - '0')][e] == '1');
    }
    BarraPostNet(true);
}

void DibujarFIM(TDibujoBarcode& D, TBarCodeType Tipo)
{
    // At 96 per inch an element is 3 pixels wide and the mark 60 high, five eighths of an inch.
    const int W = (D.PpiX + 16) / 32;
    const int Alto = (5 * D.PpiY + 4) / 8;
    const char* Patron = Tipo == TBarCodeType::FIMA   ? "110010011"
                         : Tipo == TBarCodeType::FIMB ? "101101101"
                                                      : "110101011";
    // On the own canvas the component takes the mark's size; on another canvas with AutoPosition
    // the origin set by DrawBarCode is replaced.
    if (D.Propio) {
        D.Barcode.SetWidth(D.PpiX / 2 + W + 2);
        D.Barcode.SetHeight(Alto);
    } else if (D.Barcode.AutoPosition()) {
        // The mark stands at the right edge of the page, its own canvas's width.
        D.X0 = D.Barcode.Width() - 2 * D.PpiX - 18 * W - 2;
        D.Y0 = 1;
    }
    for (int i = 0; i < 9; ++i) {
        // A 0 in the pattern is painted as background of the same width, so the nine positions
        // keep an even pitch.
        D.Elemento(W, Alto, Patron[i] == '1');
        D.Elemento(W, Alto, false);
    }
}

} // namespace fw::barcode
