#pragma once
// "Maestro de Especificaciones Cliente-Artículo": the customer-article
// agreements (CLIEARTI), what a customer calls an article and the price
// and discounts agreed for it. The two-key agreement master its supplier
// twin is built on: the customer and article boxes typed only while a new
// agreement is entered, the pages "General", "Rango" (the price ranges,
// CLIEARTR, deleted with the agreement in one transaction) and "Empaque"
// (packages, packing instructions, the article's EDI settings); a new
// agreement saved leaves the form adding the next one for the same
// customer. The sales windows open it on the agreement of a line.
//
// TfFACTECLA_Especificaciones.cpp: the checks of an agreement (customer,
// article by any of its codes, the sales account's digits) and the five
// bulk operations on the agreements shown (price and discounts), each in
// one transaction, the records that cannot be written counted and told.
// TfFACTECLA_Paginas.cpp: the "Empaque" page, the calculated names beside
// the key boxes, and the lookups of the boxes (customer, article, the EDI
// settings' Name=Value editor).
#include "purchasing/TfEspecificacionProveedor.h"

#include <functional>

class QLabel;
class QWidget;
namespace fw::ui {
class TDBCheckBox;
class TDBLookupComboBox;
class TDBMemo;
} // namespace fw::ui

class TfFACTECLA : public TfEspecificacionProveedor {
    Q_OBJECT
public:
    explicit TfFACTECLA(QWidget* Parent = nullptr);
    ~TfFACTECLA() override;

    static QString Titulo() { return QStringLiteral("Maestro de Especificaciones Cliente-Artículo"); }

    // ---- Components ----
    fw::ui::TDBEdit* EditCodigoCliente = nullptr;
    fw::ui::TDBEdit* EditCodigoArticulo = nullptr;
    QLabel* LabelNombreCliente = nullptr; // the customer's name
    QLabel* LabelDescripcionArticulo = nullptr; // the article's description
    fw::ui::TDBEdit* EditCuentaVentas = nullptr;
    fw::ui::TDBMemo* EditDescripcionAmpliada = nullptr;
    QWidget* TabSheetEmpaque = nullptr;
    TZRBTable* TablaEnvase = nullptr; // the packages (ENVASE) the two lists offer
    fw::ui::TDBLookupComboBox* ComboCodigoEnvase = nullptr;
    fw::ui::TDBLookupComboBox* ComboCodigoEnvaseContenedor = nullptr;
    fw::ui::TDBMemo* EditInstruccionesEmbalaje = nullptr;
    fw::ui::TDBMemo* EditConfiguracionEDI = nullptr;

    // The bulk operations of the pop-up menu.
    QAction* InicializarPrecioVenta1 = nullptr;
    QAction* AsignarValorPrecioVenta1 = nullptr;
    QAction* IncrementoPorcentualPrecioVenta1 = nullptr;
    QAction* InicializarDescuentos1 = nullptr;
    QAction* AsignarValorDescuentos1 = nullptr;
    Q_INVOKABLE void InicializarPrecioVenta1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void AsignarValorPrecioVenta1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void IncrementoPorcentualPrecioVenta1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void InicializarDescuentos1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void AsignarValorDescuentos1Click(QObject* Sender = nullptr);
    // The records the last bulk operation could not write.
    int RegistrosOmitidos() const { return fOmitidos; }

    // The lookup of a box (double click or the lookup key): the customer
    // box searches the customers, the article box the articles, the EDI box
    // opens the Name=Value editor; each first puts the agreement into edit.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);

protected:
    bool ValidarCampo(const QString& Campo) override;
    void TrasCrear() override;

private:
    void CrearPaginaGeneral();
    void CrearPaginaEmpaque();
    void CrearNombresClave();
    void MostrarNombresClave();
    void EditarConfiguracionEDI();
    void CrearMenuEspecificaciones();
    // One bulk operation: Asignaciones the SET list, Valores its values
    // for a record (its price given); walks the agreements the table
    // shows, in one transaction.
    void OperacionMasiva(const QString& Titulo, const QString& Asignaciones,
                         const std::function<QVariantList(double Precio)>& Valores);
    bool ComprobarCampo(const QString& Campo);
    int fOmitidos = 0;
};
