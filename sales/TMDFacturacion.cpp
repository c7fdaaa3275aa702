// The sales service module: its frame, series, numbering and customer risk.
#include "sales/TMDFacturacion.h"

#include "data/SecretosCifrados.h"
#include "data/TZRBTable.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/TotalesVentas.h"
#include "warehouse/TMDAlmacen.h"

#include <QDateTime>
#include <QLocale>

TMDFacturacion* MDFacturacion = nullptr;
QString TMDFacturacion::RutinasRedefinidas;

namespace tmdFacturacion {

const char* const kTablasFacturacionFac[] = {"PARAFACT", "SERIE",  "ALBARAN",  "LALBARAN", "LPACKING", "LINSTALC",
                                            "VURA",     "LDECA",  "FACTURA",  "FACTURA2", "EFECTIVO", "COBRO",
                                            "ENVASE",   "ECOARTIC", "MOVIMTO"};

double NumeroFac(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// The width of a series' numbers: NumeroDigitos when 4 to 9, else 9.
int AnchoSerieFac(const QVariant& NumeroDigitos)
{
    bool ok = false;
    const int n = NumeroDigitos.toString().trimmed().toInt(&ok);
    return ok && n >= 4 && n <= 9 ? n : 9;
}

QString ImporteFac(double Valor)
{
    return QLocale().toString(Valor, 'f', 2);
}

QString FechaFac(const QVariant& v)
{
    const QDateTime f = fw::db::FechaDeValor(v);
    return f.isValid() ? f.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

double AlCambioFac(double Valor, double Cambio)
{
    if (ModuloDatos)
        return ModuloDatos->ValorAlCambio(Valor, Cambio, QString());
    return RedondearDecimales(TModuloDatos::DecimalesMonedaBase,
                              static_cast<long double>(Valor) * (Cambio == 0 ? 1.0 : Cambio));
}

} // namespace tmdFacturacion

using namespace tmdFacturacion;

TMDFacturacion::TMDFacturacion(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDFacturacion"), Owner)
{
    fParametros = new TZRBTable(this);
    fParametros->setObjectName(QStringLiteral("Parametros"));
    fParametros->SetDatabaseName(QStringLiteral("ZRBPDX"));
    fParametros->SetTableName(QStringLiteral("PARAFACT"));
}

TMDFacturacion::~TMDFacturacion() = default;

TMDFacturacion* TMDFacturacion::CrearMDFacturacion(QObject* Owner)
{
    return CrearInstancia(MDFacturacion, Owner);
}

void TMDFacturacion::ModuloDatosCreate(QObject*)
{
    if (!ModuloDatos)
        return;
    CrearTablasQueFalten(kTablasFacturacionFac);
    // The parameter row is read where it is used; it is only made here:
    // one running number per table, no risk control, no eco-tax lines.
    if (!AbrirParametros(fParametros))
        return;
    CrearFilaParametros(fParametros, TFaltaParametros::SinFila1, [](TZRBTable& fila) {
        const auto texto = [&](const char* Campo, const char* Valor) {
            fila.FieldByName(QLatin1String(Campo))->SetAsString(QString::fromUtf8(Valor));
        };
        texto("Series", "NO");
        texto("ControlRiesgosCliente", "NO");
        texto("ForzarNFacturaANAlbaran", "NO");
        texto("ServirPrevistoPorCantidad", "NO");
        texto("FacturacionPorRecibos", "NO");
        texto("TieneImpuestoEcologico", "NO");
        texto("GuardarFraPDFEmailBD", "NO");
        texto("AgregarPrecioAEspec", "NO");
        texto("AvisoPorFacturaNeg", "NO");
        texto("CfgDescripcionAlbaran", "Descripcion+DescripcionAmpliada");
        texto("CfgDescripcionFactura", "Descripcion+DescripcionAmpliada");
    });
    fParametros->Close();
}

TMDFacturacionExt& TMDFacturacion::MDFacturacionExt()
{
    static TMDFacturacionExt ext;
    return ext;
}

bool TMDFacturacion::EsRutinaRedefinida(const QString& Nombre)
{
    return RutinasRedefinidas.contains(u':' + Nombre + u':');
}

fw::db::TDbConnection* TMDFacturacion::Conexion()
{
    TContextoDatos* contexto = ContextoDatos();
    TZRBDatabase* base = contexto ? contexto->Database() : nullptr;
    return base ? base->Conexion() : nullptr;
}

QString TMDFacturacion::Parametro(const QString& Campo)
{
    fw::db::TDbConnection* c = Conexion();
    QString valor;
    bool leido = false;
    // The field name is one of the program's own, never typed by a user.
    if (c)
        c->ReadRows(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARAFACT ORDER BY IdRegistro"), {}, 1,
                    [&](const QVariant* v) {
                        if (!leido)
                            valor = v[0].toString().trimmed();
                        leido = true;
                    });
    return valor;
}

QString TMDFacturacion::GetModalidadIVASerie(qlonglong NumeroDocumento)
{
    int serie = 0;
    qlonglong desde = 0, hasta = 0;
    QString modalidad;
    return SerieDeNumero(NumeroDocumento, serie, desde, hasta, modalidad) ? modalidad : QString();
}

bool TMDFacturacion::SerieDeNumero(qlonglong NumeroDocumento, int& Serie, qlonglong& Desde, qlonglong& Hasta,
                                   QString& ModalidadIVA)
{
    fw::db::TDbConnection* c = Conexion();
    const QString numero = QString::number(NumeroDocumento);
    if (!c || NumeroDocumento <= 0)
        return false;
    // The series is the number's leading digits: each code it may be.
    for (int n = 1; n < numero.size(); ++n) {
        bool es = false;
        c->ReadRows(QStringLiteral("SELECT NumeroDigitos, ModalidadIVA FROM SERIE WHERE Codigo = ?"),
                    {numero.left(n).toInt()}, 2, [&](const QVariant* v) {
                        es = AnchoSerieFac(v[0]) == numero.size();
                        ModalidadIVA = v[1].toString().trimmed();
                    });
        if (es) {
            Serie = numero.left(n).toInt();
            Desde = (numero.left(n) + QStringLiteral("000000000")).left(int(numero.size())).toLongLong();
            Hasta = (numero.left(n) + QStringLiteral("999999999")).left(int(numero.size())).toLongLong();
            return true;
        }
    }
    return false;
}

bool TMDFacturacion::HayControlRiesgos()
{
    const QString control = Parametro(QStringLiteral("ControlRiesgosCliente"));
    return control == QLatin1String("SI") || control == QLatin1String("P1");
}

double TMDFacturacion::RiesgoEnCurso(int Cliente)
{
    QString detalle;
    return RiesgoEnCurso(Cliente, detalle);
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
    Detalle.clear();
    fw::db::TDbConnection* c = Conexion();
    const QString control = Parametro(QStringLiteral("ControlRiesgosCliente"));
    if (!c || (control != QLatin1String("SI") && control != QLatin1String("P1")))
        return 0;
    QDateTime desde;
    c->ReadRows(QStringLiteral("SELECT RiesgosDesdeFecha FROM PARAFACT ORDER BY IdRegistro"), {}, 1,
                [&](const QVariant* v) {
                    if (!desde.isValid())
                        desde = fw::db::FechaDeValor(v[0]);
                });
    const bool conFecha = desde.isValid() && desde.date() > QDate(1899, 12, 30);
    const int decimalesBase = TModuloDatos::DecimalesMonedaBase;
    long double riesgo = 0;
    const auto linea = [&](const QString& Tipo, const QString& Referencia, double Cantidad, const QString& F,
                           const QString& Vencimiento, const QString& Situacion) {
        Detalle += Tipo + u';' + Referencia + u';' + ImporteFac(Cantidad) + u';' + F + u';' + Vencimiento + u';'
                   + Situacion + QStringLiteral("\r\n");
    };

    // Pending orders: each pending line takes its share of its order's total.
    if (control == QLatin1String("SI")) {
        struct TLinea {
            int Pedido, Linea, Moneda;
            double Iva, Rgo, Cambio;
            QVariant Fecha;
        };
        QList<TLinea> lineas;
        QVariantList valores{QStringLiteral("Pendiente"), Cliente, QStringLiteral("Pendiente")};
        QString sql = QStringLiteral("SELECT L.NumeroRegistro, L.Linea, L.PorcentajeIVA, L.PorcentajeRgo, "
                                     "P.CodigoMoneda, P.Cambio, P.Fecha FROM LPEDIDO L JOIN PEDIDO P ON "
                                     "L.NumeroRegistro = P.NumeroRegistro WHERE P.Estado = ? AND P.CodigoCliente = ? "
                                     "AND L.Estado = ?");
        if (conFecha) {
            sql += QStringLiteral(" AND P.Fecha >= ?");
            valores << desde;
        }
        c->ReadRows(sql + QStringLiteral(" ORDER BY L.NumeroRegistro, L.Linea"), valores, 7, [&](const QVariant* v) {
            lineas << TLinea{static_cast<int>(NumeroFac(v[0])), static_cast<int>(NumeroFac(v[1])),
                             static_cast<int>(NumeroFac(v[4])), NumeroFac(v[2]), NumeroFac(v[3]), NumeroFac(v[5]), v[6]};
        });
        int anterior = 0;
        double brutoPedido = 0, totalPedido = 0;
        for (const TLinea& l : lineas) {
            if (l.Pedido != anterior) {
                anterior = l.Pedido;
                double bruto = 0;
                c->ReadRows(QStringLiteral("SELECT SUM(Importe * (1 + (PorcentajeIVA + PorcentajeRgo) / 100.0)) "
                                           "FROM LPEDIDO WHERE NumeroRegistro = ?"),
                            {l.Pedido}, 1, [&](const QVariant* v) { bruto = NumeroFac(v[0]); });
                brutoPedido = RedondearDecimales(decimalesBase, AlCambioFac(bruto, l.Cambio));
                fw::funciones::TTotalesVenta t;
                fw::funciones::fnTalven_CalculaTotalesPedido(fw::funciones::LectorConexion(*c), l.Pedido,
                                                             QStringLiteral("EnMonedaBase"), t);
                totalPedido = RedondearDecimales(decimalesBase, t.TotalOferta);
            }
            const int decimales = ModuloDatos ? ModuloDatos->DecimalesMoneda(l.Moneda) : 2;
            const double pendiente =
                MDAlmacen ? RedondearDecimales(decimales,
                                               static_cast<long double>(
                                                   MDAlmacen->ImportePteEnviarPedido(l.Pedido, l.Linea, QString()))
                                                   * (1 + (l.Iva + l.Rgo) / 100.0L))
                          : 0.0;
            const double cantidad = brutoPedido != 0 ? totalPedido * pendiente / brutoPedido : 0.0;
            riesgo += cantidad;
            linea(QStringLiteral("Pedido"), QString::number(l.Pedido) + u'/' + QString::number(l.Linea), cantidad,
                  FechaFac(l.Fecha), QStringLiteral(" "), QStringLiteral(" "));
        }
    }

    // Delivery-note lines not invoiced.
    for (const TPartidaRiesgo& p : RiesgoAlbaranesSinFacturar(*c, Cliente, conFecha ? desde : QDateTime())) {
        riesgo += p.Importe;
        linea(QStringLiteral("Albaran"), p.Referencia, p.Importe, FechaFac(p.Fecha), QStringLiteral(" "),
              QStringLiteral(" "));
    }

    // Open collections of the customer's account.
    {
        QVariantList valores{Cliente};
        QString sql = QStringLiteral("SELECT co.Ejercicio, co.NumeroEfecto, co.NumeroOrden, co.Importe, co.Cambio, "
                                     "co.FechaFactura, co.FechaVencimiento, co.Situacion FROM COBRO co JOIN CLIENTE "
                                     "cli ON cli.CuentaContable = co.CodigoCuenta WHERE cli.Codigo = ? AND "
                                     "cli.CuentaContable <> '' AND co.Situacion <> 'Fuera Riesgo' AND co.Situacion <> "
                                     "'Impagado Inactivo' AND (co.Referencia = '' OR co.Referencia IS NULL)");
        if (conFecha) {
            sql += QStringLiteral(" AND co.FechaVencimiento >= ?");
            valores << desde;
        }
        c->ReadRows(sql, valores, 8, [&](const QVariant* v) {
            const double cantidad = AlCambioFac(NumeroFac(v[3]), NumeroFac(v[4]));
            riesgo += cantidad;
            linea(QStringLiteral("Cobro"),
                  QString::number(static_cast<int>(NumeroFac(v[0]))) + u'/' + QString::number(static_cast<int>(NumeroFac(v[1])))
                      + u'/' + QString::number(static_cast<int>(NumeroFac(v[2]))),
                  cantidad, FechaFac(v[5]), FechaFac(v[6]), v[7].toString().trimmed());
        });
    }
    // An amount of money: to the base currency's decimals, as its parts are.
    return RedondearDecimales(decimalesBase, riesgo);
}

QList<TMDFacturacion::TPartidaRiesgo> TMDFacturacion::RiesgoAlbaranesSinFacturar(fw::db::TDbConnection& Conexion,
                                                                                 int Cliente, const QDateTime& Desde)
{
    using namespace fw::funciones;
    QList<TPartidaRiesgo> partidas;
    // Every line of the customer's notes that still have one not invoiced
    // (consignment transfers left out), with their headers, in one read:
    // each note is totalled once, here, on the sales totals.
    QVariantList valores{Cliente};
    QString sql = QStringLiteral(
        "SELECT A.NumeroAlbaran, A.Fecha, A.CodigoMoneda, A.Cambio, A.DtoComercial, A.DtoEspecial, A.DtoPPago, "
        "A.RgoFinanciacion, A.TipoPortes, A.ImportePortes, A.ImporteEmbalaje, A.Seguros, A.Fletes, "
        "A.PorcentajeIVAPortes, A.PorcentajeRgoPortes, L.Linea, L.Cantidad, L.Importe, L.PorcentajeIVA, "
        "L.PorcentajeRgo, AR.MasaNeta, L.NumeroFactura FROM ALBARAN A JOIN LALBARAN L ON L.NumeroAlbaran = "
        "A.NumeroAlbaran LEFT JOIN ARTICULO AR ON AR.Codigo = L.CodigoArticulo WHERE A.CodigoCliente = ? AND "
        "(A.CodigoAlmacenEntrada = '' OR A.CodigoAlmacenEntrada IS NULL)");
    if (Desde.isValid()) {
        sql += QStringLiteral(" AND A.Fecha >= ?");
        valores << Desde;
    }
    sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM LALBARAN X WHERE X.NumeroAlbaran = A.NumeroAlbaran AND "
                          "(X.NumeroFactura = 0 OR X.NumeroFactura IS NULL)) ORDER BY A.NumeroAlbaran, L.Linea");
    struct TNota {
        int Numero = 0;
        QVariant Fecha;
        TDocumentoVenta Documento;
        QList<bool> Pendiente; // by line, as Documento.Lineas
    };
    QList<TNota> notas;
    Conexion.ReadRows(sql, valores, 22, [&](const QVariant* v) {
        const int numero = static_cast<int>(NumeroFac(v[0]));
        if (notas.isEmpty() || notas.last().Numero != numero) {
            TNota n;
            n.Numero = numero;
            n.Fecha = v[1];
            TDocumentoVenta& d = n.Documento;
            d.CodigoMoneda = static_cast<int>(NumeroFac(v[2]));
            d.Cambio = NumeroFac(v[3]);
            d.DtoComercial = NumeroFac(v[4]);
            d.DtoEspecial = NumeroFac(v[5]);
            d.DtoPPago = NumeroFac(v[6]);
            d.RgoFinanciacion = NumeroFac(v[7]);
            d.TipoPortes = v[8].toString().trimmed();
            d.ImportePortes = NumeroFac(v[9]);
            d.ImporteEmbalaje = NumeroFac(v[10]);
            d.Seguros = NumeroFac(v[11]);
            d.Fletes = NumeroFac(v[12]);
            d.PorcentajeIVAPortes = NumeroFac(v[13]);
            d.PorcentajeRgoPortes = NumeroFac(v[14]);
            notas << n;
        }
        TNota& n = notas.last();
        n.Documento.Lineas.append({static_cast<int>(NumeroFac(v[15])), NumeroFac(v[16]), NumeroFac(v[17]),
                                   NumeroFac(v[18]), NumeroFac(v[19]), NumeroFac(v[20])});
        n.Pendiente << (NumeroFac(v[21]) == 0);
    });
    // The parameters the totals read are the same for every note: read once.
    const TLectorVentas lector = LectorMemorizado(LectorConexion(Conexion));
    const int decimalesBase = TModuloDatos::DecimalesMonedaBase;
    for (TNota& n : notas) {
        n.Documento.IVAIncluido = DocumentoConIVAIncluido(lector, QStringLiteral("PARAFACT"), n.Numero);
        TTotalesVenta t;
        CalculaTotalesDocumentoVenta(lector, n.Documento, QStringLiteral("Todo,EnMonedaBase"), t);
        const double total = RedondearDecimales(decimalesBase, t.TotalOferta);
        // The note's gross (its lines with their taxes) and each line's,
        // both in the base currency at the note's rate.
        QList<double> brutos;
        long double bruto = 0;
        for (const TLineaTotalesVenta& l : n.Documento.Lineas) {
            const double b = AlCambioFac(static_cast<double>(static_cast<long double>(l.Importe)
                                                             * (1 + (l.PorcentajeIVA + l.PorcentajeRgo) / 100.0L)),
                                         n.Documento.Cambio);
            brutos << b;
            bruto += b;
        }
        const double brutoNota = RedondearDecimales(decimalesBase, bruto);
        for (qsizetype i = 0; i < n.Documento.Lineas.size(); ++i) {
            if (!n.Pendiente.at(i))
                continue;
            partidas << TPartidaRiesgo{QString::number(n.Numero) + u'/' + QString::number(n.Documento.Lineas.at(i).Linea),
                                       brutoNota != 0 ? total * brutos.at(i) / brutoNota : 0.0, n.Fecha};
        }
    }
    return partidas;
}

bool TMDFacturacion::SuperaLimiteRiesgoCliente(int Cliente)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !HayControlRiesgos())
        return false;
    double limite = NumeroFac(c->Scalar(QStringLiteral("SELECT LimiteRiesgo FROM CLIENTE WHERE Codigo = ?"), {Cliente}));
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
    return NumeroFac(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM COBRO co JOIN CLIENTE cli ON cli.CuentaContable = "
                                           "co.CodigoCuenta WHERE co.Situacion = 'Impagado' AND cli.CuentaContable "
                                           "<> '' AND cli.Codigo = ?"),
                            {Cliente}))
           > 0;
}

const QStringList& TMDFacturacion::NombresSecretosConfiguracion()
{
    // The credentials a tax or transport service may be given: passwords,
    // keys and tokens, whatever section they stand in.
    static const QStringList nombres{QStringLiteral("Password"),      QStringLiteral("Contrasena"),
                                     QStringLiteral("ClaveAPI"),      QStringLiteral("ApiKey"),
                                     QStringLiteral("Token"),         QStringLiteral("ClaveSecreta"),
                                     QStringLiteral("ClaveCertificado"), QStringLiteral("PasswordCertificado")};
    return nombres;
}

namespace tmdFacturacion {

// The two configuration fields whose secrets are kept encrypted.
bool EsCampoConfiguracionFac(const QString& Campo)
{
    return Campo == QLatin1String("CfgOrganismoTributario") || Campo == QLatin1String("CfgTransporte");
}

QString ConfiguracionGuardadaFac(const QString& Campo)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    QString valor;
    bool leido = false;
    if (c && EsCampoConfiguracionFac(Campo))
        c->ReadRows(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARAFACT ORDER BY IdRegistro"), {}, 1,
                    [&](const QVariant* v) {
                        if (!leido)
                            valor = v[0].toString();
                        leido = true;
                    });
    return valor;
}

} // namespace tmdFacturacion

bool TMDFacturacion::GuardarConfiguracion(const QString& Campo, const QString& Texto)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !EsCampoConfiguracionFac(Campo))
        return false;
    QString cifrado;
    try {
        cifrado = CifrarValoresSecretos(Texto, NombresSecretosConfiguracion());
    } catch (const std::exception&) {
        return false; // no key to keep them with: nothing is written in clear
    }
    return c->Exec(QStringLiteral("UPDATE PARAFACT SET ") + Campo
                       + QStringLiteral(" = ? WHERE IdRegistro = (SELECT MIN(IdRegistro) FROM PARAFACT)"),
                   {cifrado})
        .Ok();
}

QString TMDFacturacion::LeerConfiguracion(const QString& Campo)
{
    return DescifrarValoresSecretos(ConfiguracionGuardadaFac(Campo), NombresSecretosConfiguracion());
}

QString TMDFacturacion::MostrarConfiguracion(const QString& Campo)
{
    return EnmascararValoresSecretos(LeerConfiguracion(Campo), NombresSecretosConfiguracion());
}

// ---- Series and numbering ----

namespace tmdFacturacion {

// The range of a series: its code followed by zeros, then by nines, to its
// width; a code as wide or wider is cut to the width (Cortar) or stands
// alone as the range.
bool RangoSerieFac(int Serie, bool Cortar, qlonglong& Desde, qlonglong& Hasta)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c || Serie <= 0)
        return false;
    bool hallado = false;
    int ancho = 9;
    c->ReadRows(QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {Serie}, 1,
                [&](const QVariant* v) {
                    hallado = true;
                    ancho = AnchoSerieFac(v[0]);
                });
    if (!hallado)
        return false;
    const QString codigo = QString::number(Serie);
    if (codigo.size() >= ancho && !Cortar) {
        Desde = Hasta = Serie;
        return true;
    }
    Desde = (codigo + QStringLiteral("000000000")).left(ancho).toLongLong();
    Hasta = (codigo + QStringLiteral("999999999")).left(ancho).toLongLong();
    return true;
}

// The highest number of Campo in Tabla, within Desde..Hasta when Hasta > 0;
// 0 for none.
qlonglong MaximoFac(const QString& Tabla, const QString& Campo, qlonglong Desde, qlonglong Hasta)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return 0;
    QString sql = QStringLiteral("SELECT MAX(") + Campo + QStringLiteral(") FROM ") + Tabla;
    QVariantList valores;
    if (Hasta > 0) {
        sql += QStringLiteral(" WHERE ") + Campo + QStringLiteral(" >= ? AND ") + Campo + QStringLiteral(" <= ?");
        valores << Desde << Hasta;
    }
    return static_cast<qlonglong>(NumeroFac(c->Scalar(sql, valores)));
}

// The next number within Desde..Hasta: the highest plus one, the range's
// first after its lower bound when empty (or the bound itself when the
// range holds only it); -1 when full.
qlonglong SiguienteEnRangoFac(const QString& Tabla, const QString& Campo, qlonglong Desde, qlonglong Hasta)
{
    const qlonglong maximo = MaximoFac(Tabla, Campo, Desde, Hasta);
    if (maximo == 0)
        return Desde < Hasta ? Desde + 1 : Desde;
    return maximo >= Hasta ? -1 : maximo + 1;
}

} // namespace tmdFacturacion

int TMDFacturacion::GetSerieDocumento(qlonglong NumeroDocumento)
{
    int serie = 0;
    qlonglong desde = 0, hasta = 0;
    QString modalidad;
    return SerieDeNumero(NumeroDocumento, serie, desde, hasta, modalidad) ? serie : 0;
}

bool TMDFacturacion::RangoSerie(int Serie, qlonglong& Desde, qlonglong& Hasta)
{
    return RangoSerieFac(Serie, true, Desde, Hasta);
}

qlonglong TMDFacturacion::NuevoNumeroAlbaran(int Serie)
{
    if (Parametro(QStringLiteral("Series")) != QLatin1String("SI"))
        return MaximoFac(QStringLiteral("ALBARAN"), QStringLiteral("NumeroAlbaran"), 0, 0) + 1;
    qlonglong desde = 0, hasta = 0;
    if (!RangoSerie(Serie, desde, hasta))
        return -1;
    // A full range is refused, never a number past it.
    return SiguienteEnRangoFac(QStringLiteral("ALBARAN"), QStringLiteral("NumeroAlbaran"), desde, hasta);
}

qlonglong TMDFacturacion::NuevoNumeroFacturaTipo(int Serie, const QString& Opciones)
{
    const QString tabla = Opciones.contains(QLatin1String("Provisional")) ? QStringLiteral("FACTURA2")
                                                                          : QStringLiteral("FACTURA");
    qlonglong desde = 0, hasta = 0;
    if (Parametro(QStringLiteral("Series")) == QLatin1String("NO") || !RangoSerieFac(Serie, false, desde, hasta))
        return MaximoFac(tabla, QStringLiteral("NumeroFactura"), 0, 0) + 1;
    return SiguienteEnRangoFac(tabla, QStringLiteral("NumeroFactura"), desde, hasta);
}

qlonglong TMDFacturacion::NuevoNumeroFactura(int Serie)
{
    return NuevoNumeroFacturaTipo(Serie, QString());
}
