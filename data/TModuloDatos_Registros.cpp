// Record lookups by key position: whether a record exists, where it is and
// what some of its fields hold, for a caller that holds the table open or
// only knows its name. Key values travel as bound parameters in the kind
// of their column; names reach SQL only when they are plain identifiers.
#include "data/TModuloDatos.h"

#include "data/FalloSentencia.h"
#include "data/ResultadoConsulta.h"
#include "data/SeparadoresClave.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "data/TZRBTable_Interno.h"
#include "helpers/BasesDatos.h"
#include "helpers/Fechas.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <QDate>

using fw::dataset::TField;
using fw::db::TColumnKind;
using fw::db::TDbConnection;

namespace moduloDatosRegistros {

// Gives the token at Indice, counted from 0, without trimming it. NombresHastaVacio stops only on
// an empty token, so it relies on an index past the last token leaving t empty.
QString TokenPosicion(int Indice, const QString& Texto)
{
    QString t;
    ExtraerToken(Indice, Texto, QStringLiteral(";"), t);
    return t;
}

// The ";"-separated names up to the first empty one.
QStringList NombresHastaVacio(const QString& Lista)
{
    QStringList r;
    // The loop has no upper bound; the first blank token ends it. "A;B;;C" gives A and B, and C is
    // dropped.
    for (int i = 0;; ++i) {
        const QString t = TokenPosicion(i, Lista).trimmed();
        if (t.isEmpty())
            return r;
        r << t;
    }
}

// An empty list counts as invalid, because a SELECT needs at least one column. A caller for which
// no names is a legal request must test for that before calling, as ConsultarRegistro does with
// its position fields.
bool NombresValidos(const QStringList& Nombres)
{
    for (const QString& n : Nombres)
        if (!fw::moduloDatos::EsNombreCampoValido(n))
            return false;
    return !Nombres.isEmpty();
}

// Looks a column up by name without regard to case. A name absent from the list is still answered,
// as a text column under the name given, so its value is bound as text and an empty value becomes
// "= ?" and not IS NULL in Comparacion.
fw::db::TColumnInfo ColumnaDe(const QList<fw::db::TColumnInfo>& Columnas, const QString& Nombre)
{
    for (const fw::db::TColumnInfo& c : Columnas)
        if (c.Name.compare(Nombre, Qt::CaseInsensitive) == 0)
            return c;
    fw::db::TColumnInfo c;
    c.Name = Nombre;
    c.Kind = TColumnKind::Text;
    return c;
}

// Reads the column list of a table whose name may carry its database. "X.dbo.T" becomes "X.T" and
// is looked up as T in X; "dbo.T" becomes "T" and is looked up in the logical database of the
// connection.
QList<fw::db::TColumnInfo> ColumnasDe(TDbConnection& C, const QString& NombreTabla)
{
    QString n = NombreTabla;
    n.remove(QStringLiteral("dbo."), Qt::CaseInsensitive);
    const QStringList partes = n.split(QLatin1Char('.'));
    return C.Dialect().Columns(C, partes.size() >= 2 ? partes.first() : C.LogicalDatabase(), partes.last());
}

// Names the connection that EjecutarSentenciaSQLParametros must use for a table. The existence
// checks read index and columns through ConexionRegistros but run their SELECT through this name,
// so both have to lead to the same database. Temporary tables are tested first and so never reach
// the general/company choice.
QString NombreConexionTabla(const QString& NombreTabla)
{
    if (EsTablaTemporal(NombreTabla))
        return QStringLiteral("?") + AliasBaseDatosGeneral();
    return EsTablaBaseDatosGeneral(NombreTabla) ? QStringLiteral("DatabaseGeneral") : QStringLiteral("Database");
}

// The kinds of the named columns, in order.
QList<TColumnKind> TiposDe(const QList<fw::db::TColumnInfo>& Columnas, const QStringList& Nombres)
{
    QList<TColumnKind> r;
    for (const QString& n : Nombres)
        r << ColumnaDe(Columnas, n).Kind;
    return r;
}

// The values of a key position for the named columns: a value is never
// cut at a ";" that it holds itself when its key can tell (see
// SeparadoresClave.h).
QStringList ValoresPosicion(const QList<fw::db::TColumnInfo>& Columnas, const QStringList& Nombres,
                            const QString& Posicion)
{
    // Callers read the result with at(i) for every name they passed, so it must hold a value for
    // each name, in the same order.
    return fw::separadoresClave::ValoresClave(Posicion, TiposDe(Columnas, Nombres));
}

// Does the same as ValoresPosicion, but takes the kinds from the fields of the table itself. A
// name without a field adds the Unknown kind and is not left out, since a missing entry would
// shift the kinds of all the names after it.
QStringList ValoresPosicionTabla(const TZRBTable& Tabla, const QStringList& Nombres, const QString& Posicion)
{
    QList<TColumnKind> tipos;
    for (const QString& n : Nombres) {
        const TField* f = Tabla.FindField(n.trimmed());
        tipos << (f ? f->DataType() : TColumnKind::Unknown);
    }
    return fw::separadoresClave::ValoresClave(Posicion, tipos);
}

// Tells the kinds for which an empty string is a storable value. For the other kinds an empty key
// value is searched as NULL.
bool EsTexto(TColumnKind K)
{
    return K == TColumnKind::Text || K == TColumnKind::Memo;
}

// "field = ?" in the kind of the column; an empty value of a column that
// is not a text can only be the missing value.
QString Comparacion(const fw::db::TColumnInfo& Columna, const QString& Valor, QVariantList& Parametros)
{
    // This branch adds no parameter because its text has no "?". Placeholders and Parametros must
    // stay equal in number and order, as the values are bound by position.
    if (Valor.isEmpty() && !EsTexto(Columna.Kind))
        return Columna.Name + QStringLiteral(" IS NULL");
    Parametros << TModuloDatos::ValorClaveDeTexto(Valor, static_cast<int>(Columna.Kind), Columna.Name);
    return Columna.Name + QStringLiteral(" = ?");
}

// A value as the lookups answer it: a time of day as its time.
QString TextoResultado(const QVariant& Valor, const fw::dataset::TFieldDef& Campo)
{
    // Both the kind and the name decide: a date-time column without HORA in its name keeps its
    // full text, and a text column with HORA in its name is left as it is.
    const bool hora = (Campo.DataType == TColumnKind::DateTime || Campo.DataType == TColumnKind::Time)
                      && Campo.Name.toUpper().contains(QStringLiteral("HORA"));
    if (hora && Valor.isValid() && !Valor.isNull()) {
        // The driver value may be a date-time or a bare time. When it does not convert to a valid
        // date-time, the time is read from it directly.
        const QDateTime fh = Valor.toDateTime();
        return fw::HoraRegional(fh.isValid() ? fh.time() : Valor.toTime());
    }
    return TField::TextoDeValor(Valor, Campo.DataType);
}

} // namespace moduloDatosRegistros

using namespace moduloDatosRegistros;

// Opens a second, independent table on a connection that it only borrows: the connection must
// outlive the table returned. The caller owns the table and gets nullptr, not an exception, when
// it cannot be opened.
std::unique_ptr<TZRBTable> TModuloDatos::TablaAuxiliar(TDbConnection& Conexion, const QString& NombreTabla)
{
    // Freshly made: on its primary index, without filter nor range.
    auto t = std::make_unique<TZRBTable>();
    t->SetConexionDirecta(&Conexion);
    t->SetTableName(NombreTabla);
    try {
        t->Open();
    } catch (const std::exception&) {
        return nullptr;
    }
    return t;
}

// ------------------------------------------------------------ existence

bool TModuloDatos::ExisteRegistro(fw::dataset::TDataSet* Tabla, const QString& Posicion)
{
    // Only the table name is taken from the dataset; the search is a separate query, so the
    // caller's cursor does not move. A table gives its name directly and a query through its SQL
    // text. A dataset of another class, or a null one, leaves the name empty and the answer is
    // false.
    QString nombre;
    if (auto* t = qobject_cast<TZRBTable*>(Tabla))
        nombre = t->TableName();
    else if (auto* q = qobject_cast<TZRBQuery*>(Tabla))
        NombreTablaSentencia(q->SQLText(), nombre);
    if (nombre.isEmpty())
        return false;
    return ExisteRegistroSinTabla(nombre, Posicion, QString());
}

// Builds a one-row SELECT with a condition for each key field and answers whether it returned
// anything. The table name is checked first because it is joined into the SQL text, where it
// cannot be a bound parameter. A failure to connect or to read the key also answers false.
bool TModuloDatos::ExisteRegistroSinTabla(const QString& NombreTabla, const QString& Posicion, const QString& Opciones)
{
    if (NombreTabla.isEmpty())
        return false;
    const QString nombre = NombreTablaReal(NombreTabla);
    if (!fw::moduloDatos::EsNombreTablaValido(nombre))
        return false;
    const bool parcial = fw::moduloDatos::OpcionDada(Opciones, QStringLiteral("ClaveParcial"));
    // ConexionRegistros may leave here a connection opened for this call, so it is declared ahead
    // of the pointer c, which may refer to it.
    std::unique_ptr<TDbConnection> propia;
    QString sql;
    QVariantList parametros;
    try {
        TDbConnection* c = ConexionRegistros(nombre, propia);
        const QStringList claves = CamposIndiceEn(*c, nombre, QString());
        if (claves.isEmpty())
            return false;
        const QList<fw::db::TColumnInfo> columnas = ColumnasDe(*c, nombre);
        // A constant is read, not the first key field: a row whose first
        // key value is empty exists all the same.
        sql = QStringLiteral("SELECT 1 FROM ") + nombre + QStringLiteral(" WHERE 1=1");
        const QStringList valoresClave = ValoresPosicion(columnas, claves, Posicion);
        for (int i = 0; i < claves.size(); ++i) {
            const QString& v = valoresClave.at(i);
            // With ClaveParcial, an empty value means "any". For text keys A and B where only A
            // has a value, the condition is "A = ?"; without the option it is "A = ? AND B = ?",
            // with B compared to the empty text. If all the values are empty, only "1=1" is left
            // and any row will do.
            if (parcial && v.isEmpty())
                continue;
            sql += QStringLiteral(" AND ") + Comparacion(ColumnaDe(columnas, claves.at(i)), v, parametros);
        }
        sql += c->Dialect().LimitClause(1);
    } catch (const std::exception&) {
        return false;
    }
    const QString r = EjecutarSentenciaSQLParametros(sql, NombreConexionTabla(nombre), QString(), parametros);
    // The answer is a text: empty when there is no row, and a failure also comes back as text.
    // Without the second test a failed statement would read as a record found.
    return !r.isEmpty() && !EsFalloSentenciaSQL(r);
}

// Does the same check on the fields of the index named in Indice. There is no partial form here:
// an empty value is always compared, as empty text or as NULL. The index need not be unique, since
// one matching row is enough.
bool TModuloDatos::ExisteRegistroSinTablaIndiceAlt(const QString& NombreTabla, const QString& Posicion,
                                                   const QString& Indice)
{
    const QString nombre = NombreTablaReal(NombreTabla);
    if (nombre.isEmpty() || !fw::moduloDatos::EsNombreTablaValido(nombre))
        return false;
    try {
        std::unique_ptr<TDbConnection> propia;
        TDbConnection* c = ConexionRegistros(nombre, propia);
        const QStringList campos = CamposIndiceEn(*c, nombre, Indice);
        // With no index fields there would be nothing after WHERE, so the search stops here.
        if (campos.isEmpty())
            return false;
        const QList<fw::db::TColumnInfo> columnas = ColumnasDe(*c, nombre);
        QStringList condiciones;
        QVariantList parametros;
        const QStringList valoresClave = ValoresPosicion(columnas, campos, Posicion);
        for (int i = 0; i < campos.size(); ++i)
            condiciones << QStringLiteral("(")
                               + Comparacion(ColumnaDe(columnas, campos.at(i)), valoresClave.at(i), parametros)
                               + QStringLiteral(")");
        const QString sql = QStringLiteral("SELECT 1 FROM ") + nombre + QStringLiteral(" WHERE ")
                            + condiciones.join(QStringLiteral(" AND ")) + c->Dialect().LimitClause(1);
        const QString r = EjecutarSentenciaSQLParametros(sql, NombreConexionTabla(nombre), QString(), parametros);
        // A failure is no record.
        return !r.isEmpty() && !EsFalloSentenciaSQL(r);
    } catch (const std::exception&) {
        return false;
    }
}

// ------------------------------------------------------------ locate

bool TModuloDatos::LocalizarRegistro(TZRBTable* Tabla, const QString& Posicion, const QString& Campos)
{
    // Moves the cursor of the caller's own table to the row found. The values of Posicion pair
    // with the names of Campos in order, and an exception on the way is answered as false.
    if (!Tabla)
        return false;
    try {
        if (!Campos.contains(QLatin1Char(';'))) {
            // One field: the whole position is its value.
            const QString campo = Campos.trimmed();
            return Tabla->Locate(campo, ValorClaveDeTexto(ValoresPosicionTabla(*Tabla, {campo}, Posicion).value(0),
                                                          Tabla->FieldByName(campo)));
        }
        QStringList nombres;
        QVariantList valores;
        QStringList tokens = Campos.split(QLatin1Char(';'));
        // Trailing blank names are removed before the position is split, so that "A;B;" asks for
        // two values and not three.
        while (!tokens.isEmpty() && tokens.last().trimmed().isEmpty())
            tokens.removeLast();
        const QStringList textos = ValoresPosicionTabla(*Tabla, tokens, Posicion);
        for (int i = 0; i < tokens.size(); ++i) {
            const QString campo = tokens.at(i).trimmed();
            // A blank name in the middle is skipped only here, after the split, so that it still
            // uses up its value: with "A;;C", A takes textos.at(0) and C takes textos.at(2).
            if (campo.isEmpty())
                continue;
            nombres << campo;
            valores << ValorClaveDeTexto(textos.at(i), Tabla->FieldByName(campo));
        }
        return Tabla->Locate(nombres.join(QLatin1Char(';')), valores);
    } catch (const std::exception&) {
        return false;
    }
}

// Answers only whether the row can be found: the table it is located in is closed when the call
// ends, and no cursor is left on the row.
bool TModuloDatos::LocalizarRegistroSinTabla(const QString& NombreTabla, const QString& Posicion, const QString& Campos)
{
    try {
        const QString nombre = NombreTablaReal(NombreTabla);
        std::unique_ptr<TDbConnection> propia;
        // aux works on the connection that propia may own. Being declared after it, aux is
        // destroyed first, and that order must be kept.
        std::unique_ptr<TZRBTable> aux = TablaAuxiliar(*ConexionRegistros(nombre, propia), nombre);
        return aux && LocalizarRegistro(aux.get(), Posicion, Campos);
    } catch (const std::exception&) {
        return false;
    }
}

// ------------------------------------------------------------ stored rows

QVariant TModuloDatos::MirarRegistro(TZRBTable* Tabla, const QString& Posicion, const QString& Campos)
{
    // Reads through a second table on the same connection, so the caller's Tabla keeps its row,
    // index and filter. The answer is a list of texts, one for each field asked for, or an invalid
    // QVariant when there is no row or something fails.
    if (!Tabla)
        return QVariant();
    try {
        std::unique_ptr<TZRBTable> aux = TablaAuxiliar(ConexionDeTablaZRB(*Tabla), Tabla->TableName());
        if (!aux)
            return QVariant();
        const QStringList claves = aux->NombresCamposIndice();
        QStringList textos = ValoresPosicionTabla(*aux, claves, Posicion);
        // "Ant:" on the last key value asks for the row before it.
        const bool anterior = !textos.isEmpty() && textos.last().startsWith(QStringLiteral("Ant:"));
        // The mark must go before the values are converted to the kind of their field. For
        // "7;Ant:20" the key sought is 7 and 20, and the step back is taken from that row.
        if (anterior)
            textos.last().remove(0, 4);
        QVariantList valores;
        for (int i = 0; i < claves.size(); ++i)
            valores << ValorClaveDeTexto(textos.at(i), aux->FieldByName(claves.at(i)));

        bool encontrado;
        if (claves.isEmpty()) {
            // A table without key fields has nothing to search by, so its first row answers, if it
            // has one.
            encontrado = !aux->Eof();
        } else if (!anterior) {
            encontrado = aux->FindKey(valores);
        } else {
            // The row named must itself exist, as it is the starting point. MoveBy returns the
            // rows really moved, so on the first row of the table it does not give -1 and nothing
            // is found.
            encontrado = aux->FindKey(valores) && aux->MoveBy(-1) == -1;
            // The row before must belong to the same leading key values.
            for (int i = 0; encontrado && i + 1 < claves.size(); ++i) {
                // The last key field is left out, as it is the one that changes. With "B;Ant:1",
                // if the row before is "A;9", the first field differs and there is no answer. A
                // key of one field skips the loop and accepts any row before.
                const TField* campo = aux->FieldByName(claves.at(i));
                const QVariant buscado = valores.at(i);
                const QString a = TextoCampoClave(campo);
                // The value sought is put into text in the same form as the field, a time of day
                // only as its time, because the comparison is between texts. A missing time gives
                // an empty text.
                const QString b = EsCampoHoraDelDia(campo)
                                      ? (buscado.isNull() ? QString()
                                                          : fw::HoraRegional(buscado.toDateTime().isValid()
                                                                                 ? buscado.toDateTime().time()
                                                                                 : buscado.toTime()))
                                      : TField::TextoDeValor(buscado, campo->DataType());
                encontrado = a.compare(b, Qt::CaseInsensitive) == 0;
            }
        }
        if (!encontrado)
            return QVariant();

        QStringList nombres;
        if (Campos.isEmpty()) {
            for (const TField* f : aux->Fields())
                nombres << f->FieldName();
        } else {
            // One closing ";" is allowed: "A;B;" asks for A and B. Blank names elsewhere stay in
            // the list and take a place in the answer.
            nombres = Campos.split(QLatin1Char(';'));
            if (nombres.last().isEmpty())
                nombres.removeLast();
        }
        QVariantList r;
        for (const QString& n : nombres) {
            const TField* f = aux->FindField(n.trimmed());
            // A name that the table does not have gives an invalid value in its place, so the
            // answer keeps the positions of the names asked for.
            r << (f ? QVariant(TextoCampoClave(f)) : QVariant());
        }
        return r;
    } catch (const std::exception&) {
        return QVariant();
    }
}

// Reads the row with a SELECT and not with an open table. Unlike MirarRegistro it does not treat
// "Ant:" specially, and blank names in Campos are dropped without leaving a gap in the answer. An
// empty Campos asks for every column.
QVariant TModuloDatos::MirarRegistroSinTabla(const QString& NombreTabla, const QString& Posicion, const QString& Campos)
{
    const QString nombre = NombreTablaReal(NombreTabla);
    if (!fw::moduloDatos::EsNombreTablaValido(nombre))
        return QVariant();
    QStringList campos;
    if (!Campos.isEmpty()) {
        campos = Campos.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& c : campos)
            c = c.trimmed();
        // A Campos made only of separators, such as ";", leaves no names and is refused here; it
        // is not taken as a request for every column.
        if (!NombresValidos(campos))
            return QVariant();
    }
    try {
        std::unique_ptr<TDbConnection> propia;
        TDbConnection* c = ConexionRegistros(nombre, propia);
        const QStringList claves = CamposIndiceEn(*c, nombre, QString());
        const QList<fw::db::TColumnInfo> columnas = ColumnasDe(*c, nombre);
        QStringList condiciones;
        QVariantList parametros;
        const QStringList valoresClave = ValoresPosicion(columnas, claves, Posicion);
        for (int i = 0; i < claves.size(); ++i) {
            const fw::db::TColumnInfo columna = ColumnaDe(columnas, claves.at(i));
            const QString& v = valoresClave.at(i);
            // This is wider than Comparacion, which for a text column looks only for the empty
            // text.
            if (v.isEmpty()) {
                // An empty key value matches the empty text and the missing value.
                if (EsTexto(columna.Kind)) {
                    condiciones << QStringLiteral("(") + columna.Name + QStringLiteral(" = ? OR ") + columna.Name
                                       + QStringLiteral(" IS NULL)");
                    parametros << QString();
                } else {
                    condiciones << QStringLiteral("(") + columna.Name + QStringLiteral(" IS NULL)");
                }
                continue;
            }
            QVariant valor;
            if (columna.Kind == TColumnKind::DateTime && v.count(QLatin1Char('/')) == 2) {
                // day/month/year, a two-digit year completed to four.
                const QStringList p = v.split(QLatin1Char('/'));
                // QDate takes year, month, day, so the pieces go in reverse: "5/3/2024" gives day
                // 5, month 3. An impossible date such as "31/2/2024" leaves valor invalid, and the
                // general conversion below handles it.
                const QDate d(AnyoCuatroDigitos(p.at(2).trimmed().toInt()), p.at(1).trimmed().toInt(),
                              p.at(0).trimmed().toInt());
                if (d.isValid())
                    valor = QDateTime(d, QTime(0, 0));
            }
            if (!valor.isValid())
                valor = ValorClaveDeTexto(v, static_cast<int>(columna.Kind), columna.Name);
            condiciones << QStringLiteral("(") + columna.Name + QStringLiteral(" = ?)");
            parametros << valor;
        }
        QString sql = QStringLiteral("SELECT ")
                      + (campos.isEmpty() ? QStringLiteral("*") : campos.join(QStringLiteral(", ")))
                      + QStringLiteral(" FROM ") + nombre;
        if (!condiciones.isEmpty())
            sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
        // Empty key values can match several rows, so the order by key decides which one the
        // one-row limit keeps.
        if (!claves.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + claves.join(QStringLiteral(", "));
        sql += c->Dialect().LimitClause(1);
        // A query of the call's own: nothing is kept between calls.
        const TResultadoConsulta r = LeerResultadoConsulta(*c, sql, parametros);
        if (r.Filas.isEmpty())
            return QVariant();
        QVariantList valores;
        for (int i = 0; i < r.Campos.size(); ++i)
            valores << TextoResultado(r.Filas.first().value(i), r.Campos.at(i));
        // A row found is always answered, even if all its values are empty; ConsultarRegistro
        // treats that case as no answer.
        return valores;
    } catch (const std::exception&) {
        return QVariant();
    }
}

// Searches by whatever fields CamposPosicion names, which need not be a key. Only the name and the
// connection of Tabla are used, so it does not have to be open and its cursor is not touched.
QVariant TModuloDatos::ConsultarRegistro(TZRBTable* Tabla, const QString& CamposPosicion,
                                         const QString& ValoresPosicion, const QString& Campos)
{
    if (!Tabla)
        return QVariant();
    try {
        QString nombre = Tabla->TableName();
        nombre.remove(QStringLiteral("dbo."));
        QStringList campos = Campos.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& c : campos)
            c = c.trimmed();
        const QStringList posicion = NombresHastaVacio(CamposPosicion);
        // The two lists have different rules: at least one field must be requested, while an empty
        // position is legal and means a SELECT without WHERE, answered by the first row the server
        // returns.
        if (!fw::moduloDatos::EsNombreTablaValido(nombre) || !NombresValidos(campos)
            || (!posicion.isEmpty() && !NombresValidos(posicion)))
            return QVariant();
        TDbConnection& c = ConexionDeTablaZRB(*Tabla);
        const QList<fw::db::TColumnInfo> columnas = ColumnasDe(c, nombre);
        QString sql = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + nombre;
        QVariantList parametros;
        // The parameter ValoresPosicion hides the function of the same name, so the call needs its
        // namespace.
        const QStringList valoresClave = moduloDatosRegistros::ValoresPosicion(columnas, posicion, ValoresPosicion);
        for (int i = 0; i < posicion.size(); ++i)
            sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
                   + Comparacion(ColumnaDe(columnas, posicion.at(i)), valoresClave.at(i), parametros);
        if (!posicion.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + posicion.join(QStringLiteral(", "));
        sql += c.Dialect().LimitClause(1);
        const TResultadoConsulta r = LeerResultadoConsulta(c, sql, parametros);
        if (r.Filas.isEmpty())
            return QVariant();
        QVariantList valores;
        bool todoVacio = true;
        for (int i = 0; i < r.Campos.size(); ++i) {
            QString t = TextoResultado(r.Filas.first().value(i), r.Campos.at(i));
            // Memo texts come back on one line.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("·"));
            // The pair "\r\n" has to be replaced before the single "\n"; the other way round,
            // "a\r\nb" would keep its "\r" in front of the dot.
            t.replace(QLatin1Char('\n'), QStringLiteral("·"));
            todoVacio = todoVacio && t.isEmpty();
            valores << t;
        }
        // A row whose requested values are all empty reads as no answer.
        return todoVacio ? QVariant() : QVariant(valores);
    } catch (const std::exception&) {
        return QVariant();
    }
}

QVariant TModuloDatos::ConsultarRegistroSinTabla(const QString& NombreTabla, const QString& CamposPosicion,
                                                 const QString& ValoresPosicion, const QString& Campos)
{
    try {
        const QString nombre = NombreTablaReal(NombreTabla);
        std::unique_ptr<TDbConnection> propia;
        TZRBTable portadora; // carries the table and its connection; not opened
        // The connection may belong to propia, which is declared before portadora and therefore
        // outlives it.
        portadora.SetConexionDirecta(ConexionRegistros(nombre, propia));
        portadora.SetTableName(nombre);
        return ConsultarRegistro(&portadora, CamposPosicion, ValoresPosicion, Campos);
    } catch (const std::exception&) {
        return QVariant();
    }
}
