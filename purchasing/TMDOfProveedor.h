#pragma once
// The supplier-offer data module, instance MDOfProveedor: the parameters of
// requests for quotation and supplier offers (PARAOPRO), the states of
// requests (SOLICTD/LSOLICTD) and offers (OFERTAP/LOFERTAP), the quantities
// still to quote and to order, the offer totals, the numbering of new
// offers and requests, and the purchase-order line made from an offer line.
//
// A request line is "Pendiente" until an offer covers it ("Terminada"); a
// request is "Pendiente" while any of its lines is. An offer line is
// "Ofertada", "Aceptada" (ordered) or "Denegada"; an offer is "Ofertada"
// while any of its lines is, else "Resuelta".
//
// Every statement binds its values; a failing count or update leaves the
// stored state as it was and the routine answers false.
//
//   TMDOfProveedor.cpp          creation, parameters, states, request quantities, totals, numbering
//   TMDOfProveedor_Pedidos.cpp  offer-line quantities and the purchase-order line from an offer line
//   TMDOfProveedor_Correo.cpp   offers and requests mailed to their supplier as PDF
//   TMDOfProveedor_Importacion.cpp  offers from requests for quotation and from production
#include "data/TModuloDatosModulo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class TMDOfProveedor;
class TZRBTable;
namespace fw::db {
class TDbConnection;
}

// The program-wide instance while a company is active.
extern TMDOfProveedor* MDOfProveedor;

// The totals of a supplier offer, in the order the database function gives
// them.
struct TTotalesOferta {
    double ImporteDtoComercial = 0;
    double ImporteDtoEspecial = 0;
    double ImporteDtoPPago = 0;
    double ImporteRgoFinanciacion = 0;
    double Subtotal = 0;
    double BaseImponible = 0;
    double Impuestos = 0;
    double TotalOferta = 0;
};

// A request line chosen for an offer, as the request-line picker leaves it:
// the quantity to quote and the state the request line takes.
struct TLineaSolicitudElegida {
    int NumeroSolicitud = 0;
    int Linea = 0;
    double Cantidad = 0;
    QString Estado;
};

// What an import from requests is asked to do.
struct TImportacionSolicitudes {
    // The offer the lines go into; 0 makes a new one, numbered by
    // CodigoSerie when offers are numbered by series.
    int NumeroOferta = 0;
    int CodigoSerie = 0;
    QDateTime FechaRecepcion;
    QDateTime FechaValidez;
    QList<TLineaSolicitudElegida> Lineas;
};

class TMDOfProveedor : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDOfProveedor(QObject* Owner = nullptr);
    ~TMDOfProveedor() override;

    // Makes the module, gives it to the program as MDOfProveedor and runs
    // its creation. The main window creates it after purchasing's.
    static TMDOfProveedor* CrearMDOfProveedor(QObject* Owner = nullptr);
    // Opens Parametros (creating PARAOPRO when missing); an empty table gets
    // row 1 with both numbering switches "NO".
    void ModuloDatosCreate(QObject* Sender) override;

    // The parameter row PARAOPRO.
    TZRBTable* Parametros = nullptr;
    // A parameter as text (trimmed), empty when there is none; re-read
    // from the table each time the numbering asks.
    QString Parametro(const QString& Campo) const;
    bool ParametroSI(const QString& Campo) const;
    void RefrescarParametros();

    // ---- States (request 0 or offer 0: true, nothing changes) ----

    // The request's EstadoGlobal from its lines; false when the request does
    // not exist or a statement fails (the state then stays).
    bool AsignaEstadoSolicitud(int NumeroSolicitud);
    // The request line back to "Pendiente"; false when the update fails.
    bool AsignaEstadoPendienteLSolicitud(int NumeroSolicitud, int Linea);
    // The offer's EstadoGlobal from its lines, as for requests.
    bool AsignaEstadoOferta(int NumeroOferta);
    // An existing offer line back to "Ofertada"; false when the update fails.
    bool AsignaEstadoOfertadaLOferta(int NumeroOferta, int Linea);

    // ---- Quantities (0 for document 0 or a line that does not exist) ----

    // A request line's quantity not yet covered by offer lines (0 for a
    // "Terminada" line, never negative), and the quantity they cover.
    static double CantidadPteRecibirSolicitud(int NumeroSolicitud, int Linea);
    static double CantidadRecibidaSolicitud(int NumeroSolicitud, int Linea);
    // For an offer line in "Ofertada": its quantity less what purchase
    // orders took, when positive; 0 otherwise. And what the orders took.
    static double CantidadPteRecibirOferta(int NumeroOferta, int Linea);
    static double CantidadRecibidaOferta(int NumeroOferta, int Linea);

    // ---- Totals ----

    // The offer's totals; all 0 for offer 0, an offer that does not exist
    // or a failure (told as a warning).
    void CalculaTotalesOferta(int NumeroOferta, TTotalesOferta& TotalesOferta);

    // ---- Numbering ----

    // The number of a new offer (request): without series numbering the
    // highest plus one; with it, the highest within the series' range plus
    // one, the range's low end plus one for its first. -1 when the series
    // does not exist or the statement fails.
    int NuevoNumeroOferta(int CodigoSerie);
    int NuevoNumeroSolicitud(int CodigoSerie);

    // ---- Purchase-order lines from offer lines (TMDOfProveedor_Pedidos.cpp) ----

    // Writes a purchase-order line from an offer line, and a new order for
    // it when DatosOferta's NumeroPedido is empty or "0". DatosOferta holds
    // Name=Value lines: NumeroPedido, NumeroOferta, LineaOferta, Cantidad.
    // The line's Importe is worked out for the ordered quantity; the offer
    // line becomes "Aceptada". All in one transaction: on any failure
    // nothing is written and both outputs are 0. True when written.
    bool GeneraPedidoComprasOfertaProveedor(const QString& DatosOferta, int& NumeroPedido, int& LineaPedido);

    // ---- Mail (TMDOfProveedor_Correo.cpp) ----

    // The offer (request) printed by its printout to a PDF and mailed to
    // its supplier; a resolved offer prints with the supplier's templates
    // for "Denegada" when a line was refused, "Aceptada" otherwise, and any
    // other offer with its plain ones. Nothing goes without the right to
    // "Listado de Documento de Oferta a Proveedor". True when the mail went.
    bool EnviarOfertaPorEMail(int NumeroOferta);
    bool EnviarSolicitudPorEMail(int NumeroSolicitud);
    // ---- Imports into offers (TMDOfProveedor_Importacion.cpp) ----

    // The values a supplier gives an offer's header: carrier, name and
    // address, discounts, currency, delivery address, payment terms (the
    // series' FormaPagoSerie when not 0), freight terms (the purchasing
    // parameters' when the supplier has none) and Cambio (the currency's
    // rate, 1 when MONEDA lacks it), by field name. False when the
    // supplier does not exist.
    static bool DatosProveedorOferta(int CodigoProveedor, int FormaPagoSerie, QVariantMap& Datos);
    // A series' payment terms (0 when not a number) and VAT mode; false
    // when SERIE has no such code.
    static bool DatosSerieOferta(int CodigoSerie, int& FormaPago, QString& ModalidadIVA);
    // The first series code (0 when there is none).
    static int PrimeraSerie();
    // True when the request has a deadline earlier than Recepcion.
    static bool SolicitudFueraDePlazo(int NumeroSolicitud, const QDateTime& Recepcion);

    // Turns the chosen request lines into lines of an offer (a new one
    // when Importacion.NumeroOferta is 0), priced from the supplier's
    // ranges, and gives each request line the state chosen for it; every
    // request touched and the offer get their state again. Told in the
    // system's words and false, nothing written: a series that does not
    // exist, a request of another supplier than the offer's, no request
    // line found, a header that cannot be written. A line that cannot be
    // written is told and left out; a request line whose state cannot be
    // set is told and its offer line stays. NumeroOferta: the offer.
    bool ImportarSolicitudesOferta(const TImportacionSolicitudes& Importacion, int& NumeroOferta);

    // The commercial ("UC") or external ("UE") units of open works orders
    // that no purchase-order line names as its destination, each as
    // NumeroOrden, Unidad, CodigoArticulo (CodigoOperacion for "UE"),
    // Descripcion, Cantidad, CodigoProveedor.
    static QList<QVariantList> UnidadesProduccionSinPedido(const QString& Tipo);
    // The article, routing and operation number of an external operation
    // of a routing, and its supplier (CodigoProceso); false when OPERCION
    // has no such operation or it is not "Externa".
    static bool OperacionExterna(const QString& CodigoArticulo, const QString& CodigoRuta, int NumeroOperacion,
                                 int& CodigoProveedor);
    // A new offer for outside work: today, the supplier and its values,
    // numbered plainly (the highest offer plus one) whatever the series
    // switch, a number taken meanwhile moving on. Its number; 0 when the
    // supplier does not exist or it cannot be written (told).
    int NuevaOfertaProduccion(int CodigoProveedor);

    // The company connection of the module.
    static fw::db::TDbConnection* Conexion();

private:
    int NuevoNumero(const QString& Interruptor, const QString& Tabla, const QString& Campo, int CodigoSerie);
};
