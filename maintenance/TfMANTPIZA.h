#pragma once
// The maintenance board "fMANTPIZA" ("Pizarra de Mantenimiento de
// Equipos"): for a range of equipment and about a year, one row per
// equipment and maintenance type and one column per day or week (plus
// "Anterior" for what came before), each cell listing the plan operations
// that fall due ("P:"), the work reports done ("R:") and the breakdown
// notices still pending ("A:"). A click on a cell tells its contents in
// words below the grid; buttons open the equipment's plan, its operation
// and usage reports, the notice of the cell and the printed board.
//
// The board never writes business data. Its rows live in a temporary
// table of its own (general database), made with the form and dropped
// with it, and are built afresh on every apply, option change, move of the
// period window or value filter: the contents are read in a few statements
// and computed in memory (pizarra::ConstruirPizarra), then written into the
// table in a handful of inserts.
//
// Split by concern:
//   TfMANTPIZA.cpp          components, creation, building the board, keys, filters
//   TfMANTPIZA_Detalle.cpp  the cell detail and the forms the board opens
//
// A query screen (TfFormularioConsulta): the creation, F9, the common keys,
// the equipment range's search and its from-edit's leaving come from there.
#include "common/masters/TfFormularioConsulta.h"
#include "maintenance/PizarraPeriodos.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace pizarra {
struct TPizarra;
}

// Registers the board with the program launcher
// (TModuloDatos::RegistrarClaseFormulario, class "TfMANTPIZA").
void RegistrarPizarraMantenimiento();

// What the board hands to its printed listing ("Listado de Pizarra de
// Mantenimiento") when the print button opens it: one preselection per
// program, read by the listing when it is created.
struct TPreseleccionListadoPizarra {
    QString DesdeEquipoInicial;
    QString HastaEquipoInicial;
    QDateTime DesdeFechaInicial;
    QString GruposAnalisisInicial;
};
TPreseleccionListadoPizarra& PreseleccionListadoPizarra();

class TfMANTPIZA : public TfFormularioConsulta {
    Q_OBJECT
public:
    explicit TfMANTPIZA(QWidget* Parent = nullptr);
    ~TfMANTPIZA() override;

    // The program titles under which the rights are checked, those of the
    // main menu's items.
    static QString TituloPizarra() { return QStringLiteral("Pizarra de Mantenimiento de Equipos"); }
    static QString TituloPlan() { return QStringLiteral("Plan de Mantenimiento Preventivo"); }
    static QString TituloPartesOperaciones()
    {
        return QStringLiteral("Introducción de Partes de Operaciones (Equipos)");
    }
    static QString TituloPartesUso() { return QStringLiteral("Introducción de Partes de Uso (Equipos)"); }
    static QString TituloAvisosAveria() { return QStringLiteral("Introducción de Avisos de Avería"); }
    static QString TituloListado() { return QStringLiteral("Listado de Pizarra de Mantenimiento"); }

    // ---- Components (named as the common services look them up) ----
    QLineEdit* EditDesdeFecha = nullptr; // short dates
    QLineEdit* EditHastaFecha = nullptr;
    QLineEdit* EditDesdeEquipo = nullptr;
    QLineEdit* EditHastaEquipo = nullptr;
    QRadioButton* PorSemanas = nullptr; // the default
    QRadioButton* PorDias = nullptr;
    QCheckBox* Preventivo = nullptr;
    QCheckBox* Correctivo = nullptr;
    QCheckBox* MostrarOperacionesDiarias = nullptr;
    QPushButton* pbAplicar = nullptr;
    QPushButton* pbAnterior_Periodo = nullptr;
    QPushButton* pbSiguiente_Periodo = nullptr;
    QPushButton* pbRangoGruposAnalisis = nullptr;
    QPushButton* pbAccederA_PlanMantenimiento = nullptr;
    QPushButton* pbAccederA2_PartesOperaciones = nullptr;
    QPushButton* pbAccederA3_PartesUso = nullptr;
    QPushButton* pbAccederA4_AvisoAveria = nullptr;
    QPushButton* pbImprimir_PizarraMantenimiento = nullptr;
    TZRBTable* TablaPizarra = nullptr; // the temporary board table
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr; // read-only
    QPlainTextEdit* MemoDetalle = nullptr; // read-only cell detail
    QStatusBar* StatusBar1 = nullptr;
    QMenu* Pizarra1 = nullptr; // "&Pizarra": the filters of the board
    QAction* FiltrarRegistros1 = nullptr;
    QAction* FiltrarRegistrosporValorIgualA = nullptr;
    QAction* FiltrarRegistrosporValorDesde = nullptr;
    QAction* FiltrarRegistrosporValorHasta = nullptr;
    QAction* CancelarFiltros1 = nullptr;

    // ---- State ----
    // The analysis-group ranges of the equipment ("Categoria|Desde|Hasta"
    // lines; empty: no restriction).
    QString GruposAnalisisSeleccionados;
    // The notice of the last "A:" mark of the last non-empty cell shown.
    QString LaAveria;
    // The period columns of the last build (titles, weeks, days).
    const QList<pizarra::TColumnaPeriodo>& Columnas() const { return fColumnas; }
    pizarra::TTipoPeriodo TipoPeriodo() const;
    // The statements the last build ran: those that read the board and
    // those that wrote it into the board table.
    int SentenciasUltimaConstruccion() const { return fSentencias; }

    // ---- Published handlers ----
    // Without a default argument: the common services call a handler by
    // name and must find the one that takes the Sender.
    Q_INVOKABLE void pbAplicarClick(QObject* Sender) override;
    Q_INVOKABLE void PorDiasClick(QObject* Sender);
    Q_INVOKABLE void PorSemanasClick(QObject* Sender);
    Q_INVOKABLE void PreventivoClick(QObject* Sender);
    Q_INVOKABLE void CorrectivoClick(QObject* Sender);
    Q_INVOKABLE void pbAnterior_PeriodoClick(QObject* Sender);
    Q_INVOKABLE void pbSiguiente_PeriodoClick(QObject* Sender);
    Q_INVOKABLE void DBGrid1CellClick(QObject* Sender);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender);
    Q_INVOKABLE void pbAccederA_PlanMantenimientoClick(QObject* Sender);
    Q_INVOKABLE void pbAccederA2_PartesOperacionesClick(QObject* Sender);
    Q_INVOKABLE void pbAccederA3_PartesUsoClick(QObject* Sender);
    Q_INVOKABLE void pbAccederA4_AvisoAveriaClick(QObject* Sender);
    Q_INVOKABLE void pbImprimir_PizarraMantenimientoClick(QObject* Sender);
    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender);
    Q_INVOKABLE void EditDesdeEquipoExit(QObject* Sender);
    Q_INVOKABLE void FiltrarRegistros1Click(QObject* Sender);
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender);
    Q_INVOKABLE void CancelarFiltros1Click(QObject* Sender);

    // Ctrl+I, Ctrl+D and Ctrl+H in the grid filter by the value of its
    // cell, as the menu shows; every other key goes to the query screen's
    // (F9 applies).
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    // The board table of this board, made with the form.
    void AbrirTablasConsulta() override;
    // The starting window: a year from today, its period titles.
    void IniciarSeleccion() override;

private:
    void CrearComponentes();
    void CrearMenu();
    bool ValidarRangoPizarra();
    void CrearTablaPizarra();
    void TitulosPeriodos();
    void GenerarPizarra();
    bool EscribirPizarra(const pizarra::TPizarra& Pizarra);
    void MoverPeriodo(int Sentido);
    void DetalleCelda();
    void MensajeEstado(const QString& Texto);
    QDateTime FechaEdit(const QLineEdit* Edit) const;
    // The row's equipment and type; empty when the board has no row.
    QString EquipoFila() const;
    QString TipoFila() const;
    // The right check under a program title, then the form opened through
    // the launcher; nullptr when refused or when the program does not
    // exist yet (the user is told).
    QWidget* AbrirPrograma(const QString& Clase, const QString& NombreForm, const QString& Titulo,
                           const QString& Opciones = QString());
    void FiltrarPorEquipo(QWidget* Form);

    QList<pizarra::TColumnaPeriodo> fColumnas;
    int fInstanciaTabla = 0;
    int fSentencias = 0;
};
