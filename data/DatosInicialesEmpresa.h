#pragma once
// The rows a company starts with.
//
// A new company must take its first note and print its first invoice
// before anybody has typed a master: it needs a currency for its
// documents, the VAT types of the general parameters, and the countries
// its customers and the tax services name. A company is new to the program
// while its general parameters' table is not there (the program makes it
// the first time it opens the company); on that first activation the
// tables below are made, each with its starting rows:
//
// - MONEDA: the euro (code 1, "EUR", 2 decimals, rate 1);
// - TIPOSIVA: the Spanish admitted rates and their equivalence surcharges;
// - PAIS: Spain and the other member states of the European Union (and a
//   few usual partners outside it), the code and CodigoPaisISO being the
//   two-letter ISO code the tax services send;
// - PARAGENE: its one record with the defaults of a new parameters record,
//   the general, reduced and super-reduced rates of TIPOSIVA as VAT types
//   1 to 3 with their surcharges, and the euro as the base currency.
//
// A company the program has opened before is never touched, and neither is
// a table of a new company that is there already: whatever a company has
// stays as it is.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace fw::db {
class TDbConnection;
}
class TContextoDatos;

// The code of the euro in a new company's MONEDA.
constexpr int kCodigoMonedaEuroInicial = 1;

// The values of a new general-parameters record, field by field, without
// the VAT types and the currencies (ValoresIVAYMonedaIniciales): what the
// parameters form writes on an empty PARAGENE too. PlantillaEstandar is the
// standard numeric mask in force ("#,###.##" when empty).
QList<QPair<QString, QVariant>> ValoresInicialesParametrosGenerales(const QString& PlantillaEstandar);
// The default extended numeric templates ("PlantillaNumerica1=…" lines).
QString PlantillasNumericasIniciales();
// The VAT types 1 to 5 and their surcharges taken from the connection's
// TIPOSIVA (general, reduced and super-reduced as 1, 2 and 3; 4 and 5 left
// at 0, exempt), and the base and euro currency when MONEDA holds the euro.
// Only what could be read is given.
QList<QPair<QString, QVariant>> ValoresIVAYMonedaIniciales(fw::db::TDbConnection& Conexion);

// Fills an empty TIPOSIVA with the Spanish rates (21/5.2, 10/1.4, 5/0.62,
// 4/0.5, 0/0); a table that holds rows is left as it is. False when it
// could not be read or written.
bool AltaTiposIVAIniciales(fw::db::TDbConnection& Conexion);

// The starting rows of a table just made on the connection (the tables
// above; any other table: nothing to do, true). PARAGENE reads TIPOSIVA and
// MONEDA, which are made before it. False with *Error saying why when a row
// could not be written.
bool AltaDatosInicialesTabla(fw::db::TDbConnection& Conexion, const QString& Tabla, QString* Error = nullptr);

// On the activation of a company new to the program (no PARAGENE yet): the
// tables above that it has not got, made from the structure files with
// their starting rows, the general parameters last. Nothing for a company
// opened before. False when a table or its rows could not be made (the
// user has been told which).
bool CreacionDatosInicialesEmpresaOK(TContextoDatos& Contexto);
