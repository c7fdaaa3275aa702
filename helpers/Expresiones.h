#pragma once
// The evaluator of the small arithmetic formulas that users write: the
// calculated columns of the list dialog (each field name replaced by the
// field's value), the margin formulas of customer offers. It computes the
// arithmetic itself, on the formula as text: no SQL, no script engine, so a
// formula can never do more than give a number.
//
// A formula holds numbers ("." or "," as decimal point, no thousands
// separators), "+" and "-" between terms, "*" (also "x"), "/" (also ":")
// and "#" between factors, and parentheses. A "#" B is A brought to the
// nearest multiple of B (RedondearMultiplo). Factors run strictly from left
// to right within a term, terms from left to right; the innermost, leftmost
// parentheses are resolved first.
//
// Failures give numbers, never exceptions: a factor that does not read
// counts as 1, a division by zero gives 0, unpaired parentheses give 0, a
// result that is not a finite number gives 0.
#include <QString>

// The value of Expresion after its named values are put in. Variables is a
// text of lines Nombre=Valor (the value ends at a second "=", if any); each
// line, in order, replaces its name where it stands as a whole identifier:
// "Precio" never touches "PrecioNeto" or "Precio2". A value that begins
// with a sign goes in between parentheses, so that "10-A" with A=-5 gives
// 15. A line without "=" removes its name; a line with an empty name does
// nothing. Names compare case-sensitively.
double EvaluarExpresion(const QString& Expresion, const QString& Variables);

// Whether the formula, once its named values are put in as EvaluarExpresion
// puts them, reads whole: numbers and parenthesised groups joined by the
// operators above, each parenthesis paired, no name or other text left over.
// EvaluarExpresion gives a number for any text; a formula that does not read
// is one whose number means nothing (a misspelt name counted as 1).
bool ExpresionLegible(const QString& Expresion, const QString& Variables);

// A value as margin and list formulas receive it: fixed notation, "." as
// decimal point, no grouping, no exponent, no trailing zeros.
QString TextoValorExpresion(double Valor);

// The value of a formula without parentheses (EvaluarExpresion resolves
// them first). Blanks are ignored. A sign right after "*", "/" or "#"
// belongs to the factor ("3*-2" gives -6); a lone sign is an empty term
// worth 0, so "5--3" gives 2.
double EvaluarTerminos(const QString& Expresion);
