#pragma once
// How the common services open a connection component on the server, and
// what they do when the server refuses the password: the password is asked
// for (masked) and tried again, a bounded number of times. The password
// lives only in the process-wide server configuration of the run; it is
// never written to the INI file nor to a connection's parameter list.
#include "platform/db/DbError.h"

#include <QString>
#include <functional>

class TZRBDatabase;

// Opens the component; throws fw::db::TDbException. Unset, the component's
// own Open. A test (or a tool) sets its own to stand for a server.
using TAperturaConexion = std::function<void(TZRBDatabase& Conexion)>;
void SetAperturaConexion(TAperturaConexion Apertura);

// Opens through the hook in force.
void AbrirConexionServidor(TZRBDatabase& Conexion);

// Whether the error is the server refusing the log-in's password: SQLSTATE
// 28P01, which the connection gives for a refused log-in too.
bool EsErrorClaveRechazada(const fw::db::TDbError& Error);

// How many times the password is asked for before the refusal stands.
inline constexpr int kIntentosClaveServidor = 3;

// Opens the component; when the server refuses the password, asks for it
// ("P" with "Password", masked) and tries again. An empty answer asks
// whether to go on without a password (default "NO"): "SI" tries with none,
// anything else (and the prompt cancelled) ends the loop. After
// kIntentosClaveServidor prompts, or when the loop ends, the refusal is
// thrown. Any other error is thrown at once, untouched.
void AbrirConexionPidiendoClave(TZRBDatabase& Conexion);

namespace fw::db {
class TDbConnection;
}

// The program's account on the server is its superuser: every statement a
// user writes (SQL consoles, reports, processes) could then read and write
// the server's files and run programs on it. Logged once per run; told
// (MensajeAviso) once per run to a user who is an administrator, the one who
// can put it right. True when it was told now.
bool AvisoCuentaSuperusuario(fw::db::TDbConnection* Conexion, bool EsAdministrador);
