#pragma once
// The outgoing EDI messages of the module (TMDOdette's routines): the order
// response of a customer order and the despatch advice of a delivery note,
// each written from the customer's template by the engine (PlantillaEDI.h),
// saved and recorded in LOGEDI. A hook of the same name in TMDOdetteExt
// takes the call whole.
#include <QString>

namespace TMDOdette {

// The order response (ORDRSP) of order NumeroRegistro into NombreFichero
// from the template of CodigoConfiguracion; TipoMensaje only reaches the
// hook. Error is empty on success; otherwise "Error: No se ha encontrado el
// pedido", a format that does not fit its field ("Error: El formato …"), or
// "Error: ¡No ha sido posible grabar el fichero!" — with nothing saved and
// nothing recorded.
void GenerarRespuestaPedidoEDI(int NumeroRegistro, const QString& NombreFichero, const QString& CodigoConfiguracion,
                               const QString& TipoMensaje, bool RetornoDeCarro, QString& Error);

// The despatch advice of delivery note NumeroAlbaran ("AVIEXP", "DESADV",
// "VDA" or an X12 type) into NombreFichero. With ConListaEmpaque its
// packages come from the packing list, otherwise from the note's lines.
// The item and container tables it works with are its own, in memory, made
// anew for every call. Error as above ("Error: No se ha encontrado el
// albarán").
void GenerarAlbaranEDI(int NumeroAlbaran, const QString& NombreFichero, const QString& CodigoConfiguracion,
                       const QString& TipoMensaje, const QString& Matricula, const QString& HoraLlegada,
                       const QString& FechaLlegada, bool ConListaEmpaque, bool RetornoDeCarro, QString& Error);

} // namespace TMDOdette
