#pragma once
// The VAT rates a company admits, each with its equivalence surcharge
// (table TIPOSIVA): the fiscal checks of a note and of an invoice compare
// the lines' rates with them.
#include <QList>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

struct TTipoIVA {
    double IVA = 0;
    double Recargo = 0;
};

// The admitted rates, lowest VAT first; empty when the table cannot be read.
QList<TTipoIVA> fnTalven_TiposIVA(fw::db::TDbConnection& Conexion);

// An empty TIPOSIVA receives the Spanish rates with their surcharges
// (21/5.2, 10/1.4, 5/0.62, 4/0.5, 0/0); a filled one is left as it is.
// False when the rows could not be written.
bool CompletarTiposIVA(fw::db::TDbConnection& Conexion);

} // namespace fw::funciones
