// The statement of the classic search and the presets kept per table
// (BusquedaClasica.h).
#include "tools/BusquedaClasica.h"

#include "helpers/Textos.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>

namespace fw::busqueda {

namespace {

// Turns the search fields and typed data of the classic dialog into one SELECT with bound values,
// and reads and writes the per-table presets held in a single text. SentenciaBusquedaClasica
// checks the table name, gets the WHERE part from CondicionBusquedaClasica and adds the caller's
// filter, the order and the row limit. The parameters must stay in the order of their "?" marks.
// The preset functions work in pairs: one splits or reads the text, the other puts it back in the
// same form. Nothing here keeps state between calls.
const QString kEscapeClasica = QStringLiteral(" ESCAPE '!'");

// Decides whether LIKE can use the column as it is. A type of "ftUnknown" counts as text too; the
// others are cast by the caller.
bool EsTextoClasica(const TCampoBusqueda& Campo)
{
    return Campo.Tipo.compare(QLatin1String("ftString"), Qt::CaseInsensitive) == 0
           || Campo.Tipo.compare(QLatin1String("ftMemo"), Qt::CaseInsensitive) == 0
           || Campo.Tipo.compare(QLatin1String("ftUnknown"), Qt::CaseInsensitive) == 0;
}

bool EsMemoClasica(const TCampoBusqueda& Campo)
{
    return Campo.Tipo.compare(QLatin1String("ftMemo"), Qt::CaseInsensitive) == 0;
}

// The datum as plain characters of a LIKE pattern: its own wildcards and
// the escape character stand for themselves.
QString EscaparLikeClasica(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size() + 4);
    // Going character by character keeps an added "!" from being escaped again: "5%_a!" becomes
    // "5!%!_a!!".
    for (const QChar c : Texto) {
        if (c == u'!' || c == u'%' || c == u'_')
            r += u'!';
        r += c;
    }
    return r;
}

// The search fields of an item that are columns of the table, in order, up
// to the first that is not (their canonical names).
QList<TCampoBusqueda> CamposItemClasica(const QString& Item, const QList<TCampoBusqueda>& Columnas)
{
    QList<TCampoBusqueda> campos;
    for (const QString& nombre : Item.split(QLatin1Char(';'))) {
        // An unknown or empty name ends the list instead of being skipped, because field i is
        // matched with datum i. With "A;X;B" and no column X, skipping would compare B with the
        // datum meant for X.
        const TCampoBusqueda* c = nombre.trimmed().isEmpty() ? nullptr : BuscarCampo(Columnas, nombre.trimmed());
        if (!c)
            break;
        campos << *c;
    }
    return campos;
}

// The lines "TABLA=valor" of the user's variable.
QStringList LineasPresetClasica(QString Datos)
{
    // "A:Nombre(F),B:Codigo" becomes the lines "A=Nombre(F)" and "B=Codigo". A comma therefore
    // ends an entry wherever it stands, and empty entries disappear.
    Datos.replace(QLatin1Char(':'), QLatin1Char('='));
    Datos.replace(QLatin1Char(','), QStringLiteral("\r\n"));
    QStringList lineas;
    for (const QString& linea : LineasTexto(Datos))
        if (!linea.isEmpty())
            lineas << linea;
    return lineas;
}

} // namespace

QString DatoClasicoNormalizado(const QString& Dato)
{
    return QString(Dato).replace(QLatin1Char(','), QLatin1Char(';'));
}

TCondicionSQL CondicionBusquedaClasica(const QString& Item, const QString& Dato, TTipoBusquedaClasica Tipo,
                                       const QList<TCampoBusqueda>& Columnas)
{
    TCondicionSQL r;
    const QList<TCampoBusqueda> campos = CamposItemClasica(Item, Columnas);
    const QStringList datos = DatoClasicoNormalizado(Dato).split(QLatin1Char(';'));
    int n = 0;
    // Counts the leading fields that have a datum. Item "A;B;C" with "x;;z" gives 1, so z is not
    // used; an empty Dato gives 0 and so an empty condition.
    while (n < campos.size() && n < datos.size() && !datos.at(n).isEmpty())
        ++n;
    QStringList partes;
    for (int i = 0; i < n; ++i) {
        const TCampoBusqueda& campo = campos.at(i);
        const QString& dato = datos.at(i);
        if (Tipo == TTipoBusquedaClasica::Aproximada) {
            // "Last" means the last field with a datum, not the last of Item. Two data give "(A =
            // ?) AND (B >= ?)", one alone gives "(A >= ?)".
            const QString operador = i + 1 < n ? QStringLiteral(" = ?)") : QStringLiteral(" >= ?)");
            partes << QStringLiteral("(") + campo.Nombre + operador;
            r.Parametros << ValorFiltro(dato, &campo);
        } else {
            // A column that holds no text is matched on its text form.
            const QString columna = EsTextoClasica(campo)
                                        ? campo.Nombre
                                        : QStringLiteral("CAST(") + campo.Nombre + QStringLiteral(" AS TEXT)");
            partes << QStringLiteral("(") + columna + QStringLiteral(" LIKE ?") + kEscapeClasica + QLatin1Char(')');
            const QString patron = EscaparLikeClasica(dato) + QLatin1Char('%');
            // The wildcards are added after escaping, so they are the only ones that act: "ab" is
            // bound as "ab%" for the partial kind and "%ab%" for the phonetic one.
            r.Parametros << (Tipo == TTipoBusquedaClasica::Fonetica ? QLatin1Char('%') + patron : patron);
        }
    }
    r.Texto = partes.join(QStringLiteral(" AND "));
    return r;
}

TSentenciaBusqueda SentenciaBusquedaClasica(const TPeticionBusquedaClasica& Peticion,
                                            const fw::db::TDialect* Dialecto)
{
    TSentenciaBusqueda s;
    // A table name cannot be bound as a parameter, so it has to pass as an identifier before it is
    // joined to the text. Callers must expect an empty SQL.
    if (!EsNombreTablaSQL(Peticion.NombreTabla))
        return s;

    // The select list: the columns asked for that the table has; without
    // any, every column (memos only when the user asks for them).
    QStringList lista;
    static const QRegularExpression separadores(QStringLiteral("[,;]"));
    for (const QString& nombre : Peticion.CamposVisibles.split(separadores, Qt::SkipEmptyParts))
        if (const TCampoBusqueda* c = BuscarCampo(Peticion.Columnas, nombre.trimmed()))
            lista << c->Nombre;
    // With MostrarMemos the list stays empty and the statement falls back to "*". The same happens
    // when no column is known.
    if (lista.isEmpty() && !Peticion.MostrarMemos)
        for (const TCampoBusqueda& c : Peticion.Columnas)
            if (!EsMemoClasica(c))
                lista << c.Nombre;

    const TCondicionSQL condicion =
        CondicionBusquedaClasica(Peticion.Item, Peticion.Dato, Peticion.Tipo, Peticion.Columnas);
    QStringList partes;
    if (!condicion.Vacia()) {
        partes << condicion.Texto;
        s.Parametros = condicion.Parametros;
    }
    // The parentheses keep an OR inside the filter from escaping the AND with the search
    // condition. The filter brings no parameters, so the order of the bound values is unaffected.
    if (!Peticion.Filtro.trimmed().isEmpty())
        partes << QStringLiteral("(") + Peticion.Filtro + QLatin1Char(')');

    // Rows in the order of the search fields when asked, else by key, so
    // that the rows a limit keeps are always the same.
    QStringList orden;
    if (Peticion.Ordenados)
        for (const TCampoBusqueda& c : CamposItemClasica(Peticion.Item, Peticion.Columnas))
            orden << c.Nombre;
    // Also reached when the order by search fields was asked for but Item names no column of the
    // table.
    if (orden.isEmpty())
        for (const QString& campo : Peticion.CamposIndice)
            if (EsIdentificadorSQL(campo.trimmed()))
                orden << campo.trimmed();

    s.SQL = QStringLiteral("SELECT ") + (lista.isEmpty() ? QStringLiteral("*") : lista.join(QStringLiteral(", ")))
            + QStringLiteral(" FROM ") + Peticion.NombreTabla;
    if (!partes.isEmpty())
        s.SQL += QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
    if (!orden.isEmpty())
        s.SQL += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
    // Zero or a negative maximum leaves the statement without a limit.
    if (Peticion.MaximoRegistros > 0)
        s.SQL += Dialecto ? Dialecto->LimitClause(Peticion.MaximoRegistros)
                          : QStringLiteral(" LIMIT ") + QString::number(Peticion.MaximoRegistros);
    return s;
}

QString PresetBusquedaClasica(const QString& Datos, const QString& NombreTabla)
{
    QString valor;
    ValorParametro(NombreTabla, LineasPresetClasica(Datos).join(QStringLiteral("\r\n")), valor);
    return valor;
}

QString SustituirPresetBusquedaClasica(const QString& Datos, const QString& NombreTabla, const QString& Valor)
{
    // Replaces the first entry whose table name matches, ignoring case, and keeps the others in
    // place. "A:x(F),B:y" with table B and value "z(O)" gives "A:x(F),B:z(O)".
    QStringList lineas = LineasPresetClasica(Datos);
    const QString nueva = NombreTabla + QLatin1Char('=') + Valor;
    int i = 0;
    while (i < lineas.size()
           && lineas.at(i).section(QLatin1Char('='), 0, 0).compare(NombreTabla, Qt::CaseInsensitive) != 0)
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

TPresetBusquedaClasica LeerPresetBusquedaClasica(const QString& Valor)
{
    TPresetBusquedaClasica p;
    QString resto = Valor;
    // The first marker found decides, so "(F)" wins over "(P)". With neither, the kind stays at
    // its default, which is what "(A)" stands for.
    if (resto.contains(QLatin1String("(F)")))
        p.Tipo = TTipoBusquedaClasica::Fonetica;
    else if (resto.contains(QLatin1String("(P)")))
        p.Tipo = TTipoBusquedaClasica::Parcial;
    p.Ordenados = resto.contains(QLatin1String("(O)"));
    p.MostrarMemos = resto.contains(QLatin1String("(M)"));
    // Markers are removed wherever they are, and what is left is the item: "Nombre;Ciudad(P)(O)"
    // gives "Nombre;Ciudad", partial and ordered.
    for (const char* marca : {"(F)", "(P)", "(A)", "(O)", "(M)"})
        resto.remove(QLatin1String(marca));
    p.Item = resto;
    return p;
}

QString TextoPresetBusquedaClasica(const TPresetBusquedaClasica& Preset)
{
    // Written so that LeerPresetBusquedaClasica gives the same parts back. The kind is written
    // even when it is the default; the two flags appear only when set.
    QString texto = Preset.Item;
    switch (Preset.Tipo) {
    case TTipoBusquedaClasica::Fonetica:
        texto += QStringLiteral("(F)");
        break;
    case TTipoBusquedaClasica::Parcial:
        texto += QStringLiteral("(P)");
        break;
    case TTipoBusquedaClasica::Aproximada:
        texto += QStringLiteral("(A)");
        break;
    }
    if (Preset.Ordenados)
        texto += QStringLiteral("(O)");
    if (Preset.MostrarMemos)
        texto += QStringLiteral("(M)");
    return texto;
}

} // namespace fw::busqueda
