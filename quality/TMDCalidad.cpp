// The quality data module: its parameters, the calibration dates of the
// equipment and the start-up notice of the equipment due for calibration.
#include "quality/TMDCalidad.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <exception>

TMDCalidad* MDCalidad = nullptr;

namespace tmdCalidad {

const QString kCRLFCalidad = QStringLiteral("\r\n");
const QString kSI = QStringLiteral("SI");
const QString kNO = QStringLiteral("NO");

// A value read from a result as a date: null, not a date or the program's
// empty date give the empty date.
QDateTime FechaCalidad(const QVariant& Valor)
{
    if (Valor.isNull() || Valor.typeId() != QMetaType::QDateTime)
        return QDateTime();
    const QDateTime f = Valor.toDateTime();
    return fw::EsFechaVacia(f) ? QDateTime() : f;
}

// A small integer read from a result: empty or unreadable gives 0.
int EnteroCalidad(const QVariant& Valor)
{
    bool ok = false;
    const int n = Valor.isNull() ? 0 : Valor.toInt(&ok);
    return ok ? n : 0;
}

bool EsSI(const QString& Valor)
{
    return Valor.trimmed().compare(kSI, Qt::CaseInsensitive) == 0;
}

} // namespace tmdCalidad

TMDCalidad::TMDCalidad(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDCalidad"), Owner)
{
    Parametros = new TZRBTable(this);
    Parametros->setObjectName(QStringLiteral("Parametros"));
    Parametros->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Parametros->SetTableName(QStringLiteral("PARACALI"));
}

TMDCalidad::~TMDCalidad() = default;

TMDCalidad* TMDCalidad::CrearMDCalidad(QObject* Owner)
{
    return CrearInstancia(MDCalidad, Owner);
}

void TMDCalidad::ModuloDatosCreate(QObject* /*Sender*/)
{
    if (!AbrirParametros(Parametros))
        return;
    // The module's parameters are one row; a company without it gets it
    // now, so that every reader finds the defaults.
    CrearFilaParametros(Parametros, TFaltaParametros::SinFila1,
                        [](TZRBTable& fila) { AsignarParametrosPorDefecto(fila); });
}

void TMDCalidad::AsignarParametrosPorDefecto(fw::dataset::TDataSet& Tabla)
{
    Tabla.FieldByName(QStringLiteral("IdRegistro"))->SetAsInteger(1);
    for (const char* campo : {"GenerarInfInspPedidoC", "GenerarInfInspRecepcion", "GenerarInfInspOF",
                              "GenerarInformesNC", "NotificarEquiposACalibrar"})
        Tabla.FieldByName(QLatin1String(campo))->SetAsString(tmdCalidad::kNO);
    Tabla.FieldByName(QStringLiteral("ModoBusquedaCertificados"))->SetAsString(QStringLiteral("Trazabilidad N.Lote"));
    const struct {
        const char* Campo;
        int Nivel;
    } niveles[] = {{"NivelCategoriaProveedorA", 90},
                   {"NivelCategoriaProveedorB", 80},
                   {"NivelCategoriaProveedorC", 70},
                   {"NivelCategoriaProveedorD", 0}};
    for (const auto& n : niveles)
        Tabla.FieldByName(QLatin1String(n.Campo))->SetAsInteger(n.Nivel);
}

QString TMDCalidad::Parametro(const QString& Campo) const
{
    return LeerParametro(Parametros, Campo);
}

bool TMDCalidad::NotificarEquiposACalibrar() const
{
    return tmdCalidad::EsSI(Parametro(QStringLiteral("NotificarEquiposACalibrar")));
}

// ---- Calibration ----

QDateTime TMDCalidad::FechaUltimaCalibracion(const QString& CodigoEquipo)
{
    const QList<QVariantList> filas =
        Filas(QStringLiteral("SELECT MAX(Fecha) AS Ultima FROM CALIBRAC WHERE CodigoEquipo = ?"), {CodigoEquipo});
    return filas.isEmpty() ? QDateTime() : tmdCalidad::FechaCalidad(filas.first().value(0));
}

void TMDCalidad::AjustaFechaProximaCalibracion(const QString& CodigoEquipo)
{
    const QList<QVariantList> equipo =
        Filas(QStringLiteral("SELECT FechaProxCalBloqueada, IntervaloCalibracion FROM EQUIPO WHERE CodigoEquipo = ?"),
              {CodigoEquipo});
    // A date fixed by hand is never moved.
    if (equipo.isEmpty() || tmdCalidad::EsSI(equipo.first().value(0).toString()))
        return;

    QDateTime proxima;
    const QDateTime ultima = FechaUltimaCalibracion(CodigoEquipo);
    if (!fw::EsFechaVacia(ultima)) {
        // QDate::addMonths lowers a day past the end of a shorter month to
        // its last day.
        proxima = QDateTime(ultima.date().addMonths(tmdCalidad::EnteroCalidad(equipo.first().value(1))), QTime(0, 0));
    } else {
        // Without a calibration there is nothing to count from: the user
        // says when the equipment is due.
        const QString pregunta =
            QStringLiteral("Introduzca la Fecha de Próxima Calibración para el Equipo ") + CodigoEquipo;
        QString respuesta;
        for (;;) {
            respuesta.clear();
            MensajePedirDato(pregunta, respuesta);
            respuesta = respuesta.trimmed();
            if (respuesta.isEmpty() || ValidarFecha(respuesta, QStringLiteral("Fecha de Próxima Calibración")))
                break;
        }
        QDate fecha;
        if (respuesta.isEmpty() || !fw::LeerFechaRegional(respuesta, fecha)) {
            MensajeAviso(QStringLiteral("¡La fecha (u hora) introducida no es válida! Repita por favor."));
            return;
        }
        proxima = QDateTime(fecha, QTime(0, 0));
    }
    if (!ModuloDatos)
        return;
    ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("UPDATE EQUIPO SET FechaProximaCalibracion = ? WHERE CodigoEquipo = ?"),
        QStringLiteral("Database"), QString(), {proxima, CodigoEquipo});
}

QString TMDCalidad::GetEquiposSinCalibrar(const QDateTime& DesdeFecha)
{
    const QString enServicio = QStringLiteral(" FROM EQUIPO WHERE FechaProximaCalibracion IS NOT NULL "
                                              "AND FechaBaja IS NULL");
    // The days of warning differ from one equipment to another: the
    // statement takes every date up to the widest warning, and each
    // equipment's own warning decides below.
    const QList<QVariantList> maximo =
        Filas(QStringLiteral("SELECT MAX(DiasAntelacion) AS Antelacion") + enServicio, {});
    const int antelacionMaxima = maximo.isEmpty() ? 0 : qMax(0, tmdCalidad::EnteroCalidad(maximo.first().value(0)));
    const QList<QVariantList> filas =
        Filas(QStringLiteral("SELECT FechaProximaCalibracion, CodigoEquipo, Descripcion, DiasAntelacion") + enServicio
                  + QStringLiteral(" AND FechaProximaCalibracion <= ? ORDER BY FechaProximaCalibracion, CodigoEquipo"),
              {DesdeFecha.addDays(antelacionMaxima)});
    QStringList lineas;
    for (const QVariantList& fila : filas) {
        const QDateTime proxima = tmdCalidad::FechaCalidad(fila.value(0));
        if (fw::EsFechaVacia(proxima) || proxima.addDays(-tmdCalidad::EnteroCalidad(fila.value(3))) > DesdeFecha)
            continue;
        // A line per equipment: a description never breaks it.
        QString descripcion = fila.value(2).toString();
        descripcion.replace(tmdCalidad::kCRLFCalidad, QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lineas << fw::FechaHoraRegional(proxima) + u'|' + fila.value(1).toString() + u'|' + descripcion;
    }
    return lineas.join(tmdCalidad::kCRLFCalidad);
}

// ---- The calibration notice of the start ----

QString TMDCalidad::TextoAvisoEquiposACalibrar(const QString& Equipos)
{
    QString detalle;
    for (const QString& linea : Equipos.split(tmdCalidad::kCRLFCalidad)) {
        if (linea.isEmpty())
            continue;
        // The description is the rest of the line, whatever it holds.
        detalle += QStringLiteral("Fecha ") + linea.section(u'|', 0, 0) + QStringLiteral(": ")
                   + linea.section(u'|', 1, 1) + QStringLiteral(" - ") + linea.section(u'|', 2)
                   + tmdCalidad::kCRLFCalidad;
    }
    if (detalle.isEmpty())
        return QString();
    return QStringLiteral("Los siguientes equipos están pendientes de calibrar: ") + tmdCalidad::kCRLFCalidad
           + tmdCalidad::kCRLFCalidad + detalle;
}

QString TMDCalidad::TituloAvisoEquiposACalibrar()
{
    return QStringLiteral("Equipos Pendientes de Calibrar");
}

QString TMDCalidad::OpcionesAvisoEquiposACalibrar()
{
    return QStringLiteral("Formato=450,328");
}

bool TMDCalidad::AvisoEquiposACalibrar()
{
    const QString aviso = TextoAvisoEquiposACalibrar(GetEquiposSinCalibrar(Hoy()));
    if (aviso.isEmpty())
        return false;
    TModuloDatos::MostrarDetalle(TituloAvisoEquiposACalibrar(), aviso, OpcionesAvisoEquiposACalibrar());
    return true;
}

void TMDCalidad::AvisoInicio()
{
    if (NotificarEquiposACalibrar())
        AvisoEquiposACalibrar();
}

QList<QVariantList> TMDCalidad::Filas(const QString& SentenciaSQL, const QVariantList& Valores)
{
    return ModuloDatos ? ModuloDatos->FilasSentencia(SentenciaSQL, Valores, QStringLiteral("Open"), this)
                       : QList<QVariantList>();
}
