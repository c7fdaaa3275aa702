#pragma once
// The bands of a report. A band is a horizontal strip of the page that
// prints its items at a given moment of the run: page header and footer,
// title, column header, group header and footer, detail, sub-detail, child
// and summary. Heights in report units (1/96 inch).
#include "platform/report/Items.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace fw::dataset {
class TDataSet;
}

namespace fw::report {

enum class TQRBandType {
    PageHeader,
    Title,
    ColumnHeader,
    GroupHeader,
    Detail,
    SubDetail,
    GroupFooter,
    Summary,
    PageFooter,
    Child
};

class TQRBand : public TQRComponent {
public:
    TQRBand(TQuickRep* Report, const QString& Nombre, TQRBandType Tipo);
    ~TQRBand() override;

    TQuickRep* Report() const { return report_; }
    TQRBandType BandType() const { return tipo_; }
    // Changes the kind (a disabled group band becomes a footer, etc.).
    void SetBandType(TQRBandType Tipo) { tipo_ = Tipo; }

    int Height = 40;
    bool Enabled = true;
    QColor Color = Qt::white;
    QFont Font = QFont(QStringLiteral("Arial"), 10);
    // Starts on a new page (unless the page has printed nothing else yet).
    bool ForceNewPage = false;
    TQRFrame Frame;
    // A band printed right after this one, as long as this one printed.
    class TQRChildBand* ChildBand = nullptr;

    // Before the band prints (PrintBand false leaves it out this time) and
    // after it printed or was left out.
    std::function<void(TQRBand& Sender, bool& PrintBand)> BeforePrint;
    std::function<void(TQRBand& Sender, bool BandPrinted)> AfterPrint;

    // The band's items, in creation order; the band owns them.
    template <class T> T* Add(const QString& Nombre)
    {
        auto item = std::make_unique<T>(this, Nombre);
        T* p = item.get();
        AdoptarItem(std::move(item));
        return p;
    }
    const std::vector<TQRPrintable*>& Items() const { return vista_; }
    // Removes and frees an item (a layout rebuilt at run time).
    void Remove(TQRPrintable* Item);

private:
    void AdoptarItem(std::unique_ptr<TQRPrintable> Item);
    TQuickRep* report_;
    TQRBandType tipo_;
    std::vector<std::unique_ptr<TQRPrintable>> items_;
    std::vector<TQRPrintable*> vista_;
};

// A group header: prints when Expression (fields joined by "+") changes
// value from one row to the next, and at the first row; FooterBand prints
// before the next header and at the end. Groups nest in creation order (the
// first created is the outermost).
class TQRGroup : public TQRBand {
public:
    TQRGroup(TQuickRep* Report, const QString& Nombre);
    QString Expression;
    TQRBand* FooterBand = nullptr;
};

// Prints right after its parent band.
class TQRChildBand : public TQRBand {
public:
    TQRChildBand(TQuickRep* Report, const QString& Nombre);
    TQRBand* ParentBand = nullptr;
};

// Prints once for each row of DataSet after every detail row of the report
// (the detail set is usually bound to the report's current row through a
// master/detail data source).
class TQRSubDetail : public TQRBand {
public:
    TQRSubDetail(TQuickRep* Report, const QString& Nombre);
    fw::dataset::TDataSet* DataSet = nullptr;
    TQRBand* HeaderBand = nullptr; // printed before the first sub-row of a detail
    TQRBand* FooterBand = nullptr; // printed after the last
    // With no rows the band still prints once (its header and footer too),
    // its items reading an empty row.
    bool PrintIfEmpty = false;
};

} // namespace fw::report
