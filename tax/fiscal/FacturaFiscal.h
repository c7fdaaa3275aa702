#pragma once
// The fiscal invoice: one sales invoice, or one row of the issued-invoices
// book, as every tax format reports it (issuer and recipient, corrective
// data, operation data, regime key, VAT breakdown), already converted to
// the company currency and already decided. The writers of the formats
// only copy its fields. Plain values: a part that is "none" is an empty
// optional; the caller owns the whole tree.
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

struct TIdOtro {
    QString CodigoPais; // ISO country code
    QString IDType; // "02" to "06"
    QString ID; // at most 20 characters
};

struct TSujeto {
    QString NIF;
    std::optional<TIdOtro> IDOtro;
    QString ApellidosNombreRazonSocial;
    QString CodigoPostal;
    QString Direccion;
};

struct TCabecera {
    QString SerieFactura; // empty unless the series code is above 0
    QString NumFactura;
    QDate FechaExpedicion;
    QTime HoraExpedicion; // invoice rows only
    bool FacturaSimplificada = false;
};

struct TDetalleRectificada {
    TCabecera Cabecera;
};

struct TRectificada {
    QString Codigo; // the invoice's corrective key (ClaveTipoFactura)
    QString Tipo; // "S" substitution, "I" differences
    QList<TDetalleRectificada> FacturasRectificadas;
    // Filled for "S" only.
    double BaseRectificada = 0;
    double CuotaRectificada = 0;
    double CuotaRecargoRectificada = 0;
};

struct TDetalleFactura {
    QString Descripcion;
    double Cantidad = 0;
    double PrecioSinIVA = 0;
    double ImporteDescuentoSinIVA = 0;
    double ImporteTotalConIVA = 0;
};

struct TExenta {
    QString CausaExencion;
    double BaseImponible = 0;
};

struct TDetalleNoExenta {
    double BaseImponible = 0;
    double TipoImpositivo = 0;
    double CuotaImpuesto = 0;
    // 0 when the line has no surcharge amount.
    double TipoRecargoEquivalencia = 0;
    double CuotaRecargoEquivalencia = 0;
};

struct TNoExenta {
    QString TipoNoExenta; // "S1" or "S2"
    QList<TDetalleNoExenta> DetalleIVA;
};

struct TSujeta {
    std::optional<TExenta> Exenta;
    std::optional<TNoExenta> NoExenta;
};

struct TNoSujeta {
    QString Causa;
    double Importe = 0;
};

struct TDesglose {
    std::optional<TSujeta> Sujeta;
    std::optional<TNoSujeta> NoSujeta;
};

// Exactly one of the two is present.
struct TDesgloseOperacion {
    std::optional<TDesglose> Entrega;
    std::optional<TDesglose> PrestacionServicios;
};

struct TDatosFactura {
    QDate FechaOperacion; // null: none
    QString DescripcionFactura;
    QList<TDetalleFactura> Detalles; // invoice rows only
    double BaseImponibleACoste = 0;
    double ImporteTotalFactura = 0;
    double RetencionSoportada = 0;
    QString ClaveRegimenIvaOpTrascendencia;
    // Exactly one of the two breakdowns is present.
    std::optional<TDesglose> DesgloseFactura;
    std::optional<TDesgloseOperacion> DesgloseTipoOperacion;
};

struct TFacturaFiscal {
    TSujeto Emisor;
    TSujeto Destinatario; // left empty for a simplified invoice
    bool EmitidaPorTerceros = false;
    std::optional<TRectificada> Rectificativa;
    TCabecera Cabecera;
    TDatosFactura Datos;
};

// One detail line of a TicketBAI invoice, in the company currency.
struct TLineaDetalleTicketBAI {
    QString Descripcion;
    double Cantidad = 0;
    double PrecioSinIVA = 0;
    double ImporteDescuentoSinIVA = 0;
    double ImporteTotalConIVA = 0;
};
using TListaLineasDetalleTicketBAI = QList<TLineaDetalleTicketBAI>;
