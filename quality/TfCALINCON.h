#pragma once
// The non-conformity reports, "Introducción de Informes de No Conformidad"
// (NOCONFM): where a defect comes from (its origin and the document line
// concerned), the quantity, its description, consequences and causes, the
// immediate and corrective actions with their analysis groups, the people
// responsible, the destination of the pieces, the resolution dates and its
// cost.
//
// The record variant of the standard master. A new report takes the next
// number (stored through the safe numbering), today, "Interno", "Normal",
// "No Resuelto" and "No Procede". The document is checked by its kind on
// leaving it and before every post, and brings its account, quantity and
// article; the account, the article and the analysis groups are checked
// before every post, and a group left brings its description into the
// text it qualifies. Resolving a report with a follow-up ("Inutilidad" or
// "Recuperable") stores it "Resuelto" and a copy under the next number,
// unresolved, whose causes say which report it comes from. A resolved
// report is changed or deleted only by users not denied the process
// "Revocar Informes de No Conformidad Resueltos". A post that fails keeps
// the entry on screen with its reason. The print button opens the
// non-conformity printout (TfCALILDNC) on the report on screen (its preset
// values: from-number, to-number, from-date, to-date).
#include "common/masters/TfMaestroEstandar.h"

class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBRadioGroup;
} // namespace fw::ui
class TZRBDataSource;
class TZRBTable;

class TfCALINCON : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfCALINCON(QWidget* Parent = nullptr);
    ~TfCALINCON() override;

    static QString Titulo() { return QStringLiteral("Introducción de Informes de No Conformidad"); }
    // The process whose denial protects resolved reports.
    static QString ProcesoRevocar() { return QStringLiteral("Revocar Informes de No Conformidad Resueltos"); }

    // ---- Components ----
    fw::ui::TDBEdit* EditNumeroInforme = nullptr; // the key
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBEdit* EditNumeroDocumento = nullptr;
    fw::ui::TDBComboBox* EditOrigen = nullptr;
    fw::ui::TDBComboBox* EditSituacion = nullptr;
    fw::ui::TDBEdit* EditDocumentoRelacionado = nullptr; // read-only
    QTabWidget* PageControl1 = nullptr; // "No Conformidad", "Resolución", "Observaciones"
    fw::ui::TDBMemo* MemoDescripcionNC = nullptr;
    fw::ui::TDBEdit* EditGrAnalisisDescripcionNC = nullptr;
    fw::ui::TDBComboBox* EditTipoNC = nullptr;
    fw::ui::TDBEdit* EditCantidad = nullptr;
    fw::ui::TDBMemo* MemoRepercusionNC = nullptr;
    fw::ui::TDBEdit* EditGrAnalisisRepercusionNC = nullptr;
    fw::ui::TDBMemo* MemoMotivoNC = nullptr;
    fw::ui::TDBEdit* EditGrAnalisisMotivoNC = nullptr;
    fw::ui::TDBEdit* EditCodigoArticulo = nullptr;
    fw::ui::TDBEdit* EditDescripcionArticulo = nullptr; // read-only
    fw::ui::TDBEdit* EditCodigoCuenta = nullptr;
    fw::ui::TDBEdit* EditNombreCuenta = nullptr; // read-only
    fw::ui::TDBMemo* MemoAccionInmediataNC = nullptr;
    fw::ui::TDBEdit* EditGrAnalisisAccInmediataNC = nullptr;
    fw::ui::TDBEdit* EditDeclarante = nullptr;
    // The operators responsible for and verifying the corrective action,
    // chosen by name.
    fw::ui::TDBLookupComboBox* EditOpAccCorrectora = nullptr;
    fw::ui::TDBLookupComboBox* EditOpCompAccCorrectora = nullptr;
    TZRBTable* Operario = nullptr;
    TZRBDataSource* DSOperario = nullptr;
    fw::ui::TDBEdit* EditNumeroHDProveedor = nullptr;
    fw::ui::TDBEdit* EditNumeroHAccCorrectora = nullptr;
    fw::ui::TDBEdit* EditNumeroHReparacion = nullptr;
    fw::ui::TDBEdit* EditNumeroHPetDerogacion = nullptr;
    fw::ui::TDBRadioGroup* EditDestinoPiezas = nullptr; // "Tipo de Destino"
    fw::ui::TDBMemo* MemoAccionCorrectoraNC = nullptr;
    fw::ui::TDBEdit* EditGrAnalisisAccCorrectoraNC = nullptr;
    fw::ui::TDBEdit* EditFechaPrevistaResolucion = nullptr;
    fw::ui::TDBEdit* EditFechaResolucion = nullptr;
    fw::ui::TDBEdit* EditFechaComprobacion = nullptr;
    fw::ui::TDBEdit* EditCoste = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;
    QToolButton* pbResolverInutilidad = nullptr;
    QToolButton* pbResolverRecuperable = nullptr;
    QToolButton* pbImprimir = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbResolverInutilidadClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbResolverRecuperableClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);

    // Resolves the current report and stores its follow-up of the kind
    // given ("Inutilidad", "Recuperable"); false when no follow-up was
    // stored (the user was told why).
    bool ResolverConSeguimiento(const QString& TipoNC);
    // The check of one field on leaving it (NumeroDocumento or an analysis
    // group; the values its document brings are taken), or of every rule
    // before a post (Campo empty). False after its warning.
    bool ValidarCampo(const QString& Campo);

protected:
    void RellenarCamposFijos() override;
    bool ValidarDatos(int Columna = -1) override;
    void TrasCrear() override;

private:
    bool PuedeRevocar() const;
    void ActualizarOrigenes();
    void AlSalirCampo(QWidget* Control, const QString& Campo);
};
