#pragma once
// The plain company choice of the main window, where no search dialog is
// installed: the companies the user may use, with their names, and a
// prompt of the message service for the code (so it also answers headless).
#include <QList>
#include <QString>
#include <QVariant>

class TZRBDatabase;

// The company codes of a filter "Codigo IN (1, 3)"; what is not a number
// is left out (the filter's text never reaches SQL here).
QList<int> CodigosFiltroEmpresas(const QString& Filtro);

// Offers the companies of the filter (with their names from GENERAL's
// EMPRESA when General is open) and asks for the code: the code typed, or
// null when the prompt is cancelled, left empty or answered with no number.
// The user's right to the code is the caller's check.
QVariant ElegirEmpresa(const QString& Filtro, TZRBDatabase* General);
