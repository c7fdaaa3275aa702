// Text and token routines: tokens, replacement, character classes,
// identifiers, lines, Name=Value lines and sections.
#include "helpers/Textos.h"

#include <gtest/gtest.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");

TEST(Textos, ExtraerToken)
{
    struct Caso {
        int Indice;
        QString Texto, Delimitador, Esperado;
    };
    // Indexes count from 0, and an index outside the text gives an empty token. An empty delimiter
    // works as "|" does: index 1 of "a|b" is b. The delimiter may be longer than one character.
    const Caso casos[] = {
        {1, "a||b", "|", ""}, {2, "a||b", "|", "b"},  {3, "a|b", "", ""},
        {1, "a|b", "", "b"},  {-1, "a|b", "|", ""},   {1, "a;;b;;c", ";;", "b"},
        {0, "", "|", ""},     {0, "abc", "|", "abc"}, {2, "a|b|", "|", ""},
    };
    for (const Caso& c : casos) {
        QString r = QStringLiteral("basura");
        ExtraerToken(c.Indice, c.Texto, c.Delimitador, r);
        EXPECT_EQ(r, c.Esperado) << c.Indice << " " << c.Texto.toStdString();
    }
    QString s = QStringLiteral("x|y"); // the same variable in and out
    ExtraerToken(1, s, QStringLiteral("|"), s);
    EXPECT_EQ(s, QStringLiteral("y"));
}

TEST(Textos, TextoEntreYSeccionTexto)
{
    QString r;
    TextoEntre(QStringLiteral("x[a]y"), QStringLiteral("["), QStringLiteral("]"), r);
    EXPECT_EQ(r, QStringLiteral("a"));
    // A second opening mark ends the text too: the result is "a" and not "a(b".
    TextoEntre(QStringLiteral("x(a(b)"), QStringLiteral("("), QStringLiteral(")"), r);
    EXPECT_EQ(r, QStringLiteral("a"));
    TextoEntre(QStringLiteral("sin marcas"), QStringLiteral("["), QStringLiteral("]"), r);
    EXPECT_EQ(r, QString());

    const QString ini = "[S]" + CRLF + "k=v" + CRLF + "[T]" + CRLF + "z=1" + CRLF;
    SeccionTexto(QStringLiteral("[S]"), ini, r);
    EXPECT_EQ(r, "k=v" + CRLF);
    // The name may come with or without its brackets.
    SeccionTexto(QStringLiteral("T"), ini, r);
    EXPECT_EQ(r, "z=1" + CRLF);
    SeccionTexto(QStringLiteral("s"), ini, r); // the header matches case and all
    EXPECT_EQ(r, QString());
    // An empty section name gives the whole text.
    SeccionTexto(QString(), ini, r);
    EXPECT_EQ(r, ini);
}

TEST(Textos, Reemplazos)
{
    QString texto = QStringLiteral("a-b-c"), r;
    // The text is changed in place and also returned in r. The hyphens put in are not replaced
    // again, so each one is doubled just once.
    ReemplazarTexto(QStringLiteral("-"), QStringLiteral("--"), texto, r);
    EXPECT_EQ(texto, QStringLiteral("a--b--c"));
    EXPECT_EQ(r, texto);
    ReemplazarTexto(QString(), QStringLiteral("x"), texto, r);
    EXPECT_EQ(r, QStringLiteral("a--b--c"));

    // Here the replacement contains the search text, so repeating until nothing is found would not
    // end; a single pass is expected.
    ReemplazarRepetido(QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("xax"), r);
    EXPECT_EQ(r, QStringLiteral("xaax"));
    // Repeats until no double blank is left: five blanks become three, then two, then one.
    ReemplazarRepetido(QStringLiteral("  "), QStringLiteral(" "), QStringLiteral("a   b     c"), r);
    EXPECT_EQ(r, QStringLiteral("a b c"));

    // "ab" stands only once in "aabb", but taking it out leaves another "ab", and that one counts
    // as well.
    EXPECT_EQ(ContarOcurrencias(QStringLiteral("ab"), QStringLiteral("aabb")), 2);
    EXPECT_EQ(ContarOcurrencias(QString(), QStringLiteral("aabb")), 0);
    EXPECT_EQ(ContarCaracter(u'|', QStringLiteral("a|b||")), 3);
}

TEST(Textos, CaracterNoUsado)
{
    QString todos, r;
    for (int c = 0; c <= 255; ++c)
        todos += QChar(c);
    CaracterNoUsado(todos, r);
    EXPECT_EQ(r, QString());
    CaracterNoUsado(QStringLiteral("abc"), r);
    // The search goes down from 255, so the highest unused code is given; when all 256 are taken
    // the result is empty.
    EXPECT_EQ(r, QString(QChar(255)));
    CaracterNoUsado(QString(QChar(255)), r);
    EXPECT_EQ(r, QString(QChar(254)));
}

TEST(Textos, ClasesDeCaracter)
{
    EXPECT_TRUE(EsMayuscula(QStringLiteral("Ab")));
    // The whole text is compared with the range, not just its first letter: "Ab" sorts between "A"
    // and "Z", but "Za" sorts after "Z" and falls outside. For the same reason "5x" passes as a
    // digit and "91" does not.
    EXPECT_FALSE(EsMayuscula(QStringLiteral("Za")));
    EXPECT_TRUE(EsMayuscula(QStringLiteral("Z")));
    EXPECT_TRUE(EsMayuscula(QStringLiteral("Ñ")));
    EXPECT_FALSE(EsMayuscula(QStringLiteral("ñ")));
    EXPECT_TRUE(EsMinuscula(QStringLiteral("ü")));
    EXPECT_FALSE(EsMinuscula(QStringLiteral("za")));
    EXPECT_FALSE(EsMinuscula(QString()));
    EXPECT_TRUE(EsDigito(QStringLiteral("5x")));
    EXPECT_FALSE(EsDigito(QStringLiteral("91")));
}

TEST(Textos, SepararPalabrasYAbreviarNombre)
{
    // A lower-case beginning is dropped when a capital follows, so "nombreCampo" gives "Campo";
    // without any capital the text stays whole. A run of capitals is not split, and digits form a
    // word of their own.
    const std::pair<QString, QString> separar[] = {
        {"CodigoArticulo", "Codigo Articulo"},
        {"IVAImporte", "IVAImporte"},
        {"Linea2Importe", "Linea 2 Importe"},
        {"Precio10", "Precio 10"},
        {"Codigo_", "Codigo _"},
        {"nombreCampo", "Campo"},
        {"codigoArticulo", "Articulo"},
        {"NIF", "NIF"},
        {"Fecha2", "Fecha 2"},
        {"sinmayusculas", "sinmayusculas"},
        {"", ""},
    };
    QString r;
    for (const auto& [texto, esperado] : separar) {
        SepararPalabras(texto, r);
        EXPECT_EQ(r, esperado) << texto.toStdString();
    }
    struct Caso {
        QString Texto;
        int Letras;
        QString Esperado;
    };
    // Every word but the last is cut to the given number of letters and gets a full stop. A single
    // word stays as it is, and 0 letters works as 1.
    const Caso abreviar[] = {
        {"CodigoArticulo", 3, "Cod.Articulo"},
        {"NumeroDeSerie", 1, "N.D.Serie"},
        {"2Lineas", 1, "2Lineas"},
        {"Codigo", 3, "Codigo"},
        {"NumeroDeSerie", 0, "N.D.Serie"},
    };
    for (const Caso& c : abreviar) {
        AbreviarNombre(c.Texto, c.Letras, r);
        EXPECT_EQ(r, c.Esperado) << c.Texto.toStdString();
    }
}

TEST(Textos, FinalesEspaciosYComillas)
{
    QString r;
    // An empty ending removes the last character, whatever it is.
    QuitarFinal(QStringLiteral("abc"), QString(), r);
    EXPECT_EQ(r, QStringLiteral("ab"));
    QuitarFinal(QStringLiteral("abc"), QStringLiteral("x"), r);
    EXPECT_EQ(r, QStringLiteral("abc"));
    QuitarFinal(QStringLiteral("a, b, "), QStringLiteral(", "), r);
    EXPECT_EQ(r, QStringLiteral("a, b"));
    QuitarFinal(QString(), QString(), r);
    EXPECT_EQ(r, QString());
    // Only one CR LF is removed, and a lone line feed does not count as one.
    QuitarCRLFFinal("a" + CRLF + CRLF, r);
    EXPECT_EQ(r, "a" + CRLF);
    QuitarCRLFFinal(QStringLiteral("a\n"), r);
    EXPECT_EQ(r, QStringLiteral("a\n"));
    Espacios(3, r);
    EXPECT_EQ(r, QStringLiteral("   "));
    Espacios(-2, r);
    EXPECT_EQ(r, QString());
    RepetirCaracter(u'-', 4, r);
    EXPECT_EQ(r, QStringLiteral("----"));
    TextoSINO(true, r);
    EXPECT_EQ(r, QStringLiteral("SI"));
    TextoSINO(false, r);
    EXPECT_EQ(r, QStringLiteral("NO"));
    Entrecomillar(QStringLiteral("O'Neil"), r);
    EXPECT_EQ(r, QStringLiteral("'O''Neil'"));
    // The ü has no plain counterpart here and turns into a blank, hence the two blanks at the end.
    QuitarAcentos(QStringLiteral("Ñandú ü"), r);
    EXPECT_EQ(r, QStringLiteral("Nandu  "));
    EXPECT_TRUE(TextoVacio(" \t" + CRLF + " "));
    // CR LF counts as blank, a lone line feed does not.
    EXPECT_FALSE(TextoVacio(QStringLiteral("\n")));
}

TEST(Textos, TextosEntreParentesis)
{
    // Each closing bracket yields a line. In "(a(b)c)" the first runs from the outer bracket,
    // "a(b", and the second is the text after the inner one without the bracket in between, "bc".
    // An unclosed bracket yields nothing.
    const std::pair<QString, QString> casos[] = {
        {"a(b)c(d)", "b\r\nd"}, {"(a(b)c)", "a(b\r\nbc"}, {"sin", ""}, {"(abierto", ""}, {")(a", ""},
    };
    QString r;
    for (const auto& [texto, esperado] : casos) {
        TextosEntreParentesis(texto, r);
        EXPECT_EQ(r, esperado) << texto.toStdString();
    }
}

TEST(Textos, LineasYOrdenarLineas)
{
    // CR LF, CR and LF each end a line, and a break at the end adds no empty line.
    EXPECT_EQ(LineasTexto(QStringLiteral("a\r\nb\rc\nd\r\n")), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(LineasTexto(QStringLiteral("\r\n")), QStringList({""}));
    EXPECT_EQ(TextoLineas({"a", "b"}), "a" + CRLF + "b" + CRLF);
    QString r;
    // Accents and case don't decide the order: by character code Árbol would come last and B
    // first.
    OrdenarLineas("b" + CRLF + "Árbol" + CRLF + "a" + CRLF + "B", r);
    EXPECT_EQ(r, "a" + CRLF + "Árbol" + CRLF + "b" + CRLF + "B" + CRLF);
}

TEST(Textos, MemoAArray)
{
    QVariant r;
    MemoAArray("uno" + CRLF + "dos" + CRLF, r);
    EXPECT_EQ(r.toList(), QVariantList({"uno", "dos"}));
    MemoAArray(CRLF, r);
    EXPECT_EQ(r.toList(), QVariantList({""}));
    // No text gives a null value, unlike the single empty line above, which gives a list with one
    // empty entry.
    MemoAArray(QString(), r);
    EXPECT_TRUE(r.isNull());
    // After the "(Memo)" prefix the bar separates the entries, and the line "finmemo" ends them,
    // so z is left out.
    MemoAArray("(Memo)x|y" + CRLF + "finmemo" + CRLF + "z", r);
    EXPECT_EQ(r.toList(), QVariantList({"x", "y"}));
}

TEST(Textos, ValoresConNombre)
{
    QString r;
    ValorParametro(QStringLiteral("clave"), QStringLiteral("CLAVE=x"), r);
    EXPECT_EQ(r, QStringLiteral("x"));
    // The first line with the name wins, and only its first equals sign separates: the value is
    // "2=3".
    ValorParametro(QStringLiteral("b"), "a=1" + CRLF + "b=2=3" + CRLF + "b=4", r);
    EXPECT_EQ(r, QStringLiteral("2=3"));
    ValorParametroDef(QStringLiteral("c"), QStringLiteral("a=1"), QStringLiteral("def"), r);
    EXPECT_EQ(r, QStringLiteral("def"));

    QString texto = "A=1" + CRLF + "B=2";
    // Assigning an empty value removes the line.
    AsignarValorTexto(QStringLiteral("B"), QString(), texto);
    EXPECT_EQ(texto, "A=1" + CRLF);
    // The name is found in any case, and the line is rewritten with the name as given now, so "A"
    // becomes "a".
    AsignarValorTexto(QStringLiteral("a"), QStringLiteral("9"), texto);
    EXPECT_EQ(texto, "a=9" + CRLF);

    QStringList lista{"X=1", "Y=2"};
    // A name not in the list is added at the end; one that exists is replaced in its place.
    AsignarValorLista(QStringLiteral("Z"), QStringLiteral("3"), lista);
    AsignarValorLista(QStringLiteral("y"), QStringLiteral("5"), lista);
    EXPECT_EQ(lista, QStringList({"X=1", "y=5", "Z=3"}));
    ValorDeLista(QStringLiteral("z"), lista, r);
    EXPECT_EQ(r, QStringLiteral("3"));
}

} // namespace
