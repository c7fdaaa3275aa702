/*
 * Keeps files and pictures as rows of BLOBTAB, found by table name, record key and object
 * identifier, and gives them back as files or images. Writing takes one of two paths: Reemplazar
 * deletes and inserts a known identifier in one transaction, while InsertarObjetoNumerado only
 * inserts, under the next free number. Both take their values from ValoresInsercion, and the table
 * must have been ensured before either inserts. The methods that take a table name pass it through
 * NombreTablaOriginal, so that what one stores another finds under the same name.
 */
#include "data/ObjetosAlmacenados.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/ResultadoConsulta.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "platform/format/Regional.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>

using fw::db::TDbConnection;
using fw::db::TDbError;
using fw::db::TDbErrorClass;

namespace objetosAlmacenados {

// This is an identifier, while the next constant is a type. As the identifier is fixed, a record
// has one photo, and storing another replaces it.
const QString kFoto = QStringLiteral("Foto");
const QString kImagen = QStringLiteral("Imagen");
const QString kDocumentoWord = QStringLiteral("DocumentoWord");
// A numbering that keeps meeting identifiers taken by others gives up.
constexpr int kIntentosNumeracion = 100;

// The columns stand in the order in which ValoresInsercion lists its values; a column added or
// moved here must be added or moved there too.
const QString kInsertar =
    QStringLiteral("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto, Objeto, Nombre, Descripcion, "
                   "FechaCreacion, HoraCreacion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kBorrar = QStringLiteral("DELETE FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ?");

// Today at midnight and the time of day on the empty date, as the rows keep
// the moment of storing.
QVariantList ValoresInsercion(const TObjetoBLOBTAB& O)
{
    // The clock is read once for both columns. Two readings around midnight could join the date of
    // one day to the time of the next.
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDateTime fecha(ahora.date(), QTime(0, 0));
    // Milliseconds are dropped: 14:05:09.730 is kept as 1899-12-30 14:05:09.
    const QDateTime hora(QDate(1899, 12, 30), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
    return {O.NombreTabla, O.ClaveTabla, O.IdObjeto, O.TipoObjeto, O.Objeto, O.Nombre, O.Descripcion, fecha, hora};
}

QByteArray LeerArchivo(const QString& Path)
{
    // A file that does not open throws instead of giving empty contents. The callers read it
    // before they touch BLOBTAB, so a wrong path cannot replace a stored object with nothing.
    QFile archivo(Path);
    if (!archivo.open(QIODevice::ReadOnly))
        throw fw::dataset::TDataSetError(QStringLiteral("No se puede leer el archivo ") + Path + QStringLiteral(": ")
                                         + archivo.errorString());
    return archivo.readAll();
}

// A table name with a database before ".dbo." (or before a single ".")
// gives that logical database and the bare table name.
void SepararBaseDatos(const QString& NombreTabla, QString& Base, QString& Tabla)
{
    Base.clear();
    Tabla = NombreTabla;
    // In "EMPRESA2.dbo.ARTICULO" the mark is found at 8: the first 8 characters are the database,
    // and the table starts at 13, after the 5 characters of ".dbo.". A name that begins with the
    // mark has no database before it and stays whole.
    const int dbo = NombreTabla.indexOf(QLatin1String(".dbo."), 0, Qt::CaseInsensitive);
    if (dbo > 0) {
        Base = NombreTabla.left(dbo);
        Tabla = NombreTabla.mid(dbo + 5);
    }
}

// Only letters and digits of a stored type reach a file's extension.
QString ExtensionSegura(const QString& Tipo)
{
    // "Doc x/1" becomes "docx1". The test against 128 is needed because isLetterOrNumber also
    // accepts accented and other non-Latin letters. At most ten characters are kept, and a type
    // without usable ones gives an empty text.
    QString r;
    for (const QChar c : Tipo)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            r += c.toLower();
    return r.left(10);
}

} // namespace objetosAlmacenados

using namespace objetosAlmacenados;

// The answer can be null, so each caller tests it before use.
TDbConnection* TObjetosAlmacenados::Conexion() const
{
    return ConexionEmpresaActiva();
}

bool TObjetosAlmacenados::AsegurarTabla()
{
    return fModulo.CreacionTablasSentenciaSQL(QStringLiteral("SELECT * FROM BLOBTAB"), QStringLiteral("Database"));
}

// Also serves to store an object for the first time, since a DELETE that finds no row still
// succeeds. The table is ensured before the transaction opens, which leaves only the delete and
// the insert inside it.
bool TObjetosAlmacenados::Reemplazar(const TObjetoBLOBTAB& Objeto)
{
    TDbConnection* c = Conexion();
    if (!c || !AsegurarTabla())
        return false;
    // The old object goes only when the new one is in: one transaction.
    if (!c->BeginTransaction())
        return false;
    bool ok = c->Exec(kBorrar, {Objeto.NombreTabla, Objeto.ClaveTabla, Objeto.IdObjeto}).Ok();
    TDbError error;
    if (ok) {
        const fw::db::TDbResult r = c->Exec(kInsertar, ValoresInsercion(Objeto));
        ok = r.Ok();
        error = r.Error;
    }
    // The commit is tried only when both statements went well; a failed commit falls through to
    // the rollback like the other failures.
    if (ok && c->Commit())
        return true;
    c->Rollback();
    if (error.IsError())
        MensajeAviso(QStringLiteral("¡No ha sido posible guardar el objeto ") + Objeto.IdObjeto
                     + QStringLiteral("!. Motivo: ") + error.Text);
    return false;
}

// The file is read while the object is being built, so an unreadable one throws out of here before
// the connection is used.
bool TObjetosAlmacenados::SetArchivoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla,
                                              const QString& IdObjeto, const QString& TipoObjeto,
                                              const QString& PathArchivo, const QString& Nombre,
                                              const QString& Descripcion)
{
    TObjetoBLOBTAB o{fModulo.NombreTablaOriginal(NombreTabla),
                     ClaveTabla,
                     IdObjeto,
                     TipoObjeto,
                     LeerArchivo(PathArchivo),
                     Nombre,
                     Descripcion};
    return Reemplazar(o);
}

// Takes the highest number in use and adds one, without filling gaps. With prefix DOC and the
// identifiers DOC0003, doc0010 and DOCX, the highest is 10 and the answer is DOC0011; with none it
// is DOC0001. Four digits are a minimum width: after DOC9999 comes DOC10000.
QString TObjetosAlmacenados::SiguienteIdObjeto(const QString& Prefijo, const QStringList& Identificadores)
{
    qlonglong maximo = 0;
    for (const QString& id : Identificadores) {
        if (!id.startsWith(Prefijo, Qt::CaseInsensitive))
            continue;
        const QString resto = id.mid(Prefijo.size());
        // Fifteen digits fit well within a 64-bit integer, so neither the conversion nor the
        // addition can overflow. Longer endings are not taken for numbers of this series.
        if (resto.isEmpty() || resto.size() > 15)
            continue;
        bool soloDigitos = true;
        for (const QChar c : resto)
            soloDigitos = soloDigitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (soloDigitos)
            maximo = qMax(maximo, resto.toLongLong());
    }
    return Prefijo + QStringLiteral("%1").arg(maximo + 1, 4, 10, QLatin1Char('0'));
}

// Leaves in Objeto.IdObjeto the identifier of the last attempt, which is the stored one only when
// the answer is true. The caller must have ensured the table.
bool TObjetosAlmacenados::InsertarObjetoNumerado(TDbConnection& Conexion, TObjetoBLOBTAB& Objeto,
                                                 const QString& Prefijo, TDbError* Error)
{
    TDbError ultimo;
    for (int intento = 0; intento < kIntentosNumeracion; ++intento) {
        // The identifiers are read again on each attempt, so that the next number counts the one
        // that has just collided.
        QStringList ids;
        TDbError lectura;
        const bool leido = Conexion.ReadRows(
            QStringLiteral("SELECT IdObjeto FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? ORDER BY IdObjeto"),
            {Objeto.NombreTabla, Objeto.ClaveTabla}, 1, [&](const QVariant* v) { ids << v[0].toString(); }, &lectura);
        if (!leido) {
            if (Error)
                *Error = lectura;
            return false;
        }
        Objeto.IdObjeto = SiguienteIdObjeto(Prefijo, ids);
        // A plain insert: an identifier another user has just taken is a key
        // violation, never a replacement of that user's object.
        const fw::db::TDbResult r = Conexion.Exec(kInsertar, ValoresInsercion(Objeto));
        if (r.Ok())
            return true;
        ultimo = r.Error;
        // Only a collision is worth another number; with a different error the same insert would
        // be repeated for nothing.
        if (r.Error.Class != TDbErrorClass::KeyViolation && r.Error.Class != TDbErrorClass::Conflict)
            break;
    }
    if (Error)
        *Error = ultimo;
    return false;
}

// The object starts with an empty identifier, which the numbering fills in. The answer is that
// identifier, or "" when nothing was stored.
QString TObjetosAlmacenados::AgregarArchivoNumerado(const QString& NombreTabla, const QString& ClaveTabla,
                                                    const QString& Prefijo, const QString& TipoObjeto,
                                                    const QString& PathArchivo, const QString& Nombre,
                                                    const QString& Descripcion)
{
    TObjetoBLOBTAB o{fModulo.NombreTablaOriginal(NombreTabla),
                     ClaveTabla,
                     QString(),
                     TipoObjeto,
                     LeerArchivo(PathArchivo),
                     Nombre,
                     Descripcion};
    TDbConnection* c = Conexion();
    if (!c || !AsegurarTabla())
        return QString();
    TDbError error;
    if (InsertarObjetoNumerado(*c, o, Prefijo, &error))
        return o.IdObjeto;
    MensajeAviso(QStringLiteral("¡No ha sido posible guardar el objeto!. Motivo: ") + error.Text);
    return QString();
}

QString TObjetosAlmacenados::GetTipoObjetoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla,
                                                    const QString& IdObjeto)
{
    const QList<QVariantList> filas = fModulo.FilasSentencia(
        QStringLiteral("SELECT TipoObjeto FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ? "
                       "ORDER BY IdObjeto"),
        {fModulo.NombreTablaOriginal(NombreTabla), ClaveTabla, IdObjeto}, QStringLiteral("Open,Silencio"));
    return filas.isEmpty() ? QString() : filas.first().value(0).toString();
}

// Answers the path of the file written, or "" when there is no connection, no such object or no
// way to write it. The database part of the name only chooses which BLOBTAB is read; the search
// itself uses the bare table name.
QString TObjetosAlmacenados::GetArchivoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla,
                                                 const QString& IdObjeto, const QString& PathArchivoPorDefecto)
{
    TDbConnection* c = Conexion();
    if (!c)
        return QString();
    QString base, tabla;
    SepararBaseDatos(NombreTabla, base, tabla);
    QString origen = QStringLiteral("BLOBTAB");
    if (!base.isEmpty()) {
        // Another logical database: its name enters the text, so it must
        // be a plain name, and it is reached as NAME.BLOBTAB.
        if (!fw::db::EsIdentificadorSQL(base) || !TDbConnection::IsValidLogicalName(base))
            return QString();
        // A database already attached is not attached again, and none is attached inside a
        // transaction; there the SELECT depends on its being attached beforehand.
        if (!c->AttachedDatabases().contains(base.toUpper(), Qt::CaseInsensitive) && !c->InTransaction())
            c->Attach(base);
        origen = base + QStringLiteral(".BLOBTAB");
    }
    auto q = c->Select(QStringLiteral("SELECT Objeto, TipoObjeto FROM ") + origen
                           + QStringLiteral(" WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ?"),
                       {fModulo.NombreTablaOriginal(tabla), ClaveTabla, IdObjeto});
    if (!q || !q->next())
        return QString();
    const QByteArray datos = q->value(0).toByteArray();
    const QString tipo = ExtensionSegura(q->value(1).toString());
    QString destino = PathArchivoPorDefecto;
    // A path given by the caller is used as it is and its old contents are truncated. Otherwise a
    // temporary file is made whose extension comes from the stored type: "PDF" gives ".pdf".
    if (destino.isEmpty()) {
        destino = ConfiguracionPrograma().ArchivoTemporal(QStringLiteral("KV_"),
                                                          tipo.isEmpty() ? QString() : QStringLiteral(".") + tipo);
        if (destino.isEmpty())
            return QString();
    }
    QFile archivo(destino);
    // Writing fewer bytes than the object has counts as failure. The file closes when the function
    // ends, so the caller receives the path of a finished file.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(datos) != datos.size())
        return QString();
    return destino;
}

// An empty Path means removal: the row is deleted and the image on show is blanked. With a path,
// the file's bytes are stored unchanged and also loaded into Foto when there is one.
void TObjetosAlmacenados::SetFotoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla, QImage* Foto,
                                           const QString& Path)
{
    if (NombreTabla.isEmpty())
        return;
    const QString tabla = fModulo.NombreTablaOriginal(NombreTabla);
    if (Path.isEmpty()) {
        TDbConnection* c = Conexion();
        if (c && AsegurarTabla())
            c->Exec(kBorrar, {tabla, ClaveTabla, kFoto});
        if (Foto)
            *Foto = QImage();
        return;
    }
    TObjetoBLOBTAB o{tabla, ClaveTabla, kFoto, kImagen, LeerArchivo(Path), QFileInfo(Path).fileName(), QString()};
    // Bytes that cannot be read as a picture blank the image on show, but they are still stored
    // below.
    if (Foto && !Foto->loadFromData(o.Objeto))
        *Foto = QImage();
    Reemplazar(o);
}

// An empty dataset is at its beginning and its end at once, and has no record to take a key from.
// The parts are joined by "|", so a photo stored through the dataset is found only with a key
// written the same way.
QString TObjetosAlmacenados::ClaveDocumentos(fw::dataset::TDataSet* Tabla)
{
    if (!Tabla || !Tabla->Active() || (Tabla->Eof() && Tabla->Bof()))
        return QString();
    return fModulo.TextoClaveRegistro(Tabla, QStringLiteral("|"), false);
}

// The name comes from the table itself or, for a query, from the first table of its SQL. With
// another kind of dataset it stays empty, and the call below then does nothing.
void TObjetosAlmacenados::SetFotoEnBLOBTAB(fw::dataset::TDataSet* Tabla, QImage* Foto, const QString& Path)
{
    QString nombre;
    if (auto* t = qobject_cast<TZRBTable*>(Tabla))
        nombre = t->TableName();
    else if (auto* q = qobject_cast<TZRBQuery*>(Tabla))
        nombre = TablasSentenciaSQL(q->SQLText()).value(0);
    const QString clave = ClaveDocumentos(Tabla);
    if (clave.isEmpty())
        return;
    SetFotoEnBLOBTAB(nombre, clave, Foto, Path);
}

void TObjetosAlmacenados::GetFotoEnBLOBTAB(const QString& NombreTabla, const QString& ClaveTabla,
                                           const QString& IdObjeto, QImage& Imagen)
{
    // Blanked first, so that a missing connection or a record without the object never leaves the
    // previous record's picture in place.
    Imagen = QImage();
    TDbConnection* c = Conexion();
    if (!c)
        return;
    // The picture's own bytes tell its format: nothing goes through a file.
    const QVariant datos = c->Scalar(
        QStringLiteral("SELECT Objeto FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ?"),
        {fModulo.NombreTablaOriginal(NombreTabla), ClaveTabla, IdObjeto});
    // A missing row or a null object skips the loading; bytes that do not decode blank the image
    // again.
    if (datos.isValid() && !datos.isNull() && !Imagen.loadFromData(datos.toByteArray()))
        Imagen = QImage();
}
