#pragma once
// The width of a printed text in the canvas's font, as
// QFontMetrics::horizontalAdvance gives it, without shaping every figure.
//
// Right-aligned and centred items are measured one by one, and most of them
// are amounts: shaping each through the text engine cost the print run more
// than drawing it. A text made only of figures, separators and blanks is
// measured here from the advance of each character and the kerning of each
// neighbouring pair, both asked of the font once and kept; any other text is
// shaped as before. The sum is taken in the font engine's fixed point, so the
// result is the very pixel count the full measurement gives.
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <array>
#include <optional>

class TAnchoTexto {
public:
    // Forgets what was measured: call on every change of font or device.
    void Reiniciar(const QFontMetrics& Metricas);
    // Pixels of Texto, equal to Metricas.horizontalAdvance(Texto).
    int Ancho(const QString& Texto);
    // Pixels of one blank, fractions included, as the text is laid out
    // (asked for on every aligned item).
    double Blanco();

private:
    static int Indice(char16_t c);
    double Avance(int i);
    double Par(int a, int b);

    const QFontMetrics* fMetricas = nullptr;
    std::optional<QFontMetricsF> fMetricasF;
    double fBlanco = -1;
    static constexpr int kCaracteres = 19;
    std::array<double, kCaracteres> fAvance{};
    std::array<bool, kCaracteres> fAvanceMedido{};
    std::array<double, kCaracteres * kCaracteres> fPar{};
    std::array<bool, kCaracteres * kCaracteres> fParMedido{};
};
