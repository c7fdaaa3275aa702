#pragma once
// Pieces of SQL text that the program builds or adjusts itself: the
// condition that selects a field between two bounds (filters and
// listings), the adjustment every statement of the SQL service passes
// through, the table of a SELECT and quoted value lists.
//
// Every value that reaches the SQL text through these routines is either
// read as a number or a date and written back in its SQL form, or put
// between single quotes with its inner quotes doubled: a bound typed by a
// user can never end the literal and add SQL of its own. Results come back
// through the last parameter, assigned on every path.
#include <QString>

// The condition selecting Campo between Desde and Hasta, both included, by
// the type name of the field as the filter and listing code passes it
// (compared exactly, case included):
//  - "ftInteger", "ftSmallint": the bounds are integers; one that does not
//    read as an integer is 0. "CAST_AS_INTEGER" is a text column holding
//    whole numbers, compared as integers through CAST(Campo AS INTEGER).
//  - "ftFloat", "ftBCD": numbers in the SQL number form ("." for decimals,
//    as VariantASQL writes them) or, when they hold a "," and no ".", in
//    the regional form; one that does not read is 0. They are written in
//    the SQL number form with six decimals.
//  - "ftDate", "ftDateTime": the day count from 30 December 1899 written as
//    a regional number ("45292"), or a regional date text ("01/01/2024");
//    the time part is dropped. One that does not read is the empty date.
//    They are written as 'yyyy-MM-dd 00:00:00', the text that SQLite stores
//    and PostgreSQL reads into a timestamp.
//  - any other name: the bounds are texts, quoted.
// Equal bounds give an equality, (Campo = Desde); otherwise (Campo >= Desde
// AND Campo <= Hasta). Rows where Campo is NULL are selected as well,
// "((…) OR (Campo IS NULL))", when the range starts at nothing: an empty
// Desde for "ftString", a Desde of 0 for the numbers, an empty Desde or one
// on or before the empty date for the dates (an empty date is NULL in the
// database). Campo is written as given: it is a field name of the program,
// never a user's text.
void CondicionRango(const QString& Campo, const QString& Desde, const QString& Hasta, const QString& Tipo,
                    QString& Condicion);

// Adjusts a statement written with the habits of the program's SQL texts:
//  - Text literals between double quotes become literals between single
//    quotes ("O'Neil" → 'O''Neil', a doubled "" inside is one "); single-
//    quoted literals stay exactly as they are, double quotes inside
//    included.
//  - After the first WHERE keyword, a comparison with the empty text also
//    accepts NULL: "F = ''" becomes "(F = '' OR F IS NULL)" and "F <> ''"
//    becomes "(F <> '' AND F IS NOT NULL)", F being the word before the
//    comparison (up to a blank, a parenthesis or a line break). Comparisons
//    before the WHERE (the assignments of an UPDATE), comparisons without
//    a plain word before them and anything inside a literal stay as
//    written.
void AjustarComparacionesVacias(const QString& SentenciaSQL, QString& Resultado);

// The table of a SELECT: the word after the first " FROM " (upper case,
// blanks around it), in upper case; parentheses and line breaks count as
// blanks. Empty when there is no such " FROM ".
void NombreTablaSentencia(const QString& SentenciaSQL, QString& Resultado);

// A comma list as a quoted SQL value list: "a, b,,c," gives 'a','b','c'.
// One blank on each side of a comma goes, empty items are dropped, quotes
// inside an item are doubled. No items give two single quotes.
void ListaEntrecomillada(const QString& Texto, QString& Resultado);
