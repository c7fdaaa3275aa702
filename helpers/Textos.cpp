/*
 * Cuts, searches, replaces and rebuilds text, mostly handing the outcome back through a reference
 * parameter. Functions on multi-line text split it with LineasTexto, work on the list and join it
 * again with TextoLineas, so their output has CR LF after each line. Values kept as Name=Value
 * lines are read and changed in the list functions, which the functions taking whole texts wrap.
 * The character tests decide where SepararPalabras cuts a joined name, and AbreviarNombre builds
 * on that cut.
 */
#include "helpers/Textos.h"

#include "helpers/FuncionesGenerales.h"
#include "platform/db/Dialect.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

const QString kCRLFTextos = QStringLiteral("\r\n");

// 0 other, 1 capital, 2 digit: the classes that start a word.
int ClaseCaracterTextos(QChar c)
{
    const QString t(c);
    if (EsMayuscula(t))
        return 1;
    if (EsDigito(t))
        return 2;
    return 0;
}

// The index of the first Name=Value line of Nombre, -1 when none.
qsizetype IndiceNombreTextos(const QString& Nombre, const QStringList& Lista)
{
    return fw::funciones::IndiceNombreLinea(Nombre, Lista);
}

} // namespace

QStringList LineasTexto(const QString& Texto)
{
    return fw::funciones::LineasTexto(Texto);
}

// The last line gets its CR LF too: "a" and "b" give "a\r\nb\r\n". An empty list gives an empty
// text.
QString TextoLineas(const QStringList& Lineas)
{
    QString r;
    for (const QString& l : Lineas)
        r += l + kCRLFTextos;
    return r;
}

// The database function fnTalven_GetToken holds the one body.
void ExtraerToken(int Indice, const QString& Texto, const QString& Delimitador, QString& Resultado)
{
    Resultado = fw::funciones::GetToken(Indice, Texto, Delimitador);
}

// Token 1 by Inicio is taken first and token 0 by Fin is cut from that, so a Fin standing before
// Inicio plays no part.
void TextoEntre(const QString& Texto, const QString& Inicio, const QString& Fin, QString& Resultado)
{
    QString tras;
    ExtraerToken(1, Texto, Inicio, tras);
    ExtraerToken(0, tras, Fin, Resultado);
}

void ReemplazarTexto(const QString& Buscar, const QString& Reemplazo, QString& Texto, QString& Resultado)
{
    QString r = Texto;
    // QString::replace with an empty search text would insert Reemplazo between all the
    // characters, so that case leaves the text as it is. The outcome goes to both Texto and
    // Resultado.
    if (!Buscar.isEmpty())
        r.replace(Buscar, Reemplazo);
    Texto = r;
    Resultado = r;
}

void ReemplazarRepetido(const QString& Buscar, const QString& Reemplazo, const QString& Texto, QString& Resultado)
{
    QString r = Texto;
    if (Buscar.isEmpty()) {
        Resultado = r;
        return;
    }
    // Repeating matters because one pass can form new matches: with two blanks replaced by one,
    // "a", four blanks, "b" first becomes two blanks and then one.
    auto hastaQueNoCambie = [&r](const QString& b, const QString& n) {
        while (r.contains(b))
            r.replace(b, n);
    };
    // A replacement that contains Buscar would put it back on every pass, and the repeated loop
    // would never end.
    if (!Reemplazo.contains(Buscar)) {
        hastaQueNoCambie(Buscar, Reemplazo);
    } else {
        // Runs of Buscar first collapse into a character that is nowhere
        // else, which then takes the replacement once.
        QString marca;
        CaracterNoUsado(Buscar + Reemplazo + Texto, marca);
        if (marca.isEmpty()) {
            r.replace(Buscar, Reemplazo); // no free character: one pass, never a loop
        } else {
            // marca occurs in neither Buscar nor Reemplazo, so both loops finish. Replacing "," by
            // ", " in "a,b" goes through "aÿb" to "a, b".
            hastaQueNoCambie(Buscar, marca);
            hastaQueNoCambie(marca, Reemplazo);
        }
    }
    Resultado = r;
}

void CaracterNoUsado(const QString& Texto, QString& Caracter)
{
    QString r;
    // The search runs down from 255, so a text without "ÿ" gets that one. If all 256 codes are
    // present, the result is empty, and callers must check for it.
    for (int c = 255; c >= 0; --c) {
        if (!Texto.contains(QChar(c))) {
            r = QString(QChar(c));
            break;
        }
    }
    Caracter = r;
}

int ContarOcurrencias(const QString& Subtexto, const QString& Texto)
{
    if (Subtexto.isEmpty())
        return 0;
    QString t = Texto;
    int cuenta = 0;
    // Each match is removed before the next search, so matches formed by the removal count as
    // well: "ab" in "aabb" is counted twice.
    for (qsizetype p = t.indexOf(Subtexto); p >= 0; p = t.indexOf(Subtexto)) {
        t.remove(p, Subtexto.size());
        ++cuenta;
    }
    return cuenta;
}

int ContarCaracter(QChar Caracter, const QString& Texto)
{
    return int(Texto.count(Caracter));
}

bool EsMinuscula(const QString& Caracter)
{
    static const QString acentuadas = QStringLiteral("áéíóúàèìòùâêîôûñçäëïöü");
    // The range compares strings by character code, where accented letters fall outside "a" to
    // "z"; hence the separate list, which accepts a single character only. An empty text fails
    // both tests.
    if (Caracter >= QLatin1String("a") && Caracter <= QLatin1String("z"))
        return true;
    return Caracter.size() == 1 && acentuadas.contains(Caracter[0]);
}

bool EsMayuscula(const QString& Caracter)
{
    static const QString acentuadas = QStringLiteral("ÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÑÇÄËÏÖÜ");
    if (Caracter >= QLatin1String("A") && Caracter <= QLatin1String("Z"))
        return true;
    return Caracter.size() == 1 && acentuadas.contains(Caracter[0]);
}

bool EsDigito(const QString& Caracter)
{
    return Caracter >= QLatin1String("0") && Caracter <= QLatin1String("9");
}

// A word starts at each capital or digit. "NuevoCliente25" is cut at 0, 5 and 12 and becomes
// "Nuevo Cliente 25".
void SepararPalabras(const QString& Texto, QString& Resultado)
{
    const qsizetype n = Texto.size();
    QString r;
    qsizetype s = -1; // where the current word began (0-based), none at first
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const int clase = ClaseCaracterTextos(Texto[i]);
        if (clase == 0)
            continue;
        if (s >= 0) {
            r += Texto.mid(s, i - s);
            // No blank is added between neighbours of the same class, so capitals in a row such as
            // "IVA" and the digits of one number stay together.
            if (ClaseCaracterTextos(Texto[i - 1]) != clase)
                r += u' ';
        }
        s = i;
    }
    // No word start was found before the last character. This also covers empty and one-character
    // texts, so the access to the last character below is valid.
    if (s < 0) {
        Resultado = Texto;
        return;
    }
    const QChar ultimo = Texto[n - 1];
    const int claseUltimo = ClaseCaracterTextos(ultimo);
    // The loop stops short of the last character, which is placed here. In "Plan2" the digit
    // differs in class from the "P" that began the word, so the result is "Plan 2".
    if (EsMinuscula(QString(ultimo)) || (claseUltimo != 0 && claseUltimo == ClaseCaracterTextos(Texto[s])))
        r += Texto.mid(s);
    else
        r += Texto.mid(s, n - 1 - s) + u' ' + ultimo;
    // Text that already had blanks gets a second one at each cut, which is reduced to one here.
    r.replace(QStringLiteral("  "), QStringLiteral(" "));
    Resultado = r;
}

void AbreviarNombre(const QString& Texto, int Letras, QString& Resultado)
{
    const int letras = std::max(1, Letras);
    QString separado;
    SepararPalabras(Texto, separado);
    const QStringList palabras = separado.split(u' ', Qt::SkipEmptyParts);
    // A single word, or a text that starts with a digit, is returned unabbreviated.
    if (palabras.size() <= 1 || EsDigito(Texto.left(1))) {
        Resultado = Texto;
        return;
    }
    QString r;
    for (qsizetype i = 0; i + 1 < palabras.size(); ++i) {
        const QString pieza = palabras[i].left(letras);
        // Words not starting with a capital are left out: with one letter, "Linea2Pedido" splits
        // into "Linea 2 Pedido" and gives "L.Pedido".
        if (EsMayuscula(pieza))
            r += pieza + u'.';
    }
    r += palabras.last();
    Resultado = r;
}

void MemoAArray(const QString& Texto, QVariant& Resultado)
{
    Resultado = QVariant();
    QString t = Texto;
    if (t.contains(QLatin1String("(Memo)")))
        t.remove(0, 6);
    // An empty text returns an invalid QVariant, not an empty list.
    if (t.isEmpty())
        return;
    // The end mark stops the token loop below. "a\r\nb" becomes "a|b|finmemo|" and yields two
    // elements. A text already ending in CR LF gets no extra separator, which would add a blank
    // element. A "|" inside the text also separates elements.
    t += t.endsWith(kCRLFTextos) ? QStringLiteral("finmemo|") : QStringLiteral("|finmemo|");
    t.remove(u'\r');
    t.replace(u'\n', u'|');
    // The list starts with one element, as an array with bounds 0..0 would.
    QVariantList lista{QVariant()};
    QString token;
    for (int i = 0;; ++i) {
        ExtraerToken(i, t, QStringLiteral("|"), token);
        if (token == QLatin1String("finmemo"))
            break;
        while (lista.size() <= i)
            lista << QVariant();
        lista[i] = token;
    }
    Resultado = lista;
}

void Espacios(int Cantidad, QString& Resultado)
{
    Resultado = Cantidad > 0 ? QString(Cantidad, u' ') : QString();
}

void RepetirCaracter(QChar Caracter, int Veces, QString& Resultado)
{
    Resultado = Veces > 0 ? QString(Veces, Caracter) : QString();
}

void QuitarCRLFFinal(const QString& Texto, QString& Resultado)
{
    // Only one line end is removed: "a\r\n\r\n" becomes "a\r\n".
    Resultado = Texto.endsWith(kCRLFTextos) ? Texto.left(Texto.size() - 2) : Texto;
}

void QuitarFinal(const QString& Texto, const QString& Final, QString& Resultado)
{
    // An empty Final means the last character, whatever it is: "abc," becomes "abc".
    if (Final.isEmpty())
        Resultado = Texto.left(std::max<qsizetype>(0, Texto.size() - 1));
    else
        Resultado = Texto.endsWith(Final) ? Texto.left(Texto.size() - Final.size()) : Texto;
}

void Entrecomillar(const QString& Texto, QString& Resultado)
{
    // Doubling the inner quotes keeps a value such as O'Brien one literal,
    // so it survives an INSERT and a WHERE alike. The rule lives once, in the
    // database layer, for the helpers and the dialects alike.
    Resultado = fw::db::TDialect::QuoteText(Texto);
}

void QuitarAcentos(const QString& Texto, QString& Resultado)
{
    // The two strings are read by the same index, so they must keep equal length and order: "ñ" at
    // 10 gives the "n" at 10.
    static const QString con = QStringLiteral("áéíóúÁÉÍÓÚñÑ");
    static const QString sin = QStringLiteral("aeiouAEIOUnN");
    QString r = Texto;
    for (QChar& c : r) {
        // Characters outside the table are kept below code 127 and become a blank from there up,
        // so the length never changes: "pingüino" gives "ping ino".
        const qsizetype k = con.indexOf(c);
        if (k >= 0)
            c = sin[k];
        else if (c.unicode() >= 127)
            c = u' ';
    }
    Resultado = r;
}

bool TextoVacio(const QString& Texto)
{
    QString t = Texto;
    // Line ends are removed as CR LF pairs, so a lone CR or LF still counts as content.
    t.remove(kCRLFTextos);
    t.remove(u'\t');
    t.remove(u' ');
    return t.isEmpty();
}

void TextosEntreParentesis(const QString& Texto, QString& Resultado)
{
    QString r;
    QString t = Texto;
    while (t.contains(u'(')) {
        const qsizetype p = t.indexOf(u'(');
        // Removing the "(" first means every pass consumes one, so the loop ends even when no ")"
        // follows. "a(b)c(d)" gives "b" and "d" on two lines, without a final CR LF.
        t.remove(p, 1);
        const qsizetype q = t.indexOf(u')');
        if (q < 0)
            continue;
        if (q > p)
            r += t.mid(p, q - p);
        if (t.contains(u'('))
            r += kCRLFTextos;
        t.remove(q, 1);
    }
    Resultado = r;
}

void OrdenarLineas(const QString& Texto, QString& Resultado)
{
    QStringList lineas = LineasTexto(Texto);
    QCollator orden{QLocale()};
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps lines the collator finds equal, such as those differing only in case,
    // in the order they came.
    std::stable_sort(lineas.begin(), lineas.end(),
                     [&orden](const QString& a, const QString& b) { return orden.compare(a, b) < 0; });
    Resultado = TextoLineas(lineas);
}

void TextoSINO(bool Valor, QString& Resultado)
{
    Resultado = Valor ? QStringLiteral("SI") : QStringLiteral("NO");
}

void ValorParametro(const QString& Nombre, const QString& Texto, QString& Resultado)
{
    ValorDeLista(Nombre, LineasTexto(Texto), Resultado);
}

// The database function fnTalven_GetValorLista holds the one body.
void ValorParametroDef(const QString& Nombre, const QString& Texto, const QString& Defecto, QString& Resultado)
{
    Resultado = fw::funciones::GetValorLista(Texto, Nombre, Defecto);
}

void ValorDeLista(const QString& Nombre, const QStringList& Lista, QString& Resultado)
{
    const qsizetype i = IndiceNombreTextos(Nombre, Lista);
    // Cutting after the first "=" lets the value contain others: "Ruta=a=b" gives "a=b". A missing
    // name and an empty value both read as empty.
    Resultado = i < 0 ? QString() : Lista[i].mid(Lista[i].indexOf(u'=') + 1);
}

void AsignarValorLista(const QString& Nombre, const QString& Valor, QStringList& Lista)
{
    const qsizetype i = IndiceNombreTextos(Nombre, Lista);
    // An empty value is stored by removing the line, which ValorDeLista then reads back as empty.
    if (Valor.isEmpty()) {
        if (i >= 0)
            Lista.removeAt(i);
    } else if (i >= 0) {
        Lista[i] = Nombre + u'=' + Valor;
    } else {
        Lista << Nombre + u'=' + Valor;
    }
}

void AsignarValorTexto(const QString& Nombre, const QString& Valor, QString& Texto)
{
    QStringList lineas = LineasTexto(Texto);
    AsignarValorLista(Nombre, Valor, lineas);
    // The text is rebuilt from its lines, so the last one gains a CR LF even if it had none
    // before.
    Texto = TextoLineas(lineas);
}

void SeccionTexto(const QString& Seccion, const QString& Texto, QString& Resultado)
{
    if (Seccion.isEmpty()) {
        Resultado = Texto;
        return;
    }
    QString nombre = Seccion;
    // The section may be given with or without brackets; both forms lead to the same heading.
    if (nombre.startsWith(u'[')) {
        nombre.remove(u'[');
        nombre.remove(u']');
    }
    // The heading has to be followed directly by CR LF. The section runs up to the next "["
    // wherever it stands, so its values must not contain one.
    TextoEntre(Texto, u'[' + nombre + u']' + kCRLFTextos, QStringLiteral("["), Resultado);
}
