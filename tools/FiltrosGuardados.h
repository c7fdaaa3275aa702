#pragma once
// Named record filters, kept in FILTRO of the company database: one row per
// table and name (NombreTabla the table's bare name, Descripcion the name
// the user gave, Filtro the condition text, one condition a line).
//
// A stored filter belongs to the user who saved it. Instrucciones records
// him ("Usuario=") and whether every user of the company may use it too
// ("TodosLosUsuarios=SI"); a row without "Usuario=" predates that record
// and is everybody's. Another user's own filter is never listed, loaded or
// run for anyone else, and only its owner may change or delete it.
//
// A filter is a condition on its own table and nothing more. Since its text
// reaches the WHERE of the table's statements, every text is checked before
// it is stored, offered or applied (CondicionValida): one boolean
// expression over the table's fields, with no statement, no comment and no
// second statement hidden in it.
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

    // The current row: its name, its text, its owner (empty: everybody's)
    // and whether it is stored for all users.
    static QString Descripcion(const TZRBTable* Filtro);
    static QString Texto(const TZRBTable* Filtro);
    static QString Propietario(const TZRBTable* Filtro);
    static bool ParaTodos(const TZRBTable* Filtro);
    // Whether Usuario may use the current row / change or delete it.
    static bool VisiblePara(const TZRBTable* Filtro, const QString& Usuario);
    static bool ModificablePor(const TZRBTable* Filtro, const QString& Usuario);

    // The names of the rows of the range that Usuario may use, in order.
    static QStringList Descripciones(TZRBTable* Filtro, const QString& Usuario);
    // Moves to the first row of the range that Usuario may use; false (and
    // the table anywhere in the range) when there is none.
    static bool IrAlPrimero(TZRBTable* Filtro, const QString& Usuario);
    // Moves to the row of NombreTabla named Descripcion; false when it is
    // missing or Usuario may not use it.
    static bool Situar(TZRBTable* Filtro, const QString& NombreTabla, const QString& Descripcion,
                       const QString& Usuario);

    // Writes Texto into the current row, which becomes Usuario's (stored for
    // all when ParaTodos), and posts it. Throws what the table throws; the
    // caller cancels the edit.
    static void Guardar(TZRBTable* Filtro, const QString& Texto, const QString& Usuario, bool ParaTodos);
    // Adds a row and posts it; a name already stored for the table violates
    // the key and throws. The caller cancels the insert.
    static void GuardarComo(TZRBTable* Filtro, const QString& NombreTabla, const QString& Descripcion,
                            const QString& Texto, const QString& Usuario, bool ParaTodos);
    // Deletes the current row. Throws what the table throws.
    static void Eliminar(TZRBTable* Filtro);

    // The Instrucciones text of a row stored by Usuario.
    static QString Instrucciones(const QString& Usuario, bool ParaTodos);

    // Whether Texto is one boolean condition fit for a filter: no ";", no
    // comment, no statement words (SELECT, INSERT, UPDATE, DELETE, DROP,
    // ALTER, CREATE, EXEC, UNION, ATTACH, PRAGMA…) outside its string
    // literals, every literal closed, parentheses balanced, no quoted
    // names, parameters or casts, only the simple functions of texts and
    // numbers, and, when Campos is not empty, no name that is not one of
    // Campos (compared without regard to case). The empty text passes (no
    // filter). Motivo receives why a text does not pass.
    static bool CondicionValida(const QString& Texto, const QStringList& Campos, QString& Motivo);
    // The warning that refuses a text for Motivo.
    static QString AvisoFiltroNoValido(const QString& Motivo);
};
