#pragma once
// The data grid of every form: the plain grid made to work with the keyed
// table, which holds only a block or two of rows at a time.
//
// The grid shows the rows around the current one (the plain grid asks the
// dataset for them), so it never needs the whole table. Its vertical scroll
// bar does not measure rows: the thumb stands at the top when the table is
// at its first row, at the bottom at its last, and in the middle otherwise.
// Scroll-bar and key movements become the table's own moves: a line or a
// row at a time (the table reads the next or previous block by key when the
// cursor leaves the rows held), a thumb dragged near an end jumps to the
// first or last row, Ctrl+Home and Ctrl+End as well. So a table of a
// million rows opens on its first page and jumps to its last without ever
// being read whole.
//
// The context menu offers the export of the visible columns to an Excel
// workbook or a CSV file (ExportarAExcel) and a question to the AI
// assistant about the grid's contents (PreguntarIAGrid; nothing happens
// while the door upward has no assistant, IPuertaPantallas::HayAsistenteIA).
#include "data/TZRBDataSource.h"
#include "platform/widgets/TDBGrid.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;

// A request of the vertical scroll bar.
enum class TCodigoScroll { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

class TZRBDBGrid : public fw::ui::TDBGrid, public TZRBRejillaDataSource {
    Q_OBJECT
    Q_PROPERTY(int CustomRowHeight READ CustomRowHeight WRITE SetCustomRowHeight)
    Q_PROPERTY(bool UseCustomRowHeight READ UseCustomRowHeight WRITE SetUseCustomRowHeight)

public:
    explicit TZRBDBGrid(QWidget* Parent = nullptr);
    ~TZRBDBGrid() override;

    // Run once the form has set its handlers: the form's key handler is kept
    // in FOldKeyDownEvent and the grid's own takes its place (Ctrl+Home and
    // Ctrl+End go to the keyed table's first and last rows, then the form's
    // handler runs); the row height is applied and the context menu gets
    // its two items. Calling it again changes nothing.
    void Loaded();

    // The data source; a TZRBDataSource learns that this grid shows it
    // (MyGrid), and the one left forgets it.
    void SetDataSource(fw::dataset::TDataSource* Valor);

    // Selecting several rows. Switching it on reopens a keyed table, which
    // then holds its whole result, and comes back to the same row.
    bool MultiSeleccion() const override { return fMultiSeleccion; }
    void SetMultiSeleccion(bool Valor);

    // Fixed row height (pixels, 9 or more) while UseCustomRowHeight is set;
    // otherwise the height of the font's text plus 4.
    int CustomRowHeight() const { return fCustomRowHeight; }
    void SetCustomRowHeight(int Valor);
    bool UseCustomRowHeight() const { return fUseCustomRowHeight; }
    void SetUseCustomRowHeight(bool Valor);
    void ApplyRowHeight();

    // ---- What the data source asks (TZRBRejillaDataSource) ----
    int FilasVisibles() const override { return TDBGrid::FilasVisibles(); }
    // The thumb at the top at the first row, at the bottom at the last row,
    // in the middle otherwise (a keyed table only).
    void SetScrollPosicion() override;
    // The range of the vertical bar is 0..MaximoScroll (100 unless set).
    int MaximoScroll() const { return fMaximoScroll; }
    void SetMaximoScroll(int Valor);

    // The key handling (true: handled, the plain grid's handling must not
    // follow) and the scroll requests, as the key and scroll events reach
    // them. Posicion is the thumb's place for ThumbPosition.
    bool Mensaje_KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void Mensaje_VScroll(TCodigoScroll Codigo, int Posicion = 0);

    // The form's key handler and the one in force (Loaded swaps them). Key
    // set to 0 by a handler stops the plain grid's handling of the key.
    using TManejadorTecla = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    TManejadorTecla OnKeyDown;
    TManejadorTecla FOldKeyDownEvent;

    // The context menu (created by Loaded when the form gives none).
    QMenu* PopupMenu() const { return fPopupMenu.data(); }
    void SetPopupMenu(QMenu* Menu) { fPopupMenu = Menu; }

    // The visibility of the columns as text: "-1;" for a visible column and
    // "0;" for a hidden one, in column order; and back.
    QString VisibilidadColumnas() const;
    void SetVisibilidadColumnas(const QString& Texto);
    // Visible columns with a field that is not binary data.
    int NumeroColumnasExportables() const;

    // Exports the visible columns. Opciones (any case): "SINDIALOGO" (no
    // dialog and no message), "FORMATOCSV" (a CSV file, ";"-separated, in
    // UTF-8, instead of a workbook). True when a file was written.
    bool ExportarAExcel(const QString& NombreFichero, const QString& Opciones);
    // Exports the grid to a temporary workbook and hands it to the AI
    // assistant; the file is removed afterwards.
    void PreguntarIAGrid();

    // The save dialog, the AI assistant and the opening of a written file
    // are the door upward's (IPuertaPantallas).

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    // The keyed table drops a new row it moves off: one the user typed is
    // written first, as the down arrow writes it (a numbered one as its
    // form's save writes it).
    void TerminarFilaNuevaAntesDeMover() override;
    void wheelEvent(QWheelEvent* Evento) override;
    void contextMenuEvent(QContextMenuEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    // The vertical bar belongs to the table's position, not to the view's
    // rows: the view never scrolls its rows by it.
    void updateGeometries() override;
    void scrollContentsBy(int Dx, int Dy) override;
    void scrollTo(const QModelIndex& Indice, ScrollHint Pista = EnsureVisible) override;

private:
    friend class TZRBDBGridPopupHandler;
    TZRBTable* Tabla() const;
    fw::dataset::TDataSet* Datos() const;
    void AlAccionScroll(int Accion);
    void AlSoltarThumb();
    void PrepararMenu();
    void ManejadorTeclaPropio(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void PonerThumb(int Valor);
    void MoverPagina(bool Adelante);

    bool fMultiSeleccion = false;
    int fCustomRowHeight = 20;
    bool fUseCustomRowHeight = false;
    bool fCargado = false;
    bool fMoviendoConTecla = false; // a key that moves the rows is being handled
    bool fMenuPreparado = false;
    bool fPoniendoThumb = false;
    int fMaximoScroll = 100;
    QPointer<QMenu> fPopupMenu;
};

// The one handler of the two context-menu items of every grid, created with
// the first grid that builds its menu and kept to the end of the process.
// Each acts only when Sender is an item of a menu popped up by a grid.
class TZRBDBGridPopupHandler : public QObject {
    Q_OBJECT
public:
    static TZRBDBGridPopupHandler& Instancia();
    static bool Existe();
    // The grid whose menu holds the item Sender (nullptr: none).
    static TZRBDBGrid* RejillaDeItem(QObject* Sender);
public slots:
    void ExportarAExcelMenuClick(QObject* Sender);
    void PreguntarIAMenuClick(QObject* Sender);

private:
    TZRBDBGridPopupHandler() = default;
};
