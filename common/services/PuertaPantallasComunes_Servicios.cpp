// The common layer's side of the door for what the central data module
// asks of the common services while the program runs: the text scrambler,
// the user's settings, the opening of a keyed table and the count of the
// users connected.
#include "common/services/PuertaPantallasComunes.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"

QString TPuertaPantallasComunes::EncriptarTexto(const QString& Texto)
{
    return EncriptarTextoZRB(Texto);
}

QString TPuertaPantallasComunes::DesencriptarTexto(const QString& Texto)
{
    return DesencriptarTextoZRB(Texto);
}

std::optional<QString> TPuertaPantallasComunes::LeerConfiguracionUsuario(const QString& Clave)
{
    // Before the log-in there is no user whose settings could be read.
    if (!ModuloDatos)
        return std::nullopt;
    return ModuloDatos->LeerConfiguracionUsuario(TModuloDatos::CodigoUsuarioActual(), Clave, QString());
}

bool TPuertaPantallasComunes::AperturaTablaOK(TZRBTable* Tabla)
{
    // The common services point the table at its database (a "?" name is
    // another company's), create it when missing and tell what failed.
    if (TContextoDatos* contexto = ContextoDatos())
        return contexto->AperturaTablaOK(Tabla);
    return IPuertaPantallas::AperturaTablaOK(Tabla);
}

int TPuertaPantallasComunes::ContadorUsuariosActivos()
{
    // The users whose programs are connected to the company's server; this
    // one at least, also where the server lists no other (SQLite).
    if (!ModuloDatos)
        return 1;
    const QString usuarios = ModuloDatos->GetNombreUsuariosRed();
    return qMax(1, static_cast<int>(usuarios.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size()));
}
