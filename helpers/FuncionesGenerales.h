#pragma once
// The bodies of the database's general functions that read no table
// (fnTalven_GetToken, fnTalven_GetValorLista, fnTalven_MinDATETIME,
// fnTalven_MergeFechaYHora), and the arithmetic of the two that do
// (fnTalven_GetSerie, fnTalven_GetEjercicio: data/FuncionesBaseDatos.h,
// which also registers all six as SQL functions). Each is defined once,
// here: module code calls them from C++. The text routines are the bodies of
// the shared helpers ExtraerToken and ValorParametroDef, which forward here.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace fw::funciones {

// ---- Texts ----
// The lines of a text, cut at CR LF, a lone CR or a lone LF; no empty last
// line for a text that ends in a line break.
QStringList LineasTexto(const QString& Texto);
// The index of the first Name=Value line whose name is Nombre (letter case
// aside); -1 when none.
qsizetype IndiceNombreLinea(const QString& Nombre, const QStringList& Lineas);
// Piece Indice (from 0) of Texto cut at Delimitador ("|" when empty); empty
// beyond the last piece or for a negative index.
QString GetToken(int Indice, const QString& Texto, const QString& Delimitador);
// The value of the first Name=Value line of Nombre in Memo; Defecto when
// there is none or it is empty.
QString GetValorLista(const QString& Memo, const QString& Nombre, const QString& Defecto);

// ---- Dates ----
// The smallest date-time, the empty date of the program: 30/12/1899 00:00.
QDateTime MinDATETIME();
// The date of Fecha with the time of day of Hora (an invalid time is
// midnight; an invalid date gives MinDATETIME's date).
QDateTime MergeFechaYHora(const QDateTime& Fecha, const QDateTime& Hora);
// The fiscal year of a date when the year starts in month MesInicio (0
// counts as 1): named by the calendar year in which it starts.
int EjercicioDeFecha(const QDate& Fecha, int MesInicio);

// ---- Amounts ----
// A value at an exchange rate, not rounded: multiplied by Cambio, or
// divided by it when the company keeps its rates inverted
// (PARAGENE.TipoCambioInvertido "SI"); a rate of 0 counts as 1. The central
// module's ValorAlCambio converts with it, and so do the order-line
// functions.
long double ValorAlCambioSinRedondeo(long double Valor, double Cambio, bool CambioInvertido);

// ---- Numbering series ----
struct TSerieNumeracion {
    int Codigo = 0;
    int NumeroDigitos = 0;
    QString Funcion;
};
// The numbers of a series: its code followed by zeros up to NumeroDigitos
// digits, and by nines; the code itself for both when it has as many digits
// or more. False (both 0) when a bound is not a 32-bit integer.
bool RangoSerie(int Codigo, int NumeroDigitos, int& Minimo, int& Maximo);
// The series a document number belongs to among those whose Funcion starts
// with the one given (letter case aside; empty: any): the narrowest whose
// range holds the number, the lower code on a tie; 0 when none.
int SerieDeNumero(int Numero, const QString& Funcion, const QList<TSerieNumeracion>& Series);

} // namespace fw::funciones
