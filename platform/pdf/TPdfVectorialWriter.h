#pragma once
// The program's own PDF writer. When a document is printed to a PDF file the
// print engine draws every page twice: on the page bitmap, as for the screen,
// and as drawing calls to this writer. The writer keeps the pages in memory
// as lines of PDF content statements and writes one self-contained PDF 1.4
// file when asked to save: text in the eight standard Type 1 fonts of the
// Helvetica and Courier families with WinAnsiEncoding, lines and rectangles
// as path operators, pictures as uncompressed RGB images. No font is
// embedded, nothing is compressed, no document information is written, so
// that the same drawing gives the same bytes on every machine.
//
// Positions are millimetres from the top-left corner of the page, y growing
// downwards; the writer turns them into points from the bottom-left corner.
// Numbers are written with three decimals and a point whatever the locale.
// Drawing calls do nothing while there is no current page (before the first
// BeginPage and after Clear). GUI thread only.
#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QColor>
#include <QFlags>
#include <QImage>
#include <QString>
#include <QStringView>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace fw::pdf {

class TPdfFlujo;

// The style of a font; underline and strike-out are accepted and not drawn.
// The bits are those of the style sets that templates and settings store
// (bold 1, italic 2, underline 4, strike-out 8).
enum class TFontStyle { Bold = 0x1, Italic = 0x2, Underline = 0x4, StrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)

// A PDF file that cannot be created or written; the text is the reason the
// system gave.
class EArchivoPDF : public std::runtime_error {
public:
    explicit EArchivoPDF(const QString& Mensaje);
    QString Mensaje() const { return QString::fromUtf8(what()); }
};

// One picture of a page.
struct TPdfVectorialImage {
    QString Name; // "Im" and its 1-based position on its page
    int Width = 0; // pixels
    int Height = 0;
    QByteArray Data; // Width x Height x 3 bytes: rows from the top, red, green, blue
    int ObjectID = 0; // assigned while saving
};

// One page.
struct TPdfVectorialPage {
    double WidthPt = 0;
    double HeightPt = 0;
    // The content statements in drawing order, each ended by "\r\n" as the
    // file holds them: one buffer a page, not one allocation a statement.
    QByteArray Contenido;
    // The statements one by one.
    QByteArrayList Content() const;
    void AgregarContenido(const QByteArray& Sentencia);
    std::vector<TPdfVectorialImage> Images; // in drawing order
    int ContentObjectID = 0; // assigned while saving
    int PageObjectID = 0; // assigned while saving
};

class TPdfVectorialWriter {
public:
    // No page, no current page; font "Helvetica" 10 points, black, no style.
    TPdfVectorialWriter();
    ~TPdfVectorialWriter();
    TPdfVectorialWriter(const TPdfVectorialWriter&) = delete;
    TPdfVectorialWriter& operator=(const TPdfVectorialWriter&) = delete;

    // Frees every page; no current page. The font is kept as last set.
    void Clear();
    // Appends a page of that size and makes it current.
    void BeginPage(double PageWidthMM, double PageHeightMM);
    // An empty name keeps the current name, a size of 0 or less the current
    // size; colour and style are always taken.
    void SetFont(const QString& Name, int Size, const QColor& Color, TFontStyles Style);
    // One text whose top is at YMM; an empty text draws nothing.
    void DrawText(double XMM, double YMM, QStringView Text);
    // The same text after that many blanks (a figure aligned by blanks),
    // without a padded copy of the text being made.
    void DrawText(double XMM, double YMM, qsizetype BlancosDelante, QStringView Text);
    // The same with the text already in Windows-1252 (one byte a character).
    void DrawTextWindows1252(double XMM, double YMM, QByteArrayView Text);
    // One segment. WidthPx is the pen width in pixels at DPI dots per inch
    // (0 or less counts as 1 pixel, a DPI of 0 or less as 150); Qt::DotLine
    // draws dotted, Qt::NoPen nothing, any other style solid.
    void DrawLine(double X1MM, double Y1MM, double X2MM, double Y2MM, int WidthPx, int DPI, const QColor& Color,
                  Qt::PenStyle Style);
    // A rectangle from its top-left (X1, Y1) to its bottom-right (X2, Y2)
    // corner. Corners are always square: RXMM and RYMM are not used. Only
    // Qt::SolidPattern fills; Qt::NoPen draws no outline.
    void DrawRect(double X1MM, double Y1MM, double X2MM, double Y2MM, double RXMM, double RYMM, int WidthPx, int DPI,
                  const QColor& PenColor, Qt::PenStyle PenStyle, const QColor& BrushColor, Qt::BrushStyle BrushStyle);
    // The picture scaled to the box (its aspect ratio is not kept), its
    // transparent parts white. A picture without pixels draws nothing.
    void DrawGraphic(double X1MM, double Y1MM, double X2MM, double Y2MM, const QImage& Graphic);

    // Writes the whole document to the file, creating or replacing it; the
    // pages stay in memory. Throws EArchivoPDF when the file cannot be
    // written (a file already there is then left as it was).
    void SaveToFile(const QString& FileName);
    // The same document written to an open device.
    void SaveToStream(QIODevice& Stream);

    // Writing while drawing, for documents of thousands of pages: the file's
    // head goes to the device at once, each page when the next one begins,
    // the rest at FinishStream, so that only the current page is held in
    // memory. Between the two PageCount is 0 or 1. A failed write throws
    // EArchivoPDF (FinishStream then ends the stream all the same); Clear
    // abandons it. The device must stay open until FinishStream.
    void StartStream(QIODevice& Stream);
    void FinishStream();
    // Pages sent to the device by the stream running or last finished (the
    // page being drawn counts once the next begins or the stream ends).
    int StreamedPageCount() const { return FPaginasEnFlujo; }

    int PageCount() const { return int(FPages.size()); }
    const TPdfVectorialPage& Page(int Index) const { return *FPages.at(size_t(Index)); }
    QString CurrentFontName() const { return FCurrentFontName; }
    int CurrentFontSize() const { return FCurrentFontSize; }
    QColor CurrentFontColor() const { return FCurrentFontColor; }
    TFontStyles CurrentFontStyle() const { return FCurrentFontStyle; }

private:
    void EscribirPaginaEnFlujo();
    void PrepararCabeceraTexto();
    char* Coordenada(char* O, double Valor);

    // The last coordinates written and their digits: the texts of a row
    // share their line, those of a column their place, row after row. A
    // listing's pages place their rows at a few hundred lines (the groups'
    // bands shift them from page to page), and a figure aligned to the right
    // starts where its width puts it: room for them all, 16 KiB.
    struct TCoordenadaEscrita {
        double Valor = 0;
        unsigned char Largo = 0; // 0: nothing kept
        char Cifras[23];
    };
    static constexpr int kBitsCoordenadas = 9;
    TCoordenadaEscrita FCoordenadas[1 << kBitsCoordenadas];
    // While streaming, the buffer of the page last written, emptied, for
    // the next page's statements: no buffer grown anew a page.
    QByteArray FContenidoLibre;

    std::vector<std::unique_ptr<TPdfVectorialPage>> FPages;
    std::unique_ptr<TPdfFlujo> FFlujo; // while streaming
    int FPaginasEnFlujo = 0;
    TPdfVectorialPage* FCurrentPage = nullptr;
    QString FCurrentFontName;
    int FCurrentFontSize = 10;
    TFontStyles FCurrentFontStyle;
    int FCurrentFontIndex = 0; // F1 to F8 less one, from the name and style
    // What every text statement begins with for the current font, size and
    // colour ("BT /F1 10.000 Tf 0.000 0.000 0.000 rg "), made when they are set.
    QByteArray FCabeceraTexto;
    QColor FCurrentFontColor;
};

} // namespace fw::pdf

Q_DECLARE_OPERATORS_FOR_FLAGS(fw::pdf::TFontStyles)
