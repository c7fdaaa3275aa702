#pragma once
// The choices the designer of user reports and the SQL query screen offer
// alike for a stored report or statement: the users allowed to run it and
// the applications whose menu carries it. Each gives the chosen codes as the
// stored list "a,b," (empty: no restriction), or nothing when the user
// cancels or the offer cannot be read.
#include <QString>
#include <QStringList>

#include <optional>

namespace eleccionesInformes {

// The program's users (GENERAL.USUARIO, "código - nombre"), those in
// Actuales marked as chosen. Ordenada: the dialog sorts the offer.
std::optional<QString> ElegirUsuariosAutorizados(const QStringList& Actuales, bool Ordenada);

// The applications of the program map (entries 100 to 9900), those in
// Actuales marked as chosen.
std::optional<QString> ElegirAplicacionesContenedoras(const QStringList& Actuales);

} // namespace eleccionesInformes
