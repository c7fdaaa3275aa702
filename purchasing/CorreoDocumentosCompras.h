#pragma once
// One road for every purchasing document mailed to its supplier as a PDF
// (orders, offers, requests for quotation): the document printed by its
// printout, opened by class with its preset on the document, into the
// run's private temporary folder; the file handed to the common services'
// mail of documents with the document's words; a failed send told; the
// PDF removed whatever became of the mail; the progress window shown
// meanwhile and closed however it ends.
#include <QDateTime>
#include <QString>
#include <functional>

struct TEnvioDocumentoCompra {
    int Numero = 0;
    // The recipient's code: the supplier's, or the customer's of a sales
    // document sent the same way (Destinatario "Cliente").
    int CodigoProveedor = 0;
    QString Destinatario = QStringLiteral("Proveedor");
    // The mail service's bulk settings ("Modo=Masivo") instead of the user's.
    bool Masivo = false;
    QDateTime Fecha;
    // The progress window's title and the text while printing.
    QString TituloProgreso;
    QString TextoImpresion;
    // The printout: its class, its form name and the title of its right.
    QString Clase;
    QString NombreForm;
    QString TituloDerecho;
    // "Silenciosa" keeps a refused right quiet; empty tells it.
    QString OpcionesDerecho;
    // The words the mail gives the document ("Documento", "TipoDocumento").
    QString Documento;
    QString TipoDocumento;
    // Sets the printout's preset on the document, and clears it again.
    std::function<void()> Preseleccionar;
    std::function<void()> OlvidarPreseleccion;
};

// A document printout opened by class (its preset set by the caller) and
// listed without preview into the PDF file Ruta; false when the printout
// could not be opened or wrote nothing.
bool ImprimirDocumentoEnPdf(const QString& Clase, const QString& NombreForm, const QString& Ruta);

// True when the mail went.
bool EnviarDocumentoCompraPorEMail(const TEnvioDocumentoCompra& Envio);
