#pragma once
// Texts the user reads that several units show alike, written once so that
// they never drift apart.
#include <QString>

// Editing a record another user holds.
inline QString TextoRegistroBloqueado()
{
    return QStringLiteral("¡El registro está bloqueado por otro usuario!");
}
inline QString TextoNoModificarClave()
{
    return QStringLiteral("¡ No se puede modificar la clave del registro !");
}
inline QString TextoRegistroNoEliminable()
{
    return QStringLiteral("¡ Este registro no puede eliminarse !");
}
inline QString TextoLineaNoEliminada()
{
    return QStringLiteral("¡No ha sido posible eliminar la línea!");
}
inline QString TextoTerminarEdicionCarpeta()
{
    return QStringLiteral("¡Debe terminar la edición antes de cambiar de carpeta!");
}

// Moving past either end of a set of records.
inline QString TextoPrimerRegistro()
{
    return QStringLiteral("Está Vd. en el primer registro");
}
inline QString TextoUltimoRegistro()
{
    return QStringLiteral("Está Vd. en el último registro");
}

// A code typed that names nothing.
inline QString TextoNoExisteOperario()
{
    return QStringLiteral("¡No existe el operario!");
}
inline QString TextoNoExisteProveedor()
{
    return QStringLiteral("¡No existe el proveedor!");
}
inline QString TextoNoExisteOperacion()
{
    return QStringLiteral("¡No existe la operacion!");
}

// Names refused before they reach a statement, and tables not created; the
// reason follows.
inline QString TextoNombreTablaNoValido()
{
    return QStringLiteral("Nombre de tabla no válido: ");
}
inline QString TextoTablaNoAbierta()
{
    return QStringLiteral("¡No ha sido posible abrir la tabla ");
}
inline QString TextoTablaNoCreada()
{
    return QStringLiteral("¡No es posible crear la tabla SQL (Paso 1)!. Motivo: ");
}

// Deleting a document with its lines.
inline QString TextoPreguntaEliminarRegistroYLineas()
{
    return QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
}
inline QString TextoErrorEliminandoRegistro()
{
    return QStringLiteral("¡ Se ha producido un error eliminando el registro !");
}
inline QString TextoTransaccionNoCompletada()
{
    return QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
}
