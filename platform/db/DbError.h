#pragma once
// Engine errors, classified by the engine's own code (SQLite extended result
// codes, PostgreSQL SQLSTATE), never by the wording of its message.
#include <QString>
#include <stdexcept>

namespace fw::db {

enum class TDbEngine { SQLite, PostgreSQL };

enum class TDbErrorClass {
    None,
    KeyViolation, // unique or primary key (SQLite 1555/2067, SQLSTATE 23505)
    MissingTable, // table or view does not exist (SQLSTATE 42P01)
    MissingDatabase, // logical database (file or schema) does not exist
    Conflict, // busy, lock, serialization failure or deadlock (40001, 40P01, SQLITE_BUSY)
    CheckViolation, // a value beyond its column's size or range: a CHECK (SQLite 275, SQLSTATE 23514),
    // or the server's own text type (22001)
    NumericOverflow, // a number beyond its column's precision or its type's range (SQLSTATE 22003);
    // SQLite keeps any number as an integer or a real and raises none
    ConstraintOther, // not null, foreign key
    ConnectionFailed, // cannot reach the server or open the file
    TimedOut, // cut at its time limit (SQLSTATE 57014, SQLITE_INTERRUPT)
    Other
};

struct TDbError {
    TDbErrorClass Class = TDbErrorClass::None;
    QString Code; // the engine's code as text ("1555", "23505")
    QString Text; // the engine's message, for logs and the "Motivo: " of reports
    bool IsError() const { return Class != TDbErrorClass::None; }
};

// The system's words for an engine error whose class tells the user all
// there is to tell; empty for the others, which their callers report with
// the engine's text and their own context.
inline QString TextoSistemaErrorMotor(const TDbError& e)
{
    if (e.Class == TDbErrorClass::CheckViolation)
        return QStringLiteral("¡El valor introducido supera el tamaño o el rango permitido del campo!");
    if (e.Class == TDbErrorClass::NumericOverflow)
        return QStringLiteral("¡El número introducido es demasiado grande para el campo que debe guardarlo!");
    return QString();
}

class TDbException : public std::runtime_error {
public:
    explicit TDbException(TDbError e) : std::runtime_error(e.Text.toStdString()), Error(std::move(e)) { }
    TDbError Error;
};

} // namespace fw::db
