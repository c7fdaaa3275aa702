// What an article costs a customer: any list of fields of the customer's
// price agreement, the price, discounts and commission for a date, a
// quantity and a rate, and the line amount every document computes.
// Sources override one another, the last that has a value winning: the
// article, the customer and its rate (with the language text), the
// agreement of the customer's and the article's analysis groups, and the
// customer's own record of the article.
#include "warehouse/EspecificacionesAlmacen_Interno.h"
#include "warehouse/MemoriaEspecificaciones.h"
#include "warehouse/MemoriaEspecificaciones_Interno.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "data/ContextoDatos.h"
#include "data/GruposAnalisis.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "warehouse/FuncionesPedidos.h"

#include <QHash>

#include <exception>
#include <optional>

using namespace preciosAlmacen;
using namespace especificacionesAlmacen;

namespace tmdAlmacenEspecCliente {

const QString& CamposRango()
{
    static const QString c = QStringLiteral("PrecioVenta;DtoLinea1;DtoLinea2;DtoLinea3;Comision");
    return c;
}

using memoriaEspecificaciones::Recordado;
using memoriaEspecificaciones::TMemoriaAbierta;

// The decimals of a currency (invalid: MONEDA does not hold it), read once
// while a scope is open.
QVariant DecimalesMonedaRecordados(fw::db::TDbConnection* c, int CodigoMoneda)
{
    return Recordado(QStringLiteral("MONEDA.Decimales|") + QString::number(CodigoMoneda), [&] {
        int d = 0;
        return DecimalesMoneda(c, CodigoMoneda, d) ? QVariant(d) : QVariant();
    });
}

bool LeerGruposCliente(fw::db::TDbConnection* c, int CodigoCliente, const QString& CodigoArticulo,
                       QString& GrupoCliente, QString& GrupoArticulo);

// The analysis groups of the customer and of the article in their default
// categories; empty when either has none.
bool GruposCliente(fw::db::TDbConnection* c, int CodigoCliente, const QString& CodigoArticulo, QString& GrupoCliente,
                   QString& GrupoArticulo)
{
    TMemoriaAbierta* m = memoriaEspecificaciones::Abierta();
    if (!m)
        return LeerGruposCliente(c, CodigoCliente, CodigoArticulo, GrupoCliente, GrupoArticulo);
    const QString clave = QString::number(CodigoCliente) + u'|' + CodigoArticulo;
    auto it = m->Grupos.constFind(clave);
    if (it == m->Grupos.constEnd()) {
        TMemoriaAbierta::TGrupos g;
        g.Hay = LeerGruposCliente(c, CodigoCliente, CodigoArticulo, g.Cliente, g.Articulo);
        it = m->Grupos.insert(clave, g);
    }
    GrupoCliente = it->Cliente;
    GrupoArticulo = it->Articulo;
    return it->Hay;
}

bool LeerGruposCliente(fw::db::TDbConnection* c, int CodigoCliente, const QString& CodigoArticulo,
                       QString& GrupoCliente, QString& GrupoArticulo)
{
    if (!ModuloDatos)
        return false;
    try {
        // The categories from the parameters' row the pricing reads anyway.
        const QString perfiles = ParametrosGenerales(c).Texto(QStringLiteral("PerfilesCategoriasGA"));
        GrupoCliente = ModuloDatos->GrupoAnalisisDelDato(
            QStringLiteral("CLIENTE"), TGruposAnalisis::CategoriaGrupoPorDefecto(QStringLiteral("Cliente"), perfiles),
            QString::number(CodigoCliente), QString());
        GrupoArticulo = ModuloDatos->GrupoAnalisisDelDato(
            QStringLiteral("ARTICULO"), TGruposAnalisis::CategoriaGrupoPorDefecto(QStringLiteral("Articulo"), perfiles),
            CodigoArticulo, QString());
    } catch (const std::exception&) {
        return false;
    }
    return !GrupoCliente.isEmpty() && !GrupoArticulo.isEmpty();
}

// A range row: a price clears the discounts and takes element 0; each
// discount and the commission that is not 0 takes its element.
void AplicarRango(const TRegistro& Rango, QVariantList& Resultado)
{
    if (!Rango.Existe)
        return;
    const double precio = Rango.Numero(QStringLiteral("PrecioVenta"));
    if (precio != 0) {
        Resultado[0] = precio;
        Resultado[1] = 0.0;
        Resultado[2] = 0.0;
        Resultado[3] = 0.0;
    }
    const char* const campos[] = {"DtoLinea1", "DtoLinea2", "DtoLinea3", "Comision"};
    for (int i = 0; i < 4; ++i) {
        const double v = Rango.Numero(QLatin1String(campos[i]));
        if (v != 0)
            Resultado[i + 1] = v;
    }
}

// The customer's own record of an article (CLIEARTI), its whole row: the
// answer and the net-price mark of a range share it.
TRegistro RegistroPropio(fw::db::TDbConnection* c, int CodigoCliente, const QString& CodigoArticulo)
{
    return RegistroRecordado(c, QStringLiteral("SELECT * FROM CLIEARTI WHERE CodigoCliente = ? AND CodigoArticulo = ?"),
                             {CodigoCliente, CodigoArticulo});
}

// The customer's answer for an article as the tables give it (TMDAlmacen::MirarEspecificacionCliente).
TMDAlmacen::TEspecificacion LeerEspecificacionCliente(const TMDAlmacen& Almacen, int CodigoCliente,
                                                      const QString& CodigoArticulo, const QString& Campos)
{
    fw::db::TDbConnection* c = Almacen.Conexion();
    const TRegistro articulo = Articulo(c, CodigoArticulo);
    if (!articulo.Existe)
        return std::nullopt;
    const TRegistro cliente = Cliente(c, CodigoCliente);
    TRegistro idioma;
    if (cliente.Existe)
        idioma = RegistroRecordado(c, QStringLiteral("SELECT * FROM DESARTIC WHERE CodigoArticulo = ? AND Idioma = ?"),
                                   {CodigoArticulo, cliente.Texto(QStringLiteral("Idioma"))});

    // The default line discounts, by the priority of the parameters.
    const bool prioridadCliente =
        preciosAlmacen::ParametroGeneral(c, QStringLiteral("PrioridadDtosLineaVenta")) == QLatin1String("Cliente");
    const TDescuentos deArticulo = Descuentos(articulo);
    const TDescuentos deCliente = cliente.Existe ? Descuentos(cliente) : TDescuentos{};
    TDescuentos defecto;
    if (prioridadCliente)
        defecto = cliente.Existe && !deCliente.SonCero() ? deCliente : deArticulo;
    else
        defecto = deArticulo.SonCero() && cliente.Existe ? deCliente : deArticulo;

    const QList<TEntrada> entradas = Entradas(Campos);
    QVariantList resultado;
    for (const TEntrada& e : entradas) {
        QVariant v;
        const int dto = IndiceDescuento(e.Nombre);
        if (e.Nombre == QLatin1String("PrecioVenta")) {
            const int tarifa = cliente.Existe ? static_cast<int>(cliente.Numero(QStringLiteral("Tarifa"))) : 1;
            v = RegistroRecordado(c,
                                  QStringLiteral("SELECT Precio FROM TARIFA WHERE CodigoArticulo = ? AND NumeroTarifa = ?"),
                                  {CodigoArticulo, tarifa})
                    .Numero(QStringLiteral("Precio"));
        } else if (e.Nombre == QLatin1String("Tarifa")) {
            v = cliente.Existe ? static_cast<int>(cliente.Numero(QStringLiteral("Tarifa"))) : 0;
        } else if (dto >= 0) {
            v = defecto.Dto[dto];
        } else if (e.Nombre == QLatin1String("Descripcion") || e.Nombre == QLatin1String("DescripcionAmpliada")) {
            v = idioma.Existe ? idioma.Texto(e.Nombre) : articulo.Texto(e.Nombre);
        } else if (articulo.Tiene(e.Nombre)) {
            v = TextoCampo(articulo, e);
        }
        resultado << v;
    }

    // The agreement of the customer's group and the article's group.
    QString grupoCliente;
    QString grupoArticulo;
    if (GruposCliente(c, CodigoCliente, CodigoArticulo, grupoCliente, grupoArticulo)) {
        const TRegistro acuerdo = RegistroRecordado(
            c, QStringLiteral("SELECT * FROM GACLIART WHERE GrupoAnalisisCliente = ? AND GrupoAnalisisArticulo = ?"),
            {grupoCliente, grupoArticulo});
        if (acuerdo.Existe) {
            const bool conPrecio = PideCampo(entradas, QStringLiteral("PrecioVenta"))
                                   && acuerdo.Numero(QStringLiteral("PrecioVenta")) != 0;
            Pasada(
                acuerdo, entradas, QStringLiteral("CodigoEAN"),
                [&](const TEntrada& e, QVariant& Elemento) {
                    if (!conPrecio)
                        return false;
                    Elemento = acuerdo.Numero(e.Nombre);
                    return true;
                },
                resultado);
        }
    }

    // The customer's own record of the article.
    const TRegistro propio = RegistroPropio(c, CodigoCliente, CodigoArticulo);
    if (propio.Existe) {
        const bool neto = propio.Texto(QStringLiteral("EsPrecioNeto")).trimmed() == QLatin1String("SI");
        const bool conValores = !Descuentos(propio).SonCero() || propio.Numero(QStringLiteral("PrecioVenta")) != 0;
        Pasada(
            propio, entradas, QStringLiteral("CodigoEAN"),
            [&](const TEntrada& e, QVariant& Elemento) {
                if (!conValores)
                    return false;
                Elemento = neto ? 0.0 : propio.Numero(e.Nombre);
                return true;
            },
            resultado);
    }
    return resultado;
}

} // namespace tmdAlmacenEspecCliente

using namespace tmdAlmacenEspecCliente;

TMDAlmacen::TEspecificacion TMDAlmacen::MirarEspecificacionCliente(int CodigoCliente, const QString& CodigoArticulo,
                                                                   const QString& Campos)
{
    if (EsRutinaRedefinida(QStringLiteral("MirarEspecificacionCliente"))) {
        const auto& gancho = MDAlmacenExt().MirarEspecificacionCliente;
        return gancho ? gancho(CodigoCliente, CodigoArticulo, Campos) : std::nullopt;
    }
    TMemoriaAbierta* m = memoriaEspecificaciones::Abierta();
    if (!m)
        return LeerEspecificacionCliente(*this, CodigoCliente, CodigoArticulo, Campos);
    const QString clave = QString::number(CodigoCliente) + u'|' + CodigoArticulo + u'|' + Campos;
    auto it = m->Especificaciones.constFind(clave);
    if (it == m->Especificaciones.constEnd())
        it = m->Especificaciones.insert(
            clave, LeerEspecificacionCliente(*this, CodigoCliente, CodigoArticulo, Campos));
    return *it;
}

TMDAlmacen::TEspecificacion TMDAlmacen::MirarEspecificacionRangoCliente(int CodigoCliente,
                                                                        const QString& CodigoArticulo,
                                                                        const QDateTime& Fecha, double Cantidad,
                                                                        double Cambio)
{
    if (EsRutinaRedefinida(QStringLiteral("MirarEspecificacionRangoCliente"))) {
        const auto& gancho = MDAlmacenExt().MirarEspecificacionRangoCliente;
        return gancho ? gancho(CodigoCliente, CodigoArticulo, Fecha, Cantidad, Cambio) : std::nullopt;
    }
    // One pricing asks for the customer's answer, the analysis groups and
    // several parameters more than once: each is read once for the call
    // and let go when it ends (a caller's open scope keeps them longer).
    const TMemoriaEspecificaciones memoriaLlamada;
    TEspecificacion especificacion = MirarEspecificacionCliente(CodigoCliente, CodigoArticulo, CamposRango());
    if (!especificacion)
        return std::nullopt;
    QVariantList r = *especificacion;
    while (r.size() < 5)
        r << QVariant();
    // The answer is numbers: what no source filled is 0.
    for (int i = 0; i < 5; ++i)
        r[i] = NumeroDeValor(r.at(i));

    fw::db::TDbConnection* c = Conexion();
    const bool monedaOriginal = preciosAlmacen::ParametroGeneral(c, QStringLiteral("TarifaEnMonedaOriginal")) == QLatin1String("SI");
    // The rate that divides base-currency prices: the caller's, else the
    // customer's currency's, else 1. A net price is divided by the same
    // rate as any other, so that a caller passing 0 gets a price in its
    // currency on both paths.
    long double cambio = Cambio;
    if (cambio == 0)
        cambio = NumeroDeValor(Recordado(QStringLiteral("MONEDA|") + QString::number(CodigoCliente), [&] {
            return ValorSentencia(c,
                                  QStringLiteral("SELECT M.Cambio FROM CLIENTE C JOIN MONEDA M ON C.CodigoMoneda = "
                                                 "M.Codigo WHERE C.Codigo = ?"),
                                  {CodigoCliente});
        }));
    if (cambio == 0)
        cambio = 1;
    const auto enMoneda = [&] {
        if (!monedaOriginal)
            r[0] = FloatValido(static_cast<double>(NumeroDeValor(r.at(0)) / cambio), 0);
    };

    const QString neto =
        RegistroPropio(c, CodigoCliente, CodigoArticulo).Texto(QStringLiteral("EsPrecioNeto")).trimmed();
    if (neto == QLatin1String("SI")) {
        enMoneda();
        return r;
    }

    // The lowest-numbered rate whose dates hold the day.
    const double fechado = RegistroRecordado(c,
                                             QStringLiteral("SELECT Precio FROM TARIFA WHERE CodigoArticulo = ?"
                                                            " AND DesdeFecha <= ? AND HastaFecha >= ?"
                                                            " ORDER BY NumeroTarifa LIMIT 1"),
                                             {CodigoArticulo, Fecha, Fecha})
                               .Numero(QStringLiteral("Precio"));
    if (fechado != 0)
        r[0] = fechado;

    // The group range, then the customer's own range over it; of rows that
    // overlap, the highest line decides.
    QString grupoCliente;
    QString grupoArticulo;
    try {
        if (GruposCliente(c, CodigoCliente, CodigoArticulo, grupoCliente, grupoArticulo))
            AplicarRango(RegistroRecordado(c,
                                  QStringLiteral("SELECT * FROM GACLIARR WHERE GrupoAnalisisCliente = ?"
                                                 " AND GrupoAnalisisArticulo = ?"
                                                 " AND DesdeFecha <= ? AND HastaFecha >= ?"
                                                 " AND DesdeCantidad <= ? AND HastaCantidad >= ?"
                                                 " ORDER BY Linea DESC LIMIT 1"),
                                  {grupoCliente, grupoArticulo, Fecha, Fecha, Cantidad, Cantidad}),
                         r);
    } catch (const std::exception&) {
        // What was gathered before stands.
    }
    try {
        AplicarRango(RegistroRecordado(c,
                              QStringLiteral("SELECT * FROM CLIEARTR WHERE CodigoCliente = ? AND CodigoArticulo = ?"
                                             " AND DesdeFecha <= ? AND HastaFecha >= ?"
                                             " AND DesdeCantidad <= ? AND HastaCantidad >= ?"
                                             " ORDER BY Linea DESC LIMIT 1"),
                              {CodigoCliente, CodigoArticulo, Fecha, Fecha, Cantidad, Cantidad}),
                     r);
    } catch (const std::exception&) {
        // What was gathered before stands.
    }

    LimitarDescuentos(static_cast<int>(NumeroDeValor(preciosAlmacen::ParametroGeneral(c, QStringLiteral("NumeroDtosLineaVenta")))),
                      r);
    enMoneda();
    return r;
}

double TMDAlmacen::CalculaImporteLinea(double Cantidad, double Precio, double Dto1, double Dto2, double Dto3,
                                       int CodigoMoneda)
{
    if (EsRutinaRedefinida(QStringLiteral("CalculaImporteLinea"))) {
        const auto& gancho = MDAlmacenExt().CalculaImporteLinea;
        return gancho ? gancho(Cantidad, Precio, Dto1, Dto2, Dto3, CodigoMoneda) : 0;
    }
    const QVariant decimales = DecimalesMonedaRecordados(Conexion(), CodigoMoneda);
    if (!decimales.isValid())
        return 0;
    return fw::funciones::ImporteLineaEnCascada(Cantidad, Precio, Dto1, Dto2, Dto3, decimales.toInt());
}

bool TMDAlmacen::MonedaImporteLinea(int CodigoMoneda)
{
    return DecimalesMonedaRecordados(Conexion(), CodigoMoneda).isValid();
}

bool TMDAlmacen::ComprobarMonedaImporteLinea(int CodigoMoneda, const QString& Documento, bool EnLinea)
{
    // Without the warehouse module nothing is priced here.
    if (!MDAlmacen || MDAlmacen->MonedaImporteLinea(CodigoMoneda))
        return true;
    MensajeAviso(TextoMonedaImporteLinea(CodigoMoneda, Documento, EnLinea));
    return false;
}

int TMDAlmacen::MonedaDocumentoSocio(int CodigoMonedaSocio)
{
    if (CodigoMonedaSocio != 0)
        return CodigoMonedaSocio;
    fw::db::TDbConnection* c = MDAlmacen ? MDAlmacen->Conexion() : ConexionEmpresaActiva();
    return preciosAlmacen::ParametroGeneral(c, QStringLiteral("CodigoMonedaBase")).toInt();
}

QString TMDAlmacen::TextoMonedaImporteLinea(int CodigoMoneda, const QString& Documento, bool EnLinea)
{
    QString texto = CodigoMoneda == 0 ? QStringLiteral("Debe asignar moneda ") + Documento + u'.'
                                      : QStringLiteral("No existe la moneda ") + QString::number(CodigoMoneda)
                                            + QStringLiteral(" asignada ") + Documento + u'.';
    if (EnLinea)
        texto += QStringLiteral(" Sin ella no puede calcularse el importe de la línea.");
    return texto;
}
