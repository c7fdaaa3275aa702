#pragma once
// The sales service module: the routines that delivery notes, invoices and
// customer orders ask about a customer's credit and a series. It keeps no
// state: every routine reads the invoicing parameters (PARAFACT) and the
// company's tables when it is called, and shows nothing (the callers word
// their own warnings).
#include "data/TModuloDatosModulo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace fw::db {
class TDbConnection;
}

class TMDFacturacion : public TModuloDatosModulo {
    Q_OBJECT
public:
    // The company connection of the moment (nullptr without a company).
    static fw::db::TDbConnection* Conexion();
    // One invoicing parameter of row 1 as text, blanks trimmed; empty when
    // there is no such row.
    static QString Parametro(const QString& Campo);

    // The VAT mode (SERIE.ModalidadIVA) of the series document number
    // NumeroDocumento belongs to: the series whose code the number begins
    // with and whose width (NumeroDigitos, 4 to 9, any other 9) is the
    // number's. Empty when it belongs to none.
    static QString GetModalidadIVASerie(qlonglong NumeroDocumento);
    // The series document number NumeroDocumento belongs to (as above):
    // its code, its range of numbers and its VAT mode; false when none.
    static bool SerieDeNumero(qlonglong NumeroDocumento, int& Serie, qlonglong& Desde, qlonglong& Hasta,
                              QString& ModalidadIVA);

    // Risk control is on: ControlRiesgosCliente "SI" or "P1".
    static bool HayControlRiesgos();
    // The customer's outstanding risk in the company's currency: its
    // pending order lines (with "SI" only), its delivery-note lines not
    // invoiced (consignment transfers left out) and its open collections,
    // from RiesgosDesdeFecha when set. Detalle gets one line per item,
    // "kind;reference;amount;date;due date;situation". 0 with control off.
    static double RiesgoEnCurso(int Cliente, QString& Detalle);
    static double RiesgoEnCurso(int Cliente);
    // The customer's limit (its own, or the default one when 0) is below
    // its risk; never with control off or a negative limit.
    static bool SuperaLimiteRiesgoCliente(int Cliente);
    // The customer has collections "Impagado" (control on only).
    static bool TieneCobrosImpagados(int Cliente);

    // One item of a customer's risk: its reference, its amount in the
    // company's currency and its date.
    struct TPartidaRiesgo {
        QString Referencia; // "note/line"
        double Importe = 0;
        QVariant Fecha;
    };
    // The customer's delivery-note lines not invoiced as the risk counts
    // them (consignment transfers left out, from Desde when valid): each
    // line's gross, its amount with its taxes, at its note's rate. This is
    // the one place the risk values delivery notes; once delivery notes have
    // their own totals routine it takes this one's place.
    static QList<TPartidaRiesgo> RiesgoAlbaranesSinFacturar(fw::db::TDbConnection& Conexion, int Cliente,
                                                            const QDateTime& Desde);

private:
    TMDFacturacion() = delete;
};
