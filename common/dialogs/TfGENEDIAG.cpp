// The installation check.
#include "common/dialogs/TfGENEDIAG.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <QDirIterator>
#include <QFileInfo>

namespace tfGeneDiag {

const QString kFinLinea = QStringLiteral("\r\n");

// The per-user switch of a group of checks ("SI" when not given).
QString InterruptorDiagnostico(const QString& Clave)
{
    QString valor;
    ValorParametroDef(Clave, ConfiguracionAplicacion().DiagnosticosUsuario, QStringLiteral("SI"), valor);
    return valor;
}

// A key of the back-up configuration, whatever its section: its first
// line.
QString ClaveCopias(const QString& Clave)
{
    const QString valor = TModuloDatos::LeerValorArchivoINI(ConfiguracionAplicacion().ArchivoINI, Clave, QString());
    return valor.section(QStringLiteral("·"), 0, 0);
}

// PostgreSQL reached over the network: a host name rather than the folder
// of a local socket.
bool ServidorPorRed()
{
    const auto& c = ConfiguracionAplicacion();
    if (c.MotorBaseDatos.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) != 0)
        return false;
    return !c.ServidorPostgreSQL.startsWith(u'/');
}

} // namespace tfGeneDiag

using namespace tfGeneDiag;

TfGENEDIAG::TfGENEDIAG(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENEDIAG"));
    setWindowTitle(QStringLiteral("Diagnóstico de la Instalación"));
}

void TfGENEDIAG::FormActivate(QObject*)
{
    update();
}

void TfGENEDIAG::BuscarDatosDBEdit(QObject*) { }

QString TfGENEDIAG::NombreMotorBaseDatos()
{
    const QString motor = ConfiguracionAplicacion().MotorBaseDatos;
    return motor.isEmpty() ? QStringLiteral("SQLite") : motor;
}

QString TfGENEDIAG::AnomaliaCopiaSeguridad(const QString& Carpeta, const QString& BaseDatos, const QDateTime& Ahora)
{
    const QDateTime hoy(Ahora.date(), QTime(0, 0));
    const QDateTime ayer = hoy.addDays(-1);
    QDateTime masReciente;
    QDirIterator it(Carpeta, {BaseDatos + QStringLiteral("_*.bak")}, QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QDateTime escrito = it.fileInfo().lastModified();
        if (!masReciente.isValid() || escrito > masReciente)
            masReciente = escrito;
    }
    if (masReciente.isValid() && masReciente >= ayer)
        return QString();
    // Without any file, the days since the day count's origin.
    const long double dias = masReciente.isValid() ? static_cast<long double>(masReciente.msecsTo(hoy)) / 86400000.0L
                                                   : static_cast<long double>(QDate(1899, 12, 30).daysTo(hoy.date()));
    return QStringLiteral("- La base de datos ") + BaseDatos
           + QStringLiteral(" no tiene copia de seguridad desde hace ") + fw::NumeroGeneralRegional(dias)
           + QStringLiteral(" días.") + kFinLinea;
}

QString TfGENEDIAG::AnomaliasMotorBaseDatos(const QDateTime& Ahora)
{
    QString s;
    const QString carpeta = ClaveCopias(QStringLiteral("UbicacionArchivosCopia"));
    if (InterruptorDiagnostico(QStringLiteral("DiagnosticoRealizacionBackupBD")) == QLatin1String("SI")
        && !carpeta.isEmpty()) {
        const QString bases = TModuloDatos::LeerValorArchivoINI(ConfiguracionAplicacion().ArchivoINI,
                                                                QStringLiteral("BasesDatos"), QString());
        for (const QString& base : bases.split(QStringLiteral("·"), Qt::SkipEmptyParts))
            s += AnomaliaCopiaSeguridad(carpeta, base.trimmed(), Ahora);
    }
    // The server's agent has no counterpart here: nothing to check.
    if (InterruptorDiagnostico(QStringLiteral("DiagnosticoPswMSSQL")) != QLatin1String("NO") && ServidorPorRed()
        && ConfiguracionAplicacion().ClaveUsuarioSQL.isEmpty())
        s += QStringLiteral("- No hay definida una contraseña para ") + NombreMotorBaseDatos() + QStringLiteral(". ")
             + QStringLiteral("Una contraseña evitará accesos no deseados a los datos del sistema desde una "
                              "aplicación externa.")
             + kFinLinea;
    return s;
}

bool TfGENEDIAG::DiagnosticoInstalacionOK(const QString& Opciones)
{
    // "Configuracion" and "RegistroDLL" look at the settings and libraries
    // of the workstation's system, which this platform does not have: they
    // find nothing, and no repair is offered.
    QString r;
    if (Opciones.contains(QLatin1String("MotorBaseDatos"))) {
        const QString s = AnomaliasMotorBaseDatos(QDateTime::currentDateTime());
        if (!s.isEmpty()) {
            if (!r.isEmpty())
                r += kFinLinea + kFinLinea;
            r += QStringLiteral("Las siguientes anomalías han sido detectadas en ") + NombreMotorBaseDatos()
                 + QStringLiteral(" ") + QStringLiteral("y deben ser reconfiguradas manualmente: ") + kFinLinea
                 + kFinLinea + s;
        }
    }
    if (r.isEmpty())
        return true;
    TModuloDatos::MostrarDetalle(QStringLiteral("Diagnóstico de la Instalación"), r);
    return false;
}
