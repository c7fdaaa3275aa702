// The sales service module: the customer's risk against its limit.
//
// Each kind of item is read in one statement (or two: headers, then lines)
// whatever the number of documents, and each order and note is totalled
// once, here, on the sales totals, under parameters read once for the run.
#include "sales/TMDFacturacion.h"

#include "data/TModuloDatos.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/TotalesVentas.h"
#include "warehouse/FuncionesPedidos.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace tmdFacturacionRiesgo {

using namespace fw::funciones;

double NumeroRie(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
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

// The risk of one customer as it is worked out: its sum and, when asked
// for, its detail, one line per item.
class TRiesgoRie {
public:
    TRiesgoRie(fw::db::TDbConnection& Conexion, int Cliente, const QDateTime& Desde, QString* Detalle)
        : fConexion(Conexion), fCliente(Cliente), fDesde(Desde), fDetalle(Detalle),
          fLector(LectorMemorizado(LectorConexion(Conexion)))
    {
    }

    void Pedidos();
    void Albaranes();
    void Cobros();
    double Total() const { return RedondearDecimales(TModuloDatos::DecimalesMonedaBase, fSuma); }

private:
    // The switches of the totals, the same for every document of the run.
    const TReglasTotalesVenta& Reglas()
    {
        if (!fReglasLeidas) {
            fReglas = LeerReglasTotalesVenta(fLector, QStringLiteral("EnMonedaBase"));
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
        if (!fDetalle)
            return;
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
    const QDateTime fDesde;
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

// A document of the risk: its header as the totals see it and its date;
// its lines come after it.
struct TDocumentoRie {
    int Numero = 0;
    QVariant Fecha;
    TDocumentoVenta Documento;
};

// The headers of the documents of Cabecera (with its alias) that Filtro
// chooses, by number; false when the statement fails.
bool LeerCabecerasRie(fw::db::TDbConnection& Conexion, const QString& Cabecera, const QString& Clave,
                      const QString& Filtro, const QVariantList& Valores, QList<TDocumentoRie>& Documentos)
{
    const QString alias = Cabecera.section(u' ', 1, 1);
    return Conexion.ReadRows(QStringLiteral("SELECT ") + alias + u'.' + Clave + QStringLiteral(", ") + alias
                                 + QStringLiteral(".Fecha, ") + ColumnasCabeceraVenta(alias) + QStringLiteral(" FROM ")
                                 + Cabecera + QStringLiteral(" WHERE ") + Filtro + QStringLiteral(" ORDER BY ")
                                 + alias + u'.' + Clave,
                             Valores, 15, [&](const QVariant* v) {
                                 TDocumentoRie d;
                                 d.Numero = static_cast<int>(NumeroRie(v[0]));
                                 d.Fecha = v[1];
                                 CabeceraDocumentoVenta(v + 2, d.Documento);
                                 Documentos << d;
                             });
}

// A line read in document order (number, line, amount, VAT, surcharge
// first) joins the totals of its document, found from Actual on; the
// document's index, or -1 for a line of no document read.
qsizetype AnadirLineaRie(QList<TDocumentoRie>& Documentos, qsizetype& Actual, const QVariant* v)
{
    const int numero = static_cast<int>(NumeroRie(v[0]));
    while (Actual < Documentos.size() && Documentos.at(Actual).Numero < numero)
        ++Actual;
    if (Actual >= Documentos.size() || Documentos.at(Actual).Numero != numero)
        return -1;
    TLineaTotalesVenta l;
    l.Linea = static_cast<int>(NumeroRie(v[1]));
    l.Importe = NumeroRie(v[2]);
    l.PorcentajeIVA = NumeroRie(v[3]);
    l.PorcentajeRgo = NumeroRie(v[4]);
    Documentos[Actual].Documento.Lineas << l;
    return Actual;
}

void TRiesgoRie::Pedidos()
{
    // The customer's pending orders that still have a pending line.
    QVariantList valores{QStringLiteral("Pendiente"), fCliente};
    QString filtro = QStringLiteral("P.Estado = ? AND P.CodigoCliente = ?");
    if (fDesde.isValid()) {
        filtro += QStringLiteral(" AND P.Fecha >= ?");
        valores << fDesde;
    }
    filtro += QStringLiteral(" AND EXISTS (SELECT 1 FROM LPEDIDO X WHERE X.NumeroRegistro = P.NumeroRegistro AND "
                             "X.Estado = ?)");
    valores << QStringLiteral("Pendiente");
    QList<TDocumentoRie> pedidos;
    if (!LeerCabecerasRie(fConexion, QStringLiteral("PEDIDO P"), QStringLiteral("NumeroRegistro"), filtro, valores,
                          pedidos)
        || pedidos.isEmpty())
        return;
    // Every line of those orders (the totals and the gross take them all),
    // each with what its delivery notes shipped and its article's sales unit.
    struct TLineaRie {
        int Linea = 0;
        double Iva = 0, Rgo = 0;
        TLineaPteEnviar Pte;
    };
    QList<QList<TLineaRie>> pendientes(pedidos.size());
    qsizetype actual = 0;
    const bool leidas = fConexion.ReadRows(
        QStringLiteral("SELECT L.NumeroRegistro, L.Linea, L.Importe, L.PorcentajeIVA, L.PorcentajeRgo, L.Estado, "
                       "L.Cantidad, L.Precio, L.Dto1, L.Dto2, L.Dto3, R.UnidadAlternativaVenta, (SELECT "
                       "SUM(E.Cantidad) FROM LALBARAN E WHERE E.NumeroRegistro = L.NumeroRegistro AND "
                       "E.LineaRegistro = L.Linea), (SELECT SUM(E.Cantidad2) FROM LALBARAN E WHERE "
                       "E.NumeroRegistro = L.NumeroRegistro AND E.LineaRegistro = L.Linea) FROM LPEDIDO L LEFT "
                       "JOIN ARTICULO R ON R.Codigo = L.CodigoArticulo WHERE L.NumeroRegistro IN (SELECT "
                       "P.NumeroRegistro FROM PEDIDO P WHERE ")
            + filtro + QStringLiteral(") ORDER BY L.NumeroRegistro, L.Linea"),
        valores, 14, [&](const QVariant* v) {
            if (AnadirLineaRie(pedidos, actual, v) < 0)
                return;
            const TLineaTotalesVenta& l = pedidos.at(actual).Documento.Lineas.constLast();
            // The lines the risk counts: "Pendiente" as stored.
            const QString estado = v[5].toString();
            if (estado != QLatin1String("Pendiente"))
                return;
            TLineaRie p;
            p.Linea = l.Linea;
            p.Pte.Estado = estado;
            p.Pte.Cantidad = NumeroRie(v[6]);
            p.Pte.Precio = NumeroRie(v[7]);
            p.Pte.Dto1 = NumeroRie(v[8]);
            p.Pte.Dto2 = NumeroRie(v[9]);
            p.Pte.Dto3 = NumeroRie(v[10]);
            p.Pte.ArticuloConUnidadAlternativa = !v[11].toString().trimmed().isEmpty();
            p.Pte.Enviada = NumeroRie(v[12]);
            p.Pte.Enviada2 = NumeroRie(v[13]);
            p.Iva = l.PorcentajeIVA;
            p.Rgo = l.PorcentajeRgo;
            p.Pte.CodigoMoneda = pedidos.at(actual).Documento.CodigoMoneda;
            p.Pte.Cambio = pedidos.at(actual).Documento.Cambio;
            pendientes[actual] << p;
        });
    if (!leidas)
        return;
    TReglasPteEnviar reglasPte;
    if (!LeerReglasPteEnviar(fConexion, reglasPte))
        return;
    const TSeriesIVAVenta series = LeerSeriesIVAVenta(fLector, QStringLiteral("PARAPEDI"));
    const int decimalesBase = TModuloDatos::DecimalesMonedaBase;
    for (qsizetype i = 0; i < pedidos.size(); ++i) {
        TDocumentoRie& p = pedidos[i];
        p.Documento.IVAIncluido = series.IVAIncluido(p.Numero);
        long double bruto = 0;
        for (const TLineaTotalesVenta& l : p.Documento.Lineas)
            bruto += BrutoRie(l.Importe, l.PorcentajeIVA, l.PorcentajeRgo);
        const double brutoPedido = RedondearDecimales(decimalesBase, AlCambioRie(static_cast<double>(bruto),
                                                                                  p.Documento.Cambio));
        TTotalesVenta t;
        CalculaTotalesDocumentoVenta(Reglas(), decimalesBase, p.Documento, QStringLiteral("EnMonedaBase"), t);
        const double totalPedido = RedondearDecimales(decimalesBase, t.TotalOferta);
        const int decimales = DecimalesMoneda(p.Documento.CodigoMoneda);
        for (const TLineaRie& l : pendientes.at(i)) {
            const double pendiente = RedondearDecimales(
                decimales, static_cast<long double>(ImportePteEnviarLinea(reglasPte, l.Pte))
                               * (1 + (l.Iva + l.Rgo) / 100.0L));
            Partida(QStringLiteral("Pedido"), QString::number(p.Numero) + u'/' + QString::number(l.Linea),
                    brutoPedido != 0 ? totalPedido * pendiente / brutoPedido : 0.0, p.Fecha);
        }
    }
}

QList<TMDFacturacion::TPartidaRiesgo> AlbaranesRie(fw::db::TDbConnection& Conexion, const TLectorVentas& Lector,
                                                   const TReglasTotalesVenta& Reglas, int Cliente,
                                                   const QDateTime& Desde)
{
    QList<TMDFacturacion::TPartidaRiesgo> partidas;
    // The customer's notes that still have a line not invoiced
    // (consignment transfers left out), then every line of those notes.
    QVariantList valores{Cliente};
    QString filtro =
        QStringLiteral("A.CodigoCliente = ? AND (A.CodigoAlmacenEntrada = '' OR A.CodigoAlmacenEntrada IS NULL)");
    if (Desde.isValid()) {
        filtro += QStringLiteral(" AND A.Fecha >= ?");
        valores << Desde;
    }
    filtro += QStringLiteral(" AND EXISTS (SELECT 1 FROM LALBARAN X WHERE X.NumeroAlbaran = A.NumeroAlbaran AND "
                             "(X.NumeroFactura = 0 OR X.NumeroFactura IS NULL))");
    QList<TDocumentoRie> notas;
    if (!LeerCabecerasRie(Conexion, QStringLiteral("ALBARAN A"), QStringLiteral("NumeroAlbaran"), filtro, valores, notas)
        || notas.isEmpty())
        return partidas;
    QList<QList<bool>> pendiente(notas.size()); // by line, as each note's lines
    qsizetype actual = 0;
    if (!Conexion.ReadRows(
            QStringLiteral("SELECT L.NumeroAlbaran, L.Linea, L.Importe, L.PorcentajeIVA, L.PorcentajeRgo, "
                           "L.NumeroFactura FROM LALBARAN L WHERE L.NumeroAlbaran IN (SELECT A.NumeroAlbaran FROM "
                           "ALBARAN A WHERE ")
                + filtro + QStringLiteral(") ORDER BY L.NumeroAlbaran, L.Linea"),
            valores, 6, [&](const QVariant* v) {
                if (AnadirLineaRie(notas, actual, v) >= 0)
                    pendiente[actual] << (NumeroRie(v[5]) == 0);
            }))
        return partidas;
    const TSeriesIVAVenta series = LeerSeriesIVAVenta(Lector, QStringLiteral("PARAFACT"));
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
            const double b =
                AlCambioRie(static_cast<double>(BrutoRie(l.Importe, l.PorcentajeIVA, l.PorcentajeRgo)), n.Documento.Cambio);
            brutos << b;
            bruto += b;
        }
        const double brutoNota = RedondearDecimales(decimalesBase, bruto);
        for (qsizetype j = 0; j < n.Documento.Lineas.size(); ++j) {
            if (!pendiente.at(i).at(j))
                continue;
            partidas << TMDFacturacion::TPartidaRiesgo{
                QString::number(n.Numero) + u'/' + QString::number(n.Documento.Lineas.at(j).Linea),
                brutoNota != 0 ? total * brutos.at(j) / brutoNota : 0.0, n.Fecha};
        }
    }
    return partidas;
}

void TRiesgoRie::Albaranes()
{
    for (const TMDFacturacion::TPartidaRiesgo& p : AlbaranesRie(fConexion, fLector, Reglas(), fCliente, fDesde))
        Partida(QStringLiteral("Albaran"), p.Referencia, p.Importe, p.Fecha);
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
    if (fDesde.isValid()) {
        sql += QStringLiteral(" AND co.FechaVencimiento >= ?");
        valores << fDesde;
    }
    sql += QStringLiteral(" ORDER BY co.Ejercicio, co.NumeroEfecto, co.NumeroOrden");
    fConexion.ReadRows(sql, valores, 8, [&](const QVariant* v) {
        Partida(QStringLiteral("Cobro"),
                QString::number(static_cast<int>(NumeroRie(v[0]))) + u'/'
                    + QString::number(static_cast<int>(NumeroRie(v[1]))) + u'/'
                    + QString::number(static_cast<int>(NumeroRie(v[2]))),
                AlCambioRie(NumeroRie(v[3]), NumeroRie(v[4])), v[5], &v[6], v[7].toString().trimmed());
    });
}

// The risk of Cliente, its detail into *Detalle when given; 0 with control
// off.
double RiesgoClienteRie(int Cliente, QString* Detalle)
{
    if (Detalle)
        Detalle->clear();
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    const QString control = TMDFacturacion::Parametro(QStringLiteral("ControlRiesgosCliente"));
    if (!c || (control != QLatin1String("SI") && control != QLatin1String("P1")))
        return 0;
    QDateTime desde;
    c->ReadRows(QStringLiteral("SELECT RiesgosDesdeFecha FROM PARAFACT ORDER BY IdRegistro"), {}, 1,
                [&](const QVariant* v) {
                    if (!desde.isValid())
                        desde = fw::db::FechaDeValor(v[0]);
                });
    // Only a date later than the zero date limits the risk.
    if (desde.isValid() && desde.date() <= QDate(1899, 12, 30))
        desde = QDateTime();
    TRiesgoRie riesgo(*c, Cliente, desde, Detalle);
    if (control == QLatin1String("SI"))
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
    return AlbaranesRie(Conexion, lector, LeerReglasTotalesVenta(lector, QStringLiteral("Todo,EnMonedaBase")), Cliente,
                        Desde);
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
