#pragma once
// The printable items of a band report: labels, field texts, system data,
// expressions (sums), memos, shapes and images. Positions and sizes are in
// report units, 1/96 inch (a screen pixel at 96 dpi), relative to the band.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace fw::dataset {
class TDataSet;
class TField;
} // namespace fw::dataset

namespace fw::report {

class TQuickRep;
class TQRBand;

// Every band and item of a report is a component: it has a name, and the
// report keeps all of them in the order they were created (the order in
// which set-up routines walk "every component of the form").
class TQRComponent {
public:
    explicit TQRComponent(const QString& Nombre) : Name(Nombre) { }
    virtual ~TQRComponent() = default;
    QString Name;
    int Tag = 0;
};

enum class TQRAlignment { Left, Right, Center };

// Which sides of an item or band get a frame line.
struct TQRFrame {
    bool DrawTop = false;
    bool DrawBottom = false;
    bool DrawLeft = false;
    bool DrawRight = false;
    QColor Color = Qt::black;
    int Width = 1;
    bool Any() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
};

// What an item printed, handed to the exports: a numeric value is written
// as a number by the workbook export.
struct TValorImpreso {
    QString Texto;
    bool EsNumero = false;
    double Numero = 0;
};

// Base of every item that prints on a band.
class TQRPrintable : public TQRComponent {
public:
    TQRPrintable(TQRBand* Band, const QString& Nombre);
    TQRBand* ParentBand() const { return band_; }

    int Left = 0;
    int Top = 0;
    int Width = 65;
    int Height = 17;
    bool Enabled = true;
    QFont Font = QFont(QStringLiteral("Arial"), 10); // point size
    QColor FontColor = Qt::black;
    QColor Color = Qt::white; // background, unless Transparent
    bool Transparent = true;
    TQRAlignment Alignment = TQRAlignment::Left;
    // Grow the width to the text (labels) when nothing else fixes it.
    bool AutoSize = false;
    // Grow downwards to hold every wrapped line; the band grows with it.
    bool AutoStretch = false;
    bool WordWrap = false;
    TQRFrame Frame;
    // A column title: the delimited exports write the titles line once from
    // these when the report has no column-header band.
    bool EsTituloColumna = false;

    // Called with the text about to print; the handler may change it.
    std::function<void(TQRPrintable& Sender, QString& Value)> OnPrint;

    // The value of the item for the current row and page.
    virtual TValorImpreso Valor(const TQuickRep& Report) const;
    // The same written into V, whose text may come with room of its own (a
    // text of a page already written, handed on): an item that writes its
    // text there spares making one. By default, Valor.
    virtual void ValorEn(const TQuickRep& Report, TValorImpreso& V) const { V = Valor(Report); }

private:
    TQRBand* band_;
};

// A fixed text.
class TQRLabel : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    QString Caption;
    TValorImpreso Valor(const TQuickRep& Report) const override;
};

// A field an item found by name, kept while the dataset's list of fields is
// the one it was found in (its GeneracionCampos): a listing looks each
// item's field up once, not at every row.
struct TCampoBuscado {
    const fw::dataset::TDataSet* DataSet = nullptr;
    quint64 Generacion = 0;
    // The name looked up: while the item asks with this very text (its data,
    // kept alive here) the name is not compared again.
    QString Nombre;
    fw::dataset::TField* Campo = nullptr;

    // The field Nombre of DataSet; nullptr when there is no such field or
    // the dataset is missing or closed.
    fw::dataset::TField* De(fw::dataset::TDataSet* DataSet, const QString& Nombre);

private:
    // The look-up when the usual case does not hold (kept apart: the usual
    // case then needs no registers saved).
    Q_NEVER_INLINE fw::dataset::TField* Buscar(fw::dataset::TDataSet* DataSet, const QString& Nombre);
};

// The text of a field of the current row (its display text; a number with
// Mask when one is given).
class TQRDBText : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    fw::dataset::TDataSet* DataSet = nullptr;
    QString DataField;
    QString Mask; // a number template of the formatting service
    TValorImpreso Valor(const TQuickRep& Report) const override;
    // The text written into V's own room where it fits: a value's text kept
    // from before is copied there, not shared.
    void ValorEn(const TQuickRep& Report, TValorImpreso& V) const override;

    // The texts printed from values seen where the dataset keeps them, by
    // value: a value met again (a group's code, an operation's code, a
    // quantity, a date the rows repeat) takes the text made for it, shared,
    // not made anew. A few dozen kept, each in the place its value hashes
    // to; all forgotten when the field, its kind, the mask or the regional
    // settings change. A field whose values seldom come again (a row's own
    // number, an amount, a description) is not looked up for a while: the
    // look-up and the keeping cost more than the texts it finds.
    struct TTextosVistos {
        static constexpr int kEntradas = 64;
        static constexpr int kBytesTexto = 48; // longer texts are not kept
        // Every kMuestra values looked up the share found is weighed: under
        // one in kAciertoMinimo, the next kSinBuscar values are made
        // without a look-up, then a sample is looked up again.
        static constexpr int kMuestra = 256;
        static constexpr int kAciertoMinimo = 4;
        static constexpr int kSinBuscar = 4096;
        struct TEntrada {
            unsigned char Clase = 0; // 0: empty; else the value's kind + 1
            int Largo = 0;
            quint64 A = 0, B = 0;
            char Bytes[kBytesTexto];
            QString Texto;
        };
        const fw::dataset::TField* Campo = nullptr;
        int Tipo = -1;
        QString Mascara;
        unsigned Regional = 0;
        std::vector<TEntrada> Entradas; // made at the first value
        int Buscados = 0; // of the sample being taken
        int Hallados = 0;
        int SinBuscar = 0; // values still to be made without a look-up
    };

private:
    mutable TCampoBuscado campo_;
    mutable TTextosVistos vistos_;
};

enum class TQRSysDataType { PageNumber, DateTime, Date, Time, ReportTitle, DetailNo };

// Data of the run: page number, print date and time, report title, row
// number, written after Text ("Página  " + 3).
class TQRSysData : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    TQRSysDataType Data = TQRSysDataType::PageNumber;
    QString Text;
    TValorImpreso Valor(const TQuickRep& Report) const override;
};

// An expression: a field name, a number, or an aggregate "Sum(Field)",
// "Count", "Max(Field)", "Min(Field)", "Average(Field)". Aggregates add up
// every row of Master (the report) that passes; with ResetAfterPrint they
// start again after each print, so a group footer's sum covers its group.
class TQRExpr : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    QString Expression;
    QString Mask; // number template of the formatting service
    TQuickRep* Master = nullptr;
    bool ResetAfterPrint = false;
    TValorImpreso Valor(const TQuickRep& Report) const override;

    // The engine's accumulation (for every row of the master).
    void Acumular(const TQuickRep& Report);
    void Reiniciar();
    bool EsAgregado() const;

private:
    // The expression read once for all the rows (again when it changes).
    void Analizar() const;
    mutable QString analizada_;
    mutable bool analizadaValida_ = false;
    mutable bool agregado_ = false;
    mutable QString funcion_;
    mutable QString campo_;
    mutable TCampoBuscado buscado_;
    long double suma_ = 0;
    long double maximo_ = 0;
    long double minimo_ = 0;
    qint64 cuenta_ = 0;
};

// Lines of text; with WordWrap and AutoStretch it grows to hold them all.
class TQRMemo : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    QString Lines; // lines separated by "\n"
    TValorImpreso Valor(const TQuickRep& Report) const override;
};

enum class TQRShapeType { Rectangle, Circle, HorLine, VertLine, TopAndBottom, RightAndLeft };

class TQRShape : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    TQRShapeType Shape = TQRShapeType::Rectangle;
    QColor PenColor = Qt::black;
    int PenWidth = 1;
    QColor BrushColor = Qt::white;
    bool BrushClear = true; // no fill
    TValorImpreso Valor(const TQuickRep&) const override { return {}; }
};

// A picture: fixed (Picture) or the image of a blob field of the current
// row (DataSet and DataField). Stretch scales it to the item's box; Center
// centres it when not stretched.
class TQRImage : public TQRPrintable {
public:
    using TQRPrintable::TQRPrintable;
    QImage Picture;
    bool Stretch = false;
    bool Center = false;
    fw::dataset::TDataSet* DataSet = nullptr;
    QString DataField;
    TValorImpreso Valor(const TQuickRep&) const override { return {}; }
    // The picture to draw for the current row.
    QImage Imagen() const;

private:
    mutable TCampoBuscado campo_;
};

} // namespace fw::report
