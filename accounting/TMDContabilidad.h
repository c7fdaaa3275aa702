#pragma once
// The accounting data module, instance MDContabilidad: the journal routines
// other modules post through (an entry header in ASIENTO, its lines in
// APUNTE), the fiscal year of a date and the next free entry number.
//
// Every line posted or deleted moves the running balances (SALDO) of its
// account and of the group accounts above it. Fiscal years are calendar
// years for now: the fiscal calendar belongs to the accounting parameters
// still to come. The routines start no transaction: a caller that needs all
// or nothing wraps them in one.
#include "data/TModuloDatosModulo.h"

#include <QDateTime>
#include <QString>

class TMDContabilidad;
class TZRBTable;
namespace fw::db {
class TDbConnection;
}

extern TMDContabilidad* MDContabilidad;

class TMDContabilidad : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDContabilidad(QObject* Owner = nullptr);
    ~TMDContabilidad() override;
    static TMDContabilidad* CrearMDContabilidad(QObject* Owner = nullptr);
    void ModuloDatosCreate(QObject* Sender) override;

    // The fiscal year of a date (its calendar year; 0 for the empty date).
    int GetEjercicio(const QDateTime& Fecha) const;
    // The next free entry number of the year: the highest plus one; with
    // no entry yet, 2 (number 1 is kept for the year's opening entry).
    int SiguienteAsientoDisponible(int Ejercicio, int NumeroDiario);
    // Adds an entry header; the number used (the next free one when the
    // number asked for is taken meanwhile), 0 when none was written.
    int AgregarAsiento(int Ejercicio, int NumeroAsiento, const QDateTime& FechaAsiento, int NumeroDiario,
                       const QString& Tipo);
    // Adds a line (NumeroApunte 0: the next of the entry) and its amounts
    // to the balances; its number, 0 when nothing was written (both amounts
    // zero, or a failure). Destino may carry both destinations joined by
    // ",". A balance that could not be updated marks the open transaction
    // as failed.
    int AgregarApunte(int Ejercicio, int NumeroAsiento, int NumeroApunte, const QDateTime& Fecha, int NumeroDiario,
                      const QString& Tipo, const QString& CodigoCuenta, int CodigoConcepto, const QString& Descripcion,
                      const QString& NumeroDocumento, const QString& CodigoContrapartida, double ImporteDebe,
                      double ImporteHaber, const QString& Destino, const QString& Observaciones, double ImporteOrigen);
    // Whether debit equals credit (within half a cent); DescuadreDebe the
    // excess of debit over credit.
    bool CuadreAsientoOK(int Ejercicio, int NumeroAsiento, double& DescuadreDebe);
    // Deletes an entry's lines, taking each line's amounts out of the
    // balances, and its header; false when the header does not exist, a
    // deletion fails or a balance could not be updated.
    bool EliminarAsiento(int Ejercicio, int NumeroAsiento);
    // The caption of an accounting destination field ("DestinoContable",
    // "DestinoContable2"): the table the accounting parameters name for
    // it, else the field's own words.
    QString GetTituloCampoDestino(const QString& Campo);

    fw::db::TDbConnection* Conexion() const;

    // ---- Running balances (TMDContabilidad_Saldos.cpp) ----
    // The month of a date within its fiscal year (1 to 12; 0 for the empty
    // date): its calendar month while years are calendar years.
    int GetMesRelativo(const QDateTime& Fecha) const;
    // Adds the amounts (negative ones take them out) to the month of Fecha
    // and to the year, on the balance rows of the account and of each of
    // its prefixes that the chart of accounts (CUENTA) holds; a missing row
    // is made. A row that cannot be updated is retried while the user asks
    // to; false when the user gives up or the chart cannot be read.
    bool ActualizaSaldoCuenta(const QString& CodigoCuenta, const QDateTime& Fecha, double ImporteDebe,
                              double ImporteHaber);

private:
    TZRBTable* Asiento = nullptr;
};
