#pragma once
// The general search: the statement built from what the user typed in the
// search dialog (TfGENEBUSG), and the entry routines through which forms and
// business routines ask for a record of a table.
//
// What the user types never becomes SQL text. The words are matched with
// LIKE against the columns of the table joined into one text, each word a
// bound pattern in which "%", "_" and the escape character itself stand for
// themselves (ESCAPE '!', which both engines read); only "**" stands for any
// run of characters. Accents and case are taken off both sides: the typed
// words here, the joined columns in SQL (LOWER and REPLACE, portable). The
// field filters bind their bounds with the type of their column. Column
// and table names reach the statement only when they are plain identifiers
// (the catalog's); the caller's restrictive condition is program text.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TZRBTable;
namespace fw::db {
class TDialect;
}

namespace fw::busqueda {

// One column of the table as the extended column list gives it: name, type
// name ("ftString", "ftMemo", "ftDateTime", "ftInteger", "ftSmallInt",
// "ftFloat", "ftUnknown") and length.
struct TCampoBusqueda {
    QString Nombre;
    QString Tipo;
    int Longitud = 0;
};

// The lines "Nombre,Tipo,Longitud" of the column list; a line whose name is
// not a plain identifier is left out.
QList<TCampoBusqueda> LeerListaCampos(const QString& Lineas);
const TCampoBusqueda* BuscarCampo(const QList<TCampoBusqueda>& Campos, const QString& Nombre);

// A plain SQL identifier (fw::db::EsIdentificadorSQL); with the second
// form, optionally qualified once ("BASE.TABLA").
bool EsIdentificadorSQL(const QString& Nombre);
bool EsNombreTablaSQL(const QString& Nombre);

// A piece of a WHERE clause and the values of its "?", in order.
struct TCondicionSQL {
    QString Texto;
    QVariantList Parametros;
    bool Vacia() const { return Texto.isEmpty(); }
};

// The typed text as the patterns compare it: lower case, acute accents and
// the diaeresis off (á → a, Ü → u).
QString NormalizarTextoBusqueda(const QString& Texto);
// The SQL expression that gives a text expression the same form.
QString ExpresionNormalizada(const QString& Expresion);
// A LIKE pattern (ESCAPE '!') in which only "**" matches any run.
QString PatronLike(const QString& Texto);

// The word condition: the words of Palabras (separated by ",", each as typed,
// blanks included; empty ones ignored) against the columns joined by a
// blank. A word that starts with "¬" must not occur. A leading "&" joins
// the words with AND, otherwise OR. Empty when there are no columns or words.
TCondicionSQL CondicionPalabras(const QList<TCampoBusqueda>& Columnas, const QString& Palabras);

// The bounds of a field filter value: ">x" from x on, "<x" up to x,
// "x..y" from x to y, "a**b" a pattern, anything else equal; a leading "¬"
// negates the whole condition.
struct TLimitesFiltro {
    bool Patron = false;
    bool TieneInferior = false;
    bool TieneSuperior = false;
    QString Inferior;
    QString Superior;
};
TLimitesFiltro LimitesFiltro(const QString& Valor);
// The field filter condition of the "Campo=Valor" lines with a value, in
// list order, AND-joined; each bound bound as a value of its column's type
// (Columnas; a column it does not know is compared as text).
TCondicionSQL CondicionFiltroCampos(const QStringList& FiltroCampos, const QList<TCampoBusqueda>& Columnas);
// A bound as a value of the column's type (the text when it does not read).
QVariant ValorFiltro(const QString& Texto, const TCampoBusqueda* Campo);

// Checks a search before it runs; shows a message for every bad bound and
// answers false when any failed. A direct search ("*" followed by values
// separated by "," or ";") first puts its values, in order, into the lines
// of FiltroCampos, which start again from FiltroCamposInicial.
bool ValidarBusqueda(const QString& TextoABuscar, const QList<TCampoBusqueda>& ListaCampos,
                     const QStringList& FiltroCamposInicial, QStringList& FiltroCampos);

// What a search needs to build its statement.
struct TPeticionBusqueda {
    QString NombreTabla;
    QString CamposVisibles; // comma list; empty or unknown columns: "*"
    QString FiltroRestrictivo; // the caller's condition
    QString TextoABuscar; // as typed, with its mode prefix
    QStringList FiltroCampos; // "Campo=Valor" lines
    QList<TCampoBusqueda> ListaCampos; // the columns the user may see: words match them
    QList<TCampoBusqueda> Columnas; // every column: the types of the field filters
    QStringList CamposIndice; // the primary key: the order of the rows
    int MaximoRegistros = 100; // 0: every row
};
struct TSentenciaBusqueda {
    QString SQL;
    QVariantList Parametros;
};
// The SELECT of a search; an empty SQL when the table name is no plain
// identifier. The row limit comes from Dialecto (" LIMIT n" without one).
TSentenciaBusqueda SentenciaBusqueda(const TPeticionBusqueda& Peticion, const fw::db::TDialect* Dialecto);

// The column of a limited search text ("Buscar en Columna>> palabras"),
// empty for another text; and the words after ">>", trimmed.
QString ColumnaBusquedaLimitada(const QString& TextoABuscar);
QString PalabrasBusquedaLimitada(const QString& TextoABuscar);

// The stored settings of every table (the user's "DatosBusquedaG"):
// entries separated by ",", each the table key, ":" and one group
// "(Clave:Valor)" per setting. The value of the group Clave in the entry of
// ClaveTabla; false when there is none.
bool ValorGrupoConfiguracion(const QString& Datos, const QString& ClaveTabla, const QString& Clave, QString& Valor);
// Datos with the entry of the same table as Entrada ("TABLA:(…)…") replaced
// by it, or Entrada added at the end.
QString SustituirEntradaConfiguracion(const QString& Datos, const QString& Entrada);

} // namespace fw::busqueda

// ---- Entry routines ----
// Each shows the general search dialog (the classic one, TfGENEBUSQ, when
// BusquedaClasicaActivada of the INI's "Configuración" is "SI", which opens
// with the datum given or the open table's current key) on a table and answers the chosen
// row's values: nothing (std::nullopt) when the table name is empty or the
// user leaves without choosing; otherwise one element per line of the
// dialog's answer: the primary key values of a table as they are stored (an
// empty value empty, a key stored as "NULL" is "NULL"),
// "Columna=valor" lines of a view, or one "v1|v2" line per row chosen with
// "Multiseleccion" in Opciones. Indice is the caller's search index (the
// user's own for the table wins); no step depends on it.
void BuscarEnTabla(const QString& NombreTabla, int Indice, const QString& Opciones,
                   std::optional<QStringList>& Resultado);
// Filtro: a condition on the table written by the program.
void BuscarEnTablaConFiltro(const QString& NombreTabla, int Indice, const QString& Filtro, const QString& Opciones,
                            std::optional<QStringList>& Resultado);
// Dato: the text the dialog opens with.
void BuscarEnTablaConFiltroYDato(const QString& NombreTabla, int Indice, const QString& Filtro, const QString& Dato,
                                 const QString& Opciones, std::optional<QStringList>& Resultado);
// Opciones: Name=Value lines "Filtro", "CamposVisibles", "DatoABuscarPorDefecto",
// "IndiceBusqueda" (and the dialog's own options).
void BuscarEnTablaConOpciones(const QString& NombreTabla, const QString& Opciones,
                              std::optional<QStringList>& Resultado);
// The search on the table of an open keyed table, which is then moved to the
// chosen row. True when it stands on it (or, with "Multiseleccion", when rows
// were chosen: the table is not moved, and the lines hold the keys as they
// are stored). A chosen row the table cannot reach is told with "¡No ha sido
// posible encontrar el dato solicitado!".
bool BuscarEnTablaAbierta(TZRBTable* Tabla, int Indice, const QString& Opciones, std::optional<QStringList>& Resultado);
bool BuscarEnTablaAbiertaConFiltro(TZRBTable* Tabla, int Indice, const QString& Filtro, const QString& Opciones,
                                   std::optional<QStringList>& Resultado);
