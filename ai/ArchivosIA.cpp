// The assistant's files of the working folder (ArchivosIA.h).
#include "ai/ArchivosIA.h"

#include "data/TEstructurasTablas.h"
#include "platform/db/Dialect.h"
#include "platform/db/FuncionesSQL.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace fw::ai {

namespace {

// A file that cannot be opened reads as an empty text, the same as an empty file; callers get no
// separate error.
QString LeerTexto(const QString& Archivo)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray b = f.readAll();
    // The UTF-8 byte order mark is not part of the text and must not end up in the first table
    // name or in the copied file.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b);
}

// True means the file is in the state wanted, whether or not it was written. SoloSiFalta keeps an
// existing file whatever it holds.
bool Escribir(const QString& Archivo, const QString& Texto, bool SoloSiFalta)
{
    // An equal content is not written again, so the file keeps its modification time. The old file
    // is read only when SoloSiFalta is false.
    if (QFile::exists(Archivo) && (SoloSiFalta || LeerTexto(Archivo) == Texto))
        return true;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure halfway
    // leaves the earlier file whole. An error in write makes commit return false, which is why
    // write is not checked by itself.
    QSaveFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Texto.toUtf8());
    return f.commit();
}

} // namespace

// The structure file is gathered by table in a first pass and turned into scripts in a second, so
// the lines of one table need not stand together.
QString TextoDatabaseIA(const QString& ArchivoEstructura, const fw::db::TDialect& Dialecto)
{
    // The field and index lines of each table, in the file's order.
    QStringList orden;
    // A QMap goes through its keys in alphabetical order; orden is what keeps the order in which
    // the tables first appear.
    QMap<QString, QStringList> lineas;
    const QStringList todas = LeerTexto(ArchivoEstructura).split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString& l : todas) {
        const QStringList campos = l.split(QLatin1Char('/'));
        // A line needs at least table, class and one more field. "T/C/x" is kept as a line of
        // table T, while "T/C", blank lines and lines starting with # are skipped.
        if (campos.size() < 3 || l.startsWith(QLatin1Char('#')))
            continue;
        const QString clase = campos.at(1).trimmed();
        if (clase != QLatin1String("C") && clase != QLatin1String("I"))
            continue;
        const QString tabla = campos.at(0).trimmed();
        if (!lineas.contains(tabla))
            orden << tabla;
        // The whole line is kept, table and class included, because GetScriptTabla is given the
        // lines as they stand in the file.
        lineas[tabla] << l;
    }
    QString r = QStringLiteral("-- Tablas de la base de datos (") + Dialecto.NombreMotor() + QStringLiteral(")\r\n");
    for (const QString& t : std::as_const(orden)) {
        const QString script = TEstructurasTablas::GetScriptTabla(lineas.value(t), Dialecto);
        // The first replace turns each "\n" into "\r\n", which makes "\r\r\n" of a line end that
        // was already complete; the second puts those right. Both styles of script thus end as
        // "\r\n". A table with an empty script is left out.
        if (!script.isEmpty())
            r += script.trimmed().replace(QLatin1String("\n"), QLatin1String("\r\n")).replace(QLatin1String("\r\r\n"),
                                                                                            QLatin1String("\r\n"))
                 + QStringLiteral("\r\n\r\n");
    }
    return r;
}

QString TextoFuncionesIA()
{
    QString r = QStringLiteral("-- Funciones de la base de datos que las consultas pueden usar\r\n");
    for (const fw::db::TFuncionSQL& f : fw::db::FuncionesSQL()) {
        QStringList argumentos;
        // Only the number of arguments is used here, so they are given made-up names: a function F
        // with two arguments is listed as "F(p1, p2)", and one with none as "F()".
        for (int i = 1; i <= f.Argumentos; ++i)
            argumentos << QStringLiteral("p%1").arg(i);
        r += f.Nombre + QLatin1Char('(') + argumentos.join(QStringLiteral(", ")) + QLatin1Char(')');
        // The signature is put straight after the name, so FirmaPostgres has to bring its own
        // brackets.
        if (!f.FirmaPostgres.isEmpty())
            r += QStringLiteral(" -- PostgreSQL: ") + f.Nombre + f.FirmaPostgres;
        if (f.Determinista)
            r += QStringLiteral(" -- determinista");
        r += QStringLiteral("\r\n");
    }
    return r;
}

// The file names in this text must stay the same as those PrepararArchivosIA writes, since the
// assistant is told to look for tables, relations and functions under them.
QString TextoInstruccionesIA(const QString& Dialecto)
{
    // The single arg call fills every %1 with the engine's name, so the rules on valid SQL and the
    // description of Database.txt always name the same engine.
    return QStringLiteral(R"MD(# Asistente de datos de la empresa

Eres el asistente del programa de gestión de la empresa. Respondes siempre en español, con claridad y sin inventar
datos: si la información no está en el contexto, dilo.

## Archivos de contexto

- **Database.txt**: el script de creación de todas las tablas de la base de datos, en SQL de %1.
- **Forgkeys.txt**: las relaciones entre campos, una por línea: `TABLA.Campo|campos relacionados|ventana`.
- **DBFuncs.txt**: las funciones de la base de datos que las consultas pueden usar.

## Consultas SQL

- El motor de la base de datos es **%1**: escribe solo SQL válido en %1 (no Transact-SQL si el motor es otro).
- Devuelve la consulta en un único bloque de código ` ```sql ... ``` `.
- Una sola sentencia `SELECT`, de solo lectura; nunca `INSERT`, `UPDATE`, `DELETE` ni cambios de estructura.
- Usa solo las tablas y campos de Database.txt, y las relaciones de Forgkeys.txt para unirlas.
- No incluyas comentarios en la consulta.

## Presentación

- Usa Markdown: títulos de tercer nivel, listas y tablas.
- Los diagramas van en un bloque ` ```mermaid ... ``` `.
- Para mostrar un lugar en un mapa escribe, en una línea propia, `[[MAP|latitud|longitud|etiqueta]]` (grados
  decimales con punto) o `[[MAPADDRESS|dirección postal]]` cuando solo conozcas la dirección.
)MD")
        .arg(Dialecto);
}

QString TextoPlantillaIA()
{
    // The text is returned as it stands, with the double-brace markers still to be filled. It does
    // not go through arg, so the percent signs of the CSS need no care. The print rule hides the
    // SQL buttons on paper.
    return QStringLiteral(R"HTML(<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<title>Consultar a la IA</title>
<style>
body { font-family: "{{MAIN_FONT}}", sans-serif; font-size: 10pt; margin: 12px 16px; color: #222; }
h3 { color: #1f4e79; }
hr { border: 0; border-top: 1px solid #ddd; margin: 18px 0; }
table { border-collapse: collapse; margin: 8px 0; }
th, td { border: 1px solid #ddd; padding: 4px 8px; }
th { background: #f0f4f8; }
pre, code { font-family: Consolas, monospace; }
pre { background: #f7f7f7; border: 1px solid #ddd; padding: 8px; border-radius: 6px; overflow-x: auto; }
.ai-question { display: inline-block; background: #e8f1fb; border-left: 4px solid #5B9BD5; padding: 6px 10px;
  border-radius: 4px; font-weight: 600; }
.ai-warning { background: #fff8e1; border: 1px solid #f0d58c; padding: 8px 10px; border-radius: 6px;
  font-size: 9pt; color: #6d5200; margin-bottom: 12px; }
.ai-map { margin: 8px 0; }
.ai-map iframe { width: 100%; height: 320px; border: 1px solid #ddd; border-radius: 6px; }
.ai-sql-toggle { font-size: 8pt; padding: 2px 8px; border: 1px solid #bbb; border-radius: 4px; background: #fafafa;
  cursor: pointer; }
@media print { .ai-sql-toggle { display: none; } }
</style>
</head>
<body>
{{WARNING_HTML}}
{{BODY_HTML}}
<div id="final-documento"></div>
</body>
</html>
)HTML");
}

// The five files are tried one after the other and the result is true only if all are in place.
bool PrepararArchivosIA(const QString& Carpeta, const QString& CarpetaEstructura, const fw::db::TDialect& Dialecto)
{
    const QDir trabajo(Carpeta);
    const QDir estructura(CarpetaEstructura);
    bool ok = Escribir(trabajo.filePath(QStringLiteral("Database.txt")),
                       TextoDatabaseIA(estructura.filePath(QStringLiteral("DATABASE.TXT")), Dialecto), false);
    // The relations are copied as text and not as bytes, so the copy is UTF-8 without a byte order
    // mark.
    const QString claves = LeerTexto(estructura.filePath(QStringLiteral("FORGKEYS.TXT")));
    // Escribir stands before "&& ok" on purpose: the other way round, one failed file would keep
    // the following ones from being written.
    ok = Escribir(trabajo.filePath(QStringLiteral("Forgkeys.txt")), claves, false) && ok;
    ok = Escribir(trabajo.filePath(QStringLiteral("DBFuncs.txt")), TextoFuncionesIA(), false) && ok;
    ok = Escribir(trabajo.filePath(QStringLiteral("AskAIPrompt.md")), TextoInstruccionesIA(Dialecto.NombreMotor()), true)
         && ok;
    ok = Escribir(trabajo.filePath(QStringLiteral("IAHTMLTemplate.html")), TextoPlantillaIA(), true) && ok;
    return ok;
}

} // namespace fw::ai
