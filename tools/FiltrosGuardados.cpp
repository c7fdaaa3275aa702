/*
 * Reads and writes named filter rows through a keyed table that the caller owns, and checks the
 * text of a condition token by token. The table must be opened and limited to one table name
 * before its rows are listed, and the row routines work on whatever row the cursor is on. The
 * writing routines store the text as given, so the check has to come before them. The check needs
 * no table: it works from the text, the field names it receives and the fixed word lists below.
 */
#include "tools/FiltrosGuardados.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"

#include <QSet>
#include <QVariant>
#include <exception>

namespace filtrosGuardados {

// Gives the empty text for a null, closed or empty table and for a missing column, so callers
// can't tell these cases from an empty value.
QString CampoTexto(const TZRBTable* Filtro, const QString& Campo)
{
    if (!Filtro || !Filtro->Active() || Filtro->IsEmpty())
        return QString();
    const fw::dataset::TField* campo = Filtro->FindField(Campo);
    return campo ? campo->AsString() : QString();
}

// Words that make a statement, or a second one, of a condition. Each is
// refused by name, so that the user learns what is wrong with the text.
const QSet<QString>& PalabrasProhibidas()
{
    // Built once, at the first call. The entries must be in upper case, because the check looks
    // words up after toUpper.
    static const QSet<QString> palabras{
        QStringLiteral("SELECT"),    QStringLiteral("INSERT"),    QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),    QStringLiteral("DROP"),      QStringLiteral("ALTER"),
        QStringLiteral("CREATE"),    QStringLiteral("EXEC"),      QStringLiteral("EXECUTE"),
        QStringLiteral("UNION"),     QStringLiteral("ATTACH"),    QStringLiteral("DETACH"),
        QStringLiteral("PRAGMA"),    QStringLiteral("TRUNCATE"),  QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),    QStringLiteral("MERGE"),     QStringLiteral("INTO"),
        QStringLiteral("FROM"),      QStringLiteral("WITH"),      QStringLiteral("VACUUM"),
        QStringLiteral("COPY"),      QStringLiteral("CALL"),      QStringLiteral("DECLARE"),
        QStringLiteral("SET"),       QStringLiteral("BEGIN"),     QStringLiteral("COMMIT"),
        QStringLiteral("ROLLBACK"),  QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("RETURNING"), QStringLiteral("REINDEX"),   QStringLiteral("ANALYZE"),
        QStringLiteral("EXISTS")};
    return palabras;
}

// The words of a condition itself.
const QSet<QString>& PalabrasCondicion()
{
    static const QSet<QString> palabras{
        QStringLiteral("AND"),  QStringLiteral("OR"),      QStringLiteral("NOT"),    QStringLiteral("LIKE"),
        QStringLiteral("IN"),   QStringLiteral("BETWEEN"), QStringLiteral("IS"),     QStringLiteral("NULL"),
        QStringLiteral("TRUE"), QStringLiteral("FALSE"),   QStringLiteral("ESCAPE"), QStringLiteral("CASE"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"),    QStringLiteral("ELSE"),   QStringLiteral("END")};
    return palabras;
}

// Functions of a value of the row that both engines have and that reach
// nothing outside it.
const QSet<QString>& FuncionesPermitidas()
{
    static const QSet<QString> funciones{
        QStringLiteral("UPPER"),  QStringLiteral("LOWER"), QStringLiteral("COALESCE"), QStringLiteral("LENGTH"),
        QStringLiteral("SUBSTR"), QStringLiteral("TRIM"),  QStringLiteral("LTRIM"),    QStringLiteral("RTRIM"),
        QStringLiteral("ABS"),    QStringLiteral("ROUND"), QStringLiteral("REPLACE"),  QStringLiteral("NULLIF")};
    return funciones;
}

// A name may not start with a digit, which the check reads as a number. Accented letters count as
// letters, so a field such as Año is read whole.
bool EsLetraNombre(QChar C)
{
    return C.isLetter() || C == u'_';
}

bool EsParteNombre(QChar C)
{
    return C.isLetterOrNumber() || C == u'_';
}

} // namespace filtrosGuardados

// Table name and index are set only while the table is closed, but the opening service is called
// in either case. An exception on the way becomes false, so the caller has one failure to handle.
bool TFiltrosGuardados::AbrirTabla(TZRBTable* Filtro)
{
    TContextoDatos* servicios = ContextoDatos();
    if (!Filtro || !servicios)
        return false;
    try {
        if (!Filtro->Active()) {
            Filtro->SetTableName(ModuloDatos ? ModuloDatos->NombreTablaReal(QStringLiteral("FILTRO"))
                                             : QStringLiteral("FILTRO"));
            Filtro->SetIndexName(QString());
        }
        return servicios->AperturaTablaOK(Filtro);
    } catch (const std::exception&) {
        return false;
    }
}

// The same value at both ends leaves just the rows of that table. SetRange and FindKey give their
// values in the order NombreTabla, Descripcion, so the index in force must begin with these
// columns.
void TFiltrosGuardados::LimitarATabla(TZRBTable* Filtro, const QString& NombreTabla)
{
    if (Filtro && Filtro->Active())
        Filtro->SetRange({NombreTabla}, {NombreTabla});
}

QString TFiltrosGuardados::Descripcion(const TZRBTable* Filtro)
{
    return filtrosGuardados::CampoTexto(Filtro, QStringLiteral("Descripcion"));
}

QString TFiltrosGuardados::Texto(const TZRBTable* Filtro)
{
    return filtrosGuardados::CampoTexto(Filtro, QStringLiteral("Filtro"));
}

// Walks the table itself and leaves the cursor at the end of the range. Call Situar or IrAlPrimero
// again before reading, saving or deleting a row.
QStringList TFiltrosGuardados::Descripciones(TZRBTable* Filtro)
{
    QStringList nombres;
    if (!Filtro || !Filtro->Active())
        return nombres;
    for (Filtro->First(); !Filtro->Eof(); Filtro->Next())
        nombres << Descripcion(Filtro);
    return nombres;
}

bool TFiltrosGuardados::IrAlPrimero(TZRBTable* Filtro)
{
    if (!Filtro || !Filtro->Active())
        return false;
    Filtro->First();
    return !Filtro->Eof();
}

bool TFiltrosGuardados::Situar(TZRBTable* Filtro, const QString& NombreTabla, const QString& Descripcion)
{
    if (!Filtro || !Filtro->Active() || Descripcion.isEmpty())
        return false;
    return Filtro->FindKey({NombreTabla, Descripcion});
}

// Filtro is not tested here: it must be open and on the row to change. If SetValue or Post throws,
// the table is still in edit mode, which is why the caller has to cancel.
void TFiltrosGuardados::Guardar(TZRBTable* Filtro, const QString& Texto)
{
    Filtro->Edit();
    Filtro->FieldByName(QStringLiteral("Filtro"))->SetValue(Texto);
    Filtro->Post();
}

// Both key columns are filled before Post, since the row is found again by them in Situar.
void TFiltrosGuardados::GuardarComo(TZRBTable* Filtro, const QString& NombreTabla, const QString& Descripcion,
                                    const QString& Texto)
{
    Filtro->Append();
    Filtro->FieldByName(QStringLiteral("NombreTabla"))->SetValue(NombreTabla);
    Filtro->FieldByName(QStringLiteral("Descripcion"))->SetValue(Descripcion);
    Filtro->FieldByName(QStringLiteral("Filtro"))->SetValue(Texto);
    Filtro->Post();
}

void TFiltrosGuardados::Eliminar(TZRBTable* Filtro)
{
    Filtro->Delete();
}

QString TFiltrosGuardados::AvisoFiltroNoValido(const QString& Motivo)
{
    return QStringLiteral("¡El filtro no es válido: ") + Motivo + QStringLiteral("!");
}

// One pass from left to right, in which each branch consumes one token and goes on, or sets Motivo
// and returns at the first refusal. The order of the branches matters: literals are taken out
// first, so the later tests see only what stands outside quotes.
bool TFiltrosGuardados::CondicionValida(const QString& Texto, const QStringList& Campos, QString& Motivo)
{
    Motivo.clear();
    // Tested before the scan, which keeps the work below bounded. A text of 1000 characters
    // passes, one of 1001 does not.
    if (Texto.size() > LongitudMaxima) {
        Motivo = QStringLiteral("es demasiado largo (más de %1 caracteres)").arg(LongitudMaxima);
        return false;
    }
    QSet<QString> campos;
    for (const QString& c : Campos)
        campos.insert(c.toUpper());
    const qsizetype n = Texto.size();
    // The open parentheses, each marked when it opens a function's
    // arguments; and whether the next one does.
    QList<bool> abiertos;
    // Counts the function calls open at this point, not all calls in the text. UPPER(TRIM(Nombre))
    // reaches 2 and passes; one more call inside would make 3 and be refused.
    int funciones = 0;
    bool llamada = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Texto.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'') {
            ++i;
            bool cerrada = false;
            while (i < n) {
                if (Texto.at(i) == u'\'') {
                    // A doubled quote is a quote inside the literal, so 'l''eau' is one literal
                    // and not two. Its content is skipped unread: 'SELECT' in quotes is plain
                    // text.
                    if (i + 1 < n && Texto.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    cerrada = true;
                    ++i;
                    break;
                }
                ++i;
            }
            if (!cerrada) {
                Motivo = QStringLiteral("tiene una comilla sin cerrar");
                return false;
            }
            continue;
        }
        if (c == u';') {
            Motivo = QStringLiteral("contiene «;», que separa sentencias");
            return false;
        }
        // Must come before the operator test, which accepts "-", "/" and "*" one by one. "A - 1"
        // goes through; "A--1" is refused.
        if ((c == u'-' && i + 1 < n && Texto.at(i + 1) == u'-')
            || (c == u'/' && i + 1 < n && Texto.at(i + 1) == u'*')) {
            Motivo = QStringLiteral("contiene un comentario");
            return false;
        }
        if (c == u'(') {
            // The flag set by a function name is used up by its parenthesis. The level is added
            // before the tests, so the fifth is accepted and the sixth refused.
            abiertos.append(llamada);
            funciones += llamada ? 1 : 0;
            llamada = false;
            if (abiertos.size() > ParentesisAnidadosMaximos) {
                Motivo = QStringLiteral("anida más de %1 niveles de paréntesis").arg(ParentesisAnidadosMaximos);
                return false;
            }
            if (funciones > FuncionesAnidadasMaximas) {
                Motivo = QStringLiteral("anida más de %1 funciones una dentro de otra").arg(FuncionesAnidadasMaximas);
                return false;
            }
            ++i;
            continue;
        }
        if (c == u')') {
            if (abiertos.isEmpty()) {
                Motivo = QStringLiteral("los paréntesis no están equilibrados");
                return false;
            }
            // Only a parenthesis that opened a call lowers the count, so calls side by side, as in
            // UPPER(A) = UPPER(B), never count as nested.
            funciones -= abiertos.takeLast() ? 1 : 0;
            ++i;
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && Texto.at(i + 1).isDigit())) {
            while (i < n && (Texto.at(i).isDigit() || Texto.at(i) == u'.'))
                ++i;
            if (i < n && (Texto.at(i) == u'e' || Texto.at(i) == u'E')) {
                // Looks ahead without moving i: the exponent belongs to the number only if a digit
                // follows. "1.5E3" is read whole, while in "12E" the E is left over and read as a
                // name.
                qsizetype j = i + 1;
                if (j < n && (Texto.at(j) == u'+' || Texto.at(j) == u'-'))
                    ++j;
                if (j < n && Texto.at(j).isDigit()) {
                    i = j;
                    while (i < n && Texto.at(i).isDigit())
                        ++i;
                }
            }
            continue;
        }
        if (filtrosGuardados::EsLetraNombre(c)) {
            const qsizetype inicio = i;
            while (i < n && filtrosGuardados::EsParteNombre(Texto.at(i)))
                ++i;
            const QString palabra = Texto.mid(inicio, i - inicio);
            const QString mayusculas = palabra.toUpper();
            // A literal right after a name is a prefixed literal (E'…',
            // X'…', N'…'), whose escapes this reading would not see.
            if (i < n && Texto.at(i) == u'\'') {
                Motivo = QStringLiteral("un texto entre comillas no puede ir pegado a un nombre");
                return false;
            }
            // Refuses qualified names, so a condition can't name a column through another table.
            if (i < n && Texto.at(i) == u'.') {
                Motivo = QStringLiteral("el carácter «.» no puede usarse en un filtro");
                return false;
            }
            // Compares whole words, so a field that merely contains one of them is not caught. As
            // this comes before the field test, a field whose name is one of these words is
            // refused too.
            if (filtrosGuardados::PalabrasProhibidas().contains(mayusculas)) {
                Motivo = QStringLiteral("contiene la palabra «") + palabra
                         + QStringLiteral("», que no puede formar parte de una condición");
                return false;
            }
            // Leaves before the test for calls, so the parenthesis after IN, AND or NOT is a plain
            // one and counts towards the nesting of parentheses only.
            if (filtrosGuardados::PalabrasCondicion().contains(mayusculas))
                continue;
            // Blanks may stand between a function and its parenthesis. Only j moves over them; the
            // main loop skips them again and meets the "(" with the flag set.
            qsizetype j = i;
            while (j < n && Texto.at(j).isSpace())
                ++j;
            if (j < n && Texto.at(j) == u'(') {
                if (!filtrosGuardados::FuncionesPermitidas().contains(mayusculas)) {
                    Motivo =
                        QStringLiteral("la función «") + palabra + QStringLiteral("» no puede usarse en un filtro");
                    return false;
                }
                llamada = true;
                continue;
            }
            // Without the table's fields no name is known to be one.
            if (!campos.contains(mayusculas)) {
                Motivo = QStringLiteral("«") + palabra + QStringLiteral("» no es un campo de la tabla");
                return false;
            }
            continue;
        }
        // Longer operators pass one character at a time, "<=" as "<" and "=". The comma serves IN
        // lists and arguments. Double quotes, ":", "?" and brackets are not in the list and reach
        // the refusal below, which keeps out quoted names, parameters and casts.
        static const QString operadores = QStringLiteral("=<>!+-*/%|,");
        if (operadores.contains(c)) {
            ++i;
            continue;
        }
        Motivo = QStringLiteral("el carácter «") + c + QStringLiteral("» no puede usarse en un filtro");
        return false;
    }
    // A surplus ")" was refused where it stood; what is left here are parentheses never closed.
    if (!abiertos.isEmpty()) {
        Motivo = QStringLiteral("los paréntesis no están equilibrados");
        return false;
    }
    return true;
}
