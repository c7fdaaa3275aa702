#pragma once
// "Simulación de Costos por Pantalla" (fPRODVSUP): what it costs to make a
// quantity of an article along one of its routes, on screen. Each
// component with its quantity and material price, each operation with its
// times, rate and amount, its alternatives below it; the user substitutes
// an alternative for an operation and the totals follow. Nothing is
// written: the rows (production/SimulacionCostes) live in the window.
//
// The structure is the component trees' walk with its guards: a route
// that contains itself is refused with the launch's message, and the
// growth asks past 100 nodes and stops past 10000.
#include "common/masters/TfFormularioConsulta.h"
#include "production/SimulacionCostes.h"

#include <memory>

class QAbstractTableModel;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

namespace produccion {
class TSelectorCodigo;
}
namespace tfProdVsup {
class TModeloSimulacion;
}

class TfPRODVSUP : public TfFormularioConsulta {
    Q_OBJECT
public:
    explicit TfPRODVSUP(QWidget* Parent = nullptr);
    ~TfPRODVSUP() override;

    static QString Titulo() { return QStringLiteral("Simulación de Costos por Pantalla"); }

    // ---- Components ----
    QLineEdit* EditCodigoArticulo = nullptr;
    QLineEdit* EditDescripcion = nullptr;
    produccion::TSelectorCodigo* CodigoRuta = nullptr;
    QLineEdit* EditCantidad = nullptr;
    QLineEdit* EditActividad = nullptr;
    QRadioButton* ExplosionTodaEstructura = nullptr;
    QRadioButton* PiezaConjunto = nullptr;
    QRadioButton* TarifaCTS = nullptr;
    QRadioButton* TarifaCVS = nullptr;
    QRadioButton* PrecioMedio = nullptr;
    QRadioButton* UltimoPrecioCompra = nullptr;
    QRadioButton* PrecioStandard = nullptr;
    QCheckBox* IncluirDefectuosas = nullptr;
    QCheckBox* VerOperaciones = nullptr;
    QCheckBox* VerOpAlternativas = nullptr;
    QPushButton* pbAplicar = nullptr;
    QPushButton* pbSalir = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* PanelTiempoPreparacion = nullptr;
    QLabel* PanelTiempoEjecucion = nullptr;
    QLabel* PanelCostoPreparacion = nullptr;
    QLabel* PanelCostoEjecucion = nullptr;
    QLabel* PanelCostoExterior = nullptr;
    QLabel* PanelCostoMaterial = nullptr;
    QLabel* PanelCostoTotal = nullptr;
    QLabel* PanelCostoUnitario = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* CambiarOpAlternativa = nullptr;

    // ---- State ----
    QString CodigoArticuloAnt;
    // The operations chosen, "article|route|operation|line", newest first.
    QStringList ListaOpAlternativas;
    const QList<produccion::TFilaSimulacion>& Filas() const { return fFilas; }
    const produccion::TTotalesSimulacion& Totales() const { return fTotales; }
    // The rows the grid shows (the filter applied), by their Linea.
    QList<int> FilasVisibles() const;
    // Computations made since the window was created.
    int Calculos() const { return fCalculos; }

    bool ValidacionDatos(QWidget* Control);
    void CalcularSimulacion();
    void CalcularTotales();

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void OpcionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void VerOperacionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void VerOpAlternativasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ValidacionWinControl(QObject* Sender = nullptr);
    Q_INVOKABLE void PopupMenu2Popup(QObject* Sender = nullptr);
    Q_INVOKABLE void CambiarOpAlternativaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    // F2 or a double click on the article field: the code of the article
    // found becomes the field's text, checked when the field is left. From
    // any other control, nothing.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);

protected:
    void IniciarSeleccion() override;

private:
    void CrearComponentes();
    produccion::TOpcionesSimulacion Opciones() const;

    std::unique_ptr<produccion::TSimulacionCostes> fSimulacion;
    QList<produccion::TFilaSimulacion> fFilas;
    produccion::TTotalesSimulacion fTotales;
    tfProdVsup::TModeloSimulacion* fModelo = nullptr;
    int fCalculos = 0;
};
