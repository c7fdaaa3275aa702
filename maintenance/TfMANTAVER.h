#pragma once
// Breakdown notices, "fMANTAVER" ("Introducción de Avisos de Avería"): one
// notice of table AVERIA at a time, on the standard master form (record
// variant). A notice says which equipment failed, who reported it, who is
// to repair it and by when, and whether it is still "Pendiente" or already
// "Terminado". From a notice that is not being edited the user generates,
// in one step, the corrective operation work report (a PMPARTEO row) that
// records its repair, and may then declare the breakdown finished.
//
// The form is opened from the main menu, the equipment master, the notice
// query and the maintenance board, always through the program launcher
// after the right check under the menu's title. The equipment master
// filters Table1 on one equipment and sets CodigoEquipoPorDefecto, so that
// new notices take that equipment.
//
// An edit writes only the fields the user changed, and only while they
// still hold what was read (the keyed table's rule): a "Terminado" written
// meanwhile by a finished corrective report is never put back to
// "Pendiente" by saving the notice form.
//
// Split by concern:
//   TfMANTAVER.cpp        components, creation, new notices, checks, lookups, keys
//   TfMANTAVER_Parte.cpp  the corrective work report and the printed notice
// The query of notices (TfMANTCAVE) registers with this unit's function.
#include "common/masters/TfMaestroEstandar.h"

#include <QDateTime>
#include <QString>

class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

// Registers the notice form ("TfMANTAVER") and the notice query
// ("TfMANTCAVE") with the program launcher
// (TModuloDatos::RegistrarClaseFormulario).
void RegistrarAveriasMantenimiento();

// What the notice form hands to the listing of the notice document
// ("Listado de Documento de Aviso de Avería") when its print button opens
// it: one preselection per program, read by the listing when it is
// created. ImpresionDirecta off keeps the listing open for the user.
struct TPreseleccionDocumentoAveria {
    QString DesdeNumeroAveriaInicial;
    QString HastaNumeroAveriaInicial;
    QString DesdeEquipoInicial;
    QString HastaEquipoInicial;
    QDateTime DesdeFechaInicial;
    QDateTime HastaFechaInicial;
    bool ImpresionDirecta = true;
};
TPreseleccionDocumentoAveria& PreseleccionDocumentoAveria();

// How the notice forms open another program: the right check under its
// program title (the main menu's), then the form through the launcher with
// Opciones. nullptr when the right is refused (the user is told by the
// check) or the program does not exist yet (the user is told so).
QWidget* AbrirProgramaAveria(const QString& Clase, const QString& NombreForm, const QString& Titulo,
                             const QString& Opciones = QString());

class TfMANTAVER : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfMANTAVER(QWidget* Parent = nullptr);
    ~TfMANTAVER() override;

    // The program titles under which rights are checked: the main menu's.
    static QString TituloAvisosAveria() { return QStringLiteral("Introducción de Avisos de Avería"); }
    static QString TituloDocumentoAveria() { return QStringLiteral("Listado de Documento de Aviso de Avería"); }

    // The equipment new notices receive: one for the whole program, cleared
    // whenever a notice form is created, set by a caller after opening it.
    static inline QString CodigoEquipoPorDefecto;

    // ---- Components ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetGeneral = nullptr; // "General"
    fw::ui::TDBEdit* EditNumeroAveria = nullptr; // the key
    fw::ui::TDBEdit* EditFecha = nullptr;
    fw::ui::TDBComboBox* EditEstado = nullptr; // "Pendiente", "Terminado"
    fw::ui::TDBEdit* EditCodigoEquipo = nullptr;
    fw::ui::TDBEdit* EditDescripcionEquipo = nullptr; // calculated, read-only
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBEdit* EditOperarioAviso = nullptr;
    fw::ui::TDBEdit* EditNombreOperarioAviso = nullptr;
    fw::ui::TDBEdit* EditOperarioAsignado = nullptr;
    fw::ui::TDBEdit* EditNombreOperarioAsignado = nullptr;
    fw::ui::TDBEdit* EditFechaMaximaReparacion = nullptr;
    fw::ui::TDBMemo* MemoSintomas = nullptr;
    fw::ui::TDBMemo* MemoCausas = nullptr;
    QToolButton* pbGenerar_ParteTrabajoAveria = nullptr; // "Generar Parte de Trabajo de Averia"
    QToolButton* pbImprimir_AvisoAveria = nullptr;

    // ---- State ----
    // Empty: the notices are browsed on the primary index.
    QString IndiceMaestro;

    // ---- Published handlers (besides the standard master's) ----
    Q_INVOKABLE void pbGenerar_ParteTrabajoAveriaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir_AvisoAveriaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);
    // The lookup of the equipment and operator edits (double click, F2):
    // the chosen key goes into the field; a cancelled lookup leaves it.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    // Leaving the equipment edit checks the notice; a refusal keeps the
    // focus there. Leaving the operator edits checks nothing.
    Q_INVOKABLE void ValidacionWinControl(QObject* Sender = nullptr);

    // The notice's check (ValidarAveria): true while the notice is not
    // being edited, when the focus is on the cancel button, or when Sender
    // is given and is not the equipment edit; otherwise the equipment must
    // exist ("¡No existe el Equipo!", false).
    bool ValidarAveria(QObject* Sender);

    // F2 on a lookup edit opens its lookup; the rest is the master's.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void TrasCrear() override;
    void CompletarNuevoRegistro() override;

private:
    void CrearControles();
    bool EsEditBusqueda(const QObject* Objeto) const;
    // The steps of the corrective report (TfMANTAVER_Parte.cpp).
    void GenerarParteTrabajoAveria();
    bool InsertarParteCorrectivo(const QString& ListaSinNumero, int& NumeroParte);

    // The exits and double clicks of the lookup edits reach the form here.
    bool FiltrarEventoEdit(QObject* Objeto, QEvent* Evento);
};
