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

#include <QDateTime>
#include <QString>

class QCheckBox;
class QLineEdit;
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

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender) override;
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_MovimientoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ValoracionEnMonedaBaseClick(QObject* Sender = nullptr);
    Q_INVOKABLE void MovimientoCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void ArticuloCalcFields(QObject* Sender = nullptr);

    // The item (any of its codes) and, with no control, the two dates.
    bool ValidarDatos(QWidget* Control = nullptr);

protected:
    void IniciarSeleccion() override;
    void AbrirTablasConsulta() override;

private:
    void CrearComponentes();
    void AplicarRango();
    void AbrirConsultaMovimientos();

    // The running values of the last movement shown.
    QDateTime fTotalFecha;
    double fTotalStock = 0;
    double fTotalPrecioMedio = 0;
    bool fHayTotales = false;
};
