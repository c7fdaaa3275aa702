// The Facturae text, its rules, and the parts before the invoice's taxes:
// the frame, the file header with its batch, the parties with the buyer's
// administrative centres, the invoice header and the issue data.
#include "edi/facturae/DocumentoFacturae.h"

#include "edi/module/TMDOdette.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Redondeo.h"

#include <utility>

namespace Facturae {

// ---- The text ----

QString EscaparFacturae(const QString& Texto)
{
    // One pass over the original characters, so the ampersand of an entity just added is not
    // escaped again. Quotes are left alone: the result is meant for the text of an element, not
    // for an attribute.
    QString r;
    r.reserve(Texto.size());
    for (const QChar c : Texto) {
        if (c == u'&')
            r += QStringLiteral("&amp;");
        else if (c == u'<')
            r += QStringLiteral("&lt;");
        else if (c == u'>')
            r += QStringLiteral("&gt;");
        else
            r += c;
    }
    return r;
}

QString NumeroFacturae(double Valor, int Decimales)
{
    // Halves away from zero, and never a "-0.00".
    const double v = RedondearDecimales(Decimales, Valor);
    // A value of -0.004 rounds to minus zero with two decimals; it compares equal to 0 and is
    // replaced, giving "0.00". QString::number() ignores the regional settings, so the separator
    // is the point that XML needs.
    return QString::number(v == 0 ? 0.0 : v, 'f', Decimales);
}

// Adds the text as it comes, without escaping; the callers that write values escape them first.
void TTextoFacturae::Linea(const QString& Texto)
{
    fLineas << Sangria() + Texto;
}

// Continues the last line without an indent, or starts the first one when there is none yet.
void TTextoFacturae::AlFinal(const QString& Texto)
{
    if (fLineas.isEmpty())
        fLineas << Texto;
    else
        fLineas.last() += Texto;
}

// The tag goes on the stack so that Cerrar() can write its closing tag without being told the
// name. Attributes and the rest of the line are not escaped, so callers must pass finished XML.
void TTextoFacturae::Abrir(const QString& Etiqueta, const QString& Atributos, const QString& Resto)
{
    Linea(u'<' + Etiqueta + (Atributos.isEmpty() ? QString() : u' ' + Atributos) + u'>' + Resto);
    fAbiertos << Etiqueta;
}

// Needs at least one open element, since takeLast() may not be called on an empty list. The name
// is taken off before the line is written, so the indent is worked out without the element being
// closed.
void TTextoFacturae::Cerrar(bool EnLaUltimaLinea)
{
    const QString etiqueta = fAbiertos.takeLast();
    if (EnLaUltimaLinea)
        AlFinal(QStringLiteral("</") + etiqueta + u'>');
    else
        Linea(QStringLiteral("</") + etiqueta + u'>');
}

// The cut comes before the escape: done the other way round, it could split an entity in two and
// spoil the XML. A maximum of zero or less means no cut.
void TTextoFacturae::Texto(const QString& Etiqueta, const QString& Valor, int Maximo)
{
    const QString v = Maximo > 0 ? Valor.left(Maximo) : Valor;
    Linea(u'<' + Etiqueta + u'>' + EscaparFacturae(v) + QStringLiteral("</") + Etiqueta + u'>');
}

void TTextoFacturae::Numero(const QString& Etiqueta, double Valor, int Decimales)
{
    Linea(u'<' + Etiqueta + u'>' + NumeroFacturae(Valor, Decimales) + QStringLiteral("</") + Etiqueta + u'>');
}

// The format is the one XML dates use, whatever the regional settings. An invalid date would give
// an empty element, so callers with optional dates check them first.
void TTextoFacturae::Fecha(const QString& Etiqueta, const QDate& Valor)
{
    Linea(u'<' + Etiqueta + u'>' + Valor.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("</") + Etiqueta
          + u'>');
}

// The file is the whole document in one line: each CR LF pair is removed, also one inside a value,
// while the indents stay. It begins with the UTF-8 byte order mark and ends with a single line
// break.
QByteArray TTextoFacturae::Bytes() const
{
    QString una = TextoConLineas();
    una.remove(QStringLiteral("\r\n"));
    return QByteArray("\xEF\xBB\xBF") + una.toUtf8() + QByteArray("\r\n");
}

// ---- The rules ----

QString VersionFacturae(bool Version32, bool Version321)
{
    // When both flags are set the older version wins; with neither, the newest of the three is
    // used.
    if (Version32)
        return QStringLiteral("3.2");
    if (Version321)
        return QStringLiteral("3.2.1");
    return QStringLiteral("3.2.2");
}

// The address must match the version in "SchemaVersion", so both are taken from the same
// d.Version. A text other than the first two gets the namespace of 3.2.2.
QString EspacioNombresFacturae(const QString& Version)
{
    if (Version == QLatin1String("3.2"))
        return QStringLiteral("http://www.facturae.es/Facturae/2009/v3.2/Facturae");
    if (Version == QLatin1String("3.2.1"))
        return QStringLiteral("http://www.facturae.es/Facturae/2014/v3.2.1/Facturae");
    return QStringLiteral("http://www.facturae.gob.es/formato/Versiones/Facturaev3_2_2.xml");
}

// Compares by character code, not by language: a number that begins with a letter, such as
// "B12345678", falls after "A" and gives "J". One that begins with a digit, such as "12345678Z",
// falls before it and gives "F", as does an empty text.
QString TipoPersonaFacturae(const QString& CIF)
{
    return QString::compare(CIF, QStringLiteral("A"), Qt::CaseSensitive) > 0
                   && QString::compare(CIF, QStringLiteral("zzzz"), Qt::CaseSensitive) < 0
               ? QStringLiteral("J")
               : QStringLiteral("F");
}

// The origin must match exactly; an empty or different one counts as resident.
QString TipoResidenciaFacturae(const QString& Origen)
{
    if (Origen == QLatin1String("Intracomunitario"))
        return QStringLiteral("U");
    if (Origen == QLatin1String("Extracomunitario"))
        return QStringLiteral("E");
    return QStringLiteral("R");
}

QString MedioPagoFacturae(const QString& CodigoPagoFacturae)
{
    // Only the first two characters count, so "04 - Transferencia" gives "04". "4", "00" and "20"
    // give an empty text. The comparison with '9' is needed because isDigit() also accepts the
    // digits of other scripts.
    const QString c = CodigoPagoFacturae.left(2);
    if (c.size() != 2 || !c.at(0).isDigit() || !c.at(1).isDigit() || c.at(0).unicode() > u'9'
        || c.at(1).unicode() > u'9')
        return QString();
    const int n = c.toInt();
    return n >= 1 && n <= 19 ? c : QString();
}

// Only the monthly regime gives a month; any other text, the empty one included, gives the
// calendar quarter.
void PeriodoImpositivoFacturae(const QDate& Fecha, const QString& RegimenIva, QDate& Inicio, QDate& Fin)
{
    if (RegimenIva == QLatin1String("IVA Normal Mensual")) {
        Inicio = QDate(Fecha.year(), Fecha.month(), 1);
        Fin = Inicio.addMonths(1).addDays(-1);
        return;
    }
    // Whole division finds the first month of the quarter: for May, (5 - 1) / 3 is 1, times 3 plus
    // 1 is 4, so the period runs from 1 April to 30 June.
    const int primerMes = ((Fecha.month() - 1) / 3) * 3 + 1;
    Inicio = QDate(Fecha.year(), primerMes, 1);
    Fin = Inicio.addMonths(3).addDays(-1);
}

// The field may hold a list with notes in brackets: "1234(A),1235" is cut at the comma, then at
// the bracket, and gives 1234. A text that is not a whole number gives 0, which the caller takes
// as no invoice.
int PrimeraFacturaRectificada(const QString& NumeroFacturaRectificada)
{
    QString primera, numero;
    ExtraerToken(0, NumeroFacturaRectificada, QStringLiteral(","), primera);
    ExtraerToken(0, primera, QStringLiteral("("), numero);
    bool ok = false;
    const int n = numero.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The three amounts always add up to the gross less the net, which is why the first is the
// remainder and not worked out from its rate. For 10 units at 10 with discounts of 10 % and 5 %
// and a net of 85.50, the second is 5, the third 0 and the first 14.50 - 5 = 9.50.
std::array<double, 3> DescuentosLineaFacturae(double Cantidad, double Precio, double Importe, double Dto1, double Dto2,
                                              double Dto3, int Decimales)
{
    Q_UNUSED(Dto1);
    // The product is kept in long double so that less precision is lost before the rounding.
    const long double g = static_cast<long double>(Cantidad) * Precio;
    const double a2 = RedondearDecimales(Decimales, Dto2 * g / 100);
    const double a3 = RedondearDecimales(Decimales, Dto3 * g / 100);
    const double a1 = RedondearDecimales(Decimales, g - Importe) - a2 - a3;
    return {a1, a2, a3};
}

// The withholding comes off the total first and the advance afterwards: 1210 less 150 withheld
// gives a total of 1060, and an advance of 200 leaves 860 outstanding. The executable amount
// equals the outstanding one.
TTotalesFacturae TotalesFacturae(const TFilaEDI& Factura)
{
    const auto n = [&Factura](const char* Campo) { return static_cast<long double>(Factura.Numero(QLatin1String(Campo))); };
    const long double total = n("TotalFactura") - n("ImporteRetencionIRPF");
    const long double pendiente = total - n("ImporteAnticipo");
    TTotalesFacturae t;
    t.Retenido = Factura.Numero(QStringLiteral("ImporteRetencionIRPF"));
    t.TotalFactura = static_cast<double>(total);
    t.Anticipo = Factura.Numero(QStringLiteral("ImporteAnticipo"));
    t.Pendiente = static_cast<double>(pendiente);
    t.Ejecutable = static_cast<double>(pendiente);
    return t;
}

// ---- The parts before the taxes ----

namespace {

// The longest texts the published schemas take.
constexpr int kMaxNombre = 40;
constexpr int kMaxRazonSocial = 80;
constexpr int kMaxDireccion = 80;
constexpr int kMaxPoblacion = 50;
constexpr int kMaxProvincia = 20;
constexpr int kMaxNumeroFactura = 20;
constexpr int kMaxCorreo = 60;
constexpr int kMaxCodigoCentro = 10;

// ISO 3166-1: each country's two-letter code followed by its three-letter one.
constexpr const char* kPaisesISO =
    "ADAND AEARE AFAFG AGATG AIAIA ALALB AMARM AOAGO AQATA ARARG ASASM ATAUT AUAUS AWABW AXALA AZAZE "
    "BABIH BBBRB BDBGD BEBEL BFBFA BGBGR BHBHR BIBDI BJBEN BLBLM BMBMU BNBRN BOBOL BQBES BRBRA BSBHS "
    "BTBTN BVBVT BWBWA BYBLR BZBLZ CACAN CCCCK CDCOD CFCAF CGCOG CHCHE CICIV CKCOK CLCHL CMCMR CNCHN "
    "COCOL CRCRI CUCUB CVCPV CWCUW CXCXR CYCYP CZCZE DEDEU DJDJI DKDNK DMDMA DODOM DZDZA ECECU EEEST "
    "EGEGY EHESH ERERI ESESP ETETH FIFIN FJFJI FKFLK FMFSM FOFRO FRFRA GAGAB GBGBR GDGRD GEGEO GFGUF "
    "GGGGY GHGHA GIGIB GLGRL GMGMB GNGIN GPGLP GQGNQ GRGRC GSSGS GTGTM GUGUM GWGNB GYGUY HKHKG HMHMD "
    "HNHND HRHRV HTHTI HUHUN IDIDN IEIRL ILISR IMIMN ININD IOIOT IQIRQ IRIRN ISISL ITITA JEJEY JMJAM "
    "JOJOR JPJPN KEKEN KGKGZ KHKHM KIKIR KMCOM KNKNA KPPRK KRKOR KWKWT KYCYM KZKAZ LALAO LBLBN LCLCA "
    "LILIE LKLKA LRLBR LSLSO LTLTU LULUX LVLVA LYLBY MAMAR MCMCO MDMDA MEMNE MFMAF MGMDG MHMHL MKMKD "
    "MLMLI MMMMR MNMNG MOMAC MPMNP MQMTQ MRMRT MSMSR MTMLT MUMUS MVMDV MWMWI MXMEX MYMYS MZMOZ NANAM "
    "NCNCL NENER NFNFK NGNGA NINIC NLNLD NONOR NPNPL NRNRU NUNIU NZNZL OMOMN PAPAN PEPER PFPYF PGPNG "
    "PHPHL PKPAK PLPOL PMSPM PNPCN PRPRI PSPSE PTPRT PWPLW PYPRY QAQAT REREU ROROU RSSRB RURUS RWRWA "
    "SASAU SBSLB SCSYC SDSDN SESWE SGSGP SHSHN SISVN SJSJM SKSVK SLSLE SMSMR SNSEN SOSOM SRSUR SSSSD "
    "STSTP SVSLV SXSXM SYSYR SZSWZ TCTCA TDTCD TFATF TGTGO THTHA TJTJK TKTKL TLTLS TMTKM TNTUN TOTON "
    "TRTUR TTTTO TVTUV TWTWN TZTZA UAUKR UGUGA UMUMI USUSA UYURY UZUZB VAVAT VCVCT VEVEN VGVGB VIVIR "
    "VNVNM VUVUT WFWLF WSWSM YEYEM YTMYT ZAZAF ZMZMB ZWZWE ";

} // namespace

// The three-letter code the document's CountryCode takes. The countries'
// table keeps the two-letter ISO code (the VAT prefixes and the tax
// services read it so), and a company may have written the three-letter one:
// both give the same code here; an unknown code is left as it is, for the
// schema check to name.
QString CodigoPaisFacturae(const QString& CodigoPaisISO)
{
    // A blank code means Spain, so an address without a country takes the Spanish form in
    // EscribirDireccion().
    const QString codigo = CodigoPaisISO.trimmed().toUpper();
    if (codigo.isEmpty())
        return QStringLiteral("ESP");
    if (codigo == QLatin1String("EL")) // Greece by its VAT prefix
        return QStringLiteral("GRC");
    // A three-letter code is returned in capitals without looking it up, and so is a text of any
    // other length.
    if (codigo.size() != 2)
        return codigo;
    // Each entry takes six characters, two for the short code, three for the long one and a blank,
    // so steps of six compare only real short codes: "PT" meets "PTPRT" and gives "PRT". An entry
    // added to the table must keep its closing blank, or all those after it shift.
    const QLatin1String tabla(kPaisesISO);
    for (qsizetype i = 0; i + 5 <= tabla.size(); i += 6)
        if (tabla.sliced(i, 2) == codigo)
            return QString(tabla.sliced(i + 2, 3));
    return codigo;
}

namespace {

// An address: in Spain with its post code and town, or abroad (a country
// code other than Spain's) with the post code and town in one text.
void EscribirDireccion(TTextoFacturae& t, const QString& Direccion, const QString& CodigoPostal,
                       const QString& Poblacion, const QString& Provincia, const QString& CodigoPais)
{
    // The country is converted before it is compared, so "ES", "ESP" and a blank all lead to the
    // Spanish form. Both branches leave one element open, which the common Cerrar() at the end
    // closes.
    const QString pais = CodigoPaisFacturae(CodigoPais);
    if (pais == QLatin1String("ESP")) {
        t.Abrir(QStringLiteral("AddressInSpain"));
        t.Texto(QStringLiteral("Address"), Direccion, kMaxDireccion);
        t.Texto(QStringLiteral("PostCode"), CodigoPostal);
        t.Texto(QStringLiteral("Town"), Poblacion, kMaxPoblacion);
        t.Texto(QStringLiteral("Province"), Provincia, kMaxProvincia);
        t.Texto(QStringLiteral("CountryCode"), pais);
    } else {
        t.Abrir(QStringLiteral("OverseasAddress"));
        t.Texto(QStringLiteral("Address"), Direccion, kMaxDireccion);
        // The outer trim removes the joining blank when the post code or the town is missing. The
        // two share the length allowed for a town.
        t.Texto(QStringLiteral("PostCodeAndTown"), (CodigoPostal.trimmed() + u' ' + Poblacion.trimmed()).trimmed(),
                kMaxPoblacion);
        t.Texto(QStringLiteral("Province"), Provincia, kMaxProvincia);
        t.Texto(QStringLiteral("CountryCode"), pais);
    }
    t.Cerrar();
}

// With the four codes empty nothing is written, since the block cannot stand without a centre.
void EscribirCentros(TTextoFacturae& t, const TFacturaeEnCurso& d)
{
    bool alguno = false;
    for (const QString& c : d.Centros)
        alguno = alguno || !c.isEmpty();
    if (!alguno)
        return;
    const QVariant cliente = d.Factura.Valor(QStringLiteral("Codigo"));
    fw::db::TDbConnection* conexion = TMDOdette::Conexion();
    t.Abrir(QStringLiteral("AdministrativeCentres"));
    // The role comes from the position in the list, not from the order written: with only the
    // first and third codes filled, the roles are "01" and "03". d.Centros must hold at least four
    // entries.
    for (int i = 0; i < 4; ++i) {
        const QString& codigo = d.Centros.at(i);
        if (codigo.isEmpty())
            continue;
        // A new row on each pass keeps a centre that is not found from taking the address of the
        // one before it. It is still written, with its code and role. The outer join likewise
        // keeps a centre whose country is not in the table.
        TFilaEDI centro;
        if (conexion)
            GrabacionEDI::LeerFilaEDI(
                QStringLiteral("SELECT C.TipoRol, C.Direccion, C.CodigoPostal, C.Poblacion, C.Provincia, "
                               "PA.CodigoPaisISO AS CodigoPaisISO FROM CENTRO C LEFT OUTER JOIN PAIS PA "
                               "ON C.Pais = PA.Nombre WHERE C.CodigoCliente = ? AND C.CodigoCentro = ?"),
                {cliente, codigo}, centro);
        t.Abrir(QStringLiteral("AdministrativeCentre"));
        t.Texto(QStringLiteral("CentreCode"), codigo, kMaxCodigoCentro);
        t.Texto(QStringLiteral("RoleTypeCode"), QStringLiteral("0") + QString::number(i + 1));
        EscribirDireccion(t, centro.Texto(QStringLiteral("Direccion")), centro.Texto(QStringLiteral("CodigoPostal")),
                          centro.Texto(QStringLiteral("Poblacion")), centro.Texto(QStringLiteral("Provincia")),
                          centro.Texto(QStringLiteral("CodigoPaisISO")));
        t.Cerrar();
    }
    t.Cerrar();
}

QString RegimenIvaEmpresa()
{
    // The table is looked for in the catalogue before it is queried, so a company without it gives
    // an empty regime instead of a failed query. PeriodoImpositivoFacturae() then takes the
    // quarter.
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c || c->TableCatalog(c->LogicalDatabase(), QStringLiteral("PARACONT")).Columns.isEmpty())
        return QString();
    return GrabacionEDI::ValorEDI(QStringLiteral("SELECT RegimenIva FROM PARACONT ORDER BY IdRegistro LIMIT 1"), {})
        .toString()
        .trimmed();
}

// Writes inside the open "InvoiceHeader", after "InvoiceClass", and only for an invoice that
// states which one it corrects.
void EscribirRectificativa(TTextoFacturae& t, const TFacturaeEnCurso& d)
{
    const TFilaEDI& f = d.Factura;
    const QString rectificada = f.Texto(QStringLiteral("NumeroFacturaRectificada")).trimmed();
    t.Abrir(QStringLiteral("Corrective"));
    t.Texto(QStringLiteral("InvoiceNumber"), rectificada, kMaxNumeroFactura);
    t.Texto(QStringLiteral("ReasonCode"), QStringLiteral("80"));
    t.Texto(QStringLiteral("ReasonDescription"), QStringLiteral("Cálculo de cuotas repercutidas"));
    QDate inicio, fin;
    // The period is that of the date of the invoice being written.
    PeriodoImpositivoFacturae(f.Fecha(QStringLiteral("Fecha")).date(), RegimenIvaEmpresa(), inicio, fin);
    t.Abrir(QStringLiteral("TaxPeriod"));
    t.Fecha(QStringLiteral("StartDate"), inicio);
    t.Fecha(QStringLiteral("EndDate"), fin);
    t.Cerrar();
    // Another type, or none, leaves out both the method and its description.
    const QString tipo = f.Texto(QStringLiteral("TipoFacturaRectificativa")).trimmed();
    if (tipo == QLatin1String("Sustitucion")) {
        t.Texto(QStringLiteral("CorrectionMethod"), QStringLiteral("01"));
        t.Texto(QStringLiteral("CorrectionMethodDescription"), QStringLiteral("Rectificación íntegra"));
    } else if (tipo == QLatin1String("Diferencias")) {
        t.Texto(QStringLiteral("CorrectionMethod"), QStringLiteral("02"));
        t.Texto(QStringLiteral("CorrectionMethodDescription"), QStringLiteral("Rectificación por diferencias"));
    }
    // Only the 3.2.2 schema has the corrected invoice's date; an invoice
    // that cannot be found leaves it out.
    if (d.FechaRectificada && d.Version == QLatin1String("3.2.2")) {
        // The field can name several invoices, and only the first one's date is looked up.
        const int primera = PrimeraFacturaRectificada(rectificada);
        if (primera != 0) {
            const QVariant fecha =
                GrabacionEDI::ValorEDI(QStringLiteral("SELECT Fecha FROM FACTURA WHERE NumeroFactura = ?"), {primera});
            // The value goes through a row so that TFilaEDI::Fecha() converts it as it does any
            // other date of the document.
            TFilaEDI fila;
            fila.Poner(QStringLiteral("Fecha"), fecha);
            if (fila.Fecha(QStringLiteral("Fecha")).isValid() && !fecha.isNull())
                t.Fecha(QStringLiteral("InvoiceIssueDate"), fila.Fecha(QStringLiteral("Fecha")).date());
        }
    }
    t.Cerrar();
}

} // namespace

// Must be the first to write, because the XML declaration has to head the document. It leaves
// "namespace:Facturae", "Invoices" and "Invoice" open for EscribirCuerpoFacturae() to go on with;
// EscribirCierreFacturae() closes them.
void EscribirCabeceraFacturae(TTextoFacturae& t, const TFacturaeEnCurso& d)
{
    const TFilaEDI& f = d.Factura;
    const TFilaEDI& e = d.Empresa;
    const auto texto = [&f](const char* Campo) { return f.Texto(QLatin1String(Campo)).trimmed(); };
    const QString cif = texto("CIF");
    const QString moneda = texto("DescripcionMoneda").toUpper();

    // Goes through Linea() and not Abrir(), because the declaration has no closing tag and must
    // not stay on the stack.
    t.Linea(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"));
    // The prefix is part of the name put on the stack, so the closing tag repeats it; it has to be
    // the same prefix that the last attribute declares.
    t.Abrir(QStringLiteral("namespace:Facturae"),
            QStringLiteral("xmlns:namespace2=\"http://uri.etsi.org/01903/v1.2.2#\" "
                           "xmlns:namespace3=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:namespace=\"")
                + EspacioNombresFacturae(d.Version) + u'"');

    // File header and its batch of one invoice, which states that invoice's
    // own totals; the version stands on the header's own line.
    const TTotalesFacturae totales = TotalesFacturae(f);
    // The three amounts are written in the schema's order, each as an element with its own
    // "TotalAmount" inside.
    const std::pair<const char*, double> lote[] = {{"TotalInvoicesAmount", totales.TotalFactura},
                                                   {"TotalOutstandingAmount", totales.Pendiente},
                                                   {"TotalExecutableAmount", totales.Ejecutable}};
    t.Abrir(QStringLiteral("FileHeader"), QString(),
            QStringLiteral("<SchemaVersion>") + d.Version + QStringLiteral("</SchemaVersion>"));
    t.Texto(QStringLiteral("Modality"), QStringLiteral("I"));
    t.Texto(QStringLiteral("InvoiceIssuerType"), QStringLiteral("EM"));
    t.Abrir(QStringLiteral("Batch"));
    // The identifier joins the customer's tax number and the invoice number: "B12345678" and 1234
    // give "B123456781234".
    t.Texto(QStringLiteral("BatchIdentifier"), cif + QString::number(d.NumeroFactura), 70);
    t.Texto(QStringLiteral("InvoicesCount"), QStringLiteral("1"));
    for (const auto& [total, importe] : lote) {
        t.Abrir(QLatin1String(total));
        t.Numero(QStringLiteral("TotalAmount"), importe);
        t.Cerrar();
    }
    t.Texto(QStringLiteral("InvoiceCurrencyCode"), moneda);
    t.Cerrar(); // Batch
    t.Cerrar(); // FileHeader

    // The parties.
    t.Abrir(QStringLiteral("Parties"));
    t.Abrir(QStringLiteral("SellerParty"));
    const QString cifEmpresa = e.Texto(QStringLiteral("CIF")).trimmed();
    // The type decides both the code written here and the element that follows, "LegalEntity" or
    // "Individual"; working it out once keeps the two in agreement.
    const QString tipoEmpresa = TipoPersonaFacturae(cifEmpresa);
    t.Abrir(QStringLiteral("TaxIdentification"));
    t.Texto(QStringLiteral("PersonTypeCode"), tipoEmpresa);
    t.Texto(QStringLiteral("ResidenceTypeCode"), QStringLiteral("R"));
    t.Texto(QStringLiteral("TaxIdentificationNumber"), cifEmpresa, 30);
    t.Cerrar();
    const QString razon = e.Texto(QStringLiteral("RazonSocial")).trimmed();
    if (tipoEmpresa == QLatin1String("J")) {
        t.Abrir(QStringLiteral("LegalEntity"));
        t.Texto(QStringLiteral("CorporateName"), razon, kMaxRazonSocial);
    } else {
        // The company's name is held in one text, and the schema demands a first surname for a
        // person, so the same text fills both elements.
        t.Abrir(QStringLiteral("Individual"));
        t.Texto(QStringLiteral("Name"), razon, kMaxNombre);
        t.Texto(QStringLiteral("FirstSurname"), razon, kMaxNombre);
    }
    // The seller's country is fixed as Spain, so its address takes the Spanish form whatever the
    // company row says.
    EscribirDireccion(t, e.Texto(QStringLiteral("Direccion")).trimmed(),
                      e.Texto(QStringLiteral("CodigoPostal")).trimmed(), e.Texto(QStringLiteral("Poblacion")).trimmed(),
                      e.Texto(QStringLiteral("Provincia")).trimmed(), QStringLiteral("ESP"));
    const QString correo = e.Texto(QStringLiteral("DirecCorreoElectronico")).trimmed();
    if (!correo.isEmpty()) {
        t.Abrir(QStringLiteral("ContactDetails"));
        t.Texto(QStringLiteral("ElectronicMail"), correo, kMaxCorreo);
        t.Cerrar();
    }
    t.Cerrar(); // LegalEntity / Individual
    t.Cerrar(); // SellerParty

    t.Abrir(QStringLiteral("BuyerParty"));
    const QString tipoCliente = TipoPersonaFacturae(cif);
    t.Abrir(QStringLiteral("TaxIdentification"));
    t.Texto(QStringLiteral("PersonTypeCode"), tipoCliente);
    t.Texto(QStringLiteral("ResidenceTypeCode"), TipoResidenciaFacturae(texto("OrigenCliente")));
    t.Texto(QStringLiteral("TaxIdentificationNumber"), cif, 30);
    t.Cerrar();
    // The centres have to stand between the tax identification and the buyer's name and address.
    EscribirCentros(t, d);
    const QString nombre = texto("Nombre");
    if (tipoCliente == QLatin1String("J")) {
        t.Abrir(QStringLiteral("LegalEntity"));
        t.Texto(QStringLiteral("CorporateName"), nombre, kMaxRazonSocial);
    } else {
        t.Abrir(QStringLiteral("Individual"));
        t.Texto(QStringLiteral("Name"), nombre, kMaxNombre);
        t.Texto(QStringLiteral("FirstSurname"), nombre, kMaxNombre);
    }
    EscribirDireccion(t, texto("Direccion"), texto("CodigoPostal"), texto("Poblacion"), texto("Provincia"),
                      texto("CodigoPaisISO"));
    t.Cerrar(); // LegalEntity / Individual
    t.Cerrar(); // BuyerParty
    t.Cerrar(); // Parties

    // The invoice header and its issue data.
    t.Abrir(QStringLiteral("Invoices"));
    t.Abrir(QStringLiteral("Invoice"));
    t.Abrir(QStringLiteral("InvoiceHeader"));
    t.Texto(QStringLiteral("InvoiceNumber"), QString::number(d.NumeroFactura), kMaxNumeroFactura);
    t.Texto(QStringLiteral("InvoiceDocumentType"), QStringLiteral("FC"));
    // The number of the corrected invoice is the only sign of a corrective one: it sets the class
    // and adds the "Corrective" block, so neither appears without the other.
    const bool rectificativa = !texto("NumeroFacturaRectificada").isEmpty();
    t.Texto(QStringLiteral("InvoiceClass"), rectificativa ? QStringLiteral("OR") : QStringLiteral("OO"));
    if (rectificativa)
        EscribirRectificativa(t, d);
    t.Cerrar();
    t.Abrir(QStringLiteral("InvoiceIssueData"));
    t.Fecha(QStringLiteral("IssueDate"), f.Fecha(QStringLiteral("Fecha")).date());
    t.Texto(QStringLiteral("InvoiceCurrencyCode"), moneda);
    // Taxes are stated in euros whatever the currency of the invoice.
    t.Texto(QStringLiteral("TaxCurrencyCode"), QStringLiteral("EUR"));
    t.Texto(QStringLiteral("LanguageName"), QStringLiteral("es"));
    t.Cerrar();
}

void EscribirCierreFacturae(TTextoFacturae& t)
{
    // Three calls for the three elements the heading left open. The names come from the stack, so
    // an element left open in the body would be closed here in place of "Invoice" and the document
    // would end unfinished.
    t.Cerrar(); // Invoice
    t.Cerrar(); // Invoices
    t.Cerrar(true); // namespace:Facturae, at the end of the last line
}

} // namespace Facturae
