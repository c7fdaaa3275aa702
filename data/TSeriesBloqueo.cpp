#include "data/TSeriesBloqueo.h"

#include "data/ContextoDatos.h"
#include "data/FuncionesBaseDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>

namespace seriesBloqueo {

const QString kSeccionConfiguracionBloqueo = QStringLiteral("Configuración");
constexpr int kEsperaBloqueoDefecto = 30;

// The bounds of a series by its code's text: the text followed by zeros or
// nines, cut to the digit count; 0 when not a 32-bit integer.
int CotaSerie(const QString& Codigo, int NumeroDigitos, QChar Relleno)
{
    bool ok = false;
    const int valor = (Codigo + QString(9, Relleno)).left(qMax(0, NumeroDigitos)).toInt(&ok);
    return ok ? valor : 0;
}

} // namespace seriesBloqueo

TSeriesBloqueo::~TSeriesBloqueo()
{
    // A lock left held by a run that ends is given back with the module.
    while (fNivel > 0)
        LockTableOFF();
}

fw::db::TDbConnection* TSeriesBloqueo::Conexion() const
{
    return ConexionEmpresaActiva();
}

QVariant TSeriesBloqueo::Valor(const QString& SentenciaSQL, const QVariantList& Valores)
{
    const QList<QVariantList> filas = fModulo.FilasSentencia(SentenciaSQL, Valores);
    return filas.isEmpty() || filas.first().isEmpty() ? QVariant() : filas.first().first();
}

int TSeriesBloqueo::GetSerie(int NumeroDocumento, const QString& FuncionSerie)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    fw::db::TDbError error;
    const int serie = fw::funciones::GetSerie(*c, NumeroDocumento, FuncionSerie, &error);
    if (error.IsError())
        MensajeAviso(QStringLiteral("No se ha podido leer la serie del número %1. Motivo: %2")
                         .arg(NumeroDocumento)
                         .arg(error.Text));
    return serie;
}

void TSeriesBloqueo::GetRangoSerie(int CodigoSerie, int& MinValue, int& MaxValue)
{
    MinValue = 0;
    MaxValue = 0;
    if (CodigoSerie == 0) {
        MaxValue = 999999999;
        return;
    }
    const int digitos =
        Valor(QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {CodigoSerie}).toInt();
    fw::funciones::RangoSerie(CodigoSerie, digitos, MinValue, MaxValue);
}

QString TSeriesBloqueo::GetFuncionSerie(int CodigoSerie)
{
    return Valor(QStringLiteral("SELECT Funcion FROM SERIE WHERE Codigo = ?"), {CodigoSerie}).toString();
}

QString TSeriesBloqueo::GetSerieSolapada(const QString& CodigoSerie)
{
    bool numero = false;
    const int codigo = CodigoSerie.trimmed().toInt(&numero);
    if (!numero)
        return {};
    const int digitos = Valor(QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {codigo}).toInt();
    return digitos == 0 ? QString() : GetSerieSolapada(CodigoSerie, digitos);
}

QString TSeriesBloqueo::GetSerieSolapada(const QString& CodigoSerie, int NumeroDigitos)
{
    const QString codigo = CodigoSerie.trimmed();
    const int minimo = seriesBloqueo::CotaSerie(codigo, NumeroDigitos, u'0');
    const int maximo = seriesBloqueo::CotaSerie(codigo, NumeroDigitos, u'9');
    bool numero = false;
    const int propio = codigo.toInt(&numero);
    QStringList solapadas;
    const QList<QVariantList> filas = fModulo.FilasSentencia(
        QStringLiteral("SELECT Codigo, NumeroDigitos FROM SERIE WHERE Codigo <> ? ORDER BY Codigo"),
        {numero ? QVariant(propio) : QVariant(codigo)});
    for (const QVariantList& fila : filas) {
        const QString otro = fila.value(0).toString();
        const int digitos = fila.value(1).toInt();
        const int lo = seriesBloqueo::CotaSerie(otro, digitos, u'0');
        const int hi = seriesBloqueo::CotaSerie(otro, digitos, u'9');
        if ((lo >= minimo || hi >= minimo) && (lo <= maximo || hi <= maximo))
            solapadas << otro;
    }
    return solapadas.join(u',');
}

QString TSeriesBloqueo::GetServerDateTime(const QString& Opciones)
{
    fw::db::TDbConnection* c = Conexion();
    const QDateTime ahora = c ? c->ServerNow() : QDateTime();
    if (!ahora.isValid())
        return {};
    const QString fecha = ahora.toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora = ahora.toString(QStringLiteral("HH:mm:ss"));
    if (Opciones.contains(QLatin1String("DateTime")))
        return fecha + u' ' + hora;
    if (Opciones.contains(QLatin1String("Date")))
        return fecha;
    if (Opciones.contains(QLatin1String("Time")))
        return hora;
    return fecha + u' ' + hora;
}

int TSeriesBloqueo::EsperaBloqueoSegundos()
{
    bool ok = false;
    const int segundos = TModuloDatos::LeerValorArchivoINI(QString(), seriesBloqueo::kSeccionConfiguracionBloqueo,
                                                           QStringLiteral("EsperaBloqueoSegundos"),
                                                           QString::number(seriesBloqueo::kEsperaBloqueoDefecto))
                             .trimmed()
                             .toInt(&ok);
    return ok && segundos > 0 ? segundos : seriesBloqueo::kEsperaBloqueoDefecto;
}

bool TSeriesBloqueo::LockTableON(const QString& Funcion)
{
    if (fNivel > 0) {
        ++fNivel;
        return true;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    if (!c->LockName(Funcion, EsperaBloqueoSegundos() * 1000)) {
        MensajeAviso(QStringLiteral("¡El proceso «%1» está siendo realizado por otro usuario! Inténtelo de nuevo más "
                                    "tarde.")
                         .arg(Funcion));
        return false;
    }
    fConexionBloqueo = c;
    fFuncion = Funcion;
    fNivel = 1;
    // The row of a name is added once, under the lock, so two programs never
    // race for it; this program asks for it at its first lock of the name
    // in each database. The same text at every lock: kept prepared by the
    // connection; refused (the table missing among others), it goes the
    // data module's way, which makes the table and tells a failure.
    const fw::db::TDbServerConfig& servidor = c->Config();
    const QString fila = QStringList{QString::number(static_cast<int>(servidor.Engine)), servidor.DataFolder,
                                     servidor.Host, QString::number(servidor.Port), servidor.ServerDatabase,
                                     c->LogicalDatabase(), Funcion}
                             .join(QChar(0));
    fFilaBloqueoPendiente.clear();
    if (fFilasBloqueo.contains(fila))
        return true;
    static const QString kFilaBloqueo = QStringLiteral(
        "INSERT INTO LOCKTAB (IdRegistro) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM LOCKTAB WHERE IdRegistro = ?)");
    if (c->ReadRows(kFilaBloqueo, {Funcion, Funcion}, 0, [](const QVariant*) { }))
        fFilaBloqueoPendiente = fila;
    else
        fModulo.EjecutarSentenciaSQLParametros(kFilaBloqueo, QStringLiteral("Database"), QString(),
                                               {Funcion, Funcion});
    return true;
}

bool TSeriesBloqueo::LockTableOFF()
{
    if (fNivel <= 0)
        return true;
    if (--fNivel > 0)
        return true;
    // The connection the lock was taken on, if it is still the company's.
    bool liberado = true;
    if (fConexionBloqueo && fConexionBloqueo == Conexion())
        liberado = fConexionBloqueo->UnlockName(fFuncion);
    // The row written under the lock stands once the lock is given back
    // (on SQLite its release commits it).
    if (liberado && !fFilaBloqueoPendiente.isEmpty())
        fFilasBloqueo.insert(fFilaBloqueoPendiente);
    fFilaBloqueoPendiente.clear();
    fConexionBloqueo = nullptr;
    fFuncion.clear();
    return liberado;
}
