// A company's database brought up to date with the structure files.
#include "data/CompletarEstructura.h"

#include "data/ContextoDatos.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"

#include <QStringList>

namespace completarEstructura {

QString CampoDeLinea(int Indice, const QString& Linea)
{
    QString r;
    ExtraerToken(Indice, Linea, QStringLiteral("/"), r);
    return r;
}

} // namespace completarEstructura

QStringList ColumnasTabla(fw::db::TDbConnection& Conexion, const QString& NombreTabla)
{
    QStringList r;
    for (const fw::db::TColumnInfo& c : Conexion.TableCatalog(Conexion.LogicalDatabase(), NombreTabla).Columns)
        r << c.Name;
    return r;
}

// Works in two passes, columns before indexes, so that an index over a column that was just added
// finds it there. A failure in either pass is told and remembered, and the loop goes on with the
// next line.
bool AgregarColumnasQueFaltenOK(fw::db::TDbConnection& Conexion, const TEstructurasTablas& Estructuras,
                                const QString& NombreTabla)
{
    using namespace completarEstructura;
    const QString tabla = NombreTabla.trimmed();
    // The name is joined as plain text into the ALTER TABLE statement below, so nothing but a
    // valid identifier may go further.
    if (!TEstructurasTablas::EsIdentificadorValido(tabla))
        return false;
    // An empty column list is how a missing table shows itself here; making the table is left to
    // the caller.
    const QStringList actuales = ColumnasTabla(Conexion, tabla);
    if (actuales.isEmpty())
        return false;
    // The table's field and index lines in the standard files, read once
    // for both; a field's key mark in its seventh place.
    const QStringList lineas =
        Estructuras.GetScriptCfgTabla(tabla, Estructuras.GetArchivoCfgEstandar(), QStringLiteral("Campos,Indices"))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Gathered whole before anything is altered, against the columns read above. Two lines naming
    // the same column would both be kept; the second ALTER then fails, but the check after it
    // finds the column and no warning is shown.
    QStringList faltan;
    for (const QString& linea : lineas) {
        // The name is adjusted before comparing, and again before warning, so that both use the
        // form the column has in the database. Places count from 0: 1 holds the line's kind ("C"
        // for a field), 3 the name and 6 the key mark.
        const QString nombre = TEstructurasTablas::AjustarNombreColumna(CampoDeLinea(3, linea));
        if (CampoDeLinea(1, linea) == QLatin1String("C") && CampoDeLinea(6, linea) != QLatin1String("*")
            && !actuales.contains(nombre, Qt::CaseInsensitive))
            faltan << linea;
    }
    bool ok = true;
    // Clears the result along with each warning, and no later success sets it back: one failed
    // column makes the answer false even if the rest are added.
    const auto avisar = [&ok](const QString& Texto) {
        ok = false;
        MensajeAviso(Texto);
    };
    for (const QString& linea : faltan) {
        const QString nombre = TEstructurasTablas::AjustarNombreColumna(CampoDeLinea(3, linea));
        const QString definicion = TEstructurasTablas::GetSQLColumnDefinition(linea, Conexion.Dialect());
        // This reason stands when the definition comes back empty, in which case no statement is
        // run; otherwise the engine's own text replaces it.
        QString motivo = QStringLiteral("su definición no es válida");
        if (!definicion.isEmpty()) {
            const fw::db::TDbResult r =
                Conexion.Exec(QStringLiteral("ALTER TABLE ") + tabla + QStringLiteral(" ADD COLUMN ") + definicion);
            // Added by another program meanwhile, it is there as wanted.
            if (r.Ok() || ColumnasTabla(Conexion, tabla).contains(nombre, Qt::CaseInsensitive))
                continue;
            motivo = r.Error.Text;
        }
        avisar(QStringLiteral("¡No se ha podido añadir el campo ") + nombre + QStringLiteral(" a la tabla ") + tabla
               + QStringLiteral("!\r\nMotivo: ") + motivo);
    }
    // Then the indexes the table lacks, made as a new table would have them
    // (one a statement, its name "<table>_<index>"); a database made before
    // an index was added to its table gets it here.
    const auto indicesActuales = [&] {
        QStringList r;
        for (const fw::db::TIndexInfo& i : Conexion.TableCatalog(Conexion.LogicalDatabase(), tabla).Indexes)
            r << i.Name;
        return r;
    };
    // Read once, before the first CREATE INDEX; the lambda is called again only after a failed
    // statement, to see whether the index exists after all.
    const QStringList existentes = indicesActuales();
    QString error;
    // Built from the same lines as the columns. An error is told and makes the answer false, yet
    // whatever statements were returned are still run.
    const QStringList sentencias =
        TEstructurasTablas::GetSentenciasTabla(lineas, Conexion.Dialect(), QStringLiteral("Indices"), &error);
    if (!error.isEmpty())
        avisar(QStringLiteral("¡No se han podido crear los índices de la tabla ") + tabla
               + QStringLiteral("!\r\nMotivo: ") + error);
    // The index name is taken as the third word, counting from 0 as piece 2: "CREATE INDEX
    // ARTICULO_NOMBRE ON …" gives "ARTICULO_NOMBRE". This depends on the statements keeping
    // exactly that opening, with single blanks.
    for (const QString& sentencia : sentencias) {
        // "CREATE INDEX <name> ON …"
        const QString indice = sentencia.section(u' ', 2, 2);
        if (existentes.contains(indice, Qt::CaseInsensitive))
            continue;
        const fw::db::TDbResult r = Conexion.Exec(sentencia);
        if (r.Ok() || indicesActuales().contains(indice, Qt::CaseInsensitive))
            continue;
        avisar(QStringLiteral("¡No se ha podido crear el índice ") + indice + QStringLiteral(" de la tabla ") + tabla
               + QStringLiteral("!\r\nMotivo: ") + r.Error.Text);
    }
    return ok;
}

// Needs both the central data module, which tells whether a table exists, and an open company
// connection. The results for each table are not gathered: one that fails does not stop those
// after it, and the caller gets no answer about it.
void CompletarTablasEmpresa(std::span<const char* const> Tablas)
{
    TContextoDatos* contexto = ContextoDatos();
    TZRBDatabase* base = contexto ? contexto->Database() : nullptr;
    fw::db::TDbConnection* c = base ? base->Conexion() : nullptr;
    if (!ModuloDatos || !c)
        return;
    for (const char* tabla : Tablas) {
        const QString nombre = QLatin1String(tabla);
        // A missing table is made whole from the structure files, so it needs no completing
        // afterwards; only an existing one is compared column by column.
        if (!ModuloDatos->ExisteTabla(nombre))
            contexto->CreacionTablaOK(nombre, QStringLiteral("Database"), QString(), 0);
        else
            AgregarColumnasQueFaltenOK(*c, contexto->EstructurasTablas(), nombre);
    }
}
