#pragma once
// The item tracking window "Seguimiento de Artículos" (form "fALMASART"):
// one item through its stock movements in a date range, every movement
// with its running stocks, average price, lot, version and location, the
// sale value of sales lines, the account and warehouse names and where it
// came from or went to; and the item's situation after the last movement
// shown. Read only; a double click opens the movement in the movement
// window.
//
// The traceability of each row is the warehouse data module's
// TrazabilidadMovimiento, called for the rows read, rather than a function
// embedded in the statement.
#include "common/masters/TfFormularioConsulta.h"

#include <QColor>
#include <QDateTime>
#include <QString>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBQuery;
class TZRBTable;
namespace fw::ui {
class TDBEdit;
}

class TfALMASART : public TfFormularioConsulta {
    Q_OBJECT
public:
    explicit TfALMASART(QWidget* Parent = nullptr);
    ~TfALMASART() override;

    static QString Titulo() { return QStringLiteral("Seguimiento de Artículos"); }

    // ---- State ----
    bool CalcularCamposArticulo = false;
    bool CalcularCamposMovimiento = false;

    // ---- Components ----
    TZRBTable* Articulo = nullptr;
    TZRBDataSource* DSArticulo = nullptr;
    TZRBQuery* Movimiento = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    QLineEdit* EditDesdeFecha = nullptr;
    QLineEdit* EditHastaFecha = nullptr;
    QLineEdit* EditCodigoArticulo = nullptr;
    QLineEdit* EditDescripcionArticulo = nullptr;
    QPushButton* pbAplicar = nullptr;
    QCheckBox* ValoracionEnMonedaBase = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    fw::ui::TDBEdit* EditNombreAlmacen = nullptr;
    fw::ui::TDBEdit* EditNombreCuenta = nullptr;
    fw::ui::TDBEdit* EditTotalStockArticulo = nullptr;
    fw::ui::TDBEdit* EditTotalPrecioMedio = nullptr;
    fw::ui::TDBEdit* EditTotalImporte = nullptr;
    fw::ui::TDBEdit* EditTotalFecha = nullptr;
    QPushButton* pbImprimir = nullptr;
    QPushButton* pbAccederA_Movimiento = nullptr;
    QPushButton* pbSalir = nullptr;
    // The grid's pop-up menu.
    QMenu* PopupMenu1 = nullptr;
    QAction* FiltrarRegistros1 = nullptr;
    QAction* FiltrarRegistrosporValorIgualA = nullptr;
    QAction* FiltrarRegistrosporValorDesde = nullptr;
    QAction* FiltrarRegistrosporValorHasta = nullptr;
    QAction* CancelarFiltros1 = nullptr;
    QAction* RestaurarConfiguracinOriginalRejilla1 = nullptr;
    QAction* EditarelMovimientoSeleccionado = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender) override;
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_MovimientoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ValoracionEnMonedaBaseClick(QObject* Sender = nullptr);
    Q_INVOKABLE void MovimientoCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void ArticuloCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void EditarelMovimientoSeleccionadoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CancelarFiltros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void RestaurarConfiguracinOriginalRejilla1Click(QObject* Sender = nullptr);
    // Sets the colouring of the grid's cells (ColorCeldaMovimiento).
    Q_INVOKABLE void DBGrid1DrawColumnCell(QObject* Sender = nullptr);

    // The text colour of a cell of the movement grid: the running stocks red
    // when negative and blue otherwise; the movement type green for defective
    // goods, blue for the other entries and red for the exits. Invalid (the
    // grid's own) for the other columns.
    static QColor ColorCeldaMovimiento(const QString& Campo, const QVariant& Valor);

    // The item (any of its codes) and, with no control, the two dates.
    bool ValidarDatos(QWidget* Control = nullptr);

protected:
    void IniciarSeleccion() override;
    void FormClose() override;
    void AbrirTablasConsulta() override;

private:
    void CrearComponentes();
    void CrearMenu();
    void AplicarRango();
    void AbrirConsultaMovimientos();
    void OcultarColumnasNoControladas();

    // The running values of the last movement shown.
    QDateTime fTotalFecha;
    double fTotalStock = 0;
    double fTotalPrecioMedio = 0;
    bool fHayTotales = false;
    bool fConfiguracionAplicada = false;
};
