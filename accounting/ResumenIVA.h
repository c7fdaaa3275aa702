#pragma once
// What the VAT summaries of the two books share: the caller's summary table
// found and added to by key, the amounts of a book row by rate slot, the
// clauses built from a parameter text, and the conversion of amounts into
// the company currency.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TZRBTable;
namespace fw::db {
class TDbConnection;
}

namespace resumenIVA {

// The caller's summary table, keyed by (Regimen,) Origen, PorcentajeIVA,
// PorcentajeRgo in its current order.
class TTablaResumen {
public:
    TTablaResumen(TZRBTable& Tabla, bool ConRegimen) : fTabla(Tabla), fConRegimen(ConRegimen) { }
    // Positions the table on the row of the key; true when found, and then
    // the row is being edited. Not found: a new row is appended with the
    // key's fields set.
    bool BuscarOAgregar(const QString& Regimen, const QString& Origen, double PorcentajeIVA, double PorcentajeRgo);
    // Positions on the row of the key; true when found (not edited).
    bool Buscar(const QString& Regimen, const QString& Origen, double PorcentajeIVA, double PorcentajeRgo);
    void Editar();
    void Sumar(const QString& Campo, double Valor);
    double Valor(const QString& Campo) const;
    void Poner(const QString& Campo, double Valor);
    void Grabar();

private:
    TZRBTable& fTabla;
    bool fConRegimen;
};

// A book row's amounts and the currency they are in.
struct TFilaLibro {
    int Ejercicio = 0, NumeroDocumento = 0, NumeroAsiento = 0, CodigoMoneda = 0, NBaseNoSujeta = 0;
    double Cambio = 0;
    QString Origen, Anticipo, NumeroFacturaRectificada, TipoFacturaRectificativa, ClaveTipoFactura, CausaExencion;
    QDateTime FechaAsiento;
    double Base[3] = {}, PorcentajeIVA[3] = {}, PorcentajeRgo[3] = {}, ImporteIVA[3] = {}, ImporteRgo[3] = {};
    double Inversiones[3] = {}, Compras[3] = {}, Deducible[3] = {}, NoDeducible[3] = {};
    // The invoice's total: three bases, VAT and surcharges.
    long double Total() const;
};

// An amount at a rate into the company currency, rounded to its decimals.
double Conv(double Valor, double Cambio);
// An amount rounded to the decimals of a currency (the company's for none).
double Rnd(double Valor, int CodigoMoneda);
// The condition of a range (CondicionRango) on a field of the program.
QString Rango(const QString& Campo, const QString& Desde, const QString& Hasta, const char* Tipo);
// The value of a Name=Value line of a parameter text.
QString Parametro(const QString& Texto, const QString& Nombre);
bool EsSI(const QString& Texto, const QString& Nombre);
// A date of a parameter text (the regional short date); the empty date
// when it is none.
QDate FechaParametro(const QString& Texto, const QString& Nombre);
// The origin list of a parameter text as a quoted SQL list ('' for none).
QString ListaOrigenes(const QString& Lista);
// The reporting-state condition of a parameter text, or empty.
QString ClausulaSituacion(const QString& Parametros);
// The share a payment or collection is of its invoice's total: 0 when the
// total is zero.
double Proporcion(double Importe, long double Total);

} // namespace resumenIVA
