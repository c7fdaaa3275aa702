#pragma once
// The LROE request writers of the issued invoices of the Bizkaia
// territory: chapter 1.1 (the signed TicketBAI file of each invoice, alta
// and anulación) and chapter 1.2 (the invoice data, alta or modificación),
// each for model 140 (individuals) and 240 (legal entities).
//
// ListaClaves holds one key a line: an invoice number, or in book mode
// (Libro) the year, "|" and the document number of the book of issued
// invoices. Outputs, cleared first: MapaClaves (one "reported id=key" line
// per document, CR LF, for the answer readers), ListaDocumentos (each key
// followed by ",") and XML (the root element's text, no declaration; the
// BATUZ sender adds it and the namespace prefix).
//
// The document statements are templates in which "$ClaveDato1$" stands for
// the invoice number (or the year in book mode) and "$ClaveDato2$" for the
// document number: the values are bound where the markers stand.
#include <QString>

namespace TMDCFactura {

void GenerarLROE140AltaConSG(const QString& SentenciaSQL, int Ejercicio, const QString& ListaClaves, bool Libro,
                             QString& MapaClaves, QString& ListaDocumentos, QString& XML);
void GenerarLROE140AnulacionConSG(const QString& ListaClaves, int Ejercicio, bool Libro, QString& MapaClaves,
                                  QString& ListaDocumentos, QString& XML);
void GenerarLROE240AltaConSG(int Ejercicio, const QString& ListaClaves, bool Libro, QString& MapaClaves,
                             QString& ListaDocumentos, QString& XML);
void GenerarLROE240AnulacionConSG(const QString& ListaClaves, int Ejercicio, bool Libro, QString& MapaClaves,
                                  QString& ListaDocumentos, QString& XML);
void GenerarLROE140AltaModifSinSG(const QString& SentenciaSQL, int Ejercicio, const QString& ListaClaves,
                                  const QString& Operacion, bool Libro, QString& MapaClaves, QString& ListaDocumentos,
                                  QString& XML);
void GenerarLROE240AltaModifSinSG(int Ejercicio, const QString& ListaClaves, const QString& Operacion, bool Libro,
                                  QString& MapaClaves, QString& ListaDocumentos, QString& XML);

// The document statements: the invoice with its customer's values (the
// template the TicketBAI sender gives the model 140 writers), and the book
// rows of chapters 1.1 and 1.2 of model 240.
QString GetSentenciaSQLFactura();
QString GetSentenciaSQLContable_CSG_240();
QString GetSentenciaSQLContable_SSG_240();

} // namespace TMDCFactura
