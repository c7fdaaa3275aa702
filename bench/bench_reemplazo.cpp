// The Boyer-Moore replacement on a 50 MB text: "=" becomes "$IGUAL$", as
// the buffered SQL execution escapes its statements, against copying the
// same text (the least any replacement must do) and against Qt's own
// replace.
//
// A timed command rather than a benchmark: the text is built once, each
// side runs a few times and the best time is printed with the ratios
// (target: the replacement within 3 times the copy).
//
//   bench_reemplazo                (FW_BENCH_MB=n for another size)
#include "helpers/ReemplazoBoyerMoore.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// SQL-like lines with one "=" in about every 40 characters.
QString TextoBench(qsizetype Bytes)
{
    const QString linea = QStringLiteral("SELECT Codigo, Descripcion FROM ARTICULO WHERE Familia = 'F01' "
                                         "AND Activo = 1 ORDER BY Codigo;\r\n");
    QString texto;
    texto.reserve(Bytes / 2 + linea.size());
    while (texto.size() * 2 < Bytes)
        texto += linea;
    return texto;
}

double MejorTiempo(int Veces, const std::function<qsizetype()>& Paso, qsizetype& Tamano)
{
    double mejor = 1e300;
    for (int i = 0; i < Veces; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        Tamano = Paso();
        mejor = std::min(mejor, reloj.nsecsElapsed() / 1e6);
    }
    return mejor;
}

} // namespace

int main()
{
    const char* mb = std::getenv("FW_BENCH_MB");
    const qsizetype megas = mb ? std::max(1, std::atoi(mb)) : 50;
    const QString texto = TextoBench(megas * 1024 * 1024);
    std::printf("text: %lld MB (%lld UTF-16 units), %lld \"=\"\n", static_cast<long long>(megas),
                static_cast<long long>(texto.size()), static_cast<long long>(texto.count(QLatin1Char('='))));

    qsizetype tamCopia = 0, tamBM = 0, tamQt = 0;
    const double copia = MejorTiempo(
        5,
        [&] {
            // A deep copy: the shared data of QString would copy nothing.
            QString c(texto.constData(), texto.size());
            return c.size();
        },
        tamCopia);
    const double bm = MejorTiempo(
        5,
        [&] {
            return StringReplaceBoyerMoore(texto, QStringLiteral("="), QStringLiteral("$IGUAL$"), rfReplaceAll).size();
        },
        tamBM);
    const double qt = MejorTiempo(
        5,
        [&] {
            QString c = texto;
            c.replace(QLatin1Char('='), QStringLiteral("$IGUAL$"));
            return c.size();
        },
        tamQt);
    const double bmLargo = MejorTiempo(
        5,
        [&] {
            return StringReplaceBoyerMoore(texto, QStringLiteral("Descripcion FROM ARTICULO"), QStringLiteral("X"),
                                           rfReplaceAll)
                .size();
        },
        tamBM);

    std::printf("copy                         %9.1f ms\n", copia);
    std::printf("Boyer-Moore \"=\"              %9.1f ms  %5.2f x copy\n", bm, bm / copia);
    std::printf("QString::replace \"=\"         %9.1f ms  %5.2f x copy\n", qt, qt / copia);
    std::printf("Boyer-Moore 25-char search   %9.1f ms  %5.2f x copy\n", bmLargo, bmLargo / copia);
    std::printf("target: Boyer-Moore \"=\" within 3 x copy: %s\n", bm <= 3 * copia ? "met" : "NOT met");
    return tamQt == 0 ? 1 : 0;
}
