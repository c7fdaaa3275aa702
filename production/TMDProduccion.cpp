// The work reports of the production data module.
#include "production/TMDProduccion.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <cmath>

// The shared instance, null at start and handed to CrearInstancia by CrearMDProduccion.
TMDProduccion* MDProduccion = nullptr;

namespace tmdProduccion {

// The tables the module's routines and the launch engine read and write,
// made when the company lacks them.
const char* const kTablasProduccion[] = {
    "PARTE",    "OORDEN",   "ORDEN",    "PARAPROD", "OPERARIO", "PARTMAT",  "INSPECC",  "GCNTROL",
    "RUTA",     "OPERCION", "OPERALT",  "COMPONEN", "OORDALT",  "CORDEN",   "COMPOPED", "PROCESO",
    "CALENDAR", "CALENPRO", "PARACALI", "PARAALMA", "ARTICULO", "LPEDIDO",  "LINSPECC", "LGCNTROL",
    "LOGMES",   "GRANTAB",  "GRANALIS", "NOCONFM",  "BONO",     "PARAPRIM", "INCIDENC", "LPEDIDOC"};
// Another user taking the report number between the reading and the
// insert is met by reading it again; a failure that repeats past this many
// tries is not a number clash.
constexpr int kIntentosNumeroParte = 10;

// The mode texts are compared whole and case-sensitively, so callers must pass exactly these. Any
// other text gives a report without grade or quantities.
const QString kIniciar = QStringLiteral("Iniciar Operacion");
const QString kFinalizar = QStringLiteral("Finalizar Operacion");
const QString kFinalizarStandard = QStringLiteral("Finalizar Operacion con Datos Standard");

double NumeroProduccion(const QVariant& Valor)
{
    return fw::db::NumeroDeValor(Valor);
}

// A time of day to whole seconds.
QTime SegundosEnteros(const QTime& Hora)
{
    // Drops the milliseconds, 08:15:30.750 becoming 08:15:30, and turns an invalid time into
    // midnight.
    return Hora.isValid() ? QTime(Hora.hour(), Hora.minute(), Hora.second()) : QTime(0, 0);
}

// The operation's planned data as needed for a default report. Existe stays false when no row was
// found, and the figures are then zeros.
struct TOperacionParte {
    bool Existe = false;
    double Cantidad = 0, TiempoEjecucionPrev = 0, TiempoPreparacionPrev = 0, Tarifa = 0;
    QString UnidadTiempo, TipoOperacion, CodigoProceso, CodigoComponente;
    int NumeroOperacion = 0;
};

// Has three outcomes: Correcta false when the read failed, Correcta true with Existe false when
// there is no such operation, and both true when the data is filled in.
TOperacionParte LeerOperacion(fw::db::TDbConnection& C, int Orden, int Secuencia, bool& Correcta)
{
    TOperacionParte o;
    Correcta =
        C.ReadRows(QStringLiteral("SELECT Cantidad, TiempoEjecucionPrev, TiempoPreparacionPrev, Tarifa, "
                                  "UnidadTiempo, TipoOperacion, CodigoProceso, CodigoComponente, NumeroOperacion "
                                  "FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                   {Orden, Secuencia}, 9, [&](const QVariant* v) {
                       o.Existe = true;
                       o.Cantidad = NumeroProduccion(v[0]);
                       o.TiempoEjecucionPrev = NumeroProduccion(v[1]);
                       o.TiempoPreparacionPrev = NumeroProduccion(v[2]);
                       o.Tarifa = NumeroProduccion(v[3]);
                       // Unit and type are trimmed because they are compared with fixed words
                       // later; process and component codes are copied into the report as stored.
                       o.UnidadTiempo = v[4].toString().trimmed();
                       o.TipoOperacion = v[5].toString().trimmed();
                       o.CodigoProceso = v[6].toString();
                       o.CodigoComponente = v[7].toString();
                       o.NumeroOperacion = static_cast<int>(NumeroProduccion(v[8]));
                   });
    return o;
}

} // namespace tmdProduccion

using namespace tmdProduccion;

TMDProduccion::TMDProduccion(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDProduccion"), Owner) { }

TMDProduccion::~TMDProduccion() = default;

TMDProduccion* TMDProduccion::CrearMDProduccion(QObject* Owner)
{
    return CrearInstancia(MDProduccion, Owner);
}

// Prepares the company's tables and its parameter row; does nothing while there is no ModuloDatos.
void TMDProduccion::ModuloDatosCreate(QObject* /*Sender*/)
{
    if (!ModuloDatos)
        return;
    // Must come before the parameter check, which reads PARAPROD and needs the table to exist.
    CrearTablasQueFalten(kTablasProduccion);
    // One row of parameters; a company without it gets the defaults, so
    // that every reader finds them. Another user writing it at the same
    // time leaves his, which is as good.
    if (fw::db::TDbConnection* c = Conexion())
        if (!c->Scalar(QStringLiteral("SELECT IdRegistro FROM PARAPROD ORDER BY IdRegistro LIMIT 1")).isValid())
            c->Exec(QStringLiteral(
                "INSERT INTO PARAPROD (IdRegistro, MantenerStockEntradasComp, IncluirDesperdicioEnCoste, "
                "AsignarTiempoOperarioAuto, UnidadTiempo, OperacionCronometrada, SolicitarEstructurasVar, "
                "IntervaloSecuencia, UtilizarSoloRutaStd, UtilizarRutaStdSubniveles, RecalculoCosteAutomatico, "
                "DescuentoManual, SolicitarDtoMateriales, CalculoCosteUnGlobal, Series) "
                "VALUES (1, 'NO', 'NO', 'NO', 'Horas', 'NO', 'NO', 10, 'NO', 'NO', 'NO', 'NO', 'SI', 'NO', 'NO')"));
}

QString TMDProduccion::RutinasRedefinidas;

bool TMDProduccion::EsRutinaRedefinida(const QString& Nombre)
{
    // The colons on both sides force a whole-name match: "ActualizarParte" is not found in
    // ":ActualizarParteX:". The list must therefore begin and end with a colon.
    return RutinasRedefinidas.contains(u':' + Nombre + u':', Qt::CaseSensitive);
}

TMDProduccionExt& TMDProduccion::MDProduccionExt()
{
    // One set of hooks for the whole program, made on the first call. It is returned by reference,
    // so a hook assigned to it is seen by later calls.
    static TMDProduccionExt ext;
    return ext;
}

fw::db::TDbConnection* TMDProduccion::Conexion() const
{
    // A connection given through SetConexion takes precedence over the active company's.
    if (fConexionPropia)
        return fConexionPropia;
    return ConexionEmpresaActiva();
}

TMDAlmacen* TMDProduccion::Almacen() const
{
    // May be null when neither warehouse module has been set.
    return fAlmacenPropio ? fAlmacenPropio : MDAlmacen;
}

// Opens a transaction level, locks the numbering, and then reads the highest number and inserts
// until one is accepted. Insertar must write the row with the number it receives and through C, or
// the row falls outside this lock and transaction.
int TMDProduccion::GrabarParteNumerado(fw::db::TDbConnection& C, const std::function<fw::db::TDbResult(int)>& Insertar,
                                       QString* Motivo)
{
    const auto fallo = [&](const fw::db::TDbError& Error) {
        if (Motivo)
            *Motivo = Error.Text;
        return -1;
    };
    // A level of its own: inside the caller's transaction a savepoint, so
    // that a failure here takes away only what was tried here.
    if (!C.BeginTransaction())
        return fallo(C.LastError());
    // Locked before the highest number is read, so that reading and insert belong together. If the
    // lock fails the loop does not run and its error becomes the reason returned.
    const fw::db::TDbResult bloqueo = C.LockKeyInTransaction(QStringLiteral("PARTE"), QStringLiteral("NumeroParte"));
    fw::db::TDbError error = bloqueo.Error;
    for (int intento = 0; bloqueo.Ok() && intento < kIntentosNumeroParte; ++intento) {
        const QVariant maximo = C.Scalar(QStringLiteral("SELECT MAX(NumeroParte) FROM PARTE"), {}, &error);
        if (error.IsError())
            break;
        // A highest number of 41 makes 42 the next; it is read afresh on each try.
        const int numero = static_cast<int>(NumeroProduccion(maximo)) + 1;
        const fw::db::TDbResult r = Insertar(numero);
        // Kept outside the loop so that, once the tries run out, the last clash is the reason
        // given.
        error = r.Error;
        if (r.Ok()) {
            if (C.Commit())
                return numero;
            return fallo(C.LastError());
        }
        // Only a key clash is worth another number; any other failure would meet the next one too.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            break;
    }
    // The reason was copied into error beforehand, so it does not depend on what the rollback does
    // to the connection's last error.
    C.Rollback();
    return fallo(error);
}

QString TMDProduccion::GradoAvanceOperacion(int NumeroOrden, int NumeroSecuencia)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QStringLiteral("0");
    // MAX gives null when the operation has no reports; that becomes an empty text and is returned
    // as "0".
    const QString grado = c->Scalar(QStringLiteral("SELECT MAX(GradoAvance) FROM PARTE "
                                                   "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                                    {NumeroOrden, NumeroSecuencia})
                              .toString()
                              .trimmed();
    return grado.isEmpty() ? QStringLiteral("0") : grado;
}

// Gathers the operation's planned data, works out quantities and times for the mode, inserts the
// report under a new number and then posts it. Both the insert and the posting must succeed for
// true.
bool TMDProduccion::GenerarPartePorDefecto(int CodigoOperario, int NumeroOrden, int NumeroSecuencia,
                                           const QDateTime& FechaInicio, const QTime& HoraInicio,
                                           const QDateTime& FechaFinal, const QTime& HoraFinal, const QString& Modo)
{
    // Once the name is listed the built-in code does not run: a missing hook gives false, unlike
    // CrearPlantillaDesdeOT, which falls back to its own code.
    if (EsRutinaRedefinida(QStringLiteral("GenerarPartePorDefecto"))) {
        const auto& gancho = MDProduccionExt().GenerarPartePorDefecto;
        return gancho
               && gancho(CodigoOperario, NumeroOrden, NumeroSecuencia, FechaInicio, HoraInicio, FechaFinal, HoraFinal,
                         Modo);
    }
    fw::db::TDbConnection* c = Conexion();
    const auto fallo = [] {
        MensajeAviso(QStringLiteral("¡Generación incorrecta del parte de trabajo!"));
        return false;
    };
    if (!c)
        return fallo();
    // The same shortened start time goes into the row and later into ActualizarParte, which finds
    // the report by it.
    const QTime horaInicio = SegundosEnteros(HoraInicio);
    const QTime horaFinal = SegundosEnteros(HoraFinal);

    // An operation under way needs no start report.
    if (Modo == kIniciar && GradoAvanceOperacion(NumeroOrden, NumeroSecuencia) != QLatin1String("0"))
        return true;
    double terminadaAntes = 0, preparacionAntes = 0;
    if (Modo == kFinalizarStandard) {
        // What the operation's counting reports gave so far.
        c->ReadRows(
            QStringLiteral("SELECT SUM(CantidadTerminada), SUM(TiempoPreparacion) FROM PARTE "
                           "WHERE NumeroOrden = ? AND NumeroSecuencia = ? AND COALESCE(PiezasContables, '') <> 'NO'"),
            {NumeroOrden, NumeroSecuencia}, 2, [&](const QVariant* v) {
                terminadaAntes = NumeroProduccion(v[0]);
                preparacionAntes = NumeroProduccion(v[1]);
            });
    }
    // Separates a failed read, which warns and gives false, from an operation that does not exist,
    // which gives true with nothing written.
    bool leida = false;
    const TOperacionParte o = LeerOperacion(*c, NumeroOrden, NumeroSecuencia, leida);
    if (!leida)
        return fallo();
    if (!o.Existe)
        return true;

    // Only the standard finishing mode changes these; starting and plain finishing write a report
    // with zeros.
    double cantidad = 0, ejecucion = 0, preparacion = 0;
    if (Modo == kFinalizarStandard) {
        // The quantity still to make: 100 planned with 30 finished leaves 70, and 120 finished
        // leaves 0 instead of a negative figure.
        cantidad = qMax(0.0, o.Cantidad - terminadaAntes);
        // In "P/Hora" the planned figure is a rate, so 70 pieces at 35 an hour take 2; otherwise
        // it is a time per piece, and 70 at 0.05 take 3.5. A zero rate gives time 0 and avoids the
        // division.
        if (o.UnidadTiempo == QLatin1String("P/Hora"))
            ejecucion = o.TiempoEjecucionPrev != 0 ? cantidad / o.TiempoEjecucionPrev : 0;
        else
            ejecucion = o.TiempoEjecucionPrev * cantidad;
        // Preparation is charged once: none is added when earlier counting reports already carry
        // some.
        if (o.TiempoPreparacionPrev != 0 && preparacionAntes == 0)
            preparacion = o.TiempoPreparacionPrev;
    }
    // External work is reported by operator 0 whatever operator was passed, and the rate lookup,
    // the insert and the posting all use this value.
    const int operario = o.TipoOperacion == QLatin1String("Externa") ? 0 : CodigoOperario;
    // Typed nulls, so that without automatic operator time the two columns receive null instead of
    // 0.
    QVariant tarifaOperario(QMetaType::fromType<double>()), tiempoOperario(QMetaType::fromType<double>());
    // Reads the parameter row with the highest IdRegistro, in case there are several.
    const bool tiempoAuto = c->Scalar(QStringLiteral("SELECT AsignarTiempoOperarioAuto FROM PARAPROD "
                                                     "ORDER BY IdRegistro DESC LIMIT 1"))
                                .toString()
                                .trimmed()
                            == QLatin1String("SI");
    if (tiempoAuto) {
        tarifaOperario = NumeroProduccion(
            c->Scalar(QStringLiteral("SELECT TarifaHoraria FROM OPERARIO WHERE Codigo = ?"), {operario}));
        // Takes the execution time alone, without preparation, so it is 0 outside the standard
        // finishing mode.
        tiempoOperario = ejecucion;
    }
    QString grado;
    if (Modo == kIniciar)
        grado = QStringLiteral("1");
    else if (Modo == kFinalizar || Modo == kFinalizarStandard)
        grado = QStringLiteral("3");

    // May be called several times after number clashes; only the number differs, since all other
    // values were worked out before.
    const int numero = GrabarParteNumerado(*c, [&](int Numero) {
        return c->Exec(
            QStringLiteral("INSERT INTO PARTE (NumeroParte, CodigoOperario, Fecha, Hora, FechaFinal, HoraFinal, "
                           "NumeroOrden, NumeroSecuencia, CodigoProceso, CodigoComponente, NumeroOperacion, "
                           "CantidadTerminada, TiempoPreparacion, TiempoEjecucion, TarifaOperario, TiempoOperario, "
                           "PiezasContables, Tarifa, GradoAvance) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SI', ?, ?)"),
            {Numero, operario, FechaInicio.date(), horaInicio, FechaFinal.date(), horaFinal, NumeroOrden,
             NumeroSecuencia, o.CodigoProceso, o.CodigoComponente, o.NumeroOperacion, cantidad, preparacion, ejecucion,
             tarifaOperario, tiempoOperario, o.Tarifa, grado});
    });
    // Posting is skipped when no number was obtained. Its key must repeat what was inserted: the
    // adjusted operator, the day, the shortened start time and the new number.
    if (numero < 0 || !ActualizarParte(operario, FechaInicio, horaInicio, numero))
        return fallo();
    return true;
}
