/*
 * Recognises document references by looking for their prefix text and cuts single parts out of
 * them. ParteReferencia drives the work: it first chooses one side of a joined reference, then
 * answers the document and line parts without testing the kind, and for the parts tied to a kind
 * runs an EsReferencia test before cutting. The cutting goes through ExtraerToken, whose indices
 * count from 0, or through TrasPrimeraBarra. EsCodigoArticulo uses the same tests the other way
 * round. Nothing is kept between calls.
 */
#include "helpers/Referencias.h"

#include "helpers/Textos.h"

namespace helpersReferencias {

bool Contiene(const QString& Texto, const char* Prefijo)
{
    return Texto.contains(QLatin1String(Prefijo), Qt::CaseSensitive);
}

// Token Indice of the body: the reference without its prefix and colon.
// References are written with the prefix first, so the body always starts
// at the fourth character, whatever the kind test found.
QString TokenCuerpo(const QString& Referencia, int Indice)
{
    QString r;
    // For "OF:120/10" the body is "120/10", so token 0 is "120" and token 1 is "10".
    ExtraerToken(Indice, Referencia.mid(3), QStringLiteral("/"), r);
    return r;
}

// Everything after the first "/", further "/" included.
QString TrasPrimeraBarra(const QString& Referencia)
{
    const qsizetype barra = Referencia.indexOf(u'/');
    return barra < 0 ? QString() : Referencia.mid(barra + 1);
}

} // namespace helpersReferencias

// This test and the ones below share one signature, which lets the table in ParteReferencia hold
// them as function pointers.
bool EsReferenciaOF(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "OF:");
}
bool EsReferenciaOT(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "OT:");
}
bool EsReferenciaUC(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "UC:");
}
bool EsReferenciaUE(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "UE:");
}
bool EsReferenciaUI(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "UI:");
}
bool EsReferenciaPP(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "PP:");
}
bool EsReferenciaRE(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "RE:");
}
bool EsReferenciaAL(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "AL:");
}
bool EsReferenciaPC(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "PC:");
}
bool EsReferenciaII(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "II:");
}
bool EsReferenciaOE(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "OE:");
}
bool EsReferenciaRU(const QString& Texto)
{
    return helpersReferencias::Contiene(Texto, "RU:");
}

void ParteReferencia(const QString& Parte, const QString& Referencia, QString& Resultado)
{
    using namespace helpersReferencias;
    const bool partePedido = Parte == QLatin1String("PP") || Parte == QLatin1String("LPP");

    // In a joined reference the purchase-order reference follows the comma;
    // every other part is read from the reference before it.
    QString ref = Referencia;
    // Without a comma the whole text serves every part, so a lone "PP:4512/3" still answers "PP"
    // with "4512".
    if (ref.contains(u',')) {
        QString trozo;
        ExtraerToken(partePedido ? 1 : 0, ref, QStringLiteral(","), trozo);
        ref = trozo;
    }

    if (Parte.compare(QLatin1String("Doc"), Qt::CaseInsensitive) == 0) {
        QString doc;
        ExtraerToken(0, ref, QStringLiteral("/"), doc);
        // The bar is cut first, so a colon inside the line part has no effect. A document without
        // a prefix passes through whole: "4512/3" gives "4512".
        if (doc.contains(u':')) {
            QString tras;
            ExtraerToken(1, doc, QStringLiteral(":"), tras);
            doc = tras;
        }
        Resultado = doc;
        return;
    }
    if (Parte.compare(QLatin1String("Lin"), Qt::CaseInsensitive) == 0 || Parte == QLatin1String("LPP")) {
        ExtraerToken(1, ref, QStringLiteral("/"), Resultado);
        return;
    }

    // One row per part: its exact name, the kind the reference must have, and the token to cut
    // from the body. Rows may share a test, as "OF" and "SEC" do, to read the two halves of one
    // reference.
    struct TParteFija {
        const char* Parte;
        bool (*Prueba)(const QString&);
        int Token;
    };
    // Token -1: everything after the first "/" (the unit of a work order).
    static const TParteFija partes[] = {
        {"OF", EsReferenciaOF, 0},  {"SEC", EsReferenciaOF, 1}, {"OE", EsReferenciaOE, 0}, {"LEX", EsReferenciaOE, 1},
        {"PP", EsReferenciaPP, 0},  {"RE", EsReferenciaRE, 0},  {"II", EsReferenciaII, 0}, {"UC", EsReferenciaUC, -1},
        {"UE", EsReferenciaUE, -1}, {"UI", EsReferenciaUI, -1}, {"PC", EsReferenciaPC, 0}, {"AL", EsReferenciaAL, 0},
    };
    // "OT" stays out of the table because four kinds carry a work order as their document: "OT:55"
    // and "UC:55/A1" both give "55".
    if (Parte == QLatin1String("OT")) {
        const bool deOrden = EsReferenciaOT(ref) || EsReferenciaUC(ref) || EsReferenciaUE(ref) || EsReferenciaUI(ref);
        Resultado = deOrden ? TokenCuerpo(ref, 0) : QString();
        return;
    }
    for (const TParteFija& p : partes) {
        if (Parte != QLatin1String(p.Parte))
            continue;
        // A known part asked of the wrong kind clears Resultado, so the caller's earlier value
        // does not survive: "OF" on "PP:4512/3" gives the empty text.
        if (!p.Prueba(ref))
            Resultado.clear();
        else
            Resultado = p.Token < 0 ? TrasPrimeraBarra(ref) : TokenCuerpo(ref, p.Token);
        return;
    }
    // Any other part: Resultado stays as the caller had it.
}

bool EsCodigoArticulo(const QString& Texto)
{
    // An empty text fails every kind test, so the negation below would take it for an item code.
    if (Texto.isEmpty())
        return false;
    return !(EsReferenciaOF(Texto) || EsReferenciaUC(Texto) || EsReferenciaUE(Texto) || EsReferenciaUI(Texto)
             || EsReferenciaOT(Texto) || EsReferenciaOE(Texto) || EsReferenciaII(Texto) || EsReferenciaRE(Texto)
             || EsReferenciaPP(Texto) || EsReferenciaPC(Texto) || EsReferenciaRU(Texto));
}
