#pragma once
// The list dialog "Mantenimiento de Lista": a small table that the caller
// describes in a text and fills from a text, shown in a grid to be edited,
// viewed, pruned or chosen from, without a table of its own in the
// database. TfGENEINIC::MantenimientoLista and TfGENEINIC::SeleccionDesdeHasta
// (the from-to mode, TipoInterfaz "SeleccionDesdeHasta") create it over a
// temporary table of their own, show it modally, read the table back into
// text and drop the table.
//
// The temporary table always starts with the line number GENEMLISLinea
// (its primary key); the caller's fields follow in definition order.
#include "common/dialogs/TDialogoComun.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/TDBGrid.h"

#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QShowEvent;
class QResizeEvent;
class TfGENEINIC;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::dataset {
class TDataSet;
class TField;
} // namespace fw::dataset

class TfGENEMLIS : public TDialogoModal<TfGENEMLIS> {
    Q_OBJECT
public:
    explicit TfGENEMLIS(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENEMLIS() override;

    // ---- Components ----
    QWidget* P1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    TZRBTable* Temporal = nullptr;
    QWidget* PanelTotales = nullptr;
    QLabel* LBTextoTotales = nullptr;
    QLabel* LBTotales = nullptr;
    QWidget* PanelControl = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbRestablecer = nullptr;
    QPushButton* pbCancelar = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* FiltrarRegistrosporValorIgualA = nullptr;
    QAction* FiltrarRegistrosporValorDesde = nullptr;
    QAction* FiltrarRegistrosporValorHasta = nullptr;
    QAction* FiltrarRegistrosporValoresDesdeHasta = nullptr;
    QAction* CancelarFiltros = nullptr;
    QAction* VerDetalle1 = nullptr;
    QAction* ListadoProgramable1 = nullptr;

    // ---- State ----
    // The rows as shown when the dialog opened: every grid column's text
    // followed by "|", GENEMLISLinea first.
    QStringList DatosOriginales;
    int PrevFormLeft = 0, PrevFormTop = 0, PrevFormHeight = 0, PrevFormWidth = 0;
    // "Source:Target->Expression" (or "Target->Copiar").
    QStringList ListaReglasCalculo;
    // "Table>Field[>?]": the lookup and the existence check of a field.
    QStringList ListaTablasConexion;
    // From-to mode: per row "lower|upper", and per row its definition item.
    QStringList ListaValoresLimite;
    QStringList ListaCampos;
    QString CamposTotalizadores;
    // The fields defined as "ftMemo".
    QStringList CamposMemo;
    bool OpcionNoRedimensionarDBGrid = false;
    bool PermitirInsercion = true;
    QString TipoInterfaz;

    bool ModoDesdeHasta() const;

    // ---- Handlers ----
    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void FormResize();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose() override;
    // Leaving a grid column (NombreCampo, the current one when empty):
    // false (the move abandoned) when its checks fail.
    bool DBGrid1ColExit(const QString& NombreCampo = QString());
    // Leaving the grid while a row is edited: the checks, then the post;
    // false when either fails.
    bool DBGrid1Exit();
    Q_INVOKABLE void DBGrid1DblClick();
    Q_INVOKABLE void pbAceptarClick(QObject* Sender);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender);
    Q_INVOKABLE void pbRestablecerClick(QObject* Sender);
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender);
    Q_INVOKABLE void FiltrarRegistrosporValoresDesdeHastaClick(QObject* Sender);
    Q_INVOKABLE void CancelarFiltrosClick(QObject* Sender);
    Q_INVOKABLE void VerDetalle1Click(QObject* Sender);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender);
    Q_INVOKABLE void PopupMenu1Popup(QObject* Sender);

    // The dataset's handlers.
    void TemporalBeforeInsert(fw::dataset::TDataSet& DataSet);
    void TemporalNewRecord(fw::dataset::TDataSet& DataSet);
    void TemporalBeforePost(fw::dataset::TDataSet& DataSet);
    void TemporalAfterDelete(fw::dataset::TDataSet& DataSet);

    // The checks of the current column (NombreCampo, the grid's current one
    // when empty) while a row is edited or inserted: calculation rules,
    // existence in connected tables, the from-to values.
    bool ValidarCampoActual(const QString& NombreCampo = QString());
    // The totals of CamposTotalizadores under the grid.
    void CalcularTotales();
    // A calculation expression over the current row's fields.
    double EvaluarExpresionLista(const QString& Expresion);
    // The field of the grid's current column (nullptr: none).
    fw::dataset::TField* CampoActual() const;
    // Makes a column of the grid current (by field name).
    void SeleccionarColumna(const QString& NombreCampo);

    // The rows of the table as text: every field's text followed by "|".
    QStringList FilasComoTexto();
    // The line numbers (GENEMLISLinea) of the rows the user selected.
    QList<int> LineasSeleccionadas() const;

    static constexpr int AnchoDiseno = 279;
    static constexpr int AltoDiseno = 269;

protected:
    void showEvent(QShowEvent* Evento) override;
    void resizeEvent(QResizeEvent* Evento) override;

private:
    using TFila = fw::dataset::TBookmark;
    TFila GuardarFila() const;
    void RestaurarFila(const TFila& Fila);
    fw::ui::TDBGrid::TEstiloFila EstiloFila(fw::dataset::TDataSet& DataSet);
    void AlCambiarSeleccion();
    void AlCambiarCelda(int FilaNueva, int ColumnaNueva, int FilaAnterior, int ColumnaAnterior);
    bool ValidarDesdeHasta(fw::dataset::TField* Campo);
    friend class TfGENEINIC;
    QString NombreCampoColumna(int Columna) const;
    bool fCambiandoColumna = false;
    bool fValidadoAntesDePost = false;
    bool fCargando = false;
    QList<int> fLineasSeleccionadas;
    bool fMostrado = false;
};
