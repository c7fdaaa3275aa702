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
#include <QStringList>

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

    // ---- The VAT books (TMDContabilidad_Libros.cpp) ----
    // "" for the current company, else the database name of company
    // EmpresaContable and ".": its tables reached on the company connection.
    static QString PrefijoEmpresaContable(int EmpresaContable);
    // Makes the company's tables reachable on Conexion (attaching its
    // database where the engine needs it) and creates those of Tablas that
    // it lacks (this company's too); Prefijo as above. Call it before a
    // transaction starts.
    // False when the company's database or a table cannot be had.
    static bool PrepararEmpresaContable(fw::db::TDbConnection& Conexion, int EmpresaContable,
                                        const QStringList& Tablas, QString& Prefijo);
    // The next number of the received book (RECIBIDA) of the year:
    // "Autofactura" and "DUA" within their ranges of PARACONT (their start
    // when the range is still empty; 0 when the range is not in use), any
    // other option the highest number outside both ranges plus one. 0 when
    // it cannot be read. The caller saves under the number and draws again
    // when another user took it meanwhile.
    int SiguienteDocumentoCompras(int Ejercicio, int EmpresaContable, const QString& Opciones);
    static int SiguienteDocumentoCompras(fw::db::TDbConnection& Conexion, const QString& Prefijo, int Ejercicio,
                                         const QString& Opciones);
    // Deletes the Intrastat entries of a document; an empty document
    // deletes nothing. False when the statement fails.
    bool EliminarPartidasIntrastat(const QString& TipoTransaccion, const QString& DocumentoOrigen,
                                   int EmpresaContable);
    static bool EliminarPartidasIntrastat(fw::db::TDbConnection& Conexion, const QString& Prefijo,
                                          const QString& TipoTransaccion, const QString& DocumentoOrigen);
    // Whether a reference "year/month/day" (";" counts as "/") is a
    // grouping reference of collections ("COBRO") or payments ("PAGO"): it
    // begins with "20" and its month lies within PARAEFEC's
    // RangoAgrupacionCobros or RangoAgrupacionPagos ("a-b").
    bool EsMesEnRangoCobroPago(const QString& Referencia, const QString& Tipo);

    // ---- Rectified-invoice references (TMDContabilidad_Rectificadas.cpp) ----
    // A part of one reference "year/number" (or "number"): "Ejercicio" (the
    // year, Ejercicio when there is none), "NumeroFacturaRectificada" (the
    // number), any other name both as "year/number"; a part that is not a
    // whole number reads 0, an empty reference gives "".
    static QString GetValorCampoFraRectificada(const QString& NombreCampo, const QString& NumeroFacturaRectificada,
                                               int Ejercicio);
    // The list of references after the user chose rows of NombreTabla
    // (narrowed by Filtro, a condition written by the program) in the
    // search dialog; ValorActual when nothing was chosen or the user
    // cancelled. Between member states (OrigenDocumento contains
    // "Intracomunitario") each reference carries the amount asked for.
    QString SeleccionarNumeroFacturaRectificada(const QString& NombreTabla, const QString& Filtro,
                                                const QString& ValorActual, const QString& OrigenDocumento);
    // Whether every reference of the list names an existing document of
    // NombreTabla for CodigoDestinatario (and, between member states, the
    // amounts add up to ImporteTotal); the first invalid one is told and
    // stops the checks. Values are bound.
    bool ValidarNumeroFacturaRectificada(const QString& NombreTabla, const QString& ValorActual,
                                         const QString& OrigenDocumento, double ImporteTotal, int Ejercicio,
                                         const QString& CodigoDestinatario);

private:
    TZRBTable* Asiento = nullptr;
};
