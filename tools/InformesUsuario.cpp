/*
 * Carries a report definition between three forms: the structure, its stored text of "key=value"
 * lines, and the SELECT statement built from it. It also reads finished statements for their
 * variables, quoted titles, kind and number, and renders them as coloured HTML. All of this works
 * on text, without parsing SQL, so the spelling matters: " AS ", " DESC" and the variable marks
 * are found only as written here. The quote reader is shared by building, title search and the
 * single-statement test.
 */
#include "tools/InformesUsuario.h"

#include "helpers/Textos.h"

namespace fw::informesUsuario {

const QString kCRLF = QStringLiteral("\r\n");
const QString kComa = QStringLiteral("[coma]");

// The order is part of the code: TextoDefinicion pairs these keys with its values by position, and
// LeerDefinicion takes the first seven as lists. Insert or move a key only together with both.
const char* const kClaves[] = {"ListaTablas",   "ListaColumnas",       "ListaRestricciones",      "ListaOrdenacion",
                               "ListaVinculos", "ListaGrupos",         "ListaSumatorios",         "FormatoColumnas",
                               "Opciones",      "UsuariosAutorizados", "AplicacionesContenedoras"};

// A comma inside an item is written as the [coma] mark, since the comma ends each item:
// "ROUND(a,2)" and "b" give "ROUND(a[coma]2),b,".
QString UnirLista(const QStringList& Items)
{
    QString r;
    for (QString item : Items)
        r += item.replace(QLatin1Char(','), kComa) + QLatin1Char(',');
    return r;
}

// Undoes UnirLista. The part after the last comma is empty and is skipped, as are empty items.
QStringList PartirLista(const QString& Valor)
{
    QStringList r;
    for (QString item : Valor.split(QLatin1Char(','), Qt::SkipEmptyParts))
        r << item.replace(kComa, QStringLiteral(","));
    return r;
}

// Callers use the result as a separator and step over it as one character, so it must be a single
// character that does not occur in Texto.
QString Marcador(const QString& Texto)
{
    QString c;
    CaracterNoUsado(Texto, c);
    return c;
}

// The quoted title after Inicio (the opening quote's position): its text,
// doubled quotes read as one, and where it ends (after the closing quote).
QString TituloEntreComillas(const QString& Texto, int Inicio, int& Fin)
{
    const QChar comilla = Texto.at(Inicio);
    QString titulo;
    int i = Inicio + 1;
    while (i < Texto.size()) {
        if (Texto.at(i) == comilla) {
            if (i + 1 < Texto.size() && Texto.at(i + 1) == comilla) {
                titulo += comilla;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        titulo += Texto.at(i++);
    }
    // One past the closing quote, or the size of the text when the literal is never closed;
    // callers can go on from here in both cases.
    Fin = i;
    return titulo;
}

// Quotes inside the title are doubled, so that they don't end the identifier early.
QString Identificador(const QString& Titulo)
{
    QString t = Titulo;
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString Reemplazado(QString Texto, const QString& Buscar, const QString& Poner)
{
    return Texto.replace(Buscar, Poner);
}

} // namespace fw::informesUsuario

namespace fw::informes {

using namespace fw::informesUsuario;

// Writes all eleven keys, also those with an empty value. The last four values are already stored
// text and go in without UnirLista.
QString TextoDefinicion(const TDefinicionInforme& d)
{
    const QStringList valores = {UnirLista(d.Tablas),     UnirLista(d.Columnas),     UnirLista(d.Restricciones),
                                 UnirLista(d.Ordenacion), UnirLista(d.Vinculos),     UnirLista(d.Grupos),
                                 UnirLista(d.Sumatorios), d.FormatoColumnas,         d.Opciones,
                                 d.UsuariosAutorizados,   d.AplicacionesContenedoras};
    QStringList lineas;
    for (int i = 0; i < valores.size(); ++i)
        lineas << QLatin1String(kClaves[i]) + QLatin1Char('=') + valores.at(i);
    return lineas.join(kCRLF);
}

// The first line with the key wins. The value is all that follows the first "=", so a link such as
// "A.x=B.x" keeps its own equals sign.
QString ValorClave(const QString& Texto, const QString& Clave)
{
    for (const QString& linea : LineasTexto(Texto))
        if (linea.section(QLatin1Char('='), 0, 0).trimmed().compare(Clave, Qt::CaseInsensitive) == 0)
            return linea.mid(linea.indexOf(QLatin1Char('=')) + 1);
    return QString();
}

// Goes backwards, so that removing a line doesn't shift those still to be visited. The last line
// with the key takes the new value and earlier ones are removed: "Opciones=a", "X=1", "Opciones=b"
// set to c leaves "X=1", "Opciones=c". An empty value removes them all.
QString AsignarClave(const QString& Texto, const QString& Clave, const QString& Valor)
{
    QStringList lineas = LineasTexto(Texto);
    bool puesta = false;
    for (int i = lineas.size() - 1; i >= 0; --i) {
        if (lineas.at(i).section(QLatin1Char('='), 0, 0).trimmed().compare(Clave, Qt::CaseInsensitive) != 0)
            continue;
        if (Valor.isEmpty() || puesta)
            lineas.removeAt(i);
        else
            lineas[i] = Clave + QLatin1Char('=') + Valor;
        puesta = true;
    }
    if (!puesta && !Valor.isEmpty())
        lineas << Clave + QLatin1Char('=') + Valor;
    return lineas.join(kCRLF);
}

TDefinicionInforme LeerDefinicion(const QString& Instrucciones)
{
    TDefinicionInforme d;
    // Same order as the first seven keys; a key missing from the text leaves its list empty.
    QStringList* listas[] = {&d.Tablas,   &d.Columnas, &d.Restricciones, &d.Ordenacion,
                             &d.Vinculos, &d.Grupos,   &d.Sumatorios};
    for (int i = 0; i < 7; ++i)
        *listas[i] = PartirLista(ValorClave(Instrucciones, QLatin1String(kClaves[i])));
    d.FormatoColumnas = ValorClave(Instrucciones, QStringLiteral("FormatoColumnas"));
    d.Opciones = ValorClave(Instrucciones, QStringLiteral("Opciones"));
    d.UsuariosAutorizados = ValorClave(Instrucciones, QStringLiteral("UsuariosAutorizados"));
    d.AplicacionesContenedoras = ValorClave(Instrucciones, QStringLiteral("AplicacionesContenedoras"));
    return d;
}

// Turns a title in single quotes into a quoted identifier and keeps what follows it: T.Nombre AS
// 'Alta' DESC becomes T.Nombre AS "Alta" DESC. The offset 4 is the length of " AS ", which puts
// the reader on the opening quote.
QString TituloComoIdentificador(const QString& Item)
{
    const int as = Item.indexOf(QLatin1String(" AS '"));
    if (as < 0)
        return Item;
    int fin = 0;
    const QString titulo = TituloEntreComillas(Item, as + 4, fin);
    return Item.left(as + 4) + Identificador(titulo) + Item.mid(fin);
}

// Builds the clauses in the order SELECT, FROM or joins, WHERE, ORDER BY, leaving out those
// without items. Grupos, Sumatorios and FormatoColumnas take no part in the statement.
QString ConstruirSentenciaSQL(const TDefinicionInforme& d)
{
    QStringList columnas;
    for (const QString& c : d.Columnas)
        columnas << TituloComoIdentificador(c);
    // Column items are split at their commas and joined again by ", ", as
    // the list is read: an expression keeps its meaning.
    QString sql = QStringLiteral("SELECT ")
                  + columnas.join(QLatin1Char(',')).split(QLatin1Char(','), Qt::SkipEmptyParts).join(u", ") + kCRLF;

    if (d.Vinculos.isEmpty()) {
        if (!d.Tablas.isEmpty())
            sql += QStringLiteral("FROM ") + d.Tablas.join(u", ") + kCRLF;
    } else {
        const QString primera = d.Tablas.value(0);
        sql += QStringLiteral("FROM ") + primera + kCRLF;
        // Stands between the head of each join and its condition, so that the two can be separated
        // again when joins are merged; a blank replaces it at the end.
        const QString m = Marcador(d.Vinculos.join(QString()));
        QStringList lineas;
        for (QString l : d.Vinculos) {
            QString tipo = QStringLiteral("JOIN");
            const int nr = l.indexOf(QLatin1String(" (No Restrictivo)"));
            if (nr >= 0) {
                // 17 is the length of the suffix with its leading blank. It has to go before the
                // link is used as a condition.
                l.remove(nr, 17);
                tipo = QStringLiteral("LEFT JOIN");
            }
            // The table to join is the one on the left of the link, unless that is the table
            // already in FROM; then the right side gives it. With CLIENTE first,
            // CLIENTE.Id=PEDIDO.Cliente joins PEDIDO.
            QString tabla = l.section(QLatin1Char('='), 0, 0).trimmed().section(QLatin1Char('.'), 0, 0);
            if (tabla.compare(primera, Qt::CaseInsensitive) == 0)
                tabla = l.section(QLatin1Char('='), 1).trimmed().section(QLatin1Char('.'), 0, 0);
            lineas << tipo + QLatin1Char(' ') + tabla + QStringLiteral(" ON ") + m + l;
        }
        // Links with the same head become one join with their conditions tied by AND, as a table
        // may not be joined twice under one name. The inner loop runs backwards because it removes
        // lines.
        for (int i = 0; i < lineas.size(); ++i) {
            const QString cabeza = lineas.at(i).section(m, 0, 0);
            for (int j = lineas.size() - 1; j > i; --j)
                if (lineas.at(j).section(m, 0, 0) == cabeza) {
                    lineas[i] += QStringLiteral(" AND ") + lineas.at(j).section(m, 1);
                    lineas.removeAt(j);
                }
        }
        for (const QString& l : lineas)
            sql += Reemplazado(l, m, QStringLiteral(" ")) + kCRLF;
    }
    if (!d.Restricciones.isEmpty())
        sql += QStringLiteral("WHERE ") + d.Restricciones.join(QStringLiteral(" AND ")) + kCRLF;
    if (!d.Ordenacion.isEmpty()) {
        QStringList orden;
        for (const QString& o : d.Ordenacion) {
            if (o.contains(QLatin1String("_Expresion"))) {
                // A computed column is ordered by its title. The " AS " put in front lets
                // TituloComoIdentificador find the quote, and mid(4) takes it off again:
                // X_Expresion AS 'Total' DESC gives "Total" DESC.
                orden << TituloComoIdentificador(QStringLiteral(" AS ") + o.section(QStringLiteral(" AS "), 1)).mid(4);
            } else {
                // Other items keep their first word and the direction, so CLIENTE.Nombre AS 'Alta'
                // DESC orders by CLIENTE.Nombre DESC.
                orden << o.section(QLatin1Char(' '), 0, 0)
                             + (o.contains(QLatin1String(" DESC")) ? QStringLiteral(" DESC") : QString());
            }
        }
        sql += QStringLiteral("ORDER BY ") + orden.join(u", ") + kCRLF;
    }
    if (sql == QStringLiteral("SELECT ") + kCRLF)
        return QString();
    return sql;
}

// Searches one mark after another, so the result is grouped by mark and not in order of
// appearance: "a = :&Desde AND b = :#Num" gives ":#Num", then ":&Desde". Line breaks become blanks
// first, because a name ends at a blank.
QStringList VariablesSentenciaSQL(const QString& Sentencia)
{
    const QString t = Reemplazado(Sentencia, kCRLF, QStringLiteral(" "));
    QStringList r;
    for (const char* marca : {":#", ":&", ":$", ":*"}) {
        const QString m = Marcador(t);
        QString s = Reemplazado(t, QLatin1String(marca), m);
        while (s.contains(m)) {
            const QString resto = s.mid(s.indexOf(m) + 1);
            QString nombre = resto.section(m, 0, 0).section(QLatin1Char(' '), 0, 0);
            if (nombre.endsWith(QLatin1Char(',')))
                nombre.chop(1);
            r << QLatin1String(marca) + nombre;
            // Takes out every occurrence of the variable, so a repeated one is listed once. At
            // least one marker goes in each turn, which ends the loop.
            s.replace(m + nombre, QStringLiteral(" "));
        }
    }
    return r;
}

// Titles come back as written, quotes included, and without repeats, so that they can be searched
// for in the statement again. Aliases without quotes are passed over.
QStringList TitulosSentenciaSQL(const QString& Sentencia)
{
    const QString t = Reemplazado(Sentencia, kCRLF, QStringLiteral(" "));
    QStringList r;
    for (int p = t.indexOf(QLatin1String(" AS ")); p >= 0; p = t.indexOf(QLatin1String(" AS "), p + 4)) {
        const int inicio = p + 4;
        if (inicio >= t.size() || (t.at(inicio) != u'\'' && t.at(inicio) != u'"'))
            continue;
        int fin = 0;
        TituloEntreComillas(t, inicio, fin);
        const QString escrito = t.mid(inicio, fin - inicio);
        if (!r.contains(escrito))
            r << escrito;
    }
    return r;
}

// Titles and variables are read from the original statement and escaped one by one, to match the
// escaped text they are coloured in.
QString SentenciaSQLEnHTML(const QString& Sentencia, const QString& ColorFondo, const QString& ColorTexto)
{
    // The statement is text: escaped before any tag of ours goes in.
    QString s = Sentencia.toHtmlEscaped();
    s.replace(kCRLF, QStringLiteral("<br>"));
    if (const int p = s.indexOf(QLatin1String("SELECT ")); p >= 0)
        s.replace(p, 7, QStringLiteral("<b>SELECT </b>"));
    const std::pair<const char*, const char*> negritas[] = {
        {" AS ", "<b> AS </b>"},   {"FROM ", "<b> FROM </b>"},        {"LEFT ", "<b>LEFT </b>"},
        {"JOIN ", "<b>JOIN </b>"}, {" ON ", "<b> ON </b>"},           {"WHERE ", "<b>WHERE </b>"},
        {" AND ", "<b> AND </b>"}, {"ORDER BY ", "<b>ORDER BY </b>"}, {" DESC", "<b> DESC</b>"}};
    for (const auto& [buscar, poner] : negritas)
        s.replace(QLatin1String(buscar), QLatin1String(poner));
    for (const QString& titulo : TitulosSentenciaSQL(Sentencia)) {
        const QString e = titulo.toHtmlEscaped();
        s.replace(e, QStringLiteral("<font color=\"blue\">") + e + QStringLiteral("</font>"));
    }
    for (const QString& variable : VariablesSentenciaSQL(Sentencia)) {
        const QString e = variable.toHtmlEscaped();
        if (e.size() > 2)
            s.replace(e, QStringLiteral("<font color=\"red\">") + e + QStringLiteral("</font>"));
    }
    return QStringLiteral("<body bgcolor=\"#") + ColorFondo
           + QStringLiteral("\"><font face=\"Verdana\" size=\"1.5\" "
                            "color=\"#")
           + ColorTexto + QStringLiteral("\">") + s + QStringLiteral("</font></body>");
}

QString TituloColumna(const QString& Item)
{
    const int as = Item.indexOf(QLatin1String(" AS "));
    if (as >= 0) {
        QString t = Item.mid(as + 4);
        t.remove(QLatin1Char('\''));
        t.remove(QLatin1Char('"'));
        return t;
    }
    QString abreviado;
    AbreviarNombre(Item.section(QLatin1Char('.'), 1), 1, abreviado);
    return abreviado;
}

// Judges by the opening word alone, in any case and after blanks and line breaks.
bool EsConsulta(const QString& Sentencia)
{
    QString t = Sentencia;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    t = t.trimmed().toUpper();
    return t.startsWith(QLatin1String("SELECT")) || t.startsWith(QLatin1String("WITH"));
}

// Blanks and comments are skipped before the test for text after the end, so "SELECT 1; -- fin" is
// one statement and "SELECT 1; SELECT 2" is not. An empty text counts as one.
bool EsSentenciaUnica(const QString& Sentencia)
{
    const QString& s = Sentencia;
    bool terminada = false; // a ";" seen at the top level
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'-' && i + 1 < s.size() && s.at(i + 1) == u'-') {
            while (i < s.size() && s.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < s.size() && s.at(i + 1) == u'*') {
            const int fin = s.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment takes up the rest of the text, so the answer depends only on
            // whether a ";" came before it.
            if (fin < 0)
                return !terminada;
            i = fin + 1;
            continue;
        }
        if (c.isSpace())
            continue;
        if (terminada)
            return false; // something after the end of the first statement
        if (c == u';') {
            terminada = true;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            int fin = 0;
            TituloEntreComillas(s, i, fin);
            // Rests on the closing quote, as the loop adds one. A ";" within quotes is thus never
            // seen.
            i = fin - 1;
            continue;
        }
        if (c == u'$') {
            // A dollar-quoted body ($$…$$ or $tag$…$tag$).
            int j = i + 1;
            while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == u'_'))
                ++j;
            if (j < s.size() && s.at(j) == u'$') {
                const QString etiqueta = s.mid(i, j - i + 1);
                const int fin = s.indexOf(etiqueta, j + 1);
                if (fin < 0)
                    return true;
                // Stops on the last character of the closing tag. In "$$a;b$$" the tag is found
                // again at 5, so i becomes 6. A "$" that opens no tag is passed over like any
                // other character.
                i = fin + int(etiqueta.size()) - 1;
            }
        }
    }
    return true;
}

} // namespace fw::informes
