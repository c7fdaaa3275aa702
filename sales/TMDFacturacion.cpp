// The sales service module: its frame, series and numbering.
#include "sales/TMDFacturacion.h"
#include "sales/ComprobacionesFactura.h"
#include "sales/TiposIVA.h"

#include "data/SecretosCifrados.h"
#include "data/TZRBTable.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QMap>

#include <algorithm>

TMDFacturacion* MDFacturacion = nullptr;
QString TMDFacturacion::RutinasRedefinidas;

namespace tmdFacturacion {

const char* const kTablasFacturacionFac[] = {"PARAFACT", "SERIE",  "ALBARAN",  "LALBARAN", "LPACKING", "LINSTALC",
                                            "VURA",     "LDECA",  "FACTURA",  "FACTURA2", "EFECTIVO", "COBRO",
                                            "ENVASE",   "ECOARTIC", "MOVIMTO",
                                            "RECIBO",   "AGRPCION", "FACTROB",  "LFACTROB", "TIPOSIVA", "VENCIMTO", "INTRSTAT",
                                            "PAGO",     "FPAGO",    "CUENTA",   "CLIENTE",  "MERCNCIA", "PARAEFEC",
                                            "DIRCCION",
                                            "CENTRAL",  "LCENTRAL"};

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
    if (fw::db::TDbConnection* c = Conexion())
        fw::funciones::CompletarTiposIVA(*c);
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
    return ConexionEmpresaActiva();
}

namespace {

// The parameters read for the runs in course: the row's values by the
// field names in upper case; read on first use. The statement and the
// place of each name are kept while the table's columns stand. Each thread
// keeps its own: a run reads on the thread that holds its connection.
struct TParametrosLeidos {
    int Nivel = 0;
    qint64 Lectura = 0;
    qint64 Contador = 0;
    bool Leidos = false;
    bool HayFila = false;
    QStringList Valores;
    const fw::db::TDbConnection* Conexion = nullptr;
    QList<fw::db::TColumnInfo> Columnas;
    QString Sql;
    // The place of each name as the catalog spells it (the program asks
    // for them so) and in upper case.
    QHash<QString, int> LugaresExactos;
    QHash<QString, int> Lugares;
};
TParametrosLeidos& ParametrosLeidos()
{
    thread_local TParametrosLeidos p;
    return p;
}

} // namespace

TMDFacturacion::TLecturaParametros::TLecturaParametros()
{
    TParametrosLeidos& p = ParametrosLeidos();
    if (p.Nivel++ == 0)
        p.Lectura = ++p.Contador;
}

TMDFacturacion::TLecturaParametros::~TLecturaParametros()
{
    TParametrosLeidos& p = ParametrosLeidos();
    if (--p.Nivel == 0) {
        p.Lectura = 0;
        p.Leidos = false;
        p.HayFila = false;
        p.Valores.clear();
    }
}

qint64 TMDFacturacion::TLecturaParametros::EnCurso()
{
    const TParametrosLeidos& p = ParametrosLeidos();
    return p.Nivel > 0 ? p.Lectura : 0;
}

QString TMDFacturacion::Parametro(const QString& Campo)
{
    fw::db::TDbConnection* c = Conexion();
    TParametrosLeidos& leidos = ParametrosLeidos();
    if (leidos.Nivel > 0 && c) {
        if (!leidos.Leidos) {
            // The first row, every column, each read as it is read alone.
            const QList<fw::db::TColumnInfo> columnas =
                c->TableCatalog(c->LogicalDatabase(), QStringLiteral("PARAFACT")).Columns;
            if (leidos.Conexion != c || leidos.Columnas.isEmpty() || leidos.Columnas.constData() != columnas.constData()
                || leidos.Columnas.size() != columnas.size()) {
                QStringList nombres;
                leidos.Lugares.clear();
                leidos.LugaresExactos.clear();
                for (const fw::db::TColumnInfo& col : columnas) {
                    leidos.LugaresExactos.insert(col.Name, static_cast<int>(nombres.size()));
                    leidos.Lugares.insert(col.Name.toUpper(), static_cast<int>(nombres.size()));
                    nombres << col.Name;
                }
                leidos.Sql = QStringLiteral("SELECT ") + nombres.join(QStringLiteral(", "))
                             + QStringLiteral(" FROM PARAFACT ORDER BY IdRegistro");
                leidos.Conexion = c;
                leidos.Columnas = columnas;
            }
            const int n = static_cast<int>(columnas.size());
            leidos.HayFila = false;
            leidos.Valores.clear();
            leidos.Leidos = n > 0 && c->ReadRows(leidos.Sql, {}, n, [&](const QVariant* v) {
                if (leidos.HayFila)
                    return;
                leidos.HayFila = true;
                leidos.Valores.reserve(n);
                for (int i = 0; i < n; ++i)
                    leidos.Valores << v[i].toString().trimmed();
            });
        }
        // A column the table does not have is read on its own, as ever.
        auto lugar = leidos.LugaresExactos.constFind(Campo);
        bool tiene = lugar != leidos.LugaresExactos.constEnd();
        if (!tiene) {
            lugar = leidos.Lugares.constFind(Campo.toUpper());
            tiene = lugar != leidos.Lugares.constEnd();
        }
        if (leidos.Leidos && (tiene || !leidos.HayFila))
            return tiene && leidos.HayFila ? leidos.Valores.value(*lugar) : QString();
    }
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
    // The series is the number's leading digits: every code it may be is
    // read at once, and the shortest whose width is the number's decides.
    QStringList marcas;
    QVariantList codigos;
    for (int n = 1; n < numero.size(); ++n) {
        marcas << QStringLiteral("?");
        codigos << numero.left(n).toInt();
    }
    if (codigos.isEmpty())
        return false;
    QMap<int, QPair<bool, QString>> filas; // by the code's number of digits
    c->ReadRows(QStringLiteral("SELECT Codigo, NumeroDigitos, ModalidadIVA FROM SERIE WHERE Codigo IN (")
                    + marcas.join(QStringLiteral(", ")) + u')',
                codigos, 3, [&](const QVariant* v) {
                    filas.insert(int(QString::number(v[0].toLongLong()).size()),
                                 {AnchoSerieFac(v[1]) == numero.size(), v[2].toString().trimmed()});
                });
    for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
        // A code read that does not decide still leaves its mode, as the
        // longest one read did when each was read in turn.
        ModalidadIVA = it.value().second;
        if (it.value().first) {
            const int n = it.key();
            Serie = numero.left(n).toInt();
            Desde = (numero.left(n) + QStringLiteral("000000000")).left(int(numero.size())).toLongLong();
            Hasta = (numero.left(n) + QStringLiteral("999999999")).left(int(numero.size())).toLongLong();
            return true;
        }
    }
    return false;
}

const QStringList& TMDFacturacion::NombresSecretosConfiguracion()
{
    // The credentials a tax or transport service may be given: passwords,
    // keys, tokens and the service's identifiers of the company and of the
    // installation, whatever section they stand in.
    static const QStringList nombres{QStringLiteral("Password"),      QStringLiteral("Contrasena"),
                                     QStringLiteral("ClaveAPI"),      QStringLiteral("ApiKey"),
                                     QStringLiteral("Token"),         QStringLiteral("ClaveSecreta"),
                                     QStringLiteral("ClaveCertificado"), QStringLiteral("PasswordCertificado"),
                                     QStringLiteral("CompanyId"),     QStringLiteral("InstallationId")};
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
    // Within an invoicing run's note the series are read once for it.
    if (const QList<TSerieFactura>* series = SeriesLecturaFactura(*c)) {
        for (const TSerieFactura& s : *series)
            if (s.Codigo == Serie) {
                hallado = true;
                ancho = AnchoSerieFac(s.NumeroDigitos);
                break;
            }
    } else {
        c->ReadRows(QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {Serie}, 1,
                    [&](const QVariant* v) {
                        hallado = true;
                        ancho = AnchoSerieFac(v[0]);
                    });
    }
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
    QString sql;
    QVariantList valores;
    if (Hasta > 0) {
        // The range read downwards to its first number: planned once for
        // any range, the engine would take MAX over the whole range, every
        // number of the series.
        sql = QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" WHERE ") + Campo
              + QStringLiteral(" >= ? AND ") + Campo + QStringLiteral(" <= ? ORDER BY ") + Campo
              + QStringLiteral(" DESC LIMIT 1");
        valores << Desde << Hasta;
    } else {
        sql = QStringLiteral("SELECT MAX(") + Campo + QStringLiteral(") FROM ") + Tabla;
    }
    // One of four texts: kept ready on the connection.
    return static_cast<qlonglong>(NumeroFac(ValorFactura(*c, sql, valores)));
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
