#pragma once
// The platform's documents that partners send to the firm (a customer's
// order, a supplier's delivery note), read from their bytes into memory:
// no database, no dialog, so that every value a partner can send is
// checked by the fuzz targets. The XML is read by the safe reader of the
// platform services (no DTD, no entity of its own, no network); the values
// are kept as the document gives them, the lookups and records are the
// import's (ImportacionGaiaNet.cpp).
#include "platform/services/ServiciosXml.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace GaiaNet {

// The text of the element at a dotted path from the root ("Pedido.InfoGeneral.Fecha"),
// the first element of each name; empty when absent.
QString TextoRuta(const fw::services::TNodoXml& Raiz, const QString& Ruta);
// The entry S of the list at path Lista: S is the dotted path of the wanted
// element from an entry (the entry's own name first); Condiciones are
// Name=Value pairs joined by "|", each met by the element or by one of the
// elements above it inside the entry. Linea 0 searches every entry, n only
// the n-th (from 1). The text of the first element that meets them all.
QString EntradaLista(const fw::services::TNodoXml& Raiz, const QString& Lista, const QString& Ruta,
                     const QString& Condiciones, int Linea = 0);
// The number of entries of the list at a path.
int EntradasLista(const fw::services::TNodoXml& Raiz, const QString& Lista);
// A number of the documents ("." as the decimal point, "," taken as one
// too); 0 when the text is not a finite number.
double NumeroDocumentoGaiaNet(const QString& Texto, bool* Valido = nullptr);

// What a partner's document gives in its header, common to both kinds.
struct TCabeceraEntradaGaiaNet {
    QString CIF; // the sender's tax id (the Tramitador's NIF)
    QString DtoComercial; // header discount TD
    QString DtoPPago; // EAB
    QString RgoFinanciacion; // charge FI
    QString Agencia; // the carrier's name
    QString FormaPago; // the payment form's description
    QString Fecha; // yyyy-mm-dd as written
};

struct TLineaPedidoEntradaGaiaNet {
    QString CodigoVendedor, EAN, CodigoComprador;
    QString Descripcion, Cantidad, Precio;
    QString Dto1, Dto2, Dto3;
    QString PorcentajeIVA, PorcentajeRgo;
    QString FechaRequerida;
};

struct TPedidoEntradaGaiaNet {
    TCabeceraEntradaGaiaNet Cabecera;
    QString SuPedido;
    QString Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Pais; // the buyer
    QString EntregaNombre, EntregaDireccion, EntregaCodigoPostal; // the delivery point
    QString PlazoEntrega;
    QList<TLineaPedidoEntradaGaiaNet> Lineas;
};

struct TLineaAlbaranEntradaGaiaNet {
    QString CodigoComprador, EAN, CodigoVendedor;
    QString Descripcion, Cantidad;
    double Precio = 0; // the unit price, or the line total over the quantity
    bool ConPrecio = false; // the document gave one of the two
    QString Dto1, Dto2, Dto3;
    QString PorcentajeIVA, PorcentajeRgo;
    QString PedidoLinea; // the line's linked order: own number ";" order reference
};

struct TAlbaranEntradaGaiaNet {
    TCabeceraEntradaGaiaNet Cabecera;
    QString NumeroAlbaran;
    QString PuntoEntrega;
    QString NumeroPedido; // the header's purchase order, as written
    QList<TLineaAlbaranEntradaGaiaNet> Lineas;
};

// False with the reason when the bytes are no document of the kind (not
// XML, a DTD, another root).
bool LeerPedidoEntradaGaiaNet(const QByteArray& Bytes, TPedidoEntradaGaiaNet& Pedido, QString& msgError);
bool LeerAlbaranEntradaGaiaNet(const QByteArray& Bytes, TAlbaranEntradaGaiaNet& Albaran, QString& msgError);

} // namespace GaiaNet
