// Whether an entry line is settled through its document: an invoice line
// when the invoice's bills are collected or paid, a collection or payment
// line when the bills it settles are.
#include "accounting/TMDContabilidad.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Redondeo.h"

#include <cmath>

namespace tmdContabilidadConciliacion {

// Decides which invoice books are consulted: Cobro looks only in EMITIDA, Pago only in RECIBIDA,
// and Factura in both, EMITIDA first.
enum class TClaseApunte { Factura, Cobro, Pago };

// A whole number, 0 when the text is none.
int EnteroConciliacion(const QString& Texto, bool* Correcto = nullptr)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    if (Correcto)
        *Correcto = ok;
    return ok ? n : 0;
}

// Settled when the settled bills reach the invoice's total (in absolute
// value), or when every bill of the invoice is settled.
bool Liquidada(fw::db::TDbConnection& C, const QString& TablaEfectos, const QString& CondicionLiquidado,
               const QVariantList& ValoresLiquidado, int Ejercicio, int Numero, long double Total)
{
    long double liquidado = 0;
    qlonglong efectos = 0, liquidados = 0;
    // Bills are found by the invoice's own year and number, which they carry as Ejercicio and
    // NumeroEfecto. The condition appears twice in the text, so its values are bound twice, ahead
    // of the year and number; the list must keep that order.
    C.ReadRows(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN ") + CondicionLiquidado
                   + QStringLiteral(" THEN 1 ELSE 0 END), SUM(CASE WHEN ") + CondicionLiquidado
                   + QStringLiteral(" THEN Importe ELSE 0 END) FROM ") + TablaEfectos
                   + QStringLiteral(" WHERE Ejercicio = ? AND NumeroEfecto = ?"),
               ValoresLiquidado + ValoresLiquidado + QVariantList{Ejercicio, Numero}, 3, [&](const QVariant* v) {
                   efectos = static_cast<qlonglong>(fw::db::NumeroDeValor(v[0]));
                   liquidados = static_cast<qlonglong>(fw::db::NumeroDeValor(v[1]));
                   liquidado = fw::db::NumeroDeValor(v[2]);
               });
    // Absolute values let a negative invoice compare like a positive one: a total of -121 with
    // bills of -121 is 121 against 121.
    const double t = std::fabs(static_cast<double>(Total));
    const double s = std::fabs(static_cast<double>(liquidado));
    // With a total of 121 and two bills, one of 100 settled and one of 21 pending, 21 is still
    // missing and 2 - 1 is not 0, so the invoice is open. If both bills are settled but add up to
    // only 120, the count alone closes it.
    return EsCero(t - s) || t < s || efectos - liquidados == 0;
}

} // namespace tmdContabilidadConciliacion

bool TMDContabilidad::EsDocumentoAuxCobroPago(const QString& NumeroDocumento)
{
    // Three slashes or more mark such a document: "2024/15/1" has two and is not one,
    // "2024/15/1/2" has three and is.
    return NumeroDocumento.count(u'/') > 2;
}

// Reads the line, classifies it by its concept, turns its document text into one invoice or a
// group of them, and tests each through pruebaFactura. No connection, no such line or a blank
// document gives false.
bool TMDContabilidad::EsApunteConciliadoPorDocumento(int Ejercicio, int NumeroAsiento, int NumeroApunte)
{
    using namespace tmdContabilidadConciliacion;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    QString documento;
    int concepto = 0;
    bool existe = false;
    c->ReadRows(QStringLiteral("SELECT NumeroDocumento, CodigoConcepto FROM APUNTE WHERE Ejercicio = ? AND "
                               "NumeroAsiento = ? AND NumeroApunte = ?"),
                {Ejercicio, NumeroAsiento, NumeroApunte}, 2, [&](const QVariant* v) {
                    existe = true;
                    documento = v[0].toString().trimmed();
                    concepto = v[1].toInt();
                });
    if (!existe || documento.isEmpty() || EsDocumentoAuxCobroPago(documento))
        return false;

    // The kind of line by its concept; a concept the parameters leave at 0
    // names none.
    TClaseApunte clase = TClaseApunte::Factura;
    // Stays empty when PARACONT has no row, which later counts the same as anything other than
    // "NO".
    QString contabDirectaRemesas;
    c->ReadRows(QStringLiteral("SELECT CodigoConceptoCobro, CodigoConceptoMetalico, CodigoConceptoImpagado, "
                               "CodigoConceptoRemesa, CodigoConceptoPago, CodigoConceptoTransf, ContabDirectaRemesas "
                               "FROM PARACONT ORDER BY IdRegistro")
                    + c->Dialect().LimitClause(1),
                {}, 7, [&](const QVariant* v) {
                    // The position in the SELECT carries the meaning: columns 0 to 3 are
                    // collection concepts, 4 and 5 payment ones, so the two must change together.
                    // The first match wins, so a code set both as a collection and as a payment
                    // counts as a collection.
                    for (int i = 0; i < 6; ++i)
                        if (concepto != 0 && v[i].toInt() == concepto) {
                            clase = i < 4 ? TClaseApunte::Cobro : TClaseApunte::Pago;
                            break;
                        }
                    contabDirectaRemesas = v[6].toString().trimmed();
                });

    // The invoice referred to, or the group of bills the line settles.
    const QStringList partes = documento.split(u'/');
    int anio = Ejercicio, numero = 0;
    bool agrupado = false;
    if (clase == TClaseApunte::Factura) {
        // "2024/15" gives year 2024 and number 15; "15,2" has no slash, so it gives number 15 in
        // the entry's own year.
        if (partes.size() > 1) {
            anio = EnteroConciliacion(partes.at(0));
            numero = EnteroConciliacion(partes.at(1));
        } else {
            numero = EnteroConciliacion(documento.section(u',', 0, 0));
        }
    } else if (EsMesEnRangoCobroPago(documento, clase == TClaseApunte::Cobro ? QStringLiteral("COBRO")
                                                                             : QStringLiteral("PAGO"))) {
        // The whole document text is the group's key here, matched later against Referencia; anio
        // and numero are not used.
        agrupado = true;
    } else if (partes.size() > 1) {
        anio = EnteroConciliacion(partes.at(0));
        numero = EnteroConciliacion(partes.at(1));
    }

    const auto pruebaFactura = [&](int Y, int N) -> bool {
        // The issued book first, for collections and invoice lines.
        if (clase != TClaseApunte::Pago) {
            bool hay = false;
            int asiento = 0;
            long double total = 0;
            c->ReadRows(QStringLiteral("SELECT NumeroAsiento, BaseImponible1 + BaseImponible2 + BaseImponible3 + "
                                       "ImporteIVA1 + ImporteIVA2 + ImporteIVA3 + ImporteRgo1 + ImporteRgo2 + "
                                       "ImporteRgo3 FROM EMITIDA WHERE Ejercicio = ? AND NumeroDocumento = ?"),
                        {Y, N}, 2, [&](const QVariant* v) {
                            hay = true;
                            asiento = v[0].toInt();
                            total = fw::db::NumeroDeValor(v[1]);
                        });
            // An issued and a received invoice may share year and number, so an invoice line must
            // also belong to the invoice's own entry; if it doesn't, the search goes on to
            // RECIBIDA. A collection sits in another entry, so it skips that check.
            if (hay && (clase != TClaseApunte::Factura || asiento == NumeroAsiento)) {
                // Unless the parameter is "NO", a bill in "Contabilizado" counts as settled as
                // well as one in "Fuera Riesgo".
                const bool directas = contabDirectaRemesas != QLatin1String("NO");
                return Liquidada(*c, QStringLiteral("COBRO"),
                                 directas ? QStringLiteral("Situacion IN (?, ?)") : QStringLiteral("Situacion = ?"),
                                 directas ? QVariantList{QStringLiteral("Fuera Riesgo"), QStringLiteral("Contabilizado")}
                                          : QVariantList{QStringLiteral("Fuera Riesgo")},
                                 Y, N, total);
            }
        }
        if (clase == TClaseApunte::Cobro)
            return false;
        bool hay = false;
        int asiento = 0;
        QString origen;
        long double bases = 0, cuotas[3] = {0, 0, 0};
        c->ReadRows(QStringLiteral("SELECT NumeroAsiento, Origen, BaseImponible1 + BaseImponible2 + BaseImponible3, "
                                   "ImporteIVA1 + ImporteRgo1, ImporteIVA2 + ImporteRgo2, ImporteIVA3 + ImporteRgo3 "
                                   "FROM RECIBIDA WHERE Ejercicio = ? AND NumeroDocumento = ?"),
                    {Y, N}, 6, [&](const QVariant* v) {
                        hay = true;
                        asiento = v[0].toInt();
                        origen = v[1].toString().trimmed();
                        bases = fw::db::NumeroDeValor(v[2]);
                        for (int i = 0; i < 3; ++i)
                            cuotas[i] = fw::db::NumeroDeValor(v[3 + i]);
                    });
        if (!hay || (clase == TClaseApunte::Factura && asiento != NumeroAsiento))
            return false;
        // The origin decides which quotas belong to the amount payable. With bases of 1000 and
        // quotas of 210, 50 and 0, "Inversion SP" gives 1050, "Intracomunitario" 1000 and an
        // ordinary origin 1260.
        long double total = bases;
        if (origen == QLatin1String("Inversion SP") || origen == QLatin1String("Intracomunitario SP"))
            total += cuotas[1] + cuotas[2];
        else if (origen != QLatin1String("Intracomunitario") && origen != QLatin1String("Plaza-Exenta"))
            total += cuotas[0] + cuotas[1] + cuotas[2];
        return Liquidada(*c, QStringLiteral("PAGO"), QStringLiteral("Situacion = ?"),
                         {QStringLiteral("Contabilizado")}, Y, N, total);
    };

    if (!agrupado)
        return pruebaFactura(anio, numero);
    QList<std::pair<int, int>> facturas;
    // DISTINCT because several bills of one invoice can share the reference, and each invoice
    // needs testing only once.
    c->ReadRows(QStringLiteral("SELECT DISTINCT Ejercicio, NumeroEfecto FROM ")
                    + (clase == TClaseApunte::Cobro ? QStringLiteral("COBRO") : QStringLiteral("PAGO"))
                    + QStringLiteral(" WHERE Referencia = ? ORDER BY Ejercicio, NumeroEfecto"),
                {documento}, 2, [&](const QVariant* v) { facturas << std::pair{v[0].toInt(), v[1].toInt()}; });
    // Without this, a reference that matches no bill would pass the loop below untested and count
    // as settled.
    if (facturas.isEmpty())
        return false;
    // Each invoice is judged on all its bills, including those outside this reference, and the
    // first open one settles the answer.
    for (const auto& [y, n] : facturas)
        if (!pruebaFactura(y, n))
            return false;
    return true;
}
