#pragma once
// The LROE answer readers: each reads the answer file of its request kind,
// logs the exchange (LOGSII, Procedencia "BATUZ"), writes every reported
// document's outcome into FACTURA.SituacionTBAI or, for the book of issued
// invoices, EMITIDA.SituacionBATUZ, links each document to the log row
// (RELACION) and builds the text told to the user.
//
// Arguments: the answer file, MapaClaves and ListaDocumentos of the request
// writer, the operation word ("Alta", "Baja", "Modificacion"), the request
// XML, whether the keys are of the book (year|number) and the result text,
// which a missing answer file leaves as the caller set it.
#include <QString>

namespace TMDCFactura {

void ProcesarRespuestaLROE140AltaConSG(const QString& Archivo, const QString& MapaClaves, const QString& Operacion,
                                       const QString& XMLEnvio, const QString& ListaDocumentos, bool Libro,
                                       QString& Resultado);
void ProcesarRespuestaLROE140AnulacionConSG(const QString& Archivo, const QString& MapaClaves,
                                            const QString& Operacion, const QString& XMLEnvio,
                                            const QString& ListaDocumentos, bool Libro, QString& Resultado);
void ProcesarRespuestaLROE240AltaConSG(const QString& Archivo, const QString& MapaClaves, const QString& Operacion,
                                       const QString& XMLEnvio, const QString& ListaDocumentos, bool Libro,
                                       QString& Resultado);
void ProcesarRespuestaLROE240AnulacionConSG(const QString& Archivo, const QString& MapaClaves,
                                            const QString& Operacion, const QString& XMLEnvio,
                                            const QString& ListaDocumentos, bool Libro, QString& Resultado);
void ProcesarRespuestaLROE140AltaModifSinSG(const QString& Archivo, const QString& MapaClaves,
                                            const QString& Operacion, const QString& XMLEnvio,
                                            const QString& ListaDocumentos, bool Libro, QString& Resultado);
void ProcesarRespuestaLROE240AltaModifSinSG(const QString& Archivo, const QString& MapaClaves,
                                            const QString& Operacion, const QString& XMLEnvio,
                                            const QString& ListaDocumentos, bool Libro, QString& Resultado);

} // namespace TMDCFactura
