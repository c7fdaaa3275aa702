// The opening of the common services' connections, with the password
// prompt of a refused log-in.
#include "common/startup/AperturaConexion.h"

#include "data/TZRBDatabase.h"
#include "platform/widgets/MessageService.h"

namespace {

TAperturaConexion& AperturaConexionEnVigor()
{
    static TAperturaConexion apertura;
    return apertura;
}

} // namespace

void SetAperturaConexion(TAperturaConexion Apertura)
{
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
            servidor.Password = clave;
            TZRBDatabase::SetConfiguracionServidor(servidor);
        }
    }
}
