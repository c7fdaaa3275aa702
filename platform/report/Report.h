#pragma once
// A band report (TQuickRep): a page set-up, bands with their items, the
// dataset whose rows drive the detail band, and events. Prepare() runs the
// dataset and makes the pages as display lists (TQRPreparedPages), one
// PageAvailable signal per finished page, letting the event loop run at
// every row so that a preview shows pages while the rest are still made.
// The exports and the outputs (Export.h) read the prepared pages.
#include "platform/report/Bands.h"
#include "platform/report/PreparedPages.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace fw::dataset {
class TDataSet;
}

namespace fw::report {

enum class TQRPaperSize { A4, A3 };
enum class TQROrientation { Portrait, Landscape };

// The page: paper, orientation and margins in millimetres.
struct TQRPage {
    TQRPaperSize PaperSize = TQRPaperSize::A4;
    TQROrientation Orientation = TQROrientation::Portrait;
    double LeftMargin = 10;
    double RightMargin = 10;
    double TopMargin = 10;
    double BottomMargin = 10;
};

// What the print dialog or the caller chose for the printer outputs.
struct TQRPrinterSettings {
    QString PrinterName; // empty: the default printer
    int Copies = 1;
    int FirstPage = 0; // 0: from the first
    int LastPage = 0; // 0: to the last
    QString OutputFileName; // print to a PDF file instead
    int Duplex = 0; // 0 none, 1 long side, 2 short side
    bool Color = true;
    int OutputBin = 0;
};

class TQuickRep : public QObject {
    Q_OBJECT
public:
    explicit TQuickRep(QObject* Owner = nullptr, const QString& Nombre = QStringLiteral("QuickReport"));
    ~TQuickRep() override;

    QString ReportTitle;
    fw::dataset::TDataSet* DataSet = nullptr;
    TQRPage Page;
    TQRPrinterSettings PrinterSettings;
    // A page header on the first page too, a page footer on the last too.
    bool FirstPageHeader = true;
    bool LastPageFooter = true;
    // Print the non-data bands when the dataset has no rows.
    bool PrintIfEmpty = true;

    // Before a preparation (PrintReport false: nothing is made) and after a
    // preparation, print or export ended.
    std::function<void(TQuickRep& Sender, bool& PrintReport)> BeforePrint;
    std::function<void(TQuickRep& Sender)> AfterPrint;
    // Asked at every row: true stops the run (the pages made so far stay).
    std::function<bool()> CancelRequested;

    // Bands: created and owned by the report.
    template <class T = TQRBand> T* AddBand(const QString& Nombre, TQRBandType Tipo)
    {
        auto banda = std::make_unique<T>(this, Nombre, Tipo);
        T* p = banda.get();
        AdoptarBanda(std::move(banda));
        return p;
    }
    TQRGroup* AddGroup(const QString& Nombre);
    TQRChildBand* AddChild(const QString& Nombre, TQRBand* Parent);
    TQRSubDetail* AddSubDetail(const QString& Nombre);
    const std::vector<TQRBand*>& Bands() const { return bandas_; }
    TQRBand* BandOfType(TQRBandType Tipo) const; // the first, or nullptr

    // Every band and item in creation order; by name (case-insensitive).
    std::vector<TQRComponent*> Components() const;
    TQRComponent* FindComponent(const QString& Nombre) const;

    // Page geometry in report units.
    QSizeF PageSizeUnits() const;
    double LeftMarginUnits() const;
    double UsableWidth() const;
    static double MmAUnidades(double Mm) { return Mm * 96.0 / 25.4; }

    // Runs the report and makes its pages; false when BeforePrint refused
    // or the run was cancelled (the pages made so far stay).
    bool Prepare();
    // The same run handing every finished page to Destino: a page it takes
    // (true) is not kept and gives no PageAvailable, so that an export
    // streaming the pages holds one page at a time; one it refuses is kept.
    bool PrepararEntregando(const std::function<bool(TPaginaPreparada&)>& Destino);
    // Pages made by the last run, kept or handed over.
    int PaginasHechas() const { return paginasHechas_; }
    bool Preparing() const { return preparando_; }
    bool Cancelled() const { return cancelado_; }
    void Cancel() { cancelado_ = true; }
    const TQRPreparedPages& PreparedPages() const { return paginas_; }
    int PageCount() const { return paginas_.PageCount(); }

    // During a run: the page being made, the row number, the print time.
    int PageNumber() const { return paginaActual_; }
    int RecordNumber() const { return numeroFila_; }
    QDateTime PrintTime() const { return momento_; }

    // Fires AfterPrint (the outputs call it when they end).
    void NotificarFinImpresion();

signals:
    void PageAvailable(int PageNumber);
    void ProgressChanged(int Percent);
    void PreparationFinished();

private:
    friend class TQRBand;
    friend class TPreparador;
    void AdoptarBanda(std::unique_ptr<TQRBand> Banda);
    void RegistrarComponente(TQRComponent* C);
    void OlvidarComponente(TQRComponent* C);

    std::vector<std::unique_ptr<TQRBand>> propias_;
    std::vector<TQRBand*> bandas_;
    std::vector<TQRComponent*> componentes_;
    TQRPreparedPages paginas_;
    bool preparando_ = false;
    bool cancelado_ = false;
    int paginaActual_ = 0;
    int paginasHechas_ = 0;
    std::function<bool(TPaginaPreparada&)> destino_;
    int numeroFila_ = 0;
    QDateTime momento_;
};

} // namespace fw::report
