#pragma once
// Text and token routines. Most texts that cross module borders are flat:
// fields joined by a delimiter ("|" for the results of SQL services, ";" for
// key values), Name=Value lines, memo lines, camel-case identifiers. These
// routines take such texts apart and build them, the same way for every
// module.
//
// Conventions: a text result comes back through the last parameter
// (Resultado), assigned on every path; the caller may pass the same
// variable as input and as Resultado. Comparisons are exact unless stated.
// Positions in texts count from 1, token and list indexes from 0. A line
// break is CR LF.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

// A text as a list of lines: cut at every CR LF, lone CR or lone LF; a
// final line break does not start an empty last line.
QStringList LineasTexto(const QString& Texto);
// A list of lines as a text: CR LF after every line, the last one included.
QString TextoLineas(const QStringList& Lineas);

// Tokens and replacement.
// Token Indice (from 0) of Texto cut at Delimitador ("|" when empty); empty
// pieces count; empty when Indice is out of range or Texto is empty.
void ExtraerToken(int Indice, const QString& Texto, const QString& Delimitador, QString& Resultado);
// The text after the first Inicio up to the next Inicio or Fin (or the end).
void TextoEntre(const QString& Texto, const QString& Inicio, const QString& Fin, QString& Resultado);
// Every Buscar replaced, left to right, without overlap; both Texto and
// Resultado receive the new text. An empty Buscar changes nothing.
void ReemplazarTexto(const QString& Buscar, const QString& Reemplazo, QString& Texto, QString& Resultado);
// Replaces again and again until the text no longer changes; a Reemplazo
// that holds Buscar still ends.
void ReemplazarRepetido(const QString& Buscar, const QString& Reemplazo, const QString& Texto, QString& Resultado);
// The highest character from code 255 down to 0 absent from Texto; empty
// when all 256 occur.
void CaracterNoUsado(const QString& Texto, QString& Caracter);
// How many times the first occurrence can be removed (created ones count).
int ContarOcurrencias(const QString& Subtexto, const QString& Texto);
int ContarCaracter(QChar Caracter, const QString& Texto);

// Character classes, by ordinal comparison of the whole text with the range
// ends (so "Ab" passes EsMayuscula while "Za" does not), plus the Spanish
// and western accented letters.
bool EsMinuscula(const QString& Caracter);
bool EsMayuscula(const QString& Caracter);
bool EsDigito(const QString& Caracter);

// Words, quoting and lines.
// A camel-case identifier split into words: CodigoArticulo → Codigo Articulo.
void SepararPalabras(const QString& Texto, QString& Resultado);
// Abbreviated word by word: CodigoArticulo with 3 → Cod.Articulo.
void AbreviarNombre(const QString& Texto, int Letras, QString& Resultado);
// A memo as a zero-based list of its lines (QVariantList of texts); null
// for the empty text.
void MemoAArray(const QString& Texto, QVariant& Resultado);
void Espacios(int Cantidad, QString& Resultado);
void RepetirCaracter(QChar Caracter, int Veces, QString& Resultado);
void QuitarCRLFFinal(const QString& Texto, QString& Resultado);
// Without a final Final; with Final empty, without the last character.
void QuitarFinal(const QString& Texto, const QString& Final, QString& Resultado);
// SQL text literal: the text between single quotes, every quote inside it
// doubled (O'Neil → 'O''Neil'). The same rule as the database layer's
// TDialect::QuoteText, which it calls.
void Entrecomillar(const QString& Texto, QString& Resultado);
// An ASCII version of the same length: Spanish accented vowels and ñ lose
// their marks, other characters from code 127 up become blanks.
void QuitarAcentos(const QString& Texto, QString& Resultado);
// True when only CR LF pairs, tabs and blanks are there.
bool TextoVacio(const QString& Texto);
// The texts inside parentheses, one per line, matched from the left
// without regard to depth.
void TextosEntreParentesis(const QString& Texto, QString& Resultado);
// The lines sorted without regard to case by the locale's collation.
void OrdenarLineas(const QString& Texto, QString& Resultado);
void TextoSINO(bool Valor, QString& Resultado);

// Name=Value lines: the name is what stands before the first "=", looked
// up without regard to case; a missing name has the empty value.
void ValorParametro(const QString& Nombre, const QString& Texto, QString& Resultado);
void ValorParametroDef(const QString& Nombre, const QString& Texto, const QString& Defecto, QString& Resultado);
void ValorDeLista(const QString& Nombre, const QStringList& Lista, QString& Resultado);
// Changes the first line of Nombre, or appends one; an empty Valor removes
// the first line of Nombre instead.
void AsignarValorLista(const QString& Nombre, const QString& Valor, QStringList& Lista);
// The same on the lines of a text; the text comes back ending in CR LF.
void AsignarValorTexto(const QString& Nombre, const QString& Valor, QString& Texto);
// The lines of section Seccion ("[Seccion]" followed by CR LF) up to the
// next "["; the whole text when Seccion is empty.
void SeccionTexto(const QString& Seccion, const QString& Texto, QString& Resultado);
