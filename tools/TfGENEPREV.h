#pragma once
// The report preview window "Previsualización de Informes": every band
// report of the program is shown here while it is made, page by page. It
// pages and zooms, prints all of it or the current page, exports to text,
// CSV, HTML, a workbook or PDF, exports the report's rows to Excel, hands
// the report to the AI assistant and lets the user cancel a running
// listing with Esc. One window per preview, freed when closed.
#include "platform/widgets/TForm.h"

#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QPushButton;
class QAction;

namespace fw::report {
class TQuickRep;
}

// The page on screen: the report's current page at the zoom in force.
class TQRPreview : public QWidget {
    Q_OBJECT
public:
    explicit TQRPreview(QWidget* Parent = nullptr);
    QPointer<fw::report::TQuickRep> Report;
    int PageNumber = 1;
    int Zoom = 100; // percent
    void Actualizar();
    QSize sizeHint() const override;

signals:
    void Rueda(int Delta, bool Ctrl);

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

class TfGENEPREV : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEPREV(QWidget* Parent = nullptr);
    ~TfGENEPREV() override;

    // Opens a window on the report and has the report made in it (the
    // window shows without waiting for the pages); the window.
    static TfGENEPREV* Previsualizar(fw::report::TQuickRep& Report);

    QPointer<fw::report::TQuickRep> QuickReport;
    int UltimaPagina = 0;
    bool EsPrimeraVez = true;
    bool ListadoNoCancelable = false;
    bool ListadoDesdePrevisualizacion = false;
    QString SituacionImpresion;

    QSpinBox* SpinEditPagina = nullptr;
    QToolButton* pbPrimero_Pagina = nullptr;
    QToolButton* pbUltimo_Pagina = nullptr;
    QSpinBox* SpinEditZoom = nullptr;
    QToolButton* pbAjustar_ZoomToFit = nullptr;
    QToolButton* pb_ZoomTo100 = nullptr;
    QToolButton* pbAjustar2_ZoomToWidth = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbImprimir2_Pagina = nullptr;
    QToolButton* pbExportar = nullptr;
    QToolButton* pbExcel_Exportar = nullptr;
    QToolButton* pbPDF_Exportar = nullptr;
    QToolButton* pbAyuda = nullptr;
    QToolButton* pbIAG = nullptr;
    QPushButton* pbSalir = nullptr;
    QScrollArea* Area = nullptr;
    TQRPreview* QRPreview1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QAction* CancelarelListado1 = nullptr;

    // Pages and zoom.
    Q_INVOKABLE void SpinEditPaginaChange();
    Q_INVOKABLE void pbPrimero_PaginaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbUltimo_PaginaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SpinEditZoomChange();
    Q_INVOKABLE void pbAjustar_ZoomToFitClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pb_ZoomTo100Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAjustar2_ZoomToWidthClick(QObject* Sender = nullptr);
    // The wheel over the page: Ctrl zooms, alone it pages; a negative Delta
    // goes down.
    void FormMouseWheel(int Delta, bool Ctrl);
    // Printing (both buttons; Sender tells which), exports, the assistant.
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbPDF_ExportarClick(QObject* Sender = nullptr);
    // The rows behind the report (not the pages) to a workbook, once the
    // user accepts that they may not be all the report shows.
    Q_INVOKABLE void pbExcel_ExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIAGClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAyudaClick(QObject* Sender = nullptr);
    // Esc and "&Cancelar el Listado".
    Q_INVOKABLE void CancelarelListado1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

    // The report's events as the window takes them.
    void QuickReportAfterPrint();
    void PaginaDisponible(int Numero);
    void Progreso(int Porcentaje);

    // The name proposed for the PDF and workbook exports.
    QString NombrePropuesto() const;
    // The file the assistant reads while it answers (only then it exists).
    static QString ArchivoIA();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void MostrarPagina(int Numero);
    void FijarZoom(int Zoom);
    bool Ocupado() const;
    void SituarEnPrincipal();
};
