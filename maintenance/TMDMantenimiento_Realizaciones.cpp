// When and at what point the operations of a plan were last done, when
// they fall due again, which are overdue, and the state of a breakdown
// notice.
#include "maintenance/TMDMantenimiento.h"

#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/format/Regional.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TCursorEspera.h"

#include <cmath>

using namespace mantenimiento;

namespace tmdMantenimientoRealizaciones {

const QString kAvisoDetalleVencido = QStringLiteral("¡Error al intentar ver detalle de mantenimiento!");
// Ends each line of the list definition and separates the data rows, so CampoLista has to keep it
// out of the values.
const QString kCRLF = QStringLiteral("\r\n");

// The latest report first: by date, then by report number, so that two
// reports of one day always answer the same one.
const QString kOrdenUltimoParte = QStringLiteral(" ORDER BY Fecha DESC, NumeroParte DESC LIMIT 1");

// A text value of a list row: its separators would split the row.
QString CampoLista(const QString& Texto)
{
    QString t = Texto;
    t.replace(QLatin1Char('|'), QLatin1Char(' '));
    // The pair goes before the single line feed, so a Windows line break becomes one space.
    // "A|B\r\nC" comes out as "A B C".
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

} // namespace tmdMantenimientoRealizaciones

// Gives the date of the latest report of that maintenance type, or the equipment's first date of
// use when there is no report. A null date comes back for an empty equipment code or operation 0,
// and it may also come from an equipment without a known first use, so callers test the result
// with EsFechaVacia.
QDateTime TMDMantenimiento::FechaUltimaRealizacion(const QString& CodigoEquipo, int NumeroOperacion,
                                                   const QString& TipoMantenimiento)
{
    if (CodigoEquipo.isEmpty() || NumeroOperacion == 0)
        return QDateTime();
    // MAX over no rows still answers one row, holding null. An operation without reports therefore
    // shows up as an empty date, not as a missing row.
    const QDateTime ultima = Fecha(QStringLiteral("SELECT MAX(Fecha) AS Ultima FROM PMPARTEO "
                                                  "WHERE CodigoEquipo = ? AND NumeroOperacion = ? "
                                                  "AND TipoMantenimiento = ?"),
                                   {CodigoEquipo, NumeroOperacion, TipoMantenimiento});
    return fw::EsFechaVacia(ultima) ? PrimeraFechaUso(CodigoEquipo) : ultima;
}

// Answers in the unit passed in, which has to be the plan's own unit for the result to be
// comparable with its periodicity and accumulated use.
double TMDMantenimiento::PuntoUltimaRealizacion(const QString& CodigoEquipo, int NumeroOperacion,
                                                const QString& UnidadMedida, const QString& TipoMantenimiento)
{
    if (CodigoEquipo.isEmpty() || NumeroOperacion == 0)
        return 0;
    // For calendar units the PuntoRealizacion stored in the report is not read. The point is
    // worked out again from the report's date and the first date of use, so it moves if that first
    // date changes.
    if (EsUnidadCalendario(UnidadMedida))
        return PuntoCalendario(UnidadMedida, FechaUltimaRealizacion(CodigoEquipo, NumeroOperacion, TipoMantenimiento),
                               PrimeraFechaUso(CodigoEquipo), DecimalesPuntos());
    // For the other units the point is the one written in the latest report. It is the latest by
    // date, not the highest point.
    return Numero(QStringLiteral("SELECT PuntoRealizacion FROM PMPARTEO "
                                 "WHERE CodigoEquipo = ? AND NumeroOperacion = ? AND TipoMantenimiento = ?")
                      + tmdMantenimientoRealizaciones::kOrdenUltimoParte,
                  {CodigoEquipo, NumeroOperacion, TipoMantenimiento});
}

// The parameter Fecha hides the query helper of the same name inside this method. NumeroOperacion
// stays in the signature but has no influence on the result.
double TMDMantenimiento::CalcularPuntoRealizacionSegunFecha(const QDateTime& Fecha, const QString& CodigoEquipo,
                                                            int /*NumeroOperacion*/, const QString& UnidadMedida)
{
    // Points of other units cannot be derived from a date. Callers receive 0, which looks the same
    // as a real point 0.
    if (!EsUnidadCalendario(UnidadMedida))
        return 0;
    return PuntoCalendario(UnidadMedida, Fecha, PrimeraFechaUso(CodigoEquipo), DecimalesPuntos());
}

// Writes a preventive report that stands for the last time the operation was done. On success
// NumeroParte holds the new number; on every refusal it stays 0 and Motivo holds the text for the
// user.
bool TMDMantenimiento::RegistrarUltimaRealizacion(const QString& CodigoEquipo, int NumeroOperacion, double Punto,
                                                  int& NumeroParte, QString& Motivo)
{
    NumeroParte = 0;
    Motivo.clear();
    const QList<QVariantList> plan =
        Filas(QStringLiteral("SELECT CodigoOperacion, Descripcion, UnidadPeriodicidad, TipoOperacion, CodigoProveedor "
                             "FROM PMEQUIPO WHERE CodigoEquipo = ? AND NumeroOperacion = ?"),
              {CodigoEquipo, NumeroOperacion});
    // Past this check plan.first() has a row to refer to, which the code below relies on.
    if (CodigoEquipo.isEmpty() || NumeroOperacion == 0 || plan.isEmpty()) {
        Motivo = QStringLiteral("¡No existe la operación en el plan del equipo!");
        return false;
    }
    const QVariantList& o = plan.first();
    const QString unidad = o.value(2).toString();
    const QDate hoy = Hoy().date();
    // Units that are not calendar ones keep today as the report's date, because their point says
    // nothing about the day.
    QDate dia = hoy;
    if (EsUnidadCalendario(unidad)) {
        const QDateTime primera = PrimeraFechaUso(CodigoEquipo);
        // A calendar point counts from the first date of use, so without that date no day can be
        // worked out and nothing is written.
        if (fw::EsFechaVacia(primera)) {
            Motivo = QStringLiteral("¡El equipo no tiene Fecha Alta ni uso registrado! Escriba su Fecha Alta en el "
                                    "Maestro de Equipos para saber el día de esa realización.");
            return false;
        }
        // Months count as 30 days and the remaining calendar unit as 365, whatever the real
        // calendar says. Point 3 in months is 90 days, so a first use on 1 January of a common
        // year gives 1 April. Fractions round to whole days: 2.5 weeks are 17.5 days and become
        // 18.
        const double diasUnidad = unidad == kDias ? 1 : unidad == kSemanas ? 7 : unidad == kMeses ? 30 : 365;
        dia = primera.date().addDays(qint64(std::llround(Punto * diasUnidad)));
    }
    // Today itself is accepted. For non-calendar units dia is still today, so only the negative
    // test can refuse them.
    if (Punto < 0 || dia > hoy) {
        Motivo = QStringLiteral("¡La última realización no puede ser posterior a hoy ni negativa!");
        return false;
    }
    // A connection is requested only when ModuloDatos exists. A non-null c therefore also vouches
    // for the ModuloDatos used in the loop.
    fw::db::TDbConnection* c = ModuloDatos ? ConexionEmpresaActiva() : nullptr;
    if (!c) {
        Motivo = QStringLiteral("¡No es posible grabar el registro!");
        return false;
    }
    // The number is obtained before the insert, so another report may have taken it by then. Each
    // try asks the counter for a new number, and after ten collisions the method gives up.
    for (int intento = 1; intento <= 10; ++intento) {
        const int numero = ModuloDatos->ContadorLinea(QStringLiteral("PMPARTEO"), 1);
        // The values follow the column list: o holds code, description, unit, operation type and
        // provider in positions 0 to 4. The plan's provider is stored as CodigoRealizador, the
        // column ProveedorUltimaRealizacion reads back.
        const fw::db::TDbResult r = c->Exec(
            QStringLiteral("INSERT INTO PMPARTEO (NumeroParte, Fecha, TipoMantenimiento, CodigoEquipo, NumeroOperacion, "
                           "CodigoOperacion, DescripcionOperacion, PuntoRealizacion, UnidadMedida, TipoOperacion, "
                           "CodigoRealizador) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {numero, QDateTime(dia, QTime(0, 0)), kPreventivo, CodigoEquipo, NumeroOperacion, o.value(0).toString(),
             o.value(1).toString(), Punto, unidad, o.value(3).toString(), o.value(4).toInt()});
        // Counts the statement whether or not it succeeded, so each retry adds one.
        ++fSentencias;
        if (r.Ok()) {
            NumeroParte = numero;
            return true;
        }
        // A duplicate key is the one error worth another number. Other errors would only repeat,
        // so they end the method with the database's text.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation) {
            Motivo = QStringLiteral("¡No es posible grabar el registro!. Motivo: ") + r.Error.Text;
            return false;
        }
    }
    Motivo = QStringLiteral("¡No es posible grabar el registro!. Motivo: ¡Ya existe el registro!");
    return false;
}

// Looks only at preventive reports of external operations. A later internal report does not hide
// the last provider, and 0 means that none was found.
int TMDMantenimiento::ProveedorUltimaRealizacion(const QString& CodigoEquipo, int NumeroOperacion)
{
    if (CodigoEquipo.isEmpty() || NumeroOperacion == 0)
        return 0;
    const QVariant v = Valor(QStringLiteral("SELECT CodigoRealizador FROM PMPARTEO "
                                            "WHERE CodigoEquipo = ? AND NumeroOperacion = ? "
                                            "AND TipoMantenimiento = ? AND TipoOperacion = ?")
                                 + tmdMantenimientoRealizaciones::kOrdenUltimoParte,
                             {CodigoEquipo, NumeroOperacion, kPreventivo, kExterna});
    bool ok = false;
    const int codigo = v.toInt(&ok);
    return ok ? codigo : 0;
}

// Collects the plan's unit and periodicity, the starting date and, for units of use, the readings,
// and leaves the calculation to FechaPrevista. A null date means the operation is not in the plan
// or its unit is neither a calendar nor a use unit.
QDateTime TMDMantenimiento::FechaPrevistaProximaRealizacion(const QString& CodigoEquipo, int NumeroOperacion,
                                                            const QDateTime& DesdeFecha)
{
    if (CodigoEquipo.isEmpty() || NumeroOperacion == 0)
        return QDateTime();
    const QList<QVariantList> plan = Filas(QStringLiteral("SELECT UnidadPeriodicidad, Periodicidad FROM PMEQUIPO "
                                                          "WHERE CodigoEquipo = ? AND NumeroOperacion = ?"),
                                           {CodigoEquipo, NumeroOperacion});
    if (plan.isEmpty())
        return QDateTime();
    TDatosPrevision datos;
    datos.Unidad = plan.first().value(0).toString();
    datos.Periodicidad = plan.first().value(1).toDouble();
    if (!EsUnidadCalendario(datos.Unidad) && !EsUnidadUso(datos.Unidad))
        return QDateTime();

    datos.Inicio = DesdeFecha;
    // A date given by the caller wins over the last report, which allows a forecast from a day of
    // its own choosing.
    if (fw::EsFechaVacia(datos.Inicio))
        datos.Inicio = FechaUltimaRealizacion(CodigoEquipo, NumeroOperacion);
    if (fw::EsFechaVacia(datos.Inicio))
        datos.Inicio = PrimeraFechaUso(CodigoEquipo);
    datos.Hoy = Hoy();
    // Calendar units need only the start and the periodicity, so the usage fields keep their
    // initial values and their queries are saved.
    if (EsUnidadUso(datos.Unidad)) {
        datos.PuntoUltimaRealizacion = PuntoUltimaRealizacion(CodigoEquipo, NumeroOperacion, datos.Unidad);
        datos.UsoAcumulado = AcumuladoUsoEquipo(CodigoEquipo, datos.Unidad, datos.Hoy, 999999999);
        datos.PrimeraFechaUso = PrimeraFechaUso(CodigoEquipo);
        datos.UltimaFechaUso = UltimaFechaUso(CodigoEquipo);
    }
    return FechaPrevista(datos);
}

// Goes through the whole plan and keeps the operations that EstaVencida judges overdue. An empty
// list can mean nothing overdue, no equipment code or a failed query; in the last case the user
// has already been warned here.
QList<TMantenimientoVencido> TMDMantenimiento::MantenimientosVencidos(const QString& CodigoEquipo)
{
    QList<TMantenimientoVencido> vencidos;
    if (CodigoEquipo.isEmpty())
        return vencidos;
    // Tells a failed query apart from a plan without operations, since both come back as an empty
    // list.
    bool correcta = false;
    const QList<QVariantList> plan =
        Filas(QStringLiteral("SELECT NumeroOperacion, CodigoOperacion, Descripcion, Periodicidad, UnidadPeriodicidad "
                             "FROM PMEQUIPO WHERE CodigoEquipo = ? ORDER BY CodigoEquipo, NumeroOperacion"),
              {CodigoEquipo}, &correcta, true);
    if (!correcta) {
        MensajeAviso(tmdMantenimientoRealizaciones::kAvisoDetalleVencido);
        return vencidos;
    }
    // Read once, so that all operations are measured against the same moment even if the loop runs
    // past midnight.
    const QDateTime hoy = Hoy();
    for (const QVariantList& fila : plan) {
        TMantenimientoVencido v;
        v.NumeroOperacion = fila.value(0).toInt();
        v.CodigoOperacion = fila.value(1).toString();
        v.Descripcion = fila.value(2).toString();
        v.Periodicidad = fila.value(3).toDouble();
        v.UnidadPeriodicidad = fila.value(4).toString();
        // Point and accumulated use are both taken in the operation's own unit; the comparison
        // below makes sense only that way.
        v.PuntoUltimaRealizacion = PuntoUltimaRealizacion(CodigoEquipo, v.NumeroOperacion, v.UnidadPeriodicidad);
        v.UsoAcumulado = AcumuladoUsoEquipo(CodigoEquipo, v.UnidadPeriodicidad, hoy, 999999999);
        if (EstaVencida(v.UsoAcumulado, v.Periodicidad, v.PuntoUltimaRealizacion))
            vencidos.append(v);
    }
    return vencidos;
}

// Builds the definition that accompanies the rows of DatosListaVencidos. Field count, field order
// and row layout have to change together: seven fields here, seven values per row there.
QString TMDMantenimiento::DefinicionListaVencidos(const QString& CodigoEquipo)
{
    return QStringLiteral("Titulo=Detalle de Mantenimientos Vencidos del Equipo: ") + CodigoEquipo
           + tmdMantenimientoRealizaciones::kCRLF + QStringLiteral("Formato=0,0,600,0;")
           + tmdMantenimientoRealizaciones::kCRLF + QStringLiteral("NumeroCampos=7")
           + tmdMantenimientoRealizaciones::kCRLF
           + QStringLiteral("DefinicionCampos=NumeroOperacion,ftInteger,0;CodigoOperacion,ftString,8;"
                            "Descripcion,ftString,40;Periodicidad,ftFloat,0;UnidadPeriodicidad,ftString,10;"
                            "UsoAcumulado,ftFloat,0;PuntoUltimaRealizacion,ftFloat,0")
           + tmdMantenimientoRealizaciones::kCRLF + QStringLiteral("Opciones=NoRedimensionarGrid")
           + tmdMantenimientoRealizaciones::kCRLF + QStringLiteral("Modo=Consulta")
           + tmdMantenimientoRealizaciones::kCRLF;
}

// Writes one line per operation with its values separated by "|". Operation 10 with code A1 and
// description "Oil|filter" starts "10|A1|Oil filter|". There is no line break after the last row,
// and an empty list gives an empty text.
QString TMDMantenimiento::DatosListaVencidos(const QList<TMantenimientoVencido>& Vencidos)
{
    QStringList lineas;
    for (const TMantenimientoVencido& v : Vencidos) {
        lineas << (QStringList{
                       QString::number(v.NumeroOperacion), tmdMantenimientoRealizaciones::CampoLista(v.CodigoOperacion),
                       tmdMantenimientoRealizaciones::CampoLista(v.Descripcion),
                       fw::NumeroGeneralRegional(v.Periodicidad),
                       tmdMantenimientoRealizaciones::CampoLista(v.UnidadPeriodicidad),
                       fw::NumeroGeneralRegional(v.UsoAcumulado), fw::NumeroGeneralRegional(v.PuntoUltimaRealizacion)})
                      .join(QLatin1Char('|'));
    }
    return lineas.join(tmdMantenimientoRealizaciones::kCRLF);
}

void TMDMantenimiento::VerDetalleMantenimientoVencido(const QString& CodigoEquipo)
{
    QList<TMantenimientoVencido> vencidos;
    {
        // The inner block ends the wait cursor's life before the dialog opens.
        fw::ui::TCursorEspera espera;
        vencidos = MantenimientosVencidos(CodigoEquipo);
    }
    // Nothing is shown for an empty list. If the query failed, MantenimientosVencidos has already
    // given its message.
    if (vencidos.isEmpty())
        return;
    const QString parametros = DefinicionListaVencidos(CodigoEquipo);
    const QString datos = DatosListaVencidos(vencidos);
    // The common list dialog, in its query mode, through the door upward.
    PuertaPantallas().MantenimientoLista(parametros, datos);
}

// Derives the notice's state from the reports that exist now, so it can run after a report is
// added or removed. The result is true on every path, also when the notice does not exist and
// nothing is updated.
bool TMDMantenimiento::AsignaEstadoAveria(int NumeroAveria)
{
    if (NumeroAveria == 0 || !ModuloDatos
        || !ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("AVERIA"), QString::number(NumeroAveria), QString()))
        return true;
    // In corrective reports NumeroOperacion carries the number of the breakdown notice. The type
    // filter keeps out preventive operations that happen to have the same number.
    const int correctivos = int(Numero(QStringLiteral("SELECT COUNT(*) AS Partes FROM PMPARTEO "
                                                      "WHERE TipoMantenimiento = ? AND NumeroOperacion = ?"),
                                       {kCorrectivo, NumeroAveria}));
    ++fSentencias;
    // One corrective report is enough for the finished state; with none left the notice goes back
    // to pending.
    ModuloDatos->EjecutarSentenciaSQLParametros(QStringLiteral("UPDATE AVERIA SET Estado = ? WHERE NumeroAveria = ?"),
                                                QStringLiteral("Database"), QString(),
                                                {correctivos > 0 ? kTerminado : kPendiente, NumeroAveria});
    return true;
}
