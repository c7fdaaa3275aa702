#pragma once
// Week arithmetic of the program: the maintenance board lays work out in
// weekly columns and listings show week numbers, all by the ISO 8601 week
// date. Weeks run Monday to Sunday; week 1 of a year is the week that holds
// its first Thursday (equivalently, 4 January); a week-numbering year
// (Ejercicio) has 52 or 53 weeks, and the days at the turn of the year may
// belong to a week of the neighbouring year.
//
// Dates are calendar dates: the time of day is ignored, and a date-time
// result stands at midnight. The empty date (null, or fw::FechaCero) is
// read as 30 December 1899, as everywhere in the program.
#include <QDateTime>

// The weekday, 1 Monday to 7 Sunday.
int DiaSemana(const QDateTime& Fecha);
// The ISO week number of the date, 1 to 53; 29 to 31 December may be week
// 1 (of the next year) and 1 to 3 January week 52 or 53 (of the previous).
int Semana(const QDateTime& Fecha);
// The number of weeks of a week-numbering year: 53 when 1 January is a
// Thursday, or a Wednesday in a leap year; 52 otherwise.
int UltimaSemanaEjercicio(int ElEjercicio);
// The date of weekday DiaDeSemana (1 Monday to 7 Sunday) of week Semana of
// week-numbering year Ejercicio. Within years 1 to 9999, weeks 1 to
// UltimaSemanaEjercicio and weekdays 1 to 7 this is the ISO date; outside
// the week and weekday ranges the count simply runs on from the Monday of
// week 1 (week 0 is the last week of the previous year, weekday 8 the next
// Monday), so a caller that steps past the end lands where the calendar
// does. A year outside 1 to 9999 gives the empty date (null).
QDateTime FechaSemana(int Ejercicio, int Semana, int DiaDeSemana);
// The week-numbering year and the week of a date: the year is the calendar
// year of the Thursday of the date's week.
void EjercicioYSemana(int& ElEjercicio, int& Semana, const QDateTime& Fecha);
