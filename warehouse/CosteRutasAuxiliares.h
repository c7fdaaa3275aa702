#pragma once
// The unit costs of some of an offer's auxiliary route documents
// ("offer/line") at once: the rule of TMDAlmacen::PrecioCostoUnitario, the
// rows of the lines given read in one statement (their documents bound)
// instead of several per line, for a screen that shows the lines' costs.
#include <QHash>
#include <QString>

class TMDAlmacen;

// Line: its quantity (0 counts no set-up, as for PrecioCostoUnitario with a
// line of quantity 0). By document; a line without costing rows costs 0. A
// redefined PrecioCostoUnitario answers for each line instead.
QHash<QString, double> PreciosCostoUnitariosOferta(TMDAlmacen& Almacen, int NumeroOferta,
                                                   const QHash<int, double>& Cantidades);
