// Chapter 1.2 of the LROE requests: the invoice data itself, copied from
// the fiscal invoice of each document.
#include "platform/db/DbConnection.h"
#include "sales/TMDFacturacion.h"
#include "tax/fiscal/TMDCFactura.h"
#include "tax/lroe/PeticionesLROE.h"
#include "tax/lroe/PeticionesLROE_Comun.h"

#include <QSqlQuery>

namespace peticionesLROESinSG {

using peticionesLROE::Campo;
using peticionesLROE::TClaveLROE;
using TMDCFactura::FormatearFecha;
using TMDCFactura::FormatearImporte;

// Every line of the invoice is of services (book mode: the entry has a
// line on the services group of the accounting parameters).
bool EsServicios(fw::db::TDbConnection& C, const QSqlRecord& Fila, const TClaveLROE& Clave, bool Libro)
{
    // Invoice mode gathers the distinct accounting functions of the articles on the invoice's
    // lines. The inner join leaves out lines whose article code matches no article, so these do
    // not influence the answer.
    if (!Libro) {
        QStringList funciones;
        C.ReadRows(QStringLiteral("SELECT DISTINCT ARTICULO.TipoFuncionContable FROM LALBARAN "
                                  "JOIN ARTICULO ON LALBARAN.CodigoArticulo = ARTICULO.Codigo "
                                  "WHERE LALBARAN.NumeroFactura = ?"),
                   {Campo(Fila, QStringLiteral("NumeroFactura")).toLongLong()}, 1,
                   [&](const QVariant* v) { funciones << v[0].toString().trimmed(); });
        // The list must hold exactly one value: {"Servicios"} gives true, while {"Servicios",
        // another function} gives false, and so does an invoice without matching lines, whose list
        // is empty.
        return funciones == QStringList{QStringLiteral("Servicios")};
    }
    // Without the parameter the pattern below would be a bare "%", which matches every account of
    // the entry, so an empty group answers false at once.
    const QString grupo = peticionesLROE::ParametroContable(C, "GrupoPrestacionServicios");
    if (grupo.isEmpty())
        return false;
    // Here one matching line is enough, unlike invoice mode, where every function found must be
    // services. The group is a prefix: all accounts that begin with it count.
    return C
        .Scalar(QStringLiteral("SELECT COUNT(*) FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ? "
                               "AND CodigoCuenta LIKE ?"),
                {Clave.Ejercicio.toInt(), Campo(Fila, QStringLiteral("NumeroAsiento")).toLongLong(), grupo + u'%'})
        .toInt()
        > 0;
}

// The withholding of the invoice's entry: its lines on the accounts of the
// withholding debtor's group. Rows without an entry (invoices) keep the
// invoice's own withholding.
double Retencion(fw::db::TDbConnection& C, const QSqlRecord& Fila, const TFacturaFiscal& Fiscal)
{
    // The test is on the columns of the row, not on their values: a statement that selects no
    // NumeroAsiento or no Ejercicio is an invoice statement, and there is no entry to add up.
    if (Fila.indexOf(QStringLiteral("NumeroAsiento")) < 0 || Fila.indexOf(QStringLiteral("Ejercicio")) < 0)
        return Fiscal.Datos.RetencionSoportada;
    // The first three characters of the account select its whole group: 4730001 becomes the
    // pattern "473%".
    const QString cuenta = peticionesLROE::ParametroContable(C, "CodigoCuentaHPDeudorIRPF").left(3);
    // Debit and credit are added, so the amount counts whichever side of the entry it stands on.
    // COALESCE turns the null sum of an entry without such lines into 0, and Factura then writes
    // no RetencionSoportada.
    return C
        .Scalar(QStringLiteral("SELECT COALESCE(SUM(ImporteDebe + ImporteHaber), 0) FROM APUNTE "
                               "WHERE Ejercicio = ? AND NumeroAsiento = ? AND CodigoCuenta LIKE ?"),
                {Campo(Fila, QStringLiteral("Ejercicio")).toInt(), Campo(Fila, QStringLiteral("NumeroAsiento")).toLongLong(),
                 cuenta + u'%'})
        .toDouble();
}

// Writes one tax breakdown under the element name the caller gives, so the same code serves
// DesgloseFactura, PrestacionServicios and Entrega. Each optional part that is absent leaves out
// its whole element, and every start element is closed inside the same condition that opened it,
// which keeps the nesting right for any combination.
void Desglose(QXmlStreamWriter& W, const QString& Nombre, const TDesglose& D)
{
    W.writeStartElement(Nombre);
    if (D.Sujeta) {
        W.writeStartElement(QStringLiteral("Sujeta"));
        if (D.Sujeta->Exenta) {
            W.writeStartElement(QStringLiteral("Exenta"));
            W.writeStartElement(QStringLiteral("DetalleExenta"));
            W.writeTextElement(QStringLiteral("CausaExencion"), D.Sujeta->Exenta->CausaExencion);
            W.writeTextElement(QStringLiteral("BaseImponible"), FormatearImporte(D.Sujeta->Exenta->BaseImponible));
            W.writeEndElement();
            W.writeEndElement();
        }
        if (D.Sujeta->NoExenta) {
            W.writeStartElement(QStringLiteral("NoExenta"));
            W.writeStartElement(QStringLiteral("DetalleNoExenta"));
            W.writeTextElement(QStringLiteral("TipoNoExenta"), D.Sujeta->NoExenta->TipoNoExenta);
            W.writeStartElement(QStringLiteral("DesgloseIVA"));
            // One DetalleIVA per rate, all inside the single DesgloseIVA opened above.
            for (const TDetalleNoExenta& d : D.Sujeta->NoExenta->DetalleIVA) {
                W.writeStartElement(QStringLiteral("DetalleIVA"));
                W.writeTextElement(QStringLiteral("BaseImponible"), FormatearImporte(d.BaseImponible));
                W.writeTextElement(QStringLiteral("TipoImpositivo"), TMDCFactura::FormatearPorcentaje(d.TipoImpositivo));
                W.writeTextElement(QStringLiteral("CuotaImpuesto"), FormatearImporte(d.CuotaImpuesto));
                // The rate decides for both surcharge elements: with a rate of 0 neither the rate
                // nor its amount is written, even if the amount is not 0.
                if (d.TipoRecargoEquivalencia != 0) {
                    W.writeTextElement(QStringLiteral("TipoRecargoEquivalencia"),
                                       TMDCFactura::FormatearPorcentaje(d.TipoRecargoEquivalencia));
                    W.writeTextElement(QStringLiteral("CuotaRecargoEquivalencia"),
                                       FormatearImporte(d.CuotaRecargoEquivalencia));
                }
                W.writeEndElement();
            }
            W.writeEndElement();
            W.writeEndElement();
            W.writeEndElement();
        }
        W.writeEndElement();
    }
    if (D.NoSujeta) {
        W.writeStartElement(QStringLiteral("NoSujeta"));
        W.writeStartElement(QStringLiteral("DetalleNoSujeta"));
        W.writeTextElement(QStringLiteral("CausaNoSujecion"), D.NoSujeta->Causa);
        W.writeTextElement(QStringLiteral("Importe"), FormatearImporte(D.NoSujeta->Importe));
        W.writeEndElement();
        W.writeEndElement();
    }
    W.writeEndElement();
}

// The invoice's elements shared by both models, from Destinatarios to
// TipoDesglose.
void Factura(QXmlStreamWriter& W, const TFacturaFiscal& F, bool M240, double Retencion)
{
    // A simplified invoice gets no Destinatarios block at all; further down it is marked with
    // FacturaSimplificada "S" instead.
    if (!F.Cabecera.FacturaSimplificada) {
        const TSujeto& d = F.Destinatario;
        W.writeStartElement(QStringLiteral("Destinatarios"));
        W.writeStartElement(QStringLiteral("IDDestinatario"));
        // The NIF wins when both identifications are present. The second half of the condition
        // also sends a recipient without IDOtro here, so the other branch can dereference the
        // optional; such a recipient may get an empty NIF element.
        if (!d.NIF.isEmpty() || !d.IDOtro) {
            W.writeTextElement(QStringLiteral("NIF"), d.NIF);
        } else {
            W.writeStartElement(QStringLiteral("IDOtro"));
            if (!d.IDOtro->CodigoPais.isEmpty())
                W.writeTextElement(QStringLiteral("CodigoPais"), d.IDOtro->CodigoPais);
            W.writeTextElement(QStringLiteral("IDType"), d.IDOtro->IDType);
            W.writeTextElement(QStringLiteral("ID"), d.IDOtro->ID);
            W.writeEndElement();
        }
        W.writeTextElement(QStringLiteral("ApellidosNombreRazonSocial"), d.ApellidosNombreRazonSocial);
        W.writeEndElement();
        W.writeEndElement();
    }
    W.writeTextElement(QStringLiteral("EmitidaPorTercerosODestinatario"),
                       F.EmitidaPorTerceros ? QStringLiteral("T") : QStringLiteral("N"));

    W.writeStartElement(QStringLiteral("CabeceraFactura"));
    // An invoice issued by a third party goes out with its number alone, without the series. SinSG
    // puts that same number in MapaClaves, and the answer reader looks up series and number
    // joined, so both places must change together.
    if (!F.EmitidaPorTerceros && !F.Cabecera.SerieFactura.isEmpty())
        W.writeTextElement(QStringLiteral("SerieFactura"), F.Cabecera.SerieFactura);
    W.writeTextElement(QStringLiteral("NumFactura"), F.Cabecera.NumFactura);
    W.writeTextElement(QStringLiteral("FechaExpedicionFactura"), FormatearFecha(QString(), F.Cabecera.FechaExpedicion));
    if (F.Cabecera.FacturaSimplificada)
        W.writeTextElement(QStringLiteral("FacturaSimplificada"), QStringLiteral("S"));
    // Codigo and Tipo go inside FacturaRectificativa, while the list of corrected invoices is a
    // sibling element after it, still within CabeceraFactura.
    if (F.Rectificativa) {
        const TRectificada& r = *F.Rectificativa;
        W.writeStartElement(QStringLiteral("FacturaRectificativa"));
        W.writeTextElement(QStringLiteral("Codigo"), r.Codigo);
        W.writeTextElement(QStringLiteral("Tipo"), r.Tipo);
        // The corrected amounts are written for model 240 and type "S" alone; model 140 gets just
        // the code and the type.
        if (M240 && r.Tipo == QLatin1String("S")) {
            W.writeStartElement(QStringLiteral("ImporteRectificacionSustitutiva"));
            W.writeTextElement(QStringLiteral("BaseRectificada"), FormatearImporte(r.BaseRectificada));
            W.writeTextElement(QStringLiteral("CuotaRectificada"), FormatearImporte(r.CuotaRectificada));
            if (r.CuotaRecargoRectificada != 0)
                W.writeTextElement(QStringLiteral("CuotaRecargoRectificada"), FormatearImporte(r.CuotaRecargoRectificada));
            W.writeEndElement();
        }
        W.writeEndElement();
        // The wrapper is written when there is at least one corrected invoice, so it never appears
        // empty.
        if (!r.FacturasRectificadas.isEmpty()) {
            W.writeStartElement(QStringLiteral("FacturasRectificadasSustituidas"));
            for (const TDetalleRectificada& d : r.FacturasRectificadas) {
                W.writeStartElement(QStringLiteral("IDFacturaRectificadaSustituida"));
                if (!d.Cabecera.SerieFactura.isEmpty())
                    W.writeTextElement(QStringLiteral("SerieFactura"), d.Cabecera.SerieFactura);
                W.writeTextElement(QStringLiteral("NumFactura"), d.Cabecera.NumFactura);
                W.writeTextElement(QStringLiteral("FechaExpedicionFactura"),
                                   FormatearFecha(QString(), d.Cabecera.FechaExpedicion));
                W.writeEndElement();
            }
            W.writeEndElement();
        }
    }
    W.writeEndElement();

    W.writeStartElement(QStringLiteral("DatosFactura"));
    if (F.Datos.FechaOperacion.isValid())
        W.writeTextElement(QStringLiteral("FechaOperacion"), FormatearFecha(QString(), F.Datos.FechaOperacion));
    // The description is cut to its first 250 characters; a shorter one is left as it is.
    W.writeTextElement(QStringLiteral("DescripcionFactura"), F.Datos.DescripcionFactura.left(250));
    W.writeTextElement(QStringLiteral("ImporteTotalFactura"), FormatearImporte(F.Datos.ImporteTotalFactura));
    // The amount comes from the parameter and not from F.Datos, because in book mode it is read
    // from the accounting entry. Model 140 passes 0 and would be stopped by the M240 test anyway.
    if (M240 && Retencion != 0)
        W.writeTextElement(QStringLiteral("RetencionSoportada"), FormatearImporte(Retencion));
    if (M240 && F.Datos.BaseImponibleACoste != 0)
        W.writeTextElement(QStringLiteral("BaseImponibleACoste"), FormatearImporte(F.Datos.BaseImponibleACoste));
    // One regime key is written per invoice, inside the list element Claves.
    W.writeStartElement(QStringLiteral("Claves"));
    W.writeStartElement(QStringLiteral("IDClave"));
    W.writeTextElement(QStringLiteral("ClaveRegimenIvaOpTrascendencia"), F.Datos.ClaveRegimenIvaOpTrascendencia);
    W.writeEndElement();
    W.writeEndElement();
    W.writeEndElement();

    W.writeStartElement(QStringLiteral("TipoDesglose"));
    // The breakdown of the whole invoice takes precedence over the one by type of operation. With
    // neither of them TipoDesglose is written empty.
    if (F.Datos.DesgloseFactura) {
        Desglose(W, QStringLiteral("DesgloseFactura"), *F.Datos.DesgloseFactura);
    } else if (F.Datos.DesgloseTipoOperacion) {
        W.writeStartElement(QStringLiteral("DesgloseTipoOperacion"));
        // Services come before deliveries, and either can be missing. The order of the calls is
        // the order of the elements in the request.
        if (F.Datos.DesgloseTipoOperacion->PrestacionServicios)
            Desglose(W, QStringLiteral("PrestacionServicios"), *F.Datos.DesgloseTipoOperacion->PrestacionServicios);
        if (F.Datos.DesgloseTipoOperacion->Entrega)
            Desglose(W, QStringLiteral("Entrega"), *F.Datos.DesgloseTipoOperacion->Entrega);
        W.writeEndElement();
    }
    W.writeEndElement();
}

// Builds the whole request in one pass: it opens the root and header, then for each key finds the
// row, derives the fiscal invoice from it and writes its element, and records the key in both
// lists. A key without a row or without a fiscal invoice is skipped and appears in none of the
// three outputs.
void SinSG(bool M240, const QString& Plantilla, int Ejercicio, const QString& ListaClaves, const QString& Operacion,
           bool Libro, QString& MapaClaves, QString& ListaDocumentos, QString& XML)
{
    MapaClaves.clear();
    ListaDocumentos.clear();
    XML.clear();
    // The connection can be null. The loop then skips every key, and the result is a request with
    // its header and no invoices.
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    QString texto;
    // The writer appends to texto through the pointer, so texto is declared before it and has to
    // outlive it.
    QXmlStreamWriter w(&texto);
    // This leaves the root element open for the invoices; the last writeEndElement of the function
    // closes it. Any Operacion other than "Modificacion" is sent as A00.
    peticionesLROE::AbrirPeticion(
        w,
        M240 ? QStringLiteral("LROEPJ240FacturasEmitidasSinSGAltaModifPeticion")
             : QStringLiteral("LROEPF140IngresosConFacturaSinSGAltaModifPeticion"),
        M240 ? QStringLiteral("LROE_PJ_240_1_2_FacturasEmitidas_SinSG_AltaModifPeticion_V1_0_1")
             : QStringLiteral("LROE_PF_140_1_2_Ingresos_ConfacturaSinSG_AltaModifPeticion_V1_0_3"),
        M240 ? QStringLiteral("240") : QStringLiteral("140"), QStringLiteral("1.2"),
        Operacion == QLatin1String("Modificacion") ? QStringLiteral("M00") : QStringLiteral("A00"), Ejercicio);
    // Tells whether the list element has been opened. It is opened at the first document that
    // really yields an invoice, so a request in which every key is skipped has no empty list.
    bool abierta = false;
    for (const TClaveLROE& clave : peticionesLROE::Claves(ListaClaves, Libro)) {
        std::optional<QSqlRecord> fila;
        // For the book of model 240 the statement is asked for again with each key, since an
        // extension may supply its own; the other three cases use the caller's template for all
        // keys.
        const QString plantilla = Libro && M240 ? peticionesLROE::SentenciaLibro240(false, clave) : Plantilla;
        // The null test comes first, as the assignment after it dereferences the connection. The
        // assignment also fills fila for the rest of the loop body.
        if (!c || !(fila = peticionesLROE::Documento(*c, plantilla, clave, Libro)))
            continue;
        const std::unique_ptr<TFacturaFiscal> fiscal =
            TMDCFactura::GetFacturaFiscal(*fila, EsServicios(*c, *fila, clave, Libro), Libro, clave.Numero.toLongLong());
        // This test stands before anything of the document is written, so a skipped one leaves no
        // half-open element behind.
        if (!fiscal)
            continue;
        if (!abierta) {
            w.writeStartElement(M240 ? QStringLiteral("FacturasEmitidas") : QStringLiteral("Ingresos"));
            abierta = true;
        }
        if (M240) {
            w.writeStartElement(QStringLiteral("FacturaEmitida"));
            // The withholding is worked out from the same row as the invoice: from its entry in
            // book mode, or from the fiscal invoice when the row has no entry columns.
            Factura(w, *fiscal, true, Retencion(*c, *fila, *fiscal));
            peticionesLROE::Inmuebles(w, *fila);
            w.writeEndElement();
        } else {
            w.writeStartElement(QStringLiteral("Ingreso"));
            w.writeStartElement(QStringLiteral("Factura"));
            // Factura leaves out the parts specific to model 240 when its flag is false, so the
            // withholding is passed as 0 without querying the entry.
            Factura(w, *fiscal, false, 0);
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("Renta"));
            // One DetalleRenta for each epigraph, with the epigraph as its sole content; no
            // amounts are split among them.
            for (const QString& epigrafe : peticionesLROE::Epigrafes(*c, clave, Libro)) {
                w.writeStartElement(QStringLiteral("DetalleRenta"));
                w.writeTextElement(QStringLiteral("Epigrafe"), epigrafe);
                w.writeEndElement();
            }
            w.writeEndElement();
            w.writeEndElement();
        }
        // The answer names an invoice of another party by the number it
        // was reported with.
        const QString reportado = fiscal->EmitidaPorTerceros ? fiscal->Cabecera.NumFactura : clave.Numero;
        // The line ties the number in the answer to the key of the list. Book key "2024|15" gives
        // "15=2024|15", and if the invoice is a third party's numbered F7 it gives "F7=2024|15".
        // An invoice key 1234 gives "1234=1234". The reader cuts at the first "=".
        MapaClaves += reportado + u'=' + clave.Texto + QStringLiteral("\r\n");
        ListaDocumentos += clave.Texto + u',';
    }
    // Closes the list element, if one was opened; the next call closes the root. Without the
    // condition the first call would close the root instead.
    if (abierta)
        w.writeEndElement();
    w.writeEndElement();
    XML = texto;
}

} // namespace peticionesLROESinSG

namespace TMDCFactura {

// Model 140 works from the statement the caller hands in, in book mode as well.
void GenerarLROE140AltaModifSinSG(const QString& SentenciaSQL, int Ejercicio, const QString& ListaClaves,
                                  const QString& Operacion, bool Libro, QString& MapaClaves, QString& ListaDocumentos,
                                  QString& XML)
{
    peticionesLROESinSG::SinSG(false, SentenciaSQL, Ejercicio, ListaClaves, Operacion, Libro, MapaClaves,
                               ListaDocumentos, XML);
}

// Takes no statement: invoices use the common invoice template, and in book mode SinSG replaces it
// with the book statement of each key.
void GenerarLROE240AltaModifSinSG(int Ejercicio, const QString& ListaClaves, const QString& Operacion, bool Libro,
                                  QString& MapaClaves, QString& ListaDocumentos, QString& XML)
{
    peticionesLROESinSG::SinSG(true, GetSentenciaSQLFactura(), Ejercicio, ListaClaves, Operacion, Libro, MapaClaves,
                               ListaDocumentos, XML);
}

} // namespace TMDCFactura
