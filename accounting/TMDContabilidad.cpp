// The journal routines of the accounting data module.
#include "accounting/TMDContabilidad.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <cmath>
#include <exception>

TMDContabilidad* MDContabilidad = nullptr;

namespace tmdContabilidad {

double NumeroContable(const QVariant& Valor)
{
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

const char* const kTablasContabilidad[] = {"ASIENTO", "APUNTE", "CONCEPTO", "LMASCARA", "PARACONT", "CUENTA", "SALDO"};

} // namespace tmdContabilidad

using namespace tmdContabilidad;

TMDContabilidad::TMDContabilidad(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDContabilidad"), Owner)
{
    Asiento = new TZRBTable(this);
    Asiento->setObjectName(QStringLiteral("Asiento"));
    Asiento->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Asiento->SetTableName(QStringLiteral("ASIENTO"));
}

TMDContabilidad::~TMDContabilidad() = default;

TMDContabilidad* TMDContabilidad::CrearMDContabilidad(QObject* Owner)
{
    return CrearInstancia(MDContabilidad, Owner);
}

void TMDContabilidad::ModuloDatosCreate(QObject* /*Sender*/)
{
    if (!ModuloDatos)
        return;
    CrearTablasQueFalten(kTablasContabilidad);
}

fw::db::TDbConnection* TMDContabilidad::Conexion() const
{
    TContextoDatos* contexto = ContextoDatos();
    TZRBDatabase* base = contexto ? contexto->Database() : nullptr;
    return base ? base->Conexion() : nullptr;
}

int TMDContabilidad::GetEjercicio(const QDateTime& Fecha) const
{
    return Fecha.isValid() ? Fecha.date().year() : 0;
}

int TMDContabilidad::SiguienteAsientoDisponible(int Ejercicio, int /*NumeroDiario*/)
{
    fw::db::TDbConnection* c = Conexion();
    if (Ejercicio == 0 || !c)
        return 0;
    const QVariant maximo =
        c->Scalar(QStringLiteral("SELECT MAX(Numero) FROM ASIENTO WHERE Ejercicio = ?"), {Ejercicio});
    const int n = static_cast<int>(NumeroContable(maximo));
    if (n != 0)
        return n + 1;
    MensajeInformacion(QStringLiteral("Se reserva el asiento número 1 para la apertura del ejercicio ")
                       + QString::number(Ejercicio));
    return 2;
}

int TMDContabilidad::AgregarAsiento(int Ejercicio, int NumeroAsiento, const QDateTime& FechaAsiento, int NumeroDiario,
                                    const QString& Tipo)
{
    if ((Ejercicio == 0 && NumeroAsiento == 0) || !ModuloDatos || !ModuloDatos->AbrirEIniciarTablaOK(Asiento))
        return 0;
    try {
        Asiento->Append();
        Asiento->FieldByName(QStringLiteral("Ejercicio"))->SetAsInteger(Ejercicio);
        Asiento->FieldByName(QStringLiteral("Numero"))->SetAsInteger(NumeroAsiento);
        if (FechaAsiento.isValid())
            Asiento->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(FechaAsiento);
        Asiento->FieldByName(QStringLiteral("NumeroDiario"))->SetAsInteger(NumeroDiario);
        Asiento->FieldByName(QStringLiteral("Tipo"))->SetAsString(Tipo);
        // A number another user took meanwhile moves on to the next free.
        ModuloDatos->GrabarRegistroSeguro(Asiento, Asiento->FieldByName(QStringLiteral("Numero")));
        if (Asiento->State() == fw::dataset::TDataSetState::dsInsert) {
            fw::dataset::CancelarTrasFallo(Asiento);
            return 0;
        }
        return Asiento->FieldByName(QStringLiteral("Numero"))->AsInteger();
    } catch (const std::exception& e) {
        fw::dataset::CancelarTrasFallo(Asiento);
        MensajeAviso(QString::fromUtf8(e.what()));
        return 0;
    }
}

int TMDContabilidad::AgregarApunte(int Ejercicio, int NumeroAsiento, int NumeroApunte, const QDateTime& Fecha,
                                   int NumeroDiario, const QString& Tipo, const QString& CodigoCuenta,
                                   int CodigoConcepto, const QString& Descripcion, const QString& NumeroDocumento,
                                   const QString& CodigoContrapartida, double ImporteDebe, double ImporteHaber,
                                   const QString& Destino, const QString& Observaciones, double ImporteOrigen)
{
    fw::db::TDbConnection* c = Conexion();
    if ((Ejercicio == 0 && NumeroAsiento == 0) || (EsCero(ImporteDebe) && EsCero(ImporteHaber)) || !c)
        return 0;
    int numero = NumeroApunte;
    if (numero == 0)
        numero = static_cast<int>(NumeroContable(c->Scalar(
                     QStringLiteral("SELECT MAX(NumeroApunte) FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ?"),
                     {Ejercicio, NumeroAsiento})))
                 + 1;
    const int decimales = TModuloDatos::DecimalesMonedaBase;
    const fw::db::TDbResult r = c->Exec(
        QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, Fecha, NumeroDiario, Tipo, "
                       "NumeroDocumento, CodigoContrapartida, Descripcion, CodigoCuenta, CodigoConcepto, ImporteDebe, "
                       "ImporteHaber, ImporteOrigen, Destino, Destino2, Observaciones) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {Ejercicio, NumeroAsiento, numero, Fecha, NumeroDiario, Tipo, NumeroDocumento, CodigoContrapartida,
         Descripcion.left(30), CodigoCuenta, CodigoConcepto, RedondearDecimales(decimales, ImporteDebe),
         RedondearDecimales(decimales, ImporteHaber), ImporteOrigen, Destino.section(u',', 0, 0),
         Destino.section(u',', 1, 1), Observaciones});
    if (!r.Ok()) {
        MensajeAviso(QStringLiteral("¡No se ha podido grabar el Apunte: %1/%2/%3!\r\nMotivo: ")
                         .arg(Ejercicio)
                         .arg(NumeroAsiento)
                         .arg(numero)
                     + r.Error.Text);
        return 0;
    }
    // The balances take the line as stored (its rounded amounts).
    double debe = 0, haber = 0;
    QDateTime fecha;
    QString cuenta;
    c->ReadRows(QStringLiteral("SELECT Fecha, ImporteDebe, ImporteHaber, CodigoCuenta FROM APUNTE "
                               "WHERE Ejercicio = ? AND NumeroAsiento = ? AND NumeroApunte = ?"),
                {Ejercicio, NumeroAsiento, numero}, 4, [&](const QVariant* v) {
                    fecha = fw::db::FechaDeValor(v[0]);
                    debe = NumeroContable(v[1]);
                    haber = NumeroContable(v[2]);
                    cuenta = v[3].toString();
                });
    if (!ActualizaSaldoCuenta(cuenta, fecha, debe, haber))
        if (TContextoDatos* contexto = ContextoDatos())
            contexto->MarcarTransaccionConErrores();
    return numero;
}

bool TMDContabilidad::CuadreAsientoOK(int Ejercicio, int NumeroAsiento, double& DescuadreDebe)
{
    DescuadreDebe = 0;
    fw::db::TDbConnection* c = Conexion();
    if ((Ejercicio == 0 && NumeroAsiento == 0) || !c)
        return true;
    double debe = 0, haber = 0;
    c->ReadRows(QStringLiteral("SELECT SUM(ImporteDebe), SUM(ImporteHaber) FROM APUNTE WHERE Ejercicio = ? AND "
                               "NumeroAsiento = ?"),
                {Ejercicio, NumeroAsiento}, 2, [&](const QVariant* v) {
                    debe = NumeroContable(v[0]);
                    haber = NumeroContable(v[1]);
                });
    const double d = debe - haber;
    if (std::fabs(d) <= 0.005)
        return true;
    DescuadreDebe = d;
    return false;
}

bool TMDContabilidad::EliminarAsiento(int Ejercicio, int NumeroAsiento)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QString clave = QStringLiteral("%1/%2").arg(Ejercicio).arg(NumeroAsiento);
    struct TLineaAsiento {
        int Numero = 0;
        QDateTime Fecha;
        double Debe = 0, Haber = 0;
        QString Cuenta;
    };
    QList<TLineaAsiento> lineas;
    if (!c->ReadRows(QStringLiteral("SELECT NumeroApunte, Fecha, ImporteDebe, ImporteHaber, CodigoCuenta FROM APUNTE "
                                    "WHERE Ejercicio = ? AND NumeroAsiento = ? ORDER BY NumeroApunte"),
                     {Ejercicio, NumeroAsiento}, 5, [&](const QVariant* v) {
                         lineas.append({static_cast<int>(NumeroContable(v[0])), fw::db::FechaDeValor(v[1]),
                                        NumeroContable(v[2]), NumeroContable(v[3]), v[4].toString()});
                     })) {
        MensajeAviso(QStringLiteral("¡No se ha podido eliminar el Apunte: ") + clave + QStringLiteral("!"));
        return false;
    }
    // Each line takes its own amounts out of its account's month.
    bool saldos = true;
    for (const TLineaAsiento& l : lineas) {
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("DELETE FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ? AND NumeroApunte = ?"),
                    {Ejercicio, NumeroAsiento, l.Numero});
        if (!r.Ok()) {
            MensajeAviso(QStringLiteral("¡No se ha podido eliminar el Apunte: ") + clave + QLatin1Char('/')
                         + QString::number(l.Numero) + QStringLiteral("!"));
            return false;
        }
        if (!ActualizaSaldoCuenta(l.Cuenta, l.Fecha, -l.Debe, -l.Haber))
            saldos = false;
    }
    if (!saldos)
        return false;
    const fw::db::TDbResult cabecera =
        c->Exec(QStringLiteral("DELETE FROM ASIENTO WHERE Ejercicio = ? AND Numero = ?"), {Ejercicio, NumeroAsiento});
    if (!cabecera.Ok()) {
        MensajeAviso(QStringLiteral("¡No se ha podido eliminar el Asiento: ") + clave + QStringLiteral("!"));
        return false;
    }
    return cabecera.RowsAffected > 0;
}

QString TMDContabilidad::GetTituloCampoDestino(const QString& Campo)
{
    fw::db::TDbConnection* c = Conexion();
    const bool segundo = Campo.compare(QLatin1String("DestinoContable2"), Qt::CaseInsensitive) == 0;
    QString tabla;
    if (c)
        tabla = c->Scalar(QStringLiteral("SELECT ")
                          + (segundo ? QStringLiteral("NombreTablaDestino2") : QStringLiteral("NombreTablaDestino"))
                          + QStringLiteral(" FROM PARACONT ORDER BY IdRegistro LIMIT 1"))
                    .toString()
                    .trimmed();
    QString titulo;
    if (tabla.isEmpty())
        SepararPalabras(segundo ? QStringLiteral("DestinoContable2") : QStringLiteral("DestinoContable"), titulo);
    else
        titulo = tabla;
    return ModuloDatos ? ModuloDatos->GetMsgIdioma(titulo) : titulo;
}
