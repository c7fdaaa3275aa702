// Creation of logical databases and tables from the structure text, and the
// way back: structure lines of an existing table from the catalog.
//
// A table is created in one transaction: CREATE TABLE and every CREATE
// INDEX, committed together. Both engines roll DDL back, so a failed index
// leaves no half-made table behind to be taken for a finished one.
#include "data/TEstructurasTablas.h"

#include "data/ImpresosIniciales.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "helpers/TextosComunes.h"
#include "platform/db/DbConnection.h"

namespace {

using fw::db::TColumnKind;

const QString kCRLFCreacion = QStringLiteral("\r\n");

QString TokenCreacionEstructuras(int Indice, const QString& Linea)
{
    QString r;
    ExtraerToken(Indice, Linea, QStringLiteral("/"), r);
    return r;
}

// The table name without owner or database prefix ("dbo.USUARIO",
// "GENERAL.USUARIO" → "USUARIO").
QString NombreTablaSinPrefijoCreacion(const QString& NombreTabla)
{
    const QString limpio = NombreTabla.trimmed();
    const qsizetype punto = limpio.lastIndexOf(u'.');
    return punto < 0 ? limpio : limpio.mid(punto + 1);
}

// The lines of kind Tipo of the table's first block; the table name
// compares without regard to case, as SQL names do.
QStringList LineasTablaCreacion(const QStringList& Lineas, const QString& NombreTabla, const QString& Tipo)
{
    QStringList r;
    bool dentro = false;
    for (const QString& linea : Lineas) {
        const bool propia = TokenCreacionEstructuras(0, linea).compare(NombreTabla, Qt::CaseInsensitive) == 0;
        if (!propia) {
            if (dentro)
                break;
            continue;
        }
        dentro = true;
        if (TokenCreacionEstructuras(1, linea) == Tipo)
            r << linea;
    }
    return r;
}

// The structure type name of a catalog column, and the length it writes.
void TipoEstructuraDeColumnaCreacion(const fw::db::TColumnInfo& Columna, QString& Tipo, int& Longitud)
{
    Longitud = 0;
    switch (Columna.Kind) {
    case TColumnKind::Text:
        Tipo = QStringLiteral("ftString");
        Longitud = Columna.Size;
        return;
    case TColumnKind::Memo:
        Tipo = QStringLiteral("ftMemo");
        return;
    case TColumnKind::Integer:
    case TColumnKind::BigInt:
        Tipo = QStringLiteral("ftInteger");
        return;
    case TColumnKind::SmallInt:
        Tipo = QStringLiteral("ftSmallint");
        return;
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        Tipo = QStringLiteral("ftFloat");
        return;
    case TColumnKind::DateTime:
    case TColumnKind::Time:
        Tipo = QStringLiteral("ftDateTime");
        return;
    case TColumnKind::Blob:
        Tipo = QStringLiteral("ftBlob");
        return;
    case TColumnKind::Boolean:
        Tipo = QStringLiteral("ftBoolean");
        return;
    case TColumnKind::Unknown:
        break;
    }
    Tipo = Columna.TypeName;
    Longitud = Columna.Size;
}

} // namespace

bool TEstructurasTablas::CreacionBaseDatosOK(fw::db::TDbConnection& Conexion, const QString& NombreBD) const
{
    if (Conexion.CreateDatabase(NombreBD))
        return true;
    MensajeError(QStringLiteral("¡Imposible crear la base de datos ") + NombreBD + QStringLiteral("!. Motivo:")
                 + Conexion.LastError().Text);
    return false;
}

bool TEstructurasTablas::CreacionBDEmpresaOK(fw::db::TDbConnection& Conexion, int CodEmpresa) const
{
    return CreacionBaseDatosOK(Conexion, AliasBaseDatosModelo() + QString::number(CodEmpresa));
}

bool TEstructurasTablas::CreacionTablaSQLOk(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                                            const QString& ArchivoCfg) const
{
    const QString tabla = NombreTablaSinPrefijoCreacion(NombreTabla);
    if (EsDefinicionTablaTemporal(ArchivoCfg))
        return CreacionTablaTemporalOK(Conexion, tabla, ArchivoCfg);

    QString texto;
    if (ArchivoCfg.isEmpty())
        texto = GetArchivoCfgEstandar();
    else
        texto = GetArchivoCfg(ArchivoCfg.section(u';', 0, 0).trimmed(), ArchivoCfg.section(u';', 1, 1).trimmed());
    if (texto.isEmpty()) {
        MensajeError(QStringLiteral("¡ Imposible abrir el fichero de estructuras de la Base de Datos !"));
        return false;
    }

    // The catalog lists bare names, so the test compares bare names.
    if (Conexion.Dialect().TableExists(Conexion, Conexion.LogicalDatabase(), tabla))
        return false;

    const QStringList lineas = LineasTexto(texto);
    QStringList definicion = LineasTablaCreacion(lineas, tabla, QStringLiteral("C"));
    if (definicion.isEmpty())
        return false;
    if (tabla.compare(QLatin1String("CAMPOUSR"), Qt::CaseInsensitive) != 0) {
        QString error;
        const QString usuario = GetCamposUsuario(TokenCreacionEstructuras(0, definicion.first()), &error);
        if (!error.isEmpty())
            MensajeAviso(QStringLiteral("Se ha producido un error al incorporar los Campos de Usuario en la tabla: ")
                         + tabla + QStringLiteral(". ") + QStringLiteral("Motivo: ") + error);
        definicion << LineasTexto(usuario);
    }
    definicion << LineasTablaCreacion(lineas, tabla, QStringLiteral("I"));
    // The statements name the table as the caller does, so that every name
    // written to the catalog follows the caller's spelling.
    for (QString& linea : definicion)
        linea = tabla + linea.mid(linea.indexOf(u'/'));
    if (!EjecutarCreacionTabla(Conexion, tabla, definicion, false))
        // Made by another program meanwhile, it is there as wanted.
        return Conexion.Dialect().TableExists(Conexion, Conexion.LogicalDatabase(), tabla);
    // Only the company table itself starts with the first company; other
    // tables whose name merely contains the word do not.
    if (tabla.compare(QLatin1String("EMPRESA"), Qt::CaseInsensitive) == 0)
        AltaPrimeraEmpresa(Conexion);
    // The print templates start with one for every listing and document
    // the program prints, so that a new company prints from the start.
    if (tabla.compare(QLatin1String("IMPRESO"), Qt::CaseInsensitive) == 0) {
        QString motivo;
        if (AltaImpresosIniciales(Conexion, QString(), &motivo) < 0 || !motivo.isEmpty())
            MensajeAviso(QStringLiteral("¡No ha sido posible crear los formatos de impreso iniciales!. Motivo: ")
                         + motivo);
    }
    return true;
}

bool TEstructurasTablas::CreacionTablaTemporalOK(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                                                 const QString& DefinicionTablaTemporal) const
{
    const QString tabla = NombreTablaSinPrefijoCreacion(NombreTabla);
    const QStringList lineas = LineasTablaTemporal(DefinicionTablaTemporal, tabla);
    QStringList definicion;
    for (const QString& tipo : {QStringLiteral("C"), QStringLiteral("I")})
        for (const QString& linea : lineas)
            if (TokenCreacionEstructuras(1, linea) == tipo)
                definicion << linea;
    return EjecutarCreacionTabla(Conexion, tabla, definicion, true);
}

bool TEstructurasTablas::CreacionTablaPrivadaOK(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                                                const QString& DefinicionTablaTemporal) const
{
    const QString tabla = NombreTablaSinPrefijoCreacion(NombreTabla);
    if (!EsIdentificadorValido(tabla))
        return false;
    const QStringList lineas = LineasTablaTemporal(DefinicionTablaTemporal, tabla);
    QStringList definicion;
    for (const QString& tipo : {QStringLiteral("C"), QStringLiteral("I")})
        for (const QString& linea : lineas)
            if (TokenCreacionEstructuras(1, linea) == tipo)
                definicion << linea;
    QString error;
    QStringList sentencias = GetSentenciasTabla(definicion, Conexion.Dialect(), QStringLiteral("Tabla,Indices"), &error);
    if (!error.isEmpty()) {
        MensajeAviso(TextoTablaNoCreada() + error);
        return false;
    }
    const QString creacion = QStringLiteral("CREATE TABLE ");
    if (sentencias.isEmpty() || !sentencias.first().startsWith(creacion))
        return false;
    // The table itself goes to the temporary schema; its indexes follow
    // it there, named without a schema.
    sentencias.first().replace(0, creacion.size(), QStringLiteral("CREATE TEMPORARY TABLE "));
    const QString eliminar =
        QStringLiteral("DROP TABLE IF EXISTS ") + Conexion.Dialect().TemporarySchema() + u'.' + tabla;
    Conexion.Exec(eliminar);
    for (int i = 0; i < sentencias.size(); ++i) {
        const fw::db::TDbResult r = Conexion.Exec(sentencias[i]);
        if (r.Ok())
            continue;
        if (i > 0)
            Conexion.Exec(eliminar);
        MensajeAviso((i == 0 ? TextoTablaNoCreada() : QStringLiteral("No es posible crear el índice en SQL. Mensaje: "))
                     + r.Error.Text);
        return false;
    }
    return true;
}

bool TEstructurasTablas::EjecutarCreacionTabla(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                                               const QStringList& Lineas, bool Temporal) const
{
    QString error;
    const QStringList sentencias =
        GetSentenciasTabla(Lineas, Conexion.Dialect(), QStringLiteral("Tabla,Indices"), &error);
    if (!error.isEmpty()) {
        MensajeAviso(TextoTablaNoCreada() + error);
        return false;
    }
    if (sentencias.isEmpty())
        return false;
    if (!Conexion.BeginTransaction()) {
        MensajeAviso(TextoTablaNoCreada() + Conexion.LastError().Text);
        return false;
    }
    if (Temporal && !EsIdentificadorValido(NombreTabla)) {
        Conexion.Rollback();
        return false;
    }
    // A temporary table is made afresh every time.
    if (Temporal)
        Conexion.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + NombreTabla);
    for (int i = 0; i < sentencias.size(); ++i) {
        const fw::db::TDbResult r = Conexion.Exec(sentencias[i]);
        if (r.Ok())
            continue;
        Conexion.Rollback();
        // Another program made the same missing table at the same moment:
        // nothing to tell, the caller finds it there.
        if (i == 0 && !Temporal && Conexion.Dialect().TableExists(Conexion, Conexion.LogicalDatabase(), NombreTabla))
            return false;
        if (i == 0) {
            MensajeAviso(TextoTablaNoCreada() + r.Error.Text);
            MensajeInformacion(sentencias[i]);
        } else {
            MensajeAviso(QStringLiteral("No es posible crear el índice en SQL. Mensaje: ") + r.Error.Text);
        }
        return false;
    }
    if (!Conexion.Commit()) {
        const QString motivo = Conexion.LastError().Text;
        Conexion.Rollback();
        MensajeAviso(TextoTablaNoCreada() + motivo);
        return false;
    }
    return true;
}

bool TEstructurasTablas::AltaPrimeraEmpresa(fw::db::TDbConnection& Conexion) const
{
    const QString nombre = NombreEmpresaInstalacion();
    const fw::db::TDbResult r = Conexion.Exec(
        QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre, Abreviatura) VALUES (?, ?, ?)"), {1, nombre, nombre});
    if (!r.Ok()) {
        MensajeError(QStringLiteral("¡ Imposible crear el registro de la empresa 1 !"));
        return false;
    }
    return CreacionBDEmpresaOK(Conexion, 1);
}

QString TEstructurasTablas::GetScriptCfgTablaFromDB(fw::db::TDbConnection& Conexion, const QString& NombreTabla,
                                                    const QString& NombreBaseDatos)
{
    const QString tabla = NombreTablaSinPrefijoCreacion(NombreTabla);
    const QString base = NombreBaseDatos.trimmed().isEmpty() ? Conexion.LogicalDatabase() : NombreBaseDatos.trimmed();
    const fw::db::TDialect& dialecto = Conexion.Dialect();
    const QList<fw::db::TColumnInfo> columnas = dialecto.Columns(Conexion, base, tabla);
    const QList<fw::db::TIndexInfo> indices = dialecto.Indexes(Conexion, base, tabla);
    QStringList clave;
    for (const fw::db::TIndexInfo& indice : indices)
        if (indice.Primary)
            clave = indice.Fields;

    QString r;
    int i = 0;
    for (const fw::db::TColumnInfo& columna : columnas) {
        QString tipo;
        int longitud = 0;
        TipoEstructuraDeColumnaCreacion(columna, tipo, longitud);
        // The mark goes on the columns that really make the key, wherever
        // they stand in the table.
        const bool enClave = clave.contains(columna.Name, Qt::CaseInsensitive);
        r += tabla + QStringLiteral("/C/") + QString::number(++i) + u'/' + columna.Name + u'/' + tipo + u'/'
             + QString::number(longitud) + u'/' + (enClave ? QStringLiteral("*") : QString()) + kCRLFCreacion;
    }
    int j = 0;
    const QString prefijo = tabla + u'_';
    for (const fw::db::TIndexInfo& indice : indices) {
        QString nombre = indice.Name;
        if (indice.Primary)
            nombre = QStringLiteral("<Primary>");
        else if (nombre.startsWith(prefijo, Qt::CaseInsensitive))
            nombre = nombre.mid(prefijo.size());
        r += tabla + QStringLiteral("/I/") + QString::number(++j) + u'/' + nombre + u'/' + indice.Fields.join(u';')
             + kCRLFCreacion;
    }
    return r;
}
