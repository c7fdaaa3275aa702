/*
 * Turns stored range lines into one running text for reading, cutting each line with the token
 * helpers of Textos.h.
 */
#include "helpers/FiltrosSQL.h"

#include "helpers/Textos.h"

void TextoRangos(const QString& Rangos, QString& Resultado)
{
    QString r;
    for (const QString& linea : LineasTexto(Rangos)) {
        QString campo, desde, hasta, palabras;
        ExtraerToken(0, linea, QStringLiteral("|"), campo);
        ExtraerToken(1, linea, QStringLiteral("|"), desde);
        ExtraerToken(2, linea, QStringLiteral("|"), hasta);
        // One bound is enough to print both halves, the empty one leaving nothing after its colon.
        if (desde.isEmpty() && hasta.isEmpty())
            continue;
        SepararPalabras(campo, palabras);
        r += QStringLiteral("Desde ") + palabras + QStringLiteral(": ") + desde + QStringLiteral(", ")
             + QStringLiteral("Hasta ") + palabras + QStringLiteral(": ") + hasta + QStringLiteral(", ");
    }
    Resultado = r;
}
