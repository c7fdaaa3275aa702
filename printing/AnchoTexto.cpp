#include "printing/AnchoTexto.h"

#include <cmath>

namespace {
// The characters of figures: what amounts, dates, numbers and codes of
// digits are written with.
constexpr char16_t kCifras[] = u" 0123456789.,-+%()/";
} // namespace

int TAnchoTexto::Indice(char16_t c)
{
    for (int i = 0; i < int(std::size(kCifras)) - 1; ++i)
        if (kCifras[i] == c)
            return i;
    return -1;
}

void TAnchoTexto::Reiniciar(const QFontMetrics& Metricas)
{
    fMetricas = &Metricas;
    fMetricasF.emplace(Metricas);
    fBlanco = -1;
    fAvanceMedido.fill(false);
    fParMedido.fill(false);
}

double TAnchoTexto::Avance(int i)
{
    if (!fAvanceMedido[size_t(i)]) {
        fAvance[size_t(i)] = fMetricasF->horizontalAdvance(QString(QChar(kCifras[i])));
        fAvanceMedido[size_t(i)] = true;
    }
    return fAvance[size_t(i)];
}

double TAnchoTexto::Par(int a, int b)
{
    const size_t k = size_t(a * kCaracteres + b);
    if (!fParMedido[k]) {
        const QString par = QString(QChar(kCifras[a])) + QChar(kCifras[b]);
        fPar[k] = fMetricasF->horizontalAdvance(par) - Avance(a) - Avance(b);
        fParMedido[k] = true;
    }
    return fPar[k];
}

double TAnchoTexto::Blanco()
{
    if (fBlanco < 0)
        fBlanco = fMetricasF->horizontalAdvance(u' ');
    return fBlanco;
}

int TAnchoTexto::Ancho(const QString& Texto)
{
    static_assert(std::size(kCifras) - 1 == kCaracteres);
    // Advances are whole 64ths of a pixel: the double sum is exact, and it
    // is rounded as the font engine rounds its own.
    double ancho = 0;
    int anterior = -1;
    for (QChar c : Texto) {
        const int i = Indice(c.unicode());
        if (i < 0)
            return fMetricas->horizontalAdvance(Texto);
        ancho += Avance(i);
        if (anterior >= 0)
            ancho += Par(anterior, i);
        anterior = i;
    }
    return int(std::floor(ancho + 0.5));
}
