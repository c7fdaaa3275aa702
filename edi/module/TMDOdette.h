#pragma once
// The EDI module: plain routines over the company database, never an
// object. Each routine reads what it needs (the parameter row PARAODET, the
// customer's EDI settings, the message configuration) when it is called,
// and tells the user through the message wrappers (collected in silent
// mode). The routines stand in files by concern:
//   TMDOdette_Parametros.cpp  the parameter row, the customer's EDI
//                             settings, the customer of a message
//   TMDOdette_Texto.cpp       message files read as text and lines
//   TMDOdette_Archivos.cpp    the first message type of a file, the
//                             processed folder, the check that refuses to
//                             write a message twice
//   TMDOdette_Fechas.cpp      EDI dates and numbers
//   import/Reconocimiento.cpp  the format of a file
//   import/TMDOdette_Importacion.cpp  the import and summary dispatch
//   orders/TMDOdette_Pedidos.cpp  customer orders from delivery schedules
// A routine with a hook asks TMDOdetteExt first (TMDOdetteExt.h).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace fw::db {
class TDbConnection;
}
enum class TFormatoEDI;

namespace TMDOdette {

// ---- Parameters and settings ----

// The company's connection; nullptr without a company open.
fw::db::TDbConnection* Conexion();
// The company's EDI tables that it lacks are made, the columns its tables
// lack are added, and the parameter row 1 is written when missing. Called
// by the module's registration once a company is active.
void PrepararTablasEDI();
// A field of the parameter row (PARAODET, IdRegistro 1) as text, read now;
// empty when there is no row.
QString ParametroEDI(const QString& Campo);

// The customer an incoming message belongs to, by the firm's supplier code
// at the customer and the delivery point (steps in the order of their
// precision, the lowest code of each); empty when none.
void GetCodigoClienteEDI(const QString& SuProveedor, const QString& PuntoDescarga, QString& CodigoCliente);
// The configuration code of a message kind ("Pedidos", "RespuestaPedidos",
// "Expediciones", "Facturas") in the customer's EDI settings (NexMart: the
// firm's NEXMART section). The customer is CodigoCliente, else the one of
// tax id CIF, else the tax id of the file name's third "_" token.
void GetCodigoConfigEDICliente(const QString& NombreArchivo, const QString& Tipo, QString& Codigo, const QString& CIF,
                               const QString& CodigoCliente, const QString& Formato);
void GetTipoMensajeExpediciones(int CodigoCliente, QString& TipoMensaje);

// The customer's EDI settings (TMDOdette_Cliente.cpp) as they are kept:
// the FTP password (ClaveAccesoFTP) encrypted. Saving encrypts it (false,
// with nothing written, when no key can be had); reading decrypts it for
// the connection; showing masks it.
const QStringList& SecretosCadenaConexionEDI();
bool GuardarCadenaConexionEDI(int CodigoCliente, const QString& Texto);
QString LeerCadenaConexionEDI(int CodigoCliente);
QString MostrarCadenaConexionEDI(int CodigoCliente);
void GetFormatoMensajeRespuestaPedidos(int CodigoCliente, QString& FormatoMensaje);

// ---- Files ----

// The text of a received message: Windows-1252, or UTF-8 when it begins
// with the UTF-8 byte-order mark (which is dropped). False when the file
// cannot be read.
bool LeerTextoMensaje(const QString& NombreArchivo, QString& Texto);
// The same of the bytes of a message.
QString TextoMensaje(const QByteArray& Bytes);
// The text as lines (CR LF, LF or CR end a line; no last empty line).
QStringList LineasTexto(const QString& Texto);
// The message type of the file's first UNH segment (UNH+1+ORDERS:D:96A:UN
// gives ORDERS); empty when none.
void GetTipoMensajeUNH(const QString& NombreArchivo, QString& TipoMensaje);
// The transaction set of the file's first ST segment (ST*850*0001 gives
// 850); empty when none.
void GetTipoMensajeX12(const QString& NombreArchivo, QString& TipoMensaje);
// Moves an imported file found under the received-messages folder to the
// processed folder. The received file is removed only once its copy there
// reads byte for byte the same; otherwise it stays, with a warning.
void MoverMensajeProcesado(const QString& NombreArchivo);
// True, with a warning, when a file of that message type and document
// number was already written into the type's folder.
bool MensajeEDIYaGenerado(const QString& Tipo, int Numero);

// ---- Dates and numbers ----

// An EDI date: YYYYMMDD, YYMMDD or YMMDD (short years below 50 are of the
// 2000s), longer texts read from their first 8 characters. The empty
// (invalid) date when it holds no valid date; a text of another length is
// also told to the user.
QDate FechaTextoEDI(const QString& Texto);
// The value with 4, 6 or 8 decimals when Decimales says so, else 2, "." as
// the decimal point and no thousands separators, whatever the settings.
void TextoDecimalPunto(int Decimales, double Valor, QString& Resultado);
QDateTime FechaInicioMes(const QDateTime& Fecha);
QDateTime HoraDeFecha(const QDateTime& FechaHora);

// A date field of a message: "-" and "/" removed, then FechaTextoEDI.
QDate FechaCampoEDI(const QString& Texto);
// A quantity or price field: blanks removed, "." read as the decimal
// comma, read under the program's number settings; 0 when it does not
// read.
QString TextoNumeroEDI(const QString& Texto);
double NumeroEDI(const QString& Texto);
// The same reading, false (and 0) when the value is not a number: what
// tells a damaged quantity from a sent 0.
bool LeerNumeroEDI(const QString& Texto, double& Valor);

// ---- Recognition, import and summary (import/TMDOdette_Importacion.cpp) ----

// "EDIFACT", "VDA", "XML", "NexMart", "X12" or "DESCONOCIDO" (import/Reconocimiento.cpp).
void DetectarFormatoMensaje(const QString& NombreArchivo, QString& Formato);
// The same of a file's text: its first line up to the first "'" judged by
// the three characters from its first letter or digit among the first 100.
QString DetectarFormatoTexto(const QString& Texto);
// The file read into delivery schedules of the customer with the
// configuration's reader; Resultado lists the message numbers recorded
// (CR LF between them), empty when nothing was recorded.
void ImportarMensajeEDI(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente);
// The summary of a file: customer name and code, supplier code, message
// type name, the dates and the numbers of its messages.
void MostrarMensajeEDI(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& NombreCliente,
                       QString& CodigoCliente, QString& CodigoProveedor, QString& FormatoMensaje,
                       QString& FechasMensajes, QString& NumerosMensajes);

// The format of the import instructions a configuration of that type and
// format holds; false for the pairs no reader takes (outgoing templates).
bool FormatoInstruccionesImportacion(const QString& Tipo, const QString& Formato, TFormatoEDI& Resultado);

// The readers (import/Lector*.cpp), each asking its hook first and
// recording through the database recorder (import/GrabadorProgramasBD.h).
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

// ---- Customer orders from delivery schedules (orders/TMDOdette_Pedidos.cpp) ----

// The schedule's lines made customer-order lines. "Pedido Abierto" (also an
// empty type): per article and delivery point, the pending order lines are
// withdrawn before its new lines go in and the new lines are then reduced
// by what was shipped after the delivery note the customer acknowledges;
// "Pedido Cerrado": the lines only added. Each line goes to the latest order
// of the customer, delivery point and customer reference (with the article,
// for an open order), a new order when there is none, and is linked back.
// The whole message is one transaction: a step that fails rolls it back,
// the user is told why, and the answer is false. False, doing nothing, for
// any other type.
bool GenerarPedidosDeCliente(const QString& NumeroMensaje);
// The pending order lines of an article for a customer's delivery point
// reduced by what its delivery notes shipped after the acknowledged one;
// nothing without an acknowledged note or without later shipments. False
// when a statement failed.
bool ReajustaPedido(const QString& CodigoArticulo, int CodigoCliente, const QString& CodigoDireccionEnvio);
// The pending order lines of an article for a customer's delivery point
// withdrawn: a line partly shipped keeps what was shipped and is finished,
// one never shipped is deleted, an order left without lines is deleted.
bool EliminaPedidosPendientesAnteriores(const QString& CodigoArticulo, int CodigoCliente,
                                        const QString& CodigoDireccionEnvio);
// The latest delivery note of the customer's delivery point whose lines of
// the article carry the acknowledgement mark; 0 when none.
int UltimoAlbaranEnvioAceptado(const QString& CodigoArticulo, int CodigoCliente, const QString& CodigoDireccionEnvio);
// The acknowledgement mark of the article moved to that delivery note's
// lines (nothing for note 0). False when a statement failed.
bool MarcarUltimoAlbaranEnvioAceptado(const QString& CodigoArticulo, int CodigoCliente, int NumeroAlbaran,
                                      const QString& CodigoDireccionEnvio);
// The order that takes a new line ("Pedido Cerrado": the latest of the
// customer, delivery point and reference; other types: the latest of those
// holding the article) and the line number it gets (one above its highest);
// order 0 and line 1 when none.
void BuscarRegistroYLinea(const QString& Tipo, const QString& CodigoArticulo, int& Linea, int& NumeroRegistro,
                          const QString& CodigoDireccionEnvio, const QString& SuPedido, int CodigoCliente);

} // namespace TMDOdette
