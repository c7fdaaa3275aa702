// The sales totals engine and its two database entries.
#include "sales/TotalesVentas.h"

#include "data/TModuloDatos.h"
#include "helpers/FuncionesGenerales.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/FuncionesSQL.h"
#include "platform/db/InsercionFilas.h"
#include "platform/format/Regional.h"

#include <QHash>
#include <memory>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace fw::funciones {

using namespace fw::db;

namespace totalesVentas {

// Totals offers, orders and delivery notes: discounts, charges, financing surcharge, taxes and net
// weight. The entries for one document go through TotalesDocumento, which reads header, series,
// rules and lines through a TLectorVentas and hands them to CalculaTotalesDocumentoVenta; notes
// can also be read in batches for the same engine. Amounts are gathered by pair of rates in
// TGrupos and rounded at each step, so the order of the steps is part of the result. Two
// thread-local pieces spare reads: a header already at hand and a memory of repeated statements.
// The SQL entries return the record as name=value text.
constexpr int kGrupos = 10;
// The slots of the finished record. The work may hold up to kGrupos pairs meanwhile, but a
// document that ends with more than three is refused.
constexpr int kRanuras = 3;
const QString kModalidadIVAIncluido = QStringLiteral("IVA Incluido");

// Null, invalid and unparsable values count as 0, so a missing article mass (the LEFT JOIN finds
// no article) or an empty percentage adds nothing instead of stopping the totals.
double Numero(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

// Table and field names go into the statement as text because they cannot be bound; the callers
// here pass fixed names.
QString TextoParametro(const TLectorVentas& Lector, const QString& Tabla, const QString& Campo)
{
    QString valor;
    bool leido = false;
    // A company without the table or the field keeps the default: empty.
    Lector(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabla
               + QStringLiteral(" ORDER BY IdRegistro LIMIT 1"),
           {}, 1, [&](const QVariant* v) {
               // Only the first row counts, even if a reader were to deliver more.
               if (!leido)
                   valor = v[0].toString().trimmed();
               leido = true;
           });
    return valor;
}

// The same text when the caller already read it (Leidos, by "TABLE.Field").
QString TextoParametro(const TLectorVentas& Lector, const QString& Tabla, const QString& Campo,
                       const TParametrosLeidosVenta* Leidos)
{
    // A field that was not read beforehand falls through to its own statement, so the map may be
    // partial or absent without changing the result.
    if (Leidos) {
        const auto it = Leidos->constFind(Tabla + u'.' + Campo);
        if (it != Leidos->cend())
            return it->trimmed();
    }
    return TextoParametro(Lector, Tabla, Campo);
}

// The parameter texts a document's totals ask for (its table's series
// switch, the switches of the rules), read in one statement; empty when
// that statement is refused (a company without one of the fields), where
// each is then read alone and a missing one keeps its default.
TParametrosLeidosVenta ParametrosTotalesDocumento(const TLectorVentas& Lector, const QString& Parametros,
                                                  const QString& Opciones)
{
    // These names must match those asked for in LeerReglasTotalesVenta and LeerSeriesIVAVenta; one
    // that differs is not found in the map and costs a statement of its own.
    QList<QPair<QString, QString>> campos{{Parametros, QStringLiteral("Series")},
                                          {QStringLiteral("PARAGENE"), QStringLiteral("DtosCascadaVenta")},
                                          {QStringLiteral("PARAGENE"), QStringLiteral("IVARgoFinanciacionVenta")},
                                          {QStringLiteral("PARAGENE"), QStringLiteral("IncluirPortesEnDtosVenta")},
                                          {QStringLiteral("PARAFACT"), QStringLiteral("TieneImpuestoEcologico")}};
    // The inverted exchange switch matters only when amounts are converted, and
    // LeerReglasTotalesVenta asks for it under the same condition.
    if (Opciones.contains(QLatin1String("EnMonedaBase"), Qt::CaseInsensitive))
        campos.append({QStringLiteral("PARAGENE"), QStringLiteral("TipoCambioInvertido")});
    QStringList columnas;
    // Each parameter is a scalar subquery, so an empty parameter table gives a null in its column,
    // kept as empty text, and does not remove the whole row.
    for (const auto& [tabla, campo] : std::as_const(campos))
        columnas << QStringLiteral("(SELECT ") + campo + QStringLiteral(" FROM ") + tabla
                        + QStringLiteral(" ORDER BY IdRegistro LIMIT 1)");
    TParametrosLeidosVenta leidos;
    const int n = static_cast<int>(campos.size());
    const bool ok =
        Lector(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")), {}, n, [&](const QVariant* v) {
            for (int i = 0; i < n; ++i)
                leidos.insert(campos.at(i).first + u'.' + campos.at(i).second, v[i].toString());
        });
    // An empty map is the signal TotalesDocumento looks for to pass no read values at all, which
    // sends each parameter back to its own statement.
    if (!ok)
        leidos.clear();
    return leidos;
}

// The working groups of one document: rates and amounts per pair.
struct TGrupos {
    // Pairs in use, at indexes 0 to Cuantos - 1. They keep the order in which they first appeared,
    // and that order decides which slot of the record each one takes.
    int Cuantos = 0;
    double Iva[kGrupos] = {};
    double Rgo[kGrupos] = {};
    long double Base[kGrupos] = {};
    long double Cuota[kGrupos] = {}; // the VAT of amounts that include it
    // The index of the pair, added after the others when new; -1 beyond
    // the ten the work holds.
    int Grupo(double PorcentajeIva, double PorcentajeRgo)
    {
        // Both rates must agree: 21 with 5.2 and 21 with 0 are two groups. The tolerance absorbs
        // the noise of binary fractions, far below the difference between two real rates.
        for (int i = 0; i < Cuantos; ++i)
            if (std::fabs(Iva[i] - PorcentajeIva) < 1e-9 && std::fabs(Rgo[i] - PorcentajeRgo) < 1e-9)
                return i;
        if (Cuantos >= kGrupos)
            return -1;
        Iva[Cuantos] = PorcentajeIva;
        Rgo[Cuantos] = PorcentajeRgo;
        return Cuantos++;
    }
};

// The slot fields of the record, by slot (0 to 2).
double* CampoBase(TTotalesVenta& T, int k)
{
    // Any k other than 0 or 1 lands in the third slot, so callers must keep k below kRanuras.
    return k == 0 ? &T.BaseImponible1 : k == 1 ? &T.BaseImponible2 : &T.BaseImponible3;
}
double* CampoIva(TTotalesVenta& T, int k)
{
    return k == 0 ? &T.PorcentajeIVA1 : k == 1 ? &T.PorcentajeIVA2 : &T.PorcentajeIVA3;
}
double* CampoImporteIva(TTotalesVenta& T, int k)
{
    return k == 0 ? &T.ImporteIVA1 : k == 1 ? &T.ImporteIVA2 : &T.ImporteIVA3;
}
double* CampoRgo(TTotalesVenta& T, int k)
{
    return k == 0 ? &T.PorcentajeRGO1 : k == 1 ? &T.PorcentajeRGO2 : &T.PorcentajeRGO3;
}
double* CampoImporteRgo(TTotalesVenta& T, int k)
{
    return k == 0 ? &T.ImporteRGO1 : k == 1 ? &T.ImporteRGO2 : &T.ImporteRGO3;
}

// Up to eight decimals with the idle zeros cut: 21.50000000 gives "21.5" and 100.00000000 gives
// "100", as the zeros before the point do not reach the end of the text. The point is the decimal
// sign whatever the locale, as LeerTextoTotalesVenta expects.
QString NumeroTexto(double Valor)
{
    if (Valor == 0)
        return QStringLiteral("0");
    return QString::number(Valor, 'f', 8).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The 24 names in the record's order, with their fields.
struct TNombreTotal {
    const char* Nombre;
    double TTotalesVenta::*Campo;
};
// Both the writer and the reader of the text walk this table, so a row added here appears in both.
// TotalOferta is the one row whose printed name is replaced by the caller's.
const TNombreTotal kNombres[] = {
    {"ImporteDtoComercial", &TTotalesVenta::ImporteDtoComercial},
    {"ImporteDtoEspecial", &TTotalesVenta::ImporteDtoEspecial},
    {"ImporteDtoPPago", &TTotalesVenta::ImporteDtoPPago},
    {"ImporteRgoFinanciacion", &TTotalesVenta::ImporteRgoFinanciacion},
    {"Subtotal", &TTotalesVenta::Subtotal},
    {"BaseImponible", &TTotalesVenta::BaseImponible},
    {"Impuestos", &TTotalesVenta::Impuestos},
    {"TotalOferta", &TTotalesVenta::TotalOferta},
    {"BaseImponible1", &TTotalesVenta::BaseImponible1},
    {"BaseImponible2", &TTotalesVenta::BaseImponible2},
    {"BaseImponible3", &TTotalesVenta::BaseImponible3},
    {"PorcentajeIVA1", &TTotalesVenta::PorcentajeIVA1},
    {"PorcentajeIVA2", &TTotalesVenta::PorcentajeIVA2},
    {"PorcentajeIVA3", &TTotalesVenta::PorcentajeIVA3},
    {"ImporteIVA1", &TTotalesVenta::ImporteIVA1},
    {"ImporteIVA2", &TTotalesVenta::ImporteIVA2},
    {"ImporteIVA3", &TTotalesVenta::ImporteIVA3},
    {"PorcentajeRGO1", &TTotalesVenta::PorcentajeRGO1},
    {"PorcentajeRGO2", &TTotalesVenta::PorcentajeRGO2},
    {"PorcentajeRGO3", &TTotalesVenta::PorcentajeRGO3},
    {"ImporteRGO1", &TTotalesVenta::ImporteRGO1},
    {"ImporteRGO2", &TTotalesVenta::ImporteRGO2},
    {"ImporteRGO3", &TTotalesVenta::ImporteRGO3},
    {"TotalPesoNeto", &TTotalesVenta::TotalPesoNeto},
};

// Clears the figures so that a refusal never leaves half-made totals behind, and returns false so
// that callers can write it directly in their return.
bool Falla(QString* Motivo, const QString& Texto, TTotalesVenta& Totales)
{
    Totales = TTotalesVenta();
    if (Motivo)
        *Motivo = Texto;
    return false;
}

// Reads a document's lines for its totals, grouped so that a long
// document travels as a few rows. The totals round as they add, line by
// line: the lines of one rate pair are summed by the engine only when every
// amount among them already stands on the currency's decimals (then adding
// and rounding at each step is the sum rounded once); where each amount is
// worked on alone first (VAT inside it, or taken to the base currency) the
// lines are grouped by amount, and added as often as they occur. Lines
// beyond 8999 (the eco-tax's) are read one by one, as their order counts.
// A pair holding an amount off the decimals is read again line by line.
bool LeerLineasTotales(const TLectorVentas& Lector, const QString& Lineas, const QString& Clave, int NumeroDocumento,
                       const QString& Opciones, int Decimales, bool PorImporte, QList<TLineaTotalesVenta>& Leidas)
{
    Leidas.clear();
    // The power of ten that brings the currency's decimals to whole numbers: 2 decimals give
    // "100". It is written into the SQL as digits.
    QString factor = QStringLiteral("1");
    for (int i = 0; i < Decimales; ++i)
        factor += u'0';
    // Ordinary lines share the value 0 and can be grouped; a line beyond 8999 gives its own number
    // and so stays a group by itself.
    const QString tramo = QStringLiteral("CASE WHEN L.Linea > 8999 THEN L.Linea ELSE 0 END");
    QString filtro = QStringLiteral(" WHERE L.") + Clave + QStringLiteral(" = ? AND L.Linea >= 1");
    QVariantList valores{NumeroDocumento};
    if (Opciones.contains(QLatin1String("ExcluirAnulados"), Qt::CaseInsensitive)) {
        // COALESCE keeps lines whose Estado is null; a bare comparison with null would drop them
        // from the totals.
        filtro += QStringLiteral(" AND COALESCE(L.Estado, '') <> ?");
        valores << QStringLiteral("Anulado");
    }
    const QString desde = QStringLiteral(" FROM ") + Lineas
                          + QStringLiteral(" L LEFT JOIN ARTICULO A ON A.Codigo = L.CodigoArticulo") + filtro;
    const QString importe = PorImporte ? QStringLiteral("L.Importe") : QStringLiteral("SUM(L.Importe)");
    // The second column is the first line of the group with an amount, or its first line if none
    // has one. Ordering by it makes the rate pairs appear as they would line by line, which
    // settles their slots. The last column counts amounts off the currency's decimals: with factor
    // 100, 12.34 gives 1234 and is not counted, while 12.345 gives 1234.5 and is.
    const QString sql =
        QStringLiteral("SELECT ") + tramo + QStringLiteral(", COALESCE(MIN(CASE WHEN L.Importe <> 0 THEN L.Linea END), "
                                                           "MIN(L.Linea)), L.PorcentajeIVA, L.PorcentajeRgo, ")
        + importe
        + QStringLiteral(", SUM(CASE WHEN L.Importe <> 0 THEN 1 ELSE 0 END), SUM(L.Cantidad * A.MasaNeta), "
                         "SUM(CASE WHEN ABS(L.Importe * ")
        + factor
        + QStringLiteral(" - ROUND(L.Importe * ") + factor
        + QStringLiteral(")) > 0.000001 THEN 1 ELSE 0 END)") + desde + QStringLiteral(" GROUP BY ") + tramo
        + QStringLiteral(", L.PorcentajeIVA, L.PorcentajeRgo") + (PorImporte ? QStringLiteral(", L.Importe") : QString())
        + QStringLiteral(" ORDER BY 2");
    bool fueraDeDecimales = false;
    const bool ok = Lector(sql, valores, 8, [&](const QVariant* v) {
        TLineaTotalesVenta l;
        l.Linea = static_cast<int>(Numero(v[1]));
        l.PorcentajeIVA = Numero(v[2]);
        l.PorcentajeRgo = Numero(v[3]);
        l.Importe = Numero(v[4]);
        // How often the amount is added: its lines (none for a group of
        // amounts 0); a pair's sum is added once, even when it comes to 0,
        // as its lines gave the pair its place among the rates.
        const int conImporte = static_cast<int>(Numero(v[5]));
        l.Veces = PorImporte ? conImporte : conImporte > 0 ? 1 : 0;
        l.Agrupada = true;
        l.MasaGrupo = Numero(v[6]);
        // Grouping by amount needs no such check, since each amount is still worked on and rounded
        // as often as it occurs.
        if (!PorImporte && Numero(v[7]) != 0)
            fueraDeDecimales = true;
        Leidas.append(l);
    });
    if (!ok)
        return false;
    if (!fueraDeDecimales)
        return true;
    // One amount off the decimals discards all the groups, and the whole document is read again
    // line by line. The same filter and bound values serve both statements, so they cover the same
    // lines.
    Leidas.clear();
    return Lector(QStringLiteral("SELECT L.Linea, L.Cantidad, L.Importe, L.PorcentajeIVA, L.PorcentajeRgo, A.MasaNeta")
                      + desde + QStringLiteral(" ORDER BY L.Linea"),
                  valores, 6, [&](const QVariant* v) {
                      // The order of the values follows the fields of TLineaTotalesVenta. Agrupada
                      // is not set here, so the engine weighs these lines by quantity times unit
                      // mass.
                      Leidas.append({static_cast<int>(Numero(v[0])), Numero(v[1]), Numero(v[2]), Numero(v[3]),
                                     Numero(v[4]), Numero(v[5])});
                  });
}

// Reads a document's header and lines (Cabecera keyed by Clave; lines with
// their article's net mass) and totals it.
bool TotalesDocumento(const TLectorVentas& Lector, const QString& Cabecera, const QString& Lineas, const QString& Clave,
                      const QString& Parametros, int NumeroDocumento, const QString& Opciones, TTotalesVenta& Totales,
                      QString* Motivo, bool ConRetencion = false)
{
    // Cleared before any return, so a caller that ignores the result finds zeros. Number 0 and a
    // document that is not found return false without a reason; failed reads and refused totals
    // give one.
    Totales = TTotalesVenta();
    if (NumeroDocumento == 0)
        return false;
    // The header is always read again; the lines, the series and the
    // parameters once while a retention lives.
    const TLectorVentas retenido = LectorRetenido(Lector);
    // Read before the series and the rules, which both take their switches from this map.
    const TParametrosLeidosVenta parametros = ParametrosTotalesDocumento(retenido, Parametros, Opciones);
    const TParametrosLeidosVenta* leidos = parametros.isEmpty() ? nullptr : &parametros;
    TDocumentoVenta d;
    d.IVAIncluido = LeerSeriesIVAVenta(retenido, Parametros, leidos).IVAIncluido(NumeroDocumento);
    bool hallado = false;
    // One way in for both sources of the header, the values already at hand and the row just read.
    // Index 13 exists only when the withholding was asked for, which is why 14 columns are then
    // required.
    const auto cabecera = [&](const QVariant* v) {
        hallado = true;
        CabeceraDocumentoVenta(v, d);
        if (ConRetencion)
            d.PorcentajeRetencionIRPF = Numero(v[13]);
    };
    // A header announced by a live TCabeceraLeidaVenta wins over the table, so totals can be
    // worked out on values that differ from the stored row.
    if (const QVariantList* dada = TCabeceraLeidaVenta::Valores(Cabecera, NumeroDocumento, ConRetencion ? 14 : 13))
        cabecera(dada->constData());
    else if (!Lector(QStringLiteral("SELECT ") + ColumnasCabeceraVenta()
                         + (ConRetencion ? QStringLiteral(", PorcentajeRetencionIRPF") : QString())
                         + QStringLiteral(" FROM ") + Cabecera + QStringLiteral(" WHERE ") + Clave
                         + QStringLiteral(" = ?"),
                     {NumeroDocumento}, ConRetencion ? 14 : 13, cabecera))
        return Falla(Motivo, QStringLiteral("No es posible leer el documento"), Totales);
    if (!hallado)
        return false;
    const bool enBase = Opciones.contains(QLatin1String("EnMonedaBase"), Qt::CaseInsensitive);
    // The same number of decimals goes to the line reader and to the engine. If they differed, the
    // check that allows summed groups would be made against another rounding.
    const int decimales = enBase ? TModuloDatos::DecimalesMonedaBase : DecimalesMonedaVenta(retenido, d.CodigoMoneda);
    // With VAT inside the amounts or a change of currency, each amount is rounded alone before it
    // is added, so a sum per rate pair could differ by cents from the line by line result.
    const bool porImporte = enBase || d.IVAIncluido || Opciones.contains(QLatin1String("IVAIncluido"), Qt::CaseInsensitive);
    if (!LeerLineasTotales(retenido, Lineas, Clave, NumeroDocumento, Opciones, decimales, porImporte, d.Lineas))
        return Falla(Motivo, QStringLiteral("No es posible leer las líneas del documento"), Totales);
    return CalculaTotalesDocumentoVenta(LeerReglasTotalesVenta(retenido, Opciones, leidos), decimales, d, Opciones,
                                        Totales, Motivo);
}

// A first argument that is not a whole number gives the text of an all-zero record instead of an
// error. The result of the calculation is not looked at: a refusal shows as zeros, except the one
// for lack of a free base, which keeps its figures.
QVariant CuerpoTotales(const QVariantList& a, TLecturaFuncionSQL& Lectura, const QString& Documento)
{
    const TLectorVentas lector = [&Lectura](const QString& Sql, const QVariantList& Valores, int Columnas,
                                            const std::function<void(const QVariant*)>& Fila) {
        return Lectura.Leer(Sql, Valores, Columnas, Fila);
    };
    bool ok = false;
    const int numero = a.value(0).toString().trimmed().toInt(&ok);
    const QString opciones = a.value(1).isNull() ? QString() : a.value(1).toString();
    TTotalesVenta t;
    if (ok) {
        if (Documento == QLatin1String("Oferta"))
            fnTalven_CalculaTotalesOferta(lector, numero, opciones, t);
        else if (Documento == QLatin1String("Pedido"))
            fnTalven_CalculaTotalesPedido(lector, numero, opciones, t);
        else
            fnTalven_CalculaTotalesAlbaran(lector, numero, opciones, t);
    }
    // The total takes its name from the document: TotalOferta, TotalPedido or TotalAlbaran. A
    // reader of the text must ask for that same name.
    return TextoTotalesVenta(t, QStringLiteral("Total") + Documento);
}

QVariant SqlTotalesOferta(const QVariantList& a, TLecturaFuncionSQL& Lectura)
{
    return CuerpoTotales(a, Lectura, QStringLiteral("Oferta"));
}

QVariant SqlTotalesPedido(const QVariantList& a, TLecturaFuncionSQL& Lectura)
{
    return CuerpoTotales(a, Lectura, QStringLiteral("Pedido"));
}

QVariant SqlTotalesAlbaran(const QVariantList& a, TLecturaFuncionSQL& Lectura)
{
    return CuerpoTotales(a, Lectura, QStringLiteral("Albaran"));
}

} // namespace totalesVentas

using namespace totalesVentas;

namespace {
// The innermost announced header of this thread; each object points to the one before it, so
// together they form a stack.
thread_local TCabeceraLeidaVenta* tCabeceraLeida = nullptr;
} // namespace

// Takes the front place and remembers the previous header. The objects must end in the reverse
// order of their creation, as scoped locals do, or the pointer would return to the wrong one.
TCabeceraLeidaVenta::TCabeceraLeidaVenta(const QString& Cabecera, int Numero, const QVariantList& Valores)
    : fCabecera(Cabecera), fNumero(Numero), fValores(Valores), fAnterior(tCabeceraLeida)
{
    tCabeceraLeida = this;
}

TCabeceraLeidaVenta::~TCabeceraLeidaVenta()
{
    tCabeceraLeida = fAnterior;
}

// Only the innermost header is consulted: if it belongs to another document, the outer ones are
// not searched and the caller reads the table. The size check guarantees that the columns asked
// for can be indexed.
const QVariantList* TCabeceraLeidaVenta::Valores(const QString& Cabecera, int Numero, int Columnas)
{
    const TCabeceraLeidaVenta* c = tCabeceraLeida;
    if (!c || c->fNumero != Numero || c->fValores.size() < Columnas
        || c->fCabecera.compare(Cabecera, Qt::CaseInsensitive) != 0)
        return nullptr;
    return &c->fValores;
}

QString ColumnasCabeceraVenta(const QString& Alias)
{
    // The position of each name is a contract: CabeceraDocumentoVenta picks the values by index,
    // and the withholding, where it is read, follows at index 13. A column added or moved here
    // shifts them all.
    static const QStringList columnas{
        QStringLiteral("CodigoMoneda"),    QStringLiteral("Cambio"),          QStringLiteral("DtoComercial"),
        QStringLiteral("DtoEspecial"),     QStringLiteral("DtoPPago"),        QStringLiteral("RgoFinanciacion"),
        QStringLiteral("TipoPortes"),      QStringLiteral("ImportePortes"),   QStringLiteral("ImporteEmbalaje"),
        QStringLiteral("Seguros"),         QStringLiteral("Fletes"),          QStringLiteral("PorcentajeIVAPortes"),
        QStringLiteral("PorcentajeRgoPortes")};
    if (Alias.isEmpty())
        return columnas.join(QStringLiteral(", "));
    QStringList r;
    for (const QString& c : columnas)
        r << Alias + u'.' + c;
    return r.join(QStringLiteral(", "));
}

void CabeceraDocumentoVenta(const QVariant* v, TDocumentoVenta& d)
{
    // Passes two accessors by column position, one for numbers and one for texts, to the overload
    // that fills the fields; numbers go through Numero, so nulls become 0.
    CabeceraDocumentoVenta([v](int i) { return Numero(v[i]); }, [v](int i) { return v[i].toString(); }, d);
}

namespace {

// One remembered statement: its rows, how many columns were asked for and whether the read
// succeeded. Failures are remembered too, so a refused statement is not tried again in the same
// memory.
struct TLecturaMemorizada {
    bool Ok = false;
    int Columnas = 0;
    QList<QVariantList> Filas;
};
using TMemoriaLecturas = QHash<QString, TLecturaMemorizada>;

// Wraps a reader so that a statement with the same text and values runs once and is then replayed
// from memory. The memory is shared by pointer, so copies of the reader use the same entries and
// keep them alive.
TLectorVentas LectorSobreMemoria(const TLectorVentas& Base, std::shared_ptr<TMemoriaLecturas> memoria)
{
    return [Base, memoria](const QString& Sql, const QVariantList& Valores, int Columnas,
                           const std::function<void(const QVariant*)>& Fila) {
        // The control character between values keeps lists apart that would otherwise join into
        // one text, such as 1, 23 and 12, 3. The base reader is not part of the key: readers on
        // one memory share its entries.
        QString clave = Sql;
        for (const QVariant& v : Valores)
            clave += QChar(0x1F) + v.toString();
        auto it = memoria->find(clave);
        // An entry read with fewer columns than now asked for would leave the callback indexing
        // past the row, so it is read again and replaced.
        if (it == memoria->end() || it->Columnas < Columnas) {
            TLecturaMemorizada l;
            l.Columnas = Columnas;
            // The values are copied out of the row and handed over only after the base read has
            // ended, so the first caller and later ones get the rows in the same way.
            l.Ok = Base(Sql, Valores, Columnas, [&](const QVariant* v) {
                QVariantList fila;
                fila.reserve(Columnas);
                for (int i = 0; i < Columnas; ++i)
                    fila << v[i];
                l.Filas << fila;
            });
            it = memoria->insert(clave, l);
        }
        for (const QVariantList& f : it->Filas)
            Fila(f.constData());
        return it->Ok;
    };
}

// The reads of the retention open on this thread (none: null).
thread_local std::shared_ptr<TMemoriaLecturas> tRetenidas;

} // namespace

// A memory of its own, independent of any retention: it starts empty and lasts as long as a copy
// of the returned reader does.
TLectorVentas LectorMemorizado(const TLectorVentas& Base)
{
    return LectorSobreMemoria(Base, std::make_shared<TMemoriaLecturas>());
}

// Only the outermost retention on the thread creates the memory; nested ones join it and leave it
// in place when they end.
TRetencionLecturasTotales::TRetencionLecturasTotales() : fPropia(!tRetenidas)
{
    if (fPropia)
        tRetenidas = std::make_shared<TMemoriaLecturas>();
}

TRetencionLecturasTotales::~TRetencionLecturasTotales()
{
    // Drops the thread's hold on the memory, so later totals read fresh data. A reader obtained
    // earlier still holds its own pointer to the old entries.
    if (fPropia)
        tRetenidas.reset();
}

// Without an open retention the reader comes back unchanged and each statement goes to the
// database.
TLectorVentas LectorRetenido(const TLectorVentas& Base)
{
    return tRetenidas ? LectorSobreMemoria(Base, tRetenidas) : Base;
}

bool DocumentoConIVAIncluido(const TLectorVentas& Lector, const QString& Parametros, int NumeroDocumento)
{
    return LeerSeriesIVAVenta(Lector, Parametros).IVAIncluido(NumeroDocumento);
}

// The series are read only when the parameter is exactly "SI". Otherwise the list stays empty, and
// IVAIncluido then answers false for any document.
TSeriesIVAVenta LeerSeriesIVAVenta(const TLectorVentas& Lector, const QString& Parametros,
                                   const TParametrosLeidosVenta* Leidos)
{
    TSeriesIVAVenta s;
    if (TextoParametro(Lector, Parametros, QStringLiteral("Series"), Leidos) != QLatin1String("SI"))
        return s;
    Lector(QStringLiteral("SELECT Codigo, NumeroDigitos, Funcion, ModalidadIVA FROM SERIE ORDER BY Codigo"), {}, 4,
           [&](const QVariant* v) {
               s.Series.append({v[0].toInt(), v[1].toInt(), v[2].toString()});
               s.Modalidades.insert(v[0].toInt(), v[3].toString().trimmed());
           });
    return s;
}

// The number is resolved to its series and the series to its VAT mode. A series without a stored
// mode yields empty text, which counts as VAT not included.
bool TSeriesIVAVenta::IVAIncluido(int NumeroDocumento) const
{
    return !Series.isEmpty()
           && Modalidades.value(SerieDeNumero(NumeroDocumento, QString(), Series)) == kModalidadIVAIncluido;
}

// The reader keeps a reference to the connection and the error pointer, not copies, so both must
// outlive it.
TLectorVentas LectorConexion(TDbConnection& Conexion, TDbError* Error)
{
    return [&Conexion, Error](const QString& Sql, const QVariantList& Valores, int Columnas,
                              const std::function<void(const QVariant*)>& Fila) {
        return Conexion.ReadRows(Sql, Valores, Columnas, Fila, Error);
    };
}

TReglasTotalesVenta LeerReglasTotalesVenta(const TLectorVentas& Lector, const QString& Opciones,
                                           const TParametrosLeidosVenta* Leidos)
{
    TReglasTotalesVenta r;
    const QString paragene = QStringLiteral("PARAGENE");
    const auto texto = [&](const QString& Tabla, const QString& Campo) {
        return TextoParametro(Lector, Tabla, Campo, Leidos);
    };
    // The option is tested first, so outside the base currency the switch is not even read and
    // stays false.
    r.CambioInvertido = Opciones.contains(QLatin1String("EnMonedaBase"), Qt::CaseInsensitive)
                        && texto(paragene, QStringLiteral("TipoCambioInvertido")) == QLatin1String("SI");
    // The defaults differ: cascade discounts apply unless the parameter says "NO", so an empty or
    // missing one means cascade, while the switches below need an explicit "SI".
    r.DtosCascada = texto(paragene, QStringLiteral("DtosCascadaVenta")) != QLatin1String("NO");
    r.RgoFinanciacionConIVA = texto(paragene, QStringLiteral("IVARgoFinanciacionVenta")) == QLatin1String("SI");
    r.PortesEnDtos = texto(paragene, QStringLiteral("IncluirPortesEnDtosVenta")) == QLatin1String("SI");
    r.ImpuestoEcologico =
        texto(QStringLiteral("PARAFACT"), QStringLiteral("TieneImpuestoEcologico")) == QLatin1String("SI");
    return r;
}

int DecimalesMonedaVenta(const TLectorVentas& Lector, int CodigoMoneda)
{
    // Stays in force when the currency has no row or the read fails. A row whose Decimales is null
    // gives 0 decimals instead.
    int decimales = TModuloDatos::DecimalesMonedaBase;
    Lector(QStringLiteral("SELECT Decimales FROM MONEDA WHERE Codigo = ?"), {CodigoMoneda}, 1,
           [&](const QVariant* v) { decimales = static_cast<int>(Numero(v[0])); });
    return decimales;
}

QString PlantillaImporteVenta(int Decimales)
{
    return fw::PlantillaDecimales(Decimales);
}

QString PlantillaPrecioVenta(int Decimales, int DecimalesPrecio)
{
    return fw::PlantillaDecimalesPrecio(Decimales, DecimalesPrecio);
}

// The form for callers that hold a document but no rules: it reads them with the decimals and
// passes on. In the base currency the document's own currency is not looked up.
bool CalculaTotalesDocumentoVenta(const TLectorVentas& Lector, const TDocumentoVenta& D, const QString& Opciones,
                                  TTotalesVenta& Totales, QString* Motivo, QString* Aviso)
{
    const int decimales = Opciones.contains(QLatin1String("EnMonedaBase"), Qt::CaseInsensitive)
                              ? TModuloDatos::DecimalesMonedaBase
                              : DecimalesMonedaVenta(Lector, D.CodigoMoneda);
    return CalculaTotalesDocumentoVenta(LeerReglasTotalesVenta(Lector, Opciones), decimales, D, Opciones, Totales,
                                        Motivo, Aviso);
}

bool CalculaTotalesDocumentoVenta(const TReglasTotalesVenta& Reglas, int Decimales, const TDocumentoVenta& D,
                                  const QString& Opciones, TTotalesVenta& Totales, QString* Motivo, QString* Aviso)
{
    Q_UNUSED(Aviso);
    // The figures are built in t and copied out near the end, so each early refusal leaves zeros
    // in Totales.
    Totales = TTotalesVenta();
    const bool enBase = Opciones.contains(QLatin1String("EnMonedaBase"), Qt::CaseInsensitive);
    const int decimales = Decimales;
    const auto R = [&](long double x) -> long double { return RedondearDecimales(decimales, x); };
    const bool invertido = enBase && Reglas.CambioInvertido;
    // An exchange rate of 0 is taken as 1, which avoids a division by zero and leaves the amount
    // as it is.
    const long double cambio = D.Cambio == 0.0 ? 1.0L : static_cast<long double>(D.Cambio);
    // Converts an amount to the base currency and rounds it at once: 100 at a rate of 1.25 gives
    // 125, or 80 when the rate is inverted. Without the conversion the amount passes unrounded.
    const auto A = [&](double x) -> long double {
        if (!enBase)
            return x;
        return R(invertido ? x / cambio : x * cambio);
    };
    const bool cascada = Reglas.DtosCascada;
    const bool rgoConIva = Reglas.RgoFinanciacionConIVA;
    const bool portesConDtos = Reglas.PortesEnDtos;
    const bool eco = Reglas.ImpuestoEcologico;

    TTotalesVenta t;
    TGrupos g;
    const bool incluido = D.IVAIncluido || Opciones.contains(QLatin1String("IVAIncluido"), Qt::CaseInsensitive);
    long double subtotal = 0;
    long double peso = 0;
    // Adds an amount to the group of its rates: whole to the base, or split
    // into base and VAT when it includes VAT. False beyond ten groups.
    const auto sumar = [&](long double Importe, double Iva, double Rgo, long double* Base = nullptr) {
        const int i = g.Grupo(Iva, Rgo);
        if (i < 0)
            return false;
        long double base = Importe;
        if (incluido) {
            // The base is what remains after taking out the VAT, and the quota is the difference,
            // so both add up to the amount: 121 at 21 % gives 121 - 121 * 21 / 121 = 100 and 21.
            // The equivalence surcharge is not split out.
            base = R(Importe - Importe * Iva / (100.0L + Iva));
            g.Cuota[i] = R(g.Cuota[i] + R(Importe - base));
        }
        g.Base[i] = R(g.Base[i] + base);
        if (Base)
            *Base = base;
        return true;
    };
    for (const TLineaTotalesVenta& l : D.Lineas) {
        if (l.Linea < 1 || l.Linea > 8999)
            continue;
        // Weighed before amounts of 0 are skipped, so goods without charge still count in the net
        // weight. A grouped line already brings the mass of its whole group.
        peso += l.Agrupada ? static_cast<long double>(l.MasaGrupo) : static_cast<long double>(l.Cantidad) * l.MasaNeta;
        // A line without amount opens no group; otherwise its rates could take one of the three
        // slots for nothing.
        if (l.Agrupada ? l.Veces == 0 : l.Importe == 0)
            continue;
        // Adding the amount again for each occurrence, rather than multiplying it, repeats the
        // rounding the separate lines would have had.
        for (int vez = 0; vez < l.Veces; ++vez) {
            long double base = 0;
            if (!sumar(A(l.Importe), l.PorcentajeIVA, l.PorcentajeRgo, &base))
                return Falla(Motivo, kTresTiposIVA, Totales);
            // The subtotal gathers line bases without VAT, before discounts; charges and lines
            // beyond 8999 never enter it.
            subtotal = R(subtotal + base);
        }
    }
    // Packaging, freight "En Factura", insurance and carriage, at the
    // header's freight rates.
    const bool enFactura = D.TipoPortes.compare(QLatin1String("En Factura"), Qt::CaseInsensitive) == 0;
    // Freight counts only when it is charged on the invoice; packaging, insurance and carriage
    // count under any freight type. Each part is converted before the sum.
    const long double cargos =
        R(A(D.ImporteEmbalaje) + (enFactura ? A(D.ImportePortes) : 0.0L) + A(D.Seguros) + A(D.Fletes));
    // Charges of 0 must not open a group, since the freight rates may be a pair the lines do not
    // use.
    const auto sumarCargos = [&]() {
        return cargos == 0 || sumar(cargos, D.PorcentajeIVAPortes, D.PorcentajeRgoPortes);
    };
    // Added before the discounts, the charges are reduced by them; added after the discount loop,
    // they are not. In both cases they come before the financing surcharge and bear it.
    if (portesConDtos && !sumarCargos())
        return Falla(Motivo, kTresTiposIVA, Totales);
    long double dc = 0, de = 0, dp = 0, rf = 0;
    const double dtos[3] = {D.DtoComercial, D.DtoEspecial, D.DtoPPago};
    // With a base of 1000 and discounts of 10, 5 and 2 %, the cascade takes 100, then 45 from 900,
    // then 17.10 from 855, and leaves 837.90. Without cascade the three are taken from 1000: 100,
    // 50 and 20, leaving 830.
    for (int i = 0; i < g.Cuantos; ++i) {
        const long double b0 = g.Base[i];
        const long double v0 = g.Cuota[i];
        long double b = b0, v = v0;
        long double importes[3] = {};
        for (int k = 0; k < 3; ++k) {
            // In cascade each discount is taken from what the previous left.
            const long double bd = R((cascada ? b : b0) * dtos[k] / 100.0L);
            const long double vd = incluido ? R((cascada ? v : v0) * dtos[k] / 100.0L) : 0.0L;
            // A VAT-inclusive discount is told with its VAT; all three from
            // the same amount, it is taken from base and VAT together.
            importes[k] = !incluido ? bd : cascada ? bd + vd : R((b0 + v0) * dtos[k] / 100.0L);
            // Base and quota are lowered side by side, since the quota of an amount that includes
            // VAT is not worked out again later from the base.
            b -= bd;
            v -= vd;
        }
        g.Base[i] = R(b);
        g.Cuota[i] = R(v);
        dc += importes[0];
        de += importes[1];
        dp += importes[2];
    }
    if (!portesConDtos && !sumarCargos())
        return Falla(Motivo, kTresTiposIVA, Totales);
    for (int i = 0; i < g.Cuantos; ++i) {
        // With VAT inside the amounts and a surcharge that bears VAT, base and quota grow by the
        // same percentage. The surcharge reported is the growth of both, so it is told with its
        // VAT.
        if (incluido && rgoConIva) {
            const long double b = g.Base[i], v = g.Cuota[i];
            g.Base[i] = R(b * (100.0L + D.RgoFinanciacion) / 100.0L);
            g.Cuota[i] = R(v * (100.0L + D.RgoFinanciacion) / 100.0L);
            rf += (g.Base[i] - b) + (g.Cuota[i] - v);
            continue;
        }
        // Worked out on the discounted base: 2 % on 100 gives 2. If it bears VAT the base becomes
        // 102 and is taxed as such; if not, it is only added up here and placed after the taxes.
        const long double f = R(g.Base[i] * D.RgoFinanciacion / 100.0L);
        rf += f;
        if (rgoConIva)
            g.Base[i] = R(g.Base[i] + f);
    }
    // Lines beyond 8999 join last, so they bear neither discounts nor the financing surcharge but
    // are still taxed at their own rates. Without the rule they are left out entirely.
    if (eco) {
        for (const TLineaTotalesVenta& l : D.Lineas) {
            if (l.Linea <= 8999 || (l.Agrupada ? l.Veces == 0 : l.Importe == 0))
                continue;
            for (int vez = 0; vez < l.Veces; ++vez)
                if (!sumar(A(l.Importe), l.PorcentajeIVA, l.PorcentajeRgo))
                    return Falla(Motivo, kTresTiposIVA, Totales);
        }
    }
    // Checked only after the last step that can add a pair. The loop below writes one slot per
    // group, and a fourth would overwrite the third.
    if (g.Cuantos > kRanuras)
        return Falla(Motivo, kTresTiposIVA, Totales);
    long double bases = 0, impuestos = 0;
    // Amounts that include VAT keep the quota gathered on the way and report no equivalence
    // surcharge. For the others both taxes come from the final base: 100 at 21 and 5.2 % gives 21
    // and 5.20.
    for (int k = 0; k < g.Cuantos; ++k) {
        *CampoIva(t, k) = g.Iva[k];
        *CampoRgo(t, k) = g.Rgo[k];
        *CampoBase(t, k) = static_cast<double>(g.Base[k]);
        *CampoImporteIva(t, k) = static_cast<double>(incluido ? g.Cuota[k] : R(g.Base[k] * g.Iva[k] / 100.0L));
        *CampoImporteRgo(t, k) = incluido ? 0.0 : static_cast<double>(R(g.Base[k] * g.Rgo[k] / 100.0L));
        bases += g.Base[k];
        impuestos += static_cast<long double>(*CampoImporteIva(t, k)) + *CampoImporteRgo(t, k);
    }
    t.ImporteDtoComercial = static_cast<double>(R(dc));
    t.ImporteDtoEspecial = static_cast<double>(R(de));
    t.ImporteDtoPPago = static_cast<double>(R(dp));
    t.ImporteRgoFinanciacion = static_cast<double>(R(rf));
    t.Subtotal = static_cast<double>(subtotal);
    t.Impuestos = static_cast<double>(R(impuestos));
    // Taken before a surcharge without VAT is placed, which adds itself to the total separately.
    // The withholding is reported in its own fields and is not subtracted here.
    long double total = bases + impuestos;
    bool sinBaseLibre = false;
    // The withholding is taken on the bases before a surcharge without VAT
    // is placed in one of them.
    if (!incluido) {
        // With VAT included in the amounts, both withholding fields keep their initial values.
        t.BaseRetencionIRPF = static_cast<double>(R(bases));
        t.ImporteRetencionIRPF = static_cast<double>(R(bases * D.PorcentajeRetencionIRPF / 100.0L));
    }
    if (!rgoConIva && t.ImporteRgoFinanciacion != 0) {
        // A surcharge that bears no VAT is a base of its own: an empty slot,
        // or one whose VAT is 0.
        total += t.ImporteRgoFinanciacion;
        bool colocado = false;
        // The first fitting slot is used. A document with one pair at 21 % and a surcharge of 20
        // gets BaseImponible2 = 20 with rates 0. Only three filled slots that all carry VAT leave
        // no place.
        for (int k = 0; k < kRanuras && !colocado; ++k) {
            if (*CampoBase(t, k) == 0 || *CampoImporteIva(t, k) == 0) {
                *CampoBase(t, k) =
                    static_cast<double>(R(*CampoBase(t, k) + static_cast<long double>(t.ImporteRgoFinanciacion)));
                // The tax amounts are already set, so raising the base here adds no VAT to the
                // surcharge.
                bases += t.ImporteRgoFinanciacion;
                colocado = true;
            }
        }
        sinBaseLibre = !colocado;
    }
    t.BaseImponible = static_cast<double>(R(bases));
    t.TotalOferta = static_cast<double>(R(total));
    t.TotalFactura = t.TotalOferta;
    t.TotalPesoNeto = static_cast<double>(peso);
    // Copied before the last refusal on purpose: that case returns false with the figures in
    // place, unlike the refusals that go through Falla.
    Totales = t;
    if (sinBaseLibre) {
        // Refused for recording; the figures stay for those who only weigh
        // them (the customer's risk).
        if (Motivo)
            *Motivo = kSinBasesSuficientes;
        return false;
    }
    return true;
}

// The parameter table named here decides, through its series switch, whether the amounts of the
// document include VAT. The key column has the same name in header and lines.
bool fnTalven_CalculaTotalesOferta(const TLectorVentas& Lector, int NumeroOferta, const QString& Opciones,
                                   TTotalesVenta& Totales, QString* Motivo)
{
    return TotalesDocumento(Lector, QStringLiteral("OFERTA"), QStringLiteral("LOFERTA"), QStringLiteral("NumeroOferta"),
                            QStringLiteral("PARAOCLI"), NumeroOferta, Opciones, Totales, Motivo);
}

// Orders are looked up by NumeroRegistro, so the number given must be that key; it also serves to
// find the series.
bool fnTalven_CalculaTotalesPedido(const TLectorVentas& Lector, int NumeroPedido, const QString& Opciones,
                                   TTotalesVenta& Totales, QString* Motivo)
{
    return TotalesDocumento(Lector, QStringLiteral("PEDIDO"), QStringLiteral("LPEDIDO"),
                            QStringLiteral("NumeroRegistro"), QStringLiteral("PARAPEDI"), NumeroPedido, Opciones,
                            Totales, Motivo);
}

// The one entry that asks for the withholding percentage, so a header announced for a note needs
// 14 values to be used.
bool fnTalven_CalculaTotalesAlbaran(const TLectorVentas& Lector, int NumeroAlbaran, const QString& Opciones,
                                    TTotalesVenta& Totales, QString* Motivo)
{
    return TotalesDocumento(Lector, QStringLiteral("ALBARAN"), QStringLiteral("LALBARAN"),
                            QStringLiteral("NumeroAlbaran"), QStringLiteral("PARAFACT"), NumeroAlbaran, Opciones,
                            Totales, Motivo, true);
}

// Totals many notes with two statements per batch instead of several per note. The lines are read
// one by one and not grouped; the engine accepts both forms.
bool fnTalven_CalculaTotalesAlbaranes(const TLectorVentas& Lector, const QList<int>& Numeros, const QString& Opciones,
                                      QHash<int, TTotalesVenta>& Totales)
{
    // Notes bound in one statement: lists of a few sizes only, each text
    // kept prepared.
    constexpr qsizetype kNotasPorSentencia = 512;
    QHash<int, TDocumentoVenta> notas;
    bool ok = true;
    const bool excluirAnulados = Opciones.contains(QLatin1String("ExcluirAnulados"), Qt::CaseInsensitive);
    for (qsizetype desde = 0; desde < Numeros.size(); desde += kNotasPorSentencia) {
        QVariantList numeros;
        for (int n : Numeros.mid(desde, kNotasPorSentencia))
            if (n != 0) {
                // Number 0 is skipped. Each of the others gets an empty record first, so a note
                // that does not exist still appears in the result, with zeros.
                numeros << n;
                Totales.insert(n, TTotalesVenta());
            }
        if (numeros.isEmpty())
            continue;
        const QString lista = fw::db::ListaValores(numeros);
        // The reader stands before "&& ok", so it runs in each batch even after a failure, and an
        // earlier failure is not forgotten.
        ok = Lector(QStringLiteral("SELECT NumeroAlbaran, ") + ColumnasCabeceraVenta()
                        + QStringLiteral(", PorcentajeRetencionIRPF FROM ALBARAN WHERE NumeroAlbaran IN (") + lista
                        + u')',
                    numeros, 15,
                    [&](const QVariant* v) {
                        TDocumentoVenta d;
                        // The note's number occupies column 0, so the header columns start one
                        // further on and the withholding falls at index 14.
                        CabeceraDocumentoVenta(v + 1, d);
                        d.PorcentajeRetencionIRPF = Numero(v[14]);
                        // A number repeated in a later batch replaces its entry with one that has
                        // no lines yet, and the lines read next fill it again, so nothing is
                        // counted twice.
                        notas.insert(static_cast<int>(Numero(v[0])), d);
                    })
             && ok;
        QString sql = QStringLiteral("SELECT L.NumeroAlbaran, L.Linea, L.Cantidad, L.Importe, L.PorcentajeIVA, "
                                     "L.PorcentajeRgo, A.MasaNeta FROM LALBARAN L LEFT JOIN ARTICULO A ON A.Codigo = "
                                     "L.CodigoArticulo WHERE L.NumeroAlbaran IN (")
                      + lista + u')';
        QVariantList valores = numeros;
        if (excluirAnulados) {
            sql += QStringLiteral(" AND COALESCE(L.Estado, '') <> ?");
            valores << QStringLiteral("Anulado");
        }
        sql += QStringLiteral(" ORDER BY L.NumeroAlbaran, L.Linea");
        int numero = 0;
        TDocumentoVenta* nota = nullptr;
        ok = Lector(sql, valores, 7,
                    [&](const QVariant* v) {
                        const int n = static_cast<int>(Numero(v[0]));
                        // The rows come ordered by note, so the lookup is needed only when the
                        // number changes. The pointer stays valid because nothing is inserted in
                        // notas while the lines are read.
                        if (!nota || n != numero) {
                            numero = n;
                            const auto it = notas.find(n);
                            nota = it == notas.end() ? nullptr : &it.value();
                        }
                        if (nota)
                            nota->Lineas.append({static_cast<int>(Numero(v[1])), Numero(v[2]), Numero(v[3]),
                                                 Numero(v[4]), Numero(v[5]), Numero(v[6])});
                    })
             && ok;
    }
    if (!ok) {
        // After a failed read no note can be trusted to be complete, so each record in the map
        // goes back to zeros, including entries the caller had put there before.
        for (auto it = Totales.begin(); it != Totales.end(); ++it)
            it.value() = TTotalesVenta();
        return false;
    }
    // The company's rules and each currency's decimals, read once.
    const TSeriesIVAVenta series = LeerSeriesIVAVenta(Lector, QStringLiteral("PARAFACT"));
    const TReglasTotalesVenta reglas = LeerReglasTotalesVenta(Lector, Opciones);
    const bool enMonedaBase = Opciones.contains(QLatin1String("EnMonedaBase"), Qt::CaseInsensitive);
    // Notes in the same currency share one lookup; in the base currency none is made.
    QHash<int, int> decimalesMoneda;
    for (auto it = notas.begin(); it != notas.end(); ++it) {
        TDocumentoVenta& d = it.value();
        d.IVAIncluido = series.IVAIncluido(it.key());
        int decimales = TModuloDatos::DecimalesMonedaBase;
        if (!enMonedaBase) {
            const auto m = decimalesMoneda.constFind(d.CodigoMoneda);
            if (m != decimalesMoneda.cend()) {
                decimales = m.value();
            } else {
                decimales = DecimalesMonedaVenta(Lector, d.CodigoMoneda);
                decimalesMoneda.insert(d.CodigoMoneda, decimales);
            }
        }
        // A refused note does not stop the others: its result is not looked at, its record holds
        // what the engine left, and the function still returns true.
        CalculaTotalesDocumentoVenta(reglas, decimales, d, Opciones, Totales[it.key()]);
    }
    return true;
}

QString TextoTotalesVenta(const TTotalesVenta& Totales, const QString& NombreTotal)
{
    QStringList l;
    for (const TNombreTotal& n : kNombres) {
        // Recognised by its field and not by its name, so the total can be written as TotalPedido
        // or TotalAlbaran while the record keeps one field. TotalFactura and the withholding are
        // not part of the text.
        const QString nombre = n.Campo == &TTotalesVenta::TotalOferta ? NombreTotal : QLatin1String(n.Nombre);
        l << nombre + u'=' + NumeroTexto(Totales.*n.Campo);
    }
    return l.join(QStringLiteral("\r\n"));
}

TTotalesVenta LeerTextoTotalesVenta(const QString& Texto, const QString& NombreTotal)
{
    // Names absent from the text keep their initial value. NombreTotal must be the one the text
    // was written with, or the total is not found.
    TTotalesVenta t;
    const QStringList lineas = Texto.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    for (const TNombreTotal& n : kNombres) {
        const QString nombre = n.Campo == &TTotalesVenta::TotalOferta ? NombreTotal : QLatin1String(n.Nombre);
        for (const QString& linea : lineas) {
            const qsizetype igual = linea.indexOf(u'=');
            // Names are compared without regard to case or surrounding blanks, and lines without
            // "=" are skipped.
            if (igual < 0 || linea.left(igual).trimmed().compare(nombre, Qt::CaseInsensitive) != 0)
                continue;
            // "." is the decimal point; "," only groups thousands.
            QString valor = linea.mid(igual + 1).trimmed();
            // So "1,234.50" is read as 1234.5. Text that is still not a number gives 0.
            valor.remove(u',');
            bool ok = false;
            const double x = valor.toDouble(&ok);
            t.*n.Campo = ok ? x : 0;
            // The first line with the name wins; later repetitions are ignored.
            break;
        }
    }
    return t;
}

// Each function takes two arguments, the document number and the options text, which CuerpoTotales
// reads in that order.
void RegistrarFuncionesSQLVentas()
{
    fw::db::RegistrarFuncionSQL({QStringLiteral("fnTalven_CalculaTotalesOferta"), 2, false, &SqlTotalesOferta, {}, {}});
    fw::db::RegistrarFuncionSQL({QStringLiteral("fnTalven_CalculaTotalesPedido"), 2, false, &SqlTotalesPedido, {}, {}});
    fw::db::RegistrarFuncionSQL(
        {QStringLiteral("fnTalven_CalculaTotalesAlbaran"), 2, false, &SqlTotalesAlbaran, {}, {}});
}

} // namespace fw::funciones
