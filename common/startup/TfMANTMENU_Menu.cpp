// The menu tree of the main window, built from one table, and the handlers
// of its items that are not programs: help, support, the window list.
#include "common/startup/TfMANTMENU.h"

#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

namespace fw::menuPrincipal {

// Bit flags for Opciones, tested with &, so a new flag must be the next power of two. They act on
// items and submenus only: CrearMenu leaves a Nivel 0 row before it reads them.
enum : unsigned { kNada = 0, kDeshabilitado = 1, kAtajoF1 = 2 };

// One row per component of the menu, in design order. Nivel 0 is a top
// menu, 1 its item, 2 an item of the submenu just above; a row followed by
// a deeper one is a submenu. A program item names its form class and form
// name; any other item (or a top menu, on opening) its handler.
struct TEntradaMenu {
    // The first row must be Nivel 0, because items are added to the last top menu met and there is
    // none before it. A 2 with no submenu open goes into the top menu itself.
    int Nivel;
    // The & marks the keyboard mnemonic. The text is compared whole with "-", so a longer caption
    // that merely begins with a dash is an ordinary item.
    const char16_t* Caption; // u"-": a separator
    // Becomes the Qt object name, by which ItemMenu and OnClickWindowMenu find entries again. Keep
    // it unique, since a search by name stops at the first match, and change the searching code
    // along with any rename.
    const char* Nombre;
    // Takes precedence: when it is set, EjecutarItemMenu opens the program and never looks at
    // Manejador.
    const char* Clase;
    // Read only when Clase is set; it travels with the class name to AbrirProgramaMenu.
    const char* Form;
    // Looked up at run time by its text, so the compiler does not notice a misspelt or renamed
    // handler. A row that opens a submenu does not use it, as CrearMenu reads it only for top
    // menus and plain items.
    const char* Manejador;
    // A combination of the flags above, or kNada.
    unsigned Opciones;
};

// Row order is the structure. Parametros1 (1) is followed by Globales1 (2), so it becomes a
// submenu holding Globales1 and Aplicacion1, and the separator N4 (1) closes it. Moving or
// deleting a row can therefore turn a submenu into a plain item or hang an item under another
// parent. The strings are literals that live as long as the program, which lets CrearMenu keep
// bare pointers to them.
constexpr TEntradaMenu kMenuPrincipal[] = {
    {0, u"&Aplicación", "Aplicacion", nullptr, nullptr, nullptr, kNada},
    {1, u"&Cambio Empresa", "CambioEmpresa1", nullptr, nullptr, "CambioEmpresa1Click", kDeshabilitado},
    {1, u"-", "N1", nullptr, nullptr, nullptr, kNada},
    {1, u"Configuración &Personal", "ConfiguracionPersonal", nullptr, nullptr, "ConfiguracionPersonalClick", kNada},
    {1, u"-", "N2", nullptr, nullptr, nullptr, kNada},
    {1, u"Consultas S&QL", "ConsultasSQL1", "TfGENECSQL", "fGENECSQL", nullptr, kNada},
    {1, u"-", "N3", nullptr, nullptr, nullptr, kNada},
    {1, u"&Salir", "Salir1", nullptr, nullptr, "SalirAplicacion", kNada},

    {0, u"&Tablas", "Tablas1", nullptr, nullptr, nullptr, kNada},
    {1, u"&Parámetros", "Parametros1", nullptr, nullptr, nullptr, kNada},
    {2, u"&Globales", "Globales1", "TfGENEPARA", "fGENEPARA", nullptr, kNada},
    {2, u"de Mantenimiento de Equipos", "Aplicacion1", "TfMANTPARA", "fMANTPARA", nullptr, kNada},
    {1, u"-", "N4", nullptr, nullptr, nullptr, kNada},
    {1, u"Maestro de Textos", "MaestrodeTextos1", "TfGENEMTEX", "fGENEMTEX", nullptr, kNada},
    {1, u"-", "N5", nullptr, nullptr, nullptr, kNada},
    {1, u"Maestro de &Equipos", "MaestrodeEquipos1", "TfCALIEQUI", "fCALIEQUI", nullptr, kNada},
    {1, u"Maestro de &Proveedores", "MaestrodeProveedores1", "TfCCOMPROV", "fCCOMPROV", nullptr, kNada},
    {1, u"Maestro de &Artículos", "MaestrodeArtculos1", "TfALMAARTI", "fALMAARTI", nullptr, kNada},
    {1, u"Maestro de Operaciones", "MaestrodeOperaciones1", "TfMANTOPER", "fMANTOPER", nullptr, kNada},
    {1, u"Maestro de Operarios", "MaestrodeOperarios1", "TfCCOMOPER", "fCCOMOPER", nullptr, kNada},
    {1, u"Maestro de Rutas", "MaestrodeRutas1", "TfPRODRUTA", "fPRODRUTA", nullptr, kNada},
    {1, u"Maestro de &Grupos de Análisis", "MaestrodeGruposdeAnlisis1", "TfGENEGANA", "fGENEGANA", nullptr, kNada},
    {1, u"-", "N6", nullptr, nullptr, nullptr, kNada},
    {1, u"Maestro de Métodos de Calibración", "MaestrodeMtodosdeCalibracin1", "TfCALIMECA", "fCALIMECA", nullptr,
     kNada},
    {1, u"Maestro de Configuración de Mensajes EDI", "MaestrodeConfiguracindeMensajesEDI1", "TfODETCFGM", "fODETCFGM",
     nullptr, kNada},
    {1, u"-", "N6b", nullptr, nullptr, nullptr, kNada},
    {1, u"Maestro de Gamas de Control", "MaestrodeGamasdeControl1", "TfCALIGAMA", "fCALIGAMA", nullptr, kNada},
    {1, u"Maestro de Especificaciones Proveedor-Artículo", "MaestrodeEspecificacionesProveedorArtculo1", "TfCCOMEPRA",
     "fCCOMEPRA", nullptr, kNada},
    {1, u"Maestro de Especificaciones Proveedor-Operación", "MaestrodeEspecificacionesProveedorOperacin1", "TfPRODEOPA",
     "fPRODEOPA", nullptr, kNada},
    {1, u"Maestro de Especificaciones Cliente-Artículo", "MaestrodeEspecificacionesClienteArtculo1", "TfFACTECLA",
     "fFACTECLA", nullptr, kNada},
    {1, u"Configuración de Impresos", "ConfiguracindeImpresos1", "TfGENEIMPR", "fGENEIMPR", nullptr, kNada},

    {0, u"&Procesos", "Procesos1", nullptr, nullptr, nullptr, kNada},
    {1, u"Pizarra de Mantenimiento de Equipos", "PizarradeMantenimientodeEquipos1", "TfMANTPIZA", "fMANTPIZA", nullptr,
     kNada},
    {1, u"Listado de Pizarra de Mantenimiento", "ListadodePizarradeMantenimientodeEquipos1", "TfMANTLPIZ", "fMANTLPIZ",
     nullptr, kNada},
    {1, u"-", "N7", nullptr, nullptr, nullptr, kNada},
    {1, u"Plan de Mantenimiento Preventivo", "PlandeMantenimientoPreventivo1", "TfMANTPMAN", "fMANTPMAN", nullptr,
     kNada},
    {1, u"Listado de Documento de Plan de Mantenimiento", "ListadodeDocumentodePlandeMantenimiento1", "TfMANTLDPL",
     "fMANTLDPL", nullptr, kNada},
    {1, u"Listado de Documento de Recambios", "ListadodeDocumentodeRecambios1", "TfMANTLDRE", "fMANTLDRE", nullptr,
     kNada},
    {1, u"-", "N8", nullptr, nullptr, nullptr, kNada},
    {1, u"Introducción de Avisos de Avería", "IntroduccindeAvisosdeAvera1", "TfMANTAVER", "fMANTAVER", nullptr, kNada},
    {1, u"Listado de Documento de Aviso de Avería", "ListadodeDocumentodeAvisodeAvera1", "TfMANTLDAV", "fMANTLDAV",
     nullptr, kNada},
    {1, u"Consulta de Avisos de Avería", "ConsultadeAvisosdeAvera1", "TfMANTCAVE", "fMANTCAVE", nullptr, kNada},
    {1, u"-", "N9", nullptr, nullptr, nullptr, kNada},
    {1, u"Introducción de Partes de Operaciones (Equipos)", "IntroduccindePartesdeRealizaciondeOperacin1", "TfMANTPAOP",
     "fMANTPAOP", nullptr, kNada},
    {1, u"Introducción de Partes de Tareas (Equipos)", "IntroduccindePartesdeRealizaciondeTarea1", "TfMANTPATA",
     "fMANTPATA", nullptr, kNada},
    {1, u"Introducción de Partes de Materiales (Equipos)", "IntroduccindePartesdeMateriales1", "TfMANTPAMA",
     "fMANTPAMA", nullptr, kNada},
    {1, u"Introducción de Partes de Uso (Equipos)", "IntroduccindePartesdeUsodeEquipo1", "TfMANTPAUS", "fMANTPAUS",
     nullptr, kNada},
    {1, u"-", "N10", nullptr, nullptr, nullptr, kNada},
    {1, u"Introducción de &Registros de Calibración", "IntroduccindeRegistrosdeCalibracin1", "TfCALICALB", "fCALICALB",
     nullptr, kNada},
    {1, u"Listado de Ficha de Vida del Equipo", "ListadodeFichadeVidadelEquipo1", "TfCALILFVE", "fCALILFVE", nullptr,
     kNada},
    {1, u"-", "N10a", nullptr, nullptr, nullptr, kNada},
    {1, u"Introducción de Movimientos", "IntroduccindeMovimientos1", "TfALMAMOVI", "fALMAMOVI", nullptr, kNada},
    {1, u"Listado de Documento de Movimientos de Almacén", "ListadodeDocumentodeMovimientosdeAlmacn1", "TfALMALDMO",
     "fALMALDMO", nullptr, kNada},
    {1, u"-", "N10b", nullptr, nullptr, nullptr, kNada},
    {1, u"Introducción de Plantillas de Ordenes de Trabajo", "IntroduccindePlantillasdeOrdenesdeTrabajo1", "TfFABRORDP",
     "fFABRORDP", nullptr, kNada},
    {1, u"Introducción de Ofertas a Clientes", "IntroduccindeOfertasaClientes1", "TfOCLIOFER", "fOCLIOFER", nullptr,
     kNada},
    {1, u"Listado de Documento de Oferta", "ListadodeDocumentodeOferta1", "TfOCLILDOF", "fOCLILDOF", nullptr, kNada},
    {1, u"Introducción de Pedidos de Cliente", "IntroduccindePedidosdeCliente1", "TfPEDIPEDI", "fPEDIPEDI", nullptr,
     kNada},
    {1, u"Introducción de Albaranes", "IntroduccindeAlbaranes1", "TfFACTALBA", "fFACTALBA", nullptr, kNada},
    {1, u"Introducción de Lista de Empaque", "IntroduccindeListadeEmpaque1", "TfFACTEMPA", "fFACTEMPA", nullptr, kNada},
    {1, u"Etiquetas de Envío", "EtiquetasdeEnvo1", "TfFACTEENV", "fFACTEENV", nullptr, kNada},
    {1, u"Introducción de documentos VuRA", "IntroduccindedocumentosVuRA1", "TfFACTFDCA", "fFACTFDCA", nullptr, kNada},
    {1, u"Maestro de Mensajes EDI de Pedidos de Cliente", "MaestrodeMensajesEDIdePedidosdeCliente1", "TfODETDELI",
     "fODETDELI", nullptr, kNada},
    {1, u"Introducción de Ofertas de Proveedor", "IntroduccindeOfertasdeProveedor1", "TfOPROOFER", "fOPROOFER", nullptr,
     kNada},
    {1, u"-", "N10d", nullptr, nullptr, nullptr, kNada},
    {1, u"Introducción de Pedidos a Proveedor", "IntroduccindePedidosaProveedor1", "TfCCOMPEDI", "fCCOMPEDI", nullptr,
     kNada},
    {1, u"Introducción de Registros de Entrada (Recepciones)", "IntroduccindeRegistrosdeEntrada1", "TfCCOMRECE",
     "fCCOMRECE", nullptr, kNada},
    {1, u"Histórico de Facturas de Compras", "HistricodeFacturasdeCompras1", "TfCCOMHFAC", "fCCOMHFAC", nullptr, kNada},
    {1, u"-", "N10e", nullptr, nullptr, nullptr, kNada},
    {1, u"Introducción de Inspecciones", "IntroduccindeInspecciones1", "TfCALIINSP", "fCALIINSP", nullptr, kNada},
    {1, u"Introducción de Informes de No Conformidad", "IntroduccindeInformesdeNoConformidad1", "TfCALINCON",
     "fCALINCON", nullptr, kNada},
    {1, u"Lanzamiento de Ordenes de Fabricación", "LanzamientodeOrdenesdeFabricacin1", "TfPRODORDA", "fPRODORDA",
     nullptr, kNada},
    {1, u"-", "N10c", nullptr, nullptr, nullptr, kNada},
    {1, u"Importación de Mensajes EDI de Pedidos de Cliente", "ImportacindeMensajesEDIdePedidosdeCliente1",
     "TfODETIMPE", "fODETIMPE", nullptr, kNada},
    {1, u"Consulta del Buzón FTP", "ConsultadelBuznFTP1", "TfODETCFTP", "fODETCFTP", nullptr, kNada},
    {1, u"Exportación de Mensajes EDI de Expediciones", "ExportacindeMensajesEDIdeExpediciones1", "TfODETEDES",
     "fODETEDES", nullptr, kNada},
    {1, u"Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente",
     "ExportacindeMensajesEDIdeRespuestadePedidosdeCliente1", "TfODETEORS", "fODETEORSS", nullptr, kNada},

    {0, u"&Informes", "Informes1", nullptr, nullptr, nullptr, kNada},
    {1, u"Listado de Partes de Operaciones (Equipos)", "ListadodePartesdeOperacinesdeMantenimiento1", "TfMANTLPMO",
     "fMANTLPMO", nullptr, kNada},
    {1, u"Listado de Partes de Tareas (Equipos)", "ListadodePartesdeTareasdeMantenimiento1", "TfMANTLPTA", "fMANTLPTA",
     nullptr, kNada},
    {1, u"Listado de Partes de Uso (Equipos)", "ListadodePartesdeUsodeEquipos1", "TfMANTLPUS", "fMANTLPUS", nullptr,
     kNada},
    {1, u"Listado de Partes de Materiales (Equipos)", "ListadodePartesdeMateriales1", "TfMANTLPMA", "fMANTLPMA",
     nullptr, kNada},
    {1, u"Listado de Implosión de Recambios", "ListadodeImplosindeRecambios1", "TfMANTIMRE", "fMANTIMRE", nullptr,
     kNada},
    {1, u"-", "N11", nullptr, nullptr, nullptr, kNada},
    {1, u"Listado de Registros de Calibración", "ListadodeRegistrosdeCalibracin1", "TfMANTLRCA", "fMANTLRCA", nullptr,
     kNada},
    {1, u"Listado de Plan de Calibración", "ListadodePlandeCalibracin1", "TfCALIPLCA", "fCALIPLCA", nullptr, kNada},
    {1, u"Listado de Inventario de Equipos", "ListadodeInventariodeEquipos1", "TfCALILIEQ", "fCALILIEQ", nullptr,
     kNada},
    {1, u"-", "N12", nullptr, nullptr, nullptr, kNada},
    {1, u"Listado de Etiquetas de Equipos", "ListadodeEtiquetasdeEquipos1", "TfMANTLEEQ", "fMANTLEEQ", nullptr, kNada},
    {1, u"Listado de Fichas de Artículos", "ListadodeFichasdeArtculos1", "TfALMALFAR", "fALMALFAR", nullptr, kNada},
    {1, u"Listado de Documentos de Orden de Fabricación", "ListadodeDocumentosdeOrdendeFabricacin1", "TfPRODLDOF",
     "fPRODLDOF", nullptr, kNada},
    {1, u"Listado de Rutas", "ListadodeRutas1", "TfPRODLDHR", "fPRODLDHR", nullptr, kNada},
    {1, u"Listado de Rutas Auxiliares de Documentos", "ListadodeRutasAuxiliaresdeDocumentos1", "TfPRODLDRA",
     "fPRODLDRA", nullptr, kNada},
    {1, u"Listado de Hojas de Rutas Auxiliares de Documentos", "ListadodeHojasdeRutasAuxiliaresdeDocumentos1",
     "TfPRQRLDR2", "fPRQRLDR2", nullptr, kNada},
    {1, u"Consulta de Ofertas a Cliente", "ConsultadeOfertasaCliente1", "TfOCLICOFE", "fOCLICOFE", nullptr, kNada},
    {1, u"Consulta de Detalle de Ofertas a Cliente", "ConsultadeDetalledeOfertasaCliente1", "TfOCLIDOFE", "fOCLIDOFE",
     nullptr, kNada},
    {1, u"Listado de Confirmación de Pedidos", "ListadodeConfirmacindePedidos1", "TfPEDILCNF", "fPEDILCNF", nullptr,
     kNada},
    {1, u"Consulta de Detalle de Pedidos de Cliente", "ConsultadeDetalledePedidosdeCliente1", "TfPEDIDPED", "fPEDIDPED",
     nullptr, kNada},
    {1, u"Consulta de Detalle de Albaranes", "ConsultadeDetalledeAlbaranes1", "TfFACTDALB", "fFACTDALB", nullptr,
     kNada},
    {1, u"Listado de Albaranes", "ListadodeAlbaranes1", "TfFACTLALB", "fFACTLALB", nullptr, kNada},
    {1, u"Listado de Facturas", "ListadodeFacturas1", "TfFACTLFAC", "fFACTLFAC", nullptr, kNada},
    {1, u"Listado de Lista de Empaque", "ListadodeListadeEmpaque1", "TfFACTLPAQ", "fFACTLPAQ", nullptr, kNada},
    {1, u"Listado de Etiquetas de Envío", "ListadodeEtiquetasdeEnvo1", "TfFACTLEEN", "fFACTLEEN", nullptr, kNada},
    {1, u"Listado de Etiquetas ODETTE", "ListadodeEtiquetasODETTE1", "TfODETLETI", "fODETLETI", nullptr, kNada},
    {1, u"Listado de Documento de Mensaje EDI de Pedido de Cliente", "ListadodeDocumentodeMensajeEDIdePedidodeCliente1",
     "TfODETLDEL", "fODETLDEL", nullptr, kNada},
    {1, u"Listado Comparativo de Mensajes EDI con Pedidos de Cliente", "ListadoComparativodeMensajesEDIconPedidos1",
     "TfODETLDCP", "fODETLDCP", nullptr, kNada},
    {1, u"Listado de Etiquetas de Envío de Lista de Empaque", "ListadodeEtiquetasdeEnvodeListadeEmpaque1", "TfFACTLETQ",
     "fFACTLETQ", nullptr, kNada},
    {1, u"Listado de Aviso a Transportista", "ListadodeAvisoaTransportista1", "TfODETLAVI", "fODETLAVI", nullptr,
     kNada},
    {1, u"Listado de Documento de Expedición EDI", "ListadodeDocumentodeExpedicinEDI1", "TfODETLALB", "fODETLALB",
     nullptr, kNada},
    {1, u"-", "N12b", nullptr, nullptr, nullptr, kNada},
    {1, u"Listado de Documento de Pedido a Proveedor", "ListadodeDocumentodePedidoaProveedor1", "TfCCOMLDOC",
     "fCCOMLDOC", nullptr, kNada},
    {1, u"Consulta de Pedidos a Proveedor", "ConsultadePedidosaProveedor1", "TfCCOMCPED", "fCCOMCPED", nullptr, kNada},
    {1, u"Consulta de Detalle de Pedidos a Proveedor", "ConsultadeDetalledePedidosaProveedor1", "TfCCOMDPED",
     "fCCOMDPED", nullptr, kNada},
    {1, u"Listado de Documento de Registro de Entrada", "ListadodeDocumentodeRegistrodeEntrada1", "TfCCOMLDRE",
     "fCCOMLDRE", nullptr, kNada},
    {1, u"Listado de Etiquetas de Registros de Entrada", "ListadodeEtiquetasdeRegistrosdeEntrada1", "TfCCOMLETI",
     "fCCOMLETI", nullptr, kNada},
    {1, u"Consulta de Registros de Entrada", "ConsultadeRegistrosdeEntrada1", "TfCCOMCREC", "fCCOMCREC", nullptr,
     kNada},
    {1, u"Listado de Facturas de Compras", "ListadodeFacturasdeCompras1", "TfCCOMLFAC", "fCCOMLFAC", nullptr, kNada},
    {1, u"Consulta de Facturas de Compras", "ConsultadeFacturasdeCompras1", "TfCCOMCFAC", "fCCOMCFAC", nullptr, kNada},
    {1, u"Listado de Documento de Solicitud de Material", "ListadodeDocumentodeSolicituddeMaterial1", "TfCCOMLDSO",
     "fCCOMLDSO", nullptr, kNada},
    {1, u"Listado de Proveedores Homologados", "ListadodeProveedoresHomologados1", "TfCCOMLDH1", "fCCOMLDH1", nullptr,
     kNada},
    {1, u"Listado de Artículos Homologados por Proveedor", "ListadodeArtculosHomologadosporProveedor1", "TfCCOMLDH2",
     "fCCOMLDH2", nullptr, kNada},
    {1, u"Consulta de Ofertas de Proveedor", "ConsultadeOfertasdeProveedor1", "TfOPROCOFE", "fOPROCOFE", nullptr,
     kNada},
    {1, u"Consulta de Detalle de Ofertas de Proveedor", "ConsultadeDetalledeOfertasdeProveedor1", "TfOPRODOFE",
     "fOPRODOFE", nullptr, kNada},
    {1, u"Listado de Documento de Oferta", "ListadodeDocumentodeOfertadeProveedor1", "TfOPROLDOF", "fOPROLDOF", nullptr,
     kNada},
    {1, u"Listado de Documento de Solicitud", "ListadodeDocumentodeSolicitud1", "TfOPROLDSO", "fOPROLDSO", nullptr,
     kNada},
    {1, u"-", "N12c", nullptr, nullptr, nullptr, kNada},
    {1, u"Listado de Gamas de Control", "ListadodeGamasdeControl1", "TfCALILGAM", "fCALILGAM", nullptr, kNada},
    {1, u"Listado de Informes de Inspección", "ListadodeInformesdeInspeccin1", "TfCALILINS", "fCALILINS", nullptr,
     kNada},
    {1, u"Listado de Etiquetas de Inspecciones", "ListadodeEtiquetasdeInspecciones1", "TfCALILETI", "fCALILETI",
     nullptr, kNada},
    {1, u"Listado de Informes de No Conformidad", "ListadodeInformesdeNoConformidad1", "TfCALILDNC", "fCALILDNC",
     nullptr, kNada},
    {1, u"Consulta de Informes de No Conformidad", "ConsultadeInformesdeNoConformidad1", "TfCALICINC", "fCALICINC",
     nullptr, kNada},
    {1, u"Listado de Certificados de Calidad", "ListadodeCertificadosdeCalidad1", "TfCALILCER", "fCALILCER", nullptr,
     kNada},

    {0, u"&Utilidades", "Utilidades1", nullptr, nullptr, nullptr, kNada},
    {1, u"Búsqueda de Irregularidades", "BusquedadeIrregularidades1", nullptr, nullptr, nullptr, kNada},
    {2, u"Globales", "Globales2", "TfGENEBIRR", "fGENEBIRR", nullptr, kNada},
    {2, u"de Producción", "deProduccin1", "TfPRODBIRR", "fPRODBIRR", nullptr, kNada},

    {0, u"A&dicional", "Adicional1", nullptr, nullptr, nullptr, kNada},
    {1, u"&Aplicaciones Especiales", "AplicacionesEspeciales1", nullptr, nullptr, "AplicacionesEspeciales1Click",
     kNada},

    {0, u"&Ventana", "Ventana1", nullptr, nullptr, "OnClickWindowMenu", kNada},
    {1, u"&Organizar Iconos", "OrganizarIconos1", nullptr, nullptr, "OrganizarIconos1Click", kNada},

    {0, u"&Ayuda", "Ayuda1", nullptr, nullptr, "Ayuda1Click", kNada},
    {1, u"&Indice de Ayuda", "IndicedeAyuda", nullptr, nullptr, "IndicedeAyudaClick", kNada},
    {1, u"&Ayuda de Menu", "AyudadeMenu", nullptr, nullptr, "AyudadeMenuClick", kAtajoF1},
    {1, u"&Ayuda de ...", "Ayudade", nullptr, nullptr, "AyudadeClick", kNada},
    {1, u"-", "N13", nullptr, nullptr, nullptr, kNada},
    {1, u"Acceso a Soporte Remoto", "AccesoaSoporteRemoto1", nullptr, nullptr, "AccesoSoporteRemotoClick", kNada},
    {1, u"Envío de e-Mail a Soporte", "EnvioEMailASoporte", nullptr, nullptr, "EnvioEMailASoporteClick", kNada},
    {1, u"-", "N14", nullptr, nullptr, nullptr, kNada},
    {1, u"Lo Nuevo de ...", "LoNuevoDeMenu", nullptr, nullptr, "LoNuevoDeMenuClick", kNada},
    {1, u"-", "N15", nullptr, nullptr, nullptr, kNada},
    {1, u"A&cerca de ...", "AcercadeMenu", nullptr, nullptr, "AcercadeMenuClick", kNada},
};

// Calls a handler of the window by name with its sender; a missing
// handler means no action.
void LlamarManejadorMenu(QObject* Ventana, const char* Manejador, QObject* Sender)
{
    // The name must belong to a slot or invokable method of the window that takes one QObject*.
    // The direct connection runs the handler before this call returns, so Sender and the name need
    // to stay valid only that long.
    if (Manejador)
        QMetaObject::invokeMethod(Ventana, Manejador, Qt::DirectConnection, Q_ARG(QObject*, Sender));
}

// Takes its argument by value because remove() edits the string in place; the caller's text is
// untouched. Every ampersand goes, so "A&cerca de" gives "Acerca de".
QString SinAmpersandMenu(QString Texto)
{
    return Texto.remove(QLatin1Char('&'));
}

// The help number of a program title in the help map (RAVAVU.MAP of the
// program's folder, Name=Value lines; the map is read once).
QString NumeroAyudaMenu(const QString& Titulo)
{
    // The initialiser runs at the first call and its result is kept until the program ends, so
    // later edits of the file show only after a restart. If the file cannot be opened, the empty
    // map is what is kept.
    static QHash<QString, QString> mapa = [] {
        QHash<QString, QString> m;
        QFile f(ConfiguracionAplicacion().DirectorioAplicacion + QStringLiteral("RAVAVU.MAP"));
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString linea = in.readLine();
                const int igual = linea.indexOf(QLatin1Char('='));
                // Splits at the first equals sign: "A=B=C" gives the name "A" and the value "B=C".
                // Lines without the sign, or with nothing before it, are skipped. Only the value
                // is trimmed, so a blank before the sign is part of the name, and a repeated name
                // keeps its last value.
                if (igual > 0)
                    m.insert(linea.left(igual), linea.mid(igual + 1).trimmed());
            }
        }
        return m;
    }();
    // The title must match exactly, case included. An unknown one gives an empty string, which
    // AbrirAyuda turns into the index page.
    return mapa.value(Titulo);
}

QString TraducirMenu(const QString& Texto)
{
    // Falls back to the text as given while there is no data module, so captions can be built at
    // that stage too.
    return ModuloDatos ? ModuloDatos->GetMsgIdioma(Texto) : Texto;
}

} // namespace fw::menuPrincipal

using namespace fw::menuPrincipal;

// One pass over the table with two cursors: top is the last Nivel 0 menu and sub the submenu still
// open, or null. What an item does is stored on its action as properties, which EjecutarItemMenu
// reads on a click, so the table is not consulted again. Each call appends to the menu bar without
// clearing it, so a second call would double the menus.
void TfMANTMENU::CrearMenu()
{
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    const int n = int(std::size(kMenuPrincipal));
    for (int i = 0; i < n; ++i) {
        const TEntradaMenu& e = kMenuPrincipal[i];
        const QString caption = QString::fromUtf16(e.Caption);
        const QString nombre = QString::fromLatin1(e.Nombre);
        if (e.Nivel == 0) {
            top = menuBar()->addMenu(caption);
            top->setObjectName(nombre);
            // The menu and its action share the name, so a search for a QMenu and one for a
            // QAction both succeed. OnClickWindowMenu depends on the first kind for Ventana1.
            top->menuAction()->setObjectName(nombre);
            // Closes the submenu of the previous top menu, so that a Nivel 2 row here cannot end
            // up in it.
            sub = nullptr;
            // aboutToShow fires just before the menu is drawn, which lets Ventana1 rebuild its
            // list and Ayuda1 its captions in time. The lambda copies both pointers, since top
            // moves on to the next menu while the loop runs.
            if (const char* m = e.Manejador)
                connect(top, &QMenu::aboutToShow, this, [this, m, top] { LlamarManejadorMenu(this, m, top); });
            continue;
        }
        // Only a Nivel 2 row goes into the open submenu; Nivel 1 goes to the top menu and then
        // ends that submenu.
        QMenu* destino = (e.Nivel == 2 && sub) ? sub : top;
        if (e.Nivel == 1)
            sub = nullptr;
        QAction* item = nullptr;
        if (caption == QLatin1String("-")) {
            // A separator gets a name and an enabled state below, but no click connection.
            item = destino->addSeparator();
        } else if (i + 1 < n && kMenuPrincipal[i + 1].Nivel > e.Nivel) {
            // The next row is deeper, so this one opens a submenu. The test of i + 1 against n
            // keeps the last row from reading past the table. Such a row is not connected to
            // EjecutarItemMenu: choosing it just unfolds the submenu.
            sub = destino->addMenu(caption);
            sub->setObjectName(nombre);
            item = sub->menuAction();
        } else {
            item = destino->addAction(caption);
            // These property names must match the ones EjecutarItemMenu reads; a mismatch raises
            // no error and the click would find no class.
            if (e.Clase) {
                item->setProperty("ClaseForm", QString::fromLatin1(e.Clase));
                item->setProperty("NombreForm", QString::fromLatin1(e.Form));
            }
            // Stored as a byte array because invokeMethod wants the name as a char pointer, which
            // EjecutarItemMenu can then take directly.
            if (e.Manejador)
                item->setProperty("Manejador", QByteArray(e.Manejador));
            // The lambda captures the action by value, so each item passes itself. Every plain
            // item is connected, and one with neither class nor handler simply does nothing.
            connect(item, &QAction::triggered, this, [this, item] { EjecutarItemMenu(item); });
        }
        item->setObjectName(nombre);
        // Sets the starting state only; CambioEmpresa1 is the row that begins disabled.
        item->setEnabled(!(e.Opciones & kDeshabilitado));
        // F1 starts on AyudadeMenu, which fits a window with no programs open yet.
        // IntercambiarAtajoAyuda moves it afterwards.
        if (e.Opciones & kAtajoF1)
            item->setShortcut(QKeySequence(Qt::Key_F1));
    }
}

void TfMANTMENU::EjecutarItemMenu(QAction* Item)
{
    // A property that was never set reads as an empty string, and that is how an item without a
    // program is told apart here.
    const QString clase = Item->property("ClaseForm").toString();
    if (!clase.isEmpty()) {
        AbrirProgramaMenu(clase, Item, Item->property("NombreForm").toString());
        return;
    }
    const QByteArray manejador = Item->property("Manejador").toByteArray();
    // The local byte array owns the text behind constData() and outlives the direct call. The
    // action itself is passed as sender, so a handler can read its caption.
    if (!manejador.isEmpty())
        LlamarManejadorMenu(this, manejador.constData(), Item);
}

// Searches all descendants of the window, since the actions belong to the menus and not to the
// window directly. Gives the first match, or null when there is none, so callers must test the
// result.
QAction* TfMANTMENU::ItemMenu(const QString& Nombre) const
{
    for (QAction* a : findChildren<QAction*>(Nombre))
        return a;
    return nullptr;
}

// ---- Help ----

void TfMANTMENU::IntercambiarAtajoAyuda()
{
    QAction* menuAyuda = ItemMenu(QStringLiteral("AyudadeMenu"));
    QAction* deActiva = ItemMenu(QStringLiteral("Ayudade"));
    // Without both actions nothing is changed, so F1 is never taken from one with no other to
    // receive it.
    if (!menuAyuda || !deActiva)
        return;
    // F1 belongs to one action at a time: to Ayudade with any child window open, to AyudadeMenu
    // with none. Both are set in the same call because Qt treats a shortcut shared by two active
    // actions as ambiguous and triggers neither.
    const bool hijos = !fAreaMdi->subWindowList().isEmpty();
    deActiva->setShortcut(hijos ? QKeySequence(Qt::Key_F1) : QKeySequence());
    menuAyuda->setShortcut(hijos ? QKeySequence() : QKeySequence(Qt::Key_F1));
}

// Runs each time the help menu is about to open. The captions are rebuilt from fixed texts and not
// from the current ones, so repeated openings do not pile up titles.
void TfMANTMENU::Ayuda1Click(QObject*)
{
    const QString titulo = TraducirMenu(fTituloForm);
    if (QAction* a = ItemMenu(QStringLiteral("AyudadeMenu")))
        a->setText(TraducirMenu(QStringLiteral("&Ayuda de ")) + titulo);
    if (QAction* a = ItemMenu(QStringLiteral("AcercadeMenu")))
        a->setText(TraducirMenu(QStringLiteral("A&cerca de")) + u' ' + NombreProducto + QStringLiteral(" - ") + titulo);
    if (QAction* a = ItemMenu(QStringLiteral("LoNuevoDeMenu")))
        a->setText(TraducirMenu(QStringLiteral("Lo &Nuevo de ")) + titulo);
    if (QAction* a = ItemMenu(QStringLiteral("Ayudade"))) {
        // There can be child windows and yet no active one, for instance when another part of the
        // window has cleared the activation. The item is then shown with the caption it already
        // had.
        QMdiSubWindow* activa = fAreaMdi->activeSubWindow();
        const bool hijos = !fAreaMdi->subWindowList().isEmpty();
        a->setVisible(hijos);
        if (hijos && activa)
            a->setText(TraducirMenu(QStringLiteral("A&yuda de")) + u' ' + activa->windowTitle());
    }
    // Also brings F1 into line with the windows open now, so the shortcut drawn in the menu agrees
    // with the item that is visible.
    IntercambiarAtajoAyuda();
}

// Help pages are HTML files in the folder "ayuda" of the program's folder,
// one per help number ("index.html" for the index), opened with the
// system's browser: the nearest thing here to the compiled help viewer.
void TfMANTMENU::AbrirAyuda(const QString& NumeroAyuda)
{
    // The pieces are joined without adding a slash, so DirectorioAplicacion has to end in one. The
    // map file and the two external programs rely on the same rule.
    const QString carpeta = ConfiguracionAplicacion().DirectorioAplicacion + QStringLiteral("ayuda/");
    // Number "120" gives ayuda/120.html. An empty number gives the index, which serves both the
    // index item and any title absent from the map.
    const QString pagina = NumeroAyuda.isEmpty() ? QStringLiteral("index.html") : NumeroAyuda + QStringLiteral(".html");
    // fromLocalFile takes a plain path and escapes what a URL needs, so blanks or accents in the
    // folder name do no harm.
    QDesktopServices::openUrl(QUrl::fromLocalFile(carpeta + pagina));
}

void TfMANTMENU::IndicedeAyudaClick(QObject*)
{
    // The empty number is what selects the index page.
    AbrirAyuda(QString());
}

void TfMANTMENU::AyudadeMenuClick(QObject*)
{
    // Looks up fTituloForm untranslated, although Ayuda1Click shows it translated; the map must
    // hold the untranslated title.
    AbrirAyuda(NumeroAyudaMenu(fTituloForm));
}

void TfMANTMENU::AyudadeClick(QObject*)
{
    // Tries the active child's title first. With no active child, or a title the map does not
    // know, it goes on to the main window's own title.
    QMdiSubWindow* activa = fAreaMdi->activeSubWindow();
    QString numero = activa ? NumeroAyudaMenu(activa->windowTitle()) : QString();
    if (numero.isEmpty()) {
        QString titulo = windowTitle();
        // The map holds bare titles, so the product prefix is cut off first: with product "X", the
        // title "X - Menu" is looked up as "Menu". If that fails as well, AbrirAyuda opens the
        // index.
        titulo.remove(NombreProducto + QStringLiteral(" - "));
        numero = NumeroAyudaMenu(titulo);
    }
    AbrirAyuda(numero);
}

// ---- Support and other programs ----

QString TfMANTMENU::DireccionPaginaWeb()
{
    return TfGENEINIC::URLDistribuidorPorDefecto;
}

QString TfMANTMENU::DireccionSoporteRemoto()
{
    // The fallback page for AccesoSoporteRemotoClick, used when the local client cannot be
    // started.
    return QStringLiteral("https://www.fornwix.example/soporte-remoto");
}

QString TfMANTMENU::CorreoSoporte()
{
    // The bare address; EnvioEMailASoporteClick adds the mailto: scheme.
    return QStringLiteral("soporte@fornwix.example");
}

void TfMANTMENU::AplicacionesEspeciales1Click(QObject*)
{
    // Started in the program's folder without moving the program's own
    // working folder, which holds the INI file and the data folder.
    const QString carpeta = ConfiguracionAplicacion().DirectorioAplicacion;
    const QString programa = carpeta + QStringLiteral("fornwix-aplicaciones");
    // The parameters arrive as one string and are split at blanks, with double quotes keeping a
    // value whole: A "B C" gives two arguments, A and B C. A value containing blanks must
    // therefore be quoted by ParametrosEntradaAplicacion.
    QStringList argumentos = QProcess::splitCommand(ParametrosEntradaAplicacion(fCodigoUsuarioActivo));
    // Checked apart from the start so the user can tell a missing file from one that exists but
    // will not run.
    if (!QFileInfo::exists(programa)) {
        MensajeAviso(QStringLiteral("El archivo ") + programa + QStringLiteral(" no ha sido encontrado."));
        return;
    }
    // The started program is independent and stays open when this one closes. The third argument
    // sets the working folder of the new process alone. A false result means it could not be
    // started; what happens to it later is not reported here.
    if (!QProcess::startDetached(programa, argumentos, carpeta))
        MensajeAviso(QStringLiteral("El archivo ") + programa
                     + QStringLiteral(" no es válido o no es una aplicación Win32."));
}

void TfMANTMENU::AccesoSoporteRemotoClick(QObject*)
{
    const QString carpeta = ConfiguracionAplicacion().DirectorioAplicacion;
    const QString cliente = carpeta + QStringLiteral("fornwix-soporte-remoto");
    // isExecutable() is also false for a file that does not exist, and startDetached is then not
    // tried. Either failure falls through to the web page without a message.
    if (QFileInfo(cliente).isExecutable() && QProcess::startDetached(cliente, {}, carpeta))
        return;
    QDesktopServices::openUrl(QUrl(DireccionSoporteRemoto()));
}

void TfMANTMENU::EnvioEMailASoporteClick(QObject*)
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + CorreoSoporte()));
}

void TfMANTMENU::LoNuevoDeMenuClick(QObject*)
{
    // Instancia() may give null, and the item then does nothing.
    if (TfGENEINIC* inic = TfGENEINIC::Instancia())
        inic->VerLoNuevoDe(QString());
}

void TfMANTMENU::AcercadeMenuClick(QObject* Sender)
{
    // The window's own factory table is asked first and the forms registered with TModuloDatos
    // second. A class absent from the table yields an empty factory, which must be tested before
    // it is called.
    const auto fabrica = fFabricas.value(QStringLiteral("TfGENEACER"));
    QWidget* acerca = fabrica ? fabrica() : TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfGENEACER"));
    if (!acerca) {
        // Neither source knows the form, so the message names the chosen item, taken from Sender
        // without its ampersand. This is the one place where the handler needs its sender.
        MensajeInformacion(TextoOpcionNoDisponible(SinAmpersandMenu(TModuloDatos::ExtraerCaptiondeArbol(Sender))));
        return;
    }
    acerca->setWindowTitle(TraducirMenu(QStringLiteral("Acerca de")) + u' ' + NombreProducto + QStringLiteral(" - ")
                           + TraducirMenu(fTituloForm));
    acerca->setProperty("NombreProducto", fTituloForm);
    // Modality has to be set before show(), as Qt does not apply a change to a window already
    // visible.
    acerca->setWindowModality(Qt::ApplicationModal);
    // The form frees itself on closing, so each click builds a new one and the pointer must not be
    // kept. show() returns at once, which is why nothing here can delete it instead.
    acerca->setAttribute(Qt::WA_DeleteOnClose);
    acerca->show();
}

void TfMANTMENU::OrganizarIconos1Click(QObject*)
{
    // Only the minimised windows are lined up; the others stay where they are.
    int x = 0;
    // Positions are relative to the viewport, the area the child windows live in, and not to the
    // whole main window.
    const int alto = fAreaMdi->viewport()->height();
    for (QMdiSubWindow* w : fAreaMdi->subWindowList()) {
        if (!w->isMinimized())
            continue;
        // Sets each window on the bottom edge, to the right of the one before. With a viewport 600
        // high and minimised windows of 160 by 30, they go to (0,570), (160,570) and (320,570).
        w->move(x, alto - w->height());
        x += w->width();
    }
}

// ---- The window list ----

void TfMANTMENU::OnClickWindowMenu(QObject*)
{
    // Asks for a QMenu explicitly, because the menu's action carries the same name.
    QMenu* ventana = findChild<QMenu*>(QStringLiteral("Ventana1"));
    if (!ventana)
        return;
    // actions() returns a copy of the list, so deleting while looping is sound, and deleting an
    // action also takes it out of the menu. The loop starts at 1 to spare OrganizarIconos1, the
    // single fixed item: a second fixed row under Ventana1 in the table would be deleted at the
    // first opening unless this start index changes.
    const QList<QAction*> items = ventana->actions();
    for (int i = 1; i < items.size(); ++i)
        delete items[i];
    const QList<QMdiSubWindow*> hijos = fAreaMdi->subWindowList();
    // Leaves before the separator is added, so the menu does not end in a stray line when no
    // window is open.
    if (hijos.isEmpty())
        return;
    ventana->addSeparator();
    for (QMdiSubWindow* w : hijos) {
        // With three windows open the menu holds OrganizarIconos1 at 0, the separator at 1 and the
        // windows at 2 to 4; everything from 1 on is rebuilt at the next opening.
        QAction* a = ventana->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == fAreaMdi->activeSubWindow());
        // Only the action is captured, not the child window, which could be closed and freed in
        // the meantime. The window is looked up again by title on the click.
        connect(a, &QAction::triggered, this, [this, a] { OnClickWindowMenuSubItem(a); });
    }
}

void TfMANTMENU::OnClickWindowMenuSubItem(QObject* Sender)
{
    // Gives null for a null sender or one that is not an action, and the call is then ignored.
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return;
    // Menu text may carry a mnemonic ampersand that the window title lacks, so it is removed
    // before comparing.
    const QString caption = SinAmpersandMenu(item->text());
    for (QMdiSubWindow* w : fAreaMdi->subWindowList())
        if (w->windowTitle() == caption) {
            // Shown first, since a hidden window has to be visible before it can usefully be made
            // active. The search ends at the first equal title, so of two windows with the same
            // title the earlier in the list is chosen.
            w->show();
            fAreaMdi->setActiveSubWindow(w);
            return;
        }
}
