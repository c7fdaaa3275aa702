#pragma once
// Print jobs that do not go through a QPrinter: a file the printer system
// prints as it is (a PDF, or a Word document turned into PDF first) and a
// plain text stream. The program installs the CUPS jobs once at start
// (app/); a test installs one that records what it is given. Without an
// installed service nothing is printed and the caller is told why.
#include <QByteArray>
#include <QString>
#include <memory>

class ITrabajosImpresion {
public:
    virtual ~ITrabajosImpresion() = default;
    // Prints a PDF file on the named printer (the default printer for an
    // empty name, "Predeterminada" or "Ninguna"). False with the reason.
    virtual bool ImprimirArchivo(const QString& Impresora, const QString& Archivo, const QString& Titulo,
                                 QString& Motivo) = 0;
    // Prints a text as it is, as one job of plain text.
    virtual bool ImprimirTexto(const QString& Impresora, const QByteArray& Texto, const QString& Titulo,
                               QString& Motivo) = 0;
};

// The installed service (nullptr when none is).
ITrabajosImpresion* TrabajosImpresion();
// Installs the service the process keeps; nullptr takes it away.
void InstalarTrabajosImpresion(std::unique_ptr<ITrabajosImpresion> Trabajos);
// The jobs of the printer system (CUPS).
std::unique_ptr<ITrabajosImpresion> CrearTrabajosImpresionCups();

// A stored document printed on a named printer: "PDF" as it is, "DOC"
// (a Word document, .doc or .docx) turned into PDF by the office program
// first. Any other type prints nothing and answers false with the reason.
bool ImprimirDocumentoExterno(const QString& PathDocumento, const QString& Impresora, const QString& TipoDocumento,
                              QString& Motivo);
