#pragma once
// The causes an invoice gives the tax records for the parts of a sale that
// bear no VAT: a non-subject cause with the VAT slot it refers to, and an
// exemption cause, by the customer's origin and the invoice's three slots.
#include <QDate>
#include <QList>
#include <QString>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

struct TCausasFactura {
    QString Origen; // "Nacional", "Intracomunitario", "Extracomunitario", … (compared exactly)
    double BaseImponible[3] = {0, 0, 0};
    double ImporteIVA[3] = {0, 0, 0};
    QDate FechaUltimoAlbaran; // the latest date of the invoice's delivery notes
    // Set here: CausaBaseNoSujeta always; CausaExencion and NBaseNoSujeta
    // only when a rule gives them (else they keep what they held).
    QString CausaBaseNoSujeta;
    QString CausaExencion;
    int NBaseNoSujeta = 0;
};

// The first day a national invoice with a VAT-free base is exempt ("E1").
inline const QDate kInicioExencionNacional = QDate(2024, 10, 1);

// "OT" (national, no base and no VAT at all, slot 1), "RL" (intra-community
// with no base, slot 1; or "Intracomunitario SP"/"Extracomunitario SP"
// with a base, in its slot), "E1" (national with a VAT-free base, from
// 1 October 2024), "E2" (extra-community), "E5" (intra-community);
// "Plaza-Exenta" takes the slot of its first base and no cause.
void AsignarCausasExencion(TCausasFactura& Factura);

// The latest date of the delivery notes Albaranes (bound); invalid when
// none exists or the statement fails.
QDate FechaUltimoAlbaranCausas(fw::db::TDbConnection& Conexion, const QList<int>& Albaranes);

// The exemption check of an invoice about to be recorded: a national
// invoice (origin none of "Intracomunitario SP", "Extracomunitario SP",
// "Inversion SP", "REGE", key type not "R2") with a VAT-free base that is
// not its non-subject slot and no exemption cause. Empty when it passes;
// else the message, an error (*EsError) before 1 October 2024, a warning
// from that day on.
QString ComprobarCausaExencion(const QString& Origen, const QString& ClaveTipoFactura, const QString& CausaExencion,
                               const double BaseImponible[3], const double ImporteIVA[3], int NBaseNoSujeta,
                               const QDate& FechaUltimaOperacion, bool* EsError);

} // namespace fw::funciones
