// The transfer of a pair of clockings to the reports: production's work
// reports (PARTE), the works reports of project orders (PARTEF) and the work
// tickets of stops (BONO). The report, its posting and the clockings'
// marks of one transfer are written in one transaction: all or nothing.
#include "attendance/ConsultasPresencia.h"
#include "attendance/TMDPresencia.h"
#include "attendance/TMDPresenciaExt.h"
#include "common/services/RutinasServicios.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "platform/db/Identificadores.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "production/TMDProduccion.h"

#include <QRegularExpression>

namespace presenciaTraspasos {

using consultasPresencia::TMarcaje;

// This text ends in a separator because the reason is appended to it; the three below are shown as
// they stand.
const QString kParteNoRegistrado = QStringLiteral("¡Parte no registrado!. Motivo: ");
const QString kDiarioNoActualizado = QStringLiteral("¡Diario de marcajes no actualizado!");
const QString kDiarioNoEliminado = QStringLiteral("¡Diario de marcajes no eliminado!");
const QString kBonoNoGrabado = QStringLiteral("¡No ha sido posible grabar el bono!");
// The zero day on which the works reports keep their times of day.
const QDate kDiaCero(1899, 12, 30);

// A number of the transfer's Name=Value lines, regional or written with a
// point; Defecto when it is missing or does not read.
double NumeroParametro(const QString& Parametros, const char* Nombre, double Defecto)
{
    // The regional reading comes first, so a text that both readings accept takes its regional
    // meaning; the reading with a point is only the fallback.
    QString valor;
    ValorParametro(QString::fromLatin1(Nombre), Parametros, valor);
    valor = valor.trimmed();
    long double n = 0;
    if (fw::LeerNumeroRegional(valor, n))
        return double(n);
    bool ok = false;
    const double d = valor.toDouble(&ok);
    return ok ? d : Defecto;
}

// A line of a production report: line 0 is the clocking's own pieces, the
// others one defect entry each.
struct TLineaParte {
    double Cantidad = 0;
    int Tipo = 0;
};

// With "Def:" in the clocking's remarks, line 0 and one line per
// "quantity/type" entry after it (";" between entries; what does not read
// is 0); else one line of the clocking's defective pieces.
QList<TLineaParte> LineasParte(const TMarcaje& M, bool& ConDefectos)
{
    const qsizetype p = M.Observaciones.indexOf(QLatin1String("Def:"));
    ConDefectos = p >= 0;
    if (!ConDefectos)
        return {TLineaParte{M.PiezasDefectuosas, 0}};
    QList<TLineaParte> lineas{TLineaParte{}};
    for (const QString& entrada : M.Observaciones.mid(p + 4).split(u';')) {
        // A closing or doubled ";" must not add a line, as each line becomes a report of its own.
        if (entrada.trimmed().isEmpty())
            continue;
        TLineaParte l;
        const QString cantidad = entrada.section(u'/', 0, 0).trimmed();
        long double n = 0;
        l.Cantidad = fw::LeerNumeroRegional(cantidad, n) ? double(n) : cantidad.toDouble();
        bool ok = false;
        // An entry without "/" has an empty second section, which does not convert and leaves the
        // type at 0.
        const int tipo = entrada.section(u'/', 1, 1).trimmed().toInt(&ok);
        l.Tipo = ok ? tipo : 0;
        lineas << l;
    }
    return lineas;
}

// What a transfer needs of an order's operation; the other fields mean something only while Existe
// is true.
struct TOperacion {
    bool Existe = false;
    QString CodigoProceso, CodigoComponente, CodigoGama;
    int NumeroOperacion = 0;
};

TOperacion LeerOperacion(fw::db::TDbConnection& C, int Orden, int Secuencia)
{
    // The result of the query is not looked at: a failed read and an absent operation both come
    // back with Existe false. If several rows matched, the last one would stand.
    TOperacion o;
    C.ReadRows(QStringLiteral("SELECT CodigoProceso, CodigoComponente, CodigoGama, NumeroOperacion FROM OORDEN "
                              "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
               {Orden, Secuencia}, 4, [&](const QVariant* v) {
                   o.Existe = true;
                   o.CodigoProceso = v[0].toString().trimmed();
                   o.CodigoComponente = v[1].toString();
                   o.CodigoGama = v[2].toString();
                   o.NumeroOperacion = int(fw::db::NumeroDeValor(v[3]));
               });
    return o;
}

// The operator's hourly rate; false when the operator is not there.
bool TarifaOperario(fw::db::TDbConnection& C, int Operario, double& Tarifa)
{
    // Tarifa is written only when a row is found, so on false the caller's value is as it was.
    bool existe = false;
    C.ReadRows(QStringLiteral("SELECT TarifaHoraria FROM OPERARIO WHERE Codigo = ?"), {Operario}, 1,
               [&](const QVariant* v) {
                   existe = true;
                   Tarifa = fw::db::NumeroDeValor(v[0]);
               });
    return existe;
}

// The process's rate (TarifaCTS); invalid when there is no such process.
QVariant TarifaProceso(fw::db::TDbConnection& C, const QString& Proceso)
{
    // Staying invalid lets callers tell "no such process" from a rate of 0. An empty code is not
    // looked up at all.
    QVariant tarifa;
    if (!Proceso.isEmpty())
        C.ReadRows(QStringLiteral("SELECT TarifaCTS FROM PROCESO WHERE Codigo = ?"), {Proceso}, 1,
                   [&](const QVariant* v) { tarifa = fw::db::NumeroDeValor(v[0]); });
    return tarifa;
}

// "NO" when one of the operation's control ranges (codes between blanks)
// counts the pieces itself, else "SI".
QString PiezasContables(fw::db::TDbConnection& C, const TOperacion& O)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // One query per code, ending at the first range that counts. An operation without ranges runs
    // no query and gives "SI".
    for (const QString& codigo : O.CodigoGama.split(blancos, Qt::SkipEmptyParts)) {
        const QString cuenta =
            C.Scalar(QStringLiteral("SELECT PiezasContables FROM GCNTROL WHERE Codigo = ?"), {codigo}).toString();
        if (cuenta.trimmed() == QLatin1String("SI"))
            return QStringLiteral("NO");
    }
    return QStringLiteral("SI");
}

// The values of a new row by field name, in the order first set.
class TFilaNueva {
public:
    void Poner(const QString& Campo, const QVariant& Valor)
    {
        // Names are matched without regard to case. Setting a field again replaces its value in
        // its old place, so explicit values can override copied ones and no column appears twice
        // in the INSERT.
        const qsizetype i = fClaves.indexOf(Campo.toLower());
        if (i >= 0) {
            fValores[i] = Valor;
            return;
        }
        fClaves << Campo.toLower();
        fCampos << Campo;
        fValores << Valor;
    }
    // The row's fields that a clocking has too, with the clocking's values
    // in the kind of the report's column.
    void CopiarCampos(const QList<fw::db::TColumnInfo>& Columnas, const TMarcaje& M)
    {
        for (const fw::db::TColumnInfo& c : Columnas) {
            // The clocking's fields are looked up by lower-case name. The column name goes into
            // the SQL text itself and cannot be bound, so one that is not a plain identifier is
            // left out.
            const auto v = M.Campos.constFind(c.Name.toLower());
            if (v == M.Campos.cend() || !fw::db::EsIdentificadorSQL(c.Name))
                continue;
            // Nulls, and dates that do not read, become an untyped null; a time column gets a time
            // of day made from the clocking's fraction of a day.
            QVariant valor = *v;
            if (valor.isNull())
                valor = QVariant();
            else if (c.Kind == fw::db::TColumnKind::DateTime)
                valor = fw::db::FechaDeValor(valor).isValid() ? QVariant(fw::db::FechaDeValor(valor)) : QVariant();
            else if (c.Kind == fw::db::TColumnKind::Time)
                valor = presenciaValores::HoraDeFraccion(presenciaValores::FraccionValor(valor));
            Poner(c.Name, valor);
        }
    }
    // Leaves the row unchanged, so a caller can alter one field, such as the number or the time,
    // and insert again after a collision.
    fw::db::TDbResult Insertar(fw::db::TDbConnection& C, const QString& Tabla) const
    {
        // One mark per field; the values are bound by position, which is why they must keep the
        // order of the names.
        QStringList marcas;
        for (qsizetype i = 0; i < fCampos.size(); ++i)
            marcas << QStringLiteral("?");
        return C.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(Tabla, fCampos.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                      fValores);
    }

private:
    // Three lists in step: index i is the same field's lower-case key, its name as first given and
    // its value. Anything that adds or removes a field must touch all three.
    QStringList fClaves, fCampos;
    QVariantList fValores;
};

// The clockings' part of a transfer: the end clocking deleted (the direct
// mode), or both marked as passed on.
fw::db::TDbResult CerrarMarcajes(fw::db::TDbConnection& C, bool Directo, int Inicio, int Final)
{
    // In direct mode the start number is 0, so there is only the end clocking to deal with.
    if (Directo)
        return C.Exec(QStringLiteral("DELETE FROM MARCAJE WHERE Numero = ?"), {Final});
    return C.Exec(QStringLiteral("UPDATE MARCAJE SET TraspasadoProduccion = 'SI' WHERE Numero IN (?, ?)"),
                  {Inicio, Final});
}

// The pair a production or works transfer reads: the start clocking (none
// in direct mode, a start number of 0), the end clocking and its worker's
// hourly rate; false when one of them cannot be read.
bool LeerParTraspaso(fw::db::TDbConnection& C, bool Directo, int Inicio, int Final, TMarcaje& MarcajeInicio,
                     TMarcaje& MarcajeFinal, double& TarifaHoraria)
{
    // In direct mode MarcajeInicio is left untouched, and callers must not use its date or time.
    if (!Directo && (!consultasPresencia::LeerMarcajeGuardado(C, Inicio, MarcajeInicio) || !MarcajeInicio.Existe))
        return false;
    // The rate belongs to the operator of the end clocking; an operator who is not found stops the
    // whole transfer.
    return consultasPresencia::LeerMarcajeGuardado(C, Final, MarcajeFinal) && MarcajeFinal.Existe
           && TarifaOperario(C, MarcajeFinal.CodigoOperario, TarifaHoraria);
}

// A finished transfer's transaction closed; false when the commit failed.
bool Confirmar(fw::db::TDbConnection& C, QString& Motivo)
{
    if (C.Commit())
        return true;
    // The reason is taken before the rollback, which is itself a database operation and could
    // replace the last error.
    Motivo = C.LastError().Text;
    C.Rollback();
    return false;
}

} // namespace presenciaTraspasos

using namespace presenciaTraspasos;
using consultasPresencia::LeerMarcajeGuardado;

// Writes one PARTE row per line of pieces and posts each one. Failures from the start of the
// transaction on are thrown as EAbortParte, while a missing connection, module, clocking or
// operator ends the call without a message.
void TMDPresencia::TraspasarMarcajeAProduccion(int NumeroMarcajeInicio, int NumeroMarcajeFinal,
                                               const QString& Parametros)
{
    // A redefinition replaces all of the method below; if the extension module is not loaded,
    // nothing is transferred.
    if (TMDPresenciaExt::EstaRedefinida(QStringLiteral("TraspasarMarcajeAProduccion"))) {
        if (MDPresenciaExt)
            MDPresenciaExt->TraspasarMarcajeAProduccion(NumeroMarcajeInicio, NumeroMarcajeFinal, Parametros);
        return;
    }
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c || !MDProduccion)
        return;
    TMarcaje fin;
    // A start alone begins its operation through production's default report.
    if (NumeroMarcajeInicio == NumeroMarcajeFinal && LeerMarcajeGuardado(*c, NumeroMarcajeFinal, fin) && fin.Existe
        && LeerOperacion(*c, fin.NumeroOrden, fin.NumeroSecuencia).Existe) {
        // Start and end are the same moment, so this report covers no time. The day goes at
        // midnight, with the time of day passed separately.
        const QDateTime dia(fin.Fecha, QTime(0, 0));
        const QTime hora = presenciaValores::HoraDeFraccion(fin.Hora);
        MDProduccion->GenerarPartePorDefecto(fin.CodigoOperario, fin.NumeroOrden, fin.NumeroSecuencia, dia, hora, dia,
                                             hora, QStringLiteral("Iniciar Operacion"));
        return;
    }
    // A start number of 0 selects direct mode: the times come from Parametros and the end clocking
    // is deleted at the close.
    const bool directo = NumeroMarcajeInicio == 0;
    TMarcaje inicio;
    double tarifaHoraria = 0;
    if (!LeerParTraspaso(*c, directo, NumeroMarcajeInicio, NumeroMarcajeFinal, inicio, fin, tarifaHoraria))
        return;

    double tiempo = 0, preparacion = 0;
    if (directo) {
        tiempo = NumeroParametro(Parametros, "Tiempo", 0);
        preparacion = NumeroParametro(Parametros, "TiempoPreparacion", 0);
    } else {
        // Between two clockings the time comes from the operator's calendar and Parametros is not
        // read, so the preparation time stays 0.
        tiempo = CalculaTiempoSegunCalendario(fin.CodigoOperario, inicio.Fecha, inicio.Hora, fin.Fecha, fin.Hora);
    }
    tiempo = RedondearDecimales(2, tiempo);
    preparacion = RedondearDecimales(2, preparacion);
    const TOperacion operacion = LeerOperacion(*c, fin.NumeroOrden, fin.NumeroSecuencia);

    bool conDefectos = false;
    const QList<TLineaParte> lineas = LineasParte(fin, conDefectos);
    double total = fin.PiezasBuenas;
    for (const TLineaParte& l : lineas)
        total += l.Cantidad;

    // The process noted on the clocking goes before the operation's; with neither it is empty and
    // no rate is found.
    const QString proceso = !fin.CodigoProceso.isEmpty() ? fin.CodigoProceso
                            : operacion.Existe           ? operacion.CodigoProceso
                                                         : QString();
    const QVariant tarifa = TarifaProceso(*c, proceso);
    const QString contables = operacion.Existe ? PiezasContables(*c, operacion) : QStringLiteral("SI");
    // The row of PARAPROD with the highest IdRegistro decides; without a row the operator's time
    // is not filled in.
    const bool tiempoOperarioAuto = c->Scalar(QStringLiteral("SELECT AsignarTiempoOperarioAuto FROM PARAPROD "
                                                             "ORDER BY IdRegistro DESC LIMIT 1"))
                                        .toString()
                                        .trimmed()
                                    == QLatin1String("SI");
    const bool finalPreparacion = fin.TipoMarcaje == QLatin1String("Final Preparacion");
    const QList<fw::db::TColumnInfo> columnasParte =
        c->TableCatalog(c->LogicalDatabase(), QStringLiteral("PARTE")).Columns;

    // The way out for every failure between the start of the transaction and the commit: it undoes
    // all lines written so far, then throws.
    const auto abortar = [&](const QString& Motivo) {
        c->Rollback();
        throw EAbortParte(kParteNoRegistrado + Motivo);
    };
    // No transaction is open yet, so this throws without the rollback of abortar.
    if (!c->BeginTransaction())
        throw EAbortParte(kParteNoRegistrado + c->LastError().Text);
    for (qsizetype k = 0; k < lineas.size(); ++k) {
        TFilaNueva fila;
        // The copy comes first so that the values set after it win over the clocking's own fields
        // of the same name.
        fila.CopiarCampos(columnasParte, fin);
        fila.Poner(QStringLiteral("CodigoOperario"), fin.CodigoOperario);
        fila.Poner(QStringLiteral("CodigoProceso"), proceso);
        // An unknown process is written with a rate of 0, not as null.
        fila.Poner(QStringLiteral("Tarifa"), tarifa.isValid() ? tarifa : QVariant(0.0));
        fila.Poner(QStringLiteral("TarifaOperario"), tarifaHoraria);
        fila.Poner(QStringLiteral("GradoAvance"), fin.GradoAvance);
        // A direct transfer has no start clocking to read, so its reports begin at the end
        // clocking's moment.
        const QDate dia = directo ? fin.Fecha : inicio.Fecha;
        const QTime hora =
            presenciaValores::HoraDeFraccion(directo ? fin.Hora : inicio.Hora).addSecs(directo ? 0 : int(k));
        fila.Poner(QStringLiteral("Fecha"), dia);
        fila.Poner(QStringLiteral("FechaFinal"), fin.Fecha);
        fila.Poner(QStringLiteral("HoraFinal"), presenciaValores::HoraDeFraccion(fin.Hora));
        double terminada = 0, defectuosas = lineas[k].Cantidad;
        if (k == 0) {
            terminada = fin.PiezasBuenas;
            defectuosas = fin.PiezasDefectuosas;
            fila.Poner(QStringLiteral("CodigoIncidencia"), fin.CodigoIncidencia);
            fila.Poner(QStringLiteral("CantidadRecuperable"), fin.PiezasRecuperables);
        } else {
            fila.Poner(QStringLiteral("CodigoTipoDefectuosas"), lineas[k].Tipo);
        }
        fila.Poner(QStringLiteral("CantidadTerminada"), terminada);
        fila.Poner(QStringLiteral("CantidadDefectuosas"), defectuosas);
        fila.Poner(QStringLiteral("PiezasContables"), contables);
        // Without an operation these fields are not set here and keep whatever was copied from the
        // clocking.
        if (operacion.Existe) {
            fila.Poner(QStringLiteral("CodigoComponente"), operacion.CodigoComponente);
            fila.Poner(QStringLiteral("NumeroOperacion"), operacion.NumeroOperacion);
        }
        // Each line's share of the time goes by its pieces.
        const double parte = total != 0 ? tiempo * (terminada + defectuosas) / total : tiempo;
        // The end of a preparation books the whole time as preparation and sets no execution time;
        // other clockings book the line's share as execution.
        if (finalPreparacion) {
            fila.Poner(QStringLiteral("TiempoPreparacion"), tiempo);
        } else {
            fila.Poner(QStringLiteral("TiempoPreparacion"), preparacion);
            fila.Poner(QStringLiteral("TiempoEjecucion"), parte);
        }
        if (tiempoOperarioAuto)
            fila.Poner(QStringLiteral("TiempoOperario"), parte);
        // The remarks held the defect entries, which are now lines of their own, so the copied
        // text is blanked.
        if (conDefectos)
            fila.Poner(QStringLiteral("Observaciones"), QString());

        // A report already at that moment moves the new one on by a second.
        QTime horaEscrita = hora;
        QString motivo;
        // The callback inserts under the number it is handed and returns the outcome; a negative
        // result means that no report was written, with the reason in motivo.
        const int numero = TMDProduccion::GrabarParteNumerado(
            *c,
            [&](int Numero) {
                fw::db::TDbResult r;
                // Only a key violation is worth another try. Each try counts from the line's own
                // time, 8:00:00, 8:00:01, 8:00:02, and any other error ends the loop at once and
                // is returned.
                for (int segundo = 0; segundo < consultasPresencia::kIntentosNumero; ++segundo) {
                    // Kept outside the callback because the posting below must name the time
                    // actually written, which may be later than the planned one.
                    horaEscrita = hora.addSecs(segundo);
                    fila.Poner(QStringLiteral("NumeroParte"), Numero);
                    fila.Poner(QStringLiteral("Hora"), horaEscrita);
                    r = fila.Insertar(*c, QStringLiteral("PARTE"));
                    if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
                        break;
                }
                return r;
            },
            &motivo);
        if (numero < 0)
            abortar(motivo);
        // The posting runs inside the same transaction, so its failure also takes back the report
        // just inserted and those of earlier lines.
        if (!MDProduccion->ActualizarParte(fin.CodigoOperario, QDateTime(dia, QTime(0, 0)), horaEscrita, numero))
            abortar(MDProduccion->MotivoParte);
    }
    // The clockings are closed once, after all lines, so they cannot be marked or deleted while a
    // report is missing.
    const fw::db::TDbResult cierre = CerrarMarcajes(*c, directo, NumeroMarcajeInicio, NumeroMarcajeFinal);
    if (!cierre.Ok())
        abortar(cierre.Error.Text);
    QString motivo;
    // Confirmar has already rolled back, so the exception is thrown directly and not through
    // abortar.
    if (!Confirmar(*c, motivo))
        throw EAbortParte(kParteNoRegistrado + motivo);
}

// Writes a single PARTEF row, without splitting by defects. Failures from the start of the
// transaction on are shown as a notice and not thrown, so the caller gets no sign of them.
void TMDPresencia::TraspasarMarcajeAFabricacion(int NumeroMarcajeInicio, int NumeroMarcajeFinal,
                                                const QString& Parametros)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return;
    const bool directo = NumeroMarcajeInicio == 0;
    TMarcaje inicio, fin;
    double tarifaHoraria = 0;
    if (!LeerParTraspaso(*c, directo, NumeroMarcajeInicio, NumeroMarcajeFinal, inicio, fin, tarifaHoraria))
        return;
    // A missing factor counts as 1 and leaves the time as it is.
    const double factor = NumeroParametro(Parametros, "FactorTiempo", 1);
    double tiempo =
        directo ? NumeroParametro(Parametros, "Tiempo", 0)
                : CalculaTiempoSegunCalendario(fin.CodigoOperario, inicio.Fecha, inicio.Hora, fin.Fecha, fin.Hora);
    // The factor is applied before rounding: 1.5 hours with a factor of 1.5 are written as 2.25.
    tiempo = RedondearDecimales(2, tiempo * factor);

    // Tells an absent unit from one with empty codes or a rate of 0; the choices of process, rate
    // and operation below depend on it.
    bool hayUnidad = false;
    QString operacionUnidad, procesoUnidad;
    double tarifaUnidad = 0;
    c->ReadRows(QStringLiteral("SELECT CodigoOperacion, CodigoProceso, Tarifa FROM UDADINT "
                               "WHERE NumeroOrden = ? AND Unidad = ?"),
                {fin.NumeroOrden, fin.UnidadInterna}, 3, [&](const QVariant* v) {
                    hayUnidad = true;
                    operacionUnidad = v[0].toString().trimmed();
                    procesoUnidad = v[1].toString().trimmed();
                    tarifaUnidad = fw::db::NumeroDeValor(v[2]);
                });
    const QString proceso = !fin.CodigoProceso.isEmpty() ? fin.CodigoProceso : hayUnidad ? procesoUnidad : QString();
    // A unit's rate stands alone. Without a unit, the process's rate and the operator's hourly
    // rate are added: 12 and 15 give 27.
    const double tarifa = hayUnidad ? tarifaUnidad : fw::db::NumeroDeValor(TarifaProceso(*c, proceso)) + tarifaHoraria;

    TFilaNueva fila;
    fila.Poner(QStringLiteral("CodigoOperario"), fin.CodigoOperario);
    // Without a unit the column is left out of the INSERT, not written empty.
    if (hayUnidad)
        fila.Poner(QStringLiteral("CodigoOperacion"), operacionUnidad);
    fila.Poner(QStringLiteral("CodigoProceso"), proceso);
    fila.Poner(QStringLiteral("Tarifa"), tarifa);
    fila.Poner(QStringLiteral("GradoAvance"), fin.GradoAvance);
    const QDate dia = directo ? fin.Fecha : inicio.Fecha;
    const QTime hora = presenciaValores::HoraDeFraccion(directo ? fin.Hora : inicio.Hora);
    fila.Poner(QStringLiteral("Fecha"), dia);
    fila.Poner(QStringLiteral("FechaFinal"), fin.Fecha);
    // The time of day is stored as a date and time on the zero day: 6:30 becomes 30 December 1899
    // at 6:30.
    fila.Poner(QStringLiteral("HoraFinal"), QDateTime(kDiaCero, presenciaValores::HoraDeFraccion(fin.Hora)));
    // An order number of 0 and an empty unit mean "none", and their columns are left out of the
    // row.
    if (fin.NumeroOrden != 0)
        fila.Poner(QStringLiteral("NumeroOrden"), fin.NumeroOrden);
    if (!fin.UnidadInterna.isEmpty())
        fila.Poner(QStringLiteral("Unidad"), fin.UnidadInterna);
    fila.Poner(QStringLiteral("CantidadRealizada"), fin.PiezasBuenas);
    fila.Poner(QStringLiteral("CantidadDefectuosas"), fin.PiezasDefectuosas);
    fila.Poner(QStringLiteral("CodigoIncidencia"), fin.CodigoIncidencia);
    fila.Poner(QStringLiteral("Tiempo"), tiempo);
    // Uses the time already rounded, so the amount agrees with the hours on the report: 2.25 hours
    // at 20 give 45.
    fila.Poner(QStringLiteral("Importe"), RedondearMoneda(tiempo * tarifa));

    if (!c->BeginTransaction()) {
        MensajeAviso(kParteNoRegistrado + c->LastError().Text);
        return;
    }
    // A report number taken meanwhile is met by the next, the start moved
    // on by one second more each time.
    int segundos = 0;
    fw::db::TDbError error;
    const int numero = consultasPresencia::InsertarNumerado(
        *c, QStringLiteral("PARTEF"), QStringLiteral("NumeroParte"),
        [&](int Numero, int Intento) {
            // The attempts add up: numbered 0, 1 and 2, they would move the start by 0, 1 and 3
            // seconds.
            segundos += Intento;
            fila.Poner(QStringLiteral("NumeroParte"), Numero);
            // Number and time are replaced in the same row at each attempt; the other fields stay
            // as prepared.
            fila.Poner(QStringLiteral("Hora"), QDateTime(kDiaCero, hora.addSecs(segundos)));
            return fila.Insertar(*c, QStringLiteral("PARTEF"));
        },
        error);
    if (numero < 0) {
        c->Rollback();
        MensajeAviso(kParteNoRegistrado + error.Text);
        return;
    }
    // The report is already inserted at this point, so it has to be rolled back, or the same
    // clockings could be transferred a second time.
    if (!CerrarMarcajes(*c, directo, NumeroMarcajeInicio, NumeroMarcajeFinal).Ok()) {
        c->Rollback();
        // The notice follows what was attempted: the deletion in direct mode, the marking
        // otherwise.
        MensajeAviso(directo ? kDiarioNoEliminado : kDiarioNoActualizado);
        return;
    }
    QString motivo;
    // The rollback is already done when this fails; only the notice is left.
    if (!Confirmar(*c, motivo))
        MensajeAviso(kParteNoRegistrado + motivo);
}

// Records the time between two clockings as a stop in BONO. There is no direct mode here: both
// clockings must exist, or the call ends without a notice.
void TMDPresencia::TraspasarMarcajeAPrimas(int NumeroMarcajeInicio, int NumeroMarcajeFinal)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return;
    TMarcaje inicio, fin;
    if (!LeerMarcajeGuardado(*c, NumeroMarcajeInicio, inicio) || !inicio.Existe
        || !LeerMarcajeGuardado(*c, NumeroMarcajeFinal, fin) || !fin.Existe)
        return;
    // An activity that cannot be read stays empty.
    QVariant actividadImputable(QMetaType::fromType<double>()), actividadNoImputable(QMetaType::fromType<double>());
    c->ReadRows(QStringLiteral("SELECT ActANoControl, ActParadaImputable, ActParadaNoImputable FROM PARAPRIM "
                               "WHERE IdRegistro = 1"),
                {}, 3, [&](const QVariant* v) {
                    // A null column leaves the typed null in place, so the ticket's activity is
                    // written as null and not as 0.
                    if (!v[1].isNull())
                        actividadImputable = fw::db::NumeroDeValor(v[1]);
                    if (!v[2].isNull())
                        actividadNoImputable = fw::db::NumeroDeValor(v[2]);
                });
    // A stop is imputable unless its incidence says otherwise.
    bool imputable = true;
    // An incidence that is not found leaves the stop imputable; one that is found makes it so only
    // with "SI".
    c->ReadRows(QStringLiteral("SELECT Imputable FROM INCIDENC WHERE Codigo = ?"), {fin.CodigoIncidencia}, 1,
                [&](const QVariant* v) { imputable = v[0].toString().trimmed() == QLatin1String("SI"); });
    // The operator is the end clocking's, as on the ticket; the start clocking gives only the date
    // and time.
    const double tiempo = RedondearDecimales(
        2, CalculaTiempoSegunCalendario(fin.CodigoOperario, inicio.Fecha, inicio.Hora, fin.Fecha, fin.Hora));

    if (!c->BeginTransaction()) {
        MensajeAviso(kBonoNoGrabado);
        return;
    }
    fw::db::TDbError error;
    // The attempt number is not used: a retry changes only the ticket's number, and its times stay
    // those of the clockings.
    const int numero = consultasPresencia::InsertarNumerado(
        *c, QStringLiteral("BONO"), QStringLiteral("NumeroBono"),
        [&](int Numero, int) {
            // The kind of work and the activity are chosen by the same flag, so they agree on the
            // ticket.
            return c->Exec(
                QStringLiteral("INSERT INTO BONO (NumeroBono, CodigoOperario, Fecha, Hora, FechaFinal, "
                               "HoraFinal, TipoTrabajo, Actividad, Tiempo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {Numero, fin.CodigoOperario, inicio.Fecha, presenciaValores::HoraDeFraccion(inicio.Hora), fin.Fecha,
                 presenciaValores::HoraDeFraccion(fin.Hora),
                 imputable ? QStringLiteral("Parada Imputable") : QStringLiteral("Parada No Imputable"),
                 imputable ? actividadImputable : actividadNoImputable, tiempo});
        },
        error);
    // The notice is the same for any reason; the text in error is not shown.
    if (numero < 0) {
        c->Rollback();
        MensajeAviso(kBonoNoGrabado);
        return;
    }
    // The false asks for marking, so both clockings stay in the journal as passed on.
    if (!CerrarMarcajes(*c, false, NumeroMarcajeInicio, NumeroMarcajeFinal).Ok()) {
        c->Rollback();
        MensajeAviso(kDiarioNoActualizado);
        return;
    }
    QString motivo;
    // As in the other transfers, Confirmar has undone the ticket and the marks before the notice
    // appears.
    if (!Confirmar(*c, motivo))
        MensajeAviso(kBonoNoGrabado);
}
