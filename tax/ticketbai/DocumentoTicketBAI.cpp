// The TicketBAI document of an invoice (GenerarXMLTicketBAI): the fiscal
// invoice written in the schema's order, chained to the previous invoice
// of its chain, which may stand in another company of the same
// EMPRESA.Comportamiento.
#include "tax/ticketbai/TMDTicketBAI.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"
#include "tax/fiscal/TMDCFactura.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace documentoTicketBAI {

// Bound to the prefix T in Documento, where the root element alone carries it.
const QString kEspacioTBAI = QStringLiteral("urn:ticketbai:emision");

// What the document takes of the previous invoice of the chain.
struct TFacturaAnterior {
    QDate Fecha;
    // Empty when no previous invoice was found or it has no signature; Huella then writes no
    // chaining block.
    QString Firma;
    // Stands in for the invoice's number in the chain when EsFacturaTerceros is "SI".
    QString NumeroFacturaAuxiliar;
    QString EsFacturaTerceros;
    // Series and number as its own stored document wrote them.
    QString SerieXML;
    // Empty when no stored document could be read. Huella then works the number out from the
    // invoice's own.
    QString NumXML;
};

// The series and number written in a stored document's invoice header.
void LeerSerieNumeroXMLAnterior(const QString& Documento, QString& Serie, QString& Numero)
{
    // Both are cleared first, so a document without the expected marks leaves them empty rather
    // than with old values.
    Serie.clear();
    Numero.clear();
    const qsizetype inicio = Documento.indexOf(QLatin1String("<CabeceraFactura>"));
    if (inicio < 0)
        return;
    // The search stops at the first number closed after the header opens, which is the invoice's
    // own. The header of a rectifying invoice goes on to list the series and numbers of the
    // rectified ones, and those must not be taken.
    const qsizetype fin = Documento.indexOf(QLatin1String("</NumFactura>"), inicio);
    if (fin < 0)
        return;
    // 13 is the length of the closing tag of NumFactura, included so that the search below finds
    // it.
    const QString cabecera = Documento.mid(inicio, fin - inicio + 13);
    // A missing element gives an empty text, which is normal for the series: the writer leaves it
    // out when there is none.
    auto entre = [&](const QString& Etiqueta) {
        const QString abre = u'<' + Etiqueta + u'>', cierra = QStringLiteral("</") + Etiqueta + u'>';
        const qsizetype a = cabecera.indexOf(abre);
        if (a < 0)
            return QString();
        const qsizetype b = cabecera.indexOf(cierra, a);
        return b < 0 ? QString() : cabecera.mid(a + abre.size(), b - a - abre.size());
    };
    Serie = entre(QStringLiteral("SerieFactura"));
    Numero = entre(QStringLiteral("NumFactura"));
}

// Looks for the previous invoice in the FACTURA of one logical database
// (empty: the company's own), and reads its stored document there.
bool BuscarAnteriorEn(fw::db::TDbConnection& c, const QString& Base, qlonglong Numero, TFacturaAnterior& Anterior)
{
    bool hallada = false;
    // Serves both queries below, so each must select the date, signature, auxiliary number and
    // third-party mark first and in this order.
    auto leerFactura = [&](const QVariant* v) {
        hallada = true;
        const QDateTime f = fw::db::FechaDeValor(v[0]);
        // An empty database date becomes an invalid QDate, which FormatearFechaTBAI writes as
        // empty text.
        Anterior.Fecha = fw::EsFechaVacia(f) ? QDate() : f.date();
        Anterior.Firma = v[1].toString().trimmed();
        Anterior.NumeroFacturaAuxiliar = v[2].toString().trimmed();
        Anterior.EsFacturaTerceros = v[3].toString().trimmed();
    };
    if (Base.isEmpty()) {
        // This company's own tables are there: the invoice and its stored
        // document in one read, without asking the catalogue (which is
        // never kept inside the invoice's transaction).
        QByteArray documento;
        // The outer join still finds an invoice that has no stored document; its bytes are then
        // empty and so are the series and number. The number is bound twice, as text for BLOBTAB's
        // key and as a number for FACTURA.
        c.ReadRows(QStringLiteral("SELECT F.Fecha, F.FirmaFactura, F.NumeroFacturaAuxiliar, F.EsFacturaTerceros, "
                                  "B.Objeto FROM FACTURA F LEFT OUTER JOIN BLOBTAB B ON B.NombreTabla = 'FACTURA' AND "
                                  "B.ClaveTabla = ? AND B.IdObjeto = 'TBAI' WHERE F.NumeroFactura = ?"),
                   {QString::number(Numero), Numero}, 5, [&](const QVariant* v) {
                       leerFactura(v);
                       documento = v[4].toByteArray();
                   });
        if (hallada)
            LeerSerieNumeroXMLAnterior(QString::fromUtf8(documento), Anterior.SerieXML, Anterior.NumXML);
        return hallada;
    }
    // The name is joined into the SQL text below, since a database name cannot be a bound
    // parameter, so it has to pass this test first.
    if (!fw::db::TDbConnection::IsValidLogicalName(Base))
        return false;
    // Another company's database is reached as NAME.TABLE; a database the
    // connection cannot reach now (the engine's session says so without
    // running a statement, which would spoil the caller's transaction) or
    // without invoices is passed over.
    if (!c.Attach(Base))
        return false;
    const QString prefijo = Base + u'.';
    // Asking the catalogue first avoids a SELECT on a table that is not there, whose error would
    // reach the caller's transaction.
    if (c.TableCatalog(Base, QStringLiteral("FACTURA")).Columns.isEmpty())
        return false;
    c.ReadRows(QStringLiteral("SELECT Fecha, FirmaFactura, NumeroFacturaAuxiliar, EsFacturaTerceros FROM ") + prefijo
                   + QStringLiteral("FACTURA WHERE NumeroFactura = ?"),
               {Numero}, 4, leerFactura);
    if (!hallada)
        return false;
    // Without BLOBTAB the invoice still counts as found, only without the series and number of its
    // document.
    if (!c.TableCatalog(Base, QStringLiteral("BLOBTAB")).Columns.isEmpty()) {
        QByteArray documento;
        c.ReadRows(QStringLiteral("SELECT Objeto FROM ") + prefijo
                       + QStringLiteral("BLOBTAB WHERE NombreTabla = 'FACTURA' AND ClaveTabla = ? AND IdObjeto = 'TBAI'"),
                   {QString::number(Numero)}, 1, [&](const QVariant* v) { documento = v[0].toByteArray(); });
        LeerSerieNumeroXMLAnterior(QString::fromUtf8(documento), Anterior.SerieXML, Anterior.NumXML);
    }
    return true;
}

// The previous invoice: in the companies of the chain group (this one
// first, the others by code), or in this company alone.
TFacturaAnterior BuscarAnterior(fw::db::TDbConnection& c, qlonglong Numero)
{
    TFacturaAnterior anterior;
    // Number 0 stands for no previous invoice. The empty result has no signature, so the new
    // document opens a chain.
    if (Numero == 0)
        return anterior;
    // The company's own tables come first, and a match there spares opening any other database.
    if (BuscarAnteriorEn(c, QString(), Numero, anterior))
        return anterior;
    TContextoDatos* contexto = ContextoDatos();
    fw::db::TDbConnection* general = ConexionGeneralFactura();
    if (!contexto || !general)
        return anterior;
    const int actual = contexto->CodigoEmpresaActual();
    const QString grupo =
        general->Scalar(QStringLiteral("SELECT Comportamiento FROM EMPRESA WHERE Codigo = ?"), {actual})
            .toString()
            .trimmed();
    // Without this return, the companies with a blank Comportamiento would all match each other as
    // one group.
    if (grupo.isEmpty())
        return anterior;
    QList<int> empresas;
    // The groups are compared here after trimming, not in the SQL, so that padding in the column
    // does not split a group. The current company is left out because it has already been
    // searched.
    general->ReadRows(QStringLiteral("SELECT Codigo, Comportamiento FROM EMPRESA ORDER BY Codigo"), {}, 2,
                      [&](const QVariant* v) {
                          if (v[1].toString().trimmed() == grupo && v[0].toInt() != actual)
                              empresas << v[0].toInt();
                      });
    // The match is by number alone and the first company holding it wins, by ascending code.
    for (int empresa : empresas)
        if (BuscarAnteriorEn(c, TContextoDatos::DatabaseNameEmpresa(empresa), Numero, anterior))
            return anterior;
    return anterior;
}

// Whether the invoice's articles are all services.
bool EsFacturaServicios(fw::db::TDbConnection& c, qlonglong Numero)
{
    QStringList funciones;
    c.ReadRows(QStringLiteral("SELECT DISTINCT A.TipoFuncionContable FROM LALBARAN L JOIN ARTICULO A ON "
                              "L.CodigoArticulo = A.Codigo WHERE L.NumeroFactura = ?"),
               {Numero}, 1, [&](const QVariant* v) { funciones << v[0].toString().trimmed(); });
    // The list must be exactly one entry. An invoice that mixes functions gives two or more, one
    // whose lines match no article gives none, and both count as not being services.
    return funciones == QStringList{QStringLiteral("Servicios")};
}

// Writes the document straight into the caller's string as the methods run, so the order of the
// calls is the order of the elements, and the schema fixes that order. Each Abrir needs its
// Cerrar, since a missing one would nest what follows inside the wrong element. Documento is the
// one entry point and is meant for a single call per object.
class TEscritorTicketBAI {
public:
    // The string is held by pointer and must outlive the writer. The version does not alter the
    // structure, only how quantities and line amounts are formatted.
    TEscritorTicketBAI(QString& Texto, const QString& Version) : w(&Texto), fVersion(Version) { }

    // The stream writer escapes the characters that XML reserves, so values are passed as plain
    // text.
    void Elemento(const QString& Nombre, const QString& Valor) { w.writeTextElement(Nombre, Valor); }
    void Abrir(const QString& Nombre) { w.writeStartElement(Nombre); }
    void Cerrar() { w.writeEndElement(); }

    void Documento(const TFacturaFiscal& f, bool Servicios, qlonglong NumeroAnterior, const TFacturaAnterior& a,
                   bool RecargoOSimplificado)
    {
        // Declared before the root so that its prefix is T and not one the stream writer invents.
        // The inner elements are written without a namespace, which is why they show no prefix.
        w.writeNamespace(kEspacioTBAI, QStringLiteral("T"));
        w.writeStartElement(kEspacioTBAI, QStringLiteral("TicketBai"));
        Abrir(QStringLiteral("Cabecera"));
        Elemento(QStringLiteral("IDVersionTBAI"), QStringLiteral("1.2"));
        Cerrar();
        Sujetos(f);
        Factura(f, Servicios, RecargoOSimplificado);
        Huella(NumeroAnterior, a);
        w.writeEndElement();
    }

private:
    void Sujetos(const TFacturaFiscal& f)
    {
        Abrir(QStringLiteral("Sujetos"));
        Abrir(QStringLiteral("Emisor"));
        Elemento(QStringLiteral("NIF"), f.Emisor.NIF);
        Elemento(QStringLiteral("ApellidosNombreRazonSocial"), f.Emisor.ApellidosNombreRazonSocial);
        Cerrar();
        // A simplified invoice names no recipient, so the whole block is left out, not written
        // empty.
        if (!f.Cabecera.FacturaSimplificada) {
            const TSujeto& d = f.Destinatario;
            Abrir(QStringLiteral("Destinatarios"));
            Abrir(QStringLiteral("IDDestinatario"));
            // The two identifications exclude each other: when IDOtro is present, the recipient's
            // NIF is not written.
            if (d.IDOtro) {
                Abrir(QStringLiteral("IDOtro"));
                Elemento(QStringLiteral("CodigoPais"), d.IDOtro->CodigoPais);
                Elemento(QStringLiteral("IDType"), d.IDOtro->IDType);
                Elemento(QStringLiteral("ID"), d.IDOtro->ID);
                Cerrar();
            } else {
                Elemento(QStringLiteral("NIF"), d.NIF);
            }
            Elemento(QStringLiteral("ApellidosNombreRazonSocial"), d.ApellidosNombreRazonSocial);
            // Optional in the schema, and no empty text passes its types.
            if (!d.CodigoPostal.isEmpty())
                Elemento(QStringLiteral("CodigoPostal"), d.CodigoPostal.left(20));
            if (!d.Direccion.isEmpty())
                Elemento(QStringLiteral("Direccion"), d.Direccion.left(250));
            Cerrar();
            Cerrar();
        }
        Elemento(QStringLiteral("EmitidaPorTercerosODestinatario"),
                 f.EmitidaPorTerceros ? QStringLiteral("D") : QStringLiteral("N"));
        Cerrar();
    }

    void Factura(const TFacturaFiscal& f, bool Servicios, bool RecargoOSimplificado)
    {
        using namespace TMDCFactura;
        Abrir(QStringLiteral("Factura"));
        Abrir(QStringLiteral("CabeceraFactura"));
        // The series is left out of an invoice issued by a third party even if there is one.
        // LeerSerieNumeroXMLAnterior later reads back what is written here, so the next invoice of
        // the chain repeats the same choice.
        if (!f.EmitidaPorTerceros && !f.Cabecera.SerieFactura.isEmpty())
            Elemento(QStringLiteral("SerieFactura"), f.Cabecera.SerieFactura);
        Elemento(QStringLiteral("NumFactura"), f.Cabecera.NumFactura);
        Elemento(QStringLiteral("FechaExpedicionFactura"), TMDTicketBAI::FormatearFechaTBAI(f.Cabecera.FechaExpedicion));
        Elemento(QStringLiteral("HoraExpedicionFactura"), TMDTicketBAI::FormatearHora(f.Cabecera.HoraExpedicion));
        if (f.Cabecera.FacturaSimplificada)
            Elemento(QStringLiteral("FacturaSimplificada"), QStringLiteral("S"));
        if (f.Rectificativa) {
            const TRectificada& r = *f.Rectificativa;
            Abrir(QStringLiteral("FacturaRectificativa"));
            Elemento(QStringLiteral("Codigo"), r.Codigo);
            Elemento(QStringLiteral("Tipo"), r.Tipo);
            // Type "S" is a rectification by substitution, which must state the amounts being
            // replaced. For the other type the block is not written.
            if (r.Tipo == QLatin1String("S")) {
                Abrir(QStringLiteral("ImporteRectificacionSustitutiva"));
                Elemento(QStringLiteral("BaseRectificada"), FormatearImporte(r.BaseRectificada));
                Elemento(QStringLiteral("CuotaRectificada"), FormatearImporte(r.CuotaRectificada));
                // The surcharge is optional and appears only when it is not zero.
                if (r.CuotaRecargoRectificada != 0)
                    Elemento(QStringLiteral("CuotaRecargoRectificada"), FormatearImporte(r.CuotaRecargoRectificada));
                Cerrar();
            }
            Cerrar();
            Abrir(QStringLiteral("FacturasRectificadasSustituidas"));
            // The rectified invoices go in a block of their own, after the one with the code and
            // type, and an empty series is left out as in the header.
            for (const TDetalleRectificada& d : r.FacturasRectificadas) {
                Abrir(QStringLiteral("IDFacturaRectificadaSustituida"));
                if (!d.Cabecera.SerieFactura.isEmpty())
                    Elemento(QStringLiteral("SerieFactura"), d.Cabecera.SerieFactura);
                Elemento(QStringLiteral("NumFactura"), d.Cabecera.NumFactura);
                Elemento(QStringLiteral("FechaExpedicionFactura"),
                         TMDTicketBAI::FormatearFechaTBAI(d.Cabecera.FechaExpedicion));
                Cerrar();
            }
            Cerrar();
        }
        Cerrar();

        const TDatosFactura& d = f.Datos;
        Abrir(QStringLiteral("DatosFactura"));
        if (d.FechaOperacion.isValid())
            Elemento(QStringLiteral("FechaOperacion"), TMDTicketBAI::FormatearFechaTBAI(d.FechaOperacion));
        Elemento(QStringLiteral("DescripcionFactura"), d.DescripcionFactura.left(250));
        // Lines with neither text, quantity, price, discount nor total are dropped; a line with
        // text alone stays. The list holds pointers into the invoice, which outlives this call, so
        // nothing is copied.
        QList<const TDetalleFactura*> lineas;
        for (const TDetalleFactura& l : d.Detalles)
            if (!l.Descripcion.trimmed().isEmpty() || l.Cantidad != 0 || l.PrecioSinIVA != 0
                || l.ImporteDescuentoSinIVA != 0 || l.ImporteTotalConIVA != 0)
                lineas << &l;
        // With no lines left, the block is omitted, since an empty one would have no detail
        // inside.
        if (!lineas.isEmpty()) {
            Abrir(QStringLiteral("DetallesFactura"));
            for (const TDetalleFactura* l : lineas) {
                Abrir(QStringLiteral("IDDetalleFactura"));
                Elemento(QStringLiteral("DescripcionDetalle"), l->Descripcion);
                // Quantity and unit price are given the same version and quantity because both may
                // be shifted by the same power of ten; changing one alone would break their
                // product.
                Elemento(QStringLiteral("Cantidad"), TMDTicketBAI::FormatearCantidadTBAI(fVersion, l->Cantidad));
                Elemento(QStringLiteral("ImporteUnitario"),
                         TMDTicketBAI::FormatearImporteUnitarioTBAI(fVersion, l->PrecioSinIVA, l->Cantidad));
                // A discount that rounds to nothing is none.
                if (std::fabs(l->ImporteDescuentoSinIVA) >= 0.005)
                    Elemento(QStringLiteral("Descuento"), ImporteLinea(l->ImporteDescuentoSinIVA, l->Cantidad));
                Elemento(QStringLiteral("ImporteTotal"), ImporteLinea(l->ImporteTotalConIVA, l->Cantidad));
                Cerrar();
            }
            Cerrar();
        }
        Elemento(QStringLiteral("ImporteTotalFactura"), FormatearImporte(d.ImporteTotalFactura));
        // Written even when it is 0, unlike the cost base that follows.
        Elemento(QStringLiteral("RetencionSoportada"), FormatearImporte(d.RetencionSoportada));
        if (d.BaseImponibleACoste != 0)
            Elemento(QStringLiteral("BaseImponibleACoste"), FormatearImporte(d.BaseImponibleACoste));
        Abrir(QStringLiteral("Claves"));
        Abrir(QStringLiteral("IDClave"));
        Elemento(QStringLiteral("ClaveRegimenIvaOpTrascendencia"), d.ClaveRegimenIvaOpTrascendencia);
        Cerrar();
        Cerrar();
        Cerrar();

        // The breakdown of the whole invoice goes first if there is one; otherwise the one by type
        // of operation is used. The two are never written together.
        Abrir(QStringLiteral("TipoDesglose"));
        if (d.DesgloseFactura) {
            Abrir(QStringLiteral("DesgloseFactura"));
            Desglose(*d.DesgloseFactura, RecargoOSimplificado);
            Cerrar();
        } else if (d.DesgloseTipoOperacion) {
            Abrir(QStringLiteral("DesgloseTipoOperacion"));
            const TDesgloseOperacion& o = *d.DesgloseTipoOperacion;
            // The same flag was given to GetFacturaFiscal when the breakdown was built, so both
            // must come from one call of EsFacturaServicios. If the chosen branch holds nothing,
            // its element is written empty.
            if (Servicios) {
                Abrir(QStringLiteral("PrestacionServicios"));
                if (o.PrestacionServicios)
                    Desglose(*o.PrestacionServicios, RecargoOSimplificado);
                Cerrar();
            } else {
                Abrir(QStringLiteral("Entrega"));
                if (o.Entrega)
                    Desglose(*o.Entrega, RecargoOSimplificado);
                Cerrar();
            }
            Cerrar();
        }
        Cerrar();
        Cerrar();
    }

    // For versions other than 1.2, FormatearImporteUnitarioTBAI ignores the quantity and writes
    // eight decimals, so line amounts there match the precision of the unit price.
    QString ImporteLinea(double Importe, double Cantidad) const
    {
        return fVersion == QLatin1String("1.2")
                   ? TMDCFactura::FormatearImporte(Importe)
                   : TMDTicketBAI::FormatearImporteUnitarioTBAI(fVersion, Importe, Cantidad);
    }

    // Shared by the whole-invoice, services and goods breakdowns, which have the same inner shape.
    // The caller opens and closes the element around it. Subject and not-subject parts are tested
    // separately, so one invoice may carry both.
    void Desglose(const TDesglose& d, bool RecargoOSimplificado)
    {
        using namespace TMDCFactura;
        if (d.Sujeta) {
            Abrir(QStringLiteral("Sujeta"));
            // Exempt comes before not exempt and does not exclude it: an invoice with both kinds
            // of lines writes the two blocks.
            if (d.Sujeta->Exenta) {
                Abrir(QStringLiteral("Exenta"));
                Abrir(QStringLiteral("DetalleExenta"));
                Elemento(QStringLiteral("CausaExencion"), d.Sujeta->Exenta->CausaExencion);
                Elemento(QStringLiteral("BaseImponible"), FormatearImporte(d.Sujeta->Exenta->BaseImponible));
                Cerrar();
                Cerrar();
            }
            if (d.Sujeta->NoExenta) {
                Abrir(QStringLiteral("NoExenta"));
                Abrir(QStringLiteral("DetalleNoExenta"));
                Elemento(QStringLiteral("TipoNoExenta"), d.Sujeta->NoExenta->TipoNoExenta);
                Abrir(QStringLiteral("DesgloseIVA"));
                // One entry for each detail that the fiscal invoice holds, in its order; no
                // grouping is done here.
                for (const TDetalleNoExenta& l : d.Sujeta->NoExenta->DetalleIVA) {
                    Abrir(QStringLiteral("DetalleIVA"));
                    Elemento(QStringLiteral("BaseImponible"), FormatearImporte(l.BaseImponible));
                    Elemento(QStringLiteral("TipoImpositivo"), FormatearPorcentaje(l.TipoImpositivo));
                    Elemento(QStringLiteral("CuotaImpuesto"), FormatearImporte(l.CuotaImpuesto));
                    // The rate decides for both fields, so the surcharge's rate and amount appear
                    // together or not at all.
                    if (l.TipoRecargoEquivalencia != 0) {
                        Elemento(QStringLiteral("TipoRecargoEquivalencia"), FormatearPorcentaje(l.TipoRecargoEquivalencia));
                        Elemento(QStringLiteral("CuotaRecargoEquivalencia"), FormatearImporte(l.CuotaRecargoEquivalencia));
                    }
                    // The flag comes from the company's VAT regime, not from the line, so all the
                    // entries of a document carry the same value.
                    Elemento(QStringLiteral("OperacionEnRecargoDeEquivalenciaORegimenSimplificado"),
                             RecargoOSimplificado ? QStringLiteral("S") : QStringLiteral("N"));
                    Cerrar();
                }
                Cerrar();
                Cerrar();
                Cerrar();
            }
            Cerrar();
        }
        if (d.NoSujeta) {
            Abrir(QStringLiteral("NoSujeta"));
            Abrir(QStringLiteral("DetalleNoSujeta"));
            Elemento(QStringLiteral("Causa"), d.NoSujeta->Causa);
            Elemento(QStringLiteral("Importe"), FormatearImporte(d.NoSujeta->Importe));
            Cerrar();
            Cerrar();
        }
    }

    void Huella(qlonglong NumeroAnterior, const TFacturaAnterior& a)
    {
        Abrir(QStringLiteral("HuellaTBAI"));
        // The signature decides whether there is a chain. Without one, the block holds just the
        // software's identification.
        if (!a.Firma.isEmpty()) {
            QString numero, serie;
            // The order of the three cases matters: the auxiliary number takes precedence for a
            // third-party invoice, even when a stored document was found.
            if (a.EsFacturaTerceros == QLatin1String("SI")) {
                numero = a.NumeroFacturaAuxiliar;
                serie = QString::number(
                    ModuloDatos ? ModuloDatos->GetSerie(numero.toInt(), QStringLiteral("Facturas")) : 0);
            } else if (!a.NumXML.isEmpty()) {
                // The stored document is preferred because the chain must repeat the series and
                // number exactly as they were declared, whatever the numbering rules give today.
                numero = a.NumXML;
                serie = a.SerieXML;
            } else {
                numero = QString::number(NumeroAnterior);
                const int s = ModuloDatos ? ModuloDatos->GetSerie(static_cast<int>(NumeroAnterior),
                                                                  QStringLiteral("Facturas"))
                                          : 0;
                serie = QString::number(s);
                // The full number begins with its series, which goes in its own element. With
                // series 24, number 240015 becomes "0015", zeros kept because this is text. With
                // series 0 the number stays whole.
                if (s > 0 && numero.startsWith(serie))
                    numero = numero.mid(serie.size());
            }
            Abrir(QStringLiteral("EncadenamientoFacturaAnterior"));
            // A series of "0" and an empty one both convert to 0, and the element is then left
            // out.
            if (serie.toInt() > 0)
                Elemento(QStringLiteral("SerieFacturaAnterior"), serie);
            Elemento(QStringLiteral("NumFacturaAnterior"), numero);
            Elemento(QStringLiteral("FechaExpedicionFacturaAnterior"), TMDTicketBAI::FormatearFechaTBAI(a.Fecha));
            // TicketBAI chains by the first 100 characters of the previous signature, not by all
            // of it.
            Elemento(QStringLiteral("SignatureValueFirmaFacturaAnterior"), a.Firma.left(100));
            Cerrar();
        }
        Software();
        Cerrar();
    }

    // The software's identification: the installation's values in the
    // TicketBAI configuration (their test twins in test mode), else the
    // program's own.
    void Software()
    {
        // The cuts at the calls below apply to configured and default values alike, so a long
        // setting cannot exceed the length allowed.
        auto valor = [](const char* Clave, const char* Defecto) {
            const QString v = TMDTicketBAI::GetValorConfiguracionTBAI(QLatin1String(Clave), false);
            return v.isEmpty() ? QString::fromUtf8(Defecto) : v;
        };
        Abrir(QStringLiteral("Software"));
        Elemento(QStringLiteral("LicenciaTBAI"), valor("LicenciaTBAI", "TBAIFORNWIX000000001").left(20));
        Abrir(QStringLiteral("EntidadDesarrolladora"));
        Elemento(QStringLiteral("NIF"), valor("NIFDesarrollador", "B00000000").left(9));
        Cerrar();
        Elemento(QStringLiteral("Nombre"), valor("NombreSoftware", "FORNWIX").left(120));
        Elemento(QStringLiteral("Version"), TMDTicketBAI::GetVersionSoftwareTBAI());
        Cerrar();
    }

    // Declared before fVersion, in the order in which the constructor initialises them.
    QXmlStreamWriter w;
    QString fVersion;
};

} // namespace documentoTicketBAI

namespace TMDTicketBAI {

using namespace documentoTicketBAI;

void GenerarXMLTicketBAI(qlonglong NumeroFactura, QString& Resultado)
{
    // An empty result is the sign of failure: it stays so without a connection, without the
    // invoice or without its fiscal form, and no message is given.
    Resultado.clear();
    // It needs a name to live until the function ends, as an unnamed one would be destroyed at
    // once. While it lives, the version and the software's three values come from a single reading
    // of the configuration.
    const TLecturaConfiguracionTBAI lectura;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return;
    // Read without the mode, so the version has no test twin and is the same in test and real use.
    QString version = GetValorConfiguracionTBAI(QStringLiteral("Version"), true);
    if (version.isEmpty())
        version = QStringLiteral("1.2");
    // The outer join keeps an invoice whose customer is not in CLIENTE; the country key is then
    // null.
    const QSqlRecord fila = TMDCFactura::LeerFilaFiscal(
        QStringLiteral("SELECT FACTURA.*, CLIENTE.ClaveIdPaisResidencia FROM FACTURA LEFT OUTER JOIN CLIENTE ON "
                       "FACTURA.CodigoCliente = CLIENTE.Codigo WHERE FACTURA.NumeroFactura = ?"),
        {NumeroFactura});
    if (fila.isEmpty())
        return;
    // The link to the previous invoice must already be stored in the row, since it is only read
    // here and not worked out.
    const qlonglong numeroAnterior =
        static_cast<qlonglong>(fw::db::NumeroDeValor(fila.value(QStringLiteral("NumeroFacturaAnterior"))));
    // All the database reads come before the writer is created, so Resultado receives text only
    // once everything needed is at hand.
    const TFacturaAnterior anterior = BuscarAnterior(*c, numeroAnterior);
    const bool servicios = EsFacturaServicios(*c, NumeroFactura);
    const std::unique_ptr<TFacturaFiscal> fiscal = TMDCFactura::GetFacturaFiscal(fila, servicios, false, NumeroFactura);
    if (!fiscal)
        return;
    const QString regimen = TMDCFactura::RegimenIvaEmpresa();
    // The regime is compared as exact text, so a different spelling counts as neither of the two.
    const bool recargo = regimen == QLatin1String("Recargo de Equivalencia") || regimen == QLatin1String("Simplificado");
    TEscritorTicketBAI escritor(Resultado, version);
    escritor.Documento(*fiscal, servicios, numeroAnterior, anterior, recargo);
}

} // namespace TMDTicketBAI
