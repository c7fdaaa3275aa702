// The PDF library: documents and their view on Qt PDF.
#include "platform/extensiones/ExtensionPdf.h"
#include "platform/extensiones/Extensiones.h"

#include <QDir>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointF>

namespace {

// Wraps one QPdfDocument, used both on its own through AbrirDocumento and inside a view.
class TDocumentoPdfQt : public fw::ext::IDocumentoPdf {
public:
    // Gives the code that creates a document direct access for loading it and attaching it to a
    // view.
    QPdfDocument& Qt() { return fDocumento; }
    int Paginas() const override { return fDocumento.pageCount(); }
    // Qt PDF measures pages in points, 1/72 of an inch, not in pixels.
    QSizeF TamanoPagina(int Pagina) const override { return fDocumento.pagePointSize(Pagina); }
    QImage Dibujar(int Pagina, const QSize& Tamano, bool Anotaciones) override
    {
        QPdfDocumentRenderOptions opciones;
        if (Anotaciones)
            opciones.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        return fDocumento.render(Pagina, Tamano, opciones);
    }

private:
    QPdfDocument fDocumento;
};

// A page view that owns the document it shows, so callers reach both through one object.
class TVistaPdfQt : public QPdfView, public fw::ext::IVistaPdf {
public:
    TVistaPdfQt(QWidget* Padre, const QString& Archivo) : QPdfView(Padre)
    {
        setDocument(&fDocumento.Qt());
        setPageMode(QPdfView::PageMode::SinglePage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
        setBackgroundRole(QPalette::Mid);
        // Loading comes after setDocument, so the view follows the document's change of state. The
        // constructor reports no error: a failed load leaves a document without pages.
        fDocumento.Qt().load(Archivo);
    }
    QWidget* Control() override { return this; }
    fw::ext::IDocumentoPdf& Documento() override { return fDocumento; }
    int PaginaActual() const override { return pageNavigator()->currentPage(); }
    void IrAPagina(int Pagina) override
    {
        // An empty point means the top of the page, so jumping to the page already shown would
        // lose the reader's place on it.
        if (pageNavigator()->currentPage() != Pagina)
            pageNavigator()->jump(Pagina, QPointF(), zoomFactor());
    }
    fw::ext::TZoomPdf ModoZoom() const override
    {
        switch (zoomMode()) {
        case QPdfView::ZoomMode::FitToWidth:
            return fw::ext::TZoomPdf::AlAncho;
        case QPdfView::ZoomMode::FitInView:
            return fw::ext::TZoomPdf::AVista;
        // Custom zoom, or a mode with no counterpart in TZoomPdf, counts as Personal.
        default:
            return fw::ext::TZoomPdf::Personal;
        }
    }
    void SetModoZoom(fw::ext::TZoomPdf Modo) override
    {
        setZoomMode(Modo == fw::ext::TZoomPdf::AlAncho  ? QPdfView::ZoomMode::FitToWidth
                    : Modo == fw::ext::TZoomPdf::AVista ? QPdfView::ZoomMode::FitInView
                                                         : QPdfView::ZoomMode::Custom);
    }
    double Zoom() const override { return zoomFactor(); }
    void SetZoom(double Factor) override
    {
        // The fitting modes work out the scale from the viewport, so the factor takes effect only
        // in custom mode.
        setZoomMode(QPdfView::ZoomMode::Custom);
        setZoomFactor(Factor);
    }
    // The viewport leaves out the frame and the scroll bars.
    QSize Area() const override { return viewport()->size(); }

private:
    TDocumentoPdfQt fDocumento;
};

class TExtensionPdfQt : public fw::ext::IExtensionPdf {
public:
    std::unique_ptr<fw::ext::IDocumentoPdf> AbrirDocumento(const QString& Archivo, QString& Error) override
    {
        auto documento = std::make_unique<TDocumentoPdfQt>();
        // Error is written on failure only; the half-made document is then destroyed and the
        // caller gets nullptr.
        if (documento->Qt().load(Archivo) != QPdfDocument::Error::None) {
            Error = QStringLiteral("No se puede cargar el archivo PDF %1").arg(QDir::toNativeSeparators(Archivo));
            return nullptr;
        }
        return documento;
    }
    fw::ext::IVistaPdf* CrearVista(QWidget* Padre, const QString& Archivo) override
    {
        return new TVistaPdfQt(Padre, Archivo);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT void* fornwix_extension(int Version)
{
    static TExtensionPdfQt extension;
    // Interfaz casts the void* back to IExtensionPdf, so it must carry that base's address.
    return Version == fw::ext::kVersionExtensiones ? static_cast<fw::ext::IExtensionPdf*>(&extension) : nullptr;
}
