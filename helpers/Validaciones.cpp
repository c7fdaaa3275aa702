/*
 * Tries the text as a regional date first and as a trimmed 32-bit integer second; an empty field
 * name makes the refusal silent.
 */
#include "helpers/Validaciones.h"

#include "helpers/Mensajes.h"
#include "platform/format/Regional.h"

bool ValidarFechaONumero(const QString& Texto, const QString& NombreCampo)
{
    QDate fecha;
    if (fw::LeerFechaRegional(Texto, fecha))
        return true;
    bool entero = false;
    Texto.trimmed().toInt(&entero);
    if (entero)
        return true;
    if (!NombreCampo.isEmpty())
        MensajeAviso(QStringLiteral("¡") + NombreCampo + QStringLiteral(" es incorrecto como Fecha o como Número!"));
    return false;
}
