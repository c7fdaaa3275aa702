// The opening of the common services' connections, with the password
// prompt of a refused log-in.
#include "common/startup/AperturaConexion.h"

#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"

#include <QtDebug>

namespace {

// The hook is a function-local static, built at the first call, so a test can set it however early
// it runs. While it is empty, the component's own Open is used.
TAperturaConexion& AperturaConexionEnVigor()
{
    static TAperturaConexion apertura;
    return apertura;
}

} // namespace

void SetAperturaConexion(TAperturaConexion Apertura)
{
    // Replaces the hook for the whole process; passing an empty function brings back the
    // component's own Open.
    AperturaConexionEnVigor() = std::move(Apertura);
}

void AbrirConexionServidor(TZRBDatabase& Conexion)
{
    if (const TAperturaConexion& apertura = AperturaConexionEnVigor())
        apertura(Conexion);
    else
        Conexion.Open();
}

bool EsErrorClaveRechazada(const fw::db::TDbError& Error)
{
    return Error.Code == QLatin1String("28P01"); // invalid_password
}

void AbrirConexionPidiendoClave(TZRBDatabase& Conexion)
{
    auto& mensajes = fw::ui::TMessageService::Instance();
    // pedidas counts the prompts already shown, not the attempts: with a limit of 3 the server is
    // tried up to four times, and the fourth refusal (pedidas = 3) is thrown.
    for (int pedidas = 0;; ++pedidas) {
        try {
            AbrirConexionServidor(Conexion);
            return;
        } catch (const fw::db::TDbException& e) {
            if (!EsErrorClaveRechazada(e.Error) || pedidas >= kIntentosClaveServidor)
                throw;
            // The box is asked for directly, never through the silent
            // wrappers: a silent prompt would hand back its starting value
            // ("Password") as if it had been typed.
            QString clave = QStringLiteral("Password");
            mensajes.Mensaje(QStringLiteral("P"),
                             QStringLiteral("La clave de inicio de sesión de SQL Server no coincide con la registrada. "
                                            "Puede introducirla ahora si lo desea: "),
                             clave, QString());
            // An empty answer may be a deliberate blank password, so it is confirmed first;
            // without "SI" the bare throw passes on the server's original refusal.
            if (clave.isEmpty()) {
                QString respuesta;
                mensajes.Mensaje(QStringLiteral("C"),
                                 QStringLiteral("¿Está seguro de que desea dejar la contraseña en blanco?"), respuesta,
                                 QStringLiteral("NO"));
                if (respuesta != QLatin1String("SI"))
                    throw;
            }
            // The password of the run: every later connection uses it.
            fw::db::TDbServerConfig servidor = TZRBDatabase::ConfiguracionServidor();
            // Only the password changes in the copy; the rest of the server configuration goes
            // back as it was.
            servidor.Password = clave;
            TZRBDatabase::SetConfiguracionServidor(servidor);
        }
    }
}

bool AvisoCuentaSuperusuario(fw::db::TDbConnection* Conexion, bool EsAdministrador)
{
    // Two flags, because the log and the message have different moments: the log takes the first
    // finding, while the message waits for a call with an administrator.
    static bool anotado = false, avisado = false;
    if (!Conexion || !Conexion->IsSuperuser())
        return false;
    const QString aviso =
        QStringLiteral("¡La cuenta «%1» con la que el programa se conecta a PostgreSQL es un superusuario del "
                       "servidor! Cualquier sentencia de un usuario (consultas SQL, informes, procesos) podría leer "
                       "y escribir los archivos del servidor y ejecutar programas en él. Cree para el programa un "
                       "rol sin superusuario, propietario de su base de datos (vea el README), y conéctese con él.")
            .arg(Conexion->Config().UserName);
    if (!anotado) {
        anotado = true;
        qWarning().noquote() << aviso;
    }
    if (!EsAdministrador || avisado)
        return false;
    // Set before the message opens, so a call arriving while it is on screen does not show a
    // second one.
    avisado = true;
    MensajeAviso(aviso);
    return true;
}
