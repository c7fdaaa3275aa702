// The sales module's registration at start-up.
#include "sales/RegistroVentas.h"

#include "data/TModuloDatos.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDOfertas.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfFACTDALB.h"
#include "sales/TfFACTECLA.h"
#include "sales/TfFACTEENV.h"
#include "sales/TfFACTLEEN.h"
#include "sales/TfFACTLALB.h"
#include "sales/TfFACTLFAC.h"
#include "sales/TfFACTLPAQ.h"
#include "sales/TfOCLICOFE.h"
#include "sales/TfOCLIDOFE.h"
#include "sales/TfOCLILDOF.h"
#include "sales/TfOCLIMAUX.h"
#include "sales/TfOCLIOFER.h"
#include "sales/TfPEDIDPED.h"
#include "sales/TfPEDILCNF.h"
#include "sales/TfPEDIPEDI.h"
#include "sales/TfPRODLDRA.h"

#include "sales/TotalesVentas.h"

void RegistrarFuncionesSQLVentas()
{
    fw::funciones::RegistrarFuncionesSQLVentas();
}

void RegistrarModuloVentas()
{
    RegistrarFuncionesSQLVentas();
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDOfertas"),
                                          [](QObject* Owner) { TMDOfertas::CrearMDOfertas(Owner); });
    // The order services keep no state; their creation gives the company
    // its order tables and parameters.
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDPedidos"),
                                          [](QObject* Owner) { TMDPedidos::CrearMDPedidos(Owner); });
    // The invoicing services keep no state; their creation gives the
    // company its delivery-note and invoicing tables and parameters.
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDFacturacion"),
                                          [](QObject* Owner) { TMDFacturacion::CrearMDFacturacion(Owner); });
    // "Introducción de Ofertas a Clientes", from the menu and by drill-down
    // on an offer number.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOCLIOFER"), [] { return new TfOCLIOFER(); });
    // "Listado de Documento de Oferta", from the menu and from the offer
    // window's print button.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOCLILDOF"), [] { return new TfOCLILDOF(); });
    // The agreements master the offer lines open on their customer and
    // article.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTECLA"), [] { return new TfFACTECLA(); });
    // "Introducción de Pedidos de Cliente", from the menu and by drill-down
    // on an order number.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPEDIPEDI"), [] { return new TfPEDIPEDI(); });
    // "Márgenes de Oferta", opened by the offer window's margins button.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOCLIMAUX"), [] { return new TfOCLIMAUX(); });
    // "Introducción de Albaranes", from the menu and by drill-down on a
    // delivery-note number.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTALBA"), [] { return new TfFACTALBA(); });
    // "Listado de Rutas Auxiliares de Documentos", from the menu and from
    // the offer's route panel (its route sheets, TfPRQRLDR2, are made by it).
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODLDRA"), [] { return new TfPRODLDRA(); });
    // "Listado de Hojas de Rutas Auxiliares de Documentos", from the menu:
    // the route sheets of a selection of its own.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRQRLDR2"),
                                           [] { return new TfPRODLDRA(nullptr, TfPRODLDRA::TUso::HojasRuta); });
    // "Consulta de Ofertas a Cliente", from the menu and, in its revision
    // history, from itself and the offer window (TMDOfertas).
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOCLICOFE"), [] { return new TfOCLICOFE(); });
    // "Consulta de Detalle de Ofertas a Cliente", from the menu.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOCLIDOFE"), [] { return new TfOCLIDOFE(); });
    // "Listado de Confirmación de Pedidos", from the menu, from the order
    // window's direct print and from the order sent by mail.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPEDILCNF"), [] { return new TfPEDILCNF(); });
    // "Consulta de Detalle de Pedidos de Cliente", from the menu and from
    // the item master's queries.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPEDIDPED"), [] { return new TfPEDIDPED(); });
    // "Consulta de Detalle de Albaranes", from the menu and from the item window.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTDALB"), [] { return new TfFACTDALB(); });
    // "Etiquetas de Envío", from the menu and from the note window's labels
    // button.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTEENV"), [] { return new TfFACTEENV(); });
    // "Listado de Etiquetas de Envío", from the menu, from the labels window
    // and, printing at once, from the carriers' shipment form.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTLEEN"), [] { return new TfFACTLEEN(); });
    // "Listado de Albaranes", from the menu and from the callers that print
    // one note (PreseleccionAlbaranes()).
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTLALB"), [] { return new TfFACTLALB(); });
    // "Listado de Facturas", from the menu, from the invoicing of a note
    // (preset to the new invoice) and from the invoice sent by mail (into a
    // PDF file); the presets are FiltrosListadoFacturas().
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTLFAC"), [] { return new TfFACTLFAC(); });
    ListadoFacturasEnlace() = TfFACTLFAC::Enlace();
    // "Listado de Lista de Empaque", from the menu and from the packing-list
    // form (PreseleccionEmpaque()).
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTLPAQ"), [] { return new TfFACTLPAQ(); });
}
