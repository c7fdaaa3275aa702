#pragma once
// Named record filters, kept in FILTRO of the company database: one row per
// table and name (NombreTabla the table's bare name, Descripcion the name
// the user gave, Filtro the condition text, one condition a line).
//
// Stored filters belong to the table: every user of the company sees,
// loads, changes and deletes them alike.
//
// A filter is a condition on its own table and nothing more. Since its text
// reaches the WHERE of the table's statements, every text is checked before
// it is stored, offered or applied (CondicionValida): one boolean
// expression over the table's fields, with no statement, no comment and no
// second statement hidden in it. What a condition may cost is bounded
// twice: by its text here (length and nesting), and when it runs by the
// time limit of the table's statements (TZRBTable::TiempoLimiteFiltroUsuario).
//
// The routines work on the FILTRO keyed table of the caller (the filter
// dialog keeps one open while it is shown), so that the rows it lists and
// the row it edits are the same.
#include <QString>
#include <QStringList>

class TZRBTable;

class TFiltrosGuardados {
public:
    // Opens FILTRO on the company connection through the common services
    // (creating it when missing). False when it cannot be opened.
    static bool AbrirTabla(TZRBTable* Filtro);
    // Limits FILTRO to the rows of NombreTabla, in Descripcion order.
    static void LimitarATabla(TZRBTable* Filtro, const QString& NombreTabla);

    // The current row: its name and its text.
    static QString Descripcion(const TZRBTable* Filtro);
    static QString Texto(const TZRBTable* Filtro);

    // The names of the rows of the range, in order.
    static QStringList Descripciones(TZRBTable* Filtro);
    // Moves to the first row of the range; false when there is none.
    static bool IrAlPrimero(TZRBTable* Filtro);
    // Moves to the row of NombreTabla named Descripcion; false when it is
    // missing.
    static bool Situar(TZRBTable* Filtro, const QString& NombreTabla, const QString& Descripcion);

    // Writes Texto into the current row and posts it. Throws what the table
    // throws; the caller cancels the edit.
    static void Guardar(TZRBTable* Filtro, const QString& Texto);
    // Adds a row and posts it; a name already stored for the table violates
    // the key and throws. The caller cancels the insert.
    static void GuardarComo(TZRBTable* Filtro, const QString& NombreTabla, const QString& Descripcion,
                            const QString& Texto);
    // Deletes the current row. Throws what the table throws.
    static void Eliminar(TZRBTable* Filtro);

    // The longest condition text, and how deep parentheses and function
    // calls may nest in it: bounds on what one row's condition can cost,
    // since a few nested REPLACE calls build texts of megabytes per row.
    static constexpr int LongitudMaxima = 1000;
    static constexpr int ParentesisAnidadosMaximos = 5;
    static constexpr int FuncionesAnidadasMaximas = 2;

    // Whether Texto is one boolean condition fit for a filter: no longer
    // than LongitudMaxima, no ";", no comment, no statement words (SELECT,
    // INSERT, UPDATE, DELETE, DROP, ALTER, CREATE, EXEC, UNION, ATTACH,
    // PRAGMA…) outside its string literals, every literal closed,
    // parentheses balanced and nested no deeper than the bounds above, no
    // quoted names, parameters or casts, only the simple functions of texts
    // and numbers, and no name that is not one of Campos (compared without
    // regard to case; with no Campos no name passes). The empty text passes
    // (no filter). Motivo receives why a text does not pass.
    static bool CondicionValida(const QString& Texto, const QStringList& Campos, QString& Motivo);
    // The warning that refuses a text for Motivo.
    static QString AvisoFiltroNoValido(const QString& Motivo);
};
