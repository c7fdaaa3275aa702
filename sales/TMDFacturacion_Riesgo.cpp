// The sales service module: the customer's risk against its limit.
//
// The parameters of the run are read in one statement, each kind of item
// in one more (orders and notes with their lines, each line on its
// header's row) whatever the number of documents, and each order and note
// is totalled once, here, on the sales totals.
#include "sales/TMDFacturacion.h"

#include "data/TModuloDatos.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/TotalesVentas.h"
#include "warehouse/FuncionesPedidos.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <iterator>

namespace tmdFacturacionRiesgo {

using namespace fw::funciones;
using fw::db::TRawValue;

double NumeroRie(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// A value as the engine read it, as a QVariant (as ReadRows gives it).
QVariant ValorRie(const TRawValue& v)
{
    switch (v.Kind) {
    case TRawValue::TKind::Null:
        return QVariant();
    case TRawValue::TKind::Integer:
        return v.Integer;
    case TRawValue::TKind::Real:
        return v.Real;
    case TRawValue::TKind::Text:
        return QString::fromUtf8(v.Text, v.Bytes);
    case TRawValue::TKind::Other:
        break;
    }
    return v.Value ? *v.Value : QVariant();
}

// The same as a number without making a QVariant of an engine's number:
// the lines are read by the thousand.
double NumeroCrudoRie(const TRawValue& v)
{
    if (v.Kind == TRawValue::TKind::Real)
        return v.Real;
    if (v.Kind == TRawValue::TKind::Integer)
        return static_cast<double>(v.Integer);
    return v.Kind == TRawValue::TKind::Null ? 0.0 : NumeroRie(ValorRie(v));
}

QString FechaRie(const QVariant& v)
{
    const QDateTime f = fw::db::FechaDeValor(v);
    return f.isValid() ? f.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

double AlCambioRie(double Valor, double Cambio)
{
    if (ModuloDatos)
        return ModuloDatos->ValorAlCambio(Valor, Cambio, QString());
    return RedondearDecimales(TModuloDatos::DecimalesMonedaBase,
                              static_cast<long double>(Valor) * (Cambio == 0 ? 1.0 : Cambio));
}

// A line's gross: its amount with its VAT and surcharge.
long double BrutoRie(double Importe, double Iva, double Rgo)
{
    return static_cast<long double>(Importe) * (1 + (Iva + Rgo) / 100.0L);
}

// The parameters the risk and the totals follow, by "TABLE.Field", read in
// one statement; empty when it fails (a company lacking one of the tables
// or fields), and then each is read on its own as the totals read it.
const char* const kParametrosRie[][2] = {
    {"PARAFACT", "ControlRiesgosCliente"},    {"PARAFACT", "Series"},
    {"PARAFACT", "TieneImpuestoEcologico"},   {"PARAGENE", "TipoCambioInvertido"},
    {"PARAGENE", "DtosCascadaVenta"},         {"PARAGENE", "IVARgoFinanciacionVenta"},
    {"PARAGENE", "IncluirPortesEnDtosVenta"}, {"PARAPEDI", "Series"}};

struct TParametrosRie {
    QString Control;
    QDateTime Desde; // valid when it limits the risk
    TParametrosLeidosVenta Leidos;
};

TParametrosRie LeerParametrosRie(fw::db::TDbConnection& Conexion)
{
    TParametrosRie p;
    QString sql = QStringLiteral("SELECT F.RiesgosDesdeFecha");
    for (const auto& c : kParametrosRie) {
        const QString tabla = QLatin1String(c[0]), campo = QLatin1String(c[1]);
        sql += tabla == QLatin1String("PARAFACT") ? QStringLiteral(", F.") + campo
                                                  : QStringLiteral(", (SELECT ") + campo + QStringLiteral(" FROM ")
                                                        + tabla + QStringLiteral(" ORDER BY IdRegistro LIMIT 1)");
    }
    sql += QStringLiteral(" FROM PARAFACT F ORDER BY F.IdRegistro LIMIT 1");
    QVariant desde;
    const bool leidos =
        Conexion.ReadRows(sql, {}, 1 + static_cast<int>(std::size(kParametrosRie)), [&](const QVariant* v) {
            desde = v[0];
            for (size_t i = 0; i < std::size(kParametrosRie); ++i)
                p.Leidos.insert(QLatin1String(kParametrosRie[i][0]) + u'.' + QLatin1String(kParametrosRie[i][1]),
                                v[i + 1].toString());
        });
    if (leidos) {
        // No row: no parameters, no control.
        p.Control = p.Leidos.value(QStringLiteral("PARAFACT.ControlRiesgosCliente")).trimmed();
    } else {
        p.Leidos.clear();
        p.Control = TMDFacturacion::Parametro(QStringLiteral("ControlRiesgosCliente"));
        Conexion.ReadRows(QStringLiteral("SELECT RiesgosDesdeFecha FROM PARAFACT ORDER BY IdRegistro LIMIT 1"), {}, 1,
                          [&](const QVariant* v) { desde = v[0]; });
    }
    p.Desde = fw::db::FechaDeValor(desde);
    // Only a date later than the zero date limits the risk.
    if (p.Desde.isValid() && p.Desde.date() <= QDate(1899, 12, 30))
        p.Desde = QDateTime();
    return p;
}

// A header from the raw values of its ColumnasCabeceraVenta.
void CabeceraCrudaRie(const TRawValue* v, TDocumentoVenta& Documento)
{
    CabeceraDocumentoVenta([v](int i) { return NumeroCrudoRie(v[i]); },
                           [v](int i) { return ValorRie(v[i]).toString(); }, Documento);
}

// A document of the risk: its header as the totals see it and its date;
// its lines come after it.
struct TDocumentoRie {
    int Numero = 0;
    QVariant Fecha;
    TDocumentoVenta Documento;
};

// Reads the documents of Sql, whose rows are a header's number, its date,
// its ColumnasCabeceraVenta and then one of its lines (number, amount, VAT,
// surcharge, and Extra columns more), in the order of document and line:
// the header's values are taken on its first line only. Linea is given
// each line's raw values (the document's index and the first of its own
// columns). False when the statement fails.
bool LeerDocumentosRie(fw::db::TDbConnection& Conexion, const QString& Sql, const QVariantList& Valores, int Extra,
                       QList<TDocumentoRie>& Documentos,
                       const std::function<void(qsizetype Documento, const TRawValue* Linea)>& Linea)
{
    constexpr int kCabecera = 15; // number, date and the 13 header columns
    return Conexion.ReadRawRows(Sql, Valores, kCabecera + 4 + Extra, [&](const TRawValue* v) {
        const int numero = static_cast<int>(NumeroCrudoRie(v[0]));
        if (Documentos.isEmpty() || Documentos.constLast().Numero != numero) {
            TDocumentoRie d;
            d.Numero = numero;
            d.Fecha = ValorRie(v[1]);
            CabeceraCrudaRie(v + 2, d.Documento);
            Documentos << d;
        }
        const TRawValue* l = v + kCabecera;
        TLineaTotalesVenta t;
        t.Linea = static_cast<int>(NumeroCrudoRie(l[0]));
        t.Importe = NumeroCrudoRie(l[1]);
        t.PorcentajeIVA = NumeroCrudoRie(l[2]);
        t.PorcentajeRgo = NumeroCrudoRie(l[3]);
        Documentos.last().Documento.Lineas << t;
        Linea(Documentos.size() - 1, l + 4);
    });
}

// A line as the totals see it and whether it still counts in the risk.
struct TLineaRie {
    TLineaTotalesVenta Totales;
    bool Pendiente = false;
};

// The documents by number, each with its lines by line number (Lineas, by
// document, as read): the same order a statement ordered by document and
// line would give, without the engine sorting the rows.
void OrdenarDocumentosRie(QList<TDocumentoRie>& Documentos, QList<QList<TLineaRie>>& Lineas)
{
    QList<qsizetype> orden(Documentos.size());
    for (qsizetype i = 0; i < orden.size(); ++i)
        orden[i] = i;
    std::sort(orden.begin(), orden.end(),
              [&](qsizetype a, qsizetype b) { return Documentos.at(a).Numero < Documentos.at(b).Numero; });
    QList<TDocumentoRie> documentos;
    QList<QList<TLineaRie>> lineas;
    documentos.reserve(orden.size());
    lineas.reserve(orden.size());
    const auto porLinea = [](const TLineaRie& a, const TLineaRie& b) { return a.Totales.Linea < b.Totales.Linea; };
    for (const qsizetype i : orden) {
        QList<TLineaRie>& l = Lineas[i];
        if (!std::is_sorted(l.cbegin(), l.cend(), porLinea))
            std::sort(l.begin(), l.end(), porLinea);
        TDocumentoRie& d = Documentos[i];
        d.Documento.Lineas.reserve(l.size());
        for (const TLineaRie& x : l)
            d.Documento.Lineas << x.Totales;
        documentos << std::move(d);
        lineas << std::move(l);
    }
    Documentos = std::move(documentos);
    Lineas = std::move(lineas);
}

// The SELECT of documents of Cabecera (with its alias) joined to their
// lines Lineas (alias L) by Clave: number, date, header columns, line,
// amount, VAT, surcharge, then Extra; the joins and filter after.
QString SelectDocumentosRie(const QString& Alias, const QString& Clave, const QString& Extra)
{
    return QStringLiteral("SELECT ") + Alias + u'.' + Clave + QStringLiteral(", ") + Alias + QStringLiteral(".Fecha, ")
           + ColumnasCabeceraVenta(Alias) + QStringLiteral(", L.Linea, L.Importe, L.PorcentajeIVA, L.PorcentajeRgo, ")
           + Extra;
}

// The risk of one customer as it is worked out: its sum and, when asked
// for, its detail, one line per item.
class TRiesgoRie {
public:
    TRiesgoRie(fw::db::TDbConnection& Conexion, int Cliente, const TParametrosRie& Parametros, QString* Detalle)
        : fConexion(Conexion), fCliente(Cliente), fParametros(Parametros), fDetalle(Detalle),
          fLector(LectorMemorizado(LectorConexion(Conexion)))
    { }

    void Pedidos();
    void Albaranes();
    void Cobros();
    double Total() const { return RedondearDecimales(TModuloDatos::DecimalesMonedaBase, fSuma); }

private:
    // The switches of the totals, the same for every document of the run.
    const TReglasTotalesVenta& Reglas()
    {
        if (!fReglasLeidas) {
            fReglas = LeerReglasTotalesVenta(fLector, QStringLiteral("EnMonedaBase"), &fParametros.Leidos);
            fReglasLeidas = true;
        }
        return fReglas;
    }
    int DecimalesMoneda(int Codigo)
    {
        if (!ModuloDatos)
            return 2;
        auto it = fDecimales.constFind(Codigo);
        if (it == fDecimales.cend())
            it = fDecimales.insert(Codigo, ModuloDatos->DecimalesMoneda(Codigo));
        return *it;
    }
    // Adds an item; its detail line (the date as text, read once for the
    // items of one document) only when the detail is asked for.
    void Partida(const QString& Tipo, const QString& Referencia, double Importe, const QVariant& Fecha,
                 const QVariant* Vencimiento = nullptr, const QString& Situacion = QStringLiteral(" "))
    {
        fSuma += Importe;
        if (fDetalle)
            Detalle(Tipo, Referencia, Importe, Fecha, Vencimiento, Situacion);
    }
    // An item of a document's line, "number/line" as its reference.
    void Partida(const QString& Tipo, int Numero, int Linea, double Importe, const QVariant& Fecha)
    {
        fSuma += Importe;
        if (fDetalle)
            Detalle(Tipo, QString::number(Numero) + u'/' + QString::number(Linea), Importe, Fecha, nullptr,
                    QStringLiteral(" "));
    }
    void Detalle(const QString& Tipo, const QString& Referencia, double Importe, const QVariant& Fecha,
                 const QVariant* Vencimiento, const QString& Situacion)
    {
        if (Fecha != fFecha || fTextoFecha.isNull()) {
            fFecha = Fecha;
            fTextoFecha = FechaRie(Fecha);
        }
        *fDetalle += Tipo + u';' + Referencia + u';' + fLocal.toString(Importe, 'f', 2) + u';' + fTextoFecha + u';'
                     + (Vencimiento ? FechaRie(*Vencimiento) : QStringLiteral(" ")) + u';' + Situacion
                     + QStringLiteral("\r\n");
    }

    fw::db::TDbConnection& fConexion;
    const int fCliente;
    const TParametrosRie& fParametros;
    QString* fDetalle;
    const TLectorVentas fLector;
    const QLocale fLocal;
    TReglasTotalesVenta fReglas;
    bool fReglasLeidas = false;
    QHash<int, int> fDecimales;
    long double fSuma = 0;
    QVariant fFecha;
    QString fTextoFecha;
};

void TRiesgoRie::Pedidos()
{
    // The customer's pending orders with every line (the totals and the
    // gross take them all), each with what its delivery notes shipped
    // (summed once for the orders' lines) and its article's sales unit; an
    // order without a pending line gives nothing (and is not totalled).
    const QString pendiente = QStringLiteral("Pendiente");
    QVariantList valores;
    const auto filtro = [&](const QString& Alias) {
        valores << pendiente << fCliente;
        QString f = Alias + QStringLiteral(".Estado = ? AND ") + Alias + QStringLiteral(".CodigoCliente = ?");
        if (fParametros.Desde.isValid()) {
            f += QStringLiteral(" AND ") + Alias + QStringLiteral(".Fecha >= ?");
            valores << fParametros.Desde;
        }
        return f;
    };
    QString sql =
        SelectDocumentosRie(QStringLiteral("P"), QStringLiteral("NumeroRegistro"),
                            QStringLiteral("L.Estado, L.Cantidad, L.Precio, L.Dto1, L.Dto2, L.Dto3, "
                                           "R.UnidadAlternativaVenta, S.Enviada, S.Enviada2"))
        + QStringLiteral(" FROM PEDIDO P JOIN LPEDIDO L ON L.NumeroRegistro = P.NumeroRegistro LEFT JOIN ARTICULO R "
                         "ON R.Codigo = L.CodigoArticulo LEFT JOIN (SELECT E.NumeroRegistro, E.LineaRegistro, "
                         "SUM(E.Cantidad) AS Enviada, SUM(E.Cantidad2) AS Enviada2 FROM LALBARAN E WHERE "
                         "E.NumeroRegistro IN (SELECT Q.NumeroRegistro FROM PEDIDO Q WHERE ")
        + filtro(QStringLiteral("Q"));
    sql += QStringLiteral(") GROUP BY E.NumeroRegistro, E.LineaRegistro) S ON S.NumeroRegistro = L.NumeroRegistro AND "
                          "S.LineaRegistro = L.Linea WHERE ")
           + filtro(QStringLiteral("P")) + QStringLiteral(" ORDER BY P.NumeroRegistro, L.Linea");
    struct TLineaPedidoRie {
        int Linea = 0;
        double Iva = 0, Rgo = 0;
        TLineaPteEnviar Pte;
    };
    QList<TDocumentoRie> pedidos;
    QList<QList<TLineaPedidoRie>> pendientes;
    const bool leidas = LeerDocumentosRie(fConexion, sql, valores, 9, pedidos, [&](qsizetype i, const TRawValue* v) {
        if (pendientes.size() <= i)
            pendientes.resize(i + 1);
        // The lines the risk counts: "Pendiente" as stored.
        const QVariant estado = ValorRie(v[0]);
        if (estado.toString() != pendiente)
            return;
        const TDocumentoRie& p = pedidos.at(i);
        const TLineaTotalesVenta& l = p.Documento.Lineas.constLast();
        TLineaPedidoRie r;
        r.Linea = l.Linea;
        r.Pte.Estado = pendiente;
        r.Pte.Cantidad = NumeroCrudoRie(v[1]);
        r.Pte.Precio = NumeroCrudoRie(v[2]);
        r.Pte.Dto1 = NumeroCrudoRie(v[3]);
        r.Pte.Dto2 = NumeroCrudoRie(v[4]);
        r.Pte.Dto3 = NumeroCrudoRie(v[5]);
        r.Pte.ArticuloConUnidadAlternativa = !ValorRie(v[6]).toString().trimmed().isEmpty();
        r.Pte.Enviada = NumeroCrudoRie(v[7]);
        r.Pte.Enviada2 = NumeroCrudoRie(v[8]);
        r.Iva = l.PorcentajeIVA;
        r.Rgo = l.PorcentajeRgo;
        r.Pte.CodigoMoneda = p.Documento.CodigoMoneda;
        r.Pte.Cambio = p.Documento.Cambio;
        pendientes[i] << r;
    });
    if (!leidas || std::all_of(pendientes.cbegin(), pendientes.cend(), [](const auto& l) { return l.isEmpty(); }))
        return;
    TReglasPteEnviar reglasPte;
    if (!LeerReglasPteEnviar(fConexion, reglasPte))
        return;
    const TSeriesIVAVenta series = LeerSeriesIVAVenta(fLector, QStringLiteral("PARAPEDI"), &fParametros.Leidos);
    const int decimalesBase = TModuloDatos::DecimalesMonedaBase;
    for (qsizetype i = 0; i < pedidos.size(); ++i) {
        if (pendientes.at(i).isEmpty())
            continue;
        TDocumentoRie& p = pedidos[i];
        p.Documento.IVAIncluido = series.IVAIncluido(p.Numero);
        long double bruto = 0;
        for (const TLineaTotalesVenta& l : p.Documento.Lineas)
            bruto += BrutoRie(l.Importe, l.PorcentajeIVA, l.PorcentajeRgo);
        const double brutoPedido =
            RedondearDecimales(decimalesBase, AlCambioRie(static_cast<double>(bruto), p.Documento.Cambio));
        TTotalesVenta t;
        CalculaTotalesDocumentoVenta(Reglas(), decimalesBase, p.Documento, QStringLiteral("EnMonedaBase"), t);
        const double totalPedido = RedondearDecimales(decimalesBase, t.TotalOferta);
        const int decimales = DecimalesMoneda(p.Documento.CodigoMoneda);
        for (const TLineaPedidoRie& l : pendientes.at(i)) {
            const double pte =
                RedondearDecimales(decimales, static_cast<long double>(ImportePteEnviarLinea(reglasPte, l.Pte))
                                                  * (1 + (l.Iva + l.Rgo) / 100.0L));
            Partida(QStringLiteral("Pedido"), p.Numero, l.Linea,
                    brutoPedido != 0 ? totalPedido * pte / brutoPedido : 0.0, p.Fecha);
        }
    }
}

// An item of a document: the document, its line and the line's amount.
using TPartidaDocumentoRie = std::function<void(const TDocumentoRie& Documento, int Linea, double Importe)>;

// The customer's delivery-note lines not invoiced as the risk counts them,
// each to Partida; false when the statement fails.
bool AlbaranesRie(fw::db::TDbConnection& Conexion, const TLectorVentas& Lector, const TReglasTotalesVenta& Reglas,
                  const TParametrosLeidosVenta* Leidos, int Cliente, const QDateTime& Desde,
                  const TPartidaDocumentoRie& Partida)
{
    // The customer's notes that still have a line not invoiced
    // (consignment transfers left out), then every line of those notes.
    // Each statement reads only its own columns, in the order the engine
    // finds them: the notes and their lines are put in order here.
    QVariantList valores{Cliente};
    QString filtro = QStringLiteral(" FROM ALBARAN A WHERE A.CodigoCliente = ? AND (A.CodigoAlmacenEntrada = '' OR "
                                    "A.CodigoAlmacenEntrada IS NULL)");
    if (Desde.isValid()) {
        filtro += QStringLiteral(" AND A.Fecha >= ?");
        valores << Desde;
    }
    filtro += QStringLiteral(" AND EXISTS (SELECT 1 FROM LALBARAN X WHERE X.NumeroAlbaran = A.NumeroAlbaran AND "
                             "(X.NumeroFactura = 0 OR X.NumeroFactura IS NULL))");
    QList<TDocumentoRie> notas;
    QHash<int, qsizetype> porNumero;
    if (!Conexion.ReadRawRows(QStringLiteral("SELECT A.NumeroAlbaran, A.Fecha, ")
                                  + ColumnasCabeceraVenta(QStringLiteral("A")) + filtro,
                              valores, 15, [&](const TRawValue* v) {
                                  TDocumentoRie d;
                                  d.Numero = static_cast<int>(NumeroCrudoRie(v[0]));
                                  d.Fecha = ValorRie(v[1]);
                                  CabeceraCrudaRie(v + 2, d.Documento);
                                  porNumero.insert(d.Numero, notas.size());
                                  notas << d;
                              }))
        return false;
    if (notas.isEmpty())
        return true;
    // Their lines by the notes' numbers, a list of at most 1,024 a
    // statement: the engine finds them by key, without filtering the
    // customer's notes again.
    QList<QList<TLineaRie>> lineas(notas.size());
    int numero = 0;
    qsizetype nota = -1;
    const auto linea = [&](const TRawValue* v) {
        const int n = static_cast<int>(NumeroCrudoRie(v[0]));
        if (nota < 0 || n != numero) {
            numero = n;
            nota = porNumero.value(n, -1);
        }
        if (nota >= 0)
            lineas[nota] << TLineaRie{{static_cast<int>(NumeroCrudoRie(v[1])), 0, NumeroCrudoRie(v[2]),
                                       NumeroCrudoRie(v[3]), NumeroCrudoRie(v[4]), 0},
                                      NumeroCrudoRie(v[5]) == 0};
    };
    constexpr qsizetype kNotasPorLectura = 1024;
    for (qsizetype desde = 0; desde < notas.size(); desde += kNotasPorLectura) {
        QVariantList numeros;
        for (qsizetype i = desde; i < std::min(notas.size(), desde + kNotasPorLectura); ++i)
            numeros << notas.at(i).Numero;
        const QString lista = fw::db::ListaValores(numeros);
        if (!Conexion.ReadRawRows(QStringLiteral("SELECT L.NumeroAlbaran, L.Linea, L.Importe, L.PorcentajeIVA, "
                                                 "L.PorcentajeRgo, L.NumeroFactura FROM LALBARAN L WHERE "
                                                 "L.NumeroAlbaran IN (")
                                      + lista + u')',
                                  numeros, 6, linea))
            return false;
    }
    OrdenarDocumentosRie(notas, lineas);
    const TSeriesIVAVenta series = LeerSeriesIVAVenta(Lector, QStringLiteral("PARAFACT"), Leidos);
    const int decimalesBase = TModuloDatos::DecimalesMonedaBase;
    QList<double> brutos;
    for (qsizetype i = 0; i < notas.size(); ++i) {
        TDocumentoRie& n = notas[i];
        n.Documento.IVAIncluido = series.IVAIncluido(n.Numero);
        TTotalesVenta t;
        CalculaTotalesDocumentoVenta(Reglas, decimalesBase, n.Documento, QStringLiteral("Todo,EnMonedaBase"), t);
        const double total = RedondearDecimales(decimalesBase, t.TotalOferta);
        // The note's gross (its lines with their taxes) and each line's,
        // both in the base currency at the note's rate.
        brutos.clear();
        long double bruto = 0;
        for (const TLineaTotalesVenta& l : n.Documento.Lineas) {
            const double b = AlCambioRie(static_cast<double>(BrutoRie(l.Importe, l.PorcentajeIVA, l.PorcentajeRgo)),
                                         n.Documento.Cambio);
            brutos << b;
            bruto += b;
        }
        const double brutoNota = RedondearDecimales(decimalesBase, bruto);
        for (qsizetype j = 0; j < n.Documento.Lineas.size(); ++j)
            if (lineas.at(i).at(j).Pendiente)
                Partida(n, n.Documento.Lineas.at(j).Linea, brutoNota != 0 ? total * brutos.at(j) / brutoNota : 0.0);
    }
    return true;
}

void TRiesgoRie::Albaranes()
{
    AlbaranesRie(fConexion, fLector, Reglas(), &fParametros.Leidos, fCliente, fParametros.Desde,
                 [&](const TDocumentoRie& n, int Linea, double Importe) {
                     Partida(QStringLiteral("Albaran"), n.Numero, Linea, Importe, n.Fecha);
                 });
}

void TRiesgoRie::Cobros()
{
    // The open collections of the customer's account.
    QVariantList valores{fCliente};
    QString sql = QStringLiteral("SELECT co.Ejercicio, co.NumeroEfecto, co.NumeroOrden, co.Importe, co.Cambio, "
                                 "co.FechaFactura, co.FechaVencimiento, co.Situacion FROM COBRO co JOIN CLIENTE cli ON "
                                 "cli.CuentaContable = co.CodigoCuenta WHERE cli.Codigo = ? AND cli.CuentaContable <> "
                                 "'' AND co.Situacion <> 'Fuera Riesgo' AND co.Situacion <> 'Impagado Inactivo' AND "
                                 "(co.Referencia = '' OR co.Referencia IS NULL)");
    if (fParametros.Desde.isValid()) {
        sql += QStringLiteral(" AND co.FechaVencimiento >= ?");
        valores << fParametros.Desde;
    }
    sql += QStringLiteral(" ORDER BY co.Ejercicio, co.NumeroEfecto, co.NumeroOrden");
    fConexion.ReadRawRows(sql, valores, 8, [&](const TRawValue* v) {
        const double importe = AlCambioRie(NumeroCrudoRie(v[3]), NumeroCrudoRie(v[4]));
        if (!fDetalle) {
            Partida(QString(), QString(), importe, QVariant());
            return;
        }
        const QVariant vencimiento = ValorRie(v[6]);
        Partida(QStringLiteral("Cobro"),
                QString::number(static_cast<int>(NumeroCrudoRie(v[0]))) + u'/'
                    + QString::number(static_cast<int>(NumeroCrudoRie(v[1]))) + u'/'
                    + QString::number(static_cast<int>(NumeroCrudoRie(v[2]))),
                importe, ValorRie(v[5]), &vencimiento, ValorRie(v[7]).toString().trimmed());
    });
}

// The risk of Cliente, its detail into *Detalle when given; 0 with control
// off.
double RiesgoClienteRie(int Cliente, QString* Detalle)
{
    if (Detalle)
        Detalle->clear();
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return 0;
    const TParametrosRie parametros = LeerParametrosRie(*c);
    if (parametros.Control != QLatin1String("SI") && parametros.Control != QLatin1String("P1"))
        return 0;
    TRiesgoRie riesgo(*c, Cliente, parametros, Detalle);
    if (parametros.Control == QLatin1String("SI"))
        riesgo.Pedidos();
    riesgo.Albaranes();
    riesgo.Cobros();
    return riesgo.Total();
}

} // namespace tmdFacturacionRiesgo

using namespace tmdFacturacionRiesgo;

bool TMDFacturacion::HayControlRiesgos()
{
    const QString control = Parametro(QStringLiteral("ControlRiesgosCliente"));
    return control == QLatin1String("SI") || control == QLatin1String("P1");
}

double TMDFacturacion::RiesgoEnCurso(int Cliente)
{
    // The same value without its detail: no text is made.
    if (EsRutinaRedefinida(QStringLiteral("RiesgoEnCursoSQL"))) {
        QString detalle;
        return RiesgoEnCursoSQL(Cliente, detalle);
    }
    return RiesgoClienteRie(Cliente, nullptr);
}

double TMDFacturacion::RiesgoEnCurso(int Cliente, QString& Detalle)
{
    return RiesgoEnCursoSQL(Cliente, Detalle);
}

double TMDFacturacion::RiesgoEnCursoSQL(int Cliente, QString& Detalle)
{
    if (EsRutinaRedefinida(QStringLiteral("RiesgoEnCursoSQL"))) {
        const auto& hook = MDFacturacionExt().RiesgoEnCursoSQL;
        return hook ? hook(Cliente, Detalle) : 0.0;
    }
    return RiesgoClienteRie(Cliente, &Detalle);
}

QList<TMDFacturacion::TPartidaRiesgo> TMDFacturacion::RiesgoAlbaranesSinFacturar(fw::db::TDbConnection& Conexion,
                                                                                 int Cliente, const QDateTime& Desde)
{
    const TLectorVentas lector = LectorMemorizado(LectorConexion(Conexion));
    QList<TPartidaRiesgo> partidas;
    AlbaranesRie(
        Conexion, lector, LeerReglasTotalesVenta(lector, QStringLiteral("Todo,EnMonedaBase")), nullptr, Cliente, Desde,
        [&](const TDocumentoRie& n, int Linea, double Importe) {
            partidas << TPartidaRiesgo{QString::number(n.Numero) + u'/' + QString::number(Linea), Importe, n.Fecha};
        });
    return partidas;
}

bool TMDFacturacion::SuperaLimiteRiesgoCliente(int Cliente)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !HayControlRiesgos())
        return false;
    double limite =
        NumeroRie(c->Scalar(QStringLiteral("SELECT LimiteRiesgo FROM CLIENTE WHERE Codigo = ?"), {Cliente}));
    if (limite == 0)
        limite = Parametro(QStringLiteral("LimiteRiesgoPorDefecto")).toDouble();
    if (limite < 0)
        return false;
    // Both amounts of money to the base currency's decimals: a risk equal to
    // the limit is not over it.
    return RedondearDecimales(TModuloDatos::DecimalesMonedaBase, limite) < RiesgoEnCurso(Cliente);
}

bool TMDFacturacion::TieneCobrosImpagados(int Cliente)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !HayControlRiesgos())
        return false;
    return NumeroRie(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM COBRO co JOIN CLIENTE cli ON cli.CuentaContable = "
                                              "co.CodigoCuenta WHERE co.Situacion = 'Impagado' AND "
                                              "cli.CuentaContable <> '' AND cli.Codigo = ?"),
                               {Cliente}))
           > 0;
}
