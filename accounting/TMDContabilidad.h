#pragma once
// The accounting data module, instance MDContabilidad: the journal routines
// other modules post through (an entry header in ASIENTO, its lines in
// APUNTE), the fiscal year of a date and the next free entry number.
//
// Every line posted or deleted moves the running balances (SALDO) of its
// account and of the group accounts above it. A fiscal year is named by the
// calendar year it starts in, at the month PARACONT.MesInicioEjercicio
// gives; balances keep its months as relative months 1 to 12 (13 the whole
// year). The accounting parameters are read once, when the module is made.
// The routines start no transaction: a caller that needs all or nothing
// wraps them in one.
#include "data/TModuloDatosModulo.h"
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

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

    // ---- The fiscal calendar (TMDContabilidad_Calendario.cpp) ----
    // The fiscal year of a date (0 for the empty date): the rule of the
    // database function fnTalven_GetEjercicio, with the start month read
    // when the module was made.
    int GetEjercicio(const QDateTime& Fecha) const;
    // First and last day of a fiscal year, or of the fiscal year a date
    // falls in.
    QDateTime GetFechaInicioEjercicio(int Ejercicio) const;
    QDateTime GetFechaInicioEjercicio(const QDateTime& Fecha) const;
    QDateTime GetFechaFinEjercicio(int Ejercicio) const;
    QDateTime GetFechaFinEjercicio(const QDateTime& Fecha) const;
    // Calendar month of a month of the fiscal year, and the other way.
    int GetMesReal(int MesRelativo) const;
    int GetMesRelativo(int MesReal) const;
    // First day ("Desde") or last day (any other text) of a month of a
    // fiscal year.
    QDateTime GetFechaReal(int Ejercicio, int MesRelativo, const QString& Condicion) const;
    // The first day of the first month and the last day of the last.
    void GetDesdeHastaFechaReal(int Ejercicio, int DesdeMesRelativo, int HastaMesRelativo, QDateTime& DesdeFecha,
                                QDateTime& HastaFecha) const;
    // Whether a tax period "yyyy/mm" may still be declared today (by the
    // VAT regime's months and the cut-off day of PARACONT, the cut-off
    // moved to the next working day when it falls on a holiday or weekend).
    bool EsPeriodoImpositivoValido(const QString& Periodo);
    bool EsPeriodoImpositivoValido(const QString& Periodo, const QDate& Hoy);
    // The first working day on or after a date: Monday to Friday and not
    // among PARAGENE.CalendarioDiasFestivos (one date a line).
    QDate PrimerDiaLaborable(const QDate& Fecha);
    // Whether a code is a group of the chart (shorter than DigitosCuentas).
    bool EsGrupo(const QString& CodigoCuenta) const;
    // The accounting zero: half a cent either way.
    static bool EsCeroContable(double Valor);
    // The start month (1..12) and the key types of the destination tables
    // ("ftString" when unknown), as read when the module was made.
    int MesInicioEjercicio() const { return fMesInicioEjercicio; }
    QString TipoCampoDestino() const { return fTipoCampoDestino; }
    QString TipoCampoDestino2() const { return fTipoCampoDestino2; }

    // ---- Entries and lines ----
    // The next free entry number of the year in a journal: the analytic
    // journal and the goods-receipt journal within their ranges (from their
    // counter up to its nines: 800000 to 899999), any other journal below
    // both ranges. With no general entry yet, 2 (number 1 is kept for the
    // year's opening entry), as the user is told.
    int SiguienteAsientoDisponible(int Ejercicio, int NumeroDiario);
    int SiguienteAsientoDisponible(int Ejercicio) { return SiguienteAsientoDisponible(Ejercicio, 0); }
    int SiguienteAsientoDisponibleAnalitica(int Ejercicio);
    // Adds an entry header; the number used (the next free one of its
    // journal's range when the number asked for is taken meanwhile), 0 when
    // none was written: a journal with no number left is refused.
    int AgregarAsiento(int Ejercicio, int NumeroAsiento, const QDateTime& FechaAsiento, int NumeroDiario,
                       const QString& Tipo);
    // Adds a line (NumeroApunte 0: the next of the entry) and its amounts
    // to the balances; its number, 0 when nothing was written (both amounts
    // zero, or a failure). Destino may carry both destinations joined by
    // ",". A balance that could not be updated marks the open transaction
    // as failed. Within a transaction, the amounts of an account it already
    // moved wait for the entry's other lines (EscribirSaldosPendientes).
    int AgregarApunte(int Ejercicio, int NumeroAsiento, int NumeroApunte, const QDateTime& Fecha, int NumeroDiario,
                      const QString& Tipo, const QString& CodigoCuenta, int CodigoConcepto, const QString& Descripcion,
                      const QString& NumeroDocumento, const QString& CodigoContrapartida, double ImporteDebe,
                      double ImporteHaber, const QString& Destino, const QString& Observaciones, double ImporteOrigen);
    // Whether debit equals credit (within half a cent); DescuadreDebe the
    // excess of debit over credit.
    bool CuadreAsientoOK(int Ejercicio, int NumeroAsiento, double& DescuadreDebe);
    bool CuadreAsientoOK(int Ejercicio, int NumeroAsiento)
    {
        double descuadre = 0;
        return CuadreAsientoOK(Ejercicio, NumeroAsiento, descuadre);
    }
    // Deletes an entry's lines, taking each line's amounts out of the
    // balances, and its header; false when the header does not exist, a
    // deletion fails or a balance could not be updated.
    bool EliminarAsiento(int Ejercicio, int NumeroAsiento);
    // Creates the groups of one, two and three digits above an account that
    // the chart lacks, asking the user each one's title (an empty answer
    // skips it); they take the account's kind.
    void AltaGruposPorDefecto(const QString& CodigoCuenta);
    // The titles of the accounts of an entry's lines whose concept has the
    // role Tipo, alphabetically and once each, joined by ", " and cut to
    // Caracteres characters.
    QString GetDescripcionOperacion(int Ejercicio, int NumeroAsiento, const QString& Tipo, int Caracteres);

    fw::db::TDbConnection* Conexion() const;

    // ---- Running balances (TMDContabilidad_Saldos.cpp) ----
    // The month of a date within its fiscal year (1 to 12; 0 for the empty
    // date).
    int GetMesRelativo(const QDateTime& Fecha) const;
    // Adds the amounts (negative ones take them out) to the month of Fecha
    // and to the year, on the balance rows of the account and of each of
    // its prefixes that the chart of accounts (CUENTA) holds; a missing row
    // is made first. Each row is one increment in the database, so
    // concurrent postings add up. A row locked by another user is retried
    // while the user asks to; false when the user gives up, on any other
    // failure, or when the chart cannot be read.
    bool ActualizaSaldoCuenta(const QString& CodigoCuenta, const QDateTime& Fecha, double ImporteDebe,
                              double ImporteHaber);
    // Writes the amounts AgregarApunte held back in the open transaction
    // for balance rows the transaction already moved: summed by row and
    // month, one statement a year and month. Done by the entry's check, by
    // the balances read and regenerated here, and by the connection before a
    // transaction level opens or ends; dropped with the level rolled back.
    // False when a row could not be written (what was not stays held).
    bool EscribirSaldosPendientes();

    // ---- Balances and budgets (TMDContabilidad_Balances.cpp) ----
    // The debit and credit of an account or group over months of a year
    // (relative months; "DesdeHastaMesReal": calendar months) from the
    // running balances; a balance-sheet account from month 1 carries the
    // nets of the years before, back to the last year with an opening.
    void CalculaSaldosCuenta(const QString& CodigoCuenta, int Ejercicio, int DesdeMes, int HastaMes,
                             bool CalcularDebe, bool CalcularHaber, double& SaldoD, double& SaldoH,
                             const QString& Opciones);
    void CalculaSaldosCuenta(const QString& CodigoCuenta, int Ejercicio, int DesdeMes, int HastaMes, double& SaldoD,
                             double& SaldoH, const QString& Opciones);
    // The same from the entry lines between two dates (both days in).
    void CalculaSaldosCuenta(const QString& CodigoCuenta, const QDateTime& DesdeFecha, const QDateTime& HastaFecha,
                             double& SaldoD, double& SaldoH);
    // From the lines by months of a year, leaving out the entry types of
    // Varios (";"-joined; between "[" and "]": only those).
    void CalculaSaldosCuentaSinVarios(const QString& CodigoCuenta, int Ejercicio, int DesdeMesRelativo,
                                      int HastaMesRelativo, double& SaldoD, double& SaldoH, const QString& Varios);
    // From the lines by dates, within a range of destinations ("first,second"
    // bounds; 20 "z" no upper limit), compared as numbers when the
    // destination table's key is, and by entry types as above.
    void CalculaSaldosCuentaSinVariosPorDia(const QString& CodigoCuenta, const QString& DesdeDestino,
                                            const QString& HastaDestino, const QDateTime& DesdeFecha,
                                            const QDateTime& HastaFecha, double& SaldoD, double& SaldoH,
                                            const QString& Varios);
    // The same summed over the companies chosen for consolidation (a
    // company whose books cannot be reached is left out); this company's
    // when none are chosen.
    void ConsolidaSaldosCuentaSinVariosPorDia(const QString& CodigoCuenta, const QString& DesdeDestino,
                                              const QString& HastaDestino, const QDateTime& DesdeFecha,
                                              const QDateTime& HastaFecha, double& SaldoD, double& SaldoH,
                                              const QString& Varios);
    void ConsolidaSaldosCuentaSinVariosPorDia(const QString& CodigoCuenta, const QDateTime& DesdeFecha,
                                              const QDateTime& HastaFecha, double& SaldoD, double& SaldoH,
                                              const QString& Varios);
    // The accounts of a range over the companies chosen (or this one),
    // sorted and once each: "code;title" lines (the code padded to 10), or
    // codes alone ("SinTitulo"); "SoloGrupos", "SoloGruposNivelDesde".
    QString CreaListaCuentasConsolidada(const QString& DesdeCuenta, const QString& HastaCuenta,
                                        const QString& Opciones);
    // The budget of an account over months of a year; with a cost-centre
    // range, the centres' budgets of the account and every one below it.
    double PresupuestoCuenta(const QString& CodigoCuenta, const QString& DesdeDestino, const QString& HastaDestino,
                             int Ejercicio, int DesdeMesRelativo, int HastaMesRelativo);
    double PresupuestoCuenta(const QString& CodigoCuenta, int Ejercicio, int DesdeMesRelativo, int HastaMesRelativo);
    double ConsolidaPresupuestoCuenta(const QString& CodigoCuenta, const QString& DesdeDestino,
                                      const QString& HastaDestino, int Ejercicio, int DesdeMesRelativo,
                                      int HastaMesRelativo);
    double ConsolidaPresupuestoCuenta(const QString& CodigoCuenta, int Ejercicio, int DesdeMesRelativo,
                                      int HastaMesRelativo);
    // A group's budget rebuilt as the sum of its postable accounts' (by
    // cost centre with Modo "CCoste").
    bool RegenerarPresupuestosGrupo(const QString& CodigoGrupo, int Ejercicio, const QString& Modo);

    // ---- Checks and lookups (TMDContabilidad_Mascaras.cpp) ----
    // A posting mask checked: each account of its lines in the chart, and
    // the accounts the kind of mask needs (each missing one told); the
    // account and concept of each concept function, by position (sales 21,
    // purchases 22, inventory 3). True when the tables cannot be read.
    bool TestMascaraVentasOK(int NumeroMascara, QStringList& CuentasMascara, QList<int>& ConceptosMascara);
    bool TestMascaraComprasOK(int NumeroMascara, QStringList& CuentasMascara, QList<int>& ConceptosMascara);
    bool TestMascaraInventarioOK(int NumeroMascara, QStringList& CuentasMascara, QList<int>& ConceptosMascara);
    // Whether a date may be posted in the year: within it, after the last
    // closing (unless "NoCheckFechaCierre"), after the invoices' closing
    // ("EsFactura"). "Texto:x" adds " (x)" to each warning; "Silenciosa"
    // shows none.
    bool TestFechaContableOk(int ElEjercicio, const QDateTime& Fecha, const QString& Opciones);
    // Whether a range of calendar months fits the fiscal year (told when not).
    bool TestDesdeHastaMesOk(int DesdeMes, int HastaMes);
    // Whether a code lies in a list of groups ("a-b" ranges or codes with
    // all below them, joined by ","; an empty item ends the list), or in
    // the balance-sheet accounts of the parameters.
    static bool EsCuentaTipo(const QString& CodigoCuenta, const QString& AgrupacionesCuentasTipo);
    bool EsCuentaDeBalance(const QString& CodigoCuenta);
    // A shortened code filled with zeros to an account's length ("57*" to
    // 570000, "4" to 400000 with six digits).
    QString NormalizarCuentaContable(const QString& CodigoCuenta) const;
    // Whether the year has an entry of one of the types (joined by ";").
    bool HayTipoAsiento(const QString& TipoAsiento, int Ejercicio);
    // "Contraasiento", or the entry's type with ",Compras" or ",Ventas" by
    // the concept of its first line.
    QString GetTipoAsiento(int Ejercicio, int NumeroAsiento);
    // With "Funcion=x", the lowest account of the entry's lines of concept
    // function x.
    QString GetCuentaEnAsiento(int Ejercicio, int NumeroAsiento, const QString& Indicio);
    QString GetTituloCuenta(const QString& CodigoCuenta);
    // The account's company name, else its title.
    QString RazonSocialCuenta(const QString& CodigoCuenta);
    // The caption of a destination field ("Destino", "Destino2",
    // "DestinoContable", "DestinoContable2"): the parameters' title, else
    // the field's own words, in the user's language.
    QString GetTituloCampoDestino(const QString& TipoDestino);
    // The destination ("Destino" or "Destino2") of the line that posts a
    // collection ("Cobro", issued book) or payment ("Pago", received book)
    // document "year/number".
    QString DestinoDeDocumento(const QString& TipoDocumento, const QString& NumeroDocumento,
                               const QString& TipoDestino);
    // The lines of an analytic entry in the detail window.
    void VerAsientodeAnalitica(int Ejercicio, int NumeroAsiento);

    // ---- Upkeep (TMDContabilidad_Regeneracion.cpp) ----
    // Recomputes the year's balances from the entry lines: Cuentas "Todo"
    // (every postable account, then every group), one code or several
    // joined by "," (those rows, then the groups above them). False when a
    // statement fails.
    bool RegenerarSaldosCuentas(int Ejercicio, const QString& Cuentas);
    // The balance and budget rows the year lacks for the chart's accounts.
    bool CrearSaldosInexistentes(int Ejercicio);
    // Posts, on Fecha, the entry that cancels another (each line's amounts
    // negated, on the same side) and removes the analytic entries its lines
    // made, all in one transaction; "year/number" of the new entry, or a
    // text beginning "Error" when nothing was posted.
    QString ContabilizarContraasiento(int Ejercicio, int NumeroAsiento, const QDateTime& Fecha);
    // The date of the last opening entry on or before Fecha; else of the
    // first entry; else the first day of the year.
    QDateTime GetFechaUltimaApertura(int Ejercicio, const QDateTime& Fecha);
    // Whether lines keep the document's own amount: the parameter says so
    // and the currency is a foreign one with a rate.
    bool HayRegistroImporteOrigen(int CodigoMoneda, double Cambio);
    // The rate of the latest exchange-difference line of a document and
    // account; else the document's own rate in NombreTabla; else 1.
    double GetUltimoCambio(const QString& NombreTabla, const QString& NumeroDocumento, const QString& CodigoCuenta);

    // ---- Due dates (TMDContabilidad_Vencimientos.cpp) ----
    // An invoice's total split into bills by the payment terms of a
    // customer (TipoCuenta "Cliente") or supplier (any other), found by its
    // code or its account; CodigoFPagoDef other terms than its own (0: its
    // own). The first line "bank;terms", then one line a bill "due
    // date;amount;situation", each ended by CR LF; the bills add up to
    // Importe in the currency's decimals. Empty without such terms.
    QString CalcularVencimientos(const QString& TipoCuenta, const QString& CodigoCuenta, const QDateTime& Fecha,
                                 double Importe, int CMoneda, int CodigoFPagoDef);
    // A due date moved to a pay day of its month (D1..D3, 0 unused): the
    // next one on or after it (AFavorLibrado), else the nearest one, the
    // later on a tie.
    static QDate AjustarDiaPago(const QDate& Fecha, int D1, int D2, int D3, bool AFavorLibrado);
    // How a due date meets the pay days of its customer or supplier.
    enum class TDiaPago { Ninguno, Siguiente, Cercano };
    // FPAGO.AFavorLibrado as the bills of CalcularVencimientos read it:
    // "SI" the next pay day, any other text the nearest one.
    static TDiaPago DiaPagoEfectos(const QString& AFavorLibrado);
    // FPAGO.AFavorLibrado as a purchase invoice's payments read it: "NO" no
    // pay day, any other text the next one; a whole number above 0 is also
    // the late-payment limit in days (LimiteDias, 0 without one).
    static TDiaPago DiaPagoPagosCompra(const QString& AFavorLibrado, int& LimiteDias);
    // A due date's replacement: one within [Desde, Hasta] becomes Nueva.
    struct TSustitucionVencimiento {
        QDate Desde, Hasta, Nueva;
    };
    // The terms an invoice's total is split by.
    struct TPlazosVencimientos {
        QDate Fecha; // the invoice's date, where the first bill counts from
        long double Importe = 0; // the total to split
        int Decimales = 2; // of the currency
        int NumeroEfectos = 0, DiasPrimero = 0, DiasCadencia = 0;
        bool DiasNaturales = false; // else days count as months of 30
        TDiaPago DiaPago = TDiaPago::Ninguno;
        int DiasPago[3] = {0, 0, 0}; // D1..D3, 0 unused
        QList<TSustitucionVencimiento> Sustituciones; // the first that holds the date
        int MesVacaciones = 0; // a month the party pays nothing in (0 none)
        bool DiaPagoTrasVacaciones = false; // a date moved out of it goes to the first pay day (D1)
        int LimiteDias = 0; // the late-payment limit after the invoice's date (0 none)
    };
    struct TVencimientoCalculado {
        QDate Fecha;
        double Importe = 0;
    };
    // The bills of Plazos, the only due-date routine of the program: each
    // from the one before (the first from the invoice's date) by the days
    // of the terms, moved to a pay day, replaced by the first range that
    // holds it, out of the holiday month and back within the late-payment
    // limit; each bill the total divided by their number in the currency's
    // decimals, the last one what remains.
    static QList<TVencimientoCalculado> CalcularPlazosVencimientos(const TPlazosVencimientos& Plazos);
    // A due date brought back within Limite days after FechaFactura (Limite
    // 0: as it is): from pay day to earlier pay day (D1..D3, 0 unused), a
    // month back past the first; with no pay days, or none that brings it
    // earlier, the limit date itself.
    static QDate LimitarVencimiento(const QDate& Vencimiento, const QDate& FechaFactura, int Limite, int D1, int D2,
                                    int D3);
    // Every ";" of Texto turned into Separador, one trailing separator
    // dropped.
    static QString CambiarSeparador(const QString& Texto, const QString& Separador);

    // ---- Analytic posting (TMDContabilidad_Analitica.cpp) ----
    // AgregarApunte, then the new line's analytic distribution
    // (ActualizarContabilidadAnalitica with TipoRepartoAnalitica); the
    // line's number, 0 when nothing was written.
    int AgregarApunteYAnalitica(int Ejercicio, int NumeroAsiento, int NumeroApunte, const QDateTime& Fecha,
                                int NumeroDiario, const QString& Tipo, const QString& CodigoCuenta, int CodigoConcepto,
                                const QString& Descripcion, const QString& NumeroDocumento,
                                const QString& CodigoContrapartida, double ImporteDebe, double ImporteHaber,
                                const QString& Destino, const QString& Observaciones,
                                const QString& TipoRepartoAnalitica, double ImporteOrigen);
    // Distributes a posted line whose account has a distribution type
    // (CUENTA.TipoRepartoAnalitica neither "Ninguno" nor empty), by the
    // account's rules in ANALITIC or in the dialog TfCONTIANA (shown for
    // "Manual" and "Documento" unless TipoRepartoAnalitica is "Auto";
    // "Auto" without rules does nothing). With analytic accounts
    // (PARACONT.ContabilidadAnalitica "SI") the distribution is an entry of
    // the analytic journal, each analytic line balanced by its mirror
    // account, and the source line is linked to it ("Asiento:" and its
    // number in Destino, when TipoDestinoAnalitica is "Por Defecto"); with
    // cost centres ("CC": ActualizarContabilidadAnaliticaCC) the line itself
    // keeps the first centre's share and new lines of the entry carry the
    // others, the balances untouched. False only when the line cannot be
    // read or the analytic entry cannot be made; a distribution the user
    // leaves ("&Salir") posts nothing and is true.
    bool ActualizarContabilidadAnalitica(int Ejercicio, int NumeroAsientoOrigen, int NumeroApunteOrigen,
                                         const QString& TipoRepartoAnalitica);
    bool ActualizarContabilidadAnaliticaCC(int Ejercicio, int NumeroAsientoOrigen, int NumeroApunteOrigen,
                                           const QString& TipoRepartoAnalitica);
    // Removes the analytic entry a line made (its Destino "Asiento:" and a
    // number), taking each of its lines out of the balances; true when
    // there is none. Only with analytic accounts ("SI").
    bool EliminarAsientoAnaliticaAsociado(int Ejercicio, int NumeroAsiento, int NumeroApunte);

    // ---- Report groups, the annual report, fixed assets (TMDContabilidad_Memoria.cpp) ----
    // The groups the report lines (LINFORC) of reports DesdeInforme to
    // HastaInforme use that the chart lacks while it has accounts below
    // them (as often as they are used), and the chart's groups no report
    // line of the range uses; each followed by CR LF. An item of a line is
    // compared without its first "-" and its brackets ("[-43]" as 43); an
    // item that is a grouping code of its own report is no account group.
    QString GetListaGruposInformesNoDefinidosEnPC(int DesdeInforme, int HastaInforme);
    QString GetListaGruposPCNoUtilizadosEnInformes(int DesdeInforme, int HastaInforme);
    // Prints the annual-report template (an RTF file) with its note markers
    // ("<Nota:…>", "</Nota:…>") removed and every Name of the Name=Value
    // lines of Parametros replaced by its Value; false (told) when it cannot
    // be printed. The working files of the temporary folder are deleted.
    bool ImprimirDocumentoMemoria(const QString& FullPathDocumento, const QString& Parametros);
    // A fixed asset at a date: its acquisition value (the first history
    // row's investment and each later row's with neither percentage nor
    // amount), its accumulated depreciation (the amounts), and the longest
    // beginning of its code that is a group asset.
    double ValorAdquisicionBien(const QString& CodigoBien, const QDateTime& Fecha);
    double AmortizacionAcumuladaBien(const QString& CodigoBien, const QDateTime& Fecha);
    QString GetCodigoBienGrupo(const QString& CodigoBien);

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

    // ---- Numbering, totals and lookups of the VAT books (TMDContabilidad_LibrosIVA.cpp) ----
    // The next number of the issued book (EMITIDA) of the year: "Autofactura"
    // and "Abono" within their ranges of PARACONT (their start when the
    // range is still empty), "Serie:n" within the series' numbers (the code
    // followed by zeros and by nines, cut to SERIE.NumeroDigitos: 120000 to
    // 129999 for series 12 with 6 digits; the first is 120001) when
    // PARACONT.SeriesFacturasEmitidas is "SI", any other option below the
    // starts of the ranges in use. 0 when no number can be given. A
    // proposal only: the document is saved through AgregarDocumentoLibro.
    int SiguienteDocumentoVentas(int Ejercicio, int EmpresaContable, const QString& Opciones);
    static int SiguienteDocumentoVentas(fw::db::TDbConnection& Conexion, const QString& Prefijo, int Ejercicio,
                                        const QString& Opciones);
    // Saves a new document of a VAT book ("EMITIDA" or "RECIBIDA") of the
    // year with the fields of Campos (names of the book's fields), numbered
    // as the two routines above propose for Opciones: a number another user
    // took meanwhile gives the next free one of the same range, a few
    // times at most, and a range with no number left is refused. The number
    // saved, 0 when nothing was saved (the user told, the transaction in
    // course marked failed).
    int AgregarDocumentoLibro(const QString& Libro, int Ejercicio, int EmpresaContable, const QString& Opciones,
                              const QList<QPair<QString, QVariant>>& Campos);
    static int AgregarDocumentoLibro(fw::db::TDbConnection& Conexion, const QString& Prefijo, const QString& Libro,
                                     int Ejercicio, const QString& Opciones,
                                     const QList<QPair<QString, QVariant>>& Campos);
    // The total of a book document by its origin: the bases alone for the
    // operations whose VAT the buyer declares, the received ones of those
    // with the VAT of slots 2 and 3 (slot 1 holds the self-assessed VAT),
    // the bases with VAT and surcharge otherwise; 0 for a missing document.
    double CalculaTotalFacturaEmitida(int Ejercicio, int NumeroDocumento);
    double CalculaTotalFacturaRecibida(int Ejercicio, int NumeroDocumento);
    // The tax period ("2025/03") a document dated FechaReferencia is
    // declared in: its own month, unless the Opciones item FuncionSerie is
    // "Facturas Clave R.Especial 15", whose documents go to the period still
    // open on Hoy (the server's date) by the VAT regime and the cut-off day.
    QString CalcularPeriodoImpositivo(const QDateTime& FechaReferencia, const QString& Opciones);
    QString CalcularPeriodoImpositivo(const QDateTime& FechaReferencia, const QString& Opciones, const QDate& Hoy);
    // Every book document without a tax period takes the month of its
    // entry line; MsgError gets "Error: " and the reason on a failure.
    void AsignarPeriodoImpositivo(QString& MsgError);
    // The origin of the operation behind a self-invoice of the book Tipo
    // ("EMITIDA" or "RECIBIDA"): the received document posted on the same
    // entry line with a reverse-charge origin; empty otherwise.
    QString GetOrigenAutofactura(int Ejercicio, int NumeroDocumento, const QString& Tipo);
    // "Facturación" when the invoicing module issued an invoice dated in
    // the range (regional dates), "Contabilidad" otherwise.
    QString GetProcedenciaFactura(const QString& DesdeFecha, const QString& HastaFecha);
    // The members of an SQL IN list of the documents dated in the range
    // that do not count for VAT (the views vwTalven_EmitidasNoComputables
    // and vwTalven_RecibidasNoComputables): issued numbers, issued and
    // received "year/number"; '' when there is none.
    QString GetClausulaINFacturasNoComputables(const QDateTime& DesdeFecha, const QDateTime& HastaFecha);
    QString GetClausulaINEmitidasNoComputables(const QDateTime& DesdeFecha, const QDateTime& HastaFecha);
    QString GetClausulaINRecibidasNoComputables(const QDateTime& DesdeFecha, const QDateTime& HastaFecha);
    // Makes the views of the documents that do not count for VAT on the
    // company's database when it lacks them. False when one cannot be made.
    static bool CrearVistasNoComputables(fw::db::TDbConnection& Conexion);

    // ---- Customs import documents (TMDContabilidad_DUA.cpp) ----
    // Whether a customs document number has its form: 18 characters, two
    // digits, two letters, fourteen letters or digits.
    static bool ValidarNumeroDUA(const QString& Numero);
    // The customs documents kept as text in an agent's received invoice
    // (DatosAgenciaAduanas, one "number|date|base|%|VAT|reference|kind" a
    // line) become received documents of origin "DUA" of their own, each
    // with its VAT line in the agent's entry; one transaction an agent's
    // invoice, whose text is emptied with it, so a later run finds nothing
    // to convert. MsgInfo and MsgError get a line per action done or failed.
    void ConvertirDocumentosDUA(QString& MsgInfo, QString& MsgError);

    // ---- Entry lines settled through their documents (TMDContabilidad_Conciliacion.cpp) ----
    // Whether the invoice an entry line posts, or the bills a collection or
    // payment line settles, are collected or paid.
    bool EsApunteConciliadoPorDocumento(int Ejercicio, int NumeroAsiento, int NumeroApunte);
    // Whether a document number holds more than two "/" (an auxiliary
    // collection or payment document).
    static bool EsDocumentoAuxCobroPago(const QString& NumeroDocumento);

    // ---- Rectified-invoice references (TMDContabilidad_Rectificadas.cpp) ----
    // A part of one reference "year/number" (or "number"): "Ejercicio" (the
    // year, Ejercicio when there is none), "NumeroFacturaRectificada" (the
    // number), any other name both as "year/number"; a part that is not a
    // whole number reads 0, an empty reference gives "".
    static QString GetValorCampoFraRectificada(const QString& NombreCampo, const QString& NumeroFacturaRectificada,
                                               int Ejercicio);
    // The year of the issued-book document that a reference given by its
    // number alone names: of the years holding that number, the latest not
    // after EjercicioRectificativa (the corrective document's own), else the
    // latest after it; 0 when no year holds it. One number may be reused
    // every year, and a corrective document rectifies what came before it.
    static int EjercicioFacturaEmitidaRectificada(fw::db::TDbConnection& Conexion, qlonglong NumeroDocumento,
                                                  int EjercicioRectificativa);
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
    // Received-book references kept as the rectified document's book number
    // become its supplier's invoice number (the latest such document by
    // date), for the documents dated on or after DesdeFecha (a regional
    // date); MsgError gets "Error: " and the reason on a failure.
    void AsignarNumeroFacturaRectificada(const QString& DesdeFecha, QString& MsgError);

    // ---- Interest of bills deferred beyond a year (TMDContabilidad_Intereses.cpp) ----
    // Whether a bill of the invoice ("Emitida": COBRO, else PAGO) falls due
    // more than 365 days after the invoice date.
    bool HayContabilizacionIntereses(int Ejercicio, int NumeroFactura, const QString& TipoDocumento);
    // The legal interest rate (percentage) in force on the date; 0 for none.
    double GetInteresTabla(const QDateTime& FechaReferencia);
    // The effective annual rate (4 decimals) turning ImporteInicial into
    // ImporteFinal between the dates, both days counted.
    static double GetTIR(double ImporteFinal, double ImporteInicial, const QDateTime& FechaReferencia,
                         const QDateTime& FechaVencimiento);
    // The interest of the invoice's bills due a year and a day or more after
    // it, explicit (its financing surcharge) or at the legal rate; one line
    // "end of period|interest|bill order" (CR LF) per bill and fiscal year.
    double CalculaInteresesFactura(int Ejercicio, int NumeroDocumento, const QString& TipoDocumento,
                                   QString& ListaIntereses);

    // ---- VAT summaries (TMDContabilidad_ResumenIVACompras.cpp, _ResumenIVAVentas.cpp) ----
    // The caller's table Temporal, emptied first, gets one row per origin
    // label, kind of base (received book) and pair of percentages. Its order
    // is (Regimen;)Origen;PorcentajeIVA;PorcentajeRgo: with the regime when
    // the option Regimen is given or the cash-basis pass runs. The typed
    // forms write the parameter text the text forms read (Name=Value lines).
    void CalculaResumenIVACompras(TZRBTable& Temporal, int ElEjercicio, int DesdeDocumento, int HastaDocumento,
                                  const QString& DesdeCuenta, const QString& HastaCuenta,
                                  const QDateTime& DesdeFechaContable, const QDateTime& HastaFechaContable,
                                  const QDateTime& DesdeFechaDocumento, const QDateTime& HastaFechaDocumento,
                                  bool ListarDocumentosNacionales, bool ListarDocumentosIntracomunitarios,
                                  bool ListarDocumentosIntracomunitariosSP, bool ListarDocumentosExtraComunitarios,
                                  bool ListarDocumentosExtraComunitariosPL, bool ListarDocumentosExtraComunitariosSP,
                                  bool ListarDocumentosDUA, bool ListarDocumentosInversionSP,
                                  bool ListarDocumentosPlazaExenta, bool ListarDocumentosAutofactura,
                                  bool ListarDocumentosREGE, bool ListarInversiones, bool ListarGastos,
                                  bool ListarCompras, bool ListarSinContabilizar, bool ListarContabilizadas,
                                  bool ListarAnticipos, bool EsModelo, const QString& DesdePeriodoImpositivo,
                                  const QString& HastaPeriodoImpositivo, const QString& Opciones);
    void CalculaResumenIVACompras(TZRBTable& Temporal, const QString& Parametros);
    void CalculaResumenIVAVentas(TZRBTable& Temporal, int ElEjercicio, int DesdeDocumento, int HastaDocumento,
                                 const QString& DesdeCuenta, const QString& HastaCuenta,
                                 const QDateTime& DesdeFechaContable, const QDateTime& HastaFechaContable,
                                 const QDateTime& DesdeFechaDocumento, const QDateTime& HastaFechaDocumento,
                                 bool ListarDocumentosNacionales, bool ListarDocumentosIntracomunitarios,
                                 bool ListarDocumentosIntracomunitariosSP, bool ListarDocumentosExtraComunitarios,
                                 bool ListarDocumentosExtraComunitariosPL, bool ListarDocumentosExtraComunitariosSP,
                                 bool ListarDocumentosInversionSP, bool ListarDocumentosPlazaExenta,
                                 bool ListarDocumentosAutofacturaSP, bool ListarDocumentosAutofacturaIntracomunitario,
                                 bool ListarDocumentosAutofacturaIntracomunitarioSP,
                                 bool ListarDocumentosAutofacturaExtracomunitarioSP, bool ListarDocumentosREGE,
                                 bool ListarDocumentosDUA, bool ListarSinContabilizar, bool ListarContabilizadas,
                                 bool ListarAnticipos, bool ListarAnuladas, bool EsModelo,
                                 const QString& DesdePeriodoImpositivo, const QString& HastaPeriodoImpositivo,
                                 const QString& opciones);
    void CalculaResumenIVAVentas(TZRBTable& Temporal, const QString& Parametros);
    // By regime: "Devengado" rows of the accrual invoices, "RECC" rows of
    // the collections of cash-basis invoices settled in the period (none
    // with RelacionFacturas, which lists every invoice as accrued).
    void CalculaResumenIVAVentas2(TZRBTable& Temporal, bool RelacionFacturas, int ElEjercicio, int DesdeDocumento,
                                  int HastaDocumento, const QString& DesdeCuenta, const QString& HastaCuenta,
                                  const QDateTime& DesdeFechaLiquidacionIVA, const QDateTime& HastaFechaLiquidacionIVA,
                                  const QDateTime& DesdeFechaContable, const QDateTime& HastaFechaContable,
                                  const QDateTime& DesdeFechaDocumento, const QDateTime& HastaFechaDocumento,
                                  bool ListarDocumentosNacionales, bool ListarDocumentosIntracomunitarios,
                                  bool ListarDocumentosIntracomunitariosSP, bool ListarDocumentosExtraComunitarios,
                                  bool ListarDocumentosExtraComunitariosSP, bool ListarDocumentosInversionSP,
                                  bool ListarDocumentosPlazaExenta, bool ListarDocumentosAutofacturaSP,
                                  bool ListarDocumentosAutofacturaIntracomunitario,
                                  bool ListarDocumentosAutofacturaIntracomunitarioSP, bool ListarDocumentosREGE,
                                  bool ListarSinContabilizar, bool ListarContabilizadas, bool ListarAnticipos,
                                  bool ListarAnuladas, bool EsModelo, bool ExcluirNoComputables);

private:
    // Runs Intento until it succeeds; a row held by another user (a
    // conflict, a wait cut short) asks the user whether to try again ("NO"
    // by default), any other failure ends it. True on success.
    static bool ReintentarSiBloqueado(const std::function<fw::db::TDbError()>& Intento);
    void SaldosPorDiaEnEmpresa(fw::db::TDbConnection& c, const QString& Prefijo, const QString& CodigoCuenta,
                               const QString& DesdeDestino, const QString& HastaDestino, QDateTime DesdeFecha,
                               const QDateTime& HastaFecha, double& SaldoD, double& SaldoH, const QString& Varios);
    double PresupuestoEnEmpresa(fw::db::TDbConnection& c, const QString& Prefijo, const QString& CodigoCuenta,
                                const QString& DesdeDestino, const QString& HastaDestino, int Ejercicio,
                                int DesdeMesRelativo, int HastaMesRelativo);
    bool TestMascaraOK(int NumeroMascara, const QStringList& Funciones, const QString& Tipo,
                       QStringList& CuentasMascara, QList<int>& ConceptosMascara);
    // One entry line written as it is (NumeroApunte 0: the next of the
    // entry), without the balances; its number, 0 when it could not be
    // written (told).
    int InsertarApunte(int Ejercicio, int NumeroAsiento, int NumeroApunte, const QDateTime& Fecha, int NumeroDiario,
                       const QString& Tipo, const QString& NumeroDocumento, const QString& CodigoContrapartida,
                       const QString& Descripcion, const QString& CodigoCuenta, int CodigoConcepto,
                       double ImporteDebe, double ImporteHaber, double ImporteOrigen, const QString& Destino,
                       const QString& Destino2, const QString& Observaciones);
    // Deletes an entry's lines (each taken out of the balances) and then
    // its header; the texts begin the warnings of a line and of the header
    // that cannot be deleted.
    bool EliminarLineasYCabecera(int Ejercicio, int NumeroAsiento, const QString& TextoApunte,
                                 const QString& TextoAsiento);

    // What this module wrote in the open transaction of its connection, kept
    // while that transaction stands and none of its levels is rolled back:
    // the balance rows each account moved (its own and its groups', as the
    // chart held them), which the transaction keeps locked until it ends;
    // and the last line number of each entry whose header it wrote.
    struct TEscritoEnTransaccion {
        const fw::db::TDbConnection* Conexion = nullptr;
        qint64 Transaccion = -1;
        qint64 Deshechos = -1;
        // Key: year, "/" and the account's code.
        QHash<QString, QStringList> SaldosMovidos;
        // Key: the year and the entry's number (ClaveAsiento).
        QHash<qint64, int> UltimoApunte;
    };
    // The memory of connection c: null outside a transaction; emptied when
    // the transaction is another one or a level of it was rolled back.
    TEscritoEnTransaccion* EscritoEnTransaccion(fw::db::TDbConnection& c);
    static qint64 ClaveAsiento(int Ejercicio, int NumeroAsiento)
    {
        return (static_cast<qint64>(Ejercicio) << 32) | static_cast<quint32>(NumeroAsiento);
    }
    TEscritoEnTransaccion fEscrito;

    // The amounts held back for balance rows (EscribirSaldosPendientes).
    struct TImportesSaldo {
        double Debe = 0, Haber = 0;
    };
    struct TSaldosPendientes {
        fw::db::TDbConnection* Conexion = nullptr;
        // Key: year * 100 + month; then the row's code, as stored.
        QMap<int, QMap<QString, TImportesSaldo>> Importes;
    };
    TSaldosPendientes fSaldosPendientes;
    // A line's amounts to the balances: held back for an account the open
    // transaction already moved, through ActualizaSaldoCuenta otherwise.
    bool AcumularSaldoCuenta(const QString& CodigoCuenta, const QDateTime& Fecha, double ImporteDebe,
                             double ImporteHaber);
    // The amounts added to the rows of Codigos that the chart holds (a
    // missing row made with them), in one statement; Movidas the rows moved.
    bool MoverSaldosPorPlan(fw::db::TDbConnection& c, const QStringList& Codigos, int Ejercicio, int Mes,
                            double ImporteDebe, double ImporteHaber, QStringList& Movidas);

    int fMesInicioEjercicio = 0;
    int fDigitosCuentas = 0;
    QString fTipoCampoDestino;
    QString fTipoCampoDestino2;
};
