// The access history written beside every change of a company record.
#include "data/RegistroAccesos.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable_Interno.h"
#include "helpers/BasesDatos.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>

namespace registroAccesos {

const QString kTablaHistorial = QStringLiteral("REGACCES");

// The table's name without owner or database.
QString NombreSinPropietario(const QString& Nombre)
{
    return Nombre.section(QLatin1Char('.'), -1).trimmed();
}

// The history table beside the record's: in the record's logical database
// when its name carries one.
QString NombreHistorial(const QString& NombreTabla, const fw::db::TDbConnection& C, QString& Logica)
{
    const QString nombre = NombreTabla.trimmed();
    const int punto = static_cast<int>(nombre.indexOf(QLatin1Char('.')));
    Logica = punto > 0 ? nombre.left(punto) : C.LogicalDatabase();
    return punto > 0 ? Logica + QLatin1Char('.') + kTablaHistorial : kTablaHistorial;
}

// The record's key text: the central data module's builder where there is
// one; otherwise the primary key's values as the table shows them.
QString ClaveRegistroAccesos(TZRBTable& Tabla)
{
    if (ModuloDatos)
        return ModuloDatos->TextoClaveRegistro(&Tabla, QStringLiteral("|"), false);
    QStringList valores;
    const QString primaria = Tabla.ListaCamposIndices().value(0).section(QLatin1Char('='), 1);
    for (const QString& campo : primaria.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        valores << TModuloDatos::TextoCampoClave(Tabla.FieldByName(campo));
    return valores.join(QLatin1Char('|'));
}

// Now, to the second, as the history's dates are kept.
QDateTime FechaRegistroAccesos()
{
    QDateTime ahora = QDateTime::currentDateTime();
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    return ahora;
}

void AsegurarTablaHistorial(fw::db::TDbConnection& C, const QString& Logica, const QString& Nombre)
{
    if (C.Dialect().TableExists(C, Logica, kTablaHistorial))
        return;
    if (TContextoDatos* contexto = ContextoDatos())
        contexto->EstructurasTablas().CreacionTablaSQLOk(C, Nombre);
}

} // namespace registroAccesos

using namespace registroAccesos;

QString AccionAltaRegistroAccesos()
{
    return QStringLiteral("Alta");
}

QString AccionModificacionRegistroAccesos()
{
    return QStringLiteral("Modificación");
}

QString AccionBajaRegistroAccesos()
{
    return QStringLiteral("Baja");
}

bool RegistroAccesosActivoTabla(const TZRBTable& Tabla)
{
    const TContextoDatos* contexto = ContextoDatos();
    if (!contexto || !contexto->RegistroAccesosActivado || !contexto->RegistroAccesosActivado())
        return false;
    const QString nombre = TZRBTableInterno::NombreSQL(Tabla);
    if (nombre.isEmpty() || EsTablaBaseDatosGeneral(nombre) || EsTablaTemporal(nombre))
        return false;
    if (Tabla.DatabaseName().compare(QLatin1String("DatabaseGeneral"), Qt::CaseInsensitive) == 0)
        return false;
    return NombreSinPropietario(nombre).compare(kTablaHistorial, Qt::CaseInsensitive) != 0;
}

void EscribirConRegistroAccesos(TZRBTable& Tabla, fw::db::TDbConnection& C, const QString& Accion, const QString& Datos,
                                const std::function<void()>& Escribir)
{
    const QString nombreTabla = TZRBTableInterno::NombreSQL(Tabla);
    QString logica;
    const QString historial = NombreHistorial(nombreTabla, C, logica);
    AsegurarTablaHistorial(C, logica, historial);
    // The key as the change leaves it: read before the table moves on to
    // the row it shows next.
    const QString clave = ClaveRegistroAccesos(Tabla);
    const QString usuario = TModuloDatos::CodigoUsuarioActual();

    if (!C.BeginTransaction())
        throw fw::db::TDbException(C.LastError());
    try {
        Escribir();
        const fw::db::TDbResult r =
            C.Exec(QStringLiteral("INSERT INTO ") + historial
                       + QStringLiteral(
                           " (NombreTabla, ClaveTabla, CodigoUsuario, Fecha, Accion, Datos) VALUES (?, ?, ?, ?, ?, ?)"),
                   {NombreSinPropietario(nombreTabla), clave, usuario, FechaRegistroAccesos(), Accion, Datos});
        if (!r.Ok())
            throw fw::db::TDbException(r.Error);
    } catch (...) {
        C.Rollback();
        throw;
    }
    if (!C.Commit())
        throw fw::db::TDbException(C.LastError());
}
