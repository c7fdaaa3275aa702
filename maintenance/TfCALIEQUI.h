#pragma once
// The equipment master "fCALIEQUI" (table EQUIPO): one record per machine,
// installation, vehicle, tool or measuring instrument, which every other
// maintenance and calibration screen refers to. The record variant of the
// standard master form, on five pages:
//   "General"                identity, supplier (with its address box),
//                            process centre, analysis groups, photograph
//   "Datos de Uso"           first and last use, and the use accumulated in
//                            each unit (maintenance, production, work orders)
//   "Datos Mantenimiento"    who maintains it and how
//   "Datos Calibración"      calibration type, interval, next date with its
//                            warning and lock, control range, method and its
//                            procedure, measuring range
//   "Registros Calibración"  the calibration history, read only
// The form always opens, and starts every new record, on "General".
//
// Buttons open the equipment's plan, its operation and usage reports, its
// breakdown notices, its printed life record and label, and its
// calibration records, each after the user's right check under the title
// of the program's main-menu item; the two imports make equipment of the
// process centres and the tooling that are not equipment yet. A save that
// is refused keeps what was typed on screen, with the reason.
//
// Split by concern:
//   TfCALIEQUI.cpp           creation, events, calculated fields, boxes, saving, keys
//   TfCALIEQUI_Paginas.cpp   the pages, their controls and tables, the buttons
//   TfCALIEQUI_Accesos.cpp   the other programs opened for the equipment, imports, lookups
//   TfCALIEQUI_Datos.cpp     usage summary, calibration history, analysis groups, photograph
#include "common/masters/PaginasFicha.h"
#include "common/masters/TfMaestroEstandar.h"

#include <QString>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
class TDBText;
} // namespace fw::ui

// Registers the masters of the maintenance module with the program
// launcher (TModuloDatos::RegistrarClaseFormulario): the equipment
// (TfCALIEQUI), the maintenance operations (TfMANTOPER) and the
// calibration methods (TfCALIMECA).
void RegistrarMaestrosMantenimiento();

class TfCALIEQUI : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfCALIEQUI(QWidget* Parent = nullptr);
    ~TfCALIEQUI() override;

    static QString Titulo() { return QStringLiteral("Maestro de Equipos"); }
    // The programs the buttons open, by the titles of their main-menu
    // items: the user's rights are read under these, however a program is
    // reached.
    static QString TituloPlan() { return QStringLiteral("Plan de Mantenimiento Preventivo"); }
    static QString TituloPartesOperaciones()
    {
        return QStringLiteral("Introducción de Partes de Operaciones (Equipos)");
    }
    static QString TituloPartesUso() { return QStringLiteral("Introducción de Partes de Uso (Equipos)"); }
    static QString TituloAvisosAveria() { return QStringLiteral("Introducción de Avisos de Avería"); }
    static QString TituloFichaVida() { return QStringLiteral("Listado de Ficha de Vida del Equipo"); }
    static QString TituloEtiquetas() { return QStringLiteral("Listado de Etiquetas de Equipos"); }
    static QString TituloRegistrosCalibracion() { return QStringLiteral("Introducción de Registros de Calibración"); }

    // ---- Components ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabGeneral = nullptr;
    QWidget* TabDatosUso = nullptr;
    QWidget* TabDatosMantenimiento = nullptr;
    QWidget* TabDatosCalibracion = nullptr;
    QWidget* TabRegistrosCalibracion = nullptr;

    // "General"
    fw::ui::TDBEdit* EditCodigoEquipo = nullptr; // the key
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBEdit* EditNumeroSerie = nullptr;
    fw::ui::TDBEdit* EditMarca = nullptr;
    fw::ui::TDBEdit* EditModelo = nullptr;
    fw::ui::TDBEdit* EditFechaAlta = nullptr;
    fw::ui::TDBEdit* EditFechaAdquisicion = nullptr;
    fw::ui::TDBEdit* EditFechaModificacion = nullptr;
    fw::ui::TDBEdit* EditFechaBaja = nullptr;
    fw::ui::TDBEdit* EditMotivoBaja = nullptr;
    fw::ui::TDBEdit* EditUbicacion = nullptr;
    fw::ui::TDBEdit* EditReferencia = nullptr;
    fw::ui::TDBComboBox* EditTipo = nullptr; // proposes the usual kinds; any text is kept
    fw::ui::TDBEdit* EditValorAdquisicion = nullptr;
    fw::ui::TDBEdit* EditCodigoProveedor = nullptr; // lookup on PROVEEDR
    QPlainTextEdit* MemoProveedor = nullptr; // the supplier's address, read only
    fw::ui::TDBEdit* EditCodigoProceso = nullptr; // lookup on PROCESO
    fw::ui::TDBText* DBTextDescripcionProceso = nullptr;
    TZRBTable* GATablas = nullptr; // GRANTAB rows of the equipment
    TZRBDataSource* DSGATablas = nullptr;
    TZRBDBGrid* DBGridGA = nullptr;
    QMenu* MenuGA = nullptr;
    QAction* SeleccionMultipleDeGA = nullptr;
    QAction* CopiarGAsAOtrosRegistros = nullptr;
    QAction* EliminarGAsEnRegistros = nullptr;
    QFrame* PanelFoto = nullptr; // takes dropped picture files
    QLabel* ImagenFoto = nullptr;
    QMenu* MenuFoto = nullptr;
    QAction* Examinar1 = nullptr;
    QAction* BorrarlaImgen1 = nullptr;

    // "Datos de Uso"
    QLineEdit* EditPrimerUso = nullptr;
    QLineEdit* EditUltimoUso = nullptr;
    TZRBTable* TemporalUso = nullptr; // temporary table: one row per unit
    TZRBDataSource* DSTemporalUso = nullptr;
    TZRBDBGrid* GridUso = nullptr;

    // "Datos Mantenimiento"
    fw::ui::TDBComboBox* EditTipoMantenimiento = nullptr; // "Interno", "Externo", "Interno/Externo"
    fw::ui::TDBEdit* EditIntervaloMantenimiento = nullptr;
    fw::ui::TDBEdit* EditMtoRealizadoPor = nullptr;
    fw::ui::TDBMemo* MemoDetalleMtoRealizadoPor = nullptr;
    fw::ui::TDBMemo* MemoAccesorios = nullptr;

    // "Datos Calibración"
    fw::ui::TDBComboBox* EditTipoCalibracion = nullptr; // "Interna", "Externa", "Interna/Externa"
    fw::ui::TDBEdit* EditIntervaloCalibracion = nullptr;
    fw::ui::TDBEdit* EditFechaProximaCalibracion = nullptr;
    fw::ui::TDBEdit* EditDiasAntelacion = nullptr;
    fw::ui::TDBCheckBox* CheckFechaProxCalBloqueada = nullptr;
    QFrame* ShapeAlerta = nullptr; // red in alert, green otherwise
    fw::ui::TDBEdit* EditCodigoGama = nullptr; // lookup on GCNTROL
    fw::ui::TDBText* DBTextDescripcionGama = nullptr;
    fw::ui::TDBEdit* EditCodigoMetodoCalibracion = nullptr; // lookup on METOCALI
    fw::ui::TDBText* DBTextDescripcionMetodoCalibracion = nullptr;
    QPlainTextEdit* MemoProcedimiento = nullptr; // the method's procedure, read only
    fw::ui::TDBEdit* EditCampoMedidaDesde = nullptr;
    fw::ui::TDBEdit* EditCampoMedidaHasta = nullptr;
    fw::ui::TDBEdit* EditCampoMedidaUd = nullptr;
    fw::ui::TDBEdit* EditResolucion = nullptr;
    fw::ui::TDBEdit* EditDivisionEscala = nullptr;
    fw::ui::TDBEdit* EditNumeroPuntosCalibracion = nullptr;
    fw::ui::TDBEdit* EditNumeroReiteraciones = nullptr;

    // "Registros Calibración"
    TZRBTable* Calibracion = nullptr; // CALIBRAC, read only, by equipment
    TZRBDataSource* DSCalibracion = nullptr;
    TZRBDBGrid* GridCalibracion = nullptr;
    QMenu* MenuCalibracion = nullptr;
    QAction* IntroducirunNuevoRegistrodeCalibracin1 = nullptr;
    QAction* AccederalRegistrodeCalibracinAsociado1 = nullptr;

    // The buttons beside the pages.
    QToolButton* pbAccederA_PlanMantenimiento = nullptr;
    QToolButton* pbAccederA2_PartesOperaciones = nullptr;
    QToolButton* pbAccederA3_PartesUso = nullptr;
    QToolButton* pbAccederA4_AvisoAveria = nullptr;
    QToolButton* pbImportar_Proceso = nullptr;
    QToolButton* pbImportar2_Utillaje = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbImprimir2_Etiqueta = nullptr;
    QToolButton* pbDocumentacionElectronica = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void pbAccederA_PlanMantenimientoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA2_PartesOperacionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA3_PartesUsoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA4_AvisoAveriaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar_ProcesoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar2_UtillajeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_EtiquetaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void IntroducirunNuevoRegistrodeCalibracin1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void AccederalRegistrodeCalibracinAsociado1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void GridCalibracionDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Examinar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void BorrarlaImgen1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridGADblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SeleccionMultipleDeGAClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarGAsAOtrosRegistrosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminarGAsEnRegistrosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void GATablasCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void GATablasNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void TemporalUsoCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr);
    Q_INVOKABLE void FormDestroy(QObject* Sender = nullptr);

    // What the accept button does here: posts the equipment (and an
    // analysis-group row being typed). A refusal keeps the entry on screen
    // and says "¡No es posible grabar el registro!. Motivo: " and why;
    // false then.
    bool GrabarEquipo();
    // The code lookup of a field's control (double click or F2): the record
    // goes into edit and the key chosen in the search dialog fills the
    // field. False when Control has no lookup.
    bool BuscarDatosEquipo(QWidget* Control);
    // The usage summary of the current equipment ("Datos de Uso" only).
    void RefrescarDatosUso();
    // The supplier's address as the box shows it (empty for an unknown one).
    static QString TextoProveedor(int CodigoProveedor);

    // ---- Photograph ----
    // The key of the record's stored objects: its position with "|" in
    // place of ";".
    QString ClaveFoto() const;
    // Stores the file as the current record's photograph (replacing the one
    // stored) and shows it; false when there is no record or the file cannot
    // be read or stored.
    bool GuardarFoto(const QString& Archivo);
    // Shows the current record's photograph (nothing when none).
    void CargarFoto();
    // The files dropped on the photo panel: the first becomes the
    // photograph.
    void SoltarArchivos(const QStringList& Archivos);
    // The open dialog of "Examinar...": the chosen file, or "" when
    // cancelled. Headless runs and tests put their own in its place.
    using TDialogoImagen = std::function<QString(QWidget* Padre, const QString& Filtro)>;
    static TDialogoImagen DialogoAbrirImagen;
    static QString FiltroImagenes()
    {
        return QStringLiteral("Archivos de Imagen (*.BMP,*.JPG,*.JPEG,*.PNG)|*.BMP;*.JPG;*.JPEG;*.PNG");
    }

    // F2 on a field with a lookup looks its code up, Esc drops an analysis
    // group being typed with the equipment; the other keys go to the
    // standard master.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    void CompletarNuevoRegistro() override;
    // Every closed list of the record is checked at a save, whichever
    // control the user last left.
    bool ValidarDatos(int Columna = -1) override;

private:
    std::unique_ptr<paginasFicha::TGruposAnalisisFicha> fGruposAnalisis;
    void CrearPaginaGeneral();
    void CrearPaginaUso();
    void CrearPaginaMantenimiento();
    void CrearPaginaCalibracion();
    void CrearPaginaRegistros();
    void CrearBotones(QVBoxLayout* Disposicion);
    void CrearTablaUso();
    // Makes the usage summary's temporary table (general database).
    void CrearTablaUsoTemporal();
    void EnlazarEventosEquipo();
    // What follows the record on screen: history, groups, photograph,
    // usage summary.
    void TrasCambioRegistro();
    void MostrarCajas(fw::dataset::TField* Campo);
    QString CodigoEquipoActual() const;
    // Opens a work-report or notice program filtered on the equipment.
    // New rows there take the equipment from CodigoEquipoPorDefecto, the
    // opened program's own.
    void AbrirFiltradoPorEquipo(const QString& Titulo, const QString& Clase, const QString& NombreForm,
                                QString& CodigoEquipoPorDefecto);
    // Opens a document listing preset to the equipment.
    void AbrirListadoEquipo(const QString& Titulo, const QString& Clase, const QString& NombreForm);
    void Importar(const QString& Pregunta, const QString& SentenciaSQL);
    bool GrabarTablaEquipo(TZRBTable* Tabla);

    int fInstanciaUso = 0;
    bool fCreandoUso = false;
};
