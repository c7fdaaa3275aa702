#pragma once
// "Histórico de Facturas de Compras": the purchase invoices (FACTURAC) one
// at a time, with the receipt lines each one invoices (LENTRADA, read
// only, in the grid of page "Entradas") and its due dates (page
// "Vencimientos": PAGO, or COBRO for a negative invoice unless negative
// bills are kept as payments, in the invoice's accounting company).
//
// Invoices are made by the receipts' invoicing, never here: adding stays
// off. The user corrects the invoice's descriptive data, bank account,
// corrective-invoice data and due dates; a new form of payment
// recalculates the due dates (refused while one of them is managed); a new
// bank account reaches the due dates not managed yet; deleting an invoice
// takes its book entry, due dates, its lines' marks and its Intrastat
// entries with it, all or nothing. The print button opens the invoice
// printout on it.
#include "common/masters/TfEntradaDocumento.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfCCOMHFAC : public TfEntradaDocumento {
    Q_OBJECT
public:
    explicit TfCCOMHFAC(QWidget* Parent = nullptr);
    ~TfCCOMHFAC() override;

    static QString Titulo() { return QStringLiteral("Histórico de Facturas de Compras"); }

    // ---- Header ----
    fw::ui::TDBEdit* EditNumeroFactura = nullptr; // the key (CampoClave)
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditCodigoProveedor = nullptr; // read only
    QLineEdit* EditNombreProveedor = nullptr; // read only
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbDocumentacionElectronica = nullptr;
    QTabWidget* PageControl1 = nullptr;

    // ---- "General" ----
    fw::ui::TDBEdit* EditOrigen = nullptr; // read only
    fw::ui::TDBComboBox* EditOrigenImputacion = nullptr;
    fw::ui::TDBCheckBox* EditContabilizada = nullptr;
    fw::ui::TDBCheckBox* EditAnticipo = nullptr;
    fw::ui::TDBMemo* EditNumeroFacturaRectificada = nullptr;
    fw::ui::TDBComboBox* EditTipoFacturaRectificativa = nullptr;
    fw::ui::TDBComboBox* EditClaveTipoFactura = nullptr;

    // ---- "Importes" ----
    QLabel* PanelImpuestoEco = nullptr; // "Impuesto Ecológico"

    // ---- "Vencimientos" ----
    fw::ui::TDBEdit* EditCodigoFPago = nullptr;
    fw::ui::TDBEdit* EditCodigoEntidad = nullptr;
    fw::ui::TDBEdit* EditCodigoSucursal = nullptr;
    fw::ui::TDBEdit* EditDigitosControl = nullptr;
    fw::ui::TDBEdit* EditNumeroCuenta = nullptr;
    QLineEdit* EditNombreEntidad = nullptr; // read only
    QLineEdit* EditNombreSucursal = nullptr; // read only
    TZRBTable* Pago = nullptr; // the due dates of PAGO
    TZRBTable* Cobro = nullptr; // the due dates of COBRO
    TZRBDataSource* DSEfecto = nullptr; // on the one the invoice uses
    TZRBDBGrid* DBGrid2 = nullptr; // the due dates' grid

    // The due-date table the current invoice uses.
    TZRBTable* Efecto() const;
    bool EsCobro() const { return fEsCobro; }

    // ---- Published handlers ----
    Q_INVOKABLE void AgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminacionMultiple1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DocumentacionElectronica1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditFechaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNumeroFacturaRectificadaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditBancoExit(QObject* Sender = nullptr);
    // A payment method picked: the due dates recalculated after the user's
    // "SI".
    Q_INVOKABLE void EditCodigoFPagoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void EfectoBeforeInsert(QObject* Sender = nullptr);
    Q_INVOKABLE void EfectoNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void EfectoBeforePost(QObject* Sender = nullptr);
    Q_INVOKABLE void PagoBeforeEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid2ColExit(QObject* Sender = nullptr);
    // The receipt lines are read only.
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override { }
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override { }
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override { }
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override { }
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override { }
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfEntradaDocumento::GrabarDatos;

    // The due-date table of the current invoice chosen and shown; the
    // eco-tax panel.
    void MostrarEfectos();
    void MostrarImpuestoEco();
    // The checks of the control or grid column being left (Sender), or of
    // the whole row (none); true when the edit may go on.
    bool ValidarCampo(QObject* Sender);

protected:
    void TrasCrear() override;
    bool ValidarDatos(int Columna = -1) override;

private:
    void CrearCabecera();
    void CrearPaginas();
    void CrearEfectos();
    int ProveedorActual() const;
    QString FacturaActual() const;
    void EstadoCambiado();
    void CampoCambiado(const fw::dataset::TField* Campo);
    bool ValidarEntidadSucursal();
    // The names of the invoice's bank and branch.
    void MostrarEntidadSucursal();

    bool fEsCobro = false;
    QVariantList fFacturaMostrada; // supplier and number whose due dates are shown
    bool fEfectoCopiado = false; // the new due date holds the last one's values
    QString fFacturaEliminada; // supplier "/" number of the deletion running
};
