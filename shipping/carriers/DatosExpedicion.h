#pragma once
// The neutral record of a delivery note's shipment from which every
// carrier's request is built: who sends, who receives, when, how many
// packages, how heavy, what goods, which currency and Incoterms; and the
// note's lines for customs declarations. Texts of names, addresses, phones,
// contacts, e-mails, tax ids and goods hold no "<", ">" or "&".
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

class TMDServiciosWeb_DatosExpedicion {
public:
    QString Destinatario_Nombre, Destinatario_Direccion, Destinatario_CodigoPostal, Destinatario_Poblacion,
        Destinatario_Provincia, Destinatario_Telefono, Destinatario_CodigoPais, Destinatario_PersonaContacto,
        Destinatario_Email;
    int Destinatario_CodigoCliente = 0;
    QString Destinatario_CIF;
    QDateTime FechaTransporte;
    QTime HoraTransporte;
    int Bultos = 0;
    double Peso = 0;
    QString TipoPortes, DescripcionMercancia, AbreviaturaMoneda, Incoterms;
    QDateTime FechaAlbaran;
    int NumeroAlbaran = 0;
    QString Emisor_Nombre, Emisor_Direccion, Emisor_CodigoPostal, Emisor_Poblacion, Emisor_Provincia,
        Emisor_PersonaContacto, Emisor_Telefono, Emisor_Email, Emisor_CIF;

    // The 30 property names in their order (the stored field templates of
    // the file carriers name them).
    static const QStringList& NombresPropiedades();
    // The value of a property by its name (exact); invalid when none.
    QVariant Propiedad(const QString& Nombre) const;
};

struct TMDServiciosWeb_LineaDetalleExpedicion {
    int Numero = 0;
    double Cantidad = 0;
    QString Medida;
    QString Descripcion;
    double Precio = 0;
    double PesoNeto = 0;
    double PesoBruto = 0;
    QString ISOCodigoPaisFabricacion;
};
using TTMDServiciosWeb_ListaLineasDetalleExpedicion = QList<TMDServiciosWeb_LineaDetalleExpedicion>;

namespace TMDServiciosWebDatos {

// Fills Datos from the delivery note, its customer, delivery address,
// currency, country, packing list and lines, and the company's parameters.
// Throws std::runtime_error when the note's transport date or time is
// missing or not a date (the carrier routine reports it as "Error: ").
void ObtenerDatosExpedicionAlbaran(int NumeroAlbaran, TMDServiciosWeb_DatosExpedicion& Datos,
                                   const QString& OpcionesNombre);
void ObtenerLineasDetalleExpedicionAlbaran(int NumeroAlbaran, TTMDServiciosWeb_ListaLineasDetalleExpedicion& Lineas);
// The delivery note printed by the note listing straight into a PDF (the
// listing's preset on this note, no preview, no wait), base64 without line
// breaks; empty when the user may not run "Listado de Albaranes" or nothing
// was printed.
QString ObtenerPDFAlbaran(int NumeroAlbaran);
// The DHL Express payment-info value of an Incoterms text.
int ConvertirIncotermsDHL(const QString& Incoterms);
// Whether a destination's goods travel without customs data: an ISO country
// of the European list (Spain, the sender's own, is not in it), or Great
// Britain only for Northern Ireland's postcodes ("BT…").
bool EsPaisUE(const QString& CodigoPais, const QString& CodigoPostal);

} // namespace TMDServiciosWebDatos
