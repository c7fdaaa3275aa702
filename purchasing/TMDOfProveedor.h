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
#include "data/TModuloDatosModulo.h"

#include <QString>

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

    // The company connection of the module.
    static fw::db::TDbConnection* Conexion();

private:
    int NuevoNumero(const QString& Interruptor, const QString& Tabla, const QString& Campo, int CodigoSerie);
};
