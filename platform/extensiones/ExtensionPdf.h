#pragma once
// The PDF side of the PDF library (libfornwix_pdf.so, Qt PDF): documents
// read and drawn page by page, and a view of one document.
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace fw::ext {

class IDocumentoPdf {
public:
    virtual ~IDocumentoPdf() = default;
    virtual int Paginas() const = 0;
    // The page's size in points (0-based page).
    virtual QSizeF TamanoPagina(int Pagina) const = 0;
    // The page drawn at that size, with its annotations when asked.
    virtual QImage Dibujar(int Pagina, const QSize& Tamano, bool Anotaciones) = 0;
};

enum class TZoomPdf { Personal, AlAncho, AVista };

// A view that shows its document a page at a time.
class IVistaPdf {
public:
    virtual ~IVistaPdf() = default;
    // The view's control, a child of the parent it was made for.
    virtual QWidget* Control() = 0;
    virtual IDocumentoPdf& Documento() = 0;
    virtual int PaginaActual() const = 0;
    virtual void IrAPagina(int Pagina) = 0;
    virtual TZoomPdf ModoZoom() const = 0;
    virtual void SetModoZoom(TZoomPdf Modo) = 0;
    virtual double Zoom() const = 0;
    // A zoom of its own (the mode becomes Personal).
    virtual void SetZoom(double Factor) = 0;
    // The area the page is shown in, in the control's pixels.
    virtual QSize Area() const = 0;
};

class IExtensionPdf {
public:
    // The document of the file; nullptr with Error when it cannot be read.
    virtual std::unique_ptr<IDocumentoPdf> AbrirDocumento(const QString& Archivo, QString& Error) = 0;
    // A view of the file, child of Padre and freed with it; a file that
    // cannot be read shows no page.
    virtual IVistaPdf* CrearVista(QWidget* Padre, const QString& Archivo) = 0;

protected:
    ~IExtensionPdf() = default;
};

} // namespace fw::ext
