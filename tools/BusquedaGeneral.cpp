// The statement of the general search and its entry routines.
#include "tools/BusquedaGeneral.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Identificadores.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "tools/TfGENEBUSG.h"
#include "tools/TfGENEBUSQ.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace fw::busqueda {

namespace {

// Builds the SELECT of the general search from free words, per-column filters and a caller's
// condition, checks what was typed, and runs the dialogs that use it. User values travel as bound
// parameters, while names are checked before they join the SQL. The entry routines at the end
// share one static parameter block: the outer ones fill it and pass on to BuscarEnTabla or
// BuscarEnTablaAbierta, and these reach DialogoBusqueda, which copies what it needs and empties
// the texts before the dialog opens. What a wrapper sets therefore serves one search.
const QString kEscapeLike = QStringLiteral(" ESCAPE '!'");

// The letters whose marks the search ignores, as they may be stored; the
// SQL side lowers the text first, but a server collation that lowers only
// ASCII (SQLite, PostgreSQL's "C") leaves the capitals, so they are listed.
const QList<QPair<QString, QString>>& LetrasSinMarca()
{
    // Used for both the typed words and the SQL expression, so a change here reaches both sides
    // together. Ñ only goes to ñ, which keeps it apart from n. The letters are pasted between
    // quotes in the SQL, so an entry must not hold a quote itself.
    static const QList<QPair<QString, QString>> letras{
        {QStringLiteral("á"), QStringLiteral("a")}, {QStringLiteral("é"), QStringLiteral("e")},
        {QStringLiteral("í"), QStringLiteral("i")}, {QStringLiteral("ó"), QStringLiteral("o")},
        {QStringLiteral("ú"), QStringLiteral("u")}, {QStringLiteral("ü"), QStringLiteral("u")},
        {QStringLiteral("Á"), QStringLiteral("a")}, {QStringLiteral("É"), QStringLiteral("e")},
        {QStringLiteral("Í"), QStringLiteral("i")}, {QStringLiteral("Ó"), QStringLiteral("o")},
        {QStringLiteral("Ú"), QStringLiteral("u")}, {QStringLiteral("Ü"), QStringLiteral("u")},
        {QStringLiteral("Ñ"), QStringLiteral("ñ")}};
    return letras;
}

fw::db::TColumnKind TipoDeCampoBusqueda(const TCampoBusqueda* Campo)
{
    using fw::db::TColumnKind;
    // A column that is not known is treated as text, and so is a type name not listed below, such
    // as "ftString".
    if (!Campo)
        return TColumnKind::Text;
    const QString& t = Campo->Tipo;
    if (t.compare(QLatin1String("ftInteger"), Qt::CaseInsensitive) == 0)
        return TColumnKind::Integer;
    if (t.compare(QLatin1String("ftSmallInt"), Qt::CaseInsensitive) == 0)
        return TColumnKind::SmallInt;
    if (t.compare(QLatin1String("ftFloat"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("ftBCD"), Qt::CaseInsensitive) == 0)
        return TColumnKind::Decimal;
    if (t.compare(QLatin1String("ftDateTime"), Qt::CaseInsensitive) == 0)
        return TColumnKind::DateTime;
    if (t.compare(QLatin1String("ftMemo"), Qt::CaseInsensitive) == 0)
        return TColumnKind::Memo;
    return TColumnKind::Text;
}

// Tells whether LIKE works on the column directly. A null column answers true, in line with
// TipoDeCampoBusqueda.
bool EsCampoTextoBusqueda(const TCampoBusqueda* Campo)
{
    const fw::db::TColumnKind k = TipoDeCampoBusqueda(Campo);
    return k == fw::db::TColumnKind::Text || k == fw::db::TColumnKind::Memo;
}

bool EsCampoHoraBusqueda(const TCampoBusqueda& Campo)
{
    // A time of day is recognised by the column's name alone, since its type is the same as that
    // of a date. ValidarLimiteBusqueda relies on this to choose between the two checks.
    return Campo.Nombre.contains(QLatin1String("Hora"), Qt::CaseInsensitive);
}

void AvisoValorIncorrectoBusqueda(const QString& NombreDato)
{
    MensajeAviso(QStringLiteral("¡El valor de ") + NombreDato + QStringLiteral(" es incorrecto! Repita por favor."));
}

// One bound checked by the column's type; the message is shown here.
bool ValidarLimiteBusqueda(const TCampoBusqueda& Campo, const QString& Limite)
{
    // ValidarBusqueda passes an empty text for the side a filter does not bound, so empty has to
    // pass.
    if (Limite.isEmpty())
        return true;
    QString nombre;
    SepararPalabras(Campo.Nombre, nombre);
    switch (TipoDeCampoBusqueda(&Campo)) {
    case fw::db::TColumnKind::DateTime:
        return EsCampoHoraBusqueda(Campo) ? ValidarHora(Limite, nombre) : ValidarFecha(Limite, nombre);
    case fw::db::TColumnKind::SmallInt: {
        if (!ValidarEntero(Limite, nombre))
            return false;
        bool ok = false;
        const int n = Limite.trimmed().toInt(&ok);
        // The whole-number check alone would let 40000 through, which a 16-bit column cannot hold;
        // the range is checked here with its own message.
        if (ok && n >= -32768 && n <= 32767)
            return true;
        AvisoValorIncorrectoBusqueda(nombre);
        return false;
    }
    case fw::db::TColumnKind::Integer:
        return ValidarEntero(Limite, nombre);
    case fw::db::TColumnKind::Decimal: {
        QString numero = Limite;
        // Either decimal mark is accepted: "3.5" is checked as "3,5". ValorFiltro makes the same
        // change before converting, so what passes here is read the same way there.
        numero.replace(QLatin1Char('.'), QLatin1Char(','));
        return ValidarFloat(numero, nombre);
    }
    default:
        return true;
    }
}

} // namespace

QList<TCampoBusqueda> LeerListaCampos(const QString& Lineas)
{
    // Reads lines of the form "Codigo,ftString,15;rest" into name, type and length. Missing parts
    // give an empty type or a length of 0. A line whose name is no identifier is dropped, because
    // these names later become part of SQL text.
    QList<TCampoBusqueda> campos;
    for (const QString& linea : LineasTexto(Lineas)) {
        const QStringList partes = linea.split(QLatin1Char(','));
        TCampoBusqueda campo;
        campo.Nombre = partes.value(0).trimmed();
        campo.Tipo = partes.value(1).trimmed();
        campo.Longitud = partes.value(2).section(QLatin1Char(';'), 0, 0).trimmed().toInt();
        if (EsIdentificadorSQL(campo.Nombre))
            campos << campo;
    }
    return campos;
}

// Finds a column by name, ignoring case and outer blanks, and returns null when there is none. The
// pointer leads into Campos, so the list must outlive its use and must not be changed meanwhile.
const TCampoBusqueda* BuscarCampo(const QList<TCampoBusqueda>& Campos, const QString& Nombre)
{
    for (const TCampoBusqueda& c : Campos)
        if (c.Nombre.compare(Nombre.trimmed(), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool EsIdentificadorSQL(const QString& Nombre)
{
    return fw::db::EsIdentificadorSQL(Nombre);
}

// The gate for a name that goes into FROM; when it fails, the statement builders return an empty
// SQL.
bool EsNombreTablaSQL(const QString& Nombre)
{
    return fw::db::EsIdentificadorSQL(Nombre, 2);
}

QString NormalizarTextoBusqueda(const QString& Texto)
{
    // Lowering comes first and the marks go afterwards: "Ñandú" becomes "ñandú" and then "ñandu".
    // ExpresionNormalizada follows the same steps in SQL, and both must match or a word would miss
    // its own row.
    QString t = Texto.toLower();
    for (const auto& [con, sin] : LetrasSinMarca())
        t.replace(con, sin);
    return t;
}

QString ExpresionNormalizada(const QString& Expresion)
{
    QString e = QStringLiteral("LOWER(") + Expresion + QLatin1Char(')');
    // Each pass wraps the expression once more, so column C starts as REPLACE(LOWER(C), 'á', 'a')
    // and ends inside 13 nested calls.
    for (const auto& [con, sin] : LetrasSinMarca())
        e = QStringLiteral("REPLACE(") + e + QStringLiteral(", '") + con + QStringLiteral("', '") + sin
            + QStringLiteral("')");
    return e;
}

QString PatronLike(const QString& Texto)
{
    // Splitting at "**" first keeps the user's wildcard away from the escaping. "a**5%" gives the
    // pieces "a" and "5%", and the pattern "a%5!%". A single "*" is an ordinary character.
    QStringList trozos = Texto.split(QStringLiteral("**"));
    for (QString& t : trozos) {
        // "!" has to be doubled before the other two; done last, it would double the escapes just
        // added for "%" and "_".
        t.replace(QLatin1Char('!'), QStringLiteral("!!"));
        t.replace(QLatin1Char('%'), QStringLiteral("!%"));
        t.replace(QLatin1Char('_'), QStringLiteral("!_"));
    }
    return trozos.join(QLatin1Char('%'));
}

// Each word becomes one LIKE over all the columns joined into a single text, so it may be found in
// any of them. A leading "&" asks for all the words instead of one of them: "&rojo,mesa" needs
// both, "rojo,mesa" either.
TCondicionSQL CondicionPalabras(const QList<TCampoBusqueda>& Columnas, const QString& Palabras)
{
    TCondicionSQL r;
    QString texto = Palabras;
    QString conector = QStringLiteral(" OR ");
    if (texto.startsWith(QLatin1Char('&'))) {
        conector = QStringLiteral(" AND ");
        texto.remove(0, 1);
    }
    QStringList unidas;
    // One NULL column would make the whole concatenation NULL and hide the row from every word,
    // hence the COALESCE. The cast lets numbers and dates join in.
    for (const TCampoBusqueda& c : Columnas)
        unidas << QStringLiteral("COALESCE(CAST(") + c.Nombre + QStringLiteral(" AS TEXT), '')");
    // Without columns the condition is empty, so the words restrict nothing.
    if (unidas.isEmpty())
        return r;
    const QString expresion = ExpresionNormalizada(unidas.join(QStringLiteral(" || ' ' || ")));

    QStringList partes;
    for (QString palabra : texto.split(QLatin1Char(','))) {
        if (palabra.isEmpty())
            continue;
        // "¬" turns the single word round, not the whole list: "rojo,¬mesa" finds rows that have
        // rojo or that lack mesa.
        const bool negada = palabra.startsWith(QStringLiteral("¬"));
        if (negada)
            palabra.remove(0, 1);
        partes << QStringLiteral("(") + expresion + (negada ? QStringLiteral(" NOT LIKE ?") : QStringLiteral(" LIKE ?"))
                      + kEscapeLike + QLatin1Char(')');
        // The word is normalised before it is escaped, and its blanks are kept. One parameter is
        // added for each part, in the same order.
        r.Parametros << QStringLiteral("%") + PatronLike(NormalizarTextoBusqueda(palabra)) + QStringLiteral("%");
    }
    r.Texto = partes.join(conector);
    return r;
}

// Splits a filter value into bounds or a pattern. ">5" gives a lower bound, "<5" an upper one,
// "10..20" both, "ab**" a pattern, and a plain "5" both bounds equal to 5. The tests run in that
// order, so ">a**" is a bound and not a pattern. The "¬" is taken off here, and
// CondicionFiltroCampos looks at the original value to apply it.
TLimitesFiltro LimitesFiltro(const QString& Valor)
{
    TLimitesFiltro l;
    const QString sinNegacion = QString(Valor).remove(QStringLiteral("¬"));
    if (Valor.startsWith(QLatin1Char('>'))) {
        l.Inferior = QString(Valor).remove(QLatin1Char('>'));
        l.TieneInferior = true;
    } else if (Valor.startsWith(QLatin1Char('<'))) {
        l.Superior = QString(Valor).remove(QLatin1Char('<'));
        l.TieneSuperior = true;
    } else if (Valor.contains(QStringLiteral(".."))) {
        const int i = Valor.indexOf(QStringLiteral(".."));
        l.Inferior = Valor.left(i).remove(QStringLiteral("¬"));
        l.Superior = Valor.mid(i + 2);
        l.TieneInferior = l.TieneSuperior = true;
    } else if (Valor.contains(QStringLiteral("**"))) {
        l.Patron = true;
        l.Superior = sinNegacion;
    } else {
        l.Inferior = l.Superior = sinNegacion;
        l.TieneInferior = l.TieneSuperior = true;
    }
    // A bound that is empty ("<" alone) bounds nothing.
    l.TieneInferior = l.TieneInferior && !l.Inferior.isEmpty();
    // An open range such as "10.." keeps just its lower bound and acts like ">10". With ".." alone
    // neither flag survives, which the caller treats as a case of its own.
    l.TieneSuperior = l.TieneSuperior && !l.Superior.isEmpty();
    return l;
}

// Turns a typed bound into a value of the column's type, so that the database compares numbers as
// numbers and dates as dates. Without a known column the text is bound as it came.
QVariant ValorFiltro(const QString& Texto, const TCampoBusqueda* Campo)
{
    if (!Campo)
        return Texto;
    const fw::db::TColumnKind tipo = TipoDeCampoBusqueda(Campo);
    QString texto = Texto;
    if (tipo == fw::db::TColumnKind::Decimal)
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
    if (tipo == fw::db::TColumnKind::Integer || tipo == fw::db::TColumnKind::SmallInt) {
        bool ok = false;
        const qlonglong n = texto.trimmed().toLongLong(&ok);
        // A text that is no whole number is bound unchanged rather than turned into 0, which would
        // match real rows.
        return ok ? QVariant(n) : QVariant(Texto);
    }
    return TModuloDatos::ValorClaveDeTexto(texto, static_cast<int>(tipo), Campo->Nombre);
}

TCondicionSQL CondicionFiltroCampos(const QStringList& FiltroCampos, const QList<TCampoBusqueda>& Columnas)
{
    TCondicionSQL r;
    QStringList partes;
    for (const QString& linea : FiltroCampos) {
        // The cut is at the first "=", so the value may contain others. A line with an empty value
        // or an invalid name puts no condition on the search.
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const QString nombre = linea.left(igual).trimmed();
        const QString valor = linea.mid(igual + 1);
        if (valor.isEmpty() || !EsIdentificadorSQL(nombre))
            continue;
        const TCampoBusqueda* campo = BuscarCampo(Columnas, nombre);
        const TLimitesFiltro l = LimitesFiltro(valor);
        QString condicion;
        if (l.Patron) {
            // A pattern compares characters, so a column that holds no text is cast first. Unlike
            // the free words, this pattern is not normalised: capitals and accents are sent as
            // typed.
            const QString columna =
                EsCampoTextoBusqueda(campo) ? nombre : QStringLiteral("CAST(") + nombre + QStringLiteral(" AS TEXT)");
            condicion = QStringLiteral("(") + columna + QStringLiteral(" LIKE ?") + kEscapeLike + QLatin1Char(')');
            r.Parametros << PatronLike(l.Superior);
        } else if (l.TieneInferior && l.TieneSuperior) {
            // A plain value also ends here: "5" becomes (X >= 5) AND (X <= 5), with the same value
            // bound twice. The lower bound has to be added first to match the marks.
            condicion =
                QStringLiteral("(") + nombre + QStringLiteral(" >= ?) AND (") + nombre + QStringLiteral(" <= ?)");
            r.Parametros << ValorFiltro(l.Inferior, campo) << ValorFiltro(l.Superior, campo);
        } else if (l.TieneInferior) {
            condicion = QStringLiteral("(") + nombre + QStringLiteral(" >= ?)");
            r.Parametros << ValorFiltro(l.Inferior, campo);
        } else if (l.TieneSuperior) {
            condicion = QStringLiteral("(") + nombre + QStringLiteral(" <= ?)");
            r.Parametros << ValorFiltro(l.Superior, campo);
        } else if (EsCampoTextoBusqueda(campo)) {
            condicion = QStringLiteral("(") + nombre + QStringLiteral(" = ?)");
            r.Parametros << QString(QLatin1String(""));
        } else {
            // An empty bound on a column that holds no text: the empty value.
            condicion = QStringLiteral("(") + nombre + QStringLiteral(" IS NULL)");
        }
        // The negation covers the complete condition: "¬10..20" gives NOT ((X >= ?) AND (X <= ?)).
        // Only a "¬" at the very start counts. Alone on a date column it gives NOT (X IS NULL),
        // the rows that have a date.
        partes << (valor.startsWith(QStringLiteral("¬")) ? QStringLiteral("NOT (") + condicion + QLatin1Char(')')
                                                         : condicion);
    }
    r.Texto = partes.join(QStringLiteral(" AND "));
    return r;
}

// Takes the column out of a limited search: "Buscar en Nombre>>rojo" gives "Nombre". Without ">>"
// the rest of the text is the column, and a text with another start gives an empty name.
QString ColumnaBusquedaLimitada(const QString& TextoABuscar)
{
    static const QString inicio = QStringLiteral("Buscar en ");
    if (!TextoABuscar.startsWith(inicio))
        return QString();
    const int fin = TextoABuscar.indexOf(QStringLiteral(">>"), inicio.size());
    return fin < 0 ? TextoABuscar.mid(inicio.size()) : TextoABuscar.mid(inicio.size(), fin - inicio.size());
}

// The other half of the limited search: "Buscar en Nombre>>rojo" gives "rojo", and a text without
// ">>" gives no words.
QString PalabrasBusquedaLimitada(const QString& TextoABuscar)
{
    const int i = TextoABuscar.indexOf(QStringLiteral(">>"));
    return i < 0 ? QString() : TextoABuscar.mid(i + 2).trimmed();
}

// Prepares and checks a search before its statement is built. It refuses a limited search over
// several columns, spreads a "*" text over the column filters, and then checks each filter by its
// column's type. FiltroCampos is both input and output: it is rewritten for a "*" text and
// otherwise used as it arrives.
bool ValidarBusqueda(const QString& TextoABuscar, const QList<TCampoBusqueda>& ListaCampos,
                     const QStringList& FiltroCamposInicial, QStringList& FiltroCampos)
{
    if (ColumnaBusquedaLimitada(TextoABuscar).contains(QLatin1Char(';'))) {
        MensajeAviso(
            QStringLiteral("No es posible utilizar la Búsqueda Limitada en esta tabla. Cambie a otra modalidad."));
        return false;
    }
    if (TextoABuscar.startsWith(QLatin1Char('*'))) {
        FiltroCampos = FiltroCamposInicial;
        static const QRegularExpression separadores(QStringLiteral("[;,]"));
        const QStringList valores = TextoABuscar.mid(1).split(separadores);
        // Values go to the filters by position. "*5;;x" sets the first to 5, empties the second
        // and sets the third to x. Filters beyond the last value keep their initial content, and
        // values beyond the last filter are ignored.
        for (int i = 0; i < valores.size() && i < FiltroCampos.size(); ++i)
            FiltroCampos[i] = FiltroCampos[i].section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + valores.at(i);
    }

    bool valida = true;
    for (const TCampoBusqueda& campo : ListaCampos) {
        QString valor;
        ValorDeLista(campo.Nombre, FiltroCampos, valor);
        if (valor.isEmpty())
            continue;
        // Here a pattern is a value that ends with "**" (nothing to check),
        // and a plain value is checked once.
        if (valor.endsWith(QStringLiteral("**")))
            continue;
        QString inferior, superior;
        if (valor.startsWith(QLatin1Char('>'))) {
            inferior = QString(valor).remove(QLatin1Char('>'));
        } else if (valor.startsWith(QLatin1Char('<'))) {
            superior = QString(valor).remove(QLatin1Char('<'));
        } else if (valor.contains(QStringLiteral(".."))) {
            const int i = valor.indexOf(QStringLiteral(".."));
            inferior = valor.left(i).remove(QStringLiteral("¬"));
            superior = valor.mid(i + 2);
        } else {
            inferior = QString(valor).remove(QStringLiteral("¬"));
        }
        // Both bounds are checked before the results are combined, and the loop goes on after a
        // failure, so the user is told of each wrong bound in one pass.
        const bool inferiorValido = ValidarLimiteBusqueda(campo, inferior);
        const bool superiorValido = ValidarLimiteBusqueda(campo, superior);
        valida = valida && inferiorValido && superiorValido;
    }
    return valida;
}

// Joins three sources of conditions with AND: the caller's restriction, the column filters and the
// words. A text that starts with "*" adds no words, since ValidarBusqueda has already spread it
// over the filters. A limited search on an unknown column adds none either.
TSentenciaBusqueda SentenciaBusqueda(const TPeticionBusqueda& Peticion, const fw::db::TDialect* Dialecto)
{
    TSentenciaBusqueda s;
    if (!EsNombreTablaSQL(Peticion.NombreTabla))
        return s;

    const QString& texto = Peticion.TextoABuscar;
    TCondicionSQL palabras;
    if (texto.startsWith(QStringLiteral("Buscar en "))) {
        if (const TCampoBusqueda* c = BuscarCampo(Peticion.ListaCampos, ColumnaBusquedaLimitada(texto)))
            palabras = CondicionPalabras({*c}, PalabrasBusquedaLimitada(texto));
    } else if (!texto.startsWith(QLatin1Char('*'))) {
        palabras = CondicionPalabras(Peticion.ListaCampos, texto);
    }
    const TCondicionSQL campos = CondicionFiltroCampos(Peticion.FiltroCampos, Peticion.Columnas);

    QStringList partes;
    if (!Peticion.FiltroRestrictivo.trimmed().isEmpty())
        partes << QStringLiteral("(") + Peticion.FiltroRestrictivo + QLatin1Char(')');
    // The text and parameters of each condition are added in the same turn, which keeps values and
    // marks in step. The parentheses matter because the words may be joined by OR. The cast only
    // gives both list elements the same pointer type.
    for (const TCondicionSQL* c : {&campos, static_cast<const TCondicionSQL*>(&palabras)})
        if (!c->Vacia()) {
            partes << QStringLiteral("(") + c->Texto + QLatin1Char(')');
            s.Parametros << c->Parametros;
        }

    // The select list: the columns asked for that the table has.
    QStringList visibles;
    for (const QString& nombre : Peticion.CamposVisibles.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const TCampoBusqueda* c = BuscarCampo(Peticion.Columnas, nombre))
            visibles << c->Nombre;
    // The key order makes a limited result repeatable: without ORDER BY the database may keep
    // different rows each time.
    QStringList orden;
    for (const QString& campo : Peticion.CamposIndice)
        if (EsIdentificadorSQL(campo.trimmed()))
            orden << campo.trimmed();

    s.SQL = QStringLiteral("SELECT ") + (visibles.isEmpty() ? QStringLiteral("*") : visibles.join(QStringLiteral(", ")))
            + QStringLiteral(" FROM ") + Peticion.NombreTabla;
    if (!partes.isEmpty())
        s.SQL += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    if (!orden.isEmpty())
        s.SQL += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
    if (Peticion.MaximoRegistros > 0)
        s.SQL += Dialecto ? Dialecto->LimitClause(Peticion.MaximoRegistros)
                          : QStringLiteral(" LIMIT ") + QString::number(Peticion.MaximoRegistros);
    return s;
}

// The entries as "TABLA=(Clave=Valor)…" lines, without empty ones.
static QStringList LineasConfiguracionBusqueda(QString Datos)
{
    // "ART:(Orden:2),CLI:(Orden:1)" becomes the lines "ART=(Orden=2)" and "CLI=(Orden=1)". Commas
    // separate entries, so one inside a group would split it.
    Datos.replace(QLatin1Char(':'), QLatin1Char('='));
    Datos.replace(QLatin1Char(','), QStringLiteral("\r\n"));
    QStringList lineas;
    for (const QString& linea : LineasTexto(Datos))
        if (!linea.isEmpty())
            lineas << linea;
    return lineas;
}

// Reads one group of a table's entry: from "(Orden=2)(Ancho=80)" the key Ancho gives 80. The
// result tells a missing group (false) from one that is present but empty (true with an empty
// Valor).
bool ValorGrupoConfiguracion(const QString& Datos, const QString& ClaveTabla, const QString& Clave, QString& Valor)
{
    Valor.clear();
    QString grupos;
    ValorParametro(ClaveTabla, LineasConfiguracionBusqueda(Datos).join(QStringLiteral("\r\n")), grupos);
    // The opening parenthesis is part of what is looked for, so the key Orden does not match
    // inside a longer one such as SubOrden. Capitals count here.
    const QString inicio = QLatin1Char('(') + Clave + QLatin1Char('=');
    const int i = grupos.indexOf(inicio);
    if (i < 0)
        return false;
    const int desde = i + static_cast<int>(inicio.size());
    const int hasta = grupos.indexOf(QLatin1Char(')'), desde);
    // A group without its closing parenthesis takes the rest of the entry.
    Valor = hasta < 0 ? grupos.mid(desde) : grupos.mid(desde, hasta - desde);
    return true;
}

// Entrada is the complete new entry, table name included, and takes the place of the old one.
// Groups of the old entry that it does not repeat are lost, so callers must pass all they want to
// keep.
QString SustituirEntradaConfiguracion(const QString& Datos, const QString& Entrada)
{
    QStringList lineas = LineasConfiguracionBusqueda(Datos);
    const QString nueva = QString(Entrada).replace(QLatin1Char(':'), QLatin1Char('='));
    const QString clave = nueva.section(QLatin1Char('='), 0, 0);
    int i = 0;
    while (i < lineas.size() && lineas.at(i).section(QLatin1Char('='), 0, 0).compare(clave, Qt::CaseInsensitive) != 0)
        ++i;
    if (i < lineas.size())
        lineas[i] = nueva;
    else
        lineas << nueva;
    QString texto = lineas.join(QStringLiteral("\r\n"));
    texto.replace(QLatin1Char('='), QLatin1Char(':'));
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    return texto;
}

} // namespace fw::busqueda

// ---- Entry routines ----

namespace busquedaGeneralEntrada {

// The parameters one call hands to the dialog; one search runs at a time.
struct TParamBuscar {
    // Not reset by OlvidarParamBuscar; both BuscarEnTabla and BuscarEnTablaAbierta set it before
    // they open a dialog.
    int IndiceBusqueda = 0;
    // Holds either a datum marked with "PorDefecto=" or, for an open table, the text of its
    // current key.
    QString PosicionActual;
    QString Filtro;
    QString CamposVisibles;
};

TParamBuscar& ParamBuscar()
{
    static TParamBuscar parametros;
    return parametros;
}

// Empties the texts so that a filter or datum of this search cannot reach the next one, which may
// come from a caller that sets none.
void OlvidarParamBuscar()
{
    TParamBuscar& p = ParamBuscar();
    p.PosicionActual.clear();
    p.Filtro.clear();
    p.CamposVisibles.clear();
}

// The rest of the line that starts with "CamposVisibles=".
QString LineaCamposVisibles(const QString& Opciones)
{
    static const QString nombre = QStringLiteral("CamposVisibles=");
    // The name may stand anywhere in the options, and its value runs to the end of the line,
    // commas included, because they separate the columns.
    const int i = Opciones.indexOf(nombre);
    if (i < 0)
        return QString();
    QString resto = Opciones.mid(i + nombre.size());
    static const QRegularExpression salto(QStringLiteral("[\r\n]"));
    const int fin = resto.indexOf(salto);
    return fin < 0 ? resto : resto.left(fin);
}

int IndiceBusquedaEntrada(const QString& NombreTabla, int Indice)
{
    const int propio = ModuloDatos ? ModuloDatos->IndiceBusquedaUsuario(NombreTabla) : -1;
    // The user's own index for the table goes before the caller's; -1 means there is none.
    return propio != -1 ? propio : Indice;
}

// The classic dialog replaces the general one when the INI asks for it.
bool BusquedaClasicaActivada()
{
    return TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                             QStringLiteral("BusquedaClasicaActivada"), QStringLiteral("NO"))
           == QLatin1String("SI");
}

// The classic dialog on the table: the caller's condition, the select list,
// the search index and the datum it opens with; its text when a row was
// chosen. The datum edit is emptied afterwards.
std::optional<QStringList> DialogoBusquedaClasica(const QString& NombreTabla, QString Dato)
{
    TParamBuscar& p = ParamBuscar();
    TfGENEBUSQ& dialogo = TfGENEBUSQ::Instancia();
    // The parameters are copied to the dialog before they are forgotten, since p refers to the
    // shared block itself. They are already empty when the modal dialog runs.
    dialogo.NombreTabla = NombreTabla;
    dialogo.Filtro = p.Filtro;
    dialogo.CamposVisibles = p.CamposVisibles;
    dialogo.IndiceBusqueda = p.IndiceBusqueda;
    dialogo.DatoABuscar->setText(Dato);
    OlvidarParamBuscar();
    const int respuesta = dialogo.ShowModal();
    dialogo.DatoABuscar->clear();
    // Both are needed: the accepting answer and a result that is not empty. Otherwise the caller
    // gets nothing, as when the dialog is cancelled.
    if (respuesta != TfGENEBUSQ::mrYes || dialogo.Resultado.isEmpty())
        return std::nullopt;
    return dialogo.Elementos;
}

// The dialog on the table with the parameters in force; the values of its
// answer as they are stored (a key "NULL" stays "NULL"), nothing when it was
// not accepted. The parameters are forgotten afterwards. Dato: what the
// classic dialog opens with.
std::optional<QStringList> DialogoBusqueda(const QString& NombreTabla, const QString& Opciones,
                                           QString Dato = QString())
{
    if (BusquedaClasicaActivada())
        return DialogoBusquedaClasica(NombreTabla, Dato);
    TParamBuscar& p = ParamBuscar();
    TfGENEBUSG& dialogo = TfGENEBUSG::Instancia();
    dialogo.CamposVisibles = p.CamposVisibles;
    // This has to be a copy: OlvidarParamBuscar empties p.Filtro on the next line, before the
    // dialog gets the filter.
    const QString filtro = p.Filtro;
    OlvidarParamBuscar();
    if (dialogo.EjecutarBusquedaGeneral(NombreTabla, filtro, Opciones).isEmpty())
        return std::nullopt;
    return dialogo.Elementos;
}

const QString kDatoNoEncontrado = QStringLiteral("¡No ha sido posible encontrar el dato solicitado!");

// Moves the table to the row of the key values (texts in primary key
// order). The values of a detail's master and a time of day are left out,
// as the table cannot be told them apart by key.
bool PosicionarTablaBusqueda(TZRBTable* Tabla, QStringList Valores)
{
    const QStringList clave =
        ModuloDatos ? ModuloDatos->NombreCamposIndice(Tabla, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts)
                    : Tabla->NombresCamposIndice();
    // Only the last value goes, so the remaining ones still line up with the first key fields.
    if (Tabla->MasterSource() && !Valores.isEmpty())
        Valores.removeLast();
    if (!Valores.isEmpty()) {
        // Looks at what is last after the master's value has gone. With a key of code, date and
        // hour, the row is then looked for by code and date.
        const fw::dataset::TField* ultimo = Tabla->FindField(clave.value(Valores.size() - 1));
        if (ultimo && TModuloDatos::EsCampoHora(ultimo))
            Valores.removeLast();
    }
    // With no values left there is nothing to look for; the table stays where it is and the call
    // counts as a success.
    if (Valores.isEmpty())
        return true;
    // Converting a value and moving the table can both throw. The error is shown here and reported
    // as false, so callers get no exception from these steps.
    try {
        QVariantList valores;
        QStringList campos;
        for (int i = 0; i < Valores.size(); ++i) {
            campos << clave.value(i);
            valores << TModuloDatos::ValorClaveDeTexto(Valores.at(i), Tabla->FindField(clave.value(i)));
        }
        // The key goes straight to its row when the table is in key order;
        // in another order the row is looked for by its key fields.
        const QStringList orden = Tabla->NombresCamposIndice();
        // FindKey takes values without names, so the fields must be the leading ones of the
        // current order. Values for A and B fit the order A;B;C but not B;A, which goes to Locate.
        bool enOrdenClave = orden.size() >= campos.size();
        for (int i = 0; enOrdenClave && i < campos.size(); ++i)
            enOrdenClave = orden.at(i).compare(campos.at(i), Qt::CaseInsensitive) == 0;
        const bool encontrado = enOrdenClave ? Tabla->FindKey(valores)
                                             : Tabla->Locate(campos.join(QLatin1Char(';')),
                                                             valores.size() == 1 ? valores.first() : QVariant(valores));
        if (encontrado)
            return true;
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
        return false;
    }
    MensajeAviso(kDatoNoEncontrado);
    return false;
}

} // namespace busquedaGeneralEntrada

using namespace busquedaGeneralEntrada;

// Searches a table by name. Filtro is not set here: it is what a wrapper left in the shared block,
// or empty. Resultado stays without a value when the name is empty or nothing was chosen.
void BuscarEnTabla(const QString& NombreTabla, int Indice, const QString& Opciones,
                   std::optional<QStringList>& Resultado)
{
    Resultado.reset();
    TParamBuscar& p = ParamBuscar();
    if (NombreTabla.isEmpty()) {
        OlvidarParamBuscar();
        return;
    }
    const QString nombre = ModuloDatos ? ModuloDatos->NombreTablaReal(NombreTabla) : NombreTabla;
    p.IndiceBusqueda = IndiceBusquedaEntrada(nombre, Indice);
    QString dato;
    // Only a position with this mark is a datum to propose; any other content is discarded.
    if (p.PosicionActual.contains(QStringLiteral("PorDefecto="))) {
        dato = p.PosicionActual;
        dato.remove(QStringLiteral("PorDefecto="));
    }
    p.PosicionActual.clear();
    p.CamposVisibles = LineaCamposVisibles(Opciones);
    QString opciones = Opciones;
    // The general dialog receives the datum through its options, the classic one through the
    // separate argument.
    if (!dato.isEmpty())
        opciones += QStringLiteral(",DatoABuscar=") + dato;
    Resultado = DialogoBusqueda(nombre, opciones, dato);
}

void BuscarEnTablaConFiltro(const QString& NombreTabla, int Indice, const QString& Filtro, const QString& Opciones,
                            std::optional<QStringList>& Resultado)
{
    // Must be set before the call, as BuscarEnTabla uses the shared block and leaves it empty.
    ParamBuscar().Filtro = Filtro;
    ParamBuscar().CamposVisibles = LineaCamposVisibles(Opciones);
    BuscarEnTabla(NombreTabla, Indice, Opciones, Resultado);
}

void BuscarEnTablaConFiltroYDato(const QString& NombreTabla, int Indice, const QString& Filtro, const QString& Dato,
                                 const QString& Opciones, std::optional<QStringList>& Resultado)
{
    // The mark is what makes BuscarEnTabla take this text as a proposed datum.
    ParamBuscar().PosicionActual = QStringLiteral("PorDefecto=") + Dato;
    BuscarEnTablaConFiltro(NombreTabla, Indice, Filtro, Opciones, Resultado);
}

// Takes its settings from the options text instead of arguments, and leaves them in the shared
// block for BuscarEnTabla.
void BuscarEnTablaConOpciones(const QString& NombreTabla, const QString& Opciones,
                              std::optional<QStringList>& Resultado)
{
    TParamBuscar& p = ParamBuscar();
    ValorParametro(QStringLiteral("Filtro"), Opciones, p.Filtro);
    ValorParametro(QStringLiteral("CamposVisibles"), Opciones, p.CamposVisibles);
    QString dato, indice;
    ValorParametro(QStringLiteral("DatoABuscarPorDefecto"), Opciones, dato);
    p.PosicionActual = dato.isEmpty() ? QString() : QStringLiteral("PorDefecto=") + dato;
    // A missing index counts as 0, and so does one that is no number, because toInt gives 0 when
    // it fails.
    ValorParametroDef(QStringLiteral("IndiceBusqueda"), Opciones, QStringLiteral("0"), indice);
    BuscarEnTabla(NombreTabla, indice.trimmed().toInt(), Opciones, Resultado);
}

// Searches the table of an open dataset and moves it to the chosen row. True means that a row was
// chosen and reached, or that several were chosen and the table stayed put.
bool BuscarEnTablaAbierta(TZRBTable* Tabla, int Indice, const QString& Opciones, std::optional<QStringList>& Resultado)
{
    Resultado.reset();
    TParamBuscar& p = ParamBuscar();
    if (!Tabla || Tabla->TableName().isEmpty()) {
        OlvidarParamBuscar();
        return false;
    }
    const QString nombre = Tabla->TableName();
    p.IndiceBusqueda = IndiceBusquedaEntrada(nombre, Indice);
    // The classic dialog proposes the current key; this one does not.
    p.PosicionActual = ModuloDatos ? ModuloDatos->PosicionActual(Tabla) : QString();
    // Drops the last character of the key text; on an empty text this does nothing.
    p.PosicionActual.chop(1);
    p.CamposVisibles = LineaCamposVisibles(Opciones);
    Resultado = DialogoBusqueda(nombre, Opciones, p.PosicionActual);
    if (!Resultado)
        return false;
    // Several rows chosen: the table is not moved.
    if (Opciones.contains(QStringLiteral("Multiseleccion")))
        return true;
    // If the row cannot be reached this gives false, yet Resultado keeps the chosen values, so
    // callers should not take a filled Resultado as proof that the table moved.
    return PosicionarTablaBusqueda(Tabla, *Resultado);
}

bool BuscarEnTablaAbiertaConFiltro(TZRBTable* Tabla, int Indice, const QString& Filtro, const QString& Opciones,
                                   std::optional<QStringList>& Resultado)
{
    // Sets the filter for BuscarEnTablaAbierta, which reads the visible columns from Opciones
    // itself.
    ParamBuscar().Filtro = Filtro;
    ParamBuscar().CamposVisibles.clear();
    return BuscarEnTablaAbierta(Tabla, Indice, Opciones, Resultado);
}
