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
    return static_cast<double>(riesgo);
}

QList<TMDFacturacion::TPartidaRiesgo> TMDFacturacion::RiesgoAlbaranesSinFacturar(fw::db::TDbConnection& Conexion,
                                                                                 int Cliente, const QDateTime& Desde)
{
    QList<TPartidaRiesgo> partidas;
    QVariantList valores{Cliente};
    // Consignment transfers (a note into a warehouse) do not count.
    QString sql = QStringLiteral("SELECT L.NumeroAlbaran, L.Linea, L.Importe * (1 + (L.PorcentajeIVA + "
                                 "L.PorcentajeRgo) / 100.0), A.Cambio, A.Fecha FROM LALBARAN L JOIN ALBARAN A ON "
                                 "L.NumeroAlbaran = A.NumeroAlbaran WHERE (L.NumeroFactura = 0 OR L.NumeroFactura "
                                 "IS NULL) AND (A.CodigoAlmacenEntrada = '' OR A.CodigoAlmacenEntrada IS NULL) "
                                 "AND A.CodigoCliente = ?");
    if (Desde.isValid()) {
        sql += QStringLiteral(" AND A.Fecha >= ?");
        valores << Desde;
    }
    Conexion.ReadRows(sql + QStringLiteral(" ORDER BY L.NumeroAlbaran, L.Linea"), valores, 5, [&](const QVariant* v) {
        partidas << TPartidaRiesgo{QString::number(static_cast<int>(NumeroFac(v[0]))) + u'/'
                                       + QString::number(static_cast<int>(NumeroFac(v[1]))),
                                   AlCambioFac(NumeroFac(v[2]), NumeroFac(v[3])), v[4]};
    });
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
    return limite < RiesgoEnCurso(Cliente);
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
