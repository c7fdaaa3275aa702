// Code 128 and EAN-128 (GS1-128: an FNC1 after the start and a minimum bar
// height of 20 mm). No human-readable text is drawn.
#include "platform/barcode/DibujoBarcode.h"

#include <array>

namespace fw::barcode {

namespace tPrintBarcodeCode128 {

// Widths in modules of each symbol value: bar, space, bar, space, bar, space.
constexpr std::array<const char*, 106> Anchos = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// Seven elements instead of six, 2+3+3+1+1+1+2 = 13 modules, so that the symbol ends in a bar;
// this is why it stays out of Anchos.
constexpr const char* Parada = "2331112";

constexpr int Shift = 98;
constexpr int CodigoC = 99;
constexpr int CodigoB = 100;
constexpr int CodigoA = 101;
constexpr int FNC1 = 102;
constexpr int InicioA = 103;
constexpr int InicioB = 104;
constexpr int InicioC = 105;
constexpr int MaximoValores = 400;

enum class TConjunto { A, B, C };

// Positions are 1-based, as in Codigo(1) for the first character. The text is held by reference
// and must outlive the object.
class TCodificador {
public:
    explicit TCodificador(const QString& Texto) : t_(Texto), l_(int(Texto.size())) { }

    int Codigo(int i) const { return int(t_[i - 1].unicode()); }
    // The range test comes before the read, so RachaDigitos may look past the end of the text.
    bool Digito(int i) const { return i >= 1 && i <= l_ && Codigo(i) >= '0' && Codigo(i) <= '9'; }
    bool RachaDigitos(int i) const { return Digito(i) && Digito(i + 1) && Digito(i + 2) && Digito(i + 3); }

    // The set decided by the first character from P on that only one of A
    // and B encodes; B when there is none.
    TConjunto Decide(int P) const
    {
        for (int k = P; k <= l_; ++k) {
            if (Codigo(k) < 32)
                return TConjunto::A;
            if (Codigo(k) >= 96)
                return TConjunto::B;
        }
        return TConjunto::B;
    }

    static bool Codifica(TConjunto Conjunto, int C) { return Conjunto == TConjunto::A ? C < 96 : C >= 32; }
    // Printable characters give the same value in A and B: "A" (65) gives 33. Control codes follow
    // in set A, so a tab (9) gives 73.
    static int Valor(int C) { return C >= 32 ? C - 32 : C + 64; }

    QList<int> Valores(bool EsEAN128) const
    {
        QList<int> V;
        TConjunto Actual;
        // An empty text is a bare start C.
        if (l_ == 0 || RachaDigitos(1)) {
            V << InicioC;
            Actual = TConjunto::C;
        } else if (Decide(1) == TConjunto::A) {
            V << InicioA;
            Actual = TConjunto::A;
        } else {
            V << InicioB;
            Actual = TConjunto::B;
        }
        if (EsEAN128)
            V << FNC1;
        int i = 1;
        while (i <= l_) {
            if (RachaDigitos(i)) {
                if (Actual != TConjunto::C)
                    V << CodigoC;
                Actual = TConjunto::C;
                // Digits go in pairs; an odd run such as "12345" gives 12 and 34 and leaves the
                // "5" to set A or B below.
                while (i + 1 <= l_ && Digito(i) && Digito(i + 1)) {
                    V << (Codigo(i) - '0') * 10 + (Codigo(i + 1) - '0');
                    i += 2;
                }
            }
            // The stretch for A or B runs up to the next four digits in a row; shorter runs stay
            // in it as plain characters. It is empty only at the end of the text.
            int j = i;
            while (j <= l_ && !RachaDigitos(j))
                ++j;
            if (i >= j)
                continue;
            const TConjunto Conjunto = Decide(i);
            if (Conjunto != Actual)
                V << (Conjunto == TConjunto::A ? CodigoA : CodigoB);
            Actual = Conjunto;
            while (i < j) {
                const int C = Codigo(i);
                if (Codifica(Actual, C)) {
                    V << Valor(C);
                } else if (Decide(i + 1) == Actual) {
                    // A lone foreign character is shifted when what follows wants the current set:
                    // "a", tab, "b" in set B gives 65, 98, 73, 66.
                    V << Shift << Valor(C);
                } else {
                    // The position stays on this character. The outer loop then calls Decide on
                    // it, which picks the set that encodes it, so the loop always advances.
                    break;
                }
                ++i;
            }
        }
        // The start value and the one after it both weigh 1, the next 2, and so on: "1234" gives
        // 105 + 12 + 34 * 2 = 185, and 185 % 103 = 82.
        int Suma = V.first();
        for (int k = 1; k < V.size(); ++k)
            Suma += V[k] * k;
        V << Suma % 103;
        return V;
    }

private:
    const QString& t_;
    int l_;
};

} // namespace tPrintBarcodeCode128

using namespace tPrintBarcodeCode128;

QList<int> ValoresCode128(const QString& Texto, bool EsEAN128)
{
    // An empty list means the text is refused. An empty text is not: it still gives a start and a
    // check value.
    for (const QChar C : Texto)
        if (C.unicode() > 127)
            return {};
    // Every character takes at least half a value: a text far too long is
    // refused before it is encoded.
    if (Texto.size() > 2 * MaximoValores)
        return {};
    QList<int> V = TCodificador(Texto).Valores(EsEAN128);
    // The exact limit, which counts start, FNC1, set changes and check value too.
    if (V.size() > MaximoValores)
        return {};
    return V;
}

void DibujarCode128(TDibujoBarcode& D, bool EsEAN128)
{
    const QList<int> Valores = ValoresCode128(D.Barcode.Text(), EsEAN128);
    if (Valores.isEmpty())
        return;
    int M = Cercano(D.PpiX * 0.03937 * D.Barcode.Magnification());
    if (M == 0)
        M = 1;
    int H = 32 * M;
    // The minimum only raises the height; a symbol already taller keeps its 32 modules.
    if (EsEAN128 && H < D.PpiX * 0.7874)
        H = Cercano(D.PpiX * 0.7874);
    const int Q = D.Barcode.ClearZone() ? 10 : 0;
    // Each value takes 11 modules and the stop 13: "1234" has four values, so 57 modules, or 77
    // with both clear zones.
    const int B = M * (11 * int(Valores.size()) + 13 + 2 * Q);
    if (D.Propio) {
        D.Barcode.SetWidth(B);
        D.Barcode.SetHeight(H);
    }
    D.Rectangulo(D.X0, D.Y0, D.X0 + B, D.Y0 + H, D.Fondo);
    D.Canvas.setBrush(D.Fondo);

    D.X = 0;
    D.Elemento(Q * M, H, false);
    for (const int Valor : Valores) {
        const char* Patron = Anchos[size_t(Valor)];
        // Patterns begin with a bar and end with a space, so even elements are dark and the next
        // symbol can follow directly.
        for (int e = 0; e < 6; ++e)
            D.Elemento((Patron[e] - '0') * M, H, e % 2 == 0);
    }
    for (int e = 0; Parada[e]; ++e)
        D.Elemento((Parada[e] - '0') * M, H, e % 2 == 0);
    D.Elemento(Q * M, H, false);
}

} // namespace fw::barcode
