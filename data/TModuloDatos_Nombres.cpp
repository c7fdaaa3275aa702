// Names of tables, indexes and database objects, the columns of tables
// read from the catalog of the engine through its dialect, and the switch
// of a keyed table to another index.
#include "data/TModuloDatos.h"

#include "data/TModuloDatos_Interno.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/BasesDatos.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"

#include <QRegularExpression>

using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace moduloDatosNombres {

// The type word and the length in bytes that the column lists have always
// shown; a text of unlimited length is a memo.
QString TipoCampoCatalogo(const fw::db::TColumnInfo& Columna)
{
    switch (Columna.Kind) {
    case TColumnKind::Memo:
        // This entry carries its own semicolon, so a memo column followed by another one leaves
        // ";;" in a joined list, and a memo in last place leaves a final ";". Code that splits or
        // rewrites the list has to cope with the empty piece.
        return QStringLiteral("ftMemo,10;");
    case TColumnKind::Text:
        // PostgreSQL's citext has no length: 0 there.
        return QStringLiteral("ftString,") + QString::number(Columna.Size);
    case TColumnKind::DateTime:
        return QStringLiteral("ftDateTime,8");
    case TColumnKind::Integer:
        return QStringLiteral("ftInteger,4");
    case TColumnKind::SmallInt:
        return QStringLiteral("ftSmallInt,2");
    case TColumnKind::Decimal:
    case TColumnKind::Float: {
        const int digitos = Columna.Size;
        // The digits pick a storage size in steps: 9 digits give 5 bytes, 12 give 9, 25 give 13
        // and 30 give 17. A size of zero or less counts as unknown and takes the largest step, 17.
        const int bytes = digitos <= 0 ? 17 : digitos <= 9 ? 5 : digitos <= 19 ? 9 : digitos <= 28 ? 13 : 17;
        return QStringLiteral("ftFloat,") + QString::number(bytes);
    }
    // A kind without a word of its own still gets an entry, so the column keeps its place in the
    // extended list.
    default:
        return QStringLiteral("ftUnknown,0");
    }
}

} // namespace moduloDatosNombres

using namespace moduloDatosNombres;

// Gives the name to write in a statement. A temporary table loses its own qualifier and takes the
// alias of the general database; for the rest just the text "dbo." goes, so "BASE.dbo.PEDIDOS"
// becomes "BASE.PEDIDOS".
QString TModuloDatos::NombreTablaReal(const QString& NombreTabla)
{
    const QString original = NombreTablaOriginal(NombreTabla);
    // Temporary tables live in the general database; qualified, they are
    // reached from every connection.
    if (EsTablaTemporal(NombreTabla))
        return AliasBaseDatosGeneral() + QLatin1Char('.') + original;
    QString nombre = NombreTabla;
    nombre.remove(QStringLiteral("dbo."));
    return nombre;
}

QString TModuloDatos::NombreTablaOriginal(const QString& NombreTabla)
{
    // Without a dot lastIndexOf gives -1, so the cut starts at 0 and the whole name comes back.
    return NombreTabla.mid(NombreTabla.lastIndexOf(QLatin1Char('.')) + 1);
}

// Builds the index name from the bare table name: "BASE.PEDIDOS" with "Fecha" gives
// "PEDIDOS_Fecha", and with an empty suffix or "<Primary>" it gives "PEDIDOS_Clave1". The suffix
// is added as it comes, so a full index name passed here would get the table twice.
QString TModuloDatos::IndexNameReal(const QString& NombreTabla, const QString& Sufijo)
{
    const QString tabla = NombreTablaOriginal(NombreTabla);
    if (Sufijo.isEmpty() || Sufijo == QLatin1String("<Primary>"))
        return tabla + QStringLiteral("_Clave1");
    return tabla + QLatin1Char('_') + Sufijo;
}

// Lists the columns of one table from the catalog, or, for names separated by commas, the columns
// that all those tables share, by calling itself once per table. A failed read is returned as a
// text that begins with "Error.", not thrown, so callers have to test the result before taking it
// for field names.
QString TModuloDatos::NombreCamposTabla(const QString& NombreTabla, const QString& Opciones)
{
    if (NombreTabla.contains(QLatin1Char(','))) {
        const QStringList tablas = NombreTabla.split(QLatin1Char(','));
        // The lists of the other tables are read once, before the loop over the first table, so
        // the catalog is not asked again for each field.
        QList<QStringList> otras;
        for (int i = 1; i < tablas.size(); ++i)
            otras << NombreCamposTabla(tablas[i].trimmed(), Opciones).split(QLatin1Char(';'));
        QString resultado;
        for (const QString& campo : NombreCamposTabla(tablas.first().trimmed(), Opciones).split(QLatin1Char(';'))) {
            // The name ends at the first comma, which works for plain entries and for extended
            // ones such as "Codigo,ftInteger,4". Types are not compared: the entry kept is the one
            // of the first table, in its order.
            const QString nombre = campo.section(QLatin1Char(','), 0, 0);
            if (nombre.isEmpty())
                continue;
            bool enTodas = true;
            for (const QStringList& lista : otras) {
                bool esta = false;
                for (const QString& otro : lista)
                    esta = esta || otro.section(QLatin1Char(','), 0, 0).compare(nombre, Qt::CaseInsensitive) == 0;
                enTodas = enTodas && esta;
            }
            // Each shared entry is closed with a semicolon, so this list ends in one, while the
            // list of a single table is joined without it.
            if (enTodas)
                resultado += campo + QLatin1Char(';');
        }
        return resultado;
    }

    // The database of the table: temporary and general tables in the
    // general database, "BASE.TABLA" in BASE, others in the company's.
    QString nombreDatabase = QStringLiteral("Database");
    QString tabla = NombreTabla;
    // The order of these tests matters: a temporary or general table goes to the general database
    // even when its name is qualified, and the qualifier counts as a database name just for the
    // others.
    if (EsTablaTemporal(NombreTabla)) {
        nombreDatabase = QStringLiteral("?") + AliasBaseDatosGeneral();
        tabla = NombreTablaOriginal(NombreTabla);
    } else if (EsTablaBaseDatosGeneral(NombreTabla)) {
        nombreDatabase = QStringLiteral("DatabaseGeneral");
        tabla = NombreTablaOriginal(NombreTabla);
    } else if (NombreTabla.contains(QLatin1Char('.'))) {
        nombreDatabase = QStringLiteral("?") + NombreTabla.section(QLatin1Char('.'), 0, 0);
        tabla = NombreTablaOriginal(NombreTabla);
    }
    // The options are read before the catalog is asked: one adds type and length to each name, the
    // other leaves the memo columns out.
    const bool extendida = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("CfgExtendida"));
    const bool sinMemos = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("SinMemos"));

    QList<fw::db::TColumnInfo> columnas;
    // Declared outside the try so that a connection it comes to own lasts while the columns are
    // read through the plain pointer.
    std::unique_ptr<TDbConnection> propia;
    try {
        TDbConnection* c = ConexionDeNombre(nombreDatabase, propia);
        columnas = c->Dialect().Columns(*c, c->LogicalDatabase(), tabla);
    } catch (const std::exception& e) {
        return QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ")
               + fw::moduloDatos::MotivoExcepcion(e);
    }
    QStringList items;
    for (const fw::db::TColumnInfo& c : columnas) {
        if (sinMemos && c.Kind == TColumnKind::Memo)
            continue;
        items << (extendida ? c.Name + QLatin1Char(',') + TipoCampoCatalogo(c) : c.Name);
    }
    return items.join(QLatin1Char(';'));
}

// Gives the same columns as NombreCamposTabla, one per line. It also accepts the phrase "Sin
// Campos Memo", which is turned into the option word that NombreCamposTabla looks for.
QString TModuloDatos::ListaCamposTabla(const QString& NombreTabla, const QString& Condiciones)
{
    QString condiciones = Condiciones;
    const int i = condiciones.indexOf(QStringLiteral("Sin Campos Memo"));
    if (i >= 0)
        condiciones.replace(i, QStringLiteral("Sin Campos Memo").size(), QStringLiteral("SinMemos"));
    QString lista = NombreCamposTabla(NombreTabla, condiciones);
    // Double semicolons, left by memo entries in the extended form, have to go before the next
    // step, or each would become an empty line.
    ReemplazarRepetido(QStringLiteral(";;"), QStringLiteral(";"), lista, lista);
    lista.replace(QLatin1Char(';'), QStringLiteral("\r\n"));
    QuitarCRLFFinal(lista, lista);
    return lista;
}

// Names the columns that both tables have, without regard to case, in the order and spelling of
// the first table and separated by commas. Both are looked up through the "Database" connection
// with their names as given; a failure comes back as an "Error." text.
QString TModuloDatos::GetCommonFields(const QString& NombreTabla1, const QString& NombreTabla2,
                                      const QString& CamposAExcluir)
{
    QStringList comunes;
    std::unique_ptr<TDbConnection> propia;
    try {
        TDbConnection* c = ConexionDeNombre(QStringLiteral("Database"), propia);
        const QList<fw::db::TColumnInfo> segunda = c->Dialect().Columns(*c, c->LogicalDatabase(), NombreTabla2);
        for (const fw::db::TColumnInfo& a : c->Dialect().Columns(*c, c->LogicalDatabase(), NombreTabla1))
            for (const fw::db::TColumnInfo& b : segunda)
                if (a.Name.compare(b.Name, Qt::CaseInsensitive) == 0) {
                    comunes << a.Name;
                    // One match is enough; going on could add the same name again.
                    break;
                }
    } catch (const std::exception& e) {
        return QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ")
               + fw::moduloDatos::MotivoExcepcion(e);
    }
    // Spaces around the excluded names are trimmed, so "Codigo, Fecha" works like "Codigo,Fecha".
    // Names that are not in the list are passed over.
    for (const QString& excluido : CamposAExcluir.split(QLatin1Char(','), Qt::SkipEmptyParts))
        for (int i = 0; i < comunes.size(); ++i)
            if (comunes[i].compare(excluido.trimmed(), Qt::CaseInsensitive) == 0) {
                comunes.removeAt(i);
                // The removal shifts the later positions, so the scan ends here instead of going
                // on with a stale index.
                break;
            }
    return comunes.join(QLatin1Char(','));
}

// Finds the first table after a FROM that is not one noted from a subquery, and returns it in
// upper case. In "SELECT A, (SELECT MAX(N) FROM LINEAS WHERE P = 1) FROM PEDIDOS", LINEAS is noted
// first and skipped, and PEDIDOS is the answer.
QString TModuloDatos::GetMainSQLTable(const QString& SentenciaSQL)
{
    const QString texto = QLatin1Char(' ') + SentenciaSQL + QLatin1Char(' ');
    const auto opciones = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    auto primeraPalabraTras = [](const QString& Trozo) {
        const QString sup = Trozo.toUpper();
        const int desde = sup.indexOf(QStringLiteral(" FROM "));
        const QString resto = sup.mid(desde + 6).trimmed();
        const int blanco = resto.indexOf(QRegularExpression(QStringLiteral("\\s")));
        return blanco < 0 ? resto : resto.left(blanco);
    };

    // Each noted name stands between commas, so the later search matches whole names: LIN is not
    // found inside ",LINEAS,".
    QString excluidas = QStringLiteral(",");
    static const QRegularExpression subconsulta(QStringLiteral("\\(\\s*SELECT.*?\\sFROM\\s.*?\\)"));
    QRegularExpression sub(subconsulta.pattern(), opciones);
    for (auto it = sub.globalMatch(texto); it.hasNext();)
        excluidas += primeraPalabraTras(it.next().captured(0)) + QLatin1Char(',');

    QRegularExpression desde(QStringLiteral("\\s*FROM\\s*\\w*"), opciones);
    for (auto it = desde.globalMatch(texto); it.hasNext();) {
        QString trozo = it.next().captured(0).toUpper();
        const int i = trozo.indexOf(QStringLiteral("FROM"));
        QString palabra = trozo.mid(i + 4).trimmed();
        const int blanco = palabra.indexOf(QLatin1Char(' '));
        if (blanco >= 0)
            palabra = palabra.left(blanco);
        // The word is empty when FROM is followed by a parenthesis, as with a derived table; the
        // search then moves on to the next FROM.
        if (!palabra.isEmpty() && !excluidas.contains(QLatin1Char(',') + palabra + QLatin1Char(',')))
            return palabra;
    }
    return QString();
}

// Classifies an object by asking the catalog for tables first and by the prefix of its name
// afterwards, so a table is told as "Table" even if its name starts like a view or a function.
QString TModuloDatos::TipoObjetoSQLServer(const QString& NombreObjeto, const QString& NombreDatabase)
{
    QString nombre = NombreObjeto;
    nombre.remove(QLatin1Char('['));
    nombre.remove(QLatin1Char(']'));
    nombre.remove(QStringLiteral("dbo."));
    QString database = NombreDatabase.isEmpty() ? QStringLiteral("Database") : NombreDatabase;
    const QString general = AliasBaseDatosGeneral();
    // The alias must not be empty here: the prefix tested would otherwise be a lone dot. A name
    // qualified with it is looked up without the alias in the general database.
    if (!general.isEmpty() && nombre.startsWith(general + QLatin1Char('.'))) {
        nombre = nombre.mid(nombre.indexOf(QLatin1Char('.')) + 1);
        database = QStringLiteral("DatabaseGeneral");
    }

    auto esTabla = [&](const QString& Database) {
        std::unique_ptr<TDbConnection> propia;
        try {
            TDbConnection* c = ConexionDeNombre(Database, propia);
            return c->Dialect().Tables(*c, c->LogicalDatabase()).contains(nombre, Qt::CaseInsensitive);
        } catch (const std::exception&) {
            // A connection or catalog that fails counts as "not a table", so the classification
            // goes on with the prefixes instead of stopping.
            return false;
        }
    };
    if (esTabla(database))
        return QStringLiteral("Table");
    if (nombre.startsWith(QLatin1String("fnTalven")))
        return QStringLiteral("Function");
    if (nombre.startsWith(QLatin1String("spTalven")))
        return QStringLiteral("Stored Procedure");
    if (nombre.startsWith(QLatin1String("vwTalven")))
        return QStringLiteral("View");
    // A second look in the general database, skipped when the first one was already made there.
    // The catalog query stands last so that it runs just when the cheaper tests hold.
    if (database != QLatin1String("DatabaseGeneral") && EsTablaBaseDatosGeneral(nombre)
        && esTabla(QStringLiteral("DatabaseGeneral")))
        return QStringLiteral("Table");
    return QStringLiteral("Other");
}

QString TModuloDatos::IndexNameReal(TZRBTable* Tabla, const QString& Sufijo)
{
    // Without a table there is no name to put in front, so the suffix comes back unchanged.
    if (!Tabla)
        return Sufijo;
    // A table that has no index at all is ordered by no name of ours.
    if (Tabla->Active() && Tabla->IndexFieldCount() == 0)
        return Sufijo;
    return IndexNameReal(Tabla->TableName(), Sufijo);
}

// Returns true when the table already has the order asked for or has taken it, and false when
// there is no table, the index is not in the catalog's list or the change throws. After a failed
// change it tries to put the previous order back.
bool TModuloDatos::CambiarIndiceTabla(TZRBTable* Tabla, const QString& Indice)
{
    if (!Tabla)
        return false;
    const QString nombre = IndexNameReal(Tabla, Indice);
    const QString actualIndice = Tabla->IndexName();
    const QString actualCampos = Tabla->IndexFieldNames();
    // The shortcut applies just when no field list sets the order. An index name without an
    // underscore is completed first, so "Fecha" on PEDIDOS compares as "PEDIDOS_Fecha" and an
    // empty one as "PEDIDOS_Clave1".
    if (actualCampos.isEmpty()) {
        const QString actual =
            actualIndice.contains(QLatin1Char('_')) ? actualIndice : IndexNameReal(Tabla, actualIndice);
        if (actual.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    }

    // An index the catalog does not know is refused before the order moves:
    // the table would otherwise fall back to no order at all.
    const QStringList indices = Tabla->ListaCamposIndices();
    // An empty list gives nothing to check against, and a "_Clave1" name is not looked up either;
    // both go straight to the change, where a failure is caught.
    if (!indices.isEmpty() && !nombre.endsWith(QLatin1String("_Clave1"), Qt::CaseInsensitive)) {
        const QString tabla = NombreTablaOriginal(Tabla->TableName());
        bool existe = false;
        for (const QString& linea : indices) {
            const QString indice = linea.section(QLatin1Char('='), 0, 0);
            // The second comparison serves the case where IndexNameReal handed back the bare
            // suffix: the list may hold it with the table in front.
            existe = existe || indice.compare(nombre, Qt::CaseInsensitive) == 0
                     || indice.compare(tabla + QLatin1Char('_') + nombre, Qt::CaseInsensitive) == 0;
        }
        if (!existe)
            return false;
    }
    try {
        Tabla->SetIndexName(nombre);
        return true;
    } catch (const std::exception&) {
        try {
            // The order was set either by fields or by an index name, so the one that was in force
            // is the one written back.
            if (actualCampos.isEmpty())
                Tabla->SetIndexName(actualIndice);
            else
                Tabla->SetIndexFieldNames(actualCampos);
        } catch (const std::exception&) {
            // The table stays as the failure left it.
            fw::dataset::FalloTolerado("index put back after a failure passed on");
        }
        return false;
    }
}
