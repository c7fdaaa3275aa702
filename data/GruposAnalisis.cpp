// Analysis groups: profiles and categories, the range choices and their
// saved files, the ranges as SQL text and as an in-memory test.
#include "data/GruposAnalisis.h"

#include "data/AccesoDatos.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace gruposAnalisis {

// Joins the rows given to the list dialog and those written to the range files. Reading goes
// through LineasTexto, which takes other line ends too.
const QString kCRLF = QStringLiteral("\r\n");

// The lines of a text, whatever its line ends, without empty ones.
QStringList LineasNoVacias(const QString& Texto)
{
    QStringList lineas;
    for (const QString& l : LineasTexto(Texto))
        if (!l.isEmpty())
            lineas << l;
    return lineas;
}

// ExtraerToken with its answer as the return value. Indexes start at 0: in a range line
// "Category|From|To" the category is token 0 and the bounds are tokens 1 and 2.
QString Token(int Indice, const QString& Texto, const QString& Separador)
{
    QString r;
    ExtraerToken(Indice, Texto, Separador, r);
    return r;
}

// For values written into the text of a statement, where no "?" parameter can carry them.
QString Literal(const QString& Texto)
{
    QString r;
    Entrecomillar(Texto, r);
    return r;
}

struct TPerfilTabla {
    const char* Perfil;
    const char* Tabla;
    const char* Campo;
};
// Profiles listed with their table and key field. The key is not the same for all, so code that
// builds SQL must ask for it through CampoClaveDePerfil.
constexpr TPerfilTabla kPerfiles[] = {{"Articulo", "ARTICULO", "Codigo"},         {"Cliente", "CLIENTE", "Codigo"},
                                      {"Proveedor", "PROVEEDR", "Codigo"},        {"Cuenta", "CUENTA", "Codigo"},
                                      {"Proceso", "PROCESO", "Codigo"},           {"Operario", "OPERARIO", "Codigo"},
                                      {"Personal", "PERSONAL", "CodigoOperario"}, {"Equipo", "EQUIPO", "CodigoEquipo"}};

// Ignores case and gives null for a profile outside the list; TablaDePerfil and CampoClaveDePerfil
// then fall back on the upper-cased name and on "Codigo".
const TPerfilTabla* PerfilConocido(const QString& Perfil)
{
    for (const TPerfilTabla& p : kPerfiles)
        if (Perfil.compare(QLatin1String(p.Perfil), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

} // namespace gruposAnalisis

using namespace gruposAnalisis;

// ------------------------------------------------------------ profiles

QString TGruposAnalisis::PerfilesCategoriasGA()
{
    // The text holds one "Profile=category,category" line per profile. It is queried again on each
    // call, so code that needs it more than once should keep it, as ListaCategoriasGAPerfil does.
    // No record, or a failed reading, gives an empty text.
    const QList<QVariantList> filas =
        fModulo.FilasSentencia(QStringLiteral("SELECT PerfilesCategoriasGA FROM PARAGENE ORDER BY IdRegistro LIMIT 1"),
                               {}, QStringLiteral("Open,Silencio"));
    return filas.isEmpty() ? QString() : filas.first().value(0).toString();
}

QStringList TGruposAnalisis::CategoriasPerfil(const QString& Perfil)
{
    return LineasNoVacias(ListaCategoriasGAPerfil(Perfil));
}

// Perfil may name several profiles separated by commas. With the lines "Cliente=B,C" and
// "Cuenta=A", asking for "Cliente,Cuenta" gives A, B and C, each ended by a CR LF. Only identical
// blocks are merged: a category that two different blocks share appears twice.
QString TGruposAnalisis::ListaCategoriasGAPerfil(const QString& Perfil)
{
    const QString perfiles = PerfilesCategoriasGA();
    QStringList bloques;
    for (int i = 0;; ++i) {
        const QString perfil = Token(i, Perfil, QStringLiteral(","));
        // The first empty token marks the end of the profiles asked for.
        if (perfil.isEmpty())
            break;
        QString lista;
        ValorParametro(perfil, perfiles, lista);
        if (lista.isEmpty())
            continue;
        const QString bloque = lista.replace(u',', kCRLF);
        // Kept sorted by the whole block, a repeated block once.
        qsizetype donde = 0;
        bool repetido = false;
        // Stops at the first block that is not smaller, which is the insertion point. The flag is
        // recomputed at each step, so it ends true only when the loop stopped on an equal block.
        for (; donde < bloques.size(); ++donde) {
            const int c = bloques[donde].compare(bloque, Qt::CaseInsensitive);
            repetido = c == 0;
            if (c >= 0)
                break;
        }
        if (!repetido)
            bloques.insert(donde, bloque);
    }
    QString resultado;
    for (const QString& b : bloques)
        resultado += b + kCRLF;
    return resultado;
}

// For categories A and B this gives "(CategoriaGrupo = 'A') OR (CategoriaGrupo = 'B')". The whole
// is not enclosed, so a caller that adds an AND must put its own parentheses around it.
QString TGruposAnalisis::FiltroGrupoAnalisis(const QString& Perfil)
{
    QStringList condiciones;
    for (QString categoria : CategoriasPerfil(Perfil)) {
        // Drops the blanks of a list typed as "A, B", which would otherwise be compared as part of
        // the category.
        categoria.remove(u' ');
        if (!categoria.isEmpty())
            condiciones << QStringLiteral("(CategoriaGrupo = ") + Literal(categoria) + u')';
    }
    // A profile without categories still gives a condition, never an empty text, so the result can
    // follow a WHERE untested.
    if (condiciones.isEmpty())
        return QStringLiteral("(CategoriaGrupo = '')");
    return condiciones.join(QStringLiteral(" OR "));
}

QString TGruposAnalisis::CategoriaGrupoPorDefecto(const QString& Perfil)
{
    return CategoriaGrupoPorDefecto(Perfil, PerfilesCategoriasGA());
}

// Works on a text already read, so a caller that has it saves the query. The default is the first
// category of the profile's line, or empty when the profile has no line.
QString TGruposAnalisis::CategoriaGrupoPorDefecto(const QString& Perfil, const QString& PerfilesCategoriasGA)
{
    QString lista;
    ValorParametro(Perfil, PerfilesCategoriasGA, lista);
    return Token(0, lista, QStringLiteral(","));
}

// Searches the parameter the other way round, from category to profiles. With "Cliente=A,B" and
// "Proveedor=B", category B gives "Cliente,Proveedor,": the last comma stays, so callers split
// skipping empty parts.
QString TGruposAnalisis::PerfilDeCategoria(const QString& CategoriaGrupo)
{
    QString resultado;
    // The commas on both sides make the search match whole names only: ",AB,C," does not contain
    // ",B,". Case and blanks count.
    const QString buscado = u',' + CategoriaGrupo + u',';
    for (const QString& linea : LineasTexto(PerfilesCategoriasGA())) {
        const qsizetype igual = linea.indexOf(u'=');
        if (igual < 0)
            continue;
        if ((u',' + linea.mid(igual + 1) + u',').contains(buscado))
            resultado += linea.left(igual) + u',';
    }
    return resultado;
}

QString TGruposAnalisis::TablaDePerfil(const QString& Perfil)
{
    const TPerfilTabla* p = PerfilConocido(Perfil);
    return p ? QString::fromLatin1(p->Tabla) : Perfil.toUpper();
}

QString TGruposAnalisis::CampoClaveDePerfil(const QString& Perfil)
{
    const TPerfilTabla* p = PerfilConocido(Perfil);
    return p ? QString::fromLatin1(p->Campo) : QStringLiteral("Codigo");
}

// Gives the tables in the order of the profiles and, like PerfilDeCategoria, with a comma after
// each one.
QString TGruposAnalisis::TablaDeCategoria(const QString& CategoriaGrupo)
{
    QString resultado;
    for (const QString& perfil : PerfilDeCategoria(CategoriaGrupo).split(u',', Qt::SkipEmptyParts))
        resultado += TablaDePerfil(perfil) + u',';
    return resultado;
}

QString TGruposAnalisis::CampoClaveDeCategoria(const QString& CategoriaGrupo)
{
    // Only the first profile of the category decides the key field, even when several profiles
    // share the category.
    const QString perfil = Token(0, PerfilDeCategoria(CategoriaGrupo), QStringLiteral(","));
    return perfil.isEmpty() ? QString() : CampoClaveDePerfil(perfil);
}

QString TGruposAnalisis::PerfilDeTabla(const QString& NombreTabla)
{
    // A table matches when its name contains one of these, so a schema prefix does not matter:
    // "dbo.CLIENTE" gives "Cliente". The search is case-sensitive, and the first match wins.
    static const std::pair<const char*, const char*> kTablas[] = {
        {"ARTICULO", "Articulo"}, {"CLIENTE", "Cliente"},    {"PROVEEDR", "Proveedor"},
        {"CUENTA", "Cuenta"},     {"PROCESO", "Proceso"},    {"OPERARIO", "Operario"},
        {"PERSONAL", "Personal"}, {"CANDIDAT", "Candidato"}, {"AGENTE", "Agente"}};
    for (const auto& [tabla, perfil] : kTablas)
        if (NombreTabla.contains(QLatin1String(tabla)))
            return QString::fromLatin1(perfil);
    return NombreTabla.toUpper();
}

// ------------------------------------------------------------ range choices

QString& TGruposAnalisis::UltimaSeleccionGruposAnalisis()
{
    // One text for the whole program, shared by all objects of the class. It is returned by
    // reference, so whoever receives it can also replace it.
    static QString ultima;
    return ultima;
}

// Offers one row per category of the profile, repeats the dialog while a range is inverted, and
// keeps the rows with some bound. The answer, even an empty one, replaces the last selection.
QString TGruposAnalisis::SeleccionGruposAnalisis(const QString& PerfilCategoriasGA, const QString& ValoresIniciales,
                                                 const QString& /*Opciones*/)
{
    const QStringList iniciales = LineasTexto(ValoresIniciales);
    QStringList filas;
    for (const QString& categoria : CategoriasPerfil(PerfilCategoriasGA)) {
        // A category without an initial line goes in by its name alone, so its bounds read as
        // empty. Initial lines of categories outside the profile are left out.
        QString fila = categoria;
        for (const QString& inicial : iniciales) {
            if (Token(0, inicial, QStringLiteral("|")) == categoria) {
                fila = inicial;
                break;
            }
        }
        filas << fila;
    }
    // The three fields must keep this order, because the code below reads the returned rows by
    // position: category, lower bound, upper bound.
    const QString parametros =
        QStringLiteral("Titulo=Selección de Rangos de Grupos de Análisis") + kCRLF + QStringLiteral("NumeroCampos=3")
        + kCRLF
        + QStringLiteral("DefinicionCampos=Categoria,ftString,30,ReadOnly;ValorDesde,ftString,12,,ValorHasta->Copiar,,"
                         "GRANALIS;ValorHasta,ftString,12,,,,GRANALIS;")
        + kCRLF;
    QString datos = filas.join(kCRLF);
    QStringList devueltas;
    // The dialog comes back until no row has its bounds the wrong way round.
    auto invertida = [](const QString& Fila) {
        // The bounds are compared as text: "9" to "10" counts as inverted, since "10" sorts before
        // "9". An empty upper bound sorts before anything, so a row with only a lower bound is
        // refused too, while one with only an upper bound is accepted.
        return Token(2, Fila, QStringLiteral("|")) < Token(1, Fila, QStringLiteral("|"));
    };
    bool sinCambios = false;
    for (;;) {
        const QString dados = datos;
        // Each new round starts from the rows the user last left, so corrections are not lost when
        // another row is wrong.
        datos = PuertaPantallas().MantenimientoLista(parametros, dados);
        devueltas = LineasNoVacias(datos);
        bool erronea = false;
        for (const QString& fila : devueltas) {
            if (invertida(fila)) {
                MensajeAviso(QStringLiteral("¡El valor Desde es mayor que el valor Hasta en la categoría ")
                             + Token(0, fila, QStringLiteral("|")));
                erronea = true;
            }
        }
        // A dialog that gives back what it was given (cancelled, or a run
        // without screens) would ask for ever: its wrong rows are dropped.
        sinCambios = datos == dados;
        if (!erronea || sinCambios)
            break;
    }
    // The loop can end with inverted rows only when the dialog changed nothing, so only then do
    // they need filtering out here.
    QStringList elegidas;
    for (const QString& fila : devueltas)
        if ((!Token(1, fila, QStringLiteral("|")).isEmpty() || !Token(2, fila, QStringLiteral("|")).isEmpty())
            && !(sinCambios && invertida(fila)))
            elegidas << fila;
    UltimaSeleccionGruposAnalisis() = elegidas.join(kCRLF);
    return UltimaSeleccionGruposAnalisis();
}

// One identification has its own file; the rest share RANGOSTD.TXT, where each saving replaces the
// choice of the one before.
QString TGruposAnalisis::ArchivoSeleccionRangos(const QString& Identificacion)
{
    // The user's choices belong to the working folder, never to the folder
    // of the structure files.
    const QString nombre = Identificacion == QLatin1String("Etiqueta Recepcion") ? QStringLiteral("ETIQRECE.TXT")
                                                                                 : QStringLiteral("RANGOSTD.TXT");
    return QDir(ConfiguracionPrograma().DirectorioTrabajo()).filePath(nombre);
}

QString TGruposAnalisis::LeerArchivoRangos(const QString& Archivo)
{
    QFile f(Archivo);
    // A missing file reads as an empty choice, which is the normal state before the first saving.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void TGruposAnalisis::GrabarArchivoRangos(const QString& Archivo, const QString& Lineas)
{
    // An unwritable file leaves the choice unsaved, without a message.
    QSaveFile f(Archivo);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(Lineas.toUtf8());
        // The text goes to a temporary file until commit() puts it in place of the old one. If a
        // write failed, commit() does not replace it and the previous choice survives.
        f.commit();
    }
}

// Rows given by the caller win over the saved ones, which are read only when none are given.
// Whatever the dialog returns is saved, so an empty answer also empties the file.
QString TGruposAnalisis::MantenimientoSeleccionRangos(const QString& Identificacion, const QString& Parametros,
                                                      const QString& ValoresIniciales)
{
    const QString archivo = ArchivoSeleccionRangos(Identificacion);
    const QStringList filas =
        LineasNoVacias(ValoresIniciales.isEmpty() ? LeerArchivoRangos(archivo) : ValoresIniciales);
    QString resultado;
    for (const QString& fila : LineasNoVacias(PuertaPantallas().MantenimientoLista(Parametros, filas.join(kCRLF))))
        resultado += fila + kCRLF;
    GrabarArchivoRangos(archivo, resultado);
    return resultado;
}

// "Inicializar" empties the file and "Agregar" adds Datos at its end. With another action nothing
// is written and the saved lines are returned, each ended by a CR LF.
QString TGruposAnalisis::GestionSeleccionRangos(const QString& Identificacion, const QString& Accion,
                                                const QString& Datos)
{
    const QString archivo = ArchivoSeleccionRangos(Identificacion);
    QStringList lineas = LineasTexto(LeerArchivoRangos(archivo));
    // The file ends in a line end, which can read as one more, empty line. Kept, it would add a
    // blank row at each "Agregar".
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    const bool inicializar = Accion == QLatin1String("Inicializar");
    const bool agregar = Accion == QLatin1String("Agregar");
    if (inicializar)
        lineas.clear();
    else if (agregar)
        lineas << Datos;
    QString resultado;
    for (const QString& l : lineas)
        resultado += l + kCRLF;
    if (inicializar || agregar)
        GrabarArchivoRangos(archivo, resultado);
    return resultado;
}

// ------------------------------------------------------------ ranges as SQL and in memory

void TGruposAnalisis::AsignaCondicionesSQLGA(const QString& GruposAnalisisSeleccionados,
                                             const QString& ConexionTablaCampo, QString& SentenciaJOIN,
                                             QString& SentenciaWHERE)
{
    // Each range line becomes three joins and one condition. With "A|100|200", A being a category
    // of Cliente, and "CLIENTE=F.Cliente", the query's F.Cliente is joined to TAB0.Codigo, that
    // record to its groups in GRT0, and these to GRA0, whose Codigo must lie from 100 to 200. Both
    // texts are cleared first, so no ranges means no restriction.
    SentenciaJOIN.clear();
    SentenciaWHERE.clear();
    if (GruposAnalisisSeleccionados.isEmpty())
        return;
    // "TABLA=expresion" items, by commas or by lines.
    QList<QPair<QString, QString>> conexiones;
    // A CR LF leaves an empty item between two commas, dropped for having no "=". The cut is at
    // the first "=", so an expression may hold another one, but not a comma, which would split it.
    for (const QString& item : QString(ConexionTablaCampo).replace(u'\r', u',').replace(u'\n', u',').split(u',')) {
        const qsizetype igual = item.indexOf(u'=');
        if (igual > 0)
            conexiones.append({item.left(igual).trimmed(), item.mid(igual + 1).trimmed()});
    }
    int i = 0;
    for (const QString& linea : LineasTexto(GruposAnalisisSeleccionados)) {
        const QString categoria = Token(0, linea, QStringLiteral("|"));
        const QString desde = Token(1, linea, QStringLiteral("|"));
        const QString hasta = Token(2, linea, QStringLiteral("|"));
        if (desde.isEmpty() && hasta.isEmpty())
            continue;
        // Numbers the aliases, so that several lines can join the same tables in one statement. It
        // also advances for lines that end up without a join, which leaves harmless gaps.
        const QString n = QString::number(i++);
        const QString campo = CampoClaveDeCategoria(categoria);
        bool unida = false;
        for (const QString& tabla : TablaDeCategoria(categoria).split(u',', Qt::SkipEmptyParts)) {
            for (const auto& [nombre, expresion] : conexiones) {
                // The schema prefix is ignored for the comparison only; the join below uses the
                // name as the caller wrote it.
                if (QuitarPrefijoEsquema(nombre).compare(tabla, Qt::CaseInsensitive) != 0 || expresion.isEmpty()
                    || campo.isEmpty())
                    continue;
                SentenciaJOIN += QStringLiteral(" JOIN ") + nombre + QStringLiteral(" TAB") + n
                                 + QStringLiteral("     ON ") + expresion + QStringLiteral(" =  TAB") + n + u'.'
                                 + campo;
                // GRANTAB relates a record to its groups by table name and key. As inner joins,
                // this one and the next drop records without a group in the category, and give a
                // record once for each of its groups within the range.
                SentenciaJOIN += QStringLiteral(" JOIN GRANTAB GRT") + n + QStringLiteral("     ON GRT") + n
                                 + QStringLiteral(".NombreTabla = ") + Literal(tabla) + QStringLiteral("     AND GRT")
                                 + n + QStringLiteral(".ClaveTabla = TAB") + n + u'.' + campo;
                SentenciaJOIN += QStringLiteral(" JOIN GRANALIS GRA") + n + QStringLiteral("     ON GRT") + n
                                 + QStringLiteral(".GrupoAnalisis = GRA") + n + QStringLiteral(".Codigo ")
                                 + QStringLiteral("     AND GRA") + n + QStringLiteral(".CategoriaGrupo = ")
                                 + Literal(categoria);
                unida = true;
                break;
            }
        }
        // A line whose tables the caller does not list sets no condition.
        if (!unida)
            continue;
        QString condicion;
        CondicionRango(QStringLiteral("GRA") + n + QStringLiteral(".Codigo"), desde, hasta, QStringLiteral("ftString"),
                       condicion);
        // Lines add up with AND: a record needs a group within the range of each category asked
        // for.
        SentenciaWHERE += QStringLiteral(" AND ") + condicion;
    }
    if (!SentenciaJOIN.isEmpty())
        SentenciaJOIN = u' ' + SentenciaJOIN + u' ';
    // mid(4) removes the leading " AND" and keeps the blank after it: " AND X AND Y" becomes " ( X
    // AND Y) ". The outer blanks let the caller append the text directly to a statement.
    if (!SentenciaWHERE.isEmpty())
        SentenciaWHERE = QStringLiteral(" (") + SentenciaWHERE.mid(4) + QStringLiteral(") ");
}

// Tests the same range lines against one record already at hand. The record must meet each line
// that applies, and one group of the category inside the range is enough to meet it. With Origen
// "Filtro" the test is more lenient about missing bounds and groups.
bool TGruposAnalisis::CumpleCondicionesRangoGA(const QString& NombreTabla, const QString& ValorCampoDeReferencia,
                                               const QString& RangoGruposAnalisis, const QString& Origen)
{
    if (RangoGruposAnalisis.isEmpty())
        return true;
    QString categoriasPerfil;
    ValorParametro(PerfilDeTabla(NombreTabla), PerfilesCategoriasGA(), categoriasPerfil);
    const bool filtro = Origen == QLatin1String("Filtro");
    // Tells a failed reading from a record that has no groups, which an empty list alone could
    // not.
    bool correcta = false;
    const QList<QVariantList> grupos = fModulo.FilasSentencia(
        QStringLiteral("SELECT G.CategoriaGrupo, G.Codigo FROM GRANTAB T JOIN GRANALIS G ON T.GrupoAnalisis = "
                       "G.Codigo WHERE T.NombreTabla = ? AND T.ClaveTabla = ? ORDER BY G.CategoriaGrupo, G.Codigo"),
        {QuitarPrefijoEsquema(NombreTabla),
         filtro && ValorCampoDeReferencia.isEmpty() ? QStringLiteral("???") : ValorCampoDeReferencia},
        QStringLiteral("Open"), nullptr, &correcta);
    // A record filter whose groups cannot be read lets the record pass.
    if (filtro && !correcta)
        return true;
    for (const QString& linea : LineasTexto(RangoGruposAnalisis)) {
        const QString categoria = Token(0, linea, QStringLiteral("|"));
        const QString desde = Token(1, linea, QStringLiteral("|"));
        const QString hasta = Token(2, linea, QStringLiteral("|"));
        if (categoria.isEmpty() || !categoriasPerfil.contains(categoria))
            continue;
        if (desde.isEmpty() && hasta.isEmpty())
            continue;
        // In a filter, a line without an upper bound sets no condition. One with only an upper
        // bound, such as "A||200", is also skipped for a record that has no groups at all.
        if (filtro && ((desde.isEmpty() && grupos.isEmpty()) || hasta.isEmpty()))
            continue;
        bool cumple = false;
        bool tieneCategoria = false;
        for (const QVariantList& g : grupos) {
            if (g.value(0).toString() != categoria)
                continue;
            tieneCategoria = true;
            const QString codigo = g.value(1).toString();
            // Both ends are included and codes compare as text, character by character: from "100"
            // to "200", the code "15" is inside and "50" is outside. Codes of equal length avoid
            // the surprise.
            if (codigo.compare(desde) >= 0 && codigo.compare(hasta) <= 0) {
                cumple = true;
                break;
            }
        }
        // Outside a filter, having no group in the category counts as lying below any code, so the
        // record meets a range open at its lower end. With a lower bound it does not.
        if (!filtro && !tieneCategoria && desde.isEmpty())
            cumple = true;
        // One unmet line rejects the record, so the remaining lines need no test.
        if (!cumple)
            return false;
    }
    return true;
}
