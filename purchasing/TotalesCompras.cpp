// Purchase-order and goods-receipt totals, and the order state procedure.
#include "purchasing/TotalesCompras.h"

#include "production/FuncionesPedidosClientes.h"
#include "purchasing/Compras_Interno.h"

#include "data/TModuloDatos.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresCrudos.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace fw::funciones {

using namespace fw::db;

namespace totalesCompras {

// Reads a database value as a number. Null, an invalid value and a text that is no number all
// become 0, so an empty percentage or amount simply adds nothing.
double NumeroTotales(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

// What the arithmetic needs of a document's header.
struct TCabeceraCompra {
    int CodigoMoneda = 0;
    // 0 means no rate was given, and Calcular then works with 1.
    double Cambio = 0;
    // The three discounts and RgoFinanciacion are percentages: 5 means 5 %. The packaging and
    // freight fields with Importe in their name are amounts in the document's currency.
    double DtoComercial = 0;
    double DtoEspecial = 0;
    double DtoPPago = 0;
    double RgoFinanciacion = 0;
    double ImporteEmbalaje = 0;
    QString TipoPortes;
    double ImportePortes = 0;
    double PorcentajeIVAPortes = 0;
    double PorcentajeRgoPortes = 0;
};

// The readers fill this structure by position as {Importe, PorcentajeIVA, PorcentajeRgo}, so the
// order of the fields must not change without changing them too.
struct TLineaCompra {
    double Importe = 0;
    double PorcentajeIVA = 0;
    double PorcentajeRgo = 0;
};

// What the arithmetic takes from the company beside the document: the
// general parameters of purchase totals and the decimals of currencies.
struct TReglasTotales {
    bool Cascada = true; // PARAGENE.DtosCascadaCompra is not "NO"
    bool RgoConIva = false; // PARAGENE.IVARgoFinanciacionCompra "SI"
    bool Invertido = false; // PARAGENE.TipoCambioInvertido "SI"
    QHash<int, int> Decimales; // MONEDA.Decimales of the currencies read
};

// The parameters, and the decimals of CodigoMoneda (every currency when
// CodigoMoneda is -1).
TReglasTotales LeerReglasTotales(TDbConnection& Conexion, int CodigoMoneda)
{
    // Starts from the defaults of the structure, which hold when PARAGENE has no row: discounts in
    // cascade, no VAT on the financing surcharge and the rate not inverted.
    TReglasTotales r;
    bool leido = false;
    Conexion.ReadRows(QStringLiteral("SELECT DtosCascadaCompra, IVARgoFinanciacionCompra, TipoCambioInvertido FROM "
                                     "PARAGENE ORDER BY IdRegistro"),
                      {}, 3, [&](const QVariant* v) {
                          // The reading hands over all the rows, but the one with the lowest
                          // IdRegistro decides and the others are passed over.
                          if (leido)
                              return;
                          leido = true;
                          // Only "NO" turns the cascade off; a null or empty value leaves it on.
                          // The other two parameters work the opposite way and need an explicit
                          // "SI".
                          r.Cascada = v[0].toString().trimmed() != QLatin1String("NO");
                          r.RgoConIva = v[1].toString().trimmed() == QLatin1String("SI");
                          r.Invertido = v[2].toString().trimmed() == QLatin1String("SI");
                      });
    QString sql = QStringLiteral("SELECT Codigo, Decimales FROM MONEDA");
    QVariantList valores;
    if (CodigoMoneda != -1) {
        sql += QStringLiteral(" WHERE Codigo = ?");
        valores << CodigoMoneda;
    }
    Conexion.ReadRows(sql, valores, 2, [&](const QVariant* v) {
        // A currency without a row gets no entry here, and Calcular then falls back on the
        // decimals of the base currency.
        r.Decimales.insert(static_cast<int>(NumeroTotales(v[0])), static_cast<int>(NumeroTotales(v[1])));
    });
    return r;
}

// Stores the reason if the caller wants one and answers false, so that a failing method can report
// and leave in a single return.
bool Fallo(TDbError* Error, const TDbError& Motivo)
{
    if (Error)
        *Error = Motivo;
    return false;
}

// The index of the pair (Iva, Rgo), added after the others when new; -1
// when ten pairs are taken already.
int Grupo(TTotalesCompra& T, double Iva, double Rgo)
{
    // The percentages are compared with a tolerance, because equal rates held as floating-point
    // numbers may differ in their last digits and would otherwise split one base into two.
    for (int i = 0; i < T.Grupos; ++i)
        if (std::fabs(T.PorcentajeIVA[i] - Iva) < 1e-9 && std::fabs(T.PorcentajeRgo[i] - Rgo) < 1e-9)
            return i;
    if (T.Grupos >= kMaximoGruposIVA)
        return -1;
    T.PorcentajeIVA[T.Grupos] = Iva;
    T.PorcentajeRgo[T.Grupos] = Rgo;
    // Answers the index of the pair just stored and then raises the count: with 2 pairs taken it
    // returns 2 and leaves Grupos at 3.
    return T.Grupos++;
}

// Packaging and freight of one receipt (or of the document itself).
struct TPortesCompra {
    double ImporteEmbalaje = 0;
    QString TipoPortes;
    double ImportePortes = 0;
    double PorcentajeIVAPortes = 0;
    double PorcentajeRgoPortes = 0;
};

// What an invoice adds to the arithmetic of a single document.
struct TOpcionesFactura {
    bool Factura = false;
    QString Origen;
    bool RgoSobreBaseMasIVA = false;
    QList<TPortesCompra> Portes; // one per receipt of the invoice
};

// Origins whose VAT the firm assesses itself: the supplier charges none of
// it (or only that of the second and third bases), nor the surcharge.
bool SinIVADelProveedor(const QString& Origen)
{
    // The origin is compared letter by letter, without trimming or ignoring case. An origin that
    // matches neither this function nor the next is charged VAT and surcharge in full.
    return Origen == QLatin1String("Intracomunitario") || Origen == QLatin1String("Plaza-Exenta");
}
bool IVAPrimeraBaseAutoliquidado(const QString& Origen)
{
    return Origen == QLatin1String("Inversion SP") || Origen == QLatin1String("Intracomunitario SP");
}

// An invoice's total and its three bases: the VAT the supplier charges by
// its origin, the surcharge too unless the origin is self-assessed, and a
// financing surcharge that bears no VAT entered as a VAT-free base in the
// first of the three places that takes it (none: *BasesInsuficientes, the
// total still holds it).
template <typename Redondeo>
void TotalFactura(TTotalesCompra& t, const QString& Origen, bool RgoConIva, const Redondeo& R,
                  bool* BasesInsuficientes)
{
    // These sums decide what goes into the total. The amounts per group in ImporteIVA and
    // ImporteRgo are left as calculated, even when the supplier does not charge them.
    long double iva = 0;
    long double rgo = 0;
    for (int i = 0; i < 3; ++i) {
        // With an "Inversion SP" origin and VAT of 21, 10 and 0 in the three places, the first is
        // skipped and 10 is charged.
        if (i > 0 || !IVAPrimeraBaseAutoliquidado(Origen))
            iva += t.ImporteIVA[i];
        rgo += t.ImporteRgo[i];
    }
    if (SinIVADelProveedor(Origen)) {
        iva = 0;
        rgo = 0;
    } else if (IVAPrimeraBaseAutoliquidado(Origen)) {
        rgo = 0;
    }
    // There is nothing to place when the surcharge already went into the bases with their VAT, or
    // when it is zero.
    bool colocado = RgoConIva || t.ImporteRgoFinanciacion == 0;
    for (int i = 0; i < 3 && !colocado; ++i) {
        // A place is taken if its base is empty or, failing that, if it bears no VAT. With bases
        // of 100 at 21 % and 50 at 0 %, a surcharge of 3 passes over the first and makes the
        // second 53. The VAT amounts were worked out earlier, so none is added for it.
        for (const bool vacia : {true, false}) {
            if ((vacia && t.BaseImponibleIVA[i] == 0) || (!vacia && t.ImporteIVA[i] == 0)) {
                t.BaseImponibleIVA[i] = R(static_cast<long double>(t.BaseImponibleIVA[i]) + t.ImporteRgoFinanciacion);
                // Raises the count to include a place that was empty until now, so that code going
                // through the first Grupos entries, such as TextoTotalesCompra, does not miss it.
                if (t.Grupos <= i)
                    t.Grupos = i + 1;
                colocado = true;
                break;
            }
        }
    }
    if (BasesInsuficientes)
        *BasesInsuficientes = !colocado;
    long double bases = 0;
    for (int i = 0; i < 3; ++i)
        bases += t.BaseImponibleIVA[i];
    // Once placed, the surcharge is already part of the three bases, and its separate field goes
    // to 0 so that it is not counted twice. Without a place it keeps the field and is added to the
    // sum here.
    if (!RgoConIva && t.ImporteRgoFinanciacion != 0) {
        t.BaseImponibleRgoFinanciacion = colocado ? 0 : t.ImporteRgoFinanciacion;
        if (!colocado)
            bases += t.ImporteRgoFinanciacion;
    }
    t.BaseImponible = R(bases);
    t.Impuestos = R(iva + rgo);
    t.Total = R(static_cast<long double>(t.BaseImponible) + t.Impuestos);
}

// The arithmetic shared by all the documents. Lines are gathered by their pair of rates, then each
// base takes the discounts, packaging and freight, the financing surcharge and at last the taxes.
// That order fixes what each percentage applies to. The result is built in t and copied to T at
// the end, so a refusal leaves T untouched.
bool Calcular(const TReglasTotales& Reglas, const TCabeceraCompra& C, const QList<TLineaCompra>& Lineas,
              const QString& Params, TTotalesCompra& T, TDbError* Error, const TOpcionesFactura& Factura = {},
              bool* BasesInsuficientes = nullptr)
{
    const bool enBase = Params.contains(QLatin1String("EnMonedaBase"), Qt::CaseInsensitive);
    // All the rounding below uses these decimals: those of the base currency when "EnMonedaBase"
    // is asked for or the document's currency is unknown, otherwise those of its own currency.
    const int decimales =
        enBase ? TModuloDatos::DecimalesMonedaBase : Reglas.Decimales.value(C.CodigoMoneda, TModuloDatos::DecimalesMonedaBase);
    const auto R = [&](long double x) { return RedondearDecimales(decimales, x); };
    const bool invertido = enBase && Reglas.Invertido;
    // A missing rate counts as 1, which also keeps the inverted conversion from dividing by zero.
    const long double cambio = C.Cambio == 0.0 ? 1.0L : static_cast<long double>(C.Cambio);
    // Converts and rounds each amount by itself, before it is added. At a rate of 1.25 an amount
    // of 10 becomes 12.5, or 8 when the rate is inverted. Without "EnMonedaBase" the amount passes
    // unchanged. Percentages do not go through here.
    const auto A = [&](double x) -> double {
        if (!enBase)
            return x;
        return R(invertido ? x / cambio : x * cambio);
    };
    const bool cascada = Reglas.Cascada;
    const bool rgoConIva = Reglas.RgoConIva;

    TTotalesCompra t;
    TDbError refusado;
    refusado.Class = TDbErrorClass::Other;
    refusado.Text = QStringLiteral("Más de %1 grupos de IVA y recargo en el documento").arg(kMaximoGruposIVA);
    // The subtotal adds up the lines before any discount; the bases start from the same converted
    // amounts, divided by rates.
    for (const TLineaCompra& l : Lineas) {
        const int g = Grupo(t, l.PorcentajeIVA, l.PorcentajeRgo);
        if (g < 0)
            return Fallo(Error, refusado);
        const double importe = A(l.Importe);
        t.Subtotal = R(static_cast<long double>(t.Subtotal) + importe);
        t.BaseImponibleIVA[g] = R(static_cast<long double>(t.BaseImponibleIVA[g]) + importe);
    }
    // Discounts are worked out per group, so that each base bears its own share. On 100 with 10, 5
    // and 2 %, the cascade takes 10, 4.50 and 1.71 and leaves 83.79; without it all three apply to
    // 100 and leave 83.
    for (int i = 0; i < t.Grupos; ++i) {
        long double b = t.BaseImponibleIVA[i];
        const double dc = R(C.DtoComercial / 100.0L * b);
        if (cascada)
            b -= dc;
        const double de = R(C.DtoEspecial / 100.0L * b);
        if (cascada)
            b -= de;
        const double dp = R(C.DtoPPago / 100.0L * b);
        // In cascade b has already lost the first two discounts and just the third is missing;
        // otherwise b is still the whole base and all three come off at once.
        b = cascada ? b - dp : b - dc - de - dp;
        t.BaseImponibleIVA[i] = R(b);
        t.ImporteDtoComercial = R(static_cast<long double>(t.ImporteDtoComercial) + dc);
        t.ImporteDtoEspecial = R(static_cast<long double>(t.ImporteDtoEspecial) + de);
        t.ImporteDtoPPago = R(static_cast<long double>(t.ImporteDtoPPago) + dp);
    }
    // An invoice brings one entry per receipt, each with its own rates. A single document is
    // treated as a list of one, taken from its header, so both go through the same loop.
    const QList<TPortesCompra> portes =
        Factura.Factura ? Factura.Portes
                        : QList<TPortesCompra>{{C.ImporteEmbalaje, C.TipoPortes, C.ImportePortes, C.PorcentajeIVAPortes,
                                                C.PorcentajeRgoPortes}};
    // Comes after the discounts, so packaging and freight are not reduced by them, and before the
    // financing surcharge, which does apply to them.
    for (const TPortesCompra& p : portes) {
        const double embalaje = A(p.ImporteEmbalaje);
        // Freight counts only when its type is "En Factura", in any case and with spaces around it
        // ignored; for other types it is 0. Packaging does not depend on the type.
        const double importePortes =
            p.TipoPortes.trimmed().compare(QLatin1String("En Factura"), Qt::CaseInsensitive) == 0 ? A(p.ImportePortes)
                                                                                                 : 0.0;
        t.ImporteEmbalaje = R(static_cast<long double>(t.ImporteEmbalaje) + embalaje);
        t.ImportePortes = R(static_cast<long double>(t.ImportePortes) + importePortes);
        // Without this exit, a document with no packaging or freight could open an empty group for
        // their rates and use up one of the limited places.
        if (embalaje == 0 && importePortes == 0)
            continue;
        const int g = Grupo(t, p.PorcentajeIVAPortes, p.PorcentajeRgoPortes);
        if (g < 0)
            return Fallo(Error, refusado);
        t.BaseImponibleIVA[g] = R(static_cast<long double>(t.BaseImponibleIVA[g]) + embalaje + importePortes);
    }
    // TotalFactura works with three places. The check has to wait until packaging and freight are
    // in, as their rates can open a fourth group.
    if (Factura.Factura && t.Grupos > 3) {
        TDbError tipos;
        tipos.Class = TDbErrorClass::Other;
        tipos.Text = QStringLiteral("¡La factura tiene más de tres tipos de IVA!");
        return Fallo(Error, tipos);
    }
    for (int i = 0; i < t.Grupos; ++i) {
        // On base plus VAT when the supplier charges it so.
        const long double sobre = Factura.RgoSobreBaseMasIVA
                                      ? static_cast<long double>(t.BaseImponibleIVA[i]) * (t.PorcentajeIVA[i] / 100.0L + 1)
                                      : static_cast<long double>(t.BaseImponibleIVA[i]);
        // On a base of 100 with 21 % VAT, a surcharge of 2 % is 2.00, or 2.42 when the supplier
        // charges it on base plus VAT (121).
        const double rf = R(sobre * C.RgoFinanciacion / 100.0L);
        t.ImporteRgoFinanciacion = R(static_cast<long double>(t.ImporteRgoFinanciacion) + rf);
        // When the surcharge bears VAT it joins the base of its group here, before the taxes are
        // worked out, and so raises them.
        if (rgoConIva)
            t.BaseImponibleIVA[i] = R(static_cast<long double>(t.BaseImponibleIVA[i]) + rf);
    }
    // Without VAT the surcharge stays apart from the groups. It still enters the taxable total,
    // because base starts from this field; in the other case the field is 0 and nothing is added
    // twice.
    if (!rgoConIva)
        t.BaseImponibleRgoFinanciacion = t.ImporteRgoFinanciacion;
    long double base = t.BaseImponibleRgoFinanciacion;
    long double impuestos = 0;
    for (int i = 0; i < t.Grupos; ++i) {
        // VAT and surcharge are rounded group by group and then added, so the total of taxes
        // matches the amounts shown for each group.
        t.ImporteIVA[i] = R(static_cast<long double>(t.BaseImponibleIVA[i]) * t.PorcentajeIVA[i] / 100.0L);
        t.ImporteRgo[i] = R(static_cast<long double>(t.BaseImponibleIVA[i]) * t.PorcentajeRgo[i] / 100.0L);
        base += t.BaseImponibleIVA[i];
        impuestos += static_cast<long double>(t.ImporteIVA[i]) + t.ImporteRgo[i];
    }
    t.BaseImponible = R(base);
    t.Impuestos = R(impuestos);
    t.Total = R(static_cast<long double>(t.BaseImponible) + t.Impuestos);
    // For an invoice this replaces the taxable total, the taxes and the total just worked out, and
    // may move the financing surcharge into one of the bases.
    if (Factura.Factura)
        TotalFactura(t, Factura.Origen, rgoConIva, R, BasesInsuficientes);
    T = t;
    return true;
}

// The header columns the arithmetic reads, in TCabeceraCompra's order.
const char* const kColumnasCabecera = "CodigoMoneda, Cambio, DtoComercial, DtoEspecial, DtoPPago, RgoFinanciacion, "
                                      "ImporteEmbalaje, TipoPortes, ImportePortes, PorcentajeIVAPortes, "
                                      "PorcentajeRgoPortes";
// An offer carries neither packaging nor freight: they read as none.
const char* const kColumnasCabeceraOferta = "CodigoMoneda, Cambio, DtoComercial, DtoEspecial, DtoPPago, "
                                            "RgoFinanciacion, 0, '', 0, 0, 0";

// The numbers bound in one statement of a batch: well under the bound
// values the engines take (SQLite 32,766, PostgreSQL 65,535), so that a
// query's thousand rows take one reading of headers and one of lines.
constexpr int kNumerosPorLectura = 1000;

// A value as the engine read it, as a number (0 when null or not one) or
// a text, without making a QVariant of it: the batch reads thousands of
// lines.
double NumeroCrudo(const TRawValue& V)
{
    return NumeroDeValorCrudo(V);
}

QString TextoCrudo(const TRawValue& V)
{
    return TextoDeValorCrudo(V);
}

struct TDocumentoLeido {
    TCabeceraCompra Cabecera;
    QList<TLineaCompra> Lineas;
};

// The headers and lines of documents Numeros of one kind, a few hundred
// numbers per statement; the lines in their order. False when a
// statement fails (the reason in Fallo); a number without header is left
// out of Documentos.
bool LeerDocumentos(TDbConnection& Conexion, const QString& Cabecera, const QString& Lineas, const QString& Clave,
                    const QList<int>& Numeros, const QString& Params, const char* Columnas,
                    QHash<int, TDocumentoLeido>& Documentos, TDbError& Fallo)
{
    const bool sinAnulados = Params.contains(QLatin1String("ExcluirAnulados"), Qt::CaseInsensitive);
    // The numbers go in stretches: 2500 documents take three rounds of 1000, 1000 and 500.
    // Documentos gathers the results of all of them.
    for (qsizetype desde = 0; desde < Numeros.size(); desde += kNumerosPorLectura) {
        const QList<int> parte = Numeros.mid(desde, kNumerosPorLectura);
        QVariantList valores;
        for (const int n : parte)
            valores << n;
        // One question mark per number of this stretch; both statements use the same list.
        const QString lista = QStringList(parte.size(), QStringLiteral("?")).join(u',');
        if (!Conexion.ReadRawRows(
                QStringLiteral("SELECT ") + Clave + QStringLiteral(", ") + QLatin1String(Columnas)
                    + QStringLiteral(" FROM ") + Cabecera + QStringLiteral(" WHERE ") + Clave
                    + QStringLiteral(" IN (") + lista + u')',
                valores, 12,
                [&](const TRawValue* v) {
                    // Reading a header is what creates the entry in Documentos. The twelve columns
                    // are the key followed by the eleven of Columnas, so a change in that list
                    // must be repeated in these positions and in the count passed.
                    TCabeceraCompra& c = Documentos[static_cast<int>(NumeroCrudo(v[0]))].Cabecera;
                    c.CodigoMoneda = static_cast<int>(NumeroCrudo(v[1]));
                    c.Cambio = NumeroCrudo(v[2]);
                    c.DtoComercial = NumeroCrudo(v[3]);
                    c.DtoEspecial = NumeroCrudo(v[4]);
                    c.DtoPPago = NumeroCrudo(v[5]);
                    c.RgoFinanciacion = NumeroCrudo(v[6]);
                    c.ImporteEmbalaje = NumeroCrudo(v[7]);
                    c.TipoPortes = TextoCrudo(v[8]);
                    c.ImportePortes = NumeroCrudo(v[9]);
                    c.PorcentajeIVAPortes = NumeroCrudo(v[10]);
                    c.PorcentajeRgoPortes = NumeroCrudo(v[11]);
                },
                &Fallo))
            return false;
        QString sql = QStringLiteral("SELECT ") + Clave + QStringLiteral(", Importe, PorcentajeIVA, PorcentajeRgo FROM ")
                      + Lineas + QStringLiteral(" WHERE ") + Clave + QStringLiteral(" IN (") + lista + u')';
        // The state is added to valores after the header statement has used the list; its question
        // mark follows the IN list, so its value goes last. A null state counts as an empty text
        // and the line is kept.
        if (sinAnulados) {
            sql += QStringLiteral(" AND COALESCE(Estado, '') <> ?");
            valores << QStringLiteral("Anulado");
        }
        sql += QStringLiteral(" ORDER BY ") + Clave + QStringLiteral(", Linea");
        // The lines come in document order: the document is looked up
        // once per document, not once per line.
        int numero = 0;
        // Points into the hash. It stays good during the reading because lines do not insert
        // entries, and an insertion could move them.
        TDocumentoLeido* documento = nullptr;
        if (!Conexion.ReadRawRows(
                sql, valores, 4,
                [&](const TRawValue* v) {
                    const int n = static_cast<int>(NumeroCrudo(v[0]));
                    if (!documento || n != numero) {
                        numero = n;
                        // Uses find and not the [] operator, which would create an empty document
                        // for lines that have no header.
                        const auto it = Documentos.find(n);
                        documento = it != Documentos.end() ? &*it : nullptr;
                        if (!documento)
                            return;
                    }
                    documento->Lineas.append({NumeroCrudo(v[1]), NumeroCrudo(v[2]), NumeroCrudo(v[3])});
                },
                &Fallo))
            return false;
    }
    return true;
}

bool TotalesDocumento(TDbConnection& Conexion, const QString& Cabecera, const QString& Lineas, const QString& Clave,
                      int Numero, const QString& Params, TTotalesCompra& Totales, TDbError* Error,
                      const char* Columnas = kColumnasCabecera)
{
    // The result is cleared first, so a failure does not leave the totals of an earlier call
    // behind.
    Totales = TTotalesCompra();
    QHash<int, TDocumentoLeido> documentos;
    TDbError fallo;
    if (!LeerDocumentos(Conexion, Cabecera, Lineas, Clave, {Numero}, Params, Columnas, documentos, fallo))
        return Fallo(Error, fallo);
    const auto it = documentos.constFind(Numero);
    // A document that does not exist answers false without touching Error: the caller tells it
    // from a failed reading by the absence of a reason.
    if (it == documentos.cend())
        return false;
    // The parameters are read after the document, because its currency decides which decimals are
    // needed.
    return Calcular(LeerReglasTotales(Conexion, it->Cabecera.CodigoMoneda), it->Cabecera, it->Lineas, Params,
                    Totales, Error);
}

// True means that the readings succeeded, not that each number has totals: a document without
// header or refused by Calcular is missing from the hash. The caller has to look each number up.
bool TotalesDocumentos(TDbConnection& Conexion, const QString& Cabecera, const QString& Lineas, const QString& Clave,
                       const QList<int>& Numeros, const QString& Params, QHash<int, TTotalesCompra>& Totales,
                       TDbError* Error, const char* Columnas = kColumnasCabecera)
{
    Totales.clear();
    // Avoids a reading for nothing when there are no documents; the result is an empty hash and
    // true.
    if (Numeros.isEmpty())
        return true;
    QHash<int, TDocumentoLeido> documentos;
    TDbError fallo;
    if (!LeerDocumentos(Conexion, Cabecera, Lineas, Clave, Numeros, Params, Columnas, documentos, fallo))
        return Fallo(Error, fallo);
    // The documents may be in different currencies, so the decimals of all of them are read once,
    // instead of once per document.
    const TReglasTotales reglas = LeerReglasTotales(Conexion, -1);
    for (auto it = documentos.cbegin(); it != documentos.cend(); ++it) {
        TTotalesCompra t;
        // A document refused (more rate pairs than there is room for)
        // stays out, as its own reading answers false.
        if (Calcular(reglas, it->Cabecera, it->Lineas, Params, t, nullptr))
            Totales.insert(it.key(), t);
    }
    return true;
}

QString NumeroTexto(double Valor)
{
    // Fixed notation with eight decimals guarantees a decimal point, so the expression strips only
    // zeros after it: 12.50000000 becomes "12.5" and 100.00000000 becomes "100". The point is used
    // whatever the regional settings.
    return QString::number(Valor, 'f', 8).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace totalesCompras

using namespace totalesCompras;

// Params goes through unchanged: order lines do have a state, so "ExcluirAnulados" is honoured
// here, unlike in the receipt and the offer.
bool fnTalven_CalculaTotalesPedidoProveedor(TDbConnection& Conexion, int NumeroPedido, const QString& Params,
                                            TTotalesCompra& Totales, TDbError* Error)
{
    return TotalesDocumento(Conexion, QStringLiteral("PEDIDOC"), QStringLiteral("LPEDIDOC"),
                            QStringLiteral("NumeroPedido"), NumeroPedido, Params, Totales, Error);
}

bool fnTalven_CalculaTotalesRegEntrada(TDbConnection& Conexion, int NumeroRegistro, const QString& Params,
                                       TTotalesCompra& Totales, TDbError* Error)
{
    // Receipt lines have no state: nothing to leave out.
    QString params = Params;
    params.remove(QLatin1String("ExcluirAnulados"), Qt::CaseInsensitive);
    return TotalesDocumento(Conexion, QStringLiteral("ENTRADA"), QStringLiteral("LENTRADA"),
                            QStringLiteral("NumeroRegistro"), NumeroRegistro, params, Totales, Error);
}

bool fnTalven_CalculaTotalesOfertaProveedor(TDbConnection& Conexion, int NumeroOferta, const QString& Params,
                                            TTotalesCompra& Totales, TDbError* Error)
{
    // Offer lines are never "Anulado": nothing to leave out.
    QString params = Params;
    params.remove(QLatin1String("ExcluirAnulados"), Qt::CaseInsensitive);
    return TotalesDocumento(Conexion, QStringLiteral("OFERTAP"), QStringLiteral("LOFERTAP"),
                            QStringLiteral("NumeroOferta"), NumeroOferta, params, Totales, Error,
                            kColumnasCabeceraOferta);
}

// Handles one invoice as a list of one, so that single and batch calculation give the same result.
bool fnTalven_CalculaTotalesFacturaCompra(TDbConnection& Conexion, const QList<int>& Registros,
                                          const QList<TLineaFacturaCompra>& Lineas, int CodigoProveedor,
                                          const QString& Origen, TTotalesFacturaCompra& Totales, TDbError* Error)
{
    TFacturaCompraTotales f;
    f.Registros = Registros;
    f.Lineas = Lineas;
    f.CodigoProveedor = CodigoProveedor;
    QList<TFacturaCompraTotales> facturas{f};
    TDbError fallo;
    if (!CalculaTotalesFacturasCompra(Conexion, facturas, Origen, &fallo))
        return Fallo(Error, fallo);
    // Copied before looking at Correctos: a refused invoice still gives back the header data
    // already gathered, next to the false answer and its reason.
    Totales = facturas.first().Totales;
    if (!facturas.first().Correctos)
        return Fallo(Error, facturas.first().Error);
    return true;
}

// Reads the receipts and suppliers of all the invoices first and then calculates each from memory.
// False means that a reading failed; an invoice that cannot be calculated says so in its own
// Correctos and Error, and the rest go on.
bool CalculaTotalesFacturasCompra(TDbConnection& Conexion, QList<TFacturaCompraTotales>& Facturas,
                                  const QString& Origen, TDbError* Error)
{
    // Each receipt's header and lines, read for all the invoices at once.
    struct TEntradaLeida {
        TCabeceraCompra Cabecera;
        TPortesCompra Portes;
        double ImporteAnticipo = 0;
        QList<QPair<int, TLineaCompra>> Lineas; // by line number, in order
    };
    QHash<int, TEntradaLeida> entradas;
    QList<int> registros;
    QSet<int> proveedores;
    for (const TFacturaCompraTotales& f : std::as_const(Facturas)) {
        registros << f.Registros;
        proveedores.insert(f.CodigoProveedor);
    }
    // A receipt may appear in several invoices. std::unique only drops equal neighbours, hence the
    // sort before it.
    std::sort(registros.begin(), registros.end());
    registros.erase(std::unique(registros.begin(), registros.end()), registros.end());
    TDbError fallo;
    // Headers come first in each round, and the && skips the lines if they fail. The lines need
    // the entries the headers create: a line without one is ignored.
    const bool leidas = compras::PorListas(registros, [&](const QString& lista, const QVariantList& valores) {
        return Conexion.ReadRows(
                   QStringLiteral("SELECT NumeroRegistro, ") + QLatin1String(kColumnasCabecera)
                       + QStringLiteral(", ImporteAnticipo FROM ENTRADA WHERE NumeroRegistro IN (") + lista + u')',
                   valores, 13,
                   [&](const QVariant* v) {
                       TEntradaLeida& e = entradas[static_cast<int>(NumeroTotales(v[0]))];
                       TCabeceraCompra& c = e.Cabecera;
                       c.CodigoMoneda = static_cast<int>(NumeroTotales(v[1]));
                       c.Cambio = NumeroTotales(v[2]);
                       c.DtoComercial = NumeroTotales(v[3]);
                       c.DtoEspecial = NumeroTotales(v[4]);
                       c.DtoPPago = NumeroTotales(v[5]);
                       c.RgoFinanciacion = NumeroTotales(v[6]);
                       // Packaging and freight go to Portes, as for an invoice Calcular takes them
                       // from the list of receipts and not from the header.
                       e.Portes.ImporteEmbalaje = NumeroTotales(v[7]);
                       e.Portes.TipoPortes = v[8].toString();
                       e.Portes.ImportePortes = NumeroTotales(v[9]);
                       // The two rates are kept in both places: in Portes for the arithmetic, and
                       // in the header because the invoice reports those of its last receipt.
                       c.PorcentajeIVAPortes = e.Portes.PorcentajeIVAPortes = NumeroTotales(v[10]);
                       c.PorcentajeRgoPortes = e.Portes.PorcentajeRgoPortes = NumeroTotales(v[11]);
                       e.ImporteAnticipo = NumeroTotales(v[12]);
                   },
                   &fallo)
               && Conexion.ReadRows(
                   QStringLiteral("SELECT NumeroRegistro, Linea, Importe, PorcentajeIVA, PorcentajeRgo FROM LENTRADA "
                                  "WHERE NumeroRegistro IN (")
                       + lista + QStringLiteral(") ORDER BY NumeroRegistro, Linea"),
                   valores, 5,
                   [&](const QVariant* v) {
                       const auto it = entradas.find(static_cast<int>(NumeroTotales(v[0])));
                       if (it != entradas.end())
                           it->Lineas.append({static_cast<int>(NumeroTotales(v[1])),
                                              {NumeroTotales(v[2]), NumeroTotales(v[3]), NumeroTotales(v[4])}});
                   },
                   &fallo);
    });
    if (!leidas)
        return Fallo(Error, fallo);
    QHash<int, bool> rgoSobreBaseMasIVA;
    {
        QVariantList valores;
        for (const int p : std::as_const(proveedores))
            valores << p;
        const QString lista = fw::db::ListaValores(valores);
        // With no invoices there are no suppliers, and the query would carry an empty IN list.
        if (!valores.isEmpty()
            && !Conexion.ReadRows(QStringLiteral("SELECT Codigo, RgoFinancSBaseMasIVA FROM PROVEEDR WHERE Codigo IN (")
                                      + lista + u')',
                                  valores, 2,
                                  [&](const QVariant* v) {
                                      rgoSobreBaseMasIVA.insert(static_cast<int>(NumeroTotales(v[0])),
                                                                v[1].toString().trimmed() == QLatin1String("SI"));
                                  },
                                  &fallo))
            return Fallo(Error, fallo);
    }
    // The rules are read once per currency and shared by the invoices that use it.
    QHash<int, TReglasTotales> reglas;
    for (TFacturaCompraTotales& f : Facturas) {
        TTotalesFacturaCompra& t = f.Totales;
        t = TTotalesFacturaCompra();
        t.Origen = Origen;
        TCabeceraCompra c;
        TOpcionesFactura opciones;
        opciones.Factura = true;
        opciones.Origen = Origen;
        // A supplier that was not found gives false: the financing surcharge is then worked out on
        // the base alone.
        opciones.RgoSobreBaseMasIVA = rgoSobreBaseMasIVA.value(f.CodigoProveedor);
        QSet<qint64> elegidas;
        for (const TLineaFacturaCompra& l : std::as_const(f.Lineas))
            elegidas.insert(static_cast<qint64>(l.NumeroRegistro) << 16 | static_cast<quint16>(l.Linea));
        QList<TLineaCompra> lineas;
        // The last receipt's header decides; packaging and freight add up.
        for (const int registro : std::as_const(f.Registros)) {
            const auto it = entradas.constFind(registro);
            // A receipt that is gone is left out.
            if (it == entradas.cend())
                continue;
            // Overwritten on each turn, so the last receipt found in the order of Registros gives
            // the currency, the rate and the percentages. The advance payment follows the same
            // rule and is not added up.
            c = it->Cabecera;
            t.ImporteAnticipo = it->ImporteAnticipo;
            opciones.Portes << it->Portes;
            // Only the lines chosen for the invoice are taken, whereas the packaging and freight
            // of the receipt have already gone in whole, even if none of its lines is chosen.
            for (const auto& l : it->Lineas)
                if (elegidas.contains(static_cast<qint64>(registro) << 16 | static_cast<quint16>(l.first)))
                    lineas.append(l.second);
        }
        t.CodigoMoneda = c.CodigoMoneda;
        t.Cambio = c.Cambio;
        t.DtoPPago = c.DtoPPago;
        t.RgoFinanciacion = c.RgoFinanciacion;
        t.DtoComercial = c.DtoComercial;
        t.DtoEspecial = c.DtoEspecial;
        t.PorcentajeIVAPortes = c.PorcentajeIVAPortes;
        t.PorcentajeRgoPortes = c.PorcentajeRgoPortes;
        // Looked up by the currency of the last receipt. If none of the receipts was found, c is
        // still empty and the currency is 0.
        auto r = reglas.find(c.CodigoMoneda);
        if (r == reglas.end())
            r = reglas.insert(c.CodigoMoneda, LeerReglasTotales(Conexion, c.CodigoMoneda));
        f.Error = TDbError();
        // Params is empty, so the amounts stay in the currency of the document. Each invoice keeps
        // its own outcome, and a refusal does not stop the loop.
        f.Correctos = Calcular(*r, c, lineas, QString(), t.Totales, &f.Error, opciones, &t.BasesInsuficientes);
    }
    return true;
}

bool CalculaTotalesDocumentosCompra(TDbConnection& Conexion, TDocumentoCompra Documento, const QList<int>& Numeros,
                                    const QString& Params, QHash<int, TTotalesCompra>& Totales, TDbError* Error)
{
    // A copy, because receipts and offers take "ExcluirAnulados" out of it: that word adds a
    // condition on the state of the lines, which is wanted for orders alone.
    QString params = Params;
    switch (Documento) {
    case TDocumentoCompra::Pedido:
        return TotalesDocumentos(Conexion, QStringLiteral("PEDIDOC"), QStringLiteral("LPEDIDOC"),
                                 QStringLiteral("NumeroPedido"), Numeros, params, Totales, Error);
    case TDocumentoCompra::RegistroEntrada:
        params.remove(QLatin1String("ExcluirAnulados"), Qt::CaseInsensitive);
        return TotalesDocumentos(Conexion, QStringLiteral("ENTRADA"), QStringLiteral("LENTRADA"),
                                 QStringLiteral("NumeroRegistro"), Numeros, params, Totales, Error);
    case TDocumentoCompra::Oferta:
        params.remove(QLatin1String("ExcluirAnulados"), Qt::CaseInsensitive);
        return TotalesDocumentos(Conexion, QStringLiteral("OFERTAP"), QStringLiteral("LOFERTAP"),
                                 QStringLiteral("NumeroOferta"), Numeros, params, Totales, Error,
                                 kColumnasCabeceraOferta);
    }
    // Reached only with a value outside the cases above; Totales is then left as it came.
    return false;
}

// Writes the totals as Name=value pairs, one per line. The name of the total is given by the
// caller; the others are fixed, and whoever reads the text finds the values by them.
QString TextoTotalesCompra(const TTotalesCompra& T, const QString& NombreTotal)
{
    QStringList l;
    const auto par = [&](const QString& Nombre, double Valor) { l << Nombre + u'=' + NumeroTexto(Valor); };
    par(QStringLiteral("ImporteDtoComercial"), T.ImporteDtoComercial);
    par(QStringLiteral("ImporteDtoEspecial"), T.ImporteDtoEspecial);
    par(QStringLiteral("ImporteDtoPPago"), T.ImporteDtoPPago);
    par(QStringLiteral("ImporteRgoFinanciacion"), T.ImporteRgoFinanciacion);
    par(QStringLiteral("BaseImponibleRgoFinanciacion"), T.BaseImponibleRgoFinanciacion);
    par(QStringLiteral("ImporteEmbalaje"), T.ImporteEmbalaje);
    par(QStringLiteral("ImportePortes"), T.ImportePortes);
    par(QStringLiteral("Subtotal"), T.Subtotal);
    par(QStringLiteral("BaseImponible"), T.BaseImponible);
    par(QStringLiteral("Impuestos"), T.Impuestos);
    par(NombreTotal, T.Total);
    // The groups are numbered from 1, so entry 0 becomes BaseImponible1, PorcentajeIVA1 and so on.
    // Only groups in use are written, and a reader must expect the higher numbers to be absent.
    for (int i = 0; i < T.Grupos; ++i) {
        const QString n = QString::number(i + 1);
        par(QStringLiteral("BaseImponible") + n, T.BaseImponibleIVA[i]);
        par(QStringLiteral("PorcentajeIVA") + n, T.PorcentajeIVA[i]);
        par(QStringLiteral("PorcentajeRgo") + n, T.PorcentajeRgo[i]);
        par(QStringLiteral("ImporteIVA") + n, T.ImporteIVA[i]);
        par(QStringLiteral("ImporteRgo") + n, T.ImporteRgo[i]);
    }
    return l.join(QStringLiteral("\r\n"));
}

QString spTalven_SetEstadoPedidoC(TDbConnection& Conexion, int NumeroPedido)
{
    // Orders to suppliers share the state procedure of the customer orders; the document kind
    // passed here tells it which one is meant.
    return EstablecerEstadoPedido(Conexion, TDocumentoPedido::Proveedor, NumeroPedido);
}

} // namespace fw::funciones
