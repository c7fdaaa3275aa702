#pragma once
// The EDI module's hooks: a routine of the module whose name stands in the
// registry text (":" + name + ":") hands its arguments to the hook of the
// same name here and does none of its own work. The registry is empty, so
// the module's own routines run; the hooks here do only their default
// effect, which an installation's own version replaces.
#include <QString>

namespace TMDOdetteExt {

// The registry text; empty unless an extension fills it.
QString& Registro();
// True when ":" + Nombre + ":" stands in the registry.
bool EstaRedefinida(const QString& Nombre);

// The readers: empty the result.
void ImportarMensajeEDIFACT(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                            const QString& CodigoCliente);
void ImportarMensajeXML(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente);
void ImportarMensajeVDA(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente);
void ImportarMensajeX12(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente);
void ImportarMensajeNexMart(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                            const QString& CodigoCliente);

// The summaries: leave the six texts as they are.
struct TResumenMensaje {
    QString NombreCliente, CodigoCliente, CodigoProveedor, FormatoMensaje, FechasMensajes, NumerosMensajes;
};
void MostrarMensaje(const QString& Nombre, const QString& CodigoConfiguracion, const QString& NombreArchivo,
                    TResumenMensaje& Resumen);

// The line writers: nothing.
void GrabarLineaDELINS();
void GrabarLineaDELINSNexMart();

// The customer search: leaves the result as it is.
void GetCodigoClienteEDI(const QString& SuProveedor, const QString& PuntoDescarga, QString& CodigoCliente);

// Order generation from a schedule: false; readjustment: nothing.
bool GenerarPedidosDeCliente(const QString& NumeroMensaje);
void ReajustaPedido(const QString& CodigoArticulo, int CodigoCliente, const QString& CodigoDireccionEnvio);

// The outgoing messages: empty the result.
void GenerarRespuestaPedidoEDI(QString& Resultado);
void GenerarAlbaranEDI(QString& Resultado);
void GenerarFacturae(QString& Resultado);

} // namespace TMDOdetteExt
