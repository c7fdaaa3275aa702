// The fiscal invoice of a sales invoice or of a row of the issued-invoices
// book (GetFacturaFiscal).
#include "tax/fiscal/TMDCFactura.h"

#include "accounting/TMDContabilidad.h"
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace facturaFiscal {

// The row's values by column name (case-insensitive, as the engines name
// them); a missing column throws the data layer's field error.
class TFilaFiscal {
public:
    // Holds a reference and no copy, so the record must outlive this reader. GetFacturaFiscal
    // builds it over its own parameter, which does.
    explicit TFilaFiscal(const QSqlRecord& Fila) : fFila(Fila) { }
    QVariant Valor(const char* Nombre) const
    {
        const int i = fFila.indexOf(QLatin1String(Nombre));
        // Columns that only one kind of row has must be read behind the EsLibro test, as IvaCaja
        // or CIFCuenta are: reading them on the other kind ends here, with the exception.
        if (i < 0)
            throw fw::dataset::TDataSetError(QStringLiteral("No se encuentra el campo '") + QLatin1String(Nombre)
                                             + u'\'');
        return fFila.value(i);
    }
    // Null, and text of blanks alone, both come out as an empty string, so callers need no test
    // but isEmpty().
    QString Texto(const char* Nombre) const
    {
        const QVariant v = Valor(Nombre);
        return v.isNull() ? QString() : v.toString().trimmed();
    }
    double Numero(const char* Nombre) const { return fw::db::NumeroDeValor(Valor(Nombre)); }
    // The fraction is cut and not rounded: 2.9 gives 2.
    int Entero(const char* Nombre) const { return static_cast<int>(Numero(Nombre)); }
    // The data layer's empty date becomes an invalid QDate, which is what callers test with
    // isValid().
    QDate Fecha(const char* Nombre) const
    {
        const QDateTime f = fw::db::FechaDeValor(Valor(Nombre));
        return fw::EsFechaVacia(f) ? QDate() : f.date();
    }
    QTime Hora(const char* Nombre) const { return fw::db::HoraDeValor(Valor(Nombre)); }

private:
    const QSqlRecord& fFila;
};

// One merged VAT position: the slots of the same rate pair summed.
struct TPosicionIVA {
    // Both rates as text, VAT first, joined by a slash: 21 and 0 give "21/0". Slots merge when
    // these texts are equal, which avoids comparing doubles.
    QString Clave;
    // The three amounts are sums of values already passed through AlCambio; the two rates are
    // those of the first slot that had this key.
    double Base = 0, Iva = 0, Rgo = 0, PorcentajeIva = 0, PorcentajeRgo = 0;
};

// Throws instead of returning null, so the functions below use the reference without testing it.
fw::db::TDbConnection& Conexion()
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        throw fw::dataset::TDataSetError(QStringLiteral("No hay ninguna empresa activa"));
    return *c;
}

// Without the data module the function is empty, which matches none of the function names compared
// below: the number then counts as an ordinary invoice.
QString FuncionSerie(int Serie)
{
    return ModuloDatos ? ModuloDatos->GetFuncionSerie(Serie).trimmed() : QString();
}

// 0 means no series; callers strip a prefix from the number only above 0.
int SerieFactura(qlonglong Numero)
{
    return ModuloDatos ? ModuloDatos->GetSerie(static_cast<int>(Numero), QStringLiteral("Facturas")) : 0;
}

bool EsSimplificada(const QString& Funcion)
{
    return Funcion == QLatin1String("Facturas Simplificadas") || Funcion == QLatin1String("Facturas Autoencadenadas");
}

// Series and number of a document number: the number loses the series
// text it begins with, once, when the series is above 0.
void SerieYNumero(qlonglong Numero, const QString& TextoNumero, TCabecera& Cabecera)
{
    // With series 5, "500057" gives series "5" and number "00057": the rest is cut as text, so its
    // leading zeros stay. A number that does not begin with the series text is kept whole beside
    // the series.
    const int serie = SerieFactura(Numero);
    const QString textoSerie = QString::number(serie);
    Cabecera.SerieFactura = serie > 0 ? textoSerie : QString();
    Cabecera.NumFactura = TextoNumero;
    if (serie > 0 && TextoNumero.startsWith(textoSerie))
        Cabecera.NumFactura = TextoNumero.mid(textoSerie.size());
}

QString LeerRegimenIva()
{
    fw::db::TDbConnection& c = Conexion();
    // A company without accounting parameters has no regime of its own (a
    // failing read would spoil the invoice's transaction on PostgreSQL).
    if (c.TableCatalog(c.LogicalDatabase(), QStringLiteral("PARACONT")).Columns.isEmpty())
        return QString();
    // The order makes the choice steady should the table hold several rows: the one with the
    // lowest IdRegistro comes first.
    return c.Scalar(QStringLiteral("SELECT RegimenIva FROM PARACONT ORDER BY IdRegistro")).toString().trimmed();
}

// Callers convert each amount before adding it to a sum, since documents summed together may have
// different rates. Without the data module the amount stays as it is.
double AlCambio(double Valor, double Cambio)
{
    return ModuloDatos ? ModuloDatos->ValorAlCambio(Valor, Cambio, QString()) : Valor;
}

// The rectified references of the field: parenthesised parts removed, one
// per comma, sorted and without repeats of the same text.
QStringList NumerosRectificados(const QString& Campo)
{
    // The "?" makes the match stop at the first closing parenthesis. In "500057 (a), 500058 (b)" a
    // greedy match would run to the last one and swallow 500058. Removing the parts before the
    // split also keeps commas inside them from making false references.
    static const QRegularExpression parentesis(QStringLiteral("\\(.*?\\)"));
    QString texto = Campo;
    texto.remove(parentesis);
    // The set both sorts and drops repeats. The order is that of text, so "10" comes before "9";
    // blank pieces, as between two commas, are left out.
    std::set<QString> numeros;
    for (const QString& n : texto.split(u','))
        if (!n.trimmed().isEmpty())
            numeros.insert(n.trimmed());
    return QStringList(numeros.begin(), numeros.end());
}

// The document a reference names: on an invoice row its invoice number, on
// a book row the year and number of the book's document.
struct TDocumentoRectificado {
    // Stays 0 on invoice rows, where the number alone tells documents apart.
    int Ejercicio = 0;
    QString Numero;
    // Compares year and number; DocumentosRectificados relies on it to find a document already
    // listed.
    bool operator==(const TDocumentoRectificado&) const = default;
};

// The documents the field names, each once, in the order of its sorted
// references. Two texts may name one document ("500057" and "2025/500057"
// on a 2025 book row, "500057" and "0500057"): reported twice, its amounts
// would count twice. A number is kept as its value; a reference that is no
// number stays as written.
QList<TDocumentoRectificado> DocumentosRectificados(const TFilaFiscal& f, bool EsLibro, fw::db::TDbConnection& c)
{
    QList<TDocumentoRectificado> documentos;
    for (const QString& referencia : NumerosRectificados(f.Texto("NumeroFacturaRectificada"))) {
        TDocumentoRectificado d;
        d.Numero = referencia;
        // A reference with a slash carries its own year, so year and number are both taken out of
        // it; the row's year goes along as an argument.
        if (EsLibro && referencia.contains(u'/')) {
            const int ejercicio = f.Entero("Ejercicio");
            d.Numero = TMDContabilidad::GetValorCampoFraRectificada(QStringLiteral("NumeroFacturaRectificada"),
                                                                    referencia, ejercicio);
            d.Ejercicio =
                TMDContabilidad::GetValorCampoFraRectificada(QStringLiteral("Ejercicio"), referencia, ejercicio)
                    .toInt();
        } else if (EsLibro) {
            // A number alone names one document of the book, not every
            // year's document of that number: the year the accounting
            // summaries take for it.
            d.Ejercicio =
                TMDContabilidad::EjercicioFacturaEmitidaRectificada(c, referencia.toLongLong(), f.Entero("Ejercicio"));
        }
        // "0500057" is read as 500057 and written back as "500057", so it equals the plain
        // reference in the test below. Without this step the comparison of texts would let the
        // same document in twice.
        bool esNumero = false;
        const qlonglong valor = d.Numero.toLongLong(&esNumero);
        if (esNumero)
            d.Numero = QString::number(valor);
        if (!documentos.contains(d))
            documentos.append(d);
    }
    return documentos;
}

// The first rectified number, to find out whether the corrective invoice
// corrects a simplified one.
QString PrimeraRectificada(const QString& Campo)
{
    // Takes the first reference as written, not the first of the sorted list: "9,10" gives "9"
    // here, while NumerosRectificados begins with "10". Without a comma the whole text is the
    // reference.
    static const QRegularExpression parentesis(QStringLiteral("\\(.*?\\)"));
    QString texto = Campo;
    texto.remove(parentesis);
    return texto.section(u',', 0, 0).trimmed();
}

// Fills Factura.Rectificativa from the documents the row names, and leaves it untouched when it
// names none. The third-party mark must be known before the call, because it decides which number
// is reported for each document.
void Rectificativa(const TFilaFiscal& f, bool EsLibro, bool EmitidaPorTerceros, TFacturaFiscal& Factura)
{
    const QString campo = f.Texto("NumeroFacturaRectificada");
    if (campo.isEmpty())
        return;
    TRectificada r;
    r.Codigo = f.Texto("ClaveTipoFactura");
    // Only the exact text "Diferencias" gives "I"; every other value, an empty one included, gives
    // "S" and so makes the amounts below add up.
    r.Tipo = f.Texto("TipoFacturaRectificativa") == QLatin1String("Diferencias") ? QStringLiteral("I")
                                                                                   : QStringLiteral("S");
    fw::db::TDbConnection& c = Conexion();
    // The reading below goes by position: v[0] is the date, v[1] to v[3] the sums of base, VAT and
    // surcharge, v[4] the exchange rate. A change in this list must be carried there and to the
    // column count 5.
    const QString columnas = QStringLiteral(
        "SELECT Fecha, (BaseImponible1 + BaseImponible2 + BaseImponible3) AS BaseRectificada, "
        "(ImporteIVA1 + ImporteIVA2 + ImporteIVA3) AS CuotaRectificada, "
        "(ImporteRgo1 + ImporteRgo2 + ImporteRgo3) AS RecargoRectificada, Cambio ");
    for (const TDocumentoRectificado& documento : DocumentosRectificados(f, EsLibro, c)) {
        const QString& numero = documento.Numero;
        const QString sql = columnas
                            + (EsLibro ? QStringLiteral("FROM EMITIDA WHERE Ejercicio = ? AND NumeroDocumento = ?")
                                       : QStringLiteral("FROM FACTURA WHERE NumeroFactura = ?"));
        const QVariantList valores =
            EsLibro ? QVariantList{documento.Ejercicio, numero.toLongLong()} : QVariantList{numero.toLongLong()};
        TDetalleRectificada d;
        // A document that is not found adds no date and no amounts, but its number is still
        // reported, as the detail is appended outside this reading.
        c.ReadRows(sql, valores, 5, [&](const QVariant* v) {
            const QDateTime fecha = fw::db::FechaDeValor(v[0]);
            d.Cabecera.FechaExpedicion = fw::EsFechaVacia(fecha) ? QDate() : fecha.date();
            if (r.Tipo == QLatin1String("S")) {
                // The rate is that of the rectified document, not that of the corrective invoice,
                // since the amounts are its own.
                const double cambio = fw::db::NumeroDeValor(v[4]);
                r.BaseRectificada += AlCambio(fw::db::NumeroDeValor(v[1]), cambio);
                r.CuotaRectificada += AlCambio(fw::db::NumeroDeValor(v[2]), cambio);
                r.CuotaRecargoRectificada += AlCambio(fw::db::NumeroDeValor(v[3]), cambio);
            }
        });
        SerieYNumero(numero.toLongLong(), numero, d.Cabecera);
        // An invoice issued by a third party is known by its auxiliary number, so the series and
        // number just split are replaced. Book rows keep the split, their documents being looked
        // up in EMITIDA and not in FACTURA.
        if (EmitidaPorTerceros && !EsLibro) {
            d.Cabecera.SerieFactura.clear();
            d.Cabecera.NumFactura =
                c.Scalar(QStringLiteral("SELECT NumeroFacturaAuxiliar FROM FACTURA WHERE NumeroFactura = ?"),
                         {numero.toLongLong()})
                    .toString()
                    .trimmed();
        }
        r.FacturasRectificadas.append(d);
    }
    Factura.Rectificativa = r;
}

// The first match of the chain wins, so its order is part of the rule: under the "Simplificado"
// regime the key is "52" even for origin "REGE". "01" stays when nothing matches. Afterwards
// invoices and book rows each have their own overrides, which beat the key found by the chain.
QString ClaveRegimen(const TFilaFiscal& f, bool EsLibro, const QString& FuncionSerie, const QString& Regimen)
{
    const QString origen = f.Texto("Origen");
    // Matters here for origin "Extracomunitario" alone: with a non-subject slot the key is "01",
    // without one "02".
    const int nBaseNoSujeta = f.Entero("NBaseNoSujeta");
    QString clave = QStringLiteral("01");
    if (FuncionSerie == QLatin1String("Facturas Clave R.Especial 15"))
        clave = QStringLiteral("15");
    else if (Regimen == QLatin1String("Recargo de Equivalencia"))
        clave = QStringLiteral("51");
    else if (Regimen == QLatin1String("Simplificado"))
        clave = QStringLiteral("52");
    else if (origen == QLatin1String("Plaza-Exenta"))
        clave = QStringLiteral("08");
    else if (origen == QLatin1String("REGE"))
        clave = QStringLiteral("06");
    else if (origen == QLatin1String("Extracomunitario"))
        clave = nBaseNoSujeta > 0 ? QStringLiteral("01") : QStringLiteral("02");
    else if (origen == QLatin1String("Extracomunitario SP"))
        clave = QStringLiteral("01");
    else if (origen == QLatin1String("Nacional") && f.Texto("CausaExencion") == QLatin1String("E3"))
        clave = QStringLiteral("02");
    else if (f.Texto("VentanillaUnicaIVA") == QLatin1String("SI"))
        clave = QStringLiteral("17");
    else if (f.Texto("ClaveRegimenIVA") == QLatin1String("19"))
        clave = QStringLiteral("19");

    if (!EsLibro) {
        // Tested before the row's own key, so cash accounting wins over it, but on national
        // invoices only.
        if (Regimen == QLatin1String("IVA de Caja") && origen == QLatin1String("Nacional"))
            return QStringLiteral("07");
        // A key written on the invoice beats the derived one: derived "01" with "19" on the row
        // gives "19".
        const QString propia = f.Texto("ClaveRegimenIVA");
        return propia.isEmpty() ? clave : propia;
    }
    // A book row goes by its own cash mark, not by the company's present regime, and the mark also
    // wins over the lease keys below.
    if (f.Texto("IvaCaja") == QLatin1String("SI"))
        return QStringLiteral("07");
    if (f.Texto("TipoFuncionCuenta") == QLatin1String("Arrendamiento") && !f.Texto("SituacionInmuebleCuenta").isEmpty()) {
        // A lease: "11" when the entry withholds (a line on the withholding
        // creditor account), "12" when it does not.
        fw::db::TDbConnection& c = Conexion();
        const QString cuenta =
            c.Scalar(QStringLiteral("SELECT CodigoCuentaHPAcreedIRPF FROM PARACONT ORDER BY IdRegistro"))
                .toString()
                .trimmed();
        // Only the existence of a row counts: the value is valid when the entry has a line on that
        // account, and the account read is not used further.
        const bool retiene = c.Scalar(QStringLiteral("SELECT CodigoCuenta FROM APUNTE WHERE NumeroAsiento = ? AND "
                                                     "Ejercicio = ? AND CodigoCuenta = ?"),
                                      {f.Entero("NumeroAsiento"), f.Entero("Ejercicio"), cuenta})
                                 .isValid();
        return retiene ? QStringLiteral("11") : QStringLiteral("12");
    }
    return clave;
}

} // namespace facturaFiscal

QString TMDCFacturaExt::RutinasRedefinidas;

// One instance, built at the first call and shared by all callers: what one sets through the
// reference, the others see.
TMDCFacturaExt& TMDCFacturaExt::Hooks()
{
    static TMDCFacturaExt hooks;
    return hooks;
}

namespace TMDCFactura {

using namespace facturaFiscal;

// Empty when the company has no accounting parameters; throws when no company is active.
QString RegimenIvaEmpresa()
{
    return LeerRegimenIva();
}

bool EstaRedefinida(const QString& Nombre)
{
    // Names are looked for with a colon on each side, so the list must begin and end with one: in
    // ":Uno:Dos:" "Dos" is found, while "Do" is not. The comparison heeds case.
    return TMDCFacturaExt::RutinasRedefinidas.contains(u':' + Nombre + u':');
}

// Reads the first row only. A failed statement throws with the database's text, while no row gives
// an empty record, which GetFacturaFiscal turns into a null invoice. The record is returned by
// value and so outlives the query.
QSqlRecord LeerFilaFiscal(const QString& Sentencia, const QVariantList& Valores)
{
    fw::db::TDbConnection& c = Conexion();
    fw::db::TDbError error;
    std::unique_ptr<QSqlQuery> q = c.Select(Sentencia, Valores, &error);
    if (!q)
        throw fw::dataset::TDataSetError(error.Text);
    return q->next() ? q->record() : QSqlRecord();
}

// The steps depend on their order: the merged positions of step 1 feed the amounts and the
// breakdown, the series function of step 3 decides on simplified invoices and the regime key, and
// the operation date of step 10 decides whether an exemption is declared. Numero must be the
// number of the document in Fila, as series and issuer are found by it. An empty row gives null.
std::unique_ptr<TFacturaFiscal> GetFacturaFiscal(const QSqlRecord& Fila, bool EsServicios, bool EsLibro,
                                                 qlonglong Numero)
{
    if (Fila.isEmpty())
        return nullptr;
    const TFilaFiscal f(Fila);
    auto factura = std::make_unique<TFacturaFiscal>();
    TFacturaFiscal& r = *factura;
    const double cambio = f.Numero("Cambio");
    // The number, 1 to 3, of the slot that holds the non-subject base; 0 when there is none.
    const int nBaseNoSujeta = f.Entero("NBaseNoSujeta");
    const QString origen = f.Texto("Origen");
    const QString causaExencion = f.Texto("CausaExencion");

    // 1, 2: the slots merged by rate pair, the zero rate first.
    QList<TPosicionIVA> posiciones;
    static const char* const bases[] = {"BaseImponible1", "BaseImponible2", "BaseImponible3"};
    static const char* const ivas[] = {"ImporteIVA1", "ImporteIVA2", "ImporteIVA3"};
    static const char* const rgos[] = {"ImporteRgo1", "ImporteRgo2", "ImporteRgo3"};
    static const char* const pivas[] = {"PorcentajeIVA1", "PorcentajeIVA2", "PorcentajeIVA3"};
    static const char* const prgos[] = {"PorcentajeRgo1", "PorcentajeRgo2", "PorcentajeRgo3"};
    for (int n = 1; n <= 3; ++n) {
        const double base = f.Numero(bases[n - 1]), iva = f.Numero(ivas[n - 1]);
        // An unused slot is skipped, but one with VAT and no base is kept. The non-subject slot
        // stays out of the positions, as steps 11 and 17 deal with it separately.
        if ((base == 0 && iva == 0) || nBaseNoSujeta == n)
            continue;
        const double piva = f.Numero(pivas[n - 1]), prgo = f.Numero(prgos[n - 1]);
        // Two slots at 21 and 0 with bases 100 and 50 share the key "21/0" and end as one position
        // with base 150.
        const QString clave = fw::NumeroGeneralRegional(piva) + u'/' + fw::NumeroGeneralRegional(prgo);
        auto it = std::find_if(posiciones.begin(), posiciones.end(),
                               [&](const TPosicionIVA& p) { return p.Clave == clave; });
        if (it == posiciones.end()) {
            // Appending may move the list's storage, so the iterator is taken anew instead of
            // reusing the old one.
            posiciones.append({clave, 0, 0, 0, piva, prgo});
            it = posiciones.end() - 1;
        }
        it->Base += AlCambio(base, cambio);
        it->Iva += AlCambio(iva, cambio);
        it->Rgo += AlCambio(f.Numero(rgos[n - 1]), cambio);
    }
    // Stable, so the other rates keep their slot order: 21, 0, 10 become 0, 21, 10. The slash in
    // the prefix keeps a rate such as 0.5 from passing for zero.
    std::stable_partition(posiciones.begin(), posiciones.end(),
                          [](const TPosicionIVA& p) { return p.Clave.startsWith(QLatin1String("0/")); });

    // 3: the series of the number.
    const int serie = SerieFactura(Numero);
    const QString funcion = FuncionSerie(serie);

    // 4: the recipient's identity.
    QString claveId = f.Texto("ClaveIdPaisResidencia");
    // No key counts as "1", the national recipient, which is tested below and leads to a plain
    // NIF.
    if (claveId.isEmpty())
        claveId = QStringLiteral("1");
    QString pais = ModuloDatos ? ModuloDatos->GetCodigoPaisISO(f.Texto("CodigoPais")).trimmed() : QString();
    if (pais.isEmpty())
        pais = QStringLiteral("ES");
    QString id = f.Texto("CIF");
    // Only book rows have the account's columns; an invoice without CIF keeps an empty identity.
    if (EsLibro && id.isEmpty())
        id = f.Texto("CIFCuenta");
    const bool nacional = claveId == QLatin1String("1");

    // 5: simplified, or correcting a simplified one.
    r.Cabecera.FacturaSimplificada = EsSimplificada(funcion);
    const QString rectificada = f.Texto("NumeroFacturaRectificada");
    // The corrective series does not tell by itself whether the invoice is simplified: the series
    // of the first document it corrects does.
    if (funcion == QLatin1String("Facturas Rectificativas") && !rectificada.isEmpty()) {
        const QString primera = PrimeraRectificada(rectificada);
        if (EsSimplificada(FuncionSerie(SerieFactura(primera.toLongLong()))))
            r.Cabecera.FacturaSimplificada = true;
    }

    // 6: the issuer, the invoice's accounting company.
    const QString empresa = ModuloDatos ? ModuloDatos->GetDatosEmpresaContable(static_cast<int>(Numero)) : QString();
    QString valor;
    ValorParametro(QStringLiteral("CIF"), empresa, valor);
    r.Emisor.NIF = valor.trimmed();
    ValorParametro(QStringLiteral("RazonSocial"), empresa, valor);
    r.Emisor.ApellidosNombreRazonSocial = valor.trimmed();

    // 7: the recipient.
    if (!r.Cabecera.FacturaSimplificada) {
        // Reached only for invoices that are not simplified; the others leave the recipient blank.
        // A national one goes by NIF, except with exemption cause "E5", where country and type
        // "02" go with the identity.
        if (nacional) {
            if (causaExencion == QLatin1String("E5"))
                r.Destinatario.IDOtro = TIdOtro{pais, QStringLiteral("02"), id};
            else
                r.Destinatario.NIF = id;
        } else {
            // The key gets a zero in front, "4" giving "04", and the identity is cut to 20
            // characters.
            r.Destinatario.IDOtro = TIdOtro{pais, u'0' + claveId, id.left(20)};
        }
        if (EsLibro) {
            // The name on the book row comes first, then the account's company name, then the
            // account's title.
            QString nombre = f.Texto("Nombre");
            if (nombre.isEmpty())
                nombre = f.Texto("RazonSocialCuenta");
            if (nombre.isEmpty())
                nombre = f.Texto("TituloCuenta");
            r.Destinatario.ApellidosNombreRazonSocial = nombre;
        } else {
            const QString razon = f.Texto("RazonSocial");
            r.Destinatario.ApellidosNombreRazonSocial = razon.isEmpty() ? f.Texto("Nombre") : razon;
            r.Destinatario.CodigoPostal = f.Texto("CodigoPostal");
            r.Destinatario.Direccion = f.Texto("Direccion");
        }
    }

    // 8: the number.
    r.EmitidaPorTerceros = f.Texto("EsFacturaTerceros") == QLatin1String("SI");
    // The auxiliary number is reported whole and the series left unset, even when Numero belongs
    // to one.
    if (r.EmitidaPorTerceros) {
        r.Cabecera.NumFactura = f.Texto("NumeroFacturaAuxiliar");
    } else {
        const QString numero = EsLibro ? f.Texto("NumeroDocumento") : f.Texto("NumeroFactura");
        const QString textoSerie = QString::number(serie);
        r.Cabecera.SerieFactura = serie > 0 ? textoSerie : QString();
        r.Cabecera.NumFactura = numero;
        // The same split as in SerieYNumero, with the series already known: series 5 and "500057"
        // give "00057".
        if (serie > 0 && numero.startsWith(textoSerie))
            r.Cabecera.NumFactura = numero.mid(textoSerie.size());
    }
    r.Cabecera.FechaExpedicion = f.Fecha("Fecha");
    if (!EsLibro)
        r.Cabecera.HoraExpedicion = f.Hora("Hora");

    // 9: corrective data.
    Rectificativa(f, EsLibro, r.EmitidaPorTerceros, r);

    // 10: operation data.
    QDate fechaOperacion;
    if (EsLibro) {
        fechaOperacion = f.Fecha("FechaOperacion");
        // The date is reported only when it differs from the issue date, but the local variable
        // keeps it in either case, because the exemption test of step 16 needs it.
        if (fechaOperacion.isValid() && fechaOperacion != r.Cabecera.FechaExpedicion)
            r.Datos.FechaOperacion = fechaOperacion;
        r.Datos.DescripcionFactura = f.Texto("DescripcionOperacion");
        // Without a description of its own the row takes that of its accounting entry, provided
        // the accounting module exists.
        if (r.Datos.DescripcionFactura.isEmpty() && MDContabilidad)
            r.Datos.DescripcionFactura = MDContabilidad->GetDescripcionOperacion(
                f.Entero("Ejercicio"), f.Entero("NumeroAsiento"), QStringLiteral("Ventas"), 500);
    } else {
        // Unlike on a book row, the date is reported even when it equals the issue date. Without a
        // last operation it is invalid, and then no exemption is declared in step 16.
        const QDateTime ultima = TMDFacturacion::FechaUltimaOperacion(Numero, QString());
        fechaOperacion = fw::EsFechaVacia(ultima) ? QDate() : ultima.date();
        r.Datos.FechaOperacion = fechaOperacion;
        TListaLineasDetalleTicketBAI lineas;
        GetLineasDetalleParaTicketBAI(Numero, QString(), lineas);
        // One pass builds both the description, each line's text followed by a comma, and the list
        // of details.
        for (const TLineaDetalleTicketBAI& l : lineas) {
            r.Datos.DescripcionFactura += l.Descripcion + u',';
            r.Datos.Detalles.append(
                {l.Descripcion, l.Cantidad, l.PrecioSinIVA, l.ImporteDescuentoSinIVA, l.ImporteTotalConIVA});
        }
    }

    // 11, 12, 13: amounts.
    if (origen == QLatin1String("REGE"))
        for (const TPosicionIVA& p : posiciones)
            if (p.PorcentajeIva != 0)
                r.Datos.BaseImponibleACoste += p.Base;
    // The range test guards the index into bases: a slot number outside 1 to 3 gives 0 instead of
    // reading past the array.
    const double baseNoSujeta = nBaseNoSujeta >= 1 && nBaseNoSujeta <= 3
                                    ? AlCambio(f.Numero(bases[nBaseNoSujeta - 1]), cambio)
                                    : 0;
    if (!EsLibro) {
        r.Datos.ImporteTotalFactura = AlCambio(f.Numero("TotalFactura"), cambio);
    } else {
        static const QStringList soloBase = {QStringLiteral("Intracomunitario"), QStringLiteral("Inversion SP"),
                                             QStringLiteral("Autofactura"), QStringLiteral("Plaza-Exenta"),
                                             QStringLiteral("Intracomunitario SP")};
        // For these origins the total is made of bases alone: a position of 100 with 21 of VAT
        // adds 100, where any other origin adds 121.
        const bool base = soloBase.contains(origen);
        for (const TPosicionIVA& p : posiciones)
            r.Datos.ImporteTotalFactura += base ? p.Base : p.Base + p.Iva + p.Rgo;
    }
    // On a book row the total comes from the positions, which left the non-subject slot out, so
    // its base is added here.
    if (nBaseNoSujeta > 0)
        r.Datos.ImporteTotalFactura += baseNoSujeta;
    r.Datos.RetencionSoportada = EsLibro ? 0 : AlCambio(f.Numero("ImporteRetencionIRPF"), cambio);

    // 14: the regime key.
    r.Datos.ClaveRegimenIvaOpTrascendencia = ClaveRegimen(f, EsLibro, funcion, LeerRegimenIva());

    // 15: by invoice, or by kind of operation.
    TDesglose desglose;
    // Each part exists only when it has something to hold, and steps 16 and 17 test for that. An
    // invoice with one taxed slot and one non-subject slot has both.
    if (!posiciones.isEmpty())
        desglose.Sujeta = TSujeta();
    if (nBaseNoSujeta > 0)
        desglose.NoSujeta = TNoSujeta();

    // 16: the subject part.
    if (desglose.Sujeta) {
        // The space before "SP" is part of the test; "Inversion SP" and "Extracomunitario SP"
        // match, and the non-exempt detail then takes "S2" instead of "S1".
        const bool sp = origen.contains(QLatin1String(" SP"));
        // All the conditions must hold. With a cause on the row but no valid operation date, or
        // one before the starting day, a position without VAT goes among the non-exempt ones at
        // its zero rate.
        const bool exencionDeclarable = !causaExencion.isEmpty() && fechaOperacion.isValid()
                                        && fechaOperacion >= kInicioExencionesDeclaradas
                                        && f.Texto("ClaveTipoFactura") != QLatin1String("R2") && !sp;
        for (const TPosicionIVA& p : posiciones) {
            // With a declarable cause, a position of base 100 without VAT becomes the exempt part,
            // and one at 21 beside it still goes to the non-exempt detail.
            if (exencionDeclarable && p.Base != 0 && p.Iva == 0) {
                desglose.Sujeta->Exenta = TExenta{causaExencion, p.Base};
                continue;
            }
            // Made at the first position that needs it, so an invoice whose positions are all
            // exempt has no non-exempt part.
            if (!desglose.Sujeta->NoExenta)
                desglose.Sujeta->NoExenta = TNoExenta{sp ? QStringLiteral("S2") : QStringLiteral("S1"), {}};
            TDetalleNoExenta d{p.Base, p.PorcentajeIva, p.Iva};
            // Surcharge rate and amount are set together, and only when there is an amount, so a
            // detail without surcharge does not carry a zero one.
            if (p.Rgo != 0) {
                d.TipoRecargoEquivalencia = p.PorcentajeRgo;
                d.CuotaRecargoEquivalencia = p.Rgo;
            }
            desglose.Sujeta->NoExenta->DetalleIVA.append(d);
        }
    }

    // 17: the non-subject part.
    if (desglose.NoSujeta) {
        QString causa = f.Texto("CausaBaseNoSujeta");
        // A cause on the row wins; otherwise the amount decides, "RL" when there is one and "OT"
        // when it is 0.
        if (causa.isEmpty())
            causa = baseNoSujeta != 0 ? QStringLiteral("RL") : QStringLiteral("OT");
        desglose.NoSujeta->Causa = causa;
        desglose.NoSujeta->Importe = baseNoSujeta;
    }

    // Any one of these is enough: a foreign origin, with or without " SP", a recipient whose
    // residence key is not "1", or an identity that begins with a capital N.
    const bool porOperacion = origen.contains(QLatin1String("Intracomunitario"))
                              || origen.contains(QLatin1String("Extracomunitario")) || !nacional
                              || id.startsWith(u'N');
    if (porOperacion) {
        // Exactly one of the two breakdowns is set: here by kind of operation, with EsServicios
        // choosing between services and deliveries, or by invoice in the other branch.
        TDesgloseOperacion o;
        if (EsServicios)
            o.PrestacionServicios = desglose;
        else
            o.Entrega = desglose;
        r.Datos.DesgloseTipoOperacion = o;
    } else {
        r.Datos.DesgloseFactura = desglose;
    }
    return factura;
}

} // namespace TMDCFactura
