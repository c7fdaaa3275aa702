#pragma once
// What the customer-order window hands the EDI programs it opens by class:
// the export of order responses ("Exportación de Mensajes EDI de Respuesta
// de Pedidos de Cliente", form "fODETEORSS") and the FTP mailbox query
// ("Consulta del Buzón FTP", form "fODETCFTP"). The window fills the
// record before it opens the program; the program takes it when it is
// created and puts it back to its defaults.
#include <QDate>
#include <QString>

struct TPreseleccionRespuestaEDI {
    int CodigoCliente = 0;
    int DesdePedido = 0;
    int HastaPedido = 0;
    QDate DesdeFecha;
    QDate HastaFecha;
};
inline TPreseleccionRespuestaEDI& PreseleccionRespuestaEDI()
{
    static TPreseleccionRespuestaEDI p;
    return p;
}

struct TPreseleccionBuzonFTP {
    int CodigoCliente = 0;
    // The page made active: "PagORDRSP" for the order responses.
    QString Pagina;
};
inline TPreseleccionBuzonFTP& PreseleccionBuzonFTP()
{
    static TPreseleccionBuzonFTP p;
    return p;
}
