// EAN-13 and EAN-8 symbols, with their digits, and the UPC-A placing of the
// digits for a 13-digit text that begins with "0".
#include "platform/barcode/DibujoBarcode.h"

#include <QFont>
#include <QFontMetrics>
#include <array>

namespace fw::barcode {

namespace tPrintBarcodeEAN {

// Set A (the odd-parity L codes) of each digit, "1" a dark module; set C is
// its complement and set B set C reversed.
constexpr std::array<const char*, 10> ConjuntoA = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                   "0110001", "0101111", "0111011", "0110111", "0001011"};

// Sets of the six digits of the left half, by the first digit of an EAN-13.
constexpr std::array<const char*, 10> Paridades = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                   "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

bool EsDigito(QChar C)
{
    return C.unicode() >= '0' && C.unicode() <= '9';
}

// The seven modules of a digit in a set; a character that is not a digit
// gives seven light modules.
QString Modulos(QChar C, char Conjunto)
{
    if (!EsDigito(C))
        return QStringLiteral("0000000");
    const QString A = QString::fromLatin1(ConjuntoA[size_t(C.unicode() - '0')]);
    if (Conjunto == 'A')
        return A;
    QString Complemento = A;
    for (QChar& M : Complemento)
        M = M == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
    if (Conjunto == 'C')
        return Complemento;
    std::reverse(Complemento.begin(), Complemento.end());
    return Complemento;
}

} // namespace tPrintBarcodeEAN

using namespace tPrintBarcodeEAN;

QChar DigitoControlEAN(const QString& Texto)
{
    const qsizetype Largo = Texto.size();
    int Suma = 0;
    for (qsizetype i = 0; i < Largo; ++i) {
        const int Peso = (Largo == 12) == (i % 2 == 0) ? 1 : 3;
        Suma += (int(Texto[i].unicode()) - 48) * Peso;
    }
    return QChar(u'0' + ((10 - Suma % 10) % 10 + 10) % 10);
}

void DibujarEAN(TDibujoBarcode& D)
{
    TPrintBarcode& B = D.Barcode;
    QString Texto = B.Text();
    const qsizetype Largo = Texto.size();
    const bool Es13 = Largo == 12 || Largo == 13;
    if (!Es13 && Largo != 7 && Largo != 8) {
        D.CajaNoCabe();
        return;
    }
    const double Aumento = B.Magnification();
    int M = 0;
    int H = 0;
    if (!B.AutoSizing()) {
        M = D.GW / (Es13 ? 113 : 81);
        if (M == 0) {
            D.CajaNoCabe();
            return;
        }
        H = D.GH - 12 * M;
    } else {
        const int Minimo = Es13 ? int(D.PpiX * 1.22 * 0.7 / 95) + 1 : int(D.PpiX * 0.86 * 0.7 / 67) + 1;
        M = Es13 ? Cercano(D.PpiX * 1.23 * Aumento / 95) : Cercano(D.PpiX * 0.87 * Aumento / 67);
        if (M < Minimo)
            M = Minimo;
        if (M == 0)
            M = 1;
        if (D.Propio) {
            B.SetWidth((Es13 ? 113 : 81) * M);
            B.SetHeight(66 * M);
        }
        H = 55 * M;
    }

    QFont Fuente(QStringLiteral("Ariel"));
    Fuente.setPixelSize(14 * M);
    Fuente.setBold(true);
    D.Canvas.setFont(Fuente);
    const QFontMetrics Metricas(Fuente, D.Canvas.device());

    const int A = (Es13 ? 113 : 81) * M;
    D.Rectangulo(D.X0, D.Y0, D.X0 + A, D.Y0 + H + 11 * M, D.Fondo);
    D.Canvas.setBrush(D.Fondo);
    if (!B.AutoSizing() && D.Propio)
        D.Canvas.fillRect(QRect(0, 0, B.Width(), B.Height()), D.Fondo);

    // Digits are written with the canvas's text output: the cell in the
    // background colour, the glyphs in the font's (black).
    auto Escribir = [&](int X, int Y, QChar C) {
        const QString S(C);
        const QRect Celda(X, Y, Metricas.horizontalAdvance(S), Metricas.height());
        D.Canvas.fillRect(Celda, D.Fondo);
        D.Canvas.setPen(QPen(Qt::black));
        D.Canvas.drawText(X, Y + Metricas.ascent(), S);
    };

    if (!B.AutoSizing()) {
        if (Es13)
            Escribir(D.X0 + 5 * M, D.Y0 + H, Texto[0]);
        D.X0 += Es13 ? 11 * M : 7 * M;
    } else {
        D.X0 += 7 * M;
    }
    D.Y0 += M;

    if (Largo == 12 || Largo == 7)
        Texto += DigitoControlEAN(Texto);

    const bool EstiloUPCA = B.Text().size() == 13 && B.Text().startsWith(QLatin1Char('0'));
    const int Bajada = EstiloUPCA ? Cercano(0.7 * Aumento * B.DensidadY) : 0;
    const int Extremo = EstiloUPCA ? Cercano(3.3 * Aumento * B.DensidadX) : 0;
    const int Interior = EstiloUPCA ? Cercano(0.8 * Aumento * B.DensidadX) : 0;

    auto Guarda = [&](const char* Patron) {
        for (const char* P = Patron; *P; ++P)
            D.Elemento(M, H + 5 * M, *P == '1');
    };
    // Position of the digit within its half: -1 the first encoded digit,
    // +1 the last one, 0 the others; Izquierda tells the half.
    auto Digito = [&](int i, char Conjunto, bool Izquierda, int Extremos) {
        int Desplazamiento = 0;
        if (EstiloUPCA) {
            const int Paso = Extremos != 0 ? Extremo : Interior;
            Desplazamiento = Izquierda ? -Paso : Paso;
        }
        Escribir(D.X0 + D.X + Desplazamiento, D.Y0 + H - M + Bajada, Texto[i]);
        for (const QChar Modulo : Modulos(Texto[i], Conjunto))
            D.Elemento(M, H, Modulo == QLatin1Char('1'));
    };

    D.X = 0;
    Guarda("101");
    if (Es13) {
        const QChar Primero = Texto[0];
        // Without a first digit no parity is defined: the left half takes set A.
        const char* Paridad = EsDigito(Primero) ? Paridades[size_t(Primero.unicode() - '0')] : "AAAAAA";
        for (int i = 1; i <= 6; ++i)
            Digito(i, Paridad[i - 1], true, i == 1 ? -1 : 0);
        Guarda("01010");
        for (int i = 7; i <= 12; ++i)
            Digito(i, 'C', false, i == 12 ? 1 : 0);
    } else {
        for (int i = 0; i <= 3; ++i)
            Digito(i, 'A', true, i == 0 ? -1 : 0);
        Guarda("01010");
        for (int i = 4; i <= 7; ++i)
            Digito(i, 'C', false, i == 7 ? 1 : 0);
    }
    Guarda("101");
}

} // namespace fw::barcode
