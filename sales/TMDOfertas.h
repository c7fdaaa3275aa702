#pragma once
// The offers data module, instance MDOfertas: the offer parameters (PARAOCLI)
// and the routines the offer screen, the offer queries and listings and the
// customer-order screen share: an offer's totals, the overall state of an
// offer and the state of a line, the next offer number, and the dates of a
// customer's visits.
//
// Statements bind every value; a statement that fails reads as the empty
// answer (0, the empty date), except the two state writers, which warn and
// answer false.
#include "data/TModuloDatosModulo.h"
#include "sales/TotalesVentas.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TMDOfertas;
class TZRBTable;
namespace fw::db {
class TDbConnection;
}

// The program-wide instance while a company is active.
extern TMDOfertas* MDOfertas;

// The totals record of an offer: the 24 values of the sales totals.
using TTotalesOferta = fw::funciones::TTotalesVenta;

namespace textosOfertas {
inline const QString kEstadoNoAsignado = QStringLiteral("¡ El estado de la Oferta no ha sido asignado !");
inline const QString kEstadoLineaNoAsignado = QStringLiteral("¡ El estado de la linea de oferta no ha sido asignado !");
} // namespace textosOfertas

// The ranges the offer document listing ("Listado de Documento de Oferta")
// shows when it opens, preset by whoever opens it for one offer; the
// listing shows its own defaults while the offer range is 0 to 0, and puts
// it back to 0 to 0 once read.
struct TSeleccionInicialOfertas {
    int DesdeOferta = 0, HastaOferta = 0;
    QDate DesdeFecha, HastaFecha;
    int DesdeCliente = 0, HastaCliente = 0;
    int DesdeAgente = 0, HastaAgente = 0;
    int DesdeResponsable = 0, HastaResponsable = 0;
    QString CodigoImpreso; // the print format chosen at opening; empty: the listing's own
    QString TipoDocumento; // the document type of the formats offered; empty: all
};
TSeleccionInicialOfertas& SeleccionInicialOfertas();

// The value after Clave in a document mail's options, up to the next ","
// (the offers' and the orders' "CodigoImpreso=" and "TipoDocumento=").
namespace tmdOfertasCorreo {
QString ValorOpcionCorreo(const QString& Opciones, const QString& Clave);
}

class TMDOfertas : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDOfertas(QObject* Owner = nullptr);
    ~TMDOfertas() override;

    // Makes the module, gives it to the program as MDOfertas and runs its
    // creation.
    static TMDOfertas* CrearMDOfertas(QObject* Owner = nullptr);
    // The creation: opens Parametros on the company connection (creating the
    // table when missing); an empty table gets row 1 with the defaults:
    // price type "Tarifa", benefit 0, no series, no price written to the
    // agreements, auxiliary routes off.
    void ModuloDatosCreate(QObject* Sender) override;

    // The offer parameters PARAOCLI, on their single row.
    TZRBTable* Parametros = nullptr;
    // The parameters as the screens read them (trimmed texts; the empty
    // price type reads "Tarifa", the empty description "Descripcion+
    // DescripcionAmpliada").
    QString ParametrosTipoPrecio() const;
    double ParametrosBeneficio() const;
    QString ParametrosSeries() const;
    QString ParametrosCfgDescripcionOferta() const;
    QString ParametrosTipoPrecioRutasAuxiliares() const;
    QString ParametrosAgregarPrecioAEspec() const;
    QString ParametrosRutasAuxiliaresActivadas() const;
    // Reads the parameter row again (a change saved elsewhere).
    void RefrescarParametros();

    // The company connection of the module.
    fw::db::TDbConnection* Conexion() const;

    // The offer's totals (an offer 0 leaves the record as it was). A fourth
    // VAT rate is told to the user and gives every total 0.
    void CalculaTotalesOferta(int NumeroOferta, TTotalesOferta& Totales);
    // Recomputes OFERTA.EstadoGlobal from the lines: "Solicitada" when a
    // line is still requested, else "Ofertada" when one is offered, else
    // "Sustituida" when one was replaced, else "Resuelta" (also without
    // lines). True when written, or for offer 0; false for an offer that
    // does not exist or a failed write (warned).
    bool AsignaEstadoOferta(int NumeroOferta);
    // Gives the line back its "Ofertada" state (its order line was deleted).
    bool AsignaEstadoOfertadaLOferta(int NumeroOferta, int Linea);
    // The customer's last visit (VISITA), the empty date when none.
    QDateTime FechaUltimaVisita(int CodigoCliente);
    // The customer's next visit: the stored one while it has not passed;
    // otherwise the last visit (today when none) plus the visit frequency,
    // moved to the first visiting day (CLIENTE.DiasVisita, "L,M,X,J,V,S,D")
    // on or after it, or to the first one of the next week. The empty date
    // for customer 0 or a customer that does not exist.
    QDateTime FechaProximaVisita(int CodigoCliente);
    // The next offer number: without series, the highest plus one outside
    // the range the general parameters keep for web offers (the first
    // after the range when it falls inside); with series (PARAOCLI.Series
    // "SI"), the highest of the series' range plus one (the series code
    // followed by zeros up to SERIE.NumeroDigitos, 4 to 9, any other 9).
    // -1 when the series does not exist.
    int NuevoNumeroOferta(int CodigoSerie);
    // The range of numbers of a series (false when it does not exist).
    bool RangoSerieOfertas(int CodigoSerie, qlonglong& Desde, qlonglong& Hasta);
    // The range the general parameters keep for web offers; false when
    // there is none (both bounds 0).
    bool RangoOfertasWeb(qlonglong& Desde, qlonglong& Hasta);
    // The offer sent to its customer as a PDF printed by the offer document
    // listing (TMDOfertas_Correo.cpp). Opciones may hold "Masivo" (the bulk
    // mail settings), "CodigoImpreso=" and "TipoDocumento=" (each up to the
    // next ","; the listing's template and the type of templates it offers).
    // The mail service's answer: false without the right to the listing,
    // when no PDF was written or when the mail did not go.
    bool EnviarOfertaPorEMail(int NumeroOferta, const QString& Opciones);

    // The revision history of an offer in the offer query (after the right
    // to it): the first offer of its chain and the offers that revise it;
    // an offer neither revised nor revising is told "La oferta N.… no
    // tiene revisiones". Opciones "Tag1" or "Tag2": the query's instance
    // of that tag (TMDOfertas_Historial.cpp).
    void VerHistorialRevisionesOferta(int NumeroOferta, const QString& Opciones);

private:
    QString TextoParametro(const char* Campo) const;
    // The first value of a statement's first row; invalid when none.
    QVariant Primero(const QString& Sql, const QVariantList& Valores) const;
};
