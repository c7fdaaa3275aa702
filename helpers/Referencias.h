#pragma once
// Document references: the short texts by which a record points at another
// business document or at one line of it, instead of a pair of key fields.
// A reference is a two-letter kind prefix and a colon, the document, and
// optionally "/" and the line or sub-part ("PP:4512/3"); numbers are decimal
// digits, unit codes as they are, nothing padded. Two references may be
// joined by ",": the one after the comma is the purchase-order reference
// ("OF:120/10,PP:4512/3").
//
// Kinds: "OF:" work-order operation (order/sequence), "OT:" work order,
// "UC:", "UE:", "UI:" units of a work order (order/unit), "PP:" purchase-
// order line, "RE:" receipt line, "AL:" delivery-note line, "PC:" customer-
// order line, "II:" inspection report, "OE:" external operation
// (document/line), "RU:" route (recognised only).
#include <QString>

// Each test is true when Texto holds its prefix with the colon anywhere,
// case-sensitive ("XPP:1" is a purchase-order reference too).
bool EsReferenciaOF(const QString& Texto);
bool EsReferenciaOT(const QString& Texto);
bool EsReferenciaUC(const QString& Texto);
bool EsReferenciaUE(const QString& Texto);
bool EsReferenciaUI(const QString& Texto);
bool EsReferenciaPP(const QString& Texto);
bool EsReferenciaRE(const QString& Texto);
bool EsReferenciaAL(const QString& Texto);
bool EsReferenciaPC(const QString& Texto);
bool EsReferenciaII(const QString& Texto);
bool EsReferenciaOE(const QString& Texto);
bool EsReferenciaRU(const QString& Texto);

// One part of a reference into Resultado:
// - "Doc" (any case): the document after the colon; "Lin" (any case) or
//   "LPP": the text between the first and second "/";
// - "OF", "SEC", "OE", "LEX", "PP", "RE", "II", "OT", "UC", "UE", "UI",
//   "PC", "AL" (exact): that part when the reference is of a kind that has
//   it, the empty text otherwise; "UC", "UE" and "UI" give everything after
//   the first "/" ("UC:55/A1/B" gives "A1/B");
// - any other Parte leaves Resultado as it was.
// In a joined reference "PP" and "LPP" read the part after the comma and
// every other Parte the part before it.
void ParteReferencia(const QString& Parte, const QString& Referencia, QString& Resultado);

// True when Texto is not empty and no reference of the kinds OF, UC, UE,
// UI, OT, OE, II, RE, PP, PC or RU: a real item code. A delivery-note
// reference ("AL:") still counts as an item code.
bool EsCodigoArticulo(const QString& Texto);
