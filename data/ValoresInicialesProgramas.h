#pragma once
// The values a program starts with when another window opens it on its own
// document: a listing opened from a record takes that record's ranges, a
// form opened on a report takes its number. The caller writes them under
// the program's class just before it asks the launcher for the program by
// name; the program reads them once it is created and empties them, so the
// next opening from the menu starts from its own defaults. The caller also
// empties them when the program did not open (no right, not in this build),
// so nothing stale waits for a later opening.
//
// Each program states the order of its values in its header; the values are
// texts as the program's edits show them.
#include <QString>
#include <QStringList>

// The preset values of the next program of that class (case-insensitive).
QStringList& ValoresInicialesPrograma(const QString& ClaseFormulario);
// Takes them: the values, emptied in the store.
QStringList TomarValoresInicialesPrograma(const QString& ClaseFormulario);
