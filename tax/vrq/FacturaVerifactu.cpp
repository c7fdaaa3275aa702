// The Verifactu invoice record: the invoice row read, the JSON object the
// VRQ service receives built from the fiscal invoice, the small bodies
// that identify an invoice, and the series rule of the invoice chain.
#include "tax/vrq/FacturaVerifactu.h"

#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/format/EscritorJSON.h"
#include "sales/TMDFacturacion.h"
#include "tax/fiscal/TMDCFactura.h"
#include "tax/ticketbai/TMDTicketBAI.h"

#include <QDateTime>

#include <stdexcept>

namespace facturaVerifactu {

// The series code of an invoice number, as text.
QString SerieVerifactu(qlonglong Numero)
{
    // Without ModuloDatos the code is 0, which NumeroSinSerieVerifactu takes as a number outside
    // any series.
    return QString::number(ModuloDatos ? ModuloDatos->GetSerie(static_cast<int>(Numero), QStringLiteral("Facturas"))
                                       : 0);
}

// The number without its series: the first occurrence of the series text
// taken out (50123 of series 5 gives 0123). A number outside any series
// (code 0) keeps all its digits.
QString NumeroSinSerieVerifactu(qlonglong Numero)
{
    QString numero = QString::number(Numero);
    const QString serie = SerieVerifactu(Numero);
    // The value -1 covers both cases with nothing to take out: no series, or a series text that
    // does not occur in the number.
    const qsizetype en = serie == QLatin1String("0") ? -1 : numero.indexOf(serie);
    if (en >= 0)
        numero.remove(en, serie.size());
    // Returned as text so that the zeros left in front are kept; as an integer, 0123 would shrink
    // to 123.
    return numero;
}

// A missing or invalid hour becomes midnight, so 5 March 2024 alone gives 2024-03-05T00:00:00. The
// text carries no time zone. An invalid date gives an empty text, so a caller with an optional
// date has to test it first.
QString FechaVerifactu(const QDate& Fecha, const QTime& Hora = QTime(0, 0))
{
    return QDateTime(Fecha, Hora.isValid() ? Hora : QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// Whether every article of the invoice's note lines is a service.
bool EsFacturaServiciosVerifactu(fw::db::TDbConnection& C, qlonglong Numero, bool Provisional)
{
    // Collects the distinct accounting functions of the articles on the lines. Provisional picks
    // the column that links the lines to the invoice. The inner join leaves out lines whose
    // article code is not in ARTICULO, so these do not influence the result.
    QStringList funciones;
    C.ReadRows(QStringLiteral("SELECT DISTINCT ARTICULO.TipoFuncionContable FROM LALBARAN JOIN ARTICULO ON "
                              "LALBARAN.CodigoArticulo = ARTICULO.Codigo WHERE LALBARAN.")
                   + (Provisional ? QStringLiteral("NumeroFacturaProvisional") : QStringLiteral("NumeroFactura"))
                   + QStringLiteral(" = ?"),
               {Numero}, 1, [&](const QVariant* v) { funciones << v[0].toString().trimmed(); });
    // True only if the list is exactly one entry, "Servicios". A mix of services and goods gives
    // two or more entries, and an invoice without matching lines gives none; both count as not
    // being a service invoice.
    return funciones == QStringList{QStringLiteral("Servicios")};
}

// Turns R1 to R5 into "1" to "5" by position in the list, so R4 gives "4"; an unknown or empty
// code gives "1".
QString CodigoCorrectivo(const TRectificada& R, bool Simplificada)
{
    static const QStringList claves{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                                    QStringLiteral("R4"), QStringLiteral("R5")};
    const qsizetype i = claves.indexOf(R.Codigo.trimmed());
    QString clave = i >= 0 ? QString::number(i + 1) : QStringLiteral("1");
    // A simplified invoice corrected with type "I" takes key 5 whatever its code was; with type
    // "S" it keeps the key found above.
    if (Simplificada && R.Tipo == QLatin1String("I"))
        clave = QStringLiteral("5");
    return clave;
}

// E1 to E6 become "1" to "6" by their position, so the order of the list matters. An empty or
// unknown cause gives "0".
QString CausaExencionVerifactu(const QString& Causa)
{
    static const QStringList causas{QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"),
                                    QStringLiteral("E4"), QStringLiteral("E5"), QStringLiteral("E6")};
    const qsizetype i = causas.indexOf(Causa.trimmed());
    return i >= 0 ? QString::number(i + 1) : QStringLiteral("0");
}

// Three values share "1": no cause given, "IE" and "OT". "RL" gives "2", and a cause that is none
// of these gives "0", which keeps an unknown cause apart from an absent one.
QString CausaNoSujetaVerifactu(const QString& Causa)
{
    const QString c = Causa.trimmed();
    if (c.isEmpty() || c == QLatin1String("IE") || c == QLatin1String("OT"))
        return QStringLiteral("1");
    return c == QLatin1String("RL") ? QStringLiteral("2") : QStringLiteral("0");
}

QString ClaveRegimenVerifactu(const QString& Clave)
{
    // Most keys just lose their leading zero, but 51, 52 and 54 are renumbered to 18, 20 and 8, so
    // the value cannot be computed from the key. Both 08 and 54 end as 8.
    static const QList<QPair<const char*, const char*>> claves{
        {"01", "1"},   {"02", "2"},   {"06", "6"},   {"07", "7"},   {"08", "8"},   {"11", "11"}, {"12", "12"},
        {"13", "13"},  {"14", "14"},  {"15", "15"},  {"17", "17"},  {"19", "19"},  {"51", "18"}, {"52", "20"},
        {"54", "8"}};
    const QString c = Clave.trimmed();
    for (const auto& [de, a] : claves)
        if (c == QLatin1String(de))
            return QLatin1String(a);
    // A key that is not in the table, an empty one included, is sent as regime 1.
    return QStringLiteral("1");
}

// An exact match with S1 or S2; other text gives "0".
QString TipoNoExentaVerifactu(const QString& Tipo)
{
    if (Tipo == QLatin1String("S1"))
        return QStringLiteral("1");
    return Tipo == QLatin1String("S2") ? QStringLiteral("2") : QStringLiteral("0");
}

// The entries of one breakdown, exempt part, non-exempt lines and
// non-subject part in that order, each logged with its step and name.
void BasesVerifactu(fw::TEscritorJSON& J, const TDesglose& D, const QString& ClaveIva, int PrimerPaso,
                    const QString& Prefijo, TLlamadaVerifactu& L)
{
    // The invoice-level breakdown names its parts with a longer arrow.
    const QString paso = QStringLiteral(" Cálculo de Bases: ") + Prefijo;
    const QString sujeta = Prefijo.isEmpty() ? QStringLiteral("SUJETA --> ") : QStringLiteral("SUJETA -> ");
    // The exempt part, the non-exempt part and the non-subject part are tested separately, so a
    // breakdown may produce entries from one, several or none of them. Their log steps are
    // PrimerPaso, the next and the one after, and a part that is absent leaves a gap in the
    // numbering.
    if (D.Sujeta && D.Sujeta->Exenta) {
        L.Log(QString::number(PrimerPaso), paso + sujeta + QStringLiteral("EXENTA"));
        const TExenta& e = *D.Sujeta->Exenta;
        J.AbrirObjeto();
        J.Miembro(QStringLiteral("taxType"), QStringLiteral("1"));
        J.Miembro(QStringLiteral("causeExemption"), CausaExencionVerifactu(e.CausaExencion));
        J.Nombre(QStringLiteral("baseOrAmount")).Decimal(e.BaseImponible);
        J.Miembro(QStringLiteral("vatKey"), ClaveIva);
        J.CerrarObjeto();
    }
    if (D.Sujeta && D.Sujeta->NoExenta) {
        L.Log(QString::number(PrimerPaso + 1), paso + sujeta + QStringLiteral("NO EXENTA"));
        const TNoExenta& n = *D.Sujeta->NoExenta;
        // One entry for each tax line of the model. They share the non-exempt type and the regime
        // key, and differ in base, rate and fee.
        for (const TDetalleNoExenta& l : n.DetalleIVA) {
            // The surcharge rate alone decides. When it is 0 the fee is written as 0 too, so the
            // amounts cannot contradict the equivalenceRegime flag of the same entry.
            const bool recargo = l.TipoRecargoEquivalencia != 0;
            J.AbrirObjeto();
            J.Miembro(QStringLiteral("taxType"), QStringLiteral("1"));
            J.Miembro(QStringLiteral("nonExemptType"), TipoNoExentaVerifactu(n.TipoNoExenta));
            J.Nombre(QStringLiteral("baseOrAmount")).Decimal(l.BaseImponible);
            J.Nombre(QStringLiteral("TaxRate")).Decimal(l.TipoImpositivo);
            J.Nombre(QStringLiteral("TaxFee")).Decimal(l.CuotaImpuesto);
            J.Nombre(QStringLiteral("surchargeTypeEquivalence")).Decimal(recargo ? l.TipoRecargoEquivalencia : 0);
            J.Nombre(QStringLiteral("feeSurchargeEquivalence")).Decimal(recargo ? l.CuotaRecargoEquivalencia : 0);
            J.Nombre(QStringLiteral("equivalenceRegime")).Logico(recargo);
            J.Miembro(QStringLiteral("vatKey"), ClaveIva);
            J.CerrarObjeto();
        }
    }
    // Stands apart from the subject part because NoSujeta hangs from the breakdown itself, so it
    // is written even when Sujeta is absent.
    if (D.NoSujeta) {
        L.Log(QString::number(PrimerPaso + 2), paso + QStringLiteral("NO SUJETA"));
        J.AbrirObjeto();
        J.Miembro(QStringLiteral("taxType"), QStringLiteral("1"));
        J.Miembro(QStringLiteral("causeNotSubject"), CausaNoSujetaVerifactu(D.NoSujeta->Causa));
        J.Nombre(QStringLiteral("baseOrAmount")).Decimal(D.NoSujeta->Importe);
        J.Miembro(QStringLiteral("vatKey"), ClaveIva);
        J.CerrarObjeto();
    }
}

// Adds the tax fees of the non-exempt lines; lines with fees of 21.00 and 5.00 give 26.00. The
// equivalence surcharge is not included. A null pointer, or a breakdown without a non-exempt part,
// gives 0, so the caller need not test first.
double CuotasVerifactu(const TDesglose* D)
{
    double total = 0;
    if (D && D->Sujeta && D->Sujeta->NoExenta)
        for (const TDetalleNoExenta& l : D->Sujeta->NoExenta->DetalleIVA)
            total += l.CuotaImpuesto;
    return total;
}

// Reads one value with a statement that takes a single parameter. NULL comes back as empty text
// and padding is trimmed, so callers can test the result with isEmpty.
QString TextoDeFila(fw::db::TDbConnection& C, const QString& Sentencia, const QVariant& Valor)
{
    const QVariant v = C.Scalar(Sentencia, {Valor});
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Builds the whole invoice object in one pass, in the order of the log steps 06 to 27, from three
// sources: the fiscal model made from Fila, the settings of the call in L, and a few values read
// from the invoice, client and country tables. It throws without a connection or a fiscal model,
// both before the writer is created.
QByteArray FicheroCanonico(TLlamadaVerifactu& L, const QSqlRecord& Fila)
{
    if (!L.C)
        throw std::runtime_error("Sin conexión con la base de datos");
    fw::db::TDbConnection& c = *L.C;
    // Used twice: GetFacturaFiscal receives it to build the model, and further down it chooses
    // which breakdown of that model is read. The two uses must see the same value, or the branch
    // chosen may not be the one that was filled.
    const bool servicios = EsFacturaServiciosVerifactu(
        c, Fila.value(QStringLiteral("NumeroFactura")).toLongLong(), L.ValidacionProvisional);
    L.Log(QStringLiteral("06"), QStringLiteral(" Calculando Factura Fiscal..."));
    const std::unique_ptr<TFacturaFiscal> modelo =
        TMDCFactura::GetFacturaFiscal(Fila, servicios, false, L.NumeroFacturaEnvio);
    if (!modelo)
        throw std::runtime_error("La factura no tiene datos fiscales");
    const TFacturaFiscal& f = *modelo;
    L.Log(QStringLiteral("07"), QStringLiteral(" N.Factura Fiscal: ") + f.Cabecera.NumFactura + QStringLiteral("..."));

    L.Log(QStringLiteral("08"), QStringLiteral(" Inicio de Cálculo del Fichero Canónico..."));
    QString numero = f.Cabecera.NumFactura;
    // All three conditions are needed to swap the fiscal number for the number without its series:
    // a provisional way of invoicing, the action "Validar", and options other than
    // "FacturacionProvisional". Number 50123 of series 5 then goes as 0123, the same form that
    // IdentificacionFactura gives.
    if (TMDFacturacion::Parametro(QStringLiteral("ModalidadFacturacion")).contains(QLatin1String("Provisional"))
        && L.Accion == QLatin1String("Validar") && L.Opciones != QLatin1String("FacturacionProvisional")) {
        numero = NumeroSinSerieVerifactu(L.NumeroFacturaEnvio);
        L.Log(QStringLiteral("08.1"), QStringLiteral(" Número enviado: ") + numero,
              QStringLiteral(" (Texto) a VRQ, Acción: "));
    }
    fw::TEscritorJSON j;
    j.AbrirObjeto();
    // The series comes from the number being sent, not from the fiscal model, so it agrees with
    // the identification bodies built for that same number.
    j.Miembro(QStringLiteral("series"), SerieVerifactu(L.NumeroFacturaEnvio));
    j.Miembro(QStringLiteral("number"), numero);

    L.Log(QStringLiteral("09"), QStringLiteral(" Cálculo de Fechas..."));
    j.Miembro(QStringLiteral("dateAndTime"), FechaVerifactu(f.Cabecera.FechaExpedicion, f.Cabecera.HoraExpedicion));
    // Left out altogether when there is no valid operation date, since FechaVerifactu would give
    // an empty text.
    if (f.Datos.FechaOperacion.isValid())
        j.Miembro(QStringLiteral("transactionDate"), FechaVerifactu(f.Datos.FechaOperacion));
    j.Nombre(QStringLiteral("isSimplified")).Logico(f.Cabecera.FacturaSimplificada);
    j.Nombre(QStringLiteral("isSimplifiedSubstitution")).Logico(false);

    L.Log(QStringLiteral("10"), QStringLiteral(" Seller..."));
    j.Nombre(QStringLiteral("seller")).AbrirObjeto();
    j.Miembro(QStringLiteral("tin"), f.Emisor.NIF.trimmed());
    j.Miembro(QStringLiteral("businessName"),
              TMDCFactura::EscaparTextoXML(f.Emisor.ApellidosNombreRazonSocial).trimmed());
    j.CerrarObjeto();

    L.Log(QStringLiteral("11"), QStringLiteral(" Buyer..."));
    // Table and number form a pair: a provisional validation reads FACTURA2 by NumeroFactura, the
    // rest FACTURA by NumeroFacturaEnvio. The client, the country and the totals of a corrective
    // invoice are all read through this pair, and mixing its halves would look up the wrong row.
    const QString tabla = L.ValidacionProvisional ? QStringLiteral("FACTURA2") : QStringLiteral("FACTURA");
    const qlonglong numeroFila = L.ValidacionProvisional ? L.NumeroFactura : L.NumeroFacturaEnvio;
    const QString cliente = TextoDeFila(
        c, QStringLiteral("SELECT CodigoCliente FROM ") + tabla + QStringLiteral(" WHERE NumeroFactura = ?"), numeroFila);
    // An invoice without a client skips the second query and ends with document type 0, like a
    // client whose key is empty.
    QString tipoDocumento = cliente.isEmpty()
                                ? QString()
                                : TextoDeFila(c, QStringLiteral("SELECT ClaveIdPaisResidencia FROM CLIENTE WHERE Codigo = ?"),
                                              cliente.toLongLong());
    // Key "1" and an empty key both go out as "0"; other keys, such as "3", pass unchanged.
    if (tipoDocumento.isEmpty() || tipoDocumento == QLatin1String("1"))
        tipoDocumento = QStringLiteral("0");
    const QString pais = TextoDeFila(
        c, QStringLiteral("SELECT CodigoPais FROM ") + tabla + QStringLiteral(" WHERE NumeroFactura = ?"), numeroFila);
    // The ISO code is preferred. If the country has none, the invoice's own country code is sent
    // instead, and without either the member is empty.
    const QString paisISO =
        pais.isEmpty() ? QString() : TextoDeFila(c, QStringLiteral("SELECT CodigoPaisISO FROM PAIS WHERE Codigo = ?"), pais);
    // The NIF has priority, and the other identification is used only when the NIF is blank. With
    // neither, tin is sent empty.
    QString tin = f.Destinatario.NIF.trimmed();
    if (tin.isEmpty() && f.Destinatario.IDOtro)
        tin = f.Destinatario.IDOtro->ID.trimmed();
    j.Nombre(QStringLiteral("buyer")).AbrirObjeto();
    j.Miembro(QStringLiteral("tin"), tin);
    j.Miembro(QStringLiteral("documentType"), tipoDocumento);
    j.Miembro(QStringLiteral("businessName"), TMDCFactura::EscaparTextoXML(f.Destinatario.ApellidosNombreRazonSocial));
    j.Miembro(QStringLiteral("country"), paisISO.isEmpty() ? pais : paisISO);
    j.CerrarObjeto();
    j.Nombre(QStringLiteral("isIssuedByThirdParties")).Logico(false);
    j.Nombre(QStringLiteral("isIssuedByRecipients")).Logico(false);

    // isCorrective is written in both branches; the key, the type and the list of corrected
    // invoices exist only for a corrective one.
    if (f.Rectificativa) {
        L.Log(QStringLiteral("12"), QStringLiteral(" Rectificativa..."));
        const TRectificada& r = *f.Rectificativa;
        j.Nombre(QStringLiteral("isCorrective")).Logico(true);
        j.Miembro(QStringLiteral("correctiveKey"), CodigoCorrectivo(r, f.Cabecera.FacturaSimplificada));
        // Type "S" gives "1", and whatever else the model holds gives "2".
        j.Miembro(QStringLiteral("correctiveType"),
                  r.Tipo == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("2"));
        j.Nombre(QStringLiteral("correctives")).AbrirLista();
        // These amounts come from the model and serve when at most one invoice is corrected; with
        // more, they are replaced below before the list is written.
        double base = r.BaseRectificada, cuota = r.CuotaRectificada, recargo = r.CuotaRecargoRectificada;
        if (r.FacturasRectificadas.size() > 1) {
            // Several corrected invoices: the amounts are the corrective
            // invoice's own totals, the same in every entry.
            const QSqlRecord t = TMDCFactura::LeerFilaFiscal(
                QStringLiteral("SELECT (BaseImponible1+BaseImponible2+BaseImponible3) AS BaseImponible, "
                               "(ImporteIVA1+ImporteIVA2+ImporteIVA3) AS ImporteIVA, "
                               "(ImporteRgo1+ImporteRgo2+ImporteRgo3) AS ImporteRgo FROM ")
                    + tabla + QStringLiteral(" WHERE NumeroFactura = ?"),
                {numeroFila});
            base = t.value(QStringLiteral("BaseImponible")).toDouble();
            cuota = t.value(QStringLiteral("ImporteIVA")).toDouble();
            recargo = t.value(QStringLiteral("ImporteRgo")).toDouble();
        }
        // The series, the number and the date belong to each corrected invoice, while the three
        // amounts repeat. With two corrected invoices and a base of 100, both entries carry 100,
        // so adding up the entries would count it twice.
        for (const TDetalleRectificada& d : r.FacturasRectificadas) {
            j.AbrirObjeto();
            j.Miembro(QStringLiteral("series"), d.Cabecera.SerieFactura);
            j.Miembro(QStringLiteral("number"), d.Cabecera.NumFactura);
            j.Miembro(QStringLiteral("date"), FechaVerifactu(d.Cabecera.FechaExpedicion));
            j.Nombre(QStringLiteral("base")).Decimal(base);
            j.Nombre(QStringLiteral("quota")).Decimal(cuota);
            j.Nombre(QStringLiteral("surcharge")).Decimal(recargo);
            j.CerrarObjeto();
        }
        j.CerrarLista();
    } else {
        L.Log(QStringLiteral("13"), QStringLiteral(" No Rectificativa..."));
        j.Nombre(QStringLiteral("isCorrective")).Logico(false);
    }

    L.Log(QStringLiteral("14"), QStringLiteral(" Descripción de la Factura..."));
    // Cut to 250 characters. When nothing is left, a text made from the fiscal number takes its
    // place, so the description is never empty.
    const QString descripcion = f.Datos.DescripcionFactura.left(250);
    j.Miembro(QStringLiteral("description"),
              descripcion.isEmpty() ? QStringLiteral("Factura N. ") + f.Cabecera.NumFactura : descripcion);

    L.Log(QStringLiteral("15"), QStringLiteral(" Totales e Impuestos..."));
    // Points into the model and owns nothing, so modelo has to live until the bases are written.
    // If it stays null, totalTaxes is 0 and taxableBases is an empty list.
    const TDesglose* desglose = nullptr;
    int primerPaso = 17;
    QString prefijo;
    // A breakdown of the whole invoice comes first, and the one by type of operation is looked at
    // only without it. The first log step keeps the cases apart: 17 to 19 for the whole invoice,
    // 20 to 22 for goods and 23 to 25 for services, with 26 closing them all.
    if (f.Datos.DesgloseFactura) {
        desglose = &*f.Datos.DesgloseFactura;
    } else if (f.Datos.DesgloseTipoOperacion) {
        const TDesgloseOperacion& o = *f.Datos.DesgloseTipoOperacion;
        // Only the side that matches the kind of invoice is read. If that side is absent the
        // pointer stays null, and the other side is not used in its place.
        if (servicios) {
            desglose = o.PrestacionServicios ? &*o.PrestacionServicios : nullptr;
            primerPaso = 23;
            prefijo = QStringLiteral("FACTURA DE SERVICIOS -> ");
        } else {
            desglose = o.Entrega ? &*o.Entrega : nullptr;
            primerPaso = 20;
            prefijo = QStringLiteral("NO FACTURA DE SERVICIOS -> ");
        }
    }
    // The total precedes the bases in the object and the writer goes forward only, so
    // CuotasVerifactu walks the lines once before BasesVerifactu writes them.
    j.Nombre(QStringLiteral("totalTaxes")).Decimal(CuotasVerifactu(desglose));
    j.Nombre(QStringLiteral("total")).Decimal(f.Datos.ImporteTotalFactura);

    L.Log(QStringLiteral("16"), QStringLiteral(" Cálculo de Bases..."));
    // Opened and closed outside the test, so the member is present as a list even without a
    // breakdown.
    j.Nombre(QStringLiteral("taxableBases")).AbrirLista();
    if (desglose)
        BasesVerifactu(j, *desglose, ClaveRegimenVerifactu(f.Datos.ClaveRegimenIvaOpTrascendencia), primerPaso,
                       prefijo, L);
    j.CerrarLista();
    L.Log(QStringLiteral("26"), QStringLiteral(" FIN del Cálculo de Bases..."));
    j.CerrarObjeto();
    L.Log(QStringLiteral("27"), QStringLiteral(" FIN del Cálculo del Fichero Canónico..."));
    return j.Resultado();
}

} // namespace facturaVerifactu

using namespace facturaVerifactu;

// Reads an invoice row together with its client's residence key, the record from which
// FicheroCanonico has the fiscal model made. FACTURA2 is recognised in upper or lower case; other
// names fall back to FACTURA. The outer joins keep the invoice in the result when it has no client
// or no previous invoice.
QSqlRecord TMDVRQ::AbrirQryFactura(qlonglong NumeroFactura, const QString& Tabla)
{
    // Only the two invoice tables: the name goes into the statement.
    const QString t = Tabla.compare(QLatin1String("FACTURA2"), Qt::CaseInsensitive) == 0 ? QStringLiteral("FACTURA2")
                                                                                          : QStringLiteral("FACTURA");
    try {
        return TMDCFactura::LeerFilaFiscal(
            QStringLiteral("SELECT ") + t + QStringLiteral(".*, CLIENTE.ClaveIdPaisResidencia AS ClaveIdPaisResidencia "
                                                            "FROM ")
                + t + QStringLiteral(" LEFT OUTER JOIN CLIENTE ON ") + t
                + QStringLiteral(".CodigoCliente = CLIENTE.Codigo LEFT OUTER JOIN ") + t + QStringLiteral(" F2 ON ") + t
                + QStringLiteral(".NumeroFacturaAnterior = F2.NumeroFactura WHERE ") + t
                + QStringLiteral(".NumeroFactura = ?"),
            {NumeroFactura});
    } catch (const std::exception&) {
        // A failed read gives an empty record in place of an exception, so callers have to test
        // the record before they use its fields.
        return QSqlRecord();
    }
}

// Hands the question to TMDTicketBAI, so both services follow one rule on which series are
// chained. A change to that rule there takes effect here as well.
bool TMDVRQ::EsSerieEncadenada(const QString& FuncionSerie)
{
    return TMDTicketBAI::EsSerieEncadenada(FuncionSerie);
}

// True only when the count was read and is 0. Without a connection, or after a failed query, the
// answer is false, so false means either that the link exists or that it could not be found out.
bool TMDVRQ::FaltaEnlaceQR(qlonglong NumeroFactura)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return false;
    fw::db::TDbError error;
    // ClaveTabla holds keys as text, as it does for the transport documents, so the number is
    // bound as a string.
    const QVariant n = c->Scalar(QStringLiteral("SELECT COUNT(*) FROM VARUZUZO WHERE NombreTabla = 'FACTURA' AND "
                                                "ClaveTabla = ? AND Nombre = 'urlQR'"),
                                 {QString::number(NumeroFactura)}, &error);
    // Tested before the count is used, because a failed query could otherwise pass for a count of
    // 0 and report the link as missing.
    if (error.Class != fw::db::TDbErrorClass::None)
        return false;
    return n.toLongLong() == 0;
}

// Gives {"series":"5","number":"0123"} for invoice 50123 of series 5, and the same object inside a
// one-element list when EnLista is true. The flag is tested at both ends so that the list is
// closed exactly when it was opened.
QByteArray TMDVRQ::IdentificacionFactura(qlonglong NumeroFactura, bool EnLista)
{
    fw::TEscritorJSON j;
    if (EnLista)
        j.AbrirLista();
    j.AbrirObjeto();
    j.Miembro(QStringLiteral("series"), SerieVerifactu(NumeroFactura));
    j.Miembro(QStringLiteral("number"), NumeroSinSerieVerifactu(NumeroFactura));
    j.CerrarObjeto();
    if (EnLista)
        j.CerrarLista();
    return j.Resultado();
}
