#pragma once
// The users' own reports and stored statements as texts: the definition of
// a designed report (its seven lists, column widths, options, users and
// applications) as stored in FILTRO.Instrucciones, the statement built from
// its lists, the variables and titles found in a statement, its page for the
// SQL view, and the checks a stored statement passes before it runs.
//
// A report's items keep the designer's forms (titles as 'Total'); the
// statement built from them writes titles as quoted identifiers ("Total"),
// which both engines take as column names, in the select list as in the
// order clause.
#include <QString>
#include <QStringList>

namespace fw::informes {

inline const QString TipoInformes = QStringLiteral("GeneradorInformes");
inline const QString TipoConsultasSQL = QStringLiteral("SQL");
inline constexpr int LongitudMaximaNombre = 100;

struct TDefinicionInforme {
    QStringList Tablas, Columnas, Restricciones, Ordenacion, Vinculos, Grupos, Sumatorios;
    QString FormatoColumnas;
    QString Opciones;
    QString UsuariosAutorizados;
    QString AplicacionesContenedoras;
};

// The eleven Clave=Valor lines, CR LF between them. A comma inside an item
// of any of the seven lists is written "[coma]", so that every item reads
// back whole.
QString TextoDefinicion(const TDefinicionInforme& Definicion);
// A stored definition: missing keys give empty lists; "[coma]" reads as ",".
TDefinicionInforme LeerDefinicion(const QString& Instrucciones);
// The value of a key of a Clave=Valor text (empty when missing).
QString ValorClave(const QString& Texto, const QString& Clave);
// The text with the key set to Valor: a line replaced in place, a missing
// one appended, an empty value removes the line.
QString AsignarClave(const QString& Texto, const QString& Clave, const QString& Valor);

// The statement of the lists: one clause a line, each ended by CR LF; empty
// with nothing defined.
QString ConstruirSentenciaSQL(const TDefinicionInforme& Definicion);
// The text of a column, order or group item with its single-quoted title
// written as a quoted identifier.
QString TituloComoIdentificador(const QString& Item);

// The variable references of a statement (":#Año", ":&Desde"…), each once
// per mark, marks in the order #, &, $, *, names in order of appearance.
QStringList VariablesSentenciaSQL(const QString& Sentencia);
// The column titles of a statement, each as written there (quoted).
QStringList TitulosSentenciaSQL(const QString& Sentencia);
// The statement as the HTML page of the SQL view: the text escaped first,
// then keywords in bold, titles in blue and variables in red.
QString SentenciaSQLEnHTML(const QString& Sentencia, const QString& ColorFondo = QStringLiteral("C0C0C0"),
                           const QString& ColorTexto = QStringLiteral("000000"));
// The title of a column item: the text after " AS " without quotes, or the
// field's name abbreviated.
QString TituloColumna(const QString& Item);

// A statement that reads: with its line breaks as blanks, trimmed and
// upper-cased, it begins with SELECT or WITH.
bool EsConsulta(const QString& Sentencia);
// One statement only: no ";" outside literals, quoted names and comments
// but a last one followed by nothing.
bool EsSentenciaUnica(const QString& Sentencia);

} // namespace fw::informes
