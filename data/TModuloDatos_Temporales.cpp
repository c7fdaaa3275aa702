// Names of temporary tables, reserved for each owner, instance and program
// run in NOMBTTEM of the general database, and the work tables that the
// program runs share side by side.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"

#include <QRegularExpression>
#include <QWidget>

namespace moduloDatosTemporales {

// Rounds of look-up and reservation before giving up: each failed round is
// another program run that took the counter first, or an unreachable table.
const int kIntentosReserva = 20;

// The component name of the owner: a form (a window) or a data module;
// any other object is "Unknown". The name reaches SQL as part of a table
// name, so only letters, digits and "_" are kept.
QString NombrePropietario(QObject* Sender)
{
    const bool esFormulario = Sender && Sender->isWidgetType() && static_cast<QWidget*>(Sender)->isWindow();
    const bool esModulo = Sender && Sender->property("ModuloDeDatos").toBool();
    QString nombre = (esFormulario || esModulo) ? Sender->objectName() : QString();
    nombre.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    return nombre.isEmpty() ? QStringLiteral("Unknown") : nombre;
}

} // namespace moduloDatosTemporales

using namespace moduloDatosTemporales;

QString TModuloDatos::NombreTablaTemporalOrg(QObject* Sender, int NInstancia)
{
    TContextoDatos* sc = ContextoDatos();
    const QString mac = sc ? GetMACAddress(QStringLiteral("SinSeparadores")) : QString();
    const qint64 proceso = sc ? sc->NumeroProcesoServidor() : 0;
    const QString usuario = sc ? sc->CodigoUsuarioActual() : QString();
    return QStringLiteral("TEMP_") + mac + QLatin1Char('_') + NombrePropietario(Sender) + QLatin1Char('_')
           + QString::number(NInstancia) + QLatin1Char('_') + QString::number(proceso) + QLatin1Char('_') + usuario;
}

QString TModuloDatos::NombreTablaTemporal(QObject* Sender, int NInstancia)
{
    const QString largo = NombreTablaTemporalOrg(Sender, NInstancia);
    const QString propietario = NombrePropietario(Sender);
    const QString general = QStringLiteral("DatabaseGeneral");
    for (int intento = 0; intento < kIntentosReserva; ++intento) {
        const QString hallado = EjecutarSentenciaSQLParametros(
            QStringLiteral("SELECT NombreTablaTemporal FROM NOMBTTEM   WHERE NombreTablaTemporalOrg = ?"), general,
            QString(), {largo});
        // A failure text is never a name: the look-up runs again.
        if (EsFalloSentenciaSQL(hallado))
            continue;
        if (!hallado.isEmpty())
            return hallado.section(QStringLiteral("\r\n"), 0, 0).left(20);

        const QString maximo =
            EjecutarSentenciaSQL(QStringLiteral("SELECT MAX(Contador) FROM NOMBTTEM"), general, QString());
        if (EsFalloSentenciaSQL(maximo))
            continue;
        const int contador = maximo.toInt() + 1;
        const QString corto = QStringLiteral("TEMP") + QStringLiteral("%1").arg(contador, 6, 10, QLatin1Char('0'))
                              + QLatin1Char('_') + propietario;
        // Another run may take the same counter at the same moment: its key
        // refuses this row silently, and the next round tries a higher one.
        // Such a refusal is no failure of the caller's transaction.
        EjecutarSentencia(QStringLiteral("INSERT INTO NOMBTTEM (Contador, NombreTablaTemporalOrg, "
                                         "NombreTablaTemporal) VALUES (?, ?, ?)"),
                          general, QStringLiteral("Silenciosa"), {contador, largo, corto}, false);
    }
    MensajeAviso(QStringLiteral("No es posible reservar un nombre de tabla temporal para ") + propietario);
    return QString();
}

// A work table that many program runs share keeps each run's rows under its
// process number: the run starts from none of its own and sees no others.
void TModuloDatos::InicializarDatosTemporales(TZRBTable* Tabla)
{
    TContextoDatos* sc = ContextoDatos();
    if (!Tabla || !sc)
        return;
    const qint64 proceso = sc->NumeroProcesoServidor();
    Tabla->Refresh();
    const QString nombre = NombreTablaReal(Tabla->TableName());
    if (fw::moduloDatos::EsNombreTablaValido(nombre))
        EjecutarSentenciaSQLParametros(QStringLiteral("DELETE FROM ") + nombre + QStringLiteral("  WHERE IdSesion = ?"),
                                       QStringLiteral("Database"), QString(), {proceso});
    else
        fw::moduloDatos::InformarFallaEjecucion(TextoNombreTablaNoValido() + nombre, QString(), false);
    // The range goes on even when the delete failed: the run must not see
    // the rows of the others.
    try {
        Tabla->SetRange({proceso}, {proceso});
    } catch (const std::exception& e) {
        fw::moduloDatos::InformarFallaEjecucion(fw::moduloDatos::MotivoExcepcion(e), QString(), false);
    }
}
