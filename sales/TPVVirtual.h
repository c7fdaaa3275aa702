#pragma once
// Card payment of a customer order by link through a virtual point of sale
// (the order module's services in TMDPedidos; the pieces here are what
// they build and read, apart so they can be checked alone).
//
// The gateway's settings are the Name=Value lines of PARAPEDI.CfgTPVVirtual:
// CodigoFPago, CodigoComercio, Terminal, Moneda, TipoTransaccion,
// CaducidadEnlace (days), ClaveSHA256 (kept encrypted, read only to sign,
// shown masked), URLServicioWeb, URLServicioWebConsultas, and optionally
// EspacioNombres and TiempoMaximo (seconds, 60 by default). The services'
// addresses must be https (plain http only to this machine). The answer
// texts are the lines of PARAPEDI.ErroresTPVVirtual, "099" standing for
// every code below 100 without its own.
//
// Both operations are SOAP 1.1 calls of one text parameter: "trataPeticion"
// (parameter "datoEntrada", the payment request) and "consultaOperaciones"
// (parameter "cadenaXML", the operations query), in the namespace
// kEspacioNombresTPVVirtual unless the settings name another, the
// SOAPAction being the namespace, "/" and the operation.
#include <QDate>
#include <QString>

namespace fw::ventas {

inline const QString kEspacioNombresTPVVirtual = QStringLiteral("urn:fornwix:tpv-virtual");
inline const QString kSinCorreoTPVVirtual =
    QStringLiteral("No hay Direccion de Correo Electrónico rellenado para este cliente.");
inline const QString kImporteTPVVirtual = QStringLiteral("El importe de la solicitud de pago debe ser mayor que cero.");
inline const QString kSinConfiguracionTPVVirtual = QStringLiteral("¡No está configurado el TPV Virtual!");
inline const QString kFirmaTPVVirtual = QStringLiteral("¡La clave de firma del TPV Virtual no es válida!");
inline const QString kComunicacionTPVVirtual = QStringLiteral("Error de comunicación con el TPV Virtual: ");
inline const QString kArchivoRechazoTPVVirtual = QStringLiteral("TpvVirtual.xml");

// The amount in cents as the gateway wants it: 12.34 gives "1234".
QString ImporteTPVVirtual(double Importe);
// The link's expiry: Hoy plus Dias as "yyyy-MM-dd" + "-23.59.59.000".
QString CaducidadTPVVirtual(const QDate& Hoy, int Dias);
// The first address of a ";" list when it is an e-mail address, else empty.
QString PrimerCorreoTPVVirtual(const QString& Lista);

// The signed part of a payment request ("<DATOSENTRADA>" … "</DATOSENTRADA>")
// and of an operations query ("<Version …>" … "</Version>"); every value
// XML-escaped.
struct TDatosPeticionTPVVirtual {
    QString Importe; // ImporteTPVVirtual
    QString Pedido;
    QString CodigoComercio;
    QString Moneda;
    QString Terminal;
    QString Correo;
    QString TipoTransaccion;
    QString Caducidad; // CaducidadTPVVirtual
};
QString DatosEntradaTPVVirtual(const TDatosPeticionTPVVirtual& D);
QString PeticionTPVVirtual(const QString& DatosEntrada, const QString& Firma);
QString DatosConsultaTPVVirtual(const QString& CodigoComercio, const QString& Terminal, const QString& Pedido);
QString ConsultaTPVVirtual(const QString& DatosConsulta, const QString& Firma);

} // namespace fw::ventas
