#pragma once
// The stock query "Consulta de Existencias" (form "fALMACEXI"): the items of
// a code range (optionally of chosen analysis groups) with, for each, its
// stock, the quantity reserved for manufacture, the available quantity and
// the quantities pending to ship, to receive and to manufacture, in the
// stock unit or in an alternative unit. Read only.
//
// The six figures are read for the whole selection when it is applied, a
// few statements for all its items (the warehouse module's range forms);
// the filter on the figures and the calculated fields both need an item's
// figures in the option's unit, so they are worked out once per item and
// selection (ValoresArticulo) and both read them.
#include "common/masters/TfFormularioConsulta.h"
#include "warehouse/FuncionesStock.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace fw::dataset {
class TField;
}

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBQuery;

class TfALMACEXI : public TfFormularioConsulta {
    Q_OBJECT
public:
    explicit TfALMACEXI(QWidget* Parent = nullptr);
    ~TfALMACEXI() override;

    static QString Titulo() { return QStringLiteral("Consulta de Existencias"); }

    // The figures of one item, in the unit the option asks.
    struct TCantidades {
        double Existencia = 0;
        double Reservado = 0;
        double Disponible = 0;
        double PendienteEnviar = 0;
        double PendienteRecibir = 0;
        double PendienteFabricar = 0;
        QString Unidad;
    };

    // ---- State ----
    QString GruposAnalisisSeleccionados;
    QStringList ListaFiltros; // filters on the calculated fields ("Campo;op;valor")
    bool ActivarCalcFields = false;
    // How many items had their figures worked out since the last apply.
    int CalculosRealizados() const { return fCalculos; }

    // ---- Components ----
    TZRBQuery* Articulo = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    QLineEdit* EditDesdeArticulo = nullptr;
    QLineEdit* EditHastaArticulo = nullptr;
    QPushButton* pbAplicar = nullptr;
    QPushButton* pbRangoGruposAnalisis = nullptr;
    QRadioButton* UnidadMedida = nullptr;
    QRadioButton* UnidadAlternativaCompra = nullptr;
    QRadioButton* UnidadAlternativaVenta = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    QPushButton* pbImprimir = nullptr;
    QPushButton* pbAccederA_MaestroArticulos = nullptr;
    QPushButton* pbSalir = nullptr;
    // The grid's pop-up menu: the document lines behind a figure of the row.
    QMenu* PopupMenu1 = nullptr;
    QAction* VerDetalledelaCantidadPendientedeEnviar1 = nullptr;
    QAction* VerDetalledelaCantidadPendientedeRecibir1 = nullptr;
    QAction* VerDetalledelaCantidadPendientedeFabricar1 = nullptr;
    QAction* VerDetalledelaCantidadReservadaenFabricacin1 = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender) override;
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_MaestroArticulosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CancelarFiltros1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void ArticuloCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalledelaCantidadPendientedeEnviar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalledelaCantidadPendientedeRecibir1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalledelaCantidadPendientedeFabricar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalledelaCantidadReservadaenFabricacin1Click(QObject* Sender = nullptr);

    // The figures of the selection's items in the stock unit, as the range
    // forms answered them when the selection was applied.
    struct TCifrasSeleccion {
        fw::funciones::TValoresArticulos Existencia, Reservado, Disponible, PendienteEnviar, PendienteRecibir,
            PendienteFabricar;
    };
    // The item of a row: its code, units and conversion factors.
    struct TDatosArticulo {
        QString Codigo;
        QString UnidadMedida;
        QString UnidadCompra;
        QString UnidadVenta;
        double FactorCompra = 0;
        double FactorVenta = 0;
    };
    // The figures of an item for the current option, worked out at most
    // once per selection.
    const TCantidades& ValoresArticulo(const TDatosArticulo& Datos);
    // The same figures, worked out now (the rule itself) from the
    // selection's figures.
    TCantidades CalcularCantidades(const TDatosArticulo& Datos) const;
    // The same with the code already folded (ClaveArticulo).
    TCantidades CalcularCantidades(const TDatosArticulo& Datos, const QString& Clave) const;

protected:
    void IniciarSeleccion() override;

private:
    void CrearComponentes();
    void CrearMenu();
    // The item of the current row; empty without one.
    QString ArticuloActual() const;
    void AbrirConsultaArticulos();
    bool ArticuloFilterRecord();
    // The item of the current row.
    TDatosArticulo DatosArticuloActual() const;

    // The row's fields the figures read and write, found by name once and
    // then only checked to stand where they were in the dataset's fields
    // (a search by name for each of them on every row cost more than the
    // figures themselves; the dataset may make its fields again).
    struct TCamposFila {
        fw::dataset::TField* Codigo = nullptr;
        fw::dataset::TField* UnidadMedida = nullptr;
        fw::dataset::TField* UnidadCompra = nullptr;
        fw::dataset::TField* UnidadVenta = nullptr;
        fw::dataset::TField* FactorCompra = nullptr;
        fw::dataset::TField* FactorVenta = nullptr;
        fw::dataset::TField* Cifras[6] = {};
        fw::dataset::TField* Unidad = nullptr;
        QList<std::pair<int, fw::dataset::TField*>> Posiciones;
    };
    const TCamposFila& CamposFila() const;

    mutable std::optional<TCamposFila> fCampos;
    TCifrasSeleccion fCifras;
    QHash<QString, TCantidades> fCache;
    int fCalculos = 0;
};
